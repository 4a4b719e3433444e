/*
 * Makes text from the network and the grids printable on a terminal, lays out the board and event
 * lines, and runs the watch mode. ForEachTerminalUnit walks text as grapheme clusters and visible
 * escapes; TerminalText, DisplayWidth and Fit all build on it, so escaping, measuring and cutting
 * agree. WatchPlatform turns the form's platform calls into output lines. WatchSession subscribes
 * to the form's events in its constructor, Start then logs in, and each Second drives the two
 * timers. After a refresh it prints the whole board, or, when a terminal width is set, only the
 * rows whose ids the events gathered in changed_.
 */
#include "cli/watch.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "grid/columns.h"

namespace zelko::cli {

WatchPlatform::WatchPlatform(std::ostream& out, RequestLimits limits,
                             std::filesystem::path directory)
    : SystemPlatform(limits, std::move(directory)), out_(out) {}

// Nothing is opened; the target is only printed, escaped so that it cannot steer the terminal.
void WatchPlatform::OpenWithShell(const std::string& target) {
  out_ << "open: " << TerminalText(target) << '\n' << std::flush;
}

// TerminalLines keeps the message's line breaks while it escapes every other control.
void WatchPlatform::ShowMessage(const std::string& text) {
  out_ << "message: " << TerminalLines(text) << '\n' << std::flush;
}

void WatchPlatform::ReportError(const std::string& text) {
  out_ << "error: " << TerminalLines(text) << '\n' << std::flush;
}

void WatchPlatform::CloseMainWindow() {
  out_ << "closed\n" << std::flush;
}

namespace {

// One piece of terminal text that is never split: a visible escape, or a grapheme cluster (a
// character with its combining marks), with the columns it takes.
struct TerminalUnit {
  std::string bytes;
  std::size_t width = 0;
};

// Characters that steer a terminal or the direction of the text around them: the C0 and C1
// controls and DEL (category Cc), the bidirectional formatting characters (Bidi_Control) and
// the line and paragraph separators.
bool IsSteering(utf8proc_int32_t code) {
  return utf8proc_category(code) == UTF8PROC_CATEGORY_CC || code == 0x061C || code == 0x200E ||
         code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029;
}

// "\xNN" for a byte, "\uNNNN" for a character from U+0080 on.
std::string Escape(unsigned value, bool character) {
  std::array<char, 16> buffer{};
  if (character && value >= 0x80) {
    std::snprintf(buffer.data(), buffer.size(), "\\u%04X", value);
  } else {
    std::snprintf(buffer.data(), buffer.size(), "\\x%02X", value);
  }
  return buffer.data();
}

// Calls `take` with each unit of `text`, in order; stops when `take` returns false.
template <typename Take>
void ForEachTerminalUnit(std::string_view text, Take&& take) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  // A `previous` of -1 marks an empty cluster, so its first code point never breaks. `state`
  // carries utf8proc's grapheme state across one cluster and is reset with it.
  TerminalUnit cluster;
  utf8proc_int32_t previous = -1;
  utf8proc_int32_t state = 0;
  // Ends the cluster being gathered; false when `take` wants no more.
  const auto flush = [&] {
    if (cluster.bytes.empty()) return true;
    const bool more = take(cluster);
    cluster = {};
    previous = -1;
    state = 0;
    return more;
  };
  utf8proc_ssize_t at = 0;
  while (at < size) {
    utf8proc_int32_t code = -1;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &code);
    // An invalid sequence or a steering character ends the open cluster and becomes a unit of its
    // own. An escape therefore never joins a cluster, and a combining mark that follows one starts
    // a new cluster.
    if (length <= 0 || IsSteering(code)) {
      if (!flush()) return;
      TerminalUnit escape;
      if (length <= 0) {
        // Only one byte is consumed, so decoding resumes at the next byte: 0xFF followed by "a"
        // gives "\xFF" and then "a".
        escape.bytes = Escape(bytes[at], false);  // a byte that is not UTF-8
        ++at;
      } else {
        escape.bytes = Escape(static_cast<unsigned>(code), true);
        at += length;
      }
      // An escape prints as plain ASCII, so its width is its byte count: "\x1B" takes four
      // columns.
      escape.width = escape.bytes.size();
      if (!take(escape)) return;
      continue;
    }
    if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, code, &state)) {
      if (!flush()) return;
    }
    cluster.bytes.append(
        text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
    // utf8proc gives 0 for combining marks and 2 for wide characters; a negative width is clamped
    // to 0, so a cluster is as wide as its visible characters.
    cluster.width += static_cast<std::size_t>(std::max(utf8proc_charwidth(code), 0));
    previous = code;
    at += length;
  }
  // The last cluster has no following character to end it.
  flush();
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachTerminalUnit(text, [&out](const TerminalUnit& unit) {
    out += unit.bytes;
    return true;
  });
  return out;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  ForEachTerminalUnit(text, [&width](const TerminalUnit& unit) {
    width += unit.width;
    return true;
  });
  return width;
}

// Stops at the first unit that does not fit, so a cluster or an escape is never split, then pads
// with spaces, so the result always takes exactly `width` columns. Example: width 2 and "a中" keep
// "a", since 中 needs two more columns, and pad it to "a ".
std::string Fit(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t used = 0;
  ForEachTerminalUnit(text, [&](const TerminalUnit& unit) {
    if (used + unit.width > width) return false;
    out += unit.bytes;
    used += unit.width;
    return true;
  });
  out.append(width - used, ' ');
  return out;
}

// Each CR, LF, CRLF or LFCR becomes one "\n", and the pieces between the breaks are escaped.
// "a\r\n\nb" gives "a\n\nb", while "\r\r" gives two breaks.
std::string TerminalLines(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    out += TerminalText(text.substr(start, i - start));
    if (i == text.size()) break;
    out += '\n';
    // CR LF and LF CR are one line break each.
    if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
        text[i + 1] != text[i]) {
      ++i;
    }
    start = i + 1;
  }
  return out;
}

namespace {

// One column of the board: the text made harmless, cut or padded to `width` columns, then a
// space, so that a text filling its column never runs into the next.
std::string Cell(const std::string& text, std::size_t width) {
  return Fit(text, width) + ' ';
}

// The columns of a board line: time, teams, status, score, minute, the 1X2 odds and money,
// and the two verdicts.
constexpr std::size_t kTime = 5, kTeam = 22, kStatus = 6, kScore = 11, kMinute = 7, kOdds = 5,
                      kMoney = 7, kVerdict = 5;

// An odds cell and its money cell take 5 + 1 + 7 + 1 = 14 columns, which the header's caption cell
// of width 13 plus its space matches.
std::string Market(const GridTable& rx2, int row, int oddsColumn, int moneyColumn) {
  return Cell(rx2.CellText(oddsColumn, row), kOdds) + Cell(rx2.CellText(moneyColumn, row), kMoney);
}

}  // namespace

std::string BoardHeader() {
  // The last column is not fitted and gets no trailing space, the same as in BoardLine.
  return Cell("Time", kTime) + Cell("Home", kTeam) + Cell("Away", kTeam) + Cell("Status", kStatus) +
         Cell("Score", kScore) + Cell("Min", kMinute) + Cell("1", kOdds + kMoney + 1) +
         Cell("X", kOdds + kMoney + 1) + Cell("2", kOdds + kMoney + 1) + Cell("Bukm.", kVerdict) +
         "People";
}

// Each cell is escaped by Fit, and the last verdict is escaped whole, with no width limit.
std::string BoardLine(const GridTable& rx2, int row) {
  return Cell(rx2.CellText(col::RTime, row), kTime) + Cell(rx2.CellText(col::RHome, row), kTeam) +
         Cell(rx2.CellText(col::RAway, row), kTeam) +
         Cell(rx2.CellText(col::R_Status, row), kStatus) +
         Cell(rx2.CellText(col::R_Score, row), kScore) +
         Cell(rx2.CellText(col::R_Min, row), kMinute) + Market(rx2, row, col::R_1, col::R_1S) +
         Market(rx2, row, col::R_X, col::R_XS) + Market(rx2, row, col::R_2, col::R_2S) +
         Cell(rx2.CellText(col::Bet, row), kVerdict) + TerminalText(rx2.CellText(col::Bet2, row));
}

// The line is escaped once, after joining, so control characters in any cell show up as escapes.
std::string StrangeBetLine(const GridTable& sbx, int row) {
  return TerminalText(
      "StrangeBet " + sbx.CellText(col::sbx::TimeBet, row) + "  " +
      sbx.CellText(col::sbx::Home, row) + " - " + sbx.CellText(col::sbx::Away, row) + "  " +
      sbx.CellText(col::sbx::Bet, row) + " @ " + sbx.CellText(col::sbx::Odd, row) + "  money " +
      sbx.CellText(col::sbx::Sum, row) + "  " + sbx.CellText(col::sbx::Status, row) + " " +
      sbx.CellText(col::sbx::Score, row));
}

std::string GoalLine(const GridTable& liveStatGrid, int row) {
  return TerminalText("Goal " + liveStatGrid.CellText(col::stat::Min, row) + "  " +
                      liveStatGrid.CellText(col::stat::Home, row) + " - " +
                      liveStatGrid.CellText(col::stat::Away, row) + "  " +
                      liveStatGrid.CellText(col::stat::Score, row) + "  " +
                      liveStatGrid.CellText(col::stat::Event, row));
}

// The event lines read as the list lines above, from what the events carry.
std::string StrangeBetLine(const StrangeBetListed& listed) {
  return TerminalText("StrangeBet " + listed.listedAt + "  " + listed.home + " - " + listed.away +
                      "  " + listed.selection + " @ " + listed.oddsText + "  money " +
                      std::to_string(listed.money) + "  " + listed.status + " " + listed.score);
}

std::string BigBetLine(const BigBetSent& sent) {
  return TerminalText("BigBet " + sent.home + " - " + sent.away + "  " + sent.verdict + " @ " +
                      sent.oddsText);
}

std::string GoalLine(const LiveGoal& goal) {
  return TerminalText("Goal " + goal.minute + "  " + goal.home + " - " + goal.away + "  " +
                      goal.score + "  " + goal.team + " Goal");
}

WatchSession::WatchSession(MainForm& form, std::ostream& out, WatchOptions options)
    : form_(form), out_(out), options_(std::move(options)) {
  // Without a width the session stays in plain mode: a whole board after each refresh and no
  // column layout.
  if (options_.terminalWidth) terminalBoard_.emplace(*options_.terminalWidth);
  FormEvents& events = form_.Events();
  // Events are printed as they arrive, subject to Shows; the subscription handles are kept in
  // members.
  strangeBets_ = events.Subscribe<StrangeBetListed>([this](const StrangeBetListed& listed) {
    PrintEvent(listed.matchId, StrangeBetLine(listed));
  });
  bigBets_ = events.Subscribe<BigBetSent>(
      [this](const BigBetSent& sent) { PrintEvent(sent.matchId, BigBetLine(sent)); });
  // LiveStatGrid lists the goals of the matches on the boards; so does the terminal.
  livePasses_ = events.Subscribe<LivePassMerged>([this](const LivePassMerged& pass) {
    // Goals, status changes and finished matches mark their ids in changed_ for the next
    // PrintChanges; only the goals of matches on a board are printed.
    for (const LiveGoal& goal : pass.goals) {
      changed_.insert(goal.matchId);
      if (goal.onBoard) PrintEvent(goal.matchId, GoalLine(goal));
    }
    for (const LiveStatusChange& change : pass.statusChanges) changed_.insert(change.matchId);
    changed_.insert(pass.finished.begin(), pass.finished.end());
    out_ << std::flush;
  });
  moneyRefreshes_ = events.Subscribe<MoneyRefreshMerged>([this](const MoneyRefreshMerged& merged) {
    changed_.insert(merged.changed.begin(), merged.changed.end());
    changed_.insert(merged.added.begin(), merged.added.end());
  });
  replyCuts_ = events.Subscribe<ReplyCut>([this](const ReplyCut& cut) {
    // insert reports false for a request that has already been told, so each request's note
    // appears once per session.
    if (!cutsTold_.insert(cut.request).second) return;
    out_ << "Note: " << ReplyCutNotice(cut) << '\n' << std::flush;
  });
}

bool WatchSession::Start(const std::string& login, const std::string& password) {
  // The form is created before the boxes are filled, and the login button is clicked last; this is
  // the same handler that a script's "click LOGIN" calls.
  form_.FormCreate();
  form_.SetLoginText(login);
  form_.SetPasswordText(password);
  out_ << "Logging in to " << TerminalText(form_.ServiceHost()) << " as " << TerminalText(login)
       << '\n'
       << std::flush;
  form_.spSkinXFormButton7Click();
  // Login is judged by whether the click enabled the live timer; a closed form or an idle timer
  // counts as failure.
  if (form_.Closed() || !form_.Timer1().enabled) {
    out_ << "Not logged in.\n" << std::flush;
    return false;
  }
  PrintBoard();
  return true;
}

void WatchSession::Second() {
  bool live = false;
  bool money = false;
  if (form_.Timer1().enabled) {
    form_.Timer1Timer();
    // A countdown back at its full period right after the tick is taken to mean a refresh ran in
    // that tick.
    live = form_.LiveCountdown() == kLivePeriod;
  }
  if (form_.Timer2().enabled) {
    form_.Timer2Timer();
    money = form_.MoneyCountdown() == kMoneyPeriod;
  }
  if (!live && !money) return;
  // Plain mode prints the whole board; terminal mode prints only the rows changed since the last
  // print.
  if (!terminalBoard_) {
    PrintBoard();
  } else {
    PrintChanges(live && money ? "live and money refresh"
                 : live        ? "live refresh"
                               : "money refresh");
  }
}

void WatchSession::SetWidth(std::size_t width) {
  if (!terminalBoard_) return;
  options_.terminalWidth = width;
  // The layout is rebuilt for the new width; a plain session ignores resizes.
  terminalBoard_.emplace(width);
}

bool WatchSession::Shows(const std::string& matchId) const {
  if (options_.filter.Empty()) return true;
  // The work board first: it is what the person sees; a match it does not hold is found on RX.
  for (const GridTable* board : {&form_.RX2(), &form_.RX()}) {
    // LastRowWithId gives a negative row when the board has no such id; under a filter, a match on
    // neither board is not shown.
    const int row = board->LastRowWithId(matchId);
    if (row >= 0) return options_.filter.Matches(*board, row);
  }
  return false;
}

void WatchSession::PrintEvent(const std::string& matchId, const std::string& line) {
  if (!Shows(matchId)) return;
  out_ << line << '\n' << std::flush;
}

template <typename Take>
std::vector<int> WatchSession::RowsToPrint(Take&& take) const {
  const GridTable& rx2 = form_.RX2();
  std::vector<int> rows;
  for (int row = 0; row < rx2.RowCount(); ++row) {
    if (take(row) && options_.filter.Matches(rx2, row)) rows.push_back(row);
  }
  if (terminalBoard_) {
    // Live rows go first, and stable_partition keeps the grid order within each part.
    std::stable_partition(rows.begin(), rows.end(),
                          [&rx2](int row) { return rx2.CellText(col::R_Status, row) == "LIVE"; });
  }
  return rows;
}

std::string WatchSession::Stamp() const {
  // Without a clock the stamp reads "-- 00:00:00 --".
  const TimeOfDay now = options_.clock ? options_.clock() : TimeOfDay{};
  std::array<char, 16> time{};
  std::snprintf(time.data(), time.size(), "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return std::string("-- ") + time.data() + " --";
}

void WatchSession::PrintBoard() {
  const GridTable& rx2 = form_.RX2();
  const std::vector<int> rows = RowsToPrint([](int) { return true; });
  if (!terminalBoard_) {
    out_ << "\n"
         << form_.livetime2() << "   " << form_.count() << "   " << form_.livetime() << "   "
         << FreshnessLine(form_.LiveFreshness(), form_.MoneyFreshness()) << '\n'
         << BoardHeader() << '\n';
    for (const int row : rows) out_ << BoardLine(rx2, row) << '\n';
    out_ << std::flush;
    return;
  }
  const auto live = std::count_if(rows.begin(), rows.end(), [&rx2](int row) {
    return rx2.CellText(col::R_Status, row) == "LIVE";
  });
  out_ << '\n'
       << Stamp() << " the work board: " << rows.size() << " of " << rx2.RowCount() << " matches, "
       << live << " live \u00b7 " << FreshnessLine(form_.LiveFreshness(), form_.MoneyFreshness())
       << '\n'
       << terminalBoard_->Header() << '\n';
  for (const int row : rows) out_ << terminalBoard_->Line(rx2, row) << '\n';
  out_ << std::flush;
  // A full board shows every row, so the changes gathered before it need no separate print.
  changed_.clear();
}

void WatchSession::PrintChanges(const char* refresh) {
  const GridTable& rx2 = form_.RX2();
  // changed_ is cleared right after the rows are picked, so each change is printed at most once.
  const std::vector<int> rows =
      RowsToPrint([&](int row) { return changed_.count(rx2.CellText(col::RId, row)) > 0; });
  changed_.clear();
  out_ << Stamp() << ' ' << refresh << ": " << rows.size()
       << (rows.size() == 1 ? " match" : " matches") << " changed \u00b7 "
       << FreshnessLine(form_.LiveFreshness(), form_.MoneyFreshness()) << '\n';
  // The header is left out when nothing changed, so a quiet refresh costs a single line.
  if (!rows.empty()) {
    out_ << terminalBoard_->Header() << '\n';
    for (const int row : rows) out_ << terminalBoard_->Line(rx2, row) << '\n';
  }
  out_ << std::flush;
}

}  // namespace zelko::cli
