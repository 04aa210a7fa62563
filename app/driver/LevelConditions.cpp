// What `expect` and `until` ask of the level: the level, stage and picture mode being played, a
// rope's state, the board theme as drawn, the level bar's aids (board, hint, moves, par counts),
// the guide's text, a UI element shown, and `not` any condition.
#include <cstdio>
#include <string>

#include "app/driver/LevelDriverShared.h"
#include "app/driver/UiDriver.h"
#include "data/BoardTheme.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandleTarget.h"
#include "ui/screens/GuideUIController.h"

namespace tanglewire::driver::level {

namespace {

// Answers script questions about the running game by turning the current state into text and
// comparing it with the script's word. Each definition pairs a check of the arguments' shape with
// an evaluation that indexes them without testing again, so the check has to come first.
// CheckEquals demands exactly "==" and one value but doesn't judge the value, so an unknown word
// passes and simply doesn't match. The evaluation returns whether the condition holds plus a text
// of what was found, which "not" reuses when it wraps another condition. Nothing here changes the
// level.
std::string CheckEquals(const Args& args) {
    return args.size() == 2 && args[0] == "==" ? std::string()
                                               : std::string("expected \"KEYWORD == VALUE\"");
}

}  // namespace

ConditionDef LevelCondition() {
    return {"level", "level == LevelNNN", CheckEquals, [](const Args& args) -> ConditionOutcome {
                return {LevelName() == args[1], "level " + LevelName()};
            }};
}

ConditionDef StageCondition() {
    return {"stage", "stage == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
                TanglewireLevelBehaviour* level = Level();
                // The index counts from 0, as its use on data.stages in BoardThemeHolds shows, so
                // the first stage is "stage == 0". The comparison is textual: "00" does not match,
                // and "none" matches when no level is running.
                const std::string now = level ? std::to_string(level->CurrentStageIndex()) : "none";
                return {now == args[1], "stage " + now};
            }};
}

ConditionDef PictureCondition() {
    return {"picture", "picture == on|off|victory",
            [](const Args& args) -> std::string {
                return args.size() == 2 && args[0] == "==" &&
                               (args[1] == "on" || args[1] == "off" || args[1] == "victory")
                           ? std::string()
                           : std::string(
                                 "expected \"picture == on\", \"picture == off\" or \"picture == "
                                 "victory\"");
            },
            [](const Args& args) -> ConditionOutcome {
                TanglewireLevelBehaviour* level = Level();
                // Victory is tested before the picture state, so a requested victory is reported
                // as such whether or not the picture state is still on.
                std::string now = !level ? "none"
                                  : level->Picture() && level->Picture()->VictoryWasRequested()
                                      ? "victory"
                                  : level->IsInPictureState() ? "on"
                                                              : "off";
                // A won picture also satisfies "on", so a script waiting for the picture doesn't
                // miss it when victory comes quickly. The reverse doesn't hold: "victory" needs
                // the request itself.
                bool holds = now == args[1] || (args[1] == "on" && now == "victory");
                return {holds, "picture " + now};
            }};
}

namespace {

// The running stage as the board theme THEME would draw it: the board in the theme's colour and
// every rope still on the board in its base colour (the level's own where the theme has none).
ConditionOutcome BoardThemeHolds(const std::string& themeId) {
    auto theme = Talwick::TalwickData::BoardThemes::Find(Talwick::TalwickData::ItemId(themeId));
    if (!theme) return {false, "no board theme " + themeId + " in the item catalogue"};
    TanglewireLevelBehaviour* level = Level();
    Game::Level::Scripts::LevelStage* stage = level ? level->CurrentStage() : nullptr;
    if (!stage) return {false, "no stage running"};
    Game::Level::LevelData data;
    if (std::string error = LevelDataOf(LevelName(), data); !error.empty()) return {false, error};
    // A negative index turns into a very large unsigned value here, so the single bound test below
    // catches it as well.
    const std::size_t index = static_cast<std::size_t>(level->CurrentStageIndex());
    if (index >= data.stages.size()) return {false, "no stage running"};
    // The theme's colour wins, and the level data supplies the board colour only where the theme
    // leaves it out.
    const glm::vec4 board = theme->BoardColor.value_or(data.stages[index].boardColor);
    // Without a rope colour in the theme, the ropes are compared with opaque black.
    const glm::vec4 rope = theme->RopeColor.value_or(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // All four channels, alpha included, must differ by less than 0.0001. Exact equality would be
    // too strict for floats: a gap of 0.00005 passes, one of 0.001 fails.
    auto near = [](const glm::vec4& a, const glm::vec4& b) {
        return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-4f)));
    };
    engine::SceneObject* boardObject = stage->Owner().Find("Board");
    auto* mesh = boardObject ? boardObject->GetComponent<engine::render::MeshRenderer>() : nullptr;
    // -1 in each channel stands for a missing board object, renderer or material. It lies outside
    // the normal colour range, so the comparison fails and the message shows it.
    const glm::vec4 drawn =
        mesh && mesh->GetMaterial(0) ? mesh->GetMaterial(0)->Color() : glm::vec4(-1);
    if (!near(drawn, board)) return {false, "the board is drawn in " + ColorText(drawn)};
    for (RopeController* r : stage->Ropes()) {
        // Ropes whose collection has started are skipped, even if they are not yet gone. The first
        // mismatch ends the search, and a stage with no ropes left is judged by its board alone.
        if (!r->IsCollectionStarted() && !near(r->BaseColor(), rope))
            return {false, r->RopeId() + " is drawn in " + ColorText(r->BaseColor())};
    }
    return {true, ""};
}

}  // namespace

ConditionDef BoardThemeCondition() {
    return {
        "board_theme", "board_theme THEME",
        [](const Args& args) -> std::string { return ExpectArgs(args, 1, "board_theme THEME"); },
        [](const Args& args) -> ConditionOutcome { return BoardThemeHolds(args[0]); }};
}

ConditionDef RopeCondition() {
    return {"rope", "rope ROPE collected|hanged|plugged",
            [](const Args& args) -> std::string {
                return args.size() == 2 && (args[1] == "collected" || args[1] == "hanged" ||
                                            args[1] == "plugged")
                           ? std::string()
                           : std::string("expected \"rope ROPE collected|hanged|plugged\"");
            },
            [](const Args& args) -> ConditionOutcome {
                RopeController* r = FindRope(args[0]);
                if (!r) return {false, "no rope " + args[0]};
                // The last branch needs no test of its own, since the check admits just three
                // words and "plugged" is the one remaining.
                bool holds = args[1] == "collected" ? r->IsCollectingCompleted()
                             : args[1] == "hanged"  ? r->IsHanged()
                                                    : Plugged(r);
                // The text is worded for failure and is returned even when the condition holds, so
                // it makes sense only together with holds being false.
                return {holds, args[0] + " not " + args[1]};
            }};
}

// "socket N open|closed": whether socket N of the running stage takes a handle now (closed: a
// padlock not yet opened, or a crumbled socket).
ConditionDef SocketCondition() {
    return {"socket", "socket N open|closed",
            [](const Args& args) -> std::string {
                // One or two digits only. This keeps std::stoi below from throwing on empty,
                // non-numeric or oversized text, and keeps the socket name well within its buffer.
                const bool number = args.size() == 2 && !args[0].empty() && args[0].size() <= 2 &&
                                    args[0].find_first_not_of("0123456789") == std::string::npos;
                return number && (args[1] == "open" || args[1] == "closed")
                           ? std::string()
                           : std::string("expected \"socket N open|closed\"");
            },
            [](const Args& args) -> ConditionOutcome {
                TanglewireLevelBehaviour* level = Level();
                auto* stage = level ? level->CurrentStage() : nullptr;
                char name[32];
                // Pads to two digits to match the scene object names: both "7" and "07" look for
                // Socket07, and "12" looks for Socket12.
                std::snprintf(name, sizeof name, "Socket%02d", std::stoi(args[0]));
                engine::SceneObject* socket = stage ? stage->Owner().Find(name) : nullptr;
                auto* target =
                    socket ? socket->GetComponent<Game::RopeSystem::Scripts::RopeHandleTarget>()
                           : nullptr;
                // A missing level, stage, object or component all end here, so an absent socket is
                // neither open nor closed.
                if (!target) return {false, "no socket " + args[0] + " on the running stage"};
                const std::string now = target->IsClosed() ? "closed" : "open";
                return {now == args[1], "socket " + args[0] + " " + now};
            }};
}

ConditionDef OverParCondition() {
    return {
        "over_par", "over_par == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
            // Reads the running total that PlayByHints raises for each level finished above par,
            // so the number covers the levels played so far and not just the current one.
            return {std::to_string(OverPar()) == args[1], "over_par " + std::to_string(OverPar())};
        }};
}

namespace {

// "not CONDITION": holds when the condition does not (a disabled button, a hidden hint).
const ConditionDef* FindCondition(const Args& args) {
    if (args.empty()) return nullptr;
    // Searched at the time of use rather than stored, so NotCondition can be registered before
    // some of the conditions it may wrap.
    for (const ConditionDef& c : Conditions()) {
        if (c.keyword == args[0]) return &c;
    }
    return nullptr;
}

}  // namespace

ConditionDef NotCondition() {
    return {"not", "not CONDITION",
            [](const Args& args) -> std::string {
                const ConditionDef* inner = FindCondition(args);
                if (!inner) return "expected \"not CONDITION\" with a known condition";
                // The keyword is stripped before the rest is handed on: "not hint == hidden" gives
                // the inner check "==" and "hidden". Since "not" is itself a registered condition,
                // it can be nested. A condition without a check accepts whatever follows.
                return inner->check ? inner->check(Args(args.begin() + 1, args.end()))
                                    : std::string();
            },
            [](const Args& args) -> ConditionOutcome {
                const ConditionDef* inner = FindCondition(args);
                // inner is used without a null test, which relies on the check above having found
                // the same keyword.
                ConditionOutcome o = inner->evaluate(Args(args.begin() + 1, args.end()));
                // Inverts the result only, so it also holds when the inner condition failed
                // because its rope, element or level is absent. The inner text is phrased for
                // failure, hence the fixed words when it held.
                return {!o.holds, o.holds ? "it holds" : o.found};
            }};
}

ConditionDef BoardCondition() {
    return {"board", "board == \"A-B C-D ...\"", CheckEquals,
            [](const Args& args) -> ConditionOutcome {
                // The whole board is compared as one string, so pair order and spacing count, and
                // a script must quote the value to keep it a single argument.
                const std::string now = BoardText();
                return {now == args[1], "board " + now};
            }};
}

ConditionDef HintCondition() {
    return {"hint", "hint == hidden|planning|showing|notfound|undo", CheckEquals,
            [](const Args& args) -> ConditionOutcome {
                PlayerAids* aids = PlayerAids::Instance();
                // Without PlayerAids the state is "none", which is distinct from "hidden": waiting
                // for a hidden hint does not succeed merely because no level is up.
                const std::string now = aids ? HintStateName(aids->GetHintState()) : "none";
                return {now == args[1], "hint " + now};
            }};
}

ConditionDef GuideCondition() {
    return {
        "guide", "guide == \"TEXT\"|hidden", CheckEquals, [](const Args& args) -> ConditionOutcome {
            auto* guide = Game::UISystem::Scripts::GuideUIController::Instance();
            // Asks for activity in the hierarchy, so a container under a switched-off parent
            // counts as hidden too.
            const bool shown =
                guide && guide->_visualContainer && guide->_visualContainer->ActiveInHierarchy();
            // A visible guide without a text object gives an empty string, not "hidden", which
            // keeps the two cases apart.
            const std::string now =
                !shown ? "hidden" : (guide->_tutorialText ? guide->_tutorialText->text : "");
            return {now == args[1], "guide \"" + now + "\""};
        }};
}

ConditionDef ShownCondition() {
    return {"shown", "shown PATH",
            [](const Args& args) { return ExpectArgs(args, 1, "shown PATH"); },
            [](const Args& args) -> ConditionOutcome {
                engine::SceneObject* o = FindUiElement(args[0]);
                // An absent element fails with its own message, so a mistyped path can be told
                // from one that exists but is switched off.
                if (!o) return {false, "no UI element " + args[0]};
                return {o->ActiveInHierarchy(), args[0] + " hidden"};
            }};
}

ConditionDef BeatenParCondition() {
    return {"beaten_par", "beaten_par == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
                // A running count read from the shared counter, compared as text like over_par.
                const std::string now = std::to_string(BeatenPar());
                return {now == args[1], "beaten_par " + now};
            }};
}

ConditionDef MovesCondition() {
    return {"moves", "moves == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
                PlayerAids* aids = PlayerAids::Instance();
                // "none" rather than 0 when there is no PlayerAids, so "moves == 0" holds only
                // when the aids exist and have counted no move.
                const std::string now = aids ? std::to_string(aids->Moves()) : "none";
                return {now == args[1], "moves " + now};
            }};
}

}  // namespace tanglewire::driver::level
