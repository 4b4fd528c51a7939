#pragma once

// A main window of the build tree's plug-in and data, with dialogs that record what the window
// would show and answer as the test says, and a settings file of its own.

#include "tools/hlj-view/main_window.h"

#include <QStringList>
#include <QTemporaryDir>

namespace hlj {
class GridFrameWidget;
}

namespace windowtest {

struct RecordedDialogs : hlj::Dialogs {
    QStringList messages;
    QStringList failures;
    int asked = 0;
    Answer answer = Answer::Cancel;
    QString fileToOpen;
    QString fileToSaveAs;
    QString fileToExport;
    DiskAnswer onDisk = DiskAnswer::Cancel;
    int askedOnDisk = 0;
    bool revert = true;

    void regionMessage(QWidget *, const QString &text) override { messages.append(text); }
    void failure(QWidget *, const QString &, const QString &text) override
    {
        failures.append(text);
    }
    Answer askSaveChanges(QWidget *, const QString &) override
    {
        ++asked;
        return answer;
    }
    QString projectToOpen(QWidget *, const QString &) override { return fileToOpen; }
    QString projectToSaveAs(QWidget *, const QString &) override { return fileToSaveAs; }
    DiskAnswer askChangedOnDisk(QWidget *, const QString &) override
    {
        ++askedOnDisk;
        return onDisk;
    }
    bool confirmRevert(QWidget *, const QString &) override { return revert; }
    QString exportPath(QWidget *, const QString &, const QString &) override
    {
        return fileToExport;
    }
    // The print dialog prints to this PDF file; empty: the person gives up.
    QString fileToPrint;
    bool choosePrinter(QWidget *, QPrinter *printer) override;
    // The real preview, opened, its page count taken (and the dialog kept as the screenshot
    // previewShot names), then closed; its printer prints to previewPrinterFile when set.
    int previewPages = -1;
    QString previewShot;
    QString previewPrinterFile;
    void previewPrint(QWidget *parent, QPrinter *printer, const PaintPages &paint) override;
};

// The sample projects of the data folder.
QString samplePath(const QString &name);
QStringList sampleNames();

class WindowFixture {
public:
    // The settings file of another fixture's folder, when given: what one window keeps, the
    // next one finds.
    explicit WindowFixture(const QString &settingsFile = QString());
    hlj::MainWindow &window() { return *m_window; }
    QString settingsFile() const { return m_settingsFile; }
    RecordedDialogs &dialogs() { return *m_dialogs; }
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }
    // The project opened and the grid frame shown; null when either fails.
    hlj::GridFrameWidget *openGrid(const QString &path, const QString &frame);
    // A copy of a sample in the temporary folder.
    QString copyOfSample(const QString &name) const;
    // The window as drawn, kept under the build folder's screenshots/ for people to look at.
    void keepScreenshot(const QString &name);

private:
    QTemporaryDir m_dir;
    QString m_settingsFile;
    RecordedDialogs *m_dialogs; // owned by the window
    std::unique_ptr<hlj::MainWindow> m_window;
};

} // namespace windowtest
