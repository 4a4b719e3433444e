#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace zelko::cli {

// Whether `fd` is a terminal a person reads.
bool IsTerminal(int fd);

// The columns of the terminal on `fd`: its window size, else $COLUMNS, else 80.
std::size_t TerminalColumns(int fd);
// The same choice from what was found: the window's columns (none or 0 when it gave none) and
// the text of $COLUMNS (null when unset); a value that is not a positive number is passed over.
std::size_t ChooseColumns(std::optional<std::size_t> window, const char* columnsVariable);

// A line of terminal text in at most `width` columns: as it is when it fits, else cut between
// characters and ended by "…". The bells it rings are kept, at its end.
std::string Clip(std::string_view line, std::size_t width);

// A stream buffer that passes whole lines on to `target`, each clipped to the width of the
// terminal, so that no line wraps whoever wrote it.
class FittedLines : public std::streambuf {
 public:
  FittedLines(std::streambuf& target, std::size_t width);
  FittedLines(const FittedLines&) = delete;
  FittedLines& operator=(const FittedLines&) = delete;
  ~FittedLines() override;

  void SetWidth(std::size_t width) { width_ = width; }
  std::size_t Width() const { return width_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void EndLine();

  std::streambuf& target_;
  std::size_t width_;
  std::string line_;  // the line being written, not yet ended
};

// Standard output as the terminal mode writes to it: through FittedLines when it is a
// terminal, else as it is (a pipe or a file gets the lines unchanged).
class TerminalOutput {
 public:
  TerminalOutput(std::ostream& out, int fd);

  std::ostream& Stream() { return fitted_ ? fittedStream_ : out_; }
  // The terminal's width; none when the output is not a terminal.
  std::optional<std::size_t> Width() const;
  // Reads the terminal's width again (after SIGWINCH); gives the new one.
  std::optional<std::size_t> Resize();

 private:
  std::ostream& out_;
  int fd_;
  std::optional<FittedLines> fitted_;
  std::ostream fittedStream_;
};

}  // namespace zelko::cli
