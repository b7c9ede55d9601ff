#pragma once
// The period of a statistics run from the window's report kind, year,
// quarter, month, day and range, and its title text. A choice that names no
// period (a backward range, a quarter or month outside the lists, an unknown
// kind) is refused with its message rather than run with an older period.
#include <QDate>
#include <QString>
#include <QStringList>

namespace vt::reports {

inline const QStringList kReportKinds = {QStringLiteral("年报表"), QStringLiteral("季报表"), QStringLiteral("月报表"),
                                         QStringLiteral("日报表"), QStringLiteral("不定期报表")};
inline const QStringList kQuarters = {QStringLiteral("第一季度"), QStringLiteral("第二季度"), QStringLiteral("第三季度"),
                                      QStringLiteral("第四季度")};
inline const QStringList kMonths = {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                                    QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                    QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                    QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};

struct PeriodChoice {
    QString kind;
    int year = 0;
    QString quarter;
    QString month;
    QDate day;
    QDate start;
    QDate end;
};

struct StatisticsPeriod {
    QDate from;
    QDate to;
    QString text;    // the title: 2024年第三季度, 从2024-01-01到2024-03-31
    QString refusal; // why no period: the run stops with this message
    bool ok() const { return refusal.isEmpty(); }
};

// Dates travel as ISO text so that every layout compares them the same way.
inline QString PeriodDateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

StatisticsPeriod ComputePeriod(const PeriodChoice &choice);

} // namespace vt::reports
