// The OpenGL renderer drawing real pixels offscreen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TubeRenderer.h"
#include "platform/sdl/DemoScene.h"
#include "tests/platform/GlTestSupport.h"

namespace {
constexpr int kW = 540;
constexpr int kH = 960;
}

TEST(Render, DemoSceneDraws) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    platform::DemoScene scene = platform::BuildDemoScene(rt, 12);
    rt.Frame(1.0f / 60.0f);
    view->Draw(rt);
    tw_test::MaybeSave(*view, "demo");
    platform::LightDemoRopes(scene, 1.0f);
    scene.camera->renderPostProcessing = true;
    view->Draw(rt);
    tw_test::MaybeSave(*view, "demo_bloom");
}
