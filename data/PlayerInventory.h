// The backpack: the player's currencies and owned items. Every change of the items raises
// Updated (the player data controller saves on it); currency changes do so too once Initialize
// has run. Instance ids are handed out from a counter that only grows and is saved with the
// record, so an id is never reused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/InventoryItem.h"
#include "data/ItemConfiguration.h"
#include "data/ResourceContainer.h"
#include "engine/core/Event.h"

namespace Talwick::TalwickData {

class PlayerInventory {
public:
    PlayerInventory() { _items.reserve(32); }
    PlayerInventory(const PlayerInventory&) = delete;
    PlayerInventory& operator=(const PlayerInventory&) = delete;

    engine::Event<> Updated;

    ResourceContainer& Currencies() { return _currencies; }
    const ResourceContainer& Currencies() const { return _currencies; }

    // From now on every currency change raises Updated as well.
    void Initialize();

    // Asks the game's item configuration whether the item stacks; the overload with a
    // configuration is for callers that hold one.
    std::uint64_t AddItem(const ItemId& itemId, int amount, int level);
    std::uint64_t AddItem(const ItemConfiguration& configuration, const ItemId& itemId, int amount,
                          int level);
    void SetItemLevelUnsafe(std::uint64_t itemInstanceId, int newLevel);
    int GetItemAmount(const ItemId& itemId) const;
    // Takes from the first entry of the item only; removes it at 0 or less. An item the
    // inventory does not hold is an argument error and changes nothing.
    void RemoveItemUnsafe(const ItemId& itemId, int removeAmount);
    void RemoveItemUnsafe(std::uint64_t itemInstanceId);
    const ItemId& GetItemIdOf(std::uint64_t itemInstanceId) const;
    // A live view: later changes of the entry show through it.
    std::shared_ptr<const IReadOnlyInventoryItem> GetItem(std::uint64_t itemInstanceId) const;

    const std::vector<std::shared_ptr<InventoryItem>>& Items() const { return _items; }
    std::uint64_t CurrentInstanceId() const { return _currentInstanceId; }

    static void DescribeJson(engine::json::Members<PlayerInventory>& m) {
        m.Field("_currencies", &PlayerInventory::_currencies);
        m.Field("_items", &PlayerInventory::_items);
        m.Field("_currentInstanceId", &PlayerInventory::_currentInstanceId);
        m.Property("Currencies", [](const PlayerInventory& p) -> const ResourceContainer& {
            return p._currencies;
        });
    }

private:
    const std::shared_ptr<InventoryItem>& GetItemUnsafe(std::uint64_t itemInstanceId) const;
    void OnResourceContainerUpdated() { Updated.Raise(); }

    ResourceContainer _currencies;
    std::vector<std::shared_ptr<InventoryItem>> _items;
    std::uint64_t _currentInstanceId = 0;
    engine::EventToken relay_ = 0;
};

}  // namespace Talwick::TalwickData
