#pragma once
class QApplication;
class QWidget;

namespace kiv {
// Application-wide settings every run makes (also the GUI tests): no end on the last window
// closed (only End stops the program), the program's fonts, numbers with a period, the
// hourglass during a long read of an Access file.
// At the program's end the windows go at once (see End), and while a Save or a Restore is
// waited for the way out of the program stays open.
void setupApplication(QApplication& app);

// Marks a control that leads out of the program (a window's Exit button): the user can use it
// while a Save or a Restore waits for its disk, when the rest of the window takes no input.
inline constexpr char kLeadsOut[] = "kivLeadsOut";
void leadsOut(QWidget* control);
} // namespace kiv
