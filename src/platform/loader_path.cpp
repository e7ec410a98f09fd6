#include "platform/loader_path.h"

#include "kiv_config.h"

#include <QFile>
#include <QList>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace kiv {

namespace {

// The loader's cache, as the C library's ldconfig writes it: a header, a table of entries (each
// an architecture's flags, the library's name and its path, the texts given as offsets from the
// header), then the texts. An older cache puts a table of its own older kind before it.
constexpr char kCacheFile[] = "/etc/ld.so.cache";
constexpr char kOldMagic[] = "ld.so-1.7.0";
constexpr qsizetype kOldHeader = 16; // magic, count
constexpr qsizetype kOldEntry = 12;  // flags, name, path
constexpr char kNewMagic[] = "glibc-ld.so.cache1.1";
constexpr qsizetype kNewHeader = 48;
constexpr qsizetype kNewEntry = 24; // flags, name, path, unused, hardware capabilities

// The entries this architecture's loader takes: the C library's own kind for it, or the plain
// kind any loader takes. Elsewhere every entry counts.
#if defined(__x86_64__) && defined(__LP64__)
constexpr std::int32_t kThisArchitecture = 0x0303;
#elif defined(__aarch64__) && defined(__LP64__)
constexpr std::int32_t kThisArchitecture = 0x0a03;
#else
constexpr std::int32_t kThisArchitecture = 0;
#endif
constexpr std::int32_t kAnyArchitecture = 1;

template <class T>
bool readAt(const QByteArray& bytes, qsizetype at, T& value)
{
    if (at < 0 || at > bytes.size() - qsizetype(sizeof(T)))
        return false;
    std::memcpy(&value, bytes.constData() + at, sizeof(T));
    return true;
}

// The text at `at`, up to its terminating zero; empty when it runs past the end.
QByteArray textAt(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at >= bytes.size())
        return QByteArray();
    const qsizetype end = bytes.indexOf('\0', at);
    return end < 0 ? QByteArray() : bytes.mid(at, end - at);
}

QList<QByteArray> cachedPaths(const QByteArray& name)
{
    QFile file(QString::fromLatin1(kCacheFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray cache = file.readAll();
    qsizetype start = 0;
    if (cache.startsWith(kOldMagic)) {
        std::uint32_t count = 0;
        if (!readAt(cache, 12, count))
            return {};
        start = (kOldHeader + qsizetype(count) * kOldEntry + 7) & ~qsizetype(7);
    }
    if (cache.mid(start, qsizetype(sizeof kNewMagic) - 1) != kNewMagic)
        return {};
    std::uint32_t count = 0;
    if (!readAt(cache, start + 20, count))
        return {};
    QList<QByteArray> paths;
    for (qsizetype i = 0; i < qsizetype(count); ++i) {
        const qsizetype at = start + kNewHeader + i * kNewEntry;
        std::int32_t flags = 0;
        std::uint32_t key = 0, value = 0;
        if (!readAt(cache, at, flags) || !readAt(cache, at + 4, key) || !readAt(cache, at + 8, value))
            break;
        if (kThisArchitecture != 0 && flags != kThisArchitecture && flags != kAnyArchitecture)
            continue;
        if (textAt(cache, start + qsizetype(key)) == name) {
            const QByteArray path = textAt(cache, start + qsizetype(value));
            if (!path.isEmpty())
                paths << path;
        }
    }
    return paths;
}

// The system's default library folders, searched last: this architecture's own, then the
// common ones.
QList<QByteArray> defaultFolders()
{
    QList<QByteArray> folders;
    const QByteArray architecture = KIV_LIBRARY_ARCHITECTURE;
    if (!architecture.isEmpty())
        folders << "/lib/" + architecture << "/usr/lib/" + architecture;
    if (sizeof(void*) == 8)
        folders << "/lib64" << "/usr/lib64";
    folders << "/lib" << "/usr/lib";
    return folders;
}

// The files the loader would try for that name, in its order.
QList<QByteArray> loaderCandidates(const QByteArray& name)
{
    if (name.contains('/'))
        return {name};
    QList<QByteArray> files;
    // The loader splits LD_LIBRARY_PATH at colons and semicolons; an empty folder is the
    // current one.
    const QByteArray searched = qgetenv("LD_LIBRARY_PATH");
    qsizetype from = 0;
    while (!searched.isEmpty() && from <= searched.size()) {
        qsizetype end = from;
        while (end < searched.size() && searched[end] != ':' && searched[end] != ';')
            ++end;
        const QByteArray folder = searched.mid(from, end - from);
        files << (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        from = end + 1;
    }
    files << cachedPaths(name);
    for (const QByteArray& folder : defaultFolders())
        files << folder + '/' + name;
    return files;
}

} // namespace

bool onLoaderPath(const QByteArray& name)
{
    for (const QByteArray& file : loaderCandidates(name))
        if (::access(file.constData(), F_OK) == 0)
            return true;
    return false;
}

} // namespace kiv
