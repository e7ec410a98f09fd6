#include "platform/print/print_service.h"

#include <QFile>
#include <QFileInfo>

#include "platform/print/cups_library.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/time.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kiv::printservice {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait of the client library comes back to ask whether to go on, while a document
// is written.
constexpr double kAskEverySeconds = 0.1;
// How long the client library itself waits for an answer: without end, as far as it knows. The
// client library waits for the rest of an answer for as long as a wait of its own lasts, without
// asking whether to go on; a short wait would take an answer slow to come whole, on a busy
// machine, for a connection that failed. The connection's watch (below) ends such waits instead.
constexpr double kAnswerWaitSeconds = 24 * 3600;

// One wait of the client library, bounded: it goes on until the deadline or until giveUp. The
// deadline is moved by the thread that asks the service and watched by the connection's watch.
struct Bound {
    Bound(Clock::time_point end, const std::atomic<bool>* stop)
        : deadline(end)
        , giveUp(stop)
    {
    }
    std::atomic<Clock::time_point> deadline;
    const std::atomic<bool>* giveUp = nullptr;
    std::atomic<bool> timedOut{false};
    std::atomic<bool> gaveUp{false};

    // Whether to stop, and why.
    bool over()
    {
        if (giveUp && giveUp->load()) {
            gaveUp = true;
            return true;
        }
        if (Clock::now() >= deadline.load()) {
            timedOut = true;
            return true;
        }
        return false;
    }
    long long millisecondsLeft() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline.load() - Clock::now()).count();
    }
};

int goOn(http_t*, void* data)
{
    return static_cast<Bound*>(data)->over() ? 0 : 1;
}

// The service asks for no password here: a job that needs one is refused with the service's
// reason rather than a question on a terminal nobody sees.
const char* noPassword(const char*, http_t*, const char*, const char*, void*)
{
    return nullptr;
}

} // namespace

QString serverAddress()
{
    if (!cupsLibrary()) // where it would be looked for first
        return qEnvironmentVariable("CUPS_SERVER", QStringLiteral("/run/cups/cups.sock"));
    // The client library keeps the address a thread first read: read it anew, as the connections
    // of each errand's thread do.
    cupsSetServer(nullptr);
    const QString host = QString::fromUtf8(cupsServer());
    if (host.startsWith(u'/'))
        return host;
    return QStringLiteral("%1:%2").arg(host).arg(ippPort());
}

namespace {

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// A connection to the service, bounded by `bound`, and its watch: a thread of its own that, once
// the errand is given up or the deadline has passed, ends the wait the connection is in. While
// the connection is made, through the connection's own cancel flag; once it is, by shutting the
// reading side of a socket of the watch's own that stands for the connection's, which ends a wait
// for an answer at once and leaves the service in the middle of the request, as it was (so that it
// never takes a part of a document for the whole). That socket is the watch's own, closed only
// with it: the watch never touches a descriptor the client library may have closed and the
// system given to another file meanwhile.
class Connection {
public:
    explicit Connection(Bound& bound)
        : bound_(bound)
    {
        cupsSetPasswordCB2(noPassword, nullptr); // the settings of the client library are per thread
        static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
        if (bound_.over())
            return;
        try {
            watch_ = std::thread([this] { watch(); });
        } catch (const std::system_error&) {
            // no thread to be had: each wait is bounded by the client library's own, asking as it goes
        }
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             static_cast<int>(std::max<long long>(bound_.millisecondsLeft(), 1)), reinterpret_cast<int*>(&cancel_));
        const std::lock_guard<std::mutex> lock(mutex_);
        if (http_ && watch_.joinable())
            watched_ = ::fcntl(httpGetFd(http_), F_DUPFD_CLOEXEC, 0);
        connected_ = true;
        if (http_)
            awaitAnswers();
        // Given up or past its deadline just as it was made: the watch has ended, its wait ends now.
        if (watched_ >= 0 && (bound_.gaveUp.load() || bound_.timedOut.load()))
            ::shutdown(watched_, SHUT_RD);
        changed_.notify_all();
    }
    ~Connection() { reset(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* get() const { return http_; }
    explicit operator bool() const { return http_ != nullptr; }

    // Closed, its watch ended.
    void reset()
    {
        if (watch_.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                closing_ = true;
            }
            changed_.notify_all();
            watch_.join();
        }
        if (watched_ >= 0)
            ::close(watched_);
        watched_ = -1;
        if (http_)
            httpClose(http_);
        http_ = nullptr;
    }

    // While answers are awaited: the client library waits as long as they take, the watch ends
    // the wait. (Without a watch, it asks every so often, as while a document is written.)
    void awaitAnswers()
    {
        if (watched_ < 0) {
            writing();
            return;
        }
        httpSetTimeout(http_, kAnswerWaitSeconds, goOn, &bound_);
        askWhileWriting();
    }

    // While a document is written: every write that waits comes back every so often to ask
    // whether to go on, so that a service that stops reading is given up in time and a Cancel is
    // taken at once.
    void writing()
    {
        httpSetTimeout(http_, kAskEverySeconds, goOn, &bound_);
        askWhileWriting();
    }

private:
    // A write to a service that has stopped reading waits no longer than a read does: the client
    // library comes back to ask whether to go on rather than block in the system.
    void askWhileWriting()
    {
        const timeval askEvery{0, static_cast<suseconds_t>(kAskEverySeconds * 1e6)};
        ::setsockopt(httpGetFd(http_), SOL_SOCKET, SO_SNDTIMEO, &askEvery, sizeof askEvery);
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!closing_) {
            if (bound_.over()) {
                if (!connected_)
                    cancel_.store(1);
                else if (watched_ >= 0)
                    ::shutdown(watched_, SHUT_RD);
                return;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

    Bound& bound_;
    http_t* http_ = nullptr;
    std::atomic<int> cancel_{0}; // the connection's own cancel flag, looked at while it is made
    std::thread watch_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool connected_ = false; // made, or given up
    bool closing_ = false;
    int watched_ = -1;
};

QString errorText(int error)
{
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// Why nothing takes a connection where the service would be, as the system says it (the client
// library closes what it tried before it returns, and its errno is then that of the close).
int whyNoConnection()
{
    const QByteArray host = cupsServer();
    int error = ECONNREFUSED;
    if (host.startsWith('/')) {
        sockaddr_un address{};
        if (host.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return ENAMETOOLONG;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, host.constData(), static_cast<size_t>(host.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return errno;
        error = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
        ::close(fd);
        return error == EAGAIN || error == EINPROGRESS || error == 0 ? ETIMEDOUT : error;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(ippPort()).constData(), &hints, &found) != 0 || !found)
        return EHOSTUNREACH;
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        int e = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (e == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t size = sizeof e;
            e = ::poll(&p, 1, 1000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &size) == 0 ? e : ETIMEDOUT;
        }
        ::close(fd);
        error = e == 0 ? ETIMEDOUT : e;
        if (e == 0)
            break;
    }
    ::freeaddrinfo(found);
    return error;
}

// What the service said of the last request, in its own words.
QString lastReason()
{
    return QString::fromUtf8(cupsLastErrorString());
}

bool ippSucceeded(ipp_status_t status)
{
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Whether the last failure was the service's answer (an error status it sent), rather than
// the connection's.
bool answeredWithError(http_t* http)
{
    const ipp_status_t status = cupsLastError();
    return !httpError(http) && status >= IPP_STATUS_ERROR_BAD_REQUEST && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
           && status != IPP_STATUS_ERROR_INTERNAL;
}

QString printerUri(const QString& name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.toUtf8().constData());
    return QString::fromUtf8(uri);
}

constexpr double kPointsPer100thMm = 72.0 / 2540.0;

// A paper by any of its names ("iso_a4_210x297mm", "A4", "a4"), or null.
pwg_media_t* mediaNamed(const char* name)
{
    if (!name || !*name)
        return nullptr;
    pwg_media_t* media = pwgMediaForPWG(name);
    if (!media)
        media = pwgMediaForPPD(name);
    if (!media)
        media = pwgMediaForLegacy(name);
    if (!media || media->width <= 0 || media->length <= 0)
        return nullptr;
    return media;
}

std::optional<Paper> paperOfMediaName(const char* name)
{
    pwg_media_t* media = mediaNamed(name);
    if (!media)
        return std::nullopt;
    Paper paper;
    paper.size = QSizeF(media->width * kPointsPer100thMm, media->length * kPointsPer100thMm);
    paper.margins = QMarginsF(18, 18, 18, 18); // the printer tells its size only: a quarter inch
    paper.media = QString::fromUtf8(media->pwg ? media->pwg : name);
    return paper;
}

// The printer's paper: its default media with the edges it cannot print on, else the size of
// its default media's name.
std::optional<Paper> paperOf(ipp_t* attributes)
{
    std::optional<Paper> named;
    if (ipp_attribute_t* a = ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO))
        named = paperOfMediaName(ippGetString(a, 0, nullptr));
    ipp_attribute_t* col = ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* media = col ? ippGetCollection(col, 0) : nullptr;
    ipp_attribute_t* size = media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* dimensions = size ? ippGetCollection(size, 0) : nullptr;
    ipp_attribute_t* x = dimensions ? ippFindAttribute(dimensions, "x-dimension", IPP_TAG_INTEGER) : nullptr;
    ipp_attribute_t* y = dimensions ? ippFindAttribute(dimensions, "y-dimension", IPP_TAG_INTEGER) : nullptr;
    if (!x || !y || ippGetInteger(x, 0) <= 0 || ippGetInteger(y, 0) <= 0)
        return named;
    Paper paper;
    paper.size = QSizeF(ippGetInteger(x, 0) * kPointsPer100thMm, ippGetInteger(y, 0) * kPointsPer100thMm);
    const auto margin = [&](const char* name, double otherwise) {
        ipp_attribute_t* m = ippFindAttribute(media, name, IPP_TAG_INTEGER);
        return m ? std::max(ippGetInteger(m, 0), 0) * kPointsPer100thMm : otherwise;
    };
    constexpr double fallback = 18; // a quarter inch where the printer does not tell
    paper.margins = QMarginsF(margin("media-left-margin", fallback), margin("media-top-margin", fallback),
                              margin("media-right-margin", fallback), margin("media-bottom-margin", fallback));
    // Edges that leave less than half the sheet are not believed.
    if (paper.margins.left() + paper.margins.right() > paper.size.width() / 2
        || paper.margins.top() + paper.margins.bottom() > paper.size.height() / 2)
        paper.margins = QMarginsF(18, 18, 18, 18);
    if (named)
        paper.media = named->media;
    if (pwg_media_t* pwg = pwgMediaForSize(ippGetInteger(x, 0), ippGetInteger(y, 0)); pwg && pwg->pwg && paper.media.isEmpty())
        paper.media = QString::fromUtf8(pwg->pwg);
    return paper;
}

// The paper the user's options name for the printer ("media=A4", "media=a4,tray1",
// "PageSize=A4"), with the edges the printer gives for that size, else a quarter inch; none when
// they name no paper known.
std::optional<Paper> paperOf(ipp_t* attributes, const JobOptions& options)
{
    QString named;
    for (const char* option : {"media", "PageSize"}) {
        for (const auto& [name, value] : options)
            if (named.isEmpty() && name.compare(QLatin1String(option), Qt::CaseInsensitive) == 0)
                named = value;
    }
    for (const QString& part : named.split(u',', Qt::SkipEmptyParts)) {
        pwg_media_t* pwg = mediaNamed(part.trimmed().toUtf8().constData());
        if (!pwg)
            continue;
        std::optional<Paper> paper = paperOfMediaName(pwg->pwg ? pwg->pwg : part.trimmed().toUtf8().constData());
        if (!paper)
            continue;
        // The printer's edges for each size it takes, as its media database tells them.
        ipp_attribute_t* sizes = ippFindAttribute(attributes, "media-col-database", IPP_TAG_BEGIN_COLLECTION);
        for (int i = 0; sizes && i < ippGetCount(sizes); ++i) {
            ipp_t* media = ippGetCollection(sizes, i);
            ipp_attribute_t* size = media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
            ipp_t* dimensions = size ? ippGetCollection(size, 0) : nullptr;
            ipp_attribute_t* x = dimensions ? ippFindAttribute(dimensions, "x-dimension", IPP_TAG_INTEGER) : nullptr;
            ipp_attribute_t* y = dimensions ? ippFindAttribute(dimensions, "y-dimension", IPP_TAG_INTEGER) : nullptr;
            // Within a millimetre: a printer's description may round a size to whole points.
            if (!x || !y || std::abs(ippGetInteger(x, 0) - pwg->width) > 100 || std::abs(ippGetInteger(y, 0) - pwg->length) > 100)
                continue;
            const char* names[] = {"media-left-margin", "media-top-margin", "media-right-margin", "media-bottom-margin"};
            double edge[4];
            bool all = true;
            for (int e = 0; e < 4; ++e) {
                ipp_attribute_t* m = ippFindAttribute(media, names[e], IPP_TAG_INTEGER);
                all = all && m;
                edge[e] = m ? std::max(ippGetInteger(m, 0), 0) * kPointsPer100thMm : 0;
            }
            const QMarginsF margins(edge[0], edge[1], edge[2], edge[3]);
            // Edges that leave less than half the sheet are not believed.
            if (all && margins.left() + margins.right() <= paper->size.width() / 2
                && margins.top() + margins.bottom() <= paper->size.height() / 2) {
                paper->margins = margins;
                break;
            }
        }
        return paper;
    }
    return std::nullopt;
}

// The names of the printers the service has.
QStringList printerNames(http_t* http)
{
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    Ipp response(cupsDoRequest(http, request, "/"));
    QStringList names;
    if (!response)
        return names;
    for (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME))
        names << QString::fromUtf8(ippGetString(a, 0, nullptr));
    return names;
}

DefaultPrinter failedLookup(DefaultPrinter r, const Bound& bound, http_t* http)
{
    if (bound.timedOut || bound.gaveUp) {
        r.status = DefaultPrinter::Status::NotAnswering;
        return r;
    }
    if (http && answeredWithError(http)) {
        r.status = DefaultPrinter::Status::Failed;
        r.reason = lastReason();
        return r;
    }
    r.status = DefaultPrinter::Status::Unreachable;
    r.reason = http && httpError(http) ? errorText(httpError(http)) : lastReason();
    return r;
}

} // namespace

// ---- the printer the user chose ------------------------------------------------------------

namespace {

// A line of an lpoptions file as the client library reads it: blanks at both ends dropped, a '#'
// and what follows it dropped (unless a backslash stands before it), a keyword and its value.
struct ConfLine {
    QByteArray keyword;
    QByteArray value;
};

std::optional<ConfLine> confLine(QByteArray line)
{
    for (qsizetype at = 0; (at = line.indexOf('#', at)) >= 0;) {
        if (at > 0 && line[at - 1] == '\\') {
            line.remove(at - 1, 1);
            continue;
        }
        line.truncate(at);
        break;
    }
    line = line.trimmed();
    if (line.isEmpty())
        return std::nullopt;
    qsizetype end = 0;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
        ++end;
    return ConfLine{line.left(end), line.mid(end).trimmed()};
}

struct Choice {
    QString name;
    QString instance;
    QString by; // "LPDEST", "PRINTER" or the lpoptions file
};

// The lpoptions file's first Default line, as the client library reads it.
std::optional<Choice> defaultLine(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!file.atEnd()) {
        const std::optional<ConfLine> line = confLine(file.readLine(64 * 1024));
        if (!line || line->keyword.compare("default", Qt::CaseInsensitive) != 0 || line->value.isEmpty())
            continue;
        QByteArray printer = line->value;
        for (qsizetype i = 0; i < printer.size(); ++i)
            if (std::isspace(static_cast<unsigned char>(printer[i])))
                printer.truncate(i);
        const QString named = QString::fromUtf8(printer);
        return Choice{named.section(u'/', 0, 0), named.section(u'/', 1), path};
    }
    return std::nullopt;
}

QString userHome()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        if (const passwd* user = ::getpwuid(::getuid()))
            home = QFile::decodeName(user->pw_dir);
    return home;
}

// Where the client library takes the user's default from, in its own order: LPDEST when it is
// set, even empty; else PRINTER when it is set and not "lp" (the old name of whatever the default
// was); else the first Default line of the user's lpoptions, else of the computer's (in the
// service's settings folder). None: the service's own default. The printer is chosen by the
// library itself; this only names a choice it found missing, and where it was made.
std::optional<Choice> userChoice()
{
    const auto named = [](const QString& printer, const QString& by) {
        return Choice{printer.section(u'/', 0, 0), printer.section(u'/', 1), by};
    };
    if (qEnvironmentVariableIsSet("LPDEST"))
        return named(qEnvironmentVariable("LPDEST"), QStringLiteral("LPDEST"));
    if (qEnvironmentVariableIsSet("PRINTER") && qEnvironmentVariable("PRINTER") != u"lp")
        return named(qEnvironmentVariable("PRINTER"), QStringLiteral("PRINTER"));
    const QString home = userHome();
    if (!home.isEmpty())
        if (std::optional<Choice> c = defaultLine(home + QStringLiteral("/.cups/lpoptions")))
            return c;
    return defaultLine(qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups")) + QStringLiteral("/lpoptions"));
}

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

} // namespace

bool serviceInstalled()
{
    return QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || QFileInfo::exists(QStringLiteral("/etc/cups/cupsd.conf"));
}

DefaultPrinter findDefaultPrinter(std::chrono::milliseconds limit, const std::atomic<bool>& giveUp)
{
    Bound bound{Clock::now() + limit, &giveUp};
    DefaultPrinter r;
    r.server = serverAddress();
    if (!cupsLibrary()) {
        // Without its client library the service cannot be asked: on a computer without a print
        // service, no printer; else the library is told missing, in the system's words.
        if (!serviceInstalled()) {
            r.status = DefaultPrinter::Status::NoPrinter;
        } else if (cupsLibraryMissing()) {
            r.status = DefaultPrinter::Status::NoLibrary;
            r.reason = cupsLibraryName();
        } else {
            r.status = DefaultPrinter::Status::LibraryFailed;
            r.reason = cupsLibraryError();
        }
        return r;
    }
    Connection http(bound);
    if (!http) {
        if (giveUp.load() || Clock::now() >= bound.deadline.load()) {
            r.status = DefaultPrinter::Status::NotAnswering;
            return r;
        }
        // Nothing listens where the service would: on a computer without one, no printer.
        const bool local = r.server.startsWith(u'/') || r.server.startsWith(u"localhost:");
        r.status = local && !serviceInstalled() ? DefaultPrinter::Status::NoPrinter : DefaultPrinter::Status::Unreachable;
        r.reason = errorText(whyNoConnection());
        return r;
    }

    // The default destination as lp finds it, asked of the client library itself: the one the
    // user chose (LPDEST, PRINTER, the lpoptions files), else the service's; with the options
    // the lpoptions files give it (an instance's own, over its printer's).
    const std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!dest || !dest->name || !*dest->name) {
        const bool notFound = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && !bound.timedOut && !bound.gaveUp && !httpError(http.get());
        if (!notFound)
            return failedLookup(r, bound, http.get());
        // A choice of the user's that the service does not have: told, never printed elsewhere.
        if (const std::optional<Choice> choice = userChoice()) {
            r.status = DefaultPrinter::Status::ChosenMissing;
            r.name = choice->name;
            r.instance = choice->instance;
            r.chosenBy = choice->by;
            r.reason = lastReason();
            return r;
        }
        // No default: are there printers at all?
        r.printers = printerNames(http.get());
        if (r.printers.isEmpty() && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            return failedLookup(r, bound, http.get());
        r.status = r.printers.isEmpty() ? DefaultPrinter::Status::NoPrinter : DefaultPrinter::Status::NoDefault;
        return r;
    }
    r.name = QString::fromUtf8(dest->name);
    r.instance = dest->instance ? QString::fromUtf8(dest->instance) : QString();
    if (const std::optional<Choice> choice = userChoice())
        r.chosenBy = choice->by;
    // Every option of the destination goes with the job, as lp sends them.
    for (int i = 0; i < dest->num_options; ++i)
        r.options.append({QString::fromUtf8(dest->options[i].name), QString::fromUtf8(dest->options[i].value)});

    // Its paper, and the sizes it takes, for a paper the options name.
    static const char* const wanted[] = {"printer-name", "media-default", "media-col-default", "media-col-database"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(r.name).toUtf8().constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    Ipp response(cupsDoRequest(http.get(), request, "/"));
    if (!response || !ippSucceeded(cupsLastError()))
        return failedLookup(r, bound, http.get());
    r.paper = paperOf(response.get(), r.options);
    if (!r.paper)
        r.paper = paperOf(response.get());
    r.status = DefaultPrinter::Status::Found;
    return r;
}

namespace {

// What the service says of a job: its state; 0 when it does not say, not found when it has no
// such job (any more).
constexpr int kJobNotFound = -1;

int jobState(http_t* http, int job)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    Ipp response(cupsDoRequest(http, request, "/"));
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && response)
        return kJobNotFound;
    ipp_attribute_t* state = response && ippSucceeded(cupsLastError()) ? ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    return state ? ippGetInteger(state, 0) : 0;
}

// The user's jobs under way on the printer with the given name, made since `since`: a job whose
// creation's answer never came. None when the service does not say.
std::optional<std::vector<int>> jobsNamed(http_t* http, const QByteArray& printer, const QByteArray& title, time_t since)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, printer.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    if (n < 0 || (n == 0 && !ippSucceeded(cupsLastError())))
        return std::nullopt;
    std::vector<int> found;
    for (int i = 0; i < n; ++i)
        if (title == jobs[i].title && jobs[i].creation_time >= since)
            found.push_back(jobs[i].id);
    cupsFreeJobs(n, jobs);
    return found;
}

// A job cancelled, and what the service keeps of it by its own account of the job then. whole:
// the service had answered that it has the whole document.
Handover::Left cancelOne(http_t* http, const Bound& bound, const QByteArray& printer, int job, bool whole)
{
    using Left = Handover::Left;
    const bool cancelled = ippSucceeded(cupsCancelJob2(http, printer.constData(), job, 0));
    if (bound.timedOut)
        return Left::Unknown; // no answer to the cancel
    for (;;) {
        const int state = jobState(http, job);
        if (bound.timedOut)
            return cancelled ? Left::Nothing : Left::Unknown;
        switch (state) {
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
        case kJobNotFound:
            return Left::Nothing;
        case IPP_JSTATE_COMPLETED:
            return Left::Whole;
        case 0:
            return cancelled ? Left::Nothing : Left::Unknown;
        default:
            break;
        }
        // A job cancelled while it prints is stopped first; one still pending, held or printing
        // after a refused cancel stays.
        if (!cancelled || Clock::now() + std::chrono::milliseconds(50) >= bound.deadline.load())
            return whole ? Left::Whole : Left::Unknown;
        ::usleep(50 * 1000);
    }
}

// A job given up or not taken whole is cancelled on a connection of its own (the first may be in
// the middle of a request, which it stays in until the job is cancelled, so that the service
// never takes a part of the document for the whole). A job whose number never came (*job 0) is
// looked for among the user's own and each found cancelled.
Handover::Left cancelJob(int* job, const QByteArray& printer, const QByteArray& title, time_t since, bool whole,
                         std::chrono::milliseconds limit)
{
    using Left = Handover::Left;
    Bound bound{Clock::now() + limit, nullptr};
    Connection http(bound);
    if (!http)
        return Left::Unknown;
    if (*job > 0)
        return cancelOne(http.get(), bound, printer, *job, whole);
    const std::optional<std::vector<int>> found = jobsNamed(http.get(), printer, title, since);
    if (!found || bound.timedOut)
        return Left::Unknown;
    Left left = Left::Nothing;
    for (int id : *found) {
        *job = id;
        const Left one = cancelOne(http.get(), bound, printer, id, false);
        if (one != Left::Nothing)
            left = one;
        if (bound.timedOut)
            return Left::Unknown;
    }
    return left;
}

} // namespace

Handover handOver(const QString& printer, const QString& title, const QByteArray& pdf, const QString& media,
                  std::chrono::milliseconds stallLimit, const std::atomic<bool>& giveUp,
                  const std::function<void(qint64)>& taken, const JobOptions& userOptions)
{
    Bound bound{Clock::now() + stallLimit, &giveUp};
    Handover r;
    if (!cupsLibrary()) {
        r.status = Handover::Status::Unreachable;
        r.reason = cupsLibraryError();
        return r;
    }
    const auto failed = [&](http_t* http) {
        if (bound.gaveUp || giveUp.load())
            r.status = Handover::Status::Cancelled;
        else if (bound.timedOut)
            r.status = Handover::Status::NotAnswering;
        else if (http && answeredWithError(http)) {
            r.status = Handover::Status::Refused;
            r.reason = lastReason();
        } else {
            r.status = Handover::Status::Unreachable;
            r.reason = http && httpError(http) ? errorText(httpError(http)) : lastReason();
        }
    };

    Connection http(bound);
    if (!http) {
        if (giveUp.load())
            r.status = Handover::Status::Cancelled;
        else if (Clock::now() >= bound.deadline.load())
            r.status = Handover::Status::NotAnswering;
        else {
            r.status = Handover::Status::Unreachable;
            r.reason = errorText(whyNoConnection());
        }
        return r;
    }

    const QByteArray name = printer.toUtf8();
    const QByteArray jobName = title.toUtf8();
    const time_t begun = ::time(nullptr) - 1; // the service counts whole seconds
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [option, value] : userOptions)
        count = cupsAddOption(option.toUtf8().constData(), value.toUtf8().constData(), count, &options);
    if (!media.isEmpty())
        count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    const int job = cupsCreateJob(http.get(), name.constData(), jobName.constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        failed(http.get());
        // A wait cut short may leave a job the service made meanwhile, its number never told.
        if (bound.timedOut || bound.gaveUp) {
            http.reset();
            r.left = cancelJob(&r.job, name, jobName, begun, false, stallLimit);
        }
        return r;
    }
    r.job = job;

    bool handed = false;
    bound.deadline = Clock::now() + stallLimit;
    http.writing();
    if (cupsStartDocument(http.get(), name.constData(), job, jobName.constData(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE) {
        constexpr qsizetype kPiece = 64 * 1024;
        handed = true;
        for (qsizetype at = 0; at < pdf.size(); at += kPiece) {
            bound.deadline = Clock::now() + stallLimit; // the service may take each piece at its pace
            const qsizetype n = std::min(kPiece, pdf.size() - at);
            if (giveUp.load() || cupsWriteRequestData(http.get(), pdf.constData() + at, static_cast<size_t>(n)) != HTTP_STATUS_CONTINUE
                || bound.timedOut || bound.gaveUp) {
                handed = false;
                break;
            }
            if (taken)
                taken(at + n);
        }
        // A document given up is left unfinished: the job is cancelled below while its document
        // is still coming, and the service drops what it has of it once the connection closes,
        // so that no part of it is ever printed.
        if (handed && !giveUp.load()) {
            bound.deadline = Clock::now() + stallLimit;
            http.awaitAnswers();
            const ipp_status_t finished = cupsFinishDocument(http.get(), name.constData());
            // A wait cut short leaves the status of the request before (the job's creation): only
            // an answer that came, on a connection without error, says the job was taken.
            handed = ippSucceeded(finished) && !bound.timedOut && !bound.gaveUp && httpError(http.get()) == 0;
        } else {
            handed = false;
        }
    }
    if (handed && !giveUp.load()) {
        r.status = Handover::Status::Taken;
        return r;
    }
    failed(http.get());
    // Given up, the job is cancelled whatever answer came: even one the service took whole.
    int id = job;
    r.left = cancelJob(&id, name, jobName, begun, handed, stallLimit);
    if (r.status == Handover::Status::Cancelled && r.left == Handover::Left::Whole)
        r.status = Handover::Status::NotCancelled;
    http.reset();
    return r;
}

} // namespace kiv::printservice
