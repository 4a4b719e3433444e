/*
 * Renders the board's legend as rich text in a browser that serves its own pictures. ShowCard
 * draws two pictures of one card, in the market view and the score view, into the browser's
 * picture table and then rebuilds the page; SetKeyboardShortcutsHtml also rebuilds it. Html() puts
 * the sections together in a fixed order from small table builders, and its img tags name the same
 * URLs the table is keyed by. Each rebuild replaces the whole text while keeping the reader's
 * scroll position.
 */
#include "ui/legend_dialog.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "grid/columns.h"
#include "ui/card_marks.h"
#include "ui/card_picture.h"
#include "ui/color_map.h"
#include "ui/tooltips.h"

namespace zelko::ui {
namespace {

const QUrl kMarketPicture(QStringLiteral("legend:card-market.png"));
const QUrl kScorePicture(QStringLiteral("legend:card-score.png"));

// The browser's pictures are the legend's own: a resource added to its document would go
// with the next setHtml.
class LegendBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  // The pictures keyed by the URL written in the page's img tags; ShowCard overwrites both entries
  // each time it is called.
  QHash<QUrl, QImage> pictures;

  // The document asks for each img by its URL. A picture in the table is returned as it is, and
  // anything else goes to the ordinary QTextBrowser lookup.
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::ImageResource) {
      const auto found = pictures.constFind(name);
      if (found != pictures.constEnd()) return *found;
    }
    return QTextBrowser::loadResource(type, name);
  }
};

// Converts UTF-8 text to HTML-escaped text, so an "&" or "<" in a region's name or meaning shows
// as itself instead of being read as markup.
QString Esc(const char* text) {
  return QString::fromUtf8(text).toHtmlEscaped();
}

// One table row per region shown in the mode (number, name, meaning), in the order RegionsShownIn
// gives. Regions in `skip` are left out, compared by pointer; Html passes the market view's
// regions when listing the score view, so a region shared by both views is explained only once.
QString RegionRows(CardMode mode, const std::vector<const CardRegion*>& skip) {
  QString rows;
  for (const CardRegion* region : RegionsShownIn(mode)) {
    if (std::find(skip.begin(), skip.end(), region) != skip.end()) continue;
    rows += QStringLiteral("<tr><td align=center><b>%1</b></td><td><b>%2</b></td><td>%3</td></tr>")
                .arg(region->number)
                .arg(Esc(region->name), Esc(region->meaning));
  }
  return rows;
}

// One row of the colour table. The same colour can appear in several rows (kRed has three), one
// for each place it marks.
struct ColourRow {
  Color color;
  const char* where;
  const char* meaning;
};

// The swatch cell takes its background from the colour's QColor name, and the second column shows
// ColourName's wording, escaped. The rows are printed in the order of kRows.
QString ColourTable() {
  static constexpr ColourRow kRows[] = {
      {colors::kLime, "balances (home+, now, away+, the 15 scores)",
       "the bookmaker keeps money at that score"},
      {colors::kRed, "balances", "the bookmaker pays out at that score"},
      {colors::kRed, "Status", "LIVE: the match is being played"},
      {colors::kRed, "Bukm. verdict", "a verdict from the bookmaker's odds"},
      {colors::kGreen, "People verdict", "a verdict from the crowd's money"},
      {colors::kYellow, "score balances", "the largest gain of the 15 scores"},
      {colors::kYellow, "odds", "the odds of a verdict"},
      {colors::kYellow, "share and 1X2 cells", "more than 100% of the market's money"},
      {colors::kFuchsia, "score balances", "the largest loss of the 15 scores"},
      {colors::kFuchsia, "Score", "a goal at the last live refresh"},
      {colors::kChartreuse, "1X2 odds, share, money",
       "more than 69% of the 1X2 money on W1 or W2, more than 30% on X"},
      {colors::kSpringGreen, "Over/Under share", "more than 80% of that market's money"},
      {colors::kOrange, "Over money", "more money on the Over than on the whole 1X2 market"},
      {colors::kGrey, "Status; Score", "SOON, to come; a running score without a goal"},
      {colors::kBlack, "Status", "FINISH: the match is over"},
      {colors::kBlue, "Status", "CANCEL: called off or postponed"},
      {colors::kWhite, "market and balance cells", "no mark"},
  };
  QString rows;
  for (const ColourRow& row : kRows) {
    rows += QStringLiteral(
                "<tr><td bgcolor=\"%1\" width=28>&nbsp;</td><td>%2</td><td>%3</td>"
                "<td>%4</td></tr>")
                .arg(ToQColor(row.color).name(), ColourName(row.color).toHtmlEscaped(),
                     Esc(row.where), Esc(row.meaning));
  }
  return QStringLiteral(
             "<table cellpadding=3 cellspacing=0 border=1>"
             "<tr><th></th><th>Colour</th><th>Where</th><th>Means</th></tr>%1"
             "</table>")
      .arg(rows);
}

// One row for each of the five verdict codes, each with the wording SelectionInWords gives for it.
QString VerdictTable() {
  static constexpr const char* kCodes[] = {"W1", "X", "W2", "O2.5", "U2.5"};
  QString rows;
  for (const char* code : kCodes) {
    rows += QStringLiteral("<tr><td align=center><b>%1</b></td><td>%2</td></tr>")
                .arg(QString::fromLatin1(code), SelectionInWords(QString::fromLatin1(code)));
  }
  return QStringLiteral(
             "<table cellpadding=3 cellspacing=0 border=1>"
             "<tr><th>Code</th><th>Recommends a bet on</th></tr>%1</table>")
      .arg(rows);
}

// The marks the market's movement puts on a card, beside (never in) its cells.
QString MovementSection() {
  // A blank table cell painted in the arrow colour of a move, used as the swatch for that mark.
  const auto swatch = [](OddsMove move) {
    return QStringLiteral("<td bgcolor=\"%1\" width=28>&nbsp;</td>").arg(ArrowColour(move).name());
  };
  // The order of the arg calls matters, because each one fills the lowest marker still left. The
  // first fills every %1 with kArrowPercent, the three-argument call fills %2 to %4, and the last
  // two fill %5 and %6.
  return QStringLiteral(
             "<h2>Movement</h2><p>The monitor remembers the day's odds and money. A small "
             "triangle in the top right corner of an odds cell tells that those odds moved at "
             "least %1% from the opening (the first odds the monitor saw that day):</p>"
             "<table cellpadding=3 cellspacing=0 border=1>"
             "<tr><th></th><th>Mark</th><th>Means</th></tr>"
             "<tr>%2<td>green, pointing down</td><td>shortened: the odds fell %1% or more since "
             "the opening (money came in on it)</td></tr>"
             "<tr>%3<td>red, pointing up</td><td>drifted: the odds rose %1% or more since the "
             "opening</td></tr>"
             "<tr><td bgcolor=\"%4\" width=28>&nbsp;</td><td>+$N, top right of the card</td>"
             "<td>$N arrived on the match's markets in the last 15 minutes: at least $%5 and "
             "at least %6% of what the match held before</td></tr></table>"
             "<p>An odds cell's tooltip gives its opening odds, the change, the money added "
             "since the previous figures, in the last 15 minutes and in the last hour, and "
             "steam (odds shortening fast while the money's share rises). A live card's score "
             "gives the match's live statistics.</p>")
      .arg(kArrowPercent)
      .arg(swatch(OddsMove::Shortened), swatch(OddsMove::Drifted), BadgeColour().name())
      .arg(kBadgeLeast)
      .arg(kBadgeShare);
}

}  // namespace

// Clicked links do not navigate, because open-links is off, and the Close button's rejected signal
// closes the dialog.
LegendDialog::LegendDialog(const ImageLists& images, QWidget* parent)
    : QDialog(parent), images_(images), browser_(new LegendBrowser(this)) {
  setObjectName(QStringLiteral("LegendDialog"));
  setWindowTitle(QStringLiteral("ZELKO — how to read the board"));
  browser_->setObjectName(QStringLiteral("LegendText"));
  browser_->setOpenLinks(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addWidget(buttons);
  resize(1080, 720);
  // A grid with RX2 columns and no rows, so that row -1 is outside it and the first pictures show
  // the made-up match, with realCard_ false.
  GridTable none("RX2", Rx2Columns());
  ShowCard(none, -1);
}

// realCard_ is true only when `row` lies inside the board, and it picks the wording of the first
// paragraph. browser_ is created as a LegendBrowser in the constructor, which is what the cast
// here relies on.
void LegendDialog::ShowCard(const GridTable& board, int row) {
  realCard_ = row >= 0 && row < board.RowCount();
  auto* browser = static_cast<LegendBrowser*>(browser_);
  browser->pictures[kMarketPicture] = CardPicture(board, row, CardMode::Market, images_, true);
  browser->pictures[kScorePicture] = CardPicture(board, row, CardMode::Score, images_, true);
  Rebuild();
}

// An empty string removes the Keyboard section at the next rebuild, because Html adds it only when
// the string is not empty.
void LegendDialog::SetKeyboardShortcutsHtml(const QString& html) {
  shortcutsHtml_ = html;
  Rebuild();
}

// The market view's regions are collected first so that the score view's table can skip them.
QString LegendDialog::Html() const {
  const std::vector<const CardRegion*> market = RegionsShownIn(CardMode::Market);
  QString html;
  html += QStringLiteral(
              "<h2>Reading a card</h2><p>Every match of the work board is a card. "
              "Hover over any part of a card to read it in words with its figures. "
              "The numbers on this %1 are explained below.</p>")
              .arg(realCard_ ? QStringLiteral("card from the board")
                             : QStringLiteral("made-up card (no board is loaded yet)"));
  // The src is the same URL string that keys the picture table, so loadResource finds the picture
  // drawn by ShowCard.
  html += QStringLiteral("<p><img src=\"%1\"></p>").arg(kMarketPicture.toString());
  html += QStringLiteral(
              "<table cellpadding=3 cellspacing=0 border=1>"
              "<tr><th>#</th><th>Part</th><th>What it tells</th></tr>%1</table>")
              .arg(RegionRows(CardMode::Market, {}));

  html += QStringLiteral(
      "<h2>The two views</h2><p><b>Zelko</b> (the market view, above) shows the six markets: "
      "the odds, the share of the money and the money of each of the 13 selections. "
      "<b>Score</b> shows instead the 15 correct scores with the bookmaker's balance at each, "
      "and the scores after the next home or away goal:</p>");
  html += QStringLiteral("<p><img src=\"%1\"></p>").arg(kScorePicture.toString());
  html += QStringLiteral(
              "<table cellpadding=3 cellspacing=0 border=1>"
              "<tr><th>#</th><th>Part</th><th>What it tells</th></tr>%1</table>")
              .arg(RegionRows(CardMode::Score, market));

  html += QStringLiteral(
      "<h2>Balances</h2><p>A balance is what the bookmaker keeps if the match ends with a given "
      "score: the money staked on the selections that lose at that score, minus what it pays "
      "out on the selections that win (their money times the odds, less the stake). Positive "
      "(lime): the crowd loses at that score; negative (red): the crowd wins. home+, now and "
      "away+ read the balance of the score after a home goal, of the current score and after "
      "an away goal.</p>");

  html += QStringLiteral(
      "<h2>Verdicts</h2><p>Two passes over the 15 scores look for one pattern: every score of "
      "one outcome on one side of zero and every score of the opposite outcome on the other "
      "side.</p><ul>"
      "<li><b>Bukm.</b> (on red) works from the bookmaker's odds: the balances above. W1 means "
      "every home win leaves the bookmaker ahead and every draw or away win behind.</li>"
      "<li><b>People</b> (on green) works from the crowd's money alone, without odds: per score, "
      "the money on the winning selections minus the money on the losing ones. When this pass "
      "finds nothing, People repeats the Bukm. verdict.</li></ul>"
      "<p>A match to come shows the current verdicts, a running match keeps those it had at "
      "kick-off, a finished or cancelled one loses them at the next money refresh. When both "
      "agree before kick-off on a match with more than $1000 of 1X2 money, the monitor sends a "
      "BigBet to the service.</p>");
  html += VerdictTable();
  html += QStringLiteral(
      "<p>W1, X and W2 are the 1X2 market (home win, draw, away win); O and U are Over and "
      "Under a number of goals, so O2.5 is three goals or more and U2.5 two or fewer. The odds "
      "of a verdict's selection turn yellow.</p>");

  html += QStringLiteral("<h2>Colours</h2>") + ColourTable();
  html += MovementSection();

  html += QStringLiteral(
      "<h2>Around the board</h2><ul>"
      "<li><b>Refresh Money N sec.</b> and <b>LIVE Refresh from N sec.</b> count down to the "
      "next money refresh (every 300 seconds: odds, shares, money, balances, verdicts) and "
      "live refresh (every 60 seconds: scores, minutes, goals). A click on one pauses or "
      "resumes it.</li>"
      "<li><b>StrangeBets</b> lists selections with more money on them than their market's "
      "reference sum (a share above 100%) and at least $1000, newest on top; they are found "
      "when a match is analysed.</li>"
      "<li><b>LIVE</b> lists the goals of the matches on the board, newest on top.</li>"
      "<li>The filter bar: <b>Status</b> boxes and <b>Money &gt;</b> choose the matches shown "
      "(the 1X2 money at least that much); <b>Sort</b> orders them; <b>Auto Update Score</b> "
      "analyses a match again after a goal.</li>"
      "<li><b>Find</b> (Ctrl+K) shows only the matches whose teams or league hold every word "
      "typed, in any case and with or without accents; <b>League</b> shows one league, each "
      "listed with its number of matches. Both empty: every match the filter bar keeps.</li>"
      "<li>A favourite's card (the Favorite page) is analysed again by a double click; "
      "<b>SAVE</b> writes the favourites to report.html.</li></ul>");

  if (!shortcutsHtml_.isEmpty()) html += QStringLiteral("<h2>Keyboard</h2>") + shortcutsHtml_;
  return html;
}

// Saves the vertical scroll value before the text is replaced and sets it back afterwards, so a
// reader keeps their place when the card or the shortcuts change.
void LegendDialog::Rebuild() {
  const int scroll = browser_->verticalScrollBar()->value();
  browser_->setHtml(Html());
  browser_->verticalScrollBar()->setValue(scroll);
}

}  // namespace zelko::ui
