#include "platform/gl/Font.h"

// The browser has no font configuration: the web build packs its font files and names them.
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform::gl {

struct Font::Info {
    stbtt_fontinfo font;
};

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
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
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
    return FindFontFiles({family}).front();
}

engine::Result<std::unique_ptr<Font>> Font::Load(const std::string& path) {
    using R = engine::Result<std::unique_ptr<Font>>;
    std::unique_ptr<Font> font(new Font());
#ifndef __EMSCRIPTEN__
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::Fail("cannot read font file '" + path + "'");
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* at =
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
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
        font->data_ = font->copy_.data();
        font->size_ = font->copy_.size();
    }
    font->info_ = std::make_unique<Info>();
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

Font::Atlas& Font::AtlasFor(int pixelSize, std::string_view text) {
    const bool wide = std::any_of(text.begin(), text.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    Atlas* atlas = nullptr;
    for (auto& a : atlases_) {
        if (a->pixelSize == pixelSize) atlas = a.get();
    }
    if (atlas && (atlas->wide || !wide)) return *atlas;
    if (!atlas) {
        atlases_.push_back(std::make_unique<Atlas>());
        atlas = atlases_.back().get();
        atlas->pixelSize = pixelSize;
    }
    atlas->wide = wide;
    // Printable ASCII; wide, also Latin-1 and the punctuation a UI writes (dashes, quotes,
    // ellipsis, bullet).
    atlas->ranges = {32, 95};
    if (wide) atlas->ranges.insert(atlas->ranges.end(), {160, 96, 0x2010, 0x18});
    std::uint32_t glyphs = 0;
    for (std::size_t i = 1; i < atlas->ranges.size(); i += 2) glyphs += atlas->ranges[i];
    atlas->packed.assign(glyphs * sizeof(stbtt_packedchar), 0);

    const float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
    atlas->ascent = static_cast<float>(asc) * scale;
    atlas->descent = static_cast<float>(desc) * scale;
    atlas->lineGap = static_cast<float>(gap) * scale;

    std::vector<stbtt_pack_range> ranges;
    auto* packed = reinterpret_cast<stbtt_packedchar*>(atlas->packed.data());
    for (std::size_t i = 0; i < atlas->ranges.size(); i += 2) {
        stbtt_pack_range r{};
        r.font_size = static_cast<float>(pixelSize);
        r.first_unicode_codepoint_in_range = static_cast<int>(atlas->ranges[i]);
        r.num_chars = static_cast<int>(atlas->ranges[i + 1]);
        r.chardata_for_range = packed;
        packed += atlas->ranges[i + 1];
        ranges.push_back(r);
    }
    // The smallest square that holds every glyph is found by packing their boxes alone, which is
    // cheap; the glyphs are then rasterised once, into that square: rasterising is most of what
    // an atlas costs, and a large size would otherwise be drawn into each square too small for it.
    std::vector<stbrp_rect> rects(glyphs);
    const int rangeCount = static_cast<int>(ranges.size());
    for (int w = 256;; w *= 2) {
        atlas->width = w;
        atlas->height = w;
        atlas->coverage.assign(static_cast<std::size_t>(w) * w, 0);
        stbtt_pack_context pc;
        stbtt_PackBegin(&pc, atlas->coverage.data(), w, w, 0, 1, nullptr);
        const int n = stbtt_PackFontRangesGatherRects(&pc, &info_->font, ranges.data(), rangeCount,
                                                      rects.data());
        stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
        const bool fits = std::all_of(rects.begin(), rects.begin() + n,
                                      [](const stbrp_rect& r) { return r.was_packed != 0; });
        if (fits || w >= 4096) {
            stbtt_PackFontRangesRenderIntoRects(&pc, &info_->font, ranges.data(), rangeCount,
                                                rects.data());
            stbtt_PackEnd(&pc);
            break;
        }
        stbtt_PackEnd(&pc);
    }
    return *atlas;
}

namespace {
int IndexOf(const Font::Atlas& atlas, std::uint32_t cp) {
    int base = 0;
    for (std::size_t i = 0; i < atlas.ranges.size(); i += 2) {
        if (cp >= atlas.ranges[i] && cp < atlas.ranges[i] + atlas.ranges[i + 1]) {
            return base + static_cast<int>(cp - atlas.ranges[i]);
        }
        base += static_cast<int>(atlas.ranges[i + 1]);
    }
    return -1;
}
}  // namespace

bool Font::Glyph(Atlas& atlas, std::uint32_t codepoint, float& penX, GlyphQuad& out) const {
    const int index = IndexOf(atlas, codepoint);
    if (index < 0) return false;
    stbtt_aligned_quad q;
    float y = 0.0f;
    stbtt_GetPackedQuad(reinterpret_cast<const stbtt_packedchar*>(atlas.packed.data()), atlas.width,
                        atlas.height, index, &penX, &y, &q, 0);
    out.p0 = {q.x0, q.y0};
    out.p1 = {q.x1, q.y1};
    out.uv0 = {q.s0, q.t0};
    out.uv1 = {q.s1, q.t1};
    return true;
}

float Font::Advance(Atlas& atlas, std::uint32_t codepoint) const {
    const int index = IndexOf(atlas, codepoint);
    if (index < 0) return 0.0f;
    return reinterpret_cast<const stbtt_packedchar*>(atlas.packed.data())[index].xadvance;
}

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
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace platform::gl
