// The arithmetic of the global attribute editor, without any widget, so the
// editor's dialog and `qvl global` change players in exactly the same way.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "data/PlayerList.h"

namespace qvl {

enum class UpdateType { utPercentage = 0, utEqual = 1, utFixed = 2 };

// The range every attribute editor allows. AttributeRangeFor is the one
// place that sets it: 0..99, or 0..127 with the "large values" option.
struct AttributeRange {
  int MinAttributeValue = 0;
  int MaxAttributeValue = 0;
};
AttributeRange AttributeRangeFor(bool largeValues);

// round(value * percent / 100) with ties to the even number, exactly (no
// floating point), also for negative products: 45 * 10% gives 4, 55 * 10%
// gives 6, -45 * 10% gives -4. A result beyond int saturates.
int RoundedPercentage(int value, int percent);

// The new value of an attribute whose current value is current:
// Percentage: current + RoundedPercentage(current, v); Equal: current + v;
// Fixed: v. Then above hi becomes hi, then below lo becomes lo (so lo wins
// when lo > hi), then the result is clipped into range. The sums are formed
// in 64 bits, so no v overflows before it is clamped.
int UpdatedValue(int current, int v, UpdateType type, int lo, int hi, AttributeRange range);

// The two halves of UpdatedValue: the arithmetic alone (in 64 bits, before
// any limit), and the limits applied to its result.
int64_t ComputedValue(int current, int v, UpdateType type);
int LimitedValue(int64_t computed, int lo, int hi, AttributeRange range);

// Applies UpdatedValue to attribute number of player through a plan
// (numbers outside 1..31 change nothing).
void UpdateAttribute(Player& player, int number, int v, UpdateType type, int lo, int hi,
                     AttributeRange range);

// The players of all whose tier code is in tiers and whose position code is
// in positions, in list order (the all-players mode).
std::vector<Player*> ChoosePlayers(const PlayerList& all, const std::set<int>& tiers,
                                       const std::set<int>& positions);

// Plans UpdatedValue for every player and every attribute number of
// attributes (in ascending order), players in the order given (none null),
// and applies the plan: a player named twice is changed once, from the
// values it had before.
void ApplyUpdate(const std::vector<Player*>& players, const std::set<int>& attributes, int v,
                 UpdateType type, int lo, int hi, AttributeRange range);

// One chosen attribute of one chosen player in a global edit: the stored
// value, what the arithmetic gives before any limit, and the value after the
// minimum and maximum boxes and the attribute range.
struct PlannedValue {
  Player* Target = nullptr;
  int Attribute = 0;  // 1..31
  int Old = 0;
  int64_t Computed = 0;
  int New = 0;
  bool Lowered() const { return New < Computed; }  // the limits made it lower than the arithmetic
  bool Raised() const { return New > Computed; }   // the limits made it higher
  bool Changes() const { return New != Old; }
};

// A global edit computed before it writes anything. Values run in player
// order (as chosen), then attribute order. The counts: Players and Values
// count only what changes; Unchanged the chosen values that stay as they
// are; Lowered and Raised count by the rule above, changed or not.
struct UpdatePlan {
  std::vector<PlannedValue> Values;
  int Players = 0;
  int ChangedValues = 0;
  int Lowered = 0;
  int Raised = 0;
  int Unchanged = 0;
};

// The plan of ApplyUpdate's arguments, reading the players as they are now.
// A player chosen twice is planned once (the first time it is named);
// attribute numbers outside 1..31 are left out.
UpdatePlan PlanUpdate(const std::vector<Player*>& players, const std::set<int>& attributes, int v,
                      UpdateType type, int lo, int hi, AttributeRange range);

// Writes every New of plan. The only way a global edit writes.
void ApplyPlan(const UpdatePlan& plan);

}  // namespace qvl
