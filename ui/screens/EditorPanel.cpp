// The level editor's screen; see EditorPanel.h.
#include "ui/screens/EditorPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/MyLevels.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/BackKey.h"
#include "engine/input/InputTracker.h"
#include "engine/ui/EventSystem.h"
#include "framework/CustomSceneManager.h"
#include "level/LevelCode.h"
#include "ui/TalUIManager.h"
#include "ui/UiLinks.h"
#include "ui/screens/GameUiLayout.h"
#include "ui/screens/UiParts.h"

namespace Game::UISystem::Scripts {
namespace {

using engine::SceneObject;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using Level::kReachBelowLength;
using Level::kRopeReach;
using Level::LevelEditor;
using Shape = engine::ui::Sprite::Shape;

// Black at a quarter opacity: it darkens whatever the top bar lies on instead of hiding it.
constexpr glm::vec4 kStrip{0.0f, 0.0f, 0.0f, 0.25f};
constexpr glm::vec4 kBoard{0.58f, 0.60f, 0.64f, 1.0f};
constexpr glm::vec4 kSocketRim{0.24f, 0.26f, 0.32f, 1.0f};
constexpr glm::vec4 kSocketHole{0.40f, 0.42f, 0.50f, 1.0f};
// The hole of a socket that holds a rope's end turns white; RefreshBoard swaps it with kSocketHole
// as ends come and go.
constexpr glm::vec4 kSocketTaken{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kOutline{0.10f, 0.11f, 0.16f, 1.0f};
constexpr glm::vec4 kPin{0.86f, 0.16f, 0.16f, 1.0f};
constexpr glm::vec4 kPostCap{0.80f, 0.74f, 0.62f, 1.0f};
constexpr glm::vec4 kCrumbling{0.72f, 0.52f, 0.30f, 1.0f};
constexpr glm::vec4 kOrange{0.85f, 0.42f, 0.12f, 1.0f};
constexpr glm::vec4 kChosen{0.62f, 0.45f, 0.05f, 1.0f};  // the chosen tool or stage
// This colour and the next serve twice: for the verdict line and for the passing notice, where the
// first marks good news and the second a refusal.
constexpr glm::vec4 kSolvable{0.55f, 0.9f, 0.55f, 1.0f};
constexpr glm::vec4 kUnsolvable{1.0f, 0.62f, 0.45f, 1.0f};
using UiParts::kBackdrop;
using UiParts::kBlue;
using UiParts::kDisabledAlpha;
using UiParts::kGreen;
using UiParts::kWhite;
using UiParts::Node;
using UiParts::Placed;

// The ropes' colours on the editor's board, one per rope of a stage, far apart in hue.
constexpr glm::vec4 kRopeColors[] = {{0.90f, 0.30f, 0.25f, 1.0f}, {0.25f, 0.55f, 0.95f, 1.0f},
                                     {0.98f, 0.78f, 0.20f, 1.0f}, {0.30f, 0.78f, 0.40f, 1.0f},
                                     {0.70f, 0.40f, 0.90f, 1.0f}, {0.98f, 0.55f, 0.15f, 1.0f},
                                     {0.20f, 0.80f, 0.80f, 1.0f}, {0.95f, 0.45f, 0.70f, 1.0f},
                                     {0.60f, 0.45f, 0.30f, 1.0f}, {0.85f, 0.85f, 0.90f, 1.0f}};

// Board area: below the bar and the verdict, above the controls.
constexpr float kTopHeight = 200.0f;
// BuildBoard takes this, the bar's height and the controls' height off the screen to get the
// board's room, so a change to one of the three moves or resizes the board.
constexpr float kVerdictHeight = 190.0f;
// Room for four rows of 170 above a gap of 40: 40 + 4 * 170 = 720. Keep it in step with kFirst and
// kRow in BuildControls, or the tools run into the board.
constexpr float kControlsHeight = 720.0f;
// Added on both sides of the sockets' bounding box, so that the outermost sockets are not cut by
// the board's edge.
constexpr float kBoardMargin = 1.0f;  // board units round the sockets

// Makes a picture that lets the finger through. ReadFinger takes a press only when the board area
// is the topmost hit, so a socket, rope or post that caught rays would block it. A plain rectangle
// needs no sprite, and the radius is used for the other shapes alone.
Image& AddImage(SceneObject& o, Shape shape, glm::vec4 color, float radius = 0.0f) {
    auto* img = o.AddComponent<Image>();
    if (shape != Shape::Rect)
        img->sprite = engine::ui::MakeSprite("Editor" + std::string(engine::ui::ShapeName(shape)),
                                             shape, radius);
    img->color = color;
    img->raycastTarget = false;
    return *img;
}

Text& AddText(SceneObject& o, float size, glm::vec4 color, bool bold) {
    auto* t = o.AddComponent<Text>();
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return *t;
}

// A pill is two pictures, its own and the "Face" on it, and both must fade together. Only the
// alpha is written, so the colour chosen by SetFace survives. A null button is passed over.
void SetUsable(Talwick::TalwickUi::ButtonAddOn* button, bool usable) {
    if (!button) return;
    button->SetInteractable(usable);
    SceneObject& o = button->Owner();
    const float alpha = usable ? 1.0f : kDisabledAlpha;
    if (auto* img = o.GetComponent<Image>()) img->color.a = alpha;
    if (SceneObject* face = o.Find("Face")) {
        if (auto* img = face->GetComponent<Image>()) img->color.a = alpha;
    }
}

// The same for the round buttons of the top bar, where just the button's own picture is faded.
void SetUsable(engine::ui::Button* button, bool usable) {
    if (!button) return;
    button->SetInteractable(usable);
    const float alpha = usable ? 1.0f : kDisabledAlpha;
    if (auto* img = button->Owner().GetComponent<Image>()) img->color.a = alpha;
}

void SetFace(Talwick::TalwickUi::ButtonAddOn* button, glm::vec4 color) {
    if (!button) return;
    SceneObject* face = button->Owner().Find("Face");
    if (!face) return;
    if (auto* img = face->GetComponent<Image>())
        img->color = glm::vec4(glm::vec3(color), img->color.a);
    if (auto* img = button->Owner().GetComponent<Image>())
        img->color = glm::vec4(glm::vec3(color) * 0.6f, img->color.a);
}

// A length of zero or less means that none was set, and gives the plain width. A set length is
// drawn at one of two widths, whichever side of the reach limit it falls on, and not in proportion
// to its value.
float RopeWidth(float length) {
    if (length <= 0.0f) return EditorPanel::kRopeWidth;
    return length > kRopeReach + kReachBelowLength ? EditorPanel::kRopeWidth * 1.6f
                                                   : EditorPanel::kRopeWidth * 0.55f;
}

// Projects the point on the line and clamps the result to the segment, so that beyond an end the
// distance is to that end. For a segment from (0,0) to (10,0), the point (3,4) is 4 away, while
// (13,4) gives t = 1.3, clamped to 1, and is 5 away. A segment of no length counts as the point a.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// A line between two points of the board: placed at its middle, turned along it.
void PlaceLine(RectTransform& line, glm::vec2 a, glm::vec2 b, float width) {
    // The picture is laid out along x and then turned, so its left end falls on a and its right
    // end on b. From (0,0) to (0,100) it is placed at (0,50), 100 long, turned by 90 degrees. With
    // a equal to b the length and the angle are both zero.
    const glm::vec2 d = b - a;
    line.SetAnchoredPosition((a + b) * 0.5f);
    line.SetSizeDelta({glm::length(d), width});
    line.GetTransform().SetLocalRotation(
        glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0.0f, 0.0f, 1.0f)));
}

using PanelButton = Talwick::TalwickUi::ButtonAddOn;

// The editor's pills are smaller than the menu's, and so are their labels.
PanelButton& Pill(SceneObject& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                  glm::vec4 color, const std::string& text, float fontSize = 56.0f) {
    // Anchored to the bottom middle of the parent: x counts from the middle of the screen and y up
    // from its lower edge.
    PanelButton& b = GameUiLayout::PillButton(parent, name, {0.5f, 0.0f}, pos, size, color, text);
    if (SceneObject* label = b.Owner().Find("Face/Label")) {
        if (auto* t = label->GetComponent<Text>()) t->fontSize = fontSize;
    }
    return b;
}

// Builds as many sockets, ropes and posts as a stage can ever hold. RefreshBoard later shows,
// places and colours the ones in use, so an edit creates and destroys no objects. The order of
// building is the order of drawing: sockets, ropes, posts, then the drag line.
void BuildBoard(SceneObject& root, EditorPanel& panel) {
    SceneObject& area = Node(root, "BoardArea");
    auto* ar = area.GetComponent<engine::ui::RectTransform>();
    ar->Stretch();
    // The area stretches with its parent, less the strips above and below. On a parent 1920 high
    // it is 1920 - 1110 = 810 high.
    ar->SetSizeDelta({-60.0f, -(kTopHeight + kVerdictHeight + kControlsHeight)});
    // Shifts the middle up by half the difference between the lower and the upper strips: (720 -
    // 390) / 2 = 165. In the example of 1920 the area then runs from 720 to 1530, leaving 390 at
    // the top.
    ar->SetAnchoredPosition({0.0f, (kControlsHeight - kTopHeight - kVerdictHeight) * 0.5f});
    auto& back = AddImage(area, Shape::RoundedRect, kBoard, 40.0f);
    back.raycastTarget = true;  // the board takes the finger, not what lies behind it
    SceneObject& board = Node(area, "Board");
    board.GetComponent<engine::ui::RectTransform>()->Stretch();
    panel._board = board.GetComponent<engine::ui::RectTransform>();

    // A socket's place in _sockets is its index in the stage, which RefreshBoard relies on when it
    // pairs the two.
    for (int s = 0; s < Level::kEditorMaxSockets; ++s) {
        SceneObject& socket =
            Placed(board, "Socket" + std::to_string(s), {0.5f, 0.5f}, {0.0f, 0.0f},
                   {EditorPanel::kSocketSize, EditorPanel::kSocketSize});
        AddImage(socket, Shape::Circle, kSocketRim);
        SceneObject& hole = Node(socket, "Hole");
        hole.GetComponent<engine::ui::RectTransform>()->Stretch();
        // A stretched child with a size of -44 is 22 smaller on each side; what stays visible
        // round it is the rim.
        hole.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({-44.0f, -44.0f});
        AddImage(hole, Shape::Circle, kSocketHole);
        // A padlock over a locked socket, in its key rope's colour.
        SceneObject& lock = Node(socket, "Lock");
        lock.GetComponent<engine::ui::RectTransform>()->Stretch();
        lock.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({-30.0f, -30.0f});
        auto* icon = lock.AddComponent<Image>();
        icon->sprite =
            engine::ui::MakeSprite("Icon_lock", Shape::Icon, 0.0f, glm::vec4(1.0f), "lock");
        icon->raycastTarget = false;
        // Hidden until RefreshBoard finds a lock on this socket.
        lock.SetActive(false);
        panel._sockets.push_back(socket.GetComponent<engine::ui::RectTransform>());
    }
    for (int r = 0; r < Level::kEditorMaxRopes; ++r) {
        EditorPanel::RopeView view;
        // The 16 added to the width is taken off again by the core's -16 below, so the core has
        // the rope's true width inside a rim of 8. RefreshBoard adds the same 16 when it places
        // the rope; change the three together.
        SceneObject& rope = Placed(board, "Rope" + std::to_string(r), {0.5f, 0.5f}, {0.0f, 0.0f},
                                   {100.0f, EditorPanel::kRopeWidth + 16.0f});
        // The dark rim round the rope shows which one lies on top where two cross.
        AddImage(rope, Shape::RoundedRect, kOutline, 23.0f);
        SceneObject& core = Node(rope, "Core");
        core.GetComponent<engine::ui::RectTransform>()->Stretch();
        core.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({-16.0f, -16.0f});
        // The palette is indexed here without wrapping, so it must hold at least kEditorMaxRopes
        // colours. The colour is a first one: RefreshBoard sets it again from the rope's tint.
        view.core = &AddImage(core, Shape::RoundedRect, kRopeColors[r], 15.0f);
        for (int e = 0; e < 2; ++e) {
            // End 0 hangs on the left edge of the rope's picture and end 1 on the right. PlaceLine
            // puts those edges on the sockets of ends[0] and ends[1], so plugs and pins follow the
            // rope without being placed themselves.
            const glm::vec2 anchor{e == 0 ? 0.0f : 1.0f, 0.5f};
            SceneObject& pin =
                Placed(rope, "Pin" + std::to_string(e), anchor, {0.0f, 0.0f},
                       {EditorPanel::kPlugSize + 30.0f, EditorPanel::kPlugSize + 30.0f});
            pin.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.5f});
            // The pin is built before the plug and is 30 wider, so what shows of it is a red ring
            // of 15 round the plug.
            AddImage(pin, Shape::Circle, kPin);
            view.pins[static_cast<std::size_t>(e)] = &pin;
            SceneObject& plug = Placed(rope, "Plug" + std::to_string(e), anchor, {0.0f, 0.0f},
                                       {EditorPanel::kPlugSize, EditorPanel::kPlugSize});
            // The pivot must be the plug's middle, or the plug would sit beside the rope's end
            // instead of on the socket.
            plug.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.5f});
            view.plugs[static_cast<std::size_t>(e)] =
                &AddImage(plug, Shape::Circle, kRopeColors[r]);
        }
        view.root = &rope;
        panel._ropes.push_back(view);
    }
    // Posts stick up through the ropes that lie over them: drawn over the ropes.
    for (int p = 0; p < Level::kEditorMaxPosts; ++p) {
        SceneObject& post = Placed(board, "Post" + std::to_string(p), {0.5f, 0.5f}, {0.0f, 0.0f},
                                   {EditorPanel::kPostSize, EditorPanel::kPostSize});
        AddImage(post, Shape::Circle, kOutline);
        SceneObject& cap = Node(post, "Cap");
        cap.GetComponent<engine::ui::RectTransform>()->Stretch();
        cap.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({-16.0f, -16.0f});
        AddImage(cap, Shape::Circle, kPostCap);
        panel._posts.push_back(post.GetComponent<engine::ui::RectTransform>());
    }
    // Built last, so that the line under the finger lies over everything else on the board. It has
    // no size until Refresh places it.
    SceneObject& drag = Placed(board, "DragLine", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    AddImage(drag, Shape::RoundedRect, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), 15.0f);
    drag.SetActive(false);
    panel._dragLine = drag.GetComponent<engine::ui::RectTransform>();
}

void BuildControls(SceneObject& root, EditorPanel& panel) {
    // Four rows from the bottom: the figure, the stages, the board, the tools.
    constexpr float kRow = 170.0f;
    constexpr float kFirst = 40.0f;
    // Rows 0 to 3 start at 40, 210, 380 and 550; row 4 would start at 720, where the board area
    // begins, and is used to place the notice.
    auto rowY = [&](int row) { return kFirst + kRow * static_cast<float>(row); };
    const glm::vec2 small{150.0f, 150.0f};

    panel._figurePrev = &Pill(root, "FigurePrev", {-420.0f, rowY(0)}, small, kBlue, "<");
    panel._figureNext = &Pill(root, "FigureNext", {420.0f, rowY(0)}, small, kBlue, ">");
    SceneObject& figure = Placed(root, "Figure", {0.5f, 0.0f}, {0.0f, rowY(0)}, {640.0f, 150.0f});
    figure.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.0f});
    panel._figureText = &AddText(figure, 56.0f, kWhite, true);

    // One name per stage button: the loop runs to kEditorMaxStages, so raising that limit needs
    // more names here and more room in the row.
    const char* stageNames[] = {"1", "2", "3"};
    for (int s = 0; s < Level::kEditorMaxStages; ++s) {
        // The three buttons stand at -420, -250 and -80. The next pill, AddStage, is 230 wide
        // round 160 and so begins at 45, clear of the last one's edge at -5.
        panel._stageButtons[static_cast<std::size_t>(s)] =
            &Pill(root, std::string("Stage") + stageNames[s],
                  {-420.0f + 170.0f * static_cast<float>(s), rowY(1)}, small, kBlue, stageNames[s]);
    }
    panel._addStage = &Pill(root, "AddStage", {160.0f, rowY(1)}, {230.0f, 150.0f}, kGreen, "+");
    panel._removeStage =
        &Pill(root, "RemoveStage", {400.0f, rowY(1)}, {230.0f, 150.0f}, kOrange, "-");

    panel._shapePrev = &Pill(root, "ShapePrev", {-420.0f, rowY(2)}, small, kBlue, "<");
    SceneObject& shape = Placed(root, "Shape", {0.5f, 0.0f}, {-210.0f, rowY(2)}, {270.0f, 150.0f});
    shape.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.0f});
    panel._shapeText = &AddText(shape, 52.0f, kWhite, true);
    panel._shapeNext = &Pill(root, "ShapeNext", {0.0f, rowY(2)}, small, kBlue, ">");
    panel._fewerSockets = &Pill(root, "FewerSockets", {170.0f, rowY(2)}, small, kBlue, "-");
    SceneObject& count = Placed(root, "Sockets", {0.5f, 0.0f}, {295.0f, rowY(2)}, {100.0f, 150.0f});
    count.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.0f});
    panel._socketsText = &AddText(count, 56.0f, kWhite, true);
    panel._moreSockets = &Pill(root, "MoreSockets", {420.0f, rowY(2)}, small, kBlue, "+");

    // Labels, object names and buttons go by the same index, and SubscribeButtons casts that index
    // to Tool. The order in both arrays must therefore be the order of the enum, with one entry
    // for each of kTools.
    const char* tools[] = {"ROPE", "PIN", "SOCKET", "POST", "LENGTH", "ERASE"};
    const char* toolNames[] = {"RopeTool", "PinTool",    "SocketTool",
                               "PostTool", "LengthTool", "EraseTool"};
    for (int t = 0; t < EditorPanel::kTools; ++t) {
        // Steps of 175 with pills 165 wide leave gaps of 10; six of them run from -437.5 to 437.5,
        // even about the middle.
        panel._toolButtons[static_cast<std::size_t>(t)] =
            &Pill(root, toolNames[t], {-437.5f + 175.0f * static_cast<float>(t), rowY(3)},
                  {165.0f, 150.0f}, kBlue, tools[t], 34.0f);
    }
    // Sits from 710 to 770 above the lower edge, so it lies over the bottom 50 of the board area
    // instead of taking a strip of its own.
    SceneObject& notice =
        Placed(root, "Notice", {0.5f, 0.0f}, {0.0f, rowY(4) - 10.0f}, {1000.0f, 60.0f});
    notice.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.0f});
    panel._noticeText = &AddText(notice, 44.0f, kUnsolvable, true);
}

}  // namespace

// Builds the whole screen under the given parent and leaves pointers to its parts in the
// component. The component has to exist before BuildBoard and BuildControls fill those fields. The
// buttons do nothing yet: their handlers are added in Initialize.
void EditorPanel::Build(SceneObject& panels) {
    SceneObject& root = Node(panels, "EditorPanel");
    root.GetComponent<engine::ui::RectTransform>()->Stretch();
    AddImage(root, Shape::Rect, kBackdrop).hidesScene = true;
    auto* panel = root.AddComponent<EditorPanel>();
    panel->OpeningAnimationType = Talwick::TalwickUi::AnimationTypes::FadeInOut;
    panel->openingAnimationDuration = 0.25f;

    SceneObject& top = Node(root, "TopBar");
    auto* tr = top.GetComponent<engine::ui::RectTransform>();
    // The anchors span the parent's top edge, so a width of 0 below means exactly as wide as the
    // parent.
    tr->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    tr->SetPivot({0.5f, 1.0f});
    tr->SetSizeDelta({0.0f, kTopHeight});
    AddImage(top, Shape::Rect, kStrip);
    panel->_backButton = &GameUiLayout::RoundButton(top, "BackButton", {0.0f, 0.5f}, {40.0f, 0.0f},
                                                    150.0f, kBlue, "back");
    // Left of the middle: Try it and Save stand at the right.
    SceneObject& title = Placed(top, "Title", {0.5f, 0.5f}, {-80.0f, 0.0f}, {440.0f, 100.0f});
    AddText(title, 56.0f, kWhite, true).text = "Make a level";
    panel->_tryButton = &GameUiLayout::RoundButton(top, "TryButton", {1.0f, 0.5f}, {-200.0f, 0.0f},
                                                   150.0f, kGreen, "play");
    panel->_saveButton = &GameUiLayout::RoundButton(top, "SaveButton", {1.0f, 0.5f}, {-30.0f, 0.0f},
                                                    150.0f, kOrange, "check");

    SceneObject& verdict = Node(root, "Verdict");
    auto* vr = verdict.GetComponent<engine::ui::RectTransform>();
    vr->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    vr->SetPivot({0.5f, 1.0f});
    vr->SetSizeDelta({0.0f, kVerdictHeight});
    // Hung below the bar by the bar's own height, so the two strips meet without overlapping.
    vr->SetAnchoredPosition({0.0f, -kTopHeight});
    SceneObject& line = Placed(verdict, "Line", {0.5f, 1.0f}, {0.0f, -20.0f}, {1040.0f, 80.0f});
    panel->_verdictText = &AddText(line, 60.0f, kWhite, true);
    SceneObject& detail =
        Placed(verdict, "Detail", {0.5f, 1.0f}, {0.0f, -105.0f}, {1040.0f, 70.0f});
    panel->_detailText = &AddText(detail, 38.0f, kWhite, false);

    BuildBoard(root, *panel);
    BuildControls(root, *panel);
}

// The one edit that the panel's methods read and change. It lives outside the panel, so closing
// the panel or trying the level does not lose it. Its Revision tells the panel when to redraw and
// when to check again.
Level::LevelEditor& EditorPanel::Session() {
    return engine::ResettableStatic<LevelEditor, struct EditorSessionOwner>();
}

// Looks at the first panel found and no further: it is returned if it is active in the scene,
// otherwise the answer is null, as it is when there is no panel.
EditorPanel* EditorPanel::Shown() {
    for (EditorPanel* p : engine::Runtime::Current().FindAll<EditorPanel>(false))
        return p->Owner().ActiveInHierarchy() ? p : nullptr;
    return nullptr;
}

// Handlers are added here and not in DoBeforeOpening, so that opening the panel again does not add
// them a second time.
void EditorPanel::Initialize() {
    TalPanelBase::Initialize();
    SubscribeButtons();
}

void EditorPanel::SubscribeButtons() {
    if (_backButton) _backButton->onClick.Subscribe([this] { OnBack(); });
    if (_tryButton) _tryButton->onClick.Subscribe([this] { OnTry(); });
    if (_saveButton) _saveButton->onClick.Subscribe([this] { OnSave(); });
    for (int t = 0; t < kTools; ++t) {
        if (auto* b = _toolButtons[static_cast<std::size_t>(t)])
            b->AddListenerOnClick([this, t] { SelectTool(static_cast<Tool>(t)); });
    }
    // These handlers change just the shared edit and draw nothing. The screen follows in Refresh,
    // which redraws when the edit's Revision differs from the one shown.
    for (int s = 0; s < Level::kEditorMaxStages; ++s) {
        if (auto* b = _stageButtons[static_cast<std::size_t>(s)])
            b->AddListenerOnClick([s] { Session().SelectStage(s); });
    }
    if (_addStage) _addStage->AddListenerOnClick([] { Session().AddStage(); });
    if (_removeStage) _removeStage->AddListenerOnClick([] { Session().RemoveStage(); });
    if (_shapePrev) _shapePrev->AddListenerOnClick([this] { StepShape(-1); });
    if (_shapeNext) _shapeNext->AddListenerOnClick([this] { StepShape(1); });
    if (_fewerSockets) _fewerSockets->AddListenerOnClick([this] { StepSockets(-1); });
    if (_moreSockets) _moreSockets->AddListenerOnClick([this] { StepSockets(1); });
    if (_figurePrev) _figurePrev->AddListenerOnClick([this] { StepFigure(-1); });
    if (_figureNext) _figureNext->AddListenerOnClick([this] { StepFigure(1); });
}

// Drops a press left over from the last time the panel was open, which would otherwise end as a
// tap on this one. The -1 forces a full redraw even if the edit has not changed since.
void EditorPanel::DoBeforeOpening() {
    _pressed = false;
    _dragging = false;
    _shownRevision = -1;
    Refresh();
}

// The tool belongs to the panel and not to the edit, so choosing one leaves the Revision as it
// was. Without the -1 the highlight would stay on the old tool.
void EditorPanel::SelectTool(Tool tool) {
    _tool = tool;
    _shownRevision = -1;
}

// Moves through the shapes in a ring. Adding count keeps the index from going negative: with 4
// shapes, a step of -1 from 0 gives (0 - 1 + 4) % 4 = 3. A shape that is not in the list counts as
// the first.
void EditorPanel::StepShape(int step) {
    const int count = static_cast<int>(std::size(Level::kBoardShapes));
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (Level::kBoardShapes[i] == Session().Current().shape) at = i;
    }
    Session().SetShape(Level::kBoardShapes[(at + step + count) % count]);
}

// No limit is applied here; RefreshControls switches the buttons off at the smallest and the
// largest count.
void EditorPanel::StepSockets(int step) {
    Session().SetSocketCount(Session().SocketCount() + step);
}

// The same ring over the figures. The list must not be empty, as its size is the divisor. A figure
// not in the list counts as the first, so a step forward from it leads to the second.
void EditorPanel::StepFigure(int step) {
    const auto& figures = Level::EditorFigures();
    const int count = static_cast<int>(figures.size());
    const auto it = std::find(figures.begin(), figures.end(), Session().Figure());
    const int at = it == figures.end() ? 0 : static_cast<int>(it - figures.begin());
    Session().SetFigure(figures[static_cast<std::size_t>((at + step + count) % count)]);
}

// The current panel is closed before the menu is opened, since the close acts on whichever panel
// is current. The edit itself stays in Session.
void EditorPanel::OnBack() {
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    if (!ui) return;
    ui->CloseCurrentPanel();
    ui->OpenPanelWithName("MainMenuPanel");
}

// A playable verdict does not rule out a failure when the level is built from the edit, so that
// error is shown as a notice too.
void EditorPanel::OnTry() {
    if (!CanTry()) return;
    auto level = Level::LevelFromEdit(Session());
    if (!level) return Refuse(level.error());
    // The level bar's back button and the victory card come back here, to the edit as it was.
    Talwick::TalwickUi::UiLinks::Get().playOwnLevel(level.value(), ContextKey());
}

// No verdict yet counts as no. Refresh asks this anew each time it runs, because the scene change
// can begin or end without any edit.
bool EditorPanel::CanTry() const {
    const Level::EditVerdict* verdict = Verdict();
    // While the scene of the last try is still being left, a new one cannot start yet.
    return verdict && verdict->playable && !Talwick::CustomSceneManager::IsChangingScene();
}

// Works in a fixed order: check the verdict, build the level, note whether it is there already,
// keep it, then see whether it could be written. Each failure leaves by Refuse with its own
// reason, so the good news at the end is told only after the rest went through.
void EditorPanel::OnSave() {
    const Level::EditVerdict* verdict = Verdict();
    if (!verdict || !verdict->playable) return;
    auto level = Level::LevelFromEdit(Session());
    if (!level) return Refuse(level.error());
    auto& mine = Talwick::TalwickData::MyLevels::Get();
    const auto code = Level::EncodeLevelCode(level.value());
    // Asked before Keep, since afterwards the level would be found in either case. If no code can
    // be made, the level counts as new.
    const bool kept = code && mine.Contains(code.value());
    // My levels checks it once more, as it checks a pasted code: what it keeps is always solvable.
    auto saved = mine.Keep(level.value());
    if (!saved) return Refuse(saved.error());
    // Kept in memory only (a newer file, a failed write): the player must know it is not safe.
    if (mine.WritesBlocked())
        return Refuse(mine.Problem().empty() ? "My levels cannot be written now" : mine.Problem());
    Tell(kept ? "Already in My levels" : "Saved in My levels");
}

// Refuse sets the text and the time but also marks the notice as bad, so the good mark must come
// after it.
void EditorPanel::Tell(const std::string& text) {
    Refuse(text);
    _noticeGood = true;
}

// A new notice replaces the one on show and starts the time afresh; there is no queue.
void EditorPanel::Refuse(const std::string& why) {
    _notice = why;
    _noticeGood = false;
    _noticeUntil = static_cast<float>(engine::Runtime::Current().time.time) + kNoticeSeconds;
}

// Nothing clears the notice when its time is up: the text stays stored and is simply no longer
// returned.
std::string EditorPanel::Notice() const {
    const float now = static_cast<float>(engine::Runtime::Current().time.time);
    return now < _noticeUntil ? _notice : std::string();
}

// Judges the current stage alone, not the whole level. The order of the tests matters: the
// difference in moves is given only for a play that finished and was not within par, so 9 moves at
// a par of 7 reads "2 over par".
std::string EditorPanel::GreedyVerdict() const {
    const Level::EditVerdict* verdict = Verdict();
    const int stage = Session().CurrentIndex();
    // The verdict may hold fewer stages than the current index needs, so the index is checked
    // before it is used below.
    if (!verdict || !verdict->playable || stage >= static_cast<int>(verdict->stages.size()))
        return "\xE2\x80\x94";  // an em dash: nothing to judge
    const Level::GreedyVerdict& greedy = verdict->stages[static_cast<std::size_t>(stage)].greedy;
    if (greedy.WithinPar()) return "wins";
    if (!greedy.finished) return "gets stuck";
    return std::to_string(greedy.moves - greedy.par) + " over par";
}

// Back comes first and ends the frame, as the panel is then closing. After that the last edit is
// checked, the finger is read and the screen redrawn. An edit made by the finger is thus drawn in
// its own frame and checked in a later one, so a long check does not delay the picture.
void EditorPanel::Update() {
    if (!Owner().ActiveInHierarchy()) return;
    auto& runtime = Owner().GetRuntime();
    if (runtime.GetService<engine::input::BackKey>().Take()) {
        OnBack();
        return;
    }
    // The edit of the last frame is on the screen: judge it now.
    if (_checkedRevision != Session().Revision() && _shownRevision == Session().Revision())
        RunCheck();
    ReadFinger();
    Refresh();
}

// Runs to its end within the frame. Storing the revision keeps the same edit from being checked
// every frame. The verdict is drawn from here because Refresh skips it while the revision on the
// screen is unchanged.
void EditorPanel::RunCheck() {
    Level::CheckOptions options;
    _verdict = Level::CheckEdit(Session(), options);
    _checkedRevision = Session().Revision();
    RefreshVerdict();
}

// --- the finger on the board ------------------------------------------------------------------

glm::vec2 EditorPanel::ToLocal(glm::vec2 screen) const {
    if (!_board) return glm::vec2(0.0f);
    const engine::ui::Rect rect = _board->WorldRect();
    const glm::vec2 size = _board->Size();
    // Takes the point to 0..1 within the rectangle, then to a distance from its middle. With the
    // rectangle at (100,200), 500 by 400, and a board size of 1000 by 800, the screen point
    // (600,400) becomes (1, 0.5) and then (500, 0). The floor of 1 avoids a division by zero when
    // the rectangle has no size.
    return ((screen - rect.min) / glm::max(rect.size, glm::vec2(1.0f)) - 0.5f) * size;
}

glm::vec2 EditorPanel::ToViewport(glm::vec2 local) const {
    if (!_board) return glm::vec2(0.0f);
    const engine::ui::Rect rect = _board->WorldRect();
    const glm::vec2 size = glm::max(_board->Size(), glm::vec2(1.0f));
    // The steps of ToLocal undone in reverse order: from the board's middle to screen pixels. The
    // division by the screen's size below then gives a share of 0..1 across the screen.
    const glm::vec2 screen = rect.min + (local / size + 0.5f) * rect.size;
    const auto& s = engine::Runtime::Current().screen;
    return screen / glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height));
}

// Positions depend on _view, which RefreshBoard sets, so they match the picture only after it has
// run for the current stage. An index out of range gives the board's middle, not an error.
glm::vec2 EditorPanel::SocketLocal(int socket) const {
    const auto& sockets = Session().Current().sockets;
    if (socket < 0 || socket >= static_cast<int>(sockets.size())) return glm::vec2(0.0f);
    // With the view's centre at (2,1) and a scale of 150, a socket at (4,2) lands at (300,150)
    // from the board's middle.
    return (sockets[static_cast<std::size_t>(socket)] - _view.centre) * _view.scale;
}

glm::vec2 EditorPanel::SocketViewport(int socket) const {
    return ToViewport(SocketLocal(socket));
}

glm::vec2 EditorPanel::PostLocal(int post) const {
    const auto& posts = Session().Current().posts;
    if (post < 0 || post >= static_cast<int>(posts.size())) return glm::vec2(0.0f);
    return (posts[static_cast<std::size_t>(post)] - _view.centre) * _view.scale;
}

glm::vec2 EditorPanel::PostViewport(int post) const {
    return ToViewport(PostLocal(post));
}

glm::vec2 EditorPanel::ToBoard(glm::vec2 local) const {
    // The reverse of the step in SocketLocal, used to turn a tap into a place for a new post. The
    // floor under the scale avoids a division by zero.
    return local / std::max(_view.scale, 1e-3f) + _view.centre;
}

glm::vec2 EditorPanel::BoardViewport(glm::vec2 at) const {
    return ToViewport((at - _view.centre) * _view.scale);
}

// Returns the first post within reach, not the nearest, or -1. The reach is 0.6 of the one for
// sockets.
int EditorPanel::PostAt(glm::vec2 local) const {
    for (int p = 0; p < static_cast<int>(Session().Current().posts.size()); ++p) {
        if (glm::length(PostLocal(p) - local) < kTouchRadius * 0.6f) return p;
    }
    return -1;
}

glm::vec2 EditorPanel::RopeViewport(int rope) const {
    const auto& ropes = Session().Current().ropes;
    if (rope < 0 || rope >= static_cast<int>(ropes.size())) return glm::vec2(0.0f);
    const auto& r = ropes[static_cast<std::size_t>(rope)];
    // The middle of the line between the two ends, which is where PlaceLine centres the rope's
    // picture.
    return ToViewport((SocketLocal(r.ends[0]) + SocketLocal(r.ends[1])) * 0.5f);
}

// The nearest socket strictly within the touch radius, or -1. At equal distances the lower index
// wins.
int EditorPanel::SocketAt(glm::vec2 local) const {
    int best = -1;
    float nearest = kTouchRadius;
    for (int s = 0; s < Session().SocketCount(); ++s) {
        const float d = glm::length(SocketLocal(s) - local);
        if (d < nearest) {
            nearest = d;
            best = s;
        }
    }
    return best;
}

int EditorPanel::RopeAt(glm::vec2 local, bool lowest) const {
    // Of the ropes under the finger, the one drawn over the others there, or the one under them.
    const auto& ropes = Session().Current().ropes;
    int found = -1;
    // Walks from the last rope, which is drawn on top, down to the first. The topmost search stops
    // at the first hit; the lowest one goes on and lets later hits replace earlier ones. With
    // ropes 0, 2 and 5 under the finger it gives 5 or 0.
    for (int r = static_cast<int>(ropes.size()) - 1; r >= 0; --r) {
        const auto& rope = ropes[static_cast<std::size_t>(r)];
        if (DistanceToSegment(local, SocketLocal(rope.ends[0]), SocketLocal(rope.ends[1])) >=
            kTouchRadius * 0.6f)
            continue;
        found = r;
        if (!lowest) break;
    }
    return found;
}

// Follows one press from down to up. The press decides whether the board takes part and on which
// socket it began, moving can turn it into a drag, and letting go hands it to FingerUp. A press
// that began elsewhere is ignored until the next one.
void EditorPanel::ReadFinger() {
    auto& runtime = Owner().GetRuntime();
    const auto& input = runtime.GetService<engine::InputTracker>();
    const glm::vec2 at = input.Position(0);
    if (input.GetButtonDown(0) && _board) {
        // Only a press on the board itself, with nothing (a popup) in front of it.
        const auto hits = engine::ui::EventSystem::Get().RaycastAll(at);
        const SceneObject* top = hits.empty() ? nullptr : hits.front().object;
        // The picture that takes the finger is on the board's parent, the board itself having
        // none, so the parent is what the topmost hit is compared with.
        const SceneObject* area = _board->Owner().Parent();
        _pressed = top && top == area;
        _dragging = false;
        _pressAt = ToLocal(at);
        _fingerAt = _pressAt;
        // Found once, at the press: a drag keeps its starting socket however far the finger moves.
        _pressSocket = _pressed ? SocketAt(_pressAt) : -1;
    }
    if (!_pressed) return;
    _fingerAt = ToLocal(at);
    // Needs the rope tool, a start on a socket and a move beyond kDragStart; smaller moves count
    // as a tap. Once begun, a drag stays a drag even if the finger comes back. With the other
    // tools a long move still ends as a tap, at the place of release.
    if (!_dragging && _pressSocket >= 0 && glm::length(_fingerAt - _pressAt) > kDragStart)
        _dragging = _tool == Tool::Rope;
    if (!input.GetButton(0)) {
        // The press is over before FingerUp acts, but _dragging has to stay set until after it,
        // because FingerUp tells a drag from a tap by it.
        _pressed = false;
        FingerUp(_fingerAt);
        _dragging = false;
    }
}

void EditorPanel::FingerUp(glm::vec2 local) {
    LevelEditor& editor = Session();
    if (_dragging) {
        // Let go away from any socket, a drag changes nothing but the notice.
        const int to = SocketAt(local);
        if (to < 0) return Refuse("Drop the rope on a socket");
        // What the starting socket holds decides the drag's meaning: a rope's end there is moved
        // to the target, while an empty socket starts a new rope. Either way the editor answers
        // with an empty string or the reason it refused.
        const Level::EndAt end = editor.EndOnSocket(_pressSocket);
        const std::string why =
            end.Found() ? editor.MoveEnd(end, to) : editor.AddRope(_pressSocket, to);
        if (!why.empty()) Refuse(why);
        return;
    }
    // A tap: on a rope's end, or on a rope's line.
    const int socket = SocketAt(local);
    const Level::EndAt end = socket >= 0 ? editor.EndOnSocket(socket) : Level::EndAt{};
    // An end under the finger wins over any line that passes there, even one drawn on top of it.
    const int rope = end.Found() ? end.rope : RopeAt(local, false);
    switch (_tool) {
        case Tool::Rope:
            // A tap on a crossing turns it over: the rope underneath comes up.
            if (const int under = end.Found() ? end.rope : RopeAt(local, true); under >= 0)
                editor.RaiseRope(under);
            break;
        case Tool::Pin:
            // A pin goes on an end. A tap on the middle of a rope gets a hint, and a tap on
            // neither does nothing.
            if (end.Found())
                editor.TogglePin(end);
            else if (rope >= 0)
                Refuse("Tap a rope's end to pin it");
            break;
        case Tool::Socket:
            if (socket >= 0) editor.StepSocket(socket);
            break;
        case Tool::Post:
            // A tap on a post takes it away. Anywhere else it becomes a new post, with the
            // finger's place turned into board units first; the editor may refuse it.
            if (const int post = PostAt(local); post >= 0) {
                editor.RemovePost(post);
            } else if (const std::string why = editor.AddPost(ToBoard(local)); !why.empty()) {
                Refuse(why);
            }
            break;
        case Tool::Length:
            if (rope < 0) break;
            if (const std::string why = editor.StepLength(rope); !why.empty()) Refuse(why);
            break;
        case Tool::Erase:
            // Ropes come before posts: a post goes only when no rope was found under the finger.
            if (rope >= 0) {
                editor.RemoveRope(rope);
            } else if (const int post = PostAt(local); post >= 0) {
                editor.RemovePost(post);
            }
            break;
    }
}

// --- what the screen shows --------------------------------------------------------------------

void EditorPanel::Refresh() {
    // RefreshBoard goes first and sets the view, on which the drag line below depends too. The
    // shown revision is stored last and also lets Update start the check.
    if (_shownRevision != Session().Revision()) {
        RefreshBoard();
        RefreshControls();
        RefreshVerdict();
        _shownRevision = Session().Revision();
    }
    // The drag line, the notice and the Try button are set on every call, because they change with
    // the finger, the clock and the scene, none of which alters the revision.
    if (_dragLine) {
        const bool show = _pressed && _dragging && _pressSocket >= 0;
        _dragLine->Owner().SetActive(show);
        if (show) PlaceLine(*_dragLine, SocketLocal(_pressSocket), _fingerAt, kRopeWidth);
    }
    if (_noticeText) {
        _noticeText->text = Notice();
        _noticeText->color = _noticeGood ? kSolvable : kUnsolvable;
    }
    SetUsable(_tryButton, CanTry());
}

void EditorPanel::RefreshBoard() {
    const Level::EditedStage& stage = Session().Current();
    if (!_board) return;
    // The board's sockets fill the board area, upright as the stage's camera shows them (the
    // board's depth runs up the screen).
    glm::vec2 lo(1e9f), hi(-1e9f);
    // Finds the sockets' bounding box. With no sockets the two corners stay inside out: the middle
    // comes to 0, and the floors of 1 below keep the scale positive.
    for (glm::vec2 s : stage.sockets) {
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    const glm::vec2 span = hi - lo + glm::vec2(2.0f * kBoardMargin);
    const glm::vec2 room = _board->Size();
    _view.centre = (lo + hi) * 0.5f;
    // One scale for both directions, the smaller, so the board fits without being stretched.
    // Sockets from (0,0) to (4,2) span 6 by 4 with the margin; in a room of 900 by 1000 that is
    // min(150, 250) = 150.
    _view.scale = std::min(room.x / std::max(span.x, 1.0f), room.y / std::max(span.y, 1.0f));

    for (std::size_t s = 0; s < _sockets.size(); ++s) {
        const bool used = s < stage.sockets.size();
        _sockets[s]->Owner().SetActive(used);
        if (!used) continue;
        // SocketLocal reads _view, so the centre and scale above must be set before this loop.
        _sockets[s]->SetAnchoredPosition(SocketLocal(static_cast<int>(s)));
        const bool taken = Session().EndOnSocket(static_cast<int>(s)).Found();
        if (SceneObject* hole = _sockets[s]->Owner().Find("Hole"))
            hole->GetComponent<Image>()->color = taken ? kSocketTaken : kSocketHole;
        // A crumbling socket's rim is sandstone.
        _sockets[s]->Owner().GetComponent<Image>()->color =
            stage.Crumbles(static_cast<int>(s)) ? kCrumbling : kSocketRim;
        const Level::EditedLock* lock = stage.LockOn(static_cast<int>(s));
        if (SceneObject* icon = _sockets[s]->Owner().Find("Lock")) {
            icon->SetActive(lock != nullptr);
            if (lock) {
                // The key rope's tint picks from the same palette as the ropes, so padlock and
                // rope match. The remainder wraps a tint beyond the ten colours: 12 shows as
                // colour 2.
                icon->GetComponent<Image>()->color =
                    kRopeColors[static_cast<std::size_t>(lock->keyTint) % std::size(kRopeColors)];
            }
        }
    }
    for (std::size_t p = 0; p < _posts.size(); ++p) {
        const bool used = p < stage.posts.size();
        _posts[p]->Owner().SetActive(used);
        if (used) _posts[p]->SetAnchoredPosition(PostLocal(static_cast<int>(p)));
    }
    for (std::size_t r = 0; r < _ropes.size(); ++r) {
        RopeView& view = _ropes[r];
        const bool used = r < stage.ropes.size();
        view.root->SetActive(used);
        if (!used) continue;
        const Level::EditedRope& rope = stage.ropes[r];
        // A rope keeps its colour when it is raised over the others.
        const glm::vec4 color =
            kRopeColors[static_cast<std::size_t>(rope.tint) % std::size(kRopeColors)];
        view.core->color = color;
        for (auto* plug : view.plugs) plug->color = color;
        // A rope's thickness says its length: thin a short one, thick a long one.
        const float width = RopeWidth(rope.length);
        PlaceLine(*view.root->GetComponent<engine::ui::RectTransform>(), SocketLocal(rope.ends[0]),
                  SocketLocal(rope.ends[1]), width + 16.0f);
        // Pinned names the end that is pinned; a value other than 0 or 1 hides both pins.
        for (int e = 0; e < 2; ++e)
            view.pins[static_cast<std::size_t>(e)]->SetActive(rope.pinned == e);
    }
}

void EditorPanel::RefreshControls() {
    const LevelEditor& editor = Session();
    for (int t = 0; t < kTools; ++t)
        SetFace(_toolButtons[static_cast<std::size_t>(t)],
                static_cast<int>(_tool) == t ? kChosen : kBlue);
    for (int s = 0; s < Level::kEditorMaxStages; ++s) {
        auto* b = _stageButtons[static_cast<std::size_t>(s)];
        // Stage buttons past the stage count stay visible but are dimmed and switched off: with
        // two stages the third cannot be chosen.
        SetFace(b, s == editor.CurrentIndex() ? kChosen : kBlue);
        SetUsable(b, s < editor.StageCount());
    }
    // The limits for stages and sockets are shown by switching off the button that would cross
    // them, so one stage always lacks a usable "-".
    SetUsable(_addStage, editor.StageCount() < Level::kEditorMaxStages);
    SetUsable(_removeStage, editor.StageCount() > 1);
    SetUsable(_fewerSockets, editor.SocketCount() > Level::kEditorMinSockets);
    SetUsable(_moreSockets, editor.SocketCount() < Level::kEditorMaxSockets);
    if (_shapeText) _shapeText->text = Level::ShapeName(editor.Current().shape);
    if (_socketsText) _socketsText->text = std::to_string(editor.SocketCount());
    if (_figureText) _figureText->text = editor.Figure();
}

// Shows one of three states: still checking, not playable with its reason, or solvable with par
// and difficulty. It is called both after an edit and after a check.
void EditorPanel::RefreshVerdict() {
    const Level::EditVerdict* verdict = Verdict();
    const bool playable = verdict && verdict->playable;
    // Set before the text fields are looked at, so Save follows the verdict even where those
    // fields are absent.
    SetUsable(_saveButton, playable);
    if (!_verdictText || !_detailText) return;
    if (!verdict) {
        _verdictText->text = "Checking...";
        _verdictText->color = kWhite;
        _detailText->text = "";
        return;
    }
    if (!playable) {
        // A level that is not whole yet (an empty stage, a figure too small) is not judged.
        _verdictText->text = verdict->unsolvable ? "Not solvable" : "Not ready";
        _verdictText->color = kUnsolvable;
        _detailText->text = verdict->problem;
        return;
    }
    // The total comes first, and the stages' own pars follow when there is more than one:
    // "Solvable, par 12 (5+7)".
    std::string line = "Solvable, par " + std::to_string(verdict->par);
    if (verdict->stages.size() > 1) {
        line += " (";
        for (std::size_t s = 0; s < verdict->stages.size(); ++s)
            line += (s ? "+" : "") + std::to_string(verdict->stages[s].par);
        line += ")";
    }
    _verdictText->text = line;
    _verdictText->color = kSolvable;
    // The number is rounded to one decimal, 2.34 showing as 2.3; snprintf cuts off what would not
    // fit in the buffer.
    char difficulty[32];
    std::snprintf(difficulty, sizeof difficulty, "%.1f", verdict->difficulty);
    // Difficulty is the level's, while the greedy result is the current stage's, so this line can
    // change when another stage is chosen.
    _detailText->text =
        std::string("difficulty ") + difficulty + "   greedy play: " + GreedyVerdict();
}

TW_REGISTER_COMPONENT(EditorPanel)

}  // namespace Game::UISystem::Scripts
