// Hands the UI to the renderer: the UI draw list becomes the render draw list's quads (rounded
// rectangles, circles, icons as tinted pictures) and texts, in drawing order, after the scene.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"

namespace engine::ui {

void AppendUi(Runtime& runtime, render::DrawList& list);
// Adds the UI as a contributor of the runtime's render world (once per runtime).
void InstallUiRendering(Runtime& runtime);

}  // namespace engine::ui
