// An object template: a tree of objects with their components and designer-set fields, written as
// data (JSON under assets/) or registered in code as a builder. Instantiating makes a copy, runs
// the creation callbacks (Awake, OnEnable) of its components, and returns it.
//
// Data form:
//   { "name": "Rope", "layer": 0 | "RopeHandle", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "class": "RopeController", "enabled": true, "fields": { ... } } ],
//     "children": [ { ... } , { "template": "Ropes/Handle", "name": "HandleA", ... } ] }
// A child with "template" is a copy of that template; its other keys override the copy's root.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class SceneObject;
class Component;

class ObjectTemplate {
public:
    // Fills `root` (already created, named after the template) with components and children.
    using Builder = std::function<void(SceneObject& root)>;

    // Checks the shape of the data and that every component class is known.
    // `place` is where the template stands in its file (a JSON pointer), for messages.
    static Result<std::shared_ptr<ObjectTemplate>> FromJson(nlohmann::json data, std::string file,
                                                            std::string place = "");
    static std::shared_ptr<ObjectTemplate> FromBuilder(std::string name, Builder builder);

    const std::string& Name() const { return name_; }
    const std::string& File() const { return file_; }
    const nlohmann::json& Data() const { return data_; }
    const std::string& Place() const { return place_; }

    // Creates the copy as a child of `parent` (a root in the active scene when null). Designer
    // fields that do not fit throw FieldError; nothing of the copy is left behind then.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;

    // Builds a copy without waking it and takes it down again, reading the designer fields as
    // Instantiate does: a file can then be refused at start-up instead of failing in the middle
    // of a frame. Empty when the copy could be made, otherwise the message of what did not fit.
    std::string CheckFields() const;

    // The copy's first component of class T on its root, or null.
    template <class T>
    T* InstantiateComponent(SceneObject* parent = nullptr) const;

    // Names a layer in "layer" fields ("Default", "UI", ...); installed by the physics layer table.
    static void SetLayerResolver(std::function<int(const std::string&)> resolver);

private:
    std::string name_;
    std::string file_;
    std::string place_;
    nlohmann::json data_;

public:
    Builder builderFn;  // set for templates made in code
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* ObjectTemplate::InstantiateComponent(SceneObject* parent) const {
    SceneObject* o = Instantiate(parent);
    return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace engine
