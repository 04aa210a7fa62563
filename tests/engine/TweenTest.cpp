// Tweens: the kill semantics the game relies on, loops, sequence timing, the three clocks, and
// tweens whose object goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenUpdate;

constexpr float kFrame = 1.0f / 60.0f;

// Counts frames whatever the time scale, for tests where the number of frames matters; RunFor
// counts game time instead.
void RunFrames(engine::Runtime& rt, int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kFrame);
}

// Runs until game time reaches `seconds` (within a frame).
void RunFor(engine::Runtime& rt, double seconds) {
    // The small margin keeps rounding from adding a frame: 0.05 s should take three frames even if
    // their sum comes out slightly below it. The loop ends only if game time advances, so
    // timeScale must be above zero.
    const double end = rt.time.time + seconds - 1e-6;
    while (rt.time.time < end) rt.Frame(kFrame);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }
    engine::Runtime rt;
    float x = 0.0f;
    // The tween reads its start through the getter, so it begins from wherever x stands. Both
    // lambdas capture the fixture, which outlives the test's tweens.
    Tween FloatTo(float end, float duration) {
        return Tween::To([this] { return x; }, [this](float v) { x = v; }, end, duration);
    }
};

TEST_F(TweenTest, KillStopsWithoutCompletionAndCompleteWritesTheEnd) {
    struct Case {
        const char* name;
        bool complete;
        float expected;
        int completions;
    };
    for (const Case& c : {Case{"kill", false, 0.5f, 0}, Case{"complete", true, 10.0f, 1}}) {
        SCOPED_TRACE(c.name);
        x = 0.0f;
        int completions = 0;
        Tween t = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        RunFor(rt, 0.05);
        // Three frames into a linear 0 to 10 in 1 s, x is about 0.5. A plain kill must leave
        // exactly this value, so it is measured and not assumed.
        const float before = x;
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FLOAT_EQ(x, c.complete ? c.expected : before);
        // Two seconds is twice the tween's length: if it were still running, x would move and the
        // completion would be counted.
        RunFrames(rt, 120);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FLOAT_EQ(x, c.complete ? c.expected : before);
        // The handle of a finished tween stays harmless.
        t.Kill(true);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCompletionLandsExactly) {
    Tween t = FloatTo(1.0f, 1.0f);
    RunFor(rt, 0.5);
    // Out-quad is 1 - (1 - t)^2, so at t = 0.5 it gives 1 - 0.25 = 0.75, where a linear tween
    // would give 0.5.
    EXPECT_NEAR(x, 0.75f, 1e-3f);  // out-quad at half time
    // Ends at 1.1 s, past the tween's end; the overshoot must not carry x beyond 1.
    RunFor(rt, 0.6);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, YoyoLoopsPlayBackAndEndlessLoopsNeverComplete) {
    int completions = 0;
    // The duration is that of one loop, so two loops take 2 s. The second plays back from 1 to 0,
    // so the tween ends where it began, with one completion for both.
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completions;
    });
    RunFor(rt, 0.5);
    EXPECT_NEAR(x, 0.5f, 0.02f);
    RunFor(rt, 0.75);  // 1.25 s: a quarter back
    EXPECT_NEAR(x, 0.75f, 0.02f);
    RunFor(rt, 1.0);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(completions, 1);

    x = 0.0f;
    Tween endless =
        FloatTo(1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            ++completions;
        });
    RunFor(rt, 1.05);  // ten loops and a half: on the way up again
    EXPECT_TRUE(endless.IsActive());
    // One frame is a sixth of a 0.1 s loop, so x moves about 0.17 a frame and the tolerance has to
    // be wide.
    EXPECT_NEAR(x, 0.5f, 0.2f);
    EXPECT_EQ(completions, 1);
    // With no last loop to reach, completing by hand is the only way this tween's OnComplete
    // fires.
    endless.Kill(true);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, SequenceChildrenStartWhereThePreviousEndedAndCallbacksFireInOrder) {
    std::vector<std::string> log;
    float y = 0.0f;
    auto seq = Tween::NewSequence();
    // The timeline: up and y from 0 to 0.25 s, the callback at 0.25, down until 0.5, then an empty
    // stretch until 1.0. Join shares the start of the tween before it, and InsertCallback takes a
    // time from the start of the sequence, so "early" at 0.1 fires first although it was added
    // late.
    seq.Append(FloatTo(1.0f, 0.25f).SetRelative().OnComplete([&] { log.push_back("up"); }))
        .Join(Tween::To([&] { return y; }, [&](float v) { y = v; }, 2.0f, 0.25f))
        .AppendCallback([&] { log.push_back("top@" + std::to_string(x)); })
        .Append(FloatTo(-1.0f, 0.25f).SetRelative())
        .AppendInterval(0.5f)
        .InsertCallback(0.1f, [&] { log.push_back("early"); })
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);

    RunFor(rt, 0.3);
    EXPECT_FLOAT_EQ(y, 2.0f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "early");
    EXPECT_EQ(log[1], "up");
    // At 0.3 s the move down has already begun, yet the callback saw exactly 1: the first child is
    // brought to its end before the callback runs, and only then does the next child move.
    EXPECT_EQ(log[2], "top@1.000000");
    RunFor(rt, 0.25);
    EXPECT_FLOAT_EQ(x, 0.0f);  // the relative move down started from the top
    // At 0.55 s the sequence is in its empty interval, so nothing new is logged.
    EXPECT_EQ(log.size(), 3u);
    RunFor(rt, 0.5);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, LoopedSequencesRewindOrPlayBackAndFireCallbacksEveryLoop) {
    struct Case {
        LoopType type;
        float midSecondLoop;  // x half way through the second loop
    };
    // Both types pass 0.5 in the middle of the second loop, one climbing and one falling; the
    // check at 1.25 s tells them apart.
    for (const Case& c : {Case{LoopType::Restart, 0.5f}, Case{LoopType::Yoyo, 0.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        x = 0.0f;
        int callbacks = 0;
        int completions = 0;
        auto seq = Tween::NewSequence();
        seq.Append(FloatTo(1.0f, 1.0f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, c.type)
            .OnComplete([&] { ++completions; });
        RunFor(rt, 1.25);
        // Restart: back at the start and climbing again; yoyo: on the way down.
        EXPECT_NEAR(x, c.type == LoopType::Restart ? 0.25f : 0.75f, 0.02f);
        RunFor(rt, 0.25);
        EXPECT_NEAR(x, c.midSecondLoop, 0.02f);
        // Brings the total to 2.1 s, past both loops. Restart ends at the top, yoyo back at the
        // start.
        RunFor(rt, 0.6);
        EXPECT_FLOAT_EQ(x, c.type == LoopType::Restart ? 1.0f : 0.0f);
        EXPECT_EQ(completions, 1);
        // The callback at the end of the timeline fires in every forward pass over it.
        EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);
    }
}

TEST_F(TweenTest, KilledSequenceDropsItsCallbacksAndCompletedOneRunsThemAll) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        std::vector<std::string> log;
        x = 0.0f;
        auto seq = Tween::NewSequence();
        // The sequence is stopped at 0.5 s, halfway through its first child, so at that point no
        // callback is due yet. Completing it must still run them in timeline order and leave x at
        // the last child's end.
        seq.Append(FloatTo(1.0f, 1.0f).OnComplete([&] { log.push_back("first"); }))
            .AppendCallback([&] { log.push_back("callback"); })
            .Append(FloatTo(5.0f, 1.0f))
            .OnComplete([&] { log.push_back("done"); });
        RunFor(rt, 0.5);
        seq.Kill(complete);
        // Longer than the whole 2 s timeline, so a callback that survived the kill would show up.
        RunFor(rt, 3.0);
        if (complete) {
            EXPECT_EQ(log, (std::vector<std::string>{"first", "callback", "done"}));
            EXPECT_FLOAT_EQ(x, 5.0f);
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_LT(x, 1.0f);
        }
    }
}

TEST_F(TweenTest, EachClockFollowsItsOwnTime) {
    // At half speed, 1 s of game time takes 2 s of real time. Frame and Fixed follow game time;
    // Unscaled does not.
    rt.time.timeScale = 0.5f;
    struct Case {
        TweenUpdate update;
        double realSecondsToFinish;
    };
    const Case cases[] = {
        {TweenUpdate::Frame, 2.0}, {TweenUpdate::Fixed, 2.0}, {TweenUpdate::Unscaled, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.update));
        bool done = false;
        Tween::Value(0.0f, 1.0f, 1.0f, [](float) {}).SetUpdate(c.update).OnComplete([&] {
            done = true;
        });
        const int frames = static_cast<int>(c.realSecondsToFinish * 60.0 + 0.5);
        // Stops two frames early, then goes one frame past the end. For Fixed, 118 frames are
        // 0.983 s of game time, which is 49 steps of 0.02 s and one short of the 50 needed.
        RunFrames(rt, frames - 2);
        EXPECT_FALSE(done);
        RunFrames(rt, 3);
        EXPECT_TRUE(done);
    }
}

TEST_F(TweenTest, FixedTweensRunInsidePhysicsStepsAndEndOnTheStepDue) {
    bool insideStep = false;
    int steps = 0;
    Tween::Value(0.0f, 1.0f, 0.1f, [](float) {})
        .SetUpdate(TweenUpdate::Fixed)
        .OnUpdate([&] { ++steps; })
        .OnComplete([&] { insideStep = rt.time.inFixedStep; });
    // 0.2 s is twice the tween's length, so a count of five also shows that it stopped stepping
    // once done.
    RunFrames(rt, 12);
    EXPECT_TRUE(insideStep);
    EXPECT_EQ(steps, 5);  // 0.1 s is five steps of 0.02 s, float sums notwithstanding
}

TEST_F(TweenTest, DestroyedObjectStopsItsTweensSilently) {
    engine::SceneObject* o = rt.CreateObject("Box");
    engine::Transform& tr = o->GetTransform();
    int completions = 0;
    Tween move = Tween::Move(tr, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    auto seq = Tween::NewSequence();
    float other = 0.0f;
    // One child scales the object that will be destroyed and the other has no object, so the
    // sequence still has something to play after the first is gone.
    seq.Append(Tween::Scale(tr, 2.0f, 0.5f))
        .Join(Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { other = v; }))
        .OnComplete([&] { ++completions; });
    RunFor(rt, 0.2);
    rt.Destroy(o);
    RunFor(rt, 2.0);
    EXPECT_FALSE(move.IsActive());
    // The sequence is not linked to the object: it plays on, skipping the dead child.
    EXPECT_FLOAT_EQ(other, 1.0f);
    // The one completion is the sequence's; the move ended with its object and stayed silent.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillAllByTargetAndReplacementInsideCompletion) {
    engine::SceneObject* o = rt.CreateObject("Icon");
    engine::Transform& tr = o->GetTransform();
    Tween::Scale(tr, 1.05f, 0.02f).SetLoops(-1, LoopType::Yoyo);
    Tween::MoveY(tr, 3.0f, 1.0f).SetLink(*o);  // linking keeps the transform as the tag
    Tween unrelated = FloatTo(1.0f, 1.0f);
    // Returns how many tweens it stopped: the endless scale and the linked move. FloatTo's tween
    // carries no such tag and runs on.
    EXPECT_EQ(Tween::KillAll(&tr), 2);
    EXPECT_TRUE(unrelated.IsActive());

    // A completion that kills its own handle and starts the next move, as a snap does.
    Tween snap;
    int snaps = 0;
    snap = Tween::MoveX(tr, 1.0f, 0.1f).OnComplete([&] {
        ++snaps;
        // The handle still names the tween that is just completing. Killing it must neither fire
        // this callback again nor harm the tween assigned on the next line.
        snap.Kill();
        snap = Tween::MoveX(tr, 2.0f, 0.1f).OnComplete([&] { ++snaps; });
    });
    RunFor(rt, 0.5);
    EXPECT_EQ(snaps, 2);
    EXPECT_FLOAT_EQ(tr.Position().x, 2.0f);
}

TEST_F(TweenTest, IntegerTweensRoundAndZeroDurationEndsAtOnce) {
    int amount = 3;
    int steps = 0;
    Tween::To([&] { return amount; }, [&](int v) { amount = v; }, 8, 0.3f).OnUpdate([&] {
        ++steps;
    });
    // A third of the way, out-quad has covered 5/9 of the distance: 3 + 5 * 0.556 is about 5.8,
    // well inside the two limits.
    RunFor(rt, 0.1);
    EXPECT_GT(amount, 3);
    EXPECT_LT(amount, 8);
    RunFor(rt, 0.3);
    EXPECT_EQ(amount, 8);
    // OnUpdate fires per frame and not per change of the whole number: 3 to 8 is only five
    // changes, but 0.3 s is about 18 frames.
    EXPECT_GT(steps, 5);

    bool done = false;
    Tween::To([&] { return amount; }, [&](int v) { amount = v; }, 20, 0.0f).OnComplete([&] {
        done = true;
    });
    // With no duration there is no fraction of time to work out: the first frame writes the end
    // value and completes.
    rt.Frame(kFrame);
    EXPECT_TRUE(done);
    EXPECT_EQ(amount, 20);
}

TEST_F(TweenTest, UiAndLightShortcutsAreTaggedWithTheirComponent) {
    engine::SceneObject* panel = rt.CreateObject("Panel");
    auto* rect = panel->AddComponent<engine::ui::RectTransform>();
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
    auto* light = rt.CreateObject("Sun")->AddComponent<engine::render::Light>();
    engine::tweens::AnchorPos(*rect, {0, 300}, 0.5f).SetUpdate(TweenUpdate::Unscaled);
    engine::tweens::Fade(*group, 0.0f, 0.5f);
    engine::tweens::Intensity(*light, 0.0f, 0.7f).SetEase(Ease::Linear);
    // Outlasts the longest of the three, 0.7 s. The time scale is 1, so the unscaled tween keeps
    // pace with the others.
    RunFor(rt, 1.0);
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0, 300));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(light->intensity, 0.0f);

    engine::tweens::Fade(*group, 1.0f, 0.5f);
    // Only the new fade is counted: the first has finished, and the other shortcuts are tagged
    // with their own components. No frame has run since and this kill does not complete, so alpha
    // stays 0.
    EXPECT_EQ(Tween::KillAll(group), 1);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

}  // namespace
