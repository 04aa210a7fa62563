// The engine's UI drawn by the OpenGL renderer: a button of the UI model appears at its rectangle
// with its label.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "platform/gl/UiDrawing.h"
#include "tests/platform/GlTestSupport.h"

namespace {
// Builds a canvas with one green button and a white label, runs a single frame and draws it, then
// checks the outcome twice. A draw list built separately is counted, and the pixels read back are
// sampled around the button's own WorldRect, so no pixel position is fixed in advance. UI drawing
// has to be installed before the frame is drawn.
constexpr int kW = 256;
constexpr int kH = 456;
}  // namespace

TEST(UiRender, ButtonOfTheUiModelAppearsAtItsRectangleWithItsLabel) {
    TW_REQUIRE_GL(view, kW, kH);
    engine::Runtime rt;
    rt.screen.width = kW;
    rt.screen.height = kH;
    engine::SceneObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* button = rt.CreateObject("PlayButton", canvas);
    button->SetLayer(engine::ui::kUiLayer);
    auto* rect = button->AddComponent<engine::ui::RectTransform>();
    rect->Place({0.5f, 0.0f}, {0, 300}, {600, 200});  // reference-canvas units
    auto* image = button->AddComponent<engine::ui::Image>();
    image->sprite = engine::ui::MakeSprite("Button", engine::ui::Sprite::Shape::RoundedRect, 60);
    image->color = {0.1f, 0.8f, 0.2f, 1};
    engine::SceneObject* label = rt.CreateObject("Label", button);
    label->AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::ui::Text>();
    text->text = "Play";
    text->fontSize = 90;
    text->color = {1, 1, 1, 1};
    platform::gl::InstallUiDrawing(rt);
    canvas->GetComponent<engine::ui::Canvas>()->Refresh();
    rt.Frame(1.0f / 60.0f);
    view->Draw(rt);
    const auto px = view->Pixels();
    engine::render::DrawList drawn;
    rt.GetService<engine::render::RenderWorld>().Build(drawn, 1.0f);
    EXPECT_EQ(drawn.quads.size(), 1u) << "each element drawn once, not once per UI contributor";
    EXPECT_EQ(drawn.texts.size(), 1u);
    tw_test::MaybeSave(*view, "ui_model_button");

    const engine::ui::Rect r = rect->WorldRect();  // screen pixels from the bottom left
    // Stops here if the rectangle has collapsed, since the sample offsets below would mean
    // nothing.
    ASSERT_GT(r.size.x, 20.0f);
    auto pixel = [&](float x, float yFromBottom) {
        // The image's rows run from the top while UI coordinates run from the bottom: y = 0 reads
        // row 455, y = 455 reads row 0.
        return tw_test::At(px, kW, static_cast<int>(x), kH - 1 - static_cast<int>(yFromBottom));
    };
    // The button's colour is about (26, 204, 51) in bytes; the limits leave room for blending yet
    // reject white, whose red is too high.
    auto isGreen = [](tw_test::Rgb c) { return c.g > 150 && c.r < 90 && c.b < 110; };
    EXPECT_TRUE(isGreen(pixel(r.min.x + r.size.x * 0.08f, r.Center().y)));
    EXPECT_TRUE(isGreen(pixel(r.Center().x, r.min.y + 3)));
    // Three pixels outside the left and top edges must not be green, which catches a button drawn
    // too large or shifted.
    EXPECT_FALSE(isGreen(pixel(r.min.x - 3, r.Center().y)));
    EXPECT_FALSE(isGreen(pixel(r.Center().x, r.Max().y + 3)));
    int white = 0;
    for (float y = r.min.y; y < r.Max().y; y += 1) {
        for (float x = r.min.x; x < r.Max().x; x += 1) {
            const tw_test::Rgb c = pixel(x, y);
            // White is counted over the whole button because where the strokes fall depends on the
            // font.
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
        }
    }
    EXPECT_GT(white, 40) << "the label is not drawn on the button";
}
