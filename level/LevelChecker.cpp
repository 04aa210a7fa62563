// Level rules. Messages start with the file and the JSON pointer of the field at fault, as the
// loader's do, so a designer can go straight to the place.
#include "level/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "ropes/RopeManager.h"

namespace Game::Level {
namespace {

using RopeSystem::Scripts::RopeColorConfig;

int PairOf(RopeSystem::Scripts::RopeColors c) {
    return static_cast<int>(c) / 2;
}

}  // namespace

std::vector<int> IntendedSecondNodes(const PictureData& picture) {
    std::vector<int> out;
    std::vector<char> used(picture.nodes2.size(), 0);
    for (const NodeData& n1 : picture.nodes1) {
        int found = -1;
        for (std::size_t k = 0; k < picture.nodes2.size(); ++k) {
            if (!used[k] && PairOf(picture.nodes2[k].color) == PairOf(n1.color)) {
                found = static_cast<int>(k);
                used[k] = 1;
                break;
            }
        }
        out.push_back(found);
    }
    return out;
}

std::vector<std::pair<int, int>> CrowdedNodes(const PictureData& picture) {
    // The picture camera looks straight at the wall, so one scale from wall units to pixels
    // holds for every node. A node is a disc of 0.35 units; discs need a gap of a fifth of their
    // size to read as two nodes and to be told apart under a fingertip.
    constexpr float kDisc = 0.35f;
    constexpr float kGap = kDisc * 0.2f;
    std::vector<glm::vec3> nodes;
    for (const NodeData& n : picture.nodes1) nodes.push_back(picture.NodePosition(n));
    for (const NodeData& n : picture.nodes2) nodes.push_back(picture.NodePosition(n));
    const float depth = std::max(0.1f, picture.wallPosition.z - picture.camera.position.z);
    const float pixelsPerUnit = static_cast<float>(kSmallestScreenHeight) * 0.5f /
                                (depth * std::tan(glm::radians(picture.camera.fieldOfView) * 0.5f));
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t k = i + 1; k < nodes.size(); ++k) {
            const float apart = glm::length(glm::vec2(nodes[i] - nodes[k])) * pixelsPerUnit;
            if (apart < (kDisc + kGap) * pixelsPerUnit)
                out.emplace_back(static_cast<int>(i), static_cast<int>(k));
        }
    }
    return out;
}

namespace {
// Room between a resting handle (0.25 over the board) and the carrying height.
constexpr float kHandleClearance = 0.5f;
}  // namespace

LevelReport CheckLevel(const LevelData& level, const std::string& expectedName,
                       const CheckOptions& options) {
    LevelReport report;
    report.name = level.name;
    const std::string& file = level.file;
    auto problem = [&](const std::string& where, const std::string& text) {
        report.problems.push_back(file + ": " + where + ": " + text);
    };
    if (!expectedName.empty() && level.name != expectedName) {
        problem("/name", "expected \"" + expectedName +
                             "\" (the identifier the file is loaded as), found \"" + level.name +
                             "\"");
    }

    const PuzzleRules rules;
    for (std::size_t si = 0; si < level.stages.size(); ++si) {
        const StageData& stage = level.stages[si];
        const std::string at = "/stages/" + std::to_string(si);
        PuzzleBoard board = PuzzleBoard::FromStage(stage, rules);
        PuzzleState state = PuzzleState::FromStage(stage);
        StageReport sr;
        sr.ropes = static_cast<int>(stage.ropes.size());
        sr.sockets = static_cast<int>(stage.sockets.size());

        // The physics behind the puzzle: a carried handle is held at a fixed height above the
        // world's origin, so a board at or above it would take the handle through its own
        // surface; and a socket off the board has nothing under its rope's end.
        const float carry = RopeSystem::Scripts::RopeManager::_handleYPositionWhenSelected;
        if (stage.boardPosition.y > carry - kHandleClearance) {
            char buf[96];
            std::snprintf(buf, sizeof buf,
                          "a board below the height handles are carried at (%.1f), at most %.1f, "
                          "found %.2f",
                          static_cast<double>(carry), static_cast<double>(carry - kHandleClearance),
                          static_cast<double>(stage.boardPosition.y));
            problem(at + "/board/position", buf);
        }
        if (!(stage.boardSize.x > 0.0f && stage.boardSize.y > 0.0f)) {
            problem(at + "/board/size", "a board of positive size");
        }
        for (std::size_t s = 0; s < stage.sockets.size(); ++s) {
            const glm::vec2 p = stage.sockets[s];
            if (std::abs(p.x) > stage.boardSize.x / 2 || std::abs(p.y) > stage.boardSize.y / 2) {
                problem(at + "/sockets/" + std::to_string(s),
                        "a socket on the board (within half its size of its centre)");
            }
        }

        // A socket some rope of the stage could come to: within the longest reach of another.
        PuzzleRope longest;
        longest.reach = 0.0f;
        for (const PuzzleRope& r : state.Ropes())
            longest.reach = std::max(longest.reach, board.ReachOf(r));
        for (int s = 0; s < board.SocketCount(); ++s) {
            bool reachable = false;
            for (int o = 0; o < board.SocketCount() && !reachable; ++o) {
                reachable = o != s && board.InReach(s, o, longest);
            }
            if (!reachable) {
                problem(at + "/sockets/" + std::to_string(s),
                        "a socket within reach (" + std::to_string(longest.reach).substr(0, 3) +
                            ") of another socket");
            }
        }
        for (std::size_t ri = 0; ri < stage.ropes.size(); ++ri) {
            const RopeData& r = stage.ropes[ri];
            const std::string rat = at + "/ropes/" + std::to_string(ri);
            const PuzzleRope& pr = state.Ropes()[ri];
            if (!board.InReach(r.ends[0], r.ends[1], pr)) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.2f",
                              static_cast<double>(board.ReachDistance(r.ends[0], r.ends[1])));
                problem(rat + "/ends",
                        "start sockets within reach of each other, found " + std::string(buf));
            }
            if (!r.settings.tearing) {
                problem(rat + "/settings/tearing",
                        "true: without the tension check a puzzle rope never lets a handle move");
            }
            if (r.length <= 0.0f && r.settings.length < rules.reach) {
                problem(rat + "/settings/length", "a length of at least the reach, " +
                                                      std::to_string(rules.reach).substr(0, 3));
            }
            if (state.IsFree(board, static_cast<int>(ri))) {
                problem(rat,
                        "a rope that touches another at the start (this one would be collected "
                        "without a move)");
            }
            for (std::size_t k = ri + 1; k < stage.ropes.size(); ++k) {
                if (stage.ropes[k].layer == r.layer &&
                    board.Crossing(state.Ropes()[ri], state.Ropes()[k])) {
                    problem(rat + "/layer", "a layer different from that of rope " +
                                                std::to_string(k) + ", which it crosses");
                }
            }
        }
        SolveResult solved = Solve(board, state, options.solve);
        sr.solved = solved.solved;
        sr.optimal = solved.optimal;
        sr.par = static_cast<int>(solved.moves.size());
        sr.solution = solved.moves;
        if (options.measureDifficulty)
            sr.difficulty = MeasureStage(board, state, solved, options.solve);
        if (!solved.solved)
            problem(at, "a stage that can be solved (the search found no solution)");
        report.stages.push_back(sr);
    }

    // The picture: one first-end node per rope of the level, each with a second-end node of its
    // colour that its cable can reach.
    const PictureData& pic = level.picture;
    const int ropes = level.RopeCount();
    if (static_cast<int>(pic.nodes1.size()) < ropes) {
        problem("/picture/nodes1", "at least " + std::to_string(ropes) +
                                       " nodes (one per rope), found " +
                                       std::to_string(pic.nodes1.size()));
    }
    std::vector<int> second = IntendedSecondNodes(pic);
    for (int i = 0; i < ropes && i < static_cast<int>(pic.nodes1.size()); ++i) {
        const std::string at = "/picture/nodes1/" + std::to_string(i);
        if (second[static_cast<std::size_t>(i)] < 0) {
            problem(at, "a free node of colour " +
                            std::string(RopeColorConfig::NameOf(
                                pic.nodes1[static_cast<std::size_t>(i)].color)) +
                            " in nodes2 for its cable");
            continue;
        }
        float span = glm::length(
            pic.nodes1[static_cast<std::size_t>(i)].position -
            pic.nodes2[static_cast<std::size_t>(second[static_cast<std::size_t>(i)])].position);
        if (span >= rules.reach) {
            problem(at, "a second-end node within " + std::to_string(rules.reach).substr(0, 3) +
                            " of it, found " + std::to_string(span).substr(0, 4));
        }
    }
    auto inside = [&](const NodeData& n) {
        return std::abs(n.position.x) <= pic.wallSize.x / 2 &&
               std::abs(n.position.y) <= pic.wallSize.y / 2;
    };
    for (std::size_t i = 0; i < pic.nodes1.size(); ++i) {
        if (!inside(pic.nodes1[i]))
            problem("/picture/nodes1/" + std::to_string(i) + "/at", "a point on the wall");
    }
    for (std::size_t i = 0; i < pic.nodes2.size(); ++i) {
        if (!inside(pic.nodes2[i]))
            problem("/picture/nodes2/" + std::to_string(i) + "/at", "a point on the wall");
    }
    const std::size_t firstCount = pic.nodes1.size();
    auto nodeName = [&](int i) {
        return static_cast<std::size_t>(i) < firstCount
                   ? "nodes1/" + std::to_string(i)
                   : "nodes2/" + std::to_string(static_cast<std::size_t>(i) - firstCount);
    };
    for (auto [a, b] : CrowdedNodes(pic)) {
        problem("/picture/" + nodeName(b) + "/at", "a node apart from " + nodeName(a) + " on a " +
                                                       std::to_string(kSmallestScreenWidth) + "x" +
                                                       std::to_string(kSmallestScreenHeight) +
                                                       " screen (their discs overlap)");
    }
    return report;
}

}  // namespace Game::Level
