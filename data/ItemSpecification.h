// The description of one kind of item. Concrete kinds derive from it and register a factory under
// a kind name, so that the item catalogue file can say which kind each entry is; the plain kind
// "Item" carries nothing beyond the common fields.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "data/ItemId.h"

namespace Talwick::TalwickData {

class ItemSpecification {
public:
    virtual ~ItemSpecification() = default;

    ItemId Id;
    std::string Icon;  // image asset name
    // Further units of a stackable item join its existing entry instead of making a new one.
    bool IsStackable = false;

    // Reads the kind's own fields from its catalogue entry (the common fields are read already).
    virtual void ReadExtraFields(const engine::json::Value& entry,
                                 const engine::json::Serializer& serializer,
                                 const std::string& path) {
        (void)entry;
        (void)serializer;
        (void)path;
    }

    using Factory = std::function<std::shared_ptr<ItemSpecification>()>;
    static void RegisterKind(const std::string& kind, Factory factory) {
        Kinds()[kind] = std::move(factory);
    }
    static std::shared_ptr<ItemSpecification> Create(const std::string& kind) {
        auto it = Kinds().find(kind);
        return it == Kinds().end() ? nullptr : it->second();
    }

protected:
    ItemSpecification() = default;

private:
    static std::map<std::string, Factory>& Kinds();
};

// The plain kind: an item with nothing but the common fields.
class BasicItemSpecification final : public ItemSpecification {};

}  // namespace Talwick::TalwickData
