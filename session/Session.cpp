#include "Session.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "CatapultDiagram.h"
#include "CatapultFile.h"
#include "CommandError.h"
#include "MathError.h"
#include "SettingsFile.h"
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

}  // namespace

// One throw as it is shown: the result-code lines go into the panes, and the
// replay into the throw's view. Counts as running while it exists.
class TSession::TThrowListener final : public TFireListener {
 public:
  TThrowListener(TSession& session, std::unique_ptr<TThrowView> view)
      : Session(session), View(std::move(view)) {
    Session.RunningThrows.push_back(View.get());
  }
  ~TThrowListener() override { std::erase(Session.RunningThrows, View.get()); }
  TThrowListener(const TThrowListener&) = delete;
  TThrowListener& operator=(const TThrowListener&) = delete;

  void AddFiringLine(const std::string& line) override { View->AppendLine(TPane::Firing, line); }
  void AddFlightLine(const std::string& line) override { View->AppendLine(TPane::Flight, line); }
  void AnimateResults() override {
    TAnimationSettings settings;
    settings.ImageWidth = Session.Pictures.ImageWidth(TImage::Image1);
    settings.ImageHeight = Session.Pictures.ImageHeight(TImage::Image1);
    settings.LengthUnit = Session.LengthUnit;
    settings.Separator = Session.Page.DecimalSeparator();
    velmora::AnimateResults(Session.Catapult, Session.Picture, *View, settings);
  }

 private:
  TSession& Session;
  std::unique_ptr<TThrowView> View;
};

// A load's values on their way to the Setup page: the unit system is taken
// first and then selected, so the selection's click finds nothing to convert
// and only relabels.
class TSession::TLoadSink final : public TSetupSink {
 public:
  explicit TLoadSink(TSession& session) : Session(session) {}
  void SetUnitsIndex(int32_t index) override {
    Session.UnitsIndex = index;
    Session.CommandChange([&] { Session.Page.SelectUnitsItem(index); });
  }
  void SetEntryValue(TEntry entry, long double value) override {
    Session.Page.SetEntryValue(entry, value);
  }
  void SetSpringDrive(bool spring) override { Session.Page.SetSpringDrive(spring); }
  void SetSpinValue(TSpin spin, int32_t value) override { Session.Page.SetSpinValue(spin, value); }

 private:
  TSession& Session;
};

TSession::TSession(TSetupPageView& page, TPictureView& pictures, TSessionPrompts& prompts)
    : Page(page), Pictures(pictures), Prompts(prompts) {}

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
  Modified = false;
  SizeTo100(Catapult.FireSamples);
  Catapult.FireCount = 0;
  RedrawSetup();
}

void TSession::ActivateUnits() { UnitsIndex = Page.UnitsIndex(); }

void TSession::ActivateCatFile(const TStartPlaces& places) {
  ExeDir = places.ExeDir;
  IniFileName = SettingsFilePath(ExeDir, places.UserConfigDir, places.Portable);
  CatFileName = ReadCatFileName(IniFileName, places.SampleFolder);
  // A file named on the command line takes the remembered one's place; one
  // that cannot be read says so, and the remembered one is loaded instead.
  if (!StartFile.empty()) {
    if (IsReadableFile(StartFile)) {
      LoadCatapult(StartFile);
      return;
    }
    Prompts.ShowError("Unable to read " + StartFile + ".");
  }
  if (IsFile(CatFileName))
    LoadCatapult(CatFileName);
  else
    CatFileName.clear();
}

void TSession::OpenAtStart(const std::string& path) { StartFile = path; }

void TSession::ParamChanged() {
  EndAnimation();
  Catapult.BuildModel(Page);
  Catapult.FireCount = 0;
  Catapult.FlightCount = 0;
  DrawCatapult(TImage::Image2, ClientRect(TImage::Image2));
  Modified = true;
}

void TSession::SetupEnter() {
  // The page is first shown before the activation has sized the samples.
  if (Catapult.FireSamples.empty()) return;
  if (!Animating()) {
    Catapult.FireCount = 0;
    RedrawSetup();
    return;
  }
  // Looking at the page changes nothing of the throw being animated: Image2
  // shows the cocked catapult, then the animation goes on with its own
  // sample index, scale and pens, as it would have without the look.
  const TAnimatedState during = TAnimatedState::Of(Catapult, Picture);
  try {
    Catapult.FireCount = 0;
    RedrawSetup();
  } catch (...) {
    during.PutBack(Catapult, Picture);
    throw;
  }
  during.PutBack(Catapult, Picture);
}

void TSession::FireBtnClick() {
  EndAnimation();
  Page.ShowFirePage();
  TThrowListener listener(*this, Pictures.StartThrowView());
  Catapult.Fire(Page, listener);
}

void TSession::ResetBtnClick() {
  EndAnimation();
  // Image2 shows the beam where the throw left it, Image1 the cocked beam.
  RedrawSetup();
  Catapult.FireCount = 0;
  const bool thrown = Catapult.FlightCount > 0;
  Catapult.FlightCount = 0;
  if (thrown) DrawCatapult(TImage::Image1, Picture.AnimRect);
}

void TSession::DrawCatapult(TImage image, const TIntRect& rect) {
  TDrawing drawing;
  const TDiagramTarget target{rect, Pictures.ImageWidth(image), Pictures.ImageHeight(image),
                              image == TImage::Image2};
  try {
    velmora::DrawCatapult(Catapult, Picture, target, drawing);
  } catch (...) {
    // What was drawn before the fault stays drawn, and is shown.
    Pictures.PaintImage(image, drawing);
    throw;
  }
  Pictures.PaintImage(image, drawing);
}

void TSession::RedrawSetup() {
  Catapult.BuildModel(Page);
  DrawCatapult(TImage::Image2, ClientRect(TImage::Image2));
}

void TSession::EndAnimation() {
  for (TThrowView* view : RunningThrows) view->End();
}

void TSession::UnitsGrpClick() {
  EndAnimation();
  const int32_t selected = Page.UnitsIndex();
  if (selected != UnitsIndex && Prompts.AskYesNo("Convert current values?")) {
    TLoadSink fields(*this);
    // Relabelled before the last redraw, so a catapult that faults in the
    // new units still counts in them.
    ArrivingValues([&] {
      ConvertUnits(UnitsIndex, selected, Page, fields);
      TakeUnitSystem(selected);
    });
  } else {
    TakeUnitSystem(selected);
  }
}

void TSession::SaveBtnClick() {
  const std::optional<std::string> path = Prompts.ChooseCatapultToSave();
  if (!path) return;
  CatFileName = *path;
  SaveCatapult();
}

void TSession::LoadBtnClick() {
  const std::optional<std::string> path = Prompts.ChooseCatapultToLoad();
  if (!path) return;
  LoadCatapult(*path);
}

void TSession::SaveCatapult() {
  WriteCatapult(CatFileName, Page, Page.DecimalSeparator());
  Modified = false;
  RememberCatFile();
  ShowCatFileName();
}

void TSession::LoadCatapult(const std::string& path) {
  // Read once the question before it is answered: its save may be to path.
  LoadCatapultFrom(path, [&] { return TIniReader::FromFile(path); });
}

void TSession::LoadCatapult(const std::string& path, const TIniReader& contents) {
  LoadCatapultFrom(path, [&] { return contents; });
}

void TSession::LoadCatapultFrom(const std::string& path,
                                const std::function<TIniReader()>& contents) {
  if (Modified) {
    switch (Prompts.AskYesNoCancel("Save current catapult first?")) {
      case TAnswer::Cancel:
        return;
      case TAnswer::Yes:
        // With no current file the user names one; declining that keeps
        // the changes, so the load does not take place either.
        if (CatFileName.empty()) {
          const std::optional<std::string> target = Prompts.ChooseCatapultToSave();
          if (!target) return;
          CatFileName = *target;
        }
        SaveCatapult();
        break;
      case TAnswer::No:
        break;
    }
  }
  EndAnimation();
  CatFileName = path;
  ShowCatFileName();
  TLoadSink fields(*this);
  const TIniReader ini = contents();
  ArrivingValues([&] { ReadCatapult(ini, fields, Page.DecimalSeparator()); });
  RememberCatFile();
  Modified = false;
}

void TSession::RememberCatFile() {
  // Without a settings file (velmora-run) there is nothing to remember in.
  if (!IniFileName.empty()) WriteCatFileName(IniFileName, CatFileName);
}

// The entries now count in system index: its unit names and the captions
// built from them.
void TSession::TakeUnitSystem(int32_t index) {
  const TUnitNames& names = UnitNames(index);
  UnitsIndex = index;
  LengthUnit = names.LengthUnit;
  MassUnit = names.MassUnit;
  ForceUnit = names.ForceUnit;
  Page.ShowUnitCaptions(index);
}

void TSession::ShowCatFileName() { Page.ShowCatFileName(CatFileName); }

TIntRect TSession::ClientRect(TImage image) {
  return {0, 0, Pictures.ImageWidth(image), Pictures.ImageHeight(image)};
}

}  // namespace velmora
