// Floating texts and particle bursts; see FloatingUiObjectsController.h.
#include "ui/FloatingUiObjectsController.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "ui/IntegerExtensions.h"
#include "ui/UiLinks.h"

namespace Talwick::TalwickUi {

namespace {

// Spawns floating texts and UI particle bursts from two queues of inactive objects. A text is
// taken from the front of its queue, activated, filled, placed and animated, and the end of its
// fade puts it at the back again. An emitter is taken in the same way and played, but it returns
// only through an explicit release call. When a queue runs out, a new object is made from the
// prefab, and when that fails the spawn is silently dropped. The controller at the end builds both
// spawners under its own scene object.
glm::vec2 ScreenSize() {
    const engine::Screen& s = engine::Runtime::Current().screen;
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

// Undoes the displacement of an earlier use, since the rise moves the anchored position and a
// reused element would otherwise start from where it last ended.
void ResetPlacement(engine::SceneObject& o) {
    o.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    if (auto* r = o.GetComponent<engine::ui::RectTransform>()) r->SetAnchoredPosition({0, 0});
}

// Makes the same choice as UiWorldObjectFollowerBehaviour::UpdatePosition: the RectTransform is
// moved if there is one, otherwise the plain transform.
void PlaceAt(engine::SceneObject& o, glm::vec3 screen) {
    if (auto* r = o.GetComponent<engine::ui::RectTransform>()) {
        r->SetPosition(screen);
    } else {
        o.GetTransform().SetPosition(screen);
    }
}

}  // namespace

// Texts ----------------------------------------------------------------------------------------

FloatingTextsController::FloatingTextsController(
    std::shared_ptr<const engine::ObjectTemplate> prefab, engine::SceneObject* parent)
    : _floatingTextUiElementPrefab(std::move(prefab)), _parentTransform(parent) {
    // A failed instantiation is not queued, so a null prefab leaves the pool empty and later
    // spawns do nothing.
    for (int i = 0; i < _poolSize; ++i) {
        if (FloatingTextUiElement* e = InstantiateFloatingText()) _floatingTextsPool.push_back(e);
    }
}

FloatingTextUiElement* FloatingTextsController::InstantiateFloatingText() {
    if (!_floatingTextUiElementPrefab) return nullptr;
    auto* e =
        _floatingTextUiElementPrefab->InstantiateComponent<FloatingTextUiElement>(_parentTransform);
    if (!e) return nullptr;
    // The glm constructor takes w first, so this is the identity rotation.
    e->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    ResetPlacement(e->Owner());
    // Objects wait in the pool inactive; GetFloatingTextFromPool switches them on when they are
    // handed out.
    e->Owner().SetActive(false);
    return e;
}

// Removes the element from the queue for as long as it is in use, so no second spawn can take it.
// The caller gets it active and at the zero placement, or gets null when the queue holds no live
// element and none can be made.
FloatingTextUiElement* FloatingTextsController::GetFloatingTextFromPool() {
    FloatingTextUiElement* e = nullptr;
    // Elements destroyed with their parent are skipped; the pool grows without limit.
    while (!_floatingTextsPool.empty() && !e) {
        e = _floatingTextsPool.front();
        _floatingTextsPool.pop_front();
        // Setting the pointer back to null keeps the loop going to the next entry; the dead one
        // has already left the queue.
        if (!engine::IsLive(e)) e = nullptr;
    }
    if (!e) e = InstantiateFloatingText();
    if (!e) return nullptr;
    ResetPlacement(e->Owner());
    e->Owner().SetActive(true);
    return e;
}

// Runs as the completion callback of the fade. The element goes to the back of the queue, so the
// one that has rested longest is used next. It must be released once per use, because a second
// entry would let two spawns share one element.
void FloatingTextsController::ReleaseToPool(FloatingTextUiElement* uiElement) {
    uiElement->Owner().SetParent(_parentTransform, true);
    uiElement->Owner().SetActive(false);
    _floatingTextsPool.push_back(uiElement);
}

// Common path of the texts at a fixed screen point. Placement has to come before Animate, because
// the rise is relative to the position the element has then.
void FloatingTextsController::SpawnFloatingTextAtPositionAndMove(glm::vec3 screenPosition,
                                                                 const std::string& text,
                                                                 glm::vec4 color,
                                                                 engine::ui::SpriteRef icon,
                                                                 float fontSize, float duration) {
    FloatingTextUiElement* e = GetFloatingTextFromPool();
    if (!e) return;
    e->Owner().SetParent(_parentTransform, true);
    e->SetView(text, fontSize, color, std::move(icon));
    PlaceAt(e->Owner(), screenPosition);
    // The callback keeps a raw pointer to this spawner, which must therefore live until the fade
    // has completed or been killed.
    e->Animate(duration, [this](FloatingTextUiElement* done) { ReleaseToPool(done); });
}

// Needs no PlaceAt, unlike the fixed variant: the element's LateUpdate sets the position from the
// target, and the initial offset is where the rise begins.
void FloatingTextsController::SpawnFloatingTextFollowingObjectAndMove(
    engine::SceneObject* target, const std::string& text, glm::vec4 color, float initialYOffset,
    engine::ui::SpriteRef icon, float fontSize, float duration) {
    FloatingTextUiElement* e = GetFloatingTextFromPool();
    if (!e) return;
    e->Owner().SetParent(_parentTransform, true);
    e->SetView(text, fontSize, color, std::move(icon));
    e->AnimateWithTransform(target, initialYOffset, duration,
                            [this](FloatingTextUiElement* done) { ReleaseToPool(done); });
}

void FloatingTextsController::SpawnEnemyTookDamageText(glm::vec3 p, int damageAmount) {
    SpawnFloatingTextAtPositionAndMove(p, "-" + std::to_string(damageAmount), {0, 1, 0, 1}, nullptr,
                                       30.0f, 1.5f);
}

void FloatingTextsController::SpawnFriendlyTookDamageText(glm::vec3 p, float damageAmount) {
    std::ostringstream s;
    // std::to_string would write 2.5 as 2.500000, hence the stream.
    s << damageAmount;  // general format: 2.5 stays 2.5, 3 stays 3
    SpawnFloatingTextAtPositionAndMove(p, "-" + s.str(), {1, 0, 0, 1}, nullptr, 30.0f, 1.5f);
}

void FloatingTextsController::SpawnResourceUsageText(glm::vec3 p, int resourceAmount) {
    SpawnFloatingTextAtPositionAndMove(p, "-" + std::to_string(resourceAmount), {1, 1, 1, 1},
                                       nullptr, 30.0f, 1.5f);
}

void FloatingTextsController::SpawnMessageTextAt(glm::vec3 worldPosition,
                                                 const std::string& message, glm::vec4 color,
                                                 engine::ui::SpriteRef icon, float fontSize,
                                                 float duration) {
    // Projected once, at the spawn: the text keeps this screen point even if the camera or the
    // thing it refers to moves on.
    glm::vec3 screen = UiLinks::Get().worldToScreenPoint(worldPosition);
    SpawnFloatingTextAtPositionAndMove(screen, message, color, std::move(icon), fontSize, duration);
}

void FloatingTextsController::SpawnResourceEarnTextWithTarget(engine::SceneObject* target,
                                                              int resourceAmount,
                                                              float initialYOffset,
                                                              engine::ui::SpriteRef resourceIcon,
                                                              glm::vec4 color, float fontSize) {
    // The caller chooses the look and the starting offset, but the rise time is fixed at 1.5
    // seconds, as for the damage texts.
    SpawnFloatingTextFollowingObjectAndMove(target, "+" + std::to_string(resourceAmount), color,
                                            initialYOffset, std::move(resourceIcon), fontSize,
                                            1.5f);
}

void FloatingTextsController::SpawnMidScreenMessageText(const std::string& message,
                                                        float positionYMargin, float fontSize) {
    glm::vec2 s = ScreenSize();
    // The margin is added to the middle of the height: on a 1080 by 1920 screen a margin of 100
    // gives the point 540, 1060.
    SpawnFloatingTextAtPositionAndMove({s.x * 0.5f, s.y * 0.5f + positionYMargin, 0.0f}, message,
                                       {1, 1, 1, 1}, nullptr, fontSize, 1.5f);
}

void FloatingTextsController::SpawnUpperScreenMessageText(const std::string& message) {
    glm::vec2 s = ScreenSize();
    // Dividing by 1.5 gives two thirds of the height, so 1920 becomes 1280.
    SpawnFloatingTextAtPositionAndMove({s.x * 0.5f, s.y / 1.5f, 0.0f}, message, {1, 1, 1, 1},
                                       nullptr, 25.0f, 1.5f);
}

// Particles ------------------------------------------------------------------------------------

FloatingParticleSpawnController::FloatingParticleSpawnController(
    std::shared_ptr<const engine::ObjectTemplate> prefab, engine::SceneObject* parent)
    : _floatingParticlePrefab(std::move(prefab)), _parentTransform(parent) {
    // Filled as the text pool is: only emitters that could be made are queued, so the pool may
    // start with fewer than _poolSize.
    for (int i = 0; i < _poolSize; ++i) {
        if (auto* e = InstantiateFloatingParticle()) _floatingParticlesPool.push_back(e);
    }
}

engine::ui::UiParticleEmitter* FloatingParticleSpawnController::InstantiateFloatingParticle() {
    if (!_floatingParticlePrefab) return nullptr;
    auto* e = _floatingParticlePrefab->InstantiateComponent<engine::ui::UiParticleEmitter>(
        _parentTransform);
    if (!e) return nullptr;
    ResetPlacement(e->Owner());
    e->Owner().SetActive(false);
    return e;
}

// Works like GetFloatingTextFromPool but also sets sprite, count and trail colour, which
// overwrites what the previous burst left there. The emitter comes back active but neither placed
// nor started.
engine::ui::UiParticleEmitter* FloatingParticleSpawnController::GetFloatingParticleFromPool(
    engine::ui::SpriteRef particleIcon, int amount, glm::vec4 trailerColor) {
    engine::ui::UiParticleEmitter* e = nullptr;
    while (!_floatingParticlesPool.empty() && !e) {
        e = _floatingParticlesPool.front();
        _floatingParticlesPool.pop_front();
        if (!engine::IsLive(e)) e = nullptr;
    }
    if (!e) e = InstantiateFloatingParticle();
    if (!e) return nullptr;
    ResetPlacement(e->Owner());
    e->Owner().SetActive(true);
    e->sprite = std::move(particleIcon);
    // The amount is held between 0 and 10, so a reward of 250 shows 10 particles and a negative
    // amount shows none.
    e->emissionCount = static_cast<float>(IntegerExtensions::ClampBetween(amount, 0, 10));
    e->trailColor = trailerColor;
    return e;
}

// Position and attractor are set before Play, so that the burst starts from the right point and
// with its goal known. A reused emitter also loses its former attractor here.
void FloatingParticleSpawnController::SpawnParticleAtWithAttractorTarget(
    glm::vec3 screenPosition, engine::ui::RectTransform* attractorTarget,
    engine::ui::SpriteRef particleIcon, int particleAmount, glm::vec4 trailerColor) {
    auto* e = GetFloatingParticleFromPool(std::move(particleIcon), particleAmount, trailerColor);
    if (!e) return;
    PlaceAt(e->Owner(), screenPosition);
    e->attractor = attractorTarget;
    e->Play();
}

void FloatingParticleSpawnController::SpawnResourceParticle(engine::ui::RectTransform* target,
                                                            engine::ui::SpriteRef particleIcon,
                                                            int particleAmount,
                                                            glm::vec4 trailerColor) {
    // Bursts of this kind start at the middle of the screen and are drawn to the given target.
    glm::vec2 s = ScreenSize();
    SpawnParticleAtWithAttractorTarget({s.x * 0.5f, s.y * 0.5f, 0.0f}, target,
                                       std::move(particleIcon), particleAmount, trailerColor);
}

// Counterpart of GetFloatingParticleFromPool, to be called once for an emitter that is no longer
// in use. The pointer is used unchecked and must not be null; a second release would queue the
// emitter twice and let two bursts share it.
void FloatingParticleSpawnController::ReleaseFloatingParticleToPool(
    engine::ui::UiParticleEmitter* releasedParticle) {
    releasedParticle->Owner().SetActive(false);
    _floatingParticlesPool.push_back(releasedParticle);
}

// Controller -----------------------------------------------------------------------------------

void FloatingUiObjectsController::Initialize() {
    // The prefabs are handed over here, so they have to be set before this call; changing the
    // fields later does not reach the spawners.
    _texts = std::make_unique<FloatingTextsController>(_floatingTextPrefab, &Owner());
    _particles =
        std::make_unique<FloatingParticleSpawnController>(_floatingParticlePrefab, &Owner());
}

}  // namespace Talwick::TalwickUi
