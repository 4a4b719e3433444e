#pragma once

#include <QImage>
#include <vector>

#include "grid/grid_table.h"

namespace zelko::ui {

class ImageLists;

// The two views of a work-board card: the market block ("Zelko") or the correct scores
// ("Score").
enum class CardMode { Market, Score };

// A region of a card as the legend numbers it: the columns it is made of, a short name and
// what it tells. The numbers are the same in both views.
struct CardRegion {
  int number;
  std::vector<int> columns;
  const char* name;
  const char* meaning;
};

// Every region, in number order.
const std::vector<CardRegion>& CardRegions();
// The regions drawn on a card in the given view.
std::vector<const CardRegion*> RegionsShownIn(CardMode mode);

// A picture of one card of a board grid (the RX2 or RX3 layout) as the work board draws it in
// the given view. With `numbered`, each region's number stands in a badge above or below the
// card with a line to the region.
QImage CardPicture(const GridTable& board, int row, CardMode mode, const ImageLists& images,
                   bool numbered);

// A match to come with figures on every part of its card, for a legend shown before any board
// has been loaded. The grid has the RX2 layout.
void FillSampleCard(GridTable& rx2, int row);

}  // namespace zelko::ui
