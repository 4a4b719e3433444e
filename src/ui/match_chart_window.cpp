/*
 * Shows one match's history in a top-level window: four charts on one shared time range (odds,
 * stacked money, money share and one live statistic), a table of the latest statistics, and a line
 * of values under the mouse. Reload is the single way in for new data. Load fills data_ from the
 * history store, or appends the board's current figures when there is none; ChartMarkers then
 * rebuilds markers_, and Redraw sets the shared time range and calls the three Draw methods. The
 * market box drives DrawOdds and DrawMoney through SetMarket, and the statistic box drives
 * DrawStatistics. Each MarkedChartView holds a reference to markers_, so that vector must outlive
 * the views; assigning it a new value keeps the reference valid.
 */
#include "ui/match_chart_window.h"

#include <QAreaSeries>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "app/main_form.h"
#include "history/grid_reading.h"
#include "history/market_history.h"

namespace zelko::ui {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Captions follow the order of the snapshot's statistics. DrawStatistics treats index 0,
// possession, as a percentage.
constexpr std::array<const char*, history::kStatisticCount> kStatisticCaptions{
    "Possession",   "Dangerous attacks", "Shots on target", "Shots off target",
    "Yellow cards", "Red cards",         "Corners"};

// Colours of the marker lines and their labels. The black fallback is reached only for a value
// outside the enum.
QColor MarkerColor(MarkerKind kind) {
  switch (kind) {
    case MarkerKind::KickOff:
      return QColor(0x20, 0x20, 0x20);
    case MarkerKind::Goal:
      return QColor(0x1b, 0x8a, 0x2e);
    case MarkerKind::StrangeBet:
      return QColor(0xd0, 0x7a, 0x00);
    case MarkerKind::BigBet:
      return QColor(0xc0, 0x20, 0x20);
    case MarkerKind::Verdict:
      return QColor(0x60, 0x40, 0xb0);
  }
  return Qt::black;
}

// QDateTimeAxis works in milliseconds since the epoch, so each point's x is its seconds times
// 1000.
qreal Ms(std::int64_t time) {
  return static_cast<qreal>(time) * 1000.0;
}

// removeAllSeries deletes the series the chart owned, but removeAxis only detaches an axis, so
// each axis is deleted here. Every Draw method calls this before adding fresh axes and series.
void ClearChart(QChart& chart) {
  chart.removeAllSeries();
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
}

// A day of points costs its painting most: a one-pixel line is drawn by the raster engine's
// cosmetic stroker, without the wide pen's joins and their arithmetic (a fifth of the first
// paint less), and reads as well on a chart this dense.
void ThinLine(QXYSeries* series) {
  QPen pen = series->pen();
  pen.setWidthF(1);
  pen.setCosmetic(true);
  pen.setJoinStyle(Qt::BevelJoin);
  pen.setCapStyle(Qt::FlatCap);
  series->setPen(pen);
}

// Hides a series' legend entries without removing the series. It must run after addSeries, once
// the markers exist.
void HideFromLegend(QChart& chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setVisible(false);
}

}  // namespace

// A chart with the window's vertical lines drawn over its plot, and the time under the mouse
// told to the window.
class MarkedChartView final : public QChartView {
 public:
  // `markers` is kept by reference, so the vector must outlive the view. `hovered` receives times
  // in seconds since the epoch.
  MarkedChartView(QChart* chart, const std::vector<ChartMarker>& markers,
                  std::function<void(std::int64_t)> hovered)
      : QChartView(chart), markers_(markers), hovered_(std::move(hovered)) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignTop);
  }

  // The x axis: the day's times, in the local time of day.
  void SetTimeRange(std::int64_t from, std::int64_t to) {
    // The range is in seconds. Until from is below to, no markers are painted and no hover is
    // reported.
    from_ = from;
    to_ = to;
  }

  // Creates a fresh axis on every call, with the stored range and seven ticks. The chart takes the
  // axis, and ClearChart deletes it before the next draw, so SetTimeRange must come first.
  QDateTimeAxis* AddTimeAxis() {
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("HH:mm"));
    axis->setTickCount(7);
    axis->setRange(QDateTime::fromSecsSinceEpoch(from_), QDateTime::fromSecsSinceEpoch(to_));
    chart()->addAxis(axis, Qt::AlignBottom);
    return axis;
  }

 protected:
  // Paints on top of the chart, in scene coordinates. Each marker inside the range becomes a
  // vertical line across the plot, solid for goals and dashed for the rest, with its label on a
  // translucent white box beside it.
  void drawForeground(QPainter* painter, const QRectF& rect) override {
    QChartView::drawForeground(painter, rect);
    // An empty or inverted range would divide by zero in the mapping below.
    if (to_ <= from_) return;
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    painter->save();
    QFont font = painter->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // Labels step down where lines come close, so that neighbours do not cover each other.
    qreal lastX = -1e9;
    int row = 0;
    for (const ChartMarker& marker : markers_) {
      if (marker.time < from_ || marker.time > to_) continue;
      // Linear map from time to pixels: a marker at the middle of the range lands at the middle of
      // the plot's width.
      const qreal x = plot.left() + plot.width() * static_cast<qreal>(marker.time - from_) /
                                        static_cast<qreal>(to_ - from_);
      const QColor colour = MarkerColor(marker.kind);
      painter->setPen(
          QPen(colour, 1, marker.kind == MarkerKind::Goal ? Qt::SolidLine : Qt::DashLine));
      painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      // Markers at x 100, 150 and 300 take rows 0, 1 and 0, since 150 is within 90 pixels of 100
      // and 300 is not. A fifth marker in a close run wraps back to row 0.
      row = x - lastX < 90 ? (row + 1) % 4 : 0;
      lastX = x;
      const qreal y = plot.top() + 2 + row * (metrics.height() + 1);
      // Labels wider than 160 pixels are cut with an ellipsis.
      const QString text = metrics.elidedText(marker.label, Qt::ElideRight, 160);
      const QRectF box(x + 2, y, metrics.horizontalAdvance(text) + 4, metrics.height());
      painter->fillRect(box, QColor(255, 255, 255, 210));
      painter->setPen(colour);
      painter->drawText(box, Qt::AlignCenter, text);
    }
    painter->restore();
  }

  // Maps the mouse into scene coordinates and, inside the plot, back to seconds by inverting the
  // paint mapping, rounded to the nearest second. Outside the plot, nothing is reported.
  void mouseMoveEvent(QMouseEvent* event) override {
    QChartView::mouseMoveEvent(event);
    if (to_ <= from_) return;
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    const QPointF at = mapToScene(event->position().toPoint());
    if (!plot.contains(at) || plot.width() <= 0) return;
    const auto time =
        from_ + static_cast<std::int64_t>(std::llround((at.x() - plot.left()) / plot.width() *
                                                       static_cast<double>(to_ - from_)));
    hovered_(time);
  }

 private:
  const std::vector<ChartMarker>& markers_;
  std::function<void(std::int64_t)> hovered_;
  std::int64_t from_ = 0;
  std::int64_t to_ = 0;
};

// Builds, top to bottom: a title bar with the market box and export buttons, the odds chart, the
// money and share charts side by side, the statistics table and chooser beside the statistics
// chart, and the values line. It then subscribes to the form's refresh events and loads once.
MatchChartWindow::MatchChartWindow(MainForm& form, history::MarketHistory* history,
                                   std::string matchId, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form), history_(history), matchId_(std::move(matchId)) {
  setObjectName(QStringLiteral("MatchChart"));
  resize(1180, 880);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* bar = new QHBoxLayout;
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("ChartTitle"));
  title_->setTextFormat(Qt::PlainText);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  bar->addWidget(title_, 1);
  bar->addWidget(new QLabel(QStringLiteral("Market")));
  marketBox_ = new QComboBox;
  marketBox_->setObjectName(QStringLiteral("ChartMarket"));
  // Each item's index equals its market number, so SetMarket can compare it with currentIndex
  // directly.
  for (int m = 0; m < kChartMarketCount; ++m) marketBox_->addItem(ChartMarketName(m));
  // Fires SetMarket, including when SetMarket itself moves the index.
  connect(marketBox_, &QComboBox::currentIndexChanged, this, &MatchChartWindow::SetMarket);
  bar->addWidget(marketBox_);
  auto* csv = new QPushButton(QStringLiteral("Export CSV…"));
  csv->setObjectName(QStringLiteral("ChartExportCsv"));
  connect(csv, &QPushButton::clicked, this, &MatchChartWindow::AskCsv);
  bar->addWidget(csv);
  auto* png = new QPushButton(QStringLiteral("Export PNG…"));
  png->setObjectName(QStringLiteral("ChartExportPng"));
  connect(png, &QPushButton::clicked, this, &MatchChartWindow::AskPng);
  bar->addWidget(png);
  layout->addLayout(bar);

  const auto hovered = [this](std::int64_t time) { Hovered(time); };
  const auto makeView = [&](const char* name, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    // All four views get a reference to the same markers_, so they paint the same markers after
    // every Reload.
    auto* view = new MarkedChartView(chart, markers_, hovered);
    view->setObjectName(QLatin1String(name));
    return view;
  };
  odds_ = makeView("ChartOdds", QStringLiteral("Odds"));
  money_ = makeView("ChartMoney", QStringLiteral("Money"));
  share_ = makeView("ChartShare", QStringLiteral("Share of the market's money, %"));
  statistics_ = makeView("ChartStatistics", QStringLiteral("Live statistics"));
  // Vertical stretch of 5, 4 and 3 between the odds chart, the money row and the statistics row.
  layout->addWidget(odds_, 5);
  auto* moneyRow = new QHBoxLayout;
  moneyRow->addWidget(money_, 1);
  moneyRow->addWidget(share_, 1);
  layout->addLayout(moneyRow, 4);

  auto* statisticsRow = new QHBoxLayout;
  // One row per statistic and two columns, home and away, labelled by DrawStatistics.
  statisticsTable_ = new QTableWidget(static_cast<int>(history::kStatisticCount), 2);
  statisticsTable_->setObjectName(QStringLiteral("ChartStatisticsTable"));
  statisticsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  statisticsTable_->setSelectionMode(QAbstractItemView::NoSelection);
  statisticsTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  statisticsTable_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  QStringList captions;
  for (const char* caption : kStatisticCaptions) captions << QLatin1String(caption);
  statisticsTable_->setVerticalHeaderLabels(captions);
  statisticsTable_->setFixedWidth(340);
  auto* statisticsSide = new QVBoxLayout;
  statisticBox_ = new QComboBox;
  statisticBox_->setObjectName(QStringLiteral("ChartStatistic"));
  statisticBox_->addItems(captions);
  // Set before the connect below, so this initial index triggers no redraw.
  statisticBox_->setCurrentIndex(statistic_);
  // Choosing a statistic redraws only the statistics table and chart.
  connect(statisticBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    statistic_ = index;
    DrawStatistics();
  });
  statisticsSide->addWidget(statisticsTable_, 1);
  statisticsSide->addWidget(statisticBox_);
  statisticsRow->addLayout(statisticsSide);
  statisticsRow->addWidget(statistics_, 1);
  layout->addLayout(statisticsRow, 3);

  hover_ = new QLabel;
  hover_->setObjectName(QStringLiteral("ChartValues"));
  hover_->setTextFormat(Qt::PlainText);
  hover_->setText(QStringLiteral("Point at a chart for its values."));
  layout->addWidget(hover_);

  // The recorder hears these first (it listens from the start), so the store holds the
  // refresh by the time the window reads it. "Refresh" reloads the board as the login did.
  FormEvents& events = form_.Events();
  // A new board, merged money or a merged live pass each reload the whole window.
  todayLoaded_ = events.Subscribe<TodayBoardLoaded>([this](const TodayBoardLoaded&) { Reload(); });
  moneyMerged_ =
      events.Subscribe<MoneyRefreshMerged>([this](const MoneyRefreshMerged&) { Reload(); });
  livePassMerged_ = events.Subscribe<LivePassMerged>([this](const LivePassMerged&) { Reload(); });
  // The first load comes after every widget exists, since Reload writes the title and all the
  // charts.
  Reload();
}

MatchChartWindow::~MatchChartWindow() = default;

// These accessors return the chart each view currently shows.
QChart* MatchChartWindow::OddsChart() const {
  return odds_->chart();
}
QChart* MatchChartWindow::MoneyChart() const {
  return money_->chart();
}
QChart* MatchChartWindow::ShareChart() const {
  return share_->chart();
}
QChart* MatchChartWindow::StatisticsChart() const {
  return statistics_->chart();
}

// With an active store, data_ is replaced by the match's stored identity, snapshots and events. A
// match the store does not know, or a store error, falls through to reading the live board.
void MatchChartWindow::Load() {
  if (history_ != nullptr && history_->Active()) {
    try {
      history::HistoryStore& store = *history_->Store();
      if (const auto key = store.FindMatch(matchId_)) {
        MatchChartData read;
        // A missing identity leaves the default identity in place.
        if (auto identity = store.Identity(*key)) read.identity = std::move(*identity);
        read.snapshots = store.Snapshots(*key);
        read.events = store.Events(*key);
        // data_ is replaced only after every read has succeeded, so an exception keeps the
        // previous data.
        data_ = std::move(read);
        return;
      }
    } catch (const history::HistoryError&) {
      // The store failed under the recorder too, which says so; what the board shows goes on.
    }
  }
  // Without a store: the match as the board shows it now, added when it moved.
  const GridTable& rx = form_.RX();
  // Uses the last row carrying this match id; when there is none, data_ stays as it was.
  const int row = rx.LastRowWithId(matchId_);
  if (row < 0) return;
  // The identity is read afresh from the board on every load.
  data_.identity = history::ReadIdentity(rx, row);
  history::StoredSnapshot now;
  now.time = QDateTime::currentSecsSinceEpoch();
  history::ReadFigures(rx, row, form_.LiveGrid(), now.figures);
  // A snapshot is added only when its figures differ from the last one, so refreshes with no
  // change do not grow data_.
  if (data_.snapshots.empty() || !(data_.snapshots.back().figures == now.figures)) {
    data_.snapshots.push_back(std::move(now));
  }
}

void MatchChartWindow::Reload() {
  Load();
  // markers_ is rebuilt before Redraw because the time range and every view's painting read it.
  markers_ = ChartMarkers(data_);
  const history::MatchIdentity& id = data_.identity;
  // Without a home team, the window is titled by the match id.
  const QString teams =
      id.home.empty() ? Q(matchId_) : Q(id.home) + QStringLiteral(" – ") + Q(id.away);
  setWindowTitle(teams + QStringLiteral(" · Chart"));
  QStringList title{teams};
  if (!id.league.empty()) title << Q(id.league);
  // trimmed drops the trailing space when the kick-off is empty.
  if (!id.date.empty()) title << (Q(id.date) + QLatin1Char(' ') + Q(id.kickoff)).trimmed();
  if (!data_.snapshots.empty()) {
    const history::SnapshotFigures& last = data_.snapshots.back().figures;
    title << (Q(last.status) + QLatin1Char(' ') + Q(last.score)).trimmed();
  }
  title_->setText(title.join(QStringLiteral("   ")));
  Redraw();
}

void MatchChartWindow::SetMarket(int market) {
  // Out-of-range indexes are ignored, including -1 from a combo box with no current item.
  if (market < 0 || market >= kChartMarketCount) return;
  market_ = market;
  // When called with a market the box does not show, this only moves the box. Its signal re-enters
  // with the same market and draws then, so each change is drawn once.
  if (marketBox_->currentIndex() != market) {
    marketBox_->setCurrentIndex(market);  // comes back here
    return;
  }
  DrawOdds();
  DrawMoney();
}

void MatchChartWindow::Redraw() {
  // Every chart spans the same times, so that their lines meet.
  std::int64_t from = std::numeric_limits<std::int64_t>::max();
  std::int64_t to = std::numeric_limits<std::int64_t>::min();
  for (const auto& s : data_.snapshots) {
    from = std::min(from, s.time);
    to = std::max(to, s.time);
  }
  for (const auto& m : markers_) {
    from = std::min(from, m.time);
    to = std::max(to, m.time);
  }
  if (from > to) from = to = QDateTime::currentSecsSinceEpoch();
  // Padding is a fiftieth of the span but at least a minute on each side. A 10-hour span of 36000
  // s gets 720 s; an empty span gets 60 s.
  const std::int64_t pad = std::max<std::int64_t>((to - from) / 50, 60);
  // All four views take the range before the Draw methods add their axes.
  for (MarkedChartView* view : {odds_, money_, share_, statistics_}) {
    view->SetTimeRange(from - pad, to + pad);
  }
  DrawOdds();
  DrawMoney();
  DrawStatistics();
}

// Rebuilds the odds chart for the current market on a logarithmic axis. It draws one line per
// selection, a black dot at each selection's first odds, and a dotted level at that height up to
// the last snapshot's time.
void MatchChartWindow::DrawOdds() {
  QChart& chart = *odds_->chart();
  ClearChart(chart);
  QDateTimeAxis* time = odds_->AddTimeAxis();
  auto* odds = new QLogValueAxis;
  odds->setLabelFormat(QStringLiteral("%.2f"));
  odds->setMinorTickCount(1);
  chart.addAxis(odds, Qt::AlignLeft);
  const auto attach = [&](QAbstractSeries* series) {
    chart.addSeries(series);
    series->attachAxis(time);
    series->attachAxis(odds);
  };

  // low starts at the largest double and high at 0, so high stays 0 when no selection has any
  // odds.
  double low = std::numeric_limits<double>::max();
  double high = 0;
  auto* openings = new QScatterSeries;
  openings->setName(QStringLiteral("Opening"));
  openings->setMarkerSize(9);
  openings->setColor(Qt::black);
  std::vector<QLineSeries*> openingLines;
  for (std::size_t selection : ChartMarketSelections(market_)) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(data_.snapshots.size()));
    for (const auto& s : data_.snapshots) {
      const std::int32_t value = s.figures.odds[selection];
      if (value <= 0) continue;  // no odds on the board: a logarithm has no zero
      const double o = value / 1000.0;
      points.append(QPointF(Ms(s.time), o));
      low = std::min(low, o);
      high = std::max(high, o);
    }
    auto* series = new QLineSeries;
    series->setName(Q(std::string(history::kSelectionNames[selection])));
    series->replace(points);
    attach(series);
    ThinLine(series);
    // A selection without odds keeps its empty line and legend entry but gets no opening dot or
    // level.
    if (points.isEmpty()) continue;
    // The opening: the first odds of the day, and a dotted line at its height across the day.
    openings->append(points.front());
    auto* level = new QLineSeries;
    level->setName(QStringLiteral("Opening ") + series->name());
    // The level takes the selection's colour, read after attach, once the chart has given the
    // series its colour.
    QPen pen(series->color(), 1, Qt::DotLine);
    level->setPen(pen);
    level->append(points.front());
    // Ends at the last snapshot's time. data_.snapshots cannot be empty here, because points is
    // not.
    level->append(Ms(data_.snapshots.back().time), points.front().y());
    openingLines.push_back(level);
  }
  // Levels are added after every selection line and hidden from the legend, which then lists the
  // selections and Opening.
  for (QLineSeries* level : openingLines) {
    attach(level);
    HideFromLegend(chart, level);
  }
  attach(openings);
  // With no odds at all, a default range of 1 to 10 keeps the logarithmic axis valid.
  if (high <= 0) {
    low = 1.0;
    high = 10.0;
  }
  // The axis labels its base's powers: base 2 over a wide span (2, 4, 8, 16), a finer base
  // over a narrow one (a favourite between 1.20 and 1.90), so that a few always show.
  odds->setBase(high / low >= 4 ? 2.0 : 1.25);
  // Opens 5% beyond the data but never below 1.0. Odds from 1.20 to 1.90 give about 1.14 to 2.00,
  // and take base 1.25, since 1.90 / 1.20 is under 4.
  odds->setRange(std::max(1.0, low / 1.05), high * 1.05);
  odds_->viewport()->update();
}

// Stacks each selection's money as an area resting on the previous selection's upper edge. It also
// plots each selection's percentage of the market's total as a line on a 0–100 axis.
void MatchChartWindow::DrawMoney() {
  const std::vector<std::size_t> selections = ChartMarketSelections(market_);
  QChart& money = *money_->chart();
  QChart& share = *share_->chart();
  ClearChart(money);
  ClearChart(share);
  // The areas' edges belong to no chart; they go with the areas they bound.
  delete moneyEdges_;
  // The old parent is deleted only after ClearChart has removed the areas that used its edges. The
  // new parent holds this draw's edges.
  moneyEdges_ = new QObject(this);
  QDateTimeAxis* moneyTime = money_->AddTimeAxis();
  QDateTimeAxis* shareTime = share_->AddTimeAxis();
  auto* moneyAxis = new QValueAxis;
  moneyAxis->setLabelFormat(QStringLiteral("%.0f"));
  money.addAxis(moneyAxis, Qt::AlignLeft);
  auto* shareAxis = new QValueAxis;
  shareAxis->setRange(0, 100);
  shareAxis->setLabelFormat(QStringLiteral("%.0f"));
  share.addAxis(shareAxis, Qt::AlignLeft);

  const auto count = static_cast<qsizetype>(data_.snapshots.size());
  std::vector<QList<QPointF>> stacked(selections.size());
  std::vector<QList<QPointF>> shares(selections.size());
  double top = 0;
  // A snapshot with money of 200, 300 and 500 gives stacked heights of 200, 500 and 1000 and
  // shares of 20, 30 and 50. top becomes the highest total of the day.
  for (const auto& s : data_.snapshots) {
    std::int64_t total = 0;
    for (std::size_t selection : selections) total += s.figures.money[selection];
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < selections.size(); ++k) {
      const std::int64_t value = s.figures.money[selections[k]];
      sum += value;
      // Reserves once per selection, on its first point, for one point per snapshot.
      if (stacked[k].isEmpty()) stacked[k].reserve(count);
      stacked[k].append(QPointF(Ms(s.time), static_cast<qreal>(sum)));
      shares[k].append(QPointF(
          Ms(s.time),
          total > 0 ? 100.0 * static_cast<double>(value) / static_cast<double>(total) : 0.0));
    }
    top = std::max(top, static_cast<double>(sum));
  }
  QLineSeries* lower = nullptr;
  for (std::size_t k = 0; k < selections.size(); ++k) {
    const QString name = Q(std::string(history::kSelectionNames[selections[k]]));
    auto* upper = new QLineSeries(moneyEdges_);
    upper->replace(stacked[k]);
    // The first area's lower edge is null, so it fills down to zero. Each later area fills down to
    // the previous upper edge.
    auto* area = new QAreaSeries(upper, lower);
    area->setName(name);
    money.addSeries(area);
    area->attachAxis(moneyTime);
    area->attachAxis(moneyAxis);
    QPen edge = area->pen();
    edge.setWidthF(1);
    edge.setCosmetic(true);
    edge.setJoinStyle(Qt::BevelJoin);
    area->setPen(edge);
    lower = upper;

    auto* line = new QLineSeries;
    line->setName(name);
    line->replace(shares[k]);
    share.addSeries(line);
    line->attachAxis(shareTime);
    line->attachAxis(shareAxis);
    ThinLine(line);
  }
  // Allows 5% headroom, or 0 to 1 when there is no money; applyNiceNumbers then rounds the range
  // to tidy ticks.
  moneyAxis->setRange(0, top > 0 ? top * 1.05 : 1.0);
  moneyAxis->applyNiceNumbers();
  money_->viewport()->update();
  share_->viewport()->update();
}

// Fills the table from the newest snapshot that has live statistics, then draws the chosen
// statistic of both sides across the day.
void MatchChartWindow::DrawStatistics() {
  // Now: the last snapshot that had the live feed's figures.
  const auto last = std::find_if(data_.snapshots.rbegin(), data_.snapshots.rend(), [](auto& s) {
    return std::any_of(s.figures.statistics.begin(), s.figures.statistics.end(),
                       [](const std::string& text) { return !text.empty(); });
  });
  const history::MatchIdentity& id = data_.identity;
  statisticsTable_->setHorizontalHeaderLabels(
      {id.home.empty() ? QStringLiteral("Home") : Q(id.home),
       id.away.empty() ? QStringLiteral("Away") : Q(id.away)});
  for (std::size_t i = 0; i < history::kStatisticCount; ++i) {
    int home = 0;
    int away = 0;
    // A statistic that does not read as a pair shows a dash in both cells. Possession, index 0,
    // gets a percent sign.
    const bool read = last != data_.snapshots.rend() &&
                      ReadStatisticPair(last->figures.statistics[i], home, away);
    const QString suffix = i == 0 ? QStringLiteral(" %") : QString();
    for (int side = 0; side < 2; ++side) {
      auto* item = new QTableWidgetItem(read ? QString::number(side == 0 ? home : away) + suffix
                                             : QStringLiteral("–"));
      item->setTextAlignment(Qt::AlignCenter);
      statisticsTable_->setItem(static_cast<int>(i), side, item);
    }
  }

  // Over the match: the chosen statistic of each side.
  QChart& chart = *statistics_->chart();
  ClearChart(chart);
  QDateTimeAxis* time = statistics_->AddTimeAxis();
  auto* values = new QValueAxis;
  values->setLabelFormat(QStringLiteral("%.0f"));
  chart.addAxis(values, Qt::AlignLeft);
  QList<QPointF> sides[2];
  int top = 0;
  // A negative index, from a combo box with no current item, is read as 0.
  const auto index = static_cast<std::size_t>(std::max(statistic_, 0));
  for (const auto& s : data_.snapshots) {
    int home = 0;
    int away = 0;
    // Snapshots whose statistic does not read as a pair are skipped for both sides, so the two
    // lines keep the same points.
    if (!ReadStatisticPair(s.figures.statistics[index], home, away)) continue;
    sides[0].append(QPointF(Ms(s.time), home));
    sides[1].append(QPointF(Ms(s.time), away));
    top = std::max({top, home, away});
  }
  for (int side = 0; side < 2; ++side) {
    auto* series = new QLineSeries;
    const std::string& team = side == 0 ? id.home : id.away;
    // Falls back to Home or Away when the identity has no team name.
    series->setName(team.empty() ? (side == 0 ? QStringLiteral("Home") : QStringLiteral("Away"))
                                 : Q(team));
    series->replace(sides[side]);
    chart.addSeries(series);
    series->attachAxis(time);
    series->attachAxis(values);
    ThinLine(series);
  }
  // Possession is a percentage, fixed at 0 to 100. Any other count gets one above its highest
  // value but at least 5, so a top of 7 gives 0 to 8 before applyNiceNumbers.
  values->setRange(0, index == 0 ? 100 : std::max(top + 1, 5));
  if (index != 0) values->applyNiceNumbers();
  statistics_->viewport()->update();
}

QString MatchChartWindow::ValuesAt(std::int64_t time) const {
  return ChartValuesAt(data_, market_, time);
}

// Shows the values both in the label under the charts and as a tooltip with one part per line. A
// time before the first snapshot changes neither.
void MatchChartWindow::Hovered(std::int64_t time) {
  const QString text = ValuesAt(time);
  if (text.isEmpty()) return;
  hover_->setText(text);
  QToolTip::showText(QCursor::pos(), text.split(QStringLiteral("   ")).join(QLatin1Char('\n')),
                     this);
}

bool MatchChartWindow::ExportCsv(const QString& file) const {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  {
    // The stream is scoped so that it flushes into the file before commit.
    QTextStream stream(&out);
    WriteChartCsv(data_, stream);
  }
  return out.commit();
}

bool MatchChartWindow::ExportPng(const QString& file) {
  // Saves a picture of the whole window, controls included, not just the charts.
  return grab().save(file, "PNG");
}

void MatchChartWindow::AskCsv() {
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"),
                                                    Q(matchId_) + QStringLiteral(".csv"),
                                                    QStringLiteral("CSV files (*.csv)"));
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  if (!ExportCsv(file)) {
    QMessageBox::warning(this, QStringLiteral("Export CSV"),
                         QStringLiteral("Could not write %1.").arg(file));
  }
}

void MatchChartWindow::AskPng() {
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export PNG"),
                                                    Q(matchId_) + QStringLiteral(".png"),
                                                    QStringLiteral("PNG pictures (*.png)"));
  if (file.isEmpty()) return;
  if (!ExportPng(file)) {
    QMessageBox::warning(this, QStringLiteral("Export PNG"),
                         QStringLiteral("Could not write %1.").arg(file));
  }
}

MatchChartWindow* OpenMatchChart(QWidget& owner, MainForm& form, history::MarketHistory* history,
                                 const std::string& matchId) {
  // Looks only at the owner's direct children. An existing window for the match is shown, raised
  // and activated rather than opening a second one.
  for (auto* window : owner.findChildren<MatchChartWindow*>(Qt::FindDirectChildrenOnly)) {
    if (window->MatchId() == matchId) {
      window->show();
      window->raise();
      window->activateWindow();
      return window;
    }
  }
  auto* window = new MatchChartWindow(form, history, matchId, &owner);
  // Closing deletes the window, so a later open for the same match builds a new one and loads
  // afresh.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

}  // namespace zelko::ui
