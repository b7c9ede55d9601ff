#!/usr/bin/env bash
# A rate edit and a currency edit (each refreshes the conversion factors the
# bills' days keep) against the same UPDATE with the triggers off (its bare
# update), each in a fresh session with the program's planner settings,
# ours and the reference taking turns; timed on the server's clock from the
# UPDATE through its COMMIT (the checks the commit runs included; the
# session's first statement, or after the rate window's period check that
# precedes every save of an entry, run outside the clock on both sides), each
# round on a fresh copy of the database made outside the clock (CREATE
# DATABASE ... TEMPLATE) and dropped after; min and median of ROUNDS rounds,
# the load average before and after. Then another desk's bill save (one
# bill's currency changed, its lines converted again, committed) alone and
# started while each edit runs, so that what it waits for shows.
# The database: a copy of the demo account set, loaded first by the project's
# generators: OFFICE_SCALE=S runs bench/generate_office.sql at scale S (an
# office's jobs, fees, bills, statements, invoices and receipts),
# HISTORY_BILLS=N then bench/generate_rate_history.sql (N bills of several
# lines in four currencies over ten years of monthly rates).
#   VT_BENCH_DB=<database> ROUNDS=7 [OFFICE_SCALE=0.3] [HISTORY_BILLS=10000] bench/bench_rateedit.sh
# Server: VT_TEST_PGHOST, VT_TEST_PGPORT, VT_TEST_PGUSER (a superuser: the
# bare side turns the triggers off with session_replication_role).
set -euo pipefail
db=${VT_BENCH_DB:?set VT_BENCH_DB}
rounds=${ROUNDS:-7}
export PGOPTIONS="-c jit=off -c work_mem=32MB"
server=(-h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" -U "$VT_TEST_PGUSER")
psql_() { psql -X -q -At "${server[@]}" -d "$db" "$@"; }
if [ -n "${OFFICE_SCALE:-}" ]; then
  (cd "$(dirname "$0")" && psql_ -v ON_ERROR_STOP=1 -v scale="$OFFICE_SCALE" -f generate_office.sql >/dev/null)
fi
if [ -n "${HISTORY_BILLS:-}" ]; then
  psql_ -v ON_ERROR_STOP=1 -v bills="$HISTORY_BILLS" -f "$(dirname "$0")/generate_rate_history.sql" >/dev/null
fi
copy="${db}_rateedit"
fresh() { createdb "${server[@]}" -T "$db" "$copy"; }
gone() { dropdb "${server[@]}" "$copy"; }
timed() { # $1: off|on (triggers), $2: the statement, $3: run first outside the clock; on the copy, prints its ms through the COMMIT
  local role=origin
  [ "$1" = off ] && role=replica
  psql -X -q -At -v ON_ERROR_STOP=1 "${server[@]}" -d "$copy" <<SQL
SET session_replication_role = $role;
${3:-}
BEGIN;
SELECT clock_timestamp() AS t0 \\gset
$2;
COMMIT;
SELECT round(extract(epoch FROM clock_timestamp() - :'t0') * 1000, 2);
SQL
}
run() { fresh; timed "$@"; gone; }
stats() { sort -n | awk '{a[NR]=$1} END {printf "%.2f/%.2f", a[1], (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { awk -v o="$1" -v r="$2" 'BEGIN {split(o, a, "/"); split(r, b, "/"); printf "%.1f/%.1f", a[1]/b[1], a[2]/b[2]}'; }
case_() { # $1: name, $2: the UPDATE, $3: run first in the session, outside the clock
  local ours=() ref=()
  for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then ours+=("$(run on "$2" "${3:-}")"); ref+=("$(run off "$2" "${3:-}")")
    else ref+=("$(run off "$2" "${3:-}")"); ours+=("$(run on "$2" "${3:-}")"); fi
  done
  local o r
  o=$(printf '%s\n' "${ours[@]}" | stats); r=$(printf '%s\n' "${ref[@]}" | stats)
  printf '%s\t%s\t%s\t%s\n' "$1" "$o" "$r" "$(ratio "$o" "$r")"
}
# The bill another desk saves: one with lines in other currencies than its own.
bill=$(psql_ -c "SELECT a.accountid FROM bus_account a JOIN bus_accountdetail d ON d.accountid = a.accountid
                  JOIN bus_expense e ON e.expenseid = d.expenseid
                 WHERE a.delflag = 0 AND d.bdelflag = 0 AND e.expensecurrid <> a.accountcurr
                 GROUP BY a.accountid ORDER BY count(*) DESC, a.accountid LIMIT 1")
save="UPDATE bus_account SET accountcurr = CASE WHEN accountcurr = 'CNY' THEN 'USD' ELSE 'CNY' END WHERE accountid = '$bill'"
during() { # $1: name, $2: the edit; the save started 20 ms after the edit
  local t=()
  for ((i = 0; i < rounds; i++)); do
    fresh
    psql -X -q "${server[@]}" -d "$copy" -c 'BEGIN' -c "$2" -c 'COMMIT' >/dev/null &
    sleep 0.02
    t+=("$(timed on "$save")")
    wait
    gone
  done
  printf '%s\t%s\n' "$1" "$(printf '%s\n' "${t[@]}" | stats)"
}
# One entry a clerk edits: the USD to CNY entry valid on the middle bill's day.
mid=$(psql_ -c "SELECT operatordate::date FROM bus_account ORDER BY operatordate OFFSET (SELECT count(*) / 2 FROM bus_account) LIMIT 1")
entry=$(psql_ -c "SELECT erid FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'
                     AND coalesce(inuredate, '-infinity') <= DATE '$mid' AND coalesce(lapsedate, 'infinity') >= DATE '$mid'")
echo "load before: $(cut -d' ' -f1 /proc/loadavg)"
psql_ -c "SELECT count(*) || ' bills (' || min(operatordate)::date || ' to ' || max(operatordate)::date || '), '
                 || (SELECT count(*) FROM bus_accountdetail) || ' bill lines, '
                 || (SELECT count(*) FROM inf_exchangerate) || ' rate entries' FROM bus_account"
printf 'work\tours ms min/median\tbare update\tratio\n'
case_ "rate edit (the USD to CNY entry of $mid)" "UPDATE inf_exchangerate SET rateofexchange = rateofexchange + 1 WHERE erid = $entry"
# The rate window checks the entry's period against the pair's others before
# it saves (frmExchangeRate), on the session that then writes.
check="SELECT inuredate, lapsedate FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY' AND erid::text <> '$entry'
         AND coalesce(inuredate, '-infinity'::date) <= coalesce(DATE '$mid', 'infinity'::date)
         AND coalesce(lapsedate, 'infinity'::date) >= coalesce(DATE '$mid', '-infinity'::date)
       ORDER BY inuredate NULLS FIRST LIMIT 1 \\g /dev/null"
case_ "the same after the rate window's period check" "UPDATE inf_exchangerate SET rateofexchange = rateofexchange + 1 WHERE erid = $entry" "$check"
case_ "rate edit (every USD to CNY entry)" "UPDATE inf_exchangerate SET rateofexchange = rateofexchange + 1 WHERE ycur = 'USD' AND scur = 'CNY'"
case_ "currency edit (USD's English name)" "UPDATE inf_currencykind SET ename = ename || '' WHERE curid = 'USD'"
printf 'another desk saves bill %s\tms min/median\n' "$bill"
printf 'alone\t%s\n' "$(for ((i = 0; i < rounds; i++)); do run on "$save"; done | stats)"
during "during the rate edit of one entry" "UPDATE inf_exchangerate SET rateofexchange = rateofexchange + 1 WHERE erid = $entry"
during "during the rate edit of every USD to CNY entry" "UPDATE inf_exchangerate SET rateofexchange = rateofexchange + 1 WHERE ycur = 'USD' AND scur = 'CNY'"
during "during the currency edit" "UPDATE inf_currencykind SET ename = ename || '' WHERE curid = 'USD'"
echo "load after: $(cut -d' ' -f1 /proc/loadavg)"
