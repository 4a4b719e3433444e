#pragma once

#include <QWidget>

#include "record/signal_record.h"

class QChartView;
class QComboBox;
class QLabel;
class QTableWidget;

namespace zelko::ui {

// The "Record" tab: how the signals fared. The aggregates of the last 90 days by the chosen
// group (sortable by any column), the graded signals, newest first, and the cumulative profit
// of each kind of signal at a stake of 1. It reads the record each time it is shown or the
// group changes; it writes nothing.
class RecordPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDays = 90;

  // `now` gives the wall-clock time, seconds since the epoch.
  RecordPage(record::SignalRecord& record, std::function<std::int64_t()> now,
             QWidget* parent = nullptr);

  // Reads the record again.
  void Refresh();

  QTableWidget* Aggregates() const { return aggregates_; }
  QTableWidget* Signals() const { return signals_; }
  QChartView* Chart() const { return chart_; }
  QComboBox* GroupBy() const { return groupBy_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillAggregates(const std::vector<record::Aggregate>& aggregates);
  void FillSignals(const std::vector<record::Signal>& recorded);
  void FillChart(const std::vector<record::Signal>& recorded);

  record::SignalRecord& record_;
  std::function<std::int64_t()> now_;
  QComboBox* groupBy_ = nullptr;
  QLabel* status_ = nullptr;
  QTableWidget* aggregates_ = nullptr;
  QTableWidget* signals_ = nullptr;
  QChartView* chart_ = nullptr;
};

}  // namespace zelko::ui
