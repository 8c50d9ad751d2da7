#pragma once
// A catapult file loaded and thrown by the window's own session, without a
// window: the Setup page as plain values, pictures that are drawn but not
// painted, and nobody to answer a question. velmora-run prints what the
// panes hold after the animation; the fuzzers run it.

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "IniFile.h"
#include "Session.h"
#include "SessionPorts.h"
#include "SetupValues.h"

namespace velmora {

struct TThrowListing {
  std::vector<std::string> Firing, Flight;  // Memo1, Memo2
  // The error box that ended the throw (a floating-point fault, out of
  // memory), without its full stop; empty when it ran to its end.
  std::string Error;
};

class TSilentWindow final : public TSetupPageView,
                            public TPictureView,
                            public TThrowPresenter,
                            public TSessionPrompts {
 public:
  // As the window starts: its designed values, its first drawing.
  explicit TSilentWindow(char separator);

  // Back to the state the window was made in: the start-up values, no file,
  // the catapult and its pictures as after the first drawing. A window used
  // again is then as one made anew, without the cost of the first drawing.
  void Restart();

  // As "Load Catapult" loads the file whose contents these are.
  void Load(const std::string& path, const TIniReader& contents);
  // As "Fire!" throws, listed as the panes hold it after the animation.
  TThrowListing Fire();
  // Every throw from now on watched from elsewhere: each sample of its
  // computation hands progress its share done (0 to 1), and a stop
  // requested on stop ends the computation, or its replay, where it is. A
  // throw stopped so lists no error and leaves the catapult as before it.
  void Watch(std::stop_token stop, std::function<void(long double)> progress);

  TSetupValues Values;
  TSession Session;

  // The Setup page, where an entry or drive that changes raises its handler.
  long double EntryValue(TEntry entry) override { return Values.EntryValue(entry); }
  int32_t SpinValue(TSpin spin) override { return Values.SpinValue(spin); }
  bool SpringDrive() override { return Values.SpringDrive(); }
  TDragLaw DragLaw() override { return Values.DragLaw(); }
  TBeamShape BeamShape() override { return Values.BeamShape(); }
  std::vector<TAddedDrive> AddedDrives() override { return Values.AddedDrives(); }
  bool FiringWeights() override { return Values.FiringWeights(); }
  int32_t UnitsIndex() override { return Values.UnitsIndex(); }
  void SetEntryValue(TEntry entry, long double value) override;
  void SetSpringDrive(bool spring) override;
  void SetDragLaw(TDragLaw law) override;
  void SetBeamShape(TBeamShape shape) override;
  void SetAddedDrives(const std::vector<TAddedDrive>& drives) override;
  void SetFiringWeights(bool weights) override;
  void SetSpinValue(TSpin spin, int32_t value) override { Values.SetSpinValue(spin, value); }
  void SetUnitsIndex(int32_t index) override;
  void ShowUnitCaptions(int32_t) override {}
  void ShowCatFileName(const std::string&) override {}
  void ShowFirePage() override {}
  char DecimalSeparator() override { return Values.Separator; }

  // The two images at their designed sizes.
  int32_t ImageWidth(TImage image) override;
  int32_t ImageHeight(TImage image) override;
  void PaintImage(TImage, const TDrawing&) override {}
  std::unique_ptr<TThrowView> StartThrowView() override;

  // No list of throws and no readout: the listing is the panes alone. A
  // progress only for a watched throw.
  std::unique_ptr<TThrowProgress> StartThrowProgress() override;
  bool ShowsThrowSummary() override { return false; }
  void ListThrow(const TThrowSummary&, const TSetupData&, const TCatapult&) override {}
  void ShowThrowSummary(const TThrowSummary&, const std::optional<TThrowSummary>&,
                        const TSetupData&, const TCatapult&) override {}
  void ClearThrowSummary() override {}

  // No question comes during a load or a throw; an error is kept. What a
  // load could not read, velmora-run says itself, before the load.
  bool AskYesNo(const std::string&) override { return false; }
  TAnswer AskYesNoCancel(const std::string&) override { return TAnswer::No; }
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string& text) override { LastError = text; }
  std::optional<std::string> ChooseCatapultToLoad() override { return std::nullopt; }
  std::optional<std::string> ChooseCatapultToSave() override { return std::nullopt; }

 private:
  std::string LastError;
  const TSetupValues StartValues;
  const TSession::TStart Start;
  TThrowListing* Listing = nullptr;  // of the throw under way
  std::stop_token WatchStop;
  std::function<void(long double)> WatchProgress;
};

}  // namespace velmora
