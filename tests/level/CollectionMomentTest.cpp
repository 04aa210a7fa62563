// Gathering ropes up, played through the real game: sparks run along a rope as it collapses, and
// ropes freed in the same moment each sound on their own, a little apart and rising, never as one
// louder sound on one frame. Level017's first move frees its first stage's two ropes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "feedback/PlayFeedback.h"
#include "gamecycle/LevelManager.h"
#include "level/LevelStage.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "tests/DrivenGame.h"
#include "tests/TempDir.h"

namespace {

using Game::RopeSystem::Scripts::RopeController;

TEST(CollectionMoment, SparksRunAlongTheRopeAndRopesFreedTogetherSoundApartRising) {
    engine::Log::SetEcho(false);
    const auto data = tests::TempDir("collection_moment");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    tests::WriteRecordAt(data, "Level017");
    tanglewire::RunOptions o;
    o.dataDir = data.string();
    auto game = std::make_unique<tanglewire::HeadlessGame>(o);
    std::string error;
    ASSERT_TRUE(game->Boot(error)) << error;

    // While a rope collapses: how far apart along the board its sparks lie, against its span.
    float widestSpread = 0.0f, itsSpan = 0.0f;
    auto watch = [&] {
        auto* manager = Game::LevelSystem::LevelManager::Instance();
        auto* level = manager ? manager->GameSpecificLevel() : nullptr;
        if (!level || !level->CurrentStage()) return;
        for (RopeController* rope : level->CurrentStage()->Ropes()) {
            if (!rope->IsCollectionStarted() || rope->IsCollectingCompleted()) continue;
            auto* burst = rope->Owner().GetComponent<engine::render::ParticleEffect>();
            if (!burst) continue;
            engine::render::DrawList list;
            burst->Collect(list);
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const auto& p : list.particles) {
                lo = glm::min(lo, p.position);
                hi = glm::max(hi, p.position);
            }
            const glm::vec3 a = rope->Handle1()->GetTransform().Position();
            const glm::vec3 b = rope->Handle2()->GetTransform().Position();
            if (!list.particles.empty() &&
                glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)) > widestSpread) {
                widestSpread = glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z));
                itsSpan = glm::length(glm::vec2(a.x - b.x, a.z - b.z));
            }
        }
    };
    tests::PlayScript(
        *game, "until level == Level017 within 10\nuntil stage == 0 within 10\nautoplay\n", watch);
    if (HasFatalFailure()) return;

    // The sparks trace the rope: spread over most of the line between its ends (the collapse
    // has only begun to draw the first end in when the burst is thrown).
    EXPECT_GT(widestSpread, 0.6f * itsSpan) << "sparks " << widestSpread << " over " << itsSpan;

    std::vector<engine::AudioPlay> collected;
    for (const auto& p : engine::Audio::Get().Plays()) {
        if (p.clip == "RopeCollected") collected.push_back(p);
    }
    ASSERT_GE(collected.size(), 8u);  // every rope of the level
    const auto step = static_cast<std::int64_t>(
        std::lround(TalwickFeedback::PlayFeedback::kRopeChainStep * 60.0f));
    int chained = 0;
    for (std::size_t i = 1; i < collected.size(); ++i) {
        EXPECT_NE(collected[i].frame, collected[i - 1].frame) << "two collections sound as one";
        if (collected[i].frame - collected[i - 1].frame > step + 1) continue;
        // A further rope of the same moment: a step later, a step higher.
        ++chained;
        EXPECT_NEAR(collected[i].pitch / collected[i - 1].pitch,
                    TalwickFeedback::PlayFeedback::kRopeChainRise, 1e-3)
            << "play " << i;
    }
    EXPECT_GE(chained, 1) << "no two ropes were freed in one moment";
    game.reset();
    std::filesystem::remove_all(data);
}

}  // namespace
