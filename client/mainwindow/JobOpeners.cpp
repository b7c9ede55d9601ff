#include "client/mainwindow/JobOpeners.h"

#include "client/core/AfterPaint.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace vt::mainwindow {

namespace {

// A job window's form built ahead, while the list waits after a window was
// closed or while the clerk reads the window just opened: building the form
// is most of an open, and it holds nothing of a job (no data, rights or
// caller) until start(). The spare is a hidden child of the main window that
// asked for it, so it goes with that window.
QPointer<jobs::FrmConsign> &spareJobWindow()
{
    static QPointer<jobs::FrmConsign> spare;
    return spare;
}

jobs::FrmConsign *takeJobWindow(jobs::JobFlavour flavour, MDIFrmMain &main)
{
    QPointer<jobs::FrmConsign> &spare = spareJobWindow();
    jobs::FrmConsign *window = spare.data();
    spare.clear();
    if (window && window->parentWidget() == &main && window->flavour() == flavour)
        return window;
    delete window;
    return new jobs::FrmConsign(flavour, &main);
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

// Each further window opens a step below and right of the last one, so
// that every open job keeps an edge in sight; its body scrolls, so it is
// made smaller where it would reach past the screen.
void placeBesideOthers(jobs::FrmConsign &window, const QList<jobs::FrmConsign *> &open)
{
    if (open.isEmpty())
        return;
    const jobs::FrmConsign *last = open.last();
    const QPoint step(32, 32);
    QPoint at = last->pos() + step;
    const QScreen *screen = last->screen() ? last->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // A quarter of the way down or across, the cascade starts again.
        if (at.x() - room.left() > room.width() / 4 || at.y() - room.top() > room.height() / 4)
            at = room.topLeft() + step;
        const QSize frame = last->frameGeometry().size() - last->size();
        const QSize fits(room.right() + 1 - at.x() - frame.width(), room.bottom() + 1 - at.y() - frame.height());
        window.resize(window.size().boundedTo(fits));
    }
    window.move(at);
}

// The list's tag decides the flavour: air export has its own. Job windows
// are modeless: a clerk keeps several jobs open beside the list, one
// window a job.
void openJobWindow(MDIFrmMain &main)
{
    const QString job = main.XJobCode;
    if (main.showJobWindow(job))
        return;
    const QString tag = main.Tag();
    const auto flavour = tag == u"00010020" ? jobs::JobFlavour::AirExport : jobs::JobFlavour::Consign;
    auto *window = takeJobWindow(flavour, main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Minimised, a job window gives the list back without losing its place.
    window->setWindowFlags(window->windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Once it is closed, the next one is built while the list waits.
    QObject::connect(window, &QDialog::finished, &main, [flavour, &main] { buildSpareJobWindow(flavour, main); });
    QPointer<MDIFrmMain> host(&main);
    window->grd = main.Grid();
    window->SDFM.Tag = tag;
    // Called after each committed save: the saved job's row is read again,
    // or the whole list when a reload would show more than that. The
    // callbacks belong to the window, so they never outlive it.
    window->SDFM.ComboState_Change = [host, window] {
        if (host)
            host->refreshAfterJobSave(window->jobNumber());
    };
    window->SDFM.mfnGridReload = [host] {
        if (host)
            host->mfnGridReload();
    };
    window->SDFM.refreshJobRow = [host](const QString &jobNo) {
        if (host)
            host->refreshJobRow(jobNo);
    };
    window->SDFM.listTag = [host] { return host ? host->Tag() : QString(); };
    window->SDFM.showOpenJob = [host, window](const QString &jobNo) {
        return host && host->showJobWindow(jobNo, window);
    };
    window->IsNew = job.isEmpty();
    window->XJobCode = job;
    const QList<jobs::FrmConsign *> open = main.jobWindows();
    if (!window->start()) {
        delete window;
        return;
    }
    placeBesideOthers(*window, open);
    // Once it is painted, the next one is built while the clerk reads it, so
    // that a job opened beside it finds its form ready; so is what the list's
    // refresh after a save reads into.
    core::AfterFirstPaint(window, [flavour, host] {
        if (!host)
            return;
        buildSpareJobWindow(flavour, *host);
        QTimer::singleShot(0, host.data(), [host] {
            if (host)
                host->prepareJobRowReader();
        });
    });
    // The window belongs to the main window (it closes with it) but is not
    // held above it: the list comes in front when the clerk goes back to it.
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(nullptr);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void registerJobOpeners() { MDIFrmMain::setJobWindowHandler(openJobWindow); }

} // namespace vt::mainwindow
