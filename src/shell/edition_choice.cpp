/*
 * Fills the edition menu from the data folder and tells which edition's database is chosen.
 * ScanDataFolder shows the menu, then enables and highlights each edition found. It also records
 * the listed file names and the KIV_OTHER_ file's name and caption, and checks the selected
 * option. The lookups below read the checked option and those recorded names back, so they depend
 * on the scan having run first.
 */
#include "shell/edition_choice.h"

#include "platform/dialogs.h"
#include "platform/language.h"
#include "platform/program_end.h"
#include "platform/program_folder.h"
#include "shell/data_folder.h"
#include "shell/frm_menuselect.h"
#include "shell/module1.h"

namespace kiv {

void ScanDataFolder()
{
    FrmMenuselect& menu = frmMenuselect();
    menu.Show();

    // An unlisted folder gives no listing; returning here leaves the options as they were.
    const std::optional<QStringList> listing = listEditionFiles(gDataPath);
    if (!listing) {
        MsgBox(inLanguage(u"Error: the data folder '%1' could not be read. No edition is available.",
                          u"Erreur : le répertoire des données '%1' n'a pu être lu. Aucune édition n'est disponible.")
                   .arg(gDataPath),
               vbOKOnly + vbExclamation);
        return;
    }

    const ScanResult found = scanEditionFiles(*listing);
    for (const ScanFind& f : found.finds) {
        OptionButton* opt = menu.editionOption(f.option);
        opt->setEnabled(true);
        opt->setForeColor(QColor(255, 255, 0));
        QFont font = opt->font();
        font.setBold(true);
        opt->setFont(font);
        menu.setListedFileName(f.option, f.listedName);
    }
    if (!found.otherDbName.isEmpty()) {
        gOtherDbName = found.otherDbName;
        menu.optOther->setText(found.otherCaption);
    }
    // Empty only when nothing matched, so no option is checked then.
    if (!found.selected.isEmpty())
        menu.editionOption(found.selected)->setChecked(true);

    // Under "workstation" the data folder is the program folder, so finding nothing ends the
    // program; under "lan" the menu stays shown.
    if (!found.found() && installKind() == u"workstation") {
        const QString folder = programFolder();
        MsgBox(inLanguage(u"Please copy all files in the 'Data' folder from the CD-ROM to the directory: ",
                          u"Copier s'il vous plaît tous les fichiers du répertoire 'Data' du CD-ROM au répertoire: ")
                   + folder,
               vbOKOnly);
        End();
    }
}

const Edition* selectedEdition()
{
    const FrmMenuselect& menu = frmMenuselect();
    // The first checked option in edition-table order wins.
    for (const Edition& e : editions())
        if (menu.editionOption(e.option)->isChecked())
            return &e;
    return nullptr;
}

QString editionDatabaseFileName()
{
    const Edition* e = selectedEdition();
    if (!e)
        return QString();
    if (!e->database) // optOther: the file the scan found
        return gOtherDbName;
    const QString listed = frmMenuselect().listedFileName(e->option);
    // The listed name keeps the letter case the file system gave; an edition not found falls back
    // to the table's name.
    return listed.isEmpty() ? QString::fromUtf16(e->database) : listed;
}

QString editionDatabasePath()
{
    const QString name = editionDatabaseFileName();
    return name.isEmpty() ? QString() : joinPath(gDataPath, name);
}

} // namespace kiv
