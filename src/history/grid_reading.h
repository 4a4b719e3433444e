#pragma once

#include <cstdint>
#include <span>

#include "grid/grid_table.h"
#include "history/snapshot.h"

namespace zelko::history {

// What the history keeps of a match, read from its row of the board RX by the board's column
// names, and for a live match its statistics from its LiveGrid row.
MatchIdentity ReadIdentity(const GridTable& rx, int row);
void ReadFigures(const GridTable& rx, int row, const GridTable& liveGrid, SnapshotFigures& figures);
// The RX cells a pass of ReadFigures reads of each row (its ID and date too), for fetching the
// rows ahead.
std::span<const int> FigureColumns();

// The start of the local day that holds `time` (seconds since the epoch).
std::int64_t LocalDayStart(std::int64_t time);

}  // namespace zelko::history
