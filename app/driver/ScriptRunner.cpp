/*
 * Checks script commands before a run and carries them out during it. CheckCommand and Execute
 * branch on the same command names, and both go on to the registered commands when no built-in
 * matches. Run takes the lines in order, and whatever advances the game goes through
 * ScriptRunner::Frame, which counts frames and raises the quit flag that the waiting loops test.
 * Execute does not validate again, so a line must have passed CheckCommand first.
 */
#include "app/driver/ScriptRunner.h"

#include <cmath>
#include <cstdio>

#include "app/driver/ScriptCommands.h"

namespace tanglewire::driver {
namespace {

// Used only to list the known commands in an error message; a new built-in also needs its branch
// in CheckCommand and in Execute.
const std::vector<std::string> kBuiltins = {"frames",  "seconds", "until", "press", "move",
                                            "release", "expect",  "dump",  "quit"};

// "until COND within S": the condition's words and the limit.
void SplitWithin(const std::vector<std::string>& args, std::vector<std::string>& condition,
                 double& within, bool& withinOk) {
    condition = args;
    within = 60.0;
    withinOk = true;
    // The limit is recognised only as the last two words: scene == A within 5 gives the condition
    // scene == A and a limit of 5, and without it the limit stays 60. A bare "within 5" leaves an
    // empty condition, which CheckCondition rejects.
    if (args.size() >= 2 && args[args.size() - 2] == "within") {
        withinOk =
            ParseNumberIn(args.back(), 0.0, kMaxScriptSeconds, false, within) && within > 0.0;
        condition.assign(args.begin(), args.end() - 2);
    }
}

bool ParsePoint(const std::vector<std::string>& args, glm::vec2& out) {
    double x = 0, y = 0;
    if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) return false;
    out = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

}  // namespace

bool ParseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // The whole word must be consumed, so 5s fails, and a value too large for a double becomes
    // infinity and fails too. Note that out is overwritten even when the result is false.
    return end == word.c_str() + word.size() && std::isfinite(out);
}

bool ParseNumberIn(const std::string& word, double low, double high, bool whole, double& out) {
    // For a whole number the notation does not matter: 1e3 passes as 1000, while 2.5 fails because
    // its floor is 2.
    return ParseNumber(word, out) && out >= low && out <= high &&
           (!whole || out == std::floor(out));
}

std::string CheckCommand(const std::string& command, const std::vector<std::string>& args) {
    double n = 0;
    glm::vec2 p;
    if (command == "frames") {
        if (args.size() != 1 || !ParseNumberIn(args[0], 0.0, kMaxScriptFrames, true, n)) {
            return "expected \"frames N\" with a whole number N from 0 to 100000000";
        }
        return {};
    }
    if (command == "seconds") {
        if (args.size() != 1 || !ParseNumberIn(args[0], 0.0, kMaxScriptSeconds, false, n)) {
            return "expected \"seconds S\" with a number S from 0 to 10000000";
        }
        return {};
    }
    if (command == "until" || command == "expect") {
        std::vector<std::string> condition = args;
        if (command == "until") {
            double within = 0;
            bool ok = true;
            SplitWithin(args, condition, within, ok);
            if (!ok) {
                return "expected \"within S\" with a number of seconds S > 0, at most 10000000";
            }
        }
        // For expect the words go through whole, so a trailing "within 5" counts as part of the
        // condition.
        return CheckCondition(condition);
    }
    if (command == "press" || command == "move") {
        if (!ParsePoint(args, p)) return "expected \"" + command + " X Y\" with two numbers";
        return {};
    }
    if (command == "release" || command == "quit") {
        return args.empty() ? std::string() : "expected \"" + command + "\" alone";
    }
    if (command == "dump") {
        return args.size() == 1 ? std::string() : "expected \"dump FILE\"";
    }
    // Built-ins were tested above, so a registered command with the same name as one of them is
    // never reached.
    for (const CommandDef& def : Commands()) {
        if (def.name != command) continue;
        std::string e = def.check ? def.check(args) : std::string();
        return e.empty() ? e : e + " (usage: " + def.usage + ")";
    }
    std::string known;
    for (const std::string& b : kBuiltins) known += (known.empty() ? "" : ", ") + b;
    for (const CommandDef& def : Commands()) known += ", " + def.name;
    return "unknown command \"" + command + "\" (known: " + known + ")";
}

std::string Describe(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        // Puts back the quotes SplitWords removed where the word boundaries would otherwise be
        // lost: the words contains and a b print as contains "a b".
        const bool quote = w.empty() || w.find(' ') != std::string::npos;
        out += (out.empty() ? "" : " ") + (quote ? "\"" + w + "\"" : w);
    }
    return out;
}

ConditionOutcome Evaluate(const std::vector<std::string>& words) {
    for (const ConditionDef& def : Conditions()) {
        // Needs at least one word, which CheckCondition guarantees for a parsed script.
        if (def.keyword == words[0]) return def.evaluate(Args(words.begin() + 1, words.end()));
    }
    return {false, "an unknown condition"};
}

void ScriptRunner::Frame() {
    game_.Frame();
    ++framesRun_;
    // The flag only asks for the end; the loops in Until and Execute see it through QuitRequested
    // before they start another frame.
    if (maxFrames_ >= 0 && framesRun_ >= maxFrames_) quit_ = true;
}

void ScriptRunner::Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line so that a reader on a pipe gets the output while the run is still
    // going.
    std::fflush(stdout);
}

ScriptRunner::Outcome ScriptRunner::Until(const std::vector<std::string>& words, double within,
                                          bool once) {
    engine::Runtime& rt = game_.Runtime();
    const double start = rt.time.time;
    // Game time stands still at time scale 0; a cap in frames keeps such a wait from hanging.
    const long frameCap = static_cast<long>(within / game_.FrameTime() * 20.0) + 600;
    long frames = 0;
    for (;;) {
        // The condition is tested before the limits, so one that already holds costs no frame, and
        // the state after the last permitted frame still counts. With once set, the loop ends
        // after this single test.
        ConditionOutcome o = Evaluate(words);
        if (o.holds) return {};
        // A quit during the wait makes the line fail, unlike frames and seconds, which just stop
        // early and succeed.
        if (once || QuitRequested() || rt.time.time - start >= within || frames >= frameCap) {
            std::string text = "expected " + Describe(words);
            if (!once) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", within);
                text += std::string(" within ") + buf + " s";
            }
            return {false, text + ", found " + o.found};
        }
        Frame();
        ++frames;
    }
}

ScriptRunner::Outcome ScriptRunner::Execute(const ScriptLine& line) {
    const auto& a = line.args;
    double n = 0;
    glm::vec2 p;
    if (line.command == "frames") {
        // The results of the parse calls in this method are ignored because CheckCommand accepted
        // the same words with the same rules.
        ParseNumber(a[0], n);
        for (long i = 0; i < static_cast<long>(n) && !QuitRequested(); ++i) Frame();
    } else if (line.command == "seconds") {
        ParseNumber(a[0], n);
        engine::Runtime& rt = game_.Runtime();
        const double end = rt.time.time + n;
        const long cap = static_cast<long>(n / game_.FrameTime() * 20.0) + 600;
        // The small tolerance stops a clock that lands a rounding error short of the end from
        // costing one more frame. The cap serves the same purpose as in Until, but reaching it is
        // not reported as a failure.
        for (long i = 0; rt.time.time + 1e-9 < end && i < cap && !QuitRequested(); ++i) Frame();
    } else if (line.command == "until") {
        std::vector<std::string> condition;
        double within = 60.0;
        bool ok = true;
        SplitWithin(a, condition, within, ok);
        return Until(condition, within, false);
    } else if (line.command == "expect") {
        return Until(a, 0.0, true);
    } else if (line.command == "press") {
        ParsePoint(a, p);
        // No frame runs here: press, move and release only pass the finger on, and a later line
        // has to advance the game.
        Press(p);
    } else if (line.command == "move") {
        ParsePoint(a, p);
        Move(p);
    } else if (line.command == "release") {
        Release();
    } else if (line.command == "dump") {
        std::string error;
        if (!game_.WriteDump(a[0], error)) return {false, error};
    } else if (line.command == "quit") {
        quit_ = true;
    } else {
        for (const CommandDef& def : Commands()) {
            if (def.name != line.command) continue;
            // The runner passes itself as the context, so frames run by a registered command count
            // towards the frame limit as well.
            CommandOutcome o = def.run(*this, a);
            return {o.ok, o.message};
        }
    }
    return {};
}

int ScriptRunner::Run(long maxFrames) {
    maxFrames_ = maxFrames;
    for (const ScriptLine& line : script_.lines) {
        // A quit skips the remaining lines and still ends with status 0; only a failed line gives
        // 1.
        if (QuitRequested()) break;
        Outcome o = Execute(line);
        if (!o.ok) {
            std::fprintf(stderr, "%s:%d: %s\n", script_.file.c_str(), line.number,
                         o.message.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace tanglewire::driver
