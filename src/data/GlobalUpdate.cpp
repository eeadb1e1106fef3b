#include "data/GlobalUpdate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_set>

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

int64_t ComputedValue(int current, int v, UpdateType type) {
  // Sums in 64 bits: a value box may hold any int, and the limits must see
  // the true sum, not a wrapped one.
  switch (type) {
    case UpdateType::utPercentage: return int64_t{current} + RoundedPercentage64(current, v);
    case UpdateType::utEqual: return int64_t{current} + v;
    case UpdateType::utFixed: break;
  }
  return v;
}

int LimitedValue(int64_t computed, int lo, int hi, AttributeRange range) {
  int64_t value = computed;
  if (value > hi) value = hi;
  if (value < lo) value = lo;
  // Not std::clamp: a range with min above max must not be undefined.
  if (value > range.MaxAttributeValue) value = range.MaxAttributeValue;
  if (value < range.MinAttributeValue) value = range.MinAttributeValue;
  return static_cast<int>(value);
}

int UpdatedValue(int current, int v, UpdateType type, int lo, int hi, AttributeRange range) {
  return LimitedValue(ComputedValue(current, v, type), lo, hi, range);
}

void UpdateAttribute(Player& player, int number, int v, UpdateType type, int lo, int hi,
                     AttributeRange range) {
  ApplyPlan(PlanUpdate({&player}, {number}, v, type, lo, hi, range));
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
  ApplyPlan(PlanUpdate(players, attributes, v, type, lo, hi, range));
}

UpdatePlan PlanUpdate(const std::vector<Player*>& players, const std::set<int>& attributes, int v,
                      UpdateType type, int lo, int hi, AttributeRange range) {
  std::vector<int> numbers;
  for (int number : attributes)
    if (number >= 1 && number <= kAttributeCount) numbers.push_back(number);

  // The arithmetic and the limits depend on the stored value alone, and
  // stored values are bytes: each of those is worked out once, not once per
  // player and attribute (every attribute of a roster is some 47,000).
  struct Outcome {
    int64_t Computed;
    int New;
  };
  constexpr int kTabled = 256;
  std::array<Outcome, kTabled> outcomes;
  for (int old = 0; old < kTabled; ++old) {
    const int64_t computed = ComputedValue(old, v, type);
    outcomes[static_cast<size_t>(old)] = {computed, LimitedValue(computed, lo, hi, range)};
  }

  UpdatePlan plan;
  plan.Values.reserve(players.size() * numbers.size());
  // A player named twice must not get +10% twice; the set only grows when a
  // list names a player more than once, which a selection rarely does.
  std::unordered_set<const Player*> planned;
  planned.reserve(players.size());
  for (Player* player : players) {
    if (!planned.insert(player).second) continue;
    bool changes = false;
    for (int number : numbers) {
      PlannedValue& value = plan.Values.emplace_back();
      value.Target = player;
      value.Attribute = number;
      value.Old = player->GetAttribute(number);
      if (value.Old >= 0 && value.Old < kTabled) {
        const Outcome& outcome = outcomes[static_cast<size_t>(value.Old)];
        value.Computed = outcome.Computed;
        value.New = outcome.New;
      } else {
        value.Computed = ComputedValue(value.Old, v, type);
        value.New = LimitedValue(value.Computed, lo, hi, range);
      }
      if (value.Lowered()) ++plan.Lowered;
      if (value.Raised()) ++plan.Raised;
      if (value.Changes()) {
        ++plan.ChangedValues;
        changes = true;
      } else {
        ++plan.Unchanged;
      }
    }
    if (changes) ++plan.Players;
  }
  return plan;
}

void ApplyPlan(const UpdatePlan& plan) {
  for (const PlannedValue& value : plan.Values) value.Target->SetAttribute(value.Attribute, value.New);
}

}  // namespace qvl
