#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid_table.h"

namespace zelko::ui {

// What a card shows, kept before a handler runs so that the status line can tell afterwards
// what the handler changed.
struct CardFacts {
  bool present = false;
  std::string id;
  QString home, away, status, score, bukm, people, update;
  // Texts and colours of the figures: the market cells and the balances.
  std::vector<std::pair<std::string, Color>> figures;
};

// The card of `row` of a board grid (RX2 or RX3 layout); not present for a row it lacks.
CardFacts FactsOf(const GridTable& board, int row);
// The card of the last row with the ID.
CardFacts FactsOfId(const GridTable& board, const std::string& id);

// The status line after a favourite's double click: whether it was analysed and what changed
// on its card. `onWorkBoard` says whether the match was on the work board when clicked (a
// favourite filtered off it is not analysed).
QString DescribeAnalysis(const CardFacts& before, const CardFacts& after, bool onWorkBoard);

// The status line after SAVE: where the report went, and whether a program opened it
// (nothing when no program was asked).
QString DescribeSave(const QString& location, std::optional<bool> opened);

}  // namespace zelko::ui
