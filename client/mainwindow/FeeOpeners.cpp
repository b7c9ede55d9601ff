#include "client/mainwindow/FeeOpeners.h"

#include "client/fees/FeeTypeWindows.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/mainwindow/MDIFrmMain.h"

namespace vt::mainwindow {

void registerFeeOpeners()
{
    const auto types = [](MDIFrmMain &main) { fees::ShowExpenseTypeEditor(&main); };
    const auto search = [](MDIFrmMain &main) { fees::ShowExpenseSearch(&main); };
    const auto history = [](MDIFrmMain &main) { fees::ShowExpenseHistory(&main); };
    MDIFrmMain::setMenuHandler(70020, types);
    MDIFrmMain::setMenuHandler(70050, search);
    MDIFrmMain::setMenuHandler(70040, history);
    MDIFrmMain::setTreeHandler(QStringLiteral("H0101"), types);
    MDIFrmMain::setTreeHandler(QStringLiteral("H0114"), search);
    MDIFrmMain::setTreeHandler(QStringLiteral("H0112"), history);
}

} // namespace vt::mainwindow
