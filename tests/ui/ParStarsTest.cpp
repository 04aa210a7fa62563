// Par stars under their own preference key: added once per level, and a key of the wrong kind
// (a hand-edited or older file) reads as no stars and is replaced by the first star.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "gamecycle/ParStars.h"
#include "tests/TempDir.h"

namespace {

using Game::LevelSystem::ParStars;

TEST(ParStars, AddedOnceAndAWronglyTypedKeyReadsAsNone) {
    const auto data = tests::TempDir("par_stars");
    std::filesystem::remove_all(data);
    {
        engine::Runtime rt;
        auto& store = rt.GetService<engine::PreferenceStore>();
        store.SetFolder(data);
        store.SetInt(ParStars::kKey, 7);
        EXPECT_FALSE(ParStars::Has("Level000"));
        ParStars::Add("Level000");
        ParStars::Add("Level003");
        ParStars::Add("Level000");
        ParStars::Add("Level0,01");  // not a level name: ignored
        EXPECT_EQ(store.GetString(ParStars::kKey), "Level000,Level003");
        EXPECT_TRUE(ParStars::Has("Level003"));
        EXPECT_FALSE(ParStars::Has("Level00"));
    }
    std::filesystem::remove_all(data);
}

}  // namespace
