/*
 * Loads and throws a catapult with no window. The throw sends its lines to a listener that is also
 * the view the animation writes to, so both fill the two vectors of one listing. Loading draws the
 * Setup diagram before and after the file is applied, on the same catapult and values that are
 * then thrown, so the load comes first and the throw second.
 */
#include "ThrowListing.h"

#include <exception>

#include "CatapultDiagram.h"
#include "CatapultFile.h"
#include "CommandError.h"
#include "MathError.h"
#include "ResultsAnimation.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr int kImage2Width = 513, kImage2Height = 169;

// The two panes, filled by the throw and by an animation that paints nothing
// and never pauses.
class TPanes final : public TFireListener, public TAnimationView {
 public:
  TPanes(TCatapult& catapult, TAnimationSettings settings, TThrowListing& listing)
      : catapult_(catapult), settings_(std::move(settings)), listing_(listing) {}

  void AddFiringLine(const std::string& line) override { listing_.Firing.push_back(line); }
  void AddFlightLine(const std::string& line) override { listing_.Flight.push_back(line); }
  void AnimateResults() override { velmora::AnimateResults(catapult_, *this, settings_); }

  // Drops the lines gathered so far, the throw's own included, so the listing holds how the pane
  // stands at the end.
  void ClearPane(TPane pane) override { Pane(pane).clear(); }
  void AppendLine(TPane pane, const std::string& line) override { Pane(pane).push_back(line); }
  void RepaintNow() override {}
  void PaintDrawing(const TDrawing&) override {}
  bool AnimationDelay() override { return true; }

 private:
  std::vector<std::string>& Pane(TPane pane) {
    return pane == TPane::Firing ? listing_.Firing : listing_.Flight;
  }

  TCatapult& catapult_;
  TAnimationSettings settings_;
  TThrowListing& listing_;
};

// The Setup page's diagram, which settles the scale the animation starts
// its fit from.
void DrawSetupDiagram(TCatapult& catapult, TSetupValues& values) {
  TDrawing drawing;
  catapult.FireCount = 0;
  catapult.BuildModel(values);
  DrawCatapult(catapult,
               {{0, 0, kImage2Width, kImage2Height}, kImage2Width, kImage2Height, true},
               drawing);
}

// A floating-point fault ends the drawing but not the load; other exceptions pass through.
void DrawSetupDiagramAsShown(TCatapult& catapult, TSetupValues& values) {
  try {
    DrawSetupDiagram(catapult, values);
  } catch (const EMathError&) {
  }
}

}  // namespace

void LoadAsTheWindowDoes(TCatapult& catapult, TSetupValues& values, const TIniReader& ini) {
  SizeTo100(catapult.FireSamples);
  DrawSetupDiagramAsShown(catapult, values);
  ReadCatapult(ini, values, values.Separator);
  DrawSetupDiagramAsShown(catapult, values);
}

TThrowListing ListThrow(TCatapult& catapult, TSetupValues& values) {
  TThrowListing listing;
  TAnimationSettings settings;
  settings.LengthUnit = std::string(UnitNames(values.UnitsIndex()).LengthUnit);
  settings.Separator = values.Separator;
  // The panes write straight into listing, so the lines that came before a fault are kept beside
  // its error.
  TPanes panes(catapult, settings, listing);
  try {
    catapult.Fire(values, panes);
  } catch (const std::exception& error) {
    listing.Error = CommandErrorText(error);
  }
  return listing;
}

}  // namespace velmora
