/*
 * Turns short text specs into tables, and value maps into records, so that a test can state a
 * model in a few lines. A spec becomes a field definition, makeTable adds one field per spec, and
 * addRow fills a record; optionModel chains all of these.
 */
#include "tests/support/model_builder.h"

#include "host/framework/names.h"

namespace testsupport {

host::FieldDef fieldSpec(const QString &spec)
{
    host::FieldDef def;
    QString rest = spec;
    // The optional parts are cut off from the right, so their order in the text is fixed.
    // "Rate:float>Unit!2%" gives per-mille, then kind 2, then link table Unit, then type float,
    // and leaves the name Rate.
    if (rest.endsWith(QLatin1Char('%'))) {
        def.permil = true;
        rest.chop(1);
    }
    const int bang = rest.indexOf(QLatin1Char('!'));
    if (bang >= 0) {
        // toInt() gives 0 when the text after the mark is no number.
        def.kind = rest.mid(bang + 1).toInt();
        rest = rest.left(bang);
    }
    const int arrow = rest.indexOf(QLatin1Char('>'));
    if (arrow >= 0) {
        def.linkTable = rest.mid(arrow + 1);
        rest = rest.left(arrow);
    }
    const int colon = rest.indexOf(QLatin1Char(':'));
    QString type = QStringLiteral("string");
    if (colon >= 0) {
        type = rest.mid(colon + 1);
        rest = rest.left(colon);
    }
    def.name = rest;
    if (type == QLatin1String("int"))
        def.type = host::FieldType::Integer;
    else if (type == QLatin1String("float"))
        def.type = host::FieldType::Float;
    else if (type == QLatin1String("bool"))
        def.type = host::FieldType::Boolean;
    else
        def.type = host::FieldType::String;
    // A link overrides the written type, so the example above ends as Integer.
    if (!def.linkTable.isEmpty())
        def.type = host::FieldType::Integer;
    return def;
}

TDXTable makeTable(TDXModel &model, const QString &database, const QString &table,
                   const QStringList &fields, const QString &nameSpace)
{
    // The model comes in by reference, so a caller passing a null handle gets the new model back
    // in it.
    if (model.isNull())
        model = TDXModel::create();
    TDXDatabase db = model.findDatabase(database);
    if (db.isNull())
        db = model.addDatabase(database);
    TDXTable t = db.addTable(table, nameSpace);
    for (const QString &spec : fields)
        t.addField(fieldSpec(spec));
    return t;
}

TDXRecord addRow(TDXTable table, const QVariantMap &values)
{
    TDXRecord record = table.newRecord();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        record.setValue(it.key(), it.value());
    table.append(record);
    return record;
}

TDXModel optionModel(const QVariantMap &options)
{
    TDXModel model = TDXModel::create();
    QStringList fields;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        // Value types without a case of their own become string fields.
        switch (it.value().type()) {
        case QVariant::Int:
        case QVariant::LongLong:
            fields << it.key() + QStringLiteral(":int");
            break;
        case QVariant::Double:
            fields << it.key() + QStringLiteral(":float");
            break;
        case QVariant::Bool:
            fields << it.key() + QStringLiteral(":bool");
            break;
        default:
            fields << it.key();
        }
    }
    TDXTable option = makeTable(model, dbnBusinessDB, ptnOption, fields);
    addRow(option, options);
    return model;
}

} // namespace testsupport
