// Stands in for the print designer in tests: writes the arguments it got and
// what arrived on its standard input to the file named by VT_RECORD_FILE.
// Its parent process is recorded too, and how many descriptors besides the
// standard input still lead to the in-memory request file. The file appears whole (written aside, then renamed).
#include <cstdio>
#include <dirent.h>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *target = std::getenv("VT_RECORD_FILE");
    if (!target)
        return 2;
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const std::string part = std::string(target) + ".part";
    std::FILE *f = std::fopen(part.c_str(), "wb");
    if (!f)
        return 3;
    // One line per argument after the program path, then the input.
    std::fprintf(f, "argc=%d\n", argc - 1);
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "arg=%s\n", argv[i]);
    std::fprintf(f, "parent=%d\n", int(getppid()));
    int extra = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == "0")
                continue;
            char link[PATH_MAX] = {};
            const std::string path = "/proc/self/fd/" + name;
            if (readlink(path.c_str(), link, sizeof link - 1) > 0 && std::string(link).find("vantorra-print-request") != std::string::npos)
                ++extra;
        }
        closedir(d);
    }
    std::fprintf(f, "requestcopies=%d\n", extra);
    std::fprintf(f, "stdin=");
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    return std::rename(part.c_str(), target) == 0 ? 0 : 4;
}
