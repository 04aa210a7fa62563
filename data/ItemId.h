// The kind of an item, a value compared by its text; {"value": "..."} in JSON. No named items
// exist yet.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace Talwick::TalwickData {

class ItemId {
public:
    ItemId() = default;
    explicit ItemId(std::string value) : value_(std::move(value)) {}

    const std::string& Value() const { return value_ ? *value_ : Empty(); }
    bool HasValue() const { return value_.has_value(); }
    const std::string& ToString() const { return Value(); }
    operator const std::string&() const { return Value(); }
    std::size_t GetHashCode() const { return value_ ? std::hash<std::string>{}(*value_) : 0; }

    friend bool operator==(const ItemId& a, const ItemId& b) { return a.value_ == b.value_; }

    // Equality and hash for maps keyed by item: ordinal text, 0 for no text.
    struct ValueComparerType {
        bool operator()(const ItemId& a, const ItemId& b) const { return a == b; }
        std::size_t operator()(const ItemId& id) const { return id.GetHashCode(); }
    };
    static constexpr ValueComparerType ValueComparer{};

    // Every named item's text (none are defined), for editing tools.
    static std::vector<std::string> GetAllItemIds() { return {}; }

    template <class T>
    static void DescribeJson(engine::json::Members<T>& m) {
        m.Field("value", &ItemId::value_);
    }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::optional<std::string> value_;
};

}  // namespace Talwick::TalwickData

template <>
struct std::hash<Talwick::TalwickData::ItemId> {
    std::size_t operator()(const Talwick::TalwickData::ItemId& id) const {
        return id.GetHashCode();
    }
};
