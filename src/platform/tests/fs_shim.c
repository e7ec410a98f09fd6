/* The answers of the file systems people save to, for the files under one folder, given to a
 * program started with this library preloaded (LD_PRELOAD):
 *   KIV_FS_SHIM_ROOT  the folder whose files answer so (nothing else is touched)
 *   KIV_FS_SHIM       the answers, words separated by commas:
 *     modes             no modes and no owners are kept: chmod and chown answer ENOSYS (a FAT
 *                       stick through FUSE)
 *     links             no second names and no rename flags: link answers EPERM, renameat2 with
 *                       flags EINVAL, or EEXIST where a file has the name (exFAT, FAT, sshfs)
 *     no-locks          the lock manager can't be reached: every lock answers ENOLCK (NFS)
 *     short-writes      a write into a file of the folder is interrupted before it starts every
 *                       other time (EINTR) and otherwise takes at most 7 bytes, as a write a
 *                       signal cuts short does (notes "short-writes")
 *     stop-at-rename    a rename into the folder never returns: the program stops there, to be
 *                       killed at that step by the test (notes "stopped")
 *     two-step-replace  a rename over an existing file replaces it in two steps, as libfuse's
 *                       high-level layer does for a file another program holds open (sshfs,
 *                       exFAT and FAT through FUSE): the old file first moves to a hidden
 *                       ".fuse_hidden<hex>" name in its folder, and only after a pause
 *                       (KIV_FS_SHIM_PAUSE_US microseconds, 2000 when unset) does the new file
 *                       take the name; the hidden one is then removed
 *     full              a disk with KIV_FS_SHIM_SPACE bytes free (0 when unset) for a file of
 *                       the folder: a write past that takes what fits, then answers ENOSPC
 *                       (notes "full")
 *     full-at-sync      a network disk that takes writes it has no room for and tells it only
 *                       when the file is synced: fsync and fdatasync of a file of the folder
 *                       holding more than KIV_FS_SHIM_SPACE bytes answer ENOSPC (notes
 *                       "full-at-sync")
 *     full-at-close     the same, told only when a handle of the file is closed: close answers
 *                       ENOSPC, the handle closed all the same (notes "full-at-close")
 *     rename-fails      a rename into the folder fails (EIO): at once where the name is free,
 *                       and after the old file has moved aside where it replaces one (with
 *                       two-step-replace: the old file is left under its hidden name, the name
 *                       empty) (notes "rename-fails")
 *     taken-at-link     another computer writes a file under a free name of the folder the moment
 *                       this program gives a file that name as a second one: the file "another
 *                       computer's store\n" is there first, and the link answers EEXIST (notes
 *                       "taken")
 *     mounts            the mount table (/proc/self/mountinfo) is read from the file "mountinfo"
 *                       in KIV_FS_SHIM_ROOT (notes "mounts")
 *     clock             the clock (time) is KIV_FS_SHIM_AHEAD seconds ahead (notes "clock")
 *     hold-reads        a disk that stops answering: while the file named by KIV_FS_SHIM_HOLD
 *                       exists, an open of a path in the folder and a read of a file in it do
 *                       not return; they go on once the file is gone (notes "held" once for
 *                       each call held)
 *   KIV_FS_SHIM_LOG   a file that gets one line for each call answered so ("modes", "links",
 *                     "locks", "short-writes", "stopped", "two-step-replace", "full",
 *                     "full-at-sync", "full-at-close", "held", "rename-fails", "taken", "mounts", "clock"), so that a test knows the answers
 *                     were met. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static int answers(const char* word)
{
    const char* all = getenv("KIV_FS_SHIM");
    if (!all)
        return 0;
    const size_t n = strlen(word);
    for (const char* at = strstr(all, word); at; at = strstr(at + 1, word))
        if ((at == all || at[-1] == ',') && (at[n] == '\0' || at[n] == ','))
            return 1;
    return 0;
}

static int underRoot(const char* path)
{
    const char* root = getenv("KIV_FS_SHIM_ROOT");
    if (!root || !*root || !path)
        return 0;
    char absolute[PATH_MAX];
    if (path[0] != '/') {
        if (!getcwd(absolute, sizeof absolute))
            return 0;
        strncat(absolute, "/", sizeof absolute - strlen(absolute) - 1);
        strncat(absolute, path, sizeof absolute - strlen(absolute) - 1);
        path = absolute;
    }
    const size_t n = strlen(root);
    return strncmp(path, root, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

static int fdUnderRoot(int fd)
{
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return underRoot(path);
}

static void note(const char* what)
{
    const char* log = getenv("KIV_FS_SHIM_LOG");
    if (log) {
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const ssize_t ignored = write(fd, what, strlen(what));
            const ssize_t ignored2 = write(fd, "\n", 1);
            (void)ignored;
            (void)ignored2;
            close(fd);
        }
    }
}

static int refuse(const char* what, int error)
{
    note(what);
    errno = error;
    return -1;
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

/* ---- a disk that stops answering ---- */

static int holding(void)
{
    const char* flag = getenv("KIV_FS_SHIM_HOLD");
    return answers("hold-reads") && flag && access(flag, F_OK) == 0;
}

static void holdWhile(void)
{
    note("held");
    while (holding())
        usleep(10000);
}

static void holdPath(int dirfd, const char* path)
{
    if (holding() && (dirfd == AT_FDCWD || path[0] == '/') && underRoot(path))
        holdWhile();
}

static void holdFd(int fd)
{
    if (holding() && fdUnderRoot(fd))
        holdWhile();
}

/* ---- another mount table ---- */

static const char* mountTable(const char* path)
{
    static __thread char fake[PATH_MAX];
    const char* root = getenv("KIV_FS_SHIM_ROOT");
    if (!path || !root || !answers("mounts") || strcmp(path, "/proc/self/mountinfo") != 0)
        return path;
    snprintf(fake, sizeof fake, "%s/mountinfo", root);
    note("mounts");
    return fake;
}

static mode_t modeOf(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    holdPath(AT_FDCWD, path);
    return REAL("open", int (*)(const char*, int, ...))(mountTable(path), flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    holdPath(AT_FDCWD, path);
    return REAL("open64", int (*)(const char*, int, ...))(mountTable(path), flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    holdPath(dirfd, path);
    return REAL("openat", int (*)(int, const char*, int, ...))(dirfd, mountTable(path), flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    holdPath(dirfd, path);
    return REAL("openat64", int (*)(int, const char*, int, ...))(dirfd, mountTable(path), flags, mode);
}

ssize_t read(int fd, void* data, size_t size)
{
    holdFd(fd);
    return REAL("read", ssize_t (*)(int, void*, size_t))(fd, data, size);
}

ssize_t pread(int fd, void* data, size_t size, off_t at)
{
    holdFd(fd);
    return REAL("pread", ssize_t (*)(int, void*, size_t, off_t))(fd, data, size, at);
}

ssize_t pread64(int fd, void* data, size_t size, off_t at)
{
    holdFd(fd);
    return REAL("pread64", ssize_t (*)(int, void*, size_t, off_t))(fd, data, size, at);
}

/* ---- modes and owners ---- */

int fchmod(int fd, mode_t mode)
{
    if (answers("modes") && fdUnderRoot(fd))
        return refuse("modes", ENOSYS);
    return REAL("fchmod", int (*)(int, mode_t))(fd, mode);
}

int chmod(const char* path, mode_t mode)
{
    if (answers("modes") && underRoot(path))
        return refuse("modes", ENOSYS);
    return REAL("chmod", int (*)(const char*, mode_t))(path, mode);
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags)
{
    if (answers("modes") && (dirfd == AT_FDCWD || path[0] == '/') && underRoot(path))
        return refuse("modes", ENOSYS);
    return REAL("fchmodat", int (*)(int, const char*, mode_t, int))(dirfd, path, mode, flags);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    if (answers("modes") && fdUnderRoot(fd))
        return refuse("modes", ENOSYS);
    return REAL("fchown", int (*)(int, uid_t, gid_t))(fd, owner, group);
}

int chown(const char* path, uid_t owner, gid_t group)
{
    if (answers("modes") && underRoot(path))
        return refuse("modes", ENOSYS);
    return REAL("chown", int (*)(const char*, uid_t, gid_t))(path, owner, group);
}

/* ---- second names and rename flags ---- */

/* Another computer's file written under `to` where no file has the name. */
static void takenBy(const char* to)
{
    static const char kTheirs[] = "another computer's store\n";
    struct stat st;
    if (!answers("taken-at-link") || !underRoot(to) || lstat(to, &st) == 0)
        return;
    const int fd = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const ssize_t ignored = write(fd, kTheirs, sizeof kTheirs - 1);
    (void)ignored;
    close(fd);
    note("taken");
}

int link(const char* from, const char* to)
{
    takenBy(to);
    if (answers("links") && underRoot(to))
        return refuse("links", EPERM);
    return REAL("link", int (*)(const char*, const char*))(from, to);
}

int linkat(int fromdir, const char* from, int todir, const char* to, int flags)
{
    if (todir == AT_FDCWD || to[0] == '/')
        takenBy(to);
    if (answers("links") && (todir == AT_FDCWD || to[0] == '/') && underRoot(to))
        return refuse("links", EPERM);
    return REAL("linkat", int (*)(int, const char*, int, const char*, int))(fromdir, from, todir, to, flags);
}

int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned int flags)
{
    if (flags && answers("links") && (todir == AT_FDCWD || to[0] == '/') && underRoot(to)) {
        struct stat st;
        /* The system's own check of RENAME_NOREPLACE comes before the file system is asked. */
        if ((flags & RENAME_NOREPLACE) && lstat(to, &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        return refuse("links", EINVAL);
    }
    return REAL("renameat2", int (*)(int, const char*, int, const char*, unsigned int))(fromdir, from, todir, to, flags);
}

/* ---- locks ---- */

static int lockCommand(int cmd)
{
    return cmd == F_GETLK || cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_GETLK || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
}

static int realFcntl(int fd, int cmd, void* arg)
{
    return REAL("fcntl64", int (*)(int, int, ...))(fd, cmd, arg);
}

static int shimFcntl(int fd, int cmd, void* arg)
{
    if (lockCommand(cmd) && answers("no-locks") && fdUnderRoot(fd))
        return refuse("locks", ENOLCK);
    return realFcntl(fd, cmd, arg);
}

int fcntl(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    return shimFcntl(fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    return shimFcntl(fd, cmd, arg);
}

/* ---- a full disk ---- */

static off_t space(void)
{
    const char* given = getenv("KIV_FS_SHIM_SPACE");
    return given ? (off_t)strtoll(given, NULL, 10) : 0;
}

/* Whether a file of the folder holds more than the disk has room for. */
static int overFull(int fd)
{
    struct stat st;
    return fdUnderRoot(fd) && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > space();
}

int fsync(int fd)
{
    if (answers("full-at-sync") && overFull(fd))
        return refuse("full-at-sync", ENOSPC);
    return REAL("fsync", int (*)(int))(fd);
}

int fdatasync(int fd)
{
    if (answers("full-at-sync") && overFull(fd))
        return refuse("full-at-sync", ENOSPC);
    return REAL("fdatasync", int (*)(int))(fd);
}

int close(int fd)
{
    const int full = answers("full-at-close") && overFull(fd);
    const int rc = REAL("close", int (*)(int))(fd);
    if (full)
        return refuse("full-at-close", ENOSPC);
    return rc;
}

/* ---- writes cut short ---- */

ssize_t write(int fd, const void* data, size_t size)
{
    ssize_t (*real)(int, const void*, size_t) = REAL("write", ssize_t (*)(int, const void*, size_t));
    if (size > 0 && answers("full") && fdUnderRoot(fd)) {
        struct stat st;
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && at >= 0) {
            const off_t room = space() - at;
            if (room <= 0)
                return refuse("full", ENOSPC);
            if ((off_t)size > room)
                size = (size_t)room;
        }
    }
    if (size == 0 || !answers("short-writes") || !fdUnderRoot(fd))
        return real(fd, data, size);
    static unsigned calls;
    if (__atomic_add_fetch(&calls, 1, __ATOMIC_RELAXED) % 2 == 1)
        return refuse("short-writes", EINTR);
    return real(fd, data, size < 7 ? size : 7);
}

/* ---- replacing a file in two steps ---- */

static int realRename(const char* from, const char* to)
{
    return REAL("rename", int (*)(const char*, const char*))(from, to);
}

static int twoStepRename(const char* from, const char* to)
{
    struct stat st;
    const int replaces = underRoot(to) && lstat(to, &st) == 0 && !S_ISDIR(st.st_mode);
    if (answers("rename-fails") && underRoot(to) && !(replaces && answers("two-step-replace")))
        return refuse("rename-fails", EIO);
    if (!answers("two-step-replace") || !replaces)
        return realRename(from, to);
    static unsigned counter;
    char hidden[PATH_MAX];
    const char* slash = strrchr(to, '/');
    const int folder = slash ? (int)(slash - to + 1) : 0;
    snprintf(hidden, sizeof hidden, "%.*s.fuse_hidden%08x%08x", folder, to, (unsigned)getpid(),
             __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED));
    if (realRename(to, hidden) != 0)
        return -1;
    note("two-step-replace");
    const char* pause = getenv("KIV_FS_SHIM_PAUSE_US");
    usleep(pause ? (useconds_t)strtoul(pause, NULL, 10) : 2000);
    if (answers("rename-fails"))
        return refuse("rename-fails", EIO);
    if (realRename(from, to) != 0) {
        const int error = errno;
        realRename(hidden, to);
        errno = error;
        return -1;
    }
    unlink(hidden);
    return 0;
}

/* ---- a stop before a rename ---- */

int rename(const char* from, const char* to)
{
    if (answers("stop-at-rename") && underRoot(to)) {
        note("stopped");
        for (;;)
            pause();
    }
    return twoStepRename(from, to);
}

/* ---- a clock ahead ---- */

time_t time(time_t* at)
{
    time_t now = REAL("time", time_t (*)(time_t*))(NULL);
    if (answers("clock")) {
        const char* ahead = getenv("KIV_FS_SHIM_AHEAD");
        now += ahead ? (time_t)strtoll(ahead, NULL, 10) : 0;
        note("clock");
    }
    if (at)
        *at = now;
    return now;
}
