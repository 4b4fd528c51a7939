/*
 * Checks a bid resource summary grid at three levels: the column layout chosen from the tax
 * methods of the submitted and the approved side, the handler that fills and sorts the submitted
 * budget rate column, and the extension that attaches and detaches that handler. Handler tests
 * build a small model of resources and rows, publish it through the bid service and query cells
 * through the grid's root handler. The handler takes up its model at the first cell query, so a
 * grid has to be drawn before a sort can act. Sorting reorders the records themselves inside a
 * paused command on the shared model.
 */
#include "grids/bid/bid_res_sum_grids.h"

#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using BidService = host::Service<IAXMYSBidService>;
using BidUI = host::UIService<INRTBidSumUIService>;

// Takes the submitted side's method first and the approved side's second, the same order as in the
// layout cases. With (1, 1) the extension reports both ssVAT() and sdVAT() as true.
TDXModel taxModel(int ssMethod, int sdMethod)
{
    return testsupport::optionModel({{pfnSSTaxMethod, ssMethod}, {pfnTaxMethod, sdMethod}});
}

// ---- Layout ----------------------------------------------------------------------------

TEST(BidResSumLayout, ByTaxMethodOfEachSide)
{
    // The columns text holds only the ids between the four leading resource columns and the two
    // trailing audit columns. Those six are the same for each pair of methods and are added in the
    // comparison.
    struct Case {
        int ss, sd;
        QString columns;
        QString caption;
        QString table; // of the submitted budget-rate column
        bool approvedRateVisible;
        QString titles;
        QString moves; // moveCol calls as column>anchor, in call order
    };
    // Each side orders its own columns and ends its own title group. With ss 1 the tax ratio moves
    // ahead of SS_Amount and 送审 reaches YS_SS_MarketTaxAmount; with ss 0 it ends at SS_Amount.
    // With sd 1 审定 reaches YS_SD_MarketTaxAmount; with sd 0 it ends at 市场价合价. Table, visibility
    // and the plain caption depend on both sides: (0, 0) is the one pair with no table and a
    // visible approved rate.
    const Case cases[] = {
        {1, 1,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate JS_HTW_RCJHZ_SS_TaxRatio "
         "SS_Amount YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetPreTaxRate SD_MarketRate "
         "SD_TaxRatio SD_MarketPreTaxRate 市场价合价 YS_SD_MarketTaxAmount SD_BudgetRate",
         "预算价（除税）", ptnResource, false,
         "送审[SS_ResQuantity..YS_SS_MarketTaxAmount] 审定[SD_ResQuantity..YS_SD_MarketTaxAmount]",
         "SD_TaxRatio>SD_MarketRate SD_BudgetPreTaxRate>SD_ResQuantity "
         "JS_HTW_RCJHZ_SS_TaxRatio>YS_QD_Bid_ResSum_SS_MarketRate"},
        {0, 1,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate SS_Amount "
         "JS_HTW_RCJHZ_SS_TaxRatio YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetPreTaxRate "
         "SD_MarketRate SD_TaxRatio SD_MarketPreTaxRate 市场价合价 YS_SD_MarketTaxAmount "
         "SD_BudgetRate",
         "预算价（含税）", ptnResource, false,
         "送审[SS_ResQuantity..SS_Amount] 审定[SD_ResQuantity..YS_SD_MarketTaxAmount]",
         "SD_TaxRatio>SD_MarketRate SD_BudgetPreTaxRate>SD_ResQuantity"},
        {1, 0,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate JS_HTW_RCJHZ_SS_TaxRatio "
         "SS_Amount YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetRate SD_MarketRate "
         "SD_MarketPreTaxRate 市场价合价 SD_TaxRatio YS_SD_MarketTaxAmount SD_BudgetPreTaxRate",
         "预算价（除税）", ptnResource, false,
         "送审[SS_ResQuantity..YS_SS_MarketTaxAmount] 审定[SD_ResQuantity..市场价合价]",
         "SD_BudgetRate>SD_ResQuantity JS_HTW_RCJHZ_SS_TaxRatio>YS_QD_Bid_ResSum_SS_MarketRate"},
        {0, 0,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate SS_Amount "
         "JS_HTW_RCJHZ_SS_TaxRatio YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetRate "
         "SD_MarketRate SD_MarketPreTaxRate 市场价合价 SD_TaxRatio YS_SD_MarketTaxAmount "
         "SD_BudgetPreTaxRate",
         "预算价", QString(), true,
         "送审[SS_ResQuantity..SS_Amount] 审定[SD_ResQuantity..市场价合价]",
         "SD_BudgetRate>SD_ResQuantity"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("SS %1 SD %2").arg(c.ss).arg(c.sd).toStdString());
        BidService service;
        // The tax methods reach the extension through the service's model, so the model has to be
        // in place before customizeGridSetting() runs.
        service.info.config.model = taxModel(c.ss, c.sd);
        BidUI ui(&service);
        AXMHeiLongJiangYSBidResSumGridFrameExtension extension(&ui);
        auto setting = testsupport::loadLayout(NRTBidFrameURLUtils::bidResSumGridFrameURL());
        ASSERT_TRUE(setting);
        // Recording starts after the layout is loaded, so the journal holds the extension's own
        // calls and their positions can be checked.
        setting->enableJournal();
        extension.customizeGridSetting(setting.get());

        EXPECT_EQ(testsupport::columnIds(*setting).join(' '),
                  QStringLiteral("ResCode ResName ResSpec ResUnit ") + c.columns +
                      QStringLiteral(" AuditingDeltaAmount AuditingDeltaRemark"));
        // A column hidden by the extension stays in columnIds() and is absent only from
        // visibleIds(). SD_BudgetRate is therefore part of the expected order above even where
        // this check wants it hidden.
        EXPECT_EQ(testsupport::visibleIds(*setting).contains(c_sIdentity_SD_BudgetRate),
                  c.approvedRateVisible);
        EXPECT_EQ(testsupport::titleGroupsText(*setting), c.titles);
        EXPECT_EQ(setting->colSettings()->findColSetting(c_sIdentity_SS_BudgetRate)->caption(),
                  c.caption);
        // The added column is bound to no field: the handler fills it.
        const host::JournalEntry &add = setting->journal().at(1);
        // The addition has to be the second recorded call. A different call at that place ends the
        // test here, because the argument positions read below have their meaning only for
        // addColSetting.
        ASSERT_EQ(add.operation, QStringLiteral("addColSetting"));
        EXPECT_EQ(add.arguments.at(3).toStringList(), QStringList{c.table});
        EXPECT_EQ(add.arguments.at(4).toStringList(), QStringList{QString()});
        EXPECT_EQ(add.arguments.at(5).toStringList(), QStringList{QString()});
        EXPECT_EQ(add.arguments.at(1).toString(), QStringLiteral("True"));
        EXPECT_EQ(add.arguments.at(6).toInt(), 1);
        // The new column is anchored on the submitted quantity, which is why SS_BudgetRate follows
        // SS_ResQuantity directly in each expected order.
        EXPECT_EQ(add.arguments.at(7).toString(), c_sIdentity_SS_ResQuantity);
        EXPECT_EQ(add.arguments.at(8).toInt(), 0);
        EXPECT_EQ(add.arguments.at(9).toInt(), 0);
        // Moves are compared in call order, since an earlier move can change what a later one
        // lands next to. A moved column ends directly behind its anchor: SD_TaxRatio>SD_MarketRate
        // and then SD_BudgetPreTaxRate>SD_ResQuantity give SD_ResQuantity SD_BudgetPreTaxRate
        // SD_MarketRate SD_TaxRatio.
        QStringList moves;
        for (const host::JournalEntry &entry : setting->journal())
            if (entry.operation == QLatin1String("moveCol"))
                moves << entry.arguments.at(0).toString() + QLatin1Char('>') +
                             entry.arguments.at(1).toString();
        EXPECT_EQ(moves.join(' '), c.moves);
    }
}

TEST(BidResSumLayout, NullServiceAndSetting)
{
    // A UI service that has no bid service gives the extension no model to read, and both tax
    // flags then come out false.
    BidUI noService(nullptr);
    AXMHeiLongJiangYSBidResSumGridFrameExtension extension(&noService);
    EXPECT_FALSE(extension.ssVAT());
    EXPECT_FALSE(extension.sdVAT());
    extension.customizeGridSetting(nullptr);
    AXMHeiLongJiangYSBidResSumGridFrameExtension none(nullptr);
    // With no UI service and a setting of one column, the budget rate is still added behind its
    // anchor. The columns that would be moved or grouped do not exist here, and their absence must
    // not stop the customizing.
    auto single = testsupport::makeSetting({c_sIdentity_SS_ResQuantity});
    none.customizeGridSetting(single.get());
    EXPECT_EQ(testsupport::columnIds(*single).join(' '),
              QStringLiteral("SS_ResQuantity SS_BudgetRate"));
}

// ---- Handler ---------------------------------------------------------------------------

// The construction project's resources and a summary grid over rows of another table whose
// ResID names them. Column 0 is the row's name, column 1 the submitted budget rate, column 2
// the approved quantity.
struct ResSumGrid {
    // The members rely on their declaration order: both tables need the model, ui needs service,
    // and source and root take pointers to the members above them. The constructor fills setting
    // before source is built, so setting.get() is already the finished setting.
    TDXModel model = taxModel(1, 1);
    TDXTable resources = testsupport::makeTable(model, pdnBusinessDB, ptnResource,
                                                {pfnName, pfn_SS_BudgetRate + ":float"});
    TDXTable rows = testsupport::makeTable(model, pdnBusinessDB, QStringLiteral("BidResSum"),
                                           {pfnName, pfnResID + ":int", pfnQuantity + ":float"});
    BidService service;
    BidUI ui{&service};
    std::unique_ptr<TDXGridSetting> setting;
    TDXGridDataSource source{setting.get()};
    KMVGridEventHandler root{&source};

    explicit ResSumGrid(const QStringList &columns = {c_sIdentity_SD_Description,
                                                      c_sIdentity_SS_BudgetRate,
                                                      c_sIdentity_SD_ResQuantity})
        : setting(testsupport::makeSetting(columns))
    {
        // The service hands out the model that the fixture holds, so the tests can watch through
        // grid.model.pauseDepth() what a handler does to it.
        service.info.config.model = model;
    }

    TDXRecord addResource(const QString &name, std::optional<double> rate)
    {
        QVariantMap values{{pfnName, name}};
        // Without a rate the field stays null, which is not the same as 0: a stored 0.0 is shown
        // in the cell, while a null rate lets the host's value through.
        if (rate)
            values[pfn_SS_BudgetRate] = *rate;
        return testsupport::addRow(resources, values);
    }
    // Rows in the given order, each naming a resource by name; loads the grid.
    void addRows(const QStringList &names)
    {
        for (const QString &name : names) {
            // Resources are looked up by name here, so they have to be added before the rows that
            // refer to them. A name with no resource gets the id 9999, which must match no
            // resource of the fixture.
            const TDXRecord res = resources.locate(pfnName, name);
            testsupport::addRow(
                rows,
                {{pfnName, name}, {pfnResID, res.isNull() ? 9999 : res.id()}, {pfnQuantity, 1.5}});
        }
        reload();
    }
    void reload()
    {
        // The view takes its rows from the table in their present order, so a test reloads after a
        // sort to see the new order in viewNodes(). The first row becomes the current record; the
        // callers here pass at least one name.
        source.loadRows(rows);
        source.setCurrentRecord(rows.records(0));
    }
    QVariant cell(const TDXRecord &row, int column)
    {
        TDXCustomRowNode node(row, row.recNo() + 1);
        // The host's field is the quantity for whichever column is asked. A result of 1.5
        // therefore means that the handler left the cell alone.
        return root.queryCellValue(&node, column, row.findField(pfnQuantity), row);
    }
    // Asks every cell the way the host draws the grid.
    void draw()
    {
        // Asking the cells also makes the handler fetch its model from the service, which a later
        // afterSort() depends on.
        for (TDXCustomRowNode *node : source.viewNodes())
            for (int c = 0; c < setting->colSettings()->count(); ++c)
                root.queryCellValue(node, c, node->record().findField(pfnQuantity), node->record());
    }
    QString rowOrder() const
    {
        QStringList names;
        // Reads the table and not the view, so a changed order means that the records themselves
        // have moved.
        for (int i = 0; i < rows.recordCount(); ++i)
            names << rows.records(i).asString(pfnName);
        return names.join(' ');
    }
    QString resourceOrder() const
    {
        QStringList names;
        for (int i = 0; i < resources.recordCount(); ++i)
            names << resources.records(i).asString(pfnName);
        return names.join(' ');
    }
    QList<int> tags() const
    {
        // A tag of 0 is what a row carries as long as no sort has marked it.
        QList<int> out;
        for (int i = 0; i < rows.recordCount(); ++i)
            out << rows.records(i).tag();
        return out;
    }
};

TEST(BidResSumHandler, CellShowsSubmittedBudgetRateOfTheNamedResource)
{
    ResSumGrid grid;
    grid.addResource(QStringLiteral("人工"), 120.5);
    grid.addResource(QStringLiteral("水泥"), 0.0);
    grid.addResource(QStringLiteral("砂"), std::nullopt);
    grid.addRows({QStringLiteral("人工"), QStringLiteral("水泥"), QStringLiteral("砂"),
                  QStringLiteral("无")});
    AXMHeiLongJiangYSBidResSumGridEventHandler handler(&grid.service);
    // Constructing the handler does not fetch the model. The first cell query does, as the last
    // two checks of this test confirm.
    EXPECT_TRUE(handler.model().isNull());
    grid.root.addHandler(&handler);

    EXPECT_EQ(grid.cell(grid.rows.records(0), 1), QVariant(120.5));
    EXPECT_EQ(grid.cell(grid.rows.records(1), 1), QVariant(0.0));
    EXPECT_EQ(grid.cell(grid.rows.records(2), 1), QVariant(1.5)); // null rate: host's value
    EXPECT_EQ(grid.cell(grid.rows.records(3), 1), QVariant(1.5)); // no such resource
    EXPECT_EQ(grid.cell(grid.rows.records(0), 2), QVariant(1.5)); // another column
    EXPECT_EQ(grid.cell(grid.rows.records(0), -1), QVariant(1.5));
    // An empty node with a null record and a null field: the value has to stay invalid, so the
    // handler cannot look up a resource before it has checked the record.
    TDXCustomRowNode node;
    EXPECT_FALSE(grid.root.queryCellValue(&node, 1, TDXField(), TDXRecord()).isValid());
    EXPECT_EQ(handler.model(), grid.model);
    EXPECT_EQ(handler.resourceTable(), grid.resources);
}

struct SortCase {
    bool ascending;
    const char *rows;
};

TEST(BidResSumHandler, SortByBudgetRateOrdersRowsByTheRatesShown)
{
    // By rate the resources run B 10, C 20, A 30. The expected rows follow that list forwards when
    // ascending and backwards when descending.
    for (const SortCase &c : {SortCase{true, "B C A"}, SortCase{false, "A C B"}}) {
        SCOPED_TRACE(c.ascending ? "ascending" : "descending");
        ResSumGrid grid;
        // Resources in another order than the rows, so neither order is already sorted.
        grid.addResource(QStringLiteral("C"), 20);
        grid.addResource(QStringLiteral("A"), 30);
        grid.addResource(QStringLiteral("B"), 10);
        grid.addRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        AXMHeiLongJiangYSBidResSumGridEventHandler handler(&grid.service);
        grid.root.addHandler(&handler);
        grid.draw();

        grid.root.afterSort(1, c.ascending);
        EXPECT_EQ(grid.rowOrder(), QString::fromLatin1(c.rows));
        // The resource table ends in ascending rate order for both directions; a descending sort
        // turns round only the rows.
        EXPECT_EQ(grid.resourceOrder(), QStringLiteral("B C A"));
        // A depth of 0 shows that the pause opened for the sort has been closed again.
        EXPECT_EQ(grid.model.pauseDepth(), 0);
        // What the grid shows after reloading: the rates in sort order.
        grid.reload();
        QList<double> shown;
        // The field passed is null, so there is no quantity to fall back on and a rate can come
        // only from the handler's lookup through ResID.
        for (TDXCustomRowNode *node : grid.source.viewNodes())
            shown << grid.root.queryCellValue(node, 1, TDXField(), node->record()).toDouble();
        EXPECT_EQ(shown, c.ascending ? (QList<double>{10, 20, 30}) : (QList<double>{30, 20, 10}));
    }
}

TEST(BidResSumHandler, OtherColumnsAndSingleRowsAreNotReordered)
{
    ResSumGrid grid;
    grid.addResource(QStringLiteral("C"), 20);
    grid.addResource(QStringLiteral("A"), 30);
    grid.addResource(QStringLiteral("B"), 10);
    grid.addRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    AXMHeiLongJiangYSBidResSumGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    grid.draw();
    // The columns around the budget rate, and one the data source does not have.
    for (int column : {0, 2, 3, -1}) {
        for (bool ascending : {true, false}) {
            grid.root.afterSort(column, ascending);
            EXPECT_EQ(grid.rowOrder(), QStringLiteral("A B C")) << column;
            // A sort that had run would have left the resources as B C A. Finding C A B shows that
            // the handler turned away before it reached them.
            EXPECT_EQ(grid.resourceOrder(), QStringLiteral("C A B")) << column;
            // Zero tags show that the rows were not marked either, which their unchanged order
            // alone would not reveal.
            EXPECT_EQ(grid.tags(), (QList<int>{0, 0, 0})) << column;
            EXPECT_EQ(grid.model.pauseDepth(), 0);
        }
    }

    // Two resources but a single row: the sorted column is the right one, yet there is nothing to
    // reorder, so the row keeps tag 0 and no pause stays open.
    ResSumGrid single;
    single.addResource(QStringLiteral("A"), 30);
    single.addResource(QStringLiteral("B"), 10);
    single.addRows({QStringLiteral("A")});
    AXMHeiLongJiangYSBidResSumGridEventHandler other(&single.service);
    single.root.addHandler(&other);
    single.draw();
    single.root.afterSort(1, false);
    EXPECT_EQ(single.tags(), QList<int>{0});
    EXPECT_EQ(single.rowOrder(), QStringLiteral("A"));
    EXPECT_EQ(single.model.pauseDepth(), 0);
}

// The submitted budget rate as the grid's first column, over exactly two rows.
TEST(BidResSumHandler, FirstColumnAndTwoRowsAreTheRegions)
{
    ResSumGrid grid({c_sIdentity_SS_BudgetRate, c_sIdentity_SD_Description});
    grid.addResource(QStringLiteral("A"), 30);
    grid.addResource(QStringLiteral("B"), 10);
    grid.addRows({QStringLiteral("A"), QStringLiteral("B")});
    AXMHeiLongJiangYSBidResSumGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    // Index 0 is a real column here and must not be treated like -1, which stands for no column.
    EXPECT_EQ(grid.cell(grid.rows.records(0), 0), QVariant(30.0));
    EXPECT_EQ(grid.cell(grid.rows.records(1), 0), QVariant(10.0));
    grid.draw();
    // The rates are A 30 and B 10, so ascending gives B A. The descending sort follows with no
    // reload or new drawing in between and has to bring the rows back to A B.
    grid.root.afterSort(0, true);
    EXPECT_EQ(grid.rowOrder(), QStringLiteral("B A"));
    grid.root.afterSort(0, false);
    EXPECT_EQ(grid.rowOrder(), QStringLiteral("A B"));
    EXPECT_EQ(grid.model.pauseDepth(), 0);
}

TEST(BidResSumHandler, SortBeforeAnyCellOrWithoutRowsDoesNothing)
{
    // B has the lower rate, so an ascending sort that did run would show up as B A in the rows and
    // in the resources.
    ResSumGrid grid;
    grid.addResource(QStringLiteral("A"), 30);
    grid.addResource(QStringLiteral("B"), 10);
    grid.addRows({QStringLiteral("A"), QStringLiteral("B")});
    AXMHeiLongJiangYSBidResSumGridEventHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    grid.root.afterSort(1, true); // no cell asked yet: no model
    EXPECT_EQ(grid.resourceOrder(), QStringLiteral("A B"));
    EXPECT_EQ(grid.rowOrder(), QStringLiteral("A B"));

    grid.draw();
    // The model is known by now, so the empty view is what stops this sort. It has to stop before
    // the resource table is sorted as well.
    grid.source.rootRowNode()->clearChildren();
    grid.root.afterSort(1, true); // no view nodes
    EXPECT_EQ(grid.resourceOrder(), QStringLiteral("A B"));
    EXPECT_EQ(grid.model.pauseDepth(), 0);

    AXMHeiLongJiangYSBidResSumGridEventHandler alone(nullptr);
    bool handled = false;
    // Called directly, because a handler that was never added gets no events from a grid. It
    // leaves handled false, as it has done nothing.
    alone.onAfterSort(1, true, handled); // no grid, no model
    EXPECT_FALSE(handled);
}

// Fails while it reorders, after the resource table has been sorted.
class ThrowingResSumHandler : public AXMHeiLongJiangYSBidResSumGridEventHandler {
public:
    using AXMHeiLongJiangYSBidResSumGridEventHandler::AXMHeiLongJiangYSBidResSumGridEventHandler;
    // Starts at -1 so that a handler never asked to reorder is not mistaken for one that ran at
    // depth 0.
    int depthInside = -1;

protected:
    void reorderByBudgetRate(TDXGridDataSource *source, bool ascending) override
    {
        // Has to be read before the exception, since the handler's own pause is already closed
        // when the test gets control back.
        depthInside = model().pauseDepth();
        resourceTable().sort(pfn_SS_BudgetRate);
        (void)source;
        (void)ascending;
        throw std::runtime_error("reorder failed");
    }
};

TEST(BidResSumHandler, PausedCommandEndsAlsoWhenReorderingThrows)
{
    ResSumGrid grid;
    grid.addResource(QStringLiteral("A"), 30);
    grid.addResource(QStringLiteral("B"), 10);
    grid.addRows({QStringLiteral("A"), QStringLiteral("B")});
    ThrowingResSumHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    grid.draw();
    grid.model.beginPauseCommand(); // an outer batch of the host's stays open
    EXPECT_THROW(grid.root.afterSort(1, true), std::runtime_error);
    // The host's batch counts 1 and the handler's own pause makes it 2. After the exception the
    // depth is 1 again: the handler closes the pause it opened and leaves the outer one to the
    // host.
    EXPECT_EQ(handler.depthInside, 2);
    EXPECT_EQ(grid.model.pauseDepth(), 1);
    grid.model.endPauseCommand();
    // Other columns never reach the reordering.
    EXPECT_NO_THROW(grid.root.afterSort(0, true));
    EXPECT_EQ(grid.model.pauseDepth(), 0);
}

// A derived handler that reorders before it has a grid.
class GridlessReorderHandler : public AXMHeiLongJiangYSBidResSumGridEventHandler {
public:
    using AXMHeiLongJiangYSBidResSumGridEventHandler::AXMHeiLongJiangYSBidResSumGridEventHandler;
    // Reaches the protected method directly, without the column check and the pause that come with
    // afterSort().
    void reorderWithoutSource() { reorderByBudgetRate(nullptr, true); }
};

TEST(BidResSumHandler, ReorderingWithoutDataSourceChangesNothing)
{
    ResSumGrid grid;
    grid.addResource(QStringLiteral("A"), 30);
    grid.addResource(QStringLiteral("B"), 10);
    grid.addRows({QStringLiteral("A"), QStringLiteral("B")});
    GridlessReorderHandler handler(&grid.service);
    grid.root.addHandler(&handler);
    // Drawing gives the handler its model and resource table, so the data source is all that is
    // lacking. An ascending sort of the resources would give B A; A B shows that they were not
    // sorted either.
    grid.draw();
    handler.reorderWithoutSource();
    EXPECT_EQ(grid.resourceOrder(), QStringLiteral("A B"));
    EXPECT_EQ(grid.rowOrder(), QStringLiteral("A B"));
}

// ---- Extension -------------------------------------------------------------------------

TEST(BidResSumExtension, AttachOnceDetachDestroys)
{
    ResSumGrid grid;
    grid.addResource(QStringLiteral("A"), 30);
    grid.addRows({QStringLiteral("A")});
    // Taken outside the block so that the same row can be asked again once the extension is gone.
    const TDXRecord row = grid.rows.records(0);
    {
        AXMHeiLongJiangYSBidResSumGridFrameExtension extension(&grid.ui);
        EXPECT_TRUE(extension.ssVAT());
        EXPECT_TRUE(extension.sdVAT());
        extension.attachGridEvent(&grid.root);
        auto *first = extension.eventHandler();
        ASSERT_NE(first, nullptr);
        // The cast is not checked at run time; it relies on this extension creating exactly this
        // handler class.
        EXPECT_EQ(static_cast<AXMHeiLongJiangYSBidResSumGridEventHandler *>(first)->bidService(),
                  &grid.service);
        // Attaching again has to keep the present handler. The count of 1 shows that it was not
        // registered a second time.
        extension.attachGridEvent(&grid.root);
        EXPECT_EQ(extension.eventHandler(), first);
        EXPECT_EQ(grid.root.handlerCount(), 1);
        EXPECT_EQ(grid.cell(row, 1), QVariant(30.0));

        // Detaching takes the handler off the grid and leaves the extension without one, so the
        // pointer in first is not used past this point. The cell drops from the rate 30 to the
        // host's 1.5.
        extension.detachGridEvent(&grid.root);
        EXPECT_EQ(extension.eventHandler(), nullptr);
        EXPECT_EQ(grid.root.handlerCount(), 0);
        EXPECT_EQ(grid.cell(row, 1), QVariant(1.5));
        extension.detachGridEvent(&grid.root);
        extension.attachGridEvent(nullptr);
        EXPECT_EQ(extension.eventHandler(), nullptr);
        // Left attached so that the end of the block exercises the destructor. The root handler
        // outlives the extension and must not keep a pointer to its handler.
        extension.attachGridEvent(&grid.root);
    }
    EXPECT_EQ(grid.root.handlerCount(), 0);
    EXPECT_EQ(grid.cell(row, 1), QVariant(1.5));
}

} // namespace
