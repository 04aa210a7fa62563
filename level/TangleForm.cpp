// Tangles compared: each symmetry of the square tried in turn, sockets matched to their nearest.
#include "level/TangleForm.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Game::Level {
namespace {

// A quarter turn `turns` times, then a mirror across the x axis when `mirrored`.
glm::vec2 Symmetry(glm::vec2 p, int turns, bool mirrored) {
    // Four turns with and without the mirror give the square's eight symmetries. With one turn and
    // the mirror, (1, 0) goes to (0, 1) and then to (0, -1).
    for (int i = 0; i < turns; ++i) p = glm::vec2(-p.y, p.x);
    if (mirrored) p.y = -p.y;
    return p;
}

// Where each point of `a` lands among `b`'s under the symmetry; empty when some point lands on
// none or two land on one.
std::vector<int> MatchPoints(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b,
                             int turns, bool mirrored) {
    // An empty `a` also returns an empty list, so callers tell a failure by comparing the result's
    // size with that of `a`.
    std::vector<int> to(a.size(), -1);
    std::vector<char> taken(b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const glm::vec2 p = Symmetry(a[i], turns, mirrored);
        for (std::size_t k = 0; k < b.size(); ++k) {
            if (glm::length(p - b[k]) < kTangleTolerance) {
                to[i] = static_cast<int>(k);
                break;
            }
        }
        // Refusing a second point on the same target keeps the map one-to-one; with equal counts,
        // which SameTangle checks first, it then covers all of `b`.
        if (to[i] < 0 || taken[static_cast<std::size_t>(to[i])]) return {};
        taken[static_cast<std::size_t>(to[i])] = 1;
    }
    return to;
}

// A rope's layer is not in the key, so two tangles that differ only in which rope lies on top
// compare as the same.
std::tuple<int, int, int, int> Key(const TangleRope& r) {
    return {r.ends[0], r.ends[1], r.pinned, r.length};
}

// With `to` null the ropes keep their own socket numbers; otherwise they are renumbered into the
// other form's.
std::vector<std::tuple<int, int, int, int>> RopeKeys(const std::vector<TangleRope>& ropes,
                                                     const std::vector<int>* to) {
    std::vector<std::tuple<int, int, int, int>> keys;
    for (const TangleRope& r : ropes) {
        TangleRope m = r;
        if (to) {
            auto place = [&](int s) { return s < 0 ? -1 : (*to)[static_cast<std::size_t>(s)]; };
            // The map can reverse the order of the ends, so they are sorted again: ends 2 and 5
            // landing on 7 and 1 become 1 and 7. `pinned` holds a socket, not an end index, so the
            // swap does not disturb it.
            m.ends[0] = std::min(place(r.ends[0]), place(r.ends[1]));
            m.ends[1] = std::max(place(r.ends[0]), place(r.ends[1]));
            m.pinned = place(r.pinned);
        }
        keys.push_back(Key(m));
    }
    // Sorting makes the ropes' order irrelevant while keeping duplicates, so equal lists mean the
    // same ropes the same number of times.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<int> Crumbling(const TangleForm& f, const std::vector<int>* to) {
    std::vector<int> out;
    for (int s : f.crumbling) out.push_back(to && s >= 0 ? (*to)[static_cast<std::size_t>(s)] : s);
    std::sort(out.begin(), out.end());
    return out;
}

// Each lock as its socket and its key rope's own key, so that the ropes' order plays no part.
std::vector<std::pair<int, std::tuple<int, int, int, int>>> Locks(const TangleForm& f,
                                                                  const std::vector<int>* to) {
    std::vector<std::pair<int, std::tuple<int, int, int, int>>> out;
    for (auto [socket, rope] : f.locks) {
        // A lock whose key rope does not exist has no key to compare and is dropped here, though
        // it still counts in SameTangle's size check.
        if (rope < 0 || static_cast<std::size_t>(rope) >= f.ropes.size()) continue;
        const int at = to && socket >= 0 ? (*to)[static_cast<std::size_t>(socket)] : socket;
        out.emplace_back(at, RopeKeys({f.ropes[static_cast<std::size_t>(rope)]}, to).front());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Moves the sockets' mean to the origin, so the board's offset drops out and Symmetry turns about
// the tangle's own centre. Posts shift by the same amount to keep their place among the sockets.
TangleForm FormOf(const StageData& stage) {
    TangleForm form;
    glm::vec2 centre(0.0f);
    for (glm::vec2 s : stage.sockets) centre += s;
    if (!stage.sockets.empty()) centre /= static_cast<float>(stage.sockets.size());
    for (glm::vec2 s : stage.sockets) form.sockets.push_back(s - centre);
    for (glm::vec2 p : stage.posts) form.posts.push_back(p - centre);
    const int n = static_cast<int>(stage.sockets.size());
    // Sockets out of range become -1, which the comparison passes through unmapped instead of
    // using as an index.
    auto valid = [n](int s) { return s >= 0 && s < n ? s : -1; };
    for (const RopeData& r : stage.ropes) {
        TangleRope t;
        t.ends[0] = valid(std::min(r.ends[0], r.ends[1]));
        t.ends[1] = valid(std::max(r.ends[0], r.ends[1]));
        t.pinned = r.pinned == 0 || r.pinned == 1 ? valid(r.ends[r.pinned]) : -1;
        // Lengths are compared in rounded tenths, so 3.14 and 3.12 both become 31; 0 stands for a
        // rope with no length of its own.
        t.length = r.length > 0.0f ? static_cast<int>(std::lround(r.length * 10.0f)) : 0;
        form.ropes.push_back(t);
    }
    for (int c : stage.crumbling) form.crumbling.push_back(valid(c));
    for (const SocketLock& l : stage.locks) form.locks.emplace_back(valid(l.socket), l.rope);
    return form;
}

bool SameTangle(const TangleForm& a, const TangleForm& b) {
    if (a.sockets.size() != b.sockets.size() || a.posts.size() != b.posts.size() ||
        a.ropes.size() != b.ropes.size() || a.crumbling.size() != b.crumbling.size() ||
        a.locks.size() != b.locks.size())
        return false;
    const auto target = RopeKeys(b.ropes, nullptr);
    for (int turns = 0; turns < 4; ++turns) {
        for (bool mirrored : {false, true}) {
            const std::vector<int> to = MatchPoints(a.sockets, b.sockets, turns, mirrored);
            // The size test must come first: after a failed match `to` is empty, and RopeKeys
            // would index past its end.
            if (to.size() != a.sockets.size() || RopeKeys(a.ropes, &to) != target) continue;
            if (Crumbling(a, &to) != Crumbling(b, nullptr) || Locks(a, &to) != Locks(b, nullptr))
                continue;
            // Posts need only land on posts, since nothing refers to them by number. Without posts
            // both sizes are 0 and the symmetry is accepted.
            if (MatchPoints(a.posts, b.posts, turns, mirrored).size() == a.posts.size())
                return true;
        }
    }
    return false;
}

}  // namespace Game::Level
