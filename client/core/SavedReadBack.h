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
// press never stores it again or takes it for new.
#include "platform/ui/Messages.h"

#include <QString>
#include <functional>

namespace vt::core {

class SavedReadBack {
public:
    // readBack: the window's own load of what it stored; the boxes it shows
    // on failure are held back, one box says the outcome.
    explicit SavedReadBack(std::function<bool()> readBack) : m_readBack(std::move(readBack)) {}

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
    bool readyToWrite(const QString &title = ui::kDefaultTitle);
    bool pending() const { return !m_pendingSaved.isEmpty(); }

    // The text when `saved` is stored and the window could not show it.
    static QString notShownText(const QString &saved, const QStringList &held);

private:
    // Runs the read-back with its boxes held; true when it worked.
    bool readQuietly(QStringList *held);

    std::function<bool()> m_readBack;
    QString m_pendingSaved;
};

} // namespace vt::core
