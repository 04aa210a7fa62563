// Where the game looks for its content: beside an installed program first, the build's source
// folder after, and, when neither holds it, where an installed program would look (so the error
// names that folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "framework/AssetFolder.h"

namespace fs = std::filesystem;
using Talwick::AssetFolder;

TEST(AssetFolder, InstalledContentFirstThenTheSourceFolder) {
    const fs::path root = tests::TempDir("asset_folder");
    fs::remove_all(root);
    const fs::path installed = root / "prefix/share/tanglewire";
    const fs::path program = root / "prefix/bin/tanglewire";
    fs::create_directories(installed);
    fs::create_directories(program.parent_path());

    EXPECT_EQ(AssetFolder::InstalledFor(program), installed);
    // Nothing installed yet: the source folder the build was made from.
    EXPECT_EQ(AssetFolder::FindFor(program), fs::path(TW_ASSETS_DIR));
    std::ofstream(installed / AssetFolder::kMarker) << "{}";
    EXPECT_EQ(AssetFolder::FindFor(program), installed);
    // A program that cannot say where it is keeps to the source folder.
    EXPECT_EQ(AssetFolder::FindFor({}), fs::path(TW_ASSETS_DIR));
    fs::remove_all(root);
}

TEST(AssetFolder, ThisBuildFindsItsContent) {
    EXPECT_TRUE(fs::is_regular_file(AssetFolder::Find() / AssetFolder::kMarker))
        << AssetFolder::Find();
}
