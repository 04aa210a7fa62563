// The own level being played; see OwnLevelPlay.h.
#include "level/OwnLevelPlay.h"

#include <optional>
#include <utility>

#include "engine/core/Runtime.h"

namespace Game::Level {
namespace {

// Keeps at most one request to play an own level, and the result of the last play, in a single
// State from the engine's resettable statics. RequestOwnLevel fills it and resets the result, and
// MarkOwnLevelWon writes the win both to the request and to lastWon. Clearing drops the request
// alone, which is why the win can still be read afterwards.
struct State {
    std::optional<OwnLevelRequest> request;
    bool lastWon = false;
};

State& Current() {
    return engine::ResettableStatic<State, struct OwnLevelPlayOwner>();
}

}  // namespace

void RequestOwnLevel(LevelData level, std::string returnPanel) {
    if (level.name.empty()) level.name = kOwnLevelDefaultName;
    Current().request = OwnLevelRequest{std::make_shared<const LevelData>(std::move(level)),
                                        std::move(returnPanel), false};
    Current().lastWon = false;
}

// The pointer leads into the stored request and must not be kept past a clear; CurrentOwnLevel's
// shared pointer keeps the level itself alive.
const OwnLevelRequest* CurrentOwnRequest() {
    return Current().request ? &*Current().request : nullptr;
}

std::shared_ptr<const LevelData> CurrentOwnLevel() {
    return Current().request ? Current().request->level : nullptr;
}

void MarkOwnLevelWon() {
    if (Current().request) Current().request->won = true;
    Current().lastWon = true;
}

bool LastOwnLevelWon() {
    return Current().lastWon;
}

void ClearOwnLevelRequest() {
    Current().request.reset();
}

}  // namespace Game::Level
