#include "client/mainwindow/JobOpeners.h"

#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>

namespace vt::mainwindow {

namespace {

// The list's tag decides the flavour: air export has its own.
void openJobWindow(MDIFrmMain &main)
{
    const QString tag = main.Tag();
    const auto flavour = tag == u"00010020" ? jobs::JobFlavour::AirExport : jobs::JobFlavour::Consign;
    jobs::FrmConsign window(flavour, &main);
    QPointer<MDIFrmMain> host(&main);
    window.grd = main.Grid();
    window.SDFM.Tag = tag;
    // Called after each committed save: the saved job's row is read again,
    // or the whole list when a reload would show more than that.
    window.SDFM.ComboState_Change = [host, &window] {
        if (host)
            host->refreshAfterJobSave(window.jobNumber());
    };
    window.SDFM.mfnGridReload = [host] {
        if (host)
            host->mfnGridReload();
    };
    window.SDFM.refreshJobRow = [host](const QString &jobNo) {
        if (host)
            host->refreshJobRow(jobNo);
    };
    window.IsNew = main.XJobCode.isEmpty();
    window.XJobCode = main.XJobCode;
    if (window.start())
        ui::runModal(window);
}

} // namespace

void registerJobOpeners() { MDIFrmMain::setJobWindowHandler(openJobWindow); }

} // namespace vt::mainwindow
