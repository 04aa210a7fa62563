// Text for the UI: a TrueType font found through fontconfig (DejaVu Sans unless told otherwise),
// rasterised by stb_truetype into one glyph atlas per pixel size, so text is crisp at every size
// the UI asks for instead of a scaled bitmap. A glyph is rasterised the first time a text needs
// it: a screen uses a few dozen of them, and rasterising is what an atlas costs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Result.h"

namespace platform::gl {

// The path of the font file fontconfig picks for `family`, or empty when it finds none.
std::string FindFontFile(const std::string& family);
// The same for several families at once, in their order, with one look at the configuration.
std::vector<std::string> FindFontFiles(const std::vector<std::string>& families);

struct GlyphQuad {
    glm::vec2 p0, p1;  // pixels, y down from the baseline
    glm::vec2 uv0, uv1;
};

class Font {
public:
    // Fails, saying why, when the file cannot be read or is no font.
    static engine::Result<std::unique_ptr<Font>> Load(const std::string& path);
    ~Font();

    // Where one glyph lies in its atlas and how it stands on the baseline, in pixels.
    struct GlyphBox {
        std::uint16_t x = 0, y = 0, w = 0, h = 0;  // in the atlas; w = 0 for a blank (space)
        float xoff = 0, yoff = 0;                  // its top left from the pen, y down
        float advance = 0;
        bool present = false;  // false: the font has no such glyph
    };

    struct Atlas {
        int pixelSize = 0;
        int width = 0, height = 0;
        // width * height, kept beside the texture: the glyphs a later text needs are drawn in
        // here and the rows they touched are uploaded (all of it after the atlas grew).
        std::vector<std::uint8_t> coverage;
        int dirtyTop = 0, dirtyBottom = 0;  // rows changed since the upload; empty when equal
        int uploadedWidth = 0, uploadedHeight = 0;
        float ascent = 0, descent = 0, lineGap = 0;
        std::uint32_t texture = 0;                               // owned by the renderer
        std::vector<std::pair<std::uint32_t, GlyphBox>> glyphs;  // by codepoint, sorted
        // Shelves filled left to right, each as tall as its tallest glyph.
        int shelfX = 0, shelfY = 0, shelfHeight = 0;

        const GlyphBox* Find(std::uint32_t codepoint) const;
        // Whether rows changed since the texture was last given them; Uploaded() says it was.
        bool Dirty() const { return dirtyBottom > dirtyTop; }
        void Uploaded() {
            dirtyTop = dirtyBottom = 0;
            uploadedWidth = width;
            uploadedHeight = height;
        }
    };

    // The atlas of this pixel size, with every glyph `text` needs (and '?', drawn for any glyph
    // the font lacks) rasterised into it; an atlas that is full grows, its glyphs staying where
    // they were. Texts are measured and drawn only after every text of a frame has been asked
    // for: a glyph's texture coordinates change when its atlas grows.
    Atlas& AtlasFor(int pixelSize, std::string_view text = {});
    // The glyph of `codepoint` at the pen position; advances the pen. False when the font has no
    // such glyph or it was never asked for (the caller draws '?').
    bool Glyph(const Atlas& atlas, std::uint32_t codepoint, float& penX, GlyphQuad& out) const;
    // How far `codepoint` moves the pen: that of '?' for a glyph the font lacks, as it is drawn.
    float Advance(const Atlas& atlas, std::uint32_t codepoint) const;

    const std::vector<std::unique_ptr<Atlas>>& Atlases() const { return atlases_; }
    // Drops every atlas (their textures must be deleted by the owner first).
    void ClearAtlases() { atlases_.clear(); }

private:
    Font() = default;
    // The font file: mapped read-only where the system can, so that only the tables and glyphs
    // in use are ever paged in (a face is most of a megabyte, the UI uses a few hundred glyphs);
    // read whole into `copy_` elsewhere.
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> copy_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
    void AddGlyph(Atlas& atlas, std::uint32_t codepoint);
    void Grow(Atlas& atlas);
    struct Info;
    std::unique_ptr<Info> info_;
};

// Decodes one UTF-8 code point starting at `i` and moves `i` past it; malformed bytes give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace platform::gl
