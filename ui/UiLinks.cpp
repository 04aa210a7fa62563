// The UI's links to other systems and their in-memory stand-ins; see UiLinks.h.
#include "ui/UiLinks.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "feedback/HapticController.h"
#include "feedback/TalSoundManager.h"

namespace Talwick::Ui {

namespace {

struct StandInState {
    int maxReached = 0;
    std::string selected = "Level000";
    bool sound = true;
    bool haptic = true;
    int coins = 0;
    engine::Event<> currenciesUpdated;
};

UiLinks& Current() {
    static UiLinks links = UiLinks::StandIns();
    return links;
}

const bool kResetRegistered =
    (engine::Runtime::AddStaticReset([] { Current() = UiLinks::StandIns(); }), true);

}  // namespace

UiLinks& UiLinks::Get() {
    (void)kResetRegistered;
    return Current();
}

UiLinks UiLinks::StandIns() {
    using engine::ui::MakeSprite;
    using Shape = engine::ui::Sprite::Shape;
    auto state = std::make_shared<StandInState>();
    UiLinks l;
    l.maxReachedLevelId = [state] { return state->maxReached; };
    l.setSelectedLevelToPlay = [state](const std::string& id) { state->selected = id; };
    l.levelCount = [] { return 26; };
    l.levelIdFromOrder = [](int order) {
        if (order < 0 || order >= 26) {
            throw std::out_of_range("No level with order " + std::to_string(order));
        }
        char name[16];
        std::snprintf(name, sizeof name, "Level%03d", order);
        return std::string(name);
    };
    l.startSelectedLevel = [] {};
    l.endLevelWithSuccess = [] {};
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
    l.coinAmount = [state] { return state->coins; };
    l.currenciesUpdated = &state->currenciesUpdated;
    l.worldToScreenPoint = [](glm::vec3 p) { return p; };
    // Reached levels are warm orange discs, locked ones cool grey; the route dots follow.
    l.completedLevelSelectionButtonBackground =
        MakeSprite("LevelButtonReached", Shape::Circle, 0.0f, {1.0f, 0.62f, 0.18f, 1.0f});
    l.inCompleteLevelSelectionButtonBackground =
        MakeSprite("LevelButtonLocked", Shape::Circle, 0.0f, {0.55f, 0.58f, 0.66f, 1.0f});
    l.completedLevelSelectionButtonRouteBackground =
        MakeSprite("RouteDotCompleted", Shape::Circle, 0.0f, {1.0f, 0.78f, 0.3f, 1.0f});
    l.inCompleteLevelSelectionButtonRouteBackground =
        MakeSprite("RouteDotLocked", Shape::Circle, 0.0f, {0.4f, 0.42f, 0.5f, 1.0f});
    l.standInState = state;
    return l;
}

}  // namespace Talwick::Ui
