#include "platform/text_fit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace kiv::textfit {

namespace {
// Metrics are fractional; a text that meets its room exactly fits.
constexpr double kTolerance = 0.01;

QFont atSize(const QFont& font, double points)
{
    QFont f(font);
    f.setPointSizeF(points);
    return f;
}

// The largest size, from the font's own down in quarter points, at which `whole` holds; the
// smallest size when it holds at none, the font's own when it has no point size.
template <class Whole>
double largestWholeSize(const QFont& font, Whole whole)
{
    const double own = font.pointSizeF();
    if (own <= 0 || whole(font) || own <= kSmallestPointSize)
        return own;
    for (double size = std::ceil(own / kPointStep - 1) * kPointStep; size >= kSmallestPointSize; size -= kPointStep)
        if (whole(atSize(font, size)))
            return size;
    return kSmallestPointSize;
}

QFont atFitted(const QFont& font, double size)
{
    return size == font.pointSizeF() ? font : atSize(font, size);
}

// Every digit, so that a figure's place does not move as its digits are typed.
const QString kDigits = QStringLiteral("0123456789");
} // namespace

bool fits(const QString& text, const QFont& font, QSizeF room, int flags)
{
    if (text.isEmpty())
        return true;
    const QRectF used = QFontMetricsF(font).boundingRect(QRectF(QPointF(0, 0), room), flags, text);
    return used.width() <= room.width() + kTolerance && used.height() <= room.height() + kTolerance;
}

double fittingPointSize(const QString& text, const QFont& font, QSizeF room, int flags)
{
    // A font set in pixels, or a control of no size (nothing of it can be seen), keeps its font.
    if (room.width() <= 0 || room.height() <= 0)
        return font.pointSizeF();
    return largestWholeSize(font, [&](const QFont& f) { return fits(text, f, room, flags); });
}

QFont fittingFont(const QString& text, const QFont& font, QSizeF room, int flags)
{
    return atFitted(font, fittingPointSize(text, font, room, flags));
}

bool isNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype mantissa = digits();
    if (i < t.size() && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == t.size();
}

Shown shownText(const QString& text, const QFont& font, QSizeF room, int flags)
{
    const QFont fitted = fittingFont(text, font, room, flags);
    if (!isNumber(text) || fits(text, fitted, room, flags))
        return Shown{text, fitted, false};
    // A cell of spreadsheet fashion: as many marks as the room holds.
    const QString one(1, QChar(kMarkCharacter));
    const QFont markFont = fits(one, font, room, flags) ? font : fittingFont(one, font, room, flags);
    const double advance = QFontMetricsF(markFont).horizontalAdvance(one);
    qsizetype count = advance > 0 ? static_cast<qsizetype>(std::floor((room.width() + kTolerance) / advance)) : 1;
    count = std::max<qsizetype>(count, 1);
    while (count > 1 && !fits(one.repeated(count), markFont, room, flags))
        --count;
    return Shown{one.repeated(count), markFont, true};
}

Ink lineInk(const QString& text, const QFont& font, double devicePixelRatio)
{
    // Drawn as a box draws its line (Qt's line edit): laid out as one line, whose top is put
    // where the box's own font metrics put it, on a whole pixel.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QFontMetrics fm(font);
    const int pad = std::max(fm.height(), 1);
    const int width = std::max(fm.horizontalAdvance(text), fm.horizontalAdvance(kDigits)) + 2 * pad;
    const int height = fm.height() + 2 * pad;
    QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        for (const QString& line : {kDigits, text}) {
            if (line.isEmpty())
                continue;
            QTextLayout layout(line, font, &image);
            layout.beginLayout();
            const QTextLine l = layout.createLine();
            layout.endLayout();
            layout.draw(&p, QPointF(pad, pad - (qRound(l.ascent()) - fm.ascent())));
        }
    }
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0xffffffffu) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    }
    if (first < 0)
        return Ink{};
    return Ink{first / ratio - pad, (last + 1) / ratio - pad};
}

namespace {
// Where a box's centring between the margins puts the ink: its middle, or nothing when the ink
// is not whole within the margins and the rows that show.
std::optional<double> inkMiddle(const Ink& ink, int lineHeight, const LineRoom& room, int top, int bottom)
{
    const int from = room.contentsTop + top;
    const int height = room.contentsHeight - top - bottom;
    // As Qt's line edit centres its line: on whole pixels, halves rounded toward zero.
    const int line = from + (height - lineHeight + 1) / 2;
    const double a = line + ink.top;
    const double b = line + ink.bottom;
    const int visibleEnd = room.visibleTop + room.visibleHeight;
    if (a < from - kTolerance || b > from + height + kTolerance || a < room.visibleTop - kTolerance || b > visibleEnd + kTolerance)
        return std::nullopt;
    return (a + b) / 2;
}

// The height of the line a box centres: its font's, or its text's where that is taller.
int lineHeightOf(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    return std::max(fm.boundingRect(text).height(), fm.height());
}
} // namespace

std::optional<QMargins> lineMargins(const QString& text, const QFont& font, const LineRoom& room)
{
    if (room.contentsHeight <= 0 || room.visibleHeight <= 0)
        return QMargins();
    const Ink ink = lineInk(text, font, room.devicePixelRatio);
    if (ink.isEmpty())
        return QMargins();
    if (ink.bottom - ink.top > room.visibleHeight + kTolerance)
        return std::nullopt;
    const int lineHeight = lineHeightOf(text, font);
    if (inkMiddle(ink, lineHeight, room, 0, 0))
        return QMargins();
    // The margins that centre the ink best on the rows that show; of equals, the narrowest.
    const double middle = room.visibleTop + room.visibleHeight / 2.0;
    std::optional<QMargins> best;
    double bestOff = 0;
    for (int top = 0; top < room.contentsHeight; ++top)
        for (int bottom = 0; top + bottom < room.contentsHeight; ++bottom) {
            const std::optional<double> at = inkMiddle(ink, lineHeight, room, top, bottom);
            if (!at)
                continue;
            const double off = std::abs(*at - middle);
            if (!best || off < bestOff - 1e-9 || (off < bestOff + 1e-9 && top + bottom < best->top() + best->bottom())) {
                best = QMargins(0, top, 0, bottom);
                bestOff = off;
            }
        }
    return best;
}

QMargins nearestLineMargins(const QString& text, const QFont& font, const LineRoom& room)
{
    if (const std::optional<QMargins> m = lineMargins(text, font, room))
        return *m;
    return QMargins(0, room.visibleTop - room.contentsTop, 0,
                    room.contentsTop + room.contentsHeight - room.visibleTop - room.visibleHeight);
}

Shown shownLine(const QString& text, const QFont& font, double width, const LineRoom& room, int flags)
{
    // Across as any caption; down, whole where the box's centring or margins of its own put it.
    const QSizeF across(width, QWIDGETSIZE_MAX);
    const auto whole = [&](const QString& t, const QFont& f) { return fits(t, f, across, flags) && lineMargins(t, f, room).has_value(); };
    // A box of no width (nothing of it can be seen) keeps its font.
    const auto fitted = [&](const QString& t) {
        return width > 0 ? atFitted(font, largestWholeSize(font, [&](const QFont& f) { return whole(t, f); })) : font;
    };
    const QFont textFont = fitted(text);
    if (!isNumber(text) || whole(text, textFont))
        return Shown{text, textFont, false, nearestLineMargins(text, textFont, room)};
    // As many marks as the room holds, at the box's font or the size one fits at.
    const QString one(1, QChar(kMarkCharacter));
    const QFont markFont = fitted(one);
    const double advance = QFontMetricsF(markFont).horizontalAdvance(one);
    qsizetype count = advance > 0 ? static_cast<qsizetype>(std::floor((width + kTolerance) / advance)) : 1;
    count = std::max<qsizetype>(count, 1);
    while (count > 1 && !fits(one.repeated(count), markFont, across, flags))
        --count;
    return Shown{one.repeated(count), markFont, true, nearestLineMargins(one, markFont, room)};
}

Shown FitCache::shown(const QString& text, const QFont& font, QSizeF room, int flags)
{
    if (!valid_ || line_ || text != text_ || font != font_ || room != room_ || flags != flags_) {
        shown_ = shownText(text, font, room, flags);
        text_ = text;
        font_ = font;
        room_ = room;
        flags_ = flags;
        line_ = false;
        valid_ = true;
    }
    return shown_;
}

Shown FitCache::shownLine(const QString& text, const QFont& font, double width, const LineRoom& room, int flags)
{
    const QSizeF across(width, 0);
    if (!valid_ || !line_ || text != text_ || font != font_ || across != room_ || room != lineRoom_ || flags != flags_) {
        shown_ = textfit::shownLine(text, font, width, room, flags);
        text_ = text;
        font_ = font;
        room_ = across;
        lineRoom_ = room;
        flags_ = flags;
        line_ = true;
        valid_ = true;
    }
    return shown_;
}

} // namespace kiv::textfit
