// Distributions of the 31 attributes over a set of players: per position and
// for all of them together, the five-number summary and the mean of each
// attribute, and histograms for the charts. `qvl stats`, the attribute
// charts and the global editor's preview all read these, so a figure the
// command line prints is the figure the editor draws.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/Player.h"

namespace qvl {

// The summary of one attribute over some players. Quartiles and median
// interpolate linearly between closest ranks (spreadsheets' QUARTILE.INC).
// Values are the stored numbers, whatever the attribute range.
struct ValueSummary {
  int Count = 0;
  double Min = 0;
  double Q1 = 0;
  double Median = 0;
  double Q3 = 0;
  double Max = 0;
  double Mean = 0;  // unrounded; outputs round it (RoundedMean)
  int64_t Sum = 0;  // of the values, so the rounding of the mean is exact
};

// The p-quantile (0 <= p <= 1) of sorted values, which must not be empty:
// x[k] + f * (x[k+1] - x[k]) with k + f = p * (n - 1). (A p outside 0..1
// counts as the nearer end; no values give 0.)
double Quantile(const std::vector<int>& sorted, double p);

// The summary of values in any order (Count 0 and zeros when empty).
ValueSummary Summarize(std::vector<int> values);

// The mean rounded to 2 decimals, half away from zero (62.425 gives 62.43,
// -0.125 gives -0.13), computed from Sum and Count, so a tie is never lost
// to binary fractions. What every output shows as the mean.
double RoundedMean(const ValueSummary& summary);

// The players of one position code (or all players), with a summary per
// attribute: Attributes[n - 1] is attribute n.
struct GroupStatistics {
  int Position = -1;  // -1 for "all players"
  int Count = 0;
  std::array<ValueSummary, kAttributeCount> Attributes{};
};

struct RosterStatistics {
  int Players = 0;
  std::vector<GroupStatistics> Groups;  // ascending position code, only codes that have players
  GroupStatistics All;                  // Position -1
};

RosterStatistics ComputeStatistics(const std::vector<const Player*>& players);

// The stored values of attribute number (1..31) of players, in their order.
std::vector<int> AttributeValues(const std::vector<const Player*>& players, int number);

// Counts of values in bins of binWidth (> 0) starting at 0: bin i counts
// values in [i * binWidth, (i + 1) * binWidth). There are enough bins for
// maxValue; a value above it lands in the last bin, one below 0 in the first.
// A binWidth of 0 or less gives no bins.
std::vector<int> Histogram(const std::vector<int>& values, int binWidth, int maxValue);

}  // namespace qvl
