// The level bar's undo, restart, back and hint; see PlayerAids.h.
#include "gamecycle/PlayerAids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "camera/TalCameraManager.h"
#include "data/GameConfiguration.h"
#include "data/PlayerDataController.h"
#include "data/TalPlayerDataManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/BackKey.h"
#include "engine/input/PointerDevice.h"
#include "framework/CustomSceneManager.h"
#include "gamecycle/LevelManager.h"
#include "gamecycle/ParStars.h"
#include "gamecycle/WinReward.h"
#include "level/EndlessLevels.h"
#include "level/LevelStage.h"
#include "level/ObservedBoard.h"
#include "level/OwnLevelPlay.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ropes/RopeManager.h"
#include "ropes/TanglewireInputManager.h"
#include "ui/TalUIManager.h"
#include "ui/screens/FrameScreens.h"
#include "ui/screens/GuideUIController.h"
#include "ui/screens/LevelBar.h"
#include "ui/screens/MainMenuPanel.h"

namespace Game::LevelSystem {
namespace {

using Game::RopeSystem::Scripts::RopeColorConfig;
using Game::RopeSystem::Scripts::RopeHandleTargetColored;
using Game::RopeSystem::Scripts::RopeManager;
using Game::UISystem::Scripts::GuideUIController;

// Searched per frame for the par shown on the bar: the level tool's whole search, spread out as
// the hint's is.
constexpr std::size_t kParSlice = Level::HintPlanner::kSlice;
// A hinted drag released this close to the hinted socket (fraction of the screen's height) was
// the hinted move, tried; sent back, it is not hinted again from there.
constexpr float kTriedNear = 0.06f;

// Prefers the camera manager's camera and falls back to the engine's main one. The result can be
// null, which ScreenOf and CameraStill both test.
engine::Camera* MainCamera() {
    if (engine::Camera* c = TalwickCamera::TalCameraManager::MainCamera()) return c;
    return engine::Camera::Main();
}

// Game time, the clock that stage starts and handle settle times are compared with; mixing in
// another clock would break the rest checks.
double Now() {
    return engine::GameTime().time;
}

}  // namespace

// Looked up on each call, not stored, so a level that is gone or of another kind shows up as null
// instead of a stale pointer.
Level::Scripts::TanglewireLevelBehaviour* PlayerAids::LiveLevel() const {
    auto* manager = LevelManager::Instance();
    return manager ? manager->GameSpecificLevel() : nullptr;
}

Level::Scripts::LevelStage* PlayerAids::LiveStage() const {
    auto* level = LiveLevel();
    return level ? level->CurrentStage() : nullptr;
}

void PlayerAids::OnInitialize() {
    auto* level = LiveLevel();
    if (!level) return;
    const std::string name = level->Owner().Name();
    if (auto own = Level::CurrentOwnLevel(); own && own->name == name) {
        // An own level has no file either, and no number: the bar names it by its title.
        _data = own;
        _generated = true;
        _title = own->title.empty() ? Level::kOwnLevelDefaultTitle : own->title;
    } else if (auto made = Level::CurrentGenerated(); made && made->name == name) {
        // A made level has no file: its data is the one it was built from.
        _data = made;
        _generated = true;
        if (const int endless = Level::EndlessNumber(name); endless > 0) {
            _title = "Endless " + std::to_string(endless);
        } else {
            // "Daily Jan 4": the date as short as the bar's title has room for.
            static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            const std::string date = Level::DateOfDay(Level::DailyDay(name));
            _title = std::string("Daily ") + kMonths[std::stoi(date.substr(5, 2)) - 1] + " " +
                     std::to_string(std::stoi(date.substr(8, 2)));
        }
    } else {
        auto asset = engine::Resources::Get().TryLoad<Level::LevelAsset>("Levels/" + name);
        if (asset && asset.value())
            _data = std::shared_ptr<const Level::LevelData>(asset.value(), &asset.value()->data);
    }
    if (auto* player = Talwick::TalwickData::PlayerDataController::Instance();
        player && !_generated) {
        auto* config = Talwick::TalwickData::GameConfiguration::Instance();
        try {
            if (config && config->LevelConfiguration())
                _levelNumber = config->LevelConfiguration()
                                   ->GetSpecificationOfLevel(player->GetSelectedLevelToPlay())
                                   .LevelOrder() +
                               1;
        } catch (const std::exception&) {
            _levelNumber = 0;  // a level outside the catalogue has no number to show
        }
    }
    if (_title.empty()) _title = "Level " + std::to_string(_levelNumber);
    if (_data) {
        for (const Level::StageData& stage : _data->stages) {
            _parSearches.push_back(std::make_unique<Level::PuzzleSearch>(
                Level::PuzzleBoard::FromStage(stage), Level::PuzzleState::FromStage(stage)));
        }
    }
}

void PlayerAids::OnAllSystemInitialized() {
    if (auto* manager = RopeManager::Instance()) {
        _dropToken = manager->HandleDropped.Subscribe(
            [this](RopeHandle* h, RopeHandleTarget* t) { OnHandleDropped(h, t); });
        _carryToken = manager->CarryEnded.Subscribe(
            [this](RopeHandle* h, bool reached) { OnCarryEnded(h, reached); });
        _heldToken = manager->HandleHeld.Subscribe(
            [this](RopeHandle*, const std::vector<RopeController*>&) { OnHandleHeld(); });
    }
    if (auto* input = Game::RopeSystem::Scripts::TanglewireInputManager::Instance()) {
        _selectToken =
            input->RopeHandleSelected.Subscribe([this](RopeHandle* h) { OnHandleSelected(h); });
    }
    // The bar is the level panel's content. After a restart the scene flow opens the panel.
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    if (restartOpensPanel_) {
        restartOpensPanel_ = false;
    } else if (ui && LiveLevel() && !ui->CurrentPanel()) {
        ui->OpenPanelWithParameters(std::make_shared<Game::UISystem::Scripts::LevelPanelParameters>(
            LiveLevel()->Owner().Name()));
    }
}

void PlayerAids::OnShutdown() {
    if (auto* manager = RopeManager::Instance()) {
        manager->HandleDropped.Unsubscribe(_dropToken);
        manager->CarryEnded.Unsubscribe(_carryToken);
        manager->HandleHeld.Unsubscribe(_heldToken);
    }
    if (auto* input = Game::RopeSystem::Scripts::TanglewireInputManager::Instance())
        input->RopeHandleSelected.Unsubscribe(_selectToken);
    HideHint();
    // The level panel goes with the level, so that the next panel asked for opens at once.
    if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance()) {
        if (ui->CurrentPanel() && ui->CurrentPanel()->ContextKey() == "LevelPanel")
            ui->CloseCurrentPanel();
    }
}

int PlayerAids::StageCount() const {
    auto* level = LiveLevel();
    return level ? static_cast<int>(level->Stages().size()) : 0;
}

// Counts from 1 for display. The index runs one past the last stage when the level ends, so it is
// capped: with 3 stages, index 3 gives min(4, 3) = 3.
int PlayerAids::StageNumber() const {
    auto* level = LiveLevel();
    if (!level) return 0;
    return std::min(level->CurrentStageIndex() + 1, StageCount());
}

// An index at or past the stage count means that no stage is left to play.
bool PlayerAids::EndingStarted() const {
    auto* level = LiveLevel();
    return level && level->CurrentStageIndex() >= static_cast<int>(level->Stages().size());
}

// True when both ends of each rope in play have been settled for longer than forSeconds. One
// moving end or one rope still being collected is enough to fail, and so is a missing stage.
bool PlayerAids::BoardResting(double forSeconds) const {
    auto* stage = LiveStage();
    if (!stage) return false;
    const double now = Now();
    for (RopeController* r : stage->Ropes()) {
        if (r->IsHanged() || r->IsCollectionStarted()) {
            if (!r->IsCollectingCompleted()) return false;  // still collapsing
            continue;
        }
        for (RopeHandle* h : {r->Handle1(), r->Handle2()}) {
            if (!h->IsSettled() || now - h->SettleTimestamp() <= forSeconds) return false;
        }
    }
    return true;
}

// Whether a move may start now: on the board, nothing held or carried, no scene change begun and
// the remaining ropes settled. Unlike BoardResting it does not wait for a collapsing rope, nor for
// any time at rest.
bool PlayerAids::StagePlayable() const {
    auto* level = LiveLevel();
    auto* stage = LiveStage();
    auto* manager = RopeManager::Instance();
    if (!level || !stage || level->IsInPictureState() || !manager) return false;
    if (manager->HasSelectedHandle() || manager->IsCarrying() || _restarting || _leaving)
        return false;
    for (RopeController* r : stage->Ropes()) {
        if (r->IsHanged() || r->IsCollectionStarted()) continue;
        if (!r->Handle1()->IsSettled() || !r->Handle2()->IsSettled()) return false;
    }
    return true;
}

// _undoing blocks a second undo while the first is still being carried, since the history entry is
// removed only when that carry ends.
bool PlayerAids::CanUndo() const {
    return !_undo.empty() && !_undoing && StagePlayable();
}

// Either flag, once set, refuses further presses, so one scene change cannot be started on top of
// another.
bool PlayerAids::CanRestart() const {
    return LiveLevel() && !EndingStarted() && !_restarting && !_leaving &&
           !Talwick::CustomSceneManager::IsChangingScene();
}

bool PlayerAids::CanGoBack() const {
    return CanRestart();
}

// Does not ask for a settled board: a hint may be requested early, and StepHint then waits for
// rest before it plans. In picture mode there must be a loose cable to point at.
bool PlayerAids::CanHint() const {
    auto* level = LiveLevel();
    auto* manager = RopeManager::Instance();
    if (!level || EndingStarted() || _restarting || _leaving || !manager) return false;
    if (manager->HasSelectedHandle() || manager->IsCarrying()) return false;
    if (level->IsInPictureState())
        return level->Picture() && !level->Picture()->LooseRopes().empty();
    return LiveStage() != nullptr;
}

void PlayerAids::BeginStage(int index) {
    _stage = index;
    _stageStart = Now();
    _undo.clear();
    _undoHinted.clear();
    _collecting = 0;
    _sockets.clear();
    _handleSockets.clear();
    _planner.reset();
    _hintTried.reset();
    _watchHinted = false;
    _offPlanDepth = -1;
    HideHint();
    if (!_data || index >= static_cast<int>(_data->stages.size())) return;
    const Level::StageData& data = _data->stages[static_cast<std::size_t>(index)];
    engine::SceneObject& stageObject = LiveStage()->Owner();
    for (std::size_t s = 0; s < data.sockets.size(); ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "Socket%02d", static_cast<int>(s));
        engine::SceneObject* socket = stageObject.Find(name);
        _sockets.emplace_back(socket ? socket->GetComponent<RopeHandleTarget>() : nullptr);
    }
    for (const Level::RopeData& r : data.ropes) {
        _handleSockets.push_back(r.ends[0]);
        _handleSockets.push_back(r.ends[1]);
    }
    _planner = std::make_unique<Level::HintPlanner>(data);
    // The first stage with a mechanic says what it means, once per player.
    auto any = [&data](auto rule) {
        return std::any_of(data.ropes.begin(), data.ropes.end(), rule);
    };
    const std::pair<bool, int> lessons[] = {
        {any([](const Level::RopeData& r) { return r.pinned >= 0; }), kGuidePinned},
        {any([](const Level::RopeData& r) { return r.Reach() != Level::kRopeReach; }),
         kGuideLengths},
        {!data.locks.empty(), kGuideLock},
        {!data.crumbling.empty(), kGuideCrumbling},
        {!data.posts.empty(), kGuidePost},
    };
    _stageLessons.clear();
    for (const auto& [present, bit] : lessons) {
        if (present && (GuideSteps() & bit) == 0) _stageLessons.push_back(bit);
    }
}

const char* PlayerAids::LessonText(int bit) {
    switch (bit) {
        case kGuidePinned:
            return kGuidePinnedText;
        case kGuideLengths:
            return kGuideLengthsText;
        case kGuideLock:
            return kGuideLockText;
        case kGuideCrumbling:
            return kGuideCrumblingText;
        case kGuidePost:
            return kGuidePostText;
        default:
            return "";
    }
}

bool PlayerAids::LeftCrumbling(int socket) const {
    if (!_data || _stage < 0 || _stage >= static_cast<int>(_data->stages.size())) return false;
    const auto& crumbling = _data->stages[static_cast<std::size_t>(_stage)].crumbling;
    return std::find(crumbling.begin(), crumbling.end(), socket) != crumbling.end();
}

// Gives the target's index in the current stage, or -1 if it is not one of its sockets.
int PlayerAids::SocketOf(const RopeHandleTarget* target) const {
    for (std::size_t s = 0; s < _sockets.size(); ++s) {
        if (_sockets[s].Get() == target) return static_cast<int>(s);
    }
    return -1;
}

// Advances each unfinished search by one slice per frame. The par is the sum over the stages, so
// it is published only when the last search is done: stages of 4 and 6 moves give a par of 10.
void PlayerAids::StepPar() {
    if (_parKnown || _parSearches.empty()) return;
    int par = 0;
    bool done = true;
    for (auto& search : _parSearches) {
        if (!search->Done()) {
            search->Step(kParSlice);
            done = done && search->Done();
        }
        par += static_cast<int>(search->Result().moves.size());
    }
    if (!done) return;
    _par = par;
    _parKnown = true;
    // The results are no longer needed; dropping the searches frees their memory.
    _parSearches.clear();
}

void PlayerAids::RewardWin(const std::string& levelName) {
    _wonWithinPar = _parKnown && _moves <= _par;
    // A made level leaves the player record alone (the coins live in it), and has no place on
    // the level map for a star: its win is its own key's.
    if (_generated) {
        _coinsEarned = 0;
        return;
    }
    if (_wonWithinPar) ParStars::Add(levelName);
    _coinsEarned = WinReward::CoinsFor(_wonWithinPar);
    if (auto* player = Talwick::TalwickData::PlayerDataController::Instance()) {
        player->Backpack().Currencies().Add(
            Talwick::TalwickData::Resource(Talwick::TalwickData::ResourceType::Coin, _coinsEarned));
    }
}

std::optional<std::pair<glm::vec2, glm::vec2>> PlayerAids::FigureScreenBox() const {
    auto* level = LiveLevel();
    if (!level || !level->Picture() || !MainCamera()) return std::nullopt;
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool any = false;
    auto grow = [&](const std::vector<Game::RopeSystem::Scripts::RopeHandleTargetColored*>& nodes) {
        for (auto* n : nodes) {
            if (!n) continue;
            const glm::vec2 p = ScreenOf(n->GetTransform().Position());
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            any = true;
        }
    };
    grow(level->Picture()->Handle1Targets());
    grow(level->Picture()->Handle2Targets());
    if (!any) return std::nullopt;
    return std::make_pair(lo, hi);
}

engine::SceneObject* PlayerAids::FigureTopNode() const {
    auto* level = LiveLevel();
    if (!level || !level->Picture() || !MainCamera()) return nullptr;
    engine::SceneObject* top = nullptr;
    float topY = -1e9f;
    for (const auto& nodes :
         {level->Picture()->Handle1Targets(), level->Picture()->Handle2Targets()}) {
        for (auto* n : nodes) {
            if (!n) continue;
            const float y = ScreenOf(n->GetTransform().Position()).y;
            if (y > topY) {
                topY = y;
                top = &n->Owner();
            }
        }
    }
    return top;
}

std::string PlayerAids::FigureName() const {
    if (!_data) return {};
    const Level::LevelData& data = *_data;
    const std::string& name = !data.title.empty() ? data.title : data.picture.figure;
    // Names are written as one word ("LetterE"); the card shows them as words ("Letter E").
    std::string shown;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1])))
            shown += ' ';
        shown += name[i];
    }
    return shown;
}

void PlayerAids::OnUpdate() {
    // The back key is the bar's back button (the UI manager has taken it first if a popup is
    // open).
    if (engine::Runtime::Current().GetService<engine::input::BackKey>().Take()) Back();
    auto* level = LiveLevel();
    if (!level) return;
    StepPar();
    if (level->CurrentStage() && level->CurrentStageIndex() != _stage)
        BeginStage(level->CurrentStageIndex());
    if (auto* stage = LiveStage()) {
        // A collection is where taking moves back stops: the freed rope has left the board.
        int collecting = 0;
        for (RopeController* r : stage->Ropes()) collecting += r->IsCollectionStarted() ? 1 : 0;
        if (collecting > _collecting) {
            _undo.clear();
            _undoHinted.clear();
            _offPlanDepth = -1;
        }
        _collecting = collecting;
    }
    const auto& contact = engine::PointerDevice::Get().Current(0);
    if (contact.down) _lastPointer = contact.position;
    if (_teachHeld && !contact.down) {
        _teachHeld = false;
        ShowAid(kGuideHeldText);
    }
    ResolveTriedHint();
    WatchHintedMove();
    if (_hintState != HintState::Hidden && EndingStarted()) HideHint();
    // The level is won the moment its picture lights up: the star and the coins are given then,
    // not when the card comes, so that leaving at the card loses neither.
    if (!_starChecked && level->Picture() && level->Picture()->WasLit()) {
        _starChecked = true;
        RewardWin(level->Owner().Name());
    }
    if (level->IsInPictureState() && level->Picture()) {
        int plugged = 0;
        for (RopeController* r : level->Picture()->AllCollectedRopes())
            plugged += r->Handle2() && r->Handle2()->ConnectedTargetInPictureMode() ? 1 : 0;
        if (plugged > _plugged && _guide == Guide::Picture) {
            GuideStepDone(kGuidePicture);
            HideHint();
        }
        _plugged = plugged;
    }
    StepGuide();
    // After the first-level guide, which goes first where both have something to say.
    if (!_stageLessons.empty() && StagePlayable() && _hintState == HintState::Hidden &&
        !contact.down && _guide == Guide::None) {
        const int bit = _stageLessons.front();
        _stageLessons.erase(_stageLessons.begin());
        Talwick::TalwickData::TalPlayerDataManager::SetIntPlayerPref(kGuideKey, GuideSteps() | bit);
        ShowAid(LessonText(bit));
    }
    StepHint();
    if (_hintState == HintState::Showing) {
        // The hand follows its plug (a hanging end swings; the camera may still be moving).
        RopeHandle* h = _hintHandle.Get();
        if (!h) {
            HideHint();
        } else {
            _hintFrom = ScreenOf(h->GetTransform().Position() + _hintGrip);
            if (auto* node = _hintNode.Get()) _hintTo = ScreenOf(node->GetTransform().Position());
            if (auto* guide = GuideUIController::Instance()) guide->SetDragPath(_hintFrom, _hintTo);
        }
    }
}

void PlayerAids::ResolveTriedHint() {
    if (!_hintTried) return;
    auto* manager = RopeManager::Instance();
    if (manager && manager->HasSelectedHandle()) return;
    // The hinted drag ended without landing: sent back by the game, or let go elsewhere.
    const auto& contact = engine::PointerDevice::Get().Current(0);
    const float h = static_cast<float>(engine::Runtime::Current().screen.height);
    const bool sentBack = SentBack(_lastPointer, contact.down, _hintFrom, _hintTo, kTriedNear * h);
    const Level::PuzzleMove tried = *_hintTried;
    _hintTried.reset();
    if (!sentBack || !_planner) return;
    FoundOffPlan([this, tried] { _planner->Refused(tried); });
}

void PlayerAids::WatchHintedMove() {
    if (!_watchHinted || !_planner || !StagePlayable()) return;
    if (!BoardResting(kOverdueRest)) return;
    _watchHinted = false;
    const auto board = ObserveBoard();
    _planner->Observe(board);
    const auto overdue = _planner->Overdue(board);
    if (!overdue.empty()) FoundOffPlan([this, overdue] { _planner->StillTangled(overdue); });
}

PlayerAids::OffPlanAdvice PlayerAids::AdviseOffPlan(const std::vector<bool>& hinted) {
    // A move of the player's own may have left something the model cannot see (a rope hooked
    // under another): the board goes back to before the first of them, and the model learns
    // nothing from a board it could not know. Reached by hinted moves alone, the board differs
    // from the model itself: the model learns what the board did, and the last move is taken
    // back, so that the hint plans again from where the two last agreed.
    for (std::size_t i = 0; i < hinted.size(); ++i) {
        if (!hinted[i]) return {static_cast<int>(i), false};
    }
    return {static_cast<int>(hinted.size()) - 1, true};
}

bool PlayerAids::SentBack(glm::vec2 pointer, bool fingerDown, glm::vec2 from, glm::vec2 to,
                          float near) {
    if (!fingerDown) return glm::length(pointer - to) < near;
    const glm::vec2 way = to - from;
    const float along =
        glm::dot(way, way) > 0.0f
            ? glm::clamp(glm::dot(pointer - from, way) / glm::dot(way, way), 0.0f, 1.0f)
            : 0.0f;
    return glm::length(pointer - (from + along * way)) < near;
}

void PlayerAids::FoundOffPlan(const std::function<void()>& learn) {
    const OffPlanAdvice advice = AdviseOffPlan(_undoHinted);
    if (advice.learn) learn();
    _offPlanDepth = advice.depth;
    if (OffPlanActive() && (_hintState == HintState::Hidden || _hintState == HintState::Planning)) {
        ShowOffPlan();
    }
}

void PlayerAids::ShowOffPlan() {
    auto* bar = Game::UISystem::Scripts::LevelBar::Shown();
    glm::vec2 at(0.0f);
    if (bar && bar->_undoButton) {
        if (auto* rect = bar->_undoButton->Owner().GetComponent<engine::ui::RectTransform>())
            at = glm::vec2(rect->Position());
    }
    HideHint();
    _hintState = HintState::OffPlan;
    _hintFrom = _hintTo = at;
    if (auto* guide = GuideUIController::Instance()) {
        guide->ToggleVisibility(true);
        guide->SetText(kOffPlanText);
        guide->ShowHand(true);
        guide->MoveHandTo(glm::vec3(at, 0.0f), GuideUIController::HandAnimationType::Click);
    }
}

std::vector<Level::ObservedRope> PlayerAids::ObserveBoard() const {
    auto* stage = LiveStage();
    if (!stage || !_data || _stage < 0) return {};
    return Level::ObserveRopes(_data->stages[static_cast<std::size_t>(_stage)], stage->Ropes());
}

glm::vec2 PlayerAids::ScreenOf(const glm::vec3& world) const {
    engine::Camera* camera = MainCamera();
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(0.0f);
}

void PlayerAids::OnHandleDropped(RopeHandle* handle, RopeHandleTarget* target) {
    auto* stage = LiveStage();
    if (!stage) return;
    const auto ropes = stage->Ropes();
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        for (int e = 0; e < 2; ++e) {
            if ((e == 0 ? ropes[i]->Handle1() : ropes[i]->Handle2()) != handle) continue;
            const int to = SocketOf(target);
            const std::size_t slot = 2 * i + static_cast<std::size_t>(e);
            if (to < 0 || slot >= _handleSockets.size()) return;
            const int from = _handleSockets[slot];
            _handleSockets[slot] = to;
            const bool hinted = _hintTried && _hintTried->rope == static_cast<int>(i) &&
                                _hintTried->end == e && _hintTried->target == to;
            _hintTried.reset();
            if (from == to) return;  // put back where it was: no move
            const Level::PuzzleMove move{static_cast<int>(i), e, to, from};
            _undo.push_back(move);
            _undoHinted.push_back(hinted);
            // A socket crumbled under it: the way back is gone, as it is past a collection.
            if (LeftCrumbling(from)) {
                _undo.clear();
                _undoHinted.clear();
            }
            ++_moves;
            if (_planner) _planner->Moved(move);
            // The player moved on instead of taking moves back: the hint plans from here.
            _offPlanDepth = -1;
            _watchHinted = hinted;
            if (_guide == Guide::Board)
                GuideStepDone(_levelNumber == 1 ? kGuideFirstLevel : kGuideSecondLevel);
            return;
        }
    }
}

// Only starts the carry back. The history, the socket table and the move count change in
// OnCarryEnded, once the handle has arrived.
void PlayerAids::Undo() {
    if (!CanUndo()) return;
    const Level::PuzzleMove m = _undo.back();
    RopeController* rope = LiveStage()->Ropes()[static_cast<std::size_t>(m.rope)];
    RopeHandle* handle = m.end == 0 ? rope->Handle1() : rope->Handle2();
    RopeHandleTarget* target = m.from >= 0 && m.from < static_cast<int>(_sockets.size())
                                   ? _sockets[static_cast<std::size_t>(m.from)].Get()
                                   : nullptr;
    // Without a socket to return to nothing is started, and the entry stays in the history.
    if (!target) return;
    HideHint();
    if (RopeManager::Instance()->CarryTo(handle, target)) _undoing = true;
}

void PlayerAids::OnCarryEnded(RopeHandle* handle, bool reached) {
    if (!_undoing) return;
    _undoing = false;
    if (!reached || _undo.empty()) return;  // sent back: the move stays to be taken back
    const Level::PuzzleMove m = _undo.back();
    _undo.pop_back();
    if (!_undoHinted.empty()) _undoHinted.pop_back();
    const std::size_t slot = 2 * static_cast<std::size_t>(m.rope) + static_cast<std::size_t>(m.end);
    if (slot < _handleSockets.size()) _handleSockets[slot] = m.from;
    if (_planner) _planner->Moved({m.rope, m.end, m.from, m.target});
    if (!OffPlanActive()) _offPlanDepth = -1;
    _watchHinted = false;
    (void)handle;
    if (_moves > 0) --_moves;
}

void PlayerAids::Restart() {
    if (!CanRestart()) return;
    _restarting = true;
    HideHint();
    // Tells the next OnAllSystemInitialized to leave the opening of the panel to the scene flow.
    restartOpensPanel_ = true;
    Talwick::CustomSceneManager::RestartScene();
}

void PlayerAids::Back() {
    if (!CanGoBack()) return;
    _leaving = true;
    HideHint();
    // Back from an own level: to the panel it was played from (My levels, the editor).
    if (const auto* own = Level::CurrentOwnRequest()) {
        const std::string back = own->returnPanel.empty() ? "MainMenuPanel" : own->returnPanel;
        Level::ClearOwnLevelRequest();
        Talwick::CustomSceneManager::LoadMainMenuScene();
        if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance()) ui->OpenPanelWithName(back);
        return;
    }
    // Back from a made level: the menu's play button means the campaign again.
    if (_generated) Level::ClearGeneratedRequest();
    if (_levelNumber > 0)
        Game::UISystem::Scripts::MainMenuPanel::ReturnToLevelOrder = _levelNumber - 1;
    Talwick::CustomSceneManager::LoadMainMenuScene();
    if (auto* ui = Talwick::TalwickUi::TalUIManager::Instance())
        ui->OpenPanelWithName("MainMenuPanel");
}

void PlayerAids::Hint() {
    if (!CanHint()) return;
    // The empty text marks a hint the player asked for: the planning text shows while the search
    // runs and is cleared when the hand appears. The guide passes a text of its own, which stays.
    ShowAid("");
}

// Puts away any earlier aid and enters the Planning state. Nothing is searched here; StepHint does
// that over the following frames.
void PlayerAids::ShowAid(const std::string& text) {
    HideHint();
    _hintState = HintState::Planning;
    _hintSearchStarted = false;
    _hintFrames = 0;
    _hintText = text;
    if (auto* guide = GuideUIController::Instance()) {
        guide->ToggleVisibility(true);
        guide->ShowHand(false);
        guide->SetText(text.empty() ? kPlanningText : text);
    }
}

void PlayerAids::OnHandleHeld() {
    // The rule is shown on the board (the plug shakes, the ropes over it glow); said in words
    // once, with the hint's hand on a move that frees the top rope.
    if ((GuideSteps() & kGuideHeld) != 0) return;
    const int done = GuideSteps();
    Talwick::TalwickData::TalPlayerDataManager::SetIntPlayerPref(kGuideKey, done | kGuideHeld);
    _teachHeld = true;  // shown once the touch is over (taking a plug hides every aid)
}

// The completed steps are bits of one stored number, 0 meaning that none is done.
int PlayerAids::GuideSteps() {
    return Talwick::TalwickData::TalPlayerDataManager::GetIntPlayerPref(kGuideKey, 0);
}

void PlayerAids::GuideStepDone(int step) {
    _guide = Guide::None;
    const int done = GuideSteps();
    // Adds the step's bit without touching the others, so with 1 stored, step 2 saves 3. A step
    // already stored causes no write.
    if ((done & step) == 0)
        Talwick::TalwickData::TalPlayerDataManager::SetIntPlayerPref(kGuideKey, done | step);
}

// The first-level guide: the first move in each of the first two levels, and the first cables
// the first time picture mode opens. Each waits until the player's finger is off the board and
// shows again after a drop that did not land, until one does.
void PlayerAids::StepGuide() {
    auto* level = LiveLevel();
    auto* manager = RopeManager::Instance();
    if (!level || EndingStarted() || _restarting || _leaving) return;
    // A guide is chosen only while none is running. The board guide also needs the first stage
    // with no move made, so a player who has already begun is not interrupted.
    if (_guide == Guide::None) {
        const int done = GuideSteps();
        if (level->IsInPictureState()) {
            if ((done & kGuidePicture) == 0) _guide = Guide::Picture;
        } else if (level->CurrentStage() && level->CurrentStageIndex() == 0 && _moves == 0 &&
                   (_levelNumber == 1 || _levelNumber == 2) &&
                   (done & (_levelNumber == 1 ? kGuideFirstLevel : kGuideSecondLevel)) == 0) {
            _guide = Guide::Board;
        }
        if (_guide == Guide::None) return;
    }
    if (_guide == Guide::Board && level->IsInPictureState()) {
        _guide = Guide::None;  // the stage was cleared some other way: its guide has served
        return;
    }
    // Picking up a handle hides the aid, so a hidden aid with nothing held or carried means that
    // the step is still open and is shown again. The NotFound state is not Hidden, so a failed
    // search is not restarted each frame.
    if (_hintState == HintState::Hidden && manager && !manager->HasSelectedHandle() &&
        !manager->IsCarrying()) {
        ShowAid(_guide == Guide::Board ? kGuideBoardText : kGuidePictureText);
    }
}

// Counts calls in a row in which the camera moved less than 0.0001 units, and any larger move
// starts the count over. Each call counts as a frame, so it must be called at most once per frame.
bool PlayerAids::CameraStill() {
    engine::Camera* camera = MainCamera();
    if (!camera) return false;
    const glm::vec3 at = camera->GetTransform().Position();
    _stillFrames = glm::length(at - _lastCamera) < 1e-4f ? _stillFrames + 1 : 0;
    _lastCamera = at;
    return _stillFrames >= kStillFrames;
}

void PlayerAids::StepHint() {
    if (_hintState != HintState::Planning) return;
    // The hand points at places on the screen: it waits for the view to hold still.
    const bool still = CameraStill();
    if (LiveLevel()->IsInPictureState()) {
        if (still) ShowPictureHint();
        return;
    }
    auto* stage = LiveStage();
    if (!stage || !_planner) {
        HideHint();
        return;
    }
    if (!_hintSearchStarted) {
        // Plan from a board that has settled and been checked, so that what it shows is what
        // the game sees: the stage's first check comes 2 s in, every check waits for rest.
        const double rest = RopeHandle::_stabilizationDuration + kRestBeforePlanning;
        if (Now() - _stageStart < Level::Scripts::LevelStage::kUntangleStartDelay + rest ||
            !BoardResting(rest) || !still) {
            return;
        }
        const auto board = ObserveBoard();
        _planner->Observe(board);
        const auto overdue = _planner->Overdue(board);
        if (!overdue.empty()) {
            if (!BoardResting(kOverdueRest)) return;  // the stage may collect them yet
            FoundOffPlan([this, overdue] { _planner->StillTangled(overdue); });
        }
        // Off the plan, a hint would show a move of a model the board does not follow.
        if (OffPlanActive()) {
            ShowOffPlan();
            return;
        }
        _planner->Start(_hintBudget);
        _hintSearchStarted = true;
    }
    ++_hintFrames;
    const Level::HintPlanner::Status status = _planner->Step();
    _hintExpanded = _planner->Expanded();
    if (status == Level::HintPlanner::Status::Planning) return;
    if (status != Level::HintPlanner::Status::Found) {
        _hintState = HintState::NotFound;
        if (auto* guide = GuideUIController::Instance()) guide->SetText(kNotFoundText);
        return;
    }
    _hintedMove = _planner->Move();
    _hintGrip = glm::vec3(0.0f);
    RopeController* rope = stage->Ropes()[static_cast<std::size_t>(_hintedMove->rope)];
    _hintHandle = _hintedMove->end == 0 ? rope->Handle1() : rope->Handle2();
    _hintNode = _sockets[static_cast<std::size_t>(_hintedMove->target)].Get();
    ShowHand();
}

void PlayerAids::ShowPictureHint() {
    Level::Scripts::PictureView* picture = LiveLevel()->Picture();
    if (!picture || picture->LooseRopes().empty()) {
        HideHint();
        return;
    }
    // A cable whose end a touch takes, and the spot where it does: hanging ends may hang in front
    // of each other or of their own first end. The hand points at that spot.
    const glm::vec3 offsets[] = {{0, 0, 0},           {0.15f, 0, 0},      {-0.15f, 0, 0},
                                 {0, 0.15f, 0},       {0, -0.15f, 0},     {0.25f, 0.25f, 0},
                                 {-0.25f, -0.25f, 0}, {0.25f, -0.25f, 0}, {-0.25f, 0.25f, 0}};
    const auto& screen = engine::Runtime::Current().screen;
    RopeController* rope = nullptr;
    for (RopeController* candidate : picture->LooseRopes()) {
        if (!candidate->Handle1()->ConnectedTargetInPictureMode()) continue;
        for (const glm::vec3& o : offsets) {
            const glm::vec2 at = ScreenOf(candidate->Handle2()->GetTransform().Position() + o);
            const glm::vec2 viewport = at / glm::vec2(screen.width, screen.height);
            if (Game::RopeSystem::Scripts::TanglewireInputManager::HandleUnder(viewport) ==
                candidate->Handle2()) {
                rope = candidate;
                _hintGrip = o;
                break;
            }
        }
        if (rope) break;
    }
    if (!rope) return;  // no end can be taken just now (arriving, swinging): next frame
    RopeHandleTargetColored* plugged = rope->Handle1()->ConnectedTargetInPictureMode();
    RopeHandleTargetColored* node = nullptr;
    for (RopeHandleTargetColored* n : picture->Handle2Targets()) {
        if (n->ColliderEnabled() &&
            RopeColorConfig::PlugsInto(plugged->ColorKey(), n->ColorKey())) {
            node = n;
            break;
        }
    }
    if (!node) {
        HideHint();
        return;
    }
    _hintHandle = rope->Handle2();
    _hintNode = node;
    ShowHand();
}

// Both references must be set before this call, since they are used untested. The path worked out
// here is the starting one; OnUpdate renews it each frame while the hand is showing.
void PlayerAids::ShowHand() {
    _hintState = HintState::Showing;
    _hintFrom = ScreenOf(_hintHandle->GetTransform().Position() + _hintGrip);
    _hintTo = ScreenOf(_hintNode->GetTransform().Position());
    if (auto* guide = GuideUIController::Instance()) {
        guide->ToggleVisibility(true);
        guide->SetText(_hintText);
        guide->ShowHand(true);
        guide->MoveHandAlong(_hintFrom, _hintTo);
    }
}

void PlayerAids::HideHint() {
    const bool shown = _hintState != HintState::Hidden;
    _hintState = HintState::Hidden;
    _hintedMove.reset();
    _hintHandle = nullptr;
    _hintNode = nullptr;
    if (!shown) return;
    if (auto* guide = GuideUIController::Instance()) {
        guide->StopDrag();
        guide->DoHandAnimation(GuideUIController::HandAnimationType::None);
        guide->ToggleVisibility(false);
    }
}

// Picking up any handle puts the aid away. If it is the hinted plug on the board, the move is
// first copied to _hintTried, because HideHint clears _hintedMove; OnUpdate then judges how the
// drag ended.
void PlayerAids::OnHandleSelected(RopeHandle* handle) {
    if (_hintState == HintState::Showing && handle == _hintHandle.Get() && _hintedMove &&
        !LiveLevel()->IsInPictureState()) {
        _hintTried = _hintedMove;
    }
    HideHint();
}

TW_REGISTER_COMPONENT(PlayerAids)

}  // namespace Game::LevelSystem
