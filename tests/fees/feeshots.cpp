// Pictures of the fee windows over the demo database for a person to look
// at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/feeshots
#include "tests/support/DemoShots.h"
#include "client/core/LoginState.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/frmExpenseSearch.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_FrmExpenseHistory.h"
#include "ui_frmExpenseSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        fees::frmExpenseTypeSelect w;
        w.tvServiceType->expandAll();
        test::saveWindowShot(w, QStringLiteral("fee-type-picker.png"));
    }
    {
        fees::frmExpenseTypeNEW w;
        test::saveWindowShot(w, QStringLiteral("fee-types.png"));
    }
    {
        fees::FrmExpenseHistory w;
        w.ui()->cboOperatetype->setCurrentText(QStringLiteral("全部"));
        w.Cmd_S_Click();
        test::saveWindowShot(w, QStringLiteral("fee-history.png"));
    }
    {
        fees::frmExpenseSearch w;
        w.ui()->chkColor->setChecked(true);
        w.cmd_s_Click();
        test::saveWindowShot(w, QStringLiteral("fee-search.png"));
    }
    return 0;
}
