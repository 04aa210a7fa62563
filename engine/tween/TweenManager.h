// The engine service that owns and runs every tween. Tweens live in a pool of records in fixed-size
// chunks, so that a record never moves while a callback runs and a finished tween's slot is reused
// instead of allocated again. Three update passes run them: the frame (game time, after the
// routines), the physics step (before the rope solver, so that a handle snapped in a step is where
// the solver expects it) and unscaled time (after the frame pass, for the user interface).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;

// Which clock advances a tween.
enum class TweenUpdate : std::uint8_t { Frame, Fixed, Unscaled };

// What a loop does at its end: start over, or play backwards (every second loop runs in reverse).
enum class LoopType : std::uint8_t { Restart, Yoyo };

class TweenManager : public Service {
public:
    // Ends of the fixed-step pass relative to the other physics hooks: lower runs first.
    static constexpr int kFixedStepOrder = -100;

    explicit TweenManager(Runtime& runtime);
    ~TweenManager() override;

    // The ease every new tween starts with; sequences start with Linear time, as their children
    // carry the shape.
    Ease defaultEase = Ease::OutQuad;

    // One pass over the running tweens of one clock. The runtime's hooks call it; benchmarks and
    // tools may call it directly.
    void Update(TweenUpdate mode, float deltaTime);

    // Kills the running tweens tagged with this target (sequences count by their own tag, not by
    // their children's); returns how many.
    int KillAll(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    // Running top-level tweens (sequences count once).
    std::size_t ActiveCount() const;
    std::size_t ActiveCount(const void* target) const;

    // The manager of the current runtime.
    static TweenManager& Current();

private:
    friend class Tween;
    friend class Sequence;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kChunkBits = 9;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    enum class Kind : std::uint8_t {
        Value,
        Position,
        PositionX,
        PositionY,
        PositionZ,
        LocalPosition,
        LocalPositionX,
        LocalPositionY,
        LocalPositionZ,
        Scale,
        ScaleX,
        ScaleY,
        ScaleZ,
        Rotation,
        LocalRotation,
        Sequence,
    };

    struct Child {
        std::uint32_t index = kNone;  // kNone: a callback
        float at = 0.0f;
        bool fired = false;
        std::function<void()> callback;
    };

    struct Record {
        std::uint32_t generation = 1;
        std::uint32_t self = 0;
        std::uint32_t parent = kNone;
        bool inUse = false;
        bool dead = false;
        bool started = false;
        bool playing = true;
        bool relative = false;
        bool integer = false;
        bool hasStart = false;     // the start was given, not read at start-up
        bool doneForward = false;  // nested: reached its end in the current parent loop
        Kind kind = Kind::Value;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        TweenUpdate update = TweenUpdate::Frame;
        std::uint8_t dims = 1;
        int loops = 1;  // -1: endless
        int loop = 0;
        float duration = 0.0f;
        float delay = 0.0f;
        float lastSeqTime = 0.0f;
        float lastInsert = 0.0f;
        double total = 0.0;  // seconds since the tween began, delay included
        glm::vec4 start{0.0f};
        glm::vec4 end{0.0f};
        Transform* transform = nullptr;
        const void* target = nullptr;
        std::shared_ptr<bool> life;  // the linked engine object; none: not linked
        std::function<glm::vec4()> getter;
        std::function<void(const glm::vec4&)> setter;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::vector<Child> children;

        bool LinkDead() const { return life && !*life; }
        // Time of one full play, every loop included; an endless tween counts one loop.
        double Length() const {
            return static_cast<double>(delay) +
                   static_cast<double>(duration) * (loops < 0 ? 1 : loops);
        }
    };

    Record& At(std::uint32_t index) {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    const Record& At(std::uint32_t index) const {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    Record* Resolve(std::uint32_t index, std::uint32_t generation);
    std::uint32_t Allocate(Kind kind);
    void Free(std::uint32_t index);
    void Compact();
    void Detach(std::uint32_t index);  // from the running list, when a sequence adopts it

    bool RenderAt(Record& r, double total);
    void RenderLocal(Record& r, int loop, double local);
    void BeginLoop(Record& r);
    void RenderChildren(Record& seq, float from, float to);
    void Startup(Record& r);
    void Apply(Record& r, float eased);
    void MarkDead(Record& r);
    void Finish(Record& r);
    void Complete(Record& r);
    void Kill(Record& r, bool complete);
    static void Fire(const std::function<void()>& callback);

    Runtime& runtime_;
    std::uint64_t serial_;
    std::vector<std::unique_ptr<Record[]>> chunks_;
    std::uint32_t capacity_ = 0;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> running_;  // top-level tweens in start order
    std::vector<std::uint32_t> dying_;    // dead top-level records waiting for the end of the pass
    int depth_ = 0;  // passes and completions in progress; records are freed only at depth 0
    bool needsCompact_ = false;
    Runtime::HookId frameHook_ = 0;
    Runtime::HookId fixedHook_ = 0;

public:
    // For handles: the manager with this serial, if it still exists.
    static TweenManager* FindBySerial(std::uint64_t serial);
    std::uint64_t Serial() const { return serial_; }
};

}  // namespace engine
