// The core loop as the player sees it: the real game played through the driver's finger and
// drawn offscreen with the real renderer after every frame that matters. A moment that is right
// in the state and wrong on screen fails here: cables stretched across the scene when a stage
// clears, cables that do not hang, a win that never shows the lit picture, a rope pulled taut
// that never reddens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/HeadlessGame.h"
#include "camera/TalCameraManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "gamecycle/LevelManager.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "tests/DrivenGame.h"
#include "tests/TempDir.h"
#include "tests/platform/GlTestSupport.h"
#include "ui/TalUIManager.h"
#include "ui/screens/LevelBar.h"

namespace {

using Game::Level::Scripts::TanglewireLevelBehaviour;
using Game::RopeSystem::Scripts::RopeController;
using Game::RopeSystem::Scripts::RopeHandle;
using Game::RopeSystem::Scripts::RopeHandleTargetColored;

// Small, so that drawing every frame stays cheap on a software rasteriser; 9:16 like a phone.
constexpr int kW = 180;
constexpr int kH = 320;

// A pixel rectangle, top-left origin, half-open.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool Overlaps(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

TanglewireLevelBehaviour* Level() {
    auto* manager = Game::LevelSystem::LevelManager::Instance();
    return manager ? manager->GameSpecificLevel() : nullptr;
}

std::vector<RopeController*> AllRopes() {
    std::vector<RopeController*> out;
    if (TanglewireLevelBehaviour* level = Level()) {
        for (const auto& stage : level->Stages()) {
            if (stage) {
                for (RopeController* r : stage->Ropes()) out.push_back(r);
            }
        }
    }
    return out;
}

std::vector<RopeHandleTargetColored*> AllNodes() {
    std::vector<RopeHandleTargetColored*> out;
    if (TanglewireLevelBehaviour* level = Level(); level && level->Picture()) {
        out = level->Picture()->Handle1Targets();
        for (auto* n : level->Picture()->Handle2Targets()) out.push_back(n);
    }
    return out;
}

// Where the main camera draws a world point, top-left origin; false behind the camera.
bool PixelOf(glm::vec3 world, glm::ivec2& out) {
    engine::Camera* cam = TalwickCamera::TalCameraManager::MainCamera();
    if (!cam) cam = engine::Camera::Main();
    if (!cam) return false;
    const glm::vec3 v = cam->WorldToViewportPoint(world);
    if (v.z <= 0.0f) return false;
    out = {static_cast<int>(v.x * kW), static_cast<int>((1.0f - v.y) * kH)};
    return true;
}

// The picture as drawn: the box around its nodes and its cables, grown by `pad` pixels.
PixelRect PictureRect(int pad) {
    PixelRect r{kW, kH, 0, 0};
    auto grow = [&](glm::vec3 p) {
        glm::ivec2 px;
        if (!PixelOf(p, px)) return;
        r.x0 = std::min(r.x0, px.x - pad);
        r.y0 = std::min(r.y0, px.y - pad);
        r.x1 = std::max(r.x1, px.x + pad);
        r.y1 = std::max(r.y1, px.y + pad);
    };
    for (auto* n : AllNodes()) grow(n->GetTransform().Position());
    for (RopeController* rope : AllRopes()) {
        if (!rope->IsHanged()) continue;
        grow(rope->Handle1()->GetTransform().Position());
        grow(rope->Handle2()->GetTransform().Position());
    }
    return r;
}

// The picture wall as drawn: the projection of its front face.
PixelRect WallRect() {
    PixelRect r{kW, kH, 0, 0};
    TanglewireLevelBehaviour* level = Level();
    engine::SceneObject* wall =
        level && level->Picture() ? level->Picture()->Owner().Find("Wall") : nullptr;
    if (!wall) return {};
    const glm::vec3 c = wall->GetTransform().Position();
    const glm::vec3 s = wall->GetTransform().LocalScale();
    for (float dx : {-0.5f, 0.5f}) {
        for (float dy : {-0.5f, 0.5f}) {
            glm::ivec2 px;
            if (!PixelOf(c + glm::vec3(dx * s.x, dy * s.y, -0.5f * s.z), px)) return {};
            r.x0 = std::min(r.x0, px.x);
            r.y0 = std::min(r.y0, px.y);
            r.x1 = std::max(r.x1, px.x);
            r.y1 = std::max(r.y1, px.y);
        }
    }
    return r;
}

// A cable's colour on screen: strongly saturated (the board, the wall, the sky and black ropes
// are all nearly grey).
bool Saturated(tw_test::Rgb c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 90;
}

// The level bar's strips at the top and the bottom of the screen, in pixels: their coloured
// buttons are no cable.
std::vector<PixelRect> LevelBarRects() {
    std::vector<PixelRect> out;
    const auto& screen = engine::Runtime::Current().screen;
    for (auto* bar : engine::Runtime::Current().FindAll<Game::UISystem::Scripts::LevelBar>(false)) {
        for (const char* name : {"TopBar", "BottomBar"}) {
            engine::SceneObject* strip = bar->Owner().Find(name);
            auto* r = strip ? strip->GetComponent<engine::ui::RectTransform>() : nullptr;
            if (!r || !strip->ActiveInHierarchy()) continue;
            const engine::ui::Rect w = r->WorldRect();
            const float sx = static_cast<float>(kW) / static_cast<float>(screen.width);
            const float sy = static_cast<float>(kH) / static_cast<float>(screen.height);
            out.push_back({static_cast<int>(w.min.x * sx), static_cast<int>(kH - w.Max().y * sy),
                           static_cast<int>(w.Max().x * sx) + 1,
                           static_cast<int>(kH - w.min.y * sy) + 1});
        }
    }
    return out;
}

// Share of saturated pixels outside `keep` (and outside the level bar).
double SaturatedOutside(const std::vector<std::uint8_t>& px, const PixelRect& keep) {
    const std::vector<PixelRect> bar = LevelBarRects();
    auto onBar = [&](int x, int y) {
        for (const PixelRect& r : bar) {
            if (r.Contains(x, y)) return true;
        }
        return false;
    };
    int n = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (!keep.Contains(x, y) && !onBar(x, y) && Saturated(tw_test::At(px, kW, x, y))) ++n;
        }
    }
    return static_cast<double>(n) / (kW * kH);
}

// A cable giving light: saturated and bright.
bool Lit(tw_test::Rgb c) {
    return Saturated(c) && std::max({c.r, c.g, c.b}) > 200;
}

// Pixels passing `test` inside `r` and outside `skip`.
int CountIn(const std::vector<std::uint8_t>& px, const PixelRect& r, const PixelRect& skip,
            bool (*test)(tw_test::Rgb)) {
    int n = 0;
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, kH); ++y) {
        for (int x = std::max(r.x0, 0); x < std::min(r.x1, kW); ++x) {
            if (!skip.Contains(x, y) && test(tw_test::At(px, kW, x, y))) ++n;
        }
    }
    return n;
}

// The victory card as drawn, or nothing while it is not shown.
bool VictoryCardRect(PixelRect& out) {
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    engine::SceneObject* card = ui ? ui->Owner().Find("Canvas/PopupManager/VictoryPopup") : nullptr;
    if (!card || !card->ActiveInHierarchy()) return false;
    const engine::ui::Rect r = card->GetComponent<engine::ui::RectTransform>()->WorldRect();
    out = {static_cast<int>(r.min.x), kH - static_cast<int>(r.Max().y), static_cast<int>(r.Max().x),
           kH - static_cast<int>(r.min.y)};
    return true;
}

// The ending as the player sees it, frame by frame from the last cable plugged in: the
// cables flicker in the dark, then the whole figure is lit, and the victory card opens beside
// it, never over it.
struct EndingWatch {
    int flickerFrames = 0;  // frames before the figure lights up with some cable flashing
    int aloneFrames = 0;    // frames with the figure lit and no card yet
    int litFrames = 0;      // frames with the figure lit and the card shown beside it
    int coveredFrames = 0;  // frames with the card over the picture
    int maxLit = 0;
    int brightestLit = 0;  // the brightest channel inside the picture once lit

    void Look(const std::vector<std::uint8_t>& px, bool flickering, bool enlightened) {
        const PixelRect picture = PictureRect(6);
        PixelRect card;
        const bool shown = VictoryCardRect(card);
        if (shown && card.Overlaps(picture)) ++coveredFrames;
        // What the card hides does not count as seen.
        const int lit = CountIn(px, picture, shown ? card : PixelRect{}, Lit);
        if (!enlightened) {
            if (flickering && lit > 0) ++flickerFrames;
            return;
        }
        if (!shown && litFrames == 0) ++aloneFrames;
        maxLit = std::max(maxLit, lit);
        // Lit means at least half the figure's brightest showing.
        if (shown && lit > 0 && 2 * lit >= maxLit) ++litFrames;
        for (int y = std::max(picture.y0, 0); y < std::min(picture.y1, kH); ++y) {
            for (int x = std::max(picture.x0, 0); x < std::min(picture.x1, kW); ++x) {
                if (shown && card.Contains(x, y)) continue;
                const tw_test::Rgb c = tw_test::At(px, kW, x, y);
                brightestLit = std::max({brightestLit, c.r, c.g, c.b});
            }
        }
    }
};

class PlayLoopRenderTest : public ::testing::Test {
protected:
    platform::OffscreenView* view = nullptr;
    std::filesystem::path data;
    std::unique_ptr<tanglewire::HeadlessGame> game;

    void SetUp() override {
        engine::Log::SetEcho(false);
        std::string why;
        view = tw_test::SharedView(kW, kH, &why);
        if (!view) GTEST_SKIP() << "no OpenGL context: " << why;
        data = tests::TempDir(std::string("play_loop_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(data);
        engine::Log::SetEcho(true);
    }

    // Boots the game on a level: Level000 is a first run's level; any other is the saved
    // selection of a player who has been there.
    void Start(const std::string& level, const std::string& assetsDir = "") {
        if (level != "Level000") tests::WriteRecordAt(data, level);
        tanglewire::RunOptions o;
        o.dataDir = data.string();
        o.screenWidth = kW;
        o.screenHeight = kH;
        o.assetsDir = assetsDir;
        game = std::make_unique<tanglewire::HeadlessGame>(o);
        std::string error;
        ASSERT_TRUE(game->Boot(error)) << error;
        Run("until scene == GameScene within 10\nuntil level == " + level +
            " within 10\nframes 90\n");
    }

    // Plays script lines; `probe` sees every frame after it ran.
    void Run(const std::string& text, std::function<void()> probe = {}) {
        tests::PlayScript(*game, text, std::move(probe));
    }

    std::vector<std::uint8_t> Draw() {
        view->Draw(game->Runtime());
        return view->Pixels();
    }

    // The worst frame of a stage's clearing, from the move that frees it until the picture
    // camera has settled: the share of cable-coloured pixels off the picture wall.
    double WorstClearingFrame(const std::string& freeingMove) {
        double worst = 0.0;
        Run(freeingMove + "\nuntil picture == on within 30\nseconds 2\n", [&] {
            const auto px = Draw();
            const double share = SaturatedOutside(px, WallRect());
            if (share > worst) {
                worst = share;
                tw_test::MaybeSave(*view, "clearing_worst");
            }
        });
        return worst;
    }

    // From the last cables' moves to two seconds after the victory card opened.
    EndingWatch WatchEnding(const std::string& lastMoves) {
        EndingWatch watch;
        auto look = [&] {
            TanglewireLevelBehaviour* level = Level();
            if (!level || !level->Picture()) return;
            bool enlightened = false;
            for (RopeController* r : AllRopes()) {
                // Enlighten lights every cable at once and leaves them lit; a flicker goes out.
                enlightened =
                    enlightened || (level->Picture()->FlickerCount() >= 10 &&
                                    r->Emission().r + r->Emission().g + r->Emission().b > 0.0f);
            }
            watch.Look(Draw(), level->Picture()->FlickerCount() > 0, enlightened);
        };
        Run(lastMoves + "\nuntil popup == VictoryPopup within 10\nseconds 2\n", look);
        tw_test::MaybeSave(*view, "victory");
        return watch;
    }

    static void ExpectEndingSeen(const EndingWatch& w, const char* level) {
        std::printf(
            "%s ending: %d frames of flicker, %d frames lit alone, %d frames lit beside the card, "
            "brightest %d, %d frames covered\n",
            level, w.flickerFrames, w.aloneFrames, w.litFrames, w.brightestLit, w.coveredFrames);
        EXPECT_GE(w.flickerFrames, 3);
        EXPECT_GE(w.aloneFrames, 90);  // 1.5 s at 60 frames a second before the card
        EXPECT_GE(w.litFrames, 60);    // a second at 60 frames a second
        EXPECT_GE(w.brightestLit, 240);
        EXPECT_EQ(w.coveredFrames, 0);
    }

    // Pulled on past its reach, the rope is drawn red before the plug is sent back.
    void ExpectReddensPulledPastItsReach(const std::string& rope, const std::string& farPoint) {
        float reddest = 0.0f;
        int redPixels = 0;
        Run("hold " + rope + " 2 " + farPoint + "\nframes 60\nrelease\nframes 30\n", [&] {
            RopeController* r = nullptr;
            for (RopeController* c : AllRopes()) {
                if (c->RopeId() == rope) r = c;
            }
            if (!r) return;
            const float red = r->MeshRenderer()->GetMaterial(0)->Color().r;
            if (red < 0.75f) return;
            const auto px = Draw();
            int n = 0;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const tw_test::Rgb c = tw_test::At(px, kW, x, y);
                    if (c.r > 140 && c.g < 70 && c.b < 70) ++n;
                }
            }
            if (n > redPixels) tw_test::MaybeSave(*view, "rope_reddening");
            redPixels = std::max(redPixels, n);
            reddest = std::max(reddest, red);
        });
        std::printf("%s pulled past its reach: drawn red %.2f, %d red pixels\n", rope.c_str(),
                    reddest, redPixels);
        EXPECT_GE(reddest, 0.75f);
        EXPECT_GE(redPixels, 30);
    }

    // Every cable waiting in the picture hangs well below its node, clear of every other
    // node, and is drawn in its colour where it hangs.
    void ExpectCablesHang() {
        const auto px = Draw();
        tw_test::MaybeSave(*view, "cables_hanging");

        int hanging = 0;
        for (RopeController* rope : AllRopes()) {
            if (!rope->IsHanged() || rope->Handle2()->ConnectedTargetInPictureMode()) continue;
            ++hanging;
            const glm::vec3 top = rope->Handle1()->GetTransform().Position();
            const glm::vec3 end = rope->Handle2()->GetTransform().Position();
            EXPECT_GE(top.y - end.y, 0.75f) << rope->RopeId();
            for (auto* n : AllNodes()) {
                EXPECT_GE(glm::length(n->GetTransform().Position() - end), 0.5f)
                    << rope->RopeId() << " hangs on " << n->Owner().Name();
            }
            // Halfway down the cable, a pixel of the cable's own colour.
            glm::ivec2 mid;
            ASSERT_TRUE(PixelOf(glm::mix(top, end, 0.5f), mid));
            const glm::vec4 want = rope->BaseColor();
            bool seen = false;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int x = mid.x + dx, y = mid.y + dy;
                    if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                    const tw_test::Rgb c = tw_test::At(px, kW, x, y);
                    const glm::vec3 got(c.r, c.g, c.b);
                    if (Saturated(c) &&
                        glm::dot(glm::normalize(got), glm::normalize(glm::vec3(want))) > 0.9f)
                        seen = true;
                }
            }
            EXPECT_TRUE(seen) << rope->RopeId() << " is not drawn where it hangs";
        }
        EXPECT_GT(hanging, 0);
    }
};

// Brightness (0..255) of the pixel where the main camera draws a world point; -1 off screen.
double LumaAt(const std::vector<std::uint8_t>& px, glm::vec3 world) {
    glm::ivec2 p;
    if (!PixelOf(world, p) || p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) return -1.0;
    return tw_test::MeanLuma(px, kW, p.x, p.y, p.x + 1, p.y + 1);
}

// The median brightness along a rope's middle (its plugs and the particles next to them left
// out), where the rope is drawn now.
double RopeLuma(const std::vector<std::uint8_t>& px, RopeController& rope) {
    std::vector<double> along;
    const engine::SolverRope* r = rope.Rope();
    for (int i = 3; r && i + 3 < r->ParticleCount(); ++i) {
        const double l = LumaAt(px, r->ParticlePosition(i));
        if (l >= 0.0) along.push_back(l);
    }
    if (along.empty()) return -1.0;
    std::nth_element(along.begin(), along.begin() + along.size() / 2, along.end());
    return along[along.size() / 2];
}

// The brightest pixel of a plug as drawn: a few pixels around where its handle is.
double PlugLuma(const std::vector<std::uint8_t>& px, RopeHandle& handle) {
    glm::ivec2 p;
    if (!PixelOf(handle.GetTransform().Position(), p)) return -1.0;
    double best = 0.0;
    for (int y = std::max(p.y - 2, 0); y <= std::min(p.y + 2, kH - 1); ++y) {
        for (int x = std::max(p.x - 2, 0); x <= std::min(p.x + 2, kW - 1); ++x)
            best = std::max(best, tw_test::MeanLuma(px, kW, x, y, x + 1, y + 1));
    }
    return best;
}

RopeController* RopeById(const std::string& id) {
    for (RopeController* r : AllRopes()) {
        if (r->RopeId() == id) return r;
    }
    return nullptr;
}

// The finger presses a plug the way a player does: its rope is drawn brighter all along, and the
// plug at its other end is lit, while the other ropes stay as they were; letting go puts it back.
// Through the game's own input, so the held state must reach the draw list.
TEST_F(PlayLoopRenderTest, PressingAPlugLiftsItsRopeAndMarksItsOtherEnd) {
    Start("Level000");
    RopeController* held = RopeById("Rope02");
    RopeController* other = RopeById("Rope01");
    ASSERT_TRUE(held && other);
    struct Look {
        double held, other, otherEnd, otherPlugs;
    };
    auto look = [&] {
        const auto px = Draw();
        return Look{RopeLuma(px, *held), RopeLuma(px, *other), PlugLuma(px, *held->Handle1()),
                    std::max(PlugLuma(px, *other->Handle1()), PlugLuma(px, *other->Handle2()))};
    };
    const Look before = look();
    Look during{}, after{};
    int frame = 0;
    Run("press_plug Rope02 2\nframes 10\nrelease\nframes 20\n", [&] {
        ++frame;
        if (frame == 8) {
            during = look();
            tw_test::MaybeSave(*view, "held_plug");
        }
    });
    after = look();
    std::printf(
        "rope luma before %.0f / %.0f, held %.0f / %.0f, after %.0f / %.0f; other end %.0f -> "
        "%.0f (other plugs %.0f)\n",
        before.held, before.other, during.held, during.other, after.held, after.other,
        before.otherEnd, during.otherEnd, during.otherPlugs);
    ASSERT_GE(before.held, 0.0);
    ASSERT_GE(during.held, 0.0);
    EXPECT_GT(during.held, before.held + 25.0);
    EXPECT_GT(during.held, during.other + 25.0);
    // The other ropes are not lifted (the held one, raised over them, may shade them).
    EXPECT_LT(during.other, before.other + 10.0);
    EXPECT_GT(during.otherEnd, before.otherEnd + 20.0);
    EXPECT_GT(during.otherEnd, during.otherPlugs + 20.0);
    EXPECT_LT(after.held, before.held + 10.0);
}

// The figure's outline on the picture wall, one line a cable, as drawn: its two ends in the world.
struct OutlineLine {
    glm::vec3 a, b;
};
std::vector<OutlineLine> OutlineLines() {
    std::vector<OutlineLine> out;
    TanglewireLevelBehaviour* level = Level();
    if (!level || !level->Picture()) return out;
    for (int i = 0; i < 64; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Outline%02d", i);
        engine::SceneObject* line = level->Picture()->Owner().Find(name);
        if (!line) continue;
        const engine::Transform& t = line->GetTransform();
        const glm::vec3 half = t.Rotation() * glm::vec3(0.5f * t.LocalScale().x, 0, 0);
        out.push_back({t.Position() - half, t.Position() + half});
    }
    return out;
}

// Along the middle of each outline line, against the wall a little to either side of it: the
// median brightness difference (line minus wall) and the share of points on the line drawn in a
// cable's colour.
struct OutlineLook {
    double contrast = 0.0;
    double covered = 0.0;
};
OutlineLook LookAtOutline(const std::vector<std::uint8_t>& px) {
    std::vector<double> contrast;
    int points = 0, covered = 0;
    for (const OutlineLine& line : OutlineLines()) {
        const glm::vec3 along = line.b - line.a;
        // Across the line in the wall's plane, a tenth of a unit (the line is 0.035 wide).
        const glm::vec3 across = 0.1f * glm::normalize(glm::cross(along, glm::vec3(0, 0, 1)));
        for (float t = 0.25f; t <= 0.751f; t += 0.05f) {
            const glm::vec3 p = line.a + along * t;
            const double on = LumaAt(px, p);
            const double side = std::max(LumaAt(px, p + across), LumaAt(px, p - across));
            if (on < 0.0 || side < 0.0) continue;
            ++points;
            glm::ivec2 at;
            PixelOf(p, at);
            if (Saturated(tw_test::At(px, kW, at.x, at.y))) ++covered;
            contrast.push_back(on - side);
        }
    }
    OutlineLook look;
    if (contrast.empty()) return look;
    std::nth_element(contrast.begin(), contrast.begin() + contrast.size() / 2, contrast.end());
    look.contrast = contrast[contrast.size() / 2];
    look.covered = static_cast<double>(covered) / points;
    return look;
}

// Before its cables are plugged the picture wall shows the figure faintly, a line where each
// cable will go and plain wall beside it; once every cable is plugged and the figure lit, the
// cables lie over those lines.
TEST_F(PlayLoopRenderTest, ThePictureWallShowsTheFiguresOutlineUntilItsCablesCoverIt) {
    Start("Level000");
    ASSERT_FALSE(OutlineLines().empty());
    Run("drag Rope02 2 socket:3\nuntil picture == on within 30\nseconds 2\n");
    const OutlineLook waiting = LookAtOutline(Draw());
    tw_test::MaybeSave(*view, "outline_waiting");
    Run("drag Rope01 2 node:0\nseconds 1\ndrag Rope02 2 node:1\n"
        "until popup == VictoryPopup within 10\nseconds 2\n");
    const OutlineLook lit = LookAtOutline(Draw());
    tw_test::MaybeSave(*view, "outline_lit");
    std::printf(
        "outline: %.0f brighter than the wall beside it, %.0f %% in a cable's colour; "
        "lit: %.0f %% in a cable's colour\n",
        waiting.contrast, 100.0 * waiting.covered, 100.0 * lit.covered);
    EXPECT_GT(waiting.contrast, 12.0);
    EXPECT_LT(waiting.covered, 0.2);
    EXPECT_GT(lit.covered, 0.8);
}

TEST_F(PlayLoopRenderTest, AOneStageLevelFromATautRopeToTheLitPicture) {
    Start("Level000");
    ExpectReddensPulledPastItsReach("Rope02", "4.5,1,-0.65");
    const double worst = WorstClearingFrame("drag Rope02 2 socket:3");
    std::printf("Level000 clearing: worst frame %.2f %% cable pixels off the wall\n",
                100.0 * worst);
    EXPECT_LE(worst, 0.005);
    ExpectCablesHang();
    ExpectEndingSeen(WatchEnding("drag Rope01 2 node:0\nseconds 1\ndrag Rope02 2 node:1"),
                     "Level000");
}

TEST_F(PlayLoopRenderTest, EveryStageOfATwoStageLevelClearsCleanlyAndItsCablesHang) {
    // A two-stage level of two ropes a stage, kept as a fixture: the shipped levels change with
    // the campaign, and the second stage's picture view lies off to one side of the wall, where
    // this level's second-stage nodes still show (the view itself is not judged here).
    const std::filesystem::path assets = data / "assets";
    std::filesystem::remove_all(assets);
    std::filesystem::copy(TW_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(
        std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "TwoStageLevel006.json",
        assets / "Levels" / "Level006.json", std::filesystem::copy_options::overwrite_existing);
    Start("Level006", assets.string());
    // The autoplayer plays the level through the finger; every frame up to the win is looked
    // at, and each stage's cables when the picture camera turns to them.
    double worst = 0.0;
    int stagesSeen = 0;
    int pictureFrames = 0;
    Run("autoplay 300\n", [&] {
        TanglewireLevelBehaviour* level = Level();
        if (!level || !level->Picture() || level->Picture()->VictoryWasRequested()) return;
        pictureFrames = level->IsInPictureState() ? pictureFrames + 1 : 0;
        // Drawn from a stage's first collapse until its picture has held still a while: the
        // frames where a cable could be seen anywhere but on the wall.
        bool clearing = pictureFrames > 0 && pictureFrames <= 150;
        if (level->CurrentStage()) {
            for (RopeController* r : level->CurrentStage()->Ropes())
                clearing = clearing || r->IsCollectionStarted();
        }
        if (!clearing) return;
        const auto px = Draw();
        worst = std::max(worst, SaturatedOutside(px, WallRect()));

        // Looked at once they have had the time to drop, before the finger takes one.
        if (pictureFrames == 90) {
            ++stagesSeen;
            SCOPED_TRACE("stage " + std::to_string(stagesSeen));
            ExpectCablesHang();
        }
    });
    std::printf("Level006 clearing: worst frame %.2f %% cable pixels off the wall\n",
                100.0 * worst);
    EXPECT_EQ(stagesSeen, 2);
    EXPECT_LE(worst, 0.005);
}

}  // namespace
