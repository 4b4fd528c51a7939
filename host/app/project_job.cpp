/*
 * Picks the service a project opens from its recorded audit kind, and counts the distinct rows
 * behind a list of flag changes.
 */
#include "host/app/project_job.h"

#include <QSet>

namespace host {

JobKind jobKindOf(AuditKind audit)
{
    switch (audit) {
    case AuditKind::SettlementInside:
    case AuditKind::CompareInside:
        return JobKind::SettlementInsideContract;
    case AuditKind::SettlementOutside:
    case AuditKind::CompareOutside:
        return JobKind::SettlementOutsideContract;
    default:
        return JobKind::Budget;
    }
}

ProjectJob projectJob(const TDXModel &model)
{
    ProjectJob context;
    context.config = projectConfigOf(model);
    // With no matching view, kind keeps its default, Budget.
    if (const ViewSpec *spec = findView(projectAuditKind(model), QStringLiteral("job")))
        context.kind = jobKindOf(spec->audit);
    return context;
}

int changedRowCount(const QList<FlagChange> &changes)
{
    // Keyed by table and id, so two flags changed on one record count once.
    QSet<QPair<QString, int>> rows;
    for (const FlagChange &change : changes)
        rows.insert(qMakePair(change.table, change.id));
    return rows.size();
}

} // namespace host
