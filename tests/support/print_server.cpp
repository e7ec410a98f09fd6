/*
 * Runs a private CUPS scheduler in a temporary folder for tests, and a relay that sits between a
 * client and that scheduler to hold, slow, refuse or stop reading its requests. PrintServer writes
 * the configuration, one description per queue and a pass-through filter, spawns cupsd and polls
 * its socket until it answers; afterwards it lists jobs and reads the documents and options the
 * filter kept, and stop() ends the process. PrintServiceEnvironment points CUPS clients at a
 * socket and settings folder while it lives, then restores the earlier variables.
 * HoldingPrintService listens on its own socket, where an acceptor thread starts one relay thread
 * per connection; all of them share one Relay record holding the behaviour, stop flag and
 * counters, and the destructor joins them all.
 */
#include "print_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <grp.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawn so cupsd inherits this process's environment as it is at start().
extern char** environ;

namespace kivtest {

namespace {

// start() checks that this is executable before it writes anything.
constexpr const char* kScheduler = "/usr/sbin/cupsd";

// Returns false only when the file can't be opened or the write fails. Permissions are applied
// after closing, and only when some are given; a failure to set them is not reported.
bool writeText(const QString& path, const QString& text, QFile::Permissions permissions = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(text.toUtf8()) >= 0;
    f.close();
    if (permissions)
        f.setPermissions(permissions);
    return ok;
}

// A printer description of the smallest kind: Letter, A4 and A5 with their printable areas, the
// document handed on as it comes (a PDF) through the queue's own filter.
QString ppd(const QString& paper, const QString& filter)
{
    // %1 names the default paper for every Default line, so it is expected to be one of the three
    // names listed. %2 is the filter's path, which turns application/pdf into
    // application/vnd.cups-pdf at cost 0.
    return QStringLiteral(
               "*PPD-Adobe: \"4.3\"\n"
               "*FormatVersion: \"4.3\"\n"
               "*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n"
               "*LanguageEncoding: ISOLatin1\n"
               "*PCFileName: \"KIVTEST.PPD\"\n"
               "*Manufacturer: \"Test\"\n"
               "*Product: \"(Test printer)\"\n"
               "*ModelName: \"Test printer\"\n"
               "*ShortNickName: \"Test printer\"\n"
               "*NickName: \"Test printer\"\n"
               "*PSVersion: \"(3010.000) 0\"\n"
               "*LanguageLevel: \"3\"\n"
               "*ColorDevice: False\n"
               "*DefaultColorSpace: Gray\n"
               "*FileSystem: False\n"
               "*Throughput: \"1\"\n"
               "*LandscapeOrientation: Plus90\n"
               "*TTRasterizer: Type42\n"
               "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 %2\"\n"
               "*OpenUI *PageSize/Media Size: PickOne\n"
               "*OrderDependency: 10 AnySetup *PageSize\n"
               "*DefaultPageSize: %1\n"
               "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
               "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
               "*PageSize A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n"
               "*CloseUI: *PageSize\n"
               "*OpenUI *PageRegion: PickOne\n"
               "*OrderDependency: 10 AnySetup *PageRegion\n"
               "*DefaultPageRegion: %1\n"
               "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
               "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
               "*PageRegion A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n"
               "*CloseUI: *PageRegion\n"
               "*DefaultImageableArea: %1\n"
               "*ImageableArea Letter/US Letter: \"12 24 600 780\"\n"
               "*ImageableArea A4/A4: \"14.17 28.35 580.83 813.65\"\n"
               "*ImageableArea A5/A5: \"14.17 28.35 405.83 566.65\"\n"
               "*DefaultPaperDimension: %1\n"
               "*PaperDimension Letter/US Letter: \"612 792\"\n"
               "*PaperDimension A4/A4: \"595 842\"\n"
               "*PaperDimension A5/A5: \"420 595\"\n")
        .arg(paper, filter);
}

// A connection of this thread's to the scheduler at `socket`, or none.
http_t* connectTo(const QString& socket)
{
    // CUPS keeps the server setting per thread, so every thread that connects sets it here. The
    // connection is blocking, unencrypted, with a 5000 ms timeout.
    cupsSetServer(socket.toUtf8().constData());
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
}

} // namespace

// Each saved value is null when the variable was unset, so the destructor can tell unset apart
// from set to empty.
PrintServiceEnvironment::PrintServiceEnvironment(const QString& socket, const QString& settings)
{
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "LPDEST", "PRINTER"})
        old_.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(settings));
    // Unset so the default destination comes from the scheduler and not from the caller's
    // environment.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

PrintServiceEnvironment::~PrintServiceEnvironment()
{
    for (const auto& [name, value] : old_) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

// From construction, clients are pointed at the socket and at the conf folder, but the queues are
// only written and the scheduler only run by start().
PrintServer::PrintServer(std::vector<Queue> queues)
    : queues_(std::move(queues))
    , environment_(socket(), dir_.path() + QStringLiteral("/conf"))
{
}

// Does nothing when the scheduler is not running.
PrintServer::~PrintServer()
{
    stop();
}

// Returns an empty string on success, or when already running, and otherwise a message saying what
// went wrong, with the scheduler's log once it has been spawned.
QString PrintServer::start()
{
    if (pid_ > 0)
        return QString();
    if (!QFileInfo(QString::fromLatin1(kScheduler)).isExecutable())
        return QStringLiteral("%1 is missing: the print scheduler is installed with the package cups-daemon")
            .arg(QString::fromLatin1(kScheduler));
    if (!dir_.isValid())
        return QStringLiteral("no temporary folder for the print service");
    const QString d = dir_.path();
    // The scheduler runs its filters as another user when it runs as root: they must reach the
    // folder and write the documents.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                 | QFile::ReadOther | QFile::ExeOther);
    // conf/ppd holds each queue's description, out the queues' device files, jobs the filter's
    // copies and bin the filter.
    for (const char* sub : {"conf/ppd", "state", "cache", "spool", "tmp", "log", "out", "jobs", "bin"})
        QDir().mkpath(d + u'/' + QLatin1String(sub));
    // Sticky and open to everyone, so the user the filters run as can write there.
    for (const char* open : {"spool", "tmp", "out", "jobs"})
        ::chmod(QFile::encodeName(d + u'/' + QLatin1String(open)).constData(), 01777);

    // Called as a CUPS filter: $1 is the job id, $5 the options, $6 the file when given (otherwise
    // the document comes on stdin). It saves <queue>-<id>.pdf and .options, the same names jobs()
    // returns, then passes the document on.
    const QString filter = d + QStringLiteral("/bin/passthrough");
    writeText(filter,
              QStringLiteral("#!/bin/sh\n"
                             "# Keeps each job's document as the queue received it, and its options, and hands it on.\n"
                             "out=\"%1/jobs/$PRINTER-$1.pdf\"\n"
                             "printf '%s\\n' \"$5\" > \"%1/jobs/$PRINTER-$1.options\"\n"
                             "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n"
                             "exec cat \"$out\"\n")
                  .arg(d),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                  | QFile::ExeOther);

    // Listens only at the test socket, with browsing, sharing and the web interface off; every
    // location is open and the default policy requires nothing.
    writeText(d + QStringLiteral("/conf/cupsd.conf"),
              QStringLiteral("Listen %1\n"
                             "LogLevel info\n"
                             "WebInterface No\n"
                             "Browsing Off\n"
                             "DefaultShared No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(socket()));
    QString files = QStringLiteral("ServerRoot %1/conf\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                                   "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                   "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\n")
                        .arg(d);
    if (::geteuid() != 0) {
        // An ordinary user runs the scheduler as themselves.
        const passwd* user = ::getpwuid(::geteuid());
        const group* grp = ::getgrgid(::getegid());
        // When either lookup fails, the lines are left out and the scheduler's own defaults apply.
        if (user && grp)
            files += QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
                         .arg(QString::fromLocal8Bit(user->pw_name), QString::fromLocal8Bit(grp->gr_name));
    }
    writeText(d + QStringLiteral("/conf/cups-files.conf"), files);

    QString printers;
    // A default queue named "office" becomes a <DefaultPrinter office> block, printing to
    // out/office, with conf/ppd/office.ppd beside it. Names go unescaped into the paths and the
    // configuration.
    for (const Queue& q : queues_) {
        const QString tag = q.isDefault ? QStringLiteral("DefaultPrinter") : QStringLiteral("Printer");
        printers += QStringLiteral("<%1 %2>\nInfo %2 queue\nDeviceURI file://%3/out/%2\nState Idle\nAccepting %4\n"
                                   "Shared No\nJobSheets none none\nOpPolicy default\nErrorPolicy abort-job\n</%1>\n")
                        .arg(tag, q.name, d, q.accepting ? QStringLiteral("Yes") : QStringLiteral("No"));
        writeText(d + QStringLiteral("/conf/ppd/%1.ppd").arg(q.name), ppd(q.paper, filter));
    }
    writeText(d + QStringLiteral("/conf/printers.conf"), printers);

    // -f keeps cupsd in the foreground, so pid_ is the scheduler itself, which stop() signals and
    // waits for; -c and -s name the two files written above.
    const QByteArray program(kScheduler);
    const QByteArray c = QFile::encodeName(d + QStringLiteral("/conf/cupsd.conf"));
    const QByteArray s = QFile::encodeName(d + QStringLiteral("/conf/cups-files.conf"));
    const QByteArray out = QFile::encodeName(d + QStringLiteral("/log/output"));
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("-f"), const_cast<char*>("-c"),
                    const_cast<char*>(c.constData()), const_cast<char*>("-s"), const_cast<char*>(s.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout goes to log/output, truncated on each start, and stderr is duplicated onto it, so
    // log() can show what the scheduler printed.
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return QStringLiteral("cupsd could not be started: %1").arg(QString::fromLocal8Bit(strerror(spawned)));
    pid_ = pid;

    // It answers once its socket takes requests; a busy machine may take a while.
    QElapsedTimer clock;
    clock.start();
    // Every 20 ms for up to 60 s: a process that has ended is reaped here and reported; otherwise,
    // once the socket exists, the printer list is requested, and any status no worse than
    // not-found counts as an answer, so a scheduler with no queues still counts.
    while (clock.elapsed() < 60000) {
        int status = 0;
        // Reaping here leaves no process for stop(), so pid_ is cleared before returning.
        if (::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == pid_) {
            pid_ = 0;
            return QStringLiteral("cupsd ended at its start:\n%1").arg(log());
        }
        if (QFileInfo::exists(socket())) {
            if (http_t* http = connectTo(socket())) {
                ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
                ipp_t* response = cupsDoRequest(http, request, "/");
                const bool answered = response && cupsLastError() <= IPP_STATUS_ERROR_NOT_FOUND;
                ippDelete(response);
                httpClose(http);
                if (answered)
                    return QString();
            }
        }
        QThread::msleep(20);
    }
    // After the minute runs out the process is killed and the socket removed before the log is
    // returned.
    stop();
    return QStringLiteral("cupsd did not answer within a minute:\n%1").arg(log());
}

// SIGTERM first, then polls every 10 ms; after 10 s it sends SIGKILL and waits blocking. A waitpid
// error also ends the loop.
void PrintServer::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == 0) {
        if (clock.elapsed() > 10000) {
            ::kill(static_cast<pid_t>(pid_), SIGKILL);
            ::waitpid(static_cast<pid_t>(pid_), &status, 0);
            break;
        }
        QThread::msleep(10);
    }
    pid_ = 0;
    // What it may leave: nothing answers at the socket any more.
    QFile::remove(socket());
}

// Returns "queue-id" for each job, sorted by id; empty when the scheduler is not running.
QStringList PrintServer::jobs() const
{
    QStringList all;
    if (pid_ <= 0)
        return all;
    // Every job, whatever became of it; waits a while for those still under way to end. A request
    // the scheduler did not answer (a busy machine) says nothing of its jobs: it is made again.
    QElapsedTimer clock;
    clock.start();
    http_t* http = nullptr;
    int unanswered = 0;
    for (;;) {
        if (!http)
            http = connectTo(socket());
        // cupsGetJobs2 gives the count of jobs, or -1 when there was no answer.
        cups_job_t* list = nullptr;
        const int n = http ? cupsGetJobs2(http, &list, nullptr, 0, CUPS_WHICHJOBS_ALL) : -1;
        if (n < 0) {
            // Only the first failure is warned about; the connection is dropped and made anew on
            // the next round.
            if (!unanswered++)
                qWarning("jobs: no answer (%s), asked again", cupsLastErrorString());
            if (http)
                httpClose(http);
            http = nullptr;
            // After 30 s without an answer, waitid with WNOWAIT tells whether the scheduler has
            // ended while leaving it for stop() to reap.
            if (clock.elapsed() > 30000) {
                // Looked at, not reaped: stop() still waits for it.
                siginfo_t info{};
                const bool ended = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                                   && info.si_pid == static_cast<pid_t>(pid_);
                qWarning("jobs: the scheduler did not answer %d times in 30 s (%s); its log:\n%s", unanswered,
                         ended ? "it has ended" : "it runs", qPrintable(log()));
                break;
            }
            QThread::msleep(50);
            continue;
        }
        // Only the latest answer's list is kept, while states_ keeps each job's last state as a
        // name. Pending, held and processing jobs are below STOPPED, so they count as under way.
        all.clear();
        bool underWay = false;
        for (int i = 0; i < n; ++i) {
            const QString job = QStringLiteral("%1-%2").arg(QString::fromUtf8(list[i].dest)).arg(list[i].id);
            all << job;
            states_[job] = QString::fromUtf8(ippEnumString("job-state", list[i].state));
            underWay = underWay || list[i].state < IPP_JSTATE_STOPPED;
        }
        cupsFreeJobs(n, list);
        // Returns once no job is under way, or after 30 s even with jobs still under way.
        if (!underWay || clock.elapsed() > 30000)
            break;
        QThread::msleep(20);
    }
    if (http)
        httpClose(http);
    // Sorts by the number after the last '-', so a queue name with dashes still sorts right:
    // "a-b-12" sorts as 12.
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return a.section(u'-', -1).toInt() < b.section(u'-', -1).toInt();
    });
    return all;
}

// Empty when the filter never wrote the job's copy, or it can't be read.
QByteArray PrintServer::document(const QString& job) const
{
    QFile f(dir_.path() + QStringLiteral("/jobs/%1.pdf").arg(job));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList PrintServer::options(const QString& job) const
{
    QFile f(dir_.path() + QStringLiteral("/jobs/%1.options").arg(job));
    // The options are the one line the filter wrote from $5, whitespace simplified and split on
    // spaces: "copies=2 sides=one-sided" gives two entries, and a value holding a space is split
    // too.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).simplified().split(u' ', Qt::SkipEmptyParts) : QStringList();
}

// Calls jobs(), so it may wait up to 30 s, and returns only the paths of copies that exist.
QStringList PrintServer::documents() const
{
    QStringList paths;
    for (const QString& job : jobs()) {
        const QString path = dir_.path() + QStringLiteral("/jobs/%1.pdf").arg(job);
        if (QFileInfo::exists(path))
            paths << path;
    }
    return paths;
}

// The last 4000 bytes of the spawned output and of the error log, one after the other.
QString PrintServer::log() const
{
    QString text;
    for (const char* name : {"log/output", "log/error_log"}) {
        QFile f(dir_.path() + u'/' + QLatin1String(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll().right(4000));
    }
    return text;
}

// ---- services that hold connections --------------------------------------------------------

namespace {

// A unix socket's address, or none for a path too long for one.
std::optional<sockaddr_un> unixAddress(const QString& path)
{
    // sun_path must also hold the terminating NUL, so a name as long as the field is refused; the
    // field is zero-filled above.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return address;
}

// A unix socket listening at `path`, or -1.
int listenAt(const QString& path)
{
    const std::optional<sockaddr_un> address = unixAddress(path);
    // A socket is made only when the address fits; otherwise fd is -1 and the check below is
    // skipped.
    const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (fd >= 0 && (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || ::listen(fd, 64) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A unix socket connected to `path`, or -1.
int connectAt(const QString& path)
{
    const std::optional<sockaddr_un> address = unixAddress(path);
    const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops over partial sends and retries on EINTR; MSG_NOSIGNAL makes a closed peer an error instead
// of a SIGPIPE. False on any error or a send of nothing.
bool sendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Whether the bytes begin an IPP request of the operation `op` (0x0005 Create-Job, 0x0006
// Send-Document): the end of the HTTP header or of a chunk's size, then the IPP version (1.1, 2.0
// or 2.1) and the operation. Where the request's id begins, or -1.
qsizetype requestBegun(const QByteArray& seen, char op)
{
    // The starts are tried in this order and the first that matches wins, not the earliest in the
    // bytes. The id follows the five bytes of the start and the operation byte: a match at 10
    // gives 16.
    for (const char* start : {"\r\n\x01\x01\x00", "\r\n\x02\x00\x00", "\r\n\x02\x01\x00"}) {
        const qsizetype at = seen.indexOf(QByteArray(start, 5) + op);
        if (at >= 0)
            return at + 6;
    }
    return -1;
}

// The service's answer to a request (its id) that it refuses, as an HTTP response.
QByteArray refusal(quint32 requestId)
{
    // Version 2.0 and the request's own id, so the client matches the answer to its request, with
    // the charset and language attributes an IPP response carries first.
    ipp_t* answer = ippNew();
    ippSetVersion(answer, 2, 0);
    ippSetStatusCode(answer, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
    ippSetRequestId(answer, static_cast<int>(requestId));
    ippAddString(answer, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
    ippAddString(answer, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
    ippAddString(answer, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, "The test service refuses this document");
    QByteArray body;
    // Serialized, blocking, through a callback that appends each piece to body; the body then goes
    // out as an HTTP 200 with its Content-Length.
    ippWriteIO(
        &body,
        [](void* to, ipp_uchar_t* data, size_t size) -> ssize_t {
            static_cast<QByteArray*>(to)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
            return static_cast<ssize_t>(size);
        },
        1, nullptr, answer);
    ippDelete(answer);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
           + body;
}

} // namespace

// Shared by the acceptor and every relay thread. behaviour is set once before the acceptor starts;
// stop is polled every 50 ms; held counts connections held and Create-Job answers withheld; passed
// counts bytes passed on in Slow mode; mutex guards connections, to which the acceptor appends.
struct HoldingPrintService::Relay {
    Behaviour behaviour = Behaviour::Hold;
    std::atomic<bool> stop{false};
    std::atomic<int> held{0};
    std::atomic<qint64> passed{0};
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> connections;
};

namespace {

// One connection of the client's: passed on to `upstream` until the request its behaviour is
// about, or, with no upstream, held from the start. A held connection is read (unless the
// behaviour is to stop reading) and nothing of it goes anywhere, until the client closes it or
// the service goes.
void relay(int client, const QString& upstream, HoldingPrintService::Relay& r)
{
    using B = HoldingPrintService::Behaviour;
    // With an upstream given that can't be reached, the client is closed at once.
    int server = upstream.isEmpty() ? -1 : connectAt(upstream);
    if (!upstream.isEmpty() && server < 0) {
        ::close(client);
        return;
    }
    bool holding = server < 0; // nothing of the client's goes on
    bool reading = true;       // the client's bytes are read
    bool answering = true;     // the scheduler's answers go back
    bool slow = false;         // the client's bytes go on slowly
    qint64 refusing = -1;      // the id of a request refused once it has come whole
    qsizetype idAt = -1;       // where in `tail` the id of the request to refuse begins, not all come yet
    if (holding)
        ++r.held;
    QByteArray tail; // the last bytes from the client, for a start split between two reads
    char buffer[65536];
    // Both ends are polled with a 50 ms timeout so the stop flag is seen; poll ignores the server
    // entry once it is -1, and asks nothing of it while holding or not answering.
    while (!r.stop.load()) {
        pollfd p[2] = {{client, static_cast<short>(reading ? POLLIN : 0), 0},
                       {server, static_cast<short>(holding || !answering ? 0 : POLLIN), 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        // When not reading, only a hangup or error of the client ends the connection; unread bytes
        // stay in the socket.
        if (!reading) {
            if (p[0].revents & (POLLHUP | POLLERR))
                break;
            continue;
        }
        if (p[0].revents & (POLLIN | POLLHUP)) {
            // Slow mode reads at most 16 KiB and then sleeps 50 ms after passing them on, so at
            // most about 320 KiB a second go through.
            const ssize_t n = ::recv(client, buffer, slow ? 16 * 1024 : sizeof buffer, 0);
            if (n <= 0)
                break;
            // The trimmed tail keeps the last 16 bytes of earlier reads, enough for a 6-byte start
            // split between two reads.
            tail += QByteArray(buffer, n);
            // Only while passing normally is Send-Document looked for: HoldJobAnswer and
            // SlowAnswers never switch, nor does a connection already slow. Slow then passes
            // slowly; StopReading holds and stops reading; RefuseDocument holds and notes where
            // the id begins; Hold just holds.
            if (!holding && r.behaviour != B::HoldJobAnswer && r.behaviour != B::SlowAnswers && !slow) {
                if (const qsizetype id = requestBegun(tail, '\x06'); id >= 0) {
                    holding = r.behaviour != B::Slow;
                    reading = r.behaviour != B::StopReading;
                    slow = r.behaviour == B::Slow;
                    if (r.behaviour == B::RefuseDocument)
                        idAt = id;
                    if (holding) {
                        ++r.held;
                        // The scheduler is left at once: it keeps no request begun and never
                        // ended (what came of this one before stays unanswered here), and the
                        // job stays on it without a document.
                        ::close(server);
                        server = -1;
                    }
                }
            }
            if (holding) {
                // Taken in, never passed on. A refused document is answered once it has come
                // whole (its last, empty chunk): in the read that began it, or a later one, its
                // request's id perhaps split between two.
                if (idAt >= 0 && tail.size() >= idAt + 4) {
                    refusing = qFromBigEndian<quint32>(tail.constData() + idAt);
                    idAt = -1;
                }
                // The terminating empty chunk ends a chunked body; the refusal is sent once, then
                // refusing is cleared.
                if (refusing >= 0 && tail.endsWith("\r\n0\r\n\r\n")) {
                    const QByteArray answer = refusal(static_cast<quint32>(refusing));
                    sendAll(client, answer.constData(), answer.size());
                    refusing = -1;
                }
                // While the id is still incomplete the tail is kept whole, so idAt stays valid.
                if (idAt < 0)
                    tail = tail.right(16);
                continue;
            }
            // Once a Create-Job begins, the scheduler's answers are no longer read, while the
            // client's bytes still pass on; this is counted as held once.
            if (r.behaviour == B::HoldJobAnswer) {
                if (answering && requestBegun(tail, '\x05') >= 0) {
                    answering = false; // the job is made; its number is never told
                    ++r.held;
                }
            }
            // Trimmed before sending; buffer still holds the n bytes that go on.
            tail = tail.right(16);
            if (!sendAll(server, buffer, n))
                break;
            if (slow) {
                r.passed += n;
                QThread::msleep(50);
            }
        }
        // Reached only while passing on and answering.
        if (!holding && answering && (p[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // A read "HTTP/1.1 200 OK…\r\n\r\n<body>" sends the header, waits 300 ms, then sends
            // the body up to the next "HTTP/" or the end. A read that does not begin with a header
            // goes whole, after 300 ms.
            if (r.behaviour == B::SlowAnswers) {
                // Each header at once, what follows it (or a read of what follows) 300 ms later.
                const QByteArray answer(buffer, n);
                qsizetype at = 0;
                bool ok = true;
                while (ok && at < answer.size()) {
                    const qsizetype headerEnd = answer.startsWith("HTTP/") || at > 0 ? answer.indexOf("\r\n\r\n", at) : -1;
                    if (headerEnd < 0) {
                        QThread::msleep(300);
                        ok = sendAll(client, answer.constData() + at, answer.size() - at);
                        break;
                    }
                    ok = sendAll(client, answer.constData() + at, headerEnd + 4 - at);
                    at = headerEnd + 4;
                    if (at < answer.size() && !answer.mid(at).startsWith("HTTP/")) {
                        QThread::msleep(300);
                        const qsizetype next = answer.indexOf("HTTP/", at);
                        const qsizetype end = next < 0 ? answer.size() : next;
                        ok = sendAll(client, answer.constData() + at, end - at);
                        at = end;
                    }
                }
                if (!ok)
                    break;
            } else if (!sendAll(client, buffer, n)) {
                break;
            }
        }
    }
    // Closing the client's socket lets the client see the end of the connection.
    if (server >= 0)
        ::close(server);
    ::close(client);
}

} // namespace

// No upstream, so every connection is held from its start; the settings are the service's own
// temporary folder.
HoldingPrintService::HoldingPrintService()
    : HoldingPrintService(QString(), QString(), Behaviour::Hold)
{
}

// Passes on to the server's socket, and the clients use the server's configuration folder as their
// settings.
HoldingPrintService::HoldingPrintService(const PrintServer& server, Behaviour behaviour)
    : HoldingPrintService(server.socket(), server.folder() + QStringLiteral("/conf"), behaviour)
{
}

// Clients are pointed at this service's socket. If listening fails, fd_ stays -1 and no acceptor
// runs, so connections are refused and held() stays 0.
HoldingPrintService::HoldingPrintService(const QString& upstream, const QString& settings, Behaviour behaviour)
    : environment_(socket(), settings.isEmpty() ? dir_.path() : settings)
    , relay_(std::make_unique<Relay>())
{
    relay_->behaviour = behaviour;
    fd_ = listenAt(socket());
    if (fd_ < 0)
        return;
    Relay* r = relay_.get();
    const int fd = fd_;
    // The acceptor polls every 50 ms and starts a relay thread for each client, with its own copy
    // of upstream, under the mutex; the raw Relay pointer lives until the destructor has joined
    // every thread.
    r->acceptor = std::thread([r, fd, upstream] {
        while (!r->stop.load()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const std::lock_guard<std::mutex> lock(r->mutex);
            r->connections.emplace_back(relay, client, upstream, std::ref(*r));
        }
    });
}

// The acceptor is joined first so no thread is added while the connections are joined; each relay
// closes its own sockets, and the listening socket is closed last.
HoldingPrintService::~HoldingPrintService()
{
    relay_->stop = true;
    if (relay_->acceptor.joinable())
        relay_->acceptor.join();
    for (std::thread& t : relay_->connections)
        t.join();
    if (fd_ >= 0)
        ::close(fd_);
}

// Only ever increases: once for each held connection and once for each withheld Create-Job answer.
int HoldingPrintService::held() const
{
    return relay_->held.load();
}

// Bytes passed on by Slow connections, counted after each send.
qint64 HoldingPrintService::passed() const
{
    return relay_->passed.load();
}

} // namespace kivtest
