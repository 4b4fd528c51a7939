#pragma once

// The host's helper functions over engine data.

#include "host/engine/tdx.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

HOST_EXPORT bool sameValue(double a, double b, double tolerance);
HOST_EXPORT bool fileExists(const QString &path);

class HOST_EXPORT NRTStrUtils {
public:
    // Formats with a pattern of the form "0", "0.00" (fixed) or "0.##" (at most that many
    // decimals, trailing zeros dropped); halves round away from zero.
    static QString getFmtFloat(double value, const QString &pattern);
    static double fRound(double value, int decimals);
    static bool sameValue(double a, double b, double tolerance)
    {
        return ::sameValue(a, b, tolerance);
    }
    static bool fileExists(const QString &path) { return ::fileExists(path); }
};

class HOST_EXPORT NRTShareTDXUtils {
public:
    // Loads a project file; a null model (and a diagnostic saying why) when it cannot.
    // The four flags are the host's loading options and do not change what is read; each call
    // is recorded in callLog() as "loadTDXModel:<path>:<flags as four 0/1 digits>".
    static TDXModel loadTDXModel(const QString &path, bool readOnly = false, bool shared = false,
                                 bool upgrade = false, bool silent = false);
    // Copies the value and the expression of one field into another. With nullClears a null
    // value or an empty expression of the source clears the target's; without, it leaves it.
    static void copyFieldValue(TDXField target, const TDXField &source, bool nullClears);
};

class HOST_EXPORT AXMNewItemSyncronizer {
public:
    // Copies the audit fields (field kind fkAudit) of a template row into a project row,
    // for every such field the project row also has.
    static void copyFieldsFromSH(TDXRecord projectRow, const TDXRecord &templateRow);

    // copyFieldsFromSH for many rows of one project table and one template table: the audit
    // fields are matched by name once. Rows of other tables are matched as they come.
    class HOST_EXPORT AuditFields {
    public:
        AuditFields(const TDXTable &projectTable, const TDXTable &templateTable);
        void copy(TDXRecord projectRow, const TDXRecord &templateRow) const;

    private:
        TDXTable m_project;
        TDXTable m_template;
        int m_projectFieldCount = 0; // the schemas as matched
        int m_templateFieldCount = 0;
        std::vector<std::pair<int, int>> m_fields; // (template field, project field or -1)
    };
};

namespace host {

// Where the host's diagnostics go (the reference host prints them, tests capture them).
class HOST_EXPORT Diagnostics {
public:
    using Sink = std::function<void(const QString &)>;
    static void report(const QString &text);
    static Sink setSink(Sink sink); // answers the previous sink
};

// Calls of the stand-in engine, loader and sibling loader, in order, so tests can see them.
// logCall appends under a lock, since several threads load files at once (a batch upgrade);
// callLog is read while no such thread runs.
HOST_EXPORT QStringList &callLog();
HOST_EXPORT void logCall(const QString &call);

} // namespace host
