// The figure file: the figures the game draws come from assets/Figures.json, and a malformed file
// is refused with the file, the place and what was expected.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "level/PictureFigures.h"

namespace Game::Level {
namespace {

// The game's figures by their strokes: a line lost or a figure dropped in an edit of the file shows
// here before it shows on a wall.
TEST(PictureFigures, TheFileHoldsTheGamesFigures) {
    // The order counts as well as the contents: the loop below compares entry f of the file with
    // entry f here. The rows run from the fewest strokes to the most, so a new figure needs its
    // row at the same position as in the file.
    const std::pair<const char*, std::size_t> expected[] = {
        {"Chevron", 2},   {"Tick", 2},    {"Triangle", 3}, {"Arrow", 3},     {"Lightning", 3},
        {"Kite", 4},      {"Square", 4},  {"Flag", 4},     {"Bird", 4},      {"LetterM", 4},
        {"Cup", 5},       {"LetterE", 5}, {"House", 5},    {"Mountains", 5}, {"Fish", 6},
        {"Envelope", 6},  {"Hexagon", 6}, {"Boat", 7},     {"Heart", 8},     {"Rocket", 8},
        {"Butterfly", 8}, {"Cottage", 9}, {"Star", 10},    {"Crown", 10},    {"Cat", 10},
        {"Umbrella", 10}, {"Turtle", 10}};
    const std::vector<Figure>& figures = Figures();
    // Stops the test on a mismatch, since a longer file would make the loop read past the end of
    // the expected array.
    ASSERT_EQ(figures.size(), std::size(expected));
    for (std::size_t f = 0; f < figures.size(); ++f) {
        EXPECT_EQ(figures[f].name, expected[f].first);
        EXPECT_EQ(figures[f].strokes.size(), expected[f].second) << figures[f].name;
    }
    // The five are the rows with 10 above: Star, Crown, Cat, Umbrella and Turtle. Adding or
    // removing a figure of ten strokes changes this number too.
    EXPECT_EQ(FiguresWithStrokes(10).size(), 5u);
}

TEST(PictureFigures, AClosedLineEndsWhereItBegan) {
    // A closed line gives a stroke for each point and an open one a stroke fewer: 3 points closed
    // make 3 strokes, 2 points open make 1, so 4 in all.
    auto figures = ParseFigures("F.json", R"({"figures": [{"name": "Tri", "lines": [
            {"points": [[0, 0], [1, 0], [0, 1]], "closed": true}, {"points": [[2, 2], [3, 3]]}]}]})");
    ASSERT_TRUE(figures.ok()) << figures.error();
    const std::vector<Stroke>& s = figures.value().at(0).strokes;
    ASSERT_EQ(s.size(), 4u);
    // Stroke 2 is the one the file does not spell out: it runs from the last point back to the
    // first.
    EXPECT_EQ(s[2].from, glm::vec2(0, 1));
    EXPECT_EQ(s[2].to, glm::vec2(0, 0));
    // The second line starts at its own first point; no stroke joins it to the line before.
    EXPECT_EQ(s[3].from, glm::vec2(2, 2));
}

TEST(PictureFigures, AMalformedFileSaysWhereAndWhatWasExpected) {
    // Places count from zero, so points/1 is a line's second point, and a repeated name is
    // reported at the later figure. Each message need only be the start of the error, which lets
    // the syntax case stop after the line number.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"figures": [)", "F.json:1:"},  // the syntax error's line and column
        {R"([])", "F.json: /: expected an object with \"figures\""},
        {R"({"figures": []})", "F.json: /figures: expected an array of figures, at least one"},
        {R"({"figures": [{"lines": [{"points": [[0, 0], [1, 1]]}]}]})",
         "F.json: /figures/0/name: expected a name (the field is required)"},
        {R"({"figures": [{"name": 7, "lines": [{"points": [[0, 0], [1, 1]]}]}]})",
         "F.json: /figures/0/name: expected a name, a string"},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0], [1, 1]]}]},
                         {"name": "A", "lines": [{"points": [[0, 0], [1, 1]]}]}]})",
         "F.json: /figures/1/name: expected a name no other figure has, found \"A\" again"},
        {R"({"figures": [{"name": "A", "lines": []}]})",
         "F.json: /figures/0/lines: expected an array of lines, at least one"},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0]]}]}]})",
         "F.json: /figures/0/lines/0/points: expected at least two points"},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0], [1, 1]], "closed": true}]}]})",
         "F.json: /figures/0/lines/0/points: expected at least three points (a closed line)"},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0], [1, "x"]]}]}]})",
         "F.json: /figures/0/lines/0/points/1: expected a point [x, y] of two numbers"},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0], [1, 1e9]]}]}]})",
         "F.json: /figures/0/lines/0/points/1: expected a point [x, y] of two numbers from -10 to "
         "10"},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0], [1, 1]], "close": true}]}]})",
         "F.json: /figures/0/lines/0/close: expected no member \"close\""},
        {R"({"figures": [{"name": "A", "lines": [{"points": [[0, 0], [1, 1]], "closed": 1}]}]})",
         "F.json: /figures/0/lines/0/closed: expected true or false"},
    };
    for (const auto& c : cases) {
        auto figures = ParseFigures("F.json", c.text);
        // Reading the error makes sense only after a refusal, so a text that parses ends the test
        // here and is printed.
        ASSERT_FALSE(figures.ok()) << c.text;
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // error begins with the message.
        EXPECT_EQ(figures.error().rfind(c.message, 0), 0u) << figures.error();
    }
}

}  // namespace
}  // namespace Game::Level
