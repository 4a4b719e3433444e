/*
 * Shows when the live and money feeds last replied, in two labels refreshed by a one-second timer.
 * Each refresh reads the form's freshness of both feeds, judges its level against the platform's
 * local time and the feed's period, and sets the label's text, tooltip, "freshness" property and
 * colour.
 */
#include "ui/freshness_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "app/main_form.h"
#include "app/platform.h"

namespace zelko::ui {

namespace {

// Doubtful is named "amber" and Stale "red"; any other value falls back to "fresh".
const char* LevelName(FreshnessLevel level) {
  switch (level) {
    case FreshnessLevel::Fresh:
      return "fresh";
    case FreshnessLevel::Doubtful:
      return "amber";
    case FreshnessLevel::Stale:
      return "red";
  }
  return "fresh";
}

QString StyleOf(FreshnessLevel level) {
  switch (level) {
    case FreshnessLevel::Fresh:
      // An empty style sheet returns the label to its default look.
      return {};
    case FreshnessLevel::Doubtful:
      return QStringLiteral("QLabel { background: #ffbf00; color: #000000; padding: 0 4px; }");
    case FreshnessLevel::Stale:
      return QStringLiteral("QLabel { background: #d32f2f; color: #ffffff; padding: 0 4px; }");
  }
  return {};
}

}  // namespace

FreshnessBar::FreshnessBar(const MainForm& form, Platform& platform, QWidget* parent)
    : QWidget(parent), form_(form), platform_(platform) {
  setObjectName(QStringLiteral("Freshness"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  live_ = new QLabel(this);
  live_->setObjectName(QStringLiteral("LiveFreshness"));
  money_ = new QLabel(this);
  money_->setObjectName(QStringLiteral("MoneyFreshness"));
  layout->addWidget(live_);
  layout->addWidget(new QLabel(QStringLiteral("\u00b7"), this));
  layout->addWidget(money_);
  clock_ = new QTimer(this);
  clock_->setInterval(1000);
  connect(clock_, &QTimer::timeout, this, &FreshnessBar::Refresh);
  clock_->start();
  // Refreshed at once so the labels are filled before the first tick.
  Refresh();
}

void FreshnessBar::Refresh() {
  Show(live_, "Live", form_.LiveFreshness(), kLivePeriod);
  Show(money_, "Money", form_.MoneyFreshness(), kMoneyPeriod);
}

void FreshnessBar::Show(QLabel* label, const char* name, const FeedFreshness& feed, int period) {
  const FreshnessLevel level = JudgeFreshness(feed, platform_.LocalTime(), period);
  const QString updated =
      feed.updated.empty() ? QStringLiteral("--:--:--") : QString::fromStdString(feed.updated);
  label->setText(QStringLiteral("%1 %2").arg(QLatin1String(name), updated));
  QString tip = feed.updated.empty()
                    ? QStringLiteral("%1 feed: no reply yet").arg(QLatin1String(name))
                    : QStringLiteral("%1 feed: last reply at %2").arg(QLatin1String(name), updated);
  // A failure count takes the place of the staleness note: a stale feed with failures shows only
  // the failures and last error.
  if (feed.failures > 0) {
    tip += QStringLiteral("\n%1 failed since; last error: %2")
               .arg(feed.failures)
               .arg(QString::fromStdString(feed.lastError));
  } else if (level == FreshnessLevel::Stale) {
    // With a period of 30 seconds, for example, this reads "older than two periods (60 s)".
    tip += QStringLiteral("\nolder than two periods (%1 s)").arg(2 * period);
  }
  label->setToolTip(tip);
  const QString levelName = QLatin1String(LevelName(level));
  // The style sheet is set only when the level changes, not at every tick; the property records
  // the level last applied.
  if (label->property("freshness").toString() != levelName) {
    label->setProperty("freshness", levelName);
    label->setStyleSheet(StyleOf(level));
  }
}

}  // namespace zelko::ui
