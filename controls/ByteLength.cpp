/*
 * Measures and cuts text by walking it one character at a time, with the same step and weight in
 * both functions.
 */
#include "controls/ByteLength.h"

namespace vt::controls {

namespace {

int bytesOf(char16_t c) { return (c >= 31 && c <= 127) ? 1 : 2; }

// UTF-16 units of the character at i: 2 for a surrogate pair.
qsizetype unitsAt(QStringView text, qsizetype i)
{
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

} // namespace

int byteLength(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i))
        n += bytesOf(text.at(i).unicode());
    return n;
}

QString cutToByteLength(const QString &text, int limit)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i)) {
        n += bytesOf(text.at(i).unicode());
        // The character that passes the limit is dropped whole: with limit 3, "a中文" counts 1, 3, 5
        // and gives "a中".
        if (n > limit)
            return text.left(i);
    }
    return text;
}

} // namespace vt::controls
