/*
 * Lists the *.rpx files of one folder in a two-column model, name and time, shown by either a tree
 * or an icon/list view stacked on top of each other. Both views share that model and one selection
 * model, so filling, sorting and selecting are done once, whichever view is in front.
 * fillFromFolder replaces the rows, selects the first and refits the tree's columns, which are
 * also refitted on resizing. A double click in either view leaves as rowActivated with the row
 * number.
 */
#include "designer/TemplateListView.h"

#include <QDateTime>
#include <QEvent>
#include <QDir>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace vt::designer {

TemplateListView::TemplateListView(QWidget *parent) : QStackedWidget(parent)
{
    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("文件名"), QStringLiteral("修改时间")});
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("lvDetails"));
    m_tree->setModel(m_model);
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setSectionsClickable(true);
    // The widths are ours (fitColumns), not a stretched last column's.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSortIndicatorShown(false);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lvIcons"));
    m_list->setModel(m_model);
    // Must follow both setModel calls: setModel gives a view a new selection model, and a shared
    // one has to belong to the same model.
    m_list->setSelectionModel(m_tree->selectionModel());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    addWidget(m_list);
    addWidget(m_tree);
    // The columns follow the viewport's own width, known only once it is laid out.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree->header(), &QHeaderView::sectionClicked, this, &TemplateListView::sortByHeader);
    connect(m_tree, &QTreeView::doubleClicked, this, &TemplateListView::onDoubleClick);
    connect(m_list, &QListView::doubleClicked, this, &TemplateListView::onDoubleClick);
    // The stack shows the first widget added, the icon view, until this brings the tree forward.
    setView(Details);
}

QStringList TemplateListView::viewNames()
{
    return {QStringLiteral("平铺"), QStringLiteral("图标"), QStringLiteral("列表"), QStringLiteral("详细信息")};
}

void TemplateListView::setView(int view)
{
    // Out-of-range values are clamped: -1 becomes Tiles (0), 7 becomes Details (3).
    m_view = qBound(0, view, int(Details));
    if (m_view == Details) {
        setCurrentWidget(m_tree);
        return;
    }
    switch (m_view) {
    case Tiles:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(48, 48));
        m_list->setGridSize(QSize(120, 84));
        m_list->setFlow(QListView::LeftToRight);
        break;
    case Icons:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize(160, 22));
        m_list->setFlow(QListView::LeftToRight);
        break;
    default:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // An empty size turns the grid off; otherwise the one set by Tiles or Icons would stay in
        // force.
        m_list->setGridSize(QSize());
        m_list->setFlow(QListView::TopToBottom);
        break;
    }
    m_list->setWrapping(true);
    m_list->setMovement(QListView::Static);
    setCurrentWidget(m_list);
}

void TemplateListView::clearRows()
{
    // Removing rows keeps the header labels, which the model's clear() would drop.
    m_model->removeRows(0, m_model->rowCount());
}

bool TemplateListView::fillFromFolder(const QString &folder, QString *error)
{
    // Cleared before the check, so a failed call leaves an empty list, not the previous folder's
    // rows.
    clearRows();
    const QDir dir(folder);
    // The empty test is needed because QDir takes an empty path as the current directory, which
    // exists.
    if (folder.isEmpty() || !dir.exists()) {
        *error = QStringLiteral("路径不存在：%1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.rpx")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        const QString file = f.fileName();
        // Only the last extension goes: "a.b.rpx" is listed as "a.b".
        auto *name = new QStandardItem(icon, file.left(file.lastIndexOf(QLatin1Char('.'))));
        // Year first and zero-padded, so that sorting this column as text also sorts it by time.
        auto *time = new QStandardItem(QLocale().toString(f.lastModified(), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        name->setEditable(false);
        time->setEditable(false);
        m_model->appendRow({name, time});
    }
    if (m_model->rowCount() > 0)
        selectRow(0);
    fitColumns();
    return true;
}

int TemplateListView::rowCount() const
{
    return m_model->rowCount();
}

QString TemplateListView::name(int row) const
{
    return m_model->index(row, 0).data().toString();
}

QString TemplateListView::modified(int row) const
{
    return m_model->index(row, 1).data().toString();
}

int TemplateListView::selectedRow() const
{
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TemplateListView::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // The Rows flag selects both columns; selectedRows() in selectedRow() reports a row only when
    // all its columns are selected.
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TemplateListView::clearSelection()
{
    m_tree->selectionModel()->clearSelection();
}

void TemplateListView::sortByHeader(int column)
{
    // One flag serves both columns and fillFromFolder does not reset it. The first click sorts
    // descending, and a following click on the other column sorts ascending.
    m_descending = !m_descending;
    m_model->sort(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TemplateListView::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    fitColumns();
}

bool TemplateListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QStackedWidget::eventFilter(watched, event);
}

void TemplateListView::fitColumns()
{
    // Two thirds and one third of the width, but never narrower than the
    // longest name and date (a scroll bar rather than cut names).
    m_tree->resizeColumnToContents(0);
    m_tree->resizeColumnToContents(1);
    const int need0 = m_tree->columnWidth(0) + m_tree->indentation();
    const int need1 = m_tree->columnWidth(1) + m_tree->indentation();
    const int w = m_tree->viewport()->width();
    // With needs of 120 and 150, a width of 900 gives 600 and 300. A width of 300 gives 150 and
    // 150, as the name column yields to the date. A width of 200 gives 120 and 150, wider than the
    // viewport, so it scrolls.
    const int first = qMax(need0, qMin(w * 2 / 3, w - need1));
    m_tree->setColumnWidth(0, first);
    m_tree->setColumnWidth(1, qMax(need1, w - first));
}

void TemplateListView::onDoubleClick(const QModelIndex &index)
{
    if (index.isValid())
        emit rowActivated(index.row());
}

} // namespace vt::designer
