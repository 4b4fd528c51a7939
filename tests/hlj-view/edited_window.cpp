// hlj-view's window on the display of the environment, holding a project with an edit not yet
// saved, until it is ended: what the real-window test pictures. No person can type into a
// window on Xvfb, so the edit goes through the model as the cell's editor hands it on.
//
// Usage: edited_window PROJECT FRAME LANG SETTINGS.ini

#include "host/app/tool_language.h"
#include "tools/hlj-view/grid_frame_widget.h"
#include "tools/hlj-view/grid_model.h"
#include "tools/hlj-view/main_window.h"

#include <QApplication>
#include <QTextStream>

namespace {

// The first number cell, in the grid or its detail, that is edited in place.
bool editFirstNumber(hlj::GridFrameWidget *grid, const QString &text)
{
    for (; grid; grid = grid->detailFrame()) {
        hlj::GridModel &model = *grid->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex index = model.index(r, c);
                const host::CellEditTarget target = model.editTarget(index);
                if (target.ok() && !target.expressionText &&
                    target.field.fieldType() == host::FieldType::Float) {
                    model.setData(index, text, Qt::EditRole);
                    return grid->lastEditError().isEmpty();
                }
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5) {
        err << "usage: edited_window PROJECT FRAME LANG SETTINGS.ini\n";
        return 2;
    }
    // The build tree's bin folder holds the plug-in, its data and translations.
    const QString bin = QApplication::applicationDirPath();
    QString problem;
    if (!host::installToolLanguage(bin, args[3], &problem)) {
        err << problem << '\n';
        return 2;
    }
    hlj::ViewerSetup setup;
    setup.pluginFile = bin + QStringLiteral("/" HLJ_PLUGIN_FILE_NAME);
    setup.dataDir = bin + QStringLiteral("/data");
    setup.languageRoot = bin;
    setup.settingsFile = args[4];
    hlj::MainWindow window(setup);
    if (!window.openProject(args[1]) || !window.showFrame(args[2])) {
        err << "cannot show " << args[2] << " of " << args[1] << '\n';
        return 2;
    }
    window.show();
    auto *grid = qobject_cast<hlj::GridFrameWidget *>(window.framePage(window.currentFrame()));
    if (!editFirstNumber(grid, QStringLiteral("1,234.5")) || !window.isWindowModified()) {
        err << "no number could be edited in " << args[2] << '\n';
        return 2;
    }
    return QApplication::exec();
}
