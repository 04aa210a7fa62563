// Reading the live stage for the planners; see ObservedBoard.h.
#include "level/ObservedBoard.h"

#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

namespace Game::Level {

using RopeSystem::Scripts::RopeController;
using RopeSystem::Scripts::RopeHandle;

// Turns each live rope into an ObservedRope, in the order given, by measuring both its handles
// against every socket of the stage.
std::vector<ObservedRope> ObserveRopes(const StageData& stage,
                                       const std::vector<RopeController*>& ropes) {
    std::vector<ObservedRope> out;
    for (RopeController* rope : ropes) {
        ObservedRope o;
        o.collected = rope->IsCollectionStarted();
        RopeHandle* h[2] = {rope->Handle1(), rope->Handle2()};
        for (int e = 0; e < 2; ++e) {
            const glm::vec3 p = h[e]->GetTransform().Position();
            // Both the limit and the best so far: sockets at 0.25 and 0.1 leave the second chosen,
            // while one at exactly 0.3 is not taken and the end keeps its default.
            float best = kOnSocket;
            for (int s = 0; s < static_cast<int>(stage.sockets.size()); ++s) {
                const glm::vec3 q = stage.SocketPosition(s);
                // Height is left out, so a lifted handle still counts as over its socket.
                const float d = glm::length(glm::vec2(p.x - q.x, p.z - q.z));
                if (d < best) {
                    best = d;
                    o.ends[e] = s;
                }
            }
        }
        out.push_back(o);
    }
    return out;
}

}  // namespace Game::Level
