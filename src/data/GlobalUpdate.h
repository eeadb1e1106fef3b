// The arithmetic of the global attribute editor, without any widget, so the
// editor's dialog and `qvl global` change players in exactly the same way.
#pragma once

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

// Applies UpdatedValue to attribute number of player (GetAttribute /
// SetAttribute; numbers outside 1..31 change nothing).
void UpdateAttribute(Player& player, int number, int v, UpdateType type, int lo, int hi,
                     AttributeRange range);

// The players of all whose tier code is in tiers and whose position code is
// in positions, in list order (the all-players mode).
std::vector<Player*> ChoosePlayers(const PlayerList& all, const std::set<int>& tiers,
                                       const std::set<int>& positions);

// Runs UpdateAttribute for every player and every attribute number of
// attributes (in ascending order), players in the order given (none null).
// Each player's attributes are recomputed from their values at that moment.
void ApplyUpdate(const std::vector<Player*>& players, const std::set<int>& attributes, int v,
                 UpdateType type, int lo, int hi, AttributeRange range);

}  // namespace qvl
