#pragma once

// Glossary. The names are the original window's, kept so that the handlers read as its events.
//   RX            the day's board: every match of the today feed, 120 columns, mostly hidden
//   RX2           the work board the user sees (tab "Work"): RX's rows that pass the filter bar
//   RX3           the favourites (tab "Favorite"), picked from RX2 with the star column
//   SBX           the StrangeBets list: selections whose money runs above their reference
//   LiveGrid      the matches of the live feed, with score, minute and statistics
//   LiveStatGrid  the goal lines of the matches on the boards, the newest on top
//   Page, Page2   the outer tabs ("ABOUT", "Zelko", "LIVE") and the inner ones ("Work",
//                 "Favorite")
//   Timer1        the live countdown (LiveCountdown, 60 s, label `livetime`)
//   Timer2        the money countdown (MoneyCountdown, 300 s, label `livetime2`)
//   checker1..4   the status boxes LIVE, SOON, FINISH, CANCEL; checker5 "Zelko" (market view),
//                 checker6 "Score" (score view)
//   filtr, sort   the money spin box and the sort box of the filter bar; `count` its label
//   zap           "Запомнить" (remember the credentials in "log.log"); auto "Auto Update Score"
//   IdHTTP1       the feed client (login, today, live); IdHTTP2 the signals' client; IM unused
//   spSkinXFormButton7 LOGIN, spSkinXFormButton1 "SAVE" (the report), spSkinXFormButton2 the
//                 option button of the LIVE tab; ar "Refresh"
//   StrangeBet    a selection whose money is over its reference, listed on SBX and posted
//   BigBet        a new match whose two verdicts agree, posted at once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/signals.h"
#include "app/form_events.h"
#include "app/freshness.h"
#include "app/platform.h"
#include "app/request_watch.h"
#include "board/board_filter.h"
#include "board/board_search.h"
#include "feed/http_client.h"
#include "feed/service_url.h"
#include "grid/controls.h"
#include "grid/grid_table.h"

namespace zelko {

inline constexpr int kLivePeriod = 60;    // seconds between live refreshes
inline constexpr int kMoneyPeriod = 300;  // seconds between money refreshes
inline constexpr const char* kCredentialsFile = "log.log";
inline constexpr const char* kCaption = "ZELKO";

// The tabs of Page and of Page2, by index.
enum PageTab : int { kAboutPage = 0, kBoardPage = 1, kLivePage = 2 };
enum Page2Tab : int { kWorkTab = 0, kFavouritesTab = 1 };

// The one main window without its drawing: the six grids, the state of every control the
// handlers read or write, and the handlers, named after control and event. The Qt window and
// the command-line twin both drive this object; neither holds state of its own that the
// handlers need.
//
// Every public handler catches what escapes it and hands it to the platform's general error
// report, as the toolkit's default error box would; the application goes on.
class MainForm {
 public:
  MainForm(Platform& platform, std::string serviceHost);
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // --- Handlers ---------------------------------------------------------------------------
  void FormCreate();
  void spSkinXFormButton7Click();  // LOGIN
  void Timer1Timer();              // live countdown tick
  void Timer2Timer();              // money countdown tick
  void livetimeClick();            // pause or resume the live countdown
  void livetime2Click();           // pause or resume the money countdown
  void arClick();                  // "Refresh"
  void spSkinXFormButton2Click();  // the option button of the LIVE tab
  void spSkinXFormButton1Click();  // "SAVE": the favourites report
  // checker1..checker4 (LIVE, SOON, FINISH, CANCEL): `index` 1 to 4; the box is toggled first.
  void StatusBoxClick(int index);
  void checker5Click();  // "Zelko": the market view
  void checker6Click();  // "Score": the score view
  void filtrChange(const std::string& text);
  void sortChange(const std::string& text);
  void zapClick();   // toggles "Запомнить"
  void autoClick();  // toggles "Auto Update Score"
  void RXCellDblClick(int column, int row);
  void RX2CellClick(int column, int row);
  void RX2CellDblClick(int column, int row);  // does nothing
  void RX3CellClick(int column, int row);
  void RX3CellDblClick(int column, int row);
  // The search box and the league list of the work board (beside the filter bar): each change
  // rebuilds RX2 as the filter bar does, then leaves out the cards that do not match.
  void searchChange(const std::string& text);
  void leagueChange(const std::string& league);  // empty: every league
  // What the user typed into the login and password boxes.
  void SetLoginText(const std::string& text) { loginedit_ = text; }
  void SetPasswordText(const std::string& text) { passedit_ = text; }

  // --- Plain procedures the handlers compose ------------------------------------------------
  void LoadCredentials();
  void SaveCredentials();
  bool CheckUrlExists(const std::string& url);
  void AnalyzeMatch(int rxRow);
  // The version marker's address on the service.
  std::string VersionMarkerUrl() const;

  // --- Events: what happened, for any number of subscribers ----------------------------------
  FormEvents& Events() { return events_; }

  // --- State, read by the front ends --------------------------------------------------------
  GridTable& RX() { return rx_; }
  GridTable& RX2() { return rx2_; }
  GridTable& RX3() { return rx3_; }
  GridTable& SBX() { return sbx_; }
  GridTable& LiveGrid() { return liveGrid_; }
  GridTable& LiveStatGrid() { return liveStatGrid_; }

  const std::string& Caption() const { return caption_; }
  bool Resizable() const { return resizable_; }
  // Page: "ABOUT", "Zelko", "LIVE" (PageTab). Page2: "Work", "Favorite" (Page2Tab).
  const std::array<Tab, 3>& PageTabs() const { return pageTabs_; }
  int PageActive() const { return pageActive_; }
  const std::array<Tab, 2>& Page2Tabs() const { return page2Tabs_; }
  int Page2Active() const { return page2Active_; }
  void SetPage2Active(int index);

  const std::string& livetime() const { return livetime_; }
  const std::string& livetime2() const { return livetime2_; }
  const std::string& count() const { return count_; }
  const Timer& Timer1() const { return timer1_; }
  const Timer& Timer2() const { return timer2_; }
  int LiveCountdown() const { return liveCountdown_; }
  int MoneyCountdown() const { return moneyCountdown_; }
  const Gauge& progress() const { return progress_; }
  bool LiveOptionVisible() const { return liveOptionVisible_; }

  const std::string& loginedit() const { return loginedit_; }
  const std::string& passedit() const { return passedit_; }
  const std::string& filtr() const { return filtr_; }
  const std::string& sort() const { return sort_; }
  bool zap() const { return zap_; }
  bool autoUpdate() const { return auto_; }
  const BoardSearch& search() const { return search_; }
  // The leagues of the cards the filter bar keeps that match the search text, with their
  // numbers of cards; counted at each rebuild of RX2.
  const std::vector<LeagueCount>& Leagues() const { return leagues_; }
  const StatusBoxes& statusBoxes() const { return status_; }
  bool checker5() const { return checker5_; }
  bool checker6() const { return !checker5_; }
  bool Closed() const { return closed_; }
  // CurrentLogin and CurrentPassword: what the last login that passed the probe sent.
  const std::string& CurrentLogin() const { return current_.login; }
  const std::string& CurrentPassword() const { return current_.password; }
  const std::string& ServiceHost() const { return serviceHost_; }

  // How fresh the live feed and the money feed (the today feed, read by the board's load, the
  // Refresh button and the money refresh) are.
  const FeedFreshness& LiveFreshness() const { return liveFreshness_; }
  const FeedFreshness& MoneyFreshness() const { return moneyFreshness_; }
  // A change of either is told by the FreshnessChanged event.

 private:
  template <typename F>
  void Guard(F&& body);
  std::string TodayUrl() const;
  std::string LiveUrl() const;
  // The version probe with its three outcomes; CheckUrlExists is its yes-or-no form.
  ProbeOutcome ProbeVersion(const std::string& url);
  // The steps of a successful login, after the reply has been judged.
  void EnterBoard();
  // The today load of login and "Refresh".
  void LoadToday();
  void RunLiveRefresh();
  void RunMoneyRefresh();
  void SyncFavorites();
  void ApplyBoardFilter();
  // The search's part of a rebuild: the leagues counted, the cards that do not match left out.
  void NarrowWorkBoard();
  // The inner page control cannot keep a hidden tab active.
  void KeepPage2OnVisibleTab();
  // Books a reply of IdHTTP1 on the feed it belongs to.
  void NoteFeedReply(const std::string& url, const HttpReply& reply);

  Platform& platform_;
  std::string serviceHost_;
  FormEvents events_;
  Request idHttp1Request_ = Request::kLogin;  // what IdHTTP1 is sent for next
  WatchedNetwork analysisNetwork_;            // the analysis run's own client, watched
  std::unique_ptr<HttpClient> idHttp1_;
  std::unique_ptr<HttpClient> idHttp2_;
  std::unique_ptr<HttpClient> im_;  // kept as the window has it; serves no request
  ObservedClient feed_;             // IdHTTP1 as the feed readers use it
  SignalSender signals_;
  Credentials current_;  // CurrentLogin, CurrentPassword

  GridTable rx_;
  GridTable rx2_;
  GridTable rx3_;
  GridTable sbx_;
  GridTable liveGrid_;
  GridTable liveStatGrid_;
  BoardFilterMemo filterMemo_;  // what the rebuilds of RX2 read of RX's rows

  std::string caption_ = kCaption;
  bool resizable_ = false;
  std::array<Tab, 3> pageTabs_{{{"ABOUT", true}, {"Zelko", true}, {"LIVE", true}}};
  int pageActive_ = kAboutPage;
  std::array<Tab, 2> page2Tabs_{{{"Work", true}, {"Favorite", true}}};
  int page2Active_ = kWorkTab;

  std::string loginedit_;
  std::string passedit_;
  bool zap_ = false;
  StatusBoxes status_;
  std::string filtr_ = "0";
  std::string count_ = "Count: 100";
  bool checker5_ = true;
  std::string sort_;
  bool auto_ = false;
  BoardSearch search_;
  std::vector<LeagueCount> leagues_;

  std::string livetime_;
  std::string livetime2_;
  Timer timer1_;
  Timer timer2_;
  int liveCountdown_ = 0;
  int moneyCountdown_ = 0;
  Gauge progress_;
  bool liveOptionVisible_ = false;
  bool closed_ = false;

  FeedFreshness liveFreshness_;
  FeedFreshness moneyFreshness_;
};

}  // namespace zelko
