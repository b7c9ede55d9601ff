// Every window the main menu opens, and every window or dialog a command of
// such a window opens, fits a 1280x720 screen as it first shows, with room
// for the title bar the window system puts above it. The windows
// are read from the menu the program builds and the commands from each
// window's buttons, so a window added later is measured too.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/PrintHandoff.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "db/SchemaUpdater.h"
#include "platform/ui/Messages.h"
#include "tests/support/MainMenuCommands.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <utility>

using namespace vt;
using namespace vt::mainwindow;

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
// A title bar and the window's borders, as usual window managers draw them.
constexpr int kTitleBar = 40;

// A command a window shows: its push buttons and tool-bar buttons, not the
// parts of its boxes, tab strips, calendars and scroll bars.
bool isScreenCommand(QAbstractButton *b, QWidget *window)
{
    if (!b->isVisibleTo(window) || !b->isEnabled() || b->objectName() == u"qt_toolbar_ext_button")
        return false;
    if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
        return false;
    for (QWidget *p = b->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QTabBar *>(p) || qobject_cast<QCalendarWidget *>(p) || qobject_cast<QAbstractSpinBox *>(p)
            || qobject_cast<QComboBox *>(p) || qobject_cast<QScrollBar *>(p))
            return false;
    return true;
}

} // namespace

class TstScreenFit : public QObject {
    Q_OBJECT

    db::ConnectionParams m_db;
    ui::ModalHook m_modalBefore;
    grid::SaveFileHook m_saveBefore;
    grid::OpenFileHook m_openBefore;
    grid::ProgramFolderHook m_folderBefore;
    QTemporaryDir m_noProgram;
    std::unique_ptr<test::ModalGuard> m_modalGuard;

    QWidget *m_main = nullptr;
    QString m_path;     // "menu/command[/window/command]" being opened
    int m_depth = 0;    // 0: a menu command opens it; 1: a window's command
    QSet<QString> m_measured;
    QStringList m_tooLarge;

    // The window as it first shows: its frame within the screen.
    void measure(QWidget *w)
    {
        QCoreApplication::processEvents();
        const QString key = QString::fromLatin1(w->metaObject()->className()) + u'|' + w->objectName();
        if (m_measured.contains(key))
            return;
        m_measured.insert(key);
        const QSize s = w->size();
        // For a person to look at: VT_SHOTS_DIR gets a picture of each window.
        if (const QString shots = qEnvironmentVariable("VT_SHOTS_DIR"); !shots.isEmpty())
            w->grab().save(QDir(shots).filePath(w->objectName() + QStringLiteral(".png")));
        if (s.width() > kScreenWidth || s.height() + kTitleBar > kScreenHeight)
            m_tooLarge << QStringLiteral("%1 [%2 \"%3\"]: %4x%5")
                              .arg(m_path, key, w->windowTitle())
                              .arg(s.width())
                              .arg(s.height());
    }

    // A window the menu opened: measured, then each of its commands pressed
    // once, those that end it last; what they open is measured and closed.
    void visit(QWidget *window)
    {
        measure(window);
        if (m_depth > 0)
            return;
        QPointer<QWidget> alive(window);
        QList<QPointer<QAbstractButton>> buttons, last;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (isScreenCommand(b, window))
                (test::closesWindow(b->text()) ? last : buttons) << b;
        buttons << last;
        const QString path = m_path;
        for (const QPointer<QAbstractButton> &b : std::as_const(buttons)) {
            if (!alive || !alive->isVisible())
                break;
            if (!b || !b->isVisibleTo(window) || !b->isEnabled())
                continue;
            m_path = path + u'/' + window->windowTitle() + u'/' + (b->text().isEmpty() ? b->objectName() : b->text());
            const QWidgetList shown = QApplication::topLevelWidgets();
            {
                test::MessageRecorder rec;
                rec.answerQuestion(QStringLiteral("是否退出系统？"), ui::Answer::No);
                m_depth = 1;
                b->click();
                QCoreApplication::processEvents();
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (!shown.contains(t) && t != m_main && t->isWindow() && t->isVisible())
                        measure(t);
                m_depth = 0;
            }
            test::MessageRecorder quiet;
            test::closeWindowsSince(shown, m_main);
        }
        m_path = path;
    }

private slots:
    void initTestCase()
    {
        m_db = test::freshDatabase();
        QVERIFY(!m_db.server.isEmpty());
        {
            db::Connection c;
            QVERIFY(c.open(m_db));
            const schema::UpdateResult demo = schema::update(c, schema::Stream::Demo);
            QVERIFY2(demo.ok, qPrintable(demo.error));
        }
        if (!core::login().connection)
            core::editLogin().connection = std::make_unique<db::Connection>();
        QVERIFY(core::login().connection->open(m_db));
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::editLogin().accountSetName = QStringLiteral("测试帐套");
        core::ResetRightsCache();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A modal window is shown as the program would show it, measured,
        // and (opened by the menu) pressed through; a file is never chosen
        // and the print program is not there to start.
        m_modalBefore = ui::setModalHook([this](QDialog &d) {
            d.show();
            if (m_depth == 0) {
                visit(&d);
            } else {
                measure(&d);
            }
            d.hide();
            return int(QDialog::Rejected);
        });
        m_saveBefore = grid::setSaveFileHook([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
        m_openBefore = grid::setOpenFileHook([](const QString &) { return true; });
        const QString none = m_noProgram.path();
        m_folderBefore = grid::setProgramFolderHook([none] { return none; });
        m_modalGuard = std::make_unique<test::ModalGuard>(false);
    }
    void cleanupTestCase()
    {
        m_modalGuard.reset();
        ui::setModalHook(m_modalBefore);
        grid::setSaveFileHook(m_saveBefore);
        grid::setOpenFileHook(m_openBefore);
        grid::setProgramFolderHook(m_folderBefore);
        test::endStartedProcesses();
    }

    void everyWindowFitsTheScreen()
    {
        auto main = std::make_unique<MDIFrmMain>();
        m_main = main.get();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        const test::MenuCommands menu = test::mainMenuCommands(main->menuBar());
        QVERIFY(menu.actions.size() > 20);
        QStringList ids;
        for (QAction *a : menu.actions)
            ids << a->objectName();
        const QPointer<MDIFrmMain> alive(main.get());
        for (int i = 0; i < menu.actions.size() && alive; ++i) {
            m_path = menu.names[i];
            const QWidgetList before = QApplication::topLevelWidgets();
            {
                test::MessageRecorder opening;
                opening.answerQuestion(QStringLiteral("是否退出系统？"), ui::Answer::No);
                // A press may have built the menu again: found by its name.
                QAction *command = main->findChild<QAction *>(ids[i]);
                if (!command)
                    continue;
                m_depth = 0;
                command->trigger();
                QCoreApplication::processEvents();
            }
            QList<QPointer<QWidget>> opened;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (!before.contains(t) && t != main.get() && t->isWindow() && t->isVisible())
                    opened << t;
            for (const QPointer<QWidget> &t : std::as_const(opened))
                if (t && t->isVisible())
                    visit(t);
            test::MessageRecorder quiet;
            test::closeWindowsSince(before, main.get());
        }
        QVERIFY2(alive, qPrintable(m_path + QStringLiteral(": the main window was closed")));
        {
            test::MessageRecorder quiet;
            main.reset();
            m_main = nullptr;
        }
        test::endStartedProcesses();
        QVERIFY2(m_measured.size() > menu.actions.size(), qPrintable(QString::number(m_measured.size())));
        QVERIFY2(m_tooLarge.isEmpty(), qPrintable(QStringLiteral("\n") + m_tooLarge.join(u'\n')));
    }
};

VT_TEST_MAIN(TstScreenFit)
#include "tst_screenfit.moc"
