#pragma once

// The test classes of one area are linked into one program; the first
// argument names the class to run, by its file's name (tst_xxx). Each class
// runs alone in its own process, exactly as QTEST_MAIN would run it.

#include <QApplication>
#include <QCoreApplication>
#include <QtTest/QTest>

namespace vttest {

using RunTest = int (*)(int argc, char **argv);

// Registers the class of a test file under the file's base name.
bool addTest(const char *sourceFile, RunTest run);

} // namespace vttest

namespace vt::test {
void dropCopiesMade(); // TestDatabase.h
}

#define VT_TEST_MAIN_WITH(TestObject, ...) \
    static int vtRun##TestObject(int argc, char **argv) \
    { \
        QTest::Internal::callInitMain<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        const int failed = QTest::qExec(&tc, argc, argv); \
        vt::test::dropCopiesMade(); \
        return failed; \
    } \
    static const bool vtAdded##TestObject = vttest::addTest(__FILE__, &vtRun##TestObject);

#define VT_TEST_MAIN(TestObject) VT_TEST_MAIN_WITH(TestObject, QTEST_QAPP_SETUP(QApplication))
#define VT_TEST_GUILESS_MAIN(TestObject) VT_TEST_MAIN_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define VT_TEST_APPLESS_MAIN(TestObject) VT_TEST_MAIN_WITH(TestObject)
