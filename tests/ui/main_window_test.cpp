// The window against a loopback service: login page, login, favourites, views, countdowns and
// a refresh, driven through the widgets as a user drives them.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "grid/columns.h"
#include "history/data_dir.h"
#include "history/history_store.h"
#include "record/signal_record.h"
#include "ui/card_view.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/match_chart_window.h"
#include "ui/record_page.h"
#include "ui/window_harness.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

constexpr int kMatches = 30;

// Cycles 30 matches, giving odd ones the English league and even ones the Spanish one, and hours
// from 10:00 to 21:00 that repeat every 12 matches (match 13 is at 11:00); only matches whose
// status is not "SOON" get a score of 1:0.
std::vector<zelko::test::DayMatch> Day() {
  std::vector<zelko::test::DayMatch> day = zelko::test::CycleDay(kMatches);
  for (int i = 0; i < kMatches; ++i) {
    zelko::test::DayMatch& m = day[static_cast<std::size_t>(i)];
    m.league = i % 2 ? "England. Premier League" : "Spain. Primera";
    m.vr = std::to_string(10 + i % 12) + ":00";
    m.score = m.status == "SOON" ? "" : "1:0";
  }
  return day;
}

// The day reply and the live reply, stamped 10:00, come from the same day; checkPassword makes the
// service turn away any password but demo, which aWrongPasswordStaysOnTheLoginPage relies on.
zelko::test::ServiceDay Service() {
  zelko::test::ServiceDay service(zelko::test::TodayReply(Day()),
                                  zelko::test::LiveReply(Day(), "10:00"));
  service.checkPassword = true;
  return service;
}

// One window on its own loopback service, in the test's working directory; the service
// welcomes demo/demo only.
struct Harness : zelko::test::WindowHarness<> {
  explicit Harness(const ImageLists& images) : WindowHarness(images, Service()) {}

  // True once the window is exposed and the login has been tried, whatever its outcome, so callers
  // check the page themselves; a wrong password is passed for the failing case.
  bool ShowAndLogin(const char* password = "demo") {
    if (!ShowExposed()) return false;
    LogIn(QString::fromLatin1(password));
    return true;
  }
};

// A signal record on a history store of its own, in a folder of its own.
struct RecordFile {
  QTemporaryDir data;
  // Members are built in declaration order: the folder first, then the file path inside it, then
  // the store and the record on that path; moving file above data would build the path from a
  // folder that does not exist yet.
  std::filesystem::path file =
      std::filesystem::path(data.path().toStdString()) / zelko::history::kStoreFileName;
  std::unique_ptr<zelko::history::HistoryStore> store =
      zelko::history::HistoryStore::Open(file, 1'797'163'200).store;
  // The record opens the same file as the store just opened.
  std::unique_ptr<zelko::record::SignalRecord> record = zelko::record::SignalRecord::Open(file);
};

}  // namespace

class MainWindowTest : public zelko::test::WindowTestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { EnterFolder(false); }
  // The first test writes log.log with a login and a password; removing it keeps saved credentials
  // out of later windows' login pages.
  void cleanup() { QFile::remove(QStringLiteral("log.log")); }

  void opensOnTheLoginPageWithTheSavedCredentials() {
    {
      std::ofstream out("log.log", std::ios::binary);
      // Two lines ending in CR LF: the first is read as the login, the second as the password.
      out << "demo\r\nsecret\r\n";
    }
    Harness h(*images_);
    QTabWidget* page = h.window->Pages();
    QCOMPARE(h.window->windowTitle(), QStringLiteral("ZELKO"));
    // Equal minimum and maximum sizes: before the login the window cannot be resized.
    QCOMPARE(h.window->size(), QSize(1026, 706));
    QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
    QCOMPARE(page->objectName(), QStringLiteral("Page"));
    QCOMPARE(page->count(), 3);
    QCOMPARE(page->tabText(0), QStringLiteral("ABOUT"));
    QVERIFY(page->isTabVisible(0));
    QVERIFY(!page->isTabVisible(1));
    QVERIFY(!page->isTabVisible(2));
    QCOMPARE(page->currentIndex(), 0);
    QCOMPARE(h.Find<QLineEdit>("loginedit")->text(), QStringLiteral("demo"));
    QCOMPARE(h.Find<QLineEdit>("passedit")->text(), QStringLiteral("secret"));
    QCOMPARE(h.Find<QLineEdit>("passedit")->echoMode(), QLineEdit::Password);
    QVERIFY(h.Find<QCheckBox>("zap")->isChecked());
    QCOMPARE(h.Find<QCheckBox>("zap")->text(), QStringLiteral("Запомнить"));
    QCOMPARE(h.Find<QAbstractButton>("spSkinXFormButton7")->text(), QStringLiteral("LOGIN"));
    QCOMPARE(h.Find<QLabel>("Label4")->text(), QStringLiteral("Version: 2.4"));
    // Opening the window alone must send nothing and leave Timer1 stopped.
    QVERIFY(h.server.Requests().empty());
    QVERIFY(!h.Find<QTimer>("Timer1")->isActive());
  }

  // At the window's width the alert list beside the board takes room from the filter bar: its
  // controls keep at least the width they need, inside the bar and apart.
  void theFilterBarStaysReadableBesideTheAlertList() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QTRY_COMPARE(h.form->PageActive(), 1);
    QCOMPARE(h.window->width(), MainWindow::kClientWidth);
    auto* bar = h.Find<QWidget>("FilterBar");
    // The same checks run twice, first with the alert list closed and then with it open.
    for (const bool listOpen : {false, true}) {
      if (listOpen) {
        QTest::mouseClick(h.Find<QAbstractButton>("AlertsButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(h.Find<QWidget>("AlertPanel")->isVisible());
      }
      QList<QRect> placed;
      for (QWidget* control : bar->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QGroupBox*>(control) != nullptr;
        // Only visible group boxes, buttons, labels, spin boxes and combo boxes are measured;
        // other children, such as a spin box's inner line edit, are skipped.
        if (!control->isVisible() ||
            !(box || qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) ||
              qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QComboBox*>(control))) {
          continue;
        }
        // What the layouts give a widget at the least: the width set, else its hint's.
        const int needed = control->minimumWidth() > 0 ? control->minimumWidth()
                                                       : control->minimumSizeHint().width();
        const QString name = control->objectName() + (listOpen ? " open" : " closed");
        QVERIFY2(control->width() >= needed, qPrintable(name));
        // The control's rectangle in the bar's coordinates, so that it can be compared with the
        // bar and with its neighbours.
        const QRect inBar(control->mapTo(bar, QPoint(0, 0)), control->size());
        QVERIFY2(bar->rect().contains(inBar), qPrintable(name));
        if (box) continue;  // its boxes lie inside it
        // Overlap is checked only between controls that are not group boxes, which contain their
        // own children.
        for (const QRect& other : placed) QVERIFY2(!other.intersects(inBar), qPrintable(name));
        placed.append(inBar);
      }
      // Thirteen controls other than group boxes in both states: none may vanish when the list
      // opens.
      QCOMPARE(placed.size(), 13);
    }
  }
  void aWrongPasswordStaysOnTheLoginPage() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin("wrong"));
    // The service refuses the password; the form reports it once and stays on the login page with
    // the board tab hidden.
    QCOMPARE(h.platform->messages, std::vector<std::string>{"Autorization Failed!"});
    QCOMPARE(h.window->Pages()->currentIndex(), 0);
    QVERIFY(!h.window->Pages()->isTabVisible(1));
  }

  void aLoginShowsTheBoard() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QVERIFY(h.platform->messages.empty());
    QVERIFY(h.platform->errors.empty());
    QTabWidget* page = h.window->Pages();
    QVERIFY(!page->isTabVisible(0));
    QVERIFY(page->isTabVisible(1));
    QVERIFY(!page->isTabVisible(2));
    QCOMPARE(page->currentIndex(), 1);
    QTabWidget* page2 = h.window->InnerPages();
    QCOMPARE(page2->tabText(0), QStringLiteral("Work"));
    QVERIFY(!page2->isTabVisible(1));
    QCOMPARE(page2->currentIndex(), 0);
    QVERIFY(h.window->maximumWidth() > MainWindow::kClientWidth);  // resizable now
    // Every status box ticked: the whole day is on the work board.
    QCOMPARE(h.form->RX2().RowCount(), kMatches);
    QCOMPARE(h.window->WorkBoard()->model()->rowCount(), kMatches);
    QCOMPARE(h.Find<QLabel>("count")->text(), QStringLiteral("Count: %1").arg(kMatches));
    QVERIFY(h.Find<QTimer>("Timer1")->isActive());
    QVERIFY(h.Find<QTimer>("Timer2")->isActive());

    // The option button shows and hides the LIVE tab's panel and its splitter together.
    QWidget* panel = h.Find<QWidget>("LiveOption");
    QVERIFY(panel->isHidden());
    // Each click toggles the panel and the splitter named opt, so two clicks bring both back to
    // hidden.
    h.Find<QAbstractButton>("spSkinXFormButton2")->click();
    QVERIFY(!panel->isHidden());
    QVERIFY(!h.Find<QWidget>("opt")->isHidden());
    h.Find<QAbstractButton>("spSkinXFormButton2")->click();
    QVERIFY(panel->isHidden());
    QVERIFY(h.Find<QWidget>("opt")->isHidden());

    // A status box rebuilds the board.
    QTest::mouseClick(h.Find<QCheckBox>("checker2"), Qt::LeftButton);
    QVERIFY(!h.Find<QCheckBox>("checker2")->isChecked());
    // Unticking checker2 drops 12 of the 30 matches, leaving 18, and the count label follows the
    // model.
    QCOMPARE(h.form->RX2().RowCount(), kMatches - 12);
    QCOMPARE(h.Find<QLabel>("count")->text(), QStringLiteral("Count: %1").arg(kMatches - 12));
  }

  void aCutReplyIsNotedOnTheBoard() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    auto* notice = h.Find<QLabel>("ReplyCutNotice");
    QVERIFY(!notice->isVisible());
    // A cut reply on the day request, at 10000 matches, shows the notice; its tooltip quotes that
    // number.
    h.form->Events().Raise(ReplyCut{Request::kToday, 10000});
    QVERIFY(notice->isVisible());
    QVERIFY(notice->toolTip().contains(QStringLiteral("more than 10000 matches")));
  }

  void aClickOnACardsBoxAddsAFavourite() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    CardView* board = h.window->WorkBoard();
    // A click at the centre of row 0's box cell ticks it and makes it the first favourite.
    QTest::mouseClick(board->viewport(), Qt::LeftButton, {}, board->CellRect(col::RCh, 0).center());
    QTabWidget* page2 = h.window->InnerPages();
    QVERIFY(page2->isTabVisible(1));
    QCOMPARE(page2->tabText(1), QStringLiteral("Favorite (1)"));
    QCOMPARE(h.form->RX3().RowCount(), 1);
    QVERIFY(h.form->RX2().CellChecked(col::RCh, 0));
    QCOMPARE(h.window->Favourites()->model()->rowCount(), 1);

    // A double click on a favourite that is still to come analyses it: the analysis request
    // goes out (this service does not answer it, which the form reports as an error).
    page2->setCurrentIndex(1);
    CardView* favourites = h.window->Favourites();
    // The favourites view is waited for until exposed, since its cells must be laid out before the
    // double click can hit one.
    QVERIFY(QTest::qWaitForWindowExposed(favourites));
    QCOMPARE(h.form->RX3().CellText(col::R_Status, 0), std::string("SOON"));
    QTest::mouseDClick(favourites->viewport(), Qt::LeftButton, {},
                       favourites->CellRect(col::RHome, 0).center());
    const auto requests = h.server.Requests();
    QVERIFY(std::any_of(requests.begin(), requests.end(),
                        [](const auto& r) { return r.path == "/bf/bffa.php"; }));
    // The failed analysis leaves the favourite in place and the view enabled.
    QCOMPARE(h.form->RX3().RowCount(), 1);
    QVERIFY(favourites->isEnabled());

    // The red cross on the favourites page drops it again.
    QTest::mouseClick(favourites->viewport(), Qt::LeftButton, {},
                      favourites->CellRect(col::RCh, 0).center());
    QCOMPARE(h.form->RX3().RowCount(), 0);
    QVERIFY(!page2->isTabVisible(1));
    QCOMPARE(page2->currentIndex(), 0);
    QVERIFY(!h.form->RX2().CellChecked(col::RCh, 0));
  }

  void theViewButtonsSwitchTheCardBlocks() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    // A reference to the board's list, so the checks after each click see the columns drawn at
    // that moment.
    const auto& drawn = h.window->WorkBoard()->DrawnColumns();
    auto drawnHas = [&drawn](int c) {
      return std::find(drawn.begin(), drawn.end(), c) != drawn.end();
    };
    QVERIFY(drawnHas(col::R_1));
    QVERIFY(!drawnHas(col::s00));
    QTest::mouseClick(h.Find<QRadioButton>("checker6"), Qt::LeftButton);
    QVERIFY(h.Find<QRadioButton>("checker6")->isChecked());
    QVERIFY(!drawnHas(col::R_1));
    QVERIFY(!drawnHas(col::m1x2));
    QVERIFY(drawnHas(col::s00));
    QVERIFY(drawnHas(col::score00));
    QTest::mouseClick(h.Find<QRadioButton>("checker5"), Qt::LeftButton);
    QVERIFY(h.Find<QRadioButton>("checker5")->isChecked());
    QVERIFY(drawnHas(col::R_1));
    QVERIFY(drawnHas(col::update));
    QVERIFY(!drawnHas(col::s00));
    QVERIFY(!drawnHas(col::hscore));
  }

  void theCountdownLabelsShowAfterOneTick() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QLabel* live = h.Find<QLabel>("livetime");
    QLabel* money = h.Find<QLabel>("livetime2");
    // After one tick the live countdown reads 59 and the money countdown 299; up to three seconds
    // are allowed for the first tick.
    QTRY_COMPARE_WITH_TIMEOUT(live->text(), QStringLiteral("LIVE Refresh from 59 sec."), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(money->text(), QStringLiteral("Refresh Money 299 sec."), 3000);
    // A click on the label pauses the live countdown only.
    QTest::mouseClick(live, Qt::LeftButton);
    QVERIFY(!h.Find<QTimer>("Timer1")->isActive());
    QVERIFY(h.Find<QTimer>("Timer2")->isActive());
    const QString paused = live->text();
    QTest::qWait(1300);
    QCOMPARE(live->text(), paused);
  }

  void refreshesKeepTheScrollPositionAndTheSelection() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    CardView* board = h.window->WorkBoard();
    QCoreApplication::processEvents();
    QSignalSpy reset(board->model(), &QAbstractItemModel::modelReset);
    QScrollBar* bar = board->verticalScrollBar();
    // The board needs more than five cards' height of scroll room for the position set next.
    QVERIFY(bar->maximum() > 5 * kSlideSize);
    // Five cards and 17 pixels down, so row 5 is the card at the top, as indexAt confirms; row 6
    // is made current.
    bar->setValue(5 * kSlideSize + 17);
    board->setCurrentIndex(board->model()->index(6, 0));
    QCOMPARE(board->indexAt(QPoint(10, 10)).row(), 5);
    const std::size_t liveRequests = h.server.Requests().size();

    // Sixty live ticks: the live refresh writes the work board in place.
    for (int tick = 0; tick < 60; ++tick) h.form->Timer1Timer();
    h.window->SyncFromForm();
    QVERIFY(h.server.Requests().size() > liveRequests);
    QTest::qWait(50);
    // No model reset: the rows are written in place, so the scroll position and the current row
    // survive.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(bar->value(), 5 * kSlideSize + 17);
    QCOMPARE(board->currentIndex().row(), 6);

    // The Refresh button reloads the day and rebuilds the board from it.
    QTest::mouseClick(h.Find<QAbstractButton>("ar"), Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(h.form->RX2().RowCount(), kMatches);
    QCOMPARE(bar->value(), 5 * kSlideSize + 17);
    QCOMPARE(board->indexAt(QPoint(10, 10)).row(), 5);
  }

  // The Record tab comes after the form's own; the form's page sync leaves it open until the
  // form's page changes.
  void theRecordTabStaysOpenUntilTheFormsPageChanges() {
    RecordFile file;
    QVERIFY(file.store != nullptr);
    const std::unique_ptr<zelko::record::SignalRecord>& record = file.record;
    Harness h(*images_);
    QTabWidget* page = h.window->Pages();
    // Without a record the window keeps its three tabs; a record adds a fourth, "Record".
    h.window->SetSignalRecord(nullptr);
    QCOMPARE(page->count(), 3);
    h.window->SetSignalRecord(record.get());
    QCOMPARE(page->count(), 4);
    QCOMPARE(page->tabText(3), QStringLiteral("Record"));
    QVERIFY(h.window->Record() != nullptr);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    page->setCurrentIndex(3);
    // The page sync keeps the Record tab while the form's page is unchanged; the login then moves
    // it to page 1.
    h.window->SyncFromForm();
    QCOMPARE(page->currentIndex(), 3);
    QVERIFY(h.ShowAndLogin());
    QTRY_COMPARE(page->currentIndex(), 1);  // the login opened the board
  }

  // A click on a graded signal opens the chart window of its match.
  void aSignalOfTheRecordOpensItsMatchsChart() {
    RecordFile file;
    QVERIFY(file.store != nullptr);
    const std::unique_ptr<zelko::record::SignalRecord>& record = file.record;
    zelko::record::Signal signal;
    signal.matchId = "4711";
    signal.home = "Arsenal";
    signal.away = "Chelsea";
    signal.kind = zelko::record::SignalKind::kStrangeBet;
    signal.odds = 2100;
    // Ten minutes old, so the signal is in the past when the record page lists it.
    signal.time = QDateTime::currentSecsSinceEpoch() - 600;
    record->Add(signal);
    Harness h(*images_);
    h.window->SetSignalRecord(record.get());
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.window->Pages()->setCurrentWidget(h.window->Record());
    QTableWidget* signalTable = h.window->Record()->Signals();
    // Waited for, since the table fills after the page opens.
    QTRY_COMPARE(signalTable->rowCount(), 1);
    // Chart windows open as top-level windows, so they are looked for among those and not among
    // the window's children.
    const auto charts = [] {
      std::vector<std::string> ids;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* chart = qobject_cast<zelko::ui::MatchChartWindow*>(w)) {
          ids.push_back(chart->MatchId());
        }
      }
      return ids;
    };
    QVERIFY(charts().empty());
    // The signal's row is clicked in its second column.
    const QRect cell = signalTable->visualItemRect(signalTable->item(0, 1));
    QTest::mouseClick(signalTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(charts(), std::vector<std::string>{"4711"});
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
