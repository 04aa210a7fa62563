// Rope against rope: the pairs found at the start of the step, coloured into batches of four
// that share no particle, and solved in every substep a batch at a time, one pair per lane.
// Within a batch the lanes are independent, so solving them together is exactly solving them
// one after the other.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Float4.h"
#include "engine/rope/RopeSolver.h"
#include "engine/rope/SegmentDistance.h"

namespace engine {

namespace {

constexpr int kLanes = 4;
// Colours a pair may take; a woven tangle needs fewer than twenty.
constexpr int kColors = 32;
// Bands of the gap at the start of the step, for the order of the pairs.
constexpr int kGapBands = 64;
// Pairs this close at the start of the step (surface to surface) count as touching for their
// order: a resting rope's contacts come and go by less than this from step to step.
constexpr float kTouchingGap = 0.005f;

}  // namespace

void RopeSolver::BuildContactBatches() {
    // Nearest pairs first: they take the first colours, and within a colour the pairs that
    // touch share batches while those still apart come last, where they are skipped whole.
    //
    // The colours are also the order in which pairs that share a particle are solved. Where a
    // rope lies across another, the segments on either side of the crossing both touch, and the
    // one solved first takes the push. Ordered by their exact gaps, two such pairs swapped from
    // one step to the next (whichever was a hair nearer), the push went to one side and then the
    // other, and a resting rope kept a note of half the step rate, a millimetre from frame to
    // frame, that its damping never took away. So the pairs that touch or nearly touch (the
    // first band) are taken in the order of their segments, whatever their gaps.
    const float band = OrderPairsByGap();
    ColourPairs();
    CutBatches(band);
}

float RopeSolver::OrderPairsByGap() {
    // "Nearest" by bands of the gap (a counting sort; an exact sort costs more than it saves).
    const Index pairs = ropeContacts_.pairs.Count();
    float farthest = 0.0f;
    for (const RopePair& pair : ropeContacts_.pairs) farthest = std::max(farthest, pair.gap);
    const float band = std::max(farthest, 1e-6f) / static_cast<float>(kGapBands - 2);
    auto bandOf = [band](float gap) {
        // Touching pairs in band 0; a broken state's NaN in the last.
        if (gap <= kTouchingGap) return 0;
        return gap < band * static_cast<float>(kGapBands - 2) ? 1 + static_cast<Index>(gap / band)
                                                              : kGapBands - 1;
    };
    Index bandStart[kGapBands + 1] = {};
    colouring_.pairBand.resize(ropeContacts_.pairs.size());
    for (Index i = 0; i < pairs; ++i) {
        const Index b = std::min(bandOf(ropeContacts_.pairs[i].gap), kGapBands - 1);
        colouring_.pairBand[i] = b;
        ++bandStart[b + 1];
    }
    for (Index b = 0; b < kGapBands; ++b) bandStart[b + 1] += bandStart[b];
    colouring_.byGap.resize(ropeContacts_.pairs.size());
    for (Index i = 0; i < pairs; ++i) colouring_.byGap[bandStart[colouring_.pairBand[i]]++] = i;
    // The first band by segments: the broad phase finds pairs in an order that follows the
    // hash's cells, which move with the ropes. It holds the pairs that touch, a few per rope.
    const auto first = colouring_.byGap.begin();
    std::sort(first, first + bandStart[0], [this](Index a, Index b) {
        const RopePair& pa = ropeContacts_.pairs[a];
        const RopePair& pb = ropeContacts_.pairs[b];
        return pa.segA != pb.segA ? pa.segA < pb.segA : pa.segB < pb.segB;
    });
    return band;
}

void RopeSolver::ColourPairs() {
    // Each pair, nearest first, takes the first colour none of its four particles has yet.
    colouring_.particleColors.assign(particles_.x.size(), 0u);
    colouring_.pairColor.resize(ropeContacts_.pairs.size());
    // Counts per colour; the last entry holds the pairs that found none.
    colouring_.colorStart.assign(kColors + 2, 0);
    std::uint32_t* colors = colouring_.particleColors.data();
    for (const Index i : colouring_.byGap) {
        const RopePair& pair = ropeContacts_.pairs[i];
        const Index a = segments_.First(pair.segA);
        const Index b = segments_.First(pair.segB);
        const std::uint32_t used = colors[a] | colors[a + 1] | colors[b] | colors[b + 1];
        const Index color = std::countr_one(used);  // kColors when every colour is taken
        if (color < kColors) {
            const std::uint32_t bit = 1u << color;
            colors[a] |= bit;
            colors[a + 1] |= bit;
            colors[b] |= bit;
            colors[b + 1] |= bit;
        }
        colouring_.pairColor[i] = color;
        ++colouring_.colorStart[color + 1];
    }
    // Pairs by colour, each colour nearest first.
    for (Index c = 0; c <= kColors; ++c) colouring_.colorStart[c + 1] += colouring_.colorStart[c];
    colouring_.colorOrder.resize(ropeContacts_.pairs.size());
    Index next[kColors + 1];
    for (Index c = 0; c <= kColors; ++c) next[c] = colouring_.colorStart[c];
    for (const Index i : colouring_.byGap)
        colouring_.colorOrder[next[colouring_.pairColor[i]]++] = i;
}

void RopeSolver::CutBatches(float band) {
    // Each colour into batches of four; a pair without a colour is a batch and a range of its
    // own (it may share particles with any other).
    ropeContacts_.batches.clear();
    ropeContacts_.ranges.assign(1, 0);
    Index widest = 0;
    for (Index c = 0; c <= kColors; ++c) {
        const Index begin = colouring_.colorStart[c];
        const Index end = colouring_.colorStart[c + 1];
        const Index width = c < kColors ? kLanes : 1;
        for (Index k = begin; k < end; k += width) {
            ropeContacts_.batches.push_back(MakeBatch(k, std::min(width, end - k), band));
            if (c == kColors) ropeContacts_.ranges.push_back(ropeContacts_.batches.Count());
        }
        if (c < kColors && begin < end) {
            widest = std::max(widest, ropeContacts_.batches.Count() - ropeContacts_.ranges.back());
            ropeContacts_.ranges.push_back(ropeContacts_.batches.Count());
        }
    }
    if (ropeContacts_.geometry.Count() < std::max<Index>(widest, 1)) {
        ropeContacts_.geometry.resize(static_cast<std::size_t>(std::max<Index>(widest, 1)));
    }
}

RopeSolver::ContactBatch RopeSolver::MakeBatch(Index first, Index lanes, float band) const {
    // Pairs colorOrder[first, first + lanes), with what the substeps read of them.
    ContactBatch batch{};
    batch.lanes = lanes;
    for (Index l = 0; l < kLanes; ++l) {
        // Idle lanes repeat the first pair out of reach, and are never written back.
        const bool idle = l >= lanes;
        const RopePair& pair = ropeContacts_.pairs[colouring_.colorOrder[idle ? first : first + l]];
        const Index a = segments_.First(pair.segA);
        const Index b = segments_.First(pair.segB);
        batch.a[l] = a;
        batch.b[l] = b;
        batch.reach2[l] = idle ? -1.0f : pair.reach2;
        batch.radiusSum[l] = pair.radiusSum;
        batch.friction[l] = pair.friction;
        batch.wa0[l] = particles_.w[a];
        batch.wa1[l] = particles_.w[a + 1];
        batch.wb0[l] = particles_.w[b];
        batch.wb1[l] = particles_.w[b + 1];
        batch.gap[l] = pair.gap;
        batch.ropeA[l] = sim_.rope[a];
        batch.ropeB[l] = sim_.rope[b];
        // A rope that rides over the other moves alone, straight up, and slides freely. Not on
        // a segment held at an end (a plug): pinned there, it cannot climb over a rope lying
        // beside the plug, and lifting the segment beside the pin reads as tension; there the
        // two meet as equals.
        const std::uint32_t rankA = ropes_[sim_.rope[a]]->rideRank_;
        const std::uint32_t rankB = ropes_[sim_.rope[b]]->rideRank_;
        float ride = idle || rankA == rankB ? 0.0f : rankA > rankB ? 1.0f : -1.0f;
        const bool riderPinned = ride > 0.0f   ? batch.wa0[l] == 0.0f || batch.wa1[l] == 0.0f
                                 : ride < 0.0f ? batch.wb0[l] == 0.0f || batch.wb1[l] == 0.0f
                                               : false;
        if (riderPinned) ride = 0.0f;
        batch.ride[l] = ride;
        if (ride != 0.0f) {
            batch.anyRide = true;
            batch.friction[l] = 0.0f;
            float* still = ride > 0.0f ? batch.wb0 : batch.wa0;
            float* still1 = ride > 0.0f ? batch.wb1 : batch.wa1;
            still[l] = still1[l] = 0.0f;
        }
    }
    // The least gap the band of the batch's nearest pair allows: it never decreases along a
    // colour.
    const Index nearestBand = colouring_.pairBand[colouring_.colorOrder[first]];
    batch.nearest = nearestBand == 0 ? -INFINITY : band * static_cast<float>(nearestBand - 1);
    return batch;
}

// Each pair: the closest points of the two segments (capsules of the ropes' radii); when they
// overlap, the overlap is removed along the line between them, shared by the four particles by
// weight, no faster than the depenetration speed for what overlapped already at the start of
// the substep, with friction against the two points' relative slide.
void RopeSolver::MeasureTravel() {
    ropeStep_.travel.resize(ropes_.size());
    for (const auto& rope : ropes_) {
        // The largest coordinate change times sqrt(3) bounds the distance moved.
        const float* x = &particles_.x[rope->first_].x;
        const float* x0 = &ropeContacts_.stepStart[rope->first_].x;
        const Index n = 3 * rope->count_;
        Float4 most;
        Index i = 0;
        for (; i + 4 <= n; i += 4)
            most = Max(most, Abs(Float4::Load(x + i) - Float4::Load(x0 + i)));
        float m = std::max({most.Lane(0), most.Lane(1), most.Lane(2), most.Lane(3)});
        for (; i < n; ++i) m = std::max(m, std::abs(x[i] - x0[i]));
        ropeStep_.travel[rope->index_] = 1.7320509f * m;
    }
}

void RopeSolver::SolveRopeContacts(float h) {
    if (ropeContacts_.batches.empty()) return;
    MeasureTravel();
    // No pair whose gap is wider than twice the farthest any rope has moved can touch yet. A
    // colour's batches come nearest pair first, so the rest of the colour is skipped from there.
    const float reachable =
        2.0f * *std::max_element(ropeStep_.travel.begin(), ropeStep_.travel.end());
    // The batches of one colour share no particle, so each is solved in two passes over the
    // colour: the geometry of every batch first, then the corrections. Two short loops let the
    // processor overlap neighbouring batches, where one long one would run them one by one.
    for (Index range = 0; range + 1 < ropeContacts_.ranges.Count(); ++range) {
        const Index begin = ropeContacts_.ranges[range];
        const Index end = MeasureContacts(begin, ropeContacts_.ranges[range + 1], reachable);
        CorrectContacts(begin, end, h);
    }
}

RopeSolver::Index RopeSolver::MeasureContacts(Index begin, Index end, float reachable) {
    // Each batch's geometry into ropeContacts_.geometry[k - begin]; the batches from the first
    // that cannot be reached on are left out (the returned end).
    const auto* x = reinterpret_cast<const float*>(particles_.x.data());
    const float* moved = ropeStep_.travel.data();
    const Float4 zero, one(1.0f), half(0.5f), tiny(1e-12f), tinyDist(1e-9f);
    for (Index k = begin; k < end; ++k) {
        const ContactBatch& batch = ropeContacts_.batches[k];
        if (batch.nearest > reachable) return k;
        ContactGeometry& g = ropeContacts_.geometry[k - begin];
        // Two segments that were `gap` apart can touch once their ropes have moved that far
        // together (every point of a segment moves at most as far as its farther end).
        const Float4 travel = Float4(moved[batch.ropeA[0]], moved[batch.ropeA[1]],
                                     moved[batch.ropeA[2]], moved[batch.ropeA[3]]) +
                              Float4(moved[batch.ropeB[0]], moved[batch.ropeB[1]],
                                     moved[batch.ropeB[2]], moved[batch.ropeB[3]]);
        g.active = Float4::Load(batch.gap) <= travel;
        if (!AnyLane(g.active)) continue;
        const SegmentPairs4 at = SegmentPairs4::Gather(x, batch.a, batch.b);
        const Vec3x4 &a0 = at.a0, &a1 = at.a1, &b0 = at.b0, &b1 = at.b1;
        const Vec3x4 mid = ((a0 + a1) - (b0 + b1)) * half;
        g.active = g.active & (Dot(mid, mid) <= Float4::Load(batch.reach2));
        if (!AnyLane(g.active)) continue;

        // Closest points: parameters s on a, t on b, in [0, 1].
        ClosestSegmentParams4(a0, a1, b0, b1, g.s, g.t);
        const Vec3x4 d1 = a1 - a0, d2 = b1 - b0;
        const Vec3x4 d = (a0 + d1 * g.s) - (b0 + d2 * g.t);
        const Float4 dist2 = Dot(d, d);
        const Float4 rsum = Float4::Load(batch.radiusSum);
        const Float4 wa0 = (one - g.s) * Float4::Load(batch.wa0);
        const Float4 wa1 = g.s * Float4::Load(batch.wa1);
        const Float4 wb0 = (one - g.t) * Float4::Load(batch.wb0);
        const Float4 wb1 = g.t * Float4::Load(batch.wb1);
        const Float4 wsum = (one - g.s) * wa0 + g.s * wa1 + (one - g.t) * wb0 + g.t * wb1;
        g.active = g.active & (dist2 < rsum * rsum) & (wsum > tiny);
        // Near a pinned particle the contact point barely moves with the free one (its
        // weight in the sum goes with the square of its lever): pushing the point out in
        // full would move that particle by pen / lever, without bound. No particle is moved
        // further than the correction itself; what the free side cannot take stays for the
        // next substeps.
        g.wsum = Max(wsum, Max(Max(wa0, wa1), Max(wb0, wb1)));
        if (!AnyLane(g.active)) continue;

        const Float4 dist = Sqrt(dist2);
        const Float4 apart = dist > tinyDist;
        Vec3x4 n = d * (one / Select(apart, dist, one));
        if (!AllLanes(apart)) {
            // Centre lines that cross separate across both directions.
            const Vec3x4 across = Cross(d1, d2);
            const Float4 length = Sqrt(Dot(across, across));
            const Float4 ok = length > tiny;
            const Vec3x4 up{zero, one, zero};
            n = Select(apart, n, Select(ok, across * (one / Select(ok, length, one)), up));
        }
        g.n = n;
        g.pen = rsum - dist;
        if (batch.anyRide) {
            // The rider goes over, straight up: as high above the other's point as makes the
            // two clear where they lie side by side now (a point right above needs the whole
            // sum of radii, one at the side less).
            const Float4 ride = Float4::Load(batch.ride);
            const Float4 rides = ride * ride > zero;
            const Float4 clear = Sqrt(Max(zero, rsum * rsum - (d.x * d.x + d.z * d.z)));
            g.n = Select(rides, Vec3x4{zero, ride, zero}, g.n);
            g.pen = Select(rides, clear - ride * d.y, g.pen);
        }
    }
    return end;
}

void RopeSolver::CorrectContacts(Index begin, Index end, float h) {
    auto* x = reinterpret_cast<float*>(particles_.x.data());
    const auto* p = reinterpret_cast<const float*>(particles_.p.data());
    const Float4 zero, one(1.0f), depen(maxDepenetrationSpeed * h);
    for (Index k = begin; k < end; ++k) {
        const ContactBatch& batch = ropeContacts_.batches[k];
        const ContactGeometry& g = ropeContacts_.geometry[k - begin];
        if (!AnyLane(g.active)) continue;
        SegmentPairs4 now = SegmentPairs4::Gather(x, batch.a, batch.b);
        const SegmentPairs4 before = SegmentPairs4::Gather(p, batch.a, batch.b);
        const Float4 s = g.s, t = g.t;
        const Vec3x4 pa = now.a0 + (now.a1 - now.a0) * s, pb = now.b0 + (now.b1 - now.b0) * t;
        const Vec3x4 pap = before.a0 + (before.a1 - before.a0) * s;
        const Vec3x4 pbp = before.b0 + (before.b1 - before.b0) * t;
        const Vec3x4& n = g.n;
        const Float4 rsum = Float4::Load(batch.radiusSum);
        const Float4 prevPen = Max(zero, rsum - Dot(pap - pbp, n));
        Float4 corr = Min(g.pen, Max(g.pen - prevPen, zero) + depen);
        if (batch.anyRide) {
            // A rider rises over the other at the riding speed, however long they overlapped:
            // lifted faster, the rope's own segments would read the jolt as tension (a lift of
            // 3 cm in a substep reads as a rope pulled far past its reach).
            const Float4 ride = Float4::Load(batch.ride);
            corr = Select(ride * ride > zero, Min(g.pen, Float4(rideSpeed * h)), corr);
        }
        const Float4 invW = one / Select(g.active, g.wsum, one);
        // Friction: stick while the relative slide of the two points in this substep is
        // within mu times the push, else slide with the slide shortened by that much.
        const Vec3x4 rel = (pa - pap) - (pb - pbp);
        const Vec3x4 slide = rel - n * Dot(rel, n);
        const Float4 slide2 = Dot(slide, slide);
        const Float4 grip = Float4::Load(batch.friction) * corr;
        const Float4 stick = slide2 <= grip * grip;
        const Float4 slideScale =
            invW * Select(stick, one, grip / Sqrt(Select(stick, one, slide2)));
        const Vec3x4 move =
            Select(g.active, n * (corr * invW) - slide * slideScale, Vec3x4{zero, zero, zero});
        const Float4 wa0 = (one - s) * Float4::Load(batch.wa0);
        const Float4 wa1 = s * Float4::Load(batch.wa1);
        const Float4 wb0 = (one - t) * Float4::Load(batch.wb0);
        const Float4 wb1 = t * Float4::Load(batch.wb1);
        now.a0 = now.a0 + move * wa0;
        now.a1 = now.a1 + move * wa1;
        now.b0 = now.b0 - move * wb0;
        now.b1 = now.b1 - move * wb1;
        now.Scatter(x, batch.a, batch.b, batch.lanes);
    }
}

}  // namespace engine
