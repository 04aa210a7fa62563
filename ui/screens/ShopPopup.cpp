// The shop; see ShopPopup.h.
#include "ui/screens/ShopPopup.h"

#include "data/BoardTheme.h"
#include "data/GameConfiguration.h"
#include "data/PlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "ui/UiConfiguration.h"
#include "ui/UiLinks.h"

namespace Game::UISystem::Scripts {

using Talwick::TalwickData::BoardThemes;
using Talwick::TalwickData::ItemId;
using Talwick::TalwickData::PlayerDataController;

namespace {

// The faces of the row's button: white labels on each at 4.5:1 or more.
constexpr glm::vec4 kBuyFace{0.12f, 0.49f, 0.25f, 1.0f};
constexpr glm::vec4 kUseFace{0.13f, 0.37f, 0.78f, 1.0f};
constexpr glm::vec4 kInUseFace{0.36f, 0.38f, 0.45f, 1.0f};
constexpr glm::vec4 kCannotFace{0.4f, 0.41f, 0.46f, 1.0f};

}  // namespace

// Each listener captures its row's index by value, and the click looks the row up in _rows. The
// rows must therefore be filled before this runs and keep their order afterwards; a row added
// later would get no listener here.
void ShopPopup::Initialize() {
    TalPopupBase::Initialize();
    if (_closeButton) _closeButton->onClick.Subscribe(this, &ShopPopup::OnCloseButtonClicked);
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].action) _rows[i].action->AddListenerOnClick([this, i] { OnRowClicked(i); });
    }
}

// Coins and the chosen theme may have changed while the popup was closed, so the rows are worked
// out again at each opening.
void ShopPopup::DoBeforeOpening() {
    TalPopupBase::DoBeforeOpening();
    Refresh();
}

// Ownership is tested before the balance, so a theme already owned is not offered for sale again
// however many coins are left. An unknown theme or a player without a record gives CannotAfford,
// which Refresh turns into a greyed price that takes no click.
ShopPopup::RowState ShopPopup::StateOf(const ItemId& id) {
    auto theme = BoardThemes::Find(id);
    auto* player = PlayerDataController::Instance();
    if (!theme || !player || !player->Record()) return RowState::CannotAfford;
    if (BoardThemes::Owns(player->Backpack(), *theme)) {
        // No choice yet means the levels' own look: the free theme that keeps it is in use.
        auto chosen = BoardThemes::Chosen();
        // With no choice stored, a theme priced 0 without a board or rope colour reads as in use,
        // while an owned one priced 0 with a board colour still offers USE.
        const bool inUse =
            chosen ? chosen->Id == id
                   : theme->Price.Amount() == 0 && !theme->BoardColor && !theme->RopeColor;
        return inUse ? RowState::InUse : RowState::Use;
    }
    return player->Backpack().Currencies().HasEnough(theme->Price) ? RowState::Buy
                                                                   : RowState::CannotAfford;
}

// The label shows the price stored in the row, but StateOf compares the balance with the theme's
// own Price, so whoever fills the rows must keep the two equal.
void ShopPopup::Refresh() {
    for (ThemeRow& row : _rows) {
        const RowState state = StateOf(row.id);
        glm::vec4 face = kBuyFace;
        std::string label;
        switch (state) {
            case RowState::Buy:
            case RowState::CannotAfford:
                face = state == RowState::Buy ? kBuyFace : kCannotFace;
                label = std::to_string(row.price);
                break;
            case RowState::Use:
                face = kUseFace;
                label = "USE";
                break;
            case RowState::InUse:
                face = kInUseFace;
                label = "IN USE";
                break;
        }
        const bool priced = state == RowState::Buy || state == RowState::CannotAfford;
        if (row.actionText) {
            row.actionText->text = label;
            // A price stands right of its coin; the words fill the button.
            if (auto* r = row.actionText->Owner().GetComponent<engine::ui::RectTransform>())
                r->SetAnchoredPosition({priced ? 30.0f : 0.0f, 0.0f});
        }
        if (row.coin) row.coin->Owner().SetActive(priced);
        if (row.actionFace) row.actionFace->color = face;
        // The shadow is the face at 60% brightness with its alpha kept: green 0.49 becomes 0.294,
        // alpha stays 1.
        if (row.actionShadow) row.actionShadow->color = face * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
        if (row.action)
            row.action->SetInteractable(state == RowState::Buy || state == RowState::Use);
    }
}

// The state is computed again at the click rather than taken from the last Refresh. The && makes
// the purchase run only for a row in state Buy, and the coin sound follows only a purchase that
// went through.
void ShopPopup::OnRowClicked(std::size_t index) {
    if (index >= _rows.size()) return;
    auto* player = PlayerDataController::Instance();
    const auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    if (!player || !player->Record() || !config || !config->ItemConfiguration()) return;
    const ItemId& id = _rows[index].id;
    // A theme bought is put in use at once: that is what it was bought for.
    if (StateOf(id) == RowState::Buy &&
        BoardThemes::Buy(player->Backpack(), *config->ItemConfiguration(), id) ==
            BoardThemes::Purchase::Bought) {
        const auto* ui = Talwick::TalwickUi::UiConfiguration::Current();
        if (ui && Talwick::TalwickUi::UiLinks::Get().playSoundEffect)
            Talwick::TalwickUi::UiLinks::Get().playSoundEffect(ui->CoinTakenSound(), false);
    }
    // Comes after the purchase because an owned row in state Use takes this same path, skipping
    // the block above.
    BoardThemes::Choose(*config->ItemConfiguration(), player->Backpack(), id);
    // Every row is redrawn, since choosing one theme also changes the row that was in use before.
    Refresh();
}

TW_REGISTER_COMPONENT(ShopPopup)

}  // namespace Game::UISystem::Scripts
