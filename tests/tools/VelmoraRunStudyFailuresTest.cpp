// velmora-run's studies when throws fail: a thread that cannot start and a
// throw out of memory end the study with "Out of memory", never an abort
// and never an answer changed by the throws that could not be made.
#include <gtest/gtest.h>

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
