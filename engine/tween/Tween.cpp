/*
 * Builds tweens and sequences as records in the manager's pool and gives out small handles that
 * look their record up again on each call. A builder takes a slot, fills the record and adds its
 * index to the running list, so the tween plays from the next update pass without a further call.
 * Settings write straight into the record and do nothing once the handle no longer resolves.
 * Adding a tween to a sequence takes it off the running list, and from then on the sequence's time
 * drives it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

TweenManager& Tween::Manager() {
    return TweenManager::Current();
}

// The generation is copied while the slot is live. The manager raises it when the record is
// retired, and from then on this handle no longer matches.
Tween Tween::Handle(TweenManager& m, std::uint32_t index) {
    Tween t;
    t.serial_ = m.Serial();
    t.index_ = index;
    t.generation_ = m.At(index).generation;
    return t;
}

TweenManager::Record* Tween::Get() const {
    // Serial 0 is a default-built handle. Any other serial is looked up among the live managers,
    // so a handle that outlives its manager gets null and no stale pointer is followed.
    if (serial_ == 0) return nullptr;
    TweenManager* m = TweenManager::FindBySerial(serial_);
    return m ? m->Resolve(index_, generation_) : nullptr;
}

Tween Tween::MakeValue(std::function<glm::vec4()> getter,
                       std::function<void(const glm::vec4&)> setter, const glm::vec4& end, int dims,
                       bool integer, float duration) {
    TweenManager& m = Manager();
    const std::uint32_t index = m.Allocate(TweenManager::Kind::Value);
    TweenManager::Record& r = m.At(index);
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.end = end;
    r.dims = static_cast<std::uint8_t>(dims);
    r.integer = integer;
    // A negative duration becomes 0, which the manager plays by writing the end value in one step.
    r.duration = std::max(duration, 0.0f);
    m.running_.push_back(index);
    return Handle(m, index);
}

Tween Tween::MakeTransform(Transform& t, int kind, const glm::vec4& end, float duration) {
    TweenManager& m = Manager();
    const std::uint32_t index = m.Allocate(static_cast<TweenManager::Kind>(kind));
    TweenManager::Record& r = m.At(index);
    r.transform = &t;
    r.target = &t;
    // The owner's life is what lets the manager notice a destroyed object before it touches the
    // raw transform pointer kept above.
    r.life = t.Owner().Life();
    r.end = end;
    r.duration = std::max(duration, 0.0f);
    m.running_.push_back(index);
    return Handle(m, index);
}

void Tween::SetStart(const glm::vec4& start) {
    if (TweenManager::Record* r = Get()) {
        r->start = start;
        // This flag makes Startup() keep the given start value and not ask the getter for one.
        r->hasStart = true;
    }
}

namespace {
// Single-axis kinds use the x lane alone, whichever axis they drive; the kind picks the axis.
glm::vec4 One(float v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
glm::vec4 Three(const glm::vec3& v) {
    return {v, 0.0f};
}
// Lanes hold x, y, z, w, while the glm::quat constructor takes w first, so code that unpacks them
// must reorder.
glm::vec4 Quat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
}  // namespace

// The record kinds are private to the manager; Tween is its friend and names them here.
#define TW_KIND(name) static_cast<int>(TweenManager::Kind::name)

Tween Tween::Move(Transform& t, const glm::vec3& end, float d) {
    return MakeTransform(t, TW_KIND(Position), Three(end), d);
}
Tween Tween::MoveX(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(PositionX), One(end), d);
}
Tween Tween::MoveY(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(PositionY), One(end), d);
}
Tween Tween::MoveZ(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(PositionZ), One(end), d);
}
Tween Tween::LocalMove(Transform& t, const glm::vec3& end, float d) {
    return MakeTransform(t, TW_KIND(LocalPosition), Three(end), d);
}
Tween Tween::LocalMoveX(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(LocalPositionX), One(end), d);
}
Tween Tween::LocalMoveY(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(LocalPositionY), One(end), d);
}
Tween Tween::LocalMoveZ(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(LocalPositionZ), One(end), d);
}
Tween Tween::Scale(Transform& t, const glm::vec3& end, float d) {
    return MakeTransform(t, TW_KIND(Scale), Three(end), d);
}
Tween Tween::Scale(Transform& t, float uniform, float d) {
    return MakeTransform(t, TW_KIND(Scale), Three(glm::vec3(uniform)), d);
}
Tween Tween::ScaleX(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(ScaleX), One(end), d);
}
Tween Tween::ScaleY(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(ScaleY), One(end), d);
}
Tween Tween::ScaleZ(Transform& t, float end, float d) {
    return MakeTransform(t, TW_KIND(ScaleZ), One(end), d);
}
Tween Tween::Rotate(Transform& t, const glm::quat& end, float d) {
    return MakeTransform(t, TW_KIND(Rotation), Quat(end), d);
}
Tween Tween::RotateEuler(Transform& t, const glm::vec3& endDegrees, float d) {
    // The end becomes a quaternion, so whole turns are lost: from 0 degrees, an end of 350 about
    // one axis turns 10 degrees backwards.
    return Rotate(t, glm::quat(glm::radians(endDegrees)), d);
}
Tween Tween::LocalRotate(Transform& t, const glm::quat& end, float d) {
    return MakeTransform(t, TW_KIND(LocalRotation), Quat(end), d);
}

#undef TW_KIND

Sequence Tween::NewSequence() {
    TweenManager& m = Manager();
    const std::uint32_t index = m.Allocate(TweenManager::Kind::Sequence);
    // The sequence is already running while it is still empty. With a duration of 0 it would
    // finish in the next pass, so its children must be added before that.
    m.running_.push_back(index);
    return Sequence(Handle(m, index));
}

int Tween::KillAll(const void* target, bool complete) {
    // Without a runtime or a manager nothing can be running, so the answer is 0.
    if (!Runtime::HasCurrent()) return 0;
    TweenManager* m = Runtime::Current().FindService<TweenManager>();
    return m ? m->KillAll(target, complete) : 0;
}

// --- Settings ------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Get()) r->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = Get()) {
        // Zero loops would be a tween that never plays; it plays once, as one loop does.
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
        // A child that is already in a sequence must have a finite length, so a request for
        // endless play becomes one loop.
        if (r->parent != TweenManager::kNone && r->loops < 0) r->loops = 1;
    }
    return *this;
}
Tween& Tween::SetUpdate(TweenUpdate update) {
    // The clock is checked just for records on the running list; a child moves with its sequence's
    // clock whatever is set here.
    if (auto* r = Get()) r->update = update;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // The delay is counted once, before the first loop, and is not repeated between loops.
    if (auto* r = Get()) r->delay = std::max(seconds, 0.0f);
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // The offset is turned into an absolute end value when the tween starts, so a call after that
    // changes nothing.
    if (auto* r = Get()) r->relative = relative;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    // This replaces the transform tag of a transform tween, and KillAll(&transform) then no longer
    // finds it.
    if (auto* r = Get()) r->target = target;
    return *this;
}
Tween& Tween::SetLink(const Object& object) {
    if (auto* r = Get()) {
        r->life = object.Life();
        // A transform tween keeps its transform as its tag, so KillAll(&transform) still finds it.
        if (!r->target) r->target = &object;
    }
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = Get()) r->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = Get()) r->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::Pause() {
    if (auto* r = Get()) r->playing = false;
    return *this;
}
Tween& Tween::Play() {
    if (auto* r = Get()) r->playing = true;
    return *this;
}

// --- Control and state ---------------------------------------------------------------------------

void Tween::Kill(bool complete) {
    TweenManager::Record* r = Get();
    if (!r) return;
    // The lookup cannot give null here, because Get() has just found the record through the same
    // serial.
    TweenManager::FindBySerial(serial_)->Kill(*r, complete);
}

bool Tween::IsActive() const {
    return Get() != nullptr;
}

bool Tween::IsPlaying() const {
    const TweenManager::Record* r = Get();
    return r && r->playing;
}

float Tween::Duration(bool includeLoops) const {
    const TweenManager::Record* r = Get();
    if (!r) return 0.0f;
    if (!includeLoops) return r->duration;
    return r->loops < 0 ? -1.0f : r->duration * static_cast<float>(r->loops);
}

float Tween::Elapsed() const {
    const TweenManager::Record* r = Get();
    if (!r) return 0.0f;
    // The total includes the delay, so the difference is negative while the tween waits and is
    // held at 0.
    return static_cast<float>(std::max(r->total - r->delay, 0.0));
}

int Tween::CompletedLoops() const {
    const TweenManager::Record* r = Get();
    if (!r) return 0;
    if (r->duration <= 0.0f) return 0;
    // With a delay of 0.5, a duration of 0.8 and a total of 2.5, this is 2.0 / 0.8 = 2.5, so 2
    // loops are complete.
    return static_cast<int>(std::max(r->total - r->delay, 0.0) / r->duration);
}

// --- Sequence ------------------------------------------------------------------------------------

TweenManager::Record* Sequence::Open() {
    TweenManager::Record* r = Get();
    if (!r) return nullptr;
    // The total is tested as well because a sequence still in its delay has begun to count time
    // without being marked as started.
    if (r->started || r->total > 0.0) {
        Log::Error("A sequence that has started takes no more children");
        return nullptr;
    }
    return r;
}

void Sequence::Place(float at, Tween tween) {
    TweenManager::Record* seq = Open();
    TweenManager::Record* child = tween.Get();
    // Both records must live in the same manager, since a child is stored as a bare slot index. A
    // tween turned away here or below stays on the running list and plays on its own.
    if (!seq || !child || tween.serial_ != serial_) return;
    if (child == seq || child->parent != TweenManager::kNone || child->started) {
        Log::Error("A tween can join only one sequence, before it starts");
        return;
    }
    TweenManager& m = *TweenManager::FindBySerial(serial_);
    // Off the running list, the child is no longer advanced by Update() as well as by the
    // sequence.
    m.Detach(tween.index_);
    child->parent = index_;
    // The loop count is made finite before Length() is read below. The length is read once, so the
    // child's loops and delay should be set before it is added.
    if (child->loops < 0) child->loops = 1;
    at = std::max(at, 0.0f);
    seq->children.push_back({tween.index_, at, false, {}});
    seq->lastInsert = at;
    // If the duration is 1.0, appending a child of length 0.5 places it at 1.0 and gives 1.5.
    // Joining one of length 0.3 then also starts at 1.0 and leaves 1.5.
    seq->duration = std::max(seq->duration, at + static_cast<float>(child->Length()));
}

Sequence& Sequence::Append(Tween tween) {
    if (auto* r = Get()) Place(r->duration, tween);
    return *this;
}
Sequence& Sequence::Join(Tween tween) {
    if (auto* r = Get()) Place(r->lastInsert, tween);
    return *this;
}
Sequence& Sequence::Insert(float at, Tween tween) {
    Place(at, tween);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // The callback leaves lastInsert alone, so a following Join() still lines up with the last
    // tween.
    if (auto* r = Open())
        r->children.push_back({TweenManager::kNone, r->duration, false, std::move(callback)});
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto* r = Open()) {
        at = std::max(at, 0.0f);
        r->children.push_back({TweenManager::kNone, at, false, std::move(callback)});
        // A callback beyond the current end stretches the sequence, otherwise its time would not
        // be reached.
        r->duration = std::max(r->duration, at);
    }
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // No child is added; the longer duration alone moves the place where the next Append() goes.
    if (auto* r = Open()) r->duration += std::max(seconds, 0.0f);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* r = Open()) {
        seconds = std::max(seconds, 0.0f);
        for (auto& c : r->children) c.at += seconds;
        r->duration += seconds;
        // The join point shifts with the children. After a prepended 0.5, a child at 1.0 sits at
        // 1.5, and Join() must start there too.
        r->lastInsert += seconds;
    }
    return *this;
}

}  // namespace engine
