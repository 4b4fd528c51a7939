// Project files: broken inputs are refused with a reason, good ones round-trip, saves are atomic.

#include "tests/support/model_builder.h"

#include "host/engine/expression.h"
#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// A valid document in which one table's text can be swapped out per case.
QByteArray document(const QByteArray &tables)
{
    return R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [)" + tables +
           "]}]}";
}

const QByteArray nodeTable =
    R"({"name": "Node", "fields": [{"name": "NodeID", "type": "integer", "kind": "system"}],
     "records": [{"id": 1}, {"id": 2}]})";

QByteArray itemTable(const QByteArray &fields, const QByteArray &records)
{
    return R"({"name": "Item", "fields": [{"name": "ItemID", "type": "integer", "kind": "system"},
      {"name": "PID", "type": "integer", "link": "Node"}, {"name": "Qty", "type": "float"},
      {"name": "Done", "type": "boolean"}, {"name": "Code", "type": "string"},
      {"name": "Parts", "type": "table", "fields": [{"name": "Code", "type": "string"}]})" +
           fields + "], \"records\": [" + records + "]}";
}

QByteArray withItems(const QByteArray &fields, const QByteArray &records)
{
    return document(nodeTable + "," + itemTable(fields, records));
}

TEST(ProjectFileTest, BrokenInputsGiveANullModelAndAReason)
{
    struct Case {
        const char *name;
        QByteArray content;
        QString reason; // a regular expression the reason must match
    };
    const QByteArray good = document(nodeTable + "," + itemTable("", R"({"id": 3})"));
    ASSERT_FALSE(host::ProjectFiles::parse(good).isNull());
    const QList<Case> cases = {
        {"empty", "", "empty"},
        {"blank", " \n\t", "empty"},
        {"truncated", good.left(good.size() / 2),
         "malformed JSON: the text ends inside the document \\(line \\d+, column \\d+\\)"},
        {"not JSON", "TDX 1", "malformed JSON"},
        {"top array", "[]", "^top level: expected an object"},
        {"wrong format", R"({"format": "XML", "version": 1, "databases": []})", "\"format\""},
        {"wrong version", R"({"format": "TDX", "version": 2, "databases": []})", "\"version\""},
        {"no databases", R"({"format": "TDX", "version": 1})", "\"databases\" must be an array"},
        {"databases object", R"({"format": "TDX", "version": 1, "databases": {}})",
         "\"databases\" must be an array, found an object"},
        {"database not object", R"({"format": "TDX", "version": 1, "databases": [3]})",
         "^databases\\[0\\]: expected an object"},
        {"unknown top key", R"({"format": "TDX", "version": 1, "databases": [], "x": 1})",
         "unknown key \"x\""},
        {"table name number", document(R"({"name": 7})"),
         "^databases\\[0\\]\\.tables\\[0\\]: \"name\""},
        {"duplicate table", document(nodeTable + "," + nodeTable),
         "tables\\[1\\]: duplicate table"},
        {"unknown field type", withItems(R"(, {"name": "X", "type": "decimal"})", ""),
         "tables\\[1\\]\\.fields\\[6\\]: unknown field type \"decimal\""},
        {"unknown field kind",
         withItems(R"(, {"name": "X", "type": "float", "kind": "secret"})", ""),
         "fields\\[6\\]: unknown field kind \"secret\""},
        {"duplicate field", withItems(R"(, {"name": "code", "type": "string"})", ""),
         "fields\\[6\\]: duplicate field"},
        {"permil text", withItems(R"(, {"name": "X", "type": "float", "permil": "yes"})", ""),
         "\"permil\" must be a boolean"},
        {"link to unknown table",
         withItems(R"(, {"name": "X", "type": "integer", "link": "Nope"})", ""),
         "^databases\\[0\\]\\.tables\\[1\\]\\.fields\\[6\\]: link to unknown table \"Nope\""},
        {"sub-fields on a plain field",
         withItems(R"(, {"name": "X", "type": "string", "fields": []})", ""), "only a table field"},
        {"duplicate id in a table", withItems("", R"({"id": 2}, {"id": 3}, {"id": 2})"),
         "^databases\\[0\\]\\.tables\\[1\\]\\.records\\[2\\]: duplicate id 2 \\(first at "
         "databases\\[0\\]\\.tables\\[1\\]\\.records\\[0\\]\\)"},
        {"duplicate id in a sub-table",
         withItems("", R"({"id": 3, "tables": {"Parts": [{"id": 1}, {"id": 1}]}})"),
         "records\\[0\\]\\.tables\\.Parts\\[1\\]: duplicate id 1 \\(first at "
         "databases\\[0\\]\\.tables\\[1\\]\\.records\\[0\\]\\.tables\\.Parts\\[0\\]\\)"},
        {"missing id", withItems("", R"({"values": {}})"), "\"id\" must be a positive integer"},
        {"fractional id", withItems("", R"({"id": 5.5})"), "\"id\" must be a positive integer"},
        {"text id", withItems("", R"({"id": "1"})"), "found a text"},
        {"records object", withItems("", "").replace("\"records\": []", "\"records\": {}"),
         "tables\\[1\\]: \"records\" must be an array, found an object"},
        {"sub-records object", withItems("", R"({"id": 5, "tables": {"Parts": {}}})"),
         "records\\[0\\]\\.tables\\.Parts: expected an array"},
        {"unknown record key", withItems("", R"({"id": 5, "vals": {}})"), "unknown key \"vals\""},
        {"unknown field in values", withItems("", R"({"id": 5, "values": {"Nope": 1}})"),
         "records\\[0\\]\\.values\\.Nope: unknown field"},
        {"text for an integer", withItems("", R"({"id": 5, "values": {"PID": "1"}})"),
         "values\\.PID: expected integer value for field \"PID\", found a text"},
        {"fraction for an integer", withItems("", R"({"id": 5, "values": {"PID": 1.5}})"),
         "expected integer value"},
        {"number for a boolean", withItems("", R"({"id": 5, "values": {"Done": 1}})"),
         "expected boolean value"},
        {"number for a text", withItems("", R"({"id": 5, "values": {"Code": 5}})"),
         "expected string value"},
        {"text for a float", withItems("", R"({"id": 5, "values": {"Qty": "2"}})"),
         "expected float value"},
        {"value for a table field", withItems("", R"({"id": 5, "values": {"Parts": []}})"),
         "under \"tables\""},
        {"key disagrees with id", withItems("", R"({"id": 5, "values": {"ItemID": 4}})"),
         "key field value 4 differs from the id 5"},
        {"expression not text", withItems("", R"({"id": 5, "expressions": {"Qty": 2}})"),
         "expressions\\.Qty: expected a text"},
        {"sub-records of a plain field", withItems("", R"({"id": 5, "tables": {"Code": []}})"),
         "no table field \"Code\""},
        {"sub-record wrong type",
         withItems("", R"({"id": 5, "tables": {"Parts": [{"id": 6, "values": {"Code": true}}]}})"),
         "tables\\.Parts\\[0\\]\\.values\\.Code: expected string value"},
    };
    for (const Case &k : cases) {
        QString reason;
        EXPECT_TRUE(host::ProjectFiles::parse(k.content, &reason).isNull()) << k.name;
        EXPECT_TRUE(QRegularExpression(k.reason).match(reason).hasMatch())
            << k.name << ": " << reason.toStdString();
    }
}

TEST(ProjectFileTest, ALinkMayNameATableOfAnotherDatabase)
{
    const QByteArray measure = R"({"name": "MeasureDB", "tables": [{"name": "Node",
      "fields": [{"name": "Name", "type": "string"}], "records": [{"id": 7, "values": {"Name": "m7"}}]}]})";
    const auto project = [&](const QByteArray &link) {
        return R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [
          {"name": "Line", "fields": [{"name": "NodeID", "type": "integer", "link": ")" +
               link + R"("}], "records": [{"id": 1, "values": {"NodeID": 7}}]}]}, )" + measure +
               "]}";
    };
    QString reason;
    // Links are checked once the whole model is read: the database comes after the link.
    TDXModel model = host::ProjectFiles::parse(project("MeasureDB/Node"), &reason);
    ASSERT_FALSE(model.isNull()) << reason.toStdString();
    TDXTable lines = model.findTable("DB", "Line");
    EXPECT_EQ(lines.linkedTable(0), model.findTable("MeasureDB", "Node"));
    const TDXRecord line = lines.findByID(1);
    EXPECT_EQ(line.findField("NodeID").masterRecord().asString("Name"), "m7");
    EXPECT_EQ(host::Expression::compile("~NodeID.Name")->evaluate(line), QVariant("m7"));
    const QByteArray saved = host::ProjectFiles::serialize(model);
    EXPECT_TRUE(saved.contains(R"("link": "MeasureDB/Node")"));
    EXPECT_EQ(host::ProjectFiles::serialize(host::ProjectFiles::parse(saved)), saved);

    for (const QByteArray &unknown : {QByteArray("Nowhere/Node"), QByteArray("MeasureDB/Nope")}) {
        EXPECT_TRUE(host::ProjectFiles::parse(project(unknown), &reason).isNull());
        EXPECT_TRUE(reason.contains("link to unknown table \"" + unknown + "\""))
            << reason.toStdString();
    }
}

TEST(ProjectFileTest, FilesThatCannotBeReadGiveAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString path;
        QString reason;
    };
    const QString empty = dir.filePath("empty.TDX");
    ASSERT_TRUE(testsupport::writeAll(empty, ""));
    const QList<Case> cases = {
        {dir.filePath("missing.TDX"), "file not found"},
        {QString(), "file not found"},
        {dir.path(), "not a regular file: a folder"},
        {empty, "the file is empty"},
    };
    for (const Case &k : cases) {
        QString reason;
        EXPECT_TRUE(host::ProjectFiles::load(k.path, &reason).isNull()) << k.path.toStdString();
        EXPECT_EQ(reason, k.reason);
    }
}

TDXModel sampleModel()
{
    TDXModel model;
    TDXTable node =
        testsupport::makeTable(model, "BusinessDB", "Node", {"NodeID:int", "Name"}, "FBFX");
    host::FieldDef parts;
    parts.name = "Parts";
    parts.type = host::FieldType::Table;
    parts.subFields = {testsupport::fieldSpec("Code"), testsupport::fieldSpec("Rate:float!2%")};
    node.addField(parts);
    TDXTable item =
        testsupport::makeTable(model, "BusinessDB", "Item",
                               {"ItemID:int", "PID>Node!0", "Qty:float!2", "Done:bool", "Text"});
    testsupport::makeTable(model, "Other", "Empty", {});
    TDXRecord n1 = testsupport::addRow(node, {{"Name", QString::fromUtf8("项目 \"独立\"\n费")}});
    testsupport::addRow(n1.asTable("Parts"), {{"Code", "p"}, {"Rate", 0.125}});
    TDXRecord i1 =
        testsupport::addRow(item, {{"PID", n1.id()}, {"Qty", 0.1 + 0.2}, {"Done", true}});
    i1.setExpression("Qty", "=IIF(Done, 1, 2)");
    testsupport::addRow(item, {{"Qty", -1e-7}, {"Text", "\t\\"}});
    return model;
}

TEST(ProjectFileTest, RoundTripKeepsEverything)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.TDX");
    const TDXModel original = sampleModel();
    QString reason;
    ASSERT_TRUE(host::ProjectFiles::save(original, path, &reason)) << reason.toStdString();
    const TDXModel loaded = host::ProjectFiles::load(path, &reason);
    ASSERT_FALSE(loaded.isNull()) << reason.toStdString();
    EXPECT_EQ(loaded.fileName(), path);
    EXPECT_EQ(host::ProjectFiles::serialize(loaded), testsupport::readAll(path));
    EXPECT_EQ(host::ProjectFiles::serialize(loaded), host::ProjectFiles::serialize(original));

    const TDXTable item = loaded.findTable("BusinessDB", "Item");
    const TDXRecord i1 = item.records(0);
    EXPECT_EQ(i1.id(), original.findTable("BusinessDB", "Item").records(0).id());
    EXPECT_EQ(i1.asFloat("Qty"), 0.1 + 0.2);
    EXPECT_TRUE(i1.asBoolean("Done"));
    EXPECT_EQ(i1.expression("Qty"), "=IIF(Done, 1, 2)");
    EXPECT_EQ(i1.findField("Qty").fieldKind(), host::fkAudit);
    EXPECT_EQ(i1.findField("PID").fieldKind(), host::fkSystem);
    const TDXRecord n1 = i1.findField("PID").masterRecord();
    EXPECT_EQ(n1.asString("Name"), QString::fromUtf8("项目 \"独立\"\n费"));
    EXPECT_EQ(n1.table().nameSpace(), "FBFX");
    EXPECT_TRUE(n1.asTable("Parts").records(0).findField("Rate").isPermil());
    EXPECT_EQ(n1.asTable("Parts").records(0).asFloat("Rate"), 0.125);
    EXPECT_EQ(item.records(1).asString("Text"), "\t\\");
    EXPECT_EQ(item.records(1).asFloat("Qty"), -1e-7);
    EXPECT_TRUE(item.records(1).isNull("Done"));
    EXPECT_FALSE(loaded.findTable("Other", "Empty").isNull());
    // New records continue after the highest id of their table in the file.
    EXPECT_EQ(TDXTable(item).newRecord().id(), 3);
}

TEST(ProjectFileTest, TheDocumentedExampleLoads)
{
    const QByteArray doc =
        testsupport::readAll(QStringLiteral(HLJ_SOURCE_DIR "/docs/project-files.md"));
    const int start = doc.indexOf("```json\n");
    ASSERT_GE(start, 0);
    const int end = doc.indexOf("```", start + 8);
    QString reason;
    const TDXModel model = host::ProjectFiles::parse(doc.mid(start + 8, end - start - 8), &reason);
    ASSERT_FALSE(model.isNull()) << reason.toStdString();
    EXPECT_GT(model.databaseCount(), 0);
}

TEST(ProjectFileTest, SaveFailsWhereNoFileCanBeWritten)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("plain");
    ASSERT_TRUE(testsupport::writeAll(plainFile, "keep"));
    for (const QString &path : {dir.filePath("no/such/dir/x.TDX"), plainFile + "/x.TDX"}) {
        QString reason;
        EXPECT_FALSE(host::ProjectFiles::save(sampleModel(), path, &reason)) << path.toStdString();
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_EQ(testsupport::readAll(plainFile), "keep");
    QString reason;
    EXPECT_FALSE(host::ProjectFiles::save(TDXModel(), dir.filePath("null.TDX"), &reason));
    EXPECT_FALSE(QFile::exists(dir.filePath("null.TDX")));
}

TEST(ProjectFileTest, SaveIntoAReadOnlyDirectoryFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    const QByteArray old = host::ProjectFiles::serialize(sampleModel());
    ASSERT_TRUE(testsupport::writeAll(path, old));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    TDXModel changed = sampleModel();
    changed.findTable("BusinessDB", "Item").records(0).setAsString("Text", "changed");
    QString reason;
    const bool ok = host::ProjectFiles::save(changed, path, &reason);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(testsupport::readAll(path), old);
}

// A project of a few megabytes, so a save hands its file many pieces: texts of every kind,
// one of them longer than a piece, numbers, flags and expressions.
TDXModel bigModel()
{
    TDXModel big = sampleModel();
    TDXTable t = testsupport::makeTable(big, "DB", "T", {"Text", "Qty:float", "Done:bool"});
    for (int i = 0; i < 20000; ++i) {
        TDXRecord r = testsupport::addRow(
            t, {{"Text", QString::fromUtf8("第%1行 \"x\"\t").arg(i) + QString(i % 300, 'y')},
                {"Qty", i / 7.0},
                {"Done", i % 2 == 0}});
        if (i % 11 == 0)
            r.setExpression("Qty", "=IIF(Done, 1, 2)");
    }
    testsupport::addRow(t, {{"Text", QString(2 << 20, QChar(0x4E2D))}});
    return big;
}

TEST(ProjectFileTest, ALargeSaveWritesTheBytesOfTheDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.TDX");
    const TDXModel big = bigModel();
    QString reason;
    ASSERT_TRUE(host::ProjectFiles::save(big, path, &reason)) << reason.toStdString();
    const QByteArray expected = host::ProjectFiles::serialize(big);
    ASSERT_GT(expected.size(), 8 << 20);
    EXPECT_TRUE(testsupport::readAll(path) == expected);
    // The same bytes saved at once are written in steps too.
    const QString copy = dir.filePath("copy.TDX");
    ASSERT_TRUE(host::saveFile(copy, expected).ok());
    EXPECT_TRUE(testsupport::readAll(copy) == expected);

    host::FileEdit edit(path);
    ASSERT_TRUE(edit.lock().ok());
    const TDXModel loaded = host::ProjectFiles::load(edit, &reason);
    ASSERT_FALSE(loaded.isNull()) << reason.toStdString();
    loaded.findTable("DB", "T").records(0).setAsString("Text", "changed");
    ASSERT_TRUE(host::ProjectFiles::save(loaded, edit, &reason)) << reason.toStdString();
    EXPECT_TRUE(testsupport::readAll(path) == host::ProjectFiles::serialize(loaded));
}

#ifdef Q_OS_UNIX
// A save that fails part-way (here: the file size limit, which binds root too), in its first
// piece or in a later one, must leave the previous file as it was; writing in place would have
// truncated it.
TEST(ProjectFileTest, FailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    const QByteArray old = host::ProjectFiles::serialize(sampleModel());
    const TDXModel big = bigModel();

    for (const rlim_t limit : {rlim_t(4096), rlim_t(3) << 20}) {
        SCOPED_TRACE("file-size limit " + std::to_string(limit));
        ASSERT_TRUE(testsupport::writeAll(path, old));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString reason;
        const bool saved_ok = host::ProjectFiles::save(big, path, &reason);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(saved_ok);
        EXPECT_TRUE(reason.contains("file-size limit")) << reason.toStdString();
        EXPECT_EQ(testsupport::readAll(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"project.TDX"});
    }
}
#endif

} // namespace
