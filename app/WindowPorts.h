#pragma once
// The window as its session sees it: the Setup page's widgets as values in
// and out, the two images and the animation, the throw's progress, readout
// and results window, and the dialogs in plain strings. Paths cross as the file system's bytes.

#include <QString>
#include <string>
#include <vector>

#include "Prompts.h"
#include "SessionPorts.h"

class QLabel;
class QWidget;
class TFloatEdit;
class TPlaybackBar;
class TResultsWindow;
class TSpinEdit;
class TThrowReadoutPanel;
namespace Ui {
class TForm1;
}

std::string LocalPath(const QString& path);
QString FromLocalPath(const std::string& path);

// The window as its ports reach it, and no more: its designed controls, the
// fields and pieces it makes in their places, and the file it works on.
class TPortedWindow {
 public:
  virtual Ui::TForm1& Designed() = 0;
  virtual TFloatEdit* EntryField(velmora::TEntry entry) const = 0;
  virtual QLabel* EntryLabel(velmora::TEntry entry) const = 0;
  virtual TSpinEdit* SpinField(velmora::TSpin spin) const = 0;
  virtual velmora::TDragLaw DragLaw() const = 0;
  virtual void SetDragLaw(velmora::TDragLaw law) = 0;
  virtual velmora::TBeamShape BeamShape() const = 0;
  virtual void SetBeamShape(velmora::TBeamShape shape) = 0;
  virtual const std::vector<velmora::TAddedDrive>& AddedDrives() const = 0;
  virtual void SetAddedDrives(const std::vector<velmora::TAddedDrive>& drives) = 0;
  virtual bool FiringWeights() const = 0;
  virtual void SetFiringWeights(bool weights) = 0;
  virtual int UnitsItemIndex() const = 0;
  virtual TThrowReadoutPanel& Readout() = 0;
  virtual TPlaybackBar& Player() = 0;
  // How often a throw's frames are painted at most, in ms; -1: at each of
  // the screen's refreshes.
  virtual const int& FramePaintInterval() const = 0;
  virtual TResultsWindow& Results() = 0;
  // The catapult file's path, empty for none.
  virtual std::string CatapultFile() const = 0;
  // A file chosen in the Load or Save dialog.
  virtual void DialogChose(const QString& path) = 0;

 protected:
  ~TPortedWindow() = default;
};

class TWindowSetupPage final : public velmora::TSetupPageView {
 public:
  explicit TWindowSetupPage(TPortedWindow& form) : Form(form) {}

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
  TPortedWindow& Form;
};

class TWindowPictures final : public velmora::TPictureView {
 public:
  explicit TWindowPictures(TPortedWindow& form) : Form(form) {}

  int32_t ImageWidth(velmora::TImage image) override;
  int32_t ImageHeight(velmora::TImage image) override;
  void PaintImage(velmora::TImage image, const velmora::TDrawing& drawing) override;
  std::unique_ptr<velmora::TThrowView> StartThrowView() override;

 private:
  TPortedWindow& Form;
};

// A throw's progress dialog over window, shown after afterMs and repainted
// every everyMs, the Fire! page's readout and the results window, which
// keeps every whole throw.
class TWindowThrowPresenter final : public velmora::TThrowPresenter {
 public:
  TWindowThrowPresenter(TPortedWindow& form, QWidget& window, const int& afterMs,
                        const int& everyMs)
      : Form(form), Window(window), AfterMs(afterMs), EveryMs(everyMs) {}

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
  TPortedWindow& Form;
  QWidget& Window;
  const int& AfterMs;
  const int& EveryMs;
};

// The session's questions and messages through prompts, and its catapult
// files chosen in the window's Load and Save dialogs.
class TWindowPrompts final : public velmora::TSessionPrompts {
 public:
  TWindowPrompts(TPortedWindow& form, IPrompts& prompts, const TFileDialogSettings& load,
                 const TFileDialogSettings& save)
      : Form(form), Prompts(prompts), LoadDialog(load), SaveDialog(save) {}

  bool AskYesNo(const std::string& question) override;
  velmora::TAnswer AskYesNoCancel(const std::string& question) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> ChooseCatapultToLoad() override;
  std::optional<std::string> ChooseCatapultToSave() override;

 private:
  TPortedWindow& Form;
  IPrompts& Prompts;
  const TFileDialogSettings& LoadDialog;
  const TFileDialogSettings& SaveDialog;
};
