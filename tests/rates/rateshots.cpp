// Pictures of the air rate entry window, the rate query and the ratio
// settings over the demo database, for a person to look at; not a test
// CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/rateshots
#include "client/core/LoginState.h"
#include "client/rates/frmDJCX.h"
#include "client/rates/frmJGBL.h"
#include "client/rates/frmYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/DemoShots.h"

#include <QApplication>
#include <QTabWidget>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;

    // The newest demo rate, stepping through all live ones.
    auto rs = core::Db().query(QStringLiteral("SELECT bh FROM e_dj WHERE yx = 1 ORDER BY xgsj DESC, bh DESC"));
    rates::frmYJSR shown;
    if (rs && rs->recordCount() > 0) {
        rs->moveFirst();
        shown.mIsNew = false;
        shown.mBH = rs->text(QStringLiteral("bh"));
        shown.XReader = std::move(*rs);
    }
    shown.Data_Load();
    test::saveWindowShot(shown, QStringLiteral("frmyjsr.png"));

    // A new entry to three destinations, the rates typed.
    rates::frmYJSR fresh;
    fresh.Data_Load();
    fresh.AddDestination(QStringLiteral("DEHAM"), QStringLiteral("汉堡"));
    fresh.AddDestination(QStringLiteral("NLRTM"), QStringLiteral("鹿特丹"));
    fresh.AddDestination(QStringLiteral("BEANR"), QStringLiteral("安特卫普"));
    const char *typed[] = {"320", "35.5", "31", "27.4", "24.9", "23.1", "21.5", "0"};
    for (int b = 0; b < 8; ++b) {
        fresh.sp2()->SetText(rates::frmYJSR::BreakRate, b + 1, QString::fromLatin1(typed[b]));
        fresh.leaveRateCell(b + 1);
    }
    test::saveWindowShot(fresh, QStringLiteral("frmyjsr-new.png"));

    rates::frmDJCX query;
    test::saveWindowShot(query, QStringLiteral("frmdjcx.png"));

    rates::frmJGBL ratios;
    test::saveWindowShot(ratios, QStringLiteral("frmjgbl.png"));
    ratios.TabStrip1->setCurrentIndex(1);
    test::saveWindowShot(ratios, QStringLiteral("frmjgbl-customer.png"));
    return 0;
}
