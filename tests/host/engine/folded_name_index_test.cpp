// Names found regardless of letter case: ASCII and non-ASCII spellings, refused duplicates, and
// removals from the middle of probe runs.

#include "host/util/folded_name_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Named {
    QString name;
};
struct NameOf {
    const QString &operator()(const Named *item) const { return item->name; }
};
using Index = host::FoldedNameIndex<Named, NameOf>;

TEST(FoldedNameIndexTest, FindsEverySpellingThatFoldsAlike)
{
    std::vector<Named> items = {{"Items"}, {QStringLiteral("ÄRGER")}, {"kilo"}, {"Ab_1"}};
    Index index;
    for (Named &item : items)
        ASSERT_TRUE(index.insert(&item));
    struct Case {
        QString name;
        int expected; // index into items, -1 for none
    };
    const std::vector<Case> cases = {
        {"Items", 0},
        {"ITEMS", 0},
        {"iTeMs", 0},
        {QStringLiteral("ärger"), 1},
        {QStringLiteral("\u212Ailo"), 2}, // the Kelvin sign folds to an ASCII k
        {"KILO", 2},
        {"ab_1", 3},
        {"Item", -1},
        {"Itemss", -1},
        {"", -1},
        {QStringLiteral("arger"), -1},
    };
    for (const Case &k : cases) {
        const Named *found = index.value(k.name);
        EXPECT_EQ(found, k.expected < 0 ? nullptr : &items[size_t(k.expected)])
            << k.name.toStdString();
    }
}

TEST(FoldedNameIndexTest, KeepsTheFirstOfAName)
{
    Named first{"Table"}, second{"TABLE"};
    Index index;
    EXPECT_TRUE(index.insert(&first));
    EXPECT_FALSE(index.insert(&second));
    EXPECT_EQ(index.value(u"table"), &first);
    EXPECT_EQ(index.size(), 1u);
}

// Many names share probe runs once the table fills; removing some must leave every other one
// reachable, and the removed ones gone and insertable again.
TEST(FoldedNameIndexTest, RemovalsKeepTheOthersReachable)
{
    std::vector<std::unique_ptr<Named>> items;
    Index index;
    for (int i = 0; i < 2000; ++i) {
        items.push_back(std::make_unique<Named>(Named{QStringLiteral("N%1").arg(i)}));
        ASSERT_TRUE(index.insert(items.back().get()));
    }
    for (int i = 0; i < 2000; i += 3)
        index.remove(items[size_t(i)].get());
    for (int i = 0; i < 2000; ++i) {
        const Named *expected = i % 3 == 0 ? nullptr : items[size_t(i)].get();
        ASSERT_EQ(index.value(QStringLiteral("n%1").arg(i)), expected) << i;
    }
    EXPECT_EQ(index.size(), 2000u - 667u);
    EXPECT_TRUE(index.insert(items[0].get()));
    EXPECT_EQ(index.value(u"N0"), items[0].get());
}

} // namespace
