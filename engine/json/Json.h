// The game's JSON reader and writer. A record type lists its members once, in declaration order,
// in a static DescribeJson(Members<T>&): serialised fields first, then readable properties, which
// are written but never read back. Names go through the settings' naming; types that a converter of
// the settings claims are written and read by it; everything else is built in (numbers, strings,
// lists, optionals and shared pointers as null when empty, string-keyed maps, described records).
//
// Reading ignores unknown member names and leaves a member that is missing as the record's
// constructor set it. A value of the wrong kind throws JsonError naming the place ("$.backpack
// ._items[0].level") and what was expected there.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/json/JsonParse.h"
#include "engine/json/JsonValue.h"

namespace engine::json {

class Serializer;

// Record types whose parameterless constructor is private befriend this.
struct Access {
    template <class T>
    static T Make() {
        return T();
    }
    template <class T>
    static std::shared_ptr<T> New() {
        return std::shared_ptr<T>(new T());
    }
};

// Writes and reads values of one type in a form of its own.
class Converter {
public:
    virtual ~Converter() = default;
    virtual std::type_index Type() const = 0;
    virtual Value WriteAny(const void* value, const Serializer& serializer) const = 0;
    virtual void ReadAny(const Value& json, void* out, const Serializer& serializer,
                         const std::string& path) const = 0;
};

template <class T>
class ConverterOf : public Converter {
public:
    std::type_index Type() const final { return typeid(T); }
    Value WriteAny(const void* value, const Serializer& serializer) const final {
        return Write(*static_cast<const T*>(value), serializer);
    }
    void ReadAny(const Value& json, void* out, const Serializer& serializer,
                 const std::string& path) const final {
        *static_cast<T*>(out) = Read(json, serializer, path);
    }
    virtual Value Write(const T& value, const Serializer& serializer) const = 0;
    // Always builds a new value; whatever the member held before is ignored.
    virtual T Read(const Value& json, const Serializer& serializer,
                   const std::string& path) const = 0;
};

struct Settings {
    // Applied to member names, dictionary keys and explicitly given names alike; empty: as
    // declared.
    std::function<std::string(std::string_view)> naming;
    // Searched in order; the first that claims a type handles it.
    std::vector<std::shared_ptr<const Converter>> converters;

    const Converter* Find(std::type_index type) const;
};

// The factory of the settings used whenever a text is written or read without explicit settings.
// Each use gets a fresh object from it.
void SetDefaultSettings(std::function<Settings()> factory);
Settings DefaultSettings();

template <class T>
class Members;

template <class T>
concept Described = requires(Members<T>& m) {
    T::DescribeJson(m);
};

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class U, class C, class A>
struct IsStringMap<std::map<std::string, U, C, A>> : std::true_type {};

class Serializer {
public:
    Serializer() : settings_(DefaultSettings()) {}
    explicit Serializer(Settings settings) : settings_(std::move(settings)) {}

    const Settings& GetSettings() const { return settings_; }
    // The converter of the settings that claims `type`, if any; remembered per type, as the
    // look-up runs for every value read or written.
    const Converter* FindConverter(const std::type_info& type) const {
        for (const auto& [t, c] : converterCache_) {
            if (t == &type) return c;
        }
        const Converter* c = settings_.Find(type);
        converterCache_.emplace_back(&type, c);
        return c;
    }
    std::string Name(std::string_view declared) const {
        return settings_.naming ? settings_.naming(declared) : std::string(declared);
    }

    template <class T>
    Value ToJson(const T& value) const;
    template <class T>
    void FromJson(const Value& json, T& out, const std::string& path) const;

    [[noreturn]] static void Fail(const std::string& path, std::string_view expected,
                                  const Value& found);

    // Numbers as the game writes them: floats in their shortest form ("0.1", not
    // "0.100000001490116"), non-finite values as the strings "NaN", "Infinity", "-Infinity".
    static Value FloatValue(double value, bool single);
    static double ReadFloat(const Value& json, const std::string& path);
    static std::int64_t ReadSigned(const Value& json, const std::string& path, std::int64_t min,
                                   std::int64_t max);
    static std::uint64_t ReadUnsigned(const Value& json, const std::string& path,
                                      std::uint64_t max);

private:
    Settings settings_;
    mutable std::vector<std::pair<const std::type_info*, const Converter*>> converterCache_;
};

template <class T>
class Members {
public:
    struct Entry {
        std::string name;
        std::function<Value(const T&, const Serializer&)> write;
        // Empty for properties: written, ignored when reading.
        std::function<void(const Value&, T&, const Serializer&, const std::string&)> read;
    };

    template <class C, class M>
    void Field(std::string name, M C::*member) {
        entries_.push_back(
            {std::move(name),
             [member](const T& o, const Serializer& s) { return s.ToJson(o.*member); },
             [member](const Value& j, T& o, const Serializer& s, const std::string& path) {
                 s.FromJson(j, o.*member, path);
             }});
    }

    // A readable property: `get(object)` gives the value to write.
    template <class Get>
    void Property(std::string name, Get get) {
        entries_.push_back({std::move(name),
                            [get](const T& o, const Serializer& s) { return s.ToJson(get(o)); },
                            {}});
    }

    const std::vector<Entry>& Entries() const { return entries_; }

    static const Members& Get() {
        static const Members members = [] {
            Members m;
            T::DescribeJson(m);
            return m;
        }();
        return members;
    }

private:
    std::vector<Entry> entries_;
};

template <class T>
Value Serializer::ToJson(const T& value) const {
    if constexpr (std::is_class_v<T>) {
        if (const Converter* c = FindConverter(typeid(T))) return c->WriteAny(&value, *this);
    }
    if constexpr (std::is_same_v<T, bool>) {
        return Value(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Value(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatValue(static_cast<double>(value), std::is_same_v<T, float>);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Value(value);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (!value) return Value(nullptr);
        return ToJson(*value);
    } else if constexpr (IsVector<T>::value) {
        Value out = Value::array();
        auto& items = out.template get_ref<Value::array_t&>();
        items.reserve(value.size());
        for (const auto& item : value) items.push_back(ToJson(item));
        return out;
    } else if constexpr (IsStringMap<T>::value) {
        Value out = Value::object();
        for (const auto& [key, item] : value) out[Name(key)] = ToJson(item);
        return out;
    } else if constexpr (Described<T>) {
        Value out = Value::object();
        for (const auto& e : Members<T>::Get().Entries()) out[Name(e.name)] = e.write(value, *this);
        return out;
    } else {
        throw JsonError(std::string("no JSON converter for type ") + typeid(T).name());
    }
}

template <class T>
void Serializer::FromJson(const Value& json, T& out, const std::string& path) const {
    if constexpr (std::is_class_v<T>) {
        if (const Converter* c = FindConverter(typeid(T))) {
            c->ReadAny(json, &out, *this, path);
            return;
        }
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) Fail(path, "true or false", json);
        out = json.template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        out = static_cast<T>(
            ReadSigned(json, path, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        out = static_cast<T>(
            ReadSigned(json, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<T>(ReadUnsigned(json, path, std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(ReadFloat(json, path));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_null()) {
            out.clear();
        } else {
            if (!json.is_string()) Fail(path, "a string", json);
            out = json.template get_ref<const std::string&>();
        }
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        auto item = Access::Make<typename T::value_type>();
        FromJson(json, item, path);
        out = std::move(item);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        auto item = Access::New<typename T::element_type>();
        FromJson(json, *item, path);
        out = std::move(item);
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (json.is_null()) return;
        if (!json.is_array()) Fail(path, "an array", json);
        out.reserve(json.size());
        std::size_t i = 0;
        for (const Value& j : json) {
            auto item = Access::Make<typename T::value_type>();
            FromJson(j, item, path + "[" + std::to_string(i++) + "]");
            out.push_back(std::move(item));
        }
    } else if constexpr (IsStringMap<T>::value) {
        out.clear();
        if (json.is_null()) return;
        if (!json.is_object()) Fail(path, "an object", json);
        for (const auto& [key, j] : json.items()) {
            auto item = Access::Make<typename T::mapped_type>();
            FromJson(j, item, path + "." + key);
            out[key] = std::move(item);
        }
    } else if constexpr (Described<T>) {
        if (json.is_null()) {
            // A record held by value has no null: it becomes what its constructor makes.
            if constexpr (std::is_move_assignable_v<T>) {
                out = Access::Make<T>();
                return;
            } else {
                Fail(path, "an object", json);
            }
        }
        if (!json.is_object()) Fail(path, "an object", json);
        const auto& entries = Members<T>::Get().Entries();
        std::vector<std::string> names;
        names.reserve(entries.size());
        for (const auto& e : entries) names.push_back(Name(e.name));
        // Members in the order written; a name written twice: the later value wins.
        for (const auto& [key, j] : json.items()) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].read && names[i] == key) {
                    entries[i].read(j, out, *this, path + "." + key);
                    break;
                }
            }
        }
    } else {
        throw JsonError(std::string("no JSON converter for type ") + typeid(T).name());
    }
}

// Compact text: no white space, no line breaks.
template <class T>
std::string SerializeObject(const T& value, const Serializer& serializer = Serializer()) {
    return serializer.ToJson(value).dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Nothing (no value) for blank text and for the text null.
template <class T>
std::optional<T> DeserializeObject(std::string_view text,
                                   const Serializer& serializer = Serializer()) {
    if (IsBlank(text)) return std::nullopt;
    const Value root = Parse(text);
    if (root.is_null()) return std::nullopt;
    auto out = Access::Make<T>();
    serializer.FromJson(root, out, "$");
    return out;
}

template <class T>
std::shared_ptr<T> DeserializeShared(std::string_view text,
                                     const Serializer& serializer = Serializer()) {
    if (IsBlank(text)) return nullptr;
    const Value root = Parse(text);
    if (root.is_null()) return nullptr;
    auto out = Access::New<T>();
    serializer.FromJson(root, *out, "$");
    return out;
}

}  // namespace engine::json
