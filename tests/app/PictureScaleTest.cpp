// The diagram and the results picture are drawn at the screen's pixel
// ratio: on a 1x screen exactly the pixels the drawing makes, on a finer one
// the same drawing at its resolution, not the 1x picture enlarged. CTest
// runs these again at 1.5x and 2x (QT_SCALE_FACTOR).
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "ResultsAnimation.h"
#include "ThrowTest.h"

namespace {

using PictureScaleTest = ThrowWindowTest;

// The ratio the run was asked for, 1 without QT_SCALE_FACTOR.
qreal AskedRatio() {
  const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
  return asked.isEmpty() ? 1 : asked.toDouble();
}

// How far apart two pictures of one size are: the mean of every channel's
// difference, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * x.width() * x.height());
}

// The pixels alone, whatever ratio an image carries.
QImage Pixels(const QImage& image) {
  QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  pixels.setDevicePixelRatio(1);
  return pixels;
}

// A control's picture at the ratio its screen has, held against the same
// drawing painted the way a 1x picture always was (oneX).
void ExpectDrawnAtTheRatio(const TCanvasImage& control, const QImage& picture,
                           const QImage& oneX) {
  const qreal ratio = control.devicePixelRatioF();
  EXPECT_EQ(ratio, AskedRatio()) << "the run is not at the scale it was asked for";
  EXPECT_EQ(picture.devicePixelRatio(), ratio);
  EXPECT_EQ(picture.size(), control.size() * ratio);
  EXPECT_EQ(picture.deviceIndependentSize().toSize(), control.size());
  if (ratio == 1) {
    EXPECT_EQ(Pixels(picture), Pixels(oneX));
    return;
  }
  // Brought down to 1x it is the same drawing. A 1x pen fills the pixels
  // beside its line, a finer one straddles the line, so the two differ by
  // half a pixel; seen at half the size, that is within 2 of 255, where
  // the 1x drawing moved by two pixels is 2.2 to 2.7 away and a white
  // picture 7 to 13.
  const QImage down =
      picture.scaled(oneX.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const auto half = [&](const QImage& image) {
    return image.scaled(oneX.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  EXPECT_LT(MeanDifference(half(down), half(oneX)), 2.0);
  // And it is drawn finer, not the 1x picture enlarged.
  const QImage enlarged = oneX.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_GT(MeanDifference(picture, enlarged), 0.2);
}

TEST_F(PictureScaleTest, TheDiagramIsDrawnAtTheScreensPixelRatio) {
  Start();
  const velmora::TCatapult& c = Form.Session().Catapult();
  const QImage& picture = Form.Image2->Canvas();
  // A point inside each part, where the default catapult puts it, in the
  // finer pixels of the same place.
  struct PixelCase {
    const char* part;
    QPointF at;
    QColor colour;
  };
  const PixelCase parts[] = {
      {"beam", {200, 103}, QColor(0, 0, 255)},
      {"pivot", {256, 103}, QColor(0, 0, 0)},
      {"frame", {256, 150}, QColor(255, 0, 0)},
      {"projectile", {127, 96}, QColor(0, 128, 0)},
      {"stopper", {196, 31}, QColor(255, 0, 0)},
      {"spring post", {322, 120}, QColor(179, 105, 6)},
  };
  const qreal ratio = picture.devicePixelRatio();
  for (const PixelCase& p : parts)
    EXPECT_EQ(picture.pixelColor(((p.at + QPointF(0.5, 0.5)) * ratio).toPoint()), p.colour)
        << p.part;
  const QImage oneX = Drawn(c, 0, Form.Image2->size(), Image2Rect(Form), true);
  ExpectDrawnAtTheRatio(*Form.Image2, picture, oneX);
  // The control shows its picture pixel for pixel.
  EXPECT_EQ(Pixels(Form.Image2->grab().toImage()), Pixels(picture));

  // A redraw after a change is drawn the same way.
  Form.Edit16->SetValue(2);  // pivot height
  ExpectDrawnAtTheRatio(*Form.Image2, Form.Image2->Canvas(),
                        Drawn(c, 0, Form.Image2->size(), Image2Rect(Form), true));
  EXPECT_EQ(Pixels(Form.Image2->grab().toImage()), Pixels(Form.Image2->Canvas()));
}

// The throw replayed by the engine alone into a white 1x picture, as a
// picture was always painted.
class TOneXReplay final : public velmora::TFireListener, public velmora::TAnimationView {
 public:
  explicit TOneXReplay(TForm1& form)
      : Image(form.Image1->size(), QImage::Format_RGB32),
        Catapult(form.Session().Catapult()),
        Picture(form.Session().Picture()) {
    Image.fill(Qt::white);
    Settings.ImageWidth = form.Image1->width();
    Settings.ImageHeight = form.Image1->height();
    Settings.LengthUnit = form.Session().LengthUnit();
    Settings.Separator = '.';  // the fixture's locale
    Catapult.Fire(form.Inputs(), *this);
  }

  QImage Image;

 private:
  void AddFiringLine(const std::string&) override {}
  void AddFlightLine(const std::string&) override {}
  void AnimateResults() override { velmora::AnimateResults(Catapult, Picture, *this, Settings); }
  void ClearPane(velmora::TPane) override {}
  void AppendLine(velmora::TPane, const std::string&) override {}
  void RepaintNow() override {}
  void PaintDrawing(const velmora::TDrawing& drawing) override {
    QPainter painter(&Image);
    velmora::PaintDrawing(painter, drawing);
  }
  bool AnimationDelay() override { return true; }

  velmora::TCatapult Catapult;
  velmora::TPictureState Picture;
  velmora::TAnimationSettings Settings;
};

TEST_F(PictureScaleTest, TheResultsPictureIsDrawnAtTheScreensPixelRatio) {
  Start();
  const TOneXReplay oneX(Form);
  Form.FireBtn->click();
  ASSERT_GT(Form.Session().Catapult().FlightCount, 0);
  ExpectDrawnAtTheRatio(*Form.Image1, Form.Image1->Canvas(), oneX.Image);

  // Frames shown again from the playback bar are drawn the same way.
  Form.Playback->Seek(1);
  Form.Playback->Seek(Form.Playback->FrameCount());
  ExpectDrawnAtTheRatio(*Form.Image1, Form.Image1->Canvas(), oneX.Image);
}

}  // namespace
