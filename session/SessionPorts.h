#pragma once
// What a session needs of whoever shows it: the Setup page as values in and
// out, the two pictures and the animation, what is shown of a throw besides
// its replay, and the questions it asks. The
// window implements these with its widgets; velmora-run with plain values,
// a silent view and scripted answers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Catapult.h"
#include "DesignedSetup.h"
#include "Drawing.h"
#include "ResultsAnimation.h"
#include "SetupPage.h"
#include "ThrowSummary.h"

namespace velmora {

// The Setup page itself, read and written one value at a time as a load or
// a conversion reaches it. Unlike the plain values of TSetupValues, a write
// here is an event of the window: a written entry or drive raises its change
// handler there and then, as the window's fields do, and a unit system set
// selects its item of the units group, whose click runs there and then.
class TSetupPageView : public TSetupSource, public TSetupSink {
 public:
  // The unit-bearing captions of a system (UnitCaptions).
  virtual void ShowUnitCaptions(int32_t index) = 0;
  // The status strip's "Current Catapult - " and the path.
  virtual void ShowCatFileName(const std::string& path) = 0;
  virtual void ShowFirePage() = 0;
  // The separator numbers are typed, shown and stored with.
  virtual char DecimalSeparator() = 0;
};

enum class TImage { Image1, Image2 };  // the Fire! page's, the Setup page's

// A throw's replay as it is shown: the panes, Image1 and the pause. End()
// cuts the pause under way short, and makes the next one end the replay.
class TThrowView : public TAnimationView {
 public:
  virtual void End() = 0;
};

// A throw's computation as it goes, for one that takes long: shown, with a
// way to cancel it, once it has taken long enough to be noticed.
class TThrowProgress {
 public:
  virtual ~TThrowProgress() = default;
  // At each sample, with the share of the computation done (0 to 1); false
  // when the user cancelled. The floating-point state is as it was on
  // return.
  virtual bool Continue(long double done) = 0;
};

class TPictureView {
 public:
  virtual ~TPictureView() = default;
  virtual int32_t ImageWidth(TImage image) = 0;
  virtual int32_t ImageHeight(TImage image) = 0;
  // Paints the drawing over what the image holds, and shows it.
  virtual void PaintImage(TImage image, const TDrawing& drawing) = 0;
  virtual std::unique_ptr<TThrowView> StartThrowView() = 0;
};

// What is shown of a throw besides its replay: its progress while it is
// computed, the list of whole throws it joins and the readout of its answer.
// Each is handed what it shows: the summary, the Setup page as that throw
// read it (in its unit system) and the catapult holding the throw, its
// model and samples; nothing of the session's own state.
class TThrowPresenter {
 public:
  virtual ~TThrowPresenter() = default;
  // The progress of a throw's computation; nothing where none is shown.
  virtual std::unique_ptr<TThrowProgress> StartThrowProgress() = 0;
  // Whether the throw's summary is shown at all: the readout's answer costs
  // a converged throw besides, which a view without a readout is spared.
  virtual bool ShowsThrowSummary() = 0;
  // A throw computed whole, before its replay, summarised, to compare it
  // with others.
  virtual void ListThrow(const TThrowSummary& summary, const TSetupData& thrown,
                         const TCatapult& catapult) = 0;
  // The readout once the replay has run to its end: the answer, the
  // converged throw of the same page, with the listed summary of the
  // animated throw (the one catapult holds) beside it to compare; absent
  // when the converged throw faulted and the answer is the animated throw's
  // own.
  virtual void ShowThrowSummary(const TThrowSummary& answer,
                                const std::optional<TThrowSummary>& animated,
                                const TSetupData& thrown, const TCatapult& catapult) = 0;
  // The end of the readout when the throw is cleared (Cock it, a change of
  // the catapult, the next Fire!).
  virtual void ClearThrowSummary() = 0;
};

enum class TAnswer { Yes, No, Cancel };

// The modal questions, messages and file dialogs, in plain strings; paths in
// the file system's own bytes.
class TSessionPrompts {
 public:
  virtual ~TSessionPrompts() = default;
  virtual bool AskYesNo(const std::string& question) = 0;
  virtual TAnswer AskYesNoCancel(const std::string& question) = 0;
  // A message with an OK button, waited for: what a command that went on
  // wants the user to know.
  virtual void ShowMessage(const std::string& text) = 0;
  // The box that ends a command which failed; the text ends with its stop.
  virtual void ShowError(const std::string& text) = 0;
  // "Load Catapult"'s and "Save Catapult"'s dialogs; nothing when cancelled.
  virtual std::optional<std::string> ChooseCatapultToLoad() = 0;
  virtual std::optional<std::string> ChooseCatapultToSave() = 0;
};

}  // namespace velmora
