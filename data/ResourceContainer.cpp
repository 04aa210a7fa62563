// Currency and material amounts with arithmetic and change notification.
#include "data/ResourceContainer.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"

namespace Talwick::TalwickData {
namespace {
// Two's-complement arithmetic without the undefined behaviour of signed overflow.
std::int32_t Wrap(std::uint32_t v) {
    // Values from 2147483648 up become negative: 4294967295 turns into -1.
    return static_cast<std::int32_t>(v);
}
// 2147483647 + 1 gives -2147483648.
std::int32_t AddWrapping(std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// Keeps the low 32 bits of the product: 65536 x 65536 gives 0.
std::int32_t MulWrapping(std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Created on first use. The reference lets the reset below replace the pointer itself.
std::shared_ptr<ResourceContainer>& EmptySlot() {
    static std::shared_ptr<ResourceContainer> empty = [] {
        // The callback calls EmptySlot again, so it must run only after this initializer has
        // finished.
        engine::Runtime::AddStaticReset([] {
            // Somebody may have changed the shared container; a new runtime gets a clean one.
            if (EmptySlot() && !EmptySlot()->IsEmpty())
                EmptySlot() = std::make_shared<ResourceContainer>();
        });
        return std::make_shared<ResourceContainer>();
    }();
    return empty;
}
}  // namespace

const std::shared_ptr<ResourceContainer>& ResourceContainer::Empty() {
    return EmptySlot();
}

// The identity test comes first: the shared container counts as empty even if something was stored
// in it.
bool ResourceContainer::IsEmpty() const {
    return this == EmptySlot().get() || _resources.empty();
}

// Copies the amounts but no listeners. An empty source yields the shared instance, not an
// independent container.
std::shared_ptr<ResourceContainer> ResourceContainer::Clone() const {
    if (IsEmpty()) return Empty();
    auto copy = std::make_shared<ResourceContainer>();
    for (const auto& [type, amount] : _resources) copy->_resources.set(type, amount);
    return copy;
}

// Tokens come from one counter for all types, starting at 1. The listener is not called on
// registration, only on later changes.
ResourceContainer::ListenerToken ResourceContainer::RegisterForUpdate(const ResourceType& type,
                                                                      Listener listener) {
    const ListenerToken token = nextToken_++;
    if (auto* list = _listeners.find(type)) {
        list->push_back({token, std::move(listener)});
    } else {
        _listeners.set(type, {{token, std::move(listener)}});
    }
    return token;
}

// Searches only the list of the given type, so it must be the type used to register; an unknown
// token changes nothing.
void ResourceContainer::UnRegister(const ResourceType& type, ListenerToken token) {
    auto* list = _listeners.find(type);
    if (!list) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        if (it->token == token) {
            // A reverse iterator's base() lies one element further on, so it is advanced first:
            // for the last of three entries, base() is the end and next(it).base() is index 2.
            // Erasing invalidates the iterators, hence the immediate return.
            list->erase(std::next(it).base());
            return;
        }
    }
}

// Writes silently; the arithmetic methods follow it with FireUpdate.
void ResourceContainer::Store(const ResourceType& type, std::int32_t amount) {
    _resources.set(type, amount);
}

// Needs an entry for the type, so Store has to come first. The type's own listeners run before the
// general Updated event.
void ResourceContainer::FireUpdate(const ResourceType& type) {
    if (const auto* list = _listeners.find(type); list && !list->empty()) {
        // Read once: every listener of this round gets this amount, even if an earlier one changes
        // it again.
        const std::int32_t amount = _resources.at(type);
        // A copy: a listener may register or unregister while being called.
        const auto snapshot = *list;
        for (const auto& r : snapshot) r.listener(amount);
    }
    Updated.Raise();
}

// A missing type counts as 0, so adding 0 to it still creates an entry and notifies.
void ResourceContainer::Add(const Resource& resourceToAdd) {
    const std::int32_t* have = _resources.find(resourceToAdd.Type());
    Store(resourceToAdd.Type(), AddWrapping(have ? *have : 0, resourceToAdd.Amount()));
    FireUpdate(resourceToAdd.Type());
}

void ResourceContainer::SubtractUnsafe(const Resource& resourceToSubtract) {
    const std::int32_t* have = _resources.find(resourceToSubtract.Type());
    // Negated as unsigned because -2147483648 has no positive counterpart; it stays itself.
    // Subtracting 5 from a missing type stores -5.
    const std::int32_t negated = Wrap(0u - static_cast<std::uint32_t>(resourceToSubtract.Amount()));
    Store(resourceToSubtract.Type(), AddWrapping(have ? *have : 0, negated));
    FireUpdate(resourceToSubtract.Type());
}

void ResourceContainer::Add(const ResourceContainer& resourcesToAdd) {
    assert(&resourcesToAdd != this && "a container must not be added to itself");
    // Notifies once per type, so listeners can see a state where only some of the types are added.
    for (const auto& [type, amount] : resourcesToAdd) Add(Resource(type, amount));
}

void ResourceContainer::SubtractUnsafe(const ResourceContainer& resourcesToSubtract) {
    assert(&resourcesToSubtract != this && "a container must not be subtracted from itself");
    for (const auto& [type, amount] : resourcesToSubtract) SubtractUnsafe(Resource(type, amount));
}

void ResourceContainer::Multiply(int multiplier) {
    // Listeners run inside the loop and may change the container, so it walks a copy. The products
    // therefore use the amounts from before the first notification.
    const std::vector<std::pair<ResourceType, std::int32_t>> snapshot(_resources.begin(),
                                                                      _resources.end());
    for (const auto& [type, amount] : snapshot) {
        Store(type, MulWrapping(amount, multiplier));
        FireUpdate(type);
    }
}

void ResourceContainer::MultiplyAndRoundFloor(double multiplier) {
    const std::vector<std::pair<ResourceType, std::int32_t>> snapshot(_resources.begin(),
                                                                      _resources.end());
    for (const auto& [type, amount] : snapshot) {
        // A plain cast would cut towards zero; floor turns -3 x 0.5 = -1.5 into -2.
        double v = std::floor(static_cast<double>(amount) * multiplier);
        // Callers stay inside the 32-bit range; a result outside it is clamped rather than
        // converted with undefined behaviour.
        if (std::isnan(v)) v = 0.0;
        // The NaN check has to precede this, since fmax ignores a NaN and would yield the minimum.
        // Both limits are exact as doubles, so the cast below stays in range.
        v = std::fmin(std::fmax(v, std::numeric_limits<std::int32_t>::min()),
                      std::numeric_limits<std::int32_t>::max());
        Store(type, static_cast<std::int32_t>(v));
        FireUpdate(type);
    }
}

bool ResourceContainer::HasEnough(const Resource& resource) const {
    return (*this)[resource.Type()] >= resource.Amount();
}

// Stops at the first shortfall: with 3 Coin owned, a cost of 5 Coin and then 1 Wood returns false
// without looking up Wood. An empty cost is always met.
bool ResourceContainer::HasEnough(const ResourceContainer& resourceContainer) const {
    for (const auto& [type, amount] : resourceContainer) {
        if (!HasEnough(Resource(type, amount))) return false;
    }
    return true;
}

bool ResourceContainer::TryGetAmount(const ResourceType& type, std::int32_t& ownedAmount) const {
    if (const std::int32_t* v = _resources.find(type)) {
        ownedAmount = *v;
        return true;
    }
    // The out value is always set; only the return value tells a missing entry from one holding 0.
    ownedAmount = 0;
    return false;
}

}  // namespace Talwick::TalwickData
