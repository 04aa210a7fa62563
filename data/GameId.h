// Base of the game's string-valued identifiers (levels, ropes). Identifiers compare by value: one
// read back from a save or an asset is a different object from the named one but equal to it.
// `==` and EqualsObject also require the same concrete class (a LevelId is never == a RopeId
// with the same text); the typed Equals compares the text alone. In JSON an identifier is
// {"value": "..."}.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/json/Json.h"

namespace Talwick::TalwickData {

class GameId {
public:
    virtual ~GameId() = default;
    GameId(const GameId&) = default;
    GameId& operator=(const GameId&) = default;
    GameId(GameId&&) = default;
    GameId& operator=(GameId&&) = default;

    // The text; empty when the identifier holds none (HasValue() is false then).
    const std::string& Value() const { return value_ ? *value_ : Empty(); }
    bool HasValue() const { return value_.has_value(); }
    const std::string& ToString() const { return Value(); }
    operator const std::string&() const { return Value(); }

    // Ordinal equality of the two texts, whatever the classes.
    bool Equals(const GameId& other) const { return this == &other || value_ == other.value_; }
    // Same concrete class and equal texts.
    bool EqualsObject(const GameId& other) const {
        if (this == &other) return true;
        return typeid(*this) == typeid(other) && value_ == other.value_;
    }
    // Hash of the text; 0 for an identifier without one.
    std::size_t GetHashCode() const { return value_ ? std::hash<std::string>{}(*value_) : 0; }

    friend bool operator==(const GameId& a, const GameId& b) { return a.EqualsObject(b); }
    // Null-safe form for identifiers held by pointer: both null is equal, one null is not.
    static bool Same(const GameId* a, const GameId* b) {
        if (a == b) return true;
        if (!a || !b) return false;
        return a->EqualsObject(*b);
    }

    // Equality and hash for keyed collections of identifiers (class-sensitive, as `==`).
    struct ValueComparerType {
        bool operator()(const GameId& a, const GameId& b) const { return a.EqualsObject(b); }
        std::size_t operator()(const GameId& id) const { return id.GetHashCode(); }
    };
    static constexpr ValueComparerType ValueComparer{};

    template <class Id>
    static void DescribeJson(engine::json::Members<Id>& m) {
        m.Field("value", &GameId::value_);
    }

protected:
    GameId() = default;
    explicit GameId(std::string value) : value_(std::move(value)) {}

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::optional<std::string> value_;
};

}  // namespace Talwick::TalwickData
