#include "SilentWindow.h"

#include <cfenv>

#include "Units.h"

namespace velmora {
namespace {

// Image1's and Image2's designed sizes.
constexpr int32_t kImage1Width = 567, kImage1Height = 233;
constexpr int32_t kImage2Width = 513, kImage2Height = 169;

// The panes of one throw; an animation that paints nothing and never pauses.
class TListedThrow final : public TThrowView {
 public:
  TListedThrow(TThrowListing& listing, std::stop_token stop)
      : Listing(listing), Stop(std::move(stop)) {}
  void End() override {}
  void ClearPane(TPane pane) override { Pane(pane).clear(); }
  void AppendLine(TPane pane, const std::string& line) override { Pane(pane).push_back(line); }
  void RepaintNow() override {}
  void PaintDrawing(const TDrawing&) override {}
  // Returns at once instead of pausing, so a replay runs at full speed; false, once a stop is
  // requested, ends it.
  bool AnimationDelay() override { return !Stop.stop_requested(); }

 private:
  std::vector<std::string>& Pane(TPane pane) {
    return pane == TPane::Firing ? Listing.Firing : Listing.Flight;
  }
  TThrowListing& Listing;
  std::stop_token Stop;
};

// A watched throw's computation: its share done handed on at each sample,
// ended once a stop is requested.
class TWatchedThrow final : public TThrowProgress {
 public:
  TWatchedThrow(std::stop_token stop, std::function<void(long double)> progress)
      : Stop(std::move(stop)), Progress(std::move(progress)) {}
  bool Continue(long double done) override {
    if (Progress) {
      // Whatever the watcher does, the throw's fault flags are as they were.
      std::fenv_t state;
      std::fegetenv(&state);
      Progress(done);
      // Restores the whole environment, so flags the watcher raised are dropped and those the
      // throw had already raised survive.
      std::fesetenv(&state);
    }
    return !Stop.stop_requested();
  }

 private:
  std::stop_token Stop;
  std::function<void(long double)> Progress;
};

}  // namespace

// Members are initialised in their declared order, not this list's: Start runs commands on
// Session, so it must be declared after it.
TSilentWindow::TSilentWindow(char separator)
    : Values(separator), Session(*this, *this, *this, *this), StartValues(Values), Start([this] {
        Session.Guarded([this] { Session.ActivateDiagram(); });
        Session.ActivateUnits();
        return Session.Started();
      }()) {}

void TSilentWindow::Restart() {
  // Assigned whole rather than through the setters below, so no change handler runs against a
  // half-restored page.
  Values = StartValues;
  Session.StartOver(Start);
  LastError.clear();
  Watch({}, nullptr);
}

void TSilentWindow::Load(const std::string& path, const TIniReader& contents) {
  Session.Guarded([&] { Session.LoadCatapult(path, contents); });
  LastError.clear();  // the window's box; the throw meets the fault again
}

TThrowListing TSilentWindow::Fire() {
  TThrowListing listing;
  // StartThrowView dereferences Listing, so a replay may start only while this command runs.
  Listing = &listing;
  Session.Guarded([this] { Session.FireBtnClick(); });
  Listing = nullptr;
  listing.Error = LastError;
  // Drops one closing stop: "Overflow." is listed as "Overflow".
  if (!listing.Error.empty() && listing.Error.back() == '.') listing.Error.pop_back();
  LastError.clear();
  return listing;
}

void TSilentWindow::SetEntryValue(TEntry entry, long double value) {
  // The comparison is by text, so a new value that reads the same as the old raises no change.
  const std::string before = Values.Text(entry);
  Values.SetEntryValue(entry, value);
  // The beam mass raises nothing, as its field in the window.
  if (Values.Text(entry) != before && entry != TEntry::BeamMass)
    Session.Guarded([this] { Session.ParamChanged(); });
}

void TSilentWindow::SetSpringDrive(bool spring) {
  const bool changed = Values.Spring != spring;
  Values.SetSpringDrive(spring);
  if (changed) Session.Guarded([this] { Session.ParamChanged(); });
}

void TSilentWindow::SetAddedDrives(const std::vector<TAddedDrive>& drives) {
  const bool changed = Values.Added != drives;
  Values.SetAddedDrives(drives);
  if (changed) Session.Guarded([this] { Session.ParamChanged(); });
}

void TSilentWindow::SetFiringWeights(bool weights) {
  const bool changed = Values.Weights != weights;
  Values.SetFiringWeights(weights);
  if (changed) Session.Guarded([this] { Session.ParamChanged(); });
}

void TSilentWindow::SetDragLaw(TDragLaw law) {
  const bool changed = Values.Drag != law;
  Values.SetDragLaw(law);
  if (changed) Session.Guarded([this] { Session.ParamChanged(); });
}

void TSilentWindow::SetBeamShape(TBeamShape shape) {
  const bool changed = Values.Shape != shape;
  Values.SetBeamShape(shape);
  if (changed) Session.Guarded([this] { Session.ParamChanged(); });
}

void TSilentWindow::SetUnitsIndex(int32_t index) {
  // An index out of range is ignored, and so is the current one, which would otherwise run the
  // click with nothing to convert.
  if (index < 0 || index >= kUnitSystemCount || index == Values.Units) return;
  Values.SetUnitsIndex(index);
  Session.Guarded([this] { Session.UnitsGrpClick(); });
}

int32_t TSilentWindow::ImageWidth(TImage image) {
  return image == TImage::Image1 ? kImage1Width : kImage2Width;
}

int32_t TSilentWindow::ImageHeight(TImage image) {
  return image == TImage::Image1 ? kImage1Height : kImage2Height;
}

std::unique_ptr<TThrowView> TSilentWindow::StartThrowView() {
  return std::make_unique<TListedThrow>(*Listing, WatchStop);
}

void TSilentWindow::Watch(std::stop_token stop, std::function<void(long double)> progress) {
  WatchStop = std::move(stop);
  WatchProgress = std::move(progress);
}

std::unique_ptr<TThrowProgress> TSilentWindow::StartThrowProgress() {
  // With neither a token that can stop nor a function to tell, the computation goes unwatched.
  if (!WatchStop.stop_possible() && !WatchProgress) return nullptr;
  return std::make_unique<TWatchedThrow>(WatchStop, WatchProgress);
}

}  // namespace velmora
