#!/usr/bin/env bash
# Writes the table of docs/writes.md: every statement of client/, designer/,
# serverset/ and settingslibs/ that changes a stored row, read from the source
# by scripts/writers.py (the reader the two-desk harness uses too), each with
# the guard its function's own text shows. The prose above "## The writes" is
# kept as it is. Run it after adding or moving a write; with --check it
# changes nothing and fails when the file is not what it would write, or when
# a write by key is not named in "Writes by key, read one by one" (a write
# nobody has classified). The check reads the table without its line numbers,
# which move with every edit.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec python3 "$root/scripts/writers.py" writes --root "$root" "$@"
