// The terminal lines of `zelko-cli watch`.

#include "cli/watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "feed/records.h"
#include "grid/columns.h"
#include "support/fake_platform.h"
#include "support/feed_builder.h"

namespace zelko::cli {
namespace {

// Fit pads short text with spaces and cuts long text by characters: Зенит is ten bytes but five
// columns.
TEST(FitTest, PadsAndCutsByCharactersNotBytes) {
  EXPECT_EQ(Fit("ab", 4), "ab  ");
  EXPECT_EQ(Fit("abcdef", 3), "abc");
  EXPECT_EQ(Fit("Зенит", 7), "Зенит  ");
  EXPECT_EQ(Fit("Зенит", 2), "Зе");
  EXPECT_EQ(Fit("", 0), "");
}

// No byte or character that would steer a terminal survives: C0, DEL, C1, the bidirectional
// controls, the separators; and what is left is valid UTF-8.
void ExpectHarmless(const std::string& shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int(byte) << " in " << shown;
    if (byte < 0x80) continue;
    // The sequence length comes from the lead byte: four from F0 up, three from E0 up, and two
    // otherwise.
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    // Lead bytes below C2 (stray continuations and overlong two-byte leads) or above F4 fail, as
    // does a sequence that runs past the end.
    ASSERT_TRUE(byte >= 0xC2 && byte <= 0xF4 && i + length <= shown.size()) << shown;
    // Keeps the lead byte's payload bits; for length 2 the mask is 0xFF >> 3 = 0x1F.
    unsigned code = byte & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(shown[i + k]);
      // Each following byte must be 10xxxxxx, and its low six bits are appended to the code point.
      ASSERT_EQ(next & 0xC0u, 0x80u) << shown;
      code = (code << 6) | (next & 0x3Fu);
    }
    EXPECT_FALSE(code >= 0x80 && code <= 0x9F) << shown;
    EXPECT_FALSE(code == 0x061C || code == 0x200E || code == 0x200F) << shown;
    EXPECT_FALSE(code >= 0x202A && code <= 0x202E) << shown;
    EXPECT_FALSE(code >= 0x2066 && code <= 0x2069) << shown;
    EXPECT_FALSE(code == 0x2028 || code == 0x2029) << shown;
    // Surrogate code points are not valid in UTF-8.
    EXPECT_FALSE(code >= 0xD800 && code <= 0xDFFF) << shown;
    // Skips the continuation bytes already read.
    i += length - 1;
  }
}

// One hostile input: a name for failure messages, the raw text, and the exact form TerminalText
// must show for it.
struct HostileText {
  const char* name;
  std::string text;
  std::string shown;
};

const std::vector<HostileText> kHostileTexts = {
    {"plain", "Зенит — Спартак", "Зенит — Спартак"},
    {"wide", "東京 FC", "東京 FC"},
    {"combining", "Jose\u0301", "Jose\u0301"},
    {"set the title", "Team\x1b]0;owned\x07", "Team\\x1B]0;owned\\x07"},
    {"clear the screen", "\x1b[2J\x1b[HA", "\\x1B[2J\\x1B[HA"},
    {"carriage return", "Real\rFake", "Real\\x0DFake"},
    {"line feed and tab", "a\nb\tc", "a\\x0Ab\\x09c"},
    {"backspace and nul", std::string("ab\b\0c", 5), "ab\\x08\\x00c"},
    {"delete", "x\x7Fy", "x\\x7Fy"},
    {"C1 control sequence introducer", "a\u009B2Jb", "a\\u009B2Jb"},
    {"C1 next line", "\u0085", "\\u0085"},
    {"right-to-left override", "abc\u202Edef", "abc\\u202Edef"},
    {"embeddings and pop", "\u202A\u202B\u202C\u202D", "\\u202A\\u202B\\u202C\\u202D"},
    {"isolates", "\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
    {"bidi marks", "\u200E\u200F\u061C", "\\u200E\\u200F\\u061C"},
    {"line and paragraph separators", "a\u2028b\u2029", "a\\u2028b\\u2029"},
    {"invalid byte",
     "a\xFF"
     "b",
     "a\\xFFb"},
    {"Windows-1251 bytes", "\xC7\xE5\xED\xE8\xF2", "\\xC7\\xE5\\xED\\xE8\\xF2"},
    {"cut sequence at the end", "ab\xD0", "ab\\xD0"},
    {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
    {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"stray continuation", "\x80x", "\\x80x"},
};

TEST(TerminalTextTest, ControlsAndBrokenBytesBecomeVisibleEscapes) {
  for (const HostileText& c : kHostileTexts) {
    const std::string shown = TerminalText(c.text);
    EXPECT_EQ(shown, c.shown) << c.name;
    // Besides matching the exact form, the result must pass the byte-level check.
    ExpectHarmless(shown);
  }
}

TEST(TerminalTextTest, MessagesKeepTheirLineBreaksAndNothingElse) {
  // Line breaks survive as \n: a \r\n or \n\r pair is one break, a lone \r is one break, and blank
  // lines stay. Every other control is escaped as TerminalText does it.
  EXPECT_EQ(TerminalLines("Update\n\rОбновите"), "Update\nОбновите");
  EXPECT_EQ(TerminalLines("a\r\nb\nc\rd"), "a\nb\nc\nd");
  EXPECT_EQ(TerminalLines("a\n\nb"), "a\n\nb");
  EXPECT_EQ(TerminalLines("\x1b[2J\nx\u202E"), "\\x1B[2J\nx\\u202E");
}

TEST(FitTest, CountsDisplayColumns) {
  // Width counts terminal columns: one per Cyrillic letter, two per CJK character, none for a
  // combining accent, and the full visible length of an escape.
  EXPECT_EQ(DisplayWidth("abc"), 3u);
  EXPECT_EQ(DisplayWidth("Зенит"), 5u);
  EXPECT_EQ(DisplayWidth("東京"), 4u);
  EXPECT_EQ(DisplayWidth("e\u0301"), 1u);
  EXPECT_EQ(DisplayWidth("\x1b"), 4u);  // shown as \x1B
}

TEST(FitTest, NeverCutsACharacterOrAnEscapeInHalf) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string fitted;
  };
  const std::vector<Case> cases = {
      {"東京都", 4, "東京"},
      {"東京都", 5, "東京 "},  // the third would need two columns: padded instead
      {"東京都", 1, " "},
      {"a東", 2, "a "},
      {"Jose\u0301 Mari\u0301a", 4, "Jose\u0301"},  // the accent stays with its letter
      {"e\u0301e\u0301", 1, "e\u0301"},
      {"ab\x1b[2J", 4, "ab  "},  // "\x1B" takes four columns: whole or not at all
      {"ab\x1b[2J", 6, "ab\\x1B"},
      {"\u202Eabc", 5, "     "},
      {"\u202Eabc", 6, "\\u202E"},
      {"\u202Eabc", 7, "\\u202Ea"},
      {"x\xFFy", 3, "x  "},
  };
  for (const Case& c : cases) {
    const std::string fitted = Fit(c.text, c.width);
    EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
    EXPECT_EQ(DisplayWidth(fitted), c.width) << c.text << " in " << c.width;
  }
}

TEST(BoardLineTest, HostileTextsAreShownHarmlessAndKeepTheColumnsAligned) {
  GridTable rx2("RX2", Rx2Columns());
  const int plain = rx2.AddRow();
  rx2.SetCellText(col::RHome, plain, "Alpha");
  rx2.SetCellText(col::RAway, plain, "Beta");
  rx2.SetCellText(col::Bet2, plain, "2:1");
  // The plain row's width is the reference every hostile row must match.
  const std::size_t lineWidth = DisplayWidth(BoardLine(rx2, plain));
  for (const HostileText& c : kHostileTexts) {
    const int row = rx2.AddRow();
    // Three copies of the hostile text overflow every listed column, so each column must be cut at
    // a whole character or escape.
    for (const int column : {col::RTime, col::RHome, col::RAway, col::R_Status, col::R_Score,
                             col::R_Min, col::R_1, col::R_1S, col::Bet}) {
      rx2.SetCellText(column, row, c.text + c.text + c.text);
    }
    // For the width check Bet2 holds "2:1", as in the reference row; when Bet2 itself is hostile,
    // only harmlessness is checked.
    rx2.SetCellText(col::Bet2, row, "2:1");
    const std::string line = BoardLine(rx2, row);
    ExpectHarmless(line);
    EXPECT_EQ(DisplayWidth(line), lineWidth) << c.name << ": " << line;
    rx2.SetCellText(col::Bet2, row, c.text);
    ExpectHarmless(BoardLine(rx2, row));
  }
}

// Every column of an SBX row and of a LiveStatGrid row holds the hostile text, so whichever fields
// the event lines use, the escaped form must appear.
TEST(EventLinesTest, StrangeBetAndGoalLinesAreShownHarmless) {
  GridTable sbx("SBX", SbxColumns());
  GridTable stats("LiveStatGrid", LiveStatGridColumns());
  for (const HostileText& c : kHostileTexts) {
    const int s = sbx.AddRow();
    for (int column = 0; column < sbx.ColumnCount(); ++column) sbx.SetCellText(column, s, c.text);
    const std::string strange = StrangeBetLine(sbx, s);
    ExpectHarmless(strange);
    EXPECT_NE(strange.find(c.shown), std::string::npos) << c.name;
    const int g = stats.AddRow();
    for (int column = 0; column < stats.ColumnCount(); ++column) {
      stats.SetCellText(column, g, c.text);
    }
    const std::string goal = GoalLine(stats, g);
    ExpectHarmless(goal);
    EXPECT_NE(goal.find(c.shown), std::string::npos) << c.name;
  }
}

// Each platform call writes one line with its prefix. A message keeps its line break but loses the
// \r, while an error or a link to open is escaped whole.
TEST(WatchPlatformTest, MessagesAndErrorsReachTheTerminalHarmless) {
  std::ostringstream out;
  WatchPlatform platform(out);
  platform.ShowMessage("Update\n\r\x1b]0;x\x07");
  platform.ReportError("bad \u202Ereply\x1b[2J");
  platform.OpenWithShell("http://x/\x1b[2J");
  EXPECT_EQ(out.str(),
            "message: Update\n\\x1B]0;x\\x07\n"
            "error: bad \\u202Ereply\\x1B[2J\n"
            "open: http://x/\\x1B[2J\n");
}

TEST(BoardLineTest, ShowsTimeTeamsStatusScoreMinuteMarketsAndVerdicts) {
  GridTable rx2("RX2", Rx2Columns());
  const int row = rx2.AddRow();
  rx2.SetCellText(col::RTime, row, "15:00");
  rx2.SetCellText(col::RHome, row, "Alpha");
  rx2.SetCellText(col::RAway, row, "Beta");
  rx2.SetCellText(col::R_Status, row, "LIVE");
  rx2.SetCellText(col::R_Score, row, "1:0");
  rx2.SetCellText(col::R_Min, row, "33'");
  rx2.SetCellText(col::R_1, row, "2.10");
  rx2.SetCellText(col::R_1S, row, "6000");
  rx2.SetCellText(col::R_X, row, "3.40");
  rx2.SetCellText(col::R_2S, row, "2000");
  rx2.SetCellText(col::Bet, row, "1:0");
  rx2.SetCellText(col::Bet2, row, "2:1");
  const std::string line = BoardLine(rx2, row);
  for (const char* part :
       {"15:00", "Alpha", "Beta", "LIVE", "33'", "2.10", "6000", "3.40", "2000", "2:1"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part;
  }
  // Order checks: the home side comes before the away side, and R_1S's 6000 comes before R_X's
  // 3.40.
  EXPECT_LT(line.find("Alpha"), line.find("Beta"));
  EXPECT_LT(line.find("6000"), line.find("3.40"));
}

TEST(BoardLineTest, TextsThatFillTheirColumnsStaySeparated) {
  GridTable rx2("RX2", Rx2Columns());
  const int row = rx2.AddRow();
  rx2.SetCellText(col::RHome, row, "Yokohama F. Marinos U19 Reserves");
  rx2.SetCellText(col::RAway, row, "Kashima Antlers U19");
  rx2.SetCellText(col::R_Status, row, "CANCEL");
  rx2.SetCellText(col::R_Score, row, "1:2 (1:1)");
  rx2.SetCellText(col::R_Min, row, "Перенос");
  rx2.SetCellText(col::R_1, row, "3.25");
  const std::string line = BoardLine(rx2, row);
  // A full column is cut short enough to leave a space: the home text ends at U1 before Kashima,
  // and status, score and minute stay apart.
  for (const char* part : {"Marinos U1 Kashima", "CANCEL 1:2 (1:1)", "Перенос 3.25"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  }
}

TEST(WatchSessionTest, ARefusedLoginEndsTheSession) {
  testing::FakePlatform platform;
  // A login reply of Fail makes Start refuse; the next test's empty reply lets it succeed.
  platform.network.Reply("/login/zelko.php", "Fail");
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  EXPECT_FALSE(session.Start("a", "b"));
  EXPECT_NE(out.str().find("Not logged in."), std::string::npos);
}

TEST(WatchSessionTest, EachSecondTicksBothTimersAndPrintsTheBoardAfterARefresh) {
  testing::FakePlatform platform;
  platform.network.Reply("/login/zelko.php", "");
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  // Drops what the login printed, so only the output of the ticks is checked.
  out.str("");
  session.Second();
  // One tick takes a second off each countdown and prints nothing while neither countdown reaches
  // zero.
  EXPECT_EQ(form.LiveCountdown(), 59);
  EXPECT_EQ(form.MoneyCountdown(), 299);
  EXPECT_EQ(out.str(), "");
  // The remaining 59 ticks bring the live countdown to zero; that refresh prints its line and a
  // board whose header has the People caption.
  for (int i = 0; i < 59; ++i) session.Second();
  EXPECT_NE(out.str().find("LIVE Refresh from 0 sec."), std::string::npos);
  EXPECT_NE(out.str().find("People"), std::string::npos);
}

TEST(WatchSessionTest, TheBoardsHeaderEndsWithTheFeedsFreshness) {
  testing::FakePlatform platform;
  platform.network.Reply("/login/zelko.php", "");
  // The fake clock is what the header prints as each feed's last good time.
  platform.now = {16, 2, 10};
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  EXPECT_NE(out.str().find("   Live 16:02:10 \u00b7 Money 16:02:10\n"), std::string::npos)
      << out.str();

  // The live feed fails from now on: the header after the next live refresh says so.
  platform.network.Handle("/login/zelko.php", [](const testing::SentRequest& request) {
    // From here on every live request fails with 502, while the other requests still succeed with
    // an empty reply.
    if (request.query.find("&menu=live") == std::string::npos) return testing::FakeNetwork::Ok("");
    HttpReply failed;
    failed.failed = true;
    failed.status = 502;
    failed.error = "HTTP 502";
    return failed;
  });
  out.str("");
  for (int i = 0; i < kLivePeriod; ++i) session.Second();
  // The live time stays at the last success with the failure counted, and the money time is
  // unaffected.
  EXPECT_NE(out.str().find("Live 16:02:10 (1 failed) \u00b7 Money 16:02:10\n"), std::string::npos)
      << out.str();
}

TEST(WatchSessionTest, PrintsTheBigBetsAndStrangeBetsTheFormTellsOf) {
  testing::FakePlatform platform;
  // The login and live replies are empty; the money refresh meets a match the day's load left
  // out ("day" 0) whose book balances give "W1".
  platform.network.Handle("/login/zelko.php", [](const testing::SentRequest& request) {
    if (request.query.find("&menu=today") == std::string::npos) return testing::FakeNetwork::Ok("");
    testing::Element bfpr;
    // The book figures and last time of the three outcomes, which the money refresh turns into the
    // W1 verdict.
    bfpr.Add("k1", "2").Add("pr1", "1").Add("s1", "1").Add("kx", "3").Add("prx", "50");
    bfpr.Add("sx", "500").Add("k2", "3").Add("pr2", "49").Add("s2", "500").Add("last", "14:00");
    testing::Element match;
    match.Add("status", "SOON").Add("id", "7").Add("day", "0").Add("my", "my7");
    match.Add("vr", "18:30").Add("home", "Alpha").Add("away", "Beta");
    match.Add("s1", "5000>>6000>>2.10>>").Nested("bfpr", bfpr);
    return testing::FakeNetwork::Ok(testing::Reply({match}));
  });
  platform.network.Reply("/bf/bffa.php", "<last>12:34</last>");
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  out.str("");
  for (int i = 0; i < kMoneyPeriod; ++i) session.Second();
  const std::string printed = out.str();
  // The BigBet line gives the sides, the verdict and its price, which here is k1's 2.
  EXPECT_NE(printed.find("BigBet Alpha - Beta  W1 @ 2\n"), std::string::npos) << printed;
  // A BigBet line comes once, before the board the refresh prints.
  EXPECT_EQ(printed.find("BigBet"), printed.rfind("BigBet"));
  EXPECT_LT(printed.find("BigBet"), printed.find("Refresh Money 0 sec."));

  // The analysis of the new row lists a StrangeBet; the line reads as the list's.
  out.str("");
  // Double-clicking the new row in RX runs its analysis, which puts one StrangeBet in SBX and
  // prints it at once.
  form.RXCellDblClick(0, form.RX().LastRowWithId("7"));
  ASSERT_EQ(form.SBX().RowCount(), 1);
  EXPECT_EQ(out.str(), StrangeBetLine(form.SBX(), 0) + "\n");
  // 14:05 is the fake platform's clock, as in the stamped lines of the money-refresh test further
  // down. WIN1 @ 2.10 and money 6000 appear in the s1 field.
  EXPECT_EQ(out.str(), "StrangeBet 14:05  Alpha - Beta  WIN1 @ 2.10  money 6000  SOON 0:0\n");
}

TEST(WatchSessionTest, PrintsTheGoalsOfMatchesOnTheBoardsAsLiveStatGridListsThem) {
  testing::FakePlatform platform;
  // Counts live requests, so the pass at Start and the one after a live period can differ.
  int livePasses = 0;
  platform.network.Handle("/login/zelko.php", [&](const testing::SentRequest& request) {
    const auto has = [&](const char* menu) {
      return request.query.find(menu) != std::string::npos;
    };
    testing::Element match;
    match.Add("status", "SOON").Add("id", "7").Add("day", "1").Add("home", "Alpha");
    match.Add("away", "Beta");
    if (has("&menu=today")) return testing::FakeNetwork::Ok(testing::Reply({match}));
    if (!has("&menu=live")) return testing::FakeNetwork::Ok("");
    ++livePasses;
    // Alpha goes from 0:0 at minute 10 to 2:1 at minute 23.
    match.Add("time", livePasses == 1 ? "10" : "23").Add("score", livePasses == 1 ? "0:0" : "2:1");
    testing::Element other;  // not on the boards: LiveStatGrid lists none of its goals
    other.Add("id", "8").Add("home", "Gamma").Add("away", "Delta").Add("time", "5");
    other.Add("score", livePasses == 1 ? "0:0" : "1:0");
    return testing::FakeNetwork::Ok(testing::Reply({match, other}));
  });
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  out.str("");
  for (int i = 0; i < kLivePeriod; ++i) session.Second();
  const std::string printed = out.str();
  // The jump from 0:0 to 2:1 yields two rows, one for each side whose goals rose, not one per
  // goal.
  ASSERT_EQ(form.LiveStatGrid().RowCount(), 2);
  const std::string lines =
      GoalLine(form.LiveStatGrid(), 1) + "\n" + GoalLine(form.LiveStatGrid(), 0) + "\n";
  // The goal lines lead the output, printed from the grid's last row upward.
  EXPECT_EQ(printed.substr(0, lines.size()), lines) << printed;
  EXPECT_EQ(lines,
            "Goal 23  Alpha - Beta  2:1  Alpha Goal\nGoal 23  Alpha - Beta  2:1  Beta Goal\n");
  EXPECT_EQ(printed.find("Gamma"), std::string::npos);
}

TEST(WatchSessionTest, SaysOnceThatAReplyWasCutAtTheRecordCap) {
  testing::FakePlatform platform;
  // Every today reply holds one match more than the monitor reads.
  platform.network.Handle("/login/zelko.php", [](const testing::SentRequest& request) {
    if (request.query.find("&menu=today") == std::string::npos) return testing::FakeNetwork::Ok("");
    // One match more than kMaxRecordsPerReply, the cap the note reports as 10000.
    std::vector<testing::Element> matches(kMaxRecordsPerReply + 1);
    for (std::size_t i = 0; i < matches.size(); ++i) {
      matches[i].Add("status", "SOON").Add("id", std::to_string(i)).Add("day", "1");
    }
    return testing::FakeNetwork::Ok(testing::Reply(matches));
  });
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  // The today feed is read at Start and again at the money refresh, and both replies exceed the
  // cap, yet the note must appear once.
  for (int i = 0; i < kMoneyPeriod; ++i) session.Second();
  const std::string printed = out.str();
  const std::string note =
      "Note: The today feed sent more than 10000 matches in one reply: the first 10000 are shown, "
      "the rest were left out.\n";
  ASSERT_NE(printed.find(note), std::string::npos) << printed.substr(0, 400);
  EXPECT_EQ(printed.find(note), printed.rfind(note));
  // The board keeps exactly the first kMaxRecordsPerReply matches.
  EXPECT_EQ(form.RX().RowCount(), static_cast<int>(kMaxRecordsPerReply));
}

// A day of three matches for the terminal mode: Epsilon - Zeta kicks off first and is not live;
// Alpha - Beta and Gamma - Delta are live, and Alpha scores in the second live pass.
class TerminalWatch : public ::testing::Test {
 protected:
  TerminalWatch() {
    // The fixed clock appears in the first board's stamp.
    platform_.now = {16, 2, 10};
    platform_.network.Handle("/login/zelko.php", [this](const testing::SentRequest& request) {
      const auto has = [&](const char* menu) {
        return request.query.find(menu) != std::string::npos;
      };
      const auto match = [](const char* id, const char* time, const char* league, const char* home,
                            const char* away) {
        testing::Element m;
        m.Add("status", "SOON").Add("id", id).Add("day", "1").Add("vr", time);
        m.Add("liga", league).Add("home", home).Add("away", away);
        return m;
      };
      if (has("&menu=today")) {
        return testing::FakeNetwork::Ok(
            testing::Reply({match("9", "12:00", "Germany. Bundesliga", "Epsilon", "Zeta"),
                            match("7", "15:00", "England. Premier League", "Alpha", "Beta"),
                            match("8", "15:30", "Spain. La Liga", "Gamma", "Delta")}));
      }
      if (!has("&menu=live")) return testing::FakeNetwork::Ok("");
      // Each live request counts one pass. Alpha is 0:0 at minute 10 on the first pass and 1:0 at
      // minute 23 after it, while Gamma stays 0:0 at minute 5.
      ++livePasses_;
      testing::Element alpha;
      alpha.Add("id", "7").Add("home", "Alpha").Add("away", "Beta");
      alpha.Add("time", livePasses_ == 1 ? "10" : "23")
          .Add("score", livePasses_ == 1 ? "0:0" : "1:0");
      testing::Element gamma;
      gamma.Add("id", "8").Add("home", "Gamma").Add("away", "Delta").Add("time", "5");
      gamma.Add("score", "0:0");
      return testing::FakeNetwork::Ok(testing::Reply({alpha, gamma}));
    });
  }

  // Logs in on a terminal of `width` columns, then runs a minute: one live refresh.
  void Watch(std::size_t width, const WatchFilter& filter = {}) {
    WatchOptions options;
    options.terminalWidth = width;
    options.filter = filter;
    // The session reads its time from the fake platform, so moving platform_.now changes the
    // stamps.
    options.clock = [this] { return platform_.now; };
    WatchSession session(form_, out_, std::move(options));
    ASSERT_TRUE(session.Start("a", "b"));
    // Everything Start printed, the whole board included, is kept before the output is cleared.
    firstBoard_ = out_.str();
    out_.str("");
    // Moving the clock a minute makes the refresh stamp differ from the first board's stamp.
    platform_.now = {16, 3, 10};
    for (int i = 0; i < kLivePeriod; ++i) session.Second();
    afterRefresh_ = out_.str();
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testing::FakePlatform platform_;
  MainForm form_{platform_, "svc.test"};
  std::ostringstream out_;
  int livePasses_ = 0;
  std::string firstBoard_;
  std::string afterRefresh_;
};

TEST_F(TerminalWatch, PrintsTheWholeBoardOnceLiveFirstThenOnlyTheMatchesARefreshChanged) {
  Watch(80);
  ASSERT_EQ(form_.RX2().RowCount(), 3);
  // RX2 itself stays in time order, yet the printed board lists the live matches first.
  ASSERT_EQ(form_.RX2().CellText(col::RHome, 0), "Epsilon");  // the board is sorted by time
  const std::vector<std::string> first = Lines(firstBoard_);
  // The first two printed lines are not checked; the stamp, the header and the three rows follow
  // them.
  ASSERT_GE(first.size(), 7u) << firstBoard_;
  // The stamp counts the shown matches out of the total and how many of them are live.
  EXPECT_EQ(first[2].rfind("-- 16:02:10 -- the work board: 3 of 3 matches, 2 live", 0), 0u)
      << first[2];
  EXPECT_EQ(first[3].rfind("Home", 0), 0u) << first[3];
  EXPECT_EQ(first[4].rfind("Alpha", 0), 0u) << firstBoard_;
  EXPECT_EQ(first[5].rfind("Gamma", 0), 0u) << firstBoard_;
  EXPECT_EQ(first[6].rfind("Epsilon", 0), 0u) << firstBoard_;

  // The refresh: Alpha's goal, the stamp, and Alpha's line alone.
  const std::vector<std::string> after = Lines(afterRefresh_);
  // Gamma's pass brought nothing new, so only Alpha is reprinted, under a repeat of the header.
  ASSERT_EQ(after.size(), 4u) << afterRefresh_;
  EXPECT_EQ(after[0], "Goal 23  Alpha - Beta  1:0  Alpha Goal");
  EXPECT_EQ(after[1].rfind("-- 16:03:10 -- live refresh: 1 match changed \u00b7 Live 16:03:10", 0),
            0u)
      << after[1];
  EXPECT_EQ(after[2], first[3]);
  EXPECT_EQ(after[3].rfind("Alpha", 0), 0u) << after[3];
  EXPECT_NE(after[3].find("1:0"), std::string::npos) << after[3];
  // Every board and goal line must fit in 80 columns.
  for (const std::string& line : Lines(firstBoard_ + afterRefresh_)) {
    // The stamp line may be longer: a terminal clips it (FittedLines).
    if (line.rfind("-- ", 0) == 0) continue;
    EXPECT_LE(DisplayWidth(line), 80u) << line;
  }
}

TEST_F(TerminalWatch, AWiderTerminalShowsTheLeague) {
  Watch(200);
  // At 200 columns the League column appears, both in the first board and in the reprinted Alpha
  // line.
  EXPECT_NE(firstBoard_.find("England. Premier League"), std::string::npos) << firstBoard_;
  EXPECT_NE(afterRefresh_.find("England. Premier League"), std::string::npos) << afterRefresh_;
}

TEST_F(TerminalWatch, TheFilterNarrowsTheBoardAndTheEventLines) {
  struct Case {
    const char* name;
    WatchFilter filter;
    std::vector<std::string> shown;
    bool goal;
  };
  const std::vector<Case> cases = {
      {"live", WatchFilter(true, "", ""), {"Alpha", "Gamma"}, true},
      {"league", WatchFilter(false, "la liga", ""), {"Gamma"}, false},
      {"team", WatchFilter(false, "", "ZETA"), {"Epsilon"}, false},
      {"team and live", WatchFilter(true, "", "beta"), {"Alpha"}, true},
  };
  for (const Case& c : cases) {
    // Resetting the pass count makes the fresh form see the 0:0 pass again at Start, so Alpha's
    // goal falls in this case's refresh.
    livePasses_ = 0;
    out_.str("");
    // A fresh form for every case.
    MainForm form(platform_, "svc.test");
    WatchOptions options;
    options.terminalWidth = 80;  // lines start with the home side
    options.filter = c.filter;
    WatchSession session(form, out_, std::move(options));
    ASSERT_TRUE(session.Start("a", "b")) << c.name;
    for (int i = 0; i < kLivePeriod; ++i) session.Second();
    const std::string printed = out_.str();
    for (const char* team : {"Alpha", "Gamma", "Epsilon"}) {
      const bool wanted = std::find(c.shown.begin(), c.shown.end(), team) != c.shown.end();
      // At width 80, board rows start with the home side right after a newline, while goal lines
      // start with Goal, so this search finds board rows only.
      EXPECT_EQ(printed.find(std::string("\n") + team) != std::string::npos, wanted)
          << c.name << ": " << team << "\n"
          << printed;
    }
    // A goal line is printed only when Alpha passes the filter.
    EXPECT_EQ(printed.find("Goal 23") != std::string::npos, c.goal) << c.name << "\n" << printed;
  }
}

TEST(WatchSessionTest, OnATerminalAMoneyRefreshReprintsTheMatchesWithNewFigures) {
  testing::FakePlatform platform;
  int todayReplies = 0;
  // Alpha's figures are newer in every reply after the first; Gamma's carry no time, so they
  // are never newer than the board's.
  platform.network.Handle("/login/zelko.php", [&](const testing::SentRequest& request) {
    if (request.query.find("&menu=today") == std::string::npos) return testing::FakeNetwork::Ok("");
    // Reply 1 is read at Start; every later reply gives Alpha a newer last time and a sum of 900.
    ++todayReplies;
    const auto match = [](const char* id, const char* home, const char* last, const char* sum) {
      testing::Element bfpr;
      bfpr.Add("k1", "2.10").Add("s1", sum).Add("last", last);
      testing::Element m;
      m.Add("status", "SOON").Add("id", id).Add("day", "1").Add("home", home).Add("away", "X");
      m.Nested("bfpr", bfpr);
      return m;
    };
    return testing::FakeNetwork::Ok(
        testing::Reply({match("7", "Alpha", todayReplies == 1 ? "12:00" : "12:30",
                              todayReplies == 1 ? "100" : "900"),
                        match("8", "Gamma", "", "100")}));
  });
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchOptions options;
  options.terminalWidth = 120;
  // The fake clock never moves in this test, so every stamp reads 14:05:00.
  options.clock = [&platform] { return platform.now; };
  WatchSession session(form, out, std::move(options));
  ASSERT_TRUE(session.Start("a", "b"));
  out.str("");
  for (int i = 0; i < kMoneyPeriod - kLivePeriod; ++i) session.Second();
  // Four live refreshes that changed nothing: a stamped line each, no match.
  EXPECT_EQ(out.str(),
            "-- 14:05:00 -- live refresh: 0 matches changed \u00b7 Live 14:05:00 "
            "\u00b7 Money 14:05:00\n"
            "-- 14:05:00 -- live refresh: 0 matches changed \u00b7 Live 14:05:00 "
            "\u00b7 Money 14:05:00\n"
            "-- 14:05:00 -- live refresh: 0 matches changed \u00b7 Live 14:05:00 "
            "\u00b7 Money 14:05:00\n"
            "-- 14:05:00 -- live refresh: 0 matches changed \u00b7 Live 14:05:00 "
            "\u00b7 Money 14:05:00\n");
  out.str("");
  // This period also runs the money countdown out, so one pass refreshes both feeds.
  for (int i = 0; i < kLivePeriod; ++i) session.Second();
  const std::string printed = out.str();
  EXPECT_NE(printed.find("-- 14:05:00 -- live and money refresh: 1 match changed"),
            std::string::npos)
      << printed;
  const int alpha = form.RX2().LastRowWithId("7");
  ASSERT_GE(alpha, 0);
  // The new sum reached the board.
  EXPECT_EQ(form.RX2().CellText(col::R_1S, alpha), "900");
  // Alpha is reprinted as the 120-column board lays it out, alone between newlines.
  EXPECT_NE(printed.find("\n" + TerminalBoard(120).Line(form.RX2(), alpha) + "\n"),
            std::string::npos)
      << printed;
  // Only changed rows are reprinted, so Gamma does not appear.
  EXPECT_EQ(printed.find("Gamma"), std::string::npos) << printed;
}

// Without terminalWidth the session writes for a pipe: the fixed BoardHeader and BoardLine
// columns, and the whole filtered board rather than only the changed rows.
TEST(WatchSessionTest, APipeGetsTheWholeFilteredBoardInFixedColumnsAfterEveryRefresh) {
  testing::FakePlatform platform;
  platform.network.Handle("/login/zelko.php", [](const testing::SentRequest& request) {
    if (request.query.find("&menu=today") == std::string::npos) return testing::FakeNetwork::Ok("");
    testing::Element a;
    a.Add("status", "SOON").Add("id", "1").Add("day", "1").Add("home", "Alpha").Add("away", "B");
    testing::Element g;
    g.Add("status", "SOON").Add("id", "2").Add("day", "1").Add("home", "Gamma").Add("away", "D");
    return testing::FakeNetwork::Ok(testing::Reply({a, g}));
  });
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchOptions options;
  options.filter = WatchFilter(false, "", "gamma");
  WatchSession session(form, out, std::move(options));
  ASSERT_TRUE(session.Start("a", "b"));
  for (int i = 0; i < kLivePeriod; ++i) session.Second();
  const std::string printed = out.str();
  const std::string line = BoardLine(form.RX2(), form.RX2().LastRowWithId("2"));
  // The first and last occurrences differ, so the board with Gamma was printed at least twice: at
  // Start and after the refresh.
  ASSERT_NE(printed.find("\n" + BoardHeader() + "\n" + line + "\n"), std::string::npos) << printed;
  EXPECT_NE(printed.rfind("\n" + BoardHeader() + "\n" + line + "\n"),
            printed.find("\n" + BoardHeader() + "\n" + line + "\n"));
  // The team filter keeps Alpha off every board.
  EXPECT_EQ(printed.find("Alpha"), std::string::npos) << printed;
}

}  // namespace
}  // namespace zelko::cli
