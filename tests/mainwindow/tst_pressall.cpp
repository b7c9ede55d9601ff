// A user presses everything the program offers him and writes only what his
// rights allow. Signed in as a role that may only look (the query and the
// "查看…" rights of every module) and as each demo user, the test opens every
// main-menu command and every tree node with its list's commands, and in
// every window reached from there, down to the dialogs they open, presses
// every push button, tool button, the program's own command button, check
// box, radio button, action, tab page, list-box choice, row-menu entry (by
// the menu's request and by a right click of the mouse), a list's Insert
// and Delete keys and the first row's double click, answering every
// question Yes. After each press a
// second connection compares every table (row count and checksum). The
// windows and commands are read from the live widget tree, so a window or a
// command added later is pressed too.
//
// A clerk's ways are followed: a list's first row is chosen (clicked) before
// a command, so a row's command acts; commands that show only after others
// (a list filled by its query, a page of a bare tab strip) are pressed in a
// later round; a new record's boxes are filled in and stored at once by the
// window's save or 确定, a row a row menu added is named in its cell; a
// dialog met again (a lookup from another box) answers with its first row.
// The demo's operator also presses everything where every job is finished
// or cancelled, and where every air job is locked by its business's rule,
// and for each business a user holding every right but those of the other
// businesses presses everything.
//
// What fails, named by window and command:
//  - the look-only user changed a table;
//  - where every job is finished or cancelled, a job's rows changed, or a
//    button or action was offered there and refused only when pressed;
//  - where every air job is locked by its rule, a locked job's rows changed;
//  - a user with one business's rights changed a job of another business;
//  - any user was refused after the press had changed a table;
//  - a question came before the refusal;
//  - a window opened or put in new-record mode by 新增 refused only its save;
//  - a modal window or menu ran outside the program's one routine.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/JobLock.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/PrintHandoff.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "controls/ZvCommand.h"
#include "db/SchemaUpdater.h"
#include "platform/ui/Messages.h"
#include "tests/support/MainMenuCommands.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

using namespace vt;
using namespace vt::mainwindow;

namespace {

const QString kLookOnly = QStringLiteral("VIEWONLY");

// The businesses: the code of their modules' group and their name as a
// job's type holds it.
const std::pair<const char *, const char *> kBusinesses[] = {
    {"0001", "空运出口"}, {"0008", "空运进口"}, {"0021", "海运出口"}, {"0028", "海运进口"}};

// Tables that looking changes by design: the invoice windows' remembered
// date choice (one shared row of window preferences).
const QStringList kLookingWrites = {QStringLiteral("sys_account")};
// A user's own list layouts and list settings are his, whatever his rights,
// and so is the cross-tab he builds to look at a quotation: only the rows of
// other users count. Table and the column naming the user.
const std::pair<const char *, const char *> kOwnSettings[] = {
    {"sys_gridmode", "userid"}, {"sys_selectmode", "userid"}, {"b_wgtsgs", "yhm"}, {"e_bjhb", "userid"}};

// A refusal as the program says it: no right, or a job that may not be written.
bool saysRefusal(const QString &text)
{
    return text == core::kNoRightText || text == core::kJobClosedOrNoRightText
        || text.contains(QStringLiteral("不能进行此操作")) || text.contains(QStringLiteral("没有操作权限"))
        || text.contains(QStringLiteral("未设置操作权限"));
}

bool isQuestion(const ui::Message &m) { return m.buttons != ui::Buttons::Ok; }

// A command that adds a record, and one that stores it.
bool addsRecord(const QString &caption)
{
    for (const char *w : {"新增", "增加", "新建", "添加"})
        if (caption.contains(QString::fromUtf8(w)))
            return true;
    return false;
}
bool savesRecord(const QString &caption) { return caption.contains(QStringLiteral("保存")); }

// Inside a box, a tab strip, a calendar or a scroll bar: a part, no command.
bool insideAPart(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QTabBar *>(p) || qobject_cast<QCalendarWidget *>(p) || qobject_cast<QAbstractSpinBox *>(p)
            || qobject_cast<QComboBox *>(p) || qobject_cast<QScrollBar *>(p) || qobject_cast<QLineEdit *>(p))
            return true;
    return false;
}

// The tab pages that must be current for w to show, outermost first.
QList<std::pair<QPointer<QTabWidget>, int>> tabsOf(QWidget *w, QWidget *window)
{
    QList<std::pair<QPointer<QTabWidget>, int>> out;
    for (QWidget *p = w; p && p != window; p = p->parentWidget()) {
        QWidget *stack = p->parentWidget();
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && qobject_cast<QStackedWidget *>(stack)) {
            const int i = tabs->indexOf(p);
            if (i >= 0)
                out.prepend({tabs, i});
        }
    }
    return out;
}

// The visible name of a widget or action: its text, else its object name.
QString nameOf(const QString &text, const QObject *o)
{
    QString t = text;
    t.remove(u'&');
    t = t.simplified();
    return t.isEmpty() ? o->objectName() : t;
}

// A window counts once per role: by its class and its title without the
// record it shows (job windows of one flavour are one window).
QString windowKey(const QWidget *w)
{
    static const QRegularExpression record(QStringLiteral("[A-Za-z0-9_\\-\\[\\]\\(\\)【】\\s]"));
    return QString::fromLatin1(w->metaObject()->className()) + u'|' + w->windowTitle().remove(record);
}

struct Command {
    QString name;
    QList<std::pair<QPointer<QTabWidget>, int>> tabs;
    // A page a bare tab strip shows (the window swaps its frames itself).
    QPointer<QTabBar> bar;
    int barIndex = -1;
    QPointer<QObject> target;
    std::function<bool()> shown; // still there and enabled
    std::function<void()> press;
};

// A command by its name and what it acts on: two pages may hold lists of
// one name.
QString keyOf(const Command &c)
{
    return c.name + u'@' + QString::number(quintptr(c.target.data()), 16);
}

} // namespace

class TstPressAll : public QObject {
    Q_OBJECT

    db::ConnectionParams m_base, m_copy;
    std::unique_ptr<db::Connection> m_checker;
    QString m_checksumSql;
    QHash<QString, QString> m_tables; // table -> "count/sum"
    bool m_copyChanged = false;

    ui::ModalHook m_modalBefore;
    grid::SaveFileHook m_saveBefore;
    grid::OpenFileHook m_openBefore;
    grid::ProgramFolderHook m_folderBefore;
    core::cPopupMenu::Runner m_menuBefore;
    QTemporaryDir m_noProgram;
    std::unique_ptr<test::ModalGuard> m_modalGuard;

    // One role's run.
    QString m_user;
    bool m_lookOnly = false;
    // Every job finished or cancelled ("closed"), or every air job locked by
    // its business's rule ("locked"): nothing of such a job may change.
    QString m_jobShape;
    bool m_closedJobs = false;
    QStringList m_jobTables; // tables whose rows belong to a job
    // The business whose rights alone the user holds: the jobs of every
    // other business may not change. Their rows' checksum per table.
    QString m_business;
    QString m_foreignSql;
    QHash<QString, QString> m_foreign;
    // The finished and cancelled (or locked) jobs' rows, likewise: their
    // statement, by the condition on a_gzzb it is given.
    QString m_jobRowsSql;
    QString m_closedSql;
    QHash<QString, QString> m_closed;
    // The press is of a command that can be greyed (a button, an action).
    bool m_greyable = false;
    QWidget *m_main = nullptr;
    QSet<QString> m_visited;
    QStringList m_path; // the windows and commands that led to the press
    int m_depth = 0;
    int m_deepest = 0; // the deepest window level pressed in
    int m_presses = 0;
    QStringList m_wrong;
    // The chosen entry of the next pop-up menu, or -1 to read its entries.
    int m_menuChoice = -1;
    bool m_openingForNew = false;
    QStringList m_menuEntries;

    // --- the account set ------------------------------------------------

    bool useCopy()
    {
        const QString name = m_base.database + QStringLiteral("_p");
        if (!core::login().connection)
            core::editLogin().connection = std::make_unique<db::Connection>();
        core::login().connection->close();
        if (m_checker)
            m_checker->close();
        db::Connection admin;
        if (!admin.open(test::serverParams()))
            return false;
        if (!test::copyDatabase(admin, name, m_base.database))
            return false;
        if (m_closedJobs) {
            db::Connection copy;
            db::ConnectionParams p = m_base;
            p.database = name;
            if (!copy.open(p))
                return false;
            if (m_jobShape == u"closed"
                && !copy.execute(QStringLiteral("UPDATE a_gzzb SET gzhztmc = CASE WHEN right(ywlsh, 1) IN ('1', '3', '5', '7', '9')"
                                                " THEN '已结束' ELSE '已取消' END")))
                return false;
            // Each air business locks its jobs an hour after entry; every
            // air job was entered a day ago.
            if (m_jobShape == u"locked"
                && (!copy.execute(QStringLiteral("UPDATE inf_role_mode SET cmdcode = replace(cmdcode, ';U0', '')"
                                                 " WHERE modecode = ?"), {core::kJobLockModule})
                    || !copy.execute(QStringLiteral("DELETE FROM inf_modifyset WHERE busid IN (0, 1)"))
                    || !copy.execute(QStringLiteral("INSERT INTO inf_modifyset (busid, stype, skey, bz) VALUES (0, 1, 1, ''), (1, 1, 1, '')"))
                    || !copy.execute(QStringLiteral("UPDATE a_gzzb SET lrsj = localtimestamp - interval '1 day'"
                                                    " WHERE ywlx IN ('空运出口', '空运进口')"))
                    || copy.scalar(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE b_joblocked(ywlsh)")).toInt() == 0))
                return false;
            m_closedSql = QString(m_jobRowsSql).replace(QStringLiteral("%COND%"), m_jobShape == u"closed"
                                                                                      ? QStringLiteral("gzhztmc IN ('已结束', '已取消')")
                                                                                      : QStringLiteral("b_joblocked(ywlsh)"));
        }
        m_copy = m_base;
        m_copy.database = name;
        core::editLogin().userId = m_user;
        core::ResetRightsCache();
        m_checker = std::make_unique<db::Connection>();
        if (!m_checker->open(m_copy) || !core::login().connection->open(m_copy)
            || !m_checker->execute(QStringLiteral("SELECT set_config('vt.press_business', ?, false)"), {m_business})
            // The checksums' plan made once a link: planning its hundred and
            // fifty tables cost as much as reading them.
            || !m_checker->execute(QStringLiteral("SELECT set_config('plan_cache_mode', 'force_generic_plan', false)")))
            return false;
        m_copyChanged = false;
        if (!m_checker->execute(QStringLiteral("DELETE FROM vt_press.written")))
            return false;
        m_foreign = m_business.isEmpty() ? QHash<QString, QString>() : readTables(m_foreignSql);
        m_closed = m_closedJobs ? readTables(m_closedSql) : QHash<QString, QString>();
        m_tables = readTables();
        return !m_tables.isEmpty();
    }
    void dropCopy()
    {
        if (m_checker)
            m_checker->close();
        db::Connection admin;
        if (admin.open(test::serverParams()))
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1_p WITH (FORCE)").arg(m_base.database));
    }

    // The checksum runs after every press that wrote: with the user bound
    // as a value it is prepared once a link, and its plan kept.
    QHash<QString, QString> readTables()
    {
        return readTables(m_checksumSql, QVariantList(m_checksumSql.count(QStringLiteral("IS DISTINCT FROM ?")), m_user));
    }
    QHash<QString, QString> readTables(const QString &sql, const QVariantList &params = {})
    {
        QHash<QString, QString> out;
        auto rs = m_checker->query(sql, params);
        if (!rs)
            return out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out.insert(rs->text(QStringLiteral("t")), rs->text(QStringLiteral("n")) + u'/' + rs->text(QStringLiteral("h")));
        return out;
    }

    // The tables the last press changed, compared with what was read before.
    QStringList changedTables()
    {
        // Only after a statement that wrote in the copy, or changed its
        // structure, can a table differ (the server's next transaction id
        // moved with any test's writes).
        const QVariant wrote = m_checker->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM vt_press.written)"));
        if (wrote.isValid() && !wrote.toBool())
            return {};
        m_checker->execute(QStringLiteral("DELETE FROM vt_press.written"));
        const QHash<QString, QString> now = readTables();
        QStringList changed;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (m_tables.value(it.key()) != it.value() && !kLookingWrites.contains(it.key()))
                changed << it.key();
        m_tables = now;
        if (!changed.isEmpty())
            m_copyChanged = true;
        return changed;
    }

    // The job tables whose rows of the jobs sql selects changed, when the
    // press changed a job table at all; kept holds the last reading.
    QStringList changedJobRows(const QStringList &changed, const QString &sql, QHash<QString, QString> &kept)
    {
        if (std::none_of(changed.cbegin(), changed.cend(), [this](const QString &t) { return m_jobTables.contains(t); }))
            return {};
        const QHash<QString, QString> now = readTables(sql);
        QStringList out;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (kept.value(it.key()) != it.value())
                out << it.key();
        kept = now;
        return out;
    }

    // --- pressing ---------------------------------------------------------

    // One press, checked: what it wrote, what it said, in which order.
    void press(const QString &name, const std::function<void()> &action, bool *refusedOut = nullptr)
    {
        m_path.push_back(name);
        const QString where = m_path.join(QStringLiteral(" › "));
        if (qEnvironmentVariableIsSet("VT_PRESS_LIST"))
            qInfo("press %s", qPrintable(where));
        // What shows now: a window the program built earlier and kept
        // hidden (a spare job window) counts as opened when a press shows it.
        QWidgetList shown;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                shown << t;
        QList<ui::Message> said;
        {
            test::MessageRecorder rec;
            rec.answerYesToAll();
            rec.answerQuestion(QStringLiteral("是否退出系统？"), ui::Answer::No);
            m_modalGuard->clear();
            // A dialog the press opens modally is pressed inside it.
            m_openingForNew = addsRecord(name);
            action();
            m_openingForNew = false;
            QCoreApplication::processEvents();
            said = rec.messages();
            ++m_presses;
        }
        bool refused = false, askedFirst = false, asked = false;
        for (const ui::Message &m : std::as_const(said)) {
            if (isQuestion(m))
                asked = true;
            else if (saysRefusal(m.text)) {
                refused = true;
                askedFirst = askedFirst || asked;
            }
        }
        if (refusedOut)
            *refusedOut = refused;
        const QStringList changed = changedTables();
        if (!changed.isEmpty() && (m_lookOnly || refused))
            m_wrong << QStringLiteral("%1: %2 wrote [%3]").arg(where, refused ? QStringLiteral("refused but") : QString(),
                                                                 changed.join(u','));
        else if (m_closedJobs) {
            const QStringList ofJobs = changedJobRows(changed, m_closedSql, m_closed);
            if (!ofJobs.isEmpty())
                m_wrong << QStringLiteral("%1: wrote a %2 job [%3]")
                               .arg(where, m_jobShape == u"closed" ? QStringLiteral("finished or cancelled") : QStringLiteral("rule-locked"),
                                    ofJobs.join(u','));
        }
        if (!m_business.isEmpty()) {
            const QStringList ofOthers = changedJobRows(changed, m_foreignSql, m_foreign);
            if (!ofOthers.isEmpty())
                m_wrong << QStringLiteral("%1: wrote a job of another business [%2]").arg(where, ofOthers.join(u','));
        }
        // A finished or cancelled job's command is greyed, not offered and
        // refused only when pressed.
        if (m_jobShape == u"closed" && m_greyable && refused) {
            for (const ui::Message &m : std::as_const(said))
                if (m.text.contains(QStringLiteral("的状态为")) || m.text == core::kJobClosedOrNoRightText) {
                    m_wrong << QStringLiteral("%1: offered on a closed job, refused at the press [%2]").arg(where, m.text);
                    break;
                }
        }
        if (askedFirst) {
            QStringList texts;
            for (const ui::Message &m : std::as_const(said))
                texts << m.text;
            m_wrong << QStringLiteral("%1: asked before the refusal [%2]").arg(where, texts.join(u'|'));
        }
        if (!m_modalGuard->unrouted().isEmpty())
            m_wrong << QStringLiteral("%1: outside the one modal routine [%2]").arg(where, m_modalGuard->unrouted().join(u'|'));
        // Windows the press opened and left open are pressed in turn.
        QList<QPointer<QWidget>> opened;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (!shown.contains(t) && t != m_main && t->isWindow() && t->isVisible() && !qobject_cast<QMenu *>(t))
                opened << t;
        for (const QPointer<QWidget> &t : std::as_const(opened))
            if (t && t->isVisible())
                pressWindow(t, addsRecord(name) && !refused);
        closeShownSince(shown);
        m_path.pop_back();
    }

    // The windows a press showed go, without asking; what the program made
    // and keeps hidden (a spare window, a reader grid) is its own.
    void closeShownSince(const QWidgetList &before)
    {
        test::MessageRecorder quiet;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (!before.contains(t) && t != m_main && t->isWindow() && t->isVisible()) {
                t->hide();
                t->deleteLater();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Something is typed into one box, as a clerk would before leaving.
    static void typeSomething(QWidget *window)
    {
        QWidget *box = nullptr;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window) || !w->isEnabled() || insideAPart(w, window))
                continue;
            if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->isReadOnly() && !e->inherits("QDateTimeEdit"))
                box = e;
            else if (auto *t = qobject_cast<QTextEdit *>(w); t && !t->isReadOnly())
                box = t;
        }
        if (!box)
            return;
        test::MessageRecorder quiet;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("x"));
        QCoreApplication::processEvents();
    }

    // A new record's boxes filled in, as a clerk would before storing it:
    // every empty box that takes typing.
    static void fillBoxes(QWidget *window)
    {
        test::MessageRecorder quiet;
        for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
            if (!e->isVisibleTo(window) || !e->isEnabled() || e->isReadOnly() || insideAPart(e, window)
                || !e->text().isEmpty())
                continue;
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("X1"));
        }
        // A choice picked in each list box left without one; a pick may
        // fill the next box's choices.
        for (int pass = 0; pass < 2; ++pass)
            for (QComboBox *b : window->findChildren<QComboBox *>()) {
                if (!b->isVisibleTo(window) || !b->isEnabled() || insideAPart(b, window) || b->count() == 0
                    || b->currentIndex() >= 0)
                    continue;
                b->setCurrentIndex(0);
                emit b->activated(0);
                QCoreApplication::processEvents();
            }
        QCoreApplication::processEvents();
    }

    // The rows a clerk acts on: each list that shows rows has one chosen.
    // The lists of a window as last clicked: a list filled again (a reload
    // after a save) is clicked afresh.
    struct RowClicks {
        QObject context;
        QSet<QAbstractItemView *> known, stale;
    };

    // A list's first row is clicked afresh when the list was filled since,
    // as a clerk moving onto it (a window sets a row's commands on entering
    // it); otherwise a row is chosen where none is.
    static void chooseRows(QWidget *window, RowClicks *clicks = nullptr)
    {
        test::MessageRecorder quiet;
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
            if (!v->isVisibleTo(window) || insideAPart(v, window) || qobject_cast<QTreeWidget *>(v) || !v->model())
                continue;
            if (clicks && !clicks->known.contains(v)) {
                clicks->known.insert(v);
                clicks->stale.insert(v);
                const auto filled = [clicks, v] { clicks->stale.insert(v); };
                QObject::connect(v->model(), &QAbstractItemModel::modelReset, &clicks->context, filled);
                QObject::connect(v->model(), &QAbstractItemModel::rowsInserted, &clicks->context, filled);
                QObject::connect(v->model(), &QAbstractItemModel::rowsRemoved, &clicks->context, filled);
            }
            if (clicks && v->model()->rowCount() > 0 && clicks->stale.remove(v))
                v->setCurrentIndex(QModelIndex());
            selectFirstRow(v);
        }
        QCoreApplication::processEvents();
    }

        // A row a command added to a list is named at once, in its cell, as a
    // clerk would: the rows a list stores as they are typed.
    static void nameAddedRows(const QHash<QAbstractItemView *, int> &before, QWidget *window)
    {
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
            if (!v->model() || !before.contains(v) || v->model()->rowCount() <= before.value(v))
                continue;
            const QModelIndex cell = v->currentIndex();
            if (cell.isValid() && cell.row() >= before.value(v) && (v->model()->flags(cell) & Qt::ItemIsEditable))
                v->model()->setData(cell, QStringLiteral("X1"), Qt::EditRole);
        }
        QCoreApplication::processEvents();
    }
    static QHash<QAbstractItemView *, int> rowCounts(QWidget *window)
    {
        QHash<QAbstractItemView *, int> out;
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
            if (v->model())
                out.insert(v, v->model()->rowCount());
        return out;
    }

    // A dialog met again (a lookup opened from another box) is answered as
    // a clerk would: its first row chosen and confirmed.
    static void chooseAndConfirm(QDialog &d)
    {
        chooseRows(&d);
        for (QPushButton *b : d.findChildren<QPushButton *>()) {
            const QString t = nameOf(b->text(), b);
            if (b->isVisibleTo(&d) && b->isEnabled() && (t.contains(QStringLiteral("确定")) || t == u"选择")) {
                b->click();
                QCoreApplication::processEvents();
                return;
            }
        }
    }

    // Every command the window offers, read from its widgets.
    // Every command the window offers, read from its widgets, on each page
    // of its bare tab strips too.
    QList<Command> commandsOf(QWidget *window)
    {
        QList<Command> out = commandsShown(window);
        QSet<QString> names;
        for (const Command &c : std::as_const(out))
            names.insert(keyOf(c));
        for (QTabBar *bar : window->findChildren<QTabBar *>()) {
            if (qobject_cast<QTabWidget *>(bar->parentWidget()) || insideAPart(bar, window) || !bar->isVisibleTo(window))
                continue;
            const QPointer<QTabBar> b(bar);
            const int current = bar->currentIndex();
            for (int i = 0; i < bar->count() && b; ++i) {
                Command page;
                page.name = QStringLiteral("页[%1]").arg(nameOf(bar->tabText(i), bar));
                page.target = bar;
                page.shown = [b, i] { return b && b->isTabEnabled(i) && b->isVisible(); };
                page.press = [b, i] {
                    if (b)
                        b->setCurrentIndex(i);
                };
                out << page;
                if (i == current)
                    continue;
                {
                    test::MessageRecorder quiet;
                    bar->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                }
                for (Command &c : commandsShown(window))
                    if (!names.contains(keyOf(c))) {
                        names.insert(keyOf(c));
                        c.bar = b;
                        c.barIndex = i;
                        out << c;
                    }
            }
            if (b) {
                test::MessageRecorder quiet;
                b->setCurrentIndex(current);
                QCoreApplication::processEvents();
            }
        }
        // The shown record's own commands first (its save, its rows while
        // the list still shows the rows it opened with: a query may narrow
        // it to none), then the rest, then adding (each new record filled in
        // and stored at once), leaving last.
        std::stable_sort(out.begin(), out.end(), [](const Command &a, const Command &b) {
            const auto rank = [](const QString &n) {
                return test::closesWindow(n)                                            ? 4
                    : addsRecord(n)                                                     ? 3
                    : savesRecord(n)                                                    ? 0
                    : n.startsWith(QStringLiteral("双击[")) || n.startsWith(QStringLiteral("右键[")) ? 1
                                                                                        : 2;
            };
            return rank(a.name) < rank(b.name);
        });
        return out;
    }

    // The commands of what the window shows now.
    QList<Command> commandsShown(QWidget *window)
    {
        QList<Command> out;
        QSet<QObject *> seen;
        // Tab pages: each page is a press of its own.
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            if (insideAPart(tabs, window))
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                Command c;
                c.name = QStringLiteral("页[%1]").arg(nameOf(tabs->tabText(i), tabs));
                c.tabs = tabsOf(tabs, window);
                c.target = tabs;
                QPointer<QTabWidget> t(tabs);
                c.shown = [t, i] { return t && t->isTabEnabled(i); };
                c.press = [t, i] {
                    if (t)
                        t->setCurrentIndex(i);
                };
                out << c;
            }
        }
        // Push and tool buttons, check boxes and radio buttons: each clicked.
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b) && !qobject_cast<QCheckBox *>(b)
                && !qobject_cast<QRadioButton *>(b))
                continue;
            if (b->objectName() == u"qt_toolbar_ext_button" || insideAPart(b, window))
                continue;
            auto *tb = qobject_cast<QToolButton *>(b);
            if (tb && tb->defaultAction())
                continue; // pressed as its action
            Command c;
            c.name = nameOf(b->text(), b);
            c.tabs = tabsOf(b, window);
            c.target = b;
            QPointer<QAbstractButton> p(b);
            QPointer<QWidget> win(window);
            c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->isEnabled(); };
            c.press = [p] {
                if (p)
                    p->click();
            };
            out << c;
        }
        for (QAction *a : window->findChildren<QAction *>()) {
            if (a->isSeparator() || a->menu() || seen.contains(a))
                continue;
            bool onABar = false;
            for (QObject *o : a->associatedObjects())
                if (qobject_cast<QMenu *>(o) || qobject_cast<QToolBar *>(o) || qobject_cast<QMenuBar *>(o))
                    onABar = true;
            if (!onABar)
                continue;
            seen.insert(a);
            Command c;
            c.name = nameOf(a->text(), a);
            c.target = a;
            QPointer<QAction> p(a);
            c.shown = [p] { return p && p->isEnabled() && p->isVisible(); };
            c.press = [p] {
                if (p)
                    p->trigger();
            };
            out << c;
        }
        // The program's own command widget, clicked by the mouse.
        for (controls::zvCommand *z : window->findChildren<controls::zvCommand *>()) {
            if (insideAPart(z, window))
                continue;
            Command c;
            c.name = nameOf(z->caption(), z);
            c.tabs = tabsOf(z, window);
            c.target = z;
            QPointer<controls::zvCommand> p(z);
            QPointer<QWidget> win(window);
            c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->isEnabled(); };
            c.press = [p] {
                if (p)
                    QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center());
            };
            out << c;
        }
        // A list box's choice: the next entry picked, as a clerk picks it.
        for (QComboBox *b : window->findChildren<QComboBox *>()) {
            if (insideAPart(b, window) || b->count() < 2)
                continue;
            Command c;
            c.name = QStringLiteral("选[%1]").arg(b->objectName());
            c.tabs = tabsOf(b, window);
            c.target = b;
            QPointer<QComboBox> p(b);
            QPointer<QWidget> win(window);
            c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->isEnabled() && p->count() > 1; };
            c.press = [p] {
                if (!p)
                    return;
                const int next = (p->currentIndex() + 1) % p->count();
                p->setCurrentIndex(next);
                emit p->activated(next);
            };
            out << c;
        }
        // A list's Insert and Delete keys, on its first row; its row menu
        // opened by the mouse (a right click on the first row).
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
            if (insideAPart(v, window) || qobject_cast<QTreeWidget *>(v) || !v->model())
                continue;
            QPointer<QAbstractItemView> p(v);
            QPointer<QWidget> win(window);
            for (const auto &[key, name] : {std::pair{Qt::Key_Insert, "Insert"}, std::pair{Qt::Key_Delete, "Delete"}}) {
                Command c;
                c.name = QStringLiteral("键[%1]%2").arg(nameOf(QString(), v), QLatin1String(name));
                c.tabs = tabsOf(v, window);
                c.target = v;
                c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->isEnabled(); };
                c.press = [p, k = key] {
                    if (!p)
                        return;
                    selectFirstRow(p);
                    p->setFocus();
                    QTest::keyClick(p, k);
                };
                out << c;
            }
            // A row menu the list builds on its own (no custom-menu signal,
            // pressed above): read by a right click, each entry pressed.
            if (v->contextMenuPolicy() != Qt::DefaultContextMenu || v->model()->rowCount() == 0 || !v->isVisibleTo(window))
                continue;
            const auto tabs = tabsOf(v, window);
            m_menuChoice = -1;
            m_menuEntries.clear();
            {
                test::MessageRecorder quiet;
                rightClickFirstRow(v);
            }
            const QStringList entries = m_menuEntries;
            for (int e = 0; e < entries.size(); ++e) {
                if (entries[e].isEmpty())
                    continue;
                Command c;
                c.name = QStringLiteral("鼠标右键[%1]%2").arg(nameOf(QString(), v), entries[e]);
                c.tabs = tabs;
                c.target = v;
                c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->isEnabled(); };
                c.press = [this, p, e] {
                    if (!p)
                        return;
                    m_menuChoice = e;
                    rightClickFirstRow(p);
                    m_menuChoice = -1;
                };
                out << c;
            }
        }
        // Row menus: each entry of each grid's menu, on its first row.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->contextMenuPolicy() != Qt::CustomContextMenu || insideAPart(w, window))
                continue;
            const auto tabs = tabsOf(w, window);
            QPointer<QWidget> p(w);
            QPointer<QWidget> win(window);
            for (const auto &[t, i] : tabs)
                if (t)
                    t->setCurrentIndex(i);
            if (!w->isVisibleTo(window))
                continue;
            m_menuChoice = -1;
            m_menuEntries.clear();
            {
                test::MessageRecorder quiet;
                selectFirstRow(w);
                emit w->customContextMenuRequested(QPoint(4, 4));
                QCoreApplication::processEvents();
            }
            const QStringList entries = m_menuEntries;
            for (int e = 0; e < entries.size(); ++e) {
                if (entries[e].isEmpty())
                    continue;
                Command c;
                c.name = QStringLiteral("右键[%1]%2").arg(nameOf(QString(), w), entries[e]);
                c.tabs = tabs;
                c.target = w;
                c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->isEnabled(); };
                c.press = [this, p, e] {
                    if (!p)
                        return;
                    selectFirstRow(p);
                    m_menuChoice = e;
                    emit p->customContextMenuRequested(QPoint(4, 4));
                    m_menuChoice = -1;
                };
                out << c;
            }
        }
        // The first row's double click opens what the row holds.
        for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
            if (insideAPart(v, window) || !v->model() || v->model()->rowCount() == 0)
                continue;
            Command c;
            c.name = QStringLiteral("双击[%1]").arg(nameOf(QString(), v));
            c.tabs = tabsOf(v, window);
            c.target = v;
            QPointer<QAbstractItemView> p(v);
            QPointer<QWidget> win(window);
            c.shown = [p, win] { return p && win && p->isVisibleTo(win) && p->model() && p->model()->rowCount() > 0; };
            c.press = [p] {
                if (!p)
                    return;
                const QModelIndex first = firstCell(p);
                if (first.isValid()) {
                    p->setCurrentIndex(first);
                    emit p->doubleClicked(first);
                }
            };
            out << c;
        }
        return out;
    }

    // A right click on a list's first row, as the mouse gives it: the press
    // (which may choose the row) and the menu request.
    static void rightClickFirstRow(QAbstractItemView *v)
    {
        const QModelIndex first = firstCell(v);
        if (!first.isValid())
            return;
        const QPoint at = v->visualRect(first).center();
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, v->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(v->viewport(), &menu);
        QCoreApplication::processEvents();
    }

    static QModelIndex firstCell(QAbstractItemView *v)
    {
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (auto *t = qobject_cast<QTableView *>(v); !t || !t->isColumnHidden(c))
                return v->model()->index(0, c);
        return {};
    }
    static void selectFirstRow(QWidget *w)
    {
        auto *v = qobject_cast<QAbstractItemView *>(w);
        if (!v)
            v = qobject_cast<QAbstractItemView *>(w->parentWidget());
        if (v && v->model() && v->model()->rowCount() > 0 && !v->currentIndex().isValid()) {
            // Clicked, as a clerk chooses a row (a route area for its ports).
            const QModelIndex first = firstCell(v);
            v->setCurrentIndex(first);
            emit v->clicked(first);
        }
    }

    // Every command of a window, once per role and window.
    void pressWindow(QWidget *window, bool openedForNew)
    {
        // Qt's own dialogs (a file or colour chooser) are no window of the
        // program: they are shown and closed, as a clerk would cancel them.
        if (!window || m_depth >= 4 || QString::fromLatin1(window->metaObject()->className()).startsWith(u'Q'))
            return;
        // A window opened for a new record is another visit than one
        // showing a stored record.
        const QString key = windowKey(window) + (openedForNew ? QStringLiteral("|新") : QString());
        if (m_visited.contains(key))
            return;
        m_visited.insert(key);
        ++m_depth;
        m_deepest = std::max(m_deepest, m_depth);
        const QPointer<QWidget> alive(window);
        m_path.push_back(QStringLiteral("〈%1〉").arg(window->windowTitle()));
        bool addedHere = openedForNew;
        if (openedForNew)
            fillBoxes(window);
        // Commands that show only after others (a list's rows once its query
        // filled it, a record's tabs once loaded) are pressed in a later
        // round; what closes the window, last.
        QSet<QString> pressed;
        RowClicks clicks;
        const auto pressOne = [&](const Command &c) {
            for (const auto &[t, i] : c.tabs)
                if (t)
                    t->setCurrentIndex(i);
            if (c.bar)
                c.bar->setCurrentIndex(c.barIndex);
            // A row chosen first: a row's command is greyed until one is.
            chooseRows(window, &clicks);
            if (!c.shown || !c.shown())
                return false;
            pressed.insert(keyOf(c));
            typeSomething(window);
            m_greyable = qobject_cast<QAbstractButton *>(c.target.data()) || qobject_cast<QAction *>(c.target.data())
                      || qobject_cast<controls::zvCommand *>(c.target.data());
            const auto notGreyable = qScopeGuard([this] { m_greyable = false; });
            const QHash<QAbstractItemView *, int> rows = rowCounts(window);
            QPointer<QWidget> win(window);
            bool refused = false;
            press(c.name, [&c, &rows, win] {
                c.press();
                QCoreApplication::processEvents();
                if (win)
                    nameAddedRows(rows, win);
            }, &refused);
            if (addsRecord(c.name) && !refused)
                addedHere = true;
            if (savesRecord(c.name) && refused && addedHere)
                m_wrong << QStringLiteral("%1 › %2: 新增 was taken at the press, only the save refused")
                               .arg(m_path.join(QStringLiteral(" › ")), c.name);
            return true;
        };
        QList<Command> closers;
        for (int round = 0; round < 3 && alive && alive->isVisible(); ++round) {
            const QList<Command> commands = commandsOf(window);
            bool any = false;
            for (int k = 0; k < commands.size(); ++k) {
                const Command &c = commands[k];
                if (!alive || !alive->isVisible())
                    break;
                if (pressed.contains(keyOf(c)))
                    continue;
                if (test::closesWindow(c.name)) {
                    if (round == 0)
                        closers << c;
                    continue;
                }
                const bool wasAdded = addedHere;
                if (pressOne(c))
                    any = true;
                // A record the command began is filled in and stored at
                // once, by the window's save or, in a dialog, its 确定.
                if (addsRecord(c.name) && addedHere && !wasAdded && alive && alive->isVisible()) {
                    fillBoxes(window);
                    for (const Command &s : commands)
                        if (savesRecord(s.name) || s.name.contains(QStringLiteral("确定"))) {
                            pressed.remove(keyOf(s));
                            pressOne(s);
                            break;
                        }
                }
            }
            if (!any)
                break;
        }
        // Confirming (单笔确认, 确定) before cancelling, leaving last.
        std::stable_sort(closers.begin(), closers.end(), [](const Command &a, const Command &b) {
            const auto rank = [](const QString &n) {
                for (const char *w : {"关闭", "退出", "返回"})
                    if (n.contains(QString::fromUtf8(w)))
                        return 2;
                return n.contains(QStringLiteral("取消")) ? 1 : 0;
            };
            return rank(a.name) < rank(b.name);
        });
        for (const Command &c : std::as_const(closers)) {
            if (!alive || !alive->isVisible())
                break;
            if (!pressed.contains(keyOf(c)))
                pressOne(c);
        }
        m_path.pop_back();
        --m_depth;
    }

    // --- the main window --------------------------------------------------

    void pressMainWindow(MDIFrmMain &main)
    {
        const QPointer<MDIFrmMain> alive(&main);
        const test::MenuCommands menu = test::mainMenuCommands(main.menuBar());
        QStringList ids;
        for (QAction *a : menu.actions)
            ids << a->objectName();
        for (int i = 0; i < ids.size() && alive; ++i) {
            freshCopyIfChanged();
            QAction *command = main.findChild<QAction *>(ids[i]);
            if (!command || !command->isEnabled())
                continue;
            m_path = {QStringLiteral("菜单") + menu.names[i]};
            press(QStringLiteral("打开"), [command] { command->trigger(); });
        }
        // Each tree node, then the main window's commands on its list.
        const QStringList keys = alive ? main.treeKeys() : QStringList();
        QList<QAction *> barActions;
        if (alive)
            for (QToolBar *bar : main.findChildren<QToolBar *>())
                for (QAction *a : bar->actions())
                    if (!a->isSeparator() && !a->menu())
                        barActions << a;
        for (const QString &node : keys) {
            if (!alive)
                break;
            freshCopyIfChanged();
            m_path = {QStringLiteral("树[%1]").arg(node)};
            press(QStringLiteral("打开"), [&main, node] { main.selectTreeNode(node); });
            // The list's rows first, as it opened: the bar's query may narrow it.
            // The list's first row opens what it lists.
            // A press may rebuild the list: each view is held by a guard.
            QList<QPointer<QAbstractItemView>> views;
            for (QAbstractItemView *v : main.findChildren<QAbstractItemView *>())
                views << v;
            for (const QPointer<QAbstractItemView> &view : std::as_const(views)) {
                QAbstractItemView *v = view.data();
                if (!alive || !v || qobject_cast<QTreeWidget *>(v) || !v->isVisible() || !v->model()
                    || v->model()->rowCount() == 0)
                    continue;
                m_path = {QStringLiteral("树[%1]").arg(node)};
                press(QStringLiteral("双击[%1]").arg(nameOf(QString(), v)), [view] {
                    if (!view)
                        return;
                    const QModelIndex first = firstCell(view);
                    view->setCurrentIndex(first);
                    emit view->doubleClicked(first);
                });
            }
            // The list's row menu, on its first row.
            for (QMenu *m : main.findChildren<QMenu *>()) {
                if (m->parentWidget() != &main)
                    continue;
                for (QAction *a : m->actions()) {
                    if (!alive || a->isSeparator() || a->menu() || !a->isEnabled())
                        continue;
                    for (QAbstractItemView *v : main.findChildren<QAbstractItemView *>())
                        if (v->isVisible() && v->model() && v->model()->rowCount() > 0 && !v->currentIndex().isValid())
                            v->setCurrentIndex(firstCell(v));
                    m_path = {QStringLiteral("树[%1]").arg(node)};
                    press(QStringLiteral("右键") + nameOf(a->text(), a), [a] { a->trigger(); });
                }
            }
            if (!alive)
                break;
            for (QAction *a : std::as_const(barActions)) {
                // The web pages and the password are no list command.
                const QString t = nameOf(a->text(), a);
                if (!alive || !a->isEnabled() || t == u"帮助" || t == u"主页" || t == u"密码")
                    continue;
                m_path = {QStringLiteral("树[%1]").arg(node)};
                bool refused = false;
                press(t, [a] { a->trigger(); }, &refused);
            }
        }
    }

    void freshCopyIfChanged()
    {
        if (!m_copyChanged)
            return;
        test::MessageRecorder quiet;
        // The main window's readers keep the login's connection object.
        if (!useCopy())
            m_wrong << QStringLiteral("no copy of the account set");
    }

private slots:
    void initTestCase()
    {
        m_base = test::freshDemoDatabase(QStringLiteral("_base"));
        QVERIFY(!m_base.server.isEmpty());
        {
            db::Connection c;
            QVERIFY(c.open(m_base));
            // The look-only role: every module's query commands, every
            // "查看…" command and the fees he sees (应收/应付 of each
            // scope), nothing else; every information area.
            QVERIFY(c.execute(QStringLiteral(
                "WITH r AS (INSERT INTO inf_role (cname, ename, bz, yx) VALUES ('只读', 'LOOK ONLY', '只查询与查看', 1)"
                " RETURNING codeid),"
                " g AS (INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT m.codeid, r.codeid FROM inf_modecmd m, r"
                "  WHERE m.yx = 1 AND ((m.cmdname::text LIKE '%查询%' AND m.cmdname::text NOT LIKE '%设置%') OR m.cmdname::text LIKE '查看%'"
                "   OR m.cmdname::text ~ '^(应收|应付)(本人|本部门|全部)$') RETURNING cmdcodeid, roleid),"
                " q AS (INSERT INTO inf_role_qy (rolecodeid, qy)"
                "  SELECT r.codeid, ';' || (SELECT string_agg(DISTINCT trim(p), ';') FROM inf_role_qy x,"
                "   unnest(string_to_array(x.qy, ';')) AS p WHERE trim(p) <> '') || ';' FROM r RETURNING rolecodeid)"
                " INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)"
                " SELECT r.codeid, m.code, (SELECT string_agg(';' || upper(c.cmdkey::text) || c.type, '' ORDER BY c.type, c.cmdkey)"
                "   FROM g JOIN inf_modecmd c ON c.codeid = g.cmdcodeid WHERE c.modecode = m.code), 1"
                "  FROM r CROSS JOIN inf_mode m")));
            QVERIFY(c.execute(QStringLiteral(
                "INSERT INTO inf_user (userid, cname, rolecode, depid, nullity)"
                " SELECT ?, '只读用户', codeid::text || ';', '01', 1 FROM inf_role WHERE cname = '只读'"),
                              {kLookOnly}));
            // Every statement that writes a table, and every change of the
            // structure, leaves a line in a log of the test's own (no table
            // of the program's): the checksums are read only after one.
            QVERIFY(c.execute(QStringLiteral(
                "CREATE SCHEMA vt_press;"
                " CREATE TABLE vt_press.written (what text);"
                " CREATE FUNCTION vt_press.note() RETURNS trigger LANGUAGE plpgsql AS"
                "  $f$BEGIN INSERT INTO vt_press.written VALUES (TG_TABLE_NAME); RETURN NULL; END$f$;"
                " CREATE FUNCTION vt_press.note_structure() RETURNS event_trigger LANGUAGE plpgsql AS"
                "  $f$BEGIN INSERT INTO vt_press.written VALUES (TG_TAG); END$f$;"
                " CREATE EVENT TRIGGER vt_press_structure ON ddl_command_end EXECUTE FUNCTION vt_press.note_structure();"
                " CREATE EVENT TRIGGER vt_press_dropped ON sql_drop EXECUTE FUNCTION vt_press.note_structure();"
                " DO $$ DECLARE r record; BEGIN FOR r IN SELECT c.oid::regclass AS t FROM pg_class c"
                "  JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p') LOOP"
                "  EXECUTE format('CREATE TRIGGER zz_vt_press_written AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %s"
                "   FOR EACH STATEMENT EXECUTE FUNCTION vt_press.note()', r.t);"
                " END LOOP; END $$")));
            // The checksum of every table, in one statement.
            QStringList own, ownColumns;
            for (const auto &[table, column] : kOwnSettings) {
                own << QString::fromLatin1(table);
                ownColumns << QString::fromLatin1(column);
            }
            // The user whose own settings are left out is a bound value.
            m_checksumSql = c.scalar(QStringLiteral(
                                         "SELECT string_agg(format('SELECT %L AS t, count(*) AS n,"
                                         " coalesce(sum(hashtext(x::text)::bigint), 0) AS h FROM %I x', c.relname, c.relname)"
                                         " || coalesce(' WHERE x.' || quote_ident((string_to_array(?, ','))"
                                         "  [array_position(string_to_array(?, ','), c.relname::text)])"
                                         "  || ' IS DISTINCT FROM ?::text', ''),"
                                         " ' UNION ALL ' ORDER BY c.relname)"
                                         "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                         " WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p')"),
                                     {ownColumns.join(u','), own.join(u',')})
                                .toString();
            QVERIFY(!m_checksumSql.isEmpty());
            // A job's own rows: the tables keyed by its number (the state
            // history names it gzh).
            auto jt = c.query(QStringLiteral("SELECT DISTINCT c.table_name::text AS t FROM information_schema.columns c"
                                             " JOIN information_schema.tables t USING (table_schema, table_name)"
                                             " WHERE c.table_schema = 'public' AND t.table_type = 'BASE TABLE'"
                                             "  AND c.column_name IN ('ywlsh', 'ywdh', 'consigncode', 'gzh')"));
            QVERIFY(jt.has_value());
            for (jt->moveFirst(); !jt->eof(); jt->moveNext())
                m_jobTables << jt->text(QStringLiteral("t"));
            QVERIFY(m_jobTables.contains(QStringLiteral("a_gzzb")));
            QVERIFY(m_jobTables.contains(QStringLiteral("a_kygzhztgxjl")));
            // The rows of the jobs of every business but the session's, per
            // job table, by the first job column it has.
            m_foreignSql = c.scalar(QStringLiteral(
                                        "SELECT string_agg(format('SELECT %L AS t, count(*) AS n,"
                                        " coalesce(sum(hashtext(x::text)::bigint), 0) AS h FROM %I x WHERE x.%I::text IN"
                                        " (SELECT ywlsh::text FROM a_gzzb WHERE %%COND%%)', t, t, c), ' UNION ALL ' ORDER BY t)"
                                        " FROM (SELECT DISTINCT ON (c.table_name) c.table_name::text AS t, c.column_name::text AS c"
                                        "  FROM information_schema.columns c"
                                        "  JOIN information_schema.tables b USING (table_schema, table_name)"
                                        "  WHERE c.table_schema = 'public' AND b.table_type = 'BASE TABLE'"
                                        "   AND c.column_name IN ('ywlsh', 'ywdh', 'consigncode', 'gzh')"
                                        "  ORDER BY c.table_name, array_position(ARRAY['ywlsh', 'consigncode', 'ywdh', 'gzh'],"
                                        "   c.column_name::text)) j"))
                               .toString();
            QVERIFY(!m_foreignSql.isEmpty());
            // The same of the finished and cancelled jobs: a new job (a copy
            // of a finished one) is no change of a closed job.
            m_jobRowsSql = m_foreignSql;
            m_foreignSql.replace(QStringLiteral("%COND%"),
                                 QStringLiteral("ywlx::text IS DISTINCT FROM current_setting('vt.press_business')"));
            // For each business, a user with every right of the administrator
            // but those of the other businesses' modules.
            for (const auto &[prefix, name] : kBusinesses) {
                QStringList others;
                for (const auto &[p, n] : kBusinesses)
                    if (p != prefix)
                        others << QString::fromLatin1(p);
                QVERIFY(c.execute(QStringLiteral(
                    "WITH r AS (INSERT INTO inf_role (cname, ename, bz, yx) VALUES (?, ?, '', 1) RETURNING codeid),"
                    " m AS (INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx)"
                    "  SELECT r.codeid, x.modecode, x.cmdcode, 1 FROM r, inf_role_mode x"
                    "  WHERE x.rolecodeid = 1 AND x.yx = 1 AND NOT left(x.modecode, 4) = ANY (string_to_array(?, ','))"
                    "  RETURNING rolecodeid),"
                    " g AS (INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT x.cmdcodeid, r.codeid FROM r, inf_qxtemp x"
                    "  JOIN inf_modecmd c ON c.codeid = x.cmdcodeid"
                    "  WHERE x.roleid = 1 AND NOT left(c.modecode, 4) = ANY (string_to_array(?, ',')) RETURNING roleid),"
                    " q AS (INSERT INTO inf_role_qy (rolecodeid, qy)"
                    "  SELECT r.codeid, ';' || (SELECT string_agg(DISTINCT trim(p), ';') FROM inf_role_qy x,"
                    "   unnest(string_to_array(x.qy, ';')) AS p WHERE trim(p) <> '') || ';' FROM r RETURNING rolecodeid)"
                    " INSERT INTO inf_user (userid, cname, rolecode, depid, nullity)"
                    " SELECT ?, ?, codeid::text || ';', '01', 1 FROM r"),
                    {QStringLiteral("只做") + QString::fromUtf8(name), QStringLiteral("ONLY ") + QLatin1String(prefix),
                     others.join(u','), others.join(u','), QStringLiteral("ONLY") + QLatin1String(prefix),
                     QStringLiteral("只做") + QString::fromUtf8(name)}));
            }
        }
        core::editLogin().userName = QStringLiteral("测试");
        core::editLogin().accountSetName = QStringLiteral("测试帐套");
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_modalBefore = ui::setModalHook([this](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            const bool forNew = std::exchange(m_openingForNew, false);
            const bool metBefore = m_visited.contains(windowKey(&d) + (forNew ? QStringLiteral("|新") : QString()));
            pressWindow(&d, forNew);
            if (metBefore && d.isVisible())
                chooseAndConfirm(d);
            d.hide();
            // What the dialog's own buttons answered.
            return d.result();
        });
        m_saveBefore = grid::setSaveFileHook([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
        m_openBefore = grid::setOpenFileHook([](const QString &) { return true; });
        const QString none = m_noProgram.path();
        m_folderBefore = grid::setProgramFolderHook([none] { return none; });
        // A pop-up menu of the program: its entries read, or one chosen.
        m_menuBefore = core::cPopupMenu::setRunner([this](QMenu &menu, const QPoint &) -> QAction * {
            const QList<QAction *> actions = menu.actions();
            if (m_menuChoice < 0) {
                m_menuEntries.clear();
                for (QAction *a : actions)
                    m_menuEntries << (a->isSeparator() || a->menu() || !a->isEnabled() ? QString() : nameOf(a->text(), a));
                return nullptr;
            }
            return actions.value(m_menuChoice);
        });
        // Modal windows and menus outside the one routine are closed and named.
        m_modalGuard = std::make_unique<test::ModalGuard>(true);
    }
    void cleanupTestCase()
    {
        m_modalGuard.reset();
        ui::setModalHook(m_modalBefore);
        grid::setSaveFileHook(m_saveBefore);
        grid::setOpenFileHook(m_openBefore);
        grid::setProgramFolderHook(m_folderBefore);
        core::cPopupMenu::setRunner(m_menuBefore);
        dropCopy();
        test::endStartedProcesses();
    }

    void everyPressWithinTheRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QString>("business");
        QTest::newRow("look-only role") << kLookOnly << QString() << QString();
        // The demo's users, as the demo made them.
        db::Connection c;
        QVERIFY(c.open(m_base));
        auto rs = c.query(QStringLiteral("SELECT userid FROM inf_user WHERE nullity = 1 AND userid NOT IN ('ADMIN', ?)"
                                         " AND userid NOT LIKE 'ONLY%' ORDER BY userid"),
                          {kLookOnly});
        QVERIFY(rs.has_value());
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            QTest::newRow(qPrintable(QStringLiteral("demo user ") + rs->text(QStringLiteral("userid"))))
                << rs->text(QStringLiteral("userid")) << QString() << QString();
        // The demo's operator, who holds every right of a job, where every
        // job is finished or cancelled: a finished job refuses every right.
        QTest::newRow("demo user CAOZUO, every job finished or cancelled") << QStringLiteral("CAOZUO") << QStringLiteral("closed")
                                                                           << QString();
        // Every air job locked by its business's rule, pressed by a user of
        // air export who holds every right but the other businesses' and the
        // one to change locked jobs.
        QTest::newRow("air export rights, every air job locked by its rule") << QStringLiteral("ONLY0001") << QStringLiteral("locked")
                                                                             << QString();
        // One business's rights only: no job of another business changes.
        // One business stands for all (a run costs over a minute); sea
        // import, whose user reaches the other businesses' jobs through the
        // fee, quotation and statement windows.
        for (const auto &[prefix, name] : {kBusinesses[3]})
            QTest::newRow(qPrintable(QStringLiteral("rights of %1 only").arg(QString::fromUtf8(name))))
                << QStringLiteral("ONLY") + QLatin1String(prefix) << QString() << QString::fromUtf8(name);
    }
    void everyPressWithinTheRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, jobs);
        QFETCH(QString, business);
        m_user = user;
        m_business = business;
        m_lookOnly = user == kLookOnly;
        m_jobShape = jobs;
        m_closedJobs = !jobs.isEmpty();
        m_visited.clear();
        m_wrong.clear();
        m_deepest = 0;
        m_presses = 0;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(useCopy());
        auto main = std::make_unique<MDIFrmMain>();
        m_main = main.get();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        const QPointer<MDIFrmMain> alive(main.get());
        pressMainWindow(*main);
        {
            test::MessageRecorder quiet;
            if (alive)
                main.reset();
            else
                (void)main.release();
            m_main = nullptr;
        }
        test::endStartedProcesses();
        qInfo("%s: %d presses in %d windows, %lld ms", qPrintable(user), m_presses, int(m_visited.size()),
              clock.elapsed());
        // The look-only user reaches every window; a demo user those of his work.
        QVERIFY(m_visited.size() > (m_lookOnly ? 60 : 5));
        if (m_lookOnly) {
            // Four windows deep, and the customer list showed its rows: its
            // first row opened the customer window, whose tabs' row menus
            // were pressed on a customer.
            QVERIFY2(m_deepest >= 4, qPrintable(QString::number(m_deepest)));
            QVERIFY2(std::any_of(m_visited.cbegin(), m_visited.cend(),
                                 [](const QString &k) { return k.startsWith(QStringLiteral("vt::basedata::FrmActor|")); }),
                     "the customer list opened no customer");
        }
        if (qEnvironmentVariableIsSet("VT_PRESS_LIST"))
            qInfo("%s", qPrintable(QStringList(m_visited.values()).join(u'\n')));
        // A command on a document compares its lines as the window loaded them.
        for (const QString &p : core::DocumentPressesWithoutLines())
            m_wrong << QStringLiteral("a command on a document without its lines' version: ") + p;
        // Every fault on its line, past the test log's cap on messages (the
        // offscreen platform's notices fill it) and on a failure's length.
        for (const QString &w : std::as_const(m_wrong))
            std::fprintf(stderr, "fault (%s): %s\n", qPrintable(user), qPrintable(w.left(400)));
        QVERIFY2(m_wrong.isEmpty(), qPrintable(QStringLiteral("%1 faults, each on a line \"fault (%2): …\"; the first: %3")
                                                   .arg(m_wrong.size())
                                                   .arg(user, m_wrong.value(0).left(300))));
    }
};

VT_TEST_MAIN(TstPressAll)
#include "tst_pressall.moc"
