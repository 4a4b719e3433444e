/*
 * Keeps the window inert but alive while a request runs on another thread. RunOffThread starts the
 * work on a std::thread and spins a local QEventLoop until the worker queues that loop's quit.
 * Meanwhile an application-wide event filter swallows the window's clicks and keys, keeping clones
 * in held_, and Esc or the indicator's button raises cancel_. After 250 ms a bottom-left indicator
 * shows the request's description and the elapsed seconds, and the cursor turns busy. Handlers
 * given to RunHandler queue behind held input, and DeliverHeld replays the queue in order once the
 * wait ends.
 */
#include "ui/transfer_guard.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <thread>

namespace zelko::ui {

namespace {

// A request shorter than this shows nothing: no flicker for the quick ones.
constexpr int kShowAfterMs = 250;
// The label is refreshed on each tick, so a wait of 1.6 s reads "... 1 s".
constexpr int kTickerMs = 250;

// Climbs the parent chain, so an event aimed at a non-widget object counts against the nearest
// widget that owns it; null when there is none.
QWidget* WidgetOf(QObject* object) {
  for (; object != nullptr; object = object->parent()) {
    if (object->isWidgetType()) return static_cast<QWidget*>(object);
  }
  return nullptr;
}

// Only these are held; moves, wheel and paint events pass, so hovering and wheel scrolling keep
// working during a wait.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

bool IsMouse(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick;
}

}  // namespace

// The first matching part wins, so order matters: a login URL with "&menu=live" gives "Loading
// live matches", one with neither menu gives "Logging in".
QString DescribeRequest(const std::string& url) {
  const auto has = [&url](const char* part) { return url.find(part) != std::string::npos; };
  if (has("/login/zelko.php")) {
    if (has("&menu=today")) return QStringLiteral("Loading today's matches");
    if (has("&menu=live")) return QStringLiteral("Loading live matches");
    return QStringLiteral("Logging in");
  }
  if (has("/refresh/")) return QStringLiteral("Checking the service");
  if (has("/bf/bffa.php")) return QStringLiteral("Sending the analysis");
  if (has("/bf/sb.php")) return QStringLiteral("Sending a StrangeBet");
  if (has("/bf/bb.php")) return QStringLiteral("Sending a BigBet");
  return QStringLiteral("Waiting for the service");
}

// The filter covers the whole application, so every widget's events reach eventFilter.
TransferGuard::TransferGuard() {
  qApp->installEventFilter(this);
  ticker_ = new QTimer(this);
  ticker_->setInterval(kTickerMs);
  connect(ticker_, &QTimer::timeout, this, &TransferGuard::ShowProgress);
}

TransferGuard::~TransferGuard() {
  // qApp may already be gone when the guard is destroyed.
  if (qApp) qApp->removeEventFilter(this);
}

// The indicator exists only after a non-null window is set; until then ShowProgress does nothing.
void TransferGuard::SetWindow(QWidget* window) {
  window_ = window;
  BuildIndicator();
}

QWidget* TransferGuard::Indicator() const {
  return indicator_;
}

void TransferGuard::BuildIndicator() {
  if (!window_) return;
  indicator_ = new QFrame(window_);
  indicator_->setObjectName(QStringLiteral("TransferIndicator"));
  indicator_->setFrameShape(QFrame::StyledPanel);
  indicator_->setAutoFillBackground(true);
  indicator_->setCursor(Qt::ArrowCursor);
  auto* layout = new QHBoxLayout(indicator_);
  layout->setContentsMargins(8, 3, 3, 3);
  label_ = new QLabel(indicator_);
  label_->setObjectName(QStringLiteral("TransferStatus"));
  auto* cancel = new QToolButton(indicator_);
  cancel->setObjectName(QStringLiteral("CancelTransfer"));
  cancel->setText(QStringLiteral("\u2715"));
  cancel->setToolTip(QStringLiteral("Stop waiting (Esc)"));
  cancel->setAutoRaise(true);
  connect(cancel, &QToolButton::clicked, this, &TransferGuard::Cancel);
  layout->addWidget(label_);
  layout->addWidget(cancel);
  indicator_->hide();
}

void TransferGuard::PlaceIndicator() {
  if (!indicator_ || !window_) return;
  indicator_->adjustSize();
  const QSize size = indicator_->sizeHint();
  // Bottom-left with an 8 px margin: a 600 px window and a 30 px hint put it at y = 562.
  indicator_->setGeometry(8, window_->height() - size.height() - 8, size.width(), size.height());
}

// Nothing shows for the first 250 ms; the first visible tick also sets the busy cursor and records
// it, so EndWait unsets only a cursor it set.
void TransferGuard::ShowProgress() {
  if (!waiting_ || !indicator_) return;
  const qint64 ms = elapsed_.elapsed();
  if (ms < kShowAfterMs) return;
  label_->setText(QStringLiteral("%1 ... %2 s").arg(what_).arg(ms / 1000));
  if (!indicator_->isVisible()) {
    PlaceIndicator();
    indicator_->show();
    indicator_->raise();
    window_->setCursor(Qt::BusyCursor);
    busyCursor_ = true;
  } else {
    PlaceIndicator();
  }
}

void TransferGuard::EndWait() {
  ticker_->stop();
  if (indicator_) indicator_->hide();
  if (busyCursor_ && window_) window_->unsetCursor();
  busyCursor_ = false;
}

// A call made during a wait runs the work on the caller's thread. done, failure and loop live on
// this stack and the worker holds references to them, so it must be joined before returning.
void TransferGuard::RunOffThread(const QString& what, const std::function<void()>& work) {
  if (waiting_) {
    // Nothing of the form runs while it waits; should a request come all the same, it is
    // served the way it always was.
    work();
    return;
  }
  cancel_.store(false);
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  QEventLoop loop;
  loop_ = &loop;
  waiting_ = true;
  what_ = what;
  elapsed_.start();
  ticker_->start();
  emit waitStarted();
  std::thread worker([&work, &done, &failure, &loop] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done.store(true);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The loop also ends when the application quits (the window closed); the transfer is then
  // ended rather than awaited.
  if (!done.load()) loop.exec();
  // The loop ended without the work finishing (application quit or Abandon), so cancel_ is raised;
  // join then waits for the work to return.
  if (!done.load()) cancel_.store(true);
  worker.join();
  loop_ = nullptr;
  waiting_ = false;
  EndWait();
  emit waitEnded();
  // Should no handler be running to hand on what was held, the event loop does it.
  if (!held_.empty()) {
    QTimer::singleShot(0, this, [this] {
      if (handlers_ == 0) DeliverHeld();
    });
  }
  // An exception from the work reaches the caller only after all cleanup.
  if (failure) std::rethrow_exception(failure);
}

void TransferGuard::Cancel() {
  if (waiting_) cancel_.store(true);
}

// Runs once; afterwards RunHandler and eventFilter let everything through or drop it. With
// exitDeadline_ set, a detached thread ends the process after that delay via std::_Exit, which
// runs no atexit handlers.
void TransferGuard::Abandon() {
  if (abandoned_) return;
  abandoned_ = true;
  held_.clear();
  if (!waiting_) return;
  cancel_.store(true);
  if (loop_) loop_->exit();
  if (exitDeadline_) {
    std::thread([limit = *exitDeadline_] {
      std::this_thread::sleep_for(limit);
      std::_Exit(0);
    }).detach();
  }
}

// Also holds while older items wait and no delivery runs, so a new handler cannot overtake held
// input; inside DeliverHeld new handlers run at once.
bool TransferGuard::MustHold() const {
  return waiting_ || (!held_.empty() && delivering_ == 0);
}

// A nonzero tick is deduplicated: a second handler for tick 5, queued while one for tick 5 waits,
// is dropped. Leave lowers handlers_ even if the handler throws.
void TransferGuard::RunHandler(std::function<void()> handler, int tick) {
  if (abandoned_) return;
  if (MustHold()) {
    if (tick != 0) {
      for (const Held& item : held_) {
        if (item.tick == tick) return;
      }
    }
    held_.push_back(Held{{}, nullptr, std::move(handler), tick});
    return;
  }
  ++handlers_;
  struct Leave {
    int& count;
    ~Leave() { --count; }
  } leave{handlers_};
  handler();
  DeliverHeld();
}

void TransferGuard::DeliverHeld() {
  ++delivering_;
  struct Leave {
    int& count;
    ~Leave() { --count; }
  } leave{delivering_};
  // Each item is popped before it runs; a handler that starts a new wait stops the loop, leaving
  // the rest held.
  while (!held_.empty() && !waiting_ && !abandoned_) {
    Held item = std::move(held_.front());
    held_.pop_front();
    if (item.handler) {
      ++handlers_;
      item.handler();
      --handlers_;
    } else if (item.target) {
      QCoreApplication::sendEvent(item.target, item.event.get());
    }
  }
}

bool TransferGuard::Holds(QObject* watched, QEvent* event) const {
  if (!IsInput(event->type())) return false;
  QWidget* widget = WidgetOf(watched);
  if (widget == nullptr || !window_ || widget->window() != window_) return false;
  // The indicator and its cancel button stay usable.
  if (indicator_ && (widget == indicator_ || indicator_->isAncestorOf(widget))) return false;
  // Scrolling goes on.
  if (IsMouse(event->type()) && qobject_cast<QScrollBar*>(widget) != nullptr) return false;
  return true;
}

bool TransferGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize && indicator_ &&
      indicator_->isVisible()) {
    QTimer::singleShot(0, this, &TransferGuard::PlaceIndicator);
  }
  // Returning true consumes the event.
  if (!waiting_ || abandoned_ || !Holds(watched, event)) return false;
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // The release is swallowed too, so the window never sees half a keystroke.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      if (event->type() == QEvent::KeyPress) Cancel();
      return true;
    }
  }
  // Esc cancels the wait even where the window binds it to a shortcut of its own.
  if (event->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape)) {
    Cancel();
    return true;
  }
  // Qt owns the original, so a clone is kept and later sent to the same object.
  held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone()), {}, 0});
  return true;
}

}  // namespace zelko::ui
