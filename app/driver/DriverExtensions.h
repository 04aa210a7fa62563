// How subsystems extend the headless driver without touching its core: script conditions
// ("panel == MainMenuPanel"), script commands ("drag Rope01 A socket:3") and sections of the
// state dump are registered by keyword. Registration runs from static initialisers in app/driver/
// files, one file per subsystem (UiDriver.cpp, DevicesDriver.cpp, ...); the level's many words are
// registered from LevelDriver.cpp, whose table says which of its group files owns which.
//
// Arguments are the script line's words after the keyword; a word in double quotes may hold
// spaces and keeps them (quotes removed). `check` validates arguments when the script is read
// (return an error message, or "" when they fit) so a malformed line stops the run before any
// frame, with "FILE:LINE: message" and exit status 2.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tanglewire::driver {

using Args = std::vector<std::string>;

struct ConditionOutcome {
    bool holds = false;
    std::string found;  // what was there instead, for "expected ..., found ..."
};

struct ConditionDef {
    std::string keyword;
    std::string usage;  // e.g. "panel == KEY"
    std::function<std::string(const Args&)> check;
    std::function<ConditionOutcome(const Args&)> evaluate;
};

// What a command may do to the running game. Every action goes through frames of the real game.
class DriverContext {
public:
    virtual ~DriverContext() = default;
    // Advances one frame of the game (input, physics, updates, render...).
    virtual void Frame() = 0;
    virtual void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // The finger, in viewport coordinates 0..1 with the origin bottom left.
    virtual void Press(glm::vec2 viewport) = 0;
    virtual void Move(glm::vec2 viewport) = 0;
    virtual void Release() = 0;
    virtual bool QuitRequested() const = 0;
    // Lines the driver prints on stdout (results of autoplay and the like).
    virtual void Print(const std::string& line) = 0;
};

struct CommandOutcome {
    bool ok = true;
    std::string message;  // "expected ..., found ..." style text on failure
};

struct CommandDef {
    std::string name;
    std::string usage;
    std::function<std::string(const Args&)> check;
    std::function<CommandOutcome(DriverContext&, const Args&)> run;
};

bool RegisterCondition(ConditionDef def);
bool RegisterCommand(CommandDef def);
// A member of the state dump's top-level object.
bool RegisterDumpSection(std::string key, std::function<nlohmann::json()> section);

const std::vector<ConditionDef>& Conditions();
const std::vector<CommandDef>& Commands();
const std::vector<std::pair<std::string, std::function<nlohmann::json()>>>& DumpSections();

// Helpers for checks: "" when the count fits, else a usage message.
std::string ExpectArgs(const Args& args, std::size_t count, const std::string& usage);

}  // namespace tanglewire::driver
