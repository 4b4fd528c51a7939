#pragma once

// A unit project opened the same way by every tool: the options the project records and the
// unit-project service of its audit kind; and the rows a flag's tick changed, counted once.

#include "host/app/grid_frame.h"
#include "host/app/service_steps.h"

namespace host {

// The unit-project service an audit kind opens.
JobKind jobKindOf(AuditKind audit);

// The project's recorded options (projectConfigOf) and the service of the audit kind it records.
struct ProjectJob {
    ProjectConfig config;
    JobKind kind = JobKind::Budget;
};
ProjectJob projectJob(const TDXModel &model);

// The records the changes touch, each once: what a save of the tick writes anew.
int changedRowCount(const QList<FlagChange> &changes);

} // namespace host
