// The My levels page; see MyLevelsPanel.h.
#include "ui/screens/MyLevelsPanel.h"

#include <algorithm>
#include <cmath>

#include "data/MyLevels.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/BackKey.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/CustomSceneManager.h"
#include "level/LevelCode.h"
#include "level/OwnLevelPlay.h"
#include "ui/TalUIManager.h"
#include "ui/TalUiScaleDownOnClickAnimation.h"
#include "ui/UiLinks.h"
#include "ui/screens/UiParts.h"

namespace Game::UISystem::Scripts {
namespace {

using engine::SceneObject;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using Talwick::TalwickData::MyLevels;
using Talwick::TalwickUi::TalUIManager;

using UiParts::AddImage;
using UiParts::kBackdrop;
using UiParts::kBlue;
using UiParts::kCard;
using UiParts::kDisabledAlpha;
using UiParts::kGreen;
using UiParts::kInk;
using UiParts::kInkSoft;
using UiParts::kWhite;
using UiParts::Node;
using UiParts::RectOf;
using UiParts::Rounded;

constexpr glm::vec4 kRowFace{1.0f, 1.0f, 1.0f, 0.08f};
constexpr glm::vec4 kWhiteSoft{0.80f, 0.83f, 0.90f, 1.0f};
// A refused code's message: a warm red that keeps 4.5:1 on the backdrop.
constexpr glm::vec4 kError{1.0f, 0.62f, 0.56f, 1.0f};
// A face with white labels or icons at 4.5:1 or more.
constexpr glm::vec4 kRed{0.70f, 0.18f, 0.16f, 1.0f};
constexpr float kButton = 150.0f;  // GameUiLayout::kMinTouchTarget
constexpr float kHeaderHeight = 220.0f;
// The rows under the list's title, from the top of the column below the header.
constexpr float kFirstRowTop = 800.0f;
constexpr float kRowHeight = 280.0f;
constexpr float kRowGap = 8.0f;
constexpr float kStrokeWidth = 7.0f;
constexpr std::size_t kLongMessage = 100;  // characters
constexpr const char* kFieldPlaceholder = "Tap PASTE, or type a code";

// An element of `size` whose centre stands at `centre` from the anchor point of its parent.
SceneObject& Placed(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 centre, glm::vec2 size) {
    SceneObject& o = UiParts::Placed(parent, name, anchor, centre, size);
    RectOf(o).SetPivot({0.5f, 0.5f});
    return o;
}

Text& AddText(SceneObject& o, const std::string& text, float size, glm::vec4 color, bool bold,
              engine::ui::TextAlign align = engine::ui::TextAlign::Center) {
    auto* t = o.AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->align = align;
    return *t;
}

engine::ui::Button& RoundButton(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                                glm::vec2 pos, glm::vec4 color, const std::string& icon) {
    SceneObject& o = Placed(parent, name, anchor, pos, {kButton, kButton});
    AddImage(o, engine::ui::MakeSprite("Circle", engine::ui::Sprite::Shape::Circle), color, true);
    auto* b = o.AddComponent<engine::ui::Button>();
    SceneObject& i = Node(o, "Icon");
    RectOf(i).Stretch();
    RectOf(i).SetSizeDelta({-kButton * 0.42f, -kButton * 0.42f});
    AddImage(i,
             engine::ui::MakeSprite("Icon_" + icon, engine::ui::Sprite::Shape::Icon, 0.0f,
                                    glm::vec4(1.0f), icon),
             kWhite, false);
    o.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
    return *b;
}

engine::ui::Button& PillButton(SceneObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                               const std::string& label) {
    SceneObject& o = Placed(parent, name, anchor, pos, size);
    AddImage(o, Rounded(size.y * 0.5f), color, true);
    auto* b = o.AddComponent<engine::ui::Button>();
    SceneObject& l = Node(o, "Label");
    RectOf(l).Stretch();
    AddText(l, label, 60.0f, kWhite, true);
    o.AddComponent<Talwick::TalwickUi::TalUiScaleDownOnClickAnimation>();
    return *b;
}

// A button that cannot act now is drawn faded, so that it reads as off.
void SetUsable(engine::ui::Button* button, bool usable) {
    if (!button) return;
    button->SetInteractable(usable);
    const float alpha = usable ? 1.0f : kDisabledAlpha;
    if (auto* img = button->Owner().GetComponent<Image>()) img->color.a = alpha;
}

// A row's text starting at the row's left edge, `top` below its top.
Text& RowText(SceneObject& row, const std::string& name, float left, float top, glm::vec2 size,
              float fontSize, glm::vec4 color, bool bold) {
    SceneObject& o =
        Placed(row, name, {0.0f, 1.0f}, {left + size.x * 0.5f, -top - size.y * 0.5f}, size);
    return AddText(o, "", fontSize, color, bold, engine::ui::TextAlign::Left);
}

// The code in lines of kCodeLineLength: a code has no blanks to break at.
std::string CodeLines(const std::string& code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); i += MyLevelsPanel::kCodeLineLength) {
        if (!out.empty()) out += '\n';
        out += code.substr(i, MyLevelsPanel::kCodeLineLength);
    }
    return out;
}

// What the field keeps of outside text (a paste, the keyboard, the page's address): printable
// ASCII, which is all a code or a link is made of. Any other character becomes one '?', so the
// code reader still names its place; line breaks and tabs become blanks, which it trims.
std::string FieldText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < engine::input::TextInput::kMaxText;
         ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c == '\t' || c == '\n' || c == '\r') {
            out += ' ';
        } else if ((c & 0xC0) != 0x80) {
            out += '?';  // a control character, or the first byte of a UTF-8 sequence
        }
    }
    return out;
}

// The end of a long field: what was typed last is what the player looks at.
std::string FieldView(const std::string& field) {
    constexpr std::size_t kShown = 34;
    if (field.size() <= kShown) return field;
    return "..." + field.substr(field.size() - kShown);
}

// The figure the level's cables draw, in place of the one drawn before.
void DrawFigure(SceneObject& frame, const Game::Level::PictureData& picture) {
    for (SceneObject* child : std::vector<SceneObject*>(frame.Children()))
        frame.GetRuntime().DestroyImmediate(child);
    UiParts::DrawFigure(frame, picture, kStrokeWidth);
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool InMenu() {
    return Talwick::CustomSceneManager::CurrentSceneName() ==
               Talwick::CustomSceneManager::MainMenuSceneName &&
           !Talwick::CustomSceneManager::IsChangingScene();
}

engine::input::TextInput* Keyboard() {
    if (!engine::Runtime::HasCurrent()) return nullptr;
    return &engine::Runtime::Current().GetService<engine::input::TextInput>();
}

}  // namespace

MyLevelsPanel::State& MyLevelsPanel::Current() {
    return engine::ResettableStatic<State, struct MyLevelsPanelStateOwner>();
}

void MyLevelsPanel::Build(SceneObject& panels) {
    SceneObject& root = Node(panels, "MyLevelsPanel");
    RectOf(root).Stretch();
    AddImage(root, nullptr, kBackdrop, true).hidesScene = true;
    auto* panel = root.AddComponent<MyLevelsPanel>();
    panel->OpeningAnimationType = Talwick::TalwickUi::AnimationTypes::FadeInOut;
    panel->openingAnimationDuration = 0.25f;

    SceneObject& header = Node(root, "Header");
    RectOf(header).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    RectOf(header).SetPivot({0.5f, 1.0f});
    RectOf(header).SetSizeDelta({0.0f, kHeaderHeight});
    AddImage(header, nullptr, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f), false);
    panel->_backButton =
        &RoundButton(header, "BackButton", {0.0f, 0.5f}, {120.0f, 0.0f}, kBlue, "back");
    AddText(Placed(header, "Title", {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 120.0f}), "My levels",
            68.0f, kWhite, true);

    // Everything else in a column under the header, placed by centres from its top.
    SceneObject& body = Node(root, "Body");
    RectOf(body).Place({0.5f, 1.0f}, {0.0f, -kHeaderHeight}, {1000.0f, 1920.0f - kHeaderHeight});
    auto at = [](float fromTop) { return glm::vec2(0.0f, -fromTop); };
    // Two columns of the body's size: one above the other on a portrait screen, side by side on
    // a landscape one, where the list would run off the bottom (Arrange).
    auto column = [&body](const char* name) -> SceneObject& {
        SceneObject& c = Node(body, name);
        RectOf(c).Place({0.5f, 1.0f}, {0.0f, 0.0f}, {1000.0f, 1920.0f - kHeaderHeight});
        return c;
    };
    SceneObject& entry = column("Entry");
    SceneObject& list = column("List");
    panel->_entryColumn = &entry;
    panel->_listColumn = &list;

    // The paste field and what opening a code says.
    SceneObject& field = Placed(entry, "CodeField", {0.5f, 1.0f}, at(100.0f), {1000.0f, 120.0f});
    AddImage(field, Rounded(30.0f), kCard, true);
    panel->_fieldText =
        &AddText(Placed(field, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, 100.0f}),
                 kFieldPlaceholder, 46.0f, kInkSoft, false, engine::ui::TextAlign::Left);
    panel->_pasteButton = &PillButton(entry, "PasteButton", {0.5f, 1.0f}, {-255.0f, -255.0f},
                                      {490.0f, kButton}, kBlue, "PASTE");
    panel->_openButton = &PillButton(entry, "OpenButton", {0.5f, 1.0f}, {255.0f, -255.0f},
                                     {490.0f, kButton}, kGreen, "OPEN");
    panel->_messageText =
        &AddText(Placed(entry, "Message", {0.5f, 1.0f}, at(400.0f), {1000.0f, 140.0f}), "", 38.0f,
                 kWhiteSoft, false);

    // The level opened last, until it is kept.
    SceneObject& opened = Placed(entry, "OpenedRow", {0.5f, 1.0f}, at(525.0f), {1000.0f, 160.0f});
    AddImage(opened, Rounded(40.0f), kRowFace, false);
    panel->_openedRow = &opened;
    panel->_openedText =
        &AddText(Placed(opened, "Text", {0.0f, 0.5f}, {250.0f, 0.0f}, {460.0f, 120.0f}), "", 44.0f,
                 kWhite, true, engine::ui::TextAlign::Left);
    panel->_playOpenedButton =
        &RoundButton(opened, "PlayButton", {1.0f, 0.5f}, {-360.0f, 0.0f}, kGreen, "play");
    panel->_keepButton = &PillButton(opened, "KeepButton", {1.0f, 0.5f}, {-140.0f, 0.0f},
                                     {250.0f, kButton}, kGreen, "KEEP");

    // The kept levels, a page of rows at a time; the pager beside the list's title.
    panel->_listTitle =
        &AddText(Placed(list, "ListTitle", {0.5f, 1.0f}, {-200.0f, -700.0f}, {600.0f, 70.0f}), "",
                 46.0f, kWhite, true, engine::ui::TextAlign::Left);
    panel->_previousButton =
        &RoundButton(list, "PreviousButton", {1.0f, 1.0f}, {-330.0f, -700.0f}, kBlue, "back");
    panel->_pageText =
        &AddText(Placed(list, "PageText", {1.0f, 1.0f}, {-205.0f, -700.0f}, {100.0f, 70.0f}), "",
                 40.0f, kWhite, true);
    panel->_nextButton =
        &RoundButton(list, "NextButton", {1.0f, 1.0f}, {-80.0f, -700.0f}, kBlue, "play");
    panel->_emptyText =
        &AddText(Placed(list, "EmptyText", {0.5f, 1.0f}, at(870.0f), {1000.0f, 90.0f}),
                 "Levels you keep or make are listed here", 40.0f, kWhiteSoft, false);
    for (int i = 0; i < kRowsPerPage; ++i) {
        Row row;
        const float top = kFirstRowTop + static_cast<float>(i) * (kRowHeight + kRowGap);
        SceneObject& r = Placed(list, "Row" + std::to_string(i + 1), {0.5f, 1.0f},
                                at(top + kRowHeight * 0.5f), {1000.0f, kRowHeight});
        AddImage(r, Rounded(40.0f), kRowFace, false);
        row.root = &r;
        row.figure = &Placed(r, "Figure", {0.0f, 1.0f}, {90.0f, -85.0f}, {140.0f, 140.0f});
        AddImage(*row.figure, Rounded(24.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), false);
        row.title = &RowText(r, "Title", 180.0f, 20.0f, {310.0f, 70.0f}, 48.0f, kWhite, true);
        row.detail =
            &RowText(r, "Detail", 180.0f, 92.0f, {310.0f, 56.0f}, 34.0f, kWhiteSoft, false);
        row.code =
            &RowText(r, "Code", 30.0f, 166.0f, {940.0f, 100.0f}, kCodeFontSize, kWhiteSoft, false);
        row.play = &RoundButton(r, "PlayButton", {1.0f, 1.0f}, {-425.0f, -85.0f}, kGreen, "play");
        row.copy = &RoundButton(r, "CopyButton", {1.0f, 1.0f}, {-250.0f, -85.0f}, kBlue, "copy");
        row.remove = &RoundButton(r, "DeleteButton", {1.0f, 1.0f}, {-85.0f, -85.0f}, kRed, "close");
        panel->_rows.push_back(row);
    }
}

void MyLevelsPanel::Arrange() {
    if (!_entryColumn || !_listColumn || !engine::Runtime::HasCurrent()) return;
    const auto& screen = engine::Runtime::Current().screen;
    const glm::vec2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
    if (pixels == _arrangedFor) return;
    _arrangedFor = pixels;
    const glm::vec2 canvas = pixels / engine::ui::Canvas::ScaleFor(pixels);
    auto& entry = _entryColumn->GetTransform();
    auto& list = _listColumn->GetTransform();
    if (canvas.x <= canvas.y) {
        _rowsPerPage = kRowsPerPage;
        for (engine::SceneObject* c : {_entryColumn, _listColumn}) {
            RectOf(*c).SetAnchoredPosition({0.0f, 0.0f});
        }
        entry.SetLocalScale(glm::vec3(1.0f));
        list.SetLocalScale(glm::vec3(1.0f));
    } else {
        // Side by side, the list raised to the field's height with fewer rows a page, both
        // shrunk as far as the width (or the height) needs.
        _rowsPerPage = kRowsPerPageWide;
        constexpr float kGap = 40.0f;
        const float listRise = 700.0f - 100.0f;
        const float listHeight =
            kFirstRowTop - listRise + static_cast<float>(kRowsPerPageWide) * (kRowHeight + kRowGap);
        const float scale = std::min({1.0f, (canvas.x - 2.0f * kGap) / (2000.0f + kGap),
                                      (canvas.y - kHeaderHeight - kGap) / listHeight});
        const float x = 500.0f * scale + kGap * 0.5f;
        RectOf(*_entryColumn).SetAnchoredPosition({-x, 0.0f});
        RectOf(*_listColumn).SetAnchoredPosition({x, listRise * scale});
        entry.SetLocalScale(glm::vec3(scale, scale, 1.0f));
        list.SetLocalScale(glm::vec3(scale, scale, 1.0f));
    }
}

void MyLevelsPanel::Initialize() {
    TalPanelBase::Initialize();
    auto on = [this](engine::ui::Button* b, void (MyLevelsPanel::*f)()) {
        if (b) b->onClick.Subscribe([this, f] { (this->*f)(); });
    };
    on(_backButton, &MyLevelsPanel::OnBack);
    on(_pasteButton, &MyLevelsPanel::OnPaste);
    on(_openButton, &MyLevelsPanel::OnOpen);
    on(_keepButton, &MyLevelsPanel::OnKeep);
    on(_playOpenedButton, &MyLevelsPanel::OnPlayOpened);
    if (_previousButton) _previousButton->onClick.Subscribe([this] { TurnPage(-1); });
    if (_nextButton) _nextButton->onClick.Subscribe([this] { TurnPage(1); });
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const int k = static_cast<int>(i);
        if (_rows[i].play) _rows[i].play->onClick.Subscribe([this, k] { OnPlay(k); });
        if (_rows[i].copy) _rows[i].copy->onClick.Subscribe([this, k] { OnCopy(k); });
        if (_rows[i].remove) _rows[i].remove->onClick.Subscribe([this, k] { OnDelete(k); });
    }
}

void MyLevelsPanel::DoBeforeOpening() {
    TalPanelBase::DoBeforeOpening();
    State& s = Current();
    s.deleteAsked.clear();
    // A link that came during a level waits in the field; the file's trouble is said once here.
    if (!s.pendingLink.empty()) {
        s.field = std::exchange(s.pendingLink, {});
        s.message = "A link brought this code: tap OPEN to play it";
        s.messageIsError = false;
    } else if (!MyLevels::Get().Problem().empty() && s.message.empty()) {
        s.message = MyLevels::Get().Problem();
        s.messageIsError = true;
    }
    if (auto* keys = Keyboard()) keys->SetWanted(true);
    Refresh();
}

void MyLevelsPanel::DoBeforeClosing() {
    if (auto* keys = Keyboard()) keys->SetWanted(false);
    TalPanelBase::DoBeforeClosing();
}

// The field takes the keyboard while the page is open: it is the page's only text.
void MyLevelsPanel::Update() {
    // A window turned between portrait and landscape lays the page out again.
    if (_entryColumn) {
        const auto& screen = engine::Runtime::Current().screen;
        if (glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) !=
            _arrangedFor) {
            Refresh();
        }
    }
    // The back key leaves the page as its back button does (a popup over it takes it first).
    auto* ui = TalUIManager::Instance();
    if ((!ui || !ui->CurrentPopup()) &&
        engine::Runtime::Current().GetService<engine::input::BackKey>().Take()) {
        OnBack();
        return;
    }
    auto* keys = Keyboard();
    if (!keys) return;
    State& s = Current();
    bool changed = false;
    if (keys->HasPaste()) {
        // A code is one word: blanks and line breaks round a pasted one are not part of it.
        s.field = FieldText(keys->TakePaste());
        changed = true;
    }
    if (std::string typed = keys->TakeTyped(); !typed.empty()) {
        s.field += FieldText(typed);
        changed = true;
    }
    for (int n = keys->TakeErases(); n > 0 && !s.field.empty(); --n) {
        s.field.pop_back();
        changed = true;
    }
    if (s.field.size() > engine::input::TextInput::kMaxText)
        s.field.resize(engine::input::TextInput::kMaxText);  // typed on and on
    if (changed) Refresh();
    if (keys->TakeSubmit()) OnOpen();
}

void MyLevelsPanel::Refresh() {
    Arrange();
    State& s = Current();
    MyLevels& mine = MyLevels::Get();
    if (_fieldText) {
        _fieldText->text = s.field.empty() ? kFieldPlaceholder : FieldView(s.field);
        _fieldText->color = s.field.empty() ? kInkSoft : kInk;
    }
    if (_messageText) {
        _messageText->text = s.message;
        _messageText->color = s.messageIsError ? kError : kWhiteSoft;
        // A file's trouble names its path: smaller, so that four lines stay under the buttons.
        _messageText->fontSize = s.message.size() > kLongMessage ? 30.0f : 38.0f;
    }
    SetUsable(_openButton, !s.field.empty());
    const bool offerKeep = !s.openedCode.empty() && !mine.Contains(s.openedCode);
    if (_openedRow) _openedRow->SetActive(offerKeep);
    if (_openedText) _openedText->text = s.openedTitle;

    const int count = static_cast<int>(mine.Levels().size());
    const int pages = std::max(1, (count + _rowsPerPage - 1) / _rowsPerPage);
    s.page = std::clamp(s.page, 0, pages - 1);
    if (_listTitle) _listTitle->text = "Kept: " + Plural(count, "level", "levels");
    if (_emptyText) _emptyText->Owner().SetActive(count == 0);
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const int k = static_cast<int>(i);
        ShowRow(_rows[i], k < _rowsPerPage ? s.page * _rowsPerPage + k : -1);
    }
    const bool paged = pages > 1;
    for (engine::ui::Button* b : {_previousButton, _nextButton})
        if (b) b->Owner().SetActive(paged);
    SetUsable(_previousButton, s.page > 0);
    SetUsable(_nextButton, s.page < pages - 1);
    if (_pageText) {
        _pageText->Owner().SetActive(paged);
        _pageText->text = std::to_string(s.page + 1) + " / " + std::to_string(pages);
    }
}

void MyLevelsPanel::ShowRow(Row& row, int index) {
    const auto& levels = MyLevels::Get().Levels();
    const bool shown = index >= 0 && index < static_cast<int>(levels.size());
    if (row.root) row.root->SetActive(shown);
    if (!shown) return;
    const Talwick::TalwickData::MyLevel& level = levels[static_cast<std::size_t>(index)];
    if (row.title) row.title->text = level.title;
    if (row.detail) {
        row.detail->text =
            Plural(level.stages, "stage", "stages") + ", " + Plural(level.ropes, "rope", "ropes");
    }
    if (row.code) row.code->text = CodeLines(level.code);
    if (row.figure && row.drawnCode != level.code) {
        row.drawnCode = level.code;
        if (auto decoded = Game::Level::DecodeLevelCode(level.code); decoded.ok())
            DrawFigure(*row.figure, decoded.value().picture);
    }
}

bool MyLevelsPanel::OpenCode(std::string_view text) {
    State& s = Current();
    auto level = Game::Level::OpenLevelCode(text);
    if (!level.ok()) {
        s.message = level.error();
        s.messageIsError = true;
        return false;
    }
    auto code = Game::Level::EncodeLevelCode(level.value());
    s.openedCode = code.ok() ? code.value() : std::string();
    s.openedTitle =
        level.value().title.empty() ? level.value().picture.figure : level.value().title;
    s.message = "Opened " + s.openedTitle;
    s.messageIsError = false;
    auto& links = Talwick::TalwickUi::UiLinks::Get();
    if (links.playOwnLevel) links.playOwnLevel(level.value(), "MyLevelsPanel");
    return true;
}

void MyLevelsPanel::OpenLink(std::string_view text) {
    State& s = Current();
    auto* ui = TalUIManager::Instance();
    if (!ui || !InMenu()) {
        // During a level (or on the way to one) the link waits for this page.
        s.pendingLink = FieldText(text);
        engine::Log::Info("A level link waits for My levels until the level is left");
        return;
    }
    s.field = FieldText(text);
    if (OpenCode(s.field)) return;
    // Refused: the page says why.
    auto* current = ui->CurrentPanel();
    if (current && current->ContextKey() == "MyLevelsPanel") {
        if (auto* page = dynamic_cast<MyLevelsPanel*>(current)) page->Refresh();
        return;
    }
    ui->CloseCurrentPanel();
    ui->OpenPanelWithName("MyLevelsPanel");
}

void MyLevelsPanel::OpenLinkBeforeStart(std::string_view text) {
    State& s = Current();
    s.startLink = FieldText(text);
    auto level = Game::Level::OpenLevelCode(s.startLink);
    if (!level.ok()) return;  // said once the game runs
    auto code = Game::Level::EncodeLevelCode(level.value());
    s.openedCode = code.ok() ? code.value() : std::string();
    s.openedTitle =
        level.value().title.empty() ? level.value().picture.figure : level.value().title;
    s.message = "Opened " + s.openedTitle;
    Game::Level::RequestOwnLevel(level.value(), "MyLevelsPanel");
}

void MyLevelsPanel::OpenLinkAfterStart() {
    State& s = Current();
    const std::string link = std::exchange(s.startLink, {});
    if (link.empty()) return;
    // A first run went straight into the linked level (its request stands); a later run stands
    // in the main menu, where the link opens as any other.
    // A refused one, on a first run, waits in the field for the page.
    if (InMenu() || !Game::Level::CurrentOwnLevel()) OpenLink(link);
}

void MyLevelsPanel::OnBack() {
    if (auto* ui = TalUIManager::Instance()) {
        ui->CloseCurrentPanel();
        ui->OpenPanelWithName("MainMenuPanel");
    }
}

void MyLevelsPanel::OnPaste() {
    if (auto* keys = Keyboard()) keys->RequestClipboard();
}

void MyLevelsPanel::OnOpen() {
    if (Current().field.empty()) return;
    OpenCode(Current().field);
    Refresh();
}

void MyLevelsPanel::OnKeep() {
    State& s = Current();
    if (s.openedCode.empty()) return;
    auto kept = MyLevels::Get().KeepCode(s.openedCode);
    if (kept.ok()) {
        s.message = "Kept " + s.openedTitle + " in My levels";
        s.messageIsError = false;
        if (!MyLevels::Get().Problem().empty()) {
            s.message = MyLevels::Get().Problem();
            s.messageIsError = true;
        }
        s.openedCode.clear();
        // The page with the new level on it.
        const int count = static_cast<int>(MyLevels::Get().Levels().size());
        s.page = (count - 1) / _rowsPerPage;
    } else {
        s.message = kept.error();
        s.messageIsError = true;
    }
    Refresh();
}

void MyLevelsPanel::OnPlayOpened() {
    if (!Current().openedCode.empty()) OpenCode(Current().openedCode);
}

void MyLevelsPanel::OnPlay(int row) {
    const auto& levels = MyLevels::Get().Levels();
    const int index = Current().page * _rowsPerPage + row;
    if (index < 0 || index >= static_cast<int>(levels.size())) return;
    const std::string code = levels[static_cast<std::size_t>(index)].code;
    // A kept level was checked when it was kept; it goes through the checker again all the
    // same, since the file may have been edited since.
    auto level = Game::Level::OpenLevelCode(code);
    if (!level.ok()) {
        Current().message = level.error();
        Current().messageIsError = true;
        Refresh();
        return;
    }
    auto& links = Talwick::TalwickUi::UiLinks::Get();
    if (links.playOwnLevel) links.playOwnLevel(level.value(), "MyLevelsPanel");
}

void MyLevelsPanel::OnCopy(int row) {
    const auto& levels = MyLevels::Get().Levels();
    const int index = Current().page * _rowsPerPage + row;
    if (index < 0 || index >= static_cast<int>(levels.size())) return;
    const Talwick::TalwickData::MyLevel& level = levels[static_cast<std::size_t>(index)];
    if (auto* keys = Keyboard()) keys->CopyToClipboard(level.code);
    Current().message = "The code of " + level.title + " is on the clipboard";
    Current().messageIsError = false;
    Refresh();
}

void MyLevelsPanel::OnDelete(int row) {
    auto& mine = MyLevels::Get();
    const int index = Current().page * _rowsPerPage + row;
    if (index < 0 || index >= static_cast<int>(mine.Levels().size())) return;
    const Talwick::TalwickData::MyLevel level = mine.Levels()[static_cast<std::size_t>(index)];
    // Deleting cannot be taken back: the first tap asks, a second on the same level deletes.
    if (Current().deleteAsked != level.code) {
        Current().deleteAsked = level.code;
        Current().message = "Tap delete again to delete " + level.title;
        Current().messageIsError = false;
        Refresh();
        return;
    }
    Current().deleteAsked.clear();
    mine.Delete(level.code);
    Current().message = "Deleted " + level.title;
    Current().messageIsError = false;
    if (!mine.Problem().empty()) {
        Current().message = mine.Problem();
        Current().messageIsError = true;
    }
    Refresh();
}

void MyLevelsPanel::TurnPage(int by) {
    Current().deleteAsked.clear();
    Current().page += by;
    Refresh();
}

TW_REGISTER_COMPONENT(MyLevelsPanel)

}  // namespace Game::UISystem::Scripts
