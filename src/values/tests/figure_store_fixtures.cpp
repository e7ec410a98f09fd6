#include "figure_store_fixtures.h"

#include "platform/program_folder.h"
#include "values3/three_year_values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace storetest {

namespace {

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

} // namespace

const FigureStore& smallStore()
{
    static const FigureStore store{u"kiv_small.mdb"_s, u"Small"_s,
                                   {{u"Cash"_s, TextForm::Plain}, {u"Ar"_s, TextForm::Entry}, {u"Ta"_s, TextForm::Total}}};
    return store;
}

QStringList smallColumns()
{
    return {u"Cash"_s, u"Ar"_s, u"Ta"_s};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeStore(const FigureStore& store, const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows)
{
    TableData t;
    t.name = table;
    for (const QString& c : columns)
        t.columns.push_back({c, ColumnType::Double});
    t.rows = rows;
    kiv::db::writeDatabase(storePath(store), {t});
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

QStringList copyFigures(int copy, int round)
{
    QStringList texts;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        texts << QString::number(copy * 1000000 + round * 100 + i);
    return texts;
}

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

void checkStoreLeftWhole(const QString& path)
{
    QCOMPARE(integrity(path), u"ok"_s);
    const auto table = kiv::db::Database::open(path, true)->openSnapshot(kiv::values3::savedFigures().table);
    QCOMPARE(table->rowCount(), 1);
    QStringList row;
    for (int i = 0; i < kiv::values3::kAmountCount; ++i)
        row << table->value(0, i).toText();
    QCOMPARE(mixedRow(row), QString());
}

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

namespace {

// What the copies started by copiesOnDisksThatReplaceInTwoSteps and twoComputersShareOneStore do,
// all at once: `savers` copies save the three-year store in `folder` (the program folder's, or with `where` "own" the
// user's own store, in ownStoreFolder(folder), the program folder closed and its delivered store
// all zeros), `restorers` copies restore it, `rounds` times each. Prints a line "told: ..." for
// each message a copy would have shown (and for the delivered zeros restored in place of the
// user's own figures), and at the end the count of saves and restores and the longest of them.
// The store is made first when there is none. Run by hand for many rounds on a disk of one's
// choosing.
int saveAndRestore(const QString& folder, int savers, int restorers, int rounds, const QString& where)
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

} // namespace

std::optional<int> runAsCopy(int argc, char** argv)
{
    if ((argc == 6 || argc == 7) && qstrcmp(argv[1], "--save-and-restore") == 0)
        return saveAndRestore(QFile::decodeName(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                              argc == 7 ? QString::fromLatin1(argv[6]) : u"program"_s);
    return std::nullopt;
}

} // namespace storetest
