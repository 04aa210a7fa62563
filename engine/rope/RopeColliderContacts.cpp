// Particles against colliders (the board, handles, sockets): each particle a sphere of its
// rope's radius, pushed out of the shape with friction against the surface's own motion.
#include <algorithm>
#include <cmath>

#include "engine/core/Float4.h"
#include "engine/rope/RopeSolver.h"

namespace engine {

namespace {

constexpr int kLanes = 4;

// An overlap that was there before the substep is pushed out gently (the depenetration speed),
// but never deeper than this share of the particle's radius: the rope contacts come after the
// colliders in a substep, so ropes lying on ropes push the lower ones a little into the board
// every substep, and at the depenetration speed alone they would sink by a radius while dragged.
constexpr float kColliderSlop = 0.05f;

}  // namespace

void RopeSolver::BuildColliderBatches() {
    colliders_.batches.clear();
    for (const ColliderPair& pair : colliders_.pairs) {
        // A pinned particle goes where its handle takes it.
        if (particles_.w[pair.particle] == 0.0f) continue;
        if (colliders_.batches.empty() || colliders_.batches.back().collider != pair.collider ||
            colliders_.batches.back().lanes == kLanes) {
            colliders_.batches.push_back({});
            colliders_.batches.back().collider = pair.collider;
        }
        ColliderBatch& batch = colliders_.batches.back();
        const Index l = batch.lanes++;
        batch.particle[l] = pair.particle;
        batch.friction[l] = pair.friction;
        batch.radius[l] = sim_.radius[pair.particle];
    }
    // Idle lanes repeat the first particle; they are never written back.
    for (ColliderBatch& batch : colliders_.batches) {
        for (Index l = batch.lanes; l < kLanes; ++l) {
            batch.particle[l] = batch.particle[0];
            batch.friction[l] = 0.0f;
            batch.radius[l] = 0.0f;
        }
    }
}

void RopeSolver::SolveColliderContacts(float h) {
    const float depen = maxDepenetrationSpeed * h;
    auto* x = reinterpret_cast<float*>(particles_.x.data());
    const auto* p = reinterpret_cast<const float*>(particles_.p.data());
    const Float4 zero, one(1.0f), laneDepen(depen), laneSlop(kColliderSlop), tiny(1e-12f);
    for (const ColliderBatch& batch : colliders_.batches) {
        const ColliderEntry& c = colliders_.colliders[batch.collider];
        const bool plane = c.shape.type == ShapeType::Plane;
        if (c.moving || !(plane || c.shape.type == ShapeType::Sphere)) {
            for (Index l = 0; l < batch.lanes; ++l) {
                SolveColliderPair(batch.particle[l], c, batch.friction[l], depen);
            }
            continue;
        }
        // A resting plane or sphere, four particles at a time.
        float* at[kLanes];
        for (Index l = 0; l < kLanes; ++l) at[l] = x + 3 * batch.particle[l];
        Vec3x4 xi = Vec3x4::Gather(at[0], at[1], at[2], at[3]);
        const Vec3x4 origin{Float4(c.now.position.x), Float4(c.now.position.y),
                            Float4(c.now.position.z)};
        const Float4 r = Float4::Load(batch.radius);
        Vec3x4 n;
        Float4 dist, active;
        if (plane) {
            n = {Float4(c.normal.x), Float4(c.normal.y), Float4(c.normal.z)};
            dist = Dot(xi - origin, n);
            active = dist < r;
        } else {
            const Vec3x4 d = xi - origin;
            const Float4 reach = r + Float4(c.shape.radius);
            const Float4 len2 = Dot(d, d);
            active = len2 < reach * reach;
            const Float4 len = Sqrt(len2);
            const Float4 ok = len > tiny;
            n = Select(ok, d * (one / Select(ok, len, one)), Vec3x4{zero, one, zero});
            dist = len - Float4(c.shape.radius);
        }
        if (!AnyLane(active)) continue;
        const Float4 pen = r - dist;
        const Vec3x4 rel =
            xi - Vec3x4::Gather(p + 3 * batch.particle[0], p + 3 * batch.particle[1],
                                p + 3 * batch.particle[2], p + 3 * batch.particle[3]);
        const Float4 normalMove = Dot(rel, n);
        const Float4 prevPen = Max(zero, pen + normalMove);
        const Float4 corr = Max(Min(pen, Max(pen - prevPen, zero) + laneDepen), pen - laneSlop * r);
        const Vec3x4 slide = rel - n * normalMove;
        const Float4 slide2 = Dot(slide, slide);
        const Float4 grip = Float4::Load(batch.friction) * corr;
        const Float4 stick = slide2 <= grip * grip;
        const Float4 slideScale = Select(stick, one, grip / Sqrt(Select(stick, one, slide2)));
        xi = Select(active, (xi + n * corr) - slide * slideScale, xi);
        xi.Scatter(at, batch.lanes);
    }
}

void RopeSolver::KeepOutOfPlanes() {
    auto* x = reinterpret_cast<float*>(particles_.x.data());
    const Float4 zero, floor(1.0f - kColliderSlop);
    for (const ColliderBatch& batch : colliders_.batches) {
        const ColliderEntry& c = colliders_.colliders[batch.collider];
        if (c.shape.type != ShapeType::Plane) continue;
        float* at[kLanes];
        for (Index l = 0; l < kLanes; ++l) at[l] = x + 3 * batch.particle[l];
        const Vec3x4 xi = Vec3x4::Gather(at[0], at[1], at[2], at[3]);
        const Vec3x4 origin{Float4(c.now.position.x), Float4(c.now.position.y),
                            Float4(c.now.position.z)};
        const Vec3x4 n{Float4(c.normal.x), Float4(c.normal.y), Float4(c.normal.z)};
        const Float4 push = Float4::Load(batch.radius) * floor - Dot(xi - origin, n);
        if (!AnyLane(push > zero)) continue;
        (xi + n * Max(push, zero)).Scatter(at, batch.lanes);
    }
}

void RopeSolver::KeepFarOutOfPlanes(float h) {
    // Rarely needed (a particle pushed down onto the board by a rope above it, faster than its
    // own speed would take it), and only looked at once its rope may have moved that far.
    for (const FloorRange& range : colliders_.floorRanges) {
        if (ropeStep_.moved[range.rope] < range.gap) continue;
        for (Index k = range.begin; k < range.end; ++k) {
            const ColliderPair& pair = colliders_.floorPairs[k];
            const Index i = pair.particle;
            if (particles_.w[i] == 0.0f) continue;
            const ColliderEntry& c = colliders_.colliders[pair.collider];
            const float push = sim_.radius[i] * (1.0f - kColliderSlop) -
                               glm::dot(particles_.x[i] - c.now.position, c.normal);
            if (!(push > 0.0f)) continue;
            particles_.x[i] += c.normal * push;
            particles_.v[i] = (particles_.x[i] - particles_.p[i]) / h;
        }
    }
}

void RopeSolver::SolveColliderPair(Index particle, const ColliderEntry& c, float friction,
                                   float depen) {
    const Index i = particle;
    const float r = sim_.radius[i];
    float dist;
    glm::vec3 n;
    if (c.shape.type == ShapeType::Plane) {
        n = c.normal;
        dist = glm::dot(particles_.x[i] - c.now.position, n);
        if (dist >= r) return;
    } else if (c.shape.type == ShapeType::Sphere) {
        const glm::vec3 d = particles_.x[i] - c.now.position;
        const float reach = r + c.shape.radius;
        const float len2 = glm::dot(d, d);
        if (len2 >= reach * reach) return;
        const float len = std::sqrt(len2);
        n = len > 1e-12f ? d / len : glm::vec3(0, 1, 0);
        dist = len - c.shape.radius;
    } else if (!ShapeDistance(c.shape, c.now, particles_.x[i], r, dist, n) || dist >= r) {
        return;
    }
    const float pen = r - dist;
    // How far the surface point moved in this substep, and the particle against it.
    glm::vec3 rel = particles_.x[i] - particles_.p[i];
    if (c.moving) {
        const glm::vec3 onSurface = particles_.x[i] - n * dist;
        rel -= onSurface - c.prev.TransformPoint(c.now.InverseTransformPoint(onSurface));
    }
    const float normalMove = glm::dot(rel, n);
    const float prevPen = std::max(0.0f, pen + normalMove);
    const float corr =
        std::max(std::min(pen, std::max(pen - prevPen, 0.0f) + depen), pen - kColliderSlop * r);
    particles_.x[i] += n * corr;
    // Friction against the surface's motion: stick while the slide is within mu times the
    // push, else slide with the slide shortened by that much.
    const glm::vec3 slide = rel - n * normalMove;
    const float slide2 = glm::dot(slide, slide);
    const float grip = friction * corr;
    if (slide2 <= grip * grip) {
        particles_.x[i] -= slide;
    } else {
        particles_.x[i] -= slide * (grip / std::sqrt(slide2));
    }
}

}  // namespace engine
