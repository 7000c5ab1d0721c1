/*
 * Tests for List and SortedList, walked the way the program walks them: First starts a walk and
 * each Next moves it on, until an item comes back null. The cursor sits in the list itself, since
 * Next takes no argument, so one list has one walk at a time. Walk gathers that walk into a
 * vector, so each test checks order with one comparison. Items are addresses of local ints, so
 * order and identity are checked by pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Base/System/utils.h"

namespace {

template <class L>
std::vector<int*> Walk(L& list) {
    std::vector<int*> order;
    // A null item ends the loop just as the end of the list does, so anything after a null item is
    // never reached.
    for (int* item = list.First(); item; item = list.Next()) order.push_back(item);
    return order;
}

}  // namespace

TEST(SortedList, EqualKeysPutTheNewestFirst) {
    int a = 1, b = 2, c = 3;
    SortedList<int> list;
    list.Insert(&a, 5);
    list.Insert(&b, 3);
    list.Insert(&c, 5);
    // Keys 5, 3, 5 walk as b (key 3) first, then c before a: smaller keys lead, and c, inserted
    // after a with the same key 5, goes ahead of it.
    EXPECT_EQ(Walk(list), (std::vector<int*>{&b, &c, &a}));
}

TEST(List, AppendKeepsOrderAndANullItemEndsTheWalk) {
    int a = 1, b = 2;
    List<int> list;
    list.Append(&a);
    list.Append(nullptr);
    list.Append(&b);
    EXPECT_EQ(Walk(list), (std::vector<int*>{&a}));

    List<int> nullFirst;
    nullFirst.Append(nullptr);
    nullFirst.Append(&a);
    EXPECT_TRUE(Walk(nullFirst).empty());

    SortedList<int> sorted;
    sorted.Insert(&a, 2);
    // The null item's key 1 sorts it before a, so the sorted walk meets null first and gives
    // nothing.
    sorted.Insert(nullptr, 1);
    EXPECT_TRUE(Walk(sorted).empty());
}

// Removing the item a walk stands on lets the walk go on with the next one.
TEST(List, RemoveDuringAWalkAndClear) {
    int a = 1, b = 2, c = 3;
    List<int> list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    std::vector<int*> visited;
    for (int* item = list.First(); item; item = list.Next()) {
        visited.push_back(item);
        if (item == &b) list.Remove(&b);
    }
    // b is visited before its removal and c still follows, so Remove keeps the walk able to reach
    // the node after the removed one.
    EXPECT_EQ(visited, (std::vector<int*>{&a, &b, &c}));
    EXPECT_EQ(Walk(list), (std::vector<int*>{&a, &c}));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.First(), nullptr);
}

// Element nodes come from the heap; only the sentinel uses the memory manager.
TEST(List, OnlyTheSentinelIsATrackedBlock) {
    // Counted from the current count, since the memory manager is global and other code may
    // already hold blocks.
    int before = gMemoryManager.BlockCount();
    {
        int a = 1;
        List<int> list;
        for (int i = 0; i < 10; i++) list.Append(&a);
        // Ten appends add exactly one tracked block, so element nodes are not counted.
        EXPECT_EQ(gMemoryManager.BlockCount(), before + 1);
    }
    EXPECT_EQ(gMemoryManager.BlockCount(), before);
}

TEST(List, AppendAfterRemovingTheLastItemOrClearing) {
    // Appending goes to the remembered last node, which removal and Clear move.
    int a = 1, b = 2, c = 3, d = 4;
    List<int> list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    list.Remove(&c);
    // d follows b only if removing c moved the remembered last node back to b.
    list.Append(&d);
    EXPECT_EQ(Walk(list), (std::vector<int*>{&a, &b, &d}));
    list.Remove(&a);
    list.Remove(&b);
    list.Remove(&d);
    // The list was emptied by removals, so the append goes to an empty list.
    list.Append(&c);
    EXPECT_EQ(Walk(list), (std::vector<int*>{&c}));
    list.Clear();
    list.Append(&b);
    EXPECT_EQ(Walk(list), (std::vector<int*>{&b}));
}
