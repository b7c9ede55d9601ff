/*
 * Shows the users and the roles in two grids and leads to the dialogs and deletes that change
 * them. The constructor sets up the grid columns and then loads both lists; toolbar, double click
 * and context menus end in the same methods, which work on the active row of their grid. New and
 * changed entries go through modal editors, after which the list concerned is loaded again. The
 * deletes run here through PressOnShownRow and EndPress, with m_readBack asked first whether a
 * write may start. OpenUsersAndRoles checks the right, runs the window and reports whether the
 * user asked to leave the system.
 */
#include "client/admin/FrmYHJSLB.h"

#include "client/admin/AdminRoutines.h"
#include "client/admin/FrmCreateDep.h"
#include "client/admin/FrmRole_ModeSet.h"
#include "client/admin/FrmUserSet.h"
#include "client/admin/RoleRecords.h"
#include "client/admin/UserRecords.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/OnePress.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/ListLoader.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QGroupBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt::admin {

namespace {
const QString kUserNewItem = QStringLiteral("&1、新建用户   Ins");
const QString kUserDropItem = QStringLiteral("&2、删除用户   Del");
const QString kUserModifyItem = QStringLiteral("&3、用户属性   Opt");
const QString kRoleNewItem = QStringLiteral("&1、新建角色   Ins");
const QString kRoleDropItem = QStringLiteral("&2、删除角色   Del");
const QString kRoleModifyItem = QStringLiteral("&3、角色属性   Opt");
const QString kYhjslbQuitItem = QStringLiteral("&3、退出      Ext");

// A list for reading: one whole row is selected and no cell can be edited. The custom context menu
// policy is what makes the grid emit customContextMenuRequested, which the two popup methods
// depend on.
spread::SpreadGrid *yhjslbListGrid(QWidget *parent, const QString &name)
{
    auto *grid = new spread::SpreadGrid(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

// The grid counts columns from 1 and the list from 0, so column 1 takes columns[0]; row 0 is the
// header. Each caption also becomes the data field, and it equals the column alias in the load
// queries, so the two must be changed together. A width of 0 or less hides the column, as for
// 角色ID, whose text activeCell still reads.
void yhjslbSetColumns(spread::SpreadGrid *grid, const QList<std::pair<QString, double>> &columns)
{
    grid->setMaxRows(0);
    grid->setMaxCols(int(columns.size()));
    for (int c = 1; c <= int(columns.size()); ++c) {
        grid->SetText(c, 0, columns[c - 1].first);
        grid->setDataField(c, columns[c - 1].first);
        grid->setColLocked(c, true);
        if (columns[c - 1].second <= 0)
            grid->setColHidden(c, true);
        else
            grid->setColWidth(c, columns[c - 1].second);
    }
}
} // namespace

FrmYHJSLB::FrmYHJSLB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmYHJSLB"));
    resize(900, 620);
    auto *v = new QVBoxLayout(this);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    v->setMenuBar(Toolbar1);

    addCommand(QStringLiteral("YNew1"), QStringLiteral("新建用户(&N)"), QStringLiteral("新建用户"), QLatin1Char('N'),
               &FrmYHJSLB::NewUser);
    addCommand(QStringLiteral("tModify1"), QStringLiteral("用户属性(&O)"), QStringLiteral("用户属性"),
               QLatin1Char('O'), &FrmYHJSLB::UserProperties);
    addCommand(QStringLiteral("tDrop1"), QStringLiteral("删除用户(&D)"), QStringLiteral("修改"), QLatin1Char('D'),
               &FrmYHJSLB::DeleteUser);
    Toolbar1->addSeparator();
    addCommand(QStringLiteral("YNew2"), QStringLiteral("新建角色(&A)"), QStringLiteral("新建角色"), QLatin1Char('A'),
               &FrmYHJSLB::NewRole);
    addCommand(QStringLiteral("tModify2"), QStringLiteral("角色属性(&U)"), QString(), QLatin1Char('U'),
               &FrmYHJSLB::RoleProperties);
    addCommand(QStringLiteral("tDrop2"), QStringLiteral("删除角色(&V)"), QStringLiteral("删除角色"), QLatin1Char('V'),
               &FrmYHJSLB::DeleteRole);
    Toolbar1->addSeparator();
    QAction *quit = new QAction(QStringLiteral("退出系统(&X)"), this);
    quit->setObjectName(QStringLiteral("tQuit"));
    quit->setToolTip(QStringLiteral("退出系统"));
    quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Closes like a cancel, but leaves the flag that OpenUsersAndRoles returns to its caller.
    connect(quit, &QAction::triggered, this, [this] {
        ExitSystemAsked = true;
        reject();
    });
    Toolbar1->addAction(quit);
    // Departments have a key but no button.
    auto *deps = new QAction(QStringLiteral("部门设置"), this);
    deps->setObjectName(QStringLiteral("tDepartments"));
    deps->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    connect(deps, &QAction::triggered, this, &FrmYHJSLB::OpenDepartments);
    // A shortcut works only while its action belongs to a widget, so this one is added to the
    // dialog itself rather than to the toolbar.
    addAction(deps);

    Fm1 = new QGroupBox(QStringLiteral("用户列表"), this);
    Fm1->setObjectName(QStringLiteral("Fm1"));
    fpSpread1 = yhjslbListGrid(Fm1, QStringLiteral("fpSpread1"));
    (new QVBoxLayout(Fm1))->addWidget(fpSpread1);
    FM2 = new QGroupBox(QStringLiteral("角色列表"), this);
    FM2->setObjectName(QStringLiteral("FM2"));
    fpSpread2 = yhjslbListGrid(FM2, QStringLiteral("fpSpread2"));
    (new QVBoxLayout(FM2))->addWidget(fpSpread2);
    // The two frames share the height equally, as the window is resized.
    v->addWidget(Fm1, 1);
    v->addWidget(FM2, 1);

    connect(fpSpread1, &QAbstractItemView::doubleClicked, this, [this] { UserProperties(); });
    connect(fpSpread2, &QAbstractItemView::doubleClicked, this, [this] { RoleProperties(); });
    connect(fpSpread1, &QWidget::customContextMenuRequested, this, &FrmYHJSLB::popupUserMenu);
    connect(fpSpread2, &QWidget::customContextMenuRequested, this, &FrmYHJSLB::popupRoleMenu);

    SetupListGrids();
    SearchData1();
    SearchData2();
}

// Qt's key codes for A to Z equal the character codes of the capital letters, so 'N' gives Alt+N
// without a table; key must therefore be a capital letter. The action is owned by the dialog and
// triggers slot on it.
QAction *FrmYHJSLB::addCommand(const QString &name, const QString &caption, const QString &tip, QChar key,
                               void (FrmYHJSLB::*slot)())
{
    QAction *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(tip);
    a->setShortcut(QKeySequence(QKeyCombination(Qt::ALT, Qt::Key(key.unicode()))));
    connect(a, &QAction::triggered, this, slot);
    Toolbar1->addAction(a);
    return a;
}

void FrmYHJSLB::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void FrmYHJSLB::SetupListGrids()
{
    // Positions matter as well as captions: column 1 is the key, and DeleteUser reads the full
    // name from column 2 and the code from column 4.
    yhjslbSetColumns(fpSpread1, {{QStringLiteral("登陆用户名"), 15},
                           {QStringLiteral("用户全称"), 15},
                           {QStringLiteral("用户所在部门"), 15},
                           {QStringLiteral("用户代码"), 15},
                           {QStringLiteral("用户角色"), 30}});
    // Column 1 is the hidden key; DeleteRole compares columns 2 to 4 with the stored role.
    yhjslbSetColumns(fpSpread2, {{QStringLiteral("角色ID"), 0},
                           {QStringLiteral("角色中文名称"), 20},
                           {QStringLiteral("角色英文名称"), 20},
                           {QStringLiteral("用户描述"), 30}});
}

void FrmYHJSLB::SearchData1() { loadUsers(); }

// Empties the grid before the connection is tested, so without a connection the window shows no
// rows rather than old ones.
bool FrmYHJSLB::loadUsers()
{
    fpSpread1->setMaxRows(0);
    if (!core::IsConnected())
        return false;
    // The role column splits rolecode at ';', keeps the order by ordinality and looks up each
    // number. With role 3 named A and no role 99, "3;99" becomes "A;": an unknown number leaves an
    // empty place.
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("inf_user");
    def.rowsOfKey = {{QStringLiteral("登陆用户名"), QStringLiteral("u.userid")}};
    // The role column names each role of the user's list, deleted roles too.
    def.columns = {
        {QStringLiteral("u.userid"), QStringLiteral("登陆用户名")},
        {QStringLiteral("u.cname"), QStringLiteral("用户全称")},
        {QStringLiteral("(SELECT d.cname FROM inf_depart d WHERE d.code = u.depid LIMIT 1)"),
         QStringLiteral("用户所在部门")},
        {QStringLiteral("u.rydm"), QStringLiteral("用户代码")},
        {QStringLiteral("array_to_string(ARRAY(SELECT CASE WHEN btrim(t.p) = '' THEN t.p ELSE coalesce("
                        "(SELECT r.cname::text FROM inf_role r WHERE r.codeid::text = btrim(t.p)), '') END"
                        " FROM unnest(string_to_array(coalesce(u.rolecode, ''), ';')) WITH ORDINALITY AS t(p, n)"
                        " ORDER BY t.n), ';')"),
         QStringLiteral("用户角色")}};
    def.from = QStringLiteral(" FROM inf_user u");
    // Keeps to users whose nullity is 1 and whose department starts with the same two characters
    // as the login user's: from "0102" one sees "0105" but not "0201".
    def.fixed = {QStringLiteral(" WHERE u.nullity = 1 AND left(u.depid, 2) IN "
                                "(SELECT left(c.depid, 2) FROM inf_user c WHERE c.userid = ?)"),
                 {core::login().userId}};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("u.userid")});
    def.intoGridColumns = true;
    def.activateFirstRow = false;
    def.errorTitle = QStringLiteral("系统提示");
    return grid::ListLoader(def).load(fpSpread1, {});
}

void FrmYHJSLB::SearchData2() { loadRoles(); }

// Lists only roles with yx = 1, while the role column of loadUsers looks names up without that
// condition, so a name can appear there for a role not listed here.
bool FrmYHJSLB::loadRoles()
{
    fpSpread2->setMaxRows(0);
    if (!core::IsConnected())
        return false;
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("inf_role");
    def.rowsOfKey = {{QStringLiteral("角色ID"), QStringLiteral("codeid")}};
    def.columns = {{QStringLiteral("coalesce(codeid, 0)"), QStringLiteral("角色ID")},
                   {QStringLiteral("cname"), QStringLiteral("角色中文名称")},
                   {QStringLiteral("ename"), QStringLiteral("角色英文名称")},
                   {QStringLiteral("bz"), QStringLiteral("用户描述")}};
    def.from = QStringLiteral(" FROM inf_role");
    def.fixed.sql = QStringLiteral(" WHERE yx = 1");
    def.orderBy = QStringLiteral(" ORDER BY codeid");
    def.intoGridColumns = true;
    def.activateFirstRow = false;
    def.errorTitle = QStringLiteral("系统提示");
    return grid::ListLoader(def).load(fpSpread2, {});
}

// The user list comes first, and && stops there when it fails, so true means that both lists were
// read. Column 1 is the key in each.
bool FrmYHJSLB::readBack()
{
    // Both: a role's delete changes the role names of the user list.
    return core::ReloadKeepingRow(fpSpread1, 1, [this] { return loadUsers(); })
           && core::ReloadKeepingRow(fpSpread2, 1, [this] { return loadRoles(); });
}

core::ShownRow FrmYHJSLB::shownListRow(spread::SpreadGrid *grid, int row, const QString &name, const QString &table,
                                       const QString &key, const QString &keyValue,
                                       const std::vector<std::tuple<int, QString, QString>> &fields,
                                       const QString &liveColumn) const
{
    core::ShownRow shown;
    shown.name = name;
    shown.table = table;
    shown.keyColumns = {key};
    shown.keyValues = {keyValue};
    // Withdrawn rows stay with the flag cleared.
    shown.goneColumn = liveColumn;
    shown.goneValue = QStringLiteral("0");
    for (const auto &[col, caption, expression] : fields)
        shown.fields.push_back({caption, expression, core::GetSpreadCellText(grid, row, col).trimmed()});
    return shown;
}

// Empty when no row is active or the active row lies beyond the last one; callers take that as
// nothing chosen and stop. Row 0 is the header, hence the lower limit of 1.
QString FrmYHJSLB::activeCell(spread::SpreadGrid *grid, int col) const
{
    const int row = grid->ActiveRow();
    if (row < 1 || row > grid->MaxRows())
        return {};
    return core::GetSpreadCellText(grid, row, col).trimmed();
}

void FrmYHJSLB::NewUser()
{
    if (!requireUsersRight(QStringLiteral("N")))
        return;
    FrmUserSet editor(true, QString(), this);
    if (ui::runModal(editor) == QDialog::Accepted)
        SearchData1();
}

// No right is asked here: the editor may be opened to look, and SaveUser asks for "M" when
// something is to be written.
void FrmYHJSLB::UserProperties()
{
    const QString id = activeCell(fpSpread1, 1);
    if (id.isEmpty())
        return;
    FrmUserSet editor(false, id, this);
    if (ui::runModal(editor) == QDialog::Accepted)
        SearchData1();
}

void FrmYHJSLB::DeleteUser()
{
    if (!m_readBack.readyToWrite(QStringLiteral("系统提示")))
        return;
    const int row = fpSpread1->ActiveRow();
    // activeCell gives nothing for a row outside the grid, so the test of id also covers row,
    // which is used below.
    const QString id = activeCell(fpSpread1, 1);
    if (id.isEmpty())
        return;
    if (!requireUsersRight(QStringLiteral("D")))
        return;
    // The user as the list shows it: one another desk renamed or removed
    // since is named, not deleted, before the question.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除"), shownListRow(fpSpread1, row, QStringLiteral("用户“%1”").arg(id), QStringLiteral("inf_user"),
                                           QStringLiteral("userid"), id, {{2, QStringLiteral("用户全称"), QStringLiteral("r.cname")},
                                                                          {4, QStringLiteral("用户代码"), QStringLiteral("r.rydm")}},
                                           QStringLiteral("nullity")),
        [&id](QString &why) {
            Inf_UserAccount user;
            if (!user.Change(id, {{QStringLiteral("NULLITY"), QStringLiteral("0")}})) {
                why = user.lastError().message;
                return false;
            }
            // Asked once the flag is changed; a text here turns the step into a failure although
            // Change succeeded, and that text becomes the reason.
            why = lockOutText();
            return why.isEmpty();
        },
        [] {
            return ui::showMessage(QStringLiteral("确实要删除该用户吗？"), ui::Icon::Warning, ui::kDefaultTitle, ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        });
    // Done: the lists read again no longer show the user.
    if (!core::EndPress(m_readBack, done, QStringLiteral("用户“%1”的删除").arg(id), {}, QStringLiteral("系统提示"))
        && !done.quiet())
        showDataError(done.message);
}

void FrmYHJSLB::NewRole()
{
    if (!requireUsersRight(QStringLiteral("N")))
        return;
    FrmRole_ModeSet editor(true, 0, this);
    // saved comes after each save, so the list follows while the editor is still open and its
    // result need not be looked at.
    connect(&editor, &FrmRole_ModeSet::saved, this, &FrmYHJSLB::SearchData2);
    ui::runModal(editor);
}

void FrmYHJSLB::RoleProperties()
{
    const QString id = activeCell(fpSpread2, 1);
    if (id.isEmpty())
        return;
    FrmRole_ModeSet editor(false, id.toInt(), this);
    connect(&editor, &FrmRole_ModeSet::saved, this, &FrmYHJSLB::SearchData2);
    ui::runModal(editor);
}

void FrmYHJSLB::DeleteRole()
{
    if (!m_readBack.readyToWrite(QStringLiteral("系统提示")))
        return;
    const int row = fpSpread2->ActiveRow();
    const QString id = activeCell(fpSpread2, 1);
    if (id.isEmpty())
        return;
    // The name serves only the messages and the question; the role itself is found by id.
    const QString name = activeCell(fpSpread2, 2);
    if (!requireUsersRight(QStringLiteral("D")))
        return;
    // The role's grants go with it, so that neither its menus nor its
    // rights stay with the users who held it.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("删除角色"),
        shownListRow(fpSpread2, row, QStringLiteral("角色“%1”").arg(name), QStringLiteral("inf_role"), QStringLiteral("codeid"), id,
                     {{2, QStringLiteral("角色中文名称"), QStringLiteral("r.cname")},
                      {3, QStringLiteral("角色英文名称"), QStringLiteral("r.ename")},
                      {4, QStringLiteral("用户描述"), QStringLiteral("r.bz")}},
                     QStringLiteral("yx")),
        [&id](QString &why) {
            Inf_Role roleRow;
            if (!roleRow.Withdraw(id.toInt())) {
                why = roleRow.lastError().message;
                return false;
            }
            // Same rule as in DeleteUser: a text from lockOutText after the withdrawal makes the
            // step fail with it.
            why = lockOutText();
            return why.isEmpty();
        },
        [&name] {
            return ui::showMessage(QStringLiteral("确实要删除角色名称为：") + name + QStringLiteral("吗？"), ui::Icon::Warning,
                                   QStringLiteral("系统提示："), ui::Buttons::YesNo)
                   == ui::Answer::Yes;
        });
    // The lists read again (the user list names each user's roles); the
    // rights are read again once the role's withdrawal is known stored.
    if (!core::EndPress(m_readBack, done, QStringLiteral("角色“%1”的删除").arg(name), {}, QStringLiteral("系统提示"))
        && !done.quiet())
        showDataError(done.message);
}

void FrmYHJSLB::OpenDepartments()
{
    FrmCreateDep deps(this);
    ui::runModal(deps);
    SearchData1(); // department names may have changed
}

void FrmYHJSLB::popupUserMenu(const QPoint &pos)
{
    // indexAt counts from 0 and setActiveCell from 1, column first: the model's row 2, column 0
    // becomes (1, 3). The clicked row is made active because DeleteUser and UserProperties work on
    // the active one; a click below the last row leaves the active row as it was.
    const QModelIndex at = fpSpread1->indexAt(pos);
    if (at.isValid())
        fpSpread1->setActiveCell(at.column() + 1, at.row() + 1);
    core::cPopupMenu menu;
    menu.Popup({kUserNewItem, kUserDropItem, kUserModifyItem, QStringLiteral("-"), kYhjslbQuitItem});
    // Only the ends of the captions are trimmed, the blanks inside them stay. A text that matches
    // no entry does nothing. The quit entry just closes the window, without setting
    // ExitSystemAsked as the toolbar does.
    const QString chosen = menu.SelMenuString();
    if (chosen == kUserNewItem.trimmed())
        NewUser();
    else if (chosen == kUserDropItem.trimmed())
        DeleteUser();
    else if (chosen == kUserModifyItem.trimmed())
        UserProperties();
    else if (chosen == kYhjslbQuitItem.trimmed())
        reject();
}

void FrmYHJSLB::popupRoleMenu(const QPoint &pos)
{
    const QModelIndex at = fpSpread2->indexAt(pos);
    if (at.isValid())
        fpSpread2->setActiveCell(at.column() + 1, at.row() + 1);
    core::cPopupMenu menu;
    menu.Popup({kRoleNewItem, kRoleDropItem, kRoleModifyItem, QStringLiteral("-"), kYhjslbQuitItem});
    const QString chosen = menu.SelMenuString();
    if (chosen == kRoleNewItem.trimmed())
        NewRole();
    else if (chosen == kRoleDropItem.trimmed())
        DeleteRole();
    else if (chosen == kRoleModifyItem.trimmed())
        RoleProperties();
    else if (chosen == kYhjslbQuitItem.trimmed())
        reject();
}

// Runs the window modally and returns true when the toolbar's quit was used. False covers both an
// ordinary close and a missing right, which ShowNoRight has then already reported.
bool OpenUsersAndRoles(QWidget *parent)
{
    // Who may manage users is decided by rights, not only by the menu.
    if (!core::HasModuleRight(kUsersModule)) {
        core::ShowNoRight();
        return false;
    }
    FrmYHJSLB window(parent);
    ui::runModal(window);
    return window.ExitSystemAsked;
}

} // namespace vt::admin
