// The figure library. Figures are written as polylines in a unit box and scaled; strokes never
// cross each other, so that the cables hang side by side instead of tangling on the wall.
#include "level/PictureFigures.h"

#include <cmath>
#include <numbers>

namespace Game::Level {
namespace {

using P = glm::vec2;

// A polyline through the points; closed adds the stroke back to the first point.
void Poly(Figure& f, std::vector<P> points, bool closed) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        f.strokes.push_back({points[i], points[i + 1]});
    if (closed) f.strokes.push_back({points.back(), points.front()});
}

Figure Make(std::string name, std::vector<std::pair<std::vector<P>, bool>> lines, float scale) {
    Figure f{std::move(name), {}};
    for (auto& [pts, closed] : lines) Poly(f, pts, closed);
    for (Stroke& s : f.strokes) {
        s.from *= scale;
        s.to *= scale;
    }
    return f;
}

std::vector<Figure> Build() {
    std::vector<Figure> all;
    // Two strokes.
    all.push_back(Make("Chevron", {{{P(-1, -0.6f), P(0, 0.6f), P(1, -0.6f)}, false}}, 1.6f));
    all.push_back(Make("Tick", {{{P(-1, 0.1f), P(-0.35f, -0.7f), P(1, 0.9f)}, false}}, 1.6f));
    // Three.
    all.push_back(Make("Triangle", {{{P(-1, -0.8f), P(0, 0.9f), P(1, -0.8f)}, true}}, 1.8f));
    all.push_back(Make(
        "Arrow",
        {{{P(-0.7f, 0.2f), P(0, 1), P(0.7f, 0.2f)}, false}, {{P(0, 0.75f), P(0, -1.2f)}, false}},
        1.9f));
    all.push_back(
        Make("Lightning",
             {{{P(0.4f, 1.2f), P(-0.5f, 0.05f), P(0.5f, -0.05f), P(-0.4f, -1.2f)}, false}}, 1.9f));
    // Four.
    all.push_back(
        Make("Kite", {{{P(0, 1.2f), P(0.8f, 0.2f), P(0, -1.2f), P(-0.8f, 0.2f)}, true}}, 1.9f));
    all.push_back(Make("Square", {{{P(-1, -1), P(-1, 1), P(1, 1), P(1, -1)}, true}}, 1.4f));
    all.push_back(Make("Flag",
                       {{{P(-0.8f, -1.2f), P(-0.8f, 1.2f), P(0.9f, 0.65f), P(-0.75f, 0.1f)}, false},
                        {{P(-1.3f, -1.3f), P(0.3f, -1.3f)}, false}},
                       1.9f));
    all.push_back(Make(
        "Bird",
        {{{P(-1.4f, 0.3f), P(-0.75f, 0.9f), P(0, 0.2f), P(0.75f, 0.9f), P(1.4f, 0.3f)}, false}},
        1.9f));
    all.push_back(Make(
        "LetterM", {{{P(-1, -1.2f), P(-1, 1.2f), P(0, 0), P(1, 1.2f), P(1, -1.2f)}, false}}, 1.5f));
    // Five.
    all.push_back(Make("Cup",
                       {{{P(-0.9f, 1), P(-0.6f, -1), P(0.6f, -1), P(0.9f, 1)}, false},
                        {{P(0.82f, 0.3f), P(1.55f, 0.0f), P(0.72f, -0.65f)}, false}},
                       1.7f));
    all.push_back(Make("LetterE",
                       {{{P(-0.8f, 1.2f), P(-0.8f, 0), P(-0.8f, -1.2f)}, false},
                        {{P(-0.45f, 1.2f), P(0.9f, 1.2f)}, false},
                        {{P(-0.45f, 0), P(0.6f, 0)}, false},
                        {{P(-0.45f, -1.2f), P(0.9f, -1.2f)}, false}},
                       1.6f));
    all.push_back(Make(
        "House", {{{P(-1, -1.2f), P(-1, 0.2f), P(0, 1.2f), P(1, 0.2f), P(1, -1.2f)}, true}}, 1.7f));
    all.push_back(Make("Mountains",
                       {{{P(-1.5f, -0.8f), P(-0.8f, 0.5f), P(-0.3f, -0.1f), P(0.4f, 1.1f),
                          P(0.9f, 0.3f), P(1.5f, -0.6f)},
                         false}},
                       1.7f));
    // Six.
    all.push_back(Make("Fish",
                       {{{P(1.2f, 0), P(0.2f, 0.7f), P(-0.6f, 0), P(0.2f, -0.7f)}, true},
                        {{P(-0.6f, 0), P(-1.3f, 0.6f)}, false},
                        {{P(-0.6f, 0), P(-1.3f, -0.6f)}, false}},
                       1.9f));
    all.push_back(Make("Envelope",
                       {{{P(-1.2f, -0.8f), P(-1.2f, 0.8f), P(1.2f, 0.8f), P(1.2f, -0.8f)}, true},
                        {{P(-1.05f, 0.7f), P(0, -0.1f), P(1.05f, 0.7f)}, false}},
                       1.9f));
    all.push_back(Make(
        "Hexagon",
        {{{P(1, 0), P(0.5f, 0.87f), P(-0.5f, 0.87f), P(-1, 0), P(-0.5f, -0.87f), P(0.5f, -0.87f)},
          true}},
        1.8f));
    // Seven.
    all.push_back(
        Make("Boat",
             {{{P(-1.3f, -0.3f), P(0, -0.3f), P(1.3f, -0.3f), P(0.8f, -1), P(-0.8f, -1)}, true},
              {{P(0.15f, -0.05f), P(0.15f, 1.4f), P(1.0f, 0.0f)}, false}},
             1.5f));
    // Eight.
    all.push_back(Make("Heart",
                       {{{P(0, -1.3f), P(-0.7f, -0.55f), P(-1.2f, 0.35f), P(-0.55f, 1.1f),
                          P(0, 0.6f), P(0.55f, 1.1f), P(1.2f, 0.35f), P(0.7f, -0.55f)},
                         true}},
                       2.3f));
    all.push_back(
        Make("Rocket",
             {{{P(0, 1.5f), P(0.5f, 0.7f), P(0.5f, -0.8f), P(-0.5f, -0.8f), P(-0.5f, 0.7f)}, true},
              {{P(0.55f, -0.3f), P(1, -1.2f)}, false},
              {{P(-0.55f, -0.3f), P(-1, -1.2f)}, false},
              {{P(0, -1.0f), P(0, -1.65f)}, false}},
             1.8f));
    all.push_back(Make("Butterfly",
                       {{{P(-0.2f, 0.3f), P(-1.3f, 1.1f), P(-1.2f, -1.0f), P(-0.2f, -0.3f)}, false},
                        {{P(0.2f, 0.3f), P(1.3f, 1.1f), P(1.2f, -1.0f), P(0.2f, -0.3f)}, false},
                        {{P(-0.5f, 1.4f), P(0, 0.75f), P(0.5f, 1.4f)}, false}},
                       1.9f));
    // Nine.
    all.push_back(
        Make("Cottage",
             {{{P(-1, -1.3f), P(-1, 0.1f), P(0, 1.1f), P(1, 0.1f), P(1, -1.3f)}, true},
              {{P(-0.45f, -1.2f), P(-0.45f, -0.3f), P(0.45f, -0.3f), P(0.45f, -1.2f)}, false},
              {{P(0.55f, 0.6f), P(0.55f, 1.3f)}, false}},
             1.35f));
    // Ten.
    {
        std::vector<P> star;
        for (int i = 0; i < 10; ++i) {
            float a = std::numbers::pi_v<float> / 2.0f +
                      static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
            float r = (i % 2 == 0) ? 1.0f : 0.45f;
            star.push_back(P(std::cos(a) * r, std::sin(a) * r));
        }
        all.push_back(Make("Star", {{star, true}}, 2.7f));
    }
    all.push_back(Make("Crown",
                       {{{P(-1.2f, -0.8f), P(-1.2f, 0.9f), P(-0.6f, 0.1f), P(0, 1), P(0.6f, 0.1f),
                          P(1.2f, 0.9f), P(1.2f, -0.8f), P(0, -0.8f)},
                         true},
                        {{P(-0.85f, -0.35f), P(0.85f, -0.35f)}, false},
                        {{P(0, 0.55f), P(0, -0.1f)}, false}},
                       1.5f));
    all.push_back(Make("Cat",
                       {{{P(-1, -0.9f), P(-1.1f, 0.4f), P(-0.9f, 1.4f), P(-0.45f, 0.8f),
                          P(0.45f, 0.8f), P(0.9f, 1.4f), P(1.1f, 0.4f), P(1, -0.9f), P(0, -0.9f)},
                         true},
                        {{P(-0.45f, -0.35f), P(0.45f, -0.35f)}, false}},
                       1.9f));
    all.push_back(Make("Umbrella",
                       {{{P(-1.4f, 0), P(-1, 0.8f), P(0, 1.2f), P(1, 0.8f), P(1.4f, 0),
                          P(0.7f, 0.2f), P(0, 0), P(-0.7f, 0.2f)},
                         true},
                        {{P(0, -0.2f), P(0, -1.3f), P(-0.5f, -1.0f)}, false}},
                       1.9f));
    all.push_back(Make("Turtle",
                       {{{P(-1.2f, -0.3f), P(-0.85f, 0.45f), P(0, 0.85f), P(0.85f, 0.45f),
                          P(1.2f, -0.3f), P(0, -0.3f)},
                         true},
                        {{P(-1.4f, -0.45f), P(-2.0f, -0.95f)}, false},
                        {{P(-0.65f, -0.45f), P(-0.85f, -1.3f)}, false},
                        {{P(0.65f, -0.45f), P(0.85f, -1.3f)}, false},
                        {{P(1.4f, 0.05f), P(1.95f, 0.45f)}, false}},
                       1.4f));
    return all;
}

}  // namespace

const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = Build();
    return figures;
}

std::vector<const Figure*> FiguresWithStrokes(int count) {
    std::vector<const Figure*> out;
    for (const Figure& f : Figures()) {
        if (static_cast<int>(f.strokes.size()) == count) out.push_back(&f);
    }
    return out;
}

}  // namespace Game::Level
