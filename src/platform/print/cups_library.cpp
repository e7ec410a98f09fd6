#define KIV_CUPS_LIBRARY_ITSELF
#include "platform/print/cups_library.h"

#include "kiv_config.h"
#include "platform/loader_path.h"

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
            // Not installed when no file of its name is where the loader looks: told by the disk,
            // not by the loader's words, which the C library gives in the user's language. A file
            // there that cannot be opened (another architecture's, damaged, or needing a library
            // that is missing) keeps the loader's reason.
            once.missing = !onLoaderPath(QByteArrayLiteral(KIV_CUPS_LIBRARY));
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
