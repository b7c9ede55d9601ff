// Pictures of the air rate list, the entry window, the rate query, the ratio
// settings, the other charges and the price look-up over the demo database, for a person to look at; not a test
// CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/rateshots
#include "client/core/LoginSession.h"
#include "client/rates/FrmQTFYSZ.h"
#include "client/rates/FrmSQJXZ.h"
#include "client/rates/frmDJCX.h"
#include "platform/ui/Messages.h"
#include "client/rates/frmJGBL.h"
#include "client/rates/frmPrice.h"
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

    // The rate list after a search over this month.
    rates::frmPrice list;
    list.CmdFind();
    test::saveWindowShot(list, QStringLiteral("frmprice.png"));
    // The list after the query dialog, left without conditions: every column.
    rates::frmPrice queried;
    const ui::ModalHook before = ui::setModalHook([](QDialog &) { return int(QDialog::Rejected); });
    queried.cmdSearch();
    ui::setModalHook(before);
    test::saveWindowShot(queried, QStringLiteral("frmprice-query.png"));

    rates::FrmQTFYSZ defaults;
    defaults.SYX = -1;
    defaults.Data_Load();
    test::saveWindowShot(defaults, QStringLiteral("frmqtfysz.png"));
    rates::FrmQTFYSZ quoted;
    quoted.SYX = 0;
    quoted.XBJBH = QStringLiteral("BJ25010001");
    quoted.Data_Load();
    test::saveWindowShot(quoted, QStringLiteral("frmqtfysz-quotation.png"));

    // The look-up of the demo quotation for a client of grade A.
    rates::FrmSQJXZ lookup;
    lookup.STRKHDJ = QStringLiteral("A级客户");
    lookup.strBJBH = QStringLiteral("BJ25010001");
    lookup.Data_Load();
    lookup.CmdFind();
    test::saveWindowShot(lookup, QStringLiteral("frmsqjxz.png"));
    return 0;
}
