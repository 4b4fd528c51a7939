#include "host/engine/tdx_utils.h"

#include "host/engine/project_file.h"
#include "host/engine/internal/tdx_data.h"

#include <QFileInfo>
#include <QMutex>

#include <cmath>
#include <cstdio>

bool sameValue(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

namespace {

double powerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

} // namespace

// Rounds on the value's 15 significant decimal digits, so 2.675 (stored as 2.67499999...) counts
// as a half and goes to 2.68, as a person reading the number expects.
double NRTStrUtils::fRound(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    decimals = qBound(-15, decimals, 15);
    const bool negative = value < 0;
    // For 2.675 and two decimals the text is 2.67500000000000e+00, so digits is 267500000000000
    // and exponent is 0; keep becomes 3, kept 267, the next digit 5 lifts it to 268, and dividing
    // by 100 gives 2.68.
    const QString text = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const int e = text.indexOf(QLatin1Char('e'));
    const QString digits = text.left(1) + text.mid(2, e - 2); // 15 digits
    const int exponent = text.mid(e + 1).toInt();
    // value = 0.digits * 10^(exponent + 1); keep the digits before the rounding position.
    const int keep = exponent + 1 + decimals;
    // All 15 digits lie before the rounding position, so nothing is cut, and digits.at(keep) below
    // stays in range.
    if (keep >= digits.size())
        return value;
    double result = 0.0;
    // With keep at 0 the first digit alone decides, so 0.6 at no decimals becomes 1. A negative
    // keep means the value is below a tenth of the last place, as 0.04 is, and the result stays 0.
    if (keep >= 0) {
        qint64 kept = keep > 0 ? digits.left(keep).toLongLong() : 0;
        if (digits.at(keep) >= QLatin1Char('5'))
            ++kept;
        result = decimals >= 0 ? static_cast<double>(kept) / powerOfTen(decimals)
                               : static_cast<double>(kept) * powerOfTen(-decimals);
    }
    return negative ? -result : result;
}

QString NRTStrUtils::getFmtFloat(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    int minDecimals = 0;
    int maxDecimals = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < pattern.size(); ++i) {
            if (pattern.at(i) == QLatin1Char('0')) {
                ++minDecimals;
                ++maxDecimals;
            } else if (pattern.at(i) == QLatin1Char('#')) {
                ++maxDecimals;
            }
        }
    }
    const bool grouping = pattern.left(dot >= 0 ? dot : pattern.size()).contains(QLatin1Char(','));
    const double rounded = fRound(value, maxDecimals);
    QString text = QString::number(std::fabs(rounded), 'f', maxDecimals);
    // For 12.00 under 0.## both zeros go and then the bare point, leaving 12; under 0.0# one zero
    // stays, giving 12.0.
    if (maxDecimals > minDecimals) {
        int end = text.size();
        const int point = text.indexOf(QLatin1Char('.'));
        while (end > point + 1 + minDecimals && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            end = point;
        text.truncate(end);
    }
    if (grouping) {
        const int point = text.indexOf(QLatin1Char('.'));
        // Commas go in from the right so that positions still to come do not shift: 1234567
        // becomes 1234,567 and then 1,234,567.
        for (int i = (point >= 0 ? point : text.size()) - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    // Added last, so grouping counts digits only, and -0.004 under 0.00, which rounds to negative
    // zero, prints as 0.00 without a sign.
    if (rounded < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

TDXModel NRTShareTDXUtils::loadTDXModel(const QString &path, bool readOnly, bool shared,
                                        bool upgrade, bool silent)
{
    // The flags change nothing here; the call is recorded so callers can be checked.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    host::logCall(QStringLiteral("loadTDXModel:%1:%2%3%4%5")
                      .arg(path, flag(readOnly), flag(shared), flag(upgrade), flag(silent)));
    QString error;
    TDXModel model = host::ProjectFiles::load(path, &error);
    if (model.isNull())
        host::Diagnostics::report(QStringLiteral("cannot load %1: %2").arg(path, error));
    return model;
}

void NRTShareTDXUtils::copyFieldValue(TDXField target, const TDXField &source, bool nullClears)
{
    if (target.isNull() || source.isNull())
        return;
    const QVariant value = source.value();
    if (nullClears || !value.isNull())
        target.setValue(value);
    const QString expression = source.expression();
    if (nullClears || !expression.isEmpty())
        target.setExpression(expression);
}

namespace {

// Whether the target's field holds the source's value and expression already, read from the
// slots: an upgrade copies the audit fields of every template row onto project rows that hold
// them already, and a copy through values would convert each one to find nothing to change.
bool holdsAlready(const host::RecordData *target, int t, const host::RecordData *source, int s)
{
    const host::FieldType type = source->table->fields.at(s).type;
    if (t < 0 || target->table->fields.at(t).type != type || type == host::FieldType::Table)
        return false;
    if (t == target->table->keyField || s == source->table->keyField)
        return false;
    if (target->holds(t) != source->holds(s))
        return false;
    if (source->holds(s) &&
        (type == host::FieldType::String ? target->textView(t) != source->textView(s)
                                         : *target->valueSlot(t) != *source->valueSlot(s)))
        return false;
    return host::engine::expression(target, t) == host::engine::expression(source, s);
}

} // namespace

void AXMNewItemSyncronizer::copyFieldsFromSH(TDXRecord projectRow, const TDXRecord &templateRow)
{
    AuditFields(projectRow.table(), templateRow.table()).copy(projectRow, templateRow);
}

AXMNewItemSyncronizer::AuditFields::AuditFields(const TDXTable &projectTable,
                                                const TDXTable &templateTable)
    : m_project(projectTable), m_template(templateTable)
{
    const host::TableData *target = host::HandleAccess::table(projectTable);
    const host::TableData *source = host::HandleAccess::table(templateTable);
    if (!target || !source)
        return;
    // The kinds from the schema: a handle is made only for the few audit fields that change.
    const QVector<host::FieldDef> &fields = source->fields;
    m_projectFieldCount = target->fields.size();
    m_templateFieldCount = fields.size();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).kind != host::fkAudit)
            continue;
        // An audit field the project's table lacks has nowhere to go: left out once here rather
        // than passed over on every row.
        const int into = host::engine::fieldIndex(target, fields.at(i).name);
        if (into >= 0)
            m_fields.emplace_back(i, into);
    }
}

void AXMNewItemSyncronizer::AuditFields::copy(TDXRecord projectRow,
                                              const TDXRecord &templateRow) const
{
    const host::RecordData *target = host::HandleAccess::record(projectRow);
    const host::RecordData *source = host::HandleAccess::record(templateRow);
    if (!target || !source)
        return;
    if (target->table != host::HandleAccess::table(m_project) ||
        source->table != host::HandleAccess::table(m_template) ||
        target->table->fields.size() != m_projectFieldCount ||
        source->table->fields.size() != m_templateFieldCount) {
        AuditFields(projectRow.table(), templateRow.table()).copy(projectRow, templateRow);
        return;
    }
    for (const auto &field : m_fields) {
        if (!holdsAlready(target, field.second, source, field.first))
            NRTShareTDXUtils::copyFieldValue(projectRow.field(field.second),
                                             templateRow.field(field.first), true);
    }
}

namespace host {

namespace {

Diagnostics::Sink &currentSink()
{
    static Diagnostics::Sink sink;
    return sink;
}

} // namespace

void Diagnostics::report(const QString &text)
{
    const Sink &sink = currentSink();
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

Diagnostics::Sink Diagnostics::setSink(Sink sink)
{
    // Passing the returned sink back to setSink restores the earlier state; an empty one brings
    // back output to stderr.
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

QStringList &callLog()
{
    static QStringList log;
    return log;
}

void logCall(const QString &call)
{
    static QMutex lock;
    const QMutexLocker locked(&lock);
    callLog().append(call);
}

} // namespace host
