/*
 * Finds the user's data folder from an option or the environment, and makes it when missing, with
 * owner-only rights on the last level and a text error on failure.
 */
#include "history/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace zelko::history {

namespace {

// An unset variable and an empty one count alike.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::string>& option) {
  if (option && !option->empty()) return *option;
  if (auto dir = Env("ZELKO_DATA_DIR")) return *dir;
  // The XDG base directory rules ignore a relative path.
  if (auto xdg = Env("XDG_DATA_HOME"); xdg && xdg->front() == '/') {
    return std::filesystem::path(*xdg) / "zelko";
  }
  if (auto home = Env("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "zelko";
  // EnsurePrivateDir turns this empty path into its "no data folder" error.
  return {};
}

bool EnsurePrivateDir(const std::filesystem::path& dir, std::string& error) {
  if (dir.empty()) {
    error = "no data folder (neither --data-dir, ZELKO_DATA_DIR, XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  std::error_code code;
  if (std::filesystem::is_directory(dir, code)) return true;
  // Parents get default rights, and their failure is let through: mkdir below then reports it.
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    std::filesystem::create_directories(dir.parent_path(), code);
  }
  // EEXIST also covers a file of that name, which the is_directory check below catches.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make the folder " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!std::filesystem::is_directory(dir, code)) {
    error = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace zelko::history
