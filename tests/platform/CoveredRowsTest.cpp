// Rows under the UI's opaque bars are not shaded: what the player sees is the same as if they
// were, the bars still cover their rows, and a UI that does not hide its rows completely (or no
// UI at all) leaves every row shaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TubeRenderer.h"
#include "platform/gl/GlRenderer.h"
#include "tests/platform/GlTestSupport.h"

using namespace engine::render;

namespace {
constexpr int kW = 256;
constexpr int kH = 456;
constexpr int kTopBar = 70;  // rows, as the UI counts them
constexpr int kBottomBar = 50;
const glm::vec4 kBarColor{0.2f, 0.1f, 0.3f, 1.0f};

// A lit board with a glowing rope in the middle and another near the top, under where the top
// bar goes; bars (or any quads) come from `quads`, laid over the frame by a UI contributor.
struct BarStage {
    engine::Runtime rt;
    engine::Camera* camera = nullptr;
    TubeRenderer* upper = nullptr;
    std::vector<UiQuad> quads;

    BarStage() {
        engine::Log::SetEcho(false);
        auto* cam = rt.CreateObject("Camera");
        cam->GetTransform().SetLocalPosition({0, 8, -4});
        cam->GetTransform().LookAt({0, 0, 0});
        camera = cam->AddComponent<engine::Camera>();
        auto* sun = rt.CreateObject("Sun");
        sun->GetTransform().SetLocalPosition({0, 10, 0});
        sun->GetTransform().LookAt({0.3f, 0, 0.2f});
        sun->AddComponent<Light>()->intensity = 0.4f;
        auto* board = rt.CreateObject("Board");
        board->GetTransform().SetLocalScale({12, 0.2f, 16});
        board->GetTransform().SetLocalPosition({0, -0.1f, 0});
        board->AddComponent<MeshRenderer>()->SetShape(Shape::Box, {0.6f, 0.6f, 0.6f, 1});
        Rope(0.0f);
        upper = Rope(5.0f);
        rt.GetService<RenderWorld>().AddContributor(
            [this](DrawList& l) {
                for (const UiQuad& q : quads) l.AddQuad(q);
            },
            100);
    }
    TubeRenderer* Rope(float z) {
        auto* tube = rt.CreateObject("Rope")->AddComponent<TubeRenderer>();
        tube->radius = 0.15f;
        tube->GetMaterial()->SetColor({0, 1, 1, 1});
        tube->GetMaterial()->SetColor(Material::kEmissionColor, {0, 1, 1, 1});
        tube->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
        std::vector<glm::vec3> pts;
        for (int i = 0; i <= 20; ++i)
            pts.push_back({-2.5f + 0.25f * static_cast<float>(i), 0.2f, z});
        tube->SetPoints(pts);
        return tube;
    }
    void Bars(float alpha) {
        UiQuad top, bottom;
        top.rect = {0, static_cast<float>(kH - kTopBar), kW, kTopBar};  // from the bottom left
        bottom.rect = {0, 0, kW, kBottomBar};
        top.color = bottom.color = {kBarColor.r, kBarColor.g, kBarColor.b, alpha};
        quads = {top, bottom};
    }
};

int MaxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int y0,
                  int y1) {
    int worst = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < kW; ++x) {
            const tw_test::Rgb p = tw_test::At(a, kW, x, y), q = tw_test::At(b, kW, x, y);
            worst =
                std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    }
    return worst;
}

}  // namespace

// At full size and on a dense screen (the scene drawn at half size and stretched), with bloom:
// bars a hair short of opaque hide nothing, so every row is shaded and the frame is the reference.
TEST(CoveredRows, TheSceneBetweenOpaqueBarsLooksAsIfAllOfItWereShaded) {
    TW_REQUIRE_GL(view, kW, kH);
    for (const float density : {0.0f, 4.0f}) {
        SCOPED_TRACE(density);
        view->SetPixelDensity(density);
        BarStage stage;
        stage.camera->renderPostProcessing = true;
        // Drawn with the upper rope glowing under the top bar first: what the passes leave
        // behind under the bars must not show in a later frame.
        auto frame = [&](float barAlpha) {
            stage.quads.clear();
            stage.upper->SetEnabled(true);
            view->Draw(stage.rt);
            stage.upper->SetEnabled(false);
            stage.Bars(barAlpha);
            view->Draw(stage.rt);
            return view->Pixels();
        };
        const std::vector<std::uint8_t> reference = frame(0.999f);
        const platform::gl::FrameStats all = view->Renderer().LastFrame();
        const std::vector<std::uint8_t> skipped = frame(1.0f);
        const platform::gl::FrameStats fewer = view->Renderer().LastFrame();
        tw_test::MaybeSave(*view, density > 0 ? "covered_rows_dense" : "covered_rows");
        EXPECT_EQ(all.sceneRows, all.sceneHeight);
        // The passes read a few texels beyond what they write (more on the smaller scene).
        EXPECT_LT(fewer.sceneRows, fewer.sceneHeight * (kH - kTopBar - kBottomBar + 48) / kH);
        EXPECT_GT(fewer.sceneRows, fewer.sceneHeight * (kH - kTopBar - kBottomBar) / kH);
        // Rows from the top: the band between the bars, then the bars themselves.
        EXPECT_LE(MaxDifference(reference, skipped, kTopBar, kH - kBottomBar), 2);
        const int bar[3] = {static_cast<int>(std::lround(kBarColor.r * 255)),
                            static_cast<int>(std::lround(kBarColor.g * 255)),
                            static_cast<int>(std::lround(kBarColor.b * 255))};
        int off = 0;
        for (int y = 0; y < kH; ++y) {
            if (y >= kTopBar && y < kH - kBottomBar) continue;
            for (int x = 0; x < kW; ++x) {
                const tw_test::Rgb c = tw_test::At(skipped, kW, x, y);
                if (std::abs(c.r - bar[0]) > 1 || std::abs(c.g - bar[1]) > 1 ||
                    std::abs(c.b - bar[2]) > 1) {
                    ++off;
                }
            }
        }
        EXPECT_EQ(off, 0) << "bar pixels not the bar's colour";
    }
    view->SetPixelDensity(0.0f);
}

// Each of these lets the scene show somewhere on the bar's rows, or is no bar at all.
TEST(CoveredRows, AnythingShortOfAnOpaqueFullWidthRectangleHidesNoRows) {
    TW_REQUIRE_GL(view, kW, kH);
    BarStage stage;
    UiQuad bar;
    bar.rect = {0, static_cast<float>(kH - kTopBar), kW, kTopBar};
    bar.color = kBarColor;
    const auto with = [&](auto change) {
        UiQuad q = bar;
        change(q);
        return std::vector<UiQuad>{q};
    };
    struct Case {
        const char* name;
        std::vector<UiQuad> quads;
    } cases[] = {
        {"no UI", {}},
        {"see-through", with([](UiQuad& q) { q.color.a = 0.99f; })},
        {"rounded corners", with([](UiQuad& q) { q.cornerRadius = 6.0f; })},
        {"a pixel short of the right edge", with([](UiQuad& q) { q.rect.width = kW - 1; })},
        {"starting a pixel in", with([](UiQuad& q) { q.rect.x = 1; })},
        {"turned", with([](UiQuad& q) { q.rotation = 0.01f; })},
        {"clipped narrower", with([](UiQuad& q) {
             q.clip = true;
             q.clipRect = {0, 0, kW / 2, kH};
         })},
        {"a see-through outline", with([](UiQuad& q) {
             q.outlineWidth = 3.0f;
             q.outlineColor = {1, 1, 1, 0.5f};
         })},
        {"a picture", with([](UiQuad& q) {
             auto image = std::make_shared<Image>();
             image->width = image->height = 1;
             image->pixels = {255, 255, 255, 255};
             q.image = image;
         })},
        {"a bar in the middle", with([](UiQuad& q) { q.rect.y = kH / 2; })},
    };
    for (const Case& c : cases) {
        stage.quads = c.quads;
        view->Draw(stage.rt);
        const platform::gl::FrameStats& s = view->Renderer().LastFrame();
        EXPECT_EQ(s.sceneRows, s.sceneHeight) << c.name;
    }
}
