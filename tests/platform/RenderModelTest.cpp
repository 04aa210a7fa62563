// The render model without a GPU: materials and their emission switch, what the world collects
// into the draw list, particle effects, and the tube geometry the renderer draws ropes with.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TubeRenderer.h"
#include "platform/gl/Font.h"
#include "platform/gl/Geometry.h"
#include "tests/TempDir.h"

using namespace engine::render;

TEST(RenderModel, EmissionCountsOnlyWhileItsKeywordIsOn) {
    Material m;
    m.SetColor({1, 0, 0, 1});
    EXPECT_EQ(m.GetColor(Material::kBaseColor), glm::vec4(1, 0, 0, 1));
    m.SetColor(Material::kEmissionColor, {0.5f, 0.25f, 0, 1});
    EXPECT_EQ(m.Surface().emission, glm::vec3(0));
    m.EnableKeyword(Material::kEmissionKeyword);
    EXPECT_EQ(m.Surface().emission, glm::vec3(0.5f, 0.25f, 0));
    m.DisableKeyword(Material::kEmissionKeyword);
    EXPECT_EQ(m.Surface().emission, glm::vec3(0));
    // Switched off, the colour is kept for the next time.
    EXPECT_EQ(m.GetColor(Material::kEmissionColor), glm::vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(m.GetColor("_Unset"), glm::vec4(0));
}

TEST(RenderModel, WorldCollectsWhatIsActiveAndEnabled) {
    engine::Runtime rt;
    auto& world = rt.GetService<RenderWorld>();
    auto* cam = rt.CreateObject("Camera");
    cam->AddComponent<engine::Camera>()->renderPostProcessing = true;
    auto* plug = rt.CreateObject("Plug");
    auto* r = plug->AddComponent<MeshRenderer>();
    r->SetShape(Shape::Plug, {1, 1, 1, 1});
    ASSERT_EQ(r->MaterialCount(), 2);
    r->GetMaterial(1)->SetColor({0, 1, 0, 1});  // the rope sleeve takes the rope's colour
    auto* rope = rt.CreateObject("Rope")->AddComponent<TubeRenderer>();
    const glm::vec3 pts[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    rope->SetPoints(pts);
    auto* hidden = rt.CreateObject("Hidden");
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    auto* sun = rt.CreateObject("Sun")->AddComponent<Light>();
    sun->intensity = 0.5f;
    rt.GetService<RenderSettings>().ambientLight = {0.2f, 0.3f, 0.4f, 1};
    rt.Frame(1.0f / 60.0f);

    DrawList list;
    world.Build(list, 9.0f / 16.0f);
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0].slots[0].baseColor, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(list.meshes[0].slots[1].baseColor, glm::vec4(0, 1, 0, 1));
    ASSERT_EQ(list.tubes.size(), 1u);
    EXPECT_EQ(list.tubes[0].pointCount, 3u);
    EXPECT_EQ(list.points[2], glm::vec3(2, 0, 0));
    ASSERT_EQ(list.lights.size(), 1u);
    EXPECT_FLOAT_EQ(list.lights[0].intensity, 0.5f);
    EXPECT_EQ(list.ambient, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(list.camera.postProcessing);

    // Switched off, destroyed: gone from the next list (and never a dangling pointer).
    r->SetEnabled(false);
    rt.Destroy(&rope->Owner());
    rt.Frame(1.0f / 60.0f);
    world.Build(list, 1.0f);
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_TRUE(list.tubes.empty());
    hidden->SetActive(true);
    world.Build(list, 1.0f);
    EXPECT_EQ(list.meshes.size(), 1u);
}

TEST(RenderModel, ContributorsAddUiAfterTheScene) {
    engine::Runtime rt;
    auto& world = rt.GetService<RenderWorld>();
    std::vector<int> order;
    const auto late = world.AddContributor(
        [&](DrawList& l) {
            order.push_back(2);
            l.AddText({});
        },
        10);
    world.AddContributor([&](DrawList& l) {
        order.push_back(1);
        l.AddQuad({});
    });
    DrawList list;
    world.Build(list, 1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_EQ(list.ui.size(), 2u);
    EXPECT_EQ(list.ui[0].kind, UiCommand::Kind::Quad);
    EXPECT_EQ(list.ui[1].kind, UiCommand::Kind::Text);
    world.RemoveContributor(late);
    world.Build(list, 1.0f);
    EXPECT_EQ(list.ui.size(), 1u);
}

TEST(RenderModel, SparksBurstAndDieWhileAGlowLastsUntilStopped) {
    engine::Runtime rt;
    auto* o = rt.CreateObject("Socket");
    auto* sparks = o->AddComponent<ParticleEffect>();
    sparks->Play();
    EXPECT_EQ(sparks->LiveParticleCount(), static_cast<std::size_t>(sparks->burstCount));
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(sparks->LiveParticleCount(), 0u);
    EXPECT_FALSE(sparks->IsPlaying());

    auto* glow = rt.CreateObject("Node")->AddComponent<ParticleEffect>();
    glow->kind = ParticleEffect::Kind::Glow;
    glow->Play();
    for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60.0f);
    DrawList list;
    rt.GetService<RenderWorld>().Build(list, 1.0f);
    EXPECT_FALSE(list.particles.empty());
    glow->Stop();
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60.0f);
    rt.GetService<RenderWorld>().Build(list, 1.0f);
    EXPECT_TRUE(list.particles.empty());
}

TEST(TubeGeometry, SurfaceStaysARadiusAwayFromTheRope) {
    // A bent rope: every vertex of the tube's body lies one radius from the curve through the
    // particles (the caps lie within it).
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 16; ++i) {
        const float a = static_cast<float>(i) / 16.0f * 3.14159f;
        pts.push_back({std::cos(a) * 2.0f, 0.5f, std::sin(a) * 2.0f});
    }
    std::vector<platform::gl::Vertex> verts;
    std::vector<std::uint32_t> idx;
    const float radius = 0.1f;
    const std::uint32_t n = platform::gl::AppendTube(
        pts.data(), static_cast<std::uint32_t>(pts.size()), radius, {}, verts, idx);
    ASSERT_GT(n, 0u);
    ASSERT_EQ(n % 3, 0u);
    for (std::uint32_t i : idx) ASSERT_LT(i, verts.size());
    for (const auto& v : verts) {
        // Distance from the arc of radius 2 at height 0.5 (the spline through points on it).
        const glm::vec2 flat(v.position.x, v.position.z);
        const float d = std::hypot(glm::length(flat) - 2.0f, v.position.y - 0.5f);
        EXPECT_LT(d, radius * 1.05f);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
}

TEST(TubeGeometry, DegenerateRopesDrawNothingOrStaySound) {
    std::vector<platform::gl::Vertex> verts;
    std::vector<std::uint32_t> idx;
    const glm::vec3 same[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(platform::gl::AppendTube(same, 3, 0.1f, {}, verts, idx), 0u);
    EXPECT_EQ(platform::gl::AppendTube(same, 1, 0.1f, {}, verts, idx), 0u);
    EXPECT_EQ(platform::gl::AppendTube(same, 0, 0.1f, {}, verts, idx), 0u);
    // Straight up (the tangent along the frame's first guess) and doubled-back points.
    const glm::vec3 up[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 1, 0}};
    EXPECT_GT(platform::gl::AppendTube(up, 4, 0.1f, {}, verts, idx), 0u);
    for (const auto& v : verts) {
        EXPECT_FALSE(std::isnan(v.position.x) || std::isnan(v.normal.x));
    }
}

TEST(Text, Utf8DecodesAndRejectsMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},                      // é
        {"\xE2\x80\xA6", {0x2026}},                // …
        {"\xF0\x9F\x99\x82", {0x1F642}},           // four bytes
        {"\xC3", {0xFFFD}},                        // cut short
        {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},  // bad continuation
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(platform::gl::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

namespace {
// The default face, or null when fontconfig has none here (the test is then skipped).
std::unique_ptr<platform::gl::Font> DefaultFace() {
    const std::string path = platform::gl::FindFontFile("DejaVu Sans");
    if (path.empty()) return nullptr;
    auto loaded = platform::gl::Font::Load(path);
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? loaded.take() : nullptr;
}
}  // namespace

TEST(Text, DefaultFontIsFoundAndRasterised) {
    const std::unique_ptr<platform::gl::Font> font = DefaultFace();
    if (!font) GTEST_SKIP() << "fontconfig finds no DejaVu Sans here";
    auto& atlas = font->AtlasFor(48, "W\xE4\xB8\xAD");  // W and a CJK sign the face lacks
    float pen = 0;
    platform::gl::GlyphQuad q;
    ASSERT_TRUE(font->Glyph(atlas, 'W', pen, q));
    EXPECT_GT(pen, 20.0f);
    EXPECT_GT(q.p1.x - q.p0.x, 20.0f);
    // Not in the face: the caller draws '?', and measures it as one.
    EXPECT_FALSE(font->Glyph(atlas, 0x4E2D, pen, q));
    EXPECT_EQ(font->Advance(atlas, 0x4E2D), font->Advance(atlas, '?'));
    EXPECT_GT(font->Advance(atlas, '?'), 0.0f);
    // Never asked for: not rasterised.
    EXPECT_FALSE(font->Glyph(atlas, 'x', pen, q));
    const auto missing = platform::gl::Font::Load("/nonexistent/font.ttf");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/font.ttf"), std::string::npos);
}

// Glyphs are rasterised as texts ask for them; when an atlas fills up it grows, and the glyphs
// already in it keep their pixels and their place (their texture coordinates follow the size).
TEST(Text, GlyphsKeepTheirPixelsWhenTheirAtlasGrows) {
    const std::unique_ptr<platform::gl::Font> font = DefaultFace();
    if (!font) GTEST_SKIP() << "fontconfig finds no DejaVu Sans here";
    auto& atlas = font->AtlasFor(40, "Wire");
    ASSERT_TRUE(atlas.Find('W') && atlas.Find('W')->present && atlas.Find('W')->w > 0);
    const auto pixelsOfW = [&] {
        const auto* w = atlas.Find('W');  // its entry moves as glyphs are added
        std::vector<std::uint8_t> out;
        for (int y = w->y; y < w->y + w->h; ++y) {
            const auto row = atlas.coverage.begin() + static_cast<std::ptrdiff_t>(y) * atlas.width;
            out.insert(out.end(), row + w->x, row + w->x + w->w);
        }
        return out;
    };
    const std::vector<std::uint8_t> before = pixelsOfW();
    EXPECT_GT(std::count_if(before.begin(), before.end(), [](std::uint8_t c) { return c > 128; }),
              40);
    float pen = 0;
    platform::gl::GlyphQuad small, grown;
    ASSERT_TRUE(font->Glyph(atlas, 'W', pen, small));
    const int side = atlas.width * atlas.height;
    std::string many;
    for (char c = '!'; c <= '~'; ++c) many += c;
    EXPECT_EQ(&font->AtlasFor(40, many), &atlas);
    EXPECT_GT(atlas.width * atlas.height, side);
    EXPECT_TRUE(atlas.Dirty());
    EXPECT_EQ(pixelsOfW(), before);
    pen = 0;
    ASSERT_TRUE(font->Glyph(atlas, 'W', pen, grown));
    EXPECT_EQ(grown.p0, small.p0);
    EXPECT_EQ(grown.p1, small.p1);
    EXPECT_LT(grown.uv1.x - grown.uv0.x, small.uv1.x - small.uv0.x + 1e-6f);
    // Every printable glyph has a place of its own: no two overlap.
    for (char a = '!'; a <= '~'; ++a) {
        for (char b = static_cast<char>(a + 1); b <= '~' && b > a; ++b) {
            const auto* p = atlas.Find(static_cast<unsigned char>(a));
            const auto* q = atlas.Find(static_cast<unsigned char>(b));
            ASSERT_TRUE(p && q);
            const bool apart = p->x + p->w <= q->x || q->x + q->w <= p->x || p->y + p->h <= q->y ||
                               q->y + q->h <= p->y;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
}

// A font file is mapped where it can be and read where it cannot; what is no font, an empty file
// included (which cannot be mapped), is refused by name either way.
TEST(Text, FilesThatAreNoFontAreRefusedByName) {
    const std::filesystem::path dir = tests::TempDir("not_fonts");
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty.ttf", ""}, {"text.ttf", "not a font, only words\n"}};
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto loaded = platform::gl::Font::Load(path);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_NE(loaded.error().find(path), std::string::npos) << loaded.error();
        EXPECT_NE(loaded.error().find("not a TrueType font"), std::string::npos) << loaded.error();
    }
    std::filesystem::remove_all(dir);
}

// Both faces are looked up with one load of the configuration: each answer is the one a lookup of
// its own gives, in the order asked.
TEST(Text, FacesLookedUpTogetherAnswerInOrder) {
    const std::vector<std::string> families = {"DejaVu Sans:bold", "DejaVu Sans"};
    const std::vector<std::string> together = platform::gl::FindFontFiles(families);
    ASSERT_EQ(together.size(), families.size());
    if (together[1].empty()) GTEST_SKIP() << "fontconfig finds no DejaVu Sans here";
    for (std::size_t i = 0; i < families.size(); ++i) {
        EXPECT_EQ(together[i], platform::gl::FindFontFile(families[i])) << families[i];
    }
    EXPECT_TRUE(platform::gl::FindFontFiles({}).empty());
}
