// The user interface in scripts: "click PATH" taps a UI element at its centre with a real press
// and release, "back" presses the system's back key, the conditions "panel == KEY", "popup == KEY"
// and "interactable PATH", and the dump member "ui" (the current frames and the UI tree with paths,
// active flags, interactable flags and texts).
#include "app/driver/UiDriver.h"

#include <sstream>
#include <vector>

#include "app/driver/DriverExtensions.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"
#include "ui/TalUIManager.h"

namespace tanglewire::driver {

namespace {

// Empty parts are dropped, so /A//B/ gives A and B, and a path of slashes alone gives no names,
// which Matches then refuses.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream s(path);
    for (std::string part; std::getline(s, part, '/');) {
        if (!part.empty()) out.push_back(part);
    }
    return out;
}

// Compares the last name with the object itself, then climbs the parents, ticking off the
// remaining names from right to left and skipping ancestors that don't fit. For A/B and an object
// at A/X/B, i starts at 1, X is passed over, and A brings i to 0, a match. Taking the nearest
// fitting ancestor is enough, since it leaves the most ancestors for the names still to find.
bool Matches(const engine::SceneObject& o, const std::vector<std::string>& names) {
    if (names.empty() || o.Name() != names.back()) return false;
    std::size_t i = names.size() - 1;
    for (const engine::SceneObject* p = o.Parent(); p && i > 0; p = p->Parent()) {
        if (p->Name() == names[i - 1]) --i;
    }
    return i == 0;
}

// Every element below the root canvases, in hierarchy order.
void Collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    // The parent goes in before its children; FindUiElement relies on this order to choose among
    // equal matches.
    out.push_back(&o);
    for (engine::SceneObject* c : o.Children()) Collect(*c, out);
}
std::vector<engine::SceneObject*> UiObjects() {
    std::vector<engine::SceneObject*> out;
    for (engine::ui::Canvas* c : engine::ui::RootCanvases(engine::Runtime::Current())) {
        Collect(c->Owner(), out);
    }
    return out;
}

// With no manager or nothing open the key reads "none", so a script can wait for a popup to close
// with popup == none.
std::string CurrentKey(bool panel) {
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    if (!ui) return "none";
    if (panel) return ui->CurrentPanel() ? ui->CurrentPanel()->ContextKey() : "none";
    return ui->CurrentPopup() ? ui->CurrentPopup()->ContextKey() : "none";
}

std::string CheckPath(const Args& args) {
    return args.size() == 1 ? std::string()
                            : "expected one object path, e.g. MainMenuPanel/PlayButton";
}
// The keyword is already stripped, so args[0] is the operator and args[1] the key. The panel and
// popup conditions index args[1] on the strength of this check.
std::string CheckEquals(const Args& args) {
    return args.size() == 2 && args[0] == "==" ? std::string() : "expected \"== KEY\"";
}

// The constant exists for its initialiser, which registers the command during static
// initialisation. The press goes to a point on the screen, not to the element itself. A frame
// follows the press and another the release, so the game sees the finger down in one frame and up
// in a later one; without the first, both would fall between the same two frames.
const bool kClick = RegisterCommand(
    {"click", "click PATH", CheckPath, [](DriverContext& ctx, const Args& args) -> CommandOutcome {
         engine::SceneObject* o = FindUiElement(args[0]);
         if (!o) return {false, "expected a UI element " + args[0] + ", found none"};
         // FindUiElement prefers a shown match, so a hidden result means that no shown element
         // fits the path.
         if (!o->ActiveInHierarchy()) {
             return {false, "expected " + args[0] + " to be shown, found it hidden"};
         }
         const glm::vec2 p = ViewportCenterOf(*o);
         ctx.Press(p);
         ctx.Frame();
         ctx.Release();
         ctx.Frame();
         return {};
     }});

// The system's back key (Escape in the window, a phone's back), as the backend presses it between
// two frames.
const bool kBack =
    RegisterCommand({"back", "back", [](const Args& args) { return ExpectArgs(args, 0, "back"); },
                     [](DriverContext& ctx, const Args&) -> CommandOutcome {
                         engine::Runtime::Current().GetService<engine::input::BackKey>().Press();
                         ctx.Frame();
                         return {};
                     }});

// The second value of the outcome is the state found, so a failed expectation can name the panel
// that was really open.
const bool kPanel = RegisterCondition(
    {"panel", "panel == KEY", CheckEquals, [](const Args& args) -> ConditionOutcome {
         const std::string key = CurrentKey(true);
         return {key == args[1], "panel " + key};
     }});

const bool kPopup = RegisterCondition(
    {"popup", "popup == KEY", CheckEquals, [](const Args& args) -> ConditionOutcome {
         const std::string key = CurrentKey(false);
         return {key == args[1], "popup " + key};
     }});

// A missing element or one without a Button yields false rather than an error, so an until can
// wait for a button that is yet to be created. The text tells a hidden button from a shown one
// that refuses input.
const bool kInteractable = RegisterCondition(
    {"interactable", "interactable PATH", CheckPath, [](const Args& args) -> ConditionOutcome {
         engine::SceneObject* o = FindUiElement(args[0]);
         if (!o) return {false, "no UI element " + args[0]};
         auto* b = o->GetComponent<engine::ui::Button>();
         if (!b) return {false, args[0] + " is not a button"};
         return {b->IsInteractable(),
                 args[0] + (o->ActiveInHierarchy() ? " not interactable" : " hidden")};
     }});

// Without an open panel or popup the dump holds null, where the conditions use the word "none".
// The queue counts fall back to 0 when there is no manager.
const bool kDump = RegisterDumpSection("ui", [] {
    nlohmann::json out = nlohmann::json::object();
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    out["panel"] = ui && ui->CurrentPanel() ? nlohmann::json(ui->CurrentPanel()->ContextKey())
                                            : nlohmann::json(nullptr);
    out["popup"] = ui && ui->CurrentPopup() ? nlohmann::json(ui->CurrentPopup()->ContextKey())
                                            : nlohmann::json(nullptr);
    out["queuedPanelRequests"] = ui ? ui->QueuedPanelRequests() : 0;
    out["queuedPopupRequests"] = ui ? ui->QueuedPopupRequests() : 0;
    nlohmann::json tree = nlohmann::json::array();
    for (engine::SceneObject* o : UiObjects()) {
        nlohmann::json e = {{"path", o->Path()}, {"active", o->ActiveInHierarchy()}};
        // Only buttons get a viewport point, computed as for click, so a reader of the dump can
        // pass it to press.
        if (auto* b = o->GetComponent<engine::ui::Button>()) {
            e["interactable"] = b->IsInteractable();
            const glm::vec2 c = ViewportCenterOf(*o);
            e["viewport"] = {c.x, c.y};
        }
        // Text is read from the object itself; a label on a child object shows up in the child's
        // own entry.
        if (auto* t = o->GetComponent<engine::ui::Text>()) e["text"] = t->text;
        tree.push_back(std::move(e));
    }
    out["tree"] = std::move(tree);
    return out;
});

}  // namespace

// The first shown match returns at once, while the first hidden one is only remembered and
// returned if the walk ends without a shown match. Callers must therefore check ActiveInHierarchy
// themselves.
engine::SceneObject* FindUiElement(const std::string& path) {
    const std::vector<std::string> names = Split(path);
    engine::SceneObject* hidden = nullptr;
    for (engine::SceneObject* o : UiObjects()) {
        if (!Matches(*o, names)) continue;
        if (o->ActiveInHierarchy()) return o;
        if (!hidden) hidden = o;
    }
    return hidden;
}

// Divides the centre by the screen size, so on a 1080 by 1920 screen a centre at (270, 960)
// becomes (0.25, 0.5). An element without a RectTransform uses its transform's position instead.
// Width and height must not be zero.
glm::vec2 ViewportCenterOf(engine::SceneObject& element) {
    auto* r = element.GetComponent<engine::ui::RectTransform>();
    const engine::Screen& s = element.GetRuntime().screen;
    glm::vec2 c = r ? r->WorldRect().Center() : glm::vec2(element.GetTransform().Position());
    return {c.x / static_cast<float>(s.width), c.y / static_cast<float>(s.height)};
}

}  // namespace tanglewire::driver
