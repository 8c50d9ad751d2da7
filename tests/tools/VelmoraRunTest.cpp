// velmora-run end to end: the real program on real files.
#include <gtest/gtest.h>

#include "VelmoraRunProcess.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace velmora_run_test;

// The flight line is "t,  (x, y)  (distance, height)"; the distance is the
// fourth number.
std::string FlightDistance(const std::string& line) {
  const size_t second = line.find('(', line.find('(') + 1);
  return line.substr(second + 1, line.find(',', second) - second - 1);
}

TEST(VelmoraRun, ListsEverySampleThrow) {
  for (const char* name : {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"}) {
    SCOPED_TRACE(name);
    const TRunResult run = VelmoraRun(Sample(name));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_GE(run.firing.size(), 3u);
    EXPECT_EQ(run.firing[run.firing.size() - 2], "");
    EXPECT_EQ(run.firing.back().rfind("Projectile fired at ", 0), 0u) << run.firing.back();
    EXPECT_NE(run.firing.back().find(" m/sec"), std::string::npos);
    ASSERT_FALSE(run.flight.empty());
    EXPECT_EQ(FlightDistance(run.flight.front()), "  0.00");

    // A spring catapult lists its spring under every firing line.
    const bool spring = std::string(name) != "Rotational.cat";
    const size_t frames = run.firing.size() - 2;
    for (size_t i = 0; i < frames; ++i) {
      const bool springLine = run.firing[i].rfind("   Spring -  (X,Y) (", 0) == 0;
      EXPECT_EQ(springLine, spring && i % 2 == 1) << run.firing[i];
    }
  }
}

// The approved listings (scripts/pin-listings.sh): a change of the last bit
// anywhere in the engine shows here.
TEST(VelmoraRun, TheSamplesListAsPinned) {
  int pinned = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SAMPLES_DIR)) {
    if (entry.path().extension() != ".listing") continue;
    std::filesystem::path catapult = entry.path();
    catapult.replace_extension(".cat");
    SCOPED_TRACE(catapult.string());
    const TRunResult run = VelmoraRun(catapult.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadAll(entry.path().string()));
    for (const std::string phase : {"firing", "flight"}) {
      std::filesystem::path csv = entry.path();
      csv.replace_extension("." + phase + ".csv");
      EXPECT_EQ(VelmoraRun("--csv=" + phase + " " + catapult.string()).out, ReadAll(csv.string()))
          << phase;
    }
    ++pinned;
  }
  EXPECT_EQ(pinned, 4);
}

TEST(VelmoraRun, SameFileSameListing) {
  EXPECT_EQ(VelmoraRun(Sample("SpringUp.cat")).out, VelmoraRun(Sample("SpringUp.cat")).out);
}

TEST(VelmoraRun, AMissingFileIsAnError) {
  const TRunResult run = VelmoraRun("/nonexistent/catapult.cat");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("/nonexistent/catapult.cat"), std::string::npos);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(VelmoraRun("").status, 2);
  EXPECT_EQ(VelmoraRun(std::filesystem::temp_directory_path().string()).status, 2);
}

TEST(VelmoraRun, HelpDescribesTheCommand) {
  const TRunResult run = VelmoraRun("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: velmora-run [OPTION]... FILE.cat"), std::string::npos);
  for (const char* option : {"--strict", "--summary", "--format=FORMAT", "--csv=COLUMN", "--set",
                             "--sweep", "--maximise", "--minimise", "--target", "--vary",
                             "--version", "--help"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  for (const char* wrong : {"", "--bogus x.cat", "a.cat b.cat"}) {
    const TRunResult bad = VelmoraRun(wrong);
    EXPECT_EQ(bad.status, 2) << wrong;
    EXPECT_NE(bad.err.find("Usage: velmora-run"), std::string::npos) << wrong;
  }
}

// Nothing that is not a file is opened, and nothing hangs on it.
TEST(VelmoraRun, WhatIsNoFileIsRefusedAtOnce) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("velmora-run-test-" + std::to_string(getpid()));
  std::filesystem::create_directory(folder);
  const std::string fifo = (folder / "f.cat").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = (folder / "dir.cat").string();
  std::filesystem::create_directory(dir);
  const std::pair<std::string, std::string> cases[] = {
      {fifo, "it is a named pipe, not a file"},
      {dir, "it is a directory, not a file"},
      {"/dev/urandom", "it is a device, not a file"},
      {"/nonexistent/catapult.cat", "No such file or directory"},
  };
  for (const auto& [path, why] : cases) {
    const TRunResult run = VelmoraRun("'" + path + "'");
    EXPECT_EQ(run.status, 2) << path;
    EXPECT_EQ(run.err, "velmora-run: cannot open " + path + ": " + why + "\n");
    EXPECT_EQ(run.out, "");
  }
  std::filesystem::remove_all(folder);
}

// A file that holds no catapult throws the window's start-up values, as a
// load in the window would, and says so; --strict makes it an error.
TEST(VelmoraRun, AFileThatHoldsNoCatapultIsSaid) {
  using namespace std::string_literals;
  const std::string defaults = VelmoraRun(WriteCatapult("defaults.cat", "")).out;
  struct Case {
    const char* name;
    std::string content;
    const char* why;
  };
  const Case cases[] = {
      {"big.cat", "[General]\nUnitstype=1\n" + std::string(1 << 20, ';'),
       "beyond the size limit of 1048576 bytes"},
      {"utf16.cat", std::string("\xff\xfe[\0G\0e\0n\0]\0\n\0", 14), "not text"},
      {"nul.cat", std::string(1000, '\0'), "not text"},
      {"junk.cat", "just some words\n[Other]\nkey=1\n", "no catapult key found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteCatapult(c.name, c.content);
    const TRunResult run = VelmoraRun(path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, defaults);
    EXPECT_EQ(run.err, "velmora-run: " + path + " ignored: " + c.why +
                           "; the start-up values are thrown\n");
    const TRunResult strict = VelmoraRun("--strict " + path);
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, "velmora-run: " + path + " holds no catapult: " + c.why + "\n");
  }
  // One key is a catapult, junk around it or not.
  const TRunResult one = VelmoraRun(
      "--strict " + WriteCatapult("one.cat", "\0junk\n[Geometry]\nBeam Mass=0\n"s));
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.err, "");
}

#if !defined(__SANITIZE_ADDRESS__)
// The longest legal throw cannot get its samples' memory under a small
// limit: it ends as a fault ends it, with what was listed until then.
TEST(VelmoraRun, AThrowOutOfMemoryEndsWithItsMessage) {
  const std::string path = WriteCatapult(
      "worst.cat",
      "[Geometry]\nFinal Angle=50\nBeam Force Dist.=-1\nBeam Length=2.5\nProjectile Mass=1\n"
      "Spring Constant=1E-4\n[Simulator]\nFire Max Secs=100\nFlight Max Secs=100\n"
      "Fire Return rate=1000\nFlight Return rate=1000\nFire Calc per return=1\n"
      "Flight Calc per return=1\n");
  const TRunResult run = VelmoraRun("'" + path + "'", "C", "ulimit -v 40000;");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmora-run: Out of memory.\n");
  EXPECT_NE(run.out.find("----"), std::string::npos);
  EXPECT_GT(run.firing.size(), 1000u);
}
#endif

TEST(VelmoraRun, AFaultEndsTheThrowAfterPrintingThePanes) {
  // No beam: the model build divides by its length.
  const TRunResult noBeam = VelmoraRun(WriteCatapult("no-beam.cat", "[Geometry]\nBeam Length=0\n"));
  EXPECT_EQ(noBeam.status, 1);
  EXPECT_EQ(noBeam.err, "velmora-run: Floating point division by zero.\n");
  EXPECT_NE(noBeam.out.find("----"), std::string::npos);

  // No moment of inertia: the beam's acceleration divides by zero.
  const TRunResult noInertia = VelmoraRun(WriteCatapult(
      "no-inertia.cat", "[Geometry]\nBeam Projectile Dist.=0\nBeam Mass=0\n"));
  EXPECT_EQ(noInertia.status, 1);
  EXPECT_EQ(noInertia.err, "velmora-run: Floating point division by zero.\n");
}

TEST(VelmoraRun, AnEmptyFileThrowsTheFilesDefaults) {
  // Every key missing: the spring's fixed end (1, 1) stands right above the
  // force point (1, 0), so it pulls the projectile end down; the beam never
  // speeds up and the projectile leaves it at rest, at the start.
  const TRunResult run = VelmoraRun(WriteCatapult("empty.cat", ""));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.firing.back(), "Projectile fired at 90.0 degrees with velocity of    0.0 m/sec");
  EXPECT_EQ(run.firing.size(), 4u);  // the start's two lines, the empty line, the summary
}

}  // namespace
