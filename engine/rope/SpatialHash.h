// The broad phase of rope contacts: a spatial hash of boxes, built once per physics step from
// boxes that already include the step's travel margin, so the substeps only revisit the pairs it
// found. Building is a counting sort into buckets (no allocation once warm); each overlapping pair
// is reported exactly once, from the cell that holds the low corner of the two boxes' overlap.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {

class SpatialHash {
public:
    // Replaces the contents. `cellSize` should be about the size of the largest box, so that a
    // box touches at most 2 x 2 x 2 cells.
    void Build(const std::vector<Aabb>& boxes, float cellSize);

    // Calls `pair(a, b)` with a < b once for every two boxes that overlap.
    template <class F>
    void ForEachPair(F&& pair) const;

    // Calls `item(i)` once for every box that overlaps `box`. Returns false, calling nothing, when
    // the box spans more cells than there are boxes (a linear scan is then cheaper).
    template <class F>
    bool ForEachInBox(const Aabb& box, F&& item) const;

    std::size_t EntryCount() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t cell;
        std::int32_t item;
    };
    struct Range {
        std::int32_t x0, y0, z0, x1, y1, z1;
    };

    std::int32_t CellOf(float v) const;
    static std::uint64_t Key(std::int32_t x, std::int32_t y, std::int32_t z) {
        constexpr std::uint64_t kMask = (1u << 21) - 1;
        return ((static_cast<std::uint64_t>(x) & kMask) << 42) |
               ((static_cast<std::uint64_t>(y) & kMask) << 21) |
               (static_cast<std::uint64_t>(z) & kMask);
    }
    std::uint32_t Bucket(std::uint64_t key) const {
        key ^= key >> 29;
        key *= 0xBF58476D1CE4E5B9ull;
        key ^= key >> 32;
        return static_cast<std::uint32_t>(key) & bucketMask_;
    }

    const std::vector<Aabb>* boxes_ = nullptr;
    float inverseCell_ = 1.0f;
    std::uint32_t bucketMask_ = 0;
    std::vector<Range> ranges_;
    std::vector<std::uint32_t> bucketStart_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> fill_;
};

template <class F>
bool SpatialHash::ForEachInBox(const Aabb& box, F&& item) const {
    if (!boxes_) return true;
    const Range q{CellOf(box.min.x), CellOf(box.min.y), CellOf(box.min.z),
                  CellOf(box.max.x), CellOf(box.max.y), CellOf(box.max.z)};
    const double cells =
        (double(q.x1) - q.x0 + 1) * (double(q.y1) - q.y0 + 1) * (double(q.z1) - q.z0 + 1);
    if (cells > static_cast<double>(ranges_.size())) return false;
    const std::vector<Aabb>& boxes = *boxes_;
    for (std::int32_t x = q.x0; x <= q.x1; ++x) {
        for (std::int32_t y = q.y0; y <= q.y1; ++y) {
            for (std::int32_t z = q.z0; z <= q.z1; ++z) {
                const std::uint64_t key = Key(x, y, z);
                const std::uint32_t bucket = Bucket(key);
                const std::uint32_t end = bucketStart_[bucket + 1];
                for (std::uint32_t e = bucketStart_[bucket]; e < end; ++e) {
                    const Entry& en = entries_[e];
                    if (en.cell != key) continue;
                    const Range& r = ranges_[static_cast<std::size_t>(en.item)];
                    if (std::max(q.x0, r.x0) != x || std::max(q.y0, r.y0) != y ||
                        std::max(q.z0, r.z0) != z) {
                        continue;
                    }
                    if (box.Overlaps(boxes[static_cast<std::size_t>(en.item)])) item(en.item);
                }
            }
        }
    }
    return true;
}

template <class F>
void SpatialHash::ForEachPair(F&& pair) const {
    if (!boxes_) return;
    const std::vector<Aabb>& boxes = *boxes_;
    const auto n = static_cast<std::int32_t>(ranges_.size());
    for (std::int32_t a = 0; a < n; ++a) {
        const Range& ra = ranges_[static_cast<std::size_t>(a)];
        const Aabb& ba = boxes[static_cast<std::size_t>(a)];
        for (std::int32_t x = ra.x0; x <= ra.x1; ++x) {
            for (std::int32_t y = ra.y0; y <= ra.y1; ++y) {
                for (std::int32_t z = ra.z0; z <= ra.z1; ++z) {
                    const std::uint64_t key = Key(x, y, z);
                    const std::uint32_t bucket = Bucket(key);
                    const std::uint32_t end = bucketStart_[bucket + 1];
                    for (std::uint32_t e = bucketStart_[bucket]; e < end; ++e) {
                        const Entry& en = entries_[e];
                        if (en.item <= a || en.cell != key) continue;
                        const Aabb& bb = boxes[static_cast<std::size_t>(en.item)];
                        if (!ba.Overlaps(bb)) continue;
                        // Report from the cell of the overlap's low corner only.
                        const Range& rb = ranges_[static_cast<std::size_t>(en.item)];
                        if (std::max(ra.x0, rb.x0) != x || std::max(ra.y0, rb.y0) != y ||
                            std::max(ra.z0, rb.z0) != z) {
                            continue;
                        }
                        pair(a, en.item);
                    }
                }
            }
        }
    }
}

}  // namespace engine
