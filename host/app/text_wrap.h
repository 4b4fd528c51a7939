#pragma once

// Sentences of the text forms broken to fit a terminal, measured in its columns (a Chinese
// character takes two).

#include <QString>

namespace host {

// The text in lines of at most width columns (0: one line), joined by "\n": broken between
// words, and in Chinese, which has no spaces, before any character. A word wider than a line
// (a long class name) is cut where the line ends.
QString wrappedToWidth(const QString &text, int width);

// The text as lines, the first behind indent ("== " or spaces), the others behind spaces two
// columns deeper, each at most width columns, indent included (0: one line); every line ends
// in "\n".
QString indentedLines(const QString &indent, const QString &text, int width);

} // namespace host
