// The driver's view of the level editor: a finger dragged from socket to socket or tapped on a
// socket or a rope of the board on the screen, the edited stage, the checker's verdict and the
// editor's notice as conditions, and the editor's state in the dump.
#include <cstdio>
#include <string>

#include "app/driver/DriverExtensions.h"
#include "app/driver/ScriptCommands.h"
#include "level/LevelGenerator.h"
#include "ui/screens/EditorPanel.h"

namespace tanglewire::driver {
namespace {

using Game::UISystem::Scripts::EditorPanel;

// Frames the finger takes from one socket to the other, as a quick drag does.
constexpr int kDragFrames = 8;

// Writes the ropes in the stage's own order, separated by spaces, each as its two socket numbers.
// A rope from 0 to 4, pinned at its first end and of length 2.5, becomes "0*-4:2.5". The order of
// ropes and of ends counts, because edit_board compares this text as it stands.
std::string Board() {
    std::string out;
    for (const auto& rope : EditorPanel::Session().Current().ropes) {
        if (!out.empty()) out += ' ';
        for (int e = 0; e < 2; ++e) {
            if (e) out += '-';
            // The pinned field is compared with the end's index: 0 stars the first end, 1 the
            // second, and other values star neither.
            out += std::to_string(rope.ends[e]) + (rope.pinned == e ? "*" : "");
        }
        // A length of zero or less adds no suffix. One decimal is kept, so 2.46 and 2.5 both read
        // ":2.5" and a script cannot tell them apart.
        if (rope.length > 0.0f) {
            char length[16];
            std::snprintf(length, sizeof length, ":%.1f", static_cast<double>(rope.length));
            out += length;
        }
    }
    return out;
}

// The range 0 to 99 does not depend on the stage, because checks run when the script is read,
// before any frame. Whether the number exists on the edited stage is tested when the command runs.
// On failure the output keeps its old value.
bool ParseIndex(const std::string& word, int& out) {
    double n = 0;
    if (!ParseNumberIn(word, 0.0, 99.0, true, n)) return false;
    out = static_cast<int>(n);
    return true;
}

// "socket:N", "rope:N", "post:N" of the edited stage, or "board:X,Z" (board units from the
// board's centre, as the dump's sockets are).
struct Target {
    std::string kind;
    // Filled for socket, rope and post; a board target fills the point below instead and leaves
    // this at 0.
    int index = 0;
    glm::vec2 at{0.0f};
};

// Used twice for each tap: the check wants only the yes or no, the run wants the values. The kind
// is already written when a later part fails, so use the target only after a true result.
bool ParseTarget(const std::string& word, Target& target) {
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos) return false;
    target.kind = word.substr(0, colon);
    const std::string rest = word.substr(colon + 1);
    // Comes before the test of the other kinds because it takes two coordinates, not an index.
    // "board:1.5,-2" gives the point (1.5, -2), with the board's Z held in the vector's y.
    if (target.kind == "board") {
        const std::size_t comma = rest.find(',');
        double x = 0, z = 0;
        if (comma == std::string::npos || !ParseNumber(rest.substr(0, comma), x) ||
            !ParseNumber(rest.substr(comma + 1), z))
            return false;
        target.at = glm::vec2(static_cast<float>(x), static_cast<float>(z));
        return true;
    }
    // Refusing other kinds here lets CountOf and edit_tap treat whatever is neither a rope nor a
    // post as a socket.
    if (target.kind != "socket" && target.kind != "rope" && target.kind != "post") return false;
    return ParseIndex(rest, target.index);
}

// What the stage has of a target's kind, for the range in a message.
int CountOf(const std::string& kind) {
    const auto& stage = EditorPanel::Session().Current();
    if (kind == "rope") return static_cast<int>(stage.ropes.size());
    if (kind == "post") return static_cast<int>(stage.posts.size());
    return static_cast<int>(stage.sockets.size());
}

// Commands call this first and stop on a non-empty text, since they use the panel pointer
// afterwards without testing it.
std::string ShownError() {
    return EditorPanel::Shown() ? std::string()
                                : std::string("expected the editor on the screen, found none");
}

// Only the upper bound is tested, as ParseIndex has already kept the number from 0 up. With 6
// sockets, 5 passes and 7 is reported as outside "0 to 5".
std::string SocketError(int socket) {
    const int count = EditorPanel::Session().SocketCount();
    if (socket < count) return {};
    return "expected a socket of the edited stage (0 to " + std::to_string(count - 1) +
           "), found " + std::to_string(socket);
}

// The constant exists for its initialiser, which registers the command. The run part tests the
// screen and both sockets before it touches the finger, so a refused drag leaves no press behind.
const bool kEditDrag = RegisterCommand(
    {"edit_drag", "edit_drag SOCKET SOCKET",
     [](const Args& args) -> std::string {
         int a = 0, b = 0;
         return args.size() == 2 && ParseIndex(args[0], a) && ParseIndex(args[1], b)
                    ? std::string()
                    : std::string("expected \"edit_drag A B\" with two socket numbers");
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         if (auto e = ShownError(); !e.empty()) return {false, e};
         int a = 0, b = 0;
         // The results can be ignored because the check has accepted these same words.
         ParseIndex(args[0], a);
         ParseIndex(args[1], b);
         for (int s : {a, b}) {
             if (auto e = SocketError(s); !e.empty()) return {false, e};
         }
         const EditorPanel* panel = EditorPanel::Shown();
         // Both ends are measured once, before the press, so the path stays a fixed straight line
         // even if the view changes during the drag.
         const glm::vec2 from = panel->SocketViewport(a), to = panel->SocketViewport(b);
         context.Press(from);
         context.Frame();
         // Counting from 1 to 8 puts the first move an eighth of the way along and the last at the
         // target. The cast matters: whole-number division would give 0 for each step but the
         // last.
         for (int i = 1; i <= kDragFrames; ++i) {
             context.Move(from + (to - from) * (static_cast<float>(i) / kDragFrames));
             context.Frame();
         }
         context.Release();
         // The release gets a frame of its own, so the game has handled it before the next script
         // line looks at the board. The drag takes ten frames in all: one for the press, eight
         // moves and this one.
         context.Frame();
         return {};
     }});

const bool kEditTap = RegisterCommand(
    {"edit_tap", "edit_tap socket:N | rope:N | post:N | board:X,Z",
     [](const Args& args) -> std::string {
         Target target;
         return args.size() == 1 && ParseTarget(args[0], target)
                    ? std::string()
                    : std::string(
                          "expected \"edit_tap socket:N\", \"rope:N\", \"post:N\" or "
                          "\"board:X,Z\"");
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         if (auto e = ShownError(); !e.empty()) return {false, e};
         Target target;
         ParseTarget(args[0], target);
         const EditorPanel* panel = EditorPanel::Shown();
         glm::vec2 at{0.0f};
         if (target.kind == "board") {
             at = panel->BoardViewport(target.at);
         } else {
             const int count = CountOf(target.kind);
             // Tested before the viewport lookup, so the panel is not asked for an item past the
             // end. With 3 ropes, "rope:3" fails here, as the last one is 2.
             if (target.index >= count) {
                 return {false, "expected a " + target.kind + " of the edited stage (0 to " +
                                    std::to_string(count - 1) + "), found " +
                                    std::to_string(target.index)};
             }
             at = target.kind == "rope"   ? panel->RopeViewport(target.index)
                  : target.kind == "post" ? panel->PostViewport(target.index)
                                          : panel->SocketViewport(target.index);
         }
         // No frame runs between press and release, unlike in edit_drag: the touch begins and ends
         // before the same frame.
         context.Press(at);
         context.Release();
         context.Frame();
         return {};
     }});

// The expected board must be one quoted word: without quotes "0-3 1-4" would arrive as two
// arguments and the check would refuse the line. The board comes from the session, so the
// condition works without the panel on the screen.
const bool kEditBoard =
    RegisterCondition({"edit_board", "edit_board == \"A-B C-D ...\"",
                       [](const Args& args) {
                           return args.size() == 2 && args[0] == "=="
                                      ? std::string()
                                      : std::string("expected edit_board == \"A-B C-D ...\"");
                       },
                       [](const Args& args) -> ConditionOutcome {
                           const std::string board = Board();
                           return {board == args[1], "\"" + board + "\""};
                       }});

// A missing panel and a verdict not yet there give the same word, so "checking" also holds while
// the editor is not on the screen.
std::string VerdictWord() {
    const EditorPanel* panel = EditorPanel::Shown();
    const auto* verdict = panel ? panel->Verdict() : nullptr;
    if (!verdict) return "checking";
    return verdict->playable ? "solvable" : "unsolvable";
}

const bool kEditVerdict = RegisterCondition(
    {"edit_verdict", "edit_verdict == solvable|unsolvable|checking",
     [](const Args& args) {
         // Limiting the word here makes a misspelt verdict stop the run at reading, where it would
         // otherwise be a condition that can never hold.
         return args.size() == 2 && args[0] == "==" &&
                        (args[1] == "solvable" || args[1] == "unsolvable" || args[1] == "checking")
                    ? std::string()
                    : std::string("expected edit_verdict == solvable|unsolvable|checking");
     },
     [](const Args& args) -> ConditionOutcome {
         const std::string word = VerdictWord();
         // The comparison uses the bare word, while this copy may gain the checker's problem in
         // brackets for the message. Keep the two apart, or "unsolvable" would stop matching.
         std::string found = word;
         if (const EditorPanel* panel = EditorPanel::Shown(); panel && panel->Verdict()) {
             if (!panel->Verdict()->playable) found += " (" + panel->Verdict()->problem + ")";
         }
         return {word == args[1], found};
     }});

// The stage's crumbling ("3~") and locked ("5#1": opened by the rope at 1 in the stack) sockets.
std::string SpecialSockets() {
    const auto& stage = EditorPanel::Session().Current();
    std::string out;
    for (int s = 0; s < static_cast<int>(stage.sockets.size()); ++s) {
        std::string word;
        if (stage.Crumbles(s)) word = std::to_string(s) + "~";
        // A lock's mark replaces the crumbling mark, so a socket with both shows only the lock.
        // The rope is found by its tint: if socket 5 needs the tint of the rope at index 1, the
        // word is "5#1". If no rope has that tint, the word stays as it was.
        if (const auto* lock = stage.LockOn(s)) {
            for (std::size_t r = 0; r < stage.ropes.size(); ++r) {
                if (stage.ropes[r].tint == lock->keyTint)
                    word = std::to_string(s) + "#" + std::to_string(r);
            }
        }
        // Plain sockets are left out, so a stage without special ones gives an empty text.
        if (word.empty()) continue;
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Sockets are listed by rising number, so the script must write them in that order: "3~ 5#1"
// matches where "5#1 3~" does not.
const bool kEditSockets =
    RegisterCondition({"edit_sockets", "edit_sockets == \"N~ N#R ...\"",
                       [](const Args& args) {
                           return args.size() == 2 && args[0] == "=="
                                      ? std::string()
                                      : std::string("expected edit_sockets == \"N~ N#R ...\"");
                       },
                       [](const Args& args) -> ConditionOutcome {
                           const std::string sockets = SpecialSockets();
                           return {sockets == args[1], "\"" + sockets + "\""};
                       }});

std::string Posts() {
    std::string out;
    for (glm::vec2 p : EditorPanel::Session().Current().posts) {
        // Room for a space, a comma, the ending zero and two floats, which %g prints in at most 12
        // characters each.
        char post[40];
        std::snprintf(post, sizeof post, "%s%g,%g", out.empty() ? "" : " ",
                      static_cast<double>(p.x), static_cast<double>(p.y));
        out += post;
    }
    return out;
}

// The comparison is of text, not numbers: %g drops trailing zeros, so a post at 1.5 and -2 must be
// written "1.5,-2", and "1.50,-2" fails. Posts follow the stage's order.
const bool kEditPosts =
    RegisterCondition({"edit_posts", "edit_posts == \"X,Z ...\"",
                       [](const Args& args) {
                           return args.size() == 2 && args[0] == "=="
                                      ? std::string()
                                      : std::string("expected edit_posts == \"X,Z ...\"");
                       },
                       [](const Args& args) -> ConditionOutcome {
                           const std::string posts = Posts();
                           return {posts == args[1], "\"" + posts + "\""};
                       }});

const bool kEditNotice =
    RegisterCondition({"edit_notice", "edit_notice == \"TEXT\"",
                       [](const Args& args) {
                           return args.size() == 2 && args[0] == "=="
                                      ? std::string()
                                      : std::string("expected edit_notice == \"TEXT\"");
                       },
                       [](const Args& args) -> ConditionOutcome {
                           const EditorPanel* panel = EditorPanel::Shown();
                           // Without a panel the notice reads as empty, just as it does for a
                           // panel whose notice is empty.
                           const std::string notice = panel ? panel->Notice() : std::string();
                           return {notice == args[1], "\"" + notice + "\""};
                       }});

// Stage, board, sockets and posts come from the session and are dumped whether or not the editor
// is shown. The tool, verdict, notice and viewport points need the panel and fall back to a
// default, null or absence.
const bool kEditorDump = RegisterDumpSection("editor", [] {
    const EditorPanel* panel = EditorPanel::Shown();
    const auto& editor = EditorPanel::Session();
    nlohmann::json out;
    out["shown"] = panel != nullptr;
    out["stage"] = editor.CurrentIndex();
    out["stages"] = editor.StageCount();
    out["shape"] = Game::Level::ShapeName(editor.Current().shape);
    out["figure"] = editor.Figure();
    out["board"] = Board();
    // The tool's enum value is the index into this list, so the names must keep the enum's order,
    // and a new tool needs its name added here.
    const char* tools[] = {"rope", "pin", "socket", "post", "length", "erase"};
    out["tool"] = panel ? tools[static_cast<int>(panel->CurrentTool())] : "rope";
    // Made an array from the start, so that a stage without sockets dumps as [] and not as null.
    nlohmann::json sockets = nlohmann::json::array();
    for (int s = 0; s < editor.SocketCount(); ++s) {
        const glm::vec2 p = editor.Current().sockets[static_cast<std::size_t>(s)];
        nlohmann::json socket = {{"at", {p.x, p.y}}};
        // The viewport point is present only while the panel is shown; readers of the dump must
        // expect it to be missing.
        if (panel) {
            const glm::vec2 v = panel->SocketViewport(s);
            socket["viewport"] = {v.x, v.y};
        }
        sockets.push_back(socket);
    }
    out["sockets"] = sockets;
    nlohmann::json posts = nlohmann::json::array();
    for (glm::vec2 p : editor.Current().posts) posts.push_back({p.x, p.y});
    out["posts"] = posts;
    out["specialSockets"] = SpecialSockets();
    // A verdict can only come from a panel, so inside this branch the panel is known to exist and
    // may be asked for its greedy verdict.
    if (const auto* verdict = panel ? panel->Verdict() : nullptr) {
        out["verdict"] = {{"playable", verdict->playable},
                          {"problem", verdict->problem},
                          {"par", verdict->par},
                          {"difficulty", verdict->difficulty},
                          {"greedy", panel->GreedyVerdict()}};
    } else {
        out["verdict"] = nullptr;
    }
    out["notice"] = panel ? panel->Notice() : std::string();
    return out;
});

}  // namespace
}  // namespace tanglewire::driver
