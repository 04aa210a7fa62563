// Resource descriptions and their configuration file.
#include "data/ResourceConfiguration.h"

#include "data/ConfigText.h"
#include "data/NoDataException.h"
#include "engine/core/Resources.h"

namespace Talwick::TalwickData {
namespace {
// Connects the configuration class to the engine's resource loading: initializing this constant
// registers FromText as its loader, and FromText leaves the parsing to ReadConfigText. Lookups
// then search the parsed list.
const bool kLoader = [] {
    engine::Resources::RegisterLoader<ResourceConfiguration>(&ResourceConfiguration::FromText);
    return true;
}();
}  // namespace

engine::Result<std::shared_ptr<ResourceConfiguration>> ResourceConfiguration::FromText(
    const std::string& file, const std::string& text) {
    (void)kLoader;
    return ReadConfigText<ResourceConfiguration>(file, text);
}

const ResourceSpecification& ResourceConfiguration::GetSpecificationOf(
    const ResourceType& resourceType) const {
    // A linear scan; the returned reference points into this list, so it must not outlive the
    // configuration.
    for (const auto& entry : _resourceSpecifications) {
        if (entry.Type == resourceType) return entry;
    }
    throw NoDataException(resourceType.Value(), "_resourceSpecifications");
}

}  // namespace Talwick::TalwickData
