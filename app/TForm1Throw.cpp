// The window's part in a throw and in the diagram that follows every change
// of the catapult.
#include <QCloseEvent>

#include "DrawingPainter.h"
#include "TForm1.h"
#include "WindowAnimation.h"

namespace {

velmora::TIntRect ClientRect(const QWidget* image) { return {0, 0, image->width(), image->height()}; }

// What a running animation reads afresh at every frame and a diagram of the
// Setup page writes: the sample it is at, the scale, the pens and the beam's
// points.
struct TAnimatedState {
  int32_t FireCount;
  long double DrawScale;
  velmora::TIntRect DiagramRect;
  int32_t ProjectileSize, BeamPenWidth, FramePenWidth;
  velmora::TRealPoint ProjectilePt, BeamEndPt, ForcePt;

  static TAnimatedState Of(const velmora::TCatapult& c) {
    return {c.FireCount,      c.DrawScale,     c.DiagramRect,  c.ProjectileSize,
            c.BeamPenWidth,   c.FramePenWidth, c.ProjectilePt, c.BeamEndPt,
            c.ForcePt};
  }
  void PutBack(velmora::TCatapult& c) const {
    c.FireCount = FireCount;
    c.DrawScale = DrawScale;
    c.DiagramRect = DiagramRect;
    c.ProjectileSize = ProjectileSize;
    c.BeamPenWidth = BeamPenWidth;
    c.FramePenWidth = FramePenWidth;
    c.ProjectilePt = ProjectilePt;
    c.BeamEndPt = BeamEndPt;
    c.ForcePt = ForcePt;
  }
};

}  // namespace

void TForm1::ActivateDiagram() {
  Modified = false;
  velmora::SizeTo100(Catapult.FireSamples);
  Catapult.FireCount = 0;
  RedrawSetup();
}

void TForm1::ParamChanged(QObject*) {
  EndAnimation();
  Catapult.BuildModel(Inputs());
  Catapult.FireCount = 0;
  Catapult.FlightCount = 0;
  DrawCatapult(Image2, ClientRect(Image2));
  Modified = true;
}

void TForm1::SetupEnter(QObject*) {
  // The page is first shown before the activation has sized the samples.
  if (Catapult.FireSamples.empty()) return;
  if (RunningAnimations.empty()) {
    Catapult.FireCount = 0;
    RedrawSetup();
    return;
  }
  // Looking at the page changes nothing of the throw being animated: Image2
  // shows the cocked catapult, then the animation goes on with its own
  // sample index, scale and pens, as it would have without the look.
  const TAnimatedState during = TAnimatedState::Of(Catapult);
  try {
    Catapult.FireCount = 0;
    RedrawSetup();
  } catch (...) {
    during.PutBack(Catapult);
    throw;
  }
  during.PutBack(Catapult);
}

void TForm1::FireBtnClick(QObject*) {
  EndAnimation();
  PageControl1->setCurrentWidget(TabSheet2);
  TWindowAnimation animation(*this);
  Catapult.Fire(Inputs(), animation);
}

void TForm1::ResetBtnClick(QObject*) {
  EndAnimation();
  // Image2 shows the beam where the throw left it, Image1 the cocked beam.
  RedrawSetup();
  Catapult.FireCount = 0;
  const bool thrown = Catapult.FlightCount > 0;
  Catapult.FlightCount = 0;
  if (thrown) DrawCatapult(Image1, Catapult.AnimRect);
}

void TForm1::DrawCatapult(TCanvasImage* image, const velmora::TIntRect& rect) {
  try {
    velmora::DrawCatapult(Catapult, image->Canvas(), rect, image == Image2);
  } catch (...) {
    // What was drawn before the fault stays drawn, and is shown.
    image->update();
    throw;
  }
  image->update();
}

void TForm1::RedrawSetup() {
  Catapult.BuildModel(Inputs());
  DrawCatapult(Image2, ClientRect(Image2));
}

void TForm1::EndAnimation() {
  for (TWindowAnimation* animation : RunningAnimations) animation->End();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A throw being animated must not hold the window, nor the program's exit,
  // in its pause.
  EndAnimation();
  QWidget::closeEvent(event);
}
