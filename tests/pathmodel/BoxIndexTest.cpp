/*
 * Checks BoxIndex against a brute-force test of every box with overlapsXY. The test boxes mix
 * points, axis lines, tiny boxes and wide boxes. Queries and found lists must match exactly. The
 * overlap lists use one flat items array with an offsets array, and the slice for box i runs from
 * offsets[i] to offsets[i + 1].
 */
#include "pathmodel/BoxIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Reference answer that every index result is compared with: it yields indices in ascending order
// and each at most once, so the index must report them the same way.
std::vector<int> overlappingByTestingAll(const std::vector<BoundingBox>& boxes,
                                         const BoundingBox& query)
{
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        if (boxes[i].overlapsXY(query)) {
            found.push_back(i);
        }
    }
    return found;
}

// Builds a flat box with (x, y) as its lower corner; a zero width or height gives a line, and both
// zero give a point.
BoundingBox boxAt(double x, double y, double w, double h)
{
    return BoundingBox(Vertex3D(x, y, 0), Vertex3D(x + w, y + h, 0));
}

// Boxes of every size together, as the offsets of a gear give them: many
// tiny ones, points, lines along an axis, and corner arcs that grow to span
// the whole drawing.
std::vector<BoundingBox> mixedBoxes(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-50.0, 50.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<BoundingBox> boxes;
    for (int i = 0; i < count; ++i) {
        const double x = place(random);
        const double y = place(random);
        switch (i % 5) {
        case 0:
            boxes.push_back(boxAt(x, y, 0.0, 0.0));
            break;
        case 1:
            boxes.push_back(boxAt(x, y, 0.2 * unit(random), 0.0));
            break;
        case 2:
            // Raising the draw to the fourth power keeps most of these boxes narrow: a draw of 0.5
            // gives 120 * 0.0625 = 7.5, while 0.9 gives about 78.7, wider than half the -50..50
            // placement range.
            boxes.push_back(boxAt(x, y, 120.0 * std::pow(unit(random), 4), 60.0 * unit(random)));
            break;
        default:
            boxes.push_back(boxAt(x, y, 0.3 * unit(random), 0.3 * unit(random)));
            break;
        }
    }
    return boxes;
}

TEST(BoxIndex, AnswersWhatTestingEveryBoxAnswersForBoxesOfAnySize)
{
    const std::vector<BoundingBox> boxes = mixedBoxes(3000, 11);
    const BoxIndex index(boxes);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(-70.0, 70.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<int> found;
    for (int q = 0; q < 400; ++q) {
        // The scale cycles with q % 4: 200, then 10, then 0.5 twice, so half the queries are tiny
        // and a quarter cover most of the drawing.
        const double scale = q % 4 == 0 ? 200.0 : q % 4 == 1 ? 10.0 : 0.5;
        const BoundingBox query =
            boxAt(place(random), place(random), scale * unit(random), scale * unit(random));
        index.overlapping(query, found);
        // found is reused across queries, so overlapping must replace its contents rather than add
        // to them for this equality to hold.
        ASSERT_EQ(found, overlappingByTestingAll(boxes, query)) << "query " << q;
    }
    // Far outside, and larger than the whole extent many times over.
    for (const BoundingBox& query : {boxAt(1e9, 1e9, 1, 1), boxAt(-1e12, -1e12, 2e12, 2e12),
                                     boxAt(-1e12, 0, 2e12, 0), boxAt(49.9, -1e12, 0, 2e12)}) {
        // These queries are far away, cover the extent many times over, or have zero height or
        // zero width, and they must still match the brute-force answer.
        index.overlapping(query, found);
        EXPECT_EQ(found, overlappingByTestingAll(boxes, query));
    }
}

// The lists of every other box and those of the later boxes alone.
TEST(BoxIndex, OverlapListsNameEveryOtherOverlappingBox)
{
    const std::vector<BoundingBox> boxes = mixedBoxes(1500, 3);
    const BoxIndex index(boxes);
    for (const bool laterOnly : {false, true}) {
        const BoxIndex::OverlapLists lists =
            laterOnly ? index.laterOverlapLists() : index.overlapLists();
        // One offset per box plus a closing one, so the slice bounds for the last box exist.
        ASSERT_EQ(lists.offsets.size(), boxes.size() + 1);
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            std::vector<int> expected = overlappingByTestingAll(boxes, boxes[i]);
            // With laterOnly only indices above i remain; otherwise only i itself is removed, so a
            // box counts its identical duplicates but never itself.
            expected.erase(std::remove_if(expected.begin(), expected.end(),
                                          [&](int j) { return laterOnly ? j <= i : j == i; }),
                           expected.end());
            // Box i's list is the items slice between its offset and the next one.
            const std::vector<int> got(lists.items.begin() + lists.offsets[i],
                                       lists.items.begin() + lists.offsets[i + 1]);
            ASSERT_EQ(got, expected) << "box " << i << (laterOnly ? ", later only" : "");
        }
    }
}

TEST(BoxIndex, BoxesThatAreNotFiniteAreStillAnswered)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<BoundingBox> boxes = mixedBoxes(200, 7);
    // An infinite-width strip and an all-NaN box; the index must agree with whatever overlapsXY
    // says for them.
    boxes.push_back(BoundingBox(Vertex3D(-inf, 0, 0), Vertex3D(inf, 1, 0)));
    boxes.push_back(BoundingBox(Vertex3D(nan, nan, 0), Vertex3D(nan, nan, 0)));
    boxes.push_back(boxAt(3, 3, 0, 0));
    const BoxIndex index(boxes);
    std::vector<int> found;
    for (const BoundingBox& query : {boxAt(0, 0, 5, 5), boxAt(-60, 0.5, 1, 0),
                                     BoundingBox(Vertex3D(-inf, -inf, 0), Vertex3D(inf, inf, 0)),
                                     BoundingBox(Vertex3D(nan, 0, 0), Vertex3D(1, 1, 0))}) {
        index.overlapping(query, found);
        EXPECT_EQ(found, overlappingByTestingAll(boxes, query));
    }
}

TEST(BoxIndex, EqualAndEmptyListsAreAnswered)
{
    // Fifty identical point boxes: a point query at the same spot must return all of them, and one
    // 0.1 away must return none.
    const std::vector<BoundingBox> same(50, boxAt(2, 2, 0, 0));
    std::vector<int> found;
    BoxIndex(same).overlapping(boxAt(2, 2, 0, 0), found);
    EXPECT_EQ(found.size(), same.size());
    BoxIndex(same).overlapping(boxAt(2.1, 2, 0, 0), found);
    EXPECT_TRUE(found.empty());
    // An empty box list answers queries with nothing and gives empty overlap lists.
    BoxIndex({}).overlapping(boxAt(0, 0, 1, 1), found);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(BoxIndex({}).overlapLists().items.empty());
}

} // namespace
