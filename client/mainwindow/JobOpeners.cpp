#include "client/mainwindow/JobOpeners.h"

#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace vt::mainwindow {

namespace {

// A job window's form built ahead, while the list waits after a window was
// closed: building the form is most of an open, and it holds nothing of a
// job (no data, rights or caller) until start(). The spare is a hidden
// child of the main window that asked for it, so it goes with that window.
QPointer<jobs::FrmConsign> &spareJobWindow()
{
    static QPointer<jobs::FrmConsign> spare;
    return spare;
}

std::unique_ptr<jobs::FrmConsign> takeJobWindow(jobs::JobFlavour flavour, MDIFrmMain &main)
{
    QPointer<jobs::FrmConsign> &spare = spareJobWindow();
    std::unique_ptr<jobs::FrmConsign> window(spare.data());
    spare.clear();
    if (window && window->parentWidget() == &main && window->flavour() == flavour)
        return window;
    return std::make_unique<jobs::FrmConsign>(flavour, &main);
}

void buildSpareJobWindow(jobs::JobFlavour flavour, MDIFrmMain &main)
{
    QTimer::singleShot(0, &main, [flavour, host = QPointer<MDIFrmMain>(&main)] {
        QPointer<jobs::FrmConsign> &spare = spareJobWindow();
        if (!host || spare)
            return;
        spare = new jobs::FrmConsign(flavour, host.data());
        spare->prepareForm();
    });
}

// The list's tag decides the flavour: air export has its own.
void openJobWindow(MDIFrmMain &main)
{
    const QString tag = main.Tag();
    const auto flavour = tag == u"00010020" ? jobs::JobFlavour::AirExport : jobs::JobFlavour::Consign;
    const std::unique_ptr<jobs::FrmConsign> built = takeJobWindow(flavour, main);
    jobs::FrmConsign &window = *built;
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
    buildSpareJobWindow(flavour, main);
}

} // namespace

void registerJobOpeners() { MDIFrmMain::setJobWindowHandler(openJobWindow); }

} // namespace vt::mainwindow
