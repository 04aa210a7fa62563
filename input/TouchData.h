// What the touch tracker keeps about one finger between frames, in viewport coordinates.
#pragma once

#include <glm/glm.hpp>

namespace TalwickInput {

struct TouchData {
    bool IsValid = false;
    glm::vec3 StartViewportPosition{0.0f};
    glm::vec3 PreviousFrameViewportPosition{0.0f};
    glm::vec3 CurrentViewportPosition{0.0f};
};

}  // namespace TalwickInput
