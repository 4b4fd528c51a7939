/*
 * Puts into words why a grid cell shows its value. explainCell branches on the cell's source: a
 * plain field needs no explanation, a display expression is described by expressionWhy, and a
 * region cell gets a sentence assembled from parts. Those parts come from the table in steps(),
 * looked up through regionCellStep, from permilWhy, and from a check for numbers handed over as
 * text. When neither the table nor the per-mille check has anything to say, the field's own value
 * is named instead.
 */
#include "host/app/cell_why.h"

#include "host/app/grid_session.h"
#include "host/framework/names.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>

#include <cmath>

namespace host {

namespace {

// The explanations' words; lupdate files them under this context too.
struct CellWhy {
    // This context must stay the same as the one in the QT_TRANSLATE_NOOP marks and in
    // regionCellStep's translate call, or the texts are not found in the translations.
    Q_DECLARE_TR_FUNCTIONS(host::CellWhy)
};

// What the region's handlers do to the cells of a column, as read from their code.
struct Step {
    // Compared letter for letter with the class name, unlike identity, which is matched without
    // regard to case.
    const char *handler;
    QString identity;
    const char *text;
};

// The texts are kept untranslated and only marked for lupdate; regionCellStep translates them when
// asked. The search takes the first match, so a second entry with the same handler and identity
// would never be used. The wording describes what the handlers do, so a change in a handler calls
// for a change here.
const QVector<Step> &steps()
{
    static const QVector<Step> table{
        {"AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler", c_sIdentity_SD_BaseAmount_2,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "approved calculation base: the expression text of the record's "
                           "BaseAmount_2 (outside the business database, its kept text "
                           "BaseAmount_2Expr)")},
        {"AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler", QStringLiteral("projValue"),
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "project value: the record's base amount (BaseAmount) handed over as "
                           "a text (asString), shown exactly as the region made it")},
        {"AXMBidCostAnalysisGridEventHandler", c_sIdentity_SS_Accounts,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "submitted amount of the independent-fee row: the construction "
                           "project's own independent-fee total (SS_DLFAmount of its project "
                           "node)")},
        {"AXMBidCostAnalysisGridEventHandler", c_sIdentityAuditingDeltaAmount,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "= approved amount − the project's submitted independent fee, to two "
                           "decimals at most")},
        {"AXMBidCostAnalysisGridEventHandler", c_sIdentityAuditingDeltaPercent,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "= (approved amount − submitted independent fee) × 100 ÷ submitted "
                           "independent fee, to two decimals at most (±100 when nothing was "
                           "submitted)")},
        {"AXMJSBidCostAnalysisGridEventHandler", c_sIdentity_JS_BidZJFX_SS_JS_AmountNoAdjust,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "submitted amount of the independent-fee row: the construction "
                           "project's own independent-fee total (SS_DLFAmount of its project "
                           "node)")},
        {"AXMJSBidCostAnalysisGridEventHandler", c_sIdentity_JS_SS_Accounts,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "submitted amount of the independent-fee row: the construction "
                           "project's own independent-fee total (SS_DLFAmount of its project "
                           "node)")},
        {"AXMJSBidCostAnalysisGridEventHandler", c_sIdentity_JS_HTN_RCJTC_SS_Amount,
         QT_TRANSLATE_NOOP("host::CellWhy", "0 in the independent-fee row")},
        {"AXMJSBidCostAnalysisGridEventHandler", c_sIdentityAuditingDeltaAmount,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "= settled amount − submitted amount, to two decimals at most; the "
                           "submitted amount is the project's independent fee in the "
                           "independent-fee row and the project's submitted total (SS_Amount) in "
                           "a total row (kind 2)")},
        {"AXMJSBidCostAnalysisGridEventHandler", c_sIdentityAuditingDeltaPercent,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "= (settled amount − submitted amount) × 100 ÷ submitted amount, to "
                           "two decimals at most; the submitted amount is the project's "
                           "independent fee in the independent-fee row and the project's "
                           "submitted total (SS_Amount) in a total row (kind 2)")},
        {"AXMHeiLongJiangYSBidResSumGridEventHandler", c_sIdentity_SS_BudgetRate,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "submitted budget rate: SS_BudgetRate of the construction project's "
                           "resource this row sums (ResID)")},
        {"AXMHeiLongJiangYSResSumDetailGridEventHandler", c_sIdentity_SD_BudgetTaxRate,
         QT_TRANSLATE_NOOP("host::CellWhy",
                           "left empty on the submitted line (row 1) when the submitted side is "
                           "priced under the value-added-tax method, and on the approved line "
                           "(row 2) when the approved side is")},
    };
    return table;
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return CellWhy::tr("nothing");
    if (value.userType() == QMetaType::Double)
        return floatToStr(value.toDouble());
    // The quotes tell a text from a number: the text 12 reads "12", the number 12 reads 12.
    if (value.userType() == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return value.toString();
}

// A text that reads as a number: the one a reader would expect in the column's format.
bool isNumberText(const QVariant &value)
{
    // Only a real string qualifies, so a cell holding the number 1.5 answers false and one holding
    // the text " 1.5 " answers true. A text such as "1.5 %" does not parse and answers false.
    if (value.userType() != QMetaType::QString)
        return false;
    bool ok = false;
    value.toString().trimmed().toDouble(&ok);
    return ok;
}

QString expressionWhy(const QString &display, const GridCell &cell)
{
    // The "&" is cut off to leave the field's name, so "&BaseAmount" is explained as the
    // expression text of BaseAmount.
    if (display.startsWith(QLatin1Char('&')))
        return CellWhy::tr("calculation base: the expression text of field %1 of the record")
            .arg(display.mid(1));
    QString text = CellWhy::tr("display expression %1").arg(display);
    // FloatToStr and its kin write a number as a text, in their own form ("1.5").
    if (isNumberText(cell.value) && display.contains(QLatin1String("ToStr("), Qt::CaseInsensitive))
        text += CellWhy::tr(
                    "; it makes the number a text (%1), shown exactly as the expression wrote it, "
                    "not in the column's format")
                    .arg(cell.value.toString());
    return text;
}

// The per-mille step every AXMGridEventHandler takes on fields the schema marks per mille.
QString permilWhy(const TDXField &field, const GridCell &cell)
{
    if (field.isNull() || !field.isPermil() || !isNumberValue(cell.value) ||
        !isNumberValue(field.value()))
        return QString();
    const double raw = field.value().toDouble();
    const double shown = cell.value.toDouble();
    // Confirms from the numbers that the conversion took place: a held 0.0025 shown as 2.5 passes,
    // while the same value shown as 0.0025 gets no note. The tolerance is relative above 1 and a
    // fixed 1e-9 below, which absorbs floating-point rounding without rejecting large values.
    if (std::abs(raw * 1000.0 - shown) > 1e-9 * std::max(1.0, std::abs(shown)))
        return QString();
    return CellWhy::tr(
               "per mille: field %1 holds %2, shown × 1000 as %3 ‰ (the handler's per-mille step)")
        .arg(field.fieldName(), floatToStr(raw), floatToStr(shown));
}

} // namespace

// Searches the table for one handler and column and answers in the current language, or with an
// empty string when there is no entry.
QString regionCellStep(const QString &handlerClass, const QString &identity)
{
    // Asked for every cell of a column: each handler and column's step is looked up once.
    thread_local QHash<QPair<QString, QString>, int> places;
    const QPair<QString, QString> key(handlerClass, identity);
    auto place = places.constFind(key);
    if (place == places.constEnd()) {
        const QVector<Step> &table = steps();
        int found = -1;
        for (int i = 0; i < table.size() && found < 0; ++i) {
            if (handlerClass == QLatin1String(table[i].handler) &&
                identity.compare(table[i].identity, Qt::CaseInsensitive) == 0)
                found = i;
        }
        // A miss is stored too, as -1, so columns without an entry do not search the table again
        // for every cell.
        place = places.insert(key, found);
    }
    // The position stays valid because the table is built once and never altered.
    return place.value() < 0
               ? QString()
               : QCoreApplication::translate("host::CellWhy", steps()[place.value()].text);
}

QString explainCell(const KMVGridSetting &setting, const QStringList &handlers,
                    const GridColumn &column, const GridCell &cell, const TDXRecord &record)
{
    // A null record, or a table the setting does not know, leaves display empty instead of ending
    // the explanation; region cells can still be explained by handler and column.
    const KMVTableSetting *ts =
        record.isNull() ? nullptr : setting.tableSettings()->find(record.table().name());
    const KMVCustomFieldSetting *fs = ts ? ts->fieldSettings()->items(column.index) : nullptr;
    const QString display = fs ? fs->displayExpr() : QString();
    // Field and Expression cells return at once; everything after the switch deals with region
    // cells only.
    switch (cell.source) {
    case CellSource::Field:
        return QString();
    case CellSource::Expression:
        return expressionWhy(display, cell);
    case CellSource::Region:
        break;
    }
    const TDXField field = columnField(setting, column.index, record);
    QStringList parts;
    QString handler;
    // The first handler in list order that has an entry for this column gives the step and is the
    // only class named; later handlers are not consulted.
    for (const QString &name : handlers) {
        const QString step = regionCellStep(name, column.identity);
        if (!step.isEmpty()) {
            handler = name;
            parts << step;
            break;
        }
    }
    // With no entry found, the sentence names all the attached handlers, since it is not known
    // which of them supplied the value.
    if (handler.isEmpty())
        handler = handlers.join(QLatin1String(", "));
    const QString permil = permilWhy(field, cell);
    if (!permil.isEmpty())
        parts << permil;
    // Keeps parts from being empty, which the parts.first() call below relies on.
    if (parts.isEmpty())
        parts << CellWhy::tr("supplied by the region in place of %1")
                     .arg(valueText(field.isNull() ? QVariant() : field.value()));
    const bool numberField = !field.isNull() && (field.fieldType() == FieldType::Float ||
                                                 field.fieldType() == FieldType::Integer);
    // Left out when the step itself already mentions asString, which would say the same thing
    // twice. The first part is translated text by then, so a translation has to keep the word
    // "asString" for this check to work.
    if (isNumberText(cell.value) && numberField &&
        !parts.first().contains(QLatin1String("asString")))
        parts << CellWhy::tr(
            "the region hands the number over as a text: the host shows it exactly as the "
            "region made it, not in the column's format");
    // People's words first; the class stays in parentheses for integrators.
    const QString steps = parts.join(QStringLiteral("; "));
    // The handler is empty when the grid lists none, and the parentheses are then dropped. Passing
    // handler and steps in one arg call fills both places in a single pass, so a percent mark
    // inside the steps is not taken for a placeholder.
    return handler.isEmpty()
               ? CellWhy::tr("the region's grid handler: %1").arg(steps)
               : CellWhy::tr("the region's grid handler (%1): %2").arg(handler, steps);
}

QString explainCell(const KMVGridSetting &setting, const GridBody &body, int row, int column)
{
    // A position outside the body gives the same empty answer as a cell shown straight from its
    // field, so callers cannot tell the two apart.
    if (row < 0 || row >= body.rows.size() || column < 0 || column >= body.columns.size())
        return QString();
    return explainCell(setting, body.handlers, body.columns[column], body.cell(row, column),
                       body.rows[row].record);
}

} // namespace host
