#pragma once

#include "pathmodel/IntersectionItem.h"

#include <vector>

// The crossings of two primitives in the order they were found, with counters
// of the location kinds on either side.
class IntersectionList
{
public:
    void add(const IntersectionItem& item);
    void addAll(const std::vector<IntersectionItem>& items);

    const std::vector<IntersectionItem>& items() const { return items_; }
    int size() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }

    // The items whose kind on a matches maskA and whose kind on b matches
    // maskB, in order.
    std::vector<IntersectionItem> filter(int maskA, int maskB) const;
    IntersectionList filteredCopy(int maskA, int maskB) const;
    int countMatching(int maskA, int maskB) const;

    // Items that lie on both primitives.
    int onBothCount() const { return onBothCount_; }
    // Per-side counters: side a for false, side b for true.
    int beforeCount(bool sideB) const { return sideB ? beforeB_ : beforeA_; }
    int afterCount(bool sideB) const { return sideB ? afterB_ : afterA_; }
    int offArcCount(bool sideB) const { return sideB ? offArcB_ : offArcA_; }
    int onCount(bool sideB) const { return sideB ? onB_ : onA_; }

    void shiftPositions(double da, double db);

private:
    std::vector<IntersectionItem> items_;
    int onBothCount_ = 0;
    int beforeA_ = 0;
    int beforeB_ = 0;
    int afterA_ = 0;
    int afterB_ = 0;
    int offArcA_ = 0;
    int offArcB_ = 0;
    int onA_ = 0;
    int onB_ = 0;
};
