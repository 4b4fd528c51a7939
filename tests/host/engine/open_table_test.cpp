// The shared open-addressing table on its own: entries whose keys collide, removed in random
// order from the middle of probe runs (the backward shift must keep the rest reachable), and
// entries found by a match on what they hold rather than a stored key.

#include "host/util/open_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

struct Slot {
    quint64 hash = 0;
    int value = 0; // 0 marks an empty slot
    bool empty() const { return value == 0; }
    quint64 key() const { return hash; }
};
using Table = host::OpenTable<Slot>;

// Few distinct hashes over many values: long runs that wrap and interleave.
quint64 hashOf(int value)
{
    return quint64(value % 7);
}

const Slot *findValue(const Table &table, int value)
{
    return table.find(hashOf(value), [&](const Slot &slot) { return slot.value == value; });
}

bool insertValue(Table &table, int value)
{
    Slot &slot =
        table.slotFor(hashOf(value), [&](const Slot &held) { return held.value == value; });
    if (!slot.empty())
        return false;
    slot = Slot{hashOf(value), value};
    table.added();
    return true;
}

TEST(OpenTableTest, CollidingEntriesStayReachableThroughRandomInsertsAndRemovals)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, 200);
    Table table;
    std::map<int, bool> held;
    for (int step = 0; step < 5000; ++step) {
        const int value = pick(random);
        if (random() % 2) {
            EXPECT_EQ(insertValue(table, value), !held[value]) << "insert " << value;
            held[value] = true;
        } else if (const Slot *slot = findValue(table, value)) {
            ASSERT_TRUE(held[value]) << "found removed " << value;
            table.remove(slot);
            held[value] = false;
        } else {
            ASSERT_FALSE(held[value]) << "lost " << value;
        }
        if (step % 250 == 0) {
            size_t count = 0;
            for (const auto &entry : held) {
                const Slot *slot = findValue(table, entry.first);
                ASSERT_EQ(slot != nullptr, entry.second) << "value " << entry.first;
                if (slot) {
                    EXPECT_EQ(slot->value, entry.first);
                }
                count += entry.second;
            }
            EXPECT_EQ(table.size(), count);
        }
    }
}

TEST(OpenTableTest, EmptyTableFindsNothingAndRemovingTheLastEntryEmptiesIt)
{
    Table table;
    EXPECT_EQ(findValue(table, 3), nullptr);
    ASSERT_TRUE(insertValue(table, 3));
    ASSERT_FALSE(insertValue(table, 3));
    table.remove(findValue(table, 3));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(findValue(table, 3), nullptr);
    EXPECT_TRUE(insertValue(table, 3));
}

} // namespace
