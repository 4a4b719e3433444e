// The window's keyboard: every shortcut pressed on the real window reaches the form as the mouse
// does, and the window's places come back in a second window on the same settings folder.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "grid/columns.h"
#include "ui/card_view.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/match_chart_window.h"
#include "ui/shortcuts.h"
#include "ui/window_harness.h"
#include "ui/window_settings.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

constexpr int kMatches = 12;

// Each test builds its own harness, whose loopback service answers the day request with kMatches
// plain matches; the two helpers count what that service has been asked so far.
struct Harness : zelko::test::WindowHarness<> {
  explicit Harness(const ImageLists& images)
      : WindowHarness(images, {zelko::test::TodayReply(zelko::test::PlainDay(kMatches))}) {}

  // The window is shown active, not only exposed, so that keys sent with Press reach its focus
  // widget and shortcuts.
  bool Show() { return ShowActive(); }
  // False when the window never showed; otherwise true only when the login lands the form on page
  // 1, the board.
  bool ShowAndLogin() {
    if (!Show()) return false;
    LogIn();
    return form->PageActive() == 1;
  }
  // Counts requests whose target carries "menu=today": the login makes the first one, and each F5
  // must add exactly one more.
  std::size_t TodayRequests() const {
    const auto requests = server.Requests();
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](auto& r) {
      return r.target.find("menu=today") != std::string::npos;
    }));
  }
  // Counts requests to the analysis path: Enter on the work board must leave it at zero, while
  // Enter on a favourite must raise it to one.
  std::size_t AnalysisRequests() const {
    const auto requests = server.Requests();
    return static_cast<std::size_t>(std::count_if(
        requests.begin(), requests.end(), [](auto& r) { return r.path == "/bf/bffa.php"; }));
  }
};

}  // namespace

class KeyboardTest : public zelko::test::WindowTestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { EnterFolder(true); }
  // Tests share one working folder, so the saved login file and the window settings file are
  // removed after each test; otherwise a place saved by one test would be restored in the next,
  // and theWindowsPlacesComeBackInTheNextWindow first checks that no settings file exists.
  void cleanup() {
    QFile::remove(QStringLiteral("log.log"));
    QFile::remove(WindowSettingsFile());
  }

  void theTableListsEveryShortcut() {
    const std::vector<ShortcutRow> rows = ShortcutTable();
    QStringList keys;
    for (const ShortcutRow& row : rows) {
      QVERIFY(!row.description.isEmpty());
      keys << row.keys;
    }
    // Each key text must match one row's keys exactly, so "Up, Down" is one entry and not two.
    for (const char* key : {"F5", "Ctrl+S", "Ctrl+F", "Ctrl+K", "Up, Down", "Space", "Enter",
                            "Ctrl+1", "Ctrl+2", "Ctrl+Tab", "Ctrl+/", "F1", "Ctrl+H"}) {
      QVERIFY2(keys.contains(QLatin1String(key)), key);
    }
    QVERIFY(ShortcutsHtml().contains(QStringLiteral("<b>Ctrl+Tab</b>")));
  }

  void theChartOpensFromTheKeyTheMenuAndTheFavourites() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    CardView* board = h.window->WorkBoard();
    // Down moves the current card from row 0 to row 1, so Ctrl+H must open the chart of row 1,
    // whose id is read from RX2's RId cell.
    h.Press(Qt::Key_Down);
    h.Press(Qt::Key_H, Qt::ControlModifier);
    const auto charts = [&h] { return h.window->findChildren<MatchChartWindow*>(); };
    const auto chartOf = [&charts](const std::string& id) {
      const QList<MatchChartWindow*> open = charts();
      return std::any_of(open.begin(), open.end(),
                         [&id](MatchChartWindow* w) { return w->MatchId() == id; });
    };
    QCOMPARE(charts().size(), 1);
    QCOMPARE(charts().front()->MatchId(), h.form->RX2().CellText(col::RId, 1));
    QVERIFY(charts().front()->isVisible());
    // Asked again, the same window comes forward.
    h.Press(Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(charts().size(), 1);

    // A card's context menu: "Chart…" opens the chart of the card under the mouse.
    const QRect third = board->visualRect(board->model()->index(2, 0));
    // The timer is queued before the signal is emitted, so it fires on a later pass of the event
    // loop, once the board's popup is up; it triggers "Chart…" only when that is the first action,
    // and always closes the menu, so a wrong menu shows up as a failed count below and not as a
    // hang.
    QTimer::singleShot(0, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      const QList<QAction*> actions = menu->actions();
      if (!actions.isEmpty() && actions.front()->text() == QStringLiteral("Chart…")) {
        actions.front()->trigger();
      }
      menu->close();
    });
    // The signal a right click would send, at the centre of the third card, row 2.
    emit board->customContextMenuRequested(third.center());
    QCoreApplication::processEvents();
    QCOMPARE(charts().size(), 2);
    QVERIFY(chartOf(h.form->RX2().CellText(col::RId, 2)));

    // The favourites' "Chart…" button: the current favourite's chart (the card picked with a
    // click on its box).
    emit board->cellClicked(col::RCh, 2);
    QCOMPARE(h.form->RX3().RowCount(), 1);
    h.window->InnerPages()->setCurrentIndex(1);
    CardView* favourites = h.window->Favourites();
    // The Chart button follows the current favourite, so row 0 is made current first.
    favourites->setCurrentIndex(favourites->model()->index(0, 0));
    QTest::mouseClick(h.Find<QAbstractButton>("ChartButton"), Qt::LeftButton);
    QVERIFY(chartOf(h.form->RX3().CellText(col::RId, 0)));
    // The charts' window has the board's match as its title.
    for (MatchChartWindow* w : charts())
      QVERIFY(w->windowTitle().endsWith(QStringLiteral("Chart")));
  }

  void boardShortcutsDoNothingBeforeTheLogin() {
    Harness h(*images_);
    QVERIFY(h.Show());
    // Before the login neither F5 nor Ctrl+2 may send a request or switch the view away from
    // checker5.
    h.Press(Qt::Key_F5);
    h.Press(Qt::Key_2, Qt::ControlModifier);
    QVERIFY(h.server.Requests().empty());
    QVERIFY(h.form->checker5());
  }

  void f5RefreshesAsTheRefreshButton() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QCOMPARE(h.TodayRequests(), std::size_t{1});
    h.Press(Qt::Key_F5);
    // One press, one request: 1 becomes 2, and the board still holds all kMatches rows.
    QCOMPARE(h.TodayRequests(), std::size_t{2});
    QCOMPARE(h.form->RX2().RowCount(), kMatches);
  }

  void theViewShortcutsSwitchAsTheRadioButtons() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QVERIFY(h.form->checker5());
    h.Press(Qt::Key_2, Qt::ControlModifier);
    QVERIFY(h.form->checker6());
    QVERIFY(h.Find<QRadioButton>("checker6")->isChecked());
    // A reference to the board's list, so each check after a press sees the columns drawn at that
    // moment; s00 is drawn only in the checker6 view.
    const auto& drawn = h.window->WorkBoard()->DrawnColumns();
    QVERIFY(std::find(drawn.begin(), drawn.end(), col::s00) != drawn.end());
    h.Press(Qt::Key_1, Qt::ControlModifier);
    QVERIFY(h.form->checker5());
    QVERIFY(h.Find<QRadioButton>("checker5")->isChecked());
    QVERIFY(std::find(drawn.begin(), drawn.end(), col::s00) == drawn.end());
  }

  void arrowsAndSpacePickFavouritesAsTheirBoxes() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    CardView* board = h.window->WorkBoard();
    // The board has the keyboard after the login.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(board));
    // The first card is the current one when the board takes the keyboard.
    QCOMPARE(board->currentIndex().row(), 0);
    // Down, Down, Up from row 0 leaves row 1 current, so Space ticks row 1 and leaves row 0
    // unticked.
    h.Press(Qt::Key_Down);
    h.Press(Qt::Key_Down);
    h.Press(Qt::Key_Up);
    QCOMPARE(board->currentIndex().row(), 1);
    h.Press(Qt::Key_Space);
    QVERIFY(h.form->RX2().CellChecked(col::RCh, 1));
    QVERIFY(!h.form->RX2().CellChecked(col::RCh, 0));
    QCOMPARE(h.form->RX3().RowCount(), 1);
    QCOMPARE(h.form->RX3().CellText(col::RHome, 0), h.form->RX2().CellText(col::RHome, 1));
    QCOMPARE(h.window->InnerPages()->tabText(1), QStringLiteral("Favorite (1)"));
    // Space again drops it, as a second click on the box does.
    h.Press(Qt::Key_Space);
    QVERIFY(!h.form->RX2().CellChecked(col::RCh, 1));
    QCOMPARE(h.form->RX3().RowCount(), 0);
    QVERIFY(!h.window->InnerPages()->isTabVisible(1));
  }

  void ctrlTabSwitchesWorkAndFavoriteAndEnterAnalyses() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QTabWidget* tabs = h.window->InnerPages();
    // Without favourites the "Favorite" tab is hidden and cannot be reached.
    h.Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(h.form->Page2Active(), 0);

    // Enter on the work board does what its double click does: nothing.
    h.Press(Qt::Key_Down);
    // Return on the work board must send no analysis request.
    h.Press(Qt::Key_Return);
    QCOMPARE(h.AnalysisRequests(), std::size_t{0});
    h.Press(Qt::Key_Space);
    QCOMPARE(h.form->RX3().RowCount(), 1);

    h.Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(h.form->Page2Active(), 1);
    CardView* favourites = h.window->Favourites();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(favourites));
    // Enter on a favourite analyses it again, as its double click does.
    h.Press(Qt::Key_Down);
    QCOMPARE(favourites->currentIndex().row(), 0);
    // The keypad's Enter, a different key from Return, must analyse just as Return would.
    h.Press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(h.AnalysisRequests(), std::size_t{1});

    h.Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(h.form->Page2Active(), 0);
  }

  void ctrlSSavesTheReportAsTheSaveButton() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    // Without favourites the SAVE button is out of reach: nothing is written.
    h.Press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(h.platform->opened.empty());
    h.Press(Qt::Key_Down);
    h.Press(Qt::Key_Space);
    h.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(h.platform->opened, std::vector<std::string>{"report.html"});
    QFile report(QStringLiteral("report.html"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().contains(h.form->RX3().CellText(col::RHome, 0).c_str()));
    // The report lies in the shared working folder, so it is removed for the tests that follow.
    report.remove();
  }

  void ctrlFGoesToTheMoneyBox() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    h.Press(Qt::Key_Down);
    h.Press(Qt::Key_Space);
    h.Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(h.window->InnerPages()->currentIndex(), 1);
    // Pressed from the favourites tab, Ctrl+F must bring back the Work tab and put the keyboard in
    // the spin box named filtr.
    h.Press(Qt::Key_F, Qt::ControlModifier);
    auto* money = h.Find<QSpinBox>("filtr");
    QCOMPARE(h.window->InnerPages()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(money));
    // Typing there goes to the form's money handler as it does from the mouse's focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10500"));
    QCOMPARE(h.form->filtr(), std::string("10500"));
    // The board keeps only the matches with more money than that.
    QVERIFY(h.form->RX2().RowCount() > 0);
    // Both bounds together show the filter at 10500 splits the plain day: it keeps some matches
    // and drops others.
    QVERIFY(h.form->RX2().RowCount() < kMatches);
  }

  void ctrlSlashShowsTheShortcuts() {
    Harness h(*images_);
    // Only shown, not logged in: Ctrl+/ must work on the login page too.
    QVERIFY(h.Show());
    h.Press(Qt::Key_Slash, Qt::ControlModifier);
    auto* dialog = h.window->findChild<QDialog*>(QStringLiteral("ShortcutsDialog"));
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Keyboard shortcuts"));
    const QString text = dialog->findChild<QLabel*>(QStringLiteral("ShortcutsTable"))->text();
    QVERIFY(text.contains(QStringLiteral("Switch between")));
    QVERIFY(text.contains(QStringLiteral("<b>F5</b>")));
  }

  void theWindowsPlacesComeBackInTheNextWindow() {
    QVERIFY(!QFile::exists(WindowSettingsFile()));
    QVERIFY(WindowSettingsFile().startsWith(dir_.path()));
    {
      Harness first(*images_);
      // With no settings file there is nothing to restore, so this returns false.
      QVERIFY(!RestoreWindowPlace(*first.window));
      QVERIFY(first.ShowAndLogin());
      // 1180 x 790 differs from the fixed size the window starts with; the login has to come
      // first, since before it the window's size is fixed.
      first.window->resize(1180, 790);
      first.window->move(37, 41);
      QCoreApplication::processEvents();
      // Closing writes the window's place, and the scope ends here so that the first harness is
      // gone before the file is read and a second window is built.
      QVERIFY(first.window->close());
    }
    QFile file(WindowSettingsFile());
    QVERIFY(file.exists());
    // Of the six read and write bits for user, group and others, only the user's two may be set.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                   QFile::WriteOther | QFile::ReadUser | QFile::WriteUser),
             QFile::ReadUser | QFile::WriteUser);
    const QSettings saved(WindowSettingsFile(), QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("window/size")).toSize(), QSize(1180, 790));
    QVERIFY(saved.contains(QStringLiteral("splitters/opt")));

    Harness second(*images_);
    QVERIFY(second.Show());
    // The position comes back at once, but the saved size waits for the login, as the next lines
    // check.
    QVERIFY(RestoreWindowPlace(*second.window));
    QCOMPARE(second.window->pos(), QPoint(37, 41));
    // Until the login the window keeps the size it always starts with.
    QCOMPARE(second.window->size(), QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    Find(second, "loginedit")->setText(QStringLiteral("demo"));
    Find(second, "passedit")->setText(QStringLiteral("demo"));
    QTest::mouseClick(second.Find<QAbstractButton>("spSkinXFormButton7"), Qt::LeftButton);
    QCOMPARE(second.form->PageActive(), 1);
    QCOMPARE(second.window->size(), QSize(1180, 790));
    // The controls start as they always do.
    QVERIFY(second.form->checker5());
    QCOMPARE(second.form->filtr(), std::string("0"));
  }

  void aPlaceOffEveryScreenIsNotRestored() {
    {
      // The settings folder may not exist yet, so it is made first; the inner scope destroys
      // QSettings, which writes the file before the harness starts.
      QDir().mkpath(QFileInfo(WindowSettingsFile()).absolutePath());
      QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
      // -40000, -40000 lies off every screen, so RestoreWindowPlace must refuse it and leave the
      // window elsewhere.
      settings.setValue(QStringLiteral("window/position"), QPoint(-40000, -40000));
    }
    Harness h(*images_);
    QVERIFY(h.Show());
    QVERIFY(!RestoreWindowPlace(*h.window));
    QVERIFY(h.window->pos() != QPoint(-40000, -40000));
  }

 private:
  static QLineEdit* Find(const Harness& h, const char* name) { return h.Find<QLineEdit>(name); }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
