// `zelko-cli watch` on a pseudo-terminal against the demo service: the real program on
// terminals of 80 and 200 columns (and of none, where $COLUMNS decides), and a watch session
// that follows a live refresh and a resize.

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_form.h"
#include "cli/terminal.h"
#include "cli/watch.h"
#include "e2e/demo_run.h"
#include "grid/columns.h"
#include "support/child_process.h"

namespace zelko::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// All a terminal's master side reads, gathered by a thread of its own so that the program
// writing to the terminal never blocks on a full buffer.
class TerminalScreen {
 public:
  explicit TerminalScreen(int master) : master_(master), reader_([this] { Read(); }) {}
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;
  ~TerminalScreen() {
    stop_ = true;
    reader_.join();
  }

  // The lines written so far, whole ones only, without the terminal's carriage returns.
  std::vector<std::string> Lines() const {
    std::string text;
    {
      const std::lock_guard lock(mutex_);
      text = text_;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text.substr(start, end - start);
      std::erase(line, '\r');
      lines.push_back(std::move(line));
    }
    return lines;
  }

  // Waits until `done(lines)` holds or the time is up; the lines then.
  template <typename Done>
  std::vector<std::string> WaitFor(Done&& done, std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> lines = Lines();
    while (!done(lines) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      lines = Lines();
    }
    return lines;
  }

 private:
  void Read() {
    char buffer[4096];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;  // the other side has closed
      const std::lock_guard lock(mutex_);
      text_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int master_;
  mutable std::mutex mutex_;
  std::string text_;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

// Where the first board ends: the stamp "-- hh:mm:ss -- the work board: K of N matches", the
// captions, then K rows. The index of the stamp line, if the board is all there.
std::optional<std::size_t> FirstBoard(const std::vector<std::string>& lines, int* rows) {
  static const std::regex stamp(R"(^-- \d\d:\d\d:\d\d -- the work board: (\d+) of \d+ matches)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    if (!std::regex_search(lines[i], match, stamp)) continue;
    *rows = std::stoi(match[1].str());
    if (lines.size() >= i + 2 + static_cast<std::size_t>(*rows)) return i;
    return std::nullopt;
  }
  return std::nullopt;
}

class WatchTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zelko-watch-terminal-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::signal(SIGPIPE, SIG_IGN);
    // The afternoon runs ten simulated minutes a real second from 15:00, when matches are live.
    service_.emplace(":memory:", 12, 15 * 60, dir_);
    ASSERT_TRUE(service_->Listening()) << "the demo service did not start: " << service_->Banner();
    host_ = service_->Host();
  }
  void TearDown() override {
    service_.reset();
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // The real zelko-cli watch on a terminal `columns` wide (0: a terminal that tells no width)
  // with $COLUMNS as given ("" unset), until its first board is out; the lines it printed.
  std::vector<std::string> FirstBoardOfTheProgram(unsigned short columns,
                                                  const std::string& columnsVariable,
                                                  const std::vector<std::string>& extra = {}) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = columns;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
      ADD_FAILURE() << "forkpty";
      return {};
    }
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      if (columnsVariable.empty()) {
        ::unsetenv("COLUMNS");
      } else {
        ::setenv("COLUMNS", columnsVariable.c_str(), 1);
      }
      ::unsetenv("ZELKO_SERVICE");
      std::vector<std::string> args = {ZELKO_CLI_PATH, "watch",   "--service",
                                       host_,          "--login", "demo",
                                       "--password",   "demo",    "--no-history"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(ZELKO_CLI_PATH, argv.data());
      ::_exit(127);
    }
    std::vector<std::string> lines;
    {
      const TerminalScreen screen(master);
      int rows = 0;
      lines = screen.WaitFor(
          [&](const auto& sofar) { return FirstBoard(sofar, &rows).has_value(); }, 30s);
      ::kill(pid, SIGINT);
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      lines = screen.WaitFor([](const auto& sofar) { return sofar.back() == "Stopped."; }, 5s);
    }
    ::close(master);
    return lines;
  }

  fs::path dir_;
  std::optional<DemoService> service_;
  std::string host_;
};

// The `count` display columns of `line` from column `from`, without the spaces at their end.
std::string Slice(const std::string& line, std::size_t from, std::size_t count) {
  std::string slice = cli::Fit(line, from + count).substr(cli::Fit(line, from).size());
  slice.erase(slice.find_last_not_of(' ') + 1);
  return slice;
}

void ExpectNoLineWiderThan(const std::vector<std::string>& lines, std::size_t width) {
  for (const std::string& line : lines) {
    EXPECT_LE(cli::DisplayWidth(line), width) << line;
  }
}

TEST_F(WatchTerminal, TheProgramFitsItsLinesToTerminalsOf80And200Columns) {
  struct Case {
    unsigned short columns;
    std::string columnsVariable;
    std::size_t width;
    bool league;  // wide enough for the league
  };
  const std::vector<Case> cases = {
      {80, "", 80, false},    {200, "", 200, true},
      {200, "80", 200, true},  // the window's width before $COLUMNS
      {0, "132", 132, true},   // a terminal that tells no width: $COLUMNS
      {0, "", 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, COLUMNS=" + c.columnsVariable);
    const std::vector<std::string> lines = FirstBoardOfTheProgram(c.columns, c.columnsVariable);
    int rows = 0;
    const std::optional<std::size_t> stamp = FirstBoard(lines, &rows);
    ASSERT_TRUE(stamp.has_value()) << ::testing::PrintToString(lines);
    ASSERT_GT(rows, 20);
    ExpectNoLineWiderThan(lines, c.width);
    const std::string& header = lines[*stamp + 1];
    EXPECT_NE(header.find("Home"), std::string::npos) << header;
    EXPECT_NE(header.find("People"), std::string::npos) << header;
    EXPECT_EQ(header.find("League") != std::string::npos, c.league) << header;
    // Lines use the width they are given: the widest takes at least nine tenths of it.
    std::size_t widest = 0;
    for (int i = 0; i < rows; ++i) {
      widest = std::max(widest, cli::DisplayWidth(lines[*stamp + 2 + static_cast<std::size_t>(i)]));
    }
    EXPECT_GE(widest * 10, c.width * 9);
  }
}

TEST_F(WatchTerminal, LiveLeagueAndTeamNarrowTheProgramsBoard) {
  const std::vector<std::string> all = FirstBoardOfTheProgram(200, "");
  int allRows = 0;
  const std::optional<std::size_t> allStamp = FirstBoard(all, &allRows);
  ASSERT_TRUE(allStamp.has_value());
  const std::string& header = all[*allStamp + 1];
  const std::size_t statusAt = header.find("Status");
  const std::size_t leagueAt = header.find("League");
  ASSERT_NE(statusAt, std::string::npos);
  ASSERT_NE(leagueAt, std::string::npos);

  struct Case {
    std::vector<std::string> options;
    // What each row shown must hold, and where.
    std::size_t at;
    std::string holds;
  };
  const std::vector<Case> cases = {
      {{"--live"}, statusAt, "LIVE"},
      {{"--league", "ENGLAND"}, leagueAt, "England."},
      {{"--live", "--league", "england"}, statusAt, "LIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    const std::vector<std::string> lines = FirstBoardOfTheProgram(200, "", c.options);
    int rows = 0;
    const std::optional<std::size_t> stamp = FirstBoard(lines, &rows);
    ASSERT_TRUE(stamp.has_value()) << ::testing::PrintToString(lines);
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, allRows);
    for (int i = 0; i < rows; ++i) {
      const std::string& line = lines[*stamp + 2 + static_cast<std::size_t>(i)];
      EXPECT_EQ(Slice(line, c.at, c.holds.size()), c.holds) << line;
    }
  }

  // A team by a part of its name in another case: its matches alone, as the home or away side.
  const std::size_t homeAt = header.find("Home");
  const std::size_t awayAt = header.find("Away");
  const std::vector<std::string> lines = FirstBoardOfTheProgram(200, "", {"--team", "UNITED"});
  int rows = 0;
  const std::optional<std::size_t> stamp = FirstBoard(lines, &rows);
  ASSERT_TRUE(stamp.has_value());
  int expected = 0;
  for (int i = 0; i < allRows; ++i) {
    const std::string& line = all[*allStamp + 2 + static_cast<std::size_t>(i)];
    const std::string teams = Slice(line, homeAt, awayAt - homeAt) + Slice(line, awayAt, 24);
    if (teams.find("United") != std::string::npos) ++expected;
  }
  EXPECT_GT(expected, 0);
  EXPECT_EQ(rows, expected);
}

// The session's output on the slave side of a terminal, as the program writes to standard
// output.
class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return ::write(fd_, &c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::streamsize written = 0;
    while (written < count) {
      const ssize_t n = ::write(fd_, text + written, static_cast<std::size_t>(count - written));
      if (n <= 0) break;
      written += n;
    }
    return written;
  }

 private:
  int fd_;
};

TEST_F(WatchTerminal, AfterTheFirstBoardARefreshReprintsOnlyTheMatchesItChanged) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 80;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  {
    const TerminalScreen screen(master);
    DescriptorOutput descriptor(slave);
    std::ostream raw(&descriptor);
    cli::TerminalOutput terminal(raw, slave);
    ASSERT_EQ(terminal.Width(), 80u);
    cli::WatchPlatform platform(terminal.Stream());
    MainForm form(platform, host_);
    cli::WatchOptions options;
    options.terminalWidth = terminal.Width();
    options.clock = [&platform] { return platform.LocalTime(); };
    cli::WatchSession session(form, terminal.Stream(), std::move(options));
    // What the live pass changed, as the form tells it.
    std::set<std::string> changed;
    const Subscription heard = form.Events().Subscribe<LivePassMerged>([&](const auto& pass) {
      for (const LiveGoal& goal : pass.goals) changed.insert(goal.matchId);
      for (const LiveStatusChange& change : pass.statusChanges) changed.insert(change.matchId);
      changed.insert(pass.finished.begin(), pass.finished.end());
    });
    ASSERT_TRUE(session.Start("demo", "demo"));
    changed.clear();  // the login's own live pass is in the first board
    int rows = 0;
    std::vector<std::string> lines = screen.WaitFor(
        [&](const auto& sofar) { return FirstBoard(sofar, &rows).has_value(); }, 10s);
    const std::optional<std::size_t> stamp = FirstBoard(lines, &rows);
    ASSERT_TRUE(stamp.has_value()) << ::testing::PrintToString(lines);
    ASSERT_EQ(rows, form.RX2().RowCount());
    const std::size_t firstBoardEnd = *stamp + 2 + static_cast<std::size_t>(rows);

    // Twenty simulated minutes: goals, kick-offs and final whistles; then a wider window.
    std::this_thread::sleep_for(2s);
    size.ws_col = 200;
    ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
    ASSERT_EQ(terminal.Resize(), 200u);
    session.SetWidth(200);
    for (int i = 0; i < kLivePeriod; ++i) session.Second();
    terminal.Stream() << std::flush;

    static const std::regex refresh(
        R"(^-- \d\d:\d\d:\d\d -- live refresh: (\d+) match(es)? changed)");
    lines = screen.WaitFor(
        [&](const auto& sofar) {
          for (std::size_t i = firstBoardEnd; i < sofar.size(); ++i) {
            std::smatch match;
            if (!std::regex_search(sofar[i], match, refresh)) continue;
            const auto shown = static_cast<std::size_t>(std::stoi(match[1].str()));
            return sofar.size() >= i + 1 + (shown > 0 ? shown + 1 : 0);
          }
          return false;
        },
        10s);
    ExpectNoLineWiderThan(
        std::vector(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(firstBoardEnd)), 80);
    ExpectNoLineWiderThan(lines, 200);

    // The matches of the changed IDs on the work board, by their teams.
    std::set<std::string> expected;
    for (int row = 0; row < form.RX2().RowCount(); ++row) {
      if (changed.count(form.RX2().CellText(col::RId, row)) > 0) {
        expected.insert(form.RX2().CellText(col::RHome, row));
      }
    }
    ASSERT_FALSE(expected.empty()) << "twenty minutes of the demo changed nothing";
    ASSERT_LT(expected.size(), static_cast<std::size_t>(rows));
    std::size_t at = firstBoardEnd;
    std::smatch match;
    while (at < lines.size() && !std::regex_search(lines[at], match, refresh)) ++at;
    ASSERT_LT(at, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_EQ(static_cast<std::size_t>(std::stoi(match[1].str())), expected.size()) << lines[at];
    const std::string& header = lines.at(at + 1);
    EXPECT_NE(header.find("League"), std::string::npos) << header;
    const std::size_t homeAt = header.find("Home");
    const std::size_t statusAt = header.find("Status");
    std::set<std::string> printed;
    bool pastLive = false;
    for (std::size_t i = at + 2; i < at + 2 + expected.size() && i < lines.size(); ++i) {
      printed.insert(Slice(lines[i], homeAt, 24));
      // Live matches first.
      const bool live = Slice(lines[i], statusAt, 6) == "LIVE";
      EXPECT_FALSE(live && pastLive) << lines[i];
      pastLive = pastLive || !live;
    }
    EXPECT_EQ(printed, expected);
  }
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace zelko::e2e
