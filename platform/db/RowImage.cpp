/*
 * Packs a row of cells into one block whose size is worked out first, so a single pool allocation
 * holds it. The pool cuts blocks from larger chunks and frees them only together, so clearing it
 * ends every block pointer handed out.
 */
#include "platform/db/RowImage.h"

#include <algorithm>

namespace vt::db {

namespace {
// Small enough that the last, partly used chunk costs little beside a
// short list's rows.
constexpr size_t kChunk = 256 << 10;
}

char *TextPool::alloc(size_t bytes)
{
    bytes = (bytes + 3) & ~size_t(3); // offsets stay aligned
    // A block never spans chunks: what is left of the current one is abandoned, and a request
    // above 256 KB gets a chunk of exactly its size.
    if (bytes > m_left) {
        const size_t size = std::max(bytes, kChunk);
        m_chunks.push_back(std::unique_ptr<char[]>(new char[size]));
        m_cur = m_chunks.back().get();
        m_left = size;
        m_reserved += qint64(size);
    }
    char *p = m_cur;
    m_cur += bytes;
    m_left -= bytes;
    m_used += qint64(bytes);
    return p;
}

void TextPool::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_cur = nullptr;
    m_left = 0;
    m_reserved = 0;
    m_used = 0;
}

const char *RowImage::build(TextPool &pool, int n, const QByteArrayView *cells, const bool *isNull)
{
    if (n <= 0)
        return nullptr;
    size_t total = 0;
    for (int i = 0; i < n; ++i)
        total += size_t(cells[i].size());
    // The last end offset equals total, so 65535 bytes still fit 16-bit offsets and 65536 need
    // 32-bit ones.
    const bool wideOffsets = total > 0xffff;
    const size_t ow = wideOffsets ? 4 : 2;
    const size_t nullBytes = size_t(n + 7) / 8;
    const size_t size = sizeof(Header) + size_t(n) * ow + nullBytes + total;
    char *p = pool.alloc(size);
    const quint32 h = quint32(n) | (wideOffsets ? 0x80000000u : 0u);
    std::memcpy(p, &h, sizeof h);
    char *off = p + sizeof(Header);
    auto *nb = reinterpret_cast<unsigned char *>(off + size_t(n) * ow);
    std::memset(nb, 0, nullBytes);
    char *text = reinterpret_cast<char *>(nb + nullBytes);
    quint32 pos = 0;
    for (int i = 0; i < n; ++i) {
        const QByteArrayView c = cells[i];
        if (!c.isEmpty())
            std::memcpy(text + pos, c.data(), size_t(c.size()));
        // Ends are cumulative: "ab", "", "c" store 2, 2, 3.
        pos += quint32(c.size());
        if (wideOffsets) {
            std::memcpy(off + size_t(i) * 4, &pos, 4);
        } else {
            const quint16 v = quint16(pos);
            std::memcpy(off + size_t(i) * 2, &v, 2);
        }
        // A given isNull array alone decides; the data pointer counts only without it.
        if (isNull ? isNull[i] : c.data() == nullptr)
            nb[i / 8] |= (1 << (i % 8));
    }
    return p;
}

} // namespace vt::db
