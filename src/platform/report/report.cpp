/*
 * Turns a template file name into an edition, report kind and language, reads the two
 * selection-formula forms back into a Selection, and builds the pages of a report from a KIV_DATA
 * snapshot. buildReport first checks that the snapshot has every column requiredColumns lists for
 * the kind, then walks the rows in order, keeping those selects accepts. reportPage turns each
 * kept row into a page, dispatching on the template's kind to one of three page builders, each of
 * which starts with the same header. Language 0 picks English texts and 1 picks French throughout.
 */
#include "platform/report/report.h"

#include "numbers/numbers.h"
#include "platform/db/database.h"
#include "platform/language.h"
#include "platform/report/report_labels.h"

#include <QRegularExpression>

namespace kiv::report {

namespace {

// Used only for the other-edition prefix, which must begin the name rather than equal it.
bool startsWithCi(QStringView s, QStringView prefix)
{
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

// The message is kept twice: as the std::runtime_error text converted to std::string, and as the
// QString the program shows.
ReportError::ReportError(Code code, const QString& message, bool reported)
    : std::runtime_error(message.toStdString())
    , code_(code)
    , message_(message)
    , reported_(reported)
{
}

// ---- templates ---------------------------------------------------------------------------

std::optional<ReportTemplate> parseTemplateName(const QString& path, std::span<const ReportEdition> editions)
{
    // lastIndexOf gives -1 when neither separator occurs, so slash + 1 is 0 and the whole path is
    // taken as the name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    // Six characters is the shortest usable name: at least one prefix character, the language
    // letter and ".rpt".
    if (!name.endsWith(u".rpt", Qt::CaseInsensitive) || name.size() < 6)
        return std::nullopt;
    // For "kiv_v1_rat_e.rpt" the stem is "kiv_v1_rat_e", the letter 'e' and the prefix
    // "kiv_v1_rat_".
    const QString stem = name.chopped(4);
    const QChar letter = stem.back().toLower();
    if (letter != u'e' && letter != u'f')
        return std::nullopt;
    const QString prefix = stem.chopped(1); // ends with "_"
    ReportTemplate t;
    t.language = letter == u'e' ? 0 : 1;
    // Exact prefixes are tried over every edition first, the ratio prefix before the balance-sheet
    // prefix within each; the first edition that matches wins, and empty prefixes never match.
    for (const ReportEdition& e : editions) {
        if (!e.reportPrefix.isEmpty() && prefix.compare(e.reportPrefix, Qt::CaseInsensitive) == 0) {
            t.edition = e;
            t.kind = e.ratiosKind;
            return t;
        }
        if (!e.bsReportPrefix.isEmpty() && prefix.compare(e.bsReportPrefix, Qt::CaseInsensitive) == 0) {
            t.edition = e;
            t.kind = ReportKind::BalanceSheet;
            return t;
        }
    }
    // Reached only when no exact prefix matched. "KIV_OTHER_Quebec_e.rpt" with otherPrefix
    // "KIV_OTHER_" gives prefix "KIV_OTHER_Quebec_", and otherName "Quebec" once the prefix and
    // the final underscore are cut off.
    for (const ReportEdition& e : editions) {
        if (!e.otherPrefix.isEmpty() && startsWithCi(prefix, e.otherPrefix) && prefix.endsWith(u'_')) {
            t.edition = e;
            t.otherName = prefix.mid(e.otherPrefix.size()).chopped(1);
            t.kind = e.ratiosKind;
            return t;
        }
    }
    return std::nullopt;
}

QString editionTitle(const ReportTemplate& t)
{
    // Without an edition the title is empty.
    if (!t.edition)
        return QString();
    if (t.edition->reportPrefix.isEmpty()) // the other edition has no title of its own: its name
        return (QStringLiteral("Kivob ") + t.otherName).trimmed();
    // Language 0 takes the English title; any other value takes the French one.
    return t.language == 0 ? t.edition->titleE : t.edition->titleF;
}

// ---- selection formulas ------------------------------------------------------------------

Selection parseSelectionFormula(const QString& formula)
{
    // Builds the error without throwing it, so each failure path below can throw the same message,
    // which quotes the formula untrimmed.
    const auto rejected = [&] {
        return ReportError(ReportError::Code::FormulaRejected,
                           inLanguage(u"The report's selection formula \"%1\" is not one the report can read.",
                                      u"La formule de sélection du rapport « %1 » n'est pas une formule que le rapport peut lire.")
                               .arg(formula));
    };
    const QString f = formula.trimmed();
    Selection sel;
    // A blank formula leaves Kind::All, which selects every row.
    if (f.isEmpty())
        return sel;
    // {table.column} = value, and nothing after it.
    static const QRegularExpression form(QStringLiteral(R"(^\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\s*=\s*(.*)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(f);
    // The table name must be KIV_DATA; the column name decides the form. Capture 3 is everything
    // after "=", newlines included.
    if (!m.hasMatch() || !db::sameText(m.capturedView(1), u"KIV_DATA"))
        throw rejected();
    const QString value = m.captured(3).trimmed();
    if (db::sameText(m.capturedView(2), u"Industry")) {
        // Accepts an optional sign, digits with an optional fraction or a fraction alone, and an
        // optional exponent, so "123" and "-4.5e2" pass while "12abc" or a blank fails.
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
        if (!number.match(value).hasMatch())
            throw rejected();
        bool ok = false;
        sel.industry = value.toDouble(&ok); // QString::toDouble reads the C locale's period
        if (!ok)
            throw rejected();
        sel.kind = Selection::Kind::Industry;
        return sel;
    }
    // "'O''Brien'" reads as O'Brien; "''" gives an empty sector code.
    if (db::sameText(m.capturedView(2), u"Category")) {
        // 'code' with each quote inside doubled.
        if (value.size() < 2 || !value.startsWith(u'\'') || !value.endsWith(u'\''))
            throw rejected();
        QString code;
        for (qsizetype i = 1; i < value.size() - 1; ++i) {
            if (value[i] == u'\'') {
                // A quote must be followed by a second quote that is not the closing one, so
                // "'a'b'" is rejected.
                if (i + 1 >= value.size() - 1 || value[i + 1] != u'\'')
                    throw rejected(); // a lone quote ends the text before its end
                ++i;
            }
            code += value[i];
        }
        sel.kind = Selection::Kind::Sector;
        sel.sector = code;
        return sel;
    }
    // Any other column name is rejected.
    throw rejected();
}

QString industryFormula(const db::Value& industry)
{
    // The number is written as the Value's own text after "= ".
    return QStringLiteral("{KIV_DATA.Industry}= ") + industry.toText();
}

QString sectorFormula(const QString& sectorCode)
{
    QString code = sectorCode;
    // Quotes are doubled so that parseSelectionFormula undoubles them: O'Brien gives
    // {KIV_DATA.CATEGORY}= 'O''Brien'.
    code.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("{KIV_DATA.CATEGORY}= '") + code + u'\'';
}

bool selects(const Selection& selection, const db::Snapshot& data, int row)
{
    switch (selection.kind) {
    case Selection::Kind::All:
        return true;
    case Selection::Kind::Industry: {
        const db::Value v = data.value(row, u"Industry");
        // A Null Industry never matches; the numbers must be exactly equal as doubles.
        return !v.isNull() && v.toDouble() == selection.industry;
    }
    case Selection::Kind::Sector: {
        const db::Value v = data.value(row, u"Category");
        return !v.isNull() && db::sameText(v.toText(), selection.sector);
    }
    }
    // Reached only for a kind outside the enumeration.
    return false;
}

// ---- pages -------------------------------------------------------------------------------

namespace {

using labels::Text;

// A quartile: a stored 0 or Null is no value.
QString quartile(const db::Value& v)
{
    if (v.isNull() || v.toDouble() == 0)
        return num::noValue();
    return v.ratioText();
}

QString percent(const db::Value& v)
{
    // Unlike a quartile, a stored 0 is shown as a number here; only Null gives an empty cell.
    return v.isNull() ? QString() : v.ratioText();
}

// A one-column cell that is not bold (the second field, as the balance sheet's totals set it),
// with the third flag set.
PageCell number(const QString& text)
{
    return PageCell{text, false, true, 1};
}

// A bold row of one cell; callers pass the table's column count (4, 2 or 5) so that it spans the
// whole row.
PageCell groupRow(const QString& text, int columns)
{
    return PageCell{text, true, false, columns};
}

QString colon(int language)
{
    // French puts a space before the colon.
    return inLanguage(language, u": ", u" : ");
}

// Edition title, report title, industry number, code and name.
void header(Page& page, const db::Snapshot& data, int row, const ReportTemplate& t, const Text& title)
{
    const int lang = t.language;
    page.blocks.push_back(PageParagraph{editionTitle(t), 14, true, false});
    page.blocks.push_back(PageParagraph{title.in(lang), 12, true, false});
    page.blocks.push_back(PageParagraph{labels::kIndustry.in(lang) + u' ' + data.value(row, u"Industry").toText(), 10, true, false});
    QString code = data.value(row, u"SIC").toText();
    // The stored text is compared in lower case and is replaced only on French pages.
    if (lang == 1 && code.toLower() == u"not applicable")
        code = QStringLiteral("non applicable");
    // Without an edition the code is labelled as in the editions other than Volume 1.
    const bool volume1 = t.edition && t.edition->volume1Code;
    page.blocks.push_back(PageParagraph{(volume1 ? labels::kCodeVolume1 : labels::kCodeOther).in(lang) + colon(lang) + code, 10, false, false});
    page.blocks.push_back(
        PageParagraph{data.value(row, lang == 0 ? u"IndustryDescriptionE" : u"IndustryDescriptionF").toText(), 12, true, false});
}

Page ratiosPage(const db::Snapshot& data, int row, const ReportTemplate& t)
{
    const int lang = t.language;
    Page page;
    header(page, data, row, t, labels::kRatiosTitle);
    page.blocks.push_back(
        PageParagraph{labels::kNumberOfFirms.in(lang) + colon(lang) + data.value(row, u"NumberOfFirms").toText(), 10, false, false});
    // Four columns, matching the four cells of each row below.
    PageTable table{{5, 2, 2, 2}, 1, {}};
    table.rows.push_back({{labels::kRatioHead.in(lang)}, number(labels::kQ1Head.in(lang)), number(labels::kMedianHead.in(lang)),
                          number(labels::kQ3Head.in(lang))});
    // Starting at -1 makes the first ratio open a group; a group row is added whenever the group
    // number changes, so a group that comes back later gets a second heading.
    int group = -1;
    for (const labels::Ratio& r : labels::oneYearRatios()) {
        if (r.group != group) {
            group = r.group;
            // The group number indexes the groups list directly.
            table.rows.push_back({groupRow(labels::groups()[static_cast<std::size_t>(group)].in(lang), 4)});
        }
        table.rows.push_back({{r.name.in(lang)}, number(quartile(data.value(row, r.q1))), number(quartile(data.value(row, r.q2))),
                              number(quartile(data.value(row, r.q3)))});
    }
    page.blocks.push_back(std::move(table));
    return page;
}

Page balanceSheetPage(const db::Snapshot& data, int row, const ReportTemplate& t)
{
    const int lang = t.language;
    Page page;
    header(page, data, row, t, labels::kBalanceTitle);
    PageTable table{{5, 2}, 1, {}};
    table.rows.push_back({{labels::kItemHead.in(lang)}, number(labels::kPercentHead.in(lang))});
    for (const labels::BalanceRow& r : labels::balanceRows()) {
        // A row without a column is a section heading spanning both columns.
        if (!r.column) {
            table.rows.push_back({groupRow(r.name.in(lang), 2)});
            continue;
        }
        PageCell value = number(percent(data.value(row, r.column)));
        // Total rows are bold in both the name cell and the value cell.
        value.bold = r.total;
        table.rows.push_back({PageCell{r.name.in(lang), r.total, false, 1}, value});
    }
    page.blocks.push_back(std::move(table));
    return page;
}

Page threeYearPage(const db::Snapshot& data, int row, const ReportTemplate& t)
{
    const int lang = t.language;
    Page page;
    header(page, data, row, t, labels::kThreeYearTitle);
    PageTable table{{5, 1.4, 2, 2, 2}, 1, {}};
    table.rows.push_back({{labels::kRatioHead.in(lang)}, {labels::kYearHead.in(lang)}, number(labels::kQ1Head.in(lang)),
                          number(labels::kMedianHead.in(lang)), number(labels::kQ3Head.in(lang))});
    int group = -1;
    for (const labels::Ratio3& r : labels::threeYearRatios()) {
        if (r.group != group) {
            group = r.group;
            table.rows.push_back({groupRow(labels::groups()[static_cast<std::size_t>(group)].in(lang), 5)});
        }
        // Only the first year's row names the ratio; the following years leave that cell empty.
        bool first = true;
        for (const labels::Year& y : labels::years()) {
            const auto q = [&](int n) {
                // Column names follow "<prefix>Q<quartile>_<year suffix>"; requiredColumns builds
                // the same pattern using the year numbers 1 to 3.
                return quartile(data.value(row, QStringLiteral("%1Q%2_%3").arg(QString::fromUtf16(r.prefix)).arg(n).arg(y.suffix)));
            };
            table.rows.push_back({{first ? r.name.in(lang) : QString()}, {QString::fromUtf16(y.caption)}, number(q(1)),
                                  number(q(2)), number(q(3))});
            first = false;
        }
    }
    page.blocks.push_back(std::move(table));
    return page;
}

const Text& titleOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Ratios:
        return labels::kRatiosTitle;
    case ReportKind::BalanceSheet:
        return labels::kBalanceTitle;
    case ReportKind::ThreeYearRatios:
        // The three-year kind, and any other value, fall through to the three-year title.
        break;
    }
    return labels::kThreeYearTitle;
}

} // namespace

QStringList requiredColumns(ReportKind kind)
{
    // These five columns are required for every kind, Category included, although only a sector
    // selection reads it.
    QStringList columns{QStringLiteral("Industry"), QStringLiteral("SIC"), QStringLiteral("IndustryDescriptionE"),
                        QStringLiteral("IndustryDescriptionF"), QStringLiteral("Category")};
    switch (kind) {
    case ReportKind::Ratios:
        columns << QStringLiteral("NumberOfFirms");
        for (const labels::Ratio& r : labels::oneYearRatios())
            columns << QString::fromUtf16(r.q1) << QString::fromUtf16(r.q2) << QString::fromUtf16(r.q3);
        break;
    case ReportKind::BalanceSheet:
        for (const labels::BalanceRow& r : labels::balanceRows())
            if (r.column)
                columns << QString::fromUtf16(r.column);
        break;
    case ReportKind::ThreeYearRatios:
        for (const labels::Ratio3& r : labels::threeYearRatios())
            for (int y = 1; y <= 3; ++y)
                for (int q = 1; q <= 3; ++q)
                    columns << QStringLiteral("%1Q%2_%3").arg(QString::fromUtf16(r.prefix)).arg(q).arg(y);
        break;
    }
    return columns;
}

Page reportPage(const db::Snapshot& data, int row, const ReportTemplate& t)
{
    switch (t.kind) {
    case ReportKind::Ratios:
        return ratiosPage(data, row, t);
    case ReportKind::BalanceSheet:
        return balanceSheetPage(data, row, t);
    case ReportKind::ThreeYearRatios:
        // Any value other than Ratios or BalanceSheet gets the three-year page.
        break;
    }
    return threeYearPage(data, row, t);
}

Page emptyReportPage(const ReportTemplate& t)
{
    Page page;
    page.blocks.push_back(PageParagraph{editionTitle(t), 14, true, false});
    page.blocks.push_back(PageParagraph{titleOf(t.kind).in(t.language), 12, true, false});
    page.blocks.push_back(PageParagraph{labels::kNoIndustry.in(t.language), 10, false, false});
    return page;
}

QString reportTitle(const ReportTemplate& t)
{
    // With no edition the title starts with " - ".
    return editionTitle(t) + QStringLiteral(" - ") + titleOf(t.kind).in(t.language);
}

PageDocument buildReport(const db::Snapshot& data, const Selection& selection, const ReportTemplate& t,
                         PrintTicker* ticker)
{
    // Every column is checked before any row is read, so a missing column throws before the ticker
    // is first told.
    for (const QString& column : requiredColumns(t.kind)) {
        if (!data.hasColumn(column))
            throw ReportError(ReportError::Code::NoData,
                              inLanguage(u"The edition's data have no column \"%1\", which this report needs.",
                                         u"Les données de l'édition n'ont pas de colonne « %1 », dont ce rapport a besoin.")
                                  .arg(column));
    }
    PageDocument doc;
    doc.title = reportTitle(t);
    for (int row = 0; row < data.rowCount(); ++row) {
        // The ticker is asked before each row is tested; when it answers false, the pages built so
        // far are returned.
        if (ticker && !ticker->tick())
            break;
        // Rows keep the snapshot's order, and a row the selection rejects adds no page.
        if (selects(selection, data, row))
            doc.pages.push_back(reportPage(data, row, t));
    }
    return doc;
}

} // namespace kiv::report
