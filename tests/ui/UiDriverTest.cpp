// The driver's UI commands and conditions on the real layout: "click PATH" presses and releases
// at the element's centre, paths skip intermediate names, and the conditions read the manager.
#include <gtest/gtest.h>

#include "app/driver/DriverExtensions.h"
#include "app/driver/UiDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"

using namespace tanglewire::driver;

namespace {

// Stands in for the headless game: viewport positions become pointer contacts.
class FakeContext : public DriverContext {
public:
    // Keeps a reference, so the runtime must outlive the context.
    explicit FakeContext(engine::Runtime& rt) : rt_(rt) {}
    void Frame() override { rt_.Frame(uitest::kFrame); }
    void Press(glm::vec2 v) override {
        // Press, Move and Release share contact 0, so together they act as one finger.
        engine::PointerDevice::Get().SetContact(0, true, ToScreen(v));
    }
    void Move(glm::vec2 v) override { engine::PointerDevice::Get().MoveContact(0, ToScreen(v)); }
    void Release() override {
        // A release carries no position of its own, so the finger is lifted where the device last
        // had it.
        auto& d = engine::PointerDevice::Get();
        d.SetContact(0, false, d.Current(0).position);
    }
    bool QuitRequested() const override { return false; }
    void Print(const std::string&) override {}

private:
    // Scales by the runtime's current screen size: (0.5, 0.5) on 720 x 1280 becomes (360, 640).
    glm::vec2 ToScreen(glm::vec2 v) const {
        return {v.x * static_cast<float>(rt_.screen.width),
                v.y * static_cast<float>(rt_.screen.height)};
    }
    engine::Runtime& rt_;
};

// Finds a command by exact name. An unregistered name throws with that name in the message, so the
// test stops there.
const CommandDef& Command(const std::string& name) {
    for (const CommandDef& c : Commands()) {
        if (c.name == name) return c;
    }
    throw std::runtime_error("no command " + name);
}
// Passes the arguments through the condition's own check first, as an empty message means they are
// accepted. A rejected check is recorded as a failure, but the condition is still evaluated.
ConditionOutcome Evaluate(const std::string& keyword, const Args& args) {
    for (const ConditionDef& c : Conditions()) {
        if (c.keyword == keyword) {
            EXPECT_EQ(c.check(args), "") << keyword;
            return c.evaluate(args);
        }
    }
    throw std::runtime_error("no condition " + keyword);
}

TEST(UiDriverTest, ClickTapsThroughTheFingerAndConditionsReadTheManager) {
    engine::Runtime rt;
    rt.screen.width = 720;  // the viewport conversion must not assume the reference size
    rt.screen.height = 1280;
    engine::Log::SetEcho(false);
    int starts = 0;
    // Counts level starts in place of starting one, so a tap on Play shows up as a number.
    Talwick::TalwickUi::UiLinks::Get().startSelectedLevel = [&] { ++starts; };
    auto* ui = rt.CreateObject("TalUIManager")->AddComponent<Talwick::TalwickUi::TalUIManager>();
    uitest::InitializeSystem(*ui);
    FakeContext ctx(rt);

    // Nothing is open yet, so the condition fails and reports "none" as the panel it found.
    EXPECT_FALSE(Evaluate("panel", {"==", "MainMenuPanel"}).holds);
    EXPECT_EQ(Evaluate("panel", {"==", "MainMenuPanel"}).found, "panel none");
    // A hidden element and a path that matches nothing both make click report failure.
    EXPECT_FALSE(Command("click").run(ctx, {"MainMenuPanel/PlayButton"}).ok) << "hidden";
    EXPECT_FALSE(Command("click").run(ctx, {"NoSuchThing"}).ok);

    ui->OpenPanelWithName("MainMenuPanel");
    ctx.Frames(20);
    EXPECT_TRUE(Evaluate("panel", {"==", "MainMenuPanel"}).holds);
    EXPECT_TRUE(Evaluate("interactable", {"MainMenuPanel/PlayButton"}).holds);
    EXPECT_TRUE(Command("click").run(ctx, {"MainMenuPanel/PlayButton"}).ok);
    EXPECT_EQ(starts, 1);

    // Intermediate names may be left out.
    ASSERT_NE(FindUiElement("MainMenuPanel/SettingsButton"), nullptr);
    EXPECT_TRUE(Command("click").run(ctx, {"MainMenuPanel/SettingsButton"}).ok);
    ctx.Frames(30);
    EXPECT_TRUE(Evaluate("popup", {"==", "SettingsPopup"}).holds);
    // The result is ok although the popup covers the button: it says the tap was made, not that
    // the target reacted.
    EXPECT_TRUE(Command("click").run(ctx, {"MainMenuPanel/Level3"}).ok);  // under the popup
    EXPECT_TRUE(Evaluate("interactable", {"MainMenuPanel/PlayButton"}).holds)
        << "the blocker caught the tap: level 3 was not selected";

    // If no section is called "ui", this stays null and the comparisons below fail.
    nlohmann::json dump;
    for (const auto& [key, section] : DumpSections()) {
        if (key == "ui") dump = section();
    }
    EXPECT_EQ(dump["panel"], "MainMenuPanel");
    EXPECT_EQ(dump["popup"], "SettingsPopup");
    // Starts false so that a tree without the level's number fails too. The path is matched by its
    // end, which leaves the names above Level3 open.
    bool sawLevelText = false;
    for (const auto& e : dump["tree"]) {
        if (e["path"].get<std::string>().ends_with("Level3/Button/Number")) {
            sawLevelText = e["text"] == "3";
        }
    }
    EXPECT_TRUE(sawLevelText);
}

}  // namespace
