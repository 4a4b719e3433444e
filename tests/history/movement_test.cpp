/*
 * Exercises MarketMovement, an in-memory series of figures per match filled with Add and read
 * through Of, Glance and Movers. Of gives one selection's opening, current odds, change in
 * percent, money added since the previous market and over 15 and 60 minutes, and a steam flag;
 * Glance fills every selection at once for a window, and Movers ranks the selections of all
 * matches. Odds are in thousandths and times in seconds.
 */
#include "history/movement.h"

#include <gtest/gtest.h>

namespace zelko::history {
namespace {

constexpr std::int64_t kT0 = 1'797'163'200;
// Indexes into the figures' selection arrays.
constexpr std::size_t kW1 = 0, kX = 1, kW2 = 2, kO25 = 7;

// 1X2 figures: odds in thousandths, money on W1, X, W2.
SnapshotFigures Market(std::int32_t w1, std::int32_t x, std::int32_t w2, std::int64_t m1,
                       std::int64_t mx, std::int64_t m2) {
  // Every other field keeps its default, kO25's odds among them.
  SnapshotFigures f;
  f.odds[kW1] = w1;
  f.odds[kX] = x;
  f.odds[kW2] = w2;
  f.money[kW1] = m1;
  f.money[kX] = mx;
  f.money[kW2] = m2;
  return f;
}

// There are 19 snapshots, for i from 0 to 18, and now is the last of them. W1 goes from 2000 to
// 1820, so the change is -180/2000 = -9 %; the money is 2800 now, 2700 one snapshot before, 2500
// fifteen minutes before and 1600 sixty minutes before, giving 100, 300 and 1200.
TEST(Movement, OpeningChangeAndMoneyAddedOverTheWindows) {
  MarketMovement movement;
  // Every five minutes for an hour and a half, 100 more on W1 and the odds a little shorter.
  for (int i = 0; i <= 18; ++i) {
    movement.Add("7", kT0 + 300 * i, Market(2000 - 10 * i, 3400, 3600, 1000 + 100 * i, 500, 500));
  }
  const std::int64_t now = kT0 + 300 * 18;
  const SelectionMovement w1 = movement.Of("7", kW1, now);
  EXPECT_EQ(w1.opening, 2000);
  EXPECT_EQ(w1.odds, 1820);
  EXPECT_DOUBLE_EQ(w1.change, -9.0);
  EXPECT_EQ(w1.addedSincePrevious, 100);
  EXPECT_EQ(w1.added15, 300);
  EXPECT_EQ(w1.added60, 1200);
  const SelectionMovement x = movement.Of("7", kX, now);
  EXPECT_EQ(x.opening, 3400);
  EXPECT_DOUBLE_EQ(x.change, 0.0);
  EXPECT_EQ(x.added60, 0);
  // An unknown match gives zero figures.
  EXPECT_EQ(movement.Of("unknown", kW1, now).opening, 0);
}

// X's money rises by 7 a snapshot, so over the three snapshots of 15 minutes it gains 21. For an
// unknown match Glance returns false and leaves the struct as it was, which the value 1 put in
// beforehand shows.
TEST(Movement, AGlanceAgreesWithEachSelectionsMovement) {
  MarketMovement movement;
  for (int i = 0; i <= 18; ++i) {
    movement.Add("7", kT0 + 300 * i,
                 Market(2000 - 10 * i, 3400 + 20 * i, 3600, 1000 + 100 * i, 500 + 7 * i, 500));
  }
  const std::int64_t now = kT0 + 300 * 18;
  MarketGlance glance;
  ASSERT_TRUE(movement.Glance("7", now, 15 * 60, glance));
  for (std::size_t s : {kW1, kX, kW2, kO25}) {
    const SelectionMovement one = movement.Of("7", s, now);
    EXPECT_EQ(glance.opening[s], one.opening) << s;
    EXPECT_EQ(glance.odds[s], one.odds) << s;
    EXPECT_EQ(glance.added[s], one.added15) << s;
  }
  EXPECT_EQ(glance.money[kW1], 2800);
  EXPECT_EQ(glance.added[kX], 21);
  ASSERT_TRUE(movement.Glance("7", now, 60 * 60, glance));
  EXPECT_EQ(glance.added[kW1], 1200);
  MarketGlance untouched;
  untouched.odds[kW1] = 1;
  EXPECT_FALSE(movement.Glance("unknown", now, 15 * 60, untouched));
  EXPECT_EQ(untouched.odds[kW1], 1);
}

// Only the minute changes in the four later snapshots, so the point before them is the 1000
// snapshot, and 1500 - 1000 = 500.
TEST(Movement, ASnapshotWithTheSameMarketAddsNoPoint) {
  MarketMovement movement;
  movement.Add("7", kT0, Market(2000, 3400, 3600, 1000, 500, 500));
  movement.Add("7", kT0 + 300, Market(1900, 3400, 3600, 1500, 500, 500));
  for (int minute = 1; minute <= 4; ++minute) {
    SnapshotFigures live = Market(1900, 3400, 3600, 1500, 500, 500);
    live.minute = std::to_string(minute);
    movement.Add("7", kT0 + 300 + 60 * minute, live);
  }
  // "Since the previous snapshot" is the previous market, not the previous minute.
  EXPECT_EQ(movement.Of("7", kW1, kT0 + 540).addedSincePrevious, 500);
}

// The opening is 1950, the first odds kO25 is given, not the default it had in the first snapshot.
TEST(Movement, OpeningIsTheFirstOddsASelectionHad) {
  MarketMovement movement;
  SnapshotFigures first = Market(2000, 3400, 3600, 0, 0, 0);
  movement.Add("7", kT0, first);
  SnapshotFigures later = first;
  later.odds[kO25] = 1950;
  movement.Add("7", kT0 + 300, later);
  later.odds[kO25] = 1800;
  movement.Add("7", kT0 + 600, later);
  EXPECT_EQ(movement.Of("7", kO25, kT0 + 600).opening, 1950);
}

struct SteamCase {
  const char* name;
  std::int32_t oddsAfter;   // W1 odds at the end; 2000 at the start
  std::int64_t moneyAfter;  // W1 money at the end; 1000 of 3000 at the start
  std::int64_t minutes;     // how long the move took
  bool steam;
};

// Shortening by exactly 5 % counts, 4.5 % does not. W1's share goes from 1000/3000 to 1600/3600,
// up 11 points, while 1200/3200 is up only 4.2; the same move over 90 minutes is not steam, and
// longer odds never are.
TEST(Movement, SteamNeedsShorterOddsAndARisingShareWithinTheWindow) {
  const std::vector<SteamCase> cases{
      // 1000/3000 = 33.3 % of the money; 1600/3600 = 44.4 %.
      {"shortened 10 %, share up 11 points in 20 minutes", 1800, 1600, 20, true},
      {"shortened exactly 5 %, share up 11 points", 1900, 1600, 20, true},
      {"shortened 4.5 %", 1910, 1600, 20, false},
      {"share up 4.2 points only", 1800, 1200, 20, false},
      {"drifted, share up", 2200, 1600, 20, false},
      {"the same move spread over 90 minutes", 1800, 1600, 90, false},
  };
  for (const SteamCase& c : cases) {
    // A refresh every five minutes, the move spread evenly over them.
    MarketMovement movement;
    // A 20-minute case gives 4 steps at 0, 300, 600, 900 and 1200 seconds; the integer division
    // reaches oddsAfter and moneyAfter exactly at the last step, and the query time is that
    // step's.
    const std::int64_t steps = c.minutes / 5;
    for (std::int64_t s = 0; s <= steps; ++s) {
      const auto odds = static_cast<std::int32_t>(2000 + (c.oddsAfter - 2000) * s / steps);
      movement.Add("7", kT0 + 300 * s,
                   Market(odds, 3400, 3600, 1000 + (c.moneyAfter - 1000) * s / steps, 1000, 1000));
    }
    EXPECT_EQ(movement.Of("7", kW1, kT0 + 60 * c.minutes).steam, c.steam) << c.name;
  }
}

// b puts 8000 on W2 and ranks first; a adds 500 with odds 5 % shorter; c adds nothing but X goes
// from 3400 to 3000. The limit cuts the list to its first entries.
TEST(Movement, MoversRankByMoneyAddedThenByOddsMoved) {
  MarketMovement movement;
  movement.Add("a", kT0, Market(2000, 3400, 3600, 1000, 1000, 1000));
  movement.Add("b", kT0, Market(2000, 3400, 3600, 1000, 1000, 1000));
  movement.Add("c", kT0, Market(2000, 3400, 3600, 1000, 1000, 1000));
  movement.Add("a", kT0 + 600, Market(1900, 3400, 3600, 1500, 1000, 1000));
  movement.Add("b", kT0 + 600, Market(2000, 3400, 3600, 1000, 1000, 9000));
  movement.Add("c", kT0 + 600, Market(2000, 3000, 3600, 1000, 1000, 1000));
  const auto movers = movement.Movers(kT0 + 600, 15 * 60, 10);
  ASSERT_EQ(movers.size(), 3U);
  EXPECT_EQ(movers[0].match, "b");
  EXPECT_EQ(movers[0].selection, kW2);
  EXPECT_EQ(movers[0].added, 8000);
  EXPECT_EQ(movers[1].match, "a");
  EXPECT_EQ(movers[1].added, 500);
  EXPECT_DOUBLE_EQ(movers[1].change, -5.0);
  EXPECT_EQ(movers[2].match, "c");
  EXPECT_EQ(movers[2].selection, kX);
  EXPECT_EQ(movers[2].added, 0);
  EXPECT_EQ(movement.Movers(kT0 + 600, 15 * 60, 1).size(), 1U);
  // Two hours on, no money came within the window; the odds moves stay.
  const auto later = movement.Movers(kT0 + 600 + 7200, 15 * 60, 10);
  ASSERT_EQ(later.size(), 2U);
  EXPECT_EQ(later[0].added, 0);
  EXPECT_EQ(later[0].match, "c");
}

}  // namespace
}  // namespace zelko::history
