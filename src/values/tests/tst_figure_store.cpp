// The saved figures: what Save keeps and Restore gives back, the stores carried over from an
// older installation, and every failure leaving both the stored row and the boxes as they were.
#include "platform/db/database.h"
#include "platform/in_progress_file.h"
#include "platform/program_folder.h"
#include "shared_folder.h"
#include "test_support.h"
#include "values/figure_store.h"
#include "values3/three_year_values.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kiv::store;
using namespace Qt::StringLiterals;
using kiv::db::ColumnType;
using kiv::db::TableData;
using kiv::db::Value;

namespace {

// A small store with one column of each form.
const FigureStore& smallStore()
{
    static const FigureStore store{u"kiv_small.mdb"_s, u"Small"_s,
                                   {{u"Cash"_s, TextForm::Plain}, {u"Ar"_s, TextForm::Entry}, {u"Ta"_s, TextForm::Total}}};
    return store;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the store's file with the given table: its columns as Double, one row of values.
void writeStore(const FigureStore& store, const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows)
{
    TableData t;
    t.name = table;
    for (const QString& c : columns)
        t.columns.push_back({c, ColumnType::Double});
    t.rows = rows;
    kiv::db::writeDatabase(storePath(store), {t});
}

QStringList smallColumns()
{
    return {u"Cash"_s, u"Ar"_s, u"Ta"_s};
}

void writeZeros(const FigureStore& store)
{
    QStringList columns;
    std::vector<Value> row;
    for (const Column& c : store.columns) {
        columns << c.name;
        row.push_back(Value::number(0));
    }
    writeStore(store, store.table, columns, {row});
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The program folder as an installed one looks to its users: not writable, whoever runs the test.
struct ReadOnlyProgramFolder {
    ReadOnlyProgramFolder() { setWritableCheck([](const QString&) { return false; }); }
    ~ReadOnlyProgramFolder() { setWritableCheck({}); }
};

// How late a store that stays missing or damaged may be told at the latest, half a second late
// as promised, with a margin for a busy machine (about 40 ms of tries and pauses besides).
constexpr qint64 kToldWithinMs = 2500;

const std::vector<Value> kDeliveredRow{Value::number(1), Value::number(2), Value::number(3)};
const QStringList kDeliveredTexts{u"1"_s, u" 2"_s, u"3"_s};

// The figures a copy of the program saves in a round: each amount one more than the one before,
// so that a row mixed from two saves shows.
QStringList copyFigures(int copy, int round)
{
    QStringList texts;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        texts << QString::number(copy * 1000000 + round * 100 + i);
    return texts;
}

// Why a restored row is not the row of one Save (or the zeros of a new store), or empty.
// The user's own data folder of the copies that save and restore the user's own store.
QString ownStoreFolder(const QString& folder)
{
    return folder + u"/data/kiv_2000"_s;
}

QString mixedRow(const QStringList& row)
{
    if (row.count(u"0"_s) == row.size())
        return QString();
    for (int i = 1; i < row.size(); ++i)
        if (row[i].toLongLong() - row[0].toLongLong() != i)
            return u"a row mixed from two saves: "_s + row.join(u',');
    return QString();
}

// SQLite's own check of a whole database file: "ok", or what it found.
QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    QString result = u"can't be opened"_s;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return result;
}

// What a Save of `texts` (when `saving`) or a Restore answered: its failure, or the figures
// restored.
struct Answer {
    std::optional<Failure> failed;
    std::optional<QStringList> restored;
};

Answer saveOrRestore(const FigureStore& store, bool saving, const QStringList& texts)
{
    Answer answer;
    if (saving) {
        answer.failed = save(store, texts);
        return answer;
    }
    auto result = restore(store);
    if (auto* f = std::get_if<Failure>(&result))
        answer.failed = *f;
    else
        answer.restored = std::get<QStringList>(result);
    return answer;
}

} // namespace

// Save succeeded; otherwise the failure's message tells why.
#define VERIFY_SAVED(call)                                                                                        \
    do {                                                                                                          \
        const std::optional<Failure> failed_ = (call);                                                            \
        QVERIFY2(!failed_, failed_ ? qPrintable(failureMessage(*failed_, true, 0, {})) : "");                     \
    } while (false)

Q_DECLARE_METATYPE(Failure::Kind)

class TestFigureStore : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void twoSavesLeaveOneRow();
    void saveRefusesNonNumbers_data();
    void saveRefusesNonNumbers();
    void failures_data();
    void failures();
    void readOnlyFolder();
    void location_data();
    void location();
    void userStore();
    void userStoreFailures_data();
    void userStoreFailures();
    void unreachableOwnStore_data();
    void unreachableOwnStore();
    void storeTheUserMayNotRead_data();
    void storeTheUserMayNotRead();
    void fullDisk_data();
    void fullDisk();
    void leftoversOfKilledSaves();
    void twoCopiesSaveOneStore();
    void replaceMoments_data();
    void replaceMoments();
    void failuresThatPass_data();
    void failuresThatPass();
    void accessStoresThatFail_data();
    void accessStoresThatFail();
    void storeNeverSavedAnswersAtOnce();
    void diskThatStopsAnswering_data();
    void diskThatStopsAnswering();
    void copiesOnDisksThatReplaceInTwoSteps_data();
    void copiesOnDisksThatReplaceInTwoSteps();
    void slowReplacesInTwoSteps_data();
    void slowReplacesInTwoSteps();
    void twoComputersShareOneStore();
    void linkedStores();
    void accessStore();
    void deliveredStore();
    void messages_data();
    void messages();
};

// Save then Restore gives back every text exactly as the box showed it, whatever the store
// held before (the delivered zeros, or an Access store).
void TestFigureStore::roundTrip_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("restored");
    QTest::newRow("zeros") << QStringList{u"0"_s, u" 0"_s, u"0"_s} << QStringList{u"0"_s, u" 0"_s, u"0"_s};
    QTest::newRow("negative, four decimals") << QStringList{u"-12.5"_s, u" 1333772.3175"_s, u"-925418"_s}
                                             << QStringList{u"-12.5"_s, u" 1333772.3175"_s, u"-925418"_s};
    QTest::newRow("beyond double precision") << QStringList{u"922337203685477.5807"_s, u"-922337203685477.5808"_s, u"1.677722E+07"_s}
                                             << QStringList{u"922337203685477.5807"_s, u"-922337203685477.5808"_s, u"1.677722E+07"_s};
    QTest::newRow("texts placed by code, checked") << QStringList{u"1e3"_s, u"007"_s, u"16777217"_s}
                                                    << QStringList{u"1000"_s, u" 7"_s, u"1.677722E+07"_s};
}

void TestFigureStore::roundTrip()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, restored);
    kivtest::Program program;
    writeZeros(smallStore());
    VERIFY_SAVED(save(smallStore(), texts));
    const auto result = restore(smallStore());
    QVERIFY(std::holds_alternative<QStringList>(result));
    QCOMPARE(std::get<QStringList>(result), restored);
}

void TestFigureStore::twoSavesLeaveOneRow()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    writeZeros(store);
    QStringList first, second;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i) {
        first << QString::number(i);
        second << QString::number(-i) + u".25"_s;
    }
    VERIFY_SAVED(save(store, first));
    VERIFY_SAVED(save(store, second));
    const auto db = kiv::db::Database::open(storePath(store), true);
    QCOMPARE(db->tableNames(), QStringList{u"MyValue_v3"_s});
    const auto table = db->openSnapshot(u"MyValue_v3"_s);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnNames(), kiv::values3::columnNames());
    QCOMPARE(table->value(0, u"AfterTaxProfitYear1").toText(), u"-26.25"_s);
    QCOMPARE(std::get<QStringList>(restore(store)), second);
}

// A text that isn't a number stops Save before the file is touched, naming its column.
void TestFigureStore::saveRefusesNonNumbers_data()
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

void TestFigureStore::saveRefusesNonNumbers()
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
void TestFigureStore::failures_data()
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

void TestFigureStore::failures()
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
// go to the user's own folder (root writes anywhere: skipped then; userStore below covers it).
void TestFigureStore::readOnlyFolder()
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

// Which file Restore reads, Save writes and Save checks first, from the program folder's
// writability, the user's own store and whether the user has a data folder at all. Once the
// user's own store exists it is the one, even where the program folder became writable.
void TestFigureStore::location_data()
{
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<bool>("ownStore");
    QTest::addColumn<bool>("dataHome");
    QTest::addColumn<QString>("restoreFrom");
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<QString>("checkFirst");
    QTest::newRow("writable program folder") << true << false << true << u"program"_s << u"program"_s << u"program"_s;
    QTest::newRow("writable, an own store left from before") << true << true << true << u"user"_s << u"user"_s << u"user"_s;
    QTest::newRow("installed, before the first save") << false << false << true << u"program"_s << u"user"_s << u"program"_s;
    QTest::newRow("installed, after the first save") << false << true << true << u"user"_s << u"user"_s << u"user"_s;
    QTest::newRow("installed, no data home") << false << false << false << u"program"_s << u"program"_s << u"program"_s;
}

void TestFigureStore::location()
{
    QFETCH(bool, programWritable);
    QFETCH(bool, ownStore);
    QFETCH(bool, dataHome);
    QFETCH(QString, restoreFrom);
    QFETCH(QString, saveTo);
    QFETCH(QString, checkFirst);
    QTemporaryDir root;
    const QString programFolder = root.filePath(u"program"_s);
    const QString userFolder = root.filePath(u"user"_s);
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QDir().mkpath(userFolder));
    QFile(kiv::joinPath(programFolder, smallStore().fileName)).open(QIODevice::WriteOnly);
    if (ownStore)
        QFile(kiv::joinPath(userFolder, smallStore().fileName)).open(QIODevice::WriteOnly);
    QStringList asked;
    const StoreLocation where = locateStore(smallStore(), programFolder, dataHome ? userFolder : QString(), [&](const QString& folder) {
        asked << folder;
        return programWritable;
    });
    auto file = [&](const QString& folder) { return kiv::joinPath(folder == u"program" ? programFolder : userFolder, smallStore().fileName); };
    QCOMPARE(where.restoreFrom, file(restoreFrom));
    QCOMPARE(where.saveTo, file(saveTo));
    QCOMPARE(where.checkFirst, file(checkFirst));
    // The user's own store is used whatever the program folder allows: nothing is asked then.
    QCOMPARE(asked, dataHome && !ownStore ? QStringList{programFolder} : QStringList());
}

// Installed: Restore reads the delivered store until the first Save writes the user's own,
// which every later Save and Restore uses, also once the program folder has become writable
// (an administrator's change, a copied folder, root); the delivered store never changes.
void TestFigureStore::userStore()
{
    kivtest::Program program;
    const ReadOnlyProgramFolder installed;
    const FigureStore& store = smallStore();
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    const QByteArray delivered = readAll(storePath(store));
    const QString own = kiv::joinPath(program.userFolder(), store.fileName);

    QCOMPARE(std::get<QStringList>(restore(store)), kDeliveredTexts);
    QVERIFY(!QFileInfo::exists(program.userFolder()));

    VERIFY_SAVED(save(store, {u"7"_s, u" 8"_s, u"9"_s}));
    QVERIFY(QFile::exists(own));
    QCOMPARE(QFile::permissions(program.userFolder()) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
    VERIFY_SAVED(save(store, {u"-4.5"_s, u" 5"_s, u"6"_s}));
    QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"-4.5"_s, u" 5"_s, u"6"_s}));
    QCOMPARE(readAll(storePath(store)), delivered);
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{store.fileName});
    QCOMPARE(QDir(program.userFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{store.fileName});

    // The program folder writable now: the user's figures are still the ones of the own store.
    setWritableCheck([](const QString&) { return true; });
    QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"-4.5"_s, u" 5"_s, u"6"_s}));
    VERIFY_SAVED(save(store, {u"1.25"_s, u" -2"_s, u"3"_s}));
    QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"1.25"_s, u"-2"_s, u"3"_s}));
    QCOMPARE(readAll(storePath(store)), delivered);
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{store.fileName});
    QCOMPARE(QDir(program.userFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{store.fileName});
}

// Installed, with a store that can't serve: each failure names the file at fault and leaves
// both files as they were; a first Save never makes a store from nothing.
void TestFigureStore::userStoreFailures_data()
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

void TestFigureStore::userStoreFailures()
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
void TestFigureStore::unreachableOwnStore_data()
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

void TestFigureStore::unreachableOwnStore()
{
    KIV_AS_NOBODY_WHEN_ROOT("TestFigureStore");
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
void TestFigureStore::storeTheUserMayNotRead_data()
{
    QTest::addColumn<QString>("closed"); // "folder": the folder the link leads into; "file": the store itself
    QTest::addColumn<bool>("saving");
    for (const bool saving : {false, true}) {
        const char* what = saving ? "Save" : "Restore";
        QTest::addRow("linked into a folder the user may not look into, %s", what) << u"folder"_s << saving;
        QTest::addRow("a file the user may not read, %s", what) << u"file"_s << saving;
    }
}

void TestFigureStore::storeTheUserMayNotRead()
{
    KIV_AS_NOBODY_WHEN_ROOT("TestFigureStore");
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
void TestFigureStore::fullDisk_data()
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

void TestFigureStore::fullDisk()
{
    QFETCH(QString, answers);
    QFETCH(int, space);
    QFETCH(int, language);
    const bool ownDisk = answers == u"tmpfs";
    if (!ownDisk && !kivtest::underFileSystemAnswers()) {
        kivtest::runWithFileSystemAnswers("TestFigureStore", QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, {answers});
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

// A Save killed while it writes leaves its in-progress file beside the store, whose row stays
// whole; the next Save of that store removes it, however many earlier interrupted saves have
// piled up, and nothing else: the user's files beside the store stay, whatever they look like.
void TestFigureStore::leftoversOfKilledSaves()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    writeZeros(store);
    const QDir folder(program.folder());
    const auto files = [&] { return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    // Another store's leftover and the user's own files beside the store are not this Save's.
    program.writeFile(u".kiv_MyValue_v12.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s, "another store's");
    program.writeFile(store.fileName + u".bak"_s, "the user's copy");
    for (const QString& name : {u".ABCDEF.new"_s, u".ABCDEF.new-journal"_s, u".Ab12Cd.new"_s})
        program.writeFile(store.fileName + name, "the user's");
    QVERIFY(QFile::link(folder.filePath(store.fileName + u".bak"_s),
                        folder.filePath(u'.' + store.fileName + u".kiv_2000-in-progress.Zz98Yy76Xx54"_s)));
    const QStringList kept = files();

    // A Save killed while it writes: the system ends it at its first write past a few bytes.
    const QStringList killedFigures(kiv::values3::kAmountCount, u"5"_s);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit tiny{1024, 1024}, noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        save(store, killedFigures);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QStringList left = files();
    for (const QString& f : kept)
        left.removeOne(f);
    // Its new file, and no journal: the new file needs none on the disk.
    QCOMPARE(left.size(), 1);
    QVERIFY2(kiv::files::isInProgressName(left[0], store.fileName), qPrintable(left[0]));
    // The store is whole, with the row saved before.
    const auto whole = restore(store);
    QVERIFY(std::holds_alternative<QStringList>(whole));
    QCOMPARE(std::get<QStringList>(whole), QStringList(kiv::values3::kAmountCount, u"0"_s));
    // Thirty interrupted saves of an earlier run.
    const QByteArray leftover = kivtest::readFile(folder.filePath(left.first()));
    for (int i = 0; i < 30; ++i)
        program.writeFile(u'.' + store.fileName + u".kiv_2000-in-progress."_s + QString::number(100000 + i * 7919, 36).rightJustified(12, u'Q'),
                          leftover);
    QCOMPARE(files().size(), kept.size() + left.size() + 30);

    QStringList figures;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        figures << QString::number(i) + u".5"_s;
    VERIFY_SAVED(save(store, figures));
    QCOMPARE(files(), kept);
    QCOMPARE(kivtest::readFile(folder.filePath(u".kiv_MyValue_v12.mdb.kiv_2000-in-progress.Ab12Cd34Ef56"_s)), QByteArray("another store's"));
    QCOMPARE(kivtest::readFile(folder.filePath(store.fileName + u".ABCDEF.new-journal"_s)), QByteArray("the user's"));
    QCOMPARE(std::get<QStringList>(restore(store)), figures);
}

// Two copies of the program saving the same store at once, over and over: every Save lands
// whole (the last one wins), none fails, and nothing is left beside the store.
void TestFigureStore::twoCopiesSaveOneStore()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    writeZeros(store);
    const QStringList before = QDir(program.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const auto figures = copyFigures;
    const QStringList failed = kivtest::inParallelProcesses(2, 300, [&](int copy, int round) {
        if (const auto f = save(store, figures(copy, round)))
            return failureMessage(*f, true, 0, {});
        const auto back = restore(store);
        if (!std::holds_alternative<QStringList>(back))
            return failureMessage(std::get<Failure>(back), false, 0, {});
        // Whatever copy saved last, its row is whole: every value from one Save.
        return mixedRow(std::get<QStringList>(back));
    });
    QVERIFY2(failed.isEmpty(), qPrintable(u"%1 failed saves, the first: "_s.arg(failed.size()) + failed.mid(0, 3).join(u'\n')));
    QCOMPARE(QDir(program.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    const QStringList last = std::get<QStringList>(restore(store));
    QVERIFY(last == figures(1, 300) || last == figures(2, 300));
}

// Which failures a moment of another program's two-step replace explains: those of a name
// missing or leading to a file going away, a header or table that doesn't read, an error of
// the disk, a write the system refused after the checks passed; never what the checks before a
// write found, a full disk, a lock already waited for or what a whole store holds.
void TestFigureStore::replaceMoments_data()
{
    QTest::addColumn<Failure::Kind>("kind");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<bool>("moment");
    using K = Failure::Kind;
    QTest::newRow("the name missing") << K::FileMissing << ENOENT << true;
    QTest::newRow("there, but can't be opened") << K::CannotOpen << ENOENT << true;
    QTest::newRow("a header that does not read") << K::NotADatabase << 0 << true;
    QTest::newRow("no table read") << K::NoTable << 0 << true;
    QTest::newRow("an error of the disk while read") << K::WriteFailed << EIO << true;
    QTest::newRow("the name busy under the rename") << K::WriteFailed << EBUSY << true;
    QTest::newRow("a lock waited for already") << K::WriteFailed << 0 << false;
    QTest::newRow("the name gone under the rename") << K::WriteFailed << ENOENT << true;
    QTest::newRow("the rename refused after the checks passed") << K::ReadOnly << EPERM << true;
    QTest::newRow("read-only found by the checks") << K::ReadOnly << 0 << false;
    QTest::newRow("a read-only disk") << K::ReadOnly << EROFS << false;
    QTest::newRow("a full disk") << K::WriteFailed << ENOSPC << false;
    QTest::newRow("over the quota") << K::WriteFailed << EDQUOT << false;
    QTest::newRow("a folder in its place") << K::IsFolder << 0 << false;
    QTest::newRow("a circle of links") << K::LinkLoop << ELOOP << false;
    QTest::newRow("the own store out of reach") << K::Unreachable << EACCES << false;
    QTest::newRow("no column") << K::NoColumn << 0 << false;
    QTest::newRow("no row") << K::Empty << 0 << false;
    QTest::newRow("no value") << K::NullValue << 0 << false;
    QTest::newRow("not an amount stored") << K::BadValue << 0 << false;
    QTest::newRow("not an amount typed") << K::NotANumber << 0 << false;
}

void TestFigureStore::replaceMoments()
{
    QFETCH(Failure::Kind, kind);
    QFETCH(int, systemError);
    QFETCH(bool, moment);
    QCOMPARE(mayBeReplaceMoment(kind, systemError), moment);
}

// A store missing, empty or damaged for a moment, as another program's two-step replace leaves
// its name, and whole again a little later: Save and Restore go through without a word. One
// that stays so is told, after the fixed time and not much later.
void TestFigureStore::failuresThatPass_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("lasts");
    QTest::addColumn<Failure::Kind>("told");
    QTest::addColumn<bool>("hiddenBeside"); // a ".fuse_hidden..." file left beside the store
    for (const bool saving : {false, true}) {
        const char* what = saving ? "Save" : "Restore";
        QTest::addRow("name missing for a moment, %s", what) << u"missing"_s << saving << false << Failure::Kind::FileMissing << false;
        QTest::addRow("empty for a moment, %s", what) << u"empty"_s << saving << false << Failure::Kind::NotADatabase << false;
        QTest::addRow("half a store for a moment, %s", what) << u"half"_s << saving << false << Failure::Kind::NotADatabase << false;
        QTest::addRow("name missing for good, %s", what) << u"missing"_s << saving << true << Failure::Kind::FileMissing << false;
        QTest::addRow("half a store for good, %s", what) << u"half"_s << saving << true << Failure::Kind::NotADatabase << false;
        // A file a FUSE disk once moved aside and left there, on any disk: a store there that
        // does not read is no replace's doing, and is told as late as anywhere else.
        QTest::addRow("half a store for good beside a .fuse_hidden file, %s", what)
            << u"half"_s << saving << true << Failure::Kind::NotADatabase << true;
    }
}

void TestFigureStore::failuresThatPass()
{
    QFETCH(QString, fixture);
    QFETCH(bool, saving);
    QFETCH(bool, lasts);
    QFETCH(Failure::Kind, told);
    QFETCH(bool, hiddenBeside);
    kivtest::Program program;
    const FigureStore& store = smallStore();
    const QString path = storePath(store);
    const QString whole = kiv::joinPath(program.folder(), u"whole.keep"_s);
    if (hiddenBeside)
        QVERIFY(kivtest::writeFile(kiv::joinPath(program.folder(), u".fuse_hidden0000001700000002"_s), "an old store"));
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    QVERIFY(QFile::copy(path, whole));
    if (fixture == u"missing")
        QVERIFY(QFile::remove(path));
    else
        program.writeFile(store.fileName, fixture == u"empty" ? QByteArray() : readAll(whole).left(readAll(whole).size() / 2));

    // The whole store takes the name again a moment after the first try, a tenth of the time
    // the tries go on.
    std::thread replace;
    if (!lasts)
        replace = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kReplaceMomentMs / 10));
            ::rename(QFile::encodeName(whole).constData(), QFile::encodeName(path).constData());
        });
    QElapsedTimer clock;
    clock.start();
    const auto [failed, restored] = saveOrRestore(store, saving, {u"7"_s, u" 8"_s, u"9"_s});
    const qint64 took = clock.elapsed();
    if (replace.joinable())
        replace.join();
    if (restored)
        QCOMPARE(*restored, kDeliveredTexts);
    if (!lasts) {
        QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
        if (saving)
            QCOMPARE(std::get<QStringList>(restore(store)), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
        return;
    }
    QVERIFY(failed);
    QCOMPARE(failed->kind, told);
    QCOMPARE(failed->file, path);
    // Half a second late, as promised, and not much later: the tries are short reads of a small
    // file, and a busy machine adds far less than two seconds to them. Written as a figure of
    // its own, so that tries that go on far longer than they should fail here even when the
    // time they are allowed is what changed.
    QVERIFY2(took >= kReplaceMomentMs, qPrintable(u"told after %1 ms"_s.arg(took)));
    QVERIFY2(took < kToldWithinMs, qPrintable(u"told after %1 ms"_s.arg(took)));
}

// An Access store that fails whenever it is read: each read is a reader process of its own.
// Damaged, its reader breaks down at once, every time: it is tried again a handful of times,
// ever further apart, and told half a second late. Stalled, its reader is stopped at its limit
// and that is told then: a try that long is no moment of a replace, and is not made twice.
void TestFigureStore::accessStoresThatFail_data()
{
    QTest::addColumn<bool>("stalled");
    QTest::addColumn<int>("stallLimit"); // ms, the reader's limit without progress
    QTest::addColumn<int>("fewestReaders");
    QTest::addColumn<int>("mostReaders");
    QTest::addColumn<int>("toldAfter");  // ms, at the soonest
    QTest::addColumn<int>("toldWithin"); // ms
    QTest::addColumn<bool>("hiddenBeside"); // a ".fuse_hidden..." file left beside the store
    for (const bool saving : {false, true}) {
        // Tried at least once more, and no more than a handful of times.
        QTest::addRow("damaged, %s", saving ? "Save" : "Restore") << false << 0 << 2 << 8 << kReplaceMomentMs << kToldWithinMs << false;
        // Told at its limit, not at twice its limit (3 s and more).
        QTest::addRow("stalled, %s", saving ? "Save" : "Restore") << true << 1500 << 1 << 1 << 1500 << 2700 << false;
        // Whatever stands beside it: no more readers for a file a FUSE disk once left there.
        QTest::addRow("damaged beside a .fuse_hidden file, %s", saving ? "Save" : "Restore")
            << false << 0 << 2 << 8 << kReplaceMomentMs << kToldWithinMs << true;
    }
}

void TestFigureStore::accessStoresThatFail()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(bool, stalled);
    QFETCH(int, stallLimit);
    QFETCH(int, fewestReaders);
    QFETCH(int, mostReaders);
    QFETCH(int, toldAfter);
    QFETCH(int, toldWithin);
    QFETCH(bool, hiddenBeside);
    const bool saving = QByteArray(QTest::currentDataTag()).endsWith("Save");
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    program.addFile(kivtest::jetFixture(u"saved-three-year.mdb"_s), store.fileName);
    if (hiddenBeside)
        QVERIFY(kivtest::writeFile(kiv::joinPath(program.folder(), u".fuse_hidden0000001700000002"_s), "an old store"));
    const QByteArray before = readAll(storePath(store));
    // Each reader leaves a mark in a file of the test's as it starts, then breaks down or stops
    // moving.
    const QByteArray starts = QFile::encodeName(kiv::joinPath(program.folder(), u"reader starts"_s));
    using kiv::db::detail::ReaderStep;
    const kivtest::ReaderSettings failing({ReaderStep::mark(QFile::decodeName(starts)), stalled ? ReaderStep::stop() : ReaderStep::exit(3)},
                                          stallLimit);
    QElapsedTimer clock;
    clock.start();
    const std::optional<Failure> failed = saveOrRestore(store, saving, QStringList(kiv::values3::kAmountCount, u"1"_s)).failed;
    const qint64 took = clock.elapsed();
    const int readers = int(readAll(QFile::decodeName(starts)).size());
    qInfo("told after %lld ms, %d readers started", took, readers);
    QVERIFY(failed);
    QCOMPARE(failed->kind, Failure::Kind::NotADatabase);
    QCOMPARE(failed->file, storePath(store));
    QVERIFY2(readers >= fewestReaders && readers <= mostReaders, qPrintable(u"%1 readers started"_s.arg(readers)));
    QVERIFY2(took >= toldAfter && took < toldWithin, qPrintable(u"told after %1 ms, %2 readers started"_s.arg(took).arg(readers)));
    QCOMPARE(readAll(storePath(store)), before);
}

// A disk that stops answering (the preloaded library holds the opens and reads of the store's
// folder while a file of the test's is there), for an SQLite store and an Access store, from
// the store's first read or from its reader's: the windows' event loop runs throughout (a timer
// keeps firing); past the limit a Restore is told that the disk does not answer, naming the
// file, never that it is damaged, and changes nothing; a Save says that it waits for the disk
// and then gives its real outcome; an Access reader that waits on the disk at its limit is told
// so. The file stays whole. The same disk answering: no word, and the answer at once.
void TestFigureStore::diskThatStopsAnswering_data()
{
    QTest::addColumn<bool>("access");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("held"); // "" the disk answers; "first": from the first read; "reader": in the reader
    QTest::addColumn<bool>("waits");   // a Save told that it waits, then saved
    QTest::addColumn<bool>("full");    // the disk, once it answers, has no room for the new store
    for (const bool saving : {false, true}) {
        const char* what = saving ? "Save" : "Restore";
        QTest::addRow("SQLite store answering, %s", what) << false << saving << QString() << false << false;
        QTest::addRow("Access store answering, %s", what) << true << saving << QString() << false << false;
        QTest::addRow("SQLite store held, %s", what) << false << saving << u"first"_s << saving << false;
        QTest::addRow("Access store held from its first read, %s", what) << true << saving << u"first"_s << saving << false;
        QTest::addRow("Access store held in its reader, %s", what) << true << saving << u"reader"_s << false << false;
    }
    // A Save told that it waits, whose disk then answers with a failure: that failure is told,
    // and the store stays as it was.
    QTest::addRow("SQLite store held, then full, Save") << false << true << u"first"_s << true << true;
}

void TestFigureStore::diskThatStopsAnswering()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(bool, access);
    QFETCH(bool, saving);
    QFETCH(QString, held);
    QFETCH(bool, waits);
    QFETCH(bool, full);
    if (!held.isEmpty() && !kivtest::underFileSystemAnswers()) {
        if (full)
            kivtest::runWithFileSystemAnswers("TestFigureStore", QStringLiteral(KIV_FS_SHIM_LIBRARY), u"hold-reads,full-at-sync"_s, {u"held"_s, u"full-at-sync"_s});
        else
            kivtest::runWithFileSystemAnswers("TestFigureStore", QStringLiteral(KIV_FS_SHIM_LIBRARY), u"hold-reads"_s, {u"held"_s});
        return;
    }
    // Room for the test's own files; none from the Save on.
    if (full)
        qputenv("KIV_FS_SHIM_SPACE", "1000000000");
    constexpr int kLimitMs = 1000, kTickMs = 20;
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    if (access)
        program.addFile(kivtest::jetFixture(u"saved-three-year.mdb"_s), store.fileName);
    else
        writeZeros(store);
    const QByteArray before = readAll(storePath(store));
    const QStringList figures(kiv::values3::kAmountCount, u"7"_s);
    // The file that holds the disk up, beside the folder of the held files.
    const QString hold = QFileInfo(qEnvironmentVariable("KIV_FS_SHIM_ROOT", QDir::tempPath())).absolutePath() + u"/hold"_s;
    qputenv("KIV_FS_SHIM_HOLD", QFile::encodeName(hold));
    // A disk that answers is given the program's own limit: a busy machine may take longer than
    // the short one of the held rows to sync a store, and that is no stall.
    constexpr int kAnsweringLimitMs = 10000;
    setDiskAnswerLimit(held.isEmpty() ? kAnsweringLimitMs : kLimitMs);
    using kiv::db::detail::ReaderStep;
    std::vector<ReaderStep> steps;
    if (held == u"reader")
        steps.push_back(ReaderStep::mark(hold));
    const kivtest::ReaderSettings reader(steps, held.isEmpty() ? kAnsweringLimitMs : kLimitMs);
    if (held == u"first")
        QVERIFY(kivtest::writeFile(hold, "held"));
    // A disk held for good would hold a test of a program that waits on it: it answers again
    // well past the time allowed.
    std::thread answersAgain([hold] {
        for (int i = 0; i < 400 && QFile::exists(hold); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QFile::remove(hold);
    });
    // The windows' liveness: the moments their timer fired, against those of a thread that does
    // nothing but sleep as long each time. A busy machine lets fewer ticks through than the
    // clock allows, to both alike; a windows' thread that stood still during the wait has none.
    QElapsedTimer clock;
    std::vector<qint64> tickedAt;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { tickedAt.push_back(clock.elapsed()); });
    ticking.start(kTickMs);
    clock.start();
    std::mutex sleeperMutex;
    std::vector<qint64> sleeperWokeAt;
    std::atomic<bool> sleeping{true};
    std::thread sleeper([&] {
        while (sleeping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            const std::lock_guard lock(sleeperMutex);
            sleeperWokeAt.push_back(clock.elapsed());
        }
    });
    qint64 told = -1;
    std::size_t ticksWhenTold = 0;
    QString waitedFor;
    std::optional<Failure> failed;
    std::optional<QStringList> restored;
    if (full)
        qputenv("KIV_FS_SHIM_SPACE", "0");
    if (saving) {
        failed = save(store, figures, [&](const QString& file) {
            told = clock.elapsed();
            ticksWhenTold = tickedAt.size();
            waitedFor = file;
            QFile::remove(hold); // the disk answers once Save waits for it
        });
    } else {
        auto result = restore(store);
        if (auto* f = std::get_if<Failure>(&result))
            failed = *f;
        else
            restored = std::get<QStringList>(result);
    }
    if (told < 0) {
        told = clock.elapsed();
        ticksWhenTold = tickedAt.size();
    }
    sleeping = false;
    sleeper.join();
    QFile::remove(hold);
    answersAgain.join();
    QTRY_COMPARE_WITH_TIMEOUT(operationsUnderWay(), 0, 10000);
    setDiskAnswerLimit(0);
    qunsetenv("KIV_FS_SHIM_HOLD");
    // The ticks and the sleeper's wakings from the end of the first moment (kQuietMs, which any
    // call may take while the windows stand still) until told.
    constexpr qint64 kQuietMs = 100;
    const auto within = [&](const std::vector<qint64>& moments, std::size_t count) {
        return static_cast<int>(std::count_if(moments.begin(), moments.begin() + static_cast<std::ptrdiff_t>(count),
                                              [&](qint64 at) { return at > kQuietMs && at <= told; }));
    };
    const int ticksInTheWait = within(tickedAt, ticksWhenTold);
    const int wakingsInTheWait = within(sleeperWokeAt, sleeperWokeAt.size());
    qInfo("told after %lld ms, %d ticks of %d ms in the wait, %d wakings of a thread that sleeps as long", told, ticksInTheWait, kTickMs,
          wakingsInTheWait);

    if (held.isEmpty()) {
        QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
        QVERIFY(waitedFor.isEmpty());
        QVERIFY2(told < kAnsweringLimitMs / 2, qPrintable(QString::number(told)));
        if (!saving)
            QCOMPARE(restored->size(), kiv::values3::kAmountCount);
        else
            QCOMPARE(std::get<QStringList>(restore(store)), figures);
        return;
    }
    // Told within the limit and a second, the windows' timers firing all along but for the
    // first moment: at least a third as often as the sleeping thread woke, and more than once (a
    // windows' thread that stood still for the wait fires once at most, when it goes on).
    QVERIFY2(told >= kLimitMs && told < kLimitMs + 1000, qPrintable(QString::number(told)));
    QVERIFY2(ticksInTheWait >= 2 && ticksInTheWait * 3 >= wakingsInTheWait,
             qPrintable(u"%1 ticks, %2 wakings"_s.arg(ticksInTheWait).arg(wakingsInTheWait)));
    if (full) {
        qunsetenv("KIV_FS_SHIM_SPACE");
        QCOMPARE(waitedFor, storePath(store));
        QVERIFY2(failed, "a Save told that it waits, then refused by a full disk, was told as saved");
        QCOMPARE(failed->kind, Failure::Kind::WriteFailed);
        QCOMPARE(failed->file, storePath(store));
        for (const int language : {0, 1}) {
            const QString message = failureMessage(*failed, true, language, {});
            QVERIFY2(message.contains(language == 0 ? u"could not be saved"_s : u"n'ont pas pu être sauvegardées"_s), qPrintable(message));
            QVERIFY2(message.contains(language == 0 ? u"The figures saved before are kept."_s : u"Les données sauvegardées auparavant sont conservées."_s),
                     qPrintable(message));
        }
        QCOMPARE(readAll(storePath(store)), before);
        return;
    }
    if (waits) {
        QCOMPARE(waitedFor, storePath(store));
        for (const int language : {0, 1}) {
            const QString message = waitingMessage(waitedFor, language);
            QVERIFY2(message.contains(storePath(store)) && message.contains(language == 0 ? u"does not answer"_s : u"ne répond pas"_s), qPrintable(message));
        }
        QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
        QCOMPARE(std::get<QStringList>(restore(store)), figures);
        return;
    }
    QVERIFY(waitedFor.isEmpty());
    QVERIFY(!restored);
    QVERIFY(failed);
    QCOMPARE(failed->kind, Failure::Kind::NoAnswer);
    QCOMPARE(failed->file, storePath(store));
    for (const int language : {0, 1}) {
        const QString message = failureMessage(*failed, saving, language, {});
        QVERIFY2(message.contains(storePath(store)), qPrintable(message));
        QVERIFY2(message.contains(language == 0 ? u"does not answer"_s : u"ne répond pas"_s), qPrintable(message));
        for (const QString& untrue : {u"damaged"_s, u"moved away"_s, u"endommagé"_s, u"déplacé"_s})
            QVERIFY2(!message.contains(untrue), qPrintable(message));
    }
    QCOMPARE(readAll(storePath(store)), before);
}

// Installed, with the user's data folder there (another store's Save made it) and no store of
// the user's own of this store yet: on a local disk, where a replace takes one step, the store
// is missing, not in the middle of a replace, and Restore reads the delivered figures at once.
// Five Restores: most of them must answer in half the time a wait for a replace would take,
// which leaves a busy machine more than 200 ms for each.
void TestFigureStore::storeNeverSavedAnswersAtOnce()
{
    kivtest::Program program;
    const ReadOnlyProgramFolder installed;
    const FigureStore& store = smallStore();
    const FigureStore other{u"kiv_other.mdb"_s, store.table, store.columns};
    writeStore(store, store.table, smallColumns(), {kDeliveredRow});
    writeStore(other, store.table, smallColumns(), {kDeliveredRow});
    VERIFY_SAVED(save(other, {u"7"_s, u" 8"_s, u"9"_s}));
    QVERIFY(QFileInfo(program.userFolder()).isDir());
    QVERIFY(!QFileInfo::exists(kiv::joinPath(program.userFolder(), store.fileName)));
    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        const auto restored = restore(store);
        times << clock.elapsed();
        QCOMPARE(std::get<QStringList>(restored), kDeliveredTexts);
    }
    QList<qint64> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    QString shown;
    for (const qint64 t : times)
        shown += u" %1"_s.arg(t);
    qInfo("Restores took (ms):%s", qPrintable(shown));
    QVERIFY2(sorted[2] < kReplaceMomentMs / 2, qPrintable(u"Restores took (ms):"_s + shown));
    // The other store is the user's own, and still restores as saved.
    QCOMPARE(std::get<QStringList>(restore(other)), (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
}

// Copies of the program on a disk that replaces a file held open in two steps, two saving and
// one restoring the same store over and over: none of them has a word to say, every row
// restored is one Save's, the store is whole at the end and nothing is left beside it. The
// steps given by the preloaded library (with a pause between them), and a real exFAT disk
// through exfat-fuse where the machine can mount one.
void TestFigureStore::copiesOnDisksThatReplaceInTwoSteps_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("store"); // "program": the program folder's; "own": the user's own
    QTest::newRow("a replace in two steps with a pause between") << u"two-step-replace"_s << QString() << u"program"_s;
    // The user's own store missing for a moment is no reason to restore the delivered one.
    QTest::newRow("the user's own store, a replace in two steps") << u"two-step-replace"_s << QString() << u"own"_s;
    QTest::newRow("an exFAT disk through exfat-fuse") << QString() << u"exfat"_s << u"program"_s;
}

void TestFigureStore::copiesOnDisksThatReplaceInTwoSteps()
{
    QFETCH(QString, answers);
    QFETCH(QString, disk);
    QFETCH(QString, store);
    constexpr int kRounds = 100;
    QTemporaryDir base;
    kivtest::FuseDisk mounted;
    QString why;
    QString folder = mounted.folderOn(disk, base.path(), u"program"_s, &why);
    if (folder.isEmpty())
        QSKIP(qPrintable(u"no "_s + disk + u" disk: "_s + why));
    const QString log = base.filePath(u"answers.log"_s);
    QProcess copies;
    copies.setProcessEnvironment(answers.isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                   : kivtest::fileSystemAnswers(QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, folder, log));
    copies.setProcessChannelMode(QProcess::MergedChannels);
    copies.start(QCoreApplication::applicationFilePath(), {u"--save-and-restore"_s, folder, u"2"_s, u"1"_s, QString::number(kRounds), store});
    QVERIFY(copies.waitForFinished(240000));
    const QString said = QString::fromLocal8Bit(copies.readAll());
    QVERIFY2(copies.exitStatus() == QProcess::NormalExit && copies.exitCode() == 0,
             qPrintable(u"the copies ended %1 %2: "_s
                            .arg(copies.exitStatus() == QProcess::NormalExit ? u"with the code"_s : u"by a crash, signal"_s)
                            .arg(copies.exitCode())
                        + said));
    QStringList told;
    for (const QString& line : said.split(u'\n'))
        if (line.startsWith(u"told: "))
            told << line;
    QVERIFY2(told.isEmpty(), qPrintable(u"%1 messages, the first: "_s.arg(told.size()) + told.mid(0, 3).join(u'\n')));
    QVERIFY2(said.contains(u"saves %1, restores %2, "_s.arg(2 * kRounds).arg(kRounds)), qPrintable(said));

    const FigureStore& figures = kiv::values3::savedFigures();
    if (store == u"own")
        folder = ownStoreFolder(folder);
    const QString path = kiv::joinPath(folder, figures.fileName);
    QCOMPARE(integrity(path), u"ok"_s);
    const auto table = kiv::db::Database::open(path, true)->openSnapshot(figures.table);
    QCOMPARE(table->rowCount(), 1);
    QStringList row;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        row << table->value(0, i).toText();
    QCOMPARE(mixedRow(row), QString());
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY2(name == figures.fileName || (!disk.isEmpty() && name.startsWith(u".fuse_hidden")), qPrintable(name));
    if (!answers.isEmpty()) {
        // The Saves' replaces took the two steps (all but those that met the name missing
        // between another's two).
        const qsizetype replaces = QString::fromLatin1(kivtest::readFile(log)).count(u"two-step-replace\n"_s);
        QVERIFY2(replaces >= kRounds, qPrintable(u"%1 replaces in two steps"_s.arg(replaces)));
    }
}

// Another copy's replace in two steps whose second step comes well past the half second of
// tries: its old file moved aside to a ".fuse_hidden..." name, its new one held beside the store
// under its in-progress name, which takes the store's name only 1.2 s later. Save and Restore
// wait for it and go through with the new store: no "does not exist", and for the user's own
// store not the delivered figures in its place. An in-progress file no one holds (a killed Save's)
// is no replace: a store missing beside it is told half a second late, as any missing store. An
// old file moved aside whose replace never ends is waited for up to the limit, not longer.
void TestFigureStore::slowReplacesInTwoSteps_data()
{
    QTest::addColumn<QString>("store");    // "program": the program folder's; "own": the user's own
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("standing"); // "replace": the replace above; "leftover": the store missing, a killed
                                           // Save's file beside it; "moved aside": the store moved aside for good
    QTest::newRow("Restore") << u"program"_s << false << u"replace"_s;
    QTest::newRow("Save") << u"program"_s << true << u"replace"_s;
    QTest::newRow("Restore of the user's own store") << u"own"_s << false << u"replace"_s;
    QTest::newRow("a killed Save's leftover, Restore") << u"program"_s << false << u"leftover"_s;
    QTest::newRow("moved aside for good, Restore") << u"program"_s << false << u"moved aside"_s;
}

void TestFigureStore::slowReplacesInTwoSteps()
{
    QFETCH(QString, store);
    QFETCH(bool, saving);
    QFETCH(QString, standing);
    constexpr int kSecondStepMs = 1200;
    static_assert(kSecondStepMs > 2 * kReplaceMomentMs && kSecondStepMs < kReplaceSeenLimitMs / 2);
    kivtest::Program program;
    std::optional<ReadOnlyProgramFolder> installed;
    const FigureStore& figures = smallStore();
    writeStore(figures, figures.table, smallColumns(), {kDeliveredRow});
    QString path = storePath(figures);
    if (store == u"own") {
        installed.emplace();
        VERIFY_SAVED(save(figures, {u"4"_s, u" 5"_s, u"6"_s}));
        path = kiv::joinPath(program.userFolder(), figures.fileName);
        QVERIFY(QFileInfo::exists(path));
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QString hidden = kiv::joinPath(folder, u".fuse_hidden0000002a00000001"_s);
    kiv::files::InProgressFile newFile;
    std::thread secondStep;
    if (standing == u"leftover") {
        QVERIFY(kivtest::writeFile(kiv::joinPath(folder, u'.' + figures.fileName + u".kiv_2000-in-progress.Ab12Cd34Ef56"_s), readAll(path)));
        QVERIFY(QFile::remove(path));
    } else if (standing == u"moved aside") {
        QVERIFY(QFile::rename(path, hidden));
    } else {
        // The other copy's new store, figures 7, 8 and 9, written and held under its
        // in-progress name; the first step of its replace moves the old file aside.
        const QString made = kiv::joinPath(program.folder(), u"made.keep"_s);
        TableData t{figures.table, {}, {{Value::number(7), Value::number(8), Value::number(9)}}};
        for (const QString& c : smallColumns())
            t.columns.push_back({c, ColumnType::Double});
        kiv::db::writeDatabase(made, {t});
        QVERIFY(newFile.create(path));
        QVERIFY(newFile.write(readAll(made)));
        QVERIFY(QFile::rename(path, hidden));
        secondStep = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSecondStepMs));
            newFile.replace(path);
            QFile::remove(hidden);
        });
    }
    QElapsedTimer clock;
    clock.start();
    const auto [failed, restored] = saveOrRestore(figures, saving, {u"1"_s, u" 2"_s, u"5"_s});
    const qint64 took = clock.elapsed();
    if (secondStep.joinable())
        secondStep.join();
    qInfo("answered after %lld ms", took);
    if (standing != u"replace") {
        QVERIFY(failed);
        QCOMPARE(failed->kind, Failure::Kind::FileMissing);
        QCOMPARE(failed->file, path);
        // A leftover: half a second late, as for any missing store, well before the limit.
        // Moved aside: at the limit, and not much later.
        static_assert(kToldWithinMs < kReplaceSeenLimitMs);
        const qint64 soonest = standing == u"leftover" ? kReplaceMomentMs : kReplaceSeenLimitMs;
        const qint64 latest = standing == u"leftover" ? kToldWithinMs : kReplaceSeenLimitMs + 2000;
        QVERIFY2(took >= soonest && took < latest, qPrintable(u"told after %1 ms"_s.arg(took)));
        return;
    }
    QVERIFY2(!failed, failed ? qPrintable(failureMessage(*failed, saving, 0, {})) : "");
    if (saving)
        QCOMPARE(std::get<QStringList>(restore(figures)), (QStringList{u"1"_s, u" 2"_s, u"5"_s}));
    else
        QCOMPARE(*restored, (QStringList{u"7"_s, u" 8"_s, u"9"_s}));
    QVERIFY2(took >= kSecondStepMs - 100, qPrintable(u"answered after %1 ms"_s.arg(took)));
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
}

// Two computers sharing one store through sshfs (two mounts of one folder served by an OpenSSH
// server of the test's own, each mount its own client: a lock taken through one is never seen
// through the other), on each a copy saving and a copy restoring, over and over: the store is
// never lost, no copy has a word to say, and the store is whole at the end. A hidden file of a
// Save in progress that no lock of this computer's holds may be the other computer's running
// write: it stays until it has stood unchanged for a day, and goes then.
void TestFigureStore::twoComputersShareOneStore()
{
    constexpr int kRounds = 150;
    QTemporaryDir base;
    const QString served = base.filePath(u"served"_s);
    const QString program = served + u"/program"_s;
    QVERIFY(QDir().mkpath(program));
    const FigureStore& figures = kiv::values3::savedFigures();
    const QString path = kiv::joinPath(program, figures.fileName);
    {
        TableData t{figures.table, {}, {std::vector<Value>(figures.columns.size(), Value::number(0))}};
        for (const Column& c : figures.columns)
            t.columns.push_back({c.name, ColumnType::Double});
        kiv::db::writeDatabase(path, {t});
    }
    const QString young = u'.' + figures.fileName + u".kiv_2000-in-progress.Young1234567"_s;
    const QString old = u'.' + figures.fileName + u".kiv_2000-in-progress.Old123456789"_s;
    for (const QString& name : {young, old})
        QVERIFY(kivtest::writeFile(kiv::joinPath(program, name), readAll(path)));
    const timespec twoDaysAgo[2] = {{::time(nullptr) - 2 * 24 * 3600, 0}, {::time(nullptr) - 2 * 24 * 3600, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(kiv::joinPath(program, old)).constData(), twoDaysAgo, 0) == 0);

    std::optional<kivtest::SharedFolder> share(std::in_place, served, 2);
    if (!share->why().isEmpty())
        QSKIP(qPrintable(u"no folder shared through sshfs: "_s + share->why()));
    QCOMPARE(kiv::files::locksReachOtherComputers(share->mounts()[0] + u"/program"_s), false);

    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString& mount : share->mounts()) {
        auto copy = std::make_unique<QProcess>();
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copy->start(QCoreApplication::applicationFilePath(), {u"--save-and-restore"_s, mount + u"/program"_s, u"1"_s, u"1"_s, QString::number(kRounds)});
        QVERIFY(copy->waitForStarted(10000));
        copies.push_back(std::move(copy));
    }
    // The store looked for on the server while the copies run: gone for longer than any replace
    // takes, it is lost, and the copies are stopped.
    QElapsedTimer clock, missing;
    clock.start();
    bool lost = false;
    const auto running = [&] {
        return std::any_of(copies.begin(), copies.end(), [](const auto& c) { return c->state() != QProcess::NotRunning; });
    };
    while (running() && clock.elapsed() < 240000 && !lost) {
        for (auto& c : copies)
            c->waitForFinished(20);
        if (QFileInfo::exists(path))
            missing.invalidate();
        else if (!missing.isValid())
            missing.start();
        else if (missing.elapsed() > 5000)
            lost = true;
    }
    QStringList told, ends;
    for (auto& c : copies) {
        if (c->state() != QProcess::NotRunning) {
            c->kill();
            c->waitForFinished(10000);
        }
        const QString said = QString::fromLocal8Bit(c->readAll());
        for (const QString& line : said.split(u'\n'))
            if (line.startsWith(u"told: "))
                told << line;
            else if (line.startsWith(u"saves "))
                ends << line;
    }
    qInfo("%s after %lld ms", qPrintable(ends.join(u"; "_s)), clock.elapsed());
    QVERIFY2(!lost, qPrintable(u"the store was lost on the server; %1 messages, the first: "_s.arg(told.size()) + told.mid(0, 3).join(u'\n')));
    QVERIFY2(told.isEmpty(), qPrintable(u"%1 messages, the first: "_s.arg(told.size()) + told.mid(0, 3).join(u'\n')));
    QCOMPARE(ends.size(), 2);
    for (const QString& end : ends)
        QVERIFY2(end.startsWith(u"saves %1, restores %1, "_s.arg(kRounds)), qPrintable(end));

    share.reset();
    QCOMPARE(integrity(path), u"ok"_s);
    const auto table = kiv::db::Database::open(path, true)->openSnapshot(figures.table);
    QCOMPARE(table->rowCount(), 1);
    QStringList row;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        row << table->value(0, i).toText();
    QCOMPARE(mixedRow(row), QString());
    // Beside the store: the young hidden file alone (the day-old one went), and nothing of the
    // copies' own.
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), (QStringList{young, figures.fileName}));
}

// A store that is a link stays one: Save writes the file it names. A Save with no figures saved
// before (no store, or a link to none) does not say they are kept.
void TestFigureStore::linkedStores()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(u"figures.mdb"_s);
    writeZeros(store);
    QVERIFY(QFile::rename(storePath(store), real));
    QVERIFY(QFile::link(real, storePath(store)));
    const QStringList figures(kiv::values3::kAmountCount, u"7"_s);
    VERIFY_SAVED(save(store, figures));
    QVERIFY(QFileInfo(storePath(store)).isSymLink());
    QCOMPARE(QFileInfo(storePath(store)).symLinkTarget(), real);
    QCOMPARE(std::get<QStringList>(restore(store)), figures);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"figures.mdb"_s});

    // The file it names gone: nothing was saved before.
    QVERIFY(QFile::remove(real));
    for (int language : {0, 1}) {
        const auto dangling = save(store, figures);
        QVERIFY(dangling);
        const QString message = failureMessage(*dangling, true, language, {});
        QVERIFY2(!message.contains(language == 0 ? u"saved before"_s : u"auparavant"_s), qPrintable(message));
    }
    QVERIFY(QFile::remove(storePath(store)));
    const auto none = save(store, figures);
    QVERIFY(none);
    QCOMPARE(failureMessage(*none, true, 0, {}),
             u"The figures could not be saved in '%1': the file does not exist."_s.arg(storePath(store)));
}

// The original program's Access store is read exactly, and the next Save replaces it.
void TestFigureStore::accessStore()
{
    KIV_REQUIRE_FIXTURES();
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    program.addFile(kivtest::jetFixture(u"saved-three-year.mdb"_s), store.fileName);
    const QStringList expected = u"5420000,3185400,2234600,8765400,8123750,2436125,612480,498215.25,371904.1275,"
                                 u"5012350,3077100,1935250,8010200,7452600,2198517,401315,275840,203120.5,"
                                 u"4706800,3150625,1556175,7384900,6890450,1929326,-18740,-96315.75,-71208"_s.split(u',');
    const auto restored = restore(store);
    QVERIFY(std::holds_alternative<QStringList>(restored));
    QCOMPARE(std::get<QStringList>(restored), expected);

    QStringList changed = expected;
    changed[26] = u"-71208.0001"_s;
    VERIFY_SAVED(save(store, changed));
    QCOMPARE(kiv::db::Database::open(storePath(store), true)->engine(), kiv::db::Database::Engine::SQLite);
    QCOMPARE(std::get<QStringList>(restore(store)), changed);
}

// The store the build delivers restores as zeros.
void TestFigureStore::deliveredStore()
{
    kivtest::Program program;
    const FigureStore& store = kiv::values3::savedFigures();
    const QString delivered = kiv::joinPath(kivtest::programDir(), store.fileName);
    if (!QFile::exists(delivered))
        QSKIP("the build delivered no three-year store");
    program.addFile(delivered, store.fileName);
    const auto restored = restore(store);
    QVERIFY(std::holds_alternative<QStringList>(restored));
    QCOMPARE(std::get<QStringList>(restored), QStringList(kiv::values3::kAmountCount, u"0"_s));
}

void TestFigureStore::messages_data()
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

void TestFigureStore::messages()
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

// What the copies started by copiesOnDisksThatReplaceInTwoSteps do, all at once: `savers`
// copies save the three-year store in `folder` (the program folder's, or with `where` "own" the
// user's own store, in ownStoreFolder(folder), the program folder closed and its delivered store
// all zeros), `restorers` copies restore it, `rounds` times each. Prints a line "told: ..." for
// each message a copy would have shown (and for the delivered zeros restored in place of the
// user's own figures), and at the end the count of saves and restores and the longest of them.
// The store is made first when there is none. Run by hand for many rounds on a disk of one's
// choosing.
static int saveAndRestore(const QString& folder, int savers, int restorers, int rounds, const QString& where)
{
    const bool own = where == u"own";
    kiv::setProgramFolder(own ? folder + u"/program"_s : folder);
    kiv::setUserDataFolder(own ? ownStoreFolder(folder) : folder + u"/no data home/kiv_2000"_s);
    setWritableCheck([own](const QString&) { return !own; });
    const FigureStore& store = kiv::values3::savedFigures();
    if (own)
        QDir().mkpath(folder + u"/program"_s);
    if (!QFileInfo::exists(storePath(store)))
        writeZeros(store);
    if (own && !QFileInfo::exists(kiv::joinPath(ownStoreFolder(folder), store.fileName)))
        save(store, copyFigures(0, 0));
    const QStringList failed = kivtest::inParallelProcesses(savers + restorers, rounds, [&](int copy, int round) {
        static qint64 longest = 0;
        QElapsedTimer clock;
        clock.start();
        QString why;
        if (copy <= savers) {
            if (const auto f = save(store, copyFigures(copy, round)))
                why = failureMessage(*f, true, 0, {});
        } else {
            const auto back = restore(store);
            if (const auto* f = std::get_if<Failure>(&back))
                why = failureMessage(*f, false, 0, {});
            else if (own && std::get<QStringList>(back).count(u"0"_s) == std::get<QStringList>(back).size())
                why = u"the delivered figures were restored in place of the user's own"_s;
            else
                why = mixedRow(std::get<QStringList>(back));
        }
        longest = std::max(longest, clock.elapsed());
        // The copy's last round tells its longest Save or Restore too.
        if (round == rounds)
            why += u"\tlongest: %1 ms"_s.arg(longest);
        return why;
    });
    QTextStream out(stdout);
    qint64 longest = 0;
    int messages = 0;
    for (QString line : failed) {
        const qsizetype at = line.lastIndexOf(u"\tlongest: "_s);
        if (at >= 0) {
            longest = std::max(longest, line.mid(at + 10).section(u' ', 0, 0).toLongLong());
            line.truncate(at);
            if (line.endsWith(u": "))
                continue;
        }
        out << u"told: "_s << line << Qt::endl;
        ++messages;
    }
    out << u"saves %1, restores %2, messages %3, longest %4 ms"_s.arg(savers * rounds).arg(restorers * rounds).arg(messages).arg(longest)
        << Qt::endl;
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kivtest::setupTestApplication(app);
    if ((argc == 6 || argc == 7) && qstrcmp(argv[1], "--save-and-restore") == 0)
        return saveAndRestore(QFile::decodeName(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                              argc == 7 ? QString::fromLatin1(argv[6]) : u"program"_s);
    kivtest::detail::Guarded<TestFigureStore> tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return kivtest::detail::exec(tc, argc, argv);
}

#include "tst_figure_store.moc"
