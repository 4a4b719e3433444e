// The window's alerts on a private session bus of the test's own: a dbus-daemon started here,
// and a notification service of the test's that records every Notify call and invokes actions
// as a desktop would. The window finds the bus through DBUS_SESSION_BUS_ADDRESS, as on a desktop.
#include <QAbstractButton>
#include <QApplication>
#include <QAudioDecoder>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "support/child_process.h"
#include "ui/alert_desk.h"
#include "ui/alert_panel.h"
#include "ui/alert_rules_dialog.h"
#include "ui/alert_sounds.h"
#include "ui/card_view.h"
#include "ui/desktop_notifier.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/window_harness.h"
#include "ui/window_settings.h"

using namespace zelko;
using namespace zelko::ui;
using zelko::alerts::Alert;
using zelko::alerts::AlertKind;

namespace {

// Rows the day reply gives at login; ShowAndLogin accepts the login only when the board holds
// exactly this many.
constexpr int kMatches = 12;
// Filled in main from the address dbus-daemon prints, before the application exists; initTestCase
// fails the run if it is still empty, and NotificationService connects to it.
QString g_busAddress;

// Its today reply is a plain day of kMatches matches, so every test logs in to the same board with
// rows such as "m3", "m5" and "m7".
struct Harness : zelko::test::WindowHarness<> {
  explicit Harness(const ImageLists& images)
      : WindowHarness(images, {zelko::test::TodayReply(zelko::test::PlainDay(kMatches))}) {}

  // True only when the window came up active, the login switched to page 1 and the RX2 board holds
  // kMatches rows; each test checks this before raising anything.
  bool ShowAndLogin() {
    if (!ShowActive()) return false;
    LogIn();
    return form->PageActive() == 1 && form->RX2().RowCount() == kMatches;
  }

  // Only the match, kind and text vary; the rule name, selection and time are fixed, which is why
  // the notification's summary is compared with "Test rule".
  void Raise(const std::string& id, AlertKind kind, const std::string& text) {
    Alert alert;
    alert.rule = "Test rule";
    alert.kind = kind;
    alert.matchId = id;
    alert.selection = "W1";
    alert.text = text;
    alert.time = 1748772000;
    // The alert goes through the form's event bus as if a rule had fired, so it takes the same
    // path to the list and the notifier as a real one.
    form->Events().Raise(AlertRaised{alert});
  }

  QListWidget* List() const { return window->Alerts()->Panel()->List(); }
  // The work board's current row; tests set it to 0 first so that a notification action or a list
  // click shows up as a change of row.
  int CurrentRow() const { return window->WorkBoard()->currentIndex().row(); }
  void SetCurrentRow(int row) const {
    CardView* view = window->WorkBoard();
    // The index uses the view's model column, the only column the card view shows.
    view->setCurrentIndex(view->model()->index(row, view->modelColumn()));
  }
};

// The notification service of a desktop, as much of it as the window uses: it records each
// Notify call and answers with a fresh notification ID.
class NotificationServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // One recorded Notify; `id` is what the service answered, so a test can later emit ActionInvoked
  // or NotificationClosed for exactly that notification.
  struct Call {
    uint id;
    QString app, icon, summary, body;
    QStringList actions;
    QVariantMap hints;
  };
  // In order of arrival; tests count them to check that one alert gives one notification.
  std::vector<Call> calls;
  // What GetCapabilities answers; a test appends "body-markup" before Register so the window sees
  // it on its first query.
  QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

 public slots:
  // The replaces and timeout arguments are ignored; each call is recorded and gets the current ID,
  // which then rises by one.
  uint Notify(const QString& app, uint /*replaces*/, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int /*timeout*/) {
    calls.push_back({nextId_, app, icon, summary, body, actions, hints});
    return nextId_++;
  }
  QStringList GetCapabilities() { return capabilities; }
  // Reason 3 is the notification spec's code for a close asked for through CloseNotification.
  void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

 signals:
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

 private:
  // IDs begin here and rise by one per Notify; tests use call.id itself, and call.id + 1000 as an
  // ID this service never handed out.
  uint nextId_ = 41;
};

// The server on a connection of its own to the test's bus, owning the service's name while it
// lives.
struct NotificationService {
  // A connection of its own, apart from the application's session bus connection, so the window
  // meets the service as another peer on the bus.
  QDBusConnection bus = QDBusConnection::connectToBus(g_busAddress, QStringLiteral("service"));
  NotificationServer server;

  // False if the connection failed or either registration failed; the object is exported before
  // the name is owned, so calls made as soon as the name appears find the object.
  bool Register() {
    return bus.isConnected() &&
           bus.registerObject(
               QLatin1String(DesktopNotifier::kPath), &server,
               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus.registerService(QLatin1String(DesktopNotifier::kService));
  }
  // The name goes first, so from then on the window finds no service; each test holds the service
  // as a local, and no service outlives the test that made it.
  ~NotificationService() {
    bus.unregisterService(QLatin1String(DesktopNotifier::kService));
    bus.unregisterObject(QLatin1String(DesktopNotifier::kPath));
  }
};

}  // namespace

class AlertsTest : public zelko::test::WindowTestCase {
  Q_OBJECT

 private slots:
  // EnterFolder runs first; then the checks make sure main set the address and that the
  // application's session bus connection reached that private bus.
  void initTestCase() {
    EnterFolder(true);
    QVERIFY(!g_busAddress.isEmpty());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
  }
  void cleanup() {
    // Run after each test, so the next test starts without the log and window settings files this
    // one left behind.
    QFile::remove(QStringLiteral("log.log"));
    QFile::remove(WindowSettingsFile());
  }

  void everyKindHasASoundOfTheTheme() {
    const AlertKind kinds[] = {AlertKind::kStrangeBet, AlertKind::kBigBet,   AlertKind::kGoal,
                               AlertKind::kKickOff,    AlertKind::kFullTime, AlertKind::kSpike,
                               AlertKind::kMove,       AlertKind::kVerdict,  AlertKind::kUser};
    // Distinct names; a set smaller than the kinds would mean two kinds share a sound.
    std::set<QString> names;
    for (AlertKind kind : kinds) {
      const QString file = SoundFile(kind);
      QVERIFY2(QFileInfo(file).isFile(), qPrintable(SoundName(kind)));
      QVERIFY(file.endsWith(QStringLiteral("/sounds/freedesktop/stereo/") + SoundName(kind) +
                            QStringLiteral(".oga")));
      names.insert(SoundName(kind));
    }
    // One sound per kind: the user hears which kind it was.
    QCOMPARE(names.size(), std::size(kinds));
  }

  // Qt Multimedia's backend reads the theme's Ogg files: what the player is handed, it can
  // play on a machine with an audio output.
  void theMediaBackendDecodesEverySound() {
    for (AlertKind kind : {AlertKind::kStrangeBet, AlertKind::kBigBet, AlertKind::kGoal,
                           AlertKind::kKickOff, AlertKind::kFullTime, AlertKind::kSpike,
                           AlertKind::kMove, AlertKind::kVerdict, AlertKind::kUser}) {
      // A fresh decoder per kind, so one file's error or state cannot carry into the next.
      QAudioDecoder decoder;
      QVERIFY(decoder.isSupported());
      int buffers = 0;
      connect(&decoder, &QAudioDecoder::bufferReady, &decoder, [&decoder, &buffers] {
        // Reading consumes the buffer; only valid ones are counted, so an empty decode fails the
        // check below.
        if (decoder.read().isValid()) ++buffers;
      });
      QSignalSpy finished(&decoder, &QAudioDecoder::finished);
      decoder.setSource(QUrl::fromLocalFile(SoundFile(kind)));
      decoder.start();
      // The wait also ends on an error, so a file that cannot be decoded fails at once with the
      // decoder's message instead of at the timeout.
      QTRY_VERIFY2(finished.count() == 1 || decoder.error() != QAudioDecoder::NoError,
                   qPrintable(SoundName(kind)));
      QVERIFY2(decoder.error() == QAudioDecoder::NoError, qPrintable(decoder.errorString()));
      QVERIFY2(buffers > 0, qPrintable(SoundName(kind)));
    }
  }

  void anAlertIsNotifiedOnceAndItsActionSelectsTheCard() {
    NotificationService service;
    QVERIFY(service.Register());
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    // A row after 0, so moving from row 0 to it can only be the action's doing.
    const int row = h.form->RX2().LastRowWithId("m7");
    QVERIFY(row > 0);
    h.SetCurrentRow(0);
    QVERIFY(!h.window->Alerts()->Panel()->isVisible());

    const std::string text = "Home 7 - Away 7: BigBet on W1, 12000 of 20000 (60 %)";
    h.Raise("m7", AlertKind::kBigBet, text);
    // Notify travels over the bus asynchronously, hence the wait for the call to arrive.
    QTRY_COMPARE(service.server.calls.size(), std::size_t{1});
    const NotificationServer::Call call = service.server.calls[0];
    QCOMPARE(call.body, QString::fromStdString(text));
    QCOMPARE(call.summary, QStringLiteral("Test rule"));
    QCOMPARE(call.app, QStringLiteral("Zelko"));
    // Actions come as key and label pairs: two entries are one action, keyed "default".
    QVERIFY(call.actions.size() == 2 && call.actions[0] == QLatin1String("default"));
    QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("example.zelko.monitor"));
    // Nothing more comes of one alert.
    QTest::qWait(300);
    QCOMPARE(service.server.calls.size(), std::size_t{1});
    // The notifier counts a notification as open once the service's reply with its ID has come
    // back.
    QTRY_COMPARE(h.window->Alerts()->Notifier()->Open(), 1);

    // The list opened with it; the service is there, so no note.
    QVERIFY(h.window->Alerts()->Panel()->isVisible());
    QCOMPARE(h.List()->count(), 1);
    QVERIFY(h.List()->item(0)->text().endsWith(QString::fromStdString(text)));
    QVERIFY(!h.window->Alerts()->Panel()->Note()->isVisible());
    QCOMPARE(h.Find<QAbstractButton>("AlertsButton")->text(), QStringLiteral("Alerts (1)"));

    // Another program's notification, or another action of ours, chooses nothing.
    emit service.server.ActionInvoked(call.id + 1000, QStringLiteral("default"));
    emit service.server.ActionInvoked(call.id, QStringLiteral("other"));
    QTest::qWait(300);
    QCOMPARE(h.CurrentRow(), 0);

    // Minimized first, so the checks below show the default action restoring and showing the
    // window as well as selecting the card.
    h.window->showMinimized();
    emit service.server.ActionInvoked(call.id, QStringLiteral("default"));
    QTRY_COMPARE(h.CurrentRow(), row);
    // Choosing the card keeps page 2 on its first tab.
    QCOMPARE(h.form->Page2Active(), 0);
    QVERIFY(!h.window->isMinimized());
    QVERIFY(h.window->isVisible());

    // Once closed, the notification is forgotten.
    emit service.server.NotificationClosed(call.id, 2);
    QTRY_COMPARE(h.window->Alerts()->Notifier()->Open(), 0);
    h.SetCurrentRow(0);
    emit service.server.ActionInvoked(call.id, QStringLiteral("default"));
    QTest::qWait(300);
    // The closed ID no longer maps to a card, so its action leaves row 0 selected.
    QCOMPARE(h.CurrentRow(), 0);
  }

  // A service that reads the body as markup gets the text escaped; one that does not, as it is.
  void theBodyIsEscapedForAServiceThatReadsMarkup_data() {
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain") << false << QStringLiteral("Home 4 - Away 4: odds < 1.50 & falling");
    // With body-markup, "<" and "&" reach the service as the entities "&lt;" and "&amp;".
    QTest::newRow("markup") << true
                            << QStringLiteral("Home 4 - Away 4: odds &lt; 1.50 &amp; falling");
  }
  void theBodyIsEscapedForAServiceThatReadsMarkup() {
    QFETCH(bool, markup);
    QFETCH(QString, body);
    NotificationService service;
    // Added before Register, so the capability is already there when the window first asks.
    if (markup) service.server.capabilities << QStringLiteral("body-markup");
    QVERIFY(service.Register());
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    h.Raise("m4", AlertKind::kUser, "Home 4 - Away 4: odds < 1.50 & falling");
    // A body with nothing to escape passes unchanged in both rows.
    h.Raise("m5", AlertKind::kUser, "Home 5 - Away 5");
    QTRY_COMPARE(service.server.calls.size(), std::size_t{2});
    QCOMPARE(service.server.calls[0].body, body);
    QCOMPARE(service.server.calls[1].body, QStringLiteral("Home 5 - Away 5"));
    // The list shows the text as it is.
    QVERIFY(h.List()->item(1)->text().endsWith(QStringLiteral("odds < 1.50 & falling")));
  }

  void withoutAServiceTheListWorksAndTheWindowSaysSoOnce() {
    // No NotificationService here, so the service's name is not on the bus and every Notify fails.
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    auto* status = h.Find<QLabel>("StatusLine");
    h.Raise("m3", AlertKind::kGoal, "Home 3 - Away 3: goal, 1:0 (23')");
    h.Raise("m5", AlertKind::kSpike, "Home 5 - Away 5: 5000 on X in 10 min, 25 % of the market");
    QLabel* note = h.window->Alerts()->Panel()->Note();
    QTRY_VERIFY(note->isVisible());
    QVERIFY(note->text().startsWith(QLatin1String(AlertDesk::kNotificationsOff)));
    QVERIFY(status->text().contains(QLatin1String(AlertDesk::kNotificationsOff)));

    // Said once: a later failure leaves the status line alone.
    h.window->ShowStatus(QStringLiteral("something else"));
    h.Raise("m9", AlertKind::kMove, "Home 9 - Away 9: W2 drifts 3.60 -> 4.40 (+22 %)");
    QTest::qWait(300);
    QVERIFY(status->text().endsWith(QStringLiteral("something else")));

    // Newest first.
    QListWidget* list = h.List();
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->text().contains(QStringLiteral("Home 9")));
    QVERIFY(list->item(1)->text().contains(QStringLiteral("Home 5")));
    QVERIFY(list->item(2)->text().contains(QStringLiteral("Home 3")));

    const int row = h.form->RX2().LastRowWithId("m5");
    QVERIFY(row > 0);
    h.SetCurrentRow(0);
    // Scrolled into view first, so the click lands on the item's rectangle in the viewport.
    list->scrollToItem(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    // Clicking the m5 item selects m5's last row on the board, without a notification in between.
    QCOMPARE(h.CurrentRow(), row);

    // A service that starts later is used from the next alert on.
    NotificationService service;
    QVERIFY(service.Register());
    h.Raise("m6", AlertKind::kVerdict, "Home 6 - Away 6: People W1 -> X");
    QTRY_COMPARE(service.server.calls.size(), std::size_t{1});
    QCOMPARE(service.server.calls[0].body, QStringLiteral("Home 6 - Away 6: People W1 -> X"));
  }

  void theRulesButtonOpensTheDialogOnTheRulesInUse() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QToolButton* rules = h.window->Alerts()->Panel()->RulesButton();
    // Hidden until SetRules hands the desk a way to read and write the rules.
    QVERIFY(rules->isHidden());
    alerts::AlertSettings running = alerts::DefaultAlertSettings();
    running.move.percent = 35;
    // The getter and setter work on the local `running`, so the dialog shows what it holds and
    // Save writes back into it.
    h.window->Alerts()->SetRules({{},
                                  {},
                                  [&running] { return running; },
                                  [&running](const alerts::AlertSettings& s) { running = s; }});
    QVERIFY(!rules->isHidden());
    // Opens the panel, so the rules button inside it can take the click.
    QTest::mouseClick(h.Find<QAbstractButton>("AlertsButton"), Qt::LeftButton);
    QTest::mouseClick(rules, Qt::LeftButton);
    auto* dialog = h.window->findChild<AlertRulesDialog*>(QStringLiteral("AlertRulesDialog"));
    QVERIFY(dialog != nullptr && dialog->isVisible());
    auto* move = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("move-percent"));
    QCOMPARE(move->value(), 35.0);
    // One dialog at a time.
    QTest::mouseClick(rules, Qt::LeftButton);
    QCOMPARE(h.window->findChildren<AlertRulesDialog*>().size(), 1);
    move->setValue(40);
    QVERIFY(dialog->Save());
    // Save went through the setter: the spin box's 40 now sits in the running settings.
    QCOMPARE(running.move.percent, 40.0);
  }

  void theListsMenuMutesAMatchAndAllAlertsAndTheFileKeepsIt() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    // The file is in the test's folder; handing it to SetRules makes each mute saved there as well
    // as in `running`.
    const std::filesystem::path file =
        std::filesystem::path(dir_.path().toStdString()) / "muted.json";
    alerts::AlertSettings running = alerts::DefaultAlertSettings();
    h.window->Alerts()->SetRules({file,
                                  {},
                                  [&running] { return running; },
                                  [&running](const alerts::AlertSettings& s) { running = s; }});
    h.Raise("m3", AlertKind::kGoal, "Home 3 - Away 3: goal, 1:0 (23')");
    // A fresh menu for each trigger, so its texts follow the current state; an empty string means
    // the menu had no action of that name, and then nothing is triggered.
    const auto trigger = [&h](const char* name, const QString& matchId) {
      QMenu menu;
      h.window->Alerts()->FillMenu(menu, matchId);
      auto* action = menu.findChild<QAction*>(QLatin1String(name));
      if (action == nullptr) return QString();
      const QString text = action->text();
      action->trigger();
      return text;
    };

    QCOMPARE(trigger("MuteMatch", QStringLiteral("m3")), QStringLiteral("Mute this match"));
    QCOMPARE(running.mutedMatches, std::vector<std::string>{"m3"});
    QCOMPARE(alerts::LoadAlertSettings(file).settings.mutedMatches, std::vector<std::string>{"m3"});
    // The same action now unmutes, and both the running settings and the file lose "m3".
    QCOMPARE(trigger("MuteMatch", QStringLiteral("m3")),
             QStringLiteral("Alerts of this match on again"));
    QVERIFY(running.mutedMatches.empty());
    QVERIFY(alerts::LoadAlertSettings(file).settings.mutedMatches.empty());
    // Away from any alert, only all of them.
    QVERIFY(trigger("MuteMatch", QString()).isEmpty());

    // Taken before the trigger: the mute must end an hour after some moment between this and the
    // check below, e.g. before + 3600 <= until <= now + 3600.
    const std::int64_t before = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(trigger("MuteAll", {}), QStringLiteral("Mute all alerts for an hour"));
    QVERIFY(running.muteAllUntil >= before + 3600);
    QVERIFY(running.muteAllUntil <= QDateTime::currentSecsSinceEpoch() + 3600);
    QCOMPARE(alerts::LoadAlertSettings(file).settings.muteAllUntil, running.muteAllUntil);
    // A second trigger lifts the mute and zeroes the end time.
    QCOMPARE(trigger("MuteAll", {}), QStringLiteral("All alerts on again"));
    QCOMPARE(running.muteAllUntil, std::int64_t{0});
  }

  void theButtonHidesTheListForGood() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    auto* button = h.Find<QAbstractButton>("AlertsButton");
    AlertPanel* panel = h.window->Alerts()->Panel();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    // The user closed it: an alert is listed without opening it again.
    h.Raise("m1", AlertKind::kKickOff, "Home 1 - Away 1: kick-off");
    QCOMPARE(h.List()->count(), 1);
    QVERIFY(!panel->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Alerts (1)"));
  }
};

// The bus is started before the application, so that nothing in Qt reaches the user's session
// bus first; its configuration lets no service be started on demand.
int main(int argc, char** argv) {
  // The bus's socket, configuration and stderr file all live in this temporary folder.
  const zelko::test::TempDir busDir("zelko-bus");
  const std::filesystem::path config = busDir.path() / "session.conf";
  {
    std::ofstream out(config);
    out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type>\n"
        << "<listen>unix:dir=" << busDir.path().string() << "</listen>\n"
        << "<auth>EXTERNAL</auth>\n"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  }
  // --nofork keeps the daemon as this process's child, and --print-address writes its address to
  // stdout as one line, which is read next.
  zelko::test::ChildProcess bus(
      {"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address"},
      busDir.path(), busDir.path() / "stderr");
  // Up to 10 seconds for that line; no line or an empty one means the daemon failed.
  const auto address = bus.ReadLine(std::chrono::seconds(10));
  if (!address || address->empty()) {
    // The daemon's captured stderr tells why, and the run stops before Qt starts.
    std::fprintf(stderr, "dbus-daemon gave no address: %s\n", bus.Stderr().c_str());
    return 1;
  }
  g_busAddress = QString::fromStdString(*address);
  // Set before QApplication, so QDBusConnection::sessionBus() in the test and in the window opens
  // this private bus.
  qputenv("DBUS_SESSION_BUS_ADDRESS", g_busAddress.toUtf8());
  QApplication app(argc, argv);
  AlertsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "alerts_test.moc"
