// The level being made in the in-game editor: up to three stages, each a board of one of the
// generator's shapes with the ropes laid on it, and the figure its picture draws. Every edit is
// a small named function that keeps each stage a level the file format accepts (a rope's ends on
// two free sockets within reach of each other, ropes that cross on layers of their own), so that
// what is left to say about a stage is whether it can be solved, and the checker says that.
//
// The edited level becomes a level through its share code: the code lays out everything that is
// not the puzzle (boards, cameras, the picture's nodes) as the generator does, so the level the
// editor tries, saves and shares is exactly the level its code opens.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Result.h"
#include "level/LevelChecker.h"
#include "level/LevelData.h"
#include "level/LevelGenerator.h"

namespace Game::Level {

inline constexpr int kEditorMaxStages = 3;
inline constexpr int kEditorMaxRopes = 10;  // a stage of a share code holds 10
inline constexpr int kEditorMinSockets = 4;
inline constexpr int kEditorMaxSockets = 24;
inline constexpr int kEditorDefaultSockets = 8;
inline constexpr int kEditorMaxPosts = 6;  // per stage
// Posts stand on a quarter-unit grid of the board.
inline constexpr float kEditorPostStep = 0.25f;
// The lengths a rope may be given in the editor, in the order a tap steps through them: the
// default (reach 3.0), long (reach 4.2), short (reach 1.8).
inline constexpr float kEditorRopeLengths[] = {0.0f, 4.8f, 2.4f};

struct EditedRope {
    int ends[2] = {0, 0};
    int pinned = -1;      // the pinned end (0 or 1), -1: none
    int tint = 0;         // which of the editor's colours it is drawn in, the same while it lives
    float length = 0.0f;  // a length of its own (kEditorRopeLengths), 0: the default

    float Reach() const { return length > 0.0f ? length - kReachBelowLength : kRopeReach; }
};

// A padlocked socket and the rope whose collection opens it, named by the rope's tint (which stays
// the rope's while it is raised over others).
struct EditedLock {
    int socket = 0;
    int keyTint = 0;
};

struct EditedStage {
    BoardShape shape = BoardShape::Grid;
    std::vector<glm::vec2> sockets;  // (x, z) on the board, on the share code's half-unit grid
    // Bottom to top: a rope later in the list lies over every rope before it where they cross.
    std::vector<EditedRope> ropes;
    std::vector<glm::vec2> posts;  // (x, z) on the board
    std::vector<int> crumbling;    // sockets that crumble once a handle has left them
    std::vector<EditedLock> locks;

    bool Crumbles(int socket) const;
    const EditedLock* LockOn(int socket) const;
};

// Where a rope end sits: the rope's index in its stage and which end, or none.
struct EndAt {
    int rope = -1;
    int end = 0;
    bool Found() const { return rope >= 0; }
};

// The 26 figures of the campaign, in its order: the pictures an edited level may draw.
const std::vector<std::string>& EditorFigures();

class LevelEditor {
public:
    LevelEditor();
    // A level to edit further, its stages' sockets as they are (up to the editor's limits: the
    // first three stages, ten ropes a stage); ropes stacked by their layers.
    static LevelEditor FromLevel(const LevelData& level);

    int StageCount() const { return static_cast<int>(_stages.size()); }
    int CurrentIndex() const { return _current; }
    const EditedStage& Current() const { return _stages[static_cast<std::size_t>(_current)]; }
    const EditedStage& Stage(int i) const { return _stages[static_cast<std::size_t>(i)]; }
    const std::string& Figure() const { return _figure; }
    const std::string& Title() const { return _title; }
    // Bumped by every edit that changes the level, so that a view or a check can tell it is stale.
    int Revision() const { return _revision; }

    // Stages: a new empty one after the last (up to three), the current one removed (one stays).
    bool AddStage();
    bool RemoveStage();
    void SelectStage(int index);

    // The current stage's board: its shape and its number of sockets. Ropes keep their sockets;
    // a rope whose socket is gone or whose ends fall out of reach is taken off the board.
    void SetShape(BoardShape shape);
    void SetSocketCount(int count);
    int SocketCount() const { return static_cast<int>(Current().sockets.size()); }

    // Rope edits on the current stage. Each returns "" when done, otherwise why not, in words
    // for the player ("Those sockets are too far apart for a rope").
    std::string AddRope(int from, int to);
    std::string MoveEnd(EndAt end, int socket);
    void RemoveRope(int rope);
    // The rope goes over every other rope of its stage.
    void RaiseRope(int rope);
    // Pins the end, or frees it when it is pinned; a rope has at most one pinned end.
    void TogglePin(EndAt end);

    // The next length of kEditorRopeLengths the rope's ends are within reach for.
    std::string StepLength(int rope);

    // The socket's kind steps on: plain, crumbling, then (while it holds no rope's end) locked
    // by each rope of the stage in turn, and plain again.
    void StepSocket(int socket);

    // A post at `at` on the board (moved onto the posts' grid), or the post at `post` taken away.
    std::string AddPost(glm::vec2 at);
    void RemovePost(int post);

    EndAt EndOnSocket(int socket) const;
    // Within the default rope's reach, or the given rope's.
    bool InReach(int a, int b) const;
    bool InReach(int a, int b, const EditedRope& rope) const;

    void SetFigure(const std::string& figure);
    void SetTitle(const std::string& title);

    // The level as data: the puzzle and the figure, without a layout (see LevelFromEdit).
    LevelData Puzzle() const;

private:
    EditedStage& Mutable() { return _stages[static_cast<std::size_t>(_current)]; }
    void Relay(EditedStage& stage, BoardShape shape, int count);
    void Changed() { ++_revision; }

    std::vector<EditedStage> _stages;
    int _current = 0;
    std::string _figure = "Chevron";
    std::string _title;
    int _revision = 0;
};

// The sockets the editor lays out for a board of `shape` with `count` sockets: the generator's
// layout with a fixed seed, moved onto the share code's half-unit grid where that keeps every
// socket apart (a byte a socket in the code).
std::vector<glm::vec2> EditorSockets(BoardShape shape, int count);

// The edited level as the game plays it: its share code, opened. Fails with the reason when the
// level has none (an empty stage, a figure that cannot draw that many cables, ...).
engine::Result<LevelData> LevelFromEdit(const LevelEditor& editor);

// What the editor's bar says about the level: whether it can be played (and why not), its par
// and difficulty. `problem` is empty when the level can be saved.
struct EditVerdict {
    bool playable = false;
    // The checker refused the stages as they are laid (else the level is not whole yet: an empty
    // stage, a figure too small for its ropes).
    bool unsolvable = false;
    std::string problem;
    int par = 0;
    double difficulty = 0.0;
    int problemStage = -1;  // the stage the problem is in, -1 for the level as a whole
    std::vector<StageReport> stages;
};
EditVerdict CheckEdit(const LevelEditor& editor, const CheckOptions& options = {});

// A checker problem ("file: /stages/1/ropes/2: a rope that ...") in the editor's words.
std::string EditorProblemText(const std::string& problem, int* stage = nullptr);

}  // namespace Game::Level
