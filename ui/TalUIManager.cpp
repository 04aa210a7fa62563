// The panel and popup manager; see TalUIManager.h.
#include "ui/TalUIManager.h"

#include "data/PlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/BackKey.h"
#include "engine/ui/Graphic.h"
#include "framework/BootLinks.h"
#include "framework/TalLogger.h"
#include "ui/FloatingUiObjectsController.h"
#include "ui/screens/GameUiLayout.h"

namespace Talwick::TalwickUi {

// Decides which panel and popup are current and when a waiting one may open. A request is resolved
// to a frame by key, then opened at once or stored as a function in a queue. Opening subscribes to
// the frame's events, and its Closed event brings control back here to release the frame and run
// the next request. Popups also form a stack, so closing one uncovers the one below, and the
// shared blocker moves along with the current popup. OnInitialize must run first, because it
// collects the frames that the searches go through.
void TalUIManager::OnInitialize() {
    // A manager created from the short system entry brings the game's own layout with it.
    if (!_mainCanvasRectTransform) Game::UISystem::Scripts::GameUiLayout::Build(*this);

    GetCrossfadeObject();

    _panels = Owner().GetComponentsInChildren<TalPanelBase>(true);
    // All panels are initialized before the next loop hides the first of them; the popups below
    // follow the same order.
    for (TalPanelBase* p : _panels) p->Initialize();
    for (TalPanelBase* p : _panels) p->Owner().SetActive(false);

    _popups = Owner().GetComponentsInChildren<TalPopupBase>(true);
    for (TalPopupBase* p : _popups) p->Initialize();
    for (TalPopupBase* p : _popups) p->Owner().SetActive(false);

    if (popupBackgroundBlocker) {
        // The designed colour is remembered because SetCurrentPopup overwrites the image's colour
        // for popups that do not dim.
        if (auto* image = popupBackgroundBlocker->Owner().GetComponent<engine::ui::Image>())
            _blockerDimColor = image->color;
        popupBackgroundBlocker->onClick.Subscribe(this,
                                                  &TalUIManager::OnPopupBackgroundBlockerClicked);
    }
    if (_floatingUiObjectsController) _floatingUiObjectsController->Initialize();

    // Start-up opens the main menu once the first level has been won.
    if (!BootLinks::firstLevelCompleted) {
        // Set only when no check is installed yet. It answers false while there is no player data
        // controller.
        BootLinks::firstLevelCompleted = [] {
            auto* p = TalwickData::PlayerDataController::Instance();
            return p && p->TryGetProgressOfLevel(TalwickData::LevelId::Level000);
        };
    }
    // These links look the manager up at each call instead of capturing it, so they do nothing
    // when no instance exists.
    BootLinks::openPanel = [](const std::string& key) {
        if (TalUIManager* m = Instance()) m->OpenPanelWithName(key);
    };
    BootLinks::closeCurrentPanel = [] {
        if (TalUIManager* m = Instance()) m->CloseCurrentPanel();
    };
}

void TalUIManager::OnUpdate() {
    // The back key does what a tap beside the popup does: it closes one that may be closed so,
    // and a popup left only through its own button (the victory) keeps the key to itself. With
    // no popup the key is left for the screen below: the level bar goes back to the map.
    if (!_currentPopup) return;
    // Take stands first on purpose: the key is used up even when the popup may not be closed by
    // it. In the other order the press would remain for the screen below.
    if (engine::Runtime::Current().GetService<engine::input::BackKey>().Take() &&
        _currentPopup->UseBackgroundClose()) {
        _currentPopup->Close();
    }
}

void TalUIManager::OnDestroy() {
    // The overlay may be gone before the manager, so it is reached through the Ref and skipped
    // when empty.
    if (CrossfadeBehaviour* c = _crossFadeObject.Get()) {
        c->Toggled.Unsubscribe(this, &TalUIManager::OnCrossFadeToggled);
    }
}

void TalUIManager::GetCrossfadeObject() {
    auto found = Owner().GetComponentsInChildren<CrossfadeBehaviour>(true);
    // The overlay is accepted only when there is exactly one. With none or several the reference
    // stays empty, and DoCrossfadeTransition then runs its steps without a fade.
    if (found.size() == 1) {
        _crossFadeObject = found.front();
        found.front()->Toggled.Subscribe(this, &TalUIManager::OnCrossFadeToggled);
    } else if (found.empty()) {
        TalwickLogger::TalLogger::LogError(
            "There is no crossfade object on the UI Controller. One crossfade object is needed.");
    } else {
        TalwickLogger::TalLogger::LogError(
            "There are more than one crossfade object on the UI Controller. Only one crossfade "
            "object is needed.");
    }
}

// Panels ---------------------------------------------------------------------------------------

void TalUIManager::OpenPanelWithName(const std::string& contextKey) {
    TryToOpenPanel(contextKey, nullptr);
}
void TalUIManager::OpenPanelWithParameters(FrameParameters panelParameters) {
    TryToOpenPanel("", std::move(panelParameters));
}

TalPanelBase* TalUIManager::FindPanel(const std::string& keyword) const {
    for (TalPanelBase* p : _panels) {
        if (p->ContextKey() == keyword) return p;
    }
    return nullptr;
}

void TalUIManager::TryToOpenPanel(const std::string& key, FrameParameters parameters) {
    // Parameters outrank the key, which is empty when the request came with parameters.
    const std::string searchKey = parameters ? parameters->FrameKey() : key;
    TalPanelBase* panel = FindPanel(searchKey);
    if (!panel) {
        engine::Log::Error("Could not find panel with search key: [" + searchKey + "]");
        return;
    }
    if (!_currentPanel) {
        OpenPanel(panel, std::move(parameters));
        return;
    }
    // The request keeps its own share of the parameters, so they live until it runs. Asking for
    // the panel that is already open also queues, and opens it again after it has closed.
    _frameOpenRequestQueue.push_back([this, panel, parameters] { OpenPanel(panel, parameters); });
}

void TalUIManager::OpenPanel(TalPanelBase* panel, FrameParameters parameters) {
    // Being current and subscribed must come before Open: with the animation type None, Opened is
    // raised before Open returns.
    _currentPanel = panel;
    panel->OpenStarted.Subscribe(this, &TalUIManager::OnCurrentPanelOpening);
    panel->Opened.Subscribe(this, &TalUIManager::OnCurrentPanelOpened);
    panel->CloseStarted.Subscribe(this, &TalUIManager::OnCurrentPanelClosing);
    panel->Closed.Subscribe(this, &TalUIManager::OnCurrentPanelClosed);
    panel->Open(std::move(parameters));
}

void TalUIManager::CloseCurrentPanel() {
    if (_currentPanel) _currentPanel->Close();
}

void TalUIManager::OnCurrentPanelClosed() {
    // Kept in a local, since the panel is still needed while the manager's state changes.
    TalPanelBase* panel = _currentPanel;
    // Each opening subscribes anew, so without this a panel opened twice would call the handlers
    // twice.
    panel->OpenStarted.Unsubscribe(this, &TalUIManager::OnCurrentPanelOpening);
    panel->Opened.Unsubscribe(this, &TalUIManager::OnCurrentPanelOpened);
    panel->CloseStarted.Unsubscribe(this, &TalUIManager::OnCurrentPanelClosing);
    panel->Closed.Unsubscribe(this, &TalUIManager::OnCurrentPanelClosed);
    // The panel still counts as current here, so a panel that a listener asks for joins the queue
    // and is taken up below, behind earlier requests.
    PanelClosed.Raise(panel);
    _currentPanel = nullptr;
    if (!_frameOpenRequestQueue.empty()) {
        // Taken off the queue before it runs, because opening a panel can itself add requests or
        // close again at once. One request is served per closing: of three waiting, two remain.
        auto next = std::move(_frameOpenRequestQueue.front());
        _frameOpenRequestQueue.pop_front();
        next();
    }
}

// Popups ---------------------------------------------------------------------------------------

void TalUIManager::OpenPopupWithName(const std::string& contextKey) {
    TryToOpenPopup(contextKey, nullptr);
}
void TalUIManager::OpenPopupWithParameters(FrameParameters popupParameters) {
    TryToOpenPopup("", std::move(popupParameters));
}

TalPopupBase* TalUIManager::FindPopup(const std::string& keyword) const {
    for (TalPopupBase* p : _popups) {
        if (p->ContextKey() == keyword) return p;
    }
    return nullptr;
}

void TalUIManager::TryToOpenPopup(const std::string& key, FrameParameters parameters) {
    const std::string searchKey = parameters ? parameters->FrameKey() : key;
    TalPopupBase* popup = FindPopup(searchKey);
    if (!popup) {
        engine::Log::Error("Could not find popup with search key: [" + searchKey + "]");
        return;
    }
    // A popup that does not use the queue opens over the current one; others wait while any popup
    // is current.
    if (!popup->UsePopupQueue() || !_currentPopup) {
        OpenPopup(popup, std::move(parameters));
        return;
    }
    _popupOpenRequestQueue.push_back([this, popup, parameters] { OpenPopup(popup, parameters); });
}

void TalUIManager::OpenPopup(TalPopupBase* popup, FrameParameters parameters) {
    SetCurrentPopup(popup);
    // The stack remembers the popups underneath, so OnCurrentPopupClosed can return to them.
    _openedPopups.push_back(popup);
    popup->OpenStarted.Subscribe(this, &TalUIManager::OnCurrentPopupOpening);
    popup->Opened.Subscribe(this, &TalUIManager::OnCurrentPopupOpened);
    popup->CloseStarted.Subscribe(this, &TalUIManager::OnCurrentPopupClosing);
    popup->Closed.Subscribe(this, &TalUIManager::OnCurrentPopupClosed);
    popup->Open(std::move(parameters));
}

void TalUIManager::CloseCurrentPopup() {
    if (_currentPopup) _currentPopup->Close();
}

void TalUIManager::SetCurrentPopup(TalPopupBase* popup) {
    _currentPopup = popup;
    engine::SceneObject* blocker =
        popupBackgroundBlocker ? &popupBackgroundBlocker->Owner() : nullptr;
    if (popup) {
        engine::SceneObject* parent = popup->Owner().Parent();
        // A popup that does not block leaves the blocker where it is, for instance still behind a
        // blocking popup further down.
        if (popup->BlockBackground && blocker) {
            blocker->SetParent(parent, true);
            // Its anchors stretch it over the new parent.
            if (auto* r = blocker->GetComponent<engine::ui::RectTransform>()) r->SyncTree();
            // First among its siblings the blocker lies behind the popup, which is moved to the
            // last place below and so is drawn on top.
            blocker->SetAsFirstSibling();
            if (auto* image = blocker->GetComponent<engine::ui::Image>()) {
                // Without dimming only the alpha becomes 0; the blocker stays active and still
                // catches taps.
                image->color = popup->DimBackground ? _blockerDimColor
                                                    : glm::vec4(glm::vec3(_blockerDimColor), 0.0f);
            }
            blocker->SetActive(true);
        }
        popup->Owner().SetAsLastSibling();
        return;
    }
    if (blocker && _popupManager) {
        // With no popup left the blocker goes back to its home under the popup manager. It is not
        // hidden here; OnCurrentPopupClosed has done that.
        blocker->SetParent(&_popupManager->Owner(), true);
        if (auto* r = blocker->GetComponent<engine::ui::RectTransform>()) r->SyncTree();
        blocker->SetAsFirstSibling();
    }
}

void TalUIManager::OnCurrentPopupClosed() {
    TalPopupBase* popup = _currentPopup;
    popup->OpenStarted.Unsubscribe(this, &TalUIManager::OnCurrentPopupOpening);
    popup->Opened.Unsubscribe(this, &TalUIManager::OnCurrentPopupOpened);
    popup->CloseStarted.Unsubscribe(this, &TalUIManager::OnCurrentPopupClosing);
    popup->Closed.Unsubscribe(this, &TalUIManager::OnCurrentPopupClosed);
    if (!_openedPopups.empty()) _openedPopups.pop_back();
    // Hidden first, as SetCurrentPopup only ever shows it: it returns if the uncovered popup
    // blocks too. With A under B, closing B makes A current and puts the blocker behind A.
    if (popupBackgroundBlocker) popupBackgroundBlocker->Owner().SetActive(false);
    SetCurrentPopup(_openedPopups.empty() ? nullptr : _openedPopups.back());
    // A waiting request runs after each closing, even when an uncovered popup is current again: C,
    // queued while B lay over A, opens over A once B closes.
    if (!_popupOpenRequestQueue.empty()) {
        auto next = std::move(_popupOpenRequestQueue.front());
        _popupOpenRequestQueue.pop_front();
        next();
    }
}

void TalUIManager::OnPopupBackgroundBlockerClicked() {
    // The blocker takes the tap either way; a popup that refuses background closing just stays
    // open.
    if (_currentPopup && _currentPopup->UseBackgroundClose()) _currentPopup->Close();
}

// Crossfade and canvas -------------------------------------------------------------------------

void TalUIManager::DoCrossfadeTransition(std::function<void()> doAfterCrossfadeEnabled,
                                         std::function<void()> doAfterCrossfadeDisabled) {
    CrossfadeBehaviour* c = _crossFadeObject.Get();
    if (!c) {
        // Without an overlay nothing can hide the change; run both steps so callers go on.
        TalwickLogger::TalLogger::LogError(
            "Crossfade requested, but the UI has no crossfade object.");
        if (doAfterCrossfadeEnabled) doAfterCrossfadeEnabled();
        if (doAfterCrossfadeDisabled) doAfterCrossfadeDisabled();
        return;
    }
    // The overlay receives both steps and decides when they run, so callers must not count on them
    // being done on return.
    c->DoTransition(std::move(doAfterCrossfadeEnabled), std::move(doAfterCrossfadeDisabled));
}

glm::vec2 TalUIManager::MainCanvasSize() const {
    // A zero size tells callers that no canvas is set, so check it before dividing by it.
    return _mainCanvasRectTransform ? _mainCanvasRectTransform->Size() : glm::vec2(0.0f);
}

TW_REGISTER_COMPONENT(TalUIManager)

}  // namespace Talwick::TalwickUi
