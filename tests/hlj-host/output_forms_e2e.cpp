// One command line for every output: -o FILE with the format from --format or the file's
// suffix, every JSON document stamped with its command and schema version, and a failure under
// --format json still one document on standard output.

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using testsupport::HostRun;

// HLJ_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time. The
// trailing slash lets a test append a bare sample name.
const QString kSamples = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/");
// Built from kSamples, so it must stay below it: globals of one file are initialised in order. The
// command word comes first because tests compare args.first() with the document's "command".
const QStringList kFeeGrid{"grid", "--url", "NRTJobFrameURLUtils::overallServiceCostGridFrameURL",
                           "--project", kSamples + "job.TDX"};

// A parse failure is recorded but does not stop the test: the caller gets an empty object, and its
// own checks then fail on missing members. QJsonDocument::fromJson rejects anything after the
// first document, so this also proves that the output holds exactly one. Only the first 400 bytes
// are printed on failure.
QJsonObject parsed(const QByteArray &bytes, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(what) << "\n"
                                                     << bytes.left(400).constData();
    return doc.object();
}

TEST(HljHostOutputForms, EveryJsonDocumentNamesItsCommandAndSchema)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The flag run below uses --set, so it gets a copy and the shared sample stays as it is.
    const QString copy = dir.filePath("job.TDX");
    ASSERT_TRUE(QFile::copy(kSamples + "job.TDX", copy));
    // Each list starts with its command, not with a global option, because the loop takes
    // args.first() as the expected name.
    const QList<QStringList> runs{
        {"views"},
        kFeeGrid,
        {"report", kSamples + "bid_js.TDX"},
        {"compare", kSamples + "job.TDX", kSamples + "job_2010.TDX"},
        {"analysis", kSamples + "bid.TDX"},
        {"match-file", "--kind", "10"},
        {"flag", copy, "--table", "NormItem", "--id", "101", "--field", "IsDJSG", "--set"},
        {"upgrade", "--dry-run", kSamples + "upgrade/job_project.TDX"},
    };
    for (const QStringList &args : runs) {
        const HostRun r = testsupport::runHljHost(args + QStringList{"--format", "json"});
        const QJsonObject doc = parsed(r.out.toUtf8(), args.join(' '));
        EXPECT_EQ(doc.value("command").toString(), args.first()) << qPrintable(args.join(' '));
        // toInt() gives 0 for a missing or non-numeric member, so an unstamped document fails here
        // as well.
        EXPECT_EQ(doc.value("schemaVersion").toInt(), 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(doc.value("messages").isArray()) << qPrintable(args.join(' '));
    }
}

// Refused or failed, the run prints the error on standard error and one document naming it on
// standard output, with the exit status.
TEST(HljHostOutputForms, AFailureUnderJsonIsOneDocumentToo)
{
    struct Case {
        QStringList args;
        QString error;
        int status;
    };
    // Status 1 is expected for the plug-in that does not exist, 2 for the other rows: bad options,
    // an unknown command or URL, and project files that cannot be used.
    const QList<Case> cases{
        {{"views", "--bogus"}, "unknown option --bogus", 2},
        {{"views", "-x"}, "unknown option -x", 2},
        {{"grid", "--url", "nothing"}, "unknown frame URL or URL function nothing", 2},
        {{"report", "/no/such.TDX"}, "cannot read /no/such.TDX: ", 2},
        {{"analysis", kSamples + "job.TDX"}, kSamples + "job.TDX is a unit project", 2},
        {{"--plugin", "/no/such.so", "views"}, "/no/such.so: no such file", 1},
        {{"nothing"}, "unknown command nothing", 2},
    };
    for (const Case &c : cases) {
        // The format comes after the faulty argument, so JSON must be chosen even when the error
        // stands earlier on the line. The "=" spelling is used here; the test above passes the
        // format as a separate argument.
        const QStringList args = c.args + QStringList{"--format=json"};
        const HostRun r = testsupport::runHljHost(args);
        EXPECT_EQ(r.status, c.status) << qPrintable(args.join(' '));
        const QJsonObject doc = parsed(r.out.toUtf8(), args.join(' '));
        // Only the start is compared, since a message may go on: the unreadable file's expected
        // text ends at the colon before the reason.
        EXPECT_TRUE(doc.value("error").toString().startsWith(c.error))
            << qPrintable(args.join(' ') + "\n" + r.out);
        EXPECT_EQ(doc.value("status").toInt(), c.status) << qPrintable(args.join(' '));
        EXPECT_EQ(doc.value("schemaVersion").toInt(), 1);
        EXPECT_TRUE(r.err.contains(": " + c.error)) << qPrintable(r.err);
    }
    // Without --format json standard output stays empty.
    EXPECT_TRUE(testsupport::runHljHost({"views", "-x"}).out.isEmpty());
}

// -o takes the format its suffix names; --format overrides the suffix.
TEST(HljHostOutputForms, OutputFileTakesTheFormatOfItsSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QStringList args;
        QString file;
        QByteArray starts; // the file's first bytes
    };
    // EF BB BF is the UTF-8 byte order mark, and "PK" opens the ZIP container that an xlsx file
    // is. fee.txt appears twice, as plain text and, with --format csv, as CSV.
    const QList<Case> cases{
        {kFeeGrid, "fee.csv", "\xEF\xBB\xBF序号,"},
        {kFeeGrid, "fee.tsv", "table\tid\tlevel\t"},
        {kFeeGrid, "fee.html", "<!DOCTYPE html>"},
        {kFeeGrid, "fee.json", "{"},
        {kFeeGrid, "fee.txt", "general-contractor service fee (总承包服务费)\n"},
        {kFeeGrid + QStringList{"--format", "csv"}, "fee.txt", "\xEF\xBB\xBF序号,"},
        {kFeeGrid, "fee.xlsx", "PK"},
        {{"report", kSamples + "job.TDX"}, "job.xlsx", "PK"},
        {{"report", kSamples + "job.TDX"}, "job.html", "<!DOCTYPE html>"},
        {{"report", kSamples + "job.TDX"}, "job.json", "{"},
        {{"report", kSamples + "job.TDX"}, "job.txt", "What the region does to job.TDX"},
        {{"report", kSamples + "job.TDX", "--format", "json"}, "job.page", "{"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.file);
        // Names recur in the table, so an earlier row's file is removed first; the bytes read
        // below then come from this run.
        QFile::remove(path);
        const HostRun r = testsupport::runHljHost(c.args + QStringList{"-o", path});
        const QString what = c.args.join(' ') + " -o " + c.file;
        ASSERT_EQ(r.status, 0) << qPrintable(what + "\n" + r.err);
        EXPECT_TRUE(r.out.startsWith("wrote " + path)) << qPrintable(what + "\n" + r.out);
        const QByteArray bytes = testsupport::readAll(path);
        EXPECT_TRUE(bytes.startsWith(c.starts)) << qPrintable(what) << "\n"
                                                << bytes.left(200).constData();
        // The expected first byte picks out the JSON rows, including job.page, whose format comes
        // from --format alone.
        if (c.starts == "{") {
            const QJsonObject doc = parsed(bytes, what);
            EXPECT_EQ(doc.value("command").toString(), c.args.first());
            // Fails only if both members are absent, so one check serves grid and report documents
            // alike.
            EXPECT_FALSE(doc.value("columns").isUndefined() && doc.value("frames").isUndefined());
        }
    }
}

TEST(HljHostOutputForms, AFormatTheCommandDoesNotWriteIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("fee.pdf");
    const HostRun r = testsupport::runHljHost(kFeeGrid + QStringList{"-o", pdf});
    EXPECT_EQ(r.status, 2);
    // The order of the format names is part of the expected text, so adding or moving a format
    // means changing this string.
    EXPECT_TRUE(r.err.startsWith("hlj-host grid: cannot write " + pdf +
                                 " as pdf; --format names "
                                 "one of text, csv, tsv, json, html, xlsx"))
        << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(pdf));
}

// The report's JSON holds every frame of the page, each grid with all its rows.
TEST(HljHostOutputForms, ReportJsonCarriesEveryFrame)
{
    const HostRun page = testsupport::runHljHost({"report", kSamples + "bid.TDX", "-o", "-"});
    const HostRun json =
        testsupport::runHljHost({"report", kSamples + "bid.TDX", "--format", "json"});
    ASSERT_EQ(json.status, 0) << qPrintable(json.err);
    const QJsonObject doc = parsed(json.out.toUtf8(), "report --format json");
    const QJsonArray frames = doc.value("frames").toArray();
    // The quote right before "frame" keeps sections of class "grid-frame" out of the count.
    EXPECT_EQ(frames.size(), page.out.count("<section class=\"frame\""));
    int grids = 0;
    for (const QJsonValue &frame : frames) {
        const QJsonObject object = frame.toObject();
        EXPECT_FALSE(object.value("extension").toString().isEmpty());
        // Frames without "rows" still count as frames, but only those with rows must list their
        // changes.
        if (object.contains("rows")) {
            ++grids;
            EXPECT_TRUE(object.value("changes").isArray());
        }
    }
    // Without this floor, a report with no grids would pass the loop unchecked.
    EXPECT_GT(grids, 3);
    EXPECT_EQ(doc.value("rules").toArray().size(), 4);
}

} // namespace
