// The game system that owns the screen-space UI: every panel (whole screens; at most one is
// current) and popup (dialogs over the panels, on a stack), the background blocker behind a
// blocking popup, and the crossfade overlay. Frames are opened and closed by key or by parameters
// that name their frame; a request that cannot be served at once waits in a queue until the
// current frame has finished closing.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameSystemBase.h"
#include "ui/CrossfadeBehaviour.h"
#include "ui/TalUIFrameBase.h"

namespace Talwick::TalwickUi {

class FloatingUiObjectsController;

class TalUIManager : public GameSystemBase<TalUIManager> {
public:
    // Designer-set references; the default layout sets them when it builds the UI.
    engine::ui::RectTransform* _mainCanvasRectTransform = nullptr;
    engine::ui::RectTransform* _popupManager = nullptr;
    FloatingUiObjectsController* _floatingUiObjectsController = nullptr;
    engine::ui::Button* popupBackgroundBlocker = nullptr;
    engine::SceneObject* UiPoolContainer = nullptr;

    engine::Event<bool> CrossfadeToggled;
    engine::Event<TalPanelBase*> PanelClosed;

    void OpenPanelWithName(const std::string& contextKey);
    void OpenPanelWithParameters(FrameParameters panelParameters);
    void CloseCurrentPanel();
    TalPanelBase* FindPanel(const std::string& keyword) const;

    void OpenPopupWithName(const std::string& contextKey);
    void OpenPopupWithParameters(FrameParameters popupParameters);
    void CloseCurrentPopup();
    TalPopupBase* FindPopup(const std::string& keyword) const;

    void DoCrossfadeTransition(std::function<void()> doAfterCrossfadeEnabled,
                               std::function<void()> doAfterCrossfadeDisabled);

    glm::vec2 MainCanvasSize() const;

    TalPanelBase* CurrentPanel() const { return _currentPanel; }
    TalPopupBase* CurrentPopup() const { return _currentPopup; }
    const std::vector<TalPanelBase*>& Panels() const { return _panels; }
    const std::vector<TalPopupBase*>& Popups() const { return _popups; }
    std::size_t QueuedPanelRequests() const { return _frameOpenRequestQueue.size(); }
    std::size_t QueuedPopupRequests() const { return _popupOpenRequestQueue.size(); }
    std::size_t OpenedPopupCount() const { return _openedPopups.size(); }
    CrossfadeBehaviour* CrossfadeObject() const { return _crossFadeObject.Get(); }

    void OnDestroy() override;
    // The system's back key closes the popup on top.
    void OnUpdate() override;

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    void GetCrossfadeObject();
    void TryToOpenPanel(const std::string& key, FrameParameters parameters);
    void OpenPanel(TalPanelBase* panel, FrameParameters parameters);
    void TryToOpenPopup(const std::string& key, FrameParameters parameters);
    void OpenPopup(TalPopupBase* popup, FrameParameters parameters);
    void SetCurrentPopup(TalPopupBase* popup);

    void OnCurrentPanelOpening() {}
    void OnCurrentPanelOpened() {}
    void OnCurrentPanelClosing() {}
    void OnCurrentPanelClosed();
    void OnCurrentPopupOpening() {}
    void OnCurrentPopupOpened() {}
    void OnCurrentPopupClosing() {}
    void OnCurrentPopupClosed();
    void OnPopupBackgroundBlockerClicked();
    void OnCrossFadeToggled(bool isToggledOn) { CrossfadeToggled.Raise(isToggledOn); }

    engine::Ref<CrossfadeBehaviour> _crossFadeObject;
    std::vector<TalPanelBase*> _panels;
    TalPanelBase* _currentPanel = nullptr;
    std::deque<std::function<void()>> _frameOpenRequestQueue;
    std::vector<TalPopupBase*> _popups;
    std::vector<TalPopupBase*> _openedPopups;
    TalPopupBase* _currentPopup = nullptr;
    glm::vec4 _blockerDimColor{0.0f};
    std::deque<std::function<void()>> _popupOpenRequestQueue;
};

}  // namespace Talwick::TalwickUi
