// Values, sorting, tags, property tables, sub-tables, expressions and pause commands.

#include "tests/support/model_builder.h"

#include "host/framework/names.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Gathers one field's text in the table's current record order, so the result of a sort can be
// compared with a plain list.
QStringList column(const TDXTable &table, const QString &field)
{
    QStringList out;
    for (int i = 0; i < table.recordCount(); ++i)
        out << table.records(i).asString(field);
    return out;
}

TEST(ValueTest, SettersConvertToTheFieldType)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"I:int", "F:float", "S", "B:bool"});
    TDXRecord r = testsupport::addRow(t);
    r.setAsString("I", "42");
    r.setAsString("F", "2.5");
    // A spec with no type, such as "S", gives a text field, so the number is stored as the text
    // "0.1".
    r.setAsFloat("S", 0.1);
    r.setAsString("B", "True");
    EXPECT_EQ(r.value("I"), QVariant(42));
    EXPECT_EQ(r.value("F"), QVariant(2.5));
    EXPECT_EQ(r.value("S"), QVariant("0.1"));
    EXPECT_EQ(r.value("B"), QVariant(true));
    EXPECT_EQ(r.asString("F"), "2.5");
    EXPECT_EQ(r.asString("B"), "True");
    EXPECT_EQ(r.asInteger("F"), 3); // halves round away from zero
    // The sum is 0.30000000000000004 as a double, not 0.3. The == below holds only if the text
    // carries enough digits to give back the same bits.
    r.setAsFloat("F", 0.1 + 0.2);
    EXPECT_EQ(r.asString("F").toDouble(), 0.1 + 0.2); // round-trip text
    // A large round number must come out in plain digits, not in exponent form.
    r.setAsFloat("F", 1e6);
    EXPECT_EQ(r.asString("F"), "1000000");

    r.setAsString("I", "junk"); // unconvertible: unchanged
    EXPECT_EQ(r.asInteger("I"), 42);
    // In a text field the empty string and null are the same state.
    r.setAsString("S", "");
    EXPECT_TRUE(r.isNull("S"));
    // An empty or blank text clears a number field.
    r.setAsString("F", "");
    EXPECT_TRUE(r.isNull("F"));
    r.setAsString("I", " ");
    EXPECT_TRUE(r.isNull("I"));
    r.setIsNull("I");
    EXPECT_TRUE(r.isNull("I"));
    // A null number reads as 0, so only isNull tells it from a stored zero.
    EXPECT_EQ(r.asInteger("I"), 0);

    // Writing to an unknown field is dropped without adding it, hence the count of 4 at the end.
    // Reads give the empty value of the type asked for.
    r.setAsString("Unknown", "x");
    EXPECT_EQ(r.asString("Unknown"), "");
    EXPECT_EQ(r.asInteger("Unknown"), 0);
    EXPECT_FALSE(r.asBoolean("Unknown"));
    EXPECT_TRUE(r.findField("Unknown").isNull());
    EXPECT_EQ(r.fieldCount(), 4);
}

TEST(SortTest, ByFieldIsStableWithNullsFirst)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"Name", "N:int"});
    // The values of N come in pairs: a and d hold 3, c and f hold 1, b and e are null. Each pair
    // shows whether equal records keep their order.
    for (const auto &row : QList<QPair<QString, QVariant>>{
             {"a", 3}, {"b", QVariant()}, {"c", 1}, {"d", 3}, {"e", QVariant()}, {"f", 1}})
        testsupport::addRow(t, {{"Name", row.first}, {"N", row.second}});

    struct Case {
        QString order;
        QStringList expected;
    };
    // The cases run on one table, so each sort starts from the order the last one left. "n desc"
    // still puts a before d, because descending reverses the values and not the ties. "Name" must
    // stand before "N Asc": coming straight from "Name DESC", the stable sort would give e, b, f,
    // c, d, a.
    const QList<Case> cases = {
        {"N", {"b", "e", "c", "f", "a", "d"}},         {"n desc", {"a", "d", "c", "f", "b", "e"}},
        {"Name DESC", {"f", "e", "d", "c", "b", "a"}}, {"Name", {"a", "b", "c", "d", "e", "f"}},
        {"N Asc", {"b", "e", "c", "f", "a", "d"}},
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(t.sort(k.order)) << k.order.toStdString();
        EXPECT_EQ(column(t, "Name"), k.expected) << k.order.toStdString();
        // A sort has to renumber the records too, since recNo is the zero-based position in the
        // current order.
        for (int i = 0; i < t.recordCount(); ++i)
            EXPECT_EQ(t.records(i).recNo(), i);
    }

    // An unknown field, an unknown direction, a surplus word and an empty order are each refused,
    // and the order left by the last good sort must survive.
    for (const QString &bad : QStringList{"Missing", "N Sideways", "N Desc Extra", ""}) {
        EXPECT_FALSE(t.sort(bad)) << bad.toStdString();
        EXPECT_EQ(column(t, "Name"), cases.last().expected);
    }
}

TEST(SortTest, ByTag)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"Name"});
    const QList<QPair<QString, int>> rows = {{"a", 2}, {"b", 0}, {"c", 2}, {"d", -1}};
    for (const auto &row : rows)
        testsupport::addRow(t, {{"Name", row.first}}).setTag(row.second);
    // "@Tag" sorts by the number set with setTag instead of a field, in any letter case. a and c
    // share the tag 2 and keep their order both ways.
    ASSERT_TRUE(t.sort("@Tag"));
    EXPECT_EQ(column(t, "Name"), (QStringList{"d", "b", "a", "c"}));
    ASSERT_TRUE(t.sort("@tag desc"));
    EXPECT_EQ(column(t, "Name"), (QStringList{"a", "c", "b", "d"}));
    // The tag travels with its record, while recNo follows the position: d had position 3 at
    // first, 0 after the ascending sort, and 3 again now.
    EXPECT_EQ(t.records(3).tag(), -1);
    EXPECT_EQ(t.records(3).recNo(), 3);
}

TEST(PropTableTest, ViewsTheFirstRecord)
{
    TDXModel model = testsupport::optionModel({{"TaxMethod", 1}, {"Name", "x"}, {"Rate", 0.5}});
    // The view takes field names alone, because its reads and writes go to the table's first
    // record.
    TDXPropTable props = model.findTable(dbnBusinessDB, ptnOption).asPropTable();
    ASSERT_FALSE(props.isNull());
    EXPECT_EQ(props.asInteger("TaxMethod"), 1);
    EXPECT_EQ(props.asString("Name"), "x");
    EXPECT_DOUBLE_EQ(props.asFloat("Rate"), 0.5);
    EXPECT_TRUE(props.findField("Missing").isNull());
    props.setValue("TaxMethod", 0);
    EXPECT_EQ(props.asInteger("TaxMethod"), 0);

    TDXModel empty;
    TDXTable noRecords = testsupport::makeTable(empty, "DB", "Opt", {"A:int"});
    // A view over a table without records is not null itself, but its fields are, even those the
    // schema declares. Reads then fall back to 0, and a write must not create a record.
    TDXPropTable view(noRecords);
    EXPECT_FALSE(view.isNull());
    EXPECT_TRUE(view.findField("A").isNull());
    EXPECT_EQ(view.asInteger("A"), 0);
    view.setValue("A", 3); // nothing to write into
    EXPECT_EQ(noRecords.recordCount(), 0);
}

TEST(SubTableTest, CreatedLazilyWithTheFieldsSchema)
{
    TDXModel model;
    TDXTable node = testsupport::makeTable(model, "DB", "Node", {"NodeID:int"});
    host::FieldDef items;
    items.name = "Items";
    items.type = host::FieldType::Table;
    // The sub-table takes its columns from subFields. "PID>Node" makes PID a reference into Node,
    // which masterRecord follows below.
    items.subFields = {testsupport::fieldSpec("Code"), testsupport::fieldSpec("PID>Node")};
    ASSERT_TRUE(node.addField(items));
    TDXRecord owner = testsupport::addRow(node);
    TDXTable sub = owner.asTable("Items");
    ASSERT_FALSE(sub.isNull());
    // Asking again, in another letter case, must answer the table made by the first call and not a
    // second one.
    EXPECT_EQ(sub, owner.asTable("items"));
    EXPECT_EQ(sub.name(), "Items");
    EXPECT_EQ(sub.ownerRecord(), owner);
    EXPECT_EQ(sub.database().name(), "DB");
    EXPECT_EQ(sub.model(), model);
    EXPECT_EQ(sub.fieldCount(), 2);
    // PID stores the owner's id, and the reference resolves to the Node record although the child
    // lives in a sub-table.
    TDXRecord child = testsupport::addRow(sub, {{"Code", "c"}, {"PID", owner.id()}});
    EXPECT_EQ(child.id(), 1); // the sub-table numbers its own records
    EXPECT_EQ(child.findField("PID").masterRecord(), owner);
    EXPECT_EQ(owner.asTable("Items").locate("Code", "c"), child);
    EXPECT_TRUE(owner.asTable("NodeID").isNull());                              // not a table field
    EXPECT_TRUE(testsupport::addRow(node).asTable("Items").recordCount() == 0); // one per record
    // A sub-table is reached through its owner record; looking its name up in the database finds
    // nothing.
    EXPECT_TRUE(model.findTable("DB", "Items").isNull());
}

TEST(ExpressionTest, KeptPerRecordAndField)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"A:float", "B:float"});
    TDXRecord r1 = testsupport::addRow(t);
    TDXRecord r2 = testsupport::addRow(t);
    // One expression is set through the record and the other through the field object. Both ways
    // reach the same store, as the reads of r1's A show.
    r1.setExpression("A", "B*2");
    r2.findField("B").setExpression("=IIF(1,2,3)");
    EXPECT_EQ(r1.expression("A"), "B*2");
    EXPECT_EQ(r1.findField("A").expression(), "B*2");
    // Only r1's A and r2's B were set, so the two crossed pairs must stay empty. A store keyed by
    // field or by record alone would fail here.
    EXPECT_EQ(r1.expression("B"), "");
    EXPECT_EQ(r2.expression("A"), "");
    EXPECT_EQ(r2.expression("B"), "=IIF(1,2,3)");
    r1.setExpression("Missing", "x");
    EXPECT_EQ(r1.expression("Missing"), "");
}

TEST(PauseTest, NestsAndRejectsAnUnbalancedEnd)
{
    TDXModel model = TDXModel::create();
    // With no pause open, an end throws instead of taking the depth to -1.
    EXPECT_THROW(model.endPauseCommand(), std::logic_error);
    model.beginPauseCommand();
    model.beginPauseCommand();
    EXPECT_EQ(model.pauseDepth(), 2);
    model.endPauseCommand();
    model.endPauseCommand();
    EXPECT_EQ(model.pauseDepth(), 0);
    // Two begins and two ends bring the depth back to 0, so one more end is refused just as on a
    // new model.
    EXPECT_THROW(model.endPauseCommand(), std::logic_error);
}

TEST(SchemaTest, FieldsAndTables)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "Item", {"ItemID", "Code"}, "FBFX");
    EXPECT_EQ(t.nameSpace(), "FBFX");
    EXPECT_EQ(t.database().addTable("item"), t); // existing name answers the table
    // Field names are unique regardless of letter case, so "code" collides with "Code" and is
    // turned down.
    EXPECT_FALSE(t.addField(testsupport::fieldSpec("code")));
    EXPECT_EQ(t.fieldIndex("CODE"), 1);
    EXPECT_EQ(t.fieldIndex("nope"), -1);
    // "ItemID" was declared without a type, just like "Code", yet it becomes an integer system
    // field.
    EXPECT_EQ(t.fieldDef(0).type, host::FieldType::Integer); // the key field holds ids
    EXPECT_EQ(t.fieldDef(0).kind, host::fkSystem);
    TDXRecord r = testsupport::addRow(t);
    EXPECT_EQ(r.findField("ItemID").fieldKind(), host::fkSystem);
    EXPECT_EQ(r.findField("Code").fieldKind(), host::fkData);

    // A field added after records exist reads as null on them.
    ASSERT_TRUE(t.addField(testsupport::fieldSpec("Late:int")));
    EXPECT_TRUE(r.isNull("Late"));
    r.setAsInteger("Late", 5);
    EXPECT_EQ(t.locate("Late", 5), r);
    EXPECT_EQ(model.databaseCount(), 1);
    // Still one table, because addTable("item") above answered the existing one.
    EXPECT_EQ(model.database(0).tableCount(), 1);
    EXPECT_EQ(model.findDatabase("db").table(0), t);
}

// Records made before their table grew past 64 fields keep every value, texts included, once
// a new field is set on them; the others read the new fields as null.
TEST(SchemaTest, RecordsOfAGrownTableKeepTheirValues)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "Item", {"ItemID", "Code", "Qty:float"});
    TDXRecord first = testsupport::addRow(t, {{"Code", "a-long-enough-text"}, {"Qty", 1.5}});
    TDXRecord second = testsupport::addRow(t, {{"Code", "b"}});
    t.locate("Code", "b"); // an index to keep current
    // Three fields plus 70 make 73, which puts F69 at index 72, well past the 64th field.
    for (int i = 0; i < 70; ++i)
        ASSERT_TRUE(t.addField(testsupport::fieldSpec(QStringLiteral("F%1").arg(i))));
    // Only the first record is written after the growth. The second is just read, so it covers
    // records still in the state they had before.
    first.setAsString("F69", "late");
    first.setAsString("Code", "changed");
    EXPECT_EQ(first.asString("Code"), "changed");
    EXPECT_EQ(first.asFloat("Qty"), 1.5);
    EXPECT_EQ(first.asString("F69"), "late");
    EXPECT_TRUE(first.isNull("F68"));
    EXPECT_EQ(second.asString("Code"), "b");
    EXPECT_TRUE(second.isNull("F69"));
    // The index on Code was built while this record held its old text, so the change must have
    // moved its entry.
    EXPECT_EQ(t.locate("Code", "changed"), first);
    EXPECT_EQ(t.locate("F69", "late"), first);
}

} // namespace
