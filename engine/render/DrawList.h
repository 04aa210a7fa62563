// One frame of drawing as plain data. The render model (mesh renderers, tubes, lights, sky,
// particles, the camera) and the UI model fill it; a backend draws it and nothing else. Keeping the
// contract this flat means the game never needs to know how a frame is drawn, and a test can build
// a frame by hand.
//
// Conventions: world space is left-handed as the content is authored (+X right, +Y up, +Z
// forward). Colours are RGBA 0..1 as a designer picks them (sRGB); emission colours may exceed 1
// and are what the bloom feeds on. UI coordinates are window pixels with the origin at the bottom
// left and +Y up, the same as pointer positions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine::render {

// Built-in shapes. Content is made of these, so no mesh files are needed; each has a fixed
// number of material slots (parts drawn with their own material).
enum class Shape : std::uint8_t {
    Box,       // unit cube centred on the origin
    Sphere,    // diameter 1
    Cylinder,  // diameter 1, height 1, axis +Y, centred
    Plane,     // 1 x 1 in XZ, facing +Y
    Ring,      // torus in XZ: outer diameter 1, tube diameter 0.2 (a socket)
    Plug,      // a rope handle along +Y: slot 0 the body, slot 1 the sleeve where the rope enters
    Disc,      // flat circle in XZ, diameter 1, facing +Y (a picture node's face)
};

inline constexpr int kMaxMaterialSlots = 2;
int SlotCount(Shape shape);

struct SurfaceData {
    glm::vec4 baseColor{1.0f};
    glm::vec3 emission{0.0f};  // already multiplied by the emission switch
    float smoothness = 0.5f;   // 0 matte .. 1 glossy
};

struct MeshDraw {
    Shape shape = Shape::Box;
    glm::mat4 model{1.0f};
    SurfaceData slots[kMaxMaterialSlots];
    bool castsShadow = true;
    float lift = 0.0f;  // 0..1: brightened to stand out (the other end of the held rope)
};

// A rope: a smooth tube through `pointCount` points starting at `firstPoint` of DrawList::points.
struct TubeDraw {
    std::uint32_t firstPoint = 0;
    std::uint32_t pointCount = 0;
    float radius = 0.05f;
    SurfaceData surface;
    bool castsShadow = true;
    float lift = 0.0f;  // 0..1: brightened along its length (the held rope)
    // A rope lying on a board: where another rope lies over it, it is drawn broken off a little
    // either side of that rope, so the eye reads which one is on top.
    bool gapsUnderCrossings = false;
};

struct LightData {
    enum class Type : std::uint8_t { Directional, Point } type = Type::Directional;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
    bool castsShadow = false;
};

struct SkyData {
    glm::vec3 top{0.18f, 0.22f, 0.36f};
    glm::vec3 horizon{0.42f, 0.46f, 0.58f};
    glm::vec3 bottom{0.10f, 0.10f, 0.14f};
};

// A soft additive glow sprite facing the camera (sparks, node glows).
struct ParticleDraw {
    glm::vec3 position{0.0f};
    float size = 0.1f;  // world units across
    glm::vec4 color{1.0f};
};

struct CameraData {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    bool postProcessing = false;  // bloom of emissive surfaces
};

// A straight RGBA8 picture that UI images draw from. The backend uploads it once per `version`.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, bottom row first
    std::uint32_t version = 1;
};

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // window pixels, bottom left corner
};

// A filled shape: a rectangle with rounded corners (a circle is a square with radius = half its
// side), optionally outlined, optionally textured by an image (tinted by `color`).
struct UiQuad {
    UiRect rect;
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f};
    std::shared_ptr<const Image> image;
    std::uint32_t imageVersion = 0;        // the image's version when the quad was added (AddQuad)
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
    float rotation = 0.0f;                 // radians about the rect's centre
    bool clip = false;
    UiRect clipRect;
    // Nothing of the scene shows through it: it lies over the sky alone (a bar framing the board).
    bool hidesScene = false;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVAlign : std::uint8_t { Bottom, Middle, Top };

// UTF-8 text laid out inside `rect`; lines break at '\n' and, with `wrap`, between words.
struct UiText {
    std::string text;
    UiRect rect;
    float size = 32.0f;  // pixel height of a line (the font's em size)
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = false;
    bool bold = false;
    bool clip = false;
    UiRect clipRect;
};

// UI is drawn in the order of this list, quads and texts interleaved.
struct UiCommand {
    enum class Kind : std::uint8_t { Quad, Text } kind;
    std::uint32_t index;  // into DrawList::quads or DrawList::texts
};

struct DrawList {
    CameraData camera;
    SkyData sky;
    glm::vec3 ambient{0.35f};
    std::vector<LightData> lights;

    std::vector<MeshDraw> meshes;
    std::vector<glm::vec3> points;
    std::vector<TubeDraw> tubes;
    std::vector<ParticleDraw> particles;

    std::vector<UiQuad> quads;
    std::vector<UiText> texts;
    std::vector<UiCommand> ui;

    // Keeps the vectors' storage: one list is reused frame after frame.
    void Clear();

    void AddTube(std::span<const glm::vec3> pts, float radius, const SurfaceData& s);
    void AddQuad(UiQuad quad);
    void AddText(UiText text);
};

// Whether two frames would look the same on screen: everything equal, colours to a step of 8-bit
// light, and positions to a millimetre of the world or, given the screen's height in pixels, to
// half a pixel where `b`'s camera sees them. A window uses it to stop drawing while nothing
// moves; the tolerance keeps a settled rope's last tiny sway from counting.
bool LookTheSame(const DrawList& a, const DrawList& b, float screenHeightPixels = 0.0f);

}  // namespace engine::render
