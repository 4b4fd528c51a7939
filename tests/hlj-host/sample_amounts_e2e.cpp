// The sample projects add up as a cost engineer would check them, and docs/samples.md says
// truly where their values come from. The figures: every stored amount is its
// quantity times its rate (or its base times its ratio) on its side, and a side's tax-inclusive
// amounts and rates follow that side's tax method. Under the value-added-tax method a side's
// rates are pre-tax and the tax-inclusive figures add the tax ratio; under the simple method the
// rates already include the tax, so the tax-inclusive figures equal the plain ones.

#include "host/engine/project_file.h"
#include "host/engine/tdx_utils.h"
#include "host/framework/axm_utils.h"
#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

enum class Side { Submitted, Approved };

// amount = quantity × rate × scale, all fields of one record; a rate "~LINK.FIELD" is read from
// the record LINK names (in the table the link field declares).
struct Product {
    const char *quantity;
    const char *rate;
    const char *amount;
    double scale;
};

const Product kProducts[] = {
    {"Quantity", "Rate", "Amount", 1},
    {"SS_Quantity", "SS_Rate", "SS_Amount", 1},
    {"HT_Quantity", "HT_Rate", "HT_Amount", 1},
    {"Quantity", "MarketRate", "MarketAmount", 1},
    {"SS_Quantity", "SS_MarketRate", "SS_Amount", 1},
    {"Quantity", "~ResID.MarketRate", "MarketAmount", 1},
};

// Fees: base × ratio, the ratio in percent or as a fraction (per-mille rates are stored as
// fractions), per table.
struct Fee {
    const char *table;
    const char *base;
    const char *ratio;
    const char *amount;
    double scale;
};

const Fee kFees[] = {
    {"OverallServiceCost", "SS_BaseAmount", "SS_CostRatio", "SS_Amount", 0.01},
    {"OverallServiceCost", "BaseAmount", "CostRatio", "Amount", 0.01},
    {"BidDLF", "BaseAmount", "CostRatio", "Amount", 1},
};

// A side's plain and tax-inclusive figures: amount, tax ratio (%), tax-inclusive amount, and
// the rates: plain, pre-tax and tax-inclusive.
struct TaxFigures {
    Side side;
    const char *amount;
    const char *ratio;
    const char *taxAmount;
    const char *rate;
    const char *preTaxRate;
    const char *taxRate;
};

const TaxFigures kTaxFigures[] = {
    {Side::Approved, "MarketAmount", "TaxRatio", "MarketTaxAmount", "MarketRate",
     "MarketPreTaxRate", "MarketTaxRate"},
    {Side::Submitted, "SS_Amount", "SS_TaxRatio", "SS_MarketTaxAmount", "SS_MarketRate",
     "SS_MarketPreTaxRate", "SS_MarketTaxRate"},
};

QStringList sampleFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(HLJ_SOURCE_DIR "/data/samples"), {QStringLiteral("*.TDX")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

bool has(const TDXRecord &r, const char *field)
{
    return r.table().fieldIndex(QString::fromLatin1(field)) >= 0 &&
           !r.isNull(QString::fromLatin1(field));
}

double number(const TDXRecord &r, const char *field)
{
    return r.asFloat(QString::fromLatin1(field));
}

// The record's value of a field, or of "~LINK.FIELD" through the link; false when absent.
bool valueOf(const TDXRecord &record, const QString &name, double *value)
{
    if (!name.startsWith(QLatin1Char('~'))) {
        if (!has(record, name.toLatin1().constData()))
            return false;
        *value = record.asFloat(name);
        return true;
    }
    const QString link = name.mid(1).section(QLatin1Char('.'), 0, 0);
    const QString field = name.section(QLatin1Char('.'), 1);
    const int index = record.table().fieldIndex(link);
    if (index < 0 || record.isNull(link))
        return false;
    const QString target = record.table().fieldDef(index).linkTable;
    const TDXTable table = record.table().database().findTable(target);
    const TDXRecord linked = table.isNull() ? TDXRecord() : table.findByID(record.asInteger(link));
    if (linked.isNull() || linked.isNull(field))
        return false;
    *value = linked.asFloat(field);
    return true;
}

// Amounts are kept to the cent: within half a cent of the exact product, plus what the rounding
// of the factors allows.
bool sameAmount(double stored, double exact)
{
    return std::fabs(stored - exact) <= 0.0051 + 1e-9 * std::fabs(exact);
}

class SampleCheck {
public:
    explicit SampleCheck(const QString &file) : m_file(file) {}

    void record(const TDXRecord &r, bool submittedVat, bool approvedVat)
    {
        for (const Product &p : kProducts) {
            double q = 0, rate = 0;
            if (!has(r, p.amount) || !valueOf(r, QString::fromLatin1(p.quantity), &q) ||
                !valueOf(r, QString::fromLatin1(p.rate), &rate))
                continue;
            expect(r, p.amount, number(r, p.amount), q * rate * p.scale,
                   QStringLiteral("%1 × %2").arg(p.quantity, p.rate));
        }
        for (const Fee &f : kFees) {
            if (r.table().name() != QLatin1String(f.table) || !has(r, f.amount) ||
                !has(r, f.base) || !has(r, f.ratio))
                continue;
            expect(r, f.amount, number(r, f.amount),
                   number(r, f.base) * number(r, f.ratio) * f.scale,
                   QStringLiteral("%1 × %2").arg(f.base, f.ratio));
        }
        for (const TaxFigures &t : kTaxFigures) {
            if (!has(r, t.rate) || !has(r, t.amount))
                continue;
            const bool vat = t.side == Side::Submitted ? submittedVat : approvedVat;
            const double ratio = vat && has(r, t.ratio) ? number(r, t.ratio) / 100 : 0;
            const QString method = vat ? QStringLiteral("value-added tax at %1 %").arg(ratio * 100)
                                       : QStringLiteral("simple method");
            if (has(r, t.taxAmount))
                expect(r, t.taxAmount, number(r, t.taxAmount), number(r, t.amount) * (1 + ratio),
                       QStringLiteral("%1 under the %2").arg(t.amount, method));
            if (has(r, t.taxRate))
                expect(r, t.taxRate, number(r, t.taxRate), number(r, t.rate) * (1 + ratio),
                       QStringLiteral("%1 under the %2").arg(t.rate, method));
            if (vat && has(r, t.preTaxRate))
                expect(r, t.preTaxRate, number(r, t.preTaxRate), number(r, t.rate),
                       QStringLiteral("%1 (pre-tax under value-added tax)").arg(t.rate));
        }
    }

    int checked() const { return m_checked; }

private:
    void expect(const TDXRecord &r, const char *field, double stored, double exact,
                const QString &rule)
    {
        ++m_checked;
        EXPECT_TRUE(sameAmount(stored, exact))
            << qPrintable(QStringLiteral("%1: %2 %3 %4 = %5, not %6 (%7)")
                              .arg(m_file.section(QLatin1Char('/'), -2), r.table().name())
                              .arg(r.id())
                              .arg(QString::fromLatin1(field))
                              .arg(stored, 0, 'f', 4)
                              .arg(exact, 0, 'f', 4)
                              .arg(rule));
    }

    QString m_file;
    int m_checked = 0;
};

TEST(SampleAmounts, EveryAmountIsItsQuantityTimesItsRateUnderItsSidesTaxMethod)
{
    const QStringList files = sampleFiles();
    ASSERT_GE(files.size(), 11);
    int checked = 0;
    for (const QString &file : files) {
        QString error;
        const TDXModel model = host::ProjectFiles::load(file, &error);
        ASSERT_FALSE(model.isNull()) << qPrintable(file + ": " + error);
        const bool submittedVat = AXMUtils::isSSAVTTaxMethod(model);
        const bool approvedVat = AXMUtils::isSDAVTTaxMethod(model);
        SampleCheck check(file);
        for (int d = 0; d < model.databaseCount(); ++d) {
            const TDXDatabase db = model.database(d);
            for (int t = 0; t < db.tableCount(); ++t) {
                const TDXTable table = db.table(t);
                for (int i = 0; i < table.recordCount(); ++i)
                    check.record(table.records(i), submittedVat, approvedVat);
            }
        }
        checked += check.checked();
    }
    // The rules found their fields: a renamed field would otherwise pass unseen.
    EXPECT_GT(checked, 150);
}

// The rows of a table of docs/samples.md, its cells without their backquotes, from the section
// under heading up to the next.
QList<QStringList> docTableRows(const QString &heading)
{
    const QString doc =
        QString::fromUtf8(testsupport::readAll(QStringLiteral(HLJ_SOURCE_DIR "/docs/samples.md")));
    const QString section = doc.section(heading, 1).section(QStringLiteral("\n## "), 0, 0);
    QList<QStringList> claims;
    for (const QString &line : section.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        QStringList cells;
        for (const QString &cell : line.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            cells << cell.trimmed().remove(QLatin1Char('`'));
        claims << cells;
    }
    return claims;
}

// The cells of a sample's grid by row id, as grid --format json gives them.
QHash<int, QJsonObject> gridCells(const QString &sample, const QString &url, const QString &column,
                                  const QString &what)
{
    const testsupport::HostRun r = testsupport::runHljHost(
        {"grid", "--url", url, "--project",
         QStringLiteral(HLJ_SOURCE_DIR "/data/samples/") + sample, "--format", "json"});
    EXPECT_EQ(r.status, 0) << qPrintable(what + "\n" + r.err);
    QHash<int, QJsonObject> cells;
    for (const QJsonValue &row :
         QJsonDocument::fromJson(r.out.toUtf8()).object().value("rows").toArray())
        cells.insert(row.toObject().value("id").toInt(),
                     row.toObject().value("cells").toObject().value(column).toObject());
    return cells;
}

// The table "Where the values come from": sample, frame, column, rows, source.
TEST(SampleValueSources, TheDocsSayWhereEachValueComesFrom)
{
    const QList<QStringList> claims = docTableRows(QStringLiteral("## Where the values come from"));
    ASSERT_GE(claims.size(), 10);
    for (const QStringList &claim : claims) {
        ASSERT_EQ(claim.size(), 5) << qPrintable(claim.join(QLatin1Char('|')));
        const QString what = claim.join(QStringLiteral(" | "));
        const QHash<int, QJsonObject> cells = gridCells(claim[0], claim[1], claim[2], what);
        for (const QString &id : claim[3].split(QStringLiteral(", "))) {
            ASSERT_TRUE(cells.contains(id.toInt())) << qPrintable(what + ": no row " + id);
            EXPECT_EQ(cells.value(id.toInt()).value("source").toString(), claim[4])
                << qPrintable(what + ": row " + id);
        }
    }
}

// The table "What the cells show and what they hold": sample, frame, column, row, text, value.
TEST(SampleValueSources, TheDocsSayWhatACellShowsAndWhatItHolds)
{
    const QList<QStringList> claims =
        docTableRows(QStringLiteral("## What the cells show and what they hold"));
    ASSERT_GE(claims.size(), 2);
    for (const QStringList &claim : claims) {
        ASSERT_EQ(claim.size(), 6) << qPrintable(claim.join(QLatin1Char('|')));
        const QString what = claim.join(QStringLiteral(" | "));
        const QJsonObject cell =
            gridCells(claim[0], claim[1], claim[2], what).value(claim[3].toInt());
        EXPECT_EQ(cell.value("text").toString(), claim[4]) << qPrintable(what);
        EXPECT_TRUE(cell.value("value").isDouble()) << qPrintable(what);
        EXPECT_DOUBLE_EQ(cell.value("value").toDouble(), claim[5].toDouble()) << qPrintable(what);
    }
}

// Every row a sample's report shows can be told by its code or name: a row without either
// would belong to another frame.
TEST(SampleRows, EveryRowShownHasItsCodeOrName)
{
    int rows = 0;
    for (const QString &file : sampleFiles()) {
        const testsupport::HostRun r =
            testsupport::runHljHost({"report", file, "--format", "json"});
        ASSERT_EQ(r.status, 0) << qPrintable(file + "\n" + r.err);
        for (const QJsonValue &frameValue :
             QJsonDocument::fromJson(r.out.toUtf8()).object().value("frames").toArray()) {
            const QJsonObject frame = frameValue.toObject();
            if (!frame.contains("rows"))
                continue;
            QStringList naming;
            for (const QJsonValue &column : frame.value("columns").toArray()) {
                const QJsonObject c = column.toObject();
                const QString caption = c.value("caption").toString();
                if (c.value("visible").toBool() && (caption.contains(QStringLiteral("编码")) ||
                                                    caption.contains(QStringLiteral("名称")) ||
                                                    caption == QStringLiteral("审核项")))
                    naming << c.value("identity").toString();
            }
            const QString where = file.section('/', -2) + " " + frame.value("function").toString();
            EXPECT_FALSE(naming.isEmpty()) << qPrintable(where + ": no code or name column");
            for (const QJsonValue &rowValue : frame.value("rows").toArray()) {
                const QJsonObject row = rowValue.toObject();
                const QJsonObject cells = row.value("cells").toObject();
                bool named = false;
                for (const QString &column : naming)
                    named =
                        named || !cells.value(column).toObject().value("text").toString().isEmpty();
                EXPECT_TRUE(named) << qPrintable(where + ": " + row.value("table").toString() +
                                                 " " + QString::number(row.value("id").toInt()));
                ++rows;
            }
        }
    }
    EXPECT_GT(rows, 100);
}

} // namespace
