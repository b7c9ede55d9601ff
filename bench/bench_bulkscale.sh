#!/usr/bin/env bash
# Bulk work at growing sizes: n bill lines written in one statement, n
# statements of one line each written in one transaction (headers in one
# statement, lines in another), a write-off run of n lines, and an import of
# n fees of one job in one statement, against the same statements with the
# triggers and keys off (the bare statement: session_replication_role =
# replica). The clock runs from the first statement through the checks the
# commit runs (SET CONSTRAINTS ALL IMMEDIATE), on the server's clock; n fees
# of a job of their own are made in the same transaction before the clock
# (for the import, inside it), and all is rolled back. Each case in a fresh
# session with the program's planner settings, ours and the bare side taking
# turns; min and median of ROUNDS rounds, their ratio, and how ours
# grew from the size before (×10 rows: linear is ×10).
#   VT_BENCH_DB=<database> SIZES="100 1000 10000" ROUNDS=5 [CASES="billlines statements writeoff fees"] bench/bench_bulkscale.sh
# Server: VT_TEST_PGHOST, VT_TEST_PGPORT, VT_TEST_PGUSER (a superuser: the
# bare side turns the triggers off). The database: the demo account set, or
# one made by bench/generate_office.sql (the fees are made in currency CNY
# for settlement unit CY002 of the demo account set).
set -euo pipefail
db=${VT_BENCH_DB:?set VT_BENCH_DB}
rounds=${ROUNDS:-5}
sizes=${SIZES:-100 1000 10000}
cases=${CASES:-billlines statements writeoff fees}
export PGOPTIONS="-c jit=off -c work_mem=32MB"

fees() { # $1: n
  cat <<SQL
INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, jsztmc, lrry, lrsj, sc)
VALUES ('BULKJOB', 'BULKJOB', '海运出口', '新建', '费用完成', '未结算', 'ADMIN', timestamp '2026-12-01', 0);
INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, balancetype, expensetypeid,
                         expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum, commision,
                         apportionamount, occurdate, operatedate, operator, binorout, bck, bspecial, accountid, bauditing)
SELECT 'BULK' || lpad(g::text, 6, '0'), 'BULKJOB', 'CY002', '结算单位', 'PREPAID', '3102', '空运费', 'CNY', 'SET', 1,
       10 + g % 500, 10 + g % 500, 0, 0, timestamp '2026-12-01', timestamp '2026-12-01', 'ADMIN', 0, 1, 0, '', 1
  FROM generate_series(1, $1) AS g;
SQL
}
work() { # $1: case, $2: n
  case $1 in
  fees) fees "$2" ;;
  billlines) cat <<'SQL'
INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, operatorid, operatordate,
                         accountcurr, accountamount, delflag)
VALUES ('ZDBULK', '', '我方应收', '结算单位', 'CY002', '系统管理员', timestamp '2026-12-01', 'USD', 0, 0);
INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag)
SELECT 'ZDBULK', expenseid, 0 FROM bus_expense WHERE consigncode = 'BULKJOB';
SQL
  ;;
  statements) cat <<'SQL'
INSERT INTO bus_statementaccount (accountid, consigncode, accounttype, balanceco, balancecono, balanceco1, operatorid,
                                  operatordate, forebalancedate, accountcurr, accountamount, accountremark, delflag)
SELECT 'DZ' || expenseid, '', '我方应收', '结算单位', 'CY002', '结算单位', '系统管理员', timestamp '2026-12-01',
       timestamp '2026-12-31', 'CNY', 0, '', 0
  FROM bus_expense WHERE consigncode = 'BULKJOB';
INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, consigncode, bz, je, lrr)
SELECT 'DZ' || expenseid, expenseid, 0, consigncode, expensecurrid, expensesum, 'ADMIN'
  FROM bus_expense WHERE consigncode = 'BULKJOB';
SQL
  ;;
  writeoff) cat <<'SQL'
INSERT INTO bus_income (incometype, balancecoid, balancemanner, occurdate, currid, incomeamount, financer, incomeman,
                        remark)
SELECT '收入', 'CY002', '电汇', timestamp '2026-12-02', 'CNY', sum(expensesum), '系统管理员', '结算单位', 'BULKR'
  FROM bus_expense WHERE consigncode = 'BULKJOB';
INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, incomeappamount, incomeappcurr,
                           exchangerate, financeexpense, exchggain, exchgoffsetgain, operator, apportiondate, delflag)
SELECT e.expenseid, i.aid, e.expensesum, 'CNY', e.expensesum, 'CNY', 1, 0, 0, 0, 'ADMIN', i.occurdate, 0
  FROM bus_expense e JOIN bus_income i ON i.remark = 'BULKR'
 WHERE e.consigncode = 'BULKJOB';
SQL
  ;;
  esac
}
run() { # $1: on|off (triggers), $2: case, $3: n
  local role=origin
  [ "$1" = off ] && role=replica
  {
    echo 'BEGIN;'
    [ "$2" = fees ] || fees "$3"
    echo "SET LOCAL session_replication_role = $role;"
    echo "SELECT clock_timestamp() AS t0 \\gset"
    work "$2" "$3"
    echo 'SET CONSTRAINTS ALL IMMEDIATE;'
    echo "SELECT round(extract(epoch FROM clock_timestamp() - :'t0') * 1000, 1) AS ms \\gset"
    echo '\echo :ms'
    echo 'ROLLBACK;'
  } | psql -X -q -At -v ON_ERROR_STOP=1 -h "$VT_TEST_PGHOST" -p "$VT_TEST_PGPORT" -U "$VT_TEST_PGUSER" -d "$db"
}
stats() { sort -n | awk '{a[NR]=$1} END {printf "%.1f/%.1f", a[1], (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "load before: $(cut -d' ' -f1 /proc/loadavg)"
printf 'work\trows\tours ms min/median\tbare statement\tratio\tours grew (median)\n'
for c in $cases; do
  prev=
  for n in $sizes; do
    ours=() ref=()
    for ((i = 0; i < rounds; i++)); do
      if ((i % 2 == 0)); then ours+=("$(run on "$c" "$n")"); ref+=("$(run off "$c" "$n")")
      else ref+=("$(run off "$c" "$n")"); ours+=("$(run on "$c" "$n")"); fi
    done
    o=$(printf '%s\n' "${ours[@]}" | stats); r=$(printf '%s\n' "${ref[@]}" | stats)
    grew=$(awk -v o="$o" -v p="$prev" 'BEGIN {if (p == "") {print "-"; exit} split(o, a, "/"); split(p, b, "/");
                                             printf "x%.1f", a[2] / b[2]}')
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$c" "$n" "$o" "$r" \
      "$(awk -v o="$o" -v r="$r" 'BEGIN {split(o, a, "/"); split(r, b, "/"); printf "%.1f/%.1f", a[1]/b[1], a[2]/b[2]}')" "$grew"
    prev=$o
  done
done
echo "load after: $(cut -d' ' -f1 /proc/loadavg)"
