#pragma once

#include "feed/network.h"
#include "feed/text.h"

namespace zelko {

// Everything the form reaches outside itself: the network and files of the floors below, and
// the window's own services. The GUI implements it with Qt and libcurl, the command-line twin
// with libcurl and printed events, tests with fakes.
class Platform : public Network, public Files {
 public:
  // A modal message box with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The general error report for an error that escaped a handler; the application goes on.
  virtual void ReportError(const std::string& text) = 0;
  // Close the main window, which ends the application.
  virtual void CloseMainWindow() = 0;

  virtual TimeOfDay LocalTime() = 0;
};

}  // namespace zelko
