// The ledger's settings, its closed months and its audited vouchers, held by
// the database: what a clerk with the working login's password could do with
// bare SQL on the demo account set, each attack in a transaction of its own,
// refused, and the open months' balances equal to a computation from scratch
// afterwards. Then a category change and a month's close on two sessions, in
// both orders.
#include "tests/support/TestMain.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "tests/support/DbCheck.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <thread>

using namespace vt;

// The owner's session prepares data and reads results, while the guarded statements run as the
// working login. Qt Test runs the slots in the order they are declared, and the methods share one
// database: the closing test at the end really closes months, so the tests before it still see the
// demo's own open month.
class TstLedgerGuards : public QObject {
    Q_OBJECT
    db::ConnectionParams owner, working;
    db::Connection admin{QStringLiteral("ledger_guards_owner")};


    // Converts the one value of a query to text. A NULL becomes an empty string here, so tests
    // that care about NULL ask SQL for IS NULL and read a boolean instead.
    QString ownerText(const QString &sql, const QVariantList &params = {})
    {
        return admin.scalar(sql, params).toString();
    }

    // Asked of the database on each call rather than kept, because a close moves the open month
    // on.
    QString openMonth() { return ownerText(QStringLiteral("SELECT f_ledger_open_month()")); }

    // A new asset account opening at 300.00 and a voucher of the open month
    // debiting it 100.00 against cash, written by the working login.
    bool newAccountWithVoucher(db::Connection &clerk, const QString &code)
    {
        // Code 191 gives voucher PZT191. The account goes in first because the voucher's debit
        // line refers to it, and the header's totals of 100 and 100 match the two lines that
        // follow.
        const QString month = openMonth();
        const QString number = QStringLiteral("PZT") + code;
        const QString error = test::runTransaction(
            clerk, {QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('%1', 'CS', '待处理财产', '资产类', 300)")
                        .arg(code),
                    QStringLiteral("INSERT INTO f_pz (pzbh, cjsj, kjq, jfhj, dfhj) VALUES ('%1', localtimestamp(0), '%2', 100, 100)")
                        .arg(number, month),
                    QStringLiteral("INSERT INTO f_pzmx (pzbh, jfkmdm, jfje) VALUES ('%1', '%2', 100)").arg(number, code),
                    QStringLiteral("INSERT INTO f_pzmx (pzbh, dfkmdm, dfje) VALUES ('%1', '101', 100)").arg(number)});
        if (!error.isEmpty())
            qWarning() << error;
        // The result is a bool for the caller to check, since QVERIFY returns without a value and
        // so belongs in a void test method; the database's message is logged above.
        return error.isEmpty();
    }

private slots:
    // Order matters: the database must exist before the owner can connect, and the owner must be
    // connected before it can grant the working role. A failure here makes Qt Test skip the tests
    // that follow.
    void initTestCase()
    {
        owner = test::freshDemoDatabase();
        QVERIFY(!owner.server.isEmpty());
        QVERIFY(admin.open(owner));
        QString why;
        // The working parameters are the owner's with another login, so both reach the same server
        // and database. The login takes the database's name plus _work.
        working = owner;
        working.login = owner.database + QStringLiteral("_work");
        QVERIFY2(schema::grantWorkingRole(admin, working.login, QString(), &why), qPrintable(why));
        // The months after the demo's open one, for the closes below.
        const int next = ownerText(QStringLiteral("SELECT max(left(kjq, 4))::int + 1 FROM f_kjq")).toInt();
        // The year to create is the highest one in f_kjq plus one: a last period of 202012 gives
        // 2020 + 1 = 2021.
        QVERIFY(admin.execute(QStringLiteral("SELECT f_kjq_create_year(?)"), {next}));
        // The attacks on closed periods need at least one closed month to aim at.
        QVERIFY(ownerText(QStringLiteral("SELECT count(*) FROM f_kjq WHERE jz = 1")).toInt() > 0);
        // Taken before any test writes, so a difference found later comes from the tests and not
        // from the demo data.
        const QString differ = test::balancesDifferFromScratch(admin);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // Each row gives the preparing statements, the attack, the text its refusal must contain, and
    // a query that must be true afterwards. An empty text means the statements must succeed, and
    // an empty query means there is nothing more to check.
    void attackIsRefused_data()
    {
        QTest::addColumn<test::SqlAttack>("a");
        // Joins the three settings into one value to compare, such as 202001/202001/1; trim drops
        // any padding so that it does not count as a difference.
        const QString settings = QStringLiteral("SELECT trim(csny) || '/' || trim(dqny) || '/' || trim(csh) FROM inf_baseinf");
        // The present settings are read once, while the rows are built, and written into the query
        // as a literal. Every refused change is thus measured against the state before the first
        // attack.
        const QString asBefore = QStringLiteral("SELECT (%1) = '%2'").arg(settings, ownerText(settings));
        const QString period = QStringLiteral("只能由结帐、反结帐、月度结转与恢复修改");
        QTest::newRow("start period moved past a closed month")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE inf_baseinf SET csny = f_kjq_next(dqny)")},
                      QStringLiteral("已有结帐的会计期，不能修改总帐的起始会计期"), asBefore};
        QTest::newRow("current period stepped back")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE inf_baseinf SET dqny = f_kjq_previous(dqny)")}, period, asBefore};
        // The expected text is the one for editing the period, not the one for reopening out of
        // turn: the attack has to fail on its first step.
        QTest::newRow("current period stepped back and reopened")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE inf_baseinf SET dqny = f_kjq_previous(dqny)"),
                           QStringLiteral("SELECT f_kjq_reopen(f_kjq_previous(dqny), 'x') FROM inf_baseinf")},
                      period, asBefore};
        QTest::newRow("initial flag set")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE inf_baseinf SET csh = '1'")}, period, asBefore};
        QTest::newRow("company row removed")
            << test::SqlAttack{{}, {QStringLiteral("DELETE FROM inf_baseinf")}, QStringLiteral("不能删除"), asBefore};
        // With row 1 already there, ON CONFLICT turns the INSERT into an update, so this reaches
        // the settings by a statement that does not begin as an UPDATE.
        QTest::newRow("company row written again with other settings")
            << test::SqlAttack{{}, {QStringLiteral("INSERT INTO inf_baseinf (id, csny, dqny, csh) VALUES (1, '202001', '202001', '1') "
                                          "ON CONFLICT (id) DO UPDATE SET csny = EXCLUDED.csny, dqny = EXCLUDED.dqny, csh = EXCLUDED.csh")},
                      period, asBefore};
        QTest::newRow("current period reopened out of turn")
            << test::SqlAttack{{}, {QStringLiteral("SELECT f_kjq_reopen(f_kjq_previous(dqny), 'x') FROM inf_baseinf")},
                      QStringLiteral("不能跨会计期反结帐"), asBefore};
        // The counterpart to the refusals: the guard covers the period columns, not the whole row,
        // so a new name must go through and be found afterwards.
        QTest::newRow("company name still the company window's")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE inf_baseinf SET cname = '改名的公司'")}, {},
                      QStringLiteral("SELECT cname = '改名的公司' FROM inf_baseinf")};

        // An audited voucher of the open month: its lines and its state.
        const QString voucher = QStringLiteral("(SELECT min(pzbh) FROM f_pz WHERE kjq = f_ledger_open_month())");
        // The voucher is a subquery, not a fixed number, so each statement looks it up when it
        // runs. It finds the same voucher from row to row as long as no attack removes it or adds
        // a lower number to the open month.
        const QString audit = QStringLiteral("UPDATE f_pz SET sh = 1, shr = '审核人', shsj = localtimestamp(0) WHERE pzbh = %1").arg(voucher);
        // The filter on jfje picks a line with a debit amount, so that moving or deleting it would
        // change a balance.
        const QString debitLine = QStringLiteral("(SELECT min(bh) FROM f_pzmx WHERE pzbh = %1 AND jfje <> 0)").arg(voucher);
        const QString audited = QStringLiteral("已经审核");
        // True while no line of the open month debits 1120001001, the account to which both
        // attacks below try to shift the amount.
        const QString linesAsBefore = QStringLiteral("SELECT count(*) = 0 FROM f_pzmx m JOIN f_pz z USING (pzbh) "
                                                     "WHERE z.kjq = f_ledger_open_month() AND m.jfkmdm = '1120001001'");
        QTest::newRow("audited voucher's line moved to another account")
            << test::SqlAttack{{audit}, {QStringLiteral("UPDATE f_pzmx SET jfkmdm = '1120001001', jfkmmc = '其他' WHERE bh = %1").arg(debitLine)},
                      audited, linesAsBefore};
        // The insert has to come first, because it copies its values from the line that the second
        // statement deletes.
        QTest::newRow("audited voucher's line replaced by a delete and an insert")
            << test::SqlAttack{{audit},
                      {QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfje) SELECT pzbh, zy, '1120001001', jfje "
                                      "FROM f_pzmx WHERE bh = %1").arg(debitLine),
                       QStringLiteral("DELETE FROM f_pzmx WHERE bh = %1").arg(debitLine)},
                      audited, linesAsBefore};
        QTest::newRow("audited voucher's line deleted")
            << test::SqlAttack{{audit}, {QStringLiteral("DELETE FROM f_pzmx WHERE bh = %1").arg(debitLine)}, audited, {}};
        // A zero amount changes no balance, so the comparison with a fresh computation could not
        // reveal this line; the refusal has to come from the voucher's audited state.
        QTest::newRow("audited voucher's line of nothing added")
            << test::SqlAttack{{audit}, {QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfje) SELECT %1, '备注', '101', 0").arg(voucher)},
                      audited, {}};
        QTest::newRow("audited voucher voided")
            << test::SqlAttack{{audit}, {QStringLiteral("UPDATE f_pz SET zt = 1, zfr = 'x', zfsj = localtimestamp(0) WHERE pzbh = %1").arg(voucher)},
                      audited, QStringLiteral("SELECT zt = 0 FROM f_pz WHERE pzbh = %1").arg(voucher)};
        // One UPDATE clears the audit and voids the voucher together. The new row no longer looks
        // audited, so the refusal has to rest on the old one, and the check wants both columns
        // unchanged.
        QTest::newRow("audited voucher voided as its audit is withdrawn")
            << test::SqlAttack{{audit}, {QStringLiteral("UPDATE f_pz SET sh = 0, shr = NULL, shsj = NULL, zt = 1 WHERE pzbh = %1").arg(voucher)},
                      audited, QStringLiteral("SELECT zt = 0 AND sh = 1 FROM f_pz WHERE pzbh = %1").arg(voucher)};
        // Setting zy to itself changes nothing and must pass, so the guard has to compare values
        // rather than refuse every UPDATE.
        QTest::newRow("audited voucher's line rewritten as it was")
            << test::SqlAttack{{audit}, {QStringLiteral("UPDATE f_pzmx SET zy = zy WHERE pzbh = %1").arg(voucher)}, {}, {}};
        // Done in separate steps the same change is allowed. The last statement takes the voiding
        // back, so later rows find the voucher in its usual state.
        QTest::newRow("voucher voided after its audit is withdrawn")
            << test::SqlAttack{{audit},
                      {QStringLiteral("UPDATE f_pz SET sh = 0, shr = NULL, shsj = NULL WHERE pzbh = %1").arg(voucher),
                       QStringLiteral("UPDATE f_pz SET zt = 1, zfr = 'x', zfsj = localtimestamp(0) WHERE pzbh = %1").arg(voucher),
                       QStringLiteral("UPDATE f_pz SET zt = 0, zfr = NULL, zfsj = NULL WHERE pzbh = %1").arg(voucher)},
                      {}, QStringLiteral("SELECT zt = 0 AND sh = 0 FROM f_pz WHERE pzbh = %1").arg(voucher)};

        // Accounts that carry a balance into the months.
        const QString carried = QStringLiteral("(SELECT min(kmdm) FROM f_km WHERE csz <> 0 AND kmdm NOT IN "
                                               "(SELECT jfkmdm FROM f_pzmx UNION SELECT dfkmdm FROM f_pzmx))");
        // The chosen account has an opening value but no voucher line, so the refusal can only be
        // about that value. The check also fails if no such account exists, when the DELETE would
        // match no row.
        QTest::newRow("account with an opening value deleted")
            << test::SqlAttack{{}, {QStringLiteral("DELETE FROM f_km WHERE kmdm = %1").arg(carried)}, QStringLiteral("有初始值"),
                      QStringLiteral("SELECT %1 IS NOT NULL").arg(carried)};
        // Appending 9 would turn a code such as 101 into 1019. This opening value has been carried
        // into closed months; one not yet carried may move, as openingValueNotYetCarried shows.
        QTest::newRow("account with an opening value given another code")
            << test::SqlAttack{{}, {QStringLiteral("UPDATE f_km SET kmdm = kmdm || '9' WHERE kmdm = %1").arg(carried)},
                      QStringLiteral("不能修改科目代码"), {}};
        QTest::newRow("account carrying nothing still deleted")
            << test::SqlAttack{{QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('199', 'K', '空科目', '资产类', 0)")},
                      {QStringLiteral("DELETE FROM f_km WHERE kmdm = '199'")}, {},
                      QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM f_km WHERE kmdm = '199')")};
    }
    void attackIsRefused()
    {
        QFETCH(test::SqlAttack, a);
        // The attack runs with the working login, and the owner's session is handed over beside
        // it. An empty result means that it ended as the row expects; otherwise the text says what
        // did not.
        const QString failed = test::runAttack(working, admin, a);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Put the voucher's audit back for the next attack.
        QVERIFY(admin.execute(QStringLiteral("UPDATE f_pz SET sh = 0, shr = NULL, shsj = NULL WHERE sh = 1")));
        // Compared after every row, the permitted ones included, because a statement that is
        // allowed must leave the balances right too.
        const QString differ = test::balancesDifferFromScratch(admin);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // A balance held only by a closed month (no opening value, no line)
    // keeps its account too; the check the chart window asks is the
    // trigger's.
    void closedMonthBalanceKeepsItsAccount()
    {
        const QString closed = ownerText(QStringLiteral("SELECT max(kjq) FROM f_kjq WHERE jz = 1"));
        {
            // SET LOCAL lasts until this transaction ends, so ordinary triggers are off only for
            // the statements after it and work again for the delete below. The commit is also what
            // lets the clerk's session see the account.
            db::Transaction tx(admin);
            QVERIFY(tx.started());
            QVERIFY(admin.execute(QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('198', 'J', '旧科目', '资产类', 0)")));
            // Written past the closed month's guard, as an older version left it.
            QVERIFY(admin.execute(QStringLiteral("SET LOCAL session_replication_role = replica")));
            // The closing balance of 25 is the only trace of money on account 198, whose opening
            // value is 0 and which no voucher uses.
            QVERIFY(admin.execute(QStringLiteral("INSERT INTO f_jzmx (dqrq, kmdm, qcye, qmye) VALUES (?, '198', 0, 25)"), {closed}));
            QVERIFY(tx.commit());
        }
        QCOMPARE(ownerText(QStringLiteral("SELECT f_km_carried_balance('198')")),
                 QStringLiteral("科目 198 在已结帐的会计期（%1）有余额").arg(closed));
        db::Connection clerk(QStringLiteral("ledger_guards_clerk"));
        QVERIFY2(clerk.open(working), qPrintable(clerk.lastError().message));
        QVERIFY(!clerk.execute(QStringLiteral("DELETE FROM f_km WHERE kmdm = '198'")));
        QVERIFY2(clerk.lastError().message.contains(QStringLiteral("有余额，不能删除")), qPrintable(clerk.lastError().message));
        // The expected sentence is built from the account's own csz, so the test does not depend
        // on the amount in the demo data.
        QCOMPARE(ownerText(QStringLiteral("SELECT f_km_carried_balance('101')")),
                 ownerText(QStringLiteral("SELECT format('科目 101 有初始值（%s），已作为期初余额结转', round(csz, 2)) "
                                          "FROM f_km WHERE kmdm = '101'")));
        // NULL is the answer for an account that carries nothing.
        QVERIFY(admin.scalar(QStringLiteral("SELECT f_km_carried_balance('6600001') IS NULL")).toBool());
    }

    // An opening value no closed month holds yet is the account's own: it
    // goes with the account to a new code, and a delete, which would lose
    // it, says so without claiming it was carried forward.
    void openingValueNotYetCarried()
    {
        // The account is created after the demo's months were closed, so no closed month has a row
        // with its 500.
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('197', 'X', '新科目', '资产类', 500)")));
        // Both codes are named because a failed check returns early, when the account may still be
        // 197 or already 1971.
        auto cleanup = qScopeGuard([this] { admin.execute(QStringLiteral("DELETE FROM f_km WHERE kmdm IN ('197', '1971')")); });
        // With true the function reports an opening value even if it was not carried; with false
        // it reports only what was carried, here nothing. The delete below is refused with the
        // first answer's text, and the change of code passes in line with the second.
        QCOMPARE(ownerText(QStringLiteral("SELECT f_km_carried_balance('197', true)")), QStringLiteral("科目 197 有初始值（500.00）"));
        QVERIFY(admin.scalar(QStringLiteral("SELECT f_km_carried_balance('197', false) IS NULL")).toBool());
        db::Connection clerk(QStringLiteral("ledger_guards_clerk"));
        QVERIFY2(clerk.open(working), qPrintable(clerk.lastError().message));
        QVERIFY(!clerk.execute(QStringLiteral("DELETE FROM f_km WHERE kmdm = '197'")));
        QVERIFY2(clerk.lastError().message.contains(QStringLiteral("科目 197 有初始值（500.00），不能删除！")),
                 qPrintable(clerk.lastError().message));
        QVERIFY2(clerk.execute(QStringLiteral("UPDATE f_km SET kmdm = '1971' WHERE kmdm = '197'")),
                 qPrintable(clerk.lastError().message));
        // The cast fixes two decimals, so the text is 500.00 whatever scale the column stores.
        QCOMPARE(ownerText(QStringLiteral("SELECT csz::numeric(19,2)::text FROM f_km WHERE kmdm = '1971'")), QStringLiteral("500.00"));
    }

    // Even with the current period pointed below a closed month (the owner
    // can still write it), reopening that period is refused; the start
    // period stays for the owner too.
    void reopenBelowAClosedMonthIsRefused()
    {
        const QString current = ownerText(QStringLiteral("SELECT trim(dqny) FROM inf_baseinf"));
        const QString before = ownerText(QStringLiteral("SELECT f_kjq_previous(?)"), {current});
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_baseinf SET dqny = ?"), {before}));
        db::Connection clerk(QStringLiteral("ledger_guards_clerk"));
        QVERIFY2(clerk.open(working), qPrintable(clerk.lastError().message));
        QVERIFY(!clerk.execute(QStringLiteral("SELECT f_kjq_reopen(?, 'x')"), {before}));
        const QString error = clerk.lastError().message;
        // Put back before the message is checked: a failed check leaves the method at once, and
        // the tests after it would then run with the period one month back.
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_baseinf SET dqny = ?"), {current}));
        // The message names the current period, since that is the closed month lying above the one
        // the clerk asked to reopen.
        QVERIFY2(error.contains(QStringLiteral("（%1）已经结帐，不能反结帐").arg(current)), qPrintable(error));
        QCOMPARE(ownerText(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = ?"), {before}), QStringLiteral("1"));
        QVERIFY(!admin.execute(QStringLiteral("UPDATE inf_baseinf SET csny = f_kjq_next(csny)")));
        QVERIFY(admin.lastError().message.contains(QStringLiteral("不能修改总帐的起始会计期")));
        const QString differ = test::balancesDifferFromScratch(admin);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // A category change and the close of the month on two sessions of the
    // working login: whichever comes first, the other waits, and the closed
    // month carries the account on the side of the committed category. The
    // account opens at 300.00 and is debited 100.00 in the month: as an
    // asset it closes at 400.00, as a liability at 200.00.
    void categoryChangeAndCloseAreOrdered_data()
    {
        QTest::addColumn<bool>("changeFirst");
        QTest::addColumn<QString>("account");
        // The category expected at the end, not the one asked for: in the second row the change is
        // refused, so the account is still an asset.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("closing");
        // Each row has its own account, and each closes a month: the second row works in the month
        // after the one closed by the first.
        QTest::newRow("change, then close") << true << "191" << "负债类" << "200.00";
        QTest::newRow("close, then change") << false << "192" << "资产类" << "400.00";
    }
    void categoryChangeAndCloseAreOrdered()
    {
        QFETCH(bool, changeFirst);
        QFETCH(QString, account);
        QFETCH(QString, category);
        QFETCH(QString, closing);
        db::Connection first(QStringLiteral("ledger_guards_first"));
        QVERIFY2(first.open(working), qPrintable(first.lastError().message));
        // Committed before the transaction below begins, so the second session can see the account
        // and its voucher.
        QVERIFY(newAccountWithVoucher(first, account));
        const QString month = openMonth();
        const QString change = QStringLiteral("UPDATE f_km SET kmlb = '负债类' WHERE kmdm = '%1'").arg(account);
        const QString close = QStringLiteral("SELECT f_ledger_carry_forward('%1', '会计')").arg(month);

        // Stays open while the second session starts, so that the locks taken by the first
        // statement are still held when the other one arrives.
        db::Transaction tx(first);
        QVERIFY(tx.started());
        QVERIFY2(first.execute(changeFirst ? change : close), qPrintable(first.lastError().message));
        QString secondError;
        bool secondDone = false;
        // Results leave the thread through the two variables, which are read only after the join.
        // A QVERIFY in here would return from the lambda and not from the test.
        std::thread second([&] {
            db::Connection c(QStringLiteral("ledger_guards_second"));
            if (!c.open(working)) {
                secondError = c.lastError().message;
                return;
            }
            if (!c.execute(changeFirst ? close : change))
                secondError = c.lastError().message;
            // Set even when the statement was refused: it means the statement was answered,
            // whereas a failed connection returns earlier and leaves it false.
            secondDone = true;
        });
        // The wait must be seen while the first transaction is open, and the commit must come
        // before the join, or the thread would wait for locks that are never released. The checks
        // come after the join because an early return would destroy a running std::thread, which
        // ends the program.
        const bool waited = test::waitUntilWaitedOn(first);
        const bool committed = tx.commit();
        second.join();
        QVERIFY(committed);
        QVERIFY2(waited, "the second session did not wait for the first");
        QVERIFY(secondDone);
        // A close that waited goes through with the new category. A change that waited finds the
        // month closed with a balance on the old side and is refused.
        if (changeFirst)
            QVERIFY2(secondError.isEmpty(), qPrintable(secondError));
        else
            QVERIFY2(secondError.contains(QStringLiteral("不能把科目类别")), qPrintable(secondError));
        QCOMPARE(ownerText(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = ?"), {month}), QStringLiteral("1"));
        QCOMPARE(ownerText(QStringLiteral("SELECT kmlb FROM f_km WHERE kmdm = ?"), {account}), category);
        QCOMPARE(ownerText(QStringLiteral("SELECT qmye::numeric(19,2) FROM f_jzmx WHERE dqrq = ? AND kmdm = ?"), {month, account}),
                 closing);
        const QString differ = test::balancesDifferFromScratch(admin);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        // The next month opens at what the closed one carried.
        QVERIFY(admin.scalar(QStringLiteral("SELECT compute_period_balances(f_kjq_next(?), 'recalc')"), {month}).isValid());
        // The recalculation above computes the next month first. Its opening must equal the
        // closing just checked: 200.00 for account 191, 400.00 for 192.
        QCOMPARE(ownerText(QStringLiteral("SELECT qcye::numeric(19,2) FROM f_jzmx WHERE dqrq = f_kjq_next(?) AND kmdm = ?"),
                           {month, account}),
                 closing);
    }
};

VT_TEST_MAIN(TstLedgerGuards)
#include "tst_ledgerguards.moc"
