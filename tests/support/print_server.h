#pragma once
// A print service of the test's own: a private CUPS scheduler (cupsd) with its own settings,
// spool, logs and unix socket in a temporary folder, its queues on file devices; and a service
// that takes connections and never answers. While one lives the program is pointed at it
// (CUPS_SERVER) and the user's own printer choices are out of the way (LPDEST, PRINTER); the
// machine's own print service and printers are never asked.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace kivtest {

// While it lives, the print service's client library asks the service at `socket` and reads its
// own settings from `settings` (none of the user's or the machine's: no printer they chose).
class PrintServiceEnvironment {
public:
    PrintServiceEnvironment(const QString& socket, const QString& settings);
    ~PrintServiceEnvironment();
    PrintServiceEnvironment(const PrintServiceEnvironment&) = delete;
    PrintServiceEnvironment& operator=(const PrintServiceEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, QByteArray>> old_;
};

class PrintServer {
public:
    struct Queue {
        QString name;
        QString paper = QStringLiteral("Letter"); // its default paper: "Letter", "A4" or "A5"
        bool accepting = true;                    // false: it rejects every job (cupsreject)
        bool isDefault = false;
    };

    explicit PrintServer(std::vector<Queue> queues);
    ~PrintServer(); // stops the scheduler, puts the environment back
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // Starts the scheduler and waits until it answers. Empty once it runs, else why not.
    QString start();
    // Stops it, as a print service that goes away (its socket then refuses connections).
    void stop();
    bool running() const { return pid_ > 0; }

    QString socket() const { return dir_.path() + QStringLiteral("/cups.sock"); }
    QString folder() const { return dir_.path(); }

    // The jobs the scheduler was given, whatever became of them, as "queue-id" in order; and
    // the document each printed job's queue received, by job ("queue-id"), as it was printed.
    QStringList jobs() const;
    // What became of a job, as jobs() last saw it: "completed", "canceled", "aborted", or
    // "pending", "held", "processing", "stopped" for one still under way after half a minute.
    QString state(const QString& job) const { return states_.value(job); }
    QByteArray document(const QString& job) const;
    // The options a printed job's queue received with it, each "name=value" ("sides=one-sided").
    QStringList options(const QString& job) const;
    // The documents every queue received, in order of their jobs.
    QStringList documents() const;
    // The scheduler's error log, for a test that fails.
    QString log() const;

private:
    QTemporaryDir dir_;
    std::vector<Queue> queues_;
    long long pid_ = 0;
    PrintServiceEnvironment environment_;
    mutable QHash<QString, QString> states_;
};

// A print service of the test's own that holds connections: nothing of a connection held is
// passed on or answered, for as long as it lives. With no print server behind it, it holds every
// connection from the start: a service that takes connections and never answers. In front of a
// print server's scheduler it passes every request on, but does as its behaviour says from the
// request of a job that the behaviour is about. The program is pointed at it while it lives.
class HoldingPrintService {
public:
    enum class Behaviour {
        Hold,           // a connection that begins to send a document is held from then on: it
                        // is read on, and never answered
        StopReading,    // a connection that begins to send a document is not read any more: the
                        // client's writes come to a stop once the socket is full
        RefuseDocument, // a document is read whole and answered with an error status (the job
                        // stays on the scheduler, without a document)
        Slow,           // a document is passed on slowly, about 300 KB a second (passed())
        HoldJobAnswer,  // the scheduler's answer to the creation of a job is held: the job is
                        // made, and the client is never told its number
        SlowAnswers,    // every answer of the scheduler's comes whole, but its body 300 ms after
                        // its header, as from a busy scheduler
    };
    HoldingPrintService();
    explicit HoldingPrintService(const PrintServer& server, Behaviour behaviour = Behaviour::Hold);
    ~HoldingPrintService();
    HoldingPrintService(const HoldingPrintService&) = delete;
    HoldingPrintService& operator=(const HoldingPrintService&) = delete;
    bool listening() const { return fd_ >= 0; }
    QString socket() const { return dir_.path() + QStringLiteral("/cups.sock"); }
    // How many connections it has held (for HoldJobAnswer: answers).
    int held() const;
    // The bytes of documents passed on slowly so far.
    qint64 passed() const;

    struct Relay;

private:
    HoldingPrintService(const QString& upstream, const QString& settings, Behaviour behaviour);
    QTemporaryDir dir_;
    PrintServiceEnvironment environment_;
    int fd_ = -1;
    std::unique_ptr<Relay> relay_;
};

} // namespace kivtest
