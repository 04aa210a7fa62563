// The driver's view of the user interface: UI elements by object path, as scripts name them.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class SceneObject;
}

namespace tanglewire::driver {

// The UI element named by PATH: its last name is the element's own, the names before it are
// ancestors in order, not necessarily direct parents ("MainMenuPanel/PlayButton",
// "SettingsPopup/SoundToggle", "MainMenuPanel/Level3"). Active elements win over inactive ones,
// then the earlier in the UI's order; null when nothing matches.
engine::SceneObject* FindUiElement(const std::string& path);
// The element's centre in viewport coordinates (0..1, origin bottom left).
glm::vec2 ViewportCenterOf(engine::SceneObject& element);

}  // namespace tanglewire::driver
