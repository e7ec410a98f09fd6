#pragma once
#include <QFont>
#include <QMargins>
#include <QSizeF>
#include <QString>
#include <optional>

// A control's text that does not fit its rectangle at the control's font is drawn smaller, as
// far as needed, down to a readable floor; the control keeps its font and its rectangle. A
// number that does not fit even there is not drawn cut, where what is left of it would read as
// another number: a mark that no one can take for a number stands in its place. The fitting is
// a computation on font metrics alone, so it can be checked without a control.
namespace kiv::textfit {

// The smallest size a text is drawn at, in points; below it a text other than a number is left
// cut rather than made unreadable.
inline constexpr double kSmallestPointSize = 6.0;
// The sizes tried below the control's own: every quarter point.
inline constexpr double kPointStep = 0.25;

// True when the text, laid out by the drawing flags (alignment, Qt::TextWordWrap,
// Qt::TextShowMnemonic, ...) in a rectangle of the room's size, stays within it.
bool fits(const QString& text, const QFont& font, QSizeF room, int flags);

// The point size the text is drawn at: the font's own when the text fits at it (or the font has
// no point size), otherwise the largest size below it, in quarter points, at which it fits; the
// smallest size when none fits.
double fittingPointSize(const QString& text, const QFont& font, QSizeF room, int flags);

// The font at that size.
QFont fittingFont(const QString& text, const QFont& font, QSizeF room, int flags);

// True when the text is a number as the windows show one: blanks around it allowed, an optional
// sign, digits with at most one period (at least one digit), and an optional exponent (E or D,
// an optional sign, digits). "12.50", " 1000", "-99999900.00", " 1.234568E+07" are numbers;
// "...", "", "12,5", "75 %" and words are not.
bool isNumber(const QString& text);

// The character of the mark drawn in place of a number that cannot be shown whole.
inline constexpr char16_t kMarkCharacter = u'#';

// What a control draws of its text, and at which font.
struct Shown {
    QString text;
    QFont font;
    // The text is a number that does not fit even at the smallest size: `text` is the mark, a
    // run of kMarkCharacter as long as fits the room (at least one), at the control's font or,
    // when not even one fits at it, at the size one fits at.
    bool mark = false;
    // A text box's line: the margins, top and bottom, between which the box centres it (none
    // when the box's own centring shows it whole).
    QMargins margins{};
    friend bool operator==(const Shown&, const Shown&) = default;
};

// The text at its fitting font when it fits there; otherwise the mark for a number, and for any
// other text the text itself at the smallest size (cut, as a long caption is).
Shown shownText(const QString& text, const QFont& font, QSizeF room, int flags);

// ---- a text box's one line, down ----------------------------------------------------------
//
// A text box centres its one line on the rows inside its frame, between its text margins, and
// draws no further than them: a line taller than those rows loses its top and bottom, and a
// neighbour laid over the box hides the rows it covers. The figures of the line are drawn whole
// all the same: where the box's own centring would cut their ink (the pixels the glyphs really
// paint), the line is centred instead, by margins, on the rows that show; and a font too tall
// even for those is drawn smaller, as a text too wide is.

// The rows of a box, in pixels from its top: those inside its frame, and of them the ones that
// show, not covered by a neighbour.
struct LineRoom {
    int contentsTop = 0;
    int contentsHeight = 0;
    int visibleTop = 0;
    int visibleHeight = 0;
    // Pixels of the screen per pixel of the box: ink is measured as it is painted there.
    double devicePixelRatio = 1.0;
    friend bool operator==(const LineRoom&, const LineRoom&) = default;
};

// The rows the ink of the text at the font takes, in pixels (fractions of one on a screen of
// more than one pixel per pixel), from the top of the line as a box places it; together with
// those of the ten digits, so that a figure being typed keeps its place. Empty: nothing.
struct Ink {
    double top = 0;
    double bottom = 0;
    bool isEmpty() const { return bottom <= top; }
};
Ink lineInk(const QString& text, const QFont& font, double devicePixelRatio);

// The margins, top and bottom, between which a box's centring draws the line's ink whole within
// the rows that show: none when its own centring does, else those that centre the ink on them;
// nothing when no margins can (the ink is taller than the rows that show).
std::optional<QMargins> lineMargins(const QString& text, const QFont& font, const LineRoom& room);

// The margins for a line the font of which stays (the box being typed in): lineMargins, or
// when the ink is too tall for the rows that show, those that centre the line on them.
QMargins nearestLineMargins(const QString& text, const QFont& font, const LineRoom& room);

// What a text box draws of its text: as shownText with a room `width` pixels wide, the text
// also whole down (lineMargins), a number that fits at no size drawn as the mark.
Shown shownLine(const QString& text, const QFont& font, double width, const LineRoom& room, int flags);

// The last fit of one control, so that painting it again costs nothing while its text, font,
// room and flags stay the same.
class FitCache {
public:
    Shown shown(const QString& text, const QFont& font, QSizeF room, int flags);
    Shown shownLine(const QString& text, const QFont& font, double width, const LineRoom& room, int flags);

private:
    bool valid_ = false;
    bool line_ = false;
    QString text_;
    QFont font_;
    QSizeF room_;
    LineRoom lineRoom_;
    int flags_ = 0;
    Shown shown_;
};

} // namespace kiv::textfit
