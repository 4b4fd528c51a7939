#pragma once

// Items found by name regardless of letter case: an open-addressing table (OpenTable) of
// (hash, item) slots. The items keep their own names and the index no key of its own, so adding
// a name allocates nothing, growing reads the slots alone, and an ASCII name is folded on the
// stack. A node-based hash of folded copies cost each database of a file three scattered
// allocations and a walk over them to free; past the caches' size that grew faster than the file.

#include "host/util/open_table.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstddef>

namespace host {

namespace folded {

inline bool isAscii(QStringView name)
{
    for (const QChar ch : name) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

inline ushort foldAscii(ushort u)
{
    return u >= 'A' && u <= 'Z' ? ushort(u + ('a' - 'A')) : u;
}

// The hash of the name's case-folded text; one value for every spelling that folds alike.
inline uint hash(QStringView name)
{
    if (!isAscii(name))
        return qHash(name.toString().toCaseFolded());
    QVarLengthArray<QChar, 64> folded(name.size());
    for (int i = 0; i < name.size(); ++i)
        folded[i] = QChar(foldAscii(name[i].unicode()));
    return qHash(QStringView(folded.constData(), folded.size()));
}

inline bool equal(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
                return false;
        }
        return true;
    }
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

} // namespace folded

// NameOf: a callable giving an item's name (const QString &); the name must not change while the
// item is in the index. Names are unique by their folded text: insert keeps the first.
template <class T, class NameOf> class FoldedNameIndex {
public:
    T *value(QStringView name) const
    {
        const uint h = folded::hash(name);
        const Slot *slot = m_table.find(h, [h, name](const Slot &s) {
            return s.hash == h && folded::equal(NameOf()(s.item), name);
        });
        return slot ? slot->item : nullptr;
    }

    // False, and nothing changes, when an item of the same folded name is there already.
    bool insert(T *item)
    {
        Q_ASSERT(item);
        const QString &name = NameOf()(item);
        const uint h = folded::hash(name);
        Slot &slot = m_table.slotFor(h, [h, &name](const Slot &s) {
            return s.hash == h && folded::equal(NameOf()(s.item), name);
        });
        if (!slot.empty())
            return false;
        slot = Slot{h, item};
        m_table.added();
        return true;
    }

    // Removes the item itself (not another of the same name).
    void remove(const T *item)
    {
        const Slot *slot = m_table.find(folded::hash(NameOf()(item)),
                                        [item](const Slot &s) { return s.item == item; });
        if (slot)
            m_table.remove(slot);
    }

    size_t size() const { return m_table.size(); }

private:
    struct Slot {
        uint hash = 0;
        T *item = nullptr;
        bool empty() const { return !item; }
        quint64 key() const { return hash; }
    };

    OpenTable<Slot> m_table;
};

} // namespace host
