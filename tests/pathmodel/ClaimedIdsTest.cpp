#include "pathmodel/ClaimedIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr unsigned kPage = 1u << 18;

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

// Ids as a file saved late in a long session holds them: close together, far
// from 0, each collection after its parts.
std::vector<unsigned> savedLate()
{
    std::vector<unsigned> ids;
    for (unsigned part = 0; part < 60000; ++part) {
        const unsigned first = 5000000 + part * 6;
        ids.push_back(first + 5);
        for (unsigned piece = 0; piece < 5; ++piece) {
            ids.push_back(first + piece);
        }
    }
    return ids;
}

// One id on each of many pages, then runs that come to lie among them.
std::vector<unsigned> scatteredThenDense()
{
    std::vector<unsigned> ids;
    for (unsigned i = 0; i < 16000; ++i) {
        ids.push_back(i * kPage + 7);
    }
    for (unsigned id = 5 * kPage; id < 5 * kPage + 300000; ++id) {
        if (id % kPage != 7) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<unsigned> descending()
{
    std::vector<unsigned> ids;
    for (unsigned id = 400000; id > 0; --id) {
        ids.push_back(id);
    }
    return ids;
}

struct Order
{
    const char* name;
    std::vector<unsigned> (*ids)();
};

const Order kOrders[] = {{"many", manyIds},
                         {"saved late", savedLate},
                         {"scattered then dense", scatteredThenDense},
                         {"descending", descending}};

TEST(ClaimedIds, EveryIdIsClaimedOnceInAnyOrder)
{
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.name);
        const std::vector<unsigned> ids = order.ids();
        ClaimedIds claimed;
        for (const unsigned id : ids) {
            ASSERT_FALSE(claimed.contains(id)) << id;
            ASSERT_TRUE(claimed.claim(id)) << id;
        }
        ASSERT_EQ(claimed.size(), ids.size());
        for (const unsigned id : ids) {
            ASSERT_TRUE(claimed.contains(id)) << id;
            ASSERT_FALSE(claimed.claim(id)) << id;
        }
        EXPECT_EQ(claimed.size(), ids.size()) << "a refused claim adds nothing";
        EXPECT_EQ(claimed.highest(), *std::max_element(ids.begin(), ids.end()));
    }
}

TEST(ClaimedIds, IdsNeverClaimedAreNotClaimed)
{
    ClaimedIds claimed;
    EXPECT_FALSE(claimed.contains(0)) << "an empty table";
    EXPECT_FALSE(claimed.contains(std::numeric_limits<unsigned>::max()));
    for (unsigned id = 2; id < 20000; id += 2) {
        claimed.claim(id);
    }
    for (unsigned id = 1; id < 20000; id += 2) {
        ASSERT_FALSE(claimed.contains(id)) << id;
    }
    EXPECT_EQ(claimed.highest(), 19998u);
    claimed.clear();
    EXPECT_FALSE(claimed.contains(2));
    EXPECT_EQ(claimed.size(), 0u);
    EXPECT_EQ(claimed.highest(), 0u);
    EXPECT_TRUE(claimed.claim(2)) << "a cleared table takes ids again";

    ClaimedIds scattered;
    for (const unsigned id : scatteredThenDense()) {
        scattered.claim(id);
    }
    for (const unsigned id : {6u, 8u, 3 * kPage + 6, 3 * kPage + 8, 5 * kPage + 300000}) {
        EXPECT_FALSE(scattered.contains(id)) << id;
    }
}

// The memory stays near a bit per id of the range the ids use, wherever it
// lies; ids scattered over the whole range cannot make a page each.
TEST(ClaimedIds, MemoryStaysNearABitPerIdOfTheRange)
{
    ClaimedIds late;
    for (const unsigned id : savedLate()) {
        late.claim(id);
    }
    EXPECT_LE(late.bytes(), 2 * kPage / 8 + 1024) << "two pages hold 360000 ids";

    ClaimedIds scattered;
    for (unsigned i = 0; i < 16000; ++i) {
        scattered.claim(i * kPage + 7);
    }
    EXPECT_LE(scattered.bytes(), 32 * 16000 + 2 * kPage / 8) << "not a page of 32 KiB each";
}

} // namespace
