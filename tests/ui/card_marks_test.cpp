// The cards' movement marks: an arrow beside an odds cell that moved 3 % from the opening, the
// money badge, and what the tooltips add (the movement of an odds cell, a live match's
// statistics on its score). Cards on the offscreen platform, over a movement fed snapshots.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/columns.h"
#include "history/movement.h"
#include "ui/card_marks.h"
#include "ui/card_picture.h"
#include "ui/card_view.h"
#include "ui/grid_model.h"
#include "ui/image_lists.h"
#include "ui/legend_dialog.h"
#include "ui/tooltips.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

constexpr std::int64_t kT0 = 1'797'163'200;
constexpr std::int64_t kNow = kT0 + 900;

// An odds cell's arrow: its opening and its odds now.
struct ArrowCase {
  std::int32_t opening;
  std::int32_t odds;
  OddsMove expected;
};
// One per selection of the first card, both ways around the 3 % boundary.
constexpr ArrowCase kArrowCases[history::kSelectionCount] = {
    {2000, 2060, OddsMove::Drifted},    // W1: +3.00 %
    {2000, 2059, OddsMove::None},       // X: +2.95 %
    {2000, 1940, OddsMove::Shortened},  // W2: -3.00 %
    {2000, 1941, OddsMove::None},       // O0.5: -2.95 %
    {1850, 1906, OddsMove::Drifted},    // U0.5: +3.03 %
    {1850, 1905, OddsMove::None},       // O1.5: +2.97 %
    {1850, 1794, OddsMove::Shortened},  // U1.5: -3.03 %
    {1850, 1795, OddsMove::None},       // O2.5: -2.97 %
    {0, 1500, OddsMove::None},          // U2.5: no opening
    {1500, 0, OddsMove::None},          // O3.5: no odds now
    {10000, 13500, OddsMove::Drifted},  // U3.5
    {3000, 3000, OddsMove::None},       // O4.5
    {1010, 1000, OddsMove::None},       // U4.5: -0.99 %
};

// A card's money: what the match held at the opening snapshot and what arrived by `kNow`,
// spread over W1 and O2.5; `early` puts the arrival before the badge's window.
struct BadgeCase {
  const char* id;
  std::int64_t before;
  std::int64_t added;
  bool early;
  std::int64_t expected;  // the badge; 0: none
};
constexpr BadgeCase kBadgeCases[] = {
    {"m0", 10000, 1000, false, 1000},  // the least: $1000 and a tenth
    {"m1", 10000, 999, false, 0},      // under $1000
    {"m2", 20000, 1999, false, 0},     // under a tenth
    {"m3", 20000, 2000, false, 2000},  // a tenth
    {"m4", 1000, 5000, true, 0},       // arrived 19 minutes ago
    {"m5", 0, 1000, false, 1000},      // a market that held nothing
};

history::SnapshotFigures Figures(const BadgeCase& c, bool opening) {
  history::SnapshotFigures f;
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    f.odds[i] = 2000;
    if (c.id == std::string("m0"))
      f.odds[i] = opening ? kArrowCases[i].opening : kArrowCases[i].odds;
  }
  f.money[0] = c.before / 2;
  f.money[7] = c.before - c.before / 2;
  if (!opening) {
    f.money[0] += c.added / 3;
    f.money[7] += c.added - c.added / 3;
  }
  return f;
}

// The card of one row painted alone.
QImage Paint(const CardView& view, int row) {
  QImage image(CardView::kCardWidth, kSlideSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  view.PaintCard(painter, QRect(0, 0, CardView::kCardWidth, kSlideSize), row, false);
  painter.end();
  return image;
}

// Where an odds cell's arrow lies (card coordinates), and a pixel inside either triangle.
QRect ArrowBox(const GridTable& grid, std::size_t selection) {
  const SlideBounds& b = grid.Column(kSelections[selection].odds).bounds;
  const int right = b.left + b.width - 2;
  return {right - 6, b.top + 1, 7, 5};
}
QPoint ArrowPixel(const GridTable& grid, std::size_t selection) {
  const QRect box = ArrowBox(grid, selection);
  return {box.left() + 3, box.top() + 2};
}

QString TooltipEventAt(CardView& view, const QPoint& at) {
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(view.viewport(), &help);
  return QToolTip::text();
}

}  // namespace

class CardMarksTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    images_ = std::make_unique<ImageLists>();
    for (const BadgeCase& c : kBadgeCases) {
      const int row = board_.AddRow();
      FillSampleCard(board_, row);
      board_.SetCellText(col::RId, row, c.id);
      movement_.Add(c.id, c.early ? kT0 - 300 : kT0, Figures(c, true));
      movement_.Add(c.id, c.early ? kT0 - 240 : kT0 + 600, Figures(c, false));
    }
    // The last card is a live match with its statistics in the live centre.
    live_ = board_.AddRow();
    FillSampleCard(board_, live_);
    board_.SetCellText(col::RId, live_, "m9");
    board_.SetCellText(col::R_Status, live_, "LIVE");
    board_.SetCellText(col::R_Score, live_, "1:0");
    const int lr = liveGrid_.AddRow();
    liveGrid_.SetCellText(col::live::Id, lr, "m9");
    liveGrid_.SetCellText(col::live::Min, lr, "37");
    liveGrid_.SetCellText(col::live::Pos, lr, "58%:42%");
    liveGrid_.SetCellText(col::live::Danger, lr, "41:23");
    liveGrid_.SetCellText(col::live::ShotOn, lr, "5:2");
    liveGrid_.SetCellText(col::live::ShotOff, lr, "4:6");
    liveGrid_.SetCellText(col::live::Yellow, lr, "1:3");
    liveGrid_.SetCellText(col::live::Red, lr, "0:1");
    liveGrid_.SetCellText(col::live::Corners, lr, "7:2");
  }

  void theBoundaryIsExactBothWays() {
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      const ArrowCase& c = kArrowCases[i];
      QCOMPARE(static_cast<int>(OddsMoveOf(c.opening, c.odds)), static_cast<int>(c.expected));
    }
  }

  // Each odds cell of the first card has its arrow, in its colour, exactly where its odds
  // moved 3 % or more; the badge shows on the cards with notable money only.
  void theCardsShowArrowsAndBadges() {
    GridModel model(board_, *images_);
    CardView view(&model);
    view.SetSources(CardSources{&movement_, &liveGrid_, [] { return kNow; }});
    const CardMarks first = view.MarksOf(0);
    const QImage image = Paint(view, 0);
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      QVERIFY(board_.ColumnVisible(kSelections[i].odds));
      const OddsMove expected = kArrowCases[i].expected;
      QCOMPARE(static_cast<int>(first.arrows[i]), static_cast<int>(expected));
      const QColor pixel = image.pixelColor(ArrowPixel(board_, i));
      if (expected == OddsMove::None) {
        QVERIFY2(
            pixel != ArrowColour(OddsMove::Shortened) && pixel != ArrowColour(OddsMove::Drifted),
            kSelections[i].name);
      } else {
        QVERIFY2(pixel == ArrowColour(expected), kSelections[i].name);
      }
    }
    QVERIFY(ArrowColour(OddsMove::Shortened) != ArrowColour(OddsMove::Drifted));
    for (int row = 0; row < static_cast<int>(std::size(kBadgeCases)); ++row) {
      const BadgeCase& c = kBadgeCases[row];
      QCOMPARE(view.MarksOf(row).badge, c.expected);
      const QRect badge = CardView::BadgePlace();
      const QColor pixel = Paint(view, row).pixelColor(badge.left() + 1, badge.center().y());
      QCOMPARE(pixel == BadgeColour(), c.expected > 0);
    }
    // Neither on a card the movement never saw.
    QVERIFY(!view.MarksOf(live_).Any());
  }

  // The marks lie beside the cells: every cell keeps its text and colour, and the card painted
  // with its marks differs from the one painted without only in the arrows' corners and the
  // badge's place.
  void theMarksChangeNoCell() {
    GridModel model(board_, *images_);
    std::vector<std::pair<std::string, Color>> cells;
    for (int c = 0; c < board_.ColumnCount(); ++c) {
      cells.emplace_back(board_.CellText(c, 0), board_.CellColor(c, 0));
    }
    CardView plain(&model);
    CardView marked(&model);
    marked.SetSources(CardSources{&movement_, &liveGrid_, [] { return kNow; }});
    const QImage without = Paint(plain, 0);
    const QImage with = Paint(marked, 0);
    for (int c = 0; c < board_.ColumnCount(); ++c) {
      QCOMPARE(board_.CellText(c, 0), cells[static_cast<std::size_t>(c)].first);
      QCOMPARE(board_.CellColor(c, 0), cells[static_cast<std::size_t>(c)].second);
    }
    for (int column : plain.DrawnColumns()) {
      QCOMPARE(marked.ShownText(column, 0), plain.ShownText(column, 0));
      QCOMPARE(marked.DrawnPixelSize(column, 0), plain.DrawnPixelSize(column, 0));
    }
    QRegion allowed(CardView::BadgePlace());
    int arrows = 0;
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      if (kArrowCases[i].expected == OddsMove::None) continue;
      allowed += ArrowBox(board_, i);
      ++arrows;
    }
    int changed = 0;
    for (int y = 0; y < with.height(); ++y) {
      for (int x = 0; x < with.width(); ++x) {
        if (with.pixel(x, y) == without.pixel(x, y)) continue;
        ++changed;
        QVERIFY2(allowed.contains(QPoint(x, y)),
                 qPrintable(QStringLiteral("pixel %1,%2 changed").arg(x).arg(y)));
      }
    }
    // Each arrow a few pixels, and the badge.
    QVERIFY(changed >= arrows * 6);
  }

  void theTooltipsTellTheMovement() {
    GridModel model(board_, *images_);
    CardView view(&model);
    view.SetSources(CardSources{&movement_, &liveGrid_, [] { return kNow; }});
    const QString own = CellTooltip(board_, col::R_1, 0);
    const QString w1 = view.TooltipAt(col::R_1, 0);
    QVERIFY2(w1.startsWith(own), qPrintable(w1));
    QVERIFY2(w1.contains(QStringLiteral("Opening odds of W1: 2.00 · now 2.06, +3.0% (drifted).")),
             qPrintable(w1));
    // m0's money: $333 of the $1000 on W1, all of it within the last 15 minutes.
    QVERIFY2(w1.contains(QStringLiteral("Money added: $333 since the previous figures, $333 in "
                                        "the last 15 minutes, $333 in the last hour.")),
             qPrintable(w1));
    const QString w2 = view.TooltipAt(col::R_2, 0);
    QVERIFY2(w2.contains(QStringLiteral("Opening odds of W2: 2.00 · now 1.94, -3.0% (shortened).")),
             qPrintable(w2));
    const QString u15 = view.TooltipAt(kSelections[6].odds, 0);
    QVERIFY2(u15.contains(QStringLiteral("Opening odds of U1.5: 1.85 · now 1.794, -3.0%")),
             qPrintable(u15));
    // The opening is the first odds a selection had, here those of the second snapshot.
    const QString u25 = view.TooltipAt(col::R_U25, 0);
    QVERIFY2(
        u25.contains(QStringLiteral("Opening odds of U2.5: 1.50 · now 1.50, 0.0% (unchanged).")),
        qPrintable(u25));
    QVERIFY2(view.TooltipAt(kSelections[9].odds, 0)
                 .contains(QStringLiteral("Opening odds of O3.5: 1.50 · no odds now.")),
             qPrintable(view.TooltipAt(kSelections[9].odds, 0)));
    // A match the movement never saw adds nothing; nor does a percent cell.
    QCOMPARE(view.TooltipAt(col::R_1, live_), CellTooltip(board_, col::R_1, live_));
    QCOMPARE(view.TooltipAt(col::R_1Pr, 0), CellTooltip(board_, col::R_1Pr, 0));
    // The badge's own tooltip, also at its place on the card.
    QCOMPARE(view.TooltipAt(-1, 0),
             QStringLiteral("$1000 added to this match's markets in the last 15 minutes, on "
                            "$10000 before them.\nThe badge shows when at least $1000 and a "
                            "tenth of what the match held arrive within 15 minutes."));
    QVERIFY(view.TooltipAt(-1, 1).isEmpty());
    view.resize(CardView::kCardWidth + 40, 3 * kSlideSize);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect card = view.visualRect(model.index(0, 0));
    QCOMPARE(TooltipEventAt(view, CardView::BadgePlace().translated(card.topLeft()).center()),
             view.TooltipAt(-1, 0));
    QCOMPARE(TooltipEventAt(view, view.CellRect(col::R_1, 0).center()), w1);
  }

  // A live card's score tells the match's live statistics; a card to come does not.
  void aLiveScoreTellsTheStatistics() {
    GridModel model(board_, *images_);
    CardView view(&model);
    view.SetSources(CardSources{nullptr, &liveGrid_, {}});
    const QString own = CellTooltip(board_, col::R_Score, live_);
    QCOMPARE(view.TooltipAt(col::R_Score, live_),
             own + QStringLiteral("\n\nLive statistics (home:away), minute 37:\n"
                                  "Ball possession: 58%:42%\nDangerous attacks: 41:23\n"
                                  "Shots on target: 5:2\nShots off target: 4:6\n"
                                  "Yellow cards: 1:3\nRed cards: 0:1\nCorners: 7:2"));
    QCOMPARE(view.TooltipAt(col::R_Score, 0), CellTooltip(board_, col::R_Score, 0));
    // Without the movement, no odds cell gains anything.
    QCOMPARE(view.TooltipAt(col::R_1, 0), CellTooltip(board_, col::R_1, 0));
    // A live match the live centre no longer lists shows its own tooltip only.
    GridTable emptyLive("LiveGrid", LiveGridColumns());
    view.SetSources(CardSources{nullptr, &emptyLive, {}});
    QCOMPARE(view.TooltipAt(col::R_Score, live_), own);
  }

  void theLegendExplainsTheMarks() {
    LegendDialog legend(*images_);
    const QString html = legend.Html();
    QVERIFY(html.contains(QStringLiteral("<h2>Movement</h2>")));
    QVERIFY(html.contains(ArrowColour(OddsMove::Shortened).name()));
    QVERIFY(html.contains(ArrowColour(OddsMove::Drifted).name()));
    QVERIFY(html.contains(QStringLiteral("at least 3% from the opening")));
    QVERIFY(
        html.contains(QStringLiteral("at least $1000 and at least 10% of what the match held")));
  }

 private:
  std::unique_ptr<ImageLists> images_;
  GridTable board_{"RX2", Rx2Columns()};
  GridTable liveGrid_{"LiveGrid", LiveGridColumns()};
  history::MarketMovement movement_;
  int live_ = -1;
};

QTEST_MAIN(CardMarksTest)
#include "card_marks_test.moc"
