#include "client/mainwindow/LedgerOpeners.h"

#include "client/core/LoginState.h"
#include "client/ledger/frmKMLB.h"
#include "client/ledger/frmPZ.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

namespace {

void openChartOfAccounts(MDIFrmMain &main)
{
    ledger::frmKMLB w(&main);
    ui::runModal(w);
}

// Until the voucher list is built, the vouchers are stepped through newest
// first, starting on the newest one.
void openVouchers(MDIFrmMain &main)
{
    ledger::frmPZ w(&main);
    auto rs = core::Db().query(QStringLiteral("SELECT pzbh AS \"凭证编号\" FROM f_pz ORDER BY pzbh DESC"));
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Critical, ui::kDefaultTitle);
    } else {
        rs->moveFirst();
        if (!rs->eof())
            w.mPZBH = rs->text(QStringLiteral("凭证编号"));
        w.XReader = std::move(*rs);
    }
    w.Data_Load();
    ui::runModal(w);
}

} // namespace

void registerLedgerOpeners()
{
    MDIFrmMain::setMenuHandler(110005, openChartOfAccounts);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0101"), openChartOfAccounts);
    MDIFrmMain::setMenuHandler(110010, openVouchers);
    MDIFrmMain::setTreeHandler(QStringLiteral("K0102"), openVouchers);
}

} // namespace vt::mainwindow
