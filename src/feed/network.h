#pragma once

#include <memory>
#include <optional>
#include <string>

#include "feed/http_client.h"

namespace zelko {

// The network as the procedures reach it: named HTTP clients, the version probe, and the wait
// of a transfer, during which the front end lets its pending events run. The window implements
// it with Qt and libcurl, the command-line twin with libcurl, tests with fakes.
class Network {
 public:
  virtual ~Network() = default;

  // A new HTTP client with the given profile and name; cookies are never shared between clients.
  virtual std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) = 0;
  // The version probe: a fresh GET whose status alone is read.
  virtual ProbeOutcome ProbeStatus(const std::string& url) = 0;
  // Let the message loop handle all pending events, then return.
  virtual void ProcessPendingEvents() = 0;
};

// Files in the current working directory, and the system's handler for files and addresses.
class Files {
 public:
  virtual ~Files() = default;

  // The file's raw bytes; nothing when it cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& name) = 0;
  // Replaces the file; `ownerOnly` gives it permissions 0600. False when it cannot be written.
  virtual bool WriteFile(const std::string& name, const std::string& bytes, bool ownerOnly) = 0;
  virtual void RemoveFile(const std::string& name) = 0;

  // Open a web address or a file with the system's default handler.
  virtual void OpenWithShell(const std::string& target) = 0;
};

}  // namespace zelko
