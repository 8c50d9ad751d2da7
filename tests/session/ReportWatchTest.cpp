// A report made while watched from elsewhere: its throw tells how far it
// has come, a stop ends it inside the throw, from this thread or another,
// and a report not stopped is the one made unwatched.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "DesignedSetup.h"
#include "ReportContents.h"
#include "StudyStop.h"

namespace velmora {
namespace {

TReportContents Report(const TReportWatch& watch = {}) {
  return ReportOfPage(DesignedSetup(), "Sample.cat", '.', {}, {}, {}, watch);
}

TEST(ReportWatch, AWatchedReportIsTheUnwatchedOneAndItsProgressRisesWithinZeroToOne) {
  std::vector<long double> shares;
  std::stop_source never;
  const TReportContents watched = Report({never.get_token(), [&](long double done) {
                                            shares.push_back(done);
                                          }});
  const TReportContents alone = Report();
  EXPECT_EQ(watched.Title, alone.Title);
  EXPECT_EQ(watched.Setup, alone.Setup);
  EXPECT_EQ(watched.Readout, alone.Readout);
  EXPECT_EQ(watched.Worked, alone.Worked);
  EXPECT_EQ(watched.Path.Curves, alone.Path.Curves);
  EXPECT_EQ(watched.FiringAngle.Curves, alone.FiringAngle.Curves);
  EXPECT_EQ(watched.FiringSpeed.Curves, alone.FiringSpeed.Curves);
  EXPECT_EQ(watched.Energy.Values, alone.Energy.Values);
  EXPECT_EQ(watched.Diagram.Shapes.size(), alone.Diagram.Shapes.size());
  ASSERT_FALSE(alone.Path.Curves.at(0).empty());

  // One share for each sample of the firing and of the flight.
  ASSERT_GT(shares.size(), 10u);
  for (size_t i = 0; i < shares.size(); ++i) {
    EXPECT_GE(shares[i], 0);
    EXPECT_LE(shares[i], 1);
    if (i > 0) {
      EXPECT_GE(shares[i], shares[i - 1]) << i;
    }
  }
  EXPECT_GT(shares.back(), 0.1L) << "the flight's samples are told too";
}

TEST(ReportWatch, AStopEndsTheReportWhereItIsAndNothingIsToldAfterIt) {
  // stopAt: the share at which the watcher asks to stop; below 0 before
  // the report starts.
  const struct {
    const char* What;
    long double StopAt;
    size_t MaxTold;  // shares told in all
  } cases[] = {
      {"before the start: the converged throw stops at once", -1, 0},
      {"at the listed throw's first sample", 0, 1},
      {"at the flight's first sample", 0.1L, SIZE_MAX},
  };
  for (const auto& c : cases) {
    std::stop_source stop;
    if (c.StopAt < 0) stop.request_stop();
    std::vector<long double> told;
    size_t toldAfterStop = 0;
    const TReportWatch watch{stop.get_token(), [&](long double done) {
                               if (stop.stop_requested()) ++toldAfterStop;
                               told.push_back(done);
                               if (done >= c.StopAt) stop.request_stop();
                             }};
    EXPECT_THROW(Report(watch), TStudyStopped) << c.What;
    EXPECT_LE(told.size(), c.MaxTold) << c.What;
    EXPECT_EQ(toldAfterStop, 0u) << c.What;
    if (c.StopAt >= 0) {
      ASSERT_FALSE(told.empty()) << c.What;
      EXPECT_GE(told.back(), c.StopAt) << c.What;
    }
  }
}

TEST(ReportWatch, AStopFromAnotherThreadEndsTheThrowUnderWay) {
  std::stop_source stop;
  std::mutex lock;
  std::condition_variable asked;
  bool started = false;
  size_t told = 0;
  // The first share waits until this thread has asked for the stop, so the
  // throw is surely under way when the stop comes.
  const TReportWatch watch{stop.get_token(), [&](long double) {
                             std::unique_lock<std::mutex> hold(lock);
                             ++told;
                             started = true;
                             asked.notify_all();
                             asked.wait(hold, [&] { return stop.stop_requested(); });
                           }};
  bool stopped = false;
  std::thread maker([&] {
    try {
      Report(watch);
    } catch (const TStudyStopped&) {
      stopped = true;
    }
  });
  {
    std::unique_lock<std::mutex> hold(lock);
    asked.wait(hold, [&] { return started; });
    stop.request_stop();
    asked.notify_all();
  }
  maker.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(told, 1u);
}

}  // namespace
}  // namespace velmora
