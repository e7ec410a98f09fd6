// The Access reader: reads one Jet 3 or Jet 4 file through libmdb, in a process of its own, and
// sends what it read to the program that started it (access_reader_protocol.h says how).
//
// libmdb trusts the file it reads: a truncated or damaged file can send it past its buffers or
// round a page chain forever, so the program never runs it itself. It starts this reader anew
// for each read (posix_spawn: the new process runs nothing of the program's, whose threads may
// hold any lock at that moment), stops it when it makes no progress, and takes its crash for a
// damaged file. The reader reads the file from the disk in one place, into memory, before
// libmdb sees it, and tells the program each time it asks the disk, so that a reader stopped
// while it waits on the disk is told as a disk that does not answer.
//
// It needs nothing but libmdb (with glib) and the C++ library: starting it costs about as much
// as the copy of the program it replaces.
#include "platform/db/access_reader_protocol.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

// glib first: mdbtools.h uses its types without including it for C++.
#include <glib.h>
#include <mdbtools.h>

namespace {

using namespace kiv::db::reader;

// Texts and memos are converted into buffers of this size; the default (16,384 bytes) cuts
// long memos short. An Access memo typed by a user holds at most 65,535 characters, which
// take at most three UTF-8 bytes each.
constexpr std::size_t kBindSize = 3 * 65536 + 64;
// The file is read from the disk in pieces of this size.
constexpr std::size_t kDiskPiece = 65536;
// Access allows at most 255 columns in a table.
constexpr unsigned kMaxColumns = 255;

struct ReaderError {
    ErrorCode code;
    std::string detail;
};

// ---- The reply, written as QDataStream writes it ----

class Out {
public:
    void i8(std::int8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
    void text(const char* s, std::size_t n)
    {
        u32(static_cast<std::uint32_t>(n));
        bytes_.append(s, n);
    }
    void text(const std::string& s) { text(s.data(), s.size()); }
    void append(const Out& other) { bytes_ += other.bytes_; }
    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

// ---- Steps a test adds (never given by the program itself) ----

enum class Stage { Start, TableList, TableRow };
enum class Action { Sleep, Stop, Exit, Mark, WaitFor };

struct Step {
    Stage stage;
    long first, last;
    Action action;
    long number;
    std::string file;
};

std::vector<Step> steps;
long stageCounts[3] = {0, 0, 0};

template <std::size_t N>
int indexOf(const char* const (&names)[N], const std::string& word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == names[i])
            return static_cast<int>(i);
    return -1;
}

// "<stage>,<first>,<last>,<action>,<number>,<file>": the file comes last and may hold commas.
bool parseStep(const char* text, Step& step)
{
    std::vector<std::string> parts;
    std::string s = text;
    for (int i = 0; i < 5; ++i) {
        const std::size_t comma = s.find(',');
        if (comma == std::string::npos)
            return false;
        parts.push_back(s.substr(0, comma));
        s.erase(0, comma + 1);
    }
    parts.push_back(s);
    const int stage = indexOf(kStageNames, parts[0]);
    const int action = indexOf(kActionNames, parts[3]);
    if (stage < 0 || action < 0)
        return false;
    step = Step{static_cast<Stage>(stage), std::atol(parts[1].c_str()), std::atol(parts[2].c_str()), static_cast<Action>(action),
                std::atol(parts[4].c_str()), parts[5]};
    return true;
}

void sleepMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) < 0 && errno == EINTR) {
    }
}

void runSteps(Stage stage)
{
    const long count = ++stageCounts[static_cast<int>(stage)];
    for (const Step& step : steps) {
        if (step.stage != stage || count < step.first || count > step.last)
            continue;
        switch (step.action) {
        case Action::Sleep:
            sleepMs(step.number);
            break;
        case Action::Stop:
            for (;;)
                ::pause();
        case Action::Exit:
            ::_exit(static_cast<int>(step.number));
        case Action::Mark:
            if (const int fd = ::open(step.file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
                (void)!::write(fd, "r", 1);
                ::close(fd);
            }
            break;
        case Action::WaitFor:
            while (::access(step.file.c_str(), F_OK) != 0)
                sleepMs(5);
            break;
        }
    }
}

// ---- Progress ----

std::int64_t monotonicMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The pipe to the program, and when the reader last told it that it moves on.
int progressPipe = -1;
std::int64_t lastProgress = 0;

void sendByte(char byte)
{
    while (::write(progressPipe, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Called each time the reading moves on: at the start, then at every row read, of the list of
// tables as of a table.
void moveOn(Stage stage)
{
    runSteps(stage);
    const std::int64_t now = monotonicMs();
    if (now - lastProgress < kProgressEveryMs)
        return;
    lastProgress = now;
    sendByte(kProgressByte);
}

// A call to the disk, told to the program before it is made and when it has returned.
template <class Call>
auto askDisk(Call call)
{
    sendByte(kDiskByte);
    const auto result = call();
    const int error = errno;
    sendByte(kProgressByte);
    lastProgress = monotonicMs();
    errno = error;
    return result;
}

std::string errorText(int error)
{
    return std::strerror(error);
}

// ---- libmdb ----

// The whole file read from the disk into a file in memory, which libmdb then reads in its
// place; the name under which libmdb opens it. Every read of the disk the reader makes is here.
std::string inMemory(const char* path)
{
    const int fd = askDisk([&] { return ::open(path, O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        throw ReaderError{ErrorCode::CannotOpen, "the file can't be read (" + errorText(errno) + ")"};
    const int copy = ::memfd_create("kiv-access-file", 0);
    if (copy < 0) {
        const int error = errno;
        ::close(fd);
        throw ReaderError{ErrorCode::Other, "the file can't be read: no memory file (" + errorText(error) + ")"};
    }
    std::vector<char> piece(kDiskPiece);
    for (;;) {
        const ssize_t n = askDisk([&] { return ::read(fd, piece.data(), piece.size()); });
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw ReaderError{ErrorCode::CannotOpen, "the file can't be read (" + errorText(error) + ")"};
        }
        if (n == 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const ssize_t w = ::write(copy, piece.data() + at, static_cast<size_t>(n - at));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ::close(fd);
                throw ReaderError{ErrorCode::Other, "the file can't be read: no room in memory"};
            }
            at += w;
        }
    }
    ::close(fd);
    return "/proc/self/fd/" + std::to_string(copy);
}

std::string entryName(const MdbCatalogEntry* entry)
{
    return std::string(entry->object_name, strnlen(entry->object_name, sizeof entry->object_name));
}

// Frees a table definition on every way out.
struct FreeDef {
    MdbTableDef* d;
    ~FreeDef() { mdb_free_tabledef(d); }
};

// Reads the list of tables into mdb->catalog, as mdb_read_catalog(mdb, MDB_TABLE) does, but
// row by row as progress: the list is itself a table (MSysObjects, at page 2), which on a slow
// disc takes as long to read as any other. Its rows are counted against the count its definition
// keeps: a list that lost rows would hide tables, and a page chain that runs in a circle gives
// rows without end (the count stops one past the kept one).
void readTableList(MdbHandle* mdb)
{
    if (mdb->catalog)
        mdb_free_catalog(mdb);
    mdb->catalog = g_ptr_array_new();
    mdb->num_catalog = 0;

    MdbCatalogEntry list{};
    list.mdb = mdb;
    list.object_type = MDB_TABLE;
    list.table_pg = 2;
    std::snprintf(list.object_name, sizeof list.object_name, "%s", "MSysObjects");
    MdbTableDef* def = mdb_read_table(&list);
    if (!def)
        throw ReaderError{ErrorCode::NotADatabase, "the list of tables can't be read: the file is damaged"};
    const FreeDef freeDef{def};
    if (!mdb_read_columns(def) || def->num_cols == 0 || def->num_cols > kMaxColumns)
        throw ReaderError{ErrorCode::NotADatabase, "the list of tables can't be read: the file is damaged"};

    std::vector<char> id(mdb->bind_size + 1, '\0'), name(mdb->bind_size + 1, '\0'), type(mdb->bind_size + 1, '\0'),
        flags(mdb->bind_size + 1, '\0'), props(mdb->bind_size + 1, '\0');
    int propsLength = 0;
    const int propsColumn = mdb_bind_column_by_name(def, const_cast<gchar*>("LvProp"), props.data(), &propsLength);
    if (mdb_bind_column_by_name(def, const_cast<gchar*>("Id"), id.data(), nullptr) == -1
        || mdb_bind_column_by_name(def, const_cast<gchar*>("Name"), name.data(), nullptr) == -1
        || mdb_bind_column_by_name(def, const_cast<gchar*>("Type"), type.data(), nullptr) == -1
        || mdb_bind_column_by_name(def, const_cast<gchar*>("Flags"), flags.data(), nullptr) == -1 || propsColumn == -1)
        throw ReaderError{ErrorCode::NotADatabase, "the list of tables can't be read: the file is damaged"};
    auto* propsCol = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, static_cast<guint>(propsColumn - 1)));

    std::uint32_t rows = 0;
    mdb_rewind_table(def);
    while (rows <= def->num_rows && mdb_fetch_row(def)) {
        ++rows;
        moveOn(Stage::TableList);
        const long kind = std::strtol(type.data(), nullptr, 10);
        if (kind != MDB_TABLE)
            continue;
        auto* entry = static_cast<MdbCatalogEntry*>(g_malloc0(sizeof(MdbCatalogEntry)));
        entry->mdb = mdb;
        std::snprintf(entry->object_name, sizeof entry->object_name, "%s", name.data());
        entry->object_type = static_cast<int>(kind & 0x7F);
        entry->table_pg = static_cast<unsigned long>(std::strtol(id.data(), nullptr, 10)) & 0x00FFFFFFUL;
        entry->flags = static_cast<int>(std::strtol(flags.data(), nullptr, 10));
        ++mdb->num_catalog;
        g_ptr_array_add(mdb->catalog, entry);
        if (propsLength > 0) {
            std::size_t length = 0;
            if (void* kkd = mdb_ole_read_full(mdb, propsCol, &length)) {
                entry->props = mdb_kkd_to_props(mdb, kkd, length);
                std::free(kkd);
            }
        }
    }
    if (rows != def->num_rows)
        throw ReaderError{ErrorCode::NotADatabase, "the list of tables is incomplete: the file is damaged"};
}

class MdbFileHandle {
public:
    explicit MdbFileHandle(const char* path)
        : mdb_(mdb_open(inMemory(path).c_str(), MDB_NOFLAGS))
    {
        if (!mdb_)
            throw ReaderError{ErrorCode::NotADatabase, "the file is not a readable Access database"};
        mdb_set_bind_size(mdb_, kBindSize);
        mdb_set_boolean_fmt_numbers(mdb_);
        try {
            readTableList(mdb_);
        } catch (...) {
            mdb_close(mdb_);
            throw;
        }
    }
    ~MdbFileHandle() { mdb_close(mdb_); }
    MdbFileHandle(const MdbFileHandle&) = delete;
    MdbFileHandle& operator=(const MdbFileHandle&) = delete;
    MdbHandle* get() const { return mdb_; }

    // The user tables of the catalog.
    std::vector<MdbCatalogEntry*> tables() const
    {
        std::vector<MdbCatalogEntry*> list;
        if (!mdb_->catalog)
            return list;
        for (guint i = 0; i < mdb_->catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (entry && entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
                list.push_back(entry);
        }
        return list;
    }

private:
    MdbHandle* mdb_;
};

void listTables(const char* path, Out& out)
{
    MdbFileHandle mdb(path);
    const std::vector<MdbCatalogEntry*> tables = mdb.tables();
    out.i8(static_cast<std::int8_t>(Reply::Tables));
    out.u32(static_cast<std::uint32_t>(tables.size()));
    for (MdbCatalogEntry* e : tables)
        out.text(entryName(e));
}

// A decimal libmdb wrote as text, read as the program reads numbers it is given as text: blanks
// around it allowed, anything else that is not part of the number makes it 0.
double decimal(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))
        ++begin;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return 0;
    while (*end == ' ' || (*end >= '\t' && *end <= '\r'))
        ++end;
    return *end == '\0' ? v : 0;
}

template <typename T>
bool rawAt(const MdbHandle* mdb, const MdbColumn* col, T& v)
{
    const long start = col->cur_value_start;
    if (col->cur_value_len < static_cast<int>(sizeof(T)) || start < 0 || start + static_cast<long>(sizeof(T)) > static_cast<long>(mdb->fmt->pg_size))
        return false;
    std::memcpy(&v, mdb->pg_buf + start, sizeof(T)); // Access stores little-endian, as this machine
    return true;
}

// The table named exactly `wanted` (the program found the name, letter case as stored, in the
// list this reader gave it when the file was opened).
void readTable(const char* path, const std::string& wanted, Out& out)
{
    MdbFileHandle file(path);
    MdbHandle* mdb = file.get();
    MdbCatalogEntry* entry = nullptr;
    for (MdbCatalogEntry* e : file.tables())
        if (entryName(e) == wanted)
            entry = e;
    if (!entry)
        throw ReaderError{ErrorCode::NoSuchTable, "the database has no table " + wanted};
    const std::string table = entryName(entry);

    MdbTableDef* def = mdb_read_table(entry);
    if (!def)
        throw ReaderError{ErrorCode::NotADatabase, "the table " + table + " can't be read: the file is damaged"};
    const FreeDef freeDef{def};
    if (!mdb_read_columns(def) || def->num_cols == 0 || def->num_cols > kMaxColumns || !def->columns
        || def->columns->len != def->num_cols)
        throw ReaderError{ErrorCode::NotADatabase, "the columns of the table " + table + " can't be read: the file is damaged"};

    const unsigned n = def->num_cols;
    std::vector<MdbColumn*> cols(n);
    std::vector<std::vector<char>> bound(n);
    std::vector<int> lengths(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        cols[i] = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        switch (cols[i]->col_type) {
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_BOOL:
        case MDB_NUMERIC:
            bound[i].assign(kBindSize + 1, '\0');
            mdb_bind_column(def, static_cast<int>(i) + 1, bound[i].data(), &lengths[i]);
            break;
        default:
            break;
        }
    }

    std::vector<MdbField> fields(n);
    Out rows;
    std::int32_t rowCount = 0;
    auto number = [&rows](double v) {
        rows.u8(static_cast<std::uint8_t>(Tag::Number));
        rows.f64(v);
    };
    auto null = [&rows] { rows.u8(static_cast<std::uint8_t>(Tag::Null)); };
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        ++rowCount;
        moveOn(Stage::TableRow);
        if (static_cast<std::uint32_t>(rowCount) > def->num_rows)
            throw ReaderError{ErrorCode::NotADatabase,
                              "the table " + table + " gives more rows than its " + std::to_string(def->num_rows) + ": the file is damaged"};
        bool cracked = false, crackedOk = false;
        // Null and a zero-length text both bind as an empty text: the row's null mask tells.
        auto isNull = [&](unsigned i) {
            if (!cracked) {
                cracked = true;
                int start = 0;
                size_t len = 0;
                if (def->cur_row > 0 && mdb_find_row(mdb, static_cast<int>(def->cur_row) - 1, &start, &len) == 0)
                    crackedOk = mdb_crack_row(def, start & 0x1fff, len, fields.data()) >= static_cast<int>(n);
            }
            return !crackedOk || fields[i].is_null;
        };
        for (unsigned i = 0; i < n; ++i) {
            const MdbColumn* col = cols[i];
            switch (col->col_type) {
            case MDB_TEXT:
            case MDB_MEMO:
                if (lengths[i] > 0 || !isNull(i)) {
                    rows.u8(static_cast<std::uint8_t>(Tag::Text));
                    rows.text(bound[i].data(), static_cast<std::size_t>(std::max(lengths[i], 0)));
                } else {
                    null();
                }
                break;
            case MDB_BOOL:
                number(bound[i][0] == '1' ? -1.0 : 0.0);
                break;
            case MDB_NUMERIC:
                if (lengths[i] > 0)
                    number(decimal(std::string(bound[i].data(), static_cast<std::size_t>(lengths[i]))));
                else
                    null();
                break;
            case MDB_BYTE: {
                std::uint8_t v;
                rawAt(mdb, col, v) ? number(v) : null();
                break;
            }
            case MDB_INT: {
                std::int16_t v;
                rawAt(mdb, col, v) ? number(v) : null();
                break;
            }
            case MDB_LONGINT: {
                std::int32_t v;
                rawAt(mdb, col, v) ? number(v) : null();
                break;
            }
            case MDB_MONEY: {
                std::int64_t v;
                rawAt(mdb, col, v) ? number(static_cast<double>(v) / 10000.0) : null();
                break;
            }
            case MDB_FLOAT: {
                float v;
                if (rawAt(mdb, col, v)) {
                    rows.u8(static_cast<std::uint8_t>(Tag::Single));
                    rows.f64(v); // as QDataStream writes a float at its default precision
                } else {
                    null();
                }
                break;
            }
            case MDB_DOUBLE:
            case MDB_DATETIME: {
                double v;
                rawAt(mdb, col, v) ? number(v) : null();
                break;
            }
            default: // binary, OLE objects, replication ids: nothing the program reads
                null();
                break;
            }
        }
    }
    // Jet keeps each table's row count in its definition: fewer rows means pages that could
    // not be read (a file cut short at a page boundary, a damaged page).
    if (static_cast<std::uint32_t>(rowCount) != def->num_rows)
        throw ReaderError{ErrorCode::NotADatabase, "the table " + table + " is incomplete (" + std::to_string(rowCount) + " of its "
                                                       + std::to_string(def->num_rows) + " rows can be read): the file is damaged"};
    out.i8(static_cast<std::int8_t>(Reply::Rows));
    out.text(table);
    out.u32(n);
    for (unsigned i = 0; i < n; ++i)
        out.text(cols[i]->name, strnlen(cols[i]->name, sizeof cols[i]->name));
    out.i32(rowCount);
    out.append(rows);
}

bool writeAll(int fd, const std::string& data)
{
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // It ends with the program that started it, stuck or not.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 4 || std::atol(argv[1]) != static_cast<long>(::getppid()))
        return 4;
    std::signal(SIGPIPE, SIG_IGN);
    // The pipe is the standard output as the reader starts; libmdb's own prints go nowhere.
    progressPipe = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (progressPipe < 0)
        return 5;
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    // The program's language for the system's words (a file that can't be read), with the
    // period as the decimal separator, as the program itself has them.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    lastProgress = monotonicMs();
    sendByte(kProgressByte); // started

    const std::string what = argv[2];
    const char* path = argv[3];
    int next = 4;
    std::string table;
    const bool oneTable = what == "table";
    if (oneTable) {
        if (argc < 5)
            return 4;
        table = argv[4];
        next = 5;
    } else if (what != "tables") {
        return 4;
    }
    for (; next + 1 < argc && std::strcmp(argv[next], "--step") == 0; next += 2) {
        Step step;
        if (!parseStep(argv[next + 1], step))
            return 4;
        steps.push_back(step);
    }
    if (next != argc)
        return 4;

    moveOn(Stage::Start);
    Out reply;
    reply.u8(static_cast<std::uint8_t>(kReplyByte));
    try {
        Out answer;
        if (!oneTable)
            listTables(path, answer);
        else
            readTable(path, table, answer);
        reply.append(answer);
    } catch (const ReaderError& e) {
        reply.i8(static_cast<std::int8_t>(Reply::Error));
        reply.i32(static_cast<std::int32_t>(e.code));
        reply.text(e.detail);
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(writeAll(progressPipe, reply.bytes()) ? 0 : 2);
}
