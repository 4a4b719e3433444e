#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form.h"
#include "app/system_platform.h"
#include "cli/terminal_board.h"
#include "cli/watch_filter.h"

namespace zelko::cli {

// The platform of the terminal mode: messages, shell calls and errors as plain lines.
class WatchPlatform : public SystemPlatform {
 public:
  explicit WatchPlatform(std::ostream& out, RequestLimits limits = RequestLimits::Default(),
                         std::filesystem::path directory = {});

  void OpenWithShell(const std::string& target) override;
  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void ProcessPendingEvents() override {}
  void CloseMainWindow() override;

 private:
  std::ostream& out_;
};

// How `watch` prints.
struct WatchOptions {
  // The terminal's width when the output is a terminal: the board laid out to fit it, printed
  // whole once and afterwards only the matches a refresh changed, live ones first, under a line
  // stamped with the time. None for a pipe or a file: the whole board in fixed columns after
  // every refresh.
  std::optional<std::size_t> terminalWidth;
  // The matches printed, in the board and in the event lines alike.
  WatchFilter filter;
  // The time of day the stamps show (the platform's local clock).
  std::function<TimeOfDay()> clock;
};

// The terminal mode for a person: logs in and, one call per second of the front end's clock,
// runs the schedule and prints the work board after every refresh (on a terminal: what the
// refresh changed), and the StrangeBet, BigBet and goal lines as the form's events tell of them.
// It never waits by itself; the caller keeps the time. A new kind of event line subscribes to
// its event and prints through PrintEvent, which the filter narrows like the others.
class WatchSession {
 public:
  WatchSession(MainForm& form, std::ostream& out, WatchOptions options = {});

  // Creates the form, types the credentials and presses LOGIN. False when the board did not
  // open (the reason has been printed).
  bool Start(const std::string& login, const std::string& password);
  // One second: the ticks of both running timers, then what changed.
  void Second();
  // The terminal was resized: the lines from now on fit the new width.
  void SetWidth(std::size_t width);

  // The whole work board (the rows the filter lets through).
  void PrintBoard();

 private:
  // Whether the match of `matchId` is one the filter lets through.
  bool Shows(const std::string& matchId) const;
  // An event line of a match, when the match is shown.
  void PrintEvent(const std::string& matchId, const std::string& line);
  // The rows of RX2 that `take` accepts and the filter lets through, live matches first.
  template <typename Take>
  std::vector<int> RowsToPrint(Take&& take) const;
  std::string Stamp() const;
  // On a terminal after a refresh: the stamp, then the rows of the matches it changed.
  void PrintChanges(const char* refresh);

  MainForm& form_;
  std::ostream& out_;
  WatchOptions options_;
  std::optional<TerminalBoard> terminalBoard_;
  Subscription strangeBets_;
  Subscription bigBets_;
  Subscription livePasses_;
  Subscription moneyRefreshes_;
  Subscription replyCuts_;
  // The feeds whose cut reply has been told of: once each is enough.
  std::set<Request> cutsTold_;
  // The IDs of the matches changed since the last print.
  std::set<std::string> changed_;
};

// Lines of the terminal output, kept apart for tests.
std::string BoardHeader();
std::string BoardLine(const GridTable& rx2, int row);
std::string StrangeBetLine(const GridTable& sbx, int row);
std::string StrangeBetLine(const StrangeBetListed& listed);
std::string BigBetLine(const BigBetSent& sent);
std::string GoalLine(const GridTable& liveStatGrid, int row);
std::string GoalLine(const LiveGoal& goal);
// Text from the service as a terminal may show it: every character that would steer the
// terminal or the direction of the text (C0 and C1 controls, ESC, DEL, the bidirectional
// overrides, embeddings, isolates and marks, the line and paragraph separators) and every byte
// that is not UTF-8 is shown as a visible escape instead: "\xNN" for a byte below 0x80 or one
// that is not UTF-8, "\uNNNN" for a character from U+0080 on. Everything else is unchanged.
std::string TerminalText(std::string_view text);
// A message for the terminal: its line breaks (CR LF, LF CR, LF or CR) kept as line breaks,
// each line made harmless as by TerminalText.
std::string TerminalLines(std::string_view text);
// The columns TerminalText(text) takes on a terminal: East Asian wide characters two,
// combining marks none.
std::size_t DisplayWidth(std::string_view text);
// TerminalText(text) padded or cut to `width` columns. A cut falls between characters with
// their combining marks and between escapes, never inside one; what does not fit is padded.
std::string Fit(std::string_view text, std::size_t width);

}  // namespace zelko::cli
