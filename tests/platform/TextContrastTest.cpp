// Every text of every screen reads at 4.5:1 or more against what is drawn behind it: the game
// played to each screen, drawn offscreen once as it is and once with its texts left out, and each
// text's pixels measured against the same pixels without it. In portrait and in landscape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/driver/Script.h"
#include "app/driver/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"
#include "platform/gl/UiDrawing.h"
#include "tests/TempDir.h"
#include "tests/platform/GlTestSupport.h"
#include "ui/TalUIFrameBase.h"
#include "ui/TalUIManager.h"

namespace {

// The relative luminance of an sRGB colour (0..1 channels), as the contrast ratio defines it.
double Luminance(glm::dvec3 c) {
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(glm::dvec3 a, glm::dvec3 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether an element belongs to what the player can use now: with a popup open, the popup
// (and what floats over everything); without one, the whole screen.
bool UnderTopFrame(const engine::SceneObject& o) {
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    auto* popup = ui ? ui->CurrentPopup() : nullptr;
    if (!popup || !popup->DimBackground) return true;
    for (const engine::SceneObject* p = &o; p; p = p->Parent()) {
        if (p == &popup->Owner() || p->Name() == "FloatingUiObjects") return true;
    }
    return false;
}

struct Measured {
    std::string screen, text;
    double ratio;
};

struct ScreenCase {
    const char* name;
    const char* script;     // from a player who has won Level000 and Level001, on the map
    bool firstRun = false;  // from nothing: the first level with its guide
};

// A player with two levels won, a star and 35 coins, on the map: every screen is one script away.
void WriteRecord(const std::filesystem::path& data) {
    std::ofstream(data / "prefs.json")
        << R"({"IsFreshSave":{"int":0},"tw_par_stars":{"string":"Level000"},"PlayerData":{"string":"{\"backpack\":{\"_currencies\":{\"Coin\":35},\"_items\":[],\"_currentInstanceId\":0,\"currencies\":{\"Coin\":35}},\"levelProgresses\":[{\"levelName\":{\"value\":\"Level000\"}},{\"levelName\":{\"value\":\"Level001\"}}],\"selectedLevelToPlay\":{\"value\":\"Level002\"},\"collectedRopes\":[]}"}})";
}

const ScreenCase kScreens[] = {
    {"guide", "until level == Level000 within 10\nseconds 3\n", true},
    {"map", "until panel == MainMenuPanel within 10\nseconds 1\n"},
    {"settings",
     "until panel == MainMenuPanel within 10\nseconds 1\nclick MainMenuPanel/SettingsButton\n"
     "until popup == SettingsPopup within 5\nseconds 1\n"},
    {"shop",
     "until panel == MainMenuPanel within 10\nseconds 1\nclick MainMenuPanel/ShopButton\n"
     "until popup == ShopPopup within 5\nseconds 1\n"},
    {"level",
     "until panel == MainMenuPanel within 10\nseconds 1\nclick MainMenuPanel/PlayButton\n"
     "until level == Level002 within 10\nseconds 3\n"},
    {"victory",
     "until panel == MainMenuPanel within 10\nseconds 1\nclick MainMenuPanel/PlayButton\n"
     "until level == Level002 within 10\nlight_picture\nuntil popup == VictoryPopup within 10\n"
     "seconds 2\n"},
};

class TextContrastTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    std::filesystem::path data;
    void SetUp() override {
        engine::Log::SetEcho(false);
        data = tests::TempDir("text_contrast");
    }
    void TearDown() override {
        std::filesystem::remove_all(data);
        engine::Log::SetEcho(true);
    }
};

TEST_P(TextContrastTest, EveryTextOfEveryScreenReadsAtFourAndAHalfToOne) {
    const glm::ivec2 size = GetParam();
    TW_REQUIRE_GL(view, size.x, size.y);
    std::vector<Measured> all;
    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        if (!screen.firstRun) WriteRecord(data);
        tanglewire::RunOptions o;
        o.dataDir = data.string();
        o.screenWidth = size.x;
        o.screenHeight = size.y;
        tanglewire::HeadlessGame game(o);
        std::string error;
        ASSERT_TRUE(game.Boot(error)) << error;
        platform::gl::InstallUiDrawing(game.Runtime());
        auto script = tanglewire::driver::ParseScript(screen.name, screen.script);
        ASSERT_TRUE(script) << script.error();
        tanglewire::driver::ScriptRunner runner(game, script.value());
        ASSERT_EQ(runner.Run(), 0);

        // The texts on screen, each with its colour as drawn (its group's fading included).
        struct Shown {
            engine::ui::Text* text;
            engine::ui::Rect rect;
            glm::vec4 color;     // as drawn
            glm::vec4 original;  // the text's own
        };
        std::vector<Shown> shown;
        engine::ui::WalkUi(game.Runtime(), [&](const engine::ui::UiVisit& v) {
            auto* t = dynamic_cast<engine::ui::Text*>(v.graphic);
            if (!t || t->text.empty()) return;
            glm::vec4 c = t->color;
            c.a *= v.group.alpha;
            if (c.a < 0.05f) return;
            // Under an open popup's dimmed backdrop the screen behind is out of play.
            if (!UnderTopFrame(v.graphic->Owner())) return;
            shown.push_back({t, v.worldRect, c, t->color});
        });
        ASSERT_FALSE(shown.empty());
        view->Draw(game.Runtime());
        tw_test::MaybeSave(*view, std::string("contrast_") + screen.name);
        const std::vector<std::uint8_t> drawn = view->Pixels();
        for (Shown& s : shown) s.text->color.a = 0.0f;
        view->Draw(game.Runtime());
        const std::vector<std::uint8_t> under = view->Pixels();
        for (Shown& s : shown) s.text->color = s.original;

        for (const Shown& s : shown) {
            // The text's pixels as drawn against the same pixels without it, within its
            // rectangle (origin bottom left) on the screen: the glyphs' cores, where anti-aliasing
            // does not soften them, give the contrast one reads.
            const int x0 = std::max(0, static_cast<int>(s.rect.min.x));
            const int x1 = std::min(size.x, static_cast<int>(s.rect.Max().x));
            const int y0 = std::max(0, static_cast<int>(s.rect.min.y));
            const int y1 = std::min(size.y, static_cast<int>(s.rect.Max().y));
            std::vector<double> ratios;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const tw_test::Rgb a = tw_test::At(drawn, size.x, x, size.y - 1 - y);
                    const tw_test::Rgb b = tw_test::At(under, size.x, x, size.y - 1 - y);
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12)
                        continue;
                    ratios.push_back(Contrast(glm::dvec3(a.r, a.g, a.b) / 255.0,
                                              glm::dvec3(b.r, b.g, b.b) / 255.0));
                }
            }
            if (ratios.size() < 8) continue;  // off the screen, or hidden under something
            std::sort(ratios.begin(), ratios.end());
            all.push_back({screen.name, s.text->text, ratios[ratios.size() * 9 / 10]});
        }
    }
    std::sort(all.begin(), all.end(),
              [](const Measured& a, const Measured& b) { return a.ratio < b.ratio; });
    std::printf("%dx%d: %zu texts, lowest contrast", size.x, size.y, all.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(all.size(), 3); ++i)
        std::printf(" %.2f (%s \"%s\")", all[i].ratio, all[i].screen.c_str(), all[i].text.c_str());
    std::printf("\n");
    for (const Measured& m : all) {
        EXPECT_GE(m.ratio, 4.5) << m.screen << ": \"" << m.text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TextContrastTest,
                         // The screen table's shapes at a phone's CSS size (9:16, 9:20,
                         // 9:19.5, the 3:4 tablet) and a phone on its side.
                         ::testing::Values(glm::ivec2(360, 640), glm::ivec2(360, 800),
                                           glm::ivec2(390, 844), glm::ivec2(384, 512),
                                           glm::ivec2(844, 390)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& p) {
                             return std::to_string(p.param.x) + "x" + std::to_string(p.param.y);
                         });

}  // namespace
