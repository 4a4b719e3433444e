#pragma once

#include <QString>

#include "grid/colors.h"
#include "grid/grid_table.h"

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

}  // namespace zelko::ui
