#include "data/AttributeStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace qvl {

namespace {

// Stored attributes are bytes, so counts over the span of the values do the
// work of sorting in one pass; values set far apart (any int fits a field
// in memory) take the general path.
constexpr int64_t kMaxCountingSpan = 1024;

// The one formula of the quantiles, for values in order that valueAt(k)
// gives (k = 0..n-1): sorted lists and counted values alike.
template <class ValueAt>
double QuantileOf(size_t n, double p, ValueAt valueAt) {
  if (n == 0) return 0;
  const double position = std::clamp(p, 0.0, 1.0) * static_cast<double>(n - 1);
  const size_t k = static_cast<size_t>(std::floor(position));
  if (k + 1 >= n) return valueAt(n - 1);
  const double f = position - static_cast<double>(k);
  const double low = valueAt(k);
  return low + f * (valueAt(k + 1) - low);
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

// The summary of count values whose tally counts[i] says how many equal
// low + i, and whose sum is sum.
ValueSummary SummarizeCounts(std::span<const int> counts, int low, int count, int64_t sum) {
  ValueSummary summary;
  if (count == 0) return summary;
  const auto valueAt = [&](size_t rank) {
    size_t seen = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
      seen += static_cast<size_t>(counts[i]);
      if (seen > rank) return static_cast<double>(int64_t{low} + static_cast<int64_t>(i));
    }
    return static_cast<double>(int64_t{low} + static_cast<int64_t>(counts.size()) - 1);
  };
  const size_t n = static_cast<size_t>(count);
  summary.Count = count;
  summary.Min = valueAt(0);
  summary.Q1 = QuantileOf(n, 0.25, valueAt);
  summary.Median = QuantileOf(n, 0.5, valueAt);
  summary.Q3 = QuantileOf(n, 0.75, valueAt);
  summary.Max = valueAt(n - 1);
  summary.Mean = static_cast<double>(sum) / static_cast<double>(count);
  summary.Sum = sum;
  return summary;
}

}  // namespace

double Quantile(const std::vector<int>& sorted, double p) {
  return QuantileOf(sorted.size(), p, [&](size_t k) { return static_cast<double>(sorted[k]); });
}

ValueSummary Summarize(std::vector<int> values) {
  std::sort(values.begin(), values.end());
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
  RosterStatistics statistics;
  statistics.Players = static_cast<int>(players.size());
  statistics.All.Count = statistics.Players;

  // Group g of the sorted position codes for each player; the last row of
  // every table below is "all players".
  std::vector<int> codes;
  for (const Player* player : players) codes.push_back(player->Position);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  const size_t groups = codes.size();
  std::vector<size_t> groupOf(players.size());
  for (size_t i = 0; i < players.size(); ++i)
    groupOf[i] = static_cast<size_t>(std::lower_bound(codes.begin(), codes.end(), players[i]->Position) - codes.begin());
  statistics.Groups.resize(groups);
  for (size_t g = 0; g < groups; ++g) statistics.Groups[g].Position = codes[g];
  for (size_t g : groupOf) ++statistics.Groups[g].Count;
  if (players.empty()) return statistics;

  // Each player's attributes are read once, into one column per attribute.
  const size_t n = players.size();
  std::vector<int> columns(n * kAttributeCount);
  for (size_t i = 0; i < n; ++i)
    for (int a = 1; a <= kAttributeCount; ++a)
      columns[static_cast<size_t>(a - 1) * n + i] = players[i]->GetAttribute(a);

  const auto summaryOf = [&](size_t row, size_t a) -> ValueSummary& {
    return row < groups ? statistics.Groups[row].Attributes[a] : statistics.All.Attributes[a];
  };
  std::vector<int> counts;
  std::vector<int64_t> sums(groups + 1);
  for (size_t a = 0; a < kAttributeCount; ++a) {
    const std::span<const int> column(columns.data() + a * n, n);
    const auto [lowest, highest] = std::minmax_element(column.begin(), column.end());
    const int low = *lowest;
    const int64_t span = int64_t{*highest} - low + 1;
    if (span > kMaxCountingSpan) {
      std::vector<std::vector<int>> values(groups + 1);
      for (size_t i = 0; i < n; ++i) {
        values[groupOf[i]].push_back(column[i]);
        values[groups].push_back(column[i]);
      }
      for (size_t row = 0; row <= groups; ++row) summaryOf(row, a) = Summarize(std::move(values[row]));
      continue;
    }
    const size_t width = static_cast<size_t>(span);
    counts.assign((groups + 1) * width, 0);
    std::fill(sums.begin(), sums.end(), 0);
    for (size_t i = 0; i < n; ++i) {
      ++counts[groupOf[i] * width + static_cast<size_t>(int64_t{column[i]} - low)];
      sums[groupOf[i]] += column[i];
    }
    // All players: the groups' counts and sums added up.
    for (size_t g = 0; g < groups; ++g) {
      for (size_t at = 0; at < width; ++at) counts[groups * width + at] += counts[g * width + at];
      sums[groups] += sums[g];
    }
    for (size_t row = 0; row <= groups; ++row) {
      const int count = row < groups ? statistics.Groups[row].Count : statistics.All.Count;
      summaryOf(row, a) =
          SummarizeCounts(std::span<const int>(counts.data() + row * width, width), low, count, sums[row]);
    }
  }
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
