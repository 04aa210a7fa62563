// Default settings of the JSON reader and writer, and the number rules shared by every record.
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::json {
namespace {
std::function<Settings()>& Factory() {
    static std::function<Settings()> factory;
    return factory;
}

std::string Describe(const Value& v) {
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) {
        return "the number " + v.dump();
    }
    if (v.is_string()) {
        std::string s = v.get_ref<const std::string&>();
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "the string \"" + s + "\"";
    }
    return v.type_name();
}
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
std::string ShortestFloatText(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}
#else
// Standard libraries without a floating-point std::to_chars (the WebAssembly toolchain's) get
// the same text from printf, so that a record saved in the browser and on the desktop holds the
// same numbers: the fewest significant digits that read back as the float (printf rounds the
// exact value, which is the choice std::to_chars makes among equally short texts), except that
// an integral float whose plain digits are no longer than its exponent form is written with all
// its digits, as std::to_chars writes it.
std::string ShortestFloatText(float f) {
    char buf[64];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    if (digits == 9) std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    const double a = std::fabs(static_cast<double>(f));
    if (a >= 1.0 && a < 1e30 && std::floor(a) == a) {
        char fixed[64];
        const int length = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(f));
        const int exponent = static_cast<int>(std::floor(std::log10(a)));
        const int scientific =
            (f < 0 ? 1 : 0) + digits + (digits > 1 ? 1 : 0) + 2 + (exponent >= 100 ? 3 : 2);
        if (length <= scientific) return fixed;
    }
    return buf;
}
#endif
}  // namespace

const Converter* Settings::Find(std::type_index type) const {
    for (const auto& c : converters) {
        if (c->Type() == type) return c.get();
    }
    return nullptr;
}

void SetDefaultSettings(std::function<Settings()> factory) {
    Factory() = std::move(factory);
}

Settings DefaultSettings() {
    return Factory() ? Factory()() : Settings{};
}

void Serializer::Fail(const std::string& path, std::string_view expected, const Value& found) {
    throw JsonError(path + ": expected " + std::string(expected) + ", found " + Describe(found));
}

Value Serializer::FloatValue(double value, bool single) {
    if (std::isnan(value)) return Value("NaN");
    if (std::isinf(value)) return Value(value > 0 ? "Infinity" : "-Infinity");
    if (!single) return Value(value);
    // The shortest text that reads back as the same float, as a double that prints as that text.
    return Value(std::strtod(ShortestFloatText(static_cast<float>(value)).c_str(), nullptr));
}

double Serializer::ReadFloat(const Value& json, const std::string& path) {
    if (json.is_number()) return json.get<double>();
    if (json.is_string()) {
        const auto& s = json.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Fail(path, "a number", json);
}

std::int64_t Serializer::ReadSigned(const Value& json, const std::string& path, std::int64_t min,
                                    std::int64_t max) {
    if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(u);
    } else if (json.is_number_integer()) {
        const auto i = json.get<std::int64_t>();
        if (i >= min && i <= max) return i;
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        // Inside [-2^63, 2^63) first: the cast below is only defined there.
        if (std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
            d >= static_cast<double>(min) && d <= static_cast<double>(max)) {
            return static_cast<std::int64_t>(d);
        }
    }
    Fail(path, "an integer from " + std::to_string(min) + " to " + std::to_string(max), json);
}

std::uint64_t Serializer::ReadUnsigned(const Value& json, const std::string& path,
                                       std::uint64_t max) {
    if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u <= max) return u;
    } else if (json.is_number_float()) {
        const double d = json.get<double>();
        // Below 2^64 exactly: doubles near the top of the range would round up out of it.
        if (std::floor(d) == d && d >= 0 && d < 18446744073709551616.0 &&
            d <= static_cast<double>(max)) {
            return static_cast<std::uint64_t>(d);
        }
    }
    Fail(path, "an integer from 0 to " + std::to_string(max), json);
}

}  // namespace engine::json
