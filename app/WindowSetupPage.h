#pragma once
// The Setup page's widgets as the catapult files and the unit conversion see
// them. Values are read from the entry fields, the spin boxes and the drive
// buttons, and put back one at a time, so each raises its own change event
// where a load or a conversion reaches it.

#include "SetupPage.h"

class TForm1;

class TWindowSetupPage final : public velmora::TSetupSource, public velmora::TSetupSink {
 public:
  explicit TWindowSetupPage(TForm1& form) : Form(form) {}

  long double EntryValue(velmora::TEntry entry) override;
  int32_t SpinValue(velmora::TSpin spin) override;
  bool SpringDrive() override;
  int32_t UnitsIndex() override;

  // The window's unit system first, then the selection: the units group's
  // click then finds nothing to convert and only relabels.
  void SetUnitsIndex(int32_t index) override;
  void SetEntryValue(velmora::TEntry entry, long double value) override;
  void SetSpringDrive(bool spring) override;
  void SetSpinValue(velmora::TSpin spin, int32_t value) override;

 private:
  TForm1& Form;
};
