#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>

#include "app/form_events.h"
#include "ui/alert_rules_dialog.h"

class QMenu;
class QToolButton;

namespace zelko {
class MainForm;
}

namespace zelko::ui {

class AlertPanel;
class AlertSounds;
class DesktopNotifier;
class MainWindow;

// Where the window tells the user of an alert the form raised: a line in the alert list beside
// the board, the sound of its kind and a desktop notification. The notification's action and a
// click in the list bring the window forward with the match's card chosen. Without a
// notification service the list and the sound go on, and the window says so once.
class AlertDesk final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kNotificationsOff = "Desktop notifications are off";

  AlertDesk(MainWindow& window, MainForm& form);
  ~AlertDesk() override;

  // The list, for the window's layout; hidden until the first alert or the button.
  AlertPanel* Panel() const { return panel_; }
  // Shows and hides the list, with the number of alerts so far.
  QToolButton* Button() const { return button_; }
  // Connected at the first alert, so that a window that raises none never touches the bus.
  DesktopNotifier* Notifier() const { return notifier_; }

  // Brings the window forward and makes the match's card the current one: on the work board,
  // else among the favourites. Returns whether a card was found.
  bool SelectMatch(const QString& matchId);

  // The rules the window runs with; until they are set the list has no rules dialog.
  void SetRules(AlertRules rules);
  // Opens the rules dialog (one at a time), or shows the one open.
  AlertRulesDialog* ShowRulesDialog();

  // A match's alerts off or on again, and all alerts off for a while or on again; kept in the
  // rules file as the rules are. Nothing happens until the rules are set.
  void MuteMatch(const QString& matchId, bool muted);
  void MuteAllFor(std::int64_t seconds);
  // The alert list's context menu, for an alert of `matchId` (empty: no alert under the mouse).
  void FillMenu(QMenu& menu, const QString& matchId);

 private:
  void Raised(const AlertRaised& event);
  void NotificationsOff(const QString& reason);
  // Hands changed settings to the engine and keeps them in the rules file.
  void ApplyAndKeep(const alerts::AlertSettings& settings);

  MainWindow& window_;
  MainForm& form_;
  AlertPanel* panel_ = nullptr;
  QToolButton* button_ = nullptr;
  AlertSounds* sounds_ = nullptr;
  DesktopNotifier* notifier_ = nullptr;
  int count_ = 0;
  bool userToggled_ = false;
  Subscription alerts_;
  AlertRules rules_;
  QPointer<AlertRulesDialog> dialog_;
};

}  // namespace zelko::ui
