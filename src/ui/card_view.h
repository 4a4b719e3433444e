#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QListView>
#include <QPointF>
#include <QStaticText>
#include <QString>
#include <unordered_map>
#include <vector>

#include "grid/grid_table.h"
#include "ui/card_marks.h"
#include "ui/grid_model.h"

namespace zelko::ui {

// A board grid (RX, RX2, RX3) drawn as cards: one row of the model per card, 80 pixels high,
// every visible column's cell at its card place with its column's font, colours and alignment.
// Only the cards in view are painted, from display data cached per row; the row height is fixed
// and nothing is sized to its contents.
class CardView final : public QListView {
  Q_OBJECT

 public:
  // The card's width: the right edge of the rightmost card place (the update time).
  static constexpr int kCardWidth = 1000;

  explicit CardView(GridModel* model, QWidget* parent = nullptr);

  GridModel* Model() const { return model_; }
  // The column whose card place holds `pos` (viewport coordinates) on the card there, or -1.
  int ColumnAt(const QPoint& pos) const;
  // The viewport rectangle of a cell's card place.
  QRect CellRect(int column, int row) const;
  // The columns drawn on a card now, in drawing order.
  const std::vector<int>& DrawnColumns() const { return drawn_; }
  // The pixel size a cell's text is drawn in (0 for an empty or undrawn cell).
  int DrawnPixelSize(int column, int row) const;

  // The text a cell shows on its card: its own, or shortened with an ellipsis where even the
  // smallest size of its font does not fit its place.
  QString ShownText(int column, int row) const;

  void PaintCard(QPainter& painter, const QRect& rect, int row, bool current) const;

  // The market's movement, the live centre and the clock the cards read beside their grid:
  // arrows beside the odds, the money badge, and what their tooltips add (given to the model
  // too, whose tooltips they are).
  void SetSources(CardSources sources);
  const CardSources& Sources() const { return sources_; }
  // The movement marks the card of `row` shows.
  CardMarks MarksOf(int row) const;
  // The card place of the money badge (card coordinates).
  static QRect BadgePlace();
  // The tooltip of a cell of the card of `row` (the model's, which with the sources tells an
  // odds cell's movement and a live match's statistics), or of the badge (column -1).
  QString TooltipAt(int column, int row) const;

 signals:
  void cellClicked(int column, int row);
  void cellDoubleClicked(int column, int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // A column's font at one pixel size, with its metrics: resolving a font and building its
  // metrics costs more than most of the cells drawn with it.
  struct SizedFont {
    explicit SizedFont(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
  };
  // A text as it is drawn in a column's place: fitted (smaller or cut) once, laid out once.
  // Many cells of a column hold the same text (odds, stakes, statuses), so these are shared by
  // text rather than kept per cell.
  struct FittedText {
    QStaticText text;
    const SizedFont* font = nullptr;  // the column's font, smaller where the text would not fit
    QPointF offset;                   // top left of the text in its place
    bool overflows = false;           // the text reaches outside its place and is clipped to it
  };
  struct Cell {
    int column;
    FittedText text;
    QColor background;
    int value;  // image index or checked state
  };
  struct Card {
    std::vector<Cell> cells;
    CardMarks marks;
  };

  const Card& CardOf(int row) const;
  const SizedFont& FontOf(int column, int pixelSize) const;
  // `largest`, when given, is the largest pixel size the text may take.
  const FittedText& FitText(const QString& text, int column, int largest = 0) const;
  // Cells of one card row that are drawn in one size: the smallest any of them needed.
  void EvenRow(Card& card, int row, int first, int last) const;
  void ForgetRows(int first, int last);
  void ForgetAll();
  void UpdateDrawnColumns();
  void PaintMarks(QPainter& painter, const QRect& rect, const CardMarks& marks) const;

  GridModel* model_;
  std::vector<int> drawn_;
  mutable std::unordered_map<int, Card> cache_;
  // Keyed by column and pixel size; never dropped, as the columns' fonts never change. Nodes
  // stay where they are, so cells point at them.
  mutable std::unordered_map<int, SizedFont> fonts_;
  // Per column, its texts as drawn.
  mutable std::vector<QHash<QString, FittedText>> texts_;
  mutable std::size_t textCount_ = 0;
  CardSources sources_;
  QFont badgeFont_;
  int pressedRow_ = -1;
  int pressedColumn_ = -1;
  int currentColumn_ = -1;
};

}  // namespace zelko::ui
