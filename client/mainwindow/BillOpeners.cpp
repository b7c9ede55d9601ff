#include "client/mainwindow/BillOpeners.h"

#include "client/bills/FrmGuide.h"
#include "client/bills/FrmGuideSea.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/workflow/FrmWorkState.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>

namespace vt::mainwindow {

namespace {

void openJobBills(QWidget *parent, const QString &jobNo, bool sea)
{
    std::unique_ptr<bills::BillWindow> w;
    if (sea)
        w = std::make_unique<bills::FrmGuideSea>(parent);
    else
        w = std::make_unique<bills::FrmGuide>(parent);
    w->SDFM.Tag = parent ? parent->objectName() : QString();
    w->JRLX = 1;
    w->XJobCode = jobNo;
    w->start();
    ui::runModal(*w);
}

// Both bill lists open the air waybill window.
void openListBill(MDIFrmMain &main)
{
    bills::FrmGuide w(&main);
    QPointer<MDIFrmMain> host(&main);
    w.SDFM.Tag = main.Tag();
    w.SDFM.mfnGridReload = [host] {
        if (host)
            host->mfnGridReload();
    };
    w.JRLX = 0;
    w.XJobCode = main.XJobCode;
    w.grd = main.Grid();
    w.start();
    ui::runModal(w);
}

} // namespace

void registerBillOpeners()
{
    jobs::jobWindowLinks().bills = openJobBills;
    MDIFrmMain::setBillWindowHandler(openListBill);
    bills::billWindowLinks().billState = [](QWidget *parent, const QString &jobNo) {
        workflow::OpenWorkState(parent, jobNo, QStringLiteral("00010055"));
    };
}

} // namespace vt::mainwindow
