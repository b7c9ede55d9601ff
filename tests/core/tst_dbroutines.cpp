/*
 * Exercises the shared database helpers against a fresh PostgreSQL database while a
 * MessageRecorder captures the message boxes they raise. Most tests create the recorder just
 * before the call they examine, then check the result and also whether a message appeared, since
 * some helpers report failures and others stay silent. The tests insert their own rows into one
 * common database, so ids must not clash between them. Covered are opening recordsets, quote
 * handling, the fee change log, code lookups, job lists, mandatory fees and the program's
 * subfolders.
 */
#include "tests/support/TestMain.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QtTest>

using namespace vt;

namespace {
// Used for the INSERT and for both SELECTs, so the two tables are compared on the same columns.
// The INSERT lists its values by position: adding, removing or moving a name here means changing
// its value list too.
const char *const kFeeColumns =
    "expenseid, consigncode, consignid, balanceunitid, balanceunitname, balancetype, payunitid, payunitname, "
    "expensetypeid, expensetypename, credit, expensecurrid, measureunitid, amount, unitprice, expensesum, "
    "commisionproportion, commision, occurdate, operatedate, operator, invoicenumber, invoiceremark, "
    "expenseremark, bauditing, bdelflag, binorout, accountid, validator, validatedate, apportionamount, "
    "validateflag, rate, bck, bspecial";

// Counts the rows of all fees, so callers compare the count before and after a call and do not
// expect a fixed number.
int historyRows()
{
    return core::Db().scalar(QStringLiteral("SELECT count(*) FROM bus_expensechghistory")).toInt();
}
} // namespace

class TstDbRoutines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
    }

    void openRecordsetShowsServerError()
    {
        test::MessageRecorder rec;
        const auto rs = core::OpenRecordset(QStringLiteral("SELECT nosuchcolumn FROM inf_user"));
        QVERIFY(!rs);
        QCOMPARE(rec.count(), 1);
        // The user sees the server's message unchanged, which the connection still holds as its
        // last error.
        QCOMPARE(rec.last().text, core::Db().lastError().message);
        QVERIFY(rec.last().text.contains(QStringLiteral("nosuchcolumn")));
        QCOMPARE(rec.last().title, ui::programTitle());
        QCOMPARE(rec.last().icon, ui::Icon::Information); // a plain message still shows its icon
    }

    void programErrorShowsCodeAndReason()
    {
        QVERIFY(!core::Db().query(QStringLiteral("SELECT nosuchcolumn FROM inf_user")));
        // Created after the failing query, so the single message counted below belongs to
        // reportProgramError.
        test::MessageRecorder rec;
        core::reportProgramError(QStringLiteral("读取数据"), core::Db().lastError());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("程序错误"));
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        // Only the beginning is fixed; the reason after the last colon is the server's own text.
        QVERIFY(rec.last().text.startsWith(QStringLiteral("读取数据\n错误码:42703\n错误原因:")));
    }

    void openRecordsetWithoutRows()
    {
        test::MessageRecorder rec;
        const auto rs = core::OpenRecordset(QStringLiteral("SELECT userid FROM inf_user WHERE userid = ?"),
                                            {QStringLiteral("x'; --")});
        // No matching rows is not a failure: the recordset exists and has a count of 0. The quote
        // and dashes in the parameter are compared as data.
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 0);
        QVERIFY(rec.isEmpty());
    }

    void holderFailsSilently()
    {
        test::MessageRecorder rec;
        core::clsRecordSet h;
        // A syntax error leaves Rs empty and shows nothing, unlike OpenRecordset, so callers must
        // look at the result. The same holder can be used again afterwards.
        QVERIFY(!h.getRecordSet(QStringLiteral("SELEC 1")));
        QVERIFY(!h.Rs);
        QVERIFY(rec.isEmpty());
        QVERIFY(h.getRecordSet(QStringLiteral("SELECT 1 AS one")));
        // Field names are found regardless of case: the query calls the column one.
        QCOMPARE(h.Rs->text(QStringLiteral("ONE")), QStringLiteral("1"));
    }

    void todayIsTheServersDate()
    {
        // The expected date comes from the server, since the clock of the machine running the test
        // may differ.
        const QDate server = core::Db().scalar(QStringLiteral("SELECT current_date")).toDate();
        QCOMPARE(core::GetToday(), server);
    }

    void quoteReplacement()
    {
        // The two helpers are not inverses. EscapeQuote turns ' into the typographic ‘, while
        // RestoreQuoteMarker turns the marker !@#$ into ', so a!@#$b!@#$ becomes a'b'.
        QCOMPARE(core::EscapeQuote(QStringLiteral("it's 'x'")), QStringLiteral("it‘s ‘x‘"));
        QCOMPARE(core::RestoreQuoteMarker(QStringLiteral("a!@#$b!@#$")), QStringLiteral("a'b'"));
    }

    void logExpenseChangeCopiesTheFeeRow()
    {
        // A fee names a job that exists.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh) VALUES (?, ?) ON CONFLICT DO NOTHING"),
                                   {QStringLiteral("JOB;1"), QStringLiteral("JOB;1")}));
        // Ids and texts contain quotes, semicolons and comment dashes, so a copy that pasted them
        // into SQL text would break or alter them. The numbers use up to eight decimals to reveal
        // rounding.
        QVERIFY2(core::Db().execute(QStringLiteral(
                     "INSERT INTO bus_expense (%1) VALUES (?, ?, 'C1', 'BU1', ?, '应收', 'PU1', '付款单位', "
                     "'海运费', '海运费', '信用', 'USD', 'CBM', 12.5, 1234.5678, 15432.0975, 0.12345678, 99.9999, "
                     "'2026-12-01', '2026-12-02 10:11:12', '操作员', 'INV1', '备注', ?, 1, 0, 1, 'AC1', 'V1', "
                     "'2026-12-03', 0.0001, 1, 7.12345678, 0, 1)")
                     .arg(QLatin1String(kFeeColumns)),
                 {QStringLiteral("FEE'1"), QStringLiteral("JOB;1"), QStringLiteral("单位'; --"),
                  QStringLiteral("费用 '说明'")}),
                 qPrintable(core::Db().lastError().message));
        // Taken after the fee is inserted, so the one extra row can come only from the logging
        // call.
        const int before = historyRows();
        test::MessageRecorder rec;
        QVERIFY(core::LogExpenseChange(QStringLiteral("审核"), QStringLiteral("FEE'1")));
        QVERIFY(rec.isEmpty());
        QCOMPARE(historyRows(), before + 1);

        const auto fee = core::Db().query(QStringLiteral("SELECT %1 FROM bus_expense WHERE expenseid = ?")
                                              .arg(QLatin1String(kFeeColumns)),
                                          {QStringLiteral("FEE'1")});
        const auto hist = core::Db().query(
            QStringLiteral("SELECT %1, changedate, remark, operatetype, localtimestamp - changedate AS age "
                           "FROM bus_expensechghistory WHERE expenseid = ?")
                .arg(QLatin1String(kFeeColumns)),
            {QStringLiteral("FEE'1")});
        QVERIFY(fee && hist);
        QCOMPARE(hist->recordCount(), 1);
        // Compares every copied column by name, so the order of columns in the history table does
        // not matter.
        for (int i = 0; i < fee->fieldCount(); ++i)
            QCOMPARE(hist->value(fee->fieldName(i)), fee->value(i));
        QCOMPARE(hist->text(QStringLiteral("remark")), QString());
        // A null QString equals an empty one in the comparison above, so this makes sure that a
        // blank was stored and not NULL.
        QVERIFY(!hist->isNull(QStringLiteral("remark")));
        QCOMPARE(hist->text(QStringLiteral("operatetype")), QStringLiteral("审核"));
        const QDateTime when = hist->value(QStringLiteral("changedate")).toDateTime();
        // Ten minutes of slack allow for a difference between the server's clock and this
        // machine's.
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 600);
        // 12.5 times 1234.5678 is 15432.0975; comparing as text shows that no decimal was lost.
        QCOMPARE(hist->text(QStringLiteral("expensesum")), QStringLiteral("15432.0975"));
        QCOMPARE(hist->text(QStringLiteral("rate")), QStringLiteral("7.12345678"));
    }

    void logExpenseChangeOfUnknownFee()
    {
        const int before = historyRows();
        test::MessageRecorder rec;
        // An unknown fee counts as success: true is returned, nothing is logged and no message
        // appears.
        QVERIFY(core::LogExpenseChange(QStringLiteral("删除"), QStringLiteral("NO-SUCH-FEE")));
        QCOMPARE(historyRows(), before);
        QVERIFY(rec.isEmpty());
    }

    void standardCodes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expectFirst");
        // The same text also exists under type Other as 104, so the answer 101 requires the type
        // to be part of the search.
        QTest::newRow("unique") << "CustRelateType" << "代理" << false;
        // Codes 102 and 103 share this text. The first is returned although its yx is 0, so that
        // column does not influence the lookup.
        QTest::newRow("shared text gives first code") << "CustRelateType" << "重复" << true;
        QTest::newRow("case of type ignored") << "custrelatetype" << "代理" << false;
    }
    void standardCodes()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(bool, expectFirst);
        // The function runs once per data row, but the codes must be inserted once; the static
        // flag survives between runs.
        static bool seeded = false;
        if (!seeded) {
            QVERIFY(core::Db().execute(QStringLiteral(
                "INSERT INTO inf_standardcodedetail (codeid, codetype, codevalue, yx) VALUES "
                "(101, 'CustRelateType', '代理', 1), (102, 'CustRelateType', '重复', 0), "
                "(103, 'CustRelateType', '重复', 1), (104, 'Other', '代理', 1)")));
            seeded = true;
        }
        test::MessageRecorder rec;
        const QString id = core::GetStandardCodeID(type, value);
        QCOMPARE(id, expectFirst ? QStringLiteral("102") : QStringLiteral("101"));
        // Looks the text up again from the id just found, so both directions must agree, for the
        // shared text as well.
        QCOMPARE(core::GetStandardCodeValue(type, id), value);
        QCOMPARE(core::GetStandardCodeID(type, QStringLiteral("没有")), QString());
        QCOMPARE(core::GetStandardCodeValue(type, QStringLiteral("999")), QString());
        QVERIFY(rec.isEmpty());
    }

    void containerJobList()
    {
        // The doubled quote is SQL notation, so the stored code is J'2.
        QVERIFY(core::Db().execute(QStringLiteral(
            "INSERT INTO c_hyczxjzxmx (jzxh, jobcode) VALUES ('K1', 'J1'), ('K1', NULL), ('K1', 'J''2'), ('K2', NULL)")));
        test::MessageRecorder rec;
        // The NULL job is left out, and the quote in J'2 is doubled again so that the list can be
        // placed in an SQL condition.
        QCOMPARE(core::GetContainerJobList(QStringLiteral("K1")), QStringLiteral("( 'J1','J''2' ) "));
        // When NULL is all there is, the result is an empty string and not an empty pair of
        // brackets, so callers must test for it before building a condition.
        QCOMPARE(core::GetContainerJobList(QStringLiteral("K2")), QString());
        QCOMPARE(core::GetContainerJobList(QStringLiteral("none")), QString());
        QVERIFY(rec.isEmpty());
    }

    void missingMandatoryFee()
    {
        // Several statements go in one call, which works here because no parameters are bound.
        QVERIFY(core::Db().execute(QStringLiteral(
            "INSERT INTO info_expensetype (expensetypecode, cname, bmusted) VALUES ('F1', '海运费', 1), "
            "('F2', '报关费', 1), ('F3', '杂费', 0);"
            "INSERT INTO a_gzzb (ywlsh, gzh) VALUES ('JOBM', 'JOBM') ON CONFLICT DO NOTHING;"
            "INSERT INTO bus_expense (expenseid, consigncode, expensetypeid) VALUES ('E1', 'JOBM', '海运费'), "
            "('E2', 'JOBM', '')")));
        // The charged fee matches by its name 海运费, not by the code F1. F3 is not marked as
        // mandatory, and the blank type of E2 covers nothing, which leaves 报关费.
        QCOMPARE(core::GetFirstMissingMandatoryFee(QStringLiteral("JOBM")), QStringLiteral("报关费"));
    }

    void appSubfolder()
    {
        test::MessageRecorder rec;
        QVERIFY(core::EnsureAppSubfolder(QStringLiteral("GridTile")));
        QVERIFY(QDir(core::AppSubfolderPath(QStringLiteral("GridTile"))).exists());
        // The second call finds the folder already there and must succeed just the same.
        QVERIFY(core::EnsureAppSubfolder(QStringLiteral("GridTile")));
        QVERIFY(rec.isEmpty());
        // A name that leads out of the program's folder is refused, and the user is told with one
        // message.
        QVERIFY(!core::EnsureAppSubfolder(QStringLiteral("../outside")));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.last().title, ui::programTitle());
    }
};

VT_TEST_MAIN(TstDbRoutines)
#include "tst_dbroutines.moc"
