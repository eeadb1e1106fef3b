/*
 * Defines the name tables declared in the header, plus a private list of 74 ability names in
 * alphabetical order. VocabularyText turns a stored code into its table entry, or into its own
 * decimal digits when the table has no entry for it. AbilityName bounds-checks an index into the
 * ability list, and AbilityCaption changes the spelling of one ability before falling back to
 * AbilityName.
 */
#include "data/Vocabularies.h"

namespace qvl {

// The position in each array is the stored code, so entries may only be appended. Reordering them
// changes the meaning of data already saved.
const std::array<std::string_view, 17> PositionNames{
    "QB", "K", "P", "WR", "CB", "FS", "SS", "HB", "FB", "TE", "OLB", "ILB", "C", "G", "T", "DT", "DE"};
const std::array<std::string_view, 4> TierNames{"-", "Gold", "Silver", "Bronze"};
const std::array<std::string_view, 2> HandNames{"Left", "Right"};
const std::array<std::string_view, 4> BodyTypeNames{"Skinny", "Normal", "Large", "Fat"};
const std::array<std::string_view, 3> MuscleNames{"Normal", "Ripped", "Flabby"};
const std::array<std::string_view, 3> FaceShieldNames{"None", "Clear", "Dark"};
const std::array<std::string_view, 2> YesNoNames{"No", "Yes"};
const std::array<std::string_view, 4> GloveNames{"None", "Whole", "Palm", "Tape"};
// The count in the type must match the entries. Fewer initializers still compile and leave empty
// views at the end, which VocabularyText would then return as empty text instead of the number.
const std::array<std::string_view, 15> WristNames{
    "None",         "Tape",         "Single White", "Single Black",    "Single Team",
    "Double White", "Double Black", "Double Team",  "Forearm White",    "Forearm Black",
    "Forearm Team",  "Forearm QB White", "Sleeve White", "Sleeve Black", "Sleeve Team"};
const std::array<std::string_view, 15> ElbowNames{
    "None",        "Pad Color 1",  "Pad Color 2",  "Pad Color 3",    "Pad Color 4",
    "Pad Color 5", "Pad Color 6",  "Pad Color 7",  "Pad Color 8",    "Sleeve White",
    "Sleeve Black", "Sleeve Team", "Turftape White", "Turftape Black", "Turftape Team"};
const std::array<std::string_view, 4> SleeveNames{"None", "White", "Black", "Team"};
const std::array<std::string_view, 2> ShoeTapeNames{"None", "White"};
const std::array<std::string_view, 4> NeckRollNames{"None", "Bulge", "Ring", "Board"};
const std::array<std::string_view, 3> LegPadNames{"Light", "Medium", "Heavy"};

namespace {
// Index 29 holds "Fourth Quarter Comeback", which AbilityCaption shows under another spelling.
// Inserting a name shifts every later index, so that special case would then apply to the wrong
// ability.
constexpr std::array<std::string_view, 74> kAbilityNames{
    "Acrobatic Catches", "Ankle Breaker", "Arms Of Steel", "Ball Hawk", "Ball Strip",
    "Battering Ram", "Big Hit", "Branching Tackles", "Breakaway Burst", "Brickwall",
    "Bull Rush", "Bulldozer", "Bullet Time", "Bump Buster", "Bump Master",
    "Cadence", "Closing Speed", "Club", "Clutch", "Coffin Corner",
    "Coverage Bonus", "Cutback Ability", "Cyclone", "Deception", "Deep Threat",
    "Durability Bonus", "Finesse", "Finesse And Power", "Footsteps", "Fourth Quarter Comeback",
    "Goalline Dive", "Hops", "Kick Accuracy Bonus", "Kick Power Bonus", "Laser Arm",
    "Leadership Bonus", "Loose Ball Magnet", "Magic Feet", "Mr 3rd Down", "Pass Rush Bonus",
    "Pass Threat", "Play Fake", "Pocket Presence", "Possession Receiver", "Power",
    "QB Evade", "Quick Feet", "Quick Release", "Reach Tackle", "Return Specialist",
    "Rip", "Rocket Arm", "Route God", "Run Coverage", "Run Reader",
    "Sack Master", "Scissor Kick", "Scrambler", "Secure Ball", "Signal Stealer",
    "Soft Hands", "Special Team Demon", "Speed Burner", "Spin", "Stamina",
    "Stone wall", "Stop On A Dime", "Strength", "Swim", "Tough As Nails",
    "Tough In the Middle", "Two Way", "Workhorse", "Wrap Up Tackler"};
}  // namespace

std::string VocabularyText(NameTable table, long long code) {
  // The sign test comes before the unsigned cast, so a negative code cannot wrap to a huge index.
  // For example, -1 gives "-1", and 17 on PositionNames (17 entries) gives "17".
  if (code >= 0 && static_cast<unsigned long long>(code) < table.size())
    return std::string(table[static_cast<size_t>(code)]);
  return std::to_string(code);
}

std::string_view AbilityName(int index) {
  // Out of range, such as -1 or 74, yields an empty view rather than a read past the array.
  if (index < 0 || index >= static_cast<int>(kAbilityNames.size())) return {};
  return kAbilityNames[static_cast<size_t>(index)];
}

std::string_view AbilityCaption(int index) {
  // Only the caption differs. AbilityName(29) still returns the stored spelling.
  if (index == 29) return "4th Quarter Comeback";
  return AbilityName(index);
}

}  // namespace qvl
