// A handle to a running tween or sequence, and the builders that start them. A handle is a plain
// value (slot and generation): copying it is free, and once its tween has completed or been killed
// every operation on it is a no-op and IsActive() reads false, so a stored handle never dangles.
//
// Semantics the game relies on:
// - Kill() (not completing) stops a tween where it is; its completion never runs.
// - Kill(true) / Complete() writes the end value (a sequence: runs every child and callback still
//   ahead) and then runs the completion.
// - A tween linked to an engine object (transform tweens are linked to their object) stops
//   silently, without callbacks, once that object is destroyed; a sequence skips such children.
// - New tweens start with TweenManager::defaultEase (OutQuad) and the frame clock.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Sequence;
class Transform;

// How a tweened value type maps to the four lanes a tween record keeps.
template <class T>
struct TweenValue;
template <>
struct TweenValue<float> {
    static constexpr int kDims = 1;
    static constexpr bool kInteger = false;
    static glm::vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct TweenValue<int> {
    static constexpr int kDims = 1;
    static constexpr bool kInteger = true;
    static glm::vec4 Pack(int v) { return {static_cast<float>(v), 0, 0, 0}; }
    static int Unpack(const glm::vec4& v) { return static_cast<int>(v.x); }
};
template <>
struct TweenValue<glm::vec2> {
    static constexpr int kDims = 2;
    static constexpr bool kInteger = false;
    static glm::vec4 Pack(const glm::vec2& v) { return {v, 0, 0}; }
    static glm::vec2 Unpack(const glm::vec4& v) { return glm::vec2(v); }
};
template <>
struct TweenValue<glm::vec3> {
    static constexpr int kDims = 3;
    static constexpr bool kInteger = false;
    static glm::vec4 Pack(const glm::vec3& v) { return {v, 0}; }
    static glm::vec3 Unpack(const glm::vec4& v) { return glm::vec3(v); }
};
// Colours are RGBA vectors.
template <>
struct TweenValue<glm::vec4> {
    static constexpr int kDims = 4;
    static constexpr bool kInteger = false;
    static glm::vec4 Pack(const glm::vec4& v) { return v; }
    static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};

class Tween {
public:
    Tween() = default;

    // --- Builders (on the current runtime's TweenManager) ---------------------------------------

    // Any value reached through a getter and a setter: float, int (rounded), vec2, vec3, vec4
    // (colours). The getter is read once, when the tween starts (after its delay), so a tween
    // appended to a sequence starts from wherever the value is when the sequence gets there.
    // UI elements (anchored position, scale, alpha, colour) and lights are tweened this way; tag
    // the tween with SetTarget(element) so that KillAll(element) finds it.
    template <class T, class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, T end, float duration) {
        using V = TweenValue<T>;
        return MakeValue([g = std::move(getter)]() { return V::Pack(static_cast<T>(g())); },
                         [s = std::move(setter)](const glm::vec4& v) { s(V::Unpack(v)); },
                         V::Pack(end), V::kDims, V::kInteger, duration);
    }
    // A value from `from` to `to` handed to a setter at every step; nothing is read.
    template <class T, class Setter>
    static Tween Value(T from, T to, float duration, Setter setter) {
        using V = TweenValue<T>;
        Tween t = MakeValue(
            nullptr, [s = std::move(setter)](const glm::vec4& v) { s(V::Unpack(v)); }, V::Pack(to),
            V::kDims, V::kInteger, duration);
        t.SetStart(V::Pack(from));
        return t;
    }

    // Transforms (world position, one world axis, local position, scale, rotation). Each is
    // tagged with the transform and linked to its object.
    static Tween Move(Transform& t, const glm::vec3& end, float duration);
    static Tween MoveX(Transform& t, float end, float duration);
    static Tween MoveY(Transform& t, float end, float duration);
    static Tween MoveZ(Transform& t, float end, float duration);
    static Tween LocalMove(Transform& t, const glm::vec3& end, float duration);
    static Tween LocalMoveX(Transform& t, float end, float duration);
    static Tween LocalMoveY(Transform& t, float end, float duration);
    static Tween LocalMoveZ(Transform& t, float end, float duration);
    static Tween Scale(Transform& t, const glm::vec3& end, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);
    static Tween ScaleX(Transform& t, float end, float duration);
    static Tween ScaleY(Transform& t, float end, float duration);
    static Tween ScaleZ(Transform& t, float end, float duration);
    // Rotations take the shortest way (spherical interpolation).
    static Tween Rotate(Transform& t, const glm::quat& end, float duration);
    static Tween RotateEuler(Transform& t, const glm::vec3& endDegrees, float duration);
    static Tween LocalRotate(Transform& t, const glm::quat& end, float duration);

    static Sequence NewSequence();

    // Every running tween tagged with `target`; returns how many were killed.
    static int KillAll(const void* target, bool complete = false);

    // --- Settings (chainable; meant right after building) ---------------------------------------

    Tween& SetEase(Ease ease);
    // loops: how many times to play; -1 plays without end. Inside a sequence an endless tween
    // plays once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TweenUpdate update);
    Tween& SetDelay(float seconds);
    // The end is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // A tag for KillAll; any pointer.
    Tween& SetTarget(const void* target);
    // Stops the tween silently once `object` is destroyed; also tags it with the object unless
    // it has a tag already (a transform tween stays tagged with its transform).
    Tween& SetLink(const Object& object);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // --- Control and state ----------------------------------------------------------------------

    // Without completing: stops here, the completion never runs. Completing: see Complete().
    // A tween inside a sequence belongs to the sequence and is not killed on its own.
    void Kill(bool complete = false);
    // Writes the end value and runs the completion, then the tween is gone. For an endless tween
    // the end is the end of the loop in progress.
    void Complete() { Kill(true); }

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds of one loop, or of every loop (delay excluded); -1 for an endless tween's total.
    float Duration(bool includeLoops = false) const;
    // Seconds played since the delay ended, every loop included.
    float Elapsed() const;
    int CompletedLoops() const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.serial_ == b.serial_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

protected:
    TweenManager::Record* Get() const;
    static TweenManager& Manager();
    static Tween Handle(TweenManager& m, std::uint32_t index);

    std::uint64_t serial_ = 0;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;

private:
    static Tween MakeValue(std::function<glm::vec4()> getter,
                           std::function<void(const glm::vec4&)> setter, const glm::vec4& end,
                           int dims, bool integer, float duration);
    static Tween MakeTransform(Transform& t, int kind, const glm::vec4& end, float duration);
    void SetStart(const glm::vec4& start);
    friend class Sequence;
};

// A timeline of tweens and callbacks played as one tween. Children start when the sequence
// reaches them, so each reads its start value then. Build it completely before the first frame
// passes: a sequence that has started takes no more children.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the current end of the sequence.
    Sequence& Append(Tween tween);
    // At the start time of the child appended or inserted last.
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by `seconds`.
    Sequence& PrependInterval(float seconds);

    Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(TweenUpdate update) { return Chain(Tween::SetUpdate(update)); }
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& SetTarget(const void* target) { return Chain(Tween::SetTarget(target)); }
    Sequence& SetLink(const Object& object) { return Chain(Tween::SetLink(object)); }
    Sequence& OnUpdate(std::function<void()> cb) { return Chain(Tween::OnUpdate(std::move(cb))); }
    Sequence& OnComplete(std::function<void()> cb) {
        return Chain(Tween::OnComplete(std::move(cb)));
    }
    Sequence& Pause() { return Chain(Tween::Pause()); }
    Sequence& Play() { return Chain(Tween::Play()); }

private:
    friend class Tween;
    explicit Sequence(const Tween& t) : Tween(t) {}
    Sequence& Chain(Tween&) { return *this; }
    TweenManager::Record* Open();
    void Place(float at, Tween tween);
};

}  // namespace engine
