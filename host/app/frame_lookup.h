#pragma once

// Finding a frame from what a person knows of it: its URL or URL function (or the function's
// short name), the audit and view kinds or the kind of the project at hand, and optionally the
// extension class expected under it. The reference host's grid and report commands share it.

#include "host/app/grid_frame.h"

#include <QString>
#include <QStringList>

namespace host {

struct FrameQuery {
    QString url;       // a frame URL, a qualified URL function or its short name
    QString extension; // optional: the extension class that must be registered under it
    QString audit;     // optional, with view: the view to look in
    QString view;
    TDXModel project; // the project at hand, when there is one: its kind and recorded audit
};

struct FrameMatch {
    enum class Fault {
        None,
        BadQuery,      // unknown URL or view, a project no view of the audit shows, ambiguity
        NotRegistered, // the views looked in register no (such) extension there
    };
    Fault fault = Fault::None;
    QString error; // why nothing was found, for people
    QString note;  // what the lookup decided on its own (another view for the project's kind)

    ViewSpec spec;
    QString url;
    QString extensionClass;

    bool ok() const { return fault == Fault::None; }
};

// The URLs a name may stand for: the URL itself, the URL of a qualified function, or the URLs of
// every function with that short name (functions of one name on two classes differ). Empty for
// a name that is none of these.
QStringList frameURLsNamed(const QString &name);

// Whether a view of that kind shows the project: the unit-project view unit projects, the
// construction-project and summary views construction projects. Any view shows no project.
bool viewShows(ViewKind view, const TDXModel &project);
// The first view of the audit kind that shows the project (the unit-project or the
// construction-project view); null when the audit has none or there is no project.
const ViewSpec *viewForProject(AuditKind audit, const TDXModel &project);
// "unit project" or "construction project".
QString projectKindText(const TDXModel &project);

// Looks in the views the query allows, with the view facade and the configuration the views
// would be created with, for the one extension registered under the named frame.
FrameMatch findFrame(IKMVUIPluginFacade *facade, const ProjectConfig &config,
                     const FrameQuery &query);

} // namespace host
