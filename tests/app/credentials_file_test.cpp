// "log.log" on a real disk: whatever stands under that name, start-up completes every creation
// step; and what the login saves reads back exactly as typed, or the login is refused first.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/system_platform.h"
#include "feed/codec.h"
#include "support/fake_platform.h"

namespace zelko::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCannotRemember =
    "The login and password cannot be remembered exactly as typed (a line break, a character "
    "outside Windows-1251 or too long a text). Untick \"Запомнить\" or change them.";

// The real files of the system platform in one folder; the service is a fake that lets every
// login in.
class RealFilesPlatform final : public SystemPlatform {
 public:
  explicit RealFilesPlatform(const fs::path& directory)
      : SystemPlatform(RequestLimits::Default(), directory) {
    network.Handle("/login/zelko.php", [](const SentRequest&) { return FakeNetwork::Ok("OK"); });
  }
  std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) override {
    return std::make_unique<FakeHttpClient>(network, std::move(name), profile);
  }
  ProbeOutcome ProbeStatus(const std::string&) override { return ProbeOutcome::Exists; }
  void OpenWithShell(const std::string&) override {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  void ProcessPendingEvents() override {}
  void CloseMainWindow() override {}

  FakeNetwork network;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
};

class CredentialsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zelko-credentials-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir / "log.log", fs::perms::owner_all, ignored);
    fs::remove_all(dir, ignored);
  }
  fs::path LogLog() const { return dir / "log.log"; }
  void Write(const std::string& bytes) const { std::ofstream(LogLog(), std::ios::binary) << bytes; }
  std::optional<std::string> OnDisk() const {
    std::error_code error;
    if (!fs::is_regular_file(LogLog(), error)) return std::nullopt;
    std::ifstream in(LogLog(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The creation step, given a generous while to end; a start-up that hangs (a FIFO without a
  // writer) fails here instead of hanging the suite, and is then let go by a writer.
  void Create(MainForm& form) const {
    std::future<void> done = std::async(std::launch::async, [&form] { form.FormCreate(); });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "FormCreate did not return";
      const int writer = ::open(LogLog().c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    done.wait();
  }

  static void ExpectCreationCompleted(const MainForm& form) {
    EXPECT_TRUE(form.PageTabs()[0].visible);
    EXPECT_FALSE(form.PageTabs()[1].visible);
    EXPECT_FALSE(form.PageTabs()[2].visible);
    EXPECT_FALSE(form.Page2Tabs()[1].visible);
    EXPECT_EQ(form.PageActive(), 0);
    EXPECT_EQ(form.MoneyCountdown(), 300);
    EXPECT_EQ(form.sort(), "Time");
    EXPECT_FALSE(form.Timer1().enabled);
    EXPECT_FALSE(form.Timer2().enabled);
  }

  fs::path dir;
};

// --- Start-up: what stands under the name "log.log" ---------------------------------------

struct HostileFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

class HostileLogLogTest : public CredentialsFileTest,
                          public ::testing::WithParamInterface<HostileFile> {};

// Not a regular file, or not one that can be read: as if there were none.
TEST_P(HostileLogLogTest, LeavesTheBoxesEmptyAndCompletesEveryCreationStep) {
  GetParam().make(LogLog());
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  EXPECT_EQ(form.loginedit(), "");
  EXPECT_EQ(form.passedit(), "");
  EXPECT_FALSE(form.zap());
  ExpectCreationCompleted(form);
  EXPECT_TRUE(platform.errors.empty());
  EXPECT_TRUE(platform.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileLogLogTest,
    ::testing::Values(
        HostileFile{"Folder", [](const fs::path& p) { fs::create_directory(p); }},
        HostileFile{"FifoWithoutWriter",
                    [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        HostileFile{"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        HostileFile{"LinkToDevNull", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        // A regular file by its kind whose first read fails (EIO): unreadable even for root.
        HostileFile{"LinkToAFileThatFailsToRead",
                    [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }},
        HostileFile{"DanglingLink",
                    [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); }},
        HostileFile{"LinkLoop", [](const fs::path& p) { fs::create_symlink(p, p); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CredentialsFileTest, AFileWithoutReadPermissionReadsAsNone) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads a file whatever its permissions; the failing read is covered by "
                    "LinkToAFileThatFailsToRead";
  }
  Write("anna\r\nsecret\r\n");
  fs::permissions(LogLog(), fs::perms::none);
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  EXPECT_EQ(form.loginedit(), "");
  EXPECT_FALSE(form.zap());
  ExpectCreationCompleted(form);
}

TEST_F(CredentialsFileTest, ALinkToARegularFileIsReadThroughIt) {
  std::ofstream(dir / "kept", std::ios::binary) << Utf8ToCp1251("Иван\r\nпароль\r\n");
  fs::create_symlink(dir / "kept", LogLog());
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  EXPECT_EQ(form.loginedit(), "Иван");
  EXPECT_EQ(form.passedit(), "пароль");
  EXPECT_TRUE(form.zap());
  ExpectCreationCompleted(form);
}

// 100 MB that take no room: all zero bytes, without a line end in reach. Read whole, the login
// box would hold the hundred megabytes.
TEST_F(CredentialsFileTest, AHugeFileIsReadOnlyAsFarAsItsBound) {
  { std::ofstream out(LogLog(), std::ios::binary); }
  fs::resize_file(LogLog(), 100u * 1024u * 1024u);
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  EXPECT_EQ(form.loginedit(), "");
  EXPECT_EQ(form.passedit(), "");
  EXPECT_TRUE(form.zap());  // a regular file is there
  ExpectCreationCompleted(form);
}

// Lines are taken only as far as the bound reaches: one cut by it is not a saved line.
TEST_F(CredentialsFileTest, ALineNotEndedWithinTheBoundIsNotTaken) {
  struct Case {
    std::string file;
    std::string login;
    std::string password;
  };
  const std::vector<Case> cases = {
      {"anna\r\n" + std::string(5000, 'x') + "\r\n", "anna", ""},
      {"anna\r\nsecret\r\n" + std::string(100000, 'y'), "anna", "secret"},
      {std::string(4094, 'a') + "\r\nsecret\r\n", std::string(4094, 'a'), ""},
      {std::string(5000, 'a') + "\r\nsecret\r\n", "", ""},
  };
  for (const Case& c : cases) {
    Write(c.file);
    RealFilesPlatform platform(dir);
    MainForm form(platform, "svc.test:8024");
    Create(form);
    EXPECT_EQ(form.loginedit(), c.login) << c.file.size();
    EXPECT_EQ(form.passedit(), c.password) << c.file.size();
    ExpectCreationCompleted(form);
  }
}

// --- Saving: exactly as typed, or refused ---------------------------------------------------

struct Typed {
  const char* name;
  std::string login;
  std::string password;
};

class RoundTripTest : public CredentialsFileTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(RoundTripTest, TheNextStartReadsBackWhatWasTyped) {
  {
    RealFilesPlatform platform(dir);
    MainForm form(platform, "svc.test:8024");
    Create(form);
    form.zapClick();
    form.SetLoginText(GetParam().login);
    form.SetPasswordText(GetParam().password);
    form.spSkinXFormButton7Click();
    ASSERT_TRUE(form.Timer1().enabled) << "not logged in";
    EXPECT_TRUE(platform.messages.empty());
  }
  ASSERT_TRUE(OnDisk().has_value());
  RealFilesPlatform platform(dir);
  MainForm next(platform, "svc.test:8024");
  Create(next);
  EXPECT_EQ(next.loginedit(), GetParam().login);
  EXPECT_EQ(next.passedit(), GetParam().password);
  EXPECT_TRUE(next.zap());
}

INSTANTIATE_TEST_SUITE_P(
    Logins, RoundTripTest,
    ::testing::Values(Typed{"Plain", "demo", "demo"}, Typed{"Cyrillic", "Иван Петров", "пароль"},
                      Typed{"SpacesAndAmpersand", " a b&c ", "x = y & z"}, Typed{"Empty", "", ""},
                      Typed{"EmptyLogin", "", "secret"}, Typed{"Tab", "a\tb", "\t"},
                      Typed{"Windows1251Symbols", "€№«»", "—…‰"},
                      Typed{"Long", std::string(2000, 'l'), std::string(2000, 'p')}),
    [](const auto& test) { return std::string(test.param.name); });

class RefusedLoginTest : public CredentialsFileTest, public ::testing::WithParamInterface<Typed> {};

// Refused before anything is sent or written: an earlier file stays as it was, no request goes
// out, and the form stays on the login page with nothing taken as the current credentials.
TEST_P(RefusedLoginTest, IsRefusedWithAMessageBeforeAnythingIsWritten) {
  Write("anna\r\nsecret\r\n");
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  ASSERT_TRUE(form.zap());
  form.SetLoginText(GetParam().login);
  form.SetPasswordText(GetParam().password);
  form.spSkinXFormButton7Click();
  EXPECT_EQ(platform.messages, std::vector<std::string>{kCannotRemember});
  EXPECT_EQ(OnDisk(), "anna\r\nsecret\r\n");
  EXPECT_TRUE(platform.network.To("/login/zelko.php").empty());
  EXPECT_EQ(form.CurrentLogin(), "");
  EXPECT_EQ(form.CurrentPassword(), "");
  EXPECT_FALSE(form.Timer1().enabled);
  EXPECT_TRUE(form.PageTabs()[0].visible);
  EXPECT_EQ(form.PageActive(), 0);
  EXPECT_TRUE(platform.errors.empty());
}

TEST_P(RefusedLoginTest, WithoutAnEarlierFileNoneIsWritten) {
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  form.zapClick();
  form.SetLoginText(GetParam().login);
  form.SetPasswordText(GetParam().password);
  form.spSkinXFormButton7Click();
  EXPECT_EQ(platform.messages, std::vector<std::string>{kCannotRemember});
  EXPECT_FALSE(fs::exists(fs::symlink_status(LogLog())));
  EXPECT_TRUE(platform.network.To("/login/zelko.php").empty());
}

INSTANTIATE_TEST_SUITE_P(Logins, RefusedLoginTest,
                         ::testing::Values(Typed{"CarriageReturnInLogin", "anna\rsecret", "x"},
                                           Typed{"LineFeedInPassword", "anna", "sec\nret"},
                                           Typed{"CrLfAtTheEnd", "anna\r\n", "secret"},
                                           Typed{"OutsideWindows1251", "日本", "secret"},
                                           Typed{"EmojiInPassword", "anna", "pass\xF0\x9F\x98\x80"},
                                           Typed{"BrokenUtf8", "anna\xC8", "secret"},
                                           Typed{"TooLong", std::string(3000, 'l'),
                                                 std::string(3000, 'p')}),
                         [](const auto& test) { return std::string(test.param.name); });

// Nothing is remembered with "Запомнить" unticked, so nothing can come back wrong.
TEST_F(CredentialsFileTest, WithZapUntickedAnyLoginGoesOnAndNothingIsSaved) {
  RealFilesPlatform platform(dir);
  MainForm form(platform, "svc.test:8024");
  Create(form);
  form.SetLoginText("anna\rsecret");
  form.SetPasswordText("x");
  form.spSkinXFormButton7Click();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(form.Timer1().enabled);
  EXPECT_EQ(form.CurrentLogin(), "anna\rsecret");
  EXPECT_FALSE(fs::exists(fs::symlink_status(LogLog())));
}

}  // namespace
}  // namespace zelko::testing
