// Record ids are unique per table: files may repeat an id in another table or sub-table, new
// records take ids free in their own table, ids never overflow, and saves read back the same.

#include "host/engine/project_file.h"
#include "host/engine/internal/tdx_data.h"
#include "host/engine/tdx_utils.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include <limits>

namespace {

constexpr int kMaxId = std::numeric_limits<int>::max();

// Table T holds the given ids; its Sub field holds a sub-table whose record has id subId.
QByteArray projectWithIds(const QList<int> &ids, int subId)
{
    QByteArray records;
    for (int id : ids)
        records +=
            (records.isEmpty() ? "" : ",") + QByteArray("{\"id\": ") + QByteArray::number(id) + "}";
    return R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [
      {"name": "T", "fields": [{"name": "TID", "type": "integer", "kind": "system"},
                               {"name": "Sub", "type": "table",
                                "fields": [{"name": "Code", "type": "string"}]}],
       "records": [)" +
           records + R"(, {"id": 5, "tables": {"Sub": [{"id": )" + QByteArray::number(subId) +
           "}]}}]}]}]}";
}

TDXModel parsed(const QByteArray &json)
{
    QString error;
    const TDXModel model = host::ProjectFiles::parse(json, &error);
    EXPECT_FALSE(model.isNull()) << qPrintable(error);
    return model;
}

TEST(RecordIdTest, EachTableAndSubTableHasItsOwnIds)
{
    // Record 5 of T and two sub-tables each hold a record 5; so does table U.
    const QByteArray json =
        R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [
      {"name": "T", "fields": [{"name": "TID", "type": "integer", "kind": "system"},
                               {"name": "Code", "type": "string"},
                               {"name": "Sub", "type": "table",
                                "fields": [{"name": "Code", "type": "string"}]}],
       "records": [{"id": 5, "values": {"Code": "t5"}, "tables": {"Sub": [{"id": 5, "values": {"Code": "a"}}]}},
                   {"id": 6, "values": {"Code": "t6"}, "tables": {"Sub": [{"id": 5, "values": {"Code": "b"}}]}}]},
      {"name": "U", "fields": [{"name": "UID", "type": "integer", "kind": "system"},
                               {"name": "TID", "type": "integer", "link": "T"}],
       "records": [{"id": 5, "values": {"TID": 6}}]}]}]})";
    TDXModel model = parsed(json);
    TDXTable t = model.findTable("DB", "T");
    EXPECT_EQ(t.findByID(5).asString("Code"), "t5");
    EXPECT_EQ(t.findByID(5).asTable("Sub").findByID(5).asString("Code"), "a");
    EXPECT_EQ(t.findByID(6).asTable("Sub").findByID(5).asString("Code"), "b");
    // The link names its table, so U's record 5 finds T's record 6, not a record 5.
    const TDXRecord u = model.findTable("DB", "U").findByID(5);
    EXPECT_EQ(u.findField("TID").masterRecord().asString("Code"), "t6");

    // A new record takes the next id of its own table.
    TDXTable sub = t.findByID(6).asTable("Sub");
    EXPECT_EQ(sub.newRecord().id(), 6);
    EXPECT_EQ(model.findTable("DB", "U").newRecord().id(), 6);
    EXPECT_EQ(t.newRecord().id(), 7);

    const QByteArray saved = host::ProjectFiles::serialize(model);
    EXPECT_EQ(host::ProjectFiles::serialize(parsed(saved)), saved);
}

TEST(RecordIdTest, PastTheHighestIdNewRecordsTakeTheLowestFreeIdsOfTheirTable)
{
    // Ids 1, 3, 5 and the highest id there is in the table; 2 only in a sub-table.
    TDXModel model = parsed(projectWithIds({1, 3, kMaxId}, 2));
    TDXTable table = model.findTable("DB", "T");
    QList<int> created;
    for (int i = 0; i < 3; ++i) {
        TDXRecord record = table.newRecord();
        ASSERT_FALSE(record.isNull());
        ASSERT_TRUE(table.append(record));
        created << record.id();
    }
    EXPECT_EQ(created, (QList<int>{2, 4, 6}));
    EXPECT_FALSE(model.outOfRecordIds());

    // The saved file holds valid ids and reads back to the same model.
    const QByteArray saved = host::ProjectFiles::serialize(model);
    EXPECT_EQ(host::ProjectFiles::serialize(parsed(saved)), saved);
}

TEST(RecordIdTest, WithNoIdLeftNothingIsCreatedAndNothingSaved)
{
    TDXModel model = parsed(projectWithIds({1, 2, 3, 4}, 1));
    // Ids 1 to 5 of the table are taken; pretend 6 is the highest id the engine can hand out.
    host::HandleAccess::data(model)->idCeiling = 6;
    TDXTable table = model.findTable("DB", "T");
    ASSERT_EQ(table.newRecord().id(), 6);

    QStringList reports;
    const auto previous = host::Diagnostics::setSink([&](const QString &t) { reports << t; });
    const TDXRecord refused = table.newRecord();
    host::Diagnostics::setSink(previous);
    EXPECT_TRUE(refused.isNull());
    EXPECT_FALSE(table.append(refused));
    EXPECT_TRUE(model.outOfRecordIds());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains("no free record id")) << qPrintable(reports.first());

    QTemporaryDir dir;
    const QString path = dir.filePath("p.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, "old"));
    QString error;
    EXPECT_FALSE(host::ProjectFiles::save(model, path, &error));
    EXPECT_TRUE(error.contains("nothing written")) << qPrintable(error);
    EXPECT_EQ(testsupport::readAll(path), QByteArray("old"));
}

// Every project file that ships with the product: load, save, load gives the same model, and
// saving that again gives the same bytes.
TEST(RecordIdTest, EveryShippedProjectFileRoundTrips)
{
    int files = 0;
    QDirIterator it(QStringLiteral(HLJ_SOURCE_DIR "/data"), {QStringLiteral("*.TDX")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QString error;
        const TDXModel first = host::ProjectFiles::load(path, &error);
        ASSERT_FALSE(first.isNull()) << qPrintable(error);
        const QByteArray saved = host::ProjectFiles::serialize(first);
        const TDXModel second = host::ProjectFiles::parse(saved, &error);
        ASSERT_FALSE(second.isNull()) << qPrintable(error);
        EXPECT_EQ(host::ProjectFiles::serialize(second), saved);
        ++files;
    }
    EXPECT_GE(files, 5);
}

} // namespace
