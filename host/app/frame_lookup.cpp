/*
 * Turns a loosely named frame into one view, URL and extension class. findFrame resolves the name
 * to URLs, has viewsToSearch pick the views, then creates each view's plugin and asks it for the
 * extension under each URL. What it finds is narrowed by the expected class and settled to one
 * hit, or refused with a text that lists the candidates. A note about a changed view travels in
 * the same FrameMatch from viewsToSearch to the final result or into the error text.
 */
#include "host/app/frame_lookup.h"

#include "host/framework/frame_urls.h"

namespace host {

namespace {

// One registration found: which view, under which URL, with which class. Hits are kept in search
// order, and that order decides ties.
struct Hit {
    ViewSpec spec;
    QString url;
    QString extensionClass;
};

QString viewLabel(const ViewSpec &spec)
{
    return spec.auditName + QLatin1Char(' ') + spec.viewName;
}

// Builds a fresh match, so a note gathered earlier is lost unless the caller puts it into the
// error text.
FrameMatch failure(FrameMatch::Fault fault, const QString &error)
{
    FrameMatch match;
    match.fault = fault;
    match.error = error;
    return match;
}

// The views to look in, and what the choice says to the user. False and *match set when the
// query names no view that can be used.
bool viewsToSearch(const FrameQuery &query, QList<ViewSpec> *views, FrameMatch *match)
{
    // Either word alone is enough to come here; both go to findView as given, so an empty one is
    // not filled in from the project.
    if (!query.audit.isEmpty() || !query.view.isEmpty()) {
        const ViewSpec *spec = findView(query.audit, query.view);
        if (!spec) {
            *match = failure(FrameMatch::Fault::BadQuery,
                             QStringLiteral("no view %1 %2").arg(query.audit, query.view));
            return false;
        }
        // A null project passes this test for any view, so a view named without a project is
        // searched alone.
        if (viewShows(spec->view, query.project)) {
            views->append(*spec);
            return true;
        }
        // The project cannot be shown in the view asked for: the audit's views for it, if any.
        const QList<const ViewSpec *> fitting = projectViews(query.project, spec->auditName);
        // Written before the check for fitting views because both outcomes use it: the failure
        // below builds its error from it, and on success it stays in the match.
        match->note = QStringLiteral("the project is a %1, which the %2 view does not show")
                          .arg(projectKindText(query.project), viewLabel(*spec));
        if (fitting.isEmpty()) {
            *match = failure(
                FrameMatch::Fault::BadQuery,
                match->note +
                    QStringLiteral(", and the %1 audit has no view for it").arg(spec->auditName));
            return false;
        }
        for (const ViewSpec *view : fitting)
            views->append(*view);
        return true;
    }
    // Succeeds even when no view suits the project; findFrame then finds no hits and reports that
    // nothing is registered.
    if (!query.project.isNull()) {
        for (const ViewSpec *spec : projectViews(query.project))
            views->append(*spec);
        return true;
    }
    *views = viewCatalog();
    return true;
}

// Starts with a line break, so the messages that use it end in a colon and each hit gets an
// indented line of its own.
QString hitList(const QList<Hit> &hits)
{
    QStringList lines;
    for (const Hit &hit : hits)
        lines.append(
            QStringLiteral("%1 registers %2 under %3")
                .arg(viewLabel(hit.spec), hit.extensionClass, frameURLFunctionOf(hit.url)));
    return QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
}

} // namespace

// Tries the most exact reading first: a URL, then a qualified function, then a short name. The
// short name is matched with its leading "::", so "grid" finds "A::grid" and "B::grid" but not
// "A::subgrid". Functions that give the same URL count once.
QStringList frameURLsNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (!frameURLFunctionOf(name).isEmpty())
        return {name};
    const QString url = frameURLOf(name);
    if (!url.isEmpty())
        return {url};
    QStringList urls;
    const QString suffix = QStringLiteral("::") + name;
    for (const FrameURL &entry : allFrameURLs()) {
        if (entry.function.endsWith(suffix) && !urls.contains(entry.url))
            urls.append(entry.url);
    }
    return urls;
}

bool viewShows(ViewKind view, const TDXModel &project)
{
    if (project.isNull())
        return true;
    return isConstructionProject(project) ? view != ViewKind::UnitProject
                                          : view == ViewKind::UnitProject;
}

const ViewSpec *viewForProject(AuditKind audit, const TDXModel &project)
{
    if (project.isNull())
        return nullptr;
    for (const ViewSpec &spec : viewCatalog()) {
        // Catalog order decides between several fitting views. The pointer returned is findView's,
        // not the address of the loop variable.
        if (spec.audit == audit && viewShows(spec.view, project))
            return findView(spec.auditName, spec.viewName);
    }
    return nullptr;
}

QString projectKindText(const TDXModel &project)
{
    return isConstructionProject(project) ? QStringLiteral("construction project")
                                          : QStringLiteral("unit project");
}

FrameMatch findFrame(IKMVUIPluginFacade *facade, const ProjectConfig &config,
                     const FrameQuery &query)
{
    const QStringList urls = frameURLsNamed(query.url);
    if (urls.isEmpty())
        return failure(FrameMatch::Fault::BadQuery,
                       QStringLiteral("unknown frame URL or URL function %1").arg(query.url));
    FrameMatch match;
    QList<ViewSpec> views;
    if (!viewsToSearch(query, &views, &match))
        return match;

    // Views form the outer loop and URLs the inner one, so with two of each the hits run view 1
    // URL 1, view 1 URL 2, view 2 URL 1, view 2 URL 2.
    QList<Hit> hits;
    for (const ViewSpec &spec : views) {
        auto view = createView(spec, config);
        IKMVUIPlugin *plugin = view->createPlugin(facade);
        for (const QString &url : urls) {
            // Only the class name is kept, so no hit relies on the view or its plugin lasting
            // beyond this pass.
            const QString found = className(plugin ? plugin->getFrameExtension(url) : nullptr);
            if (!found.isEmpty())
                hits.append({spec, url, found});
        }
    }
    const QString where = urls.size() == 1 ? frameURLFunctionOf(urls.first()) : query.url;
    const QString setting =
        QStringLiteral("kind code %1, bill style %2").arg(config.kindCode).arg(config.billStyle);
    QList<Hit> wanted;
    for (const Hit &hit : hits) {
        if (query.extension.isEmpty() || hit.extensionClass == query.extension)
            wanted.append(hit);
    }
    // views.first() is read only when there is a note, and a note that gets this far means at
    // least one fitting view was added.
    const QString note =
        match.note.isEmpty()
            ? QString()
            : match.note +
                  QStringLiteral("; in the %1 audit's views for it, ").arg(views.first().auditName);
    if (hits.isEmpty())
        return failure(
            FrameMatch::Fault::NotRegistered,
            note +
                QStringLiteral("no view registers an extension under %1 (%2)").arg(where, setting));
    // Something is registered here, only not the class asked for, so the list in the message
    // cannot be empty.
    if (wanted.isEmpty())
        return failure(FrameMatch::Fault::NotRegistered,
                       note + QStringLiteral("no view registers %1 under %2 (%3); what is "
                                             "registered there:%4")
                                  .arg(query.extension, where, setting, hitList(hits)));
    // Several views may customise one frame. With the same class they show it alike; a
    // project opens in its own views, the first of which the application shows first.
    // Otherwise the user chooses.
    bool oneURL = true;
    bool oneClass = true;
    for (const Hit &hit : wanted) {
        oneURL = oneURL && hit.url == wanted.first().url;
        oneClass = oneClass && hit.extensionClass == wanted.first().extensionClass;
    }
    // Without a project nothing ranks the hits, so different URLs are refused, and below so are
    // different classes. With a project both tests are passed over and the first hit wins.
    if (!oneURL && query.project.isNull())
        return failure(FrameMatch::Fault::BadQuery,
                       QStringLiteral("%1 names more than one frame; name its URL function, or "
                                      "the view with --audit and --view:%2")
                           .arg(query.url, hitList(wanted)));
    if (!oneClass && query.project.isNull())
        return failure(FrameMatch::Fault::BadQuery,
                       QStringLiteral("more than one view customises %1; name the view with "
                                      "--audit and --view, or give the project:%2")
                           .arg(where, hitList(wanted)));
    // Completes the note now that the view is known, as in "the project is a unit project, which
    // the X view does not show; using the Y view".
    if (!match.note.isEmpty())
        match.note += QStringLiteral("; using the %1 view").arg(viewLabel(wanted.first().spec));
    match.spec = wanted.first().spec;
    match.url = wanted.first().url;
    match.extensionClass = wanted.first().extensionClass;
    return match;
}

} // namespace host
