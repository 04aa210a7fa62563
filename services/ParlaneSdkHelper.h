// Reports the level being played to the publisher's analytics as a mission: its number is the
// number in the selected level's identifier plus one ("Level000" is mission 1), and its one
// parameter "missionName" is "Level_" followed by that number.
#pragma once

#include <map>
#include <string>

namespace TalwickServices {

class ParlaneSdkHelper {
public:
    using MissionParams = std::map<std::string, std::string>;

    static void SendMissionStartEvent();
    static void SendMissionSuccessfulEvent();
    // The game has no losing path; kept for the publisher's full set of events.
    static void SendMissionFailedEvent();

    // "Level" followed by a decimal number; anything else throws std::invalid_argument.
    static int MissionNumberOf(const std::string& levelId);

private:
    static int GetMissionNumber();
    static MissionParams GetMissionParams();
};

}  // namespace TalwickServices
