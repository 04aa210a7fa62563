// The main camera's conversions, the brain's choice of virtual camera and its blends, and paths.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

// A fixed step of a sixtieth of a second, so 60 frames make up the one-second blends used below.
constexpr float kFrame = 1.0f / 60.0f;

// Compares each axis separately, so a failure shows which one is off. The default tolerance leaves
// room for float rounding.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Sets up a portrait screen and one camera at the origin. The objects belong to the runtime, and
// the tests advance time only by calling Frame.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        rt.screen.width = 1080;
        rt.screen.height = 1920;
        cameraObject = rt.CreateObject("Main Camera");
        camera = cameraObject->AddComponent<engine::Camera>();
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    // Adds a virtual camera on an object of its own. The order of the calls matters: among equal
    // priorities the camera added last wins, so a second call normally makes the brain switch.
    engine::VirtualCamera* AddVirtual(const char* name, glm::vec3 position, int priority = 10) {
        engine::SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* v = o->AddComponent<engine::VirtualCamera>();
        v->priority = priority;
        return v;
    }

    engine::Runtime rt;
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, ConversionsRoundTripForAnyPose) {
    // Includes the unrotated view, straight down, a combined turn and a tilted view with all three
    // angles set.
    const glm::vec3 eulers[] = {{0, 0, 0}, {90, 0, 0}, {45, 90, 0}, {-20, 200, 15}};
    const glm::vec3 points[] = {{0, 0, 5}, {1.5f, -2, 8}, {-3, 4, 20}};
    for (const glm::vec3& e : eulers) {
        cameraObject->GetTransform().SetPosition({1, 10, -3});
        cameraObject->GetTransform().SetEulerAngles(e);
        const engine::Transform& t = cameraObject->GetTransform();
        for (const glm::vec3& local : points) {
            // The points are given in the camera's own space with a positive z, so each lies in
            // front of the camera whatever the pose, and its z is the expected depth.
            const glm::vec3 world = t.TransformPoint(local);
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            ExpectNear(camera->ScreenToWorldPoint(screen), world);
            const glm::vec3 viewport = camera->WorldToViewportPoint(world);
            const engine::Ray ray = camera->ViewportPointToRay(viewport);
            // The ray through the point's viewport position passes through the point.
            const glm::vec3 toPoint = world - ray.origin;
            // The ray starts on the near plane and not at the camera, so the direction has to be
            // measured from the ray's own origin.
            ExpectNear(glm::normalize(toPoint), ray.direction);
            // The matrices the renderer uses agree with the direct conversions.
            const glm::vec4 clip =
                camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(world, 1.0f);
            // Dividing by w gives -1 to 1 across the view; halving and adding 0.5 maps that to the
            // viewport's 0 to 1.
            EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
        }
    }
}

TEST_F(CameraTest, AxesAndScreenLayout) {
    // Looking down +Z: the screen's right is +X, its top +Y, its centre straight ahead.
    const glm::vec3 centre = camera->WorldToViewportPoint({0, 0, 10});
    // The third component stays the distance of 10 in world units; it is not scaled to a 0 to 1
    // range.
    ExpectNear(centre, {0.5f, 0.5f, 10.0f});
    EXPECT_GT(camera->WorldToViewportPoint({1, 0, 10}).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint({0, 1, 10}).y, 0.5f);
    // The centre of the 1080 by 1920 screen, 540 and 960, must look straight ahead.
    const engine::Ray r = camera->ScreenPointToRay(glm::vec2(540.0f, 960.0f));
    ExpectNear(r.direction, {0, 0, 1});
    EXPECT_NEAR(r.origin.z, camera->nearClip, 1e-5f);

    // Straight down from y = 11: a screen point at depth 10 lies on the plane y = 1.
    cameraObject->GetTransform().SetPosition({2, 11, 3});
    cameraObject->GetTransform().SetEulerAngles({90, 0, 0});
    // The pixel is far from the centre, yet the height is exactly 11 - 10 = 1. Depth is measured
    // along the viewing direction; measured along the slanted ray, the point would lie higher.
    EXPECT_NEAR(camera->ScreenToWorldPoint({100, 1500, 10}).y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledMainCamera) {
    EXPECT_EQ(engine::Camera::Main(), camera);
    auto* second = rt.CreateObject("Second")->AddComponent<engine::Camera>();
    // A camera added later does not take over while the first one is enabled.
    EXPECT_EQ(engine::Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), second);
    second->isMain = false;
    // The second camera is still enabled but no longer marked as main, and the first is disabled,
    // so there is none to return.
    EXPECT_EQ(engine::Camera::Main(), nullptr);
}

TEST_F(CameraTest, BrainFollowsHighestPriorityThenMostRecentlyEnabled) {
    auto* brain = cameraObject->AddComponent<engine::CameraBrain>();
    // With cuts, each switch is complete within a single frame, so one Frame call after each
    // change is enough.
    brain->defaultBlend.style = engine::CameraBlendStyle::Cut;
    auto* a = AddVirtual("A", {1, 0, 0}, 10);
    auto* b = AddVirtual("B", {2, 0, 0}, 20);
    auto* c = AddVirtual("C", {3, 0, 0}, 10);
    rt.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    b->SetEnabled(false);
    rt.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);  // equal priority: the later one
    // Switching A off and on makes it the most recently enabled camera, which puts it ahead of C
    // at the same priority.
    a->SetEnabled(false);
    a->SetEnabled(true);
    rt.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    a->Owner().SetActive(false);  // a deactivated object takes its camera out too
    rt.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    // The brain moves its own object to the active camera's place, here that of C.
    ExpectNear(cameraObject->GetTransform().Position(), {3, 0, 0});
}

TEST_F(CameraTest, BlendEasesInAndOutOverItsDurationAndFollowsAMovingTarget) {
    auto* brain = cameraObject->AddComponent<engine::CameraBrain>();
    brain->defaultBlend = {engine::CameraBlendStyle::EaseInOut, 1.0f};
    auto* a = AddVirtual("A", {0, 0, 0});
    rt.Frame(kFrame);
    ExpectNear(cameraObject->GetTransform().Position(), {0, 0, 0});  // the first camera cuts

    engine::SceneObject* target = rt.CreateObject("Target");
    target->GetTransform().SetPosition({10, 0, 0});
    auto* b = AddVirtual("B", {0, 0, 0});
    // Following replaces the camera's own position of zero: the target at x = 10 plus the offset
    // of 5 upwards gives (10, 5, 0).
    b->follow = target;
    b->followOffset = {0, 5, 0};
    a->SetEnabled(false);
    std::vector<float> xs;
    for (int i = 0; i < 60; ++i) {
        rt.Frame(kFrame);
        xs.push_back(cameraObject->GetTransform().Position().x);
    }
    // Slow at both ends, half way at half time.
    EXPECT_LT(xs[5] - xs[0], xs[32] - xs[27]);
    // Index 29 is the 30th of 60 frames, half a second into the blend, so x is about half of 10.
    EXPECT_NEAR(xs[29], 5.0f, 0.3f);
    // One frame beyond the full second, so that rounding in the summed frame times cannot leave
    // the blend just short of its end.
    rt.Frame(kFrame);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(cameraObject->GetTransform().Position(), {10, 5, 0});
    target->GetTransform().SetPosition({12, 0, 0});
    rt.Frame(kFrame);
    // Once the blend is over, the camera follows the target without delay: a single frame takes it
    // to the new position.
    ExpectNear(cameraObject->GetTransform().Position(), {12, 5, 0});
}

TEST_F(CameraTest, OutgoingCameraKeepsFollowingDuringTheBlend) {
    auto* brain = cameraObject->AddComponent<engine::CameraBrain>();
    brain->defaultBlend = {engine::CameraBlendStyle::Linear, 1.0f};
    engine::SceneObject* target = rt.CreateObject("Target");
    auto* a = AddVirtual("A", {0, 0, 0});
    a->follow = target;
    rt.Frame(kFrame);
    // B wins over A as the newer camera of equal priority. A stays enabled and is now the outgoing
    // side of the blend.
    AddVirtual("B", {0, 10, 0});
    for (int i = 0; i < 30; ++i) {
        // The target moves before the frame that should see it. Over 30 steps of 0.1 it covers 3
        // units, and half of that is the 1.5 expected below.
        target->GetTransform().Translate({0.1f, 0, 0});
        rt.Frame(kFrame);
    }
    // Half way: half of A's moved position (x = 3) and half of B's height.
    ExpectNear(cameraObject->GetTransform().Position(), {1.5f, 5.0f, 0}, 0.1f);
}

TEST_F(CameraTest, ChangeDuringABlendStartsFromTheMidBlendView) {
    auto* brain = cameraObject->AddComponent<engine::CameraBrain>();
    brain->defaultBlend = {engine::CameraBlendStyle::Linear, 1.0f};
    auto* a = AddVirtual("A", {0, 0, 0});
    rt.Frame(kFrame);
    auto* b = AddVirtual("B", {10, 0, 0});
    for (int i = 0; i < 30; ++i) rt.Frame(kFrame);
    const float mid = cameraObject->GetTransform().Position().x;
    EXPECT_NEAR(mid, 5.0f, 0.2f);
    b->SetEnabled(false);  // back to A before B was reached
    rt.Frame(kFrame);
    // The new blend starts from the view in mid-change, so after one frame x is still near 5 x
    // 59/60, about 4.9. Starting from B's own position would make the picture jump to nearly 10.
    EXPECT_NEAR(cameraObject->GetTransform().Position().x, mid * (1.0f - kFrame), 0.05f);
    // Together with the frame above this makes 62, more than the 60 the blend needs.
    for (int i = 0; i < 61; ++i) rt.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    ExpectNear(cameraObject->GetTransform().Position(), {0, 0, 0});
}

TEST_F(CameraTest, PathRunsThroughItsWaypointsAlongTheirTangents) {
    auto* path = rt.CreateObject("Path")->AddComponent<engine::CameraPath>();
    path->Owner().GetTransform().SetPosition({0, 1, 0});
    // Positions are relative to the path's object, which sits at y = 1; that is why each expected
    // point below has 1 as its height.
    path->waypoints = {
        {{0, 0, 0}, {0, 0, 1}, 0}, {{4, 0, 4}, {1, 0, 0}, 0}, {{8, 0, 4}, {1, 0, 0}, 0}};
    ExpectNear(path->EvaluatePosition(0), {0, 1, 0});
    // Whole numbers along the path are waypoint indices, so 1 is the second waypoint.
    ExpectNear(path->EvaluatePosition(1), {4, 1, 4});
    ExpectNear(path->EvaluatePosition(99), {8, 1, 4});  // clamped to the end
    ExpectNear(glm::normalize(path->EvaluateTangent(0)), {0, 0, 1});
    // Turning the forward axis by the orientation must give the path's direction, which at this
    // waypoint is +X.
    ExpectNear(path->EvaluateOrientation(1) * glm::vec3(0, 0, 1), {1, 0, 0});
    path->looped = true;
    // Looping adds a third section, from the last waypoint back to the first, so position 3 is the
    // start again instead of being clamped to the end.
    ExpectNear(path->EvaluatePosition(3.0f), {0, 1, 0});  // all the way round

    auto* brain = cameraObject->AddComponent<engine::CameraBrain>();
    (void)brain;
    auto* dolly = AddVirtual("Dolly", {0, 0, 0});
    dolly->path = path;
    // The path determines where this camera stands, not its object's own position at zero, so the
    // view ends up at the second waypoint.
    dolly->pathPosition = 1.0f;
    rt.Frame(kFrame);
    ExpectNear(cameraObject->GetTransform().Position(), {4, 1, 4});
}

}  // namespace
