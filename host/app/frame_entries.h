#pragma once

// The workspace's toolbar entries and the options the region's option page is asked, with the
// words people know them by ("保存工程", "超高降效计算规则"). Every output names them through
// these: the words first, the identity beside them for integrators; JSON keeps the identities.

#include <QString>
#include <QStringList>

namespace host {

// The toolbar of a workspace frame and the options asked of an option page, in their order.
QStringList workSpaceToolBarEntries();
QStringList queriedOptionNames();

// The words for a toolbar entry or an option in the tools' language; empty for an identity
// neither list holds (case-insensitive).
QString entryCaption(const QString &identity);
// The words with the identity behind them ("保存工程（SaveProject）"); the identity alone where
// there are no words, the words alone where they are the identity.
QString entryLabel(const QString &identity);

// The headings of a two-column list of a workspace's toolbar entries ("toolbar entry" over the
// labels, "state" over their tick boxes) or of an option page's answers ("option", "answer"), as
// hlj-view's panel and the workbook head them.
QStringList entryColumnHeadings(bool toolBar);

} // namespace host
