/*
 * Opens one customer window in two modes, customers or complaints, from the menu and the tree.
 * Each mode has a single handler used for both entries.
 */
#include "client/mainwindow/CustomerOpeners.h"

#include "client/basedata/CustomerCommon.h"
#include "client/basedata/FrmKHLL.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

namespace {

void openCustomerList(MDIFrmMain &main, const QString &mode)
{
    basedata::FrmKHLL list(&main);
    // The mode is set before start(), which takes no arguments; the window is a new object on each
    // opening, so no mode carries over.
    list.XFrmCode = mode;
    list.start();
    ui::runModal(list);
}

} // namespace

void registerCustomerOpeners()
{
    const auto customers = [](MDIFrmMain &m) { openCustomerList(m, basedata::kCustomerModule); };
    const auto complaints = [](MDIFrmMain &m) { openCustomerList(m, basedata::kComplaintModule); };
    MDIFrmMain::setMenuHandler(20005, customers);
    MDIFrmMain::setMenuHandler(20010, complaints);
    MDIFrmMain::setTreeHandler(QStringLiteral("C2101"), customers);
    MDIFrmMain::setTreeHandler(QStringLiteral("C2102"), complaints);
}

} // namespace vt::mainwindow
