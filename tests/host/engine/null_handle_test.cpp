// Null handles answer null/0/""/false and ignore setters; handles keep their model alive.

#include "tests/support/model_builder.h"

#include "host/engine/tdx_utils.h"
#include "host/framework/axm_utils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Table-driven check of handles that were default-constructed and never attached to a model. Each
// case builds its own null handle and calls its readers, lookups and setters, then the loop at the
// end runs the cases in order. The checks are EXPECT rather than ASSERT, so one wrong answer does
// not hide the later ones. Calls without a check around them only have to return normally.
TEST(NullHandleTest, EveryOperationIsSafe)
{
    // The name serves only to label failures; run holds a lambda without captures, so no state
    // passes from one case to the next.
    struct Case {
        const char *name;
        std::function<void()> run;
    };
    const QList<Case> cases = {
        {"model",
         [] {
             TDXModel m;
             EXPECT_TRUE(m.isNull());
             EXPECT_EQ(m.databaseCount(), 0);
             EXPECT_TRUE(m.database(0).isNull());
             EXPECT_TRUE(m.findDatabase("DB").isNull());
             EXPECT_TRUE(m.addDatabase("DB").isNull());
             EXPECT_TRUE(m.findTable("DB", "T").isNull());
             m.beginPauseCommand();
             m.endPauseCommand(); // no throw on a null model
             EXPECT_EQ(m.pauseDepth(), 0);
             m.setFileName("x");
             // Reads back after setFileName("x"): an empty string, not "x", shows that the setter
             // stored nothing.
             EXPECT_EQ(m.fileName(), "");
             EXPECT_EQ(m, TDXModel());
             EXPECT_FALSE(AXMUtils::isSSAVTTaxMethod(m));
             EXPECT_FALSE(AXMUtils::isSDAVTTaxMethod(m));
         }},
        {"database",
         [] {
             TDXDatabase db;
             EXPECT_TRUE(db.isNull());
             EXPECT_EQ(db.name(), "");
             EXPECT_TRUE(db.model().isNull());
             EXPECT_EQ(db.tableCount(), 0);
             EXPECT_TRUE(db.table(0).isNull());
             EXPECT_TRUE(db.findTable("T").isNull());
             EXPECT_TRUE(db.addTable("T").isNull());
         }},
        {"table",
         [] {
             TDXTable t;
             EXPECT_TRUE(t.isNull());
             EXPECT_EQ(t.name(), "");
             EXPECT_EQ(t.nameSpace(), "");
             EXPECT_TRUE(t.model().isNull());
             EXPECT_TRUE(t.database().isNull());
             EXPECT_TRUE(t.ownerRecord().isNull());
             // An addition to a null table is refused with false, and the count of 0 below
             // confirms that no field was added.
             EXPECT_FALSE(t.addField(testsupport::fieldSpec("A")));
             EXPECT_EQ(t.fieldCount(), 0);
             EXPECT_TRUE(t.fieldDef(0).name.isEmpty());
             // The answer for no such field is -1, because 0 would be a valid index.
             EXPECT_EQ(t.fieldIndex("A"), -1);
             EXPECT_EQ(t.recordCount(), 0);
             EXPECT_TRUE(t.records(0).isNull());
             EXPECT_TRUE(t.findByID(1).isNull());
             EXPECT_TRUE(t.locate("A", 1).isNull());
             EXPECT_TRUE(t.locate(0, TDXRecord(), 0).isNull());
             EXPECT_TRUE(t.newRecord().isNull());
             EXPECT_FALSE(t.append(TDXRecord()));
             EXPECT_FALSE(t.insert(0, TDXRecord()));
             EXPECT_FALSE(t.sort("A"));
             EXPECT_TRUE(t.createRecordList("A", nullptr).isEmpty());
             EXPECT_TRUE(t.asPropTable().isNull());
             EXPECT_EQ(t, TDXTable());
         }},
        {"record",
         [] {
             TDXRecord r;
             EXPECT_TRUE(r.isNull());
             EXPECT_EQ(r.id(), 0);
             EXPECT_TRUE(r.table().isNull());
             EXPECT_EQ(r.recNo(), -1);
             EXPECT_EQ(r.fieldCount(), 0);
             EXPECT_TRUE(r.field(0).isNull());
             EXPECT_TRUE(r.findField("A").isNull());
             // The untyped read gives an invalid value, while the typed reads below turn the same
             // absence into "", 0, 0.0 and false.
             EXPECT_FALSE(r.value("A").isValid());
             EXPECT_EQ(r.asString("A"), "");
             EXPECT_EQ(r.asInteger("A"), 0);
             EXPECT_EQ(r.asFloat("A"), 0.0);
             EXPECT_EQ(r.asFloat(0), 0.0);
             EXPECT_FALSE(r.asBoolean("A"));
             // With a field name, isNull asks about that field's value; without one, as at the top
             // of this case, it asks about the handle itself. Both are true here.
             EXPECT_TRUE(r.isNull("A"));
             r.setValue("A", 1);
             r.setAsString("A", "x");
             r.setAsInteger("A", 1);
             r.setAsFloat("A", 1.0);
             r.setAsFloat(0, 1.0);
             r.setAsBoolean("A", true);
             r.setIsNull("A");
             r.setExpression("A", "x");
             // Still empty after setExpression("A", "x"), just as tag() below stays 0 after
             // setTag(3).
             EXPECT_EQ(r.expression("A"), "");
             r.setTag(3);
             EXPECT_EQ(r.tag(), 0);
             EXPECT_TRUE(r.detailRecords("T", "~A", false).isEmpty());
             EXPECT_TRUE(r.asTable("A").isNull());
             // The helpers must also accept null records; the two copy calls get the same null
             // record as source and target.
             AXMUtils::setRecordGUID(r);
             AXMNewItemSyncronizer::copyFieldsFromSH(r, r);
             AXMNewItemSyncronizer::AuditFields(TDXTable(), TDXTable()).copy(r, r);
             // After all the setters and helpers the handle still equals a fresh null one, so none
             // of them attached it to a row.
             EXPECT_EQ(r, TDXRecord());
         }},
        {"field",
         [] {
             TDXField f;
             EXPECT_TRUE(f.isNull());
             EXPECT_EQ(f.fieldName(), "");
             EXPECT_EQ(f.fieldKind(), 0);
             EXPECT_FALSE(f.isPermil());
             EXPECT_TRUE(f.record().isNull());
             EXPECT_FALSE(f.value().isValid());
             EXPECT_EQ(f.asString(), "");
             EXPECT_EQ(f.asInteger(), 0);
             EXPECT_EQ(f.asFloat(), 0.0);
             EXPECT_FALSE(f.asBoolean());
             EXPECT_TRUE(f.isNullValue());
             f.setValue(1);
             f.setExpression("x");
             EXPECT_EQ(f.expression(), "");
             EXPECT_TRUE(f.masterRecord().isNull());
             NRTShareTDXUtils::copyFieldValue(f, f, true);
         }},
        {"list",
         [] {
             TDXRecordList l;
             EXPECT_EQ(l.count(), 0);
             EXPECT_TRUE(l.isEmpty());
             EXPECT_TRUE(l.items(0).isNull());
             // Index 0 is already past the end of an empty list, and -1 lies before its start;
             // both give a null record.
             EXPECT_TRUE(l[-1].isNull());
         }},
        {"prop table",
         [] {
             TDXPropTable p;
             EXPECT_TRUE(p.isNull());
             EXPECT_TRUE(p.table().isNull());
             EXPECT_TRUE(p.findField("A").isNull());
             EXPECT_EQ(p.asString("A"), "");
             EXPECT_EQ(p.asInteger("A"), 0);
             EXPECT_EQ(p.asFloat("A"), 0.0);
             EXPECT_FALSE(p.asBoolean("A"));
             p.setValue("A", 1);
         }},
    };
    for (const Case &k : cases) {
        // The lambdas carry no case name of their own, so the trace adds it to any failure
        // reported while run() executes.
        SCOPED_TRACE(k.name);
        k.run();
    }
}

// Here the handles are live and only the index is wrong. The model gets one database, one table,
// one field and one row, so index 1 is the first position past the end at each level, and -1 is
// below the start.
TEST(NullHandleTest, OutOfRangeIndexesAnswerNull)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"A"});
    TDXRecord r = testsupport::addRow(t);
    EXPECT_TRUE(model.database(1).isNull());
    EXPECT_TRUE(model.database(-1).isNull());
    EXPECT_TRUE(t.database().table(1).isNull());
    EXPECT_TRUE(t.records(1).isNull());
    EXPECT_TRUE(r.field(1).isNull());
    EXPECT_TRUE(r.field(-1).isNull());
    EXPECT_TRUE(t.fieldDef(5).name.isEmpty());
}

// Checks that table, record, field and list handles each keep the data usable once the model
// variable is gone.
TEST(LifetimeTest, HandlesOutliveTheLastModelHandle)
{
    // Declared outside the block so that they survive it; they start null and are assigned inside.
    TDXTable table;
    TDXRecord record;
    TDXField field;
    TDXRecordList list;
    {
        TDXModel model;
        // The part after the colon gives the field's type, not its name: the row below sets the
        // field as "Flag".
        table = testsupport::makeTable(model, "DB", "T", {"A", "Flag:bool"});
        record = testsupport::addRow(table, {{"A", "kept"}, {"Flag", true}});
        field = record.findField("A");
        list = table.createRecordList("Flag", nullptr);
    }
    // The model variable has been destroyed by now, so these reads depend on the remaining handles
    // alone.
    EXPECT_EQ(record.asString("A"), "kept");
    EXPECT_EQ(field.asString(), "kept");
    EXPECT_EQ(list.items(0).asString("A"), "kept");
    // A fresh search must reach the same row, and two handles to one row obtained in different
    // ways compare equal.
    EXPECT_EQ(table.locate("A", "kept"), record);
    EXPECT_FALSE(table.model().isNull());
    // Overwriting these with null handles leaves field as the only variable still attached to the
    // model.
    table = TDXTable();
    record = TDXRecord();
    list = TDXRecordList();
    // Climbs from the field through its record and table to the database, so one field handle must
    // keep that entire chain alive, not just its own row.
    EXPECT_EQ(field.record().table().database().name(), "DB");
}

} // namespace
