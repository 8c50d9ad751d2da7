// The Setup page's diagram as the window keeps it: drawn at the activation,
// redrawn on every change, left alone by a change that fails.
#include <QColor>

#include "ThrowTest.h"

namespace {

using Kind = ScriptedPrompts::Kind;

using DiagramTest = ThrowWindowTest;

TEST_F(DiagramTest, TheActivationDrawsTheDefaultCatapultIntoImage2) {
  Start();
  const velmora::TCatapult& c = Form.Session().Catapult();
  EXPECT_FALSE(Form.Session().Modified());
  EXPECT_EQ(c.FireSamples.size(), 100u);
  EXPECT_EQ(c.FireCount, 0);
  EXPECT_NEAR(static_cast<double>(Form.Session().Picture().DrawScale), 66.74, 0.005);
  EXPECT_EQ(Form.Session().Picture().DiagramRect, (velmora::TIntRect{0, 0, 513, 169}));

  // A point inside each part, where the default catapult puts it.
  struct PixelCase {
    const char* part;
    QPoint at;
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
  const QImage& picture = Form.Image2->Canvas();
  for (const PixelCase& p : parts)
    EXPECT_EQ(picture.pixelColor(p.at), p.colour) << p.part;
  EXPECT_EQ(Form.Image2->grab().toImage().pixelColor(200, 103), QColor(0, 0, 255))
      << "the control does not show its picture";
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(DiagramTest, ShowingTheSetupPageBeforeTheActivationDoesNothing) {
  Form.show();  // the Setup page's show comes first; the activation is still queued
  EXPECT_TRUE(Form.Session().Catapult().FireSamples.empty());
  EXPECT_EQ(Form.Session().Picture().DrawScale, 0);
  QImage white(Form.Image2->size(), QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(Form.Image2->Canvas(), white);
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(DiagramTest, AChangeRebuildsTheModelRedrawsAndMarksTheCatapultModified) {
  Start();
  Form.FireBtn->click();
  ASSERT_GT(Form.Session().Catapult().FireCount, 0);
  ASSERT_GT(Form.Session().Catapult().FlightCount, 0);
  const QImage before = Form.Image2->Canvas().copy();

  Form.Edit16->SetValue(2);  // pivot height
  const velmora::TCatapult& c = Form.Session().Catapult();
  EXPECT_EQ(c.PivotHeight, 2);
  EXPECT_EQ(c.FireCount, 0);
  EXPECT_EQ(c.FlightCount, 0);
  EXPECT_TRUE(Form.Session().Modified());
  // The height from the ground to the projectile at the stopper now sets the
  // scale: 169 / (2 sin 50 degrees + 2).
  EXPECT_NEAR(static_cast<double>(Form.Session().Picture().DrawScale), 47.85, 0.005);
  EXPECT_EQ(Form.Session().Picture().DiagramRect, Image2Rect(Form));
  const QImage expected = Drawn(c, 0, Form.Image2->size(), Image2Rect(Form), true);
  EXPECT_EQ(Form.Image2->Canvas(), expected);
  EXPECT_NE(before, expected);
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(DiagramTest, AFaultEndsTheChangeAndLeavesTheOldPicture) {
  struct FaultCase {
    const char* name;
    TFloatEdit* TForm1::*field;
    long double scaleTaken;  // 0: the scale of the start-up diagram stays
  };
  const FaultCase cases[] = {
      {"beam length 0: the model build divides by it", &TForm1::Edit9, 0},
      // The beam's candidate is taken before the projectile arm's faults.
      {"projectile distance 0: the diagram's scale divides by it", &TForm1::Edit8,
       513 * 0.75L / 2.5L},
  };
  for (const FaultCase& k : cases) {
    SCOPED_TRACE(k.name);
    ScriptedPrompts prompts;
    TForm1 form(prompts, ProgramFolder());
    Start(form);
    const QImage before = form.Image2->Canvas().copy();
    const long double scale = form.Session().Picture().DrawScale;

    (form.*k.field)->SetValue(0);
    EXPECT_EQ(prompts.Texts(Kind::Error),
              QStringList{QStringLiteral("Floating point division by zero.")});
    EXPECT_FALSE(form.Session().Modified());
    EXPECT_EQ(form.Image2->Canvas(), before);
    EXPECT_EQ(form.Session().Picture().DrawScale, k.scaleTaken == 0 ? scale : k.scaleTaken);

    // Fire! meets the same fault; its page switch stays done.
    prompts.Clear();
    form.FireBtn->click();
    EXPECT_EQ(prompts.Texts(Kind::Error),
              QStringList{QStringLiteral("Floating point division by zero.")});
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    EXPECT_TRUE(PaneLines(form.Memo1).isEmpty());
  }
}

// The Setup page's scale faults at its second candidate and keeps the first,
// a negative one; the throw's fit then finds no flight sample above the
// picture's bottom and fails before anything is listed.
TEST_F(DiagramTest, AThrowFitsFromTheScaleTheFaultingDiagramLeft) {
  Start();
  Form.Edit9->SetValue(-1.77L);
  Form.Edit8->SetValue(0);
  Form.Edit12->SetValue(1);
  EXPECT_EQ(Form.Session().Picture().DrawScale, 513 * 0.75L / -1.77L);
  Prompts.Clear();
  Form.FireBtn->click();
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{QStringLiteral("Floating point division by zero.")});
  EXPECT_TRUE(PaneLines(Form.Memo1).isEmpty());
  EXPECT_TRUE(PaneLines(Form.Memo2).isEmpty());
}

}  // namespace
