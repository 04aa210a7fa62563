// The board as a player sees it, drawn by the real renderer offscreen: ropes thick enough to
// follow on a phone, the lower rope broken off where another crosses over it, each rope its own
// deep hue with the Rope colours switch on, and the puzzle filling the screen between the level
// bar's strips on every shape from 3:4 to 9:21.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/driver/Script.h"
#include "app/driver/ScriptRunner.h"
#include "camera/TalCameraManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TubeRenderer.h"
#include "engine/ui/RectTransform.h"
#include "gamecycle/LevelManager.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeColours.h"
#include "ropes/RopeController.h"
#include "tests/TempDir.h"
#include "tests/platform/GlTestSupport.h"
#include "ui/screens/LevelBar.h"

namespace {

using Game::RopeSystem::Scripts::RopeController;

double Luma(tw_test::Rgb c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// A black rope's or plug's pixel: dark and grey (the sky beyond a board's edge and the level bar
// are dark too, but purple).
bool RopeDark(tw_test::Rgb c) {
    return Luma(c) < 85.0 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 14;
}

// Hue in degrees (0..360) of a pixel, and how far it is from grey.
float Hue(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    if (d <= 0.0f) return 0.0f;
    float h = hi == c.r   ? (c.g - c.b) / d
              : hi == c.g ? 2.0f + (c.b - c.r) / d
                          : 4.0f + (c.r - c.g) / d;
    h *= 60.0f;
    return h < 0.0f ? h + 360.0f : h;
}
float HueDistance(float a, float b) {
    const float d = std::abs(a - b);
    return std::min(d, 360.0f - d);
}

// The real game booted offscreen on a level, on a screen of its own size.
class BoardLook {
public:
    BoardLook(platform::OffscreenView& view, int w, int h, const std::string& level,
              bool ropeColours)
        : view_(view), w_(w), h_(h) {
        data_ = tests::TempDir("board_look_" + level + "_" + std::to_string(w) + "x" +
                               std::to_string(h) + (ropeColours ? "_colours" : ""));
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        std::ofstream(data_ / "prefs.json")
            << R"({"IsFreshSave":{"int":0},)"
            << (ropeColours ? R"("tw_rope_colors":{"int":1},)" : "")
            << R"("PlayerData":{"string":"{\"backpack\":{\"_currencies\":{\"Coin\":0},\"_items\":[],\"_currentInstanceId\":0},\"levelProgresses\":[],\"selectedLevelToPlay\":{\"value\":\")"
            << level << R"(\"},\"collectedRopes\":[]}"}})";
        tanglewire::RunOptions o;
        o.dataDir = data_.string();
        o.screenWidth = w;
        o.screenHeight = h;
        game_ = std::make_unique<tanglewire::HeadlessGame>(o);
        std::string error;
        booted_ = game_->Boot(error);
        EXPECT_TRUE(booted_) << error;
        if (!booted_) return;
        // Loaded, and the stage camera's blend done.
        auto script = tanglewire::driver::ParseScript(
            "board", "until scene == GameScene within 10\nuntil level == " + level +
                         " within 10\nframes 90\n");
        EXPECT_TRUE(script) << script.error();
        tanglewire::driver::ScriptRunner runner(*game_, script.value());
        booted_ = runner.Run() == 0;
        EXPECT_TRUE(booted_);
    }
    ~BoardLook() {
        game_.reset();
        std::filesystem::remove_all(data_);
    }
    bool Booted() const { return booted_; }

    std::vector<std::uint8_t> Draw() {
        view_.Draw(game_->Runtime());
        return view_.Pixels();
    }

    // Where the main camera draws a world point, top-left origin.
    glm::vec2 PixelOf(glm::vec3 world) const {
        engine::Camera* cam = TalwickCamera::TalCameraManager::MainCamera();
        if (!cam) cam = engine::Camera::Main();
        const glm::vec3 v = cam->WorldToViewportPoint(world);
        return {v.x * static_cast<float>(w_), (1.0f - v.y) * static_cast<float>(h_)};
    }

    std::vector<RopeController*> Ropes() const {
        auto* manager = Game::LevelSystem::LevelManager::Instance();
        auto* level = manager ? manager->GameSpecificLevel() : nullptr;
        return level && level->CurrentStage() ? level->CurrentStage()->Ropes()
                                              : std::vector<RopeController*>{};
    }
    const Game::Level::Scripts::PictureView* Picture() const {
        auto* manager = Game::LevelSystem::LevelManager::Instance();
        auto* level = manager ? manager->GameSpecificLevel() : nullptr;
        return level ? level->Picture() : nullptr;
    }

    // The rows between the level bar's strips, top-left origin, half-open.
    std::pair<int, int> FreeRows() const {
        int top = 0, bottom = h_;
        for (auto* bar :
             engine::Runtime::Current().FindAll<Game::UISystem::Scripts::LevelBar>(false)) {
            for (const char* name : {"TopBar", "BottomBar"}) {
                engine::SceneObject* strip = bar->Owner().Find(name);
                auto* r = strip ? strip->GetComponent<engine::ui::RectTransform>() : nullptr;
                if (!r) continue;
                const engine::ui::Rect rect = r->WorldRect();
                if (rect.min.y > 0.5f * static_cast<float>(h_))
                    top = std::max(top, h_ - static_cast<int>(rect.min.y));
                else
                    bottom = std::min(bottom, h_ - static_cast<int>(rect.Max().y));
            }
        }
        return {top, bottom};
    }

    // Width in pixels of the dark run across the rope at particle `i`, perpendicular to the rope
    // on screen.
    float WidthAcross(const std::vector<std::uint8_t>& px, const RopeController& rope,
                      int i) const {
        const engine::SolverRope* r = rope.Rope();
        const glm::vec2 c = PixelOf(r->ParticlePosition(i));
        const glm::vec2 along = glm::normalize(PixelOf(r->ParticlePosition(i + 2)) -
                                               PixelOf(r->ParticlePosition(i - 2)));
        const glm::vec2 across(-along.y, along.x);
        auto dark = [&](float t) {
            const glm::ivec2 p(c + across * t);
            if (p.x < 0 || p.y < 0 || p.x >= w_ || p.y >= h_) return false;
            return RopeDark(tw_test::At(px, w_, p.x, p.y));
        };
        float lo = 0.0f, hi = 0.0f;
        while (dark(lo - 0.5f) && lo > -60.0f) lo -= 0.5f;
        while (dark(hi + 0.5f) && hi < 60.0f) hi += 0.5f;
        return hi - lo + 1.0f;
    }

    // Pixels a world unit on the board, at a rope's particle.
    float PixelsPerUnit(glm::vec3 at) const {
        return glm::length(PixelOf(at + glm::vec3(0.5f, 0, 0)) -
                           PixelOf(at - glm::vec3(0.5f, 0, 0)));
    }

private:
    platform::OffscreenView& view_;
    int w_, h_;
    std::filesystem::path data_;
    std::unique_ptr<tanglewire::HeadlessGame> game_;
    bool booted_ = false;
};

// The nearest-to-goal first stages of the table (StageCameraFramingTest) on every shape, drawn
// small: the ropes and plugs, dark on the light board, span at least 70 % of the width or 45 %
// of the rows between the strips; and a rope is drawn about twice as thick as the physics has it
// (at least 1.8 times), at least 8 px on a 360 px wide phone.
TEST(BoardLook, ThePuzzleFillsEveryScreenShapeWithRopesTwiceAsThick) {
    engine::Log::SetEcho(false);
    struct Screen {
        int width, height;
    };
    // 3:4, 9:16, 9:19.5, 9:20, 9:21.
    const Screen screens[] = {{240, 320}, {180, 320}, {180, 390}, {180, 400}, {180, 420}};
    for (const Screen& s : screens) {
        TW_REQUIRE_GL(view, s.width, s.height);
        for (const char* level : {"Level000", "Level017"}) {
            SCOPED_TRACE(std::string(level) + " on " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            BoardLook look(*view, s.width, s.height, level, false);
            if (!look.Booted()) continue;
            const auto px = look.Draw();
            tw_test::MaybeSave(*view, std::string("board_") + level + "_" +
                                          std::to_string(s.width) + "x" + std::to_string(s.height));
            const auto [top, bottom] = look.FreeRows();
            int x0 = s.width, x1 = -1, y0 = s.height, y1 = -1;
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    if (!RopeDark(tw_test::At(px, s.width, x, y))) continue;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
            ASSERT_GE(x1, x0) << "no rope drawn";
            const float wide = static_cast<float>(x1 - x0 + 1) / static_cast<float>(s.width);
            const float high = static_cast<float>(y1 - y0 + 1) / static_cast<float>(bottom - top);
            std::printf("%s %dx%d: the ropes span %.0f%% of the width, %.0f%% of the band\n", level,
                        s.width, s.height, 100.0f * wide, 100.0f * high);
            EXPECT_TRUE(wide >= 0.70f || high >= 0.45f) << wide << " x " << high;

            for (RopeController* rope : look.Ropes()) {
                // The median across the rope's middle half: where another rope crosses over
                // it, or a plug lies on it, it is narrower or wider.
                const int n = rope->Rope()->ParticleCount();
                std::vector<float> widths;
                for (int i = n / 4; i < 3 * n / 4; ++i)
                    widths.push_back(look.WidthAcross(px, *rope, i));
                std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
                const float drawn = widths[widths.size() / 2];
                const float physics = 2.0f * rope->Settings().radius *
                                      look.PixelsPerUnit(rope->Rope()->ParticlePosition(n / 2));
                const float on360 = drawn * 360.0f / static_cast<float>(s.width);
                std::printf("  %s drawn %.1f px (%.1f px on a 360 px phone), physics %.1f px\n",
                            rope->RopeId().c_str(), drawn, on360, physics);
                EXPECT_GE(drawn, 1.8f * physics) << rope->RopeId();
                EXPECT_GE(on360, 8.0f) << rope->RopeId();
            }
        }
    }
}

// With Rope colours on, each rope of a stage is drawn in the hue of the cable it will become
// (within 20 degrees), deep (no channel past 60 % on screen), and ropes whose cables differ in
// colour differ in hue; off, the same board is drawn in grey ropes. The picture takes each rope
// to the node planned for it, so the hue told on the board is the cable's.
TEST(BoardLook, RopeColoursGiveEachRopeADeepShadeOfItsCable) {
    engine::Log::SetEcho(false);
    constexpr int kW = 270, kH = 480;
    TW_REQUIRE_GL(view, kW, kH);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "Rope colours on" : "Rope colours off");
        BoardLook look(*view, kW, kH, "Level012", on);
        if (!look.Booted()) continue;
        const auto px = look.Draw();
        tw_test::MaybeSave(*view, on ? "rope_colours_on" : "rope_colours_off");
        std::vector<std::pair<float, glm::vec4>> seen;  // hue drawn, cable colour
        for (RopeController* rope : look.Ropes()) {
            // The median colour of the rope between its plugs, where no other rope comes near
            // it on screen (a rope over it, or the break a lower rope is drawn with beside one).
            std::vector<glm::vec3> colours;
            const int n = rope->Rope()->ParticleCount();
            auto nearAnother = [&](glm::vec2 at) {
                for (RopeController* other : look.Ropes()) {
                    if (other == rope) continue;
                    for (int k = 0; k < other->Rope()->ParticleCount(); ++k) {
                        const glm::vec2 q(look.PixelOf(other->Rope()->ParticlePosition(k)));
                        if (glm::length(q - at) < 12.0f) return true;
                    }
                }
                return false;
            };
            for (int i = n / 6; i < n - n / 6; ++i) {
                const glm::ivec2 p(look.PixelOf(rope->Rope()->ParticlePosition(i)));
                if (p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
                if (nearAnother(glm::vec2(p))) continue;
                const tw_test::Rgb c = tw_test::At(px, kW, p.x, p.y);
                colours.push_back(glm::vec3(c.r, c.g, c.b));
            }
            ASSERT_FALSE(colours.empty());
            std::sort(colours.begin(), colours.end(), [](const glm::vec3& a, const glm::vec3& b) {
                return a.r + a.g + a.b < b.r + b.g + b.b;
            });
            const glm::vec3 c = colours[colours.size() / 2];
            const float chroma = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            const auto cable = look.Picture()->PlannedColorOf(rope);
            if (!on) {
                EXPECT_FALSE(cable.has_value());
                EXPECT_LT(chroma, 25.0f) << rope->RopeId() << " is tinted with the switch off";
                continue;
            }
            ASSERT_TRUE(cable.has_value()) << rope->RopeId();
            const float want = Hue(glm::vec3(*cable));
            std::printf("%s drawn (%.0f, %.0f, %.0f) hue %.0f, its cable's %.0f\n",
                        rope->RopeId().c_str(), c.r, c.g, c.b, Hue(c), want);
            EXPECT_GT(chroma, 18.0f) << rope->RopeId() << " reads grey";
            EXPECT_LT(HueDistance(Hue(c), want), 20.0f) << rope->RopeId();
            EXPECT_LT(std::max({c.r, c.g, c.b}), 0.6f * 255.0f) << rope->RopeId() << " is not deep";
            seen.emplace_back(Hue(c), *cable);
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (glm::length(seen[i].second - seen[j].second) < 1e-3f) continue;
                EXPECT_GT(HueDistance(seen[i].first, seen[j].first), 15.0f)
                    << "ropes " << i << " and " << j << " read as one hue";
            }
        }
    }
}

// A rope resting across another, as ropes cross on a board (the upper one's axis a drawn radius
// above the lower's), seen from straight above: the lower rope is broken off on both sides of
// the upper one, the board showing through a gap, and runs on dark beyond; the upper rope is
// whole across. Without the gap switch (a cable hanging upright) the lower rope runs on under.
TEST(BoardLook, TheLowerRopeIsBrokenOffBesideARopeCrossingOverIt) {
    engine::Log::SetEcho(false);
    constexpr int kW = 256, kH = 456;
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    auto* cam = rt.CreateObject("Camera");
    cam->GetTransform().SetLocalPosition({0, 6, 0});
    cam->GetTransform().SetEulerAngles({90, 0, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    auto* sun = rt.CreateObject("Sun");
    sun->GetTransform().SetLocalPosition({0, 10, 0});
    sun->GetTransform().LookAt({0.3f, 0, 0.2f});
    sun->AddComponent<engine::render::Light>();
    auto* board = rt.CreateObject("Board");
    board->GetTransform().SetLocalScale({8, 0.2f, 10});
    board->GetTransform().SetLocalPosition({0, -0.1f, 0});
    board->AddComponent<engine::render::MeshRenderer>()->SetShape(engine::render::Shape::Box,
                                                                  {0.6f, 0.62f, 0.66f, 1});
    constexpr float kR = 0.12f;  // drawn radius: twice a physics radius of 0.06
    auto rope = [&](bool alongX, float height) {
        auto* tube = rt.CreateObject("Rope")->AddComponent<engine::render::TubeRenderer>();
        tube->radius = kR;
        tube->gapsUnderCrossings = true;
        tube->GetMaterial()->SetColor({0, 0, 0, 1});
        std::vector<glm::vec3> pts;
        for (int i = 0; i <= 24; ++i) {
            const float t = -1.5f + 0.125f * static_cast<float>(i);
            // The upper rope comes down to the board away from the crossing, as a rope does.
            const float y = alongX ? height : 0.06f + (height - 0.06f) * std::exp(-t * t / 0.18f);
            pts.push_back(alongX ? glm::vec3(t, y, 0.0f) : glm::vec3(0.0f, y, t));
        }
        tube->SetPoints(pts);
        return tube;
    };
    engine::render::TubeRenderer* lower = rope(true, 0.06f);
    engine::render::TubeRenderer* upper = rope(false, 0.18f);
    auto luma = [&](const std::vector<std::uint8_t>& px, glm::vec3 world) {
        const glm::vec3 v = camera->WorldToViewportPoint(world);
        const int x = static_cast<int>(v.x * kW), y = static_cast<int>((1.0f - v.y) * kH);
        return tw_test::MeanLuma(px, kW, x, y, x + 1, y + 1);
    };
    view->Draw(rt);
    const auto px = view->Pixels();
    tw_test::MaybeSave(*view, "crossing_gap");
    upper->SetEnabled(false);
    view->Draw(rt);
    const auto lowerAlone = view->Pixels();
    upper->SetEnabled(true);
    lower->gapsUnderCrossings = false;
    view->Draw(rt);
    const auto noGap = view->Pixels();

    // The gap: past the upper rope's edge by a fifth of a radius, along the lower rope's axis.
    const float gapAt = kR * 1.2f;
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "on the left" : "on the right");
        const glm::vec3 inGap(side * gapAt, 0.12f, 0.0f);
        const glm::vec3 beyond(side * 0.6f, 0.12f, 0.0f);
        std::printf("lower rope %s: in the gap %.0f (alone %.0f, without gaps %.0f), beyond %.0f\n",
                    side < 0 ? "left" : "right", luma(px, inGap), luma(lowerAlone, inGap),
                    luma(noGap, inGap), luma(px, beyond));
        EXPECT_LT(luma(lowerAlone, inGap), 95.0) << "the lower rope is not drawn there";
        EXPECT_GT(luma(px, inGap), 115.0) << "the lower rope is not broken off";
        EXPECT_LT(luma(noGap, inGap), 95.0) << "a rope without gaps is broken off";
        EXPECT_LT(luma(px, beyond), 95.0) << "the gap runs on too far";
    }
    for (float z : {-0.3f, 0.0f, 0.3f}) {
        SCOPED_TRACE("the upper rope at z=" + std::to_string(z));
        EXPECT_LT(luma(px, glm::vec3(0.0f, 0.3f, z)), 95.0);
    }
}

}  // namespace
