// Debit and credit notes driven offscreen: the party picker's choice of
// parties and fees, the conversion at the day's rate with the total in
// English, the quantity text and contact, a credit note saved and opened
// again, the note frame of the job fee window, and the register of
// collected invoice forms.
#include "tests/support/TestMain.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/AmountWords.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/invoices/DebitNoteWindows.h"
#include "client/invoices/InvoicePickers.h"
#include "client/invoices/frmInvoice.h"
#include "client/invoices/frmInvoiceLy.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmFeeYw.h"
#include "ui_frmInvoiceExpenseSelect.h"
#include "ui_frmInvoice.h"
#include "ui_frmInvoiceLy.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <utility>

using namespace vt;
using namespace vt::invoices;
using test::feeCount;
using test::feeExec;
using test::feeValue;

namespace {

using vt::test::ModalScope;

// A fee of the job for a party, with its audit, confirmation, delete and other-fee flags.
bool noteFee(const QString &id, const QString &job, const QString &party, const QString &currency, const QString &sum,
             int audited = 1, int deleted = 0, int special = 0, int confirmed = 1)
{
    fees::bus_expense f = test::newFee(id, job, currency, sum);
    f.setBalanceUnitID(party);
    f.setBalanceUnitName(party == u"C001" ? QStringLiteral("上海远航国际贸易有限公司") : QStringLiteral("汉堡海运代理公司"));
    if (!f.ObjToDb(f)) {
        qWarning() << f.lastError().message;
        return false;
    }
    return feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = ?, bdelflag = ?, bspecial = ?, validateflag = ?"
                                  " WHERE expenseid = ?"),
                   {audited, deleted, special, confirmed, id});
}

QStringList partyCodes(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(1);
    return out;
}

} // namespace

class TstDebitNotes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sc, sh) VALUES"
                                       " ('C001', '上海远航国际贸易有限公司', 'YUANHANG', 0, 1),"
                                       " ('C002', '汉堡海运代理公司', 'HAMBURG SHIPPING', 0, 1)"
                                       " ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_currencykind (curid, cname, ename, standardcur) VALUES"
                                       " ('EUR', '欧元', 'EURO', 0) ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_dwlxr (khbm, xh, lxrxm) VALUES ('C002', 2, 'PETER'), ('C002', 1, 'ANNA')")));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET js = '10', jsdw = 'PKGS', mz = '500', zldw = 'KGS', tj = '2',"
                                       " tjdw = 'CBM', hawb = 'HB-1' WHERE ywlsh = 'J1'")));
        // J1: C001 has a ready dollar fee and fees that may not go onto a
        // note; C002 a ready euro fee; J2 nothing ready.
        QVERIFY(noteFee(QStringLiteral("N1"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("1000.00")));
        QVERIFY(noteFee(QStringLiteral("N2"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("CNY"), QStringLiteral("300.00")));
        QVERIFY(noteFee(QStringLiteral("N3"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("5.00"), 1, 1));
        QVERIFY(noteFee(QStringLiteral("N4"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("6.00"), 1, 0, 1));
        QVERIFY(noteFee(QStringLiteral("N5"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("7.00"), 0));
        QVERIFY(noteFee(QStringLiteral("N6"), QStringLiteral("J1"), QStringLiteral("C002"), QStringLiteral("EUR"), QStringLiteral("200.00")));
        QVERIFY(noteFee(QStringLiteral("N7"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("234.56")));
        QVERIFY(noteFee(QStringLiteral("N8"), QStringLiteral("J2"), QStringLiteral("C001"), QStringLiteral("CNY"), QStringLiteral("50.00")));
        QVERIFY(noteFee(QStringLiteral("N9"), QStringLiteral("J2"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("9.00"), 0));
        // A dollar fee on an invoice already.
        QVERIFY(noteFee(QStringLiteral("N10"), QStringLiteral("J1"), QStringLiteral("C001"), QStringLiteral("USD"), QStringLiteral("8.00")));
        QCOMPARE(test::saveDocument(QStringLiteral("INV-1"), {QStringLiteral("N10")}).outcome, InvoiceSaveResult::Saved);
    }

    void init()
    {
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
    }

    void partyPicker_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QStringList>("parties");
        QTest::addColumn<QStringList>("handed"); // the first party's fees
        QTest::newRow("ready fees of two parties") << "J1" << QStringList{"C001", "C002"} << QStringList{"N1", "N7"};
        QTest::newRow("yuan and unaudited only") << "J2" << QStringList{} << QStringList{};
        QTest::newRow("no job") << "" << QStringList{} << QStringList{};
    }
    void partyPicker()
    {
        QFETCH(QString, job);
        QFETCH(QStringList, parties);
        QFETCH(QStringList, handed);
        test::MessageRecorder rec;
        FrmInvoiceConsign picker(job);
        picker.loadParties();
        QCOMPARE(partyCodes(picker.List1), parties);
        QStringList opened;
        QStringList gridFees;
        {
            ModalScope scope([&](QDialog &d) -> int {
                opened << d.objectName();
                if (auto *w = qobject_cast<FrmYwInvoice *>(&d))
                    gridFees = w->feeIds();
                return int(QDialog::Rejected);
            });
            picker.cmdSave_Click();
        }
        QVERIFY(!picker.isVisible());
        if (parties.isEmpty()) {
            QVERIFY(opened.isEmpty());
            return;
        }
        QCOMPARE(opened, QStringList{QStringLiteral("FrmYwInvoice")});
        QCOMPARE(picker.handedFees(), handed);
        gridFees.sort();
        QCOMPARE(gridFees, handed);
        // The note window said nothing: dollars into dollars need no rate.
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    void englishWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("thousands and cents") << "1234.56" << "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS";
        QTest::newRow("cents rounded") << "0.505" << "ZERO AND FIFTY ONE CENTS";
        QTest::newRow("whole") << "100" << "ONE HUNDRED";
    }
    void englishWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(TotalInEnglish(*Decimal::parse(amount)), words);
    }

    void conversionAtTheDaysRate()
    {
        std::vector<FeeLine> lines;
        db::DbError error;
        QVERIFY(ReadNoteFeeLines({QStringLiteral("N1"), QStringLiteral("N7")}, true, lines, error));
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].typeName, QStringLiteral("O/F"));
        const QDate day(2026, 11, 15);
        // Dollars into dollars are themselves: no rate entry of a currency
        // into itself is needed.
        Conversion c = ConvertNoteFees(lines, QStringLiteral("USD"), day);
        QVERIFY(c.rateMessages.isEmpty());
        QCOMPARE(c.converted, (QStringList{QStringLiteral("1000.00"), QStringLiteral("234.56")}));
        QCOMPARE(c.totalText, QStringLiteral("1234.56"));
        QCOMPARE(c.words, QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS"));
        QCOMPARE(c.currencies, (QStringList{QStringLiteral("USD"), QStringLiteral("USD")}));
        // Into yuan at the day's rate; outside the rate's period, none.
        c = ConvertNoteFees(lines, QStringLiteral("CNY"), day);
        QCOMPARE(c.converted, (QStringList{QStringLiteral("7123.40"), QStringLiteral("1670.86")}));
        QCOMPARE(c.totalText, QStringLiteral("8794.26"));
        QCOMPARE(ConvertNoteFees(lines, QStringLiteral("CNY"), QDate(2027, 1, 2)).rateMessages.size(), 2);
        // No total currency: no line at all.
        QVERIFY(ConvertNoteFees(lines, QString(), day).converted.isEmpty());
        // A fee without a currency keeps its line and is named, never dropped.
        FeeLine bare = lines[1];
        bare.feeId = QStringLiteral("N9");
        bare.currency.clear();
        lines.push_back(bare);
        c = ConvertNoteFees(lines, QStringLiteral("CNY"), day);
        QCOMPARE(c.converted, (QStringList{QStringLiteral("7123.40"), QStringLiteral("1670.86"), QString()}));
        QCOMPARE(c.rateMessages, QStringList{QStringLiteral("费用N9没有币种，不能折算为CNY！")});
        QCOMPARE(c.totalText, QStringLiteral("8794.26"));
    }

    void quantityAndContact()
    {
        bool found = false;
        db::DbError error;
        QCOMPARE(DebitNoteQuantityText(QStringLiteral("J1"), found, error), QStringLiteral("10PKGS/500KGS/2CBM"));
        QVERIFY(found);
        QCOMPARE(DebitNoteQuantityText(QStringLiteral("J2"), found, error), QStringLiteral("//"));
        QCOMPARE(DebitNoteQuantityText(QStringLiteral("NONE"), found, error), QString());
        QVERIFY(!found && !error.isError());
        QCOMPARE(FirstContactName(QStringLiteral("C002"), error), QStringLiteral("ANNA"));
        QCOMPARE(FirstContactName(QStringLiteral("C001"), error), QString());
    }

    void creditNoteSavedAndOpenedAgain()
    {
        test::MessageRecorder rec;
        FrmYwInvoice w;
        w.STLExpenseID = {QStringLiteral("N6")};
        w.Load();
        auto *u = w.ui();
        QCOMPARE(w.windowTitle(), QStringLiteral("国外帐单制作"));
        QCOMPARE(w.noteTypeBox()->currentText(), QStringLiteral("DEBIT NOTE"));
        QCOMPARE(u->txtBankNo->currentText(), QStringLiteral("10PKGS/500KGS/2CBM"));
        QCOMPARE(u->txtBankCoNo->text(), QStringLiteral("ANNA"));
        QCOMPARE(u->txtTransNo->text(), QStringLiteral("HB-1"));
        QCOMPARE(u->txtInvoiceRemark->text(), QStringLiteral("J1"));
        QCOMPARE(u->txtHZCURR->currentText(), QStringLiteral("EUR"));
        // Euros into euros need no rate entry: nothing is said.
        QVERIFY2(!rec.texts().join(u'|').contains(QStringLiteral("汇率")), qPrintable(rec.texts().join(u'|')));
        QVERIFY(u->txtExpenseTypeName->toPlainText().startsWith(QStringLiteral("O/F")));
        QCOMPARE(u->txtExpenseCurr->toPlainText().trimmed(), QStringLiteral("EUR"));
        u->txtHZCURR->setCurrentText(QStringLiteral("CNY"));
        rec.clear();
        w.ConvertCurrency();
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("0.00")); // no euro rate at today's date either
        u->txtCalAmount->setPlainText(QStringLiteral("1234.56\r\n"));
        w.AutoSum();
        QCOMPARE(u->txtHZJE->text(), QStringLiteral("ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS"));
        w.noteTypeBox()->setCurrentText(QStringLiteral("CREDIT NOTE"));
        u->txtInvoiceID->setText(QStringLiteral("DN-1"));
        // A fee that cannot be converted at a real rate stops the save.
        rec.clear();
        QVERIFY(!w.SaveInvoice());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("汇率设置错误，请设置EUR和CNY的汇率")});
        QCOMPARE(feeValue(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'DN-1'")), QStringLiteral("0"));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('EUR', 'CNY', 100, 781.20, current_date, current_date)")));
        // The converted line typed over is not what the fee gives at the
        // day's rate: refused, nothing stored; recomputed, it saves.
        rec.clear();
        const bool typedOver = w.SaveInvoice();
        const QStringList refusal = rec.texts();
        const bool none = feeValue(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'DN-1'")) == u"0";
        u->cmdRefreshBlock->click();
        const QString total = u->txtHZJE1->text();
        const bool saved = w.SaveInvoice();
        QVERIFY(feeExec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'EUR' AND scur = 'CNY'"
                                       " AND inuredate = current_date")));
        QVERIFY(!typedOver);
        QVERIFY(none);
        QCOMPARE(refusal, QStringList{QStringLiteral("金额内容与费用不符：折算金额第1行为1234.56，按费用应为1562.40。"
                                                     "请按“刷新金额内容”重新计算后再保存。")});
        QVERIFY2(saved, qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(total, QStringLiteral("1562.40"));
        const QString aid = w.rememberedAid();
        QCOMPARE(feeValue(QStringLiteral("SELECT opertype FROM bus_invoice WHERE aid::text = ?"), {aid}), QStringLiteral("CREDIT NOTE"));
        QCOMPARE(feeValue(QStringLiteral("SELECT bankno FROM bus_invoice WHERE aid::text = ?"), {aid}), QStringLiteral("10PKGS/500KGS/2CBM"));
        QCOMPARE(feeValue(QStringLiteral("SELECT hzje1 || '|' || hzje FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {aid}),
                 QStringLiteral("1562.40|") + TotalInEnglish(*Decimal::parse(u"1562.40")));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'N6'")), QStringLiteral("DN-1"));

        // The note frame of the job fee window lists it; 编辑 opens it as a credit note.
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("J1");
        const auto previous = std::exchange(fees::JobFeeWindowExtension, [](fees::frmFeeYw &f) { InstallDebitNoteFrame(f); });
        fees::frmFeeYw feeWindow;
        feeWindow.start();
        fees::JobFeeWindowExtension = previous;
        auto *list = feeWindow.findChild<spread::SpreadGrid *>(QStringLiteral("grdInvoice"));
        QVERIFY(list);
        QCOMPARE(feeWindow.ui()->Tab1->tabText(feeWindow.ui()->Tab1->count() - 1), QStringLiteral("国外帐单"));
        QCOMPARE(list->MaxRows(), 1);
        QCOMPARE(list->GetText(list->columnOfField(QStringLiteral("AID")), 1), aid);
        list->setActiveCell(1, 1);
        QString shownType, shownQty;
        {
            ModalScope scope([&](QDialog &d) -> int {
                if (auto *n = qobject_cast<FrmYwInvoice *>(&d)) {
                    shownType = n->noteTypeBox()->currentText();
                    shownQty = n->ui()->txtBankNo->currentText();
                }
                return int(QDialog::Rejected);
            });
            feeWindow.findChild<QPushButton *>(QStringLiteral("cmdEditInvoice"))->click();
        }
        QCOMPARE(shownType, QStringLiteral("CREDIT NOTE"));
        QCOMPARE(shownQty, QStringLiteral("10PKGS/500KGS/2CBM"));
        // 新建 runs the picker over the job; its fees are now on the note.
        QStringList pickerParties;
        {
            ModalScope scope([&](QDialog &d) -> int {
                if (auto *p = qobject_cast<FrmInvoiceConsign *>(&d))
                    pickerParties = partyCodes(p->List1);
                return int(QDialog::Rejected);
            });
            feeWindow.findChild<QPushButton *>(QStringLiteral("cmdAddInvoice"))->click();
        }
        QCOMPARE(pickerParties, QStringList{QStringLiteral("C001")});
    }

    // The note's fee picker without a condition lists every live, audited,
    // ordinary dollar fee on no invoice, each once, by job and fee number,
    // and none of the fees that may not go onto a note.
    void feePickerListsReadyDollarFeesOnce()
    {
        test::MessageRecorder rec;
        invoices::frmInvoiceExpenseSelect picker(invoices::FeePickerKind::DebitNote);
        picker.ui()->CmdDate->setText(QString());
        QVERIFY(picker.Cmd_S_Click());
        spread::SpreadGrid *g = picker.ui()->Grid1;
        QStringList listed;
        for (int r = 1; r <= g->MaxRows(); ++r)
            listed << core::GetSpreadCellByField(g, r, QStringLiteral("费用号")).trimmed();
        QStringList expected;
        auto rs = core::Db().query(QStringLiteral(
            "SELECT expenseid::text FROM bus_expense WHERE bdelflag = 0 AND bauditing = 1 AND bspecial = 0"
            " AND coalesce(invoicenumber, '') = '' AND expensecurrid = 'USD' ORDER BY consigncode, expenseid"));
        QVERIFY(rs);
        for (int r = 0; r < rs->recordCount(); ++r)
            expected << rs->at(r, 0).toString();
        QCOMPARE(listed, expected);
        QVERIFY(listed.contains(QStringLiteral("N1")) && listed.contains(QStringLiteral("N7")));
        // Deleted, special, unaudited, on an invoice, not in dollars.
        for (const char *never : {"N2", "N3", "N4", "N5", "N6", "N9", "N10"})
            QVERIFY2(!listed.contains(QString::fromLatin1(never)), never);
        QVERIFY(rec.texts().isEmpty());
    }

    void registerMarksCollectedByAid()
    {
        test::MessageRecorder rec;
        QCOMPARE(test::saveDocument(QStringLiteral("REG-1"), {QStringLiteral("N2")}).outcome, InvoiceSaveResult::Saved);
        QCOMPARE(test::saveDocument(QStringLiteral("REG-2"), {QStringLiteral("N8")}).outcome, InvoiceSaveResult::Saved);
        frmInvoiceLy w;
        auto *u = w.ui();
        // An unknown number.
        frmInvoiceLyInput input;
        input.Text1->setText(QStringLiteral("NO-SUCH"));
        QVERIFY(!input.cmd_s_Click());
        QCOMPARE(rec.lastText(), QStringLiteral("不存在该发票"));
        input.Text1->setText(QStringLiteral("REG-1"));
        QVERIFY(input.cmd_s_Click());
        QCOMPARE(input.picked().size(), size_t(1));
        w.addPicked(input.picked());
        w.addPicked(input.picked()); // listed once
        QCOMPARE(u->Grid1->MaxRows(), 1);
        QCOMPARE(u->Grid1->GetText(1, 1), QStringLiteral("REG-1"));
        // The party and the person are asked for first.
        QVERIFY(!w.SaveRegister());
        QCOMPARE(rec.lastText(), QStringLiteral("领用单位不能为空"));
        u->txtReciveCo->setText(QStringLiteral("上海远航国际贸易有限公司"));
        QVERIFY(!w.SaveRegister());
        QCOMPARE(rec.lastText(), QStringLiteral("领用人不能为空"));
        u->txtLYMan->setText(QStringLiteral("李四"));
        u->dtReceiveDate->setDate(QDate(2026, 11, 20));
        QVERIFY(w.SaveRegister());
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成！请继续"));
        QCOMPARE(feeValue(QStringLiteral("SELECT receivestatus || '|' || reciveco || '|' || receiver || '|' || receivedate::date"
                                         " FROM bus_invoice WHERE invoiceid = 'REG-1'")),
                 QStringLiteral("1|上海远航国际贸易有限公司|李四|2026-11-20"));
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(receiver, '') FROM bus_invoice WHERE invoiceid = 'REG-2'")),
                 QString());
        QCOMPARE(u->Grid1->MaxRows(), 1); // the list stays
        // A listed header that has gone since: nothing of the list is written.
        input.Text1->setText(QStringLiteral("REG-2"));
        QVERIFY(input.cmd_s_Click());
        w.addPicked(input.picked());
        u->txtLYMan->setText(QStringLiteral("王五"));
        const QString gone = feeValue(QStringLiteral("SELECT aid FROM bus_invoice WHERE invoiceid = 'REG-2'"));
        bus_Invoice voider;
        QVERIFY(voider.DeleteByID(gone));
        QVERIFY(!w.SaveRegister());
        QVERIFY(rec.lastText().contains(QStringLiteral("REG-2")));
        QCOMPARE(feeValue(QStringLiteral("SELECT receiver FROM bus_invoice WHERE invoiceid = 'REG-1'")), QStringLiteral("李四"));
    }
};

VT_TEST_MAIN(TstDebitNotes)
#include "tst_debitnotes.moc"
