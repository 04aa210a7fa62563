// The UI's links to other systems, with the state they keep while those are not running; see
// UiLinks.h.
#include "ui/UiLinks.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "camera/TalCameraManager.h"
#include "data/GameConfiguration.h"
#include "data/PlayerDataController.h"
#include "data/TalPlayerDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "feedback/HapticController.h"
#include "feedback/TalSoundManager.h"
#include "framework/CustomSceneManager.h"
#include "level/EndlessLevels.h"
#include "level/OwnLevelPlay.h"
#include "ui/TalUIManager.h"
#include "ui/UiSprites.h"

namespace Talwick::TalwickUi {

namespace {

struct FallbackState {
    int maxReached = 0;
    std::string selected = "Level000";
    bool sound = true;
    bool haptic = true;
    int coins = 0;
    bool endless = false;
    engine::Event<> currenciesUpdated;
    // An own level asked for while a scene change was running, started once it is done.
    std::function<void()> afterSceneChange;
};

// The table is a function-local static, so it is built on first use and does not depend on the
// order in which other static objects are initialised. Callers get the table itself, so a link
// replaced through it is seen by everyone until the next reset.
UiLinks& Current() {
    static UiLinks links = UiLinks::ToGameSystems();
    return links;
}

// The comma expression registers the reset during static initialisation and yields true. The reset
// assigns into the existing table, so references from Get stay valid, while links replaced by a
// test and the values in the old state are dropped.
const bool kResetRegistered =
    (engine::Runtime::AddStaticReset([] { Current() = UiLinks::ToGameSystems(); }), true);

}  // namespace

UiLinks& UiLinks::Get() {
    (void)kResetRegistered;
    return Current();
}

UiLinks UiLinks::ToGameSystems() {
    using TalwickData::GameConfiguration;
    using TalwickData::PlayerDataController;
    auto state = std::make_shared<FallbackState>();
    auto levels = []() -> const TalwickData::LevelConfiguration* {
        auto* c = GameConfiguration::Instance();
        return c ? c->LevelConfiguration() : nullptr;
    };
    UiLinks l;
    l.maxReachedLevelId = [state] {
        auto* p = PlayerDataController::Instance();
        return p ? p->MaxReachedLevelId() : state->maxReached;
    };
    l.setSelectedLevelToPlay = [state](const std::string& id) {
        if (auto* p = PlayerDataController::Instance()) {
            p->SetSelectedLevelToPlay(TalwickData::LevelId(id));
        } else {
            state->selected = id;
        }
    };
    l.levelCount = [levels] {
        const auto* c = levels();
        return c ? static_cast<int>(c->AllLevels().size()) : 26;
    };
    l.levelIdFromOrder = [levels](int order) {
        if (const auto* c = levels()) return c->GetLevelIdFromLevelOrder(order).Value();
        if (order < 0 || order >= 26) {
            throw std::out_of_range("No level with order " + std::to_string(order));
        }
        char name[16];
        std::snprintf(name, sizeof name, "Level%03d", order);
        return std::string(name);
    };
    // The game controller's StartSelectedLevel: close the current panel, then load the level.
    l.startSelectedLevel = [] {
        if (auto* m = TalUIManager::Instance()) m->CloseCurrentPanel();
        CustomSceneManager::LoadGameScene();
    };
    l.endlessUnlocked = [state] {
        auto* p = PlayerDataController::Instance();
        return p ? p->TryGetProgressOfLevel(TalwickData::LevelId::Level025) : state->endless;
    };
    l.nextEndlessNumber = [] {
        return std::max(1, TalwickData::TalPlayerDataManager::GetIntPlayerPref(
                               Game::Level::kEndlessLevelKey, 1));
    };
    l.startEndless = [] {
        Game::Level::ClearOwnLevelRequest();
        Game::Level::RequestEndless(UiLinks::Get().nextEndlessNumber());
        UiLinks::Get().startSelectedLevel();
    };
    l.startDaily = [] {
        Game::Level::ClearOwnLevelRequest();
        Game::Level::RequestDaily(Game::Level::Today());
        UiLinks::Get().startSelectedLevel();
    };
    l.dailyStreak = [] {
        using TalwickData::TalPlayerDataManager;
        const Game::Level::DailyStreak streak{
            TalPlayerDataManager::GetIntPlayerPref(Game::Level::kDailyLastWonKey, -1),
            TalPlayerDataManager::GetIntPlayerPref(Game::Level::kDailyStreakKey, 0)};
        return streak.Current(Game::Level::Today());
    };
    l.startCampaign = [] {
        Game::Level::ClearGeneratedRequest();
        Game::Level::ClearOwnLevelRequest();
    };
    l.playOwnLevel = [state](const Game::Level::LevelData& level, const std::string& returnPanel) {
        auto start = [level, returnPanel] {
            Game::Level::ClearGeneratedRequest();
            Game::Level::RequestOwnLevel(level, returnPanel);
            UiLinks::Get().startSelectedLevel();
        };
        if (!CustomSceneManager::IsChangingScene()) return start();
        // A change under way refuses another, and the menu's pages are up (and tappable) a few
        // frames before the scene of the level just left is gone: the tap is kept and the level
        // starts once the change is done. A later tap meanwhile replaces it (one level starts).
        const bool waiting = static_cast<bool>(state->afterSceneChange);
        state->afterSceneChange = std::move(start);
        if (waiting) return;
        auto token = std::make_shared<engine::EventToken>();
        *token = CustomSceneManager::SceneChanged.Subscribe([state, token] {
            CustomSceneManager::SceneChanged.Unsubscribe(*token);
            std::exchange(state->afterSceneChange, {})();
        });
    };
    l.endLevelWithSuccess = [] {
        engine::Log::Error("The victory button has no level manager to end the level with.");
    };
    // Sound and haptics go to their systems once those run; before that (and in tests without
    // them) the switches live in memory.
    l.soundEffectsEnabled = [state] {
        auto* s = TalwickFeedback::TalSoundManager::Instance();
        return s ? s->SoundsEffectsEnabled() : state->sound;
    };
    l.toggleSoundEffects = [state](bool on) {
        if (auto* s = TalwickFeedback::TalSoundManager::Instance()) {
            s->ToggleSoundEffects(on);
        } else {
            state->sound = on;
        }
    };
    l.hapticEnabled = [state] {
        auto* h = TalwickFeedback::HapticController::Instance();
        return h ? h->HapticEnabled() : state->haptic;
    };
    l.toggleHaptic = [state](bool on) {
        if (auto* h = TalwickFeedback::HapticController::Instance()) {
            h->ToggleHaptic(on);
        } else {
            state->haptic = on;
        }
    };
    l.playSoundEffect = [](const std::string& clip, bool randomPitch) {
        auto* s = TalwickFeedback::TalSoundManager::Instance();
        if (!s || clip.empty()) return;
        if (auto c = engine::Audio::Get().Clip(clip)) s->PlaySoundEffect(*c, randomPitch);
    };
    l.coinAmount = [state] {
        auto* p = PlayerDataController::Instance();
        if (!p) return state->coins;
        std::int32_t coins = 0;
        p->Backpack().Currencies().TryGetAmount(TalwickData::ResourceType::Coin, coins);
        return static_cast<int>(coins);
    };
    l.currenciesUpdated = [state] {
        auto* p = PlayerDataController::Instance();
        return p ? &p->Backpack().Currencies().Updated : &state->currenciesUpdated;
    };
    // Without a main camera a point stays where it is (headless tests of the UI alone).
    l.worldToScreenPoint = [](glm::vec3 p) {
        // The scene's own main camera when the camera system holds none (as the colour symbols
        // and the hand do): a world point is never a screen point.
        engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
        if (!camera) camera = engine::Camera::Main();
        return camera ? camera->WorldToScreenPoint(p) : p;
    };
    l.levelMapSprite = [levels](MapSprite which) {
        const auto* c = levels();
        std::string name;
        switch (which) {
            case MapSprite::ButtonReached:
                name = c ? c->CompletedLevelSelectionButtonBackground() : UiSprites::kButtonReached;
                break;
            case MapSprite::ButtonLocked:
                name = c ? c->InCompleteLevelSelectionButtonBackground() : UiSprites::kButtonLocked;
                break;
            case MapSprite::RouteCompleted:
                name = c ? c->CompletedLevelSelectionButtonRouteBackground()
                         : UiSprites::kRouteDotCompleted;
                break;
            case MapSprite::RouteOpen:
                name = c ? c->InCompleteLevelSelectionButtonRouteBackground()
                         : UiSprites::kRouteDotOpen;
                break;
        }
        return UiSprites::Get(name);
    };
    l.fallbackState = state;
    return l;
}

}  // namespace Talwick::TalwickUi
