// What happens when a replace fails, on sshfs and the other FUSE disks above all: the rename of
// the new file over the old one fails, and the name must not be left empty where anything can
// be done. Three ways, in this order:
// - the new file was removed under its writer (another computer's cleanup, a hand): a copy of
//   what its handle still holds takes the name;
// - the old file went first (libfuse moves a file held open aside to ".fuse_hidden..." before the
//   rename) and the rename failed after: the new file takes the empty name;
// - else the old file comes back, found among the moved-aside files by its device and inode, as
//   a copy, and only where the name is still free: a file another computer wrote under it
//   meanwhile is never replaced.
#include "platform/in_progress_file.h"
#include "platform/in_progress_file_p.h"

#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::files {

using namespace detail;

namespace {

// Gives `from` the name `to` only where no file has it: a second name then the first removed,
// else a rename that does not replace, else (a disk that takes neither, sshfs among them) a
// rename once the name is seen free. 0, or the system's error (EEXIST where a file has it).
int takeNameIfFree(const QByteArray& from, const QByteArray& to)
{
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
        return errno;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0 || errno != ENOENT)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Copies the whole of an open file into a new in-progress file beside `target`. False when it
// can't be read or written whole.
bool copyInto(InProgressFile& copy, int fd, const QString& target)
{
    if (!copy.create(target))
        return false;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!copy.write(QByteArray::fromRawData(buffer, n)))
            return false;
        at += n;
    }
}

// The file a FUSE disk moved aside to a ".fuse_hidden..." name in `folder`, found by the device
// and inode it had under its own name (libfuse keeps them through the move), opened for reading;
// -1 when none is there.
int openMovedAside(const QByteArray& folder, const struct stat& old)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(dir)) {
        if (!movedAsideName(entry->d_name))
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && sameFile(st, old)) {
            found = fd;
            break;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool InProgressFile::putBack(const QString& target, const struct stat* old)
{
    const QByteArray from = encoded(path_);
    const QByteArray to = encoded(target);
    struct stat mine {}, named {};
    const bool stillNamed = ::fstat(fd_, &mine) == 0 && ::lstat(from.constData(), &named) == 0 && sameFile(mine, named);
    const bool targetGone = old && ::lstat(to.constData(), &named) != 0 && errno == ENOENT;
    if (!stillNamed) {
        // Removed under its writer (by another computer's cleanup, or by hand): the file is
        // still whole behind its handle, and a copy of it takes the name.
        InProgressFile copy;
        if (copyInto(copy, fd_, target) && copy.replaceOnce(target, old)) {
            path_.clear();
            return true;
        }
    } else if (targetGone && ::rename(from.constData(), to.constData()) == 0) {
        // The old file went first (a FUSE disk moves it aside before the rename, and the rename
        // failed after): with the name free, the new one takes it now.
        path_.clear();
        return true;
    }
    if (!targetGone)
        return false;
    // The name is left empty: the old file comes back from where the disk moved it, as a copy (a
    // file libfuse moved aside is removed by libfuse itself once it is closed, whatever its name
    // has become), and only where no other file has taken the name meanwhile.
    const int aside = openMovedAside(encoded(QFileInfo(target).absolutePath()), *old);
    if (aside < 0)
        return false;
    InProgressFile copy;
    if (copyInto(copy, aside, target) && copy.sync(old) && takeNameIfFree(encoded(copy.path_), to) == 0) {
        copy.path_.clear();
        copy.release();
    }
    ::close(aside);
    return false;
}

bool InProgressFile::replaceOnce(const QString& target, const struct stat* old)
{
    // The old file's mode and owner, as the first try saw them: the name may be empty now.
    struct stat now {};
    if (!old && ::stat(encoded(target).constData(), &now) == 0 && S_ISREG(now.st_mode))
        old = &now;
    return renameOver(target, old, AfterAFailedRename::Fail);
}

} // namespace kiv::files
