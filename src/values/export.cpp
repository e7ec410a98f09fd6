/*
 * Sends screen figures to a spreadsheet program through automation and records which window owns
 * an export. One of the ExportTexts sets gives the title and file stem, layoutCells turns a Layout
 * into cells, exportOperation bundles them, and ExportToSpreadsheet asks for a file name, writes
 * every cell, saves and quits the program. Cell texts are read only when they are written, through
 * the getters that layoutCells builds. Export ownership lives in three global flags, which
 * setOwnerFlags sets and findOwner reads back.
 */
#include "values/export.h"

#include "platform/dialogs.h"
#include "platform/language.h"
#include "platform/spreadsheet/automation.h"
#include "platform/spreadsheet/cell_text.h"
#include "platform/spreadsheet/save_file.h"
#include "shell/module1.h"

#include <stdexcept>

namespace kiv::exports {

// Excel gets its own identifier; every other Program value maps to the Lotus one.
QString progId(Program program)
{
    return QString::fromUtf16(program == Program::Excel ? sheet::kExcelProgId : sheet::kLotusProgId);
}

QString programName(Program program)
{
    return program == Program::Excel ? QStringLiteral("Excel") : QStringLiteral("Lotus");
}

namespace {

// Shows at most one message box. A failure to create the object asks the user to check that the
// program is installed, and an application-defined error is silent. Any other error shows its own
// message, or a generic text when it has none.
void report(const sheet::AutomationError& error, Program program)
{
    const bool french = gLanguage != 0;
    if (error.number == sheet::kCannotCreateObject) {
        const QString name = programName(program);
        MsgBox(french ? QStringLiteral("Assurz vous d'avoir \"") + name + QStringLiteral("\" installé.")
                      : QStringLiteral("Please ensure that you have \"") + name + QStringLiteral("\" installed."));
    } else if (error.number == sheet::kApplicationDefined) {
        // The program refused, or the user declined its question: nothing to say.
    } else if (!error.message.isEmpty()) {
        MsgBox(error.message);
    } else {
        MsgBox(QStringLiteral("Application error"));
    }
}

} // namespace

void ExportToSpreadsheet(const ExportOperation& operation)
{
    const bool french = gLanguage != 0;
    try {
        // The program is started before the name is asked for, so a missing program is reported
        // without a prompt for a file.
        std::unique_ptr<sheet::Server> server = sheet::CreateObject(progId(operation.program));
        const QString name = InputBox(french ? QStringLiteral("Entrer nom du fichier") : QStringLiteral("Enter file name"),
                                      operation.title, operation.defaultName);
        // An empty answer ends the export with nothing written and no message; saveas and quit are
        // never called, and the unique_ptr releases the server on return.
        if (name.isEmpty())
            return;
        for (const ExportCell& cell : operation.cells) {
            // A cell without a text getter is written as empty text.
            const QString text = cell.text ? cell.text() : QString();
            // Excel takes the row and column directly. Lotus takes a one-cell range name, and
            // cells marked as values go through lotusValueText first.
            if (operation.program == Program::Excel)
                server->setCellValue(cell.row, cell.column, text);
            else
                server->setRangeContents(lotusRange(cell.row, cell.column), cell.value ? lotusValueText(text) : text);
        }
        server->saveas(name);
        server->quit();
        // The server is released before the success box, so it is not held while that box is open.
        server.reset();
        MsgBox(french ? QStringLiteral("Les données ont été exportées '") + name + u'\''
                      : QStringLiteral("Successfully Exported '") + name + u'\'');
    } catch (const sheet::AutomationError& error) {
        report(error, operation.program);
    } catch (const std::exception&) {
        // Any other standard exception goes through the same report, with the invalid-call number
        // and an empty message.
        report(sheet::AutomationError{sheet::kInvalidCall, QString()}, operation.program);
    }
}

// Each of these five sets is built once, on first use, and returned by reference to a static, so
// the reference stays valid.
const ExportTexts& myValuesExport()
{
    static const ExportTexts t{QStringLiteral("Export, SIC:"), QStringLiteral("Exporter, CTI:"), QStringLiteral("MyVal")};
    return t;
}

const ExportTexts& myRatiosExport()
{
    static const ExportTexts t{QStringLiteral("Export, SIC:"), QStringLiteral("Exporter, CTI:"), QStringLiteral("MyRat")};
    return t;
}

const ExportTexts& myBalanceSheetExport()
{
    static const ExportTexts t{QStringLiteral("Export, SIC:"), QStringLiteral("Exporter, CTI:"), QStringLiteral("MyBal")};
    return t;
}

const ExportTexts& threeYearValuesExport()
{
    static const ExportTexts t{QStringLiteral("Export My Values, SICE:"), QStringLiteral("Exporter Vol3, CTI-E:"), QStringLiteral("Mval")};
    return t;
}

const ExportTexts& threeYearRatiosExport()
{
    static const ExportTexts t{QStringLiteral("Export My Ratios, SICE:"), QStringLiteral("Exporter Vol3, CTI-E:"), QStringLiteral("Mrat")};
    return t;
}

// Joins the title in the chosen language, the code and a target phrase. For example,
// myValuesExport in English with Excel and code 2011 gives "Export, SIC:2011 to Excel file".
QString exportTitle(const ExportTexts& texts, Program program, const QString& code, int language)
{
    const bool excel = program == Program::Excel;
    return inLanguage(language, texts.titleEnglish, texts.titleFrench) + code
           + (excel ? inLanguage(language, u" to Excel file", u" à un fichier de Excel")
                    : inLanguage(language, u" to Lotus file", u" à un fichier de Lotus"));
}

QString defaultExportName(const ExportTexts& texts, Program program, const QString& code)
{
    QString safe = code;
    // A slash would add a folder level to the path, so it becomes a dash, and NUL characters are
    // dropped. For code "20/11" with myValuesExport and Excel, the result is the documents folder
    // plus "/MyVal20-11.xlsx".
    safe.replace(u'/', u'-');
    safe.remove(QChar(u'\0'));
    return sheet::documentsFolder() + u'/' + texts.defaultStem + safe
           + (program == Program::Excel ? QStringLiteral(".xlsx") : QStringLiteral(".123"));
}

ExportOperation exportOperation(const ExportTexts& texts, Program program, const QString& code, std::vector<ExportCell> cells)
{
    ExportOperation op;
    op.program = program;
    // The title follows gLanguage as it is at this call, not as it is when the export runs.
    op.title = exportTitle(texts, program, code, gLanguage);
    op.defaultName = defaultExportName(texts, program, code);
    op.cells = std::move(cells);
    return op;
}

// Lotus gets a range on sheet A from the cell to itself; if cellName gives B4, the result is
// "A:B4.A:B4".
QString lotusRange(int row, int column)
{
    const QString cell = sheet::cellName(row, column);
    return QStringLiteral("A:") + cell + QStringLiteral(".A:") + cell;
}

QString lotusValueText(const QString& text)
{
    // Only the exact text "..." changes, gaining a leading double quote; every other text, empty
    // included, passes unchanged.
    return text == QStringLiteral("...") ? QStringLiteral("\"...") : text;
}

namespace {

// A caption cell shows one control's text, is not a value and carries the given number; figure
// below is the same, but marked as a value and numbered 0.
LayoutCell caption(const char16_t* cell, const char16_t* label, int id)
{
    return {QString::fromUtf16(cell), {control(QString::fromUtf16(label))}, false, id};
}

LayoutCell figure(const char16_t* cell, const char16_t* box)
{
    return {QString::fromUtf16(cell), {control(QString::fromUtf16(box))}, true, 0};
}

} // namespace

// The title in A1 is fixed text, chosen for the language when the layout is built; every other
// part names a control whose text is read at export. Pairs sit in columns A/B and D/E, and caption
// rows such as A3 or A22 have no figure beside them.
Layout myValuesLayout(int language)
{
    return {
        {QStringLiteral("A1"), {fixed(inLanguage(language, u"Your Company Values", u"Valeurs de Votre Entreprise"))}, false, 0},
        caption(u"A3", u"Label15", 150), caption(u"D3", u"Label16", 170),
        caption(u"A4", u"Label5", 152), figure(u"B4", u"txtCash"), caption(u"D4", u"Label1", 172), figure(u"E4", u"txtAccountsPayable"),
        caption(u"A5", u"lblReceivables", 154), figure(u"B5", u"txtAr"), caption(u"D5", u"Label8", 174), figure(u"E5", u"txtBanks"),
        caption(u"A6", u"lblInventory", 156), figure(u"B6", u"txtInv"), caption(u"D6", u"Label7", 176), figure(u"E6", u"txtPaper"),
        caption(u"A7", u"Label10", 158), figure(u"B7", u"txtCA"), caption(u"D7", u"lblMortgages", 178), figure(u"E7", u"txtMtg"),
        caption(u"A8", u"Label11", 160), figure(u"B8", u"txtOA"), caption(u"D8", u"lblBonds", 180), figure(u"E8", u"txtBonds"),
        caption(u"A9", u"Label12", 162), figure(u"B9", u"txtToa"), caption(u"D9", u"lblOtherLoans", 182), figure(u"E9", u"txtOl"),
        caption(u"A10", u"Label2", 164), figure(u"B10", u"txtInvest"), caption(u"D10", u"lblAffiliate", 184), figure(u"E10", u"txtAmtsAffil"),
        caption(u"A11", u"Label9", 166), figure(u"B11", u"txtPtfl"), caption(u"D11", u"lblOtherLiabilities", 186), figure(u"E11", u"txtOLiab"),
        caption(u"A12", u"Label3", 168), figure(u"B12", u"txtTa"), caption(u"D12", u"lblDeferredTax", 188), figure(u"E12", u"txtDefTax"),
        caption(u"D13", u"lblLiabilities", 190), figure(u"E13", u"txtTliab"),
        caption(u"D14", u"lblShareCapital", 192), figure(u"E14", u"txtShareC"),
        caption(u"D15", u"lblRetainedEarnings", 194), figure(u"E15", u"txtRetEarn"),
        caption(u"D16", u"lblOther", 196), figure(u"E16", u"txtOtherSur"),
        caption(u"D17", u"lblEquity", 198), figure(u"E17", u"txtEquity1"),
        caption(u"D18", u"lblTotal", 200), figure(u"E18", u"txtTotLiabShareEq"),
        caption(u"D19", u"lblCurrentAssets", 202), figure(u"E19", u"txtCurrentAssets"),
        caption(u"D20", u"lblCurrentLiabilitite", 204), figure(u"E20", u"txtCurrentLiabilities"),
        caption(u"A22", u"Label4", 294),
        caption(u"A23", u"lblOperatingRevenue1", 254), figure(u"B23", u"txtOperatingRevenue"),
        caption(u"A24", u"lblRevenue6", 256), figure(u"B24", u"txtSales"),
        caption(u"A25", u"lblGrossProfit", 258), figure(u"B25", u"txtGrossProfit"),
        caption(u"A26", u"lblOperatingProfit", 260), figure(u"B26", u"txtOperatingProfit"),
        caption(u"A27", u"lblInterextExpense", 262), figure(u"B27", u"txtInterestExpense"),
        caption(u"A28", u"lblPretaxProfit", 264), figure(u"B28", u"txtPretaxProfit"),
        caption(u"A29", u"lblAftertaxProfit", 266), figure(u"B29", u"txtProfitAfterTax"),
    };
}

std::vector<ExportCell> layoutCells(const Layout& layout, std::function<std::function<QString()>(const QString&)> textOf)
{
    std::vector<ExportCell> cells;
    cells.reserve(layout.size());
    for (const LayoutCell& l : layout) {
        ExportCell c;
        // A cell name that does not parse throws std::invalid_argument, and no partial list is
        // returned.
        if (!sheet::parseCellName(l.cell, &c.row, &c.column))
            throw std::invalid_argument("cell name");
        std::vector<std::function<QString()>> parts;
        // Each fixed part is copied into its own getter. Each control part is resolved through
        // textOf once, here, but its text is read only when the cell's getter runs.
        for (const Part& p : l.parts) {
            if (p.kind == Part::Kind::Fixed)
                parts.push_back([t = p.text] { return t; });
            else
                parts.push_back(textOf(p.text));
        }
        // The cell's text joins all its parts in order on every call; a cell with no parts yields
        // empty text.
        c.text = [parts = std::move(parts)] {
            QString t;
            for (const auto& part : parts)
                t += part();
            return t;
        };
        c.value = l.value;
        cells.push_back(std::move(c));
    }
    return cells;
}

DialogKind dialogOf(OwnerSlot slot)
{
    // Only the two three-year slots belong to the three-year dialog; every other slot is one-year.
    return slot == OwnerSlot::ThreeYearRatios || slot == OwnerSlot::ThreeYearValues ? DialogKind::ThreeYear : DialogKind::OneYear;
}

void setOwnerFlags(OwnerSlot slot)
{
    // One-year slots set all three flags, so exactly one is on. Three-year slots leave
    // gExportFromBalanceSheet as it was.
    switch (slot) {
    case OwnerSlot::OneYearValues:
        gExportFromValues = true;
        gExportFromRatios = false;
        gExportFromBalanceSheet = false;
        break;
    case OwnerSlot::OneYearRatios:
        gExportFromRatios = true;
        gExportFromBalanceSheet = false;
        gExportFromValues = false;
        break;
    case OwnerSlot::BalanceSheet:
        gExportFromBalanceSheet = true;
        gExportFromRatios = false;
        gExportFromValues = false;
        break;
    case OwnerSlot::ThreeYearValues:
        gExportFromValues = true;
        gExportFromRatios = false;
        break;
    case OwnerSlot::ThreeYearRatios:
        gExportFromRatios = true;
        gExportFromValues = false;
        break;
    }
}

std::optional<OwnerSlot> findOwner(DialogKind dialog)
{
    // Flags are checked in a fixed order, ratios first. The three-year slots don't clear the
    // balance-sheet flag, so setOwnerFlags(BalanceSheet) followed by
    // setOwnerFlags(ThreeYearValues) makes findOwner(OneYear) return BalanceSheet.
    if (dialog == DialogKind::OneYear) {
        if (gExportFromRatios)
            return OwnerSlot::OneYearRatios;
        if (gExportFromBalanceSheet)
            return OwnerSlot::BalanceSheet;
        if (gExportFromValues)
            return OwnerSlot::OneYearValues;
        return std::nullopt;
    }
    // The three-year dialog ignores the balance-sheet flag and prefers ratios to values; with
    // neither flag on, there is no owner.
    if (gExportFromRatios)
        return OwnerSlot::ThreeYearRatios;
    if (gExportFromValues)
        return OwnerSlot::ThreeYearValues;
    return std::nullopt;
}

} // namespace kiv::exports
