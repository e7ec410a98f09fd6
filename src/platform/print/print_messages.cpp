/*
 * Builds every printing text shown to the user, choosing the English or the French wording through
 * inLanguage. The reasonOf overloads turn the print service's report on the default printer, or on
 * a handover, into a PdfReason paragraph. The PDF file messages put that paragraph first, then a
 * blank line, then what became of the file. An empty paragraph means no printer is set up, and the
 * file sentence then stands alone. The cancel messages and the progress labels fill in printer,
 * job and title.
 */
#include "platform/print/print_messages.h"

#include "platform/language.h"
#include "platform/print/printer.h"

#include <QDir>
#include <cerrno>

namespace kiv::printing {

namespace {

QString native(const QString& path)
{
    // Paths are shown with the system's own separators, so backslashes appear on Windows.
    return QDir::toNativeSeparators(path);
}

// A text in both languages.
struct Words {
    const char16_t* english;
    const char16_t* french;
};

// What is told of the PDF file (or its folder, named by path): where no printer is set up, a
// sentence of its own; else after the paragraph that says why.
QString toldOfPdf(const PdfReason& why, Words alone, Words afterWhy, const QString& path)
{
    // An empty reason means no printer is set up. Otherwise the text reads, for example, "The
    // printer "X" did not take the document: …\n\nThe document was saved as a PDF
    // file:\n\n<path>".
    if (why.what.isEmpty())
        return inLanguage(alone.english, alone.french).arg(native(path));
    return why.what + QStringLiteral("\n\n") + inLanguage(afterWhy.english, afterWhy.french).arg(native(path));
}

QString orNoReason(const QString& reason)
{
    // A reason that is empty or only whitespace gives a stated "no reason" phrase, so a sentence
    // never ends on a bare colon.
    return reason.trimmed().isEmpty() ? inLanguage(u"no reason was given", u"aucune raison n'a été donnée") : reason.trimmed();
}

// How a job that may remain on a printer is removed: by its number when the service told it.
QString removalHint(const QString& printer, int job)
{
    // Only a positive job number is trusted, so printer "Office" with job 42 gives "cancel
    // Office-42". A job of 0 gives the hint without a command.
    if (job > 0)
        return inLanguage(u"It can be removed in the printer settings of this computer, or with the command: cancel %1-%2",
                          u"Elle peut être supprimée dans les paramètres d'impression de cet ordinateur, ou avec la commande : "
                          u"cancel %1-%2")
            .arg(printer)
            .arg(job);
    return inLanguage(u"It can be removed in the printer settings of this computer.",
                      u"Elle peut être supprimée dans les paramètres d'impression de cet ordinateur.");
}

// A job given up that the printer may keep: the cancel failed, or its answer did not come.
QString jobMayRemain(const QString& printer, int job, const QString& title)
{
    // The job is named by its number when the service gave one, and by the printout's title
    // otherwise.
    const QString which = job > 0 ? inLanguage(u"job %1-%2", u"la tâche %1-%2").arg(printer).arg(job)
                                  : inLanguage(u"a job named \"%1\"", u"une tâche nommée « %1 »").arg(title);
    // The three-argument arg fills %1 to %3 in one pass, so a '%' inside a printer name or title
    // is not substituted again.
    return inLanguage(u"The printer \"%1\" did not confirm that the job was cancelled: %2 may remain in its queue and may still "
                      u"be printed. %3",
                      u"L'imprimante « %1 » n'a pas confirmé l'annulation de la tâche : %2 peut rester dans sa file d'attente "
                      u"et être encore imprimée. %3")
        .arg(printer, which, removalHint(printer, job));
}

// Why a finished document did not reach the printer.
PdfReason reasonOf(const printservice::Handover& h, const QString& printer)
{
    using S = printservice::Handover::Status;
    // Only the three statuses below give a paragraph. Any other status gives an empty reason, and
    // the three-argument overload then adds no job note.
    switch (h.status) {
    case S::Refused:
        return {inLanguage(u"The printer \"%1\" did not take the document: %2", u"L'imprimante « %1 » n'a pas pris le document : %2")
                    .arg(printer, orNoReason(h.reason))};
    case S::Unreachable:
        // The service's address fills %2 and the trimmed reason fills %3, for example
        // "(localhost:631: Connection refused)".
        return {inLanguage(u"The document could not be handed to the printer \"%1\": the print service could not be reached (%2: %3).",
                           u"Le document n'a pas pu être remis à l'imprimante « %1 » : le service d'impression n'a pas pu être "
                           u"joint (%2 : %3).")
                    .arg(printer, printservice::serverAddress(), orNoReason(h.reason))};
    case S::NotAnswering:
        return {inLanguage(u"The document could not be handed to the printer \"%1\": the print service does not answer.",
                           u"Le document n'a pas pu être remis à l'imprimante « %1 » : le service d'impression ne répond pas.")
                    .arg(printer)};
    default:
        return {};
    }
}

} // namespace

QString savedMessage(const PdfReason& why, const QString& pdf)
{
    return toldOfPdf(why,
                     {u"No printer is set up on this computer, so the document was saved as a PDF file:\n\n%1",
                      u"Aucune imprimante n'est installée sur cet ordinateur ; le document a été enregistré en "
                      u"fichier PDF :\n\n%1"},
                     {u"The document was saved as a PDF file:\n\n%1", u"Le document a été enregistré en fichier PDF :\n\n%1"}, pdf);
}

// The PDF file could not be begun in the documents folder.
QString folderFailedMessage(const PdfReason& why, const QString& folder)
{
    return toldOfPdf(why,
                     {u"No printer is set up on this computer, and the document could not be saved as a PDF file "
                      u"in the folder \"%1\".",
                      u"Aucune imprimante n'est installée sur cet ordinateur, et le document n'a pas pu être "
                      u"enregistré en fichier PDF dans le dossier « %1 »."},
                     {u"The document could not be saved as a PDF file in the folder \"%1\" either.",
                      u"Le document n'a pas pu non plus être enregistré en fichier PDF dans le dossier « %1 »."},
                     folder);
}

// The PDF file was begun in the folder but could not be written whole or take its name, for
// the system's reason `error`.
QString fileFailedMessage(const PdfReason& why, const QString& folder, int error)
{
    // ENOSPC (disk full), EDQUOT (quota exceeded) and EFBIG (file too large) are all told as no
    // space left. Any other value, 0 included, gets the general wording.
    const QString reason = error == ENOSPC || error == EDQUOT || error == EFBIG
                               ? inLanguage(u"there is no space left on the disk.", u"il n'y a plus de place sur le disque.")
                               : inLanguage(u"the disk did not take the file.", u"le disque n'a pas pris le fichier.");
    // The sentence is written out here rather than through toldOfPdf because it takes a second
    // argument, the reason.
    if (why.what.isEmpty())
        return inLanguage(u"The document could not be saved as a PDF file in the folder \"%1\": %2",
                          u"Le document n'a pas pu être enregistré en fichier PDF dans le dossier « %1 » : %2")
            .arg(native(folder), reason);
    return why.what + QStringLiteral("\n\n")
           + inLanguage(u"The document could not be saved as a PDF file in the folder \"%1\" either: %2",
                        u"Le document n'a pas pu non plus être enregistré en fichier PDF dans le dossier « %1 » : %2")
                 .arg(native(folder), reason);
}

QString drawFailedMessage(const QString& printer)
{
    return inLanguage(u"The document could not be drawn for the printer \"%1\": nothing was printed.",
                      u"Le document n'a pas pu être préparé pour l'imprimante « %1 » : rien n'a été imprimé.")
        .arg(printer);
}

// Why no printer could be used, from what the print service said of the default printer.
PdfReason reasonOf(const printservice::DefaultPrinter& p)
{
    using S = printservice::DefaultPrinter::Status;
    // Found and NoPrinter give an empty reason, so the file messages use their "no printer is set
    // up" wording.
    switch (p.status) {
    case S::Found:
    case S::NoPrinter:
        return {};
    case S::NoDefault:
        // The printers found are listed as "A, B, C" so the user sees which ones could be made the
        // default.
        return {inLanguage(u"Printers are set up on this computer (%1), but none of them is the default printer.",
                           u"Des imprimantes sont installées sur cet ordinateur (%1), mais aucune n'est l'imprimante par "
                           u"défaut.")
                    .arg(p.printers.join(QStringLiteral(", ")))};
    case S::Unreachable:
        return {inLanguage(u"The print service of this computer could not be reached (%1: %2).",
                           u"Le service d'impression de cet ordinateur n'a pas pu être joint (%1 : %2).")
                    .arg(p.server, orNoReason(p.reason))};
    case S::NotAnswering:
        return {inLanguage(u"The print service of this computer does not answer (%1).",
                           u"Le service d'impression de cet ordinateur ne répond pas (%1).")
                    .arg(p.server)};
    case S::Failed:
        // Failed with no name means the default printer itself could not be learned; with a name,
        // that printer failed.
        if (p.name.isEmpty())
            return {inLanguage(u"The print service could not tell which printer is the default one: %1",
                               u"Le service d'impression n'a pas pu dire quelle imprimante est celle par défaut : %1")
                        .arg(orNoReason(p.reason))};
        return {inLanguage(u"The default printer \"%1\" could not be used: %2", u"L'imprimante par défaut « %1 » n'a pas pu être utilisée : %2")
                    .arg(p.name, orNoReason(p.reason))};
    case S::NoLibrary:
        // Here p.reason is put into the text as it stands, without orNoReason, as the library's
        // name.
        return {inLanguage(u"The library this program prints through, the print service's client library (%1), is not installed "
                           u"on this computer.",
                           u"La bibliothèque par laquelle ce programme imprime, la bibliothèque cliente du service d'impression "
                           u"(%1), n'est pas installée sur cet ordinateur.")
                    .arg(p.reason)};
    case S::LibraryFailed:
        return {inLanguage(u"The library this program prints through, the print service's client library, could not be opened: %1",
                           u"La bibliothèque par laquelle ce programme imprime, la bibliothèque cliente du service d'impression, "
                           u"n'a pas pu être ouverte : %1")
                    .arg(orNoReason(p.reason))};
    case S::ChosenMissing:
        // With both name and instance empty, the setting that chooses the default names nothing,
        // and chosenBy is shown as a native path.
        if (p.name.isEmpty() && p.instance.isEmpty())
            return {inLanguage(u"The default printer is chosen by %1, which is set empty: it names no printer of the print service "
                               u"of this computer.",
                               u"L'imprimante par défaut est choisie par %1, qui est vide : elle ne désigne aucune imprimante du "
                               u"service d'impression de cet ordinateur.")
                        .arg(QDir::toNativeSeparators(p.chosenBy))};
        // An instance is shown after a slash, so printer "Office" with instance "duplex" reads
        // "Office/duplex".
        return {inLanguage(u"The printer \"%1\", chosen as the default one by %2, does not exist on the print service of this computer.",
                           u"L'imprimante « %1 », choisie comme imprimante par défaut par %2, n'existe pas sur le service "
                           u"d'impression de cet ordinateur.")
                    .arg(p.instance.isEmpty() ? p.name : p.name + u'/' + p.instance, QDir::toNativeSeparators(p.chosenBy))};
    }
    // Reached only for a status value outside the cases listed above.
    return {};
}

// Why a finished document did not reach the printer, and of a job begun that the printer may
// keep, how to remove it.
PdfReason reasonOf(const printservice::Handover& h, const QString& printer, const QString& title)
{
    PdfReason why = reasonOf(h, printer);
    // The note on a job that may stay queued is added only when the handover left something on the
    // printer and a reason paragraph exists to follow.
    if (h.left != printservice::Handover::Left::Nothing && !why.what.isEmpty())
        why.what += QStringLiteral("\n\n") + jobMayRemain(printer, h.job, title);
    return why;
}

QString cancelledMessage()
{
    // A printout after the first of a run is named: the ones before it were printed.
    const QString later = PrintRun::laterPrintout();
    // A non-empty name means earlier printouts of the run were printed, so the text says which one
    // was stopped.
    if (!later.isEmpty())
        return inLanguage(u"Printing of \"%1\" was cancelled: nothing of it was printed.",
                          u"L'impression de « %1 » a été annulée : rien n'en a été imprimé.")
            .arg(later);
    return inLanguage(u"Printing was cancelled: nothing was printed.", u"L'impression a été annulée : rien n'a été imprimé.");
}

QString cancelFailedMessage(const QString& printer, int job, const QString& title)
{
    // The cancel is stated first, then the same warning and removal hint that a failed handover
    // uses.
    return inLanguage(u"Printing was cancelled.", u"L'impression a été annulée.") + QStringLiteral("\n\n")
           + jobMayRemain(printer, job, title);
}

QString notCancelledMessage(const QString& printer)
{
    return inLanguage(u"Printing was cancelled, but the printer \"%1\" had already taken the document and may still print it.",
                      u"L'impression a été annulée, mais l'imprimante « %1 » avait déjà pris le document et peut encore "
                      u"l'imprimer.")
        .arg(printer);
}

QString preparingLabel(const QString& title)
{
    return inLanguage(u"Preparing \"%1\" for printing", u"Préparation de « %1 » pour l'impression").arg(title);
}

QString lookingLabel(const QString& title)
{
    return inLanguage(u"Looking for the default printer for \"%1\"", u"Recherche de l'imprimante par défaut pour « %1 »").arg(title);
}

QString pageLabel(const QString& title, int page, int sheets)
{
    return inLanguage(u"Printing \"%1\": page %2 of %3", u"Impression de « %1 » : page %2 sur %3").arg(title).arg(page).arg(sheets);
}

QString sendingLabel(const QString& title, const QString& printer)
{
    // The two-argument arg keeps a '%' in the title from being read as a place for the printer's
    // name.
    return inLanguage(u"Sending \"%1\" to the printer \"%2\"", u"Envoi de « %1 » à l'imprimante « %2 »").arg(title, printer);
}

QString cancellingLabel(const QString& title, const QString& printer)
{
    return inLanguage(u"Cancelling the printing of \"%1\" on the printer \"%2\"",
                      u"Annulation de l'impression de « %1 » sur l'imprimante « %2 »")
        .arg(title, printer);
}

QString untitledPrintout()
{
    // The untitled name is chosen by the current language each time it is asked for, so it follows
    // the language in effect.
    return inLanguage(u"Printout", u"Impression");
}

} // namespace kiv::printing
