/*
 * Works out any frame of a kept throw on demand by running the animation's pieces into a collector
 * instead of a window. The constructor fits the scale and counts the frames; StateBefore draws
 * firing frames in order until the state wanted is known, FlightStart builds the backdrop on top
 * of the last of them, and both results are cached. Drawing changes the kept catapult's FireCount,
 * so code that needs the full count sets it back from Firing first.
 */
#include "ThrowPlayback.h"

#include <algorithm>
#include <iterator>

#include "MathError.h"
#include "PixelArithmetic.h"

namespace velmora {
namespace {

// Keeps what a piece of a frame shows; a pane's clearing is the frame's
// business, not the piece's.
class TCollected final : public TAnimationView {
 public:
  std::vector<TDrawing> Drawings;
  std::vector<std::string> Lines;

  void ClearPane(TPane) override {}
  void AppendLine(TPane, const std::string& line) override { Lines.push_back(line); }
  void RepaintNow() override {}
  void PaintDrawing(const TDrawing& drawing) override { Drawings.push_back(drawing); }
  bool AnimationDelay() override { return true; }
};

}  // namespace

TThrowPlayback::TThrowPlayback(const TCatapult& thrown, const TPictureState& picture,
                               const TAnimationSettings& settings)
    : Catapult(thrown), Shown(settings), Firing(thrown.FireCount) {
  TPictureState fitted = picture;
  try {
    // The fit writes to a copy; on a fault Reach stays 0 and Before stays empty, so there are no
    // frames to ask for.
    Extent = FitResultsPicture(Catapult, fitted, Shown);
  } catch (const EMathError&) {
    return;  // no frame at all, as in the animation
  }
  Before.push_back(fitted);
  Reach = Firing + Catapult.FlightCount;
  TCollected lines;
  // Counted on the first sample, since the drive decides it alike for the others: one line, or two
  // with a spring.
  if (Firing > 0) ListFiringSample(Catapult, 1, lines, Shown);
  LinesPerFiring = static_cast<int32_t>(lines.Lines.size());
  TCollected summary;
  Catapult.FireCount = Firing;
  ListSummary(Catapult, summary, Shown);
  Summary = std::move(summary.Lines);
}

const TPictureState& TThrowPlayback::StateBefore(int32_t i) {
  // Before[n] is the state after frame n. With two states held and i = 4, frames 2 and 3 are
  // drawn. The returned reference may not survive the next push_back, so callers copy the state.
  while (static_cast<int32_t>(Before.size()) < i) {
    const int32_t frame = static_cast<int32_t>(Before.size());
    TPictureState after = Before.back();
    TCollected ignored;
    try {
      DrawFiringFrame(Catapult, after, Extent, frame, ignored, Shown);
    } catch (const EMathError&) {
      Reach = std::min(Reach, frame - 1);
      throw;
    }
    Before.push_back(after);
  }
  return Before[i - 1];
}

const TThrowPlayback::TFlightStart& TThrowPlayback::FlightStart() {
  if (Flight) return *Flight;
  TFlightStart start{StateBefore(Firing + 1), {}, {}};
  TCollected backdrop;
  // An earlier frame drawn again may have left FireCount lower, and the backdrop shows the
  // catapult at FireCount.
  Catapult.FireCount = Firing;
  try {
    start.Origin = ShowFlightBackdrop(Catapult, start.Picture, Extent, backdrop, Shown);
  } catch (const EMathError&) {
    Reach = std::min(Reach, Firing);
    throw;
  }
  start.Backdrop = std::move(backdrop.Drawings);
  Flight = std::move(start);
  return *Flight;
}

std::vector<TDrawing> TThrowPlayback::PictureChange(int32_t shown, int32_t k) {
  try {
    return FramePicture(shown, k);
  } catch (const EMathError&) {
    // The frames before it were shown, or were worked out on the way.
    Reach = std::min(Reach, k - 1);
    throw;
  }
}

std::vector<TDrawing> TThrowPlayback::FramePicture(int32_t shown, int32_t k) {
  if (!IsFlightFrame(k)) {
    // A firing frame's diagram clears the whole image first.
    TPictureState state = StateBefore(k);
    TCollected frame;
    DrawFiringFrame(Catapult, state, Extent, k, frame, Shown);
    return std::move(frame.Drawings);
  }
  const TFlightStart& start = FlightStart();
  // Dots are only ever added: a later flight frame needs only its own.
  const bool onTrail = IsFlightFrame(shown) && shown <= k;
  std::vector<TDrawing> drawings = onTrail ? std::vector<TDrawing>{} : start.Backdrop;
  TCollected dots;
  // With 10 firing frames, going from frame 12 to 15 draws dots 3 to 5; going back to 12 repaints
  // the backdrop and dots 1 and 2.
  for (int32_t j = (onTrail ? shown : Firing) + 1; j <= k; ++j)
    DrawFlightDot(Catapult, start.Picture, start.Origin, j - Firing, dots);
  drawings.insert(drawings.end(), std::make_move_iterator(dots.Drawings.begin()),
                  std::make_move_iterator(dots.Drawings.end()));
  return drawings;
}

std::optional<int32_t> TThrowPlayback::PaneLines(TPane pane, int32_t k) const {
  const bool flight = IsFlightFrame(k);
  if (pane == TPane::Flight) {
    if (!flight) return std::nullopt;
    return k - Firing;
  }
  // With 20 firing samples of two lines, frame 5 has 10 lines here and a flight frame has 40 plus
  // the summary.
  if (!flight) return k * LinesPerFiring;
  return Firing * LinesPerFiring + static_cast<int32_t>(Summary.size());
}

std::string TThrowPlayback::PaneLine(TPane pane, int32_t index) const {
  TCollected line;
  if (pane == TPane::Flight) {
    ListFlightSample(Catapult, index + 1, line, Shown);
    return line.Lines.front();
  }
  const int32_t sampleLines = Firing * LinesPerFiring;
  // Without firing samples sampleLines is 0 and this returns first, which keeps a LinesPerFiring
  // of 0 out of the division below. With two lines a sample, index 7 is the second line of sample
  // 4.
  if (index >= sampleLines) return Summary[index - sampleLines];
  ListFiringSample(Catapult, index / LinesPerFiring + 1, line, Shown);
  return line.Lines[index % LinesPerFiring];
}

TThrowPlayback::TFrameLines TThrowPlayback::FrameLines(int32_t k) const {
  if (IsFlightFrame(k)) return {TPane::Flight, 1};
  return {TPane::Firing, LinesPerFiring};
}

long double TThrowPlayback::FrameTime(int32_t k) const {
  return IsFlightFrame(k) ? Catapult.FlightSamples[k - Firing].Time : Catapult.FireSamples[k].Time;
}

const std::vector<TPixelPoint>& TThrowPlayback::DotCentres() {
  const int32_t dots = Reach - Firing;
  if (dots <= 0 || static_cast<int32_t>(Centres.size()) == dots) return Centres;
  try {
    const TFlightStart& start = FlightStart();
    for (int32_t j = static_cast<int32_t>(Centres.size()) + 1; j <= Reach - Firing; ++j) {
      TCollected dot;
      DrawFlightDot(Catapult, start.Picture, start.Origin, j, dot);
      // The dot's first shape holds its box as two corners; (10, 20) and (17, 27) give the centre
      // (13, 23).
      const TPixelPoints& box = dot.Drawings.front().Shapes.front().Points;
      Centres.push_back({static_cast<int32_t>((int64_t{box[0].X} + box[1].X) / 2),
                         static_cast<int32_t>((int64_t{box[0].Y} + box[1].Y) / 2)});
    }
  } catch (const EMathError&) {
    // That dot's frame cannot be shown, nor any after it.
    Reach = Firing + static_cast<int32_t>(Centres.size());
  }
  return Centres;
}

std::optional<int32_t> TThrowPlayback::FlightPixelX(long double x) {
  if (Reach <= Firing) return std::nullopt;
  try {
    const TFlightStart& start = FlightStart();
    // Cleared after FlightStart, whose drawing may leave flags that ToPixel would report.
    ClearFpFlags();
    return ToPixel(start.Picture.DrawScale * x + start.Origin.X0);
  } catch (const EMathError&) {
    return std::nullopt;
  }
}

}  // namespace velmora
