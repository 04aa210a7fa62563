// The camera manager: the focus sequence and its timing, post-processing, the flattened
// directions, and the waypoint JSON form.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera/TalCameraManager.h"
#include "camera/WaypointConverter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/json/GlmConverters.h"

namespace {

using TalwickCamera::TalCameraManager;
using TalwickCamera::WaypointConverter;

// Fixed step of one sixtieth of a second, so an event that falls due between two frames is seen at
// most one frame late, which the tenths used in the event list can absorb.
constexpr float kFrame = 1.0f / 60.0f;

// The fixture builds a small scene with one real camera and two virtual ones, then turns what the
// manager does into a list of timed strings. FocusStarted and FocusEnded add their entries through
// subscriptions, while camera switches are found by polling in RunTo, so a switch made outside
// RunTo leaves no entry.
class TalCameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echo is a process-wide setting, not part of the runtime, which is why TearDown has to
        // turn it back on for the tests that follow.
        engine::Log::SetEcho(false);
        cameraObject = rt.CreateObject("Main Camera");
        cameraObject->AddComponent<engine::Camera>();
        brain = cameraObject->AddComponent<engine::CameraBrain>();
        original = rt.CreateObject("Stage")->AddComponent<engine::VirtualCamera>();
        focus = rt.CreateObject("Focus")->AddComponent<engine::VirtualCamera>();
        focus->Owner().GetTransform().SetPosition({0, 0, 10});
        // With focus disabled, original starts as the one enabled virtual camera, and the first
        // change RunTo can see is the switch to focus.
        focus->SetEnabled(false);
        manager = rt.CreateObject("TalCameraManager")->AddComponent<TalCameraManager>();
        std::function<void()> init;
        // Initialize is reached by its hook name. The assertion ends SetUp when the hook is
        // missing, since calling an empty std::function would throw.
        ASSERT_TRUE(manager->TryGetHook("Initialize", init));
        init();
        manager->FocusStarted.Subscribe([this] { Note("started"); });
        manager->FocusEnded.Subscribe([this] { Note("ended"); });
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    void Note(const std::string& what) {
        // Adding 0.5 before the cast rounds to the nearest tenth: a switch seen at 1.717 s gives
        // 17.67, cut to 17, and the entry reads "back@17".
        events.push_back(what + "@" + std::to_string(static_cast<int>(rt.time.time * 10 + 0.5)));
    }
    // Runs to `seconds` of game time, noting every change of the enabled camera.
    void RunTo(double seconds) {
        // The small tolerance keeps rounding in the summed frame times from running one more frame
        // when the clock stands a hair below the target.
        while (rt.time.time < seconds - 1e-6) {
            const bool before = focus->Enabled();
            rt.Frame(kFrame);
            // The clock has already moved on by this frame, so the entry carries the time at the
            // frame's end.
            if (focus->Enabled() != before) Note(focus->Enabled() ? "toFocus" : "back");
        }
    }

    // Declared before the pointers because they refer to objects made through it. The fixture
    // never deletes those objects itself.
    engine::Runtime rt;
    engine::SceneObject* cameraObject = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::VirtualCamera* original = nullptr;
    engine::VirtualCamera* focus = nullptr;
    TalCameraManager* manager = nullptr;
    std::vector<std::string> events;  // what@tenths of a second
};

// The schedule follows from the blend time: switch after 0.2 s, go back after the blend plus 1 s,
// end after one more blend. With 0.5 that is 0.2, then 0.2 + 1.5 = 1.7, then 1.7 + 0.5 = 2.2.
TEST_F(TalCameraManagerTest, FocusSwitchesAndBlendsOnSchedule) {
    EXPECT_EQ(TalCameraManager::MainCamera(), cameraObject->GetComponent<engine::Camera>());
    manager->FocusCameraToPositionAndBack(original, focus, 0.5f);
    // Checked before a single frame has run, so the request itself must set the blend and not
    // leave it to a later step of the routine.
    EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 0.5f);
    EXPECT_EQ(brain->defaultBlend.style, engine::CameraBlendStyle::EaseInOut);
    RunTo(3.0);
    EXPECT_EQ(events, (std::vector<std::string>{"started@0", "toFocus@2", "back@17", "ended@22"}));
    EXPECT_TRUE(original->Enabled());
    EXPECT_EQ(brain->ActiveVirtualCamera(), original);
}

TEST_F(TalCameraManagerTest, SecondRequestStopsTheFirstWhereItIs) {
    manager->FocusCameraToPositionAndBack(original, focus, 0.5f);
    RunTo(0.5);
    manager->FocusCameraToPositionAndBack(original, focus, 1.0f);
    // Runs well past 1.7 and 2.2, where the first request would have gone back and ended, so a
    // routine left running would show up as extra entries.
    RunTo(6.0);
    // The first routine switched at 0.2 and never came back; the second runs its own schedule
    // (switch 0.2 s after it, back 2 s later, end 1 s after that) with its own blend.
    EXPECT_EQ(events, (std::vector<std::string>{"started@0", "toFocus@2", "started@5", "back@27",
                                                "ended@37"}));
    EXPECT_FLOAT_EQ(brain->defaultBlend.duration, 1.0f);
}

TEST_F(TalCameraManagerTest, ShutdownStopsTheFocusAndPostProcessToggles) {
    manager->FocusCameraToPositionAndBack(original, focus, 0.5f);
    RunTo(0.5);
    manager->Shutdown();
    // Long enough for the stopped routine to have gone back at 1.7 and ended at 2.2, had it still
    // been alive.
    RunTo(3.0);
    EXPECT_EQ(events, (std::vector<std::string>{"started@0", "toFocus@2"}));
    EXPECT_TRUE(focus->Enabled());  // cameras keep what the routine had set

    auto* camera = TalCameraManager::MainCamera();
    manager->TogglePostProcess(false);
    EXPECT_FALSE(camera->renderPostProcessing);
    manager->TogglePostProcess(true);
    EXPECT_TRUE(camera->renderPostProcessing);

    // The camera taken at initialisation destroyed, another one main: that one is switched.
    rt.DestroyImmediate(cameraObject);
    auto* next = rt.CreateObject("Next Camera")->AddComponent<engine::Camera>();
    // The two look-ups part here: the manager's own camera is gone and is not replaced by the new
    // one, while the engine already reports the new one as main. The toggle below depends on that
    // difference.
    ASSERT_EQ(TalCameraManager::MainCamera(), nullptr);
    ASSERT_EQ(engine::Camera::Main(), next);
    manager->TogglePostProcess(true);
    EXPECT_TRUE(next->renderPostProcessing);
}

TEST_F(TalCameraManagerTest, FlattenedDirections) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 right;
    };
    // Angles are degrees, pitch then yaw. For {45, 90, 0} the view direction is about (0.71,
    // -0.71, 0); dropping y and normalising gives (1, 0, 0). Straight down nothing is left after
    // dropping y, and the answer must be zero, not a division by zero.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{45, 90, 0}, {1, 0, 0}, {0, 0, -1}},     // pitched down, turned right
        {{90, 0, 0}, {0, 0, 0}, {1, 0, 0}},       // straight down: no forward on the ground
        {{-30, 180, 0}, {0, 0, -1}, {-1, 0, 0}},  // looking up and back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        cameraObject->GetTransform().SetEulerAngles(c.euler);
        const glm::vec3 f = manager->GetCurrentCameraForwardVectorOnXZPlaneNormalized();
        const glm::vec3 r = manager->GetCurrentCameraRightVectorOnXZPlaneNormalized();
        for (int i = 0; i < 3; ++i) {
            // Sines and cosines of floats are not exact, so the parts are compared with a
            // tolerance.
            EXPECT_NEAR(f[i], c.forward[i], 1e-4f);
            EXPECT_NEAR(r[i], c.right[i], 1e-4f);
        }
    }
}

// The list converter writes three entries per waypoint, position, tangent and roll, with no object
// around them. Waypoint n therefore starts at index 3n, and two waypoints make six entries.
TEST(WaypointConverterTest, ListIsAFlatArrayAndReadsBack) {
    engine::json::Settings settings;
    settings.converters.push_back(std::make_shared<engine::json::Vector3Converter>());
    settings.converters.push_back(std::make_shared<TalwickCamera::WaypointListConverter>());
    const engine::json::Serializer serializer(settings);

    const std::vector<engine::CameraPathWaypoint> list = {{{0, 1, 2}, {0, 0, 1}, 15.0f},
                                                          {{-3, 0.5f, 4}, {1, 0, 0}, -90.0f}};
    const engine::json::Value json = serializer.ToJson(list);
    ASSERT_EQ(json.size(), 6u);
    EXPECT_EQ(json[0].dump(), R"({"x":0.0,"y":1.0,"z":2.0})");
    EXPECT_EQ(json[2].dump(), "15.0");
    std::vector<engine::CameraPathWaypoint> back;
    // Going through text and back also covers the printed numbers. The path given here is the
    // prefix that error messages build on.
    serializer.FromJson(engine::json::Value::parse(json.dump()), back, "$.waypoints");
    EXPECT_EQ(back, list);

    struct Broken {
        const char* name;
        std::function<void(engine::json::Value&)> spoil;
        const char* place;
    };
    // Erasing index 5 leaves five entries, and the error must name the absent sixth place. Index 4
    // is the tangent of the second waypoint, 3 * 1 + 1.
    const Broken cases[] = {
        {"last roll missing", [](engine::json::Value& j) { j.erase(5); }, "$.waypoints[5]"},
        {"tangent not a vector", [](engine::json::Value& j) { j[4] = "left"; }, "$.waypoints[4]"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the damage of one does not carry over into the next.
        engine::json::Value spoilt = json;
        c.spoil(spoilt);
        try {
            serializer.FromJson(spoilt, back, "$.waypoints");
            ADD_FAILURE() << "no error";
        } catch (const engine::json::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
        }
    }
}

}  // namespace
