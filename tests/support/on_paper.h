#pragma once
// A printout as the common papers take it: laid out with the program's own fonts on Letter and on
// A4, each less a quarter inch all round (the edges a desk printer leaves unprinted), to find what
// the page's edge would do to its words.
#include "platform/print/printer.h"

#include <QStringList>
#include <QTest>

namespace kivtest {

// The words of the document's texts that a line would break inside on Letter or on A4, each
// "paper: word"; empty when every word is printed whole. A word wider than a whole line, which can
// only be cut, and rules, which end at the margin, are not counted.
QStringList wordsBrokenOnPaper(const kiv::PrintDocument& doc);

} // namespace kivtest

// Fails the running test, naming the words, when a word of the document would be broken on
// Letter or on A4.
#define KIV_VERIFY_WORDS_WHOLE(doc)                                                          \
    do {                                                                                     \
        const QStringList kivBroken_ = kivtest::wordsBrokenOnPaper(doc);                     \
        QVERIFY2(kivBroken_.isEmpty(), qPrintable(QStringLiteral("words broken on paper: ") \
                                                  + kivBroken_.join(QStringLiteral(", ")))); \
    } while (false)
