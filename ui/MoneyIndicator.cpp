// The coin counter; see MoneyIndicator.h.
#include "ui/MoneyIndicator.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiParticleEmitter.h"
#include "ui/IntegerExtensions.h"
#include "ui/UiConfiguration.h"
#include "ui/UiLinks.h"

namespace Talwick::TalwickUi {

// Keeps the coin text in step with the player's coins. A currency event or enabling the component
// leads through UpdateView to ChangeAmountTo, which counts the shown amount to the new one while
// the icon pulses. Coins held back are left out of the total until a flying particle reaches the
// icon.
void MoneyIndicator::Awake() {
    // The handler stays on the currencies' event for good (the event may outlive the
    // indicator, or go first at shut-down); it does nothing once the indicator is gone.
    auto& link = UiLinks::Get().currenciesUpdated;
    if (engine::Event<>* updated = link ? link() : nullptr) {
        std::weak_ptr<bool> life = Life();
        updated->Subscribe([this, life] {
            if (auto alive = life.lock(); alive && *alive) OnCoinSpent();
        });
    }
}

void MoneyIndicator::OnDestroy() {
    _scaleTween.Kill();
    _moneyChangeTween.Kill();
}

void MoneyIndicator::UpdateView(bool isInstant) {
    // With 120 coins owned and 50 held back, the counter shows 70.
    ChangeAmountTo(UiLinks::Get().coinAmount() - _heldBack, isInstant);
}

void MoneyIndicator::ChangeAmountTo(int newAmount, bool isInstant) {
    // Completing: a running count writes its end value and resets the icon first.
    _scaleTween.Kill(true);
    _moneyChangeTween.Kill(true);
    engine::Transform* icon = Icon ? &Icon->GetTransform() : nullptr;
    if (icon) {
        icon->SetLocalScale(_iconOriginalScale);
        // The pulse loops without end, so it relies on the count's OnComplete below to stop it.
        _scaleTween = engine::Tween::Scale(*icon, _iconOriginalScale * 1.05f, 0.02f);
        _scaleTween.SetLoops(-1, engine::LoopType::Yoyo);
    }
    // The count starts from the amount shown now, and a duration of 0 serves the instant case.
    _moneyChangeTween =
        engine::Tween::To([this] { return _amount; }, [this](int v) { _amount = v; }, newAmount,
                          isInstant ? 0.0f : 0.3f);
    _moneyChangeTween.SetLink(Owner())
        .OnUpdate([this] { SetAmountText(_amount); })
        .OnComplete([icon] {
            if (!icon) return;
            // Stopping the pulse can leave the icon at any size up to 1.05, hence the reset that
            // follows.
            engine::Tween::KillAll(icon);
            icon->SetLocalScale(_iconOriginalScale);
        });
}

void MoneyIndicator::SetAmountText(int amount) {
    if (!_collectibleAmountText) return;
    _collectibleAmountText->text =
        _showWithAbbrevation ? IntegerExtensions::AsAbbreviated(amount) : std::to_string(amount);
}

void MoneyIndicator::OnCoinEarnedAt(glm::vec3 position) {
    if (!ParticlesPrefab) return;
    auto* emitter = ParticlesPrefab->InstantiateComponent<engine::ui::UiParticleEmitter>(&Owner());
    if (!emitter) return;
    if (auto* r = emitter->Owner().GetComponent<engine::ui::RectTransform>()) {
        r->SetPosition(position);
    }
    emitter->attractor = Icon ? Icon->Owner().GetComponent<engine::ui::RectTransform>() : nullptr;
    emitter->ParticleFinished.Subscribe([this] {
        // The first particle to arrive releases the whole held amount at once; later ones find 0
        // here and only refresh the view and play the sound.
        _heldBack = 0;
        UpdateView(false);
        const UiConfiguration* config = UiConfiguration::Current();
        if (config && UiLinks::Get().playSoundEffect) {
            UiLinks::Get().playSoundEffect(config->CoinTakenSound(), false);
        }
    });
    engine::SceneObject* o = &emitter->Owner();
    // The emitter is needed until its last particle is done, so its object is destroyed only then.
    emitter->LastParticleFinished.Subscribe([o] { o->GetRuntime().Destroy(o); });
}

}  // namespace Talwick::TalwickUi
