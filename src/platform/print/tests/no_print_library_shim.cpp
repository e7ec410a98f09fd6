// Loaded with LD_PRELOAD into a test program: a computer without the print service's client
// library. The loader's dlopen of it fails as the loader fails for a library it does not find,
// with the loader's own words, and no file of its name is seen where the loader looks for it;
// every other library opens as usual.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

const char kMissing[] = "libcups.so.2: cannot open shared object file: No such file or directory";
thread_local bool failed = false;

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool isLibrary(const char* file)
{
    if (!file)
        return false;
    const char* slash = std::strrchr(file, '/');
    return std::strncmp(slash ? slash + 1 : file, "libcups.so", 10) == 0;
}

} // namespace

extern "C" {

void* dlopen(const char* file, int mode)
{
    if (isLibrary(file)) {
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

// The program looks for the library's file before it tells it missing.
int access(const char* file, int mode)
{
    if (isLibrary(file)) {
        errno = ENOENT;
        return -1;
    }
    static const auto real = next<int (*)(const char*, int)>("access");
    return real(file, mode);
}

} // extern "C"
