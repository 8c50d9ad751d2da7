#pragma once
// The Setup page as plain data, for use without a window: velmora-run loads
// a catapult into it and builds the model from it. It starts as the window
// starts, before any catapult file is loaded. Unlike TSetupData (the numbers
// themselves) it holds the entries' texts, read as the fields read theirs,
// so a text that is not a number is met as the window meets it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "SetupPage.h"

namespace velmora {

class TSetupValues final : public TSetupSource, public TSetupSink {
 public:
  // The entries' texts are written with separator, and read with it.
  explicit TSetupValues(char separator);

  std::string& Text(TEntry entry) { return Texts[static_cast<int>(entry)]; }
  int32_t& Spin(TSpin spin) { return Spins[static_cast<int>(spin)]; }

  // Read as the entry field reads its text; a text that is not a number
  // counts as 0 and is passed to OnNotANumber, if set, each time it is read.
  long double EntryValue(TEntry entry) override;
  int32_t SpinValue(TSpin spin) override { return Spin(spin); }
  bool SpringDrive() override { return Spring; }
  TDragLaw DragLaw() override { return Drag; }
  TBeamShape BeamShape() override { return Shape; }
  std::vector<TAddedDrive> AddedDrives() override { return Added; }
  bool FiringWeights() override { return Weights; }
  int32_t UnitsIndex() override { return Units; }

  void SetUnitsIndex(int32_t index) override { Units = index; }
  void SetEntryValue(TEntry entry, long double value) override;
  void SetSpringDrive(bool spring) override { Spring = spring; }
  void SetDragLaw(TDragLaw law) override { Drag = law; }
  void SetBeamShape(TBeamShape shape) override { Shape = shape; }
  void SetAddedDrives(const std::vector<TAddedDrive>& drives) override { Added = drives; }
  void SetFiringWeights(bool weights) override { Weights = weights; }
  void SetSpinValue(TSpin spin, int32_t value) override { Spin(spin) = value; }

  char Separator;
  std::array<std::string, kEntryCount> Texts;  // by TEntry
  std::array<int32_t, kSpinCount> Spins;       // by TSpin
  bool Spring;
  TDragLaw Drag;
  int32_t Units;
  TBeamShape Shape;
  std::vector<TAddedDrive> Added;
  bool Weights = false;
  std::function<void(TEntry entry, const std::string& text)> OnNotANumber;

 private:
  // Each entry's last text that read as a number, and the number. A load
  // or an edit builds the model again at every value it changes, reading
  // every entry, and the others have not changed since. Such a read raises
  // no fault flag, so the number is all there is to remember; a text that
  // is not one is read, and passed on, each time.
  struct TNumberRead {
    std::string Text;  // empty reads as 0
    char Separator = 0;
    long double Value = 0;
  };
  std::array<TNumberRead, kEntryCount> NumberReads{};
};

}  // namespace velmora
