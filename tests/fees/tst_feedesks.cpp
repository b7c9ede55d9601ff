// What a fee clerk's keys and a second desk do to a fee: the fee dialog's
// code boxes left by every key, the finance audit against a changed fee,
// the payable side's new fee, and the smaller refusals.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYw.h"
#include "client/fees/frmFeeYwDetail.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYw.h"
#include "ui_frmFeeYwDetail.h"

#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeCount;
using test::feeExec;
using test::feeValue;

// Drives the fee windows with real keys and clicks against a fresh test database and checks both
// what they show and what is stored. The second desk is a second connection that changes a fee
// after a window has loaded it and before the button is pressed, so the window acts on values that
// are out of date. A MessageRecorder collects the message boxes, and the tests compare their texts
// and number. The database is filled once and shared by the tests, so those that audit use fee
// numbers or jobs of their own, and the user is set back to ADMIN before each test.
class TstFeeDesks : public QObject {
    Q_OBJECT

    static std::unique_ptr<frmFeeYwDetail> newDialog(const QString &job, int direction)
    {
        // EditStatus 1 makes it a new fee; direction 0 is receivable and 1 payable. The fields are
        // filled before start(), which sets the dialog up from them.
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = job;
        d->EditStatus = 1;
        d->bGetOrSet = direction;
        d->start();
        return d;
    }
    // The dialog on a fee saved in USD 100.00 under that number.
    static std::unique_ptr<frmFeeYwDetail> storedFeeDialog(const QString &fee, bool confirmed)
    {
        // The fee is saved and then read back, so the dialog holds the values as the database
        // returns them, not those of the object built here.
        bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        f.setValidateFlag(confirmed ? QStringLiteral("1") : QStringLiteral("0"));
        if (!f.ObjToDb(f))
            return nullptr;
        bus_expense::Collection found;
        FeeFilter filter;
        filter.feeNumber = fee;
        // Anything but exactly one match gives nullptr, as a failed save does; callers must check
        // the pointer before using it.
        if (!bus_expense().Getbus_expense(found, filter) || found.count() != 1)
            return nullptr;
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = QStringLiteral("J1");
        d->EditStatus = 2;
        d->bGetOrSet = 0;
        d->objExpense = found[0];
        d->start();
        return d;
    }
    // Keys and focus changes need an active window. QVERIFY returns from this helper only: on
    // failure the test is marked as failed, but its caller runs on.
    static void shown(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase()
    {
        // The order matters: consignorFixture writes the client into the a_wtjh2 rows that
        // feeFixture inserts, and run first it would update none. A failure in this function keeps
        // the tests from running at all.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
        // The second party, the carrier of the payable tests. Its code is in capitals so that
        // "wt001" typed in lower case can show the stored case being taken.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('WT001', '威通船务有限公司', 'WEITONG', 1, 0)")));
        // Adds just the currencies that are not there yet, so it works whether or not the fresh
        // database already lists them.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT c FROM (VALUES ('CNY'), ('USD'))"
                                       " AS v (c) WHERE NOT EXISTS (SELECT 1 FROM inf_currencykind k WHERE k.curid = v.c)")));
        // The fixture's dollar rate holds for fixed dates. It is replaced by one running from 30
        // days before today to 30 days after, so that the expected rate does not depend on the day
        // the tests run.
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                       " lapsedate) VALUES ('USD', 'CNY', 100, 712.34, current_date - 30, current_date + 30)")));
        // The two types get different default currencies; the currency and rate expected after
        // typing 3101 come from this one.
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET defcurrid = 'USD' WHERE expensetypeid = '3101'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET defcurrid = 'CNY' WHERE expensetypeid = '3201'")));
    }

    // Runs before each test and each data row. One test signs in as a view-only user, and the
    // rights cache must be emptied with the change back.
    void init() { test::setUser(QStringLiteral("ADMIN")); }

    // The fee type typed into its code box is taken however the box is
    // left, with its name and default currency; an unknown code is refused
    // and leaves no name or currency of another type beside it.
    void feeTypeOnLeaving_data()
    {
        // "leave" is a word that leaveBox understands. An empty "message" means the code must be
        // accepted; otherwise it is the exact text of the first box.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        // The rate is the stored 712.34 for 100 dollars, divided by the norm: 7.1234 for one.
        QTest::newRow("Tab") << "3101" << "tab" << "海运费" << "USD" << "7.1234" << "";
        QTest::newRow("Enter") << "3101" << "enter" << "海运费" << "USD" << "7.1234" << "";
        QTest::newRow("click elsewhere") << "3101" << "click" << "海运费" << "USD" << "7.1234" << "";
        QTest::newRow("focus loss") << "3101" << "lose" << "海运费" << "USD" << "7.1234" << "";
        QTest::newRow("save button") << "3101" << "save" << "海运费" << "USD" << "7.1234" << "";
        // A refused code leaves the name blank and the currency at CNY with rate 1.
        QTest::newRow("unknown code, Tab") << "9999" << "tab" << "" << "CNY" << "1"
                                           << "费用种类“9999”不存在，请重新输入或从列表中选择！";
        QTest::newRow("unknown code, save") << "9999" << "save" << "" << "CNY" << "1"
                                            << "费用种类“9999”不存在，请重新输入或从列表中选择！";
    }
    void feeTypeOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, name);
        QFETCH(QString, currency);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        auto d = newDialog(QStringLiteral("J1"), 0);
        shown(d.get());
        auto *u = d->ui();
        // Party, price and quantity are filled first so that the save row has a whole fee to
        // store, and the type code is the one thing under test.
        u->txtBalanceUnit->setText(QStringLiteral("C001"));
        u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
        u->cboUnitPrice->setEditText(QStringLiteral("100"));
        u->cboAmount->setEditText(QStringLiteral("1"));
        // The texts are set by code, so the sum is worked out by an explicit call: 100 × 1.
        d->CalcMinimumSum();
        // Read before the box is left, because the save row looks the stored fee up by this number
        // afterwards.
        const QString feeNo = u->txtExpenseID->text();
        u->txtExpenseTypeID->setFocus();
        QVERIFY(u->txtExpenseTypeID->hasFocus());
        QTest::keyClicks(u->txtExpenseTypeID, typed);
        // Cleared after the typing, so that the first text recorded is the one that leaving the
        // box caused.
        rec.clear();
        test::leaveBox(u->txtExpenseTypeID, leave, u->txtInvoiceRemark, u->CmdSaveValidate);
        // The focus must have gone elsewhere after a good code. It may still be in the box when
        // the code was refused or the save button was used.
        QVERIFY(!u->txtExpenseTypeID->hasFocus() || leave == u"save" || !message.isEmpty());
        QCOMPARE(u->txtExpenseTypeName->text(), name);
        // For the fixture's types the key equals the typed code; after a refusal it must be empty,
        // or the fee would keep a type that is not shown.
        QCOMPARE(u->txtExpenseTypeKey->text(), name.isEmpty() ? QString() : typed);
        QCOMPARE(u->cboExpenseCurrID->currentText(), currency);
        QCOMPARE(u->txtRate->text(), rate);
        // Only the "does not exist" text is ruled out here, since the save row may bring boxes of
        // its own.
        if (message.isEmpty())
            QVERIFY2(!rec.texts().join(u'|').contains(QStringLiteral("不存在")), qPrintable(rec.texts().join(u'|')));
        else
            QCOMPARE(rec.texts().value(0), message);
        // The cast to four decimals fixes the text to 7.1234 whatever scale the column has.
        // feeValue turns a null result into "<null>", which is how an unsaved fee shows up.
        if (leave == u"save") {
            // Stored as the clerk saw it: a dollar freight, with its type; an
            // unknown type saves nothing.
            QCOMPARE(feeValue(QStringLiteral("SELECT expensetypeid || '|' || expensecurrid || '|' || rate::numeric(18,4)"
                                             " FROM bus_expense WHERE expenseid = ?"),
                              {feeNo}),
                     message.isEmpty() ? QStringLiteral("3101|USD|7.1234") : QStringLiteral("<null>"));
        }
        // A unit typed in another case is taken as the list writes it, and
        // the minimum charge rule follows it.
        if (leave == u"tab") {
            // Checked first, because the step below relies on the list holding the unit in
            // capitals.
            QVERIFY(u->cboMeasureUnitID->findText(QStringLiteral("CBM")) >= 0);
            // Half a unit at 100 would come to 50.00. The 100.00 expected below shows that the
            // charge does not fall under one whole unit once CBM is recognised.
            u->cboAmount->setEditText(QStringLiteral("0.5"));
            u->cboMeasureUnitID->setFocus();
            u->cboMeasureUnitID->setEditText(QStringLiteral("cbm"));
            QTest::keyClick(u->cboMeasureUnitID, Qt::Key_Tab);
            QCOMPARE(u->cboMeasureUnitID->currentText(), QStringLiteral("CBM"));
            QCOMPARE(u->txtExpenseSum->text(), QStringLiteral("100.00"));
        }
    }

    // A party code typed in lower case is stored as the customer table has it.
    void partyCodeTakesStoredCase()
    {
        test::MessageRecorder rec;
        auto d = newDialog(QStringLiteral("J1"), 1);
        shown(d.get());
        auto *u = d->ui();
        // The dialog is a payable one, so the party box starts empty and the typed code stands
        // alone in it.
        u->txtBalanceUnit->setFocus();
        QTest::keyClicks(u->txtBalanceUnit, QStringLiteral("wt001"));
        QTest::keyClick(u->txtBalanceUnit, Qt::Key_Tab);
        QCOMPARE(u->txtBalanceUnit->text(), QStringLiteral("WT001"));
        QCOMPARE(u->txtBalanceUnitID->text(), QStringLiteral("威通船务有限公司"));
        // The fee also gets a type before it is saved; here the code is taken with Enter.
        u->txtExpenseTypeID->setFocus();
        QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("3201"));
        QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Return);
        const QString feeNo = u->txtExpenseID->text();
        // Saved by a direct call instead of the button; if it fails, the recorded boxes are
        // printed as the reason.
        QVERIFY2(d->SaveFee(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT balanceunitid::text FROM bus_expense WHERE expenseid = ?"), {feeNo}),
                 QStringLiteral("WT001"));
    }

    // The combined fee window's grid takes a typed party code in the
    // table's case too.
    void gridPartyCodeTakesStoredCase()
    {
        test::MessageRecorder rec;
        frmFeeEdit w;
        w.strYWLSH = QStringLiteral("J1");
        w.startCombined();
        spread::SpreadGrid *g = w.Grid1();
        w.AddGridRow(0);
        // AddGridRow(0) appends, so the last row is the new one.
        const int row = g->MaxRows();
        const int partyCol = g->columnOfField(QStringLiteral("结算单位ID"));
        g->SetText(partyCol, row, QStringLiteral("wt001"));
        // SetText writes the cell without an edit taking place, so the signal for the end of an
        // edit is sent by hand: mode 0, with the change flag set. The lookup of the party hangs on
        // it.
        emit g->EditMode(partyCol, row, 0, true);
        QCOMPARE(g->GetText(partyCol, row).trimmed(), QStringLiteral("WT001"));
        QCOMPARE(core::GetSpreadCellByField(g, row, QStringLiteral("结算单位")).trimmed(), QStringLiteral("威通船务有限公司"));
    }

    // 新增 on the payable side proposes the payable's previous party, never
    // the job's client; the receivable side keeps the client.
    void newPayableParty_data()
    {
        // "before" is the code typed before 新增 is pressed, empty for none; "proposed" is what the
        // party box must hold afterwards.
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("payable after a carrier's fee") << 1 << "WT001" << "WT001";
        QTest::newRow("payable, nothing before") << 1 << "" << "";
        // WT001 is typed here as well, yet the client C001 must come back: the receivable side
        // does not carry the last party over.
        QTest::newRow("receivable: the client") << 0 << "WT001" << "C001";
    }
    void newPayableParty()
    {
        QFETCH(int, direction);
        QFETCH(QString, before);
        QFETCH(QString, proposed);
        test::MessageRecorder rec;
        auto d = newDialog(QStringLiteral("J1"), direction);
        shown(d.get());
        auto *u = d->ui();
        // The payable side must open with no party, so whatever is proposed later can only come
        // from what was typed.
        if (direction == 1)
            QVERIFY(u->txtBalanceUnit->text().isEmpty());
        if (!before.isEmpty()) {
            u->txtBalanceUnit->setFocus();
            // The receivable side opens with the client's code in the box; selecting it makes the
            // typed code replace it instead of being added to it.
            u->txtBalanceUnit->selectAll();
            QTest::keyClicks(u->txtBalanceUnit, before);
            QTest::keyClick(u->txtBalanceUnit, Qt::Key_Return);
            // The name beside the code shows that the code was accepted before the next fee is
            // begun.
            QVERIFY(!u->txtBalanceUnitID->text().isEmpty());
        }
        QTest::mouseClick(u->CmdNew, Qt::LeftButton);
        QCOMPARE(u->txtBalanceUnit->text(), proposed);
        // Code and name must be empty together or filled together.
        QCOMPARE(u->txtBalanceUnitID->text().isEmpty(), proposed.isEmpty());
    }

    // Two desks on one fee: desk 2 lists it, desk 1 changes its money; desk
    // 2's 单笔审核 is refused naming the change, and nothing is audited.
    void auditActsOnWhatIsShown_data()
    {
        // "otherDesk" is a statement with exactly one placeholder, the fee number. "named" is the
        // change the refusal speaks of, empty when the audit must go through.
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("named");
        QTest::newRow("amount changed") << "UPDATE bus_expense SET expensesum = 999 WHERE expenseid = ?"
                                        << "金额 100.00 → 999.00";
        QTest::newRow("currency changed") << "UPDATE bus_expense SET expensecurrid = 'CNY' WHERE expenseid = ?"
                                          << "币种 USD → CNY";
        QTest::newRow("party changed")
            << "UPDATE bus_expense SET balanceunitid = 'WT001', balanceunitname = '威通船务有限公司' WHERE expenseid = ?"
            << "结算单位 上海远航国际贸易有限公司 → 威通船务有限公司";
        QTest::newRow("audited meanwhile") << "UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"
                                           << "财务审核 未审核 → 已审核";
        // Changes nothing but still takes the one parameter, so the unchanged case runs along the
        // same path as the others.
        QTest::newRow("unchanged") << "SELECT ?::text" << "";
    }
    void auditActsOnWhatIsShown()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        // The data rows share one database, so each gets a fee of its own: AUD-1, AUD-2 and so on.
        static int n = 0;
        const QString fee = QStringLiteral("AUD-%1").arg(++n);
        bus_expense f = test::newFee(fee, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("100.00"));
        f.setValidateFlag(QStringLiteral("1"));
        QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        frmFee w;
        w.strYWLSH = QStringLiteral("J1");
        // The list is read here, before the other desk's change; moved below that change, the
        // window would show the new values and there would be nothing to refuse.
        w.start();
        const int row = test::rowOf(w.ui()->Grid1, fee);
        QVERIFY(row > 0);
        w.ui()->Grid1->setActiveCell(1, row);

        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {fee}), qPrintable(other.lastError().message));
        // The whole row as one text, taken after the other desk's change. Comparing it again after
        // the click shows that the refused audit touched no column.
        const QString before = feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee});

        test::MessageRecorder rec;
        QTest::mouseClick(w.ui()->CmdAudSimpleI, Qt::LeftButton);
        if (named.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("审核完成！")});
            QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {fee}), QStringLiteral("1"));
            return;
        }
        // The refusal must be the one box shown. The line below looks for the first word of the
        // expected change, such as 金额 out of "金额 100.00 → 999.00", together with the fee number.
        QCOMPARE(rec.count(), 1);
        // One row names the field the clerk saw changed.
        QVERIFY2(rec.lastText().contains(named.section(u' ', 0, 0)) && rec.lastText().contains(fee), qPrintable(rec.lastText()));
        QVERIFY(!rec.texts().contains(QStringLiteral("审核完成！")));
        QCOMPARE(feeValue(QStringLiteral("SELECT row(e.*)::text FROM bus_expense e WHERE expenseid = ?"), {fee}), before);
        // A refused audit must leave no 审核 entry in the history either.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ? AND operatetype = '审核'"),
                          {fee}),
                 0);
    }

    // 审核应收 audits what the list shows; a fee changed on another desk
    // meanwhile is passed over and named.
    void auditAllPassesOverChanged()
    {
        // A job of its own, because the group audit works on the whole list and would take in the
        // fees other tests left on J1.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES ('JAA', 'JAA', '海运出口', '新建', 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh) VALUES ('JAA')")));
        for (const char *id : {"AA-1", "AA-2"}) {
            bus_expense f = test::newFee(QString::fromLatin1(id), QStringLiteral("JAA"), QStringLiteral("USD"),
                                         QStringLiteral("100.00"));
            f.setValidateFlag(QStringLiteral("1"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        frmFee w;
        w.strYWLSH = QStringLiteral("JAA");
        w.start();
        QCOMPARE(w.ui()->Grid1->MaxRows(), 2);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY(other.execute(QStringLiteral("UPDATE bus_expense SET expensesum = 150 WHERE expenseid = 'AA-2'")));
        test::MessageRecorder rec;
        // 0 audits the receivable side, the side newFee puts its fees on. The audit asks a
        // question first; the recorder counts it among the texts, hence the subtraction below.
        w.AuditAll(0);
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("AA-2（金额 100.00 → 150.00）")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.count() - rec.questions().size(), 1); // one box besides the question, which names the fees passed over
        QCOMPARE(rec.lastText(), QStringLiteral("审核完成，共审核 1 笔费用"));
        // Joined in the order of the numbers, so one comparison covers both fees: the unchanged
        // one is audited, the changed one is not.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid || ':' || bauditing, ',' ORDER BY expenseid)"
                                         " FROM bus_expense WHERE consigncode = 'JAA'")),
                 QStringLiteral("AA-1:1,AA-2:0"));
    }

    // 审核应收 compares every fee of a group with what the list shows in one
    // statement: each kind of change passes its fee over, named; a stored
    // amount that rounds to the shown cents, or a party name in other
    // letter case, is no change.
    void auditAllComparesWhatIsShown_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("named");
        QTest::newRow("amount") << "UPDATE bus_expense SET expensesum = 999 WHERE expenseid = ?" << "金额 100.00 → 999.00";
        // 100.004 rounds to the 100.00 on the screen, so the fee counts as unchanged and is
        // audited.
        QTest::newRow("amount in the fourth decimal")
            << "UPDATE bus_expense SET expensesum = 100.004 WHERE expenseid = ?" << "";
        QTest::newRow("currency") << "UPDATE bus_expense SET expensecurrid = 'CNY' WHERE expenseid = ?" << "币种 USD → CNY";
        // Blanks and letter case are ignored: ' usd ' is still the USD shown.
        QTest::newRow("currency padded") << "UPDATE bus_expense SET expensecurrid = ' usd ' WHERE expenseid = ?" << "";
        QTest::newRow("party")
            << "UPDATE bus_expense SET balanceunitid = 'WT001', balanceunitname = '威通船务有限公司' WHERE expenseid = ?"
            << "结算单位 上海远航国际贸易有限公司 → 威通船务有限公司";
        QTest::newRow("audited meanwhile") << "UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"
                                           << "财务审核 未审核 → 已审核";
        QTest::newRow("rate") << "UPDATE bus_expense SET rate = 7.9 WHERE expenseid = ?" << "汇率";
        // 4 × 25 is still 100.00, so the sum alone would not give this change away; the type,
        // quantity and price must be compared too.
        QTest::newRow("type, quantity and price")
            << "UPDATE bus_expense SET expensetypeid = '3201', expensetypename = '文件费', amount = 4, unitprice = 25"
               " WHERE expenseid = ?"
            << "数量";
        QTest::newRow("unchanged") << "SELECT ?::text" << "";
        // The subquery goes from the one fee to its job and so changes all three fees, leaving
        // none to audit.
        QTest::newRow("every fee's amount")
            << "UPDATE bus_expense SET expensesum = 999 WHERE consigncode = (SELECT consigncode FROM bus_expense"
               " WHERE expenseid = ?)"
            << "金额 100.00 → 999.00";
    }
    // One press, one box: the fees passed over and the count of those
    // audited are said together, and with none audited no completion box
    // follows the refusal.
    void auditAllComparesWhatIsShown()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, named);
        // Told apart by the statement's text: just the last data row names consigncode. A new row
        // that mentions that column would be checked by the rules for a change to all fees.
        const bool everyFee = otherDesk.contains(QStringLiteral("consigncode"));
        static int n = 0;
        const QString job = QStringLiteral("JAC%1").arg(++n);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh) VALUES (?)"), {job}));
        QStringList fees;
        // Three fees, of which the other desk changes the middle one; the fees on both sides of it
        // must still be audited.
        for (int i = 1; i <= 3; ++i) {
            fees << job + QStringLiteral("-%1").arg(i);
            bus_expense f = test::newFee(fees.last(), job, QStringLiteral("USD"), QStringLiteral("100.00"));
            f.setValidateFlag(QStringLiteral("1"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        frmFee w;
        w.strYWLSH = job;
        w.start();
        QCOMPARE(w.ui()->Grid1->MaxRows(), 3);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {fees[1]}), qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        w.AuditAll(0);
        const QString shown = rec.texts().join(u'|');
        const QString audited = feeValue(QStringLiteral("SELECT string_agg(expenseid || ':' || bauditing, ',' ORDER BY expenseid)"
                                                        " FROM bus_expense WHERE consigncode = ?"),
                                         {job});
        // No change expected: all three fees are audited, and the last box gives the full count.
        if (named.isEmpty()) {
            QCOMPARE(rec.lastText(), QStringLiteral("审核完成，共审核 3 笔费用"));
            QCOMPARE(audited, QStringLiteral("%1:1,%2:1,%3:1").arg(fees[0], fees[1], fees[2]));
            return;
        }
        // The change normally follows the number directly, as in "JAC1-2（金额 100.00 → 999.00". The
        // second form accepts it further on in the brackets, as when 数量 comes after another
        // changed field.
        QVERIFY2(shown.contains(QStringLiteral("%1（%2").arg(fees[1], named))
                     || (shown.contains(fees[1] + QStringLiteral("（")) && shown.contains(named)),
                 qPrintable(shown));
        QCOMPARE(rec.count() - rec.questions().size(), 1); // one box besides the question, which names the fees passed over
        if (everyFee) {
            QVERIFY2(shown.contains(fees[0]) && shown.contains(fees[2]), qPrintable(shown));
            // With nothing audited, neither the completion text nor a word of fees already audited
            // may appear.
            QVERIFY2(!shown.contains(QStringLiteral("审核完成")) && !shown.contains(QStringLiteral("已审核")), qPrintable(shown));
            QCOMPARE(audited, QStringLiteral("%1:0,%2:0,%3:0").arg(fees[0], fees[1], fees[2]));
            return;
        }
        // The unchanged fees must not be named among those passed over.
        QVERIFY2(!shown.contains(fees[0]) && !shown.contains(fees[2]), qPrintable(shown));
        QCOMPARE(rec.lastText(), QStringLiteral("审核完成，共审核 2 笔费用"));
        // The middle fee's flag stays as the other desk left it: 1 in the row where that desk
        // audited it, 0 in the rest. The first data row thus ends as "JAC1-1:1,JAC1-2:0,JAC1-3:1".
        QCOMPARE(audited, QStringLiteral("%1:1,%2:%4,%3:1")
                              .arg(fees[0], fees[1], fees[2], named.startsWith(QStringLiteral("财务审核")) ? QStringLiteral("1")
                                                                                                      : QStringLiteral("0")));
    }

    // The list holds the fee numbers as stored, and the audit finds them
    // so; a number another desk has spelt in other letter case since is
    // still found (case-blind), compared and audited or passed over.
    void auditAllFindsNumbersSpeltOtherwise_data()
    {
        QTest::addColumn<bool>("amountToo");
        QTest::newRow("only respelt") << false;
        QTest::newRow("respelt and amount changed") << true;
    }
    void auditAllFindsNumbersSpeltOtherwise()
    {
        QFETCH(bool, amountToo);
        // Each data row has its own job, so the two runs do not see each other's fees.
        const QString job = amountToo ? QStringLiteral("JRB") : QStringLiteral("JRA");
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                        {job, job}));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh) VALUES (?)"), {job}));
        const QStringList fees{job + QStringLiteral("-A1"), job + QStringLiteral("-A2")};
        for (const QString &id : fees) {
            bus_expense f = test::newFee(id, job, QStringLiteral("USD"), QStringLiteral("100.00"));
            f.setValidateFlag(QStringLiteral("1"));
            QVERIFY2(f.ObjToDb(f), qPrintable(f.lastError().message));
        }
        frmFee w;
        w.strYWLSH = job;
        w.start();
        QCOMPARE(w.ui()->Grid1->MaxRows(), 2);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        // Turns the second number into lower case, JRA-A2 into jra-a2, while the list still holds
        // the capitals. The %1 adds the new amount to the statement in the second data row; the
        // number itself is bound as a parameter.
        QVERIFY2(other.execute(QStringLiteral("UPDATE bus_expense SET expenseid = lower(expenseid)%1 WHERE expenseid = ?")
                                   .arg(amountToo ? QStringLiteral(", expensesum = 999") : QString()),
                               {fees[1]}),
                 qPrintable(other.lastError().message));
        test::MessageRecorder rec;
        w.AuditAll(0);
        const QString shown = rec.texts().join(u'|');
        // The message spells the number as the list has it, not as it is stored now. Comparing
        // with amountToo also checks that a mere respelling is not reported.
        QCOMPARE(shown.contains(QStringLiteral("%1（金额 100.00 → 999.00）").arg(fees[1])), amountToo);
        QCOMPARE(rec.count() - rec.questions().size(), 1); // one box besides the question, which names the fees passed over
        if (amountToo)
            QCOMPARE(rec.lastText(), QStringLiteral("审核完成，共审核 1 笔费用"));
        else
            QCOMPARE(rec.lastText(), QStringLiteral("审核完成，共审核 2 笔费用"));
        // The audit leaves the other desk's spelling alone, so the lower-case number is expected.
        // It sorts second whether or not the order heeds letter case.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid || ':' || bauditing, ',' ORDER BY expenseid)"
                                         " FROM bus_expense WHERE consigncode = ?"),
                          {job}),
                 QStringLiteral("%1:1,%2:%3").arg(fees[0], fees[1].toLower(), amountToo ? QStringLiteral("0") : QStringLiteral("1")));
    }

    // The fee dialog's own audit compares the fee it holds.
    void dialogAuditActsOnWhatIsShown()
    {
        const QString fee = QStringLiteral("AUD-DLG");
        auto d = storedFeeDialog(fee, true);
        QVERIFY(d);
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        // The dialog loaded the fee at 100.00; the stored amount changes behind it.
        QVERIFY(other.execute(QStringLiteral("UPDATE bus_expense SET expensesum = 999 WHERE expenseid = ?"), {fee}));
        test::MessageRecorder rec;
        QTest::mouseClick(d->ui()->CmdAudSimpleI, Qt::LeftButton);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("金额 100.00 → 999.00")), qPrintable(rec.lastText()));
        // The refusal must also leave the stored fee unaudited.
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {fee}), QStringLiteral("0"));
    }

    // A user who may only look is told so before any question.
    void importQuotationAsksAfterTheRight()
    {
        // The view-only role gets its entries first. Where a row is already there, the conflict
        // clause leaves it as it is.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                       "(61, '00070005', ';F1', 1) ON CONFLICT DO NOTHING")));
        // Of every business: the refusal is the fee right's, not the job's.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) SELECT 61, m, ';F1', 1"
                                       " FROM unnest(ARRAY['00010020', '00080005', '00210020', '00280005']) m"
                                       " ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
                                       "('U_VIEW', '只看', '61;', '01', 1) ON CONFLICT DO NOTHING")));
        // After the inserts, because setUser empties the rights cache and the rights are then read
        // from the new rows.
        test::setUser(QStringLiteral("U_VIEW"));
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
        frmFeeYw w;
        w.start();
        // The import adds fees: greyed for a user who may not add one, as
        // 增加 is.
        QVERIFY(!w.ui()->CmdInput->isEnabled());
        // Ties the import to the add button: whatever the user's rights are, the two must be
        // enabled or greyed together.
        QCOMPARE(w.ui()->CmdInput->isEnabled(), w.ui()->CmdAddI->isEnabled());
        test::MessageRecorder rec;
        // Pressed anyway, it names the one reason that holds.
        w.ui()->CmdInput->setEnabled(true);
        // A disabled button ignores clicks, so it was enabled by hand to reach the check behind
        // it. The single text expected shows that no question came before the refusal.
        QTest::mouseClick(w.ui()->CmdInput, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        // An OK button alone: the user is told, not asked.
        QCOMPARE(rec.last().buttons, ui::Buttons::Ok);
    }

    // Messages name fields without the blanks that line up form labels: a
    // stale save of the fee dialog names "单价、金额".
    void captionsInMessages()
    {
        const QString fee = QStringLiteral("CAP-1");
        test::MessageRecorder rec;
        auto d = storedFeeDialog(fee, false);
        QVERIFY(d);
        shown(d.get());
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        // Three values now differ: the dialog loaded 100, the database holds 120, and the clerk is
        // about to save 130.
        QVERIFY(other.execute(QStringLiteral("UPDATE bus_expense SET unitprice = 120, expensesum = 120 WHERE expenseid = ?"), {fee}));
        d->ui()->cboUnitPrice->setEditText(QStringLiteral("130"));
        // Works the sum out again, so the price and the sum both differ from the stored ones when
        // the save is pressed.
        d->CalcMinimumSum();
        rec.clear();
        QTest::mouseClick(d->ui()->CmdSaveValidate, Qt::LeftButton);
        // Joined so that the checks hold whichever box carries the field names.
        const QString all = rec.texts().join(u'|');
        QVERIFY2(all.contains(QStringLiteral("单价")) && all.contains(QStringLiteral("金额")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("单    价")) && !all.contains(QStringLiteral("金    额")), qPrintable(all));

        // The messages are one use of the captions; here the table's own column list is checked
        // for runs of blanks, so a new column with a padded caption fails as well.
        const auto &cols = bus_expense::Table().columns;
        for (const auto &c : cols)
            QVERIFY2(!c.caption.contains(QStringLiteral("  ")), qPrintable(c.caption));
        const auto it = std::find_if(cols.begin(), cols.end(),
                                     [](const auto &c) { return c.name.compare(QStringLiteral("ExpenseSum"), Qt::CaseInsensitive) == 0; });
        // Guards the line below, which reads through the iterator.
        QVERIFY(it != cols.end());
        QCOMPARE(it->caption, QStringLiteral("金额"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output for it must be included here,
// after the class.
VT_TEST_MAIN(TstFeeDesks)
#include "tst_feedesks.moc"
