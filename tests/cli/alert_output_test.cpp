/*
 * Checks how an alert becomes output: the JSON event line written in script mode, the name of each
 * alert kind and its reverse lookup, and the one-line watch text that ends in a bell.
 */
#include "cli/alert_output.h"

#include <gtest/gtest.h>

namespace zelko::cli {
namespace {

// Builds an alert with fixed rule, match, selection, text and time, so each test varies only the
// kind or the text.
alerts::Alert Sample(alerts::AlertKind kind) {
  return alerts::Alert{"strangebet",
                       kind,
                       "11200058",
                       "O2.5",
                       "Mainz 05 - Borussia M\xc3\xb6nchengladbach: StrangeBet on O2.5 at 1.90",
                       1'797'163'200};
}

TEST(AlertOutput, ScriptModeWritesAnAlertEventLine) {
  EXPECT_EQ(JsonLine(AlertEvent(Sample(alerts::AlertKind::kStrangeBet))),
            "{\"event\":\"alert\",\"rule\":\"strangebet\",\"kind\":\"strangebet\",\"match\":"
            "\"11200058\",\"selection\":\"O2.5\",\"text\":\"Mainz 05 - Borussia "
            "M\xc3\xb6nchengladbach: StrangeBet on O2.5 at 1.90\"}");
}

TEST(AlertOutput, EveryKindHasItsName) {
  const std::pair<alerts::AlertKind, const char*> kinds[] = {
      {alerts::AlertKind::kStrangeBet, "strangebet"},
      {alerts::AlertKind::kBigBet, "bigbet"},
      {alerts::AlertKind::kGoal, "goal"},
      {alerts::AlertKind::kKickOff, "kickoff"},
      {alerts::AlertKind::kFullTime, "fulltime"},
      {alerts::AlertKind::kSpike, "spike"},
      {alerts::AlertKind::kMove, "move"},
      {alerts::AlertKind::kVerdict, "verdict"},
      {alerts::AlertKind::kUser, "user"}};
  // Each kind must round-trip: its event carries the name, and KindFromName maps that name back to
  // the same kind.
  for (const auto& [kind, name] : kinds) {
    EXPECT_EQ(AlertEvent(Sample(kind))["kind"], name);
    EXPECT_EQ(alerts::KindFromName(name), kind);
  }
}

TEST(AlertOutput, WatchPrintsALineWithTheBell) {
  EXPECT_EQ(AlertLine(Sample(alerts::AlertKind::kStrangeBet)),
            "Alert Mainz 05 - Borussia M\xc3\xb6nchengladbach: StrangeBet on O2.5 at 1.90\a");
  // A control character from the feed cannot ring or move the terminal itself.
  alerts::Alert hostile = Sample(alerts::AlertKind::kUser);
  // The escape and bell characters inside the text must be removed, so the only bell left is the
  // one AlertLine appends at the end.
  hostile.text = "A\x1b[2J\a - B";
  const std::string line = AlertLine(hostile);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.find('\a'), line.size() - 1);
}

}  // namespace
}  // namespace zelko::cli
