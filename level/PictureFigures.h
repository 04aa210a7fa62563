// The figures a picture can draw: named sets of straight strokes on the wall, each stroke one
// cable from a first-end node to a second-end node. The level generator picks one with as many
// strokes as the level has ropes. The figures are data, assets/Figures.json (docs/levels.md says
// how a figure is drawn so that its cables hang taut).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Result.h"

namespace Game::Level {

struct Stroke {
    glm::vec2 from;
    glm::vec2 to;
};

struct Figure {
    std::string name;
    std::vector<Stroke> strokes;
};

// Every figure of the figure file, scaled to fit a wall area of about 5.6 x 6.4 units around the
// origin; read once, on first use (from the running game's assets folder, else the built one).
// A missing or malformed file is said once in the log and leaves no figures: pictures then have
// none to draw.
const std::vector<Figure>& Figures();
std::vector<const Figure*> FiguresWithStrokes(int count);

// The figures of a figure file's text; a failure names the file, the place and what was expected
// ("Figures.json: /figures/3/lines/0/points/1: expected a point [x, y] ...").
engine::Result<std::vector<Figure>> ParseFigures(const std::string& file, const std::string& text);

}  // namespace Game::Level
