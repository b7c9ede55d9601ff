// Sea rates and sea quotations: the entry window's rows and prices, the
// no-expiry date, the correction rules, the query conditions, the list's
// delete, the container-type corrections, the quotation sheet and its
// price sheet, the shared number series, and the quotation list's marks.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/Rights.h"
#include "client/grid/GridLayout.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/rates/FrmBJCX.h"
#include "client/rates/FrmBJDXS.h"
#include "client/rates/FrmSQJBJXZZ.h"
#include "client/rates/SeaMatchList.h"
#include "client/rates/SeaRateRecords.h"
#include "client/rates/SeaRateStore.h"
#include "client/rates/frmBJLB.h"
#include "client/rates/frmseaBJLB.h"
#include "client/rates/frmseaDJCX.h"
#include "client/rates/frmseaPrice.h"
#include "client/rates/frmseaYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrintCheck.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmBJDXS.h"
#include "ui_frmseaYJSR.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace vt;
using rates::frmseaYJSR;

namespace {

using vt::test::exec;


// QString::toInt gives 0 for a text that holds no number, so 0 stands for an empty result as well
// as for a count of no rows. The parameters go to the query's placeholders in order.
int count(const QString &sql, const QVariantList &params = {}) { return vt::test::scalarText(sql, params).toInt(); }

// The text the entry window reports after a save that worked, compared character by character.
// FrmSQJBJXZZ reports nearly the same sentence with a full-width colon, so this constant does not
// match that window's message.
const QString kSaved = QStringLiteral("系统提示:系统保存成功，请继续……");

// A new entry from Shanghai by carrier COSCO to the given ports, with the
// rates of the first container rows (20’GP, 40’GP, 40’HC, 40’HQ) typed.
void fillEntry(frmseaYJSR &w, const QStringList &ports, const QStringList &rates)
{
    // The mode is set before Data_Load because loading is what fills the window for it; tests that
    // open a stored rate set mIsNew to false and mBH in the same place.
    w.mIsNew = true;
    w.Data_Load();
    // The name goes in before its code: codesAndPortAreas shows that emptying a name box empties
    // its code box too, so the code is set last to be sure that it stays. The same order holds for
    // carrier and lane.
    w.form()->TXTZYG->setText(QStringLiteral("上海"));
    w.form()->txtZYGDM->setText(QStringLiteral("CNSHA"));
    w.form()->txtCGS->setText(QStringLiteral("中远海运"));
    w.form()->txtCGSDM->setText(QStringLiteral("COSCO"));
    w.form()->txtHX->setText(QStringLiteral("欧洲线"));
    w.form()->txtHXDM->setText(QStringLiteral("EUR"));
    // AddPort takes the port's code and its name. The name is made from the code here, so DEHAM is
    // entered as “DEHAM港”, which no test compares.
    for (const QString &p : ports)
        w.AddPort(p, p + QStringLiteral("港"));
    // Sheet rows count from 1 and list entries from 0, so rates[0] lands on row 1, 20’GP. Rows
    // past the end of the list keep what Data_Load gave them.
    for (int r = 0; r < rates.size(); ++r) {
        w.sp2()->SetText(frmseaYJSR::TypeRate, r + 1, rates[r]);
        // The cell rule is run by hand after the text is set: it works out the correction and the
        // authorised price from the typed rate, and the save is tested with the prices it leaves.
        w.typeCellChanged(frmseaYJSR::TypeRate, r + 1);
    }
}

// A live sea rate valid from yesterday for a year.
void addRate(const QString &bh, const QString &carrier, const QString &port, const QString &portName,
             const QString &type, const QString &yj1, const QString &bjxzz, const QString &item = QStringLiteral("0096"),
             const QString &lane = QStringLiteral("EUR"))
{
    // The item is bound twice, once for lxdm and once for the CASE that picks its name, and yj1 is
    // bound twice because yj and yj1 get the same amount. The dates hang on current_date, so the
    // rate is live whatever day the tests run. A failed QVERIFY in a helper leaves the helper
    // alone: the test is marked as failed but its body goes on.
    QVERIFY(exec(QStringLiteral(
                     "INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, zygmc, "
                     "xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, bjxzz) VALUES (?, ?, CASE WHEN ? = '31' THEN '空运费' ELSE "
                     "'海运费' END, ?, ?, ?, ?, '', ?, ?, 'USD', 'CNSHA', '上海', ?, ?, 'CY-CY', current_date - 1, "
                     "current_date + 365, ?, ?)"),
                 {bh, item, item, lane, lane, carrier, carrier + QStringLiteral("船公司"), type, yj1, port, portName, yj1,
                  bjxzz}));
}

// Three live rates over two ports and two carriers: MSK 20’GP and COSCO
// 40’HQ to Rotterdam, COSCO 20’GP to Hamburg.
void addPortRates()
{
    // A quoted price is yj1 plus bjxzz, so these rates are quoted at 100 + 20 = 120, 300 + 40 =
    // 340 and 150 + 20 = 170. Tests of the price sheet rely on these sums and on there being three
    // different pairs of port and carrier.
    addRate(QStringLiteral("S1"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
            QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("20"));
    addRate(QStringLiteral("S2"), QStringLiteral("COSCO"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
            QStringLiteral("40’HQ"), QStringLiteral("300"), QStringLiteral("40"));
    addRate(QStringLiteral("S3"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
            QStringLiteral("20’GP"), QStringLiteral("150"), QStringLiteral("20"));
}

// 生成 of the criteria window, with the sheet it opens handed to onSheet
// while it is shown.
bool generateWith(rates::FrmBJCX &maker, const std::function<void(rates::FrmBJDXS &)> &onSheet)
{
    // The hook takes the place of the modal loop: the sheet is handed to onSheet and then 0 is
    // returned, as for other dialogs, which qobject_cast turns into null and skips. Nothing
    // presses a button, so a caller that wants the sheet stored has to call Save inside onSheet.
    const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
        if (auto *sheet = qobject_cast<rates::FrmBJDXS *>(&d))
            onSheet(*sheet);
        return 0;
    });
    const bool generated = maker.Generate();
    // The former hook goes back before the function returns, because the lambda refers to onSheet,
    // which may not outlive this call.
    ui::setModalHook(before);
    return generated;
}

} // namespace

// Qt Test runs initTestCase once and init before each test function and each of its data rows. The
// tests share one database and commit what they store, so each builds its own rates after init has
// emptied the tables. Where a MessageRecorder is used it is declared before the windows, so it is
// destroyed after them and still takes a message sent while they close.
class TstSeaRates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The login is set before windows are made, since they read the user from it. The name
        // matters too: listSoftDelete expects it in the xgrxm of the rate it deletes.
        core::editLogin().userId = QStringLiteral("YJ");
        core::editLogin().userName = QStringLiteral("运价员小周");
        // Rights may have been cached for whoever was logged in before; dropping them makes the
        // next check look up the rights of YJ.
        core::ResetRightsCache();
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
                                    "('YJ', '运价员小周', '1;', 1)")));
        // COSCO and MSK serve as carriers and KH01 as the customer. The rates of addRate do not
        // take their carrier names from here: they carry the code followed by “船公司”, and those are
        // the names the sheets and prints are compared with.
        QVERIFY(exec(QStringLiteral("INSERT INTO d_khzb (khbm, zwqc, zwjc) VALUES ('COSCO', '中远海运', '中远'), "
                                    "('MSK', '马士基', '马士基'), ('KH01', '上海甲贸易公司', '甲贸易')")));
    }

    void init()
    {
        // With the three tables emptied before each data row, a test can count a whole table. The
        // number series are not reset, so tests compare a new number with others drawn around it
        // and not with a fixed one.
        QVERIFY(exec(QStringLiteral("DELETE FROM seae_dj")));
        QVERIFY(exec(QStringLiteral("DELETE FROM seae_bjd")));
        QVERIFY(exec(QStringLiteral("DELETE FROM seae_bjmx")));
        // A new entry proposes its corrections from this table and a save copies the quotation
        // correction from it. What one test leaves here, such as the 12.35 and 40 of
        // containerCorrections, would change the prices of the next.
        QVERIFY(exec(QStringLiteral("UPDATE inf_container SET sqjxzz = 0, bjxzz = 0")));
    }

    // Two ports × three types of which one keeps rate 0: four rows, each
    // its own number of the series the air rates draw from.
    void entryWritesOneRowPerPortAndPricedType()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        int refreshes = 0;
        // afterSave is the window's call back to whoever opened it; the count shows that one save
        // of four rows calls it once, not once a row.
        w.afterSave = [&] { ++refreshes; };
        // Every type proposes a correction: the type whose rate stays 0 has
        // no authorised price all the same.
        QVERIFY(exec(QStringLiteral("UPDATE inf_container SET sqjxzz = 50")));
        // The corrections are set before fillEntry because the window reads them when it loads.
        // The typed rates then become 1000 + 50 = 1050 and 1800 + 50 = 1850, while the 0 typed for
        // 40’HC takes its correction back to 0.
        fillEntry(w, {QStringLiteral("DEHAM"), QStringLiteral("NLRTM")},
                  {QStringLiteral("1000"), QStringLiteral("1800"), QStringLiteral("0")});
        // Row 4 is 40’HQ, for which no rate was typed; without it three types remain, two of them
        // priced, and 2 ports × 2 types makes the four rows expected.
        w.RemoveContainerRow(4);
        // A number is drawn before the save and one after it. The four new numbers have to lie
        // strictly between the two, which shows that the save draws from this same series, and
        // DISTINCT shows that no two rows share a number.
        const QString before = core::GetAutoID(QStringLiteral("E_DJ"));
        QVERIFY(w.Save());
        const QString after = core::GetAutoID(QStringLiteral("E_DJ"));
        QCOMPARE(refreshes, 1);
        QVERIFY(rec.texts().contains(kSaved));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj")), 4);
        QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT bh) FROM seae_dj WHERE bh > ? AND bh < ?"), {before, after}),
                 4);
        // A type without rate and correction is left out for both ports; it is not written as a
        // row with price 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj WHERE xxmc = '40’HC'")), 0);
        // The typed 1800 plus the proposed 50. The column keeps four decimals, so the text read
        // back is 1850.0000.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT yj1 FROM seae_dj WHERE xhgdm = 'NLRTM' AND xxmc = '40’GP'")),
                 QStringLiteral("1850.0000"));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT lxdm || '/' || zygdm || '/' || cgsdm || '/' || hxdm FROM seae_dj LIMIT 1")),
                 QStringLiteral("0096/CNSHA/COSCO/EUR"));
        // The window goes on with the last rate alone: a further save
        // changes that rate only.
        QCOMPARE(w.Sp1()->MaxRows(), 1);
        QCOMPARE(w.sp2()->MaxRows(), 1);
        // mBH is kept now, before the second save, to name the row the window went on with.
        const QString last = w.mBH;
        w.sp2()->SetText(frmseaYJSR::TypeRate, 1, QStringLiteral("1900"));
        w.typeCellChanged(frmseaYJSR::TypeRate, 1);
        QVERIFY(w.Save());
        // Still four rows: the second save updates a row where the first inserted. The checks
        // below show that one row alone has the new rate, and that it has the type and port of the
        // row named by mBH.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj")), 4);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj WHERE yj = 1900")), 1);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT xxmc || xhgdm FROM seae_dj WHERE yj = 1900")),
                 vt::test::scalarText(QStringLiteral("SELECT xxmc || xhgdm FROM seae_dj WHERE bh = ?"), {last}));
    }

    void emptyExpiryMeansNoExpiry()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        fillEntry(w, {QStringLiteral("DEHAM")}, {QStringLiteral("1000")});
        // An empty expiry box is stored as a fixed far date, so queries can compare sxrq1 with a
        // day without a special case for null.
        w.expiry()->clear();
        QVERIFY(w.Save());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sxrq1::text FROM seae_dj")), QStringLiteral("2100-01-01"));
        frmseaYJSR again;
        again.mIsNew = false;
        // One port and one priced type make one row, so the query without a condition finds the
        // rate just saved.
        again.mBH = vt::test::scalarText(QStringLiteral("SELECT bh FROM seae_dj"));
        again.Data_Load();
        // The far date comes back as an empty box and is not shown to the clerk. Turning it back
        // must not count as an edit either, or a window just opened would already be dirty.
        QVERIFY(again.expiry()->isEmpty());
        QVERIFY(!again.isDirty());
    }

    // 上条 and 下条 step through the list's rates and stop at either end;
    // text with an apostrophe is stored as typed.
    void stepThroughListedRates()
    {
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("0"));
        addRate(QStringLiteral("S2"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("40’GP"), QStringLiteral("200"), QStringLiteral("0"));
        frmseaYJSR w;
        // XReader holds the rate numbers in the order of the list and readerPos is a position in
        // it counted from 0. The window is opened on S1 by hand, so the position and mBH have to
        // be set to the same rate.
        w.XReader = {QStringLiteral("S1"), QStringLiteral("S2")};
        w.readerPos = 0;
        w.mIsNew = false;
        w.mBH = QStringLiteral("S1");
        w.Data_Load();
        w.StepPrevious();
        // At position 0 the step back gives a message and leaves the position alone, which is why
        // the next step forward reaches S2 and not S1.
        QCOMPARE(rec.lastText(), QStringLiteral("当前记录已经指向首记录！"));
        w.StepNext();
        QCOMPARE(w.mBH, QStringLiteral("S2"));
        QCOMPARE(w.form()->txtCGSDM->text(), QStringLiteral("MSK"));
        w.StepNext();
        QCOMPARE(rec.lastText(), QStringLiteral("当前记录已经指向尾记录！"));
        w.form()->txtBZH->setText(QStringLiteral("O'Neil's 备注"));
        // After a step, a save goes to the rate stepped onto. The row count stays at 2, so the
        // text was written into S2 and no new rate was made.
        QVERIFY(w.Save());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bzh FROM seae_dj WHERE bh = 'S2'")), QStringLiteral("O'Neil's 备注"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj")), 2);
    }

    // A rate the list deleted (flagged, as its delete does) is no longer
    // the window's: a step onto it is refused and the window keeps showing
    // and saving the rate before; a window that showed it before the delete
    // is refused its save. Neither writes into the deleted rate.
    void deletedRateIsGone_data()
    {
        QTest::addColumn<bool>("stepOnto"); // else: shown before the delete
        QTest::newRow("stepped onto") << true;
        QTest::newRow("shown before the delete") << false;
    }
    void deletedRateIsGone()
    {
        QFETCH(bool, stepOnto);
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("0"));
        addRate(QStringLiteral("S2"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("40’GP"), QStringLiteral("200"), QStringLiteral("0"));
        frmseaYJSR w;
        w.XReader = {QStringLiteral("S1"), QStringLiteral("S2")};
        // Position 0 shows S1, with the deleted S2 still to be stepped onto; position 1 opens S2
        // itself while it is still there.
        w.readerPos = stepOnto ? 0 : 1;
        w.mIsNew = false;
        w.mBH = w.XReader.value(w.readerPos);
        w.Data_Load();
        // The delete runs through a record of its own, so the window is told nothing and can learn
        // of it only from the database. A QVERIFY that fails in here leaves the lambda, not the
        // test.
        const auto deleteFromTheList = [] {
            rates::seaclsE_DJ other;
            QVERIFY(other.FindRecord(QStringLiteral("S2")));
            QVERIFY2(other.SoftDelete(QStringLiteral("另一台")), qPrintable(other.lastError().message));
        };
        // Puts both rates into one text as number, sc and bzh, sorted by number, so one comparison
        // shows what was written and what was left alone. coalesce is needed because a null joined
        // with || would make the whole entry null, and string_agg would drop it.
        const QString bzh = QStringLiteral("SELECT string_agg(bh || ':' || sc || ':' || coalesce(bzh, ''), ',' ORDER BY bh)"
                                           " FROM seae_dj");
        if (stepOnto) {
            deleteFromTheList();
            // The recorder is emptied before the step so that the exact list can be compared: one
            // message and no second one.
            rec.clear();
            w.StepNext();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("运价“S2”已经删除！")});
            QCOMPARE(w.mBH, QStringLiteral("S1"));
            QCOMPARE(w.form()->txtCGSDM->text(), QStringLiteral("COSCO"));
            w.form()->txtBZH->setText(QStringLiteral("留在S1"));
            rec.clear();
            // The refused step must not leave S2's number behind in the window, or this save would
            // write into the deleted row. The text read below has the remark with S1 and nothing
            // with S2.
            QVERIFY(w.Save());
            QCOMPARE(rec.texts(), QStringList{kSaved});
            QCOMPARE(vt::test::scalarText(bzh), QStringLiteral("S1:0:留在S1,S2:1:"));
            // A step back and on again is still refused.
            rec.clear();
            w.StepNext();
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("运价“S2”已经删除！")});
            // The position stays with the rate that is shown, also after a second refusal.
            QCOMPARE(w.readerPos, 0);
        } else {
            QCOMPARE(w.form()->txtCGSDM->text(), QStringLiteral("MSK"));
            deleteFromTheList();
            w.form()->txtBZH->setText(QStringLiteral("写进已删除的"));
            rec.clear();
            // The window still holds what it loaded before the delete, so the save itself has to
            // notice the change. It fails with one message that speaks of the delete, and the
            // remark does not reach the row.
            QVERIFY(!w.Save());
            QCOMPARE(rec.texts().size(), 1);
            QVERIFY2(rec.texts().first().contains(QStringLiteral("删除")), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(vt::test::scalarText(bzh), QStringLiteral("S1:0:,S2:1:"));
        }
    }

    // Typing in a coded box lists the matches; taking one fills code and
    // English name.
    void matchListUnderTheBox()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        w.Data_Load();
        rates::SeaMatchList *ports = nullptr;
        // The window has a match list for each of several boxes, so the one wanted is picked by
        // the name box it serves.
        for (auto *m : w.findChildren<rates::SeaMatchList *>())
            if (m->nameBox() == w.form()->TXTZYG)
                ports = m;
        QVERIFY(ports);
        ports->refresh(QStringLiteral("CNS"));
        QVERIFY(ports->rowCount() >= 2);
        // take counts the matches from 0, unlike the rows of the sheets. The first match for “CNS”
        // is CNSHA, and its English name replaces what stood in the box.
        ports->take(0);
        QCOMPARE(w.form()->txtZYGDM->text(), QStringLiteral("CNSHA"));
        QCOMPARE(w.form()->TXTZYG->text(), QStringLiteral("SHANGHAI"));
        // The typed text is matched as it stands. If % still worked as a wildcard of LIKE, this
        // would list the ports and not leave the list empty.
        ports->refresh(QStringLiteral("%"));
        QCOMPARE(ports->rowCount(), 0);
    }

    void correctionRules_data()
    {
        // rateCell tells which of the two cells was typed last and so which rule runs. An empty
        // wantPrice marks a row whose input is refused.
        QTest::addColumn<bool>("rateCell");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("wantCorrection");
        QTest::addColumn<QString>("wantPrice");
        QTest::newRow("rate plus correction") << true << "1000" << "50" << "50" << "1050.00";
        // Only a typed rate of 0 clears the correction. With the correction typed after it, as two
        // rows further down, the correction stays and becomes the whole price: 0 + 30 = 30.00.
        QTest::newRow("rate 0 zeroes the correction") << true << "0" << "50" << "0.00" << "0.00";
        QTest::newRow("empty correction is 0") << true << "12.5" << "" << "" << "12.50";
        QTest::newRow("correction after rate 0") << false << "0" << "30" << "30" << "30.00";
        // With no rate at all the price is the correction as typed, with its three decimals; where
        // a rate is given, the sum has two.
        QTest::newRow("correction with empty rate") << false << "" << "7.125" << "7.125" << "7.125";
        QTest::newRow("no number") << true << "abc" << "5" << "5" << "";
    }
    void correctionRules()
    {
        QFETCH(bool, rateCell);
        QFETCH(QString, rate);
        QFETCH(QString, correction);
        QFETCH(QString, wantCorrection);
        QFETCH(QString, wantPrice);
        // The fields follow the order code, type name, rate, correction and authorised price; the
        // price starts empty, so a refused input that leaves it alone still compares equal to the
        // empty wantPrice.
        rates::SeaPriceRow row{QStringLiteral("01"), QStringLiteral("20’GP"), rate, correction, QString()};
        QString why;
        const bool ok = rateCell ? rates::SeaRateChanged(row, why) : rates::SeaCorrectionChanged(row, why);
        // One column carries both expectations: the call has to succeed exactly when a price is
        // expected.
        QCOMPARE(ok, !wantPrice.isEmpty());
        QCOMPARE(row.correction, wantCorrection);
        QCOMPARE(row.authorised, wantPrice);
    }

    // A correction typed after a rate of 0 is written with YJ 0.
    void zeroRateWithCorrectionIsWritten()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        // The 500 on row 2 gives the entry a rate above 0. An entry whose one rate is 0, with no
        // correction, is refused, as entryRefusals shows.
        fillEntry(w, {QStringLiteral("DEHAM")}, {QStringLiteral("0"), QStringLiteral("500")});
        w.sp2()->SetText(frmseaYJSR::TypeRate, 1, QStringLiteral("0"));
        w.typeCellChanged(frmseaYJSR::TypeRate, 1);
        // The zero rule writes “0.00” into the correction cell, so the 30 has to be typed after
        // the rate; typed before it, it would be lost.
        QCOMPARE(w.sp2()->GetText(frmseaYJSR::TypeCorrection, 1), QStringLiteral("0.00"));
        w.sp2()->SetText(frmseaYJSR::TypeCorrection, 1, QStringLiteral("30"));
        w.typeCellChanged(frmseaYJSR::TypeCorrection, 1);
        QCOMPARE(w.sp2()->GetText(frmseaYJSR::TypePrice, 1), QStringLiteral("30.00"));
        QVERIFY(w.Save());
        // The condition on the type is needed because the 40’GP row with rate 500 is stored as
        // well. The row is written although its rate is 0, since its correction makes a price of
        // 30.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT yj || '/' || mlxzz || '/' || yj1 FROM seae_dj WHERE xxmc = '20’GP'")),
                 QStringLiteral("0.0000/30.0000/30.0000"));
    }

    // Rates typed "0.00" pass the check but write nothing: no success.
    void nothingWrittenIsNoSuccess()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        fillEntry(w, {QStringLiteral("DEHAM")}, {QStringLiteral("0.00")});
        // The text “0” is caught by the check for missing rates, while “0.00” gets past it and
        // only then turns out to give no row. The save has to report failure at this later point
        // too.
        QVERIFY(!w.Save());
        QVERIFY(!rec.texts().contains(kSaved));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj")), 0);
    }

    void entryRefusals_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        // step picks the one thing that is broken in an entry that could otherwise be saved.
        QTest::newRow("loading port") << 1 << "请输入装运港信息!";
        QTest::newRow("no port") << 2 << "请增加卸货港信息！";
        QTest::newRow("none ticked") << 3 << "请选择卸货港！";
        QTest::newRow("no rate") << 4 << "箱型运价没有输入！";
        // The expiry day itself is no longer valid. A rate for 2026-12-20 alone therefore needs
        // the expiry 2026-12-21, the start plus one day, and the message works this date out for
        // the clerk.
        QTest::newRow("expiry before the start") << 5
                                                 << "失效日期（2026-12-10）必须晚于生效日期（2026-12-20）：运价到失效日期的前一天为止有效，"
                                                    "只有一天有效的运价，失效日期请填2026-12-21。";
    }
    void entryRefusals()
    {
        QFETCH(int, step);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        frmseaYJSR w;
        // Two of the faults have to be built into the entry: no port at all for step 2 and a rate
        // of 0 for step 4. The others are made afterwards from a complete entry.
        fillEntry(w, step == 2 ? QStringList() : QStringList{QStringLiteral("DEHAM")},
                  {step == 4 ? QStringLiteral("0") : QStringLiteral("100")});
        if (step == 1)
            w.form()->TXTZYG->clear();
        // The port stays in the list but is not ticked, which has a message of its own, different
        // from that of an empty list.
        if (step == 3)
            w.TickAllPorts(false);
        if (step == 5) {
            w.form()->dtpSXRQ->setDate(QDate(2026, 12, 20));
            w.expiry()->setValue(QDate(2026, 12, 10));
        }
        QVERIFY(!w.Save());
        QCOMPARE(rec.lastText(), message);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj")), 0);
    }

    // Clearing a coded name clears its code; the port areas join plainly.
    void codesAndPortAreas()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        fillEntry(w, {QStringLiteral("DEHAM")}, {QStringLiteral("100")});
        w.form()->txtZZG->setText(QStringLiteral("新加坡"));
        w.form()->txtZZGDM->setText(QStringLiteral("SGSIN"));
        // The box is emptied as a clerk would do it, after name and code were both set; the code
        // must not stay behind and be stored for a port that is no longer named.
        w.form()->txtZZG->clear();
        QVERIFY(w.form()->txtZZGDM->text().isEmpty());
        // The test ticks two areas, so the list has to offer at least two.
        QVERIFY(w.Sp3()->MaxRows() >= 2);
        w.Sp3()->SetText(frmseaYJSR::AreaTick, 1, QStringLiteral("1"));
        w.Sp3()->SetText(frmseaYJSR::AreaTick, 2, QStringLiteral("1"));
        // The ticks are set straight in the sheet, so ToggleAreas is called to carry them into the
        // text box. The names are joined by a single comma, with none at the end.
        w.ToggleAreas();
        const QString joined = w.Sp3()->GetText(frmseaYJSR::AreaName, 1) + QLatin1Char(',')
            + w.Sp3()->GetText(frmseaYJSR::AreaName, 2);
        QCOMPARE(w.form()->TxtGQ->text(), joined);
        QVERIFY(w.Save());
        // The stored text begins with the bar because the cleared code is an empty string. A null
        // code would make the whole expression null and fail the comparison.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT zzgdm || '|' || gq FROM seae_dj")), QStringLiteral("|") + joined);
    }

    // "Yes" to saving on close closes only after a save that worked.
    void closeKeepsWindowWhenSaveFails()
    {
        test::MessageRecorder rec;
        frmseaYJSR w;
        // The window is shown because isVisible is how the test tells a closed window from one
        // that stayed open.
        w.show();
        fillEntry(w, {QStringLiteral("DEHAM")}, {QStringLiteral("100")});
        w.form()->TXTZYG->clear();
        // The answer is queued before reject, which asks its question while it runs. The save then
        // fails for want of a loading port, and the window has to stay so that the entry is not
        // lost.
        rec.queueAnswer(ui::Answer::Yes);
        w.reject();
        QVERIFY(w.isVisible());
        w.form()->TXTZYG->setText(QStringLiteral("上海"));
        rec.queueAnswer(ui::Answer::Yes);
        w.reject();
        QVERIFY(!w.isVisible());
        // One row: the failed attempt stored nothing and the second stored the rate once.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_dj")), 1);
    }

    void queryCondition_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("loadingCode");
        QTest::addColumn<QString>("loadingText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("nothing filled") << "海运费" << "" << "" << " and lxdm = ?" << QVariantList{"0096"};
        QTest::newRow("air freight") << "空运费" << "" << "" << " and lxdm = ?" << QVariantList{"31"};
        // A name without a code is searched as a part of the stored name, with the wildcards added
        // to the parameter and not to the SQL text.
        QTest::newRow("port typed")
            << "海运费" << "" << "上海" << " and lxdm = ? and zygmc LIKE ? ESCAPE '\\'" << QVariantList{"0096", "%上海%"};
        // With a code the name is left out of the condition. It has to be: the match list fills in
        // the English name, while the rates hold “上海”, so a search by “SHANGHAI” would miss them.
        QTest::newRow("port chosen")
            << "海运费" << "CNSHA" << "SHANGHAI" << " and lxdm = ? and zygdm = ?" << QVariantList{"0096", "CNSHA"};
    }
    void queryCondition()
    {
        QFETCH(QString, item);
        QFETCH(QString, loadingCode);
        QFETCH(QString, loadingText);
        QFETCH(QString, text);
        QFETCH(QVariantList, params);
        rates::frmseaDJCX q;
        q.cboLX->setCurrentText(item);
        // Name before code, as in the entry window, so that a change of the name cannot take the
        // code with it.
        q.TXTZYG->setText(loadingText);
        q.txtZYGDM->setText(loadingCode);
        QVERIFY(q.accept_());
        // Text and parameters are compared apart, since the order of the parameters has to follow
        // that of the placeholders.
        QCOMPARE(q.condition().text, text);
        QCOMPARE(q.condition().params, params);
    }

    // The fee item's code ("0096") travels with the item; the clerk sees the
    // item's name only.
    void itemCodeNotShown()
    {
        rates::frmseaDJCX q;
        frmseaYJSR w;
        // Both windows have to be shown: a child of a hidden window is not visible in any case,
        // and the checks below would then prove nothing.
        q.show();
        w.show();
        QCOMPARE(q.lblLXDM->text(), QStringLiteral("0096"));
        QVERIFY(!q.lblLXDM->isVisible());
        QCOMPARE(w.form()->lblLXDM->text(), QStringLiteral("0096"));
        QVERIFY(!w.form()->lblLXDM->isVisible());
    }

    void queryDatesAndAreas()
    {
        test::MessageRecorder rec;
        rates::frmseaDJCX q;
        q.dtpSXRQ->setValue(QDate::currentDate());
        // One end of the range is set and the other is not, which is refused. Once dtp1 has a
        // later date the same dialog is accepted.
        QVERIFY(!q.accept_());
        QCOMPARE(rec.lastText(), QStringLiteral("请选择有效的日期区间"));
        addRate(QStringLiteral("S1"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("0"));
        // The rate gets two areas in one comma-joined text, as the entry window stores them. The
        // query ticks one area, so its condition has to find a name inside the joined text and not
        // compare the whole of it.
        QVERIFY(exec(QStringLiteral("UPDATE seae_dj SET gq = '外高桥,洋山'")));
        q.dtp1->setValue(QDate::currentDate().addYears(2));
        q.Sp1->SetText(1, 1, QStringLiteral("1"));
        QVERIFY(q.accept_());
        // The condition begins with “ and”, so it can be put behind a WHERE that already has a
        // term; it would not be valid SQL as the first one.
        const auto rs = core::Db().query(QStringLiteral("SELECT bh FROM seae_dj WHERE sc = 0") + q.condition().text,
                                         q.condition().params);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
    }

    // Corrections as "0.00", empty as 0.00; the next rate save copies the
    // quotation correction, the proposal takes the new one.
    void containerCorrections()
    {
        test::MessageRecorder rec;
        rates::FrmSQJBJXZZ d;
        // The row is looked up by the type's name, so the test does not rest on the order of the
        // types. Rows start at 1, which leaves 0 free to mean not found.
        int row = 0;
        for (int r = 1; r <= d.Sp1()->MaxRows(); ++r)
            if (d.Sp1()->GetText(rates::FrmSQJBJXZZ::ColName, r) == QStringLiteral("20’GP"))
                row = r;
        QVERIFY(row > 0);
        d.Sp1()->SetText(rates::FrmSQJBJXZZ::ColSQJXZZ, row, QStringLiteral("12.345"));
        d.Sp1()->SetText(rates::FrmSQJBJXZZ::ColBJXZZ, row, QString());
        // The cell rule is called for the second cell alone, yet both values typed on this row are
        // stored by Confirm.
        d.cellChanged(rates::FrmSQJBJXZZ::ColBJXZZ, row);
        QVERIFY(d.isChanged());
        QVERIFY(d.Confirm());
        QCOMPARE(rec.lastText(), QStringLiteral("系统提示：系统保存成功，请继续……"));
        // 12.345 is rounded to 12.35 before it is stored, and the column's four decimals make it
        // 12.3500. The empty cell is stored as 0, not as null.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sqjxzz || '/' || bjxzz FROM inf_container WHERE cname = '20’GP'")),
                 QStringLiteral("12.3500/0.0000"));
        QVERIFY(!d.isChanged());
        d.Sp1()->SetText(rates::FrmSQJBJXZZ::ColBJXZZ, row, QStringLiteral("abc"));
        d.cellChanged(rates::FrmSQJBJXZZ::ColBJXZZ, row);
        QCOMPARE(rec.lastText(), QStringLiteral("录入了非法字符"));
        // The refused text is still in the cell, so Confirm has to refuse as well. The stored
        // 0.0000 read next shows that nothing was written.
        QVERIFY(!d.Confirm());
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bjxzz FROM inf_container WHERE cname = '20’GP'")),
                 QStringLiteral("0.0000"));
        // The quotation correction is set in the table itself, because the dialog still holds the
        // refused text.
        QVERIFY(exec(QStringLiteral("UPDATE inf_container SET bjxzz = 40 WHERE cname = '20’GP'")));
        frmseaYJSR w;
        fillEntry(w, {QStringLiteral("DEHAM")}, {QStringLiteral("1000")});
        // The proposal comes from sqjxzz, shown with two decimals; the 40 of bjxzz does not appear
        // in the entry's price.
        QCOMPARE(w.sp2()->GetText(frmseaYJSR::TypeCorrection, 1), QStringLiteral("12.35"));
        QVERIFY(w.Save());
        // The authorised price is 1000 + 12.35 = 1012.35. The 40 is stored beside it and is added
        // only when the rate is quoted.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT mlxzz || '/' || yj1 || '/' || bjxzz FROM seae_dj")),
                 QStringLiteral("12.3500/1012.3500/40.0000"));
    }

    // One entry of a cell, one box: the editor's second commit of the same
    // refused text (when the box takes the focus) says nothing again; a new
    // entry is refused again.
    void correctionCellRefusedOnce()
    {
        test::MessageRecorder rec;
        rates::FrmSQJBJXZZ d;
        QVERIFY(d.Sp1()->MaxRows() >= 1);
        // The model counts rows and columns from 0 and the sheet from 1: model row 0 is sheet row
        // 1, and one is taken off the column constant.
        const QModelIndex cell = d.Sp1()->model()->index(0, rates::FrmSQJBJXZZ::ColSQJXZZ - 1);
        // setData is the way the cell editor commits, so this test goes through it and not through
        // SetText and cellChanged. It returns true even for the refused text; the refusal shows in
        // the message alone.
        QVERIFY(d.Sp1()->model()->setData(cell, QStringLiteral("abc"), Qt::EditRole));
        QVERIFY(d.Sp1()->model()->setData(cell, QStringLiteral("abc"), Qt::EditRole));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("录入了非法字符")});
        // The text differs from the one refused before, so it counts as a new entry and a second
        // message is due.
        QVERIFY(d.Sp1()->model()->setData(cell, QStringLiteral("x1"), Qt::EditRole));
        QCOMPARE(rec.count(), 2);
    }

    // Without a layout the list says so and runs nothing.
    void listNeedsLayout()
    {
        test::MessageRecorder rec;
        // The layout rows are deleted inside a transaction, so that other tests, which open this
        // list with its layout, find them again after the rollback.
        QVERIFY(core::Db().begin());
        QVERIFY(exec(QStringLiteral("DELETE FROM sys_gridmode WHERE objectname = 'frmseaPrice'")));
        QString error;
        // The user's own layout is emptied as well, so the list cannot fall back on it when the
        // shared one is gone.
        QVERIFY(grid::LocalGridLayout(core::login().userId).replaceRows(QStringLiteral("frmseaPrice"), {}, &error));
        rates::frmseaPrice w;
        const bool ran = w.DataSqlstring();
        // The rollback comes before the result is checked; if one of the last checks fails, the
        // transaction is already closed and the next test does not run inside it.
        QVERIFY(core::Db().rollback());
        QVERIFY(!ran);
        QVERIFY(rec.texts().contains(QStringLiteral("请设置配置文件！")));
    }

    // The list's delete keeps the row flagged and hides it from every query.
    void listSoftDelete()
    {
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("0"));
        addRate(QStringLiteral("S2"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("40’GP"), QStringLiteral("200"), QStringLiteral("0"));
        rates::frmseaPrice w;
        // Loads the list and returns whether it could; on failure the recorded messages explain
        // why.
        QVERIFY2(w.DataSqlstring(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(w.g1()->MaxRows(), 2);
        QCOMPARE(w.rateNumber(1), QStringLiteral("S1"));
        // DeleteRate works on the active row, so the cell is set first. The row is the one
        // rateNumber has just given as S1.
        w.g1()->setActiveCell(1, 1);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteRate());
        QCOMPARE(w.g1()->MaxRows(), 1);
        // The row is still stored, with sc at 1 and the name of the login as the one who changed
        // it.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sc || xgrxm FROM seae_dj WHERE bh = 'S1'")),
                 QStringLiteral("1运价员小周"));
        QVERIFY(w.Search({}));
        QCOMPARE(w.g1()->MaxRows(), 1);
        QCOMPARE(w.rateNumber(1), QStringLiteral("S2"));
        w.Check1->setChecked(true);
        // The expiry is set to today, which is already past the last valid day. With Check1 ticked
        // the rate drops out of the list although it is neither deleted nor older than a day.
        QVERIFY(exec(QStringLiteral("UPDATE seae_dj SET sxrq1 = current_date WHERE bh = 'S2'")));
        QVERIFY(w.Search({}));
        QCOMPARE(w.g1()->MaxRows(), 0);
    }

    void quotationCriteria()
    {
        test::MessageRecorder rec;
        rates::FrmBJCX w;
        QVERIFY(w.AddEntry(1, QStringLiteral("COSCO"), QStringLiteral("中远")));
        // The code differs only in case from the one entered before, so it counts as the same
        // entry and is not added twice.
        QVERIFY(!w.AddEntry(1, QStringLiteral("cosco"), QStringLiteral("中远")));
        QCOMPARE(rec.lastText(), QStringLiteral("客户已经存在列表中，不需重复添加！"));
        // Only this end of the range has been set, and Generate refuses before it opens a sheet.
        w.DTP1->setValue(QDate::currentDate());
        QVERIFY(!w.Generate());
        QCOMPARE(rec.lastText(), QStringLiteral("请选择有效的日期区间"));
    }

    // Opening the sheet stores nothing; 确认 numbers the quotation in the
    // series of the air quotations and stores header and lines; the price
    // sheet has one row per port and carrier, ordered so, with the three
    // types' quoted prices.
    void sheetSavesOnConfirm()
    {
        test::MessageRecorder rec;
        addPortRates();
        // The price sheet has columns for three types and 45’HC is not one of them: S4 becomes a
        // fourth line but shows in no price column, so Hamburg's row has 170.00 alone. S5 has the
        // item 31 and must be left out altogether; its 250 would show up in the 40’GP column.
        addRate(QStringLiteral("S4"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("45’HC"), QStringLiteral("500"), QStringLiteral("0"));
        addRate(QStringLiteral("S5"), QStringLiteral("COSCO"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("40’GP"), QStringLiteral("250"), QStringLiteral("0"), QStringLiteral("31"));
        rates::FrmBJDXS s;
        rates::SeaQuoteCriteria c;
        QString why;
        // The filter has to be in SeachString before Open, which loads the lines by it. The
        // criteria are left as they are made, which selects the sea freight rates.
        QVERIFY(rates::BuildSeaQuoteFilter(c, s.SeachString, why));
        QVERIFY(s.Open());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjd")), 0);
        QCOMPARE(int(s.lines().size()), 4);
        QCOMPARE(s.Sp2()->MaxRows(), 4);
        QCOMPARE(s.Sp1()->MaxRows(), 3);
        // The columns are carrier, port, country and the three prices. The country is not part of
        // the rates, so the sheet finds it from the port. The rows are sorted by carrier and then
        // by port, and a type without a rate leaves its cell empty.
        const QStringList wantRows = {QStringLiteral("COSCO船公司|汉堡|德国|170.00||"),
                                      QStringLiteral("COSCO船公司|鹿特丹|荷兰|||340.00"),
                                      QStringLiteral("MSK船公司|鹿特丹|荷兰|120.00||")};
        // Column 4 is left out of the comparison. Row 0, read after the loop, is the row of
        // captions.
        for (int r = 1; r <= 3; ++r) {
            const QString row = QStringList{s.Sp1()->GetText(1, r), s.Sp1()->GetText(2, r), s.Sp1()->GetText(3, r),
                                            s.Sp1()->GetText(5, r), s.Sp1()->GetText(6, r), s.Sp1()->GetText(7, r)}
                                    .join(QLatin1Char('|'));
            QCOMPARE(row, wantRows[r - 1]);
        }
        QCOMPARE(s.Sp1()->GetText(rates::FrmBJDXS::Sheet40HQ, 0), QStringLiteral("40’HQ"));
        // As with the rates, one number drawn before the save and one after it have to enclose the
        // quotation's number. That shows both the series it comes from and that it is drawn at the
        // save, not when the sheet opened.
        const QString before = core::GetAutoID(QStringLiteral("E_BJD"));
        s.form()->txtKHDM->setText(QStringLiteral("KH01"));
        s.form()->TxtKHMC->setText(QStringLiteral("上海甲贸易公司"));
        QVERIFY(s.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        const QString after = core::GetAutoID(QStringLiteral("E_BJD"));
        QVERIFY(s.XBJBH > before && s.XBJBH < after);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ?"), {s.XBJBH}), 4);
        // The quoted price is stored with the line, 300 + 40 = 340, so a later change of the rate
        // does not alter what was stored here.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT bj FROM seae_bjmx WHERE bh = 'S2'")), QStringLiteral("340.0000"));
    }

    // A failing line leaves nothing stored: not the header, not a line.
    void sheetSaveIsOneTransaction()
    {
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("20"));
        std::vector<rates::seaclsE_BJMX> lines;
        db::DbError error;
        QVERIFY(rates::LoadSeaRateLines({}, lines, error));
        // The first line is added once more, so one quotation holds the same rate twice. Its first
        // copy can be stored and the second cannot, which makes the save fail after header and
        // line have already been written.
        lines.push_back(lines.front());
        rates::seaclsE_BJD head;
        QVERIFY(!rates::SaveSeaQuotation(head, lines, true).ok);
        // The number given out during the failed save must not stay in the header, or the record
        // would name a quotation that is not stored.
        QVERIFY(head.BJBH().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjd")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx")), 0);
    }

    // Audit and confirm in either order; a re-save keeps both; a remake
    // restores the item's code and reports lines of expired rates; void
    // removes the quotation from the list for good.
    void quotationListMarks()
    {
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("20"), QStringLiteral("31"));
        addRate(QStringLiteral("S2"), QStringLiteral("MSK"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("20’GP"), QStringLiteral("110"), QStringLiteral("20"), QStringLiteral("31"));
        QStringList numbers;
        // Makes two quotations over the same two rates. The first has customer KH01 with its code;
        // the second has a name alone, as when a clerk types a customer who is not in the list.
        for (int i = 0; i < 2; ++i) {
            rates::FrmBJDXS s;
            rates::SeaQuoteCriteria c;
            c.itemName = QStringLiteral("空运费");
            c.itemCode = QStringLiteral("31");
            QString why;
            QVERIFY(rates::BuildSeaQuoteFilter(c, s.SeachString, why));
            s.FYXM = c.itemCode;
            QVERIFY(s.Open());
            s.form()->TxtKHMC->setText(i == 0 ? QStringLiteral("上海甲贸易公司") : QStringLiteral("乙公司"));
            s.form()->txtKHDM->setText(i == 0 ? QStringLiteral("KH01") : QString());
            QVERIFY(s.Save());
            numbers << s.XBJBH;
        }
        rates::frmseaBJLB list;
        QVERIFY(list.Data_Load());
        QCOMPARE(list.g1()->MaxRows(), 2);
        // Confirm before audit on the first, audit before confirm on the second.
        for (int r = 1; r <= 2; ++r) {
            list.g1()->setActiveCell(1, r);
            // Each mark asks before it is set, so an answer is queued for every call.
            rec.queueAnswer(ui::Answer::Yes);
            QVERIFY2(r == 1 ? list.Confirm() : list.Audit(),
                     qPrintable(rec.texts().join(QLatin1Char('|'))));
            rec.queueAnswer(ui::Answer::Yes);
            QVERIFY(r == 1 ? list.Audit() : list.Confirm());
            // The row shows both marks at once, no search needed.
            QCOMPARE(list.g1()->ActiveRow(), r);
            // The columns are looked up by caption, since a layout decides where they stand.
            for (const char *caption : {"审核", "客户确认"})
                QCOMPARE(list.g1()->GetText(list.g1()->columnOfField(QString::fromUtf8(caption)), r), QStringLiteral("1"));
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjd WHERE sh = 1 AND khqr = 1")), 2);

        // Remake of the first: the item code comes back with its name; a
        // rate expired since is reported and dropped.
        QVERIFY(exec(QStringLiteral("UPDATE seae_dj SET sxrq1 = current_date - 1 WHERE bh = 'S2'")));
        rates::FrmBJCX maker;
        // IsNew and XBJBH are set before Data_Load, which reads the stored quotation's criteria
        // back into the boxes.
        maker.IsNew = false;
        maker.XBJBH = numbers[0];
        maker.Data_Load();
        QCOMPARE(maker.CboXM->currentText(), QStringLiteral("空运费"));
        QCOMPARE(maker.criteria().itemCode, QStringLiteral("31"));
        QStringList shown;
        // What the sheet shows has to be read inside the callback, as the sheet belongs to
        // Generate. The save is made there too, since the hook closes the sheet without 确认.
        QVERIFY(generateWith(maker, [&](rates::FrmBJDXS &sheet) {
            shown << sheet.droppedLines();
            shown << QString::number(sheet.Sp1()->MaxRows());
            sheet.Save();
        }));
        QCOMPARE(shown, (QStringList{QStringLiteral("S2"), QStringLiteral("1")}));
        // Saving the remake rewrites the quotation under its old number, and its audit and confirm
        // marks come through as 1 and 1.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT sh::text || khqr::text FROM seae_bjd WHERE bjbh = ?"), {numbers[0]}),
                 QStringLiteral("11"));
        // The line of S2 is removed from storage as well, not just from the sheet.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ?"), {numbers[0]}), 1);

        // A chosen customer whose name was then edited filters on both.
        rates::SeaQuoteQueryFields f;
        // Code and name are joined with “and”: KH01 with a name containing “乙” fits neither
        // quotation, while “甲贸易” is a part of the name stored with KH01 and finds one.
        f.customerCode = QStringLiteral("KH01");
        f.customerName = QStringLiteral("乙");
        QVERIFY(list.Data_Load(rates::BuildSeaQuoteListCondition(f)));
        QCOMPARE(list.g1()->MaxRows(), 0);
        f.customerName = QStringLiteral("甲贸易");
        QVERIFY(list.Data_Load(rates::BuildSeaQuoteListCondition(f)));
        QCOMPARE(list.g1()->MaxRows(), 1);

        QVERIFY(list.Data_Load());
        list.g1()->setActiveCell(1, 1);
        // The number is read before Void, because afterwards the row is gone.
        const QString voided = list.quotationNumber(1);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(list.Void());
        QCOMPARE(rec.messages().last().text, QStringLiteral("报价单（%1）作废？").arg(voided));
        // The row disappears at once, and the fresh load after it shows that this is no mere
        // change on the screen.
        QCOMPARE(list.g1()->MaxRows(), 1);
        QVERIFY(list.Data_Load());
        QCOMPARE(list.g1()->MaxRows(), 1);
        QVERIFY(list.quotationNumber(1) != voided);
    }

    // A stored quotation rebuilds its lines from the live rates when it
    // opens: a rate added since is a new line on both desks. The second
    // desk's save of a box the first never touched goes through when the
    // first stored that line as this desk shows it; a line stored otherwise
    // is named, and the reload offered keeps the clerk's edit.
    void rebuiltQuotationSavesWhatTheClerkChanged_data()
    {
        QTest::addColumn<bool>("rateChanged"); // the new rate's price changed between the two opens
        QTest::newRow("the same new line on both desks") << false;
        QTest::newRow("the new line priced differently") << true;
    }
    void rebuiltQuotationSavesWhatTheClerkChanged()
    {
        QFETCH(bool, rateChanged);
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("20"));
        addRate(QStringLiteral("S2"), QStringLiteral("MSK"), QStringLiteral("DEHAM"), QStringLiteral("汉堡"),
                QStringLiteral("20’GP"), QStringLiteral("110"), QStringLiteral("20"));
        rates::SeaQuoteCriteria c;
        QString why;
        // Opens a sheet as the program does: filter, number and mode first, then Open. An empty
        // number means a new quotation. The checks inside leave only the lambda when they fail.
        const auto open = [&](rates::FrmBJDXS &s, const QString &number) {
            QVERIFY(rates::BuildSeaQuoteFilter(c, s.SeachString, why));
            s.XBJBH = number;
            s.IsNew = number.isEmpty();
            QVERIFY(s.Open());
        };
        QString number;
        {
            rates::FrmBJDXS first;
            open(first, QString());
            first.form()->TxtKHMC->setText(QStringLiteral("上海甲贸易公司"));
            QVERIFY(first.Save());
            number = first.XBJBH;
        }
        // A rate added since: both desks' windows make a line of it.
        addRate(QStringLiteral("S3"), QStringLiteral("MSK"), QStringLiteral("BEANR"), QStringLiteral("安特卫普"),
                QStringLiteral("20’GP"), QStringLiteral("120"), QStringLiteral("20"));
        // Desk A works on a connection of its own.
        auto connectionA = std::make_unique<db::Connection>();
        QVERIFY(connectionA->open(core::Db().params()));
        // Swaps desk A's connection into the login for the time of the work and swaps it back
        // afterwards. Code that asks for the database then works on A's connection, so the two
        // desks do not share a session.
        const auto onDeskA = [&](const std::function<void()> &work) {
            std::swap(core::editLogin().connection, connectionA);
            work();
            std::swap(core::editLogin().connection, connectionA);
        };
        rates::FrmBJDXS deskA, deskB;
        // Desk A opens before the price changes and desk B after it. In the second case A
        // therefore holds S3 at 120 and B at 125; in the first both hold 120.
        onDeskA([&] { open(deskA, number); });
        if (rateChanged)
            QVERIFY(exec(QStringLiteral("UPDATE seae_dj SET yj1 = 125 WHERE bh = 'S3'")));
        open(deskB, number);
        // Two lines are stored and the third comes from S3, which was added after the quotation
        // was saved.
        QCOMPARE(int(deskB.lines().size()), 3);
        deskA.form()->TxtJSY->setText(QStringLiteral("A 的结束语"));
        bool savedA = false;
        // Desk A saves first and so stores the new line with the price it loaded, 120 in both
        // cases. Desk B's save then meets a line it did not have when it opened.
        onDeskA([&] { savedA = deskA.Save(); });
        QVERIFY(savedA);
        deskB.form()->TxtKSY->setText(QStringLiteral("B 的开始语"));
        rec.clear();
        // The answer is used only when the prices differ; otherwise the save goes through without
        // a question.
        rec.queueAnswer(ui::Answer::Yes); // load again, the edit kept
        const bool saved = deskB.Save();
        // Equal prices mean there is nothing to decide, so the save succeeds at once. With 120
        // stored against 125 shown it is refused, even though the clerk touched neither.
        QCOMPARE(saved, !rateChanged);
        if (rateChanged) {
            // The message has to name the rate and the box whose edit is kept, and offer to load
            // again. The request for a new number belongs to another refusal and must not appear
            // here.
            const QString said = rec.texts().join(u'|');
            QVERIFY2(said.contains(QStringLiteral("S3")) && said.contains(QStringLiteral("是否重新载入报价单"))
                         && said.contains(QStringLiteral("开始语")) && !said.contains(QStringLiteral("请重新取号")),
                     qPrintable(said));
            // Reloaded: the other desk's line and header shown, the edit kept.
            QCOMPARE(deskB.form()->TxtKSY->text(), QStringLiteral("B 的开始语"));
            QCOMPARE(deskB.form()->TxtJSY->text(), QStringLiteral("A 的结束语"));
            // The second save needs no further question, because the reload has brought desk B up
            // to what is stored.
            QVERIFY(deskB.Save());
        }
        // Each desk changed a different box and both texts are stored: B's save did not put back
        // the old closing text it had loaded.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT ksy || '|' || jsy FROM seae_bjd WHERE bjbh = ?"), {number}),
                 QStringLiteral("B 的开始语|A 的结束语"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ?"), {number}), 3);
        // In the second case desk B's price wins in the end: the reload builds the line from the
        // live rate again, and the save replaces A's 120 with 125.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT yj1::numeric(9,2)::text FROM seae_bjmx WHERE bh = 'S3'")),
                 rateChanged ? QStringLiteral("125.00") : QStringLiteral("120.00"));
    }

    // A header box the quotation refuses (a customer name past its 200
    // characters): one box says why and that nothing was saved.
    void sheetRefusalOneBox()
    {
        test::MessageRecorder rec;
        addRate(QStringLiteral("S1"), QStringLiteral("MSK"), QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"),
                QStringLiteral("20’GP"), QStringLiteral("100"), QStringLiteral("20"));
        rates::FrmBJDXS s;
        QString why;
        QVERIFY(rates::BuildSeaQuoteFilter(rates::SeaQuoteCriteria(), s.SeachString, why));
        QVERIFY(s.Open());
        // One character more than the 200 that fit, so the refusal comes from the length and from
        // nothing else in the quotation.
        s.form()->TxtKHMC->setText(QString(201, QChar(0x7532)));
        rec.clear();
        QVERIFY(!s.Save());
        // The reason and “保存失败！” have to come in a single box: two boxes, or one without that
        // ending, fail here.
        QVERIFY2(rec.texts().size() == 1 && rec.lastText().endsWith(QStringLiteral("保存失败！")),
                 qPrintable(rec.texts().join(u'|')));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjd")), 0);
    }

    // A voided line is no part of its quotation: the sheet shows it on
    // neither tab, a save leaves it voided, a remake does not report it as
    // a lost line, and the print leaves it out: what the sheet shows is what
    // prints.
    void voidedLinesStayOutOfTheQuotation()
    {
        test::MessageRecorder rec;
        addPortRates();
        rates::SeaQuoteCriteria c;
        QString why;
        rates::FrmBJDXS s;
        QVERIFY(rates::BuildSeaQuoteFilter(c, s.SeachString, why));
        s.FYXM = QStringLiteral("0096");
        QVERIFY(s.Open());
        QVERIFY(s.Save());
        const QString number = s.XBJBH;
        // Lines voided outside the window: one beside the live lines of
        // its port and carrier, one alone on its port.
        QVERIFY(exec(QStringLiteral("INSERT INTO seae_bjmx (bjbh, bh, lxdm, lxmc, cgsdm, cgsmc, xxmc, xhgdm, xhgmc, bj, sc) "
                                    "VALUES (?, 'S8', '0096', '海运费', 'COSCO', 'COSCO船公司', '20’GP', 'NLRTM', '鹿特丹', 999, 1), "
                                    "(?, 'S9', '0096', '海运费', 'EMC', '作废船公司', '40’GP', 'USNYC', '纽约', 888, 1)"),
                     {number, number}));
        // The save takes notice of the lines added behind the window's back: it then holds 3 live
        // and 2 voided lines, 5 in all, while the sheet goes on showing 3.
        QVERIFY(s.Save());
        QCOMPARE(int(s.lines().size()), 5);
        // Reads the rate numbers from the lines tab by field name, so the place of the column does
        // not matter.
        const auto shown = [&] {
            QStringList out;
            for (int r = 1; r <= s.Sp2()->MaxRows(); ++r)
                out << s.Sp2()->GetText(s.Sp2()->columnOfField(QStringLiteral("BH")), r);
            return out;
        };
        QCOMPARE(shown(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
        QCOMPARE(s.Sp1()->MaxRows(), 3);
        // Column 1 is the carrier and column 5 the 20’GP price, the two places where S9 and S8
        // would be seen.
        for (int r = 1; r <= 3; ++r)
            QVERIFY(s.Sp1()->GetText(1, r) != QStringLiteral("作废船公司") && s.Sp1()->GetText(5, r) != QStringLiteral("999.00"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ? AND sc = 1"), {number}), 2);

        // Printed: the lines the sheet shows, each once, none voided.
        for (const QString &layout : {QStringLiteral("海运/海运报价单/海运报价单.rpx"), QStringLiteral("Templet/2040.rpx")}) {
            const QString text = test::printedText(core::Db(), layout, number);
            QVERIFY2(!text.startsWith(QStringLiteral("print failed")), qPrintable(text));
            QCOMPARE(text.count(QStringLiteral("COSCO船公司")), 2);
            QCOMPARE(text.count(QStringLiteral("MSK船公司")), 1);
            for (const QString &gone : {QStringLiteral("作废船公司"), QStringLiteral("纽约"), QStringLiteral("999.00"),
                                        QStringLiteral("888.00")})
                QVERIFY2(!text.contains(gone), qPrintable(gone + QStringLiteral(" in:\n") + text));
        }
        // The category's own query reads the lines the layout prints.
        auto rows = core::Db().query(QStringLiteral("SELECT sqlyj FROM b_dyfl WHERE lxdm = '2040'"));
        // The row is checked before at(0, 0) is read from it.
        QVERIFY(rows && rows->recordCount() == 1);
        // The stored query is run with the quotation's number as its parameter, as a print request
        // would do, and read row by row for the carrier's name.
        auto printed = report::QueryRowSource::open(core::Db(), rows->at(0, 0).toString(),
                                                    report::requestParameters(number, QStringLiteral("系统管理员")), &why);
        QVERIFY2(printed, qPrintable(why));
        const int carrier = int(printed->fieldNames().indexOf(QStringLiteral("船公司名称")));
        QStringList carriers;
        while (printed->next())
            carriers << printed->value(carrier).toString();
        // The row source is closed before the next statements go to the same connection. The names
        // are sorted because the query's own order is not what is tested here.
        printed.reset();
        carriers.sort();
        QCOMPARE(carriers, (QStringList{QStringLiteral("COSCO船公司"), QStringLiteral("COSCO船公司"), QStringLiteral("MSK船公司")}));

        // A remake after S2 expired reports S2, never the voided lines, and
        // its save leaves them out of the quotation.
        QVERIFY(exec(QStringLiteral("UPDATE seae_dj SET sxrq1 = current_date - 1 WHERE bh = 'S2'")));
        rates::FrmBJCX maker;
        maker.IsNew = false;
        maker.XBJBH = number;
        maker.Data_Load();
        QStringList dropped;
        QVERIFY(generateWith(maker, [&](rates::FrmBJDXS &sheet) {
            dropped = sheet.droppedLines();
            sheet.Save();
        }));
        QCOMPARE(dropped, QStringList{QStringLiteral("S2")});
        // S1 and S3 remain. The count is limited to sc 0 because the voided lines are still stored
        // under the same number.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ? AND sc = 0"), {number}), 2);
        // The voided lines stay stored as they were.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM seae_bjmx WHERE bjbh = ? AND sc = 1 AND bh IN ('S8', 'S9')"),
                       {number}),
                 2);
    }

    // One Alt letter per command in the quotation lists: no two buttons
    // of a list underline the same letter.
    void quotationListLetters()
    {
        test::MessageRecorder rec;
        rates::frmseaBJLB sea;
        rates::frmBJLB air;
        // Two windows of different classes go through the same check. They are never shown, so the
        // letters are read from the button texts.
        for (QDialog *w : std::initializer_list<QDialog *>{&sea, &air}) {
            QHash<QChar, QStringList> byLetter;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                // isVisibleTo asks whether the button would be seen if the window were shown,
                // which works for these hidden windows. Buttons in a tool bar are skipped.
                if (!b->isVisibleTo(w) || qobject_cast<QToolBar *>(b->parentWidget()))
                    continue;
                // The character behind “&” is the underlined letter. It is turned into upper case
                // because Alt+s and Alt+S are the same key; an “&” at the very end has no letter
                // and is passed over.
                const int amp = b->text().indexOf(u'&');
                if (amp >= 0 && amp + 1 < b->text().size())
                    byLetter[b->text().at(amp + 1).toUpper()] << b->text();
            }
            // Without buttons, or with texts that have no letters, the loop below would have
            // nothing to compare and would pass; more than five letters show that real commands
            // were found.
            QVERIFY(byLetter.size() > 5);
            for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
                QVERIFY2(it.value().size() == 1, qPrintable(w->objectName() + u':' + it.value().join(u',')));
        }
    }

    void quotationQueryDialog_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("audit");
        QTest::addColumn<int>("confirm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("params");
        // The boxes have three states: half ticked means that the mark does not matter and adds no
        // condition, ticked asks for 1 and unticked for 0.
        QTest::newRow("nothing: no condition") << "" << int(Qt::PartiallyChecked) << int(Qt::PartiallyChecked) << ""
                                               << QVariantList{};
        QTest::newRow("audited, not confirmed") << "" << int(Qt::Checked) << int(Qt::Unchecked)
                                                << " and sh = ? and khqr = ?" << QVariantList{1, 0};
        // The underscore is a wildcard in LIKE, so it is escaped in the parameter: S_1 becomes
        // %S\_1% and does not find S11.
        QTest::newRow("number typed") << "S_1" << int(Qt::PartiallyChecked) << int(Qt::PartiallyChecked)
                                      << " and bjbh LIKE ? ESCAPE '\\'" << QVariantList{"%S\\_1%"};
    }
    void quotationQueryDialog()
    {
        QFETCH(QString, number);
        QFETCH(int, audit);
        QFETCH(int, confirm);
        QFETCH(QString, text);
        QFETCH(QVariantList, params);
        rates::frmseaBJDCX q;
        q.txtBJBH->setText(number);
        q.Check1->setCheckState(Qt::CheckState(audit));
        q.Check2->setCheckState(Qt::CheckState(confirm));
        const rates::RateCondition c = rates::BuildSeaQuoteListCondition(q.fields());
        QCOMPARE(c.text, text);
        QCOMPARE(c.params, params);
    }

    void openers_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("window");
        // The ids are those of the menu entries, and the names are the objectName of the window
        // that has to open.
        QTest::newRow("sea rate list") << 200005 << "frmseaPrice";
        QTest::newRow("sea quotations") << 200015 << "frmseaBJLB";
    }
    void openers()
    {
        QFETCH(int, id);
        QFETCH(QString, window);
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        w.show();
        QStringList opened;
        // A window may open as a modal dialog or as one that stays beside the main window. The
        // hook notes the first kind and closeOpened the second, so the test does not depend on
        // which is used.
        const ui::ModalHook before = ui::setModalHook([&](QDialog &d) {
            opened << d.objectName();
            return 0;
        });
        // Looks for the window among the visible top-level ones and closes it, so that it does not
        // stay open for the next row.
        const auto closeOpened = [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == window) {
                    opened << window;
                    top->close();
                }
        };
        QVERIFY(w.menuAction(id));
        w.menuAction(id)->trigger();
        closeOpened();
        // Taken back before the checks: the hook writes into a local list, and a failed check
        // would otherwise leave it set after that list is gone.
        ui::setModalHook(before);
        // Exactly one window: an entry that opened nothing gives 0, and one that opened it twice
        // gives 2.
        QCOMPARE(opened.count(window), 1);
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }
};

VT_TEST_MAIN(TstSeaRates)
#include "tst_searates.moc"
