#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace zelko::cli {

// Where the password of `zelko-cli watch` may come from. A password given on the command line
// shows in the process list to every user of the machine; the file, the environment and the
// prompt do not.
struct PasswordSources {
  std::optional<std::string> option;       // --password
  std::optional<std::string> file;         // --password-file: the name of the file
  std::optional<std::string> environment;  // ZELKO_PASSWORD
};

struct PasswordChoice {
  std::optional<std::string> password;  // nothing: none given (or `error` says why)
  std::string error;                    // why the password given could not be had
};

// The first of --password, --password-file and ZELKO_PASSWORD that is given. The file gives its
// first line (without its CR LF or LF); a file that cannot be read is an error, never a reason
// to fall back to the next source.
PasswordChoice ChoosePassword(const PasswordSources& sources);

// The first line of `in`, without its line end; at most 64 KiB are read.
std::string FirstLine(std::istream& in);

// Asks for the password on the terminal `fd` with its echo off, writing `prompt` to `out`;
// the terminal's settings are restored afterwards, also when Ctrl-C ends the program in the
// middle. Nothing when `fd` is not a terminal or the input ends before a line.
std::optional<std::string> PromptPassword(int fd, std::ostream& out, const std::string& prompt);

}  // namespace zelko::cli
