#pragma once
// The desktop's print service (CUPS), asked through its own client library: which printer is the
// default one and on what paper it prints, and a finished document handed to it as one job.
//
// Every call here blocks until the service has answered or a bounded wait has passed; none of
// them ever waits for an answer longer than it is told to, and each gives up soon after giveUp
// is set from another thread. The printer runs them on a thread of their own, so that the
// windows go on meanwhile. Nothing here asks the user anything (no password is ever prompted).
// The client library is opened by the first of them; where it cannot be, that is told, the
// system's reason with it.
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace kiv::printservice {

// Options of a job as the print service takes them, by name: ("media", "A4"), ("sides", ...).
using JobOptions = QList<std::pair<QString, QString>>;

// A sheet as a printer takes it, in points: its size and the edges it cannot print on.
struct Paper {
    QSizeF size;
    QMarginsF margins;
    QString media; // the service's name of the paper ("na_letter_8.5x11in"); empty when unknown
};

struct DefaultPrinter {
    enum class Status {
        Found,        // name, paper (when the printer tells it)
        NoPrinter,    // no print service on this computer, or one without a printer
        NoDefault,    // printers are set up (printers), none of them is the default
        Unreachable,  // the service could not be reached (server, reason)
        NotAnswering, // the service took the connection but did not answer in time (server)
        Failed,       // the service answered with an error (reason); name: the default it named
        ChosenMissing, // the printer the user chose (name, instance, chosenBy) is not on the service;
                       // an empty name: the variable that chose it is set empty
        NoLibrary,     // the service's client library, through which the program prints, is not
                       // installed (reason: the library's file name), though a print service is
        LibraryFailed, // that library is there but cannot be opened or used (reason, the system's words)
    };
    Status status = Status::Failed;
    QString name;     // the printer (the print service's queue)
    QString instance; // the user's instance of it ("draft" of "office/draft"), when one was chosen
    std::optional<Paper> paper;
    JobOptions options; // the destination's options as the client library gives them to lp (the
                        // user's lpoptions among them), to go with each job
    QString chosenBy;   // where the user chose it: "LPDEST", "PRINTER" or the lpoptions file; empty
                        // for the service's own default
    QStringList printers;
    QString reason;
    QString server; // the service asked, as its address is written ("/run/cups/cups.sock", "host:631")
};

// The default printer of the user, as the desktop's own lp finds it, asked of the client library
// as lp asks it: the one the user chose for themselves (LPDEST, else PRINTER unless it is "lp",
// else the Default of their ~/.cups/lpoptions, else of the computer's lpoptions), else the
// service's default; with the options the library gives it, and the paper its "media" option
// names when it names one. A choice the service does not have is never replaced by another
// printer. `limit` bounds the whole search.
DefaultPrinter findDefaultPrinter(std::chrono::milliseconds limit, const std::atomic<bool>& giveUp);

struct Handover {
    enum class Status {
        Taken,        // the service has the whole job (job)
        Refused,      // the service would not take it (reason, in the service's words)
        Unreachable,  // the service could not be reached, or went away meanwhile (reason)
        NotAnswering, // the service stopped taking the document, or answering, for longer than allowed
        Cancelled,    // given up (giveUp) before the service had taken the whole job
        NotCancelled, // given up once the service had the whole job, which it kept (job)
    };
    // What the service keeps of a job that was not taken, or given up, by its own account of the
    // job once the handover ended.
    enum class Left {
        Nothing, // no job was made, or it is cancelled (or aborted): nothing of it is printed
        Whole,   // the job with its whole document, which the service may still print (job)
        Unknown, // the job could not be cancelled, or the service did not say: it may remain on
                 // the printer (job, when the service told its number)
    };
    Status status = Status::Refused;
    Left left = Left::Nothing;
    int job = 0;
    QString reason;
};

// Hands a PDF document to the printer as one job named title, on the given paper (media, when
// known), with the user's options for it. The service may go `stallLimit` without taking more of
// it or without answering; `taken` is told the bytes it has taken so far, piece by piece. Once
// giveUp is set the handover stops. A job begun and not taken whole, or given up whatever answer
// comes late, is cancelled (a job whose number never came is looked for among the user's own),
// and the service is asked what it keeps of it; these together wait at most `stallLimit` more.
Handover handOver(const QString& printer, const QString& title, const QByteArray& pdf, const QString& media,
                  std::chrono::milliseconds stallLimit, const std::atomic<bool>& giveUp,
                  const std::function<void(qint64 taken)>& taken = {}, const JobOptions& userOptions = {});

// The address of the print service asked, as it is written ("/run/cups/cups.sock", "host:631").
QString serverAddress();

// Whether a print service is installed on this computer at all (its scheduler or its settings):
// the difference, when none can be reached, between "no printer" and "not running".
bool serviceInstalled();

} // namespace kiv::printservice
