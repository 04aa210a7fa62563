// The editor's level and its edits; see LevelEditor.h.
#include "level/LevelEditor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "level/LevelCode.h"
#include "level/PuzzleModel.h"

namespace Game::Level {
namespace {

// Sockets nearer than this read as one under a finger and crowd a rope's plug.
constexpr float kSocketsApart = 1.0f;

// Compares each pair once; two sockets exactly kSocketsApart away still count as apart, and a list
// of none or one passes.
bool KeptApart(const std::vector<glm::vec2>& sockets) {
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        for (std::size_t k = i + 1; k < sockets.size(); ++k) {
            if (glm::length(sockets[i] - sockets[k]) < kSocketsApart) return false;
        }
    }
    return true;
}

// Rounds each coordinate to the nearest multiple of `step`: 1.3 becomes 1.5 with a step of 0.5,
// and 1.25 with 0.25. The order is kept, so socket indexes mean the same before and after.
std::vector<glm::vec2> Snapped(const std::vector<glm::vec2>& sockets, float step) {
    std::vector<glm::vec2> out;
    for (glm::vec2 s : sockets) out.push_back(glm::round(s / step) * step);
    return out;
}

// The rope's reach, measured as the game measures it: from the socket to the raised handle.
bool Reaches(const EditedStage& stage, const EditedRope& rope, int a, int b) {
    // Both sockets must be valid indexes here, so callers test the range first. The reach is asked
    // in both directions, because either end may be the one in the hand.
    const PuzzleBoard board(stage.sockets);
    PuzzleRope puzzle;
    puzzle.reach = rope.length > 0.0f ? rope.Reach() : 0.0f;
    return board.InReach(a, b, puzzle) && board.InReach(b, a, puzzle);
}

// Why a post cannot stand at `at` ("" when it can); `except` is a post not to count. The board
// reaches a unit past its outer sockets (StageCamera sizes it so, with a margin to spare).
std::string PostFits(const EditedStage& stage, glm::vec2 at, int except) {
    // The box starts inside out, so the first socket sets both corners. With no sockets it stays
    // that way and the test below refuses the post.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 s : stage.sockets) {
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    // The edge itself is allowed: sockets from x = 0 to x = 4 let a post stand anywhere from -1 to
    // 5.
    if (glm::any(glm::lessThan(at, lo - 1.0f)) || glm::any(glm::greaterThan(at, hi + 1.0f)))
        return "A post stands on the board";
    for (glm::vec2 s : stage.sockets) {
        if (glm::length(s - at) < kPostSocketClearance) return "Too near a socket for a post";
    }
    for (std::size_t p = 0; p < stage.posts.size(); ++p) {
        // The limit equals kEditorPostStep and the test is strict, so posts on neighbouring grid
        // points are both accepted and only the same point is refused. `except` lets a standing
        // post be tested again without colliding with itself.
        if (static_cast<int>(p) != except && glm::length(stage.posts[p] - at) < 0.25f)
            return "There is a post there";
    }
    return {};
}

}  // namespace

bool EditedStage::Crumbles(int socket) const {
    return std::find(crumbling.begin(), crumbling.end(), socket) != crumbling.end();
}

// The pointer goes into `locks`, so it holds only until that list is next changed.
const EditedLock* EditedStage::LockOn(int socket) const {
    for (const EditedLock& lock : locks) {
        if (lock.socket == socket) return &lock;
    }
    return nullptr;
}

const std::vector<std::string>& EditorFigures() {
    // Built once on the first call and kept, so the reference stays valid. The order matters to
    // CheckEdit, which takes the first figure that can draw enough cables.
    static const std::vector<std::string> figures = {
        "Chevron",   "Tick",     "Arrow", "Lightning", "Triangle", "Kite",      "House",
        "Square",    "Bird",     "Flag",  "LetterM",   "Cup",      "Mountains", "LetterE",
        "Fish",      "Envelope", "Boat",  "Heart",     "Rocket",   "Star",      "Crown",
        "Butterfly", "Cottage",  "Cat",   "Umbrella",  "Turtle"};
    return figures;
}

std::vector<glm::vec2> EditorSockets(BoardShape shape, int count) {
    // Clamped before the seed is made, so a count beyond a limit gives the same board as the
    // limit. As counts stay below 100, the seeds of two shapes never meet.
    count = std::clamp(count, kEditorMinSockets, kEditorMaxSockets);
    // One seed per board, so that the same choice always gives the same sockets.
    engine::Random random(1000u + static_cast<std::uint64_t>(shape) * 100u +
                          static_cast<std::uint64_t>(count));
    // A bridge keeps its far island and its two bridge sockets whatever the tangle.
    const int ropes = shape == BoardShape::Bridge ? count : std::max(1, count / 2 - 1);
    // Outside a bridge the rope number follows the count: 8 sockets give 3 ropes, 4 sockets give
    // 1.
    const std::vector<glm::vec2> laid = BoardSockets(shape, count, ropes, random);
    // The coarse grid is tried first, then the finer one. If rounding brings two sockets too close
    // on both, the layout is returned unrounded.
    for (float step : {0.5f, 0.25f}) {
        std::vector<glm::vec2> snapped = Snapped(laid, step);
        if (KeptApart(snapped)) return snapped;
    }
    return laid;
}

LevelEditor::LevelEditor() {
    // One stage exists from the start because Current() and Mutable() index `_stages` without a
    // check; RemoveStage keeps the same rule. Relay does not count as an edit, so a new editor is
    // at revision 0.
    _stages.emplace_back();
    Relay(_stages.back(), BoardShape::Grid, kEditorDefaultSockets);
}

LevelEditor LevelEditor::FromLevel(const LevelData& level) {
    LevelEditor editor;
    // The constructor's stage goes, so Current() must not be called until a stage has been pushed.
    // `_current` is still 0, which selects the first stage loaded.
    editor._stages.clear();
    for (const StageData& stage : level.stages) {
        if (editor.StageCount() >= kEditorMaxStages) break;
        EditedStage edited;
        edited.sockets = stage.sockets;
        // The ropes in their stacking order; each keeps its index in the file as its tint, so
        // that the locks keyed to it find it.
        std::vector<int> order(stage.ropes.size());
        for (std::size_t r = 0; r < order.size(); ++r) order[r] = static_cast<int>(r);
        // Ropes on the same layer keep their file order. Layers 2, 0, 1 give the order 1, 2, 0:
        // file rope 1 lies at the bottom, file rope 0 on top, and their tints are 1, 2, 0.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return stage.ropes[static_cast<std::size_t>(a)].layer <
                   stage.ropes[static_cast<std::size_t>(b)].layer;
        });
        for (int index : order) {
            // The sort came first, so the ropes beyond the limit that are left out are the topmost
            // ones.
            if (static_cast<int>(edited.ropes.size()) >= kEditorMaxRopes) break;
            const RopeData& rope = stage.ropes[static_cast<std::size_t>(index)];
            const int tint = index;
            edited.ropes.push_back(
                EditedRope{{rope.ends[0], rope.ends[1]}, rope.pinned, tint, rope.length});
        }
        edited.posts = stage.posts;
        edited.crumbling = stage.crumbling;
        for (const SocketLock& lock : stage.locks) edited.locks.push_back({lock.socket, lock.rope});
        editor._stages.push_back(edited);
    }
    // A level without stages gives a fresh editor, which has the one stage the class relies on.
    if (editor._stages.empty()) return LevelEditor();
    editor._figure = level.picture.figure;
    // A title that only repeats the figure is stored as empty. Puzzle() fills an empty title with
    // the figure's name, so the title then follows a later change of figure.
    editor._title = level.title == level.picture.figure ? std::string() : level.title;
    return editor;
}

bool LevelEditor::AddStage() {
    if (StageCount() >= kEditorMaxStages) return false;
    EditedStage stage;
    // The new stage copies the current one's shape and socket count. It is built as a local first,
    // so nothing refers into `_stages` when push_back moves the elements.
    Relay(stage, Current().shape, SocketCount());
    _stages.push_back(stage);
    _current = StageCount() - 1;
    Changed();
    return true;
}

bool LevelEditor::RemoveStage() {
    if (StageCount() <= 1) return false;
    _stages.erase(_stages.begin() + _current);
    // The index stays put, so the stage that followed the removed one becomes current. Removing
    // the last of three moves it from 2 to 1.
    _current = std::min(_current, StageCount() - 1);
    Changed();
    return true;
}

// Selecting bumps the revision although the level's data is the same, because CheckEdit reports
// the current stage's problem first and its verdict may change.
void LevelEditor::SelectStage(int index) {
    if (index < 0 || index >= StageCount() || index == _current) return;
    _current = index;
    Changed();
}

// Lays new sockets and then drops what no longer fits them. The sockets must be replaced first,
// since Reaches and PostFits both measure against `stage.sockets`. It does not call Changed(); the
// callers do that.
void LevelEditor::Relay(EditedStage& stage, BoardShape shape, int count) {
    stage.shape = shape;
    stage.sockets = EditorSockets(shape, count);
    const int sockets = static_cast<int>(stage.sockets.size());
    // The range is tested before the reach, so Reaches never gets an index past the new sockets.
    std::erase_if(stage.ropes, [&](const EditedRope& r) {
        return r.ends[0] >= sockets || r.ends[1] >= sockets ||
               !Reaches(stage, r, r.ends[0], r.ends[1]);
    });
    // Survivors go into a list of their own: PostFits compares each post with `stage.posts` by
    // index, which must not shift during the loop.
    std::vector<glm::vec2> kept;
    for (std::size_t p = 0; p < stage.posts.size(); ++p) {
        if (PostFits(stage, stage.posts[p], static_cast<int>(p)).empty())
            kept.push_back(stage.posts[p]);
    }
    stage.posts = kept;
    std::erase_if(stage.crumbling, [&](int s) { return s >= sockets; });
    std::erase_if(stage.locks, [&](const EditedLock& l) { return l.socket >= sockets; });
}

void LevelEditor::SetShape(BoardShape shape) {
    if (shape == Current().shape) return;
    Relay(Mutable(), shape, SocketCount());
    Changed();
}

void LevelEditor::SetSocketCount(int count) {
    // Clamped before the comparison, so asking for 30 sockets on a board of 24 changes nothing and
    // leaves the revision alone.
    count = std::clamp(count, kEditorMinSockets, kEditorMaxSockets);
    if (count == SocketCount()) return;
    Relay(Mutable(), Current().shape, count);
    Changed();
}

bool LevelEditor::InReach(int a, int b) const {
    return Reaches(Current(), EditedRope{}, a, b);
}

bool LevelEditor::InReach(int a, int b, const EditedRope& rope) const {
    return Reaches(Current(), rope, a, b);
}

// Returns the first match in stacking order. AddRope and MoveEnd refuse a taken socket, so they
// never put two ends on one.
EndAt LevelEditor::EndOnSocket(int socket) const {
    const auto& ropes = Current().ropes;
    for (std::size_t r = 0; r < ropes.size(); ++r) {
        for (int e = 0; e < 2; ++e) {
            if (ropes[r].ends[e] == socket) return EndAt{static_cast<int>(r), e};
        }
    }
    return {};
}

std::string LevelEditor::AddRope(int from, int to) {
    const int sockets = SocketCount();
    // This comes first because the reach test further down uses both numbers as indexes.
    if (from < 0 || to < 0 || from >= sockets || to >= sockets) return "Drop the rope on a socket";
    if (from == to) return "A rope needs two sockets";
    if (EndOnSocket(from).Found() || EndOnSocket(to).Found()) return "That socket is taken";
    if (Current().LockOn(from) || Current().LockOn(to)) return "That socket is locked";
    if (static_cast<int>(Current().ropes.size()) >= kEditorMaxRopes)
        return "A stage holds at most " + std::to_string(kEditorMaxRopes) + " ropes";
    if (!InReach(from, to)) return "Too far apart for a rope";
    // The first colour no rope of the stage wears.
    const auto& ropes = Current().ropes;
    auto worn = [&](int tint) {
        return std::any_of(ropes.begin(), ropes.end(),
                           [tint](const EditedRope& r) { return r.tint == tint; });
    };
    // Tints 0 and 2 in use give 1. At most nine ropes are here after the limit above, so the
    // search stops at 9 at the latest.
    int tint = 0;
    while (worn(tint)) ++tint;
    // A new rope lies on top: it is laid over the ones already there.
    Mutable().ropes.push_back(EditedRope{{from, to}, -1, tint});
    Changed();
    return "";
}

std::string LevelEditor::MoveEnd(EndAt end, int socket) {
    auto& ropes = Mutable().ropes;
    // Only the rope's index is checked; `end.end` has to be 0 or 1.
    if (!end.Found() || end.rope >= static_cast<int>(ropes.size())) return "No rope end there";
    EditedRope& rope = ropes[static_cast<std::size_t>(end.rope)];
    // Dropping an end back where it was succeeds without a new revision. It has to come before the
    // test for a taken socket, which would find this very end.
    if (socket == rope.ends[end.end]) return "";
    if (socket < 0 || socket >= SocketCount()) return "Drop the rope on a socket";
    // The rope's own other end counts as well, so a rope cannot end up with both ends on one
    // socket.
    if (EndOnSocket(socket).Found()) return "That socket is taken";
    if (Current().LockOn(socket)) return "That socket is locked";
    // Measured with this rope's own length, from the new socket to the end that stays: `1 -
    // end.end` turns 0 into 1 and 1 into 0.
    if (!InReach(socket, rope.ends[1 - end.end], rope)) return "Too far apart for this rope";
    rope.ends[end.end] = socket;
    Changed();
    return "";
}

std::string LevelEditor::StepLength(int rope) {
    auto& ropes = Mutable().ropes;
    if (rope < 0 || rope >= static_cast<int>(ropes.size())) return "No rope there";
    EditedRope& r = ropes[static_cast<std::size_t>(rope)];
    const int count = static_cast<int>(std::size(kEditorRopeLengths));
    // A length that is not in the table, as a loaded level may have, counts as the first entry, so
    // the long length is tried next.
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (kEditorRopeLengths[i] == r.length) at = i;
    }
    // Tries the other lengths once each, wrapping round: from 4.8 first 2.4, then the default. A
    // length that cannot span the rope's present ends is passed over.
    for (int step = 1; step < count; ++step) {
        EditedRope next = r;
        next.length = kEditorRopeLengths[(at + step) % count];
        if (!Reaches(Current(), next, r.ends[0], r.ends[1])) continue;
        r.length = next.length;
        Changed();
        return "";
    }
    // Reached when no other length spans the ends. The rope and the revision are left as they
    // were.
    return "Its ends are too far apart for a shorter rope";
}

void LevelEditor::StepSocket(int socket) {
    EditedStage& stage = Mutable();
    if (socket < 0 || socket >= static_cast<int>(stage.sockets.size())) return;
    const bool held = EndOnSocket(socket).Found();
    const auto& ropes = stage.ropes;
    if (!stage.Crumbles(socket) && !stage.LockOn(socket)) {
        stage.crumbling.push_back(socket);
    } else if (stage.Crumbles(socket)) {
        // With an end on the socket, or no rope to serve as key, the socket goes straight from
        // crumbling to plain.
        std::erase(stage.crumbling, socket);
        // A socket that starts with a rope's end on it cannot start locked.
        if (!held && !ropes.empty()) stage.locks.push_back(EditedLock{socket, ropes.front().tint});
    } else {
        // The next rope's key, in the stack's order; after the last, plain again.
        auto lock = std::find_if(stage.locks.begin(), stage.locks.end(),
                                 [socket](const EditedLock& l) { return l.socket == socket; });
        // `lock` is valid, as this branch runs only when LockOn found one. With tints 3, 0, 1 from
        // bottom to top the key steps 3, 0, 1, and the next tap removes the lock. A key that no
        // rope wears also ends in removal.
        auto key = std::find_if(ropes.begin(), ropes.end(),
                                [&](const EditedRope& r) { return r.tint == lock->keyTint; });
        if (key != ropes.end() && key + 1 != ropes.end()) {
            lock->keyTint = (key + 1)->tint;
        } else {
            stage.locks.erase(lock);
        }
    }
    Changed();
}

std::string LevelEditor::AddPost(glm::vec2 at) {
    EditedStage& stage = Mutable();
    if (static_cast<int>(stage.posts.size()) >= kEditorMaxPosts)
        return "A stage holds at most " + std::to_string(kEditorMaxPosts) + " posts";
    // Rounded before the fit is tested, so the test judges the place the post will really take:
    // 1.1 becomes 1.0. Passing -1 as `except` counts every standing post.
    at = glm::round(at / kEditorPostStep) * kEditorPostStep;
    if (const std::string why = PostFits(stage, at, -1); !why.empty()) return why;
    stage.posts.push_back(at);
    Changed();
    return "";
}

void LevelEditor::RemovePost(int post) {
    auto& posts = Mutable().posts;
    if (post < 0 || post >= static_cast<int>(posts.size())) return;
    posts.erase(posts.begin() + post);
    Changed();
}

void LevelEditor::RemoveRope(int rope) {
    auto& ropes = Mutable().ropes;
    if (rope < 0 || rope >= static_cast<int>(ropes.size())) return;
    // Copied out before the erase, since the locks are matched by tint afterwards.
    const int tint = ropes[static_cast<std::size_t>(rope)].tint;
    ropes.erase(ropes.begin() + rope);
    // A lock whose key is gone would never open.
    std::erase_if(Mutable().locks, [tint](const EditedLock& l) { return l.keyTint == tint; });
    Changed();
}

void LevelEditor::RaiseRope(int rope) {
    auto& ropes = Mutable().ropes;
    // The top rope is already where it should go, so raising it is not counted as an edit.
    if (rope < 0 || rope + 1 >= static_cast<int>(ropes.size())) return;
    // A copy, because the erase ends the original's life. Indexes shift: raising rope 1 of four
    // makes it rope 3, and the old 2 and 3 become 1 and 2. Locks are unaffected, as they name the
    // tint, which travels with the rope.
    const EditedRope raised = ropes[static_cast<std::size_t>(rope)];
    ropes.erase(ropes.begin() + rope);
    ropes.push_back(raised);
    Changed();
}

void LevelEditor::TogglePin(EndAt end) {
    auto& ropes = Mutable().ropes;
    if (!end.Found() || end.rope >= static_cast<int>(ropes.size())) return;
    EditedRope& rope = ropes[static_cast<std::size_t>(end.rope)];
    // With end 0 pinned, toggling end 0 gives -1 and toggling end 1 moves the pin there, so one
    // field is enough to keep at most one pin.
    rope.pinned = rope.pinned == end.end ? -1 : end.end;
    Changed();
}

void LevelEditor::SetFigure(const std::string& figure) {
    if (figure == _figure) return;
    _figure = figure;
    Changed();
}

void LevelEditor::SetTitle(const std::string& title) {
    if (title == _title) return;
    _title = title;
    Changed();
}

LevelData LevelEditor::Puzzle() const {
    LevelData level;
    level.name = "Edited";
    level.title = _title.empty() ? _figure : _title;
    level.picture.figure = _figure;
    // Counts on across the stages so that no two ropes of the level share an id: after a first
    // stage of three ropes, the second begins with Rope04.
    int number = 0;
    for (std::size_t s = 0; s < _stages.size(); ++s) {
        const EditedStage& edited = _stages[s];
        StageData stage;
        stage.boardPosition = glm::vec3(kStageGap * static_cast<float>(s), 0.0f, 0.0f);
        stage.sockets = edited.sockets;
        for (std::size_t r = 0; r < edited.ropes.size(); ++r) {
            RopeData rope;
            ++number;
            rope.id = std::string("Rope") + (number < 10 ? "0" : "") + std::to_string(number);
            rope.ends[0] = edited.ropes[r].ends[0];
            rope.ends[1] = edited.ropes[r].ends[1];
            // The stacking order is the layer: crossing ropes never share one.
            rope.layer = static_cast<int>(r);
            rope.pinned = edited.ropes[r].pinned;
            // A rope of default length leaves both length fields as RopeData sets them; 0 is the
            // editor's own mark for it.
            if (edited.ropes[r].length > 0.0f) {
                rope.length = edited.ropes[r].length;
                rope.settings.length = rope.length;
            }
            stage.ropes.push_back(rope);
        }
        stage.posts = edited.posts;
        stage.crumbling = edited.crumbling;
        // StepSocket appends in the order of the taps; sorting makes the same set of sockets give
        // the same data.
        std::sort(stage.crumbling.begin(), stage.crumbling.end());
        for (const EditedLock& lock : edited.locks) {
            // Turns the key's tint back into the rope's index in this stage: with tints 2, 0 from
            // bottom to top, key tint 0 becomes rope 1. A lock whose tint no rope wears is left
            // out.
            for (std::size_t r = 0; r < edited.ropes.size(); ++r) {
                if (edited.ropes[r].tint == lock.keyTint)
                    stage.locks.push_back(SocketLock{lock.socket, static_cast<int>(r)});
            }
        }
        stage.camera = StageCamera(stage.sockets, stage.boardSize);
        level.stages.push_back(stage);
    }
    return level;
}

namespace {

// "Chevron draws at most 4 cables: 5 ropes here", or "" when the figure can draw the level.
std::string FigureProblem(const std::string& figure, int ropes) {
    // A figure that draws exactly as many cables as there are ropes is enough.
    const int most = MostCables(figure);
    if (most >= ropes) return {};
    return figure + " draws at most " + std::to_string(most) + " cables: " + std::to_string(ropes) +
           " ropes here";
}

engine::Result<LevelData> Opened(const LevelData& puzzle) {
    using R = engine::Result<LevelData>;
    // Encoding and decoding can each fail, and the error is passed on as it stands.
    auto code = EncodeLevelCode(puzzle);
    if (!code) return R::Fail(code.error());
    auto level = DecodeLevelCode(code.value());
    if (!level) return R::Fail(level.error());
    return level;
}

// Reports the first stage without ropes, counted from 1 for the player. With a single stage, the
// text says how to begin instead of naming a stage.
std::string EmptyStage(const LevelEditor& editor) {
    for (int s = 0; s < editor.StageCount(); ++s) {
        if (!editor.Stage(s).ropes.empty()) continue;
        return editor.StageCount() > 1 ? "Stage " + std::to_string(s + 1) + " has no ropes yet"
                                       : std::string("Drag from socket to socket to lay a rope");
    }
    return {};
}

}  // namespace

engine::Result<LevelData> LevelFromEdit(const LevelEditor& editor) {
    using R = engine::Result<LevelData>;
    // The plain reasons are looked for first, so the player reads them rather than an error from
    // the share code.
    if (const std::string empty = EmptyStage(editor); !empty.empty()) return R::Fail(empty);
    const LevelData puzzle = editor.Puzzle();
    if (const std::string figure = FigureProblem(editor.Figure(), puzzle.RopeCount());
        !figure.empty())
        return R::Fail(figure);
    return Opened(puzzle);
}

std::string EditorProblemText(const std::string& problem, int* stageOut) {
    // "file: /stages/1/ropes/2...: text": the place, then what the rule expects.
    const std::size_t at = problem.find("/stages/");
    int stage = -1, rope = -1;
    if (at != std::string::npos) {
        // Skips the 8 characters of "/stages/"; atoi stops at the first character that is not a
        // digit, so the rest of the path does no harm. The 7 below is the length of "/ropes/".
        stage = std::atoi(problem.c_str() + at + 8);
        const std::size_t r = problem.find("/ropes/", at);
        if (r != std::string::npos) rope = std::atoi(problem.c_str() + r + 7);
    }
    if (stageOut) *stageOut = stage;
    // The last ": " is taken because the file name and the path end in a colon too. A rule that
    // contains ": " itself would keep only its last part.
    const std::size_t colon = problem.rfind(": ");
    const std::string rule = colon == std::string::npos ? problem : problem.substr(colon + 2);
    const std::string ropeName = "Rope " + std::to_string(rope + 1);
    // This test and the next match the checker's wording. If that wording changes, the text falls
    // through to the general forms below, so the two must be kept in step.
    if (rope >= 0 && rule.find("touches another at the start") != std::string::npos)
        return ropeName + " crosses no rope: it would be freed at once";
    if (rule.find("can be solved") != std::string::npos) return "No way to untangle it";
    if (rope >= 0) return ropeName + ": " + rule;
    if (problem.find("/picture") != std::string::npos)
        return "The figure does not fit: choose another";
    return rule;
}

EditVerdict CheckEdit(const LevelEditor& editor, const CheckOptions& options) {
    EditVerdict verdict;
    if (const std::string empty = EmptyStage(editor); !empty.empty()) {
        verdict.problem = empty;
        return verdict;
    }
    // A figure too small for the ropes is said last: the stages are judged with a figure that
    // fits, so that laying ropes gets the puzzle's verdict before the picture's.
    LevelData puzzle = editor.Puzzle();
    // Kept until the end: it is reported if opening fails or once the stages pass, while a problem
    // in the stages goes before it.
    const std::string figure = FigureProblem(editor.Figure(), puzzle.RopeCount());
    if (!figure.empty()) {
        // The replacement goes only into the local copy; the editor's own figure is not touched.
        // If no figure can draw that many, the chosen one stays.
        for (const std::string& f : EditorFigures()) {
            if (FigureProblem(f, puzzle.RopeCount()).empty()) {
                puzzle.picture.figure = f;
                break;
            }
        }
    }
    auto level = Opened(puzzle);
    if (!level) {
        // When the chosen figure is too small, that is the reason given, whatever error the
        // opening returned.
        verdict.problem = figure.empty() ? level.error() : figure;
        return verdict;
    }
    const LevelReport report = CheckLevel(level.value(), "", options);
    // Filled in before the report is judged, so a refused level still shows the figures the
    // checker reached.
    verdict.stages = report.stages;
    verdict.par = report.Par();
    verdict.difficulty = report.Difficulty();
    if (!report.Ok()) {
        // The current stage's problem first: it is the one being edited.
        const std::string* first = &report.problems.front();
        // The index must be followed by "/" or ":", which matches problems inside the stage as
        // well as those about the stage itself. If none matches, the report's first problem
        // stands.
        const std::string here = "/stages/" + std::to_string(editor.CurrentIndex());
        for (const std::string& p : report.problems) {
            if (p.find(here + "/") != std::string::npos ||
                p.find(here + ":") != std::string::npos) {
                first = &p;
                break;
            }
        }
        // Also sets problemStage from the problem picked, or -1 when its path names no stage.
        verdict.problem = EditorProblemText(*first, &verdict.problemStage);
        verdict.unsolvable = true;
        return verdict;
    }
    // The stages passed with a borrowed figure, so par and difficulty are already set, but the
    // level is not playable until its own figure can draw the ropes.
    if (!figure.empty()) {
        verdict.problem = figure;
        return verdict;
    }
    verdict.playable = true;
    return verdict;
}

}  // namespace Game::Level
