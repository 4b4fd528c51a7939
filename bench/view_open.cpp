// Opening a grid frame in hlj-view, 1,000,000 rows against 10,000, once the project is loaded:
// the frame's life starts (layout customised, handlers attached) and the table view on screen
// takes the lazy model and draws its first page. Target: the 1,000,000-row grid opens in at
// most 1.5x the time of the 10,000-row one, since only the rows in view are computed.
//
// An edit on the open grid recomputes only the page on screen, whatever the rows (BM_EditCell);
// so does a flag tick, whose undo step holds only the fields it changed (BM_TickFlag).
//
// Scrolling a page of the open grid (the view moved to rows never shown, and drawn) against
// scrolling between pages already shown (the drawing alone) and against computing that many
// rows' cells: the target is that a new page costs its drawing plus its cells, nothing more.

#include "bench/bench_support.h"
#include "bench/drawing_main.h"
#include "host/app/grid_session.h"
#include "host/app/service_steps.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_utils.h"
#include "tools/hlj-view/grid_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include <memory>

namespace {

using bench::append;
using bench::field;

constexpr auto Int = host::FieldType::Integer;
constexpr auto Float = host::FieldType::Float;
constexpr auto Text = host::FieldType::String;
constexpr auto Flag = host::FieldType::Boolean;

const QByteArray kLayout = R"({
  "frame": "bench://view/lines",
  "columns": [
    {"identity": "Code", "caption": "编码", "width": 90},
    {"identity": "Name", "caption": "名称", "width": 160},
    {"identity": "Qty", "caption": "数量", "width": 80, "alignment": 1},
    {"identity": "Rate", "caption": "单价", "width": 80, "alignment": 1},
    {"identity": "Amount", "caption": "合价", "width": 90, "alignment": 1}
  ],
  "tables": [{
    "refTableName": "Line",
    "fields": {
      "Code": {"editField": "Code", "display": "Code"},
      "Name": {"editField": "Name", "display": "Name"},
      "Qty": {"editField": "Qty", "display": "Qty"},
      "Rate": {"editField": "Rate", "display": "Rate"},
      "Amount": {"display": "Qty * Rate"}
    }
  }]
})";

// Doubles the rate of every other row, as a region handler changes values.
class RateHandler : public KMVGridEventHandler {
public:
    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override
    {
        KMVGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
        if (column == 3 && node && node->rowNo() % 2 == 0)
            value = value.toDouble() * 2;
    }
};

// Adds a column under a title group and attaches the handler, as the region's extensions do.
class Extension : public KMVGridFrameExtension {
public:
    Extension() : KMVGridFrameExtension(nullptr) {}
    void customizeGridSetting(TDXGridSetting *setting) override
    {
        NRTBaseGridSettingUtils::addColSetting(setting, QStringLiteral("Note"), QString(),
                                               QStringLiteral("备注"), {QStringLiteral("Line")},
                                               {QStringLiteral("Note")}, {QStringLiteral("Note")},
                                               cstEdit, QStringLiteral("Rate"), 0, haLeft);
        NRTBaseGridSettingUtils::addOneTitleRow(setting, 0);
        NRTBaseGridSettingUtils::combTitleCellHorizontal(
            setting, QStringLiteral("送审"), QStringLiteral("Qty"), QStringLiteral("Amount"));
    }
    void attachGridEvent(KMVGridEventHandler *handler) override { handler->addHandler(&m_handler); }
    void detachGridEvent(KMVGridEventHandler *handler) override
    {
        handler->removeHandler(&m_handler);
    }

private:
    RateHandler m_handler;
};

struct Project {
    TDXModel model = TDXModel::create();
    TDXTable lines;

    explicit Project(int size)
    {
        TDXDatabase db = model.addDatabase(QStringLiteral("BusinessDB"));
        lines = db.addTable(QStringLiteral("Line"));
        lines.addField(field(QStringLiteral("LineID"), Int));
        lines.addField(field(QStringLiteral("Code"), Text));
        lines.addField(field(QStringLiteral("Name"), Text));
        lines.addField(field(QStringLiteral("Qty"), Float));
        lines.addField(field(QStringLiteral("Rate"), Float));
        lines.addField(field(QStringLiteral("Note"), Text));
        lines.addField(field(QStringLiteral("Winter"), Flag));
        for (int i = 0; i < size; ++i)
            append(lines, {{QStringLiteral("Code"), QString::number(100000 + i)},
                           {QStringLiteral("Name"), QStringLiteral("line %1").arg(i)},
                           {QStringLiteral("Qty"), 1.5 + i % 7},
                           {QStringLiteral("Rate"), 12.25 + i % 3}});
    }
};

// A table view on screen, drawn once exposed, as the window's grid pane.
std::unique_ptr<QTableView> shownView()
{
    auto view = std::make_unique<QTableView>();
    view->resize(800, 600);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->show();
    while (!view->windowHandle() || !view->windowHandle()->isExposed())
        QApplication::processEvents();
    return view;
}

// One grid frame opened in a view: its layout customised, its life started, the lazy model
// handed to the view and the first page drawn.
struct OpenGrid {
    Extension extension;
    std::unique_ptr<TDXGridSetting> setting;
    std::unique_ptr<host::GridSession> session;
    std::unique_ptr<hlj::GridModel> model;
    QTableView &view;

    OpenGrid(const TDXTable &rows, QTableView &shown)
        : setting(host::parseGridLayout(kLayout)),
          session(std::make_unique<host::GridSession>(&extension, setting.get(), rows)),
          model(std::make_unique<hlj::GridModel>(session.get())), view(shown)
    {
        view.setModel(model.get());
        view.viewport()->repaint();
    }
    ~OpenGrid()
    {
        view.setModel(nullptr);
        model.reset();
        session.reset(); // detaches before the extension goes
    }
};

void BM_OpenGrid(benchmark::State &state)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> view = shownView();
    for (auto _ : state) {
        auto grid = std::make_unique<OpenGrid>(project.lines, *view);
        if (grid->session->computedRows() == 0)
            state.SkipWithError("the first page computed no row");
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenGrid)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Rows a page shows, and where the next page starts: never a row drawn before.
struct Pages {
    int rowsPerPage = 0;
    int next = 0;
    int take(int total)
    {
        const int start = next;
        next += rowsPerPage;
        if (next + rowsPerPage >= total)
            next = 0;
        return start;
    }
};

void BM_ScrollPage(benchmark::State &state)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> shown = shownView();
    OpenGrid grid(project.lines, *shown);
    QTableView &view = grid.view;
    Pages pages;
    pages.rowsPerPage = view.verticalHeader()->visualIndexAt(view.viewport()->height() - 1) + 1;
    pages.next = 100 * pages.rowsPerPage;
    for (auto _ : state) {
        view.verticalScrollBar()->setValue(pages.take(project.lines.recordCount()));
        view.viewport()->repaint();
    }
    state.counters["rows/page"] = pages.rowsPerPage;
}
BENCHMARK(BM_ScrollPage)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same scrolling between two pages already shown: the drawing alone, no cell computed.
void BM_ScrollShownPage(benchmark::State &state)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> shown = shownView();
    OpenGrid grid(project.lines, *shown);
    QTableView &view = grid.view;
    const int rowsPerPage = view.verticalHeader()->visualIndexAt(view.viewport()->height() - 1) + 1;
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        view.verticalScrollBar()->setValue(100 * rowsPerPage + page * rowsPerPage);
        view.viewport()->repaint();
    }
    state.counters["rows/page"] = rowsPerPage;
}
BENCHMARK(BM_ScrollShownPage)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The anchor: the same number of rows' cells computed by the grid session, no view.
void BM_PageCells(benchmark::State &state)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> shown = shownView();
    OpenGrid grid(project.lines, *shown);
    const int rowsPerPage =
        shown->verticalHeader()->visualIndexAt(shown->viewport()->height() - 1) + 1;
    host::GridSession &session = *grid.session;
    Pages pages;
    pages.rowsPerPage = rowsPerPage;
    pages.next = 100 * rowsPerPage;
    for (auto _ : state) {
        const int start = pages.take(project.lines.recordCount());
        for (int r = start; r < start + rowsPerPage; ++r)
            benchmark::DoNotOptimize(session.cells(r).constData());
    }
    state.counters["rows/page"] = rowsPerPage;
}
BENCHMARK(BM_PageCells)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// An edit in place on the open grid: the value set through the column's edit field, the grid
// read again and its page drawn. Target: as flat as opening, 1,000,000 rows against 10,000,
// and the cells computed for it are the page's only (counter "computed").
void BM_EditCell(benchmark::State &state)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> shown = shownView();
    OpenGrid grid(project.lines, *shown);
    const host::CellEditTarget target =
        grid.model->editTarget(grid.model->index(0, grid.session->visibleColumns().indexOf(2)));
    if (!target.ok()) {
        state.SkipWithError("the quantity column is not edited in place");
        return;
    }
    double value = 1.0;
    int computed = 0;
    for (auto _ : state) {
        host::CellChanges changes;
        QString problem;
        host::editCell(target, QString::number(value += 1.0), &changes, &problem);
        const int before = grid.session->computedRows();
        grid.model->refresh(&changes);
        grid.view.viewport()->repaint();
        computed = grid.session->computedRows() - before;
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["computed"] = computed;
}
BENCHMARK(BM_EditCell)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The same edit with the rows sorted on screen by the rate: the quantity is no field the
// order follows, so the rows keep their order and nothing is sorted again. Target: as flat.
void BM_EditCellSorted(benchmark::State &state)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> shown = shownView();
    OpenGrid grid(project.lines, *shown);
    grid.model->sort(grid.session->visibleColumns().indexOf(3), Qt::DescendingOrder);
    const host::CellEditTarget target =
        grid.model->editTarget(grid.model->index(0, grid.session->visibleColumns().indexOf(2)));
    if (!target.ok() || grid.session->viewSortColumn() != 3) {
        state.SkipWithError("no sorted grid to edit");
        return;
    }
    double value = 1.0;
    for (auto _ : state) {
        host::CellChanges changes;
        QString problem;
        host::editCell(target, QString::number(value += 1.0), &changes, &problem);
        grid.model->refresh(&changes);
        grid.view.viewport()->repaint();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EditCellSorted)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A flag tick on the open grid as the window runs it: the host's tick step (the flag set and
// the row transferred; no region hooks here) with what it changed kept for undo, the grid read
// again and its page drawn. Target: as flat as the edit, 1,000,000 rows against 10,000; the
// undo step holds the one field ticked (counter "undo fields").
void tickFlag(benchmark::State &state, bool compared)
{
    Project &project = bench::fixtureOfSize<Project>(static_cast<int>(state.range(0)));
    const std::unique_ptr<QTableView> shown = shownView();
    OpenGrid grid(project.lines, *shown);
    host::ProjectConfig config;
    config.model = project.model;
    // Another recorder on the model leaves the tick nothing but comparing the whole project.
    std::unique_ptr<host::TDXChangeRecorder> other;
    if (compared)
        other = std::make_unique<host::TDXChangeRecorder>(project.model);
    const TDXRecord row = project.lines.records(0);
    // The fixture is shared by both cases and kept between runs, so start from the flag the row
    // holds: a first tick to the same state would change nothing and time no comparison found.
    bool value = row.asBoolean(QStringLiteral("Winter"));
    int held = 0;
    for (auto _ : state) {
        host::CellChanges fields;
        host::tickRowFlag(nullptr, config, host::JobKind::Budget, row, QStringLiteral("Winter"),
                          value = !value, nullptr, &fields);
        grid.model->refresh();
        grid.view.viewport()->repaint();
        held = fields.size();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["undo fields"] = held;
}

void BM_TickFlag(benchmark::State &state)
{
    tickFlag(state, false);
}
BENCHMARK(BM_TickFlag)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The anchor: the same tick found by comparing a snapshot of every field of the project, as
// when no recorder can run.
void BM_TickFlagCompared(benchmark::State &state)
{
    tickFlag(state, true);
}
BENCHMARK(BM_TickFlagCompared)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runDrawingBenchmarks<QApplication>(argc, argv);
}
