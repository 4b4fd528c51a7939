// The host helpers over engine data, diagnostics and the engine's initialisation.

#include "tests/support/model_builder.h"

#include "host/engine/change_log.h"
#include "host/engine/project_file.h"
#include "host/engine/tdx_utils.h"
#include "host/framework/axm_utils.h"
#include "host/framework/names.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace {

TEST(FmtFloatTest, Patterns)
{
    struct Case {
        double value;
        const char *pattern;
        const char *expected;
    };
    // In a pattern "0" is a digit that is always written and "#" one that is dropped when it is a
    // trailing zero. 2.675 and 1.005 are stored slightly below the half, yet must round up as
    // their decimal text suggests. -0.001 rounds to zero and loses its sign, and 9.995 carries
    // over to 10 with no decimals left.
    const Case cases[] = {
        {1.0, "0.##", "1"},
        {1.5, "0.##", "1.5"},
        {1.234, "0.##", "1.23"},
        {1.235, "0.##", "1.24"},
        {2.675, "0.##", "2.68"},
        {1.005, "0.##", "1.01"},
        {-1.235, "0.##", "-1.24"},
        {-0.001, "0.##", "0"},
        {0.005, "0.##", "0.01"},
        {9.995, "0.##", "10"},
        {0.1 + 0.2, "0.##", "0.3"},
        {1.5, "0.00", "1.50"},
        {1.0, "0.00", "1.00"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1234567.891, "0.##", "1234567.89"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0.0, "0.##", "0"},
        {12.3456, "0.0#", "12.35"},
        {12.3, "0.0#", "12.3"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(NRTStrUtils::getFmtFloat(k.value, k.pattern), k.expected)
            << k.value << " " << k.pattern;
}

TEST(FmtFloatTest, RoundAndCompare)
{
    EXPECT_DOUBLE_EQ(NRTStrUtils::fRound(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(NRTStrUtils::fRound(-2.5, 0), -3.0);
    // Negative digits round to the left of the point: -2 means hundreds, so 1234.5 becomes 1200.
    EXPECT_DOUBLE_EQ(NRTStrUtils::fRound(1234.5, -2), 1200.0);
    EXPECT_DOUBLE_EQ(NRTStrUtils::fRound(0.0004, 2), 0.0);
    // Asking for more digits than a double can hold must give the value back unchanged.
    EXPECT_DOUBLE_EQ(NRTStrUtils::fRound(1.23456789, 20), 1.23456789);
    EXPECT_TRUE(sameValue(1.0, 1.0 + 1e-13, 1e-12));
    EXPECT_FALSE(sameValue(1.0, 1.0 + 1e-11, 1e-12));
    // The tolerance is inclusive: a difference of exactly 1.0 still counts as the same.
    EXPECT_TRUE(NRTStrUtils::sameValue(3.0, 2.0, 1.0));
}

TEST(FileExistsTest, OnlyRegularFiles)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.TDX"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(fileExists(dir.filePath("a.TDX")));
    EXPECT_FALSE(fileExists(dir.filePath("b.TDX")));
    // The directory exists, but it is not a regular file.
    EXPECT_FALSE(NRTStrUtils::fileExists(dir.path()));
    EXPECT_FALSE(fileExists(QString()));
}

TEST(TaxMethodTest, ReadsTheOptionTable)
{
    struct Case {
        QVariantMap options;
        bool ss;
        bool sd;
    };
    // The two options are read independently: a missing pfnSSTaxMethod does not take its answer
    // from pfnTaxMethod. In these cases 1 turns a method on, while 0, 2 and a missing field leave
    // it off.
    const QList<Case> cases = {
        {{{pfnSSTaxMethod, 1}, {pfnTaxMethod, 1}}, true, true},
        {{{pfnSSTaxMethod, 1}, {pfnTaxMethod, 0}}, true, false},
        {{{pfnSSTaxMethod, 2}, {pfnTaxMethod, 1}}, false, true},
        {{{pfnTaxMethod, 1}}, false, true},
        {{}, false, false},
    };
    for (const Case &k : cases) {
        const TDXModel model = testsupport::optionModel(k.options);
        EXPECT_EQ(AXMUtils::isSSAVTTaxMethod(model), k.ss);
        EXPECT_EQ(AXMUtils::isSDAVTTaxMethod(model), k.sd);
    }
    // A model that was given no options answers false instead of failing.
    EXPECT_FALSE(AXMUtils::isSSAVTTaxMethod(TDXModel::create()));
}

TEST(RecordGuidTest, NewGuidOnlyWhereTheFieldExists)
{
    TDXModel model;
    TDXRecord with = testsupport::addRow(testsupport::makeTable(model, "DB", "A", {pfnGUID}));
    TDXRecord without = testsupport::addRow(testsupport::makeTable(model, "DB", "B", {"Code"}));
    AXMUtils::setRecordGUID(with);
    const QString first = with.asString(pfnGUID);
    // QUuid gives a null id for malformed text, so this checks the format as well as the presence.
    EXPECT_FALSE(QUuid(first).isNull());
    AXMUtils::setRecordGUID(with);
    // A second call replaces the id, so it must not be used on a record whose id has to last.
    EXPECT_NE(with.asString(pfnGUID), first);
    AXMUtils::setRecordGUID(without);
    // Where the field is missing the call does nothing; in particular it does not add the field.
    EXPECT_EQ(without.fieldCount(), 1);
}

TEST(CopyTest, FieldValueAndAuditFields)
{
    TDXModel model;
    // Rate, Note and Only are marked !2 and are the audit fields copyFieldsFromSH takes over; Name
    // is marked !1 and stays out. The target spells "rate" in lower case and has no "Only", to
    // test matching by name and a missing counterpart.
    TDXRecord tpl = testsupport::addRow(
        testsupport::makeTable(model, "DB", "Tpl",
                               {"TplID:int", "Rate:float!2", "Note!2", "Name!1", "Only:float!2"}),
        {{"Rate", 0.25}, {"Note", "n"}, {"Name", "tpl"}, {"Only", 1.0}});
    tpl.setExpression("Rate", "A+B");
    TDXRecord row = testsupport::addRow(
        testsupport::makeTable(model, "DB", "Row", {"RowID:int", "rate:float", "Note", "Name"}),
        {{"Rate", 9.0}, {"Note", "old"}, {"Name", "row"}});

    // Copying a single field ignores the field's kind, so Name is copied here although
    // copyFieldsFromSH leaves it alone.
    NRTShareTDXUtils::copyFieldValue(row.findField("Name"), tpl.findField("Name"), false);
    EXPECT_EQ(row.asString("Name"), "tpl");
    NRTShareTDXUtils::copyFieldValue(row.findField("Rate"), tpl.findField("Rate"), false);
    EXPECT_DOUBLE_EQ(row.asFloat("Rate"), 0.25);
    // The expression goes along with the value.
    EXPECT_EQ(row.expression("Rate"), "A+B");
    // Without nullClears a null source leaves the target's value and expression.
    row.setAsString("Note", "kept");
    tpl.setIsNull("Note");
    NRTShareTDXUtils::copyFieldValue(row.findField("Note"), tpl.findField("Note"), false);
    EXPECT_EQ(row.asString("Note"), "kept");
    // Undo the single copies, value and expression both, so that the checks after copyFieldsFromSH
    // cannot pass on leftovers.
    row.setExpression("Rate", "");
    row.setAsFloat("Rate", 9.0);

    row.setAsString("Name", "row");
    tpl.setIsNull("Note");
    AXMNewItemSyncronizer::copyFieldsFromSH(row, tpl);
    EXPECT_DOUBLE_EQ(row.asFloat("Rate"), 0.25);
    EXPECT_EQ(row.expression("Rate"), "A+B");
    EXPECT_TRUE(row.isNull("Note"));        // audit field: null copied too
    EXPECT_EQ(row.asString("Name"), "row"); // data field: untouched
    // The row keeps its own id in its key field.
    EXPECT_EQ(row.asInteger("RowID"), row.id());
    // An audit field the target lacks is skipped, not created.
    EXPECT_TRUE(row.findField("Only").isNull());
    // A field that holds the value already still takes an expression it lacks.
    row.setExpression("Rate", "");
    AXMNewItemSyncronizer::copyFieldsFromSH(row, tpl);
    EXPECT_EQ(row.expression("Rate"), "A+B");
    // Copied again, nothing changes, so nothing is recorded.
    const host::TDXChangeRecorder recorder(model);
    AXMNewItemSyncronizer::copyFieldsFromSH(row, tpl);
    EXPECT_FALSE(recorder.touched(row));
}

// The audit fields matched once serve every row of the two tables; rows of other tables, or of a
// table that gained fields since, are matched as they come.
TEST(AuditFieldsTest, MatchedOnceAndAgainWhenTheTablesDiffer)
{
    TDXModel model;
    TDXTable tpl = testsupport::makeTable(model, "DB", "Tpl", {"TplID:int", "Note!2", "Late!2"});
    TDXTable rows = testsupport::makeTable(model, "DB", "Row", {"RowID:int", "Note"});
    // Late and Note stand in another order here than in the template. Note is at position 1 in Row
    // but at position 2 here, so reusing the positions matched for Row would put the note into
    // Late.
    TDXTable other = testsupport::makeTable(model, "DB", "Other", {"OtherID:int", "Late", "Note"});
    const TDXRecord from = testsupport::addRow(tpl, {{"Note", "n"}, {"Late", "l"}});
    // At this point Row has no Late field, so only Note can be paired.
    const AXMNewItemSyncronizer::AuditFields fields(rows, tpl);
    TDXRecord row = testsupport::addRow(rows);
    fields.copy(row, from);
    EXPECT_EQ(row.asString("Note"), "n");
    TDXRecord stranger = testsupport::addRow(other);
    fields.copy(stranger, from);
    EXPECT_EQ(stranger.asString("Note"), "n");
    EXPECT_EQ(stranger.asString("Late"), "l");
    // The pairs were made before this field existed, and the same object must notice that the
    // table has grown.
    ASSERT_TRUE(rows.addField(testsupport::fieldSpec("Late")));
    fields.copy(row, from);
    EXPECT_EQ(row.asString("Late"), "l");
}

// Numbers by field position read and write as by name, on a float field and on others.
TEST(RecordByPositionTest, FloatsAsByName)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"TID:int", "F:float", "N:int", "S"});
    TDXRecord byName = testsupport::addRow(t);
    TDXRecord byPosition = testsupport::addRow(t);
    for (const char *name : {"F", "N", "S"}) {
        const int field = t.fieldIndex(name);
        // Compared before anything is written, so that null fields are covered too.
        EXPECT_EQ(byPosition.asFloat(field), byName.asFloat(name)) << name;
        byName.setAsFloat(name, 2.75);
        byPosition.setAsFloat(field, 2.75);
        // The stored values are compared as well, so both ways must convert 2.75 alike for the
        // integer and the text field. The test does not fix what the integer becomes.
        EXPECT_EQ(byPosition.value(name), byName.value(name)) << name;
        EXPECT_EQ(byPosition.asFloat(field), byName.asFloat(name)) << name;
    }
    byPosition.setAsFloat(0, 9.0); // the key field holds the id
    EXPECT_EQ(byPosition.asFloat(0), double(byPosition.id()));
    // A position below the range reads as 0.0, like a field that does not exist.
    EXPECT_EQ(byPosition.asFloat(-1), 0.0);
    byPosition.setAsFloat(t.fieldCount(), 1.0); // out of range: nothing
}

TEST(LoadModelTest, ReportsWhyAFileCannotBeLoaded)
{
    QStringList reports;
    // The sink writes into the local list, so the previous one is put back at the end; otherwise
    // later reports would go to a list that is gone.
    const auto previous = host::Diagnostics::setSink([&](const QString &t) { reports << t; });
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.TDX");
    EXPECT_TRUE(NRTShareTDXUtils::loadTDXModel(missing, true, false, true, false).isNull());
    ASSERT_EQ(reports.size(), 1);
    // A failed load gives a null model and exactly one report, which names the path and the
    // reason.
    EXPECT_EQ(reports[0], "cannot load " + missing + ": file not found");

    const QString path = dir.filePath("ok.TDX");
    ASSERT_TRUE(host::ProjectFiles::save(testsupport::optionModel({{"A", 1}}), path));
    const TDXModel loaded = NRTShareTDXUtils::loadTDXModel(path);
    EXPECT_EQ(loaded.findTable(dbnBusinessDB, ptnOption).asPropTable().asInteger("A"), 1);
    // The count is still the one from the missing file, so a successful load reports nothing.
    EXPECT_EQ(reports.size(), 1);
    host::Diagnostics::setSink(previous);
}

TEST(InitEngineTest, RecordsTheCall)
{
    // The log is shared by the whole process. Clearing it first keeps out calls from earlier
    // tests, and clearing it last leaves nothing for later ones.
    host::callLog().clear();
    EXPECT_EQ(tdx::initEngine("C:/Region"), "C:/Region");
    // An empty path is logged as well, with nothing after the colon.
    tdx::initEngine("");
    EXPECT_EQ(host::callLog(), (QStringList{"tdx.initEngine:C:/Region", "tdx.initEngine:"}));
    host::callLog().clear();
}

} // namespace
