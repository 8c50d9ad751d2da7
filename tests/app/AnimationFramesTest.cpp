// Every frame of a throw's replay in the window, held against the same throw
// replayed by the engine alone: its drawings painted into a picture of its
// own and its lines kept in two lists, a frame taken at every pause. At each
// pause the window must hold that picture in Image1 and those texts in the
// panes, show them on the screen as a fresh repaint of the window would, and
// show the panes' newest lines from their left edge.
#include <QAbstractScrollArea>
#include <QCryptographicHash>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <optional>
#include <vector>

#include "ResultsAnimation.h"
#include "ThrowTest.h"

namespace {

using AnimationFramesTest = ThrowWindowTest;

QByteArray Digest(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  return QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()),
      QCryptographicHash::Sha256);
}

// What one pause shows: Image1's picture (as a digest: a throw has hundreds
// of frames) and the panes' texts.
struct TFrame {
  QByteArray Picture;
  QString Firing;
  QString Flight;
  friend bool operator==(const TFrame&, const TFrame&) = default;
};

// The throw as the engine replays it from the window's catapult and Setup
// page as they stand, into a copy of Image1's picture and of the panes' lines.
class TReferenceReplay final : public velmora::TFireListener, public velmora::TAnimationView {
 public:
  explicit TReferenceReplay(TForm1& form)
      : Catapult(form.Session().Catapult()),
        Picture(form.Session().Picture()),
        Image(form.Image1->Canvas().copy()),
        Firing(PaneLines(form.Memo1)),
        Flight(PaneLines(form.Memo2)) {
    Settings.ImageWidth = form.Image1->width();
    Settings.ImageHeight = form.Image1->height();
    Settings.LengthUnit = form.Session().LengthUnit();
    Settings.Separator = '.';  // the fixture's locale
    Catapult.Fire(form.Inputs(), *this);
  }

  std::vector<TFrame> Frames;

 private:
  void AddFiringLine(const std::string& line) override { AppendLine(velmora::TPane::Firing, line); }
  void AddFlightLine(const std::string& line) override { AppendLine(velmora::TPane::Flight, line); }
  void AnimateResults() override {
    velmora::AnimateResults(Catapult, Picture, *this, Settings);
  }

  void ClearPane(velmora::TPane pane) override { Lines(pane).clear(); }
  void AppendLine(velmora::TPane pane, const std::string& line) override {
    Lines(pane) << QString::fromStdString(line);
  }
  void RepaintNow() override {}
  void PaintDrawing(const velmora::TDrawing& drawing) override {
    velmora::PaintDrawing(Image, drawing);
  }
  bool AnimationDelay() override {
    const QChar newline(QLatin1Char('\n'));
    Frames.push_back({Digest(Image), Firing.join(newline), Flight.join(newline)});
    return true;
  }

  QStringList& Lines(velmora::TPane pane) {
    return pane == velmora::TPane::Firing ? Firing : Flight;
  }

  velmora::TCatapult Catapult;
  velmora::TPictureState Picture;
  velmora::TAnimationSettings Settings;
  QImage Image;
  QStringList Firing;
  QStringList Flight;
};

// The pixels of widget as the window's screen holds them.
QImage OnScreen(TForm1& form, const QWidget* widget) {
  const QPoint at = widget->mapTo(&form, QPoint(0, 0));
  return form.screen()
      ->grabWindow(form.winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QImage FreshlyPainted(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Takes a frame at every pause of the window's replay: each change of a pane
// asks for one, and it is taken when the pause handles its messages. Every
// frame adds a line, so every pause is asked for once. The pending repaint
// is carried out first, as the same pause would, so that the screen holds
// the frame when it is looked at.
class TWindowFrames final : public QObject {
 public:
  explicit TWindowFrames(TForm1& form) : Form(form) {
    for (TListingPane* pane : {form.Memo1, form.Memo2})
      connect(pane, &TListingPane::LinesChanged, this, [this] { Ask(); });
  }

  std::vector<TFrame> Frames;
  // What was wrong with a frame on the screen or in the panes' views, the
  // first few of them.
  QStringList Faults;

 private:
  void Ask() {
    if (Asked) return;
    Asked = true;
    QTimer::singleShot(0, this, [this] {
      Asked = false;
      Take();
    });
  }

  void Take() {
    QImage& picture = Form.Image1->Canvas();
    Frames.push_back({Digest(picture), Form.Memo1->PlainText(), Form.Memo2->PlainText()});
    QCoreApplication::sendPostedEvents(Form.window(), QEvent::UpdateRequest);
    if (OnScreen(Form, Form.Image1) != picture) Fault("Image1 on the screen is not its picture");
    for (TListingPane* pane : {Form.Memo1, Form.Memo2}) CheckPane(pane);
  }

  void CheckPane(TListingPane* pane) {
    const QString name = pane->objectName();
    if (OnScreen(Form, pane) != FreshlyPainted(pane))
      Fault(name + QStringLiteral(" on the screen is not the pane repainted afresh"));
    const QScrollBar* down = pane->verticalScrollBar();
    if (down->value() != down->maximum()) Fault(name + QStringLiteral(" is not scrolled to its end"));
    if (pane->horizontalScrollBar()->value() != 0)
      Fault(name + QStringLiteral(" does not show the start of its lines"));
    // The view itself, not only its scroll bar: the bottom row of the
    // viewport belongs to the newest line.
    const QPoint bottom(1, pane->viewport()->height() - 2);
    if (pane->LineAt(bottom) != pane->LineCount() - 1)
      Fault(name + QStringLiteral(" does not show its newest line"));
  }

  void Fault(const QString& what) {
    if (Faults.size() < 10)
      Faults << QStringLiteral("frame %1: %2").arg(Frames.size()).arg(what);
  }

  TForm1& Form;
  bool Asked = false;
};

// Plays one throw with Button2 and holds every frame the window showed
// against the engine's own replay of the same throw.
void ExpectFramesAsReplayed(TForm1& form) {
  form.FramePaintEveryMs = 0;  // every frame painted, to be looked at
  const TReferenceReplay replay(form);
  ASSERT_GT(replay.Frames.size(), 2u);
  TWindowFrames window(form);
  form.Button2->click();

  EXPECT_EQ(window.Faults, QStringList{});
  ASSERT_EQ(window.Frames.size(), replay.Frames.size());
  for (size_t i = 0; i < replay.Frames.size(); ++i) {
    SCOPED_TRACE(QStringLiteral("frame %1").arg(i + 1).toStdString());
    const TFrame& shown = window.Frames[i];
    const TFrame& replayed = replay.Frames[i];
    EXPECT_EQ(shown.Firing, replayed.Firing);
    EXPECT_EQ(shown.Flight, replayed.Flight);
    EXPECT_EQ(shown.Picture, replayed.Picture) << "Image1's picture differs";
    if (!(shown == replayed)) break;  // the first wrong frame says enough
  }
}

TEST_F(AnimationFramesTest, ASpringThrowShowsEveryFrameAsTheEngineReplaysIt) {
  Start();
  ASSERT_TRUE(Form.SpringrBtn->isChecked());
  ExpectFramesAsReplayed(Form);
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(AnimationFramesTest, ARotationalThrowShowsEveryFrameAsTheEngineReplaysIt) {
  Start();
  Form.RotateRBtn->setChecked(true);
  ExpectFramesAsReplayed(Form);
  EXPECT_TRUE(Prompts.Shown().empty());
}

// The second throw starts on the first one's picture, and its firing frames
// show the first flight's listing beside them until the flight pane clears.
TEST_F(AnimationFramesTest, ASecondThrowStartsFromWhatTheFirstLeft) {
  Start();
  Form.FireBtn->click();
  ASSERT_FALSE(PaneLines(Form.Memo2).isEmpty());
  Form.Edit13->SetValue(40);  // a stiffer spring: another throw
  ExpectFramesAsReplayed(Form);
  EXPECT_TRUE(Prompts.Shown().empty());
}

// A pane whose vertical scroll bar shows only when needed gets it once the
// lines no longer fit, and keeps showing the newest of them. (Memo1's lines
// stop widening after the first: nothing else lays its scroll bars out.)
TEST_F(AnimationFramesTest, AnAsNeededScrollBarComesWhenTheLinesOverflow) {
  Form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Start();
  ASSERT_FALSE(Form.Memo1->verticalScrollBar()->isVisible());
  ExpectFramesAsReplayed(Form);
  EXPECT_TRUE(Form.Memo1->verticalScrollBar()->isVisible());
  EXPECT_GT(Form.Memo1->verticalScrollBar()->maximum(), 0);
}

// Counts the paintings of widgets (of a scroll area, of its viewport).
class TPaintCount final : public QObject {
 public:
  explicit TPaintCount(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
      auto* area = qobject_cast<QAbstractScrollArea*>(w);
      (area ? area->viewport() : w)->installEventFilter(this);
    }
  }
  int Paints = 0;

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// A replay faster than the screen paints its panes and picture once a
// refresh, not at every frame, while every frame's lines are appended; it
// ends with the listing and the picture of the replay's last frame, on the
// screen too.
TEST_F(AnimationFramesTest, AFastReplayPaintsOnceARefreshWithEveryLineAppended) {
  Start();
  const TReferenceReplay replay(Form);
  ASSERT_GT(replay.Frames.size(), 40u);
  Form.FramePaintEveryMs = 60 * 60 * 1000;  // no refresh due within the throw
  int appended = 0;
  for (TListingPane* pane : {Form.Memo1, Form.Memo2})
    QObject::connect(pane, &TListingPane::LinesChanged, [&] { ++appended; });
  TPaintCount picture({Form.Image1}), panes({Form.Memo1, Form.Memo2});
  Form.Button2->click();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(Form.window(), QEvent::UpdateRequest);
  // Every frame adds a line.
  EXPECT_GE(appended, static_cast<int>(replay.Frames.size()));
  // The first frame and the last.
  EXPECT_LE(picture.Paints, 3);
  EXPECT_LE(panes.Paints, 6);
  EXPECT_EQ(Form.Memo1->PlainText(), replay.Frames.back().Firing);
  EXPECT_EQ(Form.Memo2->PlainText(), replay.Frames.back().Flight);
  EXPECT_EQ(Digest(Form.Image1->Canvas()), replay.Frames.back().Picture);
  EXPECT_EQ(OnScreen(Form, Form.Image1), Form.Image1->Canvas().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(OnScreen(Form, Form.Memo1), FreshlyPainted(Form.Memo1));
  EXPECT_TRUE(Form.Memo1->updatesEnabled() && Form.Memo2->updatesEnabled() &&
              Form.Image1->updatesEnabled());

  // At every frame, the same throw paints its picture at each of them.
  Form.FramePaintEveryMs = 0;
  picture.Paints = 0;
  Form.Button2->click();
  EXPECT_GT(picture.Paints, 20);
  EXPECT_TRUE(Prompts.Shown().empty());
}

// PaintedBounds is all that a control showing the picture repaints after a
// drawing: no pixel outside it may change.

// The first pixel that painting drawing changed outside PaintedBounds, if any.
std::optional<QPoint> ChangedOutside(const velmora::TDrawing& drawing, QSize size) {
  QImage before(size, QImage::Format_RGB32);
  before.fill(Qt::white);
  QImage after = before.copy();
  velmora::PaintDrawing(after, drawing);
  const QRect bounds = velmora::PaintedBounds(drawing, size);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      if (!bounds.contains(x, y) && after.pixel(x, y) != before.pixel(x, y)) return QPoint(x, y);
  return std::nullopt;
}

TEST(PaintedBoundsTest, NoPixelChangesOutsideThem) {
  using velmora::TShapeKind;
  const QSize size(160, 120);
  QRandomGenerator random(20240601);
  const TShapeKind kinds[] = {TShapeKind::Polyline, TShapeKind::Polygon, TShapeKind::Ellipse,
                              TShapeKind::Rectangle, TShapeKind::FillImage};
  int partial = 0;
  for (int round = 0; round < 1500; ++round) {
    velmora::TDrawing drawing;
    drawing.Pen = {velmora::clRed, random.bounded(0, 25)};
    drawing.Brush = velmora::clBlue;
    const TShapeKind kind = kinds[round % 5];
    velmora::TPixelPoints points;
    const int count = kind == TShapeKind::Polyline || kind == TShapeKind::Polygon ? 4 : 2;
    for (int i = 0; i < count; ++i)
      points.push_back({random.bounded(-60, 220), random.bounded(-60, 180)});
    switch (kind) {
      case TShapeKind::Polyline: drawing.Polyline(std::move(points)); break;
      case TShapeKind::Polygon: drawing.Polygon(std::move(points)); break;
      case TShapeKind::Ellipse: drawing.Ellipse(points[0], points[1]); break;
      case TShapeKind::Rectangle: drawing.Rectangle(points[0], points[1]); break;
      case TShapeKind::FillImage:
        drawing.FillImage(random.bounded(0, 220), random.bounded(0, 180));
        break;
    }
    const QRect bounds = velmora::PaintedBounds(drawing, size);
    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(bounds) || bounds.isEmpty()) << round;
    if (!bounds.isEmpty() && bounds != QRect(QPoint(0, 0), size)) ++partial;
    const std::optional<QPoint> outside = ChangedOutside(drawing, size);
    ASSERT_FALSE(outside) << "round " << round << ": (" << outside->x() << ", " << outside->y()
                          << ") changed outside";
  }
  EXPECT_GT(partial, 500) << "hardly any drawing left part of the picture alone: nothing tested";
}

// Qt fills flat ellipses past the ends of their boxes; every shape of box
// up to 48 pixels a side, with thin and thick pens.
TEST(PaintedBoundsTest, EllipsesOfEveryShapeStayInside) {
  const QSize size(120, 120);
  for (const int pen : {0, 1, 3, 8})
    for (int w = 0; w <= 48; ++w)
      for (int h = 0; h <= 48; h += (w % 3 == 0 ? 1 : 5)) {
        velmora::TDrawing drawing;
        drawing.Pen = {velmora::clGreen, pen};
        drawing.Brush = velmora::clGreen;
        drawing.Ellipse({36, 36}, {36 + w, 36 + h});
        const std::optional<QPoint> outside = ChangedOutside(drawing, size);
        ASSERT_FALSE(outside) << "pen " << pen << ", box " << w << " x " << h;
      }
}

TEST(PaintedBoundsTest, PointsFarOutsideTheImageLeaveNothingToRepaint) {
  velmora::TDrawing drawing;
  drawing.Pen.Width = 3;
  drawing.Line({INT32_MIN, INT32_MIN}, {INT32_MIN + 5, INT32_MIN + 5});
  drawing.Rectangle({INT32_MAX - 5, 10}, {INT32_MAX, 20});
  EXPECT_TRUE(velmora::PaintedBounds(drawing, QSize(567, 233)).isEmpty());
  EXPECT_TRUE(velmora::PaintedBounds(velmora::TDrawing{}, QSize(567, 233)).isEmpty());
}

TEST(PaintedBoundsTest, AFillOfTheWholeImageIsTheWholeImage) {
  velmora::TDrawing drawing;
  drawing.FillImage(567, 233);
  EXPECT_EQ(velmora::PaintedBounds(drawing, QSize(567, 233)), QRect(0, 0, 567, 233));
}

}  // namespace
