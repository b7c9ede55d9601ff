/*
 * Lists the fields of one search or grid and stores the selected ones as those the user's quick
 * search looks in. The kind given to the constructor decides which per-thread state and which
 * detail table are used, and small accessors hide that choice from the other methods. The state
 * must be filled before construction, because the constructor ends by loading the list. The opener
 * learns the outcome from the saved flag, not from the dialog result.
 */
#include "settingslibs/FrmQuickFields.h"

#include "controls/ZvCommand.h"
#include "settingslibs/ClsGrid.h"
#include "settingslibs/ClsSearch.h"
#include "settingslibs/UserSettingRows.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace vt::settingslibs {

frmQuickFields::frmQuickFields(SettingsKind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(kind == SettingsKind::Search ? QStringLiteral("frmSearchCond") : QStringLiteral("frmGridSearchCond"));
    setWindowTitle(QStringLiteral("筛选条件"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_sss = new QSplitter(Qt::Vertical, this);
    m_sss->setObjectName(QStringLiteral("sss"));
    m_sss->setChildrenCollapsible(false);
    outer->addWidget(m_sss);
    m_lst = new QListWidget(m_sss);
    m_lst->setObjectName(QStringLiteral("lst"));
    // In this mode a click toggles one entry and leaves the others as they are, with no modifier
    // key needed.
    m_lst->setSelectionMode(QAbstractItemView::MultiSelection);
    auto *picsss = new QWidget(m_sss);
    picsss->setObjectName(QStringLiteral("picsss"));
    auto *bar = new QHBoxLayout(picsss);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addStretch();
    m_cmdOK = new controls::zvCommand(picsss);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setCaption(QStringLiteral("确定"));
    m_cmdOK->setFixedSize(65, 23);
    m_cmdCancel = new controls::zvCommand(picsss);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setCaption(QStringLiteral("退出"));
    m_cmdCancel->setFixedSize(65, 23);
    bar->addWidget(m_cmdOK);
    bar->addWidget(m_cmdCancel);
    m_sss->setStretchFactor(0, 1);
    m_sss->setStretchFactor(1, 0);
    picsss->setFixedHeight(31);
    resize(300, 360);
    connect(m_cmdOK, &controls::zvCommand::Click, this, &frmQuickFields::cmdOK_Click);
    connect(m_cmdCancel, &controls::zvCommand::Click, this, &frmQuickFields::cmdCancel_Click);
    // Comes last because it fills m_lst. Its result is not used: a failure shows a box and the
    // window still opens.
    fnListReload();
}

QString frmQuickFields::id() const
{
    return m_kind == SettingsKind::Search ? searchState().strSearchID : gridState().strGridID;
}

QString frmQuickFields::user() const
{
    return m_kind == SettingsKind::Search ? searchState().strSearchUserID : gridState().strGridUserID;
}

// May be null when the state was not filled, so both callers test it before use.
db::Connection *frmQuickFields::conn() const
{
    return m_kind == SettingsKind::Search ? searchState().objSearchConn : gridState().objGridConn;
}

void frmQuickFields::setSaved(bool saved)
{
    if (m_kind == SettingsKind::Search)
        searchState().bCondSaved = saved;
    else
        gridState().bGridSaved = saved;
}

// The old entries are cleared after the field query has succeeded, so a failed query leaves the
// list as it was.
bool frmQuickFields::fnListReload()
{
    LibError e;
    db::Connection *c = conn();
    if (!c) {
        showFailure(QStringLiteral("列表框重载失败!"), libraryError(QStringLiteral("数据库连接未打开")));
        return false;
    }
    auto rs = c->query(m_kind == SettingsKind::Search
                           ? QStringLiteral("SELECT vFieldName \nFROM TB_Sea_SearchSetting_Detail \nWHERE vSearchID=? \n"
                                            "AND iSortID>=0 \nORDER BY iSortID ASC, id")
                           : QStringLiteral("SELECT vFieldName \nFROM TB_Grd_GridSetting_Detail \nWHERE vGridID=? \n"
                                            "AND iSortID>=0 \nORDER BY iSortID ASC, id"),
                       {id()});
    if (!rs) {
        showFailure(QStringLiteral("列表框重载失败!"), databaseError(*c));
        return false;
    }
    m_lst->clear();
    for (; !rs->eof(); rs->moveNext())
        m_lst->addItem(rs->text(QStringLiteral("vFieldName")));
    QStringList saved;
    if (!UserQuickFields::read(*c, m_kind, user(), id(), &saved, &e)) {
        showFailure(QStringLiteral("列表框重载失败!"), e);
        return false;
    }
    // No stored choice is shown as all fields selected, which matches the quick searches: they
    // fall back to the detail rows when the user has stored none.
    if (saved.isEmpty()) {
        for (int i = 0; i < m_lst->count(); ++i)
            m_lst->item(i)->setSelected(true);
    } else {
        // The comparison is exact, and a stored field that has left the settings is skipped. With
        // the list A, B, C and the stored fields C, X, just C is selected.
        for (const QString &f : saved)
            for (int i = 0; i < m_lst->count(); ++i)
                if (m_lst->item(i)->text() == f) {
                    m_lst->item(i)->setSelected(true);
                    break;
                }
    }
    // Removes the current row; NoUpdate keeps this from changing the selection made above.
    m_lst->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    return true;
}

// Fields are saved in list order, whatever order they were clicked in. With nothing selected an
// empty list is passed on, and an empty list on reading means no choice of the user's own.
bool frmQuickFields::fnSaveSetting()
{
    db::Connection *c = conn();
    if (!c) {
        showFailure(QStringLiteral("设置保存失败!"), libraryError(QStringLiteral("数据库连接未打开")));
        return false;
    }
    QStringList fields;
    for (int i = 0; i < m_lst->count(); ++i)
        if (m_lst->item(i)->isSelected())
            fields.append(m_lst->item(i)->text());
    LibError e;
    const bool ok = inTransaction(
        *c, [&](LibError *err) { return UserQuickFields::replace(*c, m_kind, user(), id(), fields, err); }, &e);
    if (!ok)
        showFailure(QStringLiteral("设置保存失败!"), e);
    return ok;
}

// A failed save keeps the window open with the selection intact, so the user can try again or
// leave.
void frmQuickFields::cmdOK_Click()
{
    if (!fnSaveSetting())
        return;
    setSaved(true);
    accept();
}

void frmQuickFields::cmdCancel_Click()
{
    setSaved(false);
    reject();
}

} // namespace vt::settingslibs
