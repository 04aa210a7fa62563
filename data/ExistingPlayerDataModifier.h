// A development component for working on a stored player record: Load puts it into an editable
// field, SaveAndClear writes the field back and empties it, Clear only empties it.
#pragma once

#include <memory>

#include "data/PlayerData.h"
#include "engine/core/Component.h"

namespace Talwick::TalwickData {

class ExistingPlayerDataModifier final : public engine::Component {
public:
    // An unreadable stored text throws the reader's error; the field keeps its content then.
    void Load();
    void SaveAndClear();
    void Clear() { _playerData.reset(); }

    // "_playerData": a record set by the designer on the object, inline.
    void LoadFields(const engine::Fields& fields) override;

    std::shared_ptr<PlayerData> _playerData;
};

}  // namespace Talwick::TalwickData
