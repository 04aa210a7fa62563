/*
 * Draws and drives a Dear ImGui window that owns the process's ImGui context from Create to the
 * destructor. SDL events go in through HandleEvent, whose answer says whether ImGui claims them.
 * Draw then builds one complete ImGui frame from the options passed in, and clicks there lead to
 * Choose. An option with a question is copied into `pending_`, which DrawQuestion shows as a modal
 * popup until Answer empties it. Option callbacks thus run in the middle of Draw.
 */
#include "platform/sdl/DebugConsole.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <map>

namespace platform::sdl {

// Each failure undoes the steps already taken, last first, so a null return leaves no ImGui
// context behind. The constructor is private, hence the plain `new`.
std::unique_ptr<DebugConsole> DebugConsole::Create(SDL_Window* window, void* glContext, bool es) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        ImGui::DestroyContext();
        return nullptr;
    }
    if (!ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return std::unique_ptr<DebugConsole>(new DebugConsole());
}

DebugConsole::~DebugConsole() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugConsole::HandleEvent(const SDL_Event& event) {
    // ImGui is fed even while the console is hidden. The capture flags read below are worked out
    // when an ImGui frame begins, so they describe the last frame drawn, not this event.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!visible_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DebugConsole::Choose(const ConsoleOption& option) {
    if (option.confirm.empty()) {
        if (option.run) option.run();
        return;
    }
    pending_ = option;
}

void DebugConsole::Answer(bool yes) {
    // The option is moved out and `pending_` reset before the callback runs, so a callback that
    // calls Choose can leave a new question waiting without it being wiped here.
    ConsoleOption chosen = std::move(pending_);
    pending_ = {};
    if (yes && chosen.run) chosen.run();
}

void DebugConsole::DrawQuestion() {
    constexpr const char* kTitle = "Are you sure?";
    if (pending_.confirm.empty()) return;
    // Opened once, not every frame: `pending_` is what keeps the question alive, and the popup
    // follows it.
    if (!ImGui::IsPopupOpen(kTitle)) ImGui::OpenPopup(kTitle);
    if (!ImGui::BeginPopupModal(kTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24.0f);
    ImGui::TextUnformatted(pending_.confirm.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Separator();
    // Escape on the question is a no.
    bool answered = false, yes = false;
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        answered = true;
    ImGui::SameLine();
    if (ImGui::Button(("Yes: " + pending_.name).c_str())) answered = yes = true;
    if (answered) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    if (answered) Answer(yes);
}

void DebugConsole::Draw(const std::vector<ConsoleOption>& options) {
    if (!visible_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(340, 420), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin("Debug console", &open)) {
        // The map sorts categories by name; within one, options keep the order they were passed
        // in.
        std::map<std::string, std::vector<const ConsoleOption*>> byCategory;
        for (const ConsoleOption& o : options) byCategory[o.category].push_back(&o);
        if (byCategory.empty()) ImGui::TextUnformatted("No debug options registered.");
        for (const auto& [category, list] : byCategory) {
            if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                continue;
            for (const ConsoleOption* o : list) {
                // The option's address serves as ID, so equal names in different categories don't
                // clash.
                ImGui::PushID(o);
                if (o->isOn) {
                    // ImGui flips this local copy only. The box shows the new state once `run` has
                    // changed what `isOn` reports, so a switch awaiting confirmation still shows
                    // its old state.
                    bool on = o->isOn();
                    if (ImGui::Checkbox(o->name.c_str(), &on)) Choose(*o);
                } else if (ImGui::Button(o->name.c_str())) {
                    Choose(*o);
                }
                ImGui::PopID();
            }
        }
    }
    DrawQuestion();
    ImGui::End();
    if (!open) {
        visible_ = false;
        Answer(false);  // closing the console is no yes
    }
    // Reached on the closing frame too, since NewFrame above needs its matching Render.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform::sdl
