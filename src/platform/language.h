#pragma once
// The user's language, taken once by the start screen's language buttons: 0 English, 1 French.
// The platform's own messages (printer, help, spreadsheet files, reports) are given in it. It is
// one of the shared module's variables for the windows; it lives here, below them, so that the
// platform layers need nothing of the windows to speak the user's language.
#include <QString>
#include <QStringView>
#include <cstdint>

inline std::int16_t gLanguage = 0; // 0 English, 1 French

// A text given in both languages, in the one asked for: the English text for 0, else the French.
inline QString inLanguage(int language, QStringView english, QStringView french)
{
    return (language == 0 ? english : french).toString();
}

// The same in the user's language.
inline QString inLanguage(QStringView english, QStringView french)
{
    return inLanguage(gLanguage, english, french);
}
