#pragma once

// Small fixtures: models and tables from compact field lists.

#include "host/engine/tdx.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// A field spec is "Name[:type][>LinkTable][!kind][%]": type int, float, string (default) or
// bool; ">T" makes a link field to table T of the same database; "!0" a system field; "%" a
// per-mille field. A table named X with a field "XID" gets it as its key field.
host::FieldDef fieldSpec(const QString &spec);

// Adds (or finds) the database and adds a table with the given fields.
TDXTable makeTable(TDXModel &model, const QString &database, const QString &table,
                   const QStringList &fields, const QString &nameSpace = QString());

// Appends a record with the given values; answers it.
TDXRecord addRow(TDXTable table, const QVariantMap &values = QVariantMap());

// A model whose business database holds the option table with the given options, as a
// one-record table (field types taken from the values).
TDXModel optionModel(const QVariantMap &options);

} // namespace testsupport
