/*
 * Turns a sample's name into report frames: the project is loaded from the source tree, and its
 * model and views fill a request for the report runner.
 */
#include "tests/support/sample_frames.h"

#include "host/engine/project_file.h"

namespace testsupport {

const QStringList &sampleNames()
{
    static const QStringList names{
        "job.TDX",       "job_complete_rate.TDX", "job_2010.TDX",   "bid.TDX",       "bid_js.TDX",
        "job_jshtn.TDX", "job_jshtw.TDX",         "compare_ss.TDX", "compare_sd.TDX"};
    return names;
}

QString samplePath(const QString &name)
{
    return QStringLiteral(HLJ_SOURCE_DIR "/data/samples/") + name;
}

QList<std::shared_ptr<host::ReportFrame>>
sampleReportFrames(IKMVUIPluginFacade *facade, const QString &name, host::ReportRequest *request)
{
    host::ReportRequest own;
    // Without a caller's request a local one is filled the same way, and it is gone on return.
    host::ReportRequest &r = request ? *request : own;
    r.projectPath = samplePath(name);
    r.model = host::ProjectFiles::load(r.projectPath);
    r.views = host::projectViews(r.model);
    r.dataDir = QStringLiteral(HLJ_SOURCE_DIR "/data");
    return host::runReportFrames(facade, r);
}

} // namespace testsupport
