/*
 * Checks the static helpers that edit a KMVGridSetting in place: its columns, the field settings
 * that bind columns to tables, the title rows above them, and the rules of a table. A typical test
 * builds a small setting from a space-separated id list, applies helpers, and compares a text
 * rendering of the result with a literal. Two rules run through the cases: field setting i of a
 * table belongs to column i, so inserts, moves and deletes must touch both lists, and ids match
 * regardless of case. Title groups need a title row first, so addOneTitleRow comes before the
 * combTitleCell calls.
 */
#include "host/grid/grid_utils.h"

#include "host/engine/tdx_utils.h"

#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using Utils = NRTBaseGridSettingUtils;

namespace {

// Empty parts are skipped, so an empty text gives an empty list and not a list with one empty id.
QStringList ids(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Column order as one string, so a failed comparison prints both whole sequences. It reverses
// ids() for ids separated by single spaces.
QString idsText(const KMVGridSetting &setting)
{
    return testsupport::columnIds(setting).join(QLatin1Char(' '));
}

// Edit field and display of every column in one table, "edit/display" per column.
QString bindings(const KMVGridSetting &setting, const QString &table)
{
    const KMVTableSetting *t = setting.tableSettings()->find(table);
    // The marker keeps a table that is not there apart from a table without field settings, which
    // would give an empty string.
    if (!t)
        return QStringLiteral("<no table>");
    QStringList out;
    for (int i = 0; i < t->fieldSettings()->count(); ++i) {
        const KMVCustomFieldSetting *f = t->fieldSettings()->items(i);
        // An unbound column still prints its slash, so position in the text equals column index:
        // "/ E1/=D1 /" is three columns with only the middle one bound.
        out << f->editField() + QLatin1Char('/') + f->displayExpr();
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

struct AnchorCase {
    // Becomes the suffix of the generated test name, so it has to be unique within the suite and
    // made of letters, digits or underscores, as GoogleTest requires.
    const char *name;
    const char *anchor;
    const char *expected;
};

class AddBehindAnchor : public ::testing::TestWithParam<AnchorCase> {};

// The new column lands one place after the anchor: behind "B" at index 1, N gets index 2 and C
// moves to 3. An anchor that matches no column, the empty one included, puts N at the end instead
// of failing.
TEST_P(AddBehindAnchor, InsertsDirectlyBehindOrAppends)
{
    auto s = testsupport::makeSetting(ids("A B C"));
    // A QString in the ninth argument selects the overload that takes an anchor id; an int there
    // selects the one that takes an index. The three empty lists are the tables, edit fields and
    // display entries, so nothing is bound here.
    KMVColSetting *col = Utils::addColSetting(s.get(), QStringLiteral("N"), QStringLiteral("True"),
                                              QStringLiteral("New"), {}, {}, {}, cstEdit,
                                              QString::fromUtf8(GetParam().anchor), 7, haCenter);
    // Has to be fatal, because the checks below dereference col.
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(idsText(*s), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(col->caption(), QStringLiteral("New"));
    EXPECT_EQ(col->flagText(), QStringLiteral("True"));
    EXPECT_EQ(col->cellKind(), cstEdit);
    EXPECT_EQ(col->further(), 7);
    EXPECT_EQ(col->horzAlignment(), haCenter);
    // Visibility and width are not arguments of the call, so these two lines fix the defaults of a
    // freshly added column: shown, 80 wide.
    EXPECT_TRUE(col->visible());
    EXPECT_EQ(col->displayWidth(), 80);
}

INSTANTIATE_TEST_SUITE_P(Anchors, AddBehindAnchor,
                         ::testing::Values(AnchorCase{"first", "A", "A N B C"},
                                           AnchorCase{"middle", "B", "A B N C"},
                                           AnchorCase{"last", "C", "A B C N"},
                                           AnchorCase{"caseInsensitive", "b", "A B N C"},
                                           AnchorCase{"missing", "Z", "A B C N"},
                                           AnchorCase{"empty", "", "A B C N"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct IndexCase {
    int index;
    const char *expected;
};

class AddAtIndex : public ::testing::TestWithParam<IndexCase> {};

// Valid positions run from 0 to the column count. With three columns, index 3 is already the end,
// and 4, 99, -1 and -5 are outside the range and append as well, so no index makes the insert
// fail.
TEST_P(AddAtIndex, InsertsAtIndexOrAppends)
{
    auto s = testsupport::makeSetting(ids("A B C"));
    ASSERT_NE(Utils::addColSetting(s.get(), QStringLiteral("N"), QString(), QStringLiteral("N"), {},
                                   {}, {}, cstNone, GetParam().index, 0, haLeft),
              nullptr);
    EXPECT_EQ(idsText(*s), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Indexes, AddAtIndex,
                         ::testing::Values(IndexCase{0, "N A B C"}, IndexCase{2, "A B N C"},
                                           IndexCase{3, "A B C N"}, IndexCase{-1, "A B C N"},
                                           IndexCase{4, "A B C N"}, IndexCase{99, "A B C N"},
                                           IndexCase{-5, "A B C N"}));

// "a" already exists as "A", so the call returns null although the anchor and the table are both
// valid. Caption and bindings must stay as they were: a refused add must not turn into an update
// of the existing column.
TEST(AddColSetting, ExistingIdentityChangesNothingWhateverItsCase)
{
    auto s = testsupport::makeSetting(ids("A B"), {QStringLiteral("T")});
    EXPECT_EQ(Utils::addColSetting(s.get(), QStringLiteral("a"), QString(), QStringLiteral("x"),
                                   {QStringLiteral("T")}, {QStringLiteral("F")},
                                   {QStringLiteral("F")}, cstEdit, QStringLiteral("B"), 0, 0),
              nullptr);
    EXPECT_EQ(idsText(*s), QStringLiteral("A B"));
    EXPECT_EQ(s->colSettings()->findColSetting(QStringLiteral("A"))->caption(),
              QStringLiteral("A"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T")), QStringLiteral("/ /"));
}

// The three lists are matched by position, and a list that runs out repeats its last entry. T3 is
// entry 2, past the end of both other lists, so it gets E2, the last of two edit fields, and =D1,
// the only display entry. N stands behind A, hence the middle slot in each table.
TEST(AddColSetting, BindsEachTableAndReusesTheLastEntryOfShorterLists)
{
    auto s = testsupport::makeSetting(ids("A B"), {QStringLiteral("T1")});
    Utils::addColSetting(s.get(), QStringLiteral("N"), QString(), QStringLiteral("N"),
                         {QStringLiteral("t1"), QStringLiteral("T2"), QStringLiteral("T3")},
                         {QStringLiteral("E1"), QStringLiteral("E2")}, {QStringLiteral("=D1")},
                         cstEdit, QStringLiteral("A"), 0, 0);
    // The existing table is found regardless of case; the others are created with empty
    // bindings for the columns already there.
    ASSERT_EQ(s->tableSettings()->count(), 3);
    EXPECT_EQ(bindings(*s, QStringLiteral("T1")), QStringLiteral("/ E1/=D1 /"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T2")), QStringLiteral("/ E2/=D1 /"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T3")), QStringLiteral("/ E2/=D1 /"));
}

// A list holding one empty string is not an empty list: it names one table, which is created under
// the empty name. Empty edit and display lists have no last entry to repeat, so the slot of N
// stays unbound.
TEST(AddColSetting, EmptyListsBindNothingAndAnEmptyTableNameIsATable)
{
    auto s = testsupport::makeSetting(ids("A"));
    Utils::addColSetting(s.get(), QStringLiteral("N"), QString(), QStringLiteral("N"), {QString()},
                         {}, {}, cstEdit, -1, 0, 0);
    ASSERT_EQ(s->tableSettings()->count(), 1);
    EXPECT_EQ(s->tableSettings()->items(0)->refTableName(), QString());
    EXPECT_EQ(bindings(*s, QString()), QStringLiteral("/ /"));
}

// Column a is to end up directly behind column b; expected is the whole order afterwards.
struct MoveCase {
    const char *a;
    const char *b;
    const char *expected;
};

class MoveCol : public ::testing::TestWithParam<MoveCase> {};

// The place is counted after a has left its old one. Moving A behind C takes A out, leaving B C D,
// and puts it after C: B C A D. Moving D behind A goes the other way and gives A D B C. A column
// already behind its anchor, a column moved behind itself and an unknown id on either side all
// leave the order alone.
TEST_P(MoveCol, PutsADirectlyBehindB)
{
    auto s = testsupport::makeSetting(ids("A B C D"));
    Utils::moveCol(s.get(), QString::fromUtf8(GetParam().a), QString::fromUtf8(GetParam().b));
    EXPECT_EQ(idsText(*s), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveCol,
    ::testing::Values(MoveCase{"A", "C", "B C A D"}, MoveCase{"D", "A", "A D B C"},
                      MoveCase{"A", "D", "B C D A"}, MoveCase{"C", "B", "A B C D"},
                      MoveCase{"B", "C", "A C B D"}, MoveCase{"d", "a", "A D B C"},
                      MoveCase{"A", "A", "A B C D"}, MoveCase{"Z", "A", "A B C D"},
                      MoveCase{"A", "Z", "A B C D"}));

// Columns and bindings move together or not at all: with a table setting short of field
// settings nothing moves, and the diagnostics say which table.
TEST(MoveColPairing, AShortTableSettingStopsTheMoveAndIsReported)
{
    auto s = testsupport::makeSetting(ids("A B C"), {QStringLiteral("T"), QStringLiteral("U")});
    // Each column gets a binding named after itself in T, so the bindings text shows whether the
    // field settings travelled with their columns. U keeps three empty field settings.
    for (const QString &id : ids("A B C"))
        Utils::setColEditField(s.get(), id, QStringLiteral("T"), id.toLower(), id.toLower());
    QStringList reported;
    // The sink writes into a local list by reference, so the previous one has to be back in place
    // before this function ends. It is restored ahead of the checks because the fatal one among
    // them returns early.
    const auto previous =
        host::Diagnostics::setSink([&](const QString &text) { reported << text; });
    Utils::moveCol(s.get(), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_TRUE(reported.isEmpty());
    // Leaves U with two field settings for three columns, which breaks the pairing by index. T is
    // still complete, so the next move shows that one short table is enough to hold back the
    // columns and the other tables too.
    s->tableSettings()->find(QStringLiteral("U"))->fieldSettings()->removeAt(2);
    Utils::moveCol(s.get(), QStringLiteral("B"), QStringLiteral("C"));
    host::Diagnostics::setSink(previous);
    // Only the first move took effect. Had the second one gone through, the order would be A C B.
    EXPECT_EQ(idsText(*s), QStringLiteral("B A C"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T")), QStringLiteral("b/b a/a c/c"));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("\"U\" holds 2 field settings for 3 columns")))
        << reported[0].toStdString();
}

// B has no binding, so before the delete T reads "a/a / c/c". Removing slot 1 along with the
// column is what brings c/c next to a/a; if the slot stayed behind, C would pick up the empty
// binding of B.
TEST(DeleteColSetting, RemovesTheColumnAndItsFieldSettings)
{
    auto s = testsupport::makeSetting(ids("A B C"), {QStringLiteral("T")});
    Utils::setColEditField(s.get(), QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("a"),
                           QStringLiteral("a"));
    Utils::setColEditField(s.get(), QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("c"),
                           QStringLiteral("c"));
    Utils::deleteColSetting(s.get(), QStringLiteral("b"));
    EXPECT_EQ(idsText(*s), QStringLiteral("A C"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T")), QStringLiteral("a/a c/c"));
    Utils::deleteColSetting(s.get(), QStringLiteral("Z"));
    EXPECT_EQ(idsText(*s), QStringLiteral("A C"));
}

// Traces one setting through all three structural edits. Adding N behind A gives A N B C, moving A
// behind C gives N B C A, and deleting B gives N C A. T2 is not named in the add, yet it must
// receive an empty slot for N, or its later entries would sit one column off.
TEST(FieldSettings, StayParallelToTheColumnsThroughInsertMoveAndDelete)
{
    auto s = testsupport::makeSetting(ids("A B C"), {QStringLiteral("T1"), QStringLiteral("T2")});
    for (const QString &id : testsupport::columnIds(*s)) {
        Utils::setColEditField(s.get(), id, QStringLiteral("T1"), id.toLower(), id.toLower());
        Utils::setColDisplayExpr(s.get(), id, QStringLiteral("T2"), QStringLiteral("=") + id);
    }
    Utils::addColSetting(s.get(), QStringLiteral("N"), QString(), QString(), {QStringLiteral("T1")},
                         {QStringLiteral("n")}, {QStringLiteral("n")}, cstEdit, QStringLiteral("A"),
                         0, 0);
    Utils::moveCol(s.get(), QStringLiteral("A"), QStringLiteral("C"));
    Utils::deleteColSetting(s.get(), QStringLiteral("B"));
    EXPECT_EQ(idsText(*s), QStringLiteral("N C A"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T1")), QStringLiteral("n/n c/c a/a"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T2")), QStringLiteral("/ /=C /=A"));

    // A table added later gets one empty field setting per column.
    KMVTableSetting *t3 = s->addTableSetting(QStringLiteral("T3"));
    EXPECT_EQ(t3->fieldSettings()->count(), 3);
    // Adding a name that exists in another case hands back the table already there, so callers can
    // use this as find-or-create without getting a duplicate.
    EXPECT_EQ(s->addTableSetting(QStringLiteral("t3")), t3);
}

// A plain identifier is a field name, with letters outside ASCII allowed and one leading "&"
// dropped: "&SD_Amount2" reads field SD_Amount2. A leading "=" forces an expression even when an
// identifier follows. Other text that is no identifier, such as "2x" or a lone "&", counts as an
// expression too, and the field name is then empty. Empty text is neither.
TEST(FieldSettings, ADisplayEntryIsAFieldNameOrAnExpression)
{
    struct Case {
        const char *display;
        const char *field;
        bool expression;
    };
    const Case cases[] = {
        {"SS_Accounts", "SS_Accounts", false},
        {"&SD_Amount2", "SD_Amount2", false},
        {"审定金额", "审定金额", false},
        {"=SS_Accounts", "", true},
        {"SS_Accounts*100", "", true},
        {"IIF(IsNight, 1, 0)", "", true},
        {"&", "", true},
        {"2x", "", true},
        {"", "", false},
    };
    for (const Case &k : cases) {
        KMVCustomFieldSetting field(nullptr);
        field.setDisplayExpr(QString::fromUtf8(k.display));
        EXPECT_EQ(field.displayField(), QString::fromUtf8(k.field)) << k.display;
        EXPECT_EQ(field.displayIsExpression(), k.expression) << k.display;
    }
}

// Unlike addColSetting, the binding setters do not create a table they cannot find, so the table
// count stays at 1.
TEST(FieldSettings, MissingTableOrColumnChangesNothing)
{
    auto s = testsupport::makeSetting(ids("A"), {QStringLiteral("T")});
    Utils::setColDisplayExpr(s.get(), QStringLiteral("A"), QStringLiteral("X"),
                             QStringLiteral("=1"));
    Utils::setColDisplayExpr(s.get(), QStringLiteral("Z"), QStringLiteral("T"),
                             QStringLiteral("=1"));
    Utils::setColEditField(s.get(), QStringLiteral("Z"), QStringLiteral("T"), QStringLiteral("f"),
                           QStringLiteral("f"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T")), QStringLiteral("/"));
    EXPECT_EQ(s->tableSettings()->count(), 1);
    // The same setter with names that exist, spelled in the other case, does take effect, which
    // shows that the calls above did nothing because of their targets.
    Utils::setColDisplayExpr(s.get(), QStringLiteral("a"), QStringLiteral("t"),
                             QStringLiteral("=1"));
    EXPECT_EQ(bindings(*s, QStringLiteral("T")), QStringLiteral("/=1"));
}

// The flag picks the caption: the column's own, or its cell in the title row (the group that
// holds it, or a group of its own for a cell in none).
TEST(ColumnProperties, ChangeCaptionRenamesTheColumnOrItsTitleCell)
{
    // Each case starts with group G over A and B and with C merged vertically. A caption for
    // grouped B renames the whole group. A caption for ungrouped C creates the group X[C] and
    // takes C out of the merged set, since a cell cannot be in both. Row 1 and row -1 do not
    // exist, so nothing changes there.
    const struct {
        const char *id;
        int titleRow;
        bool colCaption;
        const char *captions, *groups, *merged;
    } cases[] = {
        {"B", 0, true, "A X C", "G[A..B]", "c"},      {"b", 0, false, "A B C", "X[A..B]", "c"},
        {"C", 0, false, "A B C", "G[A..B] X[C]", ""}, {"C", 1, false, "A B C", "G[A..B]", "c"},
        {"C", -1, false, "A B C", "G[A..B]", "c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " row " << c.titleRow << " " << c.colCaption);
        auto s = testsupport::makeSetting(ids("A B C"));
        Utils::addOneTitleRow(s.get(), 0);
        Utils::combTitleCellHorizontal(s.get(), QStringLiteral("G"), QStringLiteral("A"),
                                       QStringLiteral("B"));
        Utils::combTitleCellVertical(s.get());
        Utils::changeCaption(s.get(), QString::fromUtf8(c.id), QStringLiteral("X"), c.titleRow,
                             c.colCaption);
        QStringList captions;
        for (int i = 0; i < s->colSettings()->count(); ++i)
            captions << s->colSettings()->items(i)->caption();
        EXPECT_EQ(captions.join(' '), QString::fromUtf8(c.captions));
        EXPECT_EQ(testsupport::titleGroupsText(*s), QString::fromUtf8(c.groups));
        // A QSet has no defined order, but joining is reliable here because the set holds at most
        // one id.
        EXPECT_EQ(QStringList(s->titleRows()[0].verticallyMerged.values()).join(' '),
                  QString::fromUtf8(c.merged));
    }
}

TEST(ColumnProperties, SettersFindColumnsRegardlessOfCase)
{
    auto s = testsupport::makeSetting(ids("A B C"));
    Utils::changeCaption(s.get(), QStringLiteral("a"), QStringLiteral("金额"), 0, true);
    Utils::changeColCaption(s.get(), QStringLiteral("B"), QStringLiteral("单价"));
    Utils::setColWidth(s.get(), QStringLiteral("c"), 120);
    // The hash form applies the entries it can match and skips the rest: A becomes 60 wide, and
    // the unknown Z does not stop it.
    Utils::setColWidth(s.get(),
                       QHash<QString, int>{{QStringLiteral("a"), 60}, {QStringLiteral("Z"), 9}});
    Utils::setHorzAlignment(s.get(), QStringLiteral("b"), haRight);
    const KMVColSettings *cols = s->colSettings();
    EXPECT_EQ(cols->items(0)->caption(), QStringLiteral("金额"));
    EXPECT_EQ(cols->items(1)->caption(), QStringLiteral("单价"));
    EXPECT_EQ(cols->items(2)->displayWidth(), 120);
    EXPECT_EQ(cols->items(0)->displayWidth(), 60);
    EXPECT_EQ(cols->items(1)->horzAlignment(), haRight);
    EXPECT_EQ(Utils::indexOfCol(s.get(), QStringLiteral("c")), 2);
    EXPECT_EQ(Utils::indexOfCol(s.get(), QStringLiteral("Z")), -1);
    // A null setting gives the same -1 as an unknown column, so callers cannot tell the two apart.
    EXPECT_EQ(Utils::indexOfCol(nullptr, QStringLiteral("A")), -1);
}

TEST(ColumnVisibility, BooleanClearsTheConditionAndAConditionShowsTheColumn)
{
    auto s = testsupport::makeSetting(ids("A"));
    KMVColSetting *a = s->colSettings()->items(0);
    // Hides the column first, so that the next call can be seen to show it again.
    Utils::setColVisible(s.get(), QStringLiteral("A"), false);
    EXPECT_FALSE(a->visible());
    // By the C++ conversion rules a string literal turns into bool more readily than into a
    // QString. The check on the condition below therefore also proves that the literal reached the
    // overload for conditions: the bool one would have left the condition empty.
    Utils::setColVisible(s.get(), QStringLiteral("a"), "=True");
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(a->visibleCondition(), QStringLiteral("=True"));
    Utils::setColVisible(s.get(), QStringLiteral("A"), true);
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(a->visibleCondition(), QString());
}

// The list is a set of ids: its order and case do not matter, and the unknown Z is ignored.
// Columns not listed are hidden, so an empty list hides them all.
TEST(ColumnVisibility, VisibleExShowsExactlyTheListedColumns)
{
    auto s = testsupport::makeSetting(ids("A B C D"));
    // Gives B a condition beforehand, to show that hiding it through the list also clears the
    // condition.
    Utils::setColVisible(s.get(), QStringLiteral("B"), "=True");
    Utils::setColVisibleEx(s.get(),
                           {QStringLiteral("d"), QStringLiteral("A"), QStringLiteral("Z")});
    EXPECT_EQ(testsupport::visibleIds(*s), ids("A D"));
    EXPECT_EQ(s->colSettings()->items(1)->visibleCondition(), QString());
    Utils::setColVisibleEx(s.get(), {});
    EXPECT_TRUE(testsupport::visibleIds(*s).isEmpty());
}

// An insert position is clamped to the rows that exist: 5 becomes 0 on an empty list, and -3
// becomes 0 as well. A delete position is not clamped, because that would remove a row nobody
// named.
TEST(TitleRows, AddIsClampedAndDeleteOutOfRangeDoesNothing)
{
    auto s = testsupport::makeSetting(ids("A B"));
    Utils::deleteTitleRow(s.get(), 0);
    Utils::addOneTitleRow(s.get(), 5);
    Utils::addOneTitleRow(s.get(), -3);
    ASSERT_EQ(s->titleRows().size(), 2);
    // Marks the last row, so the next insert shows where it went: the new row takes index 1 and
    // the marked one moves to 2. Empty rows render as nothing between the " | " separators.
    s->titleRows()[1].groups << host::TitleGroup{QStringLiteral("second"), {QStringLiteral("A")}};
    Utils::addOneTitleRow(s.get(), 1);
    ASSERT_EQ(s->titleRows().size(), 3);
    EXPECT_EQ(testsupport::titleGroupsText(*s), QStringLiteral(" |  | second[A]"));
    // With three rows, 3 is the first index past the end.
    Utils::deleteTitleRow(s.get(), 3);
    Utils::deleteTitleRow(s.get(), -1);
    EXPECT_EQ(s->titleRows().size(), 3);
    Utils::deleteTitleRow(s.get(), 2);
    EXPECT_EQ(testsupport::titleGroupsText(*s), QStringLiteral(" | "));
}

TEST(TitleRows, HorizontalGroupsFollowColumnOrderAndVerticalMergesTheRest)
{
    auto s = testsupport::makeSetting(ids("No SS1 SS2 SD1 SD2 Delta"));
    // Merging does not create a title row by itself, so a call made before addOneTitleRow has no
    // effect.
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("送审"), QStringLiteral("SS1"),
                                   QStringLiteral("SS2"));
    EXPECT_TRUE(s->titleRows().isEmpty()) << "no title row: nothing to merge";
    Utils::addOneTitleRow(s.get(), 0);
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("送审"), QStringLiteral("ss1"),
                                   QStringLiteral("SS2"));
    // The ends are given in reverse, yet the group covers the same range and lists its columns in
    // column order, SD1 before SD2.
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("审定"), QStringLiteral("SD2"),
                                   QStringLiteral("SD1"));
    // With one end unknown there is no range, so no group is made, not even one for the end that
    // exists.
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("x"), QStringLiteral("Z"),
                                   QStringLiteral("SD1"));
    EXPECT_EQ(testsupport::titleGroupsText(*s), QStringLiteral("送审[SS1..SS2] 审定[SD1..SD2]"));
    ASSERT_EQ(s->titleRows()[0].groups[1].columns, ids("SD1 SD2"));

    Utils::combTitleCellVertical(s.get());
    // The merged set stores ids in lower case, whereas the groups keep the spelling of the
    // columns. Code that looks up a column in this set has to lower its id first.
    EXPECT_EQ(s->titleRows()[0].verticallyMerged,
              (QSet<QString>{QStringLiteral("no"), QStringLiteral("delta")}));
}

// There is one group but two title rows. B and C are left out of the merged set in both rows, so a
// column grouped in one row is not merged in the other either, and only A spans the full height.
TEST(TitleRows, VerticalMergeCoversEveryTitleRow)
{
    auto s = testsupport::makeSetting(ids("A B C"));
    Utils::addOneTitleRow(s.get(), 0);
    Utils::addOneTitleRow(s.get(), 0);
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("G"), QStringLiteral("B"),
                                   QStringLiteral("C"));
    Utils::combTitleCellVertical(s.get());
    for (const host::TitleRow &row : s->titleRows())
        EXPECT_EQ(row.verticallyMerged, QSet<QString>{QStringLiteral("a")});
}

TEST(TitleRows, ALaterGroupTakesOverOverlappingCells)
{
    auto s = testsupport::makeSetting(ids("A B C D"));
    Utils::addOneTitleRow(s.get(), 0);
    // Run before there are groups, this merges all four columns. The groups made afterwards then
    // have to take their cells back out of the merged set, which leaves only D.
    Utils::combTitleCellVertical(s.get());
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("G1"), QStringLiteral("A"),
                                   QStringLiteral("B"));
    // B already belongs to G1. The later group wins, so G1 shrinks to A and no cell ends up in two
    // groups.
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("G2"), QStringLiteral("B"),
                                   QStringLiteral("C"));
    EXPECT_EQ(testsupport::titleGroupsText(*s), QStringLiteral("G1[A] G2[B..C]"));
    EXPECT_EQ(s->titleRows()[0].verticallyMerged, QSet<QString>{QStringLiteral("d")});
}

// Before the deletes the row holds G over A and B, H over C alone, and D merged. Deleting A
// shrinks G to B, deleting C empties H so that the group itself disappears, and deleting D clears
// the merged set. No id of a deleted column may stay behind in the title row.
TEST(TitleRows, DeletingAGroupedColumnLeavesItsGroupAndMerges)
{
    auto s = testsupport::makeSetting(ids("A B C D"));
    Utils::addOneTitleRow(s.get(), 0);
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("G"), QStringLiteral("A"),
                                   QStringLiteral("B"));
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("H"), QStringLiteral("C"),
                                   QStringLiteral("C"));
    Utils::combTitleCellVertical(s.get());
    Utils::deleteColSetting(s.get(), QStringLiteral("a"));
    Utils::deleteColSetting(s.get(), QStringLiteral("C"));
    Utils::deleteColSetting(s.get(), QStringLiteral("d"));
    EXPECT_EQ(testsupport::titleGroupsText(*s), QStringLiteral("G[B]"));
    EXPECT_TRUE(s->titleRows()[0].verticallyMerged.isEmpty());
}

// Inserting at -1 or past the end appends, and inserting at 0 goes in front. The third call
// therefore pushes the first two rules to positions 1 and 2, and index 42 lands at 3. Type 0
// produces a KMVFontRule, type 3 another class that keeps its number, and reading past the end
// gives null.
TEST(Rules, InsertAppendsAtMinusOneAndTypeZeroIsAFontRule)
{
    auto s = testsupport::makeSetting(ids("A"), {QStringLiteral("T")});
    KMVCustomGridRules *rules = s->tableSettings()->items(0)->rules();
    KMVGridRule *first = rules->insert(-1, 0);
    KMVGridRule *second = rules->insert(-1, 3);
    KMVGridRule *front = rules->insert(0, 0);
    KMVGridRule *tail = rules->insert(42, 0);
    ASSERT_EQ(rules->count(), 4);
    EXPECT_EQ(rules->items(0), front);
    EXPECT_EQ(rules->items(1), first);
    EXPECT_EQ(rules->items(2), second);
    EXPECT_EQ(rules->items(3), tail);
    EXPECT_NE(dynamic_cast<KMVFontRule *>(first), nullptr);
    EXPECT_EQ(dynamic_cast<KMVFontRule *>(second), nullptr);
    EXPECT_EQ(second->type(), 3);
    EXPECT_EQ(rules->items(4), nullptr);
}

// The void helpers have nothing to compare: returning without a crash is the whole check. Both
// overloads of addColSetting are called, the first with an anchor id, the second with index 0.
TEST(NullSetting, EveryHelperIsSafe)
{
    KMVGridSetting *none = nullptr;
    EXPECT_EQ(Utils::addColSetting(none, QStringLiteral("A"), {}, {}, {}, {}, {}, 0,
                                   QStringLiteral("B"), 0, 0),
              nullptr);
    EXPECT_EQ(Utils::addColSetting(none, QStringLiteral("A"), {}, {}, {}, {}, {}, 0, 0, 0, 0),
              nullptr);
    Utils::moveCol(none, QStringLiteral("A"), QStringLiteral("B"));
    Utils::deleteColSetting(none, QStringLiteral("A"));
    Utils::changeCaption(none, QStringLiteral("A"), QStringLiteral("x"));
    Utils::changeColCaption(none, QStringLiteral("A"), QStringLiteral("x"));
    Utils::setColWidth(none, QStringLiteral("A"), 1);
    Utils::setColWidth(none, QHash<QString, int>{{QStringLiteral("A"), 1}});
    Utils::setColVisible(none, QStringLiteral("A"), true);
    Utils::setColVisible(none, QStringLiteral("A"), "=True");
    Utils::setColVisibleEx(none, {QStringLiteral("A")});
    Utils::setHorzAlignment(none, QStringLiteral("A"), 1);
    Utils::setColDisplayExpr(none, QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("x"));
    Utils::setColEditField(none, QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("x"),
                           QStringLiteral("x"));
    Utils::addOneTitleRow(none, 0);
    Utils::deleteTitleRow(none, 0);
    Utils::combTitleCellHorizontal(none, QStringLiteral("x"), QStringLiteral("A"),
                                   QStringLiteral("B"));
    Utils::combTitleCellVertical(none);
}

// The documented no-ops: a missing column, a missing anchor or table setting, an identity that is
// there already, a title row out of range. Each leaves the whole setting as it was.
TEST(MissingTargets, LeaveTheSettingUnchanged)
{
    // The name appears in the failure trace, and run applies one call to a setting it borrows but
    // does not own.
    struct Case {
        const char *name;
        std::function<void(KMVGridSetting *)> run;
    };
    const QString z = QStringLiteral("Z");
    const QString t = QStringLiteral("T");
    const QString x = QStringLiteral("x");
    const QList<Case> cases = {
        {"moveCol missing column",
         [&](KMVGridSetting *s) { Utils::moveCol(s, z, QStringLiteral("A")); }},
        {"moveCol missing anchor",
         [&](KMVGridSetting *s) { Utils::moveCol(s, QStringLiteral("A"), z); }},
        {"moveCol onto itself",
         [&](KMVGridSetting *s) { Utils::moveCol(s, QStringLiteral("B"), QStringLiteral("b")); }},
        {"deleteColSetting", [&](KMVGridSetting *s) { Utils::deleteColSetting(s, z); }},
        {"changeCaption", [&](KMVGridSetting *s) { Utils::changeCaption(s, z, x, 0, true); }},
        {"changeColCaption", [&](KMVGridSetting *s) { Utils::changeColCaption(s, z, x); }},
        {"setColWidth", [&](KMVGridSetting *s) { Utils::setColWidth(s, z, 5); }},
        {"setColWidth hash",
         [&](KMVGridSetting *s) {
             Utils::setColWidth(s, QHash<QString, int>{{z, 5}});
         }},
        {"setColVisible", [&](KMVGridSetting *s) { Utils::setColVisible(s, z, false); }},
        {"setColVisible condition",
         [&](KMVGridSetting *s) { Utils::setColVisible(s, z, "=False"); }},
        {"setHorzAlignment", [&](KMVGridSetting *s) { Utils::setHorzAlignment(s, z, haCenter); }},
        {"setColDisplayExpr missing column",
         [&](KMVGridSetting *s) { Utils::setColDisplayExpr(s, z, t, x); }},
        {"setColDisplayExpr missing table",
         [&](KMVGridSetting *s) { Utils::setColDisplayExpr(s, QStringLiteral("A"), z, x); }},
        {"setColEditField missing column",
         [&](KMVGridSetting *s) { Utils::setColEditField(s, z, t, x, x); }},
        {"setColEditField missing table",
         [&](KMVGridSetting *s) { Utils::setColEditField(s, QStringLiteral("A"), z, x, x); }},
        {"addColSetting existing identity behind an anchor",
         [&](KMVGridSetting *s) {
             // The table named here does not exist. A refused add must not leave a new table Z
             // behind, which would happen if tables were created before the identity is checked.
             EXPECT_EQ(Utils::addColSetting(s, QStringLiteral("c"), x, x, {z}, {x}, {x}, cstEdit,
                                            QStringLiteral("A"), 1, haRight),
                       nullptr);
         }},
        {"addColSetting existing identity at an index",
         [&](KMVGridSetting *s) {
             // This time the table exists and index 0 is valid, so the identity "a" is the only
             // reason to refuse. T must neither gain a field setting nor take over the new binding
             // for A.
             EXPECT_EQ(Utils::addColSetting(s, QStringLiteral("a"), x, x, {t}, {x}, {x}, cstEdit, 0,
                                            1, haRight),
                       nullptr);
         }},
        {"deleteTitleRow past the end", [&](KMVGridSetting *s) { Utils::deleteTitleRow(s, 1); }},
        {"deleteTitleRow negative", [&](KMVGridSetting *s) { Utils::deleteTitleRow(s, -1); }},
        {"combTitleCellHorizontal missing first",
         [&](KMVGridSetting *s) { Utils::combTitleCellHorizontal(s, x, z, QStringLiteral("C")); }},
        {"combTitleCellHorizontal missing last",
         [&](KMVGridSetting *s) { Utils::combTitleCellHorizontal(s, x, QStringLiteral("C"), z); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a setting of its own, so a change made by one cannot hide or cause a
        // failure in the next. It carries a binding, a group and a merged cell, so that a stray
        // edit to one of these has something to alter.
        auto s = testsupport::makeSetting(ids("A B C"), {t});
        Utils::setColEditField(s.get(), QStringLiteral("B"), t, QStringLiteral("b"),
                               QStringLiteral("=1"));
        // There is just this one title row, so index 1 in the delete case is the first one past
        // the end.
        Utils::addOneTitleRow(s.get(), 0);
        Utils::combTitleCellHorizontal(s.get(), QStringLiteral("G"), QStringLiteral("A"),
                                       QStringLiteral("B"));
        Utils::combTitleCellVertical(s.get());
        // Taken after the setup and right before the call, so that a difference can only come from
        // the call itself.
        const std::string before = testsupport::json(*s);
        k.run(s.get());
        EXPECT_EQ(testsupport::json(*s), before);
    }
}
