// A runtime whose assets folder holds a GameSystemsConfig written by the test, and game systems
// that record what happens to them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "framework/GameSystemBase.h"
#include "tests/TempDir.h"

namespace fwtest {

// Lets a test start the framework from a config it writes itself and read back as text what
// happened. All recording systems append their name and callback to this one static list, which
// keeps the order between systems as well as within each. SetUp empties it and gives the resources
// a fresh folder; the test then writes its config, starts the systems and advances frames.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Passing the derived class down gives each system a GameSystemBase of its own, and so its own
// Instance.
template <class T>
class RecordingSystem : public Talwick::GameSystemBase<T> {
public:
    bool failInitialize = false;
    void LoadFields(const engine::Fields& f) override { f.Get("_fail", failInitialize); }
    void OnUpdate() override { Trace().push_back(std::string(this->Name()) + ".OnUpdate"); }
    void OnFixedUpdate() override {
        Trace().push_back(std::string(this->Name()) + ".OnFixedUpdate");
    }
    void OnLateUpdate() override { Trace().push_back(std::string(this->Name()) + ".OnLateUpdate"); }

protected:
    void OnInitialize() override {
        Trace().push_back(std::string(this->Name()) + ".OnInitialize");
        // Thrown after the trace entry, so a failing system still shows that it was called.
        if (failInitialize) throw std::runtime_error("boom");
    }
    void OnShutdown() override { Trace().push_back(std::string(this->Name()) + ".OnShutdown"); }
    void OnAllSystemInitialized() override {
        Trace().push_back(std::string(this->Name()) + ".OnAllSystemInitialized");
    }
};

class AlphaSystem : public RecordingSystem<AlphaSystem> {};
class BetaSystem : public RecordingSystem<BetaSystem> {};
class MenuSystem : public RecordingSystem<MenuSystem> {};
class PlaySystem : public RecordingSystem<PlaySystem> {};

class FrameworkTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        // The list is static and outlives each test of the process.
        Trace().clear();
        dir_ = tests::TempDir(std::string("fw_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Resources::Get().SetRoot(dir_);
    }
    void TearDown() override {
        engine::Log::SetEcho(true);
        std::filesystem::remove_all(dir_);
    }
    void WriteConfig(const std::string& text) {
        std::ofstream(dir_ / "GameSystemsConfig.json") << text;
        engine::Resources::Get().SetRoot(dir_);  // forget cached assets
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }
    // Returns the number of lines when the text is absent, so check the result against it before
    // using it as an index.
    static std::size_t IndexOf(const std::string& text) {
        const auto& lines = engine::Log::Lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text.find(text) != std::string::npos) return i;
        }
        return lines.size();
    }

    // Built before SetUp and destroyed after TearDown, when the folder is already gone.
    engine::Runtime rt;
    std::filesystem::path dir_;
};

}  // namespace fwtest
