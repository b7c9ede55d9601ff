// Statements of account: the record classes of header, lines and receipts,
// the statement window and the statement search, driven offscreen on a
// small fixture of one unit's fees in several states.
#include "tests/support/TestMain.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridLayout.h"
#include "client/grid/PrintHandoff.h"
#include "client/settlement/StatementRecords.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/StatementRoutines.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "db/SchemaUpdater.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmAccSelect1.h"
#include "ui_frmAccount.h"
#include "ui_frmStatementAccount.h"
#include "ui_frmStatementAccountSearch.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QPainter>
#include <QProcess>
#include <QtTest>
#include <string_view>
#include <tuple>

using namespace vt;
using namespace vt::settlement;
using test::feeExec;
using test::feeValue;

namespace {

using vt::test::column;

// The amount C001 still owes, 765.34 yuan, in capitals: 765 yuan, 3 tenths, 4 hundredths. It is
// 712.34 (K1 at its rate) + 3.00 (what is left of K7) + 50.00 (K2). Tests compare it with the
// window's label and with the stored header columns, so a change of the fixture's amounts, rate or
// write-offs must be carried over here.
const QString kOwedC001 = QStringLiteral("柒佰陆拾伍圆叁角肆分");

} // namespace

// The tests share one database. initTestCase builds the fees K1 to K7 once; init empties the
// statement tables before each test and data row but leaves fees, jobs, users and rights alone. A
// test that alters those must put them back or use a party of its own, as owedFigureInCents does
// with C003. clerksRoad switches to another database and another login and does not switch back,
// so it has to stay the last test.
class TstStatements : public QObject {
    Q_OBJECT

    static void saveFee(const QString &id, const QString &unit, const QString &job, const QString &currency,
                        const QString &sum, const QString &inOut)
    {
        // A failed check in this helper returns from the helper alone: the running test function
        // is marked as failed, but its next line still runs. The fee starts from test::newFee; the
        // party and the direction are then set on top, "0" for a receivable and "1" for a payable.
        fees::bus_expense f = test::newFee(id, job, currency, sum);
        f.setBalanceUnitID(unit);
        f.setBalanceUnitName(QStringLiteral("单位") + unit);
        f.setbInOrOut(inOut);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

    // A statement window opened as the search opens it.
    static std::unique_ptr<frmStatementAccount> openWindow(int mode, const QString &number = QString())
    {
        // Mode and number are set before cmnInitBasic runs. The tests use mode 1 for a new
        // statement and mode 2 with a number for a stored one. The window is handed over by
        // unique_ptr, so a test closes and destroys it by leaving the scope.
        auto w = std::make_unique<frmStatementAccount>();
        w->FeeAccountMode = mode;
        w->STLAccountID = number;
        test::MessageRecorder rec;
        w->cmnInitBasic();
        // A message at opening is logged as a warning and does not fail the test by itself. A
        // caller that cares about messages puts up its own recorder and checks what that one
        // holds.
        if (!rec.isEmpty())
            qWarning() << "opening:" << rec.texts();
        return w;
    }
    // A new statement with the unit's open receivables.
    static std::unique_ptr<frmStatementAccount> newStatement(const QString &unit)
    {
        // Fills the party by hand instead of through a picker: the code goes into its box and also
        // into the vtTag property of the name box, then the fees of that code are loaded. The
        // boxes are filled first, so the party stands in the window by the time its fees arrive.
        auto w = openWindow(1);
        w->ui()->txtBalanceCoNO->setText(unit);
        w->ui()->txtBalanceCo->setProperty("vtTag", unit);
        w->ui()->txtBalanceCo->setText(QStringLiteral("单位") + unit);
        w->cmnGetUnitFees(unit);
        return w;
    }
    static QString savedStatement(const QString &unit)
    {
        // Gives the number of a freshly saved statement, or an empty string when the save is
        // refused. Called with C001 it yields a statement of three lines, K1, K7 and K2, with a
        // total of 767.34.
        auto w = newStatement(unit);
        test::MessageRecorder rec;
        if (!w->Save())
            return QString();
        return w->ui()->txtAccountID->text();
    }
    static QString feeState()
    {
        // One string for the whole fee table, to compare before and after a step that must leave
        // fees alone. The rows are ordered, so equal tables give equal strings. The statement
        // number is coalesced because in SQL a NULL makes the whole concatenation NULL and
        // string_agg would then drop that fee from the picture.
        return feeValue(QStringLiteral("SELECT string_agg(expenseid || ':' || coalesce(accountid, '') || ':' || apportionamount::text, ',' "
                                       "ORDER BY expenseid) FROM bus_expense"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // The names follow the pattern used by saveFee and newStatement, the prefix and then the
        // code. C001's telephone column is what unitOpenReceivables expects to find in the
        // window's fax box; C002 has none.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, czhm, sh, sc) VALUES "
                                       "('C001', '单位C001', 'U1', '021-5555', 1, 0), ('C002', '单位C002', 'U2', '', 1, 0)")));
        // The contact that the window has to propose for C001 in its contact list.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_dwlxr (khbm, xh, lxrxm, lxrdh) VALUES ('C001', 1, '王伟', '021-1234')")));
        // C001: receivables of two jobs (K1 in dollars), one payable, one
        // written off whole, one in part, one deleted; C002: one receivable.
        saveFee(QStringLiteral("K1"), QStringLiteral("C001"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"), QStringLiteral("0"));
        // K2 is the one fee of C001 on job J2. That shows that a statement gathers a party's fees
        // over several jobs, and feePickerOffersWhatTheSaveTakes uses it as the fee of a job
        // outside the user's business.
        saveFee(QStringLiteral("K2"), QStringLiteral("C001"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("50.00"), QStringLiteral("0"));
        // The one payable. It must stay out of C001's statement of receivables, and
        // negativeTotalIsPayable adds it by hand: 30.00 at 7.1234 is 213.702, shown as 213.70.
        saveFee(QStringLiteral("K3"), QStringLiteral("C001"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("30.00"), QStringLiteral("1"));
        saveFee(QStringLiteral("K4"), QStringLiteral("C001"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("20.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("K5"), QStringLiteral("C001"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("10.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("K6"), QStringLiteral("C002"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("40.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("K7"), QStringLiteral("C001"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("5.00"), QStringLiteral("0"));
        // The rate before the audit: an audited fee's money is frozen.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET rate = 7.1234 WHERE expensecurrid = 'USD'")));
        // Audits all seven fees in one statement, after the rate is in place. K1 is thereby fixed
        // at 100.00 x 7.1234 = 712.34 yuan, on which the totals of the window tests rest.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1")));
        // K4 written off whole, K7 by 2 of its 5.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_income (aid, incometype, balancecoid, currid, incomeamount, occurdate) "
                                       "VALUES (901, '收入', 'C001', 'CNY', 22, now())")));
        // The receipt of 22 yuan is split into 20 for K4 and 2 for K7. Only the apportion rows are
        // inserted here, yet the next check reads the amounts from bus_expense: the database
        // itself carries them over to the fees. Should that stop, K4 would count as open and the
        // later totals would be off.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr, incomeappamount, "
                                       "incomeappcurr, exchangerate) VALUES ('K4', 901, 20, 'CNY', 20, 'CNY', 1), ('K7', 901, 2, 'CNY', 2, 'CNY', 1)")));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(apportionamount::numeric(19,2)::text, ',' ORDER BY expenseid) FROM bus_expense "
                                         "WHERE expenseid IN ('K4', 'K7')")),
                 QStringLiteral("20.00,2.00"));
        // K5 is flagged as deleted last, after it was audited like the others, so that the flag is
        // the one thing that keeps it off a statement.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'K5'")));
    }

    void init()
    {
        // Runs before each test function and before each row of a data table. The lines go before
        // the headers because a line names a statement that must exist. The fees stay, so a test
        // that writes to them sees what earlier tests have left.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_statementaccountdetail")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_statementaccount")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_statementincome")));
    }

    // ------------------------------------------------------------ records

    void newHeaderDefaults()
    {
        // Starts from an untouched header object: amounts and flags are "0", not empty, and both
        // dates begin with today. startsWith is used because the date text may carry a time after
        // the day.
        bus_StatementAccount s;
        const QString today = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(s.YWContainerNum(), QStringLiteral("0"));
        QCOMPARE(s.AccountAmount(), QStringLiteral("0"));
        QCOMPARE(s.DelFlag(), QStringLiteral("0"));
        QVERIFY(s.ForeBalanceDate().startsWith(today));
        QVERIFY(s.YWBoatDate().startsWith(today));
        QString caption, message;
        // The record reports a refused value through this callback, with the field and the
        // message, besides returning false. The test keeps the last message to see which field was
        // refused.
        s.DataError = [&](const QString &field, const QString &err) {
            caption = field;
            message = err;
        };
        // A mandatory date refuses an empty value and keeps the old one, as the check two lines on
        // shows. The departure date further down is optional: there an empty value is accepted and
        // stored as NULL.
        QVERIFY(!s.setForeBalanceDate(QString()));
        QVERIFY2(message.startsWith(QStringLiteral("预计结算")) && message.endsWith(QStringLiteral("不能为空")), qPrintable(message));
        QVERIFY(s.ForeBalanceDate().startsWith(today));
        QVERIFY(!s.setAccountAmount(QString()));
        QVERIFY2(message.startsWith(QStringLiteral("帐单金额")), qPrintable(message));
        QVERIFY(s.setYWBoatDate(QString()));
        s.setAccountID(QStringLiteral("S1"));
        s.setBalanceCoNo(QStringLiteral("C001"));
        // The apostrophe and the ampersand have to reach the database unchanged; the query below
        // reads the name back letter by letter. A value pasted into SQL without quoting would
        // break the insert at the apostrophe.
        s.setBalanceCo(QStringLiteral("O'Neil & Co"));
        s.setAccountCurr(QStringLiteral("CNY"));
        QVERIFY2(s.ObjToDb(s), qPrintable(s.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(ywboatdate::text, 'null') || '|' || balanceco || '|' || delflag "
                                         "FROM bus_statementaccount WHERE accountid = 'S1'")),
                 QStringLiteral("null|O'Neil & Co|0"));
        // Unchanged: nothing to write; a cleared unit code becomes NULL.
        bus_StatementAccount same = s;
        QVERIFY(s.ObjToDb(s, &same));
        s.setBalanceCoNo(QString());
        s.setBalanceCo(QString());
        QVERIFY2(s.ObjToDb(s, &same), qPrintable(s.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(balancecono, 'null') || '|' || balanceco FROM bus_statementaccount WHERE accountid = 'S1'")),
                 QStringLiteral("null|"));
        // The DelFlag of the object is what the insert writes.
        bus_StatementAccount v;
        // S2 is inserted as void from the start. The flag comes from the object and is not forced
        // to 0 for a new row.
        v.setAccountID(QStringLiteral("S2"));
        v.setDelFlag(QStringLiteral("1"));
        v.setAccountCurr(QStringLiteral("CNY"));
        QVERIFY(v.ObjToDb(v));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_statementaccount WHERE accountid = 'S2'")), QStringLiteral("1"));
        bus_StatementAccount::Collection none;
        int noData = 0;
        bus_StatementAccount reader;
        StatementFilter f;
        f.accountId = QStringLiteral("S9");
        // Finding nothing is not a failure: the read returns true and leaves the collection empty.
        // A caller must test the collection to learn whether S9 exists; the return value tells
        // only whether the read worked.
        QVERIFY(reader.Getbus_StatementAccount(none, f));
        QVERIFY(none.isEmpty());
        Q_UNUSED(noData);
    }

    // The void flags header and lines together; a failure leaves both live.
    void voidIsOneStep()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accounttype, accountcurr, delflag) VALUES ('S1', '我方应收', 'CNY', 0), ('S2', '我方应收', 'CNY', 0)")));
        // Fee K1 stands on S1 and on S2, so the last check can tell a void that is limited to its
        // statement from one that flags lines by fee.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid) VALUES ('S1', 'K1'), ('S1', 'K2'), ('S2', 'K1')")));
        bus_StatementAccount s;
        // An empty number is refused. Without that guard a void with no statement chosen could not
        // be told from a request that names one.
        QVERIFY(!s.DeleteByID(QString()));
        // The constraint lets K1's line be flagged and refuses K2's, so the void fails halfway.
        // The header's flag must then still be 0: header and lines are changed in one transaction,
        // not one after the other. The constraint is dropped before the same void is tried again
        // and succeeds.
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_statementaccountdetail ADD CONSTRAINT no_void CHECK (bdelflag = 0 OR expenseid <> 'K2')")));
        QVERIFY(!s.DeleteByID(QStringLiteral("S1")));
        QVERIFY(!s.lastError().message.isEmpty());
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_statementaccountdetail DROP CONSTRAINT no_void")));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_statementaccount WHERE accountid = 'S1'")), QStringLiteral("0"));
        QVERIFY2(s.DeleteByID(QStringLiteral("S1")), qPrintable(s.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag || ':' || (SELECT string_agg(bdelflag::text, ',') FROM bus_statementaccountdetail d "
                                         "WHERE d.accountid = 'S1') FROM bus_statementaccount WHERE accountid = 'S1'")),
                 QStringLiteral("1:1,1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT bdelflag FROM bus_statementaccountdetail WHERE accountid = 'S2'")), QStringLiteral("0"));
    }

    void lineRecords()
    {
        // Lines name a statement and a fee that exist.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accountcurr) VALUES ('S1', 'CNY'), ('S12', 'CNY')")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, expensecurrid) VALUES "
                                       "('K''9', 'J1', 'CNY'), ('23', 'J1', 'CNY'), ('3', 'J1', 'CNY'), ('F9', 'J1', 'CNY')")));
        // The guard runs however the test ends, also when a failed check returns early. The extra
        // fees would otherwise stay in the shared table. Lines are deleted before the fees they
        // refer to.
        const auto dropFees = qScopeGuard([] {
            feeExec(QStringLiteral("DELETE FROM bus_statementaccountdetail"));
            feeExec(QStringLiteral("DELETE FROM bus_expense WHERE expenseid IN ('K''9', '23', '3', 'F9')"));
        });
        bus_StatementAccountDetail line;
        // Sets several fields by name in one call. The quote in the fee number tests quoting in a
        // key, an empty DJ must become NULL, not zero, and Remark4 and Remark5 get different
        // letters so that the joined text shows which one a later save has changed.
        QVERIFY(line.setValues({{QStringLiteral("AccountID"), QStringLiteral("S1")}, {QStringLiteral("ExpenseID"), QStringLiteral("K'9")},
                                {QStringLiteral("JSHL"), QStringLiteral("6.8275")}, {QStringLiteral("DJ"), QString()},
                                {QStringLiteral("Remark4"), QStringLiteral("A")}, {QStringLiteral("Remark5"), QStringLiteral("B")}}));
        QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT jshl::numeric(18,4) || '|' || coalesce(dj::text, 'null') || '|' || remark4 || remark5 "
                                         "FROM bus_statementaccountdetail WHERE expenseid = 'K''9'")),
                 QStringLiteral("6.8275|null|AB"));
        // Saved again: every column but Remark5.
        QVERIFY(line.setRemark5(QStringLiteral("C")) && line.setRemark4(QStringLiteral("D")));
        QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT remark4 || remark5 FROM bus_statementaccountdetail WHERE expenseid = 'K''9'")),
                 QStringLiteral("DB"));
        // Keys that run together stay apart: S1 + 23 and S12 + 3.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccountdetail (accountid, expenseid) VALUES ('S1', '23'), ('S12', '3'), ('S1', 'F9')")));
        bus_StatementAccountDetail::Collection all;
        QVERIFY2(line.Getbus_StatementAccountDetail(all, QString(), QString()), qPrintable(line.lastError().message));
        QCOMPARE(all.count(), 4);
        // With both keys empty nothing is voided. With statement and fee the one line is flagged;
        // with the statement alone, a few lines down, all the lines of S1 are. What remains live
        // then is the line of S12, hence the count of 1.
        QVERIFY(!line.DeleteByID(QString(), QString()));
        QVERIFY(line.DeleteByID(QStringLiteral("S1"), QStringLiteral("F9")));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(accountid || '/' || expenseid, ',' ORDER BY accountid, expenseid) "
                                         "FROM bus_statementaccountdetail WHERE bdelflag = 1")),
                 QStringLiteral("S1/F9"));
        QVERIFY(line.DeleteByID(QStringLiteral("S1"), QString()));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccountdetail WHERE bdelflag = 0")), QStringLiteral("1"));
    }

    // A receipt needs its number; two of one statement are two rows.
    void receiptRecords()
    {
        // Saving is refused while the receipt has no number, and no row is left behind. After init
        // no header S1 exists, so a receipt row can be stored without its statement.
        Bus_StatementIncome r;
        QVERIFY(r.setAccountID(QStringLiteral("S1")) && r.setIncomeType(QStringLiteral("收入")) && r.setCurrID(QStringLiteral("CNY"))
                && r.setIncomeAmount(QStringLiteral("100")));
        QVERIFY(!r.ObjToDb(r));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementincome")), QStringLiteral("0"));
        QVERIFY(r.setAID(QStringLiteral("1")));
        QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
        // The copy has the same statement but another number, so saving it adds a row and does not
        // overwrite the first. Saving it once more with 35 updates that second row: statement and
        // number together make the key.
        Bus_StatementIncome second = r;
        QVERIFY(second.setAID(QStringLiteral("2")) && second.setIncomeAmount(QStringLiteral("30")));
        QVERIFY2(second.ObjToDb(second), qPrintable(second.lastError().message));
        QVERIFY(second.setIncomeAmount(QStringLiteral("35")));
        QVERIFY(second.ObjToDb(second));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(aid || '=' || incomeamount::numeric(19,2), ',' ORDER BY aid) FROM bus_statementincome")),
                 QStringLiteral("1=100.00,2=35.00"));
        Bus_StatementIncome::Collection coll;
        // An empty receipt number reads all receipts of the statement. The void that follows names
        // both keys and flags receipt 2 alone; the row stays in the table.
        QVERIFY(r.GetBus_StatementIncome(coll, QStringLiteral("S1"), QString()));
        QCOMPARE(coll.count(), 2);
        QVERIFY(r.DeleteByID(QStringLiteral("S1"), QStringLiteral("2")));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(aid || ':' || delflag, ',' ORDER BY aid) FROM bus_statementincome")),
                 QStringLiteral("1:0,2:1"));
    }

    // ------------------------------------------------------------ window

    // A user's layout that hides or leaves out a column the window reads
    // changes no figure: the grid holds it all the same, hidden.
    void owedWhateverColumnsAreShown_data()
    {
        // Three columns, each once hidden and once missing from the layout, make six rows. The
        // expected figures do not vary and therefore stand in the test itself, not in the table.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("leftOut");
        for (const char *caption : {"RMB", "收支", "费用号"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 hidden").arg(QString::fromUtf8(caption))))
                << QString::fromUtf8(caption) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 left out").arg(QString::fromUtf8(caption))))
                << QString::fromUtf8(caption) << true;
        }
    }
    void owedWhateverColumnsAreShown()
    {
        QFETCH(QString, caption);
        QFETCH(bool, leftOut);
        QString error;
        std::vector<grid::GridModeRow> all;
        {
            // The layout object lives only inside this block, so it is gone before the window is
            // opened and before the guard below opens one of its own.
            grid::LocalGridLayout local(core::login().userId);
            QVERIFY(local.exists() || grid::CreateLocalGridFile(kStatementGridLayout));
            const auto rows = local.rows(kStatementGridLayout, &error);
            QVERIFY2(rows && !rows->empty(), qPrintable(error));
            all = *rows;
            std::vector<grid::GridModeRow> own;
            for (grid::GridModeRow r : all) {
                if (r.cName == caption && leftOut)
                    continue;
                if (r.cName == caption)
                    r.visible = 0;
                own.push_back(r);
            }
            // Makes sure that the caption does occur in the layout. If a column were renamed,
            // nothing would be hidden or left out and the test would pass without testing
            // anything.
            QVERIFY(std::any_of(all.begin(), all.end(), [&](const grid::GridModeRow &r) { return r.cName == caption; }));
            QVERIFY2(local.replaceRows(kStatementGridLayout, own, &error), qPrintable(error));
        }
        // Puts the user's full layout back however the test ends. The later tests read this same
        // layout, and they look up columns by caption too.
        const auto restore = qScopeGuard([&] {
            QString e;
            QVERIFY2(grid::LocalGridLayout(core::login().userId).replaceRows(kStatementGridLayout, all, &e), qPrintable(e));
        });
        test::MessageRecorder rec;
        auto w = newStatement(QStringLiteral("C001"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(w->ui()->lblOwed->text(), QStringLiteral("尚欠金额(人民币,扣除已核销): 765.34"));
        QCOMPARE(w->ui()->lblSum->text(), kOwedC001);
        QCOMPARE(w->GridFees().join(u','), QStringLiteral("K1,K7,K2"));
        // Even a column that the layout leaves out must have a place in the grid, at a number
        // above 0, and be hidden there. The window computes what is owed from such cells, so a
        // missing one would alter 765.34.
        const int col = w->Grid1()->columnOfField(caption);
        QVERIFY(col > 0);
        QVERIFY(w->Grid1()->ColHidden(col));
    }

    // The unit's live receivables of any job that are not fully written
    // off; the total, its type and the amount owed in capitals.
    void unitOpenReceivables()
    {
        test::MessageRecorder rec;
        // Of C001's six fees three come in: K1, K2 and the partly paid K7. K3 is payable, K4
        // written off whole, K5 deleted. The rows are grouped by job, so K7 of J1 stands before K2
        // of J2.
        auto w = newStatement(QStringLiteral("C001"));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")).join(u','), QStringLiteral("K1,K7,K2"));
        QCOMPARE(column(w->Grid1(), QStringLiteral("工作号")), (QStringList{"J1", "J1", "J2"}));
        QCOMPARE(w->ui()->cboAccountType->currentText(), QStringLiteral("我方应收"));
        // The statement's amount counts each fee in full, written off or not: 712.34 + 5.00 +
        // 50.00 = 767.34. It is 2.00 above the amount owed, which takes off what has been paid on
        // K7. The two must not be mixed up.
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("767.34"));
        // Owed in yuan: 712.34 + 3.00 (5 less 2 written off) + 50.00.
        QCOMPARE(w->ui()->lblSum->text(), kOwedC001);
        QCOMPARE(w->ui()->cboConnector->currentText(), QStringLiteral("王伟"));
        QCOMPARE(w->ui()->txtConnFax->text(), QStringLiteral("021-5555"));
        // Leaving a cell keeps the summary: it is made from the rows' data.
        w->Grid1()->setActiveCell(1, 2);
        w->Grid1()->setActiveCell(3, 3);
        QCOMPARE(w->ui()->lblSum->text(), kOwedC001);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The two totals say which is which: the fees' total, and what is
        // still owed, in figures beside the capitals.
        QCOMPARE(w->ui()->Label19->text(), QStringLiteral("帐单金额(费用合计)"));
        QCOMPARE(w->ui()->Label20->text(), QStringLiteral("大写:"));
        QCOMPARE(w->ui()->lblOwed->text(), QStringLiteral("尚欠金额(人民币,扣除已核销): 765.34"));
        // The picture is taken only when the variable names a folder. The checks do not depend on
        // it.
        if (!qEnvironmentVariableIsEmpty("VT_SHOTS_DIR")) {
            w->show();
            w->resize(1280, 720);
            w->grab().save(qEnvironmentVariable("VT_SHOTS_DIR") + QStringLiteral("/statement-totals.png"));
        }
        // A stored statement shows the same figure.
        QVERIFY(w->Save());
        // The same figure must come out when the statement is read back from the database by its
        // number, not only while the fees are freshly loaded.
        auto stored = openWindow(2, w->ui()->txtAccountID->text());
        QCOMPARE(stored->ui()->lblOwed->text(), QStringLiteral("尚欠金额(人民币,扣除已核销): 765.34"));
    }

    // A payable fee added makes the total negative: we owe.
    void negativeTotalIsPayable()
    {
        auto w = newStatement(QStringLiteral("C002"));
        // The fee numbers to add are handed over as a quoted SQL list. cmnGetExpenseInfo1 adds
        // them below the rows already there and empties the list, as checked further down;
        // otherwise the next call would add K3 again.
        w->STLExpenseID = QStringLiteral("'K3'");
        w->cmnGetExpenseInfo1();
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), (QStringList{"K6", "K3"}));
        QCOMPARE(w->ui()->cboAccountType->currentText(), QStringLiteral("我方应付"));
        // 40.00 receivable less 213.70 payable is -173.70. The window shows the amount without its
        // sign, and the account type tells the direction. The same holds for the capitals, which
        // have no form for a minus.
        QCOMPARE(w->ui()->txtAccountAmount->text(), QStringLiteral("173.70"));
        QVERIFY(w->STLExpenseID.isEmpty());
        // 40.00 owed to us less 213.70 we owe.
        QCOMPARE(w->ui()->lblSum->text(), QStringLiteral("壹佰柒拾叁圆柒角"));
    }

    // Save: header and (number, fee) lines, fees untouched; a second save
    // writes the changed header columns and the lines again.
    // A new statement with no unit and no line is refused: no success, no
    // number drawn, nothing stored; with a unit it is saved.
    void emptyNewStatementRefused()
    {
        // The row count before the attempt must be the count after it. The refusal comes as one
        // message that names both what is lacking and the outcome, and the number box stays empty:
        // the number is drawn after this check, not before.
        const QString count = feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccount"));
        auto w = openWindow(1);
        QCOMPARE(w->ui()->Grid1->MaxRows(), 0);
        test::MessageRecorder rec;
        QVERIFY(!w->Save());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("对帐单没有结算单位，也没有费用：请选择结算单位并加入费用后再保存。\n对帐单未保存。")});
        QVERIFY(w->ui()->txtAccountID->text().isEmpty());
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccount")), count);
    }

    void saveWritesHeaderAndLines()
    {
        // Taken before the first save and compared twice below. Putting a fee on a statement must
        // change neither the fee's own statement number nor its written-off amount.
        const QString fees = feeState();
        auto w = newStatement(QStringLiteral("C001"));
        test::MessageRecorder rec;
        QVERIFY2(w->Save(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.lastText(), settlement::kStatementSavedText);
        const QString number = w->ui()->txtAccountID->text();
        QVERIFY2(number.startsWith(QStringLiteral("DZ")), qPrintable(number));
        // Checks the header as stored: direction, total, currency, party and flag. The capitals of
        // the amount owed are kept in two columns, hzsm and ywwtbh, so both are compared with the
        // same text. The number itself begins with DZ.
        QCOMPARE(feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) || ' ' || accountcurr || ' ' "
                                         "|| balancecono || ' ' || hzsm || ' ' || ywwtbh || ' ' || delflag FROM bus_statementaccount WHERE accountid = ?"),
                          {number}),
                 QStringLiteral("我方应收 767.34 CNY C001 ") + kOwedC001 + QLatin1Char(' ') + kOwedC001 + QStringLiteral(" 0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid, ',' ORDER BY expenseid) FROM bus_statementaccountdetail WHERE accountid = ?"),
                          {number}),
                 QStringLiteral("K1,K2,K7"));
        // Each line keeps its amount in the statement's currency, as shown.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(jsje::numeric(19,2)::text, ',' ORDER BY expenseid) "
                                         "FROM bus_statementaccountdetail WHERE accountid = ?"), {number}),
                 QStringLiteral("712.34,50.00,5.00"));
        QCOMPARE(feeState(), fees);
        // After a save the window must count as unchanged, or closing it would ask to save again.
        QVERIFY(!w->HasUnsavedChanges());
        // A fee may stand on several statements.
        const QString other = savedStatement(QStringLiteral("C001"));
        QVERIFY(!other.isEmpty() && other != number);
        // Row 1 is K1, so the total falls from 767.34 to 55.00. The second save keeps the number
        // and updates the stored statement instead of making a new one. The other statement, which
        // also holds K1, must still have its three lines.
        w->Grid1()->setActiveCell(1, 1);
        w->RemoveFee();
        w->ui()->txtAccountRemark->setText(QStringLiteral("月底前付款"));
        rec.clear();
        QVERIFY(w->Save());
        QCOMPARE(w->ui()->txtAccountID->text(), number);
        // The line taken off is flagged, as a void flags them.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid, ',' ORDER BY expenseid) FROM bus_statementaccountdetail WHERE accountid = ?"
                                         " AND bdelflag = 0"),
                          {number}),
                 QStringLiteral("K2,K7"));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark || ' ' || accountamount::numeric(19,2) FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 QStringLiteral("月底前付款 55.00"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccountdetail WHERE accountid = ?"), {other}), QStringLiteral("3"));
        QCOMPARE(feeState(), fees);
        // A line removed on another desk: the total follows, and the
        // statement opened again no longer shows it.
        bus_StatementAccountDetail deskB;
        // The line is flagged through the record class, past the open window. The header's total
        // goes from 55.00 to 50.00 without a save of the header, so the stored amount follows the
        // live lines by itself. A window opened afterwards shows K2 alone.
        QVERIFY(deskB.DeleteByID(number, QStringLiteral("K7")));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountamount::numeric(19,2) FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 QStringLiteral("50.00"));
        auto reopened = openWindow(2, number);
        QCOMPARE(column(reopened->Grid1(), QStringLiteral("费用号")), QStringList{QStringLiteral("K2")});
        QCOMPARE(reopened->ui()->txtAccountAmount->text(), QStringLiteral("50.00"));
    }

    // A line the server refuses rolls the whole save back: the header of a
    // new statement is not written, an old one keeps its lines, the window
    // keeps its edits and the next save writes them.
    void failedSaveChangesNothing()
    {
        const QString number = savedStatement(QStringLiteral("C001"));
        auto w = openWindow(2, number);
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")), (QStringList{"K1", "K7", "K2"}));
        w->ui()->txtAccountRemark->setText(QStringLiteral("新备注"));
        // Only the lines a save changes are written: K2's, taken off here.
        w->Grid1()->setActiveCell(1, 3);
        w->RemoveFee();
        // NOT VALID lets PostgreSQL accept the constraint although K2's lines already break it;
        // new and updated rows are still checked. Flagging K2's line is therefore refused, and so
        // is inserting K2 on a new statement. These are the two saves tried below.
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_statementaccountdetail ADD CONSTRAINT no_k2 CHECK (expenseid <> 'K2') NOT VALID")));
        {
            test::MessageRecorder rec;
            QVERIFY(!w->Save());
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("保存失败，请检查……")), qPrintable(rec.lastText()));
            QVERIFY(!rec.texts().contains(settlement::kStatementSavedText));
            // A new statement that fails has already drawn its number and keeps it in the box, but
            // no header with that number may be in the table. The number alone does not prove that
            // a statement was stored.
            auto fresh = newStatement(QStringLiteral("C001"));
            rec.clear();
            QVERIFY(!fresh->Save());
            QVERIFY(!fresh->ui()->txtAccountID->text().isEmpty());
            QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccount WHERE accountid = ?"), {fresh->ui()->txtAccountID->text()}),
                     QStringLiteral("0"));
        }
        QVERIFY(feeExec(QStringLiteral("ALTER TABLE bus_statementaccountdetail DROP CONSTRAINT no_k2")));
        // The stored remark is still empty and the three lines are there, so the header update
        // made in the failed save was undone along with the lines. The window, in contrast, still
        // shows the new remark.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark || ':' || (SELECT count(*) FROM bus_statementaccountdetail d WHERE d.accountid = s.accountid) "
                                         "FROM bus_statementaccount s WHERE accountid = ?"), {number}),
                 QStringLiteral(":3"));
        QCOMPARE(w->ui()->txtAccountRemark->text(), QStringLiteral("新备注"));
        test::MessageRecorder rec;
        // With the constraint gone the same window saves without any new input. After a failed
        // save it must still know that it holds changes; if it took itself for saved, the new
        // remark would be lost.
        QVERIFY(w->Save());
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark FROM bus_statementaccount WHERE accountid = ?"), {number}), QStringLiteral("新备注"));
    }

    // A void statement shows its lines and "作废" and is not saved.
    void voidStatementNotSaved()
    {
        const QString number = savedStatement(QStringLiteral("C001"));
        // The void is done through the record, before the window is opened. Its lines are flagged
        // as well, yet the window lists all three. On a live statement a flagged line is hidden,
        // as saveWritesHeaderAndLines shows.
        bus_StatementAccount s;
        QVERIFY(s.DeleteByID(number));
        auto w = openWindow(2, number);
        QCOMPARE(w->ui()->Label13->text(), QStringLiteral("作废"));
        QCOMPARE(column(w->Grid1(), QStringLiteral("费用号")).size(), 3);
        test::MessageRecorder rec;
        QVERIFY(!w->Save());
        // Exactly one message is expected, so the refusal comes before anything else the save
        // might ask or report.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("已经作废，不能保存！")});
        QCOMPARE(rec.messages().first().title, QStringLiteral("  提示"));
    }

    // Closing asks to save after a change of any input but the summary.
    void closeAsksAfterChange()
    {
        const QString number = savedStatement(QStringLiteral("C001"));
        {
            auto w = openWindow(2, number);
            test::MessageRecorder rec;
            // The label with the capitals is computed, not typed, so a change of it does not count
            // as an edit. Closing must go through without a question.
            w->ui()->lblSum->setText(QStringLiteral("x"));
            w->close();
            QVERIFY(rec.isEmpty());
        }
        auto w = openWindow(2, number);
        w->ui()->txtConnPhone->setText(QStringLiteral("021-9999"));
        test::MessageRecorder rec;
        // The answer has to be queued before close(), which asks the question while it runs. Yes
        // leads to a save, which can add its own message; that is why the first text is compared
        // and not the whole list.
        rec.queueAnswer(ui::Answer::Yes);
        w->close();
        QCOMPARE(rec.texts().first(), QStringLiteral("有部分数据修改后未保存，是否保存?"));
        QCOMPARE(feeValue(QStringLiteral("SELECT connphone FROM bus_statementaccount WHERE accountid = ?"), {number}), QStringLiteral("021-9999"));
    }

    // Print: unsaved, then the request with category 40 and the number.
    void print()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("request.txt"));
        QFile script(dir.filePath(grid::kPrintDesignerProgram));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Stands in for the print designer: a script of that name which copies its standard input
        // to a file. It writes to a .part file and renames it at the end, so the request file
        // appears complete and the wait below cannot read half of it.
        script.write(QStringLiteral("#!/bin/sh\ncat > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto previous = grid::setProgramFolderHook([&dir] { return dir.path(); });
        // The hook refers to the temporary folder by reference. The guard is declared after the
        // folder and so runs before the folder is destroyed; in the other order the hook could be
        // left pointing at a dead object.
        auto restore = qScopeGuard([&] { grid::setProgramFolderHook(previous); });

        // The party's own fees: a statement holds no other party's fee.
        auto w = newStatement(QStringLiteral("C002"));
        test::MessageRecorder rec;
        // A statement without a stored copy is not printed; the user is told to save first, and no
        // question is asked.
        w->Print();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该帐单还没保存,请先保存")});
        QVERIFY(w->Save());
        const QString number = w->ui()->txtAccountID->text();
        QCOMPARE(feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 QStringLiteral("我方应收 40.00"));
        w->ui()->txtAccountRemark->setText(QStringLiteral("请核对"));
        rec.clear();
        // No means to print without saving. The request still goes out, and the remark typed just
        // before must not be in the database, which the last check reads.
        rec.queueAnswer(ui::Answer::No);
        w->Print();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("有部分数据修改后未保存，是否保存?")});
        // The designer is a process of its own, so Print returns before the file is there. The
        // wait allows 20 seconds and ends as soon as the file exists.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
        QFile got(out);
        QVERIFY(got.open(QIODevice::ReadOnly));
        // The request is the first line of the input, with fields parted by tabs. Counting from 0,
        // field 2 is the category and field 3 the statement's number.
        const QStringList fields = QString::fromUtf8(got.readAll()).section(u'\n', 0, 0).split(u'\t');
        QVERIFY2(fields.size() == 6, qPrintable(fields.join(u'|')));
        QCOMPARE(fields.at(2), QStringLiteral("40"));
        QCOMPARE(fields.at(3), number);
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark FROM bus_statementaccount WHERE accountid = ?"), {number}), QString());
    }

    // One figure in cents: each line's yuan owed is rounded to the cent
    // before the lines are added, in the window's column, its owed figure
    // and capitals, and on paper.
    void owedFigureInCents()
    {
        // The amounts are chosen so that the order of rounding shows. 85.50 x 7.125 = 609.1875,
        // rounded 609.19; 171.00 x 7.125 = 1218.375, rounded 1218.38; together 1827.57. Added
        // first and rounded afterwards, 1827.5625 would give 1827.56.
        saveFee(QStringLiteral("R1"), QStringLiteral("C003"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("85.50"), QStringLiteral("0"));
        saveFee(QStringLiteral("R2"), QStringLiteral("C003"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("171.00"), QStringLiteral("0"));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET rate = 7.125, bauditing = 1 WHERE expenseid IN ('R1', 'R2')")));
        auto w = newStatement(QStringLiteral("C003"));
        QCOMPARE(column(w->Grid1(), QStringLiteral("RMB")), (QStringList{QStringLiteral("609.19"), QStringLiteral("1218.38")}));
        QCOMPARE(w->ui()->lblOwed->text(), QStringLiteral("尚欠金额(人民币,扣除已核销): 1827.57"));
        QCOMPARE(w->ui()->lblSum->text(), QStringLiteral("壹仟捌佰贰拾柒圆伍角柒分"));
        test::MessageRecorder rec;
        QVERIFY(w->Save());
        const QString number = w->ui()->txtAccountID->text();
        // The capitals stored are the owed figure's; the statement's amount
        // (at the day's rate) is its lines'.
        QCOMPARE(feeValue(QStringLiteral("SELECT hzsm || '|' || (accountamount = statement_lines_net(accountid))::text"
                                         " FROM bus_statementaccount WHERE accountid = ?"),
                          {number}),
                 QStringLiteral("壹仟捌佰贰拾柒圆伍角柒分|true"));
        const QString shots = qEnvironmentVariable("VT_SHOT_DIR");
        // Renders the report for the stored number and returns its text. With a folder given it is
        // also passed a path for a picture, which is read again below to set the page beside the
        // window.
        const QString text = test::printedText(core::Db(), QStringLiteral("对帐单/对帐单.rpx"), number,
                                               shots.isEmpty() ? QString() : shots + QStringLiteral("/h86a-statement-print"));
        // Takes the figures that stand below the column's heading and above the total's label, so
        // the printed lines can be added up here and compared with the printed total.
        const QList<Decimal> lines = test::printedColumn(text, QStringLiteral("欠款(RMB)"), QStringLiteral("欠款合计"));
        QCOMPARE(lines, (QList<Decimal>{*Decimal::parse(u"609.19"), *Decimal::parse(u"1218.38")}));
        const QString total = test::printedAfter(text, QStringLiteral("欠款合计(RMB)："));
        QCOMPARE(total, QStringLiteral("1,827.57"));
        QCOMPARE(test::sumOf(lines).toString(2, RoundingMode::HalfAwayFromZero), QStringLiteral("1827.57"));
        QCOMPARE(test::printedAfter(text, QStringLiteral("欠款金额(大写)：")), w->ui()->lblSum->text());
        // Paper shows the total as 1,827.57, the window as 1827.57. The comma is taken out before
        // the two are compared.
        QVERIFY2(w->ui()->lblOwed->text().endsWith(QString(total).remove(u',')), qPrintable(text));
        if (!shots.isEmpty()) {
            // The window at 1280×720 with its printed page beside it.
            auto shown = openWindow(2, number);
            shown->resize(1280, 720);
            shown->show();
            // The owed column in view.
            shown->Grid1()->scrollTo(shown->Grid1()->model()->index(0, shown->Grid1()->columnOfField(QStringLiteral("RMB"))));
            const QImage window = shown->grab().toImage();
            const QImage page = QImage(shots + QStringLiteral("/h86a-statement-print.png")).scaledToHeight(720, Qt::SmoothTransformation);
            // The page was scaled to the window's height of 720, so one image as wide as both
            // holds them side by side.
            QImage both(window.width() + page.width(), 720, QImage::Format_RGB32);
            both.fill(Qt::white);
            QPainter painter(&both);
            painter.drawImage(0, 0, window);
            painter.drawImage(window.width(), 0, page);
            painter.end();
            both.save(shots + QStringLiteral("/h86a-statement-window-and-print.png"));
        }
    }

    // 收款帐号: the statement's own, else the company's first bank account,
    // else nothing; never the company-information columns of the port.
    void receivingAccount_data()
    {
        QTest::addColumn<QString>("companyAccounts"); // bank|account rows, ';' between
        QTest::addColumn<QString>("typed");           // typed on the statement, or "" to keep the proposal
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("printed");
        // Two accounts are entered and the first must be proposed. Bank and number are stored in
        // separate columns and are shown and printed as one text with a blank between them.
        QTest::newRow("company's first account")
            << "中国建设银行上海外滩支行|31001520313050012345;中国工商银行上海浦东分行|1001244319006789012" << ""
            << "中国建设银行上海外滩支行 31001520313050012345" << "中国建设银行上海外滩支行 31001520313050012345";
        QTest::newRow("no company account") << "" << "" << "" << "";
        // What is typed on the statement wins over the company's account, in the window and on
        // paper.
        QTest::newRow("the statement's own") << "中国建设银行上海外滩支行|31001520313050012345" << "中国农业银行 6228 4801"
                                             << "中国农业银行 6228 4801" << "中国农业银行 6228 4801";
    }
    void receivingAccount()
    {
        QFETCH(QString, companyAccounts);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, printed);
        // The company-information columns labelled 装运港代码 and 装运港名称.
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_baseinf SET bank = 'CNTAO', account = '青岛' WHERE id = 1")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_baseinfcwxx")));
        // Empty parts are skipped, so the row without accounts inserts nothing and leaves the
        // table empty after the delete above.
        for (const QString &row : companyAccounts.split(u';', Qt::SkipEmptyParts))
            QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_baseinfcwxx (khyh, zh) VALUES (?, ?)"),
                            {row.section(u'|', 0, 0), row.section(u'|', 1, 1)}));
        auto w = newStatement(QStringLiteral("C001"));
        // Checks the proposal before anything is typed over it: bank and number of the first pair,
        // or nothing when the company has no account.
        QCOMPARE(w->ui()->txtYWContainerNum->text(), companyAccounts.isEmpty() ? QString() : companyAccounts.section(u'|', 0, 0) + u' ' + companyAccounts.section(u'|', 1, 1).section(u';', 0, 0));
        if (!typed.isEmpty())
            w->ui()->txtYWContainerNum->setText(typed);
        QCOMPARE(w->ui()->txtYWContainerNum->text(), shown);
        test::MessageRecorder rec;
        QVERIFY(w->Save());
        const QString number = w->ui()->txtAccountID->text();
        // An older statement saved with nothing in the box prints the
        // company's account too.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accounttype, balanceco, balancecono, ywcontainernum, "
                                       "accountcurr, delflag) VALUES ('DZ-OLD', '我方应收', '单位C001', 'C001', '0', 'CNY', 0)")));
        const QString text = test::printedText(core::Db(), QStringLiteral("对帐单/对帐单.rpx"), number);
        QCOMPARE(test::printedAfter(text, QStringLiteral("收款帐号：")), printed);
        QVERIFY2(!text.contains(QStringLiteral("CNTAO")) && !text.contains(QStringLiteral("青岛")), qPrintable(text));
        const QString old = test::printedText(core::Db(), QStringLiteral("对帐单/对帐单.rpx"), QStringLiteral("DZ-OLD"));
        QCOMPARE(test::printedAfter(old, QStringLiteral("收款帐号：")),
                 companyAccounts.isEmpty() ? QString() : QStringLiteral("中国建设银行上海外滩支行 31001520313050012345"));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_statementaccount WHERE accountid = 'DZ-OLD'")));
    }

    // Fees leave a statement only with its lines: the total follows.
    void releasedFeesTakeTheirLines()
    {
        const QString number = savedStatement(QStringLiteral("C001"));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountamount::numeric(19,2) FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 QStringLiteral("767.34"));
        // Saving a statement does not write its number to the fees, so the link is set by hand.
        // The release then has something to clear on K2.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET accountid = ? WHERE expenseid = 'K2'"), {number}));
        bus_StatementAccount s;
        // Flags the statement as released and its lines with it. With no live line left the total
        // goes from 767.34 to 0.00, and K2 no longer carries the number.
        QVERIFY2(s.cmnAbroGateByID(number, 1), qPrintable(s.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT abrogateflag || '|' || accountamount::numeric(19,2) FROM bus_statementaccount WHERE accountid = ?"),
                          {number}),
                 QStringLiteral("1|0.00"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccountdetail WHERE accountid = ? AND bdelflag = 0"), {number}),
                 QStringLiteral("0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'K2'")), QString());
    }

    // A line change on one desk and a statement's or bill's save on another
    // take the header first, both: the save waits for the line's desk, and
    // both commit (a line change that took its header only at the commit met
    // the save's line locks the other way round: a deadlock).
    void lineChangeAndSaveTakeTheHeaderFirst_data()
    {
        QTest::addColumn<bool>("bill");
        QTest::newRow("statement") << false;
        QTest::newRow("bill") << true;
    }
    void lineChangeAndSaveTakeTheHeaderFirst()
    {
        QFETCH(bool, bill);
        QString number;
        if (bill) {
            // init does not clear the bill tables, so the number takes the clock's milliseconds to
            // avoid meeting a bill of an earlier run. Header and lines are written in one
            // transaction and committed, for the other connection could not see them before that.
            number = QStringLiteral("ZL-%1").arg(QDateTime::currentMSecsSinceEpoch());
            db::Transaction made(core::Db());
            Bus_Account header;
            QVERIFY(made.started() && header.setAccountID(number) && header.setAccountCurr(QStringLiteral("CNY"))
                    && header.setAccountType(kBillReceivable) && header.ObjToDb(header));
            for (const char *fee : {"K2", "K7"}) {
                Bus_AccountDetail line;
                QVERIFY2(line.setAccountID(number) && line.setExpenseID(QString::fromLatin1(fee))
                             && line.setBDelFlag(QStringLiteral("0")) && line.ObjToDb(line),
                         qPrintable(line.lastError().message));
            }
            QVERIFY(made.commit());
        } else {
            number = savedStatement(QStringLiteral("C001"));
        }
        const QString header = bill ? QStringLiteral("bus_account") : QStringLiteral("bus_statementaccount");
        const QString lines = bill ? QStringLiteral("bus_accountdetail") : QStringLiteral("bus_statementaccountdetail");
        // This desk removes a line and holds its transaction.
        auto tx = std::make_unique<db::Transaction>(core::Db());
        QVERIFY(tx->started());
        if (bill) {
            Bus_AccountDetail line;
            QVERIFY2(line.DeleteByID(number, QStringLiteral("K7")), qPrintable(line.lastError().message));
        } else {
            bus_StatementAccountDetail line;
            QVERIFY2(line.DeleteByID(number, QStringLiteral("K7")), qPrintable(line.lastError().message));
        }
        // The other desk saves the header the way its window does: the
        // header under its lock, then the lines written again.
        const db::ConnectionParams p = core::Db().params();
        // The second desk is a separate psql process and so has its own connection. One connection
        // cannot wait for itself, and a blocking call in this process would keep the first desk
        // from ever committing.
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!p.password.isEmpty())
            env.insert(QStringLiteral("PGPASSWORD"), p.password);
        other.setProcessEnvironment(env);
        // The script comes in on standard input with -f -, because psql fills in :'n', the quoted
        // number, in scripts but not in a command given with -c. -X leaves out the user's start
        // file, and ON_ERROR_STOP turns an SQL error, such as a deadlock, into an exit code other
        // than 0.
        other.start(QStringLiteral("psql"),
                    {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                     QStringLiteral("-h"), p.host(), QStringLiteral("-p"), QString::number(p.port()), QStringLiteral("-U"),
                     p.login, QStringLiteral("-d"), p.database, QStringLiteral("-v"), QStringLiteral("n=") + number,
                     QStringLiteral("-f"), QStringLiteral("-")});
        QVERIFY(other.waitForStarted(30000));
        other.write(QStringLiteral("BEGIN;\n"
                                   "SELECT 1 FROM %1 WHERE accountid = :'n' FOR UPDATE;\n"
                                   "UPDATE %1 SET accountremark = '另一台' WHERE accountid = :'n';\n"
                                   "UPDATE %2 SET bdelflag = 1 WHERE accountid = :'n';\n"
                                   "COMMIT;\n")
                        .arg(header, lines)
                        .toUtf8());
        // psql reads until its input ends, so without this it would go on waiting after COMMIT and
        // not finish.
        other.closeWriteChannel();
        // The commit must not come before the other desk is waiting on a lock, or the two would
        // run one after the other and prove nothing. The second condition ends the wait at once if
        // psql has already stopped.
        QTRY_VERIFY_WITH_TIMEOUT(test::othersWaitOn(core::Db()) || other.state() == QProcess::NotRunning, 60000);
        // The result is kept and checked later. A check at this point could leave the test while
        // psql is still running.
        const bool committed = tx->commit();
        tx.reset();
        QVERIFY(other.waitForFinished(120000));
        const QString otherErrors = QString::fromUtf8(other.readAllStandardError());
        QVERIFY2(committed, qPrintable(core::Db().lastError().message));
        QVERIFY2(other.exitCode() == 0, qPrintable(otherErrors));
        // Both desks' work must be there: the remark of the second, and a total that agrees with
        // the lines as they stand after both commits. The net of the lines can be negative while
        // the stored amount has no sign, hence abs.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark || '|' || (accountamount = round(abs(%1(accountid)), 2))::text"
                                         " FROM %2 WHERE accountid = ?")
                              .arg(bill ? QStringLiteral("bill_lines_net") : QStringLiteral("statement_lines_net"), header),
                          {number}),
                 QStringLiteral("另一台|true"));
    }

    // ------------------------------------------------------------ search

    void search_data()
    {
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("numbers");
        // S3 has no type and is listed under either direction, so that a statement without a type
        // is not lost from a search. In the last row only the lower number is given: S1 comes
        // before S3 and is listed all the same.
        QTest::newRow("live, receivable and untyped") << false << "" << "我方应收" << QStringList{"S1", "S3"};
        QTest::newRow("void") << true << "" << "" << QStringList{"S2"};
        QTest::newRow("payable") << false << "" << "我方应付" << QStringList{"S3", "S4"};
        QTest::newRow("one end of a range adds nothing") << false << "S3" << "" << QStringList{"S1", "S3", "S4"};
    }
    void search()
    {
        QFETCH(bool, voided);
        QFETCH(QString, from);
        QFETCH(QString, type);
        QFETCH(QStringList, numbers);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_statementaccount (accountid, accounttype, balancecono, delflag, accountcurr) VALUES "
                                       "('S1', '我方应收', 'C001', 0, 'CNY'), ('S2', '我方应收', 'C001', 1, 'CNY'), ('S3', '', 'C001', 0, 'CNY'), "
                                       "('S4', '我方应付', 'C002', 0, 'CNY')")));
        frmStatementAccountSearch s;
        // The flag chooses between live and void statements; it does not add the void ones to the
        // live ones, so S2 stands alone in its row.
        s.ui()->chkDel->setChecked(voided);
        s.ui()->txtAccountID1->setText(from);
        s.ui()->cboAccountType->setCurrentText(type);
        QVERIFY(s.Search());
        QCOMPARE(column(s.Grid1(), QStringLiteral("帐单号")), numbers);
    }

    // Confirm marks a live statement; void flags header and lines; a void
    // statement cannot be confirmed.
    void confirmAndVoid()
    {
        const QString number = savedStatement(QStringLiteral("C001"));
        frmStatementAccountSearch s;
        QVERIFY(s.Search());
        QCOMPARE(column(s.Grid1(), QStringLiteral("帐单号")), QStringList{number});
        // Confirm and Void act on the active row, so a row has to be made active after each
        // search.
        s.Grid1()->setActiveCell(1, 1);
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        s.Confirm();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确信该对帐单客户已经确认吗？"), QStringLiteral("该对帐单客户已经确认！")}));
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz FROM bus_statementaccount WHERE accountid = ?"), {number}), QStringLiteral("1"));
        rec.clear();
        rec.queueAnswer(ui::Answer::Ok);
        s.Void();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("是否作废该对帐单?"), QStringLiteral("该对帐单作废完成！")}));
        // DISTINCT folds equal flags into one. "1:1" therefore says that the header is void and
        // that no line is left live, however many lines there are.
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag || ':' || (SELECT string_agg(DISTINCT bdelflag::text, ',') FROM bus_statementaccountdetail d "
                                         "WHERE d.accountid = s.accountid) FROM bus_statementaccount s WHERE accountid = ?"), {number}),
                 QStringLiteral("1:1"));
        // The list read again lists live statements: the void one only
        // where 是否作废 asks for them.
        QCOMPARE(column(s.Grid1(), QStringLiteral("帐单号")), QStringList{});
        // Takes the mark of the first confirmation away directly in the table, so that the last
        // check can see whether the refused confirmation has set it again.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_statementaccount SET qrbz = 0 WHERE accountid = ?"), {number}));
        s.ui()->chkDel->setChecked(true);
        QVERIFY(s.Search());
        QCOMPARE(column(s.Grid1(), QStringLiteral("帐单号")), QStringList{number});
        s.Grid1()->setActiveCell(1, 1);
        rec.clear();
        // The queued Yes is there in case the question does come: the statement would then be
        // confirmed, and the checks on the message count and on the mark would fail.
        rec.queueAnswer(ui::Answer::Yes);
        s.Confirm();
        // Refused before the question.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("已作废")));
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz FROM bus_statementaccount WHERE accountid = ?"), {number}), QStringLiteral("0"));
    }

    // 加入费用 offers only fees the save would take: of jobs of the user's
    // business, neither finished nor locked, by the rule the save asks
    // (another business's job, and a finished job of the user's own, are
    // not listed).
    void feePickerOffersWhatTheSaveTakes_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("anyListed");
        QTest::newRow("open job") << "新建" << true;
        QTest::newRow("finished job") << "已结束" << false;
    }
    void feePickerOffersWhatTheSaveTakes()
    {
        QFETCH(QString, state);
        QFETCH(bool, anyListed);
        // Runs the picker for C001 with the job box emptied, so that fees of different jobs are
        // offered. A refused search returns a marker instead of an empty list, to keep "nothing to
        // offer" apart from "did not run". The list is sorted, and the comparison below relies on
        // that.
        const auto pick = [] {
            frmAccSelect1 picker;
            picker.setParty(QStringLiteral("C001"), QStringLiteral("单位C001"));
            picker.ui()->TxtConsignCode->clear();
            if (!picker.Cmd_S_Click())
                return QStringList{QStringLiteral("<not listed>")};
            QStringList fees = column(picker.ui()->Grid1, QStringLiteral("费用号"));
            fees.sort();
            return fees;
        };
        // Read under the administrator's login, before the switch, as the full list against which
        // the restricted user's list is measured.
        const QStringList all = pick();
        QVERIFY(all.contains(QStringLiteral("K2"))); // of J2, air import
        // The role and the user are inserted on both passes through the data table; ON CONFLICT DO
        // NOTHING makes the second insert harmless.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES"
                                       " (42, '00070035', ';C0;F1', 1), (42, '00210020', ';F1', 1) ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES ('U_SEA', '海运', '42;', '01', 1) "
                                       "ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = 'J1'"), {state}));
        // A new user id alone is not enough: rights are cached, so the cache is reset after the
        // switch and again after the switch back.
        core::editLogin().userId = QStringLiteral("U_SEA");
        core::ResetRightsCache();
        // Gives J1 its state and the session its administrator back even after a failed check. The
        // tests that follow would otherwise run with the restricted user's rights.
        auto restore = qScopeGuard([] {
            feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '新建' WHERE ywlsh = 'J1'"));
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::ResetRightsCache();
        });
        const QStringList offered = pick();
        // The fees whose job the save's own check takes.
        QStringList taken;
        // Builds the expected list by asking the save's own right check about each fee's job, one
        // by one. The picker is thus tied to that rule and not to a fixed list; the two checks
        // after it make sure that the lists are not equal merely by being empty or complete.
        for (const QString &fee : all)
            if (core::HasCmdRight(kStatementModule, QStringLiteral("C"),
                                  feeValue(QStringLiteral("SELECT consigncode FROM bus_expense WHERE expenseid = ?"), {fee})))
                taken << fee;
        QCOMPARE(offered, taken);
        QVERIFY(!offered.contains(QStringLiteral("K2")));
        QCOMPARE(!offered.isEmpty(), anyListed);
    }

    // Without C of the statement module a user may search and look, but
    // neither confirm, void, create nor save.
    void rightsFailClosed()
    {
        // Saved while the administrator is still logged in, because the user set up below could
        // not create it.
        const QString number = savedStatement(QStringLiteral("C001"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (41, '00070035', ';F1', 1) "
                                       "ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES ('U_READ', '只读', '41;', '01', 1) "
                                       "ON CONFLICT DO NOTHING")));
        core::editLogin().userId = QStringLiteral("U_READ");
        core::editLogin().userName = QStringLiteral("只读");
        core::ResetRightsCache();
        auto restore = qScopeGuard([] {
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::editLogin().userName = QStringLiteral("系统管理员");
            core::ResetRightsCache();
        });
        // The window is built after the switch of user, since the state of its buttons comes from
        // the rights of the current login.
        frmStatementAccountSearch s;
        QVERIFY(s.ui()->cmdSearch->isEnabled() && s.ui()->cmdView->isEnabled());
        QVERIFY(!s.ui()->cmdConfirm->isEnabled() && !s.ui()->cmdVoid->isEnabled() && !s.ui()->cmdCreate->isEnabled());
        QVERIFY(s.Search());
        s.Grid1()->setActiveCell(1, 1);
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        // Calls the method directly, past the disabled button. The right must be checked in the
        // action itself, and an answer is queued so that a question, if asked, would be answered
        // with yes and the change would show in the table.
        s.Confirm();
        rec.queueAnswer(ui::Answer::Ok);
        s.Void();
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz || ':' || delflag FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 QStringLiteral("0:0"));
        auto w = openWindow(2, number);
        // Printing is closed to this user too, not only saving. The remark is then changed by
        // code, so that the save has something to write and its refusal can be seen in the
        // database.
        QVERIFY(!w->ui()->cmdSave->isEnabled() && !w->ui()->CmdPrint->isEnabled());
        w->ui()->txtAccountRemark->setText(QStringLiteral("x"));
        rec.clear();
        QVERIFY(!w->Save());
        QVERIFY(!rec.texts().contains(QStringLiteral("帐单信息保存成功,请继续...")));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountremark FROM bus_statementaccount WHERE accountid = ?"), {number}), QString());
        // The remark is still an unsaved change, so closing asks about it. No lets the window go
        // without another attempt to save.
        rec.queueAnswer(ui::Answer::No);
        w->close();
    }

    // ------------------------------------------------------------ routines

    void seaJobBlock()
    {
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET hkgsmc = 'COSCO', total = '2X40HQ', hb = 'EVER', hc = '001E', "
                                       "mawbbh = 'MB1', hawbbh = 'HB1' WHERE ywlsh = 'J1'")));
        AccountJobBlock b;
        // An empty fee list must leave the block as it is; the text "keep" shows that no field was
        // overwritten.
        b.boatCo = QStringLiteral("keep");
        FillStatementJobInfo(b, QString());
        QCOMPARE(b.boatCo, QStringLiteral("keep"));
        // The two fill routines differ in the party. The second one takes the party from the
        // block's own tag, here OLD, while the first one, called further down, takes it from the
        // fee and gives C001. The job fields come from the fee's job in both.
        b.balanceCoTag = QStringLiteral("OLD");
        FillStatementJobInfo2(b, QStringLiteral("'K1'"));
        QCOMPARE(b.boatCo, QStringLiteral("COSCO"));
        QCOMPARE(b.containerNum, QStringLiteral("2X40HQ"));
        // The job has two bill numbers, and the block takes HB1, not MB1. The line below joins
        // vessel and voyage without a blank: EVER and 001E.
        QCOMPARE(b.tdh, QStringLiteral("HB1"));
        QCOMPARE(b.boatLine, QStringLiteral("EVER001E"));
        QCOMPARE(b.consignCode, QStringLiteral("J1"));
        QCOMPARE(b.balanceCoNo, QStringLiteral("OLD"));
        FillStatementJobInfo(b, QStringLiteral("'K1'"));
        QCOMPARE(b.balanceCoNo, QStringLiteral("C001"));
        // A job without shipping line leaves the box empty.
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET hkgsmc = NULL WHERE ywlsh = 'J1'")));
        FillStatementJobInfo(b, QStringLiteral("'K1'"));
        QCOMPARE(b.boatCo, QString());
    }

    // ------------------------------------------------------------ the clerk's road

    // On the demo account set (a database of its own, so last): two fees of
    // a new party, a dollar bill of both (euros have no rate into dollars:
    // through the yuan), a receipt in dollars writing them off, the rest in
    // a yuan statement. Every stored total against the hand calculation of
    // the table below. Rates of the demo: EUR->CNY 7.812, CNY->USD 0.14035.
    void clerksRoad_data()
    {
        // Each row names an entry of m_road and the text expected there. Seven rows share one
        // walk, so a wrong figure is reported under its own name.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        // 200 EUR x 7.812 x 0.14035 = 219.28284 -> 219.28; + 100.00 USD.
        QTest::newRow("bill, USD") << "bill" << "我方应收 319.28 USD";
        QTest::newRow("bill lines") << "lines" << "RD1,RD2";
        QTest::newRow("bill's job block from the fees' job") << "jobblock" << "RDJ1 WT-RD1 EVER ROAD026E";
        // Paid: RD1 in full (100.00), RD2 with 100.00 USD = 91.2064... EUR.
        QTest::newRow("receipt, USD") << "receipt" << "200.00 200.00 USD";
        QTest::newRow("written off") << "fees" << "RD1:100.00,RD2:91.21";
        // The open RD2 in yuan: 200 x 7.812 = 1562.40; owed 108.79 x 7.812 = 849.87.
        QTest::newRow("statement, CNY") << "statement" << "我方应收 1562.40 CNY";
        QTest::newRow("statement owed") << "owed" << "尚欠金额(人民币,扣除已核销): 849.87|捌佰肆拾玖圆捌角柒分";
    }
    void clerksRoad()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        // The walk is done for the first row, and the rows after it read what it has gathered. An
        // entry that was not reached is reported by name in the check below.
        if (m_road.isEmpty())
            QVERIFY(walkTheRoad());
        QVERIFY2(m_road.contains(what), qPrintable(what));
        QCOMPARE(m_road.value(what), expected);
    }

private:
    // Results of the walk by name. They are read from the database during the walk, because init
    // deletes the statements again before the next row is tested.
    QHash<QString, QString> m_road;

    // Returns false and logs the reason when a step fails, instead of using the test macros: those
    // return without a value and cannot stand in a function that returns bool. The steps build on
    // one another and cannot be reordered.
    bool walkTheRoad()
    {
        test::MessageRecorder rec;
        if (!test::connectFreshDemoDatabase(QStringLiteral("_road")))
            return false;
        core::editLogin().userId = QStringLiteral("admin");
        core::editLogin().userName = QStringLiteral("administrator");
        core::ResetRightsCache();
        // The demo's second-half rates, whatever day the test runs.
        if (!feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'EUR' AND scur = 'CNY' AND rateofexchange <> 781.2"))
            || !feeExec(QStringLiteral("UPDATE inf_exchangerate SET inuredate = DATE '2000-01-01', lapsedate = DATE '9999-12-31' "
                                       "WHERE (ycur, scur) IN (('EUR', 'CNY'), ('CNY', 'USD'))")))
            return false;
        // A job of today's clerk and a party of its own beside the demo's.
        const QString job = QStringLiteral("RDJ1");
        // Vessel and voyage are stored apart and appear on the bill as EVER ROAD026E, next to the
        // job and the consignment number. These are the values that the "jobblock" row expects.
        if (!feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('RDJ1', 'RDJ1', '海运出口', '新建', 0)"))
            || !feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtbh, hb, hc, khrq, zygmc, xhgmc) VALUES "
                                       "('RDJ1', 'WT-RD1', 'EVER ROAD', '026E', current_date, 'SHANGHAI', 'HAMBURG')"))
            || !feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('RD001', '路测货运有限公司', 'ROAD TEST', 1, 0)")))
            return false;
        // Fees, through the fee record class.
        for (const auto &[id, currency, sum, rate] :
             {std::tuple{"RD1", "USD", "100.00", "7.125"}, std::tuple{"RD2", "EUR", "200.00", "7.812"}}) {
            fees::bus_expense f = test::newFee(QString::fromLatin1(id), job, QString::fromLatin1(currency), QString::fromLatin1(sum));
            f.setBalanceUnitID(QStringLiteral("RD001"));
            f.setBalanceUnitName(QStringLiteral("路测货运有限公司"));
            // The fees carry their own rates into yuan, 7.125 and 7.812. They are set before the
            // audit below, after which a fee's money no longer changes.
            f.setRate(QString::fromLatin1(rate));
            f.setOperator(QStringLiteral("admin"));
            if (!f.ObjToDb(f)) {
                qWarning() << f.lastError().message;
                return false;
            }
        }
        feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid IN ('RD1', 'RD2')"));

        // The bill of the job and party, in the first fee's currency.
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {job, QStringLiteral("RD001"), QStringLiteral("路测货运有限公司"), QString()};
        frmAccount bill;
        bill.cmnInitBasic();
        if (bill.Save() != AccountSaveResult::Saved) {
            qWarning() << rec.texts();
            return false;
        }
        // The number exists only after the save. It is the key for the three queries that follow:
        // header, job block and live lines.
        const QString billNo = bill.ui()->txtAccountID->text();
        m_road.insert(QStringLiteral("bill"), feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) "
                                                                      "|| ' ' || accountcurr FROM bus_account WHERE accountid = ?"),
                                                       {billNo}));
        m_road.insert(QStringLiteral("jobblock"), feeValue(QStringLiteral("SELECT ywconsigncode || ' ' || ywwtbh || ' ' || ywboatline "
                                                                          "FROM bus_account WHERE accountid = ?"),
                                                           {billNo}));
        m_road.insert(QStringLiteral("lines"), feeValue(QStringLiteral("SELECT string_agg(expenseid, ',' ORDER BY expenseid) "
                                                                       "FROM bus_accountdetail WHERE accountid = ? AND bdelflag = 0"),
                                                        {billNo}));

        // The payment in dollars: RD1 in full, 100.00 on RD2.
        frmExpenseAmortize bench;
        bench.setFilterKind(1);
        bench.txtBalanceCoID->setText(QStringLiteral("RD001"));
        bench.cboCurrID->setCurrentText(QStringLiteral("USD"));
        // Loads the two fees as a quoted list, after party and currency have been set. With
        // dollars chosen, the amounts to be paid are in dollars whatever currency the fee has.
        if (!bench.loadFees(QStringLiteral("'RD1','RD2'")))
            return false;
        const int actualCol = bench.Grid1->columnOfField(QStringLiteral("实际金额"));
        // Looks the fee up by its number instead of trusting the order of the rows, which are
        // counted from 1. RD1 keeps the amount that was proposed, its full 100.00; only RD2 is
        // set, to a part of what is open.
        for (int r = 1; r <= bench.Grid1->MaxRows(); ++r)
            if (core::GetSpreadCellByField(bench.Grid1, r, QStringLiteral("费用号")) == u"RD2")
                bench.Grid1->SetText(actualCol, r, QStringLiteral("100.00"));
        QString receipt;
        // The dialogs are replaced before Run, which would otherwise stop and wait for a user. The
        // picker does nothing, so no earlier receipt is chosen; the receipt dialog is confirmed at
        // once and its number kept. If it refuses, the number stays empty.
        bench.showReceiptPicker = [](frmIncome &) {};
        bench.showReceiptDialog = [&](frmExpenseAmortizeIncome &d) {
            if (d.Confirm())
                receipt = d.strIncomeNo;
        };
        if (!bench.Run()) {
            qWarning() << rec.texts();
            return false;
        }
        // The receipt is 100.00 for RD1 and 100.00 for RD2. Amount and written-off amount are both
        // 200.00, so nothing of it is left to apportion.
        m_road.insert(QStringLiteral("receipt"),
                      feeValue(QStringLiteral("SELECT incomeamount::numeric(19,2) || ' ' || apportionamount::numeric(19,2) "
                                              "|| ' ' || currid FROM bus_income WHERE aid = ?::integer"),
                               {receipt}));
        m_road.insert(QStringLiteral("fees"),
                      feeValue(QStringLiteral("SELECT string_agg(expenseid || ':' || apportionamount::numeric(19,2), ',' "
                                              "ORDER BY expenseid) FROM bus_expense WHERE balanceunitid = 'RD001'")));

        // The statement of what is still open, in yuan.
        auto st = newStatement(QStringLiteral("RD001"));
        if (!st->Save()) {
            qWarning() << rec.texts();
            return false;
        }
        m_road.insert(QStringLiteral("statement"),
                      feeValue(QStringLiteral("SELECT accounttype || ' ' || accountamount::numeric(19,2) || ' ' || accountcurr "
                                              "FROM bus_statementaccount WHERE accountid = ?"),
                               {st->ui()->txtAccountID->text()}));
        m_road.insert(QStringLiteral("owed"), st->ui()->lblOwed->text() + u'|' + st->ui()->lblSum->text());
        // A last check across the settlement data after the whole road. Figures that agree with
        // the table are not enough: a fault reported here fails the walk as well.
        const QStringList faults = test::settlementFaults();
        if (!faults.isEmpty()) {
            qWarning() << faults;
            return false;
        }
        return true;
    }
};

VT_TEST_MAIN(TstStatements)
#include "tst_statements.moc"
