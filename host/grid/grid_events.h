#pragma once

// Grid data sources, row nodes and grid event handlers.

#include "host/engine/tdx.h"
#include "host/grid/grid_setting.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

class KMVGridEventHandler;

// A row of a grid: its record, its row number (1-based, as the host counts) and its children.
class HOST_EXPORT TDXCustomRowNode {
public:
    TDXCustomRowNode() = default;
    TDXCustomRowNode(const TDXRecord &record, int rowNo) : m_record(record), m_rowNo(rowNo) {}
    ~TDXCustomRowNode();
    TDXCustomRowNode(const TDXCustomRowNode &) = delete;
    TDXCustomRowNode &operator=(const TDXCustomRowNode &) = delete;

    TDXRecord record() const { return m_record; }
    void setRecord(const TDXRecord &record) { m_record = record; }
    int rowNo() const { return m_rowNo; }
    void setRowNo(int rowNo) { m_rowNo = rowNo; }
    TDXCustomRowNode *parent() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    TDXCustomRowNode *child(int index) const;
    TDXCustomRowNode *addChild(const TDXRecord &record, int rowNo);
    // Every node below this one, depth first in child order.
    QList<TDXCustomRowNode *> allRowNodes() const;
    void clearChildren();

private:
    void collect(QList<TDXCustomRowNode *> &out) const;
    TDXRecord m_record;
    int m_rowNo = 0;
    TDXCustomRowNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TDXCustomRowNode>> m_children;
};

// What a grid shows: its setting, its rows and its current record.
class HOST_EXPORT TDXGridDataSource {
public:
    explicit TDXGridDataSource(TDXGridSetting *setting) : m_setting(setting) {}
    TDXGridSetting *gridSetting() const { return m_setting; }
    // The column setting at the column index of the grid, or null.
    KMVColSetting *colSetting(int column) const;
    TDXCustomRowNode *rootRowNode() { return &m_root; }
    // The nodes shown, in display order.
    QList<TDXCustomRowNode *> viewNodes() const;
    TDXRecord currentRecord() const { return m_current; }
    void setCurrentRecord(const TDXRecord &record) { m_current = record; }
    // Rebuilds the rows from a table's records in table order (one flat level).
    void loadRows(const TDXTable &table);

private:
    TDXGridSetting *m_setting;
    TDXCustomRowNode m_root;
    TDXRecord m_current;
};

// A grid's event handler. The grid's root handler holds sub-handlers; adding one that is
// already there changes nothing. Destroying either side unlinks them.
class HOST_EXPORT KMVGridEventHandler {
public:
    KMVGridEventHandler() = default;
    explicit KMVGridEventHandler(TDXGridDataSource *dataSource) : m_dataSource(dataSource) {}
    virtual ~KMVGridEventHandler();
    KMVGridEventHandler(const KMVGridEventHandler &) = delete;
    KMVGridEventHandler &operator=(const KMVGridEventHandler &) = delete;

    void addHandler(KMVGridEventHandler *handler);
    void removeHandler(KMVGridEventHandler *handler);
    bool hasHandler(const KMVGridEventHandler *handler) const;
    int handlerCount() const { return m_handlers.count(); }
    // The sub-handler at that place in call order; null out of range.
    KMVGridEventHandler *handler(int index) const { return m_handlers.value(index); }
    KMVGridEventHandler *parentHandler() const { return m_parent; }
    // The data source of the grid the handler belongs to (a sub-handler's is its root's).
    TDXGridDataSource *dataSource() const;

    // The host's entry for a cell value: the value starts from the field, then this handler
    // and each sub-handler, in order, get the same call.
    QVariant queryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                            const TDXRecord &record, bool *handled = nullptr);
    // The same with the value the host computed from the column's display entry as the start.
    QVariant queryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                            const TDXRecord &record, const QVariant &start,
                            bool *handled = nullptr);
    // The host's entry after a sort: passed to this handler and every sub-handler.
    void afterSort(int column, bool ascending, bool *handled = nullptr);

    // The base fills an unset value from the field; it never undoes a value already set.
    virtual void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                                  const TDXRecord &record, QVariant &value, bool &handled);
    virtual void onAfterSort(int column, bool ascending, bool &handled);

private:
    void dispatchQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                                const TDXRecord &record, QVariant &value, bool &handled);
    void dispatchAfterSort(int column, bool ascending, bool &handled);
    TDXGridDataSource *m_dataSource = nullptr;
    KMVGridEventHandler *m_parent = nullptr;
    QList<KMVGridEventHandler *> m_handlers;
};

class HOST_EXPORT NRTGridEventHandler : public KMVGridEventHandler {
public:
    using KMVGridEventHandler::KMVGridEventHandler;
};

// Adds the per-mille treatment of fields the schema marks as per mille (value x 1000).
class HOST_EXPORT AXMGridEventHandler : public NRTGridEventHandler {
public:
    using NRTGridEventHandler::NRTGridEventHandler;
    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override;
    virtual void doPermilCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                                   const TDXRecord &record, QVariant &value, bool &handled);
};
