#pragma once
// A file of the program's in the making: the new store, workbook or printout is written beside
// the file it becomes, under a hidden name that carries the program's mark, and takes the
// file's place (or a free name) in one step only once every byte is on the disk. A reader of
// the target sees the old file or the new one, never half of one; a program killed while it
// writes leaves the target whole and its in-progress file beside it.
//
// The file is held from its creation until it has taken its name or been removed, so that two
// running copies of the program never take each other's file for a leftover: the cleanup that
// runs before each write removes only files that carry the mark, are plain files, and are held
// by no one (and, on any disk not known to carry its locks to every writer, sshfs, a share or a
// network disk, have stood unchanged for a day). The hold is a lock on one byte far past the end
// of any file (an open-file lock, never a whole-file one), so it meets no lock another library
// takes on the file, and it never waits. Where the file system has no locks to give (a network disk whose lock manager can't be
// reached), the write goes on unheld, and a cleanup there leaves every file alone: it removes
// only what it can prove abandoned. Any other file, whatever it looks like, is the user's and
// is never touched.
//
// Everything that decides how a store, a workbook or a printout is written lives here, for all
// three alike: the links a name leads through, the checks before the write, the mode, owner and
// group the new file takes, and the reason a system error comes to. What the kind of a disk
// tells (its locks, its replaces in two steps) is in mount_kinds.h; what happens when a replace's
// rename fails (on sshfs and other FUSE disks) is in replace_repair.cpp.
#include "platform/mount_kinds.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

namespace kiv::files {

// The file a name stands for: symbolic links followed as the system follows them, dangling ones
// too (the file a dangling link names is the one a write creates). Every ".." is taken where the
// system takes it: after the links before it are followed, never by cutting the text, so that
// "~/Documents/../x.xlsx", with ~/Documents a link, names x.xlsx beside the folder the link
// leads to, and a link "../Shared/x" in it leads where the system leads it. Relative links are
// read from the link's folder, a relative name from the current folder. Empty, with *error set
// (ELOOP), for a circle of links. A name whose folder is not there stays as it is written.
QString followLinks(const QString& path, int* error = nullptr);

// Why a write can't be made, as the program tells it. The checks before a write and the system's
// errors of the write itself all come to one of these.
enum class Refusal {
    None,
    LinkLoop,      // the name's links lead round in a circle
    IsFolder,      // a folder stands under the name
    ReadOnlyFile,  // a file is there that may not be replaced
    FolderMissing, // the folder the file goes into does not exist
    NoPermission,  // this user may not make files in the folder (or the disk is read-only)
    Failed,        // anything else: a full disk, an error of the disk, ...
};

// What a system error (errno) of a write comes to.
Refusal refusalOf(int error);

// The file a store or a workbook written under a name lands in, and what stands in its way.
struct Destination {
    QString file;          // the name with its links followed; empty for a circle of links
    bool exists = false;   // a file is there: the write replaces it
    Refusal refusal = Refusal::None;
    int error = 0;         // the system's reason for NoPermission (EACCES, EROFS)
};

// How a write takes its name: over the file of that name (a store, a workbook), or as the first
// free name of a family of names, never replacing a file (a printout).
enum class Landing { Replace, FreeName };

// The checks made before every write of the program (a store, a workbook, a printout), in this
// order: the name's links (a circle), a folder under the name, a file there that may not be
// replaced (both only for a write that replaces), the folder missing, the folder closed to this
// user. A write that takes a free name follows only its folder's links: a free name is never a
// link's. `madeWhenMissing`, when the file goes into that folder and it is not there, is made first
// (the user's documents folder); no other folder is ever made. Each writer tells a refusal in its
// own words.
Destination destinationOf(const QString& name, Landing landing = Landing::Replace, const QString& madeWhenMissing = QString());

// The names an in-progress file may be written for: one name, or a family of names (every name
// that begins and ends as given: the printouts).
class TargetNames {
public:
    static TargetNames one(const QString& name);
    static TargetNames family(const QString& start, const QString& end);

    // Whether the name of an entry of a folder is the marked name of an in-progress file (or of
    // its scratch folder) written for one of these names. A marked name carries the name it is
    // written for, cut when the whole would make the marked name too long for the system; a cut
    // one belongs to every name it begins.
    bool marks(QStringView entryName) const;

    // Whether these are a family of names (the names a write that takes a free name may take),
    // and a file name one of them.
    bool isFamily() const { return !one_; }
    bool ofFamily(QStringView fileName) const;

private:
    QString start_;
    QString end_;
    bool one_ = true;
};

// Whether a name (of an entry of a folder) is one of the in-progress files of `targetName`.
inline bool isInProgressName(QStringView name, const QString& targetName)
{
    return TargetNames::one(targetName).marks(name);
}

// Removes the in-progress files of `names` in `folder` that no running writer holds: plain
// files carrying the mark (and the scratch folders of theirs, with the plain files in them),
// left by a program that was killed or by a machine that stopped. For a family of names (the
// printouts, the only writes that take a free name and so the only ones that make
// placeholders) also the placeholders an abandoned file named as its own: files under a name of
// the family that hold exactly its placeholder text. A file of any other name is never read.
void removeAbandoned(const QString& folder, const TargetNames& names);
inline void removeAbandoned(const QString& folder, const QString& targetName)
{
    removeAbandoned(folder, TargetNames::one(targetName));
}

class InProgressFile {
public:
    InProgressFile() = default;
    ~InProgressFile(); // removes the file (and its scratch folder) unless it has taken its name
    InProgressFile(const InProgressFile&) = delete;
    InProgressFile& operator=(const InProgressFile&) = delete;

    // Makes the file, empty and held, beside `target` (a path whose links are already
    // followed), under a name carrying the mark and `target`'s name; removes first what
    // abandoned writes of that name (or of every name of `cleanup`) left in the folder. False
    // with error() on failure.
    bool create(const QString& target);
    bool create(const QString& target, const TargetNames& cleanup);

    // Makes a scratch folder of the file's beside it, for what its writer keeps on the way (the
    // parts of a workbook): it is held with the file and goes with it, and a folder abandoned by
    // a killed writer is removed with the file by the next write of that name. Its path, or
    // empty with error().
    QString makeScratchFolder();

    QString path() const { return path_; }
    int handle() const { return fd_; }
    int error() const { return error_; }

    // Writes every byte at the end of the file; a short write (a full disk, a size limit) is a
    // failure (ENOSPC when the system gave no reason).
    bool write(const QByteArray& bytes);

    // Puts the whole file on the disk (a full disk or an error the disk tells only when a handle
    // of the file is closed or the file synced is a failure too) and renames it over `target`:
    // the target is replaced in one step. The new file takes the old one's owner, group and mode as far as the system
    // lets this user give them (the group of a colleague's file, when the user is a member of
    // it), a new file's mode when there was none; a file system that keeps no modes or owners
    // leaves the file as it makes it. False with error() on failure; the file is then removed.
    // A rename that fails leaves the target's name empty only where nothing can be done: a file
    // removed under its writer (another computer's cleanup) still takes the name, as a copy of
    // what its handle holds; and where the old file went first (a FUSE disk moves a file held
    // open aside before the rename) and the rename then failed, the new file takes the name, or
    // else a copy of the old one comes back.
    bool replace(const QString& target);

    // Puts the whole file on the disk and gives it the first of the names `nameFor(1)`,
    // `nameFor(2)`, ... that no file has, with a new file's mode: a file of that name is never
    // replaced, even one made at the same moment by another program, also where the folder
    // takes no second names and no rename flags. There the name is first taken by a placeholder
    // made only where no file is, which the whole file then replaces: a small file of the
    // program's that names this in-progress file, so that a cleanup that finds the in-progress
    // file abandoned knows the placeholder it left and removes it too. The name taken, or empty
    // with error() (EEXIST when all `tries` names are taken).
    QString takeFreeName(const std::function<QString(int)>& nameFor, int tries);

    // Removes the file (and its scratch folder) now.
    void drop();

private:
    // What a rename over the target that fails leads to: the repair of replace_repair.cpp, or
    // the end of the write (the file removed).
    enum class AfterAFailedRename { PutBack, Fail };

    bool sync(const struct stat* old);
    // The tail of every replace: the whole file on the disk, then renamed over `target`.
    bool renameOver(const QString& target, const struct stat* old, AfterAFailedRename after);
    // The file has taken `name`: nothing is left to remove, and the name is on the disk.
    void tookName(const QString& name);
    // replace_repair.cpp: what follows a failed rename, and the replace of a copy made there.
    bool putBack(const QString& target, const struct stat* old);
    bool replaceOnce(const QString& target, const struct stat* old);
    void removeScratch();
    void release();

    QString path_;
    QString scratch_;
    int fd_ = -1;
    int error_ = 0;
};

// The mode a new file is written with: what the umask leaves of 0666. The umask is read without
// being changed, so that a file another thread makes meanwhile still gets it.
mode_t newFileMode();

} // namespace kiv::files
