#!/usr/bin/env bash
# The structure test: the test run's template database, built from the schema
# files, against db/structure.sql.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
actual=$(mktemp /tmp/vantorra-structure.XXXXXX)
trap 'rm -f "$actual"' EXIT
vt_structure_dump "$VT_TEST_PGHOST" "${VT_TEST_PGPORT:-5432}" "${VT_TEST_PGUSER:-vantorra}" vt_template >"$actual"
if ! diff -u "$VT_ROOT/db/structure.sql" "$actual" >"$actual.diff"; then
  head -n 60 "$actual.diff"
  rm -f "$actual.diff"
  echo "db/structure.sql differs from what the schema files build: run bash scripts/structure.sh and commit it." >&2
  exit 1
fi
rm -f "$actual.diff"
echo "db/structure.sql matches the schema files."
