// Text for the UI: a TrueType font found through fontconfig (DejaVu Sans unless told otherwise),
// rasterised by stb_truetype into one glyph atlas per pixel size, so text is crisp at every size
// the UI asks for instead of a scaled bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

    struct Atlas {
        int pixelSize = 0;
        int width = 0, height = 0;
        // width * height; held until the renderer uploads it (again after the atlas widens).
        std::vector<std::uint8_t> coverage;
        float ascent = 0, descent = 0, lineGap = 0;
        std::uint32_t texture = 0;          // owned by the renderer
        std::vector<std::uint8_t> packed;   // stbtt_packedchar array, opaque here
        std::vector<std::uint32_t> ranges;  // first codepoint and count, pairs
        bool wide = false;                  // beyond printable ASCII
    };

    // The atlas of this pixel size with every glyph `text` needs, built on first use: printable
    // ASCII alone (what the game's texts are written in: less than half the glyphs to rasterise
    // and a smaller square), widened in place to Latin-1 and the UI's punctuation the first time
    // a text at this size asks for more.
    Atlas& AtlasFor(int pixelSize, std::string_view text = {});
    // The glyph of `codepoint` at the pen position; advances the pen. False when the font has no
    // such glyph in its atlas (the caller draws '?').
    bool Glyph(Atlas& atlas, std::uint32_t codepoint, float& penX, GlyphQuad& out) const;
    float Advance(Atlas& atlas, std::uint32_t codepoint) const;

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
    struct Info;
    std::unique_ptr<Info> info_;
};

// Decodes one UTF-8 code point starting at `i` and moves `i` past it; malformed bytes give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace platform::gl
