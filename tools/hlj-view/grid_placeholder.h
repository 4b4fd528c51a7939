#pragma once

// Stand-in for the live grid frame until it exists: runs the frame's one-shot life and shows
// the cells.

#include "host/app/grid_frame.h"

#include <QWidget>

class QTableView;

namespace hlj {

class GridPlaceholder : public QWidget {
    Q_OBJECT
public:
    GridPlaceholder(host::HostView &view, const QString &frameURL,
                    std::unique_ptr<TDXGridSetting> layout, QWidget *parent = nullptr);
    QString error() const { return m_error; }
    QTableView *tableView() const { return m_table; }

signals:
    void projectModified();

private:
    QString m_error;
    QTableView *m_table = nullptr;
};

} // namespace hlj
