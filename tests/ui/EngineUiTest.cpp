// The engine's UI model: layout on the scaled reference canvas, ray casts in draw order, clicks
// made of a press and a release on the same button, and the draw list.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiDrawList.h"
#include "tests/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using uitest::Press;
using uitest::Release;

namespace {

SceneObject& Element(Runtime& rt, SceneObject& parent, const char* name, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size) {
    SceneObject* o = rt.CreateObject(name, &parent);
    o->SetLayer(kUiLayer);
    o->AddComponent<RectTransform>()->Place(anchor, pos, size);
    o->AddComponent<Image>();
    return *o;
}

struct UiFixture : ::testing::Test {
    Runtime rt;
    SceneObject* canvas = nullptr;
    void SetUp() override {
        canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
};

TEST_F(UiFixture, ReferenceCanvasFitsAnyScreenAndKeepsAnchorsAtTheirEdges) {
    SceneObject& corner = Element(rt, *canvas, "Corner", {1, 1}, {-100, -100}, {150, 150});
    struct Case {
        int w, h;
        glm::vec2 center;  // screen pixels
        float side;
    };
    // The pivot sits on the anchored corner, so the centre is 175 units in from it. A portrait
    // phone at half size; a landscape window, the reference turned (its short side for the
    // reference's width: 1920 x 1080 at 1); a landscape phone at 0.36 (390 / 1080).
    for (Case c : {Case{540, 960, {452.5f, 872.5f}, 75}, Case{1920, 1080, {1745, 905}, 150},
                   Case{844,
                        390,
                        {844 - 175 * 390 / 1080.0f, 390 - 175 * 390 / 1080.0f},
                        150 * 390 / 1080.0f}}) {
        rt.screen.width = c.w;
        rt.screen.height = c.h;
        canvas->GetComponent<Canvas>()->Refresh();
        Rect r = corner.GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(r.Center().x, c.center.x, 0.01f) << c.w;
        EXPECT_NEAR(r.Center().y, c.center.y, 0.01f) << c.w;
        EXPECT_NEAR(r.size.x, c.side, 0.01f) << c.w;
    }
}

TEST_F(UiFixture, StretchedChildFillsItsParentAndPositionsRoundTrip) {
    SceneObject& box = Element(rt, *canvas, "Box", {0.5f, 0.5f}, {100, 200}, {400, 300});
    SceneObject* inner = rt.CreateObject("Inner", &box);
    auto* ir = inner->AddComponent<RectTransform>();
    ir->Stretch();
    Rect outer = box.GetComponent<RectTransform>()->WorldRect();
    Rect in = ir->WorldRect();
    EXPECT_EQ(in.min, outer.min);
    EXPECT_EQ(in.size, outer.size);
    // Moving by world position keeps the anchors and updates the anchored position.
    auto* br = box.GetComponent<RectTransform>();
    br->SetPosition({10, 20, 0});
    canvas->GetComponent<Canvas>()->Refresh();
    EXPECT_NEAR(br->Position().x, 10, 1e-3f);
    EXPECT_NEAR(br->Position().y, 20, 1e-3f);
}

TEST_F(UiFixture, RayCastReportsEveryElementTopFirstWithItsLayer) {
    SceneObject& back = Element(rt, *canvas, "Back", {0.5f, 0.5f}, {0, 0}, {600, 600});
    SceneObject& front = Element(rt, *canvas, "Front", {0.5f, 0.5f}, {0, 0}, {200, 200});
    SceneObject& off = Element(rt, *canvas, "Off", {0.5f, 0.5f}, {0, 0}, {200, 200});
    off.SetActive(false);
    auto hits = EventSystem::Get().RaycastAll({540, 960});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, &front);
    EXPECT_EQ(hits[1].object, &back);
    EXPECT_EQ(hits[0].layer, 5);

    // Re-ordering siblings changes what is on top.
    back.SetAsLastSibling();
    EXPECT_EQ(EventSystem::Get().RaycastAll({540, 960})[0].object, &back);

    // A group that does not block ray casts hides its subtree from them; a mask clips.
    back.AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::Get().RaycastAll({540, 960}).size(), 1u);
    front.AddComponent<RectMask>();
    SceneObject& child = Element(rt, front, "Child", {0.5f, 0.5f}, {300, 0}, {100, 100});
    (void)child;
    EXPECT_TRUE(EventSystem::Get().RaycastAll({540 + 300, 960}).empty());
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    SceneObject& a = Element(rt, *canvas, "A", {0.5f, 0.5f}, {-300, 0}, {200, 200});
    SceneObject& b = Element(rt, *canvas, "B", {0.5f, 0.5f}, {300, 0}, {200, 200});
    int clicksA = 0, clicksB = 0;
    auto* ba = a.AddComponent<Button>();
    ba->onClick.Subscribe([&] { ++clicksA; });
    b.AddComponent<Button>()->onClick.Subscribe([&] { ++clicksB; });
    SceneObject* label = rt.CreateObject("Label", &a);  // a child graphic leads to its button
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Image>();

    glm::vec2 pa = uitest::CenterOf(a), pb = uitest::CenterOf(b);
    Press(rt, pa);
    EXPECT_EQ(clicksA, 0) << "pressing alone is no click";
    Release(rt, pa);
    EXPECT_EQ(clicksA, 1);

    Press(rt, pa);
    Release(rt, pb);  // slid off onto another button
    EXPECT_EQ(clicksA + clicksB, 1);

    ba->SetInteractable(false);
    uitest::Tap(rt, a);
    ba->SetInteractable(true);
    a.AddComponent<CanvasGroup>()->interactable = false;
    uitest::Tap(rt, a);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiFixture, DrawListIsBackToFrontWithGroupAlphaAndScaledSizes) {
    rt.screen.width = 540;
    rt.screen.height = 960;
    SceneObject& card = Element(rt, *canvas, "Card", {0.5f, 0.5f}, {0, 0}, {400, 400});
    card.GetComponent<Image>()->sprite = MakeSprite("Card", Sprite::Shape::RoundedRect, 40.0f);
    card.AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* text = rt.CreateObject("Text", &card);
    text->AddComponent<RectTransform>()->Stretch();
    text->AddComponent<Text>()->text = "Hello";
    text->GetComponent<Text>()->fontSize = 60.0f;
    SceneObject& hidden = Element(rt, *canvas, "Clear", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden.GetComponent<Image>()->color.a = 0.0f;

    auto items = BuildUiDrawList(rt);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].shape, Sprite::Shape::RoundedRect);
    EXPECT_FLOAT_EQ(items[0].cornerRadius, 20.0f);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[0].rect.size.x, 200.0f);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "Hello");
    EXPECT_FLOAT_EQ(items[1].fontSize, 30.0f);
}

// A bar that hides the scene stops hiding it while it fades: what lies under it shows through
// as it would through any see-through image, instead of sky alone.
TEST_F(UiFixture, ABarHidesTheSceneOnlyWhileFullyShown) {
    SceneObject& bar = Element(rt, *canvas, "Bar", {0.5f, 1.0f}, {0, 0}, {1080, 100});
    bar.GetComponent<Image>()->color = {0, 0, 0, 0.35f};
    bar.GetComponent<Image>()->hidesScene = true;
    auto* group = bar.AddComponent<CanvasGroup>();
    for (const auto& [alpha, hides] : {std::pair{1.0f, true}, {0.99f, false}}) {
        group->alpha = alpha;
        const auto items = BuildUiDrawList(rt);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].hidesScene, hides) << alpha;
    }
}

}  // namespace

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/UiIcons.h"

namespace {

// Every icon the UI names is a picture of its own: something to see, not a filled square, and
// no two alike; an unknown name has none, and a picture is made once per name and size.
TEST(UiIconsTest, EveryIconIsADistinctShapeAndUnknownNamesHaveNone) {
    const char* names[] = {"play",        "gear", "close", "speaker", "speaker_off", "vibrate",
                           "vibrate_off", "coin", "hand",  "check",   "lock"};
    std::vector<std::vector<std::uint8_t>> seen;
    for (const char* name : names) {
        auto image = engine::ui::IconImage(name, 64);
        ASSERT_NE(image, nullptr) << name;
        ASSERT_EQ(image->pixels.size(), 64u * 64u * 4u);
        std::vector<std::uint8_t> alpha;
        int covered = 0;
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) {
            alpha.push_back(image->pixels[i]);
            covered += image->pixels[i] > 128;
        }
        EXPECT_GT(covered, 64 * 64 / 20) << name;
        EXPECT_LT(covered, 64 * 64 * 3 / 4) << name;
        for (const auto& other : seen) EXPECT_NE(alpha, other) << name;
        seen.push_back(alpha);
    }
    EXPECT_EQ(engine::ui::IconImage("nothing", 64), nullptr);
    EXPECT_FALSE(engine::ui::IconCovers("nothing", {0.0f, 0.0f}));
    EXPECT_EQ(engine::ui::IconImage("play", 64), engine::ui::IconImage("play", 64));
    EXPECT_TRUE(engine::ui::IconCovers("play", {0.0f, 0.0f}));
    EXPECT_FALSE(engine::ui::IconCovers("play", {0.9f, 0.9f}));
    EXPECT_FALSE(engine::ui::IconCovers("gear", {0.0f, 0.0f})) << "the gear has a hole";
}

}  // namespace
