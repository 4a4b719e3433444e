#pragma once

// A program run for a test, in a folder of the test's choosing: its standard output through a
// pipe, read line by line with a time limit; its standard input through a pipe or from
// /dev/null; its standard error into a file or through a pipe read with the output. Ended
// (SIGTERM, then SIGKILL) when the object goes, so that no test leaves a process behind.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace zelko::test {

// What a child left when it ended.
struct Finished {
  int exitCode = -1;  // -1 when killed at the deadline or by a signal
  std::string out;
  std::string err;  // empty when standard error went to a file
};

class ChildProcess {
 public:
  // `argv[0]` is the program's path. Standard input is a pipe (WriteLine), standard error goes
  // to `stderrFile`.
  ChildProcess(std::vector<std::string> argv, std::filesystem::path directory,
               std::filesystem::path stderrFile)
      : stderrFile_(std::move(stderrFile)) {
    Start(std::move(argv), directory, {}, /*input=*/true);
  }
  // Standard input from /dev/null, standard error through a pipe (Collect gives it); `env`
  // entries are set ("" removes the variable).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& directory,
               const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    Start(std::move(argv), directory, env, /*input=*/false);
  }
  ~ChildProcess() {
    CloseInput();
    if (output_ >= 0) ::close(output_);
    if (error_ >= 0) ::close(error_);
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      if (!Wait(std::chrono::seconds(5))) {
        ::kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(5));
      }
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  bool WriteLine(const std::string& line) {
    const std::string bytes = line + "\n";
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::write(input_, bytes.data() + sent, bytes.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  // The next line of standard output, or nothing when none came within `limit` or the output
  // ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      const std::size_t newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      if (output_ < 0) {
        if (buffer_.empty()) return std::nullopt;
        buffer_.push_back('\n');
        continue;
      }
      if (!Pump(deadline)) return std::nullopt;
    }
  }

  // Reads lines until one starts with `prefix`; the lines passed over are appended to `seen`.
  std::optional<std::string> ReadUntil(const std::string& prefix, std::chrono::milliseconds limit,
                                       std::vector<std::string>* seen = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      auto line = ReadLine(std::max(left, std::chrono::milliseconds(0)));
      if (!line) return std::nullopt;
      if (line->rfind(prefix, 0) == 0) return line;
      if (seen != nullptr) seen->push_back(*line);
    }
  }

  // Waits for the end, collecting all output that was not read yet; kills the child at the
  // deadline.
  Finished Collect(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_ >= 0 || error_ >= 0) {
      if (!Pump(deadline)) break;
    }
    if (!exited_ && (output_ >= 0 || error_ >= 0)) ::kill(pid_, SIGKILL);
    if (!exited_) {
      ::waitpid(pid_, &status_, 0);
      exited_ = true;
    }
    Finished done;
    done.exitCode = ExitCode();
    done.out = std::move(buffer_);
    done.err = std::move(errors_);
    buffer_.clear();
    errors_.clear();
    return done;
  }

  // Waits for the exit; false when it did not come within `limit`.
  bool Wait(std::chrono::milliseconds limit) {
    if (exited_) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        status_ = status;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  bool Exited() const { return exited_; }
  // The exit status after Wait, or -1 for a signal.
  int ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  void Terminate() {
    if (!exited_) ::kill(pid_, SIGTERM);
  }

  // Standard error as written to the file so far.
  std::string Stderr() const {
    std::ifstream in(stderrFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A "Vm..." figure of /proc/<pid>/status in kB, or -1.
  long StatusKb(const std::string& key) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(key + ":", 0) == 0)
        return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
    return -1;
  }

 private:
  void Start(std::vector<std::string> argv, const std::filesystem::path& directory,
             const std::map<std::string, std::string>& env, bool input) {
    int in[2] = {-1, -1};
    int out[2];
    int err[2] = {-1, -1};
    if ((input && ::pipe2(in, O_CLOEXEC) != 0) || ::pipe2(out, O_CLOEXEC) != 0 ||
        (stderrFile_.empty() && ::pipe2(err, O_CLOEXEC) != 0)) {
      throw std::runtime_error("pipe failed");
    }
    // Prepared before the fork: the child makes only async-signal-safe calls.
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      const int errFd = stderrFile_.empty()
                            ? err[1]
                            : ::open(stderrFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int inFd = input ? in[0] : ::open("/dev/null", O_RDONLY);
      if (::chdir(directory.c_str()) != 0 || errFd < 0 || inFd < 0) ::_exit(126);
      ::dup2(inFd, 0);
      ::dup2(out[1], 1);
      ::dup2(errFd, 2);
      for (const auto& [name, value] : env) {
        if (value.empty()) {
          ::unsetenv(name.c_str());
        } else {
          ::setenv(name.c_str(), value.c_str(), 1);
        }
      }
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    if (input) {
      ::close(in[0]);
      input_ = in[1];
    }
    ::close(out[1]);
    output_ = out[0];
    if (err[1] >= 0) {
      ::close(err[1]);
      error_ = err[0];
    }
  }

  // One round of reading standard output and, when piped, standard error; false at the
  // deadline or once the output has ended.
  bool Pump(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return false;
    char chunk[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        (i == 0 ? buffer_ : errors_).append(chunk, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        (i == 0 ? output_ : error_) = -1;
      }
    }
    return output_ >= 0 || error_ >= 0;
  }

  std::filesystem::path stderrFile_;  // empty: standard error through `error_`
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string buffer_;
  std::string errors_;
  bool exited_ = false;
  int status_ = 0;
};

// The peak resident memory of this process in kB (VmHWM), or -1.
inline long OwnPeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Whether this build runs under AddressSanitizer, whose quarantine holds freed memory for a
// while and so raises every peak.
inline constexpr bool kUnderAsan =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace zelko::test
