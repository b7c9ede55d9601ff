// The invoice windows driven offscreen: creation from uninvoiced fees, the
// invoice window's save, duplicate number, link and amount-block failures,
// void and new, the amount block, the print hand-off, the invoice query
// with its rights, the look-up by job, and how the main window opens them.
#include "tests/support/TestMain.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/invoices/InvoiceEntry.h"
#include "client/invoices/InvoiceLists.h"
#include "client/invoices/InvoicePickers.h"
#include "client/invoices/frmInvoice.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ToolLetters.h"
#include "ui_frmInvoice.h"
#include "ui_frmInvoiceExpenseSelect1.h"
#include "ui_frmInvoiceQuery.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace vt;
using namespace vt::invoices;
using test::feeCount;
using test::feeExec;
using test::feeValue;

namespace {

// Grid rows count from 1. A field the grid does not have gives no column number above 0, and the
// result is then an empty list, just as for a grid without rows.
QStringList columnValues(spread::SpreadGrid *g, const QString &field)
{
    QStringList out;
    const int c = g->columnOfField(field);
    for (int r = 1; c > 0 && r <= g->MaxRows(); ++r)
        out << g->GetText(c, r).trimmed();
    return out;
}

// A new invoice window on the fees, loaded.
std::unique_ptr<frmInvoice> newInvoice(const QStringList &fees)
{
    // The fee list has to be set before Load, which fills the fee lines, the header and the amount
    // block from it. The window is not shown; the tests work on its controls directly.
    auto w = std::make_unique<frmInvoice>();
    w->STLExpenseID = fees;
    w->Load();
    return w;
}

// The printed invoice: the converted lines, the total and its words.
struct PrintedInvoice {
    // The lines are numbers so that they can be summed; total and words stay text, to be compared
    // character by character with the window's boxes.
    QString text;
    QList<Decimal> lines;
    QString currency, total, words;
};
// Renders the stored invoice through its report and picks the figures out of the text: the lines
// lie between the column title and the total's label, and the pattern takes the currency and then
// the amount after that label. Without a match the captures are empty, so a comparison in the
// caller fails. A non-empty png also asks for a picture.
PrintedInvoice printInvoice(const QString &aid, const QString &png = QString())
{
    PrintedInvoice p;
    p.text = test::printedText(core::Db(), QStringLiteral("发票/发票.rpx"), aid, png);
    p.lines = test::printedColumn(p.text, QStringLiteral("折算金额"), QStringLiteral("合计金额"));
    static const QRegularExpression sum(QStringLiteral("合计金额：\\s*(\\S+)\\s+([-0-9.,]+)"));
    const auto m = sum.match(p.text);
    p.currency = m.captured(1);
    p.total = m.captured(2);
    p.words = test::printedAfter(p.text, QStringLiteral("大写金额："));
    return p;
}

// Runs modal windows through f while the scope lives.
using vt::test::ModalScope;

} // namespace

// Drives the real windows against one shared database and reads the outcome in three places: the
// controls, the recorded message boxes and the tables. The order of the slots matters, because
// invoices stay behind for later tests: W-1, R-1 and R-2 are what queryFillsTheListWithRights
// searches for, and lookUpByJob needs G6 and G8 to be free again. A new test should bring its own
// fees or void what it saves, since a fee on a live invoice cannot go onto another.
class TstInvoiceWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET hb = 'COSCO', hc = ' V.1', mawbbh = 'MB1', tydhwms = 'GARMENTS'"
                                       " WHERE ywlsh = 'J1'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_gzzb SET jsztmc = '未结算'")));
        // Who ends up holding the fees: G1 and G2 go onto W-1, G3 onto R-1, G4 onto R-2, G5 onto
        // V-1 until its void, and G6 with G8 onto B-1. G7 stays free. Windows opened on fees that
        // are already taken serve for figures or refusals, not for a stored invoice.
        const struct {
            const char *id, *job, *cur, *sum, *rate;
        } fees[] = {{"G1", "J1", "CNY", "100.00", "1"},   {"G2", "J1", "USD", "10.00", "7.1234"},
                    {"G3", "J1", "CNY", "30.00", "1"},    {"G4", "J1", "CNY", "40.00", "1"},
                    {"G5", "J2", "CNY", "50.00", "1"},    {"G6", "J2", "USD", "60.00", "7.1234"},
                    {"G7", "J2", "CNY", "70.00", "1"},    {"G8", "J1", "CNY", "80.00", "1"}};
        for (const auto &f : fees)
            QVERIFY(test::invoiceFee(QString::fromLatin1(f.id), QString::fromLatin1(f.job), QString::fromLatin1(f.cur),
                                     QString::fromLatin1(f.sum), QString::fromLatin1(f.rate)));
    }

    // Runs before each test, data rows included. Some tests switch to a user with fewer rights,
    // and one ends that way, so the user is set back here. The rights are cached, and without the
    // reset the previous user's would still apply.
    void init()
    {
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::ResetRightsCache();
    }

    void creationOffersUninvoicedFees()
    {
        test::MessageRecorder rec;
        const InvoiceSaveResult done = test::saveDocument(QStringLiteral("CR-1"), {QStringLiteral("G8")});
        QCOMPARE(done.outcome, InvoiceSaveResult::Saved);
        frmInvoiceExpenseSelect1 w;
        QVERIFY(w.cmd_s_Click());
        const QStringList offered = columnValues(w.ui()->Grid1, QStringLiteral("费用号"));
        // G1 belongs to J1 and G7 to J2, so the offer is not limited to one job.
        QVERIFY2(offered.contains(QStringLiteral("G1")) && offered.contains(QStringLiteral("G7")), qPrintable(offered.join(u',')));
        QVERIFY(!offered.contains(QStringLiteral("G8")));
        // Released fees keep their link row and are not offered again.
        bus_InvoiceExpense links;
        QVERIFY(links.DeleteByID(done.aid));
        QVERIFY(w.cmd_s_Click());
        QVERIFY(!columnValues(w.ui()->Grid1, QStringLiteral("费用号")).contains(QStringLiteral("G8")));
        // The fees come in unticked, as the view gives them: an empty
        // invoice, whose save is refused.
        QVERIFY(w.tickedFees().isEmpty());
        // One button does both: the first click ticks the fees, the second takes the ticks off
        // again.
        w.ui()->CmdDSelectAll->click();
        QVERIFY(!w.tickedFees().isEmpty());
        w.ui()->CmdDSelectAll->click();
        QVERIFY(w.tickedFees().isEmpty());
        int opened = 0;
        // The starting values are the opposite of what is expected: -1 rows against 0, and saved
        // as true against a refused save. If the window never opened, the checks below would fail
        // instead of passing by chance.
        int rows = -1;
        QString total;
        bool saved = true;
        {
            // MakeInvoice opens the invoice window modally, so the test can reach it just from
            // inside this callback. It reads the figures and tries the save there, and its return
            // value stands for the way the user closed the window.
            ModalScope scope([&](QDialog &d) -> int {
                if (auto *inv = qobject_cast<frmInvoice *>(&d)) {
                    ++opened;
                    rows = inv->ui()->grdExpense->MaxRows();
                    total = inv->ui()->txtHZJE1->text();
                    saved = inv->SaveInvoice();
                }
                return int(QDialog::Accepted);
            });
            w.MakeInvoice();
        }
        QCOMPARE(rows, 0);
        QCOMPARE(total, QStringLiteral("0.00"));
        QVERIFY(!saved);
        QCOMPARE(opened, 1);
        QCOMPARE(rec.lastText(), QStringLiteral("相关费用明细不能为空,请加入费用!"));
        // Voids CR-1, whose links were released above. This frees G8, which lookUpByJob puts on
        // another invoice.
        bus_Invoice h;
        QVERIFY(h.DeleteByID(done.aid));
    }

    void saveNewInvoice()
    {
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("G1"), QStringLiteral("G2")});
        auto *u = w->ui();
        QCOMPARE(u->grdExpense->MaxRows(), 2);
        QCOMPARE(u->txtPayCoName->text(), QStringLiteral("上海远航国际贸易有限公司"));
        QCOMPARE(u->txtReciveCo->text(), u->txtPayCoName->text());
        QCOMPARE(u->txtInvoiceRemark->text(), QStringLiteral("J1"));
        QCOMPARE(u->txtBoatInf->text(), QStringLiteral("COSCO V.1"));
        // CNY and USD fees total in dollars; the yuan fee goes through the day's dollar rate.
        QCOMPARE(u->txtHZCURR->currentText(), QStringLiteral("USD"));
        // G1 is 100.00 / 7.1234 = 14.04 and G2 stays 10.00, together 24.04. Each line in the box
        // ends with a line break, the last one too.
        QCOMPARE(u->txtCalAmount->toPlainText(), QStringLiteral("14.04\n10.00\n"));
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("24.04"));
        QCOMPARE(u->txtHZJE->text(), QStringLiteral("贰拾肆圆零肆分"));
        QCOMPARE(u->txtExpenseTypeName->toPlainText(), QStringLiteral("海运费\n海运费\n"));
        // In yuan.
        u->txtHZCURR->setCurrentText(QStringLiteral("CNY"));
        w->ConvertCurrency();
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("171.23"));
        QCOMPARE(u->txtHZJE->text(), QStringLiteral("壹佰柒拾壹圆贰角叁分"));
        u->txtInvoiceID->setText(QStringLiteral("W-1"));
        QVERIFY(w->SaveInvoice());
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        QCOMPARE(rec.last().icon, ui::Icon::Information); // success is no warning
        // The window changes from mode 1, a new invoice, to mode 2, a stored one. Together with
        // the key now in txtAID this makes the next save an update of the same row.
        QCOMPARE(w->mode(), 2);
        const QString aid = u->txtAID->text();
        QVERIFY(!aid.isEmpty());
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid = ?::bigint AND delflag = 0"), {aid}), 2);
        QCOMPARE(feeValue(QStringLiteral("SELECT hzje1 || '|' || hzje FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"), {aid}),
                 QStringLiteral("171.23|壹佰柒拾壹圆贰角叁分"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expense WHERE invoicenumber = 'W-1' AND binvoice = 1")), 2);
        QCOMPARE(feeValue(QStringLiteral("SELECT jsztmc FROM a_gzzb WHERE ywlsh = 'J1'")).trimmed(), QStringLiteral("发票已开"));
        // 发票金额 is the total in the invoice's currency (CNY 100 + USD 10
        // would add to 110 in no currency).
        QCOMPARE(feeValue(QStringLiteral("SELECT invoiceamount::text FROM bus_invoice WHERE aid = ?::bigint"), {aid}),
                 QStringLiteral("171.2300"));
        // Saved again without change: still one header, "保存完成".
        QVERIFY(w->SaveInvoice());
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'W-1'")), 1);
        // A second new invoice with the same number.
        auto second = newInvoice({QStringLiteral("G3")});
        second->ui()->txtInvoiceID->setText(QStringLiteral("W-1"));
        QVERIFY(!second->SaveInvoice());
        QCOMPARE(rec.lastText(), QStringLiteral("存在相同的发票号!"));
        // Printing hands the invoice's AID to the print program.
        QStringList requests;
        const auto previous = setInvoicePrintHandoff([&requests](const QString &c, const QString &k) {
            requests << c + u'|' + k;
            return true;
        });
        QVERIFY(w->CmdPrint());
        setInvoicePrintHandoff(previous);
        QCOMPARE(requests, QStringList{QStringLiteral("30|") + aid});
    }

    // A job without sailing and arrival dates gives the invoice none: the
    // pickers stay blank and the stored row has no date, not today's.
    void jobWithoutDatesGivesNone()
    {
        // Both dates are NULL here, whereas J1 has them; the second window below shows that the
        // pickers do take dates when the job has some.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, jsztmc, sc) VALUES "
                                       "('JND', 'JND', '海运出口', '新建', '未结算', 0)")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, khrq, yjddrq) VALUES ('JND', NULL, NULL)")));
        QVERIFY(test::invoiceFee(QStringLiteral("GND"), QStringLiteral("JND"), QStringLiteral("CNY"), QStringLiteral("90.00"),
                                 QStringLiteral("1")));
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("GND")});
        auto *u = w->ui();
        QCOMPARE(u->txtInvoiceRemark->text(), QStringLiteral("JND"));
        // emptyMarker() is the date the picker uses for no date. The save has to turn it into NULL
        // and must not store the marker as a real day.
        QCOMPARE(u->dtSailDate->date(), core::clsDTCtl::emptyMarker());
        QCOMPARE(u->dtArrivateDate->date(), core::clsDTCtl::emptyMarker());
        u->txtInvoiceID->setText(QStringLiteral("W-NODATE"));
        QVERIFY2(w->SaveInvoice(), qPrintable(rec.texts().join(u'|')));
        // Joining text with NULL gives NULL in SQL, so each date is replaced by a dash first;
        // otherwise one empty date would hide the other.
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(saildate::text, '-') || '|' || coalesce(arrivatedate::text, '-') "
                                         "FROM bus_invoice WHERE invoiceid = 'W-NODATE'")),
                 QStringLiteral("-|-"));
        // A job with dates gives them.
        auto dated = newInvoice({QStringLiteral("G3")});
        QCOMPARE(dated->ui()->dtSailDate->date(), QDate(2026, 11, 5));
        QCOMPARE(dated->ui()->dtArrivateDate->date(), QDate(2026, 11, 20));
    }

    void failuresOfTheSave()
    {
        test::MessageRecorder rec;
        // For the link table the function refuses G4 alone and returns NEW for other rows, which
        // lets them in. One save therefore contains a link that works and one that fails. The same
        // function is attached to the amount block further down, where it refuses each insert.
        QVERIFY(feeExec(QStringLiteral("CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$"
                                       " BEGIN IF TG_TABLE_NAME <> 'bus_invoiceexpense' OR NEW.expenseid = 'G4' THEN"
                                       " RAISE EXCEPTION 'refused by test'; END IF; RETURN NEW; END $$")));
        // A link that cannot be written: its row turns light red, its fee stays unmarked, the rest is saved.
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_refuse_link BEFORE INSERT ON bus_invoiceexpense"
                                       " FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        auto w = newInvoice({QStringLiteral("G3"), QStringLiteral("G4")});
        w->ui()->txtInvoiceID->setText(QStringLiteral("R-1"));
        QCOMPARE(w->ui()->txtHZJE1->text(), QStringLiteral("70.00"));
        // Opening the window may already have brought up messages. Clearing the recorder here
        // makes the count of one below speak of the save alone.
        rec.clear();
        // A partial save still returns true, since an invoice has been stored; the warning is what
        // tells the user about the fee left out.
        QVERIFY(w->SaveInvoice());
        QVERIFY(feeExec(QStringLiteral("DROP TRIGGER t_refuse_link ON bus_invoiceexpense")));
        // A partial save says so, once, and is no "保存完成"; what is stored
        // and shown is the fee it holds.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("以下费用未能加入发票：")), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains(QStringLiteral("发票已保存，只含其余1笔费用，合计金额 CNY 30.00")), qPrintable(rec.lastText()));
        QCOMPARE(rec.last().icon, ui::Icon::Warning);
        // The window showed 70.00 before the save, from G3 30.00 and G4 40.00. After G4's failure
        // total, words, both line columns and the header's amount have to be those of G3. The
        // stored lines end with CR LF, although the window's boxes hold plain line feeds.
        QCOMPARE(feeValue(QStringLiteral("SELECT c.hzje1 || '|' || c.hzje || '|' || c.calamount || '|' || c.expensesum || '|' "
                                         "|| h.invoiceamount::numeric(9,2) FROM bus_invoiceexpesnecal c"
                                         " JOIN bus_invoice h ON h.aid = c.aid WHERE h.invoiceid = 'R-1'")),
                 QStringLiteral("30.00|叁拾圆整|30.00\r\n|30.00\r\n|30.00"));
        QCOMPARE(w->ui()->txtHZJE1->text(), QStringLiteral("30.00"));
        QCOMPARE(w->ui()->txtInvoiceAmountCurr->text(), QStringLiteral("CNY 30.00"));
        spread::SpreadGrid *g = w->ui()->grdExpense;
        // Compared in both directions: G4's row has the colour and the other row has not. Rows are
        // recognised by the fee number in column 1, so their order does not matter.
        for (int r = 1; r <= g->MaxRows(); ++r) {
            const bool failed = g->GetText(1, r) == u"G4";
            QCOMPARE(g->cellBackColor(2, r) == kFailedRowColor, failed);
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'G4'")), QString());
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'G3'")), QStringLiteral("R-1"));
        // The amount block cannot be written: "保存失败", no header left, the edits kept.
        rec.clear();
        QVERIFY(feeExec(QStringLiteral("CREATE TRIGGER t_refuse_cal BEFORE INSERT ON bus_invoiceexpesnecal"
                                       " FOR EACH ROW EXECUTE FUNCTION t_refuse()")));
        // G4 is free to be used here, because its link to R-1 was refused.
        auto v = newInvoice({QStringLiteral("G4")});
        v->ui()->txtInvoiceID->setText(QStringLiteral("R-2"));
        QVERIFY(!v->SaveInvoice());
        QVERIFY(feeExec(QStringLiteral("DROP TRIGGER t_refuse_cal ON bus_invoiceexpesnecal")));
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("保存失败")), qPrintable(rec.lastText()));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'R-2'")), 0);
        QCOMPARE(v->ui()->txtInvoiceID->text(), QStringLiteral("R-2"));
        // The key must be empty after the failure. Had the window kept the key of the rolled back
        // header, the next save would try to update a row that does not exist.
        QVERIFY(v->ui()->txtAID->text().isEmpty());
        // The next save goes through as a new invoice.
        QVERIFY(v->SaveInvoice());
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'R-2'")), 1);
        // An amount-block number longer than its column stops the save before any write.
        auto x = newInvoice({QStringLiteral("G7")});
        x->ui()->txtInvoiceID->setText(QString(21, u'7'));
        rec.clear();
        QVERIFY(!x->SaveInvoice());
        // One box for the press, naming the field.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("错误数据,发票号")), qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = ?"), {QString(21, u'7')}), 0);
        // A remark (the job box) too long for its column: one box naming it by its label.
        auto y = newInvoice({QStringLiteral("G7")});
        y->ui()->txtInvoiceID->setText(QStringLiteral("R-3"));
        y->ui()->txtInvoiceRemark->setText(QString(201, u'J'));
        rec.clear();
        QVERIFY(!y->SaveInvoice());
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("错误数据,工作号")), qPrintable(rec.lastText()));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'R-3'")), 0);
    }

    // A fee whose rate is 0 or missing stops the save with the rate message;
    // nothing is written.
    void missingRateStopsTheSave_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::newRow("dollars at rate 0") << "USD";
        QTest::newRow("euros at rate 0") << "EUR";
    }
    void missingRateStopsTheSave()
    {
        QFETCH(QString, currency);
        // The currency is part of the fee number, so the two data rows do not meet on one fee.
        const QString fee = QStringLiteral("Z_") + currency;
        QVERIFY(test::invoiceFee(fee, QStringLiteral("J1"), currency, QStringLiteral("100.00"), QStringLiteral("0")));
        const QString message = QStringLiteral("汇率设置错误，请设置%1和CNY的汇率").arg(currency);
        test::MessageRecorder rec;
        // G4 already sits on R-2 and is here just to give a line that does convert. The save is
        // refused over the rate, so it cannot end in a second link.
        auto w = newInvoice({fee, QStringLiteral("G4")});
        auto *u = w->ui();
        u->txtHZCURR->setCurrentText(QStringLiteral("CNY"));
        rec.clear();
        // False means that at least one fee has no usable rate. The box is filled with what could
        // be converted all the same.
        QVERIFY(!w->ConvertCurrency());
        QCOMPARE(rec.texts(), QStringList{message});
        // The fee's line stays empty beside the other's 40.00; the total is only what converted.
        const QString lines = u->txtCalAmount->toPlainText();
        // The order of the two fees is not fixed here, so both layouts pass. Either way the fee
        // without a rate keeps an empty line, which holds the other amount beside its own fee.
        QVERIFY2(lines == u"40.00\n\n" || lines == u"\n40.00\n", qPrintable(lines));
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("40.00"));
        const QString number = QStringLiteral("RZ-") + fee;
        u->txtInvoiceID->setText(number);
        rec.clear();
        QVERIFY(!w->SaveInvoice());
        QCOMPARE(rec.lastText(), message);
        QVERIFY(!rec.texts().contains(QStringLiteral("保存完成")));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = ?"), {number}), 0);
        // The stop comes before the links, so the fee has not been given the number either.
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = ?"), {fee}), QString());
    }

    // No number: refused before anything is written, the fees stay free.
    void emptyNumberIsRefused()
    {
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("G5")});
        const int headers = feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice"));
        // Blanks alone count as no number, and the window has to stay in mode 1 so that the user
        // can type one and save again.
        w->ui()->txtInvoiceID->setText(QStringLiteral("   "));
        rec.clear();
        QVERIFY(!w->SaveInvoice());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("发票号不能为空！")});
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice")), headers);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'G5'")), QString());
        QCOMPARE(w->mode(), 1);
    }

    // The amount block follows the lines: a removed fee leaves the total and
    // the stored block, with no 刷新金额内容 needed; the converted total
    // stands beside 发票金额.
    void removedFeeLeavesTheAmountBlock()
    {
        QVERIFY(test::invoiceFee(QStringLiteral("H7"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("70.00"),
                                 QStringLiteral("1")));
        QVERIFY(test::invoiceFee(QStringLiteral("H6"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("60.00"),
                                 QStringLiteral("7.1234")));
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("H7"), QStringLiteral("H6")});
        auto *u = w->ui();
        u->txtHZCURR->setCurrentText(QStringLiteral("CNY"));
        w->ConvertCurrency();
        // H6 is 60.00 * 7.1234 = 427.404, so 427.40, and with H7's 70.00 that makes 497.40.
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("497.40"));
        QCOMPARE(u->txtInvoiceAmountCurr->text(), QStringLiteral("CNY 497.40"));
        // 发票金额 is the total in the invoice's currency, not CNY 70 + USD 60.
        QCOMPARE(u->txtInvoiceAmount->text(), QStringLiteral("497.40"));
        u->txtHZCURR->setCurrentText(QStringLiteral("USD"));
        w->ConvertCurrency();
        QCOMPARE(u->txtInvoiceAmount->text(), u->txtHZJE1->text());
        QVERIFY(u->txtInvoiceAmount->text() != QStringLiteral("130.00"));
        u->txtHZCURR->setCurrentText(QStringLiteral("CNY"));
        w->ConvertCurrency();
        spread::SpreadGrid *g = u->grdExpense;
        // The row is looked up by fee number because the grid's order need not be that of the list
        // passed in. Rows count from 1, so 0 means not found.
        int row = 0;
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (g->GetText(1, r).trimmed() == u"H6")
                row = r;
        QVERIFY(row > 0);
        // The remove button acts on the active row, so the cell has to be set before the click.
        g->setActiveCell(1, row);
        u->cmdRemoveFee->click();
        QCOMPARE(g->MaxRows(), 1);
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("70.00"));
        QCOMPARE(u->txtInvoiceAmount->text(), QStringLiteral("70.00"));
        QCOMPARE(u->txtInvoiceAmountCurr->text(), QStringLiteral("CNY 70.00"));
        // Each fee has one line ending in a line break, so a single break means that the fee names
        // have followed the removal as well as the amounts.
        QCOMPARE(u->txtExpenseTypeName->toPlainText().count(u'\n'), 1);
        u->txtInvoiceID->setText(QStringLiteral("RM-1"));
        QVERIFY(w->SaveInvoice());
        QCOMPARE(feeValue(QStringLiteral("SELECT c.hzje1 FROM bus_invoiceexpesnecal c JOIN bus_invoice h ON h.aid = c.aid"
                                         " WHERE h.invoiceid = 'RM-1'")),
                 QStringLiteral("70.00"));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoiceamount::numeric(9,2)::text FROM bus_invoice WHERE invoiceid = 'RM-1'")),
                 QStringLiteral("70.00"));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'H6'")), QString());
    }

    // Two desks put one fee on two new invoices: the second save holds the
    // fee it could link, says so before anything else, and its stored and
    // printed total is that fee's; the other fee is on one paper only.
    void twoDesksPartialSave()
    {
        QVERIFY(test::invoiceFee(QStringLiteral("TW-1"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("100.00"),
                                 QStringLiteral("1")));
        QVERIFY(test::invoiceFee(QStringLiteral("TW-2"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("200.00"),
                                 QStringLiteral("1")));
        test::MessageRecorder rec;
        // Desk A's window is loaded while both fees are still free, so it shows 300.00. What
        // happens to TW-2 from here on it can find out just when it saves.
        auto a = newInvoice({QStringLiteral("TW-1"), QStringLiteral("TW-2")});
        QCOMPARE(a->ui()->txtHZJE1->text(), QStringLiteral("300.00"));
        // Desk B, on its own connection, saves TW-2 first.
        auto deskB = std::make_unique<db::Connection>(QStringLiteral("deskB"));
        QVERIFY(deskB->open(core::Db().params()));
        // The login's connection is exchanged for a second one, so the window made inside the
        // block works as another desk. The block closes that window before the connections are
        // swapped back, and desk A's save then runs on the first connection again.
        std::swap(core::editLogin().connection, deskB);
        {
            auto b = newInvoice({QStringLiteral("TW-2")});
            b->ui()->txtInvoiceID->setText(QStringLiteral("TWB-1"));
            QVERIFY(b->SaveInvoice());
        }
        std::swap(core::editLogin().connection, deskB);
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        rec.clear();
        a->ui()->txtInvoiceID->setText(QStringLiteral("TWA-1"));
        QVERIFY(a->SaveInvoice());
        // One box in all: it names the fee, the invoice that holds it and what was stored in spite
        // of it. No separate success message may follow.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("以下费用未能加入发票：\n费用TW-2已在发票TWB-1上\n"
                                                         "发票已保存，只含其余1笔费用，合计金额 CNY 100.00。")});
        const QString aid = a->rememberedAid();
        // Only live links are joined, and the result has to be TW-1 alone; a link to TW-2 would
        // put the fee on two invoices.
        QCOMPARE(feeValue(QStringLiteral("SELECT string_agg(expenseid, ',') FROM bus_invoiceexpense WHERE aid = ?::bigint"
                                         " AND delflag = 0"), {aid}),
                 QStringLiteral("TW-1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT c.hzje1 || '|' || c.hzje || '|' || h.invoiceamount::numeric(9,2)"
                                         " FROM bus_invoiceexpesnecal c JOIN bus_invoice h ON h.aid = c.aid WHERE h.aid = ?::bigint"),
                          {aid}),
                 QStringLiteral("100.00|壹佰圆整|100.00"));
        // The window shows what was stored; the fee left out is red.
        QCOMPARE(a->ui()->txtHZJE1->text(), QStringLiteral("100.00"));
        QCOMPARE(a->ui()->txtHZJE->text(), QStringLiteral("壹佰圆整"));
        QCOMPARE(a->ui()->txtInvoiceAmount->text(), QStringLiteral("100.00"));
        QCOMPARE(a->ui()->txtInvoiceAmountCurr->text(), QStringLiteral("CNY 100.00"));
        spread::SpreadGrid *g = a->ui()->grdExpense;
        for (int r = 1; r <= g->MaxRows(); ++r)
            QCOMPARE(g->cellBackColor(2, r) == kFailedRowColor, g->GetText(1, r) == u"TW-2");
        // On paper: each printed total is the sum of its printed lines, the
        // window's figure, and its capitals say it; TW-2 is on B's alone.
        const QString shots = qEnvironmentVariable("VT_SHOT_DIR");
        const PrintedInvoice pa = printInvoice(aid, shots.isEmpty() ? QString() : shots + QStringLiteral("/h86a-invoice-partial-print"));
        QCOMPARE(pa.lines, (QList<Decimal>{*Decimal::parse(u"100.00")}));
        QCOMPARE(pa.total, a->ui()->txtHZJE1->text());
        QCOMPARE(pa.currency, QStringLiteral("CNY"));
        QCOMPARE(pa.words, QStringLiteral("壹佰圆整"));
        // 200.00 is the fee left out and 300.00 the total before the save. Either one on the paper
        // would mean that it was printed from the old block.
        QVERIFY2(!pa.text.contains(QStringLiteral("200.00")) && !pa.text.contains(QStringLiteral("300.00")), qPrintable(pa.text));
        const QString bAid = feeValue(QStringLiteral("SELECT aid::text FROM bus_invoice WHERE invoiceid = 'TWB-1'"));
        const PrintedInvoice pb = printInvoice(bAid);
        // Adds up the printed lines instead of trusting the printed total, and formats the sum
        // with two decimals so that the two texts can be compared.
        QCOMPARE(test::sumOf(pb.lines).toString(2, RoundingMode::HalfAwayFromZero), pb.total);
        QCOMPARE(pb.total, QStringLiteral("200.00"));
        QCOMPARE(pb.words, QStringLiteral("贰佰圆整"));
        // Tab 1 holds the fee lines and tab 0 the amount block, and each gets its picture at 1280
        // by 720.
        if (!shots.isEmpty()) {
            a->resize(1280, 720);
            a->show();
            a->ui()->Tab1->setCurrentIndex(1);
            a->grab().save(shots + QStringLiteral("/h86a-invoice-partial-fees.png"));
            a->ui()->Tab1->setCurrentIndex(0);
            a->grab().save(shots + QStringLiteral("/h86a-invoice-partial-block.png"));
        }
    }

    // One desk: a new invoice whose only fee is on another live document
    // is not stored at all.
    void nothingLinkedIsNotSaved()
    {
        QVERIFY(test::invoiceFee(QStringLiteral("DN-F"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("171.00"),
                                 QStringLiteral("7.1234")));
        // The fee is put on a live document first. With no fee left to link the save returns
        // false, unlike the partial save in twoDesksPartialSave, where one fee remained.
        QCOMPARE(test::saveDocument(QStringLiteral("DN2611-X"), {QStringLiteral("DN-F")}).outcome, InvoiceSaveResult::Saved);
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("DN-F")});
        w->ui()->txtInvoiceID->setText(QStringLiteral("FP2612-7777"));
        rec.clear();
        QVERIFY(!w->SaveInvoice());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("以下费用未能加入发票：\n费用DN-F已在发票DN2611-X上\n"
                                                         "没有费用可以加入，发票未保存。")});
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'FP2612-7777'")), 0);
        QCOMPARE(w->mode(), 1);
        // The window must look as it did before the attempt: no remembered key, mode 1, the typed
        // number kept. The user can then change the fees and save again as a new invoice.
        QVERIFY(w->rememberedAid().isEmpty());
        QCOMPARE(w->ui()->txtInvoiceID->text(), QStringLiteral("FP2612-7777"));
    }

    // The amount block typed over: refused, naming the box and what the fees
    // give, nothing stored; recomputed, it saves and prints one figure.
    void typedOverBlock_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("autoSum");
        QTest::addColumn<QString>("message");
        // Each row gives the box to overwrite, the text, whether the sum button is pressed
        // afterwards, and the part of the message that tells the box's value from the one the fees
        // give.
        QTest::newRow("total") << "txtHZJE1" << "999.99" << false << "合计金额为999.99，按费用应为171.23。";
        QTest::newRow("line beside the old total") << "txtCalAmount" << "90.00\n71.23\n" << false
                                                  << "折算金额第1行为90.00，按费用应为100.00。";
        QTest::newRow("line and its sum") << "txtCalAmount" << "100.00\n80.00\n" << true
                                          << "折算金额第2行为80.00，按费用应为71.23。";
        QTest::newRow("fee amount") << "txtExpenseSum" << "100.00\n11.00\n" << false << "金额第2行为11.00，按费用应为10.00。";
        QTest::newRow("capitals") << "txtHZJE" << "柒佰陆拾贰圆叁角肆分" << false << "合计金额171.23的大写应为“壹佰柒拾壹圆贰角叁分”。";
        // 171.23 in one line even gives the right total. It is the number of lines, one against
        // two fees, that gives it away.
        QTest::newRow("a line too few") << "txtCalAmount" << "171.23\n" << true << "折算金额有1行，费用有2笔。";
    }
    void typedOverBlock()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, autoSum);
        QFETCH(QString, message);
        // Each data row ends with a stored invoice, so the next needs a number and two fees of its
        // own: TO-1 with TO-1a and TO-1b, then TO-2 and so on.
        static int n = 0;
        const QString number = QStringLiteral("TO-%1").arg(++n);
        const QString f1 = number + QStringLiteral("a"), f2 = number + QStringLiteral("b");
        QVERIFY(test::invoiceFee(f1, QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("100.00"), QStringLiteral("1")));
        QVERIFY(test::invoiceFee(f2, QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("10.00"), QStringLiteral("7.1234")));
        test::MessageRecorder rec;
        auto w = newInvoice({f1, f2});
        auto *u = w->ui();
        u->txtHZCURR->setCurrentText(QStringLiteral("CNY"));
        w->ConvertCurrency();
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("171.23"));
        u->txtInvoiceID->setText(number);
        // The box is found by its object name from the data row. It may be a single line or a text
        // box, and these are filled by different calls.
        QWidget *edited = w->findChild<QWidget *>(box);
        QVERIFY(edited);
        if (auto *line = qobject_cast<QLineEdit *>(edited))
            line->setText(typed);
        else
            qobject_cast<QPlainTextEdit *>(edited)->setPlainText(typed);
        if (autoSum) {
            u->cmdAutoSum->click();
            // The words always say the total they stand beside.
            const auto sum = Decimal::parse(u->txtHZJE1->text());
            QVERIFY(sum);
            QCOMPARE(u->txtHZJE->text(), TotalInCapitals(*sum));
        }
        rec.clear();
        QVERIFY(!w->SaveInvoice());
        // The whole text is compared, as the only box shown: what is wrong, in which line, and
        // which button puts it right.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("金额内容与费用不符：") + message
                                          + QStringLiteral("请按“刷新金额内容”重新计算后再保存。")});
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = ?"), {number}), 0);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = ?"), {f1}), QString());
        // The box that does not add up is marked.
        QCOMPARE(edited->palette().color(QPalette::Base), QColor(Qt::red));
        // Recomputed from the fees, it saves; paper, row and window agree.
        u->cmdRefreshBlock->click();
        QVERIFY(w->SaveInvoice());
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        const PrintedInvoice p = printInvoice(w->rememberedAid());
        QCOMPARE(p.lines.size(), 2);
        QCOMPARE(test::sumOf(p.lines).toString(2, RoundingMode::HalfAwayFromZero), QStringLiteral("171.23"));
        QCOMPARE(p.total, u->txtHZJE1->text());
        QCOMPARE(p.words, QStringLiteral("壹佰柒拾壹圆贰角叁分"));
        QCOMPARE(feeValue(QStringLiteral("SELECT c.hzje1 || '|' || c.hzje FROM bus_invoiceexpesnecal c WHERE c.aid = ?::bigint"),
                          {w->rememberedAid()}),
                 QStringLiteral("171.23|壹佰柒拾壹圆贰角叁分"));
    }

    // A dollar total summed by 自动计算 gets its capitals as 汇率转换 gives them.
    void autoSumWritesTheWordsOfEveryTotal()
    {
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("G1"), QStringLiteral("G2")});
        auto *u = w->ui();
        QCOMPARE(u->txtHZCURR->currentText(), QStringLiteral("USD"));
        // Emptied first, so that words found afterwards must have been written by the sum button
        // and cannot be left over from loading.
        u->txtHZJE->clear();
        u->cmdAutoSum->click();
        QCOMPARE(u->txtHZJE1->text(), QStringLiteral("24.04"));
        QCOMPARE(u->txtHZJE->text(), QStringLiteral("贰拾肆圆零肆分"));
    }

    // A stored invoice opens with its converted total beside 发票金额.
    void storedInvoiceShowsItsTotal()
    {
        QVERIFY(test::invoiceFee(QStringLiteral("ST-1"), QStringLiteral("J1"), QStringLiteral("USD"), QStringLiteral("171.00"),
                                 QStringLiteral("7.1234")));
        QVERIFY(test::invoiceFee(QStringLiteral("ST-2"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("300.00"),
                                 QStringLiteral("1")));
        const InvoiceSaveResult saved = test::saveDocument(QStringLiteral("ST-INV"), {QStringLiteral("ST-1"), QStringLiteral("ST-2")});
        QCOMPARE(saved.outcome, InvoiceSaveResult::Saved);
        test::MessageRecorder rec;
        frmInvoice w;
        w.Load();
        QVERIFY(w.LoadInvoice(saved.aid));
        const QString total = feeValue(QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"), {saved.aid});
        // ST-2 is 300.00 / 7.1234 = 42.11, and with ST-1's 171.00 the dollar total is 213.11.
        QCOMPARE(total, QStringLiteral("213.11"));
        QCOMPARE(w.ui()->txtInvoiceAmountCurr->text(), QStringLiteral("USD 213.11"));
        // Opened from the list the same way.
        frmInvoice listed;
        bus_Invoice h;
        bool found = false;
        QVERIFY(h.Load(saved.aid, found) && found);
        listed.objInvoice = h;
        listed.Load();
        QCOMPARE(listed.ui()->txtInvoiceAmountCurr->text(), QStringLiteral("USD 213.11"));
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'\n')));
    }

    // A stored invoice not yet collected shows the collection day it holds
    // (none: empty), and its untouched save writes nothing; the clerk's
    // tick of 已领用 proposes today, which the save then stores.
    void collectionDayAsStored()
    {
        QVERIFY(test::invoiceFee(QStringLiteral("LY-1"), QStringLiteral("J1"), QStringLiteral("CNY"), QStringLiteral("10.00"),
                                 QStringLiteral("1")));
        test::MessageRecorder rec;
        QString aid;
        {
            auto made = newInvoice({QStringLiteral("LY-1")});
            made->ui()->txtInvoiceID->setText(QStringLiteral("LY-INV"));
            QVERIFY(made->SaveInvoice());
            aid = made->rememberedAid();
        }
        // A row of an older day that holds no collection day.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_invoice SET receivedate = NULL WHERE aid = ?::bigint"), {aid}));
        bus_Invoice h;
        bool found = false;
        QVERIFY(h.Load(aid, found) && found);
        frmInvoice w;
        w.objInvoice = h;
        w.Load();
        QCOMPARE(w.ui()->dtReceiveDate->date(), core::clsDTCtl::emptyMarker());
        // xmin changes with each UPDATE of the row, even one that writes equal values. The same
        // text before and after therefore shows that the save sent no update for the header.
        const auto version = [&] { return feeValue(QStringLiteral("SELECT xmin::text FROM bus_invoice WHERE aid = ?::bigint"), {aid}); };
        const QString before = version();
        QVERIFY(w.SaveInvoice());
        QCOMPARE(version(), before);
        // A click and not setChecked, so that the window reacts as it does to a user: ticking the
        // box fills in today's date.
        w.ui()->chkReceiveStatus->click();
        QCOMPARE(w.ui()->dtReceiveDate->date(), core::GetToday());
        QVERIFY(w.SaveInvoice());
        QCOMPARE(feeValue(QStringLiteral("SELECT receivestatus || '|' || receivedate::date FROM bus_invoice WHERE aid = ?::bigint"),
                          {aid}),
                 QStringLiteral("1|") + core::GetToday().toString(Qt::ISODate));
    }

    // 财务电话 is the company's finance phone, never the job's reference.
    void financePhoneIsTheCompanys()
    {
        // Both reference columns of the job get texts that are no phone number, so a box filled
        // from either one would fail the comparison.
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET wtbh = 'WTJ1-REF', bjbh = 'BJ-REF' WHERE ywlsh = 'J1'")));
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_baseinf SET cwtel = '021-50001030'")));
        // An UPDATE on an empty table succeeds without changing anything, so the company row is
        // added when there is none.
        if (feeCount(QStringLiteral("SELECT count(*) FROM inf_baseinf")) == 0)
            QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_baseinf (cname, cwtel) VALUES ('示范公司', '021-50001030')")));
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("G3")});
        QCOMPARE(w->ui()->txtAccountPhone->text(), QStringLiteral("021-50001030"));
    }

    void voidAndNew()
    {
        test::MessageRecorder rec;
        auto w = newInvoice({QStringLiteral("G5")});
        w->ui()->txtInvoiceID->setText(QStringLiteral("V-1"));
        QVERIFY(w->SaveInvoice());
        const QString aid = w->rememberedAid();
        // 新增 then 保存: the shown invoice stays as it was, and a new one
        // whose only fee is on it is not stored at all.
        w->CmdNew();
        QCOMPARE(w->mode(), 1);
        QCOMPARE(w->ui()->txtHZJE1->text(), QStringLiteral("50.00"));
        w->ui()->txtInvoiceID->setText(QStringLiteral("V-2"));
        rec.clear();
        QVERIFY(!w->SaveInvoice());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("以下费用未能加入发票：\n费用G5已在发票V-1上\n没有费用可以加入，发票未保存。")});
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = 'V-2'")), 0);
        QVERIFY(w->rememberedAid().isEmpty());
        // V-1 has to keep its number, its fee mark and its live link. A save that still held the
        // old key would have renamed it to V-2.
        QCOMPARE(feeValue(QStringLiteral("SELECT invoiceid FROM bus_invoice WHERE aid = ?::bigint"), {aid}), QStringLiteral("V-1"));
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber FROM bus_expense WHERE expenseid = 'G5'")), QStringLiteral("V-1"));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoiceexpense WHERE aid = ?::bigint AND delflag = 0"), {aid}), 1);
        // Void of the first one through its window.
        frmInvoice shown;
        QVERIFY(shown.LoadInvoice(aid));
        // The answer has to be queued before the call, because the void asks its question while it
        // runs.
        rec.queueAnswer(ui::Answer::Yes);
        shown.VoidInvoice();
        QVERIFY(rec.texts().contains(QStringLiteral("您确定要作废当前发票?")));
        QCOMPARE(rec.lastText(), QStringLiteral("作废成功！"));
        QVERIFY(shown.ui()->chkbCancel->isChecked());
        // The header row is deleted, yet the window goes on showing the invoice with the void box
        // ticked. That box is what the refused save and the refused second void below have to go
        // by.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE aid = ?::bigint"), {aid}), 0);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoicenumber || '|' || binvoice FROM bus_expense WHERE expenseid = 'G5'")),
                 QStringLiteral("|0"));
        QVERIFY(!shown.SaveInvoice());
        QCOMPARE(rec.lastText(), QStringLiteral("已经作废,不能保存!"));
        shown.VoidInvoice();
        QCOMPARE(rec.lastText(), QStringLiteral("该单据已经作废，不能再作废！"));
        // A user who may only view is refused before the question, for an
        // invoice and a debit note alike (the same window).
        {
            // The window is opened with full rights and the user is changed afterwards, so the
            // refusal comes from the void itself and not from opening the window. The cache is
            // reset after each change of user, and ADMIN is back before the first check can end
            // the test.
            auto viewer = newInvoice({QStringLiteral("G6")});
            QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
                                           "('VIEW1', '只看', '', 1) ON CONFLICT DO NOTHING")));
            core::editLogin().userId = QStringLiteral("VIEW1");
            core::ResetRightsCache();
            rec.clear();
            viewer->VoidInvoice();
            core::editLogin().userId = QStringLiteral("ADMIN");
            core::ResetRightsCache();
            QCOMPARE(rec.texts().size(), 1);
            QVERIFY2(!rec.lastText().contains(QStringLiteral("您确定要作废")), qPrintable(rec.lastText()));
        }
        // A window never saved has nothing to void.
        auto unsaved = newInvoice({QStringLiteral("G6")});
        // Yes is queued so that the question cannot be what stops the void; it has to fail for
        // want of a stored invoice and leave the window in mode 1.
        rec.queueAnswer(ui::Answer::Yes);
        unsaved->VoidInvoice();
        QCOMPARE(rec.lastText(), QStringLiteral("作废失败！"));
        QCOMPARE(unsaved->mode(), 1);
    }

    void queryFillsTheListWithRights()
    {
        test::MessageRecorder rec;
        // W-1 becomes the one printed invoice. The query leaves printed invoices out unless its
        // box is ticked, and then lists just those, which the first two searches check from both
        // sides.
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_invoice SET printstatus = '1' WHERE invoiceid = 'W-1'")));
        // The query window writes its result into a grid that it is given, as it does with the
        // main window's list. Each search uses a new query window, so no condition carries over
        // from the one before.
        spread::SpreadGrid list;
        frmInvoiceQuery q(&list);
        QVERIFY(q.cmdFind_Click());
        QStringList numbers = columnValues(&list, QStringLiteral("发票号"));
        QVERIFY2(numbers.contains(QStringLiteral("R-1")) && !numbers.contains(QStringLiteral("W-1")), qPrintable(numbers.join(u',')));
        QCOMPARE(numbers.count(QStringLiteral("R-1")), 1);
        frmInvoiceQuery q2(&list);
        q2.ui()->chkprintStatus->setChecked(true);
        QVERIFY(q2.cmdFind_Click());
        QCOMPARE(columnValues(&list, QStringLiteral("发票号")), QStringList{QStringLiteral("W-1")});
        // Only a lower bound: at least that amount.
        frmInvoiceQuery q3(&list);
        q3.ui()->txtInvoiceAmountBegin->setText(QStringLiteral("35"));
        // An upper bound that is no number is ignored while the lower one still applies.
        q3.ui()->txtInvoiceAmountEnd->setText(QStringLiteral("abc"));
        QVERIFY(q3.cmdFind_Click());
        numbers = columnValues(&list, QStringLiteral("发票号"));
        // R-2 holds 40.00; R-1 30.00, the one fee its save could link.
        QVERIFY2(numbers.contains(QStringLiteral("R-2")) && !numbers.contains(QStringLiteral("R-1")), qPrintable(numbers.join(u',')));
        // By job, through any of the invoice's fees.
        frmInvoiceQuery q4(&list);
        q4.ui()->txtInvoiceID1->setText(QStringLiteral("J2"));
        QVERIFY(q4.cmdFind_Click());
        const QStringList byJob = columnValues(&list, QStringLiteral("发票号"));
        QVERIFY(!byJob.contains(QStringLiteral("R-1")));
        // Each such invoice once, however many of its fees are the job's.
        QCOMPARE(byJob.join(u','),
                 feeValue(QStringLiteral("SELECT coalesce(string_agg(i.invoiceid, ',' ORDER BY i.invoiceid), '') FROM bus_invoice i"
                                         " JOIN bus_invoiceexpesnecal c ON c.aid = i.aid"
                                         " WHERE i.delflag = 0 AND i.printstatus = '0' AND EXISTS (SELECT 1 FROM bus_invoiceexpense l"
                                         " JOIN bus_expense e ON e.expenseid = l.expenseid WHERE l.aid = i.aid"
                                         " AND e.consigncode LIKE '%J2%')")));
        // Without the right to search.
        core::editLogin().userId = QStringLiteral("NOBODY");
        core::ResetRightsCache();
        frmInvoiceQuery q5(&list);
        QVERIFY(!q5.cmdFind_Click());
        QCOMPARE(rec.lastText(), QStringLiteral("该用户未设置任何权限角色！"));
        QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
    }

    void lookUpByJob()
    {
        test::MessageRecorder rec;
        // G6 belongs to J2 and G8 to J1, so this invoice covers two jobs. It must be found by
        // either, and once when a search matches both of its fees.
        const InvoiceSaveResult both = test::saveDocument(QStringLiteral("B-1"), {QStringLiteral("G6"), QStringLiteral("G8")});
        QCOMPARE(both.outcome, InvoiceSaveResult::Saved);
        frmConsignInvoice w;
        QVERIFY(!w.LoadList());
        QCOMPARE(rec.lastText(), QStringLiteral("没有赋予初值！"));
        w.strYWLSH = QStringLiteral("J2");
        QVERIFY(w.LoadList());
        QCOMPARE(w.lblYWLSH->text(), QStringLiteral("J2"));
        QCOMPARE(columnValues(w.Grid1, QStringLiteral("发票号")).count(QStringLiteral("B-1")), 1);
        // The invoice search by a job number several fees of one invoice
        // match: each invoice once, those with such a fee and no other.
        const QString matching = QStringLiteral(
            "FROM bus_invoice i JOIN bus_invoiceexpesnecal c ON c.aid = i.aid"
            " WHERE i.delflag = 0 AND i.printstatus = '0' AND (SELECT count(*) FROM bus_invoiceexpense l"
            " JOIN bus_expense e ON e.expenseid = l.expenseid WHERE l.aid = i.aid AND e.consigncode LIKE '%J%')");
        // Checks the ground of the test: there is an invoice with several matching fees. Without
        // one, a list with repeated rows could not be told from a correct one.
        QVERIFY(feeCount(QStringLiteral("SELECT count(*) ") + matching + QStringLiteral(" > 1")) > 0);
        spread::SpreadGrid found;
        frmInvoiceQuery search(&found);
        search.ui()->txtInvoiceID1->setText(QStringLiteral("J"));
        QVERIFY(search.cmdFind_Click());
        QCOMPARE(columnValues(&found, QStringLiteral("发票号")).join(u','),
                 feeValue(QStringLiteral("SELECT string_agg(i.invoiceid, ',' ORDER BY i.invoiceid) ") + matching
                          + QStringLiteral(" > 0")));
        // A job without invoices is a successful search with an empty grid, unlike the call with
        // no job set above, which is refused. The grid also has to lose the rows of the search
        // before.
        w.strYWLSH = QStringLiteral("J9");
        QVERIFY(w.LoadList());
        QCOMPARE(w.Grid1->MaxRows(), 0);
        // The invoice window's 查询 opens the job's invoice.
        frmInvoice inv;
        {
            // The query asks for the job in an input box, which is answered with J2. Other dialogs
            // are turned away, so the job's invoice has to come up without a further choice.
            ModalScope scope([](QDialog &d) -> int {
                if (auto *box = qobject_cast<QInputDialog *>(&d)) {
                    box->setTextValue(QStringLiteral("J2"));
                    return int(QDialog::Accepted);
                }
                return int(QDialog::Rejected);
            });
            inv.CmdQuery();
        }
        QVERIFY(!inv.ui()->txtInvoiceID->text().isEmpty());
        QCOMPARE(inv.mode(), 2);
    }

    // The invoice's and the debit note's tool bars: every button with its
    // Alt letter, and Alt with it presses the button.
    void toolBarHasAltLetters()
    {
        test::MessageRecorder rec;
        frmInvoice invoice;
        FrmYwInvoice note;
        for (QDialog *w : {static_cast<QDialog *>(&invoice), static_cast<QDialog *>(&note)}) {
            QCOMPARE(test::toolButtonsWithoutLetter(w), QStringList());
            w->show();
            w->activateWindow();
            // Shortcuts reach a window only while it is active, so the key press has to wait for
            // that.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QAction *list = w->findChild<QAction *>(QStringLiteral("CmdList"));
            QVERIFY(list);
            QCOMPARE(list->iconText(), QStringLiteral("显示(L)"));
            QSignalSpy pressed(list, &QAction::triggered);
            QTest::keyClick(w, Qt::Key_L, Qt::AltModifier);
            // Exactly one: a letter given to two buttons is ambiguous in Qt and triggers neither
            // of them.
            QCOMPARE(pressed.count(), 1);
            // Hidden again so that the next window in the loop can become the active one.
            w->hide();
        }
    }

    void reachedFromTheMainWindow()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QVERIFY(main.selectTreeNode(QStringLiteral("H0106")));
        QStringList opened;
        // Each modal window is noted by name and closed at once. One that exceeds 1280 by 720 adds
        // an extra entry, which makes the comparison of the list at the end fail and shows beside
        // the name which window it was.
        ModalScope scope([&](QDialog &d) -> int {
            opened << d.objectName();
            if (d.width() > 1280 || d.height() > 720)
                opened << QStringLiteral("too large");
            return int(QDialog::Rejected);
        });
        // The list's new command opens the creation window.
        main.executeCommand(100);
        // The query fills the main list; a double click opens the invoice.
        QAction *query = main.findChild<QAction *>(QStringLiteral("cmd_70065"));
        QVERIFY2(query, "the invoice menu names the query");
        query->trigger();
        // The query is not modal: it stays open as a child of the main window, so it is looked up
        // here and does not appear in the list of modal windows.
        auto *q = main.findChild<frmInvoiceQuery *>();
        QVERIFY(q && q->isVisible());
        QVERIFY(q->cmdFind_Click());
        QVERIFY(main.Grid()->MaxRows() > 0);
        // Row 1 exists because the search has just filled the main grid; the double click opens
        // that invoice.
        main.gridDoubleClick(1, 1);
        QAction *creation = main.findChild<QAction *>(QStringLiteral("cmd_70060"));
        QVERIFY(creation);
        creation->trigger();
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
        // In the order of the steps: the list's new command, the double click on a found invoice,
        // then the menu's creation command.
        QCOMPARE(opened, (QStringList{QStringLiteral("frmInvoiceExpenseSelect1"), QStringLiteral("frmInvoice"),
                                      QStringLiteral("frmInvoiceExpenseSelect1")}));
    }

    void registerFromTheInvoiceMenu()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain main;
        QStringList opened;
        ModalScope scope([&](QDialog &d) -> int {
            opened << d.objectName();
            if (d.width() > 1280 || d.height() > 720)
                opened << QStringLiteral("too large");
            return int(QDialog::Rejected);
        });
        // The register of collected invoice forms, beside the invoice commands.
        QAction *entry = main.findChild<QAction *>(QStringLiteral("cmd_70090"));
        QVERIFY2(entry, "the invoice menu names the register");
        // The list of names has to hold this one window, which also rules out the too large entry.
        // The message for commands that are not available must not have come up either.
        entry->trigger();
        QCOMPARE(opened, QStringList{QStringLiteral("frmInvoiceLy")});
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

// As the class is defined in this .cpp file, its moc output is included after it; without that the
// Q_OBJECT members would have no definitions.
VT_TEST_MAIN(TstInvoiceWindows)
#include "tst_invoicewindows.moc"
