// velmora-run's studies when throws fail: a thread that cannot start and a
// throw out of memory end the study with "Out of memory", never an abort
// and never an answer changed by the throws that could not be made; a study
// whose answer rests on throws that failed says so, and fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VelmoraRunProcess.h"

namespace {

using namespace velmora_run_test;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A sweep, a spread and a chart, each some hundreds of throws on every core.
const std::vector<std::string> kStudies = {
    "--converged --sweep 'Geometry/Final Angle=10:80:0.1' ",
    "--spread 3000 --tolerance 'Geometry/Final Angle=1' ",
    "--chart --across 'Geometry/Projectile Mass=0.5:1.5:0.5' --targets range=8:16:4 "
    "--vary 'Geometry/Final Angle=10:85' ",
};

// A sanitizer's own run-time must come first among the libraries and takes
// more memory than these limits leave.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(VelmoraRunOutOfMemory, AThreadThatCannotStartEndsTheStudy) {
  for (const std::string& study : kStudies) {
    SCOPED_TRACE(study);
    const TRunResult run =
        VelmoraRun(study + Quoted(Sample("Sample.cat")), "C", "LD_PRELOAD=" NO_THREAD_STARTS " ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora-run: Out of memory.\n");
  }
}

// Under a limit on the address space each study either gives the answer it
// gives without one or says it ran out of memory: threads that could not
// start and throws that could not get their memory change nothing of it.
TEST(VelmoraRunOutOfMemory, UnderAMemoryLimitAStudyAnswersAsWithoutOrFails) {
  for (const std::string& study : kStudies) {
    SCOPED_TRACE(study);
    const TRunResult free = VelmoraRun(study + Quoted(Sample("Sample.cat")));
    ASSERT_EQ(free.status, 0) << free.err;
    for (const int kilobytes : {150000, 200000, 265000, 300000}) {
      SCOPED_TRACE(kilobytes);
      const TRunResult run = VelmoraRun(study + Quoted(Sample("Sample.cat")), "C",
                                        "ulimit -v " + std::to_string(kilobytes) + ";");
      if (run.status == 0) {
        EXPECT_EQ(run.out, free.out);
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "velmora-run: Out of memory.\n");
      }
    }
  }
}
#endif

}  // namespace

namespace {

const std::string kOverflowing = "--set 'General/Air Drag Coef=1e300' ";

// Every throw of a catapult whose drag overflows fails: a study whose answer
// rests on them says how many failed and why the first did, and fails; a
// sweep's rows, each with its error, are its answer.
TEST(VelmoraRunFailedThrows, AStudyWhoseAnswerRestsOnThemFails) {
  const std::string sample = Quoted(Sample("Sample.cat"));
  struct TCase {
    std::string Args;
    int Status;
    std::string Err;
  };
  const std::vector<TCase> cases = {
      {"--chart --across 'Geometry/Projectile Mass=0.5:1.5:0.5' --targets range=8:16:4 "
       "--vary 'Geometry/Final Angle=10:85' ",
       1,
       "velmora-run: 195 of 195 throws failed, the throw at Geometry/Projectile Mass=0.5, "
       "Geometry/Final Angle=10 with \"Floating point overflow\"\n"},
      {"--spread 30 --tolerance 'Geometry/Final Angle=1' --format=json ", 1,
       "velmora-run: 30 of 30 throws failed, throw 0 with \"Floating point overflow\"\n"},
      {"--most-reliable --vary 'Geometry/Final Angle=40:50' --target range=16:0.2 --spread 20 "
       "--tolerance 'Geometry/Final Angle=0.5' ",
       1,
       "velmora-run: 1640 of 1640 throws failed, throw 0 at Geometry/Final Angle=40 with "
       "\"Floating point overflow\"\n"},
      // Rows that carry their own error are the answer asked for.
      {"--spread 30 --tolerance 'Geometry/Final Angle=1' --format=csv ", 0, ""},
      {"--converged --sweep 'Geometry/Final Angle=10:80:10' ", 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRunResult run = VelmoraRun(c.Args + kOverflowing + sample);
    EXPECT_EQ(run.status, c.Status);
    EXPECT_EQ(run.err, c.Err);
    EXPECT_FALSE(run.out.empty());
  }
  // The chart is still printed, every cell empty.
  const TRunResult chart = VelmoraRun(cases[0].Args + kOverflowing + sample);
  EXPECT_EQ(chart.out, "target,0.5,1,1.5\n8,,,\n12,,,\n16,,,\n");

  // Merged from shards, the same chart says the same and fails alike.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("velmora-failed-chart-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const int count : {2, 3}) {
    SCOPED_TRACE(count);
    std::string merge = "--merge";
    for (int k = 1; k <= count; ++k) {
      const std::string path = (folder / ("c" + std::to_string(k) + ".csv")).string();
      const TRunResult part = VelmoraRun("--shard " + std::to_string(k) + "/" + std::to_string(count) +
                                         " " + cases[0].Args + kOverflowing + sample + " >" + Quoted(path));
      EXPECT_EQ(part.status, 0) << part.err;
      merge += " " + Quoted(path);
    }
    const TRunResult merged = VelmoraRun(merge);
    EXPECT_EQ(merged.status, 1);
    EXPECT_EQ(merged.out, chart.out);
    EXPECT_EQ(merged.err, cases[0].Err);
  }
  std::filesystem::remove_all(folder);
}

// Only a few throws fail, the others land: the statistics still rest on
// the few, and so do those merged from shards.
TEST(VelmoraRunFailedThrows, SomeFailedThrowsFailASpreadAndItsMerge) {
  // A drag drawn far below 0 makes the flight gain speed until it
  // overflows; the others land.
  const std::string spread = "--spread 200 --tolerance 'General/Air Drag Coef=+-1e3' --seed 3 " +
                             Quoted(Sample("Sample.cat"));
  const TRunResult whole = VelmoraRun(spread);
  EXPECT_EQ(whole.status, 1);
  EXPECT_EQ(whole.err,
            "velmora-run: 102 of 200 throws failed, throw 5 with \"Floating point overflow\"\n");
  EXPECT_EQ(whole.out.find("landed  0\n"), std::string::npos) << whole.out;

  const auto folder = std::filesystem::temp_directory_path() /
                      ("velmora-failed-shards-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string merge = "--merge";
  for (const char* shard : {"1/2", "2/2"}) {
    const std::string path = (folder / (std::string("s") + shard[0] + ".csv")).string();
    const TRunResult part = VelmoraRun("--shard " + std::string(shard) + " " + spread + " >" + Quoted(path));
    EXPECT_EQ(part.status, 0) << part.err;
    merge += " " + Quoted(path);
  }
  const TRunResult merged = VelmoraRun(merge);
  EXPECT_EQ(merged.status, 1);
  EXPECT_EQ(merged.out, whole.out);
  EXPECT_EQ(merged.err, whole.err);
  std::filesystem::remove_all(folder);
}

TEST(VelmoraRunFailedThrows, AMeasuredValueBeyondADoubleIsNoFit) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("velmora-beyond-" + std::to_string(getpid()) + ".csv");
  // A value beyond a double is no measurement; an sd so small that its
  // throw weighs beyond one leaves the fit nothing to minimise.
  const struct {
    const char* Csv;
    const char* Said;
  } cases[] = {
      {"Geometry/Final Angle,range\n40,16\n50,-1e4000\n60,15\n",
       "row 3, column 2 (range): '-1E4000' is no measurement"},
      {"Geometry/Final Angle,range,range_sd\n40,16,0.1\n50,16,1e-4000\n60,15,0.1\n",
       "--calibrate: row 3: the measured range 16 with its sd 1e-4000 weighs beyond the numbers a "
       "fit works in: is the sd right?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Csv);
    std::ofstream(path) << c.Csv;
    const TRunResult run = VelmoraRun("--calibrate " + Quoted(path.string()) +
                                      " --fit 'Geometry/Spring Constant' " + Quoted(Sample("Sample.cat")));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err;
  }
  std::filesystem::remove(path);
}

}  // namespace
