#!/usr/bin/env bash
# Writes db/structure.sql: the database's structure as the schema files build
# it today, from a fresh account set on a throwaway server. Run it after adding
# a schema file; the structure test fails until the two agree.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

vt_build vantorra-setup

tmp=$(mktemp -d /tmp/vantorra-structure.XXXXXX)
chmod 755 "$tmp"
pgdir=$tmp/pg
cleanup() { vt_pg_stop "$pgdir" immediate; rm -rf "$tmp"; }
trap cleanup EXIT

vt_pg_init "$pgdir"
vt_pg_start "$pgdir" 5432 "$VT_PG_THROWAWAY"
VT_TEST_PGHOST=$pgdir VT_TEST_PGPORT=5432 VT_TEST_PGUSER=vantorra QT_QPA_PLATFORM=offscreen \
  "$VT_BUILD/bin/vantorra-setup" --template-for-tests >/dev/null
vt_structure_dump "$pgdir" 5432 vantorra vt_template >"$VT_ROOT/db/structure.sql"
echo "Wrote db/structure.sql"
