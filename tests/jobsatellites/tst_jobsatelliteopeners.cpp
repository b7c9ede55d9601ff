/*
 * Checks that a menu entry and the job-window links open the expected satellite windows, without
 * showing them. A modal hook set before each test catches the dialog, stores its object name in
 * m_opened and returns at once; the test then compares that name. Building the main window
 * registers the openers, so it must exist before a link is called.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QtTest>

using namespace vt;

class TstJobSatelliteOpeners : public QObject {
    Q_OBJECT

    QString m_opened;
    // The hook in force before the test. cleanup() restores it because the test's own hook
    // captures this.
    ui::ModalHook m_before;

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
    }

    void init()
    {
        // init() runs before each data row too, so a link that opens nothing leaves the name empty
        // instead of matching the row before.
        m_opened.clear();
        m_before = ui::setModalHook([this](QDialog &d) {
            m_opened = d.objectName();
            return 0;
        });
    }
    void cleanup() { ui::setModalHook(m_before); }

    void browserFromMenu()
    {
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        QVERIFY(w.menuAction(60005));
        w.menuAction(60005)->trigger();
        QCOMPARE(m_opened, QStringLiteral("FrmFileBrowse"));
        QVERIFY(!rec.texts().contains(mainwindow::kNotInThisVersion));
    }

    // Both voyageLegs rows are called with the same business code 00210020, so the job type alone
    // decides between FrmDCXXSET and FrmDCXXSETJK. Notes and attachments take no type.
    void jobWindowLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("window");
        QTest::newRow("dimensions") << "dimensions" << "空运" << "frmSize";
        QTest::newRow("documents") << "documents" << "空运出口" << "FrmFileManager";
        QTest::newRow("notes") << "notes" << "" << "FrmGZHSM";
        QTest::newRow("attachments") << "attachments" << "" << "FrmImage";
        QTest::newRow("export legs") << "voyageLegs" << "海运出口" << "FrmDCXXSET";
        QTest::newRow("import legs") << "voyageLegs" << "海运进口" << "FrmDCXXSETJK";
    }
    void jobWindowLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, type);
        QFETCH(QString, window);
        mainwindow::MDIFrmMain main; // registers the openers
        auto &l = jobs::jobWindowLinks();
        const QString job = QStringLiteral("AE26110001");
        if (link == u"dimensions")
            l.dimensions(nullptr, job, type);
        else if (link == u"documents")
            l.documents(nullptr, job, type);
        else if (link == u"notes")
            l.notes(nullptr, job);
        else if (link == u"attachments")
            l.attachments(nullptr, job);
        else
            l.voyageLegs(nullptr, job, type, QStringLiteral("00210020"));
        QCOMPARE(m_opened, window);
    }
};

VT_TEST_MAIN(TstJobSatelliteOpeners)
#include "tst_jobsatelliteopeners.moc"
