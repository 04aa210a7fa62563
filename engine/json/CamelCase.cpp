// Camel-case naming of JSON member names.
#include "engine/json/CamelCase.h"

namespace engine::json {
namespace {
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string ToCamelCase(std::string_view name) {
    std::string out(name);
    if (out.empty() || !IsUpper(out[0])) return out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // "Abc": only the first letter belongs to the run.
        if (i == 1 && !IsUpper(out[i])) break;
        const bool hasNext = i + 1 < out.size();
        if (i > 0 && hasNext && !IsUpper(out[i + 1])) {
            // The capital before a lower-case letter starts the next word and stays upper; before a
            // space it ends the run ("FOO bar" -> "foo bar").
            if (out[i + 1] == ' ') out[i] = ToLower(out[i]);
            break;
        }
        out[i] = ToLower(out[i]);
    }
    return out;
}

}  // namespace engine::json
