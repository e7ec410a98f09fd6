#pragma once
// The printer's words to the user, in the user's language: why a printout went to a PDF file
// rather than to a printer, what became of the file, what became of a printout cancelled on its
// way to the printer, and the progress dialog's labels. Each text is given in English and in
// French.
#include "platform/print/print_service.h"

#include <QString>

namespace kiv::printing {

// Why a printout went to a PDF file rather than to a printer: a paragraph that says what
// happened, told before the file's name. None: no printer is set up.
struct PdfReason {
    QString what;
};

// Why no printer could be used, from what the print service said of the default printer.
PdfReason reasonOf(const printservice::DefaultPrinter& p);
// Why a finished document did not reach the printer `printer`, and of a job begun that the
// printer may keep (under the name `title`), how to remove it.
PdfReason reasonOf(const printservice::Handover& h, const QString& printer, const QString& title);

// The document was saved as the PDF file `pdf`.
QString savedMessage(const PdfReason& why, const QString& pdf);
// The PDF file could not be begun in the documents folder.
QString folderFailedMessage(const PdfReason& why, const QString& folder);
// The PDF file was begun in the folder but could not be written whole or take its name, for
// the system's reason `error`.
QString fileFailedMessage(const PdfReason& why, const QString& folder, int error);
// The document could not be drawn for the printer: nothing was printed.
QString drawFailedMessage(const QString& printer);

// The user cancelled the printout and nothing of it was printed.
QString cancelledMessage();
// The user cancelled the printout, but the printer did not confirm the cancel of job `job`
// (0 when the service gave no number) named `title`.
QString cancelFailedMessage(const QString& printer, int job, const QString& title);
// The user cancelled the printout after the printer had taken it whole.
QString notCancelledMessage(const QString& printer);

// The progress dialog's labels for a printout named `title`: while it is prepared, while the
// default printer is looked for, while its page `page` of `sheets` is drawn, while it is handed
// to the printer, while it is taken back from the printer.
QString preparingLabel(const QString& title);
QString lookingLabel(const QString& title);
QString pageLabel(const QString& title, int page, int sheets);
QString sendingLabel(const QString& title, const QString& printer);
QString cancellingLabel(const QString& title, const QString& printer);

// The name a printout without a title is saved under.
QString untitledPrintout();

} // namespace kiv::printing
