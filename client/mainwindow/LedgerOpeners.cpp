/*
 * Ties the ledger windows to the main window's menu and navigation tree. Each opener builds its
 * window as a local with the main window as parent and runs it modally, so no window or state is
 * kept between two openings. Registration gives one opener to both a menu id and a tree key, so
 * either way in behaves the same.
 */
#include "client/mainwindow/LedgerOpeners.h"

#include "client/core/LoginSession.h"
#include "client/ledger/FrmFZXMSZLB.h"
#include "client/ledger/FrmKJQ.h"
#include "client/ledger/FrmYDJZ.h"
#include "client/ledger/frmHZ.h"
#include "client/ledger/frmKMLB.h"
#include "client/ledger/frmPZLB.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

namespace {

void openChartOfAccounts(MDIFrmMain &main)
{
    // A local is destroyed on return, before its parent could delete it as a child, so it must not
    // get WA_DeleteOnClose.
    ledger::frmKMLB w(&main);
    ui::runModal(w);
}

void openVouchers(MDIFrmMain &main)
{
    ledger::frmPZLB w(&main);
    ui::runModal(w);
}

void openPeriods(MDIFrmMain &main)
{
    ledger::FrmKJQ w(&main);
    ui::runModal(w);
}

void openCarryForward(MDIFrmMain &main)
{
    ledger::FrmYDJZ w(&main);
    ui::runModal(w);
}

void openAccountSummary(MDIFrmMain &main)
{
    ledger::frmHZ w(&main);
    ui::runModal(w);
}

void openReportSettings(MDIFrmMain &main)
{
    ledger::FrmFZXMSZLB w(&main);
    ui::runModal(w);
}

} // namespace

void registerLedgerOpeners()
{
    MDIFrmMain::setMenuHandler(110005, openChartOfAccounts);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0101"), openChartOfAccounts);
    MDIFrmMain::setMenuHandler(110010, openVouchers);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0102"), openVouchers);
    MDIFrmMain::setMenuHandler(110015, openAccountSummary);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0103"), openAccountSummary);
    MDIFrmMain::setMenuHandler(110025, openReportSettings);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0202"), openReportSettings);
    // Ids and keys pair up by opener, not by line order: 110020 goes with K0201, 110025 above with
    // K0202.
    MDIFrmMain::setMenuHandler(110020, openPeriods);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0201"), openPeriods);
    MDIFrmMain::setMenuHandler(110030, openCarryForward);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0203"), openCarryForward);
}

} // namespace vt::mainwindow
