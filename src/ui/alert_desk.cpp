/*
 * Connects the alerts the form raises to the window. Each AlertRaised event adds a row to the side
 * panel, counts it on the Alerts button, plays a sound and sends a desktop notification. The
 * panel's context menu and the rules dialog change the alert settings through the AlertRules
 * callbacks that SetRules puts in rules_; without rules_.current the menu and the dialog are off.
 * Choosing a match in the panel or in a notification calls SelectMatch, which brings the window
 * forward and selects the match's card on the work board or among the favourites.
 */
#include "ui/alert_desk.h"

#include <QDateTime>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "app/main_form.h"
#include "ui/alert_panel.h"
#include "ui/alert_sounds.h"
#include "ui/card_view.h"
#include "ui/desktop_notifier.h"
#include "ui/main_window.h"

namespace zelko::ui {
namespace {

// Page and tab indexes of the window: the boards page, and its work and favourites tabs.
constexpr int kBoardPage = 1;
constexpr int kWorkTab = 0;
constexpr int kFavouritesTab = 1;
constexpr int kPanelWidth = 220;
// One hour, the span of "Mute all alerts for an hour".
constexpr std::int64_t kMuteAllSeconds = 60 * 60;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

AlertDesk::AlertDesk(MainWindow& window, MainForm& form)
    : QObject(&window), window_(window), form_(form) {
  panel_ = new AlertPanel;
  panel_->setFixedWidth(kPanelWidth);
  panel_->hide();
  button_ = new QToolButton;
  button_->setObjectName(QStringLiteral("AlertsButton"));
  button_->setText(QStringLiteral("Alerts"));
  button_->setToolTip(QStringLiteral("Show or hide the alerts of this run"));
  button_->setCheckable(true);
  button_->setFixedHeight(20);
  // Any click by the user, show or hide, stops Raised from opening the panel by itself.
  connect(button_, &QToolButton::clicked, this, [this](bool shown) {
    userToggled_ = true;
    panel_->setVisible(shown);
  });
  connect(panel_, &AlertPanel::matchChosen, this, &AlertDesk::SelectMatch);
  connect(panel_->RulesButton(), &QToolButton::clicked, this, &AlertDesk::ShowRulesDialog);
  connect(panel_, &AlertPanel::menuRequested, this, [this](const QString& id, const QPoint& at) {
    // The menu is built from rules_.current, so none is shown until SetRules gives one.
    if (!rules_.current) return;
    auto* menu = new QMenu(panel_);
    // Deleted when closed, so menus from repeated right clicks do not pile up under the panel.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillMenu(*menu, id);
    menu->popup(at);
  });
  sounds_ = new AlertSounds(this);
  alerts_ = form_.Events().Subscribe<AlertRaised>([this](const AlertRaised& e) { Raised(e); });
}

AlertDesk::~AlertDesk() = default;

void AlertDesk::Raised(const AlertRaised& event) {
  const alerts::Alert& alert = event.alert;
  panel_->Add(alert);
  ++count_;
  // Example: the third alert of the run labels the button "Alerts (3)".
  button_->setText(QStringLiteral("Alerts (%1)").arg(count_));
  // The list opens by itself once, unless the user has chosen already.
  if (!userToggled_ && !panel_->isVisible()) {
    panel_->show();
    button_->setChecked(true);
  }
  sounds_->Play(alert.kind);
  // The notifier is made on the first alert only, and its signals are connected then.
  if (notifier_ == nullptr) {
    notifier_ = new DesktopNotifier(this);
    connect(notifier_, &DesktopNotifier::matchChosen, this, &AlertDesk::SelectMatch);
    connect(notifier_, &DesktopNotifier::unavailable, this, &AlertDesk::NotificationsOff);
  }
  // An alert with no rule name gets a generic title.
  const QString summary = alert.rule.empty() ? QStringLiteral("Zelko alert") : Q(alert.rule);
  notifier_->Notify(summary, Q(alert.text), Q(alert.matchId));
}

void AlertDesk::NotificationsOff(const QString& reason) {
  const QString text = QStringLiteral("%1: %2. The alerts are listed here.")
                           .arg(QLatin1String(kNotificationsOff), reason);
  panel_->ShowNote(text);
  window_.ShowStatus(text);
}

void AlertDesk::SetRules(AlertRules rules) {
  rules_ = std::move(rules);
  // The Rules button is hidden when no current-settings callback is given.
  panel_->RulesButton()->setVisible(static_cast<bool>(rules_.current));
}

AlertRulesDialog* AlertDesk::ShowRulesDialog() {
  if (!rules_.current) return nullptr;
  // An open dialog is brought forward again instead of a second one being made.
  if (dialog_ == nullptr) {
    // Made afresh each time, from the rules the engine runs with now.
    AlertRules rules = rules_;
    // Once saved, the file holds what the dialog wrote: its problem at start is gone.
    rules.apply = [this](const alerts::AlertSettings& settings) {
      if (rules_.apply) rules_.apply(settings);
      rules_.problem.clear();
    };
    // The dialog gets a copy of rules_ whose apply also clears rules_.problem, so once it has
    // saved, ApplyAndKeep writes the file again.
    dialog_ = new AlertRulesDialog(std::move(rules), &window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  return dialog_;
}

void AlertDesk::ApplyAndKeep(const alerts::AlertSettings& settings) {
  // The settings take effect for this run first; saving to the file is a separate step that may be
  // skipped or may fail.
  if (rules_.apply) rules_.apply(settings);
  if (rules_.file.empty()) return;
  // A file that could not be read is left as it is until the rules dialog replaces it.
  if (!rules_.problem.empty()) {
    window_.ShowStatus(
        QStringLiteral("Alerts muted for this run only: the rules file could not "
                       "be read"));
    return;
  }
  std::string error;
  if (!alerts::SaveAlertSettings(rules_.file, settings, error)) {
    window_.ShowStatus(QStringLiteral("The alert rules were not saved: %1").arg(Q(error)));
  }
}

void AlertDesk::MuteMatch(const QString& matchId, bool muted) {
  if (!rules_.current || matchId.isEmpty()) return;
  alerts::AlertSettings settings = rules_.current();
  auto& list = settings.mutedMatches;
  const std::string id = matchId.toStdString();
  const auto found = std::find(list.begin(), list.end(), id);
  // Nothing to do when the match is already in the wanted state, such as muting a match already in
  // mutedMatches.
  if (muted == (found != list.end())) return;
  if (muted) {
    list.push_back(id);
  } else {
    list.erase(found);
  }
  ApplyAndKeep(settings);
}

void AlertDesk::MuteAllFor(std::int64_t seconds) {
  if (!rules_.current) return;
  alerts::AlertSettings settings = rules_.current();
  // 0 lifts the mute; otherwise the mute runs until now plus seconds, for example 3600 seconds
  // from now.
  settings.muteAllUntil = seconds > 0 ? QDateTime::currentSecsSinceEpoch() + seconds : 0;
  ApplyAndKeep(settings);
}

void AlertDesk::FillMenu(QMenu& menu, const QString& matchId) {
  if (!rules_.current) return;
  const alerts::AlertSettings settings = rules_.current();
  if (!matchId.isEmpty()) {
    const auto& list = settings.mutedMatches;
    const bool muted = std::find(list.begin(), list.end(), matchId.toStdString()) != list.end();
    // The label offers the opposite of the current state, and the lambda captures that state to
    // toggle it.
    QAction* match = menu.addAction(muted ? QStringLiteral("Alerts of this match on again")
                                          : QStringLiteral("Mute this match"));
    match->setObjectName(QStringLiteral("MuteMatch"));
    connect(match, &QAction::triggered, this,
            [this, matchId, muted] { MuteMatch(matchId, !muted); });
  }
  // A muteAllUntil in the past counts as not muted.
  const bool allMuted = settings.muteAllUntil > QDateTime::currentSecsSinceEpoch();
  QAction* all = menu.addAction(allMuted ? QStringLiteral("All alerts on again")
                                         : QStringLiteral("Mute all alerts for an hour"));
  all->setObjectName(QStringLiteral("MuteAll"));
  connect(all, &QAction::triggered, this,
          [this, allMuted] { MuteAllFor(allMuted ? 0 : kMuteAllSeconds); });
  menu.addSeparator();
  QAction* rules = menu.addAction(QStringLiteral("Rules..."));
  connect(rules, &QAction::triggered, this, &AlertDesk::ShowRulesDialog);
}

bool AlertDesk::SelectMatch(const QString& matchId) {
  if (window_.isMinimized()) {
    // Clears only the minimized bit, keeping a maximized or full-screen state.
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  }
  window_.show();
  window_.raise();
  window_.activateWindow();
  // The boards are there only after the login.
  if (form_.PageActive() != kBoardPage) return false;
  window_.Pages()->setCurrentIndex(kBoardPage);
  const std::string id = matchId.toStdString();
  int tab = kWorkTab;
  CardView* view = window_.WorkBoard();
  // The work board (RX2) is searched first, and the favourites (RX3) only when the match is not
  // there.
  int row = form_.RX2().LastRowWithId(id);
  if (row < 0) {
    tab = kFavouritesTab;
    view = window_.Favourites();
    row = form_.RX3().LastRowWithId(id);
  }
  QTabWidget* tabs = window_.InnerPages();
  // A hidden tab, or a match on neither board, gives false with the window already raised.
  if (row < 0 || !tabs->isTabVisible(tab)) return false;
  // As a click on the tab: the form learns which board is shown.
  tabs->setCurrentIndex(tab);
  // The grid row is used as the view's model row, in the view's model column.
  const QModelIndex index = view->model()->index(row, view->modelColumn());
  view->setCurrentIndex(index);
  view->scrollTo(index, QAbstractItemView::PositionAtCenter);
  view->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace zelko::ui
