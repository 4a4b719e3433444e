#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>

#include "ui/async_platform.h"

namespace zelko::ui {

// The platform of the desktop window: HTTP off the window's thread, files and clock of the
// system platform, and the rest through Qt: modal message boxes with one OK button, the
// desktop's default handler for URLs and files, the event loop and the main window.
class QtPlatform final : public AsyncPlatform {
 public:
  using AsyncPlatform::AsyncPlatform;

  void SetMainWindow(QWidget* window) { window_ = window; }
  // Without a user to press OK (the screenshot run), messages and errors go to standard error.
  void SetInteractive(bool interactive) { interactive_ = interactive; }

  // Hands a URL to the desktop; gives whether a program took it. QDesktopServices unless told
  // otherwise (the tests).
  using Opener = std::function<bool(const QUrl&)>;
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // Told after every open: the target as the form named it, the URL handed over (a file of the
  // working directory as an absolute file URL) and whether a program took it.
  using OpenListener = std::function<void(const std::string& target, const QUrl& url, bool opened)>;
  void SetOpenListener(OpenListener listener) { listener_ = std::move(listener); }

  void OpenWithShell(const std::string& target) override;
  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void CloseMainWindow() override;

 private:
  void Box(const std::string& text, bool error);

  QPointer<QWidget> window_;
  Opener opener_;
  OpenListener listener_;
  bool interactive_ = true;
};

}  // namespace zelko::ui
