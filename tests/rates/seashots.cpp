// Pictures of the sea rate windows over the demo database, for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/seashots
#include "client/core/LoginSession.h"
#include "client/rates/FrmBJCX.h"
#include "client/rates/FrmBJDXS.h"
#include "client/rates/FrmSQJBJXZZ.h"
#include "client/rates/frmseaBJLB.h"
#include "client/rates/frmseaDJCX.h"
#include "client/rates/frmseaPrice.h"
#include "client/rates/frmseaYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DemoShots.h"
#include "ui_FrmBJDXS.h"
#include "ui_frmseaYJSR.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;

    // A new entry to two ports in the usual types, rates typed.
    rates::frmseaYJSR fresh;
    fresh.Data_Load();
    fresh.form()->txtCGS->setText(QStringLiteral("中远海运"));
    fresh.AddPort(QStringLiteral("DEHAM"), QStringLiteral("汉堡"));
    fresh.AddPort(QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"));
    const char *typed[] = {"1150", "2100", "2200"};
    for (int r = 0; r < 3 && r < fresh.sp2()->MaxRows(); ++r) {
        fresh.sp2()->SetText(rates::frmseaYJSR::TypeRate, r + 1, QString::fromLatin1(typed[r]));
        fresh.typeCellChanged(rates::frmseaYJSR::TypeRate, r + 1);
    }
    fresh.ToggleAreas();
    test::saveWindowShot(fresh, QStringLiteral("frmseayjsr-new.png"));

    // A stored demo rate.
    rates::frmseaYJSR shown;
    shown.mIsNew = false;
    shown.mBH = core::Db().scalar(QStringLiteral("SELECT min(bh) FROM seae_dj WHERE sc = 0")).toString();
    shown.Data_Load();
    test::saveWindowShot(shown, QStringLiteral("frmseayjsr.png"));

    rates::frmseaPrice list;
    list.DataSqlstring();
    test::saveWindowShot(list, QStringLiteral("frmseaprice.png"));

    rates::frmseaDJCX query;
    test::saveWindowShot(query, QStringLiteral("frmseadjcx.png"));

    rates::FrmSQJBJXZZ corrections;
    test::saveWindowShot(corrections, QStringLiteral("frmsqjbjxzz.png"));

    rates::FrmBJCX maker;
    maker.IsNew = false;
    maker.XBJBH = QStringLiteral("BJS0001");
    maker.Data_Load();
    test::saveWindowShot(maker, QStringLiteral("frmbjcx.png"));

    // The sheet over every live sea-freight rate.
    rates::FrmBJDXS sheet;
    QString why;
    rates::BuildSeaQuoteFilter({}, sheet.SeachString, why);
    sheet.XBJBH = QStringLiteral("BJS0001");
    sheet.IsNew = false;
    sheet.Open();
    test::saveWindowShot(sheet, QStringLiteral("frmbjdxs.png"));
    sheet.form()->SSTab1->setCurrentIndex(1);
    test::saveWindowShot(sheet, QStringLiteral("frmbjdxs-lines.png"));

    rates::frmseaBJLB quotes;
    quotes.Data_Load();
    test::saveWindowShot(quotes, QStringLiteral("frmseabjlb.png"));
    return 0;
}
