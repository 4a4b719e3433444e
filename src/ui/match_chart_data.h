#pragma once

#include <QString>
#include <QTextStream>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/history_store.h"
#include "history/snapshot.h"

namespace zelko::ui {

// What the chart window shows of one match: its identity and its day of snapshots and events,
// each by time.
struct MatchChartData {
  history::MatchIdentity identity;
  std::vector<history::StoredSnapshot> snapshots;
  std::vector<history::StoredEvent> events;
};

// The markets a chart can show: 1X2, then the Over/Under lines 0.5 to 4.5.
inline constexpr int kChartMarketCount = 6;
QString ChartMarketName(int market);  // "1X2", "Over/Under 0.5", ...
// The selections of a market, by their index in the snapshot's figures.
std::vector<std::size_t> ChartMarketSelections(int market);

enum class MarkerKind { KickOff, Goal, StrangeBet, BigBet, Verdict };

// A moment the charts mark with a vertical line, and what it says.
struct ChartMarker {
  MarkerKind kind = MarkerKind::KickOff;
  std::int64_t time = 0;
  QString label;
};

// The kick-off (at the match's date and time, else its first live snapshot), each goal with the
// score, each StrangeBet and BigBet, and each change of a verdict, by time.
std::vector<ChartMarker> ChartMarkers(const MatchChartData& data);

// Everything of the data as CSV: one line a snapshot (its figures, odds as decimals) and one
// line an event (its figures as a JSON object), by time.
void WriteChartCsv(const MatchChartData& data, QTextStream& out);

// What the charts show at `time` (seconds since the epoch): the figures of the snapshot then or
// last before it, for the market's selections; empty before the first snapshot.
QString ChartValuesAt(const MatchChartData& data, int market, std::int64_t time);

// A statistic's two sides, read from the live feed's text ("55%:45%", "3:2"); false when it is
// not such a pair.
bool ReadStatisticPair(const std::string& text, int& home, int& away);

// The local time of a match's date ("01.06.2025") and kick-off ("19:45"); 0 when either is not
// readable.
std::int64_t KickOffTime(const history::MatchIdentity& identity);

// The odds text of thousandths: 1850 is "1.85", 1005 is "1.005".
QString OddsText(std::int32_t thousandths);

}  // namespace zelko::ui
