// Stands in for the print designer in tests: writes the arguments it got and
// what arrived on its standard input to the file named by VT_RECORD_FILE.
// Its parent process is recorded too. The file appears whole (written aside, then renamed).
#include <cstdio>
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
    std::fprintf(f, "stdin=");
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    return std::rename(part.c_str(), target) == 0 ? 0 : 4;
}
