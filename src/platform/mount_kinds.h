#pragma once
// What the kind of a disk tells a writer, a reader and a cleanup, from the mount table and from
// the disk's own answers: whether it gives locks, whether a lock taken here reaches every program
// that may write there (a disk of this computer's own, or a network or FUSE disk whose locks stay
// on each computer), whether it replaces a file in two steps (FUSE: the old file moved aside to
// a ".fuse_hidden..." name before the new one takes the name), and whether it takes writes in
// place.
#include <QByteArrayView>
#include <QString>

namespace kiv::files {

// Whether the file system of an existing file gives locks on it (a network disk whose lock
// manager can't be reached does not): a reader that would wait on locks that are never given
// reads without them instead.
bool locksWork(const QString& path);

// Whether a lock taken on a file of `folder` is seen by every program that may write there, also
// on other computers: only on a disk known to carry its locks so (see locksReachEveryWriter, its
// mount told by the mount table). On any other, sshfs among them, a file no lock of this
// computer's holds may still be another computer's running write: the cleanup takes an
// in-progress file there for a leftover only once it has also stood unchanged for a day.
bool locksReachOtherComputers(const QString& folder);

// Whether the mount a line of /proc/self/mountinfo tells ("36 25 8:1 / /home rw - ext4
// /dev/sda1 rw") is of a kind whose locks are known to reach every writer: a disk of this
// computer's own (ext4, xfs, btrfs, tmpfs, FAT, exFAT, NTFS, an overlay, ...) or FUSE on a device
// of this computer's. Every other kind, its options whatever they are, is not: sshfs and any
// other FUSE disk, SMB, NFS, 9p, virtiofs, cluster disks, a kind not known here, a line that
// can't be read.
bool locksReachEveryWriter(QByteArrayView mountInfoLine);

// Whether a file of `targetName` in `folder` may be in the middle of a replace in two steps, the
// old file moved aside before the new one takes the name, so that the name is missing for a
// moment: the folder is on a FUSE disk (sshfs, exFAT or FAT through FUSE, a share mounted by a
// desktop: libfuse replaces a file held open that way), or such a replace is seen in it (a
// ".fuse_hidden..." file, or an in-progress file of `targetName` that is about to take the
// name). A local disk replaces in one step: there a missing name is missing.
bool replaceMayBeUnderWay(const QString& folder, const QString& targetName);

// Whether such a replace of `targetName` is seen under way in `folder` at this moment: a
// ".fuse_hidden..." file stands there (the old file moved aside), or an in-progress file of
// `targetName` that its writer holds (the new file about to take the name; one whose hold can't
// be told counts too). An in-progress file no one holds is a leftover of a killed write, as the
// cleanup takes it, and no replace. Unlike replaceMayBeUnderWay, a FUSE disk alone is not enough:
// this tells a replace that is happening, not one that could.
bool replaceSeenUnderWay(const QString& folder, const QString& targetName);

// Whether a folder's file system takes what a library writing a file of parts does there: writes
// that go back into what was written and on again at the end, and reads of a part removed while
// open. Some FUSE disks take neither (a FAT stick's).
bool takesWritesInPlace(const QString& folder);

} // namespace kiv::files
