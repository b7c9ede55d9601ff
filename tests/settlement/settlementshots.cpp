// Pictures of the bill window and its pickers over the demo database for a
// person to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/settlementshots
#include "tests/support/DemoShots.h"
#include "client/fees/frmFeeYw.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/frmAccount.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_FrmAccountSearch.h"
#include "ui_frmAccSelect.h"
#include "ui_frmAccSelect1.h"
#include "ui_frmAccount.h"

#include <QApplication>
#include <QTreeWidget>

using namespace vt;

// Opens the demo database, then builds the real bill windows one after another and saves a picture
// of each, without running an event loop. The windows take their job, party and bill from the
// shared fee account settings, so mode and context must be filled before cmnInitBasic runs. The
// second block is a chain: the party picker supplies the party, the new bill takes it up, and the
// fee picker is given that bill.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        fees::editFeeAccount().mode = 2;
        fees::editFeeAccount().context.AccountID = QStringLiteral("ZD26120001");
        settlement::frmAccount w;
        w.cmnInitBasic();
        test::saveWindowShot(w, QStringLiteral("bill.png"));
    }
    {
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("ME26110002");
        settlement::frmAccountConsign picker;
        picker.Load();
        test::saveWindowShot(picker, QStringLiteral("bill-party-picker.png"));
        // Row text 1 is the party's code and text 0 its name. With an empty list the context keeps
        // the party it had.
        if (picker.List1->topLevelItemCount() > 0) {
            fees::editFeeAccount().context.BalanceUnitID = picker.List1->topLevelItem(0)->text(1);
            fees::editFeeAccount().context.BalanceUnitName = picker.List1->topLevelItem(0)->text(0);
        }
        settlement::frmAccount w;
        w.cmnInitBasic();
        test::saveWindowShot(w, QStringLiteral("bill-new.png"));
        settlement::frmAccSelect1 fees;
        fees.Frm = &w;
        // The bill's own fees go along as the list to leave out, so the picker does not offer them
        // a second time.
        fees.STLExpenseID = settlement::MakeFeeList(w.GridFees());
        fees.ui()->TxtConsignCode->setText(QStringLiteral("ME2611"));
        fees.Cmd_S_Click();
        test::saveWindowShot(fees, QStringLiteral("bill-fee-picker.png"));
    }
    {
        // The bill list, money in cents.
        settlement::frmAccSelect w;
        w.ui()->Check1->setChecked(false);
        w.Search();
        test::saveWindowShot(w, QStringLiteral("bill-list.png"));
    }
    {
        spread::SpreadGrid list;
        list.resize(1200, 500);
        settlement::FrmAccountSearch w(&list);
        test::saveWindowShot(w, QStringLiteral("bill-search.png"));
        w.Search();
        test::saveWindowShot(list, QStringLiteral("bill-search-result.png"));
    }
    return 0;
}
