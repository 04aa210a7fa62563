// The game's screens laid out on the phones and the tablet we support, as they are drawn: every
// button a finger can hit (48 dp on both sides), no label overlapped by an icon or a button or
// running out of its container, nothing cut by the screen's edges, the map's window or the
// header, and the selected level marked. Text widths are measured with the font the renderer
// draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "platform/gl/Font.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/TalUIFrameBase.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "ui/screens/GameUiLayout.h"
#include "ui/screens/LevelsMenuElement.h"
#include "ui/screens/MainMenuPanel.h"

namespace {

using engine::SceneObject;
using engine::ui::Rect;
using Talwick::TalwickUi::TalUIManager;
using Talwick::TalwickUi::UiLinks;

// Runs one scripted tour of the game's UI per entry of kScreens and measures the laid-out
// rectangles after each stop. SetUp loads the two measuring fonts, points the UiLinks callbacks at
// fixed values and creates the manager on a screen of the given size. The test body then opens one
// state at a time, lets frames pass and calls CheckEverythingShown, which gathers the shown
// buttons and icons before testing each label against them. The level reached is shared through
// maxReached, so it has to be set before the menu opens.
struct Screen {
    const char* name;
    int width, height;
    float density;  // pixels per dp
};

// Width divided by density gives the width in dp: 720 / 2 and 1080 / 3 are 360 dp, 1080 / 2.625 is
// about 411 dp, and the tablet's 1536 / 2 is 768 dp.
constexpr Screen kScreens[] = {
    {"720x1280@2", 720, 1280, 2.0f},         {"1080x1920@3", 1080, 1920, 3.0f},
    {"1080x2400@2.625", 1080, 2400, 2.625f}, {"1170x2532@3", 1170, 2532, 3.0f},
    {"1440x3200@3.5", 1440, 3200, 3.5f},     {"1536x2048@2 tablet", 1536, 2048, 2.0f},
};

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float e = 0.5f;  // touching edges do not overlap
    return a.min.x < b.Max().x - e && b.min.x < a.Max().x - e && a.min.y < b.Max().y - e &&
           b.min.y < a.Max().y - e;
}
// Allows one pixel of rounding on each side: an inner edge at -0.8 is still inside an outer edge
// at 0, one at -1.2 is not.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float e = 1.0f;
    return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e &&
           inner.Max().x <= outer.Max().x + e && inner.Max().y <= outer.Max().y + e;
}
// Rounds to whole pixels for failure messages, so a rectangle that misses by a fraction can look
// as if it fits.
std::string Str(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.0f,%.0f %.0fx%.0f)", r.min.x, r.min.y, r.size.x, r.size.y);
    return b;
}

// The object must have a RectTransform; the result is not checked for null.
Rect RectOf(const SceneObject& o) {
    return o.GetComponent<engine::ui::RectTransform>()->WorldRect();
}
// An object counts as its own ancestor, so a label that sits on the button object itself is also
// treated as part of that button. A null o gives false.
bool IsAncestor(const SceneObject* a, const SceneObject* o) {
    for (; o; o = o->Parent()) {
        if (o == a) return true;
    }
    return false;
}
// The search starts at the parent, so a component on o itself is not found. It returns null at the
// root or for a null o.
template <class C>
SceneObject* NearestWith(SceneObject* o) {
    for (o = o ? o->Parent() : nullptr; o; o = o->Parent()) {
        if (o->GetComponent<C>()) return o;
    }
    return nullptr;
}
// The panel or popup an element belongs to.
SceneObject* FrameOf(SceneObject* o) {
    // Unlike NearestWith, this starts at the object itself, so a panel is its own frame.
    for (; o; o = o->Parent()) {
        if (o->GetComponent<Talwick::TalwickUi::TalUIFrameBase>()) return o;
    }
    return nullptr;
}

// The callbacks that capture this are valid only while the fixture lives. maxReached is read at
// each call, so a test can change it without installing the callback again.
struct ScreenLayoutTest : ::testing::TestWithParam<Screen> {
    engine::Runtime rt;
    TalUIManager* ui = nullptr;
    int maxReached = 0;
    engine::Event<> coinsUpdated;
    std::unique_ptr<platform::gl::Font> regular, bold;
    // Starts far above any real size so that the first button measured replaces it.
    float smallestDp = 1e9f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        auto loadedRegular = platform::gl::Font::Load(platform::gl::FindFontFile("DejaVu Sans"));
        auto loadedBold = platform::gl::Font::Load(platform::gl::FindFontFile("DejaVu Sans:bold"));
        if (!loadedRegular || !loadedBold) {
            // A skip here returns from SetUp and keeps the test body from running, so ui and the
            // fonts are never used while still null.
            GTEST_SKIP() << "no font to measure with: " << loadedRegular.error()
                         << loadedBold.error();
        }
        regular = loadedRegular.take();
        bold = loadedBold.take();
        UiLinks& l = UiLinks::Get();
        l.maxReachedLevelId = [this] { return maxReached; };
        l.setSelectedLevelToPlay = [](const std::string&) {};
        l.startSelectedLevel = [] {};
        l.endLevelWithSuccess = [] {};
        l.soundEffectsEnabled = [] { return true; };
        l.toggleSoundEffects = [](bool) {};
        l.hapticEnabled = [] { return true; };
        l.toggleHaptic = [](bool) {};
        l.coinAmount = [] { return 1250; };
        l.currenciesUpdated = [this] { return &coinsUpdated; };
        l.playSoundEffect = [](const std::string&, bool) {};
        rt.screen.width = GetParam().width;
        rt.screen.height = GetParam().height;
        SceneObject* root = rt.CreateObject("TalUIManager");
        ui = root->AddComponent<TalUIManager>();
        uitest::InitializeSystem(*ui);
    }

    // Paths start below the canvas: "Panels/LevelPanel" is looked up as
    // "Canvas/Panels/LevelPanel". The empty path, used by Scale, has to resolve to the canvas
    // itself.
    SceneObject& Find(const std::string& path) {
        SceneObject* o = ui->Owner().Find("Canvas/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Rect ScreenRect() const {
        return {{0.0f, 0.0f},
                {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}};
    }
    float Scale() { return Find("").GetComponent<engine::ui::Canvas>()->ScaleFactor(); }

    // The drawn extent of a label: its measured line centred on (or aligned in) its rect,
    // ascent to descent high.
    Rect TextExtent(const engine::ui::Text& t, const Rect& r) {
        platform::gl::Font& face = t.bold ? *bold : *regular;
        // The font size is in canvas units, so it is scaled to screen pixels, rounded and kept
        // within 4 to 256: 40 units at a scale of 0.67 become 26.8, then 27 px.
        const int px = std::clamp(static_cast<int>(std::lround(t.fontSize * Scale())), 4, 256);
        platform::gl::Font::Atlas& atlas = face.AtlasFor(px, t.text);
        float w = 0.0f;
        // The loop has no step of its own: NextCodepoint moves i past the character it decodes, so
        // a character of several bytes adds one advance.
        for (std::size_t i = 0; i < t.text.size();)
            w += face.Advance(atlas, platform::gl::NextCodepoint(t.text, i));
        const float h = atlas.ascent - atlas.descent;
        float x = r.min.x + (r.size.x - w) * 0.5f;
        if (t.align == engine::ui::TextAlign::Left) x = r.min.x;
        if (t.align == engine::ui::TextAlign::Right) x = r.Max().x - w;
        return {{x, r.Center().y - h * 0.5f}, {w, h}};
    }

    // Shown: active, and not wholly hidden by a map window around it.
    bool Shown(SceneObject& o) {
        if (!o.ActiveInHierarchy()) return false;
        SceneObject* mask = NearestWith<engine::ui::RectMask>(&o);
        // A partly visible element counts as shown, so a button cut by the window's edge is still
        // checked and fails there, while one scrolled right out is left alone.
        return !mask || Overlap(RectOf(o), RectOf(*mask));
    }

    void CheckEverythingShown(const std::string& state) {
        // Adds the screen and the state to every failure reported below, since the same checks run
        // many times.
        SCOPED_TRACE(std::string(GetParam().name) + ", " + state);
        const float density = GetParam().density;
        SceneObject& header = Find("Panels/MainMenuPanel/Header");
        // The header is looked up in every state, with the menu open or not; whether it is active
        // decides if the map and header checks apply.
        const bool menu = header.ActiveInHierarchy();
        auto buttons = ui->Owner().GetComponentsInChildren<engine::ui::Button>(false);
        std::vector<SceneObject*> targets;  // shown buttons, for the label checks
        for (engine::ui::Button* b : buttons) {
            SceneObject& o = b->Owner();
            if (!Shown(o)) continue;
            targets.push_back(&o);
            const Rect r = RectOf(o);
            // The shorter side decides: a 150 x 90 px button at density 2 is 45 dp and fails the
            // 48 dp minimum, however wide it is.
            const float dp = std::min(r.size.x, r.size.y) / density;
            smallestDp = std::min(smallestDp, dp);
            EXPECT_GE(dp, Game::UISystem::Scripts::GameUiLayout::kMinTouchTargetDp)
                << o.Path() << " " << Str(r);
            EXPECT_TRUE(Inside(r, ScreenRect())) << o.Path() << " cut by the screen " << Str(r);
            if (SceneObject* mask = NearestWith<engine::ui::RectMask>(&o)) {
                EXPECT_TRUE(Inside(r, RectOf(*mask)))
                    << o.Path() << " cut by the map's window " << Str(r);
            }
        }
        if (menu) {
            // The map's window keeps clear of the header and the play button.
            const Rect window = RectOf(Find("Panels/MainMenuPanel/LevelMapArea/LevelMap"));
            EXPECT_FALSE(Overlap(window, RectOf(header))) << "map window under the header";
            EXPECT_FALSE(Overlap(window, RectOf(Find("Panels/MainMenuPanel/PlayButton"))))
                << "map window under the play button";
            for (SceneObject* o : targets) {
                if (IsAncestor(&header, o)) {
                    EXPECT_TRUE(Inside(RectOf(*o), RectOf(header)))
                        << o->Path() << " leaves the header";
                }
            }
        }

        std::vector<SceneObject*> icons;
        for (engine::ui::Image* img :
             ui->Owner().GetComponentsInChildren<engine::ui::Image>(false)) {
            // Only icon shapes count as obstacles. Other images serve as backgrounds that labels
            // are meant to lie on.
            if (img->sprite && img->sprite->shape == engine::ui::Sprite::Shape::Icon &&
                Shown(img->Owner()))
                icons.push_back(&img->Owner());
        }
        for (engine::ui::Text* t : ui->Owner().GetComponentsInChildren<engine::ui::Text>(false)) {
            SceneObject& o = t->Owner();
            if (t->text.empty() || !Shown(o)) continue;
            // The measured line is compared, not the label's rect, because the text can be
            // narrower or wider than the rect.
            const Rect extent = TextExtent(*t, RectOf(o));
            // Only the nearest image above is considered; if it has no sprite the container check
            // is skipped, and no image further up is tried.
            SceneObject* container = NearestWith<engine::ui::Image>(&o);
            if (container && container->GetComponent<engine::ui::Image>()->sprite) {
                EXPECT_TRUE(Inside(extent, RectOf(*container)))
                    << "\"" << t->text << "\" leaves " << container->Path() << ": " << Str(extent)
                    << " in " << Str(RectOf(*container));
            }
            EXPECT_TRUE(Inside(extent, ScreenRect())) << "\"" << t->text << "\" cut by the screen";
            SceneObject* frame = FrameOf(&o);
            auto check = [&](const std::vector<SceneObject*>& others, const char* what) {
                for (SceneObject* other : others) {
                    // A label belongs on its own button, and an open popup may cover labels of the
                    // panel beneath it, so both cases are left out.
                    if (IsAncestor(other, &o) || FrameOf(other) != frame) continue;
                    EXPECT_FALSE(Overlap(extent, RectOf(*other)))
                        << "\"" << t->text << "\" " << Str(extent) << " under the " << what << " "
                        << other->Path() << " " << Str(RectOf(*other));
                }
            };
            check(icons, "icon");
            check(targets, "button");
        }
    }

    // Leaves the panel open; the caller closes it before opening another.
    void OpenMenu() {
        ui->OpenPanelWithName("MainMenuPanel");
        uitest::Frames(rt, 40);
    }
    // Needs the main menu open. It goes through every element of the map, so a mark left behind on
    // a level selected earlier is caught too.
    void CheckSelectionMarked() {
        auto& map = *Find("Panels/MainMenuPanel")
                         .GetComponent<Game::UISystem::Scripts::MainMenuPanel>()
                         ->_levelsMenuElement;
        int marked = 0;
        for (Game::UISystem::Scripts::LevelSelectionElement* e : map.Elements()) {
            if (e->_selectionMark && e->_selectionMark->ActiveInHierarchy()) {
                ++marked;
                EXPECT_EQ(e, map.SelectedElement());
                EXPECT_TRUE(Shown(*e->_selectionMark)) << "the selected level is off the map";
                // Stricter than the check above: a mark half out of the window is shown but not
                // inside.
                EXPECT_TRUE(Inside(RectOf(*e->_selectionMark),
                                   RectOf(Find("Panels/MainMenuPanel/LevelMapArea/LevelMap"))))
                    << "the selected level's mark is cut by the map's window";
            }
        }
        // Without this count, a map with no mark at all would pass, as the loop would have nothing
        // to check.
        EXPECT_EQ(marked, 1);
    }
};

TEST_P(ScreenLayoutTest, EveryScreenFitsFingersAndLabels) {
    // The level map at its start, in the middle of the route, and at its end.
    for (int reached : {0, 12, 25}) {
        maxReached = reached;
        OpenMenu();
        // The map shows the right level's mark however it was selected: by opening, or by a tap.
        CheckSelectionMarked();
        CheckEverythingShown("main menu, level " + std::to_string(reached + 1) + " reached");
        ui->CloseCurrentPanel();
        uitest::Frames(rt, 20);
    }
    // With 3 as the highest level reached, index 2 is an earlier level, so the tap picks one other
    // than the furthest.
    maxReached = 3;
    OpenMenu();
    auto& map = *Find("Panels/MainMenuPanel")
                     .GetComponent<Game::UISystem::Scripts::MainMenuPanel>()
                     ->_levelsMenuElement;
    uitest::Tap(rt, map.Elements()[2]->SelfButton->Owner());
    uitest::Frames(rt, 5);
    EXPECT_EQ(map.SelectedElement(), map.Elements()[2]);
    CheckSelectionMarked();

    // The menu stays open under the popup, so the popup is closed first and the panel after it.
    ui->OpenPopupWithName("SettingsPopup");
    uitest::Frames(rt, 40);
    CheckEverythingShown("settings popup");
    ui->CloseCurrentPopup();
    uitest::Frames(rt, 40);
    ui->CloseCurrentPanel();
    uitest::Frames(rt, 20);

    // The level bar, with its longest texts.
    ui->OpenPanelWithName("LevelPanel");
    uitest::Frames(rt, 20);
    const std::pair<const char*, const char*> longest[] = {
        {"Panels/LevelPanel/TopBar/Title", "Level 26"},
        {"Panels/LevelPanel/TopBar/Stage", "Stage 3/3"},
        {"Panels/LevelPanel/TopBar/Moves", "88 / 88 par"}};
    // No frame runs between setting these texts and the check, so the panel gets no chance to
    // write its own values back.
    for (const auto& [path, text] : longest)
        Find(path).GetComponent<engine::ui::Text>()->text = text;
    CheckEverythingShown("level bar");
    ui->CloseCurrentPanel();
    uitest::Frames(rt, 20);

    ui->OpenPopupWithName("VictoryPopup");
    uitest::Frames(rt, 40);
    CheckEverythingShown("victory popup");
    // Covers all the states above; it is printed for information, as each button was already held
    // to the minimum.
    std::printf("%s: smallest touch target %.1f dp\n", GetParam().name, smallestDp);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                             std::string n;
                             for (const char* c = param.param.name; *c; ++c) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             }
                             return n;
                         });

}  // namespace
