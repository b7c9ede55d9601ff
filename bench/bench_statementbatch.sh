#!/usr/bin/env bash
# Many statements written in one transaction: N statements of three fees
# each (the first three fees of jobs FB000001 .. FB<N>, as
# bench/generate_fees.sql makes them), each statement and its lines one
# INSERT of their own as a window's save writes them, through the
# database's triggers and checks; timed on the server's clock from the
# first INSERT through the COMMIT (the checks the commit runs included),
# each round on a fresh copy of the database made outside the clock
# (CREATE DATABASE ... TEMPLATE) and dropped after. Each size ROUNDS times
# in a fresh session with the program's planner settings; min and median,
# the load average before and after. The per-statement cost must stay flat as N
# grows (the lines' sums are read by key, whatever the statistics say).
#   VT_BENCH_DB=<database> SIZES="100 1000" ROUNDS=5 bench/bench_statementbatch.sh
# Server: VT_TEST_PGHOST, VT_TEST_PGPORT, VT_TEST_PGUSER.
# VT_BENCH_BEFORE=<file>: SQL run in the transaction before the clock
# (e.g. an older function body, to time what a change replaced).
set -euo pipefail
db=${VT_BENCH_DB:?set VT_BENCH_DB}
rounds=${ROUNDS:-5}
sizes=${SIZES:-100 1000}
export PGOPTIONS="-c jit=off -c work_mem=32MB"
script() { # $1: statements
  echo 'BEGIN;'
  [ -n "${VT_BENCH_BEFORE:-}" ] && cat "$VT_BENCH_BEFORE"
  echo "SELECT clock_timestamp() AS t0 \\gset"
  for ((g = 1; g <= $1; g++)); do
    local n
    n=$(printf '%06d' "$g")
    cat <<SQL
INSERT INTO bus_statementaccount (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                                  operatordate, forebalancedate, accountcurr, accountamount, accountremark, delflag)
VALUES ('DZSB$n', '', '我方应收', '结算单位$((g % 200))', 'C$(printf '%03d' $((g % 200)))', '结算单位$((g % 200))', '系统管理员',
        timestamp '2026-01-01' + interval '$g hours', timestamp '2026-01-31' + interval '$g hours', 'CNY', 0, '', 0);
INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, consigncode, bz, je, lrr)
SELECT 'DZSB$n', e.expenseid, 0, e.consigncode, e.expensecurrid, e.expensesum, 'ADMIN'
  FROM bus_expense e WHERE e.expenseid IN ('FBE${n}01', 'FBE${n}02', 'FBE${n}03');
SQL
  done
  echo 'COMMIT;'
  echo "SELECT round(extract(epoch FROM clock_timestamp() - :'t0') * 1000, 1) AS ms, (SELECT count(*) FROM bus_statementaccountdetail WHERE accountid LIKE 'DZSB%') AS lines \\gset"
  echo "\\echo :ms :lines"
}
stats() { sort -n | awk '{a[NR]=$1} END {printf "%.1f/%.1f", a[1], (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "load before: $(cut -d' ' -f1 /proc/loadavg)"
printf 'statements\tlines\tms min/median\tms a statement min/median\n'
for n in $sizes; do
  f=$(mktemp)
  script "$n" > "$f"
  times=() lines=0
  for ((i = 0; i < rounds; i++)); do
    createdb -h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" -U "$VT_TEST_PGUSER" -T "$db" "${db}_batch"
    read -r ms lines < <(psql -X -q -At -v ON_ERROR_STOP=1 -h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" \
      -U "$VT_TEST_PGUSER" -d "${db}_batch" -f "$f")
    dropdb -h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" -U "$VT_TEST_PGUSER" "${db}_batch"
    times+=("$ms")
  done
  rm -f "$f"
  t=$(printf '%s\n' "${times[@]}" | stats)
  printf '%s\t%s\t%s\t%s\n' "$n" "$lines" "$t" \
    "$(awk -v t="$t" -v n="$n" 'BEGIN {split(t, a, "/"); printf "%.2f/%.2f", a[1]/n, a[2]/n}')"
done
echo "load after: $(cut -d' ' -f1 /proc/loadavg)"
