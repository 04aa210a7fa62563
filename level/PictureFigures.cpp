// The figure library: the figures of assets/Figures.json, each line of a figure a polyline of
// strokes, read once and checked as every file a designer edits is. How a figure is drawn so that
// its cables hang taut is in docs/levels.md.
#include "level/PictureFigures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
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
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list. Points A, B, C
    // give the strokes AB and BC, and closing adds CA. A closed line needs at least one point
    // here, which ReadLine ensures by asking for three.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        f.strokes.push_back({points[i], points[i + 1]});
    if (closed) f.strokes.push_back({points.back(), points.front()});
}

// Points of a figure lie on a wall about 8 by 10 units; nothing beyond this is meant.
constexpr double kMaxCoordinate = 10.0;

// A type of its own, so that ParseFigures catches the faults found by these checks and lets other
// exceptions pass.
struct FigureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reports the place as a path into the JSON, with "/" for the root: "Figures.json:
// /figures/0/note: expected a string". It never returns, so the code after a failed check may rely
// on what was checked.
[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw FigureError(file + ": " + (where.empty() ? "/" : where) + ": expected " + what);
}

// Fails on a member the format does not have: a misspelt "closed" would otherwise draw an open
// line without a word.
void OnlyKeys(const nlohmann::json& j, const std::string& file, const std::string& where,
              std::initializer_list<const char*> keys, const char* what) {
    // key() works only on an object's members, so callers check is_object first.
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A named string, not a structured binding: clang 14 (the web build's) cannot capture one.
        const std::string& key = it.key();
        // key is a std::string, so this compares the text and not the addresses of the literals.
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
        // The type is tested first because get<double> on a string would throw the JSON library's
        // own exception, which ParseFigures does not catch. The limits themselves are allowed: 10
        // and -10 pass, 10.5 fails.
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::abs(v.get<double>()) > kMaxCoordinate)
            Fail(file, where, what);
        // Narrowed to float only after the check, which is made on the full double.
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
    // The member is optional, and a line without it is open.
    bool closed = false;
    if (j.contains("closed")) {
        if (!j.at("closed").is_boolean()) Fail(file, where + "/closed", "true or false");
        closed = j.at("closed").get<bool>();
    }
    if (!j.contains("points") || !j.at("points").is_array())
        Fail(file, where + "/points", "an array of points (the field is required)");
    const nlohmann::json& points = j.at("points");
    // Closing a line of two points would draw the same stroke twice, there and back.
    const std::size_t fewest = closed ? 3 : 2;
    if (points.size() < fewest)
        Fail(file, where + "/points",
             closed ? "at least three points (a closed line)" : "at least two points");
    std::vector<P> at;
    // The index goes into the path, so a bad second point of a figure's first line is reported at
    // /figures/0/lines/0/points/1.
    for (std::size_t i = 0; i < points.size(); ++i)
        at.push_back(ReadPoint(points[i], file, where + "/points/" + std::to_string(i)));
    // Every line adds to the same figure's strokes: an open line of three points and a closed one
    // of four make 2 + 4 = 6, the number FiguresWithStrokes compares.
    Poly(figure, std::move(at), closed);
}

// Stops at the first fault by throwing, so one bad figure rejects the whole file and no partial
// list gets out.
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
        // Presence is checked before at() is used, since at() on a missing member throws an
        // exception that is not a FigureError.
        if (!j.contains("name")) Fail(file, where + "/name", "a name (the field is required)");
        if (!j.at("name").is_string() || j.at("name").get<std::string>().empty())
            Fail(file, where + "/name", "a name, a string of at least one letter");
        // The note is checked but not kept; it serves the reader of the file.
        if (j.contains("note") && !j.at("note").is_string())
            Fail(file, where + "/note", "a string");
        Figure figure{j.at("name").get<std::string>(), {}};
        // insert reports false when the name is already there. Names are compared exactly, so
        // "Star" and "star" count as two.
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

// Inside a runtime that offers the Resources service, that service decides where the file is.
// Without one, as in a tool, the path comes from a macro fixed when the program is built.
std::filesystem::path FigureFile() {
    if (engine::Runtime::HasCurrent()) {
        if (auto* resources = engine::Runtime::Current().FindService<engine::Resources>())
            return resources->FileOf("Figures");
    }
    return std::filesystem::path(TW_ASSETS_DIR) / "Figures.json";
}

// A missing or faulty file is logged and gives an empty list instead of an error, so callers must
// be ready for a library with no figures.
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
    // Broken JSON comes back as a failed result, while wrong content is thrown by ReadFigures; the
    // catch below turns that into a failed result too, so callers have one way to handle both.
    engine::Result<nlohmann::json> json = engine::ParseJsonText(file, text);
    if (!json) return R::Fail(json.error());
    try {
        return R::Ok(ReadFigures(json.value(), file));
    } catch (const FigureError& e) {
        return R::Fail(e.what());
    }
}

const std::vector<Figure>& Figures() {
    // Loaded on the first call and kept until the program ends. Later edits to the file are not
    // picked up, and an empty list after a failed load stays empty too.
    static const std::vector<Figure> figures = LoadFigures();
    return figures;
}

// The pointers lead into the list held by Figures(), which does not change after loading, so they
// stay valid while the program runs. The count must match exactly; if no figure has it, the result
// is empty.
std::vector<const Figure*> FiguresWithStrokes(int count) {
    std::vector<const Figure*> out;
    for (const Figure& f : Figures()) {
        if (static_cast<int>(f.strokes.size()) == count) out.push_back(&f);
    }
    return out;
}

}  // namespace Game::Level
