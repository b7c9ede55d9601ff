#pragma once
// A context menu built from a list of captions, shown at the mouse
// position; tells the 1-based position of the chosen entry ("-" entries are
// separators and are counted) and keeps the chosen caption.
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace vt::core {

// The row menu of grids that the user edits row by row.
inline const QStringList kRowMenuCaptions{QStringLiteral("&1、增加记录   Ins"), QStringLiteral("-"),
                                          QStringLiteral("&2、删除记录   Del")};
// The same with the export entry.
inline const QStringList kRowMenuExportCaptions{QStringLiteral("&1、增加记录   Ins"), QStringLiteral("-"),
                                                QStringLiteral("&2、删除记录   Del"), QStringLiteral("-"),
                                                QStringLiteral("&3、导出记录   Exp")};

class cPopupMenu {
public:
    // Shows the menu and returns the chosen position, 0 when dismissed.
    int Popup(const QStringList &captions);
    // The trimmed caption of the entry last chosen; empty after a dismissed
    // menu and before the first one.
    const QString &SelMenuString() const { return m_selMenuString; }

    // Runs a built menu at a screen position and returns the triggered
    // action (nullptr when dismissed); tests replace it to choose.
    using Runner = std::function<QAction *(QMenu &menu, const QPoint &pos)>;
    static Runner setRunner(Runner runner);
    // Runs a menu a window built itself, through the same runner: every
    // pop-up menu of the program goes through here.
    static QAction *Run(QMenu &menu, const QPoint &pos);

private:
    QString m_selMenuString;
};

} // namespace vt::core
