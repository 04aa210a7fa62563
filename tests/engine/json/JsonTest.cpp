// The JSON reader and writer: naming, member order, nulls, missing and unknown members, errors
// with their place, numbers, converters.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/json/CamelCase.h"
#include "engine/json/GlmConverters.h"
#include "engine/json/Json.h"

namespace json = engine::json;

namespace {

// The table pins where the lowering of leading capitals stops. In "URLValue" the V stays a capital
// because a small letter follows it, and "ABc" gives "aBc" by the same rule. In "FOO bar" a space
// follows the run, so its last letter is lowered too. A leading underscore leaves the whole name
// as it is.
TEST(CamelCase, FollowsTheNamingRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"LevelProgresses", "levelProgresses"},
        {"Backpack", "backpack"},
        {"ID", "id"},
        {"URLValue", "urlValue"},
        {"IOStream", "ioStream"},
        {"ABc", "aBc"},
        {"A", "a"},
        {"_currencies", "_currencies"},
        {"_Currencies", "_Currencies"},
        {"value", "value"},
        {"selectedLevelToPlay", "selectedLevelToPlay"},
        {"FOO bar", "foo bar"},
        {"Level3D", "level3D"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(json::ToCamelCase(in), out) << in;
}

struct Inner {
    // Differs from the 3 and 4 used in the round trip, so a count that was not read shows up as 7.
    int Count = 7;
    static void DescribeJson(json::Members<Inner>& m) { m.Field("Count", &Inner::Count); }
};

struct Sample {
    std::string Name = "unset";
    std::optional<Inner> Child;
    std::vector<int> Numbers;
    std::shared_ptr<Inner> Shared;
    std::map<std::string, int> ByKey;
    // Not zero, so the missing-member test can tell a kept initial value from a cleared one.
    float Ratio = 0.5f;
    std::uint64_t Big = 0;
    bool Flag = false;

    int Twice() const { return static_cast<int>(Numbers.size()) * 2; }

    // The order of these calls is the order of the members in the written text, which the first
    // Json test compares as one exact string. Names are given in their C++ spelling; the
    // serializer's naming function turns them into the JSON ones.
    static void DescribeJson(json::Members<Sample>& m) {
        m.Field("Name", &Sample::Name);
        m.Field("Child", &Sample::Child);
        m.Field("Numbers", &Sample::Numbers);
        m.Field("Shared", &Sample::Shared);
        m.Field("ByKey", &Sample::ByKey);
        m.Field("Ratio", &Sample::Ratio);
        m.Field("Big", &Sample::Big);
        m.Field("Flag", &Sample::Flag);
        // Registered with a getter alone: "twice" is written, and the round trip then hands it to
        // a reader that has no field to store it in.
        m.Property("Twice", [](const Sample& s) { return s.Twice(); });
    }
};

json::Serializer CamelSerializer() {
    json::Settings s;
    s.naming = [](std::string_view n) { return json::ToCamelCase(n); };
    s.converters.push_back(std::make_shared<json::Vector3Converter>());
    s.converters.push_back(std::make_shared<json::QuaternionConverter>());
    return json::Serializer(s);
}

TEST(Json, WritesMembersInOrderWithNamingNullsAndProperties) {
    Sample s;
    s.Name = "a";
    s.Numbers = {1, 2};
    // Map keys pass through the naming function as well, so this one is expected as "firstKey".
    s.ByKey = {{"FirstKey", 1}};
    // Widened to double this float is about 0.10000000149; the expected 0.1 requires the short
    // form that belongs to the float.
    s.Ratio = 0.1f;
    // The largest 64-bit value, 2^64 - 1. A double has 53 bits of precision and would round it, so
    // it must be written as an integer.
    s.Big = 18446744073709551615ull;
    // The empty optional and the null pointer are both written as null, not left out. "twice" is 4
    // because Numbers holds two elements.
    EXPECT_EQ(json::SerializeObject(s, CamelSerializer()),
              R"({"name":"a","child":null,"numbers":[1,2],"shared":null,"byKey":{"firstKey":1},)"
              R"("ratio":0.1,"big":18446744073709551615,"flag":false,"twice":4})");
}

TEST(Json, ReadsBackWhatItWrote) {
    Sample s;
    s.Name = "x\"y\n";
    s.Child = Inner{3};
    s.Shared = std::make_shared<Inner>(Inner{4});
    s.Numbers = {-1, 0, 2147483647};
    s.Ratio = 1e-7f;
    s.Big = 1ull << 60;
    s.Flag = true;
    // One serializer serves both directions, since the reader must look for the names the writer
    // produced.
    const auto ser = CamelSerializer();
    auto back = json::DeserializeObject<Sample>(json::SerializeObject(s, ser), ser);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, s.Name);
    ASSERT_TRUE(back->Child);
    EXPECT_EQ(back->Child->Count, 3);
    ASSERT_TRUE(back->Shared);
    EXPECT_EQ(back->Shared->Count, 4);
    EXPECT_EQ(back->Numbers, s.Numbers);
    EXPECT_EQ(back->Ratio, s.Ratio);
    EXPECT_EQ(back->Big, s.Big);
    EXPECT_TRUE(back->Flag);
}

TEST(Json, MissingMembersKeepConstructorValuesAndUnknownOnesAreIgnored) {
    const auto ser = CamelSerializer();
    // "numbers" comes before "name" here although Sample describes them the other way round, so
    // reading must not depend on order. The unknown member holds an object with an array inside,
    // which has to be skipped whole.
    auto s = json::DeserializeObject<Sample>(
        R"({"numbers":[5],"whatever":{"deep":[1,2]},"name":"n","name":"m"})", ser);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name, "m");  // a name written twice: the later value
    EXPECT_EQ(s->Numbers, std::vector<int>{5});
    EXPECT_EQ(s->Ratio, 0.5f);
    EXPECT_FALSE(s->Child);
    // Blank text and null read as no value.
    EXPECT_FALSE(json::DeserializeObject<Sample>("  \n", ser));
    EXPECT_FALSE(json::DeserializeObject<Sample>("null", ser));
}

TEST(Json, WrongKindsFailWithThePlaceAndWhatWasExpected) {
    const auto ser = CamelSerializer();
    // Paths start at $ and use the JSON names, with array indexes from 0. 2147483648 is one more
    // than an int can hold. The last text is 8 characters long, so the missing value is reported
    // at column 9.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"numbers":[1,"2"]})", "$.numbers[1]: expected an integer"},
        {R"({"numbers":{}})", "$.numbers: expected an array"},
        {R"({"child":{"count":2.5}})", "$.child.count: expected an integer"},
        {R"({"child":{"count":2147483648}})",
         "$.child.count: expected an integer from -2147483648"},
        {R"({"big":-1})", "$.big: expected an integer from 0"},
        {R"({"flag":1})", "$.flag: expected true or false"},
        {R"({"name":5})", "$.name: expected a string, found the number 5"},
        {R"([1])", "$: expected an object"},
        {R"({"name":)", "parse error at line 1, column 9"},
    };
    for (const auto& [text, message] : cases) {
        try {
            json::DeserializeObject<Sample>(text, ser);
            ADD_FAILURE() << "no error for " << text;
        } catch (const json::JsonError& e) {
            // Only a part of the message is compared, so wording after the listed text may change
            // without breaking the test.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << text << " -> " << e.what();
        }
    }
}

TEST(Json, IntegralFloatsReadAsIntegersAndNonFiniteFloatsSurvive) {
    const auto ser = CamelSerializer();
    // 3.0 has no fraction and fits an int, unlike the 2.5 refused above. JSON has no literal for
    // NaN, so it travels as a string.
    auto s = json::DeserializeObject<Sample>(R"({"child":{"count":3.0},"ratio":"NaN"})", ser);
    ASSERT_TRUE(s && s->Child);
    EXPECT_EQ(s->Child->Count, 3);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(s->Ratio));
    Sample inf;
    inf.Ratio = -INFINITY;
    EXPECT_NE(json::SerializeObject(inf, ser).find(R"("ratio":"-Infinity")"), std::string::npos);
}

TEST(Json, RefusesNestingBeyondTheLimit) {
    std::string deep(100000, '[');
    EXPECT_THROW(json::Parse(deep), json::JsonError);
    // Exactly kMaxDepth nested arrays must still parse: the limit itself is allowed.
    std::string ok(json::kMaxDepth, '[');
    ok += std::string(json::kMaxDepth, ']');
    EXPECT_NO_THROW(json::Parse(ok));
}

TEST(Json, ParseKeepsRepeatedMembers) {
    const json::Value v = json::Parse(R"({"a":1,"a":2})");
    ASSERT_EQ(v.size(), 2u);
    int sum = 0;
    // Iterating visits both entries named "a", giving 1 + 2 = 3. Sample's reader differs: there
    // the later value wins.
    for (const auto& [k, x] : v.items()) sum += x.get<int>();
    EXPECT_EQ(sum, 3);
}

struct Placed {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    static void DescribeJson(json::Members<Placed>& m) {
        m.Field("Position", &Placed::Position);
        m.Field("Rotation", &Placed::Rotation);
    }
};

TEST(Json, VectorAndRotationConverters) {
    const auto ser = CamelSerializer();
    Placed p;
    p.Position = {1.5f, -2.0f, 0.1f};
    // The constructor takes w first, while the JSON puts w last. Only y is negative, so a mix-up
    // of the two orders changes the text.
    p.Rotation = glm::quat(0.5f, 0.5f, -0.5f, 0.5f);
    const std::string text = json::SerializeObject(p, ser);
    EXPECT_EQ(
        text,
        R"({"position":{"x":1.5,"y":-2.0,"z":0.1},"rotation":{"x":0.5,"y":-0.5,"z":0.5,"w":0.5}})");
    auto back = json::DeserializeObject<Placed>(text, ser);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Position, p.Position);
    EXPECT_EQ(back->Rotation, p.Rotation);
}

}  // namespace
