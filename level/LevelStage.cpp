// The untangle rule.
#include "level/LevelStage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"
#include "level/PuzzleModel.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

namespace Game::Level::Scripts {

// The ropes come in as references that may no longer resolve, so the other methods read them
// through Ropes(), which drops the empty ones.
void LevelStage::LoadFields(const engine::Fields& fields) {
    fields.GetObject("_stageCamera", _stageCamera);
    fields.GetRefs("_ropeControllers", _ropeControllers);
}

// Replaces the whole list but moves no subscriptions: Subscribe walks the ropes present when the
// stage starts, so a rope set later is not listened to.
void LevelStage::SetRopes(std::vector<RopeController*> ropes) {
    _ropeControllers.clear();
    for (RopeController* r : ropes) _ropeControllers.emplace_back(r);
}

// Builds a fresh list of the ropes that still resolve, so a caller's loop is not disturbed if the
// stored references change while it runs.
std::vector<RopeController*> LevelStage::Ropes() const {
    std::vector<RopeController*> out;
    for (const auto& r : _ropeControllers) {
        if (r) out.push_back(r.Get());
    }
    return out;
}

// Created on first use and kept until OnDestroy; Subscribe goes through here too, so starting a
// stage is enough to bring the solver into being.
engine::RopeSolver& LevelStage::Solver() {
    if (!_solver) {
        _solver = &engine::PhysicsService::Get().CreateSolver();
        // Reported out to the clearance, so that every pair the puzzle counts as touching is.
        _solver->contactReportDistance = Game::Level::kTouchClearance;
    }
    return *_solver;
}

void LevelStage::OnDestroy() {
    // Has to come before the solver is let go, because unsubscribing the contact token goes
    // through `_solver`.
    UnSubscribe();
    if (_solver) {
        if (auto* physics = engine::PhysicsService::Find()) {
            // The ropes leave their solver first (they are destroyed with the level too).
            for (RopeController* r : Ropes()) r->OnDestroy();
            physics->DestroySolver(_solver);
        }
        _solver = nullptr;
    }
}

void LevelStage::Initialize() {
    _ropesRecentlyCollided.clear();
    _ropesRecentlyCollided.reserve(_ropeControllers.size());
    // The stage's camera stays off until DoOnStageStarted turns it on.
    if (auto* cam = _stageCamera.Get()) cam->SetActive(false);
}

void LevelStage::DoOnStageStarted() {
    Subscribe();
    _untangleTestDisabled = false;
    if (auto* cam = _stageCamera.Get()) cam->SetActive(true);
    // Starts the clock for `kUntangleStartDelay`, during which DoUntangleCheck collects nothing.
    _stageStartTimestamp = engine::GameTime().time;
}

// Must be matched by UnSubscribe before it runs again, since a second call would overwrite the
// contact token and leave the first subscription with no way to remove it.
void LevelStage::Subscribe() {
    _contactToken = Solver().ParticleContacts.Subscribe(
        [this](engine::RopeSolver& s, const std::vector<engine::ParticleContact>& c) {
            OnParticleContacts(s, c);
        });
    for (RopeController* r : Ropes()) {
        // Each token is stored with its rope because it can only be given back to that rope's own
        // event.
        _collectedTokens.emplace_back(
            r, r->Collected.Subscribe([this](RopeController* c) { OnARopeCollected(c); }));
    }
}

// Can run twice, as it does when a completed stage is later destroyed: the token is zeroed and the
// list emptied, so the second call finds nothing to do.
void LevelStage::UnSubscribe() {
    if (_solver && _contactToken) _solver->ParticleContacts.Unsubscribe(_contactToken);
    _contactToken = 0;
    for (auto& [rope, token] : _collectedTokens) {
        // A rope may have been destroyed before the stage, so its liveness is checked before the
        // pointer is used.
        if (engine::IsLive(rope)) rope->Collected.Unsubscribe(token);
    }
    _collectedTokens.clear();
}

// Measures the age of the last report, not of the last touch: an empty report refreshes the
// timestamp as well. Which ropes touched is asked of RecentlyCollided.
bool LevelStage::HaveRopesRecentlyCollided() const {
    return engine::GameTime().time - _recentCollisionTimestamp <
           _recentCollisionExpireDurationInSeconds;
}

// Answers from the last report whatever its age; DoUntangleCheck tests the age separately.
bool LevelStage::RecentlyCollided(const RopeController* rope) const {
    return _ropesRecentlyCollided.count(rope) != 0;
}

void LevelStage::OnParticleContacts(engine::RopeSolver& solver,
                                    const std::vector<engine::ParticleContact>& contacts) {
    // Asleep, the solver raises its last report again, unchanged: what it says is known.
    if (solver.IsAsleep() && _reportKnownAsleep) {
        // The set of touching ropes is kept, but its time is renewed; otherwise it would expire
        // while the solver sleeps and tangled ropes would pass as free.
        _recentCollisionTimestamp = engine::GameTime().time;
        return;
    }
    // The first report raised asleep is still worked through in full, and only the repeats after
    // it are skipped. A report raised awake clears the flag again.
    _reportKnownAsleep = solver.IsAsleep();
    // Every report replaces the last one, an empty report too.
    _ropesRecentlyCollided.clear();
    _recentCollisionTimestamp = engine::GameTime().time;
    const auto simplices = solver.Simplices();
    const auto positions = solver.Positions();
    for (const engine::ParticleContact& contact : contacts) {
        // Where a segment's two particles are listed, or -1 when the simplex is not the solver's.
        auto segmentOf = [&](std::int32_t simplex) -> int {
            int start = 0, size = 0;
            solver.SimplexRange(simplex, start, size);
            // Both of the segment's entries must fit in the list: with start 6, a list of 8
            // entries passes (6 and 7), while a list of 7 gives -1.
            if (start < 0 || size < 2 || start + 1 >= static_cast<int>(simplices.size())) return -1;
            for (int k = start; k < start + 2; ++k) {
                const std::int32_t particle = simplices[static_cast<std::size_t>(k)];
                if (particle < 0 || particle >= static_cast<int>(positions.size())) return -1;
            }
            return start;
        };
        const int sa = segmentOf(contact.bodyA);
        const int sb = segmentOf(contact.bodyB);
        if (sa < 0 || sb < 0) continue;
        // Takes a place in the simplex list, not a particle index, and drops the height y.
        auto across = [&](int listed) {
            const glm::vec3& p =
                positions[static_cast<std::size_t>(simplices[static_cast<std::size_t>(listed)])];
            return glm::vec2(p.x, p.z);
        };
        const int pa = simplices[static_cast<std::size_t>(sa)];
        const int pb = simplices[static_cast<std::size_t>(sb)];
        // The segment's first particle stands for the whole segment when looking up its rope.
        engine::SolverRope* a = solver.ParticleActor(pa);
        engine::SolverRope* b = solver.ParticleActor(pb);
        auto* ra = a ? static_cast<RopeController*>(a->User()) : nullptr;
        auto* rb = b ? static_cast<RopeController*>(b->User()) : nullptr;
        if (!ra || !rb) continue;
        if (&ra->Owner() == &rb->Owner()) continue;  // a rope touching itself
        // Seen from above, as the rules see the ropes: a rope sagging beside another, or lying
        // over it, is as near as its line across the board says.
        const float gap =
            Game::Level::GapAcross(across(sa), across(sa + 1), across(sb), across(sb + 1));
        // A gap equal to the clearance is no touch, and written as a negation the test also skips
        // a gap that is not a number.
        if (!(gap < Game::Level::kTouchClearance)) continue;
        _ropesRecentlyCollided.insert(ra);
        _ropesRecentlyCollided.insert(rb);
    }
    // Runs after the set was cleared and refilled, since post contacts only add to it: a rope is
    // held back by another rope or by a post alike.
    if (!_posts.empty()) NotePostContacts(solver);
}

void LevelStage::AddPost(engine::ColliderId collider, glm::vec2 centre) {
    _posts.push_back({collider, centre});
}

// Contacts with colliders that were not registered through AddPost are passed over, so resting on
// anything else does not count as a tangle.
void LevelStage::NotePostContacts(const engine::RopeSolver& solver) {
    const auto simplices = solver.Simplices();
    const auto positions = solver.Positions();
    for (const engine::ColliderContact& contact : solver.ColliderContacts()) {
        const Post* post = nullptr;
        for (const Post& p : _posts) {
            if (p.collider == contact.collider) post = &p;
        }
        if (!post) continue;
        int start = 0, size = 0;
        solver.SimplexRange(contact.simplex, start, size);
        if (start < 0 || size < 2 || start + 1 >= static_cast<int>(simplices.size())) continue;
        const std::int32_t p0 = simplices[static_cast<std::size_t>(start)];
        const std::int32_t p1 = simplices[static_cast<std::size_t>(start + 1)];
        if (p0 < 0 || p1 < 0 || p0 >= static_cast<int>(positions.size()) ||
            p1 >= static_cast<int>(positions.size()))
            continue;
        engine::SolverRope* actor = solver.ParticleActor(p0);
        auto* rope = actor ? static_cast<RopeController*>(actor->User()) : nullptr;
        if (!rope) continue;
        // Seen from above, as the rules see a post: a rope passing over the low peg touches it
        // as surely as one pressed against its side.
        const glm::vec3& a = positions[static_cast<std::size_t>(p0)];
        const glm::vec3& b = positions[static_cast<std::size_t>(p1)];
        // The post is given as a segment whose two ends are the same point, its centre, so the
        // same measure serves for rope against rope and rope against post.
        const float gap = Game::Level::GapAcross(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z),
                                                 post->centre, post->centre);
        if (gap < Game::Level::kTouchClearance) _ropesRecentlyCollided.insert(rope);
    }
}

void LevelStage::Update() {
    DoUntangleCheck();
}

// Collects every rope that the last valid report does not name. With three ropes where the first
// two touch, the third is collected now and the others wait for a later check.
void LevelStage::DoUntangleCheck() {
    const double now = engine::GameTime().time;
    if (now - _stageStartTimestamp < kUntangleStartDelay || _untangleTestDisabled) return;
    if (now - _lastUntangleCheckTimestamp < kUntangleCheckInterval ||
        !AreAllHandlesSettledAndStabilized()) {
        return;
    }
    // Set only once the handles have settled, so a check held up by a moving handle is tried again
    // on the next Update rather than after another full interval.
    _lastUntangleCheckTimestamp = now;
    // An expired report holds no rope back. Reports must therefore keep arriving, even unchanged
    // ones, for a tangle to go on blocking.
    const bool reportValid =
        now - _recentCollisionTimestamp < _recentCollisionExpireDurationInSeconds;
    for (RopeController* rope : Ropes()) {
        if (rope->IsCollectionStarted()) continue;
        if (reportValid && _ropesRecentlyCollided.count(rope)) continue;
        rope->Collect();
    }
}

// One unsettled handle holds up the check for all ropes, since moving it can still change which
// ropes touch. Hanged ropes are left out, and a rope missing a handle counts as unsettled.
bool LevelStage::AreAllHandlesSettledAndStabilized() const {
    for (RopeController* rope : Ropes()) {
        if (rope->IsHanged()) continue;
        auto* h1 = rope->Handle1();
        auto* h2 = rope->Handle2();
        if (!h1 || !h2 || !h1->IsSettledAndStabilized() || !h2->IsSettledAndStabilized())
            return false;
    }
    return true;
}

// Only passes the event on; whether the stage is over is decided in EndStageIfAllRopesCollected.
void LevelStage::OnARopeCollected(RopeController* collectedRope) {
    RopeCollected.Raise(collectedRope);
}

void LevelStage::EndStageIfAllRopesCollected() {
    if (_untangleTestDisabled) return;
    for (RopeController* rope : Ropes()) {
        // Waits for collecting to be completed, not merely started as in DoUntangleCheck. A stage
        // with no ropes left passes the loop and completes at once.
        if (!rope->IsCollectingCompleted()) return;
    }
    DoOnStageCompleted();
}

void LevelStage::DoOnStageCompleted() {
    UnSubscribe();
    if (auto* cam = _stageCamera.Get()) cam->SetActive(false);
    // Raised last, so listeners find the stage already unsubscribed and its camera off.
    AllRopesUntangled.Raise();
}

TW_REGISTER_COMPONENT(LevelStage)

}  // namespace Game::Level::Scripts
