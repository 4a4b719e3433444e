#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/platform.h"
#include "feed/http_client.h"

namespace zelko {

// At most the first `maxBytes` of the file at `path`, when it is a regular file (a symbolic link
// to one counts); nothing for a missing file, a folder, a FIFO, a device, a file that cannot be
// read or one that fails while being read. Never waits for a writer, never reads past the bound.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// The parts of the platform every front end shares on a real machine: HTTP through libcurl,
// the version probe, files in one directory (the current working directory unless told
// otherwise) and the local clock. Message boxes, the shell, the error report, the message loop
// and the main window belong to the front end.
class SystemPlatform : public Platform {
 public:
  explicit SystemPlatform(RequestLimits limits = RequestLimits::Default(),
                          std::filesystem::path directory = {});

  std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) override;
  ProbeOutcome ProbeStatus(const std::string& url) override;

  std::optional<std::string> ReadFile(const std::string& name, std::size_t maxBytes) override;
  // Written to a temporary file beside the target and renamed over it, so that a reader never
  // sees half a file and a failed write leaves the old one in place. `ownerOnly` gives 0600;
  // otherwise the process's umask decides.
  bool WriteFile(const std::string& name, const std::string& bytes, bool ownerOnly) override;
  void RemoveFile(const std::string& name) override;

  TimeOfDay LocalTime() override;

  // Where a file name of the form lands.
  std::filesystem::path PathOf(const std::string& name) const;

  // Every client made from now on, and every probe, ends its transfer while `*flag` is true
  // (see CurlHttpClient::SetCancelFlag).
  void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }

 private:
  RequestLimits limits_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::filesystem::path directory_;
};

}  // namespace zelko
