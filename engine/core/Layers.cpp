/*
 * Maps layer names to indices and masks by scanning one process-wide array of 32 names, filled
 * with the project's defaults on first use. Lookups, renames and resets share that array, so a
 * rename shows in the next lookup or mask.
 */
#include "engine/core/Layers.h"

#include <stdexcept>

namespace engine {
namespace {

std::array<std::string, LayerTable::kCount> ProjectTable() {
    std::array<std::string, LayerTable::kCount> t{};
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "RopeHandle";
    t[9] = "RopeHandleTarget";
    return t;
}

}  // namespace

std::array<std::string, LayerTable::kCount>& LayerTable::Table() {
    static std::array<std::string, kCount> table = ProjectTable();
    return table;
}

int LayerTable::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // free slot, 3 in the default table.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kCount; ++i) {
        if (t[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string_view LayerTable::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[static_cast<std::size_t>(layer)];
}

LayerTable::Mask LayerTable::GetMask(std::initializer_list<std::string_view> names) {
    Mask mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Shifting the unsigned type keeps layer 31 valid; "Default" and "UI" give 1 | 32 = 33.
        if (layer >= 0) mask |= Mask{1} << layer;
    }
    return mask;
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) throw std::out_of_range("layer index outside 0..31");
    Table()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerTable::Reset() { Table() = ProjectTable(); }

}  // namespace engine
