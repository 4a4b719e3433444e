#pragma once

#include <QLayout>
#include <QList>

namespace zelko::ui {

// Lays its items out left to right and starts a new row below when the next one would have to
// shrink under its minimum width: a bar that stays readable beside a panel that takes part of
// the window's width. Each item gets at least its minimum width and up to its preferred one;
// the last item of a row takes what is left of it.
class WrapLayout final : public QLayout {
 public:
  explicit WrapLayout(QWidget* parent = nullptr, int rowSpacing = 2);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // The height the rows take in `rect`; the items are placed there unless `measureOnly`.
  int Arrange(const QRect& rect, bool measureOnly) const;
  int ColumnSpacing() const;

  QList<QLayoutItem*> items_;
  int rowSpacing_;
};

}  // namespace zelko::ui
