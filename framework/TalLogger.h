// The framework's one logging facade. All four levels reach the platform log at its information
// level; they differ only in the colour markup around the text, which the log viewer renders.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace TalwickLogger {

class TalLogger {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogSuccess(std::string_view message);

    static bool IsLoggerActive() { return _isLoggerActive; }
    static void SetLoggerActive(bool active) { _isLoggerActive = active; }

private:
    static void PrintLog(std::string_view message);
    static inline bool _isLoggerActive = true;
};

// Logging from a component: the text "[{0}]: {1}" with the component's namespace-qualified
// class name and the message; the colour markup goes around the whole text.
struct BehaviourExtensions {
    static void TalLog(const engine::Component& component, std::string_view message);
    static void TalLogWarning(const engine::Component& component, std::string_view message);
    static void TalLogError(const engine::Component& component, std::string_view message);
    static void TalLogSuccess(const engine::Component& component, std::string_view message);
    static std::string Format(const engine::Component& component, std::string_view message);
};

}  // namespace TalwickLogger
