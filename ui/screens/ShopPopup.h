// The shop, opened from the level map: the board themes of the item catalogue, one row each with
// its look (the board's colour with a rope across it), its name, and one button that buys it for
// coins, puts it in use, or says that it is in use. Coins come only from wins; nothing here is
// sold for money.
#pragma once

#include <string>
#include <vector>

#include "data/ItemId.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/ButtonAddOn.h"
#include "ui/TalUIFrameBase.h"

namespace Game::UISystem::Scripts {

class ShopPopup : public Talwick::TalwickUi::TalPopupBase {
public:
    // One theme's row, as the layout built it.
    struct ThemeRow {
        Talwick::TalwickData::ItemId id;
        int price = 0;
        Talwick::TalwickUi::ButtonAddOn* action = nullptr;
        engine::ui::Image* actionFace = nullptr;
        engine::ui::Image* actionShadow = nullptr;
        engine::ui::Text* actionText = nullptr;
        engine::ui::Image* coin = nullptr;  // beside a price
    };
    enum class RowState { Buy, CannotAfford, Use, InUse };

    engine::ui::Button* _closeButton = nullptr;
    std::vector<ThemeRow> _rows;

    std::string ContextKey() const override { return "ShopPopup"; }
    void Initialize() override;

    // What a theme's row offers now.
    static RowState StateOf(const Talwick::TalwickData::ItemId& id);
    void Refresh();

protected:
    void DoBeforeOpening() override;

private:
    void OnRowClicked(std::size_t row);
    void OnCloseButtonClicked() { Close(); }
};

}  // namespace Game::UISystem::Scripts
