// The platform log: three levels written to stderr, every line also kept in memory so that the
// headless driver can put the whole run's log into its state dump and scripts can wait for a line.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // An exception as the platform prints one: its type and message, at error level.
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);

    static void Write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& Lines();
    static bool Contains(std::string_view text);
    static void Clear();
    // Tests silence stderr; the lines are still kept.
    static void SetEcho(bool echo);
    static bool Echo();
    static const char* LevelName(LogLevel level);
};

}  // namespace engine
