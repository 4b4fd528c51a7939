// The workbooks and CSV files of every sample read back as a spreadsheet user's tools read them:
// Debian's python3 with openpyxl for xlsx, python's csv module (utf-8-sig) for CSV.

#include "host/app/grid_render.h"
#include "host/app/cell_why.h"
#include "host/app/grid_compare.h"
#include "host/app/grid_export.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_text.h"
#include "host/app/report_export.h"
#include "host/framework/frame_urls.h"

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Has hlj-host or the host's render functions write the sample projects as workbooks, CSV or page
// sections, and checks what comes out. Workbooks and CSV files are read back by two small python
// scripts that print JSON, so the check does not rest on the code that wrote them. The expected
// contents come from frames built in this process through the plug-in's facade, using the same
// header, comparison and mark functions as the host. In a report, sheet i belongs to frame i and
// the rules sheet comes last. The fixture supplies the loaded plug-in and a temporary folder.
const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");
const QString kPython = QStringLiteral("/usr/bin/python3");

// Per sheet: name, merged ranges, frozen cell, every written cell as
// [row, col, value, number format, fill, left border, comment, data type], and the columns set
// apart as [first, last, outline level, hidden, collapsed] (0-based).
const char kDumpXlsx[] = R"(
import json, sys, openpyxl
out = []
for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.fill.fill_type and not c.comment:
                continue
            v = c.value if isinstance(c.value, (bool, int, float, str)) or c.value is None else str(c.value)
            cells.append([c.row - 1, c.column - 1, v, c.number_format,
                          c.fill.fgColor.rgb if c.fill.fill_type else None,
                          c.border.left.style, c.comment.text if c.comment else None, c.data_type])
    columns = [[d.min - 1, d.max - 1, d.outline_level, bool(d.hidden), bool(d.collapsed)]
               for d in ws.column_dimensions.values() if d.min]
    out.append({"name": ws.title, "merged": sorted(str(r) for r in ws.merged_cells.ranges),
                "freeze": ws.freeze_panes, "cells": cells, "columns": columns,
                "summaryRight": ws.sheet_properties.outlinePr.summaryRight
                                if ws.sheet_properties.outlinePr else None})
print(json.dumps(out, ensure_ascii=False))
)";

// Every file named: its rows as python's csv module reads them with utf-8-sig.
const char kReadCsv[] = R"(
import csv, json, sys
print(json.dumps([list(csv.reader(open(p, encoding='utf-8-sig', newline=''))) for p in sys.argv[1:]],
                 ensure_ascii=False))
)";

// Runs the script with args as its sys.argv[1] onwards and parses the JSON array it prints. A
// failure is recorded without stopping the caller, who then gets an empty array if nothing could
// be parsed. Python's own error output is put into the failure message.
QJsonArray runPython(const char *script, const QStringList &args)
{
    QProcess p;
    p.start(kPython, QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Tries the import itself, since python can be there without openpyxl. An interpreter that does
// not start, hangs for 30 seconds, crashes or ends with an error all count as not having it.
bool havePython()
{
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// openpyxl's form of a colour: "FFFFF3C4".
QString argb(quint32 color)
{
    // Padded to eight digits, so a colour with a small alpha value keeps its leading zeros and
    // still compares equal as text.
    return QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// Counts in letters, a base 26 without a zero digit, from a 0-based index. Hence one is added at
// the start and taken off again in each round: 0 gives A, and 27 becomes 28, where 27 % 26 = 1
// gives B and 27 / 26 = 1 gives A, so AB.
QString columnName(int col)
{
    QString name;
    for (++col; col > 0; col = (col - 1) / 26)
        name.prepend(QChar('A' + (col - 1) % 26));
    return name;
}

// Takes 0-based positions, while rows in a sheet are counted from 1: (0, 0) is A1 and (2, 27) is
// AB3.
QString cellRef(int row, int col)
{
    return columnName(col) + QString::number(row + 1);
}

// The sheet's cells by "row,col".
QHash<QString, QJsonArray> cellsOf(const QJsonObject &sheet)
{
    QHash<QString, QJsonArray> cells;
    for (const QJsonValue &v : sheet.value("cells").toArray()) {
        const QJsonArray c = v.toArray();
        // The dump leaves out cells with no value, fill or comment. Looking one up gives an empty
        // array, whose items read as empty texts, so the tests can tell "nothing written" by
        // isEmpty().
        cells.insert(QStringLiteral("%1,%2").arg(c[0].toInt()).arg(c[1].toInt()), c);
    }
    return cells;
}

// Skips where the reading tools are missing instead of failing. GTEST_SKIP returns from SetUp, so
// the plug-in is not loaded then and the test body does not run.
class Spreadsheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!havePython())
            GTEST_SKIP() << "no /usr/bin/python3 with openpyxl";
        ASSERT_TRUE(region.load());
        ASSERT_TRUE(dir.isValid());
    }
    // Frames are built through this object's facade. As a fixture member it outlives the locals of
    // a test that hold them.
    host::RegionViews region{kPlugin};
    QTemporaryDir dir;
};

// Builds each sample's report frames in this process and holds every grid sheet written by
// hlj-host against them: names, merged titles, frozen cell, the host's hidden columns, then cell
// by cell. The hard part is position, because a column with a differing value takes two sheet
// columns, which moves all those after it.
TEST_F(Spreadsheets, EverySamplesWorkbookHoldsItsGridsTitlesNumbersAndMarks)
{
    int regionCells = 0;
    int sharedCells = 0;
    int differing = 0;
    int regionDiffering = 0;
    int flags = 0;
    int withHostColumns = 0; // sheets with the host's values beside the region's
    for (const QString &sample : testsupport::sampleNames()) {
        SCOPED_TRACE(qPrintable(sample));
        const QString path = dir.filePath(QFileInfo(sample).completeBaseName() + ".xlsx");
        const testsupport::HostRun r = testsupport::runHljHost(
            {QStringLiteral("report"), testsupport::samplePath(sample), "-o", path});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        const QJsonArray sheets = runPython(kDumpXlsx, {path});

        host::ReportRequest request;
        const auto frames = testsupport::sampleReportFrames(region.facade(), sample, &request);
        // Frames that are no grid, or that failed, have a sheet too. That is what allows the same
        // index for both lists below.
        ASSERT_EQ(sheets.size(), frames.size() + 1);
        EXPECT_EQ(sheets.last().toObject().value("name").toString(),
                  QStringLiteral("Rules and legend"));
        QSet<QString> names;
        for (const QJsonValue &s : sheets) {
            const QString name = s.toObject().value("name").toString();
            // Excel takes at most 31 characters for a sheet's name, forbids the characters matched
            // in the next check, and treats names differing only in case as the same, hence the
            // lower-cased set.
            EXPECT_LE(name.size(), 31);
            EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]"))));
            EXPECT_FALSE(names.contains(name.toLower())) << qPrintable(name);
            names.insert(name.toLower());
        }
        for (int i = 0; i < frames.size(); ++i) {
            const host::FrameRun &run = frames[i]->run;
            if (run.kind != host::FrameKind::Grid || !run.ok())
                continue;
            SCOPED_TRACE(qPrintable(run.frameURL));
            const QJsonObject sheet = sheets[i].toObject();
            // Named by the frame's caption, as the application titles the grid.
            EXPECT_TRUE(
                sheet.value("name").toString().startsWith(host::frameCaption(run.frameURL).left(8)))
                << qPrintable(sheet.value("name").toString());
            const host::GridBody &body = run.body;
            // Two kinds of index are in play from here on. A position k counts the shown columns,
            // as cell.col does, and h.columns[k] is the matching index in body.columns, as
            // cell.column is. A title over several columns has a negative cell.column.
            const host::GridHeader h = host::gridHeader(*run.setting, body);
            const int n = h.columns.size();
            // Which cells differ from the host's own grid, and so where each column lands: a
            // column with any such cell has the host's values in the sheet column after it.
            const host::HostCells hostCells(frames[i]->host.setting ? &frames[i]->host.body
                                                                    : nullptr);
            QVector<QVector<bool>> differs(body.rows.size(), QVector<bool>(n));
            QVector<QVector<QString>> hostTexts(body.rows.size(), QVector<QString>(n));
            QVector<bool> withHost(n);
            for (int r = 0; r < body.rows.size(); ++r) {
                for (int k = 0; k < n; ++k) {
                    // Besides the answer, this fills in the text the host shows, which is compared
                    // with the neighbouring sheet column further down.
                    differs[r][k] =
                        hostCells.differs(hostCells.rowOf(body.rows[r]), body.columns[h.columns[k]],
                                          body.cell(r, h.columns[k]), &hostTexts[r][k]);
                    // One differing row is enough to give the whole column its neighbour.
                    withHost[k] = withHost[k] || differs[r][k];
                }
            }
            // The sheet column of each position, by adding up widths of 1 or 2. If the second of
            // three columns has host values, at becomes 0, 1, 3, 4, where the last entry is the
            // total width.
            QVector<int> at(n + 1);
            for (int k = 0; k < n; ++k)
                at[k + 1] = at[k] + 1 + int(withHost[k]);
            QStringList merged;
            for (const host::GridHeaderCell &cell : h.cells) {
                // With the second of two columns doubled, a title over both runs from at[0] = 0 to
                // at[1] + 1 = 2, so from A to C, while the caption of the second column alone
                // stays on B.
                const int last = cell.col + cell.colSpan - 1;
                // A title spans the host's values under it; a column's caption only its column.
                const int lastAt = at[last] + int(cell.column < 0 && withHost[last]);
                // A range of one cell is not a merge, so it is left out of the expected list.
                if (cell.rowSpan > 1 || lastAt > at[cell.col])
                    merged << cellRef(cell.row, at[cell.col]) + ":" +
                                  cellRef(cell.row + cell.rowSpan - 1, lastAt);
                // The host's column has a caption of its own beside the first, merged down over
                // the same header rows.
                if (cell.column >= 0 && withHost[cell.col] && cell.rowSpan > 1)
                    merged << cellRef(cell.row, at[cell.col] + 1) + ":" +
                                  cellRef(cell.row + cell.rowSpan - 1, at[cell.col] + 1);
            }
            QStringList shownMerged;
            for (const QJsonValue &m : sheet.value("merged").toArray())
                shownMerged << m.toString();
            // Both lists are sorted here by the same rule, so the comparison does not depend on
            // the order in which the ranges were written or dumped.
            merged.sort();
            shownMerged.sort();
            EXPECT_EQ(shownMerged, merged);
            const int keys = host::keyColumnCount(h, body);
            if (!body.rows.isEmpty()) {
                // The first cell that scrolls is the one under the header and right of the key
                // columns. With two header rows and the keys ending before sheet column 3, that is
                // D3. A grid without rows is not checked.
                EXPECT_EQ(sheet.value("freeze").toString(), cellRef(h.rows, at[keys]));
            }
            // The host's columns, and only they, are grouped and hidden; the button is over the
            // column they belong to.
            QSet<int> hidden;
            QSet<int> collapsed;
            for (const QJsonValue &v : sheet.value("columns").toArray()) {
                const QJsonArray d = v.toArray();
                // One entry of the dump can cover a run of neighbouring columns, both ends
                // included, so it is spread out into single ones.
                for (int c = d[0].toInt(); c <= d[1].toInt(); ++c) {
                    if (d[3].toBool()) {
                        EXPECT_EQ(d[2].toInt(), 1);
                        hidden.insert(c);
                    }
                    if (d[4].toBool())
                        collapsed.insert(c);
                }
            }
            QSet<int> hostColumns;
            QSet<int> hostOwners;
            for (int k = 0; k < n; ++k) {
                if (withHost[k]) {
                    hostColumns.insert(at[k] + 1);
                    // The owner sits directly left of its host column and carries the collapsed
                    // mark, which goes with the column holding the button, not with the hidden
                    // one.
                    hostOwners.insert(at[k]);
                }
            }
            EXPECT_EQ(hidden, hostColumns);
            EXPECT_EQ(collapsed, hostOwners);
            if (!hostColumns.isEmpty()) {
                ++withHostColumns;
                // False means that a group's summary column is on its left, where the owner is.
                EXPECT_EQ(sheet.value("summaryRight"), QJsonValue(false));
            }
            const auto cells = cellsOf(sheet);
            QHash<int, QString> captionComments; // by body column
            for (const host::GridHeaderCell &cell : h.cells) {
                const QJsonArray c =
                    cells.value(QStringLiteral("%1,%2").arg(cell.row).arg(at[cell.col]));
                // Kept for the region's cells below: a comment on the caption speaks for the whole
                // column, and those cells must then have none.
                if (cell.column >= 0 && !c.at(6).toString().isEmpty())
                    captionComments.insert(cell.column, c.at(6).toString());
                if (!cell.text.isEmpty()) {
                    EXPECT_EQ(c.at(2).toString(), cell.text);
                }
                if (cell.column >= 0 &&
                    body.columns[cell.column].change == host::ColumnChange::Added) {
                    EXPECT_EQ(c.at(4).toString(), argb(markStyle(host::Mark::AddedColumn).fill));
                }
                if (cell.column >= 0 && withHost[cell.col]) {
                    // The host's caption is made from the column's text, or from its identity when
                    // that text is empty.
                    const QString caption =
                        cell.text.isEmpty() ? body.columns[cell.column].identity : cell.text;
                    EXPECT_EQ(
                        cells.value(QStringLiteral("%1,%2").arg(cell.row).arg(at[cell.col] + 1))
                            .at(2)
                            .toString(),
                        "host shows · " + caption);
                }
            }
            for (int r = 0; r < body.rows.size(); ++r) {
                for (int k = 0; k < n; ++k) {
                    const host::GridColumn &column = body.columns[h.columns[k]];
                    const host::GridCell &cell = body.cell(r, h.columns[k]);
                    // Data rows begin right under the header, so body row r is sheet row h.rows +
                    // r.
                    const QJsonArray c =
                        cells.value(QStringLiteral("%1,%2").arg(h.rows + r).arg(at[k]));
                    if (!cell.error && host::isNumberValue(cell.value)) {
                        EXPECT_DOUBLE_EQ(c.at(2).toDouble(), cell.value.toDouble());
                        // A number is stored as a number, and its format alone carries the
                        // decimals. A cell shown as 12.50 has two characters after the point, so
                        // "#,##0.00" is expected; one shown as 12 has none, so "#,##0".
                        const int decimals =
                            host::cellText(column, cell, false).section('.', 1).size();
                        EXPECT_EQ(c.at(3).toString(),
                                  decimals ? "#,##0." + QString(decimals, '0') : QString("#,##0"));
                    }
                    // A flag held as a number has been checked as one above, so it is left out
                    // here.
                    if (!cell.error && column.boolean && !host::isNumberValue(cell.value)) {
                        // A truth value, an unset flag as false.
                        ++flags;
                        EXPECT_EQ(c.at(7).toString(), QStringLiteral("b"));
                        EXPECT_EQ(c.at(2).toBool(), cell.value.toBool());
                    }
                    // The cell's comment says why it shows its value, never what the host shows.
                    EXPECT_FALSE(c.at(6).toString().contains("the host's own grid shows"))
                        << qPrintable(c.at(6).toString());
                    // An empty array in two cases: the column has no neighbour at all, or it has
                    // one with nothing written in this row.
                    const QJsonArray hostCell =
                        withHost[k]
                            ? cells.value(QStringLiteral("%1,%2").arg(h.rows + r).arg(at[k] + 1))
                            : QJsonArray();
                    // The tint of an error cell is not checked here. What the host shows for it
                    // still is, in the block after this.
                    if (differs[r][k] && !cell.error) {
                        ++differing;
                        // Supplied and differing: the region's tint under the differs border.
                        const host::Mark tint = cell.source == host::CellSource::Region
                                                    ? host::Mark::RegionValue
                                                    : host::Mark::Differs;
                        if (cell.source == host::CellSource::Region)
                            ++regionDiffering;
                        EXPECT_EQ(c.at(4).toString(), argb(markStyle(tint).fill));
                        EXPECT_EQ(c.at(5).toString(), QStringLiteral("double"));
                    }
                    if (differs[r][k]) {
                        // The host's value in its row, as the host's column shows it, and marked.
                        ASSERT_FALSE(hostCell.isEmpty());
                        EXPECT_EQ(hostCell.at(4).toString(),
                                  argb(markStyle(host::Mark::Differs).fill));
                        const QJsonValue v = hostCell.at(2);
                        const QString &shown = hostTexts[r][k];
                        // The host's grid has its own rows and columns, so the cell is found
                        // through the matching row and column, not by r and k.
                        const host::GridCell &own = hostCells.cell(hostCells.rowOf(body.rows[r]),
                                                                   hostCells.columnOf(column));
                        // Three forms are possible. A number is compared with the host cell's
                        // value, a truth value with the checked box sign in the shown text, and
                        // anything else with that text as it is.
                        if (hostCell.at(7).toString() == "n") {
                            EXPECT_DOUBLE_EQ(v.toDouble(), own.value.toDouble());
                        } else if (v.isBool()) {
                            EXPECT_EQ(v.toBool(), shown == QStringLiteral("☑"));
                        } else {
                            EXPECT_EQ(v.toString(), shown);
                        }
                    } else {
                        // In a doubled column, the rows that agree stay blank beside the region's
                        // value, so what is written there is a difference.
                        EXPECT_TRUE(hostCell.isEmpty()) << r << "," << k;
                    }
                    // The region supplied this value and the host shows the same: the same tint,
                    // but a dotted border in place of the double one.
                    if (!differs[r][k] && cell.source == host::CellSource::Region) {
                        ++regionCells;
                        EXPECT_EQ(c.at(4).toString(),
                                  argb(markStyle(host::Mark::RegionValue).fill));
                        EXPECT_EQ(c.at(5).toString(), QStringLiteral("dotted"));
                        // Either on the cell itself or, shared by the whole column, on its
                        // caption, never both.
                        const QString why = host::explainCell(*run.setting, body, r, h.columns[k]);
                        const QString own = c.at(6).toString();
                        const QString caption = captionComments.value(h.columns[k]);
                        // An empty comment is right only if the caption carries the explanation,
                        // worded for the whole column by everyCellNote(). A cell with its own
                        // comment needs the caption to be silent.
                        if (own.isEmpty()) {
                            ++sharedCells;
                            EXPECT_EQ(caption, host::everyCellNote(why));
                        } else {
                            EXPECT_EQ(own, why);
                            EXPECT_TRUE(caption.isEmpty()) << qPrintable(caption);
                        }
                    }
                }
            }
        }
    }
    // Many checks above sit in branches. These make sure that each kind of cell came up somewhere
    // in the samples, since a branch that never ran would pass unnoticed.
    EXPECT_GT(regionCells, 0);
    EXPECT_GT(sharedCells, 0);
    EXPECT_GT(differing, 0);
    EXPECT_GT(regionDiffering, 0);
    EXPECT_GT(flags, 0);
    EXPECT_GT(withHostColumns, 0);
}

TEST_F(Spreadsheets, AWorkbookOnStandardOutputIsByteForByte)
{
    QProcess p;
    // Started directly because the output is needed as raw bytes, while HostRun holds it as text.
    p.setWorkingDirectory(QStringLiteral(HLJ_BIN_DIR));
    p.start(QStringLiteral(HLJ_BIN_DIR "/hlj-host"),
            {"report", testsupport::samplePath("bid.TDX"), "--format", "xlsx", "-o", "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QByteArray bytes = p.readAllStandardOutput();
    // An xlsx file is a zip archive, and this is the signature a zip entry starts with. Any
    // message printed before the workbook would push it away from the start.
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    const QString path = dir.filePath("piped.xlsx");
    ASSERT_TRUE(testsupport::writeAll(path, bytes));
    // Python has to open the piped bytes as a workbook, with at least one sheet besides the rules.
    EXPECT_GT(runPython(kDumpXlsx, {path}).size(), 1);
}

// The workbook is made whole in a temporary folder before a byte goes out. Each I/O call there
// fails in turn (a preloaded shim does it): the command then fails and says so, the file it was
// to replace is as it was, and standard output gets nothing; or it absorbs the fault and the
// workbook is whole.
TEST_F(Spreadsheets, AWorkbookThatCannotBeMadeReplacesNothing)
{
    // A folder of its own, given both to the program for temporary files and to the shim as the
    // place to act on, so whatever is left behind can be listed after each run.
    const QString temp = dir.filePath("tmp/");
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString path = dir.filePath("kept.xlsx");
    // Lies outside the temporary folder, so the shim's report is not counted as something left
    // behind.
    const QString report = dir.filePath("faults");
    // Runs one grid export with the call numbered at failing with EIO. The ASAN option is needed
    // because the AddressSanitizer runtime otherwise refuses to start when a preloaded library
    // comes before it; options already set in the environment are kept in front.
    const auto run = [&](const QString &out, long at) {
        return testsupport::runHljHost(
            {"grid", "--url", "overallServiceCostGridFrameURL", "--project",
             testsupport::samplePath("job.TDX"), "--format", "xlsx", "-o", out},
            {},
            {"TMPDIR=" + temp, "LD_PRELOAD=" HLJ_BIN_DIR "/libio_fault_shim.so",
             "HLJ_FAULT_DIR=" + temp, "HLJ_FAULT_AT=" + QString::number(at),
             "HLJ_FAULT_ERRNO=" + QString::number(EIO), "HLJ_FAULT_REPORT=" + report,
             "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"});
    };
    int failed = 0;
    // The number of calls is not known beforehand, so the loop goes on until a run in which the
    // chosen call was never reached and no fault took place.
    for (long at = 1;; ++at) {
        SCOPED_TRACE(at);
        // Written anew each time, because a run that absorbs its fault replaces the file with a
        // workbook.
        ASSERT_TRUE(testsupport::writeAll(path, "kept"));
        const testsupport::HostRun r = run(path, at);
        if (!testsupport::readAll(report).contains(" 1 "))
            break; // every call ran through
        if (r.status == 0) {
            EXPECT_TRUE(testsupport::readAll(path).startsWith("PK\x03\x04"));
        } else {
            ++failed;
            EXPECT_TRUE(r.err.contains("the workbook cannot be made: ")) << qPrintable(r.err);
            EXPECT_EQ(testsupport::readAll(path), QByteArray("kept"));
        }
        // Holds for both outcomes: the temporary folder is empty again whether the export
        // succeeded or failed.
        EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // Standard output is tried once, at the first call whose failure is fatal. The count stays
        // at 1 during later absorbed faults, so the status is needed as well to pick out that
        // round.
        if (failed == 1 && r.status != 0) {
            const testsupport::HostRun piped = run("-", at);
            EXPECT_NE(piped.status, 0);
            EXPECT_TRUE(piped.out.isEmpty());
        }
    }
    // If no fault made the command fail, for example because the shim was not in effect, the
    // checks on failure never ran.
    EXPECT_GT(failed, 0);
}

// A rules sheet as rows of texts, by row.
QMap<int, QStringList> sheetRows(const QJsonObject &sheet)
{
    QMap<int, QStringList> rows;
    // Cells come row by row and left to right, so each list is in column order. Cells the dump
    // left out close up, so an index equals the column only while the row has no gap before it.
    for (const QJsonValue &v : sheet.value("cells").toArray()) {
        const QJsonArray c = v.toArray();
        rows[c.at(0).toInt()] << c.at(2).toString();
    }
    return rows;
}

// The workbook of one grid has the rules sheet of the report's workbook: the same rules for the
// project, and its frame named in the same view.
TEST_F(Spreadsheets, AGridsWorkbookHasTheReportsRulesAndView)
{
    const QString report = dir.filePath("report.xlsx"), grid = dir.filePath("grid.xlsx");
    const QString job = testsupport::samplePath("job.TDX");
    ASSERT_EQ(testsupport::runHljHost({"report", job, "-o", report}).status, 0);
    ASSERT_EQ(
        testsupport::runHljHost({"grid", "--url", "bqGridFrameURL", "--project", job, "-o", grid})
            .status,
        0);
    // The rules sheet is the last one in both books, however many sheets come before it.
    const auto rulesOf = [](const QString &book) {
        return sheetRows(runPython(kDumpXlsx, {book}).last().toObject());
    };
    const QMap<int, QStringList> reportRules = rulesOf(report), gridRules = rulesOf(grid);
    // project, the rules, an empty row, then the legend.
    const QString legend = QStringLiteral("legend");
    // Finds the legend's row, so that rows 1 up to it are compared. value() gives an empty list
    // for a row with no cells, which makes the empty row equal in both books. Row 0 is not
    // compared.
    int rules = 1;
    while (rules < reportRules.size() && reportRules.value(rules).value(0) != legend)
        ++rules;
    // Without this, a legend found at once would leave the loop below with nothing worth
    // comparing.
    ASSERT_GT(rules, 2);
    for (int row = 1; row < rules; ++row)
        EXPECT_EQ(gridRules.value(row), reportRules.value(row)) << row;
    // The contents: sheet, frame, extension, view.
    const QString frame = QStringLiteral("NRTJobFrameURLUtils::bqGridFrameURL");
    // Looks the frame up by its name in the second column, since its row depends on how many
    // sheets the book has. A frame that is not listed gives an empty text.
    const auto viewOf = [&frame](const QMap<int, QStringList> &rows) {
        for (const QStringList &row : rows) {
            if (row.value(1) == frame)
                return row.value(3);
        }
        return QString();
    };
    // Compared with the written text first: two empty results would pass the next check as equal.
    EXPECT_EQ(viewOf(gridRules), QStringLiteral("budget audit (YS), unit project"));
    EXPECT_EQ(viewOf(gridRules), viewOf(reportRules));
}

// Under --lang zh the workbook's own words are Chinese: the rules sheet's name, labels and
// headings, and the comments saying what the host's own grid shows.
TEST_F(Spreadsheets, AChineseWorkbookHasNoEnglishWordsOfItsOwn)
{
    const QString path = dir.filePath("zh.xlsx");
    const testsupport::HostRun r = testsupport::runHljHost(
        {"report", testsupport::samplePath("job.TDX"), "--lang", "zh", "-o", path});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QJsonArray sheets = runPython(kDumpXlsx, {path});
    ASSERT_FALSE(sheets.isEmpty());
    const QJsonObject rules = sheets.last().toObject();
    EXPECT_EQ(rules.value("name").toString(), QStringLiteral("规则与图例"));
    // Column A of the rules sheet holds labels only (the rules' own labels, the legend, the
    // sheets' names); column B on holds values, which may be anything.
    static const QRegularExpression english(QStringLiteral("\\b(project|legend|sheet|frame|"
                                                           "extension|view|comment)\\b"));
    for (const QJsonValue &v : rules.value("cells").toArray()) {
        const QJsonArray c = v.toArray();
        // Row 0 is checked over its full width because it holds headings. Below it, values such as
        // a frame's name may well contain these words, so only column A is looked at.
        if (c.at(1).toInt() == 0 || c.at(0).toInt() == 0) {
            EXPECT_FALSE(english.match(c.at(2).toString()).hasMatch())
                << qPrintable(c.at(2).toString());
        }
    }
    int hostCaptions = 0;
    int columnComments = 0;
    for (const QJsonValue &s : sheets) {
        for (const QJsonValue &v : s.toObject().value("cells").toArray()) {
            const QString comment = v.toArray().at(6).toString();
            const QString text = v.toArray().at(2).toString();
            EXPECT_FALSE(comment.contains("Every cell")) << qPrintable(comment);
            EXPECT_FALSE(text.contains("host shows")) << qPrintable(text);
            // A comparison adds 0 or 1, so these count the captions and comments in their Chinese
            // form.
            hostCaptions += text.startsWith(QStringLiteral("宿主原表格 · "));
            columnComments += comment.startsWith(QStringLiteral("每个单元格："));
        }
    }
    // A workbook with no such notes would also have no English in them, so the Chinese ones must
    // be there.
    EXPECT_GT(hostCaptions, 0);
    EXPECT_GT(columnComments, 0);
}

// A workspace's toolbar and an option page are two columns headed in words in either language,
// the entries' states as truth values under "state", as hlj-view's panel heads them.
TEST_F(Spreadsheets, TheToolbarAndOptionSheetsHeadTheirColumnsInWords)
{
    // Built once and used for both languages: the identities and states checked below are the same
    // whichever language the sheets are written in.
    const auto frames = testsupport::sampleReportFrames(region.facade(), "job.TDX");
    const struct {
        const char *language;
        const char *toolBar[2];
        const char *options[2];
    } cases[] = {
        {"en", {"toolbar entry", "state"}, {"option", "answer"}},
        {"zh", {"工具栏项", "状态"}, {"选项", "取值"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const QString path = dir.filePath(QStringLiteral("pairs_%1.xlsx").arg(c.language));
        const testsupport::HostRun r = testsupport::runHljHost(
            {"report", testsupport::samplePath("job.TDX"), "--lang", c.language, "-o", path});
        ASSERT_EQ(r.status, 0) << qPrintable(r.err);
        const QJsonArray sheets = runPython(kDumpXlsx, {path});
        ASSERT_EQ(sheets.size(), frames.size() + 1);
        int pairSheets = 0;
        for (int i = 0; i < frames.size(); ++i) {
            const host::FrameRun &run = frames[i]->run;
            // Toolbars and options both come as pairs, but from different members of the run, so
            // this flag picks the headings, the row count and the pair throughout the loop.
            const bool toolBar = run.kind == host::FrameKind::WorkSpace;
            if (!toolBar && run.kind != host::FrameKind::Option)
                continue;
            SCOPED_TRACE(qPrintable(run.frameURL));
            ++pairSheets;
            const auto cells = cellsOf(sheets[i].toObject());
            const char *const *headings = toolBar ? c.toolBar : c.options;
            EXPECT_EQ(cells.value("0,0").at(2).toString(), QString::fromUtf8(headings[0]));
            EXPECT_EQ(cells.value("0,1").at(2).toString(), QString::fromUtf8(headings[1]));
            const int rows = toolBar ? run.toolBar.size() : run.options.size();
            ASSERT_GT(rows, 0);
            for (int row = 0; row < rows; ++row) {
                const QString identity = toolBar ? run.toolBar[row].first : run.options[row].first;
                // Column A may have words around the identity, so it has to contain it and need
                // not equal it. Entry 0 is in sheet row 1, under the headings.
                EXPECT_TRUE(cells.value(QStringLiteral("%1,0").arg(row + 1))
                                .at(2)
                                .toString()
                                .contains(identity))
                    << qPrintable(identity);
                // A toolbar state must be a real truth value: the text "true" would not equal a
                // JSON boolean. An option's answer may be any text that is not empty.
                const QJsonValue state = cells.value(QStringLiteral("%1,1").arg(row + 1)).at(2);
                if (toolBar)
                    EXPECT_EQ(state, QJsonValue(run.toolBar[row].second)) << qPrintable(identity);
                else
                    EXPECT_FALSE(state.toString().isEmpty()) << qPrintable(identity);
            }
        }
        // Guards against a report without either kind of frame, for which the loop would have
        // checked nothing.
        EXPECT_EQ(pairSheets, 2);
    }
}

// A column whose cells do not all share one explanation keeps each cell's own, and its caption
// says nothing: one row explained differently, or one row not explained at all.
TEST_F(Spreadsheets, AColumnExplainedDifferentlyByRowKeepsItsCellsComments)
{
    host::ReportRequest request;
    // Takes the type from the function's declaration; the call inside decltype is not carried out.
    decltype(testsupport::sampleReportFrames(region.facade(), "", &request)) frames;
    host::FrameRun *run = nullptr;
    int column = -1;
    // Looks for the first shown column with a shared explanation and a region value in row 0, in a
    // grid of at least two rows. Once it is found, frames must not be assigned again, because run
    // points into it.
    for (const QString &sample : testsupport::sampleNames()) {
        if (!run)
            frames = testsupport::sampleReportFrames(region.facade(), sample, &request);
        for (const auto &frame : frames) {
            if (run || frame->run.kind != host::FrameKind::Grid || !frame->run.ok() ||
                frame->run.body.rows.size() < 2)
                continue;
            const host::GridHeader h = host::gridHeader(*frame->run.setting, frame->run.body);
            const QVector<QString> shared = host::sharedExplanations(frame->run, h.columns);
            for (const int c : h.columns) {
                if (column < 0 && !shared[c].isEmpty() &&
                    frame->run.body.cell(0, c).source == host::CellSource::Region) {
                    run = &frame->run;
                    column = c;
                }
            }
        }
    }
    ASSERT_TRUE(run);
    const host::GridHeader h = host::gridHeader(*run->setting, run->body);
    // From here k is the position among the shown columns, used for the sheet, and column the
    // index in the body. No host grid is passed to the workbook, so no column is doubled and k is
    // the sheet column itself.
    const int k = h.columns.indexOf(column);
    // Expression gives row 1 an explanation of its own, while Field leaves it with none. Either
    // must be enough to end the sharing.
    for (const host::CellSource source : {host::CellSource::Expression, host::CellSource::Field}) {
        SCOPED_TRACE(int(source));
        // Cells are stored row after row, so row 1 starts after one full row of columns. The
        // change is made in the frame itself and is undone at the end of the round.
        host::GridCell &changed = run->body.cells[1 * run->body.columns.size() + column];
        const host::CellSource was = changed.source;
        changed.source = source;
        host::XlsxWorkbook book;
        book.frames.append({run, QStringLiteral("grid"), QStringLiteral("view")});
        QByteArray bytes;
        QString error;
        ASSERT_TRUE(host::renderXlsx(book, &bytes, &error)) << qPrintable(error);
        const QString path = dir.filePath("mixed.xlsx");
        ASSERT_TRUE(testsupport::writeAll(path, bytes));
        const auto cells = cellsOf(runPython(kDumpXlsx, {path})[0].toObject());
        for (const host::GridHeaderCell &cell : h.cells) {
            if (cell.column == column) {
                // Expects a null comment on a caption that was written. A missing cell would give
                // an undefined value, which is not equal to null, so the check fails for that as
                // well.
                EXPECT_EQ(cells.value(QStringLiteral("%1,%2").arg(cell.row).arg(cell.col)).at(6),
                          QJsonValue());
            }
        }
        for (int r = 0; r < run->body.rows.size(); ++r) {
            const QString note = host::cellNote(*run, r, column, nullptr);
            EXPECT_EQ(cells.value(QStringLiteral("%1,%2").arg(h.rows + r).arg(k)).at(6).toString(),
                      note);
            // The one cell without a note is row 1 in the Field round; its neighbours keep theirs
            // even though the caption no longer speaks for them.
            EXPECT_EQ(note.isEmpty(), r == 1 && source == host::CellSource::Field);
        }
        changed.source = was;
    }
}

// A text that would run as a formula stays a text cell, and a control character or a direction
// mark shows as its escape, as in text and CSV: in the cells, the captions, the comments and the
// sheets' names.
TEST_F(Spreadsheets, HostileTextsStayTextsInAWorkbook)
{
    host::ReportRequest request;
    const auto frames = testsupport::sampleReportFrames(region.facade(), "job.TDX", &request);
    // Takes the grid with the most rows, because each of the texts below needs a row of its own.
    host::FrameRun *run = nullptr;
    for (const auto &frame : frames) {
        if (frame->run.kind == host::FrameKind::Grid && frame->run.ok() &&
            (!run || frame->run.body.rows.size() > run->body.rows.size()))
            run = &frame->run;
    }
    ASSERT_TRUE(run);
    const struct {
        QString in;
        QString shown;
    } hostile[] = {
        {"=1+1", "=1+1"},
        {"+SUM(A1:A9)", "+SUM(A1:A9)"},
        {"-2+3", "-2+3"},
        {"@cmd", "@cmd"},
        {"<b>x</b>&amp;", "<b>x</b>&amp;"},
        {QStringLiteral("abc") + QChar(0x202E) + "fed", "abc\\u202Efed"},
        {"a\x01z", "a\\x01z"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {QChar(0x200F) + QStringLiteral("x\ty"), "\\u200Fx\\ty"},
    };
    const int n = int(std::size(hostile));
    ASSERT_GE(run->body.rows.size(), n);
    const int first = run->body.visibleColumns().first();
    host::XlsxWorkbook book;
    book.project = QStringLiteral("<project>");
    // The same run goes in three times. The first two share a caption to force a clash of names,
    // and the third starts with a direction mark.
    book.frames.append({run, QStringLiteral("a/b:c*d?e[f]g\\h and a caption too long for Excel"),
                        QStringLiteral("view")});
    book.frames.append({run, QStringLiteral("a/b:c*d?e[f]g\\h and a caption too long for Excel"),
                        QStringLiteral("view")});
    book.frames.append({run, QChar(0x202E) + QStringLiteral("evil"), QStringLiteral("view")});
    // The texts go into the first shown column, which is column 0 of the sheet. As the three
    // sheets share the run, each of them holds these texts.
    for (int i = 0; i < n; ++i)
        run->body.cells[i * run->body.columns.size() + first].value = hostile[i].in;
    // A column's caption, as the header shows it.
    run->body.columns[first].caption =
        QStringLiteral("费") + QChar(0x202E) + QStringLiteral("率\n");
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(host::renderXlsx(book, &bytes, &error)) << qPrintable(error);
    const QString path = dir.filePath("hostile.xlsx");
    ASSERT_TRUE(testsupport::writeAll(path, bytes));
    const QJsonArray sheets = runPython(kDumpXlsx, {path});
    // Three grids and the rules sheet.
    ASSERT_EQ(sheets.size(), 4);
    // Each forbidden character becomes an underscore and the name is cut to 31 characters. For the
    // second sheet the same text is cut to 27, so that " (2)" brings it to 31 again.
    EXPECT_EQ(sheets[0].toObject().value("name").toString(),
              QStringLiteral("a_b_c_d_e_f_g_h and a caption t"));
    EXPECT_EQ(sheets[1].toObject().value("name").toString(),
              QStringLiteral("a_b_c_d_e_f_g_h and a capti (2)"));
    // The escape's backslash is one a sheet's name cannot hold.
    EXPECT_EQ(sheets[2].toObject().value("name").toString(), QStringLiteral("_u202Eevil"));
    // Worked out after the caption was changed, as the workbook's own header was.
    const int headerRows = host::gridHeader(*run->setting, run->body).rows;
    const auto cells = cellsOf(sheets[0].toObject());
    for (int i = 0; i < n; ++i) {
        const QJsonArray c = cells.value(QStringLiteral("%1,0").arg(headerRows + i));
        // The type has to be a string: openpyxl reports a formula as "f", which is how "=1+1"
        // would come back had it been written as one.
        EXPECT_EQ(c.at(7).toString(), QStringLiteral("s")) << qPrintable(hostile[i].shown);
        EXPECT_EQ(c.at(2).toString(), hostile[i].shown);
    }
    bool caption = false;
    // The caption's place depends on the header's layout, so it is looked for among the cells of
    // the whole sheet.
    for (const QJsonArray &c : cells)
        caption = caption || c.at(2).toString() == QStringLiteral("费\\u202E率\\n");
    EXPECT_TRUE(caption);
    // Nothing the workbook holds is raw, comments included.
    for (const QJsonValue &sheet : sheets) {
        const QString all = QString::fromUtf8(QJsonDocument(sheet.toObject()).toJson());
        for (QChar raw : {QChar(0x202E), QChar(0x200F), QChar(0x1b), QChar(0x01)})
            EXPECT_FALSE(all.contains(raw)) << raw.unicode();
    }
    // A comment's texts from the project, escaped as the cells are.
    const QString hostText = QStringLiteral("x") + QChar(0x202E) + QStringLiteral("y");
    // The text shown by the host goes into the note too, and must come out escaped like a cell's.
    EXPECT_TRUE(host::cellNote(*run, 0, first, &hostText).endsWith(QStringLiteral("x\\u202Ey")));
}

// On the page, as in text: markup is escaped, and a control character or a direction mark is
// shown as its escape, never written raw.
TEST_F(Spreadsheets, HostileTextsAreShownSafelyOnThePage)
{
    host::ReportRequest request;
    const auto frames = testsupport::sampleReportFrames(region.facade(), "job.TDX", &request);
    host::FrameRun *run = nullptr;
    // Any grid with a row for each of the three texts will do; the last one found is used.
    for (const auto &frame : frames) {
        if (frame->run.kind == host::FrameKind::Grid && frame->run.ok() &&
            frame->run.body.rows.size() >= 3)
            run = &frame->run;
    }
    ASSERT_TRUE(run);
    const int first = run->body.visibleColumns().first();
    const QStringList hostile{"<b>x</b>&", QStringLiteral("abc") + QChar(0x202E) + "fed", "a\x01z"};
    for (int i = 0; i < hostile.size(); ++i)
        run->body.cells[i * run->body.columns.size() + first].value = hostile[i];
    // Rendered in this process from the changed frame, since no sample file holds such texts.
    const QString html = host::renderGridHtmlSection(*run, {});
    EXPECT_TRUE(html.contains("&lt;b&gt;x&lt;/b&gt;&amp;"));
    EXPECT_TRUE(html.contains("abc\\u202Efed"));
    EXPECT_TRUE(html.contains("a\\x01z"));
    EXPECT_FALSE(html.contains(QChar(0x202E)));
    EXPECT_FALSE(html.contains(QChar(0x01)));
}

// Codes a spreadsheet would take for a number or a date (010101001, 1-1) are written as they
// are in CSV, for the scripts that read it, and are text cells in the workbook.
TEST_F(Spreadsheets, CodesStayAsWrittenInCsvAndAreTextsInAWorkbook)
{
    const QString csv = dir.filePath("bq.csv"), xlsx = dir.filePath("bq.xlsx");
    const QStringList grid{"grid", "--url", "bqGridFrameURL", "--project",
                           testsupport::samplePath("job.TDX")};
    ASSERT_EQ(testsupport::runHljHost(grid + QStringList{"--no-bom", "-o", csv}).status, 0);
    ASSERT_EQ(testsupport::runHljHost(grid + QStringList{"-o", xlsx}).status, 0);
    const QByteArray bytes = testsupport::readAll(csv);
    const QStringList codes{"010101001", "1-1", "1-10"};
    // The commas on both sides show that the code is written bare, with no quotes, apostrophe or
    // equals sign around it.
    for (const QString &code : codes)
        EXPECT_TRUE(bytes.contains("," + code.toUtf8() + ",")) << qPrintable(code);
    const QJsonArray rows = runPython(kReadCsv, {csv}).at(0).toArray();
    ASSERT_GT(rows.size(), 3);
    // Row 0 is the headings, so the first data rows are 1 and 2, and the code is in the second
    // column.
    EXPECT_EQ(rows[1].toArray().at(1).toString(), codes[0]);
    EXPECT_EQ(rows[2].toArray().at(1).toString(), codes[1]);
    QStringList texts;
    for (const QJsonValue &v :
         runPython(kDumpXlsx, {xlsx}).at(0).toObject().value("cells").toArray()) {
        const QJsonArray c = v.toArray();
        // The type is part of the check: stored as a number, 010101001 would lose its leading
        // zero, and 1-1 could be read as a date.
        if (codes.contains(c.at(2).toString()) && c.at(7).toString() == QLatin1String("s"))
            texts << c.at(2).toString();
    }
    for (const QString &code : codes)
        EXPECT_TRUE(texts.contains(code)) << qPrintable(code);
}

TEST_F(Spreadsheets, CsvOpensWithItsCaptionsAndChineseIntact)
{
    // The files are written first and then read by a single python run, so files, expected and
    // read share one index.
    QStringList files;
    QList<QStringList> expected; // per file: the headings, then the first row's texts
    for (const QString &sample : testsupport::sampleNames()) {
        host::ReportRequest request;
        for (const auto &frame :
             testsupport::sampleReportFrames(region.facade(), sample, &request)) {
            const host::FrameRun &run = frame->run;
            if (run.kind != host::FrameKind::Grid || !run.ok())
                continue;
            const QString path = dir.filePath(QStringLiteral("%1.csv").arg(files.size()));
            // The renderer returns text only, so the byte order mark is put in front here, as the
            // command does by default.
            ASSERT_TRUE(testsupport::writeAll(path, host::kUtf8Bom +
                                                        host::renderGridCsv(run, {}).toUtf8()));
            files << path;
            const host::GridHeader h = host::gridHeader(*run.setting, run.body);
            QStringList e = host::columnHeadings(h, run.body);
            // The number of rows travels as the last item after the headings and is taken off
            // again with takeLast() before they are compared.
            e << QString::number(run.body.rows.size());
            expected << e;
        }
    }
    const QJsonArray read = runPython(kReadCsv, files);
    ASSERT_EQ(read.size(), files.size());
    int chinese = 0;
    for (int i = 0; i < files.size(); ++i) {
        const QJsonArray rows = read[i].toArray();
        QStringList headings;
        for (const QJsonValue &v : rows.first().toArray())
            headings << v.toString();
        const int count = expected[i].takeLast().toInt();
        EXPECT_EQ(headings, expected[i]) << qPrintable(files[i]);
        // One line for the headings and one for each row: a line break inside a text must not
        // split a record.
        EXPECT_EQ(rows.size(), count + 1);
        // Counts the files with this word in a heading. At least one is needed to show that
        // Chinese came through the encoding intact.
        chinese += headings.join(QString()).contains(QStringLiteral("金额"));
    }
    EXPECT_GT(chinese, 0);

    // The command writes the BOM unless told not to, and heads with identities when asked.
    const QString csv = dir.filePath("fee.csv");
    const QStringList fee{"grid",
                          "--url",
                          "overallServiceCostGridFrameURL",
                          "--project",
                          testsupport::samplePath("job.TDX"),
                          "-o",
                          csv};
    ASSERT_EQ(testsupport::runHljHost(fee).status, 0);
    EXPECT_TRUE(testsupport::readAll(csv).startsWith(host::kUtf8Bom));
    // Writes over the file of the run before, so the check below reads the new contents.
    ASSERT_EQ(testsupport::runHljHost(fee + QStringList{"--no-bom", "--header", "identity"}).status,
              0);
    // The file must begin with the first identity itself, which also shows that no mark comes
    // before it.
    EXPECT_TRUE(testsupport::readAll(csv).startsWith("SD_SequenceNo,SD_ProjDescription,"));
}

} // namespace
