// Icon shapes as signed distances, and their pictures; see UiIcons.h.
#include "engine/ui/UiIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace engine::ui {
namespace {

// Signed distances in icon space: the picture spans -1..1 on both axes, +Y up.
float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round = 0.0f) {
    // Mirrors p into one quadrant and measures from the corner of a core shrunk by round.
    // Subtracting round at the end grows the core back with rounded corners, so the outer extent
    // stays at half.
    const glm::vec2 q = glm::abs(p - c) - half + round;
    // Outside, the first term is the distance: half 0.5 with no rounding and p at (0.8, 0.9) give
    // q = (0.3, 0.4) and 0.5. Inside it is zero, and the second term gives the negative depth.
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // The position along the stroke of the point nearest to p; clamping it gives the stroke round
    // ends. The two ends must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Ring(glm::vec2 p, glm::vec2 c, float r, float w) {
    // w is half the band's width: radius 0.78 with w 0.1 fills 0.68 to 0.88.
    return std::abs(Circle(p, c, r)) - w;
}
float Union(float a, float b) {
    // The smaller distance is negative when p is inside either shape.
    return std::min(a, b);
}
float Cut(float a, float b) {
    // Negating b swaps its inside and outside, so the result is negative only inside a and outside
    // b.
    return std::max(a, -b);
}

// The stroke across the "off" icons. They first cut it out widened by 0.08, which leaves a gap on
// both sides, and then add it at its own width.
float Slash(glm::vec2 p) {
    return Segment(p, {-0.8f, -0.8f}, {0.8f, 0.8f}, 0.09f);
}

// A convex polygon with counter-clockwise corners: the largest distance to an edge line (exact
// enough near the outline, which is all the edge smoothing needs).
float Convex(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
    const glm::vec2* c = corners.begin();
    const std::size_t n = corners.size();
    float d = -1e9f;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 u = c[i], v = c[(i + 1) % n];
        const glm::vec2 e = v - u;
        // The cross product is positive to the left of an edge, which is the inner side for
        // counter-clockwise corners, so it is negated. For the edge (0, 0) to (1, 0), a point at
        // (0, 0.5) gives -0.5. Clockwise corners would turn the shape inside out.
        d = std::max(d, -(e.x * (p.y - u.y) - e.y * (p.x - u.x)) / glm::length(e));
    }
    return d;
}

float Speaker(glm::vec2 p) {
    // The box reaches x = -0.37 and the cone starts at -0.5, so the two overlap without a seam.
    return Union(Box(p, {-0.55f, 0.0f}, {0.18f, 0.22f}, 0.04f),
                 Convex(p, {{-0.5f, -0.22f}, {-0.1f, -0.6f}, {-0.1f, 0.6f}, {-0.5f, 0.22f}}));
}
float Waves(glm::vec2 p) {
    // Two arcs to the right of the speaker.
    float d = 1e9f;
    for (float r : {0.35f, 0.62f}) {
        const glm::vec2 q = p - glm::vec2(-0.1f, 0.0f);
        const float arc = std::abs(glm::length(q) - r) - 0.07f;
        const float ang = std::atan2(q.y, q.x);
        // Keeps the part of each circle within 0.8 radians, about 46 degrees, of the +X axis.
        // Elsewhere the huge distance leaves the union unchanged.
        d = std::min(d, std::abs(ang) < 0.8f ? arc : 1e9f);
    }
    return d;
}

float Phone(glm::vec2 p) {
    // The cut-out screen leaves a rim 0.12 wide at the sides, 0.16 at the top and 0.2 at the
    // bottom.
    return Cut(Box(p, {0, 0}, {0.32f, 0.62f}, 0.12f), Box(p, {0, 0.02f}, {0.2f, 0.44f}, 0.04f));
}
float Buzz(glm::vec2 p) {
    float d = 1e9f;
    // The sign mirrors the long inner and short outer stroke to both sides.
    for (float s : {-1.0f, 1.0f}) {
        d = Union(d, Segment(p, {s * 0.5f, -0.35f}, {s * 0.5f, 0.35f}, 0.06f));
        d = Union(d, Segment(p, {s * 0.72f, -0.2f}, {s * 0.72f, 0.2f}, 0.06f));
    }
    return d;
}

float Gear(glm::vec2 p) {
    const float r = glm::length(p);
    const float a = std::atan2(p.y, p.x);
    // cos(8a) peaks eight times per turn, giving eight teeth. It exceeds 0.3 for about 18 of every
    // 45 degrees, so the teeth are narrower than the gaps.
    const float teeth = std::cos(a * 8.0f) > 0.3f ? 0.86f : 0.66f;
    return Cut(r - teeth, Circle(p, {0, 0}, 0.26f));
}

float Hand(glm::vec2 p) {
    // A pointing hand: the index finger up, the fist below.
    float d = Box(p, {-0.05f, 0.3f}, {0.13f, 0.45f}, 0.13f);
    d = Union(d, Box(p, {0.05f, -0.4f}, {0.42f, 0.38f}, 0.2f));
    d = Union(d, Segment(p, {-0.42f, -0.2f}, {-0.62f, 0.08f}, 0.12f));
    return d;
}

float Lock(glm::vec2 p) {
    float d = Box(p, {0, -0.25f}, {0.52f, 0.42f}, 0.1f);
    const glm::vec2 q = p - glm::vec2(0, 0.17f);
    // A half ring above and two straight legs below. At q.y = 0 both formulas give the same value,
    // so they join smoothly.
    const float shackle = q.y > 0 ? std::abs(glm::length(q) - 0.32f) - 0.09f
                                  : std::abs(std::abs(q.x) - 0.32f) - 0.09f;
    // The legs have no lower end of their own. They are stopped at -0.2, inside the body, whose
    // top is at 0.17, so the end does not show.
    d = Union(d, p.y > -0.2f ? shackle : 1e9f);
    // The keyhole is cut last, from body and shackle together.
    return Cut(d, Circle(p, {0, -0.22f}, 0.1f));
}

// A pencil leaning to the right: its body, and the tip at the lower left.
float Pencil(glm::vec2 p) {
    const glm::vec2 a{-0.45f, -0.45f}, b{0.6f, 0.6f};
    const float body = Segment(p, a + glm::vec2(0.2f), b, 0.2f);
    const float tip = Convex(p, {{-0.7f, -0.7f}, {-0.05f, -0.45f}, {-0.45f, -0.05f}});
    return Union(body, tip);
}

// A five-pointed star, point up: the radius swings between the points and the notches (a
// distance exact enough near the outline).
float Star(glm::vec2 p, float outer, float inner) {
    const float pi = 3.14159265f;
    float a = std::atan2(p.x, p.y);  // from straight up
    const float sector = 2.0f * pi / 5.0f;
    // Folds the angle so that a is 0 at a point and 1 at a notch. Straight up: (0 + 360 + 36) mod
    // 72 - 36 = 0 degrees; at 36 degrees the remainder is 0, giving 36 / 36 = 1. The added full
    // turn keeps the argument positive, as fmod keeps the sign of its input.
    a = std::abs(std::fmod(a + 2.0f * pi + sector * 0.5f, sector) - sector * 0.5f) /
        (sector * 0.5f);
    // The gap along the radius is longer than the distance to a slanted edge, so it is scaled
    // down; the sign, and with it the outline, does not change.
    return (glm::length(p) - glm::mix(outer, inner, a)) * 0.7f;
}

float Hexagon(glm::vec2 p, float r) {
    // The cosine and sine of 60 degrees times r, which is the distance from the centre to a
    // corner.
    const float c = 0.5f * r, h = 0.8660254f * r;
    return Convex(p, {{r, 0}, {c, h}, {-c, h}, {-r, 0}, {-c, -h}, {c, -h}});
}

const std::map<std::string, std::function<float(glm::vec2)>>& Shapes() {
    static const std::map<std::string, std::function<float(glm::vec2)>> shapes = {
        {"play",
         [](glm::vec2 p) {
             return Convex(p, {{-0.45f, -0.65f}, {0.7f, 0.0f}, {-0.45f, 0.65f}});
         }},
        {"close",
         [](glm::vec2 p) {
             return Union(Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.13f),
                          Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.13f));
         }},
        {"check",
         [](glm::vec2 p) {
             return Union(Segment(p, {-0.65f, 0.0f}, {-0.2f, -0.45f}, 0.13f),
                          Segment(p, {-0.2f, -0.45f}, {0.65f, 0.5f}, 0.13f));
         }},
        {"coin",
         [](glm::vec2 p) {
             return Union(Ring(p, {0, 0}, 0.78f, 0.1f), Box(p, {0, 0}, {0.12f, 0.42f}, 0.06f));
         }},
        {"gear", Gear},
        {"shop",
         [](glm::vec2 p) {
             // A shopping bag: its body, and the upper half of a ring for the handle.
             const float handle =
                 Cut(Ring(p, {0.0f, 0.25f}, 0.32f, 0.1f), Box(p, {0.0f, -0.2f}, {0.6f, 0.45f}));
             return Union(Box(p, {0.0f, -0.25f}, {0.62f, 0.5f}, 0.1f), handle);
         }},
        {"speaker", [](glm::vec2 p) { return Union(Speaker(p), Waves(p)); }},
        {"speaker_off",
         [](glm::vec2 p) { return Union(Cut(Speaker(p), Slash(p) - 0.08f), Slash(p)); }},
        {"vibrate", [](glm::vec2 p) { return Union(Phone(p), Buzz(p)); }},
        {"vibrate_off",
         [](glm::vec2 p) { return Union(Cut(Phone(p), Slash(p) - 0.08f), Slash(p)); }},
        {"hand", Hand},
        {"lock", Lock},
        {"pencil", Pencil},
        {"back",
         [](glm::vec2 p) {
             return Union(Segment(p, {0.65f, 0.0f}, {-0.55f, 0.0f}, 0.13f),
                          Union(Segment(p, {-0.6f, 0.0f}, {-0.1f, 0.5f}, 0.13f),
                                Segment(p, {-0.6f, 0.0f}, {-0.1f, -0.5f}, 0.13f)));
         }},
        {"restart",
         [](glm::vec2 p) {
             // A ring open at the top right, its arrow head where it opens.
             const float arc =
                 Cut(Ring(p, {0.0f, 0.0f}, 0.55f, 0.13f),
                     Convex(p, {{0.0f, 0.0f}, {1.0f, 0.2f}, {1.0f, 1.0f}, {0.2f, 1.0f}}));
             return Union(arc, Convex(p, {{0.2f, 0.85f}, {0.2f, 0.2f}, {0.8f, 0.55f}}));
         }},
        {"undo",
         [](glm::vec2 p) {
             // The upper half of a ring, ending in an arrow head on the left that points down.
             const float arc =
                 Cut(Ring(p, {0.15f, -0.2f}, 0.5f, 0.13f), Box(p, {0.15f, -0.75f}, {0.8f, 0.55f}));
             return Union(arc, Convex(p, {{-0.72f, -0.15f}, {-0.35f, -0.7f}, {0.02f, -0.15f}}));
         }},
        // The colour symbols, one per pair of rope colours, and the par star.
        // A ring, not a disc: a disc is all but the hexagon's shape.
        {"sym_circle",
         [](glm::vec2 p) {
             return Ring(p, {0, 0}, 0.57f, 0.17f);
         }},
        {"sym_triangle",
         [](glm::vec2 p) {
             return Convex(p, {{-0.8f, -0.62f}, {0.8f, -0.62f}, {0.0f, 0.78f}});
         }},
        {"sym_square",
         [](glm::vec2 p) {
             return Box(p, {0, 0}, {0.6f, 0.6f}, 0.06f);
         }},
        {"sym_diamond",
         [](glm::vec2 p) {
             return Convex(p, {{0.0f, -0.85f}, {0.7f, 0.0f}, {0.0f, 0.85f}, {-0.7f, 0.0f}});
         }},
        {"sym_star", [](glm::vec2 p) { return Star(p, 0.9f, 0.4f); }},
        {"sym_cross",
         [](glm::vec2 p) {
             return Union(Box(p, {0, 0}, {0.22f, 0.75f}), Box(p, {0, 0}, {0.75f, 0.22f}));
         }},
        {"sym_heart",
         [](glm::vec2 p) {
             return Union(
                 Union(Circle(p, {-0.34f, 0.25f}, 0.38f), Circle(p, {0.34f, 0.25f}, 0.38f)),
                 Convex(p, {{-0.68f, 0.12f}, {0.0f, -0.78f}, {0.68f, 0.12f}, {0.0f, 0.45f}}));
         }},
        {"sym_hexagon", [](glm::vec2 p) { return Hexagon(p, 0.78f); }},
        {"star", [](glm::vec2 p) { return Star(p, 0.92f, 0.42f); }},
        {"list",
         [](glm::vec2 p) {
             // Three lines, each after a dot: the player's own levels.
             float d = 1e9f;
             for (float y : {0.5f, 0.0f, -0.5f}) {
                 d = Union(d, Circle(p, {-0.6f, y}, 0.12f));
                 d = Union(d, Segment(p, {-0.25f, y}, {0.65f, y}, 0.1f));
             }
             return d;
         }},
        {"copy",
         [](glm::vec2 p) {
             // Two sheets, the front one over the back one's corner.
             const float front = Box(p, {0.15f, -0.15f}, {0.4f, 0.5f}, 0.08f);
             const float frontOutline = std::abs(front + 0.05f) - 0.07f;
             const float back =
                 std::abs(Box(p, {-0.2f, 0.22f}, {0.4f, 0.5f}, 0.08f) + 0.05f) - 0.07f;
             return Union(frontOutline, Cut(back, front));
         }},
        {"hint",
         [](glm::vec2 p) {
             // A light bulb: the glass and its screw base.
             return Union(Circle(p, {0.0f, 0.22f}, 0.5f),
                          Union(Box(p, {0.0f, -0.42f}, {0.22f, 0.12f}, 0.04f),
                                Box(p, {0.0f, -0.68f}, {0.14f, 0.07f}, 0.04f)));
         }},
    };
    return shapes;
}

}  // namespace

std::optional<float> IconDistance(const std::string& name, glm::vec2 p) {
    const auto& shapes = Shapes();
    const auto shape = shapes.find(name);
    if (shape == shapes.end()) return std::nullopt;
    return shape->second(p);
}

bool IconCovers(const std::string& name, glm::vec2 p) {
    const std::optional<float> d = IconDistance(name, p);
    // A point exactly on the outline has distance 0 and counts as not covered.
    return d && *d < 0.0f;
}

std::shared_ptr<const render::Image> IconImage(const std::string& name, int size) {
    // Entries stay until the program ends, one for each name and size asked for. Nothing here
    // locks the map, so calls must not overlap on different threads.
    static std::map<std::pair<std::string, int>, std::shared_ptr<const render::Image>> cache;
    const auto key = std::make_pair(name, size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const auto& shapes = Shapes();
    const auto shape = shapes.find(name);
    // Returns before anything is stored, so failed requests take no room in the cache.
    if (shape == shapes.end() || size <= 0) return nullptr;
    auto img = std::make_shared<render::Image>();
    img->width = img->height = size;
    // Four bytes per pixel; the cast comes first so that the product is computed in std::size_t,
    // not int.
    img->pixels.resize(static_cast<std::size_t>(size) * size * 4);
    const float px = 2.0f / static_cast<float>(size);  // one pixel in icon units
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres: at size 4 a pixel is 0.5 wide and the centres run from -0.75
            // to 0.75. Row 0 is the bottom of the icon, since +Y is up.
            const glm::vec2 p(-1.0f + (static_cast<float>(x) + 0.5f) * px,
                              -1.0f + (static_cast<float>(y) + 0.5f) * px);
            const float d = shape->second(p);
            // On the outline coverage is 0.5; half a pixel further in it reaches 1, and half a
            // pixel further out 0.
            const float coverage = std::clamp(0.5f - d / px, 0.0f, 1.0f);
            std::uint8_t* o = &img->pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            o[0] = o[1] = o[2] = 255;
            o[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    cache[key] = img;
    return img;
}

}  // namespace engine::ui
