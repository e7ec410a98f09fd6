#include "on_paper.h"

#include "platform/print/printer_qt.h"
#include "test_support.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QPageLayout>
#include <QPdfWriter>
#include <algorithm>
#include <numeric>

namespace kivtest {

namespace {

bool isRule(const QString& s)
{
    const QString t = s.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'_' || c == u'-' || c == u'='; });
}

QStringList wordsOf(const QString& text)
{
    QString s = text;
    s.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    return s.split(u' ', Qt::SkipEmptyParts);
}

constexpr int kResolution = 1200; // device units of the writer, per inch
constexpr double kUnitsPerPoint = kResolution / 72.0;

struct Paper {
    QString name;
    double width; // printable, in device units
    double height;
};

// Letter and A4, a quarter inch all round; then printable widths from 250 to 650 pt, every 2 pt:
// A5, B5, A6, Executive, and Letter and A4 with wide edges, all lie among them.
std::vector<Paper> papers()
{
    std::vector<Paper> out;
    for (const auto& [name, size] : {std::pair{"Letter", QPageSize::Letter}, std::pair{"A4", QPageSize::A4}}) {
        const QRect printable = QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Point)
                                    .paintRectPixels(kResolution);
        out.push_back(Paper{QLatin1String(name), double(printable.width()), double(printable.height())});
    }
    const double height = out.back().height;
    for (int points = 250; points <= 650; points += 2)
        out.push_back(Paper{QStringLiteral("%1 pt wide").arg(points), points * kUnitsPerPoint, height});
    return out;
}

// The program's own fonts as they print.
struct PrintedFonts {
    PrintedFonts()
    {
        memory.open(QIODevice::WriteOnly);
        writer.setResolution(kResolution);
        metrics = kiv::deviceMetrics(&writer);
    }
    QBuffer memory;
    QPdfWriter writer{&memory};
    std::unique_ptr<kiv::PrintMetrics> metrics;
};

// What `words` (each word of the texts, counted) misses of the texts laid out, and the texts
// past the paper's edge, as lines "paper: ...".
QStringList problems(const Paper& paper, QHash<QString, int> words, const QStringList& past)
{
    QStringList out;
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        out << QStringLiteral("%1: %2").arg(paper.name, it.key());
    for (const QString& text : past)
        out << QStringLiteral("%1: past the edge: %2").arg(paper.name, text);
    return out;
}

// A text as the paper holds it, from `x`: its words taken off those looked for, and the text
// noted in `past` when it runs past the edge (blanks past it print nothing).
void takeLaid(const QString& text, double x, const kiv::PrintFont& font, const kiv::PrintMetrics& metrics, double width,
              QHash<QString, int>& words, QStringList& past)
{
    if (!isRule(text))
        for (const QString& w : wordsOf(text))
            if (auto it = words.find(w); it != words.end() && --*it == 0)
                words.erase(it);
    QString shown = text;
    while (shown.endsWith(u' '))
        shown.chop(1);
    if (!shown.isEmpty() && (x < -1e-6 || x + metrics.textWidth(font, shown) > width + 1e-6))
        past << shown.trimmed();
}

} // namespace

QStringList wordsBrokenOnPaper(const kiv::PrintDocument& doc)
{
    const PrintedFonts fonts;
    const kiv::PrintMetrics* metrics = fonts.metrics.get();
    QStringList broken;
    for (const Paper& paper : papers()) {
        // Every word of the texts, and every word the page holds: a word broken inside shows as
        // a word the texts have and the page has not.
        QHash<QString, int> words;
        for (const kiv::PrintLine& line : doc.lines())
            for (const kiv::PrintItem& item : line.items)
                if (item.kind == kiv::PrintItem::Kind::Text && !isRule(item.text))
                    for (const QString& w : wordsOf(item.text))
                        if (metrics->textWidth(line.font, w) <= paper.width)
                            ++words[w];
        std::vector<kiv::PlacedPage> pages;
        {
            const MustEndWithin limit(std::chrono::seconds(10),
                                      QStringLiteral("the layout of \"%1\" on paper %2").arg(doc.title(), paper.name));
            pages = kiv::layoutDocument(doc, *metrics, paper.width, paper.height);
        }
        QStringList past;
        for (const kiv::PlacedPage& page : pages)
            for (const kiv::PlacedLine& line : page)
                for (const kiv::PlacedRun& run : line.runs)
                    takeLaid(run.text, run.x, run.font, *metrics, paper.width, words, past);
        broken << problems(paper, std::move(words), past);
    }
    broken.sort();
    return broken;
}

QStringList wordsBrokenOnPaper(const kiv::PageDocument& doc)
{
    const PrintedFonts fonts;
    const kiv::PrintMetrics& metrics = *fonts.metrics;
    // The words of each text with their widths, measured once for every paper.
    QHash<std::pair<QString, bool>, std::vector<std::pair<QString, double>>> measured;
    const auto wordsMeasured = [&](const QString& text, const kiv::PrintFont& font) -> const std::vector<std::pair<QString, double>>& {
        const std::pair<QString, bool> key{text, font.bold};
        auto it = measured.find(key);
        if (it == measured.end()) {
            std::vector<std::pair<QString, double>> words;
            if (!isRule(text))
                for (const QString& w : wordsOf(text))
                    words.emplace_back(w, metrics.textWidth(font, w));
            it = measured.insert(key, std::move(words));
        }
        return *it;
    };
    QStringList broken;
    for (const Paper& paper : papers()) {
        // Every word of the texts no wider than the room it prints in (a paragraph's: the
        // line; a cell's: its columns less their borders and paddings, a word wider than that
        // can only be cut there).
        QHash<QString, int> words;
        const auto count = [&](const QString& text, const kiv::PrintFont& font, double room) {
            if (font.size != 10 || font.italic) { // a paragraph's own font
                if (!isRule(text))
                    for (const QString& w : wordsOf(text))
                        if (metrics.textWidth(font, w) <= room)
                            ++words[w];
                return;
            }
            for (const auto& [w, width] : wordsMeasured(text, font))
                if (width <= room)
                    ++words[w];
        };
        for (const kiv::Page& page : doc.pages)
            for (const kiv::PageBlock& block : page.blocks) {
                if (const auto* p = std::get_if<kiv::PageParagraph>(&block)) {
                    count(p->text, kiv::PrintFont{doc.face, p->size > 0 ? p->size : 10, p->bold, p->italic}, paper.width);
                    continue;
                }
                const auto& table = std::get<kiv::PageTable>(block);
                const int columns = table.columnCount();
                std::vector<double> share(static_cast<std::size_t>(columns), 1.0);
                if (static_cast<int>(table.columnWidths.size()) == columns
                    && std::accumulate(table.columnWidths.begin(), table.columnWidths.end(), 0.0) > 0)
                    for (int c = 0; c < columns; ++c)
                        share[static_cast<std::size_t>(c)] = std::max(table.columnWidths[static_cast<std::size_t>(c)], 0.0);
                const double total = std::accumulate(share.begin(), share.end(), 0.0);
                const double across = paper.width - kiv::kTableLineWidth * kUnitsPerPoint;
                for (std::size_t r = 0; r < table.rows.size(); ++r) {
                    int c = 0;
                    for (const kiv::PageCell& cell : table.rows[r]) {
                        if (c >= columns)
                            break;
                        const int span = std::min(std::max(cell.span, 1), columns - c);
                        const double part = std::accumulate(share.begin() + c, share.begin() + c + span, 0.0);
                        const bool bold = cell.bold || static_cast<int>(r) < table.headerRows;
                        count(cell.text, kiv::PrintFont{doc.face, 10, bold, false}, across * part / total - 4 * kUnitsPerPoint);
                        c += span;
                    }
                }
            }
        std::vector<kiv::Sheet> sheets;
        {
            const MustEndWithin limit(std::chrono::seconds(10),
                                      QStringLiteral("the layout of \"%1\" on paper %2").arg(doc.title, paper.name));
            sheets = kiv::sheetsOf(doc, metrics, paper.width, paper.height, kUnitsPerPoint);
        }
        QStringList past;
        for (const kiv::Sheet& sheet : sheets)
            for (const kiv::SheetText& text : sheet.texts)
                takeLaid(text.text, text.x, text.font, metrics, paper.width, words, past);
        broken << problems(paper, std::move(words), past);
    }
    broken.sort();
    return broken;
}

namespace {

// The papers a desk printer takes, from A6 to Letter, less a quarter inch all round, and Letter
// with edges of half an inch.
std::vector<Paper> deskPapers()
{
    std::vector<Paper> out;
    const auto add = [&](const QString& name, QPageSize::PageSizeId size, double edge) {
        const QRect printable = QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF(edge, edge, edge, edge), QPageLayout::Point)
                                    .paintRectPixels(kResolution);
        out.push_back(Paper{name, double(printable.width()), double(printable.height())});
    };
    add(QStringLiteral("A6"), QPageSize::A6, 18);
    add(QStringLiteral("A5"), QPageSize::A5, 18);
    add(QStringLiteral("B5"), QPageSize::B5, 18);
    add(QStringLiteral("Executive"), QPageSize::Executive, 18);
    add(QStringLiteral("Letter"), QPageSize::Letter, 18);
    add(QStringLiteral("A4"), QPageSize::A4, 18);
    add(QStringLiteral("Letter with wide edges"), QPageSize::Letter, 36);
    return out;
}

// A text a Tab places, or the first of a line that holds one: where it starts (its first run)
// and how far its first run goes.
struct Cell {
    int statement = -1;
    int item = -1;
    int line = -1; // the line, counted over every page
    double left = 0, right = 0;
    QString text;
};

using Source = std::pair<int, int>; // a statement and its item

// The texts that end their lines as the document is written (no edge): such a text may go on
// below at its column, so only its first word keeps to it.
QSet<Source> lastTexts(const std::vector<kiv::PlacedPage>& pages)
{
    QSet<Source> out;
    for (const kiv::PlacedPage& page : pages)
        for (const kiv::PlacedLine& line : page)
            for (auto run = line.runs.rbegin(); run != line.runs.rend(); ++run)
                if (!run->text.trimmed().isEmpty()) {
                    out.insert({run->statement, run->item});
                    break;
                }
    return out;
}

// The cells of the document's lines that hold a Tab, as laid out.
std::vector<Cell> cellsOf(const kiv::PrintDocument& doc, const std::vector<kiv::PlacedPage>& pages, const kiv::PrintMetrics& metrics,
                          const QSet<Source>& last)
{
    std::vector<bool> tabbed;
    for (const kiv::PrintLine& st : doc.lines())
        tabbed.push_back(std::any_of(st.items.begin(), st.items.end(),
                                     [](const kiv::PrintItem& item) { return item.kind == kiv::PrintItem::Kind::Tab; }));
    std::vector<Cell> out;
    QSet<Source> seen;
    int index = 0;
    for (const kiv::PlacedPage& page : pages)
        for (const kiv::PlacedLine& line : page) {
            for (const kiv::PlacedRun& run : line.runs) {
                const QString shown = run.text.trimmed();
                if (run.statement < 0 || !tabbed[std::size_t(run.statement)] || shown.isEmpty() || isRule(shown)
                    || seen.contains({run.statement, run.item}))
                    continue;
                seen.insert({run.statement, run.item});
                const qsizetype lead = run.text.indexOf(shown);
                const double left = run.x + metrics.textWidth(run.font, run.text.left(lead));
                const QString kept = last.contains({run.statement, run.item}) ? shown.section(u' ', 0, 0) : shown;
                out.push_back(Cell{run.statement, run.item, index, left, left + metrics.textWidth(run.font, kept), shown});
            }
            ++index;
        }
    std::sort(out.begin(), out.end(), [](const Cell& a, const Cell& b) { return std::pair(a.statement, a.item) < std::pair(b.statement, b.item); });
    return out;
}

bool overlap(const Cell& a, const Cell& b)
{
    return a.left < b.right - 1e-6 && b.left < a.right - 1e-6;
}

} // namespace

QStringList tablesBrokenOnPaper(const kiv::PrintDocument& doc)
{
    const PrintedFonts fonts;
    const kiv::PrintMetrics& metrics = *fonts.metrics;
    // The document as it is written, without an edge: each cell on its line, under the cells
    // above it that share its columns.
    const std::vector<kiv::PlacedPage> written = kiv::layoutDocument(doc, metrics, 0, 0);
    const QSet<Source> last = lastTexts(written);
    const std::vector<Cell> natural = cellsOf(doc, written, metrics, last);
    // For each cell, the nearest cell above it that shares some of its width (its column's
    // cell in the row before, or its heading), and the first cell of its statement.
    std::vector<int> above(natural.size(), -1), first(natural.size(), -1);
    for (std::size_t i = 0; i < natural.size(); ++i) {
        for (std::size_t j = i; j-- > 0;)
            if (natural[j].line < natural[i].line && overlap(natural[j], natural[i])
                && (above[i] < 0 || natural[j].line > natural[std::size_t(above[i])].line))
                above[i] = int(j);
        for (std::size_t j = 0; j <= i; ++j)
            if (natural[j].statement == natural[i].statement && natural[j].line == natural[i].line) {
                first[i] = int(j);
                break;
            }
    }
    QStringList broken;
    for (const Paper& paper : deskPapers()) {
        kiv::FittedDocument fitted;
        {
            const MustEndWithin limit(std::chrono::seconds(10),
                                      QStringLiteral("the layout of \"%1\" on paper %2").arg(doc.title(), paper.name));
            fitted = kiv::fitDocument(doc, metrics, paper.width, paper.height);
        }
        if ((paper.name == u"Letter" || paper.name == u"A4") && fitted.scale != 1)
            broken << QStringLiteral("%1: drawn at %2 of its size").arg(paper.name).arg(fitted.scale);
        QStringList past;
        QHash<QString, int> none;
        for (const kiv::PlacedPage& page : fitted.pages)
            for (const kiv::PlacedLine& line : page)
                for (const kiv::PlacedRun& run : line.runs)
                    takeLaid(run.text, run.x, run.font, metrics, fitted.width, none, past);
        broken << problems(paper, {}, past);
        QStringList moved;
        const std::vector<Cell> laid = cellsOf(doc, fitted.pages, metrics, last);
        if (laid.size() != natural.size()) {
            broken << QStringLiteral("%1: %2 texts of the tables laid out of %3").arg(paper.name).arg(laid.size()).arg(natural.size());
            continue;
        }
        for (std::size_t i = 0; i < laid.size(); ++i) {
            const Cell& cell = laid[i];
            const auto where = [&](const Cell& other) { return QStringLiteral("\"%1\"").arg(other.text); };
            if (first[i] >= 0 && laid[std::size_t(first[i])].line != cell.line && above[i] >= 0)
                moved << QStringLiteral("\"%1\" off the line of %2").arg(cell.text, where(laid[std::size_t(first[i])]));
            if (above[i] >= 0 && !overlap(laid[std::size_t(above[i])], cell))
                moved << QStringLiteral("\"%1\" not under %2").arg(cell.text, where(laid[std::size_t(above[i])]));
        }
        // A few of each paper's, and how many.
        if (!moved.isEmpty())
            broken << QStringLiteral("%1: %2 texts moved: %3").arg(paper.name).arg(moved.size()).arg(moved.mid(0, 2).join(QStringLiteral("; ")));
    }
    return broken;
}

} // namespace kivtest
