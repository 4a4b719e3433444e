#pragma once

#include <QWidget>

#include "app/freshness.h"

class QLabel;
class QTimer;

namespace zelko {
class MainForm;
class Platform;
}  // namespace zelko

namespace zelko::ui {

// "Live 16:02:10 · Money 16:00:05": when each feed last answered. A feed turns amber after one
// failed refresh and red after two in a row or when its data are older than two periods; the
// tooltip names the last error. Each label's property "freshness" says "fresh", "amber" or
// "red".
class FreshnessBar final : public QWidget {
  Q_OBJECT

 public:
  FreshnessBar(const MainForm& form, Platform& platform, QWidget* parent = nullptr);

  // Reads the form's state again; the age of the data is judged once a second by itself.
  void Refresh();

  QLabel* LiveLabel() const { return live_; }
  QLabel* MoneyLabel() const { return money_; }

 private:
  void Show(QLabel* label, const char* name, const FeedFreshness& feed, int period);

  const MainForm& form_;
  Platform& platform_;
  QLabel* live_ = nullptr;
  QLabel* money_ = nullptr;
  QTimer* clock_ = nullptr;
};

}  // namespace zelko::ui
