/*
 * Takes a frame from its view specification to a finished run: create the view and its plug-in,
 * read the layout, choose master and detail frames, then run. The steps are separate functions so
 * that a caller can stop at an opened frame. Failures travel as error text in the returned
 * structures, and the layout passes by ownership from the opened frame into the run.
 */
#include "host/app/frame_open.h"

#include "host/grid/grid_layout.h"

namespace host {

std::unique_ptr<HostView> openView(const ViewSpec &spec, const ProjectConfig &config,
                                   IKMVUIPluginFacade *facade)
{
    auto view = createView(spec, config);
    if (view)
        view->createPlugin(facade);
    return view;
}

OpenedFrame openFrame(HostView &view, const QString &url, const QString &dataDir,
                      const QString &layoutPath)
{
    OpenedFrame frame;
    frame.url = url;
    frame.kind = frameKindOf(url);
    // Other kinds of frame need no layout. They return with layout null and no error, so ok()
    // still holds.
    if (frame.kind != FrameKind::Grid)
        return frame;
    frame.layoutPath =
        layoutPath.isEmpty() ? defaultLayoutPath(dataDir, url, view.spec().comparison) : layoutPath;
    QString error;
    frame.layout = loadGridLayout(frame.layoutPath, &error);
    if (!frame.layout) {
        // ok() looks at the error text alone, so a failed read must leave a message even when the
        // loader gave none.
        frame.error =
            error.isEmpty() ? QStringLiteral("cannot read %1").arg(frame.layoutPath) : error;
        return frame;
    }
    frame.layout->enableJournal();
    frame.masterFrame = masterFrameOf(url);
    if (!frame.masterFrame.isEmpty()) {
        // The view's current record comes first; the search for a master with details needs the
        // layout, which is why it follows the loading.
        frame.master = view.currentRecord(frame.masterFrame);
        if (frame.master.isNull())
            frame.master = firstMasterWithDetails(view, dataDir, frame.masterFrame, *frame.layout);
    }
    frame.detailFrame = detailFrameShownWith(view, url, dataDir);
    return frame;
}

FrameRun runOpenedFrame(HostView &view, OpenedFrame frame, GridFrameOptions options)
{
    if (options.master.isNull())
        options.master = frame.master;
    // Only the layout is moved out, so the frame's path and error can still be read below.
    FrameRun run = runFrame(view, frame.url, std::move(frame.layout), options);
    run.layoutPath = frame.layoutPath;
    if (!frame.error.isEmpty())
        run.error = frame.error;
    return run;
}

FoundFrame openFoundFrame(IKMVUIPluginFacade *facade, const ProjectConfig &config,
                          const FrameMatch &match, const QString &dataDir,
                          const QString &layoutPath)
{
    FoundFrame found;
    found.view = openView(match.spec, config, facade);
    OpenedFrame frame = openFrame(*found.view, match.url, dataDir, layoutPath);
    found.layoutPath = frame.layoutPath;
    if (!frame.ok()) {
        found.fault = FoundFrame::Fault::NoLayout;
        found.error = frame.error;
        // The view and layout path stay filled in, while run keeps its default state.
        return found;
    }
    found.run = runOpenedFrame(*found.view, std::move(frame));
    if (!found.run.ok()) {
        found.fault = FoundFrame::Fault::Failed;
        found.error = found.run.error;
    }
    return found;
}

} // namespace host
