// velmora-run end to end: the real program on real files.
#include <gtest/gtest.h>

#include "VelmoraRunProcess.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  EXPECT_EQ(pinned, 7);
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

// A known option given a wrong value gets one line naming the option and what
// it takes, not the whole usage text.
TEST(VelmoraRun, AWrongOptionValueIsOneLine) {
  for (const std::string wrong :
       {"--chart --across 'Geometry/Projectile Mass=1:2:1' --targets rng=5:10:1 "
        "--vary 'Geometry/Final Angle=10:80' x.cat",
        "\u2014spread 10 x.cat"}) {
    const TRunResult bad = VelmoraRun(wrong);
    EXPECT_EQ(bad.status, 2) << wrong;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    EXPECT_EQ(bad.err.find("Usage:"), std::string::npos) << bad.err;
  }
  EXPECT_NE(VelmoraRun("--chart --targets rng=5:10:1 x.cat").err.find("range=FROM:TO:STEP"),
            std::string::npos);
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

// A file that holds no catapult throws the catapult file's defaults (those
// of an empty file, not the window's start-up values), and says so;
// --strict makes it an error.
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
                           "; the catapult file's defaults are thrown\n");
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

// A catapult file written where "." is the separator throws the same where
// "," is, and the other way round: either separator reads.
TEST(VelmoraRun, AFileOfEitherSeparatorThrowsTheSameUnderBoth) {
  const std::string comma = CommaLocale();
  ASSERT_FALSE(comma.empty()) << "localedef cannot make de_DE.UTF-8";
  // A spring catapult and a rotational one in large English units, every
  // length and mass with decimals.
  const std::string catapults[] = {
      "[General]\nUnitstype=2\nGravity=32.17\nAir Drag Coef=0.05\n[Geometry]\nFinal Angle=47.5\n"
      "Pivot Height=3.2808\nSpring Fixed X=3.2808\nSpring Fixed Y=4.9213\nSpring Constant=2.25\n"
      "Beam Force Dist.=-3.2808\nBeam Length=8.202\nBeam Projectile Dist.=6.5617\n"
      "Beam Mass=4.5\nProjectile Mass=2.25\n",
      "[General]\nGravity=9.806\n[Geometry]\nFixed Spring End=0\nFixed Angle Force=120.5\n"
      "Beam Force Dist.=-0.75\nBeam Length=2.5\nBeam Projectile Dist.=1.75\nBeam Mass=1.5\n"
      "Projectile Mass=0.5\n",
  };
  for (const std::string& pointText : catapults) {
    SCOPED_TRACE(pointText);
    std::string commaText;
    // Only the values' separators: the key "Beam Force Dist." keeps its dot.
    std::istringstream lines(pointText);
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos)
        for (size_t i = equals; i < line.size(); ++i)
          if (line[i] == '.') line[i] = ',';
      commaText += line + "\n";
    }
    const std::string pointFile = WriteCatapult("point.cat", pointText);
    const std::string commaFile = WriteCatapult("comma.cat", commaText);
    for (const char* options : {"", "--summary "}) {
      SCOPED_TRACE(options);
      const TRunResult pointC = VelmoraRun(options + pointFile);
      const TRunResult commaC = VelmoraRun(options + commaFile);
      const TRunResult pointDe = VelmoraRun(options + pointFile, "de_DE.UTF-8", comma);
      const TRunResult commaDe = VelmoraRun(options + commaFile, "de_DE.UTF-8", comma);
      for (const TRunResult* run : {&pointC, &commaC, &pointDe, &commaDe}) {
        EXPECT_EQ(run->status, 0);
        EXPECT_EQ(run->err, "");
      }
      EXPECT_EQ(commaC.out, pointC.out);
      EXPECT_EQ(pointDe.out, commaDe.out);
    }
    // The same throw under both: the listing writes the locale's separator,
    // the summary "." always.
    EXPECT_EQ(VelmoraRun("--summary " + commaFile, "de_DE.UTF-8", comma).out,
              VelmoraRun("--summary " + pointFile).out);
    std::string listed = VelmoraRun(pointFile).out;
    std::replace(listed.begin(), listed.end(), '.', ',');
    EXPECT_EQ(VelmoraRun(pointFile, "de_DE.UTF-8", comma).out, listed);
  }
}

// A value that is no number under either separator: its key's default is
// thrown, and standard error names the key and the file; --strict refuses.
TEST(VelmoraRun, AValueThatDoesNotReadIsNamed) {
  const std::string path = WriteCatapult(
      "odd.cat", "[General]\nGravity=1E4000\n[Geometry]\nFinal Angle=40\nBeam Mass=5;kg\n");
  const std::string same =
      WriteCatapult("same.cat", "[Geometry]\nFinal Angle=40\n");
  const TRunResult run = VelmoraRun(path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, VelmoraRun(same).out);
  EXPECT_EQ(run.err,
            "velmora-run: " + path +
                ": General/Gravity: '1E4000' does not read as a number; its default 9.8 is "
                "thrown\n"
                "velmora-run: " + path +
                ": Geometry/Beam Mass: '5;kg' does not read as a number; its default 0 is "
                "thrown\n");
  for (const char* options : {"--strict ", "--strict --summary ",
                              "--strict --sweep 'Geometry/Final Angle=40:50:10' "}) {
    SCOPED_TRACE(options);
    const TRunResult strict = VelmoraRun(options + path);
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, "velmora-run: " + path +
                              ": General/Gravity: '1E4000' does not read as a number\n"
                              "velmora-run: " + path +
                              ": Geometry/Beam Mass: '5;kg' does not read as a number\n");
  }
}

// A sanitizer's shadow memory alone is beyond such a limit.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The longest legal throw cannot get its samples' memory under a small
// limit: it ends as a fault ends it, with what was listed until then.
TEST(VelmoraRun, AThrowOutOfMemoryEndsWithItsMessage) {
  const std::string path = WriteCatapult(
      "worst.cat",
      "[Geometry]\nFinal Angle=50\nBeam Force Dist.=-1\nBeam Length=2.5\nProjectile Mass=1\n"
      "Spring Constant=1E-4\n[Simulator]\nFire Max Secs=100\nFlight Max Secs=100\n"
      "Fire Return rate=1000\nFlight Return rate=1000\nFire Calc per return=1\n"
      "Flight Calc per return=1\n");
  // Room for the program, its libraries and the first of the throw's
  // samples, not for all of them.
  const TRunResult run = VelmoraRun("'" + path + "'", "C", "ulimit -v 50000;");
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
