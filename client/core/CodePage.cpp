/*
 * Finds a character's number in a Chinese code page and adds up a text's byte length from those
 * numbers. CodePageCode answers ASCII itself and hands the rest to a Converter, which encodes the
 * character as UTF-8 and runs it through iconv. TextByteLength calls it once per character and
 * counts a character without a code as one byte.
 */
#include "client/core/CodePage.h"

#include <QList>
#include <iconv.h>

namespace vt::core {
namespace {

// Qt 6 carries no GBK codec without ICU; glibc's iconv always has one.
class Converter {
public:
    Converter(const char *name, const char *alias)
    {
        m_cd = iconv_open(name, "UTF-8");
        if (m_cd == invalid())
            m_cd = iconv_open(alias, "UTF-8");
    }
    ~Converter()
    {
        if (m_cd != invalid())
            iconv_close(m_cd);
    }
    // A copy would close the same iconv descriptor a second time.
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    int code(char32_t ch) const
    {
        if (m_cd == invalid())
            return -1;
        char in[4];
        size_t inLeft = 0;
        // CodePageCode has already answered everything below 0x80, so the shortest form here is
        // two bytes. U+4E2D takes the next branch and becomes E4 B8 AD.
        if (ch < 0x800) {
            in[0] = char(0xC0 | (ch >> 6));
            in[1] = char(0x80 | (ch & 0x3F));
            inLeft = 2;
        } else if (ch < 0x10000) {
            in[0] = char(0xE0 | (ch >> 12));
            in[1] = char(0x80 | ((ch >> 6) & 0x3F));
            in[2] = char(0x80 | (ch & 0x3F));
            inLeft = 3;
        } else {
            in[0] = char(0xF0 | (ch >> 18));
            in[1] = char(0x80 | ((ch >> 12) & 0x3F));
            in[2] = char(0x80 | ((ch >> 6) & 0x3F));
            in[3] = char(0x80 | (ch & 0x3F));
            inLeft = 4;
        }
        char out[8];
        char *inPtr = in;
        char *outPtr = out;
        size_t outLeft = sizeof out;
        // Resets the descriptor, so a failed earlier character leaves no state behind for this
        // one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const size_t done = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // A positive result counts characters iconv only approximated, so it is refused like an
        // error.
        if (done != 0 || inLeft != 0)
            return -1;
        const auto *bytes = reinterpret_cast<const unsigned char *>(out);
        switch (outPtr - out) {
        case 1: return bytes[0];
        case 2: return (bytes[0] << 8) | bytes[1];
        default: return -1;
        }
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

} // namespace

int CodePageCode(char32_t ch, CodePage page)
{
    if (ch < 0x80)
        return int(ch);
    if (page == CodePage::Gbk) {
        // One descriptor per thread, because a descriptor holds conversion state.
        thread_local const Converter gbk("GBK", "CP936");
        return gbk.code(ch);
    }
    thread_local const Converter gb2312("GB2312", "EUC-CN");
    return gb2312.code(ch);
}

int TextByteLength(const QString &text)
{
    int bytes = 0;
    for (const char32_t ch : text.toUcs4()) {
        const int code = CodePageCode(ch, CodePage::Gbk);
        // -1 falls outside the range and adds 1: "A中" is 1 + 2 = 3.
        bytes += (code >= 0x8000 && code <= 0xF4FD) ? 2 : 1;
    }
    return bytes;
}

} // namespace vt::core
