// The level bar; see LevelBar.h.
#include "ui/screens/LevelBar.h"

#include "ui/screens/GuideUIController.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "gamecycle/PlayerAids.h"
#include "ui/TalUiScaleDownOnClickAnimation.h"
#include "ui/screens/UiParts.h"

namespace Game::UISystem::Scripts {
namespace {

using engine::SceneObject;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using Game::LevelSystem::PlayerAids;

constexpr glm::vec4 kStrip{0.0f, 0.0f, 0.0f, 0.35f};
constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.0f};
constexpr glm::vec4 kOrange{0.95f, 0.6f, 0.2f, 1.0f};
using UiParts::kDisabledAlpha;
using UiParts::kGold;
using UiParts::kWhite;
using UiParts::Node;
using UiParts::Placed;

Text& AddText(SceneObject& o, const std::string& text, float size, bool bold) {
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = kWhite;
    t->bold = bold;
    return *t;
}

// A strip across the screen at the top or the bottom.
SceneObject& Strip(SceneObject& parent, const std::string& name, bool top, float height) {
    SceneObject& o = Node(parent, name);
    auto* r = o.GetComponent<RectTransform>();
    // The one value sets both anchors and the pivot, so the strip hangs inward from its edge: 1
    // puts it under the top edge, 0 on the bottom one. Anchors from 0 to 1 in x with a zero width
    // delta make it as wide as its parent.
    const float y = top ? 1.0f : 0.0f;
    r->SetAnchors({0.0f, y}, {1.0f, y});
    r->SetPivot({0.5f, y});
    r->SetSizeDelta({0.0f, height});
    r->SetAnchoredPosition({0.0f, 0.0f});
    auto* img = o.AddComponent<Image>();
    img->color = kStrip;
    img->raycastTarget = false;
    // The camera frames the board between the strips, so only sky lies under them.
    img->hidesScene = true;
    return o;
}

// The circle and the icon are separate images, the icon a child, so each can be dimmed or scaled
// without the other. Every button made here takes its size from LevelBar::kButtonSize, which keeps
// the minimum touch size in one place.
engine::ui::Button& RoundButton(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                                glm::vec2 pos, glm::vec4 color, const std::string& icon) {
    const float size = LevelBar::kButtonSize;
    SceneObject& o = Placed(parent, name, anchor, pos, {size, size});
    auto* img = o.AddComponent<Image>();
    img->sprite = engine::ui::MakeSprite("Circle", engine::ui::Sprite::Shape::Circle);
    img->color = color;
    auto* b = o.AddComponent<engine::ui::Button>();
    // SetUsable and PulseUndo find this child by the name "Icon". Under another name the icon
    // would no longer dim, and the pulse would fall back to scaling the whole button.
    SceneObject& i = Node(o, "Icon");
    auto* ir = i.GetComponent<RectTransform>();
    ir->Stretch();
    // The icon is stretched over the button, so a negative size delta shrinks it: 156 - 0.42 * 156
    // leaves about 90.5 units a side, centred.
    ir->SetSizeDelta({-size * 0.42f, -size * 0.42f});
    auto* iconImage = i.AddComponent<Image>();
    iconImage->sprite = engine::ui::MakeSprite("Icon_" + icon, engine::ui::Sprite::Shape::Icon,
                                               0.0f, glm::vec4(1.0f), icon);
    iconImage->color = kWhite;
    // The icon lies over the circle, so it takes no raycast and a press in the middle hits the
    // button's own image.
    iconImage->raycastTarget = false;
    o.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
    return *b;
}

// Keeps the look and the behaviour together: whether the button reacts and how opaque it is come
// from the same flag. Only alpha is written, so the button keeps its own colour and the call can
// be repeated every frame. A null button is ignored.
void SetUsable(engine::ui::Button* button, bool usable) {
    if (!button) return;
    button->SetInteractable(usable);
    const float alpha = usable ? 1.0f : kDisabledAlpha;
    SceneObject& o = button->Owner();
    if (auto* img = o.GetComponent<Image>()) img->color.a = alpha;
    if (SceneObject* icon = o.Find("Icon")) {
        if (auto* img = icon->GetComponent<Image>()) img->color.a = alpha;
    }
}

}  // namespace

// Awake subscribes only the buttons whose pointers are set, so these fields have to be filled
// before it runs. The texts start empty and get their content from Refresh.
void LevelBar::Build(SceneObject& levelPanel) {
    auto* bar = levelPanel.AddComponent<LevelBar>();
    // The panel covers the screen but lets touches through to the board: only the buttons
    // take them.
    SceneObject& top = Strip(levelPanel, "TopBar", true, kTopBarHeight);
    bar->_backButton = &RoundButton(top, "BackButton", {0.0f, 0.5f}, {120.0f, 0.0f}, kBlue, "back");
    SceneObject& title = Placed(top, "Title", {0.5f, 0.5f}, {0.0f, 36.0f}, {560.0f, 90.0f});
    bar->_titleText = &AddText(title, "", 64.0f, true);
    SceneObject& stage = Placed(top, "Stage", {0.5f, 0.5f}, {0.0f, -48.0f}, {560.0f, 64.0f});
    bar->_stageText = &AddText(stage, "", 44.0f, false);
    SceneObject& moves = Placed(top, "Moves", {1.0f, 0.5f}, {-150.0f, 0.0f}, {260.0f, 120.0f});
    bar->_movesText = &AddText(moves, "", 44.0f, true);

    SceneObject& bottom = Strip(levelPanel, "BottomBar", false, kBottomBarHeight);
    // The three buttons stand 260 units apart; at 156 units wide that leaves 104 between
    // neighbours.
    bar->_restartButton =
        &RoundButton(bottom, "RestartButton", {0.5f, 0.5f}, {-260.0f, 0.0f}, kOrange, "restart");
    bar->_undoButton =
        &RoundButton(bottom, "UndoButton", {0.5f, 0.5f}, {0.0f, 0.0f}, kBlue, "undo");
    bar->_hintButton =
        &RoundButton(bottom, "HintButton", {0.5f, 0.5f}, {260.0f, 0.0f}, kGold, "hint");
}

void LevelBar::Awake() {
    // Wraps a PlayerAids method in a click handler that looks the instance up at the moment of the
    // click. The bar therefore keeps no pointer to it, can be set up before it exists, and a click
    // while there is none does nothing.
    auto call = [](void (PlayerAids::*action)()) {
        return [action] {
            if (PlayerAids* aids = PlayerAids::Instance()) (aids->*action)();
        };
    };
    if (_backButton) _backButton->onClick.Subscribe(call(&PlayerAids::Back));
    if (_restartButton) _restartButton->onClick.Subscribe(call(&PlayerAids::Restart));
    if (_undoButton) _undoButton->onClick.Subscribe(call(&PlayerAids::Undo));
    if (_hintButton) _hintButton->onClick.Subscribe(call(&PlayerAids::Hint));
}

// The bar polls: nothing notifies it of a move or a new stage, so each frame reads the whole state
// again.
void LevelBar::Update() {
    Refresh();
}

void LevelBar::Refresh() {
    PlayerAids* aids = PlayerAids::Instance();
    if (!aids) {
        // Without player aids no action is possible, so all four buttons are disabled; the texts
        // keep what they last showed.
        for (auto* b : {_backButton, _restartButton, _undoButton, _hintButton}) SetUsable(b, false);
        return;
    }
    if (_titleText) _titleText->text = aids->Title();
    // The guide's line stands over the stage and the moves while it shows.
    const auto* guide = GuideUIController::Instance();
    const bool guided = guide && guide->ShowsText();
    // The objects are switched off, not the strings cleared. The texts below are still updated
    // while hidden, so they are current in the frame the guide's line goes.
    if (_stageText) _stageText->Owner().SetActive(!guided);
    if (_movesText) _movesText->Owner().SetActive(!guided);
    if (_stageText) {
        _stageText->text = "Stage " + std::to_string(aids->StageNumber()) + "/" +
                           std::to_string(aids->StageCount());
    }
    if (_movesText) {
        // A negative par means there is none to show: 12 moves read "12 / 10 par" with a par of 10
        // and "12 / - par" with -1.
        const int par = aids->Par();
        _movesText->text = std::to_string(aids->Moves()) + " / " +
                           (par >= 0 ? std::to_string(par) : std::string("-")) + " par";
    }
    SetUsable(_backButton, aids->CanGoBack());
    SetUsable(_restartButton, aids->CanRestart());
    SetUsable(_undoButton, aids->CanUndo());
    PulseUndo(aids->UndoAdvised());
    SetUsable(_hintButton, aids->CanHint());
}

// Refresh calls this every frame, so it acts only when the wish changes. Without that check the
// tween would be killed and started again each frame and the icon would never visibly grow.
void LevelBar::PulseUndo(bool on) {
    if (on == _undoPulsing || !_undoButton) return;
    _undoPulsing = on;
    _undoPulse.Kill();
    // The icon pulses, not the button: the button's own press animation scales the button.
    SceneObject* icon = _undoButton->Owner().Find("Icon");
    engine::Transform& t = icon ? icon->GetTransform() : _undoButton->GetTransform();
    // A killed tween can leave the icon at any size between 1 and 1.3. Going back to 1 here gives
    // a stopped pulse its normal size and a new one its starting point.
    t.SetLocalScale(glm::vec3(1.0f));
    if (!on) return;
    // 0.45 seconds up to 1.3 and as long back, so one full pulse takes 0.9 seconds. It loops until
    // killed.
    _undoPulse = engine::Tween::Scale(t, 1.3f, 0.45f);
    _undoPulse.SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void LevelBar::OnDestroy() {
    // The pulse has no end of its own and works on the icon's transform, so it must not outlive
    // the bar.
    _undoPulse.Kill();
}

LevelBar* LevelBar::Shown() {
    // The loop returns at its first pass, so it yields the first bar found; an empty result falls
    // through to null.
    for (LevelBar* bar : engine::Runtime::Current().FindAll<LevelBar>(false)) return bar;
    return nullptr;
}

TW_REGISTER_COMPONENT(LevelBar)

}  // namespace Game::UISystem::Scripts
