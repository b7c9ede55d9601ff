/*
 * Works out the first and last day and the title of a period from the user's choice. Each kind
 * fills the result or sets a refusal, and a last check refuses invalid dates, so callers must test
 * ok() before using the days.
 */
#include "client/reports/StatisticsPeriod.h"

namespace vt::reports {

StatisticsPeriod ComputePeriod(const PeriodChoice &c)
{
    StatisticsPeriod p;
    const QString yearText = QString::number(c.year) + QStringLiteral("年");
    // The cases follow the order of kReportKinds; an unknown kind gives -1 and reaches the
    // default.
    const int kind = int(kReportKinds.indexOf(c.kind));
    switch (kind) {
    case 0:
        p.from = QDate(c.year, 1, 1);
        p.to = p.from.addYears(1).addDays(-1);
        p.text = yearText;
        break;
    case 1: {
        const int q = int(kQuarters.indexOf(c.quarter));
        if (q < 0) {
            p.refusal = QStringLiteral("请选择您要统计的季度");
            return p;
        }
        // 第三季度 has index 2: month 1 + 2 * 3 = 7, so 1 July to 30 September.
        p.from = QDate(c.year, 1 + q * 3, 1);
        p.to = p.from.addMonths(3).addDays(-1);
        p.text = yearText + c.quarter;
        break;
    }
    case 2: {
        const int m = int(kMonths.indexOf(c.month));
        if (m < 0) {
            p.refusal = QStringLiteral("请选择您要统计的月份");
            return p;
        }
        p.from = QDate(c.year, m + 1, 1);
        // The day before the next month's first: 29 February in leap years.
        p.to = p.from.addMonths(1).addDays(-1);
        p.text = yearText + c.month;
        break;
    }
    case 3:
        p.from = p.to = c.day;
        p.text = PeriodDateText(c.day);
        break;
    case 4:
        if (c.start > c.end) {
            p.refusal = QStringLiteral("开始日期不能晚于结束日期，请重新选择日期范围");
            return p;
        }
        p.from = c.start;
        p.to = c.end;
        p.text = QStringLiteral("从") + PeriodDateText(c.start) + QStringLiteral("到") + PeriodDateText(c.end);
        break;
    default:
        p.refusal = QStringLiteral("请选择报表类型");
        return p;
    }
    // Catches an unset day and year 0, the default, which QDate does not have.
    if (!p.from.isValid() || !p.to.isValid())
        p.refusal = QStringLiteral("请选择有效的日期");
    return p;
}

} // namespace vt::reports
