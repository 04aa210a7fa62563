// The front-end for a window or an offscreen canvas, found when the run first needs one. A build
// with the desktop backend keeps it in a module beside the executable, opened only then: a
// headless run never loads SDL, OpenGL or OpenAL, and starts in a few milliseconds.
#pragma once

#include "engine/core/Result.h"
#include "engine/frontend/Frontend.h"

namespace tanglewire {

// The registered front-end (one linked in, or the desktop module opened now), or why there is
// none: a build without one, or a module that cannot be loaded here.
engine::Result<engine::Frontend*> LoadFrontend();

}  // namespace tanglewire
