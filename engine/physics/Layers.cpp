// The project's layer table.
#include "engine/physics/Layers.h"

#include <stdexcept>

namespace engine {

namespace {
// Keeps one shared table of 32 layer names and translates between names, indices and masks. The
// table is filled with the project's names on first use; SetName and Reset change it in place, so
// later lookups see the result.
std::array<std::string, Layers::kCount> ProjectTable() {
    std::array<std::string, Layers::kCount> t{};
    t[Layers::kDefault] = "Default";
    t[1] = "TransparentFX";
    t[Layers::kIgnoreRaycast] = "Ignore Raycast";
    t[4] = "Water";
    t[Layers::kUI] = "UI";
    t[Layers::kRopeHandle] = "RopeHandle";
    t[Layers::kRopeHandleTarget] = "RopeHandleTarget";
    t[Layers::kPictureHang] = "PictureHang";
    return t;
}
}  // namespace

std::array<std::string, Layers::kCount>& Layers::Table() {
    static std::array<std::string, kCount> table = ProjectTable();
    return table;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // free slot, index 3 in the project's table.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i) {
        if (t[i] == name) return i;
    }
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[layer];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    // An unknown name gives -1, which MaskOf turns into 0. "UI" and "RopeHandle" give 32 | 256 =
    // 288.
    for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) throw std::out_of_range("layer index outside 0..31");
    Table()[layer] = std::move(name);
}

void Layers::Reset() {
    Table() = ProjectTable();
}

}  // namespace engine
