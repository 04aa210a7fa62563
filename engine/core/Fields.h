// Designer-set values of one component in an object template (a JSON object). Get leaves the
// member as the constructor set it when the key is absent; a value of the wrong kind throws a
// FieldError whose message names the file, the place (a JSON pointer) and what was expected.
// References to other objects of the same template are paths from the template's root and are
// resolved after every object of the copy exists.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Component;

class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Fields {
public:
    // `root` is the root of the copy that references are resolved against; `file` and `pointer`
    // name the place for messages.
    Fields(const nlohmann::json& json, std::string file, std::string pointer, SceneObject* root);

    bool Has(std::string_view key) const;
    const nlohmann::json& Json() const { return json_; }
    const std::string& File() const { return file_; }
    std::string Where(std::string_view key) const;
    [[noreturn]] void Fail(std::string_view key, std::string_view expected) const;

    template <class T>
    void Get(std::string_view key, T& out) const {
        if (!Has(key)) return;
        Read(Where(key), json_.at(std::string(key)), out);
    }
    template <class T>
    void Require(std::string_view key, T& out) const {
        if (!Has(key)) Fail(key, "a value (the field is required)");
        Get(key, out);
    }
    template <class T>
    void Get(std::string_view key, std::vector<T>& out) const {
        if (!Has(key)) return;
        const nlohmann::json& v = json_.at(std::string(key));
        if (!v.is_array()) Fail(key, "an array");
        out.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            T item{};
            Read(Where(key) + "/" + std::to_string(i), v[i], item);
            out.push_back(std::move(item));
        }
    }
    // An enumeration written as one of `names` (its index is the value).
    template <class E>
    void GetEnum(std::string_view key, E& out, const std::vector<std::string_view>& names) const {
        if (!Has(key)) return;
        out = static_cast<E>(EnumIndex(key, names));
    }

    // A component of class T on the object at a path from the template's root ("" is the root).
    template <class T>
    void GetRef(std::string_view key, Ref<T>& out) const {
        if (!Has(key)) return;
        const nlohmann::json& v = json_.at(std::string(key));
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        out = ResolveComponent<T>(Where(key), v);
    }
    template <class T>
    void GetRefs(std::string_view key, std::vector<Ref<T>>& out) const {
        if (!Has(key)) return;
        const nlohmann::json& v = json_.at(std::string(key));
        if (!v.is_array()) Fail(key, "an array of object paths");
        out.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            out.push_back(ResolveComponent<T>(Where(key) + "/" + std::to_string(i), v[i]));
        }
    }
    // The object itself at a path.
    void GetObject(std::string_view key, Ref<SceneObject>& out) const;

    Fields Child(std::string_view key) const;

    static void Read(const std::string& where, const nlohmann::json& v, bool& out);
    static void Read(const std::string& where, const nlohmann::json& v, int& out);
    static void Read(const std::string& where, const nlohmann::json& v, float& out);
    static void Read(const std::string& where, const nlohmann::json& v, double& out);
    static void Read(const std::string& where, const nlohmann::json& v, std::string& out);
    static void Read(const std::string& where, const nlohmann::json& v, glm::vec2& out);
    static void Read(const std::string& where, const nlohmann::json& v, glm::vec3& out);
    // Colours and 4-vectors: [r, g, b, a] or [r, g, b] (alpha 1) or "#RRGGBB[AA]".
    static void Read(const std::string& where, const nlohmann::json& v, glm::vec4& out);
    // Rotations as Euler angles in degrees [x, y, z].
    static void Read(const std::string& where, const nlohmann::json& v, glm::quat& out);

private:
    int EnumIndex(std::string_view key, const std::vector<std::string_view>& names) const;
    SceneObject* ResolveObject(const std::string& where, const nlohmann::json& v) const;
    Component* FirstComponent(SceneObject* o, const std::function<bool(Component*)>& match) const;

    template <class T>
    T* ResolveComponent(const std::string& where, const nlohmann::json& v) const {
        SceneObject* o = ResolveObject(where, v);
        Component* c =
            FirstComponent(o, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (!c) throw FieldError(where + ": the object has no component of the expected class");
        return dynamic_cast<T*>(c);
    }

    const nlohmann::json& json_;
    std::string file_;
    std::string pointer_;
    SceneObject* root_;
};

}  // namespace engine
