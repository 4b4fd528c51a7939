#pragma once

// How the window talks to people: message boxes and the file chooser. The window never opens a
// dialog itself, so tests put a recording stand-in in place of the real boxes, and the
// screenshot mode writes to standard error instead of waiting for a click.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace hlj {

class Dialogs {
public:
    enum class Answer { Save, Discard, Cancel };
    // After a save refused because another program changed the file.
    enum class DiskAnswer { SaveAs, Reload, Cancel };

    virtual ~Dialogs() = default;
    // A message the region showed through the host's message box.
    virtual void regionMessage(QWidget *parent, const QString &text) = 0;
    // Something the window could not do, and why.
    virtual void failure(QWidget *parent, const QString &title, const QString &text) = 0;
    // Whether to save the changes of the project before it is closed.
    virtual Answer askSaveChanges(QWidget *parent, const QString &project) = 0;
    // A project file to open; empty when the person gives up.
    virtual QString projectToOpen(QWidget *parent, const QString &folder) = 0;
    // Where to save the project under another name; empty when the person gives up.
    virtual QString projectToSaveAs(QWidget *, const QString &) { return QString(); }
    // The file changed on disk: save the work elsewhere, or read the file again and apply the
    // changes made here over it.
    virtual DiskAnswer askChangedOnDisk(QWidget *, const QString &) { return DiskAnswer::Cancel; }
    // Where to write an export of that format ("csv", "xlsx", "pdf"); empty to give up.
    virtual QString exportPath(QWidget *, const QString &, const QString &) { return QString(); }
    // The About box.
    virtual void about(QWidget *, const QString &) {}
    // Whether to throw the unsaved changes away and read the file again.
    virtual bool confirmRevert(QWidget *, const QString &) { return false; }
    // The print dialog: true when the person prints, on the printer as set there.
    virtual bool choosePrinter(QWidget *, QPrinter *) { return false; }
    // The print preview, its pages drawn by paint (again on the printer chosen when the person
    // prints from it), until the person closes it.
    using PaintPages = std::function<void(QPrinter *)>;
    virtual void previewPrint(QWidget *, QPrinter *, const PaintPages &) {}
};

// The real boxes: QMessageBox and QFileDialog, modal to the window.
class MessageBoxDialogs : public Dialogs {
public:
    void regionMessage(QWidget *parent, const QString &text) override;
    void failure(QWidget *parent, const QString &title, const QString &text) override;
    Answer askSaveChanges(QWidget *parent, const QString &project) override;
    QString projectToOpen(QWidget *parent, const QString &folder) override;
    QString projectToSaveAs(QWidget *parent, const QString &suggested) override;
    DiskAnswer askChangedOnDisk(QWidget *parent, const QString &project) override;
    bool confirmRevert(QWidget *parent, const QString &project) override;
    void about(QWidget *parent, const QString &text) override;
    QString exportPath(QWidget *parent, const QString &suggested, const QString &format) override;
    bool choosePrinter(QWidget *parent, QPrinter *printer) override;
    void previewPrint(QWidget *parent, QPrinter *printer, const PaintPages &paint) override;
};

} // namespace hlj
