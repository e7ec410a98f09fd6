#include "on_paper.h"

#include "platform/print/printer_qt.h"

#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPdfWriter>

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

} // namespace

QStringList wordsBrokenOnPaper(const kiv::PrintDocument& doc)
{
    struct Paper {
        const char* name;
        QPageSize::PageSizeId size;
    };
    QStringList broken;
    for (const Paper& paper : {Paper{"Letter", QPageSize::Letter}, Paper{"A4", QPageSize::A4}}) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        QPdfWriter writer(&memory);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(paper.size), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Point));
        const std::unique_ptr<kiv::PrintMetrics> metrics = kiv::deviceMetrics(&writer);
        const double width = writer.width();

        // Every word of the texts, and every word the page holds: a word broken inside shows as
        // a word the texts have and the page has not.
        QHash<QString, int> words;
        for (const kiv::PrintLine& line : doc.lines())
            for (const kiv::PrintItem& item : line.items)
                if (item.kind == kiv::PrintItem::Kind::Text && !isRule(item.text))
                    for (const QString& w : wordsOf(item.text))
                        if (metrics->textWidth(line.font, w) <= width)
                            ++words[w];
        for (const kiv::PlacedPage& page : kiv::layoutDocument(doc, *metrics, width, writer.height()))
            for (const kiv::PlacedLine& line : page)
                for (const kiv::PlacedRun& run : line.runs)
                    if (!isRule(run.text))
                        for (const QString& w : wordsOf(run.text))
                            if (auto it = words.find(w); it != words.end() && --*it == 0)
                                words.erase(it);
        for (auto it = words.cbegin(); it != words.cend(); ++it)
            broken << QStringLiteral("%1: %2").arg(QLatin1String(paper.name), it.key());
    }
    broken.sort();
    return broken;
}

} // namespace kivtest
