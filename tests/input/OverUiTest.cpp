// The touch tracker against the real UI: over-UI means any element under the finger on the UI
// layer, and a press and release inside one frame still clicks a button.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/input/InputFixture.h"

namespace {

using namespace engine::ui;

class OverUi : public tw_test::InputFixture {
protected:
    engine::SceneObject& Element(const char* name, int layer, glm::vec2 pos) {
        if (!canvas) {
            canvas = rt->CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
        }
        engine::SceneObject* o = rt->CreateObject(name, canvas);
        o->SetLayer(layer);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, {200, 200});
        o->AddComponent<Image>();
        return *o;
    }
    glm::vec2 Viewport(engine::SceneObject& o) {
        const glm::vec2 c = o.GetComponent<RectTransform>()->WorldRect().Center();
        return c / glm::vec2(static_cast<float>(rt->screen.width),
                             static_cast<float>(rt->screen.height));
    }
    engine::SceneObject* canvas = nullptr;
};

TEST_F(OverUi, AnyElementOnTheUiLayerUnderTheFingerCounts) {
    Start(false);
    engine::SceneObject& button = Element("Button", kUiLayer, {-300, 0});
    Element("Under", kUiLayer, {300, 0});
    // Drawn later, so on top of "Under", but not on the UI layer.
    engine::SceneObject& cover = Element("Cover", 0, {300, 0});
    engine::SceneObject& plain = Element("Plain", 0, {0, 600});
    Record();
    for (auto [object, over] :
         {std::pair{&button, true}, std::pair{&cover, true}, std::pair{&plain, false}}) {
        log.clear();
        Press(0, Viewport(*object));
        Frame();
        Release(0);
        Frame();
        EXPECT_EQ(log.front().substr(log.front().size() - 3), B(over)) << object->Name();
    }
}

TEST_F(OverUi, PressAndReleaseInsideOneFrameClicks) {
    Start(false);
    engine::SceneObject& button = Element("Button", kUiLayer, {0, 0});
    int clicks = 0;
    button.AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    Record();
    Press(0, Viewport(button));
    Release(0);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Logged("started"));
    EXPECT_TRUE(Logged("tapped[T]"));
}

}  // namespace
