// The real platform's files and clock (HTTP is the feed client's own tests).

#include "app/system_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace zelko {
namespace {

namespace fs = std::filesystem;

// A bound no file of these tests reaches.
constexpr std::size_t kWhole = std::size_t{1} << 20;

// The shared part alone: the front-end hooks do nothing here.
class SystemPlatform final : public zelko::SystemPlatform {
 public:
  using zelko::SystemPlatform::SystemPlatform;
  void OpenWithShell(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
  void ReportError(const std::string&) override {}
  void ProcessPendingEvents() override {}
  void CloseMainWindow() override {}
};

class SystemPlatformFilesTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, named by process and test, so parallel runs and tests never
  // share files. remove_all first clears anything a crashed run left behind.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zelko-platform-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Masks to the permission bits, so the file-type bits do not spoil comparisons such as 0600.
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
  }
  // Counts what stands in the folder, to show that no temporary file is left beside the written
  // one.
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
  }
  fs::path dir;
};

TEST_F(SystemPlatformFilesTest, OwnerOnlyFilesAreReadableByTheOwnerAlone) {
  SystemPlatform platform({}, dir);
  ASSERT_TRUE(platform.WriteFile("log.log", "a\r\nb\r\n", true));
  EXPECT_EQ(Mode(dir / "log.log"), 0600u);
  EXPECT_EQ(platform.ReadFile("log.log", kWhole), "a\r\nb\r\n");
}

// A file that others could already read is brought down to 0600 by an owner-only write, and its
// old content is replaced.
TEST_F(SystemPlatformFilesTest, AnOwnerOnlyWriteTightensAnOpenEarlierFile) {
  { std::ofstream(dir / "log.log") << "old"; }
  fs::permissions(dir / "log.log", fs::perms(0644));
  SystemPlatform platform({}, dir);
  ASSERT_TRUE(platform.WriteFile("log.log", "new", true));
  EXPECT_EQ(Mode(dir / "log.log"), 0600u);
  EXPECT_EQ(platform.ReadFile("log.log", kWhole), "new");
}

TEST_F(SystemPlatformFilesTest, OtherFilesFollowTheUmask) {
  // The umask is set to 022 and restored before any assertion, so a failing check cannot leave the
  // process with a changed umask. Under that umask the file comes out 0644.
  const mode_t old = ::umask(022);
  SystemPlatform platform({}, dir);
  const bool written = platform.WriteFile("report.html", "<html>", false);
  ::umask(old);
  ASSERT_TRUE(written);
  EXPECT_EQ(Mode(dir / "report.html"), 0644u);
}

TEST_F(SystemPlatformFilesTest, AWriteReplacesTheFileWholeAndLeavesNoTemporary) {
  SystemPlatform platform({}, dir);
  // A long write followed by a short one must read back only the short text, with no tail left
  // from the first, and must leave one entry.
  ASSERT_TRUE(platform.WriteFile("report.html", std::string(10000, 'x'), false));
  ASSERT_TRUE(platform.WriteFile("report.html", "short", false));
  EXPECT_EQ(platform.ReadFile("report.html", kWhole), "short");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SystemPlatformFilesTest, BytesGoOutUnchanged) {
  SystemPlatform platform({}, dir);
  // The explicit length of 8 keeps the embedded NUL and the byte after it, which a C-string
  // constructor would cut off. The high bytes and the CR LF show that no text conversion takes
  // place.
  const std::string bytes("\xC8\xE2\xE0\xED\r\n\0x", 8);
  ASSERT_TRUE(platform.WriteFile("log.log", bytes, true));
  EXPECT_EQ(platform.ReadFile("log.log", kWhole), bytes);
}

TEST_F(SystemPlatformFilesTest, AFileThatCannotBeWrittenGivesFalseAndKeepsTheOldOne) {
  SystemPlatform platform({}, dir);
  ASSERT_TRUE(platform.WriteFile("log.log", "old", true));
  // A platform rooted in a folder that does not exist cannot write at all.
  SystemPlatform elsewhere({}, dir / "missing");
  EXPECT_FALSE(elsewhere.WriteFile("log.log", "new", true));
  fs::create_directories(dir / "report.html");  // a folder where the file should be
  EXPECT_FALSE(platform.WriteFile("report.html", "x", false));
  EXPECT_EQ(platform.ReadFile("log.log", kWhole), "old");
  EXPECT_EQ(Entries(), 2);  // log.log and the folder; no temporary left behind
}

TEST_F(SystemPlatformFilesTest, MissingFilesReadAsNothingAndRemovingThemIsHarmless) {
  SystemPlatform platform({}, dir);
  EXPECT_EQ(platform.ReadFile("log.log", kWhole), std::nullopt);
  // Removing a file that is not there must neither fail the test nor throw.
  platform.RemoveFile("log.log");
  ASSERT_TRUE(platform.WriteFile("log.log", "x", true));
  platform.RemoveFile("log.log");
  EXPECT_EQ(platform.ReadFile("log.log", kWhole), std::nullopt);
}

// Whatever stands under the name, the read returns at once and holds no more than the bound.
TEST_F(SystemPlatformFilesTest, OnlyRegularFilesAreReadAndNeverPastTheBound) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::optional<std::string> read;  // with a bound of 8 bytes
  };
  // The sparse file is 100 MB long but reads as 8 zero bytes, so the bound, not the file size,
  // sets how much is read. Each non-regular target, including links to devices and links that lead
  // nowhere, reads as nullopt.
  const std::vector<Case> cases = {
      {"regular", [](const fs::path& p) { std::ofstream(p) << "ab\r\ncd\r\n"; }, "ab\r\ncd\r\n"},
      {"longer than the bound", [](const fs::path& p) { std::ofstream(p) << "0123456789"; },
       "01234567"},
      {"empty", [](const fs::path& p) { std::ofstream{p}; }, ""},
      {"link to a regular file",
       [](const fs::path& p) {
         std::ofstream(p.parent_path() / "target") << "x";
         fs::create_symlink(p.parent_path() / "target", p);
       },
       "x"},
      {"sparse 100 MB",
       [](const fs::path& p) {
         std::ofstream{p};
         fs::resize_file(p, 100u * 1024u * 1024u);
       },
       std::string(8, '\0')},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, std::nullopt},
      {"fifo without a writer", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, std::nullopt},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       std::nullopt},
      {"link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       std::nullopt},
      {"read fails", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
       std::nullopt},
      {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "no", p); },
       std::nullopt},
      {"missing", [](const fs::path&) {}, std::nullopt},
  };
  // The folder is rebuilt for each case, so one case's leftovers cannot change the next.
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "log.log";
    c.make(file);
    // The read runs on its own thread. A read that blocks, as opening a FIFO with no writer would,
    // becomes a failure after 20 seconds instead of hanging the suite. file lives until get()
    // returns in this same pass.
    std::future<std::optional<std::string>> read =
        std::async(std::launch::async, [&file] { return ReadRegularFile(file, 8); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << ": the read did not return";
      // Opening the FIFO for writing without blocking releases a reader that is waiting in open,
      // so get() below can return.
      const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);  // lets a FIFO go
      if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(read.get(), c.read) << c.name;
  }
}

// ReadFile keeps to its bound: 6 gives the first line with its CR LF, 0 gives an empty string
// rather than nullopt, and a folder gives nullopt.
TEST_F(SystemPlatformFilesTest, TheFormsReadIsBoundedToo) {
  SystemPlatform platform({}, dir);
  ASSERT_TRUE(platform.WriteFile("log.log", "anna\r\nsecret\r\n", true));
  EXPECT_EQ(platform.ReadFile("log.log", 6), "anna\r\n");
  EXPECT_EQ(platform.ReadFile("log.log", 0), "");
  fs::create_directory(dir / "folder");
  EXPECT_EQ(platform.ReadFile("folder", kWhole), std::nullopt);
}

TEST(SystemPlatformTest, WithoutADirectoryNamesStayRelativeToTheWorkingDirectory) {
  SystemPlatform platform;
  EXPECT_EQ(platform.PathOf("log.log"), fs::path("log.log"));
}

TEST(SystemPlatformTest, TheLocalTimeIsATimeOfDay) {
  SystemPlatform platform;
  const TimeOfDay now = platform.LocalTime();
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
}

// The short request limits keep the probe brief, and with nothing answering on port 1 of the
// loopback address the outcome is expected to be NoAnswer.
TEST(SystemPlatformTest, AProbeWithoutAServerHasNoAnswer) {
  SystemPlatform platform(
      RequestLimits{std::chrono::milliseconds(500), std::chrono::milliseconds(500), 1024});
  EXPECT_EQ(platform.ProbeStatus("http://127.0.0.1:1/refresh/zelko2.4.txt"),
            ProbeOutcome::NoAnswer);
}

}  // namespace
}  // namespace zelko
