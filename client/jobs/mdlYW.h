#pragma once
// Numbers in English words for the total line of foreign-facing documents
// (job window, bills of lading): "ONE HUNDRED  TWENTY - FIVE(125)  CTNS ONLY.".
#include <QString>
#include <optional>

namespace vt::jobs {

// The number at the start of the text in English capitals, each word with a
// leading blank (" ONE HUNDRED  AND  FIVE"); callers trim. Blanks, tabs and
// line feeds are skipped wherever they stand, a thousands comma followed by
// three digits is part of the number ("1,234"), reading stops at the first
// other character. Cents follow as " AND ... CENTS". Empty for zero, for a
// negative number and for text without a number. Above 1,000,000,000 it
// warns "数字大于10亿，超过处理范围！" and gives empty text; 1,000,000,000
// itself is " ONE BILLION".
QString SpellNumberInEnglish(const QString &text);

// Whether the text reads whole as a number the way SpellNumberInEnglish
// reads it (blanks anywhere, thousands commas, a sign and decimals).
bool IsSpellableNumber(const QString &text);

// Where a total line is built: the job windows put two blanks after the
// count, the bill windows one; the sea bill window starts with "SAY " and
// puts the inner count in brackets after the unit.
enum class TotalLineStyle { JobWindow, Bill, SeaBill };

// words + "(" + count as typed + ")" + blanks + unit [+ "(" inner ")"] +
// " ONLY.", leading blanks removed. nullopt when the count is not a number:
// the line is left as it was.
std::optional<QString> BuildTotalLine(const QString &count, const QString &unit, TotalLineStyle style,
                                      const QString &innerCount = QString());

} // namespace vt::jobs
