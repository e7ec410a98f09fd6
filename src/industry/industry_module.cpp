/*
 * Fills the industry selection window from the chosen edition's database and runs its keyword and
 * code searches. The opened database and its record sets are kept in globals that the window and
 * the printouts share. OpenIndustryData and LoadSectorList each open the edition file and read one
 * table, and only then replace gDB and the matching record set; if either call throws, the globals
 * keep their earlier values. Both leave their record set at its first record. SearchIndustries
 * reads the industry record set starting from its current position, and PrintIndustryIndex needs
 * gDB to have been set by one of the loaders.
 */
#include "industry/industry_module.h"

#include "industry/edition_data.h"
#include "industry/frm_startup.h"
#include "industry/industry_reports.h"
#include "platform/dialogs.h"
#include "platform/language.h"
#include "shell/edition_choice.h"
#include "shell/module1.h"

namespace kiv {

namespace {
// Falls back to the three-year kind when no edition is selected.
EditionKind chosenKind()
{
    const Edition* e = selectedEdition();
    return e ? e->kind : EditionKind::ThreeYear;
}
} // namespace

void OpenIndustryData()
{
    auto database = industry::openEditionDatabase(editionDatabasePath());
    auto data = industry::readIndustryTable(*database, chosenKind());
    gDB = database;
    gRSData = data;
    FrmStartup& w = frmStartup();
    w.cboIndustry->addEntries(industry::industryNames(*gRSData, gLanguage));
    // The count is read back from the combo box after the names are added, so it is whatever the
    // list holds at that point.
    gIndustryCount = w.cboIndustry->ListCount();
    gRSData->MoveFirst();
}

void LoadSectorList()
{
    auto database = industry::openEditionDatabase(editionDatabasePath());
    auto categories = industry::readSectorTable(*database);
    gDB = database;
    gRSCategory = categories;
    frmStartup().cboSector->addEntries(industry::sectorNames(*gRSCategory, gLanguage));
    gRSCategory->MoveFirst();
}

void SearchIndustries(const QString& key)
{
    FrmStartup& w = frmStartup();
    industry::SearchRequest request;
    request.key = key;
    request.wordForm = w.cboWordForms->Text();
    request.searchIn = w.cboSearchIn->Text();
    request.listByName = gListByName;
    request.language = gLanguage;

    // The search starts from the record set's current position, not from its start.
    const std::vector<industry::SearchHit> hits = industry::searchIndustries(*gRSData, gRSData->position(), request);
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(hits.size()));
    for (const industry::SearchHit& h : hits)
        entries << h.entry;
    w.cboIndustry->addEntries(entries);
    gRSData->MoveFirst();

    if (!hits.empty()) {
        w.cboIndustry->setVisible(true);
        w.cboIndustry->setListIndex(0);
        w.cboIndustry_Click();
    } else {
        w.cboIndustry->setVisible(false);
        MsgBox(inLanguage(u"No match was found", u"L'item n'a pas été trouver"), vbOKOnly);
    }
}

QString GetReportFileName(const QString& kind)
{
    return industry::reportFileName(selectedEdition(), gOtherDbName, kind, gLanguage);
}

void PrintIndustryIndex()
{
    if (!gDB)
        throw db::DbError(db::DbError::Code::CannotOpen, QString(), QStringLiteral("no edition is open"));
    const auto index = gDB->openSnapshot(QString::fromUtf16(industry::kDataTable));
    printDocument(industry::industryIndexPrintout(*index, selectedEdition(), gLanguage));
}

} // namespace kiv
