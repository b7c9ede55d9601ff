// What a fee save stores, checked with a second desk and the clerk's own
// keys and clicks: the combined grid against the rows it loaded, the fee
// dialog storing only what its screen showed, its type list and modified
// flag, and the refusal on a finished job.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeListHost.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYwDetail.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFee.h"
#include "ui_frmFeeYwDetail.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeExec;
using test::feeValue;
using test::rowOf;

namespace {

// Counts the mouse presses and double clicks a widget and its children get.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *c : w->findChildren<QWidget *>())
            c->installEventFilter(this);
    }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return false;
    }
};

QString feeRow(const QString &fee)
{
    return feeValue(QStringLiteral("SELECT expensesum::numeric(19,2) || '|' || balanceunitid || '|' || bdelflag"
                                   " FROM bus_expense WHERE expenseid = ?"),
                    {fee});
}

void shown(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A click where a clerk's mouse would land: through the window, so the
// widget under the point gets it.
QPoint inWindow(QWidget *top, QWidget *w) { return w->mapTo(top, w->rect().center()); }

} // namespace

class TstFeeSaves : public QObject {
    Q_OBJECT

    int m_run = 0;

    // A job of its own with two receivables of 300.00 of the consignor.
    QString newJob(QString &a, QString &b, const QString &state = QStringLiteral("新建"))
    {
        ++m_run;
        const QString job = QStringLiteral("JS%1").arg(m_run);
        a = QStringLiteral("SA%1").arg(m_run);
        b = QStringLiteral("SB%1").arg(m_run);
        feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, '海运出口', '新建', 0)"),
                {job, job});
        feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, wtdwdm, wtdwmc) VALUES"
                               " (?, '2026-11-05', 'C001', '上海远航国际贸易有限公司')"),
                {job});
        for (const QString &id : {a, b}) {
            bus_expense f = test::newFee(id, job, QStringLiteral("CNY"), QStringLiteral("300.00"));
            f.setUnitPrice(QStringLiteral("300"));
            f.setValidateFlag(QStringLiteral("0"));
            if (!f.ObjToDb(f))
                qWarning() << f.lastError().message;
        }
        // The state last: a finished job takes no fee.
        feeExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ? WHERE ywlsh = ?"), {state, job});
        return job;
    }

    // The dialog on a stored fee, shown.
    std::unique_ptr<frmFeeYwDetail> storedDialog(const QString &fee, const QString &job)
    {
        bus_expense::Collection found;
        FeeFilter filter;
        filter.feeNumber = fee;
        if (!bus_expense().Getbus_expense(found, filter) || found.count() != 1)
            return nullptr;
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = job;
        d->EditStatus = 2;
        d->bGetOrSet = 0;
        d->objExpense = found[0];
        d->start();
        return d;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(test::consignorFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sh, sc) VALUES "
                                       "('WT001', '青岛嘉禾', 'JIAHE', 1, 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid) SELECT c FROM (VALUES ('CNY'), ('USD'), ('EUR'))"
                                       " AS v (c) WHERE NOT EXISTS (SELECT 1 FROM inf_currencykind k WHERE k.curid = v.c)")));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur IN ('USD', 'EUR') AND scur = 'CNY'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                       " lapsedate) VALUES ('USD', 'CNY', 100, 712.34, current_date - 30, current_date + 30),"
                                       " ('EUR', 'CNY', 100, 781.20, current_date - 30, current_date + 30)")));
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET defcurrid = 'USD' WHERE expensetypeid = '3101'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE info_expensetype SET defcurrid = 'CNY' WHERE expensetypeid = '3201'")));
    }

    void init() { test::setUser(QStringLiteral("ADMIN")); }

    // The combined grid saves its rows against the rows it loaded: a row
    // it did not touch is not written, so another desk's change (or
    // delete) stands; a row it changed is refused when another desk changed
    // the same fee, naming the field, or deleted it.
    void gridSavesAgainstWhatItLoaded_data()
    {
        QTest::addColumn<QString>("other");   // the second desk's change of fee A
        QTest::addColumn<QString>("edit");    // what this desk types: "B price" or "A quantity"
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("said");    // part of the refusal
        QTest::addColumn<QString>("storedA"); // amount|party|deleted
        QTest::addColumn<QString>("storedB");
        const QString amount = QStringLiteral("expensesum = 999, unitprice = 999");
        QTest::newRow("another fee changed: the other desk's amount stands")
            << amount << "B price" << true << "" << "999.00|C001|0" << "450.00|C001|0";
        QTest::newRow("another fee changed: the other desk's amount and party stand")
            << "expensesum = 1200, balanceunitid = 'WT001', balanceunitname = '青岛嘉禾'" << "B price" << true << ""
            << "1200.00|WT001|0" << "450.00|C001|0";
        QTest::newRow("the same fee changed: refused, naming the field")
            << amount << "A quantity" << false << "金额" << "999.00|C001|0" << "300.00|C001|0";
        QTest::newRow("the same fee deleted: refused")
            << "bdelflag = 1" << "A quantity" << false << "已被其他用户删除" << "300.00|C001|1" << "300.00|C001|0";
        QTest::newRow("another fee changed: a deleted fee stays deleted")
            << "bdelflag = 1" << "B price" << true << "" << "300.00|C001|1" << "450.00|C001|0";
    }
    void gridSavesAgainstWhatItLoaded()
    {
        QFETCH(QString, other);
        QFETCH(QString, edit);
        QFETCH(bool, saved);
        QFETCH(QString, said);
        QFETCH(QString, storedA);
        QFETCH(QString, storedB);
        QString a, b;
        const QString job = newJob(a, b);
        frmFeeEdit w;
        w.strYWLSH = job;
        w.startCombined();
        shown(&w);
        spread::SpreadGrid *g = w.Grid1();
        QVERIFY(rowOf(g, a) > 0 && rowOf(g, b) > 0);

        // The second desk, on its own connection, after this grid loaded.
        db::Connection desk2;
        QVERIFY(desk2.open(core::Db().params()));
        QVERIFY(desk2.execute(QStringLiteral("UPDATE bus_expense SET ") + other + QStringLiteral(" WHERE expenseid = ?"), {a}));

        const bool onA = edit == u"A quantity";
        const int row = rowOf(g, onA ? a : b);
        core::SetSpreadCellByField(g, row, onA ? QStringLiteral("数量") : QStringLiteral("单价"),
                                   onA ? QStringLiteral("5") : QStringLiteral("450"));
        w.RecalcRow(0, row);
        test::MessageRecorder rec;
        QTest::mouseClick(w.ui()->CmdysSave, Qt::LeftButton);
        QCOMPARE(rec.count(), 1);
        if (saved) {
            QCOMPARE(rec.lastText(), QStringLiteral("保存成功!"));
        } else {
            QVERIFY2(rec.lastText().startsWith(QStringLiteral("保存失败!")) && rec.lastText().contains(said)
                         && rec.lastText().contains(a),
                     qPrintable(rec.lastText()));
            // The typed cell stays for the clerk to see.
            QCOMPARE(core::GetSpreadCellByField(g, rowOf(g, a), QStringLiteral("数量")).trimmed(), QStringLiteral("5"));
        }
        QCOMPARE(feeRow(a), storedA);
        QCOMPARE(feeRow(b), storedB);
    }

    // After a save the grid holds what is stored: a second save of an
    // untouched grid writes nothing, and another change is saved against
    // the new copy.
    void gridSavesTwice()
    {
        QString a, b;
        const QString job = newJob(a, b);
        frmFeeEdit w;
        w.strYWLSH = job;
        w.startCombined();
        spread::SpreadGrid *g = w.Grid1();
        test::MessageRecorder rec;
        core::SetSpreadCellByField(g, rowOf(g, a), QStringLiteral("单价"), QStringLiteral("310"));
        w.RecalcRow(0, rowOf(g, a));
        QVERIFY(w.SaveGrid(0));
        const int logged = test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"), {a});
        QVERIFY(w.SaveGrid(0));
        QCOMPARE(test::feeCount(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"), {a}), logged);
        core::SetSpreadCellByField(g, rowOf(g, a), QStringLiteral("单价"), QStringLiteral("320"));
        w.RecalcRow(0, rowOf(g, a));
        QVERIFY(w.SaveGrid(0));
        QCOMPARE(feeRow(a), QStringLiteral("320.00|C001|0"));
    }

    // A unit price typed in exponent notation ("1e3") is refused as "1,000"
    // is, in the fee dialog and in the combined grid: the amount shown was
    // worked from other digits than those that would be stored. Nothing is
    // written, the typing stays.
    void exponentPriceRefused_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("said"); // the field and its reason
        QTest::newRow("dialog 1e3") << "dialog" << "1e3" << "单价必须是数字";
        QTest::newRow("dialog 1,000") << "dialog" << "1,000" << "单价应该是数据类型";
        QTest::newRow("grid 1e3") << "grid" << "1e3" << "：单价必须是数字";
        QTest::newRow("grid 2E1") << "grid" << "2E1" << "：单价必须是数字";
    }
    void exponentPriceRefused()
    {
        QFETCH(QString, where);
        QFETCH(QString, price);
        QFETCH(QString, said);
        QString a, b;
        const QString job = newJob(a, b);
        const QString before = feeValue(QStringLiteral("SELECT unitprice::numeric(19,2) || '|' || expensesum::numeric(19,2)"
                                                       " FROM bus_expense WHERE expenseid = ?"),
                                        {a});
        test::MessageRecorder rec;
        if (where == u"dialog") {
            auto d = storedDialog(a, job);
            QVERIFY(d);
            d->ui()->cboUnitPrice->setEditText(price);
            d->CalcMinimumSum();
            QVERIFY(!d->SaveFee());
            QCOMPARE(d->ui()->cboUnitPrice->currentText(), price);
        } else {
            frmFeeEdit w;
            w.strYWLSH = job;
            w.startCombined();
            spread::SpreadGrid *g = w.Grid1();
            core::SetSpreadCellByField(g, rowOf(g, a), QStringLiteral("单价"), price);
            w.RecalcRow(0, rowOf(g, a));
            QVERIFY(!w.SaveGrid(0));
            QCOMPARE(core::GetSpreadCellByField(g, rowOf(g, a), QStringLiteral("单价")), price);
        }
        QVERIFY(!rec.isEmpty());
        // The cell and the reason after it.
        QVERIFY2(rec.texts().join(u'|').contains(said), qPrintable(rec.texts().join(u'|')));
        QVERIFY2(!rec.lastText().trimmed().endsWith(QStringLiteral("：")), qPrintable(rec.lastText()));
        QCOMPARE(feeValue(QStringLiteral("SELECT unitprice::numeric(19,2) || '|' || expensesum::numeric(19,2)"
                                         " FROM bus_expense WHERE expenseid = ?"),
                          {a}),
                 before);
    }

    // A stored fee keeps its currency when another type is typed over its
    // own and 保存 is clicked at once: the screen showed EUR 7.812.
    void typeOverStoredFeeKeepsItsCurrency()
    {
        QString a, b;
        const QString job = newJob(a, b);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET expensecurrid = 'EUR', rate = 7.812, expensesum = 145,"
                                       " unitprice = 145 WHERE expenseid = ?"),
                        {a}));
        auto d = storedDialog(a, job);
        QVERIFY(d);
        shown(d.get());
        auto *u = d->ui();
        QCOMPARE(u->cboExpenseCurrID->currentText(), QStringLiteral("EUR"));
        test::MessageRecorder rec;
        QTest::mouseClick(u->txtExpenseTypeID, Qt::LeftButton);
        u->txtExpenseTypeID->selectAll();
        QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("3201"));
        QTest::mouseClick(u->CmdSaveValidate, Qt::LeftButton);
        QVERIFY2(rec.texts().contains(QStringLiteral("保存成功！")), qPrintable(rec.texts().join(u'|')));
        for (const ui::Message &m : rec.messages())
            QVERIFY2(m.buttons == ui::Buttons::Ok, qPrintable(m.text)); // nothing asked
        QCOMPARE(feeValue(QStringLiteral("SELECT expensetypeid || '|' || expensecurrid || '|' || rate::numeric(18,4)"
                                         " || '|' || expensesum::numeric(19,2) FROM bus_expense WHERE expenseid = ?"),
                          {a}),
                 QStringLiteral("3201|EUR|7.8120|145.00"));
        // Leaving the box by Tab keeps it too.
        u->txtExpenseTypeID->setFocus();
        u->txtExpenseTypeID->selectAll();
        QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("3101"));
        QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Tab);
        QCOMPARE(u->txtExpenseTypeName->text(), QStringLiteral("海运费"));
        QCOMPARE(u->cboExpenseCurrID->currentText(), QStringLiteral("EUR"));
        QCOMPARE(u->txtRate->text(), QStringLiteral("7.812"));
    }

    // A new fee whose type the save takes: its default currency is asked
    // about, never set unseen; a typed currency's rate is asked about too.
    void newFeeAsksWhatTheSaveWouldSet_data()
    {
        QTest::addColumn<QString>("type");     // typed into the type box
        QTest::addColumn<QString>("currency"); // typed into the currency box
        QTest::addColumn<int>("answer");       // ui::Answer
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("stored");   // type|currency|rate, or <null>
        const int yes = int(ui::Answer::Yes), no = int(ui::Answer::No), cancel = int(ui::Answer::Cancel);
        const QString typeQuestion = QStringLiteral("默认币种为 USD（汇率 7.1234），界面上的币种为 CNY");
        QTest::newRow("type's currency declined: stored as shown")
            << "3101" << "" << no << typeQuestion << "3101|CNY|1.0000";
        QTest::newRow("type's currency taken") << "3101" << "" << yes << typeQuestion << "3101|USD|7.1234";
        QTest::newRow("type's question cancelled") << "3101" << "" << cancel << typeQuestion << "<null>";
        QTest::newRow("type whose currency is shown: nothing asked") << "3201" << "" << yes << "" << "3201|CNY|1.0000";
        QTest::newRow("typed currency, its rate accepted")
            << "3201" << "usd" << yes << "汇率 1 → 7.1234" << "3201|USD|7.1234";
        QTest::newRow("typed currency, its rate declined") << "3201" << "usd" << no << "汇率 1 → 7.1234" << "<null>";
    }
    void newFeeAsksWhatTheSaveWouldSet()
    {
        QFETCH(QString, type);
        QFETCH(QString, currency);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(QString, stored);
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = QStringLiteral("J1");
        d->EditStatus = 1;
        d->bGetOrSet = 0;
        d->start();
        shown(d.get());
        auto *u = d->ui();
        const QString feeNo = u->txtExpenseID->text();
        u->txtBalanceUnit->setText(QStringLiteral("C001"));
        u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
        u->cboUnitPrice->setFocus();
        u->cboUnitPrice->lineEdit()->selectAll();
        QTest::keyClicks(u->cboUnitPrice, QStringLiteral("100"));
        QTest::mouseClick(u->txtExpenseTypeID, Qt::LeftButton);
        QTest::keyClicks(u->txtExpenseTypeID, type);
        if (!currency.isEmpty()) {
            QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Return);
            QVERIFY(u->cboExpenseCurrID->hasFocus());
            u->cboExpenseCurrID->lineEdit()->selectAll();
            QTest::keyClicks(u->cboExpenseCurrID, currency);
        }
        QCOMPARE(u->cboExpenseCurrID->currentText().toUpper(), currency.isEmpty() ? QStringLiteral("CNY") : currency.toUpper());
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer(answer));
        QTest::mouseClick(u->CmdSaveValidate, Qt::LeftButton);
        const QString all = rec.texts().join(u'|');
        if (asked.isEmpty())
            QVERIFY2(rec.messages().first().buttons == ui::Buttons::Ok, qPrintable(all));
        else
            QVERIFY2(rec.messages().first().text.contains(asked), qPrintable(all));
        QCOMPARE(feeValue(QStringLiteral("SELECT expensetypeid || '|' || expensecurrid || '|' || rate::numeric(18,4)"
                                         " FROM bus_expense WHERE expenseid = ?"),
                          {feeNo}),
                 stored);
        QCOMPARE(all.contains(QStringLiteral("保存成功！")), stored != u"<null>");
    }

    // The type list closes when its box is left by Tab; a click into 数量
    // then lands in 数量. A double click that takes a row of the list passes
    // nothing to the box the list covered.
    void typeListClosesAndKeepsItsClicks()
    {
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = QStringLiteral("J1");
        d->EditStatus = 1;
        d->bGetOrSet = 0;
        d->start();
        shown(d.get());
        auto *u = d->ui();
        QWindow *win = d->windowHandle();
        test::MessageRecorder rec;
        QTest::mouseClick(win, Qt::LeftButton, {}, inWindow(d.get(), u->txtExpenseTypeID));
        QVERIFY(d->typeList()->isVisible());
        QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("3201"));
        QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Tab);
        QVERIFY(!d->typeList()->isVisible());
        QCOMPARE(u->txtExpenseTypeName->text(), QStringLiteral("文件费"));
        QTest::mouseClick(win, Qt::LeftButton, {}, inWindow(d.get(), u->cboAmount));
        QVERIFY(u->cboAmount->hasFocus());
        u->cboAmount->lineEdit()->selectAll();
        QTest::keyClicks(u->cboAmount, QStringLiteral("5"));
        QCOMPARE(u->cboAmount->currentText(), QStringLiteral("5"));
        QCOMPARE(u->txtExpenseTypeName->text(), QStringLiteral("文件费"));
        QCOMPARE(u->txtExpenseTypeID->text(), QStringLiteral("3201"));

        // The list open again over the boxes below: a double click on a row
        // of it where a box lies beneath.
        QTest::mouseClick(win, Qt::LeftButton, {}, inWindow(d.get(), u->txtExpenseTypeID));
        spread::SpreadGrid *list = d->typeList();
        QVERIFY(list->isVisible());
        QPoint at;
        QWidget *beneath = nullptr;
        for (int r = 0; r < list->model()->rowCount() && !beneath; ++r) {
            const QRect cell = list->visualRect(list->model()->index(r, 1));
            const QPoint p = list->viewport()->mapTo(d.get(), cell.center());
            for (QWidget *w : d->findChildren<QWidget *>()) {
                if (w == list || list->isAncestorOf(w) || !w->isVisible() || w->focusPolicy() == Qt::NoFocus
                    || qobject_cast<QLineEdit *>(w->parentWidget()) || !w->parentWidget()->isVisible())
                    continue;
                if (QRect(w->mapTo(d.get(), QPoint(0, 0)), w->size()).contains(p)) {
                    at = p;
                    beneath = w;
                    break;
                }
            }
        }
        QVERIFY2(beneath, "the list covers a box");
        const QModelIndex under = list->indexAt(list->viewport()->mapFrom(d.get(), at));
        QVERIFY(under.isValid());
        const QString code = list->GetText(1, under.row() + 1);
        const QDate occur = u->txtOccurDate->date();
        const QString quantity = u->cboAmount->currentText();
        PressCounter box(beneath);
        QTest::mouseDClick(win, Qt::LeftButton, {}, at);
        QVERIFY(!list->isVisible());
        QCOMPARE(u->txtExpenseTypeID->text(), code);
        QVERIFY2(box.presses == 0, qPrintable(beneath->objectName()));
        QCOMPARE(u->txtOccurDate->date(), occur);
        QCOMPARE(u->cboAmount->currentText(), quantity);
        // The next click there is the box's own again.
        QTest::mouseClick(win, Qt::LeftButton, {}, at);
        QVERIFY(box.presses > 0);
    }

    // 单笔审核 is no typing, and the fee it audits takes no edit: the dialog
    // then shows the fee as stored, and closing asks nothing.
    void auditLeavesTheModifiedFlag_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("nothing typed") << false;
        QTest::newRow("a remark typed") << true;
    }
    void auditLeavesTheModifiedFlag()
    {
        QFETCH(bool, typed);
        QString a, b;
        const QString job = newJob(a, b);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET validateflag = 1 WHERE expenseid = ?"), {a}));
        auto d = storedDialog(a, job);
        QVERIFY(d);
        shown(d.get());
        auto *u = d->ui();
        test::MessageRecorder rec;
        if (typed) {
            QTest::mouseClick(u->txtInvoiceRemark, Qt::LeftButton);
            QTest::keyClicks(u->txtInvoiceRemark, QStringLiteral("urgent"));
        }
        QTest::mouseClick(u->CmdAudSimpleI, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("审核完成")});
        QCOMPARE(feeValue(QStringLiteral("SELECT bauditing FROM bus_expense WHERE expenseid = ?"), {a}), QStringLiteral("1"));
        QCOMPARE(u->txtInvoiceRemark->text(),
                 feeValue(QStringLiteral("SELECT invoiceremark FROM bus_expense WHERE expenseid = ?"), {a}));
        QVERIFY(!u->cmdSave->isEnabled());
        rec.queueAnswer(ui::Answer::No);
        QTest::mouseClick(u->CmdExit, Qt::LeftButton);
        QVERIFY(!rec.texts().contains(kFeeLeaveQuestion));
        QVERIFY(!d->isVisible());
    }

    // On a finished job the finance windows refuse every write command
    // naming the job's state, not a right the user holds.
    // The dialog shows a fee's statistics flags as stored and writes them
    // only when the clerk changes a box: a save of another box keeps them.
    void statisticsFlagsShownAndKept()
    {
        QString a, b;
        const QString job = newJob(a, b);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_expensectl (expenseid, blrtj, bystj) VALUES (?, 0, 1)"), {a}));
        const auto flags = [&] {
            return feeValue(QStringLiteral("SELECT blrtj || '/' || bystj FROM bus_expensectl WHERE expenseid = ?"), {a});
        };
        auto d = storedDialog(a, job);
        QVERIFY(d);
        QVERIFY(!d->ui()->chkBLRTJ->isChecked());
        QVERIFY(d->ui()->ChkBYSTJ->isChecked());
        test::MessageRecorder rec;
        d->ui()->txtInvoiceRemark->setText(QStringLiteral("另开发票"));
        QVERIFY(d->SaveFee());
        QCOMPARE(flags(), QStringLiteral("0/1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoiceremark FROM bus_expense WHERE expenseid = ?"), {a}),
                 QStringLiteral("另开发票"));
        d->ui()->chkBLRTJ->setChecked(true);
        QVERIFY(d->SaveFee());
        QCOMPARE(flags(), QStringLiteral("1/1"));
        QCOMPARE(rec.texts().count(QStringLiteral("保存成功！")), 2);
        // Another fee shows its own flags; a new one starts ticked.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO bus_expensectl (expenseid, blrtj, bystj) VALUES (?, 0, 0)"), {b}));
        auto other = storedDialog(b, job);
        QVERIFY(other);
        QVERIFY(!other->ui()->chkBLRTJ->isChecked() && !other->ui()->ChkBYSTJ->isChecked());
        other->NewFee();
        QVERIFY(other->ui()->chkBLRTJ->isChecked() && other->ui()->ChkBYSTJ->isChecked());
    }

    // 新增 after a saved fee starts a fee of its own: the second fee of the
    // dialog is stored whole with its statistics flags, the first stays as
    // saved, and the clerk is told once that it was saved.
    void secondFeeOfADialogSavedWhole_data()
    {
        QTest::addColumn<int>("side"); // 0 receivable, 1 payable
        QTest::newRow("receivable") << 0;
        QTest::newRow("payable") << 1;
    }
    void secondFeeOfADialogSavedWhole()
    {
        QFETCH(int, side);
        QString a, b;
        const QString job = newJob(a, b);
        auto d = std::make_unique<frmFeeYwDetail>();
        d->strYWLSH = job;
        d->EditStatus = 1;
        d->bGetOrSet = side;
        d->start();
        shown(d.get());
        auto *u = d->ui();
        const auto typeFee = [&](const QString &price, bool profit) {
            u->txtBalanceUnit->setText(QStringLiteral("C001"));
            u->txtBalanceUnitID->setText(QStringLiteral("上海远航国际贸易有限公司"));
            u->cboUnitPrice->setFocus();
            u->cboUnitPrice->lineEdit()->selectAll();
            QTest::keyClicks(u->cboUnitPrice, price);
            QTest::mouseClick(u->txtExpenseTypeID, Qt::LeftButton);
            QTest::keyClicks(u->txtExpenseTypeID, QStringLiteral("3201"));
            QTest::keyClick(u->txtExpenseTypeID, Qt::Key_Tab);
            u->chkBLRTJ->setChecked(profit);
        };
        const auto stored = [](const QString &fee) {
            return feeValue(QStringLiteral("SELECT e.binorout || '|' || e.unitprice::numeric(19,2) || '|'"
                                           " || coalesce(c.blrtj || '/' || c.bystj, 'no flags')"
                                           " FROM bus_expense e LEFT JOIN bus_expensectl c ON c.expenseid = e.expenseid"
                                           " WHERE e.expenseid = ?"),
                            {fee});
        };
        test::MessageRecorder rec;
        const QString first = u->txtExpenseID->text().trimmed();
        typeFee(QStringLiteral("120"), true);
        QTest::mouseClick(u->CmdSaveValidate, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        const QString firstRow = stored(first);
        QCOMPARE(firstRow, QStringLiteral("%1|120.00|1/1").arg(side));

        rec.clear();
        QTest::mouseClick(u->CmdNew, Qt::LeftButton);
        const QString second = u->txtExpenseID->text().trimmed();
        QVERIFY(second != first);
        typeFee(QStringLiteral("80"), false);
        QTest::mouseClick(u->CmdSaveValidate, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(stored(second), QStringLiteral("%1|80.00|0/1").arg(side));
        QCOMPARE(stored(first), firstRow);
    }

    // The saver is stamped as the fee's 录入人 with every save that writes
    // it, also when his dialog loaded him and another user saved since.
    void saverStampedOverAnotherDesksStamp()
    {
        QString a, b;
        const QString job = newJob(a, b);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) SELECT 'CLERKB',"
                                       " '乙', rolecode, depid, 1 FROM inf_user WHERE userid = 'ADMIN'"
                                       " AND NOT EXISTS (SELECT 1 FROM inf_user WHERE userid = 'CLERKB')")));
        test::MessageRecorder rec;
        auto deskA = storedDialog(a, job);
        QVERIFY(deskA);
        test::setUser(QStringLiteral("CLERKB"));
        auto deskB = storedDialog(a, job);
        QVERIFY(deskB);
        deskB->ui()->txtInvoiceRemark->setText(QStringLiteral("乙的备注"));
        QVERIFY2(deskB->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        const QString row = QStringLiteral("SELECT operator || '|' || coalesce(invoiceremark, '') || '|'"
                                           " || coalesce(expenseremark, '') FROM bus_expense WHERE expenseid = ?");
        QCOMPARE(feeValue(row, {a}), QStringLiteral("CLERKB|乙的备注|"));
        test::setUser(QStringLiteral("ADMIN"));
        deskA->ui()->txtExpenseRemark->setText(QStringLiteral("甲的备注"));
        QVERIFY2(deskA->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(row, {a}), QStringLiteral("ADMIN|乙的备注|甲的备注"));
    }

    // After "保存成功！" the dialog shows the fee as stored, another desk's
    // price and amount saved meanwhile included, and its next save stands
    // on that.
    void savedFeeShowsTheStoredFee()
    {
        QString a, b;
        const QString job = newJob(a, b);
        test::MessageRecorder rec;
        auto deskA = storedDialog(a, job);
        auto deskB = storedDialog(a, job);
        QVERIFY(deskA && deskB);
        deskB->ui()->cboUnitPrice->setEditText(QStringLiteral("350"));
        QCOMPARE(deskB->ui()->txtExpenseSum->text(), QStringLiteral("350.00"));
        QVERIFY2(deskB->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        deskA->ui()->txtExpenseRemark->setText(QStringLiteral("甲的备注"));
        QVERIFY2(deskA->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(deskA->ui()->cboUnitPrice->currentText(), QStringLiteral("350"));
        QCOMPARE(deskA->ui()->txtExpenseSum->text(), QStringLiteral("350.00"));
        QCOMPARE(deskA->ui()->txtExpenseRemark->text(), QStringLiteral("甲的备注"));
        deskA->ui()->txtExpenseRemark->setText(QStringLiteral("甲的第二次"));
        QVERIFY2(deskA->SaveFee(false), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts().count(QStringLiteral("保存成功！")), 3);
        QCOMPARE(feeValue(QStringLiteral("SELECT unitprice::numeric(19,2) || '|' || expensesum::numeric(19,2) || '|'"
                                         " || expenseremark FROM bus_expense WHERE expenseid = ?"),
                          {a}),
                 QStringLiteral("350.00|350.00|甲的第二次"));
    }

    // A user who may neither add nor change the grid's fees is refused at
    // the save's press, also with nothing changed: never told it was saved.
    void gridSaveRefusedWithoutTheRight()
    {
        QString a, b;
        const QString job = newJob(a, b);
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                       "(61, '00070005', ';F3;A3', 1) ON CONFLICT DO NOTHING")));
        // Of every business: the refusal is the fee right's, not the job's.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) SELECT 61, m, ';F1', 1"
                                       " FROM unnest(ARRAY['00010020', '00080005', '00210020', '00280005']) m"
                                       " ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, depid, nullity) VALUES "
                                       "('G_READ', '只看', '61;', '01', 1) ON CONFLICT DO NOTHING")));
        test::setUser(QStringLiteral("G_READ"));
        frmFeeEdit w;
        w.strYWLSH = job;
        w.startCombined();
        // Greyed, and refused when pressed all the same.
        QVERIFY(!w.ui()->CmdysSave->isEnabled());
        QVERIFY(!w.ui()->CmdyfSave->isEnabled());
        test::MessageRecorder rec;
        for (int side = 0; side < 2; ++side) {
            rec.clear();
            QVERIFY(!w.SaveGrid(side));
            QCOMPARE(rec.texts(), QStringList{core::kNoRightText});
        }
        QCOMPARE(feeRow(a), QStringLiteral("300.00|C001|0"));
    }

    void finishedJobRefusalNamesTheState_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"delete", "audit", "cancel audit", "invoice flag", "audit all", "edit", "grid save"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void finishedJobRefusalNamesTheState()
    {
        QFETCH(QString, command);
        QString a, b;
        const QString job = newJob(a, b, QStringLiteral("已结束"));
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1 WHERE expenseid = ?"), {b}));
        const QString refusal = QStringLiteral("工作号 %1 的状态为“已结束”，不能进行此操作！").arg(job);
        test::MessageRecorder rec;
        if (command == u"grid save") {
            frmFeeEdit w;
            w.strYWLSH = job;
            w.startCombined();
            core::SetSpreadCellByField(w.Grid1(), rowOf(w.Grid1(), a), QStringLiteral("单价"), QStringLiteral("310"));
            w.RecalcRow(0, rowOf(w.Grid1(), a));
            rec.clear();
            QVERIFY(!w.SaveGrid(0));
        } else {
            frmFee w;
            w.strYWLSH = job;
            w.start();
            spread::SpreadGrid *g = w.Grid1();
            g->setActiveCell(1, rowOf(g, command == u"cancel audit" ? b : a));
            rec.clear();
            if (command == u"delete")
                w.DeleteSelectedFee(0);
            else if (command == u"audit")
                w.AuditOne(0);
            else if (command == u"cancel audit")
                w.CancelFeeAudit(0);
            else if (command == u"invoice flag")
                w.ToggleInvoiceFlag();
            else if (command == u"audit all")
                w.AuditAll(0);
            else
                w.OpenFeeDialog(0);
        }
        const QString all = rec.texts().join(u'|');
        QVERIFY2(all.contains(refusal), qPrintable(all));
        QVERIFY2(!all.contains(core::kNoRightText), qPrintable(all));
        QCOMPARE(feeRow(a), QStringLiteral("300.00|C001|0"));
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(bauditing::text, ',' ORDER BY expenseid) FROM bus_expense"
                                         " WHERE expenseid IN (?, ?)"),
                          {a, b}),
                 QStringLiteral("0,1"));
    }
};

VT_TEST_MAIN(TstFeeSaves)
#include "tst_feesaves.moc"
