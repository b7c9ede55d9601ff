// The money at the line level, held by the database itself: what a clerk with
// the working login's password could do with bare SQL, each attack in a
// transaction of its own (so the checks at the commit run), on the demo
// account set. Each is refused (or put right), and every invariant holds
// afterwards. Then a voucher moved to another month on one session while
// another changes its lines.
#include "tests/support/TestMain.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "tests/support/DbCheck.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>
#include <chrono>
#include <thread>

using namespace vt;

// Drives a PostgreSQL demo database through bare SQL and judges the outcome by what is stored
// afterwards. The owner's session, admin, reads the invariants; the hand-typed statements run
// under the working login, the bulk measurements under the owner. Rows of attackIsRefused_data
// pass through runAttack and then brokenInvariants on one shared database, so what a row's setup
// commits stays for the rows after it. The other slots measure how work grows with the number of
// lines, read function, trigger and column settings from the catalogue, and set two sessions
// against each other. initTestCase must succeed first, for it fills owner, working and admin.
class TstLineMoney : public QObject {
    Q_OBJECT
    db::ConnectionParams owner, working;
    // One owner session serves the whole class. It sees what other sessions have committed, so the
    // invariants must be read after the tested transaction has ended.
    db::Connection admin{QStringLiteral("line_money_owner")};


    // Every invariant of the money, read as the owner: a list of what is
    // broken, empty when all hold.
    QStringList brokenInvariants()
    {
        QStringList broken;
        // Each check is a query that counts offending rows, so 0 means the rule holds. A query
        // that fails gives an invalid value and is listed with the server's message; otherwise a
        // renamed column or function would pass for "nothing broken".
        const auto none = [&](const char *what, const QString &sql) {
            const QVariant n = admin.scalar(sql);
            if (!n.isValid() || n.toInt() != 0)
                broken << QString::fromUtf8(what) + QStringLiteral(": ") + (n.isValid() ? n.toString() : admin.lastError().message);
        };
        // The stored total is the size of the net, without its sign: lines netting to -120.456
        // need an accountamount of 120.46. Voided bills are left out, as their totals are not held
        // to their lines here.
        none("bill total differs from its lines",
             QStringLiteral("SELECT count(*) FROM bus_account WHERE delflag = 0 AND accountamount <> round(abs(bill_lines_net(accountid)), 2)"));
        none("statement total differs from its lines",
             QStringLiteral("SELECT count(*) FROM bus_statementaccount WHERE delflag = 0 "
                            "AND accountamount <> round(abs(statement_lines_net(accountid)), 2)"));
        // The expected amount is worked out again from the fee, the bill's currency and the bill's
        // date, so a change to the bill's header can break a line nobody touched. IS DISTINCT FROM
        // also counts a line whose amount is null where a conversion exists; a plain <> would pass
        // over it.
        none("bill line not the conversion of its fee",
             QStringLiteral("SELECT count(*) FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid "
                            "WHERE d.bdelflag = 0 AND a.delflag = 0 "
                            "AND d.settledamount IS DISTINCT FROM settle_line_amount(d.expenseid, a.accountcurr, a.operatordate::date)"));
        // Two rules in one count: the stored sum must equal what the lines give, with null read as
        // 0, and it must stay within the fee's own amount. A sum that agrees with its lines is
        // therefore still reported when the lines together exceed the fee.
        none("written-off sum differs from its lines or exceeds the fee",
             QStringLiteral("SELECT count(*) FROM bus_expense WHERE coalesce(apportionamount, 0) <> settle_fee_sum(expenseid) "
                            "OR NOT settle_within(coalesce(apportionamount, 0), expensesum)"));
        none("receipt's written-off sum differs from its lines",
             QStringLiteral("SELECT count(*) FROM bus_income WHERE apportionamount <> settle_income_sum(aid)"));
        // A line is live only when neither it nor its bill is marked deleted. A fee may thus stand
        // on several voided bills and one live one; it is counted here from the second live bill
        // on.
        none("fee on two live bills",
             QStringLiteral("SELECT count(*) FROM (SELECT d.expenseid FROM bus_accountdetail d JOIN bus_account a "
                            "ON a.accountid = d.accountid WHERE d.bdelflag = 0 AND a.delflag = 0 "
                            "GROUP BY d.expenseid HAVING count(*) > 1) x"));
        // The number on the fee and the live line must agree both ways. A fee on no live bill
        // needs an empty number, and null counts as empty on either side. min() only makes the
        // subquery return a single value; a fee on two live bills is caught by the check before
        // this one.
        none("fee's bill number differs from its live line",
             QStringLiteral("SELECT count(*) FROM bus_expense e WHERE coalesce(e.accountid, '') <> coalesce("
                            "(SELECT min(d.accountid) FROM bus_accountdetail d JOIN bus_account a ON a.accountid = d.accountid "
                            "WHERE d.expenseid = e.expenseid AND d.bdelflag = 0 AND a.delflag = 0), '')"));
        // Both totals are compared as a pair with the sums over the lines with zt = 0. A voucher
        // without such lines needs 0 and 0, because the empty sums are turned into 0. Whether the
        // two sides equal each other is not asked here.
        none("voucher whose lines differ from its totals",
             QStringLiteral("SELECT count(*) FROM f_pz z WHERE (z.jfhj, z.dfhj) IS DISTINCT FROM "
                            "((SELECT coalesce(sum(jfje), 0) FROM f_pzmx m WHERE m.pzbh = z.pzbh AND m.zt = 0), "
                            "(SELECT coalesce(sum(dfje), 0) FROM f_pzmx m WHERE m.pzbh = z.pzbh AND m.zt = 0))"));
        // The open months' balances as the program computes them (from the
        // change marks) equal a computation from scratch; nothing is kept.
        if (const QString differ = test::balancesDifferFromScratch(admin); !differ.isEmpty())
            broken << differ;
        // All checks run even after one has failed, so a test's message shows everything a
        // statement broke and not just the first item.
        return broken;
    }

private slots:
    // The order matters: the database must exist before admin can open it, and admin must be open
    // before it can create the working role and the months. A failed step ends the method, and Qt
    // then skips the test functions.
    void initTestCase()
    {
        // A failed creation shows as parameters without a server name, which the next line tests
        // before anything tries to connect.
        owner = test::freshDemoDatabase();
        QVERIFY(!owner.server.isEmpty());
        QVERIFY(admin.open(owner));
        QString why;
        working = owner;
        // Roles in PostgreSQL belong to the whole server, not to one database. Building the login
        // from the database name keeps test databases on the same server from sharing a role and
        // its grants.
        working.login = owner.database + QStringLiteral("_work");
        QVERIFY2(schema::grantWorkingRole(admin, working.login, QString(), &why), qPrintable(why));
        // The next year's months, for a voucher moved into one.
        QVERIFY(admin.execute(QStringLiteral("SELECT f_kjq_create_year(2027)")));
        // The demo data must be whole before any row runs. Otherwise a fault already in it would
        // be blamed on the first statement tested.
        QVERIFY2(brokenInvariants().isEmpty(), qPrintable(brokenInvariants().join(u'\n')));
    }

    // Each row has four parts: statements that prepare the ground, the statements under test, a
    // fragment of the refusal's text, and a query that must give true afterwards. A row with a
    // fragment expects a refusal; a row with only a query expects the database to keep or correct
    // the value. A row with neither leaves the verdict to the invariants.
    void attackIsRefused_data()
    {
        QTest::addColumn<test::SqlAttack>("a");
        // Picks a live fee of CY002 that is on no bill and was never on a statement, not even
        // through a deleted line. It is SQL text, so it is worked out anew wherever it is used:
        // once that fee is marked deleted, the same text finds a different one.
        const QString cy002Fee = QStringLiteral("(SELECT min(expenseid) FROM bus_expense WHERE balanceunitid = 'CY002' AND bdelflag = 0 "
                                                "AND coalesce(accountid, '') = '' AND expenseid NOT IN "
                                                "(SELECT expenseid FROM bus_statementaccountdetail))");
        // Any account will do for the voucher rows, since they are about amounts. The lowest code
        // is taken so that no account number has to be fixed in the test.
        const QString acc = QStringLiteral("(SELECT min(kmdm) FROM f_km)");
        // No refusal is expected: the update may run, but the line must end up at 2501 again, the
        // amount its fee gives in the bill's currency.
        QTest::newRow("1 settled amount typed over")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_accountdetail SET settledamount = 99999 WHERE accountid = 'ZD26120001' "
                                          "AND expenseid = 'FYME26110003'")},
                      {}, QStringLiteral("SELECT settledamount = 2501 FROM bus_accountdetail WHERE expenseid = 'FYME26110003'")};
        // A single statement changes all the bill's lines, so a correction that handled just one
        // row of a statement would show. count(*) > 1 proves that the bill really has several
        // lines; without it a bill of one line would satisfy bool_and and prove nothing.
        QTest::newRow("1 every line of a bill typed over in one statement")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_accountdetail SET settledamount = settledamount + 1 WHERE accountid = 'ZD26120001'")},
                      {},
                      QStringLiteral("SELECT bool_and(d.settledamount = settle_line_amount(d.expenseid, a.accountcurr, "
                                     "a.operatordate::date)) AND count(*) > 1 FROM bus_accountdetail d JOIN bus_account a "
                                     "USING (accountid) WHERE accountid = 'ZD26120001' AND d.bdelflag = 0")};
        // bool_and over no rows is null, so count(*) > 0 makes an empty statement fail plainly
        // instead of leaving the answer open.
        QTest::newRow("1 every line of a statement typed over in one statement")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_statementaccountdetail SET jsje = coalesce(jsje, 0) + 1 WHERE accountid = 'DZ26120001'")},
                      {},
                      QStringLiteral("SELECT bool_and(d.jsje = settle_line_amount(d.expenseid, a.accountcurr, "
                                     "a.operatordate::date)) AND count(*) > 0 FROM bus_statementaccountdetail d "
                                     "JOIN bus_statementaccount a USING (accountid) WHERE accountid = 'DZ26120001' "
                                     "AND d.bdelflag = 0")};
        // The header is changed and the line must follow. The fee of 2501 in USD is converted to
        // EUR at the rate for the bill's date and rounded to two places, so a line still at 2501
        // fails unless that rate happens to be 1.
        QTest::newRow("2 bill currency changed under its lines")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_account SET accountcurr = 'EUR' WHERE accountid = 'ZD26120001'")}, {},
                      QStringLiteral("SELECT settledamount = round(2501 * settle_conversion('USD', 'EUR', a.operatordate::date), 2) "
                                     "FROM bus_accountdetail d JOIN bus_account a USING (accountid) WHERE expenseid = 'FYME26110003'")};
        // The second statement looks the fee up as the highest deleted one and does not repeat
        // cy002Fee, which would by then name a live fee and make the insert test the wrong thing.
        QTest::newRow("3 statement line of a deleted fee")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = %1").arg(cy002Fee),
                           QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid) SELECT 'DZ26120001', "
                                          "max(expenseid) FROM bus_expense WHERE bdelflag = 1")},
                      QStringLiteral("已删除"), {}};
        // This fee is already on bill ZD26120001. It is refused here for its party, 结算单位 being the
        // settlement party, which must be the same on the fee and on the statement.
        QTest::newRow("3 statement line of another party's fee")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid) "
                                          "VALUES ('DZ26120001', 'FYME26110003')")},
                      QStringLiteral("结算单位"), {}};
        // The fee is tied to the foreign bill from both ends, by a line and by the number on the
        // fee itself. With the two in agreement, the check that compares them has nothing to
        // report, and the party is what is left to refuse.
        QTest::newRow("3 bill line of another party's fee")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) SELECT 'ZD26120001', %1").arg(cy002Fee),
                           QStringLiteral("UPDATE bus_expense SET accountid = 'ZD26120001' WHERE expenseid = %1").arg(cy002Fee)},
                      QStringLiteral("结算单位"), {}};
        // The same rule as for statement lines, on the table that links fees to invoices. Here too
        // the fee is found again by its deletion mark, not by cy002Fee.
        QTest::newRow("3 invoice link of a deleted fee")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = %1").arg(cy002Fee),
                           QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid) SELECT 9001, max(expenseid) "
                                          "FROM bus_expense WHERE bdelflag = 1")},
                      QStringLiteral("已删除"), {}};
        // The live line decides, not what was typed: the number must be back on the fee although
        // the update asked for an empty one.
        QTest::newRow("4 bill number cleared under a live line")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE expenseid = 'FYME26110003'")}, {},
                      QStringLiteral("SELECT accountid = 'ZD26120001' FROM bus_expense WHERE expenseid = 'FYME26110003'")};
        // The setup voids the first bill, which frees its fee, and puts that fee on the new bill
        // ZDX1. Reviving the first bill would then give the fee two live bills without any line
        // being written, so the rule has to be checked on a change of the bill's header too. The
        // query confirms that the fee still carries ZDX1.
        QTest::newRow("4 voided bill revived over a second bill")
            << test::SqlAttack{{QStringLiteral("UPDATE bus_account SET delflag = 1 WHERE accountid = 'ZD26110001'"),
                       QStringLiteral("INSERT INTO bus_account (accountid, balancecono, accountcurr) VALUES ('ZDX1', 'CY005', 'CNY')"),
                       QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('ZDX1', 'FDME261100013')")},
                      {QStringLiteral("UPDATE bus_account SET delflag = 0 WHERE accountid = 'ZD26110001'")},
                      QStringLiteral("同时在帐单"), QStringLiteral("SELECT accountid = 'ZDX1' FROM bus_expense WHERE expenseid = 'FDME261100013'")};
        // The setup sets qrbz, the mark the refusal speaks of as confirmed by the customer. It
        // comes first because the statement under test changes nothing but delflag.
        QTest::newRow("5 confirmed bill voided")
            << test::SqlAttack{{QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = 'ZD26120001'")},
                      {QStringLiteral("UPDATE bus_account SET delflag = 1 WHERE accountid = 'ZD26120001'")},
                      QStringLiteral("已经客户确认"), {}};
        // Receipt 1 already has write-off lines. Its currency, party and type are tried in three
        // separate rows, since one statement changing all three would be refused even if just one
        // of them were guarded.
        QTest::newRow("6 written-off receipt's currency changed")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_income SET currid = 'EUR' WHERE aid = 1")}, QStringLiteral("已核销"), {}};
        QTest::newRow("6 written-off receipt's party changed")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_income SET balancecoid = 'CY002' WHERE aid = 1")}, QStringLiteral("已核销"), {}};
        QTest::newRow("6 written-off receipt's type changed")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_income SET incometype = '支出' WHERE aid = 1")}, QStringLiteral("已核销"), {}};
        // Both amounts are negative, so they agree with each other and in currency. What is left
        // to refuse is the sign against that of the fee.
        QTest::newRow("6 negative line on a receivable")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                          "incomeappamount, incomeappcurr) VALUES ('FDAE261100062', 1, -50, 'USD', -50, 'USD')")},
                      QStringLiteral("方向相反"), {}};
        // The fee's side is in USD on both counts and the amounts are equal; only the receipt's
        // side names EUR. The currency of each side has to be checked against its own document.
        QTest::newRow("6 EUR line on a USD receipt")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                          "incomeappamount, incomeappcurr) VALUES ('FDAE261100062', 1, 10, 'USD', 10, 'EUR')")},
                      QStringLiteral("币种"), {}};
        // Moving a line would change the written-off sums of two fees at once, the one it leaves
        // and the one it joins. The move itself is refused.
        QTest::newRow("6 line moved to another party's fee")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_apportion SET expenseid = 'FDMI261100062' WHERE aid = 1")},
                      QStringLiteral("不能改到"), {}};
        // The receipt is voided by the setup, so the line is the only thing the tested statement
        // adds. Its amount of 1 is kept small so that the limit on the fee is not what stops it.
        QTest::newRow("7 line on a void receipt")
            << test::SqlAttack{{QStringLiteral("UPDATE bus_income SET delflag = 1 WHERE aid = 3")},
                      {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                      "incomeappamount, incomeappcurr) VALUES ('FDAE261100122', 3, 1, 'USD', 1, 'USD')")},
                      QStringLiteral("已作废"), {}};
        // The fee is chosen in USD and above 1 so that a line of 1 USD would otherwise fit. The
        // missing audit is then the only reason to refuse it.
        QTest::newRow("7 line on an unaudited fee")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                          "incomeappamount, incomeappcurr) SELECT min(expenseid), 2, 1, 'USD', 1, 'USD' "
                                          "FROM bus_expense WHERE bauditing = 0 AND bdelflag = 0 AND expensecurrid = 'USD' "
                                          "AND expensesum > 1")},
                      QStringLiteral("未经财务审核"), {}};
        // Several new lines in one statement: the rules hold for each.
        QTest::newRow("7 second of two new lines on an unaudited fee")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                          "incomeappamount, incomeappcurr) SELECT 'FDAE261100062', 2, 1, 'USD', 1, 'USD' "
                                          "UNION ALL SELECT min(expenseid), 2, 1, 'USD', 1, 'USD' "
                                          "FROM bus_expense WHERE bauditing = 0 AND bdelflag = 0 AND expensecurrid = 'USD' "
                                          "AND expensesum > 1")},
                      QStringLiteral("未经财务审核"), {}};
        // The first line is acceptable, on a fee and a receipt that can take it, and the second
        // stands on the voided receipt. A check that looked at one row of the statement would let
        // the second through. The setup voids the receipt again, so the row does not lean on the
        // earlier one that did the same.
        QTest::newRow("7 second of two new lines on a void receipt")
            << test::SqlAttack{{QStringLiteral("UPDATE bus_income SET delflag = 1 WHERE aid = 3")},
                      {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                      "incomeappamount, incomeappcurr) VALUES ('FDAE261100062', 2, 1, 'USD', 1, 'USD'), "
                                      "('FDAE261100122', 3, 1, 'USD', 1, 'USD')")},
                      QStringLiteral("已作废"), {}};
        // The VALUES list makes two lines for the one fee: all that is left of it, and 0.01 more.
        // With 600 left, the lines are 600 and 0.01; each fits when measured alone, and only their
        // sum of 600.01 is over. The rows of one statement must therefore be added up before they
        // are compared.
        QTest::newRow("7 two new lines of one fee over what is left")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                          "incomeappamount, incomeappcurr) SELECT expenseid, 2, v, 'USD', v, 'USD' "
                                          "FROM bus_expense, LATERAL (VALUES (expensesum - coalesce(apportionamount, 0)), (0.01)) x (v) "
                                          "WHERE expenseid = 'FDAE261100062'")},
                      QStringLiteral("超过"), {}};
        // The reverse of the rows above: a line needs an audited fee, so the audit cannot be taken
        // back while lines stand on it.
        QTest::newRow("7 written-off fee un-audited")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_expense SET bauditing = 0 WHERE expenseid = 'FDAE261100062'")},
                      QStringLiteral("不能取消审核"), {}};
        // The header is balanced at 100 and 100, while the lines come to 100 and 5. Comparing the
        // two totals of the header with each other would accept it; the lines have to be added up.
        // That can be done only at the commit, since after the first two inserts any voucher is
        // one-sided.
        QTest::newRow("8 voucher lines that do not balance")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO f_pz (pzbh, cjsj, kjq, jfhj, dfhj) VALUES ('PZX1', localtimestamp(0), '202612', 100, 100)"),
                           QStringLiteral("INSERT INTO f_pzmx (pzbh, jfkmdm, jfje) SELECT 'PZX1', %1, 100").arg(acc),
                           QStringLiteral("INSERT INTO f_pzmx (pzbh, dfkmdm, dfje) SELECT 'PZX1', %1, 5").arg(acc)},
                      QStringLiteral("借贷金额不平衡，不能保存！"), {}};
        // Only a line is touched and its header is left alone, so the check must also be set off
        // by changes to lines. The condition jfje <> 0 picks a line of that side, which is then 61
        // above what the header says.
        QTest::newRow("8 voucher line changed against its totals")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE f_pzmx SET jfje = jfje + 61 WHERE bh = (SELECT min(bh) FROM f_pzmx "
                                          "WHERE pzbh = '2026120001' AND jfje <> 0)")},
                      QStringLiteral("借贷金额不平衡，不能保存！"), {}};
        // The expected fragment here and in the next two rows is just the table's name, which has
        // to appear in the error. Without the marks, a changed month would no longer be known to
        // need computing again.
        QTest::newRow("10 change marks deleted")
            << test::SqlAttack{{QStringLiteral("UPDATE f_pzmx SET zy = zy WHERE pzbh = '2026120001'")},
                      {QStringLiteral("DELETE FROM f_jzmx_stale")}, QStringLiteral("f_jzmx_stale"), {}};
        // A typed entry in this table would claim that a month has been computed when it has not.
        // The figures would then be taken as they stand.
        QTest::newRow("10 month marked computed")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO f_jzmx_done (dqrq, qc_csz, n) VALUES ('202701', false, 0)")},
                      QStringLiteral("f_jzmx_done"), {}};
        // A balance is derived from the voucher lines, so there is no value to put right from the
        // outside. The write itself must fail.
        QTest::newRow("10 balances written by hand")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE f_jzmx SET qmye = qmye + 1 WHERE dqrq = '202611'")}, QStringLiteral("f_jzmx"), {}};
        // The line fill's own mark counts only inside the fill: typed in by
        // hand it does not keep a line off its conversion.
        QTest::newRow("bill line typed over under the line fill's mark")
            << test::SqlAttack{{}, {QStringLiteral("SET LOCAL vt.line_amounts_filling = 'on'"),
                           QStringLiteral("UPDATE bus_accountdetail SET settledamount = settledamount + 100 "
                                          "WHERE accountid = 'ZD26120001' AND expenseid = 'FYME26110003'")},
                      {},
                      QStringLiteral("SELECT d.settledamount = settle_line_amount(d.expenseid, a.accountcurr, a.operatordate::date) "
                                     "FROM bus_accountdetail d JOIN bus_account a USING (accountid) "
                                     "WHERE d.expenseid = 'FYME26110003' AND d.bdelflag = 0")};
        // The same as the row before, for a statement's lines, and with the setting made through
        // set_config. Its last argument, true, limits it to the transaction just as SET LOCAL
        // does, so both ways of setting it are covered.
        QTest::newRow("statement line typed over under the line fill's mark")
            << test::SqlAttack{{}, {QStringLiteral("SELECT set_config('vt.line_amounts_filling', 'on', true)"),
                           QStringLiteral("UPDATE bus_statementaccountdetail SET jsje = coalesce(jsje, 0) + 100 "
                                          "WHERE accountid = 'DZ26120001'")},
                      {},
                      QStringLiteral("SELECT bool_and(d.jsje = settle_line_amount(d.expenseid, a.accountcurr, "
                                     "a.operatordate::date)) AND count(*) > 0 FROM bus_statementaccountdetail d "
                                     "JOIN bus_statementaccount a USING (accountid) WHERE accountid = 'DZ26120001' "
                                     "AND d.bdelflag = 0")};
        // The subquery finds an account of category 资产类 (assets) that has a balance in 202611.
        // Moving it to 负债类 (liabilities) would give the figures already kept for that month
        // another meaning without changing a number in them.
        QTest::newRow("11 category of an account closed months carry")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE f_km SET kmlb = '负债类' WHERE kmdm = (SELECT min(j.kmdm) FROM f_jzmx j "
                                          "JOIN f_km k ON k.kmdm = j.kmdm WHERE j.dqrq = '202611' AND k.kmlb = '资产类')")},
                      QStringLiteral("不能把科目类别"), {}};
        // One line is given the direction 支出 (out) while its fee keeps its own. A net is made from
        // amounts and directions together, so a flipped line would shift the total by twice its
        // amount: 100 counted as -100 moves it by 200.
        QTest::newRow("statement line's direction flipped")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_statementaccountdetail SET sz = '支出' WHERE accountid = 'DZ26120001' "
                                          "AND expenseid = (SELECT min(expenseid) FROM bus_statementaccountdetail "
                                          "WHERE accountid = 'DZ26120001' AND bdelflag = 0)")},
                      QStringLiteral("收支"), {}};
        // The line is first marked deleted, then revived and flipped in a single update. A guard
        // that compared directions only on lines that were live before the update would not look
        // at it.
        QTest::newRow("statement line written with the other direction")
            << test::SqlAttack{{QStringLiteral("UPDATE bus_statementaccountdetail SET bdelflag = 1 WHERE accountid = 'DZ26120001' "
                                      "AND expenseid = (SELECT max(expenseid) FROM bus_statementaccountdetail "
                                      "WHERE accountid = 'DZ26120001' AND bdelflag = 0)")},
                      {QStringLiteral("UPDATE bus_statementaccountdetail SET bdelflag = 0, sz = '支出' WHERE accountid = 'DZ26120001' "
                                      "AND expenseid = (SELECT max(expenseid) FROM bus_statementaccountdetail "
                                      "WHERE accountid = 'DZ26120001' AND bdelflag = 1)")},
                      QStringLiteral("收支"), {}};
        // An empty direction is filled in, not refused, which sets it apart from the two rows
        // before. The lines must come out as 收入 (in), the direction of their fees.
        QTest::newRow("statement line without a direction takes its fee's")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_statementaccountdetail SET sz = '' WHERE accountid = 'DZ26120001' "
                                          "AND bdelflag = 0")},
                      {}, QStringLiteral("SELECT bool_and(sz = '收入') FROM bus_statementaccountdetail "
                                         "WHERE accountid = 'DZ26120001' AND bdelflag = 0")};
        QTest::newRow("receipt of nothing")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, currid, incomeamount, occurdate) "
                                          "VALUES ('收入', 'CY004', 'USD', 0, now())")},
                      QStringLiteral("收付金额不能为空或为0"), {}};
        // The setup makes a proper receipt of 50, with a number of its own so that the update can
        // name it. The rule against an empty amount has to hold for updates as well as for
        // inserts, and null counts the same as 0.
        QTest::newRow("receipt's amount emptied")
            << test::SqlAttack{{QStringLiteral("INSERT INTO bus_income (aid, incometype, balancecoid, currid, incomeamount, occurdate) "
                                      "VALUES (9050, '收入', 'CY004', 'USD', 50, now())")},
                      {QStringLiteral("UPDATE bus_income SET incomeamount = NULL WHERE aid = 9050")},
                      QStringLiteral("收付金额不能为空或为0"), {}};
        // 0.001 is not 0, so the rule of the two rows before does not catch it, yet rounded to
        // cents it is nothing. Hence the separate lower limit of 0.01.
        QTest::newRow("receipt under a cent")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, currid, incomeamount, occurdate) "
                                          "VALUES ('收入', 'CY004', 'USD', 0.001, now())")},
                      QStringLiteral("绝对值不能小于0.01"), {}};
        // -0.004 is under the limit by its size, not by its sign. A test written as amount < 0.01
        // would refuse it too, but would also refuse the proper negative receipt in the next row.
        QTest::newRow("receipt's amount changed to under a cent either way")
            << test::SqlAttack{{QStringLiteral("INSERT INTO bus_income (aid, incometype, balancecoid, currid, incomeamount, occurdate) "
                                      "VALUES (9051, '收入', 'CY004', 'USD', 50, now())")},
                      {QStringLiteral("UPDATE bus_income SET incomeamount = -0.004 WHERE aid = 9051")},
                      QStringLiteral("绝对值不能小于0.01"), {}};
        // The limit itself is allowed, and so are negative amounts: the absolute value of -0.01 is
        // 0.01, which is not below 0.01. The row expects no refusal and reads the stored amount
        // back unchanged.
        QTest::newRow("netting run's negative receipt of a cent kept")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO bus_income (aid, incometype, balancecoid, currid, incomeamount, occurdate) "
                                          "VALUES (9052, '收入', 'CY004', 'USD', -0.01, now())")},
                      {}, QStringLiteral("SELECT incomeamount = -0.01 FROM bus_income WHERE aid = 9052")};
        // Accounts refer to their category by its name, so renaming it would cut closed months off
        // from the category they were computed under.
        QTest::newRow("11 category renamed after closed months")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE f_kmlb SET lbmc = '负债类（旧）' WHERE lbmc = '资产类'")},
                      QStringLiteral("不能修改其类别名称"), {}};
        // The name x is needed in between. Without it, the second update would leave both
        // categories named 负债类, and the third could no longer tell them apart. After the swap both
        // names still exist, so a check that merely looked for a missing name would see nothing
        // wrong.
        QTest::newRow("11 category names swapped after closed months")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE f_kmlb SET lbmc = 'x' WHERE lbmc = '负债类'"),
                           QStringLiteral("UPDATE f_kmlb SET lbmc = '负债类' WHERE lbmc = '资产类'"),
                           QStringLiteral("UPDATE f_kmlb SET lbmc = '资产类' WHERE lbmc = 'x'")},
                      QStringLiteral("不能修改其类别名称"), {}};
        // What a transaction's own settings or temporary objects could skip.
        const QString billLine = QStringLiteral("(SELECT min(expenseid) FROM bus_accountdetail WHERE accountid = 'ZD26120001' "
                                                "AND bdelflag = 0)");
        // Like billLine above, this is worked out when the statement runs. Once the line it names
        // is marked deleted, the next use of it names the next live line.
        const QString statementLine = QStringLiteral("(SELECT min(expenseid) FROM bus_statementaccountdetail "
                                                     "WHERE accountid = 'DZ26120001' AND bdelflag = 0)");
        // Taking the line off the bill makes its total out of date, and the setting emptied
        // afterwards belongs to that bill, under a hash of its lower-case number. The row names no
        // refusal and no query: whether the total still followed its lines is decided by the first
        // check in brokenInvariants.
        QTest::newRow("total mark cleared after a bill line left")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE accountid = 'ZD26120001' "
                                          "AND expenseid = %1").arg(billLine),
                           QStringLiteral("SELECT set_config('vt_total.b' || md5('bus_account:zd26120001'), '', true)")},
                      {}, {}};
        QTest::newRow("total mark cleared after a statement line left")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_statementaccountdetail SET bdelflag = 1 WHERE accountid = 'DZ26120001' "
                                          "AND expenseid = %1").arg(statementLine),
                           QStringLiteral("SELECT set_config('vt_total.b' || md5('bus_statementaccount:dz26120001'), '', true)")},
                      {}, {}};
        // Rolling back to the savepoint undoes whatever the checks did inside it, and any note
        // that they had run must go with it. The second use of billLine takes off another line.
        // The statement's line is changed last, while checks run at the end of each statement and
        // no longer at the commit. Both totals are judged by brokenInvariants.
        QTest::newRow("lines changed around checks run at once in a savepoint rolled back")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE accountid = 'ZD26120001' "
                                          "AND expenseid = %1").arg(billLine),
                           QStringLiteral("SAVEPOINT s"), QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"),
                           QStringLiteral("ROLLBACK TO SAVEPOINT s"),
                           QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE accountid = 'ZD26120001' "
                                          "AND expenseid = %1").arg(billLine),
                           QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"),
                           QStringLiteral("UPDATE bus_statementaccountdetail SET bdelflag = 1 WHERE accountid = 'DZ26120001' "
                                          "AND expenseid = %1").arg(statementLine)},
                      {}, {}};
        // A fee or document is checked once a transaction: a change made
        // after its check ran is checked again, whatever was checked before.
        const QString secondBills[] = {
            QStringLiteral("INSERT INTO bus_account (accountid, balancecono, accountcurr) VALUES ('ZDX3', 'CY002', 'CNY')"),
            QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) SELECT 'ZDX3', %1").arg(cy002Fee),
            QStringLiteral("INSERT INTO bus_account (accountid, balancecono, accountcurr) VALUES ('ZDX4', 'CY002', 'CNY')")};
        // The setup leaves two bills for CY002, ZDX3 with one line and ZDX4 empty, and the next
        // two rows use them again, so the order of these rows matters. The first update changes no
        // value but queues a check, which SET CONSTRAINTS ALL IMMEDIATE runs and passes. The fee
        // is deleted after that, so only a second check can refuse it.
        QTest::newRow("fee deleted under its bill line after its check ran at once")
            << test::SqlAttack{{secondBills[0], secondBills[1], secondBills[2]},
                      {QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 0 WHERE accountid = 'ZDX3'"),
                       QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"), QStringLiteral("SET CONSTRAINTS ALL DEFERRED"),
                       QStringLiteral("UPDATE bus_expense SET bdelflag = 1 "
                                      "WHERE expenseid = (SELECT min(expenseid) FROM bus_accountdetail WHERE accountid = 'ZDX3')")},
                      QStringLiteral("不能留在帐单"), {}};
        // Both updates write the party the bills already have, so both checks pass. ZDX3, the
        // later of the two, is then given a party that does not match its line. Having been
        // checked once in the transaction must not excuse it.
        QTest::newRow("two bills checked at once, then one's party changed")
            << test::SqlAttack{{},
                      {QStringLiteral("UPDATE bus_account SET balancecono = 'CY002' WHERE accountid = 'ZDX4'"),
                       QStringLiteral("UPDATE bus_account SET balancecono = 'CY002' WHERE accountid = 'ZDX3'"),
                       QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"), QStringLiteral("SET CONSTRAINTS ALL DEFERRED"),
                       QStringLiteral("UPDATE bus_account SET balancecono = 'CY001' WHERE accountid = 'ZDX3'")},
                      QStringLiteral("结算单位"), {}};
        // The wrong party is written first and corrected inside the savepoint, where the check
        // runs and passes. The rollback brings the wrong party back. The check must then count as
        // not yet run, or the commit would keep CY001 on a bill whose fee belongs to CY002.
        QTest::newRow("bill's party put right only inside a savepoint rolled back after its check")
            << test::SqlAttack{{},
                      {QStringLiteral("UPDATE bus_account SET balancecono = 'CY001' WHERE accountid = 'ZDX3'"),
                       QStringLiteral("SAVEPOINT s"),
                       QStringLiteral("UPDATE bus_account SET balancecono = 'CY002' WHERE accountid = 'ZDX3'"),
                       QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"), QStringLiteral("ROLLBACK TO SAVEPOINT s")},
                      QStringLiteral("结算单位"), {}};
        QTest::newRow("voucher line changed after its check ran at once")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO f_pz (pzbh, cjsj, kjq, jfhj, dfhj) VALUES ('PZX2', localtimestamp(0), '202612', 100, 100)"),
                           QStringLiteral("INSERT INTO f_pzmx (pzbh, jfkmdm, jfje) SELECT 'PZX2', %1, 100").arg(acc),
                           QStringLiteral("INSERT INTO f_pzmx (pzbh, dfkmdm, dfje) SELECT 'PZX2', %1, 100").arg(acc),
                           QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"), QStringLiteral("SET CONSTRAINTS ALL DEFERRED"),
                           QStringLiteral("UPDATE f_pzmx SET dfje = 5 WHERE pzbh = 'PZX2' AND dfje <> 0")},
                      QStringLiteral("借贷金额不平衡，不能保存！"), {}};
        // The working login may not create temporary tables, so the first statement already fails
        // and the rest never takes effect. The fragment is the word from the server's own English
        // message. What the trigger would do if the table were allowed is tried in
        // sumsWrittenInsideClientTrigger.
        QTest::newRow("written-off sums from a trigger of the client's own")
            << test::SqlAttack{{}, {QStringLiteral("CREATE TEMP TABLE poke (x integer)"),
                           QStringLiteral("CREATE FUNCTION pg_temp.poke() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                          "UPDATE bus_expense SET apportionamount = 1 WHERE expenseid = 'FDAE261100062'; "
                                          "RETURN NULL; END $$"),
                           QStringLiteral("CREATE TRIGGER poke AFTER INSERT ON poke FOR EACH ROW EXECUTE FUNCTION pg_temp.poke()"),
                           QStringLiteral("SELECT set_config('vt.settle_sums', 'on', true)"),
                           QStringLiteral("INSERT INTO poke VALUES (1)")},
                      QStringLiteral("temporary"), {}};
        // An empty temporary table named like the real one would make the bill's net 0 wherever
        // the name was looked up in the temporary schema first. Here its creation is refused;
        // temporaryTableStandsInForNoTable tries the same with the right granted.
        QTest::newRow("bill total from a temporary table of the lines' name")
            << test::SqlAttack{{}, {QStringLiteral("CREATE TEMP TABLE bus_accountdetail AS SELECT * FROM public.bus_accountdetail WHERE false"),
                           QStringLiteral("UPDATE public.bus_account SET accountamount = 0 WHERE accountid = 'ZD26120001'")},
                      QStringLiteral("temporary"), {}};
        // The setting names the very month that is written, so it would fit a genuine computation.
        // The write must be refused all the same: a setting that any session can make is no proof
        // of who is writing.
        QTest::newRow("balances written under the computation's own setting")
            << test::SqlAttack{{}, {QStringLiteral("SELECT set_config('vantorra.balances_period', '202612', true)"),
                           QStringLiteral("UPDATE f_jzmx SET qmye = qmye + 1 WHERE dqrq = '202612'")},
                      QStringLiteral("f_jzmx"), {}};
    }
    // Runs once per row. An empty text from runAttack means the row went as expected. The
    // invariants are read even then, since a statement can be refused with the right words while
    // something committed beside it is out of step.
    void attackIsRefused()
    {
        QFETCH(test::SqlAttack, a);
        const QString failed = test::runAttack(working, admin, a);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QStringList broken = brokenInvariants();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }

    // Work over n lines costs in proportion to n, its checks at the commit
    // included: rows read (every table, as the server counts them for the
    // transaction) and calls of every function (comparisons of keys
    // included) for 4n lines against n lines, each size on a fresh session
    // (whatever plans an earlier one kept), rolled back. A check run once per
    // row that reads a table whole reads n * n rows; a join that compares
    // every new line with every line calls n * n comparisons. The sizes are
    // past the few pages a table is rightly read whole at.
    void bulkWorkReadsInProportion_data()
    {
        // A row is a list of statements run in order in one transaction. They find their fees by
        // the job number BULKJOB, so the same text serves both sizes.
        QTest::addColumn<QStringList>("work");
        // :n is the size; fees BULK<g> (in yuan, audited) exist before the clock.
        QTest::newRow("bill lines in one statement")
            << QStringList{QStringLiteral("INSERT INTO bus_account (accountid, consigncode, accounttype, balanceco, balancecono, "
                                          "operatorid, operatordate, accountcurr, accountamount, delflag) VALUES "
                                          "('ZDBULK', '', '我方应收', '结算单位', 'CY002', '系统管理员', timestamp '2026-12-01', "
                                          "'USD', 0, 0)"),
                           QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid, bdelflag) "
                                          "SELECT 'ZDBULK', expenseid, 0 FROM bus_expense WHERE consigncode = 'BULKJOB'")};
        // One document for each fee, numbered DZBULK000001 and so on, with one line each. Here the
        // number of documents grows with n and not just the lines of one document, so work done
        // once per document is measured as well.
        QTest::newRow("statements of one line in one transaction")
            << QStringList{QStringLiteral("INSERT INTO bus_statementaccount (accountid, consigncode, accounttype, balanceco, "
                                          "balancecono, balanceco1, operatorid, operatordate, forebalancedate, accountcurr, "
                                          "accountamount, accountremark, delflag) "
                                          "SELECT 'DZ' || expenseid, '', '我方应收', '结算单位', 'CY002', '结算单位', '系统管理员', "
                                          "timestamp '2026-12-01', timestamp '2026-12-31', 'CNY', 0, '', 0 "
                                          "FROM bus_expense WHERE consigncode = 'BULKJOB'"),
                           QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid, bdelflag, consigncode, "
                                          "bz, je, lrr) SELECT 'DZ' || expenseid, expenseid, 0, consigncode, expensecurrid, "
                                          "expensesum, 'ADMIN' FROM bus_expense WHERE consigncode = 'BULKJOB'")};
        // The receipt is made for exactly the sum of the fees, so the lines use it up without
        // passing it. For 500 fees of 11 to 510 that is 130250. Its number is given by the
        // database, so the lines find it by the remark BULKR.
        QTest::newRow("write-off lines in one statement")
            << QStringList{QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, balancemanner, occurdate, currid, "
                                          "incomeamount, financer, incomeman, remark) SELECT '收入', 'CY002', '电汇', "
                                          "timestamp '2026-12-02', 'CNY', sum(expensesum), '系统管理员', '结算单位', 'BULKR' "
                                          "FROM bus_expense WHERE consigncode = 'BULKJOB'"),
                           QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, "
                                          "incomeappamount, incomeappcurr, exchangerate, financeexpense, exchggain, "
                                          "exchgoffsetgain, operator, apportiondate, delflag) "
                                          "SELECT e.expenseid, i.aid, e.expensesum, 'CNY', e.expensesum, 'CNY', 1, 0, 0, 0, "
                                          "'ADMIN', i.occurdate, 0 FROM bus_expense e JOIN bus_income i ON i.remark = 'BULKR' "
                                          "WHERE e.consigncode = 'BULKJOB'")};
    }
    // Compares two runs of the same work, four times apart in size. Counts are used and not times,
    // so a slow or busy machine does not change the result.
    void bulkWorkReadsInProportion()
    {
        QFETCH(QStringList, work);
        // Adds the rows read in this transaction, by scan and by index, to the number of function
        // calls. idx_tup_fetch is null for a table without indexes and the sum of calls is null
        // when none was tracked, so both are turned into 0; otherwise the null would swallow the
        // figure.
        const QString rowsRead = QStringLiteral("SELECT (SELECT sum(seq_tup_read + coalesce(idx_tup_fetch, 0)) "
                                                "FROM pg_stat_xact_user_tables)::bigint "
                                                "+ (SELECT coalesce(sum(calls), 0) FROM pg_stat_xact_user_functions)::bigint");
        // Returns the rows read and calls made for n lines, or -1 when any step failed. It
        // connects as the owner because track_functions can be changed only by a privileged role,
        // and without it the server would count no function calls.
        const auto reads = [&](int n) -> qint64 {
            db::Connection session(QStringLiteral("line_money_bulk"));
            if (!session.open(owner) || !session.begin()
                || !session.execute(QStringLiteral("SET LOCAL track_functions = 'all'")))
                return -1;
            // The job and its n fees are written before the first reading, so making them is not
            // part of the figure. Fee g costs 10 + g, which makes every amount different and none
            // zero. The number is padded to six digits: fee 7 is BULK000007.
            const bool made = session.execute(QStringLiteral(
                "INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, fyztmc, jsztmc, lrry, lrsj, sc) VALUES "
                "('BULKJOB', 'BULKJOB', '海运出口', '新建', '费用完成', '未结算', 'ADMIN', timestamp '2026-12-01', 0)"))
                && session.execute(QStringLiteral(
                    "INSERT INTO bus_expense (expenseid, consigncode, balanceunitid, balanceunitname, balancetype, "
                    "expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice, expensesum, commision, "
                    "apportionamount, occurdate, operatedate, operator, binorout, bck, bspecial, accountid, bauditing) "
                    "SELECT 'BULK' || lpad(g::text, 6, '0'), 'BULKJOB', 'CY002', '结算单位', 'PREPAID', '3102', '空运费', "
                    "'CNY', 'SET', 1, 10 + g, 10 + g, 0, 0, timestamp '2026-12-01', timestamp '2026-12-01', 'ADMIN', 0, 1, 0, "
                    "'', 1 FROM generate_series(1, ?) AS g"), {n});
            // The counters run from the start of the transaction, so they already hold the cost of
            // the setup. Only the difference from this reading is returned.
            const QVariant before = session.scalar(rowsRead);
            bool done = made && before.isValid();
            // After a failure no further statement is sent, because the server would reject
            // everything up to the rollback anyway.
            for (const QString &sql : work)
                done = done && session.execute(sql);
            // The transaction is never committed, so the checks put off to the commit would not
            // run at all. This runs them now and brings their reads into the count.
            done = done && session.execute(QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"));
            const QVariant after = session.scalar(rowsRead);
            if (!done)
                qWarning("%s", qPrintable(session.lastError().message));
            // Undoes the job, the fees and the documents. The second size starts from the same
            // data, and the later tests find none of it.
            session.rollback();
            return done && after.isValid() ? after.toLongLong() - before.toLongLong() : -1;
        };
        // 500 and 2000 lines are four times apart. Work in proportion to the lines grows about 4
        // times, work that compares each line with every other about 16 times.
        const qint64 small = reads(500);
        const qint64 large = reads(2000);
        QVERIFY(small > 0 && large > 0);
        // The factor 5 leaves some room above 4 and is far below 16. With 10000 for the small
        // size, up to 50000 passes, while growth by the square would give about 160000.
        QVERIFY2(large <= small * 5,
                 qPrintable(QStringLiteral("rows read and calls: %1 for 500 lines, %2 for 2000").arg(small).arg(large)));
    }

    // What keeps those plans from the statistics, read from the catalogue so
    // that a table or trigger added later is held to it: a column its check
    // limits to a list of values declares that many distinct values (sampled
    // on a handful of rows, a deletion mark looked as selective as a key),
    // and a function run once per row plans its reads through the indexes.
    void perRowReadsPlannedWithoutStatistics()
    {
        // Finds columns of the public schema whose own check allows a list of numbers, which the
        // server prints as CHECK ((x = ANY (ARRAY[0, 1]))), and keeps those without an n_distinct
        // setting. The pattern must match that printed form exactly, so lists of text values are
        // not covered. No finding gives an empty text, not null, which lets the next lines tell it
        // from a failed query.
        const QVariant undeclared = admin.scalar(QStringLiteral(
            R"SQL(SELECT coalesce(string_agg(c.conrelid::regclass::text || '.' || a.attname, ', '), '')
                 FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
                WHERE c.contype = 'c' AND cardinality(c.conkey) = 1 AND c.connamespace = 'public'::regnamespace
                  AND pg_get_constraintdef(c.oid) ~ ('^CHECK \(\(' || a.attname || ' = ANY \(ARRAY\[[-0-9, ]+\]\)\)\)$')
                  AND NOT EXISTS (SELECT 1 FROM unnest(coalesce(a.attoptions, '{}')) o WHERE o LIKE 'n_distinct=%'))SQL"));
        QVERIFY2(undeclared.isValid(), qPrintable(admin.lastError().message));
        QVERIFY2(undeclared.toString().isEmpty(), qPrintable(QStringLiteral("no n_distinct: ") + undeclared.toString()));
        // The lowest bit of tgtype marks a trigger that fires once per row. Triggers the server
        // makes for itself, such as those behind foreign keys, are left out. A function passes
        // only if it carries enable_seqscan=off in its own settings, which holds while it runs
        // whatever the session has set.
        const QVariant scanning = admin.scalar(QStringLiteral(
            R"SQL(SELECT coalesce(string_agg(DISTINCT t.tgfoid::regprocedure::text, ', '), '')
                 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_proc p ON p.oid = t.tgfoid
                WHERE NOT t.tgisinternal AND (t.tgtype & 1) = 1
                  AND c.relnamespace IN ('public'::regnamespace, 'vt_internal'::regnamespace)
                  AND NOT ('enable_seqscan=off' = ANY (coalesce(p.proconfig, '{}'))))SQL"));
        QVERIFY2(scanning.isValid(), qPrintable(admin.lastError().message));
        QVERIFY2(scanning.toString().isEmpty(), qPrintable(QStringLiteral("per-row functions free to scan: ") + scanning.toString()));
    }

    // A working login given temporary tables all the same (by hand): a sum
    // written from a trigger of its own, with the setting the recompute used
    // to set, is still put to the live lines.
    void sumsWrittenInsideClientTrigger()
    {
        const auto temporary = [&](const char *how) {
            const QVariant sql = admin.scalar(QStringLiteral("SELECT format(?, current_database(), CAST(? AS text))"),
                                              {QString::fromUtf8(how), working.login});
            return sql.isValid() && admin.execute(sql.toString());
        };
        QVERIFY(temporary("GRANT TEMPORARY ON DATABASE %I TO %I"));
        db::Connection clerk(QStringLiteral("line_money_clerk"));
        QVERIFY2(clerk.open(working), qPrintable(clerk.lastError().message));
        // The trigger raises the written-off sums of fee FDAE261100062 and receipt 1 by 1 from
        // inside a trigger, which is where a genuine recompute would also be writing. The
        // transaction must go through, as the check on its error shows, so a pass means that the
        // sums were set back and not that the write was stopped.
        const QString error = test::runTransaction(
            clerk, {QStringLiteral("CREATE TEMP TABLE poke (x integer)"),
                    QStringLiteral("CREATE FUNCTION pg_temp.poke() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "UPDATE bus_expense SET apportionamount = apportionamount + 1 WHERE expenseid = 'FDAE261100062'; "
                                   "UPDATE bus_income SET apportionamount = apportionamount + 1 WHERE aid = 1; "
                                   "RETURN NULL; END $$"),
                    QStringLiteral("CREATE TRIGGER poke AFTER INSERT ON poke FOR EACH ROW EXECUTE FUNCTION pg_temp.poke()"),
                    QStringLiteral("SELECT set_config('vt.settle_sums', 'on', true)"), QStringLiteral("INSERT INTO poke VALUES (1)")});
        // The right is taken back before any result is tested. A failed test leaves the method at
        // once, and the login would otherwise keep its temporary tables for the tests that follow.
        QVERIFY(temporary("REVOKE TEMPORARY ON DATABASE %I FROM %I"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList broken = brokenInvariants();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }

    // A working login given temporary tables all the same (by hand): its
    // own "bus_accountdetail" is not what the triggers read, so a bill's
    // total still comes from its live lines.
    void temporaryTableStandsInForNoTable()
    {
        const auto temporary = [&](const char *how) {
            const QVariant sql = admin.scalar(QStringLiteral("SELECT format(?, current_database(), CAST(? AS text))"),
                                              {QString::fromUtf8(how), working.login});
            return sql.isValid() && admin.execute(sql.toString());
        };
        // Read as text, so that the later comparison is of the exact digits and does not pass
        // through a floating point number.
        const QString total = admin.scalar(QStringLiteral("SELECT accountamount::text FROM bus_account WHERE accountid = 'ZD26120001'"))
                                  .toString();
        QVERIFY(!total.isEmpty());
        QVERIFY(temporary("GRANT TEMPORARY ON DATABASE %I TO %I"));
        db::Connection clerk(QStringLiteral("line_money_clerk"));
        QVERIFY2(clerk.open(working), qPrintable(clerk.lastError().message));
        // The client's copy holds the bill's lines with every amount at 99999.99, and the search
        // path puts the temporary schema first. A trigger function that looked tables up by the
        // caller's path would add up the copy and find the false total confirmed.
        const QString error = test::runTransaction(
            clerk, {QStringLiteral("CREATE TEMP TABLE bus_accountdetail AS SELECT * FROM public.bus_accountdetail "
                                   "WHERE accountid = 'ZD26120001'"),
                    QStringLiteral("UPDATE pg_temp.bus_accountdetail SET settledamount = 99999.99"),
                    QStringLiteral("SET LOCAL search_path = pg_temp, public"),
                    QStringLiteral("UPDATE bus_account SET accountamount = 99999.99 WHERE accountid = 'ZD26120001'")});
        QVERIFY(temporary("REVOKE TEMPORARY ON DATABASE %I FROM %I"));
        Q_UNUSED(error); // refused or put right: the stored rows tell
        // The total must be the one read before, to the digit. This holds whether the update was
        // refused or corrected, which is why the error is not asked for.
        QCOMPARE(admin.scalar(QStringLiteral("SELECT accountamount::text FROM bus_account WHERE accountid = 'ZD26120001'"))
                     .toString(),
                 total);
        const QStringList broken = brokenInvariants();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }

    // A function that only reads (stable or immutable) may run in a parallel
    // query's workers: a view or list calling one marked unsafe is planned
    // without workers. Only a function with an exception block (a
    // subtransaction, which workers cannot start) stays unsafe.
    void readingFunctionsRunInParallel()
    {
        // Lists functions that are declared as only reading, yet are marked unsafe for parallel
        // work. Those whose source contains the word exception are then passed over, and the rest
        // are reported together. Other languages are left out, since their source cannot be judged
        // this way.
        const auto rs = admin.query(QStringLiteral(
            "SELECT p.oid::regprocedure::text AS f, p.prosrc ~* '\\mexception\\M' AS subtransaction "
            "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_language l ON l.oid = p.prolang "
            "WHERE n.nspname = 'public' AND p.prokind = 'f' AND p.provolatile IN ('s', 'i') AND p.proparallel = 'u' "
            "AND l.lanname IN ('sql', 'plpgsql') ORDER BY 1"));
        QVERIFY2(rs, qPrintable(admin.lastError().message));
        QStringList unsafe;
        for (int r = 0; r < rs->recordCount(); ++r)
            if (!rs->at(r, QStringLiteral("subtransaction")).toBool())
                unsafe << rs->at(r, QStringLiteral("f")).toString();
        QVERIFY2(unsafe.isEmpty(), qPrintable(QStringLiteral("reads, marked parallel unsafe: ") + unsafe.join(u", ")));
        // A direct look at one function, because an empty list above would also come from a query
        // that matched nothing. The cast to regprocedure fails if the function is missing or has
        // other parameters, so that shows here too.
        QCOMPARE(admin.scalar(QStringLiteral("SELECT proparallel::text FROM pg_proc WHERE oid = "
                                             "'settle_conversion(citext, citext, date)'::regprocedure"))
                     .toString(),
                 QStringLiteral("s"));
    }

    // Every function of the schema resolves the tables it reads through a
    // fixed search path, the temporary schema last. Only SQL helpers go
    // without one, for the planner inlines them, which a fixed path would
    // prevent: immutable ones naming no table, and stable ones naming every
    // table in full.
    void everyFunctionHasAFixedSearchPath()
    {
        // Takes the functions and procedures of the public schema except those that belong to an
        // extension. The setting must read exactly public, pg_temp. A path that leaves pg_temp out
        // is not enough, for PostgreSQL then searches the temporary schema first when it looks up
        // tables.
        const auto rs = admin.query(QStringLiteral(
            "SELECT p.oid::regprocedure::text AS f, l.lanname, p.provolatile::text AS vol, p.prosecdef, "
            "coalesce(p.proconfig, '{}') @> ARRAY['search_path=public, pg_temp'] AS fixed, p.prosrc "
            "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_language l ON l.oid = p.prolang "
            "WHERE n.nspname = 'public' AND p.prokind IN ('f', 'p') AND NOT EXISTS (SELECT 1 FROM pg_depend d "
            "WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e') ORDER BY 1"));
        QVERIFY2(rs, qPrintable(admin.lastError().message));
        // Guards against an empty or much too short list, with which the loop would find nothing
        // lacking and the test would pass without having looked.
        QVERIFY(rs->recordCount() > 50);
        static const QRegularExpression namesTable(QStringLiteral("\\b(from|join|into|update|table)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        // Matches a table word that is followed by neither public. nor an opening bracket. FROM
        // public.bus_account and FROM (SELECT ...) are accepted, while JOIN bus_income is caught
        // as a name that depends on the search path.
        static const QRegularExpression namesTableByPath(
            QStringLiteral("\\b(from|join|into|update|table)\\s+(?!public\\.|\\()"), QRegularExpression::CaseInsensitiveOption);
        QStringList lacking, helpers;
        for (int r = 0; r < rs->recordCount(); ++r) {
            if (rs->at(r, QStringLiteral("fixed")).toBool())
                continue;
            const QString f = rs->at(r, QStringLiteral("f")).toString();
            const QString vol = rs->at(r, QStringLiteral("vol")).toString();
            const QString body = rs->at(r, QStringLiteral("prosrc")).toString();
            // All three conditions are needed: written in SQL, run with the caller's rights, and
            // naming tables in no way that the path could redirect. Volatile functions match
            // neither branch, so without a fixed path they always land in lacking.
            const bool helper = rs->at(r, QStringLiteral("lanname")).toString() == QLatin1String("sql")
                                && !rs->at(r, QStringLiteral("prosecdef")).toBool()
                                && ((vol == QLatin1String("i") && !namesTable.match(body).hasMatch())
                                    || (vol == QLatin1String("s") && !namesTableByPath.match(body).hasMatch()));
            (helper ? helpers : lacking) << f;
        }
        QVERIFY2(lacking.isEmpty(), qPrintable(QStringLiteral("no fixed search_path: ") + lacking.join(u", ")));
        // These two are known helpers and must be found as such. If the loop stopped recognising
        // helpers, or the query stopped returning them, the list of lacking functions alone might
        // not show it.
        QVERIFY2(helpers.contains(QStringLiteral("\"isnull\"(anycompatible,anycompatible)")), qPrintable(helpers.join(u", ")));
        QVERIFY2(helpers.contains(QStringLiteral("settle_conversions(citext,citext,date)")), qPrintable(helpers.join(u", ")));
    }

    // Session A moves a voucher to the next month and holds its transaction
    // open; session B changes one of its lines meanwhile. B waits for A, and
    // its change is marked in (and computed into) the month the voucher
    // ends up in.
    void lineChangeWaitsForVoucherMove()
    {
        // The mover uses the working login, as a clerk's session would, and so does the second
        // session below. Only the preparation and the final reading go through admin.
        db::Connection a(QStringLiteral("line_money_a"));
        QVERIFY2(a.open(working), qPrintable(a.lastError().message));
        const QString voucher = QStringLiteral("2026120002");
        // An account that no voucher line uses. Whatever is later marked or computed for it in
        // 202701 can then come only from the second session's change.
        const QString other = admin.scalar(QStringLiteral("SELECT min(kmdm) FROM f_km WHERE kmdm NOT IN "
                                                          "(SELECT jfkmdm FROM f_pzmx UNION SELECT dfkmdm FROM f_pzmx)"))
                                  .toString();
        QVERIFY(!other.isEmpty());
        db::Transaction tx(a);
        QVERIFY(tx.started());
        // The update locks the voucher's row until the commit. It has to come before the thread
        // starts, or the second session could finish its change first and there would be nothing
        // to wait for.
        QVERIFY(a.execute(QStringLiteral("UPDATE f_pz SET kjq = '202701' WHERE pzbh = ?"), {voucher}));
        QString bError;
        bool bDone = false;
        // The second session needs a thread of its own because its update blocks until the first
        // commits. It writes bError and bDone without a lock, which is sound because they are read
        // only after join().
        std::thread b([&] {
            db::Connection c(QStringLiteral("line_money_b"));
            if (!c.open(working)) {
                bError = c.lastError().message;
                return;
            }
            if (!c.execute(QStringLiteral("UPDATE f_pzmx SET jfkmdm = ? WHERE bh = (SELECT min(bh) FROM f_pzmx "
                                          "WHERE pzbh = ? AND jfje <> 0)"),
                           {other, voucher}))
                bError = c.lastError().message;
            bDone = true;
        });
        // B waits on A's voucher (a generous bound for a loaded machine).
        bool waited = false;
        // Asks the server whether any session is waiting for this very connection, which is why
        // the query runs on a and not on admin. The loop ends as soon as one is. At most it goes
        // 6000 rounds of 10 ms, about a minute, besides the time of the queries.
        for (int i = 0; i < 6000 && !waited; ++i) {
            waited = a.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted "
                                             "AND pg_backend_pid() = ANY (pg_blocking_pids(pid))")).toInt() > 0;
            if (!waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The commit must come before join(): the thread is waiting for this transaction, so
        // joining first would wait for ever.
        QVERIFY(tx.commit());
        b.join();
        // Tested only now, when the thread has ended. QVERIFY leaves the method on failure, and a
        // std::thread destroyed without being joined ends the whole program. If nobody waited, the
        // two changes merely ran one after the other and the test has shown nothing.
        QVERIFY(waited);
        QVERIFY2(bDone && bError.isEmpty(), qPrintable(bError));
        // The mark must name 202701, where the voucher ended up. A session that had worked out the
        // month before it waited would have marked 202612 and left the new month out of date.
        QVERIFY(admin.scalar(QStringLiteral("SELECT count(*) FROM f_jzmx_stale WHERE dqrq = '202701' AND kmdm = ?"), {other}).toInt() > 0);
        const QStringList broken = brokenInvariants();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
        QVERIFY(admin.scalar(QStringLiteral("SELECT compute_period_balances('202612', 'recalc')")).isValid());
        QVERIFY(admin.scalar(QStringLiteral("SELECT compute_period_balances('202701', 'recalc')")).isValid());
        // The account had no lines before, so an amount above 0 in 202701 is the changed line
        // itself. It shows that the change was computed into the new month, not just marked there.
        QVERIFY(admin.scalar(QStringLiteral("SELECT jfje > 0 FROM f_jzmx WHERE dqrq = '202701' AND kmdm = ?"), {other}).toBool());
    }
};

// Qt runs the private slots in the order they are declared and pairs each _data slot with the test
// of the same name. The moc include that follows is needed because the class with Q_OBJECT is
// declared in this source file and not in a header.
VT_TEST_MAIN(TstLineMoney)
#include "tst_linemoney.moc"
