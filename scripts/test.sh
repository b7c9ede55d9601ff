#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster,
# runs every test with CTest and stops the cluster whatever the outcome.
# --sanitize (first argument): build into build-sanitize with AddressSanitizer
# and UBSan and run the tests there; not part of the CI run.
set -euo pipefail
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export VT_SANITIZE=1
  export VT_BUILD=${VT_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-sanitize}
  # Qt and the PostgreSQL driver keep some memory until exit: leaks are not
  # what this run looks for.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

vt_install_deps
vt_build

tmp=$(mktemp -d /tmp/vantorra-test.XXXXXX)
chmod 755 "$tmp"
pgdir=$tmp/pg
cleanup() { vt_pg_stop "$pgdir" immediate; rm -rf "$tmp"; }
trap cleanup EXIT

vt_pg_init "$pgdir"
vt_pg_start "$pgdir" 5432 "$VT_PG_THROWAWAY"
export VT_TEST_PGHOST=$pgdir VT_TEST_PGPORT=5432 VT_TEST_PGUSER=vantorra

rm -rf "$VT_BUILD/test-home"
ctest --test-dir "$VT_BUILD" --output-on-failure -j "$(nproc)" "$@"
