#include "client/mainwindow/FeeOpeners.h"

#include "client/bills/BillWindow.h"
#include "client/core/Rights.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/FrmExpenseQuery.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/fees/frmFee.h"
#include "client/fees/frmFeeEdit.h"
#include "client/fees/frmFeeYw.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/ModuleCodes.h"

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

    // The fees of a job: from the job window and the bill windows.
    jobs::jobWindowLinks().fees = [](QWidget *parent, const QString &jobNo, int direction, const QString &code) {
        fees::ShowJobFees(parent, jobNo, direction, code);
    };
    bills::billWindowLinks().fees = [](QWidget *parent, const QString &jobNo) {
        fees::ShowJobFees(parent, jobNo, 0, QStringLiteral("00010055"));
    };
    // The fee list's double click: the finance fee window of the row's job,
    // a new one each time; it steps through the list's jobs.
    MDIFrmMain::setListCommandHandler(modules::FeeList, 0, [](MDIFrmMain &main) {
        fees::ShowFinanceFees(&main, main.Grid(), {main.FeeListSql().sql, main.FeeListSql().values}, main.QueryUsed());
    });
    // The fee list query fills the main window's fee list.
    MDIFrmMain::setListCommandHandler(modules::ExpenseList, 121,
                                      [](MDIFrmMain &main) { fees::ShowExpenseQuery(&main, main.Grid()); });
    // The combined fee window: the fee list's job, or one typed in it.
    const auto combined = [](MDIFrmMain &main) {
        fees::ShowCombinedFees(&main, main.Tag() == modules::FeeList ? main.Grid() : nullptr);
    };
    MDIFrmMain::setMenuHandler(70085, combined);
    MDIFrmMain::setTreeHandler(QStringLiteral("H0115"), combined);
}

} // namespace vt::mainwindow
