#include "engine/core/JsonText.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/FileRead.h"

namespace engine {

std::pair<int, int> LineAndColumn(std::string_view text, std::size_t offset) {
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

namespace {

// The library's tree builder, with every failure kept as a value: a syntax error and a number
// beyond double range (which the library reports as out_of_range, not as a parse error) both
// arrive here with the offset where reading stopped, so the message can name the place. The
// nesting bound keeps hostile text from exhausting the stack of readers that walk the tree.
class Builder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    static constexpr int kMaxDepth = 256;
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
    explicit Builder(nlohmann::json& root) : Base(root, false) {}

    bool start_object(std::size_t n) { return Deeper() && Base::start_object(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && Base::start_array(n); }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        offset = position;
        // A number overflow is reported after the whole token was read: point at its start.
        if (e.id == 406 && position >= token.size()) offset = position - token.size() + 1;
        detail = e.what();
        // The library's text reads "[json.exception.parse_error.101] parse error at line 1,
        // column 5: syntax error while parsing value - ..."; keep what follows "syntax error".
        // A number overflow reads "[json.exception.out_of_range.406] number overflow ...".
        std::size_t cut = detail.find("syntax error");
        if (cut == std::string::npos && detail.rfind("[json.", 0) == 0) {
            cut = detail.find("] ");
            if (cut != std::string::npos) cut += 2;
        }
        if (cut != std::string::npos) detail = detail.substr(cut);
        failed = true;
        return false;
    }

    bool failed = false;
    std::size_t offset = 0;
    std::string detail;

private:
    bool Deeper() {
        if (++depth_ <= kMaxDepth) return true;
        failed = true;
        detail = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    int depth_ = 0;
};

}  // namespace

Result<nlohmann::json> ParseJsonText(const std::string& file, const std::string& text) {
    nlohmann::json root;
    Builder builder(root);
    try {
        const bool ok = nlohmann::json::sax_parse(text, &builder);
        if (ok && !builder.failed) return Result<nlohmann::json>::Ok(std::move(root));
    } catch (const nlohmann::json::exception& e) {
        // Nothing else should escape the builder; if the library finds another way to fail it
        // is still one message, not an exception thrown into a frame.
        builder.detail = e.what();
        builder.failed = true;
    }
    // The depth bound stops at an event without an offset; the parser's own errors carry one
    // pointing just past the offending character.
    const std::size_t stoppedAt = builder.offset > 0 ? builder.offset - 1 : 0;
    auto [line, column] = LineAndColumn(text, stoppedAt);
    std::string where = file;
    if (builder.offset > 0) where += ":" + std::to_string(line) + ":" + std::to_string(column);
    return Result<nlohmann::json>::Fail(where + ": " + builder.detail);
}

Result<nlohmann::json> ReadJsonFile(const std::string& path) {
    auto text = ReadDesignerFile(path);
    if (!text) return Result<nlohmann::json>::Fail(text.error());
    return ParseJsonText(path, text.value());
}

}  // namespace engine
