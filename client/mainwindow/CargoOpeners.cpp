/*
 * Makes the consolidation window reachable from menu and tree, and fills the link tables through
 * which the job and consolidation windows reach other areas. The cargo code calls bills, fees and
 * printing through these callbacks, so the wiring between the areas sits here.
 */
#include "client/mainwindow/CargoOpeners.h"

#include "client/bills/BillWindow.h"
#include "client/cargo/FrmPB.h"
#include "client/cargo/frmSeaContainerUp.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/PrintHandoff.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/ModuleCodes.h"

namespace vt::mainwindow {

void registerCargoOpeners()
{
    const auto consolidation = [](MDIFrmMain &main) { cargo::OpenConsolidationWindow(&main); };
    MDIFrmMain::setMenuHandler(70140, consolidation);
    MDIFrmMain::setTreeHandler(treekeys::Consolidation, consolidation);

    jobs::jobWindowLinks().containers = [](QWidget *parent, const QString &jobNo) {
        cargo::OpenContainerStuffing(parent, jobNo);
    };

    // Taken by reference: the assignments must land in the shared table, and a copy would be lost
    // when this function returns.
    auto &links = cargo::cargoLinks();
    links.masterBill = [](QWidget *parent, const QString &number) {
        bills::OpenConsolidationMasterBill(parent, number);
    };
    links.fees = [](QWidget *parent, const QString &jobNo, int direction, const QString &code) {
        fees::ShowJobFees(parent, jobNo, direction, code);
    };
    links.print = [](const QString &category, const QString &keys) { return grid::RunPrintDesigner(category, keys); };
}

} // namespace vt::mainwindow
