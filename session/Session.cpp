#include "Session.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "CatapultDiagram.h"
#include "CatapultFile.h"
#include "CommandError.h"
#include "ConvergedThrow.h"
#include "MathError.h"
#include "SettingsFile.h"
#include "ThrowSummary.h"
#include "Units.h"

namespace velmora {
namespace {

// The error box shows the error's text as a sentence.
std::string ErrorBoxText(const std::exception& error) {
  std::string text = CommandErrorText(error);
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

bool IsReadableFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

// What a running animation reads afresh at every frame and a diagram of the
// Setup page writes: the sample it is at, the picture state and the beam's
// points.
struct TAnimatedState {
  int32_t FireCount;
  TPictureState Picture;
  TRealPoint ProjectilePt, BeamEndPt, ForcePt;

  static TAnimatedState Of(const TCatapult& c, const TPictureState& picture) {
    return {c.FireCount, picture, c.ProjectilePt, c.BeamEndPt, c.ForcePt};
  }
  void PutBack(TCatapult& c, TPictureState& picture) const {
    c.FireCount = FireCount;
    picture = Picture;
    c.ProjectilePt = ProjectilePt;
    c.BeamEndPt = BeamEndPt;
    c.ForcePt = ForcePt;
  }
};

// The Setup page as the throw read it: every read is passed on, and its
// answer kept, so the analysis throws the very catapult that was thrown
// without reading (or questioning) the page again.
class TRecordedInputs final : public TModelInputs {
 public:
  explicit TRecordedInputs(TModelInputs& page) : Page(page) {}
  long double EntryValue(TEntry entry) override {
    return Read.Entries[static_cast<int>(entry)] = Page.EntryValue(entry);
  }
  int32_t SpinValue(TSpin spin) override {
    return Read.Spins[static_cast<int>(spin)] = Page.SpinValue(spin);
  }
  bool SpringDrive() override { return Read.SpringDrive = Page.SpringDrive(); }
  TDragLaw DragLaw() override { return Read.DragLaw = Page.DragLaw(); }
  TBeamShape BeamShape() override { return Read.BeamShape = Page.BeamShape(); }
  std::vector<TAddedDrive> AddedDrives() override { return Read.Added = Page.AddedDrives(); }
  bool FiringWeights() override { return Read.Weights = Page.FiringWeights(); }

  // What the reads answered, in the unit system they were made in; as
  // TSetupDataInputs, they are read again.
  TSetupData Data(int32_t unitsIndex) const {
    TSetupData data = Read;
    data.UnitsIndex = unitsIndex;
    return data;
  }

 private:
  TModelInputs& Page;
  TSetupData Read{};
};

// What ends a throw's computation that was cancelled; it never leaves
// FireBtnClick.
struct TThrowCancelled {};

// The share of a throw's computation done at a sample, as its progress
// shows it: the firing run is the first tenth, the flight the rest.
long double ShareDone(bool flight, long double time, long double stopTime) {
  constexpr long double kFiringShare = 0.1L;
  const long double phase = stopTime > 0 ? std::clamp(time / stopTime, 0.0L, 1.0L) : 0;
  return flight ? kFiringShare + (1 - kFiringShare) * phase : kFiringShare * phase;
}

// The summary of the throw catapult holds without the range change, which
// a second throw at doubled rates would give; none when the throw's own
// numbers fault.
std::optional<TThrowSummary> SummaryWithoutRangeChange(const TCatapult& catapult) {
  try {
    return SummariseThrow(catapult);
  } catch (const EMathError&) {
    return std::nullopt;
  }
}

}  // namespace

// One throw as it is shown: the result-code lines go into the panes, and the
// replay into the throw's view. Counts as running while it exists.
//
// While the throw is computed its progress may show, and the window's
// events run in it: the result-code lines wait until the computation has
// ended, so a cancelled throw leaves the panes as they were.
class TSession::TThrowListener final : public TFireListener {
 public:
  TThrowListener(TSession& session, std::unique_ptr<TThrowView> view,
                 std::unique_ptr<TThrowProgress> progress)
      : Session(session), View(std::move(view)), Progress(std::move(progress)) {
    Session.RunningThrows.push_back(this);
  }
  ~TThrowListener() override { std::erase(Session.RunningThrows, this); }
  TThrowListener(const TThrowListener&) = delete;
  TThrowListener& operator=(const TThrowListener&) = delete;

  void AddFiringLine(const std::string& line) override { Waiting.push_back({TPane::Firing, line}); }
  void AddFlightLine(const std::string& line) override { Waiting.push_back({TPane::Flight, line}); }

  void SampleTaken(bool flight, long double time, long double stopTime) override {
    if (!Progress) return;
    // A command that came in the progress's events ends this throw, as it
    // ends a replay.
    if (Ended) throw TThrowCancelled{};
    if (!Progress->Continue(ShareDone(flight, time, stopTime))) {
      CancelledByUser = true;
      throw TThrowCancelled{};
    }
    if (Ended) throw TThrowCancelled{};
  }

  // The computation has ended: its progress goes, the readout of the throw
  // before with it, and its lines are shown.
  void Computed() {
    if (Done) return;
    Done = true;
    Progress.reset();
    Session.Presenter.ClearThrowSummary();
    for (const auto& [pane, line] : Waiting) View->AppendLine(pane, line);
    Waiting.clear();
  }

  void AnimateResults() override {
    Computed();
    if (WhenComputed) WhenComputed();
    // A command that came in the summary's progress ended the throw before
    // its replay began.
    if (Ended) return;
    TAnimationSettings settings;
    settings.ImageWidth = Session.Pictures.ImageWidth(TImage::Image1);
    settings.ImageHeight = Session.Pictures.ImageHeight(TImage::Image1);
    settings.LengthUnit = Session.State.LengthUnit;
    settings.Separator = Session.Page.DecimalSeparator();
    velmora::AnimateResults(Session.State.Catapult, Session.State.Picture, *View, settings);
    RanToEnd = !Ended;
  }

  void End() {
    Ended = true;
    View->End();
  }
  // A command ended the throw: what it left is no longer this throw's.
  bool EndedByCommand() const { return Ended; }
  // The replay ran its course, with no command ending it on the way.
  bool RanToEnd = false;
  // The progress's Cancel ended the computation, not another command.
  bool CancelledByUser = false;
  // Runs once the throw is computed whole, before its replay.
  std::function<void()> WhenComputed;

 private:
  std::vector<std::pair<TPane, std::string>> Waiting;
  bool Done = false;
  bool Ended = false;
  TSession& Session;
  std::unique_ptr<TThrowView> View;
  std::unique_ptr<TThrowProgress> Progress;
};

// The Setup page as a load writes it: the same page, but the unit system is
// taken by the session first and then selected, so the selection's click
// finds nothing to convert and only relabels.
class TSession::TLoadSink final : public TSetupSink {
 public:
  explicit TLoadSink(TSession& session) : Session(session) {}
  void SetUnitsIndex(int32_t index) override {
    Session.State.UnitsIndex = index;
    Session.CommandChange([&] { Session.Page.SetUnitsIndex(index); });
  }
  void SetEntryValue(TEntry entry, long double value) override {
    Session.Page.SetEntryValue(entry, value);
  }
  void SetSpringDrive(bool spring) override { Session.Page.SetSpringDrive(spring); }
  void SetDragLaw(TDragLaw law) override { Session.Page.SetDragLaw(law); }
  void SetBeamShape(TBeamShape shape) override { Session.Page.SetBeamShape(shape); }
  void SetAddedDrives(const std::vector<TAddedDrive>& drives) override {
    Session.Page.SetAddedDrives(drives);
  }
  void SetFiringWeights(bool weights) override { Session.Page.SetFiringWeights(weights); }
  void SetSpinValue(TSpin spin, int32_t value) override { Session.Page.SetSpinValue(spin, value); }

 private:
  TSession& Session;
};

TSession::TSession(TSetupPageView& page, TPictureView& pictures, TThrowPresenter& presenter,
                   TSessionPrompts& prompts)
    : Page(page), Pictures(pictures), Presenter(presenter), Prompts(prompts) {}

void TSession::Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    // Only the state the arriving values end in counts; the final redraw
    // meets its faults.
    if (ValuesArriving > 0 && dynamic_cast<const EMathError*>(&error)) return;
    // Floating-point faults, file errors and a throw out of memory alike end
    // the command here.
    if (OwnChanges > 0) {
      if (!PendingError) PendingError = std::current_exception();
      return;
    }
    Prompts.ShowError(ErrorBoxText(error));
  }
}

void TSession::CommandChange(const std::function<void()>& change) {
  std::exception_ptr failure;
  ++OwnChanges;
  try {
    change();
  } catch (...) {
    failure = std::current_exception();
  }
  --OwnChanges;
  // A handler's error came first: the change only went on to fail after it.
  if (PendingError) failure = std::exchange(PendingError, nullptr);
  if (failure) std::rethrow_exception(failure);
}

void TSession::ArrivingValues(const std::function<void()>& apply) {
  ++ValuesArriving;
  try {
    CommandChange(apply);
  } catch (...) {
    --ValuesArriving;
    throw;
  }
  --ValuesArriving;
  RedrawSetup();
}

void TSession::FormActivate(const TStartPlaces& places) {
  ActivateDiagram();
  ActivateUnits();
  ActivateCatFile(places);
}

void TSession::ActivateDiagram() {
  State.Modified = false;
  SizeTo100(State.Catapult.FireSamples);
  State.Catapult.FireCount = 0;
  RedrawSetup();
}

void TSession::ActivateUnits() { State.UnitsIndex = Page.UnitsIndex(); }

void TSession::ActivateCatFile(const TStartPlaces& places) {
  State.ExeDir = places.ExeDir;
  State.IniFileName = SettingsFilePath(State.ExeDir, places.UserConfigDir, places.Portable);
  State.CatFileName = ReadCatFileName(State.IniFileName, places.SampleFolder);
  // A file named on the command line takes the remembered one's place; one
  // that cannot be read, or holds no catapult, says so, and the remembered
  // one is loaded instead.
  if (!StartFile.empty()) {
    if (!IsReadableFile(StartFile))
      Prompts.ShowError("Unable to read " + StartFile + ".");
    else if (TryLoadCatapult(StartFile))
      return;
  }
  if (!IsFile(State.CatFileName) || !TryLoadCatapult(State.CatFileName)) State.CatFileName.clear();
}

void TSession::OpenAtStart(const std::string& path) { StartFile = path; }

void TSession::StartOver(const TStart& start) {
  State.Catapult = start.Catapult;
  State.Picture = start.Picture;
  State.CatFileName.clear();
  State.Modified = false;
  TakeUnitSystem(start.UnitsIndex);
}

void TSession::ParamChanged() {
  EndAnimation();
  State.Catapult.BuildModel(Page);
  State.Catapult.FireCount = 0;
  State.Catapult.FlightCount = 0;
  Presenter.ClearThrowSummary();
  DrawCatapult(TImage::Image2, ClientRect(TImage::Image2));
  State.Modified = true;
}

void TSession::SetupEnter() {
  // The page is first shown before the activation has sized the samples.
  if (State.Catapult.FireSamples.empty()) return;
  if (!Animating()) {
    State.Catapult.FireCount = 0;
    RedrawSetup();
    return;
  }
  // Looking at the page changes nothing of the throw being animated: Image2
  // shows the cocked catapult, then the animation goes on with its own
  // sample index, scale and pens, as it would have without the look.
  const TAnimatedState during = TAnimatedState::Of(State.Catapult, State.Picture);
  try {
    State.Catapult.FireCount = 0;
    RedrawSetup();
  } catch (...) {
    during.PutBack(State.Catapult, State.Picture);
    throw;
  }
  during.PutBack(State.Catapult, State.Picture);
}

void TSession::FireBtnClick() {
  EndAnimation();
  Page.ShowFirePage();
  std::unique_ptr<TThrowProgress> progress = Presenter.StartThrowProgress();
  // What a Cancel puts back: the catapult as it was before Fire!.
  std::optional<TCatapult> before;
  if (progress) before = State.Catapult;
  TThrowListener listener(*this, Pictures.StartThrowView(), std::move(progress));
  TRecordedInputs read(Page);
  // A throw computed whole is summarised, and the converged throw of the
  // same page made, before its replay, which a later command may end.
  std::optional<TThrowSummary> animated, converged;
  listener.WhenComputed = [&] {
    if (!Presenter.ShowsThrowSummary()) return;
    animated = ListComputedThrow(read.Data(State.UnitsIndex));
    if (!animated) return;
    TSetupDataInputs again(read.Data(State.UnitsIndex));
    try {
      converged = ConvergedSummary(again);
    } catch (const EMathError&) {
      // Only the converged throw faulted: the readout is the animated one's.
    }
  };
  try {
    State.Catapult.Fire(read, listener);
  } catch (const TThrowCancelled&) {
    // A command that ran in the progress's events has left the catapult as
    // it wants it; the user's Cancel leaves it as before.
    if (listener.CancelledByUser) State.Catapult = *before;
    return;
  } catch (...) {
    // A fault ends the throw with what was done until then shown.
    listener.Computed();
    throw;
  }
  listener.Computed();
  // A replay that another command ended leaves a throw that is no longer
  // the one shown: only a whole one is read out.
  if (listener.RanToEnd && animated) {
    const TSetupData thrown = read.Data(State.UnitsIndex);
    if (converged)
      Presenter.ShowThrowSummary(*converged, animated, thrown, State.Catapult);
    else
      Presenter.ShowThrowSummary(*animated, std::nullopt, thrown, State.Catapult);
  }
}

std::optional<TThrowSummary> TSession::ListComputedThrow(const TSetupData& thrown) {
  const std::optional<TThrowSummary> summary = SummaryWithoutRangeChange(State.Catapult);
  if (summary) Presenter.ListThrow(*summary, thrown, State.Catapult);
  return summary;
}

void TSession::ResetBtnClick() {
  EndAnimation();
  Presenter.ClearThrowSummary();
  // Image2 shows the beam where the throw left it, Image1 the cocked beam.
  RedrawSetup();
  State.Catapult.FireCount = 0;
  const bool thrown = State.Catapult.FlightCount > 0;
  State.Catapult.FlightCount = 0;
  if (thrown) DrawCatapult(TImage::Image1, State.Picture.AnimRect);
}

void TSession::DrawCatapult(TImage image, const TIntRect& rect) {
  TDrawing drawing;
  const TDiagramTarget target{rect, Pictures.ImageWidth(image), Pictures.ImageHeight(image),
                              image == TImage::Image2};
  try {
    velmora::DrawCatapult(State.Catapult, State.Picture, target, drawing);
  } catch (...) {
    // What was drawn before the fault stays drawn, and is shown.
    Pictures.PaintImage(image, drawing);
    throw;
  }
  Pictures.PaintImage(image, drawing);
}

void TSession::RedrawSetup() {
  State.Catapult.BuildModel(Page);
  DrawCatapult(TImage::Image2, ClientRect(TImage::Image2));
}

void TSession::EndAnimation() {
  for (TThrowListener* listener : RunningThrows) listener->End();
}

void TSession::UnitsGrpClick() {
  EndAnimation();
  const int32_t selected = Page.UnitsIndex();
  // The readout's units are the system's: it is cleared with any change of
  // them, converted or relabelled.
  if (selected != State.UnitsIndex) Presenter.ClearThrowSummary();
  if (selected != State.UnitsIndex && Prompts.AskYesNo("Convert current values?")) {
    // Relabelled before the last redraw, so a catapult that faults in the
    // new units still counts in them.
    ArrivingValues([&] {
      ConvertUnits(State.UnitsIndex, selected, Page, Page);
      TakeUnitSystem(selected);
    });
  } else {
    TakeUnitSystem(selected);
  }
}

void TSession::SaveBtnClick() {
  const std::optional<std::string> path = Prompts.ChooseCatapultToSave();
  if (!path) return;
  SaveCatapultAs(*path);
}

void TSession::LoadBtnClick() {
  const std::optional<std::string> path = Prompts.ChooseCatapultToLoad();
  if (!path) return;
  LoadCatapult(*path);
}

void TSession::SaveCatapult() { SaveCatapultAs(State.CatFileName); }

void TSession::SaveCatapultAs(const std::string& path) {
  WriteCatapult(path, Page, Page.DecimalSeparator());
  State.CatFileName = path;
  State.Modified = false;
  ShowCatFileName();
  RememberCatFile();
}

void TSession::LoadCatapult(const std::string& path) { TryLoadCatapult(path); }

bool TSession::TryLoadCatapult(const std::string& path) {
  if (const std::string why = WhyNoCatapult(ReadFileText(path)); !why.empty()) {
    Prompts.ShowError(path + " holds no catapult (" + why + "), so it was not loaded.");
    return false;
  }
  // Read again once the question before it is answered: its save may be to
  // path.
  LoadCatapultFrom(path, [&] { return TIniReader::FromFile(path); });
  return true;
}

void TSession::LoadCatapult(const std::string& path, const TIniReader& contents) {
  LoadCatapultFrom(path, [&] { return contents; });
}

// The question before a load, and the save it may ask for; false when the
// load is not to take place.
bool TSession::SaveFirst() {
  if (!State.Modified) return true;
  switch (Prompts.AskYesNoCancel("Save current catapult first?")) {
    case TAnswer::Cancel:
      return false;
    case TAnswer::Yes: {
      // With no current file, or one that no longer holds a catapult, the
      // user names one; declining that keeps the changes, so the load does
      // not take place either.
      if (State.CatFileName.empty() || !WhyNoCatapult(ReadFileText(State.CatFileName)).empty()) {
        const std::optional<std::string> target = Prompts.ChooseCatapultToSave();
        if (!target) return false;
        SaveCatapultAs(*target);
      } else {
        SaveCatapult();
      }
      return true;
    }
    case TAnswer::No:
      return true;
  }
  return true;
}

void TSession::LoadCatapultFrom(const std::string& path,
                                const std::function<TIniReader()>& contents) {
  if (!SaveFirst()) return;
  EndAnimation();
  Presenter.ClearThrowSummary();
  State.CatFileName = path;
  ShowCatFileName();
  TLoadSink fields(*this);
  const TIniReader ini = contents();
  const char separator = Page.DecimalSeparator();
  // Said also when a fault on the way ends the load.
  const std::vector<TUnreadValue> unread = UnreadValues(ini, separator);
  try {
    ArrivingValues([&] { ReadCatapult(ini, fields, separator); });
    RememberCatFile();
  } catch (...) {
    SayUnread(path, unread);
    throw;
  }
  State.Modified = false;
  SayUnread(path, unread);
}

// The values a load could not read, in one message after it.
void TSession::SayUnread(const std::string& path, const std::vector<TUnreadValue>& unread) {
  if (unread.empty()) return;
  std::string text = "Not every value of " + path + " could be read:";
  for (const TUnreadValue& u : unread)
    text += "\n" + UnreadValueText(u) + "; its default " + u.Default + " was loaded.";
  Prompts.ShowMessage(text);
}

void TSession::RememberCatFile() {
  // Without a settings file (velmora-run) there is nothing to remember in.
  if (!State.IniFileName.empty()) WriteCatFileName(State.IniFileName, State.CatFileName);
}

// The entries now count in system index: its unit names and the captions
// built from them.
void TSession::TakeUnitSystem(int32_t index) {
  const TUnitNames& names = UnitNames(index);
  State.UnitsIndex = index;
  State.LengthUnit = names.LengthUnit;
  State.MassUnit = names.MassUnit;
  State.ForceUnit = names.ForceUnit;
  Page.ShowUnitCaptions(index);
}

void TSession::ShowCatFileName() { Page.ShowCatFileName(State.CatFileName); }

TIntRect TSession::ClientRect(TImage image) {
  return {0, 0, Pictures.ImageWidth(image), Pictures.ImageHeight(image)};
}

}  // namespace velmora
