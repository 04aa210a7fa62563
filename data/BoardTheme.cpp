// The board themes; see BoardTheme.h.
#include "data/BoardTheme.h"

#include "data/GameConfiguration.h"
#include "data/ItemConfiguration.h"
#include "data/PlayerDataController.h"
#include "data/PlayerInventory.h"
#include "data/TalPlayerDataManager.h"

namespace Talwick::TalwickData {

namespace {

namespace json = engine::json;

// A colour is four numbers from 0 to 1: a theme file with a typo must not paint the board
// with a colour no screen shows.
glm::vec4 ReadColor(const json::Value& value, const std::string& path) {
    // The size is checked before any element is read, so the loop below can index 0 to 3 freely;
    // an array of three numbers fails here rather than getting a default alpha.
    if (!value.is_array() || value.size() != 4)
        json::Serializer::Fail(path, "a colour [r, g, b, a] of four numbers 0..1", value);
    glm::vec4 c;
    for (int i = 0; i < 4; ++i) {
        // The index goes into the path so that the error points at the bad number: for [0.2, 0.4,
        // 1.2, 1] the failure is reported at element [2].
        const std::string at = path + "[" + std::to_string(i) + "]";
        const double x = json::Serializer::ReadFloat(value[static_cast<std::size_t>(i)], at);
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(x >= 0.0 && x <= 1.0)) json::Serializer::Fail(at, "a number from 0 to 1", value[i]);
        c[i] = static_cast<float>(x);
    }
    return c;
}

// The result may be null, for instance while there is no GameConfiguration instance, so each
// caller tests it before use.
const ItemConfiguration* Catalogue() {
    const auto* config = GameConfiguration::Instance();
    return config ? config->ItemConfiguration() : nullptr;
}

}  // namespace

void BoardThemeSpecification::ReadExtraFields(const json::Value& entry,
                                              const json::Serializer& serializer,
                                              const std::string& path) {
    // Looks a field up under the key that the serializer's naming gives it, and returns a pointer
    // into `entry`, or null when the key is absent. A key present with a JSON null still counts as
    // found, so a colour written as null fails in ReadColor instead of meaning "no colour".
    auto find = [&](const char* name) -> const json::Value* {
        auto it = entry.find(serializer.Name(name));
        return it == entry.end() ? nullptr : &*it;
    };
    if (const json::Value* v = find("DisplayName"))
        serializer.FromJson(*v, DisplayName, path + "." + serializer.Name("DisplayName"));
    // Id has to be filled in before this runs, since it stands in for a missing or empty name.
    if (DisplayName.empty()) DisplayName = Id.Value();
    if (const json::Value* v = find("Price")) {
        serializer.FromJson(*v, Price, path + "." + serializer.Name("Price"));
        if (Price.Amount() < 0 || Price.Type() != ResourceType::Coin)
            json::Serializer::Fail(path + ".price", "a price of 0 or more coins", *v);
    } else {
        // A theme without a price is free, and Owns then reports it as owned by everyone.
        Price = Resource(ResourceType::Coin, 0);
    }
    if (const json::Value* v = find("BoardColor"))
        BoardColor = ReadColor(*v, path + "." + serializer.Name("BoardColor"));
    if (const json::Value* v = find("RopeColor"))
        RopeColor = ReadColor(*v, path + "." + serializer.Name("RopeColor"));
}

std::vector<std::shared_ptr<const BoardThemeSpecification>> BoardThemes::All() {
    std::vector<std::shared_ptr<const BoardThemeSpecification>> out;
    if (const ItemConfiguration* items = Catalogue()) {
        for (const auto& s : items->Specifications()) {
            // The catalogue mixes kinds of item; the cast gives null for those that are not board
            // themes, and they are skipped.
            if (auto t = std::dynamic_pointer_cast<const BoardThemeSpecification>(s))
                out.push_back(std::move(t));
        }
    }
    return out;
}

std::shared_ptr<const BoardThemeSpecification> BoardThemes::Find(const ItemId& id) {
    const ItemConfiguration* items = Catalogue();
    return items ? Find(*items, id) : nullptr;
}

std::shared_ptr<const BoardThemeSpecification> BoardThemes::Find(const ItemConfiguration& items,
                                                                 const ItemId& id) {
    std::shared_ptr<BoardThemeSpecification> t;
    return items.TryGetItemSpecification<BoardThemeSpecification>(id, t) ? t : nullptr;
}

std::string BoardThemes::ChosenId() {
    return TalPlayerDataManager::GetStringPlayerPref(kChosenKey);
}

std::shared_ptr<const BoardThemeSpecification> BoardThemes::Chosen() {
    const ItemConfiguration* items = Catalogue();
    auto* player = PlayerDataController::Instance();
    // The record is tested before Backpack() is asked for; until a player record exists, no theme
    // is in use and the levels keep their look.
    if (!items || !player || !player->Record()) return nullptr;
    return Chosen(*items, player->Backpack());
}

// Ownership is checked again on every call, not just when the choice is made. A stored id that is
// no longer in the catalogue or the backpack gives null, but the preference is left as it is, so
// the theme returns once it is owned again.
std::shared_ptr<const BoardThemeSpecification> BoardThemes::Chosen(
    const ItemConfiguration& items, const PlayerInventory& backpack) {
    const std::string id = ChosenId();
    if (id.empty()) return nullptr;
    auto theme = Find(items, ItemId(id));
    return theme && Owns(backpack, *theme) ? theme : nullptr;
}

// Each colour falls back separately: a chosen theme with only a RopeColor recolours the ropes and
// leaves the board in levelColor.
glm::vec4 BoardThemes::BoardColorOr(const glm::vec4& levelColor) {
    auto t = Chosen();
    return t && t->BoardColor ? *t->BoardColor : levelColor;
}

glm::vec4 BoardThemes::RopeColorOr(const glm::vec4& levelColor) {
    auto t = Chosen();
    return t && t->RopeColor ? *t->RopeColor : levelColor;
}

// The price test comes first, so a free theme needs no backpack entry.
bool BoardThemes::Owns(const PlayerInventory& backpack, const BoardThemeSpecification& theme) {
    return theme.Price.Amount() == 0 || backpack.GetItemAmount(theme.Id) > 0;
}

// All checks come before the first change. With a price of 300 and 250 coins the third check
// returns NotEnoughCoins and the backpack is untouched. A free theme ends at AlreadyOwned, so it
// never gets an entry. Buying does not put the theme in use; that takes a call to Choose.
BoardThemes::Purchase BoardThemes::Buy(PlayerInventory& backpack, const ItemConfiguration& items,
                                       const ItemId& id) {
    std::shared_ptr<BoardThemeSpecification> theme;
    if (!items.TryGetItemSpecification<BoardThemeSpecification>(id, theme))
        return Purchase::UnknownTheme;
    if (Owns(backpack, *theme)) return Purchase::AlreadyOwned;
    if (!backpack.Currencies().HasEnough(theme->Price)) return Purchase::NotEnoughCoins;
    // Relies on the HasEnough test just above; keep the two together.
    backpack.Currencies().SubtractUnsafe(theme->Price);
    backpack.AddItem(items, id, 1, 0);
    return Purchase::Bought;
}

bool BoardThemes::Choose(const ItemConfiguration& items, const PlayerInventory& backpack,
                         const ItemId& id) {
    auto theme = Find(items, id);
    if (!theme || !Owns(backpack, *theme)) return false;
    // Only the id is stored; the next Chosen() looks the theme up from it.
    TalPlayerDataManager::SetStringPlayerPref(kChosenKey, id.Value());
    return true;
}

}  // namespace Talwick::TalwickData
