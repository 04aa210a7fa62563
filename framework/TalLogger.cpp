/*
 * Wraps messages in colour markup or a component prefix and passes them to the engine's
 * information log. The component helpers build their text with Format and hand it to the matching
 * TalLogger call, which adds its markup and ends in PrintLog. PrintLog alone tests the active
 * flag, so prefix and markup are still built while logging is off.
 */
#include "framework/TalLogger.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace TalwickLogger {

void TalLogger::PrintLog(std::string_view message) {
    if (_isLoggerActive) engine::Log::Info(message);
}

void TalLogger::Log(std::string_view message) {
    PrintLog(message);
}

void TalLogger::LogWarning(std::string_view message) {
    // The view is copied into a string because the markup is joined by concatenation: "low"
    // becomes "<color=yellow>low</color>".
    PrintLog("<color=yellow>" + std::string(message) + "</color>");
}

void TalLogger::LogError(std::string_view message) {
    PrintLog("<color=red>" + std::string(message) + "</color>");
}

void TalLogger::LogSuccess(std::string_view message) {
    PrintLog("<color=green>" + std::string(message) + "</color>");
}

std::string BehaviourExtensions::Format(const engine::Component& component,
                                        std::string_view message) {
    return "[" + component.QualifiedClassName() + "]: " + std::string(message);
}

void BehaviourExtensions::TalLog(const engine::Component& c, std::string_view message) {
    TalLogger::Log(Format(c, message));
}
void BehaviourExtensions::TalLogWarning(const engine::Component& c, std::string_view message) {
    TalLogger::LogWarning(Format(c, message));
}
void BehaviourExtensions::TalLogError(const engine::Component& c, std::string_view message) {
    TalLogger::LogError(Format(c, message));
}
void BehaviourExtensions::TalLogSuccess(const engine::Component& c, std::string_view message) {
    TalLogger::LogSuccess(Format(c, message));
}

}  // namespace TalwickLogger
