#pragma once
// What the fee windows' lists share: the columns their commands read added
// to the user's layout (and hidden), and the fee cells shown as numbers.
#include "client/grid/GridSelectList.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"

#include <QStringList>
#include <functional>

namespace vt::fees {

// Columns the window's commands read, whatever the user's layout shows.
struct NeededColumn {
    const char *field;
    const char *caption;
};
// The layout's select list with the needed columns added; the captions
// added are hidden after the load.
template <size_t N>
QString selectWithNeeded(spread::SpreadGrid *grid, const QString &layout, const NeededColumn (&needed)[N],
                         QStringList *added)
{
    QString select = grid::BuildGridSelectList(grid, layout);
    if (select.isEmpty())
        select = QStringLiteral("SELECT ");
    for (const NeededColumn &c : needed) {
        const QString caption = QString::fromUtf8(c.caption);
        if (select.contains(QStringLiteral("AS \"") + caption + QLatin1Char('"')))
            continue;
        if (select != QLatin1String("SELECT "))
            select += QLatin1Char(',');
        select += QString::fromLatin1(c.field) + QStringLiteral(" AS \"") + caption + QLatin1Char('"');
        added->append(caption);
    }
    return select;
}

inline void hideColumns(spread::SpreadGrid *grid, const QStringList &captions)
{
    for (const QString &caption : captions) {
        const int c = grid->columnOfField(caption);
        if (c > 0)
            grid->setColHidden(c, true);
    }
}

// Amounts with two decimals, quantities and rates as plain numbers, days
// without their time.
inline void formatFeeColumns(spread::SpreadGrid *grid)
{
    static const char *const money[] = {"金额", "佣金金额", "核销金额", "拖欠金额", "余额"};
    static const char *const plain[] = {"数量", "单价", "汇率"};
    static const char *const days[] = {"录入时间", "制作时间"};
    const auto each = [grid](const char *caption, const std::function<QString(const QString &)> &f) {
        const int c = grid->columnOfField(QString::fromUtf8(caption));
        if (c > 0)
            grid->mapColumnTexts(c, f);
    };
    for (const char *c : money)
        each(c, [](const QString &t) {
            const auto d = Decimal::parse(t.trimmed());
            return d ? d->toString(2, RoundingMode::HalfAwayFromZero) : t;
        });
    for (const char *c : plain)
        each(c, [](const QString &t) {
            const auto d = Decimal::parse(t.trimmed());
            return d ? d->normalized().toString() : t;
        });
    for (const char *c : days)
        each(c, [](const QString &t) { return t.left(10); });
}

} // namespace vt::fees
