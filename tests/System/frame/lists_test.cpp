#include <gtest/gtest.h>

#include "Base/System/utils.h"

TEST(SortedList, EqualKeysPutTheNewestFirst) {
    int a = 1, b = 2, c = 3;
    SortedList<int> list;
    list.Insert(&a, 5);
    list.Insert(&b, 3);
    list.Insert(&c, 5);
    std::vector<int*> order;
    for (int* item = list.First(); item; item = list.Next()) order.push_back(item);
    EXPECT_EQ(order, (std::vector<int*>{&b, &c, &a}));
}
