#pragma once
// The window as its session sees it: the Setup page's widgets as values in
// and out, the two images and the animation, the throw's progress, readout
// and results window, and the dialogs in plain strings. Paths cross as the file system's bytes.

#include <QString>
#include <string>

#include "SessionPorts.h"

class TForm1;

std::string LocalPath(const QString& path);
QString FromLocalPath(const std::string& path);

class TWindowSetupPage final : public velmora::TSetupPageView {
 public:
  explicit TWindowSetupPage(TForm1& form) : Form(form) {}

  long double EntryValue(velmora::TEntry entry) override;
  int32_t SpinValue(velmora::TSpin spin) override;
  bool SpringDrive() override;
  velmora::TDragLaw DragLaw() override;
  velmora::TBeamShape BeamShape() override;
  std::vector<velmora::TAddedDrive> AddedDrives() override;
  bool FiringWeights() override;
  int32_t UnitsIndex() override;

  void SetEntryValue(velmora::TEntry entry, long double value) override;
  void SetSpringDrive(bool spring) override;
  void SetDragLaw(velmora::TDragLaw law) override;
  void SetBeamShape(velmora::TBeamShape shape) override;
  void SetAddedDrives(const std::vector<velmora::TAddedDrive>& drives) override;
  void SetFiringWeights(bool weights) override;
  void SetSpinValue(velmora::TSpin spin, int32_t value) override;
  void SetUnitsIndex(int32_t index) override;
  void ShowUnitCaptions(int32_t index) override;
  void ShowCatFileName(const std::string& path) override;
  void ShowFirePage() override;
  char DecimalSeparator() override;

 private:
  TForm1& Form;
};

class TWindowPictures final : public velmora::TPictureView {
 public:
  explicit TWindowPictures(TForm1& form) : Form(form) {}

  int32_t ImageWidth(velmora::TImage image) override;
  int32_t ImageHeight(velmora::TImage image) override;
  void PaintImage(velmora::TImage image, const velmora::TDrawing& drawing) override;
  std::unique_ptr<velmora::TThrowView> StartThrowView() override;

 private:
  TForm1& Form;
};

// A throw's progress dialog, the Fire! page's readout and the results
// window, which keeps every whole throw.
class TWindowThrowPresenter final : public velmora::TThrowPresenter {
 public:
  explicit TWindowThrowPresenter(TForm1& form) : Form(form) {}

  std::unique_ptr<velmora::TThrowProgress> StartThrowProgress() override;
  bool ShowsThrowSummary() override { return true; }
  void ListThrow(const velmora::TThrowSummary& summary, const velmora::TSetupData& thrown,
                 const velmora::TCatapult& catapult) override;
  void ShowThrowSummary(const velmora::TThrowSummary& answer,
                        const std::optional<velmora::TThrowSummary>& animated,
                        const velmora::TSetupData& thrown,
                        const velmora::TCatapult& catapult) override;
  void ClearThrowSummary() override;

 private:
  TForm1& Form;
};

class TWindowPrompts final : public velmora::TSessionPrompts {
 public:
  explicit TWindowPrompts(TForm1& form) : Form(form) {}

  bool AskYesNo(const std::string& question) override;
  velmora::TAnswer AskYesNoCancel(const std::string& question) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> ChooseCatapultToLoad() override;
  std::optional<std::string> ChooseCatapultToSave() override;

 private:
  TForm1& Form;
};
