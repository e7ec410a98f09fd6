#pragma once
// One folder as two computers see it: an OpenSSH server of the test's own (on 127.0.0.1 only, on
// a port of its own, with a host key, a user key and its settings made for the run in a
// temporary folder) serves the folder, and sshfs mounts it several times, each mount a client
// of its own, as each computer's is: a lock taken through one mount is never seen through
// another (sftp carries no locks), and each mount's libfuse moves a file held open aside on its
// own. Everything stops when it goes.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

class QProcess;

namespace kivtest {

class SharedFolder {
public:
    // Serves `folder` and mounts it `mounts` times. why() tells why it can't be had here (no
    // /dev/fuse, no sshd or sshfs, a server that does not start), for the test to skip.
    SharedFolder(const QString& folder, int mounts);
    ~SharedFolder();
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    QString why() const { return why_; }
    // The folder as each "computer" sees it.
    QStringList mounts() const { return mounts_; }

private:
    QString start(const QString& folder, int mounts);

    QTemporaryDir settings_;
    std::unique_ptr<QProcess> server_;
    QStringList mounts_;
    QString why_;
};

// A folder served through sshfs by an SFTP server of the test's own that the test can stop, as a
// network disk whose server stops answering: a process that waits on it then waits in the
// kernel (sshfs has taken the request and waits for the server's answer), and even SIGKILL ends
// it only once the server answers again. sshfs talks to the server over a socket pair (its
// passive mode): no network, no ssh, no keys. Everything stops when it goes, the server let go
// first.
class StoppableFolder {
public:
    StoppableFolder() = default;
    ~StoppableFolder();
    StoppableFolder(const StoppableFolder&) = delete;
    StoppableFolder& operator=(const StoppableFolder&) = delete;

    // Serves `served` at `point` (a folder there); empty once mounted, else why it can't be had
    // here (no /dev/fuse, no sshfs or SFTP server, a mount that does not come), for the test to skip.
    QString mount(const QString& served, const QString& point);
    // The server stops answering; answers again.
    void stopAnswering() const;
    void answerAgain() const;

private:
    QString point_;
    pid_t server_ = 0, sshfs_ = 0;
    bool mounted_ = false;
};

} // namespace kivtest
