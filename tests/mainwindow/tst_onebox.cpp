// Every command of every window the main menu opens, pressed once on each
// way a command is refused - the user has no right, another desk deleted
// the rows, another desk changed them, the database refuses the value -
// ends in at most one message, which carries no server text and no error
// code. The windows are those the main menu opens, read from the menu the
// program builds, and the commands those each window shows: a window or a
// command added later is pressed too.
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
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>

using namespace vt;
using namespace vt::mainwindow;

namespace {

enum class Refusal { NoRight, DeletedElsewhere, ChangedElsewhere, RefusedByDatabase };

// The text a trigger of the refusing database raises: never to be shown.
const QString kRawRefusal = QStringLiteral("raw-refusal-from-the-server");

// What a message must not carry: the server's own words, a code.
bool rawServerText(const QString &text)
{
    static const QRegularExpression raw(
        QStringLiteral("ERROR:|错误:|SQLSTATE|DETAIL:|HINT:|CONTEXT:|violates|duplicate key|syntax error|relation \"|"
                       "column \"|current transaction is aborted|null value in column|错误码|"
                       "changed-elsewhere|deleted-elsewhere|%1")
            .arg(QRegularExpression::escape(kRawRefusal)),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression code(QStringLiteral("(?<![0-9A-Za-z])(23514|23503|23505|40001|02000|P0001|08006|08003|42501|XX000)(?![0-9A-Za-z])"));
    return raw.match(text).hasMatch() || code.match(text).hasMatch();
}

// The tables another desk's deletes and changes leave alone: who the user
// is and may do, the layouts, the settings and the program's own records.
const char *const kKeptTables =
    "('inf_user', 'inf_role', 'inf_qxtemp', 'inf_modecmd', 'inf_mode', 'bus_modue', 'inf_baseinf', 'b_dyfl',"
    " 'inf_currencykind')";

QString refusalSql(Refusal r)
{
    const QString kept = QString::fromLatin1(kKeptTables);
    const QString tables = QStringLiteral(
        "SELECT c.oid::regclass AS t, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname = 'public' AND c.relkind = 'r' AND c.relname NOT IN %1"
        " AND c.relname NOT LIKE 'sys\\_%' AND c.relname NOT LIKE 'vt\\_%'")
                               .arg(kept);
    switch (r) {
    case Refusal::NoRight:
        return {};
    case Refusal::DeletedElsewhere:
        // Rows held by others' references go in a later pass.
        return QStringLiteral("DO $$ DECLARE r record; BEGIN FOR pass IN 1..4 LOOP FOR r IN %1 LOOP"
                              " BEGIN EXECUTE format('DELETE FROM %s', r.t); EXCEPTION WHEN others THEN NULL; END;"
                              " END LOOP; END LOOP; END $$")
            .arg(tables);
    case Refusal::ChangedElsewhere:
        // Every row's last text column that is no key gets another value.
        return QStringLiteral(
                   "DO $$ DECLARE r record; col text; BEGIN FOR r IN %1 LOOP"
                   " SELECT a.attname INTO col FROM pg_attribute a WHERE a.attrelid = r.t AND a.attnum > 0"
                   "  AND NOT a.attisdropped AND format_type(a.atttypid, a.atttypmod) ~ '^(text|citext|character)'"
                   "  AND NOT EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = r.t AND a.attnum = ANY (i.indkey))"
                   "  ORDER BY a.attnum DESC LIMIT 1;"
                   " IF col IS NOT NULL THEN BEGIN"
                   "  EXECUTE format('UPDATE %s SET %I = left(coalesce(%I::text, ''''), 1) || ''改''', r.t, col, col);"
                   " EXCEPTION WHEN others THEN NULL; END; END IF;"
                   " END LOOP; END $$")
            .arg(tables);
    case Refusal::RefusedByDatabase:
        return QStringLiteral(
                   "DO $$ DECLARE r record; BEGIN"
                   " EXECUTE $f$CREATE FUNCTION public.vt_test_refuse() RETURNS trigger LANGUAGE plpgsql AS"
                   " $b$BEGIN RAISE EXCEPTION '%2' USING ERRCODE = '23514'; END $b$ $f$;"
                   " FOR r IN %1 LOOP BEGIN"
                   " EXECUTE format('CREATE TRIGGER vt_test_refuse BEFORE INSERT OR UPDATE OR DELETE ON %s"
                   " FOR EACH ROW EXECUTE FUNCTION public.vt_test_refuse()', r.t);"
                   " EXCEPTION WHEN others THEN NULL; END; END LOOP; END $$")
            .arg(tables, kRawRefusal);
    }
    return {};
}

// A command a window shows: its push buttons and tool-bar buttons, not the
// parts of its boxes, tab strips, calendars and scroll bars.
bool isCommand(QAbstractButton *b, QWidget *window)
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

// Faults this test found that are not mended yet, "command prefix|what":
// named on every run while listed. None is listed now.
const QStringList kKnownFaults = {};

} // namespace

class TstOneBox : public QObject {
    Q_OBJECT

    db::ConnectionParams m_base, m_copy;
    // The server's own link, kept for every copy and drop: a link is a
    // server process started, one per window otherwise.
    db::Connection m_admin;
    ui::ModalHook m_modalBefore;
    grid::SaveFileHook m_saveBefore;
    grid::OpenFileHook m_openBefore;
    grid::ProgramFolderHook m_folderBefore;
    QTemporaryDir m_noProgram;
    std::unique_ptr<test::ModalGuard> m_modalGuard;

    // The run of one refusal: the window the main menu's command opens (a
    // modal one inside the modal routine) is pressed through.
    Refusal m_kind = Refusal::NoRight;
    QString m_command;
    QWidget *m_main = nullptr;
    bool m_opening = false;
    int m_windows = 0, m_presses = 0;
    QStringList m_wrong;

    // A copy of the demo account set for one window, as the login's
    // connection; the rights read again.
    bool useCopy(const QString &name)
    {
        // The login keeps its connection object (the main window's readers
        // hold it); it is opened again on the new copy.
        if (!core::login().connection)
            core::editLogin().connection = std::make_unique<db::Connection>();
        core::login().connection->close();
        if (!m_admin.isOpen() && !m_admin.open(test::serverParams()))
            return false;
        if (!test::copyDatabase(m_admin, name, m_base.database))
            return false;
        m_copy = m_base;
        m_copy.database = name;
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::ResetRightsCache();
        return core::login().connection->open(m_copy);
    }
    void dropCopy(const QString &name)
    {
        if (m_admin.isOpen() || m_admin.open(test::serverParams()))
            m_admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }

    // The refusal, after the window has read what it shows.
    void refuse()
    {
        if (m_kind == Refusal::NoRight) {
            core::editLogin().userId = QStringLiteral("NORIGHT");
            core::ResetRightsCache();
            return;
        }
        db::Connection other;
        if (!other.open(m_copy) || !other.execute(refusalSql(m_kind)))
            m_wrong << m_command + QStringLiteral(": the other desk failed: ") + other.lastError().serverText;
    }

    // Every command the window shows, pressed once, those that end it last.
    void pressCommands(QWidget *window)
    {
        ++m_windows;
        refuse();
        QPointer<QWidget> alive(window);
        QList<QPointer<QAbstractButton>> buttons, last;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (isCommand(b, window))
                (test::closesWindow(b->text()) ? last : buttons) << b;
        buttons << last;
        for (const QPointer<QAbstractButton> &b : std::as_const(buttons)) {
            if (!alive || !alive->isVisible())
                break;
            if (!b || !b->isVisibleTo(window) || !b->isEnabled())
                continue;
            const QString press = m_command + u'/' + window->windowTitle() + u'/'
                                + (b->text().isEmpty() ? b->objectName() : b->text());
            const QWidgetList shown = QApplication::topLevelWidgets();
            {
                test::MessageRecorder rec;
                m_modalGuard->clear();
                b->click();
                QCoreApplication::processEvents();
                ++m_presses;
                // Questions are the clerk's to answer; what the press then
                // says is one box.
                QStringList said;
                for (const ui::Message &m : rec.messages())
                    if (m.buttons == ui::Buttons::Ok)
                        said << m.text;
                if (said.size() > 1)
                    m_wrong << QStringLiteral("%1: %2 boxes [%3]").arg(press).arg(said.size()).arg(said.join(u'|'));
                for (const ui::Message &m : rec.messages())
                    if (rawServerText(m.text) || rawServerText(m.title))
                        m_wrong << QStringLiteral("%1: server text or code [%2]").arg(press, m.text);
                if (!m_modalGuard->unrouted().isEmpty())
                    m_wrong << QStringLiteral("%1: a modal window outside the one routine [%2]")
                                   .arg(press, m_modalGuard->unrouted().join(u'|'));
            }
            // What the press opened goes, without asking.
            test::MessageRecorder quiet;
            test::closeWindowsSince(shown, m_main);
        }
    }

private slots:
    void initTestCase()
    {
        // The demo account set, once; each window works on a copy of it.
        m_base = test::freshDemoDatabase(QStringLiteral("_base"));
        QVERIFY(!m_base.server.isEmpty());
        {
            db::Connection c;
            QVERIFY(c.open(m_base));
            QVERIFY(c.execute(QStringLiteral(
                "INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('NORIGHT', '无权限', '', 1)")));
        }
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::editLogin().accountSetName = QStringLiteral("测试帐套");
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A window a main-menu command opens modally is pressed through; one
        // a press opens is shown (what it reads when it shows is read) and
        // closed. A file is never chosen; the print program is not there to
        // start.
        m_modalBefore = ui::setModalHook([this](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            if (std::exchange(m_opening, false))
                pressCommands(&d);
            d.hide();
            return int(QDialog::Rejected);
        });
        m_saveBefore = grid::setSaveFileHook([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
        m_openBefore = grid::setOpenFileHook([](const QString &) { return true; });
        const QString none = m_noProgram.path();
        m_folderBefore = grid::setProgramFolderHook([none] { return none; });
        // A modal window outside the one routine is closed and named; a
        // pop-up menu is a choice, not a message: closed unchosen.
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

    void everyCommandSaysOnce_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::newRow("no right") << int(Refusal::NoRight);
        QTest::newRow("rows deleted elsewhere") << int(Refusal::DeletedElsewhere);
        QTest::newRow("rows changed elsewhere") << int(Refusal::ChangedElsewhere);
        QTest::newRow("values refused by the database") << int(Refusal::RefusedByDatabase);
    }
    void everyCommandSaysOnce()
    {
        QFETCH(int, refusal);
        m_kind = Refusal(refusal);
        m_windows = m_presses = 0;
        m_wrong.clear();
        const QString copy = m_base.database + QStringLiteral("_w");
        QVERIFY(useCopy(copy));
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
        for (int i = 0; i < menu.actions.size(); ++i) {
            // A command that ends the main window (a change of account set
            // or user) ends the run there: it is named.
            if (!alive) {
                (void)main.release();
                m_wrong << m_command + QStringLiteral(": the main window was closed");
                break;
            }
            m_command = menu.names[i];
            // Each window on a copy of its own: what one window's commands
            // did does not change what the next one finds.
            if (i > 0) {
                test::MessageRecorder quiet;
                if (!useCopy(copy)) {
                    m_wrong << m_command + QStringLiteral(": no copy of the account set");
                    continue;
                }
            }
            const QWidgetList before = QApplication::topLevelWidgets();
            {
                test::MessageRecorder opening;
                // Leaving the program (a window's 退出系统) is no refusal:
                // the clerk stays, and the pass goes on in the main window.
                opening.answerQuestion(QStringLiteral("是否退出系统？"), ui::Answer::No);
                // A press may have built the menu again (the rights
                // editor): the command is found again by its name.
                QAction *command = main->findChild<QAction *>(ids[i]);
                if (!command)
                    continue;
                m_opening = true;
                command->trigger();
                QCoreApplication::processEvents();
                m_opening = false;
            }
            // A press may close another of the windows: each is held weakly.
            QList<QPointer<QWidget>> opened;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (!before.contains(t) && t != main.get() && t->isWindow() && t->isVisible())
                    opened << t;
            for (const QPointer<QWidget> &t : std::as_const(opened))
                if (t && t->isVisible())
                    pressCommands(t);
            test::MessageRecorder quiet;
            test::closeWindowsSince(before, main.get());
        }
        {
            test::MessageRecorder quiet;
            if (alive)
                main.reset();
            else
                (void)main.release();
            m_main = nullptr;
            core::login().connection->close();
            core::editLogin().userId = QStringLiteral("ADMIN");
            dropCopy(copy);
        }
        test::endStartedProcesses();
        QVERIFY2(m_windows * 2 >= menu.actions.size(), qPrintable(QStringLiteral("%1 of %2").arg(m_windows).arg(menu.actions.size())));
        QVERIFY(m_presses > m_windows);
        // Faults found and not mended yet are listed by command and kind;
        // each is named on every run, and anything else fails it.
        QStringList unknown;
        for (const QString &w : std::as_const(m_wrong)) {
            const bool known = std::any_of(kKnownFaults.cbegin(), kKnownFaults.cend(), [&](const QString &k) {
                return w.startsWith(k.section(u'|', 0, 0)) && w.contains(k.section(u'|', 1));
            });
            if (known)
                qWarning("known fault: %s", qPrintable(w.left(300)));
            else
                unknown << w;
        }
        for (const QString &w : std::as_const(unknown))
            qWarning("fault: %s", qPrintable(w.left(300)));
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("\n") + unknown.join(u'\n')));
    }
};

VT_TEST_MAIN(TstOneBox)
#include "tst_onebox.moc"
