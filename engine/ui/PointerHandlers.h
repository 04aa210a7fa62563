// What a UI component implements to hear the finger. The event system sends each kind of event
// to the nearest object, from the hit element up through its parents, that has a component
// handling that kind, and then to every such component on that object.
#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

struct PointerEventData {
    glm::vec2 position{0.0f};  // screen pixels, origin bottom left
    int touch = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine::ui
