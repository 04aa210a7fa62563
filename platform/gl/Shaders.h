// GLSL of the renderer, written once for both OpenGL 3.3 core and OpenGL ES 3.0 (WebGL 2): the
// version line and precision statements are prepended when a program is compiled, and the bodies
// use only what both dialects share (in/out, texture(), explicit fragment outputs, no layout
// bindings, samplers set by uniform).
#pragma once

namespace platform::gl::shaders {

// Lit surfaces: meshes and rope tubes.
inline constexpr const char* kSurfaceVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * aNormal;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSurfaceFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShadow;
uniform vec4 uBaseColor;  // linear rgb, alpha
uniform vec3 uEmission;
uniform float uSmoothness;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // xyz, w = 1 for a point light
uniform vec4 uLightDir[4];    // xyz travel direction, w = range
uniform vec3 uLightColor[4];  // colour x intensity
uniform int uShadowLight;     // index of the shadowed light, -1 for none
uniform mediump sampler2DShadow uShadowMap;
uniform float uShadowTexel;
layout(location = 0) out vec4 fragColor;
// Every colour uniform arrives in linear space (converted once on the CPU, not per pixel).

float shadowFactor() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    // Nine filtered taps two texels apart: each tap already blends four depths, so the edge is
    // soft; contact shadows stay dark near the caster and widen with distance.
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel * 2.0,
                                            p.z - 0.0015));
        }
    }
    return sum / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    if (dot(n, v) < 0.0) n = -n;  // thin parts seen from behind
    vec3 base = uBaseColor.rgb;
    // Hemisphere ambient: the sky's tint from above, a darker bounce from below.
    float up = n.y * 0.5 + 0.5;
    vec3 ambient = uAmbient * mix(uSkyBottom * 0.6 + 0.4, uSkyTop * 0.4 + 0.6, up);
    vec3 color = base * ambient;
    float shininess = mix(8.0, 96.0, uSmoothness);
    for (int i = 0; i < 4; ++i) {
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
        if (i == uShadowLight) atten *= shadowFactor();
        // Slightly wrapped diffuse keeps round things (ropes) from going flat black at the rim.
        float ndl = clamp((dot(n, l) + 0.25) / 1.25, 0.0, 1.0);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), shininess) * uSmoothness * 0.6;
        color += (base * ndl + vec3(spec) * ndl) * uLightColor[i] * atten;
    }
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
    color += base * rim * uSkyTop;
    color += uEmission * 2.0;
    fragColor = vec4(color, uBaseColor.a);
}
)";

inline constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFs = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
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

inline constexpr const char* kSkyFs = R"(
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = dir.y;
    vec3 c = t > 0.0 ? mix(uHorizon, uTop, pow(t, 0.55)) : mix(uHorizon, uBottom, pow(-t, 0.55));
    fragColor = vec4(c, 1.0);  // the colours arrive linear
}
)";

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

inline constexpr const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float glow = exp(-r * r * 4.0) * (1.0 - smoothstep(0.8, 1.0, r));
    vec3 c = pow(max(vColor.rgb, vec3(0.0)), vec3(2.2));
    fragColor = vec4(c * glow * vColor.a, 0.0);
}
)";

// Bloom: bright parts, halved again and again, then added back up.
inline constexpr const char* kBloomPrefilterFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-0.5, -0.5)).rgb
           + texture(uSource, vUv + uTexel * vec2(0.5, -0.5)).rgb
           + texture(uSource, vUv + uTexel * vec2(-0.5, 0.5)).rgb
           + texture(uSource, vUv + uTexel * vec2(0.5, 0.5)).rgb;
    c *= 0.25;
    float bright = max(c.r, max(c.g, c.b));
    float knee = uThreshold * 0.5;
    float soft = clamp(bright - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float w = max(soft, bright - uThreshold) / max(bright, 1e-4);
    fragColor = vec4(c * w, 1.0);
}
)";

inline constexpr const char* kBloomDownFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 4.0;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    fragColor = vec4(c / 8.0, 1.0);
}
)";

inline constexpr const char* kBloomUpFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-1.0, 0.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(1.0, 0.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(0.0, -1.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(0.0, 1.0)).rgb * 2.0;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    fragColor = vec4(c / 12.0, 1.0);
}
)";

// Anti-aliasing (FXAA on tone-mapped luma), bloom, tone mapping and the display curve in one pass.
inline constexpr const char* kFinalFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform vec2 uTexel;
uniform int uFxaa;
layout(location = 0) out vec4 fragColor;

vec3 tonemap(vec3 c) {
    // Linear up to 0.8, then a soft shoulder to 1, applied to the brightest channel and scaled
    // over all three: designer colours stay what they are and glowing cables keep their hue
    // instead of washing out to white.
    float m = max(c.r, max(c.g, c.b));
    if (m <= 0.8) return c;
    float x = m - 0.8;
    return c * ((0.8 + 0.2 * (x / (x + 0.2))) / m);
}
float luma(vec3 hdr) { return dot(tonemap(hdr), vec3(0.299, 0.587, 0.114)); }

void main() {
    vec3 m = texture(uScene, vUv).rgb;
    vec3 c = m;
    if (uFxaa != 0) {
        vec3 nw = texture(uScene, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
        vec3 ne = texture(uScene, vUv + uTexel * vec2(1.0, 1.0)).rgb;
        vec3 sw = texture(uScene, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
        vec3 se = texture(uScene, vUv + uTexel * vec2(1.0, -1.0)).rgb;
        float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
        float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
        float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
        if (lmax - lmin > max(0.0312, lmax * 0.125)) {
            vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
            float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
            float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
            dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
            vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                            texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
            vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv + dir * -0.5).rgb +
                                       texture(uScene, vUv + dir * 0.5).rgb);
            float lb = luma(b);
            c = (lb < lmin || lb > lmax) ? a : b;
        }
    }
    c += texture(uBloom, vUv).rgb * uBloomIntensity;
    vec3 outc = pow(tonemap(c), vec3(1.0 / 2.2));
    // A touch of noise hides banding in the sky gradient.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(outc + (n - 0.5) / 255.0, 1.0);
}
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

}  // namespace platform::gl::shaders
