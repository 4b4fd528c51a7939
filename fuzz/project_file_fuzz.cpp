// Project-file reader with a round-trip oracle: whatever parses is saved, read back to the
// same model, and saved again to the same bytes.

#include "fuzz_support.h"

#include "host/engine/project_file.h"

#include <cstddef>
#include <cstdint>

namespace {

// The switch has no default, so a compiler can warn when a field type is added without a name
// here. A value outside the listed types leaves an empty string in the dump.
QString typeText(host::FieldType type)
{
    switch (type) {
    case host::FieldType::Integer:
        return QStringLiteral("int");
    case host::FieldType::Float:
        return QStringLiteral("float");
    case host::FieldType::String:
        return QStringLiteral("string");
    case host::FieldType::Boolean:
        return QStringLiteral("bool");
    case host::FieldType::Table:
        return QStringLiteral("table");
    }
    return QString();
}

// Exact text of a value: doubles with every digit, so a value changed by the round trip shows.
QString valueText(const QVariant &value)
{
    // Tested first, so that a null and an empty string dump differently: null against QString:
    // with nothing after it.
    if (value.isNull())
        return QStringLiteral("null");
    // 17 significant digits tell different finite doubles apart; 0.1 comes out as
    // d:0.10000000000000001.
    if (value.type() == QVariant::Double)
        return QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 17);
    // The type name keeps the number 1 and the text 1 apart, as int:1 and QString:1.
    return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
}

void dumpFields(QString &out, const QVector<host::FieldDef> &defs, const QString &indent)
{
    for (const host::FieldDef &def : defs) {
        out += indent + def.name + QLatin1Char(' ') + typeText(def.type) + QLatin1Char(' ') +
               QString::number(def.kind) + QLatin1Char(' ') + def.linkTable +
               (def.permil ? QStringLiteral(" permil\n") : QStringLiteral("\n"));
        // Sub-fields go two spaces deeper, so a field that moves to another level changes the
        // dump.
        dumpFields(out, def.subFields, indent + QStringLiteral("  "));
    }
}

// A dump of the model through the public handles, independent of the writer. Recursion
// follows sub-tables, whose depth the input size bounds.
void dumpTable(QString &out, const TDXTable &table, const QString &indent)
{
    out += indent + QStringLiteral("table ") + table.name() + QLatin1Char(' ') + table.nameSpace() +
           QLatin1Char('\n');
    // The definitions are collected once, for the field list here and for the values of each
    // record below.
    QVector<host::FieldDef> defs;
    for (int f = 0; f < table.fieldCount(); ++f)
        defs.append(table.fieldDef(f));
    dumpFields(out, defs, indent + QStringLiteral("  "));
    for (int r = 0; r < table.recordCount(); ++r) {
        const TDXRecord record = table.records(r);
        out +=
            indent + QStringLiteral(" record ") + QString::number(record.id()) + QLatin1Char('\n');
        for (const host::FieldDef &def : qAsConst(defs)) {
            // A sub-table has no single value to print, so it is dumped as a table of its own,
            // indented below its record.
            if (def.type == host::FieldType::Table) {
                dumpTable(out, record.asTable(def.name), indent + QStringLiteral("   "));
                continue;
            }
            // Value and expression are both written, so an expression lost while its value
            // survives still shows.
            out += indent + QStringLiteral("  ") + def.name + QLatin1Char('=') +
                   valueText(record.value(def.name)) + QLatin1Char(' ') +
                   record.expression(def.name) + QLatin1Char('\n');
        }
    }
}

QByteArray dump(const TDXModel &model)
{
    QString out;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXDatabase db = model.database(d);
        out += QStringLiteral("database ") + db.name() + QLatin1Char('\n');
        for (int t = 0; t < db.tableCount(); ++t)
            dumpTable(out, db.table(t), QStringLiteral(" "));
    }
    return out.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QString error;
    const TDXModel model = host::ProjectFiles::parse(input, &error);
    if (model.isNull()) {
        fuzz::check(!error.isEmpty(), "a refused file gives a reason");
        return 0;
    }
    const QByteArray saved = host::ProjectFiles::serialize(model);
    const TDXModel reread = host::ProjectFiles::parse(saved, &error);
    fuzz::check(!reread.isNull(), "what is saved reads back", error.toUtf8() + '\n' + saved);
    // The models are compared, not the input bytes, since the input may be laid out differently
    // from what serialize writes.
    const QByteArray before = dump(model);
    const QByteArray after = dump(reread);
    fuzz::check(before == after, "the saved file reads back to the same model",
                before + "----\n" + after);
    // This check and the dump catch different failures: a writer that dropped expressions would
    // give the same bytes twice, yet the two dumps would differ.
    const QByteArray again = host::ProjectFiles::serialize(reread);
    fuzz::check(again == saved, "saving again gives the same bytes", saved + "----\n" + again);
    return 0;
}
