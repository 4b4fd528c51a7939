/*
 * Runs a frame once through the host and copies its captions and sorted cells as text into a
 * standard item model, so the table needs nothing from the run afterwards.
 */
#include "tools/hlj-view/grid_placeholder.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace hlj {

GridPlaceholder::GridPlaceholder(host::HostView &view, const QString &frameURL,
                                 std::unique_ptr<TDXGridSetting> layout, QWidget *parent)
    : QWidget(parent)
{
    const host::FrameRun run = host::runFrame(view, frameURL, std::move(layout));
    m_error = run.error;
    auto *model = new QStandardItemModel(this);
    const QVector<int> visible = run.body.visibleColumns();
    // The columns must exist first, since setHeaderData refuses a section beyond the column count.
    model->setColumnCount(visible.size());
    for (int c = 0; c < visible.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, run.body.columns[visible[c]].caption);
    for (const QVariantList &row : run.sortedCells) {
        QList<QStandardItem *> items;
        // A row shorter than the column index yields an empty text.
        for (int c : visible)
            items.append(new QStandardItem(row.value(c).toString()));
        model->appendRow(items);
    }
    m_table = new QTableView(this);
    m_table->setModel(model);
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(m_table);
}

} // namespace hlj
