/*
 * Checks the journal in which a grid setting notes the calls that configure it. Nothing is
 * recorded before enableJournal. After that, both the static utility calls and the setters on
 * columns, fields, tables and rules append an entry with an operation name and its arguments, in
 * call order. The entries can then be written as JSON.
 */
#include "host/grid/grid_layout.h"
#include "host/grid/grid_utils.h"

#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using Utils = NRTBaseGridSettingUtils;

namespace {

// Reduces the journal to its operation names, so that order and count can be compared in one step
// before the arguments are looked at.
QStringList operations(const KMVGridSetting &setting)
{
    QStringList out;
    for (const host::JournalEntry &e : setting.journal())
        out << e.operation;
    return out;
}

} // namespace

TEST(Journal, IsOffUntilEnabled)
{
    auto s = testsupport::makeSetting({QStringLiteral("A")});
    Utils::setColWidth(s.get(), QStringLiteral("A"), 10);
    s->setFixedEditCols(1);
    EXPECT_TRUE(s->journal().isEmpty());
}

TEST(Journal, UtilsCallsRecordTheirArgumentsOnceEvenWhenTheyChangeNothing)
{
    auto s =
        testsupport::makeSetting({QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("T")});
    s->enableJournal();
    Utils::addColSetting(s.get(), QStringLiteral("N"), QStringLiteral("True"),
                         QStringLiteral("Cap"), {QStringLiteral("T"), QStringLiteral("U")},
                         {QStringLiteral("E")}, {QStringLiteral("D")}, 1, QStringLiteral("A"), 0,
                         2);
    Utils::addColSetting(s.get(), QStringLiteral("M"), QString(), QString(), {}, {}, {}, 0, -1, 3,
                         0);
    Utils::setColEditField(s.get(), QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("E2"),
                           QStringLiteral("D2"));
    Utils::setColWidth(s.get(), QHash<QString, int>{{QStringLiteral("A"), 50}});
    // The condition is a plain literal and must arrive as text. A char pointer also converts to
    // bool, so the recorded "=True" is checked below.
    Utils::setColVisible(s.get(), QStringLiteral("B"), "=True");
    // There is no column Z, so nothing moves, but the call is still recorded.
    Utils::moveCol(s.get(), QStringLiteral("Z"), QStringLiteral("A"));
    Utils::combTitleCellVertical(s.get());

    // Seven calls give seven entries: whatever a utility changes on its way adds none of its own.
    // The ASSERT protects the indexing that follows.
    ASSERT_EQ(operations(*s),
              (QStringList{"addColSetting", "addColSetting", "setColEditField", "setColWidth",
                           "setColVisible", "moveCol", "combTitleCellVertical"}));
    const host::GridJournal &j = s->journal();
    EXPECT_EQ(j[0].arguments, (QVariantList{"N", "True", "Cap", QStringList{"T", "U"},
                                            QStringList{"E"}, QStringList{"D"}, 1, "A", 0, 2}));
    // The same argument was the identity "A" in the first call and is an index here; the journal
    // keeps the type it was given.
    EXPECT_EQ(j[1].arguments.at(7), QVariant(-1));
    EXPECT_EQ(j[2].arguments, (QVariantList{"N", "T", "E2", "D2"}));
    EXPECT_EQ(j[3].arguments, (QVariantList{QVariantMap{{"A", 50}}}));
    EXPECT_EQ(j[4].arguments, (QVariantList{"B", "=True"}));
    EXPECT_EQ(j[5].arguments, (QVariantList{"Z", "A"}));
    EXPECT_TRUE(j[6].arguments.isEmpty());
}

TEST(Journal, ChangesThroughTheSettingsOwnObjectsAreRecorded)
{
    auto s = testsupport::makeSetting({QStringLiteral("A")}, {QStringLiteral("T")});
    s->enableJournal();
    s->setFixedEditCols(2);
    s->colSettings()->items(0)->setDisplayWidth(33);
    KMVTableSetting *t = s->tableSettings()->items(0);
    auto *rule = dynamic_cast<KMVFontRule *>(t->rules()->insert(-1, 0));
    ASSERT_NE(rule, nullptr);
    rule->setRecordCondition(QStringLiteral("IsNight"));
    rule->setFieldCondition(QStringLiteral("Rate"));
    rule->setFontStyles(1);
    rule->setFontColor(0xFFFF0000u);
    t->fieldSettings()->items(0)->setDisplayExpr(QStringLiteral("=1"));

    ASSERT_EQ(
        operations(*s),
        (QStringList{"KMVCustomGridSetting::setFixedEditCols", "KMVColSetting::setDisplayWidth",
                     "KMVCustomGridRules::insert", "KMVGridRule::setRecordCondition",
                     "KMVGridRule::setFieldCondition", "KMVFontRule::setFontStyles",
                     "KMVFontRule::setFontColor", "KMVCustomFieldSetting::setDisplayExpr"}));
    const host::GridJournal &j = s->journal();
    EXPECT_EQ(j[0].arguments, QVariantList{2});
    // A column entry starts with the identity, since the operation name does not say which column
    // was changed.
    EXPECT_EQ(j[1].arguments, (QVariantList{"A", 33}));
    EXPECT_EQ(j[2].arguments, (QVariantList{-1, 0}));
    EXPECT_EQ(j[3].arguments, QVariantList{"IsNight"});
    // The top bit of the colour is set, so it is compared as unsigned; a signed 32-bit value would
    // be negative.
    EXPECT_EQ(j[6].arguments, QVariantList{0xFFFF0000u});
}

TEST(Journal, JsonFormKeepsListsAndMaps)
{
    auto s = testsupport::makeSetting({QStringLiteral("A")});
    s->enableJournal();
    Utils::setColVisibleEx(s.get(), {QStringLiteral("A")});
    Utils::setColWidth(s.get(), QHash<QString, int>{{QStringLiteral("A"), 5}});
    const QByteArray json =
        QJsonDocument(host::journalToJson(s->journal())).toJson(QJsonDocument::Compact);
    // QJsonObject keeps its keys sorted, which puts "arguments" before "operation" and makes the
    // exact text comparable. A list argument stays one argument, hence the double brackets.
    EXPECT_EQ(json, QByteArray(R"([{"arguments":[["A"]],"operation":"setColVisibleEx"},)"
                               R"({"arguments":[{"A":5}],"operation":"setColWidth"}])"));
}
