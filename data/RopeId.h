// The identifier of a rope of a level, recorded in the player record each time the rope is
// collected.
#pragma once

#include <string>
#include <vector>

#include "data/GameId.h"

namespace Talwick::TalwickData {

class RopeId final : public GameId {
public:
    explicit RopeId(std::string value) : GameId(std::move(value)) {}

    static const RopeId Rope01;
    static const RopeId Rope02;
    static const RopeId Rope03;
    static const RopeId Rope04;
    static const RopeId Rope05;
    static const RopeId Rope06;
    static const RopeId Rope07;
    static const RopeId Rope08;
    static const RopeId Rope09;
    static const RopeId Rope10;

    // The text of every named rope, in declaration order (for editing tools).
    static std::vector<std::string> GetAllIds();
    static const std::vector<const RopeId*>& All();

private:
    friend struct engine::json::Access;
    RopeId() = default;
};

inline const RopeId RopeId::Rope01{"Rope01"};
inline const RopeId RopeId::Rope02{"Rope02"};
inline const RopeId RopeId::Rope03{"Rope03"};
inline const RopeId RopeId::Rope04{"Rope04"};
inline const RopeId RopeId::Rope05{"Rope05"};
inline const RopeId RopeId::Rope06{"Rope06"};
inline const RopeId RopeId::Rope07{"Rope07"};
inline const RopeId RopeId::Rope08{"Rope08"};
inline const RopeId RopeId::Rope09{"Rope09"};
inline const RopeId RopeId::Rope10{"Rope10"};

inline const std::vector<const RopeId*>& RopeId::All() {
    static const std::vector<const RopeId*> all = {
        &Rope01, &Rope02, &Rope03, &Rope04, &Rope05, &Rope06, &Rope07, &Rope08, &Rope09, &Rope10,
    };
    return all;
}

inline std::vector<std::string> RopeId::GetAllIds() {
    std::vector<std::string> out;
    for (const RopeId* id : All()) out.push_back(id->Value());
    return out;
}

}  // namespace Talwick::TalwickData
