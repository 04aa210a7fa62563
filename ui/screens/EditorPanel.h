// The level editor, a screen of its own reached from the main menu: the board of the stage being
// made, on which one finger lays ropes by dragging from socket to socket, drags a rope's end to
// another socket, taps a rope to lay it over the others, pins an end, makes a socket crumble or
// locks it until a rope is collected, sets a post, gives a rope another length or takes a rope
// or a post away (the tool row says which); under it the board's
// shape and number of sockets, the stages (up to three) and the figure of the picture. The bar over
// the board says, as the level is edited, whether it can be solved (and why not), its par, its
// difficulty and how greedy play fares; "Try it" plays it with the real ropes and the whole level
// bar and comes back to the edit; "Save" keeps it in My levels, and a level that cannot be solved
// cannot be saved.
//
// The edit lives outside the panel (Session()), so that it outlasts the game scene a try plays
// in. The checker runs in the frame after an edit, so that the edit is on the screen first.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelEditor.h"
#include "ui/ButtonAddOn.h"
#include "ui/TalUIFrameBase.h"

namespace Game::UISystem::Scripts {

class EditorPanel : public Talwick::TalwickUi::TalPanelBase {
public:
    enum class Tool { Rope, Pin, Socket, Post, Length, Erase };
    static constexpr int kTools = 6;

    // Reference units: a socket's disc, a rope's width, and how near the finger must come to
    // take a socket or a rope (a fingertip's width on the smallest screen).
    static constexpr float kSocketSize = 104.0f;
    static constexpr float kRopeWidth = 30.0f;
    static constexpr float kPlugSize = 70.0f;
    static constexpr float kPostSize = 56.0f;
    static constexpr float kTouchRadius = 75.0f;
    // The finger travels this far before a press on a socket becomes a drag.
    static constexpr float kDragStart = 30.0f;
    // A refused edit's reason stays this long (game seconds).
    static constexpr float kNoticeSeconds = 2.5f;

    struct RopeView {
        engine::SceneObject* root = nullptr;
        engine::ui::Image* core = nullptr;
        std::array<engine::ui::Image*, 2> plugs{};
        std::array<engine::SceneObject*, 2> pins{};
    };

    // Built by Build().
    engine::ui::Button* _backButton = nullptr;
    engine::ui::Button* _tryButton = nullptr;
    engine::ui::Button* _saveButton = nullptr;
    engine::ui::Text* _verdictText = nullptr;
    engine::ui::Text* _detailText = nullptr;
    engine::ui::Text* _noticeText = nullptr;
    engine::ui::RectTransform* _board = nullptr;
    std::vector<engine::ui::RectTransform*> _sockets;
    std::vector<RopeView> _ropes;
    std::vector<engine::ui::RectTransform*> _posts;
    engine::ui::RectTransform* _dragLine = nullptr;
    std::array<Talwick::TalwickUi::ButtonAddOn*, kTools> _toolButtons{};
    Talwick::TalwickUi::ButtonAddOn* _shapePrev = nullptr;
    Talwick::TalwickUi::ButtonAddOn* _shapeNext = nullptr;
    Talwick::TalwickUi::ButtonAddOn* _fewerSockets = nullptr;
    Talwick::TalwickUi::ButtonAddOn* _moreSockets = nullptr;
    engine::ui::Text* _shapeText = nullptr;
    engine::ui::Text* _socketsText = nullptr;
    std::array<Talwick::TalwickUi::ButtonAddOn*, Level::kEditorMaxStages> _stageButtons{};
    Talwick::TalwickUi::ButtonAddOn* _addStage = nullptr;
    Talwick::TalwickUi::ButtonAddOn* _removeStage = nullptr;
    Talwick::TalwickUi::ButtonAddOn* _figurePrev = nullptr;
    Talwick::TalwickUi::ButtonAddOn* _figureNext = nullptr;
    engine::ui::Text* _figureText = nullptr;

    std::string ContextKey() const override { return "EditorPanel"; }
    void Initialize() override;
    void Update() override;

    // Builds the panel and its content under the layout's panels.
    static void Build(engine::SceneObject& panels);

    // The level being edited, kept while the game is running.
    static Level::LevelEditor& Session();
    // The panel on the screen now, or null.
    static EditorPanel* Shown();

    Tool CurrentTool() const { return _tool; }
    // The verdict on the level as it stands, or none while the check of the last edit is to
    // come (it runs in the next frame).
    const Level::EditVerdict* Verdict() const {
        return _checkedRevision == Session().Revision() ? &_verdict : nullptr;
    }
    // What greedy play (always the move that frees the most) makes of the level; "—" until the
    // check of it exists.
    std::string GreedyVerdict() const;
    // Where a socket of the current stage, or the middle of one of its ropes, is on the screen
    // (viewport 0..1, origin bottom left): where a finger puts itself to take it.
    glm::vec2 SocketViewport(int socket) const;
    glm::vec2 RopeViewport(int rope) const;
    glm::vec2 PostViewport(int post) const;
    // Where a point of the board, in board units from its centre, is on the screen.
    glm::vec2 BoardViewport(glm::vec2 at) const;
    // The level can be solved and no scene change is under way.
    bool CanTry() const;
    // The last refused edit's reason while it shows, else "".
    std::string Notice() const;

protected:
    void DoBeforeOpening() override;

private:
    struct View {
        glm::vec2 centre{0.0f};  // board units
        float scale = 100.0f;    // reference units per board unit
    };

    void SubscribeButtons();
    void SelectTool(Tool tool);
    void StepShape(int step);
    void StepSockets(int step);
    void StepFigure(int step);
    void OnBack();
    void OnTry();
    void OnSave();

    void ReadFinger();
    void FingerUp(glm::vec2 local);
    int SocketAt(glm::vec2 local) const;
    int RopeAt(glm::vec2 local, bool lowest) const;
    int PostAt(glm::vec2 local) const;
    glm::vec2 ToBoard(glm::vec2 local) const;
    glm::vec2 PostLocal(int post) const;
    glm::vec2 ToLocal(glm::vec2 screen) const;
    glm::vec2 ToViewport(glm::vec2 local) const;
    glm::vec2 SocketLocal(int socket) const;
    void Refuse(const std::string& why);
    void Tell(const std::string& text);  // a notice that something went well

    void RunCheck();
    void Refresh();
    void RefreshBoard();
    void RefreshControls();
    void RefreshVerdict();

    Tool _tool = Tool::Rope;
    View _view;
    Level::EditVerdict _verdict;
    int _checkedRevision = -1;
    int _shownRevision = -1;
    bool _pressed = false;
    bool _dragging = false;
    int _pressSocket = -1;
    glm::vec2 _pressAt{0.0f};
    glm::vec2 _fingerAt{0.0f};
    std::string _notice;
    bool _noticeGood = false;
    float _noticeUntil = 0.0f;
};

}  // namespace Game::UISystem::Scripts
