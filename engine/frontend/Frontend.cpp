#include "engine/frontend/Frontend.h"

namespace engine {
namespace {
// A function's static, not a namespace-scope one: backends register from their own static
// initialisers, which may run before this file's.
Frontend*& Slot() {
    static Frontend* frontend = nullptr;
    return frontend;
}
}  // namespace

void RegisterFrontend(Frontend& frontend) {
    Slot() = &frontend;
}

Frontend* RegisteredFrontend() {
    return Slot();
}

}  // namespace engine
