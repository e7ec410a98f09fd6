/*
 * The shared routines of module1.h: the string-table text for the user's language, the exit
 * question, the help file path, and putting every shared variable back to its start value.
 */
#include "shell/module1.h"

#include "platform/dialogs.h"
#include "platform/language.h"
#include "platform/program_folder.h"
#include "platform/program_end.h"
#include "platform/store_wait.h"

namespace kiv {

QString text(int base)
{
    // gLanguage is 0 for English or 1 for French, so text(322) reads entry 322 in English and
    // entry 323 in French.
    return LoadResString(base + gLanguage);
}

void ConfirmExit(const QString& title)
{
    QString prompt = inLanguage(u"Do you want to exit ?", u"Voulez-vous quitter ?");
    // A Save that waits for its disk goes on after the windows are gone: the question says so.
    if (const QString file = storewait::saveWaitingFor(); !file.isEmpty())
        prompt += QStringLiteral("\n\n") + storewait::exitWhileSaveWaits(file, gLanguage);
    // vbYesNo and vbQuestion combine into one style value. On No, nothing is changed and the call
    // simply returns.
    if (MsgBox(prompt, vbYesNo + vbQuestion, title) == vbYes)
        End();
}

QString helpFile()
{
    // Only language 0 gets help.html; any other value gets the French file helpf.html.
    return joinPath(programFolder(), gLanguage == 0 ? QStringLiteral("help.html") : QStringLiteral("helpf.html"));
}

void resetModule1()
{
    // Each variable returns to its declared initial value, and the three database handles are
    // released by reset().
    gLanguage = 0;
    gLangLetter.clear();
    gDescField.clear();
    gDB.reset();
    gRSData.reset();
    gRSCategory.reset();
    gExportReserved1 = false;
    gExportReserved2 = false;
    gExportFromRatios = false;
    gExportFromBalanceSheet = false;
    gExportFromValues = false;
    gListByName = false;
    gSICSearch = false;
    gSectorCategory.clear();
    gSectorView = false;
    gOtherDbName.clear();
    gIndustryCount = 0;
    gDataPath.clear();
}

} // namespace kiv
