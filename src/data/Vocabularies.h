// The fixed texts that stand for stored codes: positions, appearance and
// equipment vocabularies, and the ability names. Each table is indexed by
// the stored code, so an editor's list index equals the code it stores.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace qvl {

using NameTable = std::span<const std::string_view>;

extern const std::array<std::string_view, 17> PositionNames;
// Tier 0 (none) shows as "-"; so does any code past the table.
extern const std::array<std::string_view, 4> TierNames;
extern const std::array<std::string_view, 2> HandNames;
extern const std::array<std::string_view, 4> BodyTypeNames;
extern const std::array<std::string_view, 3> MuscleNames;
extern const std::array<std::string_view, 3> FaceShieldNames;
extern const std::array<std::string_view, 2> YesNoNames;
extern const std::array<std::string_view, 4> GloveNames;
extern const std::array<std::string_view, 15> WristNames;
extern const std::array<std::string_view, 15> ElbowNames;
extern const std::array<std::string_view, 4> SleeveNames;
extern const std::array<std::string_view, 2> ShoeTapeNames;
extern const std::array<std::string_view, 4> NeckRollNames;
extern const std::array<std::string_view, 3> LegPadNames;

// The entry for code, or the code as a bare decimal number when the table
// has no entry for it: a value is never hidden and no table is read past
// its end.
std::string VocabularyText(NameTable table, long long code);

// The name of ability 0..73 in alphabetical order (the editor's check list);
// empty for any other index.
std::string_view AbilityName(int index);

// The caption of an ability wherever it is shown to the user (the abilities
// text of the grid and exports, the editor's check boxes): its name, except
// ability 29, which is spelled "4th Quarter Comeback" there.
std::string_view AbilityCaption(int index);

// The file name of the options file beside the program.
inline constexpr std::string_view OptionsFileName = "QuorvaleOptions.ini";

}  // namespace qvl
