#include "tests/support/TestMain.h"
#include "tests/support/ProcessWait.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, vttest::RunTest> &tests()
{
    static std::map<std::string, vttest::RunTest> all;
    return all;
}

std::string baseName(const char *path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool vttest::addTest(const char *sourceFile, RunTest run)
{
    return tests().emplace(baseName(sourceFile), run).second;
}

int main(int argc, char **argv)
{
    const auto found = argc > 1 ? tests().find(argv[1]) : tests().end();
    if (found == tests().end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\ntests:", argv[0]);
        for (const auto &[name, run] : tests())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The class sees the program name and its own options, as if it ran alone.
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    // What the class starts and leaves running (a print program started
    // detached) ends with it, and is named.
    vt::test::markStartedProcesses();
    const int result = found->second(argc - 1, args.data());
    for (const QString &left : vt::test::endStartedProcesses())
        std::fprintf(stderr, "%s: ended a process the test left running: %s\n", argv[1], qPrintable(left));
    return result;
}
