/*
 * Answers the window's questions with real Qt boxes. Each method puts its box up, waits until the
 * person is done, and turns the outcome into the plain values that Dialogs declares, so callers
 * handle no Qt buttons. Giving up comes back as Cancel, false or an empty path. Captions go
 * through host::PanelWords::tr, while the printer methods work on a QPrinter that the caller owns.
 */
#include "tools/hlj-view/dialogs.h"

#include "host/app/tool_language.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPushButton>

namespace hlj {

void MessageBoxDialogs::regionMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, host::PanelWords::tr("Message"), text);
}

void MessageBoxDialogs::failure(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

Dialogs::Answer MessageBoxDialogs::askSaveChanges(QWidget *parent, const QString &project)
{
    const auto button = QMessageBox::question(
        parent, host::PanelWords::tr("Unsaved changes"),
        host::PanelWords::tr("%1 has changes that are not saved. Save them?").arg(project),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (button) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    // Closing the box or pressing Escape also counts as Cancel, so neither can drop the changes.
    default:
        return Answer::Cancel;
    }
}

QString MessageBoxDialogs::projectToOpen(QWidget *parent, const QString &folder)
{
    // Both spellings of the suffix are listed because a file chooser may match names by case.
    return QFileDialog::getOpenFileName(
        parent, host::PanelWords::tr("Open project"), folder,
        host::PanelWords::tr("Projects (*.TDX *.tdx);;All files (*)"));
}

QString MessageBoxDialogs::projectToSaveAs(QWidget *parent, const QString &suggested)
{
    // Qt's chooser itself asks before an existing file is picked, so no second question is put
    // here.
    return QFileDialog::getSaveFileName(
        parent, host::PanelWords::tr("Save project as"), suggested,
        host::PanelWords::tr("Projects (*.TDX *.tdx);;All files (*)"));
}

Dialogs::DiskAnswer MessageBoxDialogs::askChangedOnDisk(QWidget *parent, const QString &project)
{
    // Built by hand because the static QMessageBox calls above offer standard buttons, and Save As
    // and Reload need captions of their own.
    QMessageBox box(
        QMessageBox::Warning, host::PanelWords::tr("The file changed on disk"),
        host::PanelWords::tr("Another program changed %1 since it was opened, so it was not "
                             "overwritten. Save your changes under another name, or read "
                             "the file again with your changes applied over it?")
            .arg(project),
        QMessageBox::Cancel, parent);
    QPushButton *saveAs = box.addButton(host::PanelWords::tr("Save As…"), QMessageBox::AcceptRole);
    QPushButton *reload =
        box.addButton(host::PanelWords::tr("Reload"), QMessageBox::DestructiveRole);
    box.setDefaultButton(saveAs);
    // For buttons added with their own text the result of exec() says nothing useful, so the
    // clicked button is compared by pointer. The box owns the buttons, which stay valid until it
    // goes out of scope.
    box.exec();
    if (box.clickedButton() == saveAs)
        return DiskAnswer::SaveAs;
    if (box.clickedButton() == reload)
        return DiskAnswer::Reload;
    return DiskAnswer::Cancel;
}

bool MessageBoxDialogs::confirmRevert(QWidget *parent, const QString &project)
{
    // Cancel is the default button, so pressing Enter by habit keeps the unsaved changes; only
    // Discard gives true.
    return QMessageBox::question(
               parent, host::PanelWords::tr("Revert"),
               host::PanelWords::tr("Throw away the unsaved changes of %1 and read it again?")
                   .arg(project),
               QMessageBox::Discard | QMessageBox::Cancel,
               QMessageBox::Cancel) == QMessageBox::Discard;
}

QString MessageBoxDialogs::exportPath(QWidget *parent, const QString &suggested,
                                      const QString &format)
{
    // The format serves as both caption and suffix: "csv" gives the filter "CSV (*.csv)".
    return QFileDialog::getSaveFileName(parent, host::PanelWords::tr("Export"), suggested,
                                        QStringLiteral("%1 (*.%2)").arg(format.toUpper(), format));
}

void MessageBoxDialogs::about(QWidget *parent, const QString &text)
{
    QMessageBox::about(parent, host::PanelWords::tr("About hlj-view"), text);
}

bool MessageBoxDialogs::choosePrinter(QWidget *parent, QPrinter *printer)
{
    // The dialog works on the caller's printer, which holds the person's settings once this
    // returns true.
    QPrintDialog dialog(printer, parent);
    // The pages are drawn whole, every one: a range would be offered and not kept.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

void MessageBoxDialogs::previewPrint(QWidget *parent, QPrinter *printer, const PaintPages &paint)
{
    QPrintPreviewDialog dialog(printer, parent);
    // Qt emits this again when the preview's settings change and when the person prints, so paint
    // has to draw the whole document afresh each time it is called.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.exec();
}

} // namespace hlj
