#pragma once

// Items found by name regardless of letter case: open addressing over a power-of-two table of
// (hash, item) slots. The items keep their own names and the index no key of its own, so adding
// a name allocates nothing, growing reads the slots alone, and an ASCII name is folded on the
// stack. A node-based hash of folded copies cost each database of a file three scattered
// allocations and a walk over them to free; past the caches' size that grew faster than the file.

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstddef>
#include <vector>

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
        if (m_slots.empty())
            return nullptr;
        const uint h = folded::hash(name);
        for (size_t i = slotOf(h);; i = (i + 1) & mask()) {
            const Slot &slot = m_slots[i];
            if (!slot.item)
                return nullptr;
            if (slot.hash == h && folded::equal(NameOf()(slot.item), name))
                return slot.item;
        }
    }

    // False, and nothing changes, when an item of the same folded name is there already.
    bool insert(T *item)
    {
        if ((size_t(m_count) + 1) * 4 > m_slots.size() * 3)
            rebuild(m_slots.empty() ? 16 : m_slots.size() * 2);
        const QString &name = NameOf()(item);
        const uint h = folded::hash(name);
        size_t i = slotOf(h);
        for (; m_slots[i].item; i = (i + 1) & mask()) {
            if (m_slots[i].hash == h && folded::equal(NameOf()(m_slots[i].item), name))
                return false;
        }
        m_slots[i] = Slot{h, item};
        ++m_count;
        return true;
    }

    // Removes the item itself (not another of the same name).
    void remove(const T *item)
    {
        if (m_slots.empty())
            return;
        size_t i = slotOf(folded::hash(NameOf()(item)));
        for (; m_slots[i].item != item; i = (i + 1) & mask()) {
            if (!m_slots[i].item)
                return;
        }
        // Backward shift: move up each later slot of the run whose home is not between the hole
        // and itself, so every remaining item stays reachable from its home without tombstones.
        for (size_t j = (i + 1) & mask(); m_slots[j].item; j = (j + 1) & mask()) {
            const size_t home = slotOf(m_slots[j].hash);
            if (((j - home) & mask()) >= ((j - i) & mask())) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot();
        --m_count;
    }

    size_t size() const { return m_count; }

private:
    struct Slot {
        uint hash = 0;
        T *item = nullptr;
    };
    size_t mask() const { return m_slots.size() - 1; }
    size_t slotOf(uint h) const
    {
        // Fibonacci hashing: names that differ in their last characters spread over the table.
        return static_cast<size_t>((quint64(h) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void rebuild(size_t size)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot());
        m_shift = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --m_shift;
        for (const Slot &slot : old) {
            if (!slot.item)
                continue;
            size_t i = slotOf(slot.hash);
            while (m_slots[i].item)
                i = (i + 1) & mask();
            m_slots[i] = slot;
        }
    }

    // Kept small: every database and every table holds one.
    std::vector<Slot> m_slots;
    quint32 m_count = 0;
    quint8 m_shift = 64;
};

} // namespace host
