// A pointer event trigger: lists of callbacks by event kind, for code that wants to hear presses
// and releases of an element without being a component of its own class.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    using Callback = std::function<void(const PointerEventData&)>;
    struct Entry {
        EventTriggerType type;
        Callback callback;
    };

    void AddEntry(EventTriggerType type, Callback callback) {
        entries_.push_back({type, std::move(callback)});
    }
    const std::vector<Entry>& Entries() const { return entries_; }

    void OnPointerDown(const PointerEventData& d) override {
        Fire(EventTriggerType::PointerDown, d);
    }
    void OnPointerUp(const PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(const PointerEventData& d) override {
        Fire(EventTriggerType::PointerClick, d);
    }

private:
    void Fire(EventTriggerType type, const PointerEventData& d) {
        auto snapshot = entries_;  // a callback may add entries
        for (const Entry& e : snapshot) {
            if (e.type == type && e.callback) e.callback(d);
        }
    }
    std::vector<Entry> entries_;
};

}  // namespace engine::ui
