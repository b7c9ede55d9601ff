/*
 * Connects the satellite windows to the two places that open them. The main window reaches the
 * document browser through a menu id and a tree key, while a job window goes through the callbacks
 * stored in jobs::jobWindowLinks(). The main window's constructor runs this registration before it
 * builds its frame.
 */
#include "client/mainwindow/JobSatelliteOpeners.h"

#include "client/jobs/FrmConsign.h"
#include "client/jobsatellites/FrmDCXXSET.h"
#include "client/jobsatellites/FrmFileBrowse.h"
#include "client/jobsatellites/FrmFileManager.h"
#include "client/jobsatellites/FrmGZHSM.h"
#include "client/jobsatellites/FrmImage.h"
#include "client/jobsatellites/frmSize.h"
#include "client/mainwindow/MDIFrmMain.h"

namespace vt::mainwindow {

void registerJobSatelliteOpeners()
{
    MDIFrmMain::setMenuHandler(60005, [](MDIFrmMain &main) { jobsatellites::OpenDocumentBrowser(&main); });
    MDIFrmMain::setTreeHandler(QStringLiteral("F0101"),
                               [](MDIFrmMain &main) { jobsatellites::OpenDocumentBrowser(&main); });
    // Bound by reference, so the assignments below land in the shared object. The callbacks
    // capture nothing: parent and job number arrive with each call.
    auto &links = jobs::jobWindowLinks();
    links.dimensions = [](QWidget *parent, const QString &jobNo, const QString &typeText) {
        jobsatellites::OpenSizeWindow(parent, jobNo, typeText);
    };
    links.documents = [](QWidget *parent, const QString &jobNo, const QString &typeText) {
        jobsatellites::OpenJobDocuments(parent, jobNo, typeText);
    };
    links.notes = [](QWidget *parent, const QString &jobNo) { jobsatellites::OpenJobNotes(parent, jobNo); };
    links.attachments = [](QWidget *parent, const QString &jobNo) { jobsatellites::OpenJobAttachments(parent, jobNo); };
    links.voyageLegs = [](QWidget *parent, const QString &jobNo, const QString &typeText, const QString &busId) {
        jobsatellites::OpenVoyageLegs(parent, jobNo, typeText, busId);
    };
}

} // namespace vt::mainwindow
