/*
 * Owns the pool of tween records and advances them from two runtime hooks, one per frame and one
 * per fixed step. Update() walks the running list and hands each record its new total time;
 * RenderAt() turns that into a loop and a time within it, RenderLocal() eases it, and Apply()
 * writes the value. A sequence passes its eased time on to its children, which go through the same
 * steps. Callbacks may start or kill tweens at any point, so a depth counter holds back the
 * freeing of dead records until the outermost pass has ended.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// One component of a vector replaced: the X, Y and Z kinds of a tween follow their first in order.
template <class Kind>
glm::vec3 WithAxis(glm::vec3 v, Kind kind, Kind first, float value) {
    // The enum order carries the axis: PositionZ minus PositionX is 2, which selects v.z.
    // Reordering those kinds would write the wrong component.
    v[static_cast<int>(kind) - static_cast<int>(first)] = value;
    return v;
}

template <class Kind>
float AxisOf(const glm::vec3& v, Kind kind, Kind first) {
    return v[static_cast<int>(kind) - static_cast<int>(first)];
}

// Pairs a serial with its manager so that handles can test whether the manager still exists.
// Serials are not reused, so a new manager at an old address does not match old handles.
struct LiveManager {
    std::uint64_t serial;
    TweenManager* manager;
};
std::vector<LiveManager>& LiveManagers() {
    static std::vector<LiveManager> live;
    return live;
}
// Counting starts at 1 because 0 marks an empty handle.
std::uint64_t g_nextSerial = 1;

// More loops than this crossed in one update (a tiny endless tween after a long stall) are
// skipped instead of played through one by one.
constexpr int kMaxLoopsPerUpdate = 64;
// Steps are floats: five physics steps of 0.02 s add up to a hair less than 0.1 s, and a 0.1 s
// snap must still end in the fifth step, not the sixth.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

TweenManager::TweenManager(Runtime& runtime) : runtime_(runtime), serial_(g_nextSerial++) {
    LiveManagers().push_back({serial_, this});
    // The hooks capture this, so the destructor has to remove them. Frame tweens run before
    // unscaled ones within the same phase.
    frameHook_ = runtime_.AddHook(
        Phase::Tweens,
        [this] {
            Update(TweenUpdate::Frame, runtime_.time.deltaTime);
            Update(TweenUpdate::Unscaled, runtime_.time.unscaledDeltaTime);
        },
        0);
    fixedHook_ = runtime_.AddHook(
        Phase::FixedStep, [this] { Update(TweenUpdate::Fixed, runtime_.time.fixedDeltaTime); },
        kFixedStepOrder);
}

TweenManager::~TweenManager() {
    runtime_.RemoveHook(frameHook_);
    runtime_.RemoveHook(fixedHook_);
    // Once the entry is gone, handles that outlive the manager resolve to null.
    std::erase_if(LiveManagers(), [this](const LiveManager& m) { return m.manager == this; });
}

TweenManager& TweenManager::Current() {
    return Runtime::Current().GetService<TweenManager>();
}

TweenManager* TweenManager::FindBySerial(std::uint64_t serial) {
    for (const LiveManager& m : LiveManagers()) {
        if (m.serial == serial) return m.manager;
    }
    return nullptr;
}

// --- Pool ----------------------------------------------------------------------------------------

std::uint32_t TweenManager::Allocate(Kind kind) {
    if (free_.empty()) {
        // Records sit in separately allocated arrays, so a Record& held across a callback stays
        // valid when that callback makes the pool grow.
        chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
        // Lowest slots first, so that a fresh manager hands out slots in order.
        for (std::uint32_t i = kChunkSize; i > 0; --i) free_.push_back(capacity_ + i - 1);
        capacity_ += kChunkSize;
    }
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Record& r = At(index);
    r.self = index;
    r.inUse = true;
    r.dead = false;
    r.kind = kind;
    // A sequence defaults to Linear because its ease bends the time of all its children. The
    // remaining fields still hold the defaults that Free() restored.
    r.ease = kind == Kind::Sequence ? Ease::Linear : defaultEase;
    return index;
}

void TweenManager::Free(std::uint32_t index) {
    Record& r = At(index);
    for (const Child& c : r.children) {
        // Children are not on the running list, so their slots are given back together with their
        // sequence; nested sequences free theirs in turn.
        if (c.index != kNone) Free(c.index);
    }
    // The generation has to survive the reset, or an old handle could match the next tween in this
    // slot. A root tween at 4 goes to 5 in MarkDead() and to 6 here.
    const std::uint32_t generation = r.generation + 1;
    std::vector<Child> children = std::move(r.children);
    children.clear();
    r = Record{};
    r.generation = generation;
    r.children = std::move(children);  // keeps its capacity for the next sequence
    free_.push_back(index);
}

TweenManager::Record* TweenManager::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= capacity_) return nullptr;
    Record& r = At(index);
    // A record can be dead but not yet freed, so that state is checked along with the generation.
    if (!r.inUse || r.dead || r.generation != generation) return nullptr;
    return &r;
}

void TweenManager::Detach(std::uint32_t index) {
    // The search runs from the back because a tween is usually put into a sequence soon after it
    // was built.
    auto it = std::find(running_.rbegin(), running_.rend(), index);
    // A reverse iterator's base() points one element further on, so stepping once first makes it
    // name the element that was found.
    if (it != running_.rend()) running_.erase(std::next(it).base());
}

void TweenManager::Compact() {
    // Above depth 0 some caller still holds a Record& or an index into running_, and compacting
    // would pull either from under it.
    if (!needsCompact_ || depth_ > 0) return;
    needsCompact_ = false;
    // The list is filtered before any record is freed, because Free() resets the dead flag read
    // here.
    std::erase_if(running_, [this](std::uint32_t i) { return At(i).dead; });
    for (std::uint32_t i : dying_) Free(i);
    dying_.clear();
}

void TweenManager::MarkDead(Record& r) {
    // A second call must not queue the slot again, or it would be freed twice.
    if (r.dead) return;
    r.dead = true;
    r.generation += 1;  // every handle reads "gone" from here on
    // A child is left out of the queue because its parent frees it.
    if (r.parent == kNone) {
        dying_.push_back(r.self);
        needsCompact_ = true;
    }
}

// --- Running -------------------------------------------------------------------------------------

void TweenManager::Fire(const std::function<void()>& callback) {
    // Exceptions end here, so a throwing callback is logged and cannot skip the --depth_ in the
    // callers, which would block compaction from then on.
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

void TweenManager::Update(TweenUpdate mode, float deltaTime) {
    Compact();
    ++depth_;
    // Tweens started by callbacks during this pass wait for the next one.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The index is read from the list on each turn because a callback may append to running_
        // and move its storage.
        Record& r = At(running_[i]);
        if (r.dead || r.update != mode || !r.playing) continue;
        if (r.LinkDead()) {
            MarkDead(r);
            continue;
        }
        const bool finished = RenderAt(r, r.total + deltaTime);
        // The setter or a sequence's callback may have killed the tween during rendering.
        if (r.dead) continue;
        // This also runs while the tween is still waiting out its delay.
        Fire(r.onUpdate);
        // If the update callback killed or completed the tween, its completion must not follow a
        // second time.
        if (finished && !r.dead) Finish(r);
    }
    --depth_;
    Compact();
}

void TweenManager::Finish(Record& r) {
    // The callback is moved out and the record marked dead first, so inside the completion the
    // handle already reads inactive and a Kill() on it does nothing.
    std::function<void()> done = std::move(r.onComplete);
    MarkDead(r);
    ++depth_;
    Fire(done);
    --depth_;
}

void TweenManager::Kill(Record& r, bool complete) {
    // A child is left alone because its sequence decides when it plays and when it is freed.
    if (r.dead || r.parent != kNone) return;
    if (complete && !r.LinkDead()) {
        Complete(r);
    } else {
        MarkDead(r);
    }
    // Outside any pass this frees the record at once, so callers must not use r after Kill()
    // returns.
    Compact();
}

void TweenManager::Complete(Record& r) {
    ++depth_;
    if (r.loops < 0) {
        if (!r.started) Startup(r);
        // An endless tween ends with the loop in progress. In Yoyo loop 1 that is the start value,
        // since odd loops run backwards.
        if (r.duration > 0.0f) RenderLocal(r, r.loop, r.duration);
    } else {
        // Taking the larger value keeps time from stepping back if the tween is already past its
        // length.
        RenderAt(r, std::max(r.total, r.Length()));
    }
    --depth_;
    if (r.dead) return;
    Fire(r.onUpdate);
    if (!r.dead) Finish(r);
}

int TweenManager::KillAll(const void* target, bool complete) {
    int killed = 0;
    // The count is fixed up front, so tweens started by completion callbacks survive. Children are
    // not on this list and are not matched by their own tags.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = At(running_[i]);
        if (r.dead || r.target != target) continue;
        // The raised depth stops the Compact() inside Kill() from shifting running_ under this
        // loop.
        ++depth_;
        Kill(r, complete);
        --depth_;
        ++killed;
    }
    Compact();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = At(running_[i]);
        if (r.dead) continue;
        ++depth_;
        Kill(r, complete);
        --depth_;
        ++killed;
    }
    Compact();
    return killed;
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(),
                                                  [this](std::uint32_t i) { return !At(i).dead; }));
}

std::size_t TweenManager::ActiveCount(const void* target) const {
    return static_cast<std::size_t>(std::count_if(
        running_.begin(), running_.end(),
        [this, target](std::uint32_t i) { return !At(i).dead && At(i).target == target; }));
}

// Brings a tween to `total` seconds since it began. Returns true when that is its end.
bool TweenManager::RenderAt(Record& r, double total) {
    r.total = total;
    if (total < r.delay) {
        if (r.started) RenderLocal(r, 0, 0.0);  // a sequence playing backwards rewinds it
        return false;
    }
    if (!r.started) Startup(r);
    // Startup() may call the user's getter, which can kill the tween.
    if (r.dead) return false;
    // The small addition decides just which side of a boundary the time falls on; it is taken off
    // again below so that values are not shifted.
    const double t = total - r.delay + kTimeEpsilon;
    if (r.duration <= 0.0f) {
        RenderLocal(r, r.loop, 0.0);
        // With no duration the end value is written at once and the tween is finished, unless it
        // is endless, in which case it writes again on each update.
        return r.loops >= 0;
    }
    const double d = r.duration;
    int loop;
    double local;
    bool finished = false;
    // With d = 1 and 3 loops, a total of 3.2 stops at the end of loop 2, with local = 1.
    if (r.loops >= 0 && t >= d * r.loops) {
        loop = std::max(r.loops - 1, 0);
        local = d;
        finished = true;
    } else {
        // Most updates stay in the loop they were in: no division then.
        const double loopStart = d * r.loop;
        if (t >= loopStart && t < loopStart + d) {
            loop = r.loop;
        } else {
            loop = static_cast<int>(std::floor(t / d));
        }
        // The epsilon can push the time into the next loop early. With d = 0.5, a total of
        // 0.9999995 counts as loop 2 and would give a local time just below 0, hence the floor at
        // 0.
        local = std::max(t - kTimeEpsilon - d * loop, 0.0);
    }
    if (loop > r.loop) {
        // Going from loop 2 to 100 crosses 98 loops, so the counter jumps to 99 and just that last
        // one is played to its end.
        if (loop - r.loop > kMaxLoopsPerUpdate) r.loop = loop - 1;
        while (r.loop < loop) {
            // Each crossed loop is brought to its end first, so that a sequence's remaining
            // children and callbacks run before the next loop begins.
            RenderLocal(r, r.loop, d);
            if (r.dead) return false;
            r.loop += 1;
            BeginLoop(r);
            if (r.dead) return false;
        }
    } else if (loop < r.loop) {
        // Time went backwards because the parent sequence is rewinding; the loops in between are
        // not replayed.
        r.loop = loop;
    }
    RenderLocal(r, r.loop, local);
    return finished;
}

void TweenManager::RenderLocal(Record& r, int loop, double local) {
    const bool backward = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
    const double d = r.duration;
    float p;
    if (d > 0.0) {
        // Progress is mirrored before easing, so the way back retraces the same curve. With d = 2
        // and local = 0.5, a backward loop gives 1.5 / 2 = 0.75.
        p = static_cast<float>((backward ? d - local : local) / d);
    } else {
        p = backward ? 0.0f : 1.0f;
    }
    const float eased = EvaluateEase(r.ease, p);
    if (r.kind == Kind::Sequence) {
        const float seqTime = r.duration * eased;
        const float from = r.lastSeqTime;
        // The new time is stored before the children run, so a callback that completes this
        // sequence continues from here and does not repeat the span.
        r.lastSeqTime = seqTime;
        RenderChildren(r, from, seqTime);
    } else {
        Apply(r, eased);
    }
}

void TweenManager::BeginLoop(Record& r) {
    if (r.kind != Kind::Sequence) return;
    for (Child& c : r.children) c.fired = false;
    // A Yoyo sequence needs no rewind, because its next loop runs time back by itself.
    if (r.loopType == LoopType::Restart) {
        // Back to the start values, last child first, so that the first child's start wins.
        const float from = r.lastSeqTime;
        r.lastSeqTime = 0.0f;
        RenderChildren(r, from, 0.0f);
    }
}

void TweenManager::RenderChildren(Record& seq, float from, float to) {
    // Index loops: a callback may start tweens, which can add pool chunks but never moves records.
    const std::size_t n = seq.children.size();
    // Equal times count as forward, so a first step from 0 to 0 still reaches callbacks placed at
    // 0.
    if (to >= from) {
        for (std::size_t i = 0; i < n && !seq.dead; ++i) {
            Child& c = seq.children[i];
            if (c.index == kNone) {
                if (!c.fired && c.at <= to) {
                    // The flag is set before the call, so a callback that makes the sequence
                    // render again does not run itself twice.
                    c.fired = true;
                    Fire(c.callback);
                }
                continue;
            }
            if (c.at > to) continue;
            Record& child = At(c.index);
            if (child.LinkDead()) continue;
            const double length = child.Length();
            double local = static_cast<double>(to) - c.at;
            if (local >= length) {
                // A finished child is left alone; writing its end value again would fight a later
                // child that drives the same property.
                if (child.doneForward) continue;
                local = length;
            }
            // The child's own delay is counted within this time: placed at 1.0, with the sequence
            // at 1.4, it is rendered at 0.4.
            const bool finished = RenderAt(child, local);
            Fire(child.onUpdate);
            if (finished && !child.doneForward) {
                // The child is not retired through Finish(), so its record and completion callback
                // stay for the sequence's next loop.
                child.doneForward = true;
                Fire(child.onComplete);
            }
        }
    } else {
        // Going back, the last child is handled first, so when several drive one property the
        // earliest start value is written last. Callbacks are skipped in this direction.
        for (std::size_t i = n; i > 0 && !seq.dead; --i) {
            Child& c = seq.children[i - 1];
            if (c.index == kNone || c.at > from) continue;
            Record& child = At(c.index);
            if (child.LinkDead()) continue;
            const double length = child.Length();
            const double local = std::clamp(static_cast<double>(to) - c.at, 0.0, length);
            // Back before its end, the child may play forward and complete again.
            if (local < length) child.doneForward = false;
            RenderAt(child, local);
            Fire(child.onUpdate);
        }
    }
}

void TweenManager::Startup(Record& r) {
    // This is set before the getter runs, so a getter that completes its own tween does not start
    // it a second time.
    r.started = true;
    Transform* t = r.transform;
    switch (r.kind) {
        case Kind::Value:
            if (!r.hasStart && r.getter) r.start = r.getter();
            break;
        case Kind::Position:
            r.start = glm::vec4(t->Position(), 0.0f);
            break;
        case Kind::PositionX:
        case Kind::PositionY:
        case Kind::PositionZ:
            r.start.x = AxisOf(t->Position(), r.kind, Kind::PositionX);
            break;
        case Kind::LocalPosition:
            r.start = glm::vec4(t->LocalPosition(), 0.0f);
            break;
        case Kind::LocalPositionX:
        case Kind::LocalPositionY:
        case Kind::LocalPositionZ:
            r.start.x = AxisOf(t->LocalPosition(), r.kind, Kind::LocalPositionX);
            break;
        case Kind::Scale:
            r.start = glm::vec4(t->LocalScale(), 0.0f);
            break;
        case Kind::ScaleX:
        case Kind::ScaleY:
        case Kind::ScaleZ:
            r.start.x = AxisOf(t->LocalScale(), r.kind, Kind::ScaleX);
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            const glm::quat q = r.kind == Kind::Rotation ? t->Rotation() : t->LocalRotation();
            r.start = glm::vec4(q.x, q.y, q.z, q.w);
            if (r.relative) {
                const glm::quat delta(r.end.w, r.end.x, r.end.y, r.end.z);
                // The offset is multiplied on the left, so it turns about the outer axes and not
                // the object's own. The return below skips the final sum, which would not combine
                // two rotations.
                const glm::quat e = delta * q;
                r.end = glm::vec4(e.x, e.y, e.z, e.w);
            }
            return;
        }
        case Kind::Sequence:
            return;
    }
    // A start of 3 with a relative end of 2 makes the end 5. The stored end is overwritten, so
    // this must happen once per tween and later loops do not add up.
    if (r.relative) r.end += r.start;
}

void TweenManager::Apply(Record& r, float e) {
    // A callback earlier in the same update may have destroyed the linked object, so the link is
    // checked again right before the transform is used.
    if (r.LinkDead()) return;
    Transform* t = r.transform;
    // The eased e may leave 0..1 and is not clamped: from 2 to 6 with e = 1.1, x is 6.4.
    const float x = r.start.x + (r.end.x - r.start.x) * e;
    switch (r.kind) {
        case Kind::Value: {
            glm::vec4 v = r.start + (r.end - r.start) * e;
            // Rounding comes first because unpacking to int truncates: 2.7 must arrive as 3, not
            // 2.
            if (r.integer) v = glm::round(v);
            if (r.setter) r.setter(v);
            return;
        }
        case Kind::Position:
            t->SetPosition(glm::vec3(r.start + (r.end - r.start) * e));
            return;
        case Kind::PositionX:
        case Kind::PositionY:
        case Kind::PositionZ:
            // The other two axes are read afresh at each step, so separate tweens can drive X and
            // Y of one transform together.
            t->SetPosition(WithAxis(t->Position(), r.kind, Kind::PositionX, x));
            return;
        case Kind::LocalPosition:
            t->SetLocalPosition(glm::vec3(r.start + (r.end - r.start) * e));
            return;
        case Kind::LocalPositionX:
        case Kind::LocalPositionY:
        case Kind::LocalPositionZ:
            t->SetLocalPosition(WithAxis(t->LocalPosition(), r.kind, Kind::LocalPositionX, x));
            return;
        case Kind::Scale:
            t->SetLocalScale(glm::vec3(r.start + (r.end - r.start) * e));
            return;
        case Kind::ScaleX:
        case Kind::ScaleY:
        case Kind::ScaleZ:
            t->SetLocalScale(WithAxis(t->LocalScale(), r.kind, Kind::ScaleX, x));
            return;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            const glm::quat a(r.start.w, r.start.x, r.start.y, r.start.z);
            const glm::quat b(r.end.w, r.end.x, r.end.y, r.end.z);
            // From 1 upwards the end rotation is written as given, so a curve that overshoots past
            // its end does not turn the object beyond it.
            const glm::quat q = e >= 1.0f ? b : glm::slerp(a, b, e);
            if (r.kind == Kind::Rotation) {
                t->SetRotation(q);
            } else {
                t->SetLocalRotation(q);
            }
            return;
        }
        case Kind::Sequence:
            // A sequence has no value of its own; RenderLocal() sends it to RenderChildren()
            // instead.
            return;
    }
}

}  // namespace engine
