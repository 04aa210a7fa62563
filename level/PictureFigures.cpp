// The figure library. Figures are written as polylines in wall units; strokes never cross each
// other, so that the cables hang side by side instead of tangling on the wall.
//
// A plugged cable is taut only while its nodes are further apart than its hanging rest length
// (the rope's 3.6 at the hanging scale of 0.35, about 1.3): a shorter one sags into a U and the
// line it should draw is lost. So every stroke is long, 1.9 to 3.1 (the generator keeps each
// cable within the reach), and corners are open enough that the two nodes meeting there stand
// clear of each other without eating much of either cable. A few strokes that are meant to curve
// (a hook, a dome) are left a little shorter.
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

Figure Make(std::string name, std::vector<std::pair<std::vector<P>, bool>> lines) {
    Figure f{std::move(name), {}};
    for (auto& [pts, closed] : lines) Poly(f, pts, closed);
    return f;
}

std::vector<Figure> Build() {
    std::vector<Figure> all;
    // Two strokes.
    all.push_back(Make("Chevron", {{{P(-1.9f, -1), P(0, 1.2f), P(1.9f, -1)}, false}}));
    all.push_back(Make("Tick", {{{P(-1.6f, 0.5f), P(-0.3f, -1.2f), P(1.6f, 1.3f)}, false}}));
    // Three.
    all.push_back(Make("Triangle", {{{P(-1.5f, -1.2f), P(0, 1.4f), P(1.5f, -1.2f)}, true}}));
    all.push_back(Make("Arrow", {{{P(-1.6f, 0.1f), P(0, 1.8f), P(1.6f, 0.1f)}, false},
                                 {{P(0, 1.25f), P(0, -1.8f)}, false}}));
    all.push_back(
        Make("Lightning",
             {{{P(1.1f, 2.4f), P(-1.1f, 0.35f), P(1.1f, -0.35f), P(-1.1f, -2.4f)}, false}}));
    // Four.
    all.push_back(Make("Kite", {{{P(0, 2.4f), P(1.5f, 0.9f), P(0, -1.8f), P(-1.5f, 0.9f)}, true}}));
    all.push_back(
        Make("Square",
             {{{P(-1.45f, -1.45f), P(-1.45f, 1.45f), P(1.45f, 1.45f), P(1.45f, -1.45f)}, true}}));
    all.push_back(Make("Flag", {{{P(-0.85f, -1.5f), P(-0.85f, 1.5f)}, false},
                                {{P(-0.6f, 1.7f), P(2, 0.8f), P(-0.6f, -0.1f)}, false},
                                {{P(-2.2f, -1.8f), P(0.5f, -1.8f)}, false}}));
    all.push_back(Make(
        "Bird", {{{P(-2.75f, -0.6f), P(-1.4f, 1.4f), P(0, -0.5f), P(1.4f, 1.4f), P(2.75f, -0.6f)},
                  false}}));
    all.push_back(Make(
        "LetterM",
        {{{P(-1.5f, -1.5f), P(-1.5f, 1.5f), P(0, -0.9f), P(1.5f, 1.5f), P(1.5f, -1.5f)}, false}}));
    // Five.
    all.push_back(
        Make("Cup", {{{P(-2.2f, 1.4f), P(-1.9f, -1.4f), P(0.3f, -1.4f), P(0.6f, 1.4f)}, false},
                     {{P(0.7f, 0.9f), P(2.7f, 0), P(0.55f, -0.9f)}, false}}));
    all.push_back(Make("LetterE", {{{P(-1.2f, 2.6f), P(-1.2f, 0), P(-1.2f, -2.6f)}, false},
                                   {{P(-0.85f, 2.6f), P(1.4f, 2.6f)}, false},
                                   {{P(-0.85f, 0), P(1, 0)}, false},
                                   {{P(-0.85f, -2.6f), P(1.4f, -2.6f)}, false}}));
    all.push_back(Make(
        "House", {{{P(-1.35f, -1.8f), P(-1.35f, 0.6f), P(0, 2.3f), P(1.35f, 0.6f), P(1.35f, -1.8f)},
                   true}}));
    all.push_back(Make(
        "Mountains",
        {{{P(-2.7f, -1.2f), P(-1.3f, 1.1f), P(0, -0.7f), P(1.3f, 1.8f), P(2.7f, -0.9f)}, false},
         {{P(-1.5f, -1.7f), P(1.5f, -1.7f)}, false}}));
    // Six.
    all.push_back(Make("Fish", {{{P(2.7f, 0), P(0.8f, 1.5f), P(-1, 0), P(0.8f, -1.5f)}, true},
                                {{P(-1.35f, 0.2f), P(-2.8f, 1.5f)}, false},
                                {{P(-1.35f, -0.2f), P(-2.8f, -1.5f)}, false}}));
    all.push_back(Make(
        "Envelope", {{{P(-1.45f, -1.3f), P(-1.45f, 1.3f), P(1.45f, 1.3f), P(1.45f, -1.3f)}, true},
                     {{P(-1.2f, 1), P(0, -0.6f), P(1.2f, 1)}, false}}));
    all.push_back(Make("Hexagon", {{{P(2.5f, 0), P(1.25f, 2.17f), P(-1.25f, 2.17f), P(-2.5f, 0),
                                     P(-1.25f, -2.17f), P(1.25f, -2.17f)},
                                    true}}));
    // Seven.
    all.push_back(Make(
        "Boat",
        {{{P(-2.6f, -0.8f), P(0, -0.8f), P(2.6f, -0.8f), P(1.4f, -2.6f), P(-1.4f, -2.6f)}, true},
         {{P(0.1f, -0.5f), P(0.1f, 2.3f)}, false},
         {{P(0.35f, 2.1f), P(1.95f, -0.2f)}, false}}));
    // Eight.
    all.push_back(Make("Heart", {{{P(0, -2.9f), P(1.9f, -1), P(2.75f, 0.9f), P(1.5f, 2.6f),
                                   P(0, 1.4f), P(-1.5f, 2.6f), P(-2.75f, 0.9f), P(-1.9f, -1)},
                                  true}}));
    all.push_back(
        Make("Rocket", {{{P(0, 2.9f), P(1, 1.1f), P(1, -1), P(-1, -1), P(-1, 1.1f)}, true},
                        {{P(1.15f, -0.3f), P(2.1f, -2.1f)}, false},
                        {{P(-1.15f, -0.3f), P(-2.1f, -2.1f)}, false},
                        {{P(0, -1.3f), P(0, -3)}, false}}));
    // Four wings, each open towards the body: an upper wing of two strokes over a lower one.
    all.push_back(Make("Butterfly", {{{P(-0.35f, 0.45f), P(-2.6f, 2), P(-2.2f, -0.2f)}, false},
                                     {{P(0.35f, 0.45f), P(2.6f, 2), P(2.2f, -0.2f)}, false},
                                     {{P(-2, -0.45f), P(-1.3f, -2.3f), P(-0.35f, -0.2f)}, false},
                                     {{P(2, -0.45f), P(1.3f, -2.3f), P(0.35f, -0.2f)}, false}}));
    // Nine.
    all.push_back(Make("Cottage",
                       {{{P(-2.4f, 0.2f), P(0, 2), P(2.4f, 0.2f)}, false},
                        {{P(-2.3f, -0.05f), P(0, -0.05f), P(2.3f, -0.05f)}, false},
                        {{P(-1.4f, -0.3f), P(-1.4f, -2.7f), P(1.4f, -2.7f), P(1.4f, -0.3f)}, false},
                        {{P(-0.85f, -2.5f), P(0, -0.6f), P(0.85f, -2.5f)}, false}}));
    // Ten.
    {
        // Points 3.26 out and notches 1.74 in: blunter points than a drawn star, so that the two
        // nodes at each point stand clear of each other without eating the cables, and as wide
        // as the picture camera shows on the narrowest screen. (Lines from point to point would
        // cross: crossed cables press on each other on the wall.)
        std::vector<P> star;
        for (int i = 0; i < 10; ++i) {
            const float a = std::numbers::pi_v<float> * (0.5f + 0.2f * static_cast<float>(i));
            const float r = (i % 2 == 0) ? 3.26f : 1.74f;
            star.push_back(P(std::cos(a) * r, std::sin(a) * r - 0.3f));
        }
        all.push_back(Make("Star", {{star, true}}));
    }
    all.push_back(Make("Crown", {{{P(-2.6f, -0.55f), P(-1.9f, 1.6f), P(-1.2f, -0.55f)}, false},
                                 {{P(-0.75f, -0.55f), P(0, 2), P(0.75f, -0.55f)}, false},
                                 {{P(1.2f, -0.55f), P(1.9f, 1.6f), P(2.6f, -0.55f)}, false},
                                 {{P(-2.6f, -0.8f), P(0, -0.8f), P(2.6f, -0.8f)}, false},
                                 {{P(-2.6f, -1.7f), P(0, -1.7f), P(2.6f, -1.7f)}, false}}));
    all.push_back(
        Make("Cat", {{{P(0, -2.5f), P(-2.4f, -1.2f), P(-2.5f, 0.8f), P(-2.3f, 3), P(-0.95f, 1.2f),
                       P(0.95f, 1.2f), P(2.3f, 3), P(2.5f, 0.8f), P(2.4f, -1.2f)},
                      true},
                     {{P(-1, -1), P(1, -1)}, false}}));
    // The rib and the shaft stop short of the canopy's edge, where its two middle nodes are; the
    // edge stops short of the dome's ends, whose sharp corner would push both nodes far back.
    all.push_back(Make(
        "Umbrella",
        {{{P(3.05f, 0.5f), P(2.16f, 2.27f), P(0, 3), P(-2.16f, 2.27f), P(-3.05f, 0.5f)}, false},
         {{P(-2.65f, 0.3f), P(0, 0.6f), P(2.65f, 0.3f)}, false},
         {{P(0, 0.9f), P(0, 2.7f)}, false},
         {{P(0, 0.3f), P(0, -1.9f)}, false},
         {{P(0.1f, -2.15f), P(-0.7f, -3), P(-1.5f, -2.2f)}, false}}));
    all.push_back(
        Make("Turtle", {{{P(-2.5f, -0.4f), P(-1.5f, 1.3f), P(0.5f, 1.7f), P(1.9f, -0.4f)}, false},
                        {{P(1.9f, -0.6f), P(-0.3f, -0.6f), P(-2.5f, -0.6f)}, false},
                        {{P(-2.0f, -0.85f), P(-2.3f, -2.6f)}, false},
                        {{P(-0.95f, -0.85f), P(-1.0f, -2.6f)}, false},
                        {{P(0.45f, -0.85f), P(0.5f, -2.6f)}, false},
                        {{P(1.5f, -0.85f), P(1.8f, -2.6f)}, false},
                        {{P(2, -0.35f), P(2.75f, 1.4f)}, false}}));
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
