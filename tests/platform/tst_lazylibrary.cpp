/*
 * Loads zlib through tables of function slots and checks each way a load can end: everything
 * found, a function missing, the library missing. The X-macro lists generate both the members of a
 * table and its fill step, so setFunctions can walk the slots with the same fill. The tests tie
 * the usable flag to the count of set slots, and check that threads asking for the shared table
 * get one address.
 */
#include "tests/support/TestMain.h"
#include "platform/dynlib/LazyLibrary.h"

#include <QtTest>
#include <thread>
#include <zlib.h>

// Declared for the table below and defined nowhere: no library has it.
extern "C" int vt_lazylibrary_absent(int);

// Named, not anonymous: the test class below keeps these types in its lambdas.
namespace lazylibrarytest {

#define VT_TEST_ZLIB_FUNCTIONS(X) X(crc32) X(zlibVersion)
struct ZlibApi {
    static constexpr const char *soname = VT_TEST_LIBZ_SONAME;
    VT_TEST_ZLIB_FUNCTIONS(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_TEST_ZLIB_FUNCTIONS)
};

// zlib's functions and one it does not have.
#define VT_TEST_ZLIB_AND_ABSENT(X) X(crc32) X(zlibVersion) X(vt_lazylibrary_absent)
struct ZlibAndAbsentApi {
    VT_TEST_ZLIB_AND_ABSENT(VT_DYNLIB_MEMBER)
    VT_DYNLIB_FILL(VT_TEST_ZLIB_AND_ABSENT)
};

// How many of the table's functions are set.
template <class Api>
int setFunctions(const vt::dynlib::Table<Api> &table)
{
    // The table arrives const while fill passes its slots by reference, so the walk runs on a
    // copy; the callback only reads.
    vt::dynlib::Table<Api> copy = table;
    int set = 0;
    copy.fill([&](auto &slot, const char *) { set += slot != nullptr ? 1 : 0; });
    return set;
}

} // namespace lazylibrarytest

using namespace lazylibrarytest;

class TstLazyLibrary : public QObject {
    Q_OBJECT

private slots:
    void presentLibraryIsUsable()
    {
        const auto zlib = vt::dynlib::load<ZlibApi>(ZlibApi::soname);
        QVERIFY(zlib.usable);
        QCOMPARE(setFunctions(zlib), 2);
        const char text[] = "abc";
        // The length 3 leaves out the terminating zero of the four-byte array; 0x352441c2 is the
        // CRC-32 of "abc" alone.
        QCOMPARE(zlib.crc32(0, reinterpret_cast<const Bytef *>(text), 3), 0x352441c2ul);
        QCOMPARE(QByteArray(zlib.zlibVersion()), QByteArray(ZLIB_VERSION));
    }

    // Filled once, whichever thread comes first, and the same table for all.
    void loadedOnceForEveryThread()
    {
        const vt::dynlib::Table<ZlibApi> *seen[4] = {};
        std::thread threads[4];
        // Each thread writes its own element of seen, so no lock is needed, and i is captured by
        // value because the loop goes on changing it.
        for (int i = 0; i < 4; ++i)
            threads[i] = std::thread([&seen, i] { seen[i] = &vt::dynlib::loaded<ZlibApi>(); });
        for (auto &t : threads)
            t.join();
        for (const auto *table : seen)
            QCOMPARE(table, &vt::dynlib::loaded<ZlibApi>());
        QVERIFY(seen[0]->usable);
    }

    void unusableTableHasNoFunction_data()
    {
        QTest::addColumn<bool>("withAbsentFunction");
        QTest::addColumn<QByteArray>("soname");
        QTest::newRow("a function missing") << true << QByteArray(VT_TEST_LIBZ_SONAME);
        QTest::newRow("library missing") << false << QByteArray("libvt-no-such-library.so.1");
        QTest::newRow("both missing") << true << QByteArray("libvt-no-such-library.so.1");
    }
    void unusableTableHasNoFunction()
    {
        QFETCH(bool, withAbsentFunction);
        QFETCH(QByteArray, soname);
        if (withAbsentFunction) {
            // With zlib present two of the three names resolve, yet the count must be 0, not 2.
            const auto table = vt::dynlib::load<ZlibAndAbsentApi>(soname.constData());
            QVERIFY(!table.usable);
            QCOMPARE(setFunctions(table), 0);
        } else {
            const auto table = vt::dynlib::load<ZlibApi>(soname.constData());
            QVERIFY(!table.usable);
            QCOMPARE(setFunctions(table), 0);
        }
    }
};

VT_TEST_APPLESS_MAIN(TstLazyLibrary)
#include "tst_lazylibrary.moc"
