/*
 * Finds font files through fontconfig, loads one and rasterises its glyphs with stb_truetype into
 * one coverage atlas per pixel size. AtlasFor adds the glyphs a text needs, growing the atlas when
 * it is full; Glyph and Advance only look glyphs up, so AtlasFor must have seen the text first.
 * The rows changed since the texture was last brought up to date are tracked as one dirty band.
 * Growing changes the texture coordinates, so quads have to be built after the last AtlasFor call
 * for that atlas.
 */
#include "platform/gl/Font.h"

// The browser has no font configuration: the web build packs its font files and names them.
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace platform::gl {

// stb_truetype keeps a pointer to the font bytes, not a copy, so data_ must stay in place as long
// as this is used.
struct Font::Info {
    stbtt_fontinfo font;
};

// Gives one path per family, in the same order, and an empty string where none was found; the web
// build gets only empty ones. Fontconfig picks the closest match, so an unknown family usually
// yields a substitute's file rather than an empty path.
std::vector<std::string> FindFontFiles(const std::vector<std::string>& families) {
    std::vector<std::string> paths(families.size());
#ifndef __EMSCRIPTEN__
    if (families.empty()) return paths;
    // Loading the configuration (and the font list it caches) is most of a lookup's time.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return paths;
    for (std::size_t i = 0; i < families.size(); ++i) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(families[i].c_str()));
        if (!pattern) continue;
        // FcFontMatch expects a pattern already completed by the configuration's rules and the
        // defaults, so both substitutions come first.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                // The string belongs to the match, so it is copied before the match is destroyed.
                paths[i] = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
#endif
    return paths;
}

std::string FindFontFile(const std::string& family) {
    // One family in gives one path out, so front() has an element even when the lookup fails.
    return FindFontFiles({family}).front();
}

engine::Result<std::unique_ptr<Font>> Font::Load(const std::string& path) {
    using R = engine::Result<std::unique_ptr<Font>>;
    std::unique_ptr<Font> font(new Font());
#ifndef __EMSCRIPTEN__
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::Fail("cannot read font file '" + path + "'");
    struct stat st {};
    // mmap refuses a length of zero, so an empty file takes the stream path below and is rejected
    // there by its size. A failed mapping also falls back to the stream.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* at =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            // The mapping outlives the descriptor, which is closed below; the destructor unmaps
            // it.
            font->data_ = static_cast<const std::uint8_t*>(at);
            font->size_ = static_cast<std::size_t>(st.st_size);
            font->mapped_ = true;
        }
    }
    ::close(fd);
#endif
    if (!font->mapped_) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return R::Fail("cannot read font file '" + path + "'");
        font->copy_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // data_ points into copy_, so copy_ must not change after this.
        font->data_ = font->copy_.data();
        font->size_ = font->copy_.size();
    }
    font->info_ = std::make_unique<Info>();
    // Index 0 takes the first font of a collection and gives offset 0 for a plain font file; data
    // of no known font type gives -1. The size test keeps stb from reading an empty buffer.
    const int offset = font->size_ > 0 ? stbtt_GetFontOffsetForIndex(font->data_, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->info_->font, font->data_, offset)) {
        return R::Fail("'" + path + "' is not a TrueType font");
    }
    return R::Ok(std::move(font));
}

Font::~Font() {
#ifndef __EMSCRIPTEN__
    if (mapped_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
#endif
}

namespace {
// Blank pixels around each glyph: linear filtering must not pick up a neighbour's edge.
constexpr int kPadding = 1;
// Also keeps positions and sizes within the 16 bits a GlyphBox stores them in.
constexpr int kMaxAtlasSide = 4096;
}  // namespace

// The binary search needs glyphs sorted by codepoint, as AddGlyph keeps them. Null means the
// codepoint was never added; one the font lacks is found with present false. The pointer lasts
// only until the next insertion.
const Font::GlyphBox* Font::Atlas::Find(std::uint32_t codepoint) const {
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                                     [](const auto& g, std::uint32_t cp) { return g.first < cp; });
    return it != glyphs.end() && it->first == codepoint ? &it->second : nullptr;
}

// Atlases are held by pointer, so the returned reference stays valid when another size is added to
// the list.
Font::Atlas& Font::AtlasFor(int pixelSize, std::string_view text) {
    Atlas* atlas = nullptr;
    for (auto& a : atlases_) {
        if (a->pixelSize == pixelSize) atlas = a.get();
    }
    if (!atlas) {
        atlases_.push_back(std::make_unique<Atlas>());
        atlas = atlases_.back().get();
        atlas->pixelSize = pixelSize;
        const float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
        atlas->ascent = static_cast<float>(asc) * scale;
        atlas->descent = static_cast<float>(desc) * scale;
        atlas->lineGap = static_cast<float>(gap) * scale;
        // Room for a few glyphs to begin with; it grows as texts ask for more.
        int side = 64;
        while (side < 2 * (pixelSize + kPadding) && side < kMaxAtlasSide) side *= 2;
        // The side is a power of two with room for about two glyphs each way: size 20 needs 42 and
        // gets 64, size 48 needs 98 and gets 128.
        atlas->width = atlas->height = side;
        atlas->coverage.assign(static_cast<std::size_t>(side) * side, 0);
        // Advance falls back to the question mark, so each atlas has an entry for it from the
        // start.
        AddGlyph(*atlas, '?');
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodepoint(text, i);
        if (!atlas->Find(cp)) AddGlyph(*atlas, cp);
    }
    return *atlas;
}

void Font::AddGlyph(Atlas& atlas, std::uint32_t codepoint) {
    GlyphBox box;
    const int glyph = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    // Glyph 0 is the font's missing-glyph entry. The box is stored even then, so AtlasFor does not
    // look the codepoint up again for each text.
    box.present = glyph != 0;
    if (box.present) {
        const float scale =
            stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(atlas.pixelSize));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
        box.advance = static_cast<float>(advance) * scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
        box.xoff = static_cast<float>(x0);
        box.yoff = static_cast<float>(y0);
        // Larger than any atlas can hold (the sizes the UI asks for are far smaller): drawn
        // blank rather than over its neighbours.
        const int w = std::min(x1 - x0, kMaxAtlasSide - kPadding);
        const int h = std::min(y1 - y0, kMaxAtlasSide - kPadding);
        // A space has no pixels but keeps the advance set above.
        if (w > 0 && h > 0) {
            for (;;) {
                // Glyphs fill shelves from left to right. In an atlas 64 wide with shelfX at 50, a
                // glyph 20 wide needs 71, so a new shelf starts below the tallest glyph of this
                // one.
                if (atlas.shelfX + w + kPadding > atlas.width) {
                    atlas.shelfY += atlas.shelfHeight;
                    atlas.shelfX = 0;
                    atlas.shelfHeight = 0;
                }
                if (atlas.shelfY + h + kPadding <= atlas.height &&
                    atlas.shelfX + w + kPadding <= atlas.width) {
                    break;
                }
                if (atlas.width >= kMaxAtlasSide && atlas.height >= kMaxAtlasSide) break;
                Grow(atlas);
            }
            // Only the height can still fail here: a fresh shelf takes any clamped width. In a
            // full atlas the glyph gets no place but is still recorded with its advance.
            if (atlas.shelfY + h + kPadding <= atlas.height) {
                box.x = static_cast<std::uint16_t>(atlas.shelfX + kPadding);
                box.y = static_cast<std::uint16_t>(atlas.shelfY + kPadding);
                box.w = static_cast<std::uint16_t>(w);
                box.h = static_cast<std::uint16_t>(h);
                stbtt_MakeGlyphBitmap(
                    &info_->font,
                    atlas.coverage.data() + static_cast<std::size_t>(box.y) * atlas.width + box.x,
                    w, h, atlas.width, scale, scale, glyph);
                atlas.shelfX += w + kPadding;
                atlas.shelfHeight = std::max(atlas.shelfHeight, h + kPadding);
                // While nothing is dirty the old top means nothing, so the band starts at this
                // glyph. If rows 10 to 20 are dirty, a glyph at row 30, 8 high, widens the band to
                // 10 to 38.
                atlas.dirtyTop = atlas.Dirty() ? std::min(atlas.dirtyTop, int{box.y}) : box.y;
                atlas.dirtyBottom = std::max(atlas.dirtyBottom, box.y + h);
            }
        }
    }
    const auto at = std::lower_bound(atlas.glyphs.begin(), atlas.glyphs.end(), codepoint,
                                     [](const auto& g, std::uint32_t cp) { return g.first < cp; });
    atlas.glyphs.insert(at, {codepoint, box});
}

void Font::Grow(Atlas& atlas) {
    // Taller first, then wider, so the atlas stays about square; every glyph keeps its pixels,
    // only its texture coordinates change with the size.
    const int width = atlas.height < atlas.width ? atlas.width : atlas.width * 2;
    // A square atlas doubles its width and a wide one its height: 64x64 becomes 128x64, then
    // 128x128. The shelf position is kept, so packing goes on where it was.
    const int height = atlas.height < atlas.width ? atlas.height * 2 : atlas.height;
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < atlas.height; ++y) {
        // The row stride changes with the width, so rows are copied one by one; the new area stays
        // zero, which is blank.
        std::copy_n(atlas.coverage.begin() + static_cast<std::ptrdiff_t>(y) * atlas.width,
                    atlas.width, grown.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    atlas.coverage.swap(grown);
    atlas.width = width;
    atlas.height = height;
    // The texture is made again at the new size, all of it.
    atlas.dirtyTop = 0;
    atlas.dirtyBottom = height;
}

// For a glyph that is not present it returns false and leaves penX and out as they were, so the
// caller chooses the fallback. Positions are relative to the baseline, with y growing downwards.
bool Font::Glyph(const Atlas& atlas, std::uint32_t codepoint, float& penX, GlyphQuad& out) const {
    const GlyphBox* g = atlas.Find(codepoint);
    if (!g || !g->present) return false;
    const float iw = 1.0f / static_cast<float>(atlas.width);
    const float ih = 1.0f / static_cast<float>(atlas.height);
    out.p0 = {penX + g->xoff, g->yoff};
    out.p1 = {penX + g->xoff + static_cast<float>(g->w), g->yoff + static_cast<float>(g->h)};
    out.uv0 = {static_cast<float>(g->x) * iw, static_cast<float>(g->y) * ih};
    out.uv1 = {static_cast<float>(g->x + g->w) * iw, static_cast<float>(g->y + g->h) * ih};
    penX += g->advance;
    return true;
}

float Font::Advance(const Atlas& atlas, std::uint32_t codepoint) const {
    const GlyphBox* g = atlas.Find(codepoint);
    // Unlike Glyph, this measures a missing glyph as a question mark, or as zero if the font lacks
    // that too.
    if (!g || !g->present) g = atlas.Find('?');
    return g && g->present ? g->advance : 0.0f;
}

// Decodes one UTF-8 sequence at i, which must be inside s, and moves i past it. The bytes C3 A9
// give 3, then (3 << 6) | 0x29 = 0xE9, and i moves by 2.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<std::size_t>(k) >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, so it is read again as a start: E2 41
            // gives the replacement character, then 'A'. A sequence cut off by the end leaves i at
            // s.size().
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace platform::gl
