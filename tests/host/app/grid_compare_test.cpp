// The region's cells against the host's own grid: a cell differs exactly when the two show
// different texts, whether or not the values can be compared without formatting them.

#include "host/app/grid_compare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One side's cell as a case writes it: the value first, then optionally the column's decimals and
// the fault flag. A bare {5} therefore keeps -1 decimals and no fault.
struct Side {
    QVariant value;
    int decimals = -1;
    bool error = false;
};

// A grid of one row (table "Fee", id 7) and one column "Rate".
host::GridBody oneCell(const Side &side, const QString &table = QStringLiteral("Fee"))
{
    // Row, column and cell must be added together, since the tests read rows[0], columns[0] and
    // cells[0] as belonging to each other.
    host::GridBody body;
    host::GridColumn column;
    column.identity = QStringLiteral("Rate");
    column.decimals = side.decimals;
    body.columns << column;
    host::GridRow row;
    row.table = table;
    row.id = 7;
    body.rows << row;
    host::GridCell cell;
    cell.value = side.value;
    cell.error = side.error;
    body.cells << cell;
    return body;
}

TEST(HostCells, ACellDiffersExactlyWhenItsTextDoes)
{
    struct Case {
        const char *name;
        Side host, region;
    };
    // No outcome is listed beside a case, because the loop works it out from cellText. The two
    // sides may differ in type as well as value: {5} holds an int and {5.0} a double.
    const Case cases[] = {
        {"equal numbers", {1.5, 2}, {1.5, 2}},
        {"equal numbers, other decimals", {1.5, 2}, {1.5, 0}},
        {"other numbers, same text", {1.504, 2}, {1.501, 2}},
        {"other numbers", {1.5, 2}, {1.6, 2}},
        {"an integer and the same fraction", {5}, {5.0}},
        {"zero and minus zero", {0.0, 2}, {-0.0, 2}},
        {"equal texts", {QStringLiteral("a")}, {QStringLiteral("a")}},
        {"other texts", {QStringLiteral("a")}, {QStringLiteral("b")}},
        {"a number and its text", {960000.0, 2}, {QStringLiteral("960000")}},
        {"no value and an empty text", {QVariant()}, {QString()}},
        {"no value and a value", {QVariant()}, {1.0}},
        {"both faulty", {1.0, -1, true}, {2.0, -1, true}},
        {"one faulty", {1.0, -1, true}, {1.0}},
        {"equal ticks", {true}, {true}},
        {"other ticks", {true}, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const host::GridBody hostBody = oneCell(c.host);
        const host::GridBody region = oneCell(c.region);
        const host::HostCells host(&hostBody);
        // The local variable host doesn't hide the namespace here, as a name before :: is looked
        // up only among namespaces and types.
        const QString hostText = host::cellText(hostBody.columns[0], hostBody.cells[0]);
        // Each side is formatted with its own column, so 1.5 with 2 decimals is set against 1.5
        // with 0 decimals, not against the same format twice.
        const bool textsDiffer = hostText != host::cellText(region.columns[0], region.cells[0]);
        // The marker reveals a write to shown: it must survive when the texts agree and be
        // replaced by the host's text when they don't.
        QString shown = QStringLiteral("untouched");
        EXPECT_EQ(
            host.differs(host.rowOf(region.rows[0]), region.columns[0], region.cells[0], &shown),
            textsDiffer);
        EXPECT_EQ(shown, textsDiffer ? hostText : QStringLiteral("untouched"));
    }
}

TEST(HostCells, RowsAndColumnsAreFoundWithoutRegardToCase)
{
    const host::GridBody hostBody = oneCell({1.0, 2});
    const host::HostCells host(&hostBody);
    // The values 1.0 and 2.0 differ on purpose, so a false from differs further down can't come
    // from equal cells.
    host::GridBody region = oneCell({2.0, 2}, QStringLiteral("FEE"));
    region.columns[0].identity = QStringLiteral("RATE");
    EXPECT_EQ(host.rowOf(region.rows[0]), 0);
    EXPECT_EQ(host.columnOf(region.columns[0]), 0);
    region.rows[0].id = 8;
    EXPECT_EQ(host.rowOf(region.rows[0]), -1);
    region.columns[0].identity = QStringLiteral("Added");
    QString shown;
    // Row 0 is passed directly, so only the column "Added", which the host lacks, can make this
    // false.
    EXPECT_FALSE(host.differs(0, region.columns[0], region.cells[0], &shown));
    // With no host grid, no row is found and nothing differs, even when row 0 is given.
    const host::HostCells none(nullptr);
    EXPECT_EQ(none.rowOf(region.rows[0]), -1);
    EXPECT_FALSE(none.differs(0, region.columns[0], region.cells[0], &shown));
}

// Rows are found by table and id however they are asked for: in the host's order, skipping,
// going back, repeating, across tables and cases, and not at all for a row the host lacks.
TEST(HostCells, EveryRowIsFoundInAnyOrder)
{
    host::GridBody hostBody;
    hostBody.columns << host::GridColumn();
    // "fee" 3 stands after "Item" 1, so table Fee's rows are not contiguous and its id 3 sits at
    // index 3.
    const QList<QPair<QString, int>> rows{
        {"Fee", 1}, {"Fee", 2}, {"Item", 1}, {"fee", 3}, {"Fee", 4}};
    for (const auto &r : rows) {
        host::GridRow row;
        row.table = r.first;
        row.id = r.second;
        hostBody.rows << row;
        hostBody.cells << host::GridCell();
    }
    // One object answers every question below, so an earlier lookup, found or not, must not change
    // a later answer.
    const host::HostCells host(&hostBody);
    // Each entry pairs a table and id with the expected index. Asking for Fee 4 and then Fee 3
    // steps back from 4 to 3, and Fee 2 is asked again right after the missing Item 2.
    const QList<QPair<QPair<QString, int>, int>> asked{
        {{"Fee", 1}, 0},   {{"FEE", 2}, 1},  {{"item", 1}, 2}, {{"Fee", 4}, 4},
        {{"Fee", 3}, 3},   {{"Fee", 9}, -1}, {{"Fee", 1}, 0},  {{"Fee", 2}, 1},
        {{"Item", 2}, -1}, {{"Fee", 2}, 1},  {{"Fee", 3}, 3},  {{"Fee", 4}, 4}};
    for (const auto &a : asked) {
        host::GridRow row;
        row.table = a.first.first;
        row.id = a.first.second;
        EXPECT_EQ(host.rowOf(row), a.second) << qPrintable(row.table) << " " << row.id;
    }
}

} // namespace
