#include "client/core/SavedReadBack.h"
#include "client/core/StoredKey.h"
#include "client/core/DeskWrites.h"
#include "client/core/LoginSession.h"
#include "platform/spread/SpreadGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSet>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <tuple>

#include <utility>

namespace vt::core {

// A value the clerk can change, with where it is shown.
// The widget is only compared, and used once found among the window's
// children again.
struct Entered {
    const QWidget *widget = nullptr;
    int row = -1, col = -1;
    QString value;
};

namespace {
// The window that began the desk's last write through its read-back: a
// commit left unknown after it is that window's.
SavedReadBack *g_lastWriter = nullptr;
// The window reading again after its desk's commit, while it reads.
const SavedReadBack *g_rereading = nullptr;
// The read-backs following their desk's commits.
std::vector<SavedReadBack *> &followingReadBacks()
{
    static std::vector<SavedReadBack *> all;
    return all;
}
// What a commit held without the window's word is called.
const QString kOwnLastSave = QStringLiteral("本窗口上次保存的内容");

bool saysServerAway(const QStringList &held)
{
    for (const QString &t : held)
        if (t.contains(QStringLiteral("无法连接数据库服务器")) || t.contains(QStringLiteral("连接中断"))
            || t.contains(QStringLiteral("连接已中断")))
            return true;
    return false;
}
// A grid's rows held and columns: a cell is the same cell while they stay.
QString gridShape(const spread::SpreadGrid *g)
{
    return QString::number(g->loadedRows()) + u'x' + QString::number(g->MaxCols());
}
// What a clerk can change in a window (or a grid followed alone): every
// box's and cell's value, in a fixed order (a cell open for typing is a box
// of the grid's), each with where it is shown so that it can be put back.
std::vector<Entered> enteredEntries(const QWidget *window)
{
    std::vector<Entered> out;
    QList<const QWidget *> widgets{window};
    for (const QWidget *w : window->findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : std::as_const(widgets)) {
        const auto add = [&out, w](const QString &v, int row = -1, int col = -1) { out.push_back({w, row, col, v}); };
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            add(e->text());
        else if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
            add(t->toPlainText());
        else if (auto *rich = qobject_cast<const QTextEdit *>(w))
            add(rich->toPlainText());
        else if (auto *c = qobject_cast<const QComboBox *>(w))
            add(c->currentText());
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            add(b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto *d = qobject_cast<const QDateTimeEdit *>(w))
            add(d->dateTime().toString(Qt::ISODateWithMs));
        else if (auto *tree = qobject_cast<const QTreeWidget *>(w)) {
            int i = 0;
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
                add(QString::number(int((*it)->checkState(0))), i++);
        } else if (auto *g = qobject_cast<const spread::SpreadGrid *>(w)) {
            // The rows held: a list read a page at a time is not read whole
            // for this.
            add(gridShape(g));
            for (int r = 1; r <= g->loadedRows(); ++r)
                for (int col = 1; col <= g->MaxCols(); ++col)
                    add(g->GetText(col, r), r, col);
        }
    }
    return out;
}
QStringList enteredValues(const QWidget *window)
{
    QStringList out;
    for (const Entered &e : enteredEntries(window))
        out << e.value;
    return out;
}
// What the clerk typed between `before` and `now`: the entries whose value
// changed.
std::vector<Entered> typedSince(const std::vector<Entered> &before, const std::vector<Entered> &now)
{
    std::map<std::tuple<const QWidget *, int, int>, const QString *> was;
    for (const Entered &b : before)
        was.emplace(std::tuple(b.widget, b.row, b.col), &b.value);
    std::vector<Entered> out;
    for (const Entered &e : now) {
        const auto it = was.find(std::tuple(e.widget, e.row, e.col));
        if (it == was.end() || *it->second != e.value)
            out.push_back(e);
    }
    return out;
}
// Puts typing back over what a read-back of `window` showed: boxes always, a
// grid's cells only while it holds the shape it had when they were typed
// (`typedOver`: the window as it was then).
void putBack(QWidget *window, const std::vector<Entered> &typed, const std::vector<Entered> &typedOver)
{
    QSet<const QWidget *> live{window};
    for (const QWidget *c : window->findChildren<QWidget *>())
        live.insert(c);
    for (const Entered &e : typed) {
        if (!live.contains(e.widget))
            continue;
        auto *w = const_cast<QWidget *>(e.widget);
        if (auto *g = qobject_cast<spread::SpreadGrid *>(w)) {
            if (e.row < 1)
                continue;
            const auto shape = std::find_if(typedOver.begin(), typedOver.end(),
                                            [g](const Entered &s) { return s.widget == g && s.row < 0; });
            if (shape != typedOver.end() && shape->value == gridShape(g))
                g->SetText(e.col, e.row, e.value);
        } else if (auto *box = qobject_cast<QLineEdit *>(w))
            box->setText(e.value);
        else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
            t->setPlainText(e.value);
        else if (auto *rich = qobject_cast<QTextEdit *>(w))
            rich->setPlainText(e.value);
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            const int i = c->findText(e.value);
            if (i >= 0)
                c->setCurrentIndex(i);
            else if (c->isEditable())
                c->setEditText(e.value);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setChecked(e.value == u'1');
        else if (auto *d = qobject_cast<QDateTimeEdit *>(w))
            d->setDateTime(QDateTime::fromString(e.value, Qt::ISODateWithMs));
    }
}

// Whether a row a commit names is one of those shown.
bool shows(const ShownRows &s, const db::WrittenRow &w)
{
    if (w.table.compare(s.table, Qt::CaseInsensitive) != 0)
        return false;
    if (s.column.isEmpty() || !s.value)
        return true;
    for (int i = 0; i < w.keyColumns.size() && i < w.keyValues.size(); ++i)
        if (w.keyColumns[i].compare(s.column, Qt::CaseInsensitive) == 0)
            return SameStoredKey(w.table, {w.keyColumns[i]}, {w.keyValues[i]}, {s.value()});
    // Rows named otherwise (the table alone): they may be the window's.
    return true;
}
} // namespace

SavedReadBack::~SavedReadBack()
{
    if (g_lastWriter == this)
        g_lastWriter = nullptr;
    if (m_listener)
        StopListeningToDeskCommits(m_listener);
    std::erase(followingReadBacks(), this);
}

void SavedReadBack::follow(QWidget *window, std::vector<ShownRows> shown)
{
    m_window = window;
    m_shown = std::move(shown);
    if (!m_listener) {
        followingReadBacks().push_back(this);
        m_desk = CurrentDesk();
        m_listener = ListenToDeskCommits(m_desk, [this](const std::vector<db::WrittenRow> &rows) { desksCommit(rows); });
    }
    showsStored();
}

void SavedReadBack::showsStored()
{
    if (m_window)
        m_shownStored = enteredValues(m_window);
}

void SavedReadBack::desksCommit(const std::vector<db::WrittenRow> &rows)
{
    // A read-back's own writes (a list made whole as it loads) are no news.
    if (!m_window || m_rereadDue || g_rereading == this)
        return;
    const bool any = std::any_of(rows.begin(), rows.end(), [this](const db::WrittenRow &w) {
        return std::any_of(m_shown.begin(), m_shown.end(), [&w](const ShownRows &s) { return shows(s, w); });
    });
    if (!any)
        return;
    // Once the work that committed is over: the writing window may still
    // be in the middle of its save.
    m_rereadDue = true;
    QTimer::singleShot(0, m_window, [this] { rereadShown(); });
}

void SavedReadBack::rereadShown()
{
    // Read since the commit (the saving window's own read-back): done.
    if (!m_rereadDue)
        return;
    m_rereadDue = false;
    if (!m_window || !IsConnected() || pending())
        return;
    // Never inside a transaction still open, nor under another window's
    // question: later.
    const QWidget *modal = QApplication::activeModalWidget();
    if (Db().inTransaction() || (modal && modal != m_window && !modal->isAncestorOf(m_window))) {
        m_rereadDue = true;
        QTimer::singleShot(50, m_window, [this] { rereadShown(); });
        return;
    }
    // What the clerk has typed and not saved stays.
    if (enteredValues(m_window) != m_shownStored)
        return;
    const DeskScope asLoaded(m_desk);
    const QScopedValueRollback<const SavedReadBack *> rereading(g_rereading, this);
    QStringList held;
    readQuietly(&held);
}

StoredRefill::StoredRefill(const std::vector<const QWidget *> &boxes)
{
    for (SavedReadBack *f : followingReadBacks()) {
        const QWidget *window = f->m_window;
        if (!window || f->m_desk != CurrentDesk())
            continue;
        const bool inside = std::any_of(boxes.begin(), boxes.end(), [window](const QWidget *b) {
            return b && (b == window || window->isAncestorOf(b));
        });
        if (inside && enteredValues(window) == f->m_shownStored)
            m_showingStored.push_back(f);
    }
}

StoredRefill::~StoredRefill()
{
    for (SavedReadBack *f : m_showingStored)
        if (std::find(followingReadBacks().begin(), followingReadBacks().end(), f) != followingReadBacks().end())
            f->showsStored();
}

void SavedReadBack::claimOwnUnknown()
{
    if (m_unknown || !IsConnected())
        return;
    const auto unresolved = Db().unresolvedCommit();
    if (!unresolved || unresolved == m_before || unresolved->mark != m_writePress)
        return;
    // The window named nothing: its read-back shows what became of it.
    m_unknown = unresolved;
    m_unknownSaved = kOwnLastSave;
    m_adopt = {};
}

QString SavedReadBack::notShownText(const QString &saved, const QStringList &held)
{
    // The reload's own words invite a retry of the save; the save is done.
    const QString why = held.isEmpty() || saysServerAway(held) ? QStringLiteral("与数据库服务器的连接中断")
                                                               : held.first().trimmed();
    return QStringLiteral("%1已保存。\n但读取保存后的内容时出错（%2），本窗口未能显示保存后的内容，"
                          "在重新读取之前不会再次保存。请稍后再按一次保存重新读取，或关闭后重新打开查看。")
        .arg(saved, why);
}

bool SavedReadBack::readQuietly(QStringList *held)
{
    // Held back, its boxes are not the press's: what the press has said
    // stays as it was.
    const ui::PressSaid said = ui::pressSaid();
    ui::setPressSaid({});
    const ui::MessageSink previous = ui::setMessageSink([held](const ui::Message &m) {
        held->append(m.text);
        // A question asked by the read-back is answered with its safe reply.
        return m.buttons == ui::Buttons::Ok ? ui::Answer::Ok
             : m.buttons == ui::Buttons::OkCancel ? ui::Answer::Cancel
                                                  : ui::Answer::No;
    });
    const bool ok = m_readBack && m_readBack();
    ui::setMessageSink(previous);
    ui::setPressSaid(said);
    // A load that goes on past a part it could not read (the lines of a
    // document) has not shown what is stored.
    const bool shown = ok && !saysServerAway(*held);
    if (shown) {
        showsStored();
        m_rereadDue = false;
    }
    return shown;
}

bool SavedReadBack::afterSave(const QString &done, const QString &saved, ui::Icon icon, const QString &title)
{
    QStringList held;
    if (readQuietly(&held)) {
        m_pendingSaved.clear();
        ui::showMessage(done, icon, title);
        return true;
    }
    m_pendingSaved = saved;
    ui::showMessage(notShownText(saved, held), ui::Icon::Information, title);
    return false;
}

QString SavedReadBack::unknownText(const QString &saved)
{
    return QStringLiteral("与数据库服务器的连接在提交时中断，服务器无法告知%1是否已保存。\n"
                          "本窗口在查明之前不会再次保存：请在服务器恢复后再按一次，程序将先向服务器查明%1是否已保存。")
        .arg(saved.trimmed());
}

bool SavedReadBack::heldUnknown(const QString &saved, std::function<void()> adopt)
{
    if (!IsConnected())
        return false;
    const auto unresolved = Db().unresolvedCommit();
    if (!unresolved || unresolved == m_before)
        return false;
    // Already held (a press that asked and still could not learn it): it
    // keeps what it saved and how it is taken as stored.
    if (unresolved == m_unknown)
        return true;
    m_unknown = unresolved;
    m_unknownSaved = saved.trimmed();
    m_adopt = std::move(adopt);
    return true;
}

bool SavedReadBack::outcomeUnknown(const QString &saved, std::function<void()> adopt, const QString &title)
{
    if (!heldUnknown(saved, std::move(adopt)))
        return false;
    ui::showMessage(unknownText(saved), ui::Icon::Warning, title);
    return true;
}

void SavedReadBack::resolveUnknown(const QString &title)
{
    if (m_unknown->state == db::TxScope::Unknown && Db().unresolvedCommit() == m_unknown
        && Db().resolveCommit() == db::TxScope::Unknown) {
        ui::showMessage(QStringLiteral("仍无法从数据库服务器得知%1是否已保存，本窗口在查明之前不会再次保存。\n"
                                       "请确认服务器已启动、网络畅通后再按一次。")
                            .arg(m_unknownSaved),
                        ui::Icon::Warning, title);
        return;
    }
    const std::shared_ptr<const db::UnresolvedCommit> known = std::exchange(m_unknown, nullptr);
    const QString saved = std::exchange(m_unknownSaved, QString());
    const std::function<void()> adopt = std::exchange(m_adopt, {});
    m_before = known;
    if (known->state != db::TxScope::Committed) {
        ui::showMessage(known->untold
                            ? QStringLiteral("数据库服务器已无法告知%1是否已保存。请关闭本窗口后重新打开，"
                                             "查看其中是否已有本次的内容，再决定是否重新保存。")
                                  .arg(saved)
                            : QStringLiteral("经向数据库服务器查明，%1没有保存。本窗口的内容仍在，请核对后再保存。").arg(saved),
                        ui::Icon::Information, title);
        return;
    }
    // Stored: the window's copy is the stored one before anything reads it,
    // and what the clerk typed since the press stays over it.
    const auto atPress = std::exchange(m_shownAtWrite, nullptr);
    const std::vector<Entered> shownNow = atPress && m_window ? enteredEntries(m_window) : std::vector<Entered>{};
    const std::vector<Entered> typed = atPress ? typedSince(*atPress, shownNow) : std::vector<Entered>{};
    if (adopt)
        adopt();
    QStringList held;
    if (readQuietly(&held)) {
        if (!typed.empty() && m_window)
            putBack(m_window, typed, shownNow);
        ui::showMessage(QStringLiteral("经向数据库服务器查明，%1已保存。本窗口显示的是保存后的内容，请核对。").arg(saved),
                        ui::Icon::Information, title);
        return;
    }
    if (saved == kOwnLastSave && !adopt) {
        // A commit the window did not name may be another step's (a number
        // drawn) and its read-back cannot find what was not written: the
        // window is not held on it.
        ui::showMessage(QStringLiteral("经向数据库服务器查明，本窗口上次提交的内容已保存，但本窗口未能读取保存后的内容。"
                                       "请核对窗口中的内容后再保存，或关闭后重新打开查看。"),
                        ui::Icon::Information, title);
        return;
    }
    m_pendingSaved = saved;
    ui::showMessage(notShownText(saved, held), ui::Icon::Information, title);
}

bool SavedReadBack::afterWrite(const QString &saved, const QString &title)
{
    QStringList held;
    if (readQuietly(&held)) {
        m_pendingSaved.clear();
        return true;
    }
    m_pendingSaved = saved;
    ui::showMessage(notShownText(saved, held), ui::Icon::Information, title);
    return false;
}

bool SavedReadBack::readyToWrite(const QString &title)
{
    if (g_lastWriter == this)
        claimOwnUnknown();
    if (m_unknown) {
        resolveUnknown(title);
        return false;
    }
    if (m_pendingSaved.isEmpty()) {
        // The window that wrote before this one keeps what its write left.
        if (g_lastWriter && g_lastWriter != this)
            g_lastWriter->claimOwnUnknown();
        g_lastWriter = this;
        m_before = IsConnected() ? Db().unresolvedCommit() : nullptr;
        m_writePress = ui::pressNumber();
        // As the press found it: what changes after it is the clerk's.
        m_shownAtWrite = m_window ? std::make_shared<const std::vector<Entered>>(enteredEntries(m_window)) : nullptr;
        return true;
    }
    QStringList held;
    if (readQuietly(&held)) {
        const QString saved = std::exchange(m_pendingSaved, QString());
        ui::showMessage(QStringLiteral("已重新读取保存后的%1，请核对后再保存。").arg(saved), ui::Icon::Information, title);
    } else {
        ui::showMessage(notShownText(m_pendingSaved, held), ui::Icon::Information, title);
    }
    return false;
}

} // namespace vt::core
