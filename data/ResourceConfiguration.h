// The description of every resource type: whether it takes backpack space, its icon, its display
// name and its sell price.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/Resource.h"
#include "data/ResourceType.h"
#include "engine/core/Result.h"

namespace Talwick::TalwickData {

struct ResourceSpecification {
    ResourceType Type;
    bool OccupyBackpackSpace = false;
    std::string Icon;  // image asset name
    std::string DisplayName;
    Resource SellPrice;

    static void DescribeJson(engine::json::Members<ResourceSpecification>& m) {
        m.Field("Type", &ResourceSpecification::Type);
        m.Field("OccupyBackpackSpace", &ResourceSpecification::OccupyBackpackSpace);
        m.Field("Icon", &ResourceSpecification::Icon);
        m.Field("DisplayName", &ResourceSpecification::DisplayName);
        m.Field("SellPrice", &ResourceSpecification::SellPrice);
    }
};

class ResourceConfiguration {
public:
    ResourceConfiguration() = default;
    explicit ResourceConfiguration(std::vector<ResourceSpecification> specifications)
        : _resourceSpecifications(std::move(specifications)) {}

    // The first entry of the type; NoDataException naming the type when there is none.
    const ResourceSpecification& GetSpecificationOf(const ResourceType& resourceType) const;
    const std::vector<ResourceSpecification>& Specifications() const {
        return _resourceSpecifications;
    }

    static void DescribeJson(engine::json::Members<ResourceConfiguration>& m) {
        m.Field("_resourceSpecifications", &ResourceConfiguration::_resourceSpecifications);
    }

    static engine::Result<std::shared_ptr<ResourceConfiguration>> FromText(const std::string& file,
                                                                           const std::string& text);

private:
    std::vector<ResourceSpecification> _resourceSpecifications;
};

}  // namespace Talwick::TalwickData
