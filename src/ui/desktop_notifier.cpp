/*
 * Sends desktop notifications through the session bus without blocking on any reply. The first
 * Notify asks the service for its capabilities and queues notifications in pending_ until the
 * answer comes; after that each notification is sent at once, its body escaped when the service
 * reads markup. Each Notify reply gives the service's notification ID, which shown_ maps to the
 * match so that ActionInvoked can report it and NotificationClosed can forget it. Every failure
 * goes through Fail, which emits unavailable at most once.
 */
#include "ui/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace zelko::ui {
namespace {

constexpr const char* kInterface = "org.freedesktop.Notifications";
// The desktop file the notifications belong to, so that the desktop shows the program's name
// and icon with them.
constexpr const char* kDesktopEntry = "example.zelko.monitor";
// Normal: an alert asks for attention but is not an emergency.
constexpr unsigned char kUrgencyNormal = 1;

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent), bus_(QDBusConnection::sessionBus()) {
  // Without a bus no signals are connected; Notify then reports the failure itself on each call.
  if (!bus_.isConnected()) return;
  // QtDBus delivers bus signals only to old-style slots named by their signature.
  bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
               QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
  bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
               QStringLiteral("NotificationClosed"), this, SLOT(NotificationClosed(uint, uint)));
}

void DesktopNotifier::Notify(const QString& summary, const QString& body, const QString& matchId) {
  if (!bus_.isConnected()) {
    const QDBusError error = bus_.lastError();
    Fail(error.isValid() ? error.message() : QStringLiteral("no session bus"));
    return;
  }
  const Pending notification{summary, body, matchId};
  // Known capabilities send at once; while asking, notifications only queue; unknown queues and
  // starts the question.
  if (capabilities_ == Capabilities::kKnown) {
    Send(notification);
    return;
  }
  pending_.push_back(notification);
  if (capabilities_ == Capabilities::kUnknown) AskCapabilities();
}

void DesktopNotifier::AskCapabilities() {
  capabilities_ = Capabilities::kAsking;
  const QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                     QLatin1String(kInterface), QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QStringList> reply = *w;
    std::vector<Pending> waiting;
    // The queue is taken before the error check, so on failure the waiting notifications are
    // dropped, not kept for the next question.
    waiting.swap(pending_);
    if (reply.isError()) {
      // Asked again with the next notification: a service may start later.
      capabilities_ = Capabilities::kUnknown;
      Fail(reply.error().message());
      return;
    }
    capabilities_ = Capabilities::kKnown;
    // Markup is used only when the service lists "body-markup" among its capabilities.
    markup_ = reply.value().contains(QStringLiteral("body-markup"));
    for (const Pending& notification : waiting) Send(notification);
  });
}

void DesktopNotifier::Send(const Pending& notification) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                     QLatin1String(kInterface), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QLatin1String(kDesktopEntry));
  // The urgency hint is a single byte on the bus, hence the unsigned char.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyNormal));
  const QStringList actions{QLatin1String(kAction), QStringLiteral("Show")};
  // Escaping keeps characters such as '<' or '&' in the body from being read as markup.
  const QString body = markup_ ? notification.body.toHtmlEscaped() : notification.body;
  // Notify's arguments in order: application name, 0 to ask for a new notification rather than
  // replace one, icon, summary, body, action key and label pairs, hints, and -1 for the service's
  // own timeout.
  call << QStringLiteral("Zelko") << 0U << QStringLiteral("zelko") << notification.summary << body
       << actions << hints << -1;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(
      watcher, &QDBusPendingCallWatcher::finished, this,
      [this, matchId = notification.matchId](QDBusPendingCallWatcher* w) { Answered(w, matchId); });
}

void DesktopNotifier::Answered(QDBusPendingCallWatcher* watcher, const QString& matchId) {
  watcher->deleteLater();
  const QDBusPendingReply<uint> reply = *watcher;
  if (reply.isError()) {
    Fail(reply.error().message());
    return;
  }
  // The reply is the service's ID for the notification, which its later signals carry.
  shown_.insert(reply.value(), matchId);
}

void DesktopNotifier::Fail(const QString& reason) {
  // Only the first failure is reported; later ones are silent, while notifications are still
  // tried.
  if (told_) return;
  told_ = true;
  emit unavailable(reason);
}

void DesktopNotifier::ActionInvoked(uint id, const QString& action) {
  const auto it = shown_.constFind(id);
  // Signals about other clients' notifications, or about other actions, are ignored.
  if (it == shown_.constEnd() || action != QLatin1String(kAction)) return;
  emit matchChosen(it.value());
}

void DesktopNotifier::NotificationClosed(uint id, uint /*reason*/) {
  // Forgetting closed notifications keeps Open to those still shown.
  shown_.remove(id);
}

}  // namespace zelko::ui
