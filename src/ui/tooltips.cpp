/*
 * Builds the hover texts of grid cells. CellTooltip is the entry point: it checks bounds, lets a
 * cell's own hint win, and then picks a builder by grid name (SBX, LiveStatGrid, LiveGrid, or the
 * board grids RX, RX2 and RX3). For the board grids it wraps the row in BoardCells, and BoardTip
 * sends each column to a helper for its kind. Many tips end with ColourLines, which names the
 * cell's current colour and the other colours that place can take. Public helpers also name
 * colours and selections and format odds movement, the money badge and live statistics.
 */
#include "ui/tooltips.h"

#include <QHash>
#include <QStringList>
#include <initializer_list>
#include <string_view>

#include "grid/columns.h"

namespace zelko::ui {
namespace {

// One colour a place can take and what it means there; lists of these are passed as Meanings.
struct ColourMeaning {
  Color color;
  const char* meaning;
};
using Meanings = std::initializer_list<ColourMeaning>;

// Built from pointer and length, so the view need not end in a null.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the cell's colour means here, then the other colours the place can take.
QString ColourLines(Color now, Meanings meanings) {
  QString current;
  QStringList others;
  // Example: colour red with the status list gives "Colour: red — being played (LIVE)." and then
  // "Other colours here — grey: to come (SOON); black: over (FINISH); blue: called off (CANCEL)."
  for (const ColourMeaning& m : meanings) {
    const QString meaning = QString::fromUtf8(m.meaning);
    if (m.color == now) {
      current = QStringLiteral("Colour: %1 — %2.").arg(ColourName(now), meaning);
    } else {
      others << QStringLiteral("%1: %2").arg(ColourName(m.color), meaning);
    }
  }
  // A colour not in the list gets a bare "Colour: name." and every entry goes under the others.
  if (current.isEmpty()) current = QStringLiteral("Colour: %1.").arg(ColourName(now));
  // A list whose only entry matches the colour gives the single line.
  if (others.isEmpty()) return current;
  return current + QStringLiteral("\nOther colours here — ") + others.join(QStringLiteral("; ")) +
         QLatin1Char('.');
}

// Board grids: RX has the verdicts in 97 and 98, RX2 and RX3 in 112 and 113.
struct BoardCells {
  // A reference: a BoardCells is made inside CellTooltip and must not outlive the grid it reads.
  const GridTable& grid;
  int row;
  bool master;     // RX
  bool favourite;  // RX3

  QString Text(int column) const { return Q(grid.TextView(column, row)); }
  // The fallback text replaces an empty cell, so a sentence never has a gap.
  QString Or(int column, const char* empty) const {
    const QString t = Text(column);
    return t.isEmpty() ? QString::fromUtf8(empty) : t;
  }
  Color ColourOf(int column) const { return grid.CellColor(column, row); }
  // With the away name empty this reads "<home> – away side".
  QString Match() const {
    return QStringLiteral("%1 – %2").arg(Or(col::RHome, "home side"), Or(col::RAway, "away side"));
  }
};

// Matches the exact status words; any other text, the empty one included, gives "no status yet".
QString StatusInWords(const QString& status) {
  if (status == QLatin1String("SOON")) return QStringLiteral("the match has not started yet");
  if (status == QLatin1String("LIVE")) return QStringLiteral("the match is being played");
  if (status == QLatin1String("FINISH")) return QStringLiteral("the match is over");
  if (status == QLatin1String("CANCEL"))
    return QStringLiteral("the match is called off or postponed");
  return QStringLiteral("no status yet");
}

// For "O2.5" this gives "a bet on O2.5: 3 goals or more"; a code that SelectionInWords does not
// know gives an empty string.
QString VerdictInWords(const QString& verdict) {
  const QString words = SelectionInWords(verdict);
  return words.isEmpty() ? QString() : QStringLiteral("a bet on %1: %2").arg(verdict, words);
}

QString StatusTip(const BoardCells& b, int column) {
  // An empty status prints as "none".
  const QString status = b.Text(column);
  return QStringLiteral("Status: %1 — %2.\n")
             .arg(status.isEmpty() ? QStringLiteral("none") : status, StatusInWords(status)) +
         ColourLines(b.ColourOf(column), Meanings{{colors::kGrey, "to come (SOON)"},
                                                  {colors::kRed, "being played (LIVE)"},
                                                  {colors::kBlack, "over (FINISH)"},
                                                  {colors::kBlue, "called off (CANCEL)"}});
}

// Picks the text by status; outside LIVE, the minute column is read as the kick-off time.
QString MinuteTip(const BoardCells& b) {
  const QString minute = b.Text(col::R_Min);
  const QString status = b.Text(col::R_Status);
  if (status == QLatin1String("LIVE"))
    return QStringLiteral("Minute of play: %1.").arg(minute.isEmpty() ? "—" : minute);
  if (status == QLatin1String("CANCEL"))
    return QStringLiteral("%1 — the match is postponed; it will not be played at this time.")
        .arg(minute.isEmpty() ? QStringLiteral("Перенос") : minute);
  if (status == QLatin1String("FINISH"))
    return QStringLiteral("Kick-off was at %1; the match is over.").arg(minute);
  // Before kick-off, the minute cell comes first, then the RTime cell, then a dash.
  return QStringLiteral("Kick-off at %1. While the match runs this shows the minute of play.")
      .arg(minute.isEmpty() ? b.Or(col::RTime, "—") : minute);
}

QString ScoreTip(const BoardCells& b) {
  const QString score = b.Text(col::R_Score);
  QString line;
  if (score.isEmpty()) {
    line = QStringLiteral("No score yet.");
  } else if (score == QLatin1String("-")) {
    line = b.Text(col::R_Status) == QLatin1String("CANCEL")
               ? QStringLiteral("Score: - (the match is called off).")
               : QStringLiteral("Score: - (the match has not started).");
  } else if (score.contains(QLatin1Char('('))) {
    line = QStringLiteral(
               "Final score %1; in brackets the second score the service gives (the "
               "half-time score).")
               .arg(score.section(QLatin1Char(' '), 0, 0));
  } else {
    line = QStringLiteral("Score: %1 (home : away).").arg(score);
  }
  return line + QLatin1Char('\n') +
         ColourLines(b.ColourOf(col::R_Score),
                     Meanings{{colors::kFuchsia,
                               "the score changed at the last live refresh (a goal); the "
                               "balances around it wait for the next money refresh"},
                              {colors::kGrey, "running, no goal at the last live refresh"},
                              {colors::kSilver, "no live refresh has reached this match"}});
}

QString NextScoreTip(const BoardCells& b, int column) {
  // Any column other than hscore is taken as the away side's.
  const bool home = column == col::hscore;
  const QString side =
      b.Or(home ? col::RHome : col::RAway, home ? "the home side" : "the away side");
  const QString next = b.Text(column);
  if (next.isEmpty())
    return QStringLiteral(
               "The score if %1 scores next; empty after a goal until the figures "
               "are worked out again.")
        .arg(side);
  return QStringLiteral(
             "If %1 scores next the score becomes %2; below it, the bookmaker's "
             "balance at that score.")
      .arg(side, next);
}

// Shared by the three projection columns, since they colour their balances alike.
constexpr Meanings kBalanceColours{
    {colors::kLime, "positive, the bookmaker keeps money at that score"},
    {colors::kRed, "negative, the bookmaker pays out at that score"},
    {colors::kWhite, "no figure, or exactly 0"}};

QString ProjectionTip(const BoardCells& b, int column) {
  const QString value = b.Text(column);
  QString what;
  // rnow is the current score; home_plus the home side's next goal; any other column in the range
  // is taken as the away side's.
  if (column == col::rnow) {
    what = QStringLiteral("if the match ends at the current score");
  } else {
    const bool home = column == col::home_plus;
    const QString next = b.Text(home ? col::hscore : col::ascore);
    // The next score is added in brackets only when its cell has one, e.g. "if <home> scores next
    // (2:1)".
    what = QStringLiteral("if %1 scores next%2")
               .arg(b.Or(home ? col::RHome : col::RAway, home ? "the home side" : "the away side"),
                    next.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(next));
  }
  const QString caption = QString::fromUtf8(b.grid.Column(column).caption);
  QString head;
  if (value.isEmpty()) {
    head = QStringLiteral(
               "%1: no figure — the score changed; the balance %2 returns with the next "
               "money refresh or analysis.")
               .arg(caption, what);
  } else {
    head = QStringLiteral(
               "%1: %2 — the bookmaker's balance %3: the stakes it keeps from the "
               "losing selections minus what it pays the winning ones at their odds.")
               .arg(caption, value, what);
  }
  return head + QLatin1Char('\n') + ColourLines(b.ColourOf(column), kBalanceColours);
}

QString BalanceTip(const BoardCells& b, int column) {
  // The offset from s00 indexes kCorrectScores; BoardTip sends only s00..s04 here. An entry with
  // home 2 and away 1 prints as "2:1".
  const CorrectScore s = kCorrectScores[static_cast<std::size_t>(column - col::s00)];
  const QString score = QStringLiteral("%1:%2").arg(s.home).arg(s.away);
  return QStringLiteral(
             "Balance if the match ends %1: %2 — what the bookmaker keeps (+) or pays "
             "out (−) at that score, from the money and the odds (the Bukm. pass).\n")
             .arg(score, b.Or(column, "none")) +
         ColourLines(b.ColourOf(column),
                     Meanings{{colors::kLime, "the bookmaker keeps money"},
                              {colors::kRed, "the bookmaker pays out"},
                              {colors::kYellow, "the largest gain of the 15 scores"},
                              {colors::kFuchsia, "the largest loss of the 15 scores"}}) +
         QStringLiteral("\nA balance of 0 keeps the colour it had.");
}

QString ScoreLabelTip(int column) {
  // The offset from score00 indexes kScoreLabels; BoardTip calls this only for score00..score04 on
  // grids other than RX.
  const QString label = Q(kScoreLabels[static_cast<std::size_t>(column - col::score00)]);
  return QStringLiteral(
             "Correct score %1: below it, the bookmaker's balance if the match ends "
             "%1.")
      .arg(label);
}

// people selects the People explanation and its green mark; otherwise the Bukm. one with its red
// mark.
QString VerdictTip(const BoardCells& b, int column, bool people) {
  const QString verdict = b.Text(column);
  QString how;
  if (people) {
    how = QStringLiteral(
        "People: the verdict of the crowd's money alone, without odds. For each correct score "
        "it adds the money on the selections that win and takes away the money on those that "
        "lose; the verdict is the outcome on which every score of one kind comes out positive "
        "and every score of the opposite kind negative. When this pass finds nothing, People "
        "repeats the Bukm. verdict.");
  } else {
    how = QStringLiteral(
        "Bukm.: the verdict of the bookmaker's odds. For each correct score it takes what the "
        "bookmaker keeps from the losing selections minus what it pays the winning ones at "
        "their odds; the verdict is the outcome on which every score of one kind leaves the "
        "bookmaker ahead and every score of the opposite kind behind.");
  }
  QString head;
  if (verdict.isEmpty()) {
    head = QStringLiteral(
        "No verdict: the balances form none of the five patterns (W1, X, W2, O2.5, U2.5), or "
        "the match is no longer to come.");
  } else {
    head = QStringLiteral("Verdict %1 — recommends %2.").arg(verdict, VerdictInWords(verdict));
  }
  // Each list lives only as long as the call it is made for.
  const QString colours =
      people ? ColourLines(b.ColourOf(column), Meanings{{colors::kGreen, "a People verdict"},
                                                        {colors::kWhite, "no verdict"}})
             : ColourLines(b.ColourOf(column), Meanings{{colors::kRed, "a Bukm. verdict"},
                                                        {colors::kWhite, "no verdict"}});
  return head + QLatin1Char('\n') + how +
         QStringLiteral(
             "\nA match to come shows the current verdicts, a running match keeps those of its "
             "kick-off, a finished or cancelled one loses them at the next money refresh. When "
             "both agree before kick-off on more than $1000 of 1X2 money, a BigBet is sent.\n") +
         colours;
}

QString GroupLabelTip(int column) {
  if (column == col::m1x2)
    return QStringLiteral(
        "1X2: the match result — W1 the home side wins, X a draw, W2 the away "
        "side wins. Below: odds, share of the money and money of each.");
  static constexpr const char* kLines[] = {"0.5", "1.5", "2.5", "3.5", "4.5"};
  // Column m1x2+1 reads "0.5" and m1x2+5 reads "4.5"; the five group columns must follow m1x2 in
  // that order for the index to stay inside kLines. For "2.5" this says O2.5 wins with 3 goals or
  // more and U2.5 with 2 goals or fewer.
  const QString line = QString::fromLatin1(kLines[column - col::m1x2 - 1]);
  return QStringLiteral(
             "O/U %1: total goals over or under %1 — O%1 wins with %2, U%1 with %3. "
             "Below: odds, share of the money and money of each.")
      .arg(line, SelectionInWords(QLatin1Char('O') + line),
           SelectionInWords(QLatin1Char('U') + line));
}

QString MarketTip(const BoardCells& b, int column) {
  // Each selection has three columns in a row: odds, share, money. Column MarketFirst+7 gives
  // index 2, part 1, the share of the third selection.
  const int index = (column - col::MarketFirst) / 3;
  const int part = (column - col::MarketFirst) % 3;
  const SelectionColumns& sel = kSelections[static_cast<std::size_t>(index)];
  const QString code = QString::fromLatin1(sel.name);
  QString words = SelectionInWords(code);
  // The 1X2 wins use the team names when the row has them.
  if (index == kSelW1) words = QStringLiteral("%1 wins").arg(b.Or(col::RHome, "the home side"));
  if (index == kSelW2) words = QStringLiteral("%1 wins").arg(b.Or(col::RAway, "the away side"));
  const QString percent = b.Text(sel.percent);
  const QString money = b.Text(sel.money);
  // A share gets a "%" and money a "$"; empty cells show a dash.
  QString text = QStringLiteral("%1 — %2.\nOdds %3 · share of the money %4 · money %5.")
                     .arg(code, words, b.Or(sel.odds, "—"),
                          percent.isEmpty() ? QStringLiteral("—") : percent + QLatin1Char('%'),
                          money.isEmpty() ? QStringLiteral("—") : QLatin1Char('$') + money);
  static constexpr const char* kParts[] = {
      "This cell: the odds, what one dollar returns if it wins.",
      "This cell: its share of the market's money; above 100% more is on it than the market's "
      "reference sum (a StrangeBet when that is $1000 or more).",
      "This cell: the money staked on it, in dollars."};
  text += QLatin1Char('\n') + QString::fromUtf8(kParts[part]) + QLatin1Char('\n');
  const Color now = b.ColourOf(column);
  // Selections up to kSelW2 form the 1X2 market; X is marked above 30% and the two wins above 69%.
  const bool oneXTwo = index <= kSelW2;
  if (oneXTwo) {
    const char* over = index == kSelX ? "more than 30% of the 1X2 money is on it"
                                      : "more than 69% of the 1X2 money is on it";
    // Only the odds cell of a 1X2 selection adds the verdict reading to yellow.
    if (part == 0) {
      return text + ColourLines(now, Meanings{{colors::kWhite, "no mark"},
                                              {colors::kChartreuse, over},
                                              {colors::kYellow,
                                               "share above 100%, or the odds of a verdict on "
                                               "this selection"}});
    }
    return text + ColourLines(now, Meanings{{colors::kWhite, "no mark"},
                                            {colors::kChartreuse, over},
                                            {colors::kYellow, "share above 100%"}});
  }
  if (part == 0) {
    // Among the over and under odds, only R_25 and R_U25 carry the verdict colour.
    if (column == col::R_25 || column == col::R_U25)
      return text + ColourLines(now, Meanings{{colors::kYellow, "the odds of a verdict on it"}});
    return text + QStringLiteral("These odds carry no colour mark.");
  }
  if (part == 1) {
    return text + ColourLines(now, Meanings{{colors::kWhite, "no mark"},
                                            {colors::kSpringGreen, "share above 80%"},
                                            {colors::kYellow, "share above 100%"}});
  }
  // Only the money cell reaches this point; the over side gets the orange reading, the under side
  // none.
  const bool overSide = index % 2 == 1;  // O0.5, O1.5, ... sit at the odd places after W2
  if (overSide) {
    return text + ColourLines(now, Meanings{{colors::kWhite, "no mark"},
                                            {colors::kOrange,
                                             "more money on this Over than on the whole 1X2 "
                                             "market"}});
  }
  return text + QStringLiteral("This money carries no colour mark.");
}

QString TeamTip(const BoardCells& b, int column) {
  const bool home = column == col::RHome;
  // trimmed drops the trailing spaces left when the time or date is empty.
  QString text = QStringLiteral("%1: %2\n%3, kick-off %4 %5")
                     .arg(home ? QStringLiteral("Home side") : QStringLiteral("Away side"),
                          b.Or(column, "—"), b.Match(), b.Text(col::RTime), b.Text(col::RDate))
                     .trimmed();
  // The league's name comes from the hint of the flag cell in the same row.
  const std::string league = b.grid.CellHint(col::RFlag, b.row);
  if (!league.empty()) text += QStringLiteral("\n") + Q(league);
  if (b.favourite)
    text += QStringLiteral(
        "\nA double click analyses this favourite again (a match to come or "
        "running).");
  return text;
}

// Tests run in order and the first match wins; columns that no test claims fall through to
// "caption: text".
QString BoardTip(const BoardCells& b, int column) {
  if (column == col::RCh) {
    if (b.favourite)
      return QStringLiteral("A click removes %1 from the favourites.").arg(b.Match());
    // Outside RX3 the wording follows the checkbox: a picked match is offered for dropping, an
    // unpicked one for picking.
    const bool picked = b.grid.CellChecked(column, b.row);
    return QStringLiteral(
               "Favourite: %1. A click %2; favourites are listed on the Favorite page "
               "and written to report.html by SAVE.")
        .arg(picked ? QStringLiteral("yes") : QStringLiteral("no"),
             picked ? QStringLiteral("drops it") : QStringLiteral("picks this match"));
  }
  if (column == col::RFlag)
    return QStringLiteral("The flag of the league's country (a football when there is none).");
  if (column == col::RHome || column == col::RAway) return TeamTip(b, column);
  if (column == col::RDate) return QStringLiteral("Date: %1").arg(b.Text(column));
  if (column == col::RTime) return QStringLiteral("Kick-off: %1").arg(b.Text(column));
  if (column >= col::MarketFirst && column <= col::MarketLast) return MarketTip(b, column);
  if (column >= col::m1x2 && column <= col::m45) return GroupLabelTip(column);
  if (column == col::R_Score) return ScoreTip(b);
  if (column == col::R_Status) return StatusTip(b, column);
  if (column == col::R_Min) return MinuteTip(b);
  if (column >= col::home_plus && column <= col::awayplus) return ProjectionTip(b, column);
  if (column >= col::s00 && column <= col::s04) return BalanceTip(b, column);
  if (column == col::hscore || column == col::ascore) return NextScoreTip(b, column);
  if (column == col::update)
    return QStringLiteral(
        "Last Update: below it, the service's time of the latest market "
        "figures for this match.");
  if (column == col::last) {
    return QStringLiteral(
               "Figures as of %1, the service's time. A money refresh rewrites a match "
               "to come only when this time moves on.")
        .arg(b.Or(column, "— (none yet)"));
  }
  // RX carries its verdicts in rbet and rbet2; the other board grids use Bet, Bet2, BetLabel and
  // the score labels.
  if (b.master) {
    if (column == col::rbet) return VerdictTip(b, column, false);
    if (column == col::rbet2) return VerdictTip(b, column, true);
  } else {
    if (column >= col::score00 && column <= col::score04) return ScoreLabelTip(column);
    if (column == col::Bet) return VerdictTip(b, column, false);
    if (column == col::Bet2) return VerdictTip(b, column, true);
    if (column == col::BetLabel)
      return QStringLiteral(
          "The two verdicts below: Bukm. (left, on red) from the bookmaker's "
          "odds, People (right, on green) from the crowd's money.");
  }
  // The offset from HiddenFeedFirst indexes kHiddenFeedNames.
  if (column >= col::HiddenFeedFirst && column <= col::HiddenFeedLast)
    return QStringLiteral("Feed value %1: %2")
        .arg(Q(kHiddenFeedNames[static_cast<std::size_t>(column - col::HiddenFeedFirst)]),
             b.Text(column));
  return QString::fromUtf8(b.grid.Column(column).caption) + QStringLiteral(": ") + b.Text(column);
}

// The head describing the whole StrangeBet is the same for every column; a line about the hovered
// column follows it.
QString SbxTip(const GridTable& g, int column, int row) {
  auto text = [&](int c) { return Q(g.TextView(c, row)); };
  const QString bet = text(col::sbx::Bet);
  QString head = QStringLiteral(
                     "StrangeBet: $%1 on %2 at odds %3 in %4 – %5 (kick-off %6), listed at %7.\n"
                     "A StrangeBet is a selection with more money on it than its market's "
                     "reference sum (a share above 100%) and at least $1000.")
                     .arg(text(col::sbx::Sum), bet, text(col::sbx::Odd), text(col::sbx::Home),
                          text(col::sbx::Away), text(col::sbx::Time), text(col::sbx::TimeBet));
  QString what;
  switch (column) {
    case col::sbx::Flag:
      what = QStringLiteral("The flag of the league's country.");
      break;
    case col::sbx::Time:
      what = QStringLiteral("Kick-off time.");
      break;
    case col::sbx::Home:
    case col::sbx::Away:
      what = QStringLiteral("The teams.");
      break;
    case col::sbx::Bet: {
      // Maps the service's words to selection codes; an unknown word is kept as it is, and
      // SelectionInWords then gives an empty description.
      static const QHash<QString, QString> kCodes{{QStringLiteral("WIN1"), QStringLiteral("W1")},
                                                  {QStringLiteral("DRAW"), QStringLiteral("X")},
                                                  {QStringLiteral("WIN2"), QStringLiteral("W2")}};
      const QString code = kCodes.value(bet, bet);
      what = QStringLiteral("The selection: %1 — %2.").arg(bet, SelectionInWords(code));
      break;
    }
    case col::sbx::Odd:
      what = QStringLiteral("Its odds at the time.");
      break;
    case col::sbx::Sum:
      what = QStringLiteral("The money staked on it, in dollars.");
      break;
    case col::sbx::TimeBet:
      what = QStringLiteral("When the monitor found it (hh:mm, this computer's clock).");
      break;
    default:
      what = QString::fromUtf8(g.Column(column).caption);
      break;
  }
  return head + QLatin1Char('\n') + what;
}

QString LiveStatTip(const GridTable& g, int column, int row) {
  auto text = [&](int c) { return Q(g.TextView(c, row)); };
  // The shared head names the goal's event, teams, score, minute and kick-off; some columns add
  // one line.
  QString head = QStringLiteral("%1 — %2 – %3 %4 at %5 (kick-off %6). Newest goal on top.")
                     .arg(text(col::stat::Event), text(col::stat::Home), text(col::stat::Away),
                          text(col::stat::Score), text(col::stat::Min), text(col::stat::Time));
  switch (column) {
    case col::stat::Score:
      return head + QStringLiteral("\nThe score after the goal.");
    case col::stat::Min:
      return head + QStringLiteral("\nThe minute of play.");
    case col::stat::Time:
      return head + QStringLiteral("\nKick-off time.");
    case col::stat::Event:
      return head + QStringLiteral("\nWho scored.");
    default:
      return head;
  }
}

QString LiveGridTip(const GridTable& g, int column, int row) {
  auto text = [&](int c) { return Q(g.TextView(c, row)); };
  QString head = QStringLiteral("%1 – %2 %3, minute %4 (kick-off %5).")
                     .arg(text(col::live::Home), text(col::live::Away), text(col::live::Score),
                          text(col::live::Min), text(col::live::Time));
  // Read once; only the team and score cells use it.
  const Color now = g.CellColor(column, row);
  switch (column) {
    case col::live::Home:
    case col::live::Away:
      return head + QLatin1Char('\n') +
             ColourLines(now, Meanings{{colors::kWhite, "no goal at the last refresh"},
                                       {colors::kYellow, "this side scored at the last refresh"}});
    case col::live::Score:
      return head + QLatin1Char('\n') +
             ColourLines(now, Meanings{{colors::kMaroon, "unchanged at the last refresh"},
                                       {colors::kRed, "changed at the last refresh"}});
    case col::live::W1:
    case col::live::D:
    case col::live::W2:
      return head + QStringLiteral("\nOdds of %1 when the match entered the live list.")
                        .arg(QString::fromUtf8(g.Column(column).caption));
    default: {
      const ColumnSpec& spec = g.Column(column);
      // The header hint, when set, names the column better than its short caption.
      const char* name = spec.headerHint[0] != '\0' ? spec.headerHint : spec.caption;
      return head + QLatin1Char('\n') + QString::fromUtf8(name) + QStringLiteral(": ") +
             text(column);
    }
  }
}

}  // namespace

// Named colours get words, other system colours a generic phrase, and anything else a hex code.
QString ColourName(Color color) {
  switch (color) {
    case colors::kRed:
      return QStringLiteral("red");
    case colors::kLime:
      return QStringLiteral("lime");
    case colors::kGreen:
      return QStringLiteral("green");
    case colors::kYellow:
      return QStringLiteral("yellow");
    case colors::kWhite:
      return QStringLiteral("white");
    case colors::kBlack:
      return QStringLiteral("black");
    case colors::kGrey:
      return QStringLiteral("grey");
    case colors::kFuchsia:
      return QStringLiteral("fuchsia");
    case colors::kBlue:
      return QStringLiteral("blue");
    case colors::kMaroon:
      return QStringLiteral("maroon");
    case colors::kSpringGreen:
      return QStringLiteral("spring green");
    case colors::kChartreuse:
      return QStringLiteral("chartreuse");
    case colors::kOrange:
      return QStringLiteral("orange");
    case colors::kNavy:
      return QStringLiteral("navy");
    case colors::kPurple:
      return QStringLiteral("purple");
    case colors::kSilver:
      return QStringLiteral("silver");
    case colors::kWindow:
      return QStringLiteral("the window colour (no mark)");
    case colors::kActiveCaption:
      return QStringLiteral("the caption colour");
    case colors::kScrollBar:
      return QStringLiteral("the selection colour");
    default:
      break;
  }
  if (colors::IsSystemColor(color)) return QStringLiteral("a theme colour");
  // The low byte prints first: 0x0000FF gives "#ff0000", and 0x123456 gives "#563412".
  return QStringLiteral("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString SelectionInWords(const QString& code) {
  if (code == QLatin1String("W1")) return QStringLiteral("the home side wins");
  if (code == QLatin1String("X")) return QStringLiteral("a draw");
  if (code == QLatin1String("W2")) return QStringLiteral("the away side wins");
  // Accepts only four-character codes such as "O2.5"; "O10.5" has five characters and gets an
  // empty result.
  if (code.size() == 4 && (code[0] == QLatin1Char('O') || code[0] == QLatin1Char('U')) &&
      code[2] == QLatin1Char('.') && code[3] == QLatin1Char('5') && code[1].isDigit()) {
    const int line = code[1].digitValue();
    if (code[0] == QLatin1Char('O')) {
      if (line == 0) return QStringLiteral("at least one goal");
      // Over n.5 needs n+1 goals: O2.5 gives "3 goals or more". Under n.5 allows n: U2.5 gives "2
      // goals or fewer".
      return QStringLiteral("%1 goals or more").arg(line + 1);
    }
    if (line == 0) return QStringLiteral("no goal at all");
    if (line == 1) return QStringLiteral("one goal at most");
    return QStringLiteral("%1 goals or fewer").arg(line);
  }
  // Any other code gets an empty string, which callers test for.
  return {};
}

QString OddsInThousandthsText(std::int32_t thousandths) {
  // Two decimals at least, a third only where the odds have one.
  const int decimals = thousandths % 10 != 0 ? 3 : 2;
  return QString::number(static_cast<double>(thousandths) / 1000.0, 'f', decimals);
}

QString MovementTip(const history::SelectionMovement& movement, const QString& code) {
  // Without opening odds there is no tip at all.
  if (movement.opening <= 0) return {};
  QString text =
      QStringLiteral("Opening odds of %1: %2").arg(code, OddsInThousandthsText(movement.opening));
  // The word follows the sign of change: −4.2 gives "-4.2% (shortened)" and 3 gives "+3.0%
  // (drifted)". The minus comes from the number itself, and the plus is added.
  if (movement.odds > 0) {
    const QString way = movement.change < 0   ? QStringLiteral("shortened")
                        : movement.change > 0 ? QStringLiteral("drifted")
                                              : QStringLiteral("unchanged");
    text += QStringLiteral(" · now %1, %2%3% (%4).")
                .arg(OddsInThousandthsText(movement.odds),
                     movement.change > 0 ? QStringLiteral("+") : QString(),
                     QString::number(movement.change, 'f', 1), way);
  } else {
    text += QStringLiteral(" · no odds now.");
  }
  text += QStringLiteral(
              "\nMoney added: $%1 since the previous figures, $%2 in the last 15 "
              "minutes, $%3 in the last hour.")
              .arg(movement.addedSincePrevious)
              .arg(movement.added15)
              .arg(movement.added60);
  // The steam line is added only when the movement carries the flag.
  if (movement.steam) {
    text += QStringLiteral(
        "\nSteam: the odds shortened fast while its share of the market's money rose.");
  }
  return text;
}

// Both sums print as whole dollars, with no separators.
QString MoneyBadgeTip(std::int64_t added, std::int64_t before) {
  return QStringLiteral(
             "$%1 added to this match's markets in the last 15 minutes, on $%2 before them.\n"
             "The badge shows when at least $1000 and a tenth of what the match held arrive "
             "within 15 minutes.")
      .arg(added)
      .arg(before);
}

QString LiveStatisticsTip(const GridTable& liveGrid, int liveRow) {
  // A row outside the live grid gives an empty tip.
  if (liveRow < 0 || liveRow >= liveGrid.RowCount()) return {};
  struct Statistic {
    int column;
    const char* name;
  };
  static constexpr Statistic kStatistics[] = {
      {col::live::Pos, "Ball possession"},    {col::live::Danger, "Dangerous attacks"},
      {col::live::ShotOn, "Shots on target"}, {col::live::ShotOff, "Shots off target"},
      {col::live::Yellow, "Yellow cards"},    {col::live::Red, "Red cards"},
      {col::live::Corners, "Corners"}};
  // The minute comes first, then the seven statistics in table order, with a dash for each empty
  // cell.
  QString text = QStringLiteral("Live statistics (home:away), minute %1:")
                     .arg(Q(liveGrid.TextView(col::live::Min, liveRow)));
  for (const Statistic& s : kStatistics) {
    const QString value = Q(liveGrid.TextView(s.column, liveRow));
    text += QStringLiteral("\n%1: %2")
                .arg(QString::fromUtf8(s.name), value.isEmpty() ? QStringLiteral("—") : value);
  }
  return text;
}

QString CellTooltip(const GridTable& grid, int column, int row) {
  // Out-of-range cells give an empty tip.
  if (row < 0 || row >= grid.RowCount() || column < 0 || column >= grid.ColumnCount()) return {};
  const std::string hint = grid.CellHint(column, row);
  // A non-empty hint set on the cell replaces every built tip.
  if (!hint.empty()) return QString::fromStdString(hint);
  const std::string& name = grid.Name();
  if (name == "SBX") return SbxTip(grid, column, row);
  if (name == "LiveStatGrid") return LiveStatTip(grid, column, row);
  if (name == "LiveGrid") return LiveGridTip(grid, column, row);
  if (name == "RX" || name == "RX2" || name == "RX3") {
    // RX is the master grid, RX3 the favourites, and RX2 neither.
    const BoardCells b{grid, row, name == "RX", name == "RX3"};
    return BoardTip(b, column);
  }
  // Grids with any other name get no tip.
  return {};
}

}  // namespace zelko::ui
