#pragma once
// The template list of the chooser and of one category's list: one row per
// layout file of a folder (name without its last extension, modified
// time), four views ("平铺", "图标", "列表", "详细信息"), and header clicks
// that sort by the column's text, each click reversing the order.
#include <QStackedWidget>

class QListView;
class QStandardItemModel;
class QTreeView;
class QModelIndex;

namespace vt::designer {

class TemplateListView : public QStackedWidget {
    Q_OBJECT
public:
    enum View { Tiles = 0, Icons = 1, List = 2, Details = 3 };

    explicit TemplateListView(QWidget *parent = nullptr);

    // The entries of the view box, in its order.
    static QStringList viewNames();
    void setView(int view);
    int view() const { return m_view; }

    void clearRows();
    // Fills the list from the folder's *.rpx files (alphabetical, case
    // ignored). False with the reason when the folder does not exist.
    bool fillFromFolder(const QString &folder, QString *error);

    int rowCount() const;
    QString name(int row) const;
    QString modified(int row) const;
    // The selected row, -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    void clearSelection();
    // What a header click does: sorts by that column, reversing the order.
    void sortByHeader(int column);

    QTreeView *detailsView() const { return m_tree; }
    QListView *iconView() const { return m_list; }

signals:
    void rowActivated(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onDoubleClick(const QModelIndex &index);
    void fitColumns();

    QStandardItemModel *m_model;
    QTreeView *m_tree;
    QListView *m_list;
    int m_view = Details;
    // The view's sort order starts ascending; each click flips it first.
    bool m_descending = false;
};

} // namespace vt::designer
