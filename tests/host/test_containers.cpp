#include "TARVHashMap.h"

#include <gtest/gtest.h>

TEST(HashMap, Basic) {
    TARVHashMap<unsigned, int> m;
    m.put(3, 4);
    EXPECT_EQ(*m.get(3), 4);
}
