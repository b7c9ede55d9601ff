// Work on air quotations: the editor's save, lines and items, the order of
// audit and confirmation, void, the cross-tab, the link to jobs, the list,
// and the import of a quotation into a job's receivable fees.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeListHost.h"
#include "client/fees/QuotationImport.h"
#include "client/fees/QuotationLinePicker.h"
#include "client/fees/frmFeeYw.h"
#include "client/rates/FrmQTFYSZ.h"
#include "client/rates/FrmSQJXZ.h"
#include "client/rates/QuotationDialogs.h"
#include "client/rates/SeaRateRecords.h"
#include "client/rates/QuotationWork.h"
#include "client/rates/frmBJD.h"
#include "client/grid/ListLoader.h"
#include "client/grid/PrintHandoff.h"
#include "client/rates/frmBJLB.h"
#include "client/rates/frmConsignSearch.h"
#include "client/rates/frmseaBJLB.h"
#include "client/rates/frmYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/db/Connection.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmBJD.h"
#include "ui_frmBJLB.h"
#include "ui_frmYJSR.h"
#include "ui_frmFeeYw.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {

using vt::test::exec;


// A rate of a carrier to a destination: 100KG+ rate p100, MIN 300.
bool addLaneRate(const QString &bh, const QString &carrier, const QString &dest, const QString &p100,
             const QString &lxmc = QStringLiteral("运费"))
{
    // The carrier and the port are each bound twice, once as the code and once as the start of the
    // name, so CA gives the code CA and the name CA航空. Only the 100KG price comes from the caller.
    // The minimum of 300, the two sqj figures and the validity dates are the same for each rate,
    // so a test that compares prices has to vary p100 or update the line itself.
    return exec(QStringLiteral("INSERT INTO e_dj (bh, lxmc, cgsdm, cgsmc, zygdm, zygmc, xhgdm, xhgmc, sxrq, sxrq1, "
                               "c100, c100bb, c100sqj, cm, cmbb, cmsqj) VALUES "
                               "(?, ?, ?, ? || '航空', 'CNSHA', '上海', ?, ? || '港', '2026-01-01', '2027-12-31', "
                               "?, 'CNY', 20, 300, 'CNY', 320)"),
                {bh, lxmc, carrier, carrier, dest, dest, p100});
}

// A quotation line of a rate: MIN, N, 45KG and 100KG prices in CNY.
bool addLine(const QString &bjbh, const QString &bh, const QString &p100, int ky = 1,
             const QString &yfdf = QStringLiteral("预付"))
{
    // Only c100 and ky vary with the caller, plus yfdf where it is given; MIN 300, N 25, 45KG 22
    // and 300KG 16 are fixed, and many expected sums are built on them. The 500, 1000 and 3000KG
    // prices are not named here, so a test that wants one sets it with an UPDATE. The payer P1
    // differs from the client K1, so a fee billed to the line's payer instead of the job's client
    // shows up in importEndToEnd.
    return exec(QStringLiteral("INSERT INTO e_bjmx (bjbh, bh, cm, cmbb, cn, cnbb, c0, c0bb, c100, c100bb, c300, c300bb, "
                               "ky, yfdf, jsdwdm, jsdwmc) VALUES "
                               "(?, ?, 300, 'CNY', 25, 'CNY', 22, 'CNY', ?, 'CNY', 16, 'CNY', ?, ?, 'P1', '付款方')"),
                {bjbh, bh, p100, ky, yfdf});
}

// Writes the three flags straight into the table, past SetQuotationFlag and its order. Tests can
// therefore begin with an audited and confirmed quotation in one step, or with a state the routine
// refuses to make, such as confirmed but not audited.
bool addFlaggedQuotation(const QString &bjbh, int sh = 0, int khqr = 0, int sc = 0)
{
    return exec(QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sh, khqr, sc) VALUES (?, 'K1', '客户甲', ?, ?, ?)"),
                {bjbh, sh, khqr, sc});
}

// Chooses exactly the items of the stems given (the template's others not).
bool chooseItems(const QString &bjbh, const QStringList &stems)
{
    // The old items go first, so a second call replaces the choice instead of doubling it. The
    // stems become one PostgreSQL array literal: CM and C0 are sent as {CM,C0}, and a template
    // item is chosen when its sfileld is in that array. An empty list sends {}, which leaves the
    // items present with none chosen. A stem that the template lacks adds no row, so it cannot be
    // tested through this helper.
    return exec(QStringLiteral("DELETE FROM e_bjxm WHERE bjbh = ?"), {bjbh})
        && exec(QStringLiteral("INSERT INTO e_bjxm (bjbh, xmdm, xmmc, xz, sfileld, bjlist, sorder) "
                               "SELECT ?, xmdm, xmmc, CASE WHEN sfileld = ANY(?::text[]) THEN 1 ELSE 0 END, sfileld, "
                               "bjlist, sorder FROM e_bjxm WHERE bjbh = ''"),
                {bjbh, QStringLiteral("{") + stems.join(u',') + QStringLiteral("}")});
}

// An air job of the quotations' client K1 with a chargeable weight.
bool addJob(const QString &job, const QString &type = QStringLiteral("空运出口"),
            const QString &weight = QStringLiteral("1274"), const QString &client = QStringLiteral("K1"))
{
    // A job is spread over four tables under one key, and the chain of && stops at the first
    // insert that fails. The weight is sent as text and cast in SQL, so a case can pass 299.5
    // exactly as written. The date khrq is fixed; delayTips sets its own, counted back from today.
    return exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES (?, ?, ?, '新建', 0)"),
                {job, job, type})
        && exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, wtdwdm, wtdwmc, jfzl, khrq) VALUES"
                               " (?, ?, '客户甲', ?::numeric, '2026-11-05')"),
                {job, client, weight})
        && exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh) VALUES (?)"), {job})
        && exec(QStringLiteral("INSERT INTO a_fwxx (ywlsh) VALUES (?)"), {job});
}

// The answer given to a modal dialog when a test has set no hook of its own. Tests that have to
// work inside a dialog replace it and put it back when they leave.
int modalAccept(QDialog &) { return QDialog::Accepted; }

// Quotation Q1 with a line of each rate given (to LAX, then HAM, 100KG+
// price 15), the items MIN and 45KG chosen.
bool quotationOfLines(const QStringList &rates)
{
    // Ports go by position: the first rate sails to LAX, the second to HAM, and a third or later
    // one falls back to NYC. The position also settles the grid rows the tests address, the first
    // rate being row 1.
    const QStringList ports{QStringLiteral("LAX"), QStringLiteral("HAM")};
    if (!addFlaggedQuotation(QStringLiteral("Q1")))
        return false;
    for (qsizetype i = 0; i < rates.size(); ++i)
        if (!addLaneRate(rates[i], QStringLiteral("CA"), ports.value(i, QStringLiteral("NYC")), QStringLiteral("18"))
            || !addLine(QStringLiteral("Q1"), rates[i], QStringLiteral("15")))
            return false;
    // The 100KG price of 15 is stored but not chosen, so the editor opened on this quotation has
    // columns for MINKG and 45KG only.
    return chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C0")});
}

// The editor on quotation Q1, as the list opens it.
void openQ1(rates::frmBJD &w)
{
    // Both members have to be set before Data_Load, because the load is what turns them into a
    // filled window. FillsPREAD alone reads only the price grid again.
    w.IsNew = false;
    w.MBJBH = QStringLiteral("Q1");
    w.Data_Load();
}

} // namespace

// Each slot builds its quotation, lines and jobs with the helpers above, drives a window or a
// routine, and then reads the tables back with scalarText, so that a window showing the right text
// over wrong rows still fails. A MessageRecorder stands in for the clerk: it keeps the text of
// each box and gives the answers queued beforehand, in order. A second db::Connection plays the
// other desk. The macros return from the slot at the first failure, so whatever must be undone is
// held by a scope guard or a destructor.
class TstQuotationWork : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test. The connection comes first because the inserts below need
    // it. What is set here is not cleared by init, so the user, the expense types and the modal
    // hook hold for the whole run.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("BJ");
        core::editLogin().userName = QStringLiteral("报价员小林");
        core::ResetRightsCache();
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
                                    "('BJ', '报价员小林', '1;', 1)")));
        // Freight is expected under type 3102 and the document charge under 3201 in the import
        // tests. A fresh database may hold these types already, in which case the conflict clause
        // leaves the existing row alone.
        QVERIFY(exec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, bdelflag) VALUES "
                                    "('3102', '空运费', 0), ('3103', '运费', 0), ('3201', '文件费', 0) "
                                    "ON CONFLICT DO NOTHING")));
        // Without a hook, a modal dialog would wait for a person and the run would stand still.
        ui::setModalHook(modalAccept);
    }

    // Qt Test calls this before each test function and again before each data row, so the rows of
    // one table can all use the numbers Q1, R1 and AE1.
    void init()
    {
        // Each entry is pasted after DELETE FROM, which is why one of them can carry a WHERE
        // clause: it spares the template items that chooseItems and the editor copy from. Tables
        // not named here keep their rows between tests. The sea quotation tables, the exchange
        // rates and the flow states are such tables, so the tests using them set or remove their
        // own rows.
        for (const char *t : {"bus_expense", "e_bjmx", "e_bjxm WHERE bjbh <> ''", "e_qtfybj", "e_bjhb", "e_bjd", "e_dj",
                              "a_qtxx", "a_fwxx", "a_wtjh2", "a_gzzb"})
            QVERIFY(exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t)));
    }

    // ---- editor

    void editorNewQuotation()
    {
        // The recorder is created before the window, so that boxes raised while the window loads
        // are caught as well.
        test::MessageRecorder rec;
        rates::frmBJD w;
        w.IsNew = true;
        w.Data_Load();
        QCOMPARE(w.g2()->MaxRows(), 0);
        // Price lines are stored under the quotation's number, and a quotation not yet saved has
        // none. The editor therefore has to refuse with a message and must not open the rate
        // picker.
        QVERIFY(!w.AddRateRecords());
        QCOMPARE(rec.lastText(), QStringLiteral("请先保存报价单后再配置价格明细！"));
        // The apostrophe is deliberate: the name has to reach the table character for character,
        // which a statement pasted together from the text would not manage.
        w.form()->TxtKHMC->setText(QStringLiteral("O'Neil 贸易"));
        w.form()->TxtKSY->setText(QStringLiteral("您好"));
        QVERIFY(w.SaveQuotation());
        QCOMPARE(rec.lastText(), QStringLiteral("报价单制作完成，请继续……"));
        const QString n = w.form()->TxtBJBH->text();
        QVERIFY(n.startsWith(QStringLiteral("BJ")));
        // In SQL a NULL in a || chain makes the whole result NULL. The comparison thus also proves
        // that consigncode was stored as empty text: the expected value ends with the bar and
        // nothing after it.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT khmc || '|' || ksy || '|' || consigncode FROM e_bjd WHERE bjbh = ?"), {n}),
                 QStringLiteral("O'Neil 贸易|您好|"));
        // The first display copies every template item, each chosen.
        w.FillsPREAD(n);
        // Count and sum of xz agree only when each copied item has xz 1. With the template's eight
        // items both sides read 8/8; one unchosen item would give 8/7.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) || '/' || sum(xz) FROM e_bjxm WHERE bjbh = ?"), {n}),
                 vt::test::scalarText(QStringLiteral("SELECT count(*) || '/' || count(*) FROM e_bjxm WHERE bjbh = ''")));
        // Columns count from 1, and columnOfField gives zero or less for a field that has no
        // column. A positive number therefore means the 3000KG break is on display.
        QVERIFY(w.g2()->columnOfField(QStringLiteral("3000KG")) > 0);
        // "新增" after it: a new header without job and other charges; the
        // tool bar's 保存(B) answers Alt+B.
        w.NewQuotation();
        // The emptied number is what makes the next save create a quotation. Had the old number
        // stayed in the box, that save would write over the one just made.
        QVERIFY(w.form()->TxtBJBH->text().isEmpty());
        w.form()->TxtKHMC->setText(QStringLiteral("乙"));
        w.show();
        // Keyboard shortcuts reach only an active window, so the key press has to wait for
        // activation. The recorder is cleared just before it, so that the success text can come
        // only from Alt+B.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        rec.clear();
        QTest::keyClick(w.form()->TxtKHMC, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(rec.lastText(), QStringLiteral("报价单制作完成，请继续……"));
        QCOMPARE(w.form()->TxtKHMC->text(), QStringLiteral("乙"));
        QVERIFY(!w.form()->TxtBJBH->text().isEmpty());
        // A number different from n proves that a second quotation was made and the first was not
        // written again.
        QVERIFY(w.form()->TxtBJBH->text() != n);
    }

    // Every price the editor's grid shows prints on the quotation's paper,
    // each with its currency, 3000KG too; a break a line does not quote
    // prints blank, not as 0.00.
    void printShowsEveryPriceOfTheGrid()
    {
        // Two carriers and two ports give two separate lines. The second line's 1234.5 is there
        // for the thousands comma, which the first line's prices would never need.
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addLaneRate(QStringLiteral("R2"), QStringLiteral("MU"), QStringLiteral("HAM"), QStringLiteral("19")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R2"), QStringLiteral("1234.5")));
        // The 1000KG price is 0 but carries a currency. It must appear neither in the grid nor on
        // paper, and its CNY must not be printed either, which the currency count below would
        // notice.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c3000 = 21.5, c3000bb = 'SGD', c500 = 19.75, c500bb = 'USD', "
                                    "c1000 = 0, c1000bb = 'CNY' WHERE bh = 'R1'")));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c3000 = 1019.75, c3000bb = 'EUR' WHERE bh = 'R2'")));
        // Choosing each break known to the program gives the grid a column for each stem. A break
        // added to kWeightBreaks is thus tested here without further work, provided the template
        // has an item for it.
        QStringList every;
        for (const rates::WeightBreak &b : rates::kWeightBreaks)
            every << QString::fromLatin1(b.stem);
        QVERIFY(chooseItems(QStringLiteral("Q1"), every));
        rates::frmBJD w;
        openQ1(w);
        spread::SpreadGrid *g = w.g2();
        QCOMPARE(g->MaxRows(), 2);
        // The grid's prices as the paper writes them (thousands grouped), and
        // the currency beside each.
        const auto grouped = [](const QString &price) {
            // Commas go in from the right, so positions still to come are not shifted. For 1019.75
            // the whole part has four digits, the first position is 1, and the result is 1,019.75.
            // For 300.00 the position is already 0 and nothing is inserted. The price must contain
            // a point, because whatever follows it is put back as the decimals.
            QString whole = price.section(u'.', 0, 0);
            for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
                whole.insert(at, u',');
            return whole + u'.' + price.section(u'.', 1);
        };
        QStringList shown;
        QMap<QString, int> currencies;
        for (int r = 1; r <= g->MaxRows(); ++r)
            for (const QString &stem : every) {
                // Label and column are looked up from the stem for each cell, so the test depends
                // neither on the order of the breaks nor on the columns standing before them.
                const int c = g->columnOfField(rates::PriceLabel(stem));
                QVERIFY2(c > 0, qPrintable(stem));
                const QString price = g->GetText(c, r).trimmed();
                if (price.isEmpty())
                    continue;
                shown << grouped(price);
                // The currency is counted only for a cell that shows a price. The fixture should
                // give ten CNY, five for each line, and one each of USD, SGD and EUR.
                currencies[g->GetText(g->columnOfField(rates::CurrencyLabel(stem)), r).trimmed()] += 1;
            }
        // Paper and grid may run through the prices in different orders, so both lists are sorted
        // before they are compared. Repeats stay in: 300.00 stands on both lines and has to be
        // printed twice.
        shown.sort();
        QVERIFY(shown.contains(QStringLiteral("21.50")) && shown.contains(QStringLiteral("1,019.75")));
        // Matches whole amounts with two decimals only. The look-behind stops a match from
        // starting inside a number, so 1,019.75 is not also read as 019.75, and the look-ahead
        // rejects a third decimal. A price not quoted but printed as 0.00 would match too, and
        // would make the two lists differ.
        static const QRegularExpression number(QStringLiteral("(?<![\\d,.])\\d{1,3}(?:,\\d{3})*\\.\\d{2}(?!\\d)"));
        // Both layouts have to carry the same prices, so a column added to one of them and
        // forgotten in the other fails here.
        for (const QString &layout : {QStringLiteral("空运/报价单/报价单.rpx"), QStringLiteral("Templet/1003.rpx")}) {
            const QString printed = test::printedText(core::Db(), layout, QStringLiteral("Q1"));
            QVERIFY2(!printed.startsWith(QStringLiteral("print failed")), qPrintable(printed));
            QStringList onPaper;
            for (auto m = number.globalMatch(printed); m.hasNext();)
                onPaper << m.next().captured(0);
            onPaper.sort();
            QCOMPARE(onPaper, shown);
            // The word boundaries keep a currency code from being counted inside a longer word.
            // The count has to be equal, not merely large enough, which also catches a currency
            // printed beside an empty price.
            for (auto it = currencies.begin(); it != currencies.end(); ++it)
                QVERIFY2(printed.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(it.key()))) == it.value(),
                         qPrintable(layout + u' ' + it.key() + u'\n' + printed));
        }
    }

    // 打印 with edits not yet saved asks first, as the statement window
    // does: Yes stores them, so the paper is what the window shows; an
    // untouched quotation prints without a question.
    void printAsksToSaveFirst()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("request.txt"));
        QFile script(dir.filePath(grid::kPrintDesignerProgram));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script copies its standard input to a .part file and renames it when complete. A
        // rename within one folder is a single step, so the wait below can never find a
        // half-written request.
        script.write(QStringLiteral("#!/bin/sh\ncat > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
        script.close();
        // The script is closed before it gets the execute right, so its text is written out and
        // the file is no longer open for writing when the print command starts it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Sends the search for the print program to the temporary folder. The guard puts the
        // earlier hook back even when a check fails halfway, which matters because the lambda
        // refers to dir, a local of this test.
        const auto previous = grid::setProgramFolderHook([&dir] { return dir.path(); });
        auto restore = qScopeGuard([&] { grid::setProgramFolderHook(previous); });

        QVERIFY(quotationOfLines({QStringLiteral("R1")}));
        rates::frmBJD w;
        openQ1(w);
        test::MessageRecorder rec;
        // Nothing has been edited yet, so printing must raise no box at all. This is the half of
        // the test that catches a window which considers itself changed as soon as it has loaded.
        QVERIFY(w.Print());
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
        // The first request is removed, since otherwise the second wait would be satisfied at once
        // by the old file.
        QVERIFY(QFile::remove(out));
        // The print program has come up: the next press starts it again.
        grid::EndPrintDesignerStart();

        // One edit goes into the header and one into a line, so the Yes has to store both e_bjd
        // and e_bjmx before the paper is made.
        w.form()->TxtBZ->setText(QStringLiteral("打印前改的"));
        spread::SpreadGrid *g = w.g2();
        g->SetText(g->columnOfField(rates::PriceLabel(QStringLiteral("CM"))), 1, QStringLiteral("1337"));
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.Print());
        QCOMPARE(rec.texts().value(0), QStringLiteral("有部分数据修改后未保存，是否保存?"));
        // Remark and price are read in one joined row. A save that wrote only one of the two
        // tables would show in the result.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT h.bz || '/' || l.cm::numeric(18,2) FROM e_bjd h "
                                                     "JOIN e_bjmx l ON l.bjbh = h.bjbh WHERE h.bjbh = 'Q1'")),
                 QStringLiteral("打印前改的/1337.00"));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
    }

    // Unchoosing an item keeps its stored price; empty cells are 0 and ''.
    void editorSavesChosenItemsOnly()
    {
        // Of the two chosen breaks one has a price and the other gets 0, while the priced 100KG
        // break stays unchosen. That covers the three things a save can meet: a shown price, a
        // shown blank, and a price the grid does not show.
        test::MessageRecorder rec;
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15.5")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C0")}));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET cm = 318.6, c0 = 0 WHERE bjbh = 'Q1'")));
        rates::frmBJD w;
        w.IsNew = false;
        w.MBJBH = QStringLiteral("Q1");
        w.Data_Load();
        spread::SpreadGrid *g = w.g2();
        QCOMPARE(g->MaxRows(), 1);
        // The line holds 15.5 for this break, but the item is not chosen and so has no column. The
        // save is expected to leave the value alone, which the query after it confirms.
        QVERIFY(g->columnOfField(QStringLiteral("100KG")) <= 0);
        // Prices in cents; a break without a price is empty.
        QCOMPARE(g->GetText(g->columnOfField(QStringLiteral("MINKG")), 1), QStringLiteral("318.60"));
        QCOMPARE(g->GetText(g->columnOfField(QStringLiteral("45KG")), 1), QString());
        // Price and currency are both emptied, so the save has to turn an empty price into a
        // number and an empty currency into empty text.
        g->SetText(g->columnOfField(QStringLiteral("45KG")), 1, QString());
        g->SetText(g->columnOfField(QStringLiteral("45币别")), 1, QString());
        g->SetText(g->columnOfField(QStringLiteral("MINKG")), 1, QStringLiteral("280.5"));
        QVERIFY(w.SaveQuotation());
        // The parts are MIN, the 45KG price, its currency, the 100KG price and its currency. The
        // two bars in a row are the emptied currency. The 15.5000 and CNY at the end belong to the
        // break without a column and are just as addLine wrote them.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cm || '|' || c0 || '|' || c0bb || '|' || c100 || '|' || c100bb "
                                       "FROM e_bjmx WHERE bjbh = 'Q1'")),
                 QStringLiteral("280.5000|0.0000||15.5000|CNY"));
        // A price that is no number: no success, nothing written.
        rec.clear();
        g->SetText(g->columnOfField(QStringLiteral("MINKG")), 1, QStringLiteral("abc"));
        // A valid edit is typed beside the invalid one. The check of the table at the end expects
        // c0 still at 0, so one bad cell has to hold back the good one too.
        g->SetText(g->columnOfField(QStringLiteral("45KG")), 1, QStringLiteral("9"));
        QVERIFY(!w.SaveQuotation());
        QVERIFY(!rec.texts().contains(QStringLiteral("报价单制作完成，请继续……")));
        // One box: why, then that nothing was made.
        QCOMPARE(rec.texts().size(), 1);
        // The message has to name the rate, the column and the typed text, so that the clerk can
        // find the cell in a long grid.
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("运价“R1”的MINKG“abc”不是有效的价格！"))
                     && rec.lastText().endsWith(QStringLiteral("报价单制作失败")),
                 qPrintable(rec.lastText()));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cm || '|' || c0 FROM e_bjmx WHERE bjbh = 'Q1'")),
                 QStringLiteral("280.5000|0.0000"));
    }

    // Two desks on one quotation's price grid: the other desk (its own
    // connection) writes the line after this window loaded it. Only the
    // cells typed over are written, and only while the line still holds
    // what the grid loaded; a refusal names the rate and the cells and
    // keeps the typed text.
    void editorLineSavedAgainstLoaded_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("typedMin");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("stored");  // cm|c0 afterwards
        // Both desks change the same line but different cells. The window writes MIN 280 and
        // leaves the 45KG price alone, so the other desk's 30 survives. A save that wrote the
        // whole line back would return it to 22.
        QTest::newRow("other cell kept") << "UPDATE e_bjmx SET c0 = 30 WHERE bh = 'R1'" << "280" << ""
                                         << "280.0000|30.0000";
        // The grid loaded 300, the table now holds 310, and the clerk typed 280. Neither value can
        // be preferred, so the save is refused and 310 stays.
        QTest::newRow("same cell") << "UPDATE e_bjmx SET cm = 310 WHERE bh = 'R1'" << "280"
                                   << "运价“R1”的以下内容已被其他用户修改：MINKG" << "310.0000|22.0000";
        // The table already holds what the clerk typed. There is nothing to lose on either side,
        // so this passes although the stored value is no longer the 300 that was loaded.
        QTest::newRow("same value") << "UPDATE e_bjmx SET cm = 280 WHERE bh = 'R1'" << "280" << ""
                                    << "280.0000|22.0000";
        // With no line left to update, the save has to say so. It must neither report success for
        // an update that met no row nor insert the line again.
        QTest::newRow("line removed") << "DELETE FROM e_bjmx WHERE bh = 'R1'" << "280"
                                      << "运价“R1”已被其他用户从报价单中删除" << "<none>";
    }
    void editorLineSavedAgainstLoaded()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, typedMin);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        test::MessageRecorder rec;
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15.5")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C0")}));
        rates::frmBJD w;
        w.IsNew = false;
        w.MBJBH = QStringLiteral("Q1");
        w.Data_Load();
        spread::SpreadGrid *g = w.g2();
        QCOMPARE(g->MaxRows(), 1);
        const int minCol = g->columnOfField(QStringLiteral("MINKG"));
        QVERIFY(minCol > 0);

        // A second connection is a separate database session, opened with the same parameters. Its
        // statement takes effect outside the window's own connection, as another desk's would.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));

        g->SetText(minCol, 1, typedMin);
        const auto line = [] {
            const QString v = vt::test::scalarText(QStringLiteral("SELECT cm || '|' || c0 FROM e_bjmx WHERE bjbh = 'Q1' AND bh = 'R1'"));
            return v.isEmpty() ? QStringLiteral("<none>") : v;
        };
        rec.queueAnswer(ui::Answer::No); // a refusal's reload declined
        // One expectation serves all rows: the save succeeds exactly when the row lists no
        // refusal. The answer queued above is used only if a box asks for one.
        QCOMPARE(w.SaveQuotation(), refusal.isEmpty());
        QCOMPARE(line(), stored);
        if (refusal.isEmpty()) {
            QVERIFY(rec.texts().contains(QStringLiteral("报价单制作完成，请继续……")));
            // The save is the new base: a further edit is no conflict with it.
            g->SetText(minCol, 1, QStringLiteral("290"));
            QVERIFY2(w.SaveQuotation(), qPrintable(rec.texts().join(u'\n')));
            QVERIFY(line().startsWith(QStringLiteral("290.0000|")));
        } else {
            // One box names the refusal and offers the reload (declined here).
            QCOMPARE(rec.texts().size(), 1);
            QVERIFY2(rec.lastText().contains(refusal) && rec.lastText().contains(QStringLiteral("报价单制作失败"))
                         && rec.lastText().contains(QStringLiteral("是否重新载入报价单？")),
                     qPrintable(rec.texts().join(u'\n')));
            QCOMPARE(g->GetText(minCol, 1), typedMin);
        }
    }

    // One clerk, two windows on the price grid: the window he typed in keeps
    // its copy while his other window saves the line; his typing over a
    // price that other window saved is his own work over his own, saved.
    // Another desk's change of that price is refused, naming it.
    void editorLineOverOwnSaveElsewhere_data()
    {
        // Both rows make the same edits in the window and differ only in who changed MIN
        // meanwhile. The outcome has to depend on whose change it was, not on the mere fact that
        // the stored price moved away from the loaded 300.
        QTest::addColumn<bool>("ownDesk");
        QTest::addColumn<QString>("minElsewhere");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("stored");  // cm|c0 afterwards
        // The own window stores 310 and this one then saves 280, together with the 23 typed
        // before. In the row below the whole line is refused, so the 45KG price stays at 22
        // although nobody else touched it.
        QTest::newRow("his other window") << true << "310" << "" << "280.0000|23.0000";
        QTest::newRow("another desk") << false << "320" << "运价“R1”的以下内容已被其他用户修改：MINKG" << "320.0000|22.0000";
    }
    void editorLineOverOwnSaveElsewhere()
    {
        QFETCH(bool, ownDesk);
        QFETCH(QString, minElsewhere);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        QVERIFY(quotationOfLines({QStringLiteral("R1")}));
        test::MessageRecorder rec;
        rates::frmBJD w;
        openQ1(w);
        spread::SpreadGrid *g = w.g2();
        const int minCol = g->columnOfField(QStringLiteral("MINKG")), col45 = g->columnOfField(QStringLiteral("45KG"));
        QVERIFY(minCol > 0 && col45 > 0);
        // This is typed before the other window saves, so the window already holds unsaved work
        // when the line changes. That is the situation in which it has to keep its copy.
        g->SetText(col45, 1, QStringLiteral("23"));
        if (ownDesk) {
            // The second window lives only inside this block. It has saved and is gone before the
            // first window is looked at again.
            rates::frmBJD other;
            openQ1(other);
            other.g2()->SetText(minCol, 1, minElsewhere);
            QVERIFY2(other.SaveQuotation(), qPrintable(rec.texts().join(u'\n')));
        } else {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY(other.execute(QStringLiteral("UPDATE e_bjmx SET cm = ? WHERE bjbh = 'Q1' AND bh = 'R1'"), {minElsewhere}));
        }
        // Lets events waiting after the other window's save run first, so the two checks below see
        // the window after any reaction to it.
        QCoreApplication::processEvents();
        // The typed window kept its copy and its typing.
        QCOMPARE(g->GetText(col45, 1), QStringLiteral("23"));
        // Still the 300.00 that was loaded, not the 310 or 320 now stored. The price typed next is
        // therefore judged against an outdated copy.
        QCOMPARE(g->GetText(minCol, 1), QStringLiteral("300.00"));
        g->SetText(minCol, 1, QStringLiteral("280"));
        rec.clear();
        rec.queueAnswer(ui::Answer::No); // a refusal's reload declined
        QCOMPARE(w.SaveQuotation(), refusal.isEmpty());
        // A save that goes through must not mention another user in any box. A refused one has to
        // raise exactly one box, and that box names the cell.
        QVERIFY2(refusal.isEmpty() ? !rec.texts().join(u'\n').contains(QStringLiteral("其他用户"))
                                   : rec.texts().size() == 1 && rec.lastText().contains(refusal),
                 qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cm || '|' || c0 FROM e_bjmx WHERE bjbh = 'Q1' AND bh = 'R1'")),
                 stored);
    }

    // A line another desk removed stops a save only when this grid typed on
    // it: an unrelated change (开始语) is saved. A refusal is one box that
    // offers to load the quotation again; after the reload the typed words
    // and prices are still in the window, the removed line too, so that a
    // save is refused again until the clerk takes that line off.
    void editorLineRemovedElsewhere_data()
    {
        // The only difference between the rows is whether the clerk typed on the line that is
        // gone. Row false expects the save to pass, row true expects the refusal and the reload.
        QTest::addColumn<bool>("typedOnRemoved");
        QTest::newRow("untouched line removed") << false;
        QTest::newRow("typed line removed") << true;
    }
    void editorLineRemovedElsewhere()
    {
        QFETCH(bool, typedOnRemoved);
        QVERIFY(quotationOfLines({QStringLiteral("RA"), QStringLiteral("RB")}));
        test::MessageRecorder rec;
        rates::frmBJD w;
        openQ1(w);
        spread::SpreadGrid *g = w.g2();
        QCOMPARE(g->MaxRows(), 2);
        const int col45 = g->columnOfField(QStringLiteral("45KG"));
        // Removed with plain SQL on the test's own connection, so no window takes part and the
        // editor still shows both lines.
        QVERIFY(exec(QStringLiteral("DELETE FROM e_bjmx WHERE bjbh = 'Q1' AND bh = 'RB'")));
        w.form()->TxtKSY->setText(QStringLiteral("您好，报价如下"));
        // Row 1 is RA, the line that stays. Its new price and the greeting above must be stored in
        // the first case, and must survive the reload in the second.
        g->SetText(col45, 1, QStringLiteral("15.80"));
        if (typedOnRemoved)
            g->SetText(col45, 2, QStringLiteral("19"));
        rec.queueAnswer(ui::Answer::Yes); // load again, keeping the typing
        // Header words and lines are joined into one text, such as 您好，报价如下|RA:15.80. The coalesce
        // keeps a greeting that was never set from turning the first part into something other
        // than empty.
        const auto stored = [] {
            return vt::test::scalarText(QStringLiteral("SELECT coalesce(ksy, '') FROM e_bjd WHERE bjbh = 'Q1'")) + u'|'
                + vt::test::scalarText(QStringLiteral("SELECT string_agg(bh || ':' || c0::numeric(9,2), ',' ORDER BY bh) "
                                                      "FROM e_bjmx WHERE bjbh = 'Q1'"));
        };
        // The queued Yes is taken only when the refusal asks about loading again. Where the save
        // succeeds there is a single box, the success text.
        QCOMPARE(w.SaveQuotation(), !typedOnRemoved);
        QCOMPARE(rec.texts().size(), 1);
        if (!typedOnRemoved) {
            QCOMPARE(rec.lastText(), QStringLiteral("报价单制作完成，请继续……"));
            QCOMPARE(stored(), QStringLiteral("您好，报价如下|RA:15.80"));
            return;
        }
        QVERIFY2(rec.lastText().contains(QStringLiteral("运价“RB”已被其他用户从报价单中删除"))
                     && rec.lastText().contains(QStringLiteral("是否重新载入报价单？")),
                 qPrintable(rec.lastText()));
        // Neither the greeting nor RA's price was written, although both were valid. One refused
        // line has to hold back the whole save, header included.
        QCOMPARE(stored(), QStringLiteral("|RA:22.00"));
        // Reloaded: the words and RA's typed price kept, and RB as typed on:
        // what was typed on a removed line is not dropped unseen.
        QCOMPARE(g->MaxRows(), 2);
        // The first column holds the rate number. Checking it on both rows shows which line each
        // kept price belongs to after the reload.
        QCOMPARE(g->GetText(1, 1).trimmed(), QStringLiteral("RA"));
        QCOMPARE(g->GetText(col45, 1), QStringLiteral("15.80"));
        QCOMPARE(g->GetText(1, 2).trimmed(), QStringLiteral("RB"));
        QCOMPARE(g->GetText(col45, 2), QStringLiteral("19"));
        QCOMPARE(w.form()->TxtKSY->text(), QStringLiteral("您好，报价如下"));
        // Saved again, the line is still gone: refused alike, nothing written.
        rec.clear();
        // This time the reload is declined, so the window stays exactly as it is for the removal
        // that follows.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.SaveQuotation());
        QVERIFY2(rec.lastText().contains(QStringLiteral("运价“RB”已被其他用户从报价单中删除")), qPrintable(rec.lastText()));
        QCOMPARE(stored(), QStringLiteral("|RA:22.00"));
        // 删除运价记录 takes it off; the rest is then stored.
        g->setActiveCell(1, 2);
        // The line no longer exists in the table, so removing it here only takes it out of the
        // grid. After that nothing typed refers to a missing line and the same edits can be
        // stored.
        QVERIFY(w.DeleteRateRecord());
        QCOMPARE(g->MaxRows(), 1);
        rec.clear();
        QVERIFY2(w.SaveQuotation(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stored(), QStringLiteral("您好，报价如下|RA:15.80"));
    }

    // A price below zero is refused as a negative weight is, in the price
    // grid and among the other charges; one stored so and left alone does
    // not stop another edit.
    void editorNegativePriceRefused()
    {
        // Two lines are needed: one takes the refused entry, and the other later carries a
        // negative price that was stored before.
        QVERIFY(quotationOfLines({QStringLiteral("R1"), QStringLiteral("R2")}));
        test::MessageRecorder rec;
        rates::frmBJD w;
        openQ1(w);
        spread::SpreadGrid *g = w.g2();
        const int minCol = g->columnOfField(QStringLiteral("MINKG"));
        g->SetText(minCol, 1, QStringLiteral("-5"));
        QVERIFY(!w.SaveQuotation());
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("运价“R1”的MINKG不能是负数，请重新输入！")), qPrintable(rec.lastText()));
        // Both lines still hold the fixture's 300, while the next check finds the typed -5 still
        // in its cell for the clerk to correct.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(cm::numeric(9,2)::text, ',' ORDER BY bh) FROM e_bjmx")),
                 QStringLiteral("300.00,300.00"));
        QCOMPARE(g->GetText(minCol, 1), QStringLiteral("-5"));
        // A negative price stored before and not typed over stays; the edit saves.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET cm = -1 WHERE bh = 'R2'")));
        // The grid is read again so that -1 becomes the loaded value of the second line. A save
        // compares typed cells with loaded ones, and an unchanged -1 does not count as typed.
        w.FillsPREAD(QStringLiteral("Q1"));
        g->SetText(minCol, 1, QStringLiteral("280"));
        rec.clear();
        QVERIFY2(w.SaveQuotation(), qPrintable(rec.texts().join(u'|')));
        // The first line took 280 and the second kept its -1. The rule against negative prices
        // applies to what the clerk typed, not to whatever the table holds.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(cm::numeric(9,2)::text, ',' ORDER BY bh) FROM e_bjmx")),
                 QStringLiteral("280.00,-1.00"));
        // The other charges the same.
        const rates::ChargesSaveOutcome out = rates::SaveOtherCharges(
            QStringLiteral("Q1"), {{QString(), QStringLiteral("文件费"), QStringLiteral("-5"), QStringLiteral("CNY"), QString()}},
            {});
        // The amount passes through SaveOtherCharges without any window, so the rule has to sit in
        // the routine itself.
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("“文件费”的费用金额不能是负数，请重新输入！"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_qtfybj")), QStringLiteral("0"));
    }

    // The rate picker's 确定 adds its lines to the grid and keeps a price
    // typed and not yet saved; the next save stores both.
    void pickerKeepsTypedPrices()
    {
        QVERIFY(quotationOfLines({QStringLiteral("R1")}));
        // R2 exists as a rate but not yet as a line of Q1, so the picker has something to add.
        QVERIFY(addLaneRate(QStringLiteral("R2"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("18")));
        test::MessageRecorder rec;
        rates::frmBJD w;
        openQ1(w);
        spread::SpreadGrid *g = w.g2();
        const int col45 = g->columnOfField(QStringLiteral("45KG"));
        g->SetText(col45, 1, QStringLiteral("15.80"));
        // Set only from inside the picker branch of the hook. Without it, an editor that never
        // opened the picker would fail further down with a less telling message.
        bool picked = false;
        // The hook runs where the dialog would wait for the clerk. It does the work of the
        // picker's confirm button: it stores the new line, then calls the refresh that the editor
        // handed over. A dialog of another kind is simply accepted.
        const auto previous = ui::setModalHook([&picked](QDialog &d) {
            auto *picker = qobject_cast<rates::FrmSQJXZ *>(&d);
            if (!picker)
                return int(QDialog::Accepted);
            // 确定 adds R2 and hands the editor its refresh.
            picked = addLine(picker->strBJBH, QStringLiteral("R2"), QStringLiteral("15"));
            picker->FillsPREAD(picker->strBJBH);
            return int(QDialog::Accepted);
        });
        // Takes the hook away when the test leaves, on a failed check too. It refers to the local
        // picked and must not outlive it.
        auto restore = qScopeGuard([&previous] { ui::setModalHook(previous); });
        QVERIFY(w.AddRateRecords());
        QVERIFY(picked);
        QCOMPARE(g->MaxRows(), 2);
        QCOMPARE(g->GetText(1, 1).trimmed(), QStringLiteral("R1"));
        QCOMPARE(g->GetText(col45, 1), QStringLiteral("15.80"));
        // R1's 15.80 was only typed until now, while R2 was stored by the picker. After this save
        // the table has to hold both, with R2 at the 22 that addLine gives the 45KG break.
        QVERIFY2(w.SaveQuotation(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bh || ':' || c0::numeric(9,2), ',' ORDER BY bh) "
                                                     "FROM e_bjmx WHERE bjbh = 'Q1'")),
                 QStringLiteral("R1:15.80,R2:22.00"));
    }

    // A rate added again through the picker over a line the clerk typed on:
    // the line is priced anew by this desk, shown as stored, and the next
    // save is no refusal of "another user's" change.
    void pickerAddsATypedLineAgain()
    {
        QVERIFY(quotationOfLines({QStringLiteral("R1")}));
        test::MessageRecorder rec;
        rates::frmBJD w;
        openQ1(w);
        spread::SpreadGrid *g = w.g2();
        // The typed 111.11 is a price no rate of this test has. Wherever it turns up later, it can
        // only have come from the clerk's typing.
        const int colMin = g->columnOfField(QStringLiteral("MINKG"));
        g->SetText(colMin, 1, QStringLiteral("111.11"));
        const auto previous = ui::setModalHook([](QDialog &d) {
            auto *picker = qobject_cast<rates::FrmSQJXZ *>(&d);
            if (!picker)
                return int(QDialog::Accepted);
            // The picker's grid is cut down to one row and two columns, with the tick in the first
            // and the rate number in the second. AddRates then sees just R1 ticked, whatever list
            // the picker had loaded.
            picker->g1()->setMaxCols(2);
            picker->g1()->setMaxRows(1);
            picker->g1()->SetText(1, 1, QStringLiteral("1"));
            picker->g1()->SetText(2, 1, QStringLiteral("R1"));
            picker->AddRates();
            return int(QDialog::Accepted);
        });
        auto restore = qScopeGuard([&previous] { ui::setModalHook(previous); });
        QVERIFY(w.AddRateRecords());
        // The new price is read from the table instead of being written into the test, because
        // pricing belongs to AddRates. What counts is that it is not 111.11 and that the grid
        // shows the same figure.
        const QString repriced = vt::test::scalarText(QStringLiteral("SELECT cm::numeric(9,2) FROM e_bjmx WHERE bjbh = 'Q1' AND bh = 'R1'"));
        QVERIFY(repriced != QStringLiteral("111.11"));
        QCOMPARE(g->GetText(colMin, 1), repriced);
        rec.clear();
        QVERIFY2(w.SaveQuotation(), qPrintable(rec.texts().join(u'|')));
        // Exactly one text, the success. A refusal, or an added question about another user's
        // change, would lengthen the list and fail.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("报价单制作完成，请继续……")});
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cm::numeric(9,2) FROM e_bjmx WHERE bjbh = 'Q1' AND bh = 'R1'")),
                 repriced);
    }

    // 其它费用设置 removes a charge at once; 取消 afterwards leaves the
    // quotation's stored summary and the editor's box without it.
    void otherChargeDeleteThenCancel()
    {
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        // Two charges are saved, so that one remains after the removal and the summary can be
        // checked for losing the right one. The last argument, the third, is left empty here.
        const rates::ChargesSaveOutcome first = rates::SaveOtherCharges(
            QStringLiteral("Q1"),
            {{QString(), QStringLiteral("文件费"), QStringLiteral("50"), QStringLiteral("CNY"), QString()},
             {QString(), QStringLiteral("空运费"), QStringLiteral("120"), QStringLiteral("CNY"), QString()}},
            {});
        QVERIFY2(first.ok, qPrintable(first.message + first.error.message));
        test::MessageRecorder rec;
        rates::frmBJD w;
        w.IsNew = false;
        w.MBJBH = QStringLiteral("Q1");
        w.Data_Load();
        QVERIFY(w.form()->TxtQTFY->text().contains(QStringLiteral("文件费")));
        const auto previous = ui::setModalHook([](QDialog &d) {
            auto *charges = qobject_cast<rates::FrmQTFYSZ *>(&d);
            if (!charges)
                return int(QDialog::Accepted);
            // The charge is looked up by its name, since the order of the rows is not part of this
            // test. DeleteRow works on the active cell, so that has to be set first.
            for (int r = 1; r <= charges->Sp1->MaxRows(); ++r)
                if (charges->Sp1->GetText(rates::FrmQTFYSZ::ColName, r) == u"文件费")
                    charges->Sp1->setActiveCell(rates::FrmQTFYSZ::ColName, r);
            // The removal is stored when DeleteRow returns. The reject that follows must not bring
            // the charge back, nor leave the summary naming it.
            charges->DeleteRow();
            charges->reject();
            return int(QDialog::Rejected);
        });
        auto restore = qScopeGuard([&previous] { ui::setModalHook(previous); });
        QVERIFY(w.OpenOtherCharges());
        const QString summary = vt::test::scalarText(QStringLiteral("SELECT qtfy FROM e_bjd WHERE bjbh = 'Q1'"));
        QVERIFY2(!summary.contains(QStringLiteral("文件费")) && summary.contains(QStringLiteral("空运费")), qPrintable(summary));
        // The editor's box is compared with the text in the table, not with a fixed string, so the
        // wording of the summary is free to change.
        QCOMPARE(w.form()->TxtQTFY->text().trimmed(), summary);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_qtfybj WHERE bjbh = 'Q1'")), QStringLiteral("1"));
        // The box shows what is stored: no edit of this window's to save.
        w.form()->TxtKSY->setText(QStringLiteral("您好"));
        QVERIFY2(w.SaveQuotation(), qPrintable(rec.texts().join(u'|')));
        // The window saved an unrelated edit and the summary is the same as before. A window still
        // holding the old text would have put the removed charge back into qtfy here.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT qtfy FROM e_bjd WHERE bjbh = 'Q1'")), summary);
    }

    // After 其它费用设置 the box shows the quotation's stored text, also
    // when it is not the list's summary (typed at another desk) and the
    // dialog's save rebuilt nothing.
    void otherChargesBoxShowsStoredText()
    {
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        const rates::ChargesSaveOutcome first = rates::SaveOtherCharges(
            QStringLiteral("Q1"), {{QString(), QStringLiteral("文件费"), QStringLiteral("50"), QStringLiteral("CNY"), QString()}},
            {});
        QVERIFY2(first.ok, qPrintable(first.message + first.error.message));
        // The text is set by SQL, so it no longer matches what the list of charges would produce.
        // An editor that builds the box from the list instead of reading the column gives itself
        // away.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjd SET qtfy = '另议' WHERE bjbh = 'Q1'")));
        test::MessageRecorder rec;
        rates::frmBJD w;
        w.IsNew = false;
        w.MBJBH = QStringLiteral("Q1");
        w.Data_Load();
        QCOMPARE(w.form()->TxtQTFY->text(), QStringLiteral("另议"));
        const auto previous = ui::setModalHook([](QDialog &d) {
            auto *charges = qobject_cast<rates::FrmQTFYSZ *>(&d);
            if (!charges)
                return int(QDialog::Accepted);
            // Save is pressed with nothing edited. It must not take this as a reason to rebuild
            // the summary over the text typed at the other desk.
            return charges->Save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        auto restore = qScopeGuard([&previous] { ui::setModalHook(previous); });
        QVERIFY(w.OpenOtherCharges());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT qtfy FROM e_bjd WHERE bjbh = 'Q1'")), QStringLiteral("另议"));
        // Table and box are checked one after the other: the first shows that the save left 另议 in
        // place, the second that the editor read it back.
        QCOMPARE(w.form()->TxtQTFY->text(), QStringLiteral("另议"));
    }

    // A quotation without a price line is not audited, by any road: the
    // editor, the list, the air routine and the sea quotation's flag.
    void emptyQuotationNotAudited_data()
    {
        QTest::addColumn<QString>("road");
        // The words of the refusal are the same on all five roads, so a road that skips the check
        // or phrases it differently fails under its own name.
        QTest::newRow("editor") << "editor";
        QTest::newRow("list") << "list";
        QTest::newRow("routine") << "routine";
        QTest::newRow("sea") << "sea";
        QTest::newRow("sea list") << "sea list";
    }
    void emptyQuotationNotAudited()
    {
        QFETCH(QString, road);
        const QString refusal = QStringLiteral("报价单“Q1”没有运价记录，不能审核！请先加入运价记录并保存。");
        test::MessageRecorder rec;
        if (road.startsWith(u"sea")) {
            // The sea tables are not among those init clears. Leftovers of Q1 are removed before
            // the insert, and the row made here is removed again at the end of the branch.
            QVERIFY(exec(QStringLiteral("DELETE FROM seae_bjmx WHERE bjbh = 'Q1'")));
            QVERIFY(exec(QStringLiteral("DELETE FROM seae_bjd WHERE bjbh = 'Q1'")));
            QVERIFY(exec(QStringLiteral("INSERT INTO seae_bjd (bjbh, khdm, khmc, sc, sh, khqr) "
                                        "VALUES ('Q1', 'K1', '客户甲', 0, 0, 0)")));
            if (road == u"sea list") {
                // Refused before the question: one box, no question.
                rates::frmseaBJLB w;
                QVERIFY(w.Data_Load());
                // The sea list may hold quotations besides this one, so the row is searched by
                // number. The loop stops once row is set, and a value still 0 afterwards means Q1
                // was not listed.
                int row = 0;
                for (int r = 1; r <= w.g1()->MaxRows() && !row; ++r)
                    if (w.quotationNumber(r) == u"Q1")
                        row = r;
                QVERIFY(row > 0);
                w.g1()->setActiveCell(1, row);
                // Cleared after the list has loaded, so that the comparison below counts only what
                // the audit itself says.
                rec.clear();
                QVERIFY(!w.Audit());
                QCOMPARE(rec.texts(), QStringList{refusal});
            } else {
                rates::seaclsE_BJD head;
                head.setBJBH(QStringLiteral("Q1"));
                // Goes through the header class without a window; the refusal comes back in
                // lastError and is not shown in a box.
                QVERIFY(!head.SetFlag(rates::seaclsE_BJD::SHCol));
                QCOMPARE(head.lastError().message, refusal);
            }
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sh FROM seae_bjd WHERE bjbh = 'Q1'")), QStringLiteral("0"));
            QVERIFY(exec(QStringLiteral("DELETE FROM seae_bjd WHERE bjbh = 'Q1'")));
            return;
        }
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        if (road == u"editor") {
            rates::frmBJD w;
            w.IsNew = false;
            w.MBJBH = QStringLiteral("Q1");
            w.Data_Load();
            QVERIFY(!w.AuditQuotation());
            QCOMPARE(rec.texts(), QStringList{refusal});
            // The window's own check box must stay unset as well, because the confirmation goes by
            // that box.
            QVERIFY(!w.form()->ChkSH->isChecked());
        } else if (road == u"list") {
            rates::frmBJLB w;
            // init emptied the table and one quotation was added, so row 1 can only be Q1.
            w.g1()->setActiveCell(1, 1);
            rec.clear();
            QVERIFY(!w.AuditRow());
            QCOMPARE(rec.texts(), QStringList{refusal});
        } else {
            QCOMPARE(rates::SetQuotationFlag(QStringLiteral("Q1"), rates::QuotationFlag::Audit).message, refusal);
        }
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sh FROM e_bjd WHERE bjbh = 'Q1'")), QStringLiteral("0"));
    }

    // The line is removed at once, only while it still holds what the grid
    // loaded: another desk's prices are never removed unseen.
    void editorDeletesLineAtOnce_data()
    {
        QTest::addColumn<QString>("otherDesk"); // empty: no second desk
        QTest::addColumn<QString>("refusal");   // empty: removed
        QTest::addColumn<QString>("stored");    // the quotation's lines afterwards
        QTest::newRow("as loaded") << "" << "" << "R2";
        // Compare this with the next row. MINKG is on display, so the clerk would remove a price
        // he has not seen. The 1000KG column is not chosen, and a change there does not stop the
        // removal.
        QTest::newRow("a shown price changed") << "UPDATE e_bjmx SET cm = 310 WHERE bh = 'R1'"
                                               << "运价“R1”的以下内容已被其他用户修改：MINKG\n未删除" << "R1,R2";
        QTest::newRow("a column not shown changed") << "UPDATE e_bjmx SET c1000 = 9 WHERE bh = 'R1'" << "" << "R2";
        // What the clerk wanted has already happened, so this counts as done: no refusal, and the
        // grid drops the line.
        QTest::newRow("removed already") << "DELETE FROM e_bjmx WHERE bh = 'R1'" << "" << "R2";
    }
    void editorDeletesLineAtOnce()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        test::MessageRecorder rec;
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addLaneRate(QStringLiteral("R2"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("18")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R2"), QStringLiteral("15")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C0")}));
        rates::frmBJD w;
        w.IsNew = false;
        w.MBJBH = QStringLiteral("Q1");
        w.Data_Load();
        QCOMPARE(w.g2()->MaxRows(), 2);
        if (!otherDesk.isEmpty()) {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));
        }
        // The active cell is in row 1, the line of R1. The command takes its line from there, so
        // the column does not matter.
        w.g2()->setActiveCell(2, 1);
        // The entry of the context menu is triggered, not the method, so the connection between
        // the menu and the removal is tested as well.
        w.popupMenu()->findChild<QAction *>(QStringLiteral("Del"))->trigger();
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bh, ',' ORDER BY bh) FROM e_bjmx WHERE bjbh = 'Q1'")),
                 stored);
        // Rows with an expected refusal must keep both lines in the grid, matching the table,
        // where R1 still stands with the other desk's price.
        if (refusal.isEmpty()) {
            QCOMPARE(w.g2()->MaxRows(), 1);
            QCOMPARE(w.g2()->GetText(1, 1).trimmed(), QStringLiteral("R2"));
        } else {
            QVERIFY2(rec.texts().join(u'\n').contains(refusal), qPrintable(rec.texts().join(u'\n')));
            QCOMPARE(w.g2()->MaxRows(), 2);
        }
    }

    // The item chooser confirms against the items it loaded: a second desk's
    // choice, removal or addition stands, or the stale confirmation is
    // refused naming the item, nothing written.
    void itemsSavedAgainstLoaded_data()
    {
        QTest::addColumn<QString>("before"); // run before the chooser loads
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("stored");
        // The three highest breaks are unticked in most rows, so their part of the expected text
        // is written once. Rows that remove or add one of these items spell the list out.
        const QString tail = QStringLiteral(",500KG:0,1000KG:0,3000KG:0");
        QTest::newRow("other's choice kept")
            << "" << "UPDATE e_bjxm SET xz = 0 WHERE bjbh = 'Q1' AND xmmc = '100KG'" << ""
            << "MIN:1,N:0,45KG:0,100KG:0,300KG:1" + tail;
        // The other desk has already ticked 300KG when this desk ticks it too. Both want the same,
        // so there is nothing to refuse.
        QTest::newRow("same choice elsewhere")
            << "" << "UPDATE e_bjxm SET xz = 1 WHERE bjbh = 'Q1' AND xmmc = '300KG'" << ""
            << "MIN:1,N:0,45KG:0,100KG:1,300KG:1" + tail;
        // The missing item was loaded but not changed here. Only a changed tick needs its row, so
        // the save passes and the item stays away.
        QTest::newRow("untouched item removed")
            << "" << "DELETE FROM e_bjxm WHERE bjbh = 'Q1' AND xmmc = '500KG'" << ""
            << "MIN:1,N:0,45KG:0,100KG:1,300KG:1,1000KG:0,3000KG:0";
        // This time the missing row is the one this desk ticked. The refusal names it, and the
        // 100KG item keeps its earlier tick.
        QTest::newRow("ticked item removed")
            << "" << "DELETE FROM e_bjxm WHERE bjbh = 'Q1' AND xmmc = '300KG'" << "报价项目“300KG”：该记录已被其他用户删除"
            << "MIN:1,N:0,45KG:0,100KG:1" + tail;
        // The chooser writes the ticks of the items it showed, no other.
        QTest::newRow("item added elsewhere")
            << "DELETE FROM e_bjxm WHERE bjbh = 'Q1' AND xmmc = '3000KG'"
            << "INSERT INTO e_bjxm (bjbh, xmdm, xmmc, xz, sfileld, bjlist, sorder) SELECT 'Q1', xmdm, xmmc, 1, sfileld, "
               "bjlist, sorder FROM e_bjxm WHERE bjbh = '' AND xmmc = '3000KG'"
            << "" << "MIN:1,N:0,45KG:0,100KG:1,300KG:1,500KG:0,1000KG:0,3000KG:1";
        // An item the chooser never loaded must not be created by its confirmation, so the stored
        // list ends at 1000KG.
        QTest::newRow("item missing at load") << "DELETE FROM e_bjxm WHERE bjbh = 'Q1' AND xmmc = '3000KG'" << "" << ""
                                              << "MIN:1,N:0,45KG:0,100KG:1,300KG:1,500KG:0,1000KG:0";
    }
    void itemsSavedAgainstLoaded()
    {
        QFETCH(QString, before);
        QFETCH(QString, otherDesk);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C100")}));
        // The two statements differ in when they run: this one before the chooser loads, so that
        // it sees the result, and the other desk's after it, so that it does not.
        if (!before.isEmpty())
            QVERIFY(exec(before));
        test::MessageRecorder rec;
        rates::FrmBJDXM d;
        d.XBJBH = QStringLiteral("Q1");
        QVERIFY(d.Data_Load());
        if (!otherDesk.isEmpty()) {
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));
        }
        // This desk ticks 300KG.
        int row = 0;
        // Column 3 holds the item's name and column 1 its tick. The row is found by name, which
        // still works when a case has removed another item.
        for (int r = 1; r <= d.Sp1->MaxRows(); ++r)
            if (d.Sp1->GetText(3, r) == u"300KG")
                row = r;
        QVERIFY(row > 0);
        d.Sp1->SetText(1, row, QStringLiteral("1"));
        QCOMPARE(d.Confirm(), refusal.isEmpty());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(xmmc || ':' || xz, ',' ORDER BY sorder) "
                                                     "FROM e_bjxm WHERE bjbh = 'Q1'")),
                 stored);
        if (refusal.isEmpty()) {
            // The caller learns from Tag that the choice was stored. In the refused case the tick
            // is still in the grid instead, for another try.
            QCOMPARE(d.Tag, QStringLiteral("1"));
        } else {
            QVERIFY2(rec.lastText().startsWith(refusal), qPrintable(rec.lastText()));
            QCOMPARE(d.Sp1->GetText(1, row), QStringLiteral("1"));
        }
    }

    // ---- flags: audit first, then confirmation; a void quotation takes nothing

    void flagOrder()
    {
        // Works on the routine alone, without a window, so the order holds for each caller. The
        // states are reached one after the other on a single quotation, and each refusal is tried
        // just before or just after the step it belongs to.
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        // A quotation without a line is refused at the audit, which would hide the refusals meant
        // here.
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        using F = rates::QuotationFlag;
        auto o = rates::SetQuotationFlag(QStringLiteral("Q1"), F::Confirm);
        QCOMPARE(o.message, QStringLiteral("报价单未经审核,不能确认"));
        QVERIFY(rates::SetQuotationFlag(QStringLiteral("Q1"), F::Audit).ok);
        QCOMPARE(rates::SetQuotationFlag(QStringLiteral("Q1"), F::Audit).message,
                 QStringLiteral("客户已经审核，不能再次审核！"));
        QVERIFY(rates::SetQuotationFlag(QStringLiteral("Q1"), F::Confirm).ok);
        QVERIFY(rates::SetQuotationFlag(QStringLiteral("Q1"), F::Void).ok);
        // The three flags read as audited, confirmed, void. Voiding adds its flag and does not
        // take the earlier two back.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sh::text || khqr::text || sc::text FROM e_bjd WHERE bjbh = 'Q1'")), QStringLiteral("111"));
        QVERIFY(!rates::SetQuotationFlag(QStringLiteral("Q1"), F::Void).ok);
        QVERIFY(!rates::CheckQuotationEditable(QStringLiteral("Q1")).ok);
    }

    // The same order as in flagOrder, but pressed in the editor, where the window's boxes take
    // part in the decision.
    void editorFlagsAndVoid()
    {
        test::MessageRecorder rec;
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        rates::frmBJD w;
        w.IsNew = false;
        w.MBJBH = QStringLiteral("Q1");
        w.Data_Load();
        // The box decides, whatever the table holds.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjd SET sh = 1 WHERE bjbh = 'Q1'")));
        QVERIFY(!w.ConfirmQuotation());
        QCOMPARE(rec.lastText(), QStringLiteral("报价单未经审核,不能确认"));
        // Set back to 0, since the audit that follows is refused for a quotation the table already
        // calls audited.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjd SET sh = 0 WHERE bjbh = 'Q1'")));
        QVERIFY(w.AuditQuotation());
        QCOMPARE(rec.lastText(), QStringLiteral("报价单审核完成，请继续……"));
        QVERIFY(w.ConfirmQuotation());
        QCOMPARE(rec.lastText(), QStringLiteral("报价单客户确认完成，请继续……"));
        // Voiding is the step that asks first here, so a Yes has to be waiting when it is pressed.
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.VoidQuotation());
        QCOMPARE(rec.lastText(), QStringLiteral("报价单作废完成，请继续……"));
        QVERIFY(w.form()->ChkSC->isChecked());
        // A void quotation is not saved again.
        w.form()->TxtBZ->setText(QStringLiteral("改"));
        QVERIFY(!w.SaveQuotation());
        // The remark was never stored. The next line checks that it is still in the window, so a
        // refused save does not throw the clerk's words away.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bz FROM e_bjd WHERE bjbh = 'Q1'")), QString());
        QCOMPARE(w.form()->TxtBZ->text(), QStringLiteral("改"));
    }

    // ---- cross-tab

    void crossTab_data()
    {
        // A rate is written as number, carrier, port and 100KG price between colons. An expected
        // row is carrier, ports and price between bars.
        QTest::addColumn<QStringList>("rates"); // bh:carrier:dest:price100
        QTest::addColumn<QStringList>("rows");  // carrier|codes|Q100
        QTest::newRow("equal prices, one row")
            << QStringList{"R1:CA:LAX:15", "R2:CA:HAM:15"} << QStringList{"CA|HAM LAX|15.0000"};
        // R1 and R2 agree in carrier and price and share one row, with their ports in alphabetical
        // order as HAM LAX. R3 costs 16 instead of 15 and gets a row of its own, although the
        // carrier is the same.
        QTest::newRow("a differing price, own row")
            << QStringList{"R1:CA:LAX:15", "R2:CA:HAM:15", "R3:CA:FRA:16"}
            << QStringList{"CA|FRA|16.0000", "CA|HAM LAX|15.0000"};
        QTest::newRow("two carriers, two rows")
            << QStringList{"R1:CA:LAX:15", "R2:MU:LAX:15"} << QStringList{"CA|LAX|15.0000", "MU|LAX|15.0000"};
    }
    void crossTab()
    {
        QFETCH(QStringList, rates);
        QFETCH(QStringList, rows);
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        for (const QString &r : rates) {
            // The fourth part serves both as the price of the rate and as that of the line, so the
            // two never differ in this test.
            const QStringList p = r.split(u':');
            QVERIFY(addLaneRate(p[0], p[1], p[2], p[3]));
            QVERIFY(addLine(QStringLiteral("Q1"), p[0], p[3]));
        }
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C100")}));
        test::MessageRecorder rec;
        rates::FRMBJXM w;
        w.MBJBH = QStringLiteral("Q1");
        QVERIFY2(w.BuildCrossTab(), qPrintable(rec.texts().join(u'\n')));
        QStringList shown;
        // Carrier and ports are read by fixed position, the price by its field name, because the
        // price columns depend on the items chosen.
        for (int r = 1; r <= w.Sp1->MaxRows(); ++r)
            shown << w.Sp1->GetText(2, r) + u'|' + w.Sp1->GetText(4, r) + u'|'
                         + w.Sp1->GetText(w.Sp1->columnOfField(QStringLiteral("Q100")), r);
        // Only which ports are grouped together is tested, not the order of the rows, so the
        // result is sorted like the expected list.
        shown.sort();
        QCOMPARE(shown, rows);
        // A build again replaces the user's rows, never adds to them.
        QVERIFY(w.BuildCrossTab());
        // The count covers the whole table, which init emptied. A second build that added to the
        // first would give twice the number of rows.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_bjhb")), QString::number(rows.size()));
    }

    // ---- link to jobs

    void linkJobs()
    {
        // Two quotations, two air jobs and a sea job. AE2 is the job that is first linked to Q1
        // and then moved to Q2.
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q2")));
        QVERIFY(addJob(QStringLiteral("AE1")));
        QVERIFY(addJob(QStringLiteral("AE2")));
        QVERIFY(addJob(QStringLiteral("ME1"), QStringLiteral("海运出口")));
        test::MessageRecorder rec;
        rates::frmConsignSearch w;
        w.stlBJBH = QStringLiteral("Q1");
        w.Data_Load();
        QCOMPARE(w.Grid1->MaxRows(), 2); // the sea job is not listed
        w.selectAll();
        QVERIFY(w.cmdSave());
        // The window reports success, and the two queries after it look at both ends of the link:
        // the jobs name Q1, and Q1 names the last of the two jobs, AE2.
        QCOMPARE(rec.lastText(), QStringLiteral("保存完成"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(ywlsh || '=' || bjbh, ',' ORDER BY ywlsh) FROM a_wtjh2 "
                                       "WHERE bjbh IS NOT NULL")),
                 QStringLiteral("AE1=Q1,AE2=Q1"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT consigncode FROM e_bjd WHERE bjbh = 'Q1'")), QStringLiteral("AE2"));
        // The job moved to another quotation: the old one names it no more.
        QVERIFY(rates::LinkJobsToQuotation(QStringLiteral("Q2"), {QStringLiteral("AE2")}).ok);
        // AE1 still belongs to Q1, yet consigncode becomes empty instead of falling back to AE1.
        // Code reading this column cannot take an empty value to mean that no job is linked.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT consigncode FROM e_bjd WHERE bjbh = 'Q1'")), QString());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bjbh FROM e_bjdtogzh WHERE gzh = 'AE2'")), QStringLiteral("Q2"));
        // A job of another client is not linked to the client's quotation.
        QVERIFY(addJob(QStringLiteral("AE9"), QStringLiteral("空运出口"), QStringLiteral("100"), QStringLiteral("K2")));
        // AE9 belongs to K2 and Q1 to K1. The message names both codes, and the query below shows
        // that the job was left without a quotation.
        const rates::WorkOutcome other = rates::LinkJobsToQuotation(QStringLiteral("Q1"), {QStringLiteral("AE9")});
        QVERIFY(!other.ok);
        QCOMPARE(other.message, QStringLiteral("工作号“AE9”的委托单位（K2）不是报价单的客户（K1），不能关联！"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT coalesce(bjbh, '') FROM a_wtjh2 WHERE ywlsh = 'AE9'")), QString());
        // The routine joins air with air: a sea job is refused whoever calls it.
        const rates::WorkOutcome sea = rates::LinkJobsToQuotation(QStringLiteral("Q1"), {QStringLiteral("ME1")});
        // The list already leaves sea jobs out, so this refusal is reachable only by calling the
        // routine directly.
        QVERIFY(!sea.ok);
        QCOMPARE(sea.message, QStringLiteral("工作号“ME1”是海运出口业务，空运报价单只能关联空运出口工作号！"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT coalesce(bjbh, '') FROM a_wtjh2 WHERE ywlsh = 'ME1'")), QString());
        // A deleted job refuses the whole link.
        QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET sc = 1 WHERE ywlsh = 'AE2'")));
        // AE1 alone would be acceptable, but AE2 in the same call is deleted. The checks after it
        // show that nothing was done for either: AE2 stays with Q2, and Q1 still names no job.
        QVERIFY(!rates::LinkJobsToQuotation(QStringLiteral("Q1"), {QStringLiteral("AE1"), QStringLiteral("AE2")}).ok);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bjbh FROM a_wtjh2 WHERE ywlsh = 'AE2'")), QStringLiteral("Q2"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT consigncode FROM e_bjd WHERE bjbh = 'Q1'")), QString());
    }

    // The picker reads a page of an office's air export jobs, not all of
    // them: a job ticked on the first page is linked without the rest read,
    // and ticking all reads the rest first.
    void linkJobsFromTheFirstPage()
    {
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        // Four jobs with a page size of two make exactly two pages.
        for (const char *job : {"AE1", "AE2", "AE3", "AE4"})
            QVERIFY(addJob(QString::fromLatin1(job)));
        // The page size is shared by all lists of the program. This local type remembers the value
        // when it is created, which must be before the change below, and puts it back when the
        // test leaves, whether it passed or not.
        struct PageRows {
            int kept = grid::ListLoader::pageRows();
            ~PageRows() { grid::ListLoader::setPageRows(kept); }
        } restore;
        grid::ListLoader::setPageRows(2);
        test::MessageRecorder rec;
        rates::frmConsignSearch w;
        w.stlBJBH = QStringLiteral("Q1");
        w.Data_Load();
        // Two rows are loaded while the list already knows that there are four. The checks that
        // follow depend on this difference.
        QCOMPARE(w.Grid1->loadedRows(), 2);
        QCOMPARE(w.Grid1->listRowCount(), 4);
        const int tick = w.Grid1->columnOfField(QStringLiteral("选择"));
        QVERIFY(tick > 0);
        w.Grid1->SetText(tick, 1, QStringLiteral("1"));
        // Asking for the ticked jobs must not read the second page: the loaded count after it is
        // still two.
        QCOMPARE(w.tickedJobs(), QStringList{QStringLiteral("AE1")});
        QCOMPARE(w.Grid1->loadedRows(), 2);
        // Ticking all has to cover rows that have not been read. It loads them first, so all four
        // jobs come back as ticked.
        w.selectAll();
        QCOMPARE(w.Grid1->loadedRows(), 4);
        QCOMPARE(w.tickedJobs(), (QStringList{QStringLiteral("AE1"), QStringLiteral("AE2"), QStringLiteral("AE3"),
                                             QStringLiteral("AE4")}));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // The picker's tip over a job number: one rule for the job and the
    // bill flow, and only where warning days are set.
    void delayTips_data()
    {
        QTest::addColumn<int>("jobWarn");
        QTest::addColumn<int>("billWarn");
        QTest::addColumn<QString>("jobState");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("tip");
        // Twelve days have passed and ten are allowed, so both flows are late. Each line names the
        // state the flow should have reached, the job's first, and ends with a line break.
        QTest::newRow("late job and bill") << 10 << 10 << "新建" << 12 << "工作号状态【已结束】延迟\r\n提单制作状态【已签发】延迟\r\n";
        // The limit itself counts as late: ten days gone with ten allowed gives the tip, and nine,
        // in the next row, does not. The bill is silent here because its warning days are 0.
        QTest::newRow("on the day") << 10 << 0 << "新建" << 10 << "工作号状态【已结束】延迟\r\n";
        QTest::newRow("not yet") << 10 << 10 << "新建" << 9 << "";
        // Forty days are far beyond the limit, but the job already stands in its last state, so
        // there is nothing left to be late.
        QTest::newRow("finished job") << 10 << 0 << "已结束" << 40 << "";
        // Zero warning days switch the tip off. They do not mean late from the first day.
        QTest::newRow("no warning days") << 0 << 0 << "新建" << 40 << "";
    }
    void delayTips()
    {
        QFETCH(int, jobWarn);
        QFETCH(int, billWarn);
        QFETCH(QString, jobState);
        QFETCH(int, daysAgo);
        QFETCH(QString, tip);
        QVERIFY(addJob(QStringLiteral("AE1")));
        QVERIFY(exec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = ?, tdztmc = '未制单' WHERE ywlsh = 'AE1'"), {jobState}));
        // The date is counted back from today, so the cases give the same result on whichever day
        // the test runs.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET khrq = ? WHERE ywlsh = 'AE1'"),
                     {QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate)}));
        // One statement sets both flows: the first value goes to the job's flow and the second to
        // the bill's, through the CASE. Only the last state of a flow is given warning days.
        QVERIFY(exec(QStringLiteral("UPDATE inf_busiflowstate SET warntime = CASE busid WHEN '00010020' THEN ?::integer ELSE ?::integer END "
                                    "WHERE islast = 1 AND busid IN ('00010020', '00010055')"),
                     {jobWarn, billWarn}));
        // The job's flow has a second last state, 已取消. Its warning days are set to 0 again, so
        // that the tip can name 已结束 alone.
        QVERIFY(exec(QStringLiteral("UPDATE inf_busiflowstate SET warntime = 0 WHERE busid = '00010020' AND cname = '已取消'")));
        QString text;
        db::DbError error;
        QVERIFY2(rates::JobDelayText(QStringLiteral("AE1"), text, error), qPrintable(error.message));
        QCOMPARE(text, tip);
    }

    // A code typed and left with Tab takes its name, as in the job window:
    // the quotation's customer and the air rate's carrier (a kind listed by
    // short name) alike.
    void codeAndTabFillsTheName_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // The same customer code leads to two names: the quotation takes the full one, the rate's
        // carrier the short one. The two are kept different so that a mix-up shows.
        QTest::newRow("quotation customer") << "frmBJD" << "TK1" << "天津客户有限公司";
        QTest::newRow("rate carrier") << "frmYJSR" << "TK1" << "天津客户";
        QTest::newRow("rate loading port") << "frmYJSR.port" << "CNTSN" << "天津";
    }
    void codeAndTabFillsTheName()
    {
        QFETCH(QString, window);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // These two tables are not cleared by init, and this function runs once per data row. From
        // the second run on the record is already there and the conflict clause skips it.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, zwjc, sh, sc) VALUES ('TK1', '天津客户有限公司', '天津客户', 1, 0)"
                                    " ON CONFLICT DO NOTHING")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_port (portid, cname, ename) VALUES ('CNTSN', '天津', 'TIANJIN')"
                                    " ON CONFLICT DO NOTHING")));
        test::MessageRecorder rec;
        // Both windows are held through their common base, so one tail serves all rows. The typed
        // pointers are used only while loading and while finding the two boxes.
        std::unique_ptr<QDialog> w;
        QLineEdit *codeBox = nullptr, *nameBox = nullptr;
        if (window == u"frmBJD") {
            auto *q = new rates::frmBJD;
            q->IsNew = true;
            q->Data_Load();
            codeBox = q->form()->TxtKHDM;
            nameBox = q->form()->TxtKHMC;
            w.reset(q);
        } else {
            auto *r = new rates::frmYJSR;
            r->mIsNew = true;
            r->Data_Load();
            // One window covers two rows of the data. The ending .port selects the loading port's
            // pair of boxes instead of the carrier's.
            const bool port = window.endsWith(u".port");
            codeBox = port ? r->form()->Text5 : r->form()->txtCGSCode;
            nameBox = port ? r->form()->TXTZYG : r->form()->txtCGS;
            w.reset(r);
        }
        w->show();
        // Typed keys go to the widget with the focus in the active window. Both waits are needed,
        // because otherwise the Tab might not leave the code box and the lookup would never start.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        codeBox->setFocus();
        QTRY_VERIFY(codeBox->hasFocus());
        codeBox->clear();
        QTest::keyClicks(codeBox, code);
        QTest::keyClick(codeBox, Qt::Key_Tab);
        // Checked repeatedly until a timeout, because the name need not be filled in by the time
        // the key event returns.
        QTRY_COMPARE(nameBox->text(), name);
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
    }

    // ---- list

    void listAuditAndVoid()
    {
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        // Each of the four gets a line, since the audit refuses a quotation without one. All share
        // the rate R1.
        for (const char *n : {"Q1", "Q2", "Q3", "Q4"}) {
            QVERIFY(addFlaggedQuotation(QString::fromLatin1(n)));
            QVERIFY(addLine(QString::fromLatin1(n), QStringLiteral("R1"), QStringLiteral("15")));
        }
        QVERIFY(exec(QStringLiteral("UPDATE e_bjd SET sh = 1 WHERE bjbh = 'Q4'")));
        test::MessageRecorder rec;
        rates::frmBJLB w;
        spread::SpreadGrid *g = w.g1();
        // The newest number comes first, so row 1 is Q4, row 2 is Q3, and so on. The row numbers
        // used below rely on this.
        QCOMPARE(g->MaxRows(), 4); // Q4, Q3, Q2, Q1
        // Row 1 is Q4, which was marked as audited just above. The refusal therefore concerns a
        // second audit.
        g->setActiveCell(1, 1);
        QVERIFY(!w.AuditRow());
        QCOMPARE(rec.lastText(), QStringLiteral("客户已经审核，不能再次审核！"));
        g->setActiveCell(1, 2);
        QVERIFY(w.AuditRow());
        // The cell itself has to show the audit, without the test loading the list again.
        QCOMPARE(core::GetSpreadCellByField(g, 2, QStringLiteral("审核")), QStringLiteral("1"));
        // A range lists exactly its numbers.
        w.form()->txtBJBH1->setText(QStringLiteral("Q2"));
        w.form()->txtBJBH2->setText(QStringLiteral("Q3"));
        // Both ends belong to the range, so Q2 to Q3 gives two rows.
        QVERIFY(w.CmdFind());
        QCOMPARE(g->MaxRows(), 2);
        // The range is emptied and the search run again, because the selection below needs all
        // four rows.
        w.form()->txtBJBH1->clear();
        w.form()->txtBJBH2->clear();
        QVERIFY(w.CmdFind());
        // Three selected rows are voided; the list is read back and shows
        // them as stored, voided, as it lists them when opened.
        g->setActiveCell(1, 1);
        g->selectionModel()->clearSelection();
        // The model counts rows from 0 and the grid from 1. Rows 0, 1 and 3 are therefore Q4, Q3
        // and Q1, and Q2 in between stays unselected, so the voiding has to handle a selection
        // with a gap.
        for (int r : {0, 1, 3})
            g->selectionModel()->select(g->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(w.VoidRows());
        QCOMPARE(g->MaxRows(), 4);
        QStringList voided;
        for (int r = 1; r <= g->MaxRows(); ++r)
            voided << core::GetSpreadCellByField(g, r, QStringLiteral("报价编号")) + u'='
                          + core::GetSpreadCellByField(g, r, QStringLiteral("作废"));
        // Q4 was audited from the start and Q3 during this test; both can still be voided. Q2 is
        // the control that only selected rows are touched.
        QCOMPARE(voided.join(u','), QStringLiteral("Q4=1,Q3=1,Q2=0,Q1=1"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bjbh, ',' ORDER BY bjbh) FROM e_bjd WHERE sc = 1")),
                 QStringLiteral("Q1,Q3,Q4"));
        // 关联(R), a tool-bar command without a frame button, answers Alt+R.
        QStringList opened;
        // The hook only notes which dialog was opened and turns it down, so no job is linked by
        // this key press.
        const auto previous = ui::setModalHook([&opened](QDialog &d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        g->setActiveCell(1, 1);
        QTest::keyClick(g, Qt::Key_R, Qt::AltModifier);
        ui::setModalHook(previous);
        QCOMPARE(opened, QStringList{QStringLiteral("frmConsignSearch")});
    }

    // 审核, 确认 and 作废, from the quotation list and from the quotation
    // window, act on the quotation as shown: desk B (a committed second
    // connection) renames its customer (the list shows it) or changes a
    // price (the window shows its lines); desk A presses and is refused
    // naming it, without a question first, the quotation's flags as they were.
    void quotationCommandsActOnWhatIsShown_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("named");
        // Three commands with three situations each give nine rows. The row's name carries the
        // command, so a failure says at once which button it was.
        for (const char *command : {"审核", "确认", "作废"}) {
            // The list shows the customer's name, so a change of it counts as a change of what the
            // clerk sees, and the refusal has to name that column.
            QTest::addRow("list: %s after the customer was renamed", command)
                << "list" << QString::fromUtf8(command) << "UPDATE e_bjd SET khmc = '客户乙' WHERE bjbh = 'Q1'" << "客户名称";
            // A line's save moves no header column: the quotation's lines version does.
            QTest::addRow("list: %s after a price changed", command)
                << "list" << QString::fromUtf8(command) << "UPDATE e_bjmx SET c100 = 3.45 WHERE bjbh = 'Q1'" << "报价明细：R1 已修改";
            // The window shows the lines themselves. Here the refusal has to speak of the
            // quotation's details, without the expected text going down to the single rate.
            QTest::addRow("window: %s after a price changed", command)
                << "window" << QString::fromUtf8(command) << "UPDATE e_bjmx SET c100 = 3.45 WHERE bjbh = 'Q1'" << "报价明细";
        }
    }
    void quotationCommandsActOnWhatIsShown()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QFETCH(QString, meanwhile);
        QFETCH(QString, named);
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        // 确认 needs the audit first.
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), command == u"确认" ? 1 : 0));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("34.47")));
        test::MessageRecorder rec;
        // Exactly one of the two is filled, according to the row. Later the test simply asks
        // whether the list is there.
        std::unique_ptr<rates::frmBJLB> list;
        std::unique_ptr<rates::frmBJD> editor;
        if (window == u"list") {
            list = std::make_unique<rates::frmBJLB>();
            list->show();
            QCOMPARE(list->g1()->MaxRows(), 1);
            list->g1()->setActiveCell(1, 1);
        } else {
            editor = std::make_unique<rates::frmBJD>();
            openQ1(*editor);
            editor->show();
        }
        {
            // Opened and closed within this block, after the window has loaded and before the
            // command is pressed. The change therefore falls between what is shown and what is
            // acted on.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(meanwhile), qPrintable(other.lastError().message));
        }
        // Read after the other desk's change, just before the command, so that the comparison at
        // the end shows the effect of the command alone.
        const QString flags = vt::test::scalarText(QStringLiteral("SELECT sh || '|' || khqr || '|' || sc FROM e_bjd WHERE bjbh = 'Q1'"));
        rec.clear();
        bool done = false;
        if (list)
            done = command == u"审核" ? list->AuditRow() : command == u"确认" ? list->ConfirmRow() : list->VoidRows();
        else
            done = command == u"审核" ? editor->AuditQuotation()
                   : command == u"确认" ? editor->ConfirmQuotation()
                                        : editor->VoidQuotation();
        // The outcome is judged by three things: the command reports failure, the box names the
        // change, and the flags are the same as before.
        QVERIFY(!done);
        QVERIFY2(rec.lastText().contains(named) && rec.lastText().contains(QStringLiteral("已被其他用户修改")),
                 qPrintable(rec.texts().join(u'|')));
        // Refused before any question: the clerk is never asked and then refused.
        QVERIFY2(rec.questions().isEmpty(), qPrintable(rec.questions().join(u'|')));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sh || '|' || khqr || '|' || sc FROM e_bjd WHERE bjbh = 'Q1'")), flags);
    }

    // The search by creation days (both whole) and by customer name, whose
    // wildcards match only themselves.
    void listSearch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listed");
        // Q2 was made at 23:30 on the day that is both first and last. It is found only if the
        // last day counts up to midnight and not just up to its beginning.
        QTest::newRow("one day") << "2026-01-11" << "2026-01-11" << "" << "Q2";
        QTest::newRow("from a day on") << "2026-01-10" << "" << "" << "Q2,Q1";
        // The other side of the same rule: Q2 falls on the following day and must be left out.
        QTest::newRow("up to a day") << "" << "2026-01-10" << "" << "Q1";
        // The names begin with 1000 and with 100%. If the percent sign worked as a wildcard, 100%
        // would find both quotations; taken literally, it finds Q2 only.
        QTest::newRow("percent in name") << "" << "" << "100%" << "Q2";
    }
    void listSearch()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, name);
        QFETCH(QString, listed);
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q2")));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjd SET cjsj = '2026-01-10 10:00', khmc = '1000 公司' WHERE bjbh = 'Q1'")));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjd SET cjsj = '2026-01-11 23:30', khmc = '100% 公司' WHERE bjbh = 'Q2'")));
        test::MessageRecorder rec;
        rates::frmBJLB w;
        rates::QuotationSearch s;
        // A date left unset stays invalid, which stands for no limit on that side.
        if (!from.isEmpty())
            s.madeFrom = QDate::fromString(from, Qt::ISODate);
        if (!to.isEmpty())
            s.madeTo = QDate::fromString(to, Qt::ISODate);
        s.customerName = name;
        QVERIFY(w.LoadQuotationList(rates::BuildQuotationCondition(s)));
        QStringList shown;
        for (int r = 1; r <= w.g1()->MaxRows(); ++r)
            shown << core::GetSpreadCellByField(w.g1(), r, QStringLiteral("报价编号"));
        QCOMPARE(shown.join(u','), listed);
    }

    // ---- import into the job's fees

    void importRefusals_data()
    {
        // The three digits are audited, confirmed and void, in that order. A ky of -1 is no value
        // of the column: it tells the test to add no line at all.
        QTest::addColumn<QString>("flags"); // sh khqr sc
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("stems");
        QTest::addColumn<int>("ky");
        QTest::addColumn<QString>("message");
        // This quotation is void and also not audited. The expected message speaks of the voiding,
        // so that check has to come before the one for the audit.
        QTest::newRow("not audited") << "001" << true << "CM" << 1 << "该报价单已经作废，不能导入结算系统！";
        QTest::newRow("not audited, confirmed") << "010" << true << "CM" << 1 << "该报价单未经过审核，不能导入结算系统！";
        QTest::newRow("not confirmed") << "100" << true << "CM" << 1 << "该报价单客户未经确认，不能导入结算系统！";
        QTest::newRow("no link") << "110" << false << "CM" << 1 << "还没有进行关联,请在报价系统中设置关联";
        QTest::newRow("no item") << "110" << true << "" << 1
                                 << "该报价单没有设置有效的报价项目,或者没有选择有效的报价项目记录，请联系相关报价人员设置有效的报价项目。";
        // A line exists but is not marked for import. The message has to differ from that for a
        // quotation without lines in the next row, because the clerk's remedy differs too.
        QTest::newRow("no line to import") << "110" << true << "CM" << 0
                                           << "该报价单的运费记录都没有勾选“是否有效报价记录”，请在报价单中勾选要导入的运费后再导入。";
        QTest::newRow("no line at all") << "110" << true << "CM" << -1 << "该报价单没有录入运费，操作无效";
        QTest::newRow("job of another client") << "110" << true << "C1000" << 1
                                               << "报价单“Q1”的客户（K1）不是该工作号的委托单位（K2），不能导入！";
        // C1000 is chosen and priced, so only the weight of 0 is left as a reason to refuse.
        QTest::newRow("no chargeable weight") << "110" << true << "C1000" << 1
                                              << "该工作号没有计费重量，不能按重量段导入运费！";
        // The job weighs 1274 kg and the only chosen break begins at 3000 kg. There is no lower
        // break to fall back on.
        QTest::newRow("weight below every chosen break") << "110" << true << "C3000" << 1
                                                         << "计费重量1274.00低于该报价单选择的最低重量段（3000KG），不能导入！";
        // A minimum on its own gives no price per kilo, so there is nothing to multiply by the
        // weight.
        QTest::newRow("only the minimum chosen") << "110" << true << "CM" << 1
                                                 << "该报价单没有选择重量段报价项目，不能按计费重量导入运费！";
        // Only C1000 is chosen and it has no price. In importOneFreightFee an unpriced break falls
        // to the one below; here there is none below, so the import is refused.
        QTest::newRow("no price at the weight's break") << "110" << true << "C1000" << 1
                                                        << "报价单运价“R1”在计费重量1274.00所在的重量段（1000KG）没有价格，不能导入！";
        QTest::newRow("no rate of the currency") << "110" << true << "C1000" << 1
                                                 << "汇率设置错误，不存在GBP和本位币的换算！";
        QTest::newRow("stem of no column") << "110" << true << "XX" << 1 << "报价项目“坏项”的价格列“XX”不存在，不能导入！";
    }
    void importRefusals()
    {
        QFETCH(QString, flags);
        QFETCH(bool, linked);
        QFETCH(QString, stems);
        QFETCH(int, ky);
        QFETCH(QString, message);
        // Several fixtures below are selected by the name of the data row. Renaming a row without
        // changing the comparisons would silently give it the ordinary fixture.
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(addJob(QStringLiteral("AE1"), QStringLiteral("空运出口"),
                       row == u"no chargeable weight" ? QStringLiteral("0") : QStringLiteral("1274"),
                       row == u"job of another client" ? QStringLiteral("K2") : QStringLiteral("K1")));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        // One digit is cut out for each flag, so 110 means audited and confirmed, but not void.
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), flags.mid(0, 1).toInt(), flags.mid(1, 1).toInt(),
                             flags.mid(2, 1).toInt()));
        if (ky >= 0)
            QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15"), ky));
        // All rows but one get a 1000KG price of 12.5. GBP is used for the row about the missing
        // exchange rate, CNY for the others.
        if (row != u"no price at the weight's break")
            QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c1000 = 12.5, c1000bb = ? WHERE bjbh = 'Q1'"),
                         {row == u"no rate of the currency" ? QStringLiteral("GBP") : QStringLiteral("CNY")}));
        // chooseItems copies from the template and could not produce a stem without a column. This
        // item is written by hand, with a name of its own for the message.
        if (stems == QLatin1String("XX"))
            QVERIFY(exec(QStringLiteral("INSERT INTO e_bjxm (bjbh, xmdm, xmmc, xz, sfileld, bjlist, sorder) VALUES "
                                        "('Q1', 'X', '坏项', 1, 'XX', '', 1)")));
        else
            QVERIFY(chooseItems(QStringLiteral("Q1"), stems.isEmpty() ? QStringList() : QStringList{stems}));
        // The link is written straight into the job. LinkJobsToQuotation would refuse the job of
        // another client, and that row could never reach the import.
        if (linked)
            QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        test::MessageRecorder rec;
        // The fee window takes its job from this shared context, so it has to be set before the
        // window starts.
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("AE1");
        fees::frmFeeYw w;
        w.start();
        rec.clear();
        QVERIFY(!w.ImportQuotation());
        QCOMPARE(rec.lastText(), message);
        // A refusal has to leave nothing behind, neither a fee nor a transaction still open on the
        // shared connection.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense")), QStringLiteral("0"));
        QVERIFY(!core::Db().inTransaction());
    }

    // One freight fee for the shipment, from the line the clerk picks when
    // the job names no port and two lines are offered, at the break the
    // job's chargeable weight reaches, then the other charges; all billed to
    // the job's client at the day's rates, money to cents.
    void importEndToEnd()
    {
        QVERIFY(addJob(QStringLiteral("AE1")));
        // A rate from an earlier test or from the fresh database would compete with the one
        // inserted here, so it is removed first. The new one says 712.50 CNY for 100 USD, or
        // 7.1250 for one.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                    " lapsedate) VALUES ('USD', 'CNY', 100, 712.50, current_date - 30, current_date + 30)")));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        // The differing name 头程运费 makes it visible in the fee which of the two lines was imported.
        QVERIFY(addLaneRate(QStringLiteral("R2"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("18"),
                        QStringLiteral("头程运费")));
        // Gives R2 a commission of 5, which the import has to take over from the rate. R1 has
        // none.
        QVERIFY(exec(QStringLiteral("UPDATE e_dj SET ty = 1, yj1 = 5 WHERE bh = 'R2'")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15.5")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R2"), QStringLiteral("14"), 1, QStringLiteral("到付")));
        // Audit and confirmation go through the routine here instead of being set by the helper,
        // because this test follows the whole way from quotation to fee.
        QVERIFY(rates::SetQuotationFlag(QStringLiteral("Q1"), rates::QuotationFlag::Audit).ok);
        QVERIFY(rates::SetQuotationFlag(QStringLiteral("Q1"), rates::QuotationFlag::Confirm).ok);
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c1000 = 12.5, c1000bb = 'CNY' WHERE bh = 'R1'")));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c1000 = 11.355, c1000bb = 'USD' WHERE bh = 'R2'")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C100"), QStringLiteral("C1000")}));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb, bz) VALUES "
                                    "('Q1', '3201', 50, 'CNY', '每票')")));
        // The job names no port of discharge, so after this link nothing but the clerk's pick can
        // decide between LAX and HAM.
        QVERIFY(rates::LinkJobsToQuotation(QStringLiteral("Q1"), {QStringLiteral("AE1")}).ok);
        test::MessageRecorder rec;
        // The clerk takes the second line offered (R2) in the picker.
        QStringList offered;
        // Notes what the picker offers, as rate number and port, and then places the active cell
        // in row 2. Accepting the dialog takes the line of the active cell, which is R2.
        const auto previous = ui::setModalHook([&offered](QDialog &d) {
            auto *picker = qobject_cast<fees::QuotationLinePicker *>(&d);
            if (!picker)
                return int(QDialog::Accepted);
            for (int r = 1; r <= picker->grid()->MaxRows(); ++r)
                offered << picker->grid()->GetText(1, r) + u'/' + picker->grid()->GetText(3, r);
            picker->grid()->setActiveCell(1, 2);
            return int(QDialog::Accepted);
        });
        auto restore = qScopeGuard([&previous] { ui::setModalHook(previous); });
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("AE1");
        fees::frmFeeYw w;
        w.start();
        rec.clear();
        QVERIFY(w.ImportQuotation());
        // One question and one closing message, in this order. The choice of the line happens in
        // the picker and adds no box.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确定要导入报价单应收费用吗？"),
                                           QStringLiteral("系统提示：报价单应收费用项目已经导入!")}));
        QCOMPARE(offered, (QStringList{QStringLiteral("R1/LAX"), QStringLiteral("R2/HAM")}));
        QCOMPARE(w.Grid1()->MaxRows(), 2);
        // The weight of 1274 reaches the 1000KG break. R2's price of 11.355 is rounded to 11.36
        // first, and 1274 × 11.36 gives 14472.64 USD; the unrounded price would give 14466.27. The
        // commission is 5 percent of that, 723.63. The line is marked 到付, hence COLLECT. The
        // document charge follows as one 票 at 50.00, and both are billed to K1.
        QCOMPARE(vt::test::scalarText(QStringLiteral(
                     "SELECT string_agg(balanceunitid || ':' || expensetypeid || ':' || expensetypename || ':' || "
                     "measureunitid || ':' || amount::numeric(9,2) || ':' || unitprice::numeric(9,2) || ':' || "
                     "expensesum || ':' || expensecurrid || ':' || rate::numeric(9,4) || ':' || balancetype || ':' || "
                     "commision, ',' ORDER BY expenseid) FROM bus_expense WHERE consigncode = 'AE1' AND binorout = 0")),
                 QStringLiteral("K1:3102:头程运费:KGS:1274.00:11.36:14472.6400:USD:7.1250:COLLECT:723.6300,"
                                "K1:3201:文件费:票:1.00:50.00:50.0000:CNY:1.0000:COLLECT:0.0000"));
        // The day's rates are recorded beside each fee, as for a typed fee.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(DISTINCT c.expenseid) FROM bus_expensechgrate c"
                                       " JOIN bus_expense e ON e.expenseid = c.expenseid WHERE e.consigncode = 'AE1'")),
                 QStringLiteral("2"));
        // A second import asks first about the freight fee that stands
        // (replace / add / cancel), then about the other charges: cancelled
        // or declined, it writes nothing; replacing keeps one freight fee.
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);    // import
        rec.queueAnswer(ui::Answer::Cancel); // the standing freight fee
        // Cancelling at the second question has to undo the first Yes too: the count below is
        // still two fees.
        QVERIFY(!w.ImportQuotation());
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("已有运费：\n头程运费 USD 14472.64")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense")), QStringLiteral("2"));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes); // import
        rec.queueAnswer(ui::Answer::Yes); // replace the freight fee
        rec.queueAnswer(ui::Answer::No);  // keep the other charge as it stands
        // The answers are taken in the order in which they were queued. The freight is replaced
        // and the charge left alone, so two live fees remain.
        QVERIFY(w.ImportQuotation());
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("已有报价单的其它费用：\n文件费 CNY 50.00")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense WHERE bdelflag = 0")), QStringLiteral("2"));
        // Another freight fee, as asked for: the other charge is asked about
        // once and taken in place, not added a second time.
        rec.clear();
        // The answers are import, add another freight fee, and take the quotation's charges. The
        // No at the second question means add, not stop.
        rec.queueAnswer(ui::Answer::Yes);
        rec.queueAnswer(ui::Answer::No);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.ImportQuotation());
        QVERIFY2(rec.texts().join(u'|').contains(QStringLiteral("否：保留这些费用，只增加运费。")),
                 qPrintable(rec.texts().join(u'|')));
        // Two freight fees and one document charge. Had the charge been added instead of replaced,
        // there would be four.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(DISTINCT expenseid) FROM bus_expense WHERE bdelflag = 0")),
                 QStringLiteral("3"));
    }

    // One freight fee per shipment across imports: a second import with the
    // other line picked, or after the weight was corrected, asks whether
    // its freight replaces the one standing (named), is added, or nothing
    // is imported.
    void importAgainAsksAboutTheFreightFee_data()
    {
        QTest::addColumn<QString>("change");  // between the imports
        QTest::addColumn<int>("answer");      // StandingFreight
        QTest::addColumn<QString>("freight"); // the live freight fees after, by amount
        QTest::addColumn<QString>("offered"); // this import's freight
        // The answers are held as int, so that they can stand in a data column without registering
        // the enumeration as a type.
        const int replace = int(fees::StandingFreight::Replace), add = int(fees::StandingFreight::Add),
                  cancel = int(fees::StandingFreight::Cancel);
        // At 150 kg the first line costs 150 × 15 = 2250 and the second 150 × 16 = 2400. Replacing
        // leaves the new sum alone; in the next row adding leaves both.
        QTest::newRow("other line, replaced") << "pick R2" << replace << "2400.00" << "2400.00";
        QTest::newRow("other line, added") << "pick R2" << add << "2250.00,2400.00" << "2400.00";
        QTest::newRow("other line, cancelled") << "pick R2" << cancel << "2250.00" << "2400.00";
        // The line stays the same and the weight goes from 150 to 160 kg, so 160 × 15 gives 2400
        // as well. A corrected weight has to raise the same question as another line.
        QTest::newRow("weight corrected, replaced") << "weight 160" << replace << "2400.00" << "2400.00";
        // The clerk answers replace, but the standing fee has been audited meanwhile. It keeps its
        // 2250 and the import fails.
        QTest::newRow("standing fee audited, other line: not replaced") << "audit" << replace << "2250.00" << "2400.00";
    }
    void importAgainAsksAboutTheFreightFee()
    {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(QString, freight);
        QFETCH(QString, offered);
        QVERIFY(addJob(QStringLiteral("AE1"), QStringLiteral("空运出口"), QStringLiteral("150")));
        // Sets port and link together. Both lines go to HAM, so the port does not settle the
        // choice and the picker is asked.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET xhgdm = 'HAM', bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("15")));
        QVERIFY(addLaneRate(QStringLiteral("R2"), QStringLiteral("MU"), QStringLiteral("HAM"), QStringLiteral("16")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R2"), QStringLiteral("16")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C100")}));
        QString pick = QStringLiteral("R1");
        // The lambda holds pick by reference. Changing the variable between the two imports
        // changes the clerk's choice without a new picker.
        const fees::PickQuotationLine picker = [&pick](const QString &, const QString &, const QStringList &) { return pick; };
        const auto first = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true, {}, picker);
        QVERIFY2(first.ok, qPrintable(first.message + first.error.message));
        // After the first import there is a single fee, so its number can be read without a
        // condition. It is kept to recognise the same fee later.
        const QString standing = vt::test::scalarText(QStringLiteral("SELECT expenseid FROM bus_expense"));
        if (change == u"pick R2")
            pick = QStringLiteral("R2");
        else if (change == u"weight 160")
            QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET jfzl = 160 WHERE ywlsh = 'AE1'")));
        else {
            pick = QStringLiteral("R2");
            // Marks the standing fee as audited directly in the table, between the two imports.
            QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET bauditing = 1")));
        }
        QStringList asked;
        const fees::AskStandingFreight ask = [&](const QString &question) {
            asked << question;
            return fees::StandingFreight(answer);
        };
        const auto second = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true, {}, picker, ask);
        // One question only, which has to show the number and sum of the standing fee as well as
        // the sum about to be imported.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(standing) && asked.first().contains(QStringLiteral("空运费 CNY 2250.00"))
                     && asked.first().contains(QStringLiteral("本次导入的运费为 空运费 CNY ") + offered),
                 qPrintable(asked.first()));
        // There are two ways not to succeed: the clerk cancels, or the fee may not be replaced.
        // Only the first sets cancelled, so a caller can tell a wish from a refusal.
        QCOMPARE(second.ok, answer != int(fees::StandingFreight::Cancel) && change != u"audit");
        QCOMPARE(second.cancelled, answer == int(fees::StandingFreight::Cancel));
        if (change == u"audit")
            QVERIFY2(second.message.contains(QStringLiteral("不能替换")), qPrintable(second.message));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(expensesum::numeric(19,2)::text, ',' ORDER BY expensesum)"
                                                     " FROM bus_expense WHERE bdelflag = 0")),
                 freight);
        // Replaced in place: the fee keeps its number, its change logged.
        if (answer == int(fees::StandingFreight::Replace) && second.ok) {
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT expenseid FROM bus_expense")), standing);
            // The expected two change entries are recorded under the old fee number, so what was
            // replaced can still be traced.
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expensechghistory WHERE expenseid = ?"
                                                         " AND operatetype = '修改'"),
                                          {standing}),
                     QStringLiteral("2"));
        }
        QVERIFY(!core::Db().inTransaction());
    }

    // A second import, whether the freight is replaced (a correction),
    // another added, or none stands: the other charges the job holds are
    // asked about once; yes takes the quotation's figures in place, no
    // keeps them; neither adds them twice, cancels the import nor undoes the
    // freight. Only the quotation's customer's fees (K1) are the import's:
    // a fee of the same type billed to another party (K9) is neither asked
    // about nor replaced. The closing words name each fee replaced, its
    // party and its figures before and after. Every imported fee's 发生日期
    // is a day.
    void importAsksOnceAboutCharges_data()
    {
        QTest::addColumn<QString>("freightParty"); // whom the first freight is billed to then; empty: removed
        QTest::addColumn<QString>("chargeParty");  // the same for the first charge
        QTest::addColumn<int>("freightAnswer");
        QTest::addColumn<bool>("replaceCharges");
        QTest::addColumn<QString>("freight"); // the live freight fees after
        QTest::addColumn<QString>("charges"); // the live other charges after
        QTest::addColumn<QString>("replaced"); // party and figures of each fee replaced
        const int replace = int(fees::StandingFreight::Replace), add = int(fees::StandingFreight::Add);
        // The weight goes from 150 to 160 kg and the charge from 50 to 60. With both answers
        // positive each fee is changed in place: 2250 becomes 2400, 50 becomes 60, and two fees
        // are named as replaced.
        QTest::newRow("freight replaced, yes: replaced in place")
            << "K1" << "K1" << replace << true << "K1:2400.00" << "K1:60.00"
            << "甲：空运费 CNY 2250.00 → 空运费 CNY 2400.00|甲：文件费 CNY 50.00 → 文件费 CNY 60.00";
        QTest::newRow("freight replaced, no: kept as they stand")
            << "K1" << "K1" << replace << false << "K1:2400.00" << "K1:50.00" << "甲：空运费 CNY 2250.00 → 空运费 CNY 2400.00";
        QTest::newRow("freight added, yes: replaced in place")
            << "K1" << "K1" << add << true << "K1:2250.00,K1:2400.00" << "K1:60.00"
            << "甲：文件费 CNY 50.00 → 文件费 CNY 60.00";
        QTest::newRow("freight added, no: kept as they stand")
            << "K1" << "K1" << add << false << "K1:2250.00,K1:2400.00" << "K1:50.00" << "";
        // An empty party means that the first freight fee was removed. Nobody should be asked
        // about freight then, and the answer -1 stands for no value of the enumeration, so using
        // it would be a mistake of the import.
        QTest::newRow("no freight, yes: replaced in place")
            << "" << "K1" << -1 << true << "K1:2400.00" << "K1:60.00" << "甲：文件费 CNY 50.00 → 文件费 CNY 60.00";
        QTest::newRow("no freight, no: kept as they stand") << "" << "K1" << -1 << false << "K1:2400.00" << "K1:50.00" << "";
        // The first freight fee now belongs to K9. The import asks nothing about it, leaves it at
        // 2250, and adds a new fee for K1. The answer replace is on offer but must not be called
        // for.
        QTest::newRow("another party's freight: not the import's")
            << "K9" << "K1" << replace << true << "K1:2400.00,K9:2250.00" << "K1:60.00"
            << "甲：文件费 CNY 50.00 → 文件费 CNY 60.00";
        // The same for the charge: K9 keeps its 50 and K1 receives a fee of 60, although yes was
        // the prepared answer.
        QTest::newRow("another party's charge: not the import's")
            << "K1" << "K9" << replace << true << "K1:2400.00" << "K1:60.00,K9:50.00"
            << "甲：空运费 CNY 2250.00 → 空运费 CNY 2400.00";
    }
    void importAsksOnceAboutCharges()
    {
        QFETCH(QString, freightParty);
        QFETCH(QString, chargeParty);
        QFETCH(int, freightAnswer);
        QFETCH(bool, replaceCharges);
        QFETCH(QString, freight);
        QFETCH(QString, charges);
        QFETCH(QString, replaced);
        QVERIFY(addJob(QStringLiteral("AE1"), QStringLiteral("空运出口"), QStringLiteral("150")));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET xhgdm = 'HAM', bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("15")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C100")}));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb, bz) VALUES ('Q1', '3201', 50, 'CNY', '')")));
        QStringList asked;
        // Serves both imports and counts the questions in asked. The first import has no fees to
        // ask about, so the list must still be empty after it.
        const fees::AskImportQuestion askCharges = [&](const QString &q) {
            asked << q;
            return replaceCharges;
        };
        const auto first = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true, askCharges);
        QVERIFY2(first.ok, qPrintable(first.message + first.error.message));
        QVERIFY(asked.isEmpty());
        // The freight and the charge billed to another party, or the freight
        // removed; the weight and a charge corrected.
        const auto moveTo = [](const QString &party, const char *type) {
            // Removing means setting bdelflag, so the row itself stays in the table and the later
            // queries have to filter on the flag. For a party, code and name are changed together;
            // the name 甲 is the one expected in the closing words.
            return party.isEmpty()
                ? exec(QStringLiteral("UPDATE bus_expense SET bdelflag = 1 WHERE expensetypeid = ?"), {QString::fromLatin1(type)})
                : exec(QStringLiteral("UPDATE bus_expense SET balanceunitid = ?, balanceunitname = ? WHERE expensetypeid = ?"),
                       {party, party == u"K1" ? QStringLiteral("甲") : QStringLiteral("丙"), QString::fromLatin1(type)});
        };
        QVERIFY(moveTo(freightParty, "3102"));
        QVERIFY(moveTo(chargeParty, "3201"));
        // Weight and charge are corrected after the first import. Each figure in the result thus
        // shows whether it is the old one or the new one.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET jfzl = 160 WHERE ywlsh = 'AE1'")));
        QVERIFY(exec(QStringLiteral("UPDATE e_qtfybj SET fyje = 60 WHERE bjbh = 'Q1'")));
        int freightAsked = 0;
        const fees::AskStandingFreight answer = [&](const QString &) {
            ++freightAsked;
            return fees::StandingFreight(freightAnswer);
        };
        const auto second = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true, askCharges, {}, answer);
        QVERIFY2(second.ok && !second.cancelled, qPrintable(second.message + second.error.message));
        // A question is due exactly when a fee of that kind stands for K1. This covers both the
        // removed freight and the fees moved to K9.
        QCOMPARE(freightAsked, freightParty == u"K1" ? 1 : 0);
        QCOMPARE(asked.size(), chargeParty == u"K1" ? 1 : 0);
        if (!asked.isEmpty())
            QVERIFY2(asked.first().contains(QStringLiteral("文件费 CNY 50.00（费用单号 ")) && asked.first().contains(QStringLiteral("，甲）")),
                     qPrintable(asked.first()));
        // Grouped by party, so that a fee of K9 standing beside the new one of K1 can be seen as
        // such, for example K1:2400.00,K9:2250.00.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(balanceunitid || ':' || expensesum::numeric(19,2), ',' "
                                                     "ORDER BY balanceunitid, expensesum) FROM bus_expense WHERE bdelflag = 0 "
                                                     "AND expensetypeid = '3102'")),
                 freight);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(balanceunitid || ':' || expensesum::numeric(19,2), ',' "
                                                     "ORDER BY balanceunitid) FROM bus_expense WHERE bdelflag = 0 "
                                                     "AND expensetypeid = '3201'")),
                 charges);
        // Each replaced fee said with its number, its party and old → new.
        QStringList said;
        // Fee numbers change from run to run, so each line is taken apart: the number is checked
        // against the table and then cut out. What remains has the form 甲：空运费 CNY 2250.00 → 空运费
        // CNY 2400.00 and can be compared as fixed text.
        for (const QString &line : second.replaced) {
            static const QRegularExpression number(QStringLiteral("费用单号 ([^，]+)，"));
            const auto m = number.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            QVERIFY2(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense WHERE expenseid = ?"), {m.captured(1)}) == u"1",
                     qPrintable(line));
            said << QString(line).remove(QRegularExpression(QStringLiteral("^.*（费用单号 [^，]+，")))
                        .replace(QStringLiteral("）："), QStringLiteral("："));
        }
        QCOMPARE(said.join(u'|'), replaced);
        // Counts fees whose date carries a time of day. None may exist, whether they were inserted
        // or replaced by the import.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense WHERE occurdate <> date_trunc('day', occurdate)")),
                 QStringLiteral("0"));
        // Whichever road writes the date, the table keeps the day.
        QVERIFY(exec(QStringLiteral("UPDATE bus_expense SET occurdate = '2026-12-16 21:05:45'")));
        // The time was written by plain SQL past the program, so it must be the database that cuts
        // it off.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT DISTINCT occurdate::text FROM bus_expense")),
                 QStringLiteral("2026-12-16 00:00:00"));
        QVERIFY(!core::Db().inTransaction());
    }

    // A freight fee another desk changes between the question and the
    // write stops the import: the clerk was asked about what stood then.
    void importFreightChangedMeanwhile()
    {
        QVERIFY(addJob(QStringLiteral("AE1"), QStringLiteral("空运出口"), QStringLiteral("150")));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET xhgdm = 'HAM', bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("15")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C100")}));
        // The first import puts a fee of 150 × 15 = 2250 in place. No callbacks are needed, as
        // there is one line to the port and no standing fee.
        QVERIFY(fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true).ok);
        const QString standing = vt::test::scalarText(QStringLiteral("SELECT expenseid FROM bus_expense"));
        // The second session is opened beforehand, so the callback only has to run its statement.
        db::Connection desk2;
        QVERIFY(desk2.open(core::Db().params()));
        // The other desk's change happens inside the question. It also shows that the import holds
        // no lock on the fee while it waits for the clerk, because the update would otherwise wait
        // for the import and the import for the answer.
        const fees::AskStandingFreight ask = [&](const QString &) {
            // While the question is open another desk changes the fee.
            desk2.execute(QStringLiteral("UPDATE bus_expense SET expensesum = 2300, unitprice = 2300, amount = 1"
                                         " WHERE expenseid = ?"),
                          {standing});
            return fees::StandingFreight::Replace;
        };
        const auto second = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true, {}, {}, ask);
        // The clerk agreed to replace 2250, but 2300 stands there now. The import has to notice
        // this when it writes, and ask for a new start instead of overwriting.
        QVERIFY(!second.ok);
        QVERIFY2(second.message.contains(standing) && second.message.contains(QStringLiteral("请重新导入")),
                 qPrintable(second.message));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(expensesum::numeric(19,2)::text, ',')"
                                                     " FROM bus_expense WHERE bdelflag = 0")),
                 QStringLiteral("2300.00"));
        QVERIFY(!core::Db().inTransaction());
    }

    // The break of the weight, and the minimum below it.
    void importWeightBreaks_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("fee"); // unit:quantity:price:sum
        // 20 kg at the N price of 25 make 500, more than the minimum of 300, so the fee is charged
        // by weight.
        QTest::newRow("below 45 kg: N") << "20" << "KGS:20.00:25.00:500.0000";
        // 8 kg at 25 would make 200. The minimum of 300 is higher and is charged as one unit of
        // MIN, not as 8 kg at a raised price.
        QTest::newRow("below the minimum") << "8" << "MIN:1.00:300.00:300.0000";
        // The lower edge belongs to the break: exactly 45 kg already pays the 45KG price of 22,
        // which gives 990.
        QTest::newRow("45 kg") << "45" << "KGS:45.00:22.00:990.0000";
        QTest::newRow("at 100 kg") << "100" << "KGS:100.00:15.00:1500.0000";
        // The weight is not rounded up to a full kilo: 299.5 × 15 gives 4492.50.
        QTest::newRow("a fraction of a kilo") << "299.5" << "KGS:299.50:15.00:4492.5000";
        QTest::newRow("1000 kg and more") << "1274" << "KGS:1274.00:12.50:15925.0000";
    }
    void importWeightBreaks()
    {
        QFETCH(QString, weight);
        QFETCH(QString, fee);
        QVERIFY(addJob(QStringLiteral("AE1"), QStringLiteral("空运出口"), weight));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c1000 = 12.5, c1000bb = 'CNY' WHERE bh = 'R1'")));
        // C300 is left out although the line has a price of 16 for it. A weight between 300 and
        // 1000 kg would therefore stay with the 100KG price.
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("CN"), QStringLiteral("C0"),
                                                   QStringLiteral("C100"), QStringLiteral("C1000")}));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        const fees::QuotationImportOutcome out = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true);
        QVERIFY2(out.ok, qPrintable(out.message + out.error.message));
        // One freight fee, even though five breaks are chosen. The breaks are alternatives and not
        // separate fees.
        QCOMPARE(out.freightFees, 1);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT measureunitid || ':' || amount::numeric(9,2) || ':' || "
                                       "unitprice::numeric(9,2) || ':' || expensesum FROM bus_expense")),
                 fee);
    }

    // Of the lines marked for import, those to the job's port of discharge.
    void importTakesTheJobsDestination()
    {
        // No picker is handed over in this test. With two lines marked for import, only the job's
        // port can lead to the right one.
        QVERIFY(addJob(QStringLiteral("AE1")));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET xhgdm = 'HAM' WHERE ywlsh = 'AE1'")));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addLaneRate(QStringLiteral("R2"), QStringLiteral("CA"), QStringLiteral("HAM"), QStringLiteral("18")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R2"), QStringLiteral("14")));
        // The two lines get different prices, 12.5 and 11.5, so the unit price of the fee is
        // enough to tell which line was taken.
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c1000 = CASE bh WHEN 'R1' THEN 12.5 ELSE 11.5 END,"
                                    " c1000bb = 'CNY' WHERE bjbh = 'Q1'")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("C1000")}));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        const fees::QuotationImportOutcome out = fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true);
        QVERIFY2(out.ok, qPrintable(out.message + out.error.message));
        QCOMPARE(out.freightFees, 1);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT unitprice::numeric(9,2)::text FROM bus_expense")), QStringLiteral("11.50"));
    }

    // One freight fee per shipment, whatever the quotation offers: the line
    // of the job's port (and carrier), the clerk's pick when several could
    // carry it, the break from its weight on, a minimum in another currency
    // compared at the day's rates; a job of another kind is told why not.
    void importOneFreightFee_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("port");    // the job's port of discharge
        QTest::addColumn<QString>("carrier"); // the job's carrier
        QTest::addColumn<QString>("lines");   // bh:carrier:port:100KG price, ...
        QTest::addColumn<QString>("stems");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("prices");  // extra SQL on the lines
        QTest::addColumn<QString>("pick");    // the clerk's pick; "" no picker, "-" cancels
        QTest::addColumn<QString>("expected"); // the fee (unit:quantity:price:sum:currency) or the message
        const QString air = QStringLiteral("空运出口");
        // All lower breaks and the minimum. Rows that test a missing break name their own shorter
        // list.
        const QString all = QStringLiteral("CM,CN,C0,C100,C300");
        // Only R2 goes to HAM, so it is taken without asking: 150 × 14 = 2100.
        QTest::newRow("one line to the port")
            << air << "HAM" << "" << "R1:CA:LAX:15,R2:CA:HAM:14" << all << "150" << "" << ""
            << "KGS:150.00:14.00:2100.0000:CNY";
        // The import gets no picker, so it cannot ask. It has to name the number of lines and
        // refuse; it must not take the first or the cheapest.
        QTest::newRow("two lines to the port, none picked")
            << air << "HAM" << "" << "R1:CA:HAM:15,R2:MU:HAM:14" << all << "150" << "" << ""
            << "报价单“Q1”有2条到卸货港HAM的运价，一票只导入一笔运费，请选择其中一条。";
        QTest::newRow("two lines to the port, the clerk picks one")
            << air << "HAM" << "" << "R1:CA:HAM:15,R2:MU:HAM:14" << all << "150" << "" << "R1"
            << "KGS:150.00:15.00:2250.0000:CNY";
        QTest::newRow("two lines to the port, the pick cancelled")
            << air << "HAM" << "" << "R1:CA:HAM:15,R2:MU:HAM:14" << all << "150" << "" << "-" << "cancelled";
        // The same two lines as above, but the job now names the carrier MU. That leaves R2 alone,
        // and no pick is needed.
        QTest::newRow("two lines to the port, the job's carrier")
            << air << "HAM" << "MU" << "R1:CA:HAM:15,R2:MU:HAM:14" << all << "150" << "" << ""
            << "KGS:150.00:14.00:2100.0000:CNY";
        QTest::newRow("no port, two lines, none picked")
            << air << "" << "" << "R1:CA:LAX:15,R2:CA:HAM:14" << all << "150" << "" << ""
            << "工作号“AE1”没有卸货港，报价单“Q1”有2条运价可以导入，一票只导入一笔运费，请选择其中一条。";
        QTest::newRow("no port, two lines, the clerk picks one")
            << air << "" << "" << "R1:CA:LAX:15,R2:CA:HAM:14" << all << "150" << "" << "R2"
            << "KGS:150.00:14.00:2100.0000:CNY";
        // The job goes to FRA and neither line does. Falling back to lines for other ports would
        // bill the wrong freight.
        QTest::newRow("port not quoted")
            << air << "FRA" << "" << "R1:CA:LAX:15,R2:CA:HAM:14" << all << "150" << "" << ""
            << "报价单“Q1”没有到卸货港FRA的有效运价，不能导入！";
        // 2 kg at 5 USD make 10 USD, or 71.25 CNY at 7.125. That is below the minimum of 300 CNY,
        // so MIN is charged, in its own currency.
        QTest::newRow("minimum in another currency above the charge")
            << air << "HAM" << "" << "R1:CA:HAM:15" << all << "2" << "cn = 5, cnbb = 'USD'" << ""
            << "MIN:1.00:300.00:300.0000:CNY";
        // 100 kg at 5 USD make 500 USD, or 3562.50 CNY, well above the minimum. The fee stays in
        // USD. Compared as bare numbers the result would be the same here, but not in a case such
        // as the one before with a higher price.
        QTest::newRow("minimum in another currency below the charge")
            << air << "HAM" << "" << "R1:CA:HAM:15" << "CM,CN" << "100" << "cn = 5, cnbb = 'USD'" << ""
            << "KGS:100.00:5.00:500.0000:USD";
        // Without a rate for GBP nobody can say which amount is higher. The import stops instead
        // of guessing.
        QTest::newRow("minimum in a currency without a rate")
            << air << "HAM" << "" << "R1:CA:HAM:15" << all << "2" << "cn = 5, cnbb = 'USD', cmbb = 'GBP'" << ""
            << "最低收费的币种（GBP）与重量段运价的币种（USD）不同，当天没有GBP和本位币的汇率，无法比较最低收费，不能导入！";
        // The highest chosen break also covers whatever lies above it: 1200 kg pay the 100KG price
        // of 15, which gives 18000.
        QTest::newRow("weight above the highest break quoted")
            << air << "HAM" << "" << "R1:CA:HAM:15" << "CM,C100" << "1200" << "" << ""
            << "KGS:1200.00:15.00:18000.0000:CNY";
        // 350 kg belong to the 300KG break, whose price is 0 here. The next lower priced break
        // applies, so 350 × 15 gives 5250.
        QTest::newRow("an unpriced break falls to the one below")
            << air << "HAM" << "" << "R1:CA:HAM:15" << all << "350" << "c300 = 0" << ""
            << "KGS:350.00:15.00:5250.0000:CNY";
        // Sea and air import are refused with different words, since the sea message also tells
        // the clerk where to enter the fees instead.
        QTest::newRow("a sea job")
            << "海运出口" << "HAM" << "" << "R1:CA:HAM:15" << all << "150" << "" << ""
            << "工作号“AE1”是海运出口业务：报价单只能关联空运出口工作号，海运报价单没有关联，不能导入。"
               "海运的应收费用请在“应收”中用“增加(A)”逐笔录入。";
        QTest::newRow("an air-import job")
            << "空运进口" << "HAM" << "" << "R1:CA:HAM:15" << all << "150" << "" << ""
            << "工作号“AE1”是空运进口业务：报价单只能关联并导入空运出口工作号！";
    }
    void importOneFreightFee()
    {
        QFETCH(QString, kind);
        QFETCH(QString, port);
        QFETCH(QString, carrier);
        QFETCH(QString, lines);
        QFETCH(QString, stems);
        QFETCH(QString, weight);
        QFETCH(QString, prices);
        QFETCH(QString, pick);
        QFETCH(QString, expected);
        // Rates are not cleared by init. The rate for USD is set again for each row, so the
        // conversions above do not depend on which test ran before.
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_exchangerate WHERE ycur = 'USD' AND scur = 'CNY'")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_exchangerate (ycur, scur, norm, rateofexchange, inuredate,"
                                    " lapsedate) VALUES ('USD', 'CNY', 100, 712.50, current_date - 30, current_date + 30)")));
        QVERIFY(addJob(QStringLiteral("AE1"), kind, weight));
        // An empty text in the data becomes NULL in the job, so that a job without a port or
        // carrier looks as it does when nothing was entered.
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET xhgdm = NULLIF(?, ''), hkgsdm = NULLIF(?, ''), bjbh = 'Q1'"
                                    " WHERE ywlsh = 'AE1'"),
                     {port, carrier}));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        // Each line is split into number, carrier, port and price. The price goes into the rate as
        // well as into the line.
        for (const QString &line : lines.split(u',')) {
            const QStringList f = line.split(u':');
            QVERIFY(addLaneRate(f[0], f[1], f[2], f[3]));
            QVERIFY(addLine(QStringLiteral("Q1"), f[0], f[3]));
        }
        // The text from the data is put into the UPDATE as it stands, so a row can change several
        // columns at once, for example the N price together with its currency.
        if (!prices.isEmpty())
            QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET ") + prices + QStringLiteral(" WHERE bjbh = 'Q1'")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), stems.split(u',')));
        QStringList offered;
        // An empty std::function-like picker means that nobody can be asked. With - in the data
        // the picker exists and returns an empty text, which has to count as cancelling.
        fees::PickQuotationLine picker;
        if (!pick.isEmpty())
            picker = [&](const QString &, const QString &bjbh, const QStringList &rateNumbers) {
                offered = rateNumbers;
                return bjbh == u"Q1" && pick != u"-" ? pick : QString();
            };
        const fees::QuotationImportOutcome out =
            fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true, {}, picker);
        // Whenever a picker is used, both lines must have been offered to it, also in the row in
        // which the clerk then cancels.
        if (!pick.isEmpty())
            QCOMPARE(offered.size(), 2);
        // Three outcomes share one column. Messages are recognised by their full-width
        // punctuation, which a fee text never has, because that uses only plain colons. A new
        // message without such a sign would be taken for a fee.
        if (expected == u"cancelled") {
            QVERIFY(!out.ok && out.cancelled && out.message.isEmpty());
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense")), QStringLiteral("0"));
        } else if (expected.contains(u'：') || expected.contains(u'！') || expected.contains(u'。')) {
            QVERIFY(!out.ok);
            QCOMPARE(out.message, expected);
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense")), QStringLiteral("0"));
        } else {
            QVERIFY2(out.ok, qPrintable(out.message + out.error.message));
            QCOMPARE(out.freightFees, 1);
            QCOMPARE(vt::test::scalarText(QStringLiteral(
                         "SELECT string_agg(measureunitid || ':' || amount::numeric(9,2) || ':' || unitprice::numeric(9,2)"
                         " || ':' || expensesum || ':' || expensecurrid, ',') FROM bus_expense")),
                     expected);
        }
        // Applies to all three outcomes: whether imported, refused or cancelled, the shared
        // connection must be left without an open transaction.
        QVERIFY(!core::Db().inTransaction());
    }

    // An insert that fails leaves no fee of the run.
    void importRollsBackWhole()
    {
        QVERIFY(addJob(QStringLiteral("AE1")));
        QVERIFY(addLaneRate(QStringLiteral("R1"), QStringLiteral("CA"), QStringLiteral("LAX"), QStringLiteral("18")));
        QVERIFY(addFlaggedQuotation(QStringLiteral("Q1"), 1, 1));
        QVERIFY(addLine(QStringLiteral("Q1"), QStringLiteral("R1"), QStringLiteral("15")));
        QVERIFY(exec(QStringLiteral("UPDATE e_bjmx SET c1000 = 12.5, c1000bb = 'CNY' WHERE bh = 'R1'")));
        QVERIFY(chooseItems(QStringLiteral("Q1"), {QStringLiteral("CM"), QStringLiteral("C1000")}));
        // The remark BOOM ends up in the remark of the fee and sets off the trigger below. The
        // freight fee carries no such remark and can be inserted.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb, bz) VALUES "
                                    "('Q1', '3201', 50, 'CNY', 'BOOM')")));
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET bjbh = 'Q1' WHERE ywlsh = 'AE1'")));
        // The failure comes from the database in the middle of the run, when all checks beforehand
        // have passed. No refusal of the import itself could test the rollback in this way.
        QVERIFY(exec(QStringLiteral(
            "CREATE FUNCTION t_boom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.expenseremark = 'BOOM' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$")));
        QVERIFY(exec(QStringLiteral(
            "CREATE TRIGGER t_boom BEFORE INSERT ON bus_expense FOR EACH ROW EXECUTE FUNCTION t_boom()")));
        // The trigger goes before the function, because PostgreSQL will not drop a function that a
        // trigger still uses. Left behind, the trigger would stay on bus_expense for the rest of
        // the run.
        auto drop = qScopeGuard([] {
            exec(QStringLiteral("DROP TRIGGER t_boom ON bus_expense"));
            exec(QStringLiteral("DROP FUNCTION t_boom()"));
        });
        const fees::QuotationImportOutcome out =
            fees::ImportQuotation(QStringLiteral("AE1"), QStringLiteral("Q1"), true);
        QVERIFY(!out.ok);
        // A database error arrives in error, unlike a refusal, whose words stand in message. The
        // count that follows shows that the freight fee was taken back too.
        QVERIFY2(out.error.message.contains(QStringLiteral("injected failure")), qPrintable(out.error.message));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM bus_expense")), QStringLiteral("0"));
        QVERIFY(!core::Db().inTransaction());
    }
};

VT_TEST_MAIN(TstQuotationWork)
#include "tst_quotationwork.moc"
