#pragma once
// A Setup page without a window for the engine tests: the designed start-up
// values, changed per test, with every read logged; and a listener that keeps
// what a throw reports.

#include <map>
#include <string>
#include <vector>

#include "Catapult.h"
#include "DesignedSetup.h"
#include "MathError.h"

namespace velmora::engine_test {

struct TRead {
  enum class Kind { Entry, Spin, Drive, DragLaw, BeamShape } What;
  int Which;
  friend bool operator==(const TRead&, const TRead&) = default;
};

inline TRead EntryRead(TEntry e) { return {TRead::Kind::Entry, static_cast<int>(e)}; }
inline TRead SpinRead(TSpin s) { return {TRead::Kind::Spin, static_cast<int>(s)}; }
inline TRead DriveRead() { return {TRead::Kind::Drive, 0}; }
inline TRead DragLawRead() { return {TRead::Kind::DragLaw, 0}; }
inline TRead BeamShapeRead() { return {TRead::Kind::BeamShape, 0}; }

inline std::map<TEntry, long double> DesignedEntries() {
  std::map<TEntry, long double> entries;
  for (int i = 0; i < kEntryCount; ++i)
    entries[static_cast<TEntry>(i)] = DesignedSetup().Entries[i];
  return entries;
}

inline std::map<TSpin, int32_t> DesignedSpins() {
  std::map<TSpin, int32_t> spins;
  for (int i = 0; i < kSpinCount; ++i) spins[static_cast<TSpin>(i)] = DesignedSetup().Spins[i];
  return spins;
}

class TFakeInputs : public TModelInputs {
 public:
  std::map<TEntry, long double> Entries = DesignedEntries();
  std::map<TSpin, int32_t> Spins = DesignedSpins();
  bool Spring = DesignedSetup().SpringDrive;
  TDragLaw Drag = DesignedSetup().DragLaw;
  TBeamShape Shape = DesignedSetup().BeamShape;
  // Window code run by a read may leave fault flags behind.
  bool DirtyFlagsOnRead = false;
  std::vector<TRead> Reads;

  long double EntryValue(TEntry entry) override {
    Log(EntryRead(entry));
    return Entries.at(entry);
  }
  int32_t SpinValue(TSpin spin) override {
    Log(SpinRead(spin));
    return Spins.at(spin);
  }
  bool SpringDrive() override {
    Log(DriveRead());
    return Spring;
  }
  TDragLaw DragLaw() override {
    Log(DragLawRead());
    return Drag;
  }
  TBeamShape BeamShape() override {
    Log(BeamShapeRead());
    return Shape;
  }
  std::vector<TAddedDrive> AddedDrives() override { return Added; }
  bool FiringWeights() override { return Weights; }
  std::vector<TAddedDrive> Added;
  bool Weights = false;

 private:
  void Log(TRead read);
};

// Raises the division-by-zero flag the way stray arithmetic would.
inline void RaiseDivisionByZeroFlag() {
  volatile long double zero = 0;
  volatile long double r = 1 / zero;
  (void)r;
}

inline void TFakeInputs::Log(TRead read) {
  Reads.push_back(read);
  if (DirtyFlagsOnRead) RaiseDivisionByZeroFlag();
}

class TFakeListener : public TFireListener {
 public:
  std::vector<std::string> FiringLines, FlightLines;
  int Animations = 0;

  void AddFiringLine(const std::string& line) override { FiringLines.push_back(line); }
  void AddFlightLine(const std::string& line) override { FlightLines.push_back(line); }
  void AnimateResults() override { ++Animations; }
};

// A catapult built from the inputs, as the window has it after start-up.
inline TCatapult BuiltCatapult(TFakeInputs& inputs) {
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.BuildModel(inputs);
  return c;
}

// The text of the floating-point error that action raises; empty if none.
template <class Action>
std::string MathErrorOf(Action action) {
  try {
    action();
  } catch (const EMathError& e) {
    return e.what();
  }
  return "";
}

inline const std::string kDivByZero = "Floating point division by zero";
inline const std::string kInvalid = "Invalid floating point operation";
inline const std::string kOverflow = "Floating point overflow";

}  // namespace velmora::engine_test
