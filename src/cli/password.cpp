/*
 * Gets the watch password from the option, a file or the environment, or else reads it from the
 * terminal with echo off. PromptPassword stores the terminal's saved settings in file-scope
 * globals and installs RestoreEchoAndDie for SIGINT, SIGTERM and SIGHUP, so a signal during the
 * prompt brings the echo back before the process dies. The old handlers are put back afterwards.
 * FirstLine and the prompt share the limit of kMaxLine bytes.
 */
#include "cli/password.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zelko::cli {

namespace {

constexpr std::size_t kMaxLine = 64 * 1024;

// What Ctrl-C must put back while the echo is off: a handler may touch nothing else.
int promptFd = -1;
termios promptSaved{};

// Restores the terminal, resets the signal to its default action and raises it again, so the
// process ends as that signal would have ended it.
extern "C" void RestoreEchoAndDie(int signal) {
  ::tcsetattr(promptFd, TCSAFLUSH, &promptSaved);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

std::string FirstLine(std::istream& in) {
  std::string line;
  char c = 0;
  while (line.size() < kMaxLine && in.get(c) && c != '\n') line += c;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

PasswordChoice ChoosePassword(const PasswordSources& sources) {
  if (sources.option) return {sources.option, {}};
  if (sources.file) {
    std::error_code ignored;
    // A folder is reported with its own message before any attempt to open it.
    if (std::filesystem::is_directory(*sources.file, ignored)) {
      return {std::nullopt, "cannot read the password file " + *sources.file + ": it is a folder"};
    }
    std::ifstream in(*sources.file, std::ios::binary);
    if (!in) {
      // errno is read right after the failed open; if it is zero, a generic reason is given.
      const int error = errno;
      return {std::nullopt, "cannot read the password file " + *sources.file + ": " +
                                (error != 0 ? std::strerror(error) : "cannot open it")};
    }
    return {FirstLine(in), {}};
  }
  if (sources.environment) return {sources.environment, {}};
  return {};
}

std::optional<std::string> PromptPassword(int fd, std::ostream& out, const std::string& prompt) {
  termios saved{};
  // Gives nothing when fd is not a terminal or its settings cannot be read, and the caller then
  // reports that there is no password.
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &saved) != 0) return std::nullopt;
  termios quiet = saved;
  // Echo is off, including the echoed newline; canonical mode stays on, so input arrives line by
  // line.
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  quiet.c_lflag |= ICANON;

  promptFd = fd;
  promptSaved = saved;
  struct sigaction restore {};
  restore.sa_handler = &RestoreEchoAndDie;
  sigemptyset(&restore.sa_mask);
  struct sigaction oldInt {};
  struct sigaction oldTerm {};
  struct sigaction oldHup {};
  ::sigaction(SIGINT, &restore, &oldInt);
  ::sigaction(SIGTERM, &restore, &oldTerm);
  ::sigaction(SIGHUP, &restore, &oldHup);

  out << prompt << std::flush;
  std::optional<std::string> password;
  if (::tcsetattr(fd, TCSAFLUSH, &quiet) == 0) {
    std::string line;
    bool ended = false;
    char c = 0;
    while (line.size() < kMaxLine) {
      const ssize_t n = ::read(fd, &c, 1);
      // A read interrupted by a signal is retried.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (c == '\n') {
        ended = true;
        break;
      }
      line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a line ended by Enter counts. If the input ends first, for example "abc" followed by
    // Ctrl-D twice, the result is nothing.
    if (ended) password = line;
    ::tcsetattr(fd, TCSAFLUSH, &saved);
  }
  // The user's Enter was not echoed either.
  out << '\n' << std::flush;

  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGTERM, &oldTerm, nullptr);
  ::sigaction(SIGHUP, &oldHup, nullptr);
  // Marks the saved settings as no longer in use once the handlers are back.
  promptFd = -1;
  return password;
}

}  // namespace zelko::cli
