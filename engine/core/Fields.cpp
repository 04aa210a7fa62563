/*
 * Turns the JSON values of a component's fields into typed C++ values, refusing what doesn't fit
 * instead of coercing it. The header's templates check Has first, then hand the value and its
 * place to the Read overload for the member's type, to EnumIndex or to ResolveObject. Wrong kinds
 * and failed lookups end in a FieldError whose text starts with the place built by Where. Vector,
 * colour and rotation reads share Components, which checks the length and reads each element
 * through Number.
 */
#include "engine/core/Fields.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

std::string KindOf(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}

[[noreturn]] void Expected(const std::string& where, const char* what, const nlohmann::json& v) {
    throw FieldError(where + ": expected " + what + ", found " + KindOf(v));
}

float Number(const std::string& where, const nlohmann::json& v) {
    if (!v.is_number()) Expected(where, "a number", v);
    // Bounded as a double first: converting a larger one to float has no defined result.
    const double d = v.get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. A value
    // such as 1e39 stops here.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        Expected(where, "a number within the range of a float", v);
    }
    return static_cast<float>(d);
}

// `out` must point at `n` consecutive floats. The length is checked before anything is written,
// but a bad element throws after the earlier ones are stored. The element's index joins the place,
// so a bad second number is reported at ".../1".
void Components(const std::string& where, const nlohmann::json& v, float* out, std::size_t n,
                const char* what) {
    if (!v.is_array() || v.size() != n) Expected(where, what, v);
    for (std::size_t i = 0; i < n; ++i) out[i] = Number(where + "/" + std::to_string(i), v[i]);
}

}  // namespace

// Keeps a reference to `json`, not a copy, so the JSON must outlive this object.
Fields::Fields(const nlohmann::json& json, std::string file, std::string pointer, SceneObject* root)
    : json_(json), file_(std::move(file)), pointer_(std::move(pointer)), root_(root) {}

// A key holding null counts as present, so Get on it throws rather than keeping the default.
bool Fields::Has(std::string_view key) const {
    return json_.is_object() && json_.contains(std::string(key));
}

std::string Fields::Where(std::string_view key) const {
    return file_ + ": " + pointer_ + "/" + std::string(key);
}

void Fields::Fail(std::string_view key, std::string_view expected) const {
    throw FieldError(Where(key) + ": expected " + std::string(expected));
}

Fields Fields::Child(std::string_view key) const {
    // Static because the returned Fields only refers to its JSON; a local empty object would
    // dangle. With it, an absent section reads as one whose keys are all absent.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    if (!Has(key)) return Fields(kEmpty, file_, pointer_ + "/" + std::string(key), root_);
    const nlohmann::json& v = json_.at(std::string(key));
    if (!v.is_object()) Expected(Where(key), "an object", v);
    return Fields(v, file_, pointer_ + "/" + std::string(key), root_);
}

// Accepts 0 and 1 as well as true and false.
void Fields::Read(const std::string& where, const nlohmann::json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
    } else if (v.is_number_integer() && (v.get<int>() == 0 || v.get<int>() == 1)) {
        out = v.get<int>() == 1;
    } else {
        Expected(where, "true or false", v);
    }
}

void Fields::Read(const std::string& where, const nlohmann::json& v, int& out) {
    if (!v.is_number_integer()) Expected(where, "a whole number", v);
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would become -1 and pass. A number written as 3.0 isn't an integer to the library and
    // was refused above.
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
    if (!fits) Expected(where, "a whole number from -2147483648 to 2147483647", v);
    out = static_cast<int>(v.get<std::int64_t>());
}

void Fields::Read(const std::string& where, const nlohmann::json& v, float& out) {
    out = Number(where, v);
}

void Fields::Read(const std::string& where, const nlohmann::json& v, double& out) {
    if (!v.is_number()) Expected(where, "a number", v);
    out = v.get<double>();
}

void Fields::Read(const std::string& where, const nlohmann::json& v, std::string& out) {
    if (!v.is_string()) Expected(where, "a string", v);
    out = v.get<std::string>();
}

void Fields::Read(const std::string& where, const nlohmann::json& v, glm::vec2& out) {
    Components(where, v, &out.x, 2, "an array of 2 numbers");
}

void Fields::Read(const std::string& where, const nlohmann::json& v, glm::vec3& out) {
    Components(where, v, &out.x, 3, "an array of 3 numbers");
}

void Fields::Read(const std::string& where, const nlohmann::json& v, glm::vec4& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        // With length and hex digits checked here, std::stoi below can't throw or accept a sign or
        // space. "#FF8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
        if (!ok) Expected(where, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        auto byte = [&](std::size_t i) {
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        out = glm::vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return;
    }
    if (v.is_array() && v.size() == 3) {
        Components(where, v, &out.x, 3, "an array of 3 or 4 numbers");
        out.w = 1.0f;
        return;
    }
    Components(where, v, &out.x, 4, "an array of 3 or 4 numbers");
}

void Fields::Read(const std::string& where, const nlohmann::json& v, glm::quat& out) {
    // Read into a local first, so a bad element leaves `out` unchanged; glm builds the quaternion
    // from radians.
    glm::vec3 euler;
    Components(where, v, &euler.x, 3, "Euler angles in degrees [x, y, z]");
    out = glm::quat(glm::radians(euler));
}

// The key must be present, which GetEnum checks. Names match exactly, and a numeric index is
// refused with the list of allowed names.
int Fields::EnumIndex(std::string_view key, const std::vector<std::string_view>& names) const {
    const nlohmann::json& v = json_.at(std::string(key));
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == s) return static_cast<int>(i);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    }
    Fail(key, "one of " + list);
}

SceneObject* Fields::ResolveObject(const std::string& where, const nlohmann::json& v) const {
    if (!v.is_string()) Expected(where, "an object path within the template", v);
    const std::string path = v.get<std::string>();
    // An empty path means the root itself; without a root every path fails as not found.
    SceneObject* o = path.empty() ? root_ : (root_ ? root_->Find(path) : nullptr);
    if (!o) throw FieldError(where + ": no object at path \"" + path + "\" in the template");
    return o;
}

// Returns the first match in the object's component order, or null, which ResolveComponent turns
// into a FieldError.
Component* Fields::FirstComponent(SceneObject* o,
                                  const std::function<bool(Component*)>& match) const {
    for (const auto& c : o->Components()) {
        if (match(c.get())) return c.get();
    }
    return nullptr;
}

void Fields::GetObject(std::string_view key, Ref<SceneObject>& out) const {
    if (!Has(key)) return;
    const nlohmann::json& v = json_.at(std::string(key));
    // An explicit null clears the reference, while an absent key leaves it as it was.
    out = v.is_null() ? nullptr : ResolveObject(Where(key), v);
}

}  // namespace engine
