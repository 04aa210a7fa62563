// The stage camera frames its board on every portrait shape from 3:4 to 9:21: the whole board
// inside the band the level bar leaves free, with a margin, and as large as the binding side
// allows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "level/StageCameraFraming.h"
#include "ui/screens/LevelBar.h"

namespace {

using Game::Level::Scripts::StageCameraFraming;
using Game::UISystem::Scripts::LevelBar;

TEST(StageCameraFraming, TheBoardFillsTheFreeBandOfEveryScreenShapeAndIsNeverCut) {
    engine::Log::SetEcho(false);
    struct Screen {
        int width, height;
    };
    // 3:4, 9:16, 9:19.5, 9:20, 9:21; a wide board and a deep one.
    const Screen screens[] = {{1536, 2048}, {1080, 1920}, {1170, 2532}, {1080, 2400}, {1080, 2520}};
    const glm::vec2 boards[] = {{7.6f, 5.9f}, {5.9f, 7.3f}};
    for (const Screen& s : screens) {
        for (const glm::vec2& board : boards) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " board " +
                         std::to_string(board.x) + " by " + std::to_string(board.y));
            engine::Runtime rt;
            rt.screen.width = s.width;
            rt.screen.height = s.height;
            engine::SceneObject* o = rt.CreateObject("StageCamera");
            o->GetTransform().SetEulerAngles({90, 0, 0});
            auto* camera = o->AddComponent<engine::Camera>();
            camera->fieldOfView = 60.0f;
            const glm::vec3 center{30.0f, 0.0f, -2.0f};
            o->AddComponent<StageCameraFraming>()->Configure(center, board, 60.0f);

            const float uiScale = std::min(s.width / engine::ui::Canvas::kReferenceSize.x,
                                           s.height / engine::ui::Canvas::kReferenceSize.y);
            const float bottom = LevelBar::kBottomBarHeight * uiScale / s.height;
            const float top = 1.0f - LevelBar::kTopBarHeight * uiScale / s.height;
            glm::vec2 lo(1.0f), hi(0.0f);
            for (float dx : {-0.5f, 0.5f}) {
                for (float dz : {-0.5f, 0.5f}) {
                    const glm::vec3 v = camera->WorldToViewportPoint(
                        center + glm::vec3(dx * board.x, 0.0f, dz * board.y));
                    lo = glm::min(lo, glm::vec2(v));
                    hi = glm::max(hi, glm::vec2(v));
                }
            }
            // Inside the free band with a margin on every side...
            EXPECT_GE(lo.x, 0.02f);
            EXPECT_LE(hi.x, 0.98f);
            EXPECT_GE(lo.y, bottom + 0.01f);
            EXPECT_LE(hi.y, top - 0.01f);
            // ...and filling it along the side that binds.
            const float fillsWidth = hi.x - lo.x;
            const float fillsHeight = (hi.y - lo.y) / (top - bottom);
            EXPECT_GE(std::max(fillsWidth, fillsHeight), 0.9f);
        }
    }
}

}  // namespace
