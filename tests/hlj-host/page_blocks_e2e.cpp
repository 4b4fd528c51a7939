// A grid wider than the printed page: its cells are drawn once and copied into the screen's
// section and each print block, so every block must show the same cells as the screen, each
// section must indent its own first cell, and each must number its explanations afresh.

#include "host/app/grid_print.h"
#include "host/app/grid_render.h"

#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

const QString kPlugin = QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so");

struct Section {
    QStringList rows;          // per row its cells' markup, data-note and padding taken out
    QList<int> levels;         // per row its data-level
    QList<QStringList> firsts; // per row each cell's opening tag, as written
    QStringList notes;         // the <li> of its why-notes, in order
};

QList<Section> sectionsOf(const QString &html)
{
    static const QRegularExpression row(QStringLiteral("<tr data-table=\"[^\"]*\" data-id=\"\\d+\" "
                                                       "data-level=\"(\\d+)\">(.*)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>.*?</td>"));
    static const QRegularExpression note(QStringLiteral("<li>(.*)</li>"));
    static const QRegularExpression numbered(QStringLiteral(" data-note=\"\\d+\""));
    static const QRegularExpression padding(QStringLiteral("padding-left:[0-9.]+em;"));
    QList<Section> sections;
    for (const QString &part : html.split(QStringLiteral("<section class=\"grid-frame\"")).mid(1)) {
        Section s;
        for (const QString &line : part.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch r = row.match(line);
            if (r.hasMatch()) {
                s.levels << r.captured(1).toInt();
                QStringList opening;
                QString plain;
                for (auto it = cell.globalMatch(r.captured(2)); it.hasNext();) {
                    const QString td = it.next().captured(0);
                    opening << td.left(td.indexOf(QLatin1Char('>')) + 1);
                    plain += QString(td).remove(numbered).remove(padding).remove(
                        QStringLiteral(" style=\"\""));
                }
                s.firsts << opening;
                s.rows << plain;
            }
            const QRegularExpressionMatch n = note.match(line);
            if (n.hasMatch() && !line.contains(QLatin1String("class=")))
                s.notes << n.captured(1);
        }
        sections << s;
    }
    return sections;
}

TEST(PrintBlocks, EachBlockShowsTheScreensCellsIndentsItsFirstAndNumbersItsOwnNotes)
{
    host::RegionViews region(kPlugin);
    ASSERT_TRUE(region.load());
    auto frames = testsupport::sampleReportFrames(region.facade(), QStringLiteral("job.TDX"));
    host::FrameRun *run = nullptr;
    for (const auto &frame : frames) {
        if (frame->run.frameURL.endsWith(QLatin1String("job/overall-service-cost")))
            run = &frame->run;
    }
    ASSERT_TRUE(run && run->setting);
    // More rows, every other one indented; a number in the first column, so no column is a key
    // and the blocks after the first start past it; two columns whose cells have explanations,
    // one near each end.
    host::GridBody &body = run->body;
    while (body.rows.size() < 6) {
        body.rows << body.rows.first();
        body.rows.last().id += body.rows.size();
        body.cells << body.cells.mid(0, body.columns.size());
    }
    const QVector<int> visible = body.visibleColumns();
    for (int r = 0; r < body.rows.size(); ++r) {
        body.rows[r].level = r % 2;
        host::GridCell *cells = body.cells.data() + r * body.columns.size();
        cells[visible.first()].value = 1000.5 + r;
        cells[visible.first()].source = host::CellSource::Field;
        for (int c : {visible[1], visible.last()})
            cells[c].source = host::CellSource::Expression;
    }
    host::GridRenderContext context;
    context.limit = 0;
    context.titled = false;
    const QString html = host::renderPrintableGridHtml(*run, context);
    const QList<Section> sections = sectionsOf(html);
    ASSERT_GE(sections.size(), 3) << "the grid does not split into print blocks";
    const Section &screen = sections.first();
    ASSERT_EQ(screen.rows.size(), body.rows.size());
    for (int r = 0; r < body.rows.size(); ++r) {
        QString joined;
        for (int s = 1; s < sections.size(); ++s) {
            ASSERT_EQ(sections[s].rows.size(), body.rows.size());
            joined += sections[s].rows[r];
        }
        EXPECT_EQ(joined, screen.rows[r]) << "row " << r;
    }
    for (int s = 0; s < sections.size(); ++s) {
        SCOPED_TRACE(s);
        const Section &section = sections[s];
        // The first cell of an indented row, and no other, carries the indent.
        for (int r = 0; r < section.rows.size(); ++r) {
            for (int k = 0; k < section.firsts[r].size(); ++k)
                EXPECT_EQ(section.firsts[r][k].contains(QLatin1String("padding-left")),
                          k == 0 && section.levels[r] > 0)
                    << qPrintable(section.firsts[r][k]);
        }
        // Notes are numbered 1, 2, ... in the order the section's cells first show them, and
        // each cell's number names the note its title holds.
        int next = 1;
        static const QRegularExpression numbered(
            QStringLiteral("title=\"([^\"\\n]*)[^\"]*\" data-note=\"(\\d+)\""));
        for (const QStringList &cells : section.firsts) {
            for (const QString &td : cells) {
                const QRegularExpressionMatch m = numbered.match(td);
                if (!m.hasMatch())
                    continue;
                const int number = m.captured(2).toInt();
                ASSERT_LE(number, next);
                if (number == next)
                    ++next;
                ASSERT_LE(number, section.notes.size());
                EXPECT_EQ(section.notes[number - 1], m.captured(1));
            }
        }
        EXPECT_EQ(section.notes.size(), next - 1);
    }
    EXPECT_FALSE(sections.last().notes.isEmpty());
}

} // namespace
