/*
 * Drives the main window: start-up and remembered credentials, the version probe and login, the
 * two countdown timers behind the live and money refreshes, the filter bar, the boards' clicks and
 * the page tabs. Each window handler runs its body in Guard, so an exception becomes a reported
 * error and does not leave the handler. Feed requests share IdHTTP1, whose request kind is read
 * from idHttp1Request_, so each caller sets it first. Replies through feed_ reach NoteFeedReply,
 * which keeps the live and money freshness and raises FreshnessChanged.
 */
#include "app/main_form.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "board/board_filter.h"
#include "board/money_refresh.h"
#include "board/today_loader.h"
#include "favourites/favourites.h"
#include "favourites/report.h"
#include "feed/codec.h"
#include "feed/text.h"
#include "grid/columns.h"
#include "live/live_refresh.h"

namespace zelko {

namespace {

inline constexpr const char* kUnreachableMessage = "The service cannot be reached.";
inline constexpr const char* kConnectionFailedMessage = "Connection to the service failed.";
inline constexpr const char* kAuthorizationFailedMessage = "Autorization Failed!";

std::string UpdateMessage() {
  return std::string("Update Programm from site ") + kProductSiteHost + "\n\r" +
         "Обновите программу с сайта!";
}

// Lines as a text-file reader sees them: ended by CR LF, LF or a lone CR; a last line without
// an end counts, an empty rest after the last end does not.
std::vector<std::string> SplitLines(std::string_view bytes) {
  // For "a\r\nb\rc\n" this gives "a", "b", "c"; for "a\n\n" it gives "a" and one empty line.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // CR LF is taken as a single end, so it yields no extra empty line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

// "log.log" is read no further than this: the two lines of any login a person types fit in it
// many times over, and a huge file (or one that never ends) costs no more than this.
inline constexpr std::size_t kCredentialsLimit = 4096;

inline constexpr const char* kCannotRememberMessage =
    "The login and password cannot be remembered exactly as typed (a line break, a character "
    "outside Windows-1251 or too long a text). Untick \"Запомнить\" or change them.";

// The bytes of "log.log" for these credentials, or nothing when the file would not give them
// back exactly as typed: a line break would split a line, a character outside Windows-1251
// would come back as "?", and the reader stops at kCredentialsLimit.
std::optional<std::string> CredentialsFileBytes(const std::string& login,
                                                const std::string& password) {
  std::string bytes;
  // Each text must survive a round trip through Windows-1251 unchanged; a character that encodes
  // to something else makes the decoded text differ.
  for (const std::string* text : {&login, &password}) {
    if (text->find_first_of("\r\n") != std::string::npos) return std::nullopt;
    const std::string encoded = Utf8ToCp1251(*text);
    if (Cp1251ToUtf8(encoded) != *text) return std::nullopt;
    bytes += encoded + "\r\n";
  }
  // The limit is measured on the encoded bytes with both CR LF ends, the same measure the reader
  // applies.
  if (bytes.size() > kCredentialsLimit) return std::nullopt;
  return bytes;
}

// Resets a countdown and re-enables its timer when a tick ends with an error, so that the
// schedule goes on from a full period instead of stopping for good.
class TickRecovery {
 public:
  TickRecovery(Timer& timer, int& countdown, int period)
      : timer_(timer), countdown_(countdown), period_(period) {}
  TickRecovery(const TickRecovery&) = delete;
  TickRecovery& operator=(const TickRecovery&) = delete;
  ~TickRecovery() {
    // pending_ holds the number of uncaught exceptions when the guard was made. An equal number at
    // destruction means the tick ended normally, and its own code has already set the timer and
    // countdown.
    if (std::uncaught_exceptions() == pending_) return;
    // Only a countdown at zero or below is reset, so a tick that threw at zero starts again from
    // the full period, while one that threw midway keeps counting from where it was.
    if (countdown_ <= 0) countdown_ = period_;
    timer_.enabled = true;
  }

 private:
  Timer& timer_;
  int& countdown_;
  int period_;
  int pending_ = std::uncaught_exceptions();
};

}  // namespace

// IdHTTP1's request kind is read from idHttp1Request_ at the moment of each request. IdHTTP2
// carries the signals: a URL with "/bf/sb.php" counts as a StrangeBet and any other as a BigBet.
MainForm::MainForm(Platform& platform, std::string serviceHost)
    : platform_(platform),
      serviceHost_(std::move(serviceHost)),
      analysisNetwork_(platform_, events_, Request::kAnalysis),
      idHttp1_(std::make_unique<WatchedClient>(
          platform_.MakeClient(ClientProfile::Form, "IdHTTP1"), events_, platform_,
          [this](const std::string&) { return idHttp1Request_; })),
      idHttp2_(std::make_unique<WatchedClient>(
          platform_.MakeClient(ClientProfile::Form, "IdHTTP2"), events_, platform_,
          [](const std::string& url) {
            return url.find("/bf/sb.php") != std::string::npos ? Request::kStrangeBet
                                                               : Request::kBigBet;
          })),
      im_(platform_.MakeClient(ClientProfile::SingleRequest, "IM")),
      feed_(*idHttp1_,
            [this](const std::string& url, const HttpReply& reply) { NoteFeedReply(url, reply); }),
      signals_{*idHttp2_, serviceHost_, [this] { return platform_.LocalTime(); },
               [this](const StrangeBetListed& listed) { events_.Raise(listed); },
               [this](const BigBetSent& sent) { events_.Raise(sent); }},
      rx_("RX", RxColumns()),
      rx2_("RX2", Rx2Columns()),
      rx3_("RX3", Rx3Columns()),
      sbx_("SBX", SbxColumns()),
      liveGrid_("LiveGrid", LiveGridColumns()),
      liveStatGrid_("LiveStatGrid", LiveStatGridColumns()) {}

MainForm::~MainForm() = default;

template <typename F>
void MainForm::Guard(F&& body) {
  // Catches everything, so no exception leaves a window handler; standard exceptions report their
  // what() text.
  try {
    std::forward<F>(body)();
  } catch (const std::exception& error) {
    platform_.ReportError(error.what());
  } catch (...) {
    platform_.ReportError("Unknown error");
  }
}

// --- Start-up and credentials -------------------------------------------------------------

void MainForm::FormCreate() {
  Guard([this] {
    // The board, live and favourites pages stay hidden until a login succeeds; the second page is
    // then moved off a hidden tab.
    LoadCredentials();
    pageTabs_[kBoardPage].visible = false;
    pageTabs_[kLivePage].visible = false;
    page2Tabs_[kFavouritesTab].visible = false;
    KeepPage2OnVisibleTab();
    moneyCountdown_ = kMoneyPeriod;
    sort_ = "Time";
  });
}

void MainForm::LoadCredentials() {
  // Anything but a regular file (a folder, a FIFO, a device) reads as no file at all.
  std::optional<std::string> bytes = platform_.ReadFile(kCredentialsFile, kCredentialsLimit + 1);
  if (!bytes) return;
  // Any file that reads ticks "remember me", even an empty one.
  zap_ = true;
  if (bytes->size() > kCredentialsLimit) {
    // Only lines ended within the bound count: one cut there is not what was saved.
    bytes->resize(kCredentialsLimit);
    // Example: a 5000-byte file is cut to 4096 bytes, then back to just after its last CR or LF
    // there. With no line end in those bytes, nothing is filled in.
    const std::size_t end = bytes->find_last_of("\r\n");
    bytes->resize(end == std::string::npos ? 0 : end + 1);
  }
  // A file shorter than two lines fills what it has; the other box keeps its text.
  const std::vector<std::string> lines = SplitLines(*bytes);
  if (!lines.empty()) loginedit_ = Cp1251ToUtf8(lines[0]);
  if (lines.size() > 1) passedit_ = Cp1251ToUtf8(lines[1]);
}

void MainForm::SaveCredentials() {
  const std::optional<std::string> bytes = CredentialsFileBytes(current_.login, current_.password);
  if (!bytes) {
    // A file that would read back differently is worse than none.
    platform_.ReportError(kCannotRememberMessage);
    return;
  }
  // The file is written for its owner only, as it holds the password as typed.
  if (!platform_.WriteFile(kCredentialsFile, *bytes, /*ownerOnly=*/true)) {
    platform_.ReportError(std::string("Cannot write ") + kCredentialsFile);
  }
}

// --- Version probe and login --------------------------------------------------------------

std::string MainForm::VersionMarkerUrl() const {
  return "http://" + serviceHost_ + kVersionMarkerPath;
}

ProbeOutcome MainForm::ProbeVersion(const std::string& url) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string address = lower.find("http://") == std::string::npos ? "http://" + url : url;
  events_.Raise(RequestStarted{Request::kProbe});
  const auto start = platform_.SteadyNow();
  const ProbeOutcome outcome = platform_.ProbeStatus(address);
  const auto took = platform_.SteadyNow() - start;
  if (outcome == ProbeOutcome::NoAnswer) {
    events_.Raise(RequestFailed{Request::kProbe, took, "no answer"});
  } else {
    events_.Raise(RequestEnded{Request::kProbe, took});
  }
  return outcome;
}

bool MainForm::CheckUrlExists(const std::string& url) {
  return ProbeVersion(url) == ProbeOutcome::Exists;
}

void MainForm::spSkinXFormButton7Click() {
  Guard([this] {
    // Only an existing marker lets the login go on; any other status shows the update message,
    // opens the product page and closes the window.
    switch (ProbeVersion(VersionMarkerUrl())) {
      case ProbeOutcome::Exists:
        break;
      case ProbeOutcome::NoAnswer:
        // No answer says nothing about this release: the user may try again later.
        platform_.ShowMessage(kUnreachableMessage);
        return;
      case ProbeOutcome::OtherStatus:
        platform_.ShowMessage(UpdateMessage());
        platform_.OpenWithShell(std::string("http://") + kProductSiteHost + kProductPagePath);
        closed_ = true;
        platform_.CloseMainWindow();
        return;
    }

    // Refused before anything is sent or written: the login would otherwise be remembered as
    // something else than what was typed.
    if (zap_ && !CredentialsFileBytes(loginedit_, passedit_)) {
      platform_.ShowMessage(kCannotRememberMessage);
      return;
    }
    current_.login = loginedit_;
    current_.password = passedit_;
    // Set before the request, so the watched client files it as a login.
    idHttp1Request_ = Request::kLogin;
    const ServiceReply reply = ServiceGet(*idHttp1_, FeedUrl(serviceHost_, current_));
    if (reply.failed) {
      platform_.ShowMessage(kConnectionFailedMessage);
      return;
    }
    // A reply that contains "Fail" anywhere counts as a refused login.
    if (reply.text.find("Fail") != std::string::npos) {
      platform_.ShowMessage(kAuthorizationFailedMessage);
      return;
    }
    EnterBoard();
  });
}

void MainForm::EnterBoard() {
  // Order: the credentials are saved or removed, the today board is loaded, the live feed is
  // merged onto it, the live countdown restarts and the filter is applied; only then do both
  // timers start and the board page show.
  caption_ = kCaption;
  resizable_ = true;
  if (zap_) {
    SaveCredentials();
  } else {
    // Unticked means "do not remember me", also for what an earlier login left behind.
    platform_.RemoveFile(kCredentialsFile);
  }
  LoadToday();
  RunLiveRefresh();
  liveCountdown_ = kLivePeriod;
  ApplyBoardFilter();
  timer1_.enabled = true;
  timer2_.enabled = true;
  pageTabs_[kBoardPage].visible = true;
  pageTabs_[kAboutPage].visible = false;
  pageActive_ = kBoardPage;
}

// --- Refresh scheduler --------------------------------------------------------------------

void MainForm::Timer1Timer() {
  Guard([this] {
    // Made before the timer is disabled, so a tick that throws still gets its timer back. The
    // timer stays off while the tick runs, since ProcessPendingEvents may deliver further events.
    TickRecovery recovery(timer1_, liveCountdown_, kLivePeriod);
    timer1_.enabled = false;
    --liveCountdown_;
    platform_.ProcessPendingEvents();
    livetime_ = "LIVE Refresh from " + std::to_string(liveCountdown_) + " sec.";
    // The refresh runs when the countdown reaches exactly zero and is then reset, so each live
    // refresh comes kLivePeriod ticks after the previous one.
    if (liveCountdown_ == 0) {
      platform_.ProcessPendingEvents();
      RunLiveRefresh();
      SyncFavorites();
      liveCountdown_ = kLivePeriod;
    }
    timer1_.enabled = true;
  });
}

void MainForm::Timer2Timer() {
  Guard([this] {
    TickRecovery recovery(timer2_, moneyCountdown_, kMoneyPeriod);
    timer2_.enabled = false;
    --moneyCountdown_;
    platform_.ProcessPendingEvents();
    livetime2_ = "Refresh Money " + std::to_string(moneyCountdown_) + " sec.";
    // The same scheme as Timer1Timer, for the money feed; both refreshes end by syncing the
    // favourites.
    if (moneyCountdown_ == 0) {
      platform_.ProcessPendingEvents();
      RunMoneyRefresh();
      SyncFavorites();
      moneyCountdown_ = kMoneyPeriod;
    }
    timer2_.enabled = true;
  });
}

void MainForm::livetimeClick() {
  Guard([this] { timer1_.enabled = !timer1_.enabled; });
}

void MainForm::livetime2Click() {
  Guard([this] { timer2_.enabled = !timer2_.enabled; });
}

void MainForm::arClick() {
  // Refresh reloads the today board and merges the live feed, restarting only the live countdown;
  // the money countdown runs on.
  Guard([this] {
    LoadToday();
    RunLiveRefresh();
    liveCountdown_ = kLivePeriod;
    ApplyBoardFilter();
  });
}

void MainForm::spSkinXFormButton2Click() {
  // The panel and its splitter are shown and hidden together.
  Guard([this] { liveOptionVisible_ = !liveOptionVisible_; });
}

std::string MainForm::TodayUrl() const {
  return FeedUrl(serviceHost_, current_, "today");
}

std::string MainForm::LiveUrl() const {
  return FeedUrl(serviceHost_, current_, "live");
}

void MainForm::LoadToday() {
  idHttp1Request_ = Request::kToday;
  // TodayBoardLoaded is raised only when the loader reports success. A cut reply raises ReplyCut
  // with kMaxRecordsPerReply as the kept count.
  if (LoadTodayBoard(rx_, feed_, TodayUrl(), status_, 0, [this] {
        events_.Raise(ReplyCut{Request::kToday, kMaxRecordsPerReply});
      })) {
    events_.Raise(TodayBoardLoaded{rx_.RowCount()});
  }
}

void MainForm::RunLiveRefresh() {
  idHttp1Request_ = Request::kLive;
  LiveBoards boards{rx_, rx2_, liveGrid_, liveStatGrid_};
  LivePassMerged merged;
  // The pass may call AnalyzeMatch on RX rows, depending on auto_; the merged facts are raised
  // only when the pass succeeds.
  if (RefreshLive(
          boards, feed_, LiveUrl(), auto_, [this](int rxRow) { AnalyzeMatch(rxRow); }, &merged,
          [this] {
            events_.Raise(ReplyCut{Request::kLive, kMaxRecordsPerReply});
          })) {
    events_.Raise(merged);
  }
}

void MainForm::RunMoneyRefresh() {
  idHttp1Request_ = Request::kToday;
  MoneyRefreshMerged merged;
  if (RefreshMoney(
          rx_, rx2_, feed_, TodayUrl(),
          [this](int row, std::string_view odds, std::string_view bet) {
            // BigBets found during the merge are posted straight away through the shared signal
            // sender.
            SendBigBet(signals_, rx_, row, odds, bet);
          },
          &merged,
          [this] {
            events_.Raise(ReplyCut{Request::kToday, kMaxRecordsPerReply});
          })) {
    events_.Raise(merged);
  }
}

void MainForm::NoteFeedReply(const std::string& url, const HttpReply& reply) {
  FeedFreshness* feed = nullptr;
  // The feed is told apart by comparing the URL with the live and today URLs built from the
  // current credentials; any other URL changes nothing.
  if (url == LiveUrl()) {
    feed = &liveFreshness_;
  } else if (url == TodayUrl()) {
    feed = &moneyFreshness_;
  } else {
    return;
  }
  // The event is raised only when something changed. A second success with the same clock text
  // raises none, while each failure does, since its count grows.
  const FeedFreshness before = *feed;
  if (reply.failed) {
    ++feed->failures;
    // A failure without error text gets a generic one, so lastError is never empty after a
    // failure.
    feed->lastError = reply.error.empty() ? "Request failed" : reply.error;
  } else {
    feed->updated = ClockText(platform_.LocalTime());
    feed->failures = 0;
    feed->lastError.clear();
  }
  if (*feed != before) events_.Raise(FreshnessChanged{liveFreshness_, moneyFreshness_});
}

void MainForm::SyncFavorites() {
  zelko::SyncFavorites(rx2_, rx3_);
}

void MainForm::ApplyBoardFilter() {
  zelko::ApplyBoardFilter(rx_, rx2_, status_, filtr_, count_, filterMemo_);
  NarrowWorkBoard();
}

void MainForm::NarrowWorkBoard() {
  // The filter leaves the board as it is while RX is empty, and so does the search.
  if (rx_.RowCount() == 0) return;
  // The leagues are counted from the filtered board before the search narrows it.
  leagues_ = CountLeagues(rx2_, search_.text, search_.league);
  NarrowBoard(rx2_, search_, count_);
}

// --- Filter bar ---------------------------------------------------------------------------

void MainForm::StatusBoxClick(int index) {
  Guard([this, index] {
    switch (index) {
      case 1:
        status_.live = !status_.live;
        break;
      case 2:
        status_.soon = !status_.soon;
        break;
      case 3:
        status_.finish = !status_.finish;
        break;
      case 4:
        status_.cancel = !status_.cancel;
        break;
      default:
        // Boxes are numbered 1 to 4. Any other index throws, which Guard reports, and the filter
        // is not applied again.
        throw std::out_of_range("No status box checker" + std::to_string(index));
    }
    ApplyBoardFilter();
  });
}

void MainForm::checker5Click() {
  Guard([this] {
    // Switches the work board between market and score columns; checker5_ records which set is
    // shown.
    checker5_ = true;
    ShowMarketColumns(rx2_);
  });
}

void MainForm::checker6Click() {
  Guard([this] {
    checker5_ = false;
    ShowScoreColumns(rx2_);
  });
}

void MainForm::filtrChange(const std::string& text) {
  Guard([this, &text] {
    filtr_ = text;
    ApplyBoardFilter();
  });
}

void MainForm::sortChange(const std::string& text) {
  Guard([this, &text] {
    sort_ = text;
    SortBoard(rx2_, sort_);
  });
}

void MainForm::searchChange(const std::string& text) {
  Guard([this, &text] {
    search_.text = text;
    ApplyBoardFilter();
  });
}

void MainForm::leagueChange(const std::string& league) {
  Guard([this, &league] {
    search_.league = league;
    ApplyBoardFilter();
  });
}

void MainForm::zapClick() {
  Guard([this] { zap_ = !zap_; });
}

void MainForm::autoClick() {
  Guard([this] { auto_ = !auto_; });
}

// --- Boards -------------------------------------------------------------------------------

void MainForm::AnalyzeMatch(int rxRow) {
  // The analysis gets both timers, the progress display and the shared signal sender; when it is
  // done, it is raised as AnalysisDone.
  AnalysisContext context{rx_,
                          sbx_,
                          analysisNetwork_,
                          signals_,
                          progress_,
                          timer1_,
                          timer2_,
                          [this](const AnalysisDone& done) { events_.Raise(done); }};
  zelko::AnalyzeMatch(context, rx_, rxRow);
}

void MainForm::RXCellDblClick(int /*column*/, int row) {
  Guard([this, row] {
    // Only rows whose status passes IsAnalysable start an analysis.
    if (IsAnalysable(rx_.TextView(col::R_Status, row))) AnalyzeMatch(row);
  });
}

void MainForm::RX2CellClick(int column, int row) {
  Guard([this, column, row] {
    // A click may hide or show the favourites tab, so afterwards the second page is moved off it
    // when it is hidden.
    FavouriteBoards boards{rx_, rx2_, rx3_, page2Tabs_[kFavouritesTab]};
    zelko::RX2CellClick(boards, column, row);
    KeepPage2OnVisibleTab();
  });
}

// Double clicks on RX2 do nothing.
void MainForm::RX2CellDblClick(int /*column*/, int /*row*/) {}

void MainForm::RX3CellClick(int column, int row) {
  Guard([this, column, row] {
    FavouriteBoards boards{rx_, rx2_, rx3_, page2Tabs_[kFavouritesTab]};
    zelko::RX3CellClick(boards, column, row);
    KeepPage2OnVisibleTab();
  });
}

void MainForm::RX3CellDblClick(int column, int row) {
  Guard([this, column, row] {
    FavouriteBoards boards{rx_, rx2_, rx3_, page2Tabs_[kFavouritesTab]};
    zelko::RX3CellDblClick(
        boards, column, row, [this] { platform_.ProcessPendingEvents(); },
        [this](int rxRow) { AnalyzeMatch(rxRow); });
    KeepPage2OnVisibleTab();
  });
}

void MainForm::spSkinXFormButton1Click() {
  Guard([this] { SaveReport(rx3_, platform_); });
}

// --- Pages --------------------------------------------------------------------------------

void MainForm::SetPage2Active(int index) {
  // Indexes outside the tabs, and hidden tabs, are ignored; the active tab stays as it was.
  if (index < 0 || index >= static_cast<int>(page2Tabs_.size())) return;
  if (!page2Tabs_[static_cast<std::size_t>(index)].visible) return;
  page2Active_ = index;
}

void MainForm::KeepPage2OnVisibleTab() {
  // Falls back to the work tab whenever the active tab is hidden.
  if (!page2Tabs_[static_cast<std::size_t>(page2Active_)].visible) page2Active_ = kWorkTab;
}

}  // namespace zelko
