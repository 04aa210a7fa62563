#include "engine/core/JsonText.h"

#include <fstream>
#include <sstream>

namespace engine {

std::pair<int, int> LineAndColumn(const std::string& text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

Result<nlohmann::json> ParseJsonText(const std::string& file, const std::string& text) {
    try {
        return Result<nlohmann::json>::Ok(nlohmann::json::parse(text));
    } catch (const nlohmann::json::parse_error& e) {
        // byte is 1-based and points just past the offending character.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        auto [line, column] = LineAndColumn(text, at);
        std::string what = e.what();
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, column
        // 5: syntax error while parsing value - ..."; keep what follows "syntax error".
        std::size_t cut = what.find("syntax error");
        if (cut == std::string::npos) cut = what.find(": ");
        std::string detail = cut == std::string::npos ? what : what.substr(cut);
        return Result<nlohmann::json>::Fail(file + ":" + std::to_string(line) + ":" +
                                            std::to_string(column) + ": " + detail);
    }
}

Result<nlohmann::json> ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<nlohmann::json>::Fail(path + ": cannot be read (missing or no access)");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(path, ss.str());
}

}  // namespace engine
