/*
 * Keeps crossings in the order they arrive while add tallies each item's location kind on either
 * side, so the counters agree with items_ only as long as every item goes through add or addAll.
 * filter and countMatching test kinds against bit masks, and shiftPositions moves positions
 * without touching any counter.
 */
#include "pathmodel/IntersectionList.h"

#include "pathmodel/PathPrimitive.h"

namespace {

// Kinds other than these four leave every counter unchanged.
void countKind(int kind, int& before, int& after, int& offArc, int& on)
{
    switch (kind) {
    case BEFORE_START:
        ++before;
        break;
    case AFTER_END:
        ++after;
        break;
    case OFF_ARC:
        ++offArc;
        break;
    case ON_PRIMITIVE:
        ++on;
        break;
    default:
        break;
    }
}

} // namespace

void IntersectionList::add(const IntersectionItem& item)
{
    if (item.kindA == ON_PRIMITIVE && item.kindB == ON_PRIMITIVE) {
        ++onBothCount_;
    }
    countKind(item.kindA, beforeA_, afterA_, offArcA_, onA_);
    countKind(item.kindB, beforeB_, afterB_, offArcB_, onB_);
    items_.push_back(item);
}

void IntersectionList::addAll(const std::vector<IntersectionItem>& items)
{
    for (const IntersectionItem& item : items) {
        add(item);
    }
}

std::vector<IntersectionItem> IntersectionList::filter(int maskA, int maskB) const
{
    std::vector<IntersectionItem> kept;
    for (const IntersectionItem& item : items_) {
        // A kind is kept when it shares a bit with its mask, so a mask of zero keeps nothing.
        if ((item.kindA & maskA) != 0 && (item.kindB & maskB) != 0) {
            kept.push_back(item);
        }
    }
    return kept;
}

IntersectionList IntersectionList::filteredCopy(int maskA, int maskB) const
{
    IntersectionList copy;
    // Going through addAll recounts the kinds, so the copy's counters describe only the kept
    // items.
    copy.addAll(filter(maskA, maskB));
    return copy;
}

int IntersectionList::countMatching(int maskA, int maskB) const
{
    int count = 0;
    for (const IntersectionItem& item : items_) {
        if ((item.kindA & maskA) != 0 && (item.kindB & maskB) != 0) {
            ++count;
        }
    }
    return count;
}

void IntersectionList::shiftPositions(double da, double db)
{
    for (IntersectionItem& item : items_) {
        item.positionA += da;
        item.positionB += db;
    }
}
