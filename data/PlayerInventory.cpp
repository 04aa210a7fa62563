// The backpack's item operations.
#include "data/PlayerInventory.h"

#include <algorithm>
#include <stdexcept>

#include "data/GameConfiguration.h"
#include "utils/Exceptions.h"

namespace Talwick::TalwickData {
namespace {
// Marked noreturn because its callers depend on it: GetItemUnsafe ends with this call instead of a
// return, and RemoveItemUnsafe uses its iterator right after it.
[[noreturn]] void NoInstance(std::uint64_t id) {
    throw TalwickUtils::ArgumentException("There is no item in inventory with instance id " +
                                          std::to_string(id));
}
}  // namespace

void PlayerInventory::Initialize() {
    // Drops the earlier subscription first, so calling Initialize again does not leave two
    // handlers answering one currency change. Zero stands for no subscription.
    if (relay_ != 0) _currencies.Updated.Unsubscribe(relay_);
    // The handler captures this, so the inventory must stay at the same address while subscribed.
    relay_ = _currencies.Updated.Subscribe([this] { OnResourceContainerUpdated(); });
}

// Finds the item configuration through the running game and leaves the work to the overload below.
// Without a configuration it throws before anything is changed.
std::uint64_t PlayerInventory::AddItem(const ItemId& itemId, int amount, int level) {
    const GameConfiguration* config = GameConfiguration::Instance();
    if (!config || !config->ItemConfiguration()) {
        throw std::logic_error("PlayerInventory.AddItem: the item configuration is not available");
    }
    return AddItem(*config->ItemConfiguration(), itemId, amount, level);
}

std::uint64_t PlayerInventory::AddItem(const ItemConfiguration& configuration, const ItemId& itemId,
                                       int amount, int level) {
    // A stackable kind joins its existing entry: adding 2 to a stack of 3 with instance id 7 makes
    // 5 and returns 7. The level argument is then ignored. If there is no entry yet, the code goes
    // on to create one.
    if (configuration.IsStackable(itemId)) {
        for (const auto& item : _items) {
            if (item && item->GetItemId() == itemId) {
                item->SetAmount(item->Amount() + amount);
                Updated.Raise();
                return item->InstanceId();
            }
        }
    }
    // The item takes the current number and the counter moves on: at 4, the item gets 4 and the
    // next one 5. Removing items does not turn the counter back.
    const std::uint64_t id = _currentInstanceId++;
    _items.push_back(std::make_shared<InventoryItem>(itemId, id, level, amount));
    // Raised after the item is in the list, because PlayerDataController saves the record on this
    // event and would otherwise write the old contents.
    Updated.Raise();
    return id;
}

// Never returns null, since empty entries are skipped and an unknown id throws. The reference is
// to the list's own pointer, so copy it before adding or removing items.
const std::shared_ptr<InventoryItem>& PlayerInventory::GetItemUnsafe(
    std::uint64_t itemInstanceId) const {
    for (const auto& item : _items) {
        if (item && item->InstanceId() == itemInstanceId) return item;
    }
    NoInstance(itemInstanceId);
}

void PlayerInventory::SetItemLevelUnsafe(std::uint64_t itemInstanceId, int newLevel) {
    GetItemUnsafe(itemInstanceId)->SetLevel(newLevel);
    Updated.Raise();
}

// Sums over entries because a kind that does not stack has one per AddItem call: three entries of
// 1 give 3. An absent kind gives 0.
int PlayerInventory::GetItemAmount(const ItemId& itemId) const {
    int total = 0;
    for (const auto& item : _items) {
        if (item && item->GetItemId() == itemId) total += item->Amount();
    }
    return total;
}

// Takes from the first entry of the kind only; further entries of it are left as they are.
void PlayerInventory::RemoveItemUnsafe(const ItemId& itemId, int removeAmount) {
    auto it = std::find_if(_items.begin(), _items.end(),
                           [&](const auto& item) { return item && item->GetItemId() == itemId; });
    if (it == _items.end()) {
        throw TalwickUtils::ArgumentException("There is no item in inventory with item id " +
                                              itemId.Value());
    }
    (*it)->SetAmount((*it)->Amount() - removeAmount);
    // An entry does not stay at zero: 3 less 3 erases it, while 3 less 2 keeps it with 1.
    if ((*it)->Amount() <= 0) _items.erase(it);
    Updated.Raise();
}

// Removes the whole entry, whatever its amount, unlike the overload by item id.
void PlayerInventory::RemoveItemUnsafe(std::uint64_t itemInstanceId) {
    auto it = std::find_if(_items.begin(), _items.end(), [&](const auto& item) {
        return item && item->InstanceId() == itemInstanceId;
    });
    if (it == _items.end()) NoInstance(itemInstanceId);
    _items.erase(it);
    Updated.Raise();
}

const ItemId& PlayerInventory::GetItemIdOf(std::uint64_t itemInstanceId) const {
    return GetItemUnsafe(itemInstanceId)->GetItemId();
}

// The caller shares ownership through a read-only view: the item outlives its removal from the
// backpack, and later level or amount changes show through it.
std::shared_ptr<const IReadOnlyInventoryItem> PlayerInventory::GetItem(
    std::uint64_t itemInstanceId) const {
    return GetItemUnsafe(itemInstanceId);
}

}  // namespace Talwick::TalwickData
