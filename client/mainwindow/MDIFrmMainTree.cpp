// The main window: the navigation tree, its first list and what its nodes open.
#include "client/mainwindow/MDIFrmMainPrivate.h"

#include "client/mainwindow/ModuleCodes.h"

#include "client/core/AfterPaint.h"
#include "client/grid/GridLayout.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <utility>

namespace vt::mainwindow {

namespace mc = modules;
namespace tk = treekeys;

namespace {
// Read by OpenFirstList: false opens the first list at once, true only after the first paint. One
// value serves all main windows.
bool g_mainFirstListAfterPaint = false;
}

void MDIFrmMain::setFirstListAfterPaint(bool after) { g_mainFirstListAfterPaint = after; }

// Parks the key in m_firstListKey and opens its node once the window and the grid's viewport have
// painted.
void MDIFrmMain::loadFirstListAfterPaint(const QString &key)
{
    m_firstListKey = key;
    core::AfterFirstPaint({this, m_grid->viewport()}, [this] {
        // Taking the key also empties it, so the pending list opens at most once; an empty key
        // means that OpenTreeNode ran in the meantime.
        const QString pending = std::exchange(m_firstListKey, QString());
        if (!pending.isEmpty())
            selectTreeNode(pending);
    });
}

// The order matters: OpenFirstList searches the items, and checks the m_treeRead, that
// FillNavigationTree leaves behind.
void MDIFrmMain::BuildNavigationTree()
{
    FillNavigationTree();
    OpenFirstList();
}

// Builds the tree in one pass over the granted rows. A row's place follows from the length of its
// code and from the row before it, so parents must come ahead of their children and the rows'
// order must be kept.
void MDIFrmMain::FillNavigationTree()
{
    m_tree->clear();
    auto rs = mainGrantedItems(true);
    // Tells a failed read from a user without grants: both leave the tree empty, but only the
    // second lets OpenFirstList go on.
    m_treeRead = rs.has_value();
    if (!rs) {
        ui::showMessage(mainGrantError(), ui::Icon::Warning, ui::kDefaultTitle);
        return;
    }
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QHash<QString, QTreeWidgetItem *> byKey;
    QTreeWidgetItem *last = nullptr;
    for (int r = 0; r < rs->recordCount(); ++r) {
        const QString code = rs->at(r, 0).toString().trimmed();
        const QString text = rs->at(r, 1).toString().trimmed();
        // For C, C01, C0101, C0102, C11: C is a root; C01 and C0101 are each longer than the code
        // before and go under it; C0102 is as long as C0101, so dropping two characters finds C01;
        // C11 finds C the same way. H01 is a root, as three characters suffice outside B and C. A
        // prefix that is not in byKey gives a null parent and so a top-level item.
        QTreeWidgetItem *parent = nullptr;
        const QString lastKey = last ? last->data(0, Qt::UserRole).toString() : QString();
        const QChar first = code.isEmpty() ? QChar() : code.at(0).toUpper();
        if (code.size() == 1 || (code.size() == 3 && first != u'C' && first != u'B'))
            parent = nullptr;
        else if (last && code.size() > lastKey.size())
            parent = last;
        else if (last && code.size() == lastKey.size() - 1)
            parent = last->parent();
        else
            parent = byKey.value(code.left(code.size() - 2));
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, code);
        item->setIcon(0, closed);
        byKey.insert(code, item);
        last = item;
    }
    m_tree->expandAll();
}

void MDIFrmMain::OpenFirstList()
{
    // A tree left empty by a failed read opens nothing, as before.
    if (!m_treeRead)
        return;
    // Stands until a node is opened, which with the deferred start is only after the first paint.
    m_tag = m_listObject = mc::SeaExport;
    // The sea-export list comes first; without it the first job list there is.
    for (const QString &key : {tk::SeaExport, tk::AirExport, tk::SeaImport, tk::AirImport, tk::FeeList}) {
        if (g_mainFirstListAfterPaint) {
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
                if ((*it)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
                    // Only marks the node for now; its list is opened by the callback, through
                    // selectTreeNode.
                    m_tree->setCurrentItem(*it);
                    loadFirstListAfterPaint(key);
                    return;
                }
        } else if (selectTreeNode(key)) {
            return;
        }
    }
    // Without any list the panel stays, empty and idle.
    m_listObject.clear();
    setListControls(false, false);
    showListStatus();
}

// Opens the node with this key, ignoring case. False means the tree has no such node, and the
// current item and list stay as they were; true says only that the node was found.
bool MDIFrmMain::selectTreeNode(const QString &key)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
            // Must come first, since OpenTreeNode works on the current item.
            m_tree->setCurrentItem(*it);
            OpenTreeNode();
            return true;
        }
    return false;
}

// The keys from top to bottom, parents before children, spelled as the grants gave them.
QStringList MDIFrmMain::treeKeys() const
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        keys << (*it)->data(0, Qt::UserRole).toString();
    return keys;
}

void MDIFrmMain::OpenTreeNode()
{
    // A node opened before the first paint replaces the first list.
    m_firstListKey.clear();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // The keys compared below are in capitals, and so is the key used to look up registered
    // handlers.
    const QString key = item->data(0, Qt::UserRole).toString().toUpper();
    static const QHash<QString, QString> lists = {
        {tk::AirExport, mc::AirExport}, {tk::AirImport, mc::AirImport},
        {tk::SeaExport, mc::SeaExport}, {tk::SeaImport, mc::SeaImport},
        {tk::FeeList, mc::FeeList},
    };
    // A node without a list (a group, a window) leaves the current list in
    // its place, so that the tree never takes the whole window.
    // The state filter holds the states of the flow the list follows.
    const bool billList = key == tk::AirExportBills || key == tk::SeaExportBills;
    // Reloads the filter only on a change between bill lists and job or fee lists. With
    // m_stateFlow at BillFlow, going from C0102 to C1102 compares true with true and keeps it;
    // going on to C1101 loads it with an empty flow.
    if ((lists.contains(key) || billList) && (m_stateFlow == mc::BillFlow) != billList)
        LoadStateFilter(billList ? mc::BillFlow : QString());
    if (lists.contains(key)) {
        m_tag = m_listObject = lists.value(key);
        m_listCaption = item->text(0);
        setListControls(true, true);
        ComboState_Change();
    } else if (billList) {
        // Both bill lists share one layout, so m_tag alone tells air (00010055) from sea
        // (00210055).
        m_tag = key == tk::AirExportBills ? mc::AirExportBills : mc::SeaExportBills;
        m_listObject = mc::BillListLayout;
        m_listCaption = item->text(0);
        setListControls(true, true);
        ComboState_Change();
    } else if (key == tk::AccountList) {
        m_tag = m_listObject = mc::AccountList;
        m_listCaption = item->text(0);
        setListControls(false, false);
        // The columns come from a layout other than m_listObject. No reload follows here; the
        // account search is handed this grid to fill.
        grid::SetupSpreadColumns(mc::AccountSelectLayout, m_grid, 0, true, true);
        tidyListColumns();
        showListStatus();
    } else if (key == tk::InvoiceList) {
        m_tag = m_listObject = mc::InvoiceList;
        m_listCaption = item->text(0);
        m_search->setEnabled(false);
        m_searchAttr->setEnabled(false);
        grid::SetupSpreadColumns(m_listObject, m_grid, 0, true, true);
        tidyListColumns();
        mfnGridReload();
        showListStatus();
    } else if (key == tk::ExpenseList || key == tk::AmortizeList) {
        m_listObject = key == tk::ExpenseList ? mc::ExpenseList : mc::AmortizeList;
        m_listCaption = item->text(0);
        if (key == tk::ExpenseList)
            m_comboState->setEnabled(false);
        grid::SetupSpreadColumns(m_listObject, m_grid, 0, true, true);
        tidyListColumns();
        showListStatus();
    } else if (mainTreeHandlers().contains(key)) {
        mainTreeHandlers().value(key)(*this);
    } else if (key.size() == 5 || key == tk::Consolidation) {
        // Reached by five-character keys, or C13, that have neither a branch above nor a
        // registered handler. Shorter group keys such as C01 do nothing.
        mainNotYet();
    }
    m_frame->show();
    updateCommandState();
}

// Runs the current node through OpenTreeNode again, so columns and controls are set up afresh too.
void MDIFrmMain::reopenList()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // Only a node that shows a list is opened again, never a window's node.
    static const QStringList listKeys = {tk::AirExport,      tk::AirImport,      tk::SeaExport,   tk::SeaImport,
                                         tk::FeeList,        tk::AirExportBills, tk::SeaExportBills,
                                         tk::AccountList,    tk::InvoiceList,    tk::ExpenseList, tk::AmortizeList};
    if (listKeys.contains(item->data(0, Qt::UserRole).toString().toUpper()))
        OpenTreeNode();
}

} // namespace vt::mainwindow
