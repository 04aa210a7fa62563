// The loop dispatcher's registration and walk rules, scene singletons, and logger markup.
#include <stdexcept>

#include "engine/core/Component.h"
#include "framework/FrameworkFixture.h"
#include "framework/LoopHelper.h"
#include "framework/SingletonBehaviour.h"
#include "framework/TalLogger.h"

namespace fwtest {
namespace {

using Talwick::Loop;

// Drives the frame loop through the fixture's runtime and compares what it leaves behind: the
// order in which named callbacks ran, the component a singleton lookup returns, and the text in
// the engine log. The loop test repeats one pattern, register or remove, run a frame, compare the
// recorded calls. Controller has no behaviour of its own; it gives the singleton and logger tests
// a concrete component type, whose qualified name appears in the expected log text.
TEST_F(FrameworkTest, LoopWalkSurvivesThrowsRemovalsAndDuplicates) {
    Loop::Initialize();
    Loop::Initialize();
    EXPECT_EQ(rt.FindAll<Talwick::LoopHelper>(true).size(), 1u) << "one LoopHelper only";

    std::vector<std::string> calls;
    Loop::RegisterUpdate([&] { calls.push_back("a1"); }, "A");
    Loop::RegisterUpdate(
        [&] {
            calls.push_back("b");
            throw std::runtime_error("b failed");
        },
        "B");
    Loop::RegisterUpdate([&] { calls.push_back("a2"); }, "A");
    rt.Frame(kFrame);
    // a2 still runs after b throws, so one failing callback does not stop the walk, and both
    // entries named "A" are kept.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));
    EXPECT_TRUE(engine::Log::Contains("b failed"));

    // One unregistration removes the earliest entry of that name.
    calls.clear();
    Loop::UnRegisterUpdate("A");
    Loop::UnRegisterUpdate("Nobody");
    rt.Frame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a2"}));

    // Removing itself during the walk: the entry that moves into its place waits one frame.
    Loop::ClearLoop();
    calls.clear();
    Loop::RegisterUpdate(
        [&] {
            calls.push_back("x");
            Loop::UnRegisterUpdate("X");
        },
        "X");
    Loop::RegisterUpdate([&] { calls.push_back("y"); }, "Y");
    Loop::RegisterUpdate([&] { calls.push_back("z"); }, "Z");
    rt.Frame(kFrame);
    // X sits at index 0 and removes itself, so Y shifts down to 0 and Z to 1. The walk goes on at
    // index 1 and calls Z; Y gets its turn in the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "z"}));
    rt.Frame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "z", "y", "z"}));
}

class Controller : public Talwick::SingletonBehaviour<Controller> {};

TEST_F(FrameworkTest, SingletonIsFoundOnceAndForgottenWhenDestroyed) {
    EXPECT_EQ(Controller::Instance(), nullptr);
    engine::SceneObject* first = rt.CreateObject("First");
    auto* a = first->AddComponent<Controller>();
    first->SetActive(false);
    // The null returned earlier was not kept: a lookup made once the component exists finds it.
    EXPECT_EQ(Controller::Instance(), a) << "an inactive object counts";

    auto* b = rt.CreateObject("Second")->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), a) << "the cached live one wins over a second";
    rt.Destroy(first);
    rt.Frame(kFrame);
    EXPECT_EQ(Controller::Instance(), b);

    rt.CreateObject("Third")->AddComponent<Controller>();
    rt.Destroy(&b->Owner());
    rt.Frame(kFrame);
    // Add this before any new lookup: with b gone, Third alone would be a valid single candidate
    // and the null expected below would not hold.
    rt.CreateObject("Fourth")->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), nullptr) << "two candidates: none, nothing cached";
}

TEST_F(FrameworkTest, LoggerMarkup) {
    using TalwickLogger::BehaviourExtensions;
    using TalwickLogger::TalLogger;
    auto* c = rt.CreateObject("C")->AddComponent<Controller>();
    TalLogger::Log("plain");
    TalLogger::LogWarning("careful");
    TalLogger::LogError("bad");
    TalLogger::LogSuccess("good");
    BehaviourExtensions::TalLogError(*c, "oops");
    std::vector<std::string> texts;
    for (const auto& line : engine::Log::Lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "plain", "<color=yellow>careful</color>", "<color=red>bad</color>",
                         "<color=green>good</color>",
                         "<color=red>[fwtest::(anonymous namespace)::Controller]: oops</color>"}));
    // Severity shows in the colour tag alone; even LogError writes at Info level.
    for (const auto& line : engine::Log::Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info);
}

}  // namespace
}  // namespace fwtest
