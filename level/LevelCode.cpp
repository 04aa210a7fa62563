// Share codes: a level's puzzle packed bit by bit, a checksum, and the URL-safe base64 alphabet.
// The layout (docs/levels.md, "Share codes"):
//   byte 0            version (the lowest version of the reader that reads the code)
//   bits, MSB first   figure index (6), stages - 1 (4), then per stage:
//                       grid step index (3), sockets - 1 (6), origin x and z in steps (16 each,
//                       signed), bits per x and per z offset (4 each), each socket's offsets,
//                       ropes (4), each rope's two end sockets (just wide enough for the
//                       sockets) and layer (4)
//                     zero bits to the byte's end
//   records           tag (1 byte), length (1 byte), that many bytes; tags ascending, each at
//                     most once. Version 1 knows tag 1, the title; version 2 adds tag 2, the
//                     pinned ends (a byte a pin: the rope's number in the level times 2, plus
//                     the end); version 3 adds tag 3, the ropes of their own lengths (two
//                     bytes a rope: its number in the level, its length in tenths), tag 4, the
//                     padlocked sockets (3 bytes a lock: its stage, its socket, its key rope's
//                     index in the stage), tag 5, the crumbling sockets (2 bytes each: its
//                     stage, its socket), and tag 6,
//                     the posts (5 bytes a post: its stage, and x and z in thousandths, signed
//                     16 bits each, big-endian).
//   2 bytes           CRC-16 (CCITT, 0x1021 from 0xFFFF) of everything before it
// A mechanic added to the level format later becomes a record of its own: the core stays as it
// is, a level that does not use the mechanic keeps its version-1 code, and an older game meets
// the newer record only behind a newer version, which it names instead of misreading.
#include "level/LevelCode.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/Random.h"
#include "level/LevelFile.h"
#include "level/LevelGenerator.h"

namespace Game::Level {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Socket grids, coarse to fine: an editor's grid takes few bits a socket; a generated board,
// whose sockets are jittered and written in thousandths, takes the finest and keeps them exact.
constexpr float kGridSteps[] = {0.5f, 0.25f, 0.1f, 0.05f, 0.01f, 0.001f};
constexpr int kGridStepCount = static_cast<int>(std::size(kGridSteps));

// Figures by their index in a code. A code names its figure by number, so the list is the
// code's own and only ever grows at its end: the library may reorder its figures freely, and a
// figure added to it is added here too (LevelCodeTest holds the two together).
constexpr const char* kCodeFigures[] = {
    "Chevron", "Tick",     "Triangle", "Arrow", "Lightning", "Kite",   "Square",
    "Flag",    "Bird",     "LetterM",  "Cup",   "LetterE",   "House",  "Mountains",
    "Fish",    "Envelope", "Hexagon",  "Boat",  "Heart",     "Rocket", "Butterfly",
    "Cottage", "Star",     "Crown",    "Cat",   "Umbrella",  "Turtle"};
constexpr std::uint32_t kCodeFigureCount = static_cast<std::uint32_t>(std::size(kCodeFigures));

constexpr std::uint8_t kTitleRecord = 1;
constexpr std::uint8_t kPinRecord = 2;      // version 2
constexpr std::uint8_t kLengthRecord = 3;   // version 3
constexpr std::uint8_t kLockRecord = 4;     // version 3
constexpr std::uint8_t kCrumbleRecord = 5;  // version 3
constexpr std::uint8_t kPostRecord = 6;     // version 3
constexpr float kPostStep = 0.001f;         // posts are written in thousandths of a unit
constexpr std::size_t kMaxTitleLength = 40;
constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::uint16_t Crc16(const Bytes& bytes, std::size_t count) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int b = 0; b < 8; ++b) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// Bits written most significant first, so a code reads the same on every machine.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(std::uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            if (used_ == 0) out_.push_back(0);
            if ((value >> b) & 1u) out_.back() |= static_cast<std::uint8_t>(0x80u >> used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void Align() { used_ = 0; }

private:
    Bytes& out_;
    int used_ = 0;
};

class BitReader {
public:
    BitReader(const Bytes& in, std::size_t begin, std::size_t end)
        : in_(in), bit_(begin * 8), end_(end * 8) {}
    // False once the bits run out: the code was cut short.
    bool Get(int bits, std::uint32_t& value) {
        if (bit_ + static_cast<std::size_t>(bits) > end_) return false;
        value = 0;
        for (int b = 0; b < bits; ++b, ++bit_) {
            value = (value << 1) | ((in_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
        }
        return true;
    }
    // The zero bits to the end of the byte; false if any is set (not a code this game wrote).
    bool Align() {
        while (bit_ % 8 != 0) {
            if ((in_[bit_ / 8] >> (7 - bit_ % 8)) & 1u) return false;
            ++bit_;
        }
        return true;
    }
    std::size_t Byte() const { return bit_ / 8; }

private:
    const Bytes& in_;
    std::size_t bit_;
    std::size_t end_;
};

// Bits enough to write 0..max.
int BitsFor(std::uint32_t max) {
    int bits = 0;
    while (bits < 32 && (max >> bits) != 0) ++bits;
    return bits;
}

std::string ToText(const Bytes& bytes) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63u]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63u]);
    return out;
}

int SixBits(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

engine::Result<Bytes> FromText(std::string_view text) {
    using R = engine::Result<Bytes>;
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int v = SixBits(text[i]);
        if (v < 0) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const std::string shown = c >= 32 && c < 127 ? "'" + std::string(1, text[i]) + "'"
                                                         : "a control or non-ASCII byte";
            return R::Fail("level code: character " + std::to_string(i + 1) + " is " + shown +
                           ", expected one of A-Z a-z 0-9 - _");
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFFu));
        }
    }
    // A lone last character, or one whose unused bits are set, is not the end of a code.
    if (bits >= 6 || (acc & ((1u << bits) - 1u)) != 0) {
        return R::Fail(
            "level code: it is damaged or incomplete (its last character cannot end a "
            "code)");
    }
    return R::Ok(out);
}

// The default settings, but for a length of the rope's own, which its record carries.
bool DefaultSettings(const RopeData& rope) {
    const RopeSettings& s = rope.settings;
    const RopeSettings d;
    return (rope.length > 0.0f ? s.length == rope.length : s.length == d.length) &&
           s.particles == d.particles && s.tensionLimit == d.tensionLimit &&
           s.tearing == d.tearing && s.radius == d.radius;
}

// The coarsest grid every socket of the stage lies on (within the file's thousandth).
int GridFor(const std::vector<glm::vec2>& sockets) {
    for (int g = 0; g < kGridStepCount; ++g) {
        bool on = true;
        for (glm::vec2 s : sockets) {
            for (float v : {s.x, s.y}) {
                const float k = std::round(v / kGridSteps[g]);
                on = on && std::abs(k * kGridSteps[g] - v) < 0.0005f;
            }
        }
        if (on) return g;
    }
    return kGridStepCount - 1;
}

std::size_t RopesBefore(const LevelData& level, std::ptrdiff_t stage) {
    std::size_t n = 0;
    for (std::ptrdiff_t s = 0; s < stage; ++s)
        n += level.stages[static_cast<std::size_t>(s)].ropes.size();
    return n;
}

// The rope of the given number in the level (from 0, across the stages), or null.
RopeData* RopeNumbered(LevelData& level, std::size_t number) {
    for (StageData& stage : level.stages) {
        if (number < stage.ropes.size()) return &stage.ropes[number];
        number -= stage.ropes.size();
    }
    return nullptr;
}

std::string StageField(std::size_t s, const std::string& what) {
    return "level code: /stages/" + std::to_string(s) + what;
}

}  // namespace

engine::Result<std::string> EncodeLevelCode(const LevelData& level) {
    using R = engine::Result<std::string>;
    int figure = -1;
    for (std::uint32_t i = 0; i < kCodeFigureCount; ++i) {
        if (level.picture.figure == kCodeFigures[i]) figure = static_cast<int>(i);
    }
    if (figure < 0) {
        return R::Fail("the picture's figure \"" + level.picture.figure +
                       "\" is not one of the library's, and a code names its figure by index");
    }
    if (level.stages.empty() || level.stages.size() > 16) {
        return R::Fail("a code holds 1 to 16 stages, the level has " +
                       std::to_string(level.stages.size()));
    }
    // The lowest version that reads the code: a level without pins stays readable by a game of
    // version 1.
    Bytes pins;
    for (const StageData& stage : level.stages) {
        for (const RopeData& rope : stage.ropes) {
            if (rope.pinned >= 0) {
                const std::size_t number = static_cast<std::size_t>(&rope - stage.ropes.data()) +
                                           RopesBefore(level, &stage - level.stages.data());
                pins.push_back(static_cast<std::uint8_t>(number * 2 + (rope.pinned ? 1u : 0u)));
            }
        }
    }
    Bytes lengths;
    for (const StageData& stage : level.stages) {
        for (const RopeData& rope : stage.ropes) {
            if (rope.length <= 0.0f) continue;
            const long tenths = std::lround(rope.length * 10.0f);
            if (std::abs(static_cast<float>(tenths) / 10.0f - rope.length) > 0.0005f ||
                tenths < 1 || tenths > 255) {
                return R::Fail("rope " + rope.id +
                               " has a length a code does not carry (tenths of a unit up to "
                               "25.5 only)");
            }
            const std::size_t number = static_cast<std::size_t>(&rope - stage.ropes.data()) +
                                       RopesBefore(level, &stage - level.stages.data());
            lengths.push_back(static_cast<std::uint8_t>(number));
            lengths.push_back(static_cast<std::uint8_t>(tenths));
        }
    }
    Bytes posts;
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        for (glm::vec2 p : level.stages[s].posts) {
            posts.push_back(static_cast<std::uint8_t>(s));
            for (float v : {p.x, p.y}) {
                // To the thousandth, as the finest socket grid keeps a generated board's sockets.
                const long k = std::lround(v / kPostStep);
                if (k < -32768 || k > 32767)
                    return R::Fail(
                        "a post of stage " + std::to_string(s) +
                        " stands further than a code's 32 units from the board's centre");
                const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(k));
                posts.push_back(static_cast<std::uint8_t>(u >> 8));
                posts.push_back(static_cast<std::uint8_t>(u & 0xFF));
            }
        }
    }
    if (posts.size() > 255) return R::Fail("a code carries at most 51 posts");
    Bytes locks;
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        for (const SocketLock& lock : level.stages[s].locks) {
            locks.push_back(static_cast<std::uint8_t>(s));
            locks.push_back(static_cast<std::uint8_t>(lock.socket));
            locks.push_back(static_cast<std::uint8_t>(lock.rope));
        }
    }
    if (locks.size() > 255) return R::Fail("a code carries at most 85 locks");
    Bytes crumbling;
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        for (int socket : level.stages[s].crumbling) {
            crumbling.push_back(static_cast<std::uint8_t>(s));
            crumbling.push_back(static_cast<std::uint8_t>(socket));
        }
    }
    if (crumbling.size() > 255) return R::Fail("a code carries at most 127 crumbling sockets");
    int version = 1;
    if (!pins.empty()) version = 2;
    if (!lengths.empty() || !locks.empty() || !crumbling.empty() || !posts.empty()) version = 3;
    Bytes bytes{static_cast<std::uint8_t>(version)};
    BitWriter bits(bytes);
    bits.Put(static_cast<std::uint32_t>(figure), 6);
    bits.Put(static_cast<std::uint32_t>(level.stages.size() - 1), 4);
    for (std::size_t s = 0; s < level.stages.size(); ++s) {
        const StageData& stage = level.stages[s];
        if (stage.sockets.empty() || stage.sockets.size() > kMaxSocketsPerStage ||
            stage.ropes.size() > kMaxRopesPerStage) {
            return R::Fail("stage " + std::to_string(s) + " has " +
                           std::to_string(stage.sockets.size()) + " sockets and " +
                           std::to_string(stage.ropes.size()) +
                           " ropes; a code holds 1 to 64 sockets and up to 10 ropes");
        }
        const int grid = GridFor(stage.sockets);
        const float step = kGridSteps[grid];
        std::vector<glm::ivec2> cells;
        glm::ivec2 lo(INT32_MAX), hi(INT32_MIN);
        for (glm::vec2 p : stage.sockets) {
            const glm::ivec2 c(static_cast<int>(std::lround(p.x / step)),
                               static_cast<int>(std::lround(p.y / step)));
            cells.push_back(c);
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        if (lo.x < -32768 || lo.y < -32768 || hi.x - lo.x > 32767 || hi.y - lo.y > 32767) {
            return R::Fail("stage " + std::to_string(s) +
                           " spreads its sockets wider than a code's board (32 units)");
        }
        const int bx = BitsFor(static_cast<std::uint32_t>(hi.x - lo.x));
        const int bz = BitsFor(static_cast<std::uint32_t>(hi.y - lo.y));
        bits.Put(static_cast<std::uint32_t>(grid), 3);
        bits.Put(static_cast<std::uint32_t>(stage.sockets.size() - 1), 6);
        bits.Put(static_cast<std::uint32_t>(lo.x) & 0xFFFFu, 16);
        bits.Put(static_cast<std::uint32_t>(lo.y) & 0xFFFFu, 16);
        bits.Put(static_cast<std::uint32_t>(bx), 4);
        bits.Put(static_cast<std::uint32_t>(bz), 4);
        for (glm::ivec2 c : cells) {
            bits.Put(static_cast<std::uint32_t>(c.x - lo.x), bx);
            bits.Put(static_cast<std::uint32_t>(c.y - lo.y), bz);
        }
        const int socketBits = BitsFor(static_cast<std::uint32_t>(stage.sockets.size() - 1));
        bits.Put(static_cast<std::uint32_t>(stage.ropes.size()), 4);
        for (const RopeData& rope : stage.ropes) {
            if (!DefaultSettings(rope)) {
                return R::Fail("rope " + rope.id + " of stage " + std::to_string(s) +
                               " has rope settings of its own, which a code does not carry");
            }
            for (int end : rope.ends) {
                if (end < 0 || end >= static_cast<int>(stage.sockets.size()))
                    return R::Fail("rope " + rope.id + " ends on a socket the stage lacks");
                bits.Put(static_cast<std::uint32_t>(end), socketBits);
            }
            if (rope.layer < 0 || rope.layer > 15)
                return R::Fail("rope " + rope.id + " lies on a layer outside 0..15");
            bits.Put(static_cast<std::uint32_t>(rope.layer), 4);
        }
    }
    bits.Align();
    // The title only where it is not the figure's name, which is what a decoded level gets.
    if (!level.title.empty() && level.title != level.picture.figure) {
        if (level.title.size() > kMaxTitleLength)
            return R::Fail("the title is longer than a code's 40 characters");
        for (char c : level.title) {
            if (c < 32 || c > 126)
                return R::Fail(
                    "the title has a character a code does not carry (printable "
                    "ASCII only)");
        }
        bytes.push_back(kTitleRecord);
        bytes.push_back(static_cast<std::uint8_t>(level.title.size()));
        bytes.insert(bytes.end(), level.title.begin(), level.title.end());
    }
    if (!pins.empty()) {
        bytes.push_back(kPinRecord);
        bytes.push_back(static_cast<std::uint8_t>(pins.size()));
        bytes.insert(bytes.end(), pins.begin(), pins.end());
    }
    if (!lengths.empty()) {
        bytes.push_back(kLengthRecord);
        bytes.push_back(static_cast<std::uint8_t>(lengths.size()));
        bytes.insert(bytes.end(), lengths.begin(), lengths.end());
    }
    if (!locks.empty()) {
        bytes.push_back(kLockRecord);
        bytes.push_back(static_cast<std::uint8_t>(locks.size()));
        bytes.insert(bytes.end(), locks.begin(), locks.end());
    }
    if (!crumbling.empty()) {
        bytes.push_back(kCrumbleRecord);
        bytes.push_back(static_cast<std::uint8_t>(crumbling.size()));
        bytes.insert(bytes.end(), crumbling.begin(), crumbling.end());
    }
    if (!posts.empty()) {
        bytes.push_back(kPostRecord);
        bytes.push_back(static_cast<std::uint8_t>(posts.size()));
        bytes.insert(bytes.end(), posts.begin(), posts.end());
    }
    std::string code = SealLevelCode(std::move(bytes));
    if (code.size() > kMaxLevelCodeLength) {
        return R::Fail("its code would take " + std::to_string(code.size()) +
                       " characters, more than a code's 200");
    }
    return R::Ok(code);
}

engine::Result<LevelData> DecodeLevelCode(std::string_view code) {
    using R = engine::Result<LevelData>;
    if (const std::size_t at = code.find("#level="); at != std::string_view::npos)
        code.remove_prefix(at + 7);
    while (!code.empty() && (code.front() == ' ' || code.front() == '\t' || code.front() == '\n' ||
                             code.front() == '\r'))
        code.remove_prefix(1);
    while (!code.empty() && (code.back() == ' ' || code.back() == '\t' || code.back() == '\n' ||
                             code.back() == '\r'))
        code.remove_suffix(1);
    if (code.empty()) return R::Fail("level code: it is empty");
    if (code.size() > kMaxLevelCodeLength) {
        return R::Fail("level code: it has " + std::to_string(code.size()) +
                       " characters, a code has at most 200");
    }
    auto decoded = FromText(code);
    if (!decoded) return R::Fail(decoded.error());
    const Bytes& bytes = decoded.value();
    const auto damaged = [] {
        return R::Fail(
            "level code: it is damaged or incomplete (its checksum does not match; "
            "copy the whole code again)");
    };
    if (bytes.size() < 3) return damaged();
    const std::size_t body = bytes.size() - 2;
    const std::uint16_t crc = static_cast<std::uint16_t>((bytes[body] << 8) | bytes[body + 1]);
    if (Crc16(bytes, body) != crc) return damaged();
    if (bytes[0] > kLevelCodeVersion) {
        return R::Fail("level code: it is of version " + std::to_string(bytes[0]) +
                       ", made by a newer game; this one reads codes up to version " +
                       std::to_string(kLevelCodeVersion));
    }
    if (bytes[0] == 0) return R::Fail("level code: version 0 is not a version of the code");

    // The checksum matched, so what fails from here is a code no game of this version wrote.
    const auto malformed = [](const std::string& what) { return R::Fail("level code: " + what); };
    BitReader in(bytes, 1, body);
    std::uint32_t v = 0;
    if (!in.Get(6, v)) return malformed("it ends before its figure");
    if (v >= kCodeFigureCount) {
        return malformed("figure " + std::to_string(v) + " is not in the library (0 to " +
                         std::to_string(kCodeFigureCount - 1) + ")");
    }
    LevelData level;
    level.name = "Shared";
    level.picture.figure = kCodeFigures[v];
    level.title = level.picture.figure;
    if (!in.Get(4, v)) return malformed("it ends before its stage count");
    const std::size_t stageCount = v + 1;
    int ropeNumber = 0;
    for (std::size_t s = 0; s < stageCount; ++s) {
        const auto cut = [&] { return R::Fail(StageField(s, ": the code ends inside it")); };
        StageData stage;
        if (!in.Get(3, v)) return cut();
        if (v >= static_cast<std::uint32_t>(kGridStepCount))
            return R::Fail(StageField(s, ": grid " + std::to_string(v) + " is not one of 0 to 5"));
        const float step = kGridSteps[v];
        std::uint32_t count = 0, ox = 0, oz = 0, bx = 0, bz = 0;
        if (!in.Get(6, count) || !in.Get(16, ox) || !in.Get(16, oz) || !in.Get(4, bx) ||
            !in.Get(4, bz))
            return cut();
        const int originX = static_cast<int>(static_cast<std::int16_t>(ox));
        const int originZ = static_cast<int>(static_cast<std::int16_t>(oz));
        for (std::uint32_t i = 0; i <= count; ++i) {
            std::uint32_t x = 0, z = 0;
            if (!in.Get(static_cast<int>(bx), x) || !in.Get(static_cast<int>(bz), z)) return cut();
            stage.sockets.emplace_back(static_cast<float>(originX + static_cast<int>(x)) * step,
                                       static_cast<float>(originZ + static_cast<int>(z)) * step);
        }
        const int socketBits = BitsFor(count);
        std::uint32_t ropes = 0;
        if (!in.Get(4, ropes)) return cut();
        if (ropes > kMaxRopesPerStage) {
            return R::Fail(
                StageField(s, "/ropes: expected at most 10 ropes, found " + std::to_string(ropes)));
        }
        for (std::uint32_t r = 0; r < ropes; ++r) {
            RopeData rope;
            ++ropeNumber;
            rope.id =
                std::string("Rope") + (ropeNumber < 10 ? "0" : "") + std::to_string(ropeNumber);
            std::uint32_t a = 0, b = 0, layer = 0;
            if (!in.Get(socketBits, a) || !in.Get(socketBits, b) || !in.Get(4, layer)) return cut();
            rope.ends[0] = static_cast<int>(a);
            rope.ends[1] = static_cast<int>(b);
            rope.layer = static_cast<int>(layer);
            stage.ropes.push_back(rope);
        }
        stage.boardPosition = glm::vec3(kStageGap * static_cast<float>(s), 0.0f, 0.0f);
        stage.camera = StageCamera(stage.sockets, stage.boardSize);
        level.stages.push_back(std::move(stage));
    }
    if (!in.Align()) return malformed("bits after its last stage are set");
    int lastTag = 0;
    for (std::size_t at = in.Byte(); at < body;) {
        if (at + 2 > body)
            return malformed("a record at byte " + std::to_string(at) + " is cut short");
        const int tag = bytes[at];
        const std::size_t length = bytes[at + 1];
        if (at + 2 + length > body)
            return malformed("record " + std::to_string(tag) + " is longer than the code");
        if (tag <= lastTag)
            return malformed("record " + std::to_string(tag) + " is out of order or repeated");
        lastTag = tag;
        const auto* data = bytes.data() + at + 2;
        if (tag == kTitleRecord) {
            if (length == 0 || length > kMaxTitleLength)
                return malformed("its title is expected to hold 1 to 40 characters");
            std::string title(reinterpret_cast<const char*>(data), length);
            for (char c : title) {
                if (c < 32 || c > 126)
                    return malformed("its title is expected to be printable ASCII");
            }
            level.title = title;
        } else if (tag == kPinRecord && bytes[0] >= 2) {
            for (std::size_t k = 0; k < length; ++k) {
                const std::size_t number = data[k] / 2u;
                RopeData* rope = RopeNumbered(level, number);
                if (!rope)
                    return malformed("a pin names rope " + std::to_string(number + 1) +
                                     ", which the level lacks");
                if (rope->pinned >= 0) return malformed("rope " + rope->id + " is pinned twice");
                rope->pinned = data[k] % 2;
            }
        } else if (tag == kLengthRecord && bytes[0] >= 3) {
            if (length % 2 != 0) return malformed("its rope lengths come in pairs of bytes");
            for (std::size_t k = 0; k < length; k += 2) {
                RopeData* rope = RopeNumbered(level, data[k]);
                if (!rope)
                    return malformed("a length names rope " + std::to_string(data[k] + 1) +
                                     ", which the level lacks");
                if (rope->length > 0.0f)
                    return malformed("rope " + rope->id + " is given a length twice");
                // Read back as the file reader would check it (a length out of range is named
                // there, with its field).
                rope->length = static_cast<float>(data[k + 1]) / 10.0f;
                rope->settings.length = rope->length;
            }
        } else if (tag == kLockRecord && bytes[0] >= 3) {
            if (length % 3 != 0) return malformed("its locks are expected to take 3 bytes each");
            for (std::size_t k = 0; k < length; k += 3) {
                if (data[k] >= level.stages.size())
                    return malformed("a lock names stage " + std::to_string(data[k]) +
                                     ", which the level lacks");
                StageData& stage = level.stages[data[k]];
                if (data[k + 2] >= stage.ropes.size())
                    return malformed("a lock of stage " + std::to_string(data[k]) +
                                     " opens with rope " + std::to_string(data[k + 2] + 1) +
                                     " of the stage, which it lacks");
                // The socket is checked where the file reader checks it.
                stage.locks.push_back({data[k + 1], data[k + 2]});
            }
        } else if (tag == kCrumbleRecord && bytes[0] >= 3) {
            if (length % 2 != 0)
                return malformed("its crumbling sockets are expected to take 2 bytes each");
            for (std::size_t k = 0; k < length; k += 2) {
                if (data[k] >= level.stages.size())
                    return malformed("a crumbling socket names stage " + std::to_string(data[k]) +
                                     ", which the level lacks");
                // The socket is checked where the file reader checks it.
                level.stages[data[k]].crumbling.push_back(data[k + 1]);
            }
        } else if (tag == kPostRecord && bytes[0] >= 3) {
            if (length % 5 != 0) return malformed("its posts are expected to take 5 bytes each");
            for (std::size_t k = 0; k < length; k += 5) {
                if (data[k] >= level.stages.size())
                    return malformed("a post names stage " + std::to_string(data[k]) +
                                     ", which the level lacks");
                auto coordinate = [&](std::size_t from) {
                    const auto u = static_cast<std::uint16_t>((data[from] << 8) | data[from + 1]);
                    return static_cast<float>(static_cast<std::int16_t>(u)) * kPostStep;
                };
                level.stages[data[k]].posts.emplace_back(coordinate(k + 1), coordinate(k + 3));
            }
        } else {
            return malformed("record " + std::to_string(tag) + " is unknown to version " +
                             std::to_string(bytes[0]));
        }
        at += 2 + length;
    }
    // The picture as the generator draws it, from a fixed seed: the same code always gives the
    // same colours.
    engine::Random random(crc);
    level.picture = GeneratePicture(level.picture.figure, level.RopeCount(), random);
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%04X", crc);
    level.name = std::string("Shared") + suffix;

    // Through the file reader: the decoded level keeps every rule a level file keeps, with the
    // message naming the field as it would in a file.
    auto checked = ParseLevel(WriteLevel(level), "level code");
    if (!checked) return checked;
    LevelData out = checked.value();
    out.file = "level code";
    return R::Ok(out);
}

engine::Result<std::vector<std::uint8_t>> LevelCodeBytes(std::string_view code) {
    auto bytes = FromText(code);
    if (bytes && bytes.value().size() >= 2) bytes.value().resize(bytes.value().size() - 2);
    return bytes;
}

std::string SealLevelCode(std::vector<std::uint8_t> bytes) {
    const std::uint16_t crc = Crc16(bytes, bytes.size());
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return ToText(bytes);
}

engine::Result<LevelData> OpenLevelCode(std::string_view code, const CheckOptions& options) {
    using R = engine::Result<LevelData>;
    auto level = DecodeLevelCode(code);
    if (!level) return level;
    const LevelReport report = CheckLevel(level.value(), "", options);
    if (!report.Ok()) {
        // The checker names the file; here the message already says it is the code.
        std::string problem = report.problems.front();
        if (problem.rfind(level.value().file + ": ", 0) == 0)
            problem.erase(0, level.value().file.size() + 2);
        return R::Fail("level code: the level cannot be played: " + problem);
    }
    return level;
}

}  // namespace Game::Level
