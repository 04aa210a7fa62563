// The level gallery's picture of a level, drawn through the desktop front-end's canvas as the
// gallery draws it: the wall lit after the last stage, and nothing of the interface over it. The
// same moment's full screenshot shows the victory card over the wall, so the test would see it.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/HeadlessGame.h"
#include "app/driver/ScreenshotDriver.h"
#include "app/driver/Script.h"
#include "app/driver/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/frontend/Frontend.h"
#include "tests/TempDir.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // Pixels passing `test` in the rows from y0 to y1.
    template <class Test>
    int Count(int y0, int y1, Test test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
                n += test(rgb[i], rgb[i + 1], rgb[i + 2]) ? 1 : 0;
            }
        }
        return n;
    }
};

Image Load(const std::filesystem::path& png) {
    Image out;
    int channels = 0;
    stbi_uc* px = stbi_load(png.c_str(), &out.w, &out.h, &channels, 3);
    if (!px) return out;
    out.rgb.assign(px, px + static_cast<std::size_t>(out.w) * out.h * 3);
    stbi_image_free(px);
    return out;
}

// A lit cable: strongly saturated and bright.
bool Lit(int r, int g, int b) {
    return std::max({r, g, b}) > 200 && std::max({r, g, b}) - std::min({r, g, b}) > 90;
}
// The victory card's pale paper; the colour symbols on the nodes are white but few.
bool Paper(int r, int g, int b) {
    return std::min({r, g, b}) > 215;
}

TEST(PictureShot, TheLitWallWithoutTheInterfaceAtHalfSize) {
    engine::Log::SetEcho(false);
    engine::Frontend* frontend = engine::RegisteredFrontend();
    ASSERT_NE(frontend, nullptr);
    auto canvas = frontend->OpenOffscreen(720, 1280);
    if (!canvas) GTEST_SKIP() << "no OpenGL context: " << canvas.error();
    const auto dir = tests::TempDir("picture_shot");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    {
        tanglewire::RunOptions o;
        o.dataDir = (dir / "data").string();
        o.screenWidth = 720;
        o.screenHeight = 1280;
        tanglewire::HeadlessGame game(o);
        std::string error;
        ASSERT_TRUE(game.Boot(error)) << error;
        const std::unique_ptr<engine::OffscreenCanvas> drawn = canvas.take();
        tanglewire::driver::ScreenshotView shots(drawn.get());
        auto script = tanglewire::driver::ParseScript(
            "test", "until level == Level000 within 20\nlight_picture\nscreenshot " +
                        (dir / "full.png").string() + "\npicture_shot " +
                        (dir / "wall.png").string() + " 2\npicture_shot " +
                        (dir / "wall1.png").string() + "\n");
        ASSERT_TRUE(script) << script.error();
        tanglewire::driver::ScriptRunner runner(game, script.value());
        ASSERT_EQ(runner.Run(), 0);
    }
    const Image full = Load(dir / "full.png"), wall = Load(dir / "wall.png"),
                whole = Load(dir / "wall1.png");
    ASSERT_GT(wall.w, 0);
    ASSERT_GT(whole.w, 0);
    // Shrunk by two, and the wall's proportions (8 x 10 with a rim of 0.4 all round).
    EXPECT_NEAR(wall.w, whole.w / 2, 1);
    EXPECT_NEAR(wall.h, whole.h / 2, 1);
    EXPECT_NEAR(static_cast<double>(whole.w) / whole.h, 8.8 / 10.8, 0.02);
    // Lit cables, and no card: the full frame's lower half is a good part paper.
    EXPECT_GT(wall.Count(0, wall.h, Lit), 200);
    EXPECT_LT(wall.Count(0, wall.h, Paper), wall.w * wall.h / 200);
    EXPECT_GT(full.Count(full.h / 2, full.h, Paper), full.w * full.h / 20);
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
}

}  // namespace
