// Parsing of JSON text through the library's event interface, so that repeated member names are
// kept and the nesting depth is bounded.
#include "engine/json/JsonParse.h"

#include <string>
#include <vector>

#include "engine/core/JsonText.h"

namespace engine::json {
namespace {

class TreeBuilder {
public:
    using string_t = Value::string_t;
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using binary_t = Value::binary_t;

    explicit TreeBuilder(Value& root) : root_(root) {}

    bool null() { return Put(Value(nullptr)); }
    bool boolean(bool v) { return Put(Value(v)); }
    bool number_integer(number_integer_t v) { return Put(Value(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(Value(v)); }
    bool number_float(number_float_t v, const string_t&) { return Put(Value(v)); }
    bool string(string_t& v) { return Put(Value(std::move(v))); }
    bool binary(binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(Value::object()); }
    bool key(string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Value::array()); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) {
        // A number overflow is reported after the whole token was read: point at its start.
        if (ex.id == 406 && position >= token.size()) position = position - token.size() + 1;
        std::string what = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep "parse error at
        // line..".
        if (auto p = what.find("] "); p != std::string::npos && what.rfind("[json.", 0) == 0) {
            what = what.substr(p + 2);
        }
        // A number beyond double range comes as out_of_range without a place; give it the
        // same "at line, column" a syntax error has.
        if (what.find(" at line ") == std::string::npos && position > 0) {
            auto [line, column] = engine::LineAndColumn(text, position - 1);
            what = "parse error at line " + std::to_string(line) + ", column " +
                   std::to_string(column) + ": " + what;
        }
        error_ = what;
        return false;
    }

    std::string_view text;

    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    Value* Insert(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Value& parent = *stack_.back();
        if (parent.is_array()) {
            parent.get_ref<Value::array_t&>().push_back(std::move(v));
            return &parent.get_ref<Value::array_t&>().back();
        }
        // Append even when the name is already there: later readers decide what a repeat means.
        auto& members = parent.get_ref<Value::object_t&>();
        members.Value::object_t::Container::emplace_back(std::move(key_), std::move(v));
        return &members.Value::object_t::Container::back().second;
    }

    bool Put(Value v) {
        Insert(std::move(v));
        return true;
    }
    bool Open(Value v) {
        if (static_cast<int>(stack_.size()) >= kMaxDepth) {
            return Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        stack_.push_back(Insert(std::move(v)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    Value& root_;
    std::vector<Value*> stack_;
    string_t key_;
    std::string error_;
};

}  // namespace

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

Value Parse(std::string_view text) {
    Value root;
    TreeBuilder builder(root);
    builder.text = text;
    const bool ok = Value::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) {
        throw JsonError(builder.Error().empty() ? std::string("unreadable JSON") : builder.Error());
    }
    return root;
}

}  // namespace engine::json
