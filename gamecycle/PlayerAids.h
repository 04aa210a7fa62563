// What the level bar offers the player while a level is played: taking moves back, restarting
// the level, going back to the level map, and a hint that the guide hand shows. A system of the
// game scene, so that it lives and dies with the level. It keeps the running stage's moves as
// data (rope, handle, from-socket, to-socket) and counts the level's moves against its par.
//
// Nothing here changes how the level plays: an undo is a carry of the rope manager's, ending in
// the same snap as a player's drop, and a hint only shows a move, it never makes one.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/GameSystemBase.h"
#include "level/HintPlanner.h"
#include "level/LevelAsset.h"

namespace Game::Level::Scripts {
class TanglewireLevelBehaviour;
class LevelStage;
}  // namespace Game::Level::Scripts

namespace Game::RopeSystem::Scripts {
class RopeController;
class RopeHandle;
class RopeHandleTarget;
}  // namespace Game::RopeSystem::Scripts

namespace Game::LevelSystem {

class PlayerAids : public Talwick::GameSystemBase<PlayerAids> {
public:
    // OffPlan: the board is not what the puzzle model expects (a hinted move was sent back, or
    // ropes it frees stayed on the board), so the hand points at the undo button instead of
    // showing a move the model would only repeat.
    enum class HintState { Hidden, Planning, Showing, NotFound, OffPlan };

    // The guide's texts.
    static constexpr const char* kPlanningText = "Thinking...";
    static constexpr const char* kNotFoundText = "No hint found here: try undo or restart";
    static constexpr const char* kOffPlanText = "The ropes did not go as planned: undo a move";
    // A board whose handles have rested this long past the stage's 0.75 s has been checked for
    // free ropes at least once: what it still holds, it holds.
    static constexpr double kRestBeforePlanning = 0.5;
    // A rope the model calls free that the stage still holds once every handle has rested this
    // long (seconds) is held by something the model does not see: the stage checks a resting
    // board every 0.25 s from 0.75 s on.
    static constexpr double kOverdueRest = 2.0;
    // The first-level guide, shown once per player: its texts, and the preference key of its
    // own that keeps which of its steps are done (bits: the first level's first move, the
    // second level's, the first cable plugged in).
    static constexpr const char* kGuideBoardText = "Drag a plug to a free socket";
    static constexpr const char* kGuidePictureText = "Plug each cable into a node of its colour";
    static constexpr const char* kGuideKey = "tw_first_level_guide";
    static constexpr int kGuideFirstLevel = 1, kGuideSecondLevel = 2, kGuidePicture = 4;
    // Taught once, the first time a plug is tried whose rope lies under another (bit 8 of the
    // same key).
    static constexpr const char* kGuideHeldText =
        "This rope is under another: free the top one first";
    static constexpr int kGuideHeld = 8;
    // Taught once each, when the first stage with the mechanic starts, one after another where a
    // stage brings several: a pinned plug (bit 16), ropes of other lengths than the usual (32),
    // a padlocked socket (64), a crumbling socket (128), a post (256).
    static constexpr const char* kGuidePinnedText = "A pinned plug stays put: move the others";
    static constexpr int kGuidePinned = 16;
    static constexpr const char* kGuideLengthsText =
        "Ropes differ in length: the lit sockets are in reach";
    static constexpr int kGuideLengths = 32;
    static constexpr const char* kGuideLockText =
        "A padlocked socket opens once the rope of its colour is freed";
    static constexpr int kGuideLock = 64;
    static constexpr const char* kGuideCrumblingText =
        "A cracked socket crumbles once a plug leaves it";
    static constexpr int kGuideCrumbling = 128;
    static constexpr const char* kGuidePostText = "A post catches ropes: carry them clear";
    static constexpr int kGuidePost = 256;

    void OnUpdate() override;

    // The bar's view of the level.
    int LevelNumber() const { return _levelNumber; }  // as the level map shows it, from 1
    // "Level 4", "Endless 12", "Daily Jan 4": what the bar's title says.
    const std::string& Title() const { return _title; }
    // An endless level or the daily puzzle: made, not loaded from a file.
    bool Generated() const { return _generated; }
    int StageNumber() const;  // from 1; the last one after the stages
    int StageCount() const;
    int Moves() const { return _moves; }
    int Par() const { return _parKnown ? _par : -1; }  // -1 until the level tool's search is done
    // What the cables draw ("Chevron"): the level's title, for the victory card.
    std::string FigureName() const;
    // Set once the picture has lit up: whether the level was won within its par, and the coins
    // the win paid into the backpack (-1 before).
    bool WonWithinPar() const { return _wonWithinPar; }
    // The picture's nodes on the screen now (pixels, origin bottom left): the box of the figure
    // the cables draw, none without a picture or a camera.
    std::optional<std::pair<glm::vec2, glm::vec2>> FigureScreenBox() const;
    // The node highest on the screen, for what rises from the figure; none without a picture.
    engine::SceneObject* FigureTopNode() const;
    int CoinsEarned() const { return _coinsEarned; }
    const std::vector<Level::PuzzleMove>& UndoMoves() const { return _undo; }
    // The running stage's board: the socket under each handle (-1: none), collected ropes.
    std::vector<Level::ObservedRope> ObserveBoard() const;

    bool CanUndo() const;
    bool CanRestart() const;
    bool CanHint() const;
    bool CanGoBack() const;

    void Undo();
    void Restart();
    void Back();
    void Hint();

    HintState GetHintState() const { return _hintState; }
    // The hand points at the undo button, which pulses (HintState::OffPlan).
    bool UndoAdvised() const { return _hintState == HintState::OffPlan; }

    // The board found off the plan: the undo depth to take it back to (-1: nothing to take
    // back), and whether the model learns from what it saw. `hinted` says, per move since the
    // stage began or a rope was last collected, whether the hand showed it.
    struct OffPlanAdvice {
        int depth = -1;
        bool learn = false;
    };
    static OffPlanAdvice AdviseOffPlan(const std::vector<bool>& hinted);
    // A hinted drag ended without landing: the game sent it back if it let go of the plug while
    // the finger was still on the hint's way (within `near` of the path from the plug to the
    // socket: refused at pick-up, or over-stretched on the way), or if the finger let go within
    // `near` of the socket. Screen pixels.
    static bool SentBack(glm::vec2 pointer, bool fingerDown, glm::vec2 from, glm::vec2 to,
                         float near);
    // Where the hand starts and ends, in screen pixels, while a hint shows.
    glm::vec2 HintFrom() const { return _hintFrom; }
    glm::vec2 HintTo() const { return _hintTo; }
    std::optional<Level::PuzzleMove> HintedMove() const { return _hintedMove; }
    // Situations the last plan expanded, and the frames it took.
    std::size_t HintExpanded() const { return _hintExpanded; }
    int HintFrames() const { return _hintFrames; }
    // Situations a hint's search may expand before it gives up, for this level until it is left
    // or restarted. Tools lower it to reach the no-plan answer on a board that has a plan.
    void SetHintBudget(std::size_t budget) { _hintBudget = budget; }
    std::size_t HintBudget() const { return _hintBudget; }

protected:
    void OnInitialize() override;
    void OnShutdown() override;
    void OnAllSystemInitialized() override;

private:
    using RopeController = Game::RopeSystem::Scripts::RopeController;
    using RopeHandle = Game::RopeSystem::Scripts::RopeHandle;
    using RopeHandleTarget = Game::RopeSystem::Scripts::RopeHandleTarget;

    Level::Scripts::TanglewireLevelBehaviour* LiveLevel() const;
    Level::Scripts::LevelStage* LiveStage() const;
    bool StagePlayable() const;
    bool BoardResting(double forSeconds) const;
    bool EndingStarted() const;
    void BeginStage(int index);
    // The running stage's socket crumbles once a handle has left it.
    bool LeftCrumbling(int socket) const;
    void StepPar();
    void RewardWin(const std::string& levelName);
    int SocketOf(const RopeHandleTarget* target) const;
    glm::vec2 ScreenOf(const glm::vec3& world) const;

    void OnHandleDropped(RopeHandle* handle, RopeHandleTarget* target);
    void OnCarryEnded(RopeHandle* handle, bool reached);
    void OnHandleSelected(RopeHandle* handle);
    void OnHandleHeld();
    void StepHint();
    bool CameraStill();
    void ShowAid(const std::string& text);
    void StepGuide();
    static int GuideSteps();
    void GuideStepDone(int step);
    void ShowPictureHint();
    void ShowHand();
    // The board differs from the model; `learn` tells the model what the board did instead.
    void FoundOffPlan(const std::function<void()>& learn);
    // While the board is off the plan, the moves down to _offPlanDepth are to be taken back.
    bool OffPlanActive() const {
        return _offPlanDepth >= 0 && static_cast<int>(_undo.size()) > _offPlanDepth;
    }
    void ShowOffPlan();
    void WatchHintedMove();
    void ResolveTriedHint();
    void HideHint();

    std::shared_ptr<const Level::LevelData> _data;
    bool _generated = false;
    std::string _title;
    double _stageStart = 0.0;
    int _levelNumber = 0;
    int _stage = -1;
    std::vector<engine::Ref<RopeHandleTarget>> _sockets;
    std::vector<int> _handleSockets;  // per rope: Handle1's socket, Handle2's socket
    int _collecting = 0;
    std::vector<Level::PuzzleMove> _undo;
    bool _undoing = false;
    int _moves = 0;

    std::vector<std::unique_ptr<Level::PuzzleSearch>> _parSearches;
    int _par = 0;
    bool _parKnown = false;
    bool _starChecked = false;
    bool _wonWithinPar = false;
    int _coinsEarned = -1;

    std::unique_ptr<Level::HintPlanner> _planner;
    enum class Guide { None, Board, Picture };
    Guide _guide = Guide::None;
    // The stage's mechanics not yet taught (their guide bits), in turn: a bit is kept as done
    // once its text is shown, so a lesson the first level's guide crowded out comes next time.
    std::vector<int> _stageLessons;
    static const char* LessonText(int bit);
    bool _teachHeld = false;
    int _plugged = 0;
    std::string _hintText;
    HintState _hintState = HintState::Hidden;
    bool _hintSearchStarted = false;
    std::optional<Level::PuzzleMove> _hintedMove;
    engine::Ref<RopeHandle> _hintHandle;
    engine::Ref<engine::Component> _hintNode;
    glm::vec2 _hintFrom{0.0f}, _hintTo{0.0f};
    glm::vec3 _hintGrip{0.0f};  // where on the plug the hand points, from its centre
    std::size_t _hintExpanded = 0;
    int _hintFrames = 0;
    std::size_t _hintBudget = Level::HintPlanner::kBudget;
    // A hinted move being tried: the finger took the hinted handle.
    std::optional<Level::PuzzleMove> _hintTried;
    // A hinted move landed: once the board has rested, whatever it was to free must be gone.
    bool _watchHinted = false;
    // Per move of _undo: whether it was the move the hint showed.
    std::vector<bool> _undoHinted;
    // Off the plan: the undo depth the board is to be taken back to (-1: on the plan).
    int _offPlanDepth = -1;
    glm::vec2 _lastPointer{0.0f};
    static constexpr int kStillFrames = 3;
    glm::vec3 _lastCamera{0.0f};
    int _stillFrames = 0;

    bool _restarting = false;
    bool _leaving = false;
    // The scene flow's restart opens the level panel itself once the scene is back.
    static inline bool restartOpensPanel_ = false;

    engine::EventToken _dropToken = 0, _carryToken = 0, _selectToken = 0, _heldToken = 0;
};

}  // namespace Game::LevelSystem
