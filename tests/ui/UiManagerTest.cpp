// The panel and popup manager: the panel queue, the popup stack and its queue, the background
// blocker, the frames' callback order with instant and animated frames, and the crossfade.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CrossfadeBehaviour.h"
#include "ui/TalUIManager.h"

using namespace Talwick::TalwickUi;
using engine::SceneObject;

namespace {

// Shared by the frames' subscriptions and the tests, so the order of events across several frames
// can be compared as one list. It outlives each fixture, which is why SetUp has to clear it.
std::vector<std::string> g_log;

// The manager finds a frame by its ContextKey, so a test can name each panel freely through a
// plain field.
class KeyedPanel : public TalPanelBase {
public:
    std::string key;
    std::string ContextKey() const override { return key; }
};
class KeyedPopup : public TalPopupBase {
public:
    std::string key;
    std::string ContextKey() const override { return key; }
    // Clears the flag that makes a popup wait: the next request to open it puts it over the
    // current popup at once.
    void AllowOnTop() { _usePopupQueue = false; }
    void NoBackgroundClose() { _useBackgroundClose = false; }
};

// Names the frame to open: the manager matches FrameKey against the frames' ContextKey.
struct Params : TalFrameParameterBase {
    std::string key;
    explicit Params(std::string k) : key(std::move(k)) {}
    std::string FrameKey() const override { return key; }
};

// Builds a panel or a popup under the given parent and logs its four events under its key. Frame
// needs a public key member, which both keyed classes have.
template <class Frame>
Frame* AddFrame(engine::Runtime& rt, SceneObject& parent, const std::string& key) {
    SceneObject* o = rt.CreateObject(key, &parent);
    // Popups are small cards near the top, so the blocker's centre is free to tap.
    auto* r = o->AddComponent<engine::ui::RectTransform>();
    if constexpr (std::is_base_of_v<TalPopupBase, Frame>) {
        r->Place({0.5f, 0.9f}, {0, 0}, {200, 200});
    } else {
        r->Stretch();
    }
    auto* f = o->AddComponent<Frame>();
    f->key = key;
    // The key is captured by value because the subscriptions live on after this function's
    // reference parameter is gone.
    f->OpenStarted.Subscribe([key] { g_log.push_back(key + ".OpenStarted"); });
    f->Opened.Subscribe([key] { g_log.push_back(key + ".Opened"); });
    f->CloseStarted.Subscribe([key] { g_log.push_back(key + ".CloseStarted"); });
    // Also notes whether the object is still active when Closed is raised. An instant close logs
    // "A.Closed(hidden)", an animated one "A.Closed(shown)".
    f->Closed.Subscribe([key, o] {
        g_log.push_back(key + ".Closed" + (o->ActiveSelf() ? "(shown)" : "(hidden)"));
    });
    return f;
}

// A small UI with two panels, two popups, a blocker and a crossfade. Canvas holds A, B, Popups and
// Crossfade in that order; Popups holds Blocker, P and Q. The tests check sibling indices, so the
// order of creation matters.
struct ManagerFixture : ::testing::Test {
    engine::Runtime rt;
    TalUIManager* ui = nullptr;
    KeyedPanel *a = nullptr, *b = nullptr;
    KeyedPopup *p = nullptr, *q = nullptr;
    SceneObject* blocker = nullptr;
    SceneObject* popupManager = nullptr;
    CrossfadeBehaviour* crossfade = nullptr;

    void SetUp() override {
        g_log.clear();
        engine::Log::SetEcho(false);
        SceneObject* root = rt.CreateObject("UI");
        SceneObject* canvas = rt.CreateObject("Canvas", root);
        canvas->AddComponent<engine::ui::Canvas>();
        a = AddFrame<KeyedPanel>(rt, *canvas, "A");
        b = AddFrame<KeyedPanel>(rt, *canvas, "B");
        popupManager = rt.CreateObject("Popups", canvas);
        popupManager->AddComponent<engine::ui::RectTransform>()->Stretch();
        blocker = rt.CreateObject("Blocker", popupManager);
        blocker->AddComponent<engine::ui::RectTransform>()->Stretch();
        blocker->AddComponent<engine::ui::Image>();
        p = AddFrame<KeyedPopup>(rt, *popupManager, "P");
        q = AddFrame<KeyedPopup>(rt, *popupManager, "Q");
        SceneObject* fade = rt.CreateObject("Crossfade", canvas);
        crossfade = fade->AddComponent<CrossfadeBehaviour>();
        crossfade->blackenImage = fade->AddComponent<engine::ui::Image>();
        blocker->SetActive(false);

        // The manager sits on the root above the canvas. Its links to the canvas, the popup parent
        // and the blocker's button are set before initialisation runs.
        ui = root->AddComponent<TalUIManager>();
        ui->_mainCanvasRectTransform = canvas->GetComponent<engine::ui::RectTransform>();
        ui->_popupManager = popupManager->GetComponent<engine::ui::RectTransform>();
        ui->popupBackgroundBlocker = blocker->AddComponent<engine::ui::Button>();
        uitest::InitializeSystem(*ui);
        // Drops whatever initialisation logged, so each test's list starts with its own first
        // request.
        g_log.clear();
    }
};

TEST_F(ManagerFixture, InitialisationHidesEveryFrameAndFindsTheCrossfade) {
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_FALSE(q->Owner().ActiveSelf());
    // The fixture never hands the crossfade to the manager, so it must have been found among the
    // objects.
    EXPECT_EQ(ui->CrossfadeObject(), crossfade);
    EXPECT_EQ(ui->FindPanel("B"), b);
    // Keys are matched with their case.
    EXPECT_EQ(ui->FindPanel("b"), nullptr);
}

TEST_F(ManagerFixture, PanelRequestsWaitInTurnForTheCurrentPanelToClose) {
    std::vector<std::string> closed;
    // Goes to the same log as the frames' own events, which fixes the order between the two kinds.
    ui->PanelClosed.Subscribe(
        [&](TalPanelBase* panel) { g_log.push_back("PanelClosed(" + panel->ContextKey() + ")"); });
    ui->OpenPanelWithName("A");
    ui->OpenPanelWithName("B");
    ui->OpenPanelWithName("A");  // the current one waits as well
    EXPECT_EQ(ui->CurrentPanel(), a);
    EXPECT_FALSE(b->Owner().ActiveSelf());
    // The waiting requests are B and the second A; the open panel is not counted.
    EXPECT_EQ(ui->QueuedPanelRequests(), 2u);

    // These frames have no animation, so closing A and opening B both finish inside this one call.
    ui->CloseCurrentPanel();
    EXPECT_EQ(ui->CurrentPanel(), b);
    ui->CloseCurrentPanel();
    EXPECT_EQ(ui->CurrentPanel(), a);
    ui->CloseCurrentPanel();
    EXPECT_EQ(ui->CurrentPanel(), nullptr);
    ui->CloseCurrentPanel();  // nothing current: nothing happens

    // PanelClosed follows the panel's own Closed and comes before the next panel's OpenStarted, so
    // a listener hears of the old panel before the new one begins to open.
    const std::vector<std::string> expected = {
        "A.OpenStarted", "A.Opened", "A.CloseStarted", "A.Closed(hidden)", "PanelClosed(A)",
        "B.OpenStarted", "B.Opened", "B.CloseStarted", "B.Closed(hidden)", "PanelClosed(B)",
        "A.OpenStarted", "A.Opened", "A.CloseStarted", "A.Closed(hidden)", "PanelClosed(A)"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(ManagerFixture, UnknownKeysAreLoggedAndParametersNameTheFrame) {
    ui->OpenPanelWithName("Nope");
    EXPECT_TRUE(engine::Log::Contains("Could not find panel with search key: [Nope]"));
    // Null parameters are handled as an empty key, so they end in the same logged message as an
    // unknown name.
    ui->OpenPanelWithParameters(nullptr);
    EXPECT_TRUE(engine::Log::Contains("Could not find panel with search key: []"));
    ui->OpenPopupWithName("Nope");
    EXPECT_TRUE(engine::Log::Contains("Could not find popup with search key: [Nope]"));
    // A request that finds no frame neither opens anything nor stays in the queue.
    EXPECT_EQ(ui->CurrentPanel(), nullptr);
    EXPECT_EQ(ui->QueuedPanelRequests(), 0u);

    auto params = std::make_shared<Params>("B");
    ui->OpenPanelWithParameters(params);
    EXPECT_EQ(ui->CurrentPanel(), b);
    // Compares pointers: the panel keeps the very object it was given, not a copy.
    EXPECT_EQ(b->Parameters(), params);
    ui->CloseCurrentPanel();
    ui->OpenPanelWithName("B");  // no parameters: the stored ones stay
    EXPECT_EQ(b->Parameters(), params);
}

TEST_F(ManagerFixture, PopupStackQueueAndBlocker) {
    ui->OpenPopupWithName("P");
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_EQ(blocker->Parent(), popupManager);
    EXPECT_EQ(blocker->SiblingIndex(), 0);
    // The children start as Blocker 0, P 1, Q 2. Opening P moves it to the end at index 2, while
    // the blocker stays at 0 behind both cards.
    EXPECT_EQ(p->Owner().SiblingIndex(), 2) << "the current popup is drawn in front";

    // Q waits in the queue while P is current, and opens right after P has closed.
    ui->OpenPopupWithName("Q");
    EXPECT_EQ(ui->CurrentPopup(), p);
    EXPECT_EQ(ui->QueuedPopupRequests(), 1u);
    // One call closes P and opens the waiting Q, so the blocker is active again, or still, when it
    // returns.
    ui->CloseCurrentPopup();
    EXPECT_EQ(ui->CurrentPopup(), q);
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_FALSE(p->Owner().ActiveSelf());

    // A popup that skips the queue opens on top; closing it returns to the one below with the
    // blocker behind it again.
    p->AllowOnTop();
    ui->OpenPopupWithName("P");
    EXPECT_EQ(ui->CurrentPopup(), p);
    // Q stays open beneath P, so both count as opened although only P is current.
    EXPECT_EQ(ui->OpenedPopupCount(), 2u);
    ui->CloseCurrentPopup();
    EXPECT_EQ(ui->CurrentPopup(), q);
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_EQ(blocker->SiblingIndex(), 0);

    // The blocker closes the current popup on a click, unless the popup says otherwise.
    q->NoBackgroundClose();
    // Q has just refused background closing, so the tap leaves it current. CloseCurrentPopup still
    // closes it, and with no popup left the blocker is hidden.
    uitest::Tap(rt, *blocker);
    EXPECT_EQ(ui->CurrentPopup(), q);
    ui->CloseCurrentPopup();
    EXPECT_EQ(ui->CurrentPopup(), nullptr);
    EXPECT_FALSE(blocker->ActiveSelf());

    p->BlockBackground = false;
    ui->OpenPopupWithName("P");
    EXPECT_FALSE(blocker->ActiveSelf()) << "a non-blocking popup leaves the blocker as it was";
}

// The counterpart to the tap on Q above: P keeps its default settings here, so a tap on the
// blocker closes it.
TEST_F(ManagerFixture, BackgroundClickClosesABlockingPopup) {
    ui->OpenPopupWithName("P");
    uitest::Tap(rt, *blocker);
    EXPECT_EQ(ui->CurrentPopup(), nullptr);
    EXPECT_FALSE(p->Owner().ActiveSelf());
}

TEST_F(ManagerFixture, AnimatedFramesRaiseTheirCallbacksWhenTheTweenEnds) {
    a->OpeningAnimationType = AnimationTypes::ShrinkToCenter;
    a->ClosingAnimationType = AnimationTypes::SlideLeft;
    ui->OpenPanelWithName("A");
    // Opening returns with only the start announced; Opened has to wait for the tween.
    EXPECT_EQ(g_log, std::vector<std::string>{"A.OpenStarted"});
    EXPECT_TRUE(a->Owner().ActiveSelf());
    // Used for opening, ShrinkToCenter runs from scale 0 up to 1, and the zero is already set
    // before the first frame.
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 0.0f);
    // Fifteen frames are enough for the tween to finish, both here and for the close below.
    uitest::Frames(rt, 15);
    EXPECT_EQ(g_log.back(), "A.Opened");
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 1.0f);

    // Closing animated: Closed is raised while the frame is still shown, and the queued panel
    // opens inside that handling, before A is hidden.
    ui->OpenPanelWithName("B");
    // B's request has only been queued and has logged nothing, so after this the list holds just
    // the closing of A and what follows from it.
    g_log.clear();
    ui->CloseCurrentPanel();
    EXPECT_EQ(g_log, std::vector<std::string>{"A.CloseStarted"});
    uitest::Frames(rt, 15);
    const std::vector<std::string> expected = {"A.CloseStarted", "A.Closed(shown)", "B.OpenStarted",
                                               "B.Opened"};
    EXPECT_EQ(g_log, expected);
    // Once the close has fully ended, A is hidden after all and B, opened in the middle of it,
    // stays shown.
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_TRUE(b->Owner().ActiveSelf());
}

TEST_F(ManagerFixture, FadeInOutFadesTheGroupAlphaAndFinishesTheFrame) {
    a->OpeningAnimationType = AnimationTypes::FadeInOut;
    a->ClosingAnimationType = AnimationTypes::FadeInOut;
    ui->OpenPanelWithName("A");
    // AddFrame adds no CanvasGroup, so the group found here was supplied by the frame's side. The
    // first alpha of 0 is set in the opening call, before any frame is drawn.
    auto* group = a->Owner().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // Frames run on unscaled time: a paused game still fades its menus.
    rt.time.timeScale = 0.0f;
    // Six frames land somewhere inside the fade. The wide bounds check that it is under way
    // without fixing its exact curve, and ten more frames finish it.
    uitest::Frames(rt, 6);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    uitest::Frames(rt, 10);
    EXPECT_EQ(g_log.back(), "A.Opened");
    ui->CloseCurrentPanel();
    uitest::Frames(rt, 16);
    EXPECT_EQ(g_log.back(), "A.Closed(shown)");
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "a later instant opening shows the frame whole";
}

TEST_F(ManagerFixture, CrossfadeRestartDropsTheInterruptedCallbacks) {
    std::vector<std::string> calls;
    ui->DoCrossfadeTransition([&] { calls.push_back("first.black"); },
                              [&] { calls.push_back("first.clear"); });
    EXPECT_TRUE(crossfade->Owner().ActiveSelf());
    // Thirty frames are about half of the fade to black, hence an alpha near 0.5. The first
    // transition is thus cut off before either of its callbacks was due.
    uitest::Frames(rt, 30);
    EXPECT_NEAR(crossfade->blackenImage->color.a, 0.5f, 0.05f);
    // Starting again replaces both callbacks. Neither "first" entry may turn up later, or a caller
    // would be told of a black screen that its own transition never reached.
    ui->DoCrossfadeTransition([&] { calls.push_back("second.black"); },
                              [&] { calls.push_back("second.clear"); });
    EXPECT_FLOAT_EQ(crossfade->blackenImage->color.a, 0.0f) << "restarts from transparent";
    // A full fade takes about 60 frames, so 61 reach black with one to spare. That extra frame may
    // already belong to the fade back, hence the loose tolerance on the alpha.
    uitest::Frames(rt, 61);
    EXPECT_EQ(calls, std::vector<std::string>{"second.black"});
    EXPECT_NEAR(crossfade->blackenImage->color.a, 1.0f, 0.05f);
    uitest::Frames(rt, 61);
    EXPECT_EQ(calls, (std::vector<std::string>{"second.black", "second.clear"}));
    // At the end the object is switched off and its colour is back to zero, so nothing of the fade
    // stays on the screen.
    EXPECT_FALSE(crossfade->Owner().ActiveSelf());
    EXPECT_EQ(crossfade->blackenImage->color, glm::vec4(0, 0, 0, 0));
}

}  // namespace

namespace {

TEST_F(ManagerFixture, SlidesEnterOneScreenDiagonalAwayAndLeaveFromTheCentre) {
    // About 2202.9 units. Moving a frame by the whole diagonal takes it clear of the screen in any
    // of the four directions.
    const float d = glm::length(glm::vec2(1080.0f, 1920.0f));
    struct Case {
        // One offset serves both ways: an opening starts there and a closing ends there. SlideTop
        // is +y and SlideLeft is -x.
        AnimationTypes type;
        glm::vec2 offset;
    };
    // The same panel runs through the four cases, so each one must end with it closed; otherwise
    // the next opening would wait in the queue.
    for (Case c :
         {Case{AnimationTypes::SlideTop, {0, d}}, Case{AnimationTypes::SlideLeft, {-d, 0}},
          Case{AnimationTypes::SlideRight, {d, 0}}, Case{AnimationTypes::SlideBottom, {0, -d}}}) {
        a->OpeningAnimationType = c.type;
        a->ClosingAnimationType = c.type;
        auto* rect = a->Owner().GetComponent<engine::ui::RectTransform>();
        // A stray position set on purpose: the opening must start from the slide's offset and end
        // at the centre wherever the rect was left before.
        rect->SetAnchoredPosition({123, 45});
        ui->OpenPanelWithName("A");
        EXPECT_NEAR(rect->AnchoredPosition().x, c.offset.x, 0.5f);
        EXPECT_NEAR(rect->AnchoredPosition().y, c.offset.y, 0.5f);
        uitest::Frames(rt, 15);
        EXPECT_NEAR(glm::length(rect->AnchoredPosition()), 0.0f, 1e-3f);
        // Pushes the open panel off centre, so the check after the close shows that the call
        // itself puts it back before the first frame moves it.
        rect->SetAnchoredPosition({50, 50});
        ui->CloseCurrentPanel();
        EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(0.0f)) << "closing starts from the centre";
        uitest::Frames(rt, 15);
        EXPECT_FALSE(a->Owner().ActiveSelf());
        // The hidden panel is left at the offset and not returned to the centre, so an opening
        // can't rely on the position it finds.
        EXPECT_NEAR(rect->AnchoredPosition().x, c.offset.x, 0.5f);
        EXPECT_NEAR(rect->AnchoredPosition().y, c.offset.y, 0.5f);
    }
}

}  // namespace
