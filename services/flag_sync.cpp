#include "services/flag_sync.h"

#include "region/region_rules.h"

#include "region/region_constants.h"

#include "host/framework/names.h"

#include <QSet>

#include <vector>

namespace {

bool hasField(const TDXRecord &record, const QString &field)
{
    return !record.findField(field).isNull();
}

TDXRecordList children(const TDXRecord &parent, const QString &table, const QString &link)
{
    return parent.detailRecords(table, QStringLiteral("~") + link, false);
}

class FlagSync {
public:
    FlagSync(FlagTree tree, const QString &flag)
        : m_tree(tree), m_flag(flag),
          m_titleTable(tree == FlagTree::SubItemWorks ? ptnBQItemTitle : ptnMeasureItemTitle),
          m_titleLink(tree == FlagTree::SubItemWorks ? pfnBQItemTitleID : pfnMeasureItemTitleID),
          m_itemTable(tree == FlagTree::SubItemWorks ? ptnBQItem : ptnMeasureItem),
          m_itemLink(tree == FlagTree::SubItemWorks ? pfnBQItemID : pfnMeasureItemID)
    {
    }

    void run(const TDXRecord &record)
    {
        const QString table = record.table().name();
        if (sameName(table, ptnBQItemTitle) || sameName(table, ptnMeasureItemTitle)) {
            pushDownFromTitle(record);
            pullUpFromTitle(record);
        } else if (sameName(table, ptnBQItem) || sameName(table, ptnMeasureItem)) {
            pushDownFromItem(record);
            pullUpFromItem(record);
        } else if (sameName(table, ptnNormItem)) {
            pullUpFromNormItem(record);
        } else if (sameName(table, ptnNormItemTitle)) {
            pushDownFromNormTitle(record);
            pullUpFromNormTitle(record);
        }
    }

private:
    bool hasFlag(const TDXRecord &record) const { return hasField(record, m_flag); }

    // A tree is walked through each record once per direction, so a project whose parent
    // links form a cycle ends the walk instead of looping.
    bool firstVisitDown(const TDXRecord &record) { return visit(m_down, record); }
    bool firstVisitUp(const TDXRecord &record) { return visit(m_up, record); }
    static bool visit(QSet<int> &seen, const TDXRecord &record)
    {
        if (seen.contains(record.id()))
            return false;
        seen.insert(record.id());
        return true;
    }

    void setFrom(TDXRecord target, const TDXRecord &source) const
    {
        if (hasFlag(target) && hasFlag(source))
            target.setAsBoolean(m_flag, source.asBoolean(m_flag));
    }

    // ---- push-down: each child is set from its parent just before its own subtree is walked,
    // in depth-first pre-order. The walk keeps its own stack: the depth of a tree comes from the
    // user's file, not from the program.

    struct Step {
        TDXRecord node;
        TDXRecord parent; // null for the record the walk starts from
    };

    // Walks down from the root through children(node); leaf(node) handles a node without
    // children. A node lacking the flag, or already visited, ends its branch.
    template <typename Children, typename Leaf>
    void pushDown(const TDXRecord &root, Children children, Leaf leaf)
    {
        std::vector<Step> stack{{root, TDXRecord()}};
        while (!stack.empty()) {
            const Step step = std::move(stack.back());
            stack.pop_back();
            if (!step.parent.isNull())
                setFrom(step.node, step.parent);
            if (!hasFlag(step.node) || !firstVisitDown(step.node))
                continue;
            const TDXRecordList below = children(step.node);
            if (below.isEmpty()) {
                leaf(step.node);
                continue;
            }
            const QVector<TDXRecord> &records = below.records();
            for (auto it = records.rbegin(); it != records.rend(); ++it)
                stack.push_back({*it, step.node});
        }
    }

    void pushDownFromTitle(const TDXRecord &title)
    {
        pushDown(
            title,
            [](const TDXRecord &node) { return children(node, node.table().name(), pfnPID); },
            [this](const TDXRecord &leaf) {
                const TDXRecordList items = children(leaf, m_itemTable, m_titleLink);
                for (const TDXRecord &item : items.records()) {
                    setFrom(item, leaf);
                    pushDownToNormItems(item);
                }
            });
    }

    void pushDownFromItem(const TDXRecord &item)
    {
        pushDown(
            item,
            [](const TDXRecord &node) {
                return hasField(node, pfnPID) ? children(node, node.table().name(), pfnPID)
                                              : TDXRecordList();
            },
            [this](const TDXRecord &leaf) { pushDownToNormItems(leaf); });
    }

    void pushDownToNormItems(const TDXRecord &item) const
    {
        if (!hasFlag(item))
            return;
        const TDXRecordList norms = children(item, ptnNormItem, m_itemLink);
        for (const TDXRecord &norm : norms.records())
            setFrom(norm, item);
    }

    void pushDownFromNormTitle(const TDXRecord &title)
    {
        pushDown(
            title, [](const TDXRecord &node) { return children(node, ptnNormItemTitle, pfnPID); },
            [this](const TDXRecord &leaf) {
                const TDXRecordList norms = children(leaf, ptnNormItem, pfnNormItemTitleID);
                for (const TDXRecord &norm : norms.records())
                    setFrom(norm, leaf);
            });
    }

    // ---- pull-up: each step updates the parent and continues from it.

    // A ticked child ticks the parent once all the parent's children are ticked; an unticked
    // child unticks it. Both counts come from the table's link indexes.
    void updateParent(const TDXRecord &child, TDXRecord parent, const QString &childTable,
                      const QString &link) const
    {
        if (!hasFlag(child) || !hasFlag(parent))
            return;
        if (!child.asBoolean(m_flag)) {
            parent.setAsBoolean(m_flag, false);
            return;
        }
        const int all = children(parent, childTable, link).count();
        const QString filter =
            QStringLiteral("(%1 = %2) and %3").arg(link, QString::number(parent.id()), m_flag);
        const int ticked = child.table().createRecordList(filter, nullptr).count();
        if (all == ticked)
            parent.setAsBoolean(m_flag, true);
    }

    void pullUpFromTitle(const TDXRecord &title) { pullUpTitles(title, m_titleLink, m_titleTable); }

    void pullUpFromNormTitle(const TDXRecord &title)
    {
        pullUpTitles(title, pfnNormItemTitleID, ptnNormItemTitle);
    }

    // Titles and norm-item titles climb alike: the parent is the title of the same table whose
    // key equals the child's pfnPID.
    void pullUpTitles(TDXRecord title, const QString &key, const QString &titleTable)
    {
        while (hasFlag(title) && firstVisitUp(title)) {
            const TDXRecord parent = title.table().locate(key, title.asInteger(pfnPID));
            // A top-level title is never changed from below.
            if (parent.isNull() || parent.isNull(pfnPID))
                return;
            updateParent(title, parent, titleTable, pfnPID);
            title = parent;
        }
    }

    void pullUpFromItem(TDXRecord item)
    {
        while (hasFlag(item) && firstVisitUp(item)) {
            if (hasField(item, pfnPID) && !item.isNull(pfnPID)) {
                // A sub-item: its parent item lives in the same table under the item key.
                const TDXRecord parent = item.table().locate(m_itemLink, item.asInteger(pfnPID));
                if (parent.isNull())
                    return;
                updateParent(item, parent, m_itemTable, pfnPID);
                item = parent;
                continue;
            }
            const TDXRecord title = item.findField(m_titleLink).masterRecord();
            if (title.isNull())
                return;
            updateParent(item, title, m_itemTable, m_titleLink);
            pullUpFromTitle(title);
            return;
        }
    }

    void pullUpFromNormItem(const TDXRecord &norm)
    {
        if (!hasFlag(norm))
            return;
        const TDXTable options = norm.table().model().findTable(pdnBusinessDB, ptnOption);
        if (options.isNull())
            return;
        const bool billPriced = options.records(0).asInteger(pfnEstiType) == c_nEstiTypeBillPriced;
        const bool underNormTitle = m_tree == FlagTree::SubItemWorks && !billPriced;
        const QString link = m_tree == FlagTree::Measures
                                 ? pfnMeasureItemID
                                 : (billPriced ? pfnBQItemID : pfnNormItemTitleID);
        const TDXRecord parent = norm.findField(link).masterRecord();
        if (parent.isNull())
            return;
        updateParent(norm, parent, ptnNormItem, link);
        if (underNormTitle)
            pullUpFromNormTitle(parent);
        else
            pullUpFromItem(parent);
    }

    FlagTree m_tree;
    QString m_flag;
    QString m_titleTable;
    QString m_titleLink;
    QString m_itemTable;
    QString m_itemLink;
    QSet<int> m_down; // record ids are unique within a model
    QSet<int> m_up;
};

} // namespace

void synchroniseFlag(const TDXRecord &record, FlagTree tree, const QString &flagField)
{
    if (record.isNull() || flagField.isEmpty())
        return;
    FlagSync(tree, flagField).run(record);
}
