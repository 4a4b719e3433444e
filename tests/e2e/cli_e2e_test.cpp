// zelko-cli end to end: real processes, real HTTP on 127.0.0.1, a scripted fake service that
// records every request line, and the JSON the twin prints.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "feed/codec.h"
#include "support/child_process.h"
#include "support/feed_builder.h"

namespace zelko::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Element;
using testing::Reply;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::Finished;

constexpr const char* kProbeLine = "GET /refresh/zelko2.4.txt HTTP/1.1";
constexpr const char* kLoginLine = "GET /login/zelko.php?login=demo&pass=demo HTTP/1.1";
constexpr const char* kTodayLine = "GET /login/zelko.php?login=demo&pass=demo&menu=today HTTP/1.1";
constexpr const char* kLiveLine = "GET /login/zelko.php?login=demo&pass=demo&menu=live HTTP/1.1";

// Builds one record of the today feed: fixed league, date, odds and a nested radar element, plus
// the given id, status and teams. The "my" field is "my" followed by the id, so id "8" gives
// "my8", which the goal analysis request later carries as my=my8.
Element TodayMatch(const std::string& id, const std::string& status, const std::string& home,
                   const std::string& away) {
  Element radar;
  radar.Add("fsum", "10000").Add("f1", "50").Add("fx", "20").Add("f2", "30");
  radar.Add("fk1", "2.10").Add("fkx", "3.40").Add("fk2", "3.20").Add("last", "13:00");
  Element record;
  record.Add("status", status).Add("id", id).Add("day", "1").Add("liga", "England. Premier");
  record.Add("my", "my" + id).Add("date", "10.12").Add("vr", "15:00");
  record.Add("home", home).Add("away", away).Add("score", "0:0");
  record.Add("s1", "5000>>6000>>2.10>>").Add("sx", "5000>>1000>>3.40>>");
  record.Add("s2", "5000>>2000>>3.20>>");
  record.Nested("radar", radar);
  return record;
}

// Builds one record of the live feed with the given score and minute; every other field is fixed.
Element LiveMatch(const std::string& id, const std::string& home, const std::string& away,
                  const std::string& score, const std::string& minute) {
  Element record;
  record.Add("id", id).Add("liga", "England. Premier").Add("vr", "15:00").Add("time", minute);
  record.Add("home", home).Add("away", away).Add("score", score).Add("tv", "-");
  return record;
}

// One test's world: a temporary working folder, the fake service's replies and its log.
class CliEndToEnd : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so different tests never share
  // replies, logs or saved files. Any leftover from an earlier run of the same name is removed
  // first. "replies" holds the scripted bodies and the manifest; "cwd" is the CLI's working
  // directory, where log.log and report.html appear.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("zelko-e2e-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "replies");
    fs::create_directories(dir_ / "cwd");
  }
  void TearDown() override {
    // The service is stopped before cleanup. When the test failed, the folder is kept so its
    // request log and replies can still be read.
    service_.reset();
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Queues a reply for KEY ("/path" or "/path?menu=today"); `body` is UTF-8 and goes out in
  // Windows-1251, as the service speaks. "!404" as body queues a status.
  void Serve(const std::string& key, const std::string& body) {
    // A body starting with '!' goes into the manifest unchanged, with no reply file. An empty body
    // does not take this branch and is written as an empty reply file.
    if (!body.empty() && body[0] == '!') {
      manifest_ << key << ' ' << body << '\n';
      return;
    }
    // Each body gets its own numbered file (r0.txt, r1.txt, ...) and one manifest line "key file".
    // The same key can appear more than once: the goal tests queue two live replies under one key.
    const std::string name = "r" + std::to_string(files_++) + ".txt";
    std::ofstream(dir_ / "replies" / name, std::ios::binary) << Utf8ToCp1251(body);
    manifest_ << key << ' ' << name << '\n';
  }
  // The usual day: the marker, a login that passes, and the given feeds.
  void ServeDay(const std::string& today, const std::string& live) {
    // The four replies a successful session asks for, queued in the order the request log later
    // shows them.
    Serve("/refresh/zelko2.4.txt", "2.4");
    Serve("/login/zelko.php", "OK");
    Serve("/login/zelko.php?menu=today", today);
    Serve("/login/zelko.php?menu=live", live);
  }

  void StartService() {
    // The manifest is written to disk only here, so every Serve call must come before this.
    // Anything queued afterwards is not in the file.
    std::ofstream(dir_ / "replies" / "replies.txt") << manifest_.str();
    service_ = std::make_unique<ChildProcess>(
        ZELKO_FAKE_SERVICE_PATH,
        std::vector<std::string>{"--log", (dir_ / "requests.log").string(), "--dir",
                                 (dir_ / "replies").string()},
        dir_.string());
    // The service's first output line is taken as its port. If no line arrives within 10 s, the
    // ASSERT leaves only this helper, not the test, so the caller goes on with an empty host_.
    const std::string port = service_->ReadLine(10s).value_or("");
    ASSERT_FALSE(port.empty()) << "the fake service did not start";
    host_ = "127.0.0.1:" + port;
  }

  // The outcome of one scripted run: the exit code, every non-empty output line parsed as JSON,
  // and standard error.
  struct Run {
    int exitCode = -1;
    std::vector<json> lines;
    std::string err;
    // The lines with this top-level key, in order.
    std::vector<json> With(const std::string& key) const {
      std::vector<json> out;
      for (const json& line : lines)
        if (line.contains(key)) out.push_back(line);
      return out;
    }
    // Lines without an "event" field compare as "", so they are skipped for any non-empty kind.
    std::vector<json> Events(const std::string& kind) const {
      std::vector<json> out;
      for (const json& line : lines)
        if (line.value("event", "") == kind) out.push_back(line);
      return out;
    }
  };

  // The script against this test's service, with no ZELKO_SERVICE from outside.
  Run RunCli(const std::string& script) {
    return RunCliWith(script, {"--service", host_}, {{"ZELKO_SERVICE", ""}});
  }
  Run RunCliWith(const std::string& script, std::vector<std::string> args,
                 const std::map<std::string, std::string>& env) {
    // Every call writes to the same script file, overwriting the previous script. --script is
    // appended after the caller's own arguments.
    const fs::path scriptFile = dir_ / "script.txt";
    std::ofstream(scriptFile) << script;
    args.push_back("--script");
    args.push_back(scriptFile.string());
    // The CLI runs in dir_/cwd, so anything it saves is found there. Collect waits up to 120 s for
    // it to exit.
    ChildProcess cli(ZELKO_CLI_PATH, args, (dir_ / "cwd").string(), env);
    const Finished done = cli.Collect(120s);
    Run run;
    run.exitCode = done.exitCode;
    run.err = done.err;
    std::istringstream out(done.out);
    std::string line;
    while (std::getline(out, line)) {
      // Blank lines are skipped. A line that is not JSON is reported as a non-fatal failure but is
      // still kept, as a discarded value, so indexes into lines keep the output's order.
      if (line.empty()) continue;
      json parsed = json::parse(line, nullptr, false);
      EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
      run.lines.push_back(std::move(parsed));
    }
    return run;
  }

  // One entry per request line in the log the fake service writes. When the log does not exist,
  // the list is empty.
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    std::ifstream log(dir_ / "requests.log");
    std::string line;
    while (std::getline(log, line)) lines.push_back(line);
    return lines;
  }
  int CountLines(const std::string& exact) const {
    const auto lines = RequestLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), exact));
  }
  int CountPrefixed(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the very start, so this counts the lines that begin
    // with prefix.
    for (const std::string& line : RequestLines()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  // Script steps that log in as demo/demo; the login request line carries them as
  // login=demo&pass=demo.
  static constexpr const char* kLogin = "type loginedit demo\ntype passedit demo\nclick LOGIN\n";

  fs::path dir_;
  // Collects "key reply" lines until StartService writes them out; files_ numbers the reply files.
  std::ostringstream manifest_;
  int files_ = 0;
  std::unique_ptr<ChildProcess> service_;
  std::string host_;
};

// A rejected login requests only the probe and the login, with no feed. The refresh timer stays
// off, the first page stays active, and no credentials are saved.
TEST_F(CliEndToEnd, ALoginThatFailsStaysOnTheLoginPage) {
  Serve("/refresh/zelko2.4.txt", "2.4");
  Serve("/login/zelko.php", "Login Fail");
  StartService();
  const Run run = RunCli(std::string(kLogin) + "dump form\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.Events("message").size(), 1u);
  EXPECT_EQ(run.Events("message")[0]["text"], "Autorization Failed!");
  const json form = run.With("form").at(0)["form"];
  EXPECT_EQ(form["tabs"]["Page"]["active"], 0);
  EXPECT_EQ(form["tabs"]["Page"]["tabs"][0]["visible"], true);
  EXPECT_EQ(form["Timer1"], false);
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{kProbeLine, kLoginLine}));
  EXPECT_FALSE(fs::exists(dir_ / "cwd" / "log.log"));
}

// zap is clicked before logging in. A passing login then fetches today and live once each, and
// saves the credentials to log.log.
TEST_F(CliEndToEnd, ALoginThatSucceedsLoadsTheBoardsAndRemembersTheUser) {
  ServeDay(
      Reply({TodayMatch("7", "SOON", "Alpha", "Beta"), TodayMatch("8", "LIVE", "Gamma", "Delta")}),
      Reply({LiveMatch("8", "Gamma", "Delta", "1:0", "12")}));
  StartService();
  const Run run = RunCli(std::string("click zap\n") + kLogin + "dump form\ndump RX2\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.Events("message").empty());
  EXPECT_TRUE(run.Events("error").empty());

  const json form = run.With("form").at(0)["form"];
  EXPECT_EQ(form["caption"], "ZELKO");
  EXPECT_EQ(form["resizable"], true);
  EXPECT_EQ(form["tabs"]["Page"]["active"], 1);
  EXPECT_EQ(form["tabs"]["Page"]["tabs"],
            json::parse(R"([{"caption":"ABOUT","visible":false},{"caption":"Zelko","visible":true},
                            {"caption":"LIVE","visible":false}])"));
  EXPECT_EQ(form["tabs"]["Page2"]["tabs"][1]["visible"], false);
  EXPECT_EQ(form["Timer1"], true);
  EXPECT_EQ(form["Timer2"], true);
  EXPECT_EQ(form["LiveCountdown"], 60);
  EXPECT_EQ(form["MoneyCountdown"], 300);
  EXPECT_EQ(form["count"], "Count: 2");
  EXPECT_EQ(form["zap"], true);
  for (const char* key :
       {"livetime", "livetime2", "progress", "LiveOption", "loginedit", "passedit", "filtr", "sort",
        "auto", "checker1", "checker2", "checker3", "checker4", "checker5", "checker6"}) {
    EXPECT_TRUE(form.contains(key)) << key;
  }

  const json grid = run.With("grid").at(0);
  EXPECT_EQ(grid["grid"], "RX2");
  // Both today matches become rows. Row 1 is match 8, and column 72 shows the score "1:0" taken
  // from the live feed.
  EXPECT_EQ(grid["rows"], 2);
  EXPECT_EQ(grid["columns"], 115);
  EXPECT_EQ(grid["visible"].size(), 115u);
  ASSERT_EQ(grid["cells"].size(), 2u);
  EXPECT_EQ(grid["cells"][0][6]["text"], "Alpha");
  EXPECT_EQ(grid["cells"][1][72]["text"], "1:0");
  EXPECT_TRUE(grid["cells"][0][3].contains("checked"));  // the favourite box
  EXPECT_TRUE(grid["cells"][0][4].contains("image"));    // the flag
  EXPECT_FALSE(grid["cells"][0][6].contains("image"));
  EXPECT_TRUE(grid["cells"][0][6]["color"].is_number_unsigned());

  EXPECT_EQ(RequestLines(),
            (std::vector<std::string>{kProbeLine, kLoginLine, kTodayLine, kLiveLine}));
  const fs::path saved = dir_ / "cwd" / "log.log";
  ASSERT_TRUE(fs::exists(saved));
  std::ifstream in(saved, std::ios::binary);
  // The user and the password, each ended by CR LF, exactly as they were typed.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "demo\r\ndemo\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(saved.c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits; 0600 means only the owner may read and
  // write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The countdowns start at 60 and 300. "tick Timer1 59" leaves 1 second, and one more tick reaches
// 0, which fetches live once and resets the count to 60. Timer2 works the same way over 299 + 1
// ticks and fetches today. One further tick on each shows 59 and 299. The first tick, sent before
// login, changes nothing.
TEST_F(CliEndToEnd, TicksRunUpToBothRefreshes) {
  ServeDay(Reply({TodayMatch("7", "SOON", "Alpha", "Beta")}), "");
  StartService();
  const Run run = RunCli(std::string("tick Timer1\n") + kLogin +  // dropped: not running yet
                         "tick Timer1 59\ntick Timer2 299\ndump form\n"
                         "tick Timer1\ndump form\ntick Timer2\ndump form\n"
                         "tick Timer1\ntick Timer2\ndump form\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<json> forms = run.With("form");
  ASSERT_EQ(forms.size(), 4u);
  EXPECT_EQ(forms[0]["form"]["livetime"], "LIVE Refresh from 1 sec.");
  EXPECT_EQ(forms[0]["form"]["livetime2"], "Refresh Money 1 sec.");
  EXPECT_EQ(forms[1]["form"]["livetime"], "LIVE Refresh from 0 sec.");
  EXPECT_EQ(forms[1]["form"]["LiveCountdown"], 60);
  EXPECT_EQ(forms[2]["form"]["livetime2"], "Refresh Money 0 sec.");
  EXPECT_EQ(forms[2]["form"]["MoneyCountdown"], 300);
  EXPECT_EQ(forms[3]["form"]["livetime"], "LIVE Refresh from 59 sec.");
  EXPECT_EQ(forms[3]["form"]["livetime2"], "Refresh Money 299 sec.");
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{kProbeLine, kLoginLine, kTodayLine, kLiveLine,
                                                      kLiveLine, kTodayLine}));
}

TEST_F(CliEndToEnd, APausedCountdownDropsItsTicks) {
  ServeDay(Reply({TodayMatch("7", "SOON", "Alpha", "Beta")}), "");
  StartService();
  // 10 ticks take the live countdown from 60 to 50. Clicking livetime stops Timer1, so the 100
  // ticks that follow are dropped. A second click restarts it, and one tick gives 49.
  const Run run = RunCli(std::string(kLogin) +
                         "tick Timer1 10\nclick livetime\ntick Timer1 100\ndump form\n"
                         "click livetime\ntick Timer1\ndump form\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<json> forms = run.With("form");
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0]["form"]["Timer1"], false);
  EXPECT_EQ(forms[0]["form"]["LiveCountdown"], 50);
  EXPECT_EQ(forms[1]["form"]["livetime"], "LIVE Refresh from 49 sec.");
  // Only the live request made at login; none of the ticks reached zero.
  EXPECT_EQ(CountLines(kLiveLine), 1);
}

TEST_F(CliEndToEnd, AFavouriteAndItsReport) {
  ServeDay(
      Reply({TodayMatch("7", "SOON", "Alpha", "Beta"), TodayMatch("8", "SOON", "Gamma", "Delta")}),
      "");
  StartService();
  // Column 3 of row 1 is the favourite box of the second match, Gamma. SAVE then writes
  // report.html and emits an "open" event.
  const Run run = RunCli(std::string(kLogin) + "click RX2 3 1\ndump form\ndump RX3\nclick SAVE\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json form = run.With("form").at(0)["form"];
  EXPECT_EQ(form["tabs"]["Page2"]["tabs"][1],
            json::parse(R"j({"caption":"Favorite (1)","visible":true})j"));
  const json rx3 = run.With("grid").at(0);
  EXPECT_EQ(rx3["grid"], "RX3");
  ASSERT_EQ(rx3["rows"], 1);
  EXPECT_EQ(rx3["cells"][0][6]["text"], "Gamma");
  EXPECT_EQ(rx3["cells"][0][3]["image"], 0);  // the red cross

  ASSERT_EQ(run.Events("open").size(), 1u);
  EXPECT_EQ(run.Events("open")[0]["target"], "report.html");
  const fs::path report = dir_ / "cwd" / "report.html";
  ASSERT_TRUE(fs::exists(report));
  std::ifstream in(report, std::ios::binary);
  const std::string html(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(html.find("Gamma"), std::string::npos);
  // The report holds only favourites, so Alpha, which was not ticked, must be absent.
  EXPECT_EQ(html.find("Alpha"), std::string::npos);
}

TEST_F(CliEndToEnd, AGoalWithAutoTickedIsAnalysed) {
  // The first live feed shows 0:0 at minute 30. The second reply, queued under the same key, shows
  // 1:0 at minute 31, so the refresh after 60 ticks sees a goal.
  ServeDay(Reply({TodayMatch("8", "LIVE", "Gamma", "Delta")}),
           Reply({LiveMatch("8", "Gamma", "Delta", "0:0", "30")}));
  Serve("/login/zelko.php?menu=live", Reply({LiveMatch("8", "Gamma", "Delta", "1:0", "31")}));
  Serve("/bf/bffa.php", "<last>14:07</last>");
  StartService();
  const Run run = RunCli(std::string(kLogin) +
                         "click auto\ntick Timer1 60\ndump LiveStatGrid\n"
                         "dump form\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.Events("error").empty()) << run.Events("error")[0];
  // The score reaches the query encoded as 1%3A0, since %3A is ':'. At least one analysis request
  // must start with these parameters.
  EXPECT_GE(CountPrefixed("GET /bf/bffa.php?my=my8&status=LIVE&score=1%3A0&"), 1);
  const json goals = run.With("grid").at(0);
  EXPECT_EQ(goals["grid"], "LiveStatGrid");
  EXPECT_GE(goals["rows"], 1);
  // The live timer is still running after the goal has been handled.
  EXPECT_EQ(run.With("form").at(0)["form"]["Timer1"], true);
}

// The same goal as above with auto left unticked: the live feed is fetched twice, at login and on
// the 60th tick, and no analysis request is sent.
TEST_F(CliEndToEnd, AGoalWithoutAutoIsNotAnalysed) {
  ServeDay(Reply({TodayMatch("8", "LIVE", "Gamma", "Delta")}),
           Reply({LiveMatch("8", "Gamma", "Delta", "0:0", "30")}));
  Serve("/login/zelko.php?menu=live", Reply({LiveMatch("8", "Gamma", "Delta", "1:0", "31")}));
  StartService();
  const Run run = RunCli(std::string(kLogin) + "tick Timer1 60\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(CountPrefixed("GET /bf/bffa.php"), 0);
  EXPECT_EQ(CountLines(kLiveLine), 2);
}

TEST_F(CliEndToEnd, AnOutdatedReleaseOpensTheProductPageAndCloses) {
  // The probe fails with 404.
  Serve("/refresh/zelko2.4.txt", "!404");
  StartService();
  const Run run = RunCli(std::string(kLogin) + "dump form\n");
  EXPECT_EQ(run.exitCode, 0);
  // Only the message, the open and the closed events appear; the script's dump form produces no
  // output.
  ASSERT_EQ(run.lines.size(), 3u);  // nothing runs after the window has closed
  EXPECT_EQ(run.lines[0]["event"], "message");
  EXPECT_EQ(run.lines[0]["text"],
            "Update Programm from site zelko.example\n\rОбновите программу с сайта!");
  EXPECT_EQ(run.lines[1],
            json::parse(R"({"event":"open","target":"http://zelko.example/index.php?option=)"
                        R"(com_content&view=article&id=303&Itemid=42"})"));
  EXPECT_EQ(run.lines[2], json::parse(R"({"event":"closed"})"));
  // Only the probe was requested; the script's login never reached the service.
  EXPECT_EQ(RequestLines(), std::vector<std::string>{kProbeLine});
}

TEST_F(CliEndToEnd, AServiceOutOfReachKeepsTheWindowOpen) {
  StartService();
  // Its port was learned first, so the CLI is pointed at a port where nothing answers.
  service_.reset();  // nothing listens on its port any more
  const Run run = RunCli(std::string(kLogin) + "dump form\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.Events("message").size(), 1u);
  EXPECT_EQ(run.Events("message")[0]["text"], "The service cannot be reached.");
  EXPECT_TRUE(run.Events("closed").empty());
  // The window stays open after the message, so the later dump form still prints.
  EXPECT_EQ(run.With("form").size(), 1u);
}

TEST_F(CliEndToEnd, AFailedLoginRequestSaysSoAndSavesNothing) {
  Serve("/refresh/zelko2.4.txt", "2.4");
  // The login request itself fails with status 500. Although zap was clicked, no log.log is
  // written.
  Serve("/login/zelko.php", "!500");
  StartService();
  const Run run = RunCli(std::string("click zap\n") + kLogin + "dump form\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.Events("message").size(), 1u);
  EXPECT_EQ(run.Events("message")[0]["text"], "Connection to the service failed.");
  EXPECT_EQ(run.With("form").at(0)["form"]["tabs"]["Page"]["active"], 0);
  EXPECT_FALSE(fs::exists(dir_ / "cwd" / "log.log"));
}

TEST_F(CliEndToEnd, TheServiceComesFromTheOptionElseTheEnvironment) {
  Serve("/refresh/zelko2.4.txt", "2.4");
  Serve("/login/zelko.php", "Fail");
  StartService();
  // The environment alone.
  Run run = RunCliWith(kLogin, {}, {{"ZELKO_SERVICE", host_}});
  EXPECT_EQ(CountLines(kLoginLine), 1);
  EXPECT_EQ(run.Events("message").at(0)["text"], "Autorization Failed!");
  // The option wins over the environment.
  run = RunCliWith(kLogin, {"--service", host_}, {{"ZELKO_SERVICE", "127.0.0.1:1"}});
  EXPECT_EQ(CountLines(kLoginLine), 2);
  EXPECT_EQ(run.Events("message").at(0)["text"], "Autorization Failed!");
}

// `watch` until its first board is printed (or the deadline): the output so far, the exit
// code (-1 when it had to be stopped, as a watch normally is) and standard error.
struct WatchRun {
  // -1 when the watch had to be stopped.
  int exitCode = -1;
  std::string out;
  std::string err;
};

TEST_F(CliEndToEnd, WatchTakesThePasswordFromAFileOrTheEnvironment) {
  ServeDay(Reply({}), Reply({}));
  StartService();
  const fs::path file = dir_ / "password.txt";
  // Only the first line of the file is the password; the second line must be ignored.
  std::ofstream(file) << "demo\nnot this line\n";
  const auto watch = [&](std::vector<std::string> extra, const std::string& environment) {
    std::vector<std::string> args = {"watch", "--service", host_, "--login", "demo"};
    args.insert(args.end(), extra.begin(), extra.end());
    ChildProcess cli(ZELKO_CLI_PATH, args, (dir_ / "cwd").string(),
                     {{"ZELKO_SERVICE", ""}, {"ZELKO_PASSWORD", environment}});
    WatchRun run;
    // At most 50 lines are read, each within 20 s; a timeout adds an empty line. Reading stops at
    // a line starting with "Time" or at "Not logged in.". The process is then terminated, and what
    // it still prints is added.
    for (int lines = 0; lines < 50; ++lines) {
      const std::string line = cli.ReadLine(20s).value_or("");
      run.out += line + "\n";
      if (line.rfind("Time", 0) == 0 || line == "Not logged in.") break;
    }
    cli.Terminate();
    const Finished done = cli.Collect(20s);
    run.exitCode = done.exitCode;
    run.out += done.out;
    run.err = done.err;
    return run;
  };

  // The file's first line, though the environment holds another.
  WatchRun run = watch({"--password-file", file.string()}, "wrong");
  EXPECT_NE(run.out.find("Logging in to"), std::string::npos) << run.out << run.err;
  // A login counted in the log means the CLI sent a password; with "wrong" from the environment as
  // the password, the login line would not match kLoginLine.
  EXPECT_EQ(CountLines(kLoginLine), 1);
  // The environment alone.
  run = watch({}, "demo");
  EXPECT_NE(run.out.find("Logging in to"), std::string::npos) << run.out << run.err;
  EXPECT_EQ(CountLines(kLoginLine), 2);
  // --password before both.
  run = watch({"--password", "demo", "--password-file", (dir_ / "missing").string()}, "wrong");
  EXPECT_EQ(CountLines(kLoginLine), 3) << run.err;
  EXPECT_EQ(CountPrefixed("GET /login/zelko.php?login=demo&pass=wrong"), 0);
}

TEST_F(CliEndToEnd, WatchWithAMissingPasswordFileSaysSoAndSendsNothing) {
  ServeDay(Reply({}), Reply({}));
  StartService();
  const std::string missing = (dir_ / "missing.txt").string();
  ChildProcess cli(ZELKO_CLI_PATH,
                   {"watch", "--service", host_, "--login", "demo", "--password-file", missing},
                   (dir_ / "cwd").string(), {{"ZELKO_SERVICE", ""}, {"ZELKO_PASSWORD", "demo"}});
  const Finished done = cli.Collect(20s);
  // Exit code 2, and the message ends with the system's text for a missing file. Not even the
  // probe is requested.
  EXPECT_EQ(done.exitCode, 2);
  EXPECT_EQ(done.err, "zelko-cli: cannot read the password file " + missing +
                          ": No such file or directory\n");
  EXPECT_TRUE(RequestLines().empty());
}

TEST_F(CliEndToEnd, WatchWithoutAPasswordAndWithoutATerminalSaysHowToGiveOne) {
  // The service is given as port 1, where nothing listens. The run is expected to stop at the
  // missing password with exit code 2.
  ChildProcess cli(ZELKO_CLI_PATH, {"watch", "--service", "127.0.0.1:1", "--login", "demo"},
                   (dir_ / "cwd").string(), {{"ZELKO_SERVICE", ""}, {"ZELKO_PASSWORD", ""}});
  const Finished done = cli.Collect(20s);
  EXPECT_EQ(done.exitCode, 2);
  EXPECT_NE(done.err.find("no password"), std::string::npos) << done.err;
}

TEST_F(CliEndToEnd, AnUnreadableCommandNamesItsLineAndExitsWith2) {
  StartService();
  const Run run = RunCli("# a comment\n\ndump form\nclick nowhere\ndump form\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("line 4"), std::string::npos) << run.err;
  EXPECT_EQ(run.With("form").size(), 1u);
}

TEST_F(CliEndToEnd, CredentialsOfOneLineFromAnEarlierRunFillTheLoginBox) {
  StartService();
  // A saved file with only a login line: the login box is filled, the password stays empty, and
  // zap shows as on.
  std::ofstream(dir_ / "cwd" / "log.log", std::ios::binary) << "anna\r\n";
  const Run run = RunCli("dump form\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json form = run.With("form").at(0)["form"];
  EXPECT_EQ(form["loginedit"], "anna");
  EXPECT_EQ(form["passedit"], "");
  EXPECT_EQ(form["zap"], true);
  EXPECT_EQ(form["sort"], "Time");
}

}  // namespace
// The manual names every option and every variable of the environment that the help of each
// command prints, spelt as the manual's source spells them.
TEST(CliManPage, NamesEveryOptionAndVariableTheHelpPrints) {
  // Path of the manual's troff source.
  std::ifstream in(ZELKO_CLI_MAN_PAGE);
  ASSERT_TRUE(in) << ZELKO_CLI_MAN_PAGE;
  const std::string man((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // troff writes a hyphen as "\-", so --password-file becomes \-\-password\-file in the manual's
  // text.
  const auto troff = [](const std::string& text) {
    std::string escaped;
    for (const char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
  };
  // Options are two hyphens, a lowercase letter, then lowercase letters or hyphens. Variables are
  // a '$' followed by at least two capitals or underscores; only the name, without '$', is kept.
  const std::regex option("--[a-z][a-z-]*");
  const std::regex variable("\\$([A-Z][A-Z_]+)");
  std::set<std::string> options, variables;
  // The empty entry is the top-level help; every other entry is a command whose own --help is
  // read.
  for (const char* command : {"", "watch", "history", "movers", "record"}) {
    std::vector<std::string> args;
    if (*command != '\0') args.emplace_back(command);
    args.emplace_back("--help");
    ChildProcess cli(ZELKO_CLI_PATH, args, fs::temp_directory_path());
    const Finished done = cli.Collect(20s);
    ASSERT_EQ(done.exitCode, 0) << command << done.err;
    for (std::sregex_iterator it(done.out.begin(), done.out.end(), option), end; it != end; ++it)
      options.insert(it->str());
    for (std::sregex_iterator it(done.out.begin(), done.out.end(), variable), end; it != end; ++it)
      variables.insert((*it)[1].str());
    if (*command != '\0') {
      // Each command must stand alone as a bold ".B" line in the manual.
      EXPECT_NE(man.find("\n.B " + std::string(command) + "\n"), std::string::npos) << command;
    }
  }
  // Across all help texts, at least 20 distinct options must be found.
  EXPECT_GE(options.size(), 20u);
  for (const std::string& name : options) {
    // Each option has to appear in bold, escaped, for example \fB\-\-login\fR.
    EXPECT_NE(man.find("\\fB" + troff(name) + "\\fR"), std::string::npos) << name;
  }
  EXPECT_TRUE(variables.count("ZELKO_PASSWORD"));
  // Each under ENVIRONMENT.
  const std::size_t environment = man.find("\n.SH ENVIRONMENT\n");
  ASSERT_NE(environment, std::string::npos);
  for (const std::string& name : variables) {
    EXPECT_NE(man.find(".TP\n.B " + name + "\n", environment), std::string::npos) << name;
  }
}

}  // namespace zelko::e2e
