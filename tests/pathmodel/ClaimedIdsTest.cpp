#include "pathmodel/ClaimedIds.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Runs of consecutive ids, ids far apart and the ids at both ends of the
// range, many more than the table first has room for.
std::vector<unsigned> manyIds()
{
    std::vector<unsigned> ids{0u, std::numeric_limits<unsigned>::max()};
    for (unsigned id = 1; id <= 40000; ++id) {
        ids.push_back(id);
    }
    for (unsigned id = 1u << 20; id < (1u << 20) + 30000u * 4096u; id += 4096u) {
        ids.push_back(id);
    }
    return ids;
}

TEST(ClaimedIds, EveryIdKeepsTheLineThatClaimedItFirst)
{
    const std::vector<unsigned> ids = manyIds();
    ClaimedIds claimed;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(claimed.claim(ids[i], static_cast<int>(i) + 1), 0) << ids[i];
    }
    ASSERT_EQ(claimed.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(claimed.claim(ids[i], 999999999), static_cast<int>(i) + 1) << ids[i];
        ASSERT_EQ(claimed.lineOf(ids[i]), static_cast<int>(i) + 1) << ids[i];
    }
    EXPECT_EQ(claimed.size(), ids.size()) << "a refused claim adds nothing";
    EXPECT_EQ(claimed.highest(), std::numeric_limits<unsigned>::max());
}

// Ids far above the number claimed so far, that the ids claimed after them
// come to lie among.
TEST(ClaimedIds, HighIdsClaimedFirstKeepTheirLines)
{
    ClaimedIds claimed;
    for (unsigned id = 400000; id > 0; --id) {
        ASSERT_EQ(claimed.claim(id, static_cast<int>(id) + 5), 0) << id;
    }
    for (unsigned id = 1; id <= 400000; ++id) {
        ASSERT_EQ(claimed.lineOf(id), static_cast<int>(id) + 5) << id;
        ASSERT_EQ(claimed.claim(id, 1), static_cast<int>(id) + 5) << id;
    }
    EXPECT_EQ(claimed.size(), 400000u);
    EXPECT_EQ(claimed.lineOf(400001), 0);
}

TEST(ClaimedIds, IdsNeverClaimedHaveNoLine)
{
    ClaimedIds claimed;
    EXPECT_EQ(claimed.lineOf(0), 0) << "an empty table";
    for (unsigned id = 2; id < 20000; id += 2) {
        claimed.claim(id, 7);
    }
    for (unsigned id = 1; id < 20000; id += 2) {
        ASSERT_EQ(claimed.lineOf(id), 0) << id;
    }
    EXPECT_EQ(claimed.highest(), 19998u);
    claimed.clear();
    EXPECT_EQ(claimed.lineOf(2), 0);
    EXPECT_EQ(claimed.size(), 0u);
    EXPECT_EQ(claimed.highest(), 0u);
    EXPECT_EQ(claimed.claim(2, 3), 0) << "a cleared table takes ids again";
}

} // namespace
