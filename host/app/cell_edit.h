#pragma once

// Editing a grid's cells as the application does, and the changes an edit or a business step
// made, so that they can be undone and done again.
//
// A column edits the field its setting names as the edit field of the record's table; a column
// showing an "&" entry shows, and edits, the expression text of the field it names. Boolean
// fields are ticked, not typed (the flag tick runs the region's hooks).

#include "host/engine/change_log.h"
#include "host/engine/tdx.h"
#include "host/grid/grid_setting.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace host {

struct CellEditTarget {
    TDXField field;              // null: the cell cannot be edited
    bool expressionText = false; // the field's expression text, not its value

    bool ok() const { return !field.isNull(); }
};

CellEditTarget cellEditTarget(const KMVGridSetting &setting, int column, const TDXRecord &record);
// The text an editor starts from: the value as typed (no group separators) or the expression.
QString cellEditText(const CellEditTarget &target);

// Reads typed text as a value of the field type; an empty text is no value. False, and why,
// when the text is not one.
bool parseFieldInput(FieldType type, const QString &text, QVariant *value, QString *problem);

// One field of one record, before and after.
struct CellChange {
    TDXRecord record;
    int field = -1;
    QVariant before, after;
    QString expressionBefore, expressionAfter;
};
using CellChanges = QVector<CellChange>;

// Sets the cell from typed text; false, and why, with nothing changed when the text does not
// fit the field's type. An unchanged cell is no change.
bool editCell(const CellEditTarget &target, const QString &text, CellChanges *changes,
              QString *problem);
// Puts every changed field back as it was (undo) or as it became (redo).
void revertChanges(const CellChanges &changes);
void reapplyChanges(const CellChanges &changes);

// Where a record sits, to find it in another read of the same file: its database, then from the
// top table down each table's name (a sub-table is named by its owner's field) and the
// record's id there. Sub-tables number their records on their own, so an id alone names none.
struct RecordPath {
    QString database;
    QVector<QPair<QString, int>> steps; // table name and record id, the top table first
};
RecordPath recordPathOf(const TDXRecord &record);
// The record at that path in the model; null when any step is gone.
TDXRecord findRecord(const TDXModel &model, const RecordPath &path);
// Applies the changes, as they left each field, to the same fields of another read of the
// project (found by record path and field name), in order. Answers how many found no field.
int applyChangesTo(const TDXModel &model, const CellChanges &changes);

// What a step changed while the recorder ran, from the recorder's notes alone: the work follows
// the changes, not the size of the project. A field changed and then put back is no change.
CellChanges recordedChanges(const TDXChangeRecorder &recorder);

// The values and expressions of every field of every record of a model (sub-tables too), to
// find what a step changed where no recorder can run (another one records the model).
class ValueSnapshot {
public:
    explicit ValueSnapshot(const TDXModel &model);
    // The fields whose value or expression differs now, for the records the snapshot saw.
    CellChanges changes() const;

private:
    struct Field {
        TDXRecord record;
        int index;
        QVariant value;
        QString expression;
    };
    QVector<Field> m_fields;
};

} // namespace host
