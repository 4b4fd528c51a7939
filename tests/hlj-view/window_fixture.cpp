/*
 * Builds a main window for tests on the build tree's plug-in and data, with its settings file in a
 * temporary folder unless another is named. The fixture hands its recording dialogs to the window
 * and keeps a plain pointer to them, through which a test sets answers beforehand and reads the
 * record afterwards. Print dialogs are steered to PDF files, and the print preview is really
 * opened, inspected from its own event loop and closed again. Tests that write should open a copy
 * of a sample, as samplePath leads to the shared data folder.
 */
#include "tests/hlj-view/window_fixture.h"

#include "tests/hlj-view/view_fixture.h"

#include "tools/hlj-view/grid_frame_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

namespace windowtest {

QString samplePath(const QString &name)
{
    return QStringLiteral(HLJ_BIN_DIR "/data/samples/") + name;
}

QStringList sampleNames()
{
    // Gives bare file names in name order; samplePath puts the folder in front.
    return QDir(QStringLiteral(HLJ_BIN_DIR "/data/samples"))
        .entryList({QStringLiteral("*.TDX")}, QDir::Files, QDir::Name);
}

bool RecordedDialogs::choosePrinter(QWidget *, QPrinter *printer)
{
    // The printer is set up even when fileToPrint is empty; the false returned then is what stands
    // for giving up.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileToPrint);
    return !fileToPrint.isEmpty();
}

void RecordedDialogs::previewPrint(QWidget *parent, QPrinter *printer, const PaintPages &paint)
{
    // The preview draws its pages as it is shown; the dialog is modal, so it is looked at from
    // the event loop it runs.
    QTimer::singleShot(0, [this] {
        // Runs inside the preview's modal loop. Without a preview dialog on top it leaves
        // previewPages alone, whereas -1 written below means a dialog without a preview widget.
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        previewPages = preview ? preview->pageCount() : -1;
        if (!previewShot.isEmpty())
            viewtest::keepScreenshot(*dialog, previewShot);
        // Ends the modal loop; without it the previewPrint call below would not return.
        dialog->reject();
    });
    if (!previewPrinterFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(previewPrinterFile);
    }
    // Calls the real implementation, which blocks until the timer above rejects the dialog, so
    // both the timer and the printer's output must be set before this line.
    hlj::MessageBoxDialogs().previewPrint(parent, printer, paint);
}

// m_dir is declared before m_settingsFile, so the temporary folder exists when the default path is
// formed from it.
WindowFixture::WindowFixture(const QString &settingsFile)
    : m_settingsFile(settingsFile.isEmpty() ? m_dir.filePath(QStringLiteral("hlj-view.ini"))
                                            : settingsFile)
{
    hlj::ViewerSetup setup;
    setup.pluginFile = QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME);
    setup.dataDir = QStringLiteral(HLJ_BIN_DIR "/data");
    setup.languageRoot = QStringLiteral(HLJ_BIN_DIR);
    setup.settingsFile = m_settingsFile;
    auto dialogs = std::make_unique<RecordedDialogs>();
    // The pointer is taken before the move empties the unique_ptr, and is valid as long as the
    // window lives.
    m_dialogs = dialogs.get();
    m_window = std::make_unique<hlj::MainWindow>(setup, std::move(dialogs));
}

hlj::GridFrameWidget *WindowFixture::openGrid(const QString &path, const QString &frame)
{
    // The frame is tried only once the project is open. Null also comes back when the frame shown
    // is not a grid.
    if (!m_window->openProject(path) || !m_window->showFrame(frame))
        return nullptr;
    return qobject_cast<hlj::GridFrameWidget *>(m_window->framePage(m_window->currentFrame()));
}

QString WindowFixture::copyOfSample(const QString &name) const
{
    const QString copy = m_dir.filePath(name);
    // QFile::copy refuses to overwrite, so an earlier copy of the same name goes first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(samplePath(name), copy));
    // The copy takes over the sample's permissions, which may be read-only; tests that save need
    // it writable.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void WindowFixture::keepScreenshot(const QString &name)
{
    const QString folder = QStringLiteral(HLJ_BIN_DIR "/screenshots");
    QDir().mkpath(folder);
    const host::FileResult saved =
        m_window->saveScreenshot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    EXPECT_TRUE(saved.ok()) << saved.reason.toStdString();
}

} // namespace windowtest
