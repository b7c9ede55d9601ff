#pragma once
// Compact rows of text: each row is one block of UTF-8 in a pool, holding
// its cells' end offsets, a null bit per cell and then the cells' text.
// Grids and recordsets keep their rows this way instead of a QVariant or a
// QString per cell.
#include <QByteArrayView>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <vector>

namespace vt::db {

// Append-only storage for row blocks; a block stays where it is until the
// pool is cleared.
class TextPool {
public:
    char *alloc(size_t bytes);
    void clear();
    // Bytes taken from the system, and bytes of blocks given out.
    qint64 reservedBytes() const { return m_reserved; }
    qint64 usedBytes() const { return m_used; }

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char *m_cur = nullptr;
    size_t m_left = 0;
    qint64 m_reserved = 0;
    qint64 m_used = 0;
};

// A view on one row block.
class RowImage {
public:
    RowImage() = default;
    explicit RowImage(const char *p) : m_p(p) {}
    bool isNull() const { return m_p == nullptr; }
    const char *data() const { return m_p; }
    int count() const { return m_p ? int(header().n & 0x7fffffff) : 0; }
    // Cells count from 0; out of range reads as an empty null cell.
    QByteArrayView cell(int i) const
    {
        if (!m_p || i < 0 || i >= count())
            return {};
        const quint32 start = i == 0 ? 0 : end(i - 1);
        return QByteArrayView(text() + start, qsizetype(end(i) - start));
    }
    bool cellIsNull(int i) const
    {
        if (!m_p || i < 0 || i >= count())
            return true;
        return (nulls()[i / 8] >> (i % 8)) & 1;
    }
    qsizetype textSize() const { return count() ? qsizetype(end(count() - 1)) : 0; }
    // The whole block's size in bytes.
    size_t blockSize() const
    {
        const int n = count();
        return n == 0 ? 0 : sizeof(Header) + size_t(n) * offsetWidth() + size_t((n + 7) / 8) + size_t(textSize());
    }

    // Writes a row of n cells into the pool; a null data pointer makes a
    // null cell. Returns the block.
    static const char *build(TextPool &pool, int n, const QByteArrayView *cells, const bool *isNull = nullptr);

private:
    struct Header {
        quint32 n; // top bit: 32-bit offsets
    };
    const Header &header() const { return *reinterpret_cast<const Header *>(m_p); }
    bool wide() const { return header().n & 0x80000000u; }
    size_t offsetWidth() const { return wide() ? 4 : 2; }
    quint32 end(int i) const
    {
        const char *o = m_p + sizeof(Header);
        if (wide()) {
            quint32 v;
            std::memcpy(&v, o + size_t(i) * 4, 4);
            return v;
        }
        quint16 v;
        std::memcpy(&v, o + size_t(i) * 2, 2);
        return v;
    }
    const unsigned char *nulls() const
    {
        return reinterpret_cast<const unsigned char *>(m_p + sizeof(Header) + size_t(count()) * offsetWidth());
    }
    const char *text() const { return reinterpret_cast<const char *>(nulls()) + (count() + 7) / 8; }

    const char *m_p = nullptr;
};

} // namespace vt::db
