/*
 * Answers each request of the Dialogs interface with a modal Qt box and turns the button or file
 * picked into the interface's own values.
 */
#include "tools/hlj-view/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace hlj {

void MessageBoxDialogs::regionMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("Message"), text);
}

void MessageBoxDialogs::failure(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

Dialogs::Answer MessageBoxDialogs::askSaveChanges(QWidget *parent, const QString &project)
{
    const auto button = QMessageBox::question(
        parent, QStringLiteral("Unsaved changes"),
        QStringLiteral("%1 has changes that are not saved. Save them?").arg(project),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (button) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    // Cancel and a box closed without a choice both end here, so neither can be taken for leave to
    // drop the changes.
    default:
        return Answer::Cancel;
    }
}

QString MessageBoxDialogs::projectToOpen(QWidget *parent, const QString &folder)
{
    // Both spellings are listed because file name filters can be case-sensitive. A cancelled
    // chooser returns a null string, which the caller sees as empty.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open project"), folder,
                                        QStringLiteral("Projects (*.TDX *.tdx);;All files (*)"));
}

} // namespace hlj
