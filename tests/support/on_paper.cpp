#include "on_paper.h"

#include "platform/print/printer_qt.h"
#include "test_support.h"

#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPdfWriter>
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
    QStringList broken;
    for (const Paper& paper : papers()) {
        // Every word of the texts no wider than the room it prints in (a paragraph's: the
        // line; a cell's: its columns less their borders and paddings, a word wider than that
        // can only be cut there).
        QHash<QString, int> words;
        const auto count = [&](const QString& text, const kiv::PrintFont& font, double room) {
            if (!isRule(text))
                for (const QString& w : wordsOf(text))
                    if (metrics.textWidth(font, w) <= room)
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

} // namespace kivtest
