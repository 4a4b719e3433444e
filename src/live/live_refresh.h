#pragma once

#include <functional>
#include <string>
#include <vector>

#include "feed/http_client.h"
#include "feed/records.h"
#include "grid/grid_table.h"
#include "live/live_rows.h"

namespace zelko {

// The grids one live pass reads and writes.
struct LiveBoards {
  GridTable& rx;
  GridTable& rx2;
  GridTable& liveGrid;
  GridTable& liveStatGrid;
};

// A match whose status on RX a live pass changed.
struct LiveStatusChange {
  std::string matchId;
  std::string from;  // RX's status before ("SOON", "" for none)
  std::string to;    // "LIVE" or "FINISH"
};

// What one live pass merged, in the order it met it.
struct LivePassMerged {
  std::vector<LiveGoal> goals;
  std::vector<LiveStatusChange> statusChanges;
  std::vector<std::string> finished;  // IDs of the matches that left the feed, now finished
};

// Re-analyses RX row `rxRow` (the form's AnalyzeMatch on RX).
using AnalyzeRow = std::function<void(int rxRow)>;

// Merges the live feed fetched from `liveUrl` through `idHttp1`: LiveGrid rows, score, "LIVE"
// and minute on RX and RX2, the projection cleared after a goal, the re-analysis when
// `autoUpdate` is ticked, and "FINISH" for matches that left the feed. A failed request changes
// nothing and gives false; a successful reply gives true, an empty one finishing every live
// match. An error from `analyze` ends the pass and reaches the caller, RX2 enabled again.
// `merged`, when given, is filled with what the pass did; `replyCut` hears of a reply that held
// more records than are read.
bool RefreshLive(LiveBoards& boards, HttpClient& idHttp1, const std::string& liveUrl,
                 bool autoUpdate, const AnalyzeRow& analyze, LivePassMerged* merged = nullptr,
                 const ReplyCutSink& replyCut = {});

}  // namespace zelko
