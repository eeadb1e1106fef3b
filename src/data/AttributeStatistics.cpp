#include "data/AttributeStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace qvl {

namespace {

// Stored attributes are bytes, so a counting sort over the span of the
// values does the work of std::sort in one pass; a player whose values were
// set far apart (any int fits a field in memory) takes the general path.
constexpr int64_t kMaxCountingSpan = 1024;

void SortValues(std::vector<int>& values) {
  if (values.size() < 64) {
    std::sort(values.begin(), values.end());
    return;
  }
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  const int low = *lowest;
  const int64_t span = int64_t{*highest} - low + 1;
  if (span > kMaxCountingSpan) {
    std::sort(values.begin(), values.end());
    return;
  }
  std::vector<int> counts(static_cast<size_t>(span), 0);
  for (int value : values) ++counts[static_cast<size_t>(int64_t{value} - low)];
  size_t at = 0;
  for (size_t i = 0; i < counts.size(); ++i)
    for (int c = 0; c < counts[i]; ++c) values[at++] = static_cast<int>(low + static_cast<int64_t>(i));
}

ValueSummary SummarizeSorted(const std::vector<int>& sorted) {
  ValueSummary summary;
  if (sorted.empty()) return summary;
  int64_t sum = 0;
  for (int value : sorted) sum += value;
  summary.Count = static_cast<int>(sorted.size());
  summary.Min = sorted.front();
  summary.Q1 = Quantile(sorted, 0.25);
  summary.Median = Quantile(sorted, 0.5);
  summary.Q3 = Quantile(sorted, 0.75);
  summary.Max = sorted.back();
  summary.Mean = static_cast<double>(sum) / static_cast<double>(sorted.size());
  summary.Sum = sum;
  return summary;
}

GroupStatistics Group(int position, const std::vector<const Player*>& players) {
  GroupStatistics group;
  group.Position = position;
  group.Count = static_cast<int>(players.size());
  if (players.empty()) return group;
  std::vector<int> values(players.size());
  for (int n = 1; n <= kAttributeCount; ++n) {
    for (size_t i = 0; i < players.size(); ++i) values[i] = players[i]->GetAttribute(n);
    SortValues(values);
    group.Attributes[static_cast<size_t>(n - 1)] = SummarizeSorted(values);
  }
  return group;
}

}  // namespace

double Quantile(const std::vector<int>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double position = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  const size_t k = static_cast<size_t>(std::floor(position));
  if (k + 1 >= sorted.size()) return sorted.back();
  const double f = position - static_cast<double>(k);
  return sorted[k] + f * (static_cast<double>(sorted[k + 1]) - sorted[k]);
}

ValueSummary Summarize(std::vector<int> values) {
  SortValues(values);
  return SummarizeSorted(values);
}

double RoundedMean(const ValueSummary& summary) {
  if (summary.Count == 0) return 0;
  // In hundredths, from the exact sum: a mean such as 0.125 must round up
  // however the division happens to land in binary.
  const int64_t n = summary.Count;
  const int64_t scaled = std::llabs(summary.Sum) * 100;
  const int64_t hundredths = (2 * scaled + n) / (2 * n);
  return static_cast<double>(summary.Sum < 0 ? -hundredths : hundredths) / 100.0;
}

RosterStatistics ComputeStatistics(const std::vector<const Player*>& players) {
  std::map<int, std::vector<const Player*>> byPosition;
  for (const Player* player : players) byPosition[player->Position].push_back(player);
  RosterStatistics statistics;
  statistics.Players = static_cast<int>(players.size());
  statistics.Groups.reserve(byPosition.size());
  for (const auto& [position, group] : byPosition) statistics.Groups.push_back(Group(position, group));
  statistics.All = Group(-1, players);
  return statistics;
}

std::vector<int> AttributeValues(const std::vector<const Player*>& players, int number) {
  std::vector<int> values;
  values.reserve(players.size());
  for (const Player* player : players) values.push_back(player->GetAttribute(number));
  return values;
}

std::vector<int> Histogram(const std::vector<int>& values, int binWidth, int maxValue) {
  if (binWidth <= 0) return {};
  const int last = std::max(maxValue, 0) / binWidth;
  std::vector<int> bins(static_cast<size_t>(last) + 1, 0);
  for (int value : values) ++bins[static_cast<size_t>(std::clamp(value < 0 ? 0 : value / binWidth, 0, last))];
  return bins;
}

}  // namespace qvl
