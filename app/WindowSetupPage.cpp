/*
 * Lets catapult files and unit conversion read and write the Setup page: entries, spins and the
 * drive are read through the form's Inputs(), the units from the form itself, while writes go
 * straight to the widgets.
 */
#include "WindowSetupPage.h"

#include "TForm1.h"

long double TWindowSetupPage::EntryValue(velmora::TEntry entry) {
  return Form.Inputs().EntryValue(entry);
}

int32_t TWindowSetupPage::SpinValue(velmora::TSpin spin) { return Form.Inputs().SpinValue(spin); }

bool TWindowSetupPage::SpringDrive() { return Form.Inputs().SpringDrive(); }

int32_t TWindowSetupPage::UnitsIndex() { return Form.UnitsItemIndex(); }

void TWindowSetupPage::SetUnitsIndex(int32_t index) {
  // Were the old index still here when the selection changes, values could be converted a second
  // time.
  Form.UnitsIndex = index;
  Form.SetUnitsItemIndex(index);
}

void TWindowSetupPage::SetEntryValue(velmora::TEntry entry, long double value) {
  Form.EntryField(entry)->SetValue(value);
}

void TWindowSetupPage::SetSpringDrive(bool spring) {
  // The two buttons share their group box, so checking one unchecks the
  // other.
  (spring ? Form.SpringrBtn : Form.RotateRBtn)->setChecked(true);
}

void TWindowSetupPage::SetSpinValue(velmora::TSpin spin, int32_t value) {
  Form.SpinField(spin)->setValue(value);
}
