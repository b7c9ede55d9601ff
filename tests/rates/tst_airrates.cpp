// Air rates: the authorised-price rule, the rate record, the entry window's
// save, refusals, delete and destination removal, the salesman's ratio, the
// ratio settings and the query's conditions.
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/rates/AirRateRecords.h"
#include "client/rates/AirRateStore.h"
#include "client/rates/QuotationRecords.h"
#include "client/rates/frmDJCX.h"
#include "client/rates/frmJGBL.h"
#include "client/rates/frmYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WidgetCheck.h"
#include "ui_frmDJCX.h"
#include "ui_frmYJSR.h"

#include <QtTest>

using namespace vt;
using rates::frmYJSR;

namespace {

using vt::test::exec;


// Counts only rows with yx = 1. A soft delete keeps the row and sets yx to 0, so a deleted rate
// drops out of this count while staying in e_dj. Since init empties the table, the number covers
// just what the running test has stored.
int liveRates() { return vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_dj WHERE yx = 1")).toInt(); }

// A new entry with the given destinations (code, ticked) and the MIN and
// 100KG+ rates typed.
void fillEntry(frmYJSR &w, const QList<QPair<QString, bool>> &ports, const QString &minRate = QStringLiteral("10"),
               const QString &rate100 = QStringLiteral("12.34"))
{
    // mIsNew has to be set before Data_Load, which goes by it: true starts an empty entry, false
    // together with mBH loads a stored rate, as the later tests do. The boxes are filled after the
    // load so that the load cannot overwrite them.
    w.mIsNew = true;
    w.Data_Load();
    w.form()->txtCGSCode->setText(QStringLiteral("CA001"));
    w.form()->txtCGS->setText(QStringLiteral("中国国际航空"));
    w.form()->Text5->setText(QStringLiteral("CNSHA"));
    w.form()->TXTZYG->setText(QStringLiteral("上海"));
    // The lane is given by its code alone; the first save test checks that this same code arrives
    // in hxdm.
    w.form()->cboHX->setCurrentText(QStringLiteral("EUR"));
    w.form()->txtXYH->setText(QStringLiteral("XY-7"));
    for (const auto &p : ports) {
        w.AddDestination(p.first, p.first + QStringLiteral("港"));
        // AddDestination appends, so MaxRows() is the row just added; grid rows count from 1. The
        // tick is written in both cases, so the result does not depend on how a fresh row starts
        // out.
        w.sp1()->SetText(frmYJSR::DestTick, w.sp1()->MaxRows(), p.second ? QStringLiteral("1") : QStringLiteral("0"));
        w.sp1()->SetText(frmYJSR::DestRemark, w.sp1()->MaxRows(), QStringLiteral("备注") + p.first);
    }
    // The break grid has one fixed row per weight break: 1 is stored in cm, 4 in c100, 5 in c300,
    // 6 in c500 and 8 in c3000. Setting the text is not the same as leaving the cell, so a test
    // that checks the price shown calls leaveRateCell itself.
    w.sp2()->SetText(frmYJSR::BreakRate, 1, minRate);  // MIN
    w.sp2()->SetText(frmYJSR::BreakRate, 4, rate100); // 100KG+
    // This break gets a rate whatever the caller passes, so an entry without any rate needs row 8
    // set back to 0 after this helper.
    w.sp2()->SetText(frmYJSR::BreakRate, 8, QStringLiteral("7.5")); // 3000KG+
    w.sp2()->SetText(frmYJSR::BreakCurrency, 8, QStringLiteral("USD"));
}

} // namespace

// Qt Test runs the private slots in order of declaration, calling initTestCase once and init
// before each test and each data row. The tests share one database, one login and the ratio row of
// grade 中级 (120, correction 5). Only e_dj is emptied in between, so a test that changes the login,
// the ratio or the grade codes has to put back what later tests rely on.
class TstAirRates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The user name matters as well as the id: a save writes it to xgrxm, and the tests
        // compare that column with this text.
        core::editLogin().userId = QStringLiteral("YJ");
        core::editLogin().userName = QStringLiteral("运价员小周");
        // Rights are cached per login, so the cache has to be dropped whenever the user id is
        // changed, here and in noRightNoWrite.
        core::ResetRightsCache();
        // Two users for two purposes. YJ has a role and the grade 中级, for which a ratio is
        // inserted below. XS has no role, which makes it the user without rights, and a grade that
        // gets no ratio here, which salesmanRatio needs for its warning.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity, issales, xsydj) VALUES "
                                    "('YJ', '运价员小周', '1;', 1, 1, '中级'), ('XS', '销售小吴', '', 1, 1, '无等级')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_sqjlr (xsydj, xqjbl, xqjzz) VALUES ('中级', 120, 5)")));
    }

    // Runs before each data row too, so a row of a data-driven test never sees rates left by the
    // row before it. Ratios, users and grade codes are not reset here.
    void init() { QVERIFY(exec(QStringLiteral("DELETE FROM e_dj"))); }

    // The expected price is rate × ratio / 100 + correction, rounded to cents. For the first row
    // that is 10 × 120 / 100 + 5 = 17.
    void authorisedPrice_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("price");
        QTest::newRow("ratio and correction") << "10" << "120" << "5" << "17.0000";
        // A rate of zero means the break is not offered, so the correction is not added either;
        // the plain formula would give 5.
        QTest::newRow("no rate, no price") << "0" << "120" << "5" << "0.0000";
        // 12.34 × 110 / 100 = 13.574, plus 0.5 is 14.074, which rounds to 14.07.
        QTest::newRow("to cents") << "12.34" << "110" << "0.5" << "14.0700";
        QTest::newRow("unchanged but for cents") << "33.3333" << "100" << "0" << "33.3300";
        // 38.75 × 110 / 100 = 42.625, plus 2 is 44.625, exactly half a cent. It goes up to 44.63;
        // rounding half to even would give 44.62, so this row tells the two rules apart.
        QTest::newRow("half a cent away from zero") << "38.75" << "110" << "2" << "44.6300";
        // 1.015 × 1 / 100 = 0.01015, which stays at one cent.
        QTest::newRow("below half a cent") << "1.015" << "1" << "0" << "0.0100";
        // 1.005 × 50 / 100 = 0.5025, which rounds to 0.50. Rounding the rate to cents first would
        // give 1.01 and then 0.51, so only the result may be rounded.
        QTest::newRow("a rate of four decimals") << "1.0050" << "50" << "0" << "0.5000";
        QTest::newRow("negative correction") << "100" << "90" << "-2.5" << "87.5000";
    }
    void authorisedPrice()
    {
        QFETCH(QString, rate);
        QFETCH(QString, ratio);
        QFETCH(QString, correction);
        QFETCH(QString, price);
        // Decimal::parse gives an optional-like result that is dereferenced unchecked, so each
        // text in the data rows has to be a valid number.
        const Decimal p = rates::ComputeAuthorisedPrice(*Decimal::parse(rate), *Decimal::parse(ratio),
                                                        *Decimal::parse(correction));
        // Four decimals are printed although the price is in cents; a price left unrounded would
        // show its extra digits here instead of hiding them.
        QCOMPARE(p.toString(4), price);
    }

    void recordRoundTrip()
    {
        rates::clsE_DJ r;
        // Finding nothing returns false but leaves lastError clear, so a caller can tell a missing
        // number from a failed query only by looking at lastError afterwards.
        QVERIFY(!r.FindRecord(QStringLiteral("NONE")));
        QVERIFY(!r.lastError().isError());
        r.setValue(rates::clsE_DJ::BHCol, QStringLiteral("T1"));
        r.setValue(rates::clsE_DJ::LXMCCol, QStringLiteral("运费"));
        r.setValue(rates::clsE_DJ::SXRQCol, QStringLiteral("2030-01-01"));
        r.setValue(rates::clsE_DJ::SXRQ1Col, QStringLiteral("2030-02-01"));
        r.setValue(rates::clsE_DJ::CMCol, QStringLiteral("320.5"));
        r.setValue(rates::clsE_DJ::C3000Col, QStringLiteral("8.1234"));
        QVERIFY2(r.NewSave(), qPrintable(r.lastError().message));
        // The server's clock, not the client's.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT xgsj = localtimestamp(0) OR xgsj > localtimestamp(0) - interval '1 minute' "
                                       "FROM e_dj WHERE bh = 'T1'")),
                 QStringLiteral("true"));
        // A second record object is used so that the values come from the table and not from what
        // r still holds in memory.
        rates::clsE_DJ loaded;
        QVERIFY(loaded.FindRecord(QStringLiteral("T1")));
        // 320.5 comes back as 320.5000.
        QCOMPARE(loaded.decimalValue(rates::clsE_DJ::CMCol)->toString(4), QStringLiteral("320.5000"));
        // The changed columns cover a rate, an authorised price and a currency, so the update is
        // checked for each kind of break column.
        loaded.setValue(rates::clsE_DJ::CMCol, QStringLiteral("400"));
        loaded.setValue(rates::clsE_DJ::C3000Col, QStringLiteral("9"));
        loaded.setValue(rates::clsE_DJ::C3000SQJCol, QStringLiteral("11.5"));
        loaded.setValue(rates::clsE_DJ::C3000BBCol, QStringLiteral("USD"));
        QVERIFY2(loaded.ModifySave(), qPrintable(loaded.lastError().message));
        // Joining with || gives NULL as soon as one part is NULL, so this comparison also fails if
        // any of these columns was left unset. The trailing 1 shows that an update leaves the rate
        // live.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cm || '/' || c3000 || '/' || c3000sqj || '/' || c3000bb || '/' || yx "
                                       "FROM e_dj WHERE bh = 'T1'")),
                 QStringLiteral("400.0000/9.0000/11.5000/USD/1"));
        // The row stays in the table: yx turns to 0 and the name passed in is recorded in xgrxm as
        // the one who changed it last.
        QVERIFY(loaded.SoftDelete(QStringLiteral("运价员小周")));
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT yx || xgrxm FROM e_dj WHERE bh = 'T1'")), QStringLiteral("0运价员小周"));
        // A deleted rate is neither changed nor deleted again.
        QVERIFY(!loaded.ModifySave());
        QVERIFY(!loaded.SoftDelete(QStringLiteral("运价员小周")));
    }

    // Two ticked destinations of three: two rows equal but for their number,
    // port and remark; saving again updates the same two.
    void entrySavesOneRowPerTickedDestination()
    {
        // The recorder stands before the window so that it catches the boxes the window raises; it
        // keeps their texts and answers questions from a queue.
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}, {QStringLiteral("NLRTM"), false}, {QStringLiteral("BEANR"), true}});
        QVERIFY(w.Save());
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(liveRates(), 2);
        // The save writes each new rate's number back into its destination row. That cell is what
        // tells a stored row from a new one, so the second save below can update instead of
        // inserting again.
        const QString n1 = w.sp1()->GetText(frmYJSR::DestBH, 1);
        const QString n3 = w.sp1()->GetText(frmYJSR::DestBH, 3);
        QVERIFY(!n1.isEmpty() && !n3.isEmpty() && n1 != n3);
        // An unticked destination is skipped, so it gets no number and no row in e_dj.
        QVERIFY(w.sp1()->GetText(frmYJSR::DestBH, 2).isEmpty());
        // The list leaves out the columns that may differ between destinations. It does include
        // xgsj, so both rows have to carry the same time of change, as they do when they are
        // written as one save.
        QCOMPARE(vt::test::scalarText(QStringLiteral(
                     "SELECT count(*) FROM (SELECT DISTINCT lxmc, hxdm, hxmc, cgsdm, cgsmc, zygdm, zygmc, zzgdm, zzgdm2, "
                     "zzgmc, zzgmc2, jhd, sxrq, sxrq1, dlgsdm, dlgsmc, xsyxm, xgsj, xgrxm, ty, yj1, hwlx, mlbl, mlxzz, xyh, "
                     "jsdw, hb, hq, c100, c300, c500, c1000, cm, cn, c3000, c0, c100bb, c300bb, c500bb, c1000bb, cmbb, "
                     "cnbb, c3000bb, c0bb, c100sqj, c300sqj, c500sqj, c1000sqj, cmsqj, cnsqj, c3000sqj, c0sqj, yx "
                     "FROM e_dj) x")),
                 QStringLiteral("1"));
        // Sorted by port code, so BEANR comes first although it was the third row in the grid.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(xhgdm || ':' || bzh, ',' ORDER BY xhgdm) FROM e_dj")),
                 QStringLiteral("BEANR:备注BEANR,DEHAM:备注DEHAM"));
        // 10/100/0 and 12.34/100/0 from the starting ratio; the lane code found by code.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cmsqj || '/' || c100sqj || '/' || c3000bb || '/' || hxdm || '/' || xgrxm "
                                       "FROM e_dj WHERE bh = ?"), {n1}),
                 QStringLiteral("10.0000/12.3400/USD/EUR/运价员小周"));
        // A successful save clears the changed state; otherwise closing the window would ask about
        // saving again.
        QVERIFY(!w.isDirty());

        // The agreement number belongs to the whole entry, so one edit has to reach both stored
        // rows without adding any.
        w.form()->txtXYH->setText(QStringLiteral("XY-8"));
        QVERIFY(w.Save());
        QCOMPARE(liveRates(), 2);
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(DISTINCT xyh, ',') FROM e_dj")), QStringLiteral("XY-8"));
        // Ticking the third row inserts it with a new number.
        w.sp1()->SetText(frmYJSR::DestTick, 2, QStringLiteral("1"));
        QVERIFY(w.Save());
        QCOMPARE(liveRates(), 3);
    }

    // The ratio of the moment of saving counts, whatever the grid shows.
    void saveComputesWithTheRatioAtSave()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}});
        // Leaving the rate cell prices the row with the ratio the entry starts with, 100 and no
        // correction, so the grid shows 10.00 before the ratio is changed.
        w.leaveRateCell(1);
        QCOMPARE(w.sp2()->GetText(frmYJSR::BreakPrice, 1), QStringLiteral("10.00"));
        w.form()->txtMLBL->setText(QStringLiteral("120"));
        w.form()->txtMLXZZ->setText(QStringLiteral("5"));
        QVERIFY(w.Save());
        // MIN: 10 × 120 / 100 + 5 = 17. 100KG+: 12.34 × 1.2 = 14.808, plus 5 is 19.808, stored as
        // 19.81. c0 had no rate typed and so stays at 0 instead of taking the correction of 5.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT cmsqj || '/' || c0sqj || '/' || c100sqj || '/' || mlbl FROM e_dj")),
                 QStringLiteral("17.0000/0.0000/19.8100/120.0000"));
    }

    // Each row breaks one condition and leaves the others met, so that the message can only come
    // from the check it is meant for.
    void entryRefusals_data()
    {
        QTest::addColumn<int>("ports"); // 0 none, 1 one unticked, 2 one ticked
        QTest::addColumn<QString>("minRate");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("message");
        QTest::newRow("no destination") << 0 << "10" << "100" << "请增加目的港信息！";
        QTest::newRow("none ticked") << 1 << "10" << "100" << "请选择目的港！";
        QTest::newRow("no rate") << 2 << "0" << "100" << "运价没有输入！";
        // A text that is no number is not treated as an empty rate: it gives the failure message
        // and not the one for a missing rate.
        QTest::newRow("rate no number") << 2 << "abc" << "100" << "保存失败！";
        // Only a part of the message is given here, the name of the box; the test looks for it
        // anywhere in the text.
        QTest::newRow("empty ratio") << 2 << "10" << "" << "授权价比例";
    }
    void entryRefusals()
    {
        QFETCH(int, ports);
        QFETCH(QString, minRate);
        QFETCH(QString, ratio);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        frmYJSR w;
        QList<QPair<QString, bool>> list;
        // With ports at 0 the list stays empty; 1 and 2 both add DEHAM, and only 2 ticks it.
        if (ports > 0)
            list << qMakePair(QStringLiteral("DEHAM"), ports == 2);
        fillEntry(w, list, minRate, QStringLiteral("0"));
        // fillEntry puts 7.5 into the 3000KG+ row. Without this reset the entry would still have a
        // rate and the "no rate" row would not be refused for that reason.
        w.sp2()->SetText(frmYJSR::BreakRate, 8, QStringLiteral("0"));
        w.form()->txtMLBL->setText(ratio);
        // Boxes raised while the entry was being filled are dropped, because the check below
        // counts exactly one box for the save.
        rec.clear();
        QVERIFY(!w.Save());
        // One box: the reason (and "保存失败！" when the save found it), or
        // the refused box's own check naming it.
        QVERIFY2(rec.texts().size() == 1, qPrintable(rec.texts().join(u'|')));
        // The reason may be followed or preceded by other text in the same box, so the end of the
        // text is compared; for the ratio box it is enough that the text names it.
        QVERIFY2(rec.lastText().endsWith(message) || (message == u"授权价比例" && rec.lastText().contains(message)),
                 qPrintable(rec.lastText()));
        QVERIFY(!rec.texts().contains(QStringLiteral("保存成功！")));
        QCOMPARE(liveRates(), 0);
        // Every edit stays for the next try.
        QCOMPARE(w.sp2()->GetText(frmYJSR::BreakRate, 1), minRate);
    }

    // A rate is valid from its start up to the day before its end: a period
    // valid on no day is refused, one day is typed d..d+1, and the entry's
    // end box says so.
    void ratePeriod_data()
    {
        // Dates are ISO texts. In both refused rows the message proposes the start day plus one,
        // 2026-12-21, as the end for a one-day rate, whatever end was typed.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::newRow("end before start")
            << "2026-12-20" << "2026-12-10"
            << "失效日期（2026-12-10）必须晚于生效日期（2026-12-20）：运价到失效日期的前一天为止有效，"
               "只有一天有效的运价，失效日期请填2026-12-21。";
        // Equal dates are refused as well: with the end day not included, a rate from the 20th to
        // the 20th would be valid on no day.
        QTest::newRow("end on start")
            << "2026-12-20" << "2026-12-20"
            << "失效日期（2026-12-20）必须晚于生效日期（2026-12-20）：运价到失效日期的前一天为止有效，"
               "只有一天有效的运价，失效日期请填2026-12-21。";
        QTest::newRow("one day") << "2026-12-20" << "2026-12-21" << "";
    }
    void ratePeriod()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}});
        // The window has to say that the end day itself is not included, both in the tooltip and
        // in the label, since many users would read an end date as the last valid day.
        QVERIFY(w.form()->dtpSXRQ1->toolTip().contains(QStringLiteral("失效日期当天起运价不再有效")));
        QVERIFY(w.form()->Label17->text().contains(QStringLiteral("不含当日")));
        w.form()->dtpSXRQ->setDate(QDate::fromString(start, Qt::ISODate));
        w.form()->dtpSXRQ1->setDate(QDate::fromString(end, Qt::ISODate));
        if (!message.isEmpty()) {
            QVERIFY(!w.Save());
            QCOMPARE(rec.lastText(), message);
            QCOMPARE(liveRates(), 0);
            // The refused date stays in the box, so the user can correct it instead of typing it
            // again.
            QCOMPARE(w.form()->dtpSXRQ1->date(), QDate::fromString(end, Qt::ISODate));
            return;
        }
        QVERIFY(w.Save());
        // Valid on its start day, no more on its end day.
        for (const auto &[day, found] : {std::pair{start, 1}, std::pair{end, 0}}) {
            // The condition accepts a rate valid on either of two days, so both are set to the
            // same day to ask about that day alone. For the 20th the stored rate is found; for the
            // 21st it is not, because the end must be later than the day asked for.
            rates::RateQueryFields f;
            f.validOn1 = f.validOn2 = QDate::fromString(day, Qt::ISODate);
            rates::RateCondition c;
            QString why;
            QVERIFY(rates::BuildRateCondition(f, c, why));
            // The condition text starts with " and", so it can only be appended to a query that
            // already has a WHERE clause. Its placeholders are filled in order from c.params.
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT count(*) FROM e_dj WHERE yx = 1") + c.text, c.params)
                         .toInt(),
                     found);
        }
    }

    // 删除 deletes the rate of the current row only; after 新增 there is none.
    void deleteTakesTheRateShown()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}, {QStringLiteral("BEANR"), true}});
        QVERIFY(w.Save());
        const QString first = w.sp1()->GetText(frmYJSR::DestBH, 1);
        const QString second = w.sp1()->GetText(frmYJSR::DestBH, 2);
        // setActiveCell takes the column first and the row second. DeleteShown goes by the current
        // row, so this chooses which of the two rates is deleted.
        w.sp1()->setActiveCell(frmYJSR::DestName, 1);
        // The answer has to be queued before the call, because the question is asked and answered
        // inside DeleteShown.
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteShown());
        // The result is sorted by number and nothing here fixes which of the two numbers is
        // smaller, so the expected text is built for both orders.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(bh || ':' || yx, ',' ORDER BY bh) FROM e_dj WHERE bh IN (?, ?)"),
                        {first, second}),
                 first < second ? first + QStringLiteral(":0,") + second + QStringLiteral(":1")
                                : second + QStringLiteral(":1,") + first + QStringLiteral(":0"));
        // A new entry has no stored rate behind any row, so the delete returns false and the rate
        // that was left stays live.
        w.NewEntry();
        QVERIFY(!w.DeleteShown());
        QCOMPARE(liveRates(), 1);
    }

    // After 删除 the window shows what is stored: the entry's rate left, as
    // another desk stored it, or a new entry when none is left.
    void deleteShowsStored()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}, {QStringLiteral("BEANR"), true}});
        QVERIFY(w.Save());
        const QString first = w.sp1()->GetText(frmYJSR::DestBH, 1);
        const QString second = w.sp1()->GetText(frmYJSR::DestBH, 2);
        // Written straight to the table, this stands for another desk's save. The window still
        // holds the old values, so they can only show up in it if it reads the row again after the
        // delete.
        QVERIFY(vt::test::exec(QStringLiteral("UPDATE e_dj SET xyh = 'XY-B', bzh = '乙桌备注' WHERE bh = ?"), {second}));
        w.sp1()->setActiveCell(frmYJSR::DestName, 1);
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteShown());
        QCOMPARE(rec.lastText(), QStringLiteral("系统删除成功，请继续操作……"));
        // A window opened on the remaining rate is the yardstick: the window that did the delete
        // must show exactly the same values, not just the two that were changed.
        frmYJSR fresh;
        fresh.mIsNew = false;
        fresh.mBH = second;
        fresh.Data_Load();
        QCOMPARE(w.form()->txtXYH->text(), QStringLiteral("XY-B"));
        QCOMPARE(vt::test::shownValues(w), vt::test::shownValues(fresh));
        // Saved untouched, nothing is written.
        const QString before = vt::test::scalarText(QStringLiteral("SELECT xmin::text || xyh || bzh FROM e_dj WHERE bh = ?"), {second});
        w.Save();
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT xmin::text || xyh || bzh FROM e_dj WHERE bh = ?"), {second}), before);
        // The last rate deleted: nothing stored is left to show.
        w.sp1()->setActiveCell(frmYJSR::DestName, 1);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteShown());
        // The window has gone back to the state of a new entry: no destinations, the title for
        // entering, and no number left that a later save could update.
        QVERIFY(w.mIsNew);
        QCOMPARE(w.sp1()->MaxRows(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("运价输入"));
        QCOMPARE(liveRates(), 0);
    }

    // A removed destination of a saved entry goes only with the save, after a question.
    void removedDestinationDeletedOnSave()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}, {QStringLiteral("BEANR"), true}});
        QVERIFY(w.Save());
        const QString first = w.sp1()->GetText(frmYJSR::DestBH, 1);
        // Answering No leaves the grid as it was, and the call returns false.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.RemoveDestination(1));
        QCOMPARE(w.sp1()->MaxRows(), 2);
        rec.queueAnswer(ui::Answer::Yes);
        // The row leaves the grid at once, but its rate is still live in the table. The window
        // therefore has to remember the number until the save.
        QVERIFY(w.RemoveDestination(1));
        QCOMPARE(w.sp1()->MaxRows(), 1);
        QCOMPARE(liveRates(), 2); // not before the save
        QVERIFY(w.Save());
        // The save deletes softly: the row is still there under its number, with yx at 0.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT yx FROM e_dj WHERE bh = ?"), {first}), QStringLiteral("0"));
        QCOMPARE(liveRates(), 1);
    }

    // A save that would write nothing reports no success.
    void unticked_savedRateReportsNothingSaved()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        fillEntry(w, {{QStringLiteral("DEHAM"), true}});
        QVERIFY(w.Save());
        rec.clear();
        // The row keeps its number from the first save, but that does not count as a choice. With
        // no tick left the entry is refused with the same message as one that was never saved.
        w.sp1()->SetText(frmYJSR::DestTick, 1, QStringLiteral("0"));
        QVERIFY(!w.Save());
        QVERIFY(!rec.texts().contains(QStringLiteral("保存成功！")));
        QCOMPARE(rec.lastText(), QStringLiteral("请选择目的港！"));
    }

    // "Yes" to saving on close closes only when the save worked.
    void closeKeepsWindowWhenSaveFails()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        // The window must be shown first; otherwise isVisible would be false from the start and
        // the checks on closing would prove nothing.
        w.show();
        // A MIN rate that is no number makes the save fail after the user has agreed to it.
        fillEntry(w, {{QStringLiteral("DEHAM"), true}}, QStringLiteral("abc"));
        rec.queueAnswer(ui::Answer::Yes);
        // Closing with unsaved changes asks whether to save. Yes leads to a failed save, so the
        // window stays open and the entry is not lost.
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(liveRates(), 0);
        // Correcting the one bad cell is enough: the rest of the entry is still in the window and
        // is stored by the second attempt.
        w.sp2()->SetText(frmYJSR::BreakRate, 1, QStringLiteral("10"));
        rec.queueAnswer(ui::Answer::Yes);
        w.reject();
        QVERIFY(!w.isVisible());
        QCOMPARE(liveRates(), 1);
    }

    void salesmanRatio()
    {
        test::MessageRecorder rec;
        frmYJSR w;
        w.Data_Load();
        w.form()->txtMLBL->setText(QStringLiteral("100"));
        // Choosing a salesman looks up the ratio of his grade. This one's grade has no ratio, so a
        // warning appears and the ratio box keeps its 100 and can still be edited.
        w.form()->cboXSYXM->setCurrentText(QStringLiteral("销售小吴"));
        QCOMPARE(rec.lastText(), QStringLiteral("请先设置授权价修订值！"));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(w.form()->txtMLBL->text(), QStringLiteral("100"));
        QVERIFY(!w.form()->txtMLBL->isReadOnly());
        // The grade 中级 has a ratio, so 120 and 5 are filled in and the box is locked. The numbers
        // are shown without trailing zeros.
        w.form()->cboXSYXM->setCurrentText(QStringLiteral("运价员小周"));
        QCOMPARE(w.form()->txtMLBL->text(), QStringLiteral("120"));
        QCOMPARE(w.form()->txtMLXZZ->text(), QStringLiteral("5"));
        QVERIFY(w.form()->txtMLBL->isReadOnly());
        QCOMPARE(w.form()->txtYJ1->text(), QStringLiteral("0.00"));
        // A priced row follows a changed ratio or correction at once, in cents.
        w.sp2()->SetText(frmYJSR::BreakRate, 4, QStringLiteral("38.75"));
        w.leaveRateCell(4);
        QCOMPARE(w.sp2()->GetText(frmYJSR::BreakPrice, 4), QStringLiteral("51.50"));
        // Read-only stops typing but not setText, so the ratio can be changed here although the
        // box is locked. 38.75 × 1.1 = 42.625, plus 5 is 47.625, shown as 47.63.
        w.form()->txtMLBL->setText(QStringLiteral("110"));
        QCOMPARE(w.sp2()->GetText(frmYJSR::BreakPrice, 4), QStringLiteral("47.63"));
        // 42.625 + 2 = 44.625, again half a cent, shown as 44.63.
        w.form()->txtMLXZZ->setText(QStringLiteral("2"));
        QCOMPARE(w.sp2()->GetText(frmYJSR::BreakPrice, 4), QStringLiteral("44.63"));
        // A row without a rate stays at 0.00 when the ratio and correction change; it must not
        // show the correction as a price.
        QCOMPARE(w.sp2()->GetText(frmYJSR::BreakPrice, 5), QStringLiteral("0.00"));
    }

    // A shown rate keeps its stored ratio even when the salesman's grade differs.
    void showRateKeepsStoredRatio()
    {
        test::MessageRecorder rec;
        {
            frmYJSR w;
            fillEntry(w, {{QStringLiteral("DEHAM"), true}});
            // The order matters: choosing the salesman fills in 120 and locks the box, so the 130
            // has to be typed after it and the box unlocked first.
            w.form()->cboXSYXM->setCurrentText(QStringLiteral("运价员小周"));
            w.form()->txtMLBL->setReadOnly(false);
            w.form()->txtMLBL->setText(QStringLiteral("130"));
            QVERIFY(w.Save());
        }
        // init emptied the table and one destination was ticked, so there is exactly one number to
        // read.
        const QString bh = vt::test::scalarText(QStringLiteral("SELECT bh FROM e_dj"));
        frmYJSR w;
        w.mIsNew = false;
        w.mBH = bh;
        // The stored salesman is shown again by this load. If that ran the lookup of his grade as
        // a choice by hand does, the box would show 120 instead of the stored 130.
        w.Data_Load();
        QCOMPARE(w.windowTitle(), QStringLiteral("运价查看 - [") + bh + QLatin1Char(']'));
        // The ratio as typed, not with the column's four decimals.
        QCOMPARE(w.form()->txtMLBL->text(), QStringLiteral("130"));
        QCOMPARE(w.sp1()->MaxRows(), 1);
        QCOMPARE(w.sp1()->GetText(frmYJSR::DestBH, 1), bh);
        // Filling the boxes from a stored rate must not count as an edit, or merely viewing a rate
        // would ask to save it on closing.
        QVERIFY(!w.isDirty());
    }

    // After a save the window shows the rate as stored, read back: the
    // other desk's 协议号, destination remark and breaks saved meanwhile
    // are shown, and the next save stands on them, so no desk's value is
    // written back over in silence.
    void saveShowsTheStoredRate()
    {
        test::MessageRecorder rec;
        {
            frmYJSR w;
            fillEntry(w, {{QStringLiteral("DEHAM"), true}});
            QVERIFY(w.Save());
        }
        const QString bh = vt::test::scalarText(QStringLiteral("SELECT bh FROM e_dj"));
        // Opens a window on the stored rate; mIsNew and mBH have to be set before the load reads
        // them.
        const auto open = [&bh](frmYJSR &w) {
            w.mIsNew = false;
            w.mBH = bh;
            w.Data_Load();
        };
        // Sets a rate the way a user does, by entering it and then leaving the cell, so that the
        // price of the row is worked out as well.
        const auto setBreak = [](frmYJSR &w, int row, const QString &rate) {
            w.sp2()->SetText(frmYJSR::BreakRate, row, rate);
            w.leaveRateCell(row);
        };
        // Both windows load before either saves, so from here on each may hold values the other
        // has since replaced.
        frmYJSR a, b;
        open(a);
        open(b);
        b.form()->txtXYH->setText(QStringLiteral("XY-B"));
        b.sp1()->SetText(frmYJSR::DestRemark, 1, QStringLiteral("乙的备注"));
        QVERIFY(b.Save());
        // Window a still holds the agreement number and remark from before b's save. It changed
        // only one break, so only that may be written; saving all it holds would undo b's edits.
        setBreak(a, 4, QStringLiteral("31")); // 100KG+
        QVERIFY(a.Save());
        QCOMPARE(a.form()->txtXYH->text(), QStringLiteral("XY-B"));
        QCOMPARE(a.sp1()->GetText(frmYJSR::DestRemark, 1), QStringLiteral("乙的备注"));
        QCOMPARE(a.sp2()->GetText(frmYJSR::BreakRate, 4), QStringLiteral("31.00"));
        QVERIFY(!a.isDirty());
        // b last read the row before a stored 31. Its save adds the 300KG+ rate, must leave 31
        // alone, and reads it back into the grid.
        setBreak(b, 5, QStringLiteral("40")); // 300KG+
        QVERIFY(b.Save());
        QCOMPARE(b.sp2()->GetText(frmYJSR::BreakRate, 4), QStringLiteral("31.00"));
        setBreak(b, 6, QStringLiteral("50")); // 500KG+
        QVERIFY(b.Save());
        // a has seen neither the 40 nor the 50 that b stored. Changing only the agreement number
        // must leave both in place, which the query below checks.
        a.form()->txtXYH->setText(QStringLiteral("XY-C"));
        QVERIFY(a.Save());
        // One save from the window in the first block, three from b and two from a.
        QCOMPARE(rec.texts().count(QStringLiteral("保存成功！")), 6);
        // The casts to two decimals keep the expected text independent of the column's scale.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT concat_ws('|', xyh, bzh, c100::numeric(19,2), c300::numeric(19,2),"
                                                     " c500::numeric(19,2)) FROM e_dj WHERE bh = ?"),
                                      {bh}),
                 QStringLiteral("XY-C|乙的备注|31.00|40.00|50.00"));
        // A window freshly opened on the row shows what each desk shows.
        frmYJSR fresh;
        // Opened after the last save, this window has read the final state of the row.
        open(fresh);
        // b is compared on the remark and breaks only. Its last save came before a's XY-C, so it
        // has not read that agreement number; a alone is compared on it below.
        for (frmYJSR *w : {&a, &b}) {
            QCOMPARE(w->sp1()->GetText(frmYJSR::DestRemark, 1), fresh.sp1()->GetText(frmYJSR::DestRemark, 1));
            for (int r = 1; r <= 8; ++r)
                QCOMPARE(w->sp2()->GetText(frmYJSR::BreakRate, r), fresh.sp2()->GetText(frmYJSR::BreakRate, r));
        }
        QCOMPARE(a.form()->txtXYH->text(), fresh.form()->txtXYH->text());
    }

    // A break as the rate lists show it: two decimals, more only when the
    // rate has them.
    void rateText_data()
    {
        // The function called here lives in the database, so the lists get this text from their
        // query. Rates arrive with four decimals: 33.5000 is cut to 33.50, and 33.1250 keeps its
        // third digit as 33.125.
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "33.0000" << "CNY:33.00";
        QTest::newRow("one decimal") << "33.5" << "CNY:33.50";
        QTest::newRow("three decimals") << "33.1250" << "CNY:33.125";
        QTest::newRow("zero") << "0" << "CNY:0.00";
    }
    void rateText()
    {
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        // The currency is passed with trailing blanks, as from a fixed-width column, and has to
        // come out without them before the colon.
        QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT f_rate_text('CNY  ', ?::numeric(18,4))"), {rate}), shown);
    }

    void ratioSettingsRollBack()
    {
        // Leaves a single row in the table, so the aggregated text below has one element and needs
        // no sort order.
        QVERIFY(exec(QStringLiteral("DELETE FROM e_sqjlr WHERE xsydj <> '中级'")));
        test::MessageRecorder rec;
        {
            rates::frmJGBL w;
            QVERIFY(w.Grid1->MaxRows() >= 3); // the installed SaleGrade codes
            // Rows count from 1, so 0 stands for "not found" and is checked below before mid is
            // used.
            int mid = 0;
            for (int r = 1; r <= w.Grid1->MaxRows(); ++r)
                if (w.Grid1->GetText(rates::frmJGBL::ColGrade, r) == QStringLiteral("中级"))
                    mid = r;
            // The grades are collected only so that a failure message can show what the grid did
            // contain.
            QStringList shown;
            for (int r = 1; r <= w.Grid1->MaxRows(); ++r)
                shown << w.Grid1->GetText(rates::frmJGBL::ColGrade, r);
            QVERIFY2(mid > 0, qPrintable(shown.join(QLatin1Char(',')) + rec.texts().join(QLatin1Char('|'))));
            QCOMPARE(w.Grid1->GetText(rates::frmJGBL::ColRatio, mid), QStringLiteral("120"));
            // One grade left empty: nothing is written.
            for (int r = 1; r <= w.Grid1->MaxRows(); ++r) {
                // The other grades get valid numbers, so the empty cell of 中级 is the one reason to
                // refuse. If the save wrote row by row before checking, their 110 would turn up in
                // the table.
                w.Grid1->SetText(rates::frmJGBL::ColRatio, r, r == mid ? QStringLiteral("") : QStringLiteral("110"));
                w.Grid1->SetText(rates::frmJGBL::ColCorrection, r, QStringLiteral("1"));
            }
            QVERIFY(!w.Save());
            QVERIFY(!rec.texts().contains(QStringLiteral("保存成功！")));
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(xsydj || xqjbl::numeric(9,0), ',') FROM e_sqjlr")),
                     QStringLiteral("中级120"));
            // A failing statement rolls back what the save wrote before it.
            QVERIFY(exec(QStringLiteral("ALTER TABLE e_bjlr ADD CONSTRAINT t_no_big CHECK (bjbl < 1000)")));
            w.Grid1->SetText(rates::frmJGBL::ColRatio, mid, QStringLiteral("115"));
            w.Grid2->SetText(rates::frmJGBL::ColRatio, 1, QStringLiteral("5000"));
            QVERIFY(!w.Save());
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT string_agg(xsydj || xqjbl::numeric(9,0), ',') FROM e_sqjlr")),
                     QStringLiteral("中级120"));
            // With the limit gone, the same unchanged window can be saved: the rolled-back attempt
            // left its edits in the grids.
            QVERIFY(exec(QStringLiteral("ALTER TABLE e_bjlr DROP CONSTRAINT t_no_big")));
            QVERIFY(w.Save());
            QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT xqjbl::numeric(9,0) FROM e_sqjlr WHERE xsydj = '中级'")),
                     QStringLiteral("115"));
        }
        // A new customer grade shows on the next open, a removed one goes.
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, yx) VALUES ('KHDJ', 'VIP客户', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO e_bjlr (khdj, bjbl) VALUES ('旧等级', 80)")));
        // A second window is needed because the grades are read when it opens.
        rates::frmJGBL again;
        QStringList grades;
        for (int r = 1; r <= again.Grid2->MaxRows(); ++r)
            grades << again.Grid2->GetText(rates::frmJGBL::ColGrade, r);
        QVERIFY(grades.contains(QStringLiteral("VIP客户")));
        QVERIFY(!grades.contains(QStringLiteral("旧等级")));
        // indexOf counts from 0 and the grid from 1, hence the + 1. A grade without a stored ratio
        // shows an empty cell, not 0 or 100.
        QCOMPARE(again.Grid2->GetText(rates::frmJGBL::ColRatio, int(grades.indexOf(QStringLiteral("VIP客户"))) + 1),
                 QString());
        // Restore the grade ratio the other tests use.
        QVERIFY(exec(QStringLiteral("UPDATE e_sqjlr SET xqjbl = 120, xqjzz = 5 WHERE xsydj = '中级'")));
    }

    // The window writes nothing as it opens, whatever the customer grade
    // codes and the rows: a grade without a row shows empty cells, a row of
    // a grade that is no longer a code shows nowhere and applies to no
    // quotation. An untouched save writes nothing; a value typed for the
    // new grade gives it its row, shown as stored.
    void ratioSettingsOpenWritesNothing()
    {
        // Rows left by the test before would show up in the comparison of the whole table.
        QVERIFY(exec(QStringLiteral("DELETE FROM e_bjlr")));
        QVERIFY(exec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, appendvalue, yx) "
                                    "VALUES ('KHDJ', '新等级', '09', 1)")));
        // One row belongs to a grade that is still a code, the other to one that is not. Together
        // with the new code above, which has no row, this covers each way the two tables can
        // disagree.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_bjlr (khdj, bjbl, bjxzz) VALUES ('A级客户', 95, 1), ('已撤等级', 70, 2)")));
        // A snapshot of the whole table. Including xmin makes it change even if a row is rewritten
        // with the same values, so equal snapshots mean that nothing was written.
        const auto rows = [] {
            return vt::test::scalarText(QStringLiteral(
                "SELECT string_agg(concat_ws(':', khdj, trim_scale(bjbl), trim_scale(bjxzz), xmin), ',' ORDER BY khdj) "
                "FROM e_bjlr"));
        };
        // Returns 0 when the grade is not in the grid, which no real row can have.
        const auto gradeRow = [](const rates::frmJGBL &w, const QString &grade) {
            for (int r = 1; r <= w.Grid2->MaxRows(); ++r)
                if (w.Grid2->GetText(rates::frmJGBL::ColGrade, r) == grade)
                    return r;
            return 0;
        };
        // Gives the ratio and correction a quotation would use as "ratio/correction", or the error
        // text, so a failed read shows its reason in the comparison.
        const auto ratio = [](const QString &grade) {
            QString r, c;
            db::DbError error;
            return rates::ReadQuoteRatio(grade, r, c, error) ? r + u'/' + c : error.message;
        };
        const QString before = rows();
        test::MessageRecorder rec;
        {
            rates::frmJGBL w;
            // Compared straight after construction, before anything else could write: opening
            // alone must not create rows for grades that lack one.
            QCOMPARE(rows(), before);
            const int added = gradeRow(w, QStringLiteral("新等级")), graded = gradeRow(w, QStringLiteral("A级客户"));
            QVERIFY(added > 0 && graded > 0);
            QVERIFY(!gradeRow(w, QStringLiteral("已撤等级")));
            QCOMPARE(w.Grid2->GetText(rates::frmJGBL::ColRatio, added), QString());
            QCOMPARE(w.Grid2->GetText(rates::frmJGBL::ColRatio, graded), QStringLiteral("95"));
            // The row for this grade still holds 70 and 2, but since the grade is no code any more
            // the quotation gets the neutral 100 with no correction.
            QCOMPARE(ratio(QStringLiteral("已撤等级")), QStringLiteral("100/0"));
            QCOMPARE(ratio(QStringLiteral("A级客户")), QStringLiteral("95/1"));
            // The empty cells of the new grade do not stop the save and do not create a row for it
            // either.
            QVERIFY(w.Save());
            QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
            QCOMPARE(rows(), before);
            // Only the ratio is typed; the correction stays empty.
            w.Grid2->SetText(rates::frmJGBL::ColRatio, gradeRow(w, QStringLiteral("新等级")), QStringLiteral("105"));
            QVERIFY(w.Save());
            QCOMPARE(rec.lastText(), QStringLiteral("保存成功！"));
            // concat_ws skips NULL, so "105" without a second part shows that the empty correction
            // was stored as NULL and not as 0.
            QCOMPARE(vt::test::scalarText(QStringLiteral("SELECT concat_ws(':', trim_scale(bjbl), bjxzz) FROM e_bjlr "
                                                         "WHERE khdj = '新等级'")),
                     QStringLiteral("105"));
            QCOMPARE(w.Grid2->GetText(rates::frmJGBL::ColRatio, gradeRow(w, QStringLiteral("新等级"))), QStringLiteral("105"));
            // Reading the ratio for a quotation turns the missing correction into 0.
            QCOMPARE(ratio(QStringLiteral("新等级")), QStringLiteral("105/0"));
        }
        QVERIFY(exec(QStringLiteral("DELETE FROM inf_standardcodedetail WHERE codetype = 'KHDJ' AND codevalue = '新等级'")));
    }

    // field names the one search field that is filled. Where it takes two values they are joined
    // with ~, and the expected parameters are joined with |.
    void queryCondition_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("params");
        QTest::newRow("nothing") << "" << "" << "" << "";
        // An underscore matches any character in LIKE, so it is escaped; unescaped, CA_1 would
        // also find CAX1.
        QTest::newRow("carrier contains") << "carrier" << "CA_1" << " and cgsdm LIKE ? ESCAPE '\\'" << "%CA\\_1%";
        QTest::newRow("salesman on the rate") << "salesman" << "销售小吴" << " and xsyxm = ?" << "销售小吴";
        QTest::newRow("fixed rebate") << "rebate" << "2" << " and ty = ?" << "2";
        // 0 is a real choice and adds a condition. The row "nothing" adds none, so a rebate kind
        // that was not set must differ from 0.
        QTest::newRow("no rebate") << "rebate" << "0" << " and ty = ?" << "0";
        QTest::newRow("number range") << "range" << "DJ1~DJ9" << " and bh >= ? and bh <= ?" << "DJ1|DJ9";
        // Each day is bound twice, once against the start (included) and once against the end (not
        // included). The two halves are joined with or, so a rate from the 10th to the 15th, valid
        // on neither day, is not found although it lies between them.
        QTest::newRow("both dates") << "dates" << "2030-03-01~2030-03-20"
                                    << " and ((sxrq <= ?::date and sxrq1 > ?::date) or (sxrq <= ?::date and sxrq1 > ?::date))"
                                    << "2030-03-01|2030-03-01|2030-03-20|2030-03-20";
    }
    void queryCondition()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QString, params);
        rates::RateQueryFields f;
        if (field == QLatin1String("carrier"))
            f.carrierCode = value;
        else if (field == QLatin1String("salesman"))
            f.salesman = value;
        else if (field == QLatin1String("rebate"))
            f.rebateKind = value.toInt();
        else if (field == QLatin1String("range")) {
            f.numberFrom = value.section(QLatin1Char('~'), 0, 0);
            f.numberTo = value.section(QLatin1Char('~'), 1, 1);
        } else if (field == QLatin1String("dates")) {
            f.validOn1 = QDate::fromString(value.section(QLatin1Char('~'), 0, 0), Qt::ISODate);
            f.validOn2 = QDate::fromString(value.section(QLatin1Char('~'), 1, 1), Qt::ISODate);
        }
        rates::RateCondition c;
        QString why;
        // The condition is built by the same call for each field, so these rows also fix the exact
        // wording and the order of the parameters.
        QVERIFY(rates::BuildRateCondition(f, c, why));
        QCOMPARE(c.text, text);
        QStringList got;
        for (const QVariant &v : c.params)
            got << v.toString();
        QCOMPARE(got.join(QLatin1Char('|')), params);
        // The text runs over E_DJ as it is.
        QVERIFY2(core::Db().query(QStringLiteral("SELECT bh FROM e_dj WHERE yx = 1") + c.text, c.params),
                 qPrintable(core::Db().lastError().message));
    }

    // Valid on either day: a rate that ended on the fifth is found for the first.
    void queryDatesFindRatesValidOnEitherDay()
    {
        // yx is not given and has to default to 1 for the query to find these rows. EARLY is valid
        // on 1 March but not on the 20th; LATE starts after both days.
        QVERIFY(exec(QStringLiteral("INSERT INTO e_dj (bh, sxrq, sxrq1) VALUES ('EARLY', '2030-03-01', '2030-03-05'), "
                                    "('LATE', '2030-04-01', '2030-05-01')")));
        rates::RateQueryFields f;
        f.validOn1 = QDate(2030, 3, 1);
        f.validOn2 = QDate(2030, 3, 20);
        rates::RateCondition c;
        QString why;
        QVERIFY(rates::BuildRateCondition(f, c, why));
        auto rs = core::Db().query(QStringLiteral("SELECT string_agg(bh, ',') FROM e_dj WHERE yx = 1") + c.text, c.params);
        QVERIFY(rs);
        rs->moveFirst();
        // One match is expected, so the aggregate needs no order.
        QCOMPARE(rs->value(0).toString(), QStringLiteral("EARLY"));
    }

    void queryDialog()
    {
        test::MessageRecorder rec;
        rates::frmDJCX d;
        QVERIFY(d.dateFrom()->isEmpty() && d.dateTo()->isEmpty());
        // With only one of the two dates set the dialog refuses, and the condition stays empty so
        // that a caller cannot run a half-filled query.
        d.dateFrom()->setValue(QDate(2030, 3, 1));
        QVERIFY(!d.confirm());
        QCOMPARE(rec.lastText(), QStringLiteral("请选择有效的日期区间"));
        QVERIFY(d.condition().isEmpty());
        d.dateTo()->setValue(QDate(2030, 3, 2));
        d.form()->cboTY->setCurrentIndex(2);
        d.form()->txtXHGID->setText(QStringLiteral("DEHAM"));
        QVERIFY(d.confirm());
        // The first 29 characters end just after the "and" that opens the date part. This fixes
        // the order, port before rebate before dates, without repeating the date condition tested
        // above.
        QCOMPARE(d.condition().text.left(29), QStringLiteral(" and xhgdm = ? and ty = ? and"));
        // Parameters follow the order of the text: the port is at 0 and the rebate kind at 1.
        // Index 2 of the box gives the value 2.
        QCOMPARE(d.condition().params.value(1).toInt(), 2);
    }

    // Without the right N the entry window writes nothing.
    void noRightNoWrite()
    {
        test::MessageRecorder rec;
        // XS was inserted without a role. The cache still holds YJ's rights, so it has to be
        // dropped after the id is changed.
        core::editLogin().userId = QStringLiteral("XS");
        core::ResetRightsCache();
        {
            frmYJSR w;
            QVERIFY(!w.form()->cmdSave->isEnabled());
            QVERIFY(!w.form()->cmdDel->isEnabled());
            // The boxes can still be filled from code although the buttons are disabled, so the
            // save below fails for the missing right and not for an incomplete entry.
            fillEntry(w, {{QStringLiteral("DEHAM"), true}});
            // Called directly, past the disabled button: Save has to check the right itself, since
            // the button is not the only way to reach it.
            QVERIFY(!w.Save());
            QCOMPARE(rec.lastText(), core::kNoRightText);
            rates::frmJGBL s;
            QVERIFY(!s.cmdSave->isEnabled());
        }
        // The login is shared by the whole run, so it is switched back once the windows of the
        // inner block are gone.
        core::editLogin().userId = QStringLiteral("YJ");
        core::ResetRightsCache();
        QCOMPARE(liveRates(), 0);
    }
};

// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
VT_TEST_MAIN(TstAirRates)
#include "tst_airrates.moc"
