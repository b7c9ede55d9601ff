#pragma once
// "用户与角色": the users of the administrator's own top-level department
// and the live roles, with the commands that create, edit and delete them.
#include "client/core/OnePress.h"

#include <QDialog>
#include <tuple>
#include <vector>

class QAction;
class QGroupBox;
class QToolBar;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::admin {

class FrmYHJSLB : public QDialog {
    Q_OBJECT
public:
    explicit FrmYHJSLB(QWidget *parent = nullptr);

    // Reload the user grid and the role grid.
    void SearchData1();
    void SearchData2();

    // The commands of the tool bar, pop-up menus and Alt keys.
    void NewUser();
    void UserProperties();
    void DeleteUser();
    void NewRole();
    void RoleProperties();
    void DeleteRole();
    void OpenDepartments();

    spread::SpreadGrid *fpSpread1 = nullptr;
    spread::SpreadGrid *fpSpread2 = nullptr;
    QGroupBox *Fm1 = nullptr;
    QGroupBox *FM2 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    // Set by 退出系统: the window closed and the user asked to leave the
    // program, which its opener then offers as the main window does.
    bool ExitSystemAsked = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetupListGrids();
    QAction *addCommand(const QString &name, const QString &caption, const QString &tip, QChar key,
                        void (FrmYHJSLB::*slot)());
    void popupUserMenu(const QPoint &pos);
    void popupRoleMenu(const QPoint &pos);
    QString activeCell(spread::SpreadGrid *grid, int col) const;
    // The two lists read; false when one could not be read (said).
    bool loadUsers();
    bool loadRoles();
    // Both lists as stored after a command, each keeping the clerk's row.
    bool readBack();
    // A list row as shown, for a command pressed on it: each field from its
    // column (column, caption, expression over the row).
    core::ShownRow shownListRow(spread::SpreadGrid *grid, int row, const QString &name, const QString &table,
                                const QString &key, const QString &keyValue,
                                const std::vector<std::tuple<int, QString, QString>> &fields, const QString &liveColumn) const;

    core::SavedReadBack m_readBack{[this] { return readBack(); }};
};

// Opens the window modally when the current user holds a right of the
// users-and-roles module; otherwise shows the refusal. True when the window
// was left by 退出系统.
bool OpenUsersAndRoles(QWidget *parent);

} // namespace vt::admin
