/*
 * Checks how grid events travel through a tree of handlers and how a data source turns table rows
 * into row nodes. A query enters at the root, starts from the field's own value and passes by
 * reference through the handlers depth first, so a later handler sees what an earlier one left.
 * Handlers link to each other by plain pointers without ownership, which is why adding, moving,
 * removing and destroying them in any order gets so much attention. The tests make the visiting
 * order visible by letting probes write to a shared trace.
 */
#include "host/grid/grid_events.h"

#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records its calls in a shared trace and runs an optional action in onQueryCellValue.
class Probe : public KMVGridEventHandler {
public:
    Probe(QStringList *trace, QString name, TDXGridDataSource *source = nullptr)
        : KMVGridEventHandler(source), m_trace(trace), m_name(std::move(name))
    {
    }
    std::function<void(QVariant &, bool &)> action;
    // Off by default, so the probe leaves the value as it found it. When set, the base runs before
    // the action, which then works on the base's result.
    bool callBase = false;

    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override
    {
        *m_trace << m_name;
        if (callBase)
            KMVGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
        if (action)
            action(value, handled);
    }
    // The bool is formatted as a number, so a descending sort ends in ":0".
    void onAfterSort(int column, bool ascending, bool &) override
    {
        *m_trace << QStringLiteral("%1:%2:%3").arg(m_name).arg(column).arg(ascending);
    }

private:
    // Belongs to the test and is shared by its probes, which is what makes the order between
    // handlers visible.
    QStringList *m_trace;
    QString m_name;
};

// Members are initialised in the order they are declared, and each needs the one before it: the
// model, then its table, then the rows. Reordering them would use an object before it exists.
struct Rows {
    TDXModel model = TDXModel::create();
    // The trailing % marks a per-mille field. Rate is numeric and Note is text, so the per-mille
    // test can tell the two cases apart.
    TDXTable table = testsupport::makeTable(
        model, QStringLiteral("DB"), QStringLiteral("Res"),
        {QStringLiteral("Name"), QStringLiteral("Rate:float%"), QStringLiteral("Note%")});
    TDXRecord first =
        testsupport::addRow(table, {{"Name", "steel"}, {"Rate", 0.25}, {"Note", "x"}});
    TDXRecord second = testsupport::addRow(table, {{"Name", "sand"}, {"Rate", 2}});
};

} // namespace

TEST(EventHandlers, AddIgnoresDuplicatesNullAndSelf)
{
    KMVGridEventHandler root;
    KMVGridEventHandler a;
    root.addHandler(&a);
    root.addHandler(&a);
    root.addHandler(nullptr);
    root.addHandler(&root);
    // The root already is the parent of a. Accepting this call would send a depth-first walk round
    // for ever.
    a.addHandler(&root); // would make a cycle
    EXPECT_EQ(root.handlerCount(), 1);
    EXPECT_TRUE(root.hasHandler(&a));
    EXPECT_EQ(a.parentHandler(), &root);
    EXPECT_EQ(a.handlerCount(), 0);
    EXPECT_EQ(root.parentHandler(), nullptr);

    root.removeHandler(&a);
    EXPECT_EQ(root.handlerCount(), 0);
    EXPECT_EQ(a.parentHandler(), nullptr);
    // Removing a handler that is no longer linked, or null, must do nothing, so callers need not
    // keep track of the state.
    root.removeHandler(&a);
    root.removeHandler(nullptr);
}

TEST(EventHandlers, DestroyingEitherSideUnlinks)
{
    KMVGridEventHandler root;
    auto sub = std::make_unique<KMVGridEventHandler>();
    auto other = std::make_unique<KMVGridEventHandler>();
    root.addHandler(sub.get());
    root.addHandler(other.get());
    // The handler takes itself out of its parent while being destroyed; otherwise the next event
    // would go through a dangling pointer.
    sub.reset();
    EXPECT_EQ(root.handlerCount(), 1);
    EXPECT_TRUE(root.hasHandler(other.get()));

    auto parent = std::make_unique<KMVGridEventHandler>();
    KMVGridEventHandler orphan;
    parent->addHandler(&orphan);
    // Here the parent dies first and must clear the child's back pointer. Otherwise orphan would
    // try to unlink itself from freed memory at the end of the test.
    parent.reset();
    EXPECT_EQ(orphan.parentHandler(), nullptr);
}

TEST(EventHandlers, AddingToAnotherParentMovesTheHandler)
{
    KMVGridEventHandler one, two, sub;
    one.addHandler(&sub);
    // A handler has one parent at a time, so adding it here also takes it out of the first list.
    // Staying in both would deliver events twice.
    two.addHandler(&sub);
    EXPECT_FALSE(one.hasHandler(&sub));
    EXPECT_EQ(sub.parentHandler(), &two);
}

TEST(EventHandlers, SubHandlersUseTheRootsDataSource)
{
    auto setting = testsupport::makeSetting({QStringLiteral("A")});
    TDXGridDataSource source(setting.get());
    KMVGridEventHandler root(&source);
    KMVGridEventHandler mid, leaf;
    root.addHandler(&mid);
    mid.addHandler(&leaf);
    // Neither leaf nor mid has a source of its own; the answer is found by way of mid at the root.
    // Once unlinked, leaf has nothing to ask and gives null.
    EXPECT_EQ(leaf.dataSource(), &source);
    mid.removeHandler(&leaf);
    EXPECT_EQ(leaf.dataSource(), nullptr);
}

TEST(CellValues, StartFromTheFieldAndVisitHandlersDepthFirstInOrder)
{
    Rows rows;
    QStringList trace;
    Probe root(&trace, QStringLiteral("root")), a(&trace, QStringLiteral("a")),
        a1(&trace, QStringLiteral("a1")), b(&trace, QStringLiteral("b"));
    root.addHandler(&a);
    a.addHandler(&a1);
    root.addHandler(&b);
    QVariant seen;
    // Neither root nor a calls the base, yet a1 already sees "steel". The field's value is
    // therefore in place before the first handler runs.
    a1.action = [&](QVariant &value, bool &) { seen = value; };
    b.action = [](QVariant &value, bool &handled) {
        value = value.toString() + QStringLiteral("!");
        handled = true;
    };
    bool handled = false;
    const QVariant value = root.queryCellValue(
        nullptr, 0, rows.first.findField(QStringLiteral("Name")), rows.first, &handled);
    EXPECT_EQ(trace, (QStringList{"root", "a", "a1", "b"}));
    EXPECT_EQ(seen, QVariant(QStringLiteral("steel")));
    EXPECT_EQ(value, QVariant(QStringLiteral("steel!")));
    EXPECT_TRUE(handled);
}

TEST(CellValues, TheBaseNeverUndoesAnEarlierValue)
{
    Rows rows;
    QStringList trace;
    Probe root(&trace, QStringLiteral("root")), setter(&trace, QStringLiteral("setter")),
        later(&trace, QStringLiteral("later"));
    root.addHandler(&setter);
    root.addHandler(&later);
    setter.action = [](QVariant &value, bool &) { value = 42; };
    // The later handler runs the base after 42 has been set. The base may fill an invalid value
    // but must not replace a valid one, or the handlers' order would lose results.
    later.callBase = true;
    const TDXField name = rows.first.findField(QStringLiteral("Name"));
    EXPECT_EQ(root.queryCellValue(nullptr, 0, name, rows.first), QVariant(42));

    // An unset value is filled from the field again.
    setter.action = [](QVariant &value, bool &) { value = QVariant(); };
    EXPECT_EQ(root.queryCellValue(nullptr, 0, name, rows.first), QVariant(QStringLiteral("steel")));
}

TEST(CellValues, NullFieldGivesAnInvalidValue)
{
    KMVGridEventHandler root;
    // Starts as true to show that the query resets the flag itself and does not just leave it
    // alone.
    bool handled = true;
    EXPECT_FALSE(root.queryCellValue(nullptr, 0, TDXField(), TDXRecord(), &handled).isValid());
    EXPECT_FALSE(handled);
}

TEST(CellValues, AHandlerMayRemoveItselfOrDestroyAnotherDuringTheCall)
{
    Rows rows;
    QStringList trace;
    KMVGridEventHandler root;
    Probe a(&trace, QStringLiteral("a"));
    auto b = std::make_unique<Probe>(&trace, QStringLiteral("b"));
    Probe c(&trace, QStringLiteral("c"));
    root.addHandler(&a);
    root.addHandler(b.get());
    root.addHandler(&c);
    // Changes the list in the middle of the walk. The walk must skip b, which is destroyed before
    // its turn, and must still reach c although the removal of a shifts the remaining handlers
    // forward.
    a.action = [&](QVariant &, bool &) {
        root.removeHandler(&a);
        b.reset();
    };
    root.queryCellValue(nullptr, 0, rows.first.findField(QStringLiteral("Name")), rows.first);
    EXPECT_EQ(trace, (QStringList{"a", "c"}));
    EXPECT_EQ(root.handlerCount(), 1);
}

TEST(CellValues, AfterSortReachesEveryHandler)
{
    QStringList trace;
    Probe root(&trace, QStringLiteral("root")), a(&trace, QStringLiteral("a")),
        a1(&trace, QStringLiteral("a1"));
    root.addHandler(&a);
    a.addHandler(&a1);
    bool handled = true;
    root.afterSort(3, false, &handled);
    EXPECT_EQ(trace, (QStringList{"root:3:0", "a:3:0", "a1:3:0"}));
    EXPECT_FALSE(handled);
}

TEST(PerMille, NumericPerMilleFieldsAreMultipliedByAThousand)
{
    Rows rows;
    AXMGridEventHandler handler;
    // 0.25 times 1000 is 250, and the integer 2 in the second row becomes 2000. The stored records
    // keep their values; the factor applies to the queried value.
    EXPECT_DOUBLE_EQ(
        handler.queryCellValue(nullptr, 0, rows.first.findField(QStringLiteral("Rate")), rows.first)
            .toDouble(),
        250.0);
    EXPECT_DOUBLE_EQ(
        handler
            .queryCellValue(nullptr, 0, rows.second.findField(QStringLiteral("Rate")), rows.second)
            .toDouble(),
        2000.0);
    // Not numeric, or not per mille: unchanged.
    EXPECT_EQ(handler.queryCellValue(nullptr, 0, rows.first.findField(QStringLiteral("Note")),
                                     rows.first),
              QVariant(QStringLiteral("x")));
    EXPECT_EQ(handler.queryCellValue(nullptr, 0, rows.first.findField(QStringLiteral("Name")),
                                     rows.first),
              QVariant(QStringLiteral("steel")));
}

TEST(DataSource, RowsColumnsAndViewNodes)
{
    Rows rows;
    auto setting = testsupport::makeSetting({QStringLiteral("A"), QStringLiteral("B")});
    TDXGridDataSource source(setting.get());
    EXPECT_EQ(source.colSetting(1), setting->colSettings()->items(1));
    // An index past either end gives null, as does a source without a setting, so callers can pass
    // a column number unchecked.
    EXPECT_EQ(source.colSetting(2), nullptr);
    EXPECT_EQ(source.colSetting(-1), nullptr);
    EXPECT_EQ(TDXGridDataSource(nullptr).colSetting(0), nullptr);

    source.loadRows(rows.table);
    source.loadRows(rows.table); // rebuilds, does not add
    const QList<TDXCustomRowNode *> nodes = source.viewNodes();
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0]->rowNo(), 1);
    EXPECT_EQ(nodes[1]->rowNo(), 2);
    EXPECT_EQ(nodes[1]->record(), rows.second);
    EXPECT_EQ(nodes[0]->parent(), source.rootRowNode());

    // Hangs row 3 under row 1 and row 4 under row 3. Listing puts a parent before its children and
    // finishes a branch before the next sibling, hence 1, 3, 4, 2, while the view nodes remain the
    // two top rows.
    TDXCustomRowNode *deep = nodes[0]->addChild(rows.second, 3);
    deep->addChild(rows.first, 4);
    QList<int> order;
    for (TDXCustomRowNode *node : source.rootRowNode()->allRowNodes())
        order << node->rowNo();
    EXPECT_EQ(order, (QList<int>{1, 3, 4, 2}));
    EXPECT_EQ(source.viewNodes().size(), 2);
}

// A row tree as deep as a long parent chain is listed and destroyed without deep recursion.
TEST(RowNodeTest, DeepChainIsListedInOrderAndDestroyed)
{
    auto root = std::make_unique<TDXCustomRowNode>();
    TDXCustomRowNode *node = root.get();
    // Deep enough that one stack frame per level would be likely to overflow the stack, both in
    // listing and in the destructor.
    constexpr int depth = 300000;
    for (int i = 1; i <= depth; ++i)
        node = node->addChild(TDXRecord(), i);
    root->child(0)->addChild(TDXRecord(), -1); // a second branch, listed after the chain below
    const QList<TDXCustomRowNode *> all = root->allRowNodes();
    // The root is not listed, so the chain gives 300000 nodes and the second branch one more. Row
    // 300000 sits at index 299999.
    ASSERT_EQ(all.size(), depth + 1);
    EXPECT_EQ(all.first()->rowNo(), 1);
    EXPECT_EQ(all[depth - 1]->rowNo(), depth);
    EXPECT_EQ(all.last()->rowNo(), -1);
    root.reset();
}
