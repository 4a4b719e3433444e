// The window at 150 % and 200 % (QT_SCALE_FACTOR, set per run by CTest): the pictures hold the
// screen's pixels, the flags are drawn from a larger source rather than blown up, the cards'
// texts keep their places, and a picture of the window grows with the scale. Pictures of each
// run are left in ZELKO_HIDPI_SHOTS when it names a folder.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "grid/columns.h"
#include "grid/flags.h"
#include "ui/card_view.h"
#include "ui/grid_model.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/window_harness.h"

using namespace zelko;
using namespace zelko::ui;

namespace {

// Long names of real clubs and leagues with flags of fine detail.
struct Match {
  const char* league;
  const char* home;
  const char* away;
};
constexpr Match kMatches[] = {
    {"Brazil. Serie A", "Atletico Mineiro", "Vasco da Gama"},
    {"Germany. Bundesliga", "Borussia Monchengladbach", "Eintracht Frankfurt"},
    {"England. Premier League", "Wolverhampton Wanderers", "Nottingham Forest"},
    {"Spain. Primera", "Deportivo Alaves", "Rayo Vallecano"},
    {"Mexico. Liga MX", "Club Universidad Nacional", "Deportivo Toluca"},
    {"Portugal. Primeira Liga", "Vitoria Guimaraes", "Gil Vicente"},
};

std::string TodayReply() {
  std::vector<zelko::test::DayMatch> day;
  for (const Match& match : kMatches) {
    zelko::test::DayMatch m = zelko::test::PlainMatch(static_cast<int>(day.size()));
    m.league = match.league;
    m.home = match.home;
    m.away = match.away;
    m.vr = std::to_string(12 + day.size()) + ":30";
    m.s1 = "125000>>6000>>2.10>>";
    m.sx = "85000>>3000>>3.20>>";
    m.s2 = "95000>>2000>>3.60>>";
    m.fsum = "25000";
    day.push_back(m);
  }
  return zelko::test::TodayReply(day);
}

// Blocks of scale x scale pixels that are not all one colour: none in a picture blown up from
// a smaller one, many in one drawn at the screen's pixels.
int MixedBlocks(const QImage& image, int block) {
  int mixed = 0;
  for (int y = 0; y + block <= image.height(); y += block) {
    for (int x = 0; x + block <= image.width(); x += block) {
      const QRgb first = image.pixel(x, y);
      bool same = true;
      for (int dy = 0; dy < block && same; ++dy)
        for (int dx = 0; dx < block && same; ++dx) same = image.pixel(x + dx, y + dy) == first;
      if (!same) ++mixed;
    }
  }
  return mixed;
}

}  // namespace

class HiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir::setCurrent(dir_.path()));
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    scale_ = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    QVERIFY2(scale_ > 1, "run with QT_SCALE_FACTOR above 1");
    QCOMPARE(qApp->devicePixelRatio(), scale_);
    shots_ = qEnvironmentVariable("ZELKO_HIDPI_SHOTS");
  }

  void thePicturesHoldTheScreensPixels() {
    const ImageLists images;
    QCOMPARE(images.Scale(), scale_);
    const int side = qCeil(16 * scale_);
    for (ImageList list : {ImageList::Flags, ImageList::Tabs, ImageList::Tools}) {
      for (int i = 0; i < images.Count(list); ++i) {
        const QPixmap& p = images.Image(list, i);
        if (p.isNull()) continue;
        QCOMPARE(p.devicePixelRatio(), scale_);
        QCOMPARE(p.size(), QSize(side, side));
        QCOMPARE(p.deviceIndependentSize().toSize(), QSize(16, 16));
      }
    }
    // At 100 % the same lists keep the flag package's 16 x 16 pictures.
    const ImageLists plain(1.0);
    QCOMPARE(plain.Image(ImageList::Flags, 1).size(), QSize(16, 16));
    QCOMPARE(plain.Image(ImageList::Flags, 1).devicePixelRatio(), 1.0);
  }

  void theFlagsComeFromALargerSource() {
    const ImageLists images;
    const ImageLists plain(1.0);
    for (const char* country : {"Brazil", "England", "Germany", "Mexico", "Portugal", "UEFA"}) {
      int index = -1;
      for (int i = 1; i < ImageLists::kFlagCount; ++i) {
        if (FlagCountry(i) == country) index = i;
      }
      QVERIFY2(index > 0, country);
      const QImage large = images.Image(ImageList::Flags, index).toImage();
      // The 16 x 16 picture blown up to the same pixels, as Qt would draw it without a source.
      const QImage blown = plain.Image(ImageList::Flags, index)
                               .toImage()
                               .scaled(large.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(large.format());
      QVERIFY2(large != blown, country);
      // Nor is it the small picture smoothed out: it is drawn from the larger one.
      const QImage smoothed =
          plain.Image(ImageList::Flags, index)
              .toImage()
              .scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(large.format());
      QVERIFY2(large != smoothed, country);
      if (scale_ == 2) {
        // Every 2 x 2 block of a blown-up flag is one colour; a drawn one has edges inside.
        QCOMPARE(MixedBlocks(blown, 2), 0);
        QVERIFY2(MixedBlocks(large, 2) > 10, country);
      }
    }
  }

  void theBoardIsDrawnWholeAtTheScale() {
    const ImageLists images;
    zelko::test::WindowHarness<> h(images, {TodayReply()});
    MainForm& form = *h.form;
    MainWindow& window = *h.window;
    QVERIFY(h.ShowExposed());
    const QImage login = window.grab().toImage();
    QCOMPARE(login.size(), (QSizeF(window.size()) * scale_).toSize());
    Save(login, "login");

    h.LogIn();
    QCOMPARE(form.PageActive(), 1);
    QVERIFY(h.platform->messages.empty());
    QVERIFY(h.platform->errors.empty());
    const int rows = static_cast<int>(std::size(kMatches));
    QCOMPARE(form.RX2().RowCount(), rows);
    QTest::qWait(100);

    CardView* board = window.WorkBoard();
    // Every card is as wide as its places and no wider than the board shows.
    QVERIFY(board->viewport()->width() >= CardView::kCardWidth);
    for (int row = 0; row < rows; ++row) {
      // The teams' names keep every letter: none is cut at this scale.
      for (int column : {col::RHome, col::RAway}) {
        QCOMPARE(board->ShownText(column, row),
                 QString::fromStdString(form.RX2().CellText(column, row)));
      }
    }

    const QImage work = window.grab().toImage();
    QCOMPARE(work.size(), (QSizeF(window.size()) * scale_).toSize());
    QCOMPARE(work.devicePixelRatio(), scale_);
    Save(work, "work_market");

    // The flag on the first card, as drawn on the screen: at 200 % from the larger source.
    const QRect flagPlace = board->CellRect(col::RFlag, 0);
    QVERIFY(flagPlace.isValid());
    const QPoint origin = board->viewport()->mapTo(&window, flagPlace.topLeft());
    const QRect physical(QPointF(origin * scale_).toPoint(),
                         (QSizeF(flagPlace.size()) * scale_).toSize());
    const QImage flag = work.copy(physical);
    QVERIFY(!flag.isNull());
    if (scale_ == 2) QVERIFY(MixedBlocks(flag, 2) > 10);
  }

 private:
  void Save(const QImage& image, const char* name) const {
    if (shots_.isEmpty()) return;
    QDir().mkpath(shots_);
    image.save(QStringLiteral("%1/%2@%3.png").arg(shots_, QLatin1String(name)).arg(scale_));
  }

  QTemporaryDir dir_;
  qreal scale_ = 1;
  QString shots_;
};

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
