// One owned item instance of the backpack: which item, its instance id (unique within the
// inventory), level and amount. IReadOnlyInventoryItem is the view handed to other code.
#pragma once

#include <cstdint>

#include "data/ItemId.h"

namespace Talwick::TalwickData {

// Has getters and no setters, so code holding this view can follow level and amount but not change
// them.
class IReadOnlyInventoryItem {
public:
    virtual ~IReadOnlyInventoryItem() = default;
    virtual const ItemId& GetItemId() const = 0;
    virtual std::uint64_t InstanceId() const = 0;
    virtual std::int32_t Level() const = 0;
    virtual std::int32_t Amount() const = 0;
};

// The item id and instance id have no setters; level and amount are the parts meant to change
// during an item's life.
class InventoryItem final : public IReadOnlyInventoryItem {
public:
    InventoryItem(ItemId itemId, std::uint64_t instanceId, std::int32_t level, std::int32_t amount)
        : itemId_(std::move(itemId)), instanceId_(instanceId), level_(level), amount_(amount) {}

    // Returns a reference into this object, so copy the id if it must outlive the item.
    const ItemId& GetItemId() const override { return itemId_; }
    std::uint64_t InstanceId() const override { return instanceId_; }
    std::int32_t Level() const override { return level_; }
    std::int32_t Amount() const override { return amount_; }

    // Replaces the amount and does not add to it: with 3 held, SetAmount(2) leaves 2, so a caller
    // adding units passes the new total.
    void SetAmount(std::int32_t newAmount) { amount_ = newAmount; }
    void SetLevel(std::int32_t newLevel) { level_ = newLevel; }

    // Ties JSON names to the private members. Renaming one here changes the stored form.
    static void DescribeJson(engine::json::Members<InventoryItem>& m) {
        m.Field("ItemId", &InventoryItem::itemId_);
        m.Field("InstanceId", &InventoryItem::instanceId_);
        m.Field("Level", &InventoryItem::level_);
        m.Field("Amount", &InventoryItem::amount_);
    }

private:
    friend struct engine::json::Access;
    // Private, so other code has to supply the four values; the friend above can still make a
    // blank item to fill from JSON.
    InventoryItem() = default;

    ItemId itemId_;
    std::uint64_t instanceId_ = 0;
    std::int32_t level_ = 0;
    std::int32_t amount_ = 0;
};

}  // namespace Talwick::TalwickData
