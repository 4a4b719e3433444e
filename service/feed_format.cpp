/*
 * Renders the demo service's replies: feeds of today and live records built from each match's
 * state and market pictures at a given minute, and a JSON list of money bursts. TodayFeed and
 * LiveFeed walk the day's matches and call TodayRecord or LiveRecord. Those ask Day for the state
 * and pictures at that minute, fill a TodayParts or LiveParts, and pass it to AppendTodayRecord or
 * AppendLiveRecord, which write the elements in a fixed order. All markup is plain string
 * concatenation through Element. Records end in a newline and carry no other separator.
 */
#include "feed_format.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace zelko_service {
namespace {

// Element-name suffixes of the five goal lines.
constexpr std::array<std::string_view, 5> kLines = {"05", "15", "25", "35", "45"};

// The value is copied verbatim between the tags. Because of this, a value that is itself markup
// (radar, bfpr, bf_live) turns into nested elements.
void Element(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += '>';
  out += value;
  out += "</";
  out += name;
  out += '>';
}

void Element(std::string& out, std::string_view name, long long value) {
  Element(out, name, std::to_string(value));
}

// Builds element names from a prefix and a goal-line suffix, e.g. "fs" and "25" give "fs25".
std::string Join(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  return s;
}

// "REF>>MONEY>>ODDS>>": the market's regular money, the selection's money and its odds.
std::string SelectionText(const MarketPicture& p, int selection) {
  // The first field is the total of the market the selection belongs to, so every selection of one
  // market repeats the same figure.
  const auto s = static_cast<std::size_t>(selection);
  return std::to_string(p.regular[static_cast<std::size_t>(MarketOf(selection))]) + ">>" +
         std::to_string(p.money[s]) + ">>" + OddsText(p.odds[s]) + ">>";
}

std::string Score(int home, int away) {
  return std::to_string(home) + ":" + std::to_string(away);
}

// total[0] is the 1X2 market and total[1..5] the five goal lines, hence the l + 1. Over and under
// selections alternate, one pair per line, so line l reads kO05 + 2*l and kU05 + 2*l. For "25" (l
// = 2) these are the fifth selection after each base.
std::string Radar(const MarketPicture& p) {
  std::string out;
  Element(out, "fsum", p.total[0]);
  Element(out, "f1", p.Share(kW1));
  Element(out, "fx", p.Share(kX));
  Element(out, "f2", p.Share(kW2));
  Element(out, "fk1", OddsText(p.odds[kW1]));
  Element(out, "fkx", OddsText(p.odds[kX]));
  Element(out, "fk2", OddsText(p.odds[kW2]));
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    Element(out, Join("fs", kLines[l]), p.total[l + 1]);
  }
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    Element(out, Join("fo", kLines[l]), p.Share(kO05 + 2 * static_cast<int>(l)));
  }
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    Element(out, Join("fu", kLines[l]), p.Share(kU05 + 2 * static_cast<int>(l)));
  }
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    Element(out, Join("fko", kLines[l]), OddsText(p.odds[kO05 + 2 * l]));
  }
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    Element(out, Join("fku", kLines[l]), OddsText(p.odds[kU05 + 2 * l]));
  }
  Element(out, "last", ClockText(p.updatedAt));
  return out;
}

// The market elements shared by "bfpr" and "bf_live": odds, share and money per selection.
std::string Market(const MarketPicture& p) {
  // Each selection gets three elements, named from its tag: "k" for odds, "pr" for share and "s"
  // for money. The over 2.5 line gives "ko25", "pro25" and "so25".
  std::string out;
  const auto one = [&](std::string_view tag, int selection) {
    const auto s = static_cast<std::size_t>(selection);
    Element(out, Join("k", tag), OddsText(p.odds[s]));
    Element(out, Join("pr", tag), p.Share(selection));
    Element(out, Join("s", tag), p.money[s]);
  };
  one("1", kW1);
  one("x", kX);
  one("2", kW2);
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    one(Join("o", kLines[l]), kO05 + 2 * static_cast<int>(l));
    one(Join("u", kLines[l]), kU05 + 2 * static_cast<int>(l));
  }
  Element(out, "last", ClockText(p.updatedAt));
  return out;
}

// Indexed by selection number, so the order has to follow the selection constants used by
// SelectionText and the pictures.
constexpr std::array<std::string_view, kSelections> kSelectionNames = {
    "s1",   "sx",   "s2",   "so05", "su05", "so15", "su15",
    "so25", "su25", "so35", "su35", "so45", "su45"};

}  // namespace

void AppendTodayRecord(std::string& out, const TodayParts& r) {
  out += "<match>";
  Element(out, "status", r.status);
  Element(out, "id", r.id);
  Element(out, "day", r.day);
  Element(out, "liga", r.league);
  Element(out, "my", r.my);
  Element(out, "date", r.date);
  Element(out, "vr", ClockText(r.kickoff));
  Element(out, "home", r.home);
  Element(out, "away", r.away);
  // m1x2 and then m05 ... m45 carry the market totals, in the same order as total[0..5].
  Element(out, "m1x2", r.current.total[0]);
  for (std::size_t l = 0; l < kLines.size(); ++l) {
    Element(out, Join("m", kLines[l]), r.current.total[l + 1]);
  }
  for (int s = 0; s < kSelections; ++s) {
    Element(out, kSelectionNames[static_cast<std::size_t>(s)], SelectionText(r.current, s));
  }
  Element(out, "score", r.score);
  Element(out, "score1", r.score1);

  // Nested elements last: they repeat the names s1 ... su45 and score.
  Element(out, "radar", Radar(r.current));
  Element(out, "bfpr", Market(r.prematch));
  // The score at which the figures were taken, which lags the live score until the next
  // in-play update after a goal.
  std::string live = Market(r.current);
  // The score goes inside bf_live after the market elements, taken from the picture's goal counts
  // rather than from the record's own score.
  Element(live, "score", Score(r.current.homeGoals, r.current.awayGoals));
  Element(out, "bf_live", live);
  out += "</match>\n";
}

// A flat record with no nested elements: the live odds come only for W1, X and W2, followed by the
// match statistics.
void AppendLiveRecord(std::string& out, const LiveParts& r) {
  out += "<match>";
  Element(out, "id", r.id);
  Element(out, "liga", r.league);
  Element(out, "vr", ClockText(r.kickoff));
  Element(out, "time", r.minuteText);
  Element(out, "home", r.home);
  Element(out, "away", r.away);
  Element(out, "score", r.score);
  Element(out, "score1", r.score1);
  Element(out, "w1", OddsText(r.current.odds[kW1]));
  Element(out, "d", OddsText(r.current.odds[kX]));
  Element(out, "w2", OddsText(r.current.odds[kW2]));
  Element(out, "pos", r.stats.possession);
  Element(out, "da", r.stats.attacks);
  Element(out, "on", r.stats.shotsOn);
  Element(out, "off", r.stats.shotsOff);
  Element(out, "yc", r.stats.yellow);
  Element(out, "rc", r.stats.red);
  Element(out, "cor", r.stats.corners);
  Element(out, "tv", r.tv);
  Element(out, "my", r.my);
  out += "</match>\n";
}

std::string TodayRecord(const Match& m, int minute) {
  const MatchState state = Day::StateAt(m, minute);
  const MarketPicture current = Day::CurrentPicture(m, minute);
  // One picture of the match everywhere, but for the closing line that "bfpr" keeps while the
  // match runs: the money refresh reads "bf_live" then. Before kick-off, after the final
  // whistle and once a match is called off, "bfpr" is the market as it stands.
  const MarketPicture prematch =
      state.status == Status::kLive ? Day::PrematchPicture(m, minute) : current;
  // A finished match keeps its final score, while SOON and CANCEL records show "-". score1 stays
  // empty until half time is reached.
  const bool started = state.status == Status::kLive || state.status == Status::kFinish;
  const std::string score = started ? Score(state.homeGoals, state.awayGoals) : "-";
  const std::string score1 =
      state.halfTimeReached ? Score(state.halfHome, state.halfAway) : std::string();
  std::string out;
  // The today load takes the records marked "1"; tomorrow's come marked "0".
  AppendTodayRecord(out, {.status = StatusWord(state.status),
                          .id = m.id,
                          .day = m.tomorrow ? "0" : "1",
                          .league = m.league,
                          .my = m.my,
                          .date = m.date,
                          .kickoff = m.kickoff,
                          .home = m.home,
                          .away = m.away,
                          .score = score,
                          .score1 = score1,
                          .current = current,
                          .prematch = prematch});
  return out;
}

std::string LiveRecord(const Match& m, int minute) {
  const MatchState state = Day::StateAt(m, minute);
  const MarketPicture current = Day::CurrentPicture(m, minute);
  // LiveFeed calls this only for matches in play, so the score here is always written as goals and
  // never as "-".
  const LiveStats stats = Day::StatsAt(m, minute);
  const std::string score = Score(state.homeGoals, state.awayGoals);
  const std::string score1 =
      state.halfTimeReached ? Score(state.halfHome, state.halfAway) : std::string();
  std::string out;
  AppendLiveRecord(out, {.id = m.id,
                         .league = m.league,
                         .kickoff = m.kickoff,
                         .minuteText = state.minuteText,
                         .home = m.home,
                         .away = m.away,
                         .score = score,
                         .score1 = score1,
                         .current = current,
                         .stats = stats,
                         .tv = m.tv,
                         .my = m.my});
  return out;
}

const char* SelectionName(int selection) {
  static constexpr std::array<const char*, kSelections> kNames = {
      "W1",   "X",    "W2",   "O0.5", "U0.5", "O1.5", "U1.5",
      "O2.5", "U2.5", "O3.5", "U3.5", "O4.5", "U4.5"};
  // The index is not checked; selection must lie between 0 and kSelections - 1.
  return kNames[static_cast<std::size_t>(selection)];
}

// Collects the bursts each match has up to `minute` and keeps those at or after `since`: with
// since = 600, bursts at 590 and 605 leave only 605. The stable sort orders by minute and keeps
// day order, then BurstsBy order, among equal minutes. nlohmann::json stores object keys sorted,
// so the dump lists them alphabetically, not in the order written.
std::string BurstsJson(const Day& day, int minute, int since) {
  struct Entry {
    const Match* match;
    Burst burst;
  };
  std::vector<Entry> entries;
  for (const Match& m : day.Matches()) {
    for (const Burst& b : Day::BurstsBy(m, minute)) {
      if (b.minute >= since) entries.push_back({&m, b});
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.burst.minute < b.burst.minute; });
  nlohmann::json bursts = nlohmann::json::array();
  for (const Entry& e : entries) {
    bursts.push_back({{"id", e.match->id},
                      {"my", e.match->my},
                      {"home", e.match->home},
                      {"away", e.match->away},
                      {"selection", SelectionName(e.burst.selection)},
                      {"kind", BurstKindWord(e.burst.kind)},
                      {"minute", e.burst.minute},
                      {"clock", ClockText(e.burst.minute)},
                      {"amount", e.burst.amount}});
  }
  const nlohmann::json reply = {
      {"clock", ClockText(minute)}, {"minute", minute}, {"bursts", std::move(bursts)}};
  return reply.dump() + "\n";
}

// Every match of the day is included, tomorrow's records too; they are told apart only by their
// "day" element.
std::string TodayFeed(const Day& day, int minute) {
  std::string out;
  for (const Match& m : day.Matches()) out += TodayRecord(m, minute);
  return out;
}

std::string LiveFeed(const Day& day, int minute) {
  std::string out;
  for (const Match& m : day.Matches()) {
    if (Day::StateAt(m, minute).status == Status::kLive) out += LiveRecord(m, minute);
  }
  return out;
}

}  // namespace zelko_service
