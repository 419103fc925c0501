#include "pathmodel/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A box spanning more cells than this is tested against every query rather
// than registered cell by cell.
constexpr double kMaxCellsPerBox = 64.0;
// The grid never gets finer than the whole extent divided by this.
constexpr double kMaxCellsPerAxis = 1 << 20;

bool isFinite(const BoundingBox& box)
{
    return std::isfinite(box.min().x()) && std::isfinite(box.min().y()) &&
           std::isfinite(box.max().x()) && std::isfinite(box.max().y());
}

} // namespace

BoxIndex::BoxIndex(std::vector<BoundingBox> boxes) : boxes_(std::move(boxes))
{
    if (boxes_.empty()) {
        return;
    }
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    std::vector<double> sizes;
    sizes.reserve(boxes_.size());
    for (const BoundingBox& b : boxes_) {
        minX = std::min(minX, b.min().x());
        minY = std::min(minY, b.min().y());
        maxX = std::max(maxX, b.max().x());
        maxY = std::max(maxY, b.max().y());
        sizes.push_back(std::max(b.max().x() - b.min().x(), b.max().y() - b.min().y()));
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
        !std::isfinite(maxY)) {
        // Nothing sensible to grid over: every query tests every box.
        for (int i = 0; i < size(); ++i) {
            large_.push_back(i);
        }
        return;
    }
    // Cells about as large as a typical box keep both the cells per box and
    // the boxes per cell small.
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    const double extent = std::max(maxX - minX, maxY - minY);
    cellSize_ = std::max(*middle, extent / kMaxCellsPerAxis);
    if (!(cellSize_ > 0.0)) {
        cellSize_ = 1.0;
    }
    originX_ = minX;
    originY_ = minY;

    for (int i = 0; i < size(); ++i) {
        if (!isFinite(boxes_[i])) {
            large_.push_back(i);
            continue;
        }
        const CellRange r = cellsOf(boxes_[i]);
        if (r.cellCount() > kMaxCellsPerBox) {
            large_.push_back(i);
            continue;
        }
        for (std::int64_t x = r.x0; x <= r.x1; ++x) {
            for (std::int64_t y = r.y0; y <= r.y1; ++y) {
                entries_.emplace_back(cellKey(x, y), i);
            }
        }
    }
    std::sort(entries_.begin(), entries_.end());
}

BoxIndex::CellRange BoxIndex::cellsOf(const BoundingBox& box) const
{
    // Clamped far outside the indexed extent, so that huge query boxes stay
    // countable; such queries scan the list instead.
    const auto cell = [this](double v, double origin) {
        const double c = std::floor((v - origin) / cellSize_);
        return static_cast<std::int64_t>(
            std::clamp(c, -4.0 * kMaxCellsPerAxis, 4.0 * kMaxCellsPerAxis));
    };
    CellRange r;
    r.x0 = cell(box.min().x(), originX_);
    r.y0 = cell(box.min().y(), originY_);
    r.x1 = cell(box.max().x(), originX_);
    r.y1 = cell(box.max().y(), originY_);
    return r;
}

std::uint64_t BoxIndex::cellKey(std::int64_t x, std::int64_t y)
{
    return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffu);
}

void BoxIndex::overlapping(const BoundingBox& box, std::vector<int>& found) const
{
    found.clear();
    const auto consider = [&](int i) {
        if (boxes_[i].overlapsXY(box)) {
            found.push_back(i);
        }
    };
    const CellRange r = isFinite(box) ? cellsOf(box) : CellRange();
    if (!isFinite(box) || r.cellCount() > static_cast<double>(entries_.size())) {
        for (int i = 0; i < size(); ++i) {
            consider(i);
        }
        return;
    }
    for (std::int64_t x = r.x0; x <= r.x1; ++x) {
        for (std::int64_t y = r.y0; y <= r.y1; ++y) {
            const std::uint64_t key = cellKey(x, y);
            auto it = std::lower_bound(entries_.begin(), entries_.end(),
                                       std::make_pair(key, std::numeric_limits<int>::min()));
            for (; it != entries_.end() && it->first == key; ++it) {
                consider(it->second);
            }
        }
    }
    for (int i : large_) {
        consider(i);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

BoxIndex::OverlapLists BoxIndex::overlapLists() const
{
    OverlapLists lists;
    lists.offsets.reserve(boxes_.size() + 1);
    lists.offsets.push_back(0);
    std::vector<int> found;
    for (int i = 0; i < size(); ++i) {
        overlapping(boxes_[i], found);
        for (int j : found) {
            if (j != i) {
                lists.items.push_back(j);
            }
        }
        lists.offsets.push_back(static_cast<int>(lists.items.size()));
    }
    return lists;
}
