#pragma once

// Open addressing with linear probing over a power-of-two table of slots, each entry placed by
// Fibonacci hashing of its key, removal by backward shift (no tombstones). The engine's id map
// and folded-name indexes are built on it; it holds no key of its own, only the caller's slots.
//
// A Slot is a small struct with `bool empty() const` (a default-constructed slot is empty) and
// `quint64 key() const` (the hash its home slot is found from).

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace host {

template <class Slot> class OpenTable {
public:
    size_t size() const { return m_count; }

    // The first slot the probe from the key's home meets that `match` accepts, or null.
    template <class Match> const Slot *find(quint64 key, Match match) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = home(key);; i = next(i)) {
            const Slot &slot = m_slots[i];
            if (slot.empty())
                return nullptr;
            if (match(slot))
                return &slot;
        }
    }

    // Where an entry of the key goes: the slot of one `match` accepts, or the empty slot ending
    // the probe (then call added() once it is filled). Room for one more entry is made first.
    template <class Match> Slot &slotFor(quint64 key, Match match)
    {
        reserve(m_count + 1);
        size_t i = home(key);
        while (!m_slots[i].empty() && !match(m_slots[i]))
            i = next(i);
        return m_slots[i];
    }
    void added()
    {
        ++m_count;
        Q_ASSERT(m_count * kLoadDenominator <= m_slots.size() * kLoadNumerator);
    }

    // Grows the table so that `count` entries keep it at most 3/4 full.
    void reserve(size_t count)
    {
        size_t size = m_slots.empty() ? kMinSlots : m_slots.size();
        while (count * kLoadDenominator > size * kLoadNumerator)
            size *= 2;
        if (size != m_slots.size())
            rebuild(size);
    }

    // Shrinks a table sized for many more entries than it holds to the smallest size that
    // holds them at most 3/4 full; one that needs half its size or more stays.
    void shrinkToFit()
    {
        size_t size = kMinSlots;
        while (size_t(m_count) * kLoadDenominator > size * kLoadNumerator)
            size *= 2;
        if (size * 2 < m_slots.size())
            rebuild(size);
    }

    // Empties a slot of the table, moving up each later slot of the run whose home is not
    // between the hole and itself, so every entry stays reachable from its home.
    void remove(const Slot *slot)
    {
        Q_ASSERT(slot >= m_slots.data() && slot < m_slots.data() + m_slots.size());
        Q_ASSERT(!slot->empty());
        size_t i = size_t(slot - m_slots.data());
        for (size_t j = next(i); !m_slots[j].empty(); j = next(j)) {
            const size_t from = home(m_slots[j].key());
            if (((j - from) & mask()) >= ((j - i) & mask())) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot();
        --m_count;
    }

    // The key's home slot, for a prefetch ahead of an insert (the table sized already).
    const Slot *homeOf(quint64 key) const
    {
        Q_ASSERT(!m_slots.empty());
        return &m_slots[home(key)];
    }

private:
    static constexpr size_t kMinSlots = 16;
    // At most 3/4 full: probes stay short, and a table is never full, so every probe ends.
    static constexpr size_t kLoadNumerator = 3;
    static constexpr size_t kLoadDenominator = 4;

    size_t mask() const { return m_slots.size() - 1; }
    size_t next(size_t i) const { return (i + 1) & mask(); }
    size_t home(quint64 key) const
    {
        // Fibonacci hashing: keys that differ in their low bits (consecutive ids, names that
        // differ in their last characters) spread over the table.
        return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void rebuild(size_t size)
    {
        Q_ASSERT(size >= kMinSlots && (size & (size - 1)) == 0);
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot());
        m_shift = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --m_shift;
        for (const Slot &slot : old) {
            if (slot.empty())
                continue;
            size_t i = home(slot.key());
            while (!m_slots[i].empty())
                i = next(i);
            m_slots[i] = slot;
        }
    }

    // Kept small: every database and every table holds at least one.
    std::vector<Slot> m_slots;
    quint32 m_count = 0;
    quint8 m_shift = 64;
};

} // namespace host
