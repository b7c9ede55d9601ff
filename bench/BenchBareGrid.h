#pragma once
// The model of the references' plain grids (no project code): each row's
// texts kept as QStrings, as a minimal Qt program keeps a table.
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace vtbench {

class BareRows : public QAbstractTableModel {
public:
    std::vector<QStringList> rows;
    QStringList headers;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(headers.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows[size_t(index.row())].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? QVariant(headers.value(section)) : QVariant(section + 1);
    }
    // Rows and captions changed by f, as a reload: one model reset.
    template <typename F>
    void reset(F &&f)
    {
        beginResetModel();
        f(*this);
        endResetModel();
    }
};

} // namespace vtbench
