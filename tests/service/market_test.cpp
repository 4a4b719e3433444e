// The simulated market: prices that follow a truth which shifts now and then, money in bursts,
// in-play prices that follow the score and the clock, the closing line, the settled market, and
// the list of bursts a test can check the monitor's movement figures against.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cp1251.h"
#include "feed/records.h"
#include "feed_format.h"
#include "service_fixture.h"

namespace zelko_service {
namespace {

using nlohmann::json;
using testing::RunningService;
using testing::SmallDay;

const std::string kToday = "/login/zelko.php?login=demo&pass=demo&menu=today";
const std::string kLive = "/login/zelko.php?login=demo&pass=demo&menu=live";

// The element names of each selection inside "bfpr" and "bf_live" after their k/pr/s prefix,
// and inside "radar" after fk/fo/fu.
constexpr std::array<const char*, kSelections> kTags = {
    "1", "x", "2", "o05", "u05", "o15", "u15", "o25", "u25", "o35", "u35", "o45", "u45"};
constexpr std::array<const char*, kSelections> kRecordTags = {
    "s1",   "sx",   "s2",   "so05", "su05", "so15", "su15",
    "so25", "su25", "so35", "su35", "so45", "su45"};

std::size_t At(int selection) {
  return static_cast<std::size_t>(selection);
}

const Match* FindMatch(const Day& day, const std::string& id) {
  for (const Match& m : day.Matches()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// Each match's record of a today reply, by ID; the texts point into the reply.
std::map<std::string, std::string_view> RecordsById(const std::string& reply) {
  std::map<std::string, std::string_view> records;
  for (std::string_view text : zelko::CutRecords(reply)) {
    records[zelko::RecordReader(text).Text("id")] = text;
  }
  return records;
}

// Sets the service clock to the start of the given minute of the day, so minute 600 is 36,000
// seconds, or 10:00. It then fetches the today reply and converts it from CP1251 to UTF-8 before
// any record is cut from it.
std::string TodayAt(RunningService& running, int minute) {
  running.Service().Clock().SetSeconds(minute * 60.0);
  return Cp1251ToUtf8(running.Get(kToday));
}

// The market text the money refresh reads for the record: "bf_live" while the match runs,
// "bfpr" otherwise.
std::string MarketText(const zelko::RecordReader& record) {
  return record.Text(record.Get("status") == "LIVE" ? "bf_live" : "bfpr");
}

// Reads the "s"-prefixed element of the selection from a market text and parses it with atoll. A
// text that is not a number parses as 0.
long long MoneyIn(const std::string& market, int selection) {
  return std::atoll(
      zelko::RecordReader(market).Text(std::string("s") + kTags[At(selection)]).c_str());
}

// The pre-match updates of a match from `from` minutes before kick-off to the last before it.
std::vector<MarketPicture> PrematchUpdates(const Match& m, int from) {
  // Walks the minutes one at a time and keeps a picture only when its updatedAt differs from the
  // last kept one.
  std::vector<MarketPicture> pictures;
  for (int minute = m.kickoff - from; minute < m.kickoff; ++minute) {
    MarketPicture p = Day::CurrentPicture(m, minute);
    // The first picture is always kept. From kick-off minus 360, the loop reads minute -360 and
    // then jumps to -355. If that picture still carries the old update time, the loop steps on a
    // minute at a time until the update time changes.
    if (pictures.empty() || pictures.back().updatedAt != p.updatedAt) {
      pictures.push_back(std::move(p));
      minute += 4;  // the next update is five minutes on
    }
  }
  return pictures;
}

TEST(ServiceMarket, SameSeedAndClockGiveTheSameRepliesWhateverCameBefore) {
  RunningService forward(SmallDay(5));
  RunningService backward(SmallDay(5));
  // Minutes spread from 07:00 to 22:10. One service is asked forward and a second one backward, so
  // any state carried over between requests would show as a difference.
  const std::vector<int> minutes = {7 * 60, 11 * 60 + 3, 14 * 60 + 30, 17 * 60 + 59, 22 * 60 + 10};
  std::map<int, std::vector<std::string>> replies;
  const auto ask = [](RunningService& running, int minute) {
    // The extra 30 seconds puts the clock in the middle of each minute rather than on its
    // boundary.
    running.Service().Clock().SetSeconds(minute * 60.0 + 30);
    return std::vector<std::string>{running.Get(kToday), running.Get(kLive),
                                    running.Get("/demo/bursts")};
  };
  for (int minute : minutes) replies[minute] = ask(forward, minute);
  for (auto minute = minutes.rbegin(); minute != minutes.rend(); ++minute) {
    EXPECT_EQ(ask(backward, *minute), replies[*minute]) << "at " << ClockText(*minute);
  }
  // A different SmallDay argument must change the replies at 17:59. Without this check, the equal
  // replies above would prove nothing.
  RunningService other(SmallDay(6));
  EXPECT_NE(ask(other, minutes[3]), replies[minutes[3]]);
}

TEST(ServiceMarket, PricesMoveTowardsTheTruthAfterItShifts) {
  const Day day(SmallDay().day);
  int shiftsSeen = 0;
  for (const Match& m : day.Matches()) {
    for (const Shift& shift : m.shifts) {
      const int s = shift.minute;
      // A shift counts as alone when no other shift of the match falls from five minutes before it
      // to an hour after it, the window the market's response is measured over.
      const bool alone = std::none_of(m.shifts.begin(), m.shifts.end(), [&](const Shift& other) {
        return &other != &shift && other.minute >= s - 5 && other.minute <= s + 60;
      });
      // Far enough from kick-off for the opening error, which fades fastest at the end, to
      // stand still meanwhile.
      if (!shift.steam || !alone || s + 180 >= m.kickoff) continue;
      // Matches whose cancel minute falls within the hour after the shift are skipped, since that
      // hour is the window being measured.
      if (m.cancelAt >= 0 && m.cancelAt <= s + 60) continue;
      int selection = -1;
      // Takes the selection of the last kSteam burst of the match as the one the truth moved
      // towards.
      for (const Burst& b : m.bursts) {
        if (b.kind == BurstKind::kSteam) selection = b.selection;
      }
      ASSERT_GE(selection, 0) << m.id;
      ++shiftsSeen;
      const auto market = [&](int minute) { return Day::MarketChances(m, minute)[At(selection)]; };
      // The truth's jump across the shift minute. The ratios below divide the market's move by it:
      // with a step of 0.10 and a market move of 0.03 after five minutes, the ratio is 0.3, which
      // stays under 0.5.
      const double step =
          Day::TrueChances(m, s)[At(selection)] - Day::TrueChances(m, s - 1)[At(selection)];
      EXPECT_GT(step, 0.02) << m.id << ": the truth moved towards the steam's selection";
      // The market learns of it gradually: little at once, most of it within the hour.
      EXPECT_LT((market(s + 5) - market(s - 1)) / step, 0.5) << m.id;
      EXPECT_GT((market(s + 30) - market(s - 1)) / step, 0.6) << m.id;
      EXPECT_NEAR((market(s + 60) - market(s - 1)) / step, 1.0, 0.2) << m.id;
      // Matches with a heavy selection skip the comparison of the feed's prices against
      // QuotedOdds.
      if (m.heavySelection >= 0) continue;
      // And the feed's prices are the market's, with its margin.
      for (int minute : {s - 1, s + 5, s + 30, s + 60}) {
        const MarketPicture p = Day::CurrentPicture(m, minute);
        // Prices are quoted from the chances at the picture's update minute, not at the asked
        // minute, because a picture holds until its next update.
        const Chances chances = Day::MarketChances(m, p.updatedAt);
        for (int k = 0; k < kSelections; ++k) {
          EXPECT_EQ(p.odds[At(k)], QuotedOdds(chances[At(k)], m.margin)) << m.id << " " << k;
        }
      }
    }
  }
  // At least 8 shifts must qualify, so the checks above cannot all pass by being skipped.
  EXPECT_GE(shiftsSeen, 8);

  // The opening prices miss the truth, and the misses shrink towards kick-off.
  double early = 0;
  double late = 0;
  for (const Match& m : day.Matches()) {
    // Only matches with no shift from twelve hours before kick-off onwards count. The truth then
    // stays put, and any change in the error comes from the market alone.
    const bool quiet = std::none_of(m.shifts.begin(), m.shifts.end(),
                                    [&](const Shift& s) { return s.minute >= m.kickoff - 720; });
    if (!quiet) continue;
    // Selections 0 to 2 are the "1", "x" and "2" of kTags. Each error is the absolute difference
    // of the two chances, summed over all the matches that count.
    for (int k = 0; k < 3; ++k) {
      early += std::abs(Day::MarketChances(m, m.kickoff - 720)[At(k)] -
                        Day::TrueChances(m, m.kickoff - 720)[At(k)]);
      late += std::abs(Day::MarketChances(m, m.kickoff - 30)[At(k)] -
                       Day::TrueChances(m, m.kickoff - 30)[At(k)]);
    }
  }
  EXPECT_GT(early, 0.5);
  EXPECT_LT(late, early * 0.5);
}

TEST(ServiceMarket, SteamShortensTheOddsAsItsMoneyArrives) {
  const Day day(SmallDay().day);
  int steams = 0;
  int followed = 0;
  for (const Match& m : day.Matches()) {
    for (const Shift& shift : m.shifts) {
      // The shift needs thirty minutes of room before kick-off, so that "after" is still a
      // pre-match picture.
      if (!shift.steam || shift.minute + 30 >= m.kickoff) continue;
      if (m.cancelAt >= 0 && m.cancelAt <= shift.minute + 30) continue;
      std::vector<Burst> bets;
      for (const Burst& b : m.bursts) {
        if (b.kind == BurstKind::kSteam) bets.push_back(b);
      }
      // Every steam counted here must carry exactly two steam bursts. Only the selection of the
      // first burst is checked.
      ASSERT_EQ(bets.size(), 2u) << m.id;
      const int selection = bets[0].selection;
      const MarketPicture before = Day::CurrentPicture(m, shift.minute);
      const MarketPicture after = Day::CurrentPicture(m, shift.minute + 30);
      ++steams;
      // The money comes within ten minutes of the shift.
      EXPECT_GT(bets[0].minute, shift.minute) << m.id;
      EXPECT_LE(bets[1].minute, shift.minute + 10) << m.id;
      // A drop of more than 5% is required: odds of 2.00 must fall below 1.90.
      EXPECT_LT(after.odds[At(selection)], before.odds[At(selection)] * 0.95) << m.id;
      // A steam counts as followed when the selection's Share rises by 5 or more within the half
      // hour.
      if (after.Share(selection) >= before.Share(selection) + 5) ++followed;
    }
  }
  EXPECT_GE(steams, 10);
  // At least three steams in four must be followed: 10 steams need 8 followed, since 7 × 4 = 28
  // falls short of 30.
  EXPECT_GE(followed * 4, steams * 3) << followed << " of " << steams << " steams";
}

TEST(ServiceMarket, MoneyArrivesInBurstsAndNeverGoesBack) {
  const Day day(SmallDay().day);
  double added = 0;
  double inBursts = 0;
  int listedChecked = 0;
  for (const Match& m : day.Matches()) {
    if (m.cancelAt >= 0) continue;
    // Six hours of pre-match updates. Cancelled matches were skipped above, so every update here
    // belongs to a match that is played.
    const std::vector<MarketPicture> updates = PrematchUpdates(m, 360);
    for (int s = 0; s < kSelections; ++s) {
      std::vector<long long> steps;
      for (std::size_t n = 1; n < updates.size(); ++n) {
        // Each step is the money added between two consecutive updates. A negative step fails at
        // once and names the update time.
        steps.push_back(updates[n].money[At(s)] - updates[n - 1].money[At(s)]);
        ASSERT_GE(steps.back(), 0)
            << m.id << " selection " << s << " at " << ClockText(updates[n].updatedAt);
      }
      // A step counts as a burst when it is three times the usual step of its hour.
      for (std::size_t n = 0; n < steps.size(); ++n) {
        // The window runs from six steps before to six steps after, clipped at the ends. For n = 2
        // of 50 steps, it covers steps 0 to 8.
        const std::size_t from = n >= 6 ? n - 6 : 0;
        const std::size_t to = std::min(steps.size(), n + 7);
        std::vector<long long> hour(steps.begin() + static_cast<std::ptrdiff_t>(from),
                                    steps.begin() + static_cast<std::ptrdiff_t>(to));
        // nth_element puts the middle element at index size/2, which is the upper median when the
        // size is even. That value is taken as the usual step.
        std::nth_element(hour.begin(), hour.begin() + static_cast<std::ptrdiff_t>(hour.size() / 2),
                         hour.end());
        const long long usual = hour[hour.size() / 2];
        added += static_cast<double>(steps[n]);
        // A zero step never counts. A positive step counts even when the median is zero. Against a
        // median of 10, a step of 30 counts and a step of 29 does not.
        if (steps[n] > 0 && steps[n] >= 3 * usual) inBursts += static_cast<double>(steps[n]);
      }
    }
    // Each burst shows in full in the update that carries it.
    for (const Burst& b : m.bursts) {
      // Bursts before the first kept update, or from kick-off on, are skipped here.
      if (b.minute <= updates.front().updatedAt || b.minute >= m.kickoff) continue;
      long long landed = 0;
      // Bursts at the same minute on the same selection are added up, because one update carries
      // them all.
      for (const Burst& other : m.bursts) {
        if (other.minute == b.minute && other.selection == b.selection) landed += other.amount;
      }
      const MarketPicture now = Day::CurrentPicture(m, b.minute);
      const MarketPicture before = Day::CurrentPicture(m, b.minute - 1);
      // Every checked burst's minute must itself be an update minute.
      EXPECT_EQ(now.updatedAt, b.minute);
      // The check is "at least" because ordinary flow can add to the same step.
      EXPECT_GE(now.money[At(b.selection)] - before.money[At(b.selection)], landed) << m.id;
      ++listedChecked;
    }
    // After kick-off the money only grows, to the final whistle and beyond.
    MarketPicture last = Day::CurrentPicture(m, m.kickoff - 1);
    // Sampled every three minutes, up to two hours after kick-off.
    for (int minute = m.kickoff; minute <= m.kickoff + 120; minute += 3) {
      const MarketPicture p = Day::CurrentPicture(m, minute);
      for (int s = 0; s < kSelections; ++s) {
        EXPECT_GE(p.money[At(s)], last.money[At(s)])
            << m.id << " " << s << " at +" << minute - m.kickoff;
      }
      last = p;
    }
  }
  EXPECT_GE(listedChecked, 200);
  // More than 30% of all the money added must lie in steps that pass the burst test.
  EXPECT_GT(inBursts, 0.3 * added) << "money in bursts: " << inBursts << " of " << added;
}

TEST(ServiceMarket, InPlayOddsFollowTheScoreAndTheClock) {
  const Day day(SmallDay().day);
  int goalsSeen = 0;
  int levelMatches = 0;
  for (const Match& m : day.Matches()) {
    if (m.cancelAt >= 0) continue;
    MarketPicture before = Day::CurrentPicture(m, m.kickoff);
    // In play, every three-minute point must be an update minute of its own.
    for (int elapsed = 3; elapsed < kMatchEnd; elapsed += 3) {
      const MarketPicture p = Day::CurrentPicture(m, m.kickoff + elapsed);
      ASSERT_EQ(p.updatedAt, m.kickoff + elapsed);
      const bool homeScored = p.homeGoals > before.homeGoals;
      const bool awayScored = p.awayGoals > before.awayGoals;
      // Only steps where exactly one side scored are checked. If both sides scored within the same
      // three minutes, the side that gained is unclear.
      if (homeScored != awayScored) {
        const int winner = homeScored ? kW1 : kW2;
        ++goalsSeen;
        // Unless it was as near to certain as odds go, or as far from it.
        if (before.odds[At(winner)] > 1.01 && before.odds[At(winner)] < 50) {
          EXPECT_LT(p.odds[At(winner)], before.odds[At(winner)])
              << m.id << " goal by " << (homeScored ? "home" : "away") << " at +" << elapsed;
        }
        // Over 0.5 is settled by the first goal, as near to certain as odds go.
        EXPECT_EQ(p.odds[kO05], 1.01) << m.id;
      }
      before = p;
    }
    // With the score level and the clock running, the draw grows likelier, Under too.
    const bool goalless = (m.goals.home.empty() || m.goals.home.front() > 60) &&
                          (m.goals.away.empty() || m.goals.away.front() > 60);
    if (!goalless) continue;
    ++levelMatches;
    const MarketPicture early = Day::CurrentPicture(m, m.kickoff + 3);
    const MarketPicture half = Day::CurrentPicture(m, m.kickoff + 30);
    const MarketPicture late = Day::CurrentPicture(m, m.kickoff + 72);
    // Each comparison is strict, so flat odds between the sampled minutes would fail.
    EXPECT_GT(early.odds[kX], half.odds[kX]) << m.id;
    EXPECT_GT(half.odds[kX], late.odds[kX]) << m.id;
    EXPECT_GT(early.odds[kU25], late.odds[kU25]) << m.id;
  }
  EXPECT_GE(goalsSeen, 50);
  EXPECT_GE(levelMatches, 5);
}

TEST(ServiceMarket, ClosingOddsStayFromKickoffOn) {
  RunningService running(SmallDay());
  const Day& day = running.Service().Today();
  int checked = 0;
  for (const Match& m : day.Matches()) {
    // The first four of today's matches that kick off at 10:00 or later and are not cancelled.
    // Once checked reaches 4, every later match is passed over.
    if (m.tomorrow || m.cancelAt >= 0 || m.kickoff < 10 * 60 || checked == 4) continue;
    ++checked;
    // The pre-match picture at kick-off is the closing line, and its update time is the kick-off
    // minute itself.
    const MarketPicture closing = Day::PrematchPicture(m, m.kickoff);
    EXPECT_EQ(closing.updatedAt, m.kickoff);
    std::string frozen;
    for (int elapsed : {0, 1, 20, 61, 104}) {
      const std::string reply = TodayAt(running, m.kickoff + elapsed);
      const zelko::RecordReader record(RecordsById(reply).at(m.id));
      EXPECT_EQ(record.Get("status"), "LIVE");
      const std::string bfpr = record.Text("bfpr");
      // The first reply's bfpr becomes the reference, and every later reply must match it byte for
      // byte.
      if (frozen.empty()) frozen = bfpr;
      EXPECT_EQ(bfpr, frozen) << m.id << " at +" << elapsed;
      const zelko::RecordReader market(bfpr);
      // The stamp of the frozen bfpr equals the record's "vr" field at each sampled minute.
      EXPECT_EQ(market.Get("last"), record.Get("vr"));
      for (int k = 0; k < kSelections; ++k) {
        EXPECT_EQ(market.Text(std::string("k") + kTags[At(k)]), OddsText(closing.odds[At(k)]));
      }
    }
    // The pre-match prices just before kick-off lead into the closing line.
    const std::string before = TodayAt(running, m.kickoff - 1);
    const zelko::RecordReader soon(RecordsById(before).at(m.id));
    EXPECT_EQ(soon.Get("status"), "SOON");
    // The money shown one minute before kick-off may not exceed the closing money, checked on
    // selection kW1.
    EXPECT_LE(MoneyIn(soon.Text("bfpr"), kW1), closing.money[kW1]);
  }
  EXPECT_EQ(checked, 4);
}

TEST(ServiceMarket, AFinishedMatchShowsItsSettledMarketEverywhere) {
  RunningService running(SmallDay());
  const Day& day = running.Service().Today();
  const std::string late = TodayAt(running, 23 * 60 + 59);
  // The 22:00 reply is fetched after the 23:59 one. A record already FINISH at 22:00 must be
  // identical at 23:59.
  const std::string earlier = TodayAt(running, 22 * 60);
  const auto lateRecords = RecordsById(late);
  const auto earlierRecords = RecordsById(earlier);
  int finished = 0;
  for (const auto& [id, text] : lateRecords) {
    const zelko::RecordReader record(text);
    if (record.Get("status") != "FINISH") continue;
    ++finished;
    const Match* m = FindMatch(day, id);
    ASSERT_NE(m, nullptr);
    const MarketPicture closing = Day::PrematchPicture(*m, m->kickoff);
    const zelko::RecordReader bfpr(record.Get("bfpr"));
    const zelko::RecordReader live(record.Get("bf_live"));
    const zelko::RecordReader radar(record.Get("radar"));
    // Taken at the final whistle, everywhere.
    const std::string whistle = ClockText(m->kickoff + kMatchEnd);
    EXPECT_EQ(bfpr.Get("last"), whistle) << id;
    EXPECT_EQ(live.Get("last"), whistle) << id;
    EXPECT_EQ(radar.Get("last"), whistle) << id;
    EXPECT_EQ(live.Get("score"), record.Get("score")) << id;
    for (int k = 0; k < kSelections; ++k) {
      const std::string tag = kTags[At(k)];
      // The closing line, never the end of play's 1.01 against ninety-odd.
      const std::string odds = OddsText(closing.odds[At(k)]);
      EXPECT_EQ(bfpr.Get("k" + tag), odds) << id << " " << tag;
      // Each bfpr odds figure must also parse below 80.
      EXPECT_LT(std::atof(bfpr.Text("k" + tag).c_str()), 80.0) << id << " " << tag;
      EXPECT_EQ(live.Get("k" + tag), odds) << id << " " << tag;
      EXPECT_EQ(live.Get("s" + tag), bfpr.Get("s" + tag)) << id << " " << tag;
      EXPECT_EQ(live.Get("pr" + tag), bfpr.Get("pr" + tag)) << id << " " << tag;
      // In the whole record's selection field, the text after the first ">>" must be the money and
      // then the odds, each followed by ">>".
      const std::string selection = record.Text(kRecordTags[At(k)]);
      EXPECT_EQ(selection.substr(selection.find(">>") + 2),
                bfpr.Text("s" + tag) + ">>" + odds + ">>")
          << id << " " << tag;
    }
    // A sample of radar elements must repeat bfpr's k and pr values.
    EXPECT_EQ(radar.Get("fk1"), bfpr.Get("k1"));
    EXPECT_EQ(radar.Get("f2"), bfpr.Get("pr2"));
    EXPECT_EQ(radar.Get("fku25"), bfpr.Get("ku25"));
    EXPECT_EQ(radar.Get("fo35"), bfpr.Get("pro35"));
    // And it stays so: a later refresh brings the same record.
    const auto before = earlierRecords.find(id);
    if (before != earlierRecords.end() &&
        zelko::RecordReader(before->second).Get("status") == "FINISH") {
      EXPECT_EQ(before->second, text) << id;
    }
  }
  EXPECT_GE(finished, 30);
}

TEST(ServiceMarket, LiveFiguresCarryTheScoreTheyWereTakenAt) {
  const Day day(SmallDay().day);
  int lagging = 0;
  int matches = 0;
  for (const Match& m : day.Matches()) {
    if (m.cancelAt >= 0 || m.goals.home.size() + m.goals.away.size() == 0) continue;
    // At most 30 matches with at least one goal are checked. Reaching the 31st ends the loop.
    if (++matches > 30) break;
    for (int elapsed = 0; elapsed < kMatchEnd; ++elapsed) {
      const std::string text = TodayRecord(m, m.kickoff + elapsed);
      const zelko::RecordReader record(text);
      const zelko::RecordReader live(record.Get("bf_live"));
      const MarketPicture p = Day::CurrentPicture(m, m.kickoff + elapsed);
      // The score in bf_live is that of the current picture, that is, the score at its update
      // minute.
      EXPECT_EQ(live.Text("score"),
                std::to_string(p.homeGoals) + ":" + std::to_string(p.awayGoals));
      // Counts the minutes at which the score in bf_live differs from the record's own score.
      if (live.Get("score") != record.Get("score")) ++lagging;
    }
  }
  // Right after a goal the figures still show the score before it, until the next update.
  EXPECT_GT(lagging, 0);
}

TEST(ServiceMarket, BurstsEndpointAgreesWithTheFeed) {
  RunningService running(SmallDay());
  const Day& day = running.Service().Today();
  const int now = 18 * 60;
  running.Service().Clock().SetSeconds(now * 60.0);
  auto client = running.Client();
  const auto reply = client.Get("/demo/bursts");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json");
  const json listed = json::parse(reply->body);
  EXPECT_EQ(listed["clock"], "18:00");
  EXPECT_EQ(listed["minute"], now);
  const json& bursts = listed["bursts"];
  ASSERT_GT(bursts.size(), 100u);

  std::set<std::string> kinds;
  // Amounts are summed by match, selection name and minute, because several bursts can land
  // together.
  std::map<std::tuple<std::string, std::string, int>, long long> landed;
  // Bursts must come in non-decreasing minute order. Starting from INT_MIN lets the first one
  // pass.
  int previous = INT_MIN;
  for (const json& b : bursts) {
    const int minute = b["minute"].get<int>();
    EXPECT_LE(minute, now);
    EXPECT_GE(minute, previous);
    previous = minute;
    EXPECT_EQ(b["clock"], ClockText(minute));
    EXPECT_GT(b["amount"].get<long long>(), 0);
    const Match* m = FindMatch(day, b["id"].get<std::string>());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(b["my"], m->my);
    EXPECT_EQ(b["home"], m->home);
    kinds.insert(b["kind"].get<std::string>());
    landed[{b["id"].get<std::string>(), b["selection"].get<std::string>(), minute}] +=
        b["amount"].get<long long>();
  }
  // All four kinds appear by 18:00, and no other kind does.
  EXPECT_EQ(kinds, (std::set<std::string>{"burst", "steam", "heavy", "goal"}));

  const auto since = json::parse(running.Get("/demo/bursts?since=17:00"));
  std::size_t fromFive = 0;
  // Counts the bursts from 17:00 on in the full list. The reply for since=17:00 must hold exactly
  // that many.
  for (const json& b : bursts) fromFive += b["minute"].get<int>() >= 17 * 60 ? 1u : 0u;
  EXPECT_EQ(since["bursts"].size(), fromFive);
  EXPECT_GT(fromFive, 0u);
  // A since value that is not a clock time gets a 400.
  EXPECT_EQ(client.Get("/demo/bursts?since=soon")->status, 400);

  // The money of each sampled selection grows by at least what landed on it in that update:
  // a few of each kind, spread over the day.
  std::map<std::string, int> selections;
  for (int s = 0; s < kSelections; ++s) selections[SelectionName(s)] = s;
  std::map<std::string, int> seenOfKind;
  // The sample takes every 60th plain burst, every 5th steam, every 3rd heavy and every 15th goal,
  // counted per kind from the start of the list.
  const std::map<std::string, int> stride = {
      {"burst", 60}, {"steam", 5}, {"heavy", 3}, {"goal", 15}};
  int checked = 0;
  for (const json& b : bursts) {
    const std::string id = b["id"].get<std::string>();
    const std::string name = b["selection"].get<std::string>();
    const std::string kind = b["kind"].get<std::string>();
    const int minute = b["minute"].get<int>();
    // Bursts of tomorrow's matches, or at minute 0 or earlier, are passed over before the per-kind
    // count, so they don't move the sampling.
    if (FindMatch(day, id)->tomorrow || minute <= 0) continue;
    if (seenOfKind[kind]++ % stride.at(kind) != 0) continue;
    // The whole amount that landed on this selection at this minute, not just this burst's own
    // amount.
    const long long amount = landed.at({id, name, minute});
    const std::string at = TodayAt(running, minute);
    const std::string justBefore = TodayAt(running, minute - 1);
    const zelko::RecordReader after(RecordsById(at).at(id));
    const zelko::RecordReader before(RecordsById(justBefore).at(id));
    const int selection = selections.at(name);
    EXPECT_GE(MoneyIn(MarketText(after), selection) - MoneyIn(MarketText(before), selection),
              amount)
        << id << " " << name << " at " << ClockText(minute) << " (" << kind << ")";
    // The market text read after the burst carries the burst's minute as its "last" stamp.
    EXPECT_EQ(zelko::RecordReader(MarketText(after)).Get("last"), ClockText(minute));
    ++checked;
  }
  // At least 12 sampled bursts must be checked, so the sampling is not empty.
  EXPECT_GE(checked, 12);
}

}  // namespace
}  // namespace zelko_service
