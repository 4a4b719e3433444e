// What the window tells a new user: a tooltip on every part of a card and of the side grids, the
// legend (F1 and the "?" button), the status line after SAVE and after a favourite's analysis,
// and the readable touches (one size per figure row, captions that fit, names that stretch).
// The window runs on the desktop platform of the executable, against a loopback service.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "grid/columns.h"
#include "ui/card_picture.h"
#include "ui/card_view.h"
#include "ui/grid_model.h"
#include "ui/image_lists.h"
#include "ui/legend_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_platform.h"
#include "ui/side_grid.h"
#include "ui/tooltips.h"
#include "ui/window_harness.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

constexpr int kMatches = 10;

std::vector<zelko::test::DayMatch> Day() {
  std::vector<zelko::test::DayMatch> day = zelko::test::CycleDay(kMatches);
  for (zelko::test::DayMatch& m : day) {
    m.fx = "35";
    m.f2 = "25";
    m.moreRadar = {
        {"fo25", "85"}, {"fu25", "15"}, {"fs25", "8000"}, {"fko25", "1.80"}, {"fku25", "2.05"}};
    m.score = m.status == "FINISH" ? "2:1" : "";
    m.more = {{"score1", m.status == "FINISH" ? "1:0" : ""}};
  }
  return day;
}

zelko::test::ServiceDay Service() {
  zelko::test::ServiceDay service(zelko::test::TodayReply(Day()),
                                  zelko::test::LiveReply(Day(), "11:00"));
  service.routes = [](httplib::Server& http) {
    http.Get("/bf/bffa.php", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<last>12:07</last>", "text/plain");
    });
  };
  return service;
}

// The window on its own loopback service with the executable's platform, wired as main() wires
// it; a program "opens" a file when `programTakesFiles` says so.
struct Harness : zelko::test::WindowHarness<QtPlatform> {
  std::vector<QUrl> handedOver;
  bool programTakesFiles = true;

  explicit Harness(const ImageLists& images) : WindowHarness(Service()) {
    auto own = std::make_unique<QtPlatform>(zelko::test::LoopbackLimits(),
                                            std::filesystem::current_path());
    own->SetInteractive(false);
    own->SetOpener([this](const QUrl& url) {
      handedOver.push_back(url);
      return programTakesFiles;
    });
    Open(images, std::move(own));
    platform->SetMainWindow(window.get());
    platform->SetOpenListener([this](const std::string& target, const QUrl& url, bool opened) {
      window->NoteOpened(target, url, opened);
    });
  }

  bool ShowAndLogin() {
    if (!ShowExposed()) return false;
    LogIn();
    return form->RX2().RowCount() == kMatches;
  }

  // The first work-board row with the status.
  int RowWith(const char* status) const {
    for (int r = 0; r < form->RX2().RowCount(); ++r) {
      if (form->RX2().TextView(col::R_Status, r) == status) return r;
    }
    return -1;
  }

  // Picks the match of a work-board row as a favourite and shows the favourites.
  int Pick(int row) {
    CardView* board = window->WorkBoard();
    board->scrollTo(board->model()->index(row, 0));
    QCoreApplication::processEvents();
    QTest::mouseClick(board->viewport(), Qt::LeftButton, {},
                      board->CellRect(col::RCh, row).center());
    window->InnerPages()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    return form->RX3().RowCount() - 1;
  }
};

// The tooltip the card view shows at a place of its viewport.
QString TooltipAt(CardView* view, const QPoint& at) {
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(view->viewport(), &help);
  return QToolTip::text();
}

QString Tip(const GridTable& grid, int column, int row) {
  return CellTooltip(grid, column, row);
}

}  // namespace

class GuidanceTest : public zelko::test::WindowTestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { EnterFolder(false); }

  // Every part drawn on a card, in both views and for every status, answers with a tooltip of
  // its own at its place on the card.
  void everyCardRegionHasATooltip() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    CardView* board = h.window->WorkBoard();
    for (const char* view : {"checker6", "checker5"}) {
      QTest::mouseClick(h.Find<QRadioButton>(view), Qt::LeftButton);
      QCoreApplication::processEvents();
      for (const char* status : {"SOON", "LIVE", "FINISH", "CANCEL"}) {
        const int row = h.RowWith(status);
        QVERIFY2(row >= 0, status);
        board->scrollTo(board->model()->index(row, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        QVERIFY(board->DrawnColumns().size() > 30);
        for (const int column : board->DrawnColumns()) {
          const QRect place = board->CellRect(column, row);
          // The place's own point: later columns are drawn over earlier ones.
          QPoint at = place.center();
          if (board->ColumnAt(at) != column) at = place.topLeft() + QPoint(1, 1);
          QCOMPARE(board->ColumnAt(at), column);
          const QString tip = TooltipAt(board, at);
          QVERIFY2(!tip.isEmpty(), qPrintable(QStringLiteral("%1 column %2 in %3")
                                                  .arg(QLatin1String(status))
                                                  .arg(column)
                                                  .arg(QLatin1String(view))));
          QCOMPARE(tip, board->model()->index(row, column).data(Qt::ToolTipRole).toString());
        }
      }
    }
  }

  // The tooltips name the figures and say what the colours mean.
  void tooltipsTellTheFiguresInWords() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const GridTable& rx2 = h.form->RX2();
    const int soon = h.RowWith("SOON");
    const std::string money = rx2.CellText(col::R_1S, soon);
    QVERIFY(!money.empty());
    // An odds cell: its selection, its share and its money.
    const QString odds = Tip(rx2, col::R_1, soon);
    QVERIFY2(odds.startsWith(QStringLiteral("W1 — Home ")), qPrintable(odds));
    QVERIFY2(odds.contains(QStringLiteral("Odds 2.10")), qPrintable(odds));
    QVERIFY2(odds.contains(QStringLiteral("share of the money 40%")), qPrintable(odds));
    QVERIFY2(odds.contains(QStringLiteral("money $%1").arg(QString::fromStdString(money))),
             qPrintable(odds));
    // X carries more than 30% of the 1X2 money: chartreuse, and the tooltip says why.
    QCOMPARE(rx2.CellColor(col::R_XPr, soon), colors::kChartreuse);
    QVERIFY2(Tip(rx2, col::R_XPr, soon)
                 .contains(QStringLiteral("Colour: chartreuse — more than 30% of the 1X2 money")),
             qPrintable(Tip(rx2, col::R_XPr, soon)));
    // An Over/Under share above 80%: spring green.
    QVERIFY(Tip(rx2, col::R_25 + 1, soon)
                .contains(QStringLiteral("Colour: spring green — share above 80%")));
    // A balance names its score and what the number means.
    const QString balance = Tip(rx2, col::s00 + 5, soon);  // 2-1
    QVERIFY2(balance.contains(QStringLiteral("if the match ends 2:1: %1")
                                  .arg(QString::fromStdString(rx2.CellText(col::s00 + 5, soon)))),
             qPrintable(balance));
    QVERIFY(balance.contains(QStringLiteral("the bookmaker")));
    const QString now = Tip(rx2, col::rnow, soon);
    QVERIFY2(now.startsWith(QStringLiteral("now: %1 — the bookmaker's balance if the match ends at "
                                           "the current score")
                                .arg(QString::fromStdString(rx2.CellText(col::rnow, soon)))),
             qPrintable(now));
    // The verdicts say which pass found them.
    QVERIFY(Tip(rx2, col::Bet, soon)
                .contains(QStringLiteral("Bukm.: the verdict of the "
                                         "bookmaker's odds")));
    QVERIFY(Tip(rx2, col::Bet2, soon)
                .contains(QStringLiteral("People: the verdict of the crowd's "
                                         "money")));
    // Status and minute.
    const int live = h.RowWith("LIVE");
    QVERIFY2(Tip(rx2, col::R_Status, live)
                 .startsWith(QStringLiteral("Status: LIVE — the match is being played.\nColour: "
                                            "red — being played (LIVE).")),
             qPrintable(Tip(rx2, col::R_Status, live)));
    QCOMPARE(Tip(rx2, col::R_Min, live), QStringLiteral("Minute of play: 35'."));
    const int cancelled = h.RowWith("CANCEL");
    QVERIFY(Tip(rx2, col::R_Min, cancelled)
                .startsWith(QStringLiteral("Перенос — the match is "
                                           "postponed")));
    const int finished = h.RowWith("FINISH");
    QVERIFY2(
        Tip(rx2, col::R_Score, finished).startsWith(QStringLiteral("Final score 2:1; in brackets")),
        qPrintable(Tip(rx2, col::R_Score, finished)));
    // A market's label says when each side wins.
    QVERIFY2(Tip(rx2, col::m1x2 + 3, soon)
                 .startsWith(QStringLiteral("O/U 2.5: total goals over or under 2.5 — O2.5 wins "
                                            "with 3 goals or more, U2.5 with 2 goals or fewer.")),
             qPrintable(Tip(rx2, col::m1x2 + 3, soon)));
    // A selection without a share says so rather than showing a bare per-cent sign.
    QVERIFY2(Tip(rx2, col::R_05, soon).contains(QStringLiteral("share of the money — · money $0")),
             qPrintable(Tip(rx2, col::R_05, soon)));
    // A flag keeps its league as its tooltip.
    QCOMPARE(Tip(rx2, col::RFlag, soon), QStringLiteral("England. Premier League"));
  }

  // The lists below the board explain their lines too, and the caption "Time Bet" is not cut.
  void sideGridsExplainTheirLines() {
    GridTable sbx("SBX", SbxColumns());
    const int r = sbx.AddRow();
    const char* cells[] = {"my1",  "0",     "18:30", "Northbridge", "Eastvale", "WIN1",
                           "2.10", "12000", "16:35", "SOON",        "0:0"};
    for (int c = 0; c < col::sbx::Count; ++c) sbx.SetCellText(c, r, cells[c]);
    const QString bet = Tip(sbx, col::sbx::Bet, r);
    QVERIFY2(bet.startsWith(QStringLiteral("StrangeBet: $12000 on WIN1 at odds 2.10 in "
                                           "Northbridge – Eastvale (kick-off 18:30), listed at "
                                           "16:35.")),
             qPrintable(bet));
    QVERIFY2(bet.endsWith(QStringLiteral("The selection: WIN1 — the home side wins.")),
             qPrintable(bet));
    for (int c = 1; c < col::sbx::Count; ++c) QVERIFY(!Tip(sbx, c, r).isEmpty());

    GridTable stat("LiveStatGrid", LiveStatGridColumns());
    const int e = stat.AddRow();
    const char* line[] = {"m1",       "0",   "18:30", "Northbridge",
                          "Eastvale", "1:0", "23",    "Northbridge Goal"};
    for (int c = 0; c < col::stat::Count; ++c) stat.SetCellText(c, e, line[c]);
    QVERIFY2(Tip(stat, col::stat::Event, e)
                 .startsWith(QStringLiteral("Northbridge Goal — Northbridge – Eastvale 1:0 at 23")),
             qPrintable(Tip(stat, col::stat::Event, e)));

    GridTable live("LiveGrid", LiveGridColumns());
    const int l = live.AddRow();
    live.SetCellText(col::live::Score, l, "1:0");
    live.SetCellColor(col::live::Score, l, colors::kRed);
    QVERIFY(Tip(live, col::live::Score, l).contains(QStringLiteral("Colour: red — changed")));

    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    auto* grid = h.Find<SideGrid>("SBX");
    const int caption =
        grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Time Bet"));
    QVERIFY2(grid->columnWidth(col::sbx::TimeBet) > caption,
             qPrintable(QString::number(grid->columnWidth(col::sbx::TimeBet))));
    // Every caption fits its column as the header itself measures it.
    for (int c = 0; c < col::sbx::Count; ++c) {
      if (grid->isColumnHidden(c)) continue;
      QVERIFY2(grid->horizontalHeader()->sectionSizeHint(c) <= grid->columnWidth(c),
               qPrintable(QStringLiteral("column %1: %2 > %3")
                              .arg(c)
                              .arg(grid->horizontalHeader()->sectionSizeHint(c))
                              .arg(grid->columnWidth(c))));
    }
    QVERIFY(grid->columnWidth(col::sbx::Home) >= 99);
    // The model answers for the side grids as the view shows it.
    QVERIFY(!grid->model()->headerData(col::sbx::TimeBet, Qt::Horizontal).toString().isEmpty());
  }

  // The LIVE list's team names take the room a wider window gives; nothing is cut off.
  void theLiveListsNamesStretch() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    auto* grid = h.Find<SideGrid>("LiveStatGrid");
    QCoreApplication::processEvents();
    const int home = grid->columnWidth(col::stat::Home);
    const int away = grid->columnWidth(col::stat::Away);
    QVERIFY(home >= 102);
    QVERIFY(away >= 122);
    h.window->resize(1600, 800);
    QTRY_VERIFY(grid->columnWidth(col::stat::Home) > home + 40);
    QVERIFY(grid->columnWidth(col::stat::Away) > away + 40);
    int total = 0;
    for (int c = 0; c < col::stat::Count; ++c) {
      if (!grid->isColumnHidden(c)) total += grid->columnWidth(c);
    }
    QCOMPARE(total, grid->viewport()->width());
    h.window->resize(1026, 706);
    QTRY_COMPARE(grid->columnWidth(col::stat::Home), home);
  }

  // The score view draws each row of figures in one size, however long one figure is.
  void theScoreViewHasOneSizePerRow() {
    GridTable grid("RX2", Rx2Columns());
    GridModel model(grid, *images_);
    const int r = grid.AddRow();
    FillSampleCard(grid, r);
    grid.SetCellText(col::s00 + 3, r, "-1234567");
    grid.SetCellText(col::rnow, r, "-9876543");
    for (int c = col::s00; c <= col::score04; ++c) grid.SetColumnVisible(c, true);
    for (int c = col::MarketFirst; c <= col::m45; ++c) grid.SetColumnVisible(c, false);
    CardView view(&model);
    const int first = view.DrawnPixelSize(col::s00, r);
    QVERIFY(first > 0);
    // Smaller than the column's own size, which the long figure did not fit in.
    QVERIFY(first < model.ColumnFont(col::s00).pixelSize());
    for (int c = col::s00; c <= col::s04; ++c) QCOMPARE(view.DrawnPixelSize(c, r), first);
    QCOMPARE(view.DrawnPixelSize(col::home_plus, r), view.DrawnPixelSize(col::rnow, r));
    QCOMPARE(view.DrawnPixelSize(col::awayplus, r), view.DrawnPixelSize(col::rnow, r));
    // The labels above keep their own size.
    QCOMPARE(view.DrawnPixelSize(col::score00, r), model.ColumnFont(col::score00).pixelSize());
  }

  // SAVE says where report.html went, and plainly when no program took it.
  void saveTellsWhereTheReportWent() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    h.Pick(h.RowWith("SOON"));
    auto* line = h.Find<QLabel>("StatusLine");
    QVERIFY(line->text().isEmpty());
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("report.html"));
    QTest::mouseClick(h.Find<QAbstractButton>("spSkinXFormButton1"), Qt::LeftButton);
    QVERIFY(QFile::exists(path));
    QCOMPARE(h.handedOver.size(), std::size_t{1});
    QCOMPARE(h.handedOver[0], QUrl::fromLocalFile(path));
    QVERIFY2(line->text().endsWith(QStringLiteral("Report written to %1 and opened.").arg(path)),
             qPrintable(line->text()));

    h.programTakesFiles = false;
    QTest::mouseClick(h.Find<QAbstractButton>("spSkinXFormButton1"), Qt::LeftButton);
    QVERIFY2(line->text().endsWith(QStringLiteral("Report written to %1 — no program could open "
                                                  "it; open that file yourself.")
                                       .arg(path)),
             qPrintable(line->text()));

    // A report that cannot be written is said so, and nothing is handed over.
    QFile::remove(path);
    QVERIFY(QDir::current().mkdir(QStringLiteral("report.html")));
    QTest::mouseClick(h.Find<QAbstractButton>("spSkinXFormButton1"), Qt::LeftButton);
    QVERIFY2(line->text().endsWith(QStringLiteral("report.html could not be written.")),
             qPrintable(line->text()));
    QCOMPARE(h.handedOver.size(), std::size_t{2});
    QVERIFY(QDir::current().rmdir(QStringLiteral("report.html")));
  }

  // A favourite's double click says that it analysed and what changed; a finished one is not.
  void aFavouritesAnalysisIsReported() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const int soon = h.RowWith("SOON");
    const int finished = h.RowWith("FINISH");
    const QString soonMatch = QStringLiteral("%1 – %2").arg(
        QString::fromStdString(h.form->RX2().CellText(col::RHome, soon)),
        QString::fromStdString(h.form->RX2().CellText(col::RAway, soon)));
    h.Pick(soon);
    h.window->InnerPages()->setCurrentIndex(0);
    const int second = h.Pick(finished);
    CardView* favourites = h.window->Favourites();
    QVERIFY(QTest::qWaitForWindowExposed(favourites));
    auto* line = h.Find<QLabel>("StatusLine");

    QTest::mouseDClick(favourites->viewport(), Qt::LeftButton, {},
                       favourites->CellRect(col::RHome, 0).center());
    // The analysis answered with a later update time, which the line reports with the verdicts.
    QVERIFY2(line->text().contains(QStringLiteral("Analysed %1: Bukm. ").arg(soonMatch)),
             qPrintable(line->text()));
    QVERIFY2(line->text().contains(QStringLiteral("figures as of 12:00 → 12:07")),
             qPrintable(line->text()));
    QVERIFY2(line->text().contains(QStringLiteral("figures changed")), qPrintable(line->text()));

    QTest::mouseDClick(favourites->viewport(), Qt::LeftButton, {},
                       favourites->CellRect(col::RHome, second).center());
    QVERIFY2(line->text().endsWith(QStringLiteral("was not analysed: it is FINISH, and only a "
                                                  "match to come (SOON) or running (LIVE) is.")),
             qPrintable(line->text()));
  }

  // F1 and the "?" button open the legend, with the board's card pictured in both views.
  void theLegendOpensWithF1AndTheButton() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    QVERIFY(h.window->Legend() == nullptr);
    QTest::keyClick(h.window.get(), Qt::Key_F1);
    LegendDialog* legend = h.window->Legend();
    QVERIFY(legend != nullptr);
    QVERIFY(legend->isVisible());
    QCOMPARE(legend->objectName(), QStringLiteral("LegendDialog"));
    const QString html = legend->Html();
    QVERIFY(html.contains(QStringLiteral("card from the board")));
    for (const CardRegion& region : CardRegions())
      QVERIFY2(html.contains(QString::fromUtf8(region.name).toHtmlEscaped()), region.name);
    for (const char* code : {"W1", "X", "W2", "O2.5", "U2.5", "Bukm.", "People", "fuchsia", "lime",
                             "orange", "Zelko", "Score"})
      QVERIFY2(html.contains(QLatin1String(code)), code);
    // Both pictures, wider than a card for the numbers beside it.
    for (const char* picture : {"legend:card-market.png", "legend:card-score.png"}) {
      QVERIFY(html.contains(QLatin1String(picture)));
      const QImage image =
          legend->Browser()
              ->loadResource(QTextDocument::ImageResource, QUrl(QLatin1String(picture)))
              .value<QImage>();
      QVERIFY2(image.width() > CardView::kCardWidth, picture);
    }
    legend->close();
    QVERIFY(!legend->isVisible());

    QTest::mouseClick(h.Find<QAbstractButton>("LegendButton"), Qt::LeftButton);
    QVERIFY(legend->isVisible());
    QCOMPARE(h.window->Legend(), legend);

    // The place for the keyboard table.
    legend->SetKeyboardShortcutsHtml(QStringLiteral("<table><tr><td>F1</td></tr></table>"));
    QVERIFY(legend->Html().endsWith(QStringLiteral("<table><tr><td>F1</td></tr></table>")));
  }

  // Before a board is loaded, the legend shows a made-up card with every part filled.
  void theLegendHasASampleCardBeforeALogin() {
    LegendDialog legend(*images_);
    QVERIFY(legend.Html().contains(QStringLiteral("made-up card")));
    GridTable grid("RX2", Rx2Columns());
    const QImage numbered = CardPicture(grid, -1, CardMode::Market, *images_, true);
    const QImage plain = CardPicture(grid, -1, CardMode::Market, *images_, false);
    QVERIFY(numbered.width() > CardView::kCardWidth);
    QVERIFY(numbered.height() > plain.height());
    QVERIFY(CardPicture(grid, -1, CardMode::Score, *images_, false) != plain);
  }
};

QTEST_MAIN(GuidanceTest)
#include "guidance_test.moc"
