/*
 * Detects whether an output is a terminal, finds its width, and clips each written line to that
 * width. FittedLines is a stream buffer that holds characters until a newline, then passes the
 * whole line through Clip to its target. TerminalOutput routes standard output through it only
 * when the descriptor is a terminal, and Resize rereads the width.
 */
#include "cli/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "cli/watch.h"

namespace zelko::cli {

namespace {

constexpr std::size_t kDefaultColumns = 80;
constexpr char kBell = '\a';
constexpr std::string_view kCutMark = "\u2026";  // one column

}  // namespace

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

std::size_t ChooseColumns(std::optional<std::size_t> window, const char* columnsVariable) {
  // A window that reports zero columns counts as none, so $COLUMNS is tried next.
  if (window && *window > 0) return *window;
  if (columnsVariable != nullptr) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(columnsVariable, &end, 10);
    // A terminal wider than this is no terminal: the variable is garbage.
    constexpr unsigned long long kWidest = 100000;
    // Examples: "132" gives 132; "", "abc", "0", "132x" and "-5" all fall through to 80.
    if (end != columnsVariable && *end == '\0' && value > 0 && value <= kWidest &&
        columnsVariable[0] != '-') {
      return static_cast<std::size_t>(value);
    }
  }
  return kDefaultColumns;
}

std::size_t TerminalColumns(int fd) {
  std::optional<std::size_t> window;
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0) window = size.ws_col;
  return ChooseColumns(window, std::getenv("COLUMNS"));
}

// Bells are pulled out before measuring, so they cost no columns, and are put back after any cut,
// so they still ring. Example: width 5 and "abcdefgh" keep Fit(text, 4) = "abcd" and add the
// one-column mark.
std::string Clip(std::string_view line, std::size_t width) {
  std::string text;
  std::string bells;
  text.reserve(line.size());
  for (const char c : line) {
    if (c == kBell) {
      bells += c;
    } else {
      text += c;
    }
  }
  if (DisplayWidth(text) <= width) return TerminalText(text) + bells;
  if (width == 0) return bells;
  std::string cut = Fit(text, width - 1);
  // Fit pads with spaces up to its width; trimming them puts the mark right after the last
  // character.
  cut.erase(cut.find_last_not_of(' ') + 1);
  return cut + std::string(kCutMark) + bells;
}

FittedLines::FittedLines(std::streambuf& target, std::size_t width)
    : target_(target), width_(width) {}

// A last line that has no newline is still written, clipped, before the target is synced.
FittedLines::~FittedLines() {
  if (!line_.empty()) EndLine();
  target_.pubsync();
}

void FittedLines::EndLine() {
  const std::string fitted = Clip(line_, width_) + '\n';
  target_.sputn(fitted.data(), static_cast<std::streamsize>(fitted.size()));
  line_.clear();
}

// No put area is ever set, so every character the stream writes arrives here one at a time.
FittedLines::int_type FittedLines::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  if (c == '\n') {
    EndLine();
  } else {
    line_ += c;
  }
  return ch;
}

std::streamsize FittedLines::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) overflow(traits_type::to_int_type(text[i]));
  return count;
}

int FittedLines::sync() {
  // A line is written once it has ended, so that it can be clipped whole.
  return target_.pubsync();
}

TerminalOutput::TerminalOutput(std::ostream& out, int fd)
    : out_(out), fd_(fd), fittedStream_(nullptr) {
  if (!IsTerminal(fd)) return;
  fitted_.emplace(*out.rdbuf(), TerminalColumns(fd));
  // Setting the buffer also clears the badbit that the null buffer set at construction.
  fittedStream_.rdbuf(&*fitted_);
}

std::optional<std::size_t> TerminalOutput::Width() const {
  if (!fitted_) return std::nullopt;
  return fitted_->Width();
}

std::optional<std::size_t> TerminalOutput::Resize() {
  if (!fitted_) return std::nullopt;
  fitted_->SetWidth(TerminalColumns(fd_));
  return fitted_->Width();
}

}  // namespace zelko::cli
