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

bool KeptApart(const std::vector<glm::vec2>& sockets) {
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        for (std::size_t k = i + 1; k < sockets.size(); ++k) {
            if (glm::length(sockets[i] - sockets[k]) < kSocketsApart) return false;
        }
    }
    return true;
}

std::vector<glm::vec2> Snapped(const std::vector<glm::vec2>& sockets, float step) {
    std::vector<glm::vec2> out;
    for (glm::vec2 s : sockets) out.push_back(glm::round(s / step) * step);
    return out;
}

}  // namespace

const std::vector<std::string>& EditorFigures() {
    static const std::vector<std::string> figures = {
        "Chevron", "Tick",     "Arrow",     "Lightning", "Triangle", "Kite",     "House",
        "Square",  "Bird",     "Flag",      "LetterM",   "Cup",      "Mountains", "LetterE",
        "Fish",    "Envelope", "Boat",      "Heart",     "Rocket",   "Star",     "Crown",
        "Butterfly", "Cottage", "Cat",      "Umbrella",  "Turtle"};
    return figures;
}

std::vector<glm::vec2> EditorSockets(BoardShape shape, int count) {
    count = std::clamp(count, kEditorMinSockets, kEditorMaxSockets);
    // One seed per board, so that the same choice always gives the same sockets.
    engine::Random random(1000u + static_cast<std::uint64_t>(shape) * 100u +
                          static_cast<std::uint64_t>(count));
    // A bridge keeps its far island and its two bridge sockets whatever the tangle.
    const int ropes = shape == BoardShape::Bridge ? count : std::max(1, count / 2 - 1);
    const std::vector<glm::vec2> laid = BoardSockets(shape, count, ropes, random);
    for (float step : {0.5f, 0.25f}) {
        std::vector<glm::vec2> snapped = Snapped(laid, step);
        if (KeptApart(snapped)) return snapped;
    }
    return laid;
}

LevelEditor::LevelEditor() {
    _stages.emplace_back();
    Relay(_stages.back(), BoardShape::Grid, kEditorDefaultSockets);
}

bool LevelEditor::AddStage() {
    if (StageCount() >= kEditorMaxStages) return false;
    EditedStage stage;
    Relay(stage, Current().shape, SocketCount());
    _stages.push_back(stage);
    _current = StageCount() - 1;
    Changed();
    return true;
}

bool LevelEditor::RemoveStage() {
    if (StageCount() <= 1) return false;
    _stages.erase(_stages.begin() + _current);
    _current = std::min(_current, StageCount() - 1);
    Changed();
    return true;
}

void LevelEditor::SelectStage(int index) {
    if (index < 0 || index >= StageCount() || index == _current) return;
    _current = index;
    Changed();
}

void LevelEditor::Relay(EditedStage& stage, BoardShape shape, int count) {
    stage.shape = shape;
    stage.sockets = EditorSockets(shape, count);
    const PuzzleBoard board(stage.sockets);
    const int sockets = board.SocketCount();
    std::erase_if(stage.ropes, [&](const EditedRope& r) {
        return r.ends[0] >= sockets || r.ends[1] >= sockets || !board.InReach(r.ends[0], r.ends[1]);
    });
}

void LevelEditor::SetShape(BoardShape shape) {
    if (shape == Current().shape) return;
    Relay(Mutable(), shape, SocketCount());
    Changed();
}

void LevelEditor::SetSocketCount(int count) {
    count = std::clamp(count, kEditorMinSockets, kEditorMaxSockets);
    if (count == SocketCount()) return;
    Relay(Mutable(), Current().shape, count);
    Changed();
}

bool LevelEditor::InReach(int a, int b) const {
    const PuzzleBoard board(Current().sockets);
    return board.InReach(a, b) && board.InReach(b, a);
}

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
    if (from < 0 || to < 0 || from >= sockets || to >= sockets) return "Drop the rope on a socket";
    if (from == to) return "A rope needs two sockets";
    if (EndOnSocket(from).Found() || EndOnSocket(to).Found()) return "That socket is taken";
    if (static_cast<int>(Current().ropes.size()) >= kEditorMaxRopes)
        return "A stage holds at most " + std::to_string(kEditorMaxRopes) + " ropes";
    if (!InReach(from, to)) return "Too far apart for a rope";
    // A new rope lies on top: it is laid over the ones already there.
    Mutable().ropes.push_back(EditedRope{{from, to}, -1});
    Changed();
    return "";
}

std::string LevelEditor::MoveEnd(EndAt end, int socket) {
    auto& ropes = Mutable().ropes;
    if (!end.Found() || end.rope >= static_cast<int>(ropes.size())) return "No rope end there";
    EditedRope& rope = ropes[static_cast<std::size_t>(end.rope)];
    if (socket == rope.ends[end.end]) return "";
    if (socket < 0 || socket >= SocketCount()) return "Drop the rope on a socket";
    if (EndOnSocket(socket).Found()) return "That socket is taken";
    if (!InReach(socket, rope.ends[1 - end.end])) return "Too far apart for a rope";
    rope.ends[end.end] = socket;
    Changed();
    return "";
}

void LevelEditor::RemoveRope(int rope) {
    auto& ropes = Mutable().ropes;
    if (rope < 0 || rope >= static_cast<int>(ropes.size())) return;
    ropes.erase(ropes.begin() + rope);
    Changed();
}

void LevelEditor::RaiseRope(int rope) {
    auto& ropes = Mutable().ropes;
    if (rope < 0 || rope + 1 >= static_cast<int>(ropes.size())) return;
    const EditedRope raised = ropes[static_cast<std::size_t>(rope)];
    ropes.erase(ropes.begin() + rope);
    ropes.push_back(raised);
    Changed();
}

void LevelEditor::TogglePin(EndAt end) {
    auto& ropes = Mutable().ropes;
    if (!end.Found() || end.rope >= static_cast<int>(ropes.size())) return;
    EditedRope& rope = ropes[static_cast<std::size_t>(end.rope)];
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
            stage.ropes.push_back(rope);
        }
        stage.camera = StageCamera(stage.sockets, stage.boardSize);
        level.stages.push_back(stage);
    }
    return level;
}

engine::Result<LevelData> LevelFromEdit(const LevelEditor& editor) {
    using R = engine::Result<LevelData>;
    for (int s = 0; s < editor.StageCount(); ++s) {
        if (editor.Stage(s).ropes.empty()) {
            return R::Fail(editor.StageCount() > 1
                               ? "Stage " + std::to_string(s + 1) + " has no ropes yet"
                               : std::string("Drag from socket to socket to lay a rope"));
        }
    }
    const LevelData puzzle = editor.Puzzle();
    const int ropes = puzzle.RopeCount();
    const int most = MostCables(editor.Figure());
    if (most < ropes) {
        return R::Fail("The " + editor.Figure() + " draws at most " + std::to_string(most) +
                       " cables: choose a figure for " + std::to_string(ropes) + " ropes");
    }
    auto code = EncodeLevelCode(puzzle);
    if (!code) return R::Fail(code.error());
    auto level = DecodeLevelCode(code.value());
    if (!level) return R::Fail(level.error());
    return level;
}

std::string EditorProblemText(const std::string& problem, int* stageOut) {
    // "file: /stages/1/ropes/2...: text": the place, then what the rule expects.
    const std::size_t at = problem.find("/stages/");
    int stage = -1, rope = -1;
    if (at != std::string::npos) {
        stage = std::atoi(problem.c_str() + at + 8);
        const std::size_t r = problem.find("/ropes/", at);
        if (r != std::string::npos) rope = std::atoi(problem.c_str() + r + 7);
    }
    if (stageOut) *stageOut = stage;
    const std::size_t colon = problem.rfind(": ");
    const std::string rule = colon == std::string::npos ? problem : problem.substr(colon + 2);
    const std::string ropeName = "Rope " + std::to_string(rope + 1);
    if (rope >= 0 && rule.find("touches another at the start") != std::string::npos)
        return ropeName + " touches no other rope: it would be freed before a move";
    if (rule.find("can be solved") != std::string::npos) return "No way to untangle it";
    if (rope >= 0) return ropeName + ": " + rule;
    if (problem.find("/picture") != std::string::npos)
        return "The figure does not fit: choose another";
    return rule;
}

EditVerdict CheckEdit(const LevelEditor& editor, const CheckOptions& options) {
    EditVerdict verdict;
    auto level = LevelFromEdit(editor);
    if (!level) {
        verdict.problem = level.error();
        return verdict;
    }
    const LevelReport report = CheckLevel(level.value(), "", options);
    verdict.stages = report.stages;
    verdict.par = report.Par();
    verdict.difficulty = report.Difficulty();
    if (!report.Ok()) {
        // The current stage's problem first: it is the one being edited.
        const std::string* first = &report.problems.front();
        const std::string here = "/stages/" + std::to_string(editor.CurrentIndex());
        for (const std::string& p : report.problems) {
            if (p.find(here + "/") != std::string::npos || p.find(here + ":") != std::string::npos) {
                first = &p;
                break;
            }
        }
        verdict.problem = EditorProblemText(*first, &verdict.problemStage);
        return verdict;
    }
    verdict.playable = true;
    return verdict;
}

}  // namespace Game::Level
