#include "platform/dynlib/LazyLibrary.h"

#include <dlfcn.h>

namespace vt::dynlib {

void *openLibrary(const char *soname)
{
    // The copy another part already loaded (the Qt driver's libpq, a test's
    // linked library) is the one whose state the caller shares.
    if (void *library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD))
        return library;
    return dlopen(soname, RTLD_NOW);
}

void *findFunction(void *library, const char *name)
{
    return dlsym(library, name);
}

void closeLibrary(void *library)
{
    dlclose(library);
}

} // namespace vt::dynlib
