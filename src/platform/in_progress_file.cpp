#include "platform/in_progress_file.h"
#include "platform/in_progress_file_p.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::files {

using namespace detail;

namespace {

// ".<target name>.kiv_2000-in-progress.<12 letters or digits>": hidden, named after the file it
// becomes, and marked in a way nobody names a file of their own. The scratch folder of such a
// file is marked ".kiv_2000-scratch." instead and carries the same letters.
constexpr QStringView kMark = u".kiv_2000-in-progress.";
constexpr QStringView kScratchMark = u".kiv_2000-scratch.";
constexpr int kRandomLength = 12;

// The longest a carried name may be, in the system's bytes, so that a marked name stays within
// the system's limit on a name's length.
constexpr int kCarriedLimit = NAME_MAX - 1 - int(kScratchMark.size() > kMark.size() ? kScratchMark.size() : kMark.size()) - kRandomLength;
// A name cut to the limit loses less than one character of its end: up to 4 bytes in UTF-8.
constexpr int kLongestCharacter = 4;

// The byte a writer's hold locks: far past the end of any file the program writes, and far from
// the bytes a database library locks.
constexpr off_t kHoldAt = off_t(1) << 62;

QStringView markOf(Kind kind)
{
    return kind == Kind::File ? kMark : kScratchMark;
}

// The target's name as it stands in a marked name: whole, or cut (between two characters, never
// inside one) so that the marked name stays within the system's limit.
QString nameInMark(const QString& targetName)
{
    QString name = targetName;
    while (encoded(name).size() > kCarriedLimit) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

bool mayBeCut(QStringView carried)
{
    return encoded(carried.toString()).size() > kCarriedLimit - kLongestCharacter;
}

bool randomPartAt(QStringView tail)
{
    if (tail.size() != kRandomLength)
        return false;
    for (const QChar c : tail)
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

// The name of the other half of a marked pair: the scratch folder of an in-progress file, or
// the in-progress file of a scratch folder.
QString partnerOf(QStringView name, Kind kind)
{
    const QStringView mark = markOf(kind);
    const QStringView other = markOf(kind == Kind::File ? Kind::Scratch : Kind::File);
    const QStringView rest = name.chopped(kRandomLength);
    return rest.chopped(mark.size()).toString() + other.toString() + name.right(kRandomLength).toString();
}

// Whether the hold on a file could be had: held now, held by another (a running writer, or a
// cleanup looking at it), or not to be had at all on this file system.
enum class Hold { Held, Busy, Unavailable };

// Takes the hold on an open file, never waiting. The lock belongs to the open file, so it lasts
// as long as the file stays open in this program and is gone the moment the program ends,
// however it ends.
Hold takeHold(int fd)
{
    struct flock lock = holdRange(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return Hold::Held;
    return errno == EAGAIN || errno == EACCES ? Hold::Busy : Hold::Unavailable;
}

// Removes the plain files of a scratch folder (a writer's parts of a workbook: nothing else is
// ever made in one), then the folder when that leaves it empty.
void emptyAndRemove(const QByteArray& path)
{
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
    ::rmdir(path.constData());
}

void removeScratchFolder(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        emptyAndRemove(path);
}

// What a placeholder holds (see takeFreeName): the program's mark and the name of the
// in-progress file that made it, which owns it until it replaces it.
QByteArray placeholderContent(const QByteArray& inProgressName)
{
    return QByteArray("kiv_2000 placeholder of ") + inProgressName + '\n';
}

// Writes every byte at the file's offset: a write the system interrupts or cuts short goes on
// with what is left. 0, or the system's error (ENOSPC for a write that took nothing and gave no
// reason: a full disk, a size limit).
int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

// The name of the last entry of a path, and its folder, as the system splits them.
QByteArray folderPart(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray namePart(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Removes the placeholders an abandoned in-progress file made in its folder: plain files under a
// name of the family it was written for that hold exactly its placeholder text, which carries
// the in-progress file's own random letters. No live writer owns such a file: its owner is
// gone. A file under any other name is the user's, whatever it holds (a copy of a placeholder
// kept by hand, notes), and is not even read.
void removePlaceholdersOf(const QByteArray& inProgressPath, const TargetNames& names)
{
    const QByteArray folder = folderPart(inProgressPath);
    const QByteArray wanted = placeholderContent(namePart(inProgressPath));
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (!names.ofFamily(QFile::decodeName(entry->d_name)))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_size == wanted.size())
            candidates << folder + '/' + entry->d_name;
    }
    ::closedir(dir);
    for (const QByteArray& path : candidates) {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        QByteArray held(wanted.size() + 1, '\0');
        struct stat opened {}, now {};
        const ssize_t n = ::pread(fd, held.data(), static_cast<size_t>(held.size()), 0);
        const bool ours = n == wanted.size() && held.left(n) == wanted && ::fstat(fd, &opened) == 0
                          && ::lstat(path.constData(), &now) == 0 && sameFile(opened, now);
        ::close(fd);
        if (ours)
            ::unlink(path.constData());
    }
}

// How long an in-progress file on a disk not known to carry its locks to every writer must have
// stood unchanged before a cleanup may take it for a leftover: a day. A writer changes its file at
// every write and gives it its name a moment after the last one (the file synced, its mode set,
// one rename), so a file a day old is no running write's, whatever computer it runs on; and a
// leftover of a Save killed on such a disk goes the next day rather than never.
constexpr time_t kUnchangedForSeconds = 24 * 60 * 60;

// Whether a file's last change (its content or its name) is older than that, by this computer's
// clock: a file changed "in the future" by another computer's clock is young.
bool unchangedForADay(const struct stat& st)
{
    const time_t now = ::time(nullptr);
    const time_t changed = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    return now - changed >= kUnchangedForSeconds;
}

// Removes one in-progress file, and its scratch folder, when no one holds it. The hold taken
// here proves that its writer is gone: a writer holds it from the file's creation to its end.
// That proof holds only where a lock reaches every program that may write the file: on a disk
// not known to carry them so (see locksReachOtherComputers) another computer's writer holds
// its file where this hold never sees it, and there the file must also have stood unchanged
// for a day. The name is removed only while it still names what was held, so a file
// that has just taken its target's place is never touched. A file that can't be opened for the
// hold (another user's), or whose file system gives no locks, can't be proved abandoned and
// stays. Only a file of a family of names (a printout's) may have made placeholders.
void removeFileIfAbandoned(const QByteArray& path, const QByteArray& scratch, const TargetNames& names, bool locksReachAll)
{
    struct stat before {};
    if (::lstat(path.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return;
    if (!locksReachAll && !unchangedForADay(before))
        return;
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat held {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && sameFile(before, held) && takeHold(fd) == Hold::Held) {
        struct stat now {};
        if (::lstat(path.constData(), &now) == 0 && sameFile(now, held) && (locksReachAll || unchangedForADay(now))) {
            // The placeholders first: a cleanup stopped half-way leaves the in-progress file,
            // which tells the next one what to look for.
            if (held.st_size > 0 && names.isFamily())
                removePlaceholdersOf(path, names);
            removeScratchFolder(scratch);
            ::unlink(path.constData());
        }
    }
    ::close(fd);
}

// A scratch folder whose in-progress file is gone was left by a writer that is gone too: a
// writer makes its file before the folder and removes the folder before the file takes its name.
void removeScratchIfAbandoned(const QByteArray& path, const QByteArray& file)
{
    struct stat st {};
    if (::lstat(file.constData(), &st) == 0 || errno != ENOENT)
        return; // the file is there: it is the file's hold that decides
    removeScratchFolder(path);
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What the system answers when a file system keeps no modes or no owners for its files.
bool notKept(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

} // namespace

// The steps the parts of the in-progress file share (in_progress_file_p.h).

QByteArray detail::encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString detail::randomPart()
{
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    s.reserve(kRandomLength);
    for (int i = 0; i < kRandomLength; ++i)
        s += QChar(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    return s;
}

std::optional<QStringView> detail::markedTarget(QStringView name, Kind kind)
{
    const QStringView mark = markOf(kind);
    if (!name.startsWith(u'.') || name.size() < 1 + mark.size() + kRandomLength)
        return std::nullopt;
    const QStringView rest = name.chopped(kRandomLength);
    if (!rest.endsWith(mark) || !randomPartAt(name.right(kRandomLength)))
        return std::nullopt;
    return rest.mid(1, rest.size() - 1 - mark.size());
}

bool detail::sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct flock detail::holdRange(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHoldAt;
    lock.l_len = 1;
    return lock;
}

std::optional<QByteArray> detail::physicalFolder(const QByteArray& folder, int* error)
{
    char* resolved = ::realpath(folder.isEmpty() ? "/" : folder.constData(), nullptr);
    if (!resolved) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    QByteArray path(resolved);
    std::free(resolved);
    return path;
}

QString followLinks(const QString& path, int* error)
{
    // Made absolute, never cleaned as text: a ".." is the system's to take.
    QByteArray at = encoded(path);
    if (!at.startsWith('/'))
        at = encoded(QDir::currentPath()) + '/' + at;
    for (int hops = 0; hops < 40; ++hops) {
        // The folder of each hop is taken as the system takes it: the links on the way followed
        // first, and only then its "..", so that a link's ".." leads where the system leads it.
        const qsizetype slash = at.lastIndexOf('/');
        const QByteArray name = at.mid(slash + 1);
        int folderError = 0;
        const std::optional<QByteArray> folder = physicalFolder(at.left(slash), &folderError);
        if (!folder) {
            if (folderError == ELOOP) {
                if (error)
                    *error = ELOOP;
                return QString();
            }
            // A folder that is not there (or not to be searched): the name stays as it is
            // written, and the write meets the system's reason.
            return QFile::decodeName(at);
        }
        if (name.isEmpty() || name == "." || name == "..") {
            const std::optional<QByteArray> whole = physicalFolder(at, nullptr);
            return QFile::decodeName(whole ? *whole : at);
        }
        at = (*folder == "/" ? QByteArray() : *folder) + '/' + name;
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return QFile::decodeName(at);
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.constData(), to.data(), static_cast<size_t>(to.size()));
        if (n <= 0)
            return QFile::decodeName(at);
        to.truncate(n);
        at = to.startsWith('/') ? to : (*folder == "/" ? QByteArray() : *folder) + '/' + to;
    }
    if (error)
        *error = ELOOP;
    return QString();
}

namespace {

// Whether the file `name` (as the system reads the name), whose stat is `st`, may be replaced.
bool replaceable(const QByteArray& name, const struct stat& st)
{
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return false;
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0)
        return true;
    return errno != EACCES && errno != EPERM && errno != EROFS;
}

} // namespace

Refusal refusalOf(int error)
{
    switch (error) {
    case 0:
        return Refusal::None;
    case ELOOP:
        return Refusal::LinkLoop;
    case EACCES:
    case EPERM:
    case EROFS:
        return Refusal::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return Refusal::FolderMissing;
    case EISDIR:
        return Refusal::IsFolder;
    default:
        return Refusal::Failed;
    }
}

Destination destinationOf(const QString& name, Landing landing, const QString& madeWhenMissing)
{
    Destination d;
    int error = 0;
    if (landing == Landing::Replace) {
        d.file = followLinks(name, &error);
    } else {
        // A free name is never one of a link: only the folder's links are followed.
        const QByteArray named = encoded(name);
        const QString folder = followLinks(QFile::decodeName(folderPart(named)), &error);
        if (!folder.isEmpty())
            d.file = (folder == u"/" ? QString() : folder) + u'/' + QFile::decodeName(namePart(named));
    }
    if (d.file.isEmpty()) {
        d.refusal = Refusal::LinkLoop;
        return d;
    }
    const QByteArray file = encoded(d.file);
    const QByteArray folder = folderPart(file);
    struct stat st {};
    const bool there = ::stat(file.constData(), &st) == 0;
    if (landing == Landing::Replace) {
        d.exists = there;
        if (there && S_ISDIR(st.st_mode)) {
            d.refusal = Refusal::IsFolder;
            return d;
        }
        // The one look at the file above, by the name the write uses.
        if (there && !replaceable(file, st)) {
            d.refusal = Refusal::ReadOnlyFile;
            return d;
        }
    }
    const auto isFolder = [](const QByteArray& path) {
        struct stat f {};
        return ::stat(path.constData(), &f) == 0 && S_ISDIR(f.st_mode);
    };
    if (!isFolder(folder)) {
        // Only the folder named, as it is named, is made.
        const auto trimmed = [](QString path) {
            while (path.size() > 1 && path.endsWith(u'/'))
                path.chop(1);
            return path;
        };
        const bool makeIt = !madeWhenMissing.isEmpty() && trimmed(QFile::decodeName(folderPart(encoded(name)))) == trimmed(madeWhenMissing);
        if (!makeIt || !QDir().mkpath(madeWhenMissing) || !isFolder(folder)) {
            d.refusal = Refusal::FolderMissing;
            return d;
        }
    }
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0 && refusalOf(errno) == Refusal::NoPermission) {
        d.refusal = Refusal::NoPermission;
        d.error = errno;
    }
    return d;
}

TargetNames TargetNames::one(const QString& name)
{
    TargetNames names;
    names.start_ = nameInMark(name);
    return names;
}

TargetNames TargetNames::family(const QString& start, const QString& end)
{
    TargetNames names;
    names.start_ = start;
    names.end_ = end;
    names.one_ = false;
    return names;
}

bool TargetNames::ofFamily(QStringView fileName) const
{
    return !one_ && fileName.size() >= start_.size() + end_.size() && fileName.startsWith(start_) && fileName.endsWith(end_);
}

bool TargetNames::marks(QStringView entryName) const
{
    for (const Kind kind : {Kind::File, Kind::Scratch}) {
        const std::optional<QStringView> carried = markedTarget(entryName, kind);
        if (!carried)
            continue;
        if (one_) {
            if (*carried == start_)
                return true;
        } else if (carried->startsWith(start_) && carried->endsWith(end_)) {
            return true;
        } else if (mayBeCut(*carried) && (carried->startsWith(start_) || QStringView(start_).startsWith(*carried))) {
            return true;
        }
    }
    return false;
}

void removeAbandoned(const QString& folder, const TargetNames& names)
{
    const QByteArray where = encoded(folder);
    std::optional<bool> locksReachAll; // looked at once, when a marked file is found
    DIR* dir = ::opendir(where.constData());
    if (!dir)
        return;
    QList<std::pair<QString, Kind>> marked;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!names.marks(name))
            continue;
        marked.push_back({name, markedTarget(name, Kind::File) ? Kind::File : Kind::Scratch});
    }
    ::closedir(dir);
    for (const auto& [name, kind] : marked) {
        const QByteArray path = where + '/' + encoded(name);
        const QByteArray partner = where + '/' + encoded(partnerOf(name, kind));
        if (kind == Kind::File) {
            if (!locksReachAll)
                locksReachAll = locksReachOtherComputers(folder);
            removeFileIfAbandoned(path, partner, names, *locksReachAll);
        }
        else
            removeScratchIfAbandoned(path, partner);
    }
}

namespace {

// The umask as Linux tells it in /proc/self/status ("Umask:\t0022"), which leaves it as it is;
// only where that is not told (no /proc) is it set and set back.
mode_t currentUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        QByteArray status;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            status.append(buffer, n);
        }
        ::close(fd);
        const qsizetype at = status.indexOf("\nUmask:");
        if (at >= 0) {
            bool ok = false;
            const mode_t mask = status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).trimmed().toUInt(&ok, 8);
            if (ok)
                return mask & 0777;
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

mode_t newFileMode()
{
    return 0666 & ~currentUmask();
}

InProgressFile::~InProgressFile()
{
    drop();
}

bool InProgressFile::create(const QString& target)
{
    return create(target, TargetNames::one(QFile::decodeName(namePart(encoded(target)))));
}

bool InProgressFile::create(const QString& target, const TargetNames& cleanup)
{
    drop();
    const QByteArray path = encoded(target);
    const QString folder = QFile::decodeName(folderPart(path));
    const QString targetName = QFile::decodeName(namePart(path));
    removeAbandoned(folder, cleanup);
    const QString prefix = (folder == u"/" ? QString() : folder) + u'/' + u'.' + nameInMark(targetName) + kMark.toString();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = prefix + randomPart();
        const QByteArray name = encoded(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        // Between the creation and the hold another copy's cleanup may have taken the file for
        // an abandoned one (it holds it now, or has removed it): another name is made. A file
        // system without locks gives no hold: the write goes on without one.
        if (takeHold(fd) == Hold::Busy) {
            ::close(fd);
            continue;
        }
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) != 0) {
            error_ = errno;
            ::close(fd);
            ::unlink(name.constData());
            return false;
        }
        if (::lstat(name.constData(), &named) != 0 || !sameFile(mine, named)) {
            ::close(fd);
            continue;
        }
        path_ = path;
        fd_ = fd;
        error_ = 0;
        return true;
    }
    error_ = EEXIST;
    return false;
}

QString InProgressFile::makeScratchFolder()
{
    if (fd_ < 0 || path_.isEmpty()) {
        error_ = EBADF;
        return QString();
    }
    if (scratch_.isEmpty()) {
        const QString name = QFileInfo(path_).fileName();
        const QString folder = QFileInfo(path_).absolutePath() + u'/' + partnerOf(name, Kind::File);
        if (::mkdir(encoded(folder).constData(), 0700) != 0) {
            error_ = errno;
            return QString();
        }
        scratch_ = folder;
    }
    return scratch_;
}

bool InProgressFile::write(const QByteArray& bytes)
{
    if (const int error = writeAll(fd_, bytes.constData(), bytes.size())) {
        error_ = error;
        return false;
    }
    return true;
}

bool InProgressFile::sync(const struct stat* old)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    removeScratch();
    // The owner first (a change of owner clears the set-id bits), then the mode. Root gives the
    // old file's owner and group; anyone else keeps the old group where they are a member of it.
    // What a file system keeps no owners or modes for stays as it made the file.
    if (old) {
        const bool root = ::geteuid() == 0;
        if (::fchown(fd_, root ? old->st_uid : uid_t(-1), old->st_gid) != 0 && root)
            ::fchown(fd_, uid_t(-1), old->st_gid);
    }
    const mode_t mode = old ? (old->st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0 && !notKept(errno)) {
        error_ = errno;
        drop();
        return false;
    }
    // A network disk, or one through FUSE, may take a write before it has the room for it and
    // tell a full disk only when a handle of the file is closed or the file is synced: a second
    // handle is closed first (the file stays held by this one), then the whole file is synced.
    const int second = ::dup(fd_);
    if (second < 0 || (::close(second) != 0 && errno != EINTR)) {
        error_ = errno;
        drop();
        return false;
    }
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        error_ = errno;
        drop();
        return false;
    }
    return true;
}

bool InProgressFile::replace(const QString& target)
{
    struct stat old {};
    const bool hadOne = ::stat(encoded(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    return renameOver(target, hadOne ? &old : nullptr, AfterAFailedRename::PutBack);
}

bool InProgressFile::renameOver(const QString& target, const struct stat* old, AfterAFailedRename after)
{
    if (!sync(old))
        return false;
    if (::rename(encoded(path_).constData(), encoded(target).constData()) != 0) {
        error_ = errno;
        if (after == AfterAFailedRename::Fail || !putBack(target, old)) {
            drop();
            return false;
        }
    }
    tookName(target);
    return true;
}

void InProgressFile::tookName(const QString& name)
{
    // The file is the one of that name now: nothing is left to remove.
    path_.clear();
    syncFolder(QFileInfo(name).absolutePath());
    release();
}

QString InProgressFile::takeFreeName(const std::function<QString(int)>& nameFor, int tries)
{
    if (!sync(nullptr))
        return QString();
    const QByteArray from = encoded(path_);
    // A second name for the file, made only where no file is, then the in-progress name goes.
    // A folder that takes no second names (removable disks, network shares) renames without
    // replacing instead; one that takes no rename flags either gets the name first as an empty
    // file of the program's own, made only where no file is, which the whole file then replaces.
    enum class Way { Link, RenameNoReplace, Placeholder } way = Way::Link;
    for (int i = 1; i <= tries; ++i) {
        const QString name = nameFor(i);
        const QByteArray to = encoded(name);
        int rc = -1;
        for (;;) {
            if (way == Way::Link) {
                rc = ::link(from.constData(), to.constData());
                if (rc == 0)
                    ::unlink(from.constData());
                else if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
                    way = Way::RenameNoReplace;
                    continue;
                }
            } else if (way == Way::RenameNoReplace) {
                rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
                if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    way = Way::Placeholder;
                    continue;
                }
            } else {
                // The placeholder names this file as its owner at once, so that a cleanup
                // that finds this file abandoned removes it too.
                const QByteArray mark = placeholderContent(namePart(from));
                const int placeholder = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (placeholder >= 0) {
                    // Written as carefully as the file itself: a write interrupted or cut short
                    // goes on, so that a placeholder always names its owner whole.
                    const int markError = writeAll(placeholder, mark.constData(), mark.size());
                    const bool marked = markError == 0;
                    struct stat made {};
                    ::fstat(placeholder, &made);
                    ::close(placeholder);
                    if (marked) {
                        rc = ::rename(from.constData(), to.constData());
                    } else {
                        rc = -1;
                        errno = markError;
                    }
                    if (rc != 0) {
                        const int err = errno;
                        struct stat now {};
                        if (::lstat(to.constData(), &now) == 0 && sameFile(now, made) && now.st_size <= mark.size())
                            ::unlink(to.constData());
                        errno = err;
                    }
                }
            }
            break;
        }
        if (rc == 0) {
            tookName(name);
            return name;
        }
        if (errno != EEXIST) {
            error_ = errno;
            drop();
            return QString();
        }
    }
    error_ = EEXIST;
    drop();
    return QString();
}

void InProgressFile::removeScratch()
{
    if (!scratch_.isEmpty())
        removeScratchFolder(encoded(scratch_));
    scratch_.clear();
}

void InProgressFile::drop()
{
    removeScratch();
    if (!path_.isEmpty())
        ::unlink(encoded(path_).constData());
    path_.clear();
    release();
}

void InProgressFile::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace kiv::files
