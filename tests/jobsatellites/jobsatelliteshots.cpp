// Pictures of the job satellite windows over the demo database for a person
// to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/jobsatelliteshots
#include "tests/support/DemoShots.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobsatellites/FrmDCXXSET.h"
#include "client/jobsatellites/FrmFileBrowse.h"
#include "client/jobsatellites/FrmFileManager.h"
#include "client/jobsatellites/FrmGZHSM.h"
#include "client/jobsatellites/FrmImage.h"
#include "client/jobsatellites/frmSize.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QThread>

using namespace vt;

// Takes one picture after another, each window in a block of its own so that it is destroyed
// before the next is built. The jobs and the document are looked up in the demo data, not fixed
// here, and the program ends with 1 if that database cannot be opened.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    // Taking the lowest ywlsh gives the same job on each run over the same data. With no job of
    // the type, min yields NULL and the result is an empty string.
    auto first = [](const QString &type) {
        return core::Db().scalar(QStringLiteral("SELECT min(ywlsh) FROM a_gzzb WHERE ywlx = ?"), {type}).toString();
    };
    const QString air = first(QStringLiteral("空运出口"));
    const QString seaOut = first(QStringLiteral("海运出口"));
    const QString seaIn = first(QStringLiteral("海运进口"));
    {
        jobsatellites::frmSize w;
        w.txtYWLSH = air;
        w.CboYWLX = QStringLiteral("空运");
        test::saveWindowShot(w, QStringLiteral("size-air.png"));
    }
    {
        jobsatellites::frmSize w;
        w.txtYWLSH = seaOut;
        w.CboYWLX = QStringLiteral("海运");
        test::saveWindowShot(w, QStringLiteral("size-sea.png"));
    }
    const QString docJob =
        core::Db().scalar(QStringLiteral("SELECT min(jobcode) FROM bus_filemanager WHERE jobcode LIKE 'AE%' AND sc = 1")).toString();
    // The code is looked up within docJob, so the job and the document handed to the windows below
    // belong together.
    const QString docCode =
        core::Db().scalar(QStringLiteral("SELECT min(code) FROM bus_filemanager WHERE jobcode = ?"), {docJob}).toString();
    {
        jobsatellites::FrmFileManager w;
        w.SJobCode = docJob;
        w.SCode = docCode;
        // docCode names a row that is already stored, so the window is not opened for a new one.
        w.IsNew = false;
        test::saveWindowShot(w, QStringLiteral("filemanager.png"));
    }
    {
        jobsatellites::FrmFileBrowse w;
        // LoadForm sets the default filter, so the choices below have to come after it.
        w.LoadForm();
        w.Combo3->setCurrentText(QStringLiteral("核销单"));
        w.Combo4->setCurrentText(QStringLiteral("未退还"));
        // The first entry replaces the default filter on today's sailing date, which would hide
        // documents of other days.
        w.Combo5->setCurrentIndex(0);
        // The choices reach the list only when the query runs, so this precedes the picture.
        w.tFind->trigger();
        test::saveWindowShot(w, QStringLiteral("filebrowse.png"));
    }
    {
        jobsatellites::FrmGZHSM w;
        w.SJobCode = air;
        test::saveWindowShot(w, QStringLiteral("notes.png"));
        w.setResult(0);
    }
    {
        jobsatellites::FrmYUSMLR w;
        w.SJobCode = air;
        test::saveWindowShot(w, QStringLiteral("noteentry.png"));
    }
    {
        // A scan stored for the document, then shown.
        QImage img(640, 400, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background is filled before anything is drawn.
        img.fill(Qt::white);
        QPainter pt(&img);
        pt.setPen(Qt::darkBlue);
        pt.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 28));
        pt.drawRect(10, 10, 620, 380);
        // The line feed is kept by drawText, which puts the number on a second centred line.
        pt.drawText(QRect(10, 10, 620, 380), Qt::AlignCenter, QStringLiteral("出口收汇核销单\nNo. ") + docCode);
        // Painting ends before save reads the image.
        pt.end();
        // ChooseFile takes a path, so the drawn image has to go through a file; a later run
        // overwrites it.
        const QString path = QDir::temp().filePath(QStringLiteral("scan-demo.png"));
        img.save(path);
        jobsatellites::FrmImage1 w;
        w.SCode = docCode;
        w.SJobCode = docJob;
        w.SWJLX = QStringLiteral("核销单");
        w.LoadForm();
        w.ChooseFile(path);
        test::saveWindowShot(w, QStringLiteral("image.png"));
    }
    {
        jobsatellites::FrmImage w;
        w.SJobCode = air;
        test::saveWindowShot(w, QStringLiteral("attachments.png"));
    }
    {
        jobsatellites::FrmDCXXSET w;
        w.SJobCode = seaOut;
        // The export window gets 00210020 and the import window below 00280005, the same codes for
        // which satSignIn grants ';K1'.
        w.BustID = QStringLiteral("00210020");
        test::saveWindowShot(w, QStringLiteral("legs-export.png"));
    }
    {
        jobsatellites::FrmDCXXSETJK w;
        w.SJobCode = seaIn;
        w.BustID = QStringLiteral("00280005");
        test::saveWindowShot(w, QStringLiteral("legs-import.png"));
    }
    return 0;
}
