#!/usr/bin/env bash
# A rate edit and a currency edit (each refreshes the conversion factors the
# bills' days keep) against the same UPDATE with the triggers off (its bare
# update), each in a fresh session with the program's planner settings,
# ours and the reference taking turns, rolled back; min and median of
# ROUNDS rounds, the load average before and after. The database: one with
# bills, e.g. the demo account set with bench/generate_bills.sql -v bills=N.
#   VT_BENCH_DB=<database> ROUNDS=7 bench/bench_rateedit.sh
# Server: VT_TEST_PGHOST, VT_TEST_PGPORT, VT_TEST_PGUSER (a superuser: the
# bare side turns the triggers off with session_replication_role).
set -euo pipefail
db=${VT_BENCH_DB:?set VT_BENCH_DB}
rounds=${ROUNDS:-7}
export PGOPTIONS="-c jit=off -c work_mem=32MB"
run() { # $1: off|on (triggers), $2: the UPDATE
  local role=origin
  [ "$1" = off ] && role=replica
  psql -X -q -At -h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" -U "$VT_TEST_PGUSER" -d "$db" \
    -c "SET session_replication_role = $role" -c 'BEGIN' -c '\timing on' -c "$2" -c '\timing off' -c 'ROLLBACK' |
    sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p'
}
stats() { sort -n | awk '{a[NR]=$1} END {printf "%.2f/%.2f", a[1], (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
case_() { # $1: name, $2: the UPDATE
  local ours=() ref=()
  for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then ours+=("$(run on "$2")"); ref+=("$(run off "$2")")
    else ref+=("$(run off "$2")"); ours+=("$(run on "$2")"); fi
  done
  local o r
  o=$(printf '%s\n' "${ours[@]}" | stats); r=$(printf '%s\n' "${ref[@]}" | stats)
  printf '%s\t%s\t%s\t%s\n' "$1" "$o" "$r" \
    "$(awk -v o="$o" -v r="$r" 'BEGIN {split(o, a, "/"); split(r, b, "/"); printf "%.0f/%.0f", a[1]/b[1], a[2]/b[2]}')"
}
echo "load before: $(cut -d' ' -f1 /proc/loadavg)"
psql -X -q -At -h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" -U "$VT_TEST_PGUSER" -d "$db" \
  -c "SELECT count(*) || ' bills, ' || (SELECT count(*) FROM settle_conversion_factor) || ' kept factors' FROM bus_account"
printf 'work\tours ms min/median\tbare update\tratio\n'
case_ "rate edit (USD to CNY, 2026)" "UPDATE inf_exchangerate SET rateofexchange = rateofexchange + 1 WHERE ycur = 'USD' AND scur = 'CNY'"
case_ "currency edit (USD's English name)" "UPDATE inf_currencykind SET ename = ename || '' WHERE curid = 'USD'"
echo "load after: $(cut -d' ' -f1 /proc/loadavg)"
