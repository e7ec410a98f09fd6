// Files in the making: what the cleanup of abandoned writes removes and what it never touches,
// held files of running copies, the disks whose locks reach every writer (and the day a leftover
// waits on any other), the old file back after a failed replace, free names taken without
// replacing, and links followed.
#include "platform/in_progress_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
namespace files = kiv::files;

namespace {

const QString kMarked = u".report.xlsx.kiv_2000-in-progress.Ab12Cd34Ef56"_s;
const QString kScratch = u".report.xlsx.kiv_2000-scratch.Ab12Cd34Ef56"_s;

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TstInProgressFile : public QObject {
    Q_OBJECT
private slots:
    void onlyAbandonedMarkedFilesGo_data();
    void onlyAbandonedMarkedFilesGo();
    void placeholdersOnlyUnderPrintoutNames_data();
    void placeholdersOnlyUnderPrintoutNames();
    void heldFilesStay();
    void replaceWritesWholeFiles();
    void replaceOfAFileRemovedUnderItsWriter_data();
    void replaceOfAFileRemovedUnderItsWriter();
    void oldFileBackAfterAFailedReplace_data();
    void oldFileBackAfterAFailedReplace();
    void freeNamesAreNeverTaken_data();
    void freeNamesAreNeverTaken();
    void newFilesFollowTheUmask();
    void followLinks_data();
    void followLinks();
    void markedNamesOfLongNames_data();
    void markedNamesOfLongNames();
    void replacesUnderWay_data();
    void replacesUnderWay();
    void disksWhoseLocksReachEveryWriter_data();
    void disksWhoseLocksReachEveryWriter();
    void leftoversWhereLocksStayOnEachComputer_data();
    void leftoversWhereLocksStayOnEachComputer();
};

void TstInProgressFile::onlyAbandonedMarkedFilesGo_data()
{
    QTest::addColumn<QString>("name");
    // "file", "link" (to a file of the user's), "folder" (holding a plain file), "folder with a
    // folder" (a plain file and a folder)
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");
    QTest::newRow("abandoned in-progress file") << kMarked << u"file"_s << true;
    QTest::newRow("another target's") << u".other.xlsx.kiv_2000-in-progress.Ab12Cd34Ef56"_s << u"file"_s << false;
    QTest::newRow("a link of that name") << kMarked << u"link"_s << false;
    QTest::newRow("a folder of that name") << kMarked << u"folder"_s << false;
    QTest::newRow("abandoned scratch folder") << kScratch << u"folder"_s << true;
    QTest::newRow("a scratch folder holding a folder") << kScratch << u"folder with a folder"_s << false;
    QTest::newRow("a file of a scratch folder's name") << kScratch << u"file"_s << false;
    QTest::newRow("a link of a scratch folder's name") << kScratch << u"link"_s << false;
    QTest::newRow("one letter short") << kMarked.chopped(1) << u"file"_s << false;
    QTest::newRow("more after the mark") << kMarked + u".bak"_s << u"file"_s << false;
    QTest::newRow("not hidden") << kMarked.mid(1) << u"file"_s << false;
    // What a person names their own files, however close to the program's older in-progress
    // names: six letters or digits and ".new".
    QTest::newRow("six letters and .new") << u".report.xlsx.ABC123.new"_s << u"file"_s << false;
    QTest::newRow("a word and .new") << u".report.xlsx.notes1.new"_s << u"file"_s << false;
    QTest::newRow("a store's look-alike") << u"report.xlsx.ABCDEF.new"_s << u"file"_s << false;
    QTest::newRow("its journal's look-alike") << u"report.xlsx.ABCDEF.new-journal"_s << u"file"_s << false;
}

void TstInProgressFile::onlyAbandonedMarkedFilesGo()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString users = dir.filePath(u"the user's.txt"_s);
    QVERIFY(kivtest::writeFile(users, "mine"));
    const QString path = dir.filePath(name);
    if (kind == u"file")
        QVERIFY(kivtest::writeFile(path, "left"));
    else if (kind == u"link")
        QVERIFY(QFile::link(users, path));
    else
        QVERIFY(QDir().mkdir(path));
    if (kind.startsWith(u"folder")) {
        QVERIFY(kivtest::writeFile(path + u"/tmp.AbCdEf"_s, "a part of a workbook"));
        if (kind == u"folder with a folder")
            QVERIFY(QDir().mkdir(path + u"/kept"_s));
    }
    const QStringList before = entries(dir.path());

    files::removeAbandoned(dir.path(), u"report.xlsx"_s);
    QStringList expected = before;
    if (removed)
        expected.removeOne(name);
    QCOMPARE(entries(dir.path()), expected);
    QCOMPARE(kivtest::readFile(users), QByteArray("mine"));

    // A write of the target cleans the same way, and leaves nothing of its own.
    files::InProgressFile made;
    QVERIFY(made.create(dir.filePath(u"report.xlsx"_s)));
    QVERIFY(made.write("book"));
    QVERIFY(made.replace(dir.filePath(u"report.xlsx"_s)));
    expected << u"report.xlsx"_s;
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
}

void TstInProgressFile::placeholdersOnlyUnderPrintoutNames_data()
{
    QTest::addColumn<QString>("cleanup");  // "printouts" (the family) or a store's name
    QTest::addColumn<QString>("leftover"); // the abandoned in-progress file
    QTest::addColumn<QString>("name");     // a file holding exactly that file's placeholder text
    QTest::addColumn<bool>("removed");
    const QString printout = u".Kiv_2000 - Probe.pdf.kiv_2000-in-progress.Ab12Cd34Ef56"_s;
    const QString store = u".kiv_MyValue_v12.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s;
    const QString printouts = u"printouts"_s;
    QTest::newRow("the printout's placeholder") << printouts << printout << u"Kiv_2000 - Probe.pdf"_s << true;
    QTest::newRow("its placeholder under a later free name") << printouts << printout << u"Kiv_2000 - Probe (2).pdf"_s << true;
    // The user's copies of a placeholder, and files that only hold the same text.
    QTest::newRow("a copy of the broken printout") << printouts << printout << u"copy of the broken printout.pdf"_s << false;
    QTest::newRow("notes") << printouts << printout << u"notes.txt"_s << false;
    QTest::newRow("a printout's name with more after it") << printouts << printout << u"Kiv_2000 - Probe.pdf.txt"_s << false;
    QTest::newRow("a hidden printout's name") << printouts << printout << u".Kiv_2000 - Probe.pdf"_s << false;
    // Stores never make placeholders: a store's cleanup reads no file but its own leftovers.
    QTest::newRow("a store's: a file naming its leftover") << u"kiv_MyValue_v12.mdb"_s << store << u"user.txt"_s << false;
    QTest::newRow("a store's: the store's own name") << u"kiv_MyValue_v12.mdb"_s << store << u"kiv_MyValue_v12.mdb"_s << false;
}

// The placeholder a printout killed while taking its name left goes with its abandoned
// in-progress file; a file of any other name stays, even one that holds exactly that
// placeholder's text, as do all files beside a store.
void TstInProgressFile::placeholdersOnlyUnderPrintoutNames()
{
    QFETCH(QString, cleanup);
    QFETCH(QString, leftover);
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QByteArray text = "kiv_2000 placeholder of " + QFile::encodeName(leftover) + '\n';
    QVERIFY(kivtest::writeFile(dir.filePath(leftover), "half a file"));
    QVERIFY(kivtest::writeFile(dir.filePath(name), text));
    QVERIFY(kivtest::writeFile(dir.filePath(u"the user's.txt"_s), "mine"));
    files::removeAbandoned(dir.path(), cleanup == u"printouts" ? files::TargetNames::family(u"Kiv_2000 - "_s, u".pdf"_s)
                                                                 : files::TargetNames::one(cleanup));
    QStringList expected{u"the user's.txt"_s};
    if (!removed)
        expected << name;
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
    if (!removed)
        QCOMPARE(kivtest::readFile(dir.filePath(name)), text);
}

// The in-progress file of a running copy is held: no cleanup removes it until that copy is gone.
void TstInProgressFile::heldFilesStay()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"kiv_MyValue_v12.mdb"_s);
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t writer = ::fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        ::close(ready[0]);
        files::InProgressFile made;
        const bool ok = made.create(target) && made.write("half a store");
        (void)::write(ready[1], ok ? "y" : "n", 1);
        ::pause(); // killed here, in the middle of its write
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(answer, 'y');
    const QStringList writing = entries(dir.path());
    QCOMPARE(writing.size(), 1);
    QVERIFY(files::isInProgressName(writing.first(), u"kiv_MyValue_v12.mdb"_s));

    files::removeAbandoned(dir.path(), u"kiv_MyValue_v12.mdb"_s);
    files::InProgressFile other; // another copy's write of the same store cleans first
    QVERIFY(other.create(target));
    QVERIFY(entries(dir.path()).contains(writing.first()));
    other.drop();

    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    QCOMPARE(entries(dir.path()), writing); // what the killed copy left
    files::removeAbandoned(dir.path(), u"kiv_MyValue_v12.mdb"_s);
    QCOMPARE(entries(dir.path()), QStringList());
}

// Two copies replacing one file over and over: every write lands whole, none fails, and
// nothing is left beside the file.
void TstInProgressFile::replaceWritesWholeFiles()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"book.123"_s);
    const auto content = [](int copy, int round) { return QByteArray(4096 + round, char('a' + copy)); };
    const QStringList failed = kivtest::inParallelProcesses(2, 300, [&](int copy, int round) {
        files::InProgressFile made;
        if (!made.create(target))
            return u"create: %1"_s.arg(made.error());
        if (!made.write(content(copy, round)))
            return u"write: %1"_s.arg(made.error());
        if (!made.replace(target))
            return u"replace: %1"_s.arg(made.error());
        const QByteArray now = kivtest::readFile(target);
        if (now.size() < 4096 || now != QByteArray(now.size(), now.at(0)))
            return u"a file of %1 bytes that is no one's whole write"_s.arg(now.size());
        return QString();
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed.mid(0, 5).join(u'\n')));
    QCOMPARE(entries(dir.path()), QStringList{u"book.123"_s});
}

// A file in the making removed under its writer (another computer's cleanup, which this
// computer's hold never reaches, or a hand) still takes its name whole, as a copy of what its
// handle holds: over the old file, or where a FUSE disk moved the old file aside before the
// rename (the name then empty).
void TstInProgressFile::replaceOfAFileRemovedUnderItsWriter_data()
{
    QTest::addColumn<bool>("movedAside");
    QTest::newRow("the old file under the name") << false;
    QTest::newRow("the old file moved aside first") << true;
}

void TstInProgressFile::replaceOfAFileRemovedUnderItsWriter()
{
    QFETCH(bool, movedAside);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"kiv_MyValue_v3.mdb"_s);
    const QString hidden = dir.filePath(u".fuse_hidden0000002a00000001"_s);
    QVERIFY(kivtest::writeFile(target, "the old store"));
    const QByteArray fresh(70000, 'n'); // more than one read of the copy
    files::InProgressFile made;
    QVERIFY(made.create(target));
    QVERIFY(made.write(fresh));
    QVERIFY(QFile::remove(made.path()));
    if (movedAside)
        QVERIFY(QFile::rename(target, hidden));
    QVERIFY2(made.replace(target), qPrintable(u"error %1"_s.arg(made.error())));
    QCOMPARE(kivtest::readFile(target), fresh);
    QCOMPARE(entries(dir.path()), movedAside ? (QStringList{u".fuse_hidden0000002a00000001"_s, u"kiv_MyValue_v3.mdb"_s}) : QStringList{u"kiv_MyValue_v3.mdb"_s});
}

void TstInProgressFile::oldFileBackAfterAFailedReplace_data()
{
    QTest::addColumn<QString>("answers"); // of the file system, given by the preloaded library
    QTest::addColumn<QByteArray>("after"); // what the name holds after the replace
    // The old store moved aside (a FUSE disk replacing a file held open), then the rename fails:
    // the old store comes back.
    QTest::newRow("the name left empty") << u"two-step-replace,rename-fails"_s << QByteArray("the old store");
    // Another computer writes its store under the empty name before the old one is back: its
    // store stays.
    QTest::newRow("the name taken in between") << u"two-step-replace,rename-fails,taken-at-link"_s
                                               << QByteArray("another computer's store\n");
}

// A replace whose rename fails after the disk has moved the old file aside fails, and leaves the
// name as it found it: the old file back, as a copy, only where no file has taken the name.
void TstInProgressFile::oldFileBackAfterAFailedReplace()
{
    QFETCH(QString, answers);
    QFETCH(QByteArray, after);
    if (!kivtest::underFileSystemAnswers()) {
        QStringList met{u"two-step-replace"_s, u"rename-fails"_s};
        if (answers.contains(u"taken"))
            met << u"taken"_s;
        kivtest::runWithFileSystemAnswers("TstInProgressFile", QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, met);
        return;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(u"kiv_MyValue_v3.mdb"_s);
    QVERIFY(kivtest::writeFile(target, "the old store"));
    files::InProgressFile made;
    QVERIFY(made.create(target));
    QVERIFY(made.write("the new store"));
    QVERIFY(!made.replace(target));
    QCOMPARE(made.error(), EIO);
    QCOMPARE(kivtest::readFile(target), after);
    for (const QString& name : entries(dir.path()))
        QVERIFY2(name == u"kiv_MyValue_v3.mdb" || name.startsWith(u".fuse_hidden"), qPrintable(name));
}

void TstInProgressFile::freeNamesAreNeverTaken_data()
{
    QTest::addColumn<QString>("answers"); // of the file system, given by the preloaded library
    QTest::newRow("a local disk") << QString();
    // exFAT, FAT and shares: a free name is taken by a placeholder made only where no file is.
    QTest::newRow("a disk without second names or rename flags") << u"links"_s;
}

// A file takes the first name no file has, and never one that another copy has just taken.
void TstInProgressFile::freeNamesAreNeverTaken()
{
    QFETCH(QString, answers);
    if (!answers.isEmpty() && !kivtest::underFileSystemAnswers()) {
        kivtest::runWithFileSystemAnswers("TstInProgressFile", QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, answers.split(u','));
        return;
    }
    QTemporaryDir dir;
    const auto nameFor = [&](int copy) {
        return dir.filePath(u"Kiv_2000 - Index"_s + (copy > 1 ? u" (%1)"_s.arg(copy) : QString()) + u".pdf"_s);
    };
    QVERIFY(kivtest::writeFile(nameFor(1), "the user's first"));
    QVERIFY(kivtest::writeFile(nameFor(2), "the user's second"));
    files::InProgressFile made;
    QVERIFY(made.create(nameFor(1)));
    QVERIFY(made.write("third"));
    QCOMPARE(made.takeFreeName(nameFor, 100), nameFor(3));
    QCOMPARE(kivtest::readFile(nameFor(1)), QByteArray("the user's first"));
    QCOMPARE(kivtest::readFile(nameFor(3)), QByteArray("third"));

    // Copies that take names at once, each the first it finds free: a name taken between another
    // copy's look and its taking would replace that copy's file.
    constexpr int kCopies = 4, kRounds = 40;
    const QStringList failed = kivtest::inParallelProcesses(kCopies, kRounds, [&](int copy, int round) {
        files::InProgressFile file;
        if (!file.create(nameFor(1)) || !file.write(u"%1-%2"_s.arg(copy).arg(round).toUtf8()))
            return u"create: %1"_s.arg(file.error());
        return file.takeFreeName(nameFor, 400).isEmpty() ? u"no name: %1"_s.arg(file.error()) : QString();
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed.mid(0, 5).join(u'\n')));
    const QStringList all = entries(dir.path());
    QCOMPARE(all.size(), 3 + kCopies * kRounds);
    QSet<QByteArray> contents;
    for (const QString& name : all)
        contents.insert(kivtest::readFile(dir.filePath(name)));
    QCOMPARE(contents.size(), all.size()); // no file replaced another
}

// A new file's mode is what the umask leaves, and finding it never changes the umask: a file that
// another thread makes meanwhile gets the umask too.
void TstInProgressFile::newFilesFollowTheUmask()
{
    QTemporaryDir dir;
    const mode_t old = ::umask(027);
    QCOMPARE(files::newFileMode(), mode_t(0640));
    std::atomic<bool> done = false;
    std::thread asking([&] {
        while (!done)
            files::newFileMode();
    });
    int wrong = 0;
    const QByteArray path = QFile::encodeName(dir.filePath(u"made"_s));
    for (int i = 0; i < 20000 && wrong == 0; ++i) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || (st.st_mode & 0777) != 0640)
            ++wrong;
        if (fd >= 0)
            ::close(fd);
        ::unlink(path.constData());
    }
    done = true;
    asking.join();
    ::umask(old);
    QCOMPARE(wrong, 0);
}

void TstInProgressFile::followLinks_data()
{
    QTest::addColumn<QStringList>("links"); // "name>target" pairs made in order
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // relative to the folder; empty for a loop
    QTest::addColumn<QStringList>("folders"); // made before the links
    QTest::newRow("a plain file") << QStringList() << u"store.mdb"_s << u"store.mdb"_s << QStringList();
    QTest::newRow("a relative link") << QStringList{u"store.mdb>data/real.mdb"_s} << u"store.mdb"_s << u"data/real.mdb"_s << QStringList();
    QTest::newRow("a link in a folder, relative to it") << QStringList{u"data/store.mdb>../real.mdb"_s} << u"data/store.mdb"_s
                                                       << u"real.mdb"_s << QStringList();
    QTest::newRow("a chain of links") << QStringList{u"a>b"_s, u"b>data/c"_s} << u"a"_s << u"data/c"_s << QStringList();
    QTest::newRow("a dangling link") << QStringList{u"store.mdb>gone/real.mdb"_s} << u"store.mdb"_s << u"gone/real.mdb"_s << QStringList();
    QTest::newRow("a loop") << QStringList{u"a>b"_s, u"b>a"_s} << u"a"_s << QString() << QStringList();
    // ~/Documents a link to /data/u/Documents, and the store there a link to ../Shared: the
    // system follows the folder's link before it takes "..".
    QTest::newRow("a link with .. in a linked folder") << QStringList{u"home/Documents>../data/u/Documents"_s, u"data/u/Documents/store.mdb>../Shared/store.mdb"_s}
                                                       << u"home/Documents/store.mdb"_s << u"data/u/Shared/store.mdb"_s
                                                       << QStringList{u"home"_s, u"data/u/Documents"_s, u"data/u/Shared"_s};
    // "~/Documents/../x", ~/Documents a link: ".." is the parent of the folder the link leads to.
    QTest::newRow("a .. after a linked folder") << QStringList{u"home/Documents>../data/u/Documents"_s} << u"home/Documents/../x.xlsx"_s
                                               << u"data/u/x.xlsx"_s << QStringList{u"home"_s, u"data/u/Documents"_s};
    QTest::newRow("a loop of folders on the way") << QStringList{u"f>g"_s, u"g>f"_s} << u"f/store.mdb"_s << QString() << QStringList();
}

void TstInProgressFile::followLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(QStringList, folders);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"data"_s));
    for (const QString& folder : folders)
        QVERIFY(QDir(dir.path()).mkpath(folder));
    for (const QString& pair : links) {
        const QStringList p = pair.split(u'>');
        QVERIFY(::symlink(QFile::encodeName(p[1]).constData(), QFile::encodeName(dir.filePath(p[0])).constData()) == 0);
    }
    int error = 0;
    const QString followed = files::followLinks(dir.filePath(path), &error);
    if (expected.isNull()) {
        QVERIFY(followed.isEmpty());
        QCOMPARE(error, ELOOP);
    } else {
        QCOMPARE(followed, QDir::cleanPath(dir.filePath(expected)));
    }
}

namespace {

// A name of `bytes` bytes: `start`, then characters of `fill` (of two or four bytes, so that a
// cut to the length a marked name carries falls inside one), then `end`.
QString nameOfBytes(const QString& start, const QString& fill, const QString& end, int bytes)
{
    QString s = start;
    while (QFile::encodeName(s + fill + end).size() <= bytes)
        s += fill;
    while (QFile::encodeName(s + end).size() < bytes)
        s += u'x';
    return s + end;
}

} // namespace

void TstInProgressFile::markedNamesOfLongNames_data()
{
    QTest::addColumn<QString>("written"); // the name an in-progress file is made for
    QTest::addColumn<QString>("asked");   // the name, or "family", the cleanup asks for
    QTest::addColumn<bool>("marks");
    const QString store = nameOfBytes(u"Résultats "_s, u"é"_s, u".mdb"_s, 245);
    const QString emoji = nameOfBytes(u"x"_s, u"\U0001F4C8"_s, u".xlsx"_s, 245);
    const QString printout = nameOfBytes(u"Kiv_2000 - "_s, u"\U0001F4C8é"_s, u".pdf"_s, 245);
    QTest::newRow("a short name") << u"MyVal.xlsx"_s << u"MyVal.xlsx"_s << true;
    QTest::newRow("245 bytes of two-byte characters") << store << store << true;
    QTest::newRow("245 bytes of four-byte characters") << emoji << emoji << true;
    QTest::newRow("255 bytes") << nameOfBytes(u"a"_s, u"b"_s, u".123"_s, 255) << nameOfBytes(u"a"_s, u"b"_s, u".123"_s, 255) << true;
    QTest::newRow("another long name") << store << nameOfBytes(u"Bilan "_s, u"é"_s, u".mdb"_s, 245) << false;
    QTest::newRow("a long printout, its .pdf cut") << printout << u"family"_s << true;
    QTest::newRow("a short printout") << u"Kiv_2000 - Index (2).pdf"_s << u"family"_s << true;
    QTest::newRow("a long name that is no printout") << store << u"family"_s << false;
}

// A marked name stays within the system's limit and carries a whole character at its cut; the
// cleanup's matcher knows it for the name it was made for, or for the family of printouts.
void TstInProgressFile::markedNamesOfLongNames()
{
    QFETCH(QString, written);
    QFETCH(QString, asked);
    QFETCH(bool, marks);
    QTemporaryDir dir;
    files::InProgressFile made;
    QVERIFY2(made.create(dir.filePath(written)), qPrintable(QString::number(made.error())));
    QVERIFY(!made.makeScratchFolder().isEmpty());
    const QStringList names = entries(dir.path());
    QCOMPARE(names.size(), 2);
    const files::TargetNames matcher = asked == u"family" ? files::TargetNames::family(u"Kiv_2000 - "_s, u".pdf"_s) : files::TargetNames::one(asked);
    for (const QString& name : names) {
        const QByteArray bytes = QFile::encodeName(name);
        QVERIFY(bytes.size() <= NAME_MAX);
        QCOMPARE(QFile::decodeName(bytes), name); // no character split
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        QCOMPARE(matcher.marks(name), marks);
    }
}

void TstInProgressFile::replacesUnderWay_data()
{
    QTest::addColumn<QStringList>("files"); // in the folder, left there by no one
    QTest::addColumn<QString>("heldFor");   // a name an in-progress file is written for, held, or ""
    QTest::addColumn<QString>("disk");      // "": the local disk of the test; or "exfat", through FUSE
    QTest::addColumn<bool>("underWay");     // may be under way
    QTest::addColumn<bool>("seen");         // seen under way
    const QString store = u"kiv_MyValue_v3.mdb"_s;
    const QString leftover = u".kiv_MyValue_v3.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s;
    QTest::newRow("an empty folder") << QStringList() << QString() << QString() << false << false;
    QTest::newRow("the user's files") << QStringList{u"fuse_hidden.txt"_s, u"kiv_MyValue_v3.mdb.bak"_s, u".kiv_MyValue_v3.mdb.ABCDEF.new"_s}
                                      << QString() << QString() << false << false;
    QTest::newRow("another store's in-progress file") << QStringList{u".kiv_MyValue_v12.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s}
                                                      << QString() << QString() << false << false;
    QTest::newRow("another store's in-progress file, held") << QStringList() << u"kiv_MyValue_v12.mdb"_s << QString() << false << false;
    QTest::newRow("the old file moved aside by libfuse") << QStringList{u".fuse_hidden0000002a00000001"_s} << QString() << QString() << true
                                                         << true;
    // Left by a killed Save: no one is about to give it the store's name.
    QTest::newRow("the store's in-progress file") << QStringList{leftover} << QString() << QString() << true << false;
    QTest::newRow("the store's in-progress file, held") << QStringList() << store << QString() << true << true;
    QTest::newRow("an empty folder on an exFAT disk through FUSE") << QStringList() << QString() << u"exfat"_s << true << false;
}

// Whether a store's name may be missing for the moment of another program's replace in two
// steps: on a FUSE disk, or with such a replace seen in the folder; on a local disk, not. And
// whether such a replace is seen happening: the old file moved aside, or the new one held by its
// writer; a FUSE disk alone, or a leftover no one holds, is none.
void TstInProgressFile::replacesUnderWay()
{
    QFETCH(QStringList, files);
    QFETCH(QString, heldFor);
    QFETCH(QString, disk);
    QFETCH(bool, underWay);
    QFETCH(bool, seen);
    QTemporaryDir base;
    kivtest::FuseDisk mounted;
    QString why;
    const QString folder = mounted.folderOn(disk, base.path(), u"data"_s, &why);
    if (folder.isEmpty())
        QSKIP(qPrintable(u"no "_s + disk + u" disk: "_s + why));
    for (const QString& name : files)
        QVERIFY(kivtest::writeFile(folder + u'/' + name, "a file"));
    files::InProgressFile writing;
    if (!heldFor.isEmpty())
        QVERIFY(writing.create(folder + u'/' + heldFor));
    QCOMPARE(files::replaceMayBeUnderWay(folder, u"kiv_MyValue_v3.mdb"_s), underWay);
    QCOMPARE(files::replaceSeenUnderWay(folder, u"kiv_MyValue_v3.mdb"_s), seen);
}

void TstInProgressFile::disksWhoseLocksReachEveryWriter_data()
{
    QTest::addColumn<QByteArray>("line"); // of /proc/self/mountinfo
    QTest::addColumn<bool>("reach");
    QTest::newRow("ext4") << QByteArray("29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw,errors=remount-ro") << true;
    QTest::newRow("tmpfs") << QByteArray("31 29 0:27 / /tmp rw,nosuid,nodev shared:14 - tmpfs tmpfs rw,size=8062992k") << true;
    QTest::newRow("exFAT") << QByteArray("52 29 8:17 / /media/u/STICK rw,nosuid,nodev,relatime shared:301 - exfat /dev/sdb1 rw,fmask=0022,dmask=0022")
                           << true;
    QTest::newRow("fuseblk") << QByteArray("53 29 8:33 / /media/u/DISK rw,nosuid,nodev,relatime shared:302 - fuseblk /dev/sdc1 rw,user_id=0,group_id=0,allow_other")
                             << true;
    QTest::newRow("sshfs") << QByteArray("60 29 0:55 / /mnt/share rw,nosuid,nodev,relatime shared:310 - fuse.sshfs u@server:/srv rw,user_id=1000,group_id=1000")
                           << false;
    QTest::newRow("NFS") << QByteArray("61 29 0:56 / /mnt/nfs rw,relatime shared:311 - nfs4 server:/export rw,vers=4.2,hard,proto=tcp,sec=sys") << false;
    QTest::newRow("NFS, local_lock=none") << QByteArray("62 29 0:57 / /mnt/nfs3 rw,relatime shared:312 - nfs server:/export rw,vers=3,local_lock=none")
                                          << false;
    QTest::newRow("NFS, nolock") << QByteArray("63 29 0:58 / /mnt/nfs3 rw,relatime shared:313 - nfs server:/export rw,vers=3,nolock,local_lock=all")
                                 << false;
    QTest::newRow("CIFS") << QByteArray("64 29 0:59 / /mnt/smb rw,relatime shared:314 - cifs //server/share rw,vers=3.1.1,cache=strict") << false;
    QTest::newRow("CIFS, nobrl") << QByteArray("65 29 0:60 / /mnt/smb rw,relatime shared:315 - cifs //server/share rw,vers=3.1.1,nobrl") << false;
    QTest::newRow("9p") << QByteArray("66 29 0:61 / /mnt/host rw,relatime shared:316 - 9p hostshare rw,trans=virtio,version=9p2000.L") << false;
    QTest::newRow("virtiofs") << QByteArray("67 29 0:62 / /mnt/host rw,relatime shared:317 - virtiofs hostshare rw") << false;
    QTest::newRow("an unknown kind") << QByteArray("68 29 0:63 / /mnt/far rw,relatime shared:318 - farfs server:/far rw") << false;
    QTest::newRow("a line cut short") << QByteArray("69 29 0:64 / /mnt/disk rw,relatime shared:319 - ext4") << false;
}

// The disks a lock taken on this computer reaches every writer of: named kinds of this
// computer's own disks only, whatever the options of any other.
void TstInProgressFile::disksWhoseLocksReachEveryWriter()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, reach);
    QCOMPARE(files::locksReachEveryWriter(line), reach);
}

void TstInProgressFile::leftoversWhereLocksStayOnEachComputer_data()
{
    QTest::addColumn<QByteArray>("kind"); // of the mount of the folder, as the mount table tells it
    // What the folder's line of the mount table has of the folder: "device and path", "path"
    // (another device: a btrfs subvolume's files have a device of their own, none of the
    // table's) or "device" (another mount point: the folder reached through a bind mount).
    QTest::addColumn<QByteArray>("has");
    QTest::addColumn<int>("hours");       // that the leftover has stood unchanged
    QTest::addColumn<bool>("held");       // by a running write of this computer's
    QTest::addColumn<bool>("removed");
    QTest::newRow("sshfs, 23 hours") << QByteArray("fuse.sshfs") << QByteArray("device and path") << 23 << false << false;
    QTest::newRow("sshfs, 25 hours") << QByteArray("fuse.sshfs") << QByteArray("device and path") << 25 << false << true;
    QTest::newRow("sshfs, 25 hours, held") << QByteArray("fuse.sshfs") << QByteArray("device and path") << 25 << true << false;
    QTest::newRow("CIFS, 23 hours") << QByteArray("cifs") << QByteArray("device and path") << 23 << false << false;
    QTest::newRow("CIFS, 25 hours") << QByteArray("cifs") << QByteArray("device and path") << 25 << false << true;
    QTest::newRow("NFS, 23 hours") << QByteArray("nfs4") << QByteArray("device and path") << 23 << false << false;
    QTest::newRow("ext4, just left") << QByteArray("ext4") << QByteArray("device and path") << 0 << false << true;
    QTest::newRow("btrfs subvolume, just left") << QByteArray("btrfs") << QByteArray("path") << 0 << false << true;
    QTest::newRow("ext4 through a bind mount, just left") << QByteArray("ext4") << QByteArray("device") << 0 << false << true;
}

// What a killed write left on a disk whose locks stay on each computer goes once it has stood a
// day, not before: another computer's running write holds its file where no lock of this one's
// sees it. On a disk of this computer's own it goes as soon as no lock holds it.
void TstInProgressFile::leftoversWhereLocksStayOnEachComputer()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, has);
    QFETCH(int, hours);
    QFETCH(bool, held);
    QFETCH(bool, removed);
    if (!kivtest::underFileSystemAnswers()) {
        kivtest::runWithFileSystemAnswers("TstInProgressFile", QStringLiteral(KIV_FS_SHIM_LIBRARY), u"mounts,clock"_s, {u"mounts"_s});
        return;
    }
    QTemporaryDir base;
    // A folder of the mount, its name with a space, which the mount table writes "\040".
    const QString folder = base.filePath(u"my disk"_s);
    QVERIFY(QDir().mkdir(folder));
    const QByteArray point = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    struct stat st {};
    QCOMPARE(::stat(point.constData(), &st), 0);
    const QByteArray device = has.contains("device") ? QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev)) : "0:999";
    const QByteArray path = has.contains("path") ? QByteArray(point).replace(" ", "\\040") : "/elsewhere";
    // The root a network disk of another device, the folder's disk a mount of its own.
    const QByteArray table = "20 1 0:998 / / rw shared:1 - fuse.sshfs u@server:/ rw\n"
                             "21 20 " + device + " / " + path + " rw shared:2 - " + kind + " source rw\n";
    QVERIFY(kivtest::writeFile(qEnvironmentVariable("KIV_FS_SHIM_ROOT") + u"/mountinfo"_s, table));
    const QDir dir(folder);
    const QString target = dir.filePath(u"kiv_MyValue_v3.mdb"_s);
    files::InProgressFile writing;
    QString leftover = dir.filePath(u".kiv_MyValue_v3.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s);
    if (held) {
        QVERIFY(writing.create(target));
        leftover = writing.path();
    } else {
        QVERIFY(kivtest::writeFile(leftover, "half a store"));
    }
    qputenv("KIV_FS_SHIM_AHEAD", QByteArray::number(hours * 3600));
    files::removeAbandoned(folder, u"kiv_MyValue_v3.mdb"_s);
    qunsetenv("KIV_FS_SHIM_AHEAD");
    QCOMPARE(QFileInfo::exists(leftover), !removed);
}

KIV_TEST_MAIN(TstInProgressFile)
#include "tst_in_progress_file.moc"
