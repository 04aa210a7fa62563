// A level as its file describes it: the stages with their boards, sockets and ropes, the picture
// with its two sets of nodes, the light and the sky. Plain data, read by the level file loader,
// checked by the level tool, planned on by the autoplayer and turned into scene objects by the
// level builder. Positions of sockets and stage cameras are relative to their board; positions of
// nodes are on the picture wall (x to the right, y up).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "ropes/RopeColorConfig.h"

namespace Game::Level {

// Version 2 adds pinned rope ends, version 3 posts on the board, ropes of their own lengths,
// locked and crumbling sockets; older files load as they always did.
inline constexpr int kLevelFileVersion = 3;
inline constexpr int kOldestLevelFileVersion = 1;

// How far a carried rope end goes from its rope's other end, in world units, for a rope without
// a length of its own: the one figure the puzzle's rules, the level checker and the game's finger
// (RopeManager) read.
inline constexpr float kRopeReach = 3.0f;
// A rope of its own length reaches this much less than its length, as the ropes of 3.6 reach
// 3.0: the slack that lets a rope at its reach lie taut without reaching its tension limit.
inline constexpr float kReachBelowLength = 0.6f;
// The lengths a rope of its own length may have (its reach 0.9 to 5.4).
inline constexpr float kShortestRope = 1.5f;
inline constexpr float kLongestRope = 6.0f;

struct CameraData {
    glm::vec3 position{0.0f, 10.0f, 0.0f};
    glm::vec3 rotation{90.0f, 0.0f, 0.0f};  // Euler angles in degrees
    float fieldOfView = 60.0f;
};

// How a rope is simulated; a stage gives defaults, a rope may override any of them.
struct RopeSettings {
    float length = 3.6f;          // rest length of the blueprint, in world units
    int particles = 24;           // particles along the rope
    float tensionLimit = 900.0f;  // force above which the rope counts as over-stretched
    bool tearing = true;          // the tension check runs (a puzzle rope needs it)
    float radius = 0.06f;         // thickness used for collisions
};

struct RopeData {
    std::string id;        // "Rope01" .. "Rope10"
    int ends[2] = {0, 0};  // start sockets of Handle1 and Handle2
    int layer = 0;         // higher layers lie on top where ropes cross
    int pinned = -1;       // the end (0: Handle1, 1: Handle2) pinned to its socket; -1: none
    // Version 3: the rope's own length in world units (also its settings' length); 0: none, the
    // rope reaches kRopeReach whatever its settings say, as before version 3.
    float length = 0.0f;
    RopeSettings settings;

    // How far a carried end of this rope goes from its other end.
    float Reach() const { return length > 0.0f ? length - kReachBelowLength : kRopeReach; }
};

// A padlocked socket: it takes no handle until its key rope (a rope of the same stage) is
// collected, then opens for good.
struct SocketLock {
    int socket = 0;
    int rope = 0;  // index in the stage's ropes
    bool operator==(const SocketLock&) const = default;
};

struct StageData {
    glm::vec3 boardPosition{0.0f};
    glm::vec2 boardSize{6.0f, 9.0f};
    glm::vec4 boardColor{0.58f, 0.60f, 0.64f, 1.0f};
    std::vector<glm::vec2> sockets;  // (x, z) on the board
    std::vector<RopeData> ropes;
    // Posts (fixed low pegs) at (x, z) on the board: a rope whose line passes within the touch
    // clearance of one touches it and is not collected.
    std::vector<glm::vec2> posts;
    std::vector<SocketLock> locks;  // version 3: at most one a socket, each starting free
    // Version 3: sockets that crumble away once a handle has left them (carried off, or its rope
    // collected); a crumbled socket takes no handle again.
    std::vector<int> crumbling;
    CameraData camera;

    // World position of a socket.
    glm::vec3 SocketPosition(int socket) const {
        const glm::vec2 s = sockets[static_cast<std::size_t>(socket)];
        return boardPosition + glm::vec3(s.x, 0.0f, s.y);
    }
    glm::vec3 PostPosition(int post) const {
        const glm::vec2 p = posts[static_cast<std::size_t>(post)];
        return boardPosition + glm::vec3(p.x, 0.0f, p.y);
    }
};

struct NodeData {
    RopeSystem::Scripts::RopeColors color = RopeSystem::Scripts::RopeColors::Purple;
    glm::vec2 position{0.0f};  // on the wall
};

struct PictureData {
    std::string figure;  // what the cables draw ("Star"), for people and the tool's report
    glm::vec3 wallPosition{0.0f, 5.0f, 14.0f};  // centre of the wall's face
    glm::vec2 wallSize{10.0f, 10.0f};
    glm::vec4 wallColor{0.50f, 0.50f, 0.56f, 1.0f};
    std::vector<NodeData> nodes1;  // first ends, in collection order
    std::vector<NodeData> nodes2;  // second ends, chosen by colour
    CameraData camera;
    float hangSurfaceOffset = 0.4f;  // distance of the hang surface in front of the wall

    // World position of a node; the wall faces -z, nodes sit on its face.
    glm::vec3 NodePosition(const NodeData& node) const {
        return wallPosition + glm::vec3(node.position.x, node.position.y, -0.05f);
    }
};

struct LightData {
    glm::vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.2f;
    glm::vec3 rotation{50.0f, -30.0f, 0.0f};
    glm::vec4 ambient{0.35f, 0.36f, 0.42f, 1.0f};
};

struct SkyData {
    glm::vec4 top{0.05f, 0.07f, 0.16f, 1.0f};
    glm::vec4 horizon{0.22f, 0.18f, 0.30f, 1.0f};
};

struct LevelData {
    int version = kLevelFileVersion;
    std::string name;   // "Level003"
    std::string title;  // shown to people, e.g. "Fish"
    std::vector<StageData> stages;
    PictureData picture;
    LightData light;
    SkyData sky;
    std::string file;  // where it was read from, for messages

    int RopeCount() const {
        int n = 0;
        for (const StageData& s : stages) n += static_cast<int>(s.ropes.size());
        return n;
    }
};

}  // namespace Game::Level
