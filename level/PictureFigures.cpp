// The figure library. Figures are written as polylines in wall units; strokes do not cross each
// other (but the Star's), so that the cables hang side by side instead of pressing on each other.
//
// A plugged cable is taut only while its nodes are further apart than its hanging rest length
// (the rope's 3.6 at the hanging scale of 0.35, about 1.3): a shorter one sags into a U and the
// line it should draw is lost. So every stroke is long, 1.9 to 3.1 (the generator keeps each
// cable within the reach), and corners are open enough that the two nodes meeting there stand
// clear of each other without eating much of either cable. A few strokes that are meant to curve
// (a hook, a dome) are left a little shorter.
#include "level/PictureFigures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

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
        // Drawn as it is drawn by hand, five lines from point to point, each in two halves that
        // meet in its middle: an outline of ten strokes is too short in every stroke to hang taut
        // within the width the narrowest screens show. Its lines cross; the one figure that does.
        std::vector<std::pair<std::vector<P>, bool>> lines;
        auto point = [](int k) {
            const float a = std::numbers::pi_v<float> * (0.5f + 0.4f * static_cast<float>(k));
            return P(3.0f * std::cos(a), 3.0f * std::sin(a) - 0.25f);
        };
        for (int k = 0; k < 5; ++k) {
            const P from = point(k), to = point(k + 2), middle = (from + to) * 0.5f;
            lines.push_back({{from, middle}, false});
            lines.push_back({{middle, to}, false});
        }
        all.push_back(Make("Star", lines));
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
    all.push_back(
        Make("Umbrella",
             {{{P(2.8f, 0.5f), P(1.98f, 2.27f), P(0, 3), P(-1.98f, 2.27f), P(-2.8f, 0.5f)}, false},
              {{P(-2.45f, 0.3f), P(0, 0.6f), P(2.45f, 0.3f)}, false},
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

// Points of a figure lie on a wall about 8 by 10 units; nothing beyond this is meant.
constexpr double kMaxCoordinate = 10.0;

struct FigureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw FigureError(file + ": " + (where.empty() ? "/" : where) + ": expected " + what);
}

// Fails on a member the format does not have: a misspelt "closed" would otherwise draw an open
// line without a word.
void OnlyKeys(const nlohmann::json& j, const std::string& file, const std::string& where,
              std::initializer_list<const char*> keys, const char* what) {
    for (const auto& [key, value] : j.items()) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
            keys.end())
            Fail(file, where + "/" + key, std::string("no member \"") + key + "\" (" + what + ")");
    }
}

glm::vec2 ReadPoint(const nlohmann::json& j, const std::string& file, const std::string& where) {
    const char* what = "a point [x, y] of two numbers from -10 to 10";
    if (!j.is_array() || j.size() != 2) Fail(file, where, what);
    glm::vec2 p;
    for (int k = 0; k < 2; ++k) {
        const nlohmann::json& v = j[static_cast<std::size_t>(k)];
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::abs(v.get<double>()) > kMaxCoordinate)
            Fail(file, where, what);
        p[k] = static_cast<float>(v.get<double>());
    }
    return p;
}

// A line: a polyline through its points, one stroke between each two; closed adds the stroke from
// the last point back to the first.
void ReadLine(const nlohmann::json& j, const std::string& file, const std::string& where,
              Figure& figure) {
    if (!j.is_object()) Fail(file, where, "a line: {\"points\": [[x, y], ...], \"closed\": false}");
    OnlyKeys(j, file, where, {"points", "closed"}, "a line has \"points\" and \"closed\"");
    bool closed = false;
    if (j.contains("closed")) {
        if (!j.at("closed").is_boolean()) Fail(file, where + "/closed", "true or false");
        closed = j.at("closed").get<bool>();
    }
    if (!j.contains("points") || !j.at("points").is_array())
        Fail(file, where + "/points", "an array of points (the field is required)");
    const nlohmann::json& points = j.at("points");
    const std::size_t fewest = closed ? 3 : 2;
    if (points.size() < fewest)
        Fail(file, where + "/points",
             closed ? "at least three points (a closed line)" : "at least two points");
    std::vector<P> at;
    for (std::size_t i = 0; i < points.size(); ++i)
        at.push_back(ReadPoint(points[i], file, where + "/points/" + std::to_string(i)));
    Poly(figure, std::move(at), closed);
}

std::vector<Figure> ReadFigures(const nlohmann::json& root, const std::string& file) {
    if (!root.is_object()) Fail(file, "", "an object with \"figures\"");
    OnlyKeys(root, file, "", {"figures"}, "the file has \"figures\"");
    if (!root.contains("figures") || !root.at("figures").is_array() || root.at("figures").empty())
        Fail(file, "/figures", "an array of figures, at least one (the field is required)");
    std::vector<Figure> out;
    std::set<std::string> names;
    const nlohmann::json& figures = root.at("figures");
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const std::string where = "/figures/" + std::to_string(f);
        const nlohmann::json& j = figures[f];
        if (!j.is_object()) Fail(file, where, "a figure: {\"name\": ..., \"lines\": [...]}");
        OnlyKeys(j, file, where, {"name", "lines", "note"},
                 "a figure has \"name\", \"lines\" and a designer's \"note\"");
        if (!j.contains("name") || !j.at("name").is_string() ||
            j.at("name").get<std::string>().empty())
            Fail(file, where + "/name", "the figure's name, a string (the field is required)");
        if (j.contains("note") && !j.at("note").is_string())
            Fail(file, where + "/note", "a string");
        Figure figure{j.at("name").get<std::string>(), {}};
        if (!names.insert(figure.name).second)
            Fail(file, where + "/name",
                 "a name no other figure has, found \"" + figure.name + "\" again");
        if (!j.contains("lines") || !j.at("lines").is_array() || j.at("lines").empty())
            Fail(file, where + "/lines", "an array of lines, at least one (the field is required)");
        const nlohmann::json& lines = j.at("lines");
        for (std::size_t l = 0; l < lines.size(); ++l)
            ReadLine(lines[l], file, where + "/lines/" + std::to_string(l), figure);
        out.push_back(std::move(figure));
    }
    return out;
}

std::filesystem::path FigureFile() {
    if (engine::Runtime::HasCurrent()) {
        if (auto* resources = engine::Runtime::Current().FindService<engine::Resources>())
            return resources->FileOf("Figures");
    }
    return std::filesystem::path(TW_ASSETS_DIR) / "Figures.json";
}

std::vector<Figure> LoadFigures() {
    const std::filesystem::path file = FigureFile();
    engine::Result<std::string> text = engine::ReadDesignerFile(file);
    if (!text) {
        engine::Log::Error("figures: " + text.error() + "; pictures have no figure to draw");
        return {};
    }
    engine::Result<std::vector<Figure>> figures = ParseFigures(file.string(), text.value());
    if (!figures) {
        engine::Log::Error("figures: " + figures.error() + "; pictures have no figure to draw");
        return {};
    }
    return figures.take();
}

}  // namespace

engine::Result<std::vector<Figure>> ParseFigures(const std::string& file, const std::string& text) {
    using R = engine::Result<std::vector<Figure>>;
    engine::Result<nlohmann::json> json = engine::ParseJsonText(file, text);
    if (!json) return R::Fail(json.error());
    try {
        return R::Ok(ReadFigures(json.value(), file));
    } catch (const FigureError& e) {
        return R::Fail(e.what());
    }
}

const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = LoadFigures();
    return figures;
}

// The figures as they were written in code before the figure file, until the file is shown to
// hold the same.
const std::vector<Figure>& CodedFigures() {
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
