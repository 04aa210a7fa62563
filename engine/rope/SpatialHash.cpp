// Building the spatial hash.
#include "engine/rope/SpatialHash.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

std::int32_t SpatialHash::CellOf(float v) const {
    const float c = std::floor(v * inverseCell_);
    // Far-away boxes share the outermost cells rather than overflowing the key. A NaN (from a
    // broken state) fails every comparison, so it is sent to the lowest cell explicitly: clamped,
    // it would come through as NaN, and a NaN turned into an integer is undefined.
    if (!(c > -1.0e6f)) return -1000000;
    if (c > 1.0e6f) return 1000000;
    return static_cast<std::int32_t>(c);
}

void SpatialHash::Build(const std::vector<Aabb>& boxes, float cellSize) {
    boxes_ = &boxes;
    inverseCell_ = 1.0f / std::max(cellSize, 1e-4f);
    ranges_.resize(boxes.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Range& r = ranges_[i];
        r = {CellOf(boxes[i].min.x), CellOf(boxes[i].min.y), CellOf(boxes[i].min.z),
             CellOf(boxes[i].max.x), CellOf(boxes[i].max.y), CellOf(boxes[i].max.z)};
        // A box far larger than a cell would flood the table; clip its range (such a box only
        // comes from a broken state, and its pairs are still found from the other side's cells
        // as long as they fall inside the clipped range).
        r.x1 = std::min(r.x1, r.x0 + 7);
        r.y1 = std::min(r.y1, r.y0 + 7);
        r.z1 = std::min(r.z1, r.z0 + 7);
        total += static_cast<std::size_t>(r.x1 - r.x0 + 1) *
                 static_cast<std::size_t>(r.y1 - r.y0 + 1) *
                 static_cast<std::size_t>(r.z1 - r.z0 + 1);
    }
    const std::uint32_t buckets =
        std::bit_ceil(static_cast<std::uint32_t>(std::max<std::size_t>(total * 2, 16)));
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    // Count, prefix-sum, fill: entries of one bucket end up contiguous.
    for (const Range& r : ranges_) {
        for (std::int32_t x = r.x0; x <= r.x1; ++x)
            for (std::int32_t y = r.y0; y <= r.y1; ++y)
                for (std::int32_t z = r.z0; z <= r.z1; ++z)
                    ++bucketStart_[Bucket(Key(x, y, z)) + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    entries_.resize(total);
    std::vector<std::uint32_t>& fill = fill_;
    fill.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        const Range& r = ranges_[i];
        for (std::int32_t x = r.x0; x <= r.x1; ++x)
            for (std::int32_t y = r.y0; y <= r.y1; ++y)
                for (std::int32_t z = r.z0; z <= r.z1; ++z) {
                    const std::uint64_t key = Key(x, y, z);
                    entries_[fill[Bucket(key)]++] = {key, static_cast<std::int32_t>(i)};
                }
    }
}

}  // namespace engine
