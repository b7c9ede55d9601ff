#pragma once
// Byte lengths as the old ANSI code page counted them: a character of code
// 31 to 127 is one byte, every other character (control characters, Chinese
// and anything outside ASCII) two. Counted per code point, so a character
// outside the basic plane is two bytes and is never cut in half.
#include <QString>

namespace vt::controls {

int byteLength(QStringView text);

// The longest leading part of text whose byte length does not exceed limit.
QString cutToByteLength(const QString &text, int limit);

} // namespace vt::controls
