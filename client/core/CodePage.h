#pragma once
// Byte lengths and codes in the Chinese ANSI code pages, the unit of the
// original database's column lengths.
#include <QString>

namespace vt::core {

// Bytes of the text in the GBK code page: 2 for a double-byte code 8000 to
// F4FD, 1 for anything else (a character GBK lacks becomes a one-byte "?").
int TextByteLength(const QString &text);

enum class CodePage { Gbk, Gb2312 };

// The character's code in the code page: a single byte, or two bytes with
// the lead byte high; -1 when the code page has no such character.
int CodePageCode(char32_t ch, CodePage page);

} // namespace vt::core
