// Mission number and parameters from the selected level, and the three analytics calls. The
// publisher's set-up call is linked into start-up here as well.
#include "services/ParlaneSdkHelper.h"

#include <charconv>
#include <stdexcept>

#include "data/PlayerDataController.h"
#include "engine/core/Runtime.h"
#include "engine/services/PublisherServices.h"
#include "framework/BootLinks.h"
#include "framework/GameBoot.h"

namespace TalwickServices {

namespace {
// Start-up calls the publisher's set-up first thing; the link is set before the first scene.
[[maybe_unused]] const bool kSetUpLinked = Talwick::GameBoot::AddBeforeFirstSceneHook(
    [] { Talwick::BootLinks::publisherSetUp = [] { engine::PublisherServices::Get().SetUp(); }; });
}  // namespace

int ParlaneSdkHelper::MissionNumberOf(const std::string& levelId) {
    // The identifier scheme guarantees "Level" plus digits; the whole rest must be the number,
    // so "Level1x" is an error rather than mission 2.
    if (levelId.size() <= 5)
        throw std::invalid_argument("no mission number in \"" + levelId + "\"");
    const char* first = levelId.data() + 5;
    const char* last = levelId.data() + levelId.size();
    int number = 0;
    auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end != last) {
        throw std::invalid_argument("no mission number in \"" + levelId + "\"");
    }
    return number + 1;
}

int ParlaneSdkHelper::GetMissionNumber() {
    const Talwick::TalwickData::PlayerDataController* data =
        Talwick::TalwickData::PlayerDataController::Instance();
    if (!data) throw std::logic_error("no player data to report a mission from");
    const auto& selected = data->GetSelectedLevelToPlay();
    if (!selected) throw std::invalid_argument("no selected level to report as a mission");
    return MissionNumberOf(selected->Value());
}

ParlaneSdkHelper::MissionParams ParlaneSdkHelper::GetMissionParams() {
    return {{"missionName", "Level_" + std::to_string(GetMissionNumber())}};
}

void ParlaneSdkHelper::SendMissionStartEvent() {
    engine::PublisherServices::Get().MissionStarted(GetMissionNumber(), GetMissionParams());
}

void ParlaneSdkHelper::SendMissionSuccessfulEvent() {
    engine::PublisherServices::Get().MissionComplete(GetMissionParams());
}

void ParlaneSdkHelper::SendMissionFailedEvent() {
    engine::PublisherServices::Get().MissionFailed(GetMissionParams());
}

}  // namespace TalwickServices
