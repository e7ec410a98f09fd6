/*
 * Saves a printout as a PDF file when it cannot be printed. The title is cleaned into a file-name
 * base, the folder is the user's documents folder, and a PdfPrintout writes into an in-progress
 * file that takes the first free "<prefix><title>.pdf" or "… (n).pdf" name only when finish() is
 * called. savedInstead runs begin, write and finish in that order, and shows the user one message
 * box for whichever step failed or for the path saved.
 */
#include "platform/print/pdf_fallback.h"

#include "platform/dialogs.h"

#include <QDir>
#include <QStandardPaths>

namespace kiv::printing {

namespace {

QString safeFileName(const QString& title)
{
    QString s;
    for (QChar c : title) {
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c))
            s += u'-';
        else
            s += c;
    }
    // simplified() trims the ends and folds inner whitespace runs to one space, so a title of only
    // spaces comes out empty.
    return s.simplified();
}

// The documents folder, where printouts saved as PDF files go.
QString pdfFolder()
{
    // writableLocation returns empty when the system knows no documents folder, and home +
    // "/Documents" is used then.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : folder;
}

// What every printout's name begins and ends with.
constexpr QStringView kPrintoutStart = u"Kiv_2000 - ";
constexpr QStringView kPrintoutEnd = u".pdf";

QString printoutBase(const QString& title)
{
    QString name = safeFileName(title);
    // An empty or all-space title falls back to the untitled name in the user's language.
    if (name.isEmpty())
        name = untitledPrintout();
    return kPrintoutStart.toString() + name;
}

// "Kiv_2000 - Industry index.pdf", then "Kiv_2000 - Industry index (2).pdf", ...
QString printoutName(const QString& folder, const QString& base, int copy)
{
    // Copy 1 has no number, so copy 3 of base "B" gives "<folder>/B (3).pdf".
    return QDir(folder).filePath(base + (copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString()) + kPrintoutEnd.toString());
}

// Every printout's name: "Kiv_2000 - <title>.pdf", "Kiv_2000 - <title> (2).pdf", ...
files::TargetNames printoutNames()
{
    return files::TargetNames::family(kPrintoutStart.toString(), kPrintoutEnd.toString());
}

} // namespace

PdfPrintout::PdfPrintout(const QString& title)
    : base_(printoutBase(title))
    , folder_(pdfFolder())
{
}

bool PdfPrintout::begin()
{
    // The first name is only the candidate; begin fails on any refusal or when the in-progress
    // file cannot be created.
    const files::Destination to = files::destinationOf(printoutName(folder_, base_, 1), files::Landing::FreeName, folder_);
    return to.refusal == files::Refusal::None && file_.create(to.file, printoutNames());
}

QString PdfPrintout::finish()
{
    // The lambda turns each copy number the in-progress file tries into a full path, with 9999
    // passed as the limit.
    return file_.takeFreeName([&](int copy) { return printoutName(folder_, base_, copy); }, 9999);
}

PrintOutcome savedInstead(const QString& title, const QByteArray& pdf, const PdfReason& why)
{
    PdfPrintout file(title);
    // Nothing was created yet, so there is nothing to drop; the default outcome carries no path.
    if (!file.begin()) {
        MsgBox(folderFailedMessage(why, file.folder()), vbOKOnly + vbExclamation);
        return PrintOutcome{};
    }
    QString path;
    // finish is skipped after a failed write, so an empty path covers both a failed write and a
    // name that could not be taken.
    if (file.write(pdf))
        path = file.finish();
    if (path.isEmpty()) {
        // The unfinished file is dropped before the user is told, with file.error() as the
        // system's reason.
        file.drop();
        MsgBox(fileFailedMessage(why, file.folder(), file.error()), vbOKOnly + vbExclamation);
        return PrintOutcome{};
    }
    MsgBox(savedMessage(why, path), vbOKOnly + vbExclamation);
    return PrintOutcome{PrintOutcome::Status::SavedAsPdf, path};
}

} // namespace kiv::printing
