/*
 * Builds a new in-memory model with one table and returns that table filled with six records. The
 * fields are defined first, because the rows are then copied into records by field position.
 * Callers get the same contents in the same order from each call, so results can be compared
 * between runs.
 */
#pragma once

// A small fixed table for the fuzz targets that read records: every field type, a link
// field, a per-mille field, a sub-table field, nulls, letter-case twins and extreme numbers.

#include "host/engine/tdx.h"

namespace fuzz {

inline TDXTable makeTable()
{
    using host::FieldType;
    TDXModel model = TDXModel::create();
    TDXTable table = model.addDatabase(QStringLiteral("Business")).addTable(QStringLiteral("Item"));
    table.addField({QStringLiteral("ItemID"), FieldType::Integer, host::fkSystem, {}, false, {}});
    table.addField({QStringLiteral("PID"),
                    FieldType::Integer,
                    host::fkData,
                    QStringLiteral("Item"),
                    false,
                    {}});
    table.addField({QStringLiteral("Code"), FieldType::String, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Qty"), FieldType::Integer, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Amount"), FieldType::Float, host::fkData, {}, false, {}});
    // The fifth member, true for this field alone, marks it as per-mille; the fourth names the
    // linked table, as in PID.
    table.addField({QStringLiteral("Rate"), FieldType::Float, host::fkData, {}, true, {}});
    table.addField({QStringLiteral("IsDJSG"), FieldType::Boolean, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("IsOK"), FieldType::Boolean, host::fkData, {}, false, {}});
    table.addField({QStringLiteral("Parts"), FieldType::Table, host::fkData, {}, false, {}});

    struct Row {
        QVariant pid, code, qty, amount, rate, djsg, ok;
    };
    const QVariant none;
    // Repeated values, such as Qty 2 and Amount 1.5, give ties, and " A " differs from "A" by its
    // spaces alone.
    const Row rows[] = {
        {none, QStringLiteral("A"), 1, 1.5, 0.25, true, false},
        {1, QStringLiteral("a"), 2, -0.0, none, false, true},
        {1, QStringLiteral("B'x"), 2, 1e300, 1.0, true, true},
        {2, QString(), none, 2.0, 0.5, none, true},
        {3, QStringLiteral("项目"), -7, 1.5, 0.25, true, none},
        {2, QStringLiteral(" A "), 0, none, 1e-9, false, false},
    };
    for (const Row &row : rows) {
        TDXRecord record = table.newRecord();
        // The order must follow the field definitions: field f takes values[f - 1], so PID (1)
        // gets values[0] and IsOK (7) gets values[6]. ItemID (0) and Parts (8) are not set here.
        const QVariant values[] = {row.pid,  row.code, row.qty, row.amount,
                                   row.rate, row.djsg, row.ok};
        for (int f = 1; f <= 7; ++f)
            record.setValue(table.fieldDef(f).name, values[f - 1]);
        table.append(record);
    }
    return table;
}

} // namespace fuzz
