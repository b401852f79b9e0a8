// The set of paragraphs waiting for composition, checked against std::set
// as the reference: a long random mix of marks and unmarks across word
// boundaries, then every query and the ascending walk.

#include "textengine/document/FTDirtyIndexes.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

void expectSame(const FTDirtyIndexes& set, const std::set<int32_t>& reference, int32_t limit)
{
    EXPECT_EQ(set.size(), reference.size());
    EXPECT_EQ(set.empty(), reference.empty());
    EXPECT_EQ(std::vector<int32_t>(set.begin(), set.end()), std::vector<int32_t>(reference.begin(), reference.end()));
    for (int32_t i = -2; i < limit; ++i)
        ASSERT_EQ(set.count(i), reference.count(i)) << i;
}

} // namespace

TEST(FTDirtyIndexesTest, AgreesWithAnOrderedSet)
{
    std::mt19937 random(7);
    FTDirtyIndexes set;
    std::set<int32_t> reference;
    for (int step = 0; step < 5000; ++step) {
        const int32_t index = static_cast<int32_t>(random() % 300) - 2;
        if (random() % 3 == 0) {
            EXPECT_EQ(set.erase(index), reference.erase(index)) << index;
        } else {
            EXPECT_EQ(set.insert(index), index >= 0 && reference.insert(index).second) << index;
        }
    }
    expectSame(set, reference, 320);
    EXPECT_TRUE(set == reference);

    set.clear();
    reference.clear();
    expectSame(set, reference, 320);
    EXPECT_EQ(set.begin(), set.end());
}
