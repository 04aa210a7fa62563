// The item catalogue and the upgrade table. The catalogue is read from the configuration file's
// "_items" list (each entry: its kind, "id", "icon", "isStackable" and the kind's own fields) and
// becomes searchable by Initialize; before that every look-up fails.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "data/ItemId.h"
#include "data/ItemSpecification.h"
#include "data/UpgradeSpecifications.h"
#include "engine/core/Result.h"

namespace Talwick::TalwickData {

class ItemConfiguration {
public:
    ItemConfiguration() = default;
    ItemConfiguration(UpgradeSpecifications upgrades,
                      std::vector<std::shared_ptr<ItemSpecification>> items)
        : _upgradeSpecifications(std::move(upgrades)), _itemSpecifications(std::move(items)) {}

    // Builds the searchable catalogue from the configured descriptions.
    void Initialize();

    // The catalogue look-ups fail with the map's key-not-found error for an unknown item.
    bool IsStackable(const ItemId& itemId) const {
        return GetSpecificationOfItem(itemId).IsStackable;
    }
    const ItemSpecification& GetSpecificationOfItem(const ItemId& itemId) const;
    // Fails with std::bad_cast when the entry is of another kind.
    template <class T>
    std::shared_ptr<T> GetSpecificationOfItem(const ItemId& itemId) const {
        const auto& entry = Entry(itemId);
        if (!entry) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(entry);
        if (!typed) throw std::bad_cast();
        return typed;
    }
    template <class T>
    bool TryGetItemSpecification(const ItemId& itemId, std::shared_ptr<T>& specification) const {
        auto it = _allItems.find(itemId);
        specification = it == _allItems.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
        return specification != nullptr;
    }
    template <class T>
    bool IsTypeOf(const ItemId& itemId) const {
        std::shared_ptr<T> unused;
        return TryGetItemSpecification<T>(itemId, unused);
    }
    const std::string& GetIconOf(const ItemId& itemId) const {
        return GetSpecificationOfItem(itemId).Icon;
    }
    const Resource& GetUpgradeCostOfLevel(int level) const {
        return _upgradeSpecifications.GetUpgradeCostOfLevel(level);
    }

    const UpgradeSpecifications& Upgrades() const { return _upgradeSpecifications; }
    std::size_t ItemCount() const { return _allItems.size(); }
    // The configured descriptions in the file's order (the shop lists its themes so).
    const std::vector<std::shared_ptr<ItemSpecification>>& Specifications() const {
        return _itemSpecifications;
    }

    // The configuration file's text; the message names the file, the place and what was
    // expected. The result is not initialised yet.
    static engine::Result<std::shared_ptr<ItemConfiguration>> FromText(const std::string& file,
                                                                       const std::string& text);

private:
    void BuildAllItemsBuffer();
    const std::shared_ptr<ItemSpecification>& Entry(const ItemId& itemId) const;

    UpgradeSpecifications _upgradeSpecifications;
    std::vector<std::shared_ptr<ItemSpecification>> _itemSpecifications;
    std::unordered_map<ItemId, std::shared_ptr<ItemSpecification>, ItemId::ValueComparerType,
                       ItemId::ValueComparerType>
        _allItems;
};

}  // namespace Talwick::TalwickData
