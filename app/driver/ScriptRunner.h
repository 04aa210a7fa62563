// Plays a checked script against a headless game. Every action goes through real frames and the
// real finger; a failed expectation ends the run with "FILE:LINE: expected ..., found ...".
#pragma once

#include <string>

#include "app/HeadlessGame.h"
#include "app/driver/DriverExtensions.h"
#include "app/driver/Script.h"

namespace tanglewire::driver {

class ScriptRunner : public DriverContext {
public:
    ScriptRunner(HeadlessGame& game, const Script& script) : game_(game), script_(script) {}

    // Exit status: 0 when every line ran, 1 when an expectation failed. `maxFrames` >= 0 ends the
    // run after that many frames.
    int Run(long maxFrames = -1);

    void Frame() override;
    void Press(glm::vec2 viewport) override { game_.Press(viewport); }
    void Move(glm::vec2 viewport) override { game_.Move(viewport); }
    void Release() override { game_.Release(); }
    bool QuitRequested() const override { return quit_ || game_.Runtime().QuitRequested(); }
    void Print(const std::string& line) override;

private:
    struct Outcome {
        bool ok = true;
        std::string message;
    };
    Outcome Execute(const ScriptLine& line);
    Outcome Until(const std::vector<std::string>& words, double within, bool once);

    HeadlessGame& game_;
    const Script& script_;
    long maxFrames_ = -1;
    long framesRun_ = 0;
    bool quit_ = false;
};

// Evaluates a checked condition.
ConditionOutcome Evaluate(const std::vector<std::string>& words);
std::string Describe(const std::vector<std::string>& words);

}  // namespace tanglewire::driver
