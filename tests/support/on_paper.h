#pragma once
// A printout as papers take it: laid out with the program's own fonts on Letter and on A4, each
// less a quarter inch all round (the edges a desk printer leaves unprinted), and on every
// printable width from 250 to 650 pt (narrower papers, wider edges), to find what the page's edge
// would do to its words. A layout that does not end ends the test program, naming the paper.
#include "platform/print/printer.h"

#include <QStringList>
#include <QTest>

namespace kivtest {

// The words of the document's texts that a line would break inside on one of those papers, each
// "paper: word", and the texts that would run past the paper's edge, each "paper: past the edge:
// text"; empty when every word is printed whole within the edge. A word wider than a whole line,
// which can only be cut, and rules, which end at the margin, are not counted as broken.
QStringList wordsBrokenOnPaper(const kiv::PrintDocument& doc);
// The same of a page document (the prepared reports): a word of a table cell is looked for whole
// when it is no wider than its cell, the only room it has.
QStringList wordsBrokenOnPaper(const kiv::PageDocument& doc);

// The texts of the document's tables that a desk paper would take from their places, each
// "paper: text ...": on A6, A5, B5, Executive, Letter and A4, each less a quarter inch all round,
// and on Letter with edges of half an inch, the document laid out as the printer fits it to the paper
// (kiv::fitDocument). A table's texts are those of the lines that hold a Tab; each must stay on
// the line of the first text of its line (a figure on its item's line), and under the nearest
// text above it that it stands under without an edge (a figure under the one of the row before,
// the first row's under its column's heading).
QStringList tablesBrokenOnPaper(const kiv::PrintDocument& doc);

} // namespace kivtest

// Fails the running test, naming the words, when a word of the document would be broken, or a
// text run past the edge, on one of those papers.
#define KIV_VERIFY_WORDS_WHOLE(doc)                                                          \
    do {                                                                                     \
        const QStringList kivBroken_ = kivtest::wordsBrokenOnPaper(doc);                     \
        QVERIFY2(kivBroken_.isEmpty(), qPrintable(QStringLiteral("words broken on paper: ") \
                                                  + kivBroken_.join(QStringLiteral(", ")))); \
    } while (false)

// Fails the running test, naming the texts, when a table of the document would not keep its
// texts on their lines and under their columns on one of the desk papers.
#define KIV_VERIFY_TABLES_KEPT(doc)                                                           \
    do {                                                                                      \
        const QStringList kivMoved_ = kivtest::tablesBrokenOnPaper(doc);                      \
        QVERIFY2(kivMoved_.isEmpty(), qPrintable(QStringLiteral("tables broken on paper: ") \
                                                 + kivMoved_.join(QStringLiteral(", "))));    \
    } while (false)
