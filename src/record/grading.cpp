/*
 * Settles recorded signals against match results and computes the figures their records use. Fixed
 * name tables convert kinds, results and selection labels to and from text by index. FinalScore,
 * Settle and Wins read a board's status and score cells and decide a selection. KickoffTime and
 * ClosingOdds find the last pre-match odds in a time-ordered snapshot history. Profit,
 * ClosingLineValue and Wilson turn odds and counts into returns, line value and a confidence
 * interval.
 */
#include "record/grading.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

#include "history/snapshot.h"

namespace zelko::record {

namespace {

// The order must follow SignalKind, because KindName indexes by the enum value and KindFromName
// casts the index back.
constexpr std::array<std::string_view, kSignalKindCount> kKindNames{"strangebet", "bigbet", "bukm",
                                                                    "people", "alert"};
// The order must follow Result, for the same reason.
constexpr std::array<std::string_view, 4> kResultNames{"open", "won", "lost", "void"};
// The StrangeBets labels of the three 1X2 selections; the lines are named alike everywhere.
constexpr std::array<std::string_view, 3> kLabels1X2{"WIN1", "DRAW", "WIN2"};

// Only spaces and tabs are removed.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number of the whole text; nullopt for anything else.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text such as "12a". from_chars also rejects a leading sign
  // other than '-' and any leading space, and negative values are refused.
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<Score> ParseScore(std::string_view text) {
  // The text is split at its first colon. In "2:1:0" the away part "1:0" is not a number, which
  // gives nullopt.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto home = Number(Trim(text.substr(0, colon)));
  const auto away = Number(Trim(text.substr(colon + 1)));
  if (!home || !away) return std::nullopt;
  return Score{*home, *away};
}

}  // namespace

std::string_view KindName(SignalKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<SignalKind> KindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return static_cast<SignalKind>(i);
  }
  return std::nullopt;
}

std::string_view ResultName(Result result) {
  return kResultNames[static_cast<std::size_t>(result)];
}

std::optional<Result> ResultFromName(std::string_view name) {
  for (std::size_t i = 0; i < kResultNames.size(); ++i) {
    if (kResultNames[i] == name) return static_cast<Result>(i);
  }
  return std::nullopt;
}

std::optional<int> SelectionIndex(std::string_view name) {
  // The history's names are tried first; the StrangeBets labels map to 0, 1 and 2.
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    if (history::kSelectionNames[i] == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < kLabels1X2.size(); ++i) {
    if (kLabels1X2[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<Score> FinalScore(std::string_view cell) {
  // For "2:1 (1:0)" the parenthesis is at 4 and a ")" follows it. The trimmed prefix "2:1" gives
  // {2, 1}. A bare "2:1" gives nullopt.
  const std::size_t open = cell.find('(');
  if (open == std::string_view::npos || cell.find(')', open) == std::string_view::npos) {
    return std::nullopt;
  }
  return ParseScore(Trim(cell.substr(0, open)));
}

bool Wins(int selection, Score score) {
  const int total = score.home + score.away;
  switch (selection) {
    case 0:
      return score.home > score.away;
    case 1:
      return score.home == score.away;
    case 2:
      return score.home < score.away;
    default: {
      // 3 and 4 are Over and Under 0.5, 5 and 6 of 1.5, and so on: Over L wins above L.
      const int line = (selection - 3) / 2;  // the line is line + 0.5
      const bool over = (selection - 3) % 2 == 0;
      return over ? total > line : total <= line;
    }
  }
}

std::optional<Result> Settle(int selection, std::string_view status, std::string_view score) {
  // A cancelled match is void whatever its score cell holds; any status other than CANCEL and
  // FINISH stays undecided.
  if (status == "CANCEL") return Result::kVoid;
  if (status != "FINISH") return std::nullopt;
  const auto final = FinalScore(score);
  if (!final) return std::nullopt;
  return Wins(selection, *final) ? Result::kWon : Result::kLost;
}

std::optional<std::int64_t> KickoffTime(std::string_view date, std::string_view kickoff) {
  // The date is read by fixed positions, so "1.2.2024" without leading zeros is refused.
  if (date.size() != 10 || date[2] != '.' || date[5] != '.') return std::nullopt;
  const auto day = Number(date.substr(0, 2));
  const auto month = Number(date.substr(3, 2));
  const auto year = Number(date.substr(6, 4));
  const std::size_t colon = kickoff.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto hour = Number(Trim(kickoff.substr(0, colon)));
  const auto minute = Number(Trim(kickoff.substr(colon + 1)));
  if (!day || !month || !year || !hour || !minute || *day < 1 || *day > 31 || *month < 1 ||
      *month > 12 || *hour > 23 || *minute > 59) {
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = *year - 1900;
  tm.tm_mon = *month - 1;
  tm.tm_mday = *day;
  tm.tm_hour = *hour;
  tm.tm_min = *minute;
  // -1 lets mktime decide whether daylight saving applied at that local time.
  tm.tm_isdst = -1;
  const std::time_t time = std::mktime(&tm);
  // mktime returns -1 when it cannot represent the time.
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(time);
}

std::int32_t ClosingOdds(const std::vector<history::StoredSnapshot>& snapshots, int selection,
                         std::optional<std::int64_t> kickoff) {
  // A selection outside the history's range gives 0, the same as having no odds.
  if (selection < 0 || selection >= static_cast<int>(history::kSelectionCount)) return 0;
  std::int32_t closing = 0;
  for (const history::StoredSnapshot& snapshot : snapshots) {
    // The snapshots are in time order, so the first one at or after kick-off ends the scan.
    if (kickoff && snapshot.time >= *kickoff) break;
    const std::string& status = snapshot.figures.status;
    // Once played, the odds are the live market's, not the closing line.
    if (status == "LIVE" || status == "FINISH" || status == "CANCEL") break;
    const std::int32_t odds = snapshot.figures.odds[static_cast<std::size_t>(selection)];
    // A snapshot with no odds keeps the earlier value. For odds 1900, 0 and then 1850 before
    // kick-off, the result is 1850.
    if (odds > 0) closing = odds;
  }
  return closing;
}

double Profit(Result result, std::int32_t odds) {
  switch (result) {
    case Result::kWon:
      // Odds are in thousandths, so a win at 2150 gives 1.15.
      return static_cast<double>(odds) / 1000.0 - 1.0;
    case Result::kLost:
      return -1.0;
    default:
      return 0.0;
  }
}

std::optional<double> ClosingLineValue(std::int32_t odds, std::int32_t closing) {
  if (odds <= 0 || closing <= 0) return std::nullopt;
  // Recorded odds of 2100 against a close of 2000 give 0.05.
  return static_cast<double>(odds) / static_cast<double>(closing) - 1.0;
}

Interval Wilson(int hits, int count, double z) {
  if (count <= 0) return {};
  const double n = count;
  const double p = hits / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  // For 5 hits in 10, p is 0.5, the denominator is about 1.384, the centre is 0.5 and the
  // half-width is about 0.263, which gives roughly 0.237 to 0.763.
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
  // The ends are clamped to the 0 to 1 range a rate can take.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace zelko::record
