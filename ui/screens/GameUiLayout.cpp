// The game's UI layout; see GameUiLayout.h.
#include "ui/screens/GameUiLayout.h"

#include <algorithm>

#include "data/BoardTheme.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"
#include "ui/ButtonAddOn.h"
#include "ui/CrossfadeBehaviour.h"
#include "ui/FloatingTextUiElement.h"
#include "ui/FloatingUiObjectsController.h"
#include "ui/MoneyIndicator.h"
#include "ui/TalUIManager.h"
#include "ui/TalUiScaleDownOnClickAnimation.h"
#include "ui/screens/ColorSymbols.h"
#include "ui/screens/EditorPanel.h"
#include "ui/screens/FrameScreens.h"
#include "ui/screens/GuideUIController.h"
#include "ui/screens/LevelBar.h"
#include "ui/screens/LevelsMenuElement.h"
#include "ui/screens/MainMenuPanel.h"
#include "ui/screens/MyLevelsPanel.h"
#include "ui/screens/ParStarBadge.h"
#include "ui/screens/SaveNotice.h"
#include "ui/screens/ShopPopup.h"
#include "ui/screens/TogglerButtonBase.h"
#include "ui/screens/UiParts.h"

namespace Game::UISystem::Scripts {

using engine::SceneObject;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Sprite;
using engine::ui::SpriteRef;
using engine::ui::Text;
using Shape = engine::ui::Sprite::Shape;

namespace {

using UiParts::AddImage;
using UiParts::kBackdrop;
using UiParts::kBlue;
using UiParts::kCard;
using UiParts::kGold;
using UiParts::kGreen;
using UiParts::kInk;
using UiParts::kInkSoft;
using UiParts::kWhite;
using UiParts::Node;
using UiParts::Placed;
using UiParts::RectOf;
using UiParts::Rounded;

constexpr glm::vec4 kShopOrange{0.85f, 0.42f, 0.12f, 1.0f};
// The day's puzzle: a colour of its own, dark enough for its white label (7.5 : 1).
constexpr glm::vec4 kDailyPurple{0.45f, 0.22f, 0.62f, 1.0f};

SpriteRef Circle() {
    return engine::ui::MakeSprite("Circle", Shape::Circle);
}
SpriteRef Icon(const std::string& name) {
    return engine::ui::MakeSprite("Icon_" + name, Shape::Icon, 0.0f, glm::vec4(1.0f), name);
}

SceneObject& Stretched(SceneObject& parent, const std::string& name) {
    SceneObject& o = Node(parent, name);
    RectOf(o).Stretch();
    return o;
}
Text& AddText(SceneObject& o, const std::string& text, float size, glm::vec4 color,
              bool bold = false) {
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return *t;
}
// A label filling its parent.
Text& Label(SceneObject& parent, const std::string& text, float size, glm::vec4 color,
            bool bold = false) {
    return AddText(Stretched(parent, "Label"), text, size, color, bold);
}

// A pill button with a pressed look: the inner face drops a little while pressed.
Talwick::TalwickUi::ButtonAddOn& AddOnButton(SceneObject& parent, const std::string& name,
                                             glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                             glm::vec4 color, const std::string& text) {
    SceneObject& o = Placed(parent, name, anchor, pos, size);
    // The shadow under the face is what the finger hits.
    AddImage(o, Rounded(size.y * 0.5f), color * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    // The button sits on the outer object, beside the image that takes the touches. The face that
    // moves is a child without raycasts, so the touch area stays still during a press.
    o.AddComponent<engine::ui::Button>();
    o.AddComponent<engine::ui::EventTrigger>();
    SceneObject& face = Node(o, "Face");
    RectOf(face).Stretch();
    // With the shift on the next line this leaves a rim of shadow below the face only. At a height
    // of 180 the face is 168 tall and raised by 6, so its top meets the shadow's top and 12 units
    // show underneath.
    RectOf(face).SetSizeDelta({0.0f, -12.0f});
    RectOf(face).SetAnchoredPosition({0.0f, 6.0f});
    AddImage(face, Rounded(size.y * 0.5f), color, false);
    Label(face, text, 72.0f, kWhite, true);
    auto* addOn = o.AddComponent<Talwick::TalwickUi::ButtonAddOn>();
    addOn->_buttonInnerObject = &RectOf(face);
    // The face rests at 6, so going to -2 is a drop of 8, and 4 of the 12 units of shadow still
    // show under it. Change this together with the offsets above, or the face may sink past the
    // shadow's edge.
    addOn->_buttonInnerObjectPressedYPosition = -2.0f;
    // Comes after the two assignments, so that the add-on already knows its face and the pressed
    // height.
    addOn->Setup();
    o.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
    return *addOn;
}

engine::ui::Button& IconButton(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 pos, float size, glm::vec4 color,
                               const std::string& icon) {
    SceneObject& o = Placed(parent, name, anchor, pos, {size, size});
    AddImage(o, Circle(), color);
    auto* b = o.AddComponent<engine::ui::Button>();
    SceneObject& i = Stretched(o, "Icon");
    // Takes a fifth of the size off each side: a button of 150 gets an icon of 90.
    RectOf(i).SetSizeDelta({-size * 0.4f, -size * 0.4f});
    // No raycasts on the icon, so the circle with the Button on it is what receives the touch.
    AddImage(i, Icon(icon), kWhite, false);
    o.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
    return *b;
}

Talwick::TalwickUi::MoneyIndicator& CoinIndicator(SceneObject& parent) {
    // The pill runs from 40 to 310 across. Its top is 65 below the header's top, and with a height
    // of 110 its middle lies at 120, halfway down the 240 header.
    SceneObject& o =
        Placed(parent, "CoinIndicator", {0.0f, 1.0f}, {40.0f, -65.0f}, {270.0f, 110.0f});
    AddImage(o, Rounded(55.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), false);
    // Placed by their left edges: the coin at the pill's round end, the amount after it.
    SceneObject& icon = Placed(o, "Icon", {0.0f, 0.5f}, {12.0f, 0.0f}, {86.0f, 86.0f});
    // The coin covers 12 to 98 inside the pill, so the amount, which starts at 106, has a gap of
    // 8. A wider coin means moving the amount too.
    auto& iconImage = AddImage(icon, Icon("coin"), kGold, false);
    SceneObject& amount = Placed(o, "Amount", {0.0f, 0.5f}, {106.0f, 0.0f}, {150.0f, 90.0f});
    auto& text = AddText(amount, "0", 56.0f, kWhite, true);
    auto* m = o.AddComponent<Talwick::TalwickUi::MoneyIndicator>();
    m->Icon = &iconImage;
    m->_collectibleAmountText = &text;
    m->_showWithAbbrevation = true;
    // The indicator gets the burst whose emitter plays when enabled, not the floating particle,
    // whose emitter has that switched off.
    m->ParticlesPrefab = GameUiLayout::CoinBurstTemplate();
    return *m;
}

void BuildMainMenu(SceneObject& panels) {
    SceneObject& root = Stretched(panels, "MainMenuPanel");
    // The menu hides the 3D scene wholly: the renderer need not shade it, nor bloom and smooth
    // it, under the map (most of a frame's cost on a software GPU).
    AddImage(root, nullptr, kBackdrop).hidesScene = true;
    auto* panel = root.AddComponent<MainMenuPanel>();
    panel->OpeningAnimationType = Talwick::TalwickUi::AnimationTypes::FadeInOut;
    panel->openingAnimationDuration = 0.25f;

    // The map's area lies between the header and the buttons (play, and over it the daily and
    // endless row with the streak); its window (the mask) is a whole number of rows tall, so that
    // no button is ever cut by its edges (LevelsMenuElement sizes it to the screen).
    constexpr float kButtonsHeight = 520.0f;
    SceneObject& area = Stretched(root, "LevelMapArea");
    RectOf(area).SetSizeDelta({0.0f, -(kButtonsHeight + 240.0f)});
    RectOf(area).SetAnchoredPosition({0.0f, (kButtonsHeight - 240.0f) * 0.5f});
    SceneObject& map = Node(area, "LevelMap");
    RectOf(map).SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    RectOf(map).SetSizeDelta({0.0f, GameUiLayout::kLevelElementHeight * 5.0f});
    map.AddComponent<engine::ui::RectMask>();
    // The scroll's origin, placed so that the rows of the map's scroll positions (multiples of
    // the row height plus 400) begin just inside the window's lower edge.
    SceneObject& origin = Node(map, "MapOrigin");
    RectOf(origin).Place({0.5f, 0.0f}, {0.0f, GameUiLayout::kMapOriginHeight}, {1080.0f, 0.0f});
    SceneObject& scroll = Node(origin, "MapContent");
    RectOf(scroll).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    RectOf(scroll).SetPivot({0.5f, 0.0f});
    RectOf(scroll).SetSizeDelta({1080.0f, GameUiLayout::kLevelElementHeight});
    auto* levels = map.AddComponent<LevelsMenuElement>();
    levels->_mapArea = &RectOf(area);
    levels->_mapWindow = &RectOf(map);
    levels->_levelButtonsContent = &scroll;
    levels->_mapScroll = &RectOf(scroll);
    levels->_levelSelectionElementPrefab = GameUiLayout::LevelButtonTemplate();
    panel->_levelsMenuElement = levels;

    SceneObject& header = Placed(root, "Header", {0.5f, 1.0f}, {0.0f, 0.0f}, {1080.0f, 240.0f});
    RectOf(header).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    RectOf(header).SetPivot({0.5f, 1.0f});
    RectOf(header).SetSizeDelta({0.0f, 240.0f});
    AddImage(header, nullptr, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f), false);
    // Centred; its text keeps clear of the coin pill (to 310) and the settings button (from 890).
    SceneObject& title = Placed(header, "Title", {0.5f, 0.5f}, {0.0f, -20.0f}, {520.0f, 120.0f});
    AddText(title, "Tanglewire", 68.0f, kWhite, true);
    CoinIndicator(header);
    panel->_settingsButton = &IconButton(header, "SettingsButton", {1.0f, 1.0f}, {-40.0f, -45.0f},
                                         150.0f, kBlue, "gear");

    // The shop, beside the play button: a round button with its name under it.
    panel->_shopButton =
        &IconButton(root, "ShopButton", {0.0f, 0.0f}, {60.0f, 200.0f}, 150.0f, kShopOrange, "shop");
    SceneObject& shopLabel =
        Placed(root, "ShopLabel", {0.0f, 0.0f}, {35.0f, 120.0f}, {200.0f, 70.0f});
    AddText(shopLabel, "Shop", 48.0f, kWhite, true);
    // My levels on the other side of the play button, as the shop is on this one.
    panel->_myLevelsButton =
        &IconButton(root, "MyLevelsButton", {1.0f, 0.0f}, {-60.0f, 200.0f}, 150.0f, kGreen, "list");
    SceneObject& myLevelsLabel =
        Placed(root, "MyLevelsLabel", {1.0f, 0.0f}, {-10.0f, 120.0f}, {260.0f, 70.0f});
    AddText(myLevelsLabel, "My levels", 48.0f, kWhite, true);
    // The editor above My levels, at the map's right edge, clear of its route and figures.
    panel->_editorButton = &IconButton(root, "EditorButton", {1.0f, 0.0f}, {-60.0f, 620.0f}, 150.0f,
                                       kShopOrange, "pencil");
    SceneObject& editorLabel =
        Placed(root, "EditorLabel", {1.0f, 0.0f}, {-35.0f, 540.0f}, {200.0f, 70.0f});
    AddText(editorLabel, "Make", 48.0f, kWhite, true);
    panel->_playButtonAddOn = &AddOnButton(root, "PlayButton", {0.5f, 0.0f}, {0.0f, 150.0f},
                                           {560.0f, 180.0f}, kGreen, "PLAY");
    // The day's puzzle on the left, always there; endless on the right once the campaign is done.
    panel->_dailyButtonAddOn = &AddOnButton(root, "DailyButton", {0.5f, 0.0f}, {-250.0f, 370.0f},
                                            {440.0f, 150.0f}, kDailyPurple, "DAILY");
    SceneObject& streak =
        Placed(root, "DailyStreak", {0.5f, 0.0f}, {-250.0f, 485.0f}, {440.0f, 60.0f});
    panel->_dailyStreakText = &AddText(streak, "", 44.0f, kWhite, true);
    panel->_endlessButtonAddOn = &AddOnButton(root, "EndlessButton", {0.5f, 0.0f}, {250.0f, 370.0f},
                                              {440.0f, 150.0f}, kBlue, "ENDLESS");
}

// A popup card with a title; the card itself swallows taps so that only the backdrop closes it.
SceneObject& PopupCard(SceneObject& parent, const std::string& name, glm::vec2 size,
                       const std::string& title, glm::vec2 anchor = {0.5f, 0.5f},
                       glm::vec2 position = {0.0f, 0.0f}) {
    SceneObject& o = Placed(parent, name, anchor, position, size);
    AddImage(o, Rounded(60.0f), kCard);
    // BuildPopups looks this child up by the name "Title" to move it on the victory card and
    // dereferences the result, so the name has to stay the same in both places.
    SceneObject& t = Placed(o, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {size.x - 300.0f, 120.0f});
    AddText(t, title, 72.0f, kInk, true);
    return o;
}

// A template because it only needs the popup type to have these six fields. Call it before setting
// anything that should differ for one popup, since it overwrites all six.
template <class Popup>
void PopupDefaults(Popup& p) {
    p.OpeningAnimationType = Talwick::TalwickUi::AnimationTypes::ShrinkToCenter;
    // OutBack runs slightly past its end value and settles back, which gives the card a small
    // bounce as it opens. Closing uses a plain ease and takes 0.2 instead of 0.3.
    p.openingEaseType = engine::Ease::OutBack;
    p.openingAnimationDuration = 0.3f;
    p.ClosingAnimationType = Talwick::TalwickUi::AnimationTypes::ShrinkToCenter;
    p.closingEaseType = engine::Ease::InQuad;
    p.closingAnimationDuration = 0.2f;
}

// Toggle may be any component with the fields _selfButton, _enabledIcon and _disabledIcon. The row
// wires them and leaves the click and the saved setting to that component.
template <class Toggle>
void ToggleRow(SceneObject& card, const std::string& name, float y, const std::string& label,
               const std::string& onIcon, const std::string& offIcon) {
    SceneObject& row = Placed(card, name, {0.5f, 0.5f}, {0.0f, y}, {640.0f, 170.0f});
    AddImage(row, Rounded(85.0f), glm::vec4(0.9f, 0.89f, 0.86f, 1.0f));
    auto* b = row.AddComponent<engine::ui::Button>();
    row.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
    // Left edges: the label from the row's round end; the icon keeps to the right end.
    SceneObject& l = Placed(row, "Label", {0.0f, 0.5f}, {70.0f, 0.0f}, {380.0f, 100.0f});
    // The label spans 70 to 450 of the row's 640 units, while the icons start at 640 - 20 - 130 =
    // 490. A longer label has 40 units to spare before it meets them.
    AddText(l, label, 60.0f, kInk, true).align = engine::ui::TextAlign::Left;
    SceneObject& on = Placed(row, "EnabledIcon", {1.0f, 0.5f}, {-20.0f, 0.0f}, {130.0f, 130.0f});
    AddImage(on, Circle(), kGreen, false);
    AddImage(Stretched(on, "Symbol"), Icon(onIcon), kWhite, false);
    // Has exactly the place and size of the enabled icon. The toggle receives both objects, so a
    // change to one rectangle must be made to the other or the icon would jump on a switch.
    SceneObject& off = Placed(row, "DisabledIcon", {1.0f, 0.5f}, {-20.0f, 0.0f}, {130.0f, 130.0f});
    AddImage(off, Circle(), glm::vec4(0.6f, 0.6f, 0.64f, 1.0f), false);
    AddImage(Stretched(off, "Symbol"), Icon(offIcon), kWhite, false);
    // Added after the button and both icons, whose pointers it is given at once. Its creation
    // callbacks wait until Build activates the canvas, so they find these fields filled.
    auto* t = row.AddComponent<Toggle>();
    t->_selfButton = b;
    t->_enabledIcon = &on;
    t->_disabledIcon = &off;
}

// A pill of the coins held, centred under the top of its card (TOP units down), counting as the
// money indicator counts.
Talwick::TalwickUi::MoneyIndicator& CoinCounter(SceneObject& card, float top, float height) {
    SceneObject& counter = Placed(card, "CoinCounter", {0.5f, 1.0f}, {0.0f, top}, {300.0f, height});
    AddImage(counter, Rounded(height * 0.5f), kInk, false);
    SceneObject& coin = Placed(counter, "Icon", {0.0f, 0.5f}, {10.0f, 0.0f}, {76.0f, 76.0f});
    auto& coinImage = AddImage(coin, Icon("coin"), kGold, false);
    SceneObject& amount = Placed(counter, "Amount", {0.0f, 0.5f}, {100.0f, 0.0f}, {180.0f, 80.0f});
    auto& amountText = AddText(amount, "0", 52.0f, kWhite, true);
    auto* money = counter.AddComponent<Talwick::TalwickUi::MoneyIndicator>();
    money->Icon = &coinImage;
    money->_collectibleAmountText = &amountText;
    money->_showWithAbbrevation = true;
    return *money;
}

void BuildPopups(SceneObject& popups) {
    // Five switch rows, 220 apart, under the title: the card grows by a row's step for each.
    SceneObject& settings = PopupCard(popups, "SettingsPopup", {840.0f, 1560.0f}, "Settings");
    auto* sp = settings.AddComponent<SettingsPopup>();
    PopupDefaults(*sp);
    sp->_closeButton =
        &IconButton(settings, "CloseButton", {1.0f, 1.0f}, {-30.0f, -30.0f},
                    GameUiLayout::kMinTouchTarget, glm::vec4(0.9f, 0.35f, 0.35f, 1.0f), "close");
    ToggleRow<ToggleSoundEffectsButton>(settings, "SoundToggle", 390.0f, "Sound", "speaker",
                                        "speaker_off");
    ToggleRow<ToggleVibrationEffectsButton>(settings, "VibrationToggle", 170.0f, "Vibration",
                                            "vibrate", "vibrate_off");
    ToggleRow<ToggleColorSymbolsButton>(settings, "SymbolsToggle", -50.0f, "Symbols", "sym_diamond",
                                        "sym_diamond");
    ToggleRow<ToggleRopeColoursButton>(settings, "RopeColoursToggle", -270.0f, "Rope colours",
                                       "sym_circle", "sym_circle");
    ToggleRow<ToggleMotionButton>(settings, "MotionToggle", -490.0f, "Motion", "play", "play");

    // The win is shown on the lit picture: the card sits low, under the figure (the picture
    // camera leaves the lower part of the screen to it), and the background is not dimmed.
    SceneObject& victory = PopupCard(popups, "VictoryPopup", GameUiLayout::kVictoryCardSize, "",
                                     {0.5f, 0.0f}, {0.0f, GameUiLayout::kVictoryCardBottom});
    // The figure's name, below the star that sits on the card's top edge (each element is
    // placed by its top edge).
    SceneObject& figureTitle = *victory.Find("Title");
    RectOf(figureTitle).SetAnchoredPosition({0.0f, -110.0f});
    auto* vp = victory.AddComponent<VictoryPopup>();
    PopupDefaults(*vp);
    // Grown without overshoot: past its size the card would reach over the figure; the star
    // gives the opening its spring.
    vp->openingEaseType = engine::Ease::OutCubic;
    vp->DimBackground = false;
    // A won level is left only through the button.
    vp->SetBackgroundClose(false);
    vp->_figureText = figureTitle.GetComponent<Text>();
    SceneObject& moves = Placed(victory, "Moves", {0.5f, 1.0f}, {0.0f, -232.0f}, {700.0f, 70.0f});
    vp->_movesText = &AddText(moves, "", 50.0f, kInk);
    SceneObject& starLine =
        Placed(victory, "StarLine", {0.5f, 1.0f}, {0.0f, -302.0f}, {700.0f, 64.0f});
    vp->_starText = &AddText(starLine, "", 44.0f, kInkSoft, true);
    SceneObject& badge = Placed(victory, "Badge", {0.5f, 1.0f}, {0.0f, 0.0f}, {170.0f, 170.0f});
    RectOf(badge).SetPivot({0.5f, 0.5f});  // astride the top edge
    AddImage(badge, Circle(), kInk, false);
    SceneObject& star = Stretched(badge, "Star");
    RectOf(star).SetSizeDelta({-30.0f, -30.0f});
    AddImage(star, Icon("star"), kGold, false);
    SceneObject& starEmpty = Stretched(badge, "StarEmpty");
    RectOf(starEmpty).SetSizeDelta({-30.0f, -30.0f});
    AddImage(starEmpty, Icon("star"), glm::vec4(0.45f, 0.47f, 0.55f, 1.0f), false);
    starEmpty.SetActive(false);
    vp->_star = &star;
    vp->_starEmpty = &starEmpty;
    // The coins the win paid fly into this counter.
    auto* money = &CoinCounter(victory, -385.0f, 90.0f);
    money->ParticlesPrefab = GameUiLayout::CoinBurstTemplate();
    vp->_coinCounter = money;
    vp->_startNextLevelButtonAddOn =
        &AddOnButton(victory, "NextLevelButton", {0.5f, 0.0f}, {0.0f, 50.0f}, {600.0f, 160.0f},
                     kGreen, "CONTINUE");
}

// The shop's card: the coins to spend, then a row per board theme of the item catalogue.
void BuildShop(SceneObject& popups) {
    using Talwick::TalwickData::BoardThemes;
    const auto themes = BoardThemes::All();
    constexpr float kRowHeight = 190.0f, kRowGap = 24.0f, kTop = 380.0f;
    const float height = kTop + static_cast<float>(themes.size()) * (kRowHeight + kRowGap) + 60.0f;
    SceneObject& shop =
        PopupCard(popups, "ShopPopup", {900.0f, std::max(height, 700.0f)}, "Board themes");
    auto* sp = shop.AddComponent<ShopPopup>();
    PopupDefaults(*sp);
    sp->_closeButton =
        &IconButton(shop, "CloseButton", {1.0f, 1.0f}, {-30.0f, -30.0f},
                    GameUiLayout::kMinTouchTarget, glm::vec4(0.75f, 0.2f, 0.2f, 1.0f), "close");
    CoinCounter(shop, -235.0f, 96.0f);

    SceneObject& list = Stretched(shop, "Themes");
    const glm::vec4 levelBoard{0.58f, 0.60f, 0.64f, 1.0f};  // the levels' own board and rope
    const glm::vec4 levelRope{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const auto& theme = *themes[i];
        const float top = -kTop - static_cast<float>(i) * (kRowHeight + kRowGap);
        SceneObject& row =
            Placed(list, theme.Id.Value(), {0.5f, 1.0f}, {0.0f, top}, {800.0f, kRowHeight});
        AddImage(row, Rounded(40.0f), glm::vec4(0.9f, 0.89f, 0.86f, 1.0f), false);
        // The look: the board's colour with a rope across it.
        SceneObject& swatch = Placed(row, "Swatch", {0.0f, 0.5f}, {25.0f, 0.0f}, {140.0f, 140.0f});
        AddImage(swatch, Rounded(24.0f), theme.BoardColor.value_or(levelBoard), false);
        SceneObject& rope = Placed(swatch, "Rope", {0.5f, 0.5f}, {0.0f, 0.0f}, {112.0f, 26.0f});
        AddImage(rope, Rounded(13.0f), theme.RopeColor.value_or(levelRope), false);
        SceneObject& name = Placed(row, "Name", {0.0f, 0.5f}, {195.0f, 0.0f}, {300.0f, 90.0f});
        AddText(name, theme.DisplayName, 56.0f, kInk, true).align = engine::ui::TextAlign::Left;
        // The one button: buy (a price beside a coin), use, or in use.
        constexpr glm::vec2 kAction{270.0f, 150.0f};
        SceneObject& action = Placed(row, "Action", {1.0f, 0.5f}, {-20.0f, 0.0f}, kAction);
        Image& shadow = AddImage(action, Rounded(kAction.y * 0.5f), kGreen);
        action.AddComponent<engine::ui::Button>();
        action.AddComponent<engine::ui::EventTrigger>();
        SceneObject& face = Stretched(action, "Face");
        RectOf(face).SetSizeDelta({0.0f, -10.0f});
        RectOf(face).SetAnchoredPosition({0.0f, 5.0f});
        Image& faceImage = AddImage(face, Rounded(kAction.y * 0.5f), kGreen, false);
        SceneObject& priceCoin = Placed(face, "Coin", {0.0f, 0.5f}, {30.0f, 0.0f}, {64.0f, 64.0f});
        Image& priceCoinImage = AddImage(priceCoin, Icon("coin"), kGold, false);
        Text& label = Label(face, "", 50.0f, kWhite, true);
        auto* addOn = action.AddComponent<Talwick::TalwickUi::ButtonAddOn>();
        addOn->_buttonInnerObject = &RectOf(face);
        addOn->_buttonInnerObjectPressedYPosition = -2.0f;
        addOn->Setup();
        action.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
        ShopPopup::ThemeRow r;
        r.id = theme.Id;
        r.price = theme.Price.Amount();
        r.action = addOn;
        r.actionFace = &faceImage;
        r.actionShadow = &shadow;
        r.actionText = &label;
        r.coin = &priceCoinImage;
        sp->_rows.push_back(r);
    }
}

void BuildGuide(SceneObject& canvas) {
    SceneObject& guide = Stretched(canvas, "Guide");
    auto* g = guide.AddComponent<GuideUIController>();
    SceneObject& visual = Stretched(guide, "VisualContainer");
    // The guide's line stands in the level bar, right of the back button, where the stage and
    // the moves stand otherwise (the bar hides them meanwhile): never over the board, which the
    // camera frames between the bar's strips, on any screen.
    SceneObject& pill = Placed(visual, "TutorialPill", {0.5f, 1.0f},
                               {125.0f, -GameUiLayout::kGuideTextTop}, {750.0f, 108.0f});
    AddImage(pill, Rounded(20.0f), glm::vec4(0.09f, 0.07f, 0.12f, 1.0f), false);
    SceneObject& text = Stretched(pill, "TutorialText");
    auto& t = AddText(text, "", 40.0f, glm::vec4(1.0f, 0.86f, 0.45f, 1.0f), true);
    SceneObject& hand =
        Placed(visual, "TutorialHand", {0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 170.0f});
    RectOf(hand).SetPivot({0.3f, 0.9f});  // the fingertip
    AddImage(hand, Icon("hand"), kWhite, false);
    SceneObject& restart =
        Placed(guide, "RestartAnchor", {1.0f, 1.0f}, {-115.0f, -115.0f}, {150.0f, 150.0f});
    g->_visualContainer = &visual;
    g->_tutorialHand = &RectOf(hand);
    g->_tutorialText = &t;
    g->_restartButton = &RectOf(restart);
    visual.SetActive(false);
}

// Just below the level bar, over everything but the crossfade: a dark pill with the store's words.
void BuildSaveNotice(SceneObject& canvas) {
    SceneObject& root = Stretched(canvas, "SaveNotice");
    auto* notice = root.AddComponent<SaveNotice>();
    // Between the level bar (230 high) and the guide's text below it, one line wide enough for the
    // longest of the store's sentences.
    SceneObject& visual = Placed(root, "Visual", {0.5f, 1.0f}, {0.0f, -272.0f}, {1040.0f, 76.0f});
    AddImage(visual, Rounded(38.0f), glm::vec4(0.55f, 0.10f, 0.10f, 0.92f), false);
    notice->_visual = &visual;
    notice->_text = &Label(visual, "", 34.0f, kWhite, true);
    visual.SetActive(false);
}

}  // namespace

std::shared_ptr<const engine::ObjectTemplate> GameUiLayout::LevelButtonTemplate() {
    static auto t = engine::ObjectTemplate::FromBuilder("LevelSelectionElement", [](SceneObject&
                                                                                        root) {
        root.SetLayer(engine::ui::kUiLayer);
        auto* r = root.AddComponent<RectTransform>();
        r->SetSizeDelta({kLevelElementHeight, kLevelElementHeight});
        SceneObject& route = Stretched(root, "Route");
        auto* rb = route.AddComponent<LevelButtonRoute>();
        for (int k = 0; k < 3; ++k) {
            SceneObject& dot =
                Placed(route, "Dot" + std::to_string(k), {0.5f, 0.5f}, {0, 0}, {28.0f, 28.0f});
            Image& img = AddImage(dot, nullptr, kWhite, false);
            if (k == 0) {
                rb->_dotImage = &img;
            } else {
                rb->_moreDotImages.push_back(&img);
            }
        }
        // The selected level's ring, behind its button: it stays while the pulse comes and goes.
        SceneObject& mark = Placed(root, "SelectedMark", {0.5f, 0.5f}, {0, 0}, {204.0f, 204.0f});
        AddImage(mark, Circle(), glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), false);
        SceneObject& markInner = Stretched(mark, "Inner");
        RectOf(markInner).SetSizeDelta({-20.0f, -20.0f});
        AddImage(markInner, Circle(), kBackdrop, false);
        mark.SetActive(false);
        SceneObject& button = Placed(root, "Button", {0.5f, 0.5f}, {0, 0}, {160.0f, 160.0f});
        Image& bg = AddImage(button, nullptr, kWhite);
        auto* b = button.AddComponent<engine::ui::Button>();
        button.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
        SceneObject& number = Stretched(button, "Number");
        Text& text = AddText(number, "1", 60.0f, kInk, true);
        // Under the number, which makes room for it (LevelSelectionElement).
        SceneObject& lock = Placed(button, "Lock", {0.5f, 0.0f}, {0.0f, 14.0f}, {44.0f, 44.0f});
        AddImage(lock, Icon("lock"), kInk, false);
        // Once won: the lit figure, small, on a dark square beside the button (the side is set
        // per level by the map).
        SceneObject& thumb = Placed(root, "Thumbnail", {0.5f, 0.5f}, {-160.0f, 0.0f},
                                    {GameUiLayout::kThumbnailSize, GameUiLayout::kThumbnailSize});
        RectOf(thumb).SetPivot({0.5f, 0.5f});
        RectOf(thumb).SetAnchoredPosition({-160.0f, 0.0f});
        AddImage(thumb, Rounded(22.0f), glm::vec4(0.02f, 0.02f, 0.04f, 1.0f), false);
        thumb.SetActive(false);
        auto* e = root.AddComponent<LevelSelectionElement>();
        e->_thumbnail = &thumb;
        e->SelfButton = b;
        e->_levelButtonRoute = rb;
        e->_backgroundImage = &bg;
        e->_levelNumberText = &text;
        e->_lockIcon = &lock;
        e->_selectionMark = &mark;
        // Won within par: a gold star on a dark disc, out on the button's corner, clear of the
        // number ("26" ends 40 units short of the button's right edge, 58 below its top).
        SceneObject& star = Placed(button, "ParStar", {1.0f, 1.0f}, {22.0f, 22.0f}, {64.0f, 64.0f});
        AddImage(star, Circle(), kInk, false);
        AddImage(Stretched(star, "Symbol"), Icon("star"), kGold, false);
        star.SetActive(false);
        auto* badge = root.AddComponent<ParStarBadge>();
        badge->_element = e;
        badge->_star = &star;
    });
    return t;
}

std::shared_ptr<const engine::ObjectTemplate> GameUiLayout::FloatingTextTemplate() {
    static auto t = engine::ObjectTemplate::FromBuilder("FloatingText", [](SceneObject& root) {
        root.SetLayer(engine::ui::kUiLayer);
        auto* r = root.AddComponent<RectTransform>();
        r->SetSizeDelta({400.0f, 80.0f});
        auto* group = root.AddComponent<engine::ui::CanvasGroup>();
        // The text floats over the rest of the UI, and without this it would catch touches meant
        // for the buttons below.
        group->blocksRaycasts = false;
        SceneObject& icon = Placed(root, "Icon", {0.0f, 0.5f}, {40.0f, 0.0f}, {64.0f, 64.0f});
        Image& iconImage = AddImage(icon, nullptr, kWhite, false);
        SceneObject& text = Stretched(root, "Text");
        Text& txt = AddText(text, "", 30.0f, kWhite, true);
        auto* e = root.AddComponent<Talwick::TalwickUi::FloatingTextUiElement>();
        e->SelfRectTransform = r;
        e->_icon = &iconImage;
        e->_text = &txt;
        e->_canvasGroup = group;
    });
    return t;
}

std::shared_ptr<const engine::ObjectTemplate> GameUiLayout::FloatingParticleTemplate() {
    static auto t = engine::ObjectTemplate::FromBuilder("FloatingParticle", [](SceneObject& root) {
        root.SetLayer(engine::ui::kUiLayer);
        root.AddComponent<RectTransform>()->SetSizeDelta({10.0f, 10.0f});
        auto* e = root.AddComponent<engine::ui::UiParticleEmitter>();
        e->sprite = Icon("coin");
        // Creating this particle does not start it, unlike the coin burst. Whoever creates one has
        // to start the emitter.
        e->playOnEnable = false;
    });
    return t;
}

std::shared_ptr<const engine::ObjectTemplate> GameUiLayout::CoinBurstTemplate() {
    static auto t = engine::ObjectTemplate::FromBuilder("CoinBurst", [](SceneObject& root) {
        root.SetLayer(engine::ui::kUiLayer);
        root.AddComponent<RectTransform>()->SetSizeDelta({10.0f, 10.0f});
        auto* e = root.AddComponent<engine::ui::UiParticleEmitter>();
        e->sprite = Icon("coin");
        e->trailColor = kGold;
        e->emissionCount = 5.0f;
        // The burst's user has nothing to start: it plays once it is created and active.
        e->playOnEnable = true;
    });
    return t;
}

GameUiLayout::Band GameUiLayout::LitFigureBand(glm::ivec2 screenPixels) {
    const glm::vec2 px = glm::max(glm::vec2(screenPixels), glm::vec2(1.0f));
    const float scale = engine::ui::Canvas::ScaleFor(px);
    constexpr float kGlow = 0.04f;  // of the screen's height, each side
    const float top = 1.0f - LevelBar::kTopBarHeight * scale / px.y - kGlow;
    Band band{{kGlow, 0.0f}, {1.0f - kGlow, top}};
    if (CardBesideFigure(screenPixels)) {
        band.lo.y = LevelBar::kBottomBarHeight * scale / px.y + kGlow;
        band.hi.x = 1.0f - (kVictoryCardSize.x + 2.0f * kVictoryCardSide) * scale / px.x - kGlow;
    } else {
        band.lo.y = kVictoryCardReach * scale / px.y + kGlow;
    }
    band.hi = glm::max(band.hi, band.lo + glm::vec2(0.1f));
    return band;
}

void GameUiLayout::PlaceVictoryCard(RectTransform& card, glm::ivec2 screenPixels) {
    if (CardBesideFigure(screenPixels)) {
        // The card's middle a little below the screen's: its star stays clear of the top bar.
        card.Place({1.0f, 0.5f}, {-kVictoryCardSide, -40.0f}, kVictoryCardSize);
    } else {
        card.Place({0.5f, 0.0f}, {0.0f, kVictoryCardBottom}, kVictoryCardSize);
    }
}

Talwick::TalwickUi::ButtonAddOn& GameUiLayout::PillButton(SceneObject& parent,
                                                          const std::string& name, glm::vec2 anchor,
                                                          glm::vec2 pos, glm::vec2 size,
                                                          glm::vec4 color,
                                                          const std::string& text) {
    return AddOnButton(parent, name, anchor, pos, size, color, text);
}

engine::ui::Button& GameUiLayout::RoundButton(SceneObject& parent, const std::string& name,
                                              glm::vec2 anchor, glm::vec2 pos, float size,
                                              glm::vec4 color, const std::string& icon) {
    return IconButton(parent, name, anchor, pos, size, color, icon);
}

void GameUiLayout::Build(Talwick::TalwickUi::TalUIManager& manager) {
    SceneObject& owner = manager.Owner();
    // Built inactive, so that every component's creation callbacks run once its references are
    // set.
    SceneObject& canvas = Node(owner, "Canvas");
    canvas.SetActive(false);
    canvas.AddComponent<engine::ui::Canvas>();

    // Under every panel and popup, over the 3D scene: the colour symbols on the picture.
    Stretched(canvas, "ColorSymbols").AddComponent<ColorSymbolOverlay>();
    SceneObject& panels = Stretched(canvas, "Panels");
    BuildMainMenu(panels);
    EditorPanel::Build(panels);
    SceneObject& levelPanel = Stretched(panels, "LevelPanel");
    levelPanel.AddComponent<LevelPanel>();
    LevelBar::Build(levelPanel);
    MyLevelsPanel::Build(panels);

    SceneObject& popups = Stretched(canvas, "PopupManager");
    SceneObject& blocker = Stretched(popups, "PopupBackgroundBlocker");
    AddImage(blocker, nullptr, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
    auto* blockerButton = blocker.AddComponent<engine::ui::Button>();
    blocker.SetActive(false);
    BuildPopups(popups);
    BuildShop(popups);

    SceneObject& floating = Stretched(canvas, "FloatingUiObjects");
    auto* floatingController =
        floating.AddComponent<Talwick::TalwickUi::FloatingUiObjectsController>();
    floatingController->_floatingTextPrefab = FloatingTextTemplate();
    floatingController->_floatingParticlePrefab = FloatingParticleTemplate();

    BuildGuide(canvas);
    BuildSaveNotice(canvas);
    SceneObject& pool = Stretched(canvas, "UiPoolContainer");

    SceneObject& crossfade = Stretched(canvas, "Crossfade");
    auto* cf = crossfade.AddComponent<Talwick::TalwickUi::CrossfadeBehaviour>();
    cf->blackenImage = &AddImage(crossfade, nullptr, glm::vec4(0.0f));
    crossfade.SetActive(false);

    manager._mainCanvasRectTransform = &RectOf(canvas);
    manager._popupManager = &RectOf(popups);
    manager._floatingUiObjectsController = floatingController;
    manager.popupBackgroundBlocker = blockerButton;
    manager.UiPoolContainer = &pool;
    canvas.SetActive(true);
}

}  // namespace Game::UISystem::Scripts
