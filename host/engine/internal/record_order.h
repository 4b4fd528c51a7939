#pragma once

// The order of a table's placed records. Private to host/engine.
//
// Records sit in chunks of at most 2 * kChunk pointers, and a Fenwick tree over the chunk sizes
// answers "which record is at position p" and "at which position is this record" in O(log n).
// An insert into the middle moves at most one chunk's pointers instead of renumbering every
// record behind it, so k inserts into n records cost O(k (log n + kChunk)), not O(k n).
// Each record knows its chunk and its slot in it; (chunk index, slot) compares like the
// position, without a tree walk. An insert does not write the slots of the records it moves:
// the chunk remembers from where its slots are stale and renumbers them when one is read, as
// the records behind an insert sit scattered in memory and most inserts never ask.

#include <QVector>

#include <algorithm>
#include <memory>
#include <vector>

namespace host {

struct RecordData;

constexpr int kOrderChunk = 64;

// A chunk's records, held in the chunk itself: an insert at a random place then reads one
// allocation instead of two.
class ChunkItems {
public:
    size_t size() const { return m_size; }
    RecordData *operator[](size_t i) const { return m_items[i]; }
    RecordData *const *begin() const { return m_items; }
    RecordData *const *end() const { return m_items + m_size; }
    void insert(size_t at, RecordData *record)
    {
        std::copy_backward(m_items + at, m_items + m_size, m_items + m_size + 1);
        m_items[at] = record;
        ++m_size;
    }
    void push_back(RecordData *record) { m_items[m_size++] = record; }
    // Moves the items from `from` on to the end of `to`.
    void moveTail(size_t from, ChunkItems *to)
    {
        std::copy(m_items + from, m_items + m_size, to->m_items + to->m_size);
        to->m_size += m_size - from;
        m_size = from;
    }

private:
    size_t m_size = 0;
    RecordData *m_items[2 * kOrderChunk + 1]; // one over: an insert splits a chunk after it
};

struct OrderChunk {
    int index = 0; // place among the order's chunks
    ChunkItems items;
    size_t settled = 0; // the slots of items[0, settled) are right
    // Makes the slots of every item right.
    void settle();
};

class RecordOrder {
public:
    static constexpr int kChunk = kOrderChunk;

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    RecordData *at(int position) const;
    // The position of a placed record of this order.
    int positionOf(const RecordData *record) const;
    // The record behind a placed record of this order, or null behind the last.
    RecordData *after(const RecordData *record) const;
    // position is clamped to [0, size()].
    void insert(int position, RecordData *record);
    void append(RecordData *record) { insert(m_size, record); }
    // Replaces the order (after a sort).
    void assign(const QVector<RecordData *> &records);
    QVector<RecordData *> toVector() const;

    class const_iterator {
    public:
        const_iterator(const RecordOrder *order, size_t chunk, size_t slot)
            : m_order(order), m_chunk(chunk), m_slot(slot)
        {
        }
        RecordData *operator*() const { return m_order->m_chunks[m_chunk]->items[m_slot]; }
        const_iterator &operator++()
        {
            if (++m_slot == m_order->m_chunks[m_chunk]->items.size()) {
                ++m_chunk;
                m_slot = 0;
            }
            return *this;
        }
        bool operator!=(const const_iterator &other) const
        {
            return m_chunk != other.m_chunk || m_slot != other.m_slot;
        }

    private:
        const RecordOrder *m_order;
        size_t m_chunk;
        size_t m_slot;
    };
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, m_chunks.size(), 0); }

private:
    int prefix(int chunks) const; // records in the first `chunks` chunks
    int chunkOf(int position, int *offset) const;
    void addToTree(int chunk, int delta);
    void pushChunk();
    void rebuildTree();
    void split(int chunk);

    std::vector<std::unique_ptr<OrderChunk>> m_chunks; // never empty chunks
    std::vector<int> m_tree;                           // Fenwick tree, 1-based
    int m_size = 0;
    bool m_uniform = true; // every chunk but the last holds exactly kChunk records
};

// Whether a comes before b in their table's order (both placed in the same table).
bool beforeInOrder(const RecordData *a, const RecordData *b);
// The record's slot in its chunk (placed records only).
int slotOf(const RecordData *record);

} // namespace host
