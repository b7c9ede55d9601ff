/*
 * Independent helpers for building rate windows: a pair of date pickers, the lookup of a list
 * row's key, the definition of a pick list of port areas and the check of a validity period. They
 * share no state and may be called in any order. The list definition is plain data for a loader to
 * run, while the other three work at once on the widgets, grid or texts passed in.
 */
#include "client/rates/RateWindowParts.h"

#include <QDate>

#include "client/core/DatePicker.h"
#include "client/core/SpreadCellRoutines.h"
#include "platform/spread/SpreadGrid.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>

#include <algorithm>

namespace vt::rates {

void AddDateRangePickers(QWidget *owner, QBoxLayout *row, const QString &separator, core::clsDTCtl *&from,
                         core::clsDTCtl *&to, int stretch)
{
    auto *d1 = new QDateEdit(owner);
    auto *d2 = new QDateEdit(owner);
    for (QDateEdit *d : {d1, d2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    from = new core::clsDTCtl(owner);
    from->setDt1(d1, true);
    to = new core::clsDTCtl(owner);
    to->setDt1(d2, true);
    row->addWidget(d1, stretch);
    row->addWidget(new QLabel(separator, owner));
    row->addWidget(d2, stretch);
}

QString ListRowKey(spread::SpreadGrid *grid, int row, const QString &field, const QString &caption)
{
    if (row < 1 || row > grid->MaxRows())
        return {};
    int col = grid->columnOfField(field);
    // Column 0 stands for "not found" in both lookups; max() turns a negative result of the
    // caption search into 0, so one test below covers both.
    if (col == 0)
        col = std::max(core::FindSpreadColumnByCaption(grid, caption), 0);
    if (col == 0)
        return {};
    // The key as the list read it: a blank a stored key ends in is part of it.
    const spread::SpreadGrid::StoredValue v = grid->storedValue(col, row);
    return v.known ? v.text : grid->GetText(col, row).trimmed();
}

grid::ListDefinition PortAreaList(int tickCol, int nameCol, int descCol)
{
    grid::ListDefinition areas;
    areas.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    areas.columns = {{QStringLiteral("'0'"), QStringLiteral("选择")},
                     {QStringLiteral("btrim(codevalue)"), QStringLiteral("港区名称")},
                     {QStringLiteral("codedesc"), QStringLiteral("港区说明")}};
    areas.from = QStringLiteral(" FROM inf_standardcodedetail");
    areas.fixed = {QStringLiteral(" WHERE yx = 1 AND codetype = 'PortPace'"), {}};
    areas.orderBy = grid::OrderByCaseless({QStringLiteral("codevalue")});
    areas.intoGridColumns = true;
    // Same order as the columns above: tick, name, description.
    areas.fieldColumns = {tickCol, nameCol, descCol};
    areas.activateFirstRow = false;
    return areas;
}

QString RatePeriodRefusal(const QString &start, const QString &end)
{
    // left(10) drops a time part: "2024-05-01 00:00:00" is read as 2024-05-01. Empty or unreadable
    // text gives an invalid date, and the period then passes.
    const QDate from = QDate::fromString(start.trimmed().left(10), Qt::ISODate);
    const QDate to = QDate::fromString(end.trimmed().left(10), Qt::ISODate);
    // Start and end both 2024-05-01 are refused, and the message proposes 2024-05-02, the earliest
    // end that leaves one valid day.
    if (!from.isValid() || !to.isValid() || from < to)
        return {};
    return QStringLiteral("失效日期（%1）必须晚于生效日期（%2）：运价到失效日期的前一天为止有效，"
                          "只有一天有效的运价，失效日期请填%3。")
        .arg(to.toString(QStringLiteral("yyyy-MM-dd")), from.toString(QStringLiteral("yyyy-MM-dd")),
             from.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace vt::rates
