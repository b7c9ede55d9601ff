#pragma once
// Amounts in Chinese capital numerals and in English words, and the pinyin
// initials of Chinese text. Amounts are decimal text, never floating point.
#include <QString>

namespace vt::core {

// The amount in capital numerals. digitUnits lists the units of the four
// places of a group (",拾,佰,仟"), groupUnits those of the groups
// (",万,亿,万亿"; a unit ending with the next group's unit, as 万亿 with
// 亿, leaves that unit to the next group), both comma-separated; neither is
// changed.
// "整" for zero, "??" when the amount cannot be written, empty for text
// that is no number (thousands separators are allowed).
QString AmountToChineseCapital(const QString &amount, QString &digitUnits, QString &groupUnits,
                               const QString &unitWord, const QString &tenthWord,
                               const QString &hundredthWord);

// The same with the units every invoice and voucher uses: 拾 佰 仟, 万 亿
// 万亿 (up to sixteen digits), 圆 角 分.
QString AmountToChineseCapital(const QString &amount);

// The amount in English capitals for debit notes ("ONE HUNDRED ONE ",
// "ZERO AND FIFTY CENTS", a negative one after "MINUS " as the capitals
// write 负); "#Error#" for text that is no amount or one of 10^15 or more.
// Both routines read the amount alike (sign, thousands separators).
QString AmountToEnglishWords(const QString &amount);

// The pinyin initials of the first-level GB2312 characters of the text, in
// order; any other character adds nothing.
QString GetPinyinInitials(const QString &text);

} // namespace vt::core
