#pragma once

// Headless Chromium as the browser tests drive it.

#include <QString>
#include <QStringList>

namespace testsupport {

// The browser hlj-host would use (HLJ_CHROMIUM, else chromium on the PATH); empty when none.
QString chromium();

// Runs the browser headless on a local page with a fresh, empty profile; its standard output,
// or an empty text when it does not finish in time.
QString runChromium(const QString &browser, const QStringList &what, const QString &page);

} // namespace testsupport
