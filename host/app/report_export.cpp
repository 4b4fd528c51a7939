/*
 * Gathers a report's frames into the workbook structure by pointing at their runs, without
 * rendering anything.
 */
#include "host/app/report_export.h"

#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"

#include <QFileInfo>

namespace host {

XlsxWorkbook reportWorkbook(const ReportRequest &request,
                            const QList<std::shared_ptr<ReportFrame>> &frames)
{
    XlsxWorkbook book;
    book.project = QFileInfo(request.projectPath).fileName();
    book.title = ReportWords::tr("What the region does to %1").arg(book.project);
    book.rules = request.rules;
    for (const auto &frame : frames) {
        // Both host pointers are set together or both null, so a consumer never finds a host body
        // without the run it belongs to.
        const bool host = bool(frame->host.setting);
        book.frames.append({&frame->run, frameCaption(frame->run.frameURL), frame->view,
                            host ? &frame->host.body : nullptr, host ? &frame->host : nullptr});
    }
    return book;
}

} // namespace host
