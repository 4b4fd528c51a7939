/*
 * Builds grid settings for tests, from bare name lists or from the layout files of the source
 * tree, and reduces a setting to short texts and lists that an assertion can compare. The builders
 * hand ownership to the caller, while the readers take the setting by const reference. The one
 * function that changes a setting it is given switches its journal on, lets an extension work on
 * it and reads the same journal back.
 */
#include "tests/support/grid_fixture.h"

#include "host/grid/grid_layout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>

namespace testsupport {

std::unique_ptr<TDXGridSetting> makeSetting(const QStringList &identities,
                                            const QStringList &tables)
{
    auto setting = std::make_unique<TDXGridSetting>();
    for (const QString &id : identities) {
        // Position -1 puts the column after those already there, which keeps the order of the
        // list. A null answer is passed over, so the setting can end up with fewer columns than
        // identities.
        KMVColSetting *col = setting->colSettings()->insertAt(-1, id);
        if (col)
            col->setCaption(id);
    }
    for (const QString &table : tables)
        setting->addTableSetting(table);
    return setting;
}

namespace {

std::unique_ptr<TDXGridSetting> loadLayoutFrom(const QString &folder, const QString &frameURL)
{
    // The folder and the file name are joined as plain text, so the folder has to end with a
    // slash.
    const QString path =
        QDir(QStringLiteral(HLJ_SOURCE_DIR)).filePath(folder + host::layoutFileName(frameURL));
    QString error;
    auto setting = host::loadGridLayout(path, &error);
    // ADD_FAILURE records the failure without leaving the test, so the caller still receives null
    // and has to check it before use.
    if (!setting)
        ADD_FAILURE() << "layout of " << frameURL.toStdString() << ": " << error.toStdString();
    return setting;
}

} // namespace

std::unique_ptr<TDXGridSetting> loadLayout(const QString &frameURL)
{
    return loadLayoutFrom(QStringLiteral("data/layouts/"), frameURL);
}

std::unique_ptr<TDXGridSetting> loadCompareLayout(const QString &frameURL)
{
    return loadLayoutFrom(QStringLiteral("data/layouts/compare/"), frameURL);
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
            // first() and last() need a non-empty list. A row whose groups are all skipped still
            // adds an empty text, so the number of rows stays right.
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

QStringList ids(const char *text)
{
    // Runs of spaces count as one separator: "A  B" gives A and B, and an empty text gives an
    // empty list.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const KMVColSetting *column(const KMVGridSetting &setting, const QString &identity)
{
    return setting.colSettings()->findColSetting(identity);
}

QString binding(const KMVGridSetting &setting, const QString &table, const QString &identity)
{
    const KMVTableSetting *t = setting.tableSettings()->find(table);
    const int at = setting.colSettings()->indexOf(identity);
    const KMVCustomFieldSetting *f = t && at >= 0 ? t->fieldSettings()->items(at) : nullptr;
    return f ? f->editField() + QLatin1Char('/') + f->displayExpr() : QStringLiteral("<none>");
}

QStringList journalOperations(const KMVGridSetting &setting)
{
    QStringList ops;
    for (const host::JournalEntry &entry : setting.journal())
        ops << entry.operation;
    return ops;
}

QList<QVariantList> callsOf(const KMVGridSetting &setting, const char *operation)
{
    QList<QVariantList> out;
    for (const host::JournalEntry &entry : setting.journal())
        if (entry.operation == QLatin1String(operation))
            out << entry.arguments;
    return out;
}

std::string json(const KMVGridSetting &setting)
{
    return QJsonDocument(host::gridSettingToJson(setting)).toJson().toStdString();
}

QStringList customizedJournal(IKMVGridFrameExtension &extension, TDXGridSetting &setting)
{
    // The journal has to be on before the extension runs, as its operations are read from there
    // afterwards.
    setting.enableJournal();
    extension.customizeGridSetting(&setting);
    return journalOperations(setting);
}

} // namespace testsupport

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stand in the global
// namespace, where Qt declares these types.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
