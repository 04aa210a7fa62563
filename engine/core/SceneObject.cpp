/*
 * Maintains the object tree and keeps component callbacks in step with it. activeInHierarchy_
 * caches an object's own flag combined with its parent's; SetActive and SetParent push changes
 * down through RefreshActive, which calls components only where the combined value flips. Attach
 * gives a component added to an active object its callbacks straight away. Just the root of a tree
 * holds a scene pointer, and descendants find their scene by walking up to it.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    layer_ = std::clamp(layer, 0, 31);
}

bool SceneObject::IsPending(const Component* c) {
    return c->destroyPending_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && !constructing_) {
        // Indexed, because a callback may add components and reallocate the vector, which would
        // invalidate iterators.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyPending_) continue;
            try {
                if (now && c->enabled_ && !c->enabledState_) {
                    // Awake runs once in a component's life. The flag is set before the call so
                    // that a nested refresh does not run it again.
                    if (!c->awoken_) {
                        c->awoken_ = true;
                        c->Awake();
                    }
                    // Awake may have deactivated the object, disabled the component or already led
                    // to its OnEnable, so the conditions are tested again.
                    if (activeInHierarchy_ && c->enabled_ && !c->enabledState_) {
                        c->enabledState_ = true;
                        c->OnEnable();
                    }
                } else if (!now) {
                    // Deactivating an object stops its components' routines.
                    runtime_.StopRoutines(c);
                    // Pairs the callbacks: a component that never got OnEnable gets no OnDisable.
                    if (c->enabledState_) {
                        c->enabledState_ = false;
                        c->OnDisable();
                    }
                }
            } catch (const std::exception& e) {
                // One failing component is logged and the loop goes on to the next.
                Log::Exception(e);
            }
        }
    }
    // Runs after this object's own components, and reads the flag afresh in case a callback
    // changed it.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshActive(activeInHierarchy_);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // World values come from the parent chain, so they must be read before the object is relinked;
    // the same goes for the scene, which a root stores itself.
    glm::vec3 pos = transform_.Position();
    glm::quat rot = transform_.Rotation();
    glm::vec3 scale = transform_.LossyScale();
    Scene* oldScene = GetScene();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = nullptr;
    } else {
        scene_ = oldScene;
    }
    if (worldPositionStays) {
        // These setters convert through the new parent. With an unrotated, unscaled parent at x =
        // 2, an object at world x = 5 gets local x = 3.
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        glm::vec3 parentScale = parent_ ? parent_->transform_.LossyScale() : glm::vec3(1.0f);
        transform_.SetLocalScale(scale / parentScale);
    }
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// The index refers to the list without this object. In [A, B, C], moving A to 2 first leaves [B,
// C] and then gives [B, C, A]; SetAsLastSibling passes 3, which is clamped to 2.
void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void SceneObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Scene* SceneObject::GetScene() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}

// Called on a child, this moves the whole tree it belongs to, since the scene is stored at the
// root.
void SceneObject::MarkSurvivesSceneLoads() {
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->scene_ = runtime_.Scenes().PersistentScene();
}

bool SceneObject::SurvivesSceneLoads() const {
    return GetScene() == runtime_.Scenes().PersistentScene();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    runtime_.Register(c);
    // On an inactive object the callbacks wait until RefreshActive finds it active.
    if (constructing_ || !activeInHierarchy_) return;
    try {
        c->awoken_ = true;
        c->Awake();
        // Awake runs even for a disabled component; OnEnable also needs it enabled, and Awake
        // itself may have changed that.
        if (c->enabled_ && activeInHierarchy_ && !c->destroyPending_) {
            c->enabledState_ = true;
            c->OnEnable();
        }
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// "arm/hand" looks for a child "arm", then for "hand" below it. Among children of the same name
// the first not pending destruction is taken, without trying the others if the rest of the path
// fails. An empty path returns this object.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : current->children_) {
            if (child->name_ == part && !child->destroyPending_) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

}  // namespace engine
