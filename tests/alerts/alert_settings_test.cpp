/*
 * Checks how alert settings are read and written: the defaults, the JSON round trip through
 * AlertSettingsJson and ParseAlertSettings, the problem text each bad value gives, and
 * LoadAlertSettings on disk. A parse or load returns an AlertsLoad whose problem is empty on
 * success. Whenever a problem is named, the settings are exactly the defaults, never a mix of file
 * values and defaults. The file tests work in per-process scratch folders under the temp directory
 * and remove them at the end. Two property tests feed the parser random settings and documents
 * with one value swapped for another type.
 */
#include "alerts/alert_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "history/snapshot.h"

namespace zelko::alerts {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so the text LoadAlertSettings wrote can be compared byte for
// byte with AlertSettingsJson's output.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds a folder name from the test name and the process id, so parallel runs of the suite do not
// share a folder. The folder is emptied but not created, which lets the missing-file test see
// LoadAlertSettings create it.
fs::path Scratch(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("zelko-alerts-" + name + "-" + std::to_string(::getpid()));
  // remove_all clears what an earlier run with the same pid left behind. When nothing is there it
  // returns 0 and does not throw.
  fs::remove_all(dir);
  return dir;
}

// The defaults hold one example rule. The per-bet kinds and the verdict have no cooldown, spike
// and move carry a 15-minute one, and goal alerts cover all matches.
TEST(AlertSettings, DefaultsHoldTheExampleRuleAndTheCooldowns) {
  const AlertSettings s = DefaultAlertSettings();
  ASSERT_EQ(s.rules.size(), 1u);
  EXPECT_EQ(s.rules[0].name, "home side presses, crowd still backs the away side");
  EXPECT_EQ(s.strangeBet.cooldownMinutes, 0);
  EXPECT_EQ(s.bigBet.cooldownMinutes, 0);
  EXPECT_EQ(s.verdict.cooldownMinutes, 0);
  EXPECT_EQ(s.spike.kind.cooldownMinutes, 15);
  EXPECT_EQ(s.move.kind.cooldownMinutes, 15);
  EXPECT_EQ(s.goalScope, RuleScope::kAll);
}

// Every kind of value differs from the defaults here: a rule name with quotes and a slash, a
// leagues scope, a text condition and a numeric one, muted matches and a mute time. The written
// JSON therefore has to carry each of them through.
TEST(AlertSettings, WrittenAndReadBackAlike) {
  AlertSettings s = DefaultAlertSettings();
  s.bigBet = {false, 45};
  s.goalScope = RuleScope::kFavourites;
  s.spike = {{true, 5}, 7000, 3, 12.5};
  s.move = {{false, 30}, 8.25};
  UserRule rule;
  rule.name = "cheap \"draw\" / Spain";
  rule.scope = RuleScope::kLeagues;
  rule.leagues = {"Spain. La Liga"};
  rule.selection = "U2.5";
  rule.windowMinutes = 7;
  rule.cooldownMinutes = 90;
  // Each condition is field, comparison, number, text. The verdict condition uses only its text
  // and the red-card condition only its number, with the text left empty by {}.
  rule.conditions = {{Field::kBookVerdict, Comparison::kNotEqual, 0, "W1"},
                     {Field::kAwayRedCards, Comparison::kLess, 1, {}}};
  s.rules.push_back(rule);
  s.mutedMatches = {"77", "78"};
  s.muteAllUntil = 1'797'163'200;
  // The equality check covers every member of AlertSettings, so a member dropped by either the
  // writer or the reader fails here.
  const AlertsLoad load = ParseAlertSettings(AlertSettingsJson(s));
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.settings, s);
}

TEST(AlertSettings, FieldsLeftOutKeepTheirDefaults) {
  // Only spike.amount is given. Every other kind, the rules and the mute fields take their default
  // values rather than zero.
  const AlertsLoad load = ParseAlertSettings(R"({"kinds": {"spike": {"amount": 500}}})");
  EXPECT_EQ(load.problem, "");
  AlertSettings expected = DefaultAlertSettings();
  expected.spike.amount = 500;
  EXPECT_EQ(load.settings, expected);
}

// Every problem names the place in the file and the reason; the defaults are what is used.
TEST(AlertSettings, ProblemsNameThePlaceAndTheReason) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // Each problem is a JSON Pointer to the bad value followed by a reason. List items are addressed
  // by index, as in /rules/0, and a key holding / or ~ is escaped as ~1 and ~0. The ranges that
  // show here are: amount 1 to 2147483647, percent 0 to 100, cooldown 0 to 10080, and window at
  // least 1 minute. The goal scope takes all or favourites, while a rule's scope may also be
  // leagues.
  const Case cases[] = {
      {"[]", "/: expected an object"},
      {R"({"kind": {}})", "/kind: unknown field"},
      {R"({"kinds": {"spike": {"amout": 5}}})", "/kinds/spike/amout: unknown field"},
      {R"({"kinds": {"spike": {"amount": "5"}}})", "/kinds/spike/amount: expected a whole number"},
      {R"({"kinds": {"spike": {"amount": 0}}})",
       "/kinds/spike/amount: expected a whole number from 1 to 2147483647"},
      {R"({"kinds": {"spike": {"percent": 101}}})",
       "/kinds/spike/percent: expected a number from 0 to 100"},
      {R"({"kinds": {"spike": {"window_minutes": 0}}})",
       "/kinds/spike/window_minutes: expected at least 1 minute"},
      {R"({"kinds": {"goal": {"enabled": 1}}})", "/kinds/goal/enabled: expected true or false"},
      {R"({"kinds": {"goal": {"scope": "leagues"}}})",
       "/kinds/goal/scope: expected all or favourites"},
      {R"({"kinds": {"move": {"cooldown_minutes": -1}}})",
       "/kinds/move/cooldown_minutes: expected a whole number from 0 to 10080"},
      {R"({"kinds": {"flag": {}}})", "/kinds/flag: unknown field"},
      {R"({"rules": {}})", "/rules: expected a list of rules"},
      {R"({"rules": [{"conditions": []}]})", "/rules/0/name: missing"},
      {R"({"rules": [{"name": ""}]})", "/rules/0/name: a rule needs a name"},
      {R"({"rules": [{"name": "a", "selection": "W3"}]})",
       "/rules/0/selection: expected a selection, W1 to U4.5"},
      {R"({"rules": [{"name": "a", "scope": "some"}]})",
       "/rules/0/scope: expected one of all, favourites, leagues"},
      {R"({"rules": [{"name": "a", "leagues": ["x", 1]}]})", "/rules/0/leagues/1: expected a text"},
      {R"({"rules": [{"name": "a", "conditions": [{"field": "odds", "comparison": ">"}]}]})",
       "/rules/0/conditions/0/value: missing"},
      {R"({"rules": [{"name": "a", "conditions": [{"field": "oods", "comparison": ">", "value": 1}]}]})",
       "/rules/0/conditions/0/field: unknown field name"},
      {R"({"rules": [{"name": "a", "conditions": [{"field": "odds", "comparison": "=>", "value": 1}]}]})",
       "/rules/0/conditions/0/comparison: expected one of <, <=, =, !=, >=, >"},
      {R"({"rules": [{"name": "a", "conditions": [{"field": "odds", "comparison": ">", "value": "1"}]}]})",
       "/rules/0/conditions/0/value: expected a number"},
      {R"({"rules": [{"name": "a", "conditions": [{"field": "book_verdict", "comparison": ">", "value": "W1"}]}]})",
       "/rules/0/conditions/0/comparison: a verdict compares with = or != only"},
      {R"({"rules": [{"name": "a", "conditions": [{"field": "odds", "comparison": ">", "value": 1, "side": 1}]}]})",
       "/rules/0/conditions/0/side: unknown field"},
      {R"({"rules": [{"name": "a", "a/b~": 1}]})", "/rules/0/a~1b~0: unknown field"},
      {R"({"muted_matches": "7"})", "/muted_matches: expected a list of texts"},
      {R"({"mute_all_until": 1.5})", "/mute_all_until: expected a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AlertsLoad load = ParseAlertSettings(c.text);
    EXPECT_EQ(load.problem, c.problem);
    // Comparing with the defaults shows that a document rejected after some fields were already
    // read does not keep those fields.
    EXPECT_EQ(load.settings, DefaultAlertSettings());
  }
}

TEST(AlertSettings, TextThatIsNoJsonIsAProblemAtTheTop) {
  // Empty text, an unclosed object, a missing value, a partial literal and data after a complete
  // object all fail in the JSON parser itself, so the problem sits at the root /.
  for (const char* text : {"", "{", "{\"kinds\": }", "nul", "{} {}"}) {
    SCOPED_TRACE(text);
    const AlertsLoad load = ParseAlertSettings(text);
    // rfind starting at position 0 only matches at index 0, which makes it a prefix test. The
    // parser's own message after the prefix is left unchecked.
    EXPECT_EQ(load.problem.rfind("/: not JSON: ", 0), 0u) << load.problem;
    EXPECT_EQ(load.settings, DefaultAlertSettings());
  }
}

// A missing file is created together with its missing folders, filled with the default JSON and
// reported as created.
TEST(AlertSettings, AMissingFileIsCreatedWithTheDefaults) {
  const fs::path dir = Scratch("missing");
  const fs::path file = dir / "zelko" / "alerts.json";
  const AlertsLoad load = LoadAlertSettings(file);
  EXPECT_EQ(load.problem, "");
  EXPECT_TRUE(load.created);
  EXPECT_EQ(load.settings, DefaultAlertSettings());
  EXPECT_EQ(ReadAll(file), AlertSettingsJson(DefaultAlertSettings()));
  // Masking with perms::all drops the set-uid, set-gid and sticky bits, so only the rwx bits are
  // compared. The folder must be owner-only rwx and the file owner read/write.
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Read again, it is the file's.
  const AlertsLoad again = LoadAlertSettings(file);
  // This time the file exists, so created is false and the same values now come from disk.
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.problem, "");
  EXPECT_EQ(again.settings, DefaultAlertSettings());
  fs::remove_all(dir);
}

// A file with a bad value gives the file path, a colon and the same pointer-and-reason text
// ParseAlertSettings produces. The defaults are returned and the user's text on disk is not
// overwritten.
TEST(AlertSettings, ABadFileIsLeftUntouched) {
  const fs::path dir = Scratch("bad");
  fs::create_directories(dir);
  const fs::path file = dir / "alerts.json";
  const std::string text = R"({"kinds": {"spike": {"amount": -3}}})";
  // The temporary ofstream is flushed and closed at the end of this statement, before the load
  // reads the file.
  std::ofstream(file) << text;
  const AlertsLoad load = LoadAlertSettings(file);
  EXPECT_EQ(load.problem,
            file.string() + ": /kinds/spike/amount: expected a whole number from 1 to 2147483647");
  EXPECT_EQ(load.settings, DefaultAlertSettings());
  EXPECT_FALSE(load.created);
  EXPECT_EQ(ReadAll(file), text);
  fs::remove_all(dir);
}

TEST(AlertSettings, AFileThatCannotBeReadOrMadeIsAProblem) {
  const fs::path dir = Scratch("unreadable");
  fs::create_directories(dir);
  // A folder where the file should be cannot be read as one.
  fs::create_directories(dir / "alerts.json");
  const AlertsLoad folder = LoadAlertSettings(dir / "alerts.json");
  EXPECT_NE(folder.problem, "");
  // Only the path prefix is checked, because the test does not fix the reason that follows it.
  EXPECT_EQ(folder.problem.rfind((dir / "alerts.json").string() + ": ", 0), 0u);
  EXPECT_EQ(folder.settings, DefaultAlertSettings());
  EXPECT_TRUE(fs::is_directory(dir / "alerts.json"));
  // A file below a plain file cannot be made.
  std::ofstream(dir / "plain") << "x";
  // The parent of this path is a plain file, so no folder can be made there and created stays
  // false.
  const AlertsLoad blocked = LoadAlertSettings(dir / "plain" / "alerts.json");
  EXPECT_NE(blocked.problem, "");
  EXPECT_FALSE(blocked.created);
  EXPECT_EQ(blocked.settings, DefaultAlertSettings());
  // The blocking file keeps its content, so a failed create changes nothing on disk.
  EXPECT_EQ(ReadAll(dir / "plain"), "x");
  fs::remove_all(dir);
}

// When XDG_CONFIG_HOME is set it is the base for zelko/alerts.json. When it is unset, the base is
// HOME/.config.
TEST(AlertSettings, DefaultFileFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copies the text now, because the pointer getenv returned may not survive the setenv below.
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultAlertsFile(), fs::path("/tmp/cfg/zelko/alerts.json"));
  ::unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_EQ(DefaultAlertsFile(), fs::path(home) / ".config/zelko/alerts.json");
  }
  // Only a variable that was set before is restored; one that was unset stays unset.
  if (saved) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

// Random settings, written and read back, come back the same.
TEST(AlertSettingsProperty, RandomSettingsRoundTrip) {
  // The fixed seed makes every run draw the same 300 settings, so a failing draw can be
  // reproduced.
  std::mt19937 rng(20261213);
  // pick(n) returns 0 to n - 1 by taking the engine's output modulo n.
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    AlertSettings s;
    // Each kind gets a random on/off flag and a cooldown from 0 to 10080 minutes, the whole range
    // the reader accepts.
    for (KindSettings* kind : {&s.strangeBet, &s.bigBet, &s.goal, &s.kickOff, &s.fullTime,
                               &s.spike.kind, &s.move.kind, &s.verdict}) {
      *kind = {pick(2) == 0, pick(10081)};
    }
    s.goalScope = pick(2) == 0 ? RuleScope::kAll : RuleScope::kFavourites;
    s.spike.amount = 1 + pick(1'000'000);
    s.spike.windowMinutes = 1 + pick(600);
    // percent covers 0 to 100 in steps of 0.01. For example, a draw of 1234 gives 12.34, which
    // must come back as the same double.
    s.spike.percent = pick(10001) / 100.0;
    // Sevenths give values such as 0.1 + 1/7 with no short decimal form, so the written number
    // must read back to exactly the same double. The largest value is 0.1 + 68999/7 = 9857.1.
    s.move.percent = 0.1 + pick(69000) / 7.0;
    const int rules = pick(5);
    for (int r = 0; r < rules; ++r) {
      UserRule rule;
      // Half of the names carry an accented letter, a quote and a backslash, which exercises UTF-8
      // output and escaping in the writer.
      rule.name = "rule " + std::to_string(pick(1000)) + (pick(2) ? "\u00e9\"\\" : "");
      rule.enabled = pick(2) == 0;
      // The cast draws one of the first three RuleScope values.
      rule.scope = static_cast<RuleScope>(pick(3));
      for (int l = pick(3); l > 0; --l) rule.leagues.push_back("League " + std::to_string(l));
      // Draws one of the first 13 selection names, the range the selection problem text gives as
      // W1 to U4.5.
      rule.selection = std::string(history::kSelectionNames[static_cast<std::size_t>(pick(13))]);
      rule.windowMinutes = 1 + pick(120);
      rule.cooldownMinutes = pick(300);
      for (int c = pick(6); c > 0; --c) {
        Condition condition;
        condition.field = static_cast<Field>(pick(static_cast<int>(kFieldCount)));
        // Text fields accept only = and !=, as the verdict problem above shows, so only those are
        // drawn. An empty text is drawn too, and it must come back as empty rather than missing.
        if (IsTextField(condition.field)) {
          condition.comparison = pick(2) ? Comparison::kEqual : Comparison::kNotEqual;
          condition.text = pick(2) ? "W1" : "";
        } else {
          // pick(6) spans the six comparisons listed in the comparison problem text.
          condition.comparison = static_cast<Comparison>(pick(6));
          // Sixty-fourths are exact in binary, so values from -15625 to 15625 round trip with no
          // rounding in play.
          condition.value = (pick(2000001) - 1000000) / 64.0;
        }
        rule.conditions.push_back(condition);
      }
      s.rules.push_back(rule);
    }
    for (int m = pick(4); m > 0; --m) s.mutedMatches.push_back(std::to_string(pick(100000)));
    // Half the time the mute time is 0; otherwise it is a value from 1,700,000,000 upward.
    s.muteAllUntil = pick(2) ? 0 : 1'700'000'000 + pick(100'000'000);
    const AlertsLoad load = ParseAlertSettings(AlertSettingsJson(s));
    // On failure the written JSON is printed, so the failing draw can be read.
    ASSERT_EQ(load.problem, "") << AlertSettingsJson(s);
    ASSERT_EQ(load.settings, s) << AlertSettingsJson(s);
  }
}

// Every place of a JSON value, its own and its members', as JSON pointers.
void Places(const nlohmann::json& value, const std::string& at, std::vector<std::string>& out) {
  // The root itself gets no entry, because its pointer would be empty.
  if (!at.empty()) out.push_back(at);
  if (value.is_object()) {
    // Parents are listed before their members, and array items are listed by index, for example
    // /rules/0/conditions/0.
    for (const auto& [key, member] : value.items()) Places(member, at + "/" + key, out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      Places(value[i], at + "/" + std::to_string(i), out);
    }
  }
}

// A valid file with any one value changed to a value of another type is either read or named
// as a problem at that place or inside it, never thrown or half read.
TEST(AlertSettingsProperty, AnyValueSwappedForAnotherIsReadOrNamed) {
  const nlohmann::json base = nlohmann::json::parse(AlertSettingsJson(DefaultAlertSettings()));
  std::vector<std::string> places;
  Places(base, "", places);
  // Each place is tried with null, a bool, a negative number, zero, a fraction, a number too large
  // for an int, two texts (one of them a valid selection and verdict), and both empty containers.
  const nlohmann::json others[] = {nullptr,
                                   true,
                                   -1,
                                   0,
                                   3.5,
                                   1e300,
                                   "x",
                                   "W1",
                                   nlohmann::json::array(),
                                   nlohmann::json::object()};
  int named = 0;
  for (const std::string& place : places) {
    for (const nlohmann::json& other : others) {
      nlohmann::json changed = base;
      // Assigning through a json_pointer replaces just that one value and leaves the rest of the
      // valid document as it was.
      changed[nlohmann::json::json_pointer(place)] = other;
      const std::string text = changed.dump();
      AlertsLoad load;
      ASSERT_NO_THROW(load = ParseAlertSettings(text)) << text;
      // Swaps the reader accepts, such as 0 for a cooldown or "W1" for a selection, are simply
      // skipped.
      if (load.problem.empty()) continue;
      ++named;
      // The problem must start with the swapped place. A list or object put there may be reported
      // deeper inside it, such as a missing name, and the prefix check allows that.
      EXPECT_EQ(load.problem.rfind(place, 0), 0u) << load.problem << " for " << place;
      EXPECT_EQ(load.settings, DefaultAlertSettings());
    }
  }
  // At least 100 swaps must be rejected, so a reader that accepts everything cannot pass this
  // test.
  EXPECT_GT(named, 100);
}

}  // namespace
}  // namespace zelko::alerts
