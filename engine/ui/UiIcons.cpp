// Icon shapes and their rasterisation; see UiIcons.h.
#include "engine/ui/UiIcons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace engine::ui {

namespace {

constexpr int kSize = 64;
constexpr int kSamples = 4;  // per axis, for smooth edges

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}
bool Box(float x, float y, float x0, float y0, float x1, float y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}
bool Ring(float x, float y, float cx, float cy, float r0, float r1) {
    const float r = std::hypot(x - cx, y - cy);
    return r >= r0 && r <= r1;
}
bool Speaker(float x, float y) {
    return Box(x, y, -0.75f, -0.22f, -0.4f, 0.22f) ||
           (x >= -0.4f && x <= 0.05f && std::abs(y) <= 0.22f + (x + 0.4f) * 1.1f);
}
bool Phone(float x, float y) {
    return Box(x, y, -0.32f, -0.62f, 0.32f, 0.62f) && !Box(x, y, -0.2f, -0.42f, 0.2f, 0.5f);
}

// Inside a convex polygon with counter-clockwise corners.
bool InConvex(float x, float y, std::initializer_list<std::pair<float, float>> corners) {
    const auto* c = corners.begin();
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [ux, uy] = c[i];
        const auto [vx, vy] = c[(i + 1) % n];
        if ((vx - ux) * (y - uy) - (vy - uy) * (x - ux) < 0.0f) return false;
    }
    return true;
}

bool InStar(float x, float y, float outer, float inner) {
    const float pi = 3.14159265f;
    const float sector = 2.0f * pi / 5.0f;
    float a = std::atan2(x, y);
    a = std::abs(std::fmod(a + 2.0f * pi + sector * 0.5f, sector) - sector * 0.5f) /
        (sector * 0.5f);
    return std::hypot(x, y) < outer + (inner - outer) * a;
}

}  // namespace

bool IconCovers(const std::string& n, float x, float y) {
    const float r = std::hypot(x, y);
    const float angle = std::atan2(y, x);
    if (n == "play") {
        // Inside the three edges of a right-pointing triangle.
        return x >= -0.45f && (y - 0.62f) <= -0.59f * (x + 0.45f) &&
               (y + 0.62f) >= 0.59f * (x + 0.45f);
    }
    if (n == "close") {
        return std::max(std::abs(x), std::abs(y)) < 0.72f &&
               (std::abs(x - y) < 0.26f || std::abs(x + y) < 0.26f);
    }
    if (n == "gear") {
        const float outer = std::cos(8.0f * angle) > 0.0f ? 0.9f : 0.68f;
        return r < outer && r > 0.3f;
    }
    if (n == "speaker") {
        const bool waves =
            x > 0.15f && std::abs(angle) < 0.8f &&
            (Ring(x, y, 0.0f, 0.0f, 0.42f, 0.54f) || Ring(x, y, 0.0f, 0.0f, 0.7f, 0.82f));
        return Speaker(x, y) || waves;
    }
    if (n == "speaker_off") {
        const float cx = x - 0.52f;
        const bool cross = std::max(std::abs(cx), std::abs(y)) < 0.3f &&
                           (std::abs(cx - y) < 0.13f || std::abs(cx + y) < 0.13f);
        return Speaker(x, y) || cross;
    }
    if (n == "vibrate" || n == "vibrate_off") {
        bool on = Phone(x, y);
        if (n == "vibrate") {
            const float ax = std::abs(x);
            on = on || (ax > 0.48f && ax < 0.58f && std::abs(y) < 0.36f) ||
                 (ax > 0.72f && ax < 0.82f && std::abs(y) < 0.22f);
        } else {
            on = (on && std::abs(x + y) > 0.16f) || (std::abs(x - y) < 0.09f && r < 0.9f);
        }
        return on;
    }
    if (n == "coin") return r < 0.92f && !Ring(x, y, 0.0f, 0.0f, 0.6f, 0.7f);
    if (n == "check") {
        return SegmentDistance(x, y, -0.62f, 0.0f, -0.18f, -0.45f) < 0.15f ||
               SegmentDistance(x, y, -0.18f, -0.45f, 0.66f, 0.5f) < 0.15f;
    }
    if (n == "lock") {
        return Box(x, y, -0.55f, -0.75f, 0.55f, 0.12f) ||
               (y > 0.12f && Ring(x, y, 0.0f, 0.12f, 0.26f, 0.42f));
    }
    if (n == "hand") {
        // A pointing finger on a fist; the fingertip is the top of the finger.
        return SegmentDistance(x, y, -0.1f, 0.0f, -0.1f, 0.72f) < 0.16f ||
               (Box(x, y, -0.45f, -0.8f, 0.5f, 0.05f) &&
                std::hypot(std::max(std::abs(x - 0.02f) - 0.3f, 0.0f),
                           std::max(std::abs(y + 0.37f) - 0.27f, 0.0f)) < 0.18f);
    }
    if (n == "back") {
        return SegmentDistance(x, y, 0.65f, 0.0f, -0.55f, 0.0f) < 0.13f ||
               SegmentDistance(x, y, -0.6f, 0.0f, -0.1f, 0.5f) < 0.13f ||
               SegmentDistance(x, y, -0.6f, 0.0f, -0.1f, -0.5f) < 0.13f;
    }
    if (n == "restart") {
        // A ring open at the top right, its arrow head where it opens.
        const bool gap = x > 0.0f && y > 0.2f * x;
        const bool head =
            x >= 0.2f && y <= 0.85f - 0.5f * (x - 0.2f) && y >= 0.2f + 0.58f * (x - 0.2f);
        return (Ring(x, y, 0.0f, 0.0f, 0.42f, 0.68f) && !gap) || head;
    }
    if (n == "undo") {
        // The upper half of a ring, ending in an arrow head on the left that points down.
        const bool arc = Ring(x, y, 0.15f, -0.2f, 0.37f, 0.63f) && y > -0.2f;
        const float hx = std::abs(x + 0.35f);
        const bool head = y <= -0.15f && y >= -0.7f + hx * 1.49f;
        return arc || head;
    }
    if (n == "sym_circle") return r < 0.74f && r > 0.4f;  // a ring: apart from the hexagon
    if (n == "sym_triangle")
        return InConvex(x, y, {{-0.8f, -0.62f}, {0.8f, -0.62f}, {0.0f, 0.78f}});
    if (n == "sym_square") return std::abs(x) < 0.6f && std::abs(y) < 0.6f;
    if (n == "sym_diamond") return std::abs(x) / 0.7f + std::abs(y) / 0.85f < 1.0f;
    if (n == "sym_star") return InStar(x, y, 0.9f, 0.4f);
    if (n == "star") return InStar(x, y, 0.92f, 0.42f);
    if (n == "sym_cross") {
        return (std::abs(x) < 0.22f && std::abs(y) < 0.75f) ||
               (std::abs(x) < 0.75f && std::abs(y) < 0.22f);
    }
    if (n == "sym_heart") {
        return std::hypot(x + 0.34f, y - 0.25f) < 0.38f ||
               std::hypot(x - 0.34f, y - 0.25f) < 0.38f ||
               InConvex(x, y, {{-0.68f, 0.12f}, {0.0f, -0.78f}, {0.68f, 0.12f}, {0.0f, 0.45f}});
    }
    if (n == "sym_hexagon") {
        return InConvex(x, y,
                        {{0.78f, 0.0f},
                         {0.39f, 0.675f},
                         {-0.39f, 0.675f},
                         {-0.78f, 0.0f},
                         {-0.39f, -0.675f},
                         {0.39f, -0.675f}});
    }
    if (n == "hint") {
        return std::hypot(x, y - 0.22f) < 0.5f || Box(x, y, -0.22f, -0.54f, 0.22f, -0.3f) ||
               Box(x, y, -0.14f, -0.75f, 0.14f, -0.6f);
    }
    return false;
}

std::shared_ptr<const render::Image> IconImage(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const render::Image>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto image = std::make_shared<render::Image>();
    image->width = image->height = kSize;
    image->pixels.assign(kSize * kSize * 4, 255);
    int covered = 0;
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = ((px + (sx + 0.5f) / kSamples) / kSize) * 2.0f - 1.0f;
                    const float y = ((py + (sy + 0.5f) / kSamples) / kSize) * 2.0f - 1.0f;
                    hits += IconCovers(name, x, y) ? 1 : 0;
                }
            }
            covered += hits;
            image->pixels[(py * kSize + px) * 4 + 3] =
                static_cast<std::uint8_t>(255 * hits / (kSamples * kSamples));
        }
    }
    std::shared_ptr<const render::Image> out = covered > 0 ? std::move(image) : nullptr;
    cache[name] = out;
    return out;
}

}  // namespace engine::ui
