// `levels generate --assets DIR` draws its pictures from DIR's figure library, not from the assets
// folder the program was built with: an installed program has only the folder it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LevelsCommand.h"

namespace {

// A library of one figure of four strokes, a name no built figure has: a four-rope level can only
// draw it if the tool read this folder.
constexpr const char* kOneFigure = R"({
  "figures": [
    {"name": "TestZigzag", "lines": [{"points": [[-2, -1.5], [-1, 1.5], [0, -1.5], [1, 1.5], [2, -1.5]]}]}
  ]
})";

TEST(LevelsGenerateCommand, DrawsTheFiguresOfTheAssetsItIsGiven) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "tw-generate-assets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Figures.json") << kOneFigure;

    std::ostringstream out, err;
    const int status = tanglewire::RunLevelsCommand(
        {"generate", "--seed", "3", "--ropes", "4", "--assets", dir.string()}, out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("\"TestZigzag\""), std::string::npos) << out.str();

    // Without --assets the built library is read again: the folder given once does not stick.
    std::ostringstream builtOut, builtErr;
    ASSERT_EQ(tanglewire::RunLevelsCommand({"generate", "--seed", "3", "--ropes", "4"}, builtOut,
                                           builtErr),
              0)
        << builtErr.str();
    EXPECT_EQ(builtOut.str().find("TestZigzag"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
