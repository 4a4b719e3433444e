#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class QDBusPendingCallWatcher;

namespace zelko::ui {

// Desktop notifications through the freedesktop Notifications service on the session bus. Each
// notification offers one action, "default" ("Show"); invoking it reports the match it was
// about. Calls are sent without waiting for the answer, so a slow or missing service never holds
// the window.
class DesktopNotifier final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kAction = "default";

  explicit DesktopNotifier(QObject* parent = nullptr);

  // Shows a notification about the match `matchId`.
  void Notify(const QString& summary, const QString& body, const QString& matchId);
  // Notifications shown and not yet closed.
  int Open() const { return static_cast<int>(shown_.size()); }

 signals:
  // The user invoked the action of a notification about this match.
  void matchChosen(const QString& matchId);
  // No notification could be shown: no session bus, or no service on it. Told once; later
  // notifications are still tried, so a service that starts afterwards is used.
  void unavailable(const QString& reason);

 private slots:
  // The service's signals; they reach every client, so only our own notifications count.
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

 private:
  struct Pending {
    QString summary, body, matchId;
  };
  void AskCapabilities();
  void Send(const Pending& notification);
  void Answered(QDBusPendingCallWatcher* watcher, const QString& matchId);
  void Fail(const QString& reason);

  QDBusConnection bus_;
  QHash<uint, QString> shown_;  // notification ID -> match ID
  // The service's capabilities are asked once, before the first notification: a body is sent
  // as markup only to a service that reads it so.
  enum class Capabilities : std::uint8_t { kUnknown, kAsking, kKnown };
  Capabilities capabilities_ = Capabilities::kUnknown;
  bool markup_ = false;
  std::vector<Pending> pending_;  // waiting for the capabilities
  bool told_ = false;
};

}  // namespace zelko::ui
