// TList: insertion order, walks that survive removals, and the sort the highscores use.
#include <gtest/gtest.h>

#include "platform/TList.h"

namespace {

// Tag tells apart items whose Value is the same, which the sort test needs.
struct Item {
    int Value = 0;
    int Tag = 0;
};

std::vector<int> Values(const TList<Item>& list) {
    std::vector<int> values;
    list.ForEach([&values](Item& item) { values.push_back(item.Value); });
    return values;
}

// The returned pointer is a second reference. A caller that keeps it can still use the item after
// its removal; one that drops it leaves the item to the list alone.
std::shared_ptr<Item> Add(TList<Item>& list, int value, int tag = 0) {
    auto item = std::make_shared<Item>(Item{value, tag});
    list.AddLast(item);
    return item;
}

} // namespace

// Removing the next member during a visit must make the walk skip it, so the successor cannot be
// fixed before the visit. Removing an earlier one must not skip anything: a walk by index would,
// after dropping 1 while at 3, step past 4.
TEST(List, WalkSurvivesRemovalOfTheVisitedAndOtherMembers) {
    struct Case {
        const char* Name;
        int RemoveWhenVisiting; // the value whose visit removes
        int Removed;            // the value removed then
        std::vector<int> Visited;
        std::vector<int> Left;
    };
    const Case cases[] = {
        {"itself", 2, 2, {1, 2, 3, 4}, {1, 3, 4}},
        {"the next one", 2, 3, {1, 2, 4}, {1, 2, 4}},
        {"an earlier one", 3, 1, {1, 2, 3, 4}, {2, 3, 4}},
        {"the last, while visiting it", 4, 4, {1, 2, 3, 4}, {1, 2, 3}},
        {"the first, while visiting it", 1, 1, {1, 2, 3, 4}, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TList<Item> list;
        std::vector<std::shared_ptr<Item>> items;
        for (int value = 1; value <= 4; ++value) items.push_back(Add(list, value));
        std::vector<int> visited;
        list.ForEach([&](Item& item) {
            visited.push_back(item.Value);
            // Values start at 1 and positions at 0, hence the - 1. The vector's own reference
            // keeps the pointer valid here, whatever the list lets go.
            if (item.Value == c.RemoveWhenVisiting) list.Remove(items[size_t(c.Removed - 1)].get());
        });
        EXPECT_EQ(visited, c.Visited);
        EXPECT_EQ(Values(list), c.Left);
        EXPECT_EQ(list.Count(), int(c.Left.size()));
    }
}

TEST(List, VisitedMemberStaysAliveUntilItsVisitEnds) {
    TList<Item> list;
    Add(list, 7); // the list holds the only reference
    int seenAfterRemoval = 0;
    list.ForEach([&](Item& item) {
        list.Remove(&item);
        seenAfterRemoval = item.Value; // would read freed memory if the removal freed it
    });
    EXPECT_EQ(seenAfterRemoval, 7);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(List, MembersAppendedDuringAWalkAreVisited) {
    TList<Item> list;
    Add(list, 1);
    std::vector<int> visited;
    list.ForEach([&](Item& item) {
        visited.push_back(item.Value);
        // Visiting 1 appends 2 and visiting 2 appends 3, each while it is the last member, so the
        // walk must look for a successor after the visit. The condition ends the chain at 3.
        if (item.Value < 3) Add(list, item.Value + 1);
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
}

TEST(List, ClearDuringAWalkEndsIt) {
    TList<Item> list;
    for (int value = 1; value <= 3; ++value) Add(list, value);
    std::vector<int> visited;
    list.ForEach([&](Item& item) {
        visited.push_back(item.Value);
        // Removes the member being visited along with the two still to come, so the walk has to
        // stop after one visit.
        list.Clear();
    });
    EXPECT_EQ(visited, (std::vector<int>{1}));
    EXPECT_EQ(list.Count(), 0);
    // Both ends must be reset, not just the count, or they would still lead to removed members.
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
}

TEST(List, RemoveOfAStrangerChangesNothing) {
    TList<Item> list;
    Add(list, 1);
    Item stranger;
    // Remove goes by address, and this item on the stack was never added.
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_EQ(list.Count(), 1);
}

TEST(List, SortPutsHigherFirstAndReversesTies) {
    TList<Item> list;
    // Tags record the order before the sort.
    const int values[] = {100, 300, 100, 200, 100, 300};
    for (int i = 0; i < 6; ++i) Add(list, values[i], i);
    // A positive result puts the first argument ahead. The comparison never returns 0: for equal
    // values it gives -1 in either order, so the later item moves ahead of the earlier one, and
    // the tags 0, 2, 4 of the value 100 come out as 4, 2, 0.
    list.Sort([](const Item& a, const Item& b) { return a.Value > b.Value ? 1 : -1; });
    std::vector<std::pair<int, int>> order;
    list.ForEach([&](Item& item) { order.emplace_back(item.Value, item.Tag); });
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                         {300, 5}, {300, 1}, {200, 3}, {100, 4}, {100, 2}, {100, 0}}));
    EXPECT_EQ(list.Last()->Tag, 0);
    // A second sort flips the ties back.
    list.Sort([](const Item& a, const Item& b) { return a.Value > b.Value ? 1 : -1; });
    // The two items of 300 stood as 5, 1 after the first sort and are turned round to 1, 5.
    EXPECT_EQ(list.First()->Tag, 1);
}
