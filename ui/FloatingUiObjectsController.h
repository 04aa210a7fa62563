// Screen-space feedback below the UI manager: a spawner of floating texts and a spawner of UI
// particle bursts, each keeping its own queue of inactive objects made in advance so that
// spawning during play creates nothing while the queue lasts.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/UiParticleEmitter.h"
#include "framework/SingletonBehaviour.h"
#include "ui/FloatingTextUiElement.h"

namespace Talwick::TalwickUi {

// Declares the two spawners and the component that owns them. Callers reach a spawner through the
// component and ask for a text or a burst; the spawner then takes an idle object from its queue or
// makes one. The queues hold only idle objects, as plain pointers, because the objects belong to
// the scene below the parent. The component must be initialised before its accessors return
// anything but null.
class FloatingTextsController {
public:
    // The number made in advance, not a limit: further elements are made on demand and join the
    // queue when released.
    static constexpr int _poolSize = 10;

    FloatingTextsController(std::shared_ptr<const engine::ObjectTemplate> prefab,
                            engine::SceneObject* parent);

    // The damage and usage texts take a point already in screen coordinates, while
    // SpawnMessageTextAt takes a world position and projects it itself.
    void SpawnEnemyTookDamageText(glm::vec3 screenPosition, int damageAmount);
    void SpawnFriendlyTookDamageText(glm::vec3 screenPosition, float damageAmount);
    void SpawnResourceUsageText(glm::vec3 screenPosition, int resourceAmount);
    void SpawnMessageTextAt(glm::vec3 worldPosition, const std::string& message, glm::vec4 color,
                            engine::ui::SpriteRef icon, float fontSize, float duration);
    // The offset is in screen units above the target's projected point, and the text follows the
    // target while it rises.
    void SpawnResourceEarnTextWithTarget(engine::SceneObject* target, int resourceAmount,
                                         float initialYOffset, engine::ui::SpriteRef resourceIcon,
                                         glm::vec4 color, float fontSize);
    void SpawnMidScreenMessageText(const std::string& message, float positionYMargin,
                                   float fontSize);
    void SpawnUpperScreenMessageText(const std::string& message);

    // Counts the waiting elements, not those on screen. Elements destroyed while waiting are
    // included until a spawn reaches and drops them.
    std::size_t PooledCount() const { return _floatingTextsPool.size(); }

private:
    void SpawnFloatingTextAtPositionAndMove(glm::vec3 screenPosition, const std::string& text,
                                            glm::vec4 color, engine::ui::SpriteRef icon,
                                            float fontSize, float duration);
    void SpawnFloatingTextFollowingObjectAndMove(engine::SceneObject* target,
                                                 const std::string& text, glm::vec4 color,
                                                 float initialYOffset, engine::ui::SpriteRef icon,
                                                 float fontSize, float duration);
    // May return null, which the spawn methods treat as nothing to show.
    FloatingTextUiElement* GetFloatingTextFromPool();
    void ReleaseToPool(FloatingTextUiElement* uiElement);
    FloatingTextUiElement* InstantiateFloatingText();

    // Taken from the front and returned at the back. An entry may have died with its parent, so it
    // has to be checked with IsLive before use.
    std::deque<FloatingTextUiElement*> _floatingTextsPool;
    std::shared_ptr<const engine::ObjectTemplate> _floatingTextUiElementPrefab;
    // Not owned; new and released elements are put under it, so it must outlive this spawner.
    engine::SceneObject* _parentTransform;
};

// Pools emitters as FloatingTextsController pools texts, with one difference: playing a burst
// registers no release, so the emitter stays out of the queue until ReleaseFloatingParticleToPool
// is called.
class FloatingParticleSpawnController {
public:
    static constexpr int _poolSize = 10;

    FloatingParticleSpawnController(std::shared_ptr<const engine::ObjectTemplate> prefab,
                                    engine::SceneObject* parent);

    void SpawnResourceParticle(engine::ui::RectTransform* attractorTarget,
                               engine::ui::SpriteRef particleIcon, int particleAmount,
                               glm::vec4 trailerColor);
    // The start is a screen point. SpawnResourceParticle forwards here with the middle of the
    // screen.
    void SpawnParticleAtWithAttractorTarget(glm::vec3 screenPosition,
                                            engine::ui::RectTransform* attractorTarget,
                                            engine::ui::SpriteRef particleIcon, int particleAmount,
                                            glm::vec4 trailerColor);
    void ReleaseFloatingParticleToPool(engine::ui::UiParticleEmitter* releasedParticle);

    std::size_t PooledCount() const { return _floatingParticlesPool.size(); }
    // For callers that place and play the emitter themselves. The result may be null, and an
    // emitter obtained here goes back through ReleaseFloatingParticleToPool.
    engine::ui::UiParticleEmitter* GetFloatingParticleFromPool(engine::ui::SpriteRef particleIcon,
                                                               int amount, glm::vec4 trailerColor);

private:
    engine::ui::UiParticleEmitter* InstantiateFloatingParticle();

    std::deque<engine::ui::UiParticleEmitter*> _floatingParticlesPool;
    std::shared_ptr<const engine::ObjectTemplate> _floatingParticlePrefab;
    engine::SceneObject* _parentTransform;
};

// Owns both spawners and serves as the parent of the objects they create.
class FloatingUiObjectsController : public SingletonBehaviour<FloatingUiObjectsController> {
public:
    // Both prefabs are read by Initialize and must be set before it. A null one is tolerated: its
    // spawner then shows nothing.
    std::shared_ptr<const engine::ObjectTemplate> _floatingTextPrefab;
    std::shared_ptr<const engine::ObjectTemplate> _floatingParticlePrefab;

    // Called once by the UI manager's initialisation.
    void Initialize();

    // Null until Initialize has run. The spawner stays owned by this component, so callers must
    // not delete it.
    FloatingTextsController* FloatingTextSpawnController() const { return _texts.get(); }
    // The trailing underscore keeps the method's name apart from the class it returns.
    FloatingParticleSpawnController* FloatingParticleSpawnController_() const {
        return _particles.get();
    }

private:
    std::unique_ptr<FloatingTextsController> _texts;
    std::unique_ptr<FloatingParticleSpawnController> _particles;
};

}  // namespace Talwick::TalwickUi
