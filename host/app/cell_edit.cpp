/*
 * Turns typed text into changes of record fields, and can undo them, redo them or replay them on
 * another read of the project. cellEditTarget picks the field behind a grid cell, cellEditText
 * gives the editor its starting text, and editCell parses the input, notes a CellChange and
 * applies it. Editing, undo and redo all write through setField. recordedChanges and ValueSnapshot
 * build the same kind of list for changes made elsewhere, one from a recorder's notes, the other
 * by comparing fields with their earlier state.
 */
#include "host/app/cell_edit.h"

#include <QLocale>

namespace host {

namespace {

// Two nulls count as equal whatever types they carry, and a null never equals a set value, so
// clearing a field that held 0 still counts as a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

// Sets what differs between the two sides to the side wanted.
void setField(const CellChange &change, bool after)
{
    TDXField field = change.record.field(change.field);
    // A field that can no longer be found is passed over, so the rest of an undo or redo still
    // runs.
    if (field.isNull())
        return;
    if (change.expressionBefore != change.expressionAfter)
        field.setExpression(after ? change.expressionAfter : change.expressionBefore);
    if (!sameValue(change.before, change.after))
        field.setValue(after ? change.after : change.before);
}

} // namespace

CellEditTarget cellEditTarget(const KMVGridSetting &setting, int column, const TDXRecord &record)
{
    CellEditTarget target;
    const KMVTableSetting *table =
        record.isNull() ? nullptr : setting.tableSettings()->find(record.table().name());
    const KMVCustomFieldSetting *fs = table ? table->fieldSettings()->items(column) : nullptr;
    // A column without an edit field is read-only, even when it shows an "&" entry, because this
    // test comes before the expression case.
    if (!fs || fs->editField().isEmpty())
        return target;
    const QString display = fs->displayExpr();
    if (display.startsWith(QLatin1Char('&')) && !fs->displayField().isEmpty()) {
        target.field = record.findField(fs->displayField());
        target.expressionText = true;
        return target;
    }
    const TDXField field = record.findField(fs->editField());
    if (!field.isNull() && field.fieldType() != FieldType::Boolean &&
        field.fieldType() != FieldType::Table)
        target.field = field;
    return target;
}

QString cellEditText(const CellEditTarget &target)
{
    if (!target.ok())
        return QString();
    if (target.expressionText)
        return target.field.expression();
    const QVariant value = target.field.value();
    if (value.isNull())
        return QString();
    // Fifteen significant digits hide binary rounding: a stored 0.1 + 0.2 opens in the editor as
    // 0.3, not 0.30000000000000004.
    if (target.field.fieldType() == FieldType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

bool parseFieldInput(FieldType type, const QString &text, QVariant *value, QString *problem)
{
    const QString typed = text.trimmed();
    // Blank input gives a null value for every type but String, where the switch below keeps the
    // typed text, even an empty one, as the value.
    if (typed.isEmpty() && type != FieldType::String) {
        *value = QVariant();
        return true;
    }
    // Group separators as the grid shows them are accepted.
    QString plain = typed;
    // The comma is dropped wherever it stands, so "1,234.5" becomes 1234.5; the C locale used for
    // floats then takes the point as the decimal mark whatever the user's locale.
    plain.remove(QLatin1Char(','));
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        // Text with a fraction, or a number beyond the range of int, fails here and is reported
        // rather than rounded or cut.
        const int number = plain.toInt(&ok);
        if (ok)
            *value = number;
        else
            *problem = QStringLiteral("'%1' is not a whole number").arg(typed);
        return ok;
    }
    case FieldType::Float: {
        const double number = QLocale::c().toDouble(plain, &ok);
        if (ok && qIsFinite(number))
            *value = number;
        else
            *problem = QStringLiteral("'%1' is not a number").arg(typed);
        return ok && qIsFinite(number);
    }
    // Takes the text as typed, not the trimmed copy, so leading and trailing blanks are kept.
    case FieldType::String:
        *value = text;
        return true;
    case FieldType::Boolean:
    case FieldType::Table:
        break;
    }
    *problem = QStringLiteral("this field is not typed in");
    return false;
}

bool editCell(const CellEditTarget &target, const QString &text, CellChanges *changes,
              QString *problem)
{
    if (!target.ok()) {
        *problem = QStringLiteral("this cell cannot be edited");
        return false;
    }
    CellChange change;
    change.record = target.field.record();
    change.field = -1;
    // A CellChange names its field by index within the record, which setField needs later, so the
    // index is looked up here by field name.
    for (int i = 0; i < change.record.fieldCount(); ++i) {
        if (change.record.field(i).fieldName() == target.field.fieldName())
            change.field = i;
    }
    // Both sides start from the present state and only the edited half is then replaced, so the
    // other half compares equal and is not written on undo or redo.
    change.before = change.after = target.field.value();
    change.expressionBefore = change.expressionAfter = target.field.expression();
    if (target.expressionText) {
        change.expressionAfter = text;
    } else {
        QVariant value;
        if (!parseFieldInput(target.field.fieldType(), text, &value, problem)) {
            *problem = QStringLiteral("%1 for %2 (%3)")
                           .arg(*problem, target.field.fieldName(),
                                target.field.fieldType() == FieldType::Integer
                                    ? QStringLiteral("a whole number")
                                    : QStringLiteral("a number"));
            return false;
        }
        change.after = value;
    }
    if (sameValue(change.before, change.after) && change.expressionBefore == change.expressionAfter)
        return true;
    changes->append(change);
    // Applies the new change alone, through the same path as redo; the earlier entries of the list
    // are already in force.
    reapplyChanges({change});
    return true;
}

void revertChanges(const CellChanges &changes)
{
    // Runs from the last change to the first, because one field may occur more than once. With 1
    // to 2 and then 2 to 3, going backward ends at 1, while going forward would end at 2.
    for (int i = changes.size() - 1; i >= 0; --i)
        setField(changes[i], false);
}

void reapplyChanges(const CellChanges &changes)
{
    for (const CellChange &c : changes)
        setField(c, true);
}

RecordPath recordPathOf(const TDXRecord &record)
{
    RecordPath path;
    // Up through the owners, without recursion; the steps come out bottom first.
    for (TDXRecord at = record; !at.isNull(); at = at.table().ownerRecord()) {
        // Prepending puts the top table first: record 7 in a sub-table of record 3 gives the steps
        // 3, then 7. The database is overwritten at each level and so ends as that of the top
        // table. A null record leaves the path empty, which findRecord answers with a null record.
        path.steps.prepend({at.table().name(), at.id()});
        path.database = at.table().database().name();
    }
    return path;
}

TDXRecord findRecord(const TDXModel &model, const RecordPath &path)
{
    if (path.steps.isEmpty())
        return TDXRecord();
    TDXRecord at = model.findTable(path.database, path.steps.first().first)
                       .findByID(path.steps.first().second);
    // Only the first step is looked up in the model; each later table is reached through the
    // record found before it. The loop stops at the first missing record.
    for (int i = 1; i < path.steps.size() && !at.isNull(); ++i)
        at = at.asTable(path.steps[i].first).findByID(path.steps[i].second);
    return at;
}

int applyChangesTo(const TDXModel &model, const CellChanges &changes)
{
    int lost = 0;
    for (const CellChange &c : changes) {
        const QString name = c.record.field(c.field).fieldName();
        // The path is read from the change's own record at this moment, so that record must still
        // sit in its tables. The field is sought by name, not by the stored index.
        TDXField field = findRecord(model, recordPathOf(c.record)).findField(name);
        if (field.isNull()) {
            // Counts changes, not distinct fields: two changes to one missing field add two. The
            // remaining changes are still applied.
            ++lost;
            continue;
        }
        if (c.expressionBefore != c.expressionAfter)
            field.setExpression(c.expressionAfter);
        if (!sameValue(c.before, c.after))
            field.setValue(c.after);
    }
    return lost;
}

CellChanges recordedChanges(const TDXChangeRecorder &recorder)
{
    CellChanges out;
    recorder.forEachChange([&out](const TDXRecord &record, int index, bool expression,
                                  const QVariant &before) {
        const TDXField field = record.field(index);
        if (field.isNull())
            return;
        // Both sides begin with the field's current state; the recorder's note then replaces the
        // earlier value or the earlier expression, whichever it is about. If the result is the
        // same on both sides, the field was put back and is left out.
        CellChange change{
            record, index, field.value(), field.value(), field.expression(), field.expression()};
        if (expression)
            change.expressionBefore = before.toString();
        else
            change.before = before;
        if (!sameValue(change.before, change.after) ||
            change.expressionBefore != change.expressionAfter)
            out.append(change);
    });
    return out;
}

ValueSnapshot::ValueSnapshot(const TDXModel &model)
{
    QVector<TDXTable> pending;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXDatabase database = model.database(d);
        for (int t = 0; t < database.tableCount(); ++t)
            pending.append(database.table(t));
    }
    // Sub-tables join the walk as they are met; nothing recurses.
    while (!pending.isEmpty()) {
        // Taking from the end visits the last table first, and sub-tables before the tables still
        // waiting, so changes() lists fields in that order rather than in the model's.
        const TDXTable table = pending.takeLast();
        for (int r = 0; r < table.recordCount(); ++r) {
            const TDXRecord record = table.records(r);
            for (int f = 0; f < record.fieldCount(); ++f) {
                const TDXField field = record.field(f);
                // A table field gets no entry of its own; its records are queued and their fields
                // are compared instead.
                if (field.fieldType() == FieldType::Table) {
                    pending.append(record.asTable(field.fieldName()));
                    continue;
                }
                m_fields.append({record, f, field.value(), field.expression()});
            }
        }
    }
}

CellChanges ValueSnapshot::changes() const
{
    CellChanges out;
    for (const Field &seen : m_fields) {
        const TDXField now = seen.record.field(seen.index);
        // A field that has vanished since the snapshot yields no change, as there is nothing left
        // to compare or to write back to.
        if (now.isNull())
            continue;
        const QVariant value = now.value();
        const QString expression = now.expression();
        if (sameValue(value, seen.value) && expression == seen.expression)
            continue;
        out.append({seen.record, seen.index, seen.value, value, seen.expression, expression});
    }
    return out;
}

} // namespace host
