/*
 * Gives the front end its files, HTTP clients and local clock, resolving every file name through
 * PathOf against one directory. Reads go through ReadRegularFile, which checks the file is regular
 * both before and after opening it and reads at most maxBytes. Writes go to a uniquely named
 * temporary beside the target, which is synced, closed and then renamed over the target. On any
 * failure the temporary is unlinked. FileDescriptor closes the descriptor on every way out, and
 * every client made shares one cancel flag.
 */
#include "app/system_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <utility>

#include "feed/curl_http_client.h"

namespace zelko {

namespace {

// Closes a descriptor on every path out of WriteFile.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  int get() const { return fd_; }
  // Returns true when already closed, and sets fd_ to -1 so the destructor never closes twice;
  // WriteFile relies on its result to count an error reported at close as a failed write.
  bool Close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

// Loops on partial writes and retries on EINTR; a zero-byte write or any other error gives false,
// and an empty string gives true at once.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           std::size_t maxBytes) {
  // Looked at before it is opened, so that a device or a FIFO is never opened at all (opening
  // some devices acts on them)...
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // ... and again through the descriptor, since the name may have been replaced in between.
  // Non-blocking, so that a FIFO put there meanwhile cannot hold the open for a writer.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  std::array<char, 8192> chunk{};
  // A longer file is cut at maxBytes rather than refused: with maxBytes 10000 the reads ask for
  // 8192 and then 1808 bytes.
  while (bytes.size() < maxBytes) {
    const ssize_t n =
        ::read(file.get(), chunk.data(), std::min(chunk.size(), maxBytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return bytes;
}

SystemPlatform::SystemPlatform(RequestLimits limits, std::filesystem::path directory)
    : limits_(limits), directory_(std::move(directory)) {}

std::unique_ptr<HttpClient> SystemPlatform::MakeClient(ClientProfile profile, std::string name) {
  auto client = std::make_unique<CurlHttpClient>(profile, std::move(name), limits_);
  // Every client and every probe watches the same flag, so one cancel reaches all of them.
  client->SetCancelFlag(cancel_);
  return client;
}

ProbeOutcome SystemPlatform::ProbeStatus(const std::string& url) {
  return ProbeUrlStatus(url, limits_, cancel_);
}

std::filesystem::path SystemPlatform::PathOf(const std::string& name) const {
  // With no directory the bare name is used, which resolves against the current working directory.
  return directory_.empty() ? std::filesystem::path(name) : directory_ / name;
}

std::optional<std::string> SystemPlatform::ReadFile(const std::string& name, std::size_t maxBytes) {
  return ReadRegularFile(PathOf(name), maxBytes);
}

bool SystemPlatform::WriteFile(const std::string& name, const std::string& bytes, bool ownerOnly) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path target = PathOf(name);
  std::filesystem::path temporary;
  int fd = -1;
  // The process id and the counter make the name unique, and O_EXCL refuses a name that already
  // exists; on EEXIST the next counter value is tried, up to 100 times, while any other error
  // stops at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Created owner-only from the first byte when asked, so the secret is never readable.
    const mode_t mode = ownerOnly ? S_IRUSR | S_IWUSR : 0666;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  FileDescriptor file(fd);
  // fchmod sets exactly 0600 whatever the umask took off at creation, and fsync puts the bytes on
  // disk before the rename makes the target name point at them.
  const bool written = (!ownerOnly || ::fchmod(file.get(), S_IRUSR | S_IWUSR) == 0) &&
                       WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
  // The close comes before the rename so that its failure still leaves the old target in place.
  if (!file.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

void SystemPlatform::RemoveFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(PathOf(name), ignored);
}

TimeOfDay SystemPlatform::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the conversion fails, a default TimeOfDay is returned.
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace zelko
