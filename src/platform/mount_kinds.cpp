#include "platform/mount_kinds.h"
#include "platform/in_progress_file.h"
#include "platform/in_progress_file_p.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kiv::files {

using namespace detail;

bool detail::movedAsideName(const char* name)
{
    return std::strncmp(name, ".fuse_hidden", 12) == 0;
}

bool locksWork(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return true; // the reader meets the reason itself
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    const bool works = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 || (errno != ENOLCK && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL);
    ::close(fd);
    return works;
}

namespace {

// A mount as a line of /proc/self/mountinfo tells it: "id parent major:minor root point options
// [optional fields...] - type source super-options". Nothing for a line of another shape.
struct Mount {
    QByteArray device, point, type;
};

// A field of the mount table with its escapes taken back: a space, a tab, a new line or a
// backslash in a name stands there as a backslash and three octal digits ("\040").
QByteArray unescaped(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto octal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::optional<Mount> mountOfLine(QByteArrayView line)
{
    const QList<QByteArray> fields = line.toByteArray().split(' ');
    if (fields.size() < 10)
        return std::nullopt;
    const qsizetype dash = fields.indexOf("-", 6);
    if (dash < 0 || dash + 3 >= fields.size())
        return std::nullopt;
    return Mount{fields[2], unescaped(fields[4]), fields[dash + 1]};
}

// The line of the mount table for the mount that holds `folder`: the last one of its device (the
// mount on top); else, where no line has that device (a btrfs subvolume gives its files a device
// of its own), the last of the longest mount points the folder's path lies under. Nothing where
// it can't be told.
std::optional<QByteArray> mountLineOf(const QByteArray& folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return std::nullopt;
    const std::optional<QByteArray> path = physicalFolder(folder, nullptr);
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!path || !info.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray device = QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
    std::optional<QByteArray> byDevice, byPath;
    qsizetype longest = -1;
    for (const QByteArray& line : info.readAll().split('\n')) {
        const std::optional<Mount> mount = mountOfLine(line);
        if (!mount)
            continue;
        if (mount->device == device)
            byDevice = line;
        const bool under = *path == mount->point || mount->point == "/"
                           || (path->startsWith(mount->point) && path->at(mount->point.size()) == '/');
        if (under && mount->point.size() >= longest) {
            longest = mount->point.size();
            byPath = line;
        }
    }
    return byDevice ? byDevice : byPath;
}

// The kinds of disk whose locks reach every program that may write a file there. A disk of this
// computer's own: its files are written from this computer alone, so a lock taken here is seen by
// every writer. An overlay writes into a folder of this computer's (a network disk can't take its
// writes). FUSE on a device or an image of this computer's (a FAT or exFAT stick, an NTFS or
// ext disk through FUSE) too.
constexpr const char* kLocalKinds[] = {
    "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "tmpfs", "ramfs", "vfat", "msdos", "exfat", "ntfs3", "hfsplus", "hfs",
    "jfs", "reiserfs", "nilfs2", "zfs", "bcachefs", "overlay", "udf", "fuseblk", "fuse.fusefat", "fuse.exfat",
    "fuse.exfat-fuse", "fuse.ntfs-3g", "fuse.fuse2fs", "fuse.fuse-ext2",
};

} // namespace

bool locksReachEveryWriter(QByteArrayView mountInfoLine)
{
    // Any kind not named is one whose locks may stay on each computer, whatever its options say:
    // sshfs and every other FUSE disk (each client keeps its own), SMB (a share mounted with
    // nobrl keeps them on the client, and the mount line doesn't always tell), NFS (mounted with
    // nolock or local_lock, or served by a server that forgets them at a restart), 9p, virtiofs,
    // cluster disks and kinds this program has never heard of.
    const std::optional<Mount> mount = mountOfLine(mountInfoLine);
    if (!mount)
        return false;
    // A FUSE disk of a device may carry its driver's name after the kind ("fuseblk.ntfs").
    const QByteArray kind = mount->type.startsWith("fuseblk.") ? QByteArray("fuseblk") : mount->type;
    return std::any_of(std::begin(kLocalKinds), std::end(kLocalKinds), [&](const char* local) { return kind == local; });
}

bool locksReachOtherComputers(const QString& folder)
{
    const std::optional<QByteArray> line = mountLineOf(encoded(folder));
    return line && locksReachEveryWriter(*line);
}

bool replaceMayBeUnderWay(const QString& folder, const QString& targetName)
{
    const QByteArray where = encoded(folder);
    struct statfs disk {};
    if (::statfs(where.constData(), &disk) == 0 && disk.f_type == FUSE_SUPER_MAGIC)
        return true;
    DIR* dir = ::opendir(where.constData());
    if (!dir)
        return false;
    const TargetNames target = TargetNames::one(targetName);
    bool seen = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        // libfuse's name for the old file moved aside, or the new file about to take the name.
        if (movedAsideName(entry->d_name) || target.marks(QFile::decodeName(entry->d_name))) {
            seen = true;
            break;
        }
    }
    ::closedir(dir);
    return seen;
}

namespace {

// Whether an in-progress file is held by its writer, or may be: its hold can't be told (another
// user's file, a file system without locks). False for a file no one holds, and for one gone
// since it was seen (it has taken its name: that replace is over).
bool heldOrUnknown(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno != ENOENT;
    struct flock lock = holdRange(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

bool replaceSeenUnderWay(const QString& folder, const QString& targetName)
{
    const QByteArray where = encoded(folder);
    DIR* dir = ::opendir(where.constData());
    if (!dir)
        return false;
    const TargetNames target = TargetNames::one(targetName);
    QList<QByteArray> inProgress;
    bool seen = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        if (movedAsideName(entry->d_name)) {
            seen = true;
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (markedTarget(name, Kind::File) && target.marks(name))
            inProgress << where + '/' + entry->d_name;
    }
    ::closedir(dir);
    return seen || std::any_of(inProgress.cbegin(), inProgress.cend(), heldOrUnknown);
}

bool takesWritesInPlace(const QString& folder)
{
    const QByteArray probe = encoded(folder + u"/.kiv_2000-probe."_qs + randomPart());
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // the writer meets the reason itself
    char back[4] = {};
    const bool taken = ::write(fd, "ab", 2) == 2 && ::pwrite(fd, "c", 1, 0) == 1 && ::pwrite(fd, "d", 1, 2) == 1
                       && ::unlink(probe.constData()) == 0 && ::pread(fd, back, 3, 0) == 3 && QByteArray(back, 3) == "cbd";
    ::close(fd);
    ::unlink(probe.constData());
    return taken;
}

} // namespace kiv::files
