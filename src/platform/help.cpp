/*
 * Keeps one process-wide help provider that callers swap, and shows a help file through it only
 * once the path names an existing file; a missing file gets a message box instead.
 */
#include "platform/help.h"

#include "platform/dialogs.h"
#include "platform/form.h"
#include "platform/language.h"

#include <QFileInfo>

namespace kiv {
namespace {
HelpProvider*& current()
{
    static HelpProvider* provider = nullptr;
    return provider;
}
} // namespace

// Returns the previous provider, so a caller can put it back when done.
HelpProvider* setHelpProvider(HelpProvider* provider)
{
    HelpProvider* old = current();
    current() = provider;
    return old;
}

void showHelpFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        MsgBox(inLanguage(u"The help file \"%1\" could not be found.", u"Le fichier d'aide « %1 » est introuvable.").arg(path),
               vbOKOnly + vbExclamation);
        return;
    }
    // With no provider set, an existing file is quietly not shown.
    if (current())
        current()->showHelp(path);
}

void placeHelpViewer(QWidget& viewer)
{
    keepWithinScreen(viewer, QSize(760, 680));
}

} // namespace kiv
