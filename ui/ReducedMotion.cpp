// Reduced motion; see ReducedMotion.h.
#include "ui/ReducedMotion.h"

#include "data/TalPlayerDataManager.h"

namespace Talwick::TalwickUi {
namespace {

// Reads the saved preference with this wish as the fallback, so a stored false also overrides a
// system that asks for reduced motion; the wish itself is held in memory only.
bool g_systemWish = false;

}  // namespace

bool ReducedMotion::On() {
    return Talwick::TalwickData::TalPlayerDataManager::GetBooleanPlayerPref(kKey, g_systemWish);
}

void ReducedMotion::Set(bool reduced) {
    Talwick::TalwickData::TalPlayerDataManager::SetBooleanPlayerPref(kKey, reduced);
}

void ReducedMotion::SetSystemWish(bool reduced) {
    g_systemWish = reduced;
}

bool ReducedMotion::SystemWish() {
    return g_systemWish;
}

}  // namespace Talwick::TalwickUi
