// Where the password of `zelko-cli watch` comes from, and the prompt without echo.

#include "cli/password.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zelko::cli {
namespace {

namespace fs = std::filesystem;

class PasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named from the process id and test name. Clearing it first
    // keeps leftovers of an earlier run from changing the result.
    dir = fs::temp_directory_path() /
          ("zelko-password-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes the bytes unchanged to a new numbered file and returns its path; the counter is mutable
  // so this const helper can still make distinct files.
  std::string File(const std::string& bytes) const {
    const fs::path path = dir / ("password" + std::to_string(files++));
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir;
  mutable int files = 0;
};

TEST_F(PasswordTest, AFileGivesItsFirstLine) {
  struct Case {
    std::string bytes;
    std::string password;
  };
  // Only the first line counts. A trailing LF or CR LF is dropped while trailing spaces stay. An
  // empty first line gives an empty password even with a second line, and an empty file is not an
  // error.
  const std::vector<Case> cases = {
      {"secret\n", "secret"},
      {"secret\r\n", "secret"},
      {"secret", "secret"},
      {"one\ntwo\n", "one"},
      {"with spaces \n", "with spaces "},
      {"\nsecond\n", ""},
      {"", ""},
      {"пароль\n", "пароль"},
  };
  for (const Case& c : cases) {
    const PasswordChoice choice = ChoosePassword({std::nullopt, File(c.bytes), std::nullopt});
    EXPECT_EQ(choice.error, "") << c.bytes;
    EXPECT_EQ(choice.password, c.password) << c.bytes;
  }
}

TEST_F(PasswordTest, TheOptionComesFirstThenTheFileThenTheEnvironment) {
  const std::string file = File("from-file\n");
  struct Case {
    PasswordSources sources;
    std::optional<std::string> password;
  };
  // The first source present wins, even when it is empty. With none given, the password is absent
  // and no error is set.
  const std::vector<Case> cases = {
      {{"from-option", file, "from-env"}, "from-option"},
      {{"from-option", std::nullopt, "from-env"}, "from-option"},
      {{std::nullopt, file, "from-env"}, "from-file"},
      {{std::nullopt, std::nullopt, "from-env"}, "from-env"},
      {{std::nullopt, std::nullopt, ""}, ""},  // set but empty is still given
      {{std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
  };
  for (const Case& c : cases) {
    const PasswordChoice choice = ChoosePassword(c.sources);
    EXPECT_EQ(choice.error, "");
    EXPECT_EQ(choice.password, c.password) << c.password.value_or("(none)");
  }
}

TEST_F(PasswordTest, AFileThatCannotBeReadIsAnErrorNamingItNotAFallBack) {
  const std::string missing = (dir / "missing").string();
  // An unreadable file ends the choice with an error, even though the environment holds a
  // password.
  PasswordChoice choice = ChoosePassword({std::nullopt, missing, "from-env"});
  EXPECT_EQ(choice.password, std::nullopt);
  EXPECT_EQ(choice.error,
            "cannot read the password file " + missing + ": No such file or directory");

  choice = ChoosePassword({std::nullopt, dir.string(), "from-env"});
  EXPECT_EQ(choice.password, std::nullopt);
  // A folder is reported in the test's own words rather than through the system error text.
  EXPECT_EQ(choice.error, "cannot read the password file " + dir.string() + ": it is a folder");
}

TEST(FirstLineTest, ReadsNoFurtherThan64KiB) {
  std::istringstream in(std::string(200000, 'a') + "\n");
  // 200000 bytes come before the newline, yet only 64 × 1024 = 65536 are returned.
  EXPECT_EQ(FirstLine(in).size(), 64u * 1024u);
}

// A real pseudo-terminal: the prompt turns the echo off while the line is typed and puts the
// terminal back as it was.
TEST(PromptPasswordTest, ReadsALineWithoutEchoAndRestoresTheTerminal) {
  int master = -1;
  int slave = -1;
  // The pair acts as a real terminal: bytes written to master arrive as typed input on slave, and
  // anything echoed comes back on master.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  // Echo starts on, so the test can see the prompt turn it off.
  ASSERT_NE(before.c_lflag & ECHO, 0u);

  std::ostringstream out;
  std::optional<std::string> password;
  // PromptPassword blocks while reading the slave, so it runs on its own thread while this one
  // types.
  std::thread prompt([&] { password = PromptPassword(slave, out, "Password: "); });
  // Typed only once the echo is off, as a person would after the prompt.
  termios now{};
  // Polls up to 2000 times at 5 ms, about 10 seconds, for echo to go off before typing.
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(::tcgetattr(slave, &now), 0);
    if ((now.c_lflag & ECHO) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(now.c_lflag & ECHO, 0u);
  const std::string typed = "s3cret pass\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  prompt.join();

  EXPECT_EQ(password, "s3cret pass");
  // Only the prompt and a newline reach out; the typed line is not written there.
  EXPECT_EQ(out.str(), "Password: \n");
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  // The local flags, echo included, are back to their state before the prompt.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  // Nothing of what was typed came back to the screen.
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string screen;
  char buffer[256];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    screen.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(screen.find("s3cret"), std::string::npos) << screen;
  ::close(master);
  ::close(slave);
}

TEST(PromptPasswordTest, WithoutATerminalNothingIsAsked) {
  int pipeFds[2];
  // A pipe is not a terminal, so the prompt returns nothing and writes no prompt text.
  ASSERT_EQ(::pipe(pipeFds), 0);
  ASSERT_EQ(::write(pipeFds[1], "x\n", 2), 2);
  std::ostringstream out;
  EXPECT_EQ(PromptPassword(pipeFds[0], out, "Password: "), std::nullopt);
  EXPECT_EQ(out.str(), "");
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace zelko::cli
