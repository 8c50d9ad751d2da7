// Whole-file reads and saves on real files: what each kind of path reads
// as, and saves that fail at every step, killed, or past a file-size limit,
// leave the old file as it was and nothing beside it.
#include "WholeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../FullDisk.h"
#include "CatapultFile.h"
#include "IniFile.h"
#include "SettingsFile.h"
#include "SetupValues.h"
#include "TempFolder.h"

namespace {

using velmora::EFileWriteError;
using velmora::SaveFileText;
using velmora::TFileText;
using velmora::TSaveCalls;
using TStatus = TFileText::TStatus;

class WholeFileTest : public TempFolderTest {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(WholeFileTest, EveryKindOfPathReadsWithoutBlocking) {
  WriteFile(Path("plain.cat"), "[A]\r\nk=1\r\n");
  WriteFile(Path("big.cat"), std::string(velmora::kMaxFileSize + 1, ';'));
  ASSERT_EQ(mkfifo(Path("pipe.cat").c_str(), 0600), 0);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("socket.cat");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    TStatus status;
  };
  const Case cases[] = {
      {Path("plain.cat"), TStatus::Read},     {Path("none.cat"), TStatus::Missing},
      {Path("big.cat"), TStatus::TooBig},     {Path("pipe.cat"), TStatus::NotAFile},
      {socketPath, TStatus::NotAFile},        {folder_.string(), TStatus::NotAFile},
      {"/dev/zero", TStatus::NotAFile},       {Path("plain.cat/x"), TStatus::Unreadable},
  };
  for (const Case& c : cases) {
    const TFileText file = velmora::ReadFileText(c.path);
    EXPECT_EQ(file.Status, c.status) << c.path;
    EXPECT_EQ(file.Text.empty(), c.status != TStatus::Read) << c.path;
  }
  EXPECT_EQ(velmora::ReadFileText(Path("plain.cat/x")).Error, ENOTDIR);
  close(server);
}

TEST_F(WholeFileTest, ASaveReplacesNothingButARegularFile) {
  ASSERT_EQ(mkfifo(Path("pipe.cat").c_str(), 0600), 0);
  EXPECT_THROW(SaveFileText(Path("pipe.cat"), "x"), EFileWriteError);
  struct stat info {};
  ASSERT_EQ(stat(Path("pipe.cat").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe.cat"});
}

// Fails the chosen call, the nth of its kind, as a full disk would.
class TFailingCalls : public TSaveCalls {
 public:
  enum class TStep { None, OpenUnnamed, OpenNamed, Write, Fsync, Link, Rename };
  TFailingCalls(TStep step, bool unnamedSupported) : Step(step), Unnamed(unnamedSupported) {}

  int Open(const char* path, int flags, mode_t mode) const override {
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (unnamed && !Unnamed) return Fail(EOPNOTSUPP);
    if (Step == (unnamed ? TStep::OpenUnnamed : TStep::OpenNamed)) return Fail(EACCES);
    return TSaveCalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, size_t size) const override {
    // Half of it goes, then the disk is full.
    if (Step == TStep::Write && ++Writes > 1) return Fail(ENOSPC);
    return TSaveCalls::Write(fd, data, Step == TStep::Write ? (size + 1) / 2 : size);
  }
  int Fsync(int fd) const override {
    return Step == TStep::Fsync ? Fail(EIO) : TSaveCalls::Fsync(fd);
  }
  int LinkOpenFile(int fd, const char* to) const override {
    return Step == TStep::Link ? Fail(ENOSPC) : TSaveCalls::LinkOpenFile(fd, to);
  }
  int Rename(const char* from, const char* to) const override {
    return Step == TStep::Rename ? Fail(EXDEV) : TSaveCalls::Rename(from, to);
  }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  TStep Step;
  bool Unnamed;
  mutable int Writes = 0;
};

TEST_F(WholeFileTest, ASaveFailingAtAnyStepLeavesTheOldFileAndNothingElse) {
  using TStep = TFailingCalls::TStep;
  struct Case {
    const char* name;
    TStep step;
    bool unnamed;  // the file system has unnamed temporary files
    int error;     // what the failing call says
  };
  const Case cases[] = {
      {"open, unnamed", TStep::OpenUnnamed, true, EACCES},
      {"write, unnamed", TStep::Write, true, ENOSPC},
      {"sync, unnamed", TStep::Fsync, true, EIO},
      {"link", TStep::Link, true, ENOSPC},
      {"rename, unnamed", TStep::Rename, true, EXDEV},
      {"open, named", TStep::OpenNamed, false, EACCES},
      {"write, named", TStep::Write, false, ENOSPC},
      {"sync, named", TStep::Fsync, false, EIO},
      {"rename, named", TStep::Rename, false, EXDEV},
  };
  const std::string target = Path("kept.cat");
  const std::string old = "[A]\r\nk=old\r\n";
  const std::string content(100000, 'n');
  for (const Case& c : cases) {
    WriteFile(target, old);
    try {
      SaveFileText(target, content, TFailingCalls(c.step, c.unnamed));
      ADD_FAILURE() << c.name << ": saved";
    } catch (const EFileWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + target) << c.name;
      EXPECT_EQ(e.Reason(), std::strerror(c.error)) << c.name;
      EXPECT_EQ(e.Explained(), "Unable to write to " + target + ": " + std::strerror(c.error))
          << c.name;
    }
    EXPECT_EQ(ReadFile(target), old) << c.name;
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.cat"}) << c.name;
  }
  // And with nothing failing, either way of making the new file works.
  for (const bool unnamed : {true, false}) {
    SaveFileText(target, content, TFailingCalls(TStep::None, unnamed));
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.cat"});
  }
}

// Every save of files/ on a real file system with no space left, small
// files above all: each says the disk is full and keeps the old file whole.
TEST(WholeFileOnAFullDisk, EverySaveSaysSoAndKeepsTheOldFile) {
  TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string old = "[General]\r\nUnitstype=1\r\nCat Filename=old.cat\r\n";
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> save;
  };
  velmora::TSetupValues page('.');
  const Case cases[] = {
      {"100 bytes", [](const std::string& path) { SaveFileText(path, std::string(100, 'n')); }},
      {"16000 bytes",
       [](const std::string& path) { SaveFileText(path, std::string(16000, 'n')); }},
      {"200000 bytes",
       [](const std::string& path) { SaveFileText(path, std::string(200000, 'n')); }},
      {"catapult file",
       [&page](const std::string& path) { velmora::WriteCatapult(path, page, '.'); }},
      {"settings file",
       [](const std::string& path) { velmora::WriteCatFileName(path, "/elsewhere/new.cat"); }},
  };
  for (const Case& c : cases) disk.Write(c.name, old);
  disk.Fill();
  for (const Case& c : cases) {
    const std::string path = disk.Path(c.name);
    try {
      c.save(path);
      ADD_FAILURE() << c.name << ": saved on a full disk";
    } catch (const EFileWriteError& e) {
      EXPECT_EQ(e.Explained(), "Unable to write to " + path + ": No space left on device")
          << c.name;
    }
    EXPECT_EQ(disk.Read(c.name), old) << c.name;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(disk.Path("")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), std::size(cases) + 1) << "a temporary file was left";
}

// The parent waits for a child that ran body and exited with its result.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file-size limit fails the write; the program is not killed by SIGXFSZ.
TEST_F(WholeFileTest, AFileSizeLimitFailsTheSaveAndKeepsTheProgramRunning) {
  const std::string target = Path("x.cat");
  WriteFile(target, "[A]\r\nk=old\r\n");
  const int result = InChild([&] {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      SaveFileText(target, std::string(3500, 'v'));
    } catch (const EFileWriteError&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(result, 0) << "1: saved; 128 + n: killed by signal n";
  EXPECT_EQ(ReadFile(target), "[A]\r\nk=old\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"x.cat"});
}

// A save killed before its rename leaves a named temporary file behind; the
// next save of the same target removes it, and leaves a living process's
// alone.
TEST_F(WholeFileTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  const std::string target = Path("x.cat");
  WriteFile(target, "old");
  // A save of this target by a process that is gone now.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  SaveFileText(target, "first");
  const std::vector<std::string> alone = Names();
  ASSERT_EQ(alone, std::vector<std::string>{"x.cat"});

  // Its temporary name, as the first save would have made it for us.
  struct TKeepName : TSaveCalls {
    mutable std::string Seen;
    int LinkOpenFile(int fd, const char* to) const override {
      Seen = to;
      return TSaveCalls::LinkOpenFile(fd, to);
    }
    int Open(const char* path, int flags, mode_t mode) const override {
      if ((flags & O_TMPFILE) != O_TMPFILE) Seen = path;
      return TSaveCalls::Open(path, flags, mode);
    }
  } names;
  SaveFileText(target, "second", names);
  const std::string ours = std::filesystem::path(names.Seen).filename().string();
  const std::string tag = ours.substr(0, ours.rfind('-', ours.rfind('-') - 1) + 1);
  const std::string deadLeft = tag + std::to_string(gone) + "-0.tmp";
  const std::string livingLeft = tag + "1-0.tmp";  // init never goes
  const std::string oldStyle = ".velmora-" + std::to_string(gone) + "-3.tmp";
  const std::string otherTarget = ".velmora-0123456789abcdef-" + std::to_string(gone) + "-0.tmp";
  for (const std::string& name : {deadLeft, livingLeft, oldStyle, otherTarget})
    WriteFile(Path(name), "partial");

  SaveFileText(target, "third");
  EXPECT_EQ(ReadFile(target), "third");
  std::vector<std::string> expected{livingLeft, otherTarget, "x.cat"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
}

// Killed at any moment, a save leaves the old file or the new one, and
// nothing that lasts beside it.
TEST_F(WholeFileTest, ASaveKilledHalfWayLeavesTheOldFileOrTheNew) {
  const std::string target = Path("x.cat");
  const std::string old(1 << 20, 'o');
  const std::string fresh(1 << 20, 'n');
  for (int delay = 0; delay < 2000; delay += 100) {
    WriteFile(target, old);
    const pid_t saver = fork();
    if (saver == 0) {
      for (;;) SaveFileText(target, fresh);
    }
    usleep(static_cast<useconds_t>(delay));
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    const std::string now = ReadFile(target);
    EXPECT_TRUE(now == old || now == fresh) << "after " << delay << " us";
    SaveFileText(target, old);  // removes what the killed save left
    EXPECT_EQ(Names(), std::vector<std::string>{"x.cat"}) << "after " << delay << " us";
  }
}

}  // namespace
