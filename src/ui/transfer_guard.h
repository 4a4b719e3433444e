#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QEvent;
class QEventLoop;
class QFrame;
class QLabel;
class QTimer;
class QWidget;

namespace zelko::ui {

// What a request to this address waits for, as the window says it ("Loading today's matches").
QString DescribeRequest(const std::string& url);

// Keeps the window alive while the form waits on the network. A request runs on a worker
// thread while the window's thread serves its own event loop: the window paints, moves, resizes,
// scrolls, shows tooltips and closes. What would reach the form's handlers meanwhile is held:
// mouse buttons and keys on the window's controls and boards, and the handlers themselves
// (timer ticks among them, several ticks of one timer held as one). The held input is handed
// on in order when the waiting handler ends, or where the form lets pending events run, as a
// busy window would take it from its queue. Esc and the cancel button end the transfer.
class TransferGuard final : public QObject {
  Q_OBJECT

 public:
  TransferGuard();
  ~TransferGuard() override;
  TransferGuard(const TransferGuard&) = delete;
  TransferGuard& operator=(const TransferGuard&) = delete;

  // The window whose input is held and which shows the wait.
  void SetWindow(QWidget* window);
  // After the window has been closed during a transfer, the process ends after `limit` at the
  // latest, whatever still holds it (a name lookup that does not return, say).
  void SetExitDeadline(std::chrono::milliseconds limit) { exitDeadline_ = limit; }

  // Runs `work` off this thread, serving the event loop until it ends, and gives its result;
  // gives `abandoned` at once once the window has been closed. An exception of `work` is
  // raised here.
  template <typename R>
  R Run(const QString& what, const std::function<R()>& work, R abandoned) {
    if (abandoned_) return abandoned;
    std::optional<R> result;
    RunOffThread(what, [&result, &work] { result = work(); });
    if (!result) return abandoned;
    return std::move(*result);
  }

  // Set while the transfer under way is to end; the clients watch it.
  const std::atomic<bool>* CancelFlag() const { return &cancel_; }
  // Ends the transfer under way, which then fails.
  void Cancel();
  bool Waiting() const { return waiting_; }
  // The window is closing: the transfer under way ends, held input is dropped, later requests
  // fail at once and no handler runs any more.
  void Abandon();
  bool Abandoned() const { return abandoned_; }

  // Runs a handler of the form, or holds it while a request waits or held input is still to
  // be handed on. `tick` names a timer (non-zero): a tick of a timer with one held already is
  // dropped.
  void RunHandler(std::function<void()> handler, int tick = 0);
  // Hands on what was held, in order; a handler it runs may hand on the rest itself.
  void DeliverHeld();
  // How many inputs and handlers wait to be handed on.
  std::size_t HeldCount() const { return held_.size(); }

  // The wait's indicator, for tests and pictures.
  QLabel* StatusLabel() const { return label_; }
  QWidget* Indicator() const;

 signals:
  void waitStarted();
  void waitEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
    std::function<void()> handler;
    int tick = 0;
  };
  void RunOffThread(const QString& what, const std::function<void()>& work);
  bool MustHold() const;
  bool Holds(QObject* watched, QEvent* event) const;
  void BuildIndicator();
  void PlaceIndicator();
  void ShowProgress();
  void EndWait();

  QPointer<QWidget> window_;
  QPointer<QFrame> indicator_;
  QLabel* label_ = nullptr;
  QTimer* ticker_ = nullptr;
  QEventLoop* loop_ = nullptr;
  QElapsedTimer elapsed_;
  QString what_;
  std::atomic<bool> cancel_{false};
  bool waiting_ = false;
  bool abandoned_ = false;
  bool busyCursor_ = false;
  int delivering_ = 0;
  int handlers_ = 0;
  std::deque<Held> held_;
  std::optional<std::chrono::milliseconds> exitDeadline_;
};

}  // namespace zelko::ui
