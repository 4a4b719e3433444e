/*
 * Sets up a table view over a GridModel. Widths come from the column specs, and hidden columns and
 * the enabled state follow the model's signals. Columns marked fitToText are refitted after rows
 * change, and a chosen set of columns shares out the viewport's spare width. Fitting is queued to
 * the next turn of the event loop, and each fit ends with a new share-out because the other
 * columns' widths moved.
 */
#include "ui/side_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <algorithm>

#include "ui/color_map.h"

namespace zelko::ui {

SideGrid::SideGrid(GridModel* model, bool fullRowSelection, Color selectionColor, QWidget* parent)
    : QTableView(parent), model_(model) {
  setModel(model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(fullRowSelection ? QAbstractItemView::SelectRows
                                        : QAbstractItemView::SelectItems);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setMinimumSectionSize(16);
  horizontalHeader()->setFixedHeight(22);
  setIconSize(QSize(16, 16));

  // A named selection colour gets white text; a system colour keeps the palette's own highlighted
  // text.
  QPalette pal = palette();
  pal.setColor(QPalette::Highlight, ToQColor(selectionColor, pal));
  if (!colors::IsSystemColor(selectionColor)) pal.setColor(QPalette::HighlightedText, Qt::white);
  setPalette(pal);
  const QColor line = ToQColor(colors::kGridLine);
  setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(line.name()));

  // A caption wider than its column ("Time Bet") widens the column rather than being cut, by
  // the header's own measure of the caption. Header pictures keep their columns' widths.
  const QHeaderView* header = horizontalHeader();
  for (int c = 0; c < model->columnCount(); ++c) {
    const ColumnSpec& spec = model->Grid().Column(c);
    int width = spec.width;
    // Picture headers and empty captions keep the spec's width.
    if (spec.headerIcon < 0 && spec.caption[0] != '\0')
      width = std::max(width, header->sectionSizeHint(c));
    // minimum_ holds the starting width of each column, in column order.
    minimum_.push_back(width);
    setColumnWidth(c, width);
    ApplyColumn(c);
  }
  connect(model, &GridModel::columnVisibilityChanged, this, &SideGrid::ApplyColumn);
  connect(model, &GridModel::gridEnabledChanged, this, &QWidget::setEnabled);
  // Columns that fit their texts follow new and changed rows, once per turn of the loop.
  connect(model, &QAbstractItemModel::rowsInserted, this, &SideGrid::FitColumnsLater);
  connect(model, &QAbstractItemModel::dataChanged, this, &SideGrid::FitColumnsLater);
}

void SideGrid::ApplyColumn(int column) {
  setColumnHidden(column, !model_->Grid().ColumnVisible(column));
}

void SideGrid::FitColumnsLater() {
  // Any number of row and data signals in one turn of the loop queue a single fit.
  if (fitQueued_) return;
  fitQueued_ = true;
  // Tied to this, so the queued fit is dropped if the grid is destroyed first.
  QTimer::singleShot(0, this, [this] {
    fitQueued_ = false;
    const GridTable& grid = model_->Grid();
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      if (!grid.Column(c).fitToText || !grid.ColumnVisible(c)) continue;
      const int fitted = sizeHintForColumn(c);
      // A fitted column never shrinks below its minimum width.
      setColumnWidth(c, std::max(MinimumWidth(c), fitted));
    }
    Stretch();
  });
}

void SideGrid::SetStretchColumns(std::vector<int> columns) {
  stretch_ = std::move(columns);
  Stretch();
}

bool SideGrid::viewportEvent(QEvent* event) {
  // A resized viewport shares out its new width again.
  if (event->type() == QEvent::Resize) Stretch();
  return QTableView::viewportEvent(event);
}

void SideGrid::Stretch() {
  if (stretch_.empty()) return;
  const GridTable& grid = model_->Grid();
  int others = 0;
  int least = 0;
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    if (!grid.ColumnVisible(c)) continue;
    if (std::find(stretch_.begin(), stretch_.end(), c) != stretch_.end()) {
      least += MinimumWidth(c);
    } else {
      others += columnWidth(c);
    }
  }
  // Example: minimums 100 and 50 (least 150), other columns 300 wide, viewport 600: room is 300,
  // the first takes 100 + 150·100/150 = 200 and the last the remaining 100. When the viewport is
  // narrower than the other columns plus least, room falls back to least and each stretching
  // column gets its minimum.
  const int room = std::max(least, viewport()->width() - others);
  // The room over their least goes to the stretching columns in proportion to their widths;
  // the last takes what rounding leaves.
  int left = room;
  for (std::size_t i = 0; i < stretch_.size(); ++i) {
    const int c = stretch_[i];
    const int width = i + 1 == stretch_.size()
                          ? left
                          : MinimumWidth(c) + (room - least) * MinimumWidth(c) / std::max(1, least);
    setColumnWidth(c, width);
    left -= width;
  }
}

}  // namespace zelko::ui
