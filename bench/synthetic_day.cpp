/*
 * Builds a reproducible day of synthetic matches and writes it out as the service's today and live
 * replies, using the service's own record writers. The constructor draws every match once from a
 * seeded generator: league, teams, status, kickoff, goals, odds and money. TodayReply and
 * LiveReply only read that stored list, so the same seed and arguments always give the same text.
 * A nonzero variant moves the figures a little, as a later update of the day would. SetLastStamps
 * then rewrites, in place, the clock text that follows each <last> tag of a finished reply.
 */
#include "synthetic_day.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "feed_format.h"
#include "simulation.h"

namespace zelko::bench {
namespace {

// One league's name and the eight teams a match of that league is drawn from.
struct LeagueNames {
  const char* league;
  std::array<const char*, 8> teams;
};

// Russian sides carry Cyrillic names, so that the reply's decoding has real work to do.
constexpr std::array<LeagueNames, 6> kLeagues{{
    {"England. Premier League",
     {"Manchester City", "Arsenal", "Liverpool", "Chelsea", "Tottenham Hotspur", "Newcastle United",
      "Aston Villa", "Brighton & Hove Albion"}},
    {"Russia. Premier League",
     {"Спартак Москва", "Зенит Санкт-Петербург", "ЦСКА Москва", "Локомотив Москва", "Динамо Москва",
      "Краснодар", "Ростов", "Рубин Казань"}},
    {"Spain. La Liga",
     {"Real Madrid", "Barcelona", "Atletico Madrid", "Real Sociedad", "Sevilla", "Villarreal",
      "Real Betis", "Athletic Bilbao"}},
    {"Germany. Bundesliga",
     {"Bayern Munich", "Borussia Dortmund", "Bayer Leverkusen", "RB Leipzig", "Eintracht Frankfurt",
      "VfL Wolfsburg", "SC Freiburg", "Union Berlin"}},
    {"Italy. Serie A",
     {"Inter", "Milan", "Juventus", "Napoli", "Roma", "Lazio", "Atalanta", "Fiorentina"}},
    {"UEFA. Europa League",
     {"Ajax", "Porto", "Benfica", "Celtic", "Galatasaray", "Olympiacos", "Slavia Prague",
      "Dinamo Zagreb"}},
}};

std::string Score(int home, int away) {
  return std::to_string(home) + ":" + std::to_string(away);
}

// Chance that a Poisson count with mean `mean` exceeds `line` + 0.5.
double ChanceOver(double mean, int line) {
  double term = std::exp(-mean);
  double atMost = term;
  for (int k = 1; k <= line; ++k) {
    term *= mean / k;
    atMost += term;
  }
  return std::clamp(1.0 - atMost, 0.01, 0.99);
}

// The figures of one update: `variant` moves them a little, as a later update of the day
// would. The service's writer reads them as it reads its simulation's.
zelko_service::MarketPicture PictureOf(const SyntheticMatch& m, int stamp, int variant) {
  zelko_service::MarketPicture p;
  p.updatedAt = stamp;
  // Variant 2 scales money by 1.026 and lowers each odd by 0.04, never below 1.01. Adding s *
  // variant makes each selection's money move by a different amount.
  const double moneyScale = 1.0 + 0.013 * variant;
  const double oddsShift = 0.02 * variant;
  for (std::size_t s = 0; s < kSelectionCount; ++s) {
    p.odds[s] = std::max(1.01, m.odds[s] - oddsShift);
    p.money[s] = static_cast<long long>(static_cast<double>(m.money[s]) * moneyScale) +
                 static_cast<long long>(s) * variant;
    // Each selection's money is also added to the total of the market that MarketOf assigns it to.
    p.total[static_cast<std::size_t>(zelko_service::MarketOf(static_cast<int>(s)))] += p.money[s];
  }
  p.regular = p.total;  // no heavy money on a synthetic day
  return p;
}

void AppendTodayRecord(std::string& out, const SyntheticMatch& m, int stamp, int variant) {
  zelko_service::MarketPicture p = PictureOf(m, stamp, variant);
  // A score is written only for a match that has started, and the half-time score only for a
  // finished one. Goals go on the picture only in those same cases.
  const bool started = m.status == "LIVE" || m.status == "FINISH";
  const std::string score = started ? Score(m.homeGoals, m.awayGoals) : "-";
  const std::string score1 = m.status == "FINISH" ? Score(m.halfHome, m.halfAway) : "";
  if (started) {
    p.homeGoals = m.homeGoals;
    p.awayGoals = m.awayGoals;
  }
  zelko_service::AppendTodayRecord(out, {.status = m.status,
                                         .id = m.id,
                                         .day = "1",
                                         .league = m.league,
                                         .my = m.my,
                                         .date = "01.01.2025",
                                         .kickoff = m.kickOff,
                                         .home = m.home,
                                         .away = m.away,
                                         .score = score,
                                         .score1 = score1,
                                         .current = p,
                                         .prematch = p});
}

}  // namespace

std::string ClockText(int minute) {
  return zelko_service::ClockText(minute);
}

SyntheticDay::SyntheticDay(int matches, int live, std::uint64_t seed) : live_(live) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Times are in minutes from midnight, so a kickoff before noon is a value below 720.
  constexpr int kNow = 12 * 60;  // the day's moment: noon
  matches_.reserve(static_cast<std::size_t>(matches));
  for (int n = 0; n < matches; ++n) {
    SyntheticMatch m;
    const LeagueNames& league = kLeagues[static_cast<std::size_t>(n) % kLeagues.size()];
    const auto home = static_cast<std::size_t>(rng() % league.teams.size());
    // Adding 1 to 7 steps to home, modulo 8, never lands back on home, so a team never plays
    // itself.
    const auto away = (home + 1 + rng() % (league.teams.size() - 1)) % league.teams.size();
    m.id = std::to_string(1'000'000 + n * 13);
    m.my = std::to_string(500'000 + n * 7);
    m.league = league.league;
    m.home = league.teams[home];
    m.away = league.teams[away];
    // The id and `my` are spaced by fixed steps from n, so they are unique within one day.
    m.tv = unit(rng) < 0.35 ? "match/" + m.id : "-";

    // Live matches spread evenly through the day's records; the others finished, called off
    // or still to come.
    const bool isLive = static_cast<long long>(n) * live / matches !=
                        static_cast<long long>(n + 1) * live / matches;
    const double draw = unit(rng);
    // The integer quotient n*live/matches steps up exactly `live` times as n runs over the day.
    // For 10 matches and 3 live it steps at n = 3, 6 and 9. A match past minute 45 kicked off 15
    // minutes earlier still, to allow for half-time.
    if (isLive) {
      m.status = "LIVE";
      m.playMinute = 1 + static_cast<int>(rng() % 90);
      m.kickOff = kNow - m.playMinute - (m.playMinute > 45 ? 15 : 0);
    } else if (draw < 0.35) {
      m.status = "FINISH";
      m.kickOff = kNow - 110 - static_cast<int>(rng() % 500);
    } else if (draw < 0.37) {
      m.status = "CANCEL";
      m.kickOff = kNow + static_cast<int>(rng() % 600);
    } else {
      m.status = "SOON";
      m.kickOff = kNow + 5 + static_cast<int>(rng() % 700);
    }
    if (m.status == "LIVE" || m.status == "FINISH") {
      const int played = m.status == "LIVE" ? m.playMinute : 90;
      // A finished match uses played = 90 and gets 0 to 3 home goals. A live match scales the
      // drawn count by how far it has gone: 3 goals at minute 30 become 1. Half-time goals are
      // capped by the full-time ones.
      m.homeGoals = static_cast<int>(rng() % 4) * played / 90;
      m.awayGoals = static_cast<int>(rng() % 3) * played / 90;
      m.halfHome = std::min(m.homeGoals, static_cast<int>(rng() % 2));
      m.halfAway = std::min(m.awayGoals, static_cast<int>(rng() % 2));
    }

    // Odds from plain chances with a five per cent margin, money in proportion to the chances.
    const double homeChance = 0.2 + 0.4 * unit(rng);
    const double drawChance = 0.2 + 0.1 * unit(rng);
    const double goalMean = 1.8 + 1.6 * unit(rng);
    std::array<double, kSelectionCount> chance{};
    chance[0] = homeChance;
    chance[1] = drawChance;
    chance[2] = 1.0 - homeChance - drawChance;
    for (int l = 0; l < 5; ++l) {
      const auto s = static_cast<std::size_t>(3 + 2 * l);
      chance[s] = ChanceOver(goalMean, l);
      chance[s + 1] = 1.0 - chance[s];
    }
    // Multiplying two uniform draws skews volume toward the low end of 2,000 to 402,000.
    const double volume = 2'000.0 + 400'000.0 * unit(rng) * unit(rng);
    for (std::size_t s = 0; s < kSelectionCount; ++s) {
      // A chance of 0.5 gives odds of 1 / 0.525 ≈ 1.905; the 1.05 divisor is the margin. The
      // goal-line selections get 0.4 of the money weight of the first three.
      m.odds[s] = std::clamp(1.0 / (chance[s] * 1.05), 1.01, 101.0);
      const double noise = 0.7 + 0.6 * unit(rng);
      m.money[s] = static_cast<long long>(volume * chance[s] * noise * (s < 3 ? 1.0 : 0.4));
    }
    matches_.push_back(std::move(m));
  }
}

std::string SyntheticDay::TodayReply(int stamp, int variant) const {
  std::string out;
  // Reserves a per-match size estimate up front, so appending each record seldom reallocates.
  out.reserve(matches_.size() * 5200);
  for (const SyntheticMatch& m : matches_) AppendTodayRecord(out, m, stamp, variant);
  return out;
}

std::string SyntheticDay::LiveReply(int variant) const {
  std::string out;
  int n = 0;
  for (const SyntheticMatch& m : matches_) {
    if (m.status != "LIVE") continue;
    // With a nonzero variant, every twentieth live match (the 1st, 21st, and so on) gains a home
    // goal. The minute advances by one, capped at 90.
    const bool goal = variant != 0 && n++ % 20 == 0;
    const int minute = std::min(90, m.playMinute + (variant != 0 ? 1 : 0));
    zelko_service::MarketPicture odds;
    odds.odds = m.odds;
    zelko_service::LiveStats stats;
    stats.possession = "54:46";
    stats.attacks = std::to_string(minute / 2) + ":" + std::to_string(minute / 3);
    stats.shotsOn = "3:2";
    stats.shotsOff = "4:5";
    stats.yellow = "1:2";
    stats.red = "0:0";
    stats.corners = "5:3";
    const std::string minuteText = std::to_string(minute);
    const std::string score = Score(m.homeGoals + (goal ? 1 : 0), m.awayGoals);
    // The half-time score is sent only once the minute is past 45.
    const std::string score1 = minute > 45 ? Score(m.halfHome, m.halfAway) : "";
    zelko_service::AppendLiveRecord(out, {.id = m.id,
                                          .league = m.league,
                                          .kickoff = m.kickOff,
                                          .minuteText = minuteText,
                                          .home = m.home,
                                          .away = m.away,
                                          .score = score,
                                          .score1 = score1,
                                          .current = odds,
                                          .stats = stats,
                                          .tv = m.tv,
                                          .my = m.my});
  }
  return out;
}

void SetLastStamps(std::string& reply, std::string_view clock) {
  constexpr std::string_view kOpen = "<last>";
  std::size_t pos = reply.find(kOpen);
  while (pos != std::string::npos) {
    const std::size_t value = pos + kOpen.size();
    // Overwrites exactly clock.size() characters, so the reply's length never changes and the
    // following search stays valid. A tag too close to the end to hold the clock is left as it is.
    if (value + clock.size() <= reply.size()) reply.replace(value, clock.size(), clock);
    pos = reply.find(kOpen, value);
  }
}

}  // namespace zelko::bench
