// An amount of one resource type.
#pragma once

#include <cstdint>

#include "data/ResourceType.h"

namespace Talwick::TalwickData {

// Couples a type with a signed 32-bit amount that nothing range-checks, so a negative one is
// accepted; equality needs both to match, and a default-constructed value has a type without text
// and amount 0.
class Resource {
public:
    Resource() = default;
    Resource(ResourceType type, std::int32_t amount) : type_(std::move(type)), amount_(amount) {}

    const ResourceType& Type() const { return type_; }
    std::int32_t Amount() const { return amount_; }

    friend bool operator==(const Resource&, const Resource&) = default;

    static void DescribeJson(engine::json::Members<Resource>& m) {
        m.Field("Type", &Resource::type_);
        m.Field("Amount", &Resource::amount_);
    }

private:
    ResourceType type_;
    std::int32_t amount_ = 0;
};

}  // namespace Talwick::TalwickData
