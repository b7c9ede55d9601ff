#pragma once
// What the fee windows' lists share: the columns their commands read added
// to the user's layout (and hidden), and the fee cells shown as numbers.
#include "client/grid/GridSelectList.h"
#include "platform/spread/SpreadGrid.h"

#include <QHash>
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

// Amounts with two decimals, prices with two at least, quantities and
// rates as plain numbers, days
// without their time: each column by its rule as the rows are read.
inline QHash<QString, spread::TextRule> feeTextRules()
{
    QHash<QString, spread::TextRule> rules;
    for (const char *c : {"金额", "佣金金额", "核销金额", "拖欠金额", "余额", "剩余金额", "原金额"})
        rules.insert(QString::fromUtf8(c), &spread::CentsText);
    // A price is money: its cents shown, more decimals only where it has them.
    rules.insert(QStringLiteral("单价"), &spread::PriceText);
    for (const char *c : {"数量", "汇率"})
        rules.insert(QString::fromUtf8(c), &spread::PlainNumberText);
    for (const char *c : {"录入时间", "制作时间"})
        rules.insert(QString::fromUtf8(c), &spread::DayText);
    return rules;
}

} // namespace vt::fees
