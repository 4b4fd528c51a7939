/*
 * Keeps the rows of a grid as a tree of nodes and passes cell-value and sort calls down a tree of
 * handlers. loadRows fills the node tree. A cell query enters at queryCellValue, which hands one
 * value and one handled flag by reference to the handler itself and then to its sub-handlers, so a
 * later one sees what an earlier one left. Nodes own their children, while handlers only link to
 * each other, and both sides of a link must change together.
 */
#include "host/grid/grid_events.h"

// ---- Row nodes -------------------------------------------------------------------------------

TDXCustomRowNode *TDXCustomRowNode::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

TDXCustomRowNode *TDXCustomRowNode::addChild(const TDXRecord &record, int rowNo)
{
    // The vector holds pointers to nodes, so a returned node keeps its address when later
    // additions make the vector grow.
    m_children.push_back(std::make_unique<TDXCustomRowNode>(record, rowNo));
    m_children.back()->m_parent = this;
    return m_children.back().get();
}

QList<TDXCustomRowNode *> TDXCustomRowNode::allRowNodes() const
{
    QList<TDXCustomRowNode *> out;
    collect(out);
    return out;
}

TDXCustomRowNode::~TDXCustomRowNode()
{
    clearChildren();
}

void TDXCustomRowNode::clearChildren()
{
    // Nodes below are detached first and destroyed one level at a time, so a deep tree does not
    // destroy itself through a recursion as deep as the tree.
    std::vector<std::unique_ptr<TDXCustomRowNode>> pending = std::move(m_children);
    m_children.clear();
    while (!pending.empty()) {
        std::unique_ptr<TDXCustomRowNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->m_children)
            pending.push_back(std::move(child));
        // The moved-out pointers are null by now; with the list empty, the node's own destructor
        // finds nothing below it and goes no deeper.
        node->m_children.clear();
    }
}

void TDXCustomRowNode::collect(QList<TDXCustomRowNode *> &out) const
{
    // Depth first in child order, with a stack of its own rather than the call stack.
    std::vector<TDXCustomRowNode *> stack;
    // Pushed last to first, so the first child is popped first. With children A and B, and A1
    // under A, the output is A, A1, B; this node itself is not in it.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        TDXCustomRowNode *node = stack.back();
        stack.pop_back();
        out.append(node);
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            stack.push_back(it->get());
    }
}

// ---- Data source -----------------------------------------------------------------------------

KMVColSetting *TDXGridDataSource::colSetting(int column) const
{
    return m_setting ? m_setting->colSettings()->items(column) : nullptr;
}

QList<TDXCustomRowNode *> TDXGridDataSource::viewNodes() const
{
    // Only the level right below the root is listed; deeper nodes come from allRowNodes.
    QList<TDXCustomRowNode *> nodes;
    for (int i = 0; i < m_root.childCount(); ++i)
        nodes.append(m_root.child(i));
    return nodes;
}

void TDXGridDataSource::loadRows(const TDXTable &table)
{
    // Destroys the old nodes, so pointers to them, from viewNodes for instance, end here. The
    // current record is left as it was.
    m_root.clearChildren();
    for (int i = 0; i < table.recordCount(); ++i)
        m_root.addChild(table.records(i), i + 1);
}

// ---- Event handlers --------------------------------------------------------------------------

KMVGridEventHandler::~KMVGridEventHandler()
{
    // Unlinks in both directions: the parent must not call a destroyed handler, and the
    // sub-handlers must not climb to one. The sub-handlers themselves live on without a parent.
    if (m_parent)
        m_parent->m_handlers.removeAll(this);
    for (KMVGridEventHandler *sub : qAsConst(m_handlers))
        sub->m_parent = nullptr;
}

void KMVGridEventHandler::addHandler(KMVGridEventHandler *handler)
{
    if (!handler || m_handlers.contains(handler))
        return;
    // No cycles: neither this handler nor one of its parents can become its sub-handler.
    for (const KMVGridEventHandler *up = this; up; up = up->m_parent) {
        if (up == handler)
            return;
    }
    // A handler has at most one parent, so adding it here moves it out of its former parent's
    // list.
    if (handler->m_parent)
        handler->m_parent->removeHandler(handler);
    m_handlers.append(handler);
    handler->m_parent = this;
}

void KMVGridEventHandler::removeHandler(KMVGridEventHandler *handler)
{
    if (!handler || !m_handlers.removeOne(handler))
        return;
    handler->m_parent = nullptr;
}

bool KMVGridEventHandler::hasHandler(const KMVGridEventHandler *handler) const
{
    return handler && m_handlers.contains(const_cast<KMVGridEventHandler *>(handler));
}

TDXGridDataSource *KMVGridEventHandler::dataSource() const
{
    // Climbs to the topmost handler. Its data source wins; this handler's own serves only when the
    // root has none, and those of handlers in between are not asked.
    const KMVGridEventHandler *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_dataSource ? root->m_dataSource : m_dataSource;
}

QVariant KMVGridEventHandler::queryCellValue(TDXCustomRowNode *node, int column,
                                             const TDXField &field, const TDXRecord &record,
                                             bool *handled)
{
    return queryCellValue(node, column, field, record, field.value(), handled);
}

QVariant KMVGridEventHandler::queryCellValue(TDXCustomRowNode *node, int column,
                                             const TDXField &field, const TDXRecord &record,
                                             const QVariant &start, bool *handled)
{
    QVariant value = start;
    bool done = false;
    dispatchQueryCellValue(node, column, field, record, value, done);
    if (handled)
        *handled = done;
    return value;
}

void KMVGridEventHandler::afterSort(int column, bool ascending, bool *handled)
{
    bool done = false;
    dispatchAfterSort(column, ascending, done);
    if (handled)
        *handled = done;
}

// The sub-handlers are walked over a copy, and each is asked only while it is still there, so a
// handler may remove (or destroy) itself or another during the call.
void KMVGridEventHandler::dispatchQueryCellValue(TDXCustomRowNode *node, int column,
                                                 const TDXField &field, const TDXRecord &record,
                                                 QVariant &value, bool &handled)
{
    // handled is passed along but does not stop the walk: later handlers are still called after
    // one sets it.
    onQueryCellValue(node, column, field, record, value, handled);
    const QList<KMVGridEventHandler *> subs = m_handlers;
    for (KMVGridEventHandler *sub : subs) {
        if (m_handlers.contains(sub))
            sub->dispatchQueryCellValue(node, column, field, record, value, handled);
    }
}

void KMVGridEventHandler::dispatchAfterSort(int column, bool ascending, bool &handled)
{
    onAfterSort(column, ascending, handled);
    const QList<KMVGridEventHandler *> subs = m_handlers;
    for (KMVGridEventHandler *sub : subs) {
        if (m_handlers.contains(sub))
            sub->dispatchAfterSort(column, ascending, handled);
    }
}

void KMVGridEventHandler::onQueryCellValue(TDXCustomRowNode *, int, const TDXField &field,
                                           const TDXRecord &, QVariant &value, bool &)
{
    if (!value.isValid() && !field.isNull())
        value = field.value();
}

void KMVGridEventHandler::onAfterSort(int, bool, bool &) {}

void AXMGridEventHandler::onQueryCellValue(TDXCustomRowNode *node, int column,
                                           const TDXField &field, const TDXRecord &record,
                                           QVariant &value, bool &handled)
{
    // The base goes first so that an unset value is filled from the field before it is scaled; the
    // other way round, the raw field value would come out unscaled.
    NRTGridEventHandler::onQueryCellValue(node, column, field, record, value, handled);
    if (field.isPermil())
        doPermilCellValue(node, column, field, record, value, handled);
}

void AXMGridEventHandler::doPermilCellValue(TDXCustomRowNode *, int, const TDXField &,
                                            const TDXRecord &, QVariant &value, bool &)
{
    // 0.0125 becomes 12.5; a value that does not count as a number stays as it is.
    if (host::isNumberValue(value))
        value = value.toDouble() * 1000.0;
}
