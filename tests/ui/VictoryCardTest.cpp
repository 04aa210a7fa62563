// The win as the player sees it, on every level of the campaign and on the screens we support:
// the lit figure holds the screen alone for 1.5 s, then the victory card opens below it and
// never over it (the card with the star on its top edge, against the figure's nodes and cables
// where the camera puts them, with the glow's margin). The pixels of the same ending are
// looked at in tests/platform/PlayLoopRenderTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gamecycle/LevelManager.h"
#include "gamecycle/PlayerAids.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "tests/DrivenGame.h"
#include "tests/TempDir.h"
#include "ui/TalUIManager.h"
#include "ui/screens/FrameScreens.h"

namespace {

using Game::Level::Scripts::TanglewireLevelBehaviour;

// A box in screen pixels, origin bottom left.
struct Box {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    bool Overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    void Grow(const Box& o) {
        lo = glm::min(lo, o.lo);
        hi = glm::max(hi, o.hi);
    }
};

TanglewireLevelBehaviour* Level() {
    auto* manager = Game::LevelSystem::LevelManager::Instance();
    return manager ? manager->GameSpecificLevel() : nullptr;
}

engine::SceneObject* Card() {
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    return ui ? ui->Owner().Find("Canvas/PopupManager/VictoryPopup") : nullptr;
}

bool CardShown() {
    engine::SceneObject* card = Card();
    return card && card->ActiveInHierarchy() && card->GetTransform().LocalScale().x > 0.0f;
}

Box WorldBox(engine::SceneObject& o) {
    const engine::ui::Rect r = o.GetComponent<engine::ui::RectTransform>()->WorldRect();
    return {r.min, r.Max()};
}

// The card as it stands once open, with the star astride its top edge.
Box CardBox() {
    engine::SceneObject* card = Card();
    Box b = WorldBox(*card);
    if (engine::SceneObject* badge = card->Find("Badge")) b.Grow(WorldBox(*badge));
    return b;
}

// The figure: the box of its nodes on the screen, grown by the glow a lit cable throws.
Box FigureBox(float pad) {
    const auto* aids = Game::LevelSystem::PlayerAids::Instance();
    const auto box = aids ? aids->FigureScreenBox() : std::nullopt;
    if (!box) return {};
    return {box->first - glm::vec2(pad), box->second + glm::vec2(pad)};
}

struct Screen {
    int w, h;
};

class VictoryCardTest : public ::testing::Test {
protected:
    std::filesystem::path data;
    std::unique_ptr<tanglewire::HeadlessGame> game;

    void SetUp() override {
        engine::Log::SetEcho(false);
        data = tests::TempDir("victory_card");
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(data);
        engine::Log::SetEcho(true);
    }

    void Start(const std::string& level, Screen screen) {
        game.reset();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        tests::WriteRecordAt(data, level);
        tanglewire::RunOptions o;
        o.dataDir = data.string();
        o.screenWidth = screen.w;
        o.screenHeight = screen.h;
        game = std::make_unique<tanglewire::HeadlessGame>(o);
        std::string error;
        ASSERT_TRUE(game->Boot(error)) << error;
        Run("until scene == GameScene within 10\nuntil level == " + level + " within 10\n");
    }

    void Run(const std::string& text, std::function<void()> probe = {}) {
        tests::PlayScript(*game, text, std::move(probe));
    }
};

// Every level's ending, on the narrowest and the widest screen of the table: from the moment
// the cables light up, the figure is alone on the screen for 1.5 s; the card then stands clear
// of it for as long as it is looked at.
TEST_F(VictoryCardTest, TheLitFigureHoldsTheScreenThenTheCardOpensBelowIt) {
    // 9:21, 3:4 and a landscape phone (844 x 390), small: nothing is drawn.
    const Screen screens[] = {{90, 210}, {150, 200}, {211, 98}};
    for (const Screen screen : screens) {
        for (int n = 0; n < 26; ++n) {
            char level[16];
            std::snprintf(level, sizeof level, "Level%03d", n);
            SCOPED_TRACE(std::string(level) + " on " + std::to_string(screen.w) + "x" +
                         std::to_string(screen.h));
            Start(level, screen);
            if (HasFatalFailure()) return;
            int litAlone = 0, covered = 0, cardFrames = 0;
            float worstGap = 1e9f;
            const float frame = game->FrameTime();
            Run("light_picture\nuntil popup == VictoryPopup within 10\nseconds 1.5\n", [&] {
                TanglewireLevelBehaviour* l = Level();
                if (!l || !l->Picture() || !l->Picture()->WasLit()) return;
                if (!CardShown()) {
                    if (cardFrames == 0) ++litAlone;
                    return;
                }
                ++cardFrames;
                // The glow: 2 % of the screen's height around each node.
                const Box figure = FigureBox(0.02f * static_cast<float>(screen.h));
                const Box card = CardBox();
                if (figure.Overlaps(card)) ++covered;
                worstGap =
                    std::min(worstGap, std::max(figure.lo.y - card.hi.y, card.lo.x - figure.hi.x));
            });
            // light_picture returns with the picture lit; count from there too.
            EXPECT_GE(static_cast<float>(litAlone) * frame, 1.5f - 1e-3f);
            EXPECT_GT(cardFrames, 0);
            EXPECT_EQ(covered, 0) << "closest: " << worstGap << " px";
        }
    }
}

// The card's star line: a campaign level's names the star it records, a made level (own,
// endless, daily) records none and must not promise one.
TEST(VictoryCardText, TheStarLinePromisesAStarOnlyWhereOneIsRecorded) {
    using Game::UISystem::Scripts::VictoryPopup;
    struct Case {
        bool withinPar;
        int par;
        bool earnsStar;
        const char* line;
    };
    const Case cases[] = {
        {true, 4, true, "Within par: a star!"},
        {false, 4, true, "The star is for 4 moves"},
        {false, 1, true, "The star is for 1 move"},
        {false, -1, true, "Well done!"},
        {true, 4, false, "Within par!"},
        {false, 4, false, "Par is 4 moves"},
        {false, 1, false, "Par is 1 move"},
        {false, -1, false, "Well done!"},
    };
    for (const Case& c : cases) {
        const std::string line = VictoryPopup::StarLine(c.withinPar, c.par, c.earnsStar);
        EXPECT_EQ(line, c.line) << c.withinPar << " " << c.par << " " << c.earnsStar;
        if (!c.earnsStar) {
            EXPECT_EQ(line.find("star"), std::string::npos) << line;
        }
    }
}

}  // namespace
