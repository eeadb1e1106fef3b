#include "data/DemoSave.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "data/FieldPresentation.h"
#include "data/Player.h"
#include "data/RecordLayout.h"

namespace qvl {

namespace {

// splitmix64: tiny, well mixed and the same on every compiler and standard
// library, which std's distributions are not. Ranges are taken by modulo;
// the bias is far below anything a demo roster could show.
class DemoRandom {
 public:
  explicit DemoRandom(uint64_t seed) : FState(seed) {}

  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A whole number in lo..hi, both included.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }

  bool Percent(int chance) { return Between(0, 99) < chance; }

  template <class T>
  const T& Pick(std::span<const T> items) {
    return items[Next() % items.size()];
  }

 private:
  uint64_t FState;
};

constexpr uint64_t kDemoSeed = 0x51564C44454D4F31ull;  // "QVLDEMO1"

constexpr std::array<std::string_view, 112> kFirstNames{
    "Aaron",   "Adrian",  "Alden",   "Alonzo",  "Amari",   "Andre",   "Anton",   "Asa",     "Austin",
    "Beau",    "Bennett", "Blake",   "Brady",   "Brennan", "Brock",   "Caleb",   "Calvin",  "Cameron",
    "Carter",  "Cedric",  "Chase",   "Clay",    "Colby",   "Cole",    "Corey",   "Dalton",  "Damon",
    "Dante",   "Darius",  "Deacon",  "Dermot",  "Desmond", "Devin",   "Dominic", "Donovan", "Drew",
    "Eli",     "Elijah",  "Emmett",  "Ezra",    "Felix",   "Garrett", "Gideon",  "Grady",   "Grant",
    "Griffin", "Hayden",  "Hollis",  "Hunter",  "Isaiah",  "Jace",    "Jalen",   "Jamal",   "Jarvis",
    "Jasper",  "Jerome",  "Joaquin", "Jonah",   "Jordan",  "Julian",  "Kade",    "Keenan",  "Kendrick",
    "Knox",    "Lamar",   "Landon",  "Lane",    "Leon",    "Levi",    "Lincoln", "Logan",   "Lorenzo",
    "Malik",   "Marcus",  "Mason",   "Micah",   "Miles",   "Nolan",   "Omar",    "Orlando", "Owen",
    "Parker",  "Quentin", "Quinn",   "Reggie",  "Rhett",   "Roman",   "Rowan",   "Ruben",   "Russell",
    "Sawyer",  "Silas",   "Terrell", "Theo",    "Tobias",  "Trent",   "Tristan", "Tyrone",  "Victor",
    "Wade",    "Warren",  "Wesley",  "Xavier",  "Zane",    "J.T.",    "D'Andre", "Ja'Mar",  "T.J.",
    "Marquis", "Curtis",  "Emeka",   "Kwame",
};

// A few carry one space, an apostrophe, a hyphen or a period: all of them
// read back as plausible names.
constexpr std::array<std::string_view, 176> kLastNames{
    "Abernathy", "Adair",      "Alcott",    "Ambrose",   "Ashby",     "Avery",     "Bancroft",  "Barlow",
    "Beckett",   "Bellamy",    "Benning",   "Blackwood", "Bledsoe",   "Boone",     "Bradford",  "Brannon",
    "Briggs",    "Bristow",    "Calloway",  "Carver",    "Castillo",  "Chandler",  "Colfax",    "Conley",
    "Corbin",    "Crane",      "Crawley",   "Dalby",     "Danvers",   "Decker",    "Delacroix", "Denholm",
    "Draper",    "Dunmore",    "Easton",    "Ellery",    "Emerson",   "Fairbanks", "Farrow",    "Fenwick",
    "Finley",    "Fletcher",   "Forbes",    "Garland",   "Garrison",  "Gentry",    "Gilchrist", "Goodwin",
    "Graves",    "Hadley",     "Halloway",  "Hampton",   "Hargrove",  "Hartley",   "Haskins",   "Hawthorne",
    "Holbrook",  "Holloway",   "Huxley",    "Ingram",    "Jessup",    "Keller",    "Kensington", "Kingsley",
    "Lachance",  "Langford",   "Larkin",    "Lockhart",  "Lowry",     "Mabry",     "Maddox",    "Marlowe",
    "Mathis",    "McAllister", "McCray",    "Merriweather", "Monroe", "Montague",  "Morrow",    "Nash",
    "Nettles",   "Norwood",    "Oakley",    "Ogden",     "Okafor",    "Oduya",     "Osgood",    "Pacheco",
    "Padgett",   "Pembroke",   "Pennington", "Pickett",  "Prescott",  "Pruitt",    "Quarles",   "Radcliffe",
    "Ramsey",    "Ransom",     "Redding",   "Renfro",    "Rhodes",    "Ridley",    "Rockwell",  "Rowland",
    "Rutledge",  "Salazar",    "Sampson",   "Sayers",    "Sheffield", "Shelton",   "Sinclair",  "Slater",
    "Stallworth", "Stanhope",  "Sterling",  "Stokes",    "Sutton",    "Talbot",    "Tatum",     "Thornton",
    "Tillman",   "Townsend",   "Trammell",  "Underwood", "Vance",     "Vaughn",    "Wakefield", "Waller",
    "Warrick",   "Weatherby",  "Whitlock",  "Wilder",    "Winslow",   "Womack",    "Yancey",    "Yardley",
    "Yarbrough", "Zeller",     "Achebe",    "Adebayo",   "Barrow",    "Cortez",    "Dorsey",    "Echols",
    "Fontaine",  "Galloway",   "Hollins",   "Iverson",   "Jeter",     "Kearney",   "Lyle",      "Mercer",
    "Nwosu",     "Orr",        "Pryor",     "Quigley",   "Royster",   "Spratt",    "Tolliver",  "Upshaw",
    "Van Horn",  "Del Rio",    "O'Hara",    "O'Rourke",  "St. Clair", "Price-Holt", "LeBlanc",  "DuPree",
    "Walker Jr.", "Banks III", "MacLeod",   "Fitzgerald", "Ortega",   "Abrams",    "Youngblood", "Whitfield",
};

// Abilities by index (see AbilityName), grouped by who plausibly has them.
constexpr int kQBAbilities[] = {12, 15, 29, 34, 35, 41, 42, 45, 47, 51, 57, 59, 40};
constexpr int kKickerAbilities[] = {18, 32, 33};
constexpr int kPunterAbilities[] = {19, 33, 32};
constexpr int kReceiverAbilities[] = {0, 13, 24, 31, 38, 43, 49, 52, 60, 62, 70};
constexpr int kCornerAbilities[] = {3, 14, 16, 20, 31, 49, 62, 66};
constexpr int kSafetyAbilities[] = {3, 6, 16, 20, 36, 53, 61};
constexpr int kRunnerAbilities[] = {1, 8, 11, 21, 22, 30, 37, 46, 58, 63, 66, 72};
constexpr int kFullbackAbilities[] = {5, 9, 11, 30, 58};
constexpr int kTightEndAbilities[] = {9, 38, 43, 60, 70, 5};
constexpr int kLinebackerAbilities[] = {4, 6, 7, 28, 35, 48, 53, 54, 55, 73};
constexpr int kBlockerAbilities[] = {2, 9, 25, 65, 67, 69};
constexpr int kRusherAbilities[] = {10, 17, 26, 27, 28, 39, 44, 50, 55, 63, 68};
// Anyone may have one of these.
constexpr int kAnyAbilities[] = {23, 25, 56, 64, 67, 69, 71};

struct PositionProfile {
  int Code;          // position code (PositionNames)
  int PerTeam;       // roster spots per team
  int FreeAgentOdds; // weight when a free agent's position is drawn
  int HeightMin, HeightMax;
  int WeightMin, WeightMax;
  std::array<int, 4> Jerseys;  // two ranges: lo1, hi1, lo2, hi2
  int Speed, Agility, Strength, Jumping;  // typical values of attributes 1, 2, 8, 9
  int BodyMin, BodyMax;                   // BodyType codes
  std::span<const int> Abilities;
};

// A team of 47: the demo's 32 teams fill 1,504 slots, free agents the rest.
const std::array<PositionProfile, 17> kPositions{{
    {0, 3, 3, 72, 78, 205, 245, {1, 19, 1, 19}, 68, 72, 58, 55, 1, 1, kQBAbilities},
    {1, 1, 1, 69, 75, 170, 215, {1, 19, 1, 19}, 55, 55, 42, 45, 0, 1, kKickerAbilities},
    {2, 1, 1, 71, 77, 180, 225, {1, 19, 1, 19}, 55, 55, 42, 45, 0, 1, kPunterAbilities},
    {3, 5, 5, 68, 77, 170, 225, {10, 19, 80, 89}, 90, 89, 55, 87, 0, 1, kReceiverAbilities},
    {4, 5, 5, 68, 74, 170, 205, {20, 39, 0, 9}, 91, 92, 50, 87, 0, 1, kCornerAbilities},
    {5, 2, 2, 70, 75, 185, 215, {20, 49, 20, 49}, 88, 86, 58, 82, 1, 1, kSafetyAbilities},
    {6, 2, 2, 70, 75, 195, 225, {20, 49, 20, 49}, 86, 84, 63, 80, 1, 1, kSafetyAbilities},
    {7, 3, 3, 67, 73, 190, 235, {20, 39, 20, 39}, 89, 90, 65, 75, 1, 1, kRunnerAbilities},
    {8, 1, 1, 70, 74, 230, 260, {30, 49, 30, 49}, 72, 70, 78, 55, 1, 2, kFullbackAbilities},
    {9, 3, 2, 74, 79, 240, 270, {80, 89, 40, 49}, 78, 72, 75, 72, 1, 2, kTightEndAbilities},
    {10, 4, 3, 72, 77, 225, 260, {50, 59, 90, 99}, 82, 78, 78, 70, 1, 2, kLinebackerAbilities},
    {11, 2, 2, 71, 76, 230, 260, {50, 59, 40, 49}, 76, 72, 80, 64, 1, 2, kLinebackerAbilities},
    {12, 2, 1, 73, 77, 290, 320, {50, 79, 50, 79}, 50, 50, 88, 35, 2, 3, kBlockerAbilities},
    {13, 3, 2, 74, 78, 300, 340, {60, 79, 60, 79}, 48, 45, 92, 30, 2, 3, kBlockerAbilities},
    {14, 3, 2, 76, 80, 300, 350, {60, 79, 60, 79}, 50, 48, 90, 32, 2, 3, kBlockerAbilities},
    {15, 3, 2, 73, 78, 285, 340, {90, 99, 60, 79}, 62, 60, 93, 45, 2, 3, kRusherAbilities},
    {16, 4, 3, 74, 79, 250, 295, {90, 99, 50, 59}, 74, 72, 84, 62, 1, 2, kRusherAbilities},
}};

constexpr int kTeamCount = 32;
constexpr int kFreeAgents = 26;
constexpr int kEmptySlots = kSlotCount - kTeamCount * 47 - kFreeAgents;  // 24

// Where the names live. They follow both kinds' tables, in blocks of 8 KiB
// (the distance between the two name adjustments). Names in even blocks
// start on even offsets and names in odd blocks on odd offsets, so in every
// block the bytes of the other parity are the zero high bytes of the 16-bit
// characters (or zero padding). A reference read with the wrong adjustment
// lands 8192 bytes away, in the neighbouring block at the same place, on
// such a zero: not a plausible first letter, so the reader switches to the
// other adjustment and finds the name. The file ends with one spare block so
// that a reading beyond the last name still meets a zero inside the file.
constexpr size_t kNamesStart = 0x8C000;  // 573440, just past the franchise table
constexpr size_t kNameBlock = kNameAdjustmentHigh - kNameAdjustmentLow;  // 8192

constexpr std::string_view kHeaderText = "QUORVALE DEMO SAVE";

// How a player's two references are read: the last name always starts with
// 24576, the first name with whatever the last name ended on.
enum class NameMode : uint8_t { nmLowLow, nmHighHigh, nmHighLow, nmLowHigh };

struct SlotPlan {
  std::array<uint8_t, kRecordSize> Record{};  // everything except the name references
  std::optional<DemoPlayer> Player;          // empty slot when absent
};

const RecordField& Field(std::string_view name) {
  const RecordField* f = FindRecordField(name);
  if (!f) throw std::logic_error("demo: no record field " + std::string(name));
  return *f;
}

void Put(std::array<uint8_t, kRecordSize>& record, const RecordField& field, int value) {
  if (value < 0 || static_cast<uint32_t>(value) > field.MaxValue())
    throw std::logic_error("demo: " + std::string(field.Name) + " out of range");
  field.Store(record, static_cast<uint32_t>(value));
}

void Put(std::array<uint8_t, kRecordSize>& record, std::string_view name, int value) {
  Put(record, Field(name), value);
}

// Bytes the editor does not interpret, and the unnamed bits among the named
// ones, get varied content so that anything clobbering them shows.
void FillOpaque(std::array<uint8_t, kRecordSize>& record, DemoRandom& rng) {
  for (uint8_t& b : record) b = rng.Percent(40) ? static_cast<uint8_t>(rng.Next()) : 0;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeapYear(y)) ? 29 : kDays[m - 1];
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// The last code the editor offers for field. Demo codes stay within what
// the editor offers, so every cell and every editor box has a text for them.
int LastOffered(int32_t Player::*field) { return PresentationOf(field).Last; }

void PutAppearance(std::array<uint8_t, kRecordSize>& r, const PositionProfile& pos, DemoRandom& rng) {
  using P = Player;
  Put(r, "Hand", rng.Percent(pos.Code == 0 ? 12 : 8) ? 0 : 1);
  Put(r, "SkinTone", rng.Between(0, LastOffered(&P::SkinTone)));
  Put(r, "Face", rng.Between(0, LastOffered(&P::Face)));
  Put(r, "BodyType", rng.Between(pos.BodyMin, pos.BodyMax));
  Put(r, "Muscle", rng.Percent(70) ? 0 : rng.Between(1, LastOffered(&P::Muscle)));
  Put(r, "FaceMask", rng.Between(PresentationOf(&P::FaceMask).First, LastOffered(&P::FaceMask)));
  Put(r, "FaceShield", rng.Percent(80) ? 0 : rng.Between(1, LastOffered(&P::FaceShield)));
  Put(r, "EyeBlack", rng.Percent(30) ? 1 : 0);
  Put(r, "NasalStrip", rng.Percent(15) ? 1 : 0);
  const int glove = rng.Between(0, LastOffered(&P::LeftGlove));
  const int gloveColor = rng.Between(0, LastOffered(&P::LeftGloveColor));
  Put(r, "LeftGlove", glove);
  Put(r, "LeftGloveColor", gloveColor);
  Put(r, "RightGlove", rng.Percent(70) ? glove : rng.Between(0, LastOffered(&P::RightGlove)));
  Put(r, "RightGloveColor", rng.Percent(70) ? gloveColor : rng.Between(0, LastOffered(&P::RightGloveColor)));
  Put(r, "LeftWrist", rng.Percent(40) ? 0 : rng.Between(1, LastOffered(&P::LeftWrist)));
  Put(r, "RightWrist", rng.Percent(40) ? 0 : rng.Between(1, LastOffered(&P::RightWrist)));
  Put(r, "LeftElbow", rng.Percent(60) ? 0 : rng.Between(1, LastOffered(&P::LeftElbow)));
  Put(r, "RightElbow", rng.Percent(60) ? 0 : rng.Between(1, LastOffered(&P::RightElbow)));
  Put(r, "Sleeves", rng.Percent(55) ? 0 : rng.Between(1, LastOffered(&P::Sleeves)));
  Put(r, "Turtleneck", rng.Percent(85) ? 0 : rng.Between(1, LastOffered(&P::Turtleneck)));
  Put(r, "NeckRoll", rng.Percent(80) ? 0 : rng.Between(1, LastOffered(&P::NeckRoll)));
  const int shoe = rng.Between(0, LastOffered(&P::LeftShoe));
  Put(r, "LeftShoe", shoe);
  Put(r, "RightShoe", rng.Percent(90) ? shoe : rng.Between(0, LastOffered(&P::RightShoe)));
  const int tape = rng.Percent(25) ? 1 : 0;
  Put(r, "LeftShoeTape", tape);
  Put(r, "RightShoeTape", rng.Percent(90) ? tape : 1 - tape);
  Put(r, "LegPads", rng.Between(0, LastOffered(&P::LegPads)));
}

void PutAttributes(std::array<uint8_t, kRecordSize>& r, const PositionProfile& pos, int tier, DemoRandom& rng) {
  static constexpr int kTierBonus[] = {0, 10, 6, 3};
  const int bonus = kTierBonus[tier];
  const int overall = rng.Between(55, 78) + bonus;
  for (const RecordField& f : RecordFields()) {
    if (f.Kind != FieldKind::fkAttribute) continue;
    int centre = overall;
    switch (f.Index) {
      case 1: centre = pos.Speed + bonus / 2; break;
      case 2: centre = pos.Agility + bonus / 2; break;
      case 8: centre = pos.Strength + bonus / 2; break;
      case 9: centre = pos.Jumping + bonus / 2; break;
      default: break;
    }
    Put(r, f, Clamp(centre + rng.Between(-10, 7), 20, 99));
  }
}

void PutAbilities(std::array<uint8_t, kRecordSize>& r, const PositionProfile& pos, int tier, DemoRandom& rng) {
  std::array<int, kAbilityCount> has{};
  int count = rng.Between(0, 99);
  count = count < 45 ? 0 : count < 75 ? 1 : count < 92 ? 2 : 3;
  if (tier == 1) ++count;
  for (int i = 0; i < count; ++i) has[static_cast<size_t>(rng.Pick(pos.Abilities))] = 1;
  if (rng.Percent(6)) has[static_cast<size_t>(rng.Pick(std::span<const int>(kAnyAbilities)))] = 1;
  for (const RecordField& f : RecordFields())
    if (f.Kind == FieldKind::fkAbility) Put(r, f, has[static_cast<size_t>(f.Index)]);
}

void PutBirthDate(std::array<uint8_t, kRecordSize>& r, DemoRandom& rng) {
  if (rng.Percent(1)) {  // an undrafted walk-on nobody recorded a birthday for
    Put(r, "BirthYear", 0);
    Put(r, "BirthMonth", 0);
    Put(r, "BirthDay", 0);
    return;
  }
  const int year = rng.Between(1980, 2005);
  const int month = rng.Between(1, 12);
  Put(r, "BirthYear", year - kFirstBirthYear);
  Put(r, "BirthMonth", month);
  Put(r, "BirthDay", rng.Between(1, DaysInMonth(year, month)));
}

SlotPlan MakePlayer(int slot, int serial, const PositionProfile& pos, bool freeAgent, DemoRandom& rng) {
  SlotPlan plan;
  auto& r = plan.Record;
  FillOpaque(r, rng);

  const size_t lastIndex = rng.Next() % kLastNames.size();
  DemoPlayer player;
  player.SlotIndex = slot;
  player.FirstName = std::string(rng.Pick(std::span<const std::string_view>(kFirstNames)));
  player.LastName = std::string(kLastNames[lastIndex]);
  const int mode = rng.Between(0, 99);
  const NameMode nameMode = mode < 70   ? NameMode::nmLowLow
                             : mode < 85 ? NameMode::nmHighHigh
                             : mode < 93 ? NameMode::nmHighLow
                                         : NameMode::nmLowHigh;
  const bool lastHigh = nameMode == NameMode::nmHighHigh || nameMode == NameMode::nmHighLow;
  const bool firstHigh = nameMode == NameMode::nmHighHigh || nameMode == NameMode::nmLowHigh;
  player.LastNameAdjustment = lastHigh ? kNameAdjustmentHigh : kNameAdjustmentLow;
  player.FirstNameAdjustment = firstHigh ? kNameAdjustmentHigh : kNameAdjustmentLow;
  plan.Player = std::move(player);

  int tier = rng.Between(0, 99);
  tier = tier < 5 ? 1 : tier < 15 ? 2 : tier < 30 ? 3 : 0;
  if (freeAgent) tier = 0;

  // Play-by-play ids follow the last name (the announcer says the name);
  // photo ids are one per player.
  Put(r, "PBP", 100 + static_cast<int>(lastIndex));
  Put(r, "Photo", 2000 + serial);
  Put(r, "Position", pos.Code);
  Put(r, "PlayerType", freeAgent ? 2 : 1);
  Put(r, "Tier", tier);
  const int range = rng.Percent(65) ? 0 : 2;
  Put(r, "Jersey", rng.Between(pos.Jerseys[static_cast<size_t>(range)], pos.Jerseys[static_cast<size_t>(range) + 1]));
  Put(r, "Height", rng.Between(pos.HeightMin, pos.HeightMax));
  Put(r, "Weight", rng.Between(pos.WeightMin, pos.WeightMax));
  PutBirthDate(r, rng);
  PutAppearance(r, pos, rng);
  PutAttributes(r, pos, tier, rng);
  PutAbilities(r, pos, tier, rng);
  return plan;
}

// Every slot of the table, in slot order, independent of the file kind.
std::vector<SlotPlan> PlanTable() {
  DemoRandom rng(kDemoSeed);

  // The empty slots lie scattered through the table, as players released
  // during a season leave them.
  std::array<bool, kSlotCount> empty{};
  for (int placed = 0; placed < kEmptySlots;) {
    const int slot = rng.Between(0, kSlotCount - 1);
    if (!empty[static_cast<size_t>(slot)]) {
      empty[static_cast<size_t>(slot)] = true;
      ++placed;
    }
  }

  // Teams in order, each by position; then the free agents.
  std::vector<const PositionProfile*> order;
  for (int team = 0; team < kTeamCount; ++team)
    for (const PositionProfile& pos : kPositions)
      for (int k = 0; k < pos.PerTeam; ++k) order.push_back(&pos);
  const size_t teamPlayers = order.size();
  int oddsTotal = 0;
  for (const PositionProfile& pos : kPositions) oddsTotal += pos.FreeAgentOdds;
  for (int k = 0; k < kFreeAgents; ++k) {
    int draw = rng.Between(0, oddsTotal - 1);
    const PositionProfile* pick = &kPositions.back();
    for (const PositionProfile& pos : kPositions) {
      if (draw < pos.FreeAgentOdds) {
        pick = &pos;
        break;
      }
      draw -= pos.FreeAgentOdds;
    }
    order.push_back(pick);
  }

  std::vector<SlotPlan> table(kSlotCount);
  size_t next = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (empty[static_cast<size_t>(slot)]) {
      // Half of the empty slots keep a released player's leftovers: only
      // Photo 0 marks them empty.
      if (rng.Percent(50)) {
        FillOpaque(table[static_cast<size_t>(slot)].Record, rng);
        Put(table[static_cast<size_t>(slot)].Record, "Photo", 0);
      }
      continue;
    }
    if (next >= order.size()) throw std::logic_error("demo: more slots than players");
    table[static_cast<size_t>(slot)] =
        MakePlayer(slot, static_cast<int>(next), *order[next], next >= teamPlayers, rng);
    ++next;
  }
  if (next != order.size()) throw std::logic_error("demo: players left without a slot");
  return table;
}

// Lays the names out in 8 KiB blocks of alternating parity (see kNamesStart).
class NameArea {
 public:
  // Stores text and returns its file offset.
  size_t Add(std::string_view text) {
    const size_t size = 2 * text.size() + 2;
    if (FUsed + size > kNameBlock) {
      ++FBlock;
      FUsed = FBlock % 2;
    }
    const size_t at = kNamesStart + FBlock * kNameBlock + FUsed;
    if (FBytes.size() < at + size) FBytes.resize(at + size, 0);
    for (size_t i = 0; i < text.size(); ++i) FBytes[at + 2 * i] = static_cast<uint8_t>(text[i]);
    FUsed += size;
    return at;
  }

  size_t BlockOf(size_t offset) const { return (offset - kNamesStart) / kNameBlock; }

  // The names, preceded by zeros up to kNamesStart and followed by the
  // spare block; written over the first kNamesStart bytes by the caller.
  std::vector<uint8_t> Finish() {
    FBytes.resize(kNamesStart + (FBlock + 2) * kNameBlock, 0);
    return std::move(FBytes);
  }

 private:
  std::vector<uint8_t> FBytes;
  size_t FBlock = 0;
  size_t FUsed = 0;
};

void PutReference(std::array<uint8_t, kRecordSize>& record, size_t at, int64_t value) {
  const auto v = static_cast<uint32_t>(static_cast<int32_t>(value));
  for (size_t i = 0; i < 4; ++i) record[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

std::vector<DemoPlayer> DemoPlayers() {
  std::vector<DemoPlayer> players;
  for (SlotPlan& plan : PlanTable())
    if (plan.Player) players.push_back(std::move(*plan.Player));
  return players;
}

std::vector<uint8_t> MakeDemoSave(SaveFileKind kind) {
  if (kind != sfRoster && kind != sfFranchise) throw std::invalid_argument("demo: no such save file kind");
  std::vector<SlotPlan> table = PlanTable();
  const int64_t tableOffset = TableOffsetOf(kind);

  // A reading with the wrong adjustment must land in a neighbouring block:
  // names that 24576 has to miss may not sit in the first block, so they go
  // in after all the others. Names that 32768 has to miss are safe anywhere,
  // because the spare block follows the last one.
  struct NameRef {
    size_t Slot;
    size_t RefAt;  // 0: last name, 4: first name
    const std::string* Text;
    int32_t Adjustment;
  };
  std::vector<NameRef> plain;
  std::vector<NameRef> needsBlockBefore;
  for (size_t slot = 0; slot < table.size(); ++slot) {
    if (!table[slot].Player) continue;
    const DemoPlayer& p = *table[slot].Player;
    const NameRef last{slot, 0, &p.LastName, p.LastNameAdjustment};
    const NameRef first{slot, 4, &p.FirstName, p.FirstNameAdjustment};
    (p.LastNameAdjustment == kNameAdjustmentHigh ? needsBlockBefore : plain).push_back(last);
    const bool firstMissedLow = p.LastNameAdjustment == kNameAdjustmentLow && p.FirstNameAdjustment == kNameAdjustmentHigh;
    (firstMissedLow ? needsBlockBefore : plain).push_back(first);
  }

  NameArea names;
  auto place = [&](const NameRef& ref, bool afterFirstBlock) {
    const size_t at = names.Add(*ref.Text);
    if (afterFirstBlock && names.BlockOf(at) == 0)
      throw std::logic_error("demo: too few names to fill the first name block");
    const int64_t R = tableOffset + static_cast<int64_t>(ref.Slot) * kRecordSize;
    PutReference(table[ref.Slot].Record, ref.RefAt,
                 static_cast<int64_t>(at) - (R + static_cast<int64_t>(ref.RefAt) + ref.Adjustment));
  };
  for (const NameRef& ref : plain) place(ref, false);
  for (const NameRef& ref : needsBlockBefore) place(ref, true);

  std::vector<uint8_t> file = names.Finish();
  std::memcpy(file.data(), kHeaderText.data(), kHeaderText.size());
  const std::string_view marker = kind == sfRoster ? "QVLDEMO.ROS" : "QVLDEMO.FXG";
  std::memcpy(file.data() + kMarkerOffset, marker.data(), marker.size());
  for (size_t slot = 0; slot < table.size(); ++slot)
    std::memcpy(file.data() + tableOffset + slot * kRecordSize, table[slot].Record.data(), kRecordSize);
  return file;
}

}  // namespace qvl
