/*
 * Copies an RX row's match identity and its changing figures into history records, taking live
 * statistics from the live grid's row with the same ID, and gives a time's local midnight.
 */
#include "history/grid_reading.h"

#include <ctime>
#include <string>

#include "feed/text.h"
#include "grid/columns.h"

namespace zelko::history {

namespace {

// The live grid's statistic columns, in the order of SnapshotFigures' statistics.
constexpr std::array<int, kStatisticCount> kStatisticColumns{
    col::live::Pos,    col::live::Danger, col::live::ShotOn, col::live::ShotOff,
    col::live::Yellow, col::live::Red,    col::live::Corners};

// The RX columns ReadFigures reads: seven single columns, then odds, percent and money for each
// selection in kSelections order, built at compile time.
constexpr std::array<int, 7 + 3 * kSelectionCount> kFigureColumns = [] {
  std::array<int, 7 + 3 * kSelectionCount> columns{
      col::RId, col::RDate, col::R_Status, col::R_Score, col::R_Min, col::rbet, col::rbet2};
  std::size_t at = 7;
  for (const SelectionColumns& sel : kSelections) {
    columns[at++] = sel.odds;
    columns[at++] = sel.percent;
    columns[at++] = sel.money;
  }
  return columns;
}();

// Writes only when the text differs, so a figure read again unchanged leaves its string untouched.
void Assign(std::string& to, std::string_view from) {
  if (to != from) to.assign(from);
}

}  // namespace

MatchIdentity ReadIdentity(const GridTable& rx, int row) {
  return MatchIdentity{
      std::string(rx.TextView(col::RId, row)),   std::string(rx.TextView(col::RMy, row)),
      std::string(rx.TextView(col::RDate, row)), rx.CellHint(col::RFlag, row),
      std::string(rx.TextView(col::RHome, row)), std::string(rx.TextView(col::RAway, row)),
      std::string(rx.TextView(col::RTime, row))};
}

void ReadFigures(const GridTable& rx, int row, const GridTable& liveGrid,
                 SnapshotFigures& figures) {
  Assign(figures.status, rx.TextView(col::R_Status, row));
  Assign(figures.score, rx.TextView(col::R_Score, row));
  Assign(figures.minute, rx.TextView(col::R_Min, row));
  Assign(figures.bukm, rx.TextView(col::rbet, row));
  Assign(figures.people, rx.TextView(col::rbet2, row));
  for (std::size_t i = 0; i < kSelectionCount; ++i) {
    const SelectionColumns& sel = kSelections[i];
    figures.odds[i] = OddsThousandths(rx.TextView(sel.odds, row));
    figures.percent[i] = WholeNumberOr0(rx.TextView(sel.percent, row));
    figures.money[i] = WholeNumberOr0(rx.TextView(sel.money, row));
  }
  // Only a LIVE match is looked up in the live grid; with no such row, every statistic is set to
  // empty.
  const int liveRow =
      figures.status == "LIVE" ? liveGrid.LastRowWithId(rx.TextView(col::RId, row)) : -1;
  for (std::size_t i = 0; i < kStatisticCount; ++i) {
    Assign(figures.statistics[i],
           liveRow < 0 ? std::string_view{} : liveGrid.TextView(kStatisticColumns[i], liveRow));
  }
}

std::span<const int> FigureColumns() {
  return kFigureColumns;
}

std::int64_t LocalDayStart(std::int64_t time) {
  const auto t = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // With -1, mktime decides whether midnight falls in daylight time, since the day's start may
  // have another offset than `time`.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace zelko::history
