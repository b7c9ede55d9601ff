// Periods, closing and reopening, period balances and the month
// carry-forward, through their windows and their server calls: the close
// order, one balance row per account written with the flag or not at all,
// the balance arithmetic and the chain of openings, reopen refusals, year
// creation, carry-forward and step back, and two desks closing at once.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/FrmKMHZB.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/LedgerRecords.h"
#include "client/ledger/frmKM.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "ui_frmKM.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <thread>

using namespace vt;
using ledger::F_JZMX;
using ledger::F_KJQ;
using ledger::FrmKJQ;
using ledger::FrmYDJZ;
using test::ledgerExec;
using test::ledgerScalar;

namespace {

// Year 2030 alone, its first period the start period in the initial state;
// five accounts of three categories; vouchers in 203001 (one void, one line
// deleted, one posting to a sub-account) and 203002.
bool setUpPeriods()
{
    // Returns false at once when no database can be had, so init fails and the test body does not
    // run on leftover data.
    if (!test::connectFreshDatabase())
        return false;
    // The login has to match the user row inserted below: the name set here is the one later read
    // back from f_kjq.czry and passed to the server calls.
    core::editLogin().userId = QStringLiteral("KJ");
    core::editLogin().userName = QStringLiteral("会计老张");
    // Rights are cached, so the cache is dropped after the login changes; otherwise answers held
    // for an earlier login could still apply.
    core::ResetRightsCache();
    F_KJQ year;
    // Vouchers and their lines in one unit: they balance at the commit.
    db::Transaction tx(core::Db());
    // The chain stops at the first statement that fails, and the commit is its last link, so a
    // half-built fixture is never committed. Order matters: f_kjq is emptied before CreateYear so
    // that 2030 stands alone, and periods and accounts exist before the vouchers that name them.
    // Each f_pzmx row carries one side only. V1's live lines give 100 + 100 + 400 debit and 300 +
    // 300 credit, both 600; its further 50 on 101 has zt 1 and stays out of the totals.
    return tx.started()
        && ledgerExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('KJ', '会计老张', '1;', 1)"))
        && ledgerExec(QStringLiteral("DELETE FROM f_kjq")) && year.CreateYear(2030)
        && ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = '203001', csny = '203001', csh = '1'"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('101', 'XJ', '现金', '资产类', 1000), "
            "('102', 'YH', '银行存款', '资产类', 0), ('1020001', 'GH', '工商银行', '资产类', 5), "
            "('220', 'YF', '应付帐款', '负债类', 500), ('600', 'SR', '主营业务收入', '损益类', 0)"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_pz (pzbh, cjsj, kjq, zt, jfhj, dfhj) VALUES "
            "('V1', '2030-01-05', '203001', 0, 600, 600), ('V2', '2030-01-06', '203001', 1, 999, 999), "
            "('V3', '2030-01-07', '203001', 0, 70, 70), ('V4', '2030-02-03', '203002', 0, 10, 10)"))
        && ledgerExec(QStringLiteral(
            "INSERT INTO f_pzmx (pzbh, jfkmdm, jfje, dfkmdm, dfje, zt) VALUES "
            "('V1', '101', 100, '', 0, 0), ('V1', '220', 100, '', 0, 0), ('V1', '600', 400, '', 0, 0), "
            "('V1', '', 0, '101', 300, 0), ('V1', '', 0, '220', 300, 0), ('V1', '101', 50, '', 0, 1), "
            "('V2', '101', 999, '', 0, 0), ('V2', '', 0, '220', 999, 0), "
            "('V3', '1020001', 70, '', 0, 0), ('V3', '', 0, '600', 70, 0), "
            "('V4', '101', 10, '', 0, 0), ('V4', '', 0, '220', 10, 0)"))
        && tx.commit();
}

// Gives opening/debit/credit/closing of one balance row as one text, for example
// 1000.00/100.00/300.00/800.00. The casts fix two decimals, so the text compares exactly whatever
// scale the columns have. Without a row for the period and account the result is empty, which
// recomputeFollowsChanges uses to show that a row is gone.
QString balance(const QString &period, const QString &account)
{
    return ledgerScalar(QStringLiteral("SELECT qcye::numeric(19,2) || '/' || jfje::numeric(19,2) || '/' || "
                                       "dfje::numeric(19,2) || '/' || qmye::numeric(19,2) FROM f_jzmx "
                                       "WHERE dqrq = ? AND kmdm = ?"),
                        {period, account});
}

// Reads the current period and the initial-state flag as one text: 203001/1 before any closing,
// 203001/0 once 203001 is closed. The period alone cannot tell these two states apart.
QString baseinf() { return ledgerScalar(QStringLiteral("SELECT trim(dqny) || '/' || trim(csh) FROM inf_baseinf")); }

// Returns the log texts in the order they were written, by id. Entries marked as removed (yx = 0)
// are not filtered out.
QStringList logTexts()
{
    QStringList out;
    auto rs = core::Db().query(QStringLiteral("SELECT czbz FROM f_jzczxx ORDER BY id"));
    // A failed query yields a marker text and not an empty list, so it cannot pass for a log
    // without entries.
    if (!rs)
        return {QStringLiteral("query failed")};
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->text(QStringLiteral("czbz"));
    return out;
}

// Also used to read a single integer column such as f_pz.zt. Text that is not a number converts to
// 0.
int count(const QString &sql) { return ledgerScalar(sql).toInt(); }

// Selects first because ClosePeriod takes no argument and works on the window's selection. False
// means that the selection or the close failed; callers look at the recorder to tell which message
// came.
bool closeInWindow(FrmKJQ &w, const QString &period)
{
    return w.selectPeriod(period) && w.ClosePeriod();
}

} // namespace

// Qt Test runs the private slots, and a slot named like a test with _data appended supplies that
// test's rows. A new row must fill the columns in the order in which they were added, with
// matching types.
class TstPeriods : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again before each data row, so no row sees
    // vouchers, closings or log entries left by another.
    void init() { QVERIFY(setUpPeriods()); }

    void yearCreation_data()
    {
        QTest::addColumn<int>("selectedIndex");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("periods");
        // The window creates the year after the selected one. With 2030 and 2031 in the box, index
        // 1 leads to 2032 and three years of 12 periods make 36; index 0 leads to 2031, which
        // exists, so the count stays at 24.
        QTest::newRow("after the latest year") << 1 << "会计年度（2032）创建成功，共12个会计期。" << 36;
        QTest::newRow("the next year exists") << 0 << "会计年度（2031）已经存在,不能再次的创建。" << 24;
    }
    void yearCreation()
    {
        QFETCH(int, selectedIndex);
        QFETCH(QString, message);
        QFETCH(int, periods);
        // 2031 is made before the window is built, because the constructor fills the year box and
        // the test needs two entries in it.
        QVERIFY(F_KJQ().CreateYear(2031));
        test::MessageRecorder rec;
        FrmKJQ w;
        QCOMPARE(w.CboND()->count(), 2);
        w.CboND()->setCurrentIndex(selectedIndex);
        // Whether creation should succeed follows from the expected count: 36 periods are reached
        // only if the third year was written.
        const bool created = periods == 36;
        QCOMPARE(w.CreateYear(), created);
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_kjq")), periods);
        if (created) {
            // The period code has a two-digit month while the name has none of the padding: 203203
            // is called 第3期.
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT kjqmc FROM f_kjq WHERE kjq = '203203'")), QStringLiteral("2032年第3期"));
            QCOMPARE(w.CboND()->count(), 3);
        }
    }

    // A year is written whole or not at all.
    void yearCreationIsOneTransaction()
    {
        // One month of 2031 is planted in the middle of the year. Creation must then fail, and the
        // count of 1 below shows that no other month of that year stayed behind.
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_kjq (kjq, kjqmc) VALUES ('203107', '2031年第7期')")));
        F_KJQ year;
        QVERIFY(!year.CreateYear(2031));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_kjq WHERE left(kjq, 4) = '2031'")), 1);
    }

    // The box shows the period last closed, and says so; before any closing
    // it shows the start period under that name.
    void windowOpensOnTheCurrentPeriod_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("label");
        QTest::newRow("a period closed") << "0" << "最近结帐会计期：";
        QTest::newRow("none closed yet") << "1" << "起始会计期：";
    }
    void windowOpensOnTheCurrentPeriod()
    {
        QFETCH(QString, initial);
        QFETCH(QString, label);
        const QString before = baseinf();
        // 203003 differs from the fixture's current period, so the box text checked below must
        // have been read from inf_baseinf.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = '203003', csh = ?"), {initial}));
        // A failing QCOMPARE returns from the function, so the old values go back through a scope
        // guard, which runs on that way out too. The text saved in before, such as 203001/1, is
        // split at the slash into period and flag.
        const auto restore = qScopeGuard([&] {
            ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = ?, csh = ?"),
                       {before.section(u'/', 0, 0), before.section(u'/', 1, 1)});
        });
        FrmKJQ w;
        // On opening, the month is shown with two digits. After a close or a reopening the box
        // shows the period's name instead, without the leading zero, as the tests below expect.
        QCOMPARE(w.TxtDQKJQ()->text(), QStringLiteral("2030年第03期"));
        QCOMPARE(w.Label2()->text(), label);
        QCOMPARE(w.Sp1()->MaxRows(), 12);
        QVERIFY(w.Sp1()->ColHidden(1));
        // The grid calls take the column first, then the row: column 2 holds the period name and
        // row 3 is the third month. Column 3, read in later tests, shows the closed flag.
        QCOMPARE(w.Sp1()->GetText(2, 3), QStringLiteral("2030年第3期"));
    }

    void closeOrderAndTheClosingRows()
    {
        test::MessageRecorder rec;
        FrmKJQ w;
        // 203001 is still open, so 203002 must be refused before any balance row is written; the
        // count of 0 covers that second part.
        QVERIFY(!closeInWindow(w, QStringLiteral("203002")));
        QCOMPARE(rec.lastText(), QStringLiteral("上期未结帐，本期不能结帐."));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzmx")), 0);

        rec.clear();
        // No answer is queued here. The recorder then lets the questions about unaudited vouchers
        // and opening values pass, and the close goes through.
        QVERIFY(closeInWindow(w, QStringLiteral("203001")));
        QCOMPARE(rec.lastText(), QStringLiteral("2030年第1期已结帐。"));
        QCOMPARE(w.TxtDQKJQ()->text(), QStringLiteral("2030年第1期"));
        QCOMPARE(w.currentPeriod(), QStringLiteral("203001"));
        // Closing the start period leaves the current period at 203001, where it already was; what
        // changes is the flag, from 1 to 0.
        QCOMPARE(baseinf(), QStringLiteral("203001/0"));
        QCOMPARE(logTexts(), QStringList{QStringLiteral("结帐会计期：203001")});
        // The flag and the operator are read as one text, so 1 followed by the user's name shows
        // that both were written by the same close.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT jz || czry FROM f_kjq WHERE kjq = '203001'")), QStringLiteral("1会计老张"));
        QCOMPARE(w.Sp1()->GetText(3, 1), QStringLiteral("1"));
        // One row per account, the chart in code order.
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT string_agg(kmdm, ',' ORDER BY kmdm) FROM f_jzmx WHERE dqrq = '203001'")),
                 QStringLiteral("101,102,1020001,220,600"));

        QVERIFY(closeInWindow(w, QStringLiteral("203002")));
        QCOMPARE(baseinf(), QStringLiteral("203002/0"));
        // A closed period is not closed again, the current one neither: its
        // balances stay as closed.
        for (const QString &p : {QStringLiteral("203001"), QStringLiteral("203002")}) {
            rec.clear();
            QVERIFY(!closeInWindow(w, p));
            QCOMPARE(rec.lastText(), QStringLiteral("该会计期已经结帐，不能重新计算！"));
            // The same refusal is asked of the server call without the window, since other callers
            // reach Close without passing the window's own checks.
            F_KJQ server;
            QVERIFY(!server.Close(p, true, core::login().userName));
            QCOMPARE(server.lastError().message, QStringLiteral("该会计期已经结帐，不能重新计算！"));
        }
        QCOMPARE(baseinf(), QStringLiteral("203002/0"));
        // 203002 opens with the 800 at which 203001 closed and adds V4's debit of 10, giving 810.
        // The refused attempts changed neither this row nor the log, which still has one entry per
        // close.
        QCOMPARE(balance(QStringLiteral("203002"), QStringLiteral("101")), QStringLiteral("800.00/10.00/0.00/810.00"));
        QCOMPARE(logTexts().size(), 2);
    }

    // Closing asks about the period's vouchers not yet audited, and for the
    // start period about opening values that do not balance; No closes
    // nothing.
    void closingAsks_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QStringList>("questions");
        // The two unaudited vouchers are V1 and V3; V2 is void and is not counted. The opening
        // debits are 1000 + 0 + 5 = 1005 against a credit of 500 on 220, so the difference is 505.
        QTest::newRow("unaudited and unbalanced")
            << "" << QStringList{"2030年第1期还有2张凭证未审核，是否继续结帐？",
                                 "期初余额试算不平衡：借方1,005.00，贷方500.00，相差505.00。是否继续结帐？"};
        QTest::newRow("audited, unbalanced")
            << "UPDATE f_pz SET sh = 1 WHERE kjq = '203001'"
            << QStringList{"期初余额试算不平衡：借方1,005.00，贷方500.00，相差505.00。是否继续结帐？"};
        // Raising the opening of 220 to 1005 matches the debit side, so with the vouchers audited
        // there is nothing left to ask.
        QTest::newRow("audited and balanced")
            << "UPDATE f_pz SET sh = 1 WHERE kjq = '203001'; UPDATE f_km SET csz = 1005 WHERE kmdm = '220'"
            << QStringList{};
    }
    void closingAsks()
    {
        QFETCH(QString, prepare);
        QFETCH(QStringList, questions);
        // The statements are run one at a time. An empty prepare text gives no parts and leaves
        // the fixture as it is.
        for (const QString &sql : prepare.split(u';', Qt::SkipEmptyParts))
            QVERIFY(ledgerExec(sql.trimmed()));
        test::MessageRecorder rec;
        FrmKJQ w;
        // Each question declined in turn leaves the period open.
        for (int declined = 0; declined < questions.size(); ++declined) {
            rec.clear();
            for (int i = 0; i < declined; ++i)
                rec.queueAnswer(ui::Answer::Yes);
            rec.queueAnswer(ui::Answer::No);
            QVERIFY(!closeInWindow(w, QStringLiteral("203001")));
            QCOMPARE(rec.texts(), questions.mid(0, declined + 1));
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = '203001'")), QStringLiteral("0"));
        }
        // Clearing the recorder before the final close leaves it with exactly the questions of
        // this run, followed by the closing message.
        rec.clear();
        QVERIFY(closeInWindow(w, QStringLiteral("203001")));
        QCOMPARE(rec.texts(), questions + QStringList{QStringLiteral("2030年第1期已结帐。")});
        QCOMPARE(baseinf(), QStringLiteral("203001/0"));
        // A later period is not the start period: only its vouchers count.
        rec.clear();
        // V4 is the one unaudited voucher of 203002. In the first row the opening values still do
        // not balance, yet no question about them comes up here.
        QVERIFY(closeInWindow(w, QStringLiteral("203002")));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("2030年第2期还有1张凭证未审核，是否继续结帐？"),
                                           QStringLiteral("2030年第2期已结帐。")}));
    }

    // Once a month is closed nothing changes what was closed: no
    // computation of its balances by any caller, no change of an opening
    // value it took; a new account's opening still may change.
    void closedMonthsStayClosed_data()
    {
        // The variant travels as an int, a type QTest can store in a column without registration,
        // and is cast back where it is used.
        QTest::addColumn<int>("variant");
        QTest::newRow("recalculation") << int(F_JZMX::Variant::Recalculate);
        QTest::newRow("report") << int(F_JZMX::Variant::Report);
        QTest::newRow("closing") << int(F_JZMX::Variant::Close);
        QTest::newRow("carry-forward") << int(F_JZMX::Variant::CarryForward);
    }
    void closedMonthsStayClosed()
    {
        QFETCH(int, variant);
        test::MessageRecorder rec;
        {
            FrmKJQ w;
            QVERIFY(closeInWindow(w, QStringLiteral("203001")));
        }
        // 101 opens at 1000, takes 100 debit and 300 credit and closes at 800. This text is
        // compared again after the attempts below, to show that the row did not move.
        const QString closed = QStringLiteral("1000.00/100.00/300.00/800.00");
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("101")), closed);

        F_JZMX b;
        // The refusal does not depend on the variant: even the closing and carry-forward ones may
        // not compute a month that is already closed.
        QVERIFY(!b.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant(variant)));
        QCOMPARE(b.lastError().message, QStringLiteral("该会计期已经结帐，不能重新计算！"));
        // The rule also holds in the database itself, so a plain update that bypasses F_JZMX is
        // turned down too.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE f_jzmx SET qmye = 0 WHERE dqrq = '203001'")));

        // The summary table's 重新计算 says so before it asks.
        {
            ledger::FrmKMHZB table;
            table.CboNY()->setCurrentIndex(table.CboNY()->findData(QStringLiteral("203001")));
            rec.clear();
            // The recorder must hold the refusal alone. A confirmation asked first would show up
            // as a further text.
            QVERIFY(!table.Recalculate());
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("该会计期已经结帐，不能重新计算！")});
        }

        // 101's opening went into 203001: the account dialog refuses a new
        // one, and so does the server for any other writer.
        ledger::F_KM account;
        // Load reports through found whether the account exists, apart from its return value, so
        // both have to be checked.
        bool found = false;
        QVERIFY(account.Load(QStringLiteral("101"), found) && found);
        {
            ledger::frmKM d;
            d.setAccount(account);
            // Any value other than the stored 1000 would do; the refusal is about the change and
            // not about the amount.
            d.form()->TxtCSZ->setText(QStringLiteral("6000"));
            rec.clear();
            QVERIFY(!d.Save());
            QCOMPARE(rec.lastText(), QStringLiteral("该科目的起始会计期已经结帐，不能修改初始值！"));
            // Its name may still change.
            d.form()->TxtCSZ->setText(QStringLiteral("1,000.00"));
            d.form()->txtKMMC->setText(QStringLiteral("库存现金"));
            QVERIFY(d.Save());
        }
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE f_km SET csz = 6000 WHERE kmdm = '101'")));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT csz FROM f_km WHERE kmdm = '101'")), QStringLiteral("1000.00"));
        // An account added since has no closed month yet.
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_km (kmdm, kmmc, kmlb, csz) VALUES ('103', '其他货币资金', '资产类', 0)")));
        // 103 has no row in 203001, because it was added after that month closed. Its opening is
        // therefore still free to change, unlike that of 101.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_km SET csz = 30 WHERE kmdm = '103'")));

        // The next month opens with what 203001 closed at.
        FrmKJQ w;
        QVERIFY(closeInWindow(w, QStringLiteral("203002")));
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("101")), closed);
        QCOMPARE(balance(QStringLiteral("203002"), QStringLiteral("101")), QStringLiteral("800.00/10.00/0.00/810.00"));
        // With no earlier balance row to carry on from, 203002 takes the opening of 103 from the
        // chart: 30, no postings, 30.
        QCOMPARE(balance(QStringLiteral("203002"), QStringLiteral("103")), QStringLiteral("30.00/0.00/0.00/30.00"));
    }

    // A close that fails part way leaves the period, its balances, the log
    // and the current period as they were.
    void failedCloseLeavesNothing_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("message");
        // The close writes a log entry and needs the JZCode numbering rule for it, so taking the
        // rule away makes the whole close fail.
        QTest::newRow("no log number") << "UPDATE inf_autoiddetail SET nullity = 1 WHERE idtype = 'JZCode'"
                                       << "没有可用的编码规则：JZCode";
        // Moving the start period back to 202912 makes 203001 an ordinary month. Its openings must
        // then come from 202912, for which no balances exist.
        QTest::newRow("previous period never computed") << "UPDATE inf_baseinf SET csny = '202912'"
                                                        << "上一会计期（202912）的余额尚未计算，不能计算本期余额！";
    }
    void failedCloseLeavesNothing()
    {
        QFETCH(QString, breakIt);
        QFETCH(QString, message);
        // The planted row belongs to an account that is not in the chart. A computation of 203001
        // would drop it and add five others, so finding 999 alone afterwards shows that the
        // balances were left as they were.
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_jzmx (dqrq, kmdm, qcye, qmye) VALUES ('203001', '999', 1, 1)")));
        QVERIFY(ledgerExec(breakIt));
        test::MessageRecorder rec;
        FrmKJQ w;
        QVERIFY(!closeInWindow(w, QStringLiteral("203001")));
        // The window may put its own words around the server's message, so the check is for the
        // message being contained, and the full text is printed if it is not.
        QVERIFY2(rec.lastText().contains(message), qPrintable(rec.lastText()));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = '203001'")), QStringLiteral("0"));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT string_agg(kmdm, ',') FROM f_jzmx")), QStringLiteral("999"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzczxx")), 0);
        QCOMPARE(baseinf(), QStringLiteral("203001/1"));
        // The grid must agree with the database after the failure and still show the period as
        // open.
        QCOMPARE(w.Sp1()->GetText(3, 1), QStringLiteral("0"));
    }

    void balanceTable_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("row");
        // Opening / debit / credit / closing. Category 1 moves by debit less
        // credit, category 2 by credit less debit, category 6 like 1; the
        // void voucher and the deleted line do not count; the sub-account's
        // posting stays on the sub-account.
        QTest::newRow("asset") << "203001" << "101" << "1000.00/100.00/300.00/800.00";
        // A credit account turns the signs round: 500 + 300 - 100 = 700.
        QTest::newRow("liability") << "203001" << "220" << "500.00/100.00/300.00/700.00";
        // 600 has postings on both sides from two vouchers, 400 debit in V1 and 70 credit in V3,
        // which leaves 330.
        QTest::newRow("income") << "203001" << "600" << "0.00/400.00/70.00/330.00";
        QTest::newRow("sub-account") << "203001" << "1020001" << "5.00/70.00/0.00/75.00";
        QTest::newRow("its parent") << "203001" << "102" << "0.00/0.00/0.00/0.00";
        QTest::newRow("second month opens with the first's closing") << "203002" << "101" << "800.00/10.00/0.00/810.00";
        QTest::newRow("and a quiet account carries on") << "203002" << "1020001" << "75.00/0.00/0.00/75.00";
        // 220 closes January at 700 and February at 710 through V4's credit. The quiet months
        // after that hand 710 on, past December into 203101.
        QTest::newRow("across the year") << "203101" << "220" << "710.00/0.00/0.00/710.00";
    }
    void balanceTable()
    {
        QFETCH(QString, period);
        QFETCH(QString, account);
        QFETCH(QString, row);
        // The last row reaches into 2031, and balance rows can be written only for a period that
        // exists.
        QVERIFY(F_KJQ().CreateYear(2031));
        F_JZMX b;
        // Each month opens with the closing of the one before, so the months are computed in order
        // from the start period. The codes have a fixed width, year then month, so comparing them
        // as text follows the calendar, and NextOf steps from 203012 to 203101.
        for (QString p = QStringLiteral("203001"); p <= period; p = F_KJQ::NextOf(p))
            QVERIFY2(b.ComputePeriodBalances(p, F_JZMX::Variant::Recalculate), qPrintable(b.lastError().message));
        QCOMPARE(balance(period, account), row);
    }

    // A recompute after the vouchers changed gives the rows a first compute
    // gives, whether the period is summed in one statement or, with many
    // vouchers, through a table of sums; rows that did not change are left
    // as they were, an account gone from the chart loses its row.
    void recomputeFollowsChanges_data()
    {
        QTest::addColumn<int>("emptyVouchers");
        QTest::newRow("few vouchers") << 0;
        // The extra vouchers have no lines and zero totals. They change how the period is summed
        // but not its balances, so both rows expect the same figures.
        QTest::newRow("many vouchers") << 2100;
    }
    void recomputeFollowsChanges()
    {
        QFETCH(int, emptyVouchers);
        // With 0 as the upper bound generate_series yields no rows, so the first case adds no
        // voucher.
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_pz (pzbh, cjsj, kjq, zt, jfhj, dfhj) SELECT 'E' || g, "
                                          "'2030-01-09', '203001', 0, 0, 0 FROM generate_series(1, ?) g"),
                           {emptyVouchers}));
        // 104 is added before the first computation so that it gets a balance row, which the
        // second computation then has to remove.
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES "
                                          "('104', 'BY', '备用金', '资产类', 3)")));
        F_JZMX b;
        QVERIFY2(b.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant::Recalculate),
                 qPrintable(b.lastError().message));
        // In PostgreSQL xmin is the transaction that wrote the current version of a row, and an
        // update writes a new version even when the values are equal. The same xmin before and
        // after therefore means that the row was not written.
        const auto version = [](const QString &account) {
            return ledgerScalar(QStringLiteral("SELECT xmin::text FROM f_jzmx WHERE dqrq = '203001' AND kmdm = ?"),
                                {account});
        };
        // 102 has no postings and its opening is left alone, so its row is the one expected to
        // stay untouched. An empty value would make the later comparison meaningless, hence the
        // check that follows.
        const QString quiet = version(QStringLiteral("102"));
        QVERIFY(!quiet.isEmpty());
        // The voucher stays balanced: its credit to 220 and its totals follow.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_pzmx SET jfje = 150 WHERE pzbh = 'V1' AND jfkmdm = '101' AND zt = 0; "
                                          "UPDATE f_pzmx SET dfje = 350 WHERE pzbh = 'V1' AND dfkmdm = '220' AND zt = 0; "
                                          "UPDATE f_pz SET jfhj = 650, dfhj = 650 WHERE pzbh = 'V1'")));
        // Shows that 104 had its row after the first computation; otherwise its absence at the end
        // would prove nothing.
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("104")), QStringLiteral("3.00/0.00/0.00/3.00"));
        // An account that carries an opening value stays: its value goes first.
        QVERIFY(!core::Db().execute(QStringLiteral("DELETE FROM f_km WHERE kmdm = '104'")));
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_km SET csz = 0 WHERE kmdm = '104'")));
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_km WHERE kmdm = '104'")));
        QVERIFY(ledgerExec(QStringLiteral("INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES "
                                          "('103', 'QT', '其他货币资金', '资产类', 9)")));
        // The result is the number of accounts computed, or empty on failure. Testing the optional
        // itself keeps a count of 0 apart from an error.
        const std::optional<int> n = b.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant::Recalculate);
        QVERIFY2(n, qPrintable(b.lastError().message));
        const int accounts = count(QStringLiteral("SELECT count(*) FROM f_km"));
        // 104 has gone and 103 has come, so the chart holds six accounts. The answer and the
        // stored rows must both match that.
        QCOMPARE(*n, accounts);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzmx WHERE dqrq = '203001'")), accounts);
        // The debit rose from 100 to 150, so the closing is 1000 + 150 - 300 = 850.
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("101")), QStringLiteral("1000.00/150.00/300.00/850.00"));
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("103")), QStringLiteral("9.00/0.00/0.00/9.00"));
        QVERIFY(balance(QStringLiteral("203001"), QStringLiteral("104")).isEmpty());
        QCOMPARE(version(QStringLiteral("102")), quiet);
    }

    // Whatever changed since the last computation, recomputing the months
    // in order gives the rows a computation from nothing gives, though only
    // what changed is read again.
    void recomputeAfterEachKindOfChange_data()
    {
        QTest::addColumn<QString>("change");
        // Says whether the change must show in the recomputed rows. It is false where the source
        // figures stay the same and a recomputation has to bring back the old result.
        QTest::addColumn<bool>("moves");
        // A voucher stays balanced: a line changed, added or removed comes
        // with its other side and the voucher's totals.
        QTest::newRow("line amount") << "UPDATE f_pzmx SET jfje = 150 WHERE pzbh = 'V1' AND jfkmdm = '101' AND zt = 0; "
                                        "UPDATE f_pzmx SET dfje = 350 WHERE pzbh = 'V1' AND dfkmdm = '220' AND zt = 0; "
                                        "UPDATE f_pz SET jfhj = 650, dfhj = 650 WHERE pzbh = 'V1'" << true;
        QTest::newRow("line added") << "INSERT INTO f_pzmx (pzbh, jfkmdm, jfje, dfkmdm, dfje, zt) "
                                       "VALUES ('V4', '1020001', 5, '', 0, 0), ('V4', '', 0, '220', 5, 0); "
                                       "UPDATE f_pz SET jfhj = 15, dfhj = 15 WHERE pzbh = 'V4'" << true;
        QTest::newRow("line removed") << "DELETE FROM f_pzmx WHERE pzbh = 'V3'; "
                                         "UPDATE f_pz SET jfhj = 0, dfhj = 0 WHERE pzbh = 'V3'" << true;
        // The 70 moves from the sub-account to its parent; the credit side and the totals of V3
        // are not affected.
        QTest::newRow("line's account") << "UPDATE f_pzmx SET jfkmdm = '102' WHERE pzbh = 'V3' AND jfkmdm = '1020001'" << true;
        QTest::newRow("voucher voided") << "UPDATE f_pz SET zt = 1 WHERE pzbh = 'V1'" << true;
        QTest::newRow("voucher restored") << "UPDATE f_pz SET zt = 0 WHERE pzbh = 'V2'" << true;
        // V3 leaves January and joins February, so the movements of both months change and both
        // have to be noticed.
        QTest::newRow("voucher moved a month") << "UPDATE f_pz SET kjq = '203002' WHERE pzbh = 'V3'" << true;
        QTest::newRow("voucher removed") << "DELETE FROM f_pz WHERE pzbh = 'V1'" << true;
        QTest::newRow("account's opening") << "UPDATE f_km SET csz = 7 WHERE kmdm = '102'" << true;
        // As a liability the sub-account moves by credit less debit: 5 + 0 - 70 = -65 in place of
        // 75.
        QTest::newRow("account's category") << "UPDATE f_km SET kmlb = '负债类' WHERE kmdm = '1020001'" << true;
        QTest::newRow("account added") << "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) VALUES ('104', 'BY', '备用金', '资产类', 3)"
                                       << true;
        // The vouchers are unchanged, so recomputing must put the closing of 800 back; a
        // recomputation that looked at vouchers alone would leave the 1.
        QTest::newRow("balance row edited by hand") << "UPDATE f_jzmx SET qmye = 1 WHERE dqrq = '203001' AND kmdm = '101'"
                                                    << false;
        QTest::newRow("balance rows removed by hand") << "DELETE FROM f_jzmx WHERE kmdm = '600'" << false;
        // A new modification time on the voucher has no bearing on the balances and must leave the
        // figures alone.
        QTest::newRow("voucher's other fields only") << "UPDATE f_pz SET xgsj = now() WHERE pzbh = 'V1'" << false;
    }
    void recomputeAfterEachKindOfChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, moves);
        const QStringList months{QStringLiteral("203001"), QStringLiteral("203002")};
        // Months go in order because each takes its openings from the one before. QVERIFY returns
        // without a value and cannot be used in a lambda returning bool, so the error goes out as
        // a warning and the caller checks the result.
        const auto computeAll = [&] {
            F_JZMX b;
            for (const QString &p : months)
                if (!b.ComputePeriodBalances(p, F_JZMX::Variant::Recalculate)) {
                    qWarning("%s", qPrintable(b.lastError().message));
                    return false;
                }
            return true;
        };
        // The whole balance table becomes one text, ordered by period and account, so that two
        // computations can be compared in a single step whatever order the rows are stored in.
        const auto rows = [] {
            return ledgerScalar(QStringLiteral("SELECT string_agg(dqrq || ' ' || kmdm || ' ' || qcye::numeric(19,2) || '/' || "
                                               "jfje::numeric(19,2) || '/' || dfje::numeric(19,2) || '/' || "
                                               "qmye::numeric(19,2), '; ' ORDER BY dqrq, kmdm) FROM f_jzmx"));
        };
        QVERIFY(computeAll());
        // Three states are compared: before the change, after it with the months recomputed on top
        // of the earlier result, and again from nothing. The last two must be equal, and moves
        // tells whether they differ from the first.
        const QString before = rows();
        QVERIFY(!before.isEmpty());
        QVERIFY(ledgerExec(change));
        QVERIFY(computeAll());
        const QString after = rows();
        // The record of computed months gone: each month computed from nothing.
        QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_jzmx_done")));
        QVERIFY(computeAll());
        QCOMPARE(after, rows());
        // Keeps the test from passing emptily: a change that was meant to move balances but did
        // not would make the equality above trivial.
        QCOMPARE(after != before, moves);
    }

    // Nothing changed: the recomputation writes nothing and still answers
    // with the chart's accounts.
    void recomputeUnchangedWritesNothing()
    {
        F_JZMX b;
        QVERIFY(b.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant::Recalculate));
        // The row versions of the whole table are joined in account order. If a single row were
        // rewritten, even with equal values, the text would differ.
        const QString versions = ledgerScalar(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY kmdm) FROM f_jzmx"));
        const std::optional<int> n = b.ComputePeriodBalances(QStringLiteral("203001"), F_JZMX::Variant::Recalculate);
        QVERIFY2(n, qPrintable(b.lastError().message));
        QCOMPARE(*n, count(QStringLiteral("SELECT count(*) FROM f_km")));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY kmdm) FROM f_jzmx")), versions);
    }

    // Balance rows belong to a month that exists, and a month with balance
    // rows stays.
    void balanceRowsKeepTheirMonth_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // The first of the two rows names an existing month. The statement must still be refused
        // as a whole, so the good row may not stay either.
        QTest::newRow("row of a month that does not exist")
            << "INSERT INTO f_jzmx (dqrq, kmdm) VALUES ('203001', '101'), ('209912', '101')" << "会计期“209912”不存在！";
        QTest::newRow("row moved to such a month") << "UPDATE f_jzmx SET dqrq = '209912' WHERE kmdm = '101' AND dqrq = '203003'"
                                                   << "会计期“209912”不存在！";
        // 203003 has balance rows and no vouchers.
        QTest::newRow("month removed") << "DELETE FROM f_kjq WHERE kjq >= '203003'"
                                       << "会计期“203003”已经计算了余额，不能删除或修改！";
        QTest::newRow("month renamed") << "UPDATE f_kjq SET kjq = '209912' WHERE kjq = '203003'"
                                       << "会计期“203003”已经计算了余额，不能删除或修改！";
    }
    void balanceRowsKeepTheirMonth()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // The insert case starts from an empty balance table. The other cases need 203003 to have
        // rows, and that month can be computed only after the two before it.
        if (sql.startsWith(QLatin1String("INSERT")))
            QVERIFY(ledgerExec(QStringLiteral("DELETE FROM f_jzmx")));
        else
            for (const char *p : {"203001", "203002", "203003"})
                QVERIFY(F_JZMX().ComputePeriodBalances(QString::fromLatin1(p), F_JZMX::Variant::Recalculate));
        // Counts balance rows and periods in one text, 15/12 when three months of five accounts
        // are computed, so a change to either table is noticed.
        const QString rowsBefore = ledgerScalar(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM f_kjq) FROM f_jzmx"));
        // Runs on the connection directly because the failure is expected and its message is read
        // from that connection next.
        QVERIFY(!core::Db().execute(sql));
        QVERIFY2(core::Db().lastError().message.contains(message), qPrintable(core::Db().lastError().message));
        QCOMPARE(ledgerScalar(QStringLiteral("SELECT count(*) || '/' || (SELECT count(*) FROM f_kjq) FROM f_jzmx")), rowsBefore);
    }

    void reopen_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("logEntries");
        // 203001 is closed but 203002 was closed after it; reopening works backwards from the
        // latest closed period.
        QTest::newRow("not the current period") << "203001" << "不能跨会计期反结帐！" << "203002/0" << 2;
        QTest::newRow("an open period") << "203003" << "本期未结帐或已经反结帐，不能反结帐。" << "203002/0" << 2;
        // The log holds three entries here, two closes and the reopening. The refused cases keep
        // two, and the current period stays at 203002.
        QTest::newRow("the current period") << "203002" << "2030年第2期已反结帐，最近结帐的会计期为：2030年第1期。" << "203001/0" << 3;
    }
    void reopen()
    {
        QFETCH(QString, period);
        QFETCH(QString, message);
        QFETCH(QString, current);
        QFETCH(int, logEntries);
        test::MessageRecorder rec;
        FrmKJQ w;
        QVERIFY(closeInWindow(w, QStringLiteral("203001")) && closeInWindow(w, QStringLiteral("203002")));
        // Drops the questions and messages of the two closes, so the comparison below sees what
        // ReopenPeriod alone said.
        rec.clear();
        QVERIFY(w.selectPeriod(period));
        // Success is read off the expected log size: a third entry exists only if the reopening
        // went through.
        const bool reopened = logEntries == 3;
        QCOMPARE(w.ReopenPeriod(), reopened);
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(baseinf(), current);
        QCOMPARE(logTexts().size(), logEntries);
        if (reopened) {
            QCOMPARE(w.TxtDQKJQ()->text(), QStringLiteral("2030年第1期"));
            QCOMPARE(w.Label2()->text(), QStringLiteral("最近结帐会计期："));
            QCOMPARE(logTexts().last(), QStringLiteral("反结帐会计期：203002"));
            QCOMPARE(ledgerScalar(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = '203002'")), QStringLiteral("0"));
            // The balance rows stay.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzmx WHERE dqrq = '203002'")), 5);
        }
    }

    void reopenTheStartPeriod()
    {
        test::MessageRecorder rec;
        FrmKJQ w;
        QVERIFY(closeInWindow(w, QStringLiteral("203001")));
        // The selection made for the close still stands, so the period need not be selected again.
        QVERIFY(w.ReopenPeriod());
        // No closed period remains, so the flag goes back to 1 while the current period stays at
        // the start period. This is the fixture's state before the close.
        QCOMPARE(baseinf(), QStringLiteral("203001/1"));
        QCOMPARE(logTexts(), (QStringList{QStringLiteral("结帐会计期：203001"), QStringLiteral("反结帐会计期：203001")}));
        // A period that is neither the start period nor has a closed one
        // before it says why it cannot be reopened.
        // The start period is set before the month is closed: it stays once one is.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE inf_baseinf SET csny = '202912', dqny = '203001', csh = '0'")));
        // The flag is set by hand so that Reopen gets past its refusal for an open period and
        // reaches the check for an earlier closed one. 203001 is no longer the start period, and
        // 202912 has no row in f_kjq.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_kjq SET jz = 1 WHERE kjq = '203001'")));
        rec.clear();
        F_KJQ p;
        QVERIFY(!p.Reopen(QStringLiteral("203001"), core::login().userName));
        QCOMPARE(p.lastError().message, QStringLiteral("本期之前没有已结帐的会计期，也不是起始会计期，不能反结帐。"));
    }

    void carryForwardAndStepBack()
    {
        test::MessageRecorder rec;
        FrmYDJZ w;
        // This window shows the open month and the one after it, unlike the period window, which
        // shows the month last closed.
        QCOMPARE(w.Txt1()->text(), QStringLiteral("2030年01月"));
        QCOMPARE(w.Txt2()->text(), QStringLiteral("2030年02月"));
        // Carrying forward closes the open month and computes its balances; 203001 becomes the
        // last closed period and 203002 the open one. With no answer queued the question does not
        // stop it.
        QVERIFY(w.CarryForward());
        QCOMPARE(rec.lastText(), QStringLiteral("月度结转成功，当前会计期为：2030年02月"));
        QCOMPARE(w.Txt1()->text(), QStringLiteral("2030年02月"));
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("101")), QStringLiteral("1000.00/100.00/300.00/800.00"));
        QVERIFY(w.CarryForward());
        QCOMPARE(balance(QStringLiteral("203002"), QStringLiteral("101")), QStringLiteral("800.00/10.00/0.00/810.00"));
        QCOMPARE(logTexts(), (QStringList{QStringLiteral("从2030年01月结转到2030年02月"),
                                          QStringLiteral("从2030年02月结转到2030年03月")}));
        QCOMPARE(w.Sp1()->MaxRows(), 2);
        QCOMPARE(w.Sp1()->GetText(4, 2), QStringLiteral("从2030年02月结转到2030年03月"));
        // The period window sees the same current period.
        {
            FrmKJQ periods;
            // Both windows read the same stored period. After two carry-forwards 203002 is the
            // last closed month, while this window shows 203003 as open.
            QCOMPARE(periods.currentPeriod(), QStringLiteral("203002"));
            QCOMPARE(periods.Sp1()->GetText(3, 2), QStringLiteral("1"));
        }

        rec.clear();
        // Stepping back reopens the last closed month: 203003 was open and 203002 is open again.
        // The step is logged as an entry of its own, and the earlier carry-forward entries remain.
        QVERIFY(w.StepBack());
        QCOMPARE(rec.lastText(), QStringLiteral("当前会计期已经恢复至上一会计期：（2030年02月）"));
        QCOMPARE(w.Txt1()->text(), QStringLiteral("2030年02月"));
        QCOMPARE(logTexts().last(), QStringLiteral("恢复至上一会计期：（2030年02月）"));
        QVERIFY(w.StepBack());
        QCOMPARE(w.Txt1()->text(), QStringLiteral("2030年01月"));
        // After the second step no month is closed, so the flag returns to 1 as it was before the
        // first carry-forward.
        QCOMPARE(baseinf(), QStringLiteral("203001/1"));
        // Nothing lies before the start period.
        rec.clear();
        QVERIFY(!w.StepBack());
        QCOMPARE(rec.lastText(), QStringLiteral("当前会计期是起始会计期，不能再恢复到上一月度！"));
        // Declining the question changes nothing.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.CarryForward());
        QCOMPARE(baseinf(), QStringLiteral("203001/1"));
    }

    void carryForwardFromDecember()
    {
        // The month after 203012 lies in 2031, so that year has to exist before December can be
        // carried forward.
        QVERIFY(F_KJQ().CreateYear(2031));
        F_JZMX b;
        // The eleven months are computed while still open, because a closed month refuses any
        // computation. They are marked as closed only after this loop.
        for (QString p = QStringLiteral("203001"); p <= QStringLiteral("203011"); p = F_KJQ::NextOf(p))
            QVERIFY(b.ComputePeriodBalances(p, F_JZMX::Variant::Recalculate));
        QVERIFY(ledgerExec(QStringLiteral("UPDATE f_kjq SET jz = 1 WHERE kjq < '203012'")));
        // With 203011 as the last closed period and the initial flag off, the window has to take
        // December as the open month.
        QVERIFY(ledgerExec(QStringLiteral("UPDATE inf_baseinf SET dqny = '203011', csh = '0'")));
        test::MessageRecorder rec;
        FrmYDJZ w;
        QCOMPARE(w.openMonth(), QStringLiteral("203012"));
        QVERIFY(w.CarryForward());
        QCOMPARE(rec.lastText(), QStringLiteral("月度结转成功，当前会计期为：2031年01月"));
        QVERIFY(w.StepBack());
        QCOMPARE(rec.lastText(), QStringLiteral("当前会计期已经恢复至上一会计期：（2030年12月）"));
        // The step back across the year end checked without a window: January of one year leads to
        // December of the year before.
        QCOMPARE(F_KJQ::PreviousOf(QStringLiteral("203101")), QStringLiteral("203012"));
    }

    void logEntryRemoved()
    {
        test::MessageRecorder rec;
        FrmYDJZ w;
        QVERIFY(w.CarryForward());
        QCOMPARE(w.Sp1()->MaxRows(), 1);
        // RemoveLogEntry works on the active row, so a row has to be made active first.
        w.Sp1()->setActiveCell(1, 1);
        QVERIFY(w.RemoveLogEntry());
        QCOMPARE(w.Sp1()->MaxRows(), 0);
        // The entry disappears from the grid, but its row stays in the table with yx set to 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzczxx WHERE yx = 0")), 1);
    }

    // Two desks see 203001 open and close it at once: one closes it, the
    // other is told; the balances and the log are written once.
    void voidWaitsForAClose()
    {
        // Desk 2 closes 203001 and holds its transaction open until this
        // desk's void of a voucher of that period waits for it; the void
        // then finds the period closed and is refused, so the stored
        // balances and the live vouchers still agree.
        const db::ConnectionParams params = core::Db().params();
        // 0 means that the other desk is still working on its close, 1 that the close has run but
        // is not committed, 2 that the desk has finished or failed. otherError needs no lock
        // because it is read after the join.
        std::atomic<int> stage{0};
        QString otherError;
        std::thread other([&] {
            db::Connection c(QStringLiteral("closing-desk"));
            if (!c.open(params) || !c.begin()
                || !c.execute(QStringLiteral("SELECT f_kjq_close('203001', 0, 'desk2')"))) {
                otherError = c.lastError().message;
                // The failure path has to move the stage on as well, or the loop below would spin
                // forever.
                stage = 2;
                return;
            }
            // Set only after the close has run, so this desk's void starts while the other
            // transaction is still open. The commit follows once something waits on that
            // connection, which makes the overlap certain and not a matter of timing.
            stage = 1;
            test::holdUntilWaitedOn(c);
            if (!c.commit())
                otherError = c.lastError().message;
            stage = 2;
        });
        while (stage == 0)
            std::this_thread::yield();
        ledger::F_PZ voucher;
        bool found = false;
        const bool loaded = voucher.Load(QStringLiteral("V1"), found);
        const bool voided = loaded && found && voucher.ChangeState(ledger::F_PZ::StateChange::Void, QStringLiteral("会计老张"));
        // Join comes before any check: a failing QVERIFY returns at once, and destroying a thread
        // that has not been joined ends the whole program.
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(loaded && found);
        QVERIFY(!voided);
        QCOMPARE(count(QStringLiteral("SELECT zt FROM f_pz WHERE pzbh = 'V1'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_kjq WHERE kjq = '203001' AND jz = 1")), 1);
        // V1's amounts are still in the closed balance, 100 debit and 300 credit on 101, in line
        // with the voucher that was not voided.
        QCOMPARE(balance(QStringLiteral("203001"), QStringLiteral("101")), QStringLiteral("1000.00/100.00/300.00/800.00"));
    }

    void twoDesksCloseAtOnce()
    {
        const db::ConnectionParams params = core::Db().params();
        // Counts the desks that have tried to connect. They then spin on go, so both send their
        // close at nearly the same moment and the time taken to connect does not decide the order.
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        QString errors[2];
        bool done[2] = {false, false};
        std::vector<std::thread> desks;
        // The index is captured by value because the loop variable changes while the threads run.
        // Each desk writes only its own element of done and errors, and these are read after the
        // joins, so no lock is needed.
        for (int i = 0; i < 2; ++i)
            desks.emplace_back([&, i] {
                db::Connection c(QStringLiteral("desk%1").arg(i));
                const bool open = c.open(params);
                // Counted even when the connection failed; otherwise the wait for two desks below
                // would never end.
                ++ready;
                while (!go)
                    std::this_thread::yield();
                if (!open)
                    return;
                done[i] = c.execute(QStringLiteral("SELECT f_kjq_close('203001', 0, ?)"), {QStringLiteral("desk%1").arg(i)});
                errors[i] = c.lastError().message;
            });
        while (ready < 2)
            std::this_thread::yield();
        go = true;
        for (auto &t : desks)
            t.join();
        // One close and no more may succeed. Which desk wins is left open, so the next line picks
        // the message of the other one.
        QCOMPARE(int(done[0]) + int(done[1]), 1);
        QCOMPARE(errors[done[0] ? 1 : 0], QStringLiteral("会计期（2030年第1期）的结帐状态已经被他人改变，请刷新后再操作！"));
        // Five balance rows and one log entry are what a single close writes; a second close that
        // had got part of the way would show here.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzmx")), 5);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM f_jzczxx")), 1);
    }
};

// The class is declared in this source file and uses Q_OBJECT, so the moc output is included at
// the end, after the full class definition.
VT_TEST_MAIN(TstPeriods)
#include "tst_periods.moc"
