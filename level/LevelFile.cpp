// The level file reader and writer. Every read goes through Reader, which knows where in the file
// it is, so that a wrong value is reported with its JSON pointer.
#include "level/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/core/JsonText.h"

namespace Game::Level {
namespace {

using nlohmann::json;
using RopeSystem::Scripts::RopeColorConfig;
using RopeSystem::Scripts::RopeColors;

// Thrown by Reader for a value that breaks the format and caught in ParseLevel, which turns it
// into a failed Result. The message already carries the file name and the pointer, so ParseLevel
// passes it on unchanged.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every number of a level is a world coordinate, a size, a colour or a setting: none is
// meaningful beyond this, and a bound keeps ±inf (a float overflow) and its NaNs out of the solver.
constexpr double kMaxMagnitude = 10000.0;
// This text repeats kMaxMagnitude by hand, as does the message in VectorOf, so a change of the
// bound has to be made in all three places.
const char* const kNumberRange = "a number from -10000 to 10000";

// Answers false for anything that is not a number, so Color can use it as its type check too.
// Number and VectorOf test the type first, to give a wrong type and a wrong size different
// messages. The test is made on the double, before narrowing: 1e39 is finite here but has no
// finite float.
bool InRange(const json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) <= kMaxMagnitude;
}

// A cursor on one JSON value. Child and Items hand out further Readers with a longer pointer, and
// the typed getters read one member of the value. A getter gives its fallback when the member is
// absent, but a member that is present with the wrong type is an error, never replaced by the
// fallback.
class Reader {
public:
    // Both references are kept, not copied: the document and the file name must outlive the Reader
    // and those made from it. Read meets this because its own arguments last for the whole parse.
    Reader(const json& j, const std::string& file, std::string pointer)
        : j_(j), file_(file), pointer_(std::move(pointer)) {}

    // Being noreturn matters to callers: Color ends in a call to Fail with no return after it, and
    // the getters go on to use a value that Fail has just ruled out.
    [[noreturn]] void Fail(const std::string& key, const std::string& expected) const {
        throw ParseError(file_ + ": " + Where(key) + ": expected " + expected);
    }
    // An empty key means the value itself. With pointer /stages/0/ropes/2, the key "ends" gives
    // /stages/0/ropes/2/ends and "" gives /stages/0/ropes/2. The root has an empty pointer and is
    // shown as a single slash.
    std::string Where(const std::string& key) const {
        return key.empty() ? (pointer_.empty() ? "/" : pointer_) : pointer_ + "/" + key;
    }
    // The object test lets this be asked of any value: a number or an array simply has no members.
    // So a rope written as 5 is reported through its first required field, as a missing id.
    bool Has(const std::string& key) const { return j_.is_object() && j_.contains(key); }
    // Ask Has first. On a missing key this throws the JSON library's own exception, which
    // ParseLevel catches but which does not carry the pointer built here.
    const json& At(const std::string& key) const { return j_.at(key); }

    // An absent optional object becomes an empty one, so the caller reads its members as usual and
    // gets each fallback, without a branch for the missing case.
    Reader Child(const std::string& key, bool required = true) const {
        if (!Has(key)) {
            if (required) Fail(key, "an object (the field is required)");
            // Static because the returned Reader holds a reference to it; a local object would be
            // gone once this function returns.
            static const json kEmpty = json::object();
            return Reader(kEmpty, file_, Where(key));
        }
        if (!At(key).is_object()) Fail(key, "an object");
        return Reader(At(key), file_, Where(key));
    }
    // Elements of an array member, each with its own pointer.
    std::vector<Reader> Items(const std::string& key, bool required = true) const {
        // An absent optional array and an empty one both give an empty list. Callers that need at
        // least one element check for that themselves.
        std::vector<Reader> out;
        if (!Has(key)) {
            if (required) Fail(key, "an array (the field is required)");
            return out;
        }
        const json& a = At(key);
        if (!a.is_array()) Fail(key, "an array");
        // The elements are not checked for type here. Sockets, posts and crumbling entries are
        // bare values read through Self, while ropes, locks and nodes are objects read by key.
        for (std::size_t i = 0; i < a.size(); ++i) {
            out.emplace_back(a[i], file_, Where(key) + "/" + std::to_string(i));
        }
        return out;
    }
    const json& Self() const { return j_; }
    [[noreturn]] void FailSelf(const std::string& expected) const { Fail("", expected); }

    // A missing field and a wrong type get separate messages. The fallback is returned as it is,
    // without the range test, since it comes from the code or from a value read earlier.
    float Number(const std::string& key, float fallback, bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(key, "a number (the field is required)");
            return fallback;
        }
        if (!At(key).is_number()) Fail(key, "a number");
        if (!InRange(At(key))) Fail(key, kNumberRange);
        // The range test above makes this narrowing finite, but a tiny value such as 1e-60 becomes
        // 0 here. Positive therefore tests the float and not the JSON number.
        return static_cast<float>(At(key).get<double>());
    }
    // The fallback passes through the same test as a value from the file. Writing the test as a
    // negated "greater than" also refuses a NaN, for which a plain "v <= 0" would be false.
    float Positive(const std::string& key, float fallback) const {
        float v = Number(key, fallback);
        if (!(v > 0.0f)) Fail(key, "a number greater than 0");
        return v;
    }
    int Integer(const std::string& key, int fallback, bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(key, "an integer (the field is required)");
            return fallback;
        }
        return IntegerOf(At(key), key);
    }
    // Takes the value apart from the key so that bare array elements can be read too, with an
    // empty key, as ReadStage does for crumbling sockets. A number written as 4.0 is a float to
    // the JSON library and is refused.
    int IntegerOf(const json& v, const std::string& key) const {
        // The library counts unsigned values as integers as well, so both kinds pass here and are
        // told apart below. An unsigned 18446744073709551615 is first cut to INT64_MAX and then
        // fails the bound; cast directly, it would turn into -1 and be accepted.
        if (!v.is_number_integer()) Fail(key, "an integer");
        // Read wide, then bounded, so that no value wraps when it is narrowed to int.
        const auto wide = v.is_number_unsigned()
                              ? static_cast<std::int64_t>(
                                    std::min<std::uint64_t>(v.get<std::uint64_t>(), INT64_MAX))
                              : v.get<std::int64_t>();
        if (wide < -1000000 || wide > 1000000) Fail(key, "an integer from -1000000 to 1000000");
        return static_cast<int>(wide);
    }
    // There is no conversion: 1, 0 and "true" are errors, not booleans.
    bool Bool(const std::string& key, bool fallback) const {
        if (!Has(key)) return fallback;
        if (!At(key).is_boolean()) Fail(key, "true or false");
        return At(key).get<bool>();
    }
    std::string String(const std::string& key, const std::string& fallback,
                       bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(key, "a string (the field is required)");
            return fallback;
        }
        if (!At(key).is_string()) Fail(key, "a string");
        return At(key).get<std::string>();
    }
    // Reads N from the call, as in Vector<3>. A fallback is returned unchecked, and a present
    // value goes to VectorOf, which also serves array elements that have no key.
    template <int N>
    glm::vec<N, float> Vector(const std::string& key, glm::vec<N, float> fallback,
                              bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(key, "an array of " + std::to_string(N) + " numbers (required)");
            return fallback;
        }
        return VectorOf<N>(At(key), key);
    }
    template <int N>
    glm::vec<N, float> VectorOf(const json& v, const std::string& key) const {
        // The size is checked before any indexing, because reading past the end of a const JSON
        // array is undefined and does not throw.
        if (!v.is_array() || v.size() != N)
            Fail(key, "an array of " + std::to_string(N) + " numbers");
        glm::vec<N, float> out(0.0f);
        for (int i = 0; i < N; ++i) {
            const json& e = v[static_cast<std::size_t>(i)];
            if (!e.is_number()) Fail(key, "an array of " + std::to_string(N) + " numbers");
            if (!InRange(e)) {
                Fail(key,
                     "an array of " + std::to_string(N) + " numbers, each from -10000 to 10000");
            }
            out[i] = static_cast<float>(e.get<double>());
        }
        return out;
    }
    // Both forms give four floats, and alpha stays 1 when it is left out. Hex digits are scaled
    // from 0-255 to 0-1, while array components are taken as they are and held only to the general
    // range, so a component above 1 is accepted.
    glm::vec4 Color(const std::string& key, glm::vec4 fallback) const {
        if (!Has(key)) return fallback;
        const json& v = At(key);
        const char* expected = "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            // Seven characters are "#RRGGBB" and nine add an alpha pair, which is accepted as
            // well. The length test comes first, so s[0] exists when it is read.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(key, expected);
            glm::vec4 c(1.0f);
            // Each pass takes the pair of digits at i+1 and i+2, past the '#', and stores it in
            // component i/2. For "#FF8000", i = 0 reads FF, 255/255 = 1; i = 2 reads 80, 8*16+0 =
            // 128, about 0.502; i = 4 reads 00, which is 0. At i = 6 the condition 7 < 7 ends the
            // loop.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int value = 0;
                for (std::size_t k = 1; k <= 2; ++k) {
                    char ch = s[i + k];
                    int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                       : -1;
                    if (d < 0) Fail(key, expected);
                    value = value * 16 + d;
                }
                c[static_cast<int>(i / 2)] = static_cast<float>(value) / 255.0f;
            }
            return c;
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            glm::vec4 c(1.0f);
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!InRange(v[i])) Fail(key, expected);
                c[static_cast<int>(i)] = static_cast<float>(v[i].get<double>());
            }
            return c;
        }
        Fail(key, expected);
    }
    // The colour is required, and a name unknown to RopeColorConfig is an error that quotes the
    // name found. WriteNodes turns the colour back into text with NameOf.
    RopeColors RopeColor(const std::string& key) const {
        std::string name = String(key, "", true);
        auto c = RopeColorConfig::FromName(name);
        if (!c)
            Fail(key, "a rope colour (Purple, Purple2, Pink, ... Red2), found \"" + name + "\"");
        return *c;
    }

private:
    const json& j_;
    const std::string& file_;
    std::string pointer_;
};

// The position must be in the file; rotation and field of view fall back to the values passed in.
// The angle is tested after the fallback is applied, so a default outside the limits would be
// refused too. Both 1 and 179 themselves are outside.
CameraData ReadCamera(const Reader& r, const CameraData& fallback) {
    CameraData c = fallback;
    c.position = r.Vector<3>("position", c.position, true);
    c.rotation = r.Vector<3>("rotation", c.rotation);
    c.fieldOfView = r.Number("fieldOfView", c.fieldOfView);
    if (!(c.fieldOfView > 1.0f && c.fieldOfView < 179.0f)) {
        r.Fail("fieldOfView", "an angle between 1 and 179 degrees");
    }
    return c;
}

// The settings passed in serve as the fallback for each field, which lets the calls be layered:
// built-in defaults, then the stage's ropeSettings, then a rope's own settings. If the stage gives
// radius 0.2 and a rope gives only particles, that rope keeps 0.2.
RopeSettings ReadSettings(const Reader& r, RopeSettings s) {
    s.length = r.Positive("length", s.length);
    s.particles = r.Integer("particles", s.particles);
    // Checked on the merged value, since Integer alone allows up to a million.
    if (s.particles < 4 || s.particles > 200) r.Fail("particles", "an integer from 4 to 200");
    s.tensionLimit = r.Positive("tensionLimit", s.tensionLimit);
    s.tearing = r.Bool("tearing", s.tearing);
    s.radius = r.Positive("radius", s.radius);
    return s;
}

// Accepts exactly "Rope" and two digits from 01 to 10, so "Rope1", "rope01", "Rope00" and "Rope11"
// all fail. The length test comes first and makes the reads of id[4] and id[5] valid.
bool IsRopeId(const std::string& id) {
    if (id.size() != 6 || id.rfind("Rope", 0) != 0) return false;
    if (id[4] < '0' || id[4] > '9' || id[5] < '0' || id[5] > '9') return false;
    int n = (id[4] - '0') * 10 + (id[5] - '0');
    return n >= 1 && n <= 10;
}

// The order of the parts matters. Rope ends are checked against the sockets, locks against the
// sockets, the ropes and the ends already taken, and crumbling sockets against the locks, so each
// list must be complete before the next is read.
StageData ReadStage(const Reader& r) {
    StageData s;
    Reader board = r.Child("board");
    s.boardPosition = board.Vector<3>("position", s.boardPosition, true);
    s.boardSize = board.Vector<2>("size", s.boardSize);
    s.boardColor = board.Color("color", s.boardColor);
    s.camera = ReadCamera(r.Child("camera"), s.camera);
    // Optional: without it, the ropes start from the built-in RopeSettings.
    RopeSettings defaults = ReadSettings(r.Child("ropeSettings", false), RopeSettings{});

    std::vector<Reader> sockets = r.Items("sockets");
    if (sockets.size() < 2) r.Fail("sockets", "at least two sockets");
    // Tested before the loop below, which compares each pair of sockets and so grows with the
    // square of their number.
    if (sockets.size() > kMaxSocketsPerStage) {
        r.Fail("sockets", "at most " + std::to_string(kMaxSocketsPerStage) + " sockets, found " +
                              std::to_string(sockets.size()));
    }
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        // A socket is a bare [x, y], so the element is its own value and the key is empty.
        s.sockets.push_back(sockets[i].VectorOf<2>(sockets[i].Self(), ""));
        for (std::size_t k = 0; k < i; ++k) {
            // Each socket is compared with those before it, which covers every pair once, and the
            // later one of a close pair is reported. Sockets at (0, 0) and (0.2, 0.2) are about
            // 0.283 apart and refused; (0, 0) and (0.3, 0.1) are about 0.316 apart and pass.
            if (glm::length(s.sockets[k] - s.sockets[i]) < 0.3f) {
                sockets[i].FailSelf("a socket at least 0.3 from every other (socket " +
                                    std::to_string(k) + " is nearer)");
            }
        }
    }

    std::vector<Reader> ropes = r.Items("ropes");
    if (ropes.empty()) r.Fail("ropes", "at least one rope");
    if (ropes.size() > kMaxRopesPerStage) {
        r.Fail("ropes", "at most " + std::to_string(kMaxRopesPerStage) + " ropes, found " +
                            std::to_string(ropes.size()));
    }
    // The sockets taken by handles, shared by all ropes of the stage. The locks use it again after
    // the loop.
    std::set<int> used;
    std::set<std::string> ids;
    for (const Reader& rr : ropes) {
        RopeData rope;
        rope.id = rr.String("id", "", true);
        if (!IsRopeId(rope.id)) rr.Fail("id", "a rope id from \"Rope01\" to \"Rope10\"");
        // Ids must be unique because locks name their rope by id. With ten valid ids, this also
        // keeps a stage to ten ropes at most.
        if (!ids.insert(rope.id).second)
            rr.Fail("id", "an id not used by another rope of the stage");
        // The whole shape is tested before the elements are read: the indexing below relies on
        // there being exactly two.
        if (!rr.Has("ends") || !rr.At("ends").is_array() || rr.At("ends").size() != 2 ||
            !rr.At("ends")[0].is_number_integer() || !rr.At("ends")[1].is_number_integer()) {
            rr.Fail("ends", "two socket indices [handle1, handle2]");
        }
        for (int e = 0; e < 2; ++e) {
            const int v = rr.IntegerOf(rr.At("ends")[static_cast<std::size_t>(e)], "ends");
            if (v < 0 || v >= static_cast<int>(s.sockets.size())) {
                rr.Fail("ends", "socket indices from 0 to " + std::to_string(s.sockets.size() - 1) +
                                    ", found " + std::to_string(v));
            }
            // Catches a socket shared by two ropes and also a rope with both ends on one socket,
            // such as [3, 3], where the second insert finds 3 already there.
            if (!used.insert(v).second) {
                rr.Fail("ends", "sockets free of other handles (socket " + std::to_string(v) +
                                    " is taken twice)");
            }
            rope.ends[e] = v;
        }
        rope.layer = rr.Integer("layer", 0);
        if (rope.layer < 0 || rope.layer > 15) rr.Fail("layer", "an integer from 0 to 15");
        // Without the field, rope.pinned keeps its default. The rest of the code takes a negative
        // value as "no pinned end", but a written -1 is refused: the field has to be left out
        // instead.
        if (rr.Has("pinned")) {
            rope.pinned = rr.Integer("pinned", -1);
            if (rope.pinned != 0 && rope.pinned != 1)
                rr.Fail("pinned", "the pinned end, 0 (Handle1) or 1 (Handle2)");
        }
        // The stage's settings are the fallback here, not the built-in ones.
        rope.settings = ReadSettings(rr.Child("settings", false), defaults);
        if (rr.Has("length")) {
            // One length per rope: a rope's own length is also what its physics is made with.
            if (rr.Child("settings", false).Has("length"))
                rr.Fail("length", "the length given once (the rope's settings give one too)");
            rope.length = rr.Number("length", 0.0f);
            // This range is for a length given on the rope itself. A length inside the settings
            // only has to be greater than 0 and within the general number range.
            if (!(rope.length >= kShortestRope && rope.length <= kLongestRope)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "a rope length from %.1f to %.1f",
                              static_cast<double>(kShortestRope),
                              static_cast<double>(kLongestRope));
                rr.Fail("length", buf);
            }
            // Overrides the length merged from the stage. WriteLevel depends on the two lengths
            // agreeing when it leaves the settings' one out.
            rope.settings.length = rope.length;
        }
        s.ropes.push_back(rope);
    }
    // Posts, locks and crumbling are looked for first because Items treats an array as required by
    // default. When the field is absent the list simply stays empty.
    if (r.Has("posts")) {
        std::vector<Reader> posts = r.Items("posts");
        if (posts.size() > kMaxPostsPerStage) {
            r.Fail("posts", "at most " + std::to_string(kMaxPostsPerStage) + " posts, found " +
                                std::to_string(posts.size()));
        }
        for (const Reader& p : posts) s.posts.push_back(p.VectorOf<2>(p.Self(), ""));
    }
    if (r.Has("locks")) {
        const std::vector<Reader> locks = r.Items("locks");
        if (locks.size() > kMaxLocksPerStage) {
            r.Fail("locks", "at most " + std::to_string(kMaxLocksPerStage) + " locks, found " +
                                std::to_string(locks.size()));
        }
        for (const Reader& l : locks) {
            if (!l.Self().is_object())
                l.FailSelf("a lock {\"socket\": N, \"opensWith\": \"RopeNN\"}");
            SocketLock lock;
            lock.socket = l.Integer("socket", 0, true);
            if (lock.socket < 0 || lock.socket >= static_cast<int>(s.sockets.size())) {
                l.Fail("socket", "a socket index from 0 to " +
                                     std::to_string(s.sockets.size() - 1) + ", found " +
                                     std::to_string(lock.socket));
            }
            // Looks at both ends of all ropes, so it has to come after the rope loop.
            if (used.count(lock.socket))
                l.Fail("socket",
                       "a socket free of handles at the start (a locked socket takes none)");
            for (const SocketLock& other : s.locks) {
                if (other.socket == lock.socket) l.Fail("socket", "a socket with no other lock");
            }
            // The file names the rope by id, and the level keeps its index in s.ropes. If "Rope03"
            // is the first rope listed, lock.rope is 0. Anything that reorders or removes ropes
            // later must update these indices.
            const std::string key = l.String("opensWith", "", true);
            lock.rope = -1;
            for (std::size_t k = 0; k < s.ropes.size(); ++k) {
                if (s.ropes[k].id == key) lock.rope = static_cast<int>(k);
            }
            if (lock.rope < 0)
                l.Fail("opensWith", "the id of a rope of this stage, found \"" + key + "\"");
            s.locks.push_back(lock);
        }
    }
    // Each entry is a bare socket index. It may hold a handle at the start, unlike a locked
    // socket, but cannot also be locked. As repeats are refused, the accepted list is no longer
    // than the list of sockets.
    if (r.Has("crumbling")) {
        const std::vector<Reader> crumbling = r.Items("crumbling");
        for (std::size_t i = 0; i < crumbling.size(); ++i) {
            const Reader& c = crumbling[i];
            const int socket = c.IntegerOf(c.Self(), "");
            if (socket < 0 || socket >= static_cast<int>(s.sockets.size())) {
                c.FailSelf("a socket index from 0 to " + std::to_string(s.sockets.size() - 1) +
                           ", found " + std::to_string(socket));
            }
            for (int other : s.crumbling) {
                if (other == socket) c.FailSelf("a socket not listed twice");
            }
            for (const SocketLock& lock : s.locks) {
                if (lock.socket == socket) c.FailSelf("a socket without a lock");
            }
            s.crumbling.push_back(socket);
        }
    }
    return s;
}

// Reads one of the picture's two node lists. The list itself must be present but may be empty, and
// each node needs both its colour and its position.
std::vector<NodeData> ReadNodes(const Reader& r, const std::string& key) {
    std::vector<NodeData> out;
    const std::vector<Reader> nodes = r.Items(key);
    constexpr std::size_t kMaxNodes = kMaxStages * kMaxRopesPerStage;
    if (nodes.size() > kMaxNodes) {
        r.Fail(key, "at most " + std::to_string(kMaxNodes) + " nodes (one per rope), found " +
                        std::to_string(nodes.size()));
    }
    for (const Reader& n : nodes) {
        NodeData node;
        node.color = n.RopeColor("color");
        node.position = n.Vector<2>("at", node.position, true);
        out.push_back(node);
    }
    return out;
}

// Stops at the first error by throwing, so a LevelData is returned only when the whole file has
// been accepted. Call it through ParseLevel, which catches the exceptions.
LevelData Read(const json& j, const std::string& file) {
    Reader r(j, file, "");
    if (!j.is_object()) r.FailSelf("a level object");
    LevelData level;
    level.file = file;
    if (!r.Has("version")) r.Fail("version", "the format version (the field is required)");
    level.version = r.Integer("version", 0, true);
    // Checked before the other fields, so a file of an unsupported version is refused for its
    // version and not for some field whose form has changed.
    if (level.version < kOldestLevelFileVersion || level.version > kLevelFileVersion) {
        r.Fail("version", "version " + std::to_string(kOldestLevelFileVersion) + " to " +
                              std::to_string(kLevelFileVersion) + ", found " +
                              std::to_string(level.version));
    }
    level.name = r.String("name", "", true);
    level.title = r.String("title", level.name);

    // The light and the sky may be left out whole or in part; each missing field keeps the default
    // that LevelData was made with.
    Reader light = r.Child("light", false);
    level.light.color = light.Color("color", level.light.color);
    level.light.intensity = light.Number("intensity", level.light.intensity);
    level.light.rotation = light.Vector<3>("rotation", level.light.rotation);
    level.light.ambient = light.Color("ambient", level.light.ambient);

    Reader sky = r.Child("sky", false);
    level.sky.top = sky.Color("top", level.sky.top);
    level.sky.horizon = sky.Color("horizon", level.sky.horizon);

    std::vector<Reader> stages = r.Items("stages");
    if (stages.empty()) r.Fail("stages", "at least one stage");
    if (stages.size() > kMaxStages) {
        r.Fail("stages", "at most " + std::to_string(kMaxStages) + " stages, found " +
                             std::to_string(stages.size()));
    }
    // The stages are read in full before the version tests below, so a bad value inside a stage is
    // reported ahead of a version that is too low.
    for (const Reader& s : stages) level.stages.push_back(ReadStage(s));
    // A reader of version 1 would move a pinned end: the file has to say it needs version 2.
    for (const StageData& stage : level.stages) {
        // A rope counts as pinned from 0 up and as having its own length above 0. For example, a
        // version 2 file with a pinned end passes, but the same file with a length on one rope is
        // refused.
        for (const RopeData& rope : stage.ropes) {
            if (rope.pinned >= 0 && level.version < 2)
                r.Fail("version",
                       "version 2 for pinned rope ends, found " + std::to_string(level.version));
            // A reader of version 2 would give the rope the reach of every other.
            if (rope.length > 0.0f && level.version < 3)
                r.Fail("version", "version 3 for ropes of their own lengths, found " +
                                      std::to_string(level.version));
        }
    }
    // An older reader would drop the posts and play another puzzle: version 3 says it has them.
    for (const StageData& stage : level.stages) {
        if (!stage.posts.empty() && level.version < 3)
            r.Fail("version", "version 3 for posts, found " + std::to_string(level.version));
        if (!stage.locks.empty() && level.version < 3)
            r.Fail("version",
                   "version 3 for locked sockets, found " + std::to_string(level.version));
        if (!stage.crumbling.empty() && level.version < 3)
            r.Fail("version",
                   "version 3 for crumbling sockets, found " + std::to_string(level.version));
    }

    Reader pic = r.Child("picture");
    level.picture.figure = pic.String("figure", "");
    Reader wall = pic.Child("wall");
    level.picture.wallPosition = wall.Vector<3>("position", level.picture.wallPosition, true);
    level.picture.wallSize = wall.Vector<2>("size", level.picture.wallSize);
    level.picture.wallColor = wall.Color("color", level.picture.wallColor);
    level.picture.camera = ReadCamera(pic.Child("camera"), level.picture.camera);
    // The surface may be left out, while the wall and the camera of the picture must be there.
    Reader hang = pic.Child("hangSurface", false);
    level.picture.hangSurfaceOffset = hang.Positive("offset", level.picture.hangSurfaceOffset);
    level.picture.nodes1 = ReadNodes(pic, "nodes1");
    level.picture.nodes2 = ReadNodes(pic, "nodes2");
    return level;
}

using ojson = nlohmann::ordered_json;

// Rounds to thousandths in double, so the text shows a short decimal: 0.1f widens to about
// 0.10000000149 and comes out as 0.1. Rounding in float would bring those extra digits back.
// Differences smaller than a thousandth can be lost on writing.
double R(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}
ojson Vec(glm::vec2 v) {
    return ojson::array({R(v.x), R(v.y)});
}
ojson Vec(glm::vec3 v) {
    return ojson::array({R(v.x), R(v.y), R(v.z)});
}
// Used for colours, so a colour read as "#808080" is written back as [0.502, 0.502, 0.502, 1.0],
// not in its hex form.
ojson Vec(glm::vec4 v) {
    return ojson::array({R(v.x), R(v.y), R(v.z), R(v.w)});
}

// The ordered JSON type keeps members in the order they are assigned, so the order of these lines
// is the order in the file.
ojson WriteCamera(const CameraData& c) {
    ojson o;
    o["position"] = Vec(c.position);
    o["rotation"] = Vec(c.rotation);
    o["fieldOfView"] = R(c.fieldOfView);
    return o;
}
// Gives the same five keys for any settings. WriteLevel relies on that when it compares a rope
// with its stage key by key.
ojson WriteSettings(const RopeSettings& s) {
    ojson o;
    o["length"] = R(s.length);
    o["particles"] = s.particles;
    o["tensionLimit"] = R(s.tensionLimit);
    o["tearing"] = s.tearing;
    o["radius"] = R(s.radius);
    return o;
}
ojson WriteNodes(const std::vector<NodeData>& nodes) {
    ojson a = ojson::array();
    for (const NodeData& n : nodes) {
        ojson o;
        o["color"] = std::string(RopeColorConfig::NameOf(n.color));
        o["at"] = Vec(n.position);
        a.push_back(o);
    }
    return a;
}

// Up to four plain values, which covers the vectors and colours. A list of five crumbling sockets
// is longer and is written one value per line. An empty array also counts as short.
bool IsShortArray(const ojson& v) {
    if (!v.is_array() || v.size() > 4) return false;
    for (const ojson& e : v) {
        if (!e.is_primitive()) return false;
    }
    return true;
}

// One-line JSON with a space after each separator, outside strings.
std::string Spaced(const std::string& line) {
    std::string out;
    bool inString = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        out += c;
        if (c == '"' && (k == 0 || line[k - 1] != '\\')) inString = !inString;
        if (!inString && (c == ',' || c == ':')) out += ' ';
    }
    return out;
}

// Appends the value to out and calls itself for nested values. The caller has already written the
// indentation of the first line, so only the later lines are padded here, two spaces for each
// level.
void Format(const ojson& v, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(indent + 1) * 2, ' ');
    if (v.is_object()) {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        std::size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            // The key goes through dump so that quotes and special characters in it are escaped as
            // JSON requires.
            out += inner + ojson(it.key()).dump() + ": ";
            Format(it.value(), indent + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (v.is_array()) {
        if (v.empty() || IsShortArray(v)) {
            out += Spaced(v.dump());
            return;
        }
        // An array of small objects (nodes, ropes) keeps one element per line.
        out += "[\n";
        for (std::size_t i = 0; i < v.size(); ++i) {
            out += inner;
            const ojson& e = v[i];
            // The length is measured on the compact text, before Spaced adds its blanks and
            // without the indentation, so the finished line can be longer than 90 characters.
            // Longer objects and nested arrays go through Format.
            if (e.is_object() && e.dump().size() < 90) {
                out += Spaced(e.dump());
            } else {
                Format(e, indent + 1, out);
            }
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else {
        out += v.dump();
    }
}

}  // namespace

// The border between exceptions and results: errors of the format and of the JSON library both
// come back as a failed Result. Other exceptions, such as running out of memory, pass through.
engine::Result<LevelData> ParseLevel(const json& j, const std::string& file) {
    try {
        return engine::Result<LevelData>::Ok(Read(j, file));
    } catch (const ParseError& e) {
        return engine::Result<LevelData>::Fail(e.what());
    } catch (const json::exception& e) {
        // The library's message does not know the file, so the name is added here, unlike for
        // ParseError above.
        return engine::Result<LevelData>::Fail(file + ": " + e.what());
    }
}

// The file argument is used for messages and is stored in the level; nothing is opened. The size
// is tested before parsing, so an oversized text costs no parse.
engine::Result<LevelData> ParseLevelText(const std::string& text, const std::string& file) {
    if (text.size() > kMaxLevelFileBytes) {
        return engine::Result<LevelData>::Fail(file + ": expected a level file of at most " +
                                               std::to_string(kMaxLevelFileBytes) +
                                               " bytes, found " + std::to_string(text.size()));
    }
    auto j = engine::ParseJsonText(file, text);
    if (!j) return engine::Result<LevelData>::Fail(j.error());
    return ParseLevel(j.value(), file);
}

// The same limit as for text, tested on the size on disk so that a huge file is refused before it
// is loaded.
engine::Result<LevelData> ReadLevelFile(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The error code has to be tested first: when the size cannot be read, for a missing file for
    // example, file_size returns the largest possible value, which would be reported as a file
    // that is too big. Such a failure is left to ReadJsonFile to report.
    if (!ec && size > kMaxLevelFileBytes) {
        return engine::Result<LevelData>::Fail(path + ": expected a level file of at most " +
                                               std::to_string(kMaxLevelFileBytes) +
                                               " bytes, found " + std::to_string(size));
    }
    auto j = engine::ReadJsonFile(path);
    if (!j) return engine::Result<LevelData>::Fail(j.error());
    return ParseLevel(j.value(), path);
}

// Builds the JSON in the layout that Read expects, without checking the level against the reader's
// rules. FormatLevelText turns the result into text.
ojson WriteLevel(const LevelData& level) {
    ojson stages = ojson::array();
    for (const StageData& s : level.stages) {
        // Settings shared by every rope go to the stage; a rope lists only what differs.
        // (A rope's own length is written as the rope's, never as the stage's.)
        RopeSettings common = s.ropes.empty() ? RopeSettings{} : s.ropes.front().settings;
        // The first rope's settings are the common ones, but its length may be its own, so the
        // common length is taken from the first rope without one. With an own length of 3 followed
        // by two ropes whose settings say 2, the stage gets 2 and only the first rope writes a
        // length. If every rope has its own, the built-in default is written.
        if (!s.ropes.empty() && s.ropes.front().length > 0.0f) {
            common.length = RopeSettings{}.length;
            for (const RopeData& r : s.ropes) {
                if (r.length <= 0.0f) {
                    common.length = r.settings.length;
                    break;
                }
            }
        }
        ojson sockets = ojson::array();
        for (glm::vec2 p : s.sockets) sockets.push_back(Vec(p));
        ojson ropes = ojson::array();
        ojson base = WriteSettings(common);
        for (const RopeData& r : s.ropes) {
            ojson rope;
            rope["id"] = r.id;
            rope["ends"] = ojson::array({r.ends[0], r.ends[1]});
            rope["layer"] = r.layer;
            // Left out when negative, since the reader accepts only 0 or 1 in this field.
            if (r.pinned >= 0) rope["pinned"] = r.pinned;
            if (r.length > 0.0f) rope["length"] = R(r.length);
            ojson own = WriteSettings(r.settings);
            // Without this the settings could list a length next to the rope's own, and the reader
            // refuses a length given twice.
            if (r.length > 0.0f) own.erase("length");
            ojson diff = ojson::object();
            for (auto it = own.begin(); it != own.end(); ++it) {
                // Both sides are already rounded, so settings that differ by less than a written
                // digit count as equal. Indexing base would add a missing key, but the two objects
                // have the same keys.
                if (base[it.key()] != it.value()) diff[it.key()] = it.value();
            }
            if (!diff.empty()) rope["settings"] = diff;
            ropes.push_back(rope);
        }
        ojson stage;
        stage["board"]["position"] = Vec(s.boardPosition);
        stage["board"]["size"] = Vec(s.boardSize);
        stage["board"]["color"] = Vec(s.boardColor);
        stage["camera"] = WriteCamera(s.camera);
        stage["ropeSettings"] = base;
        stage["sockets"] = sockets;
        stage["ropes"] = ropes;
        // An empty list of posts, locks or crumbling sockets is left out, which the reader takes
        // as none.
        if (!s.posts.empty()) {
            ojson posts = ojson::array();
            for (glm::vec2 p : s.posts) posts.push_back(Vec(p));
            stage["posts"] = posts;
        }
        if (!s.locks.empty()) {
            ojson locks = ojson::array();
            for (const SocketLock& l : s.locks) {
                ojson lock;
                lock["socket"] = l.socket;
                // (A lock naming no rope of the stage is written as such, for the reader to
                // refuse with its field, never thrown over.)
                const bool known = l.rope >= 0 && l.rope < static_cast<int>(s.ropes.size());
                // The index is turned back into the id that the reader looks up. An index of -1 is
                // written as "rope 0", which no valid rope id can match.
                lock["opensWith"] = known ? s.ropes[static_cast<std::size_t>(l.rope)].id
                                          : "rope " + std::to_string(l.rope + 1);
                locks.push_back(lock);
            }
            stage["locks"] = locks;
        }
        if (!s.crumbling.empty()) stage["crumbling"] = s.crumbling;
        stages.push_back(stage);
    }
    const PictureData& p = level.picture;
    ojson o;
    // A level given posts after it was read from an older file is written as the version that
    // holds them, never as a file its own reader would refuse.
    int version = level.version;
    for (const StageData& s : level.stages) {
        if (!s.posts.empty() || !s.locks.empty() || !s.crumbling.empty())
            version = std::max(version, 3);
        for (const RopeData& r : s.ropes) {
            if (r.length > 0.0f) version = std::max(version, 3);
        }
    }
    o["version"] = version;
    o["name"] = level.name;
    o["title"] = level.title;
    o["light"]["color"] = Vec(level.light.color);
    o["light"]["intensity"] = R(level.light.intensity);
    o["light"]["rotation"] = Vec(level.light.rotation);
    o["light"]["ambient"] = Vec(level.light.ambient);
    o["sky"]["top"] = Vec(level.sky.top);
    o["sky"]["horizon"] = Vec(level.sky.horizon);
    o["stages"] = stages;
    ojson pic;
    pic["figure"] = p.figure;
    pic["wall"]["position"] = Vec(p.wallPosition);
    pic["wall"]["size"] = Vec(p.wallSize);
    pic["wall"]["color"] = Vec(p.wallColor);
    pic["camera"] = WriteCamera(p.camera);
    pic["hangSurface"]["offset"] = R(p.hangSurfaceOffset);
    pic["nodes1"] = WriteNodes(p.nodes1);
    pic["nodes2"] = WriteNodes(p.nodes2);
    o["picture"] = pic;
    return o;
}

// Starts at indent 0 and ends the text with one newline, which Format itself does not add.
std::string FormatLevelText(const ojson& json) {
    std::string out;
    Format(json, 0, out);
    out += "\n";
    return out;
}

}  // namespace Game::Level
