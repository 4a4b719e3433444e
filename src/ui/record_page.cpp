/*
 * Builds the record tab's widgets and fills them from the signal record: a group picker, a refresh
 * button and a status line above two sortable tables and a profit chart. The constructor only lays
 * out the widgets and wires the button and the picker to Refresh, and each show of the page calls
 * it too. Refresh takes the window's first day from the clock it was given, asks the record for
 * the aggregates by the chosen group and for the signals since that day, and hands them to the
 * three Fill methods. Each of these rebuilds its table or chart from nothing. A HistoryError stops
 * the filling where it is thrown and puts its text in the status line.
 */
#include "ui/record_page.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <utility>

#include "record/aggregates.h"

namespace zelko::ui {

namespace {

// The length is passed along, so the view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A cell that can be selected but not edited; it sorts by its text.
QTableWidgetItem* TextItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

// A figure that sorts as a number and reads as `text`.
class FigureItem final : public QTableWidgetItem {
 public:
  // The value is also stored under Qt::UserRole, because operator< reads the other item's number
  // from there rather than from its text.
  FigureItem(double value, const QString& text) : QTableWidgetItem(text), value_(value) {
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setData(Qt::UserRole, value);
  }
  // Sorts by the number, not the text: "10" comes after "9", and a "-" cell sorts by the value it
  // was given.
  bool operator<(const QTableWidgetItem& other) const override {
    return value_ < other.data(Qt::UserRole).toDouble();
  }

 private:
  double value_;
};

// A fraction as a percentage with one decimal: 0.1234 reads "12.3 %".
QString Percent(double value) {
  return QString::number(value * 100.0, 'f', 1) + QStringLiteral(" %");
}

// Odds are kept in thousandths: 1850 reads "1.85". Zero or less means there are no odds and reads
// "-".
QString Odds(std::int32_t thousandths) {
  return thousandths > 0 ? QString::number(thousandths / 1000.0, 'f', 2) : QStringLiteral("-");
}

QTableWidget* MakeTable(const QStringList& headers, const char* name) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
  table->setObjectName(QString::fromLatin1(name));
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->setVisible(false);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Unsorted until the user clicks a header: the rows keep their own order (the groups', the
  // newest signal first); once sorted, each refresh keeps the user's order.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Turned on after the indicator is cleared, so turning sorting on moves no row yet.
  table->setSortingEnabled(true);
  return table;
}

}  // namespace

// Lays the page out: the bar, then a vertical splitter with the aggregates and the chart side by
// side above the signals. Nothing is read here; the first Refresh comes with the first show.
RecordPage::RecordPage(record::SignalRecord& record, std::function<std::int64_t()> now,
                       QWidget* parent)
    : QWidget(parent), record_(record), now_(std::move(now)) {
  setObjectName(QStringLiteral("RecordPage"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Group by")));
  groupBy_ = new QComboBox;
  groupBy_->setObjectName(QStringLiteral("recordGroupBy"));
  // The item data is the name GroupByFromName parses; the shown text is not used in the lookup.
  groupBy_->addItem(QStringLiteral("Kind"), QStringLiteral("kind"));
  groupBy_->addItem(QStringLiteral("League"), QStringLiteral("league"));
  groupBy_->addItem(QStringLiteral("Odds"), QStringLiteral("odds"));
  groupBy_->addItem(QStringLiteral("Day"), QStringLiteral("day"));
  bar->addWidget(groupBy_);
  auto* refresh = new QPushButton(QStringLiteral("Refresh"));
  refresh->setObjectName(QStringLiteral("recordRefresh"));
  bar->addWidget(refresh);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("recordStatus"));
  // Stretch 1 lets the status line take the bar's spare width.
  bar->addWidget(status_, 1);
  layout->addLayout(bar);

  aggregates_ = MakeTable({QStringLiteral("Group"), QStringLiteral("Count"), QStringLiteral("Hits"),
                           QStringLiteral("Hit rate"), QStringLiteral("Low"),
                           QStringLiteral("High"), QStringLiteral("ROI"), QStringLiteral("CLV"),
                           QStringLiteral("Void"), QStringLiteral("Open")},
                          "recordAggregates");
  signals_ = MakeTable({QStringLiteral("Time"), QStringLiteral("Match"), QStringLiteral("League"),
                        QStringLiteral("Kind"), QStringLiteral("Selection"), QStringLiteral("Odds"),
                        QStringLiteral("Closing"), QStringLiteral("Result"),
                        QStringLiteral("Score"), QStringLiteral("Profit"), QStringLiteral("CLV")},
                       "recordSignals");
  chart_ = new QChartView;
  chart_->setObjectName(QStringLiteral("recordChart"));
  chart_->setRenderHint(QPainter::Antialiasing);
  chart_->chart()->setTitle(QStringLiteral("Cumulative profit at a stake of 1"));

  auto* split = new QSplitter(Qt::Vertical);
  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(aggregates_);
  top->addWidget(chart_);
  split->addWidget(top);
  split->addWidget(signals_);
  layout->addWidget(split, 1);

  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(groupBy_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
}

// Every show reads the record again, so coming back to the tab brings the signals graded since.
void RecordPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void RecordPage::Refresh() {
  const std::int64_t now = now_();
  // The window counts today as one of its kDays days: with 90, it starts on the day 89 days before
  // now.
  const std::string from = record::DayOf(now - std::int64_t{kDays - 1} * 86400);
  // A name the record does not know falls back to grouping by kind.
  const auto by = record::GroupByFromName(groupBy_->currentData().toString().toStdString())
                      .value_or(record::GroupBy::kKind);
  try {
    FillAggregates(record_.Aggregates(by, from));
    const auto recorded = record_.Signals(from);
    FillSignals(recorded);
    FillChart(recorded);
    status_->setText(QStringLiteral("%1 signals since %2").arg(recorded.size()).arg(Q(from)));
  } catch (const history::HistoryError& error) {
    status_->setText(QStringLiteral("The record cannot be read: ") + Q(error.what()));
  }
}

// Sorting is off while the rows are set, because with it on each setItem could move the row being
// filled away from its index. Turning it back on at the end sorts the rows by the user's column,
// if one is chosen.
void RecordPage::FillAggregates(const std::vector<record::Aggregate>& aggregates) {
  aggregates_->setSortingEnabled(false);
  aggregates_->setRowCount(static_cast<int>(aggregates.size()));
  for (int row = 0; row < static_cast<int>(aggregates.size()); ++row) {
    const record::Aggregate& a = aggregates[static_cast<std::size_t>(row)];
    aggregates_->setItem(row, 0, TextItem(Q(a.group)));
    aggregates_->setItem(row, 1, new FigureItem(a.count, QString::number(a.count)));
    aggregates_->setItem(row, 2, new FigureItem(a.hits, QString::number(a.hits)));
    aggregates_->setItem(row, 3, new FigureItem(a.hitRate, Percent(a.hitRate)));
    aggregates_->setItem(row, 4, new FigureItem(a.interval.low, Percent(a.interval.low)));
    aggregates_->setItem(row, 5, new FigureItem(a.interval.high, Percent(a.interval.high)));
    aggregates_->setItem(row, 6, new FigureItem(a.roi, Percent(a.roi)));
    // With no closing odds to compare in the group, the cell reads "-" but still sorts by its
    // value.
    aggregates_->setItem(row, 7, new FigureItem(a.clv, a.clvCount > 0 ? Percent(a.clv) : "-"));
    aggregates_->setItem(row, 8, new FigureItem(a.voids, QString::number(a.voids)));
    aggregates_->setItem(row, 9, new FigureItem(a.open, QString::number(a.open)));
  }
  aggregates_->setSortingEnabled(true);
}

void RecordPage::FillSignals(const std::vector<record::Signal>& recorded) {
  signals_->setSortingEnabled(false);
  signals_->setRowCount(static_cast<int>(recorded.size()));
  // Newest first, until the user sorts by another column.
  for (int i = 0; i < static_cast<int>(recorded.size()); ++i) {
    // Row i takes the i-th signal from the end of the list: with 3 signals, row 0 shows the last
    // one.
    const record::Signal& s = recorded[recorded.size() - 1 - static_cast<std::size_t>(i)];
    const QDateTime time = QDateTime::fromSecsSinceEpoch(s.time);
    // The time sorts as a number but is aligned left, like the text columns.
    auto* when = new FigureItem(static_cast<double>(s.time),
                                time.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    when->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The match's ID rides on the first cell: what a click on the row opens is that match.
    when->setData(Qt::UserRole + 1, Q(s.matchId));
    signals_->setItem(i, 0, when);
    signals_->setItem(i, 1, TextItem(Q(s.home) + QStringLiteral(" - ") + Q(s.away)));
    signals_->setItem(i, 2, TextItem(Q(s.league)));
    signals_->setItem(i, 3, TextItem(Q(record::KindName(s.kind))));
    // The selection is used as an index into kSelectionNames, so its value must lie within that
    // table.
    signals_->setItem(i, 4,
                      TextItem(Q(history::kSelectionNames[static_cast<std::size_t>(s.selection)])));
    signals_->setItem(i, 5, new FigureItem(s.odds, Odds(s.odds)));
    signals_->setItem(i, 6, new FigureItem(s.closing, Odds(s.closing)));
    signals_->setItem(i, 7, TextItem(Q(record::ResultName(s.result))));
    signals_->setItem(i, 8, TextItem(Q(s.score)));
    signals_->setItem(i, 9, new FigureItem(s.Profit(), QString::number(s.Profit(), 'f', 2)));
    // When ClosingLineValue gives no value, the cell reads "-" and sorts as 0.
    const auto clv = record::ClosingLineValue(s.odds, s.closing);
    signals_->setItem(i, 10, new FigureItem(clv.value_or(0), clv ? Percent(*clv) : "-"));
  }
  signals_->setSortingEnabled(true);
}

// The old series and axes are removed, and the axes are deleted as well, since removeAxis hands
// their ownership back to the caller.
void RecordPage::FillChart(const std::vector<record::Signal>& recorded) {
  QChart* chart = chart_->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  // One curve per kind of signal, indexed by the kind's number; an empty curve adds no series.
  const auto curves = record::CumulativeProfit(recorded);
  auto* timeAxis = new QDateTimeAxis;
  timeAxis->setFormat(QStringLiteral("dd.MM hh:mm"));
  auto* profitAxis = new QValueAxis;
  profitAxis->setTitleText(QStringLiteral("Profit"));
  chart->addAxis(timeAxis, Qt::AlignBottom);
  chart->addAxis(profitAxis, Qt::AlignLeft);
  // The profit range starts at 0, so the axis always shows zero. The time ends start at now but
  // are replaced by the first point seen (`any`).
  double low = 0;
  double high = 0;
  std::int64_t first = now_();
  std::int64_t last = first;
  bool any = false;
  for (int kind = 0; kind < record::kSignalKindCount; ++kind) {
    const auto& curve = curves[static_cast<std::size_t>(kind)];
    if (curve.empty()) continue;
    auto* series = new QLineSeries;
    series->setName(Q(record::KindName(static_cast<record::SignalKind>(kind))));
    for (const record::ProfitPoint& point : curve) {
      // QDateTimeAxis works in milliseconds since the epoch, so the seconds are multiplied by
      // 1000.
      series->append(static_cast<double>(point.time) * 1000.0, point.profit);
      low = std::min(low, point.profit);
      high = std::max(high, point.profit);
      first = any ? std::min(first, point.time) : point.time;
      last = any ? std::max(last, point.time) : point.time;
      any = true;
    }
    chart->addSeries(series);
    series->attachAxis(timeAxis);
    series->attachAxis(profitAxis);
  }
  // With no points, or all of them at one time, the axis would have no width; it then spans one
  // hour from the first time.
  if (last <= first) last = first + 3600;
  timeAxis->setRange(QDateTime::fromSecsSinceEpoch(first), QDateTime::fromSecsSinceEpoch(last));
  // One unit of margin at each end: profits from -2.5 to 4 give an axis from -3.5 to 5.
  profitAxis->setRange(low - 1, high + 1);
}

}  // namespace zelko::ui
