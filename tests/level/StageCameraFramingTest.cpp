// The stage camera frames its board on every portrait shape from 3:4 to 9:21: the whole board
// inside the band the level bar leaves free, with a margin, and as large as the binding side
// allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "level/LevelFile.h"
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

struct Span {
    float width = 0.0f;    // share of the screen's width between the outermost sockets
    float height = 0.0f;   // share of the free band's height between them
    float closest = 0.0f;  // the least distance between two sockets, in pixels
};

// Where a stage's sockets lie on a screen when its camera frames `frame`.
Span SocketSpan(const Game::Level::StageData& stage, const StageCameraFraming::Frame2D& frame,
                int width, int height) {
    engine::Runtime rt;
    rt.screen.width = width;
    rt.screen.height = height;
    engine::SceneObject* o = rt.CreateObject("StageCamera");
    o->GetTransform().SetEulerAngles({90, 0, 0});
    auto* camera = o->AddComponent<engine::Camera>();
    camera->fieldOfView = stage.camera.fieldOfView;
    o->AddComponent<StageCameraFraming>()->Configure(frame.center, frame.size,
                                                     stage.camera.fieldOfView);
    const float uiScale = std::min(width / engine::ui::Canvas::kReferenceSize.x,
                                   height / engine::ui::Canvas::kReferenceSize.y);
    const float band = 1.0f - (LevelBar::kTopBarHeight + LevelBar::kBottomBarHeight) * uiScale /
                                  static_cast<float>(height);
    glm::vec2 lo(1e9f), hi(-1e9f);
    float closest = 1e9f;
    for (int i = 0; i < static_cast<int>(stage.sockets.size()); ++i) {
        const glm::vec3 v = camera->WorldToViewportPoint(stage.SocketPosition(i));
        lo = glm::min(lo, glm::vec2(v));
        hi = glm::max(hi, glm::vec2(v));
        for (int j = 0; j < i; ++j) {
            closest =
                std::min(closest, glm::length(camera->WorldToScreenPoint(stage.SocketPosition(i)) -
                                              camera->WorldToScreenPoint(stage.SocketPosition(j))));
        }
    }
    return {hi.x - lo.x, (hi.y - lo.y) / band, closest};
}

// Every stage of every level on the core loop's screens, 3:4 to 9:21: the sockets span at least
// 70 % of the width or 45 % of the band's height, and lie 48 dp apart or more, so that the plugs
// resting on them each have a whole touch target (tests/ui/LevelBarLayoutTest presses them). The
// figures before and after framing the sockets instead of the whole board are printed for the
// record.
TEST(StageCameraFraming, EveryStagesSocketsFillTheScreenTable) {
    engine::Log::SetEcho(false);
    struct Screen {
        int width, height;
        float density;  // pixels per dp
    };
    const Screen screens[] = {{1536, 2048, 2.0f},   {720, 1280, 2.0f},  {1080, 1920, 3.0f},
                              {1080, 2400, 2.625f}, {1170, 2532, 3.0f}, {1440, 3200, 3.5f},
                              {1080, 2520, 2.625f}};
    for (const Screen& s : screens) {
        // The stage that comes nearest the goal, before and after: its name and spans.
        struct Worst {
            float score = 1e9f;
            std::string stage;
            Span span;
        } worstBefore, worstAfter;
        float closestDp = 1e9f;
        auto keep = [](Worst& w, const Span& span, const std::string& stage) {
            const float score = std::max(span.width / 0.70f, span.height / 0.45f);
            if (score < w.score) w = {score, stage, span};
        };
        for (int i = 0; i < 26; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Level%03d", i);
            auto level = Game::Level::ReadLevelFile(
                (std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (std::string(name) + ".json"))
                    .string());
            ASSERT_TRUE(level.ok()) << level.error();
            for (std::size_t k = 0; k < level.value().stages.size(); ++k) {
                const Game::Level::StageData& stage = level.value().stages[k];
                const std::string where = std::string(name) + "/" + std::to_string(k);
                SCOPED_TRACE(where + " on " + std::to_string(s.width) + "x" +
                             std::to_string(s.height));
                const Span before =
                    SocketSpan(stage, {stage.boardPosition, stage.boardSize}, s.width, s.height);
                const Span after =
                    SocketSpan(stage, StageCameraFraming::FrameOf(stage), s.width, s.height);
                EXPECT_TRUE(after.width >= 0.70f || after.height >= 0.45f)
                    << "sockets span " << after.width << " of the width, " << after.height
                    << " of the band";
                EXPECT_LE(after.width, 1.0f);
                EXPECT_LE(after.height, 1.0f);
                EXPECT_GE(after.closest / s.density, 48.0f) << "sockets too close for a finger";
                closestDp = std::min(closestDp, after.closest / s.density);
                keep(worstBefore, before, where);
                keep(worstAfter, after, where);
            }
        }
        std::printf(
            "%dx%d: nearest the goal before %s %.0f%% x %.0f%%, after %s %.0f%% x %.0f%% "
            "(width x band height); sockets %.0f dp apart at least\n",
            s.width, s.height, worstBefore.stage.c_str(), 100 * worstBefore.span.width,
            100 * worstBefore.span.height, worstAfter.stage.c_str(), 100 * worstAfter.span.width,
            100 * worstAfter.span.height, closestDp);
    }
}

}  // namespace
