// The rarity of an item kind. Defined for item descriptions; nothing in the game uses it yet.
#pragma once

namespace Talwick::TalwickData {

enum class ItemTier { None = 0, Common = 1, Rare = 2, Unique = 3, Legendary = 4 };

}  // namespace Talwick::TalwickData
