#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/balances.h"
#include "feed/http_client.h"
#include "feed/records.h"
#include "grid/grid_table.h"

namespace zelko {

// What one money refresh merged into RX, in the feed's order.
struct MoneyRefreshMerged {
  std::vector<std::string> changed;  // IDs of known rows whose figures were rewritten
  std::vector<std::string> added;    // IDs of matches the board did not hold, now appended
};

// Merges a fresh today feed into RX: new matches get a row (and possibly a BigBet), known ones
// their status cells and, when the figures are newer, their market picture, balances and
// verdicts, copied on to their RX2 row. A failed request changes nothing and gives false.
// `merged`, when given, is filled with what changed; `replyCut` hears of a reply that held
// more records than are read.
bool RefreshMoney(GridTable& rx, GridTable& rx2, HttpClient& idHttp1, const std::string& todayUrl,
                  const BigBetSink& sendBigBet, MoneyRefreshMerged* merged = nullptr,
                  const ReplyCutSink& replyCut = {});

// Writes and paints the market cells 27 to 65 of RX row `row` from a "bfpr" or "bf_live" text.
void FillMarketCells(GridTable& rx, int row, std::string_view element);

}  // namespace zelko
