// The one shape of the game's string-valued identifiers (GameId and the level and rope ids built
// on it, ItemId, ResourceType): an optional text, compared, hashed and written by that text, and
// {"value": "..."} in JSON. Each identifier says itself what equality means for it: the item and
// resource kinds compare their texts, GameId also its concrete class.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/json/Json.h"

namespace Talwick::TalwickData {

template <class Derived>
class StringId {
public:
    // The text; empty when the identifier holds none (HasValue() is false then).
    const std::string& Value() const { return value_ ? *value_ : Empty(); }
    bool HasValue() const { return value_.has_value(); }
    const std::string& ToString() const { return Value(); }
    operator const std::string&() const { return Value(); }
    // Hash of the text; 0 for an identifier without one.
    std::size_t GetHashCode() const { return value_ ? std::hash<std::string>{}(*value_) : 0; }

    // Equality (the identifier's own ==) and hash for keyed collections of identifiers.
    struct ValueComparerType {
        bool operator()(const Derived& a, const Derived& b) const { return a == b; }
        std::size_t operator()(const Derived& id) const { return id.GetHashCode(); }
    };
    static constexpr ValueComparerType ValueComparer{};

    template <class T>
    static void DescribeJson(engine::json::Members<T>& m) {
        m.Field("value", &StringId::value_);
    }

protected:
    StringId() = default;
    explicit StringId(std::string value) : value_(std::move(value)) {}

    // Ordinal equality of the texts; two identifiers without text are equal.
    bool SameText(const StringId& other) const { return value_ == other.value_; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::optional<std::string> value_;
};

// std::hash for an identifier, by its text.
template <class Id>
struct StringIdHash {
    std::size_t operator()(const Id& id) const { return id.GetHashCode(); }
};

}  // namespace Talwick::TalwickData
