// The board themes the shop sells. Each is an item of the catalogue (kind "BoardTheme") that gives
// the stage board's colour and a board rope's base colour (the colour a rope has on the board,
// before it is collected and takes its cable colour). A bought theme is an entry of the backpack;
// the theme in use is a preference of its own ("BoardTheme": the item id), so that the player
// record keeps exactly its form. A theme without colours, none chosen, or one no longer owned
// means the levels' own look.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/ItemSpecification.h"
#include "data/Resource.h"

namespace Talwick::TalwickData {

class ItemConfiguration;
class PlayerInventory;

class BoardThemeSpecification final : public ItemSpecification {
public:
    std::string DisplayName;
    // Coins; a price of 0 is owned by every player without being bought.
    Resource Price;
    // Absent: the level's own colour.
    std::optional<glm::vec4> BoardColor;
    std::optional<glm::vec4> RopeColor;

    void ReadExtraFields(const engine::json::Value& entry,
                         const engine::json::Serializer& serializer,
                         const std::string& path) override;
};

struct BoardThemes {
    static constexpr const char* kChosenKey = "BoardTheme";

    // Every theme of the game's catalogue, in the file's order; empty without a catalogue.
    static std::vector<std::shared_ptr<const BoardThemeSpecification>> All();
    static std::shared_ptr<const BoardThemeSpecification> Find(const ItemId& id);
    static std::shared_ptr<const BoardThemeSpecification> Find(const ItemConfiguration& items,
                                                               const ItemId& id);
    // The theme in use: the chosen one while the backpack holds it (or it is free), else none.
    static std::shared_ptr<const BoardThemeSpecification> Chosen();
    static std::shared_ptr<const BoardThemeSpecification> Chosen(const ItemConfiguration& items,
                                                                 const PlayerInventory& backpack);
    static std::string ChosenId();

    // The colours to draw with: the chosen theme's, else the level's own.
    static glm::vec4 BoardColorOr(const glm::vec4& levelColor);
    static glm::vec4 RopeColorOr(const glm::vec4& levelColor);

    static bool Owns(const PlayerInventory& backpack, const BoardThemeSpecification& theme);

    enum class Purchase { Bought, AlreadyOwned, NotEnoughCoins, UnknownTheme };
    // Takes the price from the backpack's coins and adds the theme to it as one entry; nothing
    // changes unless the whole price is there.
    static Purchase Buy(PlayerInventory& backpack, const ItemConfiguration& items,
                        const ItemId& id);
    // Puts an owned theme in use; false (and nothing stored) for one not owned.
    static bool Choose(const ItemConfiguration& items, const PlayerInventory& backpack,
                       const ItemId& id);
};

}  // namespace Talwick::TalwickData
