#include "data/GlobalUpdate.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qvl {

namespace {

// Exact round-half-to-even of value * percent / 100. The product of two ints
// fits into 64 bits, so no step can overflow or lose a digit.
int64_t RoundedPercentage64(int64_t value, int64_t percent) {
  const int64_t product = value * percent;
  // Floor division, so the remainder lies in 0..99 also for negative
  // products and "half" means the same on both sides of zero.
  int64_t quotient = product / 100;
  int64_t remainder = product % 100;
  if (remainder < 0) {
    --quotient;
    remainder += 100;
  }
  if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) ++quotient;
  return quotient;
}

int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

}  // namespace

AttributeRange AttributeRangeFor(bool largeValues) { return {0, largeValues ? 127 : 99}; }

int RoundedPercentage(int value, int percent) { return ClampToInt(RoundedPercentage64(value, percent)); }

int UpdatedValue(int current, int v, UpdateType type, int lo, int hi, AttributeRange range) {
  // Sums in 64 bits: a value box may hold any int, and the clamps below must
  // see the true sum, not a wrapped one.
  int64_t value = v;
  switch (type) {
    case UpdateType::utPercentage: value = int64_t{current} + RoundedPercentage64(current, v); break;
    case UpdateType::utEqual: value = int64_t{current} + v; break;
    case UpdateType::utFixed: break;
  }
  if (value > hi) value = hi;
  if (value < lo) value = lo;
  // Not std::clamp: a range with min above max must not be undefined.
  if (value > range.MaxAttributeValue) value = range.MaxAttributeValue;
  if (value < range.MinAttributeValue) value = range.MinAttributeValue;
  return static_cast<int>(value);
}

void UpdateAttribute(Player& player, int number, int v, UpdateType type, int lo, int hi,
                     AttributeRange range) {
  if (number < 1 || number > kAttributeCount) return;
  player.SetAttribute(number, UpdatedValue(player.GetAttribute(number), v, type, lo, hi, range));
}

std::vector<Player*> ChoosePlayers(const PlayerList& all, const std::set<int>& tiers,
                                       const std::set<int>& positions) {
  std::vector<Player*> chosen;
  for (Player* player : all)
    if (tiers.contains(player->Tier) && positions.contains(player->Position)) chosen.push_back(player);
  return chosen;
}

void ApplyUpdate(const std::vector<Player*>& players, const std::set<int>& attributes, int v,
                 UpdateType type, int lo, int hi, AttributeRange range) {
  for (Player* player : players)
    for (int number : attributes) UpdateAttribute(*player, number, v, type, lo, hi, range);
}

}  // namespace qvl
