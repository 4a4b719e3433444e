#pragma once

// The form's domain events: plain facts, raised synchronously on the form's thread at the point
// where they arise, to any number of subscribers. The window, `zelko-cli watch` and the features
// beside the specified system learn what happened from them; nobody diffs a grid for it.
//
// An event carries no wall-clock time: a subscriber that needs one takes it when it hears the
// event.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "alerts/alert.h"
#include "analysis/analysis_done.h"
#include "analysis/signals.h"
#include "app/freshness.h"
#include "board/money_refresh.h"
#include "live/live_refresh.h"

namespace zelko {

// RX was rebuilt from the today feed (at login and by "Refresh").
struct TodayBoardLoaded {
  int rows = 0;  // RX's rows after the load
};

// The other events are the facts of the procedures that meet them:
//   MoneyRefreshMerged (board/money_refresh.h)  a money refresh merged the today feed into RX
//   LivePassMerged     (live/live_refresh.h)    a live pass merged the live feed: goals, status
//                                               changes, finished matches
//   StrangeBetListed   (analysis/signals.h)     a StrangeBet listed on SBX and posted
//   BigBetSent         (analysis/signals.h)     a BigBet posted
//   AnalysisDone       (analysis/analysis_done.h) an analysis run went through

// The requests the form sends, each by its own name.
enum class Request : std::uint8_t {
  kProbe,       // the version probe before a login
  kLogin,       // the login request on IdHTTP1
  kToday,       // the today feed (load, "Refresh", money refresh)
  kLive,        // the live feed
  kAnalysis,    // "/bf/bffa.php" of an analysis run
  kStrangeBet,  // "/bf/sb.php"
  kBigBet,      // "/bf/bb.php"
};

// "probe", "login", "today", "live", "analysis", "strangebet", "bigbet".
std::string_view RequestName(Request request);

struct RequestStarted {
  Request request;
};

// A request that got its reply.
struct RequestEnded {
  Request request;
  std::chrono::nanoseconds duration{};
};

// A request that failed: no connection, a time-out, an error status, no answer to the probe,
// a cancelled transfer.
struct RequestFailed {
  Request request;
  std::chrono::nanoseconds duration{};
  std::string error;
};

// A reply held more than kMaxRecordsPerReply records; the ones beyond were not read.
struct ReplyCut {
  Request request;
  std::size_t kept = 0;  // the records read
};

// The freshness of the live or the money feed changed: a reply came, or a refresh failed.
struct FreshnessChanged {
  FeedFreshness live;
  FeedFreshness money;
};

// An alert rule fired: the window notifies the user, `zelko-cli watch` prints a line.
struct AlertRaised {
  alerts::Alert alert;
};

// What the user is told of a cut reply, in the window and in the terminal alike.
std::string ReplyCutNotice(const ReplyCut& cut);

// Ends a subscription when it is destroyed or reset; harmless after the form is gone.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (cancel_) std::exchange(cancel_, {})();
  }

 private:
  std::function<void()> cancel_;
};

// The subscribers of one kind of event, called in the order they subscribed. A subscriber may
// subscribe or cancel others while an event is raised; the change counts from the next event.
template <typename Event>
class EventChannel {
 public:
  using Handler = std::function<void(const Event&)>;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    const auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(handler)});
    state_->entries.push_back(entry);
    std::weak_ptr<State> state = state_;
    return Subscription([state, id = entry->id] {
      if (const auto alive = state.lock()) {
        std::erase_if(alive->entries, [id](const auto& e) { return e->id == id; });
      }
    });
  }

  void Raise(const Event& event) const {
    const auto entries = state_->entries;
    for (const auto& entry : entries) entry->handler(event);
  }

  bool HasSubscribers() const { return !state_->entries.empty(); }

 private:
  struct Entry {
    std::uint64_t id;
    Handler handler;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::uint64_t nextId_ = 0;
};

// Every event of the form, one channel each.
//   auto s = form.Events().Subscribe<StrangeBetListed>([](const StrangeBetListed& e) { ... });
class FormEvents {
 public:
  template <typename Event>
  [[nodiscard]] Subscription Subscribe(std::function<void(const Event&)> handler) {
    return std::get<EventChannel<Event>>(channels_).Subscribe(std::move(handler));
  }

  template <typename Event>
  void Raise(const Event& event) const {
    std::get<EventChannel<Event>>(channels_).Raise(event);
  }

 private:
  std::tuple<EventChannel<TodayBoardLoaded>, EventChannel<MoneyRefreshMerged>,
             EventChannel<LivePassMerged>, EventChannel<StrangeBetListed>, EventChannel<BigBetSent>,
             EventChannel<AnalysisDone>, EventChannel<RequestStarted>, EventChannel<RequestEnded>,
             EventChannel<RequestFailed>, EventChannel<ReplyCut>, EventChannel<FreshnessChanged>,
             EventChannel<AlertRaised>>
      channels_;
};

}  // namespace zelko
