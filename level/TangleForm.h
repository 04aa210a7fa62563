// A stage's tangle in a form that compares two stages regardless of where the board stands, how
// it is turned or whether it is seen in a mirror: the campaign's repeat rule (no two stages of
// four ropes or more share a tangle) compares these forms.
//
// The form of a stage is its sockets and posts, moved so that the sockets' centroid is the origin,
// and its ropes, each as the pair of sockets its two ends rest on, with its pinned end's socket
// (-1: none) and its own length (0: none). Two forms are the same tangle when one of the eight
// symmetries of a square board (four quarter turns, each also mirrored) takes each socket of the
// one to a socket of the other nearer than kTangleTolerance, one to one, and each post likewise
// to a post, and the ropes then join the same sockets with the same pins and lengths, the same
// sockets crumble and the same sockets are locked by the same ropes.
//
// Left out on purpose: rope names and colours (two ropes swapped are the same tangle), the
// board's size and the layers. Two stages that differ only in which rope lies on top show the
// player the same picture and ask the same first question, so they count as one.
#pragma once

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "level/LevelData.h"

namespace Game::Level {

// Sockets that land this close after the symmetry are one place. The generator's boards jitter
// their sockets by up to 0.2 around the shape's points, which lie more than a unit apart, so a
// reshuffled copy of a board still matches and two different boards do not.
inline constexpr float kTangleTolerance = 0.5f;

struct TangleRope {
    int ends[2] = {0, 0};  // smaller socket first
    int pinned = -1;       // the socket of the pinned end, or -1
    int length = 0;        // the rope's own length in tenths (0: none)
};

struct TangleForm {
    std::vector<glm::vec2> sockets;  // centroid at the origin
    std::vector<glm::vec2> posts;    // moved with the sockets
    std::vector<TangleRope> ropes;
    std::vector<int> crumbling;              // sockets
    std::vector<std::pair<int, int>> locks;  // socket, index of its key rope in `ropes`
};

TangleForm FormOf(const StageData& stage);

// One of the eight symmetries takes `a` onto `b`.
bool SameTangle(const TangleForm& a, const TangleForm& b);

}  // namespace Game::Level
