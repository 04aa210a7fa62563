// The Rope colours setting; see RopeColours.h.
#include "ropes/RopeColours.h"

#include "data/TalPlayerDataManager.h"

namespace Game::RopeSystem::Scripts {

bool RopeColours::Enabled() {
    return Talwick::TalwickData::TalPlayerDataManager::GetBooleanPlayerPref(kKey, false);
}

// Writes under the same key that Enabled reads, so both must keep using kKey.
void RopeColours::SetEnabled(bool enabled) {
    Talwick::TalwickData::TalPlayerDataManager::SetBooleanPlayerPref(kKey, enabled);
}

glm::vec4 RopeColours::BoardShadeOf(const glm::vec4& cable) {
    // Scaling red, green and blue by one factor keeps their ratios: (1.0, 0.5, 0.0) gives (0.32,
    // 0.16, 0.0). The cable's own alpha is dropped.
    return glm::vec4(glm::vec3(cable) * kBoardShade, 1.0f);
}

}  // namespace Game::RopeSystem::Scripts
