#pragma once
// The main window of a run: the caption and status bar, the menu bar, tool
// bar and navigation tree built from the commands the user's roles grant,
// and the list panel (job, fee, bill, invoice and write-off lists).
// Its code is in the MDIFrmMain*.cpp files, one part of the window each.
#include "client/core/Opener.h"
#include "client/core/SavedReadBack.h"
#include "client/grid/GridSelectList.h"
#include "platform/ui/Messages.h"
#include <QMainWindow>
#include <QVariantList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::spread {
class SpreadGrid;
}
namespace vt::grid {
struct ListDefinition;
}
namespace vt::jobs {
class FrmConsign;
}

namespace vt::mainwindow {

// A condition that narrows a job list: SQL text with "?" placeholders that
// begins with " AND ", and the values of its placeholders.
struct ListCondition {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// What a menu command, tool-bar button or tree node shows while its window
// is not built yet.
inline const QString kNotInThisVersion = core::kNotInThisVersionText;

class MDIFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMain(QWidget *parent = nullptr);
    // The frame alone: the parts that hold no data (panels, list, tool bar),
    // nothing read; loadForUser() then reads what the signed-in user sees.
    struct FrameOnly {};
    explicit MDIFrmMain(FrameOnly, QWidget *parent = nullptr);
    void loadForUser();
    // loadForUser() in two halves, for a login that checks the password
    // meanwhile: readForUser() reads the menus, tree and filter the typed
    // user would see into the hidden window, changing nothing and showing
    // no message (they are held for openForUser()), and returns the first of
    // them when it could not read all (empty when it did); openForUser(),
    // once the check passed, names the user and opens the first list.
    QString readForUser();
    void openForUser();
    ~MDIFrmMain() override;
    // Main windows made from now on load their first list after they are
    // first painted, so that the window shows at once after the login.
    static void setFirstListAfterPaint(bool after);

    // Windows of later subsystems register what their menu id or tree key
    // opens; ids and keys without a handler show kNotInThisVersion.
    using Handler = std::function<void(MDIFrmMain &)>;
    static void setMenuHandler(int id, Handler handler);
    static void setTreeHandler(const QString &key, Handler handler);
    static void setJobWindowHandler(Handler handler); // new job / open job (XJobCode)
    // The list panel's settings command (101) and its fuzzy-search button.
    static void setListSettingsHandler(Handler handler);
    static void setSearchFieldsHandler(Handler handler);
    static void setBillWindowHandler(Handler handler); // a bill list's job (XJobCode)
    // A list's own tool-bar command (100 new, 121 query) or, with id 0, its
    // row's double click; the handler reads the list's active row.
    static void setListCommandHandler(const QString &listObject, int id, Handler handler);

    void SetColorSystemTheme(int theme);
    int colorSystemTheme() const { return m_theme; }
    // The user's live role IDs as "'1','3'".
    QString GetRole() const;
    // The state filter's change: reloads the current list.
    void ComboState_Change();
    bool CommmfnGridReload();
    bool mfnGridReload();
    // Written by the job query window: the condition of its search, or
    // cancelled.
    ListCondition stgSearchCondiction;
    bool searchCancelled = true;

    void ShowCaptionAndStatus();
    QLabel *statusPanel(int index) const; // 1 to 3

    // The list panel and its state.
    spread::SpreadGrid *Grid() const { return m_grid; }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    QString ListObjectName() const { return m_listObject; }
    QString ListBusinessType() const { return m_businessType; }
    bool QueryUsed() const { return m_queryUsed; }
    // The fee list's statement without its order clause, and its values.
    const ListCondition &FeeListSql() const { return m_feeListSql; }
    QString XJobCode; // the job the job window is to open
    QComboBox *ComboState() const { return m_comboState; }
    QLineEdit *txtSearchCondiction() const { return m_search; }
    QWidget *listPanel() const { return m_frame; }
    QTreeWidget *tvwMenu() const { return m_tree; }
    QToolBar *commandBar() const { return m_toolBar; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }

    // The commands, as the menu bar, the tool bar and the tree run them.
    void executeCommand(int id);
    bool selectTreeNode(const QString &key);
    void OpenTreeNode();
    // Opens the list on screen again from its tree node (its settings changed).
    void reopenList();
    void LoadJobList(const ListCondition &condition, int mode);
    // Reads one job's row of the job list on screen again, whatever the
    // state filter, and keeps the list's other rows and its search; a job
    // that no longer exists leaves the list. False when the row could not
    // be read (the list stays as it was).
    bool refreshJobRow(const QString &jobNo);
    // After a job window's save: the list as ComboState_Change reloads it.
    // While the list on screen is the one ComboState_Change last loaded and
    // the saved job has its one row in it, only that row is read again.
    void refreshAfterJobSave(const QString &jobNo);
    // Builds, once and while the clerk works in a job window, the grid the
    // refresh after a save reads the job's row into.
    void prepareJobRowReader();
    void searchEnter();
    void gridDoubleClick(int col, int row);
    // The open job windows, in the order they opened.
    QList<jobs::FrmConsign *> jobWindows() const;
    // Brings the open window of a saved job (other than `except`) to the
    // front; false when none shows it.
    bool showJobWindow(const QString &jobNo, const jobs::FrmConsign *except = nullptr) const;
    // Asks about every job window's unsaved changes, then closes them all;
    // false, every window kept as it was, when the clerk stays in one.
    bool closeJobWindows();
    void updateCommandState();
    // The menu item of a command id, nullptr when the user has none.
    QAction *menuAction(int id) const;
    QAction *toolAction(int id) const;
    QStringList menuItemTexts() const; // "top/item" for every menu item
    QStringList treeKeys() const;      // every node's key, in tree order

    // The status area's list line: caption, row count, state and the
    // active search.
    void showListStatus();
    QString listStatusText() const;
    // The export's proposed file name: the list's caption and today.
    QString exportFileName() const;
    // The user menu: sign in as another user, leave after the question.
    void changeUser();
    void askExit();

    // The notification area while minimised.
    void restoreFromTray();
    void exitFromTray();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Loads the job list's statement into a grid, with the state filter
    // unless withState is false; used gets the definition loaded. columns:
    // the list's columns as known already (else read from the layout).
    bool fillJobList(spread::SpreadGrid *grid, const ListCondition &condition, bool withState,
                     grid::ListDefinition *used = nullptr, bool fitColumns = true,
                     const std::vector<grid::ListColumn> *columns = nullptr);
    // One job's rows of the list as a reload would read them, into a grid
    // built once and kept (building one costs more than reading the row);
    // null when the read failed.
    spread::SpreadGrid *readJobRows(const QString &jobNo, bool withState);
    // Copies the saved job's one read row into the list's row, cell by cell where it differs.
    void copyChangedCells(const spread::SpreadGrid &fresh, int row);
    std::unique_ptr<spread::SpreadGrid> m_rowReader;
    // The shown job list's columns and the list they are of: a row read
    // again for it takes the same columns.
    std::vector<grid::ListColumn> m_shownColumns;
    QString m_shownColumnsTag;
    QList<ui::Message> m_heldMessages; // said while reading for a user not yet checked
    bool m_treeRead = false; // the tree's grants were read (an empty tree included)
    QString m_firstListKey; // the tree node whose list loads after the first paint
    void loadFirstListAfterPaint(const QString &key);
    void buildFrame();
    void BuildMenuBar();
    void BuildToolBar();
    void BuildNavigationTree();
    void FillNavigationTree();
    void OpenFirstList();
    // The state filter's entries: the states of the flow (the job flow unless
    // a bill list is shown).
    bool LoadStateFilter(const QString &flow = QString());
    void RunMenuCommand(int id);
    void RunToolBarCommand(int id);
    void deleteJob();
    void OpenJobFees();
    void openJobWindow(const QString &jobNumber);
    void runJobQuery();
    QString activeJobNumber() const;
    bool isJobListCode(const QString &code) const;
    void setListControls(bool state, bool search);
    // fit = false after a load: the loader fitted the columns already.
    void tidyListColumns(bool fit = true);
    void showGridMenu(const QPoint &pos);

    spread::SpreadGrid *m_grid = nullptr;
    QComboBox *m_comboState = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_searchAttr = nullptr;
    QMenu *m_gridMenu = nullptr;
    QString m_stateFlow; // the flow whose states the filter holds
    QWidget *m_frame = nullptr;
    QTreeWidget *m_tree = nullptr;
    QToolBar *m_toolBar = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QLabel *m_panels[3] = {};
    QList<QAction *> m_menuActions;
    QList<QAction *> m_toolActions;
    QString m_tag;
    QString m_listObject;
    QString m_businessType;
    QString m_listCaption;  // the tree node's text of the current list
    QString m_activeFilter; // what narrows the list beyond the state filter
    ListCondition m_feeListSql;
    // The job list ComboState_Change last loaded, while the grid shows it
    // (rows < 0: the grid holds something else).
    struct StateList {
        QString tag, state;
        int rows = -1, cols = -1;
    };
    StateList m_stateList;
    // A long list's count: asked for after its first rows are painted.
    bool m_countQueued = false;
    bool m_countNow = false;
    bool m_queryUsed = false;
    bool m_loadingFilter = false;
    int m_theme = 0;
    // A command on the job list ends reading the job it pressed on again in
    // its row (a deleted job leaves the list).
    QString m_pressedJob;
    core::SavedReadBack m_jobListBack{[this] { return refreshJobRow(m_pressedJob); }};
};

} // namespace vt::mainwindow
