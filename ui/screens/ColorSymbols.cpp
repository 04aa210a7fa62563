// The colour symbols; see ColorSymbols.h.
#include "ui/screens/ColorSymbols.h"

#include "camera/TalCameraManager.h"
#include "data/TalPlayerDataManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gamecycle/LevelManager.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"

namespace Game::UISystem::Scripts {
namespace {

using Game::RopeSystem::Scripts::RopeColorConfig;
using Game::RopeSystem::Scripts::RopeColors;

// Draws a symbol over each coloured node and hanging plug of the picture. Every LateUpdate
// collects world positions with their colours, projects them to the screen and lays pooled UI
// images over them. The pool grows on demand and spare images are hidden, so turning the setting
// off or leaving the picture state clears the overlay on the next pass. The setting is read from
// the preferences on each pass, so the toggle button needs no link to the overlay.
constexpr glm::vec4 kDark{0.1f, 0.1f, 0.14f, 0.9f};
constexpr glm::vec4 kLight{1.0f, 1.0f, 1.0f, 0.95f};

// Prefers the game's camera manager and falls back to the engine's main camera; the result can
// still be null, which LateUpdate checks.
engine::Camera* MainCamera() {
    if (engine::Camera* c = TalwickCamera::TalCameraManager::MainCamera()) return c;
    return engine::Camera::Main();
}

// A dark symbol on a light colour, a light one on a dark colour.
glm::vec4 InkFor(const glm::vec4& c) {
    // Green weighs most and blue least, as the eye sees them: pure green gives 0.72 and gets dark
    // ink, pure red gives 0.21 and gets light ink. Alpha plays no part.
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance > 0.45f ? kDark : kLight;
}

}  // namespace

bool ColorSymbols::Enabled() {
    return Talwick::TalwickData::TalPlayerDataManager::GetBooleanPlayerPref(kKey, true);
}

void ColorSymbols::SetEnabled(bool enabled) {
    Talwick::TalwickData::TalPlayerDataManager::SetBooleanPlayerPref(kKey, enabled);
}

const char* ColorSymbols::IconOf(RopeColors color) {
    static const char* const kIcons[] = {"sym_circle", "sym_triangle", "sym_square", "sym_diamond",
                                         "sym_star",   "sym_cross",    "sym_heart",  "sym_hexagon"};
    // Two neighbouring enum values share a symbol: 6 and 7 both give 3, the diamond. Values past
    // the eighth pair fall back to the circle, so the order of the icons is tied to the order of
    // RopeColors.
    const int pair = static_cast<int>(color) / 2;
    return pair >= 0 && pair < 8 ? kIcons[pair] : "sym_circle";
}

engine::SceneObject& ColorSymbolOverlay::Slot(std::size_t index) {
    // Creates all the slots up to the index. The list holds pointers, so a slot returned earlier
    // stays valid when the list grows.
    while (_slots.size() <= index) {
        engine::SceneObject* o =
            Owner().GetRuntime().CreateObject("Symbol" + std::to_string(_slots.size()), &Owner());
        o->SetLayer(engine::ui::kUiLayer);
        o->AddComponent<engine::ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        // The symbols lie over the nodes and plugs, so they must not catch touches meant for what
        // is beneath them.
        o->AddComponent<engine::ui::Image>()->raycastTarget = false;
        _slots.push_back(o);
    }
    return *_slots[index];
}

void ColorSymbolOverlay::LateUpdate() {
    struct Mark {
        glm::vec3 at;
        RopeColors color;
    };
    std::vector<Mark> marks;
    auto* manager = Game::LevelSystem::LevelManager::Instance();
    auto* level = manager ? manager->GameSpecificLevel() : nullptr;
    auto* picture = level ? level->Picture() : nullptr;
    engine::Camera* camera = MainCamera();
    // Without a camera no marks are collected, so the projection loop below does not run and needs
    // no check of its own.
    if (ColorSymbols::Enabled() && picture && camera && level->IsInPictureState()) {
        for (auto* n : picture->Handle1Targets())
            marks.push_back({n->GetTransform().Position(), n->ColorKey()});
        for (auto* n : picture->Handle2Targets())
            marks.push_back({n->GetTransform().Position(), n->ColorKey()});
        // A hanging plug has taken its colour from the node its first end is in.
        for (auto* rope : picture->AllCollectedRopes()) {
            auto* first =
                rope->Handle1() ? rope->Handle1()->ConnectedTargetInPictureMode() : nullptr;
            auto* plug = rope->Handle2();
            // Skips a rope whose first end is in no node, as it has no colour to show, and one
            // whose second end is plugged in, as that node is already marked by the loops above.
            if (!first || !plug || plug->ConnectedTargetInPictureMode()) continue;
            marks.push_back({plug->GetTransform().Position(), first->ColorKey()});
        }
    }
    float scale = 1.0f;
    // Takes the scale of the nearest canvas at or above the owner, and 1 when there is none.
    for (engine::SceneObject* o = &Owner(); o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>()) {
            scale = canvas->ScaleFactor();
            break;
        }
    }
    std::size_t used = 0;
    for (const Mark& m : marks) {
        const glm::vec3 c = camera->WorldToScreenPoint(m.at);
        if (c.z <= 0.0f) continue;  // behind the camera
        const glm::vec3 edge =
            camera->WorldToScreenPoint(m.at + glm::vec3(kNodeRadius, 0.0f, 0.0f));
        // The projected distance from the centre to a point one node radius away is the radius in
        // pixels at that depth. A radius of 50 pixels gives a symbol of 2 * 50 * 0.62 = 62 pixels.
        const float px = 2.0f * glm::length(glm::vec2(edge - c)) * kSymbolShare;
        // Slots are counted only for marks in front of the camera, so the used ones stay
        // contiguous from 0.
        engine::SceneObject& slot = Slot(used++);
        slot.SetActive(true);
        auto* rect = slot.GetComponent<engine::ui::RectTransform>();
        // Pixels become canvas units: 62 pixels at a scale factor of 2 are 31 units. The lower
        // bound prevents a division by zero.
        rect->SetSizeDelta(glm::vec2(px / std::max(scale, 1e-4f)));
        rect->SetPosition(glm::vec3(c.x, c.y, 0.0f));
        auto* image = slot.GetComponent<engine::ui::Image>();
        const std::string icon = ColorSymbols::IconOf(m.color);
        // Slots are handed out by order each frame, so one may serve another colour than before; a
        // new sprite is made only when its icon really changes.
        if (!image->sprite || image->sprite->name != "Icon_" + icon) {
            image->sprite = engine::ui::MakeSprite("Icon_" + icon, engine::ui::Sprite::Shape::Icon,
                                                   0.0f, glm::vec4(1.0f), icon);
        }
        image->color = InkFor(RopeColorConfig::GetColorOf(m.color));
    }
    // Hides the slots left from a frame with more marks, and all of them when there are no marks.
    for (std::size_t i = used; i < _slots.size(); ++i) _slots[i]->SetActive(false);
}

TW_REGISTER_COMPONENT(ColorSymbolOverlay)
TW_REGISTER_COMPONENT(ToggleColorSymbolsButton)

}  // namespace Game::UISystem::Scripts
