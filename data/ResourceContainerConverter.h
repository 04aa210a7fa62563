// The JSON form of a currency container: one member per resource type, named exactly as the
// type's text (no camel-casing), holding the amount: {"Coin":120,"Wood":3}. Reading adds each
// member, so a name written twice yields the sum; null amounts read as 0; anything but an object
// fails the read of the whole record.
#pragma once

#include "data/ResourceContainer.h"
#include "engine/json/Json.h"

namespace Talwick::TalwickData {

class ResourceContainerConverter final : public engine::json::ConverterOf<ResourceContainer> {
public:
    engine::json::Value Write(const ResourceContainer& value,
                              const engine::json::Serializer& serializer) const override;
    ResourceContainer Read(const engine::json::Value& json,
                           const engine::json::Serializer& serializer,
                           const std::string& path) const override;
};

}  // namespace Talwick::TalwickData
