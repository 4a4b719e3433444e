/*
 * Draws a picture of one work-board card for a legend. The row is copied onto a private RX2 grid,
 * or a sample match fills it. ShowView sets the columns for the chosen view, and CardView paints
 * the card into a QImage. When numbered, each region from CardRegions that the view shows gets a
 * numbered badge in a band above or below the card, tied to the region by a line. Badges in a band
 * are spaced so that none covers another. RegionsShownIn applies the same ShowView and Shown test
 * to a throwaway grid, so the legend's list and the picture's badges name the same regions.
 */
#include "ui/card_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "grid/columns.h"
#include "grid/flags.h"
#include "ui/card_view.h"
#include "ui/grid_model.h"

namespace zelko::ui {
namespace {

// This space surrounds the card on every side, and above and below it when there are no badge
// bands.
constexpr int kMargin = 8;
constexpr int kBand = 30;  // room above and below the card for the badges
constexpr int kBadgeRadius = 9;
// The distance between neighbouring badge centres: a diameter plus 4, so the circles stay 4 pixels
// apart (2 * 9 + 4 = 22).
constexpr int kBadgeGap = 2 * kBadgeRadius + 4;

// The columns each view shows, as the two view buttons leave them.
void ShowView(GridTable& grid, CardMode mode) {
  // The market view hides the correct scores (s00 to score04) and shows the markets up to m45 plus
  // the update label and time. The score view does the reverse and leaves the update columns as
  // they were.
  if (mode == CardMode::Market) {
    for (int c = col::s00; c <= col::score04; ++c) grid.SetColumnVisible(c, false);
    for (int c = col::MarketFirst; c <= col::m45; ++c) grid.SetColumnVisible(c, true);
    grid.SetColumnVisible(col::update, true);
    grid.SetColumnVisible(col::last, true);
  } else {
    for (int c = col::s00; c <= col::score04; ++c) grid.SetColumnVisible(c, true);
    for (int c = col::MarketFirst; c <= col::m45; ++c) grid.SetColumnVisible(c, false);
  }
}

bool Shown(const GridTable& grid, int column) {
  // A column whose place starts at or below the card's height lies off the card and counts as not
  // shown, even when it is visible.
  return grid.ColumnVisible(column) && grid.Column(column).bounds.top < kSlideSize;
}

QRect Place(const GridTable& grid, int column) {
  const SlideBounds& b = grid.Column(column).bounds;
  return {b.left, b.top, b.width, b.height};
}

// target is the region's place in card coordinates, above chooses the band, and x is the badge
// centre that DrawBadges sets.
struct Badge {
  int number;
  QRect target;
  bool above;
  int x;
};

void DrawBadges(QPainter& painter, std::vector<Badge>& badges, const QPoint& cardOrigin,
                int width) {
  // Each band is laid out left to right, badges pushed apart so that none covers another.
  for (const bool above : {true, false}) {
    std::vector<Badge*> band;
    for (Badge& b : badges) {
      if (b.above == above) band.push_back(&b);
    }
    std::stable_sort(band.begin(), band.end(), [](const Badge* l, const Badge* r) {
      return l->target.center().x() < r->target.center().x();
    });
    // The first centre keeps the circle 2 pixels clear of the left edge.
    int next = kBadgeRadius + 2;
    for (Badge* b : band) {
      // Each badge sits over its target unless the one before pushed it right. Example: targets
      // centred at 100 and 110 give x = 100 and then 122.
      b->x = std::max(next, b->target.center().x());
      next = b->x + kBadgeGap;
    }
    // Pulled back from the right edge when the pushing ran past it.
    int limit = width - kBadgeRadius - 2;
    // The right-to-left pass caps each badge at the limit, then lowers the limit for the next one.
    // Example: width 200 gives limit 189, so a badge at 195 moves to 189 and the next cap is 167.
    for (auto it = band.rbegin(); it != band.rend(); ++it) {
      (*it)->x = std::min((*it)->x, limit);
      limit = (*it)->x - kBadgeGap;
    }
  }
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(11);
  painter.setFont(font);
  for (const Badge& b : badges) {
    const QRect target = b.target.translated(cardOrigin);
    // The badge's vertical centre is halfway through its band, above the card's top or below its
    // bottom.
    const int cy = b.above ? cardOrigin.y() - kBand / 2 : cardOrigin.y() + kSlideSize + kBand / 2;
    const QPoint centre(b.x, cy);
    // The line's end stays 2 pixels inside the region's horizontal span, so a badge pushed aside
    // points at the nearest part of its region.
    const int tx = std::clamp(b.x, target.left() + 2, target.right() - 2);
    const QPoint tip(tx, b.above ? target.top() + 2 : target.bottom() - 2);
    painter.setPen(QPen(QColor(32, 40, 64), 1));
    // The line runs from the circle's edge that faces the card to the tip, which is marked with a
    // small white dot.
    painter.drawLine(QPoint(centre.x(), cy + (b.above ? kBadgeRadius : -kBadgeRadius)), tip);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(tip, 2, 2);
    painter.setBrush(QColor(32, 40, 64));
    painter.drawEllipse(centre, kBadgeRadius, kBadgeRadius);
    painter.setPen(Qt::white);
    painter.drawText(
        QRect(centre.x() - kBadgeRadius, cy - kBadgeRadius, 2 * kBadgeRadius, 2 * kBadgeRadius),
        Qt::AlignCenter, QString::number(b.number));
  }
}

}  // namespace

const std::vector<CardRegion>& CardRegions() {
  // Built once on the first call and kept for the life of the program. The numbers run 1 to 22 in
  // order, and a region may span several columns, as Next scores does.
  static const std::vector<CardRegion> regions{
      {1,
       {col::R_Status},
       "Status",
       "SOON (grey) to come, LIVE (red) being played, FINISH (black) over, CANCEL (blue) called "
       "off."},
      {2, {col::RFlag}, "Flag", "The league's country; its tooltip names the league."},
      {3,
       {col::R_Min},
       "Minute",
       "The minute of play while LIVE (67'), otherwise the kick-off time; \"Перенос\" for a "
       "postponed match."},
      {4,
       {col::RCh},
       "Favourite box",
       "A click picks the match as a favourite (the Favorite page) or drops it; on the "
       "Favorite page the red cross drops it."},
      {5, {col::RHome}, "Home side", "The home team."},
      {6, {col::RAway}, "Away side", "The away team."},
      {7, {col::BetLabel}, "Verdict label", "\"Bukm.  | People\": the two verdicts below it."},
      {8,
       {col::Bet},
       "Bukm. verdict",
       "On red: the outcome the bookmaker's odds point to (W1, X, W2, O2.5, U2.5)."},
      {9,
       {col::Bet2},
       "People verdict",
       "On green: the outcome the crowd's money points to; it repeats Bukm. when the money "
       "alone gives none."},
      {10,
       {col::R_Score},
       "Score",
       "\"-\" before kick-off; the live score; a final score with the half-time score in "
       "brackets. Fuchsia for one refresh after a goal, grey while running."},
      {11,
       {col::hscore, col::ascore},
       "Next scores",
       "The score after a home goal (left) and after an away goal (right). In the score view, "
       "and in the market view until \"Zelko\" is first clicked."},
      {12,
       {col::home_plus},
       "home+",
       "The bookmaker's balance if the home side scores next: lime it keeps money, red it pays "
       "out."},
      {13, {col::rnow}, "now", "The bookmaker's balance if the match ends at the current score."},
      {14, {col::awayplus}, "away+", "The bookmaker's balance if the away side scores next."},
      {15,
       {col::m1x2},
       "Markets",
       "1X2 (the result) and Over/Under 0.5 to 4.5 goals, each over its selections."},
      {16,
       {col::R_1},
       "Odds",
       "The odds of each of the 13 selections (W1, X, W2, O0.5, U0.5, ... U4.5). Yellow: the "
       "odds of a verdict."},
      {17,
       {col::R_1Pr},
       "Share of the money",
       "Per cent of the market's money on the selection. Chartreuse: 1X2 above 69% (X above "
       "30%); spring green: Over/Under above 80%; yellow: above 100%."},
      {18,
       {col::R_1S},
       "Money",
       "Dollars staked on the selection. Orange: more on an Over than on the whole 1X2 "
       "market."},
      {19, {col::update}, "Last Update", "The label of the time below it."},
      {20, {col::last}, "Update time", "The service's time of the latest figures for this match."},
      {21, {col::score00}, "Correct scores", "The 15 scores 0:0 to 0:4. Score view only."},
      {22,
       {col::s00},
       "Score balances",
       "The bookmaker's balance if the match ends with the score above: lime it keeps money, "
       "red it pays out; yellow the largest gain, fuchsia the largest loss. Score view only."},
  };
  return regions;
}

std::vector<const CardRegion*> RegionsShownIn(CardMode mode) {
  // A throwaway RX2 grid, so that the view's visibility can be checked without touching any board.
  GridTable grid("RX2", Rx2Columns());
  ShowView(grid, mode);
  std::vector<const CardRegion*> shown;
  for (const CardRegion& region : CardRegions()) {
    // A region counts as shown when any one of its columns is shown.
    if (std::any_of(region.columns.begin(), region.columns.end(),
                    [&grid](int c) { return Shown(grid, c); }))
      shown.push_back(&region);
  }
  return shown;
}

QImage CardPicture(const GridTable& board, int row, CardMode mode, const ImageLists& images,
                   bool numbered) {
  // A copy of the row on a grid of its own, so that the view chosen here leaves the board's
  // columns as they are.
  GridTable card("RX2", Rx2Columns());
  card.AddRow();
  // The row is copied only when it exists and the board has the RX2 column count; any other board
  // or row gives the sample match. Columns 0 to BoardCount - 1 of the board row go into row 0.
  if (row >= 0 && row < board.RowCount() && board.ColumnCount() == card.ColumnCount()) {
    card.CopyCellsFrom(board, row, 0, col::BoardCount - 1, 0);
  } else {
    FillSampleCard(card, 0);
  }
  ShowView(card, mode);
  GridModel model(card, images);
  CardView view(&model);

  // With numbering, a badge band of kBand pixels replaces the margin above and below the card.
  const int top = numbered ? kBand : kMargin;
  const QSize size(CardView::kCardWidth + 2 * kMargin, kSlideSize + 2 * top);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(246, 247, 250));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPoint origin(kMargin, top);
  // Painted as row 0 and not current, so no cell gets the selection colour.
  view.PaintCard(painter, QRect(origin, QSize(CardView::kCardWidth, kSlideSize)), 0, false);
  painter.setPen(QColor(160, 170, 190));
  painter.setBrush(Qt::NoBrush);
  // Grown by one pixel on the left and top so the frame is drawn around the card's edge pixels,
  // not over them.
  painter.drawRect(QRect(origin, QSize(CardView::kCardWidth, kSlideSize)).adjusted(-1, -1, 0, 0));
  if (numbered) {
    std::vector<Badge> badges;
    for (const CardRegion* region : RegionsShownIn(mode)) {
      // One exists for every region, because RegionsShownIn applied the same view and test to the
      // same layout.
      const auto first = std::find_if(region->columns.begin(), region->columns.end(),
                                      [&card](int c) { return Shown(card, c); });
      // The badge points at the region's first shown column.
      QRect target = Place(card, *first);
      // The team names start at the left of their long places; point at where they are.
      if (*first == col::RHome || *first == col::RAway) target.setWidth(48);
      // The band is chosen by the target's centre: regions in the card's upper half get their
      // badge above it.
      badges.push_back({region->number, target, target.center().y() < kSlideSize / 2, 0});
    }
    DrawBadges(painter, badges, origin, size.width());
  }
  painter.end();
  return image;
}

void FillSampleCard(GridTable& g, int r) {
  // The colour is set only when it differs from kWindow, which leaves the cell's own colour in
  // place.
  auto put = [&g, r](int column, const char* text, Color color = colors::kWindow) {
    g.SetCellText(column, r, text);
    if (color != colors::kWindow) g.SetCellColor(column, r, color);
  };
  put(col::RId, "sample");
  put(col::RDate, "14.06.2025");
  put(col::RTime, "18:30");
  g.SetCellInteger(col::RFlag, r, FlagIndexOf("England. Premier League"));
  g.SetCellHint(col::RFlag, r, "England. Premier League");
  put(col::RHome, "Northbridge");
  put(col::RAway, "Eastvale");
  put(col::R_Score, "-");
  put(col::R_Status, "SOON", colors::kGrey);
  put(col::R_Min, "18:30");
  struct Market {
    const char* odds;
    const char* percent;
    const char* money;
    Color oddsColor;
    Color percentColor;
    Color moneyColor;
  };
  const Color w = colors::kWhite;
  const Color none = colors::kWindow;
  // Thirteen selections in kSelections order, coloured by the legend's rules. Example: Over 0.5 at
  // 93% is spring green, and its 11200 dollars are more than the 4500 + 3300 + 2200 = 10000 on
  // 1X2, so orange.
  const Market markets[13] = {
      {"2.10", "45", "4500", colors::kYellow, w, w},
      {"3.40", "33", "3300", colors::kChartreuse, colors::kChartreuse, colors::kChartreuse},
      {"3.60", "22", "2200", w, w, w},
      {"1.07", "93", "11200", none, colors::kSpringGreen, colors::kOrange},
      {"9.00", "7", "800", none, w, none},
      {"1.30", "74", "7400", none, w, w},
      {"3.50", "26", "2600", none, w, none},
      {"1.95", "58", "5800", none, w, w},
      {"1.90", "42", "4200", none, w, none},
      {"3.10", "31", "3100", none, w, w},
      {"1.36", "69", "6900", none, w, none},
      {"5.50", "12", "1200", none, w, w},
      {"1.14", "88", "8800", none, colors::kSpringGreen, none},
  };
  for (std::size_t i = 0; i < kSelections.size(); ++i) {
    const SelectionColumns& s = kSelections[i];
    put(s.odds, markets[i].odds, markets[i].oddsColor);
    put(s.percent, markets[i].percent, markets[i].percentColor);
    put(s.money, markets[i].money, markets[i].moneyColor);
  }
  for (std::size_t i = 0; i < kMarketLabels.size(); ++i)
    g.SetCellText(col::m1x2 + static_cast<int>(i), r, kMarketLabels[i]);
  // A day whose book balances make a W1 verdict: every home win positive, every other score
  // negative.
  static constexpr int kBalances[15] = {-800,  1200, -2100, -1500, 2600,  900, -300, -2500,
                                        -3100, 1800, 700,   -2900, -3600, 400, -1200};
  // The largest gain, 2600, becomes yellow and the largest loss, -3600, becomes fuchsia, over the
  // lime and red that the sign gives.
  for (int i = 0; i < 15; ++i) {
    const int value = kBalances[i];
    g.SetCellText(col::s00 + i, r, std::to_string(value));
    Color c = value > 0 ? colors::kLime : colors::kRed;
    if (value == 2600) c = colors::kYellow;
    if (value == -3600) c = colors::kFuchsia;
    g.SetCellColor(col::s00 + i, r, c);
  }
  put(col::hscore, "1:0");
  put(col::ascore, "0:1");
  put(col::home_plus, "1200", colors::kLime);
  put(col::rnow, "-800", colors::kRed);
  put(col::awayplus, "-2100", colors::kRed);
  put(col::update, "Last Update");
  put(col::last, "16:35");
  for (std::size_t i = 0; i < kScoreLabels.size(); ++i)
    g.SetCellText(col::score00 + static_cast<int>(i), r, kScoreLabels[i]);
  // Both verdicts read W1, matching the yellow W1 odds.
  put(col::Bet, "W1", colors::kRed);
  put(col::Bet2, "W1", colors::kGreen);
  g.SetCellText(col::BetLabel, r, kBetLabelText);
}

}  // namespace zelko::ui
