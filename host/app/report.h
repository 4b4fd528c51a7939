#pragma once

// The report of a project: every frame the plug-ins of the project's views customise, run as
// the application runs it, laid out as one standalone HTML page (inline CSS, no external
// resources, no script) that people read and keep.

#include "host/app/chunk_writer.h"
#include "host/app/grid_frame.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace host {

struct ReportRequest {
    QString projectPath;
    TDXModel model;
    QString audit;       // catalog name of the audit kind used
    QString auditSource; // why that one: "recorded in the project", "given", "the default"
    QList<const ViewSpec *> views;
    // The region's rules report of the project, as label and answer.
    QList<QPair<QString, QString>> rules;
    QString dataDir; // default layouts
    QDateTime when;
};

// One frame of a view as the report shows it.
struct ReportFrame {
    QString view; // the view's title
    FrameRun run;
    std::unique_ptr<TDXGridSetting> before; // grid frames: the host's layout
    FrameRun host; // grid frames: the host's own grid over the same rows, without the region
    QList<TDXRecord> rows; // grid frames: the rows in the order drawn
};

// Runs every frame the views' plug-ins customise, in registration order per view.
QList<std::shared_ptr<ReportFrame>> runReportFrames(IKMVUIPluginFacade *facade,
                                                    const ReportRequest &request);

// The line over a grid of the report and its PDF: its rows, the master record they are the
// details of, and why a detail grid has none; the record's texts escaped as the cells are.
QString gridRowsLine(const FrameRun &run);

// The page, written frame by frame in UTF-8.
void writeReportPage(ChunkWriter &out, const ReportRequest &request,
                     const QList<std::shared_ptr<ReportFrame>> &frames);
// The same page in memory.
QByteArray reportPageBytes(const ReportRequest &request,
                           const QList<std::shared_ptr<ReportFrame>> &frames);

} // namespace host
