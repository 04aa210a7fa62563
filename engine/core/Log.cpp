/*
 * Appends each log line to one process-wide list and, while echo is on, prints it to stderr too.
 * The level helpers and both exception overloads end in Write, so storing and echoing happen in
 * one place. Contains and Lines read that same list, which grows until Clear.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the
    // raw name is used. "St13runtime_error" becomes "std::runtime_error".
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    s.lines.push_back({level, std::string(text)});
    if (s.echo) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Exception(const std::exception& e) {
    // typeid on a polymorphic reference gives the dynamic type, so a derived exception is logged
    // under its own name.
    Write(LogLevel::Error, Demangle(typeid(e).name()) + ": " + e.what());
}

void Log::Exception(std::exception_ptr e) {
    try {
        // Rethrowing gives access to the stored exception's type; e must not be null.
        std::rethrow_exception(std::move(e));
    } catch (const std::exception& ex) {
        Exception(ex);
    } catch (...) {
        Write(LogLevel::Error, "unknown exception");
    }
}

const std::vector<LogLine>& Log::Lines() {
    return State().lines;
}

bool Log::Contains(std::string_view text) {
    for (const LogLine& line : State().lines) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

void Log::Clear() {
    State().lines.clear();
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
bool Log::Echo() {
    return State().echo;
}

}  // namespace engine
