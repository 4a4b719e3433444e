#include "simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "catalog.h"
#include "rng.h"

namespace zelko_service {
namespace {

// Share of the 1X2 money that each market draws: the 2.5 line is the busiest goal line.
constexpr std::array<double, kMarkets> kMarketWeight = {1.0, 0.12, 0.35, 0.65, 0.3, 0.12};
constexpr int kPrematchTick = 5;              // minutes between pre-match updates
constexpr int kLiveTick = 3;                  // and between in-play ones
constexpr int kMarketOpens = kMinutesPerDay;  // minutes before kick-off
constexpr double kInPlayShare = 0.7;  // in-play money over a match, against the pre-match money

// Youth and reserve rounds let a long day reuse the tournaments without a team playing twice.
struct Round {
  const char* leagueSuffix;
  const char* teamSuffix;
  double moneyScale;
  int hoursEarlier;
};
constexpr std::array<Round, 3> kRounds = {
    {{"", "", 1.0, 0}, {" U21", " U21", 0.25, 3}, {" U19", " U19", 0.1, 5}}};

int PositiveMod(int value, int divisor) {
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

int CountUpTo(const std::vector<int>& minutes, int playMinute) {
  return static_cast<int>(std::upper_bound(minutes.begin(), minutes.end(), playMinute) -
                          minutes.begin());
}

Events Draw(Rng& rng, double homeMean, double awayMean) {
  Events e;
  for (int n = rng.Poisson(homeMean); n > 0; --n) e.home.push_back(rng.Between(1, 90));
  for (int n = rng.Poisson(awayMean); n > 0; --n) e.away.push_back(rng.Between(1, 90));
  std::sort(e.home.begin(), e.home.end());
  std::sort(e.away.begin(), e.away.end());
  return e;
}

// Every shot that went in was on target: the goals join the shots on target.
void AddGoalsToShots(Events& shots, const Events& goals) {
  shots.home.insert(shots.home.end(), goals.home.begin(), goals.home.end());
  shots.away.insert(shots.away.end(), goals.away.begin(), goals.away.end());
  std::sort(shots.home.begin(), shots.home.end());
  std::sort(shots.away.begin(), shots.away.end());
}

double TeamRating(std::uint64_t seed, std::size_t index, std::size_t count, std::string_view name) {
  std::uint64_t nameHash = 1469598103934665603ull;
  for (char c : name) nameHash = (nameHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  const double byOrder =
      count > 1 ? 1.0 - static_cast<double>(index) / static_cast<double>(count - 1) : 0.5;
  return byOrder + 0.12 * NormalOf(HashOf({seed, nameHash}));
}

int PickHeavySelection(Rng& rng) {
  // Mostly the selections the verdicts speak about; now and then any other.
  static constexpr std::array<int, 5> kUsual = {kW1, kX, kW2, kO25, kU25};
  if (rng.Chance(0.8)) return kUsual[static_cast<std::size_t>(rng.Between(0, 4))];
  return rng.Between(0, kSelections - 1);
}

std::string Number(std::uint64_t n) {
  return std::to_string(n);
}

std::string Pair(int home, int away) {
  return std::to_string(home) + ":" + std::to_string(away);
}

// Minute of play at a number of minutes after kick-off.
int PlayMinute(int elapsed) {
  if (elapsed < 0) return 0;
  if (elapsed < kFirstHalfEnd) return elapsed + 1;
  if (elapsed < kBreakEnd) return kFirstHalfEnd;
  if (elapsed < kMatchEnd) return elapsed - (kBreakEnd - kFirstHalfEnd) + 1;
  return 90;
}

std::size_t Index(int value) {
  return static_cast<std::size_t>(value);
}

double MarketVolume(const Match& m, int market) {
  return m.volume * kMarketWeight[Index(market)];
}

// The share of a market's pre-match money staked by the given number of minutes before
// kick-off: little a day ahead, most of it in the last two hours.
double Growth(double before) {
  return 0.02 + 0.98 / (1.0 + std::pow(std::max(0.0, before) / 90.0, 1.4));
}

// The growth at whole minutes before kick-off, which every pre-match update asks for.
double GrowthAt(int before) {
  static const std::array<double, kMarketOpens + 1> table = [] {
    std::array<double, kMarketOpens + 1> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = Growth(static_cast<double>(i));
    return t;
  }();
  return table[Index(std::clamp(before, 0, kMarketOpens))];
}

// The inverse of Growth: minutes before kick-off at which the growth reaches the share.
double MinutesBeforeAtGrowth(double share) {
  const double above = std::max(share - 0.02, 1e-6);
  return 90.0 * std::pow(std::max(0.0, 0.98 / above - 1.0), 1.0 / 1.4);
}

int MarketOpens(const Match& m) {
  return m.kickoff - kMarketOpens;
}

// The minute of the latest pre-match update at or before the minute.
int PrematchUpdate(const Match& m, int minute) {
  const int opens = MarketOpens(m);
  if (minute <= opens) return opens;
  if (minute >= m.kickoff) return m.kickoff;
  return std::max(opens, minute - PositiveMod(minute - m.phase, kPrematchTick));
}

// The first pre-match update at or after the minute; kick-off is the last one.
int FirstPrematchUpdateFrom(const Match& m, int minute) {
  if (minute <= MarketOpens(m)) return MarketOpens(m);
  return std::min(m.kickoff, minute + PositiveMod(m.phase - minute, kPrematchTick));
}

// The first in-play update that shows a goal scored in the minute of play, or -1 when the
// match is over before one does.
int InPlayUpdateShowing(const Match& m, int playMinute) {
  for (int elapsed = kLiveTick; elapsed < kMatchEnd; elapsed += kLiveTick) {
    if (PlayMinute(elapsed) >= playMinute) return m.kickoff + elapsed;
  }
  return -1;
}

// Where the log of the sides' expected goals stands against the truth at kick-off.
struct Offsets {
  double strength = 0;
  double goals = 0;
};

Offsets TrueOffsets(const Match& m, int minute) {
  Offsets o;
  for (const Shift& s : m.shifts) {
    if (s.minute > minute) {
      o.strength -= s.strength;
      o.goals -= s.goals;
    }
  }
  return o;
}

// The market prices each shift in gradually after it, and its opening error fades.
Offsets MarketOffsets(const Match& m, int minute) {
  minute = std::clamp(minute, MarketOpens(m), m.kickoff);
  Offsets o = TrueOffsets(m, minute);
  for (const Shift& s : m.shifts) {
    if (s.minute <= minute) {
      const double lag = std::exp(-(minute - s.minute) / s.settleMinutes);
      o.strength -= s.strength * lag;
      o.goals -= s.goals * lag;
    }
  }
  // The opening prices' error shrinks all day, as more money tests them, and is gone at
  // kick-off.
  const double fade = std::pow(static_cast<double>(m.kickoff - minute) / kMarketOpens, 0.6);
  o.strength += m.openStrengthError * fade;
  o.goals += m.openGoalsError * fade;
  return o;
}

double HomeMean(const Match& m, const Offsets& o) {
  return m.homeMean * std::exp(o.goals + o.strength);
}
double AwayMean(const Match& m, const Offsets& o) {
  return m.awayMean * std::exp(o.goals - o.strength);
}

Chances ChancesAt(const Match& m, const Offsets& o) {
  return SelectionChances(HomeMean(m, o), AwayMean(m, o), 0, 0);
}

// The bookmaker shortens a selection a little with each heavy bet on it.
void ShortenForHeavyMoney(const Match& m, int heavyBets, Chances& chances) {
  if (m.heavySelection < 0 || heavyBets <= 0) return;
  const auto h = Index(m.heavySelection);
  const double was = chances[h];
  const double after = std::min(0.97, was * (1.0 + 0.04 * heavyBets));
  if (MarketOf(m.heavySelection) == 0) {
    const double rest = 1.0 - was;
    for (std::size_t s = 0; s < 3; ++s) {
      if (s != h && rest > 0) chances[s] *= (1.0 - after) / rest;
    }
  } else {
    const std::size_t partner = (m.heavySelection - kO05) % 2 == 0 ? h + 1 : h - 1;
    chances[partner] = 1.0 - after;
  }
  chances[h] = after;
}

// Spreads one update's steady money of each market over its selections by the weights, each
// weight shaken a little by four bits of the hash.
void Spread(const std::array<double, kMarkets>& amount, const Chances& weights, std::uint64_t bits,
            std::array<double, kSelections>& money) {
  std::array<double, kSelections> w{};
  std::array<double, kMarkets> sum{};
  for (int s = 0; s < kSelections; ++s) {
    const double shake = 0.75 + 0.5 * static_cast<double>((bits >> (4 * s)) & 15u) / 15.0;
    w[Index(s)] = std::max(weights[Index(s)], 0.01) * shake;
    sum[Index(MarketOf(s))] += w[Index(s)];
  }
  for (int s = 0; s < kSelections; ++s) {
    const auto k = Index(MarketOf(s));
    money[Index(s)] += amount[k] * w[Index(s)] / sum[k];
  }
}

// Steady money from the market's opening up to the update: each pre-match update adds the
// growth since the one before, at a pace of its own, and one small bet, so that the figures
// move whenever "last" does.
void AddPrematchSteadyMoney(const Match& m, int update, std::array<double, kSelections>& money) {
  const int last = std::min(update, m.kickoff);
  double before = 0;
  for (int tick = MarketOpens(m); tick <= last;
       tick = tick == m.kickoff ? tick + 1 : FirstPrematchUpdateFrom(m, tick + 1)) {
    const double growth = GrowthAt(m.kickoff - tick);
    const double step = growth - before;
    before = growth;
    const std::uint64_t h = HashOf({m.key, static_cast<std::uint64_t>(tick), 0x57EAD});
    const double pace = 0.5 + UnitOf(Mix(h));
    std::array<double, kMarkets> amount{};
    for (int k = 0; k < kMarkets; ++k) {
      amount[Index(k)] = MarketVolume(m, k) * (1.0 - m.burstShare[Index(k)]) * step * pace;
    }
    Spread(amount, m.steadyWeight, h, money);
    const double pick = UnitOf(Mix(h ^ 0xB5));
    const int small = pick < m.steadyWeight[kW1]                        ? kW1
                      : pick < m.steadyWeight[kW1] + m.steadyWeight[kX] ? kX
                                                                        : kW2;
    money[Index(small)] += 1.0 + std::floor(0.0008 * m.volume * UnitOf(Mix(h ^ 0x5A)));
  }
}

// In-play steady money up to the update, spread by the in-play chances of each update.
void AddInPlaySteadyMoney(const Match& m, const Offsets& closing, int update,
                          std::array<double, kSelections>& money) {
  const int elapsedNow = std::min(update - m.kickoff, kMatchEnd);
  for (int elapsed = kLiveTick; elapsed <= elapsedNow; elapsed += kLiveTick) {
    const int play = PlayMinute(elapsed);
    const double remaining = elapsed >= kMatchEnd ? 0.0 : (90.0 - play) / 90.0;
    const Chances chances =
        SelectionChances(HomeMean(m, closing) * remaining, AwayMean(m, closing) * remaining,
                         m.goals.HomeBy(play), m.goals.AwayBy(play));
    const std::uint64_t h =
        HashOf({m.key, static_cast<std::uint64_t>(m.kickoff + elapsed), 0x1A7E});
    const double pace = 0.5 + UnitOf(Mix(h));
    std::array<double, kMarkets> amount{};
    for (int k = 0; k < kMarkets; ++k) {
      amount[Index(k)] = MarketVolume(m, k) * kInPlayShare * kLiveTick / kMatchEnd * pace;
    }
    Spread(amount, chances, h, money);
  }
}

// The figures of one update: a pre-match update up to kick-off (kick-off itself is the
// closing line), an in-play one after it, the settled market at the final whistle.
MarketPicture PictureAt(const Match& m, int update) {
  MarketPicture picture;
  picture.updatedAt = update;
  const Offsets closing = MarketOffsets(m, m.kickoff);

  std::array<double, kSelections> steady{};
  AddPrematchSteadyMoney(m, update, steady);
  if (update > m.kickoff) AddInPlaySteadyMoney(m, closing, update, steady);
  std::array<long long, kSelections> heavy{};
  for (int s = 0; s < kSelections; ++s) picture.money[Index(s)] = std::llround(steady[Index(s)]);
  int heavyBetsByKickoff = 0;
  for (const Burst& b : m.bursts) {
    if (b.minute > update) break;
    picture.money[Index(b.selection)] += b.amount;
    if (b.Heavy()) {
      heavy[Index(b.selection)] += b.amount;
      if (b.minute <= m.kickoff) ++heavyBetsByKickoff;
    }
  }
  for (int s = 0; s < kSelections; ++s) {
    const auto k = Index(MarketOf(s));
    picture.total[k] += picture.money[Index(s)];
    picture.regular[k] += picture.money[Index(s)] - heavy[Index(s)];
  }

  const int elapsed = update - m.kickoff;
  Chances chances{};
  if (elapsed <= 0 || elapsed >= kMatchEnd) {
    // Before kick-off the market's prices; after the final whistle nothing is traded any more
    // and the settled market keeps its closing line.
    chances = ChancesAt(m, MarketOffsets(m, std::min(update, m.kickoff)));
    ShortenForHeavyMoney(m, heavyBetsByKickoff, chances);
  } else {
    const int play = PlayMinute(elapsed);
    const double remaining = (90.0 - play) / 90.0;
    chances = SelectionChances(HomeMean(m, closing) * remaining, AwayMean(m, closing) * remaining,
                               m.goals.HomeBy(play), m.goals.AwayBy(play));
  }
  if (elapsed > 0) {
    const int play = PlayMinute(elapsed);
    picture.homeGoals = m.goals.HomeBy(play);
    picture.awayGoals = m.goals.AwayBy(play);
  }
  for (std::size_t s = 0; s < kSelections; ++s) picture.odds[s] = QuotedOdds(chances[s], m.margin);
  return picture;
}

// Chooses a selection of the market by the chances.
int PickInMarket(int market, const Chances& chances, double unit) {
  const int first = market == 0 ? kW1 : kO05 + 2 * (market - 1);
  const int count = market == 0 ? 3 : 2;
  double sum = 0;
  for (int s = first; s < first + count; ++s) sum += chances[Index(s)];
  double at = unit * sum;
  for (int s = first; s < first + count - 1; ++s) {
    at -= chances[Index(s)];
    if (at < 0) return s;
  }
  return first + count - 1;
}

// The selection that gains when the truth shifts: a side's win, or Over or Under 2.5.
int SteamSelection(const Shift& s) {
  if (std::abs(s.strength) >= std::abs(s.goals)) return s.strength > 0 ? kW1 : kW2;
  return s.goals > 0 ? kO25 : kU25;
}

// Draws the market of a match: its opening error, the shifts of the truth, the bursts of money.
// The draws come from the match's own key, so the rest of the day does not depend on them.
void SetUpMarket(Match& m) {
  Rng rng(HashOf({m.key, 0x3A2C7}));
  const int opens = MarketOpens(m);
  m.openStrengthError = 0.12 * rng.Normal();
  m.openGoalsError = 0.07 * rng.Normal();

  for (int n = rng.Poisson(1.2); n > 0; --n) {
    Shift news;
    news.minute = FirstPrematchUpdateFrom(m, m.kickoff - rng.Between(40, 1200));
    news.strength = 0.06 * rng.Normal();
    news.goals = 0.04 * rng.Normal();
    news.settleMinutes = 45;
    m.shifts.push_back(news);
  }
  if (rng.Chance(0.35)) {
    Shift steam;
    steam.minute = FirstPrematchUpdateFrom(m, m.kickoff - rng.Between(30, 360));
    const double size = (0.08 + 0.07 * rng.Unit()) * (rng.Chance(0.5) ? 1.0 : -1.0);
    if (rng.Chance(0.6)) {
      steam.strength = size;
    } else {
      steam.goals = size;
    }
    steam.settleMinutes = 15;
    steam.steam = true;
    m.shifts.push_back(steam);
  }
  std::stable_sort(m.shifts.begin(), m.shifts.end(),
                   [](const Shift& a, const Shift& b) { return a.minute < b.minute; });

  // What is truly likely between two shifts, for the choice of the selections money goes to.
  std::vector<Chances> truth;
  for (std::size_t r = 0; r <= m.shifts.size(); ++r) {
    const int minute = r == 0 ? opens : m.shifts[r - 1].minute;
    truth.push_back(ChancesAt(m, TrueOffsets(m, minute)));
  }
  const auto truthAt = [&](int minute) -> const Chances& {
    std::size_t r = 0;
    while (r < m.shifts.size() && m.shifts[r].minute <= minute) ++r;
    return truth[r];
  };
  m.steadyWeight = ChancesAt(m, MarketOffsets(m, opens));

  for (const Shift& s : m.shifts) {
    if (!s.steam) continue;
    // Two bets in the next ten minutes, each a sizeable part of what the market has seen.
    const int selection = SteamSelection(s);
    const double seen = MarketVolume(m, MarketOf(selection)) * Growth(m.kickoff - s.minute);
    int at = s.minute;
    for (int bet = 0; bet < 2; ++bet) {
      at = FirstPrematchUpdateFrom(m, at + 1);
      const double amount = seen * (0.12 + 0.1 * rng.Unit());
      m.bursts.push_back({at, selection, std::llround(amount) + 1, BurstKind::kSteam});
    }
  }

  const double opening = Growth(kMarketOpens);
  for (int k = 0; k < kMarkets; ++k) {
    const int count = rng.Poisson(1.0 + 4.0 * kMarketWeight[Index(k)]);
    if (count == 0) continue;
    m.burstShare[Index(k)] = 0.4 + 0.2 * rng.Unit();
    std::vector<double> sizes;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      sizes.push_back(-std::log(1.0 - rng.Unit()) + 0.05);
      sum += sizes.back();
    }
    for (double size : sizes) {
      const double before = MinutesBeforeAtGrowth(opening + (1.0 - opening) * rng.Unit());
      const int at = FirstPrematchUpdateFrom(m, m.kickoff - static_cast<int>(std::lround(before)));
      const int selection = PickInMarket(k, truthAt(at), rng.Unit());
      const double amount = MarketVolume(m, k) * m.burstShare[Index(k)] * size / sum;
      m.bursts.push_back({at, selection, std::llround(amount) + 1, BurstKind::kRegular});
    }
  }

  if (m.heavySelection >= 0) {
    // The heavy money arrives in three bets ten minutes apart; those due after kick-off are
    // never placed.
    long long placed = 0;
    for (int bet = 1; bet <= 3; ++bet) {
      const int due = m.heavyFrom + 10 * (bet - 1);
      const long long upTo = std::llround(m.heavyAmount * bet / 3.0);
      if (due <= m.kickoff) {
        m.bursts.push_back(
            {FirstPrematchUpdateFrom(m, due), m.heavySelection, upTo - placed, BurstKind::kHeavy});
      }
      placed = upTo;
    }
  }

  // A goal draws money on the scoring side at once.
  const auto goalBursts = [&](const std::vector<int>& goals, int selection) {
    for (int minute : goals) {
      const int at = InPlayUpdateShowing(m, minute);
      if (at < 0) continue;
      const double amount = MarketVolume(m, 0) * (0.04 + 0.06 * rng.Unit());
      m.bursts.push_back({at, selection, std::llround(amount) + 1, BurstKind::kGoal});
    }
  };
  goalBursts(m.goals.home, kW1);
  goalBursts(m.goals.away, kW2);
  std::stable_sort(m.bursts.begin(), m.bursts.end(),
                   [](const Burst& a, const Burst& b) { return a.minute < b.minute; });
}

}  // namespace

const char* StatusWord(Status status) {
  switch (status) {
    case Status::kSoon:
      return "SOON";
    case Status::kLive:
      return "LIVE";
    case Status::kFinish:
      return "FINISH";
    case Status::kCancel:
      return "CANCEL";
  }
  return "SOON";
}

const char* BurstKindWord(BurstKind kind) {
  switch (kind) {
    case BurstKind::kRegular:
      return "burst";
    case BurstKind::kSteam:
      return "steam";
    case BurstKind::kHeavy:
      return "heavy";
    case BurstKind::kGoal:
      return "goal";
  }
  return "burst";
}

int Events::HomeBy(int playMinute) const {
  return CountUpTo(home, playMinute);
}
int Events::AwayBy(int playMinute) const {
  return CountUpTo(away, playMinute);
}

int MarketPicture::Share(int selection) const {
  const long long market = total[static_cast<std::size_t>(MarketOf(selection))];
  if (market <= 0) return 0;
  return static_cast<int>(
      std::llround(100.0 * static_cast<double>(money[static_cast<std::size_t>(selection)]) /
                   static_cast<double>(market)));
}

std::string ClockText(int minute) {
  const int m = PositiveMod(minute, kMinutesPerDay);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", m / 60, m % 60);
  return text;
}

Day::Day(const DayOptions& options) {
  const auto& leagues = Leagues();
  Rng rng(HashOf({options.seed, 0x2A}));
  std::vector<std::size_t> order(leagues.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;

  const auto wanted = static_cast<std::size_t>(std::max(0, options.matches));
  std::size_t pass = 0;
  while (matches_.size() < wanted) {
    // Each pass plays one round of every tournament, in an order of its own.
    for (std::size_t i = order.size(); i > 1; --i) {
      std::swap(order[i - 1], order[static_cast<std::size_t>(rng.Next() % i)]);
    }
    const Round& round = kRounds[std::min(pass, kRounds.size() - 1)];
    const std::string extraSuffix =
        pass >= kRounds.size() ? " (" + std::to_string(pass - kRounds.size() + 2) + ")" : "";
    for (std::size_t li : order) {
      if (matches_.size() >= wanted) break;
      const League& league = leagues[li];
      const bool tomorrow = rng.Chance(pass == 0 ? 0.12 : 0.35);
      std::vector<std::size_t> teams(league.teams.size());
      for (std::size_t t = 0; t < teams.size(); ++t) teams[t] = t;
      for (std::size_t t = teams.size(); t > 1; --t) {
        std::swap(teams[t - 1], teams[static_cast<std::size_t>(rng.Next() % t)]);
      }
      const int firstHour = std::max(0, league.firstHour - round.hoursEarlier);
      const int lastHour = std::max(firstHour, league.lastHour - round.hoursEarlier);
      for (std::size_t t = 0; t + 1 < teams.size() && matches_.size() < wanted; t += 2) {
        Match m;
        const std::size_t hi = teams[t];
        const std::size_t ai = teams[t + 1];
        m.league = std::string(league.name) + round.leagueSuffix + extraSuffix;
        m.home = std::string(league.teams[hi]) + round.teamSuffix;
        m.away = std::string(league.teams[ai]) + round.teamSuffix;
        m.tomorrow = tomorrow;
        m.date = tomorrow ? options.tomorrow : options.today;
        m.kickoff = firstHour * 60 + 15 * rng.Between(0, (lastHour - firstHour) * 4) +
                    (tomorrow ? kMinutesPerDay : 0);
        const double homeRating =
            TeamRating(options.seed, hi, league.teams.size(), league.teams[hi]);
        const double awayRating =
            TeamRating(options.seed, ai, league.teams.size(), league.teams[ai]);
        const double diff = homeRating - awayRating;
        m.homeMean = 1.45 * std::exp(0.8 * diff);
        m.awayMean = 1.12 * std::exp(-0.8 * diff);
        m.volume =
            (90000.0 * league.prestige * league.prestige * std::exp(0.45 * rng.Normal()) + 1500.0) *
            round.moneyScale;
        m.margin = 0.04 + 0.04 * (1.0 - league.prestige) + 0.005 * rng.Unit();
        m.phase = rng.Between(0, kPrematchTick - 1);
        m.possession = std::clamp(50.0 + 12.0 * diff + 3.0 * rng.Normal(), 30.0, 70.0);
        if (!tomorrow && rng.Chance(0.03)) {
          m.cancelAt = std::max(0, m.kickoff - rng.Between(20, 240));
        }
        if (rng.Chance(0.12)) {
          m.heavySelection = PickHeavySelection(rng);
          m.heavyFrom = m.kickoff - rng.Between(15, 300);
          const double market =
              m.volume * kMarketWeight[static_cast<std::size_t>(MarketOf(m.heavySelection))];
          m.heavyAmount = market * (1.5 + 1.0 * rng.Unit()) + 1500.0;
        }
        const double attack = m.homeMean / (m.homeMean + m.awayMean);
        m.goals = Draw(rng, m.homeMean, m.awayMean);
        m.shotsOn = Draw(rng, 2.0 + 3.0 * attack, 2.0 + 3.0 * (1 - attack));
        AddGoalsToShots(m.shotsOn, m.goals);
        m.shotsOff = Draw(rng, 3.5 + 4.0 * attack, 3.5 + 4.0 * (1 - attack));
        m.corners = Draw(rng, 3.0 + 4.0 * attack, 3.0 + 4.0 * (1 - attack));
        m.yellow = Draw(rng, 1.7, 1.9);
        m.red = Draw(rng, 0.07, 0.09);
        m.attacks = Draw(rng, 28.0 + 40.0 * attack, 28.0 + 40.0 * (1 - attack));
        m.tv = rng.Chance(0.35) ? "match/" : "-";
        m.key = rng.Next();
        matches_.push_back(std::move(m));
      }
    }
    ++pass;
  }

  std::stable_sort(matches_.begin(), matches_.end(), [](const Match& a, const Match& b) {
    return std::tie(a.kickoff, a.league, a.home) < std::tie(b.kickoff, b.league, b.home);
  });
  const std::uint64_t block = options.seed % 89;
  for (std::size_t i = 0; i < matches_.size(); ++i) {
    Match& m = matches_[i];
    const std::uint64_t n = i;
    m.id = Number(10'000'000ull + block * 100'000ull + n);
    m.my = Number(500'000ull + n * 7ull + options.seed % 7);
    if (m.tv != "-") m.tv += m.id;
    SetUpMarket(m);
  }
}

MatchState Day::StateAt(const Match& m, int minute) {
  MatchState s;
  if (m.cancelAt >= 0 && minute >= m.cancelAt) {
    s.status = Status::kCancel;
    return s;
  }
  const int elapsed = minute - m.kickoff;
  if (elapsed < 0) return s;
  s.playMinute = PlayMinute(elapsed);
  s.status = elapsed < kMatchEnd ? Status::kLive : Status::kFinish;
  if (s.status == Status::kLive) {
    s.minuteText =
        elapsed >= kFirstHalfEnd && elapsed < kBreakEnd ? "HT" : std::to_string(s.playMinute);
  }
  s.homeGoals = m.goals.HomeBy(s.playMinute);
  s.awayGoals = m.goals.AwayBy(s.playMinute);
  s.halfTimeReached = elapsed >= kFirstHalfEnd;
  s.halfHome = m.goals.HomeBy(kFirstHalfEnd);
  s.halfAway = m.goals.AwayBy(kFirstHalfEnd);
  return s;
}

MarketPicture Day::PrematchPicture(const Match& m, int minute) {
  if (m.cancelAt >= 0 && minute >= m.cancelAt) minute = m.cancelAt - 1;
  return PictureAt(m, PrematchUpdate(m, minute));
}

MarketPicture Day::CurrentPicture(const Match& m, int minute) {
  if (m.cancelAt >= 0 && minute >= m.cancelAt) minute = m.cancelAt - 1;
  if (minute < m.kickoff) return PictureAt(m, PrematchUpdate(m, minute));
  const int elapsed = std::min(minute - m.kickoff, kMatchEnd);
  return PictureAt(m, m.kickoff + elapsed - elapsed % kLiveTick);
}

Chances Day::TrueChances(const Match& m, int minute) {
  return ChancesAt(m, TrueOffsets(m, std::min(minute, m.kickoff)));
}

Chances Day::MarketChances(const Match& m, int minute) {
  return ChancesAt(m, MarketOffsets(m, minute));
}

std::vector<Burst> Day::BurstsBy(const Match& m, int minute) {
  if (m.cancelAt >= 0 && minute >= m.cancelAt) minute = m.cancelAt - 1;
  std::vector<Burst> landed;
  for (const Burst& b : m.bursts) {
    if (b.minute > minute) break;
    landed.push_back(b);
  }
  return landed;
}

LiveStats Day::StatsAt(const Match& m, int minute) {
  const int play = PlayMinute(minute - m.kickoff);
  LiveStats stats;
  // Possession swings around the side's usual share in five-minute spells.
  const double swing = 4.0 * NormalOf(HashOf({m.key, 0x505, static_cast<std::uint64_t>(play / 5)}));
  const int home = static_cast<int>(std::lround(std::clamp(m.possession + swing, 25.0, 75.0)));
  stats.possession = std::to_string(home) + "%:" + std::to_string(100 - home) + "%";
  const auto pair = [play](const Events& e) { return Pair(e.HomeBy(play), e.AwayBy(play)); };
  stats.attacks = pair(m.attacks);
  stats.shotsOn = pair(m.shotsOn);
  stats.shotsOff = pair(m.shotsOff);
  stats.yellow = pair(m.yellow);
  stats.red = pair(m.red);
  stats.corners = pair(m.corners);
  return stats;
}

}  // namespace zelko_service
