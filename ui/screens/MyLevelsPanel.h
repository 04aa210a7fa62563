// The My levels page, reached from the main menu: the paste field, where a share code is pasted
// or typed and opened, and the levels the player keeps (data/MyLevels.h), each with its figure,
// its title, its share code, and buttons to play it, copy its code and delete it.
//
// Opening a code (the field's OPEN, Enter, or a `#level=CODE` link of the web build) reads it
// only through the code reader and the checker (LevelCode's OpenLevelCode): a valid code plays
// its level at once, and the page it returns to offers to keep it; a code that is malformed, of
// a newer game or unsolvable gives the reader's one message on the page and is never kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/TalUIFrameBase.h"

namespace Game::UISystem::Scripts {

class MyLevelsPanel : public Talwick::TalwickUi::TalPanelBase {
public:
    static constexpr int kRowsPerPage = 3;
    // On a landscape screen, where the list stands beside the paste field.
    static constexpr int kRowsPerPageWide = 2;
    // Characters of a code per line in a row, at kCodeFontSize: 56 letters of the code's
    // alphabet take about 790 of the row's 940 units at their average width (67 at the old size,
    // 27, took about 1,110 and ran past the row's edge). A code of up to 168 characters takes
    // three lines, a longer one four, which the row still holds.
    static constexpr std::size_t kCodeLineLength = 56;
    static constexpr float kCodeFontSize = 23.0f;

    struct Row {
        engine::SceneObject* root = nullptr;
        engine::SceneObject* figure = nullptr;
        engine::ui::Text* title = nullptr;
        engine::ui::Text* detail = nullptr;
        engine::ui::Text* code = nullptr;
        engine::ui::Button* play = nullptr;
        engine::ui::Button* copy = nullptr;
        engine::ui::Button* remove = nullptr;
        std::string drawnCode;  // the code whose figure the row shows
    };

    engine::ui::Button* _backButton = nullptr;
    engine::ui::Button* _pasteButton = nullptr;
    engine::ui::Button* _openButton = nullptr;
    engine::ui::Text* _fieldText = nullptr;
    engine::ui::Text* _messageText = nullptr;
    engine::SceneObject* _openedRow = nullptr;
    engine::ui::Text* _openedText = nullptr;
    engine::ui::Button* _keepButton = nullptr;
    engine::ui::Button* _playOpenedButton = nullptr;
    engine::ui::Text* _listTitle = nullptr;
    engine::ui::Text* _emptyText = nullptr;
    engine::ui::Button* _previousButton = nullptr;
    engine::ui::Button* _nextButton = nullptr;
    engine::ui::Text* _pageText = nullptr;
    std::vector<Row> _rows;
    engine::SceneObject* _entryColumn = nullptr;  // the paste field and the level it opened
    engine::SceneObject* _listColumn = nullptr;   // the kept levels

    std::string ContextKey() const override { return "MyLevelsPanel"; }
    void Initialize() override;
    void Update() override;

    // The page's objects under `panels`.
    static void Build(engine::SceneObject& panels);

    // Opens a code (or a whole link): plays its level when valid (returning here), else puts the
    // reader's message on the page. False for a code that does not open.
    static bool OpenCode(std::string_view text);
    // A `#level=CODE` link arrived (the web build's address, on start or when it changes): from
    // the main menu or this page the code opens at once; during a level it waits in the field,
    // opened the next time this page is.
    static void OpenLink(std::string_view text);
    // The link the page was opened with: before the game starts, so that a first run, which goes
    // straight into a level, plays the linked level instead of the first one; and once it has
    // started, so that a later run, which starts in the main menu, plays it from there.
    static void OpenLinkBeforeStart(std::string_view text);
    static void OpenLinkAfterStart();

    // What the page shows, kept while it is closed (a level played from it returns to it).
    struct State {
        std::string field;    // the paste field's text
        std::string message;  // the last outcome, in one line
        bool messageIsError = false;
        std::string openedCode;  // the code opened last (as this game writes it), until kept
        std::string openedTitle;
        std::string pendingLink;  // a link that arrived during a level
        std::string deleteAsked;  // the code whose delete button was tapped once
        std::string startLink;    // the link the game was started with, until it has started
        int page = 0;
    };
    static State& Current();

protected:
    void DoBeforeOpening() override;
    void DoBeforeClosing() override;

private:
    void Refresh();
    // Lays the columns out for the screen's shape, when it changed since the last time.
    void Arrange();
    void ShowRow(Row& row, int index);
    void OnBack();
    void OnPaste();
    void OnOpen();
    void OnKeep();
    void OnPlayOpened();
    void OnPlay(int row);
    void OnCopy(int row);
    void OnDelete(int row);
    void TurnPage(int by);

    int _rowsPerPage = kRowsPerPage;
    glm::vec2 _arrangedFor{-1.0f, -1.0f};  // the screen (pixels) the columns are laid out for
};

}  // namespace Game::UISystem::Scripts
