// Loaded with LD_PRELOAD into a test program: a computer whose C library speaks French. The
// loader's reasons that dlerror() gives come in the words of the C library's French messages,
// whether or not those messages and a French locale are installed here; everything else is the
// loader's as it is. Preloaded before another library that replaces dlerror(), it puts that
// one's words into French too.
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// The loader's words and the C library's French for them.
const char* const kWords[][2] = {
    {"cannot open shared object file", "Ne peut ouvrir le fichier d'objet partagé"},
    {"No such file or directory", "Aucun fichier ou dossier de ce type"},
    {"invalid ELF header", "en-tête ELF invalide"},
    {"file too short", "fichier trop court"},
};

thread_local std::string said;

// The loader's own dlerror(), found once the library is loaded: finding it later, within a
// call, would clear the reason that call is to give.
char* (*real)() = nullptr;
__attribute__((constructor)) void findReal()
{
    real = reinterpret_cast<char* (*)()>(dlsym(RTLD_NEXT, "dlerror"));
}

} // namespace

extern "C" char* dlerror()
{
    if (!real) // called before the constructor, by a sanitizer's runtime as it starts
        findReal();
    const char* english = real();
    if (!english)
        return nullptr;
    said = english;
    for (const auto& w : kWords) {
        const std::size_t at = said.find(w[0]);
        if (at != std::string::npos)
            said.replace(at, std::strlen(w[0]), w[1]);
    }
    return said.data();
}
