// The project-file reader as it was before the streaming one: a QJsonDocument walk. Kept only
// so that tests can compare the two readers; not used by the product.

#include "host/engine/project_reader_legacy.h"
#include "host/engine/tdx_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cmath>
#include <limits>

namespace host {

namespace {

using namespace engine;

// These strings are both what the file must contain in "type" and what wrongType puts in its
// messages. typeNamed searches through this function, so changing a string here also changes which
// files are accepted.
QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Table:
        return QStringLiteral("table");
    }
    return QString();
}

// A kind that is neither fkSystem nor fkAudit comes out as "data", so a new kind needs its own
// case here as well as an entry in kindNamed's list.
QString kindName(int kind)
{
    switch (kind) {
    case fkSystem:
        return QStringLiteral("system");
    case fkAudit:
        return QStringLiteral("audit");
    default:
        return QStringLiteral("data");
    }
}

// The inverses of typeName and kindName.
bool typeNamed(const QString &name, FieldType *type)
{
    // The match is exact, so "Integer" with a capital is not found. A new FieldType must join this
    // list too, or files that name it are refused. When nothing matches, the output is left
    // untouched.
    for (FieldType t : {FieldType::Integer, FieldType::Float, FieldType::String, FieldType::Boolean,
                        FieldType::Table}) {
        if (typeName(t) == name) {
            *type = t;
            return true;
        }
    }
    return false;
}

bool kindNamed(const QString &name, int *kind)
{
    for (int k : {fkSystem, fkData, fkAudit}) {
        if (kindName(k) == name) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// The phrases carry their own article because they are put straight after "found" in messages. A
// missing key gives an Undefined value, which reads as "found nothing", while an explicit null
// reads as "found null".
QString jsonTypeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

bool isInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
           d <= std::numeric_limits<int>::max();
}

// Builds a fresh model from a parsed document; any fault stops it with the place named.
class Reader {
public:
    // Meaningful only after read() has returned null; it then holds the place and the reason of
    // the fault that stopped the walk.
    QString error;

    // Runs in three passes: the schema of every database, the links gathered on the way, then the
    // records. Ids, links and the model are kept in members and not reset here, so use one Reader
    // for one document.
    std::shared_ptr<ModelData> read(const QJsonDocument &doc)
    {
        if (!doc.isObject()) {
            fail(QStringLiteral("top level"), QStringLiteral("expected an object"));
            return nullptr;
        }
        const QJsonObject top = doc.object();
        const QString place = QStringLiteral("top level");
        if (!onlyKeys(
                top,
                {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("databases")},
                place))
            return nullptr;
        // toString() gives an empty string for a missing or non-text value, so this one comparison
        // also refuses those cases.
        if (top.value(QStringLiteral("format")).toString() != QLatin1String("TDX")) {
            fail(place, QStringLiteral("\"format\" must be \"TDX\""));
            return nullptr;
        }
        const QJsonValue version = top.value(QStringLiteral("version"));
        if (!isInt(version) || version.toInt() != 1) {
            fail(place, QStringLiteral("\"version\" must be 1"));
            return nullptr;
        }
        QJsonArray databases;
        // The key must be present, but an empty array is accepted and gives a model without
        // databases.
        if (!array(top, QStringLiteral("databases"), place, true, &databases))
            return nullptr;
        m_model = std::make_shared<ModelData>();
        // Schemas first, so links may name tables declared further on; then the records.
        for (int d = 0; d < databases.size(); ++d) {
            if (!readDatabaseSchema(databases.at(d), QStringLiteral("databases[%1]").arg(d)))
                return nullptr;
        }
        // A link is looked up in the database that declares it, so a table of the same name in
        // another database does not satisfy it. This must wait until the schema pass has added
        // every table.
        for (const LinkCheck &link : qAsConst(m_links)) {
            if (!findTable(link.db, link.table)) {
                fail(link.place, QStringLiteral("link to unknown table \"%1\"").arg(link.table));
                return nullptr;
            }
        }
        for (int d = 0; d < databases.size(); ++d) {
            const QJsonArray tables =
                databases.at(d).toObject().value(QStringLiteral("tables")).toArray();
            // Array positions serve as indexes into the model. This holds because the schema pass
            // adds one database per element and one table per element in file order, and stops at
            // a duplicate instead of skipping it.
            DatabaseData *db = m_model->databases[static_cast<size_t>(d)].get();
            for (int t = 0; t < tables.size(); ++t) {
                const QString tablePlace = QStringLiteral("databases[%1].tables[%2]").arg(d).arg(t);
                const QJsonObject table = tables.at(t).toObject();
                // The schema pass has already checked that "records" is an array if present. A
                // missing key has to be skipped here, since readRecords would refuse the undefined
                // value.
                if (table.contains(QStringLiteral("records")) &&
                    !readRecords(db->tables[static_cast<size_t>(t)].get(),
                                 table.value(QStringLiteral("records")),
                                 tablePlace + QStringLiteral(".records")))
                    return nullptr;
            }
        }
        // A member is not moved implicitly on return, so the move is spelled out. It leaves
        // m_model empty and the caller with the reader's reference.
        return std::move(m_model);
    }

private:
    // A link waiting to be checked. The database pointer is not owned and is valid only while
    // m_model holds the model; the place is stored because the walk has moved on by the time the
    // check can fail.
    struct LinkCheck {
        DatabaseData *db;
        QString table;
        QString place;
    };

    // Returns false in every case, so that a bool method can record the fault and stop in a single
    // return statement. Each caller must pass the false on at once, or a later fault would
    // overwrite the first.
    bool fail(const QString &place, const QString &message)
    {
        error = place + QStringLiteral(": ") + message;
        return false;
    }

    // Refuses keys outside the list, so a misspelt optional key is reported instead of being
    // silently ignored. It does not check that the allowed keys are present; that is left to
    // text() and array().
    bool onlyKeys(const QJsonObject &object, const QStringList &allowed, const QString &place)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!allowed.contains(it.key()))
                return fail(place, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
        return true;
    }

    bool object(const QJsonValue &value, const QString &place, QJsonObject *out)
    {
        if (!value.isObject())
            return fail(place,
                        QStringLiteral("expected an object, found %1").arg(jsonTypeName(value)));
        *out = value.toObject();
        return true;
    }

    // When an optional key is missing, this succeeds and leaves the output as the caller set it.
    // An explicit null is not a missing key, so it is refused even where the array is optional.
    bool array(const QJsonObject &parent, const QString &key, const QString &place, bool required,
               QJsonArray *out)
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined() && !required)
            return true;
        if (!value.isArray())
            return fail(
                place,
                QStringLiteral("\"%1\" must be an array, found %2").arg(key, jsonTypeName(value)));
        *out = value.toArray();
        return true;
    }

    // A missing optional key leaves the output alone, which lets a caller preset a default, as
    // readFields does with "data" for the kind. Only a required text must be non-empty; an
    // optional one may be "".
    bool text(const QJsonObject &parent, const QString &key, const QString &place, bool required,
              QString *out)
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined() && !required)
            return true;
        if (!value.isString() || (required && value.toString().isEmpty()))
            return fail(place, QStringLiteral("\"%1\" must be a non-empty text, found %2")
                                   .arg(key, jsonTypeName(value)));
        *out = value.toString();
        return true;
    }

    bool readDatabaseSchema(const QJsonValue &value, const QString &place)
    {
        QJsonObject db;
        QString name;
        QJsonArray tables;
        // The order matters: object() fills db, which the later checks read. The || chain stops at
        // the first failure, so the message from that failure survives.
        if (!object(value, place, &db) ||
            !onlyKeys(db, {QStringLiteral("name"), QStringLiteral("tables")}, place) ||
            !text(db, QStringLiteral("name"), place, true, &name) ||
            !array(db, QStringLiteral("tables"), place, false, &tables))
            return false;
        if (findDatabase(m_model.get(), name))
            return fail(place, QStringLiteral("duplicate database \"%1\"").arg(name));
        DatabaseData *data = addDatabase(m_model.get(), name);
        for (int t = 0; t < tables.size(); ++t) {
            const QString tablePlace = place + QStringLiteral(".tables[%1]").arg(t);
            QJsonObject table;
            QString tableName;
            QString nameSpace;
            QJsonArray fields;
            QJsonArray records;
            // The records array is fetched here only to have its type checked. Its contents wait
            // for the last pass, when the tables and fields they refer to exist.
            if (!object(tables.at(t), tablePlace, &table) ||
                !onlyKeys(table,
                          {QStringLiteral("name"), QStringLiteral("nameSpace"),
                           QStringLiteral("fields"), QStringLiteral("records")},
                          tablePlace) ||
                !text(table, QStringLiteral("name"), tablePlace, true, &tableName) ||
                !text(table, QStringLiteral("nameSpace"), tablePlace, false, &nameSpace) ||
                !array(table, QStringLiteral("fields"), tablePlace, false, &fields) ||
                !array(table, QStringLiteral("records"), tablePlace, false, &records))
                return false;
            if (findTable(data, tableName))
                return fail(tablePlace, QStringLiteral("duplicate table \"%1\"").arg(tableName));
            QVector<FieldDef> defs;
            // The fields are collected in a local list first, so the table is added to the model
            // only once its whole definition has proved valid.
            if (!readFields(data, fields, tablePlace + QStringLiteral(".fields"), &defs))
                return false;
            TableData *created = addTable(data, tableName, nameSpace);
            for (const FieldDef &def : qAsConst(defs))
                addField(created, def);
        }
        return true;
    }

    // Calls itself for the fields of a table field, at any depth. The set of names belongs to one
    // call, so a nested field may share its name with a field of the enclosing table.
    bool readFields(DatabaseData *db, const QJsonArray &fields, const QString &place,
                    QVector<FieldDef> *out)
    {
        QSet<QString> names;
        for (int f = 0; f < fields.size(); ++f) {
            const QString fieldPlace = QStringLiteral("%1[%2]").arg(place).arg(f);
            QJsonObject field;
            FieldDef def;
            QString type;
            QString kind = QStringLiteral("data");
            if (!object(fields.at(f), fieldPlace, &field) ||
                !onlyKeys(field,
                          {QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("kind"),
                           QStringLiteral("link"), QStringLiteral("permil"),
                           QStringLiteral("fields")},
                          fieldPlace) ||
                !text(field, QStringLiteral("name"), fieldPlace, true, &def.name) ||
                !text(field, QStringLiteral("type"), fieldPlace, true, &type) ||
                !text(field, QStringLiteral("kind"), fieldPlace, false, &kind) ||
                !text(field, QStringLiteral("link"), fieldPlace, false, &def.linkTable))
                return false;
            // Names are compared in lower case, so "Price" and "price" in one list count as
            // duplicates. The definition keeps the spelling used in the file.
            if (names.contains(def.name.toLower()))
                return fail(fieldPlace, QStringLiteral("duplicate field \"%1\"").arg(def.name));
            names.insert(def.name.toLower());
            if (!typeNamed(type, &def.type))
                return fail(fieldPlace, QStringLiteral("unknown field type \"%1\"").arg(type));
            if (!kindNamed(kind, &def.kind))
                return fail(fieldPlace, QStringLiteral("unknown field kind \"%1\"").arg(kind));
            // A missing key is undefined and toBool() turns it into false, the default. Any other
            // non-boolean, null included, is refused before that conversion could hide it.
            const QJsonValue permil = field.value(QStringLiteral("permil"));
            if (!permil.isUndefined() && !permil.isBool())
                return fail(fieldPlace, QStringLiteral("\"permil\" must be a boolean, found %1")
                                            .arg(jsonTypeName(permil)));
            def.permil = permil.toBool();
            // An empty "link" means the same as none. A real one is only noted here, because its
            // target may be declared later in the file; read() checks it after the schema pass.
            // Links of nested fields join the same list.
            if (!def.linkTable.isEmpty()) {
                if (def.type != FieldType::Integer)
                    return fail(fieldPlace, QStringLiteral("a link field must be an integer"));
                m_links.append(LinkCheck{db, def.linkTable, fieldPlace});
            }
            // Tested by presence, so even an empty "fields" array is refused on a field that is
            // not a table. A table field without the key is accepted and simply has no subfields.
            if (field.contains(QStringLiteral("fields"))) {
                if (def.type != FieldType::Table)
                    return fail(fieldPlace, QStringLiteral("only a table field has \"fields\""));
                QJsonArray subFields;
                if (!array(field, QStringLiteral("fields"), fieldPlace, true, &subFields) ||
                    !readFields(db, subFields, fieldPlace + QStringLiteral(".fields"),
                                &def.subFields))
                    return false;
            }
            out->append(def);
        }
        return true;
    }

    // Serves both top-level tables and the tables nested in a record, calling readRecord, which
    // calls back here. The place grows with each level, for example
    // databases[0].tables[1].records[3].tables.Items[0].
    bool readRecords(TableData *table, const QJsonValue &value, const QString &place)
    {
        if (!value.isArray())
            return fail(place,
                        QStringLiteral("expected an array, found %1").arg(jsonTypeName(value)));
        const QJsonArray records = value.toArray();
        for (int r = 0; r < records.size(); ++r) {
            if (!readRecord(table, records.at(r), QStringLiteral("%1[%2]").arg(place).arg(r)))
                return false;
        }
        return true;
    }

    // The record is created first and then filled with values, expressions and nested tables. A
    // fault midway leaves it half filled in the model, which does no harm because read() then
    // returns null and the model is not handed out.
    bool readRecord(TableData *table, const QJsonValue &value, const QString &place)
    {
        QJsonObject record;
        if (!object(value, place, &record) ||
            !onlyKeys(record,
                      {QStringLiteral("id"), QStringLiteral("values"),
                       QStringLiteral("expressions"), QStringLiteral("tables")},
                      place))
            return false;
        const QJsonValue idValue = record.value(QStringLiteral("id"));
        // Refuses 0, negative numbers, fractions and a missing id. readValue depends on ids being
        // at least 1.
        if (!isInt(idValue) || idValue.toInt() < 1)
            return fail(place, QStringLiteral("\"id\" must be a positive integer, found %1")
                                   .arg(jsonTypeName(idValue)));
        const int id = idValue.toInt();
        // The map covers the whole document, so an id may not recur in another table, another
        // database or a nested table. The stored place lets the message point to the first use.
        const auto seen = m_idPlaces.constFind(id);
        if (seen != m_idPlaces.constEnd())
            return fail(place,
                        QStringLiteral("duplicate id %1 (first at %2)").arg(id).arg(seen.value()));
        m_idPlaces.insert(id, place);

        RecordData *data = createRecord(table, id);
        // The namespace is needed because the parameter named place hides the function. Passing
        // the current size as the position puts the record last, which keeps the order of the
        // file.
        engine::place(table, data, table->order.size());

        QJsonObject values;
        // object() would refuse an undefined value, so an absent key is skipped first. A key that
        // is present with null is still a fault. The two sections below follow the same pattern.
        if (record.contains(QStringLiteral("values")) &&
            !object(record.value(QStringLiteral("values")), place + QStringLiteral(".values"),
                    &values))
            return false;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString valuePlace = place + QStringLiteral(".values.") + it.key();
            const int field = fieldIndex(table, it.key());
            if (field < 0)
                return fail(valuePlace, QStringLiteral("unknown field \"%1\"").arg(it.key()));
            if (!readValue(data, field, it.value(), valuePlace))
                return false;
        }

        QJsonObject expressions;
        if (record.contains(QStringLiteral("expressions")) &&
            !object(record.value(QStringLiteral("expressions")),
                    place + QStringLiteral(".expressions"), &expressions))
            return false;
        for (auto it = expressions.begin(); it != expressions.end(); ++it) {
            const QString exprPlace = place + QStringLiteral(".expressions.") + it.key();
            const int field = fieldIndex(table, it.key());
            if (field < 0)
                return fail(exprPlace, QStringLiteral("unknown field \"%1\"").arg(it.key()));
            if (!it.value().isString())
                return fail(
                    exprPlace,
                    QStringLiteral("expected a text, found %1").arg(jsonTypeName(it.value())));
            // The text is passed on as it stands; an expression is not parsed or evaluated during
            // reading.
            setExpression(data, field, it.value().toString());
        }

        QJsonObject tables;
        if (record.contains(QStringLiteral("tables")) &&
            !object(record.value(QStringLiteral("tables")), place + QStringLiteral(".tables"),
                    &tables))
            return false;
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            const QString subPlace = place + QStringLiteral(".tables.") + it.key();
            const int field = fieldIndex(table, it.key());
            // The sign test must come first, since at() may not be called with a negative index.
            if (field < 0 || table->fields.at(field).type != FieldType::Table)
                return fail(subPlace, QStringLiteral("no table field \"%1\"").arg(it.key()));
            if (!readRecords(subTable(data, field), it.value(), subPlace))
                return false;
        }
        return true;
    }

    // Checks one value against the type of its field and stores it. Null means no value and is
    // accepted without storing anything, except for the key field, which may be left out of
    // "values" but not set to null.
    bool readValue(RecordData *record, int field, const QJsonValue &value, const QString &place)
    {
        const FieldDef &def = record->table->fields.at(field);
        if (value.isNull()) {
            if (field == record->table->keyField)
                return fail(place, QStringLiteral("the key field must hold the record id"));
            return true;
        }
        QVariant typed;
        switch (def.type) {
        case FieldType::Integer:
            if (!isInt(value))
                return wrongType(place, def, value);
            typed = value.toInt();
            break;
        case FieldType::Float:
            // A whole number is accepted too, so 2 in a float field is stored as the double 2.0.
            if (!value.isDouble())
                return wrongType(place, def, value);
            typed = value.toDouble();
            break;
        case FieldType::String:
            if (!value.isString())
                return wrongType(place, def, value);
            // An empty text leaves typed as an invalid QVariant, so the field is stored as having
            // no value and not as an empty string.
            if (!value.toString().isEmpty())
                typed = value.toString();
            break;
        case FieldType::Boolean:
            if (!value.isBool())
                return wrongType(place, def, value);
            typed = value.toBool();
            break;
        case FieldType::Table:
            return fail(place, QStringLiteral("records of a table field belong under \"tables\""));
        }
        // The key value is compared and not stored, because the record already carries its id.
        // With id 7, a key value of 7 passes and 8 is refused. An invalid typed converts to 0,
        // which no id can equal.
        if (field == record->table->keyField) {
            if (typed.toInt() != record->id)
                return fail(place, QStringLiteral("key field value %1 differs from the id %2")
                                       .arg(typed.toInt())
                                       .arg(record->id));
            return true;
        }
        setStoredValue(record, field, typed);
        return true;
    }

    // The three texts go into one arg() call, which replaces them in a single pass, so a field
    // name that itself contains "%3" is not expanded.
    bool wrongType(const QString &place, const FieldDef &def, const QJsonValue &value)
    {
        return fail(place, QStringLiteral("expected %1 value for field \"%2\", found %3")
                               .arg(typeName(def.type), def.name, jsonTypeName(value)));
    }

    // Null until the top level has been checked, and null again once read() has handed the model
    // over.
    std::shared_ptr<ModelData> m_model;
    // Maps each record id met so far to the place where it was first used.
    QHash<int, QString> m_idPlaces;
    QVector<LinkCheck> m_links;
};

} // namespace

// The error pointer may be null. On failure it receives the reason and a default-constructed
// TDXModel is returned; on success it is cleared, so an old message does not linger.
TDXModel parseProjectFileLegacy(const QByteArray &json, QString *error)
{
    auto failWith = [error](const QString &reason) {
        if (error)
            *error = reason;
        return TDXModel();
    };
    // Checked before parsing so that a file of nothing but whitespace gets a plain message instead
    // of a JSON syntax error.
    if (json.trimmed().isEmpty())
        return failWith(QStringLiteral("the file is empty"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failWith(QStringLiteral("malformed JSON at offset %1: %2")
                            .arg(parseError.offset)
                            .arg(parseError.errorString()));
    // A fresh Reader for each call, so ids and links from an earlier document cannot affect this
    // one.
    Reader reader;
    std::shared_ptr<ModelData> data = reader.read(doc);
    if (!data)
        return failWith(reader.error);
    if (error)
        error->clear();
    return HandleAccess::model(std::move(data));
}

} // namespace host
