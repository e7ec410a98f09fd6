// The Access engine: Jet 3 and Jet 4 files read through libmdb, read-only.
//
// libmdb trusts the file it reads: a truncated or damaged file can send it past its buffers
// or round a page chain forever. So the program checks what it can of the file first (the
// header page, the page size against the file size), and every read through libmdb runs in the
// Access reader, a small program of its own (reader/kiv_access_reader.cpp) beside Kiv_2000 in
// the program folder, started anew for each read, which sends the rows back through a pipe. A
// reader that crashes, fails or hangs ends as a DbError here; the program itself never runs
// libmdb. The reader is started with posix_spawn: the new process runs no code of the
// program's, whose other threads may hold any lock (of the C library, iconv, the locale, the
// print library) at that moment, and it gets no file of the program's but the pipe.
//
// The reader tells its progress as it reads, row by row, the rows of the list of tables
// included; one that makes no progress for a while is stopped, however long a large file (or a
// slow disc) takes to read whole. The reader reads the file from the disk in one place, into
// memory, before libmdb sees it, and tells the program each time it asks the disk: a reader
// stopped while it waits on the disk is told as a disk that does not answer, one stopped
// anywhere else as stuck on a damaged file. A stopped reader is killed and left to end on its
// own (a process waiting on a disk that does not answer ends only when the disk answers): it
// is reaped later, on a thread of its own, and never waited for. While the program waits, its
// windows keep repainting and the busy pointer shows.
#include "platform/db/access_reader_protocol.h"
#include "platform/db/database.h"
#include "platform/db/engines.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// glib first: mdbtools.h uses its types without including it for C++.
#include <glib.h>
#include <mdbtools.h>

extern char** environ;

namespace kiv::db {

namespace {

using Code = DbError::Code;
using reader::kDiskByte;
using reader::kReplyByte;
using reader::Reply;
using reader::Tag;

static_assert(static_cast<int>(reader::ErrorCode::CannotOpen) == static_cast<int>(Code::CannotOpen)
              && static_cast<int>(reader::ErrorCode::NotADatabase) == static_cast<int>(Code::NotADatabase)
              && static_cast<int>(reader::ErrorCode::NoSuchTable) == static_cast<int>(Code::NoSuchTable)
              && static_cast<int>(reader::ErrorCode::Other) == static_cast<int>(Code::Other));

// The reader's file name, in the folder of the program's executable.
constexpr char kReaderName[] = "kiv_access_reader";
// How long a read may go without progress before the reader is taken for stuck on a damaged
// file.
constexpr int kStallLimitMs = 10000;
// A read that lasts longer than this shows the busy pointer and lets the windows repaint, every
// slice of the wait.
constexpr int kQuietMs = 100;
constexpr int kSliceMs = 30;

// ---- Settings of the reader (tests change them) ----

std::vector<detail::ReaderStep>& readerSteps()
{
    static std::vector<detail::ReaderStep> steps;
    return steps;
}

int& stallLimitOverride()
{
    static int ms = 0;
    return ms;
}

QString& readerProgramOverride()
{
    static QString path;
    return path;
}

std::function<void(bool)>& busyPointer()
{
    static std::function<void(bool)> show;
    return show;
}

std::function<void(bool)>& readerWatch()
{
    thread_local std::function<void(bool)> watch;
    return watch;
}

// The reader beside the running executable (the program folder, which a launcher in bin/ leads
// to by a link); the one a test names.
QByteArray readerProgram()
{
    if (!readerProgramOverride().isEmpty())
        return QFile::encodeName(readerProgramOverride());
    static const QByteArray beside = [] {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        QByteArray folder = n > 0 ? QByteArray(self, n) : QByteArray();
        folder.truncate(folder.lastIndexOf('/') + 1);
        return folder + kReaderName;
    }();
    return beside;
}

// The reader's command line: what to read, and the steps a test added.
QList<QByteArray> readerArguments(const QString& path, const QString* table)
{
    QList<QByteArray> args{readerProgram(), QByteArray::number(::getpid()), table ? "table" : "tables", QFile::encodeName(path)};
    if (table)
        args << table->toUtf8();
    for (const detail::ReaderStep& step : readerSteps()) {
        args << "--step";
        args << QByteArray(reader::kStageNames[static_cast<int>(step.stage)]) + ',' + QByteArray::number(step.first) + ','
                + QByteArray::number(step.last) + ',' + reader::kActionNames[static_cast<int>(step.action)] + ','
                + QByteArray::number(step.number) + ',' + QFile::encodeName(step.file);
    }
    return args;
}

// ---- Waiting for the reader ----

// The caller's side of a wait: after a quiet moment, the busy pointer for as long as the wait
// lasts, and the windows' paint and timer events every slice (the user's input waits for the
// end of the read, as it would if nothing were processed).
class ReaderWait {
public:
    ReaderWait() { clock_.start(); }
    ~ReaderWait()
    {
        if (busy_ && busyPointer())
            busyPointer()(false);
    }
    ReaderWait(const ReaderWait&) = delete;
    ReaderWait& operator=(const ReaderWait&) = delete;

    void keepAlive()
    {
        // On another thread than the windows' the windows are that thread's to keep alive.
        QCoreApplication* app = QCoreApplication::instance();
        if (clock_.elapsed() < kQuietMs || !app || QThread::currentThread() != app->thread())
            return;
        if (!busy_) {
            busy_ = true;
            if (busyPointer())
                busyPointer()(true);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QElapsedTimer clock_;
    bool busy_ = false;
};

// A reader process, killed on every way out of the wait but its end.
class Child {
public:
    explicit Child(pid_t pid)
        : pid_(pid)
    {
    }
    ~Child()
    {
        if (pid_ > 0)
            stop();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Kills it, and leaves it to end on its own: a reader that waits on a disk ends only when
    // the disk answers. A thread of its own waits for that end.
    void stop()
    {
        ::kill(pid_, SIGKILL);
        std::thread([pid = pid_] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        pid_ = 0;
    }
    // Waits for the end of a reader that has closed its end of the pipe; its status.
    int reap()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
        return status;
    }

private:
    pid_t pid_;
};

// Tells the thread's reader watch that a reader runs, for as long as it lives.
struct ReaderRunning {
    ReaderRunning()
    {
        if (readerWatch())
            readerWatch()(true);
    }
    ~ReaderRunning()
    {
        if (readerWatch())
            readerWatch()(false);
    }
    ReaderRunning(const ReaderRunning&) = delete;
    ReaderRunning& operator=(const ReaderRunning&) = delete;
};

// Starts the reader with its standard output on `pipeEnd`, its input and errors on /dev/null
// (libmdb tells of every damaged page there; the DbError says it once), no other file of the
// program's, every signal at its default and none blocked.
struct Started {
    pid_t pid = 0;
    int error = 0; // of posix_spawn
};

Started startReader(const QList<QByteArray>& args, int pipeEnd)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, pipeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return Started{error == 0 ? pid : 0, error};
}

// Runs the reader on the file (one table, or the list of tables) and returns its reply;
// throws DbError when the reader doesn't end normally or stops making progress.
QByteArray isolated(const QString& path, const QString* table)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw DbError(Code::Other, path, QStringLiteral("the file can't be read: no pipe (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const QList<QByteArray> args = readerArguments(path, table);
    const Started started = startReader(args, fds[1]);
    ::close(fds[1]);
    if (started.error != 0) {
        ::close(fds[0]);
        throw DbError(Code::Other, path,
                      QStringLiteral("the file can't be read: the program's Access reader %1 can't be started (%2)")
                          .arg(QFile::decodeName(args.front()), QString::fromLocal8Bit(std::strerror(started.error))));
    }
    Child child(started.pid);
    const ReaderRunning running;
    ReaderWait wait;
    const int stallLimit = stallLimitOverride() > 0 ? stallLimitOverride() : kStallLimitMs;
    QByteArray data;
    bool heard = false;   // the reader has started
    bool replied = false;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    bool stalled = false;
    bool onDisk = false; // the reader waits for the disk's answer
    bool ended = false;  // the reader closed its end of the pipe
    char buffer[65536];
    for (;;) {
        const qint64 left = stallLimit - sinceProgress.elapsed();
        // Past the limit, one last look at the pipe: what came while this thread did not run (a
        // busy machine, the windows' events) is progress all the same.
        pollfd p{fds[0], POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::clamp<qint64>(left, 0, kSliceMs)));
        if (r == 0 && left <= 0) {
            stalled = true;
            break;
        }
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno != EINTR)
                break;
            if (n == 0) {
                ended = true;
                break;
            }
            if (n > 0) {
                heard = true;
                sinceProgress.restart();
                qsizetype at = 0;
                while (!replied && at < n) {
                    replied = buffer[at] == kReplyByte;
                    onDisk = buffer[at] == kDiskByte;
                    ++at;
                }
                if (replied)
                    data.append(buffer + at, n - at);
            }
        }
        wait.keepAlive();
    }
    ::close(fds[0]);
    if (!ended) {
        child.stop();
        if (stalled && onDisk)
            throw DbError(Code::NoAnswer, path, QStringLiteral("the disk holding the file gave no answer for %1 s").arg(stallLimit / 1000.0));
        if (stalled)
            throw DbError(Code::NotADatabase, path, QStringLiteral("reading the file made no progress for %1 s: the file is damaged").arg(stallLimit / 1000.0));
        throw DbError(Code::Other, path, QStringLiteral("the file can't be read: the reader's answer was lost"));
    }
    const int status = child.reap();
    if (!heard)
        throw DbError(Code::Other, path,
                      QStringLiteral("the file can't be read: the program's Access reader %1 ended as it started (%2)")
                          .arg(QFile::decodeName(args.front()),
                               WIFEXITED(status) ? QStringLiteral("exit status %1").arg(WEXITSTATUS(status))
                                                 : QStringLiteral("signal %1").arg(WTERMSIG(status))));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !replied)
        throw DbError(Code::NotADatabase, path, QStringLiteral("the file can't be read: it is damaged or not a complete Access database"));
    return data;
}

// A text of the reply: UTF-8, as libmdb gives it.
QString readText(QDataStream& in)
{
    QByteArray bytes;
    in >> bytes;
    return QString::fromUtf8(bytes);
}

QStringList readTexts(QDataStream& in)
{
    quint32 count = 0;
    in >> count;
    QStringList texts;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
        texts << readText(in);
    return texts;
}

// Reads the reply's header; throws the reader's error.
void checkReply(QDataStream& in, Reply expected, const QString& path)
{
    qint8 kind = 0;
    in >> kind;
    if (static_cast<Reply>(kind) == Reply::Error) {
        qint32 code = 0;
        in >> code;
        throw DbError(static_cast<Code>(code), path, readText(in));
    }
    if (static_cast<Reply>(kind) != expected || in.status() != QDataStream::Ok)
        throw DbError(Code::Other, path, QStringLiteral("the file can't be read: the reader gave no answer"));
}

class AccessDatabase final : public Database {
public:
    AccessDatabase(QString path, QStringList tables)
        : path_(std::move(path))
        , tables_(std::move(tables))
    {
    }

    Engine engine() const override { return Engine::Access; }
    QString path() const override { return path_; }
    bool readOnly() const override { return true; }
    QStringList tableNames() const override { return tables_; }

    std::shared_ptr<Snapshot> openSnapshot(const QString& table) override
    {
        if (!hasTable(table))
            throw DbError(Code::NoSuchTable, path_, QStringLiteral("the database has no table %1").arg(table));
        // The reader is given the name as the file stores it (the last of the list that matches).
        QString stored;
        for (const QString& name : tables_)
            if (sameText(name, table))
                stored = name;
        const QByteArray data = isolated(path_, &stored);
        QDataStream in(data);
        checkReply(in, Reply::Rows, path_);
        const QString name = readText(in);
        const QStringList columns = readTexts(in);
        qint32 count = 0;
        in >> count;
        std::vector<std::vector<Value>> rows;
        rows.reserve(static_cast<std::size_t>(std::max(0, count)));
        for (qint32 r = 0; r < count && in.status() == QDataStream::Ok; ++r) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(columns.size()));
            for (qsizetype c = 0; c < columns.size(); ++c) {
                quint8 tag = 0;
                in >> tag;
                switch (static_cast<Tag>(tag)) {
                case Tag::Number: {
                    double v = 0;
                    in >> v;
                    row.push_back(Value::number(v));
                    break;
                }
                case Tag::Single: {
                    float v = 0;
                    in >> v;
                    row.push_back(Value::number(v, true));
                    break;
                }
                case Tag::Text:
                    row.push_back(Value::text(readText(in)));
                    break;
                default:
                    row.push_back(Value::null());
                    break;
                }
            }
            rows.push_back(std::move(row));
        }
        if (in.status() != QDataStream::Ok)
            throw DbError(Code::Other, path_, QStringLiteral("the table %1 was not read whole").arg(name));
        return std::make_shared<Snapshot>(name, columns, std::move(rows), path_);
    }

private:
    QString path_;
    QStringList tables_;
};

// What can be told of the file before libmdb sees it: its version and page size, and a
// size that is a whole number of pages, at least the header, one page and the catalog.
void checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(Code::CannotOpen, path, QStringLiteral("the file can't be read (%1)").arg(file.errorString()));
    const QByteArray head = file.read(0x18);
    const qint64 size = file.size();
    if (head.size() < 0x18)
        throw DbError(Code::NotADatabase, path, QStringLiteral("the file is truncated: it ends inside its header"));
    quint32 version = 0;
    std::memcpy(&version, head.constData() + 0x14, 4);
    qint64 pageSize = 0;
    if (version == MDB_VER_JET3)
        pageSize = 2048;
    else if (version >= MDB_VER_JET4 && version <= MDB_VER_ACCDB_2019)
        pageSize = 4096;
    else
        throw DbError(Code::NotADatabase, path, QStringLiteral("the file is an Access database of an unknown version (%1)").arg(version));
    if (size % pageSize != 0 || size < 3 * pageSize)
        throw DbError(Code::NotADatabase, path,
                      QStringLiteral("the file is truncated or damaged: its size (%1 bytes) is not a whole number of %2-byte pages").arg(size).arg(pageSize));
}

} // namespace

namespace detail {

void setReaderSteps(std::vector<ReaderStep> steps)
{
    readerSteps() = std::move(steps);
}

void setReaderProgram(const QString& path)
{
    readerProgramOverride() = path;
}

void setReaderStallLimit(int milliseconds)
{
    stallLimitOverride() = milliseconds;
}

} // namespace detail

void setBusyPointer(std::function<void(bool)> show)
{
    busyPointer() = std::move(show);
}

void showBusyPointer(bool show)
{
    if (busyPointer())
        busyPointer()(show);
}

void setReaderWatch(std::function<void(bool)> watch)
{
    readerWatch() = std::move(watch);
}

namespace detail {

std::shared_ptr<Database> openAccess(const QString& path, bool readOnly)
{
    if (!readOnly)
        throw DbError(Code::ReadOnly, path, QStringLiteral("Access databases are read-only here: the file can't be opened for writing"));
    checkHeader(path);
    const QByteArray data = isolated(path, nullptr);
    QDataStream in(data);
    checkReply(in, Reply::Tables, path);
    const QStringList tables = readTexts(in);
    if (in.status() != QDataStream::Ok)
        throw DbError(Code::Other, path, QStringLiteral("the file can't be read: the reader gave no answer"));
    return std::make_shared<AccessDatabase>(path, tables);
}

} // namespace detail

} // namespace kiv::db
