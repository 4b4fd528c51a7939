#pragma once

// Grid-setting fixtures: settings from a column list, the default layouts of the source tree,
// grid frame extensions made on demand, and compact texts of a setting for assertions.

#include "host/framework/ui.h"
#include "host/grid/grid_setting.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Readable failure messages for texts and text lists.
void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QStringList &list, std::ostream *os);

namespace testsupport {

// Columns in the given order with caption = identity; one table setting per table name (field
// settings empty); no title rows.
std::unique_ptr<TDXGridSetting> makeSetting(const QStringList &identities,
                                            const QStringList &tables = {});

// The default layout of a frame from data/layouts/<host::layoutFileName(frameURL)> of the source
// tree; null (and a test failure with the reason) when it is missing or malformed.
std::unique_ptr<TDXGridSetting> loadLayout(const QString &frameURL);
// The comparison view's default layout of a frame (data/layouts/compare/).
std::unique_ptr<TDXGridSetting> loadCompareLayout(const QString &frameURL);

// Identities of all columns / the visible columns, in column order.
QStringList columnIds(const KMVGridSetting &setting);
QStringList visibleIds(const KMVGridSetting &setting);

// The groups of every title row, rows separated by " | ", groups by a space:
// "送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"; a group of one
// column reads "caption[id]".
QString titleGroupsText(const KMVGridSetting &setting);

// Identities from a space-separated text.
QStringList ids(const char *text);
const KMVColSetting *column(const KMVGridSetting &setting, const QString &identity);
// "edit/display" of the column in the named table setting, or "<none>".
QString binding(const KMVGridSetting &setting, const QString &table, const QString &identity);
// The call journal as operation names.
QStringList journalOperations(const KMVGridSetting &setting);
// The arguments of every journalled call of that operation, in call order.
QList<QVariantList> callsOf(const KMVGridSetting &setting, const char *operation);
// The whole setting as indented JSON, for equality checks with readable failures.
std::string json(const KMVGridSetting &setting);

// How a view makes a grid frame extension over its UI service.
using ExtensionMaker = std::function<std::unique_ptr<IKMVGridFrameExtension>(IKMVUIService *)>;

template <class Extension> ExtensionMaker maker()
{
    return [](IKMVUIService *ui) { return std::make_unique<Extension>(ui); };
}

// The operations that customizing the setting journals.
QStringList customizedJournal(IKMVGridFrameExtension &extension, TDXGridSetting &setting);

} // namespace testsupport
