// The project's table of named physics layers (0..31) and the bit masks built from them. Ray
// casts and collision filters take masks; content and code name layers, so the table is the one
// place where a name becomes an index.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr LayerMask kAll = 0xFFFFFFFFu;

    // The layers every project has, the two the game's rope input casts against, and the surface
    // over which a hanging cable end is carried in picture mode.
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    static constexpr int kRopeHandle = 8;
    static constexpr int kRopeHandleTarget = 9;
    static constexpr int kPictureHang = 10;
    // What a ray cast hits when the caller gives no mask: everything but "Ignore Raycast".
    static constexpr LayerMask kDefaultRaycast = kAll & ~(LayerMask{1} << kIgnoreRaycast);

    // The index of a named layer, or -1 when the project defines no layer of that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, empty for an unnamed or out-of-range index.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; names the project does not define add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr LayerMask MaskOf(int layer) {
        return (layer >= 0 && layer < kCount) ? (LayerMask{1} << layer) : 0u;
    }
    static constexpr bool Contains(LayerMask mask, int layer) {
        return (mask & MaskOf(layer)) != 0;
    }

    // Names a free layer (project set-up and tests); an empty name removes it. Throws
    // std::out_of_range for an index outside 0..31.
    static void SetName(int layer, std::string name);
    // Back to the project's table.
    static void Reset();

private:
    static std::array<std::string, kCount>& Table();
};

}  // namespace engine
