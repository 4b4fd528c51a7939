// --format json of every command: one document on standard output that carries the facts the
// text form shows, the plug-in's messages included.

#include "host/framework/frame_urls.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace {

using testsupport::HostRun;

// Runs hlj-host twice for each command line, as given and with --format json, and holds the
// members of the document against the lines of the text. runBoth makes both runs and the checks
// common to them; messagesOf, strings and cellText then bring the two forms to plain strings that
// can be compared. Many expected values are taken from one run and looked for in the other, so the
// two forms must agree on ids, counts and order. A command that saves is run twice on the same
// output path.
const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");

// doc is the root object parsed from json.out. After a failed parse it is empty, and lookups in it
// give undefined values and defaults.
struct Pair {
    HostRun text;
    HostRun json;
    QJsonObject doc;
};

// The command in both forms; the JSON form must be one whole document.
Pair runBoth(const QStringList &args)
{
    // Braced initialisers are evaluated in order, so the text run is over before the JSON run
    // starts. With -o among the arguments both runs get the same path.
    Pair pair{testsupport::runHljHost(args),
              testsupport::runHljHost(args + QStringList{"--format", "json"}),
              {}};
    QJsonParseError error;
    // fromJson reports an error for anything left after the document as well, so a stray line
    // before or behind the JSON fails here.
    const QJsonDocument doc = QJsonDocument::fromJson(pair.json.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(args.join(' ')) << "\n"
                                                     << qPrintable(pair.json.out);
    // The statuses are compared with each other and not with 0, since a refused check also ends
    // with a status of its own.
    EXPECT_EQ(pair.json.status, pair.text.status) << qPrintable(args.join(' '));
    pair.doc = doc.object();
    return pair;
}

// Keeps the order and the repeats of the message lines, so comparing with the JSON array checks
// both.
QStringList messagesOf(const QString &text)
{
    QStringList messages;
    for (const QString &line : text.split('\n')) {
        // The prefix with its space is 10 characters long: "[message] abc" gives "abc".
        if (line.startsWith("[message] "))
            messages.append(line.mid(10));
    }
    return messages;
}

// A value that is missing or is no array gives an empty list.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// Writes a JSON cell the way the text table prints it.
QString cellText(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    // A key the row lacks and an explicit null are different values in QJsonValue. Without these
    // two branches both would turn into an empty cell through toVariant().
    if (value.isUndefined())
        return "-";
    if (value.isNull())
        return "null";
    return value.toVariant().toString();
}

TEST(HljHostJson, ChecksCarryTheAnswerAndTheMessages)
{
    for (const QStringList &args :
         {QStringList{"compare", kSamples + "job.TDX", kSamples + "job_complete_rate.TDX"},
          QStringList{"add-job", kSamples + "bid.TDX", kSamples + "job_complete_rate.TDX"},
          QStringList{"add-job", kSamples + "bid.TDX", kSamples + "job.TDX"}}) {
        const Pair p = runBoth(args);
        // The verdict follows the message lines if there are some and opens the output if there
        // are none, so both places are looked at.
        const bool allowed = p.text.out.contains("\nallowed: ") || p.text.out.startsWith("allowed");
        EXPECT_EQ(p.doc.value("allowed").toBool(), allowed) << qPrintable(args.join(' '));
        // The colon before and the line end behind it make the subject match as the whole rest of
        // a line, not as a part of one.
        EXPECT_TRUE(p.text.out.contains(": " + p.doc.value("subject").toString() + "\n"));
        EXPECT_EQ(strings(p.doc.value("messages")), messagesOf(p.text.out));
        EXPECT_FALSE(p.json.out.contains("[message]"));
    }
}

TEST(HljHostJson, AnalysisRowsAreTheTextRows)
{
    // The empty string stands for a run without --classification.
    for (const QString &classification : {QString(), QStringLiteral("黑龙江大庆13")}) {
        QStringList args{"analysis", kSamples + "bid.TDX"};
        if (!classification.isEmpty())
            args << "--classification" << classification;
        const Pair p = runBoth(args);
        // Dropping empty parts removes the piece behind the last line end, which leaves the
        // heading and one line for each row.
        QStringList lines = p.text.out.split('\n', Qt::SkipEmptyParts);
        // QJsonObject keeps its keys sorted, so the order of the cells has to come from this array
        // and not from the row objects.
        const QStringList columns = strings(p.doc.value("columns"));
        // Taking the heading off makes lines.at(i) the text of rows.at(i).
        EXPECT_EQ(lines.takeFirst(), columns.join('\t'));
        const QJsonArray rows = p.doc.value("rows").toArray();
        // Stops the test on a mismatch, because the loop indexes lines by the row number.
        ASSERT_EQ(rows.size(), lines.size());
        for (int i = 0; i < rows.size(); ++i) {
            QStringList cells;
            for (const QString &column : columns)
                cells.append(cellText(rows.at(i).toObject(), column));
            EXPECT_EQ(cells.join('\t'), lines.at(i));
        }
    }
}

TEST(HljHostJson, SavingCommandsListChangesAndTheFileWritten)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("job.TDX");
    const QStringList flag{"flag",    kSamples + "job.TDX",
                           "--table", "NormItem",
                           "--id",    "101",
                           "--field", "IsDJSG",
                           "--set",   "-o",
                           out};
    const Pair f = runBoth(flag);
    const QJsonArray changes = f.doc.value("changes").toArray();
    const int rows = f.doc.value("rows").toInt();
    EXPECT_TRUE(f.text.out.contains(QString("\n%1 row(s) changed\n").arg(rows)));
    // Counts a row once however many of its fields changed: two changes of NormItem 101 give one
    // key, and rows must then be 1.
    QSet<QString> distinct;
    for (const QJsonValue &c : changes) {
        const QJsonObject change = c.toObject();
        distinct.insert(change.value("table").toString() +
                        QString::number(change.value("id").toInt()));
        // A change of field IsDJSG to true in row 101 of NormItem is looked for as "  NormItem 101
        // IsDJSG true".
        EXPECT_TRUE(
            f.text.out.contains(QString("  %1 %2 %3 %4\n")
                                    .arg(change.value("table").toString())
                                    .arg(change.value("id").toInt())
                                    .arg(change.value("field").toString())
                                    .arg(change.value("value").toBool() ? "true" : "false")));
    }
    EXPECT_EQ(rows, distinct.size());
    EXPECT_TRUE(f.doc.value("saved").toBool());
    EXPECT_EQ(f.doc.value("output").toString(), out);

    const QStringList adjust{"adjust-res", kSamples + "job.TDX", "--code", "04130001", "-o", out};
    const Pair a = runBoth(adjust);
    const QJsonObject resource = a.doc.value("resource").toObject();
    // The id comes from the JSON run and the line from the text run, so both runs must give the
    // resource the same id.
    EXPECT_TRUE(a.text.out.startsWith(QString("%1 AdjustResource %2: code 04130001")
                                          .arg(a.doc.value("action").toString())
                                          .arg(resource.value("id").toInt())))
        << qPrintable(a.text.out);
    // Each run creates the resource afresh, with a GUID of its own.
    EXPECT_TRUE(a.text.out.contains(", GUID {"));
    EXPECT_TRUE(resource.value("guid").toString().startsWith('{'));
    EXPECT_TRUE(a.doc.value("saved").toBool());
    EXPECT_EQ(a.doc.value("output").toString(), out);
}

TEST(HljHostJson, MatchFileSaysWhetherTheFileExists)
{
    const Pair p = runBoth({"match-file", "--kind", "11"});
    const QString file = p.doc.value("file").toString();
    // toString() is empty for null too, so this stops a run that found no file name.
    ASSERT_FALSE(file.isEmpty());
    const bool exists = p.doc.value("exists").toBool();
    // The expected line is built from the JSON flag, so the test holds whether or not the file is
    // there.
    EXPECT_EQ(p.text.out, file + (exists ? "" : "  (no such file)") + "\n");
    const Pair none = runBoth({"match-file", "--kind", "12"});
    // isNull() is true for an explicit null alone; a document without the member would fail.
    EXPECT_TRUE(none.doc.value("file").isNull());
}

TEST(HljHostJson, ViewsAndGridCarryTheirRegistrations)
{
    const Pair views = runBoth({"views"});
    int frames = 0;
    for (const QJsonValue &view : views.doc.value("views").toArray()) {
        for (const QJsonValue &frame : view.toObject().value("frames").toArray()) {
            ++frames;
            EXPECT_TRUE(views.text.out.contains(frame.toObject().value("url").toString()));
        }
    }
    // Finding each URL does not show a surplus line in the text. Counting the lines that begin
    // with six spaces and a scheme does.
    EXPECT_EQ(views.text.out.count(QRegularExpression("\n      [a-z]+://")), frames);

    const Pair grid = runBoth(
        {"grid", "--url", "overallServiceCostGridFrameURL", "--audit", "budget", "--view", "job"});
    // In English the gloss comes first.
    const host::FrameURL *entry = host::frameURLEntry(grid.doc.value("url").toString());
    // The entry is dereferenced below, so an unknown URL has to end the test here.
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(grid.text.out.startsWith(entry->gloss + " (" + entry->caption + ")\n" +
                                         grid.doc.value("extension").toString() + " · "));
    EXPECT_EQ(grid.doc.value("caption").toString(), QStringLiteral("总承包服务费"));
    EXPECT_TRUE(grid.text.out.contains(grid.doc.value("function").toString() + " (" +
                                       grid.doc.value("url").toString() + ")\n"));
}

// One column for each kind of fault, with Code as the sound one. The expression of Bad lacks the
// comma after '1'.
const char kBadLayout[] = R"json({"frame": "nrt://job/bq", "columns": [
  {"identity": "Code", "caption": "Code"},
  {"identity": "Bad", "caption": "Bad"},
  {"identity": "Parent", "caption": "Parent"},
  {"identity": "Mixed", "caption": "Mixed"},
  {"identity": "Gone", "caption": "Gone"}],
 "tables": [{"refTableName": "BQItem", "fields": {
  "Code": {"editField": "Code", "display": "Code"},
  "Bad": {"editField": "", "display": "IIF(Code = '1' 1, 2)"},
  "Parent": {"editField": "", "display": "IIF(~PID.Code = null, 'top', ~PID.Code)"},
  "Mixed": {"editField": "", "display": "IIF(Description <> 5, 'differs', 'neither')"},
  "Gone": {"editField": "NoSuchField", "display": "NoSuchField"}}}]})json";

// The bad inputs of a layout, end to end: a text that does not parse, a link that names no
// record, a text compared with a number and a column bound to a missing field. Each has its
// documented result in every row and the faults are reported once, never a crash.
TEST(HljHostJson, BadTextsOfALayoutHaveTheirDocumentedResults)
{
    QTemporaryDir dir;
    const QString layout = dir.filePath("bq.json");
    ASSERT_TRUE(testsupport::writeAll(layout, kBadLayout));
    const QStringList args{"grid",     "--url", "nrt://job/bq", "--project", kSamples + "job.TDX",
                           "--layout", layout,  "--limit",      "0"};
    const Pair grid = runBoth(args);
    // Faulty columns do not fail the command: it still ends with 0.
    ASSERT_EQ(grid.json.status, 0) << qPrintable(grid.json.err);

    const QJsonArray rows = grid.doc.value("rows").toArray();
    ASSERT_GT(rows.size(), 1);
    int children = 0;
    for (const QJsonValue &row : rows) {
        const QJsonObject cells = row.toObject().value("cells").toObject();
        // Reads the displayed text of one cell of the current row; a cell that is absent reads as
        // empty.
        auto text = [&](const char *column) {
            return cells.value(column).toObject().value("text").toString();
        };
        EXPECT_EQ(text("Bad"), QString("#ERROR"));
        // Top rows link to no parent record: the link reads null.
        if (row.toObject().value("level").toInt() == 0) {
            EXPECT_EQ(text("Parent"), QString("top"));
        } else {
            EXPECT_NE(text("Parent"), QString("top"));
            // Counting the children proves that the branch for linked rows ran at all.
            ++children;
        }
        // A text that reads as no number compares false with a number, whatever the operator.
        EXPECT_EQ(text("Mixed"), QString("neither"));
        EXPECT_EQ(text("Gone"), QString());
    }
    EXPECT_GT(children, 0);

    const QJsonArray errors = grid.doc.value("errors").toArray();
    // Only Bad and Gone are faults. The null link of Parent and the mixed comparison are ordinary
    // results and add no entry.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].toObject().value("column").toString(), QString("Bad"));
    // Counted from 0, position 15 of "IIF(Code = '1' 1, 2)" is the second 1, where a comma was
    // due.
    EXPECT_EQ(errors[0].toObject().value("position").toInt(), 15);
    EXPECT_EQ(errors[1].toObject().value("column").toString(), QString("Gone"));
    // Both forms write the faults to standard error, once for the column and not once for each
    // row.
    for (const HostRun *run : {&grid.text, &grid.json}) {
        EXPECT_EQ(run->err.count("does not parse at position 15"), 1) << qPrintable(run->err);
        EXPECT_EQ(run->err.count("shows field NoSuchField, which table BQItem does not hold"), 1)
            << qPrintable(run->err);
    }
    // One marker for each row means that no other column shows one.
    EXPECT_EQ(grid.text.out.count("#ERROR"), rows.size());
}

} // namespace
