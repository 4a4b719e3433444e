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
#include "app/system_platform.h"
#include "feed/codec.h"
#include "grid/columns.h"
#include "support/feed_builder.h"
#include "support/loopback_server.h"
#include "ui/card_view.h"
#include "ui/image_lists.h"
#include "ui/legend_dialog.h"
#include "ui/main_window.h"
#include "ui/search_bar.h"

using namespace zelko;
using namespace zelko::ui;
using zelko::testing::Element;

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

std::string TodayReply() {
  std::vector<Element> records;
  for (int i = 0; i < kMatches; ++i) {
    Element radar;
    radar.Add("fsum", std::to_string(10000 + 100 * i))
        .Add("f1", "40")
        .Add("fx", "30")
        .Add("f2", "30")
        .Add("fk1", "2.10")
        .Add("fkx", "3.20")
        .Add("fk2", "3.60")
        .Add("last", "12:00");
    Element r;
    r.Add("status", i == 2 ? "FINISH" : "SOON")
        .Add("id", "m" + std::to_string(i))
        .Add("day", "1")
        .Add("liga", kDay[i].league)
        .Add("my", "my" + std::to_string(i))
        .Add("date", "01.06.2025")
        .Add("vr", std::to_string(10 + i) + ":00")
        .Add("home", kDay[i].home)
        .Add("away", kDay[i].away)
        .Add("s1", "5000>>6000>>2.10>>")
        .Add("sx", "5000>>3000>>3.20>>")
        .Add("s2", "5000>>2000>>3.60>>")
        .Add("score", "")
        .Nested("radar", radar);
    records.push_back(r);
  }
  // The service speaks Windows-1251.
  return Utf8ToCp1251(zelko::testing::Reply(records));
}

class QuietPlatform final : public SystemPlatform {
 public:
  explicit QuietPlatform(const std::filesystem::path& dir) : SystemPlatform(Limits(), dir) {}
  static RequestLimits Limits() {
    RequestLimits l;
    l.connectTimeout = std::chrono::milliseconds(2000);
    l.stallTimeout = std::chrono::milliseconds(5000);
    return l;
  }
  void OpenWithShell(const std::string&) override {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
  void CloseMainWindow() override {}

  std::vector<std::string> messages, errors;
};

struct Harness {
  zelko::test::LoopbackServer server;
  std::unique_ptr<QuietPlatform> platform;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<MainWindow> window;

  explicit Harness(const ImageLists& images) {
    server.http().Get("/refresh/zelko2.4.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("2.4", "text/plain");
    });
    server.http().Get("/login/zelko.php", [](const httplib::Request& req, httplib::Response& res) {
      const std::string menu = req.get_param_value("menu");
      if (menu == "today") {
        res.set_content(TodayReply(), "text/plain");
      } else if (menu == "live") {
        res.set_content(zelko::testing::Reply({}), "text/plain");
      } else {
        res.set_content("Welcome", "text/plain");
      }
    });
    server.Start();
    platform = std::make_unique<QuietPlatform>(std::filesystem::current_path());
    form = std::make_unique<MainForm>(*platform, server.HostPort());
    window = std::make_unique<MainWindow>(*form, *platform, images);
  }

  template <typename T>
  T* Find(const char* name) const {
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no widget %s", name);
    return widget;
  }
  bool ShowAndLogin() {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return false;
    Find<QLineEdit>("loginedit")->setText(QStringLiteral("demo"));
    Find<QLineEdit>("passedit")->setText(QStringLiteral("demo"));
    QTest::mouseClick(Find<QAbstractButton>("spSkinXFormButton7"), Qt::LeftButton);
    QCoreApplication::processEvents();
    return form->PageActive() == 1;
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window.get(), static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
  }
  // Typed key by key as a keyboard with that layout types it; QTest's own typing knows only
  // ASCII.
  static void Type(QWidget* target, const QString& text) {
    for (const QChar ch : text) {
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QCoreApplication::processEvents();
    }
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

class SearchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir::setCurrent(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QDir(dir_.path()).filePath(QStringLiteral("config")).toUtf8());
    images_ = std::make_unique<ImageLists>();
  }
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

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ImageLists> images_;
};

QTEST_MAIN(SearchTest)
#include "search_test.moc"
