// The invoice record layer: the header's insert and save of changes, the
// fee links with their history, the amount block's checks, the void in one
// transaction, one live header per number from two desks at once, and the
// amounts of the amount block.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/LoginSession.h"
#include "client/invoices/InvoiceRecords.h"
#include "client/invoices/InvoiceRoutines.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace vt;
using namespace vt::invoices;
using test::feeCount;
using test::feeExec;
using test::feeValue;

// Checks the invoice record classes and amount routines directly against a database, without a
// window. initTestCase fills one fresh database that the later tests share, and Qt Test runs the
// slots in the order declared, so a test finds what an earlier one left. A fee can sit on one live
// document at a time; tests that store a document with F1, F2 or F4 therefore void it before they
// end. saveFailureLeavesNothing also needs the function t_refuse that voidInOneTransaction
// creates, and printLines counts a whole table, which it expects to find empty.
class TstInvoiceRecords : public QObject {
    Q_OBJECT

    QString xminOf(const QString &aid) { return feeValue(QStringLiteral("SELECT xmin::text FROM bus_invoice WHERE aid = ?::bigint"), {aid}); }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        // The sums and rates below are the input of later expectations: F1 and F2 give the
        // converted lines in conversion(), F1 to F4 the currency choices in defaultCurrency(). F1
        // and F2 belong to job J1, F3 and F4 to J2, which the header fill relies on to tell the
        // first fee's job from the second's. A changed sum, rate or job here changes those
        // results.
        QVERIFY(test::invoiceFee(QStringLiteral("F1"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("100.00"), QStringLiteral("1")));
        QVERIFY(test::invoiceFee(QStringLiteral("F2"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("10.00"), QStringLiteral("7.1234")));
        QVERIFY(test::invoiceFee(QStringLiteral("F3"), QStringLiteral("J2"), QStringLiteral("USD"), QStringLiteral("20.00"), QStringLiteral("7.1234"), 1));
        QVERIFY(test::invoiceFee(QStringLiteral("F4"), QStringLiteral("J2"), QStringLiteral("CNY"), QStringLiteral("5.00"), QStringLiteral("1")));
    }

    void newHeaderIsLiveAndUnchangedCopyWritesNothing()
    {
        bus_Invoice h;
        QVERIFY(h.setInvoiceID(QStringLiteral("H-1")));
        QVERIFY(h.setInvoiceCurrType(QStringLiteral("CNY")));
        QVERIFY(h.setInvoiceRemark(QString()));
        // Set to 1 on purpose: the insert must not take the flag over from the object, and the
        // stored row has to read 0.
        QVERIFY(h.setDelFlag(QStringLiteral("1")));
        QString aid;
        bus_Invoice writer;
        // The empty aid makes this an insert. The new key comes back both in aid and in h itself,
        // which the comparison with h.AID() checks, so the next save of h finds its row.
        QVERIFY2(writer.ObjToDb(h, aid), qPrintable(h.lastError().message));
        QVERIFY(!aid.isEmpty());
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_invoice WHERE aid = ?::bigint"), {aid}), QStringLiteral("0"));
        QCOMPARE(h.AID(), aid);
        // Saved again against an equal copy: no statement, the row untouched.
        const bus_Invoice copy = h;
        // In PostgreSQL xmin names the transaction that wrote the current row version. An UPDATE
        // writes a new row version even when the values are equal, so an unchanged xmin shows that
        // no UPDATE reached the row, which comparing the columns could not show.
        const QString before = xminOf(aid);
        QVERIFY(writer.ObjToDb(h, aid, &copy));
        QCOMPARE(xminOf(aid), before);
        // A cleared column is written as NULL, an emptied remark as ''.
        bus_Invoice changed = h;
        QVERIFY(changed.setBoatInf(QStringLiteral("COSCO")));
        // The copy still holds the header as it was stored, so the difference is boatinf alone and
        // this save, unlike the one before, has to write.
        QVERIFY(writer.ObjToDb(changed, aid, &copy));
        QCOMPARE(feeValue(QStringLiteral("SELECT boatinf FROM bus_invoice WHERE aid = ?::bigint"), {aid}), QStringLiteral("COSCO"));
        // The filter of a range with a bound that is no number filters nothing.
        InvoiceFilter f;
        f.amountFrom = QStringLiteral("x");
        f.amountTo = QStringLiteral("10");
        bus_Invoice::Collection coll;
        QVERIFY(writer.Getbus_Invoice(coll, f));
        QVERIFY(coll.contains(aid));
        // An empty key has to come back as a failure, so that a window with no stored invoice
        // cannot take its void for done. The row is then removed by its real key.
        QVERIFY(!writer.DeleteByID(QString()));
        QVERIFY(writer.DeleteByID(aid));
    }

    void linkProtocol()
    {
        // History rows are counted against this starting value, so the test does not depend on
        // what the table held before. Each fee newly put on a document adds one row: two after the
        // first save, and still two after the second.
        const int logBefore = feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE operatetype = '进入发票'"));
        const InvoiceSaveResult first = test::saveDocument(QStringLiteral("L-1"), {QStringLiteral("F1"), QStringLiteral("F2")});
        QCOMPARE(first.outcome, InvoiceSaveResult::Saved);
        QVERIFY(first.failedFees.isEmpty());
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid = ?::bigint AND delflag = 0"), {first.aid}), 2);
        // Being on a document shows in two columns of the fee, the number and binvoice. They are
        // tested together because the release and the void below treat them differently.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid IN ('F1', 'F2')"
                                         " AND invoicenumber = 'L-1' AND binvoice = 1")), 2);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE operatetype = '进入发票'")), logBefore + 2);
        QCOMPARE(feeValue(QStringLiteral("SELECT jsztmc FROM a_gzzb WHERE ywlsh = 'J1'")).trimmed(), QStringLiteral("发票已开"));
        // Saved again with F1 only: F2's link is released and F2 loses the
        // number, keeping bInvoice; F1's link revives without a history row.
        const InvoiceSaveResult second = test::saveDocument(QStringLiteral("L-1"), {QStringLiteral("F1")}, first.aid);
        QCOMPARE(second.outcome, InvoiceSaveResult::Saved);
        QCOMPARE(second.aid, first.aid);
        // A released link stays in the table with delflag 1. That row matters further down, where
        // F2 has a released link on L-1 and a live one on L-2 at the same time.
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_invoiceexpense WHERE aid = ?::bigint AND expenseid = 'F2'"), {first.aid}),
                 QStringLiteral("1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'F2'")),
                 QStringLiteral("|1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_invoiceexpense WHERE aid = ?::bigint AND expenseid = 'F1'"), {first.aid}),
                 QStringLiteral("0"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE operatetype = '进入发票'")), logBefore + 2);
        // F2 goes onto another document; releasing and voiding the first
        // one leaves F2 with the other document's number.
        const InvoiceSaveResult other = test::saveDocument(QStringLiteral("L-2"), {QStringLiteral("F2")});
        QCOMPARE(other.outcome, InvoiceSaveResult::Saved);
        bus_InvoiceExpense links;
        // The rows of first.aid still include F2's released link. Clearing the number of each fee
        // found there would wipe L-2 from F2, so the release may touch just the fees that carry
        // this document's own number. The void further down has to hold to the same rule.
        QVERIFY(links.DeleteByID(first.aid));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'F2'")), QStringLiteral("L-2"));
        bus_Invoice h;
        QVERIFY(h.DeleteByID(first.aid));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'F2'")),
                 QStringLiteral("L-2|1"));
        // After the void F1 has neither number nor binvoice. That differs from F2 after its
        // release by the second save, which lost the number but kept binvoice at 1.
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'F1'")),
                 QStringLiteral("|0"));
        // A fee on a live document cannot go onto a second one: its row fails, unmarked.
        const InvoiceSaveResult third = test::saveDocument(QStringLiteral("L-3"), {QStringLiteral("F1"), QStringLiteral("F2")});
        // A fee that cannot be linked does not fail the document: the outcome is Saved with F1 on
        // it, and the caller learns of F2 from failedFees. Code that looks at the outcome alone
        // would miss that the save was partial.
        QCOMPARE(third.outcome, InvoiceSaveResult::Saved);
        QCOMPARE(third.failedFees, QStringList{QStringLiteral("F2")});
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'F2'")), QStringLiteral("L-2"));
        // Both documents go again, so that F1 and F2 are free for the tests that follow.
        QVERIFY(h.DeleteByID(other.aid));
        QVERIFY(h.DeleteByID(third.aid));
        QVERIFY(!links.DeleteByID(QString()));
    }

    void amountBlockChecks()
    {
        bus_InvoiceExpesneCal cal;
        QString error;
        // The setters report a refused value through this callback and also by returning false.
        // The lambda keeps the latest text in a local variable, so cal must not report anything
        // after this test has returned.
        cal.DataError = [&error](const QString &, const QString &e) { error = e; };
        // 21 digits are too long for the number, and the text handed to the callback has to start
        // with the field's label so that a user can tell which box is meant.
        QVERIFY(!cal.setInvoiceID(QString(21, u'9')));
        QVERIFY(cal.bDirty);
        QVERIFY2(error.startsWith(QStringLiteral("发票号")), qPrintable(error));
        // Empty is judged per field: the delete flag must have a value, while a cargo description
        // may be blank.
        QVERIFY(!cal.setDelFlag(QString()));
        QVERIFY(cal.setCargoDesc(QString()));
        // A cargo text with an apostrophe is stored as it is.
        const InvoiceSaveResult r = test::saveDocument(QStringLiteral("C-1"), {QStringLiteral("F4")});
        QCOMPARE(r.outcome, InvoiceSaveResult::Saved);
        bus_InvoiceExpesneCal stored;
        bool found = false;
        // Load tells two things apart: the return value says whether the read worked, found
        // whether there was a row. The && also fixes the order, so found is read after Load has
        // set it.
        QVERIFY(stored.Load(r.aid, found) && found);
        // Taken after the load and before the edit. ObjToDb compares against it, so a copy made
        // after the edit would equal the object and nothing would be written.
        const bus_InvoiceExpesneCal copy = stored;
        QVERIFY(stored.setCargoDesc(QStringLiteral("LADIES' GARMENTS")));
        QVERIFY(stored.ObjToDb(stored, &copy));
        QCOMPARE(feeValue(QStringLiteral("SELECT cargodesc FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"), {r.aid}),
                 QStringLiteral("LADIES' GARMENTS"));
        bus_Invoice h;
        QVERIFY(h.DeleteByID(r.aid));
    }

    void voidInOneTransaction()
    {
        const InvoiceSaveResult r = test::saveDocument(QStringLiteral("V-1"), {QStringLiteral("F1"), QStringLiteral("F4")});
        QCOMPARE(r.outcome, InvoiceSaveResult::Saved);
        // The last statement of the void fails: nothing of it stays.
        QVERIFY(feeExec(QStringLiteral("CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$"
                                       " BEGIN RAISE EXCEPTION 'refused by test'; END $$")));
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_refuse_cal BEFORE DELETE ON bus_invoiceexpesnecal"
                                       " FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        bus_Invoice h;
        QVERIFY(!h.DeleteByID(r.aid));
        QVERIFY(h.lastError().message.contains(QStringLiteral("refused by test")));
        // Header, links and fee marks are what the void changes besides the amount block. Finding
        // all of them as they were, two live links and two fees marked V-1 included, shows that
        // the failure rolled back the whole void and not just its failing statement.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE aid = ?::bigint"), {r.aid}), 1);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid = ?::bigint AND delflag = 0"), {r.aid}), 2);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE invoicenumber = 'V-1' AND binvoice = 1")), 2);
        QVERIFY(feeExec(QStringLiteral("DROP TRIGGER t_refuse_cal ON bus_invoiceexpesnecal")));
        // The same call on the same object succeeds once the trigger is gone, so the failed
        // attempt left neither the object nor the connection stuck in a broken transaction.
        QVERIFY(h.DeleteByID(r.aid));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE aid = ?::bigint"), {r.aid}), 0);
        // Counted without regard to delflag: the void deletes the link rows, whereas releasing
        // them in linkProtocol left them in place with delflag 1.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid = ?::bigint"), {r.aid}), 0);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"), {r.aid}), 0);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid IN ('F1', 'F4')"
                                         " AND invoicenumber = '' AND binvoice = 0")), 2);
    }

    void saveFailureLeavesNothing()
    {
        // The amount block's insert fails: no header, link or fee mark stays.
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_refuse_cal_ins BEFORE INSERT ON bus_invoiceexpesnecal"
                                       " FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        const InvoiceSaveResult r = test::saveDocument(QStringLiteral("X-1"), {QStringLiteral("F1")});
        // Dropped before the first check of the result. A failed check returns from the slot at
        // once, and a trigger left behind would make the saves of the later tests fail as well.
        QVERIFY(feeExec(QStringLiteral("DROP TRIGGER t_refuse_cal_ins ON bus_invoiceexpesnecal")));
        QCOMPARE(r.outcome, InvoiceSaveResult::Failed);
        QVERIFY(r.error.message.contains(QStringLiteral("refused by test")));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'X-1'")), 0);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE invoiceid = 'X-1'")), 0);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'F1'")), QString());
    }

    void oneLiveHeaderPerNumberFromTwoDesks()
    {
        // The other desk saves the number and holds its transaction open
        // until this desk's save waits for it; that save is then refused.
        std::atomic<int> stage{0};
        QString otherError;
        // Copied on this thread before the other one starts, so that thread opens its own
        // connection and does not touch core::Db(), which this thread is using for the save.
        const db::ConnectionParams params = core::Db().params();
        // The stages are 0 while starting, 1 once the insert has been made, 2 when finished and 3
        // when the connection could not be opened. stage is atomic because both threads use it;
        // otherError is a plain string, and this thread reads it after the join.
        std::thread other([&] {
            db::Connection c(QStringLiteral("other-desk"));
            if (!c.open(params)) {
                otherError = c.lastError().message;
                stage = 3;
                return;
            }
            c.begin();
            if (!c.execute(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype, invoiceremark) VALUES ('D-1', 'CNY', '')")))
                otherError = c.lastError().message;
            stage = 1;
            // Holds the number until this desk's save waits on it (or a
            // generous limit passes, should the save not wait at all).
            test::holdUntilWaitedOn(c);
            c.commit();
            c.close();
            stage = 2;
        });
        // Waits for any stage but 0. Saving earlier could let this desk take the number first, and
        // then the other desk would be the one refused.
        while (stage == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const InvoiceSaveResult mine = test::saveDocument(QStringLiteral("D-1"), {QStringLiteral("F4")});
        // The join comes before the first check: a failed check returns from the function, and
        // destroying a std::thread that has not been joined ends the whole program.
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(mine.outcome == InvoiceSaveResult::DuplicateNumber, qPrintable(mine.error.code + u' ' + mine.error.message));
        // The one row is the other desk's. It has no fees, so F4 has to be unmarked although this
        // desk's save had asked for it.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'D-1'")), 1);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'F4'")), QString());
    }

    // Another desk changes a fee and holds its transaction while this one
    // links the fee to a live invoice or note: the link waits for the fee's
    // row and is refused once the other desk's change is committed, never
    // stored against the fee as it was before.
    void linkRefusedWhileItsFeeChanges_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("kept");
        const QStringList documents{QStringLiteral("INVOICE"), QStringLiteral("DEBIT NOTE")};
        // Two kinds of document times three changes give six rows. Each row carries the SET clause
        // the other desk runs and a query that reads true once that change is stored: the fee
        // starts at 300.00, so raising it by 1000 has to leave 1300.
        for (const QString &document : documents) {
            QTest::addRow("%s, fee deleted", qPrintable(document))
                << document << QStringLiteral("bdelflag = 1") << QStringLiteral("SELECT bdelflag = 1 FROM bus_expense WHERE expenseid = ?");
            QTest::addRow("%s, amount raised", qPrintable(document))
                << document << QStringLiteral("expensesum = expensesum + 1000, unitprice = unitprice + 1000")
                << QStringLiteral("SELECT expensesum = 1300 FROM bus_expense WHERE expenseid = ?");
            QTest::addRow("%s, party changed", qPrintable(document))
                << document << QStringLiteral("balanceunitid = 'C002'")
                << QStringLiteral("SELECT balanceunitid = 'C002' FROM bus_expense WHERE expenseid = ?");
        }
    }
    void linkRefusedWhileItsFeeChanges()
    {
        QFETCH(QString, document);
        QFETCH(QString, change);
        QFETCH(QString, kept);
        // The headers made here are not removed, so each data row needs a fee and a number of its
        // own: RACE1 with RACE-V1, RACE2 with RACE-V2 and so on.
        static int n = 0;
        const QString fee = QStringLiteral("RACE%1").arg(++n);
        const QString number = QStringLiteral("RACE-V%1").arg(n);
        QVERIFY(test::invoiceFee(fee, QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("300.00"), QStringLiteral("1")));
        // Header and link are written with plain SQL instead of saveDocument, so the refusal has
        // to come from the database itself, whichever program writes the link.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_invoice (invoiceid, invoicecurrtype, invoiceremark, opertype, delflag) VALUES (?, 'CNY', 'J1', ?, 0)"),
                        {number, document}));
        const QString aid = feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = ?"), {number});
        std::atomic<int> stage{0};
        QString otherError;
        const db::ConnectionParams params = core::Db().params();
        std::thread other([&] {
            db::Connection c(QStringLiteral("fee-desk"));
            if (!c.open(params)) {
                otherError = c.lastError().message;
                stage = 2;
                return;
            }
            if (!c.begin() || !c.execute(QStringLiteral("UPDATE bus_expense SET %1 WHERE expenseid = ?").arg(change), {fee}))
                otherError = c.lastError().message;
            stage = 1;
            test::holdUntilWaitedOn(c);
            // The first error is kept: a failed update usually makes the commit fail too, and the
            // commit's text would hide the cause.
            if (!c.commit() && otherError.isEmpty())
                otherError = c.lastError().message;
            c.close();
            stage = 2;
        });
        while (stage == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        db::Connection &mine = core::Db();
        // The refusal may arrive at the insert or at the commit, and both count. The message is
        // read right after the step that failed, since the rollback is a further call on the same
        // connection and could replace it.
        bool linked = mine.begin()
                      && mine.execute(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid, invoiceid) VALUES (?::bigint, ?, ?)"),
                                      {aid, fee, number});
        QString refusal = mine.lastError().message;
        if (linked) {
            linked = mine.commit();
            refusal = mine.lastError().message;
        } else {
            mine.rollback();
        }
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(!linked, "linked while the other desk changed the fee");
        QVERIFY2(refusal.contains(QStringLiteral("刚被其他用户修改")), qPrintable(refusal));
        QCOMPARE(feeValue(kept, {fee}), QStringLiteral("true"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE expenseid = ?"), {fee}), 0);
        // Without the race the same link goes through.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bdelflag = 0 WHERE expenseid = ?"), {fee}));
        QVERIFY2(feeExec(QStringLiteral("INSERT INTO bus_invoiceexpense (aid, expenseid, invoiceid) VALUES (?::bigint, ?, ?)"),
                         {aid, fee, number}),
                 qPrintable(core::Db().lastError().message));
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<int>("messages");
        // CNY 100.00 and USD 10.00 at 7.1234: the yuan fee goes through its
        // rate to CNY and the dollar's rate of the day.
        QTest::newRow("in dollars") << "USD" << QStringList{"14.04", "10.00"} << "24.04" << 0;
        QTest::newRow("in yuan") << "CNY" << QStringList{"100.00", "71.23"} << "171.23" << 0;
        // Without a rate a fee keeps its place with an empty text and brings one message, hence
        // two empty lines, two messages and a total of 0.00.
        QTest::newRow("no rate of the total") << "GBP" << QStringList{"", ""} << "0.00" << 2;
    }

    void conversion()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, lines);
        QFETCH(QString, sum);
        QFETCH(int, messages);
        std::vector<FeeLine> fees;
        db::DbError error;
        QVERIFY(ReadFeeLines({QStringLiteral("F1"), QStringLiteral("F2")}, fees, error));
        const Conversion c = ConvertFees(fees, total, QDate(2026, 6, 1));
        QCOMPARE(c.converted, lines);
        QCOMPARE(c.totalText, sum);
        QCOMPARE(int(c.rateMessages.size()), messages);
        if (messages)
            QCOMPARE(c.rateMessages.first(), QStringLiteral("汇率设置错误，请设置CNY和GBP的汇率"));
        // Words exist for dollar and yuan totals alone; for GBP they have to be empty.
        QCOMPARE(c.words.isEmpty(), total != u"USD" && total != u"CNY");
        QVERIFY(!c.words.contains(QStringLiteral("??")));
        QCOMPARE(DefaultInvoiceCurrency({QStringLiteral("F1"), QStringLiteral("F2")}, error), QStringLiteral("USD"));
    }

    // A stored rate of 0 is no rate: the fee gets the rate message, never 0.00.
    void zeroRateIsNoRate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::newRow("rate 0") << "0";
        QTest::newRow("rate 0.00000000") << "0.00000000";
        QTest::newRow("no rate") << "";
    }
    void zeroRateIsNoRate()
    {
        QFETCH(QString, rate);
        FeeLine usd;
        usd.feeId = QStringLiteral("Z1");
        usd.currency = QStringLiteral("USD");
        usd.sum = Decimal::parse(u"100.00");
        // The empty tag leaves usd.rate at its default, so the three rows cover a rate that was
        // never set, a plain 0 and a 0 with eight decimals.
        if (!rate.isEmpty())
            usd.rate = Decimal::parse(rate);
        FeeLine cny;
        cny.feeId = QStringLiteral("Z2");
        cny.currency = QStringLiteral("CNY");
        cny.sum = Decimal::parse(u"50.00");
        cny.rate = Decimal::parse(u"1");
        const Conversion c = ConvertFees({usd, cny}, QStringLiteral("CNY"), QDate(2026, 6, 1));
        // The fee without a rate leaves an empty text at its own position, so entry n of converted
        // still belongs to fee n. The yuan fee beside it converts as usual and adds no message.
        QCOMPARE(c.converted, (QStringList{QString(), QStringLiteral("50.00")}));
        QCOMPARE(c.rateMessages, QStringList{QStringLiteral("汇率设置错误，请设置USD和CNY的汇率")});
    }

    // The database keeps a stored block adding up, whatever writes it: a
    // total or a converted line typed over alone is refused.
    void storedBlockAddsUp_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("total typed over") << "UPDATE bus_invoiceexpesnecal SET hzje1 = '999.99' WHERE aid = ?::bigint" << false;
        // F4 is a single fee of CNY 5.00, so its block holds one line and the total 5.00. A line
        // of 1.00 no longer adds up to that.
        QTest::newRow("a line typed over") << "UPDATE bus_invoiceexpesnecal SET calamount = '1.00' || chr(10) WHERE aid = ?::bigint" << false;
        QTest::newRow("total no number") << "UPDATE bus_invoiceexpesnecal SET hzje1 = 'abc' WHERE aid = ?::bigint" << false;
        // 1.00 + 2.50 = 3.50 agrees within the block and is accepted, although F4 itself is 5.00.
        // The database checks that the lines add up to the total, not that they match the fees;
        // that comparison belongs to the invoice window.
        QTest::newRow("line and total together")
            << "UPDATE bus_invoiceexpesnecal SET calamount = '1.00' || chr(13) || chr(10) || '2.50', hzje1 = '3.50' WHERE aid = ?::bigint"
            << true;
        QTest::newRow("other columns") << "UPDATE bus_invoiceexpesnecal SET printremark = 'x' WHERE aid = ?::bigint" << true;
    }
    void storedBlockAddsUp()
    {
        QFETCH(QString, change);
        QFETCH(bool, accepted);
        static int n = 0;
        const InvoiceSaveResult r = test::saveDocument(QStringLiteral("BA-%1").arg(++n), {QStringLiteral("F4")});
        QCOMPARE(r.outcome, InvoiceSaveResult::Saved);
        const QString before = feeValue(QStringLiteral("SELECT hzje1 || '|' || calamount FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"), {r.aid});
        QCOMPARE(feeExec(change, {r.aid}), accepted);
        // An accepted change has altered the columns, so they are compared just for the refused
        // ones.
        if (!accepted)
            QCOMPARE(feeValue(QStringLiteral("SELECT hzje1 || '|' || calamount FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"), {r.aid}),
                     before);
        bus_Invoice h;
        QVERIFY(h.DeleteByID(r.aid));
    }

    // A document without a number would link no fee: refused, nothing written.
    void emptyNumberIsRefusedBeforeAnyWrite()
    {
        // Whole tables are counted because a document with a blank number could not be looked up
        // by it afterwards. Two spaces have to count as no number.
        const int headers = feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice"));
        const int blocks = feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpesnecal"));
        const InvoiceSaveResult r = test::saveDocument(QStringLiteral("  "), {QStringLiteral("F1")});
        QCOMPARE(r.outcome, InvoiceSaveResult::HeaderRefused);
        QCOMPARE(r.error.message, QStringLiteral("发票号不能为空！"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice")), headers);
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpesnecal")), blocks);
    }

    void capitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("invoice total") << "1234.56" << "壹仟贰佰叁拾肆圆伍角陆分";
        // The third decimal is rounded half up before the words are made: 1234.555 becomes 1234.56
        // and reads the same as the row above, while 71.23400000 below becomes 71.23.
        QTest::newRow("third decimal") << "1234.555" << "壹仟贰佰叁拾肆圆伍角陆分";
        QTest::newRow("rate product") << "71.23400000" << "柒拾壹圆贰角叁分";
    }

    void capitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(TotalInCapitals(*Decimal::parse(amount)), words);
        QCOMPARE(FormatPointTwo(*Decimal::parse(u"0.5")), QStringLiteral("0.50"));
        QCOMPARE(FormatTotal(Decimal()), QStringLiteral("0.00"));
    }

    void defaultCurrency_data()
    {
        QTest::addColumn<QStringList>("fees");
        QTest::addColumn<QString>("currency");
        QTest::newRow("yuan only") << QStringList{"F1", "F4"} << "CNY";
        QTest::newRow("yuan and dollars") << QStringList{"F1", "F2"} << "USD";
        // F3 is in dollars but has bspecial 1, so it does not pull the choice to USD and F1's yuan
        // decides. With F2, an ordinary dollar fee, the same pair gives USD.
        QTest::newRow("an other dollar fee") << QStringList{"F1", "F3"} << "CNY";
        QTest::newRow("none") << QStringList{} << "";
    }

    void defaultCurrency()
    {
        QFETCH(QStringList, fees);
        QFETCH(QString, currency);
        // Sets the flag on each fee anew, so the rows do not depend on what an earlier test left
        // there.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bspecial = CASE WHEN expenseid = 'F3' THEN 1 ELSE 0 END")));
        db::DbError error;
        QCOMPARE(DefaultInvoiceCurrency(fees, error), currency);
    }

    void headerFillFromFirstFee()
    {
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET hb = 'COSCO', hc = ' V.1', mawbbh = 'MB1', zygmc = '上海',"
                                       " xhgmc = '汉堡', mdd = '汉堡港', tydhwms = 'GARMENTS' WHERE ywlsh = 'J1'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET tydhwms = 'GARMENTS' WHERE ywlsh = 'J2'")));
        HeaderFill fill;
        db::DbError error;
        // F2 belongs to J1 and F3 to J2, and just J1 was given a vessel, so the expected values
        // can come from the first fee's job alone. The port is 汉堡港 from mdd, although xhgmc holds
        // 汉堡.
        QVERIFY(ReadHeaderFill(HeaderFillKind::Fees, {QStringLiteral("F2"), QStringLiteral("F3")}, fill, error));
        QVERIFY(fill.found);
        QCOMPARE(fill.job, QStringLiteral("J1"));
        QCOMPARE(fill.boatInf, QStringLiteral("COSCO V.1"));
        QCOMPARE(fill.sailNo, QStringLiteral("MB1"));
        QCOMPARE(fill.discPort, QStringLiteral("汉堡港"));
        QCOMPARE(fill.currency, QStringLiteral("USD"));
        QVERIFY(fill.sailDate && *fill.sailDate == QDate(2026, 11, 5));
        // Only audited fees count for the audited fill.
        QVERIFY(ReadHeaderFill(HeaderFillKind::AuditedFees, {QStringLiteral("F2")}, fill, error));
        QVERIFY(!fill.found);
        QString cargo;
        // The fees belong to two jobs with the same cargo text, which has to appear once and not
        // once per job.
        QVERIFY(GetCargoDescription({QStringLiteral("F1"), QStringLiteral("F3")}, cargo, error));
        QCOMPARE(cargo, QStringLiteral("GARMENTS"));
        QVERIFY(cmnChkCKOrJK({QStringLiteral("F1")}, error) == std::optional<int>(1));
        QVERIFY(cmnChkCKOrJK({}, error) == std::optional<int>(0));
    }

    void printLines()
    {
        bus_InvoiceExpensePrint line;
        QVERIFY(line.setInvoiceID(QStringLiteral("P-1")));
        QVERIFY(line.setExpenseName(QStringLiteral("海运费")));
        QVERIFY(line.setExpenseAmount(QStringLiteral("100")));
        QVERIFY(line.setExpenseID(QStringLiteral("F1")));
        QVERIFY(line.setDelFlag(QStringLiteral("0")));
        QVERIFY2(line.ObjToDb(line), qPrintable(line.lastError().message));
        // Saving the same line again must not add a second row. The changed amount further down
        // goes into that row too, as the query without a WHERE clause shows.
        QVERIFY(line.ObjToDb(line));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpenseprint")), 1);
        bus_InvoiceExpensePrint moved = line;
        QVERIFY(moved.setExpenseAmount(QStringLiteral("120")));
        QVERIFY(line.ObjToDb(moved));
        QCOMPARE(feeValue(QStringLiteral("SELECT expenseamount::text FROM bus_invoiceexpenseprint")), QStringLiteral("120"));
        // With all five keys empty the call is refused; the invoice number alone is enough to name
        // the lines.
        QVERIFY(!line.DeleteByID(QString(), QString(), QString(), QString(), QString()));
        QVERIFY(line.DeleteByID(QStringLiteral("P-1"), QString(), QString(), QString(), QString()));
        bus_InvoiceExpensePrint::Collection coll;
        QVERIFY(line.Getbus_InvoiceExpensePrint(coll, QStringLiteral("P-1"), QString(), QString(), QString(), QString()));
        // The delete marks the line instead of removing it: it can still be read, with delete flag
        // 1.
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].DelFlag(), QStringLiteral("1"));
    }
};

// The class has Q_OBJECT but is defined in a .cpp file, so the moc output has to be included here,
// after the class.
VT_TEST_MAIN(TstInvoiceRecords)
#include "tst_invoicerecords.moc"
