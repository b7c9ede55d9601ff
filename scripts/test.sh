#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster,
# runs every test with CTest and stops the cluster whatever the outcome.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

vt_install_deps
vt_build

tmp=$(mktemp -d /tmp/vantorra-test.XXXXXX)
chmod 755 "$tmp"
pgdir=$tmp/pg
cleanup() { vt_pg_stop "$pgdir"; rm -rf "$tmp"; }
trap cleanup EXIT

vt_pg_init "$pgdir"
vt_pg_start "$pgdir" 5432
export VT_TEST_PGHOST=$pgdir VT_TEST_PGPORT=5432 VT_TEST_PGUSER=vantorra

rm -rf "$VT_BUILD/test-home"
ctest --test-dir "$VT_BUILD" --output-on-failure -j "$(nproc)" "$@"
