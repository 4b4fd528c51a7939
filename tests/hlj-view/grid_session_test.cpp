// The live grid frame without a window: rows and cells on demand, the row numbers handlers see,
// a handler's own reorder after the host's sort, details of another master.

#include "host/app/grid_session.h"
#include "tools/hlj-view/grid_model.h"

#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace {

using testsupport::addRow;
using testsupport::makeSetting;
using testsupport::makeTable;

// Shows each row's number in the Note column and, after a sort, puts the rows in reverse
// order of their Code, as a region handler may reorder the table itself.
class NumberingHandler : public KMVGridEventHandler {
public:
    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override
    {
        KMVGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
        if (column == 1 && node)
            value = node->rowNo();
    }
    void onAfterSort(int, bool, bool &handled) override
    {
        TDXGridDataSource *source = dataSource();
        for (TDXCustomRowNode *node : source->rootRowNode()->allRowNodes()) {
            TDXRecord record = node->record();
            record.setTag(-record.asString(QStringLiteral("Code")).mid(1).toInt());
        }
        ++sorts;
        rowsSeen = source->rootRowNode()->childCount();
        source->currentRecord().table().sort(QStringLiteral("@Tag"));
        handled = true;
    }
    int sorts = 0;
    int rowsSeen = 0;
};

class Numbering : public KMVGridFrameExtension {
public:
    Numbering() : KMVGridFrameExtension(nullptr) {}
    void attachGridEvent(KMVGridEventHandler *root) override { root->addHandler(&handler); }
    void detachGridEvent(KMVGridEventHandler *root) override { root->removeHandler(&handler); }
    NumberingHandler handler;
};

struct Lines {
    TDXModel model;
    TDXTable table;
    TDXRecord first;
    explicit Lines(int count)
    {
        table = makeTable(model, QStringLiteral("DB"), QStringLiteral("Line"),
                          {QStringLiteral("Code"), QStringLiteral("Note:int")});
        for (int i = 0; i < count; ++i) {
            const TDXRecord row =
                addRow(table, {{QStringLiteral("Code"), QStringLiteral("L%1").arg(i)}});
            if (i == 0)
                first = row;
        }
    }
};

QStringList codes(host::GridSession &session)
{
    QStringList out;
    for (int r = 0; r < session.rowCount(); ++r)
        out << session.cells(r).at(0).value.toString();
    return out;
}

TEST(GridSession, HandlersSeeEachRowsNumberAndTheHostsOrderAfterTheirSort)
{
    Lines lines(4);
    auto setting =
        makeSetting({QStringLiteral("Code"), QStringLiteral("Note")}, {QStringLiteral("Line")});
    Numbering extension;
    {
        host::GridSession session(&extension, setting.get(), lines.table);
        ASSERT_EQ(session.rowCount(), 4);
        // Asked out of order, each row still gets its own number.
        EXPECT_EQ(session.cells(2).at(1).value.toInt(), 3);
        EXPECT_EQ(session.cells(0).at(1).value.toInt(), 1);
        EXPECT_EQ(session.cells(2).at(1).source, host::CellSource::Region);
        EXPECT_EQ(session.computedRows(), 2);

        const host::ViewSortOutcome sorted = session.sortView(0, true);
        EXPECT_TRUE(sorted.handled);
        EXPECT_EQ(sorted.reorderedTables, QStringList{"Line"});
        EXPECT_EQ(extension.handler.rowsSeen, 4) << "the handler sees every row, not those shown";
        EXPECT_EQ(codes(session), (QStringList{"L3", "L2", "L1", "L0"}));
        EXPECT_EQ(session.rowOf(lines.first), 3);
        EXPECT_EQ(session.cells(0).at(1).value.toInt(), 1);
        EXPECT_EQ(session.detach(), 0);
    }
    EXPECT_EQ(extension.handler.sorts, 1);
}

// An edit of a grid sorted on screen keeps the rows where they are unless it changes the field
// they are sorted by; the cells are new either way.
TEST(GridSession, AnEditRereadsTheRowsOnlyWhereItCanReorderThem)
{
    Lines lines(3); // L0 L1 L2
    auto setting =
        makeSetting({QStringLiteral("Code"), QStringLiteral("Note")}, {QStringLiteral("Line")});
    host::GridSession session(nullptr, setting.get(), lines.table);
    session.sortView(0, false);
    ASSERT_EQ(codes(session), (QStringList{"L2", "L1", "L0"}));
    const auto edit = [&](int row, const QString &field, const QString &text) {
        host::CellEditTarget target;
        target.field = session.row(row).record.findField(field);
        host::CellChanges changes;
        QString problem;
        EXPECT_TRUE(host::editCell(target, text, &changes, &problem)) << qPrintable(problem);
        session.refresh(&changes);
    };
    // A code changed behind the session's back shows where its row stood: the Note edit does
    // not sort again.
    session.row(2).record.setAsString(QStringLiteral("Code"), QStringLiteral("L5"));
    edit(0, QStringLiteral("Note"), QStringLiteral("7"));
    EXPECT_EQ(session.cells(0).at(1).value.toInt(), 7);
    EXPECT_EQ(codes(session), (QStringList{"L2", "L1", "L5"}));
    // An edit of the sorted field does.
    edit(1, QStringLiteral("Code"), QStringLiteral("L9"));
    EXPECT_EQ(codes(session), (QStringList{"L9", "L5", "L2"}));
    // So does one made beside a record added (a hook may add one as it goes).
    addRow(lines.table, {{QStringLiteral("Code"), QStringLiteral("L7")}});
    edit(0, QStringLiteral("Note"), QStringLiteral("8"));
    EXPECT_EQ(codes(session), (QStringList{"L9", "L7", "L5", "L2"}));
}

TEST(GridSession, ADetailGridFollowsItsMaster)
{
    TDXModel model;
    TDXTable items = makeTable(model, QStringLiteral("DB"), QStringLiteral("Item"),
                               {QStringLiteral("ItemID:int!0"), QStringLiteral("Code")});
    TDXTable parts = makeTable(model, QStringLiteral("DB"), QStringLiteral("Part"),
                               {QStringLiteral("PartID:int!0"), QStringLiteral("ItemID:int>Item"),
                                QStringLiteral("Code")});
    const TDXRecord first = addRow(items, {{QStringLiteral("Code"), QStringLiteral("A")}});
    const TDXRecord second = addRow(items, {{QStringLiteral("Code"), QStringLiteral("B")}});
    const QList<QPair<TDXRecord, QString>> lines{{first, "a1"}, {second, "b1"}, {first, "a2"}};
    for (const auto &line : lines)
        addRow(parts, {{QStringLiteral("ItemID"), line.first.id()},
                       {QStringLiteral("Code"), line.second}});
    auto setting = makeSetting({QStringLiteral("Code")}, {QStringLiteral("Part")});

    host::GridSession session(nullptr, setting.get(), parts, first);
    EXPECT_TRUE(session.isDetail());
    EXPECT_EQ(codes(session), (QStringList{"a1", "a2"}));
    session.setMaster(second);
    EXPECT_EQ(codes(session), (QStringList{"b1"}));
    session.setMaster(TDXRecord());
    EXPECT_FALSE(session.isDetail());
    EXPECT_EQ(codes(session), (QStringList{"a1", "b1", "a2"}));
}

TEST(GridSession, NoSettingOrNoTableGivesAnEmptyGrid)
{
    host::GridSession none(nullptr, nullptr, TDXTable());
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_TRUE(none.cells(0).isEmpty());
    EXPECT_FALSE(none.sortView(0, true).handled);
    EXPECT_EQ(none.body().rows.size(), 0);

    auto setting = makeSetting({QStringLiteral("Code")}, {QStringLiteral("Line")});
    host::GridSession empty(nullptr, setting.get(), TDXTable());
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.columns().size(), 1);
    EXPECT_TRUE(empty.cells(-1).isEmpty());
}

// A plain table of many rows: the window computes the cells of the rows it shows, not more.
TEST(GridSession, OpeningAndScrollingComputeOnlyTheRowsShown)
{
    TDXModel model;
    TDXTable rows = testsupport::makeTable(model, QStringLiteral("DB"), QStringLiteral("Line"),
                                           {QStringLiteral("Code"), QStringLiteral("Qty:float")});
    for (int i = 0; i < 20000; ++i)
        testsupport::addRow(rows, {{QStringLiteral("Code"), QStringLiteral("L%1").arg(i)},
                                   {QStringLiteral("Qty"), i * 0.5}});
    auto setting = testsupport::makeSetting({QStringLiteral("Code"), QStringLiteral("Qty")},
                                            {QStringLiteral("Line")});
    host::GridSession session(nullptr, setting.get(), rows);
    EXPECT_EQ(session.rowCount(), 20000);
    EXPECT_EQ(session.computedRows(), 0);

    hlj::GridModel grid(&session);
    QTableView table;
    table.setModel(&grid);
    table.resize(400, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const int opened = session.computedRows();
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, 100);

    table.scrollToBottom();
    QTest::qWait(0);
    QApplication::processEvents();
    table.viewport()->repaint();
    EXPECT_LT(session.computedRows(), 2 * opened + 20);
    EXPECT_EQ(grid.cellText(19999, 0), QStringLiteral("L19999"));
}

} // namespace
