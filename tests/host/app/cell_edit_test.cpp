// Cell edits and the changes kept for undo: typed text checked against the field's type, what a
// step changed taken from the recorder alone (sub-tables too), and changes carried over to
// another read of the same project by record path.

#include "host/app/cell_edit.h"

#include "tests/support/model_builder.h"

#include "host/engine/project_file.h"

#include <gtest/gtest.h>

namespace celledit {
namespace {

// Two nodes, each with a sub-table row numbered 1: an id alone names neither.
struct Nodes {
    TDXModel model;
    TDXTable nodes;

    // Each value makes one node whose Qty and whose single Parts row's Value both hold it. With
    // the default list node 0 carries 10.0 and node 1 carries 20.0, so a test can tell from the
    // number which node it reached.
    explicit Nodes(const QList<double> &values = {10.0, 20.0})
    {
        nodes = testsupport::makeTable(model, "DB", "Node", {"NodeID:int!0", "Name", "Qty:float"});
        host::FieldDef parts;
        parts.name = "Parts";
        parts.type = host::FieldType::Table;
        parts.subFields = {testsupport::fieldSpec("Value:float")};
        nodes.addField(parts);
        for (double value : values) {
            TDXRecord node = testsupport::addRow(nodes, {{"Name", "n"}, {"Qty", value}});
            testsupport::addRow(node.asTable("Parts"), {{"Value", value}});
        }
    }
    // Reaches the row through its node, since the row's id is the same under both: part(1) is the
    // row that holds 20.0.
    TDXRecord part(int node) const { return nodes.records(node).asTable("Parts").records(0); }
};

TEST(TypedInput, CheckedAgainstTheFieldsType)
{
    struct Case {
        host::FieldType type;
        const char *text;
        bool ok;
        QVariant value;
        const char *problem;
    };
    // Empty text is accepted for a number and gives a null value. 1e999 is beyond the range of a
    // double and 99999999999 beyond that of a 32-bit int, so both are refused instead of being
    // clipped. For Boolean the type alone decides: even "1" is refused.
    const Case cases[] = {
        {host::FieldType::Float, "1,234.5", true, 1234.5, ""},
        {host::FieldType::Float, " -3 ", true, -3.0, ""},
        {host::FieldType::Float, "", true, QVariant(), ""},
        {host::FieldType::Float, "12abc", false, QVariant(), "'12abc' is not a number"},
        {host::FieldType::Float, "1e999", false, QVariant(), "'1e999' is not a number"},
        {host::FieldType::Integer, "42", true, 42, ""},
        {host::FieldType::Integer, "1.5", false, QVariant(), "'1.5' is not a whole number"},
        {host::FieldType::Integer, "99999999999", false, QVariant(),
         "'99999999999' is not a whole number"},
        {host::FieldType::String, " kept as typed ", true, " kept as typed ", ""},
        {host::FieldType::Boolean, "1", false, QVariant(), "this field is not typed in"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QVariant value;
        QString problem;
        EXPECT_EQ(host::parseFieldInput(c.type, c.text, &value, &problem), c.ok);
        EXPECT_EQ(problem, c.problem);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(TypedInput, RefusedTextChangesNothing)
{
    Nodes n;
    host::CellEditTarget target;
    target.field = n.nodes.records(0).findField("Qty");
    host::CellChanges changes;
    QString problem;
    EXPECT_FALSE(host::editCell(target, "ten", &changes, &problem));
    EXPECT_EQ(problem, "'ten' is not a number for Qty (a number)");
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_DOUBLE_EQ(n.nodes.records(0).asFloat("Qty"), 10.0);
}

// Values, expressions and sub-table rows a step changed come from the recorder; a field put
// back is no change; undo and redo give back the project byte for byte.
TEST(RecordedChanges, HoldWhatTheStepChangedAndUndoIt)
{
    Nodes n;
    // Taken before the recorder starts, so the comparison after the undo covers the whole project
    // and not just the fields the test touches.
    const QByteArray before = host::ProjectFiles::serialize(n.model);
    host::CellChanges changes;
    {
        // The block ends the recorder's life before the undo and redo below; the changes are read
        // out of it as the last step inside.
        const host::TDXChangeRecorder recorder(n.model);
        ASSERT_TRUE(recorder.isRecording());
        // Two writes to one field make one entry, from the first old value to the last new one: 10
        // to 11 to 12 is kept as 10 to 12.
        n.nodes.records(0).setAsFloat("Qty", 11);
        n.nodes.records(0).setAsFloat("Qty", 12);
        n.part(1).setAsFloat("Value", 21);
        n.nodes.records(1).setExpression("Qty", "Value*2");
        // Name goes from n to m and back to n, so of the six writes here three entries remain: Qty
        // of node 0, Value of node 1's part and the expression of node 1.
        n.nodes.records(1).setAsString("Name", "m");
        n.nodes.records(1).setAsString("Name", "n");
        changes = host::recordedChanges(recorder);
    }
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].record, n.nodes.records(0));
    EXPECT_EQ(changes[0].before, 10.0);
    EXPECT_EQ(changes[0].after, 12.0);
    EXPECT_EQ(changes[1].record, n.part(1));
    EXPECT_EQ(changes[2].expressionBefore, "");
    EXPECT_EQ(changes[2].expressionAfter, "Value*2");
    const QByteArray after = host::ProjectFiles::serialize(n.model);

    host::revertChanges(changes);
    EXPECT_EQ(host::ProjectFiles::serialize(n.model), before);
    host::reapplyChanges(changes);
    EXPECT_EQ(host::ProjectFiles::serialize(n.model), after);
}

TEST(RecordPaths, FindTheSameRowInAnotherRead)
{
    Nodes n;
    // Writing the model out and reading it in gives a second model with records of its own; the
    // path, made of the database and the steps, is what leads from a record of one to its match in
    // the other.
    const TDXModel other = host::ProjectFiles::parse(host::ProjectFiles::serialize(n.model));
    ASSERT_FALSE(other.isNull());
    const host::RecordPath path = host::recordPathOf(n.part(1));
    // One step for the node and one for the row inside its Parts table.
    ASSERT_EQ(path.steps.size(), 2);
    EXPECT_EQ(path.database, "DB");
    const TDXRecord found = host::findRecord(other, path);
    ASSERT_FALSE(found.isNull());
    EXPECT_DOUBLE_EQ(found.asFloat("Value"), 20.0); // the second node's row, not the first's
    EXPECT_EQ(found.table().ownerRecord().id(), n.nodes.records(1).id());
    // A null record yields a path that leads nowhere, and findRecord answers it with a null
    // record.
    EXPECT_TRUE(host::findRecord(other, host::recordPathOf(TDXRecord())).isNull());
}

// One edit of each kind, as typed.
host::CellChanges typedEdits(const Nodes &n)
{
    host::CellChanges changes;
    QString problem;
    const struct {
        TDXField field;
        bool expression;
        const char *text;
    } edits[] = {{n.part(1).findField("Value"), false, "22"},
                 {n.nodes.records(0).findField("Qty"), false, "13"},
                 {n.nodes.records(1).findField("Qty"), true, "1+1"}};
    // The same list goes into each call and editCell adds to it, so the three edits come back
    // together in this order. EXPECT is used because a fatal ASSERT can't stand in a function that
    // returns a value.
    for (const auto &edit : edits) {
        host::CellEditTarget target;
        target.field = edit.field;
        target.expressionText = edit.expression;
        EXPECT_TRUE(host::editCell(target, edit.text, &changes, &problem)) << qPrintable(problem);
    }
    return changes;
}

TEST(RecordPaths, ChangesAreCarriedOverAndMissingRowsCounted)
{
    Nodes n;
    const host::CellChanges changes = typedEdits(n);
    ASSERT_EQ(changes.size(), 3);
    // Built from fresh Nodes, not from n, whose model already holds the edits; a copy of n would
    // hold the values checked below even if nothing were applied.
    TDXModel other = host::ProjectFiles::parse(host::ProjectFiles::serialize(Nodes().model));
    EXPECT_EQ(host::applyChangesTo(other, changes), 0);
    const TDXTable nodes = other.findTable("DB", "Node");
    EXPECT_DOUBLE_EQ(nodes.records(1).asTable("Parts").records(0).asFloat("Value"), 22.0);
    EXPECT_DOUBLE_EQ(nodes.records(0).asTable("Parts").records(0).asFloat("Value"), 10.0);
    EXPECT_DOUBLE_EQ(nodes.records(0).asFloat("Qty"), 13.0);
    EXPECT_EQ(nodes.records(1).expression("Qty"), "1+1");

    // A read without the second node: its two changes find no row, the first node's is made.
    Nodes one({10.0});
    // The first change in the list already misses its row, so the 13 that arrives shows that
    // applying goes on after a miss.
    EXPECT_EQ(host::applyChangesTo(one.model, changes), 2);
    EXPECT_DOUBLE_EQ(one.nodes.records(0).asFloat("Qty"), 13.0);
}

} // namespace
} // namespace celledit
