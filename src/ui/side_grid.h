#pragma once

#include <QTableView>
#include <vector>

#include "grid/colors.h"
#include "ui/grid_model.h"

namespace zelko::ui {

// An ordinary grid with a header row (SBX, LiveGrid, LiveStatGrid): captions or header
// pictures with their hints, the column widths, hidden columns, grid lines and the selection
// colour of the table.
class SideGrid final : public QTableView {
  Q_OBJECT

 public:
  SideGrid(GridModel* model, bool fullRowSelection, Color selectionColor,
           QWidget* parent = nullptr);

  GridModel* Model() const { return model_; }

  // Columns that share the room the others leave, never narrower than their own width: the
  // team names of a list that grows with the window.
  void SetStretchColumns(std::vector<int> columns);
  // The narrowest a column is drawn: its width, or wider where its caption needs more.
  int MinimumWidth(int column) const { return minimum_[static_cast<std::size_t>(column)]; }

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void ApplyColumn(int column);
  void FitColumnsLater();
  void Stretch();

  GridModel* model_;
  std::vector<int> minimum_;
  std::vector<int> stretch_;
  bool fitQueued_ = false;
};

}  // namespace zelko::ui
