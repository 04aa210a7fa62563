// The OpenGL renderer drawing real pixels offscreen: what the camera must see is where it is drawn,
// in the colour it was given; the UI lands on its rectangle; bloom brightens glowing cables;
// shadows darken the board under a rope, narrower and lighter than the rope; black ropes read
// black and round, the upper one plain at a crossing, the held one bright with an even edge and
// its cable's hue; a dense screen's scene drawn smaller looks the same under a full-size UI; the
// rows under opaque UI bars, left unshaded, look as if they were not; lights besides the key light
// add theirs; anti-aliasing smooths a level rope's steps and leaves flat board alone; every
// shader also builds as GLSL ES 3.0; programs compiled in the background draw once they are in.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TubeRenderer.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Shaders.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/GlWindow.h"
#include "tests/TempDir.h"
#include "tests/platform/GlTestSupport.h"

using namespace engine::render;

namespace {
constexpr int kW = 256;
constexpr int kH = 456;

// A board under a camera looking down at it, lit from above, with nothing else.
struct Stage {
    engine::Camera* camera = nullptr;
    Light* light = nullptr;
    MeshRenderer* board = nullptr;
    explicit Stage(engine::Runtime& rt) {
        engine::Log::SetEcho(false);
        auto* cam = rt.CreateObject("Camera");
        cam->GetTransform().SetLocalPosition({0, 8, -4});
        cam->GetTransform().LookAt({0, 0, 0});
        camera = cam->AddComponent<engine::Camera>();
        auto* sun = rt.CreateObject("Sun");
        sun->GetTransform().SetLocalPosition({0, 10, 0});
        sun->GetTransform().LookAt({0.3f, 0, 0.2f});
        light = sun->AddComponent<Light>();
        auto* board = rt.CreateObject("Board");
        board->GetTransform().SetLocalScale({8, 0.2f, 10});
        board->GetTransform().SetLocalPosition({0, -0.1f, 0});
        this->board = board->AddComponent<MeshRenderer>();
        this->board->SetShape(Shape::Box, {0.8f, 0.8f, 0.8f, 1});
    }
};

TubeRenderer* AddRope(engine::Runtime& rt, float z, glm::vec4 color, float y = 0.2f) {
    auto* o = rt.CreateObject("Rope");
    auto* tube = o->AddComponent<TubeRenderer>();
    tube->radius = 0.15f;
    tube->GetMaterial()->SetColor(color);
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 20; ++i) pts.push_back({-2.5f + 0.25f * static_cast<float>(i), y, z});
    tube->SetPoints(pts);
    return tube;
}

// Pixel (top-left origin) where the camera sees a world point.
glm::ivec2 PixelOf(const engine::Camera& cam, glm::vec3 world) {
    const glm::vec3 v = cam.WorldToViewportPoint(world);
    return {static_cast<int>(v.x * kW), static_cast<int>((1.0f - v.y) * kH)};
}
}  // namespace

TEST(Render, RopesAppearInTheirColourWhereTheCameraSeesThem) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    struct Case {
        float z;
        glm::vec4 color;
        int channel;  // the channel that must dominate
    };
    const Case cases[] = {
        {-1.5f, {1, 0, 0, 1}, 0}, {0.0f, {0.08f, 1, 0, 1}, 1}, {1.5f, {0, 0.04f, 1, 1}, 2}};
    for (const Case& c : cases) AddRope(rt, c.z, c.color);
    view->Draw(rt);
    const auto px = view->Pixels();
    tw_test::MaybeSave(*view, "ropes_rgb");
    for (const Case& c : cases) {
        for (float x : {-1.5f, 0.5f, 1.8f}) {
            const glm::ivec2 p = PixelOf(*stage.camera, {x, 0.2f, c.z});
            const tw_test::Rgb rgb = tw_test::At(px, kW, p.x, p.y);
            const int ch[3] = {rgb.r, rgb.g, rgb.b};
            SCOPED_TRACE("rope at z=" + std::to_string(c.z) + " x=" + std::to_string(x));
            EXPECT_GT(ch[c.channel], 120);
            for (int k = 0; k < 3; ++k) {
                if (k != c.channel) {
                    EXPECT_LT(ch[k], ch[c.channel] / 2);
                }
            }
        }
    }
    // Between the ropes lies the grey board, in no rope's colour.
    const glm::ivec2 gap = PixelOf(*stage.camera, {0.0f, 0.0f, -0.75f});
    const tw_test::Rgb board = tw_test::At(px, kW, gap.x, gap.y);
    EXPECT_LT(std::abs(board.r - board.g), 30);
    EXPECT_LT(std::abs(board.g - board.b), 30);
    EXPECT_GT(board.r, 60);
}

// Screenshots are read back and encoded a strip of rows at a time: the file must hold the frame
// as drawn, top row first, across every strip's seam (the view's height is no whole number of
// strips); a file that cannot be written is reported as such.
TEST(Render, ScreenshotFileHoldsTheFramePixelForPixel) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    AddRope(rt, -1.5f, {1, 0, 0, 1});
    AddRope(rt, 1.5f, {0, 0.2f, 1, 1});
    view->Draw(rt);
    const auto drawn = view->Pixels();
    const std::filesystem::path dir = tests::TempDir("render_png");
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(view->SavePng(path));
    int w = 0, h = 0, channels = 0;
    stbi_uc* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) differing += read[i] != drawn[i];
    stbi_image_free(read);
    EXPECT_EQ(differing, 0u);

    const std::string unwritable = (dir / "missing" / "frame.png").string();
    EXPECT_FALSE(view->SavePng(unwritable));
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    std::filesystem::remove_all(dir);
}

TEST(Render, CameraIsNotMirrored) {
    // Content is authored left-handed (+X right): a rope off to +X must be drawn on the right.
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    auto* o = rt.CreateObject("Marker");
    o->GetTransform().SetLocalPosition({2.5f, 0.3f, 0});
    o->GetTransform().SetLocalScale(glm::vec3(0.8f));
    o->AddComponent<MeshRenderer>()->SetShape(Shape::Sphere, {1, 0, 0, 1});
    view->Draw(rt);
    const auto px = view->Pixels();
    int redLeft = 0, redRight = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const tw_test::Rgb c = tw_test::At(px, kW, x, y);
            if (c.r > 150 && c.g < 60 && c.b < 60) (x < kW / 2 ? redLeft : redRight)++;
        }
    }
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 50);
    const glm::vec3 v = stage.camera->WorldToViewportPoint({2.5f, 0.3f, 0});
    EXPECT_GT(v.x, 0.5f);
}

TEST(Render, HiddenAndDestroyedRenderersAreNotDrawn) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    TubeRenderer* off = AddRope(rt, -1.0f, {1, 0, 0, 1});
    TubeRenderer* gone = AddRope(rt, 1.0f, {1, 0, 0, 1});
    off->SetEnabled(false);
    rt.Destroy(&gone->Owner());
    rt.Frame(1.0f / 60.0f);
    view->Draw(rt);
    const auto px = view->Pixels();
    for (float z : {-1.0f, 1.0f}) {
        const glm::ivec2 p = PixelOf(*stage.camera, {0.0f, 0.2f, z});
        const tw_test::Rgb c = tw_test::At(px, kW, p.x, p.y);
        EXPECT_LT(c.r - c.g, 40) << "a red rope drawn at z=" << z;
    }
}

TEST(Render, RopeCastsASoftShadowOnTheBoard) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    // Light straight down: the shadow falls right under the rope, which floats above the board.
    stage.light->Owner().GetTransform().SetLocalPosition({0, 10, 0});
    stage.light->Owner().GetTransform().LookAt({0, 0, 0.001f});
    AddRope(rt, 0.0f, {1, 1, 1, 1}, 0.6f);
    view->Draw(rt);
    const auto px = view->Pixels();
    // Seen from the camera, the spot of board under the rope's edge (just beside the rope).
    const glm::ivec2 shadow = PixelOf(*stage.camera, {0.0f, 0.0f, -0.12f});
    const glm::ivec2 lit = PixelOf(*stage.camera, {0.0f, 0.0f, -1.5f});
    const double dark =
        tw_test::MeanLuma(px, kW, shadow.x - 2, shadow.y - 1, shadow.x + 3, shadow.y + 2);
    const double bright = tw_test::MeanLuma(px, kW, lit.x - 2, lit.y - 1, lit.x + 3, lit.y + 2);
    EXPECT_LT(dark, bright * 0.85) << "shadow " << dark << " vs lit board " << bright;
}

namespace {
// The sun of a level: `elevation` degrees above the horizon, shining along `heading` (a direction
// on the board).
void AimSun(Light& light, float elevation, glm::vec2 heading) {
    const float e = glm::radians(elevation);
    const glm::vec2 h = glm::normalize(heading) * std::cos(e);
    engine::Transform& t = light.Owner().GetTransform();
    t.SetLocalPosition({0, 10, 0});
    t.LookAt(glm::vec3(0, 10, 0) + glm::vec3(h.x, -std::sin(e), h.y));
}

double Luma(const tw_test::Rgb& c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// A rope seen three ways: the bare board without it, the rope without its shadow, and as drawn.
struct RopeFrames {
    std::vector<std::uint8_t> board, unshadowed, drawn;
};
RopeFrames DrawThreeWays(platform::OffscreenView& view, engine::Runtime& rt, TubeRenderer& rope) {
    auto frame = [&](bool shown, bool casts) {
        rope.SetEnabled(shown);
        rope.castsShadow = casts;
        view.Draw(rt);
        return view.Pixels();
    };
    RopeFrames f;
    f.board = frame(false, false);
    f.unshadowed = frame(true, false);
    f.drawn = frame(true, true);
    return f;
}
}  // namespace

// A black rope floating over the board under a slanting sun, across the sun's path (where its
// shadow stretches the most). Down a column of the frame the rope is where it changes the picture
// from the bare board, its shadow where the board darkens beside it. The shadow must not outshout
// the rope: no wider than it and plainly lighter.
TEST(Render, ARopesShadowIsNoWiderThanTheRopeAndLighterThanIt) {
    TW_REQUIRE_GL(view, kW, kH);
    for (float elevation : {40.0f, 60.0f}) {
        SCOPED_TRACE("sun " + std::to_string(elevation) + " degrees high");
        engine::Runtime rt;
        Stage stage(rt);
        // Towards the camera, so that the rope hides none of its shadow.
        AimSun(*stage.light, elevation, {0, -1});
        const RopeFrames f = DrawThreeWays(*view, rt, *AddRope(rt, 0.0f, {0, 0, 0, 1}, 0.5f));
        const auto &board = f.board, &unshadowed = f.unshadowed, &lit = f.drawn;
        tw_test::MaybeSave(*view, "rope_shadow_" + std::to_string(static_cast<int>(elevation)));
        for (float x : {-1.5f, 0.0f, 1.5f}) {
            SCOPED_TRACE("at x=" + std::to_string(x));
            const int col = PixelOf(*stage.camera, {x, 0.0f, 0.0f}).x;
            int ropeRows = 0, shadowRows = 0;
            double ropeLuma = 0, shadowLuma = 0;
            for (int y = 0; y < kH; ++y) {
                const double bare = Luma(tw_test::At(board, kW, col, y));
                const double here = Luma(tw_test::At(lit, kW, col, y));
                if (std::abs(Luma(tw_test::At(unshadowed, kW, col, y)) - bare) > 10.0) {
                    ++ropeRows;
                    ropeLuma += here;
                } else if (here < bare - 8.0) {
                    ++shadowRows;
                    shadowLuma += here;
                }
            }
            ASSERT_GT(ropeRows, 4);
            std::printf("sun %.0f x %.1f: rope %d rows luma %.0f, shadow %d rows luma %.0f\n",
                        elevation, x, ropeRows, ropeLuma / std::max(ropeRows, 1), shadowRows,
                        shadowLuma / std::max(shadowRows, 1));
            ASSERT_GT(shadowRows, 0) << "no shadow beside the rope";
            ropeLuma /= ropeRows;
            shadowLuma /= shadowRows;
            EXPECT_LE(shadowRows, ropeRows) << "shadow rows vs rope rows";
            EXPECT_GT(shadowLuma, ropeLuma + 60.0) << "shadow luma vs rope luma";
        }
    }
}

// A black rope reads black whichever way it lies to the sun: dark on average, with a highlight
// that shows it round but never turns it silver (a glossy lobe did on ropes lying along the
// sun's path, and left those across it flat).
TEST(Render, ABlackRopeReadsBlackWithASoftHighlightWhicheverWayItLies) {
    TW_REQUIRE_GL(view, kW, kH);
    for (float degrees : {0.0f, 45.0f, 90.0f}) {
        SCOPED_TRACE("rope at " + std::to_string(degrees) + " degrees to the sun's path");
        engine::Runtime rt;
        Stage stage(rt);
        AimSun(*stage.light, 42.0f, {0, 1});
        const float a = glm::radians(degrees);
        const glm::vec3 along(std::sin(a), 0, std::cos(a));
        auto* rope = rt.CreateObject("Rope")->AddComponent<TubeRenderer>();
        rope->radius = 0.15f;
        rope->GetMaterial()->SetColor({0, 0, 0, 1});
        std::vector<glm::vec3> pts;
        for (int i = -10; i <= 10; ++i)
            pts.push_back(glm::vec3(0, 0.2f, 0) + along * (0.2f * static_cast<float>(i)));
        rope->SetPoints(pts);
        const RopeFrames f = DrawThreeWays(*view, rt, *rope);
        const auto &board = f.board, &unshadowed = f.unshadowed, &px = f.drawn;
        tw_test::MaybeSave(*view, "black_rope_" + std::to_string(static_cast<int>(degrees)));
        // The rope's pixels around its middle: wherever it and the eight around it change the
        // bare board (its shadow left out, and its edges, half board), as drawn with its shadow.
        auto covered = [&](int x, int y) {
            return std::abs(Luma(tw_test::At(unshadowed, kW, x, y)) -
                            Luma(tw_test::At(board, kW, x, y))) > 10.0;
        };
        const glm::ivec2 c = PixelOf(*stage.camera, {0, 0.2f, 0});
        double sum = 0, brightest = 0;
        int n = 0;
        for (int y = c.y - 12; y <= c.y + 12; ++y) {
            for (int x = c.x - 12; x <= c.x + 12; ++x) {
                bool inside = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) inside = inside && covered(x + dx, y + dy);
                }
                if (!inside) continue;
                const double here = Luma(tw_test::At(px, kW, x, y));
                sum += here;
                brightest = std::max(brightest, here);
                ++n;
            }
        }
        ASSERT_GT(n, 30);
        std::printf("rope at %.0f degrees: mean luma %.0f, brightest %.0f\n", degrees, sum / n,
                    brightest);
        EXPECT_LT(sum / n, 40.0);
        EXPECT_GT(brightest, 35.0) << "no highlight: the rope reads flat";
        EXPECT_LT(brightest, 100.0) << "the highlight turns the rope silver";
    }
}

TEST(Render, BloomBrightensGlowingCables) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    stage.light->intensity = 0.2f;  // the ending: the light is down, the cables glow
    rt.GetService<RenderSettings>().ambientLight = {0.1f, 0.1f, 0.1f, 1};
    TubeRenderer* rope = AddRope(rt, 0.0f, {0, 1, 1, 1});
    rope->GetMaterial()->SetColor(Material::kEmissionColor, {0, 1, 1, 1});
    rope->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
    // Next to the rope, on the board: bloom spills the glow there.
    const glm::ivec2 halo = PixelOf(*stage.camera, {0.0f, 0.0f, -0.45f});
    auto haloLuma = [&] {
        view->Draw(rt);
        const auto px = view->Pixels();
        return tw_test::MeanLuma(px, kW, halo.x - 4, halo.y - 2, halo.x + 4, halo.y + 2);
    };
    stage.camera->renderPostProcessing = false;
    const double off = haloLuma();
    stage.camera->renderPostProcessing = true;
    const double on = haloLuma();
    tw_test::MaybeSave(*view, "bloom_on");
    EXPECT_GT(on, off + 12.0) << "bloom off " << off << ", on " << on;
    // Switched off again, the frame is as before: the switch leaves nothing behind.
    stage.camera->renderPostProcessing = false;
    EXPECT_NEAR(haloLuma(), off, 1.0);
}

// Bloom is made ahead in frames without it, a pass drawn over one row at a time: nothing of that
// may show in those frames, and the frame that then blooms must look as if bloom had been made
// for it alone (no row of the warm-up left in the glow it reads).
TEST(Render, BloomMadeAheadLeavesNoMarkAndBloomsAsIfMadeOnDemand) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    stage.light->intensity = 0.2f;
    TubeRenderer* rope = AddRope(rt, 0.0f, {0, 1, 1, 1});
    rope->GetMaterial()->SetColor(Material::kEmissionColor, {0, 1, 1, 1});
    rope->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
    // The board glows too, so that glow is in every row a pass drawn ahead could leave.
    stage.board->GetMaterial()->SetColor(Material::kEmissionColor, {1, 0.5f, 0, 1});
    stage.board->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
    // Renderers of their own, so that neither has bloom made by an earlier test.
    GLuint color = 0, fbo = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    auto frame = [&](platform::gl::GlRenderer& r, bool bloom) {
        stage.camera->renderPostProcessing = bloom;
        DrawList list;
        rt.GetService<RenderWorld>().Build(list, static_cast<float>(kW) / kH);
        r.SetTarget(fbo, kW, kH);
        r.Draw(list);
        return r.ReadPixels();
    };
    std::vector<std::uint8_t> plain, warmed, onDemand;
    {
        auto made = platform::gl::GlRenderer::Create({});
        ASSERT_TRUE(made) << made.error();
        auto r = made.take();
        plain = frame(*r, false);
        for (int i = 0; i < 15; ++i) {
            ASSERT_EQ(frame(*r, false), plain) << "frame " << i << " shows the warm-up";
        }
        warmed = frame(*r, true);
    }
    {
        auto made = platform::gl::GlRenderer::Create({});
        ASSERT_TRUE(made) << made.error();
        auto r = made.take();
        onDemand = frame(*r, true);
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    EXPECT_NE(warmed, plain) << "no bloom";
    EXPECT_EQ(warmed, onDemand);
}

// A page's renderer compiles in the background: ProgramsReady asks without waiting until the
// programs are in, and the renderer then draws, bloom and all, what one that compiled them at once
// draws. (Whether a driver has them right after they were sent is the driver's business: this
// one may.)
TEST(Render, ProgramsCompiledInTheBackgroundDrawTheSameFrameOnceReady) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    TubeRenderer* rope = AddRope(rt, 0.0f, {0, 1, 1, 1});
    rope->GetMaterial()->SetColor(Material::kEmissionColor, {0, 1, 1, 1});
    rope->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
    stage.camera->renderPostProcessing = true;
    GLuint color = 0, fbo = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    auto frame = [&](platform::gl::GlRenderer& r) {
        DrawList list;
        rt.GetService<RenderWorld>().Build(list, static_cast<float>(kW) / kH);
        r.SetTarget(fbo, kW, kH);
        r.Draw(list);
        return r.ReadPixels();
    };
    std::vector<std::uint8_t> atOnce, after;
    {
        auto made = platform::gl::GlRenderer::Create({});
        ASSERT_TRUE(made) << made.error();
        atOnce = frame(*made.value());
    }
    {
        platform::gl::RendererOptions options;
        options.compileInBackground = true;
        auto made = platform::gl::GlRenderer::Create(options);
        ASSERT_TRUE(made) << made.error();
        auto r = made.take();
        engine::Result<bool> ready = r->ProgramsReady();
        for (int i = 0; i < 100 && ready && !ready.value(); ++i) {
            glFinish();  // what a browser's GPU process does meanwhile
            ready = r->ProgramsReady();
        }
        ASSERT_TRUE(ready && ready.value()) << (ready ? "still compiling" : ready.error());
        after = frame(*r);
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    EXPECT_EQ(after, atOnce);
}

// Two black ropes cross, one a rope's width above the other. Black on black, the upper one is only
// plain if where they cross its pixels are its own, as if the lower were not there, while the
// lower one darkens beside it (its shading goes under the upper one).
TEST(Render, AtACrossingTheUpperRopesPixelsAreItsOwnAndTheLowerDarkens) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    stage.light->Owner().GetTransform().SetLocalPosition({0, 10, 0});
    stage.light->Owner().GetTransform().LookAt({0.2f, 0, 0.4f});
    TubeRenderer* lower = AddRope(rt, 0.0f, {0, 0, 0, 1}, 0.2f);  // along x
    auto* upper = rt.CreateObject("Upper")->AddComponent<TubeRenderer>();
    upper->radius = 0.15f;
    upper->GetMaterial()->SetColor({0, 0, 0, 1});
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 20; ++i)
        pts.push_back({0.0f, 0.5f, -2.5f + 0.25f * static_cast<float>(i)});
    upper->SetPoints(pts);
    auto frame = [&](bool withLower, bool withUpper) {
        lower->SetEnabled(withLower);
        upper->SetEnabled(withUpper);
        view->Draw(rt);
        return view->Pixels();
    };
    const auto both = frame(true, true);
    tw_test::MaybeSave(*view, "crossing");
    const auto upperOnly = frame(false, true);
    const auto lowerOnly = frame(true, false);
    auto luma = [&](const std::vector<std::uint8_t>& px, glm::vec3 world) {
        const glm::ivec2 p = PixelOf(*stage.camera, world);
        return tw_test::MeanLuma(px, kW, p.x - 1, p.y - 1, p.x + 2, p.y + 2);
    };
    for (float x : {-0.08f, 0.0f, 0.08f}) {
        const glm::vec3 top(x, 0.65f, 0.0f);
        SCOPED_TRACE("across the upper rope at x=" + std::to_string(x));
        EXPECT_NEAR(luma(both, top), luma(upperOnly, top), 4.0);
    }
    for (float x : {-0.3f, 0.3f}) {
        const glm::vec3 beside(x, 0.35f, 0.0f);
        SCOPED_TRACE("the lower rope beside the crossing at x=" + std::to_string(x));
        EXPECT_LT(luma(both, beside), luma(lowerOnly, beside) * 0.85);
    }
}

// While a plug is held its rope is brighter all along, and the plug at the rope's other end is lit.
TEST(Render, TheHeldRopeIsBrighterAlongItsLengthAndItsOtherEndIsMarked) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    TubeRenderer* plain = AddRope(rt, -1.0f, {0, 0, 0, 1});
    TubeRenderer* held = AddRope(rt, 1.0f, {0, 0, 0, 1});
    held->lift = 1.0f;
    MeshRenderer* plugs[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* o = rt.CreateObject("Plug");
        o->GetTransform().SetLocalPosition({2.7f, 0.3f, i == 0 ? -1.0f : 1.0f});
        o->GetTransform().SetLocalScale(glm::vec3(0.6f));
        plugs[i] = o->AddComponent<MeshRenderer>();
        plugs[i]->SetShape(Shape::Plug, {0.1f, 0.1f, 0.12f, 1});
    }
    plugs[1]->lift = 1.0f;
    (void)plain;
    view->Draw(rt);
    const auto px = view->Pixels();
    tw_test::MaybeSave(*view, "held_rope");
    auto luma = [&](glm::vec3 world) {
        const glm::ivec2 p = PixelOf(*stage.camera, world);
        return tw_test::MeanLuma(px, kW, p.x - 1, p.y - 1, p.x + 2, p.y + 2);
    };
    for (float x : {-2.0f, -0.7f, 0.6f, 1.9f}) {
        SCOPED_TRACE("x=" + std::to_string(x));
        EXPECT_GT(luma({x, 0.2f, 1.0f}), luma({x, 0.2f, -1.0f}) + 15.0);
    }
    EXPECT_GT(luma({2.7f, 0.45f, 1.0f}), luma({2.7f, 0.45f, -1.0f}) + 30.0);
}

// A held cable is brighter and keeps its hue: the player matches it to a node by its colour (a
// cool tint that lifts a black rope turned an orange cable pink).
TEST(Render, AHeldCableKeepsItsHue) {
    TW_REQUIRE_GL(view, kW, kH);
    auto hue = [](const tw_test::Rgb& c) {
        return std::atan2(std::sqrt(3.0) * (c.g - c.b), 2.0 * c.r - c.g - c.b);
    };
    for (glm::vec4 color :
         {glm::vec4(1, 0.35f, 0, 1), glm::vec4(0, 0.5f, 1, 1), glm::vec4(0.2f, 0.9f, 0.1f, 1)}) {
        SCOPED_TRACE("cable " + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                     std::to_string(color.b));
        engine::Runtime rt;
        Stage stage(rt);
        TubeRenderer* cable = AddRope(rt, 0.0f, color);
        const glm::ivec2 p = PixelOf(*stage.camera, {0.0f, 0.2f, 0.0f});
        auto look = [&](float lift) {
            cable->lift = lift;
            view->Draw(rt);
            return tw_test::At(view->Pixels(), kW, p.x, p.y);
        };
        const tw_test::Rgb plain = look(0.0f), held = look(1.0f);
        EXPECT_GT(Luma(held), Luma(plain) + 15.0);
        double turn = std::abs(hue(held) - hue(plain));
        turn = std::min(turn, 2.0 * 3.14159265 - turn);
        EXPECT_LT(turn, glm::radians(12.0)) << "hue turned by " << glm::degrees(turn) << " degrees";
    }
}

// The held rope, lit from the side by a slanting sun, stands out on a level's board with no dark
// line along its edge: where the lit tube turned away from the light its shading fell to nearly
// black in a band about a pixel wide, which showed at some steps of a slanting edge and not at
// others, a dotted line. Down each column across the rope, its darkest pixel must stay near the
// board's grey, and about as dark as in every other column.
TEST(Render, TheHeldRopeStandsOutWithAnEvenEdge) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    AimSun(*stage.light, 42.0f, {0, -1});
    stage.board->SetShape(Shape::Box, {0.58f, 0.6f, 0.64f, 1});  // a level's board grey
    auto* held = rt.CreateObject("Held")->AddComponent<TubeRenderer>();
    held->radius = 0.15f;
    held->GetMaterial()->SetColor({0, 0, 0, 1});
    held->lift = 1.0f;
    held->castsShadow = false;  // its shadow on the board is not its edge
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        pts.push_back({-2.5f + 5.0f * t, 0.5f, -0.6f + 1.2f * t});  // slanting across the rows
    }
    held->SetPoints(pts);
    auto frame = [&](bool drawn) {
        held->SetEnabled(drawn);
        view->Draw(rt);
        return view->Pixels();
    };
    const auto board = frame(false);
    const auto px = frame(true);
    tw_test::MaybeSave(*view, "held_edge");
    const int from = PixelOf(*stage.camera, {-1.8f, 0.5f, -0.43f}).x;
    const int to = PixelOf(*stage.camera, {1.8f, 0.5f, 0.43f}).x;
    double darkestLow = 255.0, darkestHigh = 0.0, brightest = 0.0, bare = 255.0;
    for (int col = from; col <= to; ++col) {
        double darkest = 255.0;
        int rows = 0;
        for (int y = 0; y < kH; ++y) {
            const double b = Luma(tw_test::At(board, kW, col, y));
            const double here = Luma(tw_test::At(px, kW, col, y));
            if (std::abs(here - b) <= 10.0) continue;
            ++rows;
            darkest = std::min(darkest, here);
            brightest = std::max(brightest, here);
            bare = std::min(bare, b);
        }
        ASSERT_GT(rows, 4) << "column " << col;
        darkestLow = std::min(darkestLow, darkest);
        darkestHigh = std::max(darkestHigh, darkest);
    }
    std::printf("held rope: brightest %.0f on a board of %.0f; its darkest %.0f..%.0f\n", brightest,
                bare, darkestLow, darkestHigh);
    EXPECT_GT(brightest, bare + 30.0) << "the held rope does not stand out on the board";
    EXPECT_GT(darkestLow, bare - 60.0) << "a dark line along its edge";
    EXPECT_LT(darkestHigh - darkestLow, 30.0) << "its edge breaks into dots";
}

// The lit programs draw the key light on its own and every other light in a loop of their own:
// a red lamp over one end of the board reddens the board and a white rope under it there and
// not at the other end, beside the sun and without it.
TEST(Render, LightsBesidesTheKeyLightAddTheirs) {
    TW_REQUIRE_GL(view, kW, kH);
    for (const bool sun : {true, false}) {
        engine::Runtime rt;
        Stage stage(rt);
        stage.light->SetEnabled(sun);
        AddRope(rt, 2.0f, {1, 1, 1, 1});
        auto* lampObject = rt.CreateObject("Lamp");
        lampObject->GetTransform().SetLocalPosition({0, 1.5f, 2.0f});
        auto* lamp = lampObject->AddComponent<Light>();
        lamp->type = LightData::Type::Point;
        lamp->color = {1, 0, 0, 1};
        lamp->intensity = 3.0f;
        lamp->range = 3.0f;
        lamp->castsShadow = false;
        auto redness = [&](glm::vec3 at) {
            const glm::ivec2 p = PixelOf(*stage.camera, at);
            const tw_test::Rgb c = tw_test::At(view->Pixels(), kW, p.x, p.y);
            return c.r - c.g;
        };
        view->Draw(rt);
        tw_test::MaybeSave(*view, sun ? "lamp-and-sun" : "lamp");
        const char* scene = sun ? "beside the sun" : "alone";
        EXPECT_GT(redness({0.0f, 0.0f, 2.6f}), 40) << "the board under the lamp, " << scene;
        EXPECT_GT(redness({0.0f, 0.2f, 2.0f}), 40) << "the rope under the lamp, " << scene;
        EXPECT_LT(redness({0.0f, 0.0f, -3.0f}), 10) << "the board far from the lamp, " << scene;
    }
}

TEST(Render, SkyGradientFillsTheBackground) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    auto* cam = rt.CreateObject("Camera");
    cam->AddComponent<engine::Camera>();  // level, looking at the horizon
    rt.GetService<RenderSettings>().skybox = RenderSettings::MakeSky(
        {.top = {0.1f, 0.2f, 0.9f}, .horizon = {0.9f, 0.6f, 0.3f}, .bottom = {0.1f, 0.1f, 0.1f}});
    view->Draw(rt);
    const auto px = view->Pixels();
    tw_test::MaybeSave(*view, "sky");
    const tw_test::Rgb top = tw_test::At(px, kW, kW / 2, 2);
    const tw_test::Rgb middle = tw_test::At(px, kW, kW / 2, kH / 2);
    const tw_test::Rgb bottom = tw_test::At(px, kW, kW / 2, kH - 3);
    EXPECT_GT(top.b, top.r + 40);        // towards the blue zenith
    EXPECT_GT(middle.r, middle.b + 60);  // the warm horizon
    EXPECT_LT(bottom.r + bottom.g + bottom.b, middle.r + middle.g + middle.b);
}

// An atlas holds the glyphs texts have asked for, and grows when a text needs more than it has
// room for. In the frame that grows it, a text drawn before the growing one is still drawn from
// the glyphs it had; the new text gets its own letters, not the '?' of a missing glyph, and a
// letter the face lacks is drawn as that '?'.
TEST(Render, ATextThatGrowsItsAtlasLeavesTheTextsBeforeItAsTheyWere) {
    TW_REQUIRE_GL(view, kW, kH);
    auto frame = [&](std::initializer_list<const char*> texts) {
        DrawList list;
        list.sky = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        float y = 300;
        for (const char* text : texts) {
            UiText t;
            t.text = text;
            t.rect = {20, y, 216, 60};  // from the bottom left
            t.size = 37;                // a size no other test draws: its atlas starts here
            list.AddText(t);
            y -= 100;
        }
        view->Draw(list);
        return view->Pixels();
    };
    // Rows from the top of the first and the second text's rectangles.
    auto region = [&](const std::vector<std::uint8_t>& px, int which) {
        const int top = kH - (300 - 100 * which + 60);
        std::vector<std::uint8_t> out;
        for (int y = top; y < top + 60; ++y) {
            const auto row = px.begin() + static_cast<std::ptrdiff_t>((y * kW + 20) * 4);
            out.insert(out.end(), row, row + 216 * 4);
        }
        return out;
    };
    const auto asciiAlone = frame({"Wire 42"});
    // Enough new glyphs at this size to outgrow the atlas the first text made.
    const char* const kMany = "caf\xc3\xa9 JQXYZ bdghk MNOPRS";
    const auto grown = frame({"Wire 42", kMany});
    EXPECT_TRUE(region(asciiAlone, 0) == region(grown, 0));
    const auto missing = frame({"Wire 42", "caf? JQXYZ bdghk MNOPRS"});
    EXPECT_FALSE(region(missing, 1) == region(grown, 1));
    EXPECT_TRUE(region(missing, 0) == region(asciiAlone, 0));
    // U+4E2D is in no face the game ships: drawn as '?', in the width of one.
    const auto lacking = frame({"Wire 42", "caf\xe4\xb8\xad JQXYZ bdghk MNOPRS"});
    EXPECT_TRUE(region(lacking, 1) == region(missing, 1));
}

TEST(Render, UiButtonAppearsAtItsRectangleWithItsLabel) {
    TW_REQUIRE_GL(view, kW, kH);
    DrawList list;  // no scene: black behind the UI is not guaranteed, so compare against it
    list.sky = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    UiQuad button;
    button.rect = {48, 100, 160, 64};  // from the bottom left
    button.color = {0.1f, 0.8f, 0.2f, 1};
    button.cornerRadius = 24;
    list.AddQuad(button);
    view->Draw(list);
    const auto plain = view->Pixels();
    UiText label;
    label.text = "Play";
    label.rect = button.rect;
    label.size = 40;
    label.color = {1, 1, 1, 1};
    list.AddText(label);
    view->Draw(list);
    const auto labelled = view->Pixels();
    tw_test::MaybeSave(*view, "ui_button");

    auto isGreen = [](tw_test::Rgb c) { return c.g > 150 && c.r < 80 && c.b < 100; };
    const int top = kH - (100 + 64);  // rows from the top
    // Inside (away from the label), the button's colour; outside, none of it.
    EXPECT_TRUE(isGreen(tw_test::At(plain, kW, 48 + 30, top + 32)));
    EXPECT_TRUE(isGreen(tw_test::At(plain, kW, 48 + 80, top + 5)));
    EXPECT_FALSE(isGreen(tw_test::At(plain, kW, 48 - 4, top + 32)));
    EXPECT_FALSE(isGreen(tw_test::At(plain, kW, 48 + 80, top + 64 + 4)));
    // The rounded corner leaves the very corner empty.
    EXPECT_FALSE(isGreen(tw_test::At(plain, kW, 48 + 1, top + 1)));
    // The label puts white pixels in the middle of the button, and only there.
    int white = 0, whiteOutside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const tw_test::Rgb c = tw_test::At(labelled, kW, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                const bool in = x >= 48 && x < 208 && y >= top && y < top + 64;
                (in ? white : whiteOutside)++;
            }
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_EQ(whiteOutside, 0);
    // Drawn in one batch with its label, from the label's atlas, the button keeps its colour.
    EXPECT_TRUE(isGreen(tw_test::At(labelled, kW, 48 + 12, top + 32)));
}

// A dense screen (four pixels a point here) has its 3D scene drawn at half size and stretched
// over the output: the same picture, softened, in the same place. The UI is drawn at the output's
// own pixels, so an opaque button and its label come out pixel for pixel as on a plain screen.
TEST(Render, DenseScreenDrawsTheSceneSmallerAndTheUiAtFullSize) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    Stage stage(rt);
    AddRope(rt, 0.0f, {1, 0, 0, 1});
    const UiRect rect{40, 30, 120, 48};  // from the bottom left
    rt.GetService<RenderWorld>().AddContributor(
        [&](DrawList& l) {
            UiQuad button;
            button.rect = rect;
            button.color = {0.1f, 0.3f, 0.8f, 1};
            l.AddQuad(button);
            UiText label;
            label.text = "Level 7";
            label.rect = rect;
            label.size = 26;
            label.color = {1, 1, 1, 1};
            l.AddText(label);
        },
        100);
    view->Draw(rt);
    const auto plain = view->Pixels();
    tw_test::MaybeSave(*view, "plain_screen");
    const int plainHeight = view->Renderer().LastFrame().sceneHeight;
    view->SetPixelDensity(4.0f);
    view->Draw(rt);
    const auto dense = view->Pixels();
    const int denseHeight = view->Renderer().LastFrame().sceneHeight;
    tw_test::MaybeSave(*view, "dense_screen");
    view->SetPixelDensity(0.0f);
    EXPECT_EQ(plainHeight, kH);
    EXPECT_EQ(denseHeight, kH / 2);

    const int top = kH - static_cast<int>(rect.y + rect.height);  // rows from the top
    auto inButton = [&](int x, int y) {
        return x >= rect.x - 2 && x < rect.x + rect.width + 2 && y >= top - 2 &&
               y < top + rect.height + 2;
    };
    // Per channel, of 255, between the plain frame and the dense one moved by (dx, dy).
    auto difference = [&](int dx, int dy) {
        double sum = 0;
        int n = 0;
        for (int y = 4; y < kH - 4; ++y) {
            for (int x = 4; x < kW - 4; ++x) {
                if (inButton(x, y)) continue;
                const tw_test::Rgb a = tw_test::At(plain, kW, x, y);
                const tw_test::Rgb b = tw_test::At(dense, kW, x + dx, y + dy);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                ++n;
            }
        }
        return sum / (3.0 * n);
    };
    const double aligned = difference(0, 0);
    EXPECT_LT(aligned, 3.0);
    // In the same place: moved by a pixel either way, the two frames only differ more.
    for (const glm::ivec2 d :
         {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
        EXPECT_GT(difference(d.x, d.y), aligned) << "moved by " << d.x << ", " << d.y;
    }
    int buttonMismatches = 0;
    for (int y = top + 1; y < top + static_cast<int>(rect.height) - 1; ++y) {
        for (int x = static_cast<int>(rect.x) + 1; x < static_cast<int>(rect.x + rect.width) - 1;
             ++x) {
            const tw_test::Rgb a = tw_test::At(plain, kW, x, y), b = tw_test::At(dense, kW, x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++buttonMismatches;
        }
    }
    EXPECT_EQ(buttonMismatches, 0);
}

// A black rope lying nearly level across the light board, the hardest edge to smooth: down each
// column its darkness has a centre, which climbs in whole-pixel steps where nothing smooths the
// edge and along a straight line where the anti-aliasing does. Drawn with and without it, at full
// size and on a dense screen (the scene stretched); wherever the plain frame is flat the
// anti-aliased one must be the same, pixel for pixel.
TEST(Render, AntiAliasingSmoothsALevelRopesStepsAndLeavesFlatBoardAlone) {
    TW_REQUIRE_GL(view, kW, kH);
    platform::OffscreenOptions o;
    o.width = kW;
    o.height = kH;
    o.renderer.shadowMapSize = 1024;
    o.renderer.antiAliasing = false;
    auto opened = platform::OffscreenView::Create(o);
    ASSERT_TRUE(opened) << opened.error();
    const std::unique_ptr<platform::OffscreenView> plainView = opened.take();
    engine::Runtime rt;
    Stage stage(rt);
    auto* rope = rt.CreateObject("Rope")->AddComponent<TubeRenderer>();
    rope->radius = 0.15f;
    rope->GetMaterial()->SetColor({0, 0, 0, 1});
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        pts.push_back({-2.5f + 5.0f * t, 0.2f, 0.4f * t});
    }
    rope->SetPoints(pts);
    const glm::ivec2 left = PixelOf(*stage.camera, {-1.5f, 0.2f, 0.08f});
    const glm::ivec2 right = PixelOf(*stage.camera, {1.5f, 0.2f, 0.32f});
    ASSERT_GT(right.x - left.x, 60);
    const int top = std::min(left.y, right.y) - 10, bottom = std::max(left.y, right.y) + 10;

    // How far, in pixels, the centre of the rope's darkness strays from a straight line through
    // the columns between `left` and `right`.
    auto unevenness = [&](const std::vector<std::uint8_t>& px) {
        std::vector<double> xs, cs;
        for (int x = left.x; x <= right.x; ++x) {
            const double board = Luma(tw_test::At(px, kW, x, top));
            double sum = 0, moment = 0;
            for (int y = top; y <= bottom; ++y) {
                const double d = std::max(board - Luma(tw_test::At(px, kW, x, y)), 0.0);
                sum += d;
                moment += d * y;
            }
            if (sum <= 0) continue;
            xs.push_back(x);
            cs.push_back(moment / sum);
        }
        const double n = static_cast<double>(xs.size());
        double mx = 0, mc = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) mx += xs[i] / n, mc += cs[i] / n;
        double sxx = 0, sxc = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            sxx += (xs[i] - mx) * (xs[i] - mx);
            sxc += (xs[i] - mx) * (cs[i] - mc);
        }
        const double slope = sxc / sxx;
        double squares = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double r = cs[i] - (mc + slope * (xs[i] - mx));
            squares += r * r;
        }
        return std::sqrt(squares / n);
    };

    for (const float density : {0.0f, 4.0f}) {
        SCOPED_TRACE(density > 0 ? "dense screen" : "full size");
        view->SetPixelDensity(density);
        plainView->SetPixelDensity(density);
        view->Draw(rt);
        const auto smooth = view->Pixels();
        plainView->Draw(rt);
        const auto plain = plainView->Pixels();
        tw_test::MaybeSave(*view, density > 0 ? "level_rope_dense" : "level_rope");
        const double stepped = unevenness(plain), smoothed = unevenness(smooth);
        std::printf("centre off its line: %.3f px without anti-aliasing, %.3f px with\n", stepped,
                    smoothed);
        EXPECT_GT(stepped, 0.1) << "the plain rope shows no steps to smooth";
        EXPECT_LT(smoothed, stepped * 0.6);

        // Flat as far as the anti-aliasing looks: a scene texel either way, two output pixels
        // and the stretch's filter on the dense screen.
        const int reach = density > 0 ? 3 : 1;
        int changedFlat = 0;
        for (int y = reach; y < kH - reach; ++y) {
            for (int x = reach; x < kW - reach; ++x) {
                double lo = 255, hi = 0;
                for (int dy = -reach; dy <= reach; ++dy) {
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const double l = Luma(tw_test::At(plain, kW, x + dx, y + dy));
                        lo = std::min(lo, l);
                        hi = std::max(hi, l);
                    }
                }
                if (hi - lo > 4.0) continue;
                const tw_test::Rgb a = tw_test::At(plain, kW, x, y),
                                   b = tw_test::At(smooth, kW, x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 1)
                    ++changedFlat;
            }
        }
        EXPECT_EQ(changedFlat, 0) << "the anti-aliasing changed flat pixels";
    }
    view->SetPixelDensity(0.0f);
}

TEST(Render, ShadersAlsoBuildAsGlslEs3) {
    platform::sdl::WindowSettings ws = platform::sdl::WindowSettings::ContextOnly();
    ws.preferEs = true;
    auto opened = platform::sdl::GlWindow::Create(ws);
    if (!opened) GTEST_SKIP() << "no OpenGL context: " << opened.error();
    const std::unique_ptr<platform::sdl::GlWindow> window = opened.take();
    if (!window->IsEs()) GTEST_SKIP() << "no OpenGL ES context here: " << window->Description();
    const std::string header = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    for (const platform::gl::shaders::ProgramSource& p : platform::gl::shaders::kPrograms) {
        const engine::Result<std::uint32_t> id = platform::gl::CompileProgram(header, p);
        EXPECT_TRUE(id) << p.name << ": " << id.error();
        if (id) glDeleteProgram(id.value());
    }
}

TEST(Render, DemoSceneDraws) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    platform::DemoScene scene = platform::BuildDemoScene(rt, 12);
    rt.Frame(1.0f / 60.0f);
    view->Draw(rt);
    EXPECT_GT(view->Renderer().LastFrame().triangles, 10000);
    tw_test::MaybeSave(*view, "demo");
    platform::LightDemoRopes(scene, 1.0f);
    scene.camera->renderPostProcessing = true;
    view->Draw(rt);
    EXPECT_TRUE(view->Renderer().LastFrame().bloomed);
    tw_test::MaybeSave(*view, "demo_bloom");
}

// Rows under the UI's opaque bars are not shaded: what the player sees is the same as if they
// were, the bars still cover their rows, and a UI that does not hide its rows completely (or no
// UI at all) leaves every row shaded.
namespace {
constexpr int kTopBar = 70;  // rows, as the UI counts them
constexpr int kBottomBar = 50;
const glm::vec4 kBarColor{0.2f, 0.1f, 0.3f, 1.0f};

// The board under a glowing rope in the middle and another near the top, under where the top
// bar goes; bars (or any quads) come from `quads`, laid over the frame by a UI contributor.
struct BarStage {
    engine::Runtime rt;
    Stage stage{rt};
    engine::Camera* camera = stage.camera;
    TubeRenderer* upper = nullptr;
    std::vector<UiQuad> quads;

    BarStage() {
        stage.light->intensity = 0.4f;
        stage.board->Owner().GetTransform().SetLocalScale({12, 0.2f, 16});
        for (const float z : {0.0f, 5.0f}) {
            upper = AddRope(rt, z, {0, 1, 1, 1});
            upper->GetMaterial()->SetColor(Material::kEmissionColor, {0, 1, 1, 1});
            upper->GetMaterial()->EnableKeyword(Material::kEmissionKeyword);
        }
        rt.GetService<RenderWorld>().AddContributor(
            [this](DrawList& l) {
                for (const UiQuad& q : quads) l.AddQuad(q);
            },
            100);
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

// Runs `check` on a fresh blooming bar stage at full size and on a dense screen (the scene drawn
// at half size and stretched), then gives the view its own density back.
template <typename Check>
void WithBarsBlooming(platform::OffscreenView& view, Check check) {
    for (const float density : {0.0f, 4.0f}) {
        SCOPED_TRACE(density);
        view.SetPixelDensity(density);
        BarStage stage;
        stage.camera->renderPostProcessing = true;
        check(stage, density);
    }
    view.SetPixelDensity(0.0f);
}
}  // namespace

// At full size and on a dense screen (the scene drawn at half size and stretched), with bloom:
// bars a hair short of opaque hide nothing, so every row is shaded and the frame is the reference.
TEST(Render, TheSceneBetweenOpaqueBarsLooksAsIfAllOfItWereShaded) {
    TW_REQUIRE_GL(view, kW, kH);
    WithBarsBlooming(*view, [&](BarStage& stage, float density) {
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
    });
}

// See-through bars that hide the scene: under them the sky alone, as it would show there anyway,
// with the bar's shade laid over it, and the scene under them is neither shaded nor seen.
TEST(Render, ASeeThroughBarThatHidesTheSceneShowsTheSkyUnderIt) {
    TW_REQUIRE_GL(view, kW, kH);
    WithBarsBlooming(*view, [&](BarStage& stage, float density) {
        // Only sky under the bars, as the game frames its board between them, and a rope well
        // under the top one.
        stage.stage.board->Owner().GetTransform().SetLocalScale({5, 0.2f, 3});
        std::vector<glm::vec3> high;
        for (int i = 0; i <= 20; ++i)
            high.push_back({-2.5f + 0.25f * static_cast<float>(i), 0.2f, 6.5f});
        stage.upper->SetPoints(high);
        auto frame = [&](bool hides, bool ropeUnderBar) {
            stage.upper->SetEnabled(ropeUnderBar);
            stage.Bars(0.35f);
            for (UiQuad& q : stage.quads) q.hidesScene = hides;
            view->Draw(stage.rt);
            return view->Pixels();
        };
        const std::vector<std::uint8_t> reference = frame(false, false);
        const platform::gl::FrameStats all = view->Renderer().LastFrame();
        const std::vector<std::uint8_t> hidden = frame(true, false);
        const platform::gl::FrameStats fewer = view->Renderer().LastFrame();
        tw_test::MaybeSave(*view, density > 0 ? "sky_under_bars_dense" : "sky_under_bars");
        EXPECT_EQ(all.sceneRows, all.sceneHeight);
        EXPECT_LT(fewer.sceneRows, fewer.sceneHeight * (kH - kTopBar - kBottomBar + 48) / kH);
        // Rows from the top: the band, then the bars, as if the scene had been shaded there.
        EXPECT_LE(MaxDifference(reference, hidden, kTopBar, kH - kBottomBar), 2);
        EXPECT_LE(MaxDifference(reference, hidden, 0, kTopBar), 2);
        EXPECT_LE(MaxDifference(reference, hidden, kH - kBottomBar, kH), 2);
        // Read back opaque: a screenshot or a browser's page must not show through the bars.
        EXPECT_EQ(hidden[3], 255);
        // The rope under the top bar is not seen through it (it still moves the shadow map's
        // fit, so the band is not compared).
        EXPECT_LE(MaxDifference(reference, frame(true, true), 0, kTopBar), 2);
        // The same bars that do not hide the scene show the rope under them.
        const std::vector<std::uint8_t> seen = frame(false, true);
        EXPECT_GT(MaxDifference(reference, seen, 0, kTopBar), 20);
    });
}

// Each of these lets the scene show somewhere on the bar's rows, or is no bar at all.
TEST(Render, AnythingShortOfAnOpaqueFullWidthRectangleHidesNoRows) {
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
