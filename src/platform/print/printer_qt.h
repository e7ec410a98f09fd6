#pragma once
// The real printer: the user's default printer, through the desktop's print service
// (print_service.h), or else a PDF file in the user's documents folder whose path the user is
// told: the documents folder (created when missing) and a name that no file has yet
// ("Kiv_2000 - Industry index.pdf", then " (2)" ...), which the file takes only once it is whole.
//
// A printout for a printer is laid out on the printer's own default paper and printable area,
// drawn whole as a PDF document in memory, and only then handed to the print service as one job;
// it counts as printed once the service has taken the job. When no printer can be used (none set
// up, none the default, the service not reachable or not answering) or the printer does not take
// the job, the document is saved as a PDF file all the same and the user is told what happened
// and the file's name. Finding the printer and handing a job over happen on a thread of their
// own, each wait bounded: the windows go on meanwhile.
#include "platform/print/printer.h"

#include <QFont>
#include <memory>

class QPaintDevice;
class QTextDocument;

namespace kiv {

class QtPrinter : public Printer {
public:
    enum class Target {
        System,  // the default printer; a PDF when the system has none
        PdfOnly, // always a PDF in the documents folder
    };
    // A printout that takes longer than progressDelayMs, counted from its start (print(), or
    // start() for a document still to be built), shows a progress dialog (object name
    // "printProgress") with a Cancel button ("cmdCancel"), whether it is then being built,
    // laid out, drawn or handed to the printer; Cancel stops it, leaves no PDF file, cancels a
    // job the printer was being given, and tells the user so. The windows go on repainting all
    // along.
    explicit QtPrinter(Target target = Target::System, int progressDelayMs = 500);

    PrintOutcome print(const PrintDocument& doc) override;
    PrintOutcome print(const PageDocument& doc) override;
    std::unique_ptr<PrintJob> start(const QString& title) override;

private:
    class Job;
    Target target_;
    int progressDelayMs_;
};

// Text sizes as the device draws them, each font made once and each text measured once.
std::unique_ptr<PrintMetrics> deviceMetrics(QPaintDevice* device);

// The font a face name of a printout stands for: "Times New Roman" is drawn in its metric twin
// Liberation Serif, "Arial" in Liberation Sans, "Courier New" in Liberation Mono, and the
// printer's own face (an empty name) in Liberation Sans.
QString resolvedFace(const QString& face);
QFont printFont(const PrintFont& font);

// A page document as rich text for the report view: one block per paragraph, one table per
// table, each page after the first starting with a page break after a gap and a rule. Lengths
// are given in points and drawn at pixelsPerPoint device pixels.
std::unique_ptr<QTextDocument> toTextDocument(const PageDocument& doc, double pixelsPerPoint);

} // namespace kiv
