// The work board's search box and league list on the real window against a loopback service:
// typing narrows the cards, clearing gives back the board the filter bar makes, byte for byte,
// and the league list counts the cards and narrows them.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "feed/codec.h"
#include "grid/columns.h"
#include "ui/card_view.h"
#include "ui/image_lists.h"
#include "ui/legend_dialog.h"
#include "ui/main_window.h"
#include "ui/search_bar.h"
#include "ui/window_harness.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

struct Fixture {
  const char* home;
  const char* away;
  const char* league;
};

// Team names the service can send: its replies are in Windows-1251.
constexpr Fixture kDay[] = {
    {"Arsenal", "Chelsea", "England. Premier League"},
    {"Liverpool", "Everton", "England. Premier League"},
    {"Leeds", "Sunderland", "England. Championship"},
    {"ЦСКА Москва", "Зенит", "Россия. Премьер-лига"},
    {"Спартак", "Локомотив", "Россия. Премьер-лига"},
    {"Ростов", "Ахмат", "Россия. Премьер-лига"},
    {"Real Madrid", "Sevilla", "Spain. Primera"},
};
constexpr int kMatches = static_cast<int>(std::size(kDay));

// The service speaks Windows-1251.
std::string TodayReply() {
  std::vector<zelko::test::DayMatch> day = zelko::test::PlainDay(kMatches);
  for (int i = 0; i < kMatches; ++i) {
    zelko::test::DayMatch& m = day[static_cast<std::size_t>(i)];
    if (i == 2) m.status = "FINISH";
    m.league = kDay[i].league;
    m.home = kDay[i].home;
    m.away = kDay[i].away;
  }
  return Utf8ToCp1251(zelko::test::TodayReply(day));
}

struct Harness : zelko::test::WindowHarness<> {
  explicit Harness(const ImageLists& images) : WindowHarness(images, {TodayReply()}) {}

  bool ShowAndLogin() {
    if (!ShowActive()) return false;
    LogIn();
    return form->PageActive() == 1;
  }
  QLineEdit* Search() const { return Find<QLineEdit>("search"); }
  QComboBox* Leagues() const { return Find<QComboBox>("league"); }
  // Every cell of the work board as the twin's dump has it (text, colour, hint, image and box),
  // the columns shown, and the count label.
  std::string Board() const {
    const GridTable& rx2 = form->RX2();
    std::string dump = std::to_string(rx2.RowCount()) + "\n";
    for (int c = 0; c < rx2.ColumnCount(); ++c) dump += rx2.ColumnVisible(c) ? "1" : "0";
    for (int r = 0; r < rx2.RowCount(); ++r) {
      for (int c = 0; c < rx2.ColumnCount(); ++c) {
        dump += "\n" + rx2.CellText(c, r) + "|" + std::to_string(rx2.CellColor(c, r)) + "|" +
                rx2.CellHint(c, r);
        const ColumnKind kind = rx2.Column(c).kind;
        if (kind == ColumnKind::Image) dump += "|" + std::to_string(rx2.CellInteger(c, r));
        if (kind == ColumnKind::Check) dump += rx2.CellChecked(c, r) ? "|1" : "|0";
      }
    }
    return dump + "\n" + Find<QLabel>("count")->text().toStdString();
  }
  QStringList Homes() const {
    QStringList homes;
    const QAbstractItemModel* model = window->WorkBoard()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      homes << model->index(r, col::RHome).data().toString();
    }
    return homes;
  }
  QStringList LeagueItems() const {
    QStringList items;
    for (int i = 0; i < Leagues()->count(); ++i) items << Leagues()->itemText(i);
    return items;
  }
};

}  // namespace

class SearchTest : public zelko::test::WindowTestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { EnterFolder(true); }
  void cleanup() { QFile::remove(QStringLiteral("log.log")); }

  void typingNarrowsTheCardsAndClearingGivesTheBoardBack() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QCOMPARE(h.Homes().size(), kMatches);
    const std::string filtered = h.Board();

    h.Search()->setFocus(Qt::MouseFocusReason);
    Harness::Type(h.Search(), QStringLiteral("ЗЕН"));
    QTRY_COMPARE(h.form->search().text, std::string("ЗЕН"));
    QCOMPARE(h.Homes(), QStringList{QStringLiteral("ЦСКА Москва")});
    QCOMPARE(h.Find<QLabel>("count")->text(), QStringLiteral("Count: 1"));

    // The board narrows or widens as the text stands once the typing pauses; emptied, it is whole
    // again at once.
    h.Press(Qt::Key_Backspace);
    h.Press(Qt::Key_Backspace);
    h.Press(Qt::Key_Backspace);
    QCOMPARE(h.Board(), filtered);
    Harness::Type(h.Search(), QStringLiteral("england l"));
    QTRY_COMPARE(h.Homes(), (QStringList{QStringLiteral("Arsenal"), QStringLiteral("Liverpool"),
                                         QStringLiteral("Leeds")}));
    QCOMPARE(h.form->RX2().RowCount(), 3);
    Harness::Type(h.Search(), QStringLiteral("iv"));
    QTRY_COMPARE(h.Homes(), QStringList{QStringLiteral("Liverpool")});
    Harness::Type(h.Search(), QStringLiteral("x"));
    QTRY_VERIFY(h.Homes().isEmpty());
    QCOMPARE(h.Find<QLabel>("count")->text(), QStringLiteral("Count: 0"));

    // Emptied at once (select all, delete): the board as the filter bar makes it.
    h.Press(Qt::Key_A, Qt::ControlModifier);
    h.Press(Qt::Key_Delete);
    QVERIFY(h.Search()->text().isEmpty());
    QCOMPARE(h.Board(), filtered);
    QVERIFY(h.platform->errors.empty());
  }

  void theFilterBarRebuildsWithTheSearchInForce() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    h.Search()->setFocus(Qt::MouseFocusReason);
    Harness::Type(h.Search(), QStringLiteral("e"));
    QTRY_COMPARE(h.Homes().size(), 4);  // Arsenal, Liverpool, Leeds, Real Madrid
    // FINISH unticked: Leeds goes, the search stays.
    QTest::mouseClick(h.Find<QAbstractButton>("checker3"), Qt::LeftButton);
    QCOMPARE(h.Homes(), (QStringList{QStringLiteral("Arsenal"), QStringLiteral("Liverpool"),
                                     QStringLiteral("Real Madrid")}));
    QCOMPARE(h.Search()->text(), QStringLiteral("e"));
  }

  void theLeagueListCountsAndNarrows() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const std::string filtered = h.Board();
    QCOMPARE(h.LeagueItems(), (QStringList{QStringLiteral("All leagues (7)"),
                                           QStringLiteral("England. Championship (1)"),
                                           QStringLiteral("England. Premier League (2)"),
                                           QStringLiteral("Spain. Primera (1)"),
                                           QStringLiteral("Россия. Премьер-лига (3)")}));
    QCOMPARE(h.Leagues()->currentIndex(), 0);

    // Chosen from the keyboard as from the mouse: the board keeps that league's cards.
    h.Leagues()->setFocus(Qt::MouseFocusReason);
    h.Press(Qt::Key_End);
    QCOMPARE(h.form->search().league, std::string("Россия. Премьер-лига"));
    QCOMPARE(h.Homes(), (QStringList{QStringLiteral("ЦСКА Москва"), QStringLiteral("Спартак"),
                                     QStringLiteral("Ростов")}));
    QCOMPARE(h.Find<QLabel>("count")->text(), QStringLiteral("Count: 3"));

    // The search counts again; the league chosen stays listed and chosen.
    h.Search()->setFocus(Qt::MouseFocusReason);
    Harness::Type(h.Search(), QStringLiteral("l"));
    QTRY_COMPARE(h.LeagueItems(), (QStringList{QStringLiteral("All leagues (4)"),
                                               QStringLiteral("England. Championship (1)"),
                                               QStringLiteral("England. Premier League (2)"),
                                               QStringLiteral("Spain. Primera (1)"),
                                               QStringLiteral("Россия. Премьер-лига (0)")}));
    QCOMPARE(h.Leagues()->currentText(), QStringLiteral("Россия. Премьер-лига (0)"));
    QVERIFY(h.Homes().isEmpty());
    h.Press(Qt::Key_Backspace);
    QCOMPARE(h.Homes().size(), 3);

    // "All leagues" again: the board as the filter bar makes it.
    h.Leagues()->setFocus(Qt::MouseFocusReason);
    h.Press(Qt::Key_Home);
    QVERIFY(h.form->search().league.empty());
    QCOMPARE(h.Board(), filtered);
  }

  void ctrlFFindsFromEitherTab() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    // A favourite, so that the "Favorite" tab can be opened.
    h.Press(Qt::Key_Space);
    h.Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(h.window->InnerPages()->currentIndex(), 1);
    h.Press(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(h.window->InnerPages()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.Search()));
    Harness::Type(QApplication::focusWidget(), QStringLiteral("спар"));
    QTRY_COMPARE(h.Homes(), QStringList{QStringLiteral("Спартак")});
    // A second Ctrl+K selects what was typed, so that typing replaces it.
    h.Press(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(h.Search()->selectedText(), QStringLiteral("спар"));
    Harness::Type(QApplication::focusWidget(), QStringLiteral("real"));
    QTRY_COMPARE(h.Homes(), QStringList{QStringLiteral("Real Madrid")});
  }

  void aBurstOfTypingSearchesOnceItPauses() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    // Longer than any gap between two keys of the burst, even on a loaded machine.
    h.window->Search()->SetTypingPause(2000);
    QSignalSpy searches(h.window->Search(), &SearchBar::searchEdited);
    h.Search()->setFocus(Qt::MouseFocusReason);
    Harness::Type(h.Search(), QStringLiteral("зенит"));
    QCOMPARE(searches.count(), 0);
    QCOMPARE(h.Homes().size(), kMatches);
    QVERIFY(h.form->search().text.empty());

    QTRY_COMPARE_WITH_TIMEOUT(searches.count(), 1, 20000);
    QCOMPARE(searches.at(0).at(0).toString(), QStringLiteral("зенит"));
    QCOMPARE(h.form->search().text, std::string("зенит"));
    QCOMPARE(h.Homes(), QStringList{QStringLiteral("ЦСКА Москва")});
    QCOMPARE(h.Find<QLabel>("count")->text(), QStringLiteral("Count: 1"));
  }

  void enterEmptyingAndALeagueSearchAtOnce() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const std::string filtered = h.Board();
    // A pause the test never waits for: whatever is searched here was asked for at once.
    h.window->Search()->SetTypingPause(600000);
    QSignalSpy searches(h.window->Search(), &SearchBar::searchEdited);
    h.Search()->setFocus(Qt::MouseFocusReason);

    Harness::Type(h.Search(), QStringLiteral("real"));
    QCOMPARE(h.Homes().size(), kMatches);
    h.Press(Qt::Key_Return);
    QCOMPARE(searches.count(), 1);
    QCOMPARE(h.Homes(), QStringList{QStringLiteral("Real Madrid")});
    // Nothing typed since: Enter asks for nothing again.
    h.Press(Qt::Key_Return);
    QCOMPARE(searches.count(), 1);

    // A rebuild of the board while words wait keeps them in the box.
    Harness::Type(h.Search(), QStringLiteral(" x"));
    QTest::mouseClick(h.Find<QAbstractButton>("checker3"), Qt::LeftButton);
    QCOMPARE(h.Search()->text(), QStringLiteral("real x"));
    QCOMPARE(h.form->search().text, std::string("real"));
    QTest::mouseClick(h.Find<QAbstractButton>("checker3"), Qt::LeftButton);

    // Emptied: the whole board at once.
    h.Search()->setFocus(Qt::MouseFocusReason);
    h.Press(Qt::Key_A, Qt::ControlModifier);
    h.Press(Qt::Key_Delete);
    QCOMPARE(searches.count(), 2);
    QCOMPARE(h.Board(), filtered);

    // A league chosen while words wait: both count, the words first.
    Harness::Type(h.Search(), QStringLiteral("ахм"));
    QCOMPARE(searches.count(), 2);
    h.Leagues()->setFocus(Qt::MouseFocusReason);
    h.Press(Qt::Key_End);
    QCOMPARE(searches.count(), 3);
    QCOMPARE(h.form->search().text, std::string("ахм"));
    QCOMPARE(h.form->search().league, std::string("Россия. Премьер-лига"));
    QCOMPARE(h.Homes(), QStringList{QStringLiteral("Ростов")});
    QCOMPARE(h.LeagueItems(), (QStringList{QStringLiteral("All leagues (1)"),
                                           QStringLiteral("Россия. Премьер-лига (1)")}));
  }

  void theLegendTellsOfTheSearch() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    h.window->ShowLegend();
    QVERIFY(h.window->Legend()->Html().contains(QStringLiteral("<b>Find</b> (Ctrl+K)")));
  }
};

QTEST_MAIN(SearchTest)
#include "search_test.moc"
