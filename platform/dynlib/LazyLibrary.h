#pragma once
// Functions of a shared library that the program does not link, taken at
// first use: a library needed by one path (spreadsheets, password checks,
// large fills) is not loaded, with the libraries it brings, before the login
// window shows.
//
// A table is a struct with one member per function, written from an X-macro
// list of the function names so that each member has the type of the
// library's own declaration, and the library's run-time name from the build:
//
//     #define VT_ZIP_FUNCTIONS(X) X(zip_open) X(zip_close)
//     struct ZipApi {
//         static constexpr const char *soname = VT_LIBZIP_SONAME;
//         VT_ZIP_FUNCTIONS(VT_DYNLIB_MEMBER)
//         VT_DYNLIB_FILL(VT_ZIP_FUNCTIONS)
//     };
//     const auto &zip = vt::dynlib::loaded<ZipApi>();
//     if (zip.usable) zip.zip_open(...);
#include <type_traits>

namespace vt::dynlib {

// The library of that run-time name: the copy already in the process when
// there is one, else loaded now; null when neither.
void *openLibrary(const char *soname);
void *findFunction(void *library, const char *name);
void closeLibrary(void *library);

// A filled table: usable only when the library and every function of the
// list were found; otherwise every function is null.
template <class Api>
struct Table : Api {
    bool usable = false;
};

// The functions of Api from the library soname.
template <class Api>
Table<Api> load(const char *soname)
{
    Table<Api> table;
    void *library = openLibrary(soname);
    if (!library)
        return table;
    bool all = true;
    table.fill([&](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(findFunction(library, name));
        all = all && slot != nullptr;
    });
    if (!all) {
        // Never half-filled: a library that lacks one of the functions is not
        // the one the headers describe, and none of it is called.
        closeLibrary(library);
        return {};
    }
    table.usable = true;
    return table;
}

// Api's table from Api::soname, filled once, at the first call from any
// thread.
template <class Api>
const Table<Api> &loaded()
{
    static const Table<Api> table = load<Api>(Api::soname);
    return table;
}

} // namespace vt::dynlib

// A member of a table for one function of the list, of the declared type.
#define VT_DYNLIB_MEMBER(function) decltype(&::function) function = nullptr;
// The table's fill(find): find(member, name) for each function of the list.
#define VT_DYNLIB_FIND(function) find(function, #function);
#define VT_DYNLIB_FILL(LIST)                                                                                           \
    template <class Find>                                                                                              \
    void fill(Find &&find)                                                                                             \
    {                                                                                                                  \
        LIST(VT_DYNLIB_FIND)                                                                                           \
    }
