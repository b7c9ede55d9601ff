// Settlement's data layer on one fixture: two currencies with their rates,
// one job, four fees, one receipt. The rate look-ups, the record defaults,
// the bill-line protocol, the bill void under an injected failure, the
// receipt insert and the write-off sums recomputed by fee, receipt and line.
#include "tests/support/TestMain.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeRecords.h"
#include "client/grid/ListLoader.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/IncomeRecords.h"
#include "client/settlement/SettlementLookups.h"
#include "client/settlement/StatementRecords.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QtTest>

using namespace vt;
using namespace vt::settlement;
using test::feeExec;
using test::feeValue;

// Qt runs the private slots in declared order on one database, and they build on each other's
// rows. lineProtocol creates the bills of J1 that feeGrid later counts, billVoid leaves F3 on a
// bill, and the write-off slots share one receipt. The slots that write off against that receipt
// first empty bus_apportion, so that earlier lines do not use up the amounts.
class TstSettlementRecords : public QObject {
    Q_OBJECT

    QString m_receipt; // the fixture's receipt number

    // ISO text, the form in which the receipt and the write-off lines take their dates here.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    // Books a fee on job J1; inOut is "0" for receivable and "1" for payable. It returns void
    // because QVERIFY2 expands to a bare return. That return leaves this helper alone: a failed
    // save is recorded, but the calling slot goes on to its next line.
    static void saveFee(const QString &id, const QString &currency, const QString &sum, const QString &inOut)
    {
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"), currency, sum);
        f.setbInOrOut(inOut);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
    }

    // A write-off line of `fee` against the fixture's receipt.
    bool writeOff(const QString &fee, const QString &feePart, const QString &receiptPart, QString *error = nullptr)
    {
        // The receipt part is the caller's figure and is not worked out here. The callers pass the
        // fee part at 7.1234 rounded to cents, for example 20 -> 142.468 -> 142.47. The row does
        // not keep the -1 as its number: recompute() writes several lines this way and then finds
        // the first by the smallest aid.
        Bus_Apportion line;
        line.setAID(QStringLiteral("-1"));
        line.setExpenseID(fee);
        line.setBus_AID(m_receipt);
        line.setExpenseAppAmount(feePart);
        line.setExpenseAppCurr(QStringLiteral("USD"));
        line.setIncomeAppAmount(receiptPart);
        line.setIncomeAppCurr(QStringLiteral("CNY"));
        line.setExchangeRate(QStringLiteral("7.1234"));
        line.setOperator(QStringLiteral("ADMIN"));
        line.setApportionDate(today());
        line.setDelFlag(QStringLiteral("0"));
        const bool ok = line.ObjToDb(line);
        // Copied whether the save succeeded or not, so the caller's text is overwritten on success
        // too.
        if (error)
            *error = line.lastError().message;
        return ok;
    }

    // Reads the sum stored on the fee instead of adding up lines, because the stored value is what
    // is under test. It comes back with four decimals, as in "20.0000", and is compared as text.
    static QString sumOf(const QString &fee)
    {
        return feeValue(QStringLiteral("SELECT apportionamount FROM bus_expense WHERE expenseid = ?"), {fee});
    }
    // The receipt's counterpart of sumOf(). The number is held as text, hence the cast to integer
    // in the condition.
    QString receiptSum() const
    {
        return feeValue(QStringLiteral("SELECT apportionamount FROM bus_income WHERE aid = ?::integer"), {m_receipt});
    }

    // An empty list means that all is consistent; otherwise every fault found goes into one
    // failure message. As in saveFee(), a failure returns from this helper alone.
    static void verifyInvariants()
    {
        const QStringList faults = test::settlementFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

private slots:
    // Runs once, before the other slots. The job has to exist before the fees that name it, and
    // the fees before the UPDATE that marks them audited.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // Two currencies and two rates of our own, valid up to today.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, "
                                       "lapsedate) VALUES ('EUR', 'USD', 100, 108, current_date - 10, current_date), "
                                       "('HKD', 'USD', 100, 12.8, current_date + 1, current_date + 30), "
                                       "('GBP', 'USD', 100, NULL, current_date - 1, current_date + 1)")));
        // Four fees of one job: USD 100 and 50 receivable, CNY 300 payable,
        // USD 20 receivable; all audited.
        saveFee(QStringLiteral("F1"), QStringLiteral("USD"), QStringLiteral("100.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("F2"), QStringLiteral("USD"), QStringLiteral("50.00"), QStringLiteral("0"));
        saveFee(QStringLiteral("F3"), QStringLiteral("CNY"), QStringLiteral("300.00"), QStringLiteral("1"));
        saveFee(QStringLiteral("F4"), QStringLiteral("USD"), QStringLiteral("20.00"), QStringLiteral("0"));
        // No condition, so it covers what is in the table at this moment. Fees that later slots
        // add through saveFee() do not get the flag from here.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1")));
        // jobBlock() reads these values back: hb and hc join to "EVER001E", and the port shows as
        // its name SHANGHAI, not as its code.
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET mawbbh = 'M1', hawbbh = '', hb = 'EVER', hc = '001E', "
                                       "zygdm = 'CNSHA', zygmc = 'SHANGHAI', wtbh = 'W-1' WHERE ywlsh = 'J1'")));
        // One receipt: CNY 2000.
        Bus_Income r;
        r.setIncomeType(QStringLiteral("收入"));
        r.setBalanceCoID(QStringLiteral("C001"));
        r.setCurrID(QStringLiteral("CNY"));
        r.setIncomeAmount(QStringLiteral("2000.00"));
        r.setOccurDate(today());
        // The save puts the new number into the record, so AID() can be read only after it. Every
        // write-off in this class is booked against that number.
        QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
        m_receipt = r.AID();
        QVERIFY(!m_receipt.isEmpty());
    }

    // The expected rates follow from the rows put in by initTestCase(). EUR has 108 per 100, so
    // 108 / 100 = 1.08, and its lapse date is today, which still counts as valid. HKD starts
    // tomorrow, so it has no rate yet. GBP is within its dates, but its rate is NULL.
    void rateLookups_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("last day counts") << "EUR" << "USD" << false << "1.08" << "";
        QTest::newRow("last day counts, checked") << "EUR" << "USD" << true << "1.08" << "";
        QTest::newRow("not yet valid: silent") << "HKD" << "USD" << false << "0" << "";
        QTest::newRow("not yet valid: warns, to-currency first")
            << "HKD" << "USD" << true << "0" << "汇率设置错误，不存在USD和HKD的换算！";
        // An entry whose rate is empty is no rate: said in words, never 0 unsaid.
        QTest::newRow("no rate in a row: warns") << "GBP" << "USD" << true << "0" << "汇率设置错误，不存在USD和GBP的换算！";
    }
    // Both look-ups answer 0 for a missing rate; they differ in that the checked one also shows a
    // message.
    void rateLookups()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, checked);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        // Has to exist before the look-up, since it collects the messages shown while it lives.
        test::MessageRecorder rec;
        const Decimal r = checked ? GetExchangeRateChecked(from, to) : GetExchangeRate(from, to);
        // Normalizing drops trailing zeros, so that 1.08 compares equal however many decimals the
        // division left.
        QCOMPARE(r.normalized().toString(), rate);
        // Joined with a bar, so a second message would break the comparison instead of going
        // unseen. The silent rows expect an empty text.
        QCOMPARE(rec.texts().join(QLatin1Char('|')), message);
    }

    // 0.005 tells this rounding from half-to-even, which would give 0.00, and -0.005 tells it from
    // rounding up, which would also give zero. 2.675 would come out as 2.67 through a binary
    // double, which holds it slightly too low. The last row shows padding to two decimals and no
    // thousands separator.
    void moneyFormatRoundsHalfAwayFromZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.005") << "0.005" << "0.01";
        QTest::newRow("2.675") << "2.675" << "2.68";
        QTest::newRow("-0.005") << "-0.005" << "-0.01";
        QTest::newRow("1234567.5") << "1234567.5" << "1234567.50";
    }
    void moneyFormatRoundsHalfAwayFromZero()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        // The parse result is dereferenced without a check, so every value in the table has to be
        // a valid number.
        QCOMPARE(FormatMoney(*Decimal::parse(value)), text);
    }

    // Works on records in memory alone; nothing is saved here.
    void recordDefaults()
    {
        Bus_Account bill;
        // Goes through every column, so a column that gets a default without being listed below
        // fails the test with its name in the message.
        for (int c = 0; c < Bus_Account::ColumnCount; ++c) {
            const QString name = Bus_Account::Table().columns[size_t(c)].name;
            QString expected;
            // Counts, amounts and flags start as "0", not empty; everything outside this list and
            // the next is expected to be empty.
            if (c == Bus_Account::YWContainerNumCol || c == Bus_Account::AccountAmountCol
                || c == Bus_Account::AuditingFlagCol || c == Bus_Account::DelFlagCol
                || c == Bus_Account::AmortizeFlagCol || c == Bus_Account::AbroGateFlagCol)
                expected = QStringLiteral("0");
            // The dates start as today, taken from core::GetToday() and not from the local today()
            // helper.
            if (c == Bus_Account::ForeBalanceDateCol || c == Bus_Account::OperatorDateCol
                || c == Bus_Account::YWBoatDateCol || c == Bus_Account::YWArriveDateCol)
                expected = core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
            QVERIFY2(bill.value(c) == expected, qPrintable(name + QStringLiteral(": ") + bill.value(c)));
        }
        // An empty amount or date of a bill is refused with the caption.
        QStringList errors;
        // The setters report a refusal through this callback, so it has to be in place before they
        // are called.
        bill.DataError = [&errors](const QString &, const QString &message) { errors << message; };
        QVERIFY(!bill.setAccountAmount(QString()));
        QVERIFY(!bill.setForeBalanceDate(QString()));
        QVERIFY(!bill.setDelFlag(QString()));
        QCOMPARE(errors, (QStringList{"帐单金额不能为空", "预计结算不能为空", "删除标志不能为空"}));
        // A refused value leaves the old one standing: the amount is still its default.
        QCOMPARE(bill.AccountAmount(), QStringLiteral("0"));
        // True at this point although the three setters called so far have all refused their
        // value.
        QVERIFY(bill.bDirty);
        // Unlike the expected settlement date above, the sailing date may be cleared;
        // billSaveWritesWhatChanged() shows it stored as NULL.
        QVERIFY(bill.setYWBoatDate(QString()));

        // A receipt and a write-off line start empty.
        Bus_Income r;
        Bus_Apportion line;
        for (int c = 0; c < Bus_Income::ColumnCount; ++c)
            QVERIFY(r.value(c).isEmpty());
        for (int c = 0; c < Bus_Apportion::ColumnCount; ++c)
            QVERIFY(line.value(c).isEmpty());
        // Receipt numbers go beyond a small integer.
        QVERIFY(r.setAID(QStringLiteral("40000")));
        // The line refers to the receipt by this number, so it has to take the same range. A
        // 16-bit integer would end at 32767.
        QVERIFY(line.setBus_AID(QStringLiteral("40000")));
        // A rate keeps its decimals.
        QVERIFY(line.setExchangeRate(QStringLiteral("6.8275")));
    }

    // Saves one bill three times: as an insert, then against an identical copy, then against that
    // same copy after changes. The second argument of ObjToDb is the state to compare with, and it
    // decides which columns are written.
    void billSaveWritesWhatChanged()
    {
        Bus_Account bill;
        bill.setAccountID(QStringLiteral("B-S1"));
        bill.setConsignCode(QStringLiteral("J1"));
        bill.setBalanceCo(QStringLiteral("上海远航"));
        bill.setBalanceCoNo(QStringLiteral("C001"));
        bill.setAccountCurr(QStringLiteral("CNY"));
        // Set on purpose before the insert: the check below expects 0, so a new bill is stored
        // live whatever flag the record carries.
        bill.setDelFlag(QStringLiteral("1"));
        bill.setYWBoatDate(QString());
        QVERIFY2(bill.ObjToDb(bill), qPrintable(bill.lastError().message));
        // Inserted live, with no sailing date.
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag || '/' || coalesce(ywboatdate::text, 'null') FROM bus_account "
                                         "WHERE accountid = 'B-S1'")),
                 QStringLiteral("0/null"));
        // The same values again: no statement runs.
        const QString version = feeValue(QStringLiteral("SELECT xmin::text FROM bus_account WHERE accountid = 'B-S1'"));
        // A copy taken after the insert, so it matches the stored row. It also serves as the base
        // of the third save, because the second one changed nothing.
        Bus_Account old = bill;
        QVERIFY(bill.ObjToDb(bill, &old));
        QCOMPARE(feeValue(QStringLiteral("SELECT xmin::text FROM bus_account WHERE accountid = 'B-S1'")), version);
        // Clearing the party code writes NULL, clearing the party name ''.
        bill.setBalanceCoNo(QString());
        bill.setBalanceCo(QString());
        // On an update the flag is written, unlike on the insert above.
        bill.setDelFlag(QStringLiteral("1"));
        QVERIFY(bill.ObjToDb(bill, &old));
        // Reads as code / name / flag. The code is NULL and is spelled out by the coalesce; the
        // name is an empty string, since a NULL there would turn the whole concatenation into
        // NULL.
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(balancecono::text, 'null') || '/' || balanceco || '/' || delflag "
                                         "FROM bus_account WHERE accountid = 'B-S1'")),
                 QStringLiteral("null//1"));
        Bus_Account::Collection coll;
        // The filter gives nothing but the bill number, and the bill comes back although its flag
        // is 1: a voided bill is not left out unless the filter asks for it.
        BillFilter filter;
        filter.accountId = QStringLiteral("B-S1");
        QVERIFY(bill.GetBus_Account(coll, filter));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].DelFlag(), QStringLiteral("1"));
    }

    // Follows fee F1 onto a bill, through a refused second bill, off the first and back on. A line
    // and the accountid on its fee have to change together, so the checks look at both tables.
    void lineProtocol()
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, consigncode, accountcurr) VALUES ('B1', 'J1', 'CNY'), ('B2', 'J1', 'CNY')")));
        Bus_AccountDetail line;
        line.setAccountID(QStringLiteral("B1"));
        line.setExpenseID(QStringLiteral("F1"));
        line.setBDelFlag(QStringLiteral("0"));
        QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'F1'")), QStringLiteral("B1"));
        // Counts the history rows for F1 entering a bill that carry no bill number themselves.
        // Called again after F1 has come back to the bill, where the count must still be 1.
        const auto logged = [] {
            return test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = 'F1' "
                                                 "AND operatetype = '进入帐单' AND coalesce(accountid, '') = ''"));
        };
        QCOMPARE(logged(), 1);

        // On a live bill already: refused, naming that bill; nothing written.
        Bus_AccountDetail other;
        // B2 exists and is live, so the one thing in the way is that F1 already stands on B1.
        other.setAccountID(QStringLiteral("B2"));
        other.setExpenseID(QStringLiteral("F1"));
        other.setBDelFlag(QStringLiteral("0"));
        QVERIFY(!other.ObjToDb(other));
        QVERIFY2(other.lastError().message.contains(QLatin1String("B1")), qPrintable(other.lastError().message));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = 'B2'")), 0);
        // The database refuses it too, whatever writes it.
        QVERIFY(!core::Db().execute(QStringLiteral("INSERT INTO bus_accountdetail (accountid, expenseid) VALUES ('B2', 'F1')")));
        QCOMPARE(core::Db().lastError().message, QStringLiteral("费用 F1 已在帐单 B1 中"));

        // Released, the line can be deleted and brought back (as a new line
        // of the fee: the loaded one was deleted) without a second row or log.
        QVERIFY(line.DeleteByID(QStringLiteral("B1"), QStringLiteral("F1")));
        // "1/" means that the line is flagged and the fee's bill number is an empty string. With
        // NULL there the concatenation would be NULL and the comparison would fail.
        QCOMPARE(feeValue(QStringLiteral("SELECT d.bdelflag || '/' || e.accountid FROM bus_accountdetail d "
                                         "JOIN bus_expense e USING (expenseid) WHERE d.accountid = 'B1'")),
                 QStringLiteral("1/"));
        // The object still describes the line it saved, which has since been deleted. Saving it is
        // refused with its own error code instead of bringing the line back silently.
        QVERIFY(!line.ObjToDb(line));
        QCOMPARE(line.lastError().code, core::kDeletedElsewhere);
        Bus_AccountDetail back;
        QVERIFY(back.setAccountID(QStringLiteral("B1")) && back.setExpenseID(QStringLiteral("F1"))
                && back.setBDelFlag(QStringLiteral("0")));
        QVERIFY2(back.ObjToDb(back), qPrintable(back.lastError().message));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE expenseid = 'F1' AND bdelflag = 0")), 1);
        QCOMPARE(logged(), 1);

        // Two fees on B1, then the bill's lines deleted by bill number.
        Bus_AccountDetail second;
        second.setAccountID(QStringLiteral("B1"));
        second.setExpenseID(QStringLiteral("F2"));
        QVERIFY(second.ObjToDb(second));
        // With no fee number the call covers all lines of the bill, F1 as well as F2, though the
        // object itself holds just F2.
        QVERIFY(second.DeleteByID(QStringLiteral("B1"), QString()));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = 'B1' AND bdelflag = 0")), 0);
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = 'B1'")), 0);
        // With neither number the call still reports success. Bus_Apportion::DeleteByID differs:
        // recompute() expects it to refuse a call without a key.
        QVERIFY(second.DeleteByID(QString(), QString()));

        // A line that fails leaves its fee as it was.
        QVERIFY(feeExec(QStringLiteral("CREATE FUNCTION t_refuse_f4() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                       "IF NEW.expenseid = 'F4' THEN RAISE EXCEPTION 'line refused'; END IF; "
                                       "RETURN NEW; END $$")));
        // The trigger fires on the insert of the line, so the save fails inside the database after
        // the record has accepted its values.
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_refuse_f4 BEFORE INSERT ON bus_accountdetail "
                                       "FOR EACH ROW EXECUTE FUNCTION t_refuse_f4()")));
        Bus_AccountDetail refused;
        refused.setAccountID(QStringLiteral("B2"));
        refused.setExpenseID(QStringLiteral("F4"));
        QVERIFY(!refused.ObjToDb(refused));
        QVERIFY(refused.lastError().message.contains(QLatin1String("line refused")));
        // The line and the bill number on the fee stand or fall together: no line was stored, so
        // the fee names no bill.
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'F4'")), QString());
        // Has to go before billVoid(), which puts F4 on a bill in each of its rows.
        QVERIFY(feeExec(QStringLiteral("DROP TRIGGER t_refuse_f4 ON bus_accountdetail")));
        // A refused save must close what it opened; a transaction left open would swallow the work
        // of the slots that follow.
        QVERIFY(!core::Db().inTransaction());
    }

    // failAt is the name of the table whose UPDATE is made to fail, matched against TG_TABLE_NAME
    // in the trigger. An empty name lets the void run through.
    void billVoid_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::newRow("done") << "";
        QTest::newRow("header fails") << "bus_account";
        QTest::newRow("lines fail") << "bus_accountdetail";
        QTest::newRow("fee release fails") << "bus_expense";
    }
    // Each row puts F3 and F4 on a new bill, arms one failure, voids the bill and checks that
    // either all three tables changed or none did.
    void billVoid()
    {
        QFETCH(QString, failAt);
        // Static, so that it counts on from row to row. The bills of earlier rows stay in the
        // database, and each row needs a number not used yet.
        static int n = 0;
        const QString bill = QStringLiteral("BV%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, consigncode, accountcurr) VALUES (?, 'J1', 'CNY')"), {bill}));
        // A row whose void failed leaves F3 and F4 live on its bill, and a fee can stand on one
        // live bill at a time. Flagging those lines frees the fees for the new bill.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_accountdetail SET bdelflag = 1 WHERE expenseid IN ('F3', 'F4')")));
        for (const char *fee : {"F3", "F4"}) {
            Bus_AccountDetail line;
            line.setAccountID(bill);
            line.setExpenseID(QLatin1String(fee));
            QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
        }
        // This slot runs once per data row, so the table, the function and the triggers are
        // created in forms that may be repeated.
        QVERIFY(feeExec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_fail (step text)")));
        QVERIFY(feeExec(QStringLiteral("CREATE OR REPLACE FUNCTION t_fail_step() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                       "BEGIN IF EXISTS (SELECT 1 FROM t_fail WHERE step = TG_TABLE_NAME) THEN "
                                       "RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$")));
        // The triggers are for UPDATE, so the inserts that build the bill pass by them. They stay
        // in place after this slot but do nothing while t_fail is empty.
        for (const char *t : {"bus_account", "bus_accountdetail", "bus_expense"})
            QVERIFY(feeExec(QStringLiteral("CREATE OR REPLACE TRIGGER t_fail_step BEFORE UPDATE ON %1 "
                                           "FOR EACH ROW EXECUTE FUNCTION t_fail_step()").arg(QLatin1String(t))));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM t_fail")));
        if (!failAt.isEmpty())
            QVERIFY(feeExec(QStringLiteral("INSERT INTO t_fail VALUES (?)"), {failAt}));

        test::MessageRecorder rec;
        // The read-back callback answers true and the one below gives an empty text for any
        // argument. Apart from the bill number, the rows therefore differ in the armed failure
        // alone.
        core::SavedReadBack back{[] { return true; }};
        const bool ok = VoidAccount(fees::ShownBill(bill, [](const QString &) { return QString(); }), back).done();
        // Disarmed before the first check, because a failed check returns from the slot and the
        // armed failure would then hit the UPDATEs of later slots.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM t_fail")));
        QCOMPARE(ok, failAt.isEmpty());
        // One message for the act: the failure says what failed in the same box.
        QCOMPARE(rec.count(), 1);
        if (failAt.isEmpty())
            QCOMPARE(rec.lastText(), QStringLiteral("成功作废!"));
        else
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("作废失败!\n"))
                         && rec.lastText().contains(QLatin1String("injected failure")),
                     qPrintable(rec.lastText()));
        // Packs the three tables into one text: the header's flag, the line flags in fee order,
        // and the number of fees that still name the bill.
        const QString state = feeValue(QStringLiteral(
            "SELECT a.delflag || '/' || (SELECT string_agg(bdelflag::text, ',' ORDER BY expenseid) FROM bus_accountdetail "
            "WHERE accountid = a.accountid) || '/' || (SELECT count(*) FROM bus_expense WHERE accountid = a.accountid) "
            "FROM bus_account a WHERE a.accountid = ?"), {bill});
        // "1/1,1/0" is a complete void: header and both lines flagged, no fee left on the bill.
        // "0/0,0/2" is the bill as it was, so whichever table fails, the changes to the other two
        // are undone as well.
        QCOMPARE(state, failAt.isEmpty() ? QStringLiteral("1/1,1/0") : QStringLiteral("0/0,0/2"));
        QVERIFY(!core::Db().inTransaction());
    }

    // A live bill's and a live statement's stored total and type are the net
    // of their live lines, whatever path wrote them: each line keeps its fee
    // in the header's currency at the rate of the header's day, rounded to
    // cents (USD 33.33 -> 237.42, USD 12.34 -> 87.90 at 7.1234: 325.32 where
    // the unrounded sum would give 325.33), so no later rate moves it.
    void headerTotalFollowsLiveLines_data()
    {
        // True runs the row on a statement, false on a bill; both kinds share the same actions and
        // the same expected totals.
        QTest::addColumn<bool>("statement");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored"); // total/type afterwards
        for (bool statement : {false, true}) {
            const char *kind = statement ? "statement: " : "bill: ";
            // Starts a row with its first column already filled, so each use below streams just
            // the action and the expected total.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QLatin1String(kind) + QLatin1String(name))) << statement;
            };
            // Receivable fees count as plus and payable ones as minus: 237.42 - 300.00 = -62.58,
            // stored without the sign as 62.58 with the type "we pay".
            row("as stored") << "" << "62.58/我方应付";
            // 237.42 + 87.90 - 300.00 = 25.32. The net turns positive, so the type has to change
            // along with the total.
            row("line added on another desk") << "add" << "25.32/我方应收";
            row("wrong total written bare") << "bare" << "62.58/我方应付";
            row("line removed on another desk") << "remove" << "300.00/我方应付";
            row("fee released from its bill") << "release" << "237.42/我方应收";
            // A void flags all lines, yet the total stays: recomputing from the live lines would
            // give zero here.
            row("void keeps its total") << "void" << "62.58/我方应付";
        }
    }
    // Puts fees g1 and g3 on a new header, checks the start total, carries out one action and then
    // checks the total and the amount kept on each line.
    void headerTotalFollowsLiveLines()
    {
        QFETCH(bool, statement);
        QFETCH(QString, action);
        QFETCH(QString, stored);
        // Counts on over the rows, so each one gets its own header and its own three fees.
        static int n = 0;
        const QString id = QStringLiteral("TL%1").arg(++n);
        const QString header = statement ? QStringLiteral("bus_statementaccount") : QStringLiteral("bus_account");
        // The endings -1, -2 and -3 also fix the order in which the line amounts are listed at the
        // end.
        const QString g1 = id + QStringLiteral("-1"), g2 = id + QStringLiteral("-2"), g3 = id + QStringLiteral("-3");
        saveFee(g1, QStringLiteral("USD"), QStringLiteral("33.33"), QStringLiteral("0"));
        saveFee(g2, QStringLiteral("USD"), QStringLiteral("12.34"), QStringLiteral("0"));
        saveFee(g3, QStringLiteral("CNY"), QStringLiteral("300.00"), QStringLiteral("1"));
        // The 999 is wrong on purpose: it must be gone once the first lines are on. The fixed day
        // decides which rate applies, so the expected amounts do not depend on the day of the run.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO %1 (accountid, accountcurr, operatordate, accountamount) "
                                       "VALUES (?, 'CNY', '2026-06-01 10:00', 999)").arg(header),
                        {id}));
        // Lines written through the record classes without an amount, as
        // another desk's code might: the database puts the amount on them.
        const auto addLine = [&](const QString &fee) {
            if (statement) {
                bus_StatementAccountDetail line;
                return line.setValues({{QStringLiteral("AccountID"), id}, {QStringLiteral("ExpenseID"), fee}})
                    && line.ObjToDb(line);
            }
            Bus_AccountDetail line;
            return line.setAccountID(id) && line.setExpenseID(fee) && line.setBDelFlag(QStringLiteral("0"))
                && line.ObjToDb(line);
        };
        QVERIFY(addLine(g1));
        QVERIFY(addLine(g3));
        const QString totalSql = QStringLiteral("SELECT accountamount::numeric(19,2) || '/' || accounttype FROM %1 "
                                                "WHERE accountid = ?").arg(header);
        // Checked in every row before the action, so that a wrong result afterwards can be put
        // down to the action itself.
        QCOMPARE(feeValue(totalSql, {id}), QStringLiteral("62.58/我方应付"));

        if (action == u"add") {
            QVERIFY(addLine(g2));
        } else if (action == u"bare") {
            // The statement itself succeeds, but the row expects the same total as before it: a
            // header value written directly does not outlast the sum of the lines.
            QVERIFY(feeExec(QStringLiteral("UPDATE %1 SET accountamount = 1, accounttype = '我方应收' WHERE accountid = ?").arg(header),
                            {id}));
        } else if (action == u"remove") {
            // Takes off g1, which leaves the payable 300.00 alone. The two kinds go through
            // different routines for this but have to end with the same total.
            if (statement) {
                bus_StatementAccountDetail line;
                QVERIFY(line.DeleteByID(id, g1));
            } else {
                QVERIFY(RemoveAccountExpense(id, g1));
            }
        } else if (action == u"release") {
            // By the fee number alone, from whatever it stands on.
            if (statement) {
                bus_StatementAccountDetail line;
                QVERIFY(line.DeleteByID(QString(), g3));
            } else {
                Bus_AccountDetail line;
                QVERIFY(line.DeleteByID(QString(), g3));
            }
        } else if (action == u"void") {
            // A statement is voided by one call. A bill takes two, one for the header and one
            // that, given no fee number, covers all its lines.
            if (statement) {
                bus_StatementAccount s;
                QVERIFY(s.DeleteByID(id));
            } else {
                QVERIFY(DeleteAccount(id) && RemoveAccountExpense(id));
            }
            QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM %1 WHERE accountid = ? AND bdelflag = 0")
                                        .arg(statement ? QStringLiteral("bus_statementaccountdetail") : QStringLiteral("bus_accountdetail")),
                                    {id}),
                     0);
        }
        QCOMPARE(feeValue(totalSql, {id}), stored);
        // The two line tables keep the settled amount under different column names; the query
        // below renames either one to x.
        const QString amounts = statement ? QStringLiteral("jsje FROM bus_statementaccountdetail")
                                          : QStringLiteral("settledamount FROM bus_accountdetail");
        // No condition on the flag: lines that were removed, released or voided are listed too and
        // still hold the amount they were given. Just the "add" row has a third line, 87.90 for
        // g2.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(x::numeric(19,2)::text, ',' ORDER BY expenseid) FROM "
                                         "(SELECT expenseid, %1 WHERE accountid = ?) s (expenseid, x)").arg(amounts),
                          {id}),
                 action == u"add" ? QStringLiteral("237.42,87.90,300.00") : QStringLiteral("237.42,300.00"));
        QVERIFY(!core::Db().inTransaction());
    }

    // A fee in a currency with no rate into the header's is refused by the
    // database as the window refuses it; the total stays.
    void lineWithoutRateIsRefused()
    {
        // The fixture's one GBP entry has no rate and leads to USD, so nothing converts GBP into
        // the bill's CNY. The fee and the bill share the number TLX but live in different tables.
        saveFee(QStringLiteral("TLX"), QStringLiteral("GBP"), QStringLiteral("10.00"), QStringLiteral("0"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_account (accountid, accountcurr, operatordate) "
                                       "VALUES ('TLX', 'CNY', '2026-06-01')")));
        Bus_AccountDetail line;
        QVERIFY(line.setAccountID(QStringLiteral("TLX")) && line.setExpenseID(QStringLiteral("TLX")));
        QVERIFY(!line.ObjToDb(line));
        // The header's currency comes first and the fee's second, the same order as in the checked
        // look-up of rateLookups().
        QCOMPARE(line.lastError().message, QStringLiteral("汇率设置错误，不存在CNY和GBP的换算！"));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = 'TLX'")), 0);
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = 'TLX'")), QString());
    }

    // Saves a receipt twice with a made-up write-off sum in the record, then tries the look-up,
    // the void without a number and the check before deleting.
    void receiptInsertAndUpdate()
    {
        Bus_Income r;
        r.setBalanceCoID(QStringLiteral("C001"));
        r.setCurrID(QStringLiteral("USD"));
        r.setIncomeAmount(QStringLiteral("70"));
        // A sum the window holds is never what is stored.
        r.setApportionAmount(QStringLiteral("55"));
        QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
        bool isNumber = false;
        const int aid = r.AID().toInt(&isNumber);
        // Numbers given by the database grow, so the new receipt comes after the fixture's.
        QVERIFY(isNumber && aid > m_receipt.toInt());
        const QString row = QStringLiteral("SELECT coalesce(incometype::text, 'null') || '/' || apportionamount || '/' || "
                                           "delflag || '/' || coalesce(remark3::text, 'null') FROM bus_income WHERE aid = ?");
        // The type was not set and is stored as an empty text, while the unset remark3 is NULL.
        // The sum is 0 and not 55, because no line has been written off.
        QCOMPARE(feeValue(row, {aid}), QStringLiteral("/0.0000/0/null"));
        r.setApportionAmount(QStringLiteral("12"));
        QVERIFY(r.ObjToDb(r));
        // Saved again as loaded: only what changed is written.
        QCOMPARE(feeValue(row, {aid}), QStringLiteral("/0.0000/0/null"));

        Bus_Income::Collection coll;
        IncomeFilter filter;
        filter.aid = QString::number(aid);
        QVERIFY(r.GetBus_Income(coll, filter));
        QCOMPARE(coll.count(), 1);
        // The object that was saved last held 12, but a fresh read brings the sum the database
        // keeps.
        QCOMPARE(coll[0].ApportionAmount(), QStringLiteral("0.0000"));
        // No such receipt: an empty list and NoData.
        bool noData = false;
        r.NoData = [&noData](const QString &table) { noData = table == QLatin1String("Bus_Income"); };
        filter.aid = QStringLiteral("99999");
        // Finding nothing is no error: the call succeeds, empties the list that held one receipt a
        // moment ago and reports through NoData.
        QVERIFY(r.GetBus_Income(coll, filter));
        QVERIFY(coll.isEmpty() && noData);
        // Voiding needs a number.
        QVERIFY(!r.DeleteByID(QString()));
        QString message;
        // No line stands against this receipt, so it may be deleted; linesWithinTheAmounts() shows
        // the opposite answer and its message.
        QVERIFY(r.ChkWhetherCanDel(QString::number(aid), message));
    }

    // Tries the two upper limits of a write-off line: the amount of the fee and the amount of the
    // receipt. A refused line must leave both stored sums as they were.
    void linesWithinTheAmounts()
    {
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_apportion")));
        QString error;
        // 20 is exactly the amount of F4, so a fee may be written off in full.
        QVERIFY2(writeOff(QStringLiteral("F4"), QStringLiteral("20"), QStringLiteral("142.47"), &error), qPrintable(error));
        QCOMPARE(sumOf(QStringLiteral("F4")), QStringLiteral("20.0000"));
        // One cent beyond the fee: refused, nothing written.
        QVERIFY(!writeOff(QStringLiteral("F4"), QStringLiteral("0.01"), QStringLiteral("0.07"), &error));
        QCOMPARE(error, QStringLiteral("费用 F4 的核销金额 20.0100 超过其金额 20.0000"));
        QCOMPARE(sumOf(QStringLiteral("F4")), QStringLiteral("20.0000"));
        // Beyond the receipt: refused.
        QVERIFY(!writeOff(QStringLiteral("F1"), QStringLiteral("100"), QStringLiteral("1900"), &error));
        // The fee part of 100 was within F1's amount, so the receipt alone stood in the way:
        // 142.47 + 1900 = 2042.47 is more than 2000.
        QCOMPARE(receiptSum(), QStringLiteral("142.4700"));
        // Inside a caller's transaction a refused line leaves the others.
        {
            // In PostgreSQL a failed statement spoils the whole transaction unless it is rolled
            // back to a savepoint. That the commit works and the first line survives shows that
            // each save shields the caller's transaction from its own failure.
            db::Transaction tx(core::Db());
            QVERIFY(writeOff(QStringLiteral("F2"), QStringLiteral("10"), QStringLiteral("71.23")));
            // 10 + 41 = 51 is more than the 50 of F2. The line above counts already, although it
            // is not committed yet.
            QVERIFY(!writeOff(QStringLiteral("F2"), QStringLiteral("41"), QStringLiteral("292.06")));
            QVERIFY(tx.commit());
        }
        QCOMPARE(sumOf(QStringLiteral("F2")), QStringLiteral("10.0000"));
        QString message;
        Bus_Income r;
        // Lines now stand against the receipt, so deleting it is refused and the reason is put
        // into message.
        QVERIFY(!r.ChkWhetherCanDel(m_receipt, message));
        QCOMPARE(message, QStringLiteral("该收入已经核销，不能删除"));
        verifyInvariants();
    }

    // The start is always F1 with 40 + 60, F2 with 50, and the receipt with 284.94 + 427.40 +
    // 356.17 = 1068.51. By fee, F1's two lines go and 356.17 is left. By line, the 40 goes and
    // 427.40 + 356.17 = 783.57 is left. Without a key nothing goes.
    void recompute_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("f1");
        QTest::addColumn<QString>("f2");
        QTest::addColumn<QString>("receipt");
        QTest::newRow("by fee") << "fee" << "0.0000" << "50.0000" << "356.1700";
        QTest::newRow("by receipt") << "receipt" << "0.0000" << "0.0000" << "0.0000";
        QTest::newRow("by line and fee") << "line" << "60.0000" << "50.0000" << "783.5700";
        QTest::newRow("no key") << "" << "100.0000" << "50.0000" << "1068.5100";
    }
    // Each row starts from the same three lines, deletes by one kind of key and checks that the
    // sums follow on both sides, the fees and the receipt.
    void recompute()
    {
        QFETCH(QString, by);
        QFETCH(QString, f1);
        QFETCH(QString, f2);
        QFETCH(QString, receipt);
        // The lines of the previous row have to go first: F2 is written off in full below, which
        // would be refused if an older line still counted.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_apportion")));
        QVERIFY(writeOff(QStringLiteral("F1"), QStringLiteral("40"), QStringLiteral("284.94")));
        QVERIFY(writeOff(QStringLiteral("F1"), QStringLiteral("60"), QStringLiteral("427.40")));
        QVERIFY(writeOff(QStringLiteral("F2"), QStringLiteral("50"), QStringLiteral("356.17")));
        // Numbers grow in the order of writing, so the smallest one is the 40 of F1.
        const QString firstLine = feeValue(QStringLiteral("SELECT min(aid) FROM bus_apportion"));
        Bus_Apportion line;
        // DeleteByID takes the line number, the fee number and the receipt number in this order;
        // an empty one sets no limit, but all three empty is refused.
        bool ok = false;
        if (by == QLatin1String("fee"))
            ok = line.DeleteByID(QString(), QStringLiteral("F1"), QString());
        else if (by == QLatin1String("receipt"))
            ok = line.DeleteByID(QString(), QString(), m_receipt);
        else if (by == QLatin1String("line"))
            ok = line.DeleteByID(firstLine, QStringLiteral("F1"), QString());
        else
            ok = line.DeleteByID(QString(), QString(), QString());
        QCOMPARE(ok, !by.isEmpty());
        QCOMPARE(sumOf(QStringLiteral("F1")), f1);
        QCOMPARE(sumOf(QStringLiteral("F2")), f2);
        QCOMPARE(receiptSum(), receipt);
        // The explicit recompute agrees with what the database keeps.
        if (!by.isEmpty())
            QVERIFY(line.cmnUpdateAmortize(QString(), QStringLiteral("F1"), m_receipt));
        // Without a key there is nothing to recompute, so the call is refused and the sum below
        // stays the same.
        QVERIFY(!line.cmnUpdateAmortize(QString(), QString(), QString()));
        QCOMPARE(receiptSum(), receipt);
        // A number given twice, in another case, and the receipt twice: each
        // row's lines are summed once.
        QVERIFY(feeExec(QStringLiteral("SELECT settle_recompute(ARRAY['F1', 'f1', 'F2', 'F1']::citext[],"
                                       " ARRAY[?::integer, ?::integer])"),
                        {m_receipt, m_receipt}));
        // Summing a fee twice would show here: in the "line" row F1 would read 120 instead of 60.
        QCOMPARE(sumOf(QStringLiteral("F1")), f1);
        QCOMPARE(sumOf(QStringLiteral("F2")), f2);
        QCOMPARE(receiptSum(), receipt);
        Bus_Apportion::Collection live;
        // The last argument asks for lines with flag 0. F1 keeps one of its two lines when a
        // single one was deleted, both when nothing was, and none in the other rows.
        QVERIFY(line.GetBus_Apportion(live, QString(), QStringLiteral("F1"), QString(), QStringLiteral("0")));
        QCOMPARE(live.count(), by == QLatin1String("line") ? 1 : (by.isEmpty() ? 2 : 0));
        verifyInvariants();
    }

    // Goes past the record classes with plain statements to show that the database itself guards
    // the sums, then voids the receipt through its class.
    void feeDeleteAndReceiptVoidCancelTheirLines()
    {
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_apportion")));
        QVERIFY(writeOff(QStringLiteral("F1"), QStringLiteral("40"), QStringLiteral("284.94")));
        QVERIFY(writeOff(QStringLiteral("F2"), QStringLiteral("50"), QStringLiteral("356.17")));
        // A written-off fee is not deleted: its lines and the receipt's sum stay.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'F2'")));
        QCOMPARE(sumOf(QStringLiteral("F2")), QStringLiteral("50.0000"));
        // An amount is never cut below what is written off of it.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE bus_expense SET expensesum = 30 WHERE expenseid = 'F1'")));
        // 284.94 + 356.17 = 641.11 is already used of the receipt, so 100 would be too little.
        QVERIFY(!core::Db().execute(QStringLiteral("UPDATE bus_income SET incomeamount = 100 WHERE aid = ?::integer"),
                                    {m_receipt}));
        // A written sum never sticks.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET apportionamount = 99 WHERE expenseid = 'F1'")));
        // The UPDATE to 99 succeeds, but the sum of the live lines replaces the value it wrote.
        QCOMPARE(sumOf(QStringLiteral("F1")), QStringLiteral("40.0000"));
        verifyInvariants();
        // Voiding the receipt cancels the rest.
        Bus_Income r;
        // One call voids the receipt and cancels its lines, so the fee's sum falls to zero without
        // a statement on the fee.
        QVERIFY(r.DeleteByID(m_receipt));
        QCOMPARE(sumOf(QStringLiteral("F1")), QStringLiteral("0.0000"));
        QCOMPARE(receiptSum(), QStringLiteral("0.0000"));
        // Puts the receipt back to live, and the invariants are checked in that state as well.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_income SET delflag = 0 WHERE aid = ?::integer"), {m_receipt}));
        verifyInvariants();
    }

    void feeGrid()
    {
        spread::SpreadGrid grid;
        // Sets up the columns alone; the list loader then fills the same grid and must keep to its
        // column count.
        SetExpenseGridHead(&grid);
        QCOMPARE(grid.MaxCols(), kExpenseGridColumns);
        QCOMPARE(grid.MaxRows(), 0);
        // Headings read as words, without the padding of the old labels.
        QCOMPARE(grid.GetText(13, 0), QStringLiteral("数量"));
        QCOMPARE(grid.GetText(15, 0), QStringLiteral("金额"));
        QCOMPARE(grid.GetText(23, 0), QStringLiteral("备注"));
        QCOMPARE(grid.GetText(29, 0), QStringLiteral("核销金额"));
        // Column 3 holds the fee number and 25 the direction, as the checks after loading show.
        // Both are hidden but can still be read.
        QVERIFY(grid.ColHidden(3) && grid.ColHidden(25) && !grid.ColHidden(26));
        // The fee list fills those columns, the type and the user by name.
        grid::ListRequest none;
        // No fee has an empty number, so the load succeeds with no rows.
        none.condition = {QStringLiteral(" AND a.expenseid = ?"), {QString()}};
        QVERIFY(grid::ListLoader(ExpenseGridList()).load(&grid, none));
        QCOMPARE(grid.MaxRows(), 0);
        const auto fee = GetExpenseByID(QStringLiteral("F3"));
        QVERIFY(fee.has_value());
        grid::ListRequest one;
        one.condition = {QStringLiteral(" AND a.expenseid = ?"), {QStringLiteral("F3")}};
        QVERIFY(grid::ListLoader(ExpenseGridList()).load(&grid, one));
        QCOMPARE(grid.MaxRows(), 1);
        QCOMPARE(grid.MaxCols(), kExpenseGridColumns);
        QCOMPARE(grid.GetText(3, 1), QStringLiteral("F3"));
        // The amount with its cents, as every list shows money.
        QCOMPARE(grid.GetText(15, 1), QStringLiteral("300.00"));
        // The record keeps the four decimals of the database while the grid shows two.
        QCOMPARE(fee->ExpenseSum(), QStringLiteral("300.0000"));
        QCOMPARE(grid.GetText(19, 1), fee->OperateDate());
        // The list shows names where the fee stores codes: the fee type, the direction and the
        // user.
        QCOMPARE(grid.GetText(9, 1), QStringLiteral("海运费"));
        QCOMPARE(grid.GetText(25, 1), QStringLiteral("应付"));
        QCOMPARE(grid.GetText(20, 1), QStringLiteral("系统管理员"));
        // A deleted fee is found too; an empty number finds none.
        {
            // Only for the look: F3 stays on its bill, which a deleted fee
            // cannot (the database refuses it at the commit).
            db::Transaction tx(core::Db());
            // The transaction is never committed, so the flag does not outlast this block. Without
            // a running transaction the UPDATE below would have to stand on its own.
            QVERIFY(tx.started());
            QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expenseid = 'F3'")));
            QVERIFY(GetExpenseByID(QStringLiteral("F3")).has_value());
        }
        QVERIFY(!GetExpenseByID(QString()).has_value());

        // The bills of a job without bills: the headings only.
        spread::SpreadGrid bills;
        QVERIFY(LoadConsignAccounts(&bills, QStringLiteral("J2")));
        QCOMPARE(bills.MaxRows(), 0);
        QCOMPARE(bills.GetText(9, 0), QStringLiteral("已销金额"));
        // The same grid is filled again, this time with the bills that earlier slots left on J1;
        // lineProtocol() alone adds two.
        QVERIFY(LoadConsignAccounts(&bills, QStringLiteral("J1")));
        QVERIFY(bills.MaxRows() >= 2);
    }

    // Air jobs label the numbers MAWB and HAWB, sea jobs MB/L and HB/L. An empty number drops out
    // together with its label, the semicolon stands only between two, and the blanks around H1 are
    // trimmed.
    void jobBlock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("text");
        QTest::newRow("air, master only") << "空运出口" << "M1" << "" << "MAWB:M1";
        QTest::newRow("air, both") << "空运出口" << "M1" << " H1 " << "MAWB:M1;HAWB:H1";
        QTest::newRow("sea, both") << "海运出口" << "M1" << " H1 " << "MB/L:M1;HB/L:H1";
        QTest::newRow("sea import, house only") << "海运进口" << "" << "H1" << "HB/L:H1";
        QTest::newRow("neither") << "海运出口" << "" << "" << "";
    }
    // Two routines fill the same block from the same fees and must agree on the bill text, but
    // they treat the party differently.
    void jobBlock()
    {
        QFETCH(QString, kind);
        QFETCH(QString, master);
        QFETCH(QString, house);
        QFETCH(QString, text);
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET mawbbh = ?, hawbbh = ? WHERE ywlsh = 'J1'"), {master, house}));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET ywlx = ? WHERE ywlsh = 'J1'"), {kind}));
        // Runs at every exit, also when a failed check returns early, so later slots find J1 as a
        // sea export job again.
        const auto restore = qScopeGuard([] { feeExec(QStringLiteral("UPDATE a_gzzb SET ywlx = '海运出口' WHERE ywlsh = 'J1'")); });
        AccountJobBlock first, second;
        // The old tag makes the difference visible. The first routine replaces it with the fees'
        // party C001 and takes that as the number too; the second ends with "OLD" as its number.
        first.balanceCoTag = second.balanceCoTag = QStringLiteral("OLD");
        FillAccountJobInfo(first, MakeFeeList({QStringLiteral("F1"), QStringLiteral("F2")}));
        // The list is given here in its written form, quoted numbers with commas, which
        // ParseFeeList() also reads in combos().
        FillAccountJobInfo2(second, QStringLiteral("'F1','F2'"));
        QCOMPARE(first.tdh, text);
        QCOMPARE(second.tdh, text);
        QCOMPARE(first.consignCode, QStringLiteral("J1"));
        QCOMPARE(first.boatLine, QStringLiteral("EVER001E"));
        QCOMPARE(first.loadPort, QStringLiteral("SHANGHAI"));
        QCOMPARE(first.balanceCoTag, QStringLiteral("C001"));
        QCOMPARE(first.balanceCoNo, QStringLiteral("C001"));
        QCOMPARE(second.balanceCoNo, QStringLiteral("OLD"));
        QCOMPARE(first.boatDate, QStringLiteral("2026-11-05"));
        // No list: nothing changes.
        AccountJobBlock untouched;
        FillAccountJobInfo(untouched, QString());
        QVERIFY(untouched.consignCode.isEmpty());
    }

    void combos()
    {
        QComboBox box;
        FillAccountTypeCbo(&box);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QStringLiteral("我方应收"));
        // The box still holds the two account types; with no party given it has to end up empty
        // and not keep them.
        FillAccountTitleCbo(&box, QString());
        QCOMPARE(box.count(), 0);
        QVERIFY(FillCurrencyCbo(&box));
        QVERIFY(box.findText(QStringLiteral("USD")) >= 0);
        QCOMPARE(ParseFeeList(QStringLiteral("'F1','F2'")), (QStringList{"F1", "F2"}));
        // No fees give an empty text, not a pair of quotes; FillAccountJobInfo() takes such a text
        // as no list and changes nothing.
        QCOMPARE(MakeFeeList({}), QString());
        QCOMPARE(GetCurrID(QStringLiteral("USD")), QStringLiteral("USD"));
        QCOMPARE(GetCurrName(QString()), QString());
        spread::SpreadGrid grid;
        QVERIFY(!SetPackKindCellCombo(&grid, 1, 0));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below for the
// program to link.
VT_TEST_MAIN(TstSettlementRecords)
#include "tst_settlementrecords.moc"
