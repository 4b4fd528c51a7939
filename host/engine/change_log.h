#pragma once

// Records what changes in a model while it is attached, so a step's changes can be listed
// without a second copy of the model: the first value and expression of every field changed and
// the records created meanwhile.

#include "host/engine/tdx.h"

#include <QVector>

#include <functional>
#include <memory>

namespace host {

struct ChangeLog;

// A field of a record changed while recording: what it held before its first change.
struct HOST_EXPORT RecordedField {
    int field = -1;
    bool valueSet = false;
    QVariant valueBefore;
    bool expressionSet = false;
    QString expressionBefore;
};

class HOST_EXPORT TDXChangeRecorder {
public:
    // Records until destroyed. A model records for one recorder at a time: a second one on the
    // same model, or one on a null model, records nothing (isRecording() false).
    explicit TDXChangeRecorder(const TDXModel &model);
    ~TDXChangeRecorder();
    TDXChangeRecorder(const TDXChangeRecorder &) = delete;
    TDXChangeRecorder &operator=(const TDXChangeRecorder &) = delete;

    bool isRecording() const { return m_log != nullptr; }
    // Whether a record of the table was created or changed.
    bool touched(const TDXTable &table) const;
    bool touched(const TDXRecord &record) const;
    bool created(const TDXRecord &record) const;
    // Whether the field was set while recording, and what it held before the first change.
    bool valueBefore(const TDXRecord &record, int field, QVariant *before) const;
    bool expressionBefore(const TDXRecord &record, int field, QString *before) const;

    // Every record of the table created or changed while recording and placed in it, in table
    // order, with its changed fields in field order (none for a created record). The work
    // follows the changes, not the size of the table.
    using TouchedVisitor = std::function<void(const TDXRecord &record, bool created,
                                              const QVector<RecordedField> &fields)>;
    void forEachTouched(const TDXTable &table, const TouchedVisitor &visit) const;
    // Every field changed while recording, in any table (sub-tables too), in the order of their
    // first change: the value or the expression (expression true) and what it held before.
    // Fields of records created meanwhile are not among them.
    using ChangeVisitor = std::function<void(const TDXRecord &record, int field, bool expression,
                                             const QVariant &before)>;
    void forEachChange(const ChangeVisitor &visit) const;

private:
    TDXModel m_model;
    std::unique_ptr<ChangeLog> m_log;
};

} // namespace host
