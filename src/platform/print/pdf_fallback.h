#pragma once
// A printout saved as a PDF file rather than printed: in the user's documents folder (made when
// missing), named "Kiv_2000 - <title>.pdf", or " (2)" and on when that name is taken, the name
// taken only once the file is whole. Used for every printout when no printer can be used, and
// for a finished document that did not reach the printer.
#include "platform/in_progress_file.h"
#include "platform/print/print_messages.h"
#include "platform/print/printer.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace kiv::printing {

// A printout on its way to a PDF file: an in-progress file of the program's in the documents
// folder (made when missing), which takes the first free printout name only once it is whole,
// so that a cancelled, failed or killed printout leaves no file under a printout's name and an
// earlier one is never replaced.
class PdfPrintout {
public:
    explicit PdfPrintout(const QString& title);
    // False when the file cannot be made there.
    bool begin();
    QString path() const { return file_.path(); }
    bool write(const QByteArray& bytes) { return file_.write(bytes); }
    int error() const { return file_.error(); } // the system's reason of a failed write
    // The whole file takes its name: the name, or empty when it could not.
    QString finish();
    void drop() { file_.drop(); }
    const QString& folder() const { return folder_; } // the folder tried

private:
    QString base_;
    QString folder_;
    files::InProgressFile file_;
};

// The PDF writer's device for a printout's file: what the writer gives it goes into the
// in-progress file through the program's own checked write, a chunk at a time, so that a full
// disk or an error of the disk is seen (the writer never looks at what its device answers).
// Once a write has failed, every later one fails.
class PdfSink : public QIODevice {
public:
    explicit PdfSink(PdfPrintout& file)
        : file_(file)
    {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }
    // What is still held goes into the file; false once any write has failed.
    bool flushHeld()
    {
        if (!failed_ && !held_.isEmpty() && !file_.write(held_))
            failed_ = true;
        held_.clear();
        return !failed_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failed_)
            return -1;
        held_.append(data, size);
        if (held_.size() >= kChunk && !flushHeld())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kChunk = 16 * 1024;
    PdfPrintout& file_;
    QByteArray held_;
    bool failed_ = false;
};

// A finished document that did not reach the printer is saved as a PDF file, and the user told
// why and where.
PrintOutcome savedInstead(const QString& title, const QByteArray& pdf, const PdfReason& why);

} // namespace kiv::printing
