// Base of the game's string-valued identifiers (levels, ropes). Identifiers compare by value: one
// read back from a save or an asset is a different object from the named one but equal to it.
// `==` and EqualsObject also require the same concrete class (a LevelId is never == a RopeId
// with the same text); the typed Equals compares the text alone. In JSON an identifier is
// {"value": "..."}.
#pragma once

#include <string>
#include <typeinfo>
#include <utility>

#include "data/StringId.h"

namespace Talwick::TalwickData {

class GameId : public StringId<GameId> {
public:
    virtual ~GameId() = default;
    GameId(const GameId&) = default;
    GameId& operator=(const GameId&) = default;
    GameId(GameId&&) = default;
    GameId& operator=(GameId&&) = default;

    // Ordinal equality of the two texts, whatever the classes.
    bool Equals(const GameId& other) const { return this == &other || SameText(other); }
    // Same concrete class and equal texts.
    bool EqualsObject(const GameId& other) const {
        if (this == &other) return true;
        return typeid(*this) == typeid(other) && SameText(other);
    }

    friend bool operator==(const GameId& a, const GameId& b) { return a.EqualsObject(b); }
    // Null-safe form for identifiers held by pointer: both null is equal, one null is not.
    static bool Same(const GameId* a, const GameId* b) {
        if (a == b) return true;
        if (!a || !b) return false;
        return a->EqualsObject(*b);
    }

protected:
    GameId() = default;
    explicit GameId(std::string value) : StringId(std::move(value)) {}
};

}  // namespace Talwick::TalwickData
