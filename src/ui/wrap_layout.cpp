/*
 * A flow layout: it places the visible items in rows, left to right, and starts a new row when the
 * next item's minimum width no longer fits. Arrange both measures and places. heightForWidth calls
 * it to measure only, so the parent learns the height that a given width needs. setGeometry calls
 * it to set the items' rectangles. minimumSize is the largest single item, since any item may end
 * up alone on a row, while sizeHint puts everything on one row. The layout owns its items and
 * deletes them when it is destroyed.
 */
#include "ui/wrap_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace zelko::ui {

WrapLayout::WrapLayout(QWidget* parent, int rowSpacing)
    : QLayout(parent), rowSpacing_(rowSpacing) {}

// takeAt(0) returns null once the list is empty, which ends the loop after each item has been
// deleted.
WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

int WrapLayout::count() const {
  return static_cast<int>(items_.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations WrapLayout::expandingDirections() const {
  // The layout widens freely, while its height follows from heightForWidth.
  return Qt::Horizontal;
}

bool WrapLayout::hasHeightForWidth() const {
  return true;
}

int WrapLayout::heightForWidth(int width) const {
  return Arrange(QRect(0, 0, width, 0), true);
}

QSize WrapLayout::minimumSize() const {
  // Empty items, such as hidden widgets, take no space. Each dimension takes the largest over the
  // shown items.
  QSize size;
  for (const QLayoutItem* item : items_) {
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  }
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapLayout::sizeHint() const {
  // One row.
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
    width += hint.width();
    height = std::max(height, hint.height());
    ++shown;
  }
  // Gaps fall only between shown items, so three items add two gaps.
  if (shown > 1) width += (shown - 1) * ColumnSpacing();
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, false);
}

int WrapLayout::ColumnSpacing() const {
  const int set = spacing();
  // A negative spacing means none was set. The parent's style supplies the horizontal spacing
  // instead, or 6 when there is no parent widget.
  if (set >= 0) return set;
  const QWidget* parent = parentWidget();
  return parent != nullptr
             ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent)
             : 6;
}

int WrapLayout::Arrange(const QRect& rect, bool measureOnly) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = ColumnSpacing();
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : items_) {
    if (!item->isEmpty()) shown.append(item);
  }

  int y = area.top();
  qsizetype first = 0;
  while (first < shown.size()) {
    // As many items as fit at their minimum widths; always one at least.
    int used = shown.at(first)->minimumSize().width();
    qsizetype end = first + 1;
    while (end < shown.size() &&
           used + gap + shown.at(end)->minimumSize().width() <= area.width()) {
      used += gap + shown.at(end)->minimumSize().width();
      ++end;
    }
    // What is left goes to the items up to their preferred widths, in order, then to the last.
    int spare = std::max(0, area.width() - used);
    QList<int> widths;
    int rowHeight = 0;
    for (qsizetype i = first; i < end; ++i) {
      const QLayoutItem* item = shown.at(i);
      const int minimum = item->minimumSize().width();
      const int more = std::min(spare, std::max(0, item->sizeHint().width() - minimum));
      spare -= more;
      widths.append(minimum + more);
      // Every item in a row gets the row's height, which is the tallest preferred or minimum
      // height among them.
      rowHeight = std::max(rowHeight, item->sizeHint().expandedTo(item->minimumSize()).height());
    }
    widths.last() += spare;
    if (!measureOnly) {
      int x = area.left();
      for (qsizetype i = first; i < end; ++i) {
        const int width = widths.at(i - first);
        shown.at(i)->setGeometry(QRect(x, y, width, rowHeight));
        x += width + gap;
      }
    }
    y += rowHeight;
    first = end;
    // Row spacing is added only between rows, never after the last one.
    if (first < shown.size()) y += rowSpacing_;
  }
  const QMargins margins = contentsMargins();
  // The result is the rows plus the vertical margins. With no shown items it is the margins alone.
  return y - area.top() + margins.top() + margins.bottom();
}

}  // namespace zelko::ui
