#pragma once

// The sample projects of data/samples/ and their report frames, as the end-to-end and browser
// tests walk them.

#include "host/app/report.h"

#include <QStringList>

#include <memory>

namespace testsupport {

// Every sample project's file name, in the order the docs list them.
const QStringList &sampleNames();
// The sample's path under data/samples/ of the source tree.
QString samplePath(const QString &name);

// Every frame of the report of a sample, in the views it opens in. request (when given) is
// filled as the report fills it and must outlive nothing: the frames hold their own data.
QList<std::shared_ptr<host::ReportFrame>>
sampleReportFrames(IKMVUIPluginFacade *facade, const QString &name,
                   host::ReportRequest *request = nullptr);

} // namespace testsupport
