// The constraint pass of a substep: each rope's distance constraints solved as one system along
// the chain, then bending. Ropes are independent here, so four of them go through the same
// instructions side by side, one per lane of a Float4; a lane computes exactly what scalar code
// would for its rope.
#include <algorithm>

#include "engine/core/Float4.h"
#include "engine/rope/RopeSolver.h"

namespace engine {

namespace {

constexpr int kLanes = 4;

Float4 Row(const std::vector<float>& column, RopeIndex row) {
    return Float4::Load(column.data() + kLanes * row);
}

void SetRow(std::vector<float>& column, RopeIndex row, Float4 value) {
    value.Store(column.data() + kLanes * row);
}

// Particle i of the four ropes of a group (each lane's particles start at lanes[l]).
// `Fast` rows have a particle after them in every lane, so each lane is one 16-byte load.
Vec3x4 LoadFastRow(const glm::vec3* const* lanes, RopeIndex i) {
    Float4 a = Float4::Load(&lanes[0][i].x), b = Float4::Load(&lanes[1][i].x),
           c = Float4::Load(&lanes[2][i].x), d = Float4::Load(&lanes[3][i].x);
    Transpose(a, b, c, d);
    return {a, b, c};
}

// Past a rope's end its lane repeats the last particle.
Vec3x4 LoadRow(const glm::vec3* const* lanes, const RopeIndex* last, RopeIndex i) {
    glm::vec3 p[kLanes];
    for (int l = 0; l < kLanes; ++l) p[l] = lanes[l][std::min(i, last[l])];
    return {Float4(p[0].x, p[1].x, p[2].x, p[3].x), Float4(p[0].y, p[1].y, p[2].y, p[3].y),
            Float4(p[0].z, p[1].z, p[2].z, p[3].z)};
}

}  // namespace

void RopeSolver::ChainScratch::Reserve(int particles) {
    const auto size = static_cast<std::size_t>(particles + 1) * kLanes;
    if (x.size() >= size) return;
    for (std::vector<float>* column : {&x, &y, &z, &nx, &ny, &nz, &cp, &dp, &lambda}) {
        column->resize(size);
    }
}

Vec3x4 RopeSolver::ChainScratch::Position(Index row) const {
    return {Row(x, row), Row(y, row), Row(z, row)};
}

void RopeSolver::ChainScratch::SetPosition(Index row, const Vec3x4& p) {
    SetRow(x, row, p.x);
    SetRow(y, row, p.y);
    SetRow(z, row, p.z);
}

Vec3x4 RopeSolver::ChainLanes::Load(Index row) const {
    return row < common ? LoadFastRow(x, row) : LoadRow(x, last, row);
}

void RopeSolver::BuildChainGroups() {
    const Index n = static_cast<Index>(ropes_.size());
    chains_.groups.resize(static_cast<std::size_t>((n + kChainLanes - 1) / kChainLanes));
    for (Index g = 0; g < chains_.groups.Count(); ++g) {
        ChainGroup& group = chains_.groups[g];
        const Index first = g * kChainLanes;
        group.lanes = std::min(kChainLanes, n - first);
        group.rows = 0;
        group.common = 1 << 30;
        for (Index l = 0; l < group.lanes; ++l) {
            const SolverRope* rope = ropes_[first + l].get();
            group.ropes[l] = rope;
            group.rows = std::max(group.rows, rope->count_ - 1);
            group.common = std::min(group.common, rope->count_ - 1);
        }
        // Idle lanes have no mass, so they solve to nothing.
        group.w.assign(static_cast<std::size_t>(group.rows + 1) * kLanes, 0.0f);
        group.rest.assign(static_cast<std::size_t>(group.rows) * kLanes, 0.0f);
        for (Index l = 0; l < group.lanes; ++l) {
            const SolverRope& rope = *group.ropes[l];
            for (Index i = 0; i < rope.count_; ++i) {
                group.w[kLanes * i + l] = particles_.w[rope.first_ + i];
            }
            for (Index j = 0; j + 1 < rope.count_; ++j) {
                group.rest[kLanes * j + l] = segments_.rest[rope.firstSegment_ + j];
            }
        }
    }
    chains_.dirty = false;
}

void RopeSolver::SolveConstraints(float h) {
    if (chains_.dirty) BuildChainGroups();
    for (const ChainGroup& group : chains_.groups) SolveChainGroup(group, h);
}

// Segment j joins particles j and j + 1 with unit direction n_j. The distance constraints of a
// rope, (J W J^T + alpha / h^2) dl = -C, form a tridiagonal system with diagonal
// w_j + w_{j+1} + alpha / h^2 and off-diagonal -w_{j+1} (n_j . n_{j+1}), so one forward
// elimination and one back substitution (the Thomas algorithm) solve it exactly in O(n). The
// elimination is a chain of dependent divisions; four ropes in the lanes share its latency.
//
// A lane whose rope is shorter than the group's longest runs on past its end over massless
// copies of its last particle: zero-length segments, which solve to nothing.
void RopeSolver::SolveChainGroup(const ChainGroup& group, float h) {
    const ChainLanes lanes = LanesOf(group, h);
    EliminateChains(group, lanes);
    if (group.rows > 0) SubstituteChains(group);
    BendChains(group, lanes);
    ScatterChains(group);
}

RopeSolver::ChainLanes RopeSolver::LanesOf(const ChainGroup& group, float h) const {
    const float invH2 = 1.0f / (h * h);
    ChainLanes lanes;
    for (Index l = 0; l < kLanes; ++l) {
        // Idle lanes read the first rope (and, massless, leave it alone).
        const SolverRope& rope = *group.ropes[l < group.lanes ? l : 0];
        lanes.x[l] = particles_.x.data() + rope.first_;
        lanes.last[l] = rope.count_ - 1;
        lanes.bend[l] = -1.0f;
        if (l >= group.lanes) continue;
        lanes.alpha[l] = rope.desc_.stretchCompliance * invH2;
        lanes.floor[l] = rope.heldFloor_;
        // A negative compliance switches bending off.
        if (rope.desc_.bendCompliance >= 0.0f) lanes.bend[l] = rope.desc_.bendCompliance * invH2;
        lanes.segments[l] = static_cast<float>(rope.count_ - 1);
    }
    lanes.common = group.common;
    return lanes;
}

void RopeSolver::EliminateChains(const ChainGroup& group, const ChainLanes& lanes) {
    ChainScratch& s = chains_.scratch;
    const Index rows = group.rows;
    // Forward elimination, gathering the lanes on the way. Row j keeps the normal, its coupling
    // to row j - 1 (cp) and the eliminated right-hand side (dp).
    const Float4 laneAlpha = Float4::Load(lanes.alpha), laneFloor = Float4::Load(lanes.floor);
    const Float4 zero, one(1.0f), strain(kMaxChainStrain), tinyLength(1e-9f), tinyDiag(1e-12f);
    Vec3x4 nPrev{zero, zero, zero};
    Float4 invB, dp;
    Vec3x4 xj = lanes.Load(0);
    s.SetPosition(0, xj);
    Float4 wj = Row(group.w, 0);
    for (Index j = 0; j < rows; ++j) {
        const Vec3x4 xn = lanes.Load(j + 1);
        s.SetPosition(j + 1, xn);
        const Float4 wn = Row(group.w, j + 1);
        const Vec3x4 d = xn - xj;
        const Float4 len = Sqrt(Dot(d, d));
        const Float4 ok = len > tinyLength;
        const Vec3x4 n = d * Select(ok, one / len, zero);
        // One substep corrects at most a part of a segment's length: the linear step is only
        // good near the current shape.
        const Float4 limit = strain * len;
        const Float4 c = Select(ok, Min(Max(len - Row(group.rest, j), -limit), limit), zero);
        const Float4 wsum = wj + wn;
        const Float4 off = -wj * Dot(nPrev, n);  // zero on the first row
        const Float4 cpPrev = off * invB;
        const Float4 diag = wsum + Max(laneAlpha, wsum * laneFloor) - off * cpPrev;
        const Float4 rhs = -c - off * dp;
        invB = Select(diag > tinyDiag, one / diag, zero);
        dp = rhs * invB;
        SetRow(s.cp, j, cpPrev);
        SetRow(s.dp, j, dp);
        SetRow(s.nx, j, n.x);
        SetRow(s.ny, j, n.y);
        SetRow(s.nz, j, n.z);
        nPrev = n;
        xj = xn;
        wj = wn;
    }
}

void RopeSolver::SubstituteChains(const ChainGroup& group) {
    ChainScratch& s = chains_.scratch;
    const Index rows = group.rows;
    // Back substitution: each segment's multiplier, and the particles moved by it. Particle
    // j + 1 is carried from the row before, where it was moved as that row's first particle.
    Float4 next, cpNext;
    Vec3x4 carried = s.Position(rows);
    for (Index j = rows - 1; j >= 0; --j) {
        const Float4 dl = Row(s.dp, j) - cpNext * next;
        next = dl;
        cpNext = Row(s.cp, j);
        SetRow(s.lambda, j, dl);
        const Vec3x4 corr = Vec3x4{Row(s.nx, j), Row(s.ny, j), Row(s.nz, j)} * dl;
        s.SetPosition(j + 1, carried + corr * Row(group.w, j + 1));
        carried = s.Position(j) - corr * Row(group.w, j);
    }
    s.SetPosition(0, carried);
}

void RopeSolver::BendChains(const ChainGroup& group, const ChainLanes& lanes) {
    ChainScratch& s = chains_.scratch;
    const Index rows = group.rows;
    // Bending: a soft pull of each inner particle towards the middle of its neighbours,
    // Gauss-Seidel in three interleaved sweeps (i mod 3): the triples of one sweep share no
    // particle, so their updates do not wait on each other.
    const Float4 laneBend = Float4::Load(lanes.bend), laneSegments = Float4::Load(lanes.segments);
    const Float4 zero, half(0.5f), quarter(0.25f), minusOne(-1.0f), tiny(1e-12f);
    const Float4 bending = laneBend > minusOne;
    for (Index start = 1; start <= 3; ++start) {
        for (Index i = start; i < rows; i += 3) {
            const Vec3x4 before = s.Position(i - 1), mid = s.Position(i), after = s.Position(i + 1);
            const Float4 wb = Row(group.w, i - 1), wm = Row(group.w, i), wa = Row(group.w, i + 1);
            const Vec3x4 d = mid - (before + after) * half;
            const Float4 wsum = wm + quarter * (wb + wa) + laneBend;
            // Lanes past their rope's inner particles, with bending off, or with nothing
            // free to move get no correction.
            const Float4 active =
                (Float4(static_cast<float>(i)) < laneSegments) & bending & (wsum > tiny);
            // -C / W along the direction of d, with C = |d| (a straight rope is at rest).
            const Vec3x4 corr = d * Select(active, minusOne / wsum, zero);
            s.SetPosition(i, mid + corr * wm);
            s.SetPosition(i - 1, before - corr * (half * wb));
            s.SetPosition(i + 1, after - corr * (half * wa));
        }
    }
}

void RopeSolver::ScatterChains(const ChainGroup& group) {
    const ChainScratch& s = chains_.scratch;
    // Scatter the lanes back: rows that every lane has as four 16-byte stores, each of which
    // spills into the next particle's x until the next row (or the tail) writes it.
    for (Index i = 0; i < group.common; ++i) {
        Float4 a = Row(s.x, i), b = Row(s.y, i), c = Row(s.z, i), d;
        Transpose(a, b, c, d);
        Float4 columns[kLanes] = {a, b, c, d};
        for (Index l = 0; l < group.lanes; ++l) {
            columns[l].Store(&particles_.x[group.ropes[l]->first_ + i].x);
        }
    }
    for (Index l = 0; l < group.lanes; ++l) {
        const SolverRope& rope = *group.ropes[l];
        glm::vec3* x = particles_.x.data() + rope.first_;
        for (Index i = group.common; i < rope.count_; ++i) {
            x[i] = {s.x[kLanes * i + l], s.y[kLanes * i + l], s.z[kLanes * i + l]};
        }
        float* lambda = segments_.lambda.data() + rope.firstSegment_;
        for (Index j = 0; j + 1 < rope.count_; ++j) lambda[j] = s.lambda[kLanes * j + l];
    }
}

}  // namespace engine
