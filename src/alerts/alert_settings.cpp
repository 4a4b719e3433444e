/*
 * Reads and writes the alert settings as JSON. Reading is strict: ReadObject checks every member
 * against a list of known keys, and each reader checks the value's type and range. The first
 * problem throws a Problem whose message starts with a JSON pointer to the bad place, such as
 * "/rules/0/name: missing". ParseAlertSettings catches it and falls back to the defaults, so
 * callers never see the exception. Writing builds an ordered_json with the same key names the
 * reader accepts. LoadAlertSettings creates a missing file from the defaults, and
 * SaveAlertSettings replaces the file through a sibling ".new" file.
 */
#include "alerts/alert_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "history/data_dir.h"
#include "history/snapshot.h"

namespace zelko::alerts {

namespace {

// Written in the order a person reads it: the kinds, the rules, the mutes.
using Json = nlohmann::ordered_json;

// The scope names as they appear in the file. ScopeName and ScopeFromName search this table in
// each direction, and Choices lists its names in error messages.
constexpr std::array<std::pair<RuleScope, std::string_view>, 3> kScopeNames{{
    {RuleScope::kAll, "all"},
    {RuleScope::kFavourites, "favourites"},
    {RuleScope::kLeagues, "leagues"},
}};

// The comparison spellings of the file. ComparisonName and ComparisonFromName search this table in
// each direction.
constexpr std::array<std::pair<Comparison, std::string_view>, 6> kComparisonNames{{
    {Comparison::kLess, "<"},
    {Comparison::kLessOrEqual, "<="},
    {Comparison::kEqual, "="},
    {Comparison::kNotEqual, "!="},
    {Comparison::kGreaterOrEqual, ">="},
    {Comparison::kGreater, ">"},
}};

// Indexed by the numeric value of Field, so its order must follow the enum. FieldFromName casts a
// position here to Field, and FieldName indexes by the cast value.
constexpr std::array<std::string_view, kFieldCount> kFieldNames{
    "odds",
    "share",
    "money",
    "added",
    "change",
    "book_verdict",
    "people_verdict",
    "minute",
    "score_difference",
    "home_possession",
    "away_possession",
    "home_dangerous_attacks",
    "away_dangerous_attacks",
    "home_shots_on",
    "away_shots_on",
    "home_shots_off",
    "away_shots_off",
    "home_yellow_cards",
    "away_yellow_cards",
    "home_red_cards",
    "away_red_cards",
    "home_corners",
    "away_corners",
};

// Joins the names with ", ", so the scope table gives "all, favourites, leagues".
template <typename T, std::size_t N>
std::string Choices(const std::array<std::pair<T, std::string_view>, N>& names) {
  std::string out;
  for (const auto& [value, name] : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// A problem found in the file, with its place.
struct Problem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An empty path is the document root and is shown as "/", giving for instance "/: expected an
// object".
[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw Problem((path.empty() ? std::string("/") : path) + ": " + reason);
}

// Only "~" and "/" are rewritten, one character at a time, so an escape is never escaped again.
// The key "a/b" under "/kinds" becomes "/kinds/a~1b".
std::string Child(const std::string& path, std::string_view key) {
  // A JSON pointer escapes "~" and "/" in its keys.
  std::string out = path + "/";
  for (const char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// An array element's path, such as "/rules/2".
std::string Child(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

// Walks the members of an object, each known by name; any other is a problem.
template <typename Reader>
void ReadObject(const Json& json, const std::string& path,
                std::initializer_list<std::string_view> known, Reader&& read) {
  // Members are visited in file order, since ordered_json keeps insertion order. Members before a
  // failing one have already been applied, but the caller discards the partial result on failure.
  if (!json.is_object()) Fail(path, "expected an object");
  for (const auto& [key, value] : json.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      Fail(Child(path, key), "unknown field");
    }
    read(std::string_view(key), value, Child(path, key));
  }
}

bool ReadBool(const Json& json, const std::string& path) {
  if (!json.is_boolean()) Fail(path, "expected true or false");
  return json.get<bool>();
}

// is_number also accepts integers, so 5 and 5.0 both pass. NaN and infinity are rejected, and the
// bounds print in stream notation, so 1e12 shows as "1e+12".
double ReadNumber(const Json& json, const std::string& path, double min, double max) {
  if (!json.is_number()) Fail(path, "expected a number");
  const double value = json.get<double>();
  if (!std::isfinite(value) || value < min || value > max) {
    std::ostringstream reason;
    reason << "expected a number from " << min << " to " << max;
    Fail(path, reason.str());
  }
  return value;
}

std::int64_t ReadWhole(const Json& json, const std::string& path, std::int64_t min,
                       std::int64_t max) {
  // A float such as 5.0 fails here even when it is whole.
  if (!json.is_number_integer()) Fail(path, "expected a whole number");
  // nlohmann stores non-negative integers as unsigned. Those values are compared as uint64 first,
  // so a value above INT64_MAX cannot wrap to a negative number. The && stops before the signed
  // cast when that check fails. The unsigned cast of max assumes max is not negative, which holds
  // for every caller here.
  const bool fits = json.is_number_unsigned()
                        ? json.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                              static_cast<std::int64_t>(json.get<std::uint64_t>()) >= min
                        : json.get<std::int64_t>() >= min && json.get<std::int64_t>() <= max;
  if (!fits) {
    Fail(path,
         "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return json.get<std::int64_t>();
}

// The range is 0 to 10080 minutes, so the cast to int cannot lose digits.
int ReadMinutes(const Json& json, const std::string& path) {
  // A week is more than any afternoon needs; it keeps the seconds far from overflowing.
  return static_cast<int>(ReadWhole(json, path, 0, 7 * 24 * 60));
}

std::string ReadText(const Json& json, const std::string& path) {
  if (!json.is_string()) Fail(path, "expected a text");
  return json.get<std::string>();
}

// An unknown name fails with the list of accepted names.
RuleScope ReadScope(const Json& json, const std::string& path) {
  const std::string name = ReadText(json, path);
  const auto scope = ScopeFromName(name);
  if (!scope) Fail(path, "expected one of " + Choices(kScopeNames));
  return *scope;
}

// Each element's path carries its index, such as "/muted_matches/3". An empty list yields an empty
// vector.
std::vector<std::string> ReadTexts(const Json& json, const std::string& path) {
  if (!json.is_array()) Fail(path, "expected a list of texts");
  std::vector<std::string> out;
  for (std::size_t i = 0; i < json.size(); ++i) out.push_back(ReadText(json[i], Child(path, i)));
  return out;
}

// Valid selections are exactly those in history::kSelectionNames.
bool IsSelection(std::string_view name) {
  return std::find(history::kSelectionNames.begin(), history::kSelectionNames.end(), name) !=
         history::kSelectionNames.end();
}

// This function handles the two members common to every kind and hands any other key to `extra`.
// ReadObject has already rejected keys missing from `known`, so `extra` only sees allowed names.
// Members absent from the file leave `kind` as it was, which is the default.
void ReadKind(const Json& json, const std::string& path, KindSettings& kind,
              const std::function<void(std::string_view, const Json&, const std::string&)>& extra,
              std::initializer_list<std::string_view> known) {
  ReadObject(json, path, known,
             [&](std::string_view key, const Json& value, const std::string& at) {
               if (key == "enabled") {
                 kind.enabled = ReadBool(value, at);
               } else if (key == "cooldown_minutes") {
                 kind.cooldownMinutes = ReadMinutes(value, at);
               } else {
                 extra(key, value, at);
               }
             });
}

// `known` holds only the common members, so the empty `extra` is never called.
void ReadPlainKind(const Json& json, const std::string& path, KindSettings& kind) {
  ReadKind(json, path, kind, [](std::string_view, const Json&, const std::string&) {},
           {"enabled", "cooldown_minutes"});
}

// The members may come in any order. `value` is kept as a pointer until the walk ends, because the
// field decides whether the value is read as text or as a number. The pointer stays valid while
// `json` lives.
Condition ReadCondition(const Json& json, const std::string& path) {
  Condition condition;
  bool hasField = false;
  bool hasComparison = false;
  const Json* value = nullptr;
  std::string valuePath;
  ReadObject(json, path, {"field", "comparison", "value"},
             [&](std::string_view key, const Json& member, const std::string& at) {
               if (key == "field") {
                 const auto field = FieldFromName(ReadText(member, at));
                 if (!field) Fail(at, "unknown field name");
                 condition.field = *field;
                 hasField = true;
               } else if (key == "comparison") {
                 const auto comparison = ComparisonFromName(ReadText(member, at));
                 if (!comparison) Fail(at, "expected one of " + Choices(kComparisonNames));
                 condition.comparison = *comparison;
                 hasComparison = true;
               } else {
                 value = &member;
                 valuePath = at;
               }
             });
  // Each of the three members is required, and each missing one is reported at the path where it
  // should have been.
  if (!hasField) Fail(Child(path, "field"), "missing");
  if (!hasComparison) Fail(Child(path, "comparison"), "missing");
  if (value == nullptr) Fail(Child(path, "value"), "missing");
  // Verdict fields hold text, so only equality and inequality are allowed for them.
  if (IsTextField(condition.field)) {
    if (condition.comparison != Comparison::kEqual &&
        condition.comparison != Comparison::kNotEqual) {
      Fail(Child(path, "comparison"), "a verdict compares with = or != only");
    }
    condition.text = ReadText(*value, valuePath);
  } else {
    // Numeric limits are bounded at ±1e12.
    const double limit = 1e12;
    condition.value = ReadNumber(*value, valuePath, -limit, limit);
  }
  return condition;
}

// The selection defaults to "W1" when absent. A name is required and must not be empty. Every
// other member keeps UserRule's defaults unless it is given.
UserRule ReadRule(const Json& json, const std::string& path) {
  UserRule rule;
  rule.selection = "W1";
  bool named = false;
  ReadObject(json, path,
             {"name", "enabled", "scope", "leagues", "selection", "window_minutes",
              "cooldown_minutes", "conditions"},
             [&](std::string_view key, const Json& value, const std::string& at) {
               if (key == "name") {
                 rule.name = ReadText(value, at);
                 if (rule.name.empty()) Fail(at, "a rule needs a name");
                 named = true;
               } else if (key == "enabled") {
                 rule.enabled = ReadBool(value, at);
               } else if (key == "scope") {
                 rule.scope = ReadScope(value, at);
               } else if (key == "leagues") {
                 rule.leagues = ReadTexts(value, at);
               } else if (key == "selection") {
                 rule.selection = ReadText(value, at);
                 if (!IsSelection(rule.selection)) Fail(at, "expected a selection, W1 to U4.5");
               } else if (key == "window_minutes") {
                 rule.windowMinutes = ReadMinutes(value, at);
                 // A window of zero minutes is refused.
                 if (rule.windowMinutes == 0) Fail(at, "expected at least 1 minute");
               } else if (key == "cooldown_minutes") {
                 rule.cooldownMinutes = ReadMinutes(value, at);
               } else {
                 // ReadObject only admits known keys, so this last branch is "conditions". Its
                 // entries are appended to whatever the default rule holds.
                 if (!value.is_array()) Fail(at, "expected a list of conditions");
                 for (std::size_t i = 0; i < value.size(); ++i) {
                   rule.conditions.push_back(ReadCondition(value[i], Child(at, i)));
                 }
               }
             });
  if (!named) Fail(Child(path, "name"), "missing");
  return rule;
}

// Reading starts from DefaultAlertSettings, so every absent member keeps its default, including
// the example rule.
AlertSettings ReadSettings(const Json& json) {
  AlertSettings settings = DefaultAlertSettings();
  ReadObject(
      json, "", {"kinds", "rules", "muted_matches", "mute_all_until"},
      [&](std::string_view key, const Json& value, const std::string& at) {
        if (key == "kinds") {
          ReadObject(
              value, at,
              {"strangebet", "bigbet", "goal", "kickoff", "fulltime", "spike", "move", "verdict"},
              [&](std::string_view kind, const Json& member, const std::string& kindAt) {
                if (kind == "strangebet") {
                  ReadPlainKind(member, kindAt, settings.strangeBet);
                } else if (kind == "bigbet") {
                  ReadPlainKind(member, kindAt, settings.bigBet);
                } else if (kind == "kickoff") {
                  ReadPlainKind(member, kindAt, settings.kickOff);
                } else if (kind == "fulltime") {
                  ReadPlainKind(member, kindAt, settings.fullTime);
                } else if (kind == "verdict") {
                  ReadPlainKind(member, kindAt, settings.verdict);
                } else if (kind == "goal") {
                  // The goal kind accepts one extra member, "scope", which may only be "all" or
                  // "favourites".
                  ReadKind(member, kindAt, settings.goal,
                           [&](std::string_view, const Json& v, const std::string& vAt) {
                             settings.goalScope = ReadScope(v, vAt);
                             if (settings.goalScope == RuleScope::kLeagues) {
                               Fail(vAt, "expected all or favourites");
                             }
                           },
                           {"enabled", "cooldown_minutes", "scope"});
                } else if (kind == "spike") {
                  ReadKind(member, kindAt, settings.spike.kind,
                           [&](std::string_view name, const Json& v, const std::string& vAt) {
                             // The spike amount runs from 1 to INT32_MAX. The last branch is
                             // "percent", from 0 to 100.
                             if (name == "amount") {
                               settings.spike.amount =
                                   ReadWhole(v, vAt, 1, std::numeric_limits<std::int32_t>::max());
                             } else if (name == "window_minutes") {
                               settings.spike.windowMinutes = ReadMinutes(v, vAt);
                               if (settings.spike.windowMinutes == 0) {
                                 Fail(vAt, "expected at least 1 minute");
                               }
                             } else {
                               settings.spike.percent = ReadNumber(v, vAt, 0, 100);
                             }
                           },
                           {"enabled", "cooldown_minutes", "amount", "window_minutes", "percent"});
                } else {
                  // The remaining known kind is "move", whose only extra member is "percent", from
                  // 0.1 to 10000.
                  ReadKind(member, kindAt, settings.move.kind,
                           [&](std::string_view, const Json& v, const std::string& vAt) {
                             settings.move.percent = ReadNumber(v, vAt, 0.1, 10000);
                           },
                           {"enabled", "cooldown_minutes", "percent"});
                }
              });
        } else if (key == "rules") {
          if (!value.is_array()) Fail(at, "expected a list of rules");
          // A "rules" member replaces the default list entirely, so "rules": [] drops the example
          // rule.
          settings.rules.clear();
          for (std::size_t i = 0; i < value.size(); ++i) {
            settings.rules.push_back(ReadRule(value[i], Child(at, i)));
          }
        } else if (key == "muted_matches") {
          settings.mutedMatches = ReadTexts(value, at);
        } else {
          // The only key left is "mute_all_until", limited to the range from 0 to half of int64's
          // maximum.
          settings.muteAllUntil =
              ReadWhole(value, at, 0, std::numeric_limits<std::int64_t>::max() / 2);
        }
      });
  return settings;
}

// Only the members every kind shares. AlertSettingsJson appends the extra members afterwards.
Json KindJson(const KindSettings& kind) {
  return {{"enabled", kind.enabled}, {"cooldown_minutes", kind.cooldownMinutes}};
}

}  // namespace

// A value missing from the table is named "all".
std::string_view ScopeName(RuleScope scope) {
  for (const auto& [s, name] : kScopeNames) {
    if (s == scope) return name;
  }
  return "all";
}

std::optional<RuleScope> ScopeFromName(std::string_view name) {
  for (const auto& [s, n] : kScopeNames) {
    if (n == name) return s;
  }
  return std::nullopt;
}

// A value missing from the table is named ">=".
std::string_view ComparisonName(Comparison comparison) {
  for (const auto& [c, name] : kComparisonNames) {
    if (c == comparison) return name;
  }
  return ">=";
}

std::optional<Comparison> ComparisonFromName(std::string_view name) {
  for (const auto& [c, n] : kComparisonNames) {
    if (n == name) return c;
  }
  return std::nullopt;
}

// An index past the table's end is named "odds".
std::string_view FieldName(Field field) {
  const auto index = static_cast<std::size_t>(field);
  return index < kFieldNames.size() ? kFieldNames[index] : std::string_view("odds");
}

std::optional<Field> FieldFromName(std::string_view name) {
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    if (kFieldNames[i] == name) return static_cast<Field>(i);
  }
  return std::nullopt;
}

bool IsTextField(Field field) {
  return field == Field::kBookVerdict || field == Field::kPeopleVerdict;
}

// Every field from kMinute onward in enum order counts as live. This relies on the enum placing
// the live statistics last, matching "minute" and the names after it in kFieldNames.
bool IsLiveField(Field field) {
  return static_cast<std::size_t>(field) >= static_cast<std::size_t>(Field::kMinute);
}

// The window and the cooldown keep UserRule's defaults. Only the name, scope, selection and five
// conditions are set here.
UserRule ExampleRule() {
  UserRule rule;
  rule.name = "home side presses, crowd still backs the away side";
  rule.scope = RuleScope::kAll;
  rule.selection = "W2";
  rule.conditions = {
      {Field::kMinute, Comparison::kGreaterOrEqual, 20, {}},
      {Field::kScoreDifference, Comparison::kLessOrEqual, 0, {}},
      {Field::kHomePossession, Comparison::kGreaterOrEqual, 58, {}},
      {Field::kHomeDangerousAttacks, Comparison::kGreaterOrEqual, 25, {}},
      {Field::kShare, Comparison::kGreaterOrEqual, 50, {}},
  };
  return rule;
}

// These are UserRule and the kinds at their defaults, plus the example rule. Every failed load
// returns them.
AlertSettings DefaultAlertSettings() {
  AlertSettings settings;
  settings.rules.push_back(ExampleRule());
  return settings;
}

// XDG_CONFIG_HOME is used only when it is an absolute path. Otherwise the path is built under
// HOME/.config. With neither variable set, the result is an empty path the caller has to deal
// with.
std::filesystem::path DefaultAlertsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') {
    return std::filesystem::path(config) / "zelko" / "alerts.json";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".config" / "zelko" / "alerts.json";
  }
  return {};
}

// This never throws for bad content. On any problem the settings are the defaults and `problem`
// holds the reason. On success `problem` stays empty.
AlertsLoad ParseAlertSettings(std::string_view text) {
  AlertsLoad load;
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& error) {
    const std::string what = error.what();
    // nlohmann's message begins with a bracketed exception id. Everything through "] " is cut off,
    // leaving only the reason, and the whole text is kept if no bracket is found.
    const auto start = what.find("] ");
    load.settings = DefaultAlertSettings();
    load.problem = "/: not JSON: " + (start == std::string::npos ? what : what.substr(start + 2));
    return load;
  }
  try {
    load.settings = ReadSettings(json);
  } catch (const Problem& problem) {
    load.settings = DefaultAlertSettings();
    load.problem = problem.what();
  }
  return load;
}

// The ordered_json keeps insertion order, so the file reads kinds, rules and mutes in that order.
// Within a kind, the extra members follow "enabled" and "cooldown_minutes". The output has a
// two-space indent and a final newline.
std::string AlertSettingsJson(const AlertSettings& settings) {
  Json kinds = {
      {"strangebet", KindJson(settings.strangeBet)},
      {"bigbet", KindJson(settings.bigBet)},
      {"goal", KindJson(settings.goal)},
      {"kickoff", KindJson(settings.kickOff)},
      {"fulltime", KindJson(settings.fullTime)},
      {"spike", KindJson(settings.spike.kind)},
      {"move", KindJson(settings.move.kind)},
      {"verdict", KindJson(settings.verdict)},
  };
  // These extras are set after KindJson so they come last in their kind's object.
  kinds["goal"]["scope"] = ScopeName(settings.goalScope);
  kinds["spike"]["amount"] = settings.spike.amount;
  kinds["spike"]["window_minutes"] = settings.spike.windowMinutes;
  kinds["spike"]["percent"] = settings.spike.percent;
  kinds["move"]["percent"] = settings.move.percent;
  Json rules = Json::array();
  for (const UserRule& rule : settings.rules) {
    Json conditions = Json::array();
    for (const Condition& c : rule.conditions) {
      Json condition = {{"field", FieldName(c.field)},
                        {"comparison", ComparisonName(c.comparison)}};
      // Verdict conditions write their text. The others write their number.
      if (IsTextField(c.field)) {
        condition["value"] = c.text;
      } else {
        condition["value"] = c.value;
      }
      conditions.push_back(std::move(condition));
    }
    rules.push_back({{"name", rule.name},
                     {"enabled", rule.enabled},
                     {"scope", ScopeName(rule.scope)},
                     {"leagues", rule.leagues},
                     {"selection", rule.selection},
                     {"window_minutes", rule.windowMinutes},
                     {"cooldown_minutes", rule.cooldownMinutes},
                     {"conditions", std::move(conditions)}});
  }
  const Json json = {{"kinds", std::move(kinds)},
                     {"rules", std::move(rules)},
                     {"muted_matches", settings.mutedMatches},
                     {"mute_all_until", settings.muteAllUntil}};
  return json.dump(2) + "\n";
}

// A missing file, with no error while checking for it, is written out with the defaults inside a
// private directory, and `created` is set. If the existence check itself fails, the code goes on
// to try reading the file.
AlertsLoad LoadAlertSettings(const std::filesystem::path& file) {
  AlertsLoad load;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !ec) {
    load.settings = DefaultAlertSettings();
    std::string error;
    if (!history::EnsurePrivateDir(file.parent_path(), error) ||
        !SaveAlertSettings(file, load.settings, error)) {
      load.problem = file.string() + ": cannot be created: " + error;
      return load;
    }
    load.created = true;
    return load;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // This covers a file that did not open and a read that set badbit. Either way the defaults come
  // back with the problem noted.
  if (!in || in.bad()) {
    load.settings = DefaultAlertSettings();
    load.problem = file.string() + ": cannot be read";
    return load;
  }
  load = ParseAlertSettings(text.str());
  // Parse problems gain the file's path in front, as in "alerts.json: /rules/0/name: missing".
  if (!load.problem.empty()) load.problem = file.string() + ": " + load.problem;
  return load;
}

bool SaveAlertSettings(const std::filesystem::path& file, const AlertSettings& settings,
                       std::string& error) {
  // The settings go to a ".new" file beside the target and then replace it by rename. A failed
  // write leaves the old file as it was.
  const std::filesystem::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << AlertSettingsJson(settings);
    // The flush makes the stream report write errors before it is checked.
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The user's rules are the user's own to read.
  std::filesystem::permissions(
      temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  // Only the rename's outcome decides the result, because it reuses `ec` after the permissions
  // call. On failure the temporary file is removed and the old file stays.
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    error = ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace zelko::alerts
