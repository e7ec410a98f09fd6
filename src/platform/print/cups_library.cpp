#define KIV_CUPS_LIBRARY_ITSELF
#include "platform/print/cups_library.h"

#include "kiv_config.h"

#include <dlfcn.h>
#include <mutex>

namespace kiv::printservice {

namespace {

struct Opened {
    CupsLibrary library;
    bool ok = false;
    bool missing = false;
    QString error;
};

const Opened& opened()
{
    static Opened once;
    static std::once_flag flag;
    std::call_once(flag, [] {
        void* handle = dlopen(KIV_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            once.error = why ? QString::fromLocal8Bit(why) : QStringLiteral(KIV_CUPS_LIBRARY);
            // The loader names the file it did not find: this one, not a library it needs.
            once.missing = once.error.startsWith(QStringLiteral(KIV_CUPS_LIBRARY ": cannot open shared object file: No such file"));
            return;
        }
        bool all = true;
#define KIV_CUPS_RESOLVE(name)                                                                                         \
    if (all) {                                                                                                         \
        once.library.name = reinterpret_cast<decltype(once.library.name)>(dlsym(handle, #name));                       \
        if (!once.library.name) {                                                                                      \
            const char* why = dlerror();                                                                               \
            once.error = why ? QString::fromLocal8Bit(why) : QStringLiteral(KIV_CUPS_LIBRARY ": " #name);              \
            all = false;                                                                                               \
        }                                                                                                              \
    }
        KIV_CUPS_FUNCTIONS(KIV_CUPS_RESOLVE)
#undef KIV_CUPS_RESOLVE
        if (!all) {
            once.library = CupsLibrary{};
            dlclose(handle);
            return;
        }
        once.ok = true;
    });
    return once;
}

} // namespace

const CupsLibrary* cupsLibrary()
{
    const Opened& o = opened();
    return o.ok ? &o.library : nullptr;
}

QString cupsLibraryError()
{
    return opened().error;
}

bool cupsLibraryMissing()
{
    return opened().missing;
}

QString cupsLibraryName()
{
    return QStringLiteral(KIV_CUPS_LIBRARY);
}

} // namespace kiv::printservice
