#pragma once
// The one end of every save and command of a window: the rows it wrote are
// read back by their keys, and the window's copy and every box, grid cell,
// total and amount in words it shows become what is stored (another desk's
// values beside this save, the server's stamps and numbers included), so
// that the next save stands on what the clerk sees. A window names its
// read-back once (its own fill from the stored rows, the same as opening
// the record) and ends each save or command here.
//
// A save the server stored is said as stored, whatever its read-back meets:
// when that read fails the clerk is told so in one box, and the window
// writes nothing more until it has read the stored record, so that a second
// press never stores it again or takes it for new. A save whose commit's
// outcome the server could not tell leaves the window in the same wait: its
// next press first asks the server whether that save stands, and shows what
// it says.
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace vt::core {

// Rows a window shows, as its desk's commits name them: a table, and where
// the window shows only some of its rows, a key column and the value it
// shows there (a document's number for its lines).
struct ShownRows {
    QString table;
    QString column = {};
    std::function<QString()> value = {};
};

struct Entered;

class SavedReadBack {
    friend class StoredRefill;

public:
    // readBack: the window's own load of what it stored; the boxes it shows
    // on failure are held back, one box says the outcome.
    explicit SavedReadBack(std::function<bool()> readBack) : m_readBack(std::move(readBack)) {}
    ~SavedReadBack();
    SavedReadBack(const SavedReadBack &) = delete;
    SavedReadBack &operator=(const SavedReadBack &) = delete;

    // After a save the server stored (`saved` names it: "凭证 PZ001"): reads
    // it back and shows `done`, or that it is saved and could not be shown.
    // False when the read-back failed: the window then waits for it.
    bool afterSave(const QString &done, const QString &saved, ui::Icon icon = ui::Icon::Information,
                   const QString &title = ui::kDefaultTitle);
    // The same for a save or command whose window says the outcome itself
    // (or says nothing): only a failed read-back is said.
    bool afterWrite(const QString &saved, const QString &title = ui::kDefaultTitle);
    // Before a write: true when the window holds what is stored. Otherwise
    // the read-back is tried again and one box says what became of it; the
    // press writes nothing (false).
    // While the outcome of the window's last save is unknown, the server is
    // asked first: stored, `adopt` (given with it) makes the window's copy
    // the stored one and the read-back shows it; not stored, the edits stay
    // to be saved again. One box says which; the press writes nothing.
    // A commit of the desk left unknown in the press in which this window
    // began its last write, before any other window began one, is this
    // window's own: held so, without a word from the window, its copy is
    // the read-back's. Another writer's, in a later press, is not.
    bool readyToWrite(const QString &title = ui::kDefaultTitle);
    bool pending() const { return !m_pendingSaved.isEmpty() || m_unknown; }

    // After a save that failed: true when it failed because its commit's
    // answer was lost and the server could not be asked (the window now
    // waits as above; `saved` names what it wrote). Shows nothing.
    bool heldUnknown(const QString &saved, std::function<void()> adopt = {});
    // The same, saying so in one box.
    bool outcomeUnknown(const QString &saved, std::function<void()> adopt = {},
                        const QString &title = ui::kDefaultTitle);

    // The clerk's own work elsewhere: after a commit of the window's desk
    // that wrote a row it shows (another window's save, a list's command),
    // the read-back runs again once the work is over, so the window shows
    // what is stored and its next save compares with that. A window whose
    // boxes or cells the clerk has changed since it last showed the stored
    // rows is left as it is: his save's check decides. Called once the
    // window has loaded; a load of its own (another row chosen) calls
    // showsStored().
    void follow(QWidget *window, std::vector<ShownRows> shown);
    // What the window shows now is the stored rows, as loaded.
    void showsStored();

    // The text when `saved` is stored and the window could not show it.
    static QString notShownText(const QString &saved, const QStringList &held);
    // The text when whether `saved` is stored cannot be told yet.
    static QString unknownText(const QString &saved);

private:
    // Runs the read-back with its boxes held; true when it worked.
    bool readQuietly(QStringList *held);

    // What the last save left unknown; resolves it and says so.
    void resolveUnknown(const QString &title);
    // Holds the desk's unknown commit when it came after this window began
    // its last write.
    void claimOwnUnknown();

    // The desk's commit wrote a row the window shows: read again.
    void desksCommit(const std::vector<db::WrittenRow> &rows);
    void rereadShown();

    std::function<bool()> m_readBack;
    // Following the desk's commits.
    QPointer<QWidget> m_window;
    std::vector<ShownRows> m_shown;
    int m_listener = 0, m_desk = 0;
    bool m_rereadDue = false;
    // What the window showed when it last showed the stored rows.
    QStringList m_shownStored;
    // What the window showed when its last write began: typing after it
    // stays over the stored rows once an unknown outcome is found stored.
    std::shared_ptr<const std::vector<Entered>> m_shownAtWrite;
    QString m_pendingSaved;
    // The commit left unknown by this window's last save, what it saved and
    // how the window takes it as stored.
    std::shared_ptr<const db::UnresolvedCommit> m_unknown;
    QString m_unknownSaved;
    std::function<void()> m_adopt;
    // The desk's unknown commit when the window last began a write, or the
    // last one it has held since.
    std::shared_ptr<const db::UnresolvedCommit> m_before;
    // The press in which the window last began a write.
    quint64 m_writePress = 0;
};

// While it lives, boxes are refilled with what is stored (a record mapper
// taking its desk's commit): a following window that showed the stored rows
// before the refill shows them after it, so the refill is not taken for the
// clerk's typing and the window's own read of the commit still runs.
class StoredRefill {
public:
    explicit StoredRefill(const std::vector<const QWidget *> &boxes);
    ~StoredRefill();
    StoredRefill(const StoredRefill &) = delete;
    StoredRefill &operator=(const StoredRefill &) = delete;

private:
    std::vector<SavedReadBack *> m_showingStored;
};

} // namespace vt::core
