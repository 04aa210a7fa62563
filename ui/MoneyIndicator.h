// The coin counter: shows the player's coins, counts to a new amount while its icon pulses, and
// can fly coin particles from a screen point into its icon.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace Talwick::TalwickUi {

class MoneyIndicator : public engine::Component {
public:
    engine::ui::Text* _collectibleAmountText = nullptr;
    engine::ui::Image* Icon = nullptr;
    std::shared_ptr<const engine::ObjectTemplate> ParticlesPrefab;
    bool _showWithAbbrevation = false;
    static constexpr glm::vec3 _iconOriginalScale{1.0f, 1.0f, 1.0f};

    void OnCoinEarnedAt(glm::vec3 position);
    void OnCoinSpent() { UpdateView(false); }
    void UpdateView(bool isInstant);
    void ChangeAmountTo(int newAmount, bool isInstant);
    int ShownAmount() const { return _amount; }
    // Coins already in the backpack that the counter does not show yet: they are on their way
    // (the win's coins, until the first of them reaches the icon of OnCoinEarnedAt).
    void HoldBack(int coins) { _heldBack = coins; }
    bool Pulsing() const { return _scaleTween.IsActive(); }

    void Awake() override;
    void OnEnable() override { UpdateView(true); }
    void OnDestroy() override;

protected:
    virtual void SetAmountText(int amount);

private:
    engine::Tween _scaleTween;
    engine::Tween _moneyChangeTween;
    int _amount = 0;
    int _heldBack = 0;
};

}  // namespace Talwick::TalwickUi
