// The figures qvl stats prints and the charts draw: quartiles by linear
// interpolation, the rounded mean, groups by position code, histogram bins.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/AttributeStatistics.h"
#include "data/MemoryStream.h"

namespace qvl {
namespace {

// Quartiles interpolate linearly between sorted ranks at position p * (count - 1). For {4, 1, 3,
// 2}, sorted to 1, 2, 3, 4, Q1 sits at 0.75, giving 1 + 0.75 * (2 - 1) = 1.75. The median sits at
// 1.5, giving 2.5, and Q3 at 2.25, giving 3.25.
TEST(AttributeStatistics, SummaryInterpolatesBetweenClosestRanks) {
  struct Case {
    std::vector<int> Values;
    ValueSummary Expected;
  };
  // {Count, Min, Q1, Median, Q3, Max, Mean, Sum}
  const Case cases[] = {
      {{3, 1, 2}, {3, 1, 1.5, 2, 2.5, 3, 2, 6}},                       // odd count, any order
      {{4, 1, 3, 2}, {4, 1, 1.75, 2.5, 3.25, 4, 2.5, 10}},             // even count
      {{40, 99, 55, 70, 71, 63}, {6, 40, 57, 66.5, 70.75, 99, 66.33333333333333, 398}},
      {{7}, {1, 7, 7, 7, 7, 7, 7, 7}},                                  // one player
      {{5, 1, 5, 5}, {4, 1, 4, 5, 5, 5, 4, 16}},                        // ties
      {{0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0, 0, 0}},
      {{120, 99, 127, 0}, {4, 0, 74.25, 109.5, 121.75, 127, 86.5, 346}},  // stored values above 99 stay
      {{}, {}},
  };
  for (const Case& c : cases) {
    // An empty input must give the default summary, with every figure zero.
    const ValueSummary s = Summarize(c.Values);
    const ValueSummary& e = c.Expected;
    SCOPED_TRACE(::testing::PrintToString(c.Values));
    EXPECT_EQ(s.Count, e.Count);
    EXPECT_DOUBLE_EQ(s.Min, e.Min);
    EXPECT_DOUBLE_EQ(s.Q1, e.Q1);
    EXPECT_DOUBLE_EQ(s.Median, e.Median);
    EXPECT_DOUBLE_EQ(s.Q3, e.Q3);
    EXPECT_DOUBLE_EQ(s.Max, e.Max);
    EXPECT_DOUBLE_EQ(s.Mean, e.Mean);
    EXPECT_EQ(s.Sum, e.Sum);
  }
}

// p is clamped to 0..1. Position 0.9 * 2 = 1.8 lies between 20 and 40, so the result is 20 + 0.8 *
// 20 = 36. An empty list gives 0.
TEST(AttributeStatistics, QuantileAtTheEndsAndOutside) {
  const std::vector<int> sorted{10, 20, 40};
  EXPECT_EQ(Quantile(sorted, 0), 10);
  EXPECT_EQ(Quantile(sorted, 1), 40);
  EXPECT_DOUBLE_EQ(Quantile(sorted, 0.9), 36);
  EXPECT_EQ(Quantile(sorted, -1), 10);
  EXPECT_EQ(Quantile(sorted, 2), 40);
  EXPECT_EQ(Quantile({}, 0.5), 0);
}

TEST(AttributeStatistics, MeanRoundsHalfAwayFromZeroExactly) {
  struct Case {
    std::vector<int> Values;
    double Rounded;
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, 0}, 0.13},    // 0.125
      {{-1, 0, 0, 0, 0, 0, 0, 0}, -0.13},  // -0.125
      {{1, 0, 0}, 0.33},
      {{2, 0, 0}, 0.67},
      {{63, 62}, 62.5},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundedMean(Summarize(c.Values)), c.Rounded) << c.Rounded;

  // 12485 / 200 = 62.425 and 1 / 200 = 0.005, neither exact in binary.
  std::vector<int> values(200, 62);
  // 85 * 63 + 115 * 62 = 12485. The nearest double to 62.425 can lie on either side of the half,
  // yet the expected result is 62.43.
  for (int i = 0; i < 85; ++i) values[static_cast<size_t>(i)] = 63;
  EXPECT_EQ(RoundedMean(Summarize(values)), 62.43);
  std::vector<int> tiny(200, 0);
  tiny[0] = 1;
  EXPECT_EQ(RoundedMean(Summarize(tiny)), 0.01);
}

// Players with the given position codes and attribute n of player i set to
// value(i, n).
struct Roster {
  // Each player is built on a zeroed stream of one record's size, then given its position and
  // attributes 1 to kAttributeCount. Owned keeps the players alive, and Chosen holds plain
  // pointers in input order, as ComputeStatistics takes them.
  Roster(const std::vector<int>& positions, const std::function<int(int, int)>& value) {
    for (size_t i = 0; i < positions.size(); ++i) {
      MemoryStream stream(std::vector<uint8_t>(kRecordSize, 0));
      auto& p = Owned.emplace_back(std::make_unique<Player>(static_cast<int>(i), stream));
      p->Position = positions[i];
      for (int n = 1; n <= kAttributeCount; ++n) p->SetAttribute(n, value(static_cast<int>(i), n));
      Chosen.push_back(p.get());
    }
  }
  // Attribute n of player i is base[i] + n, so each attribute's figures differ.
  Roster(const std::vector<int>& positions, const std::vector<int>& base)
      : Roster(positions, [&](int i, int n) { return base[static_cast<size_t>(i)] + n; }) {}
  // Owned must outlive every use of Chosen, because Chosen points into it.
  std::vector<std::unique_ptr<Player>> Owned;
  std::vector<const Player*> Chosen;
};

// Groups follow ascending position codes. The players for code 3 have bases 10, 30 and 20, which
// sort to 10, 20, 30. So Min is 10 + n, the median is 20 + n, and Q1 = 15 + n at position 0.5.
// Across all five players the bases are 10, 20, 30, 50, 90: the median is 30 + n and the mean is
// 200 / 5 + n = 40 + n.
TEST(AttributeStatistics, GroupsFollowPositionCodesThatHavePlayers) {
  // A code without a name (200) is a group of its own, after the named ones.
  const Roster roster({3, 200, 0, 3, 3}, {10, 90, 50, 30, 20});
  const RosterStatistics s = ComputeStatistics(roster.Chosen);

  EXPECT_EQ(s.Players, 5);
  ASSERT_EQ(s.Groups.size(), 3u);
  EXPECT_EQ(s.Groups[0].Position, 0);
  EXPECT_EQ(s.Groups[0].Count, 1);
  EXPECT_EQ(s.Groups[1].Position, 3);
  EXPECT_EQ(s.Groups[1].Count, 3);
  EXPECT_EQ(s.Groups[2].Position, 200);
  // The group of all players uses position -1.
  EXPECT_EQ(s.All.Position, -1);
  EXPECT_EQ(s.All.Count, 5);

  for (int n : {1, 31}) {
    SCOPED_TRACE(n);
    const ValueSummary& wr = s.Groups[1].Attributes[static_cast<size_t>(n - 1)];
    EXPECT_EQ(wr.Count, 3);
    EXPECT_EQ(wr.Min, 10 + n);
    EXPECT_EQ(wr.Median, 20 + n);
    EXPECT_EQ(wr.Max, 30 + n);
    EXPECT_EQ(wr.Q1, 15 + n);
    const ValueSummary& all = s.All.Attributes[static_cast<size_t>(n - 1)];
    EXPECT_EQ(all.Count, 5);
    EXPECT_EQ(all.Median, 30 + n);
    EXPECT_EQ(all.Max, 90 + n);
    EXPECT_EQ(all.Mean, 40 + n);
  }
  // AttributeValues keeps player order and does not sort: attribute 2 is base + 2.
  EXPECT_EQ(AttributeValues(roster.Chosen, 2), (std::vector<int>{12, 92, 52, 32, 22}));

  // With no players there are no groups, yet All still has per-attribute summaries, each with a
  // count of 0.
  const RosterStatistics none = ComputeStatistics({});
  EXPECT_EQ(none.Players, 0);
  EXPECT_TRUE(none.Groups.empty());
  EXPECT_EQ(none.All.Count, 0);
  EXPECT_EQ(none.All.Attributes[0].Count, 0);
}

TEST(AttributeStatistics, GroupFiguresAreThoseOfTheGroupsSortedValues) {
  // Many players: the stored bytes are counted, attribute 5 (one value far
  // off) and attribute 6 (negative values) are sorted; every figure must be
  // what Summarize gives for the group's values.
  std::vector<int> positions;
  // Every 50th player, twelve in all, gets code 200. The others get (i * 7) % 17, which covers
  // codes 0 to 16, so there are 17 + 1 = 18 groups.
  for (int i = 0; i < 600; ++i) positions.push_back(i % 50 == 0 ? 200 : (i * 7) % 17);
  const Roster roster(positions, [](int i, int n) {
    if (n == 5 && i == 3) return 5000000;
    if (n == 6) return -(i * 13 % 40);
    return (i * 37 + n * 11) % 128;
  });
  const RosterStatistics s = ComputeStatistics(roster.Chosen);
  ASSERT_EQ(s.Groups.size(), 18u);
  std::vector<const GroupStatistics*> groups{&s.All};
  for (const GroupStatistics& g : s.Groups) groups.push_back(&g);
  // A negative position selects every player, which is how the All group is checked alongside the
  // others.
  for (const GroupStatistics* g : groups) {
    std::vector<const Player*> members;
    for (const Player* p : roster.Chosen)
      if (g->Position < 0 || p->Position == g->Position) members.push_back(p);
    ASSERT_EQ(g->Count, static_cast<int>(members.size()));
    for (int n = 1; n <= kAttributeCount; ++n) {
      SCOPED_TRACE(::testing::Message() << "position " << g->Position << ", attribute " << n);
      // The expected figures come from Summarize on the members' values, independent of
      // ComputeStatistics.
      const ValueSummary expected = Summarize(AttributeValues(members, n));
      const ValueSummary& got = g->Attributes[static_cast<size_t>(n - 1)];
      EXPECT_EQ(got.Count, expected.Count);
      EXPECT_EQ(got.Min, expected.Min);
      EXPECT_EQ(got.Q1, expected.Q1);
      EXPECT_EQ(got.Median, expected.Median);
      EXPECT_EQ(got.Q3, expected.Q3);
      EXPECT_EQ(got.Max, expected.Max);
      EXPECT_EQ(got.Sum, expected.Sum);
    }
  }
  // Index n - 1 holds attribute n. For attribute 6, player 3 gives -(39 % 40) = -39, the lowest
  // value.
  EXPECT_EQ(s.All.Attributes[4].Max, 5000000);
  EXPECT_EQ(s.All.Attributes[5].Min, -39);
}

// There are Max / Width + 1 bins starting at 0: width 10 with max 127 gives 13. Values below 0
// land in the first bin and values above Max in the last, so -4 goes to bin 0 while 127 and 130
// share bin 12. A width of 0 gives no bins.
TEST(AttributeStatistics, HistogramBinsStartAtZero) {
  struct Case {
    std::vector<int> Values;
    int Width, Max;
    std::vector<int> Bins;
  };
  const Case cases[] = {
      {{0, 9, 10, 99}, 10, 99, {2, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {{100, 127, 130, -4}, 10, 127, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},  // beyond lands at the ends
      {{5, 5, 99}, 100, 99, {3}},
      {{}, 25, 99, {0, 0, 0, 0}},
      {{1}, 0, 99, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Histogram(c.Values, c.Width, c.Max), c.Bins) << c.Width << " " << c.Max;
}

}  // namespace
}  // namespace qvl
