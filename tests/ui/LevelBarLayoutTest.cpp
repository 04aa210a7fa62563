// The level bar on every screen of the phone and tablet table: each button at least 48 dp on
// both sides and inside the screen, no socket of any level's first stage under the bar, as the
// stage camera frames it there, and every plug a touch target of 48 dp that never takes another
// plug. Played through the real game, level after level by restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "camera/TalCameraManager.h"
#include "data/GameConfiguration.h"
#include "data/PlayerDataController.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "framework/CustomSceneManager.h"
#include "framework/GameBoot.h"
#include "gamecycle/LevelManager.h"
#include "level/LevelStage.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/TanglewireInputManager.h"
#include "tests/TempDir.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/TalUIManager.h"
#include "ui/screens/LevelBar.h"

namespace {

struct Screen {
    int width, height;
    float density;  // pixels per dp
};

// The core loop's screen table: phones from 9:16 to 9:20 and a 3:4 tablet.
const Screen kScreens[] = {{720, 1280, 2.0f},  {1080, 1920, 3.0f}, {1080, 2400, 2.625f},
                           {1170, 2532, 3.0f}, {1440, 3200, 3.5f}, {1536, 2048, 2.0f}};

engine::ui::Rect RectOf(engine::SceneObject& bar, const char* path) {
    engine::SceneObject* o = bar.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::ui::RectTransform>()->WorldRect() : engine::ui::Rect{};
}

// The sweep over every level is about layout, not memory: under the sanitizers, where it takes
// minutes, the first level stands for all.
#ifdef TW_SANITIZE
constexpr int kLevelsSwept = 1;
#else
constexpr int kLevelsSwept = 1000;
#endif

// Presses round every plug of the stage, 23 dp from its centre in eight directions and on its
// centre: each press takes the plug whose centre is nearest, never another, and never nothing.
// Returns the stage's smallest touch target in dp: the widest disc round a plug whose every
// point takes it (48 dp, or less where another plug is nearer than that).
float CheckTouchTargets(Game::Level::Scripts::TanglewireLevelBehaviour& level,
                        const engine::Camera& camera, const Screen& s) {
    using Game::RopeSystem::Scripts::RopeHandle;
    using Game::RopeSystem::Scripts::TanglewireInputManager;
    std::vector<RopeHandle*> plugs;
    for (auto* rope : level.CurrentStage()->Ropes())
        plugs.insert(plugs.end(), {rope->Handle1(), rope->Handle2()});
    auto onScreen = [&](const RopeHandle* h) {
        return glm::vec2(camera.WorldToScreenPoint(h->GetTransform().Position()));
    };
    float smallest = TanglewireInputManager::kTouchTargetDp;
    for (RopeHandle* plug : plugs) {
        const glm::vec2 c = onScreen(plug);
        for (const RopeHandle* other : plugs) {
            if (other != plug)
                smallest = std::min(smallest, glm::length(onScreen(other) - c) / s.density);
        }
        for (int k = -1; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.7853982f;
            const glm::vec2 at =
                k < 0 ? c : c + 23.0f * s.density * glm::vec2(std::cos(a), std::sin(a));
            const RopeHandle* nearest = plug;
            for (RopeHandle* other : plugs) {
                if (glm::length(onScreen(other) - at) < glm::length(onScreen(nearest) - at))
                    nearest = other;
            }
            EXPECT_EQ(
                TanglewireInputManager::HandleUnder(
                    at / glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height))),
                nearest)
                << plug->OwnerRope()->RopeId() << " pressed " << k;
        }
    }
    return smallest;
}

class LevelBarLayoutTest : public ::testing::TestWithParam<Screen> {};

TEST_P(LevelBarLayoutTest, ButtonsAreBigEnoughAndNoSocketLiesUnderTheBar) {
    const Screen s = GetParam();
    float smallestTarget = 1e9f;
    const auto data =
        tests::TempDir("bar_layout_" + std::to_string(s.width) + "x" + std::to_string(s.height));
    std::filesystem::remove_all(data);
    {
        engine::Log::SetEcho(false);
        engine::Runtime rt;
        rt.screen.width = s.width;
        rt.screen.height = s.height;
        rt.screen.dpi = s.density * 160.0f;
        rt.dataFolder = data;
        rt.GetService<engine::PreferenceStore>().SetFolder(data);
        Talwick::GameBoot::Boot(rt);
        uitest::Frames(rt, 30);  // a first run plays the first level at once
        auto* bars = rt.FindAll<Game::UISystem::Scripts::LevelBar>(false).empty()
                         ? nullptr
                         : rt.FindAll<Game::UISystem::Scripts::LevelBar>(false).front();
        ASSERT_NE(bars, nullptr);
        engine::SceneObject& bar = bars->Owner();
        const engine::ui::Rect screen{{0.0f, 0.0f},
                                      {static_cast<float>(s.width), static_cast<float>(s.height)}};
        for (const char* button : {"TopBar/BackButton", "BottomBar/RestartButton",
                                   "BottomBar/UndoButton", "BottomBar/HintButton"}) {
            const engine::ui::Rect r = RectOf(bar, button);
            EXPECT_GE(r.size.x / s.density, 48.0f) << button;
            EXPECT_GE(r.size.y / s.density, 48.0f) << button;
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.Max())) << button;
        }
        const engine::ui::Rect strips[] = {RectOf(bar, "TopBar"), RectOf(bar, "BottomBar")};

        const auto* levels =
            Talwick::TalwickData::GameConfiguration::Instance()->LevelConfiguration();
        const int count = std::min(static_cast<int>(levels->AllLevels().size()), kLevelsSwept);
        for (int order = 0; order < count; ++order) {
            const auto& id = levels->GetLevelIdFromLevelOrder(order);
            SCOPED_TRACE(id.Value());
            if (order > 0) {
                Talwick::TalwickData::PlayerDataController::Instance()->SetSelectedLevelToPlay(id);
                Talwick::CustomSceneManager::RestartScene();
            }
            uitest::Frames(rt, 90);  // loaded, and the stage camera's blend done
            auto* manager = Game::LevelSystem::LevelManager::Instance();
            auto* level = manager ? manager->GameSpecificLevel() : nullptr;
            ASSERT_TRUE(level && level->CurrentStage())
                << rt.Scenes().ActiveScene()->Name() << " level " << (level != nullptr);
            ASSERT_EQ(level->Owner().Name(), id.Value());
            engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
            if (!camera) camera = engine::Camera::Main();
            ASSERT_NE(camera, nullptr);
            for (engine::SceneObject* child : level->CurrentStage()->Owner().Children()) {
                if (child->Name().rfind("Socket", 0) != 0) continue;
                const glm::vec2 p(camera->WorldToScreenPoint(child->GetTransform().Position()));
                EXPECT_TRUE(screen.Contains(p)) << child->Name() << " off the screen";
                for (const engine::ui::Rect& strip : strips)
                    EXPECT_FALSE(strip.Contains(p)) << child->Name() << " under the bar";
            }
            smallestTarget = std::min(smallestTarget, CheckTouchTargets(*level, *camera, s));
        }
    }
    std::printf("%dx%d: smallest plug touch target %.1f dp\n", s.width, s.height, smallestTarget);
    EXPECT_GE(smallestTarget, 48.0f);
    std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(ScreenTable, LevelBarLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

}  // namespace
