// The UI over the frame, at the output's full size: every quad (rounded, outlined, turned, with a
// picture or plain) and every text (its glyphs drawn into atlases as they are first needed) in
// the draw list's order, as few draws as the textures and clips allow.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "platform/gl/GlPasses.h"

namespace platform::gl {

using namespace engine::render;

namespace {

// The face in `path` (fontconfig's answer for `family`, empty when it had none); `error` says why
// there is no face.
std::unique_ptr<Font> LoadFace(const std::string& path, const std::string& family,
                               std::string& error) {
    if (path.empty()) {
        error = "fontconfig found no '" + family + "'";
        return nullptr;
    }
    engine::Result<std::unique_ptr<Font>> loaded = Font::Load(path);
    if (!loaded) {
        error = loaded.error();
        return nullptr;
    }
    return loaded.take();
}

}  // namespace

UiPass::~UiPass() {
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteTextures(1, &whiteTexture);
    for (auto& [key, entry] : images) glDeleteTextures(1, &entry.texture);
    for (Font* f : {font.get(), boldFont.get()}) {
        if (!f) continue;
        for (auto& a : f->Atlases()) glDeleteTextures(1, &a->texture);
    }
}

void UiPass::Init() {
    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const GLsizei ustride = sizeof(UiVertex);
    const int sizes[6] = {2, 2, 4, 4, 4, 3};
    std::size_t offsets[6] = {offsetof(UiVertex, position), offsetof(UiVertex, local),
                              offsetof(UiVertex, shape),    offsetof(UiVertex, color),
                              offsetof(UiVertex, outline),  offsetof(UiVertex, uvMode)};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, ustride,
                              reinterpret_cast<void*>(offsets[i]));
    }
    glBindVertexArray(0);

    auto solid = [](GLuint& tex, std::uint8_t v) {
        const std::uint8_t px[4] = {v, v, v, 255};
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // Sampled as the icons and glyphs are (one pixel reads the same either way), so that the
        // UI's shader is built for one kind of texture only.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    solid(whiteTexture, 255);
}

void UiPass::LoadFonts(const RendererOptions& options, const std::vector<std::string>& found) {
    const std::string path = options.fontFile.empty() ? found.front() : options.fontFile;
    std::string fontError;
    font = LoadFace(path, options.fontFamily, fontError);
    if (!font) {
        engine::Log::Warning("renderer: no font for UI text (" + fontError +
                             "); texts are not drawn");
    } else {
        // Without a bold face the bold texts are drawn in the regular one: the game still reads,
        // but titles lose their weight, so it is said once rather than left to be noticed.
        const std::string boldPath =
            options.boldFontFile.empty() ? found.back() : options.boldFontFile;
        std::string boldError;
        if (boldPath == path) {
            boldError = "fontconfig has only the regular face";  // its nearest match for bold
        } else {
            boldFont = LoadFace(boldPath, options.boldFontFamily, boldError);
        }
        if (!boldFont) {
            engine::Log::Warning("renderer: no bold face (" + boldError +
                                 "); bold texts are drawn in the regular one");
        }
    }
}

GLuint UiPass::TextureFor(const std::shared_ptr<const Image>& image) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < static_cast<std::size_t>(image->width) * image->height * 4) {
        return whiteTexture;
    }
    ImageEntry& e = images[image.get()];
    if (e.image.expired() || e.image.lock() != image) {
        // A new picture at the address of one that is gone: upload afresh.
        e.image = image;
        e.version = 0;
    }
    if (!e.texture) glGenTextures(1, &e.texture);
    if (e.version != image->version) {
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image->pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        e.version = image->version;
    }
    return e.texture;
}

GLuint UiPass::AtlasTexture(Font::Atlas& atlas) {
    if (atlas.texture && !atlas.Dirty()) return atlas.texture;
    const bool fresh = !atlas.texture;
    if (fresh) glGenTextures(1, &atlas.texture);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Uploaded as RGBA, the coverage in every channel: the UI then binds one kind of texture
    // only (icons are RGBA too), and a software driver builds the UI's shader once instead of
    // once for glyphs and again for icons (a tenth of a second with its shader cache cold).
    // The atlas keeps one byte a pixel; the texture takes four.
    const bool whole =
        fresh || atlas.uploadedWidth != atlas.width || atlas.uploadedHeight != atlas.height;
    const int top = whole ? 0 : atlas.dirtyTop;
    const int rows = whole ? atlas.height : atlas.dirtyBottom - atlas.dirtyTop;
    const std::size_t first = static_cast<std::size_t>(top) * atlas.width;
    const std::size_t count = static_cast<std::size_t>(rows) * atlas.width;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) std::memset(&rgba[i * 4], atlas.coverage[first + i], 4);
    if (whole) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    } else {
        // Only the rows the new glyphs were drawn into.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
    }
    atlas.Uploaded();
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return atlas.texture;
}

void UiPass::AddBatch(GLuint texture, bool clip, const UiRect& clipRect, std::size_t firstVertex) {
    const GLsizei count = static_cast<GLsizei>(uiVertices.size() - firstVertex);
    if (count <= 0) return;
    if (!uiBatches.empty()) {
        UiBatch& b = uiBatches.back();
        const bool sameClip =
            b.clip == clip && (!clip || std::memcmp(&b.clipRect, &clipRect, sizeof(UiRect)) == 0);
        // A plain shape samples nothing (texture 0): it joins whatever its neighbours bind.
        const bool sameTexture = b.texture == texture || texture == 0 || b.texture == 0;
        if (sameTexture && sameClip && static_cast<std::size_t>(b.first + b.count) == firstVertex) {
            b.count += count;
            if (b.texture == 0) b.texture = texture;
            return;
        }
    }
    uiBatches.push_back({texture, clip, clipRect, static_cast<GLint>(firstVertex), count});
}

void UiPass::PushQuad(const UiQuad& q, GLuint texture) {
    const std::size_t first = uiVertices.size();
    const float hw = q.rect.width * 0.5f, hh = q.rect.height * 0.5f;
    const glm::vec2 c(q.rect.x + hw, q.rect.y + hh);
    // One pixel of margin so the distance-based edge can fade out inside the quad.
    const float mx = hw + 1.0f, my = hh + 1.0f;
    const float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
    const float corner[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    const float mode = q.image ? 1.0f : 0.0f;
    for (const auto& k : corner) {
        const glm::vec2 local(k[0] * mx, k[1] * my);
        const glm::vec2 p = c + glm::vec2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
        const float u = q.uv.x + (q.uv.z - q.uv.x) * (0.5f + 0.5f * local.x / std::max(hw, 1e-3f));
        const float v = q.uv.y + (q.uv.w - q.uv.y) * (0.5f + 0.5f * local.y / std::max(hh, 1e-3f));
        UiVertex vx{{p.x, p.y},
                    {local.x, local.y},
                    {hw, hh, q.cornerRadius, q.outlineWidth},
                    {q.color.r, q.color.g, q.color.b, q.color.a},
                    {q.outlineColor.r, q.outlineColor.g, q.outlineColor.b, q.outlineColor.a},
                    {u, v, mode}};
        uiVertices.push_back(vx);
    }
    AddBatch(texture, q.clip, q.clipRect, first);
}

void UiPass::PushText(const UiText& t) {
    Font* face = nullptr;
    Font::Atlas* found = AtlasOf(t, face);
    if (!found) return;
    Font::Atlas& atlas = *found;
    const GLuint tex = AtlasTexture(atlas);
    const float lineHeight = atlas.ascent - atlas.descent + atlas.lineGap;

    // Lines: split at '\n'; with wrap, also break between words that overflow the rect.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    auto widthOf = [&](std::size_t b, std::size_t e) {
        float w = 0.0f;
        for (std::size_t i = b; i < e;) w += face->Advance(atlas, NextCodepoint(t.text, i));
        return w;
    };
    std::size_t start = 0;
    while (start <= t.text.size()) {
        std::size_t nl = t.text.find('\n', start);
        if (nl == std::string::npos) nl = t.text.size();
        if (!t.wrap) {
            lines.push_back({start, nl, widthOf(start, nl)});
        } else {
            std::size_t lineBegin = start, lastBreak = std::string::npos;
            for (std::size_t i = start; i <= nl; ++i) {
                if (i == nl || t.text[i] == ' ') {
                    if (widthOf(lineBegin, i) > t.rect.width && lastBreak != std::string::npos) {
                        lines.push_back({lineBegin, lastBreak, widthOf(lineBegin, lastBreak)});
                        lineBegin = lastBreak + 1;
                    }
                    lastBreak = i;
                }
            }
            lines.push_back({lineBegin, nl, widthOf(lineBegin, nl)});
        }
        start = nl + 1;
    }
    const float blockHeight =
        (atlas.ascent - atlas.descent) + static_cast<float>(lines.size() - 1) * lineHeight;
    float top = t.rect.y + t.rect.height;
    if (t.valign == TextVAlign::Middle) top = t.rect.y + (t.rect.height + blockHeight) * 0.5f;
    if (t.valign == TextVAlign::Bottom) top = t.rect.y + blockHeight;

    const std::size_t first = uiVertices.size();
    float baseline = top - atlas.ascent;
    for (const Line& line : lines) {
        float pen = t.rect.x;
        if (t.align == TextAlign::Center) pen = t.rect.x + (t.rect.width - line.width) * 0.5f;
        if (t.align == TextAlign::Right) pen = t.rect.x + t.rect.width - line.width;
        pen = std::round(pen);
        const float base = std::round(baseline);
        for (std::size_t i = line.begin; i < line.end;) {
            std::uint32_t cp = NextCodepoint(t.text, i);
            GlyphQuad g;
            if (!face->Glyph(atlas, cp, pen, g) && !face->Glyph(atlas, '?', pen, g)) continue;
            if (g.p1.x <= g.p0.x) continue;  // spaces
            const float x0 = g.p0.x, x1 = g.p1.x;
            const float y0 = base - g.p1.y, y1 = base - g.p0.y;  // glyph y runs down
            const float quad[6][4] = {{x0, y0, g.uv0.x, g.uv1.y}, {x1, y0, g.uv1.x, g.uv1.y},
                                      {x1, y1, g.uv1.x, g.uv0.y}, {x0, y0, g.uv0.x, g.uv1.y},
                                      {x1, y1, g.uv1.x, g.uv0.y}, {x0, y1, g.uv0.x, g.uv0.y}};
            for (const auto& v : quad) {
                uiVertices.push_back({{v[0], v[1]},
                                      {0, 0},
                                      {0, 0, 0, 0},
                                      {t.color.r, t.color.g, t.color.b, t.color.a},
                                      {0, 0, 0, 0},
                                      {v[2], v[3], 2.0f}});
            }
        }
        baseline -= lineHeight;
    }
    AddBatch(tex, t.clip, t.clipRect, first);
}

Font::Atlas* UiPass::AtlasOf(const UiText& t, Font*& face) {
    if (!font || t.text.empty() || t.size <= 0.5f) return nullptr;
    const int px = std::clamp(static_cast<int>(std::lround(t.size)), 4, 256);
    face = t.bold && boldFont ? boldFont.get() : font.get();
    return &face->AtlasFor(px, t.text);
}

void UiPass::Draw(Gpu& gpu, const DrawList& list) {
    Program& ui = gpu.programs.ui;
    if (list.ui.empty()) return;
    uiVertices.clear();
    uiBatches.clear();
    // Every text's glyphs into their atlases first: the quads of a text pushed before its atlas
    // grew would point into the size it had before.
    for (const UiCommand& c : list.ui) {
        Font* face = nullptr;
        if (c.kind == UiCommand::Kind::Text) AtlasOf(list.texts[c.index], face);
    }
    for (const UiCommand& c : list.ui) {
        if (c.kind == UiCommand::Kind::Quad) {
            const UiQuad& q = list.quads[c.index];
            PushQuad(q, q.image ? TextureFor(q.image) : 0);
        } else {
            PushText(list.texts[c.index]);
        }
    }
    if (uiVertices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.outFbo);
    glViewport(0, 0, gpu.outWidth, gpu.outHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui["uScreen"], static_cast<float>(gpu.outWidth), static_cast<float>(gpu.outHeight));
    glUniform1i(ui["uTexture"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                 uiVertices.data(), GL_STREAM_DRAW);
    // Plain shapes are drawn with a texture the UI binds anyway: a software driver builds its
    // shader once per kind of texture bound, and a white one of its own would cost a build.
    GLuint bound = whiteTexture;
    for (const UiBatch& b : uiBatches) {
        if (b.texture) {
            bound = b.texture;
            break;
        }
    }
    glBindTexture(GL_TEXTURE_2D, bound);
    for (const UiBatch& b : uiBatches) {
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(b.clipRect.x)),
                      static_cast<GLint>(std::floor(b.clipRect.y)),
                      static_cast<GLsizei>(std::ceil(std::max(b.clipRect.width, 0.0f))),
                      static_cast<GLsizei>(std::ceil(std::max(b.clipRect.height, 0.0f))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.texture && b.texture != bound) {
            bound = b.texture;
            glBindTexture(GL_TEXTURE_2D, bound);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        gpu.stats.drawCalls++;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Forget pictures nobody holds any more.
    for (auto it = images.begin(); it != images.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = images.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::gl
