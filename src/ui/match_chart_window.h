#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "app/form_events.h"
#include "ui/match_chart_data.h"

class QChart;
class QComboBox;
class QLabel;
class QTableWidget;

namespace zelko {
class MainForm;
namespace history {
class MarketHistory;
}
}  // namespace zelko

namespace zelko::ui {

class MarkedChartView;

// The chart window of one match: the odds of the chosen market over the day on a logarithmic
// axis with the opening marked, the money of each selection (stacked) and its share, the live
// statistics now and over the match, lines at the kick-off, the goals, the signals and the
// verdicts' changes, the values under the mouse, and export to CSV and PNG.
//
// It reads the match's day from the market history's store and reads it again after every
// board load, money refresh and live pass the form tells of. With the history off it keeps
// what it sees of the match on the board from its opening on.
class MatchChartWindow final : public QWidget {
  Q_OBJECT

 public:
  MatchChartWindow(MainForm& form, history::MarketHistory* history, std::string matchId,
                   QWidget* parent = nullptr);
  ~MatchChartWindow() override;

  const std::string& MatchId() const { return matchId_; }
  const MatchChartData& Data() const { return data_; }
  const std::vector<ChartMarker>& Markers() const { return markers_; }
  int Market() const { return market_; }
  // Shows another market (0 is 1X2, 1 to 5 the Over/Under lines 0.5 to 4.5).
  void SetMarket(int market);

  QChart* OddsChart() const;
  QChart* MoneyChart() const;
  QChart* ShareChart() const;
  QChart* StatisticsChart() const;
  QTableWidget* StatisticsTable() const { return statisticsTable_; }

  // Reads the match's day again and redraws.
  void Reload();
  // The values the charts show at `time`, as the line under the charts gives them on hover.
  QString ValuesAt(std::int64_t time) const;
  // The files of the export buttons, without their dialogs; false when it cannot be written.
  bool ExportCsv(const QString& file) const;
  bool ExportPng(const QString& file);

 private:
  void Load();
  void Redraw();
  void DrawOdds();
  void DrawMoney();
  void DrawStatistics();
  void Hovered(std::int64_t time);
  void AskCsv();
  void AskPng();

  MainForm& form_;
  history::MarketHistory* history_;
  std::string matchId_;
  MatchChartData data_;
  std::vector<ChartMarker> markers_;
  int market_ = 0;
  int statistic_ = 1;  // dangerous attacks

  QLabel* title_ = nullptr;
  QComboBox* marketBox_ = nullptr;
  QComboBox* statisticBox_ = nullptr;
  QLabel* hover_ = nullptr;
  MarkedChartView* odds_ = nullptr;
  MarkedChartView* money_ = nullptr;
  MarkedChartView* share_ = nullptr;
  MarkedChartView* statistics_ = nullptr;
  QTableWidget* statisticsTable_ = nullptr;
  QObject* moneyEdges_ = nullptr;
  Subscription todayLoaded_;
  Subscription moneyMerged_;
  Subscription livePassMerged_;
};

// The chart window of the match, made when first asked for and raised after; it closes with
// `owner`.
MatchChartWindow* OpenMatchChart(QWidget& owner, MainForm& form, history::MarketHistory* history,
                                 const std::string& matchId);

}  // namespace zelko::ui
