// The chart window of a match, on a market history on disk: its series, the opening and the
// markers, the values on hover, the exports, and the redraw when the form tells of a refresh.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cstdint>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "history/history_store.h"
#include "history/market_history.h"
#include "history/snapshot_codec.h"
#include "support/fake_platform.h"
#include "ui/match_chart_data.h"
#include "ui/match_chart_window.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

// The tests compare series lengths against this count, so each minute index from 0 to 179 gives
// exactly one snapshot.
constexpr int kSnapshots = 180;  // 13:00 to 15:59, one a minute
// Minute 120 is 15:00, the identity's kickoff; KickOffTime(Lions()) is expected to equal At(120).
constexpr int kKickoffMinute = 120;

// "m1" is the id given to the window and to the refresh events. The window title is expected to
// carry the home and away names from here.
history::MatchIdentity Lions() {
  return {"m1", "my1", "01.06.2025", "England. Premier League", "Lions", "Tigers", "15:00"};
}

// Gives epoch seconds for 13:00 local time on 1 June 2025 plus the minutes, so At(30) is 13:30.
// The tests compare against At rather than fixed numbers because the QDateTime here depends on the
// local zone.
std::int64_t At(int minute) {
  return QDateTime(QDate(2025, 6, 1), QTime(13, 0)).toSecsSinceEpoch() + 60 * minute;
}

// The match a minute after 13:00: W1 shortening from 2.40, X with no odds at minute 7, money
// arriving on each selection, live from 15:00 with its statistics, a goal at 15:20.
history::SnapshotFigures FiguresAt(int minute) {
  history::SnapshotFigures f;
  // The match is live from minute 120, so 60 snapshots (120 to 179) carry a score and statistics.
  const bool live = minute >= kKickoffMinute;
  f.status = live ? "LIVE" : "SOON";
  // The score turns 1:0 at minute 140, the same minute as the goal event stored by Day.
  f.score = live ? (minute >= kKickoffMinute + 20 ? "1:0" : "0:0") : "";
  // The match minute counts from kickoff, so snapshot minute 140 reads "20".
  f.minute = live ? std::to_string(minute - kKickoffMinute) : "";
  // The bookmaker's pick switches from W1 to X at minute 60, which is the single verdict marker at
  // At(60).
  f.bukm = minute < 60 ? "W1" : "X";
  f.people = "W1";
  const std::array<std::int32_t, 13> opening{2400, 3300, 3100, 1050, 9000, 1300, 3400,
                                             1900, 1900, 3000, 1350, 5500, 1120};
  // Money for selection i starts at 1000*(i+1) and grows 10 a minute. For example, W2 (i = 2) at
  // minute 0 is 3000, which the CSV check reads.
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    f.odds[i] = opening[i];
    f.money[i] = 1000 * static_cast<std::int64_t>(i + 1) + 10 * minute;
  }
  // W1 shortens by 4 a minute: minute 10 gives 2360, shown as 2.36, and minute 179 gives 1684.
  f.odds[0] = 2400 - 4 * minute;
  // Zero odds for X at minute 7 make the chart drop that point, leaving 179 for X.
  if (minute == 7) f.odds[1] = 0;
  // W1 gets an extra 50 a minute. At minute 10 this gives W1 1600, X 2100 and W2 3100, so W1's
  // share is 1600/6800, or 23.5 %, the figure in the hover text.
  f.money[0] += 50 * minute;
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    f.percent[i] = static_cast<std::int32_t>(i);
  }
  if (live) {
    // The second pair's home side is the match minute, so the statistics chart ends at 59. The
    // last pair, "4:2", gives the away value "2" in row 6.
    f.statistics = {
        "55%:45%", std::to_string(minute - kKickoffMinute) + ":3", "2:1", "3:2", "1:0", "0:0",
        "4:2"};
  }
  return f;
}

// Builds a store holding 180 snapshots of one match, a StrangeBet at 13:30 and a goal at 15:20.
struct Day {
  // The directory is declared before the history, so it is built first and destroyed last, after
  // the store inside the history has closed.
  QTemporaryDir dir;
  std::unique_ptr<history::MarketHistory> history;
  std::int64_t match = 0;

  Day() {
    auto opened = history::HistoryStore::Open(
        std::filesystem::path(dir.path().toStdString()) / "market.sqlite", At(0));
    history = std::make_unique<history::MarketHistory>(std::move(opened.store),
                                                       [](const std::string&) {});
    history::HistoryStore& store = *history->Store();
    // All of the day's writes go into one Begin/Commit pair.
    store.Begin();
    match = store.MatchKey(Lions());
    for (int minute = 0; minute < kSnapshots; ++minute) Add(minute);
    // The CSV export must place this event just before the minute-30 snapshot.
    store.AddEvent(match, At(30), history::EventKind::StrangeBet,
                   "{\"selection\":\"W1\",\"odds\":\"2.28\",\"money\":5000}");
    // The goal marker's label "1:0 (20')" is built from this event's score and minute.
    store.AddEvent(match, At(kKickoffMinute + 20), history::EventKind::Goal,
                   "{\"side\":\"home\",\"minute\":20,\"score\":\"1:0\"}");
    store.Commit();
  }
  // Also used to append minutes past 179; the caller must wrap it in Begin and Commit.
  void Add(int minute) {
    history->Store()->AddSnapshot(match, At(minute), 0,
                                  history::EncodeFigures(FiguresAt(minute), {}));
  }
};

// Returns the first series that has both the name and the requested type, or nullptr, so callers
// check the result before use.
template <typename Series>
Series* Named(QChart* chart, const QString& name) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->name() == name) {
      if (auto* typed = qobject_cast<Series*>(s)) return typed;
    }
  }
  return nullptr;
}

int Count(const std::vector<ChartMarker>& markers, MarkerKind kind) {
  return static_cast<int>(
      std::count_if(markers.begin(), markers.end(), [kind](auto& m) { return m.kind == kind; }));
}

// Returns an empty list when the file cannot be opened. SkipEmptyParts drops the empty piece after
// the final newline.
QStringList CsvLines(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The chart window of the day's match, on a form that reaches no service.
struct DayChart {
  Day day;
  testing::FakePlatform platform;
  MainForm form{platform, "127.0.0.1:1"};
  MatchChartWindow window{form, day.history.get(), "m1"};
};

}  // namespace

class MatchChartTest : public QObject {
  Q_OBJECT

 private slots:
  void theOddsOfTheDayWithTheOpeningMarked() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QChart* odds = window.OddsChart();
    auto* w1 = Named<QLineSeries>(odds, QStringLiteral("W1"));
    auto* x = Named<QLineSeries>(odds, QStringLiteral("X"));
    auto* w2 = Named<QLineSeries>(odds, QStringLiteral("W2"));
    QVERIFY(w1 && x && w2);
    // Every minute has W1 odds, so there is one point per snapshot.
    QCOMPARE(w1->count(), kSnapshots);
    QCOMPARE(x->count(), kSnapshots - 1);  // the minute without odds is left out
    QCOMPARE(w2->count(), kSnapshots);
    QCOMPARE(w1->at(0).y(), 2.4);
    // (2400 - 4*179)/1000 gives 1.684.
    QCOMPARE(w1->at(kSnapshots - 1).y(), (2400 - 4 * (kSnapshots - 1)) / 1000.0);
    // The x axis is in milliseconds since the epoch.
    QCOMPARE(w1->at(0).x(), static_cast<qreal>(At(0)) * 1000.0);
    auto* opening = Named<QScatterSeries>(odds, QStringLiteral("Opening"));
    QVERIFY(opening);
    // One opening point per selection of the market, at the first snapshot's odds: 2.40, 3.30 and
    // 3.10.
    QCOMPARE(opening->count(), 3);
    QCOMPARE(opening->at(0).y(), 2.4);
    QCOMPARE(opening->at(1).y(), 3.3);
    QCOMPARE(opening->at(2).y(), 3.1);
    auto* level = Named<QLineSeries>(odds, QStringLiteral("Opening W1"));
    QVERIFY(level);
    QCOMPARE(level->at(level->count() - 1).y(), 2.4);
    QVERIFY(window.windowTitle().contains(QStringLiteral("Lions – Tigers")));

    // Another market: the Over/Under 2.5 line's two selections.
    window.SetMarket(3);
    QVERIFY(Named<QLineSeries>(window.OddsChart(), QStringLiteral("O2.5")));
    QVERIFY(Named<QLineSeries>(window.OddsChart(), QStringLiteral("U2.5")));
    QVERIFY(!Named<QLineSeries>(window.OddsChart(), QStringLiteral("W1")));
    QCOMPARE(window.MoneyChart()->series().size(), 2);
  }

  // Each marker kind is counted from the day's data. No BigBet was stored, and the only verdict
  // comes from the pick change at minute 60.
  void markersForKickOffGoalsSignalsAndVerdicts() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    const auto& markers = window.Markers();
    QCOMPARE(Count(markers, MarkerKind::KickOff), 1);
    QCOMPARE(Count(markers, MarkerKind::Goal), 1);
    QCOMPARE(Count(markers, MarkerKind::StrangeBet), 1);
    QCOMPARE(Count(markers, MarkerKind::BigBet), 0);
    QCOMPARE(Count(markers, MarkerKind::Verdict), 1);
    for (const ChartMarker& m : markers) {
      if (m.kind == MarkerKind::KickOff) QCOMPARE(m.time, At(kKickoffMinute));
      if (m.kind == MarkerKind::Goal) {
        QCOMPARE(m.time, At(kKickoffMinute + 20));
        QCOMPARE(m.label, QStringLiteral("1:0 (20')"));
      }
      if (m.kind == MarkerKind::Verdict) {
        QCOMPARE(m.time, At(60));
        QCOMPARE(m.label, QStringLiteral("Bukm. W1 → X"));
      }
    }
    // By time.
    for (std::size_t i = 1; i < markers.size(); ++i) {
      QVERIFY(markers[i - 1].time <= markers[i].time);
    }
  }

  // With the identity dated a year away, its kickoff lies outside the snapshots. The marker then
  // falls on the first LIVE snapshot, minute 125, skipping the SOON ones at 100 and 110.
  void aKickOffTheSnapshotsNeverMetIsTheirFirstLivePass() {
    MatchChartData data;
    data.identity = Lions();
    data.identity.date = "01.06.2024";  // a year before the snapshots
    for (int minute : {100, 110, 125, 130})
      data.snapshots.push_back({At(minute), FiguresAt(minute)});
    std::vector<ChartMarker> markers = ChartMarkers(data);
    QCOMPARE(Count(markers, MarkerKind::KickOff), 1);
    QCOMPARE(markers.front().time, At(125));
    // Within the day it is the board's own time, though no snapshot was taken then.
    data.identity = Lions();
    markers = ChartMarkers(data);
    QCOMPARE(markers.front().kind, MarkerKind::KickOff);
    QCOMPARE(markers.front().time, At(kKickoffMinute));
  }

  // At minute 179, money is 11740 for W1, 3790 for X and 4790 for W2. The top area (W2) therefore
  // spans 15530 to 20320.
  void moneyStackedAndItsShare() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    const history::SnapshotFigures last = FiguresAt(kSnapshots - 1);
    const auto areas = window.MoneyChart()->series();
    QCOMPARE(areas.size(), 3);
    auto* top = qobject_cast<QAreaSeries*>(areas.back());
    QVERIFY(top);
    QCOMPARE(top->name(), QStringLiteral("W2"));
    QCOMPARE(top->upperSeries()->count(), kSnapshots);
    QCOMPARE(top->upperSeries()->at(kSnapshots - 1).y(),
             static_cast<qreal>(last.money[0] + last.money[1] + last.money[2]));
    QVERIFY(top->lowerSeries());
    QCOMPARE(top->lowerSeries()->at(kSnapshots - 1).y(),
             static_cast<qreal>(last.money[0] + last.money[1]));

    qreal total = 0;
    for (const char* name : {"W1", "X", "W2"}) {
      auto* share = Named<QLineSeries>(window.ShareChart(), QLatin1String(name));
      QVERIFY(share);
      total += share->at(kSnapshots - 1).y();
    }
    // The three shares at one time must sum to 100 within rounding.
    QVERIFY(std::abs(total - 100.0) < 1e-9);
  }

  // "55%:45%" is shown as "55 %" and "45 %". Row 1 holds the match minute, 59, and the home curve
  // has one point per live snapshot.
  void theLiveStatisticsNowAndOverTheMatch() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    QTableWidget* table = window.StatisticsTable();
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("55 %"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("45 %"));
    QCOMPARE(table->item(1, 0)->text(), QString::number(kSnapshots - 1 - kKickoffMinute));
    QCOMPARE(table->item(6, 1)->text(), QStringLiteral("2"));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Lions"));
    auto* home = Named<QLineSeries>(window.StatisticsChart(), QStringLiteral("Lions"));
    QVERIFY(home);
    QCOMPARE(home->count(), kSnapshots - kKickoffMinute);
    QCOMPARE(home->at(home->count() - 1).y(), static_cast<qreal>(kSnapshots - 1 - kKickoffMinute));
  }

  void valuesOnHover() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A time before the first snapshot gives no values.
    QVERIFY(window.ValuesAt(At(0) - 60).isEmpty());
    // Thirty seconds past minute 10 still shows minute 10's figures.
    const QString at10 = window.ValuesAt(At(10) + 30);
    QVERIFY2(at10.contains(QStringLiteral("W1 2.36 · 1600 (23.5 %)")), qPrintable(at10));

    auto* view = window.findChild<QChartView*>(QStringLiteral("ChartOdds"));
    QVERIFY(view);
    auto* label = window.findChild<QLabel*>(QStringLiteral("ChartValues"));
    const QString before = label->text();
    const QRectF plot = view->chart()->plotArea();
    // Moving the mouse over the plot centre must replace the label text with values.
    QTest::mouseMove(view->viewport(), view->mapFromScene(plot.center()));
    QCoreApplication::processEvents();
    QVERIFY(label->text() != before);
    QVERIFY(label->text().contains(QStringLiteral("W1 ")));
  }

  void exportsCsvAndPng() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir out;

    const QString csv = out.filePath(QStringLiteral("m1.csv"));
    QVERIFY(window.ExportCsv(csv));
    const QStringList lines = CsvLines(csv);
    // The CSV has the header, one line per snapshot, and one line per stored event.
    QCOMPARE(lines.size(), 1 + kSnapshots + 2);
    const QStringList header = lines[0].split(QLatin1Char(','));
    QCOMPARE(header.value(0), QStringLiteral("time"));
    QCOMPARE(header.value(1), QStringLiteral("event"));
    const int w1 = static_cast<int>(header.indexOf(QStringLiteral("odds W1")));
    const int moneyW2 = static_cast<int>(header.indexOf(QStringLiteral("money W2")));
    QVERIFY(w1 > 0 && moneyW2 > 0);
    const QStringList first = lines[1].split(QLatin1Char(','));
    QCOMPARE(first.size(), header.size());
    QCOMPARE(first[0],
             QDateTime::fromSecsSinceEpoch(At(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QCOMPARE(first[1], QStringLiteral("snapshot"));
    QCOMPARE(first[w1], QStringLiteral("2.40"));
    QCOMPARE(first[moneyW2], QStringLiteral("3000"));
    // The StrangeBet at 13:30 comes before the snapshot of that minute, its figures quoted.
    QVERIFY(lines[31].startsWith(
        QDateTime::fromSecsSinceEpoch(At(30)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
        QStringLiteral(",strangebet,")));
    // The JSON is one CSV field in quotes, with each inner quote doubled.
    QVERIFY2(
        lines[31].endsWith(QStringLiteral(
            "\"{\"\"selection\"\":\"\"W1\"\",\"\"odds\"\":\"\"2.28\"\",\"\"money\"\":5000}\"")),
        qPrintable(lines[31]));
    QVERIFY(lines.filter(QStringLiteral(",goal,")).size() == 1);
    // Writing into a directory that does not exist must return false.
    QVERIFY(!window.ExportCsv(out.filePath(QStringLiteral("missing/m1.csv"))));

    const QString png = out.filePath(QStringLiteral("m1.png"));
    QVERIFY(window.ExportPng(png));
    QImage image;
    QVERIFY(image.load(png, "PNG"));
    // The PNG size is in device pixels, so the window size is scaled by the pixel ratio.
    QCOMPARE(image.size(), window.size() * window.devicePixelRatio());
    // A picture of the charts, not a blank: the window's corner and the plot differ.
    QVERIFY(image.pixel(2, 2) != image.pixel(image.width() / 2, image.height() / 4) ||
            image.pixel(2, 2) != image.pixel(image.width() / 3, image.height() / 3));
    QVERIFY(!window.ExportPng(out.filePath(QStringLiteral("missing/m1.png"))));
  }

  // Each of the three form events must make the window reread the store. The snapshot count grows
  // by one after each event.
  void aRefreshTheFormTellsOfIsDrawn() {
    DayChart chart;
    MatchChartWindow& window = chart.window;
    Day& day = chart.day;
    MainForm& form = chart.form;
    QCOMPARE(Named<QLineSeries>(window.OddsChart(), QStringLiteral("W1"))->count(), kSnapshots);

    day.history->Store()->Begin();
    day.Add(kSnapshots);
    day.history->Store()->Commit();
    // The refresh names "m1", this window's match.
    form.Events().Raise(MoneyRefreshMerged{{"m1"}, {}});
    auto* w1 = Named<QLineSeries>(window.OddsChart(), QStringLiteral("W1"));
    QVERIFY(w1);
    QCOMPARE(w1->count(), kSnapshots + 1);
    QCOMPARE(window.Data().snapshots.size(), std::size_t{kSnapshots + 1});

    day.history->Store()->Begin();
    day.history->Store()->AddEvent(day.match, At(kSnapshots), history::EventKind::Goal,
                                   "{\"side\":\"away\",\"minute\":61,\"score\":\"1:1\"}");
    day.Add(kSnapshots + 1);
    day.history->Store()->Commit();
    // The new away goal at minute 180 must add a second goal marker along with the new snapshot.
    form.Events().Raise(LivePassMerged{});
    QCOMPARE(Count(window.Markers(), MarkerKind::Goal), 2);
    QCOMPARE(Named<QLineSeries>(window.OddsChart(), QStringLiteral("W1"))->count(), kSnapshots + 2);

    // "Refresh": the board loaded again.
    day.history->Store()->Begin();
    day.Add(kSnapshots + 2);
    day.history->Store()->Commit();
    form.Events().Raise(TodayBoardLoaded{1});
    QCOMPARE(Named<QLineSeries>(window.OddsChart(), QStringLiteral("W1"))->count(), kSnapshots + 3);
  }

  // With no history the window still builds its series, with no points.
  void withoutAStoreTheBoardIsKept() {
    testing::FakePlatform platform;
    MainForm form(platform, "127.0.0.1:1");
    // A match on no board and no store: an empty window, no failure.
    MatchChartWindow window(form, nullptr, "nowhere");
    QVERIFY(window.Data().snapshots.empty());
    QCOMPARE(Named<QLineSeries>(window.OddsChart(), QStringLiteral("W1"))->count(), 0);
    QVERIFY(window.ValuesAt(At(0)).isEmpty());
  }

  // A pair needs a colon between two integers; spaces and percent signs are accepted, while "3-2"
  // and "a:1" are rejected. Home and away are checked only when the read succeeds.
  void statisticPairsAndOddsTexts() {
    struct Case {
      const char* text;
      bool read;
      int home;
      int away;
    };
    for (const Case& c :
         {Case{"55%:45%", true, 55, 45}, Case{"3:2", true, 3, 2}, Case{" 10 : 0 ", true, 10, 0},
          Case{"", false, 0, 0}, Case{"3-2", false, 0, 0}, Case{"a:1", false, 0, 0}}) {
      int home = -1;
      int away = -1;
      QCOMPARE(ReadStatisticPair(c.text, home, away), c.read);
      if (c.read) {
        QCOMPARE(home, c.home);
        QCOMPARE(away, c.away);
      }
    }
    // Odds are thousandths shown with at least two decimals (1850 gives 1.85, 1005 gives 1.005),
    // and 0 gives an empty text.
    QCOMPARE(OddsText(1850), QStringLiteral("1.85"));
    QCOMPARE(OddsText(1005), QStringLiteral("1.005"));
    QCOMPARE(OddsText(0), QString());
    QCOMPARE(KickOffTime(Lions()), At(kKickoffMinute));
    history::MatchIdentity unreadable = Lions();
    unreadable.kickoff = "soon";
    // A kickoff that cannot be read gives 0.
    QCOMPARE(KickOffTime(unreadable), std::int64_t{0});
  }
};

QTEST_MAIN(MatchChartTest)
#include "match_chart_test.moc"
