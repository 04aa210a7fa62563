// Proof that a frame of the game loop with the input tracker, the UI event system and the touch
// tracker running, every event subscribed, allocates nothing. Global operator new is replaced for
// the whole test binary (the standard allows one replacement per program); it forwards to malloc
// and only counts while a test has switched counting on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/LoopHelper.h"
#include "tests/input/InputFixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

class NoAllocation : public tw_test::InputFixture {
protected:
    // The tracker's hook runs from the frame-loop dispatcher, as in the game.
    void Step() { rt->Frame(kFrame); }

    // Press, drag, pinch and release: every step and event of the tracker runs.
    void Gesture() {
        Press(0, {0.3f, 0.5f});
        Press(1, {0.7f, 0.5f});
        Step();
        for (int i = 1; i <= 10; ++i) {
            Move(0, {0.3f + 0.01f * i, 0.5f});
            Move(1, {0.7f - 0.01f * i, 0.5f});
            Step();
        }
        Release(1);
        Step();
        clockMs += 60;
        Release(0);
        Step();
        Step();
    }
};

TEST_F(NoAllocation, FramesWithTheTouchTrackerAllocateNothing) {
    // The real over-UI query through the UI event system, on a screen without UI.
    Start(true);
    Talwick::Loop::Initialize();
    Talwick::Loop::RegisterUpdate([m = manager] { m->OnUpdate(); }, "TalInputManager");
    long raised = 0;
    using M = TalwickInput::TalInputManager;
    M::OnTouchStarted.Subscribe([&](glm::vec2, bool) { ++raised; });
    M::OnTouchingContinues.Subscribe([&](glm::vec2, bool) { ++raised; });
    M::OnTouchingCompleted.Subscribe([&](glm::vec2, bool, bool) { ++raised; });
    M::Tapped.Subscribe([&](bool) { ++raised; });
    M::Swiped.Subscribe([&](glm::vec2) { ++raised; });
    M::Pinching.Subscribe([&](bool) { ++raised; });
    M::PositionRelativeToPressStartPos.Subscribe([&](glm::vec2) { ++raised; });
    M::PositionRelativeToScreenCenter.Subscribe([&](glm::vec2) { ++raised; });
    Gesture();  // warm-up: first-use growth of any buffer happens here

    const long before = raised;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 20; ++i) Gesture();
    g_counting = false;

    EXPECT_GT(raised - before, 20 * 40);  // the events did run
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 20 gestures (" << 20 * 14 << " frames)";
}

}  // namespace

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

TEST_F(NoAllocation, HeldFramesOverAScreenWithUiAllocateNothing) {
    Start(true);
    Talwick::Loop::Initialize();
    Talwick::Loop::RegisterUpdate([m = manager] { m->OnUpdate(); }, "TalInputManager");
    engine::SceneObject* canvas = rt->CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* o = rt->CreateObject("Element", canvas);
        o->SetLayer(engine::ui::kUiLayer);
        o->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {2000, 4000});
        o->AddComponent<engine::ui::Image>();
    }
    bool overUi = false;
    TalwickInput::TalInputManager::OnTouchingContinues.Subscribe(
        [&](glm::vec2, bool ui) { overUi = ui; });
    Press(0, {0.5f, 0.5f});
    Step();
    Step();
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 30; ++i) {
        Move(0, {0.5f + 0.001f * i, 0.5f});
        Step();
    }
    g_counting = false;
    EXPECT_TRUE(overUi);
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 30 held frames over UI";
}

}  // namespace
