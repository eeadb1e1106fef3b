// The arithmetic of the global attribute editor and its choice of players.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <tuple>
#include <vector>

#include "data/SaveFile.h"
#include "data/GlobalUpdate.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using enum UpdateType;

// kNormal and kLarge are the two ranges AttributeRangeFor yields, 0..99 for false and 0..127 for
// true, as the first test checks. The later tests pass them by hand, so each case names its own
// ceiling.
constexpr AttributeRange kNormal{0, 99};
constexpr AttributeRange kLarge{0, 127};

TEST(GlobalUpdate, AttributeRange) {
  EXPECT_EQ(AttributeRangeFor(false).MinAttributeValue, 0);
  EXPECT_EQ(AttributeRangeFor(false).MaxAttributeValue, 99);
  EXPECT_EQ(AttributeRangeFor(true).MinAttributeValue, 0);
  EXPECT_EQ(AttributeRangeFor(true).MaxAttributeValue, 127);
}

TEST(GlobalUpdate, PercentageRoundsHalfToEvenOnBothSidesOfZero) {
  struct Case {
    int Value, Percent, Result;
  };
  // The last two rows multiply far past the range of int, yet the result saturates at INT_MAX or
  // INT_MIN instead of wrapping.
  const Case cases[] = {
      {45, 10, 4},   {55, 10, 6},   {65, 10, 6},   {35, 10, 4},    {25, 10, 2},   {60, 10, 6},
      {45, -10, -4}, {55, -10, -6}, {65, -10, -6}, {60, -10, -6},  {50, -1, 0},   {150, -1, -2},
      {99, -1, -1},  {7, -1, 0},    {1, 50, 0},    {3, 50, 2},     {0, 77, 0},    {99, 200, 198},
      {-3, 50, -2},  {-5, 10, 0},   {INT_MAX, INT_MAX, INT_MAX},   {INT_MIN, INT_MAX, INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundedPercentage(c.Value, c.Percent), c.Result) << c.Value << " * " << c.Percent << "%";
}

// UpdatedValue first computes a raw value: utPercentage adds the rounded percentage to Current,
// utEqual adds V and utFixed takes V. It then bounds that value to Lo..Hi with Lo applied last,
// then clips it into Range. For example, 95 + 9.5 ties to 105, which fits Hi 127 but is clipped to
// 99 by kNormal. Also, 66 + 6.6 rounds to 73.
TEST(GlobalUpdate, NewValueIsComputedThenLimitedThenClippedIntoTheRange) {
  struct Case {
    int Current, V;
    UpdateType Type;
    int Lo, Hi;
    AttributeRange Range;
    int Result;
  };
  const Case cases[] = {
      // Percentage, ties to even.
      {45, 10, utPercentage, 0, 99, kNormal, 49},
      {55, 10, utPercentage, 0, 99, kNormal, 61},
      {60, 10, utPercentage, 0, 99, kNormal, 66},
      {66, 10, utPercentage, 0, 99, kNormal, 73},
      {60, -10, utPercentage, 0, 99, kNormal, 54},
      {95, 10, utPercentage, 0, 127, kNormal, 99},
      {95, 10, utPercentage, 0, 127, kLarge, 105},
      // Equal.
      {60, 5, utEqual, 0, 62, kNormal, 62},
      {60, -200, utEqual, 0, 99, kNormal, 0},
      {39, 0, utEqual, 40, 60, kNormal, 40},
      {40, 0, utEqual, 40, 60, kNormal, 40},
      {50, 0, utEqual, 40, 60, kNormal, 50},
      {61, 0, utEqual, 40, 60, kNormal, 60},
      // Fixed: the limits apply as well.
      {10, 80, utFixed, 0, 99, kNormal, 80},
      {10, 120, utFixed, 0, 127, kLarge, 120},
      {10, 120, utFixed, 0, 127, kNormal, 99},
      {10, 80, utFixed, 0, 62, kNormal, 62},
      // A lower limit above the upper one wins, whatever the type.
      {50, 10, utPercentage, 70, 60, kNormal, 70},
      {99, 0, utEqual, 70, 60, kNormal, 70},
      {10, 20, utFixed, 70, 60, kNormal, 70},
      // Limits outside the range still end inside it.
      {50, 0, utEqual, 200, 300, kNormal, 99},
      {50, 0, utEqual, -50, -5, kNormal, 0},
      // Values at the edges of int do not wrap before they are clamped.
      {99, INT_MAX, utEqual, INT_MIN, INT_MAX, kLarge, 127},
      {0, INT_MIN, utEqual, INT_MIN, INT_MAX, kLarge, 0},
      {127, INT_MAX, utPercentage, INT_MIN, INT_MAX, kLarge, 127},
      {127, INT_MIN, utPercentage, INT_MIN, INT_MAX, kLarge, 0},
  };
  // The message prints every field of the failing case, with the update type as its integer.
  for (const Case& c : cases)
    EXPECT_EQ(UpdatedValue(c.Current, c.V, c.Type, c.Lo, c.Hi, c.Range), c.Result)
        << "current " << c.Current << ", v " << c.V << ", type " << static_cast<int>(c.Type) << ", lo "
        << c.Lo << ", hi " << c.Hi << ", max " << c.Range.MaxAttributeValue;
}

// A save whose players have the given tier and position codes, in this
// order, every attribute n set to 40 + n.
struct Players {
  // Player i goes to slot 2i + 1 (1, 3, 5, ...) and is named P0, P1, .... Tier, position and
  // attributes are then set on the players the SaveFile parsed, not in the fixture bytes, with
  // attribute n holding 40 + n (41..71).
  explicit Players(const std::vector<std::array<int, 2>>& tierAndPosition) {
    test::SaveFixture fixture(sfRoster, 11);
    for (size_t i = 0; i < tierAndPosition.size(); ++i)
      fixture.AddPlayer(static_cast<int>(2 * i + 1), "P" + std::to_string(i), "X");
    Save = std::make_unique<SaveFile>("global.ros", fixture.Bytes());
    for (size_t i = 0; i < tierAndPosition.size(); ++i) {
      Player& p = At(static_cast<int>(i));
      p.Tier = tierAndPosition[i][0];
      p.Position = tierAndPosition[i][1];
      for (int n = 1; n <= kAttributeCount; ++n) p.SetAttribute(n, 40 + n);
    }
  }
  // At returns a mutable Player even through a const Players, because const does not reach through
  // the unique_ptr. The tests rely on this to edit the players of a const fixture; At(i) is the
  // player set up from entry i.
  Player& At(int i) const { return *Save->Players.Items(i); }
  std::unique_ptr<SaveFile> Save;
};

// Player 4 (position 200) and player 6 (position 17) fall outside allPositions, and player 5 has
// tier 4, so tiers 1..3 pick players 1, 2 and 3. Results follow list order whatever order the tier
// and position sets are given in. An empty tier set or position set picks nobody.
TEST(GlobalUpdate, ChoosesPlayersByTierAndPositionCodeInListOrder) {
  const Players players({{0, 0}, {1, 10}, {2, 16}, {3, 3}, {1, 200}, {4, 0}, {2, 17}});
  // Codes 0..16 inclusive, so players whose codes are 17 and 200 are never chosen through this
  // set.
  std::set<int> allPositions;
  for (int code = 0; code <= 16; ++code) allPositions.insert(code);
  // pick turns list indexes into pointers to the save's own players, the form ChoosePlayers
  // returns.
  const auto pick = [&](std::vector<int> indexes) {
    std::vector<Player*> expected;
    for (int i : indexes) expected.push_back(&players.At(i));
    return expected;
  };

  EXPECT_EQ(ChoosePlayers(players.Save->Players, {1, 2, 3}, allPositions), pick({1, 2, 3}));
  EXPECT_EQ(ChoosePlayers(players.Save->Players, {0}, {0}), pick({0}));
  EXPECT_EQ(ChoosePlayers(players.Save->Players, {2, 1}, {16, 10}), pick({1, 2}));
  EXPECT_EQ(ChoosePlayers(players.Save->Players, {0, 1, 2, 3, 4}, {}), pick({}));
  EXPECT_EQ(ChoosePlayers(players.Save->Players, {}, allPositions), pick({}));
}

// Before the update every attribute n is 40 + n, and the expected value is UpdatedValue applied
// once. For example, attribute 3 goes 43 + 4.3 → 47 and attribute 31 goes 71 + 7.1 → 78.
TEST(GlobalUpdate, ApplyUpdateChangesOnlyTheChosenAttributesOfTheChosenPlayers) {
  const Players players({{1, 0}, {1, 0}, {1, 0}});
  Player& first = players.At(0);
  Player& third = players.At(2);
  // A copy, since auto deduces a value; it proves the unlisted middle player is left as it was.
  const auto untouched = players.At(1).Attributes;

  // Attribute numbers outside 1..31 (as a long attribute name file offers
  // them) change nothing; the first player listed twice is updated once,
  // from the values it had: a selection naming a player twice must not
  // give it +10% twice.
  ApplyUpdate({&first, &third, &first}, {0, 3, 20, 31, 32, 33}, 10, utPercentage, 0, 99, kNormal);

  for (int n = 1; n <= kAttributeCount; ++n) {
    const bool chosen = n == 3 || n == 20 || n == 31;
    const int once = UpdatedValue(40 + n, 10, utPercentage, 0, 99, kNormal);
    EXPECT_EQ(first.GetAttribute(n), chosen ? once : 40 + n) << n;
    EXPECT_EQ(third.GetAttribute(n), chosen ? once : 40 + n) << n;
  }
  // 60 × 10% = 6 gives 66. A second pass for the repeated entry would add 6.6 → 7 and give 73.
  EXPECT_EQ(first.GetAttribute(20), 66);  // 60 -> 66, not on to 73
  EXPECT_EQ(players.At(1).Attributes, untouched);

  // UpdateAttribute on its own ignores numbers 0 and 32 the same way, while number 1 with utFixed
  // 5 becomes 5.
  const auto before = third.Attributes;
  UpdateAttribute(third, 0, 5, utFixed, 0, 99, kNormal);
  UpdateAttribute(third, 32, 5, utFixed, 0, 99, kNormal);
  EXPECT_EQ(third.Attributes, before);
  UpdateAttribute(third, 1, 5, utFixed, 0, 99, kNormal);
  EXPECT_EQ(third.GetAttribute(1), 5);
}

// For each value, PlanUpdate records the old value, the raw Computed result and the limited New.
// Computed is int64 and may leave the range, e.g. −140 or 330. Lowered and Raised count the values
// that the limits or the range pulled down or up. A value can be Lowered yet unchanged: 62 + 5 =
// 67 is brought back to 62. With Lo 70 above Hi 60, an old 99 ends at 70 as lowered, while 50 ends
// at 70 as raised.
TEST(GlobalUpdate, PlanKeepsStoredComputedAndLimitedValue) {
  struct Case {
    int Old, V;
    UpdateType Type;
    int Lo, Hi;
    AttributeRange Range;
    int64_t Computed;
    int New;
    bool Lowered, Raised;
  };
  const Case cases[] = {
      {95, 10, utPercentage, 0, 99, kNormal, 105, 99, true, false},   // the range caps
      {95, 10, utPercentage, 0, 127, kLarge, 105, 105, false, false},
      {60, 10, utPercentage, 0, 62, kNormal, 66, 62, true, false},    // --max caps
      {60, -10, utPercentage, 58, 99, kNormal, 54, 58, false, true},  // --min raises
      {60, -200, utEqual, 0, 99, kNormal, -140, 0, false, true},      // the range raises
      {62, 5, utEqual, 0, 62, kNormal, 67, 62, true, false},          // lowered, yet unchanged
      {50, 0, utEqual, 0, 99, kNormal, 50, 50, false, false},
      {10, 80, utFixed, 0, 62, kNormal, 80, 62, true, false},
      {10, 120, utFixed, 0, 127, kNormal, 120, 99, true, false},
      {120, 0, utEqual, 0, 99, kNormal, 120, 99, true, false},        // stored above the range
      {300, 10, utPercentage, 0, 127, kLarge, 330, 127, true, false},  // beyond a byte (set in memory)
      {-5, 3, utEqual, 0, 99, kNormal, -2, 0, false, true},
      // --min above --max: the minimum wins, from above or from below.
      {99, 0, utEqual, 70, 60, kNormal, 99, 70, true, false},
      {50, 0, utEqual, 70, 60, kNormal, 50, 70, false, true},
      {10, 20, utFixed, 70, 60, kNormal, 20, 70, false, true},
  };
  // One player serves every case, and attribute 5 is reset to Old before each plan.
  const Players players({{1, 0}});
  Player& p = players.At(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "old " << c.Old << ", v " << c.V << ", type " << static_cast<int>(c.Type)
                                      << ", lo " << c.Lo << ", hi " << c.Hi);
    p.SetAttribute(5, c.Old);
    const UpdatePlan plan = PlanUpdate({&p}, {5}, c.V, c.Type, c.Lo, c.Hi, c.Range);
    ASSERT_EQ(plan.Values.size(), 1u);
    const PlannedValue& value = plan.Values[0];
    EXPECT_EQ(value.Target, &p);
    EXPECT_EQ(value.Attribute, 5);
    EXPECT_EQ(value.Old, c.Old);
    EXPECT_EQ(value.Computed, c.Computed);
    EXPECT_EQ(value.New, c.New);
    // The plan's New must agree with UpdatedValue, so planning and direct updates compute the same
    // thing.
    EXPECT_EQ(value.New, UpdatedValue(c.Old, c.V, c.Type, c.Lo, c.Hi, c.Range));
    EXPECT_EQ(plan.Lowered, c.Lowered ? 1 : 0);
    EXPECT_EQ(plan.Raised, c.Raised ? 1 : 0);
    // Players, ChangedValues and Unchanged depend only on whether New differs from Old, not on
    // whether a limit acted.
    const bool changes = c.New != c.Old;
    EXPECT_EQ(plan.Players, changes ? 1 : 0);
    EXPECT_EQ(plan.ChangedValues, changes ? 1 : 0);
    EXPECT_EQ(plan.Unchanged, changes ? 0 : 1);
    EXPECT_EQ(p.GetAttribute(5), c.Old) << "planning writes nothing";
  }
}

// Expected order: players as given with the repeated a dropped, then attributes ascending (3
// before 31 though listed 31 first), with 0 and 32 dropped. b already holds 10 in both attributes,
// so it yields two unchanged values and is not counted. That gives 2 players, 4 changes and 2
// unchanged.
TEST(GlobalUpdate, PlanRunsInPlayerThenAttributeOrderAndCountsWhatChanges) {
  const Players players({{1, 0}, {1, 3}, {2, 3}});
  Player& a = players.At(0);
  Player& b = players.At(1);
  Player& c = players.At(2);
  b.SetAttribute(3, 10);  // at the fixed value already
  b.SetAttribute(31, 10);

  // c before a, a named twice, numbers outside 1..31 left out.
  const UpdatePlan plan = PlanUpdate({&c, &a, &b, &a}, {32, 31, 3, 0}, 10, utFixed, 0, 99, kNormal);
  // Tuples of target, attribute, old and new let the whole plan compare in one assertion.
  std::vector<std::tuple<Player*, int, int, int>> got;
  for (const PlannedValue& v : plan.Values) got.emplace_back(v.Target, v.Attribute, v.Old, v.New);
  const std::vector<std::tuple<Player*, int, int, int>> expected{
      {&c, 3, 43, 10}, {&c, 31, 71, 10}, {&a, 3, 43, 10}, {&a, 31, 71, 10}, {&b, 3, 10, 10}, {&b, 31, 10, 10}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(plan.Players, 2);
  EXPECT_EQ(plan.ChangedValues, 4);
  EXPECT_EQ(plan.Unchanged, 2);
  EXPECT_EQ(plan.Lowered, 0);
  EXPECT_EQ(plan.Raised, 0);

  // Only the plan writes, and exactly its new values.
  EXPECT_EQ(a.GetAttribute(3), 43);
  // ApplyPlan writes only the planned values: attributes 3 and 31 become 10 on all three players,
  // and a's attribute 4 stays 44.
  ApplyPlan(plan);
  for (Player* p : {&a, &b, &c}) {
    EXPECT_EQ(p->GetAttribute(3), 10);
    EXPECT_EQ(p->GetAttribute(31), 10);
  }
  EXPECT_EQ(a.GetAttribute(4), 44);

  // A narrowed choice plans only its players.
  const UpdatePlan narrowed =
      PlanUpdate(ChoosePlayers(players.Save->Players, {1}, {3}), {1}, 5, utEqual, 0, 99, kNormal);
  ASSERT_EQ(narrowed.Values.size(), 1u);
  EXPECT_EQ(narrowed.Values[0].Target, &b);
  EXPECT_EQ(narrowed.Values[0].New, 46);

  // No players gives an empty plan with every count zero, even though attributes are named.
  const UpdatePlan empty = PlanUpdate({}, {1, 2}, 5, utEqual, 0, 99, kNormal);
  EXPECT_TRUE(empty.Values.empty());
  EXPECT_EQ(empty.Players + empty.ChangedValues + empty.Unchanged, 0);
}

}  // namespace
}  // namespace qvl
