// The runner every study window runs its studies with: one outcome for each
// start, on the window's thread, whichever way the study ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "StudyRunner.h"

namespace {

using velmora::TStudyWatch;

// The tests' process ends only once every study has ended.
class TAwaitStudies final : public testing::Environment {
 public:
  void TearDown() override { TStudyRunner::AwaitAll(); }
};
const testing::Environment* const kAwaitStudies =
    testing::AddGlobalTestEnvironment(new TAwaitStudies);

// Work that runs until it is asked to stop, telling its progress once.
int UntilStopped(const TStudyWatch& run) {
  run.Tell(1, 2);
  for (;;) {
    run.StopIfAsked();
    std::this_thread::yield();
  }
}

struct TOutcomes {
  explicit TOutcomes(TStudyRunner& runner)
      : Started(&runner, &TStudyRunner::Started),
        Cancelled(&runner, &TStudyRunner::Cancelled),
        Failed(&runner, &TStudyRunner::Failed),
        Ended(&runner, &TStudyRunner::Ended) {}
  QSignalSpy Started, Cancelled, Failed, Ended;
};

TEST(StudyRunner, AnAnswerComesOnTheWindowsThread) {
  TStudyRunner runner;
  TOutcomes outcomes(runner);
  std::optional<int> answer;
  bool onThisThread = false;
  const auto here = std::this_thread::get_id();
  runner.Start([](const TStudyWatch&) { return 42; },
               [&](int a) {
                 answer = a;
                 onThisThread = std::this_thread::get_id() == here;
               });
  EXPECT_TRUE(runner.Working());
  EXPECT_EQ(outcomes.Started.size(), 1);
  ASSERT_TRUE(outcomes.Ended.wait(10000));
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(onThisThread);
  EXPECT_FALSE(runner.Working());
  EXPECT_EQ(outcomes.Cancelled.size(), 0);
  EXPECT_EQ(outcomes.Failed.size(), 0);
}

// Cancel returns at once; the study, told to stop, ends on its own; its
// answer, had it one, would be dropped.
TEST(StudyRunner, CancelEndsItAsCancelledAndNothingElse) {
  TStudyRunner runner;
  TOutcomes outcomes(runner);
  QSignalSpy progressed(&runner, &TStudyRunner::Progressed);
  bool answered = false;
  runner.Start(UntilStopped, [&](int) { answered = true; });
  ASSERT_TRUE(progressed.wait(10000));
  EXPECT_EQ(progressed.front().at(0).value<uint64_t>(), 1u);
  EXPECT_EQ(progressed.front().at(1).value<uint64_t>(), 2u);
  runner.Cancel();
  runner.Cancel();
  EXPECT_TRUE(runner.Working());
  ASSERT_TRUE(outcomes.Ended.wait(10000));
  QTest::qWait(50);
  EXPECT_EQ(outcomes.Cancelled.size(), 1);
  EXPECT_EQ(outcomes.Ended.size(), 1);
  EXPECT_EQ(outcomes.Failed.size(), 0);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(runner.Working());
  QTRY_COMPARE_WITH_TIMEOUT(TStudyRunner::Running(), 0, 10000);
}

TEST(StudyRunner, AFailureIsSaidWithItsMessageWhole) {
  TStudyRunner runner;
  TOutcomes outcomes(runner);
  runner.Start([](const TStudyWatch&) -> int { throw std::invalid_argument("no catapult key Geometry/Nothing"); },
               [](int) {});
  ASSERT_TRUE(outcomes.Ended.wait(10000));
  ASSERT_EQ(outcomes.Failed.size(), 1);
  EXPECT_EQ(outcomes.Failed.front().at(0).toString(), QStringLiteral("no catapult key Geometry/Nothing"));
  EXPECT_EQ(outcomes.Cancelled.size(), 0);
  // Out of memory, as a command's error box says it.
  runner.Start([](const TStudyWatch&) -> int { throw std::bad_alloc(); }, [](int) {});
  ASSERT_TRUE(outcomes.Ended.wait(10000));
  EXPECT_EQ(outcomes.Failed.back().at(0).toString(), QStringLiteral("Out of memory"));
}

// A study that stops itself (its own token asked elsewhere) ends as
// cancelled too; one start while a study runs is nothing.
TEST(StudyRunner, OneStudyAtATime) {
  TStudyRunner runner;
  TOutcomes outcomes(runner);
  std::atomic<bool> second{false};
  runner.Start(UntilStopped, [](int) {});
  runner.Start([&](const TStudyWatch&) { return second = true; }, [](bool) {});
  EXPECT_EQ(outcomes.Started.size(), 1);
  runner.Cancel();
  ASSERT_TRUE(outcomes.Ended.wait(10000));
  EXPECT_FALSE(second);
  runner.Start([](const TStudyWatch&) -> int { throw velmora::TStudyStopped{}; }, [](int) {});
  ASSERT_TRUE(outcomes.Ended.wait(10000));
  EXPECT_EQ(outcomes.Cancelled.size(), 2);
}

// The runner going while its study runs waits for nothing: the study is
// told to stop and ends on its own, and nothing reaches the runner gone.
TEST(StudyRunner, ItsEndStopsTheStudyWithoutWaiting) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watched = held;
  {
    TStudyRunner runner;
    runner.Start([held = std::move(held)](const TStudyWatch& run) { return UntilStopped(run) + *held; },
                 [](int) {});
    EXPECT_GE(TStudyRunner::Running(), 1);
  }
  QTRY_COMPARE_WITH_TIMEOUT(TStudyRunner::Running(), 0, 10000);
  // What the work held has gone with it.
  EXPECT_TRUE(watched.expired());
  QCoreApplication::processEvents();
}

}  // namespace
