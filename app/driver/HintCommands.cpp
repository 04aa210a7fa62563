// A player who follows the hint: `follow_hint` (one hint, as a player follows the hand),
// `follow_hints` (until the level, all levels or N endless levels are won) and `hint_budget`.
#include <cstdio>

#include "app/driver/LevelDriverShared.h"
#include "app/driver/ScriptCommands.h"
#include "engine/core/Runtime.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"

namespace tanglewire::driver::level {

namespace {

// Plays a level the way a hint-following player does, by pressing UI buttons and dragging between
// the points PlayerAids gives. FollowOneHint performs one gesture, and PlayByHints repeats it
// until the picture reports victory, answering a missing hint with undo or restart. The command
// definitions at the end pair an argument check with a run function, and the run functions rely on
// that check having passed. Level and PlayerAids are fetched anew around waits, because frames run
// in between and either may then be absent. Results go into the par counters shared with the
// conditions.
constexpr const char* kHintButton = "LevelPanel/HintButton";

// What one followed hint did.
enum class Followed { Nothing, Move, Cable, Undo };

// One hint followed, as a player would: tap the hint button, wait for the hand, press where the
// hand starts, carry the finger to where it ends, hold it there a moment and let go. A hand that
// points at the undo button (the board is off the hint's plan) is followed by a tap there.
CommandOutcome FollowOneHint(DriverContext& context, Followed* followed) {
    // Set before the first early return, so a caller that passes a pointer never reads a stale
    // value.
    if (followed) *followed = Followed::Nothing;
    if (!WaitFor(
            context, [] { return Holds("interactable", {kHintButton}); }, 20.0)) {
        return {false, "expected the hint button to be interactable, found it off"};
    }
    // A hand already on the undo button is the hint's answer; the button is not asked again.
    PlayerAids* aids = PlayerAids::Instance();
    // In the OffPlan state the hand already shows where to tap, so the click and the wait for
    // planning are both skipped.
    if (!aids || aids->GetHintState() != PlayerAids::HintState::OffPlan) {
        Run(context, "click", {kHintButton});
        WaitFor(
            context,
            [] {
                // A vanished instance also ends the wait, otherwise the full 20.0 would pass with
                // nothing left to plan.
                PlayerAids* a = PlayerAids::Instance();
                return !a || a->GetHintState() != PlayerAids::HintState::Planning;
            },
            20.0);
        aids = PlayerAids::Instance();
    }
    if (aids && aids->GetHintState() == PlayerAids::HintState::NotFound)
        return {false, "expected a hint in " + LevelName() + ", found \"" +
                           PlayerAids::kNotFoundText + "\""};
    if (aids && aids->GetHintState() == PlayerAids::HintState::OffPlan) {
        // For an undo, HintTo is the spot to tap. Press and release happen at the same point with
        // a frame between them, so the game sees the finger down before it lifts.
        const glm::vec2 at = ToViewport(aids->HintTo());
        context.Press(at);
        context.Frame();
        context.Release();
        context.Frame();
        if (followed) *followed = Followed::Undo;
        // The predicate never holds, so the wait runs its full 0.2 and gives the game time to
        // react before the next query.
        WaitFor(
            context, [] { return false; }, 0.2);
        return {};
    }
    // With no hand showing there is nothing to drag, yet this counts as success and followed stays
    // Nothing.
    if (!aids || aids->GetHintState() != PlayerAids::HintState::Showing) return {};
    // Both ends are read before the press, so the drag keeps its aim even if the hand changes
    // during the frames that follow.
    const glm::vec2 from = ToViewport(aids->HintFrom());
    const glm::vec2 to = ToViewport(aids->HintTo());
    // Decided before the gesture, since the drag itself may change the picture state that tells a
    // cable from a move.
    if (followed)
        *followed = Level() && Level()->IsInPictureState() ? Followed::Cable : Followed::Move;
    context.Press(from);
    context.Frame();
    // Six equal steps with a frame after each: i = 1 puts the finger a sixth of the way along, i =
    // 3 halfway, and i = 6 exactly on the target.
    for (int i = 1; i <= 6; ++i) {
        context.Move(glm::mix(from, to, static_cast<float>(i) / 6.0f));
        context.Frame();
    }
    // The offset alternates between 0 and 0.0001 over 45 frames. The last pass has i = 44, which
    // is even, so the finger is released exactly on the target.
    for (int i = 0; i < 45; ++i) {
        context.Move(to + glm::vec2(0.0f, (i % 2) * 1e-4f));  // a finger is never still
        context.Frame();
    }
    context.Release();
    context.Frame();
    WaitFor(
        context, [] { return false; }, 0.2);
    return {};
}

// A player who only follows the hint, until the level is won.
CommandOutcome PlayByHints(DriverContext& context, double limit) {
    TanglewireLevelBehaviour* level = Level();
    if (!level) return {false, "expected a level being played, found none"};
    const std::string name = LevelName();
    // Looks the level up on each call instead of keeping the pointer from the start, because the
    // loop runs many frames between calls.
    auto victory = [] {
        TanglewireLevelBehaviour* l = Level();
        return l && l->Picture() && l->Picture()->VictoryWasRequested();
    };
    const double start = engine::GameTime().time;
    int cables = 0, hints = 0, undos = 0, restarts = 0;
    while (!victory()) {
        // The limit is measured in game time and tested only between hints, so a gesture under way
        // is finished first. A quit request ends the run with the same message.
        if (engine::GameTime().time - start > limit || context.QuitRequested()) {
            return {false, "expected " + name + " finished by following hints within " +
                               std::to_string(static_cast<int>(limit)) + " s"};
        }
        // Passing single frames here keeps the limit and the victory test active while the button
        // is off. Calling FollowOneHint instead would fail the run after its own 20.0 wait.
        if (!PlayerAids::Instance() || !Holds("interactable", {kHintButton})) {
            context.Frame();
            continue;
        }
        Followed followed = Followed::Nothing;
        if (CommandOutcome o = FollowOneHint(context, &followed); !o.ok) {
            // The game's own advice when it finds no hint: undo, else restart, and ask again.
            PlayerAids* aids = PlayerAids::Instance();
            // Only NotFound can be recovered from; a failure in another state goes straight to the
            // caller.
            if (!aids || aids->GetHintState() != PlayerAids::HintState::NotFound) return o;
            // Remembered before the click, because the click may change whether undo is available
            // and the counter below must match the button pressed.
            const bool undo = Holds("interactable", {"LevelPanel/UndoButton"});
            const char* advice = undo ? "LevelPanel/UndoButton" : "LevelPanel/RestartButton";
            if (!Holds("interactable", {advice})) return o;
            Run(context, "click", {advice});
            WaitFor(
                context, [] { return false; }, 1.0);
            ++(undo ? undos : restarts);
            continue;
        }
        if (followed == Followed::Undo) {
            ++undos;
        } else {
            // Cables are a subset of hints: 10 hints of which 3 join cables print as "3 cables 10
            // hints".
            ++hints;
            cables += followed == Followed::Cable ? 1 : 0;
        }
    }
    int par = 0, moves = 0;
    if (PlayerAids* aids = PlayerAids::Instance()) {
        par = aids->Par();
        moves = aids->Moves();
    }
    char line[200];
    // snprintf cuts the text to fit the buffer. The undo and restart counts are appended to the
    // string afterwards, so they are not subject to that size.
    std::snprintf(line, sizeof line, "%s moves %d par %d cables %d hints %d game %.1f s",
                  name.c_str(), moves, par, cables, hints, engine::GameTime().time - start);
    std::string text = line;
    if (undos) text += " undo " + std::to_string(undos);
    if (restarts) text += " restart " + std::to_string(restarts);
    context.Print(text);
    // A negative par is never compared. With par 10, 12 moves add one to the counter and 10 moves
    // add none; with par -1 nothing is added.
    OverPar() += par >= 0 && moves > par ? 1 : 0;
    CountAgainstPar(moves, par);
    return {};
}

}  // namespace

CommandDef FollowHintCommand() {
    return {"follow_hint", "follow_hint",
            [](const Args& args) -> std::string { return ExpectArgs(args, 0, "follow_hint"); },
            [](DriverContext& context, const Args&) -> CommandOutcome {
                return FollowOneHint(context, nullptr);
            }};
}

CommandDef HintBudgetCommand() {
    return {"hint_budget", "hint_budget N",
            [](const Args& args) -> std::string {
                double n = 0;
                if (args.size() != 1 || !ParseNumberIn(args[0], 0.0, kMaxScriptCount, true, n))
                    return "expected \"hint_budget N\" with a whole number N from 0 to 1000000000";
                return {};
            },
            [](DriverContext&, const Args& args) -> CommandOutcome {
                PlayerAids* aids = PlayerAids::Instance();
                if (!aids) return {false, "expected a level being played, found none"};
                double n = 0;
                // Parsed a second time because the check and the run share only the argument text.
                ParseNumber(args[0], n);
                aids->SetHintBudget(static_cast<std::size_t>(n));
                return {};
            }};
}

CommandDef FollowHintsCommand() {
    return {"follow_hints", "follow_hints [all|endless N] [SECONDS]",
            [](const Args& args) -> std::string {
                // i walks the words in their fixed order, and the text is valid only if it ends at
                // args.size(). "endless 3 120" moves i from 0 to 2 to 3 and passes; "120 all"
                // stops at 1 of 2 and is refused.
                std::size_t i = 0;
                if (i < args.size() && args[i] == "all") ++i;
                if (i < args.size() && args[i] == "endless") {
                    ++i;
                    double n = 0;
                    if (i >= args.size() || !ParseNumberIn(args[i], 1.0, kMaxScriptCount, true, n))
                        return "expected \"follow_hints endless N\" with N of 1 or more";
                    ++i;
                }
                if (i < args.size()) {
                    double seconds = 0;
                    if (!ParseNumber(args[i], seconds))
                        return "expected \"follow_hints [all] [SECONDS]\", found " + args[i];
                    // Written as a negated range so that NaN, which fails both comparisons, is
                    // refused too.
                    if (!(seconds > 0 && seconds <= kMaxScriptSeconds))
                        return "expected a positive number of seconds, at most 10000000";
                    ++i;
                }
                return i == args.size() ? std::string()
                                        : std::string("expected \"follow_hints [all] [SECONDS]\"");
            },
            [](DriverContext& context, const Args& args) -> CommandOutcome {
                bool all = false;
                // The limit applies to each level separately, not to the whole run; 600 is used
                // when no seconds are given.
                double limit = 600.0, endless = 0;
                for (std::size_t k = 0; k < args.size(); ++k) {
                    if (args[k] == "all") {
                        all = true;
                    } else if (args[k] == "endless") {
                        // The extra step of k consumes the count, which would otherwise be read as
                        // the time limit on the next pass.
                        ParseNumber(args[++k], endless);
                    } else {
                        ParseNumber(args[k], limit);
                    }
                }
                // Tested before all, so "all endless 3" plays three endless levels.
                if (endless > 0) {
                    // The next N endless levels, each started from the main menu's endless button.
                    for (int played = 0; played < static_cast<int>(endless); ++played) {
                        if (!Level()) {
                            if (CommandOutcome o = StartEndless(context); !o.ok) return o;
                        }
                        if (CommandOutcome o = PlayByHints(context, limit); !o.ok) return o;
                        if (CommandOutcome o = Continue(context); !o.ok) return o;
                    }
                    return {};
                }
                if (!all) return PlayByHints(context, limit);
                for (int played = 0; played < 26; ++played) {
                    if (!Level()) {
                        // After Continue there may be neither a level nor the menu for a while, so
                        // this waits for whichever comes first and starts a level only from the
                        // menu.
                        WaitFor(
                            context, [] { return Level() != nullptr || InMainMenu(); }, 20.0);
                        if (!Level()) {
                            if (!InMainMenu()) return {false, "expected a level or the main menu"};
                            if (CommandOutcome o = StartSelected(context); !o.ok) return o;
                        }
                    }
                    if (CommandOutcome o = PlayByHints(context, limit); !o.ok) return o;
                    if (CommandOutcome o = Continue(context); !o.ok) return o;
                }
                return {};
            }};
}

}  // namespace tanglewire::driver::level
