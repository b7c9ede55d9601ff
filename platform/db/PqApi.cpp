#include "platform/db/PqApi.h"

#include <dlfcn.h>

namespace vt::db::pq {

namespace {

struct Loaded {
    Api api;
    bool ok = false;
    Loaded()
    {
        // The driver's copy when it is loaded (the same library as the
        // connection's), else loaded here.
        void *lib = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            lib = dlopen("libpq.so.5", RTLD_NOW);
        if (!lib)
            return;
        ok = true;
#define VT_PQ_FIND(name)                                                                                               \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                                               \
    ok = ok && api.name != nullptr;
        VT_PQ_FUNCTIONS(VT_PQ_FIND)
#undef VT_PQ_FIND
    }
};

const Loaded &loaded()
{
    static const Loaded l;
    return l;
}

} // namespace

bool available() { return loaded().ok; }

const Api &api() { return loaded().api; }

} // namespace vt::db::pq
