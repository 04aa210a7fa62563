// The par stars' store; see ParStars.h.
#include "gamecycle/ParStars.h"

#include <sstream>

#include "data/TalPlayerDataManager.h"

namespace Game::LevelSystem {
namespace {

using Talwick::TalwickData::TalPlayerDataManager;

bool Contains(const std::string& list, const std::string& name) {
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (item == name) return true;
    }
    return false;
}

}  // namespace

bool ParStars::Has(const std::string& levelName) {
    return Contains(TalPlayerDataManager::GetStringPlayerPref(kKey, ""), levelName);
}

void ParStars::Add(const std::string& levelName) {
    // Identifiers are the catalogue's names; one with a comma could not be told apart.
    if (levelName.empty() || levelName.find(',') != std::string::npos) return;
    std::string list = TalPlayerDataManager::GetStringPlayerPref(kKey, "");
    if (Contains(list, levelName)) return;
    list += (list.empty() ? "" : ",") + levelName;
    TalPlayerDataManager::SetStringPlayerPref(kKey, std::move(list));
    ++revision_;
}

}  // namespace Game::LevelSystem
