// Playback shows every frame of a throw as the animation showed it: what it
// paints over any earlier frame, or over anything at all, is what the
// animation had painted since the picture was last cleared, and the panes'
// lines are the animation's up to that frame.
#include "ThrowPlayback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatapultDiagram.h"
#include "DesignedSetup.h"
#include "PathTracer.h"

namespace velmora {
namespace {

bool SameShapes(const std::vector<TShape>& a, const std::vector<TShape>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Kind != b[i].Kind || !(a[i].Pen == b[i].Pen) || !(a[i].Brush == b[i].Brush) ||
        a[i].Points != b[i].Points)
      return false;
  return true;
}

std::vector<TShape> Flatten(const std::vector<TDrawing>& drawings) {
  std::vector<TShape> shapes;
  for (const TDrawing& d : drawings) shapes.insert(shapes.end(), d.Shapes.begin(), d.Shapes.end());
  return shapes;
}

// What of a painting shows: everything from its last fill of the whole
// image on.
std::vector<TShape> Showing(std::vector<TShape> shapes) {
  for (size_t i = shapes.size(); i-- > 0;)
    if (shapes[i].Kind == TShapeKind::FillImage) {
      shapes.erase(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  return shapes;
}

// The animation's frames: at each pause, every shape painted since the last
// fill of the whole image, the shapes painted in that frame alone, and the
// panes' lines.
struct TAnimatedFrame {
  std::vector<TShape> SinceCleared;
  std::vector<TShape> OwnShapes;
  std::vector<std::string> Firing, Flight;
};

class TFrameRecorder final : public TAnimationView {
 public:
  std::vector<TAnimatedFrame> Frames;

  void ClearPane(TPane pane) override { Lines(pane).clear(); }
  void AppendLine(TPane pane, const std::string& line) override { Lines(pane).push_back(line); }
  void RepaintNow() override {}
  void PaintDrawing(const TDrawing& drawing) override {
    for (const TShape& shape : drawing.Shapes) {
      if (shape.Kind == TShapeKind::FillImage) Since.clear();
      Since.push_back(shape);
      Own.push_back(shape);
    }
  }
  bool AnimationDelay() override {
    Frames.push_back({Since, Own, Firing, Flight});
    Own.clear();
    return true;
  }

 private:
  std::vector<std::string>& Lines(TPane pane) { return pane == TPane::Firing ? Firing : Flight; }
  std::vector<TShape> Since, Own;
  std::vector<std::string> Firing, Flight;
};

class TAnimatingListener final : public TFireListener {
 public:
  TAnimatingListener(TCatapult& c, TPictureState& p, TAnimationView& v)
      : C(c), P(p), V(v) {}
  void AddFiringLine(const std::string&) override {}
  void AddFlightLine(const std::string&) override {}
  void AnimateResults() override {
    Playback.emplace(C, P, TAnimationSettings{});
    velmora::AnimateResults(C, P, V, TAnimationSettings{});
  }
  std::optional<TThrowPlayback> Playback;

 private:
  TCatapult& C;
  TPictureState& P;
  TAnimationView& V;
};

struct TDrive {
  const char* Name;
  bool Spring;
  bool NoFiringFrames;
};

class ThrowPlaybackTest : public testing::TestWithParam<TDrive> {};

TEST_P(ThrowPlaybackTest, EveryFrameIsTheAnimations) {
  TSetupDataInputs inputs;
  inputs.Data.SpringDrive = GetParam().Spring;
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.BuildModel(inputs);
  TPictureState picture;
  TDrawing setup;
  DrawCatapult(c, picture, {{0, 0, 513, 169}, 513, 169, true}, setup);
  TFrameRecorder animation;
  TAnimatingListener listener(c, picture, animation);
  if (GetParam().NoFiringFrames) {
    // The flight alone, from the cocked beam: no firing frame at all.
    c.Fire(inputs, listener);
    c.FireCount = 0;
    animation.Frames.clear();
    TPictureState again;
    DrawCatapult(c, again, {{0, 0, 513, 169}, 513, 169, true}, setup);
    listener.Playback.emplace(c, again, TAnimationSettings{});
    AnimateResults(c, again, animation, TAnimationSettings{});
  } else {
    c.Fire(inputs, listener);
  }
  ASSERT_TRUE(listener.Playback);
  TThrowPlayback& playback = *listener.Playback;
  const int32_t count = static_cast<int32_t>(animation.Frames.size());
  ASSERT_EQ(playback.FrameCount(), count);
  EXPECT_EQ(playback.FiringFrames(), GetParam().NoFiringFrames ? 0 : c.FireCount);
  ASSERT_GT(count - playback.FiringFrames(), 5);

  // Backwards, so that each firing frame's state is worked out ahead of
  // being shown, then forwards.
  std::vector<int32_t> order;
  for (int32_t k = count; k >= 1; --k) order.push_back(k);
  for (int32_t k = 1; k <= count; ++k) order.push_back(k);
  int32_t shown = 0;
  for (const int32_t k : order) {
    SCOPED_TRACE(k);
    const TAnimatedFrame& frame = animation.Frames[k - 1];
    EXPECT_TRUE(SameShapes(Showing(Flatten(playback.PictureChange(0, k))), frame.SinceCleared));
    // Over the frame before it the change is the frame's own painting (none
    // over itself on the trail), or it starts from a clearing.
    const std::vector<TShape> change = Flatten(playback.PictureChange(shown, k));
    if (shown == k && playback.IsFlightFrame(k))
      EXPECT_TRUE(change.empty());
    else if (shown + 1 == k && playback.IsFlightFrame(shown))
      EXPECT_TRUE(SameShapes(change, frame.OwnShapes));
    else
      EXPECT_TRUE(SameShapes(Showing(change), frame.SinceCleared));
    shown = k;

    const std::vector<std::string>* panes[] = {&frame.Firing, &frame.Flight};
    for (const TPane pane : {TPane::Firing, TPane::Flight}) {
      const std::optional<int32_t> lines = playback.PaneLines(pane, k);
      const std::vector<std::string>& animated = *panes[pane == TPane::Flight];
      if (!lines) {
        EXPECT_TRUE(pane == TPane::Flight && !playback.IsFlightFrame(k));
        continue;
      }
      ASSERT_EQ(static_cast<size_t>(*lines), animated.size());
      for (int32_t i = 0; i < *lines; ++i) EXPECT_EQ(playback.PaneLine(pane, i), animated[i]);
    }
  }

  // The tracer reads each flight sample at its own dot.
  const int32_t dots = count - playback.FiringFrames();
  ASSERT_EQ(static_cast<int32_t>(playback.DotCentres().size()), dots);
  for (int32_t j = 1; j <= dots; j += 3) {
    const std::optional<TTracedSample> traced =
        TraceNearest(playback, count, playback.DotCentres()[j - 1]);
    ASSERT_TRUE(traced);
    EXPECT_EQ(traced->Time, c.FlightSamples[traced->Sample].Time);
    EXPECT_EQ(traced->X, c.FlightSamples[traced->Sample].X);
  }
  EXPECT_FALSE(TraceNearest(playback, playback.FiringFrames(), {0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Drives, ThrowPlaybackTest,
                         testing::Values(TDrive{"spring", true, false},
                                         TDrive{"rotational", false, false},
                                         TDrive{"no_firing_frames", true, true}),
                         [](const testing::TestParamInfo<TDrive>& info) { return info.param.Name; });

}  // namespace
}  // namespace velmora
