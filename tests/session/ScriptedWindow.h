#pragma once
// A window for the session without any widget: the Setup page as plain
// values whose writes raise their handlers as the window's fields do, panes
// that keep their lines, pauses and a throw's progress that can run a
// command of the test's in them, and questions answered from a plan made
// beforehand. Every question, error box and file dialog is recorded.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Session.h"
#include "SetupValues.h"
#include "Units.h"

namespace velmora::session_test {

class TScriptedWindow final : public TSetupPageView,
                              public TPictureView,
                              public TThrowPresenter,
                              public TSessionPrompts {
 public:
  explicit TScriptedWindow(char separator = '.') : Values(separator), Session(*this, *this, *this, *this) {
    Command([this] { Session.ActivateDiagram(); });
    Session.ActivateUnits();
  }
  ~TScriptedWindow() override {
    EXPECT_TRUE(Answers.empty()) << "a planned answer was never asked for";
    EXPECT_TRUE(SaveChoices.empty()) << "a planned save dialog never came";
  }

  // A handler of the window: its errors end in the error box.
  void Command(const std::function<void()>& body) { Session.Guarded(body); }
  // An entry typed in, as its field raises its change.
  void Type(TEntry entry, long double value) { Command([&] { SetEntryValue(entry, value); }); }

  TSetupValues Values;
  TSession Session;

  // What the panes hold: the firing pane, then the flight pane.
  std::vector<std::string> Panes[2];
  // Runs once, in the next throw's first pause.
  std::function<void()> DuringPause;
  // The next throws show their progress; it cancels at its CancelAt-th
  // sample (0: never) and runs DuringProgress once, at its first.
  bool ShowProgress = false;
  int CancelAt = 0;
  std::function<void()> DuringProgress;
  std::vector<long double> ProgressDone;  // every share of the computation shown

  std::deque<TAnswer> Answers;                         // of the Yes/No(/Cancel) questions
  std::deque<std::optional<std::string>> SaveChoices;  // of the save dialog
  std::vector<std::string> Questions, Errors, Messages;
  int ThrowsListed = 0, SummariesShown = 0;
  // What the presenter was handed, in order: "progress", "list", "readout",
  // "clear"; and the last listed throw's page, landing and flight samples.
  std::vector<std::string> Presented;
  std::optional<TSetupData> ListedPage, ShownPage;
  std::optional<long double> ListedLanding;
  int32_t ListedFlightCount = -1;

  // The Setup page.
  long double EntryValue(TEntry entry) override { return Values.EntryValue(entry); }
  int32_t SpinValue(TSpin spin) override { return Values.SpinValue(spin); }
  bool SpringDrive() override { return Values.SpringDrive(); }
  TDragLaw DragLaw() override { return Values.DragLaw(); }
  TBeamShape BeamShape() override { return Values.BeamShape(); }
  std::vector<TAddedDrive> AddedDrives() override { return Values.AddedDrives(); }
  bool FiringWeights() override { return Values.FiringWeights(); }
  void SetAddedDrives(const std::vector<TAddedDrive>& drives) override {
    const bool changed = Values.Added != drives;
    Values.SetAddedDrives(drives);
    if (changed) Command([this] { Session.ParamChanged(); });
  }
  void SetFiringWeights(bool weights) override {
    const bool changed = Values.Weights != weights;
    Values.SetFiringWeights(weights);
    if (changed) Command([this] { Session.ParamChanged(); });
  }
  int32_t UnitsIndex() override { return Values.UnitsIndex(); }
  void SetEntryValue(TEntry entry, long double value) override {
    const std::string before = Values.Text(entry);
    Values.SetEntryValue(entry, value);
    // The beam mass raises nothing, as its field in the window.
    if (Values.Text(entry) != before && entry != TEntry::BeamMass)
      Command([this] { Session.ParamChanged(); });
  }
  void SetSpringDrive(bool spring) override {
    const bool changed = Values.Spring != spring;
    Values.SetSpringDrive(spring);
    if (changed) Command([this] { Session.ParamChanged(); });
  }
  void SetDragLaw(TDragLaw law) override {
    const bool changed = Values.Drag != law;
    Values.SetDragLaw(law);
    if (changed) Command([this] { Session.ParamChanged(); });
  }
  void SetBeamShape(TBeamShape shape) override {
    const bool changed = Values.Shape != shape;
    Values.SetBeamShape(shape);
    if (changed) Command([this] { Session.ParamChanged(); });
  }
  void SetSpinValue(TSpin spin, int32_t value) override { Values.SetSpinValue(spin, value); }
  void SetUnitsIndex(int32_t index) override {
    if (index == Values.Units) return;
    Values.SetUnitsIndex(index);
    Command([this] { Session.UnitsGrpClick(); });
  }
  void ShowUnitCaptions(int32_t) override {}
  void ShowCatFileName(const std::string&) override {}
  void ShowFirePage() override {}
  char DecimalSeparator() override { return Values.Separator; }

  // The pictures, at the window's designed sizes.
  int32_t ImageWidth(TImage image) override { return image == TImage::Image1 ? 567 : 513; }
  int32_t ImageHeight(TImage image) override { return image == TImage::Image1 ? 233 : 169; }
  void PaintImage(TImage, const TDrawing&) override {}
  std::unique_ptr<TThrowView> StartThrowView() override { return std::make_unique<TView>(*this); }

  // What is shown of a throw besides its replay.
  std::unique_ptr<TThrowProgress> StartThrowProgress() override {
    Presented.push_back("progress");
    if (!ShowProgress) return nullptr;
    return std::make_unique<TProgress>(*this);
  }
  bool ShowsThrowSummary() override { return true; }
  void ListThrow(const TThrowSummary& summary, const TSetupData& thrown,
                 const TCatapult& catapult) override {
    ++ThrowsListed;
    Presented.push_back("list");
    ListedPage = thrown;
    ListedLanding = summary.LandingX;
    ListedFlightCount = catapult.FlightCount;
  }
  void ShowThrowSummary(const TThrowSummary&, const std::optional<TThrowSummary>&,
                        const TSetupData& thrown, const TCatapult&) override {
    ++SummariesShown;
    Presented.push_back("readout");
    ShownPage = thrown;
  }
  void ClearThrowSummary() override { Presented.push_back("clear"); }

  // The questions.
  bool AskYesNo(const std::string& question) override { return Answer(question) == TAnswer::Yes; }
  TAnswer AskYesNoCancel(const std::string& question) override { return Answer(question); }
  void ShowError(const std::string& text) override { Errors.push_back(text); }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::optional<std::string> ChooseCatapultToLoad() override { return std::nullopt; }
  std::optional<std::string> ChooseCatapultToSave() override {
    Questions.push_back("save dialog");
    if (SaveChoices.empty()) {
      ADD_FAILURE() << "an unplanned save dialog";
      return std::nullopt;
    }
    std::optional<std::string> choice = SaveChoices.front();
    SaveChoices.pop_front();
    return choice;
  }

 private:
  TAnswer Answer(const std::string& question) {
    Questions.push_back(question);
    if (Answers.empty()) {
      ADD_FAILURE() << "an unplanned question: " << question;
      return TAnswer::Cancel;
    }
    const TAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  class TView final : public TThrowView {
   public:
    explicit TView(TScriptedWindow& window) : Window(window) {}
    void End() override { Ended = true; }
    void ClearPane(TPane pane) override { Pane(pane).clear(); }
    void AppendLine(TPane pane, const std::string& line) override { Pane(pane).push_back(line); }
    void RepaintNow() override {}
    void PaintDrawing(const TDrawing&) override {}
    bool AnimationDelay() override {
      if (Ended) return false;
      if (std::function<void()> command = std::exchange(Window.DuringPause, nullptr)) command();
      return !Ended;
    }

   private:
    std::vector<std::string>& Pane(TPane pane) {
      return Window.Panes[pane == TPane::Firing ? 0 : 1];
    }
    TScriptedWindow& Window;
    bool Ended = false;
  };

  class TProgress final : public TThrowProgress {
   public:
    explicit TProgress(TScriptedWindow& window) : Window(window) {}
    bool Continue(long double done) override {
      Window.ProgressDone.push_back(done);
      if (std::function<void()> command = std::exchange(Window.DuringProgress, nullptr))
        command();
      return Window.CancelAt == 0 || ++Samples < Window.CancelAt;
    }

   private:
    TScriptedWindow& Window;
    int Samples = 0;
  };
};

}  // namespace velmora::session_test
