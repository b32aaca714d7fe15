// Ordered record lists.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lists.h"

namespace {

// Tests plat::RecordList on Item records. Append adds a zero-filled record after the current one
// and makes it current. Reset followed by Next walks the records in order, and DeleteCurrent
// removes the current record so that the next call to Next reaches its follower. Clear, Create,
// Count, Capacity and Reserve manage the storage; the last test checks that record addresses stay
// put and that a warm list stops allocating.
struct Item {
    int id;
    float payload[3];
};
using List = plat::RecordList<Item>;

// Ids resets and walks to the end, so afterwards the list has no current record and the next
// Append goes to the end.
std::vector<int> Ids(List& list) {
    std::vector<int> ids;
    list.Reset();
    while (list.Next()) ids.push_back(list.Current()->id);
    return ids;
}

void Fill(List& list, int from, int to) {
    // Each appended record becomes current, so the following Append comes after it and the ids run
    // in order.
    for (int id = from; id <= to; ++id) list.Append()->id = id;
}

TEST(RecordList, AppendsInOrderZeroFilledEvenOnReusedNodes) {
    List list;
    Item* first = list.Append();
    EXPECT_EQ(first->id, 0);
    first->id = 1;
    first->payload[2] = 7.0f;
    EXPECT_EQ(list.Current(), first);
    list.Append()->id = 2;
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));

    // Clear empties the list, and the records appended afterwards are zeroed even though
    // payload[2] held 7 before.
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(Ids(list).empty());
    for (int i = 0; i < 2; ++i) {
        const Item* again = list.Append();
        EXPECT_EQ(again->id, 0);
        EXPECT_EQ(again->payload[2], 0.0f);
    }
}

// Deleting during a walk continues with the record that followed, at the
// head, in the middle and at the tail.
TEST(RecordList, DeleteDuringTraversalContinuesWithTheFollower) {
    struct Case {
        std::vector<int> remove;
        std::vector<int> left;
    };
    const Case cases[] = {
        {{1}, {2, 3, 4, 5}},
        {{1, 2}, {3, 4, 5}},
        {{3}, {1, 2, 4, 5}},
        {{2, 3, 4}, {1, 5}},
        {{5}, {1, 2, 3, 4}},
        {{1, 2, 3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        List list;
        Fill(list, 1, 5);
        std::vector<int> visited;
        list.Reset();
        while (list.Next()) {
            const int id = list.Current()->id;
            visited.push_back(id);
            // Deleting the current record skips nothing: the walk below still visits all five ids.
            if (std::find(c.remove.begin(), c.remove.end(), id) != c.remove.end()) list.DeleteCurrent();
        }
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(Ids(list), c.left);
        EXPECT_EQ(list.Count(), c.left.size());
        // Appending after the walk goes to the end.
        list.Append()->id = 9;
        std::vector<int> withNine = c.left;
        withNine.push_back(9);
        EXPECT_EQ(Ids(list), withNine);
    }
}

TEST(RecordList, PositionRules) {
    List list;
    EXPECT_FALSE(list.Next());
    list.DeleteCurrent();   // no current record: nothing happens
    Fill(list, 1, 3);
    list.Reset();
    // After Reset there is no current record, so DeleteCurrent does nothing and the count stays 3.
    EXPECT_EQ(list.Current(), nullptr);
    list.DeleteCurrent();
    EXPECT_EQ(list.Count(), 3u);
    ASSERT_TRUE(list.Next());
    // Record 1 is current, so 7 goes between 1 and 2.
    list.Append()->id = 7;   // after the current record
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 7, 2, 3}));
    // Once the walk has passed the end, Next keeps returning false and Current stays null.
    while (list.Next()) {}
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(list.Current(), nullptr);

    list.Create();   // replaces what the list held
    EXPECT_TRUE(Ids(list).empty());
    Fill(list, 4, 4);
    EXPECT_EQ(Ids(list), (std::vector<int>{4}));
}

// Records stay where they are while the list grows; once warm, a steady
// churn of deletes and appends allocates nothing more.
TEST(RecordList, StableAddressesAndNoGrowthOnceWarm) {
    List list;
    std::vector<Item*> addresses;
    for (int id = 0; id < 300; ++id) {
        Item* item = list.Append();
        item->id = id;
        addresses.push_back(item);
    }
    for (int id = 0; id < 300; ++id) EXPECT_EQ(addresses[id]->id, id);

    // Each frame deletes the head and appends one record at the end, so the count stays 300 and
    // the capacity measured here must not grow.
    const size_t capacity = list.Capacity();
    for (int frame = 0; frame < 1000; ++frame) {
        list.Reset();
        if (list.Next()) list.DeleteCurrent();
        while (list.Next()) {}
        list.Append()->id = 1000 + frame;
    }
    EXPECT_EQ(list.Count(), 300u);
    EXPECT_EQ(list.Capacity(), capacity);

    List reserved;
    // After reserving 100 records, 100 appends need no more capacity.
    ASSERT_TRUE(reserved.Reserve(100));
    const size_t before = reserved.Capacity();
    Fill(reserved, 1, 100);
    EXPECT_EQ(reserved.Capacity(), before);
}

}  // namespace
