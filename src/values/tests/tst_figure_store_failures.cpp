// The saved figures when they can't be kept or given back, and the words that say so: texts
// that are no numbers, each damaged or unsuitable store, the installed program's stores that
// can't serve, the user's own store out of reach and stores this user may not read (run again as
// nobody when the suite runs as root), a full disk, and every failure's message in English and
// in French. Every failure leaves both the stored row and the boxes as they were.
#include "figure_store_fixtures.h"
#include "platform/program_folder.h"
#include "values3/three_year_values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <unistd.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

class TestFigureStoreFailures : public QObject {
    Q_OBJECT
private slots:
    void saveRefusesNonNumbers_data();
    void saveRefusesNonNumbers();
    void failures_data();
    void failures();
    void readOnlyFolder();
    void userStoreFailures_data();
    void userStoreFailures();
    void unreachableOwnStore_data();
    void unreachableOwnStore();
    void storeTheUserMayNotRead_data();
    void storeTheUserMayNotRead();
    void fullDisk_data();
    void fullDisk();
    void messages_data();
    void messages();
};

// A text that isn't a number stops Save before the file is touched, naming its column.
void TestFigureStoreFailures::saveRefusesNonNumbers_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("column");
    QTest::newRow("letters") << QStringList{u"1"_s, u"12a"_s, u"3"_s} << 1;
    QTest::newRow("empty") << QStringList{QString(), u"2"_s, u"3"_s} << 0;
    QTest::newRow("thousands separator") << QStringList{u"1,234"_s, u"2"_s, u"3"_s} << 0;
    QTest::newRow("beyond the amount range") << QStringList{u"1"_s, u"1E15"_s, u"3"_s} << 1;
    QTest::newRow("total beyond single precision") << QStringList{u"1"_s, u"2"_s, u"1E39"_s} << 2;
    QTest::newRow("SQL in a text") << QStringList{u"1"_s, u"2"_s, u"3);DROP TABLE Small;--"_s} << 2;
    QTest::newRow("too few texts") << QStringList{u"1"_s, u"2"_s} << 2;
}

void TestFigureStoreFailures::saveRefusesNonNumbers()
{
    QFETCH(QStringList, texts);
    QFETCH(int, column);
    kivtest::Program program;
    writeZeros(smallStore());
    const QByteArray before = readAll(storePath(smallStore()));
    const std::optional<Failure> failure = save(smallStore(), texts);
    QVERIFY(failure);
    QCOMPARE(failure->kind, Failure::Kind::NotANumber);
    QCOMPARE(failure->column, column);
    QCOMPARE(readAll(storePath(smallStore())), before);
}

// Each damaged or unsuitable store: Restore says why and gives nothing; Save says why (or, where
// the store is only short of a column or a value, replaces it) and never loses the file.
void TestFigureStoreFailures::failures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Failure::Kind>("restoreFailure");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<Failure::Kind>("saveFailure");
    QTest::newRow("missing file") << u"missing"_s << Failure::Kind::FileMissing << true << Failure::Kind::FileMissing;
    QTest::newRow("truncated copy") << u"truncated"_s << Failure::Kind::NotADatabase << true << Failure::Kind::NotADatabase;
    QTest::newRow("not a database") << u"text"_s << Failure::Kind::NotADatabase << true << Failure::Kind::NotADatabase;
    QTest::newRow("missing table") << u"other table"_s << Failure::Kind::NoTable << true << Failure::Kind::NoTable;
    QTest::newRow("missing column") << u"short of a column"_s << Failure::Kind::NoColumn << false << Failure::Kind::NoColumn;
    QTest::newRow("empty table") << u"empty"_s << Failure::Kind::Empty << false << Failure::Kind::Empty;
    QTest::newRow("Null") << u"null"_s << Failure::Kind::NullValue << false << Failure::Kind::NullValue;
    QTest::newRow("not an amount") << u"text value"_s << Failure::Kind::BadValue << false << Failure::Kind::BadValue;
    QTest::newRow("read-only file") << u"read-only"_s << Failure::Kind::FileMissing << true << Failure::Kind::ReadOnly;
    QTest::newRow("folder in its place") << u"folder"_s << Failure::Kind::IsFolder << true << Failure::Kind::IsFolder;
}

void TestFigureStoreFailures::failures()
{
    QFETCH(QString, fixture);
    QFETCH(Failure::Kind, restoreFailure);
    QFETCH(bool, saveFails);
    QFETCH(Failure::Kind, saveFailure);
    kivtest::Program program;
    const FigureStore& store = smallStore();
    const QString path = storePath(store);
    const std::vector<Value> good{Value::number(1), Value::number(2), Value::number(3)};
    if (fixture == u"truncated") {
        writeStore(store, store.table, smallColumns(), {good});
        const QByteArray whole = readAll(path);
        program.writeFile(store.fileName, whole.left(whole.size() / 2));
    } else if (fixture == u"text") {
        program.writeFile(store.fileName, "Cash,Ar,Ta\n1,2,3\n");
    } else if (fixture == u"other table") {
        writeStore(store, u"MyValue_v12"_s, smallColumns(), {good});
    } else if (fixture == u"short of a column") {
        writeStore(store, store.table, {u"Cash"_s, u"Ta"_s}, {{Value::number(1), Value::number(3)}});
    } else if (fixture == u"empty") {
        writeStore(store, store.table, smallColumns(), {});
    } else if (fixture == u"null") {
        writeStore(store, store.table, smallColumns(), {{Value::number(1), Value::null(), Value::number(3)}});
    } else if (fixture == u"text value") {
        TableData t{store.table, {{u"Cash"_s, ColumnType::Text}, {u"Ar"_s, ColumnType::Text}, {u"Ta"_s, ColumnType::Text}},
                    {{Value::text(u"1"_s), Value::text(u"2"_s), Value::text(u"three"_s)}}};
        kiv::db::writeDatabase(path, {t});
    } else if (fixture == u"read-only") {
        writeStore(store, store.table, smallColumns(), {good});
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    } else if (fixture == u"folder") {
        QVERIFY(QDir().mkpath(path + u"/kept"_s));
    }
    const QByteArray before = readAll(path);

    const auto restored = restore(store);
    if (fixture == u"read-only") {
        QCOMPARE(std::get<QStringList>(restored), (QStringList{u"1"_s, u" 2"_s, u"3"_s}));
    } else {
        QVERIFY(std::holds_alternative<Failure>(restored));
        QCOMPARE(std::get<Failure>(restored).kind, restoreFailure);
        QCOMPARE(std::get<Failure>(restored).file, path);
    }

    const std::optional<Failure> saved = save(store, {u"7"_s, u" 8"_s, u"9"_s});
    if (saveFails) {
        QVERIFY(saved);
        QCOMPARE(saved->kind, saveFailure);
        QCOMPARE(readAll(path), before);
        QCOMPARE(QFile::exists(path), fixture != u"missing");
    } else {
        VERIFY_SAVED(saved);
        QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
    }
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden).size(), fixture == u"missing" || fixture == u"folder" ? 0 : 1);
    if (fixture == u"folder")
        QVERIFY(QFileInfo(path + u"/kept"_s).isDir());
}

// A program folder the user can't write to keeps the delivered store as it is, and the figures
// go to the user's own folder (root writes anywhere: skipped then; userStore of
// tst_figure_store_round_trips covers it).
void TestFigureStoreFailures::readOnlyFolder()
{
    if (runningAsRoot())
        QSKIP("permissions do not hold for root");
    kivtest::Program program;
    writeZeros(smallStore());
    const QString path = storePath(smallStore());
    const QByteArray before = readAll(path);
    QVERIFY(QFile::setPermissions(program.folder(), QFile::ReadOwner | QFile::ExeOwner));
    const std::optional<Failure> saved = save(smallStore(), {u"7"_s, u" 8"_s, u"9"_s});
    const auto restored = restore(smallStore());
    QFile::setPermissions(program.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    VERIFY_SAVED(saved);
    QCOMPARE(std::get<QStringList>(restored), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
    QCOMPARE(readAll(path), before);
    QVERIFY(QFile::exists(kiv::joinPath(program.userFolder(), smallStore().fileName)));
}

// Installed, with a store that can't serve: each failure names the file at fault and leaves
// both files as they were; a first Save never makes a store from nothing.
void TestFigureStoreFailures::userStoreFailures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Failure::Kind>("restoreFailure"); // WriteFailed: Restore gives the delivered row
    QTest::addColumn<QString>("restoreFile");
    QTest::addColumn<Failure::Kind>("saveFailure");
    QTest::addColumn<QString>("saveFile");
    QTest::newRow("no delivered store") << u"no delivered"_s << Failure::Kind::FileMissing << u"program"_s << Failure::Kind::FileMissing
                                        << u"program"_s;
    QTest::newRow("delivered store not a database") << u"delivered text"_s << Failure::Kind::NotADatabase << u"program"_s
                                                    << Failure::Kind::NotADatabase << u"program"_s;
    QTest::newRow("own store damaged") << u"own text"_s << Failure::Kind::NotADatabase << u"user"_s << Failure::Kind::NotADatabase
                                       << u"user"_s;
    QTest::newRow("own folder can't be made") << u"folder blocked"_s << Failure::Kind::WriteFailed << u"program"_s
                                              << Failure::Kind::ReadOnly << u"user"_s;
    QTest::newRow("delivered store a circle of links") << u"delivered loop"_s << Failure::Kind::LinkLoop << u"program"_s
                                                       << Failure::Kind::LinkLoop << u"program"_s;
}

void TestFigureStoreFailures::userStoreFailures()
{
    QFETCH(QString, fixture);
    QFETCH(Failure::Kind, restoreFailure);
    QFETCH(QString, restoreFile);
    QFETCH(Failure::Kind, saveFailure);
    QFETCH(QString, saveFile);
    kivtest::Program program;
    const ReadOnlyProgramFolder installed;
    const FigureStore& store = smallStore();
    const QString delivered = storePath(store);
    QString own = kiv::joinPath(program.userFolder(), store.fileName);
    if (fixture == u"delivered text") {
        program.writeFile(store.fileName, "Cash,Ar,Ta\n1,2,3\n");
    } else if (fixture == u"delivered loop") {
        QVERIFY(QFile::link(u"again.mdb"_s, delivered));
        QVERIFY(QFile::link(store.fileName, kiv::joinPath(program.folder(), u"again.mdb"_s)));
    } else if (fixture != u"no delivered")
        writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    if (fixture == u"own text") {
        QVERIFY(QDir().mkpath(program.userFolder()));
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a store");
    } else if (fixture == u"folder blocked") {
        // The data home is a plain file: no folder can be made inside it.
        const QString home = QFileInfo(program.userFolder()).absolutePath() + u"/home-is-a-file"_s;
        QFile(home).open(QIODevice::WriteOnly);
        kiv::setUserDataFolder(home + u"/kiv_2000"_s);
        own = kiv::joinPath(home + u"/kiv_2000"_s, store.fileName);
    }
    const QByteArray deliveredBefore = readAll(delivered);
    const QByteArray ownBefore = readAll(own);
    auto file = [&](const QString& which) { return which == u"program" ? delivered : own; };

    const auto restored = restore(store);
    if (restoreFailure == Failure::Kind::WriteFailed) {
        QCOMPARE(std::get<QStringList>(restored), kDeliveredTexts);
    } else {
        QVERIFY(std::holds_alternative<Failure>(restored));
        QCOMPARE(std::get<Failure>(restored).kind, restoreFailure);
        QCOMPARE(std::get<Failure>(restored).file, file(restoreFile));
    }
    const std::optional<Failure> saved = save(store, {u"7"_s, u" 8"_s, u"9"_s});
    QVERIFY(saved);
    QCOMPARE(saved->kind, saveFailure);
    QCOMPARE(saved->file, file(saveFile));
    QCOMPARE(readAll(delivered), deliveredBefore);
    QCOMPARE(readAll(own), ownBefore);
    QCOMPARE(QFileInfo::exists(own), fixture == u"own text");
}

// A user's own store that can't be reached (its folder, or the data home above it, can't be
// searched, the file can't be read, or the path can't be followed) is told as such by Restore
// and Save, whether the program folder is writable or not: the delivered figures are not given
// in its place and nothing is written anywhere. Once it can be reached again, it is the one.
// Permissions don't hold for root: the test then runs itself again as nobody.
void TestFigureStoreFailures::unreachableOwnStore_data()
{
    QTest::addColumn<QString>("locked");
    QTest::addColumn<bool>("programWritable");
    for (const bool writable : {false, true}) {
        const char* program = writable ? "writable program folder" : "installed";
        QTest::addRow("data folder can't be searched, %s", program) << u"folder"_s << writable;
        QTest::addRow("data folder can't be searched, no store in it, %s", program) << u"empty folder"_s << writable;
        QTest::addRow("data home can't be searched, %s", program) << u"data home"_s << writable;
        QTest::addRow("own store can't be read, %s", program) << u"file"_s << writable;
        QTest::addRow("data folder is a loop of links, %s", program) << u"loop"_s << writable;
    }
}

void TestFigureStoreFailures::unreachableOwnStore()
{
    KIV_AS_NOBODY_WHEN_ROOT("TestFigureStoreFailures");
    QFETCH(QString, locked);
    QFETCH(bool, programWritable);
    kivtest::Program program;
    setWritableCheck([programWritable](const QString&) { return programWritable; });
    const struct Back {
        ~Back() { setWritableCheck({}); }
    } back;
    const FigureStore& store = smallStore();
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    const QByteArray delivered = readAll(storePath(store));
    const QString own = kiv::joinPath(program.userFolder(), store.fileName);
    const QString home = QFileInfo(program.userFolder()).absolutePath();
    if (locked == u"loop") {
        QVERIFY(QFile::link(program.userFolder() + u"-next"_s, program.userFolder()));
        QVERIFY(QFile::link(program.userFolder(), program.userFolder() + u"-next"_s));
    } else {
        QVERIFY(QDir().mkpath(program.userFolder()));
    }
    if (locked != u"empty folder" && locked != u"loop") {
        TableData t{store.table, {}, {{Value::number(7), Value::number(8), Value::number(9)}}};
        for (const QString& c : smallColumns())
            t.columns.push_back({c, ColumnType::Double});
        kiv::db::writeDatabase(own, {t});
    }
    const QStringList homeBefore = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QByteArray ownBefore = readAll(own);
    const QString lockedPath = locked == u"file" ? own : locked == u"data home" ? home : program.userFolder();
    const QFile::Permissions permissions = QFile::permissions(lockedPath);
    if (locked != u"loop")
        QVERIFY(QFile::setPermissions(lockedPath, QFile::Permissions()));
    const auto restored = restore(store);
    const std::optional<Failure> saved = save(store, {u"1"_s, u" 5"_s, u"6"_s});
    if (locked != u"loop")
        QVERIFY(QFile::setPermissions(lockedPath, permissions));

    QVERIFY(std::holds_alternative<Failure>(restored));
    const Failure& notRestored = std::get<Failure>(restored);
    QCOMPARE(notRestored.kind, Failure::Kind::Unreachable);
    QCOMPARE(notRestored.file, own);
    QVERIFY(saved);
    QCOMPARE(saved->kind, Failure::Kind::Unreachable);
    QCOMPARE(saved->file, own);
    // A refused permission is told in the user's language; another cause in the system's words.
    QCOMPARE(saved->detail.isEmpty(), locked != u"loop");
    QCOMPARE(notRestored.detail, saved->detail);
    // Only a store that is there keeps the figures saved before; where none can be seen, the
    // message does not say so.
    QCOMPARE(saved->savedBefore, locked == u"file");
    QCOMPARE(failureMessage(*saved, true, 0, {}).contains(u"The figures saved before are kept."), locked == u"file");

    QCOMPARE(readAll(storePath(store)), delivered);
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{store.fileName});
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), homeBefore);
    QCOMPARE(readAll(own), ownBefore);
    if (locked == u"loop")
        return;
    QCOMPARE(QDir(program.userFolder()).entryList(QDir::Files | QDir::Hidden),
             locked == u"empty folder" ? QStringList() : QStringList{store.fileName});
    // Reachable again: the user's own figures, or the delivered ones while there are none yet.
    QCOMPARE(std::get<QStringList>(restore(store)), locked == u"empty folder" ? kDeliveredTexts : (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
}

// A store that is there but that this user may not read (the program folder's store a link into
// a folder the user may not look into, or a file the user may not read) is told as such in both
// languages, never as a file that does not exist, and nothing is written. Permissions don't
// hold for root: the test then runs itself again as nobody.
void TestFigureStoreFailures::storeTheUserMayNotRead_data()
{
    QTest::addColumn<QString>("closed"); // "folder": the folder the link leads into; "file": the store itself
    QTest::addColumn<bool>("saving");
    for (const bool saving : {false, true}) {
        const char* what = saving ? "Save" : "Restore";
        QTest::addRow("linked into a folder the user may not look into, %s", what) << u"folder"_s << saving;
        QTest::addRow("a file the user may not read, %s", what) << u"file"_s << saving;
    }
}

void TestFigureStoreFailures::storeTheUserMayNotRead()
{
    KIV_AS_NOBODY_WHEN_ROOT("TestFigureStoreFailures");
    QFETCH(QString, closed);
    QFETCH(bool, saving);
    kivtest::Program program;
    const FigureStore& store = smallStore();
    QTemporaryDir elsewhere;
    QString file = storePath(store);
    if (closed == u"folder") {
        file = elsewhere.filePath(u"figures.mdb"_s);
        writeStore(store, store.table, smallColumns(), {kDeliveredRow});
        QVERIFY(QFile::rename(storePath(store), file));
        QVERIFY(QFile::link(file, storePath(store)));
    } else {
        writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    }
    const QByteArray before = readAll(file);
    const QString lockedPath = closed == u"folder" ? elsewhere.path() : file;
    const QFile::Permissions permissions = QFile::permissions(lockedPath);
    QVERIFY(QFile::setPermissions(lockedPath, QFile::Permissions()));
    QElapsedTimer clock;
    clock.start();
    const auto [failed, restored] = saveOrRestore(store, saving, {u"7"_s, u" 8"_s, u"9"_s});
    const qint64 took = clock.elapsed();
    QVERIFY(QFile::setPermissions(lockedPath, permissions));

    QVERIFY(!restored);
    QVERIFY(failed);
    QCOMPARE(failed->kind, Failure::Kind::NoPermission);
    QCOMPARE(failed->file, storePath(store));
    const QString en = failureMessage(*failed, saving, 0, {});
    const QString fr = failureMessage(*failed, saving, 1, {});
    QVERIFY2(en.contains(u"': the file cannot be read (no permission)."_s), qPrintable(en));
    QVERIFY2(fr.contains(u"' : le fichier ne peut pas être lu (accès refusé)."_s), qPrintable(fr));
    // A refused look is no moment of a replace: told at once.
    QVERIFY2(took < kReplaceMomentMs, qPrintable(u"told after %1 ms"_s.arg(took)));
    QCOMPARE(readAll(file), before);
    QCOMPARE(QDir(program.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{store.fileName});
}

// A Save on a full disk (the preloaded library's: no room at all, room for part of the store,
// or room told missing only when the file is synced or closed, as a network disk tells it) says
// so in one reason, in the words every writer of the program uses, never one nested in
// another; the store saved before stays as it was, and nothing is left beside it.
void TestFigureStoreFailures::fullDisk_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("language");
    // A disk of the test's own filled to its last page (a small tmpfs: root only).
    QTest::newRow("a disk filled up") << u"tmpfs"_s << 0 << 0;
    QTest::newRow("a disk filled up, French") << u"tmpfs"_s << 0 << 1;
    QTest::newRow("no space, told when the file is synced") << u"full-at-sync"_s << 5000 << 0;
    QTest::newRow("no space, told when the file is closed, French") << u"full-at-close"_s << 5000 << 1;
}

namespace {

// A small tmpfs mounted on a folder while it lives (root only): empty, else why() tells why not.
struct SmallDisk {
    explicit SmallDisk(const QString& folder) : point(folder)
    {
        if (::geteuid() != 0) {
            why = u"only root mounts a disk of its own"_s;
            return;
        }
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k,mode=0700"_s, u"tmpfs"_s, folder});
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            why = u"tmpfs could not be mounted: "_s + QString::fromLocal8Bit(mount.readAll()).trimmed();
    }
    ~SmallDisk()
    {
        if (why.isEmpty())
            QProcess::execute(u"umount"_s, {point});
    }
    QString point, why;
};

} // namespace

void TestFigureStoreFailures::fullDisk()
{
    QFETCH(QString, answers);
    QFETCH(int, space);
    QFETCH(int, language);
    const bool ownDisk = answers == u"tmpfs";
    if (!ownDisk && !kivtest::underFileSystemAnswers()) {
        kivtest::runWithFileSystemAnswers("TestFigureStoreFailures", QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, {answers});
        return;
    }
    kivtest::Program program;
    std::optional<SmallDisk> disk;
    if (ownDisk) {
        disk.emplace(program.folder());
        if (!disk->why.isEmpty())
            QSKIP(qPrintable(disk->why));
    }
    const FigureStore& store = smallStore();
    qputenv("KIV_FS_SHIM_SPACE", "1000000000"); // room enough for the store saved before
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    const QByteArray before = readAll(storePath(store));
    qputenv("KIV_FS_SHIM_SPACE", QByteArray::number(space));
    const QString filler = kiv::joinPath(program.folder(), u"filler"_s);
    if (ownDisk) {
        QFile fill(filler);
        QVERIFY(fill.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'x');
        for (int i = 0; i < 1000 && fill.write(page) == page.size() && fill.flush(); ++i) {
        }
        fill.close();
    }
    const std::optional<Failure> failed = save(store, {u"7"_s, u" 8"_s, u"9"_s});
    qunsetenv("KIV_FS_SHIM_SPACE");
    if (ownDisk)
        QVERIFY(QFile::remove(filler));
    QVERIFY(failed);
    QCOMPARE(failed->kind, Failure::Kind::WriteFailed);
    QCOMPARE(failureMessage(*failed, true, language, {}),
             language == 0 ? u"The figures could not be saved in '%1': there is no space left on the disk. The figures saved before are kept."_s.arg(storePath(store))
                           : u"Les données n'ont pas pu être sauvegardées dans '%1' : il n'y a plus de place sur le disque. Les données sauvegardées "
                             u"auparavant sont conservées."_s.arg(storePath(store)));
    QCOMPARE(readAll(storePath(store)), before);
    QCOMPARE(QDir(program.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{store.fileName});
}

void TestFigureStoreFailures::messages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    const QString file = u"/x/kiv_MyValue_v3.mdb"_s;
    QTest::newRow("not a number, English")
        << int(Failure::Kind::NotANumber) << true << 0
        << u"The figures were not saved: the amount of Annual sales of goods, 1998 is not a number. Please correct it and save again."_s;
    QTest::newRow("not a number, French")
        << int(Failure::Kind::NotANumber) << true << 1
        << u"Les données n'ont pas été sauvegardées : le montant de Ventes de biens annuelles, 1998 n'est pas un nombre. "
           u"Veuillez le corriger et sauvegarder de nouveau."_s;
    QTest::newRow("read-only, English")
        << int(Failure::Kind::ReadOnly) << true << 0
        << u"The figures could not be saved in '/x/kiv_MyValue_v3.mdb': the file or its folder cannot be written to (read-only or "
           u"locked). The figures saved before are kept."_s;
    QTest::newRow("Null, French")
        << int(Failure::Kind::NullValue) << false << 1
        << u"Les données sauvegardées n'ont pas pu être rétablies de '/x/kiv_MyValue_v3.mdb' : les données sauvegardées n'ont pas de "
           u"valeur pour Ventes de biens annuelles, 1998. Aucune donnée n'a été modifiée."_s;
    QTest::newRow("missing, English")
        << int(Failure::Kind::FileMissing) << false << 0
        << u"The saved figures could not be restored from '/x/kiv_MyValue_v3.mdb': the file does not exist. No figure was changed."_s;
    // A file that is no store: nothing is said to be kept, and the user learns what to do.
    QTest::newRow("not a store, Save, English")
        << int(Failure::Kind::NotADatabase) << true << 0
        << u"The figures could not be saved in '/x/kiv_MyValue_v3.mdb': the file cannot be read (it is not a file of saved figures, "
           u"or it is damaged). Save will not replace the file until it is moved away or deleted."_s;
    QTest::newRow("not a store, Restore, French")
        << int(Failure::Kind::NotADatabase) << false << 1
        << u"Les données sauvegardées n'ont pas pu être rétablies de '/x/kiv_MyValue_v3.mdb' : le fichier ne peut pas être lu (ce "
           u"n'est pas un fichier de données sauvegardées, ou il est endommagé). Aucune donnée n'a été modifiée. Sauvegarder ne "
           u"remplacera pas ce fichier tant qu'il n'aura pas été déplacé ou supprimé."_s;
    QTest::newRow("another database, Save, French")
        << int(Failure::Kind::NoTable) << true << 1
        << u"Les données n'ont pas pu être sauvegardées dans '/x/kiv_MyValue_v3.mdb' : le fichier ne peut pas être lu (ce n'est pas "
           u"un fichier de données sauvegardées, ou il est endommagé). Sauvegarder ne remplacera pas ce fichier tant qu'il n'aura "
           u"pas été déplacé ou supprimé."_s;
    QTest::newRow("folder, Restore, English")
        << int(Failure::Kind::IsFolder) << false << 0
        << u"The saved figures could not be restored from '/x/kiv_MyValue_v3.mdb': this is a folder, not a file of saved figures. "
           u"No figure was changed. Save will not replace the folder until it is moved away or deleted."_s;
    // The user's own store out of reach: its folder is named, and why it can't be read.
    QTest::newRow("unreachable, Restore, English")
        << int(Failure::Kind::Unreachable) << false << 0
        << u"The saved figures could not be restored from '/x/kiv_MyValue_v3.mdb': your own saved figures in the folder '/x' cannot "
           u"be read (no permission). No figure was changed."_s;
    QTest::newRow("unreachable, Restore, French")
        << int(Failure::Kind::Unreachable) << false << 1
        << u"Les données sauvegardées n'ont pas pu être rétablies de '/x/kiv_MyValue_v3.mdb' : vos propres données sauvegardées "
           u"dans le dossier '/x' ne peuvent pas être lues (accès refusé). Aucune donnée n'a été modifiée."_s;
    // A circle of links: told as such, and no figures are said to be kept behind it.
    QTest::newRow("circle of links, Restore, English")
        << int(Failure::Kind::LinkLoop) << false << 0
        << u"The saved figures could not be restored from '/x/kiv_MyValue_v3.mdb': the file's links lead round in a circle. No figure "
           u"was changed."_s;
    QTest::newRow("circle of links, Save, French")
        << int(Failure::Kind::LinkLoop) << true << 1
        << u"Les données n'ont pas pu être sauvegardées dans '/x/kiv_MyValue_v3.mdb' : les liens du fichier forment une boucle."_s;
    QTest::newRow("folder, Save, French")
        << int(Failure::Kind::IsFolder) << true << 1
        << u"Les données n'ont pas pu être sauvegardées dans '/x/kiv_MyValue_v3.mdb' : c'est un dossier, pas un fichier de données "
           u"sauvegardées. Sauvegarder ne remplacera pas ce dossier tant qu'il n'aura pas été déplacé ou supprimé."_s;
}

void TestFigureStoreFailures::messages()
{
    QFETCH(int, kind);
    QFETCH(bool, saving);
    QFETCH(int, language);
    QFETCH(QString, message);
    Failure f;
    f.kind = static_cast<Failure::Kind>(kind);
    f.file = u"/x/kiv_MyValue_v3.mdb"_s;
    f.column = kiv::values3::amountIndex(kiv::values3::Year::Year2, kiv::values3::Item::Sales);
    QCOMPARE(failureMessage(f, saving, language, kiv::values3::amountDescriptions(language)), message);
}

KIV_TEST_MAIN(TestFigureStoreFailures)

#include "tst_figure_store_failures.moc"
