// Level generation. Boards are loose grids with a little jitter, so that ropes meet at varied
// angles; scrambling picks random legal moves, preferring moves that make new touches.
#include "level/LevelGenerator.h"

#include <algorithm>
#include <cmath>

#include "level/PictureFigures.h"
#include "level/PuzzleModel.h"

namespace Game::Level {
namespace {

using RopeSystem::Scripts::RopeColors;

constexpr float kSpacingX = 1.45f;
constexpr float kSpacingZ = 1.4f;
constexpr float kJitter = 0.16f;
constexpr float kStageGap = 30.0f;  // boards far apart: no camera sees another stage's handles

std::vector<glm::vec2> Sockets(int count, engine::Random& random) {
    const int cols = count <= 10 ? 3 : 4;
    const int rows = (count + cols - 1) / cols;
    std::vector<glm::vec2> out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            float x = (static_cast<float>(c) - static_cast<float>(cols - 1) / 2.0f) * kSpacingX;
            float z = (static_cast<float>(r) - static_cast<float>(rows - 1) / 2.0f) * kSpacingZ;
            // Alternate rows lean left and right so that rows do not line up in columns.
            x += (r % 2 == 0 ? -0.2f : 0.2f);
            x += random.Range(-kJitter, kJitter);
            z += random.Range(-kJitter, kJitter);
            out.emplace_back(x, z);
        }
    }
    return out;
}

CameraData StageCamera(const std::vector<glm::vec2>& sockets, glm::vec2& boardSize) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 s : sockets) {
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    const glm::vec2 half = glm::max(glm::abs(lo), glm::abs(hi)) + glm::vec2(1.1f);
    boardSize = half * 2.0f + glm::vec2(0.6f);
    // Straight down on a portrait screen: the board's depth runs up the screen.
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 1920.0f;
    const float h = std::max(half.y / tanHalf, half.x / (tanHalf * aspect));
    CameraData cam;
    cam.position = glm::vec3(0.0f, std::ceil(h * 4.0f) / 4.0f + 1.0f, 0.0f);
    cam.rotation = glm::vec3(90.0f, 0.0f, 0.0f);
    cam.fieldOfView = 60.0f;
    return cam;
}

}  // namespace

std::optional<StageData> GenerateStage(const StageRecipe& recipe, glm::vec3 boardPosition,
                                       engine::Random& random, int* parOut) {
    const int socketCount = recipe.ropes * 2 + recipe.extraSockets;
    for (int attempt = 0; attempt < 400; ++attempt) {
        StageData stage;
        stage.boardPosition = boardPosition;
        stage.sockets = Sockets(socketCount, random);
        PuzzleBoard board(stage.sockets);

        // A solved board: ropes that touch nothing.
        std::vector<PuzzleRope> ropes;
        std::vector<char> taken(stage.sockets.size(), 0);
        for (int tries = 0; tries < 2000 && static_cast<int>(ropes.size()) < recipe.ropes;
             ++tries) {
            int a = random.Range(0, board.SocketCount());
            int b = random.Range(0, board.SocketCount());
            if (a == b || taken[static_cast<std::size_t>(a)] || taken[static_cast<std::size_t>(b)])
                continue;
            if (!board.InReach(a, b)) continue;
            if (glm::length(stage.sockets[static_cast<std::size_t>(a)] -
                            stage.sockets[static_cast<std::size_t>(b)]) < 1.2f)
                continue;
            PuzzleRope r;
            r.ends[0] = a;
            r.ends[1] = b;
            bool clear = true;
            for (const PuzzleRope& o : ropes) clear = clear && !board.Touching(r, o);
            if (!clear) continue;
            taken[static_cast<std::size_t>(a)] = taken[static_cast<std::size_t>(b)] = 1;
            ropes.push_back(r);
        }
        if (static_cast<int>(ropes.size()) < recipe.ropes) continue;

        PuzzleState state(ropes);
        for (int m = 0; m < recipe.scrambleMoves; ++m) {
            std::vector<PuzzleMove> moves = state.LegalMoves(board);
            if (moves.empty()) break;
            // Prefer the moves that leave the most touching pairs.
            std::vector<std::pair<int, PuzzleMove>> scored;
            for (const PuzzleMove& mv : moves) {
                PuzzleState next = state;
                next.ApplyMove(mv);
                scored.emplace_back(
                    static_cast<int>(next.TouchingPairs(board).size()) * 4 + random.Range(0, 6),
                    mv);
            }
            std::sort(scored.begin(), scored.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
            int pick = random.Range(0, std::min<int>(3, static_cast<int>(scored.size())));
            state.ApplyMove(scored[static_cast<std::size_t>(pick)].second);
        }
        bool allTangled = true;
        for (int i = 0; i < state.RopeCount(); ++i)
            allTangled = allTangled && !state.IsFree(board, i);
        if (!allTangled) continue;
        bool sameLayerCrossing = false;
        for (int i = 0; i < state.RopeCount(); ++i) {
            for (int k = i + 1; k < state.RopeCount(); ++k) {
                const auto& ri = state.Ropes()[static_cast<std::size_t>(i)];
                const auto& rk = state.Ropes()[static_cast<std::size_t>(k)];
                sameLayerCrossing =
                    sameLayerCrossing || (ri.layer == rk.layer && board.Crossing(ri, rk));
            }
        }
        if (sameLayerCrossing) continue;
        SolveOptions options;
        options.maxExpanded = 60000;
        SolveResult solved = Solve(board, state, options);
        if (!solved.solved || !solved.optimal) continue;
        const int par = static_cast<int>(solved.moves.size());
        if (par < recipe.minPar || par > recipe.maxPar) continue;

        for (int i = 0; i < state.RopeCount(); ++i) {
            const PuzzleRope& p = state.Ropes()[static_cast<std::size_t>(i)];
            RopeData rope;
            rope.id = std::string("Rope") + (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            rope.ends[0] = p.ends[0];
            rope.ends[1] = p.ends[1];
            rope.layer = p.layer;
            stage.ropes.push_back(rope);
        }
        stage.camera = StageCamera(stage.sockets, stage.boardSize);
        if (parOut) *parOut = par;
        return stage;
    }
    return std::nullopt;
}

PictureData GeneratePicture(const std::string& figureName, int strokes, engine::Random& random) {
    PictureData pic;
    const Figure* figure = nullptr;
    for (const Figure& f : Figures()) {
        if (f.name == figureName) figure = &f;
    }
    if (!figure) {
        auto candidates = FiguresWithStrokes(strokes);
        if (!candidates.empty()) {
            figure = candidates[static_cast<std::size_t>(
                random.Range(0, static_cast<int>(candidates.size())))];
        }
    }
    pic.wallPosition = glm::vec3(0.0f, 6.5f, 16.0f);
    pic.wallSize = glm::vec2(8.0f, 10.0f);
    pic.camera.position = glm::vec3(0.0f, 6.0f, 5.5f);
    pic.camera.rotation = glm::vec3(0.0f, 0.0f, 0.0f);
    pic.camera.fieldOfView = 60.0f;
    if (!figure) return pic;
    pic.figure = figure->name;

    // Fit the figure to the wall and keep every cable shorter than the reach.
    float longest = 0.0f, extentX = 0.0f, extentY = 0.0f;
    for (const Stroke& s : figure->strokes) {
        longest = std::max(longest, glm::length(s.to - s.from));
        extentX = std::max({extentX, std::abs(s.from.x), std::abs(s.to.x)});
        extentY = std::max({extentY, std::abs(s.from.y), std::abs(s.to.y)});
    }
    const float scale = std::min({1.0f, 2.7f / longest, 2.8f / extentX, 3.0f / extentY});
    const int firstPair = random.Range(0, 8);
    for (std::size_t i = 0; i < figure->strokes.size(); ++i) {
        const Stroke& s = figure->strokes[i];
        glm::vec2 a = s.from * scale, b = s.to * scale;
        glm::vec2 dir = glm::normalize(b - a);
        const float inset = std::min(0.2f, glm::length(b - a) * 0.2f);
        const int pair = (firstPair + static_cast<int>(i)) % 8;
        NodeData n1{static_cast<RopeColors>(pair * 2), a + dir * inset};
        // Some second ends carry the colour's other name: they accept the cable all the same.
        NodeData n2{static_cast<RopeColors>(pair * 2 + (random.Range(0, 3) == 0 ? 1 : 0)),
                    b - dir * inset};
        // Lift the picture so that a cable hanging 2 units below its first end stays above ground.
        n1.position.y += 0.5f;
        n2.position.y += 0.5f;
        pic.nodes1.push_back(n1);
        pic.nodes2.push_back(n2);
    }
    return pic;
}

engine::Result<LevelData> GenerateLevel(const LevelRecipe& recipe, std::uint64_t seed) {
    engine::Random random(seed);
    LevelData level;
    level.name = recipe.name;
    int strokes = 0;
    for (std::size_t i = 0; i < recipe.stages.size(); ++i) {
        auto stage = GenerateStage(recipe.stages[i],
                                   glm::vec3(kStageGap * static_cast<float>(i), 0, 0), random);
        if (!stage) {
            return engine::Result<LevelData>::Fail(
                "no stage of " + std::to_string(recipe.stages[i].ropes) +
                " ropes with a par from " + std::to_string(recipe.stages[i].minPar) +
                " was found for seed " + std::to_string(seed));
        }
        // Rope ids run on across the stages: the player record tells every rope of a level apart.
        for (RopeData& rope : stage->ropes) {
            ++strokes;
            rope.id = std::string("Rope") + (strokes < 10 ? "0" : "") + std::to_string(strokes);
        }
        level.stages.push_back(*stage);
    }
    level.picture = GeneratePicture(recipe.figure, strokes, random);
    if (static_cast<int>(level.picture.nodes1.size()) != strokes) {
        return engine::Result<LevelData>::Fail(
            "no figure with " + std::to_string(strokes) + " strokes" +
            (recipe.figure.empty() ? "" : " named " + recipe.figure));
    }
    level.title = recipe.title.empty() ? level.picture.figure : recipe.title;
    // A palette per level: the sky turns from dusk to night along the campaign.
    const float hue = random.Range(0.0f, 1.0f);
    level.sky.top = glm::vec4(0.04f + 0.06f * hue, 0.06f, 0.14f + 0.08f * (1.0f - hue), 1.0f);
    level.sky.horizon = glm::vec4(0.20f + 0.15f * hue, 0.16f, 0.28f, 1.0f);
    level.light.rotation = glm::vec3(random.Range(40.0f, 60.0f), random.Range(-40.0f, 40.0f), 0.0f);
    return engine::Result<LevelData>::Ok(level);
}

std::vector<LevelRecipe> CampaignRecipes() {
    // name, figure, stages as {ropes, minPar, maxPar, extra sockets, scramble moves}
    struct Row {
        const char* figure;
        std::vector<StageRecipe> stages;
    };
    const std::vector<Row> rows = {
        {"Chevron", {{2, 1, 1, 2, 1}}},
        {"Tick", {{2, 1, 1, 2, 1}}},
        {"Triangle", {{3, 1, 2, 2, 2}}},
        {"Arrow", {{3, 2, 2, 2, 3}}},
        {"Lightning", {{3, 2, 3, 3, 3}}},
        {"Kite", {{4, 2, 3, 2, 3}}},
        {"Square", {{2, 1, 1, 2, 1}, {2, 1, 2, 2, 2}}},
        {"Flag", {{4, 3, 4, 3, 4}}},
        {"House", {{5, 3, 4, 3, 4}}},
        {"Tent", {{2, 1, 2, 2, 2}, {3, 2, 3, 2, 3}}},
        {"Fish", {{6, 3, 5, 3, 5}}},
        {"Envelope", {{3, 2, 3, 2, 3}, {3, 2, 3, 3, 3}}},
        {"Hexagon", {{2, 1, 2, 2, 2}, {2, 1, 2, 2, 2}, {2, 1, 2, 3, 3}}},
        {"Boat", {{3, 2, 3, 2, 3}, {4, 3, 4, 3, 4}}},
        {"Fir", {{7, 4, 6, 3, 6}}},
        {"Heart", {{4, 3, 4, 2, 4}, {4, 3, 4, 3, 4}}},
        {"Rocket", {{2, 1, 2, 2, 2}, {3, 2, 3, 2, 3}, {3, 2, 4, 3, 4}}},
        {"Cottage", {{4, 3, 4, 3, 4}, {5, 3, 5, 3, 5}}},
        {"Star", {{5, 3, 5, 3, 5}, {5, 4, 6, 3, 6}}},
        {"Crown", {{3, 2, 3, 2, 3}, {3, 2, 4, 3, 4}, {4, 3, 5, 3, 5}}},
        {"Fish", {{3, 2, 3, 2, 4}, {3, 3, 4, 3, 5}}},
        {"Heart", {{8, 5, 7, 3, 7}}},
        {"House", {{2, 1, 2, 2, 2}, {3, 3, 4, 3, 5}}},
        {"Boat", {{3, 3, 4, 3, 5}, {4, 4, 5, 3, 6}}},
        {"Cottage", {{3, 2, 4, 3, 4}, {3, 3, 4, 3, 5}, {3, 3, 5, 3, 5}}},
        {"Star", {{3, 3, 4, 3, 5}, {3, 3, 4, 3, 5}, {4, 4, 6, 3, 7}}},
    };
    std::vector<LevelRecipe> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LevelRecipe r;
        char name[16];
        std::snprintf(name, sizeof name, "Level%03d", static_cast<int>(i));
        r.name = name;
        r.figure = rows[i].figure;
        r.stages = rows[i].stages;
        out.push_back(r);
    }
    return out;
}

}  // namespace Game::Level
