// The saved figures: what Save keeps and Restore gives back, which file each of them uses
// (the program folder's or the user's own), stores that are links, the stores carried over from
// an older installation and the store the build delivers.
#include "platform/language.h"
#include "figure_store_fixtures.h"
#include "platform/program_folder.h"
#include "values3/three_year_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace storetest;
using namespace Qt::StringLiterals;

class TestFigureStoreRoundTrips : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void twoSavesLeaveOneRow();
    void location_data();
    void location();
    void userStore();
    void linkedStores();
    void accessStore();
    void deliveredStore();
};

// Save then Restore gives back every text exactly as the box showed it, whatever the store
// held before (the delivered zeros, or an Access store).
void TestFigureStoreRoundTrips::roundTrip_data()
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

void TestFigureStoreRoundTrips::roundTrip()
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

void TestFigureStoreRoundTrips::twoSavesLeaveOneRow()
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

// Which file Restore reads, Save writes and Save checks first, from the program folder's
// writability, the user's own store and whether the user has a data folder at all. Once the
// user's own store exists it is the one, even where the program folder became writable.
void TestFigureStoreRoundTrips::location_data()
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

void TestFigureStoreRoundTrips::location()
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
void TestFigureStoreRoundTrips::userStore()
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

// A store that is a link stays one: Save writes the file it names. A Save with no figures saved
// before (no store, or a link to none) does not say they are kept.
void TestFigureStoreRoundTrips::linkedStores()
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
        QVERIFY2(!message.contains(inLanguage(language, u"saved before", u"auparavant")), qPrintable(message));
    }
    QVERIFY(QFile::remove(storePath(store)));
    const auto none = save(store, figures);
    QVERIFY(none);
    QCOMPARE(failureMessage(*none, true, 0, {}),
             u"The figures could not be saved in '%1': the file does not exist."_s.arg(storePath(store)));
}

// The original program's Access store is read exactly, and the next Save replaces it.
void TestFigureStoreRoundTrips::accessStore()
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
void TestFigureStoreRoundTrips::deliveredStore()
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

KIV_TEST_MAIN(TestFigureStoreRoundTrips)

#include "tst_figure_store_round_trips.moc"
