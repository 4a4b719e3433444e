/*
 * Turns one match's stored snapshots and events into what the chart window draws and exports:
 * market names and their selection indexes, the vertical markers, the CSV dump, and the line of
 * values under the mouse. ChartMarkers takes the kick-off from KickOffTime or the first LIVE
 * snapshot, adds one marker per goal, StrangeBet and BigBet event, then one per verdict change
 * between consecutive snapshots, and sorts them by time. WriteChartCsv and ChartValuesAt both rely
 * on snapshots and events each being ordered by time: the CSV merge walks the two lists in step,
 * and the hover lookup uses a binary search. Numbers are read by a strict parser that trims spaces
 * and trailing percent signs.
 */
#include "ui/match_chart_data.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zelko::ui {
namespace {

// Converts a UTF-8 view using its explicit size, so the view need not be null-terminated.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Formats seconds since the epoch in the local time zone with the given QDateTime pattern.
QString LocalTime(std::int64_t time, const QString& format) {
  return QDateTime::fromSecsSinceEpoch(time).toString(format);
}

// Parses a whole int after trimming leading spaces and trailing spaces or percent signs, so "55%"
// and " 3" read as 55 and 3. It fails on empty text, on any other leftover character, or on
// overflow, which from_chars reports as an error without touching `value`.
bool ReadNumber(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '%')) text.remove_suffix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString Field(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n'))) {
    return text;
  }
  QString quoted = text;
  // Doubles each quote inside before wrapping, so a"b becomes "a""b".
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The figures of an event as its marker's label: a goal's score and minute, a signal's
// selection and odds.
QString EventLabel(const history::StoredEvent& event) {
  // Parses without exceptions. Malformed JSON gives a discarded value, which is not an object, so
  // every lookup below returns an empty string.
  const auto figures = nlohmann::json::parse(event.figures, nullptr, false);
  const auto text = [&figures](const char* key) {
    if (!figures.is_object() || !figures.contains(key)) return QString();
    const auto& value = figures[key];
    // A string value is taken as it stands; numbers and other types are written in their JSON
    // form, so a minute of 67 gives "67".
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
  };
  switch (event.kind) {
    case history::EventKind::Goal: {
      QString label = text("score");
      const QString minute = text("minute");
      // A goal with score "1:0" and minute 67 reads "1:0 (67')"; without a minute, only the score.
      if (!minute.isEmpty()) label += QStringLiteral(" (%1')").arg(minute);
      return label;
    }
    case history::EventKind::StrangeBet:
      // trimmed drops the trailing space when the odds, or both fields, are missing.
      return QStringLiteral("StrangeBet %1 %2").arg(text("selection"), text("odds")).trimmed();
    case history::EventKind::BigBet:
      return QStringLiteral("BigBet %1 %2").arg(text("selection"), text("odds")).trimmed();
    // Analysis events get no label, and ChartMarkers adds no marker for them either.
    case history::EventKind::Analysis:
      break;
  }
  return {};
}

}  // namespace

// Market 0 is 1X2; any market m above it is the line m-1 and a half, so 3 gives "Over/Under 2.5".
QString ChartMarketName(int market) {
  if (market == 0) return QStringLiteral("1X2");
  return QStringLiteral("Over/Under %1.5").arg(market - 1);
}

// Scans the selection table in order, so the indexes come out ascending; a market with no
// selections gives an empty vector.
std::vector<std::size_t> ChartMarketSelections(int market) {
  std::vector<std::size_t> selections;
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    if (history::kSelectionMarket[i] == market) selections.push_back(i);
  }
  return selections;
}

// Expects date as DD.MM.YYYY in exactly ten characters, and kickoff as H:MM or HH:MM in at least
// four characters. The date's separators at positions 2 and 5 are not checked.
std::int64_t KickOffTime(const history::MatchIdentity& identity) {
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  const std::string_view date = identity.date;
  const std::string_view kickoff = identity.kickoff;
  if (date.size() != 10 || kickoff.size() < 4) return 0;
  const std::size_t colon = kickoff.find(':');
  if (colon == std::string_view::npos) return 0;
  if (!ReadNumber(date.substr(0, 2), day) || !ReadNumber(date.substr(3, 2), month) ||
      !ReadNumber(date.substr(6, 4), year) || !ReadNumber(kickoff.substr(0, colon), hour) ||
      !ReadNumber(kickoff.substr(colon + 1), minute)) {
    return 0;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // tm_isdst of -1 lets mktime decide whether daylight saving applies at that local time. mktime
  // also normalises out-of-range fields such as month 13 rather than rejecting them.
  tm.tm_isdst = -1;
  const std::time_t time = std::mktime(&tm);
  // mktime's failure value of -1, and any time before the epoch, both become 0, the "unreadable"
  // result.
  return time < 0 ? 0 : static_cast<std::int64_t>(time);
}

std::vector<ChartMarker> ChartMarkers(const MatchChartData& data) {
  std::vector<ChartMarker> markers;
  std::int64_t kickoff = KickOffTime(data.identity);
  // A board whose day is not the clock's (a service running a day of its own) tells of a
  // kick-off the snapshots never met; the first live snapshot marks it then.
  constexpr std::int64_t kDay = 24 * 60 * 60;
  // Worked case: snapshots from 10:00 to 22:00 and a parsed kick-off two days earlier fall outside
  // the one-day slack, so the parsed time is dropped in favour of the LIVE fallback.
  if (kickoff != 0 && !data.snapshots.empty() &&
      (kickoff < data.snapshots.front().time - kDay ||
       kickoff > data.snapshots.back().time + kDay)) {
    kickoff = 0;
  }
  // When no snapshot is LIVE either, no kick-off marker is added.
  if (kickoff == 0) {
    const auto live = std::find_if(data.snapshots.begin(), data.snapshots.end(),
                                   [](const auto& s) { return s.figures.status == "LIVE"; });
    if (live != data.snapshots.end()) kickoff = live->time;
  }
  if (kickoff != 0) markers.push_back({MarkerKind::KickOff, kickoff, QStringLiteral("Kick-off")});
  for (const history::StoredEvent& event : data.events) {
    switch (event.kind) {
      case history::EventKind::Goal:
        markers.push_back({MarkerKind::Goal, event.time, EventLabel(event)});
        break;
      case history::EventKind::StrangeBet:
        markers.push_back({MarkerKind::StrangeBet, event.time, EventLabel(event)});
        break;
      case history::EventKind::BigBet:
        markers.push_back({MarkerKind::BigBet, event.time, EventLabel(event)});
        break;
      case history::EventKind::Analysis:
        break;  // the verdicts it gave show as their changes below
    }
  }
  // A verdict that changes from one it had; its first verdict is no change.
  const history::SnapshotFigures* previous = nullptr;
  // Compares each snapshot with the one before it. A change from an empty verdict is not marked,
  // but a change to an empty one is.
  for (const history::StoredSnapshot& s : data.snapshots) {
    if (previous != nullptr) {
      QStringList changes;
      if (s.figures.bukm != previous->bukm && !previous->bukm.empty()) {
        changes << QStringLiteral("Bukm. %1 → %2").arg(Q(previous->bukm), Q(s.figures.bukm));
      }
      if (s.figures.people != previous->people && !previous->people.empty()) {
        changes << QStringLiteral("People %1 → %2").arg(Q(previous->people), Q(s.figures.people));
      }
      if (!changes.isEmpty()) {
        markers.push_back({MarkerKind::Verdict, s.time, changes.join(QStringLiteral(", "))});
      }
    }
    // Points into data.snapshots, which outlives the loop, so the pointer stays valid for the next
    // pass.
    previous = &s.figures;
  }
  // stable_sort keeps insertion order among equal times: the kick-off, then events in their stored
  // order, then verdict changes.
  std::stable_sort(markers.begin(), markers.end(),
                   [](const ChartMarker& a, const ChartMarker& b) { return a.time < b.time; });
  return markers;
}

// Non-positive thousandths mean no odds and give empty text. A value ending in zero uses two
// decimals (1800 gives "1.80"), any other uses three (1855 gives "1.855").
QString OddsText(std::int32_t thousandths) {
  if (thousandths <= 0) return {};
  const int decimals = thousandths % 10 == 0 ? 2 : 3;
  return QString::number(thousandths / 1000.0, 'f', decimals);
}

// Splits at the first colon and reads both halves with ReadNumber. "55%:45%" gives 55 and 45,
// while "3:2:1" fails because "2:1" is not a whole number.
bool ReadStatisticPair(const std::string& text, int& home, int& away) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string_view view = text;
  return ReadNumber(view.substr(0, colon), home) && ReadNumber(view.substr(colon + 1), away);
}

void WriteChartCsv(const MatchChartData& data, QTextStream& out) {
  const QString time = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  // Column order: seven text columns, then odds, percent and money for each selection, then one
  // column per statistic, then the event figures. Both row writers must produce exactly this many
  // fields.
  QStringList header{QStringLiteral("time"),  QStringLiteral("event"),  QStringLiteral("status"),
                     QStringLiteral("score"), QStringLiteral("minute"), QStringLiteral("bukm"),
                     QStringLiteral("people")};
  for (const char* figure : {"odds", "percent", "money"}) {
    for (std::string_view name : history::kSelectionNames) {
      header << QStringLiteral("%1 %2").arg(QLatin1String(figure), Q(name));
    }
  }
  for (std::string_view name : history::kStatisticNames) header << Q(name);
  header << QStringLiteral("figures");
  out << header.join(QLatin1Char(',')) << '\n';

  const auto writeSnapshot = [&](const history::StoredSnapshot& s) {
    const history::SnapshotFigures& f = s.figures;
    QStringList row{LocalTime(s.time, time), QStringLiteral("snapshot"), Field(Q(f.status)),
                    Field(Q(f.score)),       Field(Q(f.minute)),         Field(Q(f.bukm)),
                    Field(Q(f.people))};
    // Odds are written as decimal text, left empty where there are none. Percent and money are
    // plain integers, written unquoted because they can hold no comma.
    for (std::int32_t odds : f.odds) row << OddsText(odds);
    for (std::int32_t percent : f.percent) row << QString::number(percent);
    for (std::int64_t money : f.money) row << QString::number(money);
    for (const std::string& statistic : f.statistics) row << Field(Q(statistic));
    // A snapshot leaves the last column, the figures, empty.
    row << QString();
    out << row.join(QLatin1Char(',')) << '\n';
  };
  const auto writeEvent = [&](const history::StoredEvent& e) {
    QStringList row{LocalTime(e.time, time), Q(history::EventKindName(e.kind))};
    // Five blanks cover status, score, minute, bukm and people. The rest cover the three
    // per-selection groups and the statistics, so the event's JSON lands in the header's last
    // column.
    constexpr std::size_t kEmpty = 5 + 3 * history::kSelectionCount + history::kStatisticCount;
    for (std::size_t i = 0; i < kEmpty; ++i) row << QString();
    row << Field(Q(e.figures));
    out << row.join(QLatin1Char(',')) << '\n';
  };
  // By time; an event is told before the snapshot of the same moment, which shows it.
  auto s = data.snapshots.begin();
  auto e = data.events.begin();
  while (s != data.snapshots.end() || e != data.events.end()) {
    // On equal times the event goes first because of <=. Once one list is used up, the other is
    // drained.
    if (e != data.events.end() && (s == data.snapshots.end() || e->time <= s->time)) {
      writeEvent(*e++);
    } else {
      writeSnapshot(*s++);
    }
  }
}

QString ChartValuesAt(const MatchChartData& data, int market, std::int64_t time) {
  // upper_bound finds the first snapshot strictly later than `time`, so the one before it is the
  // last at or before `time`. This needs snapshots sorted by time.
  const auto after =
      std::upper_bound(data.snapshots.begin(), data.snapshots.end(), time,
                       [](std::int64_t t, const history::StoredSnapshot& s) { return t < s.time; });
  // With no snapshot at or before `time`, the result is empty, and Hovered then shows nothing.
  if (after == data.snapshots.begin()) return {};
  const history::StoredSnapshot& s = *(after - 1);
  const std::vector<std::size_t> selections = ChartMarketSelections(market);
  std::int64_t total = 0;
  for (std::size_t i : selections) total += s.figures.money[i];
  QStringList parts{LocalTime(s.time, QStringLiteral("HH:mm"))};
  if (!s.figures.score.empty()) parts << Q(s.figures.score);
  for (std::size_t i : selections) {
    // Each selection's share of the market's total money; a total of zero shows 0.0 % for every
    // selection.
    const double share =
        total > 0 ? 100.0 * static_cast<double>(s.figures.money[i]) / static_cast<double>(total)
                  : 0.0;
    // A selection with odds 1850 and money 300 out of a total of 1000 gives its name, then "1.85 ·
    // 300 (30.0 %)". Missing odds show "-".
    parts << QStringLiteral("%1 %2 · %3 (%4 %)")
                 .arg(Q(history::kSelectionNames[i]),
                      s.figures.odds[i] > 0 ? OddsText(s.figures.odds[i]) : QStringLiteral("-"))
                 .arg(s.figures.money[i])
                 .arg(share, 0, 'f', 1);
  }
  // Parts are joined by three spaces. Hovered splits on the same separator to put each part on its
  // own tooltip line.
  return parts.join(QStringLiteral("   "));
}

}  // namespace zelko::ui
