#include "platform/print/printer_qt.h"

#include "platform/dialogs.h"
#include "platform/language.h"
#include "platform/print/pdf_fallback.h"
#include "platform/print/print_messages.h"
#include "platform/print/print_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QBuffer>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace kiv {

// ---- fonts ---------------------------------------------------------------------------------

QString resolvedFace(const QString& face)
{
    const QString f = face.trimmed();
    if (f.isEmpty() || f.compare(u"Arial", Qt::CaseInsensitive) == 0 || f.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(u"Times New Roman", Qt::CaseInsensitive) == 0 || f.compare(u"Times", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (f.compare(u"Courier New", Qt::CaseInsensitive) == 0 || f.compare(u"Courier", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return f;
}

QFont printFont(const PrintFont& font)
{
    QFont f(resolvedFace(font.face));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setKerning(false); // columns are counted in character widths; keep widths additive
    return f;
}

namespace {

// Text sizes as the printer will draw them. Each font is made once, and each text measured
// once in it: a long printout repeats its labels on every page. The texts kept are few (a
// printout's labels come back every page or so; its figures rarely do): a table of a great
// many figures neither fills the memory nor stops for long to grow its store of widths.
class DeviceMetrics : public PrintMetrics {
public:
    explicit DeviceMetrics(QPaintDevice* device)
        : device_(device)
    {
    }
    const QFont& font(const PrintFont& f) const { return entry(f).font; }
    double textWidth(const PrintFont& f, const QString& text) const override
    {
        Entry& e = entry(f);
        const auto it = e.widths.constFind(text);
        if (it != e.widths.constEnd())
            return *it;
        const double w = e.metrics.horizontalAdvance(text);
        if (e.widths.size() >= kKeptWidths)
            e.widths.clear();
        e.widths.insert(text, w);
        return w;
    }
    // The average character width as printers count tab columns: the small letters and the
    // blank weighted by how often they occur in English text. (The font's own average counts
    // every glyph it has, accents and symbols included, and comes out a third wider.)
    double averageCharWidth(const PrintFont& f) const override
    {
        Entry& e = entry(f);
        if (e.average < 0) {
            static constexpr int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                                56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
            double sum = 0;
            for (int i = 0; i < 26; ++i)
                sum += weights[i] * e.metrics.horizontalAdvance(QChar(u'a' + i));
            sum += weights[26] * e.metrics.horizontalAdvance(QChar(u' '));
            e.average = sum / 1000.0;
        }
        return e.average;
    }
    double lineHeight(const PrintFont& f) const override { return entry(f).metrics.lineSpacing(); }
    double ascent(const PrintFont& f) const override { return entry(f).metrics.ascent(); }

private:
    static constexpr qsizetype kKeptWidths = 4096;
    struct Entry {
        Entry(const PrintFont& k, QPaintDevice* device)
            : key(k)
            , font(printFont(k), device)
            , metrics(font, device)
        {
        }
        PrintFont key;
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
        double average = -1;
    };
    Entry& entry(const PrintFont& f) const
    {
        if (last_ && last_->key == f)
            return *last_;
        for (const auto& e : entries_)
            if (e->key == f)
                return *(last_ = e.get());
        entries_.push_back(std::make_unique<Entry>(f, device_));
        return *(last_ = entries_.back().get());
    }
    QPaintDevice* device_;
    mutable std::vector<std::unique_ptr<Entry>> entries_;
    mutable Entry* last_ = nullptr;
};

} // namespace

// ---- rich text -----------------------------------------------------------------------------

std::unique_ptr<QTextDocument> toTextDocument(const PageDocument& pd, double pixelsPerPoint)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont base(resolvedFace(pd.face));
    base.setPointSizeF(10);
    doc->setDefaultFont(base);
    QTextCursor cur(doc.get());
    bool atEmptyBlock = true; // the cursor stands in an empty block that the next paragraph may use

    for (std::size_t p = 0; p < pd.pages.size(); ++p) {
        const Page& page = pd.pages[p];
        for (std::size_t b = 0; b < page.blocks.size(); ++b) {
            const bool pageStart = p > 0 && b == 0;
            if (pageStart) {
                // The pages follow each other, a rule between them.
                QTextBlockFormat rule;
                rule.setTopMargin(12 * pixelsPerPoint);
                rule.setBottomMargin(12 * pixelsPerPoint);
                rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
                if (atEmptyBlock)
                    cur.setBlockFormat(rule);
                else
                    cur.insertBlock(rule);
                atEmptyBlock = false;
            }
            if (const auto* para = std::get_if<PageParagraph>(&page.blocks[b])) {
                QTextBlockFormat bf;
                if (pageStart)
                    bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                bf.setBottomMargin(2 * pixelsPerPoint);
                QTextCharFormat cf;
                cf.setFontPointSize(para->size > 0 ? para->size : 10);
                cf.setFontWeight(para->bold ? QFont::Bold : QFont::Normal);
                cf.setFontItalic(para->italic);
                if (atEmptyBlock) {
                    cur.setBlockFormat(bf);
                    cur.setBlockCharFormat(cf);
                } else {
                    cur.insertBlock(bf, cf);
                }
                cur.insertText(para->text, cf);
                atEmptyBlock = false;
                continue;
            }
            const auto& table = std::get<PageTable>(page.blocks[b]);
            const int columns = table.columnCount();
            if (columns == 0 || table.rows.empty())
                continue;
            QTextTableFormat tf;
            if (pageStart)
                tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            tf.setTopMargin(6 * pixelsPerPoint);
            tf.setBorder(std::max(1.0, 0.5 * pixelsPerPoint));
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setBorderBrush(QColor(128, 128, 128));
            tf.setBorderCollapse(true);
            tf.setCellSpacing(0);
            tf.setCellPadding(2 * pixelsPerPoint);
            tf.setHeaderRowCount(table.headerRows);
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            double total = 0;
            for (double w : table.columnWidths)
                total += w;
            if (total > 0 && static_cast<int>(table.columnWidths.size()) == columns) {
                QList<QTextLength> lengths;
                for (double w : table.columnWidths)
                    lengths << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);
                tf.setColumnWidthConstraints(lengths);
            }
            QTextTable* t = cur.insertTable(static_cast<int>(table.rows.size()), columns, tf);
            for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
                int c = 0;
                for (const PageCell& cell : table.rows[static_cast<std::size_t>(r)]) {
                    if (c >= columns)
                        break;
                    const int span = std::min(std::max(cell.span, 1), columns - c);
                    if (span > 1)
                        t->mergeCells(r, c, 1, span);
                    QTextCursor cc = t->cellAt(r, c).firstCursorPosition();
                    QTextBlockFormat cbf;
                    cbf.setAlignment(cell.alignRight ? Qt::AlignRight : Qt::AlignLeft);
                    cc.setBlockFormat(cbf);
                    QTextCharFormat cf;
                    cf.setFontWeight(cell.bold || r < table.headerRows ? QFont::Bold : QFont::Normal);
                    cc.insertText(cell.text, cf);
                    c += span;
                }
            }
            cur.movePosition(QTextCursor::End);
            atEmptyBlock = true;
        }
    }
    return doc;
}

// ---- the print service's errands -----------------------------------------------------------

namespace {

// A call to the print service on a thread of its own, so that the windows go on while it waits.
// The thread stands alone: once this object is gone (or told to give up) it ends by itself soon
// after, whatever the service does.
template <class Result>
class Errand {
public:
    template <class Work>
    explicit Errand(Work work)
        : state_(std::make_shared<State>())
    {
        auto run = [state = state_, work = std::move(work)]() mutable {
            Result result = work(state->giveUp, state->progress);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
            state->done = true;
            state->ready.notify_all();
        };
        try {
            std::thread(run).detach();
        } catch (const std::system_error&) {
            run(); // no thread to be had: the call waits here, still bounded
        }
    }
    ~Errand() { giveUp(); }
    Errand(const Errand&) = delete;
    Errand& operator=(const Errand&) = delete;

    // Waits at most ms for the answer; true once it is there.
    bool wait(int ms)
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        return state_->ready.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state_->done; });
    }
    void giveUp() { state_->giveUp.store(true); }
    // The answer, once wait() said it is there.
    const Result& result() const { return *state_->result; }
    // How far the work has come (the bytes handed over), for a caller that watches it stall.
    qint64 progress() const { return state_->progress.load(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        std::optional<Result> result;
        std::atomic<bool> giveUp{false};
        std::atomic<qint64> progress{0};
    };
    std::shared_ptr<State> state_;
};

// How long finding the default printer may take, and how long the print service may go without
// taking more of a document handed to it.
constexpr std::chrono::milliseconds kLookupLimit{5000};
constexpr std::chrono::milliseconds kStallLimit{8000};
// Beyond its own limit, how long an errand is waited for before it is left to end alone.
constexpr int kErrandGraceMs = 2000;

using Lookup = Errand<printservice::DefaultPrinter>;

std::unique_ptr<Lookup> startLookup()
{
    return std::make_unique<Lookup>([](const std::atomic<bool>& giveUp, std::atomic<qint64>&) {
        return printservice::findDefaultPrinter(kLookupLimit, giveUp);
    });
}

} // namespace

// ---- progress --------------------------------------------------------------------------------

// A printout from its start (the click that asks for it) to its end: while its document is
// built, its sheets laid out and drawn and handed to the printer, the windows go on repainting,
// at least every kEventsMs; after the delay a dialog tells how far it has come and offers Cancel.
// Until the dialog is up no key or click reaches the windows; once it is, the dialog keeps them
// from the user, as a message box does.
class PrintProgress : public PrintTicker {
public:
    PrintProgress(const QString& title, int delayMs)
        : title_(title)
        , delayMs_(delayMs)
    {
        clock_.start();
        lastEvents_.start();
    }
    ~PrintProgress() override { close(); }
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // While the printout is prepared; false once the user has cancelled.
    bool tick() override
    {
        if (cancelled_)
            return false;
        if (!dialog_ && clock_.elapsed() >= delayMs_) {
            open();
            handleEvents(false); // shown at once; the events keep their pace
        } else if (lastEvents_.elapsed() >= kEventsMs) {
            handleEvents();
        }
        return !cancelled_;
    }

    // The sheets are laid out: drawing them begins.
    void drawing(const QString& title, int sheets)
    {
        title_ = title;
        sheets_ = sheets;
        phase_ = Phase::Drawing;
        if (dialog_) {
            dialog_->setRange(0, sheets_);
            dialog_->setValue(0);
            dialog_->setLabelText(label(sheets_ - 1)); // grows the dialog only for a count of five digits or more
            dialog_->setLabelText(label(0));
        }
    }

    // done sheets are drawn; false once the user has cancelled.
    bool step(int done)
    {
        done_ = done;
        if (cancelled_)
            return false;
        if (!dialog_ && clock_.elapsed() >= delayMs_ && done < sheets_)
            open();
        if (dialog_) {
            dialog_->setValue(done);
            dialog_->setLabelText(label(done));
            handleEvents();
            return !cancelled_;
        }
        if (lastEvents_.elapsed() >= kEventsMs)
            handleEvents();
        return true;
    }

    // Waits for an errand of the print service's, the windows going on meanwhile: Looking while
    // the default printer is looked for, Sending (to the printer named) while the document is
    // handed over. `answered(ms)` waits at most ms for the answer and says whether it is there;
    // `stalled()` says when to stop waiting. Done, or why not.
    enum class Phase { Preparing, Looking, Drawing, Sending, Cancelling };
    enum class Wait { Answered, Cancelled, Stalled };
    template <class Answered, class Stalled>
    Wait await(Phase phase, const QString& printer, Answered&& answered, Stalled&& stalled)
    {
        if (answered(0))
            return Wait::Answered;
        phase_ = phase;
        printer_ = printer;
        if (dialog_) {
            dialog_->setRange(0, 0);
            grow(label(0));
            dialog_->setLabelText(label(0));
        }
        for (;;) {
            if (answered(kEventsMs / 2))
                return Wait::Answered;
            if (!dialog_ && clock_.elapsed() >= delayMs_)
                open();
            handleEvents();
            if (cancelled_)
                return Wait::Cancelled;
            if (stalled())
                return Wait::Stalled;
        }
    }

    // The printout is being taken back from the printer (after a Cancel, or a service that
    // stopped): the dialog stays up, or comes up after the delay, tells so and goes on
    // repainting while `answered(ms)` waits at most ms for the end, until it is there or limitMs
    // have passed; its Cancel, already pressed or of no use now, is disabled. Whether it came.
    template <class Answered>
    bool cancelling(Answered&& answered, qint64 limitMs)
    {
        phase_ = Phase::Cancelling;
        if (dialog_)
            showCancelling();
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (answered(kEventsMs / 2))
                return true;
            if (!dialog_ && clock_.elapsed() >= delayMs_) {
                open();
                showCancelling();
            }
            handleEvents();
            if (waited.elapsed() > limitMs)
                return answered(0);
        }
    }

    // Back to preparing the printout (after the default printer was looked for).
    void preparing()
    {
        if (phase_ == Phase::Preparing)
            return;
        phase_ = Phase::Preparing;
        if (dialog_)
            dialog_->setLabelText(label(0));
    }

    bool cancelled() const { return cancelled_; }
    int done() const { return done_; }

    // The dialog goes (before anything is told to the user).
    void close()
    {
        if (dialog_) {
            dialog_->hide();
            dialog_.reset();
            QApplication::restoreOverrideCursor();
        }
    }

private:
    static constexpr int kEventsMs = 40;

    void handleEvents(bool paced = true)
    {
        // A modal dialog takes the clicks of the others; without one no input goes anywhere.
        QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (paced)
            lastEvents_.restart();
        if (dialog_ && dialog_->wasCanceled())
            cancelled_ = true;
    }
    QString label(int done) const
    {
        switch (phase_) {
        case Phase::Preparing:
            return printing::preparingLabel(title_);
        case Phase::Looking:
            return printing::lookingLabel(title_);
        case Phase::Drawing:
            return pageLabel(std::min(done + 1, sheets_), sheets_);
        case Phase::Sending:
            return printing::sendingLabel(title_, printer_);
        case Phase::Cancelling:
            return printing::cancellingLabel(title_, printer_);
        }
        return QString();
    }
    QString pageLabel(int page, int sheets) const
    {
        return printing::pageLabel(title_, page, sheets);
    }
    // The dialog as the printout is taken back: shown again (a Cancel hides it), busy, the
    // Cancel button disabled.
    void showCancelling()
    {
        dialog_->setRange(0, 0);
        grow(label(0));
        dialog_->setLabelText(label(0));
        if (auto* button = dialog_->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
            button->setEnabled(false);
        dialog_->show();
    }
    // The dialog grows for a label wider than it, never shrinks.
    void grow(const QString& text)
    {
        const QString now = dialog_->labelText();
        dialog_->setLabelText(text);
        const int width = dialog_->sizeHint().width();
        dialog_->setLabelText(now);
        if (width > dialog_->minimumWidth()) {
            dialog_->setMinimumWidth(width);
            dialog_->adjustSize();
        }
    }
    void open()
    {
        dialog_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        dialog_->setObjectName(QStringLiteral("printProgress"));
        dialog_->setWindowTitle(QString::fromUtf16(kAppTitle));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        auto* cancel = new QPushButton(buttonText(vbCancel, gLanguage));
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        dialog_->setCancelButton(cancel);
        // While it is prepared the printout's length is unknown: the bar only shows it busy.
        dialog_->setRange(0, phase_ == Phase::Drawing ? sheets_ : 0);
        // As wide as it gets, so that the dialog keeps its size: for the last page's label, and
        // while the page count is not known yet, for the wider of the label now and that of a
        // four-digit count.
        const int count = phase_ == Phase::Drawing ? sheets_ : 9999;
        int width = 360;
        for (const QString& text : {pageLabel(count, count), label(0)}) {
            dialog_->setLabelText(text);
            width = std::max(width, dialog_->sizeHint().width());
        }
        dialog_->setMinimumWidth(width);
        dialog_->adjustSize();
        // The pointer over the dialog shows the program busy but the button usable.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        dialog_->show();
    }

    QString title_;
    QString printer_;
    int delayMs_;
    int sheets_ = 0;
    int done_ = 0;
    Phase phase_ = Phase::Preparing;
    bool cancelled_ = false;
    QElapsedTimer clock_, lastEvents_;
    std::unique_ptr<QProgressDialog> dialog_;
};

namespace {

// The sheets on the device, one page each, the progress told after each one; the user's
// Cancel stops the drawing, and so does a file that no longer takes what is drawn.
enum class DrawResult { Drawn, Failed, Cancelled };

DrawResult drawSheets(const std::vector<Sheet>& sheets, const DeviceMetrics& metrics, QPdfWriter& writer, QPainter& painter,
                      const QPointF& origin, PrintProgress& progress, const printing::PdfSink* sink)
{
    QPen border(QColor(128, 128, 128));
    border.setWidthF(kTableLineWidth * writer.resolution() / 72.0);
    const QPen text(Qt::black);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if ((i > 0 && !writer.newPage()) || (sink && sink->failed()))
            return DrawResult::Failed;
        const Sheet& sheet = sheets[i];
        painter.resetTransform();
        painter.translate(origin); // the sheet's texts are placed from the printed area's corner
        if (sheet.scale != 1)
            painter.scale(sheet.scale, sheet.scale); // a sheet fitted to its paper
        painter.setPen(text);
        const PrintFont* current = nullptr;
        for (const SheetText& t : sheet.texts) {
            if (!current || !(*current == t.font)) {
                painter.setFont(metrics.font(t.font));
                current = &t.font;
            }
            painter.drawText(QPointF(t.x, t.baseline), t.text);
        }
        if (!sheet.lines.empty()) {
            painter.setPen(border);
            for (const SheetLine& l : sheet.lines)
                painter.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
        }
        if (!progress.step(static_cast<int>(i) + 1))
            return DrawResult::Cancelled;
    }
    return DrawResult::Drawn;
}

// Device pixels to the inch of the printouts' pages.
constexpr int kResolution = 1200;

// Where a printout is laid out: the sheet, and on it the area printed on, the printer's own
// (its paper and the edges it cannot print on) or, for a PDF file, Letter with a quarter inch all
// round, as much as a desk printer leaves unprinted.
struct PrintArea {
    QPageLayout sheet; // the whole sheet, no margin
    QRectF area;       // the area printed on, in device pixels from the sheet's top left corner
};

PrintArea printAreaFor(const std::optional<printservice::Paper>& paper, int resolution)
{
    const QSizeF size = paper ? paper->size : QPageSize(QPageSize::Letter).sizePoints();
    const QMarginsF edges = paper ? paper->margins : QMarginsF(18, 18, 18, 18);
    // The sheet in millimetres, which a page size keeps to a hundredth, a known one by its name;
    // the edges are kept by the drawing itself: a PDF writer rounds its margins to whole points.
    constexpr double kMmPerPoint = 25.4 / 72.0;
    const QPageSize sheet(size * kMmPerPoint, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    const double px = resolution / 72.0;
    return PrintArea{QPageLayout(sheet, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter),
                     QRectF(edges.left() * px, edges.top() * px, (size.width() - edges.left() - edges.right()) * px,
                            (size.height() - edges.top() - edges.bottom()) * px)};
}

} // namespace

std::unique_ptr<PrintMetrics> deviceMetrics(QPaintDevice* device)
{
    return std::make_unique<DeviceMetrics>(device);
}

// ---- QtPrinter -----------------------------------------------------------------------------

QtPrinter::QtPrinter(Target target, int progressDelayMs)
    : target_(target)
    , progressDelayMs_(progressDelayMs)
{
}

namespace {

PrintOutcome cancelledOutcome(PrintProgress& progress)
{
    progress.close();
    MsgBox(printing::cancelledMessage(), vbOKOnly + vbInformation);
    return PrintOutcome{PrintOutcome::Status::Cancelled, QString()};
}

} // namespace

// A printout whose document is built: to the default printer when the lookup finds one, else (or
// with no lookup) to a PDF file.
template <class Layout>
PrintOutcome printThrough(const QString& title, Layout&& layout, PrintProgress& progress, Lookup* lookup)
{
    // Where it goes: the default printer, on its own paper; else a PDF file, the user told why.
    printservice::DefaultPrinter found;
    found.status = printservice::DefaultPrinter::Status::NoPrinter;
    if (lookup) {
        QElapsedTimer waited;
        waited.start();
        const auto wait = progress.await(
            PrintProgress::Phase::Looking, QString(), [&](int ms) { return lookup->wait(ms); },
            [&] { return waited.elapsed() > kLookupLimit.count() + kErrandGraceMs; });
        if (wait == PrintProgress::Wait::Cancelled)
            return cancelledOutcome(progress);
        if (wait == PrintProgress::Wait::Answered) {
            found = lookup->result();
        } else {
            lookup->giveUp(); // stuck beyond its own limit: left to end alone
            found.status = printservice::DefaultPrinter::Status::NotAnswering;
            found.server = printservice::serverAddress();
        }
        progress.preparing();
    }
    const bool toPrinter = found.status == printservice::DefaultPrinter::Status::Found;
    const printing::PdfReason why = printing::reasonOf(found);

    // A printout for the printer is drawn whole in memory before anything reaches the print
    // service, so that a Cancel while it is drawn sends nothing; a PDF file is drawn into its
    // in-progress file through the program's checked write, and takes its name once whole and
    // on the disk.
    QBuffer memory;
    std::optional<printing::PdfPrintout> file;
    std::optional<printing::PdfSink> sink;
    if (toPrinter) {
        memory.open(QIODevice::WriteOnly);
    } else {
        file.emplace(title);
        if (!file->begin()) {
            progress.close();
            MsgBox(printing::folderFailedMessage(why, file->folder()), vbOKOnly + vbExclamation);
            return PrintOutcome{};
        }
        sink.emplace(*file);
    }
    std::optional<QPdfWriter> writer;
    if (toPrinter)
        writer.emplace(&memory);
    else
        writer.emplace(&*sink);
    writer->setResolution(kResolution);
    const PrintArea where = printAreaFor(toPrinter ? found.paper : std::nullopt, kResolution);
    writer->setPageLayout(where.sheet);
    writer->setTitle(title.isEmpty() ? QStringLiteral("Kiv_2000") : title);
    writer->setCreator(QStringLiteral("Kiv_2000"));

    const auto fileFailed = [&] {
        progress.close();
        file->drop();
        MsgBox(printing::fileFailedMessage(why, file->folder(), file->error()), vbOKOnly + vbExclamation);
        return PrintOutcome{};
    };
    const auto drawFailed = [&] {
        if (file)
            return fileFailed();
        progress.close();
        MsgBox(printing::drawFailedMessage(found.name), vbOKOnly + vbExclamation);
        return PrintOutcome{};
    };

    // The sheets are laid out before anything is drawn, so that a Cancel while they are laid out
    // leaves nothing to drop.
    const DeviceMetrics metrics(&*writer);
    const std::vector<Sheet> sheets = layout(metrics, where.area.size(), kResolution / 72.0, progress);
    if (progress.cancelled()) {
        if (file)
            file->drop();
        return cancelledOutcome(progress);
    }
    progress.drawing(title, static_cast<int>(sheets.size()));
    QPainter painter;
    if (!painter.begin(&*writer))
        return drawFailed();
    const DrawResult drawn = drawSheets(sheets, metrics, *writer, painter, where.area.topLeft(), progress, sink ? &*sink : nullptr);
    const bool ended = painter.end();
    writer.reset(); // the document is complete
    if (drawn == DrawResult::Cancelled) {
        if (file)
            file->drop();
        return cancelledOutcome(progress);
    }
    if (drawn != DrawResult::Drawn || !ended)
        return drawFailed();

    if (file) {
        if (!sink->flushHeld())
            return fileFailed();
        const QString pdf = file->finish();
        if (pdf.isEmpty())
            return fileFailed();
        progress.close(); // gone before anything is told
        MsgBox(printing::savedMessage(why, pdf), vbOKOnly + (why.what.isEmpty() ? vbInformation : vbExclamation));
        return PrintOutcome{PrintOutcome::Status::SavedAsPdf, pdf};
    }

    // The whole document goes to the printer as one job, which counts as printed only once the
    // print service has taken it; while it is handed over, Cancel takes it back.
    memory.close();
    const QByteArray pdf = memory.data();
    const QString printerName = found.name;
    const QString jobName = title.isEmpty() ? QStringLiteral("Kiv_2000") : title; // as the printer lists the job
    const QString media = found.paper ? found.paper->media : QString();
    const printservice::JobOptions options = found.options;
    Errand<printservice::Handover> handover([=](const std::atomic<bool>& giveUp, std::atomic<qint64>& sent) {
        return printservice::handOver(printerName, jobName, pdf, media,
                                      kStallLimit, giveUp, [&sent](qint64 taken) { sent.store(taken); }, options);
    });
    // Past its own limit for a stall, the errand is waited for a little more, then told to give up.
    QElapsedTimer still;
    still.start();
    qint64 seen = -1;
    const auto wait = progress.await(
        PrintProgress::Phase::Sending, printerName, [&](int ms) { return handover.wait(ms); },
        [&] {
            if (handover.progress() != seen) {
                seen = handover.progress();
                still.restart();
            }
            return still.elapsed() > kStallLimit.count() + kErrandGraceMs;
        });
    using H = printservice::Handover::Status;
    using Left = printservice::Handover::Left;
    const bool userCancelled = wait == PrintProgress::Wait::Cancelled;
    printservice::Handover result;
    if (wait == PrintProgress::Wait::Answered) {
        result = handover.result();
    } else {
        // Given up, the errand cancels the job it has begun, whatever answer comes late, and says
        // what the printer keeps of it; meanwhile the dialog says so.
        handover.giveUp();
        if (progress.cancelling([&](int ms) { return handover.wait(ms); }, kStallLimit.count() + kErrandGraceMs)) {
            result = handover.result();
        } else {
            result.status = H::NotAnswering;
            result.left = Left::Unknown;
        }
        if (!userCancelled) {
            // Given up for a stall: told as one, unless the printer took the whole job meanwhile.
            if (result.status == H::NotCancelled)
                result.status = H::Taken;
            else if (result.status == H::Cancelled)
                result.status = H::NotAnswering;
        }
    }
    progress.close(); // gone before anything is told
    if (userCancelled && result.status == H::Taken)
        result.status = H::NotCancelled; // the Cancel came after the printer had answered
    if (userCancelled && result.status != H::NotCancelled)
        result.status = H::Cancelled; // the user's Cancel is the outcome, whatever stopped the handover
    switch (result.status) {
    case H::Taken:
        return PrintOutcome{PrintOutcome::Status::Printed, QString()};
    case H::Cancelled:
        if (result.left == Left::Unknown)
            MsgBox(printing::cancelFailedMessage(printerName, result.job, jobName), vbOKOnly + vbExclamation);
        else
            MsgBox(printing::cancelledMessage(), vbOKOnly + vbInformation);
        return PrintOutcome{PrintOutcome::Status::Cancelled, QString()};
    case H::NotCancelled:
        MsgBox(printing::notCancelledMessage(printerName), vbOKOnly + vbInformation);
        return PrintOutcome{PrintOutcome::Status::Cancelled, QString()};
    default:
        return printing::savedInstead(title, pdf, printing::reasonOf(result, printerName, jobName));
    }
}

// A printout started before its document is built: the progress runs from the start, and the
// default printer is looked for meanwhile.
class QtPrinter::Job : public PrintJob {
public:
    Job(QtPrinter& printer, const QString& title)
        : printer_(printer)
        , progress_(title, printer.progressDelayMs_)
    {
        if (printer.target_ == Target::System)
            lookup_ = startLookup();
    }
    bool tick() override { return progress_.tick(); }
    bool cancelled() const override { return progress_.cancelled(); }

    PrintOutcome print(const PrintDocument& doc) override
    {
        if (progress_.cancelled())
            return cancelledOutcome(progress_); // nothing was begun on the printer
        return printThrough(
            doc.title(),
            [&](const PrintMetrics& metrics, QSizeF area, double, PrintTicker& ticker) {
                return fittedSheetsOf(doc, metrics, area.width(), area.height(), &ticker);
            },
            progress_, lookup_.get());
    }
    PrintOutcome print(const PageDocument& pd) override
    {
        if (progress_.cancelled())
            return cancelledOutcome(progress_); // nothing was begun on the printer
        return printThrough(
            pd.title,
            [&](const PrintMetrics& metrics, QSizeF area, double unitsPerPoint, PrintTicker& ticker) {
                return sheetsOf(pd, metrics, area.width(), area.height(), unitsPerPoint, &ticker);
            },
            progress_, lookup_.get());
    }

private:

    QtPrinter& printer_;
    PrintProgress progress_;
    std::unique_ptr<Lookup> lookup_;
};

std::unique_ptr<PrintJob> QtPrinter::start(const QString& title)
{
    return std::make_unique<Job>(*this, title);
}

PrintOutcome QtPrinter::print(const PrintDocument& doc)
{
    return Job(*this, doc.title()).print(doc);
}

PrintOutcome QtPrinter::print(const PageDocument& pd)
{
    return Job(*this, pd.title).print(pd);
}

} // namespace kiv
