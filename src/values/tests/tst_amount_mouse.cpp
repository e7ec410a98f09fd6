// The amount boxes of both entry windows as the mouse meets them. The click that brings the
// focus into a typed box leaves its whole text selected, so that what the user types replaces
// the amount; a click into the box that already has the focus places the caret, and a drag
// selects what it covers, as in any text box. The totals of the one-year window pass Enter on
// and are never typed in, whatever the click. Every gesture goes through the window as the
// window system delivers it: the window finds the box under the pointer and gives it the focus.
#include "one_year_window.h"
#include "shell/module1.h"
#include "test_support.h"
#include "values3/frm_my_values_v3.h"

#include <QApplication>
#include <QWindow>

using namespace Qt::StringLiterals;
using onewindow::focused;

namespace {

enum class Gesture {
    Click,          // a click into a box without the focus
    SecondClick,    // a click, then another one near the end of the text
    DragInFocused,  // a click, then a drag over the first two characters
    DragArriving,   // a drag over the first two characters of a box without the focus
};

// The window as the edition menu's Start leaves it, every box "0", shown and active; then the
// amount written into the named box, as Restore writes a saved figure.
QWidget* shownWindow(const QString& name, const QString& box, const QString& amount)
{
    gLanguage = 0;
    if (name == u"frmMyValues"_s) {
        onewindow::openWindow();
    } else {
        FrmMyValuesV3& w = frmMyValuesV3();
        for (kiv::TextBox* b : w.amountBoxes())
            b->setText(u"0"_s);
        w.Show();
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the three-year window did not become active");
    }
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            window = top;
    if (window)
        if (auto* b = window->findChild<kiv::TextBox*>(box))
            b->setText(amount);
    // The window draws the figure before the user points at it.
    QApplication::processEvents();
    return window;
}

// A point of the box, in the window's coordinates, where a press puts the caret before the
// character at `position` (the text's length: after the last one): the middle of the run of
// pixels that give that place.
QPoint placeOf(QLineEdit& box, int position)
{
    const int y = box.height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < box.width(); ++x)
        if (box.cursorPositionAt(QPoint(x, y)) == position) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0)
        return {};
    return box.mapTo(box.window(), QPoint((first + last) / 2, y));
}

QPoint middleOf(const QWidget& box)
{
    return box.mapTo(box.window(), box.rect().center());
}

} // namespace

class TestAmountMouse : public QObject {
    Q_OBJECT
private slots:
    void typingAfterAClick_data();
    void typingAfterAClick();
};

void TestAmountMouse::typingAfterAClick_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("amount");  // the box's text before the gesture
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("selected"); // the box's selected text after the gesture
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entered");  // the box's text after Enter
    QTest::addColumn<QString>("next");     // the box that has the focus after Enter
    QTest::addColumn<QString>("total");    // a total that follows the box, and its text
    QTest::addColumn<QString>("totalText");

    const QString one = u"frmMyValues"_s;
    const QString three = u"frmMyValuesV3"_s;
    QTest::newRow("one year, bank loans") << one << u"txtBanks"_s << u" 60000"_s << Gesture::Click << u" 60000"_s << u"5"_s
                                          << u" 5"_s << u"txtPaper"_s << u"txtTliab"_s << u"5"_s;
    QTest::newRow("one year, inventory") << one << u"txtInv"_s << u"1500"_s << Gesture::Click << u"1500"_s << u"75"_s << u" 75"_s
                                         << u"txtCA"_s << u"txtToa"_s << u"75"_s;
    QTest::newRow("one year, share capital") << one << u"txtShareC"_s << u" 950"_s << Gesture::Click << u" 950"_s << u"-12.5"_s
                                             << u"-12.5"_s << u"txtRetEarn"_s << u"txtEquity1"_s << u"-12.5"_s;
    QTest::newRow("one year, profit after tax") << one << u"txtProfitAfterTax"_s << u" 50"_s << Gesture::Click << u" 50"_s
                                                << u"8"_s << u" 8"_s << u"cmdView"_s << QString() << QString();
    QTest::newRow("three years, 1999 equity") << three << u"txtEquity1Year3"_s << u"2234600"_s << Gesture::Click << u"2234600"_s
                                              << u"6"_s << u"6"_s << u"txtOperatingRevenueYear3"_s << QString() << QString();
    QTest::newRow("three years, 1998 liabilities") << three << u"txtTliabYear2"_s << u"560000"_s << Gesture::Click << u"560000"_s
                                                   << u"5"_s << u"5"_s << u"txtEquity1Year2"_s << QString() << QString();
    QTest::newRow("three years, 1998 sales") << three << u"txtSalesYear2"_s << u"7452600"_s << Gesture::Click << u"7452600"_s
                                             << u"12.34567"_s << u"12.3457"_s << u"txtGrossProfitYear2"_s << QString() << QString();
    QTest::newRow("three years, 1997 profit after tax")
        << three << u"txtAfterTaxProfitYear1"_s << u"-71208"_s << Gesture::Click << u"-71208"_s << u"7"_s << u"7"_s << u"cmdView"_s
        << QString() << QString();

    // Inside the box that has the focus the mouse edits as in any text box.
    QTest::newRow("one year, second click") << one << u"txtBanks"_s << u" 60000"_s << Gesture::SecondClick << QString() << u"5"_s
                                            << u" 600005"_s << u"txtPaper"_s << u"txtTliab"_s << u"600005"_s;
    QTest::newRow("three years, second click") << three << u"txtTliabYear2"_s << u"560000"_s << Gesture::SecondClick << QString()
                                               << u"5"_s << u"5600005"_s << u"txtEquity1Year2"_s << QString() << QString();
    QTest::newRow("one year, drag in the box") << one << u"txtBanks"_s << u"60000"_s << Gesture::DragInFocused << u"60"_s << u"9"_s
                                               << u" 9000"_s << u"txtPaper"_s << u"txtTliab"_s << u"9000"_s;
    QTest::newRow("three years, drag in the box") << three << u"txtSalesYear2"_s << u"7452600"_s << Gesture::DragInFocused << u"74"_s
                                                  << u"1"_s << u"152600"_s << u"txtGrossProfitYear2"_s << QString() << QString();
    // A drag that brings the focus keeps the part it covers: the user chose it.
    QTest::newRow("one year, drag into the box") << one << u"txtAr"_s << u"60000"_s << Gesture::DragArriving << u"60"_s << u"9"_s
                                                 << u" 9000"_s << u"txtInv"_s << u"txtToa"_s << u"9000"_s;
    QTest::newRow("three years, drag into the box") << three << u"txtTliabYear2"_s << u"560000"_s << Gesture::DragArriving << u"56"_s
                                                    << u"1"_s << u"10000"_s << u"txtEquity1Year2"_s << QString() << QString();

    // A total is never typed in: a click places the caret, typing changes nothing and Enter
    // goes on to the next typed box.
    QTest::newRow("one year, total liabilities") << one << u"txtTliab"_s << u"60000"_s << Gesture::Click << QString() << u"5"_s
                                                 << u"60000"_s << u"txtShareC"_s << QString() << QString();
    QTest::newRow("one year, total equity, second click") << one << u"txtEquity1"_s << u"950"_s << Gesture::SecondClick << QString()
                                                          << u"5"_s << u"950"_s << u"txtCurrentAssets"_s << QString() << QString();
}

void TestAmountMouse::typingAfterAClick()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, amount);
    QFETCH(Gesture, gesture);
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(QString, entered);
    QFETCH(QString, next);
    QFETCH(QString, total);
    QFETCH(QString, totalText);
    kivtest::Program program;
    QWidget* w = shownWindow(window, box, amount);
    QVERIFY(w);
    QWindow* handle = w->windowHandle();
    QVERIFY(handle);
    auto* b = w->findChild<kiv::TextBox*>(box);
    QVERIFY(b);
    QVERIFY(focused() != b);

    const QPoint middle = middleOf(*b);
    QCOMPARE(w->childAt(middle), b); // nothing covers the box
    // A drag over the box's first two characters.
    const auto drag = [&] {
        const QPoint from = placeOf(*b, 0);
        const QPoint to = placeOf(*b, 2);
        QVERIFY(!from.isNull() && !to.isNull());
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    };
    if (gesture == Gesture::DragArriving) {
        drag();
    } else {
        QTest::mouseClick(handle, Qt::LeftButton, {}, middle);
    }
    QCOMPARE(focused(), b);
    if (gesture == Gesture::SecondClick) {
        // Near the end: the caret goes after the last character.
        const QPoint end = placeOf(*b, int(b->text().size()));
        QVERIFY(!end.isNull());
        QTest::mouseClick(handle, Qt::LeftButton, {}, end);
        QCOMPARE(b->cursorPosition(), int(b->text().size()));
    } else if (gesture == Gesture::DragInFocused) {
        QCOMPARE(b->selectedText(), b->text()); // the click that brought the focus
        drag();
    }
    QCOMPARE(focused(), b);
    QCOMPARE(b->selectedText(), selected);

    QTest::keyClicks(b, typed);
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(b->text(), entered);
    QCOMPARE(focused() ? focused()->objectName() : u"(none)"_s, next);
    if (!total.isEmpty())
        QCOMPARE(w->findChild<kiv::TextBox*>(total)->text(), totalText);
    QVERIFY(program.dialogs.prompts().empty());
}

KIV_TEST_MAIN(TestAmountMouse)
#include "tst_amount_mouse.moc"
