// Every window of the main menu opened while the server is away says so
// once: its first failed read stops the opening, and the steps after it say
// nothing more (one message a press).
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/ui/Messages.h"
#include "tests/support/LostServer.h"
#include "tests/support/MainMenuCommands.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

using namespace vt;
using namespace vt::mainwindow;

class TstLostServer : public QObject {
    Q_OBJECT

    ui::ModalHook m_before;

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::editLogin().accountSetName = QStringLiteral("测试帐套");
        core::ResetRightsCache();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A modal window opened by a command is shown (what it reads when it
        // shows is read) and closed.
        m_before = ui::setModalHook([](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            d.hide();
            return 0;
        });
    }
    void cleanupTestCase() { ui::setModalHook(m_before); }

    void everyMenuWindowSaysOnce_data()
    {
        QTest::addColumn<bool>("rightsRead");
        QTest::newRow("rights read before") << true;
        QTest::newRow("rights read after") << false;
    }
    void everyMenuWindowSaysOnce()
    {
        QFETCH(bool, rightsRead);
        test::LostServer lost;
        QVERIFY(lost.ok());
        auto main = std::make_unique<MDIFrmMain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        const test::MenuCommands menu = test::mainMenuCommands(main->menuBar());
        const QList<QAction *> &commands = menu.actions;
        const QStringList &names = menu.names;
        QVERIFY(commands.size() > 20);
        QVERIFY(lost.drop());
        if (!rightsRead)
            core::ResetRightsCache();
        QStringList wrong;
        int saidAway = 0;
        for (int i = 0; i < commands.size(); ++i) {
            const QWidgetList before = QApplication::topLevelWidgets();
            {
                test::MessageRecorder rec;
                commands[i]->trigger();
                QCoreApplication::processEvents();
                // One message at most: a window that reads nothing on opening
                // (a password box, the template designer) may say nothing, or
                // what it needs first.
                if (rec.count() > 1)
                    wrong << QStringLiteral("%1: %2 [%3]").arg(names[i]).arg(rec.count()).arg(rec.texts().join(u'|'));
                if (rec.count() == 1 && rec.lastText().startsWith(QStringLiteral("无法连接数据库服务器")))
                    ++saidAway;
            }
            // The windows it opened go, without asking.
            test::MessageRecorder quiet;
            test::closeWindowsSince(before, main.get());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(u'\n')));
        // Most windows read on opening: they said the server is away.
        QVERIFY2(saidAway * 2 >= commands.size(), qPrintable(QStringLiteral("%1 of %2").arg(saidAway).arg(commands.size())));
        test::MessageRecorder quiet;
        main.reset();
        // The print program the designer command started has no server
        // either: it ends with the test.
        test::endStartedProcesses();
    }
};

VT_TEST_MAIN(TstLostServer)
#include "tst_lostserver.moc"
