// A runtime with a touch tracker on it, a finger to press, move and release in viewport
// coordinates, a wall clock the test sets, and a log of the events raised.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputTracker.h"
#include "engine/input/PointerDevice.h"
#include "engine/input/WallClock.h"
#include "input/TalInputManager.h"

namespace tw_test {

// Simulates touches for the tracker tests. Start must come first, because it creates the tracker
// that Frame dereferences. Press, Move and Release only change the pointer device; nothing reaches
// the tracker until Frame samples the input and calls OnUpdate. Record turns the tracker's events
// into strings in the shared log, in the order they are raised, and tests compare that log or
// search it with Logged.
class InputFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    TalwickInput::TalInputManager* Start(bool multiTouch, bool manualClock = true) {
        nlohmann::json json = {{"_isMultiTouchEnabled", multiTouch}};
        engine::SceneObject* o = rt->CreateObject("TalInputManager");
        manager = o->AddComponent<TalwickInput::TalInputManager>();
        // The JSON field is loaded before the Initialize hook runs, so initialization already sees
        // the multi-touch setting the test asked for.
        manager->LoadFields(engine::Fields(json, "test", "", o));
        std::function<void()> init;
        manager->TryGetHook("Initialize", init);
        init();
        // The source turns clockMs from milliseconds into whole nanoseconds, so 149.9 becomes
        // 149900000. It reads the member on each call, so a test moves time just by changing
        // clockMs.
        if (manualClock)
            engine::WallClock::Get().SetSource([this] { return std::llround(clockMs * 1e6); });
        return manager;
    }

    glm::vec2 Screen(glm::vec2 viewport) const {
        return viewport * glm::vec2(static_cast<float>(rt->screen.width),
                                    static_cast<float>(rt->screen.height));
    }
    void Press(int touch, glm::vec2 viewport) {
        engine::PointerDevice::Get().SetContact(touch, true, Screen(viewport));
    }
    void Move(int touch, glm::vec2 viewport) {
        engine::PointerDevice::Get().MoveContact(touch, Screen(viewport));
    }
    void Release(int touch) {
        auto& device = engine::PointerDevice::Get();
        // The release reuses the contact's current position, so lifting a finger adds no movement
        // of its own.
        device.SetContact(touch, false, device.Current(touch).position);
    }
    // One frame of the game: input is sampled, then the tracker's per-frame hook runs.
    void Frame() {
        rt->Frame(kFrame);
        manager->OnUpdate();
    }

    // Subscribes a recorder to every event of the tracker.
    void Record() {
        using M = TalwickInput::TalInputManager;
        // The recorders capture this lambda by copy because they outlive the call to Record.
        auto v2 = [](glm::vec2 v) { return "(" + Fmt(v.x) + "," + Fmt(v.y) + ")"; };
        M::OnTouchStarted.Subscribe(
            [this, v2](glm::vec2 p, bool ui) { log.push_back("started" + v2(p) + B(ui)); });
        M::OnTouchingContinues.Subscribe(
            [this, v2](glm::vec2 p, bool ui) { log.push_back("continues" + v2(p) + B(ui)); });
        M::OnTouchingCompleted.Subscribe([this, v2](glm::vec2 p, bool ui, bool tap) {
            log.push_back("completed" + v2(p) + B(ui) + B(tap));
        });
        M::Tapped.Subscribe([this](bool ui) { log.push_back("tapped" + B(ui)); });
        M::Swiped.Subscribe([this, v2](glm::vec2 d) { log.push_back("swiped" + v2(d)); });
        M::Pinching.Subscribe([this](bool closer) { log.push_back("pinching" + B(closer)); });
        M::PositionRelativeToPressStartPos.Subscribe(
            [this, v2](glm::vec2 d) { log.push_back("fromStart" + v2(d)); });
        M::PositionRelativeToScreenCenter.Subscribe(
            [this, v2](glm::vec2 d) { log.push_back("fromCenter" + v2(d)); });
    }
    // A match at position 0 is enough, so "tapped" finds both "tapped[T]" and "tapped[F]", while
    // the longer "tapped[T]" also checks the flag.
    bool Logged(const std::string& prefix) const {
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    static std::string B(bool b) { return b ? "[T]" : "[F]"; }
    static std::string Fmt(float f) {
        char buf[32];
        // Adding 0.0 turns negative zero into plain zero, so an unmoved axis prints "0.00" and not
        // "-0.00". Two decimals also mean that 0.119 is logged as 0.12.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(f) + 0.0);
        return buf;
    }

    // Each case of a table starts on a fresh runtime (the tracker's class-level state included).
    void Restart() {
        manager = nullptr;
        log.clear();
        // The old runtime is destroyed before the new one is built; assigning directly would keep
        // both alive for a moment. Call Start again afterwards, and Record if events are needed.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
    }

    std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>();
    TalwickInput::TalInputManager* manager = nullptr;
    double clockMs = 0.0;
    std::vector<std::string> log;
};

}  // namespace tw_test
