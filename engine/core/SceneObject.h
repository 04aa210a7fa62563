// A node of the scene: a name, a layer (0..31), an active flag, a parent and children, a
// transform, and the components it owns. Objects are created and destroyed through the Runtime;
// destruction is deferred to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
// A component that knows which per-frame callbacks its class has (engine/core/Component.h).
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);
class Scene;
class Runtime;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // Re-parents the object; with worldPositionStays the world pose is kept.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // The scene of the object's root.
    Scene* GetScene() const;
    // Moves the object's root into the scene of persistent objects.
    void MarkSurvivesSceneLoads();
    bool SurvivesSceneLoads() const;
    bool DestroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = MakeComponent<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPending(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPending(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPending(c.get())) out.push_back(t);
        }
        for (SceneObject* child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // A descendant by a path of child names separated by '/', or null.
    SceneObject* Find(std::string_view path) const;
    // Names from the root down, separated by '/'.
    std::string Path() const;

    Runtime& GetRuntime() const { return runtime_; }

private:
    friend class Runtime;
    friend class TemplateBuilder;
    friend class Component;
    SceneObject(Runtime& runtime, std::string name);

    void Attach(std::unique_ptr<Component> component);
    static bool IsPending(const Component* c);
    void RefreshActive(bool parentActive);

    Runtime& runtime_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool constructing_ = false;  // a template copy whose callbacks have not run yet
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

}  // namespace engine
