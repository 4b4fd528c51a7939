#pragma once

// Opening a frame, the one way both tools do it: find the frame for the project, create its view
// with the region's plug-in, read the frame's layout (the default one, or one named) with its
// journal on, choose the master record a detail frame shows the details of and the detail frame
// a master frame shows below it, and run the frame's life. hlj-host runs the life at once
// (openFoundFrame); hlj-view keeps it running in a GridSession over the opened frame.

#include "host/app/frame_lookup.h"
#include "host/app/grid_frame.h"

#include <QString>

#include <memory>

namespace host {

// The view that a ViewSpec names (audit kind and view), over the configuration, with its
// plug-in from the facade.
std::unique_ptr<HostView> openView(const ViewSpec &spec, const ProjectConfig &config,
                                   IKMVUIPluginFacade *facade);

// A frame of a view made ready for its life.
struct OpenedFrame {
    QString url;
    FrameKind kind = FrameKind::Grid;
    QString layoutPath;                     // grid frames: the layout file read
    std::unique_ptr<TDXGridSetting> layout; // grid frames: that layout, journal on; null: unread
    QString masterFrame;                    // detail frames: their master frame
    TDXRecord master;                       // and the master record whose details they show
    QString detailFrame;                    // master frames: the detail frame shown below
    QString error;                          // why the layout could not be read

    bool ok() const { return error.isEmpty(); }
};

// Opens the frame of the view (whose plug-in exists) with its default layout from the data
// folder, or the layout file named. A detail frame shows the details of the record current in
// its master frame, else of the master frame's first row that has details here.
OpenedFrame openFrame(HostView &view, const QString &url, const QString &dataDir,
                      const QString &layoutPath = QString());
// The frame's whole life at once; the options' master, when given, wins over the opened one.
FrameRun runOpenedFrame(HostView &view, OpenedFrame frame, GridFrameOptions options = {});

// A frame found for a project, opened in a view of its own, and its life.
struct FoundFrame {
    std::unique_ptr<HostView> view;
    QString layoutPath;
    FrameRun run;
    enum class Fault { None, NoLayout, Failed };
    Fault fault = Fault::None;
    QString error;

    bool ok() const { return fault == Fault::None; }
};

// Creates the view of the match, opens the frame in it and runs its life.
FoundFrame openFoundFrame(IKMVUIPluginFacade *facade, const ProjectConfig &config,
                          const FrameMatch &match, const QString &dataDir,
                          const QString &layoutPath = QString());

} // namespace host
