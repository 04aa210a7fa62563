// The kind of an item, a value compared by its text; {"value": "..."} in JSON. No named items
// exist yet.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/StringId.h"

namespace Talwick::TalwickData {

class ItemId : public StringId<ItemId> {
public:
    ItemId() = default;
    explicit ItemId(std::string value) : StringId(std::move(value)) {}

    friend bool operator==(const ItemId& a, const ItemId& b) { return a.SameText(b); }

    // Every named item's text (none are defined), for editing tools.
    static std::vector<std::string> GetAllItemIds() { return {}; }
};

}  // namespace Talwick::TalwickData

template <>
struct std::hash<Talwick::TalwickData::ItemId>
    : Talwick::TalwickData::StringIdHash<Talwick::TalwickData::ItemId> {};
