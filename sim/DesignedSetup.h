#pragma once
// The catapult the window starts with, before any file is loaded: the
// entries as their fields show them, the spin values, the spring drive, the
// drag law as specified, the first unit system and the uniform beam. The window's fields, velmora-run, the tests and the
// benchmarks all start from this one place.

#include <array>
#include <cstdint>
#include <vector>

#include "ModelInputs.h"

namespace velmora {

struct TSetupData {
  std::array<long double, kEntryCount> Entries;  // by TEntry
  std::array<int32_t, kSpinCount> Spins;         // by TSpin
  bool SpringDrive;
  TDragLaw DragLaw;
  int32_t UnitsIndex;
  TBeamShape BeamShape = TBeamShape::Uniform;
  std::vector<TAddedDrive> Added = {};
  bool Weights = false;

  long double Entry(TEntry entry) const { return Entries[static_cast<int>(entry)]; }
  int32_t Spin(TSpin spin) const { return Spins[static_cast<int>(spin)]; }
  bool operator==(const TSetupData&) const = default;
};

const TSetupData& DesignedSetup();

// A Setup page that holds data and nothing else: the model builds from it.
// The numbers as read, where TSetupValues (files/) keeps the entries' texts
// and the session's TSetupPageView is the window's live page.
class TSetupDataInputs : public TModelInputs {
 public:
  explicit TSetupDataInputs(TSetupData data = DesignedSetup()) : Data(data) {}
  long double EntryValue(TEntry entry) override { return Data.Entry(entry); }
  int32_t SpinValue(TSpin spin) override { return Data.Spin(spin); }
  bool SpringDrive() override { return Data.SpringDrive; }
  TDragLaw DragLaw() override { return Data.DragLaw; }
  TBeamShape BeamShape() override { return Data.BeamShape; }
  std::vector<TAddedDrive> AddedDrives() override { return Data.Added; }
  bool FiringWeights() override { return Data.Weights; }

  TSetupData Data;
};

}  // namespace velmora
