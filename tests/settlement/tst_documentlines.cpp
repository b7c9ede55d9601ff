// The lines of bills and statements as two desks meet them: desk B changes
// a document's lines through its own window (or a line's remark straight in
// the table) after desk A opened it; A then saves its stale window. B's
// change stands, or A is refused naming the fee, never both. A bill deleted
// by B is not saved back. Then the smaller rules around them: a row without
// a fee, the statement picker before a unit, the bill's release of its fees,
// messages in the clerk's words and money in cents.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "client/core/AmountWords.h"
#include "client/core/FinanceParameters.h"
#include "client/fees/frmFeeYw.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/StatementRecords.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/settlement/SettlementTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OtherDesk.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmAccSelect.h"
#include "ui_frmAccount.h"
#include "ui_frmStatementAccount.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vt;
using namespace vt::settlement;
using test::column;
using test::feeExec;
using test::feeValue;

// Tests that store fees share one database, so they count up m_n for a party code of their own,
// such as B1 or T12, and build the fee numbers from it: B1X1, B1X2, B1Y1. Two desks are two
// windows on the same document in one process, or a window and a second connection. A bill window
// learns its mode and document from the shared fees::editFeeAccount(), which has to be filled in
// before the window is initialised; a statement window carries both as members of its own.
class TstDocumentLines : public QObject {
    Q_OBJECT

    int m_n = 0;

    // Stores one fee of job J1 for the party and then sets bauditing straight in the table. A
    // failing QVERIFY here marks the running test as failed but returns from this helper alone, so
    // the caller goes on with its next line. The macro returns without a value, which is why the
    // checking helpers are void and those with a result report failure through it.
    static void saveFee(const QString &id, const QString &party, const QString &sum, const QString &currency)
    {
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"), currency, sum);
        f.setBalanceUnitID(party);
        f.setBalanceUnitName(QStringLiteral("单位") + party);
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {id}));
    }
    // The party has to exist under the code that the fees are later saved with, so tests call this
    // before saveFee. The name is derived from the code: party B1 is called 单位B1, the same text
    // that saveFee writes into the fee and that the windows are given.
    static void addParty(const QString &party)
    {
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES (?, ?, ?, 1, 0)"),
                        {party, QStringLiteral("单位") + party, party}));
    }
    // Opens a stored bill: mode 2 with its number, as against mode 1 for a new one. Only AccountID
    // of the shared context is replaced; job and party keep what an earlier window left there. The
    // number must be in place before cmnInitBasic, which takes no argument.
    static std::unique_ptr<frmAccount> openBill(const QString &bill)
    {
        fees::editFeeAccount().mode = 2;
        fees::editFeeAccount().context.AccountID = bill;
        auto w = std::make_unique<frmAccount>();
        w->cmnInitBasic();
        return w;
    }
    // A new unit with one fee of 10.00, and its statement saved in a
    // window left open; null when the save failed.
    static std::unique_ptr<frmStatementAccount> newUnitsStatement(const QString &p)
    {
        // The fee must be stored before cmnGetUnitFees collects the unit's fees, and the window
        // must know the unit before it is saved. The caller keeps a MessageRecorder alive around
        // this call, so that the texts of a failed save can be printed when null comes back.
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("10.00"), QStringLiteral("CNY"));
        auto w = openStatement(1);
        w->ui()->txtBalanceCoNO->setText(p);
        w->ui()->txtBalanceCo->setProperty("vtTag", p);
        w->cmnGetUnitFees(p);
        if (!w->Save())
            return nullptr;
        return w;
    }

    // Mode 1 starts a new statement and needs no number; mode 2 opens the stored one named by the
    // second argument. Both members are set ahead of cmnInitBasic, which gets nothing passed to
    // it. The window is handed over still open, so a test can hold it as a stale desk.
    static std::unique_ptr<frmStatementAccount> openStatement(int mode, const QString &number = QString())
    {
        auto w = std::make_unique<frmStatementAccount>();
        w->FeeAccountMode = mode;
        w->STLAccountID = number;
        w->cmnInitBasic();
        return w;
    }
    // A command on a document window: take a fee's row off, or add fees.
    template <class W>
    static void removeRow(W &w, const QString &fee)
    {
        // Grid rows count from 1 and list positions from 0. A fee in the first row gives 0 + 1 =
        // 1; a fee that is not shown gives -1 + 1 = 0, which the next check turns into a failure
        // naming the fee. The row is made active first because RemoveFee takes no argument.
        // Nothing is stored until the window is saved.
        const int row = int(column(w.Grid1(), QStringLiteral("费用号")).indexOf(fee)) + 1;
        QVERIFY2(row > 0, qPrintable(fee));
        w.Grid1()->setActiveCell(1, row);
        w.RemoveFee();
    }
    // The window receives the fee number already in SQL quotes, for example 'B1Y1', and then loads
    // it into the grid. The check afterwards catches a fee that was not taken over, which would
    // otherwise look like a desk that had nothing to save.
    template <class W>
    static void addFee(W &w, const QString &fee)
    {
        w.STLExpenseID = QStringLiteral("'%1'").arg(fee);
        w.cmnGetExpenseInfo1();
        QVERIFY(column(w.Grid1(), QStringLiteral("费用号")).contains(fee));
    }
    // What one desk does: "swap" X1 for Y1 (the same amount), "remark" on
    // X1's line (straight in the table: no window edits it), "remove" X1,
    // "add" Y2, "remove X2"; empty: nothing.
    template <class W>
    static void act(W &w, const QString &what, const QString &p, const char *lineTable)
    {
        // The window commands change the grid and leave saving to the caller, so a test decides
        // when each desk's change reaches the database. Both window classes have the same member
        // names, which is what lets one template drive them. An empty or unknown word does
        // nothing: that is the desk that saves its window unchanged.
        if (what == u"swap") {
            removeRow(w, p + QStringLiteral("X1"));
            addFee(w, p + QStringLiteral("Y1"));
        } else if (what == u"remove") {
            removeRow(w, p + QStringLiteral("X1"));
        } else if (what == u"remove X2") {
            removeRow(w, p + QStringLiteral("X2"));
        } else if (what == u"add") {
            addFee(w, p + QStringLiteral("Y2"));
        } else if (what == u"remark") {
            // The remark goes through a connection of its own and is stored at once, outside any
            // transaction, so the window passed in knows nothing of it. The line table is a
            // parameter because bills and statements keep their lines in different tables; the
            // other actions do not use it.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(QStringLiteral("UPDATE %1 SET remark3 = 'B改' WHERE expenseid = ?")
                                       .arg(QString::fromLatin1(lineTable)),
                                   {p + QStringLiteral("X1")}),
                     qPrintable(other.lastError().message));
        }
    }
    // Live lines of a document as short names in sorted order: for party B1 the fees B1X1 and B1Y1
    // come back as X1 and Y1. Lines marked with bdelflag do not count. A document without live
    // lines gives an empty string from the query, and SkipEmptyParts turns that into an empty list
    // instead of a list with one empty name.
    static QStringList storedLines(const char *table, const QString &document, const QString &p)
    {
        const QString s = feeValue(QStringLiteral("SELECT coalesce(string_agg(expenseid, ',' ORDER BY expenseid), '') FROM %1"
                                                  " WHERE accountid = ? AND bdelflag = 0")
                                       .arg(QString::fromLatin1(table)),
                                   {document});
        QStringList out;
        for (const QString &f : s.split(u',', Qt::SkipEmptyParts))
            out << QString(f).remove(0, p.size());
        return out;
    }

    // A bill or a statement of the party's fees X1..X3, saved through its
    // window; its number.
    QString savedDocument(bool bill, const QString &p)
    {
        // The window that saves the document is gone when this returns, so desks opened afterwards
        // start from what is stored. The bill's fees are in USD and the statement's in CNY. A
        // failed save returns an empty number, which callers must check before they open anything
        // with it.
        addParty(p);
        for (const char *f : {"X1", "X2", "X3"})
            saveFee(p + QString::fromLatin1(f), p, QStringLiteral("10.00"), bill ? QStringLiteral("USD") : QStringLiteral("CNY"));
        test::MessageRecorder rec;
        if (bill) {
            // A new bill takes job and party from the shared context, and cmnInitBasic fills its
            // grid with the party's open fees. A new statement, further down, is given its party
            // in the window and is filled by cmnGetUnitFees.
            fees::editFeeAccount().mode = 1;
            fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
            frmAccount w;
            w.cmnInitBasic();
            return w.Save() == AccountSaveResult::Saved ? w.ui()->txtAccountID->text() : QString();
        }
        auto w = openStatement(1);
        w->ui()->txtBalanceCoNO->setText(p);
        w->ui()->txtBalanceCo->setProperty("vtTag", p);
        w->ui()->txtBalanceCo->setText(QStringLiteral("单位") + p);
        w->cmnGetUnitFees(p);
        return w->Save() ? w->ui()->txtAccountID->text() : QString();
    }
    // Either window on a stored document, driven alike.
    struct Desk {
        // Exactly one of the two pointers is set, by openDesk; the methods look at bill and
        // otherwise use statement, so an empty Desk must not be used. save() also levels the two
        // results: a bill answers with an enumeration, of which only Saved counts as success, a
        // statement with a bool.
        std::unique_ptr<frmAccount> bill;
        std::unique_ptr<frmStatementAccount> statement;
        bool save() { return bill ? bill->Save() == AccountSaveResult::Saved : statement->Save(); }
        QString remark() const
        {
            return (bill ? bill->ui()->txtAccountRemark : statement->ui()->txtAccountRemark)->text();
        }
        void remove(const QString &fee)
        {
            if (bill)
                removeRow(*bill, fee);
            else
                removeRow(*statement, fee);
        }
        // Fee numbers in the order of the grid and with the party code still in front, unlike
        // storedLines, which sorts and shortens them.
        QStringList shown() const
        {
            return column(bill ? bill->Grid1() : statement->Grid1(), QStringLiteral("费用号"));
        }
    };
    static Desk openDesk(bool bill, const QString &number)
    {
        Desk d;
        if (bill)
            d.bill = openBill(number);
        else
            d.statement = openStatement(2, number);
        return d;
    }
    // Two rows that run a test once for a bill and once for a statement, so that the rule under
    // test is held to both windows.
    static void kinds()
    {
        QTest::addColumn<bool>("bill");
        QTest::newRow("bill") << true;
        QTest::newRow("statement") << false;
    }

    // The cases shared by bills and statements. Desk B acts and is stored first; desk A, opened
    // before that, then acts and saves. Both start from the lines X1 and X2, while Y1 and Y2 are
    // fees of the party not yet on the document. The lines column is sorted, to compare directly
    // with storedLines.
    static void twoDeskRows()
    {
        QTest::addColumn<QString>("deskB");
        QTest::addColumn<QString>("deskA");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("lines"); // live lines stored after A's save
        QTest::addColumn<QString>("named");     // the fee A's refusal names
        // Equal amounts make this the hard case: a bill of 63.17 + 171.00 is 234.17 before and
        // after the swap, so neither its total nor the number of its lines shows that B changed
        // anything. A's unchanged save must still leave X2 and Y1, not bring X1 back.
        QTest::newRow("B swaps a line for one of equal amount") << "swap" << "" << true << QStringList{"X2", "Y1"} << "";
        QTest::newRow("B changes a line's remark") << "remark" << "" << true << QStringList{"X1", "X2"} << "";
        QTest::newRow("B removes a line") << "remove" << "" << true << QStringList{"X2"} << "";
        QTest::newRow("B adds a line") << "add" << "" << true << QStringList{"X1", "X2", "Y2"} << "";
        // Changes to different fees are merged: B leaves X2 and Y1, A adds Y2 to that, and all
        // three remain. In the next case A takes X2 away from the same state and Y1 alone is left.
        QTest::newRow("B swaps, A adds another") << "swap" << "add" << true << QStringList{"X2", "Y1", "Y2"} << "";
        QTest::newRow("B swaps, A removes the other") << "swap" << "remove X2" << true << QStringList{"Y1"} << "";
        // Both desks want the same end, so A's save is accepted although the line is already gone.
        QTest::newRow("both remove the same line") << "remove" << "remove" << true << QStringList{"X2"} << "";
        // A would remove a line whose remark it has not seen, so its save is refused with the fee
        // named, and X1 stays with B's remark.
        QTest::newRow("B's remark, A removes that line") << "remark" << "remove" << false << QStringList{"X1", "X2"}
                                                          << "X1";
        // B's Y2 is stored once. A's second Y2 is refused by name instead of becoming another line
        // of the same fee.
        QTest::newRow("both add the same fee") << "add" << "add" << false << QStringList{"X1", "X2", "Y2"} << "Y2";
    }

private slots:
    // Runs once for the whole class. The parameter requireConfirmedFee is switched off for every
    // test below. The stored rate makes 100 CNY worth 14 USD, a factor of 0.14, and is valid from
    // 30 days before to 30 days after the current day, so the tests do not depend on the date they
    // run on.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        core::editFinance().requireConfirmedFee = 0;
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('CNY', 'USD', 100, 14, current_date - 30, current_date + 30)")));
    }

    // ------------------------------------------------------------ bills

    void billTwoDesks_data() { twoDeskRows(); }
    void billTwoDesks()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, deskA);
        QFETCH(bool, saved);
        QFETCH(QStringList, lines);
        QFETCH(QString, named);
        // The number moves on with every data row too, so a row never finds the fees of the row
        // before it.
        const QString p = QStringLiteral("B%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("63.17"), QStringLiteral("USD"));
        saveFee(p + QStringLiteral("X2"), p, QStringLiteral("171.00"), QStringLiteral("USD"));
        QString bill;
        {
            // The bill is saved while X1 and X2 are the party's only fees. A new bill takes up the
            // party's open fees, so Y1 and Y2 may only be stored after this block, or they would
            // be on the bill from the start.
            fees::editFeeAccount().mode = 1;
            fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
            frmAccount w;
            w.cmnInitBasic();
            test::MessageRecorder rec;
            QCOMPARE(w.Save(), AccountSaveResult::Saved);
            bill = w.ui()->txtAccountID->text();
        }
        QCOMPARE(storedLines("bus_accountdetail", bill, p), (QStringList{"X1", "X2"}));
        // Y1 of X1's amount, Y2 another: open fees of the party afterwards.
        saveFee(p + QStringLiteral("Y1"), p, QStringLiteral("63.17"), QStringLiteral("USD"));
        saveFee(p + QStringLiteral("Y2"), p, QStringLiteral("30.00"), QStringLiteral("USD"));

        // Desk A must load the bill before B touches it; that is what makes its window stale. B's
        // window then lives and ends inside the inner block, so its change is complete before A
        // acts.
        auto a = openBill(bill);
        {
            auto b = openBill(bill);
            act(*b, deskB, p, "bus_accountdetail");
            // A remark was already written straight to the table. B's window has nothing to save
            // in that case.
            if (deskB != u"remark") {
                test::MessageRecorder rec;
                QCOMPARE(b->Save(), AccountSaveResult::Saved);
                QCOMPARE(rec.lastText(), QStringLiteral("帐单信息保存成功,请继续..."));
            }
        }
        // Taken between the two saves, as the measure for a refusal: if A is turned away, the
        // stored lines must be these, with none of A's changes among them.
        const QStringList afterB = storedLines("bus_accountdetail", bill, p);
        act(*a, deskA, p, "bus_accountdetail");
        test::MessageRecorder rec;
        const AccountSaveResult result = a->Save();
        // The two sides are compared as bools because the table of cases knows only saved or
        // refused.
        QCOMPARE(result == AccountSaveResult::Saved, saved);
        QCOMPARE(storedLines("bus_accountdetail", bill, p), lines);
        if (saved) {
            QCOMPARE(rec.lastText(), QStringLiteral("帐单信息保存成功,请继续..."));
            // The window shows the bill as stored.
            QStringList shown;
            // The stale window must have taken over B's lines during its own save. Its grid order
            // is not under test, so the shortened names are sorted before they are compared with
            // the expected list.
            for (const QString &f : column(a->Grid1(), QStringLiteral("费用号")))
                shown << QString(f).remove(0, p.size());
            shown.sort();
            QCOMPARE(shown, lines);
        } else {
            QCOMPARE(storedLines("bus_accountdetail", bill, p), afterB);
            // The refusal has to carry the full fee number, such as B8X1, and close with 保存失败. The
            // check after it makes sure that the message of success was not shown as well.
            QVERIFY2(rec.lastText().contains(p + named) && rec.lastText().endsWith(QStringLiteral("保存失败")),
                     qPrintable(rec.lastText()));
            QVERIFY(!rec.texts().contains(QStringLiteral("帐单信息保存成功,请继续...")));
        }
        // B's remark stands on a line that stayed.
        if (deskB == u"remark")
            QCOMPARE(feeValue(QStringLiteral("SELECT remark3 FROM bus_accountdetail WHERE expenseid = ?"), {p + QStringLiteral("X1")}),
                     QStringLiteral("B改"));
        // Each fee carries the bill number exactly while it has a live line.
        for (const char *f : {"X1", "X2", "Y1", "Y2"})
            QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(accountid, '') FROM bus_expense WHERE expenseid = ?"),
                              {p + QString::fromLatin1(f)}),
                     lines.contains(QString::fromLatin1(f)) ? bill : QString());
        // Figures of the stored lines: total, and the summary of their amounts.
        QCOMPARE(feeValue(QStringLiteral("SELECT (accountamount = round(abs(bill_lines_net(accountid)), 2))::text FROM bus_account"
                                         " WHERE accountid = ?"),
                          {bill}),
                 QStringLiteral("true"));
        // These repeat the sums given to saveFee above and must be changed together with them.
        // From them the expected summary is worked out: after a swap X2 and Y1 give 171.00 +
        // 63.17, which is 234.17 USD. It is compared only where A's save went through.
        const QHash<QString, QString> amounts{{"X1", "63.17"}, {"X2", "171.00"}, {"Y1", "63.17"}, {"Y2", "30.00"}};
        QList<std::pair<QString, QString>> rows;
        for (const QString &l : lines)
            rows.append({QStringLiteral("USD"), amounts.value(l)});
        if (saved)
            QCOMPARE(feeValue(QStringLiteral("SELECT hzsm FROM bus_account WHERE accountid = ?"), {bill}),
                     SummaryOfAmounts(rows).trimmed());
        QVERIFY2(test::settlementFaults().isEmpty(), qPrintable(test::settlementFaults().join(u';')));
    }

    // An unchanged bill saved again writes no line.
    void unchangedBillWritesNoLine()
    {
        const QString p = QStringLiteral("U%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("10.00"), QStringLiteral("USD"));
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
        frmAccount w;
        w.cmnInitBasic();
        test::MessageRecorder rec;
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        const QString bill = w.ui()->txtAccountID->text();
        // In PostgreSQL xmin names the transaction that wrote the present version of a row. Even
        // an UPDATE that sets the same values gives the row a new one, so an equal xmin after the
        // second save proves that nothing was written. The bill has one fee, hence one line and a
        // single value to compare.
        const QString xmin = feeValue(QStringLiteral("SELECT xmin::text FROM bus_accountdetail WHERE accountid = ?"), {bill});
        const QString headerXmin = feeValue(QStringLiteral("SELECT xmin::text FROM bus_account WHERE accountid = ?"), {bill});
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        QCOMPARE(feeValue(QStringLiteral("SELECT xmin::text FROM bus_accountdetail WHERE accountid = ?"), {bill}), xmin);
        // Nor its header: nothing of it changed.
        QCOMPARE(feeValue(QStringLiteral("SELECT xmin::text FROM bus_account WHERE accountid = ?"), {bill}), headerXmin);
        // A fee taken off and put back comes back on the line it had.
        removeRow(w, p + QStringLiteral("X1"));
        // The only fee is taken off, so the bill is saved with an empty grid. That is allowed for
        // a stored bill: the save succeeds and no live line remains, while the bill itself is kept
        // for the fee to return to.
        QCOMPARE(w.Grid1()->MaxRows(), 0);
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        QCOMPARE(storedLines("bus_accountdetail", bill, p), QStringList{});
        addFee(w, p + QStringLiteral("X1"));
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        QCOMPARE(storedLines("bus_accountdetail", bill, p), QStringList{"X1"});
        QCOMPARE(feeValue(QStringLiteral("SELECT accountid FROM bus_expense WHERE expenseid = ?"), {p + QStringLiteral("X1")}), bill);
    }

    // Lines taken off one save after another in the same window; then
    // desk B puts one back, and A's unchanged save shows it.
    void linesTakenOffSaveAfterSave()
    {
        const QString p = QStringLiteral("T%1").arg(++m_n);
        addParty(p);
        for (const char *f : {"X1", "X2", "X3"})
            saveFee(p + QString::fromLatin1(f), p, QStringLiteral("10.00"), QStringLiteral("USD"));
        // All three fees are on the bill from its first save, and this one window stays open to
        // the end of the test. Each later save therefore relies on what the window kept from the
        // save before it.
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
        frmAccount a;
        a.cmnInitBasic();
        test::MessageRecorder rec;
        QCOMPARE(a.Save(), AccountSaveResult::Saved);
        const QString bill = a.ui()->txtAccountID->text();
        // Reads the grid anew at every call, with names shortened and sorted in the manner of
        // storedLines, so that window and table can be held against the same list.
        const auto shown = [&] {
            QStringList out;
            for (const QString &f : column(a.Grid1(), QStringLiteral("费用号")))
                out << QString(f).remove(0, p.size());
            out.sort();
            return out;
        };
        // The second round is the point of the loop: X2 is removed from a window that has already
        // saved once, so its copies must have followed the first save. Afterwards X1 and X2 no
        // longer carry the bill number, and the summary is that of the single 10.00 left.
        for (const char *f : {"X1", "X2"}) {
            removeRow(a, p + QString::fromLatin1(f));
            QCOMPARE(a.Save(), AccountSaveResult::Saved);
        }
        QCOMPARE(storedLines("bus_accountdetail", bill, p), QStringList{"X3"});
        QCOMPARE(shown(), QStringList{"X3"});
        for (const char *f : {"X1", "X2", "X3"})
            QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(accountid, '') FROM bus_expense WHERE expenseid = ?"),
                              {p + QString::fromLatin1(f)}),
                     QString::fromLatin1(f) == u"X3" ? bill : QString());
        QCOMPARE(feeValue(QStringLiteral("SELECT hzsm FROM bus_account WHERE accountid = ?"), {bill}),
                 SummaryOfAmounts({{QStringLiteral("USD"), QStringLiteral("10.00")}}).trimmed());
        {
            // X2 is free again after A's saves, so B can add it to the same bill.
            auto b = openBill(bill);
            addFee(*b, p + QStringLiteral("X2"));
            QCOMPARE(b->Save(), AccountSaveResult::Saved);
        }
        // A has no change of its own here, yet the save must bring B's X2 into its grid. Removing
        // X2 again just below shows that the window holds the line as it is stored, not merely its
        // number: a line known only in an older state would be refused.
        QCOMPARE(a.Save(), AccountSaveResult::Saved);
        QCOMPARE(shown(), (QStringList{"X2", "X3"}));
        QCOMPARE(storedLines("bus_accountdetail", bill, p), (QStringList{"X2", "X3"}));
        // The window's copies are the stored lines: X2 taken off again.
        removeRow(a, p + QStringLiteral("X2"));
        QCOMPARE(a.Save(), AccountSaveResult::Saved);
        QCOMPARE(storedLines("bus_accountdetail", bill, p), QStringList{"X3"});
        QVERIFY2(test::settlementFaults().isEmpty(), qPrintable(test::settlementFaults().join(u';')));
    }

    // A bill deleted on desk B is never saved back by A's open window,
    // whatever A changed.
    void deletedBillNotSavedBack_data()
    {
        // The three cases differ in what A has to write: nothing, the header alone, or a new line.
        // Each could bring a deleted bill back in its own way.
        QTest::addColumn<QString>("deskA");
        QTest::newRow("unchanged") << "";
        QTest::newRow("remark changed") << "remark";
        QTest::newRow("fee added") << "add";
    }
    void deletedBillNotSavedBack()
    {
        QFETCH(QString, deskA);
        const QString p = QStringLiteral("D%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("10.00"), QStringLiteral("USD"));
        QString bill;
        {
            fees::editFeeAccount().mode = 1;
            fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
            frmAccount w;
            w.cmnInitBasic();
            test::MessageRecorder rec;
            QCOMPARE(w.Save(), AccountSaveResult::Saved);
            bill = w.ui()->txtAccountID->text();
        }
        // Stored after the bill, so that Y2 is still open and A can add it in the last case.
        saveFee(p + QStringLiteral("Y2"), p, QStringLiteral("20.00"), QStringLiteral("USD"));
        auto a = openBill(bill);
        {
            // Desk B deletes without a window. Lines, the fees' bill number and the header go in
            // one transaction, so A can meet the bill whole or gone but not half deleted.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            db::Transaction tx(other);
            QVERIFY(other.execute(QStringLiteral("DELETE FROM bus_accountdetail WHERE accountid = ?"), {bill}));
            QVERIFY(other.execute(QStringLiteral("UPDATE bus_expense SET accountid = '' WHERE accountid = ?"), {bill}));
            QVERIFY(other.execute(QStringLiteral("DELETE FROM bus_account WHERE accountid = ?"), {bill}));
            QVERIFY2(tx.commit(), qPrintable(other.lastError().message));
        }
        if (deskA == u"remark")
            a->ui()->txtAccountRemark->setText(QStringLiteral("A的备注"));
        else if (deskA == u"add")
            addFee(*a, p + QStringLiteral("Y2"));
        test::MessageRecorder rec;
        // The save must fail even where A changed nothing; a quiet success would tell the clerk
        // that the bill still exists. The counts that follow cover header, lines and fees, so that
        // no part of the bill returns, Y2's bill number included.
        QCOMPARE(a->Save(), AccountSaveResult::Failed);
        QVERIFY2(rec.lastText().contains(QStringLiteral("帐单 %1 已被其他用户删除").arg(bill)), qPrintable(rec.lastText()));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_accountdetail WHERE accountid = ?"), {bill}), QStringLiteral("0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = ?"), {bill}), QStringLiteral("0"));
        // The edit stays in the window.
        if (deskA == u"remark")
            QCOMPARE(a->ui()->txtAccountRemark->text(), QStringLiteral("A的备注"));
    }

    // A stale bill's refusal names the fields as the window labels them.
    void staleBillNamesFieldsInWords()
    {
        const QString p = QStringLiteral("W%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("10.00"), QStringLiteral("USD"));
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
        frmAccount w;
        w.cmnInitBasic();
        test::MessageRecorder rec;
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        const QString bill = w.ui()->txtAccountID->text();
        // This window loads the bill before the row is changed beneath it. Both sides then write a
        // different value to ywtdh, so there is a real conflict on a field the clerk can see,
        // while hzsm changes as well.
        auto a = openBill(bill);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET ywtdh = 'MAWB:B1', hzsm = 'x' WHERE accountid = ?"), {bill}));
        a->ui()->txtYWTDH->setText(QStringLiteral("MAWB:A1"));
        rec.clear();
        QCOMPARE(a->Save(), AccountSaveResult::Failed);
        QVERIFY2(rec.lastText().contains(QStringLiteral("提单号")), qPrintable(rec.lastText()));
        // Three Latin letters in a row are taken as the sign of a raw column name: ywtdh and hzsm
        // would both match. The number of letters leaves room for a short prefix such as the W of
        // the party code. A message that quoted the value MAWB:A1 would fail as well.
        static const QRegularExpression rawColumn(QStringLiteral("[A-Za-z]{3,}"));
        QVERIFY2(!rec.lastText().contains(rawColumn), qPrintable(rec.lastText()));
        QCOMPARE(feeValue(QStringLiteral("SELECT ywtdh FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("MAWB:B1"));
    }

    // Saved again unchanged, a document writes nothing and shows what a
    // second desk changed meanwhile (its header, a line); voided there, it
    // is refused.
    void unchangedSaveShowsOtherDesk_data() { kinds(); }
    void unchangedSaveShowsOtherDesk()
    {
        QFETCH(bool, bill);
        const QString p = QStringLiteral("N%1").arg(++m_n);
        const QString number = savedDocument(bill, p);
        QVERIFY(!number.isEmpty());
        const QString header = bill ? QStringLiteral("bus_account") : QStringLiteral("bus_statementaccount");
        const QString lines = bill ? QStringLiteral("bus_accountdetail") : QStringLiteral("bus_statementaccountdetail");
        // Opened before the second connection writes, so the window holds the header and line X2
        // in their earlier state.
        Desk a = openDesk(bill, number);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(QStringLiteral("UPDATE %1 SET accountremark = 'B改' WHERE accountid = ?").arg(header), {number}),
                 qPrintable(other.lastError().message));
        QVERIFY2(other.execute(QStringLiteral("UPDATE %1 SET remark3 = 'B改' WHERE accountid = ? AND expenseid = ?").arg(lines),
                               {number, p + QStringLiteral("X2")}),
                 qPrintable(other.lastError().message));
        // The xmin values of the document's rows in one table, joined into one text. Rewriting a
        // row gives it another xmin, even where its contents stay the same, so equal texts before
        // and after a save mean that the save wrote nothing there.
        const auto version = [&](const QString &table) {
            return feeValue(QStringLiteral("SELECT string_agg(xmin::text, ',' ORDER BY 1) FROM %1 WHERE accountid = ?").arg(table),
                            {number});
        };
        const QString headerBefore = version(header), linesBefore = version(lines);
        test::MessageRecorder rec;
        // An unchanged window has nothing that could conflict, so B's changes are no ground for a
        // refusal. The clerk gets the usual message of success, both versions stay as they were,
        // and B's remark appears in the window.
        QVERIFY(a.save());
        QCOMPARE(rec.lastText(), bill ? QStringLiteral("帐单信息保存成功,请继续...") : settlement::kStatementSavedText);
        QCOMPARE(version(header), headerBefore);
        QCOMPARE(version(lines), linesBefore);
        QCOMPARE(a.remark(), QStringLiteral("B改"));
        // The window's copies are the stored ones: X2, which B wrote, is
        // taken off without a refusal.
        a.remove(p + QStringLiteral("X2"));
        rec.clear();
        QVERIFY2(a.save(), qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(storedLines(bill ? "bus_accountdetail" : "bus_statementaccountdetail", number, p), (QStringList{"X1", "X3"}));
        // Voided on the second desk: the unchanged save says so, writes nothing.
        QVERIFY2(other.execute(QStringLiteral("UPDATE %1 SET delflag = 1 WHERE accountid = ?").arg(header), {number}),
                 qPrintable(other.lastError().message));
        // Read after the voiding, so that the comparison at the end covers A's refused save alone.
        const QString voidVersion = version(header);
        rec.clear();
        QVERIFY(!a.save());
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户作废")), qPrintable(rec.lastText()));
        QCOMPARE(version(header), voidVersion);
    }

    // The save check sees the lines the window loads, with the same stamps:
    // as stored, after a second desk wrote a line, and with one taken off.
    void saveCheckSeesTheWindowsStamps_data() { kinds(); }
    void saveCheckSeesTheWindowsStamps()
    {
        QFETCH(bool, bill);
        const QString p = QStringLiteral("S%1").arg(++m_n);
        const QString number = savedDocument(bill, p);
        QVERIFY(!number.isEmpty());
        const QString lines = bill ? QStringLiteral("bus_accountdetail") : QStringLiteral("bus_statementaccountdetail");
        const QString seen = bill ? QStringLiteral("bill_lines_seen") : QStringLiteral("statement_lines_seen");
        // Compares the function whose lines a window loads with the check made on saving. Each
        // side becomes a text of the form count/stamp. An empty result means that they agree;
        // otherwise both texts come back to be printed. It is called again after each change,
        // since agreement on untouched lines alone would prove little.
        const auto same = [&] {
            // The stamps are folded with bit_xor, whose result does not depend on the order in
            // which rows are read. Over no rows it is null, hence the coalesce to 0.
            const QString loaded = feeValue(
                QStringLiteral("SELECT count(*) || '/' || coalesce(bit_xor(stamp), 0) FROM %1(?)").arg(seen), {number});
            const QString checked = feeValue(QStringLiteral("SELECT lines || '/' || stamp FROM settle_save_check(?, ?, true)"),
                                             {bill ? QStringLiteral("b") : QStringLiteral("s"), number});
            // Two empty sides would also be equal, as 0/0. A count starts with the digit 0 only
            // when it is zero, so this test keeps a document whose lines were not found from
            // passing.
            return loaded == checked && !loaded.startsWith(u'0') ? QString() : loaded + QStringLiteral(" ≠ ") + checked;
        };
        QVERIFY2(same().isEmpty(), qPrintable(same()));
        QVERIFY(feeExec(QStringLiteral("UPDATE %1 SET remark3 = 'B改' WHERE accountid = ? AND expenseid = ?").arg(lines),
                        {number, p + QStringLiteral("X2")}));
        // This changes the fee and not its line. The two sides must go on agreeing when what
        // stands behind a line is written as well.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET expenseremark = 'B改' WHERE expenseid = ?"), {p + QStringLiteral("X3")}));
        QVERIFY2(same().isEmpty(), qPrintable(same()));
        QVERIFY(feeExec(QStringLiteral("UPDATE %1 SET bdelflag = 1 WHERE accountid = ? AND expenseid = ?").arg(lines),
                        {number, p + QStringLiteral("X1")}));
        QVERIFY2(same().isEmpty(), qPrintable(same()));
    }

    // Lines taken off: the window keeps its other rows without reading them
    // again when the stored lines are those it loaded, and reads them again
    // when a second desk wrote one meanwhile, so that its copies stay the
    // stored ones; the stored figures are those of the lines stored.
    void linesTakenOffKeepCopiesCurrent_data() { kinds(); }
    void linesTakenOffKeepCopiesCurrent()
    {
        QFETCH(bool, bill);
        const QString p = QStringLiteral("K%1").arg(++m_n);
        const QString number = savedDocument(bill, p);
        QVERIFY(!number.isEmpty());
        const char *lineTable = bill ? "bus_accountdetail" : "bus_statementaccountdetail";
        Desk a = openDesk(bill, number);
        test::MessageRecorder rec;
        a.remove(p + QStringLiteral("X1"));
        // Nobody else has written yet: this is the case in which the stored lines are the ones the
        // window loaded. The grid must keep X2 and X3.
        QVERIFY(a.save());
        QCOMPARE(storedLines(lineTable, number, p), (QStringList{"X2", "X3"}));
        QCOMPARE(a.shown(), (QStringList{p + QStringLiteral("X2"), p + QStringLiteral("X3")}));
        // A second desk writes X3's line; A takes X2 off, then X3.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(QStringLiteral("UPDATE %1 SET remark3 = 'B改' WHERE accountid = ? AND expenseid = ?")
                                   .arg(QString::fromLatin1(lineTable)),
                               {number, p + QStringLiteral("X3")}),
                 qPrintable(other.lastError().message));
        // X2 was not touched by the other desk, so taking it off succeeds, and during that save
        // the window has to pick up the new state of X3. The next removal tests this: with the old
        // copy of X3 it would be refused, like the case above in which B's remark meets A's
        // removal.
        a.remove(p + QStringLiteral("X2"));
        QVERIFY(a.save());
        a.remove(p + QStringLiteral("X3"));
        rec.clear();
        QVERIFY2(a.save(), qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(storedLines(lineTable, number, p), QStringList{});
        QCOMPARE(a.shown(), QStringList{});
        if (bill) {
            // One text checks two things. The comparison gives true when the total equals the net
            // of the stored lines, and hzsm is appended to it; with no lines left the summary must
            // be empty, so exactly true remains. A null hzsm would make the whole expression null
            // and fail.
            QCOMPARE(feeValue(QStringLiteral("SELECT (accountamount = round(abs(bill_lines_net(accountid)), 2))::text || hzsm"
                                             " FROM bus_account WHERE accountid = ?"),
                              {number}),
                     QStringLiteral("true"));
            QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = ?"), {number}),
                     QStringLiteral("0"));
        } else {
            QCOMPARE(feeValue(QStringLiteral("SELECT (accountamount = round(abs(statement_lines_net(accountid)), 2))::text"
                                             " || hzsm FROM bus_statementaccount WHERE accountid = ?"),
                              {number}),
                     QStringLiteral("true"));
        }
    }

    // A row without its fee is refused by name, nothing stored.
    void rowWithoutFeeRefused()
    {
        const QString p = QStringLiteral("R%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("10.00"), QStringLiteral("USD"));
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
        frmAccount w;
        w.cmnInitBasic();
        // Row 1 holds the fee the window loaded by itself. Row 2 gets a job number and no fee
        // number, so it is not blank, yet it belongs to no fee.
        w.Grid1()->setMaxRows(2);
        core::SetSpreadCellByField(w.Grid1(), 2, QStringLiteral("工作号"), QStringLiteral("J1"));
        // Bills of earlier tests are in the table too, so the count before the save is kept and
        // compared instead of expecting zero. The window must not show a bill number after the
        // refusal either.
        const int bills = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account"));
        test::MessageRecorder rec;
        QCOMPARE(w.Save(), AccountSaveResult::Failed);
        QVERIFY2(rec.lastText().contains(QStringLiteral("第 2 行")) && rec.lastText().contains(QStringLiteral("没有费用号")),
                 qPrintable(rec.lastText()));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_account")), bills);
        QVERIFY(w.ui()->txtAccountID->text().isEmpty());

        auto s = openStatement(1);
        s->ui()->txtBalanceCoNO->setText(p);
        s->ui()->txtBalanceCo->setProperty("vtTag", p);
        s->cmnGetUnitFees(p);
        // The extra row is put behind the fees cmnGetUnitFees has loaded. Here the refusal has to
        // quote the row's own MAWB, M-77, where the bill's refusal gives the row number.
        s->Grid1()->setMaxRows(s->Grid1()->MaxRows() + 1);
        core::SetSpreadCellByField(s->Grid1(), s->Grid1()->MaxRows(), QStringLiteral("MAWB"), QStringLiteral("M-77"));
        const int statements = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_statementaccount"));
        rec.clear();
        QVERIFY(!s->Save());
        QVERIFY2(rec.lastText().contains(QStringLiteral("M-77")) && rec.lastText().contains(QStringLiteral("没有费用号")),
                 qPrintable(rec.lastText()));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_statementaccount")), statements);
    }

    // cmnAbroGateByID: the emptied bill keeps no summary; a bill the
    // customer confirmed keeps its fees.
    void abroGate()
    {
        const QString p = QStringLiteral("G%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("10.00"), QStringLiteral("USD"));
        saveFee(p + QStringLiteral("X2"), p, QStringLiteral("20.00"), QStringLiteral("USD"));
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
        frmAccount w;
        w.cmnInitBasic();
        test::MessageRecorder rec;
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        const QString bill = w.ui()->txtAccountID->text();
        // 10.00 and 20.00 in one currency are summed to a single entry, USD:30.00. It is checked
        // here so that the empty summary at the end is known to have been emptied.
        QCOMPARE(feeValue(QStringLiteral("SELECT hzsm FROM bus_account WHERE accountid = ?"), {bill}), QStringLiteral("USD:30.00"));

        QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 1 WHERE accountid = ?"), {bill}));
        Bus_Account header;
        // With qrbz at 1 the call must fail before it changes anything: both lines stay live and
        // both fees keep the bill number. The same object is used for the second attempt, once
        // qrbz is back at 0.
        QVERIFY(!header.cmnAbroGateByID(bill, 1));
        QVERIFY2(header.lastError().message.contains(QStringLiteral("已经客户确认")), qPrintable(header.lastError().message));
        QCOMPARE(storedLines("bus_accountdetail", bill, p), (QStringList{"X1", "X2"}));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = ?"), {bill}), QStringLiteral("2"));

        QVERIFY(feeExec(QStringLiteral("UPDATE bus_account SET qrbz = 0 WHERE accountid = ?"), {bill}));
        QVERIFY2(header.cmnAbroGateByID(bill, 1), qPrintable(header.lastError().message));
        // The three values are read as one text. The cast to two decimals makes an emptied total
        // read 0.00 whatever scale the column has, and nothing may follow the last bar, where the
        // summary was.
        QCOMPARE(feeValue(QStringLiteral("SELECT abrogateflag || '|' || accountamount::numeric(19,2) || '|' || hzsm FROM bus_account"
                                         " WHERE accountid = ?"),
                          {bill}),
                 QStringLiteral("1|0.00|"));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_expense WHERE accountid = ?"), {bill}), QStringLiteral("0"));
    }

    // The bill lists show money in cents.
    void billListInCents()
    {
        const QString p = QStringLiteral("L%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("2687.71"), QStringLiteral("USD"));
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context = {QStringLiteral("J1"), p, QStringLiteral("单位") + p, QString()};
        frmAccount w;
        w.cmnInitBasic();
        test::MessageRecorder rec;
        QCOMPARE(w.Save(), AccountSaveResult::Saved);
        frmAccSelect list;
        // The party has just this one bill, so the whole column can be compared with a list of one
        // value. Nothing has been paid on it, hence 余额 is the same 2687.71 as 金额.
        list.ui()->txtBalanceUnit->setText(p);
        QVERIFY(list.Search());
        QCOMPARE(column(list.ui()->Grid1, QStringLiteral("金额")), QStringList{QStringLiteral("2687.71")});
        QCOMPARE(column(list.ui()->Grid1, QStringLiteral("余额")), QStringList{QStringLiteral("2687.71")});
        // This list goes by job, and J1 also carries bills of other tests, so the row is looked up
        // by its bill number first.
        frmConsignAcc job(QStringLiteral("J1"));
        const int row = int(column(job.Grid1, QStringLiteral("帐单号")).indexOf(w.ui()->txtAccountID->text())) + 1;
        QVERIFY(row > 0);
        QCOMPARE(core::GetSpreadCellByField(job.Grid1, row, QStringLiteral("金额")).trimmed(), QStringLiteral("2687.71"));
    }

    // ------------------------------------------------------------ statements

    void statementTwoDesks_data() { twoDeskRows(); }
    void statementTwoDesks()
    {
        QFETCH(QString, deskB);
        QFETCH(QString, deskA);
        QFETCH(bool, saved);
        QFETCH(QStringList, lines);
        QFETCH(QString, named);
        const QString p = QStringLiteral("S%1").arg(++m_n);
        addParty(p);
        saveFee(p + QStringLiteral("X1"), p, QStringLiteral("171.00"), QStringLiteral("CNY"));
        saveFee(p + QStringLiteral("X2"), p, QStringLiteral("50.00"), QStringLiteral("CNY"));
        QString number;
        {
            // The statement is saved and its window closed while X1 and X2 are the unit's only
            // fees. cmnGetUnitFees takes what the unit has at that moment, so Y1 and Y2 follow
            // afterwards and stay off the statement until a desk adds them.
            auto w = openStatement(1);
            w->ui()->txtBalanceCoNO->setText(p);
            w->ui()->txtBalanceCo->setProperty("vtTag", p);
            w->ui()->txtBalanceCo->setText(QStringLiteral("单位") + p);
            w->cmnGetUnitFees(p);
            test::MessageRecorder rec;
            QVERIFY(w->Save());
            number = w->ui()->txtAccountID->text();
        }
        QCOMPARE(storedLines("bus_statementaccountdetail", number, p), (QStringList{"X1", "X2"}));
        saveFee(p + QStringLiteral("Y1"), p, QStringLiteral("171.00"), QStringLiteral("CNY"));
        saveFee(p + QStringLiteral("Y2"), p, QStringLiteral("30.00"), QStringLiteral("CNY"));

        // As with the bills, A loads the statement before B's window is opened, changed, saved and
        // closed, so that A works from the old lines.
        auto a = openStatement(2, number);
        {
            auto b = openStatement(2, number);
            act(*b, deskB, p, "bus_statementaccountdetail");
            if (deskB != u"remark") {
                test::MessageRecorder rec;
                QVERIFY(b->Save());
                QCOMPARE(rec.lastText(), settlement::kStatementSavedText);
            }
        }
        const QStringList afterB = storedLines("bus_statementaccountdetail", number, p);
        act(*a, deskA, p, "bus_statementaccountdetail");
        test::MessageRecorder rec;
        QCOMPARE(a->Save(), saved);
        QCOMPARE(storedLines("bus_statementaccountdetail", number, p), lines);
        if (!saved) {
            // A refused save must leave the lines exactly as B stored them, name the fee in full
            // and not show the message of success as well.
            QCOMPARE(storedLines("bus_statementaccountdetail", number, p), afterB);
            QVERIFY2(rec.lastText().contains(p + named), qPrintable(rec.lastText()));
            QVERIFY(!rec.texts().contains(settlement::kStatementSavedText));
        }
        if (deskB == u"remark")
            QCOMPARE(feeValue(QStringLiteral("SELECT remark3 FROM bus_statementaccountdetail WHERE expenseid = ?"),
                              {p + QStringLiteral("X1")}),
                     QStringLiteral("B改"));
        // Total and capitals are those of the lines stored.
        QCOMPARE(feeValue(QStringLiteral("SELECT (accountamount = round(abs(statement_lines_net(accountid)), 2))::text"
                                         " FROM bus_statementaccount WHERE accountid = ?"),
                          {number}),
                 QStringLiteral("true"));
        // These must match the sums passed to saveFee above. The swap gives 50.00 + 171.00 =
        // 221.00, the same as before it, so the total alone would not show the change; A removing
        // X2 after the swap leaves 171.00.
        const QHash<QString, Decimal> amounts{{"X1", *Decimal::parse(u"171.00")}, {"X2", *Decimal::parse(u"50.00")},
                                              {"Y1", *Decimal::parse(u"171.00")}, {"Y2", *Decimal::parse(u"30.00")}};
        Decimal owed;
        for (const QString &l : lines)
            owed += amounts.value(l);
        if (saved) {
            // A statement keeps its total in Chinese capitals in hzsm, where a bill keeps a
            // summary by currency. The stored text and the one in A's window must both come from
            // the merged lines and not from the lines A had loaded.
            QCOMPARE(feeValue(QStringLiteral("SELECT hzsm FROM bus_statementaccount WHERE accountid = ?"), {number}),
                     core::AmountToChineseCapital(owed.toString(2)));
            QCOMPARE(a->ui()->lblSum->text(), core::AmountToChineseCapital(owed.toString(2)));
        }
    }

    // The picker offers nothing before the document's party is chosen.
    void pickerNeedsParty()
    {
        auto w = openStatement(1);
        // The capitals are the stored lines', not typed.
        QVERIFY(!w->ui()->Command3->isEnabled() && w->ui()->lblSum->isReadOnly());
        test::MessageRecorder rec;
        w->AddFees();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先选择结算单位，再加入费用。")});
        QCOMPARE(w->Grid1()->MaxRows(), 0);
        fees::editFeeAccount().mode = 1;
        // The bill window gets its party from the shared context, so an empty second entry stands
        // for a bill whose party is not chosen. The job alone does not open the picker: the same
        // single message appears and the grid stays empty.
        fees::editFeeAccount().context = {QStringLiteral("J1"), QString(), QString(), QString()};
        frmAccount bill;
        bill.cmnInitBasic();
        rec.clear();
        bill.AddFees();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先选择结算单位，再加入费用。")});
        QCOMPARE(bill.Grid1()->MaxRows(), 0);
    }

    // A stale statement's refusal says 对帐单; voiding a void one says so.
    // 客户确认 and 作废对帐单 from the statement list act on the statement as
    // listed: one whose total another desk changed since is named, its
    // state kept.
    void statementCommandsActOnWhatIsShown_data()
    {
        // Both commands are held to the same rule, so one body serves them and the flag chooses
        // which is called.
        QTest::addColumn<bool>("confirm");
        QTest::newRow("客户确认") << true;
        QTest::newRow("作废对帐单") << false;
    }
    void statementCommandsActOnWhatIsShown()
    {
        QFETCH(bool, confirm);
        const QString p = QStringLiteral("V%1").arg(++m_n);
        test::MessageRecorder rec;
        auto w = newUnitsStatement(p);
        QVERIFY2(w, qPrintable(rec.texts().join(u'|')));
        const QString number = w->ui()->txtAccountID->text();
        frmStatementAccountSearch search;
        // The list is loaded now, with the total at 10.00. The change made below raises the stored
        // total to 1010.00 while the list goes on showing the old one.
        QVERIFY(search.Search());
        search.show();
        const int row = int(column(search.Grid1(), QStringLiteral("帐单号")).indexOf(number)) + 1;
        QVERIFY(row > 0);
        search.Grid1()->setActiveCell(1, row);
        {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE bus_statementaccount SET accountamount = accountamount + 1000, balanceco = '改名单位'"
                                                 " WHERE accountid = ?"),
                                  {number}));
        }
        // Read after the other desk's change, so that the comparison at the end shows the effect
        // of the command alone.
        const QString before = feeValue(QStringLiteral("SELECT delflag || '|' || qrbz FROM bus_statementaccount WHERE accountid = ?"),
                                        {number});
        rec.clear();
        // The answer that would let the command go through is queued on purpose. Should the
        // command ask after all, it would get its consent and the question would be on record, and
        // both the check of the questions and that of the state could catch it.
        rec.queueAnswer(confirm ? ui::Answer::Yes : ui::Answer::Ok);
        if (confirm)
            search.Confirm();
        else
            search.Void();
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户修改")), qPrintable(rec.texts().join(u'|')));
        // Refused before the question: never asked and then refused.
        QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag || '|' || qrbz FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 before);
    }

    // One clerk, the statement window and the statement list: a fee he
    // adds to the statement and saves is his own to the list, whose
    // 客户确认 then confirms the statement as stored.
    void ownLineSaveThenListConfirm()
    {
        const QString p = QStringLiteral("V%1").arg(++m_n);
        test::MessageRecorder rec;
        auto w = newUnitsStatement(p);
        QVERIFY2(w, qPrintable(rec.texts().join(u'|')));
        const QString number = w->ui()->txtAccountID->text();
        // The list loads the statement with one fee of 10.00. The window then adds 5.00, so the
        // list is behind when the clerk returns to it, but through his own save.
        frmStatementAccountSearch search;
        QVERIFY(search.Search());
        search.show();
        // The clerk adds a second fee of the unit in the window and saves.
        saveFee(p + QStringLiteral("X2"), p, QStringLiteral("5.00"), QStringLiteral("CNY"));
        // Collecting the unit's fees a second time adds X2 beside X1, which is on the statement
        // already. The count of two after the save shows that X1 was not entered twice.
        w->cmnGetUnitFees(p);
        QVERIFY2(w->Save(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_statementaccountdetail WHERE accountid = ? AND bdelflag = 0"),
                          {number}),
                 QStringLiteral("2"));
        // Events still waiting after the save are handled before the list is used. The row is
        // looked up after this and not before, because such an event may change the list.
        QCoreApplication::processEvents();
        const int row = int(column(search.Grid1(), QStringLiteral("帐单号")).indexOf(number)) + 1;
        QVERIFY(row > 0);
        search.Grid1()->setActiveCell(1, row);
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        search.Confirm();
        const QString said = rec.texts().join(u'|');
        // Words about another user would mean that the clerk's own save was taken for someone
        // else's. The state is checked as well, since silence alone does not show that the
        // confirmation was stored.
        QVERIFY2(!said.contains(QStringLiteral("其他用户")), qPrintable(said));
        QCOMPARE(feeValue(QStringLiteral("SELECT qrbz::text FROM bus_statementaccount WHERE accountid = ?"), {number}),
                 QStringLiteral("1"));
    }

    // The statement is voided behind two windows that still show it as live: the list, which tries
    // to void it again, and the statement window, which tries to save it. Each must answer with
    // its own text.
    void staleStatementWording()
    {
        const QString p = QStringLiteral("V%1").arg(++m_n);
        test::MessageRecorder rec;
        auto w = newUnitsStatement(p);
        QVERIFY2(w, qPrintable(rec.texts().join(u'|')));
        const QString number = w->ui()->txtAccountID->text();

        frmStatementAccountSearch search;
        QVERIFY(search.Search());
        const int row = int(column(search.Grid1(), QStringLiteral("帐单号")).indexOf(number)) + 1;
        QVERIFY(row > 0);
        search.Grid1()->setActiveCell(1, row);
        // Voided on another desk after the list was loaded.
        test::atSecondDesk([&] {
            bus_StatementAccount other;
            QVERIFY(other.DeleteByID(number));
        });
        rec.clear();
        // Consent is queued although no question is expected; the check of the questions below
        // proves that the answer was not needed.
        rec.queueAnswer(ui::Answer::Ok);
        search.Void();
        QVERIFY2(rec.lastText() == QStringLiteral("该对帐单已经作废，不能再作废！"), qPrintable(rec.texts().join(u'|')));
        QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
        QVERIFY(!rec.texts().contains(QStringLiteral("该对帐单作废完成！")));
        // The command is given a second time without an answer queued. The refusal must now be the
        // only message.
        rec.clear();
        search.Void();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该对帐单已经作废，不能再作废！")});

        // The remark gives the window something to write, so the save cannot pass as one without
        // changes. The refusal speaks of 对帐单 with its number, the word for a statement and not the
        // one for a bill.
        w->ui()->txtAccountRemark->setText(QStringLiteral("改"));
        rec.clear();
        QVERIFY(!w->Save());
        QVERIFY2(rec.lastText().contains(QStringLiteral("对帐单 %1 已被其他用户作废").arg(number)), qPrintable(rec.lastText()));
    }
};

// The class with Q_OBJECT stands in this source file and not in a header, so its generated moc
// code has to be included here, after the class is complete.
VT_TEST_MAIN(TstDocumentLines)
#include "tst_documentlines.moc"
