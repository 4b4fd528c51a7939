#include "host/app/report_export.h"

#include "host/framework/frame_urls.h"

#include <QFileInfo>

namespace host {

XlsxWorkbook reportWorkbook(const ReportRequest &request,
                            const QList<std::shared_ptr<ReportFrame>> &frames)
{
    XlsxWorkbook book;
    book.project = QFileInfo(request.projectPath).fileName();
    book.title = QStringLiteral("What the region does to %1").arg(book.project);
    book.rules = request.rules;
    for (const auto &frame : frames)
        book.frames.append({&frame->run, frameCaption(frame->run.frameURL), frame->view,
                            frame->host.setting ? &frame->host.body : nullptr});
    return book;
}

} // namespace host
