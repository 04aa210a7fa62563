// Currency containers in JSON.
#include "data/ResourceContainerConverter.h"

#include <limits>

namespace Talwick::TalwickData {

using engine::json::Serializer;
using engine::json::Value;

// Converts between a container and a JSON object in both directions. Write appends members in the
// container's own order, and Read rebuilds the container through Add in the order of the members,
// so a round trip keeps the order of types.
Value ResourceContainerConverter::Write(const ResourceContainer& value, const Serializer&) const {
    Value out = Value::object();
    auto& members = out.get_ref<Value::object_t&>();
    for (const auto& [type, amount] : value) {
        // Appended, not looked up: the container holds each type once.
        members.Value::object_t::Container::emplace_back(type.Value(), Value(amount));
    }
    return out;
}

ResourceContainer ResourceContainerConverter::Read(const Value& json, const Serializer&,
                                                   const std::string& path) const {
    if (!json.is_object()) Serializer::Fail(path, "an object of resource amounts", json);
    ResourceContainer out;
    // The member name goes into the path, so an error can point at the single amount.
    for (const auto& [name, amount] : json.items()) {
        const std::int32_t n =
            amount.is_null()
                ? 0
                : static_cast<std::int32_t>(Serializer::ReadSigned(
                      amount, path + "." + name, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max()));
        // A null still creates an entry: {"Coin":null} gives Coin with 0, not a missing type.
        out.Add(Resource(ResourceType(name), n));
    }
    return out;
}

}  // namespace Talwick::TalwickData
