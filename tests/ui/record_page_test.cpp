// The "Record" tab over a signal record on disk: its aggregates (sortable), its signals and
// the cumulative profit of each kind; and the tab in the window, which the form's page sync
// does not take away.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "history/data_dir.h"
#include "history/history_store.h"
#include "record/signal_record.h"
#include "ui/record_page.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

constexpr std::int64_t kNow = 1'797'163'200;

class RecordPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    const std::filesystem::path file =
        std::filesystem::path(dir_->path().toStdString()) / history::kStoreFileName;
    store_ = std::move(history::HistoryStore::Open(file, kNow).store);
    QVERIFY(store_ != nullptr);
    record_ = record::SignalRecord::Open(file);
    // Two StrangeBets (one won at 2.50, one lost), a BigBet lost, an alert still open, and a
    // signal of 100 days ago that the tab leaves out.
    Add("1", record::SignalKind::kStrangeBet, 0, 2500, kNow - 7200, "2:1 (1:0)");
    Add("2", record::SignalKind::kStrangeBet, 1, 3400, kNow - 3600, "1:0 (0:0)");
    Add("3", record::SignalKind::kBigBet, 2, 1800, kNow - 1800, "1:0 (1:0)");
    Add("4", record::SignalKind::kAlert, 7, 1900, kNow, "");
    Add("5", record::SignalKind::kBukm, 0, 1500, kNow - 100 * 86400, "1:0 (1:0)");
  }
  void cleanup() {
    record_.reset();
    store_.reset();
    dir_.reset();
  }

  void showsTheAggregatesSignalsAndProfitCurves() {
    RecordPage page(*record_, [] { return kNow; });
    page.resize(900, 600);
    page.show();  // reads the record
    QTableWidget* aggregates = page.Aggregates();
    QCOMPARE(aggregates->rowCount(), 4);  // strangebet, bigbet, alert, all
    QCOMPARE(aggregates->item(0, 0)->text(), QStringLiteral("strangebet"));
    QCOMPARE(aggregates->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(aggregates->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(aggregates->item(0, 3)->text(), QStringLiteral("50.0 %"));
    QCOMPARE(aggregates->item(0, 6)->text(), QStringLiteral("25.0 %"));  // (1.5 - 1) / 2
    QCOMPARE(aggregates->item(3, 0)->text(), QStringLiteral("all"));
    QCOMPARE(aggregates->item(3, 9)->text(), QStringLiteral("1"));  // the open alert

    // Sorting by the count puts the groups in its order, as numbers.
    QVERIFY(aggregates->isSortingEnabled());
    aggregates->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(aggregates->item(0, 0)->text(), QStringLiteral("all"));
    QCOMPARE(aggregates->item(0, 1)->text(), QStringLiteral("3"));
    QCOMPARE(aggregates->item(1, 0)->text(), QStringLiteral("strangebet"));

    QTableWidget* signalTable = page.Signals();
    QCOMPARE(signalTable->rowCount(), 4);  // the old one is beyond 90 days
    QCOMPARE(signalTable->item(0, 3)->text(), QStringLiteral("alert"));  // newest first
    QCOMPARE(signalTable->item(0, 0)->data(Qt::UserRole + 1).toString(), QStringLiteral("4"));
    QCOMPARE(signalTable->item(0, 7)->text(), QStringLiteral("open"));
    QCOMPARE(signalTable->item(3, 7)->text(), QStringLiteral("won"));
    QCOMPARE(signalTable->item(3, 9)->text(), QStringLiteral("1.50"));

    // One curve a kind with a win or a loss, ending at its total.
    const QList<QAbstractSeries*> series = page.Chart()->chart()->series();
    QCOMPARE(series.size(), 2);
    auto* strange = qobject_cast<QLineSeries*>(series[0]);
    QVERIFY(strange != nullptr);
    QCOMPARE(strange->name(), QStringLiteral("strangebet"));
    QCOMPARE(strange->count(), 2);
    QCOMPARE(strange->at(0).y(), 1.5);
    QCOMPARE(strange->at(1).y(), 0.5);
    auto* big = qobject_cast<QLineSeries*>(series[1]);
    QVERIFY(big != nullptr);
    QCOMPARE(big->name(), QStringLiteral("bigbet"));
    QCOMPARE(big->at(0).y(), -1.0);
  }

  void regroupsAndReadsNewSignals() {
    RecordPage page(*record_, [] { return kNow; });
    page.show();
    page.GroupBy()->setCurrentIndex(page.GroupBy()->findData(QStringLiteral("odds")));
    QTableWidget* aggregates = page.Aggregates();
    QCOMPARE(aggregates->item(0, 0)->text(), QStringLiteral("1.50-1.99"));  // 1.80 and 1.90
    QCOMPARE(aggregates->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(aggregates->item(0, 9)->text(), QStringLiteral("1"));

    Add("6", record::SignalKind::kPeople, 0, 1700, kNow, "3:0 (1:0)");
    page.Refresh();
    QCOMPARE(aggregates->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(aggregates->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(page.Signals()->rowCount(), 5);
    QCOMPARE(page.Chart()->chart()->series().size(), 3);
  }

 private:
  void Add(const char* id, record::SignalKind kind, int selection, std::int32_t odds,
           std::int64_t time, const char* score) {
    record::Signal signal;
    signal.matchId = id;
    signal.home = "Home";
    signal.away = "Away";
    signal.league = "League";
    signal.kind = kind;
    signal.selection = selection;
    signal.odds = odds;
    signal.time = time;
    record_->Add(signal);
    if (*score != '\0') record_->SettleMatch(id, "FINISH", score, time + 600);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<history::HistoryStore> store_;
  std::unique_ptr<record::SignalRecord> record_;
};

}  // namespace

QTEST_MAIN(RecordPageTest)
#include "record_page_test.moc"
