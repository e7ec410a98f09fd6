// Loaded with LD_PRELOAD into a test program: a computer without the print service's client
// library. The loader's dlopen of it fails as the loader fails for a library it does not find,
// with the loader's own words; every other library opens as usual.
#include <cstring>
#include <dlfcn.h>

namespace {

const char kMissing[] = "libcups.so.2: cannot open shared object file: No such file or directory";
thread_local bool failed = false;

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void* dlopen(const char* file, int mode)
{
    if (file && std::strncmp(file, "libcups.so", 10) == 0) {
        failed = true;
        return nullptr;
    }
    static const auto real = next<void* (*)(const char*, int)>("dlopen");
    return real(file, mode);
}

char* dlerror()
{
    if (failed) {
        failed = false;
        return const_cast<char*>(kMissing);
    }
    static const auto real = next<char* (*)()>("dlerror");
    return real();
}

} // extern "C"
