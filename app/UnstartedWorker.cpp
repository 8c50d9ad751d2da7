#include "UnstartedWorker.h"

#include <unistd.h>

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <new>
#include <thread>

#include "CommandError.h"

namespace {

struct TParking {
  QPointer<QObject> Receiver;
  std::function<void()> Tell;
  std::thread::id ProgramThread;
  std::terminate_handler Before = nullptr;
  std::atomic_flag Told;
};

TParking& Parking() {
  static TParking parking;
  return parking;
}

// A thread the system would not start, said by the one that tried: out of
// memory, but no allocation that failed inside some work.
bool ThreadNotStarted(const std::exception_ptr& raised) {
  try {
    if (raised) std::rethrow_exception(raised);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::exception& e) {
    return velmora::IsOutOfMemory(e);
  } catch (...) {
  }
  return false;
}

[[noreturn]] void ParkOrEnd() {
  TParking& parking = Parking();
  if (std::this_thread::get_id() == parking.ProgramThread ||
      !ThreadNotStarted(std::current_exception())) {
    if (parking.Before) parking.Before();
    std::abort();
  }
  if (!parking.Told.test_and_set() && parking.Receiver)
    QMetaObject::invokeMethod(parking.Receiver, [] { Parking().Tell(); }, Qt::QueuedConnection);
  for (;;) ::pause();
}

}  // namespace

void ParkWorkersThatCannotStart(QObject* receiver, std::function<void()> tell) {
  TParking& parking = Parking();
  parking.Receiver = receiver;
  parking.Tell = std::move(tell);
  parking.ProgramThread = std::this_thread::get_id();
  parking.Before = std::set_terminate(ParkOrEnd);
}
