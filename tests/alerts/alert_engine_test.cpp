/*
 * Tests AlertEngine through its two paths. Event calls return an optional alert at once. Update
 * and Evaluate are the other path: Update records a match's odds and money at a time, and Evaluate
 * checks the spike, move and user rules against those records. Each test starts from Quiet and
 * enables only the kind under test, so an alert from any other kind would show up as a failure.
 * All times are seconds offset from kT0, and cooldowns and windows are written as multiples of
 * kMin. A match enters evaluation only through Update.
 */
#include "alerts/alert_engine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zelko::alerts {
namespace {

// The base time in seconds; every test works in offsets from it.
constexpr std::int64_t kT0 = 1'797'163'200;
constexpr std::int64_t kMin = 60;
// Indices into the three-way odds and money arrays, for the selections named W1, X and W2 in
// alerts.
constexpr std::size_t kW1 = 0, kX = 1, kW2 = 2;

// Settings with every kind off, so that a test hears only the kind it switches on.
AlertSettings Quiet() {
  AlertSettings s;
  // Only these kinds are switched off; s.rules stays as AlertSettings sets it, so tests that rely
  // on user rules assign them.
  for (KindSettings* kind : {&s.strangeBet, &s.bigBet, &s.goal, &s.kickOff, &s.fullTime,
                             &s.spike.kind, &s.move.kind, &s.verdict}) {
    kind->enabled = false;
  }
  return s;
}

// Odds are given in thousandths, so 2000 reads as 2.00 in alert texts; money is in whole units.
MatchFacts Facts(std::string id, std::int32_t w1, std::int32_t x, std::int32_t w2, std::int64_t m1,
                 std::int64_t mx, std::int64_t m2) {
  MatchFacts f;
  f.id = std::move(id);
  f.league = "England. Premier League";
  f.home = "Arsenal";
  f.away = "Chelsea";
  f.figures.status = "SOON";
  f.figures.odds[kW1] = w1;
  f.figures.odds[kX] = x;
  f.figures.odds[kW2] = w2;
  f.figures.money[kW1] = m1;
  f.figures.money[kX] = mx;
  f.figures.money[kW2] = m2;
  return f;
}

MatchFacts Live(std::string id, std::string minute, std::string score, std::string possession,
                std::string attacks) {
  // Live figures: odds 2.50, 3.30 and 2.60, and money 1000, 500 and 3000, so W2 holds 3000 of
  // 4500, which is 66.7 %.
  MatchFacts f = Facts(std::move(id), 2500, 3300, 2600, 1000, 500, 3000);
  f.figures.status = "LIVE";
  f.figures.minute = std::move(minute);
  f.figures.score = std::move(score);
  f.figures.statistics[0] = std::move(possession);
  f.figures.statistics[1] = std::move(attacks);
  // The third statistic holds shots on target, home:away, which the shots-on fields read.
  f.figures.statistics[2] = "4:1";
  return f;
}

std::vector<std::string> Keys(const std::vector<Alert>& alerts) {
  std::vector<std::string> keys;
  for (const Alert& a : alerts) {
    // Keys such as "spike 7 W2" let a whole list of alerts be compared in one EXPECT_EQ.
    keys.push_back(std::string(KindName(a.kind)) + " " + a.matchId + " " + a.selection);
  }
  return keys;
}

TEST(AlertEngine, StrangeBetOncePerMatchAndSelection) {
  AlertSettings s = Quiet();
  s.strangeBet.enabled = true;
  AlertEngine engine(s);
  // The label WIN1 comes back as the selection W1, as SelectionFromLabel maps it.
  const auto first = engine.StrangeBet("7", "Arsenal", "Chelsea", "WIN1", "2.10", 1500, kT0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, AlertKind::kStrangeBet);
  EXPECT_EQ(first->rule, "strangebet");
  EXPECT_EQ(first->matchId, "7");
  EXPECT_EQ(first->selection, "W1");
  EXPECT_EQ(first->time, kT0);
  EXPECT_EQ(first->text, "Arsenal - Chelsea: StrangeBet on W1 at 2.10, 1500 staked");
  // Again on the same selection: nothing, however late. Another selection: its own alert.
  EXPECT_FALSE(engine.StrangeBet("7", "Arsenal", "Chelsea", "WIN1", "2.05", 900, kT0 + 86400));
  EXPECT_TRUE(engine.StrangeBet("7", "Arsenal", "Chelsea", "O2.5", "1.90", 900, kT0 + 60));
  EXPECT_TRUE(engine.StrangeBet("8", "Ajax", "PSV", "WIN1", "2.10", 900, kT0 + 60));
}

TEST(AlertEngine, SignalCooldownLetsItFireAgainAfterwards) {
  AlertSettings s = Quiet();
  s.bigBet = {true, 30};
  AlertEngine engine(s);
  EXPECT_TRUE(engine.BigBet("7", "A", "B", "W2", "1.80", kT0));
  // With a 30-minute cooldown, a second alert at exactly 30 minutes fires. The next one counts
  // from that alert, so 31 minutes after the start is quiet.
  EXPECT_FALSE(engine.BigBet("7", "A", "B", "W2", "1.80", kT0 + 30 * kMin - 1));
  EXPECT_TRUE(engine.BigBet("7", "A", "B", "W2", "1.80", kT0 + 30 * kMin));
  EXPECT_FALSE(engine.BigBet("7", "A", "B", "W2", "1.80", kT0 + 31 * kMin));
}

TEST(AlertEngine, KindsSwitchedOffNeverFire) {
  // The favourite predicate says yes to every match, so scope cannot be what keeps these quiet.
  AlertEngine engine(Quiet(), [](std::string_view) { return true; });
  EXPECT_FALSE(engine.StrangeBet("7", "A", "B", "WIN1", "2.10", 1500, kT0));
  EXPECT_FALSE(engine.BigBet("7", "A", "B", "W1", "2.10", kT0));
  EXPECT_FALSE(engine.Goal("7", "A", "B", true, "12", "1:0", kT0));
  EXPECT_FALSE(engine.StatusChanged("7", "LIVE", kT0));
  EXPECT_FALSE(engine.StatusChanged("7", "FINISH", kT0));
  // 2.00 to 1.00 on W1 with 90000 added would be both a move and a spike if those kinds were on.
  engine.Update(Facts("7", 2000, 3000, 4000, 100, 100, 100), kT0);
  engine.Update(Facts("7", 1000, 3000, 9000, 90000, 100, 100), kT0 + 60);
  EXPECT_TRUE(engine.Evaluate(kT0 + 60).empty());
}

TEST(AlertEngine, EachGoalAlertsOnceAndTheScopeCanBeTheFavourites) {
  struct Case {
    RuleScope scope;
    bool favourite;
    bool alerts;
  };
  for (const Case c :
       {Case{RuleScope::kAll, false, true}, Case{RuleScope::kAll, true, true},
        Case{RuleScope::kFavourites, true, true}, Case{RuleScope::kFavourites, false, false}}) {
    SCOPED_TRACE(std::string(ScopeName(c.scope)) + (c.favourite ? " favourite" : " other"));
    AlertSettings s = Quiet();
    s.goal.enabled = true;
    s.goalScope = c.scope;
    // The predicate says yes only for match 7, and only in the cases marked favourite.
    AlertEngine engine(s, [&](std::string_view id) { return c.favourite && id == "7"; });
    const auto goal = engine.Goal("7", "Arsenal", "Chelsea", false, "23", "0:1", kT0);
    ASSERT_EQ(goal.has_value(), c.alerts);
    if (!c.alerts) continue;
    EXPECT_EQ(goal->kind, AlertKind::kGoal);
    // A false home flag names the away side as the scorer.
    EXPECT_EQ(goal->text, "Arsenal - Chelsea: goal Chelsea, 23' 0:1");
    // The same goal told again (a second live pass) is no new alert; the next goal is.
    EXPECT_FALSE(engine.Goal("7", "Arsenal", "Chelsea", false, "23", "0:1", kT0 + 10));
    EXPECT_TRUE(engine.Goal("7", "Arsenal", "Chelsea", true, "60", "1:1", kT0 + 20));
  }
}

TEST(AlertEngine, TwoGoalsOfASideInOnePassAreTwoAlerts) {
  AlertSettings s = Quiet();
  s.goal.enabled = true;
  AlertEngine engine(s);
  EXPECT_TRUE(engine.Goal("7", "A", "B", true, "10", "1:0", kT0));
  // 1:0 to 3:1 in one pass: two home goals and an away goal, each told with the score after.
  EXPECT_TRUE(engine.Goal("7", "A", "B", true, "63", "3:1", kT0 + 60));
  EXPECT_TRUE(engine.Goal("7", "A", "B", true, "63", "3:1", kT0 + 60));
  EXPECT_TRUE(engine.Goal("7", "A", "B", false, "63", "3:1", kT0 + 60));
  // The same pass told again: nothing new.
  EXPECT_FALSE(engine.Goal("7", "A", "B", true, "63", "3:1", kT0 + 120));
  EXPECT_FALSE(engine.Goal("7", "A", "B", false, "63", "3:1", kT0 + 120));
  // A goal of a match known by nothing else still names the match.
  const auto other = engine.Goal("9", "", "", true, "5", "1:0", kT0);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->text, "match 9: goal home side, 5' 1:0");
}

TEST(AlertEngine, MatchesKnownOnlyByTheirEventsAreNotEvaluated) {
  AlertSettings s = Quiet();
  s.goal.enabled = true;
  // Facts leaves the book verdict unset, so a condition "not equal to W1" holds for any match
  // given by Update.
  s.rules = {};
  UserRule rule;
  rule.name = "book not on W1";
  rule.conditions = {{Field::kBookVerdict, Comparison::kNotEqual, 0, "W1"}};
  s.rules.push_back(rule);
  AlertEngine engine(s);
  EXPECT_TRUE(engine.Goal("9", "A", "B", true, "5", "1:0", kT0));
  // Goal and Verdicts alone do not make match 9 or 10 one that Evaluate looks at, so the rule
  // stays quiet.
  EXPECT_FALSE(engine.Verdicts("10", "X", "X", kT0));
  EXPECT_TRUE(engine.Evaluate(kT0).empty());
  engine.Update(Facts("9", 2000, 3000, 4000, 1, 1, 1), kT0 + 1);
  EXPECT_EQ(engine.Evaluate(kT0 + 1).size(), 1u);
}

TEST(AlertEngine, KickOffAndFullTimeOfFavouritesOnly) {
  AlertSettings s = Quiet();
  s.kickOff.enabled = true;
  s.fullTime.enabled = true;
  // Only match "fav" is a favourite, and kick-off and full-time alerts are told only for
  // favourites.
  AlertEngine engine(s, [](std::string_view id) { return id == "fav"; });
  MatchFacts fav = Facts("fav", 2000, 3000, 4000, 1, 1, 1);
  // The full-time text takes its score from the last Update, here 2:1.
  fav.figures.score = "2:1";
  engine.Update(fav, kT0);
  const auto kickOff = engine.StatusChanged("fav", "LIVE", kT0);
  ASSERT_TRUE(kickOff);
  EXPECT_EQ(kickOff->kind, AlertKind::kKickOff);
  EXPECT_EQ(kickOff->text, "Arsenal - Chelsea: kick-off");
  // A second LIVE for the same match is no new kick-off.
  EXPECT_FALSE(engine.StatusChanged("fav", "LIVE", kT0 + 60));
  EXPECT_FALSE(engine.StatusChanged("other", "LIVE", kT0));
  // Going back to SOON alerts nothing.
  EXPECT_FALSE(engine.StatusChanged("fav", "SOON", kT0));
  const auto fullTime = engine.StatusChanged("fav", "FINISH", kT0 + 110 * kMin);
  ASSERT_TRUE(fullTime);
  EXPECT_EQ(fullTime->kind, AlertKind::kFullTime);
  EXPECT_EQ(fullTime->text, "Arsenal - Chelsea: full time 2:1");
  // A match both leaving the feed and marked FINISH in one pass is told once.
  EXPECT_FALSE(engine.StatusChanged("fav", "FINISH", kT0 + 110 * kMin));
  EXPECT_FALSE(engine.StatusChanged("other", "FINISH", kT0));
}

// Money added to one selection against the spike's three thresholds.
TEST(AlertEngine, SpikeNeedsTheAmountWithinTheWindowAndTheShare) {
  struct Case {
    const char* name;
    std::int64_t added;
    std::int64_t after;  // seconds after the first snapshot
    bool fires;
  };
  // Amount 1000 within 10 minutes and 20 % of the market; the market holds 6000 before.
  for (const Case c : {Case{"over all three", 2000, 5 * kMin, true},
                       Case{"just the amount, in share", 1500, 5 * kMin, true},
                       Case{"below the amount", 999, 5 * kMin, false},
                       Case{"below the share", 1000, 5 * kMin, false},
                       Case{"spread over a longer time", 2000, 0, false}}) {
    SCOPED_TRACE(c.name);
    AlertSettings s = Quiet();
    // In order: enabled with a 15-minute cooldown, an amount of 1000, a 10-minute window and a 20
    // % share.
    s.spike = SpikeSettings{{true, 15}, 1000, 10, 20};
    AlertEngine engine(s);
    engine.Update(Facts("7", 2000, 3000, 4000, 1000, 1000, 4000), kT0);
    std::int64_t now = kT0 + c.after;
    // Neither half reaches the share alone: 1000 of 7000 at minute 1, and 1000 of 8000 at minute
    // 13.
    if (c.after == 0) {
      // Half now, half twelve minutes later: no 10-minute window holds it all.
      engine.Update(Facts("7", 2000, 3000, 4000, 1000 + c.added / 2, 1000, 4000), kT0 + kMin);
      EXPECT_TRUE(engine.Evaluate(kT0 + kMin).empty());
      now = kT0 + 13 * kMin;
    }
    engine.Update(Facts("7", 2000, 3000, 4000, 1000 + c.added, 1000, 4000), now);
    const std::vector<Alert> alerts = engine.Evaluate(now);
    EXPECT_EQ(Keys(alerts),
              c.fires ? std::vector<std::string>{"spike 7 W1"} : std::vector<std::string>{});
  }
}

TEST(AlertEngine, SpikeTextAndCooldown) {
  AlertSettings s = Quiet();
  s.spike = SpikeSettings{{true, 15}, 1000, 5, 10};
  AlertEngine engine(s);
  engine.Update(Facts("7", 2000, 3000, 4000, 1000, 1000, 1000), kT0);
  engine.Update(Facts("7", 2000, 3000, 4000, 1000, 1000, 4000), kT0 + kMin);
  const auto alerts = engine.Evaluate(kT0 + kMin);
  ASSERT_EQ(alerts.size(), 1u);
  // 3000 added to W2 makes the market 6000, which is 50 %. The text gives the configured 5-minute
  // window, not the single minute that passed.
  EXPECT_EQ(alerts[0].text, "Arsenal - Chelsea: 3000 added to W2 in 5 min, 50% of its market");
  // A second burst within the cooldown: quiet; one after it: a new alert.
  engine.Update(Facts("7", 2000, 3000, 4000, 1000, 1000, 8000), kT0 + 10 * kMin);
  EXPECT_TRUE(engine.Evaluate(kT0 + 10 * kMin).empty());
  engine.Update(Facts("7", 2000, 3000, 4000, 1000, 1000, 12000), kT0 + 16 * kMin);
  EXPECT_EQ(Keys(engine.Evaluate(kT0 + 16 * kMin)), std::vector<std::string>{"spike 7 W2"});
}

TEST(AlertEngine, MoveShorteningOrDriftingAgainstTheOpening) {
  struct Case {
    std::int32_t w1;
    bool fires;
    const char* text;
  };
  for (const Case c :
       {Case{1600, true, "Arsenal - Chelsea: W1 shortened from 2.00 to 1.60 (-20.0%)"},
        Case{2400, true, "Arsenal - Chelsea: W1 drifted from 2.00 to 2.40 (+20.0%)"},
        Case{1700, false, ""}, Case{2300, false, ""}}) {
    SCOPED_TRACE(c.w1);
    AlertSettings s = Quiet();
    // Enabled with a 15-minute cooldown and a 20 % threshold.
    s.move = MoveSettings{{true, 15}, 20};
    AlertEngine engine(s);
    engine.Update(Facts("7", 2000, 3000, 4000, 1, 1, 1), kT0);
    EXPECT_TRUE(engine.Evaluate(kT0).empty());
    engine.Update(Facts("7", c.w1, 3000, 4000, 1, 1, 1), kT0 + kMin);
    const auto alerts = engine.Evaluate(kT0 + kMin);
    ASSERT_EQ(alerts.size(), c.fires ? 1u : 0u);
    if (c.fires) {
      EXPECT_EQ(alerts[0].text, c.text);
      // Still moved: quiet until the cooldown has passed.
      EXPECT_TRUE(engine.Evaluate(kT0 + 15 * kMin).empty());
      EXPECT_EQ(engine.Evaluate(kT0 + 16 * kMin).size(), 1u);
    }
  }
}

TEST(AlertEngine, AnOpeningKnownFromEarlierInTheDayIsTheOneMovesCountFrom) {
  AlertSettings s = Quiet();
  s.move = MoveSettings{{true, 15}, 20};
  AlertEngine engine(s);
  // A restart: the history knew W1 at 2.00; the board shows 1.60 now, W2 unknown before.
  MatchFacts f = Facts("7", 1600, 3000, 4000, 1, 1, 1);
  // The history's opening of 2.00 becomes the reference on the first Update, instead of the
  // board's 1.60.
  f.opening[kW1] = 2000;
  engine.Update(f, kT0);
  const auto alerts = engine.Evaluate(kT0);
  ASSERT_EQ(Keys(alerts), std::vector<std::string>{"move 7 W1"});
  EXPECT_EQ(alerts[0].text, "Arsenal - Chelsea: W1 shortened from 2.00 to 1.60 (-20.0%)");
  // The opening stays the first one, whatever a later refresh's history says.
  f.opening[kW1] = 1600;
  f.figures.odds[kW1] = 1500;
  engine.Update(f, kT0 + 20 * kMin);
  EXPECT_EQ(engine.Evaluate(kT0 + 20 * kMin)[0].text,
            "Arsenal - Chelsea: W1 shortened from 2.00 to 1.50 (-25.0%)");
}

TEST(AlertEngine, VerdictChangedBeforeKickOffOnly) {
  AlertSettings s = Quiet();
  s.verdict.enabled = true;
  AlertEngine engine(s);
  MatchFacts f = Facts("7", 2000, 3000, 4000, 1, 1, 1);
  f.figures.bukm = "W1";
  f.figures.people = "W1";
  engine.Update(f, kT0);
  // These are the same verdicts the first Update gave, so nothing has changed.
  EXPECT_FALSE(engine.Verdicts("7", "W1", "W1", kT0 + 1));
  const auto changed = engine.Verdicts("7", "W1", "W2", kT0 + 2);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->kind, AlertKind::kVerdict);
  EXPECT_EQ(changed->selection, "W2");
  EXPECT_EQ(changed->text, "Arsenal - Chelsea: verdict changed before kick-off: People W1 to W2");
  // Back to W1 is a change of its own; to W2 again is not told twice.
  EXPECT_TRUE(engine.Verdicts("7", "W1", "W1", kT0 + 3));
  EXPECT_FALSE(engine.Verdicts("7", "W1", "W2", kT0 + 4));
  // In play, a change is no alert.
  f.figures.status = "LIVE";
  engine.Update(f, kT0 + 5);
  EXPECT_FALSE(engine.Verdicts("7", "X", "X", kT0 + 6));
  // A match first heard of by its analysis: its first verdicts are no change.
  EXPECT_FALSE(engine.Verdicts("9", "W1", "W1", kT0));
  EXPECT_TRUE(engine.Verdicts("9", "W2", "W1", kT0 + 1));
  // A verdict where there was none is no change either.
  EXPECT_FALSE(engine.Verdicts("10", "", "", kT0));
  EXPECT_FALSE(engine.Verdicts("10", "W1", "", kT0 + 1));
}

TEST(AlertEngine, MutedMatchAndMuteAll) {
  AlertSettings s = Quiet();
  s.strangeBet.enabled = true;
  s.mutedMatches = {"7"};
  AlertEngine engine(s);
  EXPECT_FALSE(engine.StrangeBet("7", "A", "B", "WIN1", "2.10", 1500, kT0));
  EXPECT_TRUE(engine.StrangeBet("8", "A", "B", "WIN1", "2.10", 1500, kT0));
  // Match 7 was muted when its bet came, so nothing was recorded as fired; once unmuted, its W1
  // bet alerts.
  engine.MuteMatch("7", false);
  // Muted, it never fired: once unmuted the next one is heard.
  EXPECT_TRUE(engine.StrangeBet("7", "A", "B", "WIN1", "2.10", 1500, kT0 + 1));
  engine.MuteMatch("8", true);
  EXPECT_FALSE(engine.StrangeBet("8", "A", "B", "X", "3.10", 1500, kT0 + 1));
  // Muting and unmuting edit the settings' list: 7 removed, 8 added.
  EXPECT_EQ(engine.Settings().mutedMatches, std::vector<std::string>{"8"});

  // The mute ends at the given time: at exactly 30 minutes alerts are heard again.
  engine.MuteAllUntil(kT0 + 30 * kMin);
  EXPECT_FALSE(engine.StrangeBet("9", "A", "B", "WIN1", "2.10", 1500, kT0 + 29 * kMin));
  EXPECT_TRUE(engine.StrangeBet("9", "A", "B", "WIN1", "2.10", 1500, kT0 + 30 * kMin));
}

UserRule Rule(std::string name, std::string selection, std::vector<Condition> conditions) {
  UserRule rule;
  rule.name = std::move(name);
  rule.selection = std::move(selection);
  rule.conditions = std::move(conditions);
  return rule;
}

// Each field of a user rule, read from the match's figures, against a value it passes and one
// it fails.
TEST(AlertEngine, UserRuleFields) {
  struct Case {
    Field field;
    double passes;
    double fails;
  };
  // The live match: 2500/3300/2600, money 1000/500/3000 (W2 66.7 %), 63', 0:1, possession
  // 61%:39%, dangerous attacks 40:12, shots on 4:1.
  const Case cases[] = {
      {Field::kOdds, 2.6, 2.61},
      {Field::kShare, 66, 67},
      {Field::kMoney, 3000, 3001},
      {Field::kMinute, 63, 64},
      {Field::kScoreDifference, -1, 0},
      {Field::kHomePossession, 61, 62},
      {Field::kAwayPossession, 39, 40},
      {Field::kHomeDangerousAttacks, 40, 41},
      {Field::kAwayDangerousAttacks, 12, 13},
      {Field::kHomeShotsOn, 4, 5},
      {Field::kAwayShotsOn, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FieldName(c.field)));
    for (const bool pass : {true, false}) {
      AlertSettings s = Quiet();
      s.rules = {
          Rule("r", "W2", {{c.field, Comparison::kGreaterOrEqual, pass ? c.passes : c.fails, {}}})};
      AlertEngine engine(s);
      engine.Update(Live("7", "63", "0:1", "61%:39%", "40:12"), kT0);
      EXPECT_EQ(engine.Evaluate(kT0).size(), pass ? 1u : 0u);
    }
  }
}

TEST(AlertEngine, UserRuleComparisons) {
  struct Case {
    Comparison comparison;
    double value;
    bool holds;
  };
  // The minute is 63.
  for (const Case c :
       {Case{Comparison::kLess, 64, true}, Case{Comparison::kLess, 63, false},
        Case{Comparison::kLessOrEqual, 63, true}, Case{Comparison::kLessOrEqual, 62, false},
        Case{Comparison::kEqual, 63, true}, Case{Comparison::kEqual, 62, false},
        Case{Comparison::kNotEqual, 62, true}, Case{Comparison::kNotEqual, 63, false},
        Case{Comparison::kGreaterOrEqual, 63, true}, Case{Comparison::kGreaterOrEqual, 64, false},
        Case{Comparison::kGreater, 62, true}, Case{Comparison::kGreater, 63, false}}) {
    SCOPED_TRACE(std::string(ComparisonName(c.comparison)) + " " + std::to_string(c.value));
    AlertSettings s = Quiet();
    // The minute is read from the text "63".
    s.rules = {Rule("r", "W1", {{Field::kMinute, c.comparison, c.value, {}}})};
    AlertEngine engine(s);
    engine.Update(Live("7", "63", "0:1", "61%:39%", "40:12"), kT0);
    EXPECT_EQ(engine.Evaluate(kT0).size(), c.holds ? 1u : 0u);
  }
}

TEST(AlertEngine, UserRuleMarketMovementAndVerdicts) {
  AlertSettings s = Quiet();
  // All four conditions must hold together. Change is in percent, so 3.00 to 2.70 is -10 %.
  UserRule rule = Rule("steam on the draw", "X",
                       {{Field::kAdded, Comparison::kGreaterOrEqual, 500, {}},
                        {Field::kChange, Comparison::kLessOrEqual, -10, {}},
                        {Field::kPeopleVerdict, Comparison::kEqual, 0, "X"},
                        {Field::kBookVerdict, Comparison::kNotEqual, 0, "X"}});
  // Added and change are measured over this 10-minute window.
  rule.windowMinutes = 10;
  s.rules = {rule};
  AlertEngine engine(s);
  MatchFacts f = Facts("7", 2000, 3000, 4000, 1000, 1000, 1000);
  f.figures.bukm = "W1";
  f.figures.people = "X";
  engine.Update(f, kT0);
  EXPECT_TRUE(engine.Evaluate(kT0).empty());
  // 600 on the draw over 11 minutes and the odds 3.00 -> 2.70: not within the window.
  f.figures.money[kX] = 1300;
  engine.Update(f, kT0 + kMin);
  f.figures.money[kX] = 1600;
  f.figures.odds[kX] = 2700;
  engine.Update(f, kT0 + 12 * kMin);
  EXPECT_TRUE(engine.Evaluate(kT0 + 12 * kMin).empty());
  f.figures.money[kX] = 1900;
  engine.Update(f, kT0 + 13 * kMin);
  // From minute 1 to minute 13 the draw's money goes from 1300 to 1900, which is 600 added, and
  // its odds go from 3.00 to 2.70, which is -10 %.
  const auto alerts = engine.Evaluate(kT0 + 13 * kMin);
  ASSERT_EQ(Keys(alerts), std::vector<std::string>{"user 7 X"});
  EXPECT_EQ(alerts[0].rule, "steam on the draw");
  // The text gives the rule's name, then the selection and its current odds.
  EXPECT_EQ(alerts[0].text, "Arsenal - Chelsea: steam on the draw (X 2.70)");
  // The book agreeing with the people ends it.
  f.figures.bukm = "X";
  f.figures.money[kX] = 2900;
  // A fresh engine is used so that the first engine's alert plays no part; here only the book
  // verdict fails.
  AlertEngine other(s);
  other.Update(Facts("7", 2000, 3000, 4000, 1000, 1000, 1000), kT0);
  other.Update(f, kT0 + kMin);
  EXPECT_TRUE(other.Evaluate(kT0 + kMin).empty());
}

TEST(AlertEngine, LiveFieldsFailForAMatchNotInPlay) {
  AlertSettings s = Quiet();
  s.rules = {Rule("r", "W1", {{Field::kMinute, Comparison::kGreaterOrEqual, 0, {}}})};
  AlertEngine engine(s);
  // Facts gives the status SOON, so the minute condition fails even at >= 0.
  engine.Update(Facts("7", 2000, 3000, 4000, 1, 1, 1), kT0);
  EXPECT_TRUE(engine.Evaluate(kT0).empty());
  // Statistics the feed has not given yet fail too.
  s.rules = {Rule("r", "W1", {{Field::kHomeCorners, Comparison::kGreaterOrEqual, 0, {}}})};
  engine.SetSettings(s);
  engine.Update(Live("7", "5", "0:0", "50%:50%", "1:1"), kT0 + 1);
  EXPECT_TRUE(engine.Evaluate(kT0 + 1).empty());
}

TEST(AlertEngine, UserRuleScopes) {
  struct Case {
    RuleScope scope;
    std::vector<std::string> leagues;
    std::set<std::string> expected;
  };
  const std::vector<Case> cases{
      {RuleScope::kAll, {}, {"1", "2", "3"}},
      {RuleScope::kFavourites, {}, {"2"}},
      {RuleScope::kLeagues, {"Spain. La Liga", "Italy. Serie A"}, {"1", "3"}},
      {RuleScope::kLeagues, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ScopeName(c.scope)));
    AlertSettings s = Quiet();
    UserRule rule = Rule("cheap home", "W1", {{Field::kOdds, Comparison::kLess, 3, {}}});
    rule.scope = c.scope;
    rule.leagues = c.leagues;
    s.rules = {rule};
    // Only match "2" is a favourite.
    AlertEngine engine(s, [](std::string_view id) { return id == "2"; });
    const char* leagues[] = {"Spain. La Liga", "England. Premier League", "Italy. Serie A"};
    for (int i = 0; i < 3; ++i) {
      MatchFacts f = Facts(std::to_string(i + 1), 2000, 3000, 4000, 1, 1, 1);
      f.league = leagues[i];
      engine.Update(f, kT0);
    }
    std::set<std::string> fired;
    for (const Alert& a : engine.Evaluate(kT0)) fired.insert(a.matchId);
    EXPECT_EQ(fired, c.expected);
  }
}

TEST(AlertEngine, UserRuleCooldownAndOncePerMatch) {
  // With cooldown 0 the rule fires once per match. With 20 it fires again at exactly 20 minutes,
  // then stays quiet until the next 20 have passed.
  for (const int cooldown : {0, 20}) {
    SCOPED_TRACE(cooldown);
    AlertSettings s = Quiet();
    UserRule rule = Rule("cheap home", "W1", {{Field::kOdds, Comparison::kLess, 3, {}}});
    rule.cooldownMinutes = cooldown;
    s.rules = {rule};
    AlertEngine engine(s);
    engine.Update(Facts("7", 2000, 3000, 4000, 1, 1, 1), kT0);
    EXPECT_EQ(engine.Evaluate(kT0).size(), 1u);
    EXPECT_TRUE(engine.Evaluate(kT0 + 19 * kMin).empty());
    EXPECT_EQ(engine.Evaluate(kT0 + 20 * kMin).size(), cooldown == 0 ? 0u : 1u);
    EXPECT_TRUE(engine.Evaluate(kT0 + 21 * kMin).empty());
  }
}

TEST(AlertEngine, DisabledOrEmptyRulesNeverFire) {
  AlertSettings s = Quiet();
  UserRule off = Rule("off", "W1", {{Field::kOdds, Comparison::kLess, 3, {}}});
  off.enabled = false;
  // A rule with no conditions never fires, just like a disabled one.
  s.rules = {off, Rule("empty", "W1", {})};
  AlertEngine engine(s);
  engine.Update(Facts("7", 2000, 3000, 4000, 1, 1, 1), kT0);
  EXPECT_TRUE(engine.Evaluate(kT0).empty());
}

TEST(AlertEngine, TheExampleRuleFiresWhenTheHomeSidePressesAndTheCrowdBacksTheAway) {
  AlertSettings s = Quiet();
  // Only "press" fires. The others differ from it: "level" leads 1:0, "early" is at minute 12, and
  // "quiet" is 0:0 with possession and attacks turned toward the away side.
  s.rules = {ExampleRule()};
  AlertEngine engine(s);
  engine.Update(Live("press", "63", "0:1", "61%:39%", "40:12"), kT0);
  engine.Update(Live("level", "63", "1:0", "61%:39%", "40:12"), kT0);
  engine.Update(Live("early", "12", "0:0", "61%:39%", "40:12"), kT0);
  engine.Update(Live("quiet", "63", "0:0", "45%:55%", "10:30"), kT0);
  const auto alerts = engine.Evaluate(kT0);
  ASSERT_EQ(Keys(alerts), std::vector<std::string>{"user press W2"});
  EXPECT_EQ(alerts[0].text,
            "Arsenal - Chelsea: home side presses, crowd still backs the away side (W2 2.60, "
            "63' 0:1)");
}

TEST(AlertEngine, SelectionLabelsOfTheStrangeBets) {
  // Known labels map to W1, X and W2; any other label passes through unchanged.
  EXPECT_EQ(SelectionFromLabel("WIN1"), "W1");
  EXPECT_EQ(SelectionFromLabel("DRAW"), "X");
  EXPECT_EQ(SelectionFromLabel("WIN2"), "W2");
  EXPECT_EQ(SelectionFromLabel("O2.5"), "O2.5");
}

}  // namespace
}  // namespace zelko::alerts
