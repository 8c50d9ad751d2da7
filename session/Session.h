#pragma once
// One catapult being worked on, as the window and velmora-run both hold it:
// the catapult and its throw, the picture state, the current file, whether
// it changed, the unit system, and the rules by which commands nest. The
// window's handlers each call one operation here; so does velmora-run, on a
// silent view.
//
// Commands nest: the animation's pause lets any command run, and a command
// that writes the Setup page raises that page's change handlers inside
// itself. The rules:
// - a handler runs inside Guarded, which ends it at its first error and
//   shows that error's box, once;
// - a change raised by a command's own change (CommandChange) is that
//   command's: its error ends the command, whose guard shows it;
// - values that arrive one by one (ArrivingValues: a load, a conversion) are
//   judged by the state they end in: a floating-point fault on the way is
//   dropped, and the final redraw meets the end state's own;
// - every command that changes the catapult, the samples or the unit system
//   ends a running animation first (EndAnimation); showing a page does not.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Catapult.h"
#include "CatapultFile.h"
#include "IniFile.h"
#include "PictureState.h"
#include "SessionPorts.h"

namespace velmora {

// Where a start finds its settings file and its first catapult.
struct TStartPlaces {
  std::string ExeDir;         // the program's folder, with its separator
  std::string UserConfigDir;  // the settings' place when ExeDir is not writable
  std::string SampleFolder;   // the folder of Sample.cat, with its separator
  // A copy of its own (the build tree, a portable folder), not installed.
  bool Portable = true;
};

class TSession {
 public:
  TSession(TSetupPageView& page, TPictureView& pictures, TThrowPresenter& presenter,
           TSessionPrompts& prompts);
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Runs a handler body by the rules above. Nothing escapes it.
  void Guarded(const std::function<void()>& body);
  void CommandChange(const std::function<void()>& change);
  void ArrivingValues(const std::function<void()>& apply);

  // The window's first activation, in its three steps. velmora-run takes the
  // first two: it has no settings file and no remembered catapult.
  void FormActivate(const TStartPlaces& places);
  void ActivateDiagram();
  void ActivateUnits();
  void ActivateCatFile(const TStartPlaces& places);
  // The catapult file the activation loads in place of the remembered one.
  void OpenAtStart(const std::string& path);

  void ParamChanged();
  void SetupEnter();
  void ResetBtnClick();
  void FireBtnClick();
  void SaveBtnClick();
  void LoadBtnClick();
  void UnitsGrpClick();
  // Writes the catapult to CatFileName.
  void SaveCatapult();
  // Writes the catapult to path, which becomes the current file once it is
  // written: the file shown is always the file saved to.
  void SaveCatapultAs(const std::string& path);
  // A file that holds no catapult (binary, too big, not one key of ours) is
  // said and not loaded: it never becomes the current or remembered file.
  void LoadCatapult(const std::string& path);
  // The same, with the file's contents already read.
  void LoadCatapult(const std::string& path, const TIniReader& contents);
  void RememberCatFile();

  // Draws the catapult into image for rect, and shows what was drawn, also
  // when a fault cut it short.
  void DrawCatapult(TImage image, const TIntRect& rect);
  // BuildModel, then the Setup page's diagram into Image2.
  void RedrawSetup();
  // Ends every running animation at the frame it is at; its listings stay.
  void EndAnimation();
  bool Animating() const { return !RunningThrows.empty(); }

  // What the session holds once activated without a settings file (the
  // first two steps of the activation), and the way back to it between
  // commands: the same session then starts over as one made anew would.
  struct TStart {
    TCatapult Catapult;
    TPictureState Picture;
    int32_t UnitsIndex;
  };
  TStart Started() const { return {State.Catapult, State.Picture, State.UnitsIndex}; }
  void StartOver(const TStart& start);

  // What the commands have left; only they change it.
  const TCatapult& Catapult() const { return State.Catapult; }
  const TPictureState& Picture() const { return State.Picture; }
  const std::string& CatFileName() const { return State.CatFileName; }
  // The catapult has changed since the start, the last save or the last load.
  bool Modified() const { return State.Modified; }
  // The unit system the entries hold their values in, and its names.
  int32_t UnitsIndex() const { return State.UnitsIndex; }
  const std::string& LengthUnit() const { return State.LengthUnit; }
  const std::string& MassUnit() const { return State.MassUnit; }
  const std::string& ForceUnit() const { return State.ForceUnit; }
  // The program's folder and the settings file; empty until the activation
  // (velmora-run has none).
  const std::string& ExeDir() const { return State.ExeDir; }
  const std::string& IniFileName() const { return State.IniFileName; }

 private:
  class TThrowListener;
  class TLoadSink;

  // The summary of the throw the catapult holds, listed with the page it
  // was thrown from; none for a throw whose summary faults.
  std::optional<TThrowSummary> ListComputedThrow(const TSetupData& thrown);

  bool TryLoadCatapult(const std::string& path);
  void LoadCatapultFrom(const std::string& path, const std::function<TIniReader()>& contents);
  bool SaveFirst();
  void SayUnread(const std::string& path, const std::vector<TUnreadValue>& unread);
  void TakeUnitSystem(int32_t index);
  void ShowCatFileName();
  TIntRect ClientRect(TImage image);

  struct TState {
    TCatapult Catapult;
    TPictureState Picture;
    std::string CatFileName;
    bool Modified = false;
    int32_t UnitsIndex = 0;
    std::string LengthUnit = "m", MassUnit = "kg", ForceUnit = "Newtons";
    std::string ExeDir, IniFileName;
  };
  TState State;

  TSetupPageView& Page;
  TPictureView& Pictures;
  TThrowPresenter& Presenter;
  TSessionPrompts& Prompts;
  std::string StartFile;

  // The throws being replayed, innermost last.
  std::vector<TThrowListener*> RunningThrows;
  int OwnChanges = 0;
  int ValuesArriving = 0;
  std::exception_ptr PendingError;
};

}  // namespace velmora
