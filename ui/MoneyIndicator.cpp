// The coin counter; see MoneyIndicator.h.
#include "ui/MoneyIndicator.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiParticleEmitter.h"
#include "ui/IntegerExtensions.h"
#include "ui/UiConfiguration.h"
#include "ui/UiLinks.h"

namespace Talwick::Ui {

void MoneyIndicator::Awake() {
    if (engine::Event<>* updated = UiLinks::Get().currenciesUpdated) {
        _subscribedTo = updated;
        _subscription = updated->Subscribe([this] { OnCoinSpent(); }, this);
    }
}

void MoneyIndicator::OnDestroy() {
    KillTween(_scaleTween);
    KillTween(_moneyChangeTween);
    // Only unsubscribe while the links still hand out the same event (the stand-ins may have
    // been replaced, and the old event destroyed with them).
    if (_subscribedTo && UiLinks::Get().currenciesUpdated == _subscribedTo) {
        _subscribedTo->Unsubscribe(_subscription);
    }
}

void MoneyIndicator::UpdateView(bool isInstant) {
    ChangeAmountTo(UiLinks::Get().coinAmount(), isInstant);
}

void MoneyIndicator::ChangeAmountTo(int newAmount, bool isInstant) {
    KillTween(_scaleTween, true);
    KillTween(_moneyChangeTween, true);
    engine::Transform* icon = Icon ? &Icon->GetTransform() : nullptr;
    if (icon) {
        icon->SetLocalScale(_iconOriginalScale);
        _scaleTween = UiTween::To([icon] { return icon->LocalScale().x; },
                                  [icon](float v) { icon->SetLocalScale(glm::vec3(v)); }, 1.05f,
                                  0.02f);
        _scaleTween->SetYoyoForever().SetTarget(&icon->Owner());
    }
    const float from = static_cast<float>(_amount);
    auto value = std::make_shared<float>(from);
    _moneyChangeTween = UiTween::To([from] { return from; },
                                    [this, value](float v) {
                                        *value = v;
                                        _amount = static_cast<int>(std::lround(v));
                                    },
                                    static_cast<float>(newAmount), isInstant ? 0.0f : 0.3f);
    _moneyChangeTween->SetTarget(&Owner())
        .OnUpdate([this] { SetAmountText(_amount); })
        .OnComplete([this, icon] {
            KillTween(_scaleTween);
            if (icon) icon->SetLocalScale(_iconOriginalScale);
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
        UpdateView(false);
        auto config = UiConfiguration::Load();
        if (config && UiLinks::Get().playSoundEffect) {
            UiLinks::Get().playSoundEffect(config->CoinTakenSound(), false);
        }
    });
    engine::SceneObject* o = &emitter->Owner();
    emitter->LastParticleFinished.Subscribe([o] { o->GetRuntime().Destroy(o); });
}

}  // namespace Talwick::Ui
