// The project's table of named layers (0..31): the one place where a layer name becomes an index
// and a list of names becomes a bit mask for ray casts. Index 0 "Default", 2 "Ignore Raycast" and
// 5 "UI" are the engine's; 8 "RopeHandle" and 9 "RopeHandleTarget" are the game's.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerTable {
public:
    using Mask = std::uint32_t;
    static constexpr int kCount = 32;

    // The index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range index.
    static std::string_view LayerToName(int layer);
    // The bits of the named layers; names the project does not define add nothing.
    static Mask GetMask(std::initializer_list<std::string_view> names);

    // Names a layer (project set-up, tests); an empty name frees it. Throws std::out_of_range
    // outside 0..31.
    static void SetName(int layer, std::string name);
    // Back to the project's table.
    static void Reset();

private:
    static std::array<std::string, kCount>& Table();
};

}  // namespace engine
