// GLSL of the renderer, written once for both OpenGL 3.3 core and OpenGL ES 3.0 (WebGL 2): the
// version line and precision statements are prepended when a program is compiled, and the bodies
// use only what both dialects share (in/out, texture(), explicit fragment outputs, no layout
// bindings, samplers set by uniform).
#pragma once

namespace platform::gl::shaders {

// Written before the body of every fragment shader that draws into the scene target.
inline constexpr const char* kSceneEncode = R"(
// The scene is kept in 8 bits a channel, already tone-mapped for the screen: a software GPU
// reads and writes those several times faster than floating-point pixels, and it halves the
// memory. What shines beyond the screen's white (emission, glows) goes into alpha as the glow
// that bloom feeds on.
vec3 tonemap(vec3 c) {
    // Linear up to 0.8, then a soft shoulder to 1, applied to the brightest channel and scaled
    // over all three: designer colours stay what they are and glowing cables keep their hue
    // instead of washing out to white.
    float m = max(c.r, max(c.g, c.b));
    if (m <= 0.8) return c;
    float x = m - 0.8;
    return c * ((0.8 + 0.2 * (x / (x + 0.2))) / m);
}
// A little noise before the 8-bit rounding hides banding in gradients.
float dither() {
    return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) /
           255.0;
}
uniform float uGlowThreshold;
vec4 encodeScene(vec3 c) {
    vec3 shown = sqrt(tonemap(max(c, vec3(0.0))));
    float bright = max(c.r, max(c.g, c.b));
    float knee = uGlowThreshold * 0.5;
    float soft = clamp(bright - uGlowThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float glow = max(soft, bright - uGlowThreshold);
    return vec4(shown + dither(), clamp(glow / 8.0, 0.0, 1.0));
}
)";

// Written before the body of every vertex shader that draws shapes: a copy's place in the world
// arrives as four attribute columns (see kSurfaceVs).
inline constexpr const char* kInstanced = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
mat4 instanceModel() { return mat4(aModel0, aModel1, aModel2, aModel3); }
)";

// Lit surfaces: meshes and rope tubes. Everything a draw needs arrives as vertex attributes, so
// that many copies of a shape (plugs, sockets, rope ends) are one instanced draw; a rope's tube,
// drawn alone, sets the same attributes as constants.
inline constexpr const char* kSurfaceVs = R"(
layout(location = 1) in vec3 aNormal;
layout(location = 6) in vec4 aBase;      // linear rgb, alpha
layout(location = 7) in vec4 aEmission;  // linear rgb, smoothness
// x: lift (the held rope), y: 1 on ropes, z: its radius, w: 1 on a rope that gaps under crossings
layout(location = 8) in vec4 aLook;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;  // where in the shadow map: the light's projection is orthographic
flat out vec4 vBase;
flat out vec4 vEmission;
flat out vec4 vLook;
void main() {
    mat4 model = instanceModel();
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vShadow = (uShadowMatrix * world).xyz;
    vBase = aBase;
    vEmission = aEmission;
    vLook = aLook;
    gl_Position = uViewProj * world;
}
)";

// One body for four programs: ROPE and MORE_LIGHTS choose the parts, so an edit has to compile and
// hold under each combination. It needs kSceneEncode in front for encodeScene. Light adds up in
// linear space: ambient, key light, other lights, rim, emission, and only the finished sum is
// encoded, so a term added after encodeScene would miss the tone curve and the glow. A pixel in
// full shadow keeps 0.35 of the key light, and one outside the map counts as lit. With uBlended
// set, alpha becomes opacity; ScenePass::Draw then blends alpha with GL_ZERO, GL_ONE, so the glow
// already stored behind survives.
inline constexpr const char* kSurfaceFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
flat in vec4 vBase;
flat in vec4 vEmission;
flat in vec4 vLook;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
// The key light: a directional light (the shadowed one when there is one), handled on its own
// with no loop and no indexing. A software GPU runs a loop's body once more after its last turn
// with every pixel masked off, and reads a uniform array by a variable index pixel by pixel: a
// loop over the lights cost the board more than all the rest of its shading, for the one light
// every level has.
uniform vec3 uKeyDir;         // towards the light, unit length
uniform vec3 uKeyColor;       // colour x intensity; black when there is no key light
uniform int uShadowLight;     // -1 when the key light casts no shadow this frame
#ifdef MORE_LIGHTS
// The other lights, only in the programs built for a scene that has some.
uniform int uLightCount;
uniform vec4 uLightPos[3];    // xyz, w = 1 for a point light
uniform vec4 uLightDir[3];    // xyz travel direction, w = range
uniform vec3 uLightColor[3];  // colour x intensity
#endif
uniform mediump sampler2DShadow uShadowMap;
uniform float uShadowBias;    // in map depth: casters are coarser than what they shade
uniform vec2 uShadowScale;    // shadow-map uv and depth per world unit
uniform int uBlended;         // see-through pass: alpha is the opacity, not the glow
layout(location = 0) out vec4 fragColor;
// Every colour arrives in linear space (converted once on the CPU, not per pixel).

bool inShadowMap(vec3 p) {
    return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z <= 1.0;
}

float shadowFactor(vec3 p) {
    if (!inShadowMap(p)) return 1.0;
    // One filtered tap: it blends the four nearest depths, so the edge is soft over a texel of
    // the map (the map is fitted to the screen, a texel is a few pixels). More taps cost more
    // than everything else a pixel of the board does.
    return texture(uShadowMap, vec3(p.xy, p.z - uShadowBias));
}

#ifdef ROPE
uniform mat4 uShadowMatrix;
// The board ropes seen from above: the height of the highest rope axis over each point of the
// board, compared against a height as the shadow map is.
uniform mediump sampler2DShadow uCrossMap;
uniform mat4 uCrossMatrix;  // world to the map's uv and depth

// Whether another rope runs over this rope pixel: a rope axis in the map more than 0.6 radii
// above this pixel's own axis (the pixel less its radius along the normal; the sphere closing an
// end gives its centre). Ropes crossing on a board lie two physics radii apart, a drawn radius,
// so the one beneath is found with room to spare, while the rope's own strip, level with its
// axis, never is. The strips are wider than the ropes, so the lower rope breaks off a little
// before the upper one's edge: black on black, that gap is what says which rope is on top.
bool underCrossing(vec3 world, vec3 outward, float radius) {
    vec3 axisPoint = world - outward * radius;
    vec3 m = (uCrossMatrix * vec4(axisPoint + vec3(0.0, 0.6 * radius, 0.0), 1.0)).xyz;
    return texture(uCrossMap, m) < 0.5;
}
// How much of the sky above a rope point is taken by what lies over it (another rope at a
// crossing, a plug): the light's depth map seen as a height field, asked at points along the
// rope's own axis whether something stands a radius or more above it there, the nearer the
// darker. Along the axis, because that is where the rope runs on beside what crosses it: its
// shading fades over a rope's width or two before it goes under, which is what shows which rope
// is on top when both are black. The rope's own top, beside the axis, never counts.
float ropeOcclusion(vec3 p, vec3 axis, float radius) {
    if (!inShadowMap(p)) return 1.0;
    vec3 step = (uShadowMatrix * vec4(axis * (1.5 * radius), 0.0)).xyz;
    vec3 q = vec3(p.xy, p.z - radius * uShadowScale.y);
    float open = mix(0.05, 1.0, texture(uShadowMap, q));
    open *= 1.0 - 0.8 * (1.0 - texture(uShadowMap, q + step));
    open *= 1.0 - 0.8 * (1.0 - texture(uShadowMap, q - step));
    open *= 1.0 - 0.55 * (1.0 - texture(uShadowMap, q + 2.0 * step));
    open *= 1.0 - 0.55 * (1.0 - texture(uShadowMap, q - 2.0 * step));
    open *= 1.0 - 0.3 * (1.0 - texture(uShadowMap, q + 3.0 * step));
    open *= 1.0 - 0.3 * (1.0 - texture(uShadowMap, q - 3.0 * step));
    return open;
}
#endif

// pow(x, n) near its peak, where a highlight lives: exp(n ln x) with ln x ~ x - 1 there. One
// exponential a pixel instead of a logarithm and an exponential.
float specular(float x, float n) { return exp2(n * 1.442695 * (x - 1.0)); }

// What one light adds: `light` is its colour as it arrives (attenuated, shadowed), `glint` how
// bright its highlight is; `axis` is a rope's (see main).
vec3 lit(vec3 n, vec3 v, vec3 l, vec3 light, vec3 base, float wrap, vec3 axis, float shininess,
         float glint) {
    // Slightly wrapped diffuse keeps round things (ropes) from going flat black at the rim.
    float ndl = clamp((dot(n, l) + wrap) / (1.0 + wrap), 0.0, 1.0);
    vec3 h = normalize(l + v);
    float ndh = max(dot(n, h), 0.0);
#ifdef ROPE
    // A narrow, dim highlight along the tube, whatever the material's gloss: on black a broad or
    // bright one turns the rope silver-grey. It is measured against the brightest the half
    // vector can make round this tube, so that a rope shows the same stripe whichever way it
    // lies to the light. Where a rope passes under another its highlight fades into the
    // occlusion while the upper one's runs on.
    float across = dot(axis, h);
    float peak = min(ndh * inversesqrt(max(1.0 - across * across, 1e-4)), 1.0);
    float highlight = specular(peak, shininess) * glint;
#else
    float highlight = specular(ndh, shininess) * glint;
#endif
    return (base * ndl + vec3(highlight) * ndl) * light;
}

// Ropes (their tubes and the spheres closing them) are built with ROPE defined, everything else
// without. A software GPU runs both sides of a branch whenever any pixel of a block takes one,
// so a test of a per-draw flag would make every pixel of the board pay for the ropes' occlusion.
void main() {
    vec3 n = normalize(vNormal);
#ifdef ROPE
    // The board shows through the gap: it is drawn after the ropes.
    if (vLook.w > 0.5 && underCrossing(vWorld, n, vLook.z)) discard;
#endif
    vec3 v = normalize(uCameraPos - vWorld);
    float ndv = dot(n, v);
    // Thin parts seen from behind; on a rope, its inside, seen where a gap has cut it open.
    bool inside = ndv < 0.0;
    if (inside) {
        n = -n;
        ndv = -ndv;
    }
    float lift = vLook.x;
    float smoothness = vEmission.a;
    vec3 sp = vShadow;
    // One tap, for the key light. A shadow keeps some of the light: a full one is as dark as a
    // black rope, and the rope's shadow beside it reads as a second rope.
    float shadow = uShadowLight >= 0 ? mix(0.35, 1.0, shadowFactor(sp)) : 1.0;
#ifdef ROPE
    // Black has nothing for light to show, so a rope keeps a trace of albedo that lets its lit
    // side shade towards its dark side: the tube reads round and still black.
    vec3 base = max(vBase.rgb, vec3(0.002));
    // The tube's axis: its normal turns round it from pixel to pixel and barely along it.
    vec3 dnx = dFdx(n), dny = dFdy(n);
    vec3 axis = cross(n, dot(dnx, dnx) > dot(dny, dny) ? dnx : dny);
    axis *= inversesqrt(max(dot(axis, axis), 1e-12));
    float wrap = 0.25;
#else
    vec3 base = vBase.rgb + vec3(0.22) * lift;
    float wrap = 0.25;
#endif
    float occlusion = 1.0;
#ifdef ROPE
    if (uShadowLight >= 0) occlusion = ropeOcclusion(sp, axis, vLook.z);
#endif
    // Hemisphere ambient: the sky's tint from above, a darker bounce from below.
    float up = n.y * 0.5 + 0.5;
    vec3 ambient = uAmbient * mix(uSkyBottom * 0.6 + 0.4, uSkyTop * 0.4 + 0.6, up);
    vec3 color = base * ambient * occlusion;
#ifdef ROPE
    float shininess = 20.0;
    float glint = 0.08 * occlusion;
#else
    vec3 axis = vec3(0.0);
    float shininess = mix(8.0, 96.0, smoothness);
    float glint = smoothness * 0.6;
#endif
    color += lit(n, v, uKeyDir, uKeyColor * shadow, base, wrap, axis, shininess, glint);
#ifdef MORE_LIGHTS
    for (int i = 0; i < 3; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        float atten = 1.0;
        if (uLightPos[i].w > 0.5) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float x = clamp(1.0 - dist / uLightDir[i].w, 0.0, 1.0);
            atten = x * x;
        } else {
            l = -normalize(uLightDir[i].xyz);
        }
        color += lit(n, v, l, uLightColor[i] * atten, base, wrap, axis, shininess, glint);
    }
#endif
    float edge = 1.0 - ndv;
    color += base * (edge * edge * edge * 0.15) * uSkyTop * occlusion;
    color += vEmission.rgb * 2.0;
#ifndef ROPE
    // A lifted prop (the plug at the far end of the held rope) lights up in a cool white, so
    // the eye finds where the rope in hand ends.
    color += vec3(0.45, 0.55, 0.75) * lift;
#endif
#ifdef ROPE
    // The held rope keeps its own colour and is marked by light laid on it, all along: a broad
    // neutral sheen down the middle the camera sees (neutral, so a cable keeps its hue) and a
    // cool outline round its edge, as its other end's plug lights up in the same cool white. The
    // outline takes the outer two fifths of the radius, two pixels or more, never a sliver that
    // breaks into dots along a slanting edge.
    color += vec3(0.3) * (ndv * ndv * ndv * lift);
    color = mix(color, vec3(0.5, 0.6, 0.8), lift * smoothstep(0.8, 0.45, ndv));
    // The inside of a rope cut open by a gap is in its own shadow: lit like its outside it reads
    // as a pale sliver at the gap's edge.
    if (inside && vLook.w > 0.5) color *= 0.2;
#endif
    fragColor = encodeScene(color);
    if (uBlended != 0) fragColor.a = vBase.a;
}
)";

inline constexpr const char* kDepthVs = R"(
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform float uInset;  // world units the surface is drawn inside itself (rope tubes; else 0)
void main() {
    vec4 world = instanceModel() * vec4(aPosition, 1.0);
    world.xyz -= normalize(aNormal) * uInset;
    gl_Position = uViewProj * world;
}
)";

// The depth comes from gl_Position through the fixed pipeline; the colour is a constant. Since
// nothing is discarded and no material colour is passed down, a see-through surface fills the
// depth map as fully as an opaque one, and CollectBatches keeps even slots of zero alpha when it
// collects for shadows. A rope's gaps under crossings are not cut here either.
inline constexpr const char* kDepthFs = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky behind everything: drawn after the opaque scene at the far plane, so only the pixels
// nothing covers pay for it. The view ray is linear across the screen, so the vertices work it
// out and the pixels only normalise it.
inline constexpr const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// A full-screen triangle; passes are fragment shaders over it.
inline constexpr const char* kFullscreenVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Needs kSceneEncode in front, and with it uGlowThreshold, which SetSkyUniforms fills. The
// direction is interpolated without being unit length, so it is normalised before its y is read as
// the sine of the height above the horizon: 0.25 gives k = 0.5, half way from the horizon colour
// to the top. Both branches give uHorizon at 0, so they meet without a seam. SkyPass passes a
// minimum alpha of 0, which leaves the glow in alpha as encoded; SkyUnderBarsPass passes 1, which
// makes the output opaque.
inline constexpr const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uMinAlpha;
layout(location = 0) out vec4 fragColor;
void main() {
    float t = normalize(vDir).y;
    // A square root bends the gradient towards the horizon as a power would, at a fraction of
    // its cost per pixel.
    float k = sqrt(abs(t));
    vec3 c = t > 0.0 ? mix(uHorizon, uTop, k) : mix(uHorizon, uBottom, k);
    fragColor = encodeScene(c);  // the colours arrive linear
    fragColor.a = max(fragColor.a, uMinAlpha);
}
)";

// The corner is added after the view transform, so the quad faces the camera however it turns, and
// the projection then shrinks it with distance. All six vertices of a particle carry the same
// centre and differ only in aCorner.xy: a particle of size 0.4 has a half size of 0.2, so corner
// (1, -1) moves by (0.2, -0.2) in view space. The inputs are 3, 3 and 4 floats, in step with the
// ten-float stride in ScenePass::Init and the order in which ParticlePass fills its array; a
// change to one has to be made in all three.
inline constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aCorner;  // corner (-1..1, -1..1), half size
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec4 view = uView * vec4(aPosition, 1.0);
    view.xy += aCorner.xy * aCorner.z;
    vCorner = aCorner.xy;
    vColor = aColor;
    gl_Position = uProj * view;
}
)";

// The falloff is 1 at the centre, about 0.37 half way out and exactly 0 from radius 1 on, so the
// corners of the quad, up to 1.41 away, add nothing and its square outline never shows.
// ParticlePass blends with GL_ONE, GL_ONE, which ignores alpha as an opacity; the particle's own
// alpha therefore has to scale the colour here. The output alpha adds to the scene's stored glow:
// a brightest channel of 1 writes 0.06, which the bloom prefilter reads back times 8 as 0.48.
inline constexpr const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float glow = exp(-r * r * 4.0) * (1.0 - smoothstep(0.8, 1.0, r));
    vec3 c = pow(max(vColor.rgb, vec3(0.0)), vec3(2.2)) * glow * vColor.a;
    // Added onto the screen-ready scene, and as glow for bloom where it is strong.
    fragColor = vec4(c, max(max(c.r, c.g), c.b) * 0.06);
}
)";

// Bloom: bright parts, halved again and again, then added back up.
inline constexpr const char* kBloomPrefilterFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
// The scene's alpha holds how far each pixel shines past the threshold; its colour gives the
// hue. The first bloom level is a quarter of the scene across: four filtered taps a texel off
// the centre average exactly the 4x4 scene pixels under each bloom pixel.
vec3 glowOf(vec4 s) {
    vec3 c = s.rgb * s.rgb;
    return c / max(max(c.r, max(c.g, c.b)), 1e-3) * s.a * 8.0;
}
void main() {
    vec3 c = glowOf(texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)))
           + glowOf(texture(uSource, vUv + uTexel * vec2(1.0, -1.0)))
           + glowOf(texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)))
           + glowOf(texture(uSource, vUv + uTexel * vec2(1.0, 1.0)));
    fragColor = vec4(c * 0.25, 1.0);
}
)";

// One of the smaller bloom levels, drawn into its place in a target that holds them all
// (from uOrigin, uSize pixels), straight from the first level (uSource, texels uTexel):
// a tent twice the level's texel wide, from uTaps filtered taps each way two first-level texels
// apart (each the mean of 2x2 texels), so a light moving by a texel slides the level's glow
// rather than making it flicker.
inline constexpr const char* kBloomDownFs = R"(
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform vec2 uOrigin;
uniform vec2 uSize;
uniform int uTaps;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 uv = (gl_FragCoord.xy - uOrigin) / uSize;
    vec2 span = 1.0 / (uSize * uTexel);  // first-level texels across one of this level's
    vec2 step = 2.0 * span / float(uTaps);
    vec3 c = vec3(0.0);
    float total = 0.0;
    for (int y = 0; y < uTaps; ++y) {
        for (int x = 0; x < uTaps; ++x) {
            vec2 o = (vec2(float(x), float(y)) - 0.5 * float(uTaps - 1)) * step;
            vec2 t = 1.0 - abs(o) / span;
            float w = t.x * t.y;
            c += texture(uSource, uv + o * uTexel).rgb * w;
            total += w;
        }
    }
    fragColor = vec4(c / total, 1.0);
}
)";

// Back up in one pass: every smaller level stretched over the first and added to it, each by a
// cubic B-spline from four filtered taps (each weighs two texels each way in the spline's
// proportions), kept inside its level of the atlas as if it were a texture of its own. Smooth to
// its second derivative, so even a level 32 times smaller shows no blocks or creases in its
// halo; a level the screen is too small for weighs nothing.
inline constexpr const char* kBloomUpFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform vec2 uLevelOrigin[5];
uniform vec2 uLevelSize[5];
uniform float uWeight[5];
layout(location = 0) out vec4 fragColor;
vec3 spline(vec2 origin, vec2 size) {
    vec2 p = vUv * size - 0.5;
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 f2 = f * f, f3 = f2 * f;
    vec2 w0 = (1.0 - 3.0 * f + 3.0 * f2 - f3) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f2 + 3.0 * f3) / 6.0;
    vec2 w3 = f3 / 6.0;
    vec2 g0 = w0 + w1, g1 = 1.0 - g0;
    vec2 h0 = (origin + clamp(i - 0.5 + w1 / g0, vec2(0.5), size - 0.5)) * uTexel;
    vec2 h1 = (origin + clamp(i + 1.5 + w3 / g1, vec2(0.5), size - 0.5)) * uTexel;
    return (texture(uSource, h0).rgb * g0.x + texture(uSource, vec2(h1.x, h0.y)).rgb * g1.x) * g0.y +
           (texture(uSource, vec2(h0.x, h1.y)).rgb * g0.x + texture(uSource, h1).rgb * g1.x) * g1.y;
}
void main() {
    vec3 c = vec3(0.0);
    for (int k = 0; k < 5; ++k) c += spline(uLevelOrigin[k], uLevelSize[k]) * uWeight[k];
    fragColor = vec4(c, 1.0);
}
)";

// Anti-aliasing (FXAA on the screen-ready scene) with the bloom laid over it, in one pass, at the
// scene's resolution: straight into the output when the scene is drawn at full size, else into a
// target of the scene's size that the upscale below stretches over the output.
inline constexpr const char* kFinalFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Built once a combination of FXAA and BLOOM defined: a software GPU pays for both sides of
// every branch, a uniform switch included.
void main() {
    // One pixel a scene texel: whole texels, fetched without filtering, are what is needed and
    // cost a fraction of a filtered read; only the edge blend below filters.
    ivec2 ip = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(uScene, ip, 0).rgb;
    vec3 c = m;
#ifdef FXAA
    {
        ivec2 hi = textureSize(uScene, 0) - 1;
        vec3 nw = texelFetch(uScene, clamp(ip + ivec2(-1, 1), ivec2(0), hi), 0).rgb;
        vec3 ne = texelFetch(uScene, clamp(ip + ivec2(1, 1), ivec2(0), hi), 0).rgb;
        vec3 sw = texelFetch(uScene, clamp(ip + ivec2(-1, -1), ivec2(0), hi), 0).rgb;
        vec3 se = texelFetch(uScene, clamp(ip + ivec2(1, -1), ivec2(0), hi), 0).rgb;
        float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
        float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
        float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
        if (lmax - lmin > max(0.0312, lmax * 0.125)) {
            vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
            float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
            float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
            dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
            // The pixel and two filtered taps half the span out along the edge, a third each:
            // the long reach is what smooths a rope lying nearly level. A pair of shorter taps
            // between them smoothed a little more but cost as much again on a software GPU,
            // which runs this block for every pixel, edge or not. A blend that leaves the local
            // range reached past the edge into something else; the pixel then stays as it is.
            vec3 b = (m + texture(uScene, vUv + dir * -0.5).rgb +
                      texture(uScene, vUv + dir * 0.5).rgb) * (1.0 / 3.0);
            float lb = luma(b);
            if (lb >= lmin && lb <= lmax) c = b;
        }
    }
#endif
#ifdef BLOOM
    {
        // Bloom is light in linear terms; laid over the scene like a screen, so it brightens
        // towards white without clipping the hue of what it covers.
        vec3 lin = c * c;
        vec3 glow = min(texture(uBloom, vUv).rgb * uBloomIntensity, vec3(16.0));
        glow = glow / (1.0 + glow);
        c = sqrt(lin + glow * (1.0 - lin));
    }
#endif
    fragColor = vec4(c, 1.0);
}
)";

// The anti-aliased scene stretched over the output: one filtered read a pixel. The UI is drawn
// after it at the output's full size, so text stays crisp.
inline constexpr const char* kUpscaleFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uSource, vUv).rgb, 1.0); }
)";

// UI: rounded rectangles by distance, images, and text coverage from the glyph atlas.
inline constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aShape;   // half width, half height, corner radius, outline width
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
layout(location = 5) in vec3 aUvMode;  // u, v, mode (0 shape, 1 image, 2 text)
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vShape;
out vec4 vColor;
out vec4 vOutline;
out vec3 vUvMode;
void main() {
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vOutline = aOutline;
    vUvMode = aUvMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes use a signed distance d to the rounded edge, negative inside. With half size 50 by 20 and
// radius 8, the centre gives q = (-42, -12) and d = -20, while (50, 0) gives q = (8, -12) and d =
// 0, where coverage is one half. The radius is held to the shorter half side, so a larger one
// gives a pill. The outline lies inside the edge, from d = -width to 0, and replaces the fill's
// alpha as well as its colour. The floor on aa keeps the divisions finite where d does not change.
// Colour leaves without being multiplied by alpha.
inline constexpr const char* kUiFs = R"(
in vec2 vLocal;
in vec4 vShape;
in vec4 vColor;
in vec4 vOutline;
in vec3 vUvMode;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    if (vUvMode.z > 1.5) {
        float coverage = texture(uTexture, vUvMode.xy).r;
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
        return;
    }
    vec2 half_ = vShape.xy;
    float r = min(vShape.z, min(half_.x, half_.y));
    vec2 q = abs(vLocal) - half_ + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(d), 1e-3);
    float inside = clamp(0.5 - d / aa, 0.0, 1.0);
    vec4 fill = vColor;
    if (vUvMode.z > 0.5) fill *= texture(uTexture, vUvMode.xy);
    if (vShape.w > 0.0) {
        float inner = clamp(0.5 - (d + vShape.w) / aa, 0.0, 1.0);
        fill = mix(vOutline, fill, inner);
    }
    fragColor = vec4(fill.rgb, fill.a * inside);
}
)";

// Every program of the renderer, each shader as the pieces that follow the version line: what it
// shares with other shaders (the instanced attributes of the shapes' vertex shaders, the scene
// encoding for what draws into the scene, the bloom blurs' reads) and its body, with defines
// before the fragment shader's.
enum class ProgramId {
    // Opaque meshes other than rope ends, lit by the key light alone. ScenePass::Draw falls back
    // to it, together with Rope, while the programs with more lights are not ready, so a scene
    // with extra lights is still drawn, only without them. Unless the larger variant is chosen, it
    // draws the see-through parts too.
    Surface,
    // Draws both the tubes and the spheres that close them, so the two shade alike where they
    // meet. It runs before Surface: a pixel discarded in a gap writes no depth, and the board can
    // still fill it.
    Rope,
    // Chosen when the first four lights hold one that is not the key light. A directional and a
    // point light give 2 > 1; a lone point light gives 1 > 0, since KeyLight then finds no
    // directional light and returns -1 when no shadow light is set.
    SurfaceLights,
    // Asked for together with SurfaceLights in one Ready call, so ropes and the meshes round them
    // switch to the extra lights in the same frame and are never lit by different sets.
    RopeLights,
    // Shares the shapes' instanced attributes but reads only position, normal and the model
    // columns. That is why DrawTubes may skip colour, emission and look when it is called with lit
    // false.
    Depth,
    // Drawn from two places: SkyPass, depth-tested behind the scene, and SkyUnderBarsPass,
    // straight into the output with depth testing off. Both set every uniform again through
    // SetSkyUniforms, as the minimum alpha differs between them.
    Sky,
    // ParticlePass returns early while this program is not ready, so a frame goes out without its
    // glow particles rather than waiting for them.
    Particle,
    // Reads the glow back from the scene's alpha, where encodeScene stored it divided by 8: a glow
    // of 2 is kept as 0.25 and comes back as 2, and anything above 8 is clamped. The two factors
    // have to change together.
    Prefilter,
    // Costs uTaps squared reads a pixel, and uTaps has to be at least 1 or the weights sum to 0.
    // For a level 4 texels wide in the first level's terms, 4 taps fall at -3, -1, 1 and 3 with
    // weights 0.25, 0.75, 0.75 and 0.25. It places itself by gl_FragCoord and uOrigin, so the
    // viewport has to match them.
    Down,
    // The loop runs over all five levels whatever their weights, so a level of weight 0 adds
    // nothing but still costs its four reads. The spline's divisors g0 and g1 stay between 1/6 and
    // 5/6, so neither can reach 0.
    Up,
    // Edges are smoothed first and the bloom is laid over the result, so the edge search compares
    // the scene's own colours and not its halos.
    FinalBloom,
    // Without BLOOM the body never reads uBloom or uBloomIntensity, so a linker may drop them and
    // their locations may be -1, which glUniform calls ignore.
    Final,
    // Keeps the bloom although its label mentions only FXAA. The scene is fetched texel for texel,
    // and vUv serves just the bloom read.
    FinalBloomNoFxaa,
    // Comes down to a copy of the scene, yet not a plain one: alpha is set to 1, so the glow kept
    // in the scene's alpha does not reach the output.
    FinalNoFxaa,
    // For an output of another size than the scene. The final programs cannot stretch, because
    // they take gl_FragCoord as the scene's texel. It relies on linear filtering being set on its
    // source texture.
    Upscale,
    // One program for shapes, images and text, told apart by a mode in each vertex, so the three
    // can share a draw as long as they use the same texture. As the last entry, its value is one
    // less than kProgramCount.
    Ui
};
// Has to match both the entries of ProgramId and the rows of kPrograms. Too small a number fails
// to compile; too large a one compiles and leaves rows at the end with null strings.
inline constexpr int kProgramCount = 16;
// Holds pointers to string constants with static lifetime, so rows can be copied freely and
// nothing has to be released. Several rows may point at the same text.
struct ProgramSource {
    // Equals the row's position in kPrograms; Depth, for example, is 4 and sits in the fifth row.
    // Rows have to keep the order of the enum for that to stay true.
    ProgramId id;
    // A label in words for people, not an identifier from the GLSL or the enum.
    const char* name;
    // Goes before the vertex body. With kInstanced here, the body must not declare aPosition or
    // locations 2 to 5 again; kParticleVs and kUiVs do declare their own location 0 and so go
    // without it.
    const char* vsLibrary;
    // The vertex body with its main. The sky and full-screen ones read no attributes: vertex ids
    // 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2) before scaling, one triangle that covers the
    // screen.
    const char* vs;
    // Has to come before the library and the body, or their #ifdef tests would not see it. Every
    // define ends in a newline, since a preprocessor directive runs to the end of its line. The
    // vertex shader does not get them, so kSurfaceVs writes the same outputs in all four of its
    // programs.
    const char* fsDefines;
    // The five programs that take kSceneEncode also take its uGlowThreshold uniform, so whoever
    // sets up one of them has to fill it, as SetSurfaceUniforms and SetSkyUniforms do. The
    // particle shader goes without, since it adds onto pixels that are already encoded.
    const char* fsLibrary;
    // The fragment body, which declares its own output at location 0 and its main. Its inputs have
    // to match the vertex body's outputs in name, type and flat qualifier, or the program does not
    // link.
    const char* fs;
};
// A new program needs an entry in ProgramId, a higher kProgramCount and a row here at the same
// position. Variants differ in their defines and not in their text: kSurfaceFs and kFinalFs each
// serve four rows, so a change to either reaches all four programs.
inline constexpr ProgramSource kPrograms[kProgramCount] = {
    {ProgramId::Surface, "surface", kInstanced, kSurfaceVs, "", kSceneEncode, kSurfaceFs},
    {ProgramId::Rope, "rope", kInstanced, kSurfaceVs, "#define ROPE 1\n", kSceneEncode, kSurfaceFs},
    {ProgramId::SurfaceLights, "surface with more lights", kInstanced, kSurfaceVs,
     "#define MORE_LIGHTS 1\n", kSceneEncode, kSurfaceFs},
    {ProgramId::RopeLights, "rope with more lights", kInstanced, kSurfaceVs,
     "#define ROPE 1\n#define MORE_LIGHTS 1\n", kSceneEncode, kSurfaceFs},
    {ProgramId::Depth, "depth", kInstanced, kDepthVs, "", "", kDepthFs},
    {ProgramId::Sky, "sky", "", kSkyVs, "", kSceneEncode, kSkyFs},
    {ProgramId::Particle, "particle", "", kParticleVs, "", "", kParticleFs},
    {ProgramId::Prefilter, "bloom prefilter", "", kFullscreenVs, "", "", kBloomPrefilterFs},
    {ProgramId::Down, "bloom down", "", kFullscreenVs, "", "", kBloomDownFs},
    {ProgramId::Up, "bloom up", "", kFullscreenVs, "", "", kBloomUpFs},
    {ProgramId::FinalBloom, "final", "", kFullscreenVs, "#define FXAA 1\n#define BLOOM 1\n", "",
     kFinalFs},
    {ProgramId::Final, "final without bloom", "", kFullscreenVs, "#define FXAA 1\n", "", kFinalFs},
    {ProgramId::FinalBloomNoFxaa, "final without FXAA", "", kFullscreenVs, "#define BLOOM 1\n", "",
     kFinalFs},
    {ProgramId::FinalNoFxaa, "final without FXAA or bloom", "", kFullscreenVs, "", "", kFinalFs},
    {ProgramId::Upscale, "upscale", "", kFullscreenVs, "", "", kUpscaleFs},
    {ProgramId::Ui, "ui", "", kUiVs, "", "", kUiFs},
};

}  // namespace platform::gl::shaders
