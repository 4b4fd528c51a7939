#pragma once

// Headless Chromium and poppler's tools as the browser tests drive them.

#include <QString>
#include <QStringList>

namespace testsupport {

// The browser the tests print with (HLJ_CHROMIUM, else chromium on the PATH); empty when none.
QString chromium();

// Runs the browser headless on a local page with a fresh, empty profile; its standard output,
// or an empty text when it does not finish in time.
QString runChromium(const QString &browser, const QStringList &what, const QString &page);

// Runs a program to its end (a minute at most); its standard output.
QString runProgram(const QString &program, const QStringList &args);

// A text without any white space, as a PDF's text is compared: the layout breaks lines anywhere.
QString squeezed(const QString &text);

} // namespace testsupport
