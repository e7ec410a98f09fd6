#pragma once
// What the parts of the in-progress file share and no one else uses: the system's bytes of a
// name, the marked names, the hold's byte, and a file told by its device and inode. The file
// itself is in_progress_file.cpp; what a disk's kind and its mount table tell is mount_kinds.cpp;
// what happens when a replace fails (on sshfs and other FUSE disks) is replace_repair.cpp.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace kiv::files::detail {

// A path in the system's bytes.
QByteArray encoded(const QString& path);

// The letters and digits that make a marked name unique.
QString randomPart();

// The two marked kinds of entry: an in-progress file, or its scratch folder.
enum class Kind { File, Scratch };

// The target name a marked name carries, or nothing when the name does not carry that mark.
std::optional<QStringView> markedTarget(QStringView name, Kind kind);

// Whether two stats are of one file: the same device and inode.
bool sameFile(const struct stat& a, const struct stat& b);

// The byte a writer's hold covers, far past anything it writes, with the kind of lock.
struct flock holdRange(short type);

// A folder's path as the system resolves it (its links followed), or nothing when it can't be;
// *error, when given, gets the system's reason.
std::optional<QByteArray> physicalFolder(const QByteArray& folder, int* error);

// Whether the name of an entry of a folder is the one libfuse gives the old file of a replace in
// two steps while it stands aside (".fuse_hidden" and letters).
bool movedAsideName(const char* name);

} // namespace kiv::files::detail
