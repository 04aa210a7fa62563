// The figures a picture can draw: named sets of straight strokes on the wall, each stroke one
// cable from a first-end node to a second-end node. The level generator picks one with as many
// strokes as the level has ropes.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Game::Level {

struct Stroke {
    glm::vec2 from;
    glm::vec2 to;
};

struct Figure {
    std::string name;
    std::vector<Stroke> strokes;
};

// Every figure, scaled to fit a wall area of about 5.6 x 6.4 units around the origin.
const std::vector<Figure>& Figures();
std::vector<const Figure*> FiguresWithStrokes(int count);

}  // namespace Game::Level
