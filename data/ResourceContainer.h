// One integer amount per resource type, with arithmetic and change notification: the player's
// currencies live in one (inside the backpack). Types are listed in the order they were first
// added, and so are they written to JSON; a type without an entry has no amount, which is not
// the same as an entry holding 0. Amounts wrap around on 32-bit overflow, as nothing checks them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/Resource.h"
#include "data/ResourceType.h"
#include "engine/core/Event.h"
#include "utils/ListBackedDictionary.h"

namespace Talwick::TalwickData {

class ResourceContainer {
public:
    class ResourcesDictionary final
        : public TalwickUtils::ListBackedDictionary<ResourceType, std::int32_t> {
    public:
        ResourcesDictionary() = default;
    };

    using Listener = std::function<void(int)>;
    using ListenerToken = std::uint64_t;

    ResourceContainer() = default;
    ResourceContainer(const ResourceContainer&) = delete;
    ResourceContainer& operator=(const ResourceContainer&) = delete;
    ResourceContainer(ResourceContainer&&) = default;
    ResourceContainer& operator=(ResourceContainer&&) = default;

    // Raised after every change of any amount.
    engine::Event<> Updated;

    // The shared empty container that Clone hands out for empty sources. Do not change it.
    static const std::shared_ptr<ResourceContainer>& Empty();

    // The amount; the dictionary's key-not-found error when the type has no entry.
    std::int32_t operator[](const ResourceType& type) const { return _resources.at(type); }
    bool IsEmpty() const;
    std::shared_ptr<ResourceContainer> Clone() const;

    // Called with the new amount of `type` after each change of it, in registration order. The
    // token identifies this registration for UnRegister.
    ListenerToken RegisterForUpdate(const ResourceType& type, Listener listener);
    void UnRegister(const ResourceType& type, ListenerToken token);

    void Add(const Resource& resourceToAdd);
    void Add(const ResourceContainer& resourcesToAdd);
    // Nothing checks that enough is there: amounts may go negative.
    void SubtractUnsafe(const Resource& resourceToSubtract);
    void SubtractUnsafe(const ResourceContainer& resourcesToSubtract);
    void Multiply(int multiplier);
    // Rounded towards negative infinity: 7 x 0.5 is 3, -7 x 0.5 is -4.
    void MultiplyAndRoundFloor(double multiplier);

    // Fails with the key-not-found error for a type without an entry.
    bool HasEnough(const Resource& resource) const;
    bool HasEnough(const ResourceContainer& resourceContainer) const;
    std::int32_t GetAmountUnsafe(const ResourceType& type) const { return (*this)[type]; }
    bool TryGetAmount(const ResourceType& type, std::int32_t& ownedAmount) const;

    // (type, amount) pairs in the order the types were first added.
    auto begin() const { return _resources.begin(); }
    auto end() const { return _resources.end(); }
    std::size_t Count() const { return _resources.size(); }

private:
    void Store(const ResourceType& type, std::int32_t amount);
    void FireUpdate(const ResourceType& type);

    ResourcesDictionary _resources;
    struct Registration {
        ListenerToken token;
        Listener listener;
    };
    TalwickUtils::OrderedHashMap<ResourceType, std::vector<Registration>> _listeners;
    ListenerToken nextToken_ = 1;
};

}  // namespace Talwick::TalwickData
