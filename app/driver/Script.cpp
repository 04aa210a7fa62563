/*
 * Turns the text of a driver script into a list of checked commands. ReadScript loads the file and
 * hands its text to ParseScript, which splits each line with SplitWords and passes the command and
 * its arguments to CheckCommand. The first error ends the parse, so a Script that comes back holds
 * only lines that passed. CheckCondition tests condition words in the same spirit, against the
 * registered conditions.
 */
#include "app/driver/Script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/driver/DriverExtensions.h"
#include "app/driver/ScriptCommands.h"
#include "engine/core/FileRead.h"

namespace tanglewire::driver {

// A quote has meaning only at the start of a word, and its closing quote ends that word: "a b"c
// gives the two words a b and c, while a"b keeps its quote. An empty pair of quotes gives an empty
// word.
engine::Result<std::vector<std::string>> SplitWords(const std::string& line) {
    using R = engine::Result<std::vector<std::string>>;
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word would begin, so a#b stays one word while a #b gives just a.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash before any other character is kept as written, so a Windows-style
                // "a\b" needs no doubling.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) return R::Fail("unterminated quoted text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return R::Ok(std::move(words));
}

std::string CheckCondition(const std::vector<std::string>& words) {
    if (words.empty()) return "expected a condition";
    for (const ConditionDef& def : Conditions()) {
        if (def.keyword != words[0]) continue;
        const Args args(words.begin() + 1, words.end());
        // A condition registered without a check accepts whatever arguments it is given.
        std::string e = def.check ? def.check(args) : std::string();
        return e.empty() ? e : e + " (usage: " + def.usage + ")";
    }
    std::string known;
    for (const ConditionDef& def : Conditions()) known += (known.empty() ? "" : ", ") + def.keyword;
    return "unknown condition \"" + words[0] + "\" (known: " + known + ")";
}

engine::Result<Script> ParseScript(const std::string& file, const std::string& text) {
    using R = engine::Result<Script>;
    Script script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, which keeps the numbers in messages equal to the
        // lines of the file.
        ++number;
        auto words = SplitWords(raw);
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (!words) return R::Fail(where + words.error());
        if (words.value().empty()) continue;
        ScriptLine line;
        line.number = number;
        line.text = raw;
        line.command = words.value()[0];
        line.args.assign(words.value().begin() + 1, words.value().end());
        std::string error = CheckCommand(line.command, line.args);
        if (!error.empty()) return R::Fail(where + error);
        script.lines.push_back(std::move(line));
    }
    return R::Ok(std::move(script));
}

engine::Result<Script> ReadScript(const std::string& path) {
    // Only a regular file: a folder would read as an empty script, a FIFO would hang the run.
    auto text = engine::ReadDesignerFile(path);
    if (!text) return engine::Result<Script>::Fail(text.error());
    return ParseScript(path, text.value());
}

}  // namespace tanglewire::driver
