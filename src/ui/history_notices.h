#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace zelko::ui {

// The notices of the market history and of the signal record: boxes that do not wait for an
// answer, over the window once it is there. The notices of the start-up wait for it, every one
// of them, in order, each once.
class HistoryNotices {
 public:
  void Show(const std::string& text);
  // The window the boxes open over; the notices that waited for it open at once, in one box.
  void SetWindow(QWidget* window);

 private:
  void Open(const QString& text);

  QPointer<QWidget> window_;
  std::vector<std::string> pending_;
};

}  // namespace zelko::ui
