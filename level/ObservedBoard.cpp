// Reading the live stage for the planners; see ObservedBoard.h.
#include "level/ObservedBoard.h"

#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

namespace Game::Level {

using RopeSystem::Scripts::RopeController;
using RopeSystem::Scripts::RopeHandle;

// Reads the handles' transforms at the moment of the call and turns them into plain data, keeping
// nothing between calls. Distances and crossings are taken across the board, in x and z, so a
// lifted handle counts as being where it is seen from above. ObserveRopes matches handles to the
// stage's sockets, while RopesHoldingDown ignores the sockets and gives every handle a point of
// its own, so a rope halfway through a drag is judged by where it is now.
std::vector<ObservedRope> ObserveRopes(const StageData& stage,
                                       const std::vector<RopeController*>& ropes) {
    std::vector<ObservedRope> out;
    for (RopeController* rope : ropes) {
        ObservedRope o;
        o.collected = rope->IsCollectionStarted();
        RopeHandle* h[2] = {rope->Handle1(), rope->Handle2()};
        for (int e = 0; e < 2; ++e) {
            const glm::vec3 p = h[e]->GetTransform().Position();
            // The search starts at the limit and the comparison is strict: a handle exactly 0.3
            // away from its nearest socket matches none, and the end keeps the value ObservedRope
            // gave it. Of two equally near sockets the lower index wins.
            float best = kOnSocket;
            for (int s = 0; s < static_cast<int>(stage.sockets.size()); ++s) {
                const glm::vec3 q = stage.SocketPosition(s);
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

std::vector<RopeController*> RopesHoldingDown(const std::vector<RopeController*>& ropes,
                                              const RopeController& rope) {
    // The same test the puzzle model makes, on a board whose "sockets" are the handles.
    std::vector<glm::vec2> ends;
    std::vector<PuzzleRope> lines;
    int self = -1;
    for (RopeController* r : ropes) {
        if (r->IsCollectionStarted() || r->IsHanged()) continue;
        PuzzleRope line;
        line.layer = r->Layer();
        RopeHandle* h[2] = {r->Handle1(), r->Handle2()};
        if (!h[0] || !h[1]) continue;
        for (int e = 0; e < 2; ++e) {
            const glm::vec3 p = h[e]->GetTransform().Position();
            // The index is taken before the point is added, so the first rope kept gets points 0
            // and 1, the second 2 and 3.
            line.ends[e] = static_cast<int>(ends.size());
            ends.emplace_back(p.x, p.z);
        }
        if (r == &rope) self = static_cast<int>(lines.size());
        lines.push_back(line);
    }
    std::vector<RopeController*> holders;
    // The rope itself was filtered out above or is not in the list, so nothing can hold it down.
    if (self < 0) return holders;
    const PuzzleBoard board(std::move(ends));
    const PuzzleRope& mine = lines[static_cast<std::size_t>(self)];
    // k counts entries of `lines`, so the filter here must skip exactly the ropes the first loop
    // skipped. With ropes A, B (collected) and C, C is i = 2 but k = 1.
    for (std::size_t i = 0, k = 0; i < ropes.size(); ++i) {
        RopeController* r = ropes[i];
        if (r->IsCollectionStarted() || r->IsHanged() || !r->Handle1() || !r->Handle2()) continue;
        const PuzzleRope& other = lines[k++];
        if (r == &rope) continue;
        if (other.layer > mine.layer && board.Overlapping(mine, other)) holders.push_back(r);
    }
    return holders;
}

}  // namespace Game::Level
