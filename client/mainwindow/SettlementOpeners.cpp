#include "client/mainwindow/SettlementOpeners.h"

#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/ModuleCodes.h"
#include "client/settlement/AccountPickers.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "client/fees/frmFee.h"
#include "client/settlement/WriteOffSearch.h"
#include "client/settlement/WriteOffWindows.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

namespace vt::mainwindow {

void registerSettlementOpeners()
{
    namespace mc = modules;
    // A new bill from the bill list or the menu starts without job and
    // party: what an earlier window left in the context is not this bill's.
    const auto newBill = [](MDIFrmMain &main) {
        fees::editFeeAccount().mode = 1;
        fees::editFeeAccount().context.BalanceUnitID.clear();
        fees::editFeeAccount().context.BalanceUnitName.clear();
        fees::editFeeAccount().context.ConsignCode.clear();
        settlement::ShowAccountWindow(&main);
    };
    const auto search = [](MDIFrmMain &main) {
        // The search fills the bill list: show it first.
        if (main.ListObjectName() != mc::AccountList)
            main.selectTreeNode(treekeys::AccountList);
        settlement::ShowAccountSearch(&main, main.Grid());
    };
    MDIFrmMain::setMenuHandler(70075, search);
    MDIFrmMain::setMenuHandler(70080, newBill);
    // The bill list window; the bills of the job of the list's current row.
    MDIFrmMain::setMenuHandler(70077, [](MDIFrmMain &main) { settlement::ShowAccountList(&main); });
    MDIFrmMain::setMenuHandler(70078, [](MDIFrmMain &main) {
        spread::SpreadGrid *g = main.Grid();
        const QString job = g && g->ActiveRow() > 0
            ? core::GetSpreadCellByField(g, g->ActiveRow(), QStringLiteral("工作号")).trimmed()
            : QString();
        if (job.isEmpty()) {
            ui::showMessage(QStringLiteral("请先在列表中选择一个工作号"), ui::Icon::Warning, QStringLiteral("提示"));
            return;
        }
        settlement::ShowJobAccounts(&main, job);
    });
    // Statements are reached through their search.
    MDIFrmMain::setMenuHandler(70110, [](MDIFrmMain &main) { settlement::ShowStatementSearch(&main); });
    MDIFrmMain::setListCommandHandler(mc::AccountList, 100, newBill);
    MDIFrmMain::setListCommandHandler(mc::AccountList, 121, search);
    MDIFrmMain::setListCommandHandler(mc::AccountList, 0, [](MDIFrmMain &main) {
        spread::SpreadGrid *g = main.Grid();
        const QString bill = core::GetSpreadCellByField(g, g->ActiveRow(), QStringLiteral("帐单号")).trimmed();
        if (bill.isEmpty())
            return;
        fees::editFeeAccount().mode = 0;
        fees::editFeeAccount().context.AccountID = bill;
        settlement::ShowAccountWindow(&main);
    });
    // Write-off: the workbench, the receipts list, a fee's write-off history.
    const auto workbench = [](MDIFrmMain &main) { settlement::ShowWriteOffWorkbench(&main); };
    const auto receipts = [](MDIFrmMain &main) { settlement::ShowReceiptList(&main); };
    MDIFrmMain::setMenuHandler(70100, workbench);
    MDIFrmMain::setMenuHandler(70101, receipts);
    MDIFrmMain::setTreeHandler(QStringLiteral("H0108"), workbench);
    MDIFrmMain::setTreeHandler(QStringLiteral("H0109"), receipts);
    // Write-off records: the query fills the main window's write-off list;
    // the record window (with the job summary) from the write-off menu.
    MDIFrmMain::setListCommandHandler(mc::AmortizeList, 121, [](MDIFrmMain &main) {
        settlement::ShowWriteOffSearch(&main, main.Grid());
    });
    MDIFrmMain::setMenuHandler(70150, [](MDIFrmMain &main) { settlement::ShowWriteOffRecords(&main); });
    fees::OpenWriteOffHistory = [](QWidget *parent, const QString &feeNo) {
        settlement::ShowFeeWriteOffHistory(parent, feeNo);
    };
    // The job fee window's bill commands.
    fees::feeWindowLinks().newBill = [](QWidget *parent, const QString &job) {
        settlement::ShowNewAccountPicker(parent, job);
    };
    fees::feeWindowLinks().openBill = [](QWidget *parent, const QString &job, const QString &bill) {
        settlement::ShowAccountOfJob(parent, job, bill);
    };
    fees::feeWindowLinks().voidBill = [](const core::ShownRow &bill, core::SavedReadBack &back,
                                         const std::function<bool()> &ask) {
        return settlement::VoidAccount(bill, back, ask);
    };
    fees::feeWindowLinks().confirmBill = [](const core::ShownRow &bill, bool confirmed, core::SavedReadBack &back,
                                            const std::function<bool()> &ask) {
        return settlement::ConfirmAccount(bill, confirmed, back, ask);
    };
}

} // namespace vt::mainwindow
