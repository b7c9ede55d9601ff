// The links of invoices and notes saved against what the window loaded, as
// two desks meet them; a note opened from the invoice list kept as a note
// (stored rows and the printed note); an issued document edited on a later
// day keeping its amounts; the invoice window's close question.
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "tests/support/WidgetCheck.h"
#include "client/core/LoginSession.h"
#include "client/invoices/DebitNoteRoutines.h"
#include "client/invoices/InvoiceEntry.h"
#include "client/invoices/frmInvoice.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/invoices/InvoiceTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmInvoice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>
#include <memory>

using namespace vt;
using namespace vt::invoices;
using test::feeCount;
using test::feeExec;
using test::feeValue;

namespace {

using vt::test::ModalScope;

BlockRule ruleOf(bool note) { return note ? BlockRule::Note : BlockRule::Invoice; }

// A document of the fees as a window stores it, converted on day.
InvoiceSaveResult makeDocument(bool note, const QString &number, const QStringList &fees, const QDate &day,
                               const QString &currency, const QString &bankNo = QString())
{
    bus_Invoice h;
    h.setInvoiceID(number);
    h.setPayCoNo(QStringLiteral("上海远航国际贸易有限公司"));
    h.setPayCoID(QStringLiteral("C001"));
    h.setOperType(note ? QStringLiteral("DEBIT NOTE") : QStringLiteral("INVOICE"));
    h.setInvoiceRemark(QStringLiteral("J1"));
    h.setInvoiceCurrType(currency);
    h.setInvoiceDate(day.toString(Qt::ISODate));
    h.setBankNo(bankNo);
    h.setDelFlag(QStringLiteral("0"));
    h.setbCancel(QStringLiteral("0"));
    bus_InvoiceExpesneCal cal;
    cal.setInvoiceID(number);
    cal.setCargoDesc(QStringLiteral("GARMENTS"));
    cal.setDelFlag(QStringLiteral("0"));
    std::vector<FeeLine> lines;
    db::DbError error;
    ReadBlockLines(ruleOf(note), fees, lines, error);
    FillBlockFigures(cal, lines, ConvertBlock(ruleOf(note), lines, currency, day), currency);
    // The header's amount as the window adds up its grid.
    Decimal sum;
    for (const FeeLine &l : lines)
        sum += l.sum.value_or(Decimal());
    h.setInvoiceAmount(sum);
    return SaveInvoiceDocument(h, nullptr, cal, nullptr, fees, QString(), ruleOf(note), day);
}

// The fees live on the document, in number order.
QStringList liveFees(const QString &aid)
{
    QStringList out;
    auto rs = core::Db().query(QStringLiteral("SELECT expenseid FROM bus_invoiceexpense WHERE aid::text = ? AND delflag = 0"
                                              " ORDER BY expenseid"),
                               {aid});
    for (int r = 0; rs && r < rs->recordCount(); ++r)
        out << rs->at(r, 0).toString();
    return out;
}

// Fees that carry an invoice number without a live link of it.
int numbersWithoutLink()
{
    return feeCount(QStringLiteral("SELECT count(*) FROM bus_expense e WHERE coalesce(e.invoicenumber, '') <> ''"
                                   " AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense l JOIN bus_invoice h ON h.aid = l.aid"
                                   " WHERE l.expenseid = e.expenseid AND l.delflag = 0 AND h.delflag = 0"
                                   " AND h.invoiceid = e.invoicenumber)"));
}

// Desk B: loads the document as a window does, changes it and saves.
QString deskB(const QString &aid, bool note, const QString &action, const QString &x, const QString &y)
{
    const test::AtSecondDesk atB;
    bus_Invoice h;
    bus_InvoiceExpesneCal cal;
    bool found = false;
    if (!h.Load(aid, found) || !found || !cal.Load(aid, found) || !found)
        return QStringLiteral("no document");
    std::vector<bus_InvoiceExpense> links;
    db::DbError error;
    if (!LoadDocumentLinks(aid, links, error))
        return error.message;
    if (action == u"remark") {
        for (const bus_InvoiceExpense &l : links)
            if (l.ExpenseID() == x) {
                bus_InvoiceExpense changed = l;
                changed.setRemark1(QStringLiteral("B"));
                return changed.ObjToDb(changed, &l) ? QString() : changed.lastError().message;
            }
        return QStringLiteral("no link");
    }
    QStringList fees;
    for (const bus_InvoiceExpense &l : links)
        fees << l.ExpenseID();
    if (action == u"swap")
        fees.replace(fees.indexOf(x), y);
    else if (action == u"remove")
        fees.removeAll(x);
    else
        fees << y;
    const bus_Invoice headerCopy = h;
    const bus_InvoiceExpesneCal calCopy = cal;
    const QDate day = DocumentRateDay(&headerCopy);
    std::vector<FeeLine> lines;
    ReadBlockLines(ruleOf(note), fees, lines, error);
    FillBlockFigures(cal, lines, ConvertBlock(ruleOf(note), lines, cal.HZCURR(), day), cal.HZCURR());
    const InvoiceSaveResult r = SaveInvoiceDocument(h, &headerCopy, cal, &calCopy, fees, aid, ruleOf(note), day, &links);
    return r.outcome == InvoiceSaveResult::Saved ? QString() : r.error.message;
}

// The window of the document's kind, loaded on it.
std::unique_ptr<frmInvoice> openDocument(const QString &aid, bool note)
{
    bus_Invoice h;
    bool found = false;
    h.Load(aid, found);
    std::unique_ptr<frmInvoice> w = note ? std::make_unique<FrmYwInvoice>() : std::make_unique<frmInvoice>();
    w->objInvoice = h;
    w->Load();
    return w;
}

// Another process on the same database runs the statements and commits:
// "" when it did, else what psql said.
QString otherProcess(const QString &sql, const QStringList &variables)
{
    const db::ConnectionParams p = core::Db().params();
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
    other.setProcessEnvironment(env);
    QStringList args{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                     QStringLiteral("-h"), p.host(), QStringLiteral("-p"), QString::number(p.port()), QStringLiteral("-U"),
                     p.login, QStringLiteral("-d"), p.database};
    for (const QString &v : variables)
        args << QStringLiteral("-v") << v;
    args << QStringLiteral("-f") << QStringLiteral("-");
    other.start(QStringLiteral("psql"), args);
    if (!other.waitForStarted(30000))
        return QStringLiteral("psql did not start");
    other.write(sql.toUtf8());
    other.closeWriteChannel();
    if (!other.waitForFinished(120000))
        return QStringLiteral("psql did not finish");
    return other.exitCode() == 0 ? QString() : QString::fromUtf8(other.readAllStandardError());
}

bool removeFee(frmInvoice &w, const QString &fee)
{
    spread::SpreadGrid *g = w.ui()->grdExpense;
    const int row = test::rowOf(g, fee);
    if (row <= 0)
        return false;
    g->setActiveCell(1, row);
    w.RemoveFee();
    return true;
}

} // namespace

class TstInvoiceLinks : public QObject {
    Q_OBJECT

    int m_serial = 0;

    bool fee(const QString &id, const QString &sum = QStringLiteral("171.00"), const QString &currency = QStringLiteral("USD"))
    {
        fees::bus_expense f = test::newFee(id, QStringLiteral("J1"), currency, sum);
        f.setRate(currency == u"CNY" ? QStringLiteral("1") : QStringLiteral("7.1234"));
        if (!f.ObjToDb(f)) {
            qWarning() << f.lastError().message;
            return false;
        }
        return feeExec(QStringLiteral("UPDATE bus_expense SET bauditing = 1, validateflag = 1 WHERE expenseid = ?"), {id});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::feeFixture());
        QVERIFY(feeExec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, ywqc, sc, sh) VALUES"
                                       " ('C001', '上海远航国际贸易有限公司', 'YUANHANG', 0, 1) ON CONFLICT DO NOTHING")));
        QVERIFY(feeExec(QStringLiteral("UPDATE a_wtjh2 SET js = '28', jsdw = 'CTNS', mz = '1422', zldw = 'KGS', tj = '14',"
                                       " tjdw = 'CBM' WHERE ywlsh = 'J1'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_baseinfcwxx (zh, khyh) VALUES ('31001520313050012345', '建设银行')")));
        // Dollars into dollars for a note; yuan into dollars before and
        // after the rate moved on the first of December.
        QVERIFY(feeExec(QStringLiteral("UPDATE inf_exchangerate SET lapsedate = '2026-11-30'"
                                       " WHERE ycur = 'USD' AND scur = 'CNY' AND inuredate = '2026-01-01'")));
        QVERIFY(feeExec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate, lapsedate)"
                                       " VALUES ('USD', 'USD', 100, 100, '2026-01-01', '2026-12-31'),"
                                       " ('USD', 'CNY', 100, 720.00, '2026-12-01', '2026-12-31'),"
                                       " ('CNY', 'USD', 100, 13.8889, '2026-12-01', '2026-12-31'),"
                                       " ('CNY', 'USD', 100, 14.0382, '2026-01-01', '2026-11-30')")));
    }

    void init()
    {
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
    }

    // Desk A shows a document of X, W and K; desk B swaps X for Y of the
    // same amount, changes X's remark, removes X or adds Z, and saves. A
    // then saves its stale window as it is, without W, or without X: B's
    // change stands, or A is refused naming the fee, never both "saved"
    // and B's change lost.
    void twoDesks_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("a");
        QTest::addColumn<bool>("aSaves");
        const struct {
            const char *b, *a;
            bool saves;
        } cases[] = {{"swap", "none", true},     {"swap", "other", false},  {"swap", "same", false},
                     {"remark", "none", true},   {"remark", "other", true}, {"remark", "same", false},
                     {"remove", "none", true},   {"remove", "other", false}, {"remove", "same", true},
                     {"add", "none", true},      {"add", "other", false},   {"add", "same", false}};
        for (bool note : {false, true})
            for (const auto &c : cases)
                QTest::addRow("%s B %s A %s", note ? "note" : "invoice", c.b, c.a)
                    << note << QString::fromLatin1(c.b) << QString::fromLatin1(c.a) << c.saves;
    }
    void twoDesks()
    {
        QFETCH(bool, note);
        QFETCH(QString, b);
        QFETCH(QString, a);
        QFETCH(bool, aSaves);
        const QString p = QStringLiteral("T%1").arg(++m_serial);
        const QString x = p + u'X', w = p + u'W', k = p + u'K', y = p + u'Y';
        for (const QString &id : {x, w, k, y})
            QVERIFY(fee(id));
        const InvoiceSaveResult made = makeDocument(note, p + QStringLiteral("-DOC"), {k, w, x}, core::GetToday(),
                                                    QStringLiteral("CNY"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        auto deskA = openDocument(made.aid, note);
        QCOMPARE(deskA->feeIds().size(), 3);

        QCOMPARE(deskB(made.aid, note, b, x, y), QString());
        QStringList afterB = liveFees(made.aid);
        const QString remarkB = feeValue(QStringLiteral("SELECT remark1 FROM bus_invoiceexpense WHERE aid::text = ? AND expenseid = ?"),
                                         {made.aid, x});

        if (a == u"other")
            QVERIFY(removeFee(*deskA, w));
        else if (a == u"same")
            QVERIFY(removeFee(*deskA, x));
        test::MessageRecorder rec;
        const bool saved = deskA->SaveInvoice();
        QCOMPARE(saved, aSaves);
        const QStringList live = liveFees(made.aid);
        if (saved) {
            QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
            if (a == u"other")
                afterB.removeAll(w);
            QCOMPARE(live, afterB);
            if (b == u"remark")
                QCOMPARE(feeValue(QStringLiteral("SELECT remark1 FROM bus_invoiceexpense WHERE aid::text = ? AND expenseid = ?"),
                                  {made.aid, x}),
                         remarkB);
            // The window shows what is stored now.
            QStringList shown = deskA->feeIds();
            shown.sort();
            QCOMPARE(shown, live);
        } else {
            // Refused naming the fee B's change touched; B's lines stand.
            QCOMPARE(rec.count(), 1);
            const QString named = b == u"swap" ? y : b == u"add" ? y : x;
            QVERIFY2(rec.lastText().contains(named), qPrintable(rec.lastText()));
            QCOMPARE(live, afterB);
            QCOMPARE(feeValue(QStringLiteral("SELECT remark1 FROM bus_invoiceexpense WHERE aid::text = ? AND expenseid = ?"),
                              {made.aid, x}),
                     remarkB);
            // The refused edit stays in the window.
            QCOMPARE(deskA->feeIds().size(), a == u"none" ? 3 : 2);
        }
        // A fee never keeps a number without a live link; the block holds a
        // line per live fee.
        QCOMPARE(numbersWithoutLink(), 0);
        const QString sums = feeValue(QStringLiteral("SELECT expensesum FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {made.aid});
        QCOMPARE(int(sums.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size()), int(live.size()));
    }

    // Whatever client releases a link, flagged or removed, the fee loses the
    // document's number; a fee live on the document keeps it, and a link
    // revived gives it back.
    void releasedLinkTakesTheNumber()
    {
        const QString p = QStringLiteral("L%1").arg(++m_serial);
        const QString a = p + u'A', b = p + u'B', c = p + u'C';
        for (const QString &id : {a, b, c})
            QVERIFY(fee(id));
        const InvoiceSaveResult made = makeDocument(false, p, {a, b, c}, core::GetToday(), QStringLiteral("CNY"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        const auto number = [](const QString &id) {
            return feeValue(QStringLiteral("SELECT coalesce(invoicenumber, '') FROM bus_expense WHERE expenseid = ?"), {id});
        };
        QCOMPARE(number(a), p);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_invoiceexpense SET delflag = 1 WHERE aid::text = ? AND expenseid = ?"),
                        {made.aid, a}));
        QVERIFY(feeExec(QStringLiteral("DELETE FROM bus_invoiceexpense WHERE aid::text = ? AND expenseid = ?"), {made.aid, b}));
        QCOMPARE(number(a), QString());
        QCOMPARE(number(b), QString());
        QCOMPARE(number(c), p);
        QVERIFY(feeExec(QStringLiteral("UPDATE bus_invoiceexpense SET delflag = 0 WHERE aid::text = ? AND expenseid = ?"),
                        {made.aid, a}));
        QCOMPARE(number(a), p); // live again: the document's number, as the commit sets it
        QCOMPARE(numbersWithoutLink(), 0);
    }

    // Another process swaps a link of the document in bare SQL while desk A
    // shows it: A's unchanged save keeps the swap and the fees' numbers follow
    // the live links; A's save that takes off a fee is refused naming the
    // fee the other process put on.
    void secondProcessSwap()
    {
        const QString p = QStringLiteral("P%1").arg(++m_serial);
        const QString x = p + u'X', w = p + u'W', k = p + u'K', y = p + u'Y';
        for (const QString &id : {x, w, k, y})
            QVERIFY(fee(id));
        const InvoiceSaveResult made = makeDocument(false, p, {k, w, x}, core::GetToday(), QStringLiteral("CNY"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        auto deskA = openDocument(made.aid, false);
        auto again = openDocument(made.aid, false);
        QCOMPARE(otherProcess(QStringLiteral("BEGIN;\n"
                                             "SELECT 1 FROM bus_invoice WHERE aid = :'a'::bigint FOR UPDATE;\n"
                                             "UPDATE bus_invoiceexpense SET delflag = 1 WHERE aid = :'a'::bigint AND expenseid = :'x';\n"
                                             "INSERT INTO bus_invoiceexpense (aid, invoiceid, expenseid, delflag)"
                                             " VALUES (:'a'::bigint, :'n', :'y', 0);\n"
                                             "UPDATE bus_expense SET binvoice = 1 WHERE expenseid = :'y';\n"
                                             "COMMIT;\n"),
                              {QStringLiteral("a=") + made.aid, QStringLiteral("n=") + p, QStringLiteral("x=") + x,
                               QStringLiteral("y=") + y}),
                 QString());
        const auto number = [](const QString &id) {
            return feeValue(QStringLiteral("SELECT coalesce(invoicenumber, '') FROM bus_expense WHERE expenseid = ?"), {id});
        };
        QCOMPARE(number(x), QString());
        QCOMPARE(number(y), p);
        test::MessageRecorder rec;
        QVERIFY(removeFee(*again, w));
        QVERIFY(!again->SaveInvoice());
        QVERIFY2(rec.lastText().contains(y), qPrintable(rec.lastText()));
        QCOMPARE(liveFees(made.aid), (QStringList{k, w, y}));
        rec.clear();
        QVERIFY(deskA->SaveInvoice());
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        QCOMPARE(liveFees(made.aid), (QStringList{k, w, y}));
        QCOMPARE(number(x), QString());
        QCOMPARE(number(y), p);
        QCOMPARE(numbersWithoutLink(), 0);
    }

    // A document voided on another desk is not saved back by an open window,
    // nor voided twice; both say so naming it for what it is.
    void voidedElsewhereIsNotSavedBack_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("word");
        QTest::newRow("invoice") << false << "发票";
        QTest::newRow("note") << true << "帐单";
    }
    void voidedElsewhereIsNotSavedBack()
    {
        QFETCH(bool, note);
        QFETCH(QString, word);
        const QString p = QStringLiteral("V%1").arg(++m_serial);
        const QString a = p + u'A';
        QVERIFY(fee(a));
        const InvoiceSaveResult made = makeDocument(note, p, {a}, core::GetToday(), QStringLiteral("CNY"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        auto deskA = openDocument(made.aid, note);
        decltype(deskA) deskB;
        {
            const test::AtSecondDesk atB;
            deskB = openDocument(made.aid, note);
            bus_Invoice voider;
            QVERIFY(voider.DeleteByID(made.aid));
        }
        deskA->ui()->txtInvoiceRemark->setText(QStringLiteral("J1 AGAIN"));
        test::MessageRecorder rec;
        QVERIFY(!deskA->SaveInvoice());
        QCOMPARE(rec.lastText(), QStringLiteral("该%1已被其他用户作废或删除，本次保存未写入。").arg(word));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_invoice WHERE invoiceid = ?"), {p}), 0);
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(invoicenumber, '') FROM bus_expense WHERE expenseid = ?"), {a}),
                 QString());
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        {
            const test::AtSecondDesk atB;
            deskB->VoidInvoice();
        }
        QCOMPARE(rec.lastText(), QStringLiteral("该%1已被其他用户作废，本次未作废任何%1！").arg(word));
    }

    // A note opened from the invoice list opens in the note window and is
    // saved unchanged as it is: its quantity, English words and fee names
    // stay, and the printed note reads them back.
    void noteFromTheInvoiceListStaysANote()
    {
        const QString p = QStringLiteral("N%1").arg(++m_serial);
        QVERIFY(fee(p + u'A', QStringLiteral("171.00")));
        QVERIFY(fee(p + u'B', QStringLiteral("184.50")));
        const QString qty = QStringLiteral("28CTNS/1422KGS/14CBM");
        const InvoiceSaveResult note = makeDocument(true, p, {p + u'A', p + u'B'}, core::GetToday(), QStringLiteral("USD"), qty);
        QCOMPARE(note.outcome, InvoiceSaveResult::Saved);
        const QString before = feeValue(QStringLiteral("SELECT i.bankno || '|' || c.hzje || '|' || c.expensetypename || '|' || c.hzje1"
                                                       " FROM bus_invoice i JOIN bus_invoiceexpesnecal c ON c.aid = i.aid"
                                                       " WHERE i.aid::text = ?"),
                                        {note.aid});
        QVERIFY2(before.contains(TotalInEnglish(*Decimal::parse(u"355.50"))), qPrintable(before));
        QVERIFY(before.contains(QStringLiteral("O/F")));

        QString windowName, shownQty;
        QStringList said;
        {
            test::MessageRecorder rec;
            ModalScope scope([&](QDialog &d) -> int {
                if (auto *w = qobject_cast<frmInvoice *>(&d)) {
                    windowName = w->objectName();
                    shownQty = w->ui()->txtBankNo->currentText();
                    w->SaveInvoice();
                    said = rec.texts();
                }
                return int(QDialog::Rejected);
            });
            QVERIFY(ShowInvoice(nullptr, note.aid));
        }
        QCOMPARE(windowName, QStringLiteral("FrmYwInvoice"));
        QCOMPARE(shownQty, qty);
        QCOMPARE(said, QStringList{QStringLiteral("保存完成")});
        QCOMPARE(feeValue(QStringLiteral("SELECT i.bankno || '|' || c.hzje || '|' || c.expensetypename || '|' || c.hzje1"
                                         " FROM bus_invoice i JOIN bus_invoiceexpesnecal c ON c.aid = i.aid"
                                         " WHERE i.aid::text = ?"),
                          {note.aid}),
                 before);
        // Stepping onto it from an invoice window opens the note window too.
        windowName.clear();
        {
            ModalScope scope([&](QDialog &d) -> int {
                windowName = d.objectName();
                return int(QDialog::Rejected);
            });
            frmInvoice invoiceWindow;
            QVERIFY(invoiceWindow.LoadInvoice(note.aid));
            QVERIFY(invoiceWindow.feeIds().isEmpty());
        }
        QCOMPARE(windowName, QStringLiteral("FrmYwInvoice"));
        // The printed note: its quantity, never the company's account.
        const QString printed = test::printedText(core::Db(), QStringLiteral("发票/国外帐单.rpx"), note.aid);
        QVERIFY2(printed.contains(qty), qPrintable(printed));
        QVERIFY(!printed.contains(QStringLiteral("31001520313050012345")));
        QVERIFY(printed.contains(QStringLiteral("DEBIT NOTE")));
        QVERIFY(printed.contains(QStringLiteral("355.50")));
    }

    // An issued document edited on a later day, after the rate moved: a
    // remark or payer change keeps its amounts; other fees are converted
    // at the document's own day, and a block not recomputed for them is
    // refused with the recompute asked for.
    void laterDayKeepsTheAmounts_data()
    {
        QTest::addColumn<bool>("note");
        QTest::newRow("invoice") << false;
        QTest::newRow("note") << true;
    }
    void laterDayKeepsTheAmounts()
    {
        QFETCH(bool, note);
        const QString p = QStringLiteral("R%1").arg(++m_serial);
        QVERIFY(fee(p + u'A', QStringLiteral("1000.00"), QStringLiteral("CNY")));
        QVERIFY(fee(p + u'B', QStringLiteral("500.00"), QStringLiteral("CNY")));
        const QDate issued(2026, 11, 20);
        const InvoiceSaveResult made = makeDocument(note, p, {p + u'A', p + u'B'}, issued, QStringLiteral("USD"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        const QString total = feeValue(QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {made.aid});
        // CNY into dollars through the day's rate: 1500 / 7.1234 for invoice and note alike.
        QCOMPARE(total, QStringLiteral("210.57"));
        // Today's rates give 138.89 for the first fee alone, not 140.38.
        auto w = openDocument(made.aid, note);
        QCOMPARE(w->rateDay(), issued);
        w->ui()->txtInvoiceRemark->setText(QStringLiteral("J1 PAID BY HEAD OFFICE"));
        w->ui()->txtPayCoName->setText(QStringLiteral("上海远航国际贸易有限公司总部"));
        test::MessageRecorder rec;
        QVERIFY2(w->SaveInvoice(), qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        QCOMPARE(feeValue(QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {made.aid}), total);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoiceremark FROM bus_invoice WHERE aid::text = ?"), {made.aid}),
                 QStringLiteral("J1 PAID BY HEAD OFFICE"));
        // One fee taken off: the block follows it at the document's own day.
        QVERIFY(removeFee(*w, p + u'B'));
        rec.clear();
        QVERIFY2(w->SaveInvoice(), qPrintable(rec.texts().join(u'\n')));
        const QString one = feeValue(QStringLiteral("SELECT hzje1 FROM bus_invoiceexpesnecal WHERE aid::text = ?"), {made.aid});
        QCOMPARE(one, QStringLiteral("140.38"));
        // The same change without the recompute: refused, the recompute asked for.
        bus_Invoice h;
        bus_InvoiceExpesneCal cal;
        bool found = false;
        QVERIFY(h.Load(made.aid, found) && found && cal.Load(made.aid, found) && found);
        std::vector<bus_InvoiceExpense> links;
        db::DbError error;
        QVERIFY(LoadDocumentLinks(made.aid, links, error));
        QVERIFY(fee(p + u'C', QStringLiteral("100.00")));
        const bus_Invoice hc = h;
        const bus_InvoiceExpesneCal cc = cal;
        const InvoiceSaveResult stale = SaveInvoiceDocument(h, &hc, cal, &cc, {p + u'A', p + u'C'}, made.aid, ruleOf(note),
                                                            QDate(), &links);
        QCOMPARE(stale.outcome, InvoiceSaveResult::BlockMismatch);
        QVERIFY(stale.error.message.contains(QStringLiteral("刷新金额内容")));
        QCOMPARE(liveFees(made.aid), QStringList{p + u'A'});
    }

    // The invoice window asks before closing with edits not saved: Cancel
    // keeps it open, No closes it and writes nothing; an untouched window
    // closes without a word.
    void closeQuestion()
    {
        const QString p = QStringLiteral("Q%1").arg(++m_serial);
        QVERIFY(fee(p + u'A'));
        const InvoiceSaveResult made = makeDocument(false, p, {p + u'A'}, core::GetToday(), QStringLiteral("CNY"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        auto w = openDocument(made.aid, false);
        int closed = 0;
        QObject::connect(w.get(), &QDialog::rejected, w.get(), [&closed] { ++closed; });
        test::MessageRecorder rec;
        QVERIFY(!w->hasUnsavedChanges());
        w->reject();
        QCOMPARE(closed, 1);
        QVERIFY(rec.isEmpty());
        w->ui()->txtInvoiceRemark->setText(QStringLiteral("CHANGED"));
        QVERIFY(w->hasUnsavedChanges());
        rec.queueAnswer(ui::Answer::Cancel);
        w->reject();
        QCOMPARE(closed, 1);
        QCOMPARE(rec.lastText(), QStringLiteral("发票信息已修改，是否保存？"));
        rec.queueAnswer(ui::Answer::No);
        w->reject();
        QCOMPARE(closed, 2);
        QCOMPARE(feeValue(QStringLiteral("SELECT invoiceremark FROM bus_invoice WHERE aid::text = ?"), {made.aid}), QStringLiteral("J1"));
        // A fee taken off counts as an edit; Yes saves it.
        auto again = openDocument(made.aid, false);
        QVERIFY(fee(p + u'B'));
        QVERIFY(removeFee(*again, p + u'A'));
        QVERIFY(again->hasUnsavedChanges());
    }

    // Another desk changes the document's total currency; this desk, which
    // loaded it before, saves a box of its own: the window then shows what
    // is stored, box by box as a window opened on it afresh, the amount
    // block and its words included.
    void saveShowsTheStoredDocument_data()
    {
        QTest::addColumn<bool>("note");
        QTest::newRow("invoice") << false;
        QTest::newRow("debit note") << true;
    }
    void saveShowsTheStoredDocument()
    {
        QFETCH(bool, note);
        const QString id = note ? QStringLiteral("SS-N") : QStringLiteral("SS-I");
        QVERIFY(fee(id + u'F', QStringLiteral("100.00")));
        const InvoiceSaveResult made = makeDocument(note, id, {id + u'F'}, core::GetToday(), QStringLiteral("CNY"));
        QCOMPARE(made.outcome, InvoiceSaveResult::Saved);
        test::MessageRecorder rec;
        auto a = openDocument(made.aid, note);
        QCOMPARE(a->ui()->txtHZCURR->currentText(), QStringLiteral("CNY"));
        {
            auto b = openDocument(made.aid, note);
            b->ui()->txtHZCURR->setCurrentText(QStringLiteral("USD"));
            QVERIFY(b->ConvertCurrency());
            QVERIFY2(b->SaveInvoice(), qPrintable(rec.texts().join(u'|')));
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT hzcurr || ' ' || hzje1 FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"),
                          {made.aid}),
                 QStringLiteral("USD 100.00"));
        rec.clear();
        a->ui()->txtPrintRemark->setPlainText(QStringLiteral("A的备注"));
        QVERIFY2(a->SaveInvoice(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        auto fresh = openDocument(made.aid, note);
        QCOMPARE(fresh->ui()->txtHZJE1->text(), QStringLiteral("100.00"));
        QCOMPARE(fresh->ui()->txtPrintRemark->toPlainText(), QStringLiteral("A的备注"));
        QCOMPARE(test::shownValues(*a), test::shownValues(*fresh));
        // Its next save stands on the stored document: nothing is refused.
        rec.clear();
        a->ui()->txtPrintRemark->setPlainText(QStringLiteral("A的第二次备注"));
        QVERIFY2(a->SaveInvoice(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(feeValue(QStringLiteral("SELECT hzcurr || ' ' || hzje1 FROM bus_invoiceexpesnecal WHERE aid = ?::bigint"),
                          {made.aid}),
                 QStringLiteral("USD 100.00"));
    }
};

VT_TEST_MAIN(TstInvoiceLinks)
#include "tst_invoicelinks.moc"
