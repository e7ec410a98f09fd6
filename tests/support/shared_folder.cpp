#include "shared_folder.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kivtest {

namespace {

QString findTool(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return !found.isEmpty() ? found : QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

// A port of 127.0.0.1 that no one listens on at this moment.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

SharedFolder::SharedFolder(const QString& folder, int mounts)
{
    why_ = start(folder, mounts);
}

QString SharedFolder::start(const QString& folder, int mounts)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("the machine has no /dev/fuse");
    const QString sshd = findTool(QStringLiteral("sshd"));
    const QString keygen = findTool(QStringLiteral("ssh-keygen"));
    const QString sshfs = findTool(QStringLiteral("sshfs"));
    if (sshd.isEmpty() || keygen.isEmpty() || sshfs.isEmpty() || findTool(QStringLiteral("ssh")).isEmpty()
        || (findTool(QStringLiteral("fusermount")).isEmpty() && findTool(QStringLiteral("fusermount3")).isEmpty()))
        return QStringLiteral("sshd, ssh, ssh-keygen, sshfs or fusermount is not installed (packages openssh-server, openssh-client, sshfs, fuse3)");
    if (!settings_.isValid())
        return QStringLiteral("no temporary folder");
    const passwd* user = ::getpwuid(::geteuid());
    if (!user)
        return QStringLiteral("the running user has no name");
    const QString at = settings_.path();
    const QString hostKey = at + QStringLiteral("/host_key");
    const QString userKey = at + QStringLiteral("/user_key");
    QString said;
    for (const QString& key : {hostKey, userKey})
        if (runTool(keygen, {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(), QStringLiteral("-f"), key}, &said) != 0)
            return QStringLiteral("ssh-keygen failed: ") + said;
    if (!QFile::copy(userKey + QStringLiteral(".pub"), at + QStringLiteral("/authorized_keys")))
        return QStringLiteral("the user's key could not be authorised");
    // The server's own folder for its unprivileged part, which the machine may not have made.
    if (::geteuid() == 0 && !QFileInfo::exists(QStringLiteral("/run/sshd")))
        ::mkdir("/run/sshd", 0755);

    for (int attempt = 0; attempt < 3 && !server_; ++attempt) {
        const int port = freePort();
        if (port <= 0)
            return QStringLiteral("no free port on 127.0.0.1");
        const QString config = at + QStringLiteral("/sshd_config");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("the server's settings could not be written");
        file.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nAuthorizedKeysFile %3/authorized_keys\n"
                                  "PidFile %3/sshd.pid\nPubkeyAuthentication yes\nPasswordAuthentication no\n"
                                  "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\n"
                                  "Subsystem sftp internal-sftp\nLogLevel ERROR\n")
                       .arg(port)
                       .arg(hostKey, at)
                       .toLocal8Bit());
        file.close();
        if (runTool(sshd, {QStringLiteral("-t"), QStringLiteral("-f"), config}, &said) != 0)
            return QStringLiteral("sshd refuses its settings: ") + said;
        auto server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::MergedChannels);
        server->start(sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
        if (!server->waitForStarted(10000))
            return QStringLiteral("sshd could not be started");
        QElapsedTimer waited;
        waited.start();
        while (server->state() == QProcess::Running && !answers(port) && waited.elapsed() < 10000)
            QThread::msleep(20);
        if (server->state() != QProcess::Running) {
            said = QString::fromLocal8Bit(server->readAll()).trimmed();
            continue; // the port taken meanwhile: another one
        }
        if (!answers(port)) {
            server->kill();
            server->waitForFinished(5000);
            return QStringLiteral("sshd does not answer on port %1").arg(port);
        }
        server_ = std::move(server);
        for (int m = 1; m <= mounts; ++m) {
            const QString point = at + QStringLiteral("/computer%1").arg(m);
            QDir().mkpath(point);
            const QString options = QStringLiteral("IdentityFile=%1,IdentitiesOnly=yes,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                                                   "BatchMode=yes,LogLevel=ERROR,port=%2")
                                        .arg(userKey)
                                        .arg(port);
            if (runTool(sshfs, {QStringLiteral("-o"), options, QString::fromLocal8Bit(user->pw_name) + QStringLiteral("@127.0.0.1:") + folder, point}, &said) != 0)
                return QStringLiteral("sshfs could not mount the folder: ") + said;
            mounts_ << point;
        }
    }
    if (!server_)
        return QStringLiteral("sshd did not start: ") + said;
    return QString();
}

SharedFolder::~SharedFolder()
{
    const QString unmount = !findTool(QStringLiteral("fusermount")).isEmpty() ? findTool(QStringLiteral("fusermount")) : findTool(QStringLiteral("fusermount3"));
    for (const QString& point : mounts_)
        if (runTool(unmount, {QStringLiteral("-u"), point}) != 0)
            runTool(unmount, {QStringLiteral("-uz"), point});
    if (server_) {
        server_->terminate();
        if (!server_->waitForFinished(10000)) {
            server_->kill();
            server_->waitForFinished(5000);
        }
    }
}

namespace {

// Starts a program of the test's with `io` as its input and output and its errors in `log`; in
// the process group `group` when one is given (0: a group of its own, whose number is its pid).
pid_t spawnWith(const QList<QByteArray>& args, int io, const QByteArray& log, pid_t group = -1)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (io >= 0) {
        posix_spawn_file_actions_adddup2(&files, io, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&files, io, STDOUT_FILENO);
    }
    if (!log.isEmpty())
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group >= 0) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, group);
    }
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return error == 0 ? pid : 0;
}

// Waits for a process of the test's to end, 10 s at most, then ends it.
void endProcess(pid_t pid, bool terminate = true)
{
    if (pid <= 0)
        return;
    if (terminate)
        ::kill(pid, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

QString StoppableFolder::mount(const QString& served, const QString& point)
{
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return QStringLiteral("no /dev/fuse to mount a FUSE folder");
    const QString sshfs = QStandardPaths::findExecutable(QStringLiteral("sshfs"));
    const QString server = QStringLiteral("/usr/lib/openssh/sftp-server");
    if (sshfs.isEmpty() || !QFileInfo(server).isExecutable())
        return QStringLiteral("sshfs and the SFTP server are needed (packages sshfs and openssh-sftp-server, scripts/install-deps.sh)");
    point_ = point;
    const QString log = QFileInfo(point).absolutePath() + QStringLiteral("/sshfs.log");
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return QStringLiteral("no socket pair");
    // The server and sshfs in a process group of their own, never in the test's. The kernel hangs
    // up on a process group that holds a stopped process the moment the group is orphaned (the
    // last of its processes whose parent stands outside it, in the same session, has ended), as
    // the group of a test runner started in the background is when the shell that started it
    // ends: the server stopped in the runner's group then dies of the SIGHUP, and with it the
    // mount of every test of the run whose server was stopped. In a group of their own, whose
    // parent is the test, this comes only once the test itself has gone with its server
    // stopped, and then ends the two rather than leaving a stopped server and its mount behind.
    server_ = spawnWith({QFile::encodeName(server), "-d", QFile::encodeName(served)}, pair[0], QByteArray(), 0);
    if (server_ > 0)
        sshfs_ = spawnWith({QFile::encodeName(sshfs), "-f", "-o", "passive,dir_cache=no", "disk:" + QFile::encodeName(served), QFile::encodeName(point)},
                           pair[1], QFile::encodeName(log), server_);
    ::close(pair[0]);
    ::close(pair[1]);
    if (server_ <= 0 || sshfs_ <= 0)
        return QStringLiteral("sshfs or the SFTP server could not be started");
    // Mounted once the point is a folder of another disk than the one it stands in.
    struct stat above {}, at {};
    ::stat(QFile::encodeName(QFileInfo(point).absolutePath()).constData(), &above);
    for (int i = 0; i < 1000; ++i) {
        if (::stat(QFile::encodeName(point).constData(), &at) == 0 && at.st_dev != above.st_dev) {
            mounted_ = true;
            return QString();
        }
        if (::waitpid(sshfs_, nullptr, WNOHANG) == sshfs_) {
            sshfs_ = 0;
            break;
        }
        ::usleep(10000);
    }
    QFile said(log);
    said.open(QIODevice::ReadOnly);
    return QStringLiteral("sshfs did not mount the folder: ") + QString::fromLocal8Bit(said.readAll());
}

void StoppableFolder::stopAnswering() const
{
    if (server_ > 0)
        ::kill(server_, SIGSTOP);
}

void StoppableFolder::answerAgain() const
{
    if (server_ > 0)
        ::kill(server_, SIGCONT);
}

namespace {

// How a process of the test's ended, as waitpid tells it.
QString howItEnded(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

} // namespace

StoppableFolder::~StoppableFolder()
{
    answerAgain();
    // A disk that went before its time is told, with how its processes ended and what sshfs
    // said: the test that saw its folder vanish shows why.
    int status = 0;
    if (sshfs_ > 0 && ::waitpid(sshfs_, &status, WNOHANG) == sshfs_) {
        QString said = QStringLiteral("sshfs ended before the disk was taken away (%1)").arg(howItEnded(status));
        sshfs_ = 0;
        if (server_ > 0 && ::waitpid(server_, &status, WNOHANG) == server_) {
            said += QStringLiteral(", the SFTP server too (%1)").arg(howItEnded(status));
            server_ = 0;
        }
        QFile log(QFileInfo(point_).absolutePath() + QStringLiteral("/sshfs.log"));
        if (log.open(QIODevice::ReadOnly))
            said += QStringLiteral("; sshfs said: ") + QString::fromLocal8Bit(log.readAll()).trimmed();
        qWarning("%s", qPrintable(said));
    }
    if (mounted_)
        endProcess(spawnWith({"fusermount3", "-u", "-z", QFile::encodeName(point_)}, -1, QByteArray()), false);
    endProcess(sshfs_);
    endProcess(server_);
}

} // namespace kivtest
