/*
 * Asks, in the current language, whether to clear the given text boxes; on Yes, sets each to "0",
 * then focuses the first box and selects all its text.
 */
#include "values/confirm_clear.h"

#include "platform/dialogs.h"
#include "platform/language.h"
#include "shell/module1.h"

namespace kiv {

void ConfirmClear(const QString& title, std::span<TextBox* const> boxes, TextBox* first)
{
    const QString prompt = inLanguage(u"Are you sure you want to clear all of the data cell ?",
                                      u"Êtes-vous certain de vouloir effacer toutes les données ?");
    // Any answer but Yes leaves every box as it was.
    if (MsgBox(prompt, vbYesNo + vbQuestion, title) != vbYes)
        return;
    for (TextBox* box : boxes)
        box->setText(QStringLiteral("0"));
    first->setFocus(Qt::OtherFocusReason);
    first->setSelection(0, static_cast<int>(first->text().size()));
}

} // namespace kiv
