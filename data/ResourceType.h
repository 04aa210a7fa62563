// The kind of a currency or countable material ("Coin", "Wood", ...), a value compared by its
// text. Configuration files and the saved record hold resource types by their text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/StringId.h"

namespace Talwick::TalwickData {

class ResourceType : public StringId<ResourceType> {
public:
    ResourceType() = default;
    explicit ResourceType(std::string value) : StringId(std::move(value)) {}

    // Ordinal equality of the texts; two types without text are equal.
    friend bool operator==(const ResourceType& a, const ResourceType& b) { return a.SameText(b); }

    static const ResourceType Coin;
    static const ResourceType Wood;
    static const ResourceType Stone;
    static const ResourceType Copper;
    static const ResourceType Iron;
    static const ResourceType Lumber;
    static const ResourceType Brick;
    static const ResourceType Shield;
    static const ResourceType Helmet;

    // The text of every named type, in declaration order (for editing tools).
    static std::vector<std::string> GetAllResourceTypes();
};

inline const ResourceType ResourceType::Coin{"Coin"};
inline const ResourceType ResourceType::Wood{"Wood"};
inline const ResourceType ResourceType::Stone{"Stone"};
inline const ResourceType ResourceType::Copper{"Copper"};
inline const ResourceType ResourceType::Iron{"Iron"};
inline const ResourceType ResourceType::Lumber{"Lumber"};
inline const ResourceType ResourceType::Brick{"Brick"};
inline const ResourceType ResourceType::Shield{"Shield"};
inline const ResourceType ResourceType::Helmet{"Helmet"};

inline std::vector<std::string> ResourceType::GetAllResourceTypes() {
    return {Coin, Wood, Stone, Copper, Iron, Lumber, Brick, Shield, Helmet};
}

}  // namespace Talwick::TalwickData

template <>
struct std::hash<Talwick::TalwickData::ResourceType>
    : Talwick::TalwickData::StringIdHash<Talwick::TalwickData::ResourceType> {};
