#include "platform/folder_files.h"

#include <QFile>
#include <dirent.h>
#include <sys/stat.h>

namespace kiv {

std::optional<QStringList> filesIn(const QString& folder, const WantedName& wanted, HiddenFiles hidden)
{
    const QByteArray where = QFile::encodeName(folder);
    DIR* dir = ::opendir(where.constData());
    if (!dir)
        return std::nullopt;
    QStringList files;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        if (raw[0] == '.' && hidden == HiddenFiles::Left)
            continue;
        const QString name = QFile::decodeName(raw);
        // The name is judged before the entry is looked at: an entry nobody wants is never
        // followed, whatever it leads to.
        if (!wanted(name))
            continue;
        switch (entry->d_type) {
        case DT_REG:
            files << name;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat info;
            if (::fstatat(::dirfd(dir), raw, &info, 0) == 0 && S_ISREG(info.st_mode))
                files << name;
            break;
        }
        default: // a folder, a device, a pipe, a socket
            break;
        }
    }
    ::closedir(dir);
    return files;
}

} // namespace kiv
