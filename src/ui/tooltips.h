#pragma once

#include <QString>
#include <cstdint>

#include "grid/colors.h"
#include "grid/grid_table.h"
#include "history/movement.h"

namespace zelko::ui {

// The tooltip of a cell of one of the six grids (told apart by the grid's name), in plain
// words: what the cell holds, with its figures, and what its colour means in that place. It is
// built from the cells' texts and colours only. A cell with a hint of its own (a flag's league,
// a broadcast link) shows that hint, as the grids always did.
QString CellTooltip(const GridTable& grid, int column, int row);

// A cell colour in words ("lime", "fuchsia", "the window colour").
QString ColourName(Color color);

// A selection in words: "W1" gives "the home side wins", "O2.5" "3 goals or more"; an unknown
// code gives an empty text.
QString SelectionInWords(const QString& code);

// Odds held in thousandths as the cells write them: "1.85", "1.925", "12.00".
QString OddsInThousandthsText(std::int32_t thousandths);

// The lines an odds cell's tooltip gains from the market's movement of its selection `code`:
// the opening odds, the change against it, the money added, and steam. Empty when the
// selection has no opening odds yet.
QString MovementTip(const history::SelectionMovement& movement, const QString& code);

// The tooltip of a card's money badge: `added` over the last 15 minutes, to a match that held
// `before` when they began.
QString MoneyBadgeTip(std::int64_t added, std::int64_t before);

// A live match's statistics, from its row of the live centre's table (LiveGrid).
QString LiveStatisticsTip(const GridTable& liveGrid, int liveRow);

}  // namespace zelko::ui
