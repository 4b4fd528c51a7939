#include "tests/support/grid_fixture.h"

#include "host/grid/grid_layout.h"

#include <gtest/gtest.h>

#include <QDir>

namespace ts {

std::unique_ptr<TDXGridSetting> makeSetting(const QStringList &identities,
                                            const QStringList &tables)
{
    auto setting = std::make_unique<TDXGridSetting>();
    for (const QString &id : identities) {
        KMVColSetting *col = setting->colSettings()->insertAt(-1, id);
        if (col)
            col->setCaption(id);
    }
    for (const QString &table : tables)
        setting->addTableSetting(table);
    return setting;
}

std::unique_ptr<TDXGridSetting> loadLayout(const QString &frameURL)
{
    const QString path =
        QDir(QStringLiteral(HLJ_SOURCE_DIR))
            .filePath(QStringLiteral("data/layouts/") + host::layoutFileName(frameURL));
    QString error;
    auto setting = host::loadGridLayout(path, &error);
    if (!setting)
        ADD_FAILURE() << "layout of " << frameURL.toStdString() << ": " << error.toStdString();
    return setting;
}

QStringList columnIds(const KMVGridSetting &setting)
{
    QStringList ids;
    const KMVColSettings *cols = setting.colSettings();
    for (int i = 0; i < cols->count(); ++i)
        ids << cols->items(i)->identity();
    return ids;
}

QStringList visibleIds(const KMVGridSetting &setting)
{
    return host::visibleColumnOrder(setting);
}

QString titleGroupsText(const KMVGridSetting &setting)
{
    QStringList rows;
    for (const host::TitleRow &row : setting.titleRows()) {
        QStringList groups;
        for (const host::TitleGroup &group : row.groups) {
            if (group.columns.isEmpty())
                continue;
            QString span = group.columns.first();
            if (group.columns.size() > 1)
                span += QStringLiteral("..") + group.columns.last();
            groups << group.caption + QLatin1Char('[') + span + QLatin1Char(']');
        }
        rows << groups.join(QLatin1Char(' '));
    }
    return rows.join(QStringLiteral(" | "));
}

} // namespace ts
