/*
 * Keeps an ordered sequence of records in chunks and answers both which record is at a position
 * and which position a record has. A binary indexed tree over the chunk sizes turns chunk numbers
 * into positions and back, so an insertion shifts entries in one chunk only. Each record carries
 * its chunk and slot; slots behind an insertion go stale and are renumbered when next asked for.
 * While records are only appended, plain division by the chunk size replaces the tree.
 */
#include "host/engine/internal/record_order.h"
#include "host/engine/internal/tdx_data.h"

#include <algorithm>

namespace host {

namespace {

int lowBit(int i)
{
    return i & -i;
}

} // namespace

// Items before settled have exact slots. Renumbering starts there, so a chunk already settled
// costs nothing.
void OrderChunk::settle()
{
    for (; settled < items.size(); ++settled) {
        items[settled]->chunk = this;
        items[settled]->slot = static_cast<int>(settled);
    }
}

// A stale slot is never below settled, because an insertion lowers settled to its own offset and
// shifts only records from there on. The comparison therefore catches every stale record. Even a
// const lookup may write slots throughout the chunk.
int slotOf(const RecordData *record)
{
    OrderChunk *chunk = record->chunk;
    if (static_cast<size_t>(record->slot) >= chunk->settled)
        chunk->settle();
    return record->slot;
}

// Chunk pointers are kept exact at all times, so slots matter only within one chunk. Both records
// must be in the same order.
bool beforeInOrder(const RecordData *a, const RecordData *b)
{
    return a->chunk->index != b->chunk->index ? a->chunk->index < b->chunk->index
                                              : slotOf(a) < slotOf(b);
}

// Sums the sizes of the first chunks: for 7 it adds nodes 7, 6 and 4, counted from one.
int RecordOrder::prefix(int chunks) const
{
    int sum = 0;
    for (int i = chunks; i > 0; i -= lowBit(i))
        sum += m_tree[static_cast<size_t>(i - 1)];
    return sum;
}

void RecordOrder::addToTree(int chunk, int delta)
{
    const int n = static_cast<int>(m_tree.size());
    for (int i = chunk + 1; i <= n; i += lowBit(i))
        m_tree[static_cast<size_t>(i - 1)] += delta;
}

// Linear, since each node is complete before it is added to its parent: sizes 3, 5, 2, 4 give 3,
// 8, 2, 14.
void RecordOrder::rebuildTree()
{
    const int n = static_cast<int>(m_chunks.size());
    m_tree.assign(static_cast<size_t>(n), 0);
    for (int i = 1; i <= n; ++i) {
        m_tree[static_cast<size_t>(i - 1)] += static_cast<int>(m_chunks[i - 1]->items.size());
        const int parent = i + lowBit(i);
        if (parent <= n)
            m_tree[static_cast<size_t>(parent - 1)] += m_tree[static_cast<size_t>(i - 1)];
    }
}

int RecordOrder::chunkOf(int position, int *offset) const
{
    if (m_uniform) {
        *offset = position % kChunk;
        return position / kChunk;
    }
    // Descend the tree for the last chunk whose prefix is <= position.
    int chunk = 0;
    // With sizes 3, 5, 2 and position 8, step 2 takes the node holding 8, leaving chunk 2 at
    // offset 0. The position must be below the total size, or the result lies past the last chunk.
    int remaining = position;
    int step = 1;
    while (step * 2 <= static_cast<int>(m_tree.size()))
        step *= 2;
    for (; step > 0; step /= 2) {
        const int next = chunk + step;
        if (next <= static_cast<int>(m_tree.size()) &&
            m_tree[static_cast<size_t>(next - 1)] <= remaining) {
            chunk = next;
            remaining -= m_tree[static_cast<size_t>(next - 1)];
        }
    }
    *offset = remaining;
    return chunk;
}

RecordData *RecordOrder::at(int position) const
{
    if (position < 0 || position >= m_size)
        return nullptr;
    int offset = 0;
    const int chunk = chunkOf(position, &offset);
    return m_chunks[static_cast<size_t>(chunk)]->items[static_cast<size_t>(offset)];
}

int RecordOrder::positionOf(const RecordData *record) const
{
    if (m_uniform)
        return record->chunk->index * kChunk + record->slot;
    return prefix(record->chunk->index) + slotOf(record);
}

RecordData *RecordOrder::after(const RecordData *record) const
{
    const OrderChunk *chunk = record->chunk;
    const size_t next = static_cast<size_t>(slotOf(record)) + 1;
    if (next < chunk->items.size())
        return chunk->items[next];
    const size_t following = static_cast<size_t>(chunk->index) + 1;
    return following < m_chunks.size() ? m_chunks[following]->items[0] : nullptr;
}

void RecordOrder::pushChunk()
{
    auto chunk = std::make_unique<OrderChunk>();
    chunk->index = static_cast<int>(m_chunks.size());
    m_chunks.push_back(std::move(chunk));
    // Tree node i covers chunks (i - lowBit(i), i]; the new chunk is still empty.
    const int i = static_cast<int>(m_chunks.size());
    m_tree.push_back(prefix(i - 1) - prefix(i - lowBit(i)));
}

void RecordOrder::split(int chunkIndex)
{
    OrderChunk *full = m_chunks[static_cast<size_t>(chunkIndex)].get();
    auto half = std::make_unique<OrderChunk>();
    full->items.moveTail(full->items.size() / 2, &half->items);
    full->settled = std::min(full->settled, full->items.size());
    // Lazy renumbering cannot do this later, as slotOf reaches the chunk through the record's own
    // pointer.
    half->settle(); // its records must point at it
    m_chunks.insert(m_chunks.begin() + chunkIndex + 1, std::move(half));
    for (size_t i = static_cast<size_t>(chunkIndex) + 1; i < m_chunks.size(); ++i)
        m_chunks[i]->index = static_cast<int>(i);
    // Inserting a chunk in the middle changes which chunks the later nodes cover.
    rebuildTree();
}

void RecordOrder::insert(int position, RecordData *record)
{
    position = std::max(0, std::min(position, m_size));
    if (position == m_size) {
        if (m_chunks.empty() || m_chunks.back()->items.size() >= static_cast<size_t>(kChunk))
            pushChunk();
        OrderChunk *last = m_chunks.back().get();
        last->items.push_back(record);
        record->chunk = last;
        record->slot = static_cast<int>(last->items.size()) - 1;
        // Extends the settled range only if it reached the previous end; otherwise stale slots
        // would count as exact.
        if (last->settled == last->items.size() - 1)
            last->settled = last->items.size();
        addToTree(last->index, 1);
        ++m_size;
        return;
    }
    int offset = 0;
    const int chunkIndex = chunkOf(position, &offset);
    OrderChunk *chunk = m_chunks[static_cast<size_t>(chunkIndex)].get();
    chunk->items.insert(static_cast<size_t>(offset), record);
    record->chunk = chunk;
    record->slot = offset;
    chunk->settled = std::min(chunk->settled, static_cast<size_t>(offset));
    addToTree(chunkIndex, 1);
    ++m_size;
    // Chunks may now differ in size, so division no longer finds positions; only assign restores
    // it.
    m_uniform = false;
    if (chunk->items.size() > static_cast<size_t>(2 * kChunk))
        split(chunkIndex);
}

void RecordOrder::assign(const QVector<RecordData *> &records)
{
    m_chunks.clear();
    m_tree.clear();
    m_size = 0;
    m_uniform = true;
    for (RecordData *record : records)
        append(record);
}

QVector<RecordData *> RecordOrder::toVector() const
{
    QVector<RecordData *> all;
    all.reserve(m_size);
    for (const auto &chunk : m_chunks)
        for (RecordData *record : chunk->items)
            all.append(record);
    return all;
}

} // namespace host
