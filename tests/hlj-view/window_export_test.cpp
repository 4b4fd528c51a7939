// Export and print through the host's code, and the region's toolbar entries acting.

#include "tests/hlj-view/window_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"

#include "tests/support/files.h"

#include "host/engine/project_file.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

namespace windowtest {
namespace {

TEST(WindowExport, CsvWorkbookAndPdfOfTheGridShown)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    hlj::GridFrameWidget *grid = f.openGrid(path, QStringLiteral("overallServiceCostGridFrameURL"));
    ASSERT_TRUE(grid);
    const hlj::GridModel &model = *grid->model();

    const QString csv = f.tempPath(QStringLiteral("fees.csv"));
    ASSERT_TRUE(f.window().exportGrid(QStringLiteral("csv"), csv));
    const QString text = QString::fromUtf8(testsupport::readAll(csv).mid(3));
    EXPECT_TRUE(testsupport::readAll(csv).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), model.totalRows() + 1);

    const QString xlsx = f.tempPath(QStringLiteral("fees.xlsx"));
    ASSERT_TRUE(f.window().exportGrid(QStringLiteral("xlsx"), xlsx));
    EXPECT_TRUE(testsupport::readAll(xlsx).startsWith("PK"));

    // Never over the project.
    EXPECT_FALSE(f.window().exportGrid(QStringLiteral("csv"), path));
    EXPECT_TRUE(f.dialogs().failures.value(0).contains(QStringLiteral("the project itself")));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "pdftotext or chromium missing";
    const QString pdf = f.tempPath(QStringLiteral("fees.pdf"));
    ASSERT_TRUE(f.window().exportGrid(QStringLiteral("pdf"), pdf))
        << f.dialogs().failures.join('\n').toStdString();
    QProcess read;
    read.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(read.waitForFinished(60000));
    // A caption may wrap in its header cell and the PDF's text may use the plain forms of
    // full-width signs: compared without white space, in compatibility form.
    const auto plain = [](const QString &text) {
        return text.normalized(QString::NormalizationForm_KC)
            .remove(QRegularExpression(QStringLiteral("\\s")));
    };
    const QString printed = plain(QString::fromUtf8(read.readAllStandardOutput()));
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString caption = plain(model.headerData(c, Qt::Horizontal).toString());
        EXPECT_TRUE(printed.contains(caption)) << caption.toStdString();
    }
}

// The workspace's toolbar as the region leaves it: SaveProject saves, Recalculate computes the
// grids again, PrintReport prints to PDF; an entry the region turned off cannot be clicked.
TEST(WindowExport, ToolBarEntriesAct)
{
    WindowFixture f;
    const QString path = f.copyOfSample(QStringLiteral("job.TDX"));
    ASSERT_TRUE(f.window().openProject(path));
    ASSERT_TRUE(f.window().showFrame(QStringLiteral("jobWorkSpaceFrameURL")));
    QWidget *page = f.window().framePage(f.window().currentFrame());
    ASSERT_TRUE(page);
    auto entry = [page](const char *name) {
        return page->findChild<QAction *>(QLatin1String(name));
    };
    ASSERT_TRUE(entry("SaveProject") && entry("Recalculate") && entry("PrintReport") &&
                entry("SwitchNormPriceRegion"));
    EXPECT_FALSE(entry("SwitchNormPriceRegion")->isEnabled());

    f.window().markModified();
    const QByteArray before = testsupport::readAll(path);
    entry("SaveProject")->trigger();
    EXPECT_FALSE(f.window().isWindowModified());
    EXPECT_EQ(testsupport::readAll(path), before); // nothing but the mark had changed

    entry("Recalculate")->trigger();
    EXPECT_TRUE(f.dialogs().failures.isEmpty());

    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        GTEST_SKIP() << "chromium missing";
    const QString pdf = f.tempPath(QStringLiteral("report.pdf"));
    f.dialogs().fileToExport = pdf;
    const QByteArray stored = host::ProjectFiles::serialize(f.window().project());
    entry("PrintReport")->trigger();
    // The report's frames ran on a copy: the stored order of the project shown is untouched.
    EXPECT_EQ(host::ProjectFiles::serialize(f.window().project()), stored);
    EXPECT_TRUE(testsupport::readAll(pdf).startsWith("%PDF"))
        << f.dialogs().failures.join('\n').toStdString();
}

} // namespace
} // namespace windowtest
