// Reading databases: values and their text, the engine's comparison, snapshots, both engines
// on the Access fixtures and their SQLite copies, and damaged files.
#include "platform/db/csv_import.h"
#include "platform/db/database.h"
#include "platform/db/edition_schema.h"
#include "shared_folder.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <thread>

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace kiv::db;

namespace {

QString fixture(const QString& name)
{
    // Picks the folder by name: "edition-one-year-large" becomes
    // fixturesDir()/jet-large/edition-one-year-large.mdb, while "saved-one-year" becomes
    // fixturesDir()/jet/saved-one-year.mdb.
    return kivtest::fixturesDir() + (name.contains(QStringLiteral("-large")) ? QStringLiteral("/jet-large/") : QStringLiteral("/jet/")) + name
           + QStringLiteral(".mdb");
}

// The database a test reads: the Access fixture itself, or its SQLite copy built from the
// table dumps beside it.
QString databaseFor(const QString& name, const QString& engine, const QTemporaryDir& dir)
{
    const QString access = fixture(name);
    if (engine == QStringLiteral("access"))
        return access;
    // The copy keeps the .mdb ending, yet tablesMatchTheirDumps expects Database to report it as
    // SQLite. It lives in the test's temporary folder, named after the fixture.
    const QString copy = dir.filePath(name + QStringLiteral(".sqlite.mdb"));
    // Built only when absent, so every later row and test using the same folder reads the one copy
    // made first.
    if (!QFile::exists(copy))
        importCsvDumps(copy, access);
    return copy;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array; processState and childProcesses treat
    // that as a process that is gone.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // QVERIFY and QCOMPARE return from this helper only; the calling test goes on after a failed
    // write.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// Opens and reads every table; returns the error, or nothing when all was read.
std::optional<DbError> readEverything(const QString& path)
{
    try {
        // Opened read-only, the mode every engine accepts (accessIsReadOnly shows Access refuses
        // writing).
        auto db = Database::open(path, true);
        for (const QString& t : db->tableNames()) {
            auto snap = db->openSnapshot(t);
            // Asking each cell for its text makes every value of every row pass through
            // conversion, so damage anywhere in a table surfaces here.
            for (int r = 0; r < snap->rowCount(); ++r)
                for (int c = 0; c < snap->columnNames().size(); ++c)
                    (void)snap->value(r, c).toText();
        }
    } catch (const DbError& e) {
        // Only DbError is caught; any other exception leaves this helper and fails the test.
        return e;
    }
    return std::nullopt;
}

// The live processes whose parent is this one (none that has ended and waits to be reaped),
// with the program each runs (/proc/<pid>/exe).
QMap<pid_t, QString> childProcesses()
{
    QMap<pid_t, QString> children;
    const QString self = QString::number(::getpid());
    // Every numeric entry of /proc is a process; names such as "self" or "sys" fail toInt and are
    // skipped.
    for (const QString& entry : QDir(u"/proc"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        // A process that ends between the listing and this read gives an empty stat; then
        // lastIndexOf gives -1, mid(1) is empty and the single empty field fails the size check
        // below.
        const QByteArray stat = readAll(u"/proc/%1/stat"_qs.arg(pid));
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // For "123 (a b) S 456 ..." the text after ") " splits into "S", "456", ..., so fields[0]
        // is the state and fields[1] the parent's pid; a zombie ("Z") is left out.
        if (fields.size() > 1 && fields[1] == self.toLatin1() && fields[0] != "Z")
            children.insert(pid, QFile::symLinkTarget(u"/proc/%1/exe"_qs.arg(pid)));
    }
    return children;
}

// The state letter of a process (R, S, D, Z ...), empty when it is gone.
QByteArray processState(pid_t pid)
{
    const QByteArray stat = readAll(u"/proc/%1/stat"_qs.arg(pid));
    // For "42 (reader) D 7 ..." this gives "D", the one letter after the closing parenthesis and
    // its blank.
    return stat.isEmpty() ? QByteArray() : stat.mid(stat.lastIndexOf(')') + 2, 1);
}

// The running Access readers of this process, but those given.
QList<pid_t> runningReaders(const QList<pid_t>& but)
{
    // Resolved to its canonical path so it compares equal to the /proc/<pid>/exe target, which
    // names the real file.
    const QString reader = QFileInfo(kivtest::accessReader()).canonicalFilePath();
    QList<pid_t> pids;
    const QMap<pid_t, QString> children = childProcesses();
    // Readers started by earlier tests and still ending are passed in `but` and left out.
    for (auto c = children.begin(); c != children.end(); ++c)
        if (c.value() == reader && !but.contains(c.key()))
            pids << c.key();
    return pids;
}

// Waits, at most `ms`, for a file to exist.
bool waitForFile(const QString& path, int ms)
{
    // The count adds 5 per sleep rather than measuring time, so on a loaded machine the real wait
    // can run past `ms`.
    for (int waited = 0; waited < ms; waited += 5) {
        if (QFile::exists(path))
            return true;
        ::usleep(5000);
    }
    // One last look catches a file made during the final sleep; with ms of zero this is the only
    // check.
    return QFile::exists(path);
}

// Creates the file if absent without truncating an existing one, and closes it at once. O_CLOEXEC
// keeps the short-lived descriptor out of any reader started meanwhile, which
// readerIsAProgramOfItsOwn counts.
void touch(const QString& path)
{
    ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
}

// A window that counts its repaints.
class PaintCounter : public QWidget {
public:
    // Reset by the test before it starts counting, so only repaints during the measured read are
    // counted.
    int paints = 0;

protected:
    // Draws nothing; only the count matters.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// QtTest runs the private slots in the order declared, each X_data filling the rows that X then
// runs once per row; all of them share dir_.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void valueText_data();
    void valueText();
    void valueTextIgnoresLocale();
    void textToNumber_data();
    void textToNumber();
    void sameTextFoldsCaseOnly_data();
    void sameTextFoldsCaseOnly();
    void snapshotNavigation();

    void tablesMatchTheirDumps_data();
    void tablesMatchTheirDumps();
    void fixtureFacts_data();
    void fixtureFacts();
    void longMemosWhole_data();
    void longMemosWhole();
    void missingTableAndColumn_data();
    void missingTableAndColumn();
    void accessIsReadOnly();

    void badFiles_data();
    void badFiles();
    void damagedAccessCopiesFailCleanly();
    void stuckReaderIsStopped();
    void slowReaderReadsToTheEnd();
    void tableListRowsAreProgress_data();
    void tableListRowsAreProgress();
    void readerIsAProgramOfItsOwn();
    void readerTakesNoLockOfTheProgram();
    void readerThatOutlivesItsStop();

    void csvParsing_data();
    void csvParsing();
    void csvErrors_data();
    void csvErrors();

private:
    // Holds the SQLite copies made by databaseFor, the damaged files and the CSVs, for the whole
    // run; QTemporaryDir removes it when the test object goes.
    QTemporaryDir dir_;
};

void TestDatabase::initTestCase()
{
    // Every test writing to dir_ depends on it having been created.
    QVERIFY(dir_.isValid());
}

void TestDatabase::valueText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("text");
    // Rows expect doubles with up to 15 significant digits, switching to exponent form from 1E+15
    // upward and below 0.0001.
    QTest::newRow("decimal") << 2.8 << false << u"2.8"_qs;
    QTest::newRow("half") << 0.5 << false << u"0.5"_qs;
    QTest::newRow("big exponent") << 1e20 << false << u"1E+20"_qs;
    QTest::newRow("15 digits stay") << 123456789012345.0 << false << u"123456789012345"_qs;
    QTest::newRow("16 digits exponent") << 1e15 << false << u"1E+15"_qs;
    QTest::newRow("small") << 0.0001 << false << u"0.0001"_qs;
    QTest::newRow("smaller exponent") << 0.00001 << false << u"1E-05"_qs;
    // 9.300000000000001 differs from 9.3 only past the 15th digit, so the text shows 9.3; 0.1 +
    // 0.2 is shown as 0.3 for the same reason.
    QTest::newRow("representation error hidden") << 9.300000000000001 << false << u"9.3"_qs;
    QTest::newRow("sum error hidden") << 0.1 + 0.2 << false << u"0.3"_qs;
    QTest::newRow("four decimals") << 512347.6825 << false << u"512347.6825"_qs;
    QTest::newRow("negative integer") << -925418.0 << false << u"-925418"_qs;
    QTest::newRow("2^24 + 1") << 16777217.0 << false << u"16777217"_qs;
    QTest::newRow("zero") << 0.0 << false << u"0"_qs;
    // Negative zero is expected as plain "0", with no minus sign.
    QTest::newRow("negative zero") << -0.0 << false << u"0"_qs;
    QTest::newRow("single negative") << -3.15 << true << u"-3.15"_qs;
    // 12.34000015258789 is the float nearest 12.34 widened to double; printed with the 7 digits a
    // single keeps, it reads "12.34".
    QTest::newRow("single widened") << 12.34000015258789 << true << u"12.34"_qs;
    QTest::newRow("single 7 digits") << 58.2 << true << u"58.2"_qs;
    // As a single 16777217 becomes the float 16777216 (2^24); seven significant digits give
    // 1.677722, so the text is in exponent form, while the double row above keeps all eight
    // digits.
    QTest::newRow("single 2^24 + 1") << 16777217.0 << true << u"1.677722E+07"_qs;
    QTest::newRow("single million") << 1234567.0 << true << u"1234567"_qs;
}

void TestDatabase::valueText()
{
    QFETCH(double, number);
    QFETCH(bool, single);
    QFETCH(QString, text);
    const Value v = Value::number(number, single);
    QCOMPARE(v.toText(), text);
    QCOMPARE(v.isSingle(), single);
    if (single)
        QCOMPARE(v.toDouble(), static_cast<double>(static_cast<float>(number)));
}

void TestDatabase::valueTextIgnoresLocale()
{
    const QLocale before;
    // French (Canada) writes the decimal separator as a comma, so "1234,5" here would show that
    // toText followed the default locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    const QString a = Value::number(1234.5).toText();
    const QString b = Value::number(-0.25, true).toText();
    // Restored before the comparisons, so a failing QCOMPARE, which returns at once, cannot leave
    // the French locale for later tests.
    QLocale::setDefault(before);
    QCOMPARE(a, u"1234.5"_qs);
    QCOMPARE(b, u"-0.25"_qs);
    // A Null value's text is the null QString, not the word "Null".
    QCOMPARE(Value::null().toText(), QString());
    QCOMPARE(Value::text(u"Épiceries"_qs).toText(), u"Épiceries"_qs);
}

void TestDatabase::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // Rows expect the number at the start of the text, with blanks skipped anywhere in it, reading
    // to the first character that cannot continue it; "1,234" therefore stops at the comma and
    // gives 1.
    QTest::newRow("plain") << u"12.5"_qs << 12.5;
    QTest::newRow("trailing text") << u" 12.5abc"_qs << 12.5;
    QTest::newRow("blanks inside") << u"- 1 2"_qs << -12.0;
    QTest::newRow("thousands comma stops") << u"1,234"_qs << 1.0;
    // "D" is accepted as the exponent letter; "&H" and "&O" prefix hexadecimal and octal integers.
    QTest::newRow("exponent D") << u"-1.5D2"_qs << -150.0;
    QTest::newRow("hex") << u"&H1F"_qs << 31.0;
    QTest::newRow("octal") << u"&O17"_qs << 15.0;
    // Empty text and text with no number both give 0, not an error.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no number") << u"abc"_qs << 0.0;
}

void TestDatabase::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(Value::text(text).toDouble(), number);
}

void TestDatabase::sameTextFoldsCaseOnly_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // Rows expect case alone to be folded, in every script tested; an accent makes two texts
    // differ even when both are capitals.
    QTest::newRow("ascii") << u"KIV_DATA"_qs << u"kiv_data"_qs << true;
    QTest::newRow("accented capital") << u"ÉPICERIES"_qs << u"épiceries"_qs << true;
    QTest::newRow("ligature") << u"Œuvre"_qs << u"œuvre"_qs << true;
    QTest::newRow("greek") << u"ΣΊΓΜΑ"_qs << u"σίγμα"_qs << true;
    QTest::newRow("cyrillic") << u"ДАННЫЕ"_qs << u"данные"_qs << true;
    QTest::newRow("accent differs") << u"epiceries"_qs << u"épiceries"_qs << false;
    QTest::newRow("accent differs in capitals") << u"E"_qs << u"É"_qs << false;
    QTest::newRow("longer") << u"store"_qs << u"storefront"_qs << false;
    QTest::newRow("empty") << QString() << QString() << true;
}

void TestDatabase::sameTextFoldsCaseOnly()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(sameText(a, b), same);
    // Both orders are checked, so the comparison must be symmetric.
    QCOMPARE(sameText(b, a), same);
}

void TestDatabase::snapshotNavigation()
{
    std::vector<std::vector<Value>> rows;
    // Four rows with Industry 30, 10, 20, 10; the duplicate 10 tests which match FindFirst stops
    // at.
    for (int i : {30, 10, 20, 10})
        rows.push_back({Value::number(i), Value::text(QString::number(i * 2))});
    // The file name given here is what where() copies and what errors report.
    Snapshot s(u"T"_qs, {u"Industry"_qs, u"SIC"_qs}, rows, u"f.mdb"_qs);
    // Column lookup is case-blind; a name that is not there gives -1 instead of throwing.
    QCOMPARE(s.columnIndex(u"industry"), 0);
    QCOMPARE(s.columnIndex(u"sic"), 1);
    QCOMPARE(s.columnIndex(u"nope"), -1);
    QVERIFY(!s.EOF_());
    // A new snapshot stands on its first row (30).
    QCOMPARE(s.Field(u"INDUSTRY").toText(), u"30"_qs);

    // Builds a row predicate testing whether column 0, read as a double, equals v.
    auto is = [](double v) { return [v](const Snapshot& sn, int r) { return sn.value(r, 0).toDouble() == v; }; };
    // The search runs from the first row and stops at index 1, the earlier of the two rows holding
    // 10.
    QVERIFY(s.FindFirst(is(10)));
    QCOMPARE(s.position(), 1); // the first of the two
    QVERIFY(!s.NoMatch());
    QVERIFY(!s.FindFirst(is(99)));
    QVERIFY(s.NoMatch());
    QCOMPARE(s.position(), 1); // stays where it was

    // The filtered snapshot holds only the matching rows, stands on its first one and reports the
    // same file.
    auto tens = s.where(is(10));
    QCOMPARE(tens->rowCount(), 2);
    QCOMPARE(tens->position(), 0);
    QCOMPARE(tens->file(), u"f.mdb"_qs);

    // From position 1 three moves reach 4, the row count, which is EOF.
    s.MoveNext();
    s.MoveNext();
    s.MoveNext();
    QVERIFY(s.EOF_());
    // Moving again at EOF keeps the position at 4.
    s.MoveNext();
    QCOMPARE(s.position(), 4);
    // Field at EOF throws NoCurrentRow instead of reading past the rows.
    try {
        (void)s.Field(u"Industry");
        QFAIL("no error past the last row");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), DbError::Code::NoCurrentRow);
    }
    s.MoveFirst();
    // A missing column throws NoSuchColumn naming the file and the asked-for name.
    try {
        (void)s.Field(u"Nope");
        QFAIL("no error for a missing column");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), DbError::Code::NoSuchColumn);
        QCOMPARE(e.file(), u"f.mdb"_qs);
        QVERIFY(e.detail().contains(u"Nope"_qs));
    }
}

void TestDatabase::tablesMatchTheirDumps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("engine");
    // Twelve rows, six fixtures on each engine, tagged like "edition-one-year access".
    for (const char* engine : {"access", "sqlite"})
        for (const char* name : {"edition-one-year", "edition-three-year", "saved-one-year", "saved-three-year",
                                 "edition-one-year-large", "edition-three-year-large"})
            QTest::addRow("%s %s", name, engine) << QString::fromLatin1(name) << QString::fromLatin1(engine);
}

// Every table reads back exactly as its dump holds it: names as stored, stored order, Nulls,
// texts to the character, doubles exactly, singles as the single nearest the decimal.
void TestDatabase::tablesMatchTheirDumps()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(QString, name);
    QFETCH(QString, engine);
    const QString path = databaseFor(name, engine, dir_);
    auto db = Database::open(path, true);
    // The engine is expected to follow what the file holds: Access for the fixture and SQLite for
    // its copy.
    QCOMPARE(db->engine(), engine == u"access"_qs ? Database::Engine::Access : Database::Engine::SQLite);
    // The dumps sit beside the Access fixture, so both engines are checked against the same
    // expected values.
    const auto dumps = csvDumpsOf(fixture(name));
    QVERIFY(!dumps.empty());
    QCOMPARE(db->tableNames().size(), static_cast<qsizetype>(dumps.size()));
    for (const CsvTableSource& dump : dumps) {
        const TableData expected = readCsvTable(dump.table, dump.csvPath);
        auto snap = db->openSnapshot(dump.table.toLower()); // table names are case-blind
        // The snapshot reports the table's stored spelling, not the lower case it was asked by.
        QCOMPARE(snap->table(), dump.table);
        QStringList names;
        for (const ColumnDef& c : expected.columns)
            names << c.name;
        QCOMPARE(snap->columnNames(), names);
        QCOMPARE(snap->rowCount(), static_cast<int>(expected.rows.size()));
        for (int r = 0; r < snap->rowCount(); ++r) {
            for (int c = 0; c < names.size(); ++c) {
                const Value got = snap->value(r, c);
                const Value& want = expected.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // On a mismatch the message gives both texts and both type numbers, so values
                // whose texts agree but whose types differ can be told apart.
                if (!(got == want))
                    QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3: got %4 (%5), want %6 (%7)")
                                         .arg(dump.table)
                                         .arg(r)
                                         .arg(names[c], got.toText(), QString::number(static_cast<int>(got.type())), want.toText(),
                                              QString::number(static_cast<int>(want.type())))));
            }
        }
    }
}

void TestDatabase::fixtureFacts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("access") << u"access"_qs;
    QTest::newRow("sqlite") << u"sqlite"_qs;
}

// What the windows rely on, spelled out on the small editions.
void TestDatabase::fixtureFacts()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(QString, engine);
    auto one = Database::open(databaseFor(u"edition-one-year"_qs, engine, dir_), true);
    QVERIFY(one->hasTable(u"kiv_data"));
    QVERIFY(one->hasTable(u"CATEGORY"));

    auto cat = one->openSnapshot(u"Category"_qs);
    QStringList codes;
    // Rows come in stored order, B A C, not sorted.
    for (cat->MoveFirst(); !cat->EOF_(); cat->MoveNext())
        codes << cat->Field(u"category").toText();
    QCOMPARE(codes, (QStringList{u"B"_qs, u"A"_qs, u"C"_qs}));
    // MoveFirst plus two moves lands on the third row, C; the lookups below also show column names
    // are case-blind (nameE, NAMEF).
    cat->MoveFirst();
    cat->MoveNext();
    cat->MoveNext();
    QCOMPARE(cat->Field(u"nameE").toText(), u"Children's services"_qs);
    QCOMPARE(cat->Field(u"NAMEF").toText(), u"Services à l'enfance"_qs);

    auto data = one->openSnapshot(u"KIV_DATA"_qs);
    QStringList order;
    for (data->MoveFirst(); !data->EOF_(); data->MoveNext())
        order << data->Field(u"INDUSTRY").toText();
    // Industries come back in stored order, not numeric order.
    QCOMPARE(order.join(u' '), u"302 101 203 102 201 103 202 301"_qs);
    QVERIFY(data->columnNames().contains(u"NPMQ3"_qs)); // stored spelling kept
    QCOMPARE(data->columnNames(), kiv::db::schema::oneYearKivDataColumns());

    data->MoveFirst();
    QVERIFY(data->Field(u"Industry").isNumber());
    QCOMPARE(data->Field(u"IndustryDescriptionE").toText(), u"Youth \"drop-in\" centres"_qs);
    // SIC is text even though it holds digits.
    QVERIFY(data->Field(u"SIC").isText());
    QCOMPARE(data->Field(u"SIC").toText(), u"8641"_qs);
    QCOMPARE(data->Field(u"ItQ2").toDouble(), 9.3);
    QCOMPARE(data->Field(u"ItQ2").toText(), u"9.3"_qs);
    QVERIFY(!data->Field(u"ItQ2").isSingle());
    const Value a38 = data->Field(u"a38");
    QVERIFY(a38.isSingle());
    // a38 is a single: its double is the float nearest -3.15, yet its text is still "-3.15".
    QCOMPARE(a38.toDouble(), static_cast<double>(-3.15f));
    QCOMPARE(a38.toText(), u"-3.15"_qs);
    QCOMPARE(data->Field(u"TOTASS").toText(), u"100"_qs);

    // The row for 202 has a Null French definition (empty text) but an English one.
    QVERIFY(data->FindFirst([](const Snapshot& s, int r) { return s.value(r, u"Industry").toDouble() == 202; }));
    QVERIFY(data->Field(u"DEFINITIONSF").isNull());
    QCOMPARE(data->Field(u"DEFINITIONSF").toText(), QString());
    QVERIFY(!data->Field(u"DEFINITIONSE").isNull());
    // "NOT APPLICABLE" is matched case-blind through sameText; it is on row 301.
    QVERIFY(data->FindFirst([](const Snapshot& s, int r) { return sameText(s.value(r, u"SIC").toText(), u"NOT APPLICABLE"); }));
    QCOMPARE(data->Field(u"Industry").toText(), u"301"_qs);
    // 101 comes before 301 in stored order, so finding it here shows FindFirst starts again from
    // the first row and not from the current one.
    QVERIFY(data->FindFirst([](const Snapshot& s, int r) { return s.value(r, u"Industry").toDouble() == 101; }));
    QCOMPARE(data->Field(u"IndustryDescriptionF").toText(), u"Épiceries"_qs);

    // The Database handle returned by open ends with this statement, while the snapshot is used
    // afterwards.
    auto three = Database::open(databaseFor(u"edition-three-year"_qs, engine, dir_), true)->openSnapshot(u"KIV_DATA"_qs);
    QCOMPARE(three->columnNames(), kiv::db::schema::threeYearKivDataColumns());
    QVERIFY(three->FindFirst([](const Snapshot& s, int r) { return s.value(r, u"Industry").toDouble() == 501; }));
    QVERIFY(three->Field(u"DEFINITIONSF").toText().contains(u"bois d'œuvre"_qs));
    QCOMPARE(three->Field(u"ROEQ2_2").toText(), u"0"_qs);

    auto saved = Database::open(databaseFor(u"saved-one-year"_qs, engine, dir_), true)->openSnapshot(u"myvalue_v12"_qs);
    QCOMPARE(saved->rowCount(), 1);
    QCOMPARE(saved->columnNames(), kiv::db::schema::myValueV12Columns());
    // 16777216 and 16777217 are 2^24 and 2^24 + 1; getting both back exactly shows these columns
    // are read as doubles and not narrowed to single.
    QCOMPARE(saved->Field(u"Ta").toText(), u"16777216"_qs);
    QCOMPARE(saved->Field(u"TotLiabShareEq").toText(), u"16777217"_qs);
    QCOMPARE(saved->Field(u"InterestExpense").toText(), u"512347.6825"_qs);
    QCOMPARE(saved->Field(u"RetEarn").toText(), u"-925418"_qs);
    auto saved3 = Database::open(databaseFor(u"saved-three-year"_qs, engine, dir_), true)->openSnapshot(u"MyValue_v3"_qs);
    QCOMPARE(saved3->columnNames(), kiv::db::schema::myValueV3Columns());
    QCOMPARE(saved3->Field(u"AfterTaxProfitYear3").toText(), u"371904.1275"_qs);
}

void TestDatabase::longMemosWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("engine");
    // The industry whose memos are the long ones in each large fixture.
    QTest::addColumn<int>("industry");
    for (const char* engine : {"access", "sqlite"}) {
        QTest::addRow("one-year %s", engine) << u"edition-one-year-large"_qs << QString::fromLatin1(engine) << 1116;
        QTest::addRow("three-year %s", engine) << u"edition-three-year-large"_qs << QString::fromLatin1(engine) << 206;
    }
}

// Memos longer than libmdb's default bind buffer come back whole.
void TestDatabase::longMemosWhole()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(QString, name);
    QFETCH(QString, engine);
    QFETCH(int, industry);
    auto data = Database::open(databaseFor(name, engine, dir_), true)->openSnapshot(u"KIV_DATA"_qs);
    QVERIFY(data->FindFirst([industry](const Snapshot& s, int r) { return s.value(r, u"Industry").toDouble() == industry; }));
    QCOMPARE(data->Field(u"DEFINITIONSE").toText().size(), 30000);
    QCOMPARE(data->Field(u"DEFINITIONSF").toText().size(), 30000);
    // Counted in UTF-8 the French memo runs past 16384 bytes, so a memo cut at that many bytes
    // would show up here.
    QVERIFY(data->Field(u"DEFINITIONSF").toText().toUtf8().size() > 16384);
}

void TestDatabase::missingTableAndColumn_data()
{
    // The same two engine rows as fixtureFacts.
    fixtureFacts_data();
}

void TestDatabase::missingTableAndColumn()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(QString, engine);
    const QString path = databaseFor(u"saved-one-year"_qs, engine, dir_);
    auto db = Database::open(path, true);
    // saved-one-year holds only the saved values table, so KIV_DATA is absent.
    QVERIFY(!db->hasTable(u"KIV_DATA"));
    try {
        // openSnapshot throws NoSuchTable naming the file and the table, rather than returning an
        // empty snapshot.
        db->openSnapshot(u"KIV_DATA"_qs);
        QFAIL("no error for a missing table");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), DbError::Code::NoSuchTable);
        QCOMPARE(e.file(), path);
        QVERIFY(e.detail().contains(u"KIV_DATA"_qs));
    }
    auto snap = db->openSnapshot(u"MyValue_v12"_qs);
    try {
        (void)snap->Field(u"Cash2");
        QFAIL("no error for a missing column");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), DbError::Code::NoSuchColumn);
        QCOMPARE(e.file(), path);
    }
}

void TestDatabase::accessIsReadOnly()
{
    KIV_REQUIRE_FIXTURES();
    const QString path = fixture(u"saved-one-year"_qs);
    try {
        // Asking to write an Access file is refused with ReadOnly before any table is read.
        Database::open(path, false);
        QFAIL("an Access file was opened for writing");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), DbError::Code::ReadOnly);
    }
    QVERIFY(Database::open(path, true)->readOnly());
}

void TestDatabase::badFiles_data()
{
    QTest::addColumn<QString>("source"); // fixture to start from, or empty
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    // A path that cannot be opened at all gives CannotOpen; a file that opens but is not a
    // readable database gives NotADatabase.
    const int cannot = static_cast<int>(DbError::Code::CannotOpen);
    const int notDb = static_cast<int>(DbError::Code::NotADatabase);
    QTest::newRow("missing") << QString() << u"missing"_qs << cannot;
    QTest::newRow("folder") << QString() << u"folder"_qs << cannot;
    QTest::newRow("empty") << QString() << u"empty"_qs << notDb;
    QTest::newRow("text") << QString() << u"text"_qs << notDb;
    QTest::newRow("random bytes") << QString() << u"random"_qs << notDb;
    // The six damage kinds below run on the Access fixture and on its SQLite copy, seventeen rows
    // in all.
    for (const char* engine : {"access", "sqlite"}) {
        const QString e = QString::fromLatin1(engine);
        // "cut:N" keeps the first N bytes; a negative N keeps all but the last -N bytes, so
        // "cut:-1" drops only the final byte.
        QTest::addRow("%s cut in header", engine) << e << u"cut:18"_qs << notDb;
        QTest::addRow("%s cut after 100 bytes", engine) << e << u"cut:100"_qs << notDb;
        QTest::addRow("%s cut one byte short", engine) << e << u"cut:-1"_qs << notDb;
        QTest::addRow("%s cut in half at a page", engine) << e << u"half-page"_qs << notDb;
        QTest::addRow("%s pages overwritten", engine) << e << u"scramble"_qs << notDb;
        QTest::addRow("%s header and zeros", engine) << e << u"zeros"_qs << notDb;
    }
}

// A damaged or foreign file is a DbError naming it, never a crash or a half-read table.
void TestDatabase::badFiles()
{
    QFETCH(QString, source);
    QFETCH(QString, damage);
    QFETCH(int, code);
    // The path comes from the data tag with blanks as dashes, e.g. "access cut in header" becomes
    // bad-access-cut-in-header.mdb, so each row has a file of its own.
    const QString path = dir_.filePath(u"bad-"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".mdb"_qs);
    QFile::remove(path);
    // A fixed seed makes the random damage identical on every run.
    QRandomGenerator random(42);
    QByteArray original;
    // Access pages are taken as 4096 bytes; the SQLite case replaces this with the size its header
    // gives.
    int page = 4096;
    if (!source.isEmpty()) {
        KIV_REQUIRE_FIXTURES();
        original = readAll(databaseFor(u"edition-one-year"_qs, source, dir_));
        // At least four pages, so the half-page cut and the scrambling both still leave or hit
        // real content.
        QVERIFY(original.size() > 4 * page);
        if (source == u"sqlite"_qs)
            page = static_cast<quint8>(original[16]) * 256 + static_cast<quint8>(original[17]);
    }
    // "missing" writes nothing: the path stays absent after the remove above.
    if (damage == u"missing"_qs) {
    } else if (damage == u"folder"_qs) {
        // A folder at the path must give CannotOpen, not NotADatabase.
        QVERIFY(QDir().mkpath(path));
    } else if (damage == u"empty"_qs) {
        writeFile(path, QByteArray());
    } else if (damage == u"text"_qs) {
        writeFile(path, "Industry,SIC\n101,5411\n");
    } else if (damage == u"random"_qs) {
        QByteArray bytes(5 * 4096, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random.bounded(256));
        writeFile(path, bytes);
    } else if (damage.startsWith(u"cut:"_qs)) {
        const int n = damage.mid(4).toInt();
        // For "cut:18" this is left(18); for "cut:-1", left(size - 1).
        writeFile(path, original.left(n > 0 ? n : original.size() + n));
    } else if (damage == u"half-page"_qs) {
        // Whole pages only: a 40960-byte file is 10 pages, 10 / 2 = 5 pages, so 20480 bytes are
        // kept.
        writeFile(path, original.left((original.size() / page / 2) * page));
    } else if (damage == u"scramble"_qs) {
        QByteArray bytes = original;
        // The first page, which holds the header, is kept and everything after it is random.
        for (qsizetype i = page; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(random.bounded(256));
        writeFile(path, bytes);
    } else if (damage == u"zeros"_qs) {
        QByteArray bytes(original.size(), '\0');
        // A valid first page followed by zeros up to the original size.
        bytes.replace(0, page, original.left(page));
        writeFile(path, bytes);
    }
    const auto error = readEverything(path);
    QVERIFY2(error.has_value(), "the damaged file was read without an error");
    // Besides the code, the error must name the damaged path and carry a detail.
    QCOMPARE(static_cast<int>(error->code()), code);
    QCOMPARE(error->file(), path);
    QVERIFY(!error->detail().isEmpty());
}

// Random damage anywhere in an Access file: every outcome is a whole read or a DbError.
void TestDatabase::damagedAccessCopiesFailCleanly()
{
    KIV_REQUIRE_FIXTURES();
    const QByteArray original = readAll(fixture(u"edition-one-year"_qs));
    // Whole 4096-byte pages; a partial last page is not counted.
    const qsizetype pages = original.size() / 4096;
    // A fixed seed makes the sixty damaged copies the same on every run.
    QRandomGenerator random(2000);
    int errors = 0, reads = 0;
    const QString path = dir_.filePath(u"damaged.mdb"_qs);
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes = original;
        if (round < pages) {
            // Rounds 0, 1, ... keep 1, 2, ... pages; when the file is an exact number of pages,
            // the last such round is the whole file and should read.
            bytes.truncate((round + 1) * 4096); // every whole-page truncation
        } else {
            // Otherwise 1 to 40 random bytes are written at random offsets within one random page;
            // a written byte may equal the one it replaces.
            const int flips = 1 + static_cast<int>(random.bounded(40));
            const qsizetype target = random.bounded(pages);
            for (int i = 0; i < flips; ++i)
                bytes[target * 4096 + random.bounded(4096)] = static_cast<char>(random.bounded(256));
        }
        writeFile(path, bytes);
        const auto error = readEverything(path);
        if (error) {
            ++errors;
            QVERIFY(!error->detail().isEmpty());
            QCOMPARE(error->file(), path);
        } else {
            ++reads;
        }
    }
    // Only some refusal is required; a damaged copy that happens to read whole is counted as a
    // read, never as a failure.
    QVERIFY(errors > 0);
    qInfo("damaged copies: %d read, %d refused", reads, errors);
}

// A reader that makes no progress for ten seconds is stopped with the damaged-file error; the
// windows repaint all the while, under the hourglass, which goes away at the end.
void TestDatabase::stuckReaderIsStopped()
{
    KIV_REQUIRE_FIXTURES();
    using kiv::db::detail::ReaderStep;
    // A reader setting that never moves on, per the comment above; it stays in force while this
    // object lives.
    const kivtest::ReaderSettings stuck({ReaderStep::stop()});
    PaintCounter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer ticks;
    bool hourglass = false;
    // The read below runs on this thread, so these ticks fire only if the wait keeps handling
    // events; each tick asks for a repaint and notes whether the wait cursor is shown.
    QObject::connect(&ticks, &QTimer::timeout, &window, [&] {
        window.update();
        hourglass = hourglass || (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    ticks.start(50);
    // Counting starts after the window was exposed, so only repaints during the read count.
    window.paints = 0;
    QElapsedTimer clock;
    clock.start();
    const std::optional<DbError> error = readEverything(fixture(u"edition-one-year"_qs));
    const qint64 waited = clock.elapsed();
    QVERIFY(error);
    QCOMPARE(error->code(), DbError::Code::NotADatabase);
    QCOMPARE(error->file(), fixture(u"edition-one-year"_qs));
    QVERIFY2(error->detail().contains(u"no progress"_qs), qPrintable(error->detail()));
    // Between 10 and 13 seconds: the ten-second limit without progress plus a margin for the
    // reader's start.
    QVERIFY2(waited >= 10000 && waited < 13000, qPrintable(QString::number(waited)));
    // At 50 ms a tick, ten seconds allow about 200 repaints; 50 is a floor that survives a loaded
    // machine.
    QVERIFY2(window.paints >= 50, qPrintable(QString::number(window.paints)));
    QVERIFY(hourglass);
    // The wait cursor must be removed again once the read fails.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A reader that takes its time but keeps moving on reads to the end, however long the whole
// read takes: here a table whose rows come slowly, twice the time allowed without progress in
// all. Each row takes a tenth of that time, so that what a busy machine adds before a row (to
// start the reader, to open the file, to read the list of tables) stays well inside it. A list
// of tables that comes as slowly, when the file is opened and for a table read, is
// tableListRowsAreProgress's case.
void TestDatabase::slowReaderReadsToTheEnd()
{
    KIV_REQUIRE_FIXTURES();
    using kiv::db::detail::ReadingStage;
    const QString path = fixture(u"edition-three-year-large"_qs);
    // Opened before any slow setting, so neither this open nor this reference read is slowed.
    const auto db = Database::open(path, true);
    const auto whole = db->openSnapshot(u"KIV_DATA"_qs);
    // 20 rows of 100 ms is 2000 ms, twice the 1000 ms allowed without progress, while each row is
    // a tenth of that.
    constexpr int kSlowRows = 20, kRowMs = 100, kStallMs = 1000;
    QVERIFY(whole->rowCount() > kSlowRows);
    using kiv::db::detail::ReaderStep;
    const kivtest::ReaderSettings slow({ReaderStep::sleep(ReadingStage::TableRow, 1, kSlowRows, kRowMs)}, kStallMs);
    QElapsedTimer clock;
    clock.start();
    const auto read = db->openSnapshot(u"KIV_DATA"_qs);
    // At least 2000 ms shows the slow rows really were slowed, so the read did outlast the
    // progress limit.
    QVERIFY2(clock.elapsed() >= kSlowRows * kRowMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(read->columnNames(), whole->columnNames());
    QCOMPARE(read->rowCount(), whole->rowCount());
    // The slowed read must match the reference read cell by cell.
    for (int r = 0; r < read->rowCount(); ++r)
        for (int c = 0; c < read->columnNames().size(); ++c)
            QVERIFY(read->value(r, c) == whole->value(r, c));
}

// The list of tables is read row by row, as a table is, and each of its rows is progress: on a
// slow disc a list that takes twice the time allowed without progress is read whole (when the
// file is opened, and again for the table read), while a reader stuck inside it is stopped.
// Each slow row takes a tenth of the time allowed, the rest of it is the margin for what a busy
// machine adds before a row.
void TestDatabase::tableListRowsAreProgress_data()
{
    QTest::addColumn<bool>("stuck");
    QTest::newRow("slow list of tables") << false;
    QTest::newRow("stuck in the list of tables") << true;
}

void TestDatabase::tableListRowsAreProgress()
{
    KIV_REQUIRE_FIXTURES();
    QFETCH(bool, stuck);
    using kiv::db::detail::ReadingStage;
    const QString path = fixture(u"edition-one-year"_qs);
    // An unslowed open gives the reference list of tables and the Category rows.
    const auto plain = Database::open(path, true);
    const QStringList tables = plain->tableNames();
    const auto whole = plain->openSnapshot(u"Category"_qs);
    constexpr int kSlowRows = 20, kRowMs = 100, kStallMs = 1000; // the list has 21 rows
    using kiv::db::detail::ReaderStep;
    std::vector<ReaderStep> steps;
    if (stuck) // at the fifth row, after four slow ones
        steps.push_back(ReaderStep::stop(ReadingStage::TableList, 5));
    steps.push_back(ReaderStep::sleep(ReadingStage::TableList, 1, kSlowRows, kRowMs));
    const kivtest::ReaderSettings slow(steps, kStallMs);
    QElapsedTimer clock;
    clock.start();
    if (stuck) {
        const std::optional<DbError> error = readEverything(path);
        const qint64 waited = clock.elapsed();
        QVERIFY(error);
        QCOMPARE(error->code(), DbError::Code::NotADatabase);
        QVERIFY2(error->detail().contains(u"no progress"_qs), qPrintable(error->detail()));
        // At least 4 * 100 + 1000 = 1400 ms (four slow rows, then the full limit without
        // progress), and well below five seconds.
        QVERIFY2(waited >= 4 * kRowMs + kStallMs && waited < 5000, qPrintable(QString::number(waited)));
        return;
    }
    // Opened after the settings, so the list of tables is read slowly here, taking at least 2000
    // ms.
    const auto db = Database::open(path, true);
    QVERIFY2(clock.elapsed() >= kSlowRows * kRowMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(db->tableNames(), tables);
    const auto read = db->openSnapshot(u"Category"_qs);
    // The table read reads the list again, so by now at least 4000 ms have passed.
    QVERIFY2(clock.elapsed() >= 2 * kSlowRows * kRowMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(read->columnNames(), whole->columnNames());
    QCOMPARE(read->rowCount(), whole->rowCount());
    for (int r = 0; r < read->rowCount(); ++r)
        for (int c = 0; c < read->columnNames().size(); ++c)
            QVERIFY(read->value(r, c) == whole->value(r, c));
}

// The reader is a program of its own, started anew: none of the test program's code or state
// (its threads, their locks, the libraries it loaded), and none of its files but the pipe, not
// even one it opened without close-on-exec. Looked at while it waits at its start.
void TestDatabase::readerIsAProgramOfItsOwn()
{
    KIV_REQUIRE_FIXTURES();
    using kiv::db::detail::ReaderStep;
    QTemporaryDir gates;
    QVERIFY(gates.isValid());
    const QString started = gates.filePath(u"started"_qs), go = gates.filePath(u"go"_qs);
    // A file of the test program's own, left open without close-on-exec below, which the reader
    // must not inherit.
    const QString leakyFile = gates.filePath(u"the test's own file"_qs);
    touch(leakyFile);
    // O_CLOEXEC is left out on purpose: only the reader's own start can keep this descriptor out
    // of it.
    const int leaky = ::open(QFile::encodeName(leakyFile).constData(), O_RDONLY);
    QVERIFY(leaky >= 0);
    // The reader marks `started` and then waits for `go`, so it can be looked at while it waits at
    // its start.
    const kivtest::ReaderSettings gated({ReaderStep::mark(started), ReaderStep::waitFor(go)});
    QMap<pid_t, QString> children;
    QStringList files;
    QByteArray commandLine;
    const QList<pid_t> before = childProcesses().keys(); // a reader of an earlier test that ends
    // Looks at the reader from another thread, since this thread is inside readEverything until
    // the reader is let go.
    std::thread watcher([&] {
        if (waitForFile(started, 20000)) {
            children = childProcesses();
            for (pid_t pid : before)
                children.remove(pid);
            for (auto c = children.begin(); c != children.end(); ++c) {
                const QString fds = u"/proc/%1/fd"_qs.arg(c.key());
                // Each entry is a descriptor number; the link target gives the file, e.g. "0
                // /dev/null" or "3 pipe:[...]".
                for (const QString& fd : QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
                    files << fd + u" "_qs + QFile::symLinkTarget(fds + u'/' + fd);
                // The reader's arguments, NUL-separated, as the kernel holds them.
                commandLine = readAll(u"/proc/%1/cmdline"_qs.arg(c.key()));
            }
        }
        // `go` is made even when `started` never appeared, so the reader is never left waiting at
        // its gate.
        touch(go);
    });
    QElapsedTimer clock;
    clock.start();
    const std::optional<DbError> error = readEverything(fixture(u"edition-one-year"_qs));
    const qint64 took = clock.elapsed();
    // Joined before `children`, `files` and `commandLine` are read, since the watcher writes them.
    watcher.join();
    ::close(leaky);
    QVERIFY2(!error, error ? qPrintable(error->detail()) : "");
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    // Exactly one new child: the reader itself, running the Access reader program.
    QCOMPARE(children.size(), 1);
    QCOMPARE(children.first(), QFileInfo(kivtest::accessReader()).canonicalFilePath());
    // The first argument must be the reader's path followed by its NUL, so argument zero is
    // exactly that path.
    QVERIFY2(commandLine.startsWith(QFile::encodeName(kivtest::accessReader()) + '\0'), commandLine.constData());
    // Its input, output and errors, and the pipe to the program.
    files.sort();
    // Sorted as text, which orders "0" to "3" correctly while there are fewer than ten.
    QVERIFY2(files.size() == 4, qPrintable(files.join(u", ")));
    QVERIFY2(files[0] == u"0 /dev/null"_qs && files[1] == u"1 /dev/null"_qs && files[2] == u"2 /dev/null"_qs, qPrintable(files.join(u", ")));
    QVERIFY2(files[3].startsWith(u"3 "_qs) && files[3].contains(u"pipe:"_qs), qPrintable(files.join(u", ")));
}

// Another thread of the program holds a lock the reader's code takes (the C library's lock of
// character-set converters, which libmdb takes as it opens a file) while an Access file is read:
// the reader, a process of its own, does not wait for it, and the file is read in normal time.
// The C library reads its list of converters once in a process, so the test runs in a copy of
// this program started with the tests' character set on that list.
void TestDatabase::readerTakesNoLockOfTheProgram()
{
    KIV_REQUIRE_FIXTURES();
    // Unset in a normal run: this branch starts a copy of the test program with the converter list
    // set, and the copy runs the second half.
    if (!qEnvironmentVariableIsSet("KIV_GCONV_HOLD")) {
        QTemporaryDir converters;
        QVERIFY(converters.isValid());
        const QByteArray module = KIV_GCONV_HOLD_MODULE;
        // Two gconv-modules lines, to KIV-HOLD and from it, each at cost 1, both naming the module
        // built from gconv_hold.c.
        writeFile(converters.filePath(u"gconv-modules"_qs),
                  "module KIV-HOLD// INTERNAL " + module + " 1\nmodule INTERNAL KIV-HOLD// " + module + " 1\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"GCONV_PATH"_qs, converters.path());
        env.insert(u"KIV_GCONV_HOLD"_qs, converters.filePath(u"hold"_qs));
        env.insert(u"KIV_GCONV_HELD"_qs, converters.filePath(u"held"_qs));
        QProcess copy;
        copy.setProcessEnvironment(env);
        // Merged channels put the copy's errors into the output shown on failure.
        copy.setProcessChannelMode(QProcess::MergedChannels);
        // Only this one test function runs in the copy.
        copy.start(QCoreApplication::applicationFilePath(), {u"readerTakesNoLockOfTheProgram"_qs});
        const bool ended = copy.waitForFinished(60000);
        if (!ended)
            copy.kill();
        // After a kill this second wait collects the ended copy.
        copy.waitForFinished(10000);
        const QByteArray out = copy.readAll();
        QVERIFY2(ended, ("the copy did not end within 60 s:\n" + out).constData());
        // Requiring the PASS line as well as exit code 0 means a copy that skipped or ran no test
        // does not count as success.
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0
                     && out.contains("PASS   : TestDatabase::readerTakesNoLockOfTheProgram()"),
                 out.constData());
        return;
    }
    const QString hold = qEnvironmentVariable("KIV_GCONV_HOLD"), held = qEnvironmentVariable("KIV_GCONV_HELD");
    // Made before the converter is started, so gconv_init waits from its first check.
    touch(hold);
    std::thread holder([] {
        // Blocks inside the converter's start, holding the C library's converter lock, until
        // `hold` is removed or gconv_init's 60-second loop ends.
        const iconv_t converter = ::iconv_open("KIV-HOLD//", "UTF-8");
        if (converter != reinterpret_cast<iconv_t>(-1))
            ::iconv_close(converter);
    });
    struct Joined {
        std::thread& t;
        QString hold;
        // Removing `hold` first lets gconv_init return; joining first would wait out its 60-second
        // loop.
        ~Joined()
        {
            QFile::remove(hold);
            t.join();
        }
    } joined{holder, hold};
    // `held` appears only once gconv_init runs, so from here on the lock is held.
    QVERIFY2(waitForFile(held, 20000), "the tests' character set was not started");
    QElapsedTimer clock;
    clock.start();
    const std::optional<DbError> error = readEverything(fixture(u"edition-one-year"_qs));
    const qint64 took = clock.elapsed();
    qInfo("read in %lld ms while another thread held the lock", took);
    QVERIFY2(!error, error ? qPrintable(error->detail()) : "");
    // Five seconds: an Access reader waiting on the held lock would take far longer.
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    // The lock was held throughout.
    QVERIFY(QFile::exists(hold));
}

// A reader stopped at its limit while it waits on a disk that does not answer outlives its
// stop: SIGKILL ends it only once the disk answers. The caller is told at the limit all the
// same, the windows' timers firing while it waits (how often depends on the machine's load),
// and the reader is reaped once it ends, by no one the caller waits for.
void TestDatabase::readerThatOutlivesItsStop()
{
    KIV_REQUIRE_FIXTURES();
    // A FUSE disk is the way this test makes a disk that stops answering; without /dev/fuse it
    // cannot run.
    if (!QFile::exists(u"/dev/fuse"_qs))
        QSKIP("this machine has no /dev/fuse: no FUSE disk can be mounted");
    using kiv::db::detail::ReaderStep;
    // A 1-second limit, 20 ms timer ticks, and up to 10 seconds during which the disk does not
    // answer.
    constexpr int kLimitMs = 1000, kTickMs = 20, kHeldMs = 10000;
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString started = root.filePath(u"started"_qs), go = root.filePath(u"go"_qs);
    const QString backing = root.filePath(u"backing"_qs), mounted = root.filePath(u"mount"_qs);
    QVERIFY(QDir().mkpath(backing) && QDir().mkpath(mounted));
    kivtest::StoppableFolder disk;
    // An empty reason means the folder is mounted; otherwise it tells why not.
    const QString reason = disk.mount(backing, mounted);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    // Copied into the backing folder, the fixture is reached through the mount.
    QVERIFY(QFile::copy(fixture(u"edition-one-year"_qs), backing + u"/edition.mdb"_qs));
    const QString path = mounted + u"/edition.mdb"_qs;
    QVERIFY(QFileInfo::exists(path));

    // The reader starts, the disk stops answering, and only then does the reader open the file.
    const kivtest::ReaderSettings gated({ReaderStep::mark(started), ReaderStep::waitFor(go)}, kLimitMs);
    std::atomic<bool> release = false;
    std::thread holder([&] {
        // Once the reader is started, the disk stops answering before `go` lets the reader open
        // the file.
        if (waitForFile(started, 20000))
            disk.stopAnswering();
        touch(go);
        // Holds the disk silent until released or for 10 seconds, then lets it answer again in
        // every case.
        for (int held = 0; held < kHeldMs && !release; held += 10)
            ::usleep(10000);
        disk.answerAgain();
    });
    struct Joined {
        std::thread& t;
        std::atomic<bool>& release;
        ~Joined()
        {
            // On any return, including a failed check, the disk answers again and the thread is
            // joined, so the mount is not left hung.
            release = true;
            t.join();
        }
    } joined{holder, release};

    int ticks = 0;
    QTimer ticking;
    // Counts timer ticks on this thread while the read runs, showing that the caller's wait
    // handles events.
    QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
    ticking.start(kTickMs);
    const QList<pid_t> before = childProcesses().keys(); // a reader of an earlier test that ends
    QElapsedTimer clock;
    clock.start();
    const std::optional<DbError> error = readEverything(path);
    const qint64 told = clock.elapsed();
    const int ticksWhenTold = ticks;
    // Read right when the caller is told, while the stopped reader should still be waiting on the
    // disk.
    const QList<pid_t> readers = runningReaders(before);
    qInfo("told after %lld ms, %d ticks of %d ms; readers left %d", told, ticksWhenTold, kTickMs, int(readers.size()));

    QVERIFY(error);
    QCOMPARE(error->code(), DbError::Code::NoAnswer);
    QCOMPARE(error->file(), path);
    // Told at the 1000 ms limit, within three seconds more, even though the reader has not ended.
    QVERIFY2(told >= kLimitMs && told < kLimitMs + 3000, qPrintable(QString::number(told)));
    QVERIFY2(ticksWhenTold > 0, "the windows' timers did not fire while the caller waited");
    // Killed, the reader still waits on the disk, in the kernel ...
    QCOMPARE(readers.size(), 1);
    // "D" is uninterruptible sleep: killed, the reader still waits in the kernel for the disk.
    QTRY_COMPARE_WITH_TIMEOUT(processState(readers.first()), QByteArray("D"), 3000);
    // ... and once the disk answers, it ends and is reaped.
    release = true;
    // A zombie would still show "Z"; an empty state means its /proc entry is gone, so the reader
    // ended and was reaped.
    QTRY_VERIFY_WITH_TIMEOUT(processState(readers.first()).isEmpty(), 10000);
}

void TestDatabase::csvParsing_data()
{
    QTest::addColumn<QByteArray>("csv");
    // An unquoted empty field is Null, shown as <null>; a quoted empty field ("") is empty text.
    QTest::addColumn<QStringList>("records"); // fields joined with '|'; a Null field shown as <null>
    QTest::newRow("plain") << QByteArray("a,b\n1,2\n") << QStringList{u"a|b"_qs, u"1|2"_qs};
    QTest::newRow("no final line end") << QByteArray("a,b\n1,2") << QStringList{u"a|b"_qs, u"1|2"_qs};
    // CRLF line ends are taken as line ends, with no carriage return left in the last field.
    QTest::newRow("CRLF") << QByteArray("a,b\r\n1,2\r\n") << QStringList{u"a|b"_qs, u"1|2"_qs};
    QTest::newRow("quoted comma") << QByteArray("a\n\"x, y\"\n") << QStringList{u"a"_qs, u"x, y"_qs};
    QTest::newRow("doubled quotes") << QByteArray("a\n\"Youth \"\"drop-in\"\" centres\"\n")
                                    << QStringList{u"a"_qs, u"Youth \"drop-in\" centres"_qs};
    // A quoted field may hold a line break, which stays in its text.
    QTest::newRow("line break inside") << QByteArray("a,b\n\"one\ntwo\",3\n") << QStringList{u"a|b"_qs, u"one\ntwo|3"_qs};
    QTest::newRow("null and empty text") << QByteArray("a,b,c\n,\"\",x\n") << QStringList{u"a|b|c"_qs, u"<null>||x"_qs};
    QTest::newRow("utf-8") << QByteArray("a\nbois d'œuvre\n") << QStringList{u"a"_qs, u"bois d'œuvre"_qs};
}

void TestDatabase::csvParsing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, records);
    QStringList got;
    for (const CsvRecord& rec : parseCsv(csv)) {
        QStringList fields;
        for (const CsvField& f : rec)
            fields << (f.text.isEmpty() && !f.quoted ? u"<null>"_qs : f.text);
        got << fields.join(u'|');
    }
    QCOMPARE(got, records);
}

void TestDatabase::csvErrors_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("table");
    // Each row breaks one rule, of the CSV syntax or of the types the named table gives its
    // columns.
    QTest::newRow("unterminated quote") << QByteArray("Cash\n\"12\n") << u"MyValue_v12"_qs;
    QTest::newRow("text after quote") << QByteArray("Cash\n\"12\"x\n") << u"MyValue_v12"_qs;
    QTest::newRow("too few fields") << QByteArray("Cash,Ar\n1\n") << u"MyValue_v12"_qs;
    QTest::newRow("not a number") << QByteArray("Cash\n1,5\n") << u"MyValue_v12"_qs;
    QTest::newRow("exponent in a number") << QByteArray("Cash\n1e5\n") << u"MyValue_v12"_qs;
    // Industry in KIV_DATA takes only whole numbers, so 101.5 is refused.
    QTest::newRow("fraction in a long") << QByteArray("Industry\n101.5\n") << u"KIV_DATA"_qs;
}

void TestDatabase::csvErrors()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, table);
    // All rows write the same file, each overwriting the last.
    const QString path = dir_.filePath(u"bad.csv"_qs);
    writeFile(path, csv);
    try {
        // readCsvTable is given the table name, whose columns decide how each field must read.
        readCsvTable(table, path);
        QFAIL("the CSV was read without an error");
    } catch (const DbError& e) {
        // Only the file named by the error is checked, not its code.
        QCOMPARE(e.file(), path);
    }
}

KIV_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
