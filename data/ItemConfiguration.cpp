// The item catalogue, its configuration file, and the upgrade table.
#include "data/ItemConfiguration.h"

#include "data/BoardTheme.h"
#include "data/JsonConvertSettingsInitializer.h"
#include "utils/Exceptions.h"

namespace Talwick::TalwickData {

// The map is built on the first call, so a kind registered while other files' statics are being
// initialised finds it ready, with the two built-in kinds inside. Registering a name again
// replaces its factory.
std::map<std::string, ItemSpecification::Factory>& ItemSpecification::Kinds() {
    static std::map<std::string, Factory> kinds = {
        {"Item", [] { return std::make_shared<BasicItemSpecification>(); }},
        {"BoardTheme", [] { return std::make_shared<BoardThemeSpecification>(); }}};
    return kinds;
}

// Rows are matched by their Level, not by position, so the table may have gaps or any order; of
// two rows with the same level the first wins. The returned reference points into the table and
// lasts only as long as the row does.
const Resource& UpgradeSpecifications::GetUpgradeCostOfLevel(int level) const {
    for (const auto& row : levelSpecifications_) {
        if (row.Level == level) return row.UpgradeCost;
    }
    throw TalwickUtils::ArgumentException("No entry for Level [" + std::to_string(level) +
                                          "] in [LevelSpecifications]");
}

void ItemConfiguration::Initialize() {
    BuildAllItemsBuffer();
}

void ItemConfiguration::BuildAllItemsBuffer() {
    // Starting from an empty map makes a repeated Initialize a full rebuild, with no entries left
    // from an earlier one.
    _allItems = {};
    // Room to avoid rehashing while filling, not a limit: a larger catalogue still fits.
    _allItems.reserve(128);
    // The first description of an id wins; the file loader reports repeats.
    for (const auto& described : _itemSpecifications) {
        if (described) _allItems.try_emplace(described->Id, described);
    }
}

// The look-up shared by both forms of GetSpecificationOfItem. It throws for an unknown id but
// passes a null entry on, since the callers differ there: the template returns null, the plain
// form throws. The reference is good until the map is rebuilt.
const std::shared_ptr<ItemSpecification>& ItemConfiguration::Entry(const ItemId& itemId) const {
    auto it = _allItems.find(itemId);
    if (it == _allItems.end()) {
        throw TalwickUtils::KeyNotFoundException("The given key '" + itemId.Value() +
                                                 "' was not present in the dictionary.");
    }
    return it->second;
}

const ItemSpecification& ItemConfiguration::GetSpecificationOfItem(const ItemId& itemId) const {
    const auto& entry = Entry(itemId);
    if (!entry) {
        throw TalwickUtils::KeyNotFoundException("The item '" + itemId.Value() +
                                                 "' has an empty description.");
    }
    return *entry;
}

engine::Result<std::shared_ptr<ItemConfiguration>> ItemConfiguration::FromText(
    const std::string& file, const std::string& text) {
    using Result = engine::Result<std::shared_ptr<ItemConfiguration>>;
    namespace json = engine::json;
    // Must come before the serialiser is used: its Name call below relies on these defaults to
    // turn "IsStackable" into the file's "isStackable".
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    try {
        const json::Value root = json::Parse(text);
        if (!root.is_object()) json::Serializer::Fail("$", "an object", root);
        const json::Serializer s;
        auto out = std::make_shared<ItemConfiguration>();
        // Both top-level parts are optional, so a file holding just {} gives a valid configuration
        // with no upgrades and no items.
        if (auto it = root.find("_upgradeSpecifications"); it != root.end()) {
            s.FromJson(*it, out->_upgradeSpecifications, "$._upgradeSpecifications");
        }
        if (auto it = root.find("_items"); it != root.end()) {
            if (!it->is_array()) json::Serializer::Fail("$._items", "an array", *it);
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json::Value& entry = (*it)[i];
                const std::string path = "$._items[" + std::to_string(i) + "]";
                if (!entry.is_object()) json::Serializer::Fail(path, "an object", entry);
                // The kind is read before the other fields because it decides which class is
                // created to receive them. An entry without one is a plain "Item".
                std::string kind = "Item";
                if (auto k = entry.find("kind"); k != entry.end())
                    s.FromJson(*k, kind, path + ".kind");
                auto described = ItemSpecification::Create(kind);
                if (!described) {
                    return Result::Fail(file + ": " + path +
                                        ".kind: expected a known item kind, found \"" + kind +
                                        "\"");
                }
                // An absent key leaves the member at its default, so an entry without
                // "isStackable" is not stackable. The path pinpoints errors: a bad icon in the
                // third entry is reported at $._items[2].icon.
                auto field = [&](const char* name, auto& member) {
                    const std::string key = s.Name(name);
                    if (auto f = entry.find(key); f != entry.end())
                        s.FromJson(*f, member, path + "." + key);
                };
                field("Id", described->Id);
                field("Icon", described->Icon);
                field("IsStackable", described->IsStackable);
                // The field helper accepts a missing id without complaint, so the one required
                // field is checked here.
                if (!described->Id.HasValue()) {
                    return Result::Fail(file + ": " + path +
                                        ".id: expected an item id {\"value\": ...}");
                }
                // Runs before the entry joins the list, or it would match itself. Reporting
                // repeats here matters because BuildAllItemsBuffer would silently keep just the
                // first.
                for (const auto& earlier : out->_itemSpecifications) {
                    if (earlier->Id == described->Id) {
                        return Result::Fail(file + ": " + path + ".id: the item \"" +
                                            described->Id.Value() + "\" is described twice");
                    }
                }
                described->ReadExtraFields(entry, s, path);
                out->_itemSpecifications.push_back(std::move(described));
            }
        }
        return Result::Ok(std::move(out));
    } catch (const json::JsonError& e) {
        // Wrong types and malformed text surface as JsonError from any depth above; they become a
        // failed result here. Exceptions of other types pass through to the caller.
        return Result::Fail(file + ": " + e.what());
    }
}

}  // namespace Talwick::TalwickData

#include "engine/core/Resources.h"

namespace Talwick::TalwickData {
namespace {
// The constant exists for its initialiser, which runs at start-up and teaches Resources to build
// an ItemConfiguration from a file's text. GameConfiguration's loads depend on it.
const bool kItemLoader = [] {
    engine::Resources::RegisterLoader<ItemConfiguration>(&ItemConfiguration::FromText);
    return true;
}();
}  // namespace
}  // namespace Talwick::TalwickData
