#include "client/mainwindow/FeeOpeners.h"

#include "client/bills/BillWindow.h"
#include "client/core/Rights.h"
#include "client/fees/FeeTypeWindows.h"
#include "client/fees/FrmExpenseHistory.h"
#include "client/fees/frmExpenseSearch.h"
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

    // The fees of a job: from the job window, the bill windows and the
    // main window's fee list.
    jobs::jobWindowLinks().fees = [](QWidget *parent, const QString &jobNo, int direction, const QString &code) {
        fees::ShowJobFees(parent, jobNo, direction, code);
    };
    bills::billWindowLinks().fees = [](QWidget *parent, const QString &jobNo) {
        fees::ShowJobFees(parent, jobNo, 0, QStringLiteral("00010055"));
    };
    // The fee list's double click; the row's job is in XJobCode.
    MDIFrmMain::setListCommandHandler(modules::FeeList, 0, [](MDIFrmMain &main) {
        // The job's business decides export or import.
        const QString module = core::JobBusinessModule(main.XJobCode);
        const int direction = module == QLatin1String("00080005") || module == QLatin1String("00280005") ? 1 : 0;
        fees::ShowJobFees(&main, main.XJobCode, direction, module);
    });
}

} // namespace vt::mainwindow
