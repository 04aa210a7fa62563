// The identifier of a level: "Level" and its number in three digits, the number being the
// level's place in the playing order by the designers' convention. The level object is loaded by
// this text.
#pragma once

#include <string>
#include <vector>

#include "data/GameId.h"

namespace Talwick::TalwickData {

// A typed wrapper round the level's text. The named constants are a convenience, not a limit: a
// catalogue file may name a level that has no constant here, and such a level is missing from
// All().
class LevelId final : public GameId {
public:
    // Takes any text without checking its form; the three-digit ending is checked only by
    // FillLevelOrdersFromLevelNameSuffixes. Being explicit, it keeps a plain string from turning
    // into a level by accident.
    explicit LevelId(std::string value) : GameId(std::move(value)) {}

    // Only declared here, because the class is still incomplete inside its own body; the
    // definitions with their texts follow below it.
    static const LevelId Level000;
    static const LevelId Level001;
    static const LevelId Level002;
    static const LevelId Level003;
    static const LevelId Level004;
    static const LevelId Level005;
    static const LevelId Level006;
    static const LevelId Level007;
    static const LevelId Level008;
    static const LevelId Level009;
    static const LevelId Level010;
    static const LevelId Level011;
    static const LevelId Level012;
    static const LevelId Level013;
    static const LevelId Level014;
    static const LevelId Level015;
    static const LevelId Level016;
    static const LevelId Level017;
    static const LevelId Level018;
    static const LevelId Level019;
    static const LevelId Level020;
    static const LevelId Level021;
    static const LevelId Level022;
    static const LevelId Level023;
    static const LevelId Level024;
    static const LevelId Level025;

    // The text of every named level, in declaration order (for editing tools).
    static std::vector<std::string> GetAllIds();
    // Pointers to the constants themselves, not copies, so they stay valid until the program ends
    // and must not be deleted.
    static const std::vector<const LevelId*>& All();

private:
    // The default constructor is private, so outside this class only the JSON reader's Access can
    // make an identifier without giving its text.
    friend struct engine::json::Access;
    LevelId() = default;
};

// Being inline, each constant is one object shared by all the sources that include this header.
// Level000 carries extra weight: it is the default of LevelSpecification, the fallback when no
// next level can be found, and the level whose completion ends the first-run start.
inline const LevelId LevelId::Level000{"Level000"};
inline const LevelId LevelId::Level001{"Level001"};
inline const LevelId LevelId::Level002{"Level002"};
inline const LevelId LevelId::Level003{"Level003"};
inline const LevelId LevelId::Level004{"Level004"};
inline const LevelId LevelId::Level005{"Level005"};
inline const LevelId LevelId::Level006{"Level006"};
inline const LevelId LevelId::Level007{"Level007"};
inline const LevelId LevelId::Level008{"Level008"};
inline const LevelId LevelId::Level009{"Level009"};
inline const LevelId LevelId::Level010{"Level010"};
inline const LevelId LevelId::Level011{"Level011"};
inline const LevelId LevelId::Level012{"Level012"};
inline const LevelId LevelId::Level013{"Level013"};
inline const LevelId LevelId::Level014{"Level014"};
inline const LevelId LevelId::Level015{"Level015"};
inline const LevelId LevelId::Level016{"Level016"};
inline const LevelId LevelId::Level017{"Level017"};
inline const LevelId LevelId::Level018{"Level018"};
inline const LevelId LevelId::Level019{"Level019"};
inline const LevelId LevelId::Level020{"Level020"};
inline const LevelId LevelId::Level021{"Level021"};
inline const LevelId LevelId::Level022{"Level022"};
inline const LevelId LevelId::Level023{"Level023"};
inline const LevelId LevelId::Level024{"Level024"};
inline const LevelId LevelId::Level025{"Level025"};

// A new named level needs three edits: the declaration, the definition and an entry in this list.
// Forgetting the last still compiles, but the level is then missing from GetAllIds.
inline const std::vector<const LevelId*>& LevelId::All() {
    // Built on the first call and kept. It stores addresses only, so it does not depend on the
    // constants having been constructed yet.
    static const std::vector<const LevelId*> all = {
        &Level000, &Level001, &Level002, &Level003, &Level004, &Level005, &Level006,
        &Level007, &Level008, &Level009, &Level010, &Level011, &Level012, &Level013,
        &Level014, &Level015, &Level016, &Level017, &Level018, &Level019, &Level020,
        &Level021, &Level022, &Level023, &Level024, &Level025,
    };
    return all;
}

inline std::vector<std::string> LevelId::GetAllIds() {
    std::vector<std::string> out;
    // This reads the texts, so unlike All() it must not run before the constants are constructed.
    // The result is a fresh copy from "Level000" to "Level025", which the caller may change
    // freely.
    for (const LevelId* id : All()) out.push_back(id->Value());
    return out;
}

}  // namespace Talwick::TalwickData
