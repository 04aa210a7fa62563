// The level tool both ways between a level and its share code: `levels code` of a level, then
// `levels check` of that code, gives the level's own verdict; a broken code is refused.
#include <gtest/gtest.h>

#include <sstream>

#include "app/LevelsCommand.h"

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun Levels(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = tanglewire::RunLevelsCommand(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(LevelsCodeCommand, ACodeChecksAsItsLevelDoes) {
    const ToolRun code = Levels({"code", "Level022"});
    ASSERT_EQ(code.status, 0) << code.err;
    ASSERT_FALSE(code.out.empty());
    const std::string text = code.out.substr(0, code.out.find('\n'));
    const ToolRun byCode = Levels({"check", text});
    const ToolRun byName = Levels({"check", "Level022"});
    ASSERT_EQ(byCode.status, 0) << byCode.err;
    // The same par line but for the name: "Level022  stages 2 ..." against "Shared....".
    const auto tail = [](const std::string& s) { return s.substr(s.find("  stages"), 60); };
    EXPECT_EQ(tail(byCode.out), tail(byName.out));

    const ToolRun broken = Levels({"check", text.substr(0, text.size() - 4)});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("level code: it is damaged or incomplete"), std::string::npos)
        << broken.err;
    const ToolRun missing = Levels({"code", "nowhere/Level000.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere/Level000.json: no such level file"), std::string::npos)
        << missing.err;
}

}  // namespace
