/*
 * Shows a board's rows as fixed-size cards in a QListView, painted by hand through a delegate.
 * CardOf builds each row's card once and caches it by row number. A card holds its drawn columns'
 * fitted texts, colours, image indices, check states and movement marks. The model's change
 * signals, a change in column visibility and a one-minute timer drop cached cards. Fitted text and
 * sized fonts have caches of their own, kept per column and per size. Mouse handling and tooltips
 * map a point to a column by the columns' places on the card. Clicks and double clicks are emitted
 * as signals, and tooltips come from the model or from the money badge.
 */
#include "ui/card_view.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include "grid/columns.h"
#include "ui/color_map.h"
#include "ui/image_lists.h"
#include "ui/tooltips.h"

namespace zelko::ui {
namespace {

// The cache holds the cards of a few screens; past that it starts again.
constexpr std::size_t kCacheLimit = 512;
// The pixels left free at each side of a text inside its place.
constexpr int kTextPadding = 1;
// Text is never shrunk below this size; past it, text is cut instead.
constexpr int kSmallestPixelSize = 7;
// Distinct texts kept laid out, over all columns: a few days' boards of odds and names.
constexpr std::size_t kTextCacheLimit = 20000;
// The money badge's window slides with the clock: the cards in view are read again this often.
constexpr int kMarksRefreshMs = 60 * 1000;

// Hands all painting to the view. The fixed size hint agrees with the uniform item sizes set on
// the list.
class CardDelegate final : public QStyledItemDelegate {
 public:
  explicit CardDelegate(CardView* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The current row is passed on so that PaintCard can highlight its selected column.
    view_->PaintCard(*painter, option.rect, index.row(),
                     view_->currentIndex().row() == index.row());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {CardView::kCardWidth, kSlideSize};
  }

 private:
  CardView* view_;
};

QRect PlaceRect(const SlideBounds& b) {
  return {b.left, b.top, b.width, b.height};
}

Qt::Alignment CardAlignment(int column) {
  // Team names and the feed values are left-aligned; every other card text is centred.
  if (column == col::RHome || column == col::RAway ||
      (column >= col::HiddenFeedFirst && column <= col::HiddenFeedLast))
    return Qt::AlignLeft | Qt::AlignVCenter;
  return Qt::AlignCenter;
}

}  // namespace

CardView::CardView(GridModel* model, QWidget* parent) : QListView(parent), model_(model) {
  setModel(model);
  setItemDelegate(new CardDelegate(this));
  // Every card has the same size, so the list can lay out the rows from one item.
  setUniformItemSizes(true);
  setLayoutMode(QListView::SinglePass);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(false);
  // One scroll step moves a quarter of a card.
  verticalScrollBar()->setSingleStep(kSlideSize / 4);
  UpdateDrawnColumns();

  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            // Changed data drops only the cards of the changed rows.
            ForgetRows(topLeft.row(), bottomRight.row());
          });
  // Inserted, removed and reordered rows change the row numbers of the cache.
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ForgetAll(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ForgetAll(); });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ForgetAll(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { ForgetAll(); });
  // Drawn columns are recomputed, which also empties the card cache.
  connect(model, &GridModel::columnVisibilityChanged, this, [this] {
    UpdateDrawnColumns();
    viewport()->update();
  });
  connect(model, &GridModel::gridEnabledChanged, this, &QWidget::setEnabled);
  // The view starts in the grid's current enabled state, since the signal reports only changes.
  setEnabled(model->Grid().Enabled());
  badgeFont_ = font();
  badgeFont_.setPixelSize(10);
  badgeFont_.setBold(true);
  auto* marksTimer = new QTimer(this);
  marksTimer->setInterval(kMarksRefreshMs);
  connect(marksTimer, &QTimer::timeout, this, [this] {
    // Without movement there are no marks, so the cached cards stay valid.
    if (sources_.movement == nullptr) return;
    cache_.clear();
    viewport()->update();
  });
  marksTimer->start();
}

void CardView::UpdateDrawnColumns() {
  drawn_.clear();
  const GridTable& grid = model_->Grid();
  // One text cache per column; resizing keeps the caches of columns that already exist.
  texts_.resize(static_cast<std::size_t>(grid.ColumnCount()));
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    // A place below the card's height lies outside the card and is never drawn.
    if (grid.ColumnVisible(c) && grid.Column(c).bounds.top < kSlideSize) drawn_.push_back(c);
  }
  // Cards hold a cell for each drawn column, so any change to that list makes them stale.
  cache_.clear();
}

void CardView::ForgetRows(int first, int last) {
  // A range wider than 64 rows clears the whole cache instead of erasing the rows one by one.
  if (last - first > 64) {
    cache_.clear();
    return;
  }
  for (int r = first; r <= last; ++r) cache_.erase(r);
}

void CardView::ForgetAll() {
  cache_.clear();
}

const CardView::SizedFont& CardView::FontOf(int column, int pixelSize) const {
  // The key packs column and size. Example: column 3 at 12 pixels is 3 * 256 + 12 = 780.
  const int key = column * 256 + std::min(pixelSize, 255);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  QFont font = model_->ColumnFont(column);
  if (font.pixelSize() != pixelSize) font.setPixelSize(pixelSize);
  return fonts_.emplace(key, SizedFont(font)).first->second;
}

const CardView::FittedText& CardView::FitText(const QString& text, int column, int largest) const {
  auto& texts = texts_[static_cast<std::size_t>(column)];
  const int natural = model_->ColumnFont(column).pixelSize();
  // largest caps the starting size; 0 or less means the column's own size.
  const int start = largest > 0 ? std::min(largest, natural) : natural;
  // A text capped below its column's size is kept apart from the same text at full size.
  const QString key = start == natural ? text : text + QChar(0x1F) + QString::number(start);
  auto found = texts.constFind(key);
  if (found != texts.constEnd()) return *found;
  // textCount_ counts entries over all columns, so the limit is for the whole view.
  if (textCount_ >= kTextCacheLimit) {
    // Only a day's worth of distinct texts gets here; start again rather than track ages.
    for (auto& column_texts : texts_) column_texts.clear();
    textCount_ = 0;
  }
  const ColumnSpec& spec = model_->Grid().Column(column);
  const int room = spec.bounds.width - 2 * kTextPadding;
  const SizedFont* font = &FontOf(column, start);
  QString shown = text;
  // One line, as the place holds one.
  shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  int width = font->metrics.horizontalAdvance(shown);
  // A text wider than its place is drawn smaller, down to a floor, so that numbers stay whole;
  // only what does not fit even then is cut with an ellipsis.
  if (width > room && room > 0) {
    const int size = font->font.pixelSize();
    // The size is scaled by how much room there is. Example: 12 pixels, room 40, width 60 gives 8;
    // anything below 7 becomes 7.
    const int fitted = std::max(kSmallestPixelSize, size * room / width);
    if (fitted < size) {
      font = &FontOf(column, fitted);
      width = font->metrics.horizontalAdvance(shown);
    }
    // Only text that still does not fit at the smaller size is elided.
    if (width > room) shown = font->metrics.elidedText(shown, Qt::ElideRight, room);
  }
  FittedText fitted;
  fitted.font = font;
  fitted.text.setTextFormat(Qt::PlainText);
  fitted.text.setText(shown);
  // Prepared with its font once, so each paint reuses the layout.
  fitted.text.prepare(QTransform(), font->font);
  // Placed as drawText places one line in the place less its padding.
  const QSizeF size = fitted.text.size();
  const QRectF place = QRectF(PlaceRect(spec.bounds)).adjusted(kTextPadding, 0, -kTextPadding, 0);
  const qreal left = (CardAlignment(column) & Qt::AlignLeft)
                         ? place.left()
                         : place.left() + (place.width() - size.width()) / 2;
  const qreal top = place.top() + (place.height() - size.height()) / 2;
  fitted.offset = QPointF(left, top);
  // Text that sticks out of its place is flagged, and PaintCard clips it to the place.
  fitted.overflows = !place.contains(QRectF(fitted.offset, size));
  ++textCount_;
  return *texts.insert(key, std::move(fitted));
}

// Finds the smallest font among the texts in the column range, then fits every larger one again,
// capped at that size. Example: balances at 12, 12 and 9 pixels are all drawn at 9.
void CardView::EvenRow(Card& card, int row, int first, int last) const {
  int smallest = 0;
  for (const Cell& cell : card.cells) {
    if (cell.column < first || cell.column > last || cell.text.font == nullptr) continue;
    const int size = cell.text.font->font.pixelSize();
    if (smallest == 0 || size < smallest) smallest = size;
  }
  // The range has no text, so there is nothing to even.
  if (smallest == 0) return;
  const GridTable& grid = model_->Grid();
  for (Cell& cell : card.cells) {
    if (cell.column < first || cell.column > last || cell.text.font == nullptr) continue;
    if (cell.text.font->font.pixelSize() == smallest) continue;
    const std::string_view t = grid.TextView(cell.column, row);
    cell.text = FitText(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())), cell.column,
                        smallest);
  }
}

const CardView::Card& CardView::CardOf(int row) const {
  auto found = cache_.find(row);
  if (found != cache_.end()) return found->second;
  // A full cache is emptied and starts again; the row being built is added afterwards.
  if (cache_.size() >= kCacheLimit) cache_.clear();
  const GridTable& grid = model_->Grid();
  const QPalette& pal = palette();
  Card card;
  card.cells.reserve(drawn_.size());
  for (int c : drawn_) {
    const ColumnSpec& spec = grid.Column(c);
    // Cells start with no text and value 0; a text cell with empty text keeps a null font, and the
    // painter skips it.
    Cell cell{c, {}, ToQColor(grid.CellColor(c, row), pal), 0};
    switch (spec.kind) {
      case ColumnKind::Text: {
        const std::string_view t = grid.TextView(c, row);
        if (t.empty()) break;
        cell.text = FitText(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())), c);
        break;
      }
      case ColumnKind::Image:
        cell.value = grid.CellInteger(c, row);
        break;
      case ColumnKind::Check:
        cell.value = grid.CellChecked(c, row) ? 1 : 0;
        break;
    }
    card.cells.push_back(std::move(cell));
  }
  if (sources_.movement != nullptr) {
    // Marks are read when the card is built. The minute timer clears the cache, so the badge's
    // window moves with the clock.
    card.marks =
        zelko::ui::MarksOf(*sources_.movement, grid.TextView(col::RId, row), sources_.Now());
  }
  // A row of figures in one size reads as one row: a long balance that had to be drawn smaller
  // takes its neighbours down with it (the places and their fonts stay as they are).
  EvenRow(card, row, col::s00, col::s04);
  EvenRow(card, row, col::home_plus, col::awayplus);
  return cache_.emplace(row, std::move(card)).first->second;
}

void CardView::PaintCard(QPainter& painter, const QRect& rect, int row, bool current) const {
  // Rows outside the grid are not painted.
  if (row < 0 || row >= model_->Grid().RowCount()) return;
  const GridTable& grid = model_->Grid();
  const QPalette& pal = palette();
  const QColor window = ToQColor(colors::kWindow, pal);
  painter.save();
  // Clipped to the card, so no cell spills onto a neighbouring card.
  painter.setClipRect(rect);
  painter.fillRect(rect, window);
  const Card& card = CardOf(row);
  const SizedFont* font = nullptr;
  Color pen{};
  bool penSet = false;
  for (const Cell& cell : card.cells) {
    const ColumnSpec& spec = grid.Column(cell.column);
    const QRect place = PlaceRect(spec.bounds).translated(rect.topLeft());
    const bool selected = current && cell.column == currentColumn_;
    // The selected column of the current row is painted in the scroll bar colour.
    const QColor background = selected ? ToQColor(colors::kScrollBar, pal) : cell.background;
    // Cells the colour of the window are not filled again, since the whole card was filled first.
    if (background != window) painter.fillRect(place, background);
    switch (spec.kind) {
      case ColumnKind::Text: {
        if (cell.text.font == nullptr) break;
        // Setting a painter's font or pen resolves and marks its state every time, even for
        // the same one; most neighbouring cells share both.
        if (cell.text.font != font) {
          font = cell.text.font;
          painter.setFont(font->font);
        }
        if (!penSet || spec.font.color != pen) {
          pen = spec.font.color;
          penSet = true;
          painter.setPen(ToQColor(pen, pal));
        }
        if (cell.text.overflows) {
          // The extra clip is the intersection of the card and this cell's place, and restore
          // removes it again.
          painter.save();
          painter.setClipRect(place, Qt::IntersectClip);
        }
        painter.drawStaticText(cell.text.offset + rect.topLeft(), cell.text.text);
        if (cell.text.overflows) painter.restore();
        break;
      }
      case ColumnKind::Image: {
        const QPixmap& image = model_->Images().Image(spec.images, cell.value);
        if (image.isNull()) break;
        const QSize size = image.deviceIndependentSize().toSize();
        // The image is centred in its place, moved one pixel right and down.
        painter.drawPixmap(place.center().x() - size.width() / 2 + 1,
                           place.center().y() - size.height() / 2 + 1, image);
        break;
      }
      case ColumnKind::Check: {
        QStyleOptionButton box;
        const int side = 16;
        box.rect =
            QRect(place.center().x() - side / 2 + 1, place.center().y() - side / 2 + 1, side, side);
        box.state = QStyle::State_Enabled | (cell.value ? QStyle::State_On : QStyle::State_Off);
        // A disabled view draws its boxes disabled.
        if (!isEnabled()) box.state &= ~QStyle::State_Enabled;
        box.palette = pal;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
        // The style may leave its own font and pen behind.
        font = nullptr;
        penSet = false;
        break;
      }
    }
  }
  if (card.marks.Any()) PaintMarks(painter, rect, card.marks);
  // The grid line under each card.
  painter.setPen(ToQColor(colors::kGridLine, pal));
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  painter.restore();
}

QRect CardView::BadgePlace() {
  // The free corner above the update time.
  return {930, 1, 68, 14};
}

void CardView::PaintMarks(QPainter& painter, const QRect& rect, const CardMarks& marks) const {
  const GridTable& grid = model_->Grid();
  painter.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < marks.arrows.size(); ++i) {
    const OddsMove move = marks.arrows[i];
    const int column = kSelections[i].odds;
    // An arrow is drawn only for a selection whose odds column is visible.
    if (move == OddsMove::None || !grid.ColumnVisible(column)) continue;
    // A small triangle in the top right corner of the odds place, clear of the centred odds:
    // pointing down for odds that shortened, up for odds that drifted.
    const QRect place = PlaceRect(grid.Column(column).bounds).translated(rect.topLeft());
    const int right = place.right() - 1;
    const int top = place.top() + 1;
    constexpr int kWidth = 6, kHeight = 4;
    const QPoint down[3] = {
        {right - kWidth, top}, {right, top}, {right - kWidth / 2, top + kHeight}};
    const QPoint up[3] = {
        {right - kWidth, top + kHeight}, {right, top + kHeight}, {right - kWidth / 2, top}};
    painter.setBrush(ArrowColour(move));
    painter.drawConvexPolygon(move == OddsMove::Shortened ? down : up, 3);
  }
  if (marks.badge > 0) {
    const QRect badge = BadgePlace().translated(rect.topLeft());
    painter.setBrush(BadgeColour());
    painter.drawRoundedRect(badge, 4, 4);
    painter.setFont(badgeFont_);
    painter.setPen(BadgeTextColour());
    // Example: a badge of 1500 reads "+$1500".
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("+$%1").arg(marks.badge));
  }
  painter.setBrush(Qt::NoBrush);
}

void CardView::SetSources(CardSources sources) {
  // The model gets the sources too, for its tooltips. The cache is cleared because marks may
  // change with the new sources.
  model_->SetSources(sources);
  sources_ = std::move(sources);
  cache_.clear();
  viewport()->update();
}

CardMarks CardView::MarksOf(int row) const {
  if (row < 0 || row >= model_->Grid().RowCount()) return {};
  return CardOf(row).marks;
}

QString CardView::TooltipAt(int column, int row) const {
  if (row < 0 || row >= model_->Grid().RowCount()) return {};
  // A negative column stands for the money badge.
  if (column < 0) {
    const CardMarks& marks = CardOf(row).marks;
    return marks.badge > 0 ? MoneyBadgeTip(marks.badge, marks.badgeBefore) : QString();
  }
  // Every other cell's tooltip comes from the model's tooltip role.
  return model_->index(row, column).data(Qt::ToolTipRole).toString();
}

int CardView::DrawnPixelSize(int column, int row) const {
  if (row < 0 || row >= model_->Grid().RowCount()) return 0;
  for (const Cell& cell : CardOf(row).cells) {
    if (cell.column == column && cell.text.font != nullptr) return cell.text.font->font.pixelSize();
  }
  return 0;
}

QString CardView::ShownText(int column, int row) const {
  if (row < 0 || row >= model_->Grid().RowCount()) return {};
  for (const Cell& cell : CardOf(row).cells) {
    if (cell.column == column) return cell.text.text.text();
  }
  return {};
}

int CardView::ColumnAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return -1;
  const QPoint local = pos - visualRect(index).topLeft();
  const GridTable& grid = model_->Grid();
  // Later columns are drawn over earlier ones, so the topmost is searched first.
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    if (PlaceRect(grid.Column(*it).bounds).contains(local)) return *it;
  }
  return -1;
}

QRect CardView::CellRect(int column, int row) const {
  // Column 0's index gives the card's rectangle, and the column's place is moved onto it.
  const QModelIndex index = model_->index(row, 0);
  if (!index.isValid()) return {};
  return PlaceRect(model_->Grid().Column(column).bounds).translated(visualRect(index).topLeft());
}

void CardView::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  // The press remembers the row and column it landed on, so the release can check that it ends on
  // the same cell.
  pressedRow_ = index.isValid() ? index.row() : -1;
  pressedColumn_ = ColumnAt(pos);
  if (event->button() == Qt::LeftButton && pressedRow_ >= 0) {
    // A left press on a card makes the pressed column the highlighted one.
    currentColumn_ = pressedColumn_;
    viewport()->update();
  }
}

void CardView::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  const int row = index.isValid() ? index.row() : -1;
  const int column = ColumnAt(pos);
  // A click is emitted only when the release lands on the same row and the same drawn column as
  // the press.
  const bool same = row >= 0 && row == pressedRow_ && column == pressedColumn_;
  pressedRow_ = -1;
  pressedColumn_ = -1;
  if (same && column >= 0) emit cellClicked(column, row);
}

void CardView::mouseDoubleClickEvent(QMouseEvent* event) {
  // No editing: a double click goes to the form only.
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return;
  const int column = ColumnAt(pos);
  // A point outside every place is reported as column 0.
  emit cellDoubleClicked(column < 0 ? 0 : column, index.row());
}

bool CardView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid()) {
      const QRect card = visualRect(index);
      const QRect badge = BadgePlace().translated(card.topLeft());
      // The badge's corner counts only when this card has a badge; otherwise the point goes to the
      // column under it.
      const bool onBadge = badge.contains(help->pos()) && CardOf(index.row()).marks.badge > 0;
      const int column = onBadge ? -1 : ColumnAt(help->pos());
      const QString tip = onBadge || column >= 0 ? TooltipAt(column, index.row()) : QString();
      if (!tip.isEmpty()) {
        QToolTip::showText(help->globalPos(), tip, viewport(),
                           onBadge ? badge : CellRect(column, index.row()));
        return true;
      }
    }
    QToolTip::hideText();
    // With no tip, any shown tip is hidden and true is returned, so the list view shows no tooltip
    // of its own.
    event->ignore();
    return true;
  }
  return QListView::viewportEvent(event);
}

}  // namespace zelko::ui
