// A oneTBB worker that cannot start another raises on its own thread,
// where nothing catches it: the window's program parks that thread, says
// it once on the window's thread and goes on; anything else still ends it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <stdexcept>
#include <thread>

#include "UnstartedWorker.h"

namespace {

// What oneTBB raises, thrown where nothing catches it.
void RaiseUncaught() {
  std::thread([] { throw std::runtime_error("pthread_create has failed"); }).detach();
}

TEST(UnstartedWorker, TheThreadIsParkedAndTheWindowToldOnceOnItsOwnThread) {
  QObject receiver;
  int told = 0;
  std::thread::id toldOn;
  ParkWorkersThatCannotStart(&receiver, [&] {
    ++told;
    toldOn = std::this_thread::get_id();
  });
  RaiseUncaught();
  RaiseUncaught();
  EXPECT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(toldOn, std::this_thread::get_id());
}

TEST(UnstartedWorkerDeathTest, AnythingElseUncaughtStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QObject receiver;
  ParkWorkersThatCannotStart(&receiver, [] {});
  EXPECT_DEATH(std::thread([] { throw std::logic_error("a fault"); }).join(), "");
}

}  // namespace
