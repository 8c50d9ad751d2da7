// Whole throws in the window with no pause: what the panes list, what
// "Cock it" draws, and where both Fire! buttons take the window.
#include <QScrollBar>
#include <QTest>

#include "ThrowTest.h"

namespace {

using ThrowTest = ThrowWindowTest;

const QString kEmptyInterval = QStringLiteral("The lower limit must be different from the upper limit.");

TEST_F(ThrowTest, TheDefaultSpringCatapultIsListedSampleBySample) {
  Start();
  Form.FireBtn->click();
  const velmora::TCatapult& c = Form.Session().Catapult();
  ASSERT_GT(c.FireCount, 1);
  ASSERT_GT(c.FlightCount, 1);
  const QStringList memo1 = PaneLines(Form.Memo1);
  const QStringList memo2 = PaneLines(Form.Memo2);
  EXPECT_EQ(memo1, ExpectedFiringPane(c));
  EXPECT_EQ(memo2, ExpectedFlightPane(c));
  ASSERT_EQ(memo1.size(), 2 * c.FireCount + 2);
  ASSERT_EQ(memo2.size(), c.FlightCount);

  // The cocked beam at rest, its spring from (-1, 0) to (1, 1).
  EXPECT_EQ(memo1[0], QStringLiteral("0.000            0.000          0.000          0.000  "
                                     "           (-2.000, 0.000)   ( 0.000, 0.000) "));
  EXPECT_EQ(memo1[1], QStringLiteral("   Spring -  (X,Y) ( -1.00,  0.00), Length   2.24,  "
                                     "Angle  26.57, Force-Angle  26.57"));
  // Still speeding up at the stopper: released at 50 degrees, 40 degrees
  // above the horizontal, from (-2 cos 50, 2 sin 50).
  EXPECT_EQ(memo1[memo1.size() - 2], QString());
  EXPECT_EQ(memo1.last(), QString::asprintf("Projectile fired at 40.0 degrees with velocity of "
                                            "%6.1f m/sec",
                                            static_cast<double>(c.LaunchSpeed)));
  EXPECT_TRUE(memo2[0].endsWith(QStringLiteral("( -1.29,  1.53)                  (  0.00,  1.53)")))
      << memo2[0].toStdString();
  EXPECT_TRUE(Prompts.Shown().empty());
}

// Both panes keep their left edge, with the time column, in view as the
// lines come; a pane the user scrolled sideways stays where it was put.
TEST_F(ThrowTest, ThePanesShowTheStartOfEveryLine) {
  Start();
  Form.FireBtn->click();
  for (TListingPane* pane : {Form.Memo1, Form.Memo2}) {
    EXPECT_EQ(pane->horizontalScrollBar()->value(), 0) << pane->objectName().toStdString();
    EXPECT_EQ(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
  }
  EXPECT_GT(Form.Memo2->horizontalScrollBar()->maximum(), 0) << "the line fits: nothing tested";

  int across = -1;
  WhenPaneHolds(Form, Form.Memo2, 10, 0, [&] {
    QScrollBar* sideways = Form.Memo2->horizontalScrollBar();
    across = sideways->maximum() / 2;
    sideways->setValue(across);
  });
  Form.Button2->click();
  ASSERT_GT(across, 0);
  EXPECT_EQ(Form.Memo2->horizontalScrollBar()->value(), across);
  EXPECT_EQ(Form.Memo1->horizontalScrollBar()->value(), 0);
}

TEST_F(ThrowTest, ARotationalForceIsListedWithoutSpringLines) {
  Start();
  Form.RotateRBtn->setChecked(true);
  Form.Button2->click();
  const velmora::TCatapult& c = Form.Session().Catapult();
  const QStringList memo1 = PaneLines(Form.Memo1);
  EXPECT_EQ(memo1, ExpectedFiringPane(c));
  EXPECT_EQ(PaneLines(Form.Memo2), ExpectedFlightPane(c));

  // 100 at an arm of 1 against 4/3: 75 rad/s^2 from rest, which the
  // integrator follows exactly. Samples every 0.05 s, the stopper (50
  // degrees) passed between 0.15 s and 0.2 s.
  ASSERT_EQ(memo1.size(), 5 + 2);
  EXPECT_TRUE(memo1[1].startsWith(QStringLiteral("0.050            5.371         214.859         214.859")))
      << memo1[1].toStdString();
  EXPECT_TRUE(memo1[2].startsWith(QStringLiteral("0.100           21.486         429.718         214.859")))
      << memo1[2].toStdString();
  EXPECT_EQ(memo1.last(), QStringLiteral("Projectile fired at 40.0 degrees with velocity of   22.8 m/sec"));
}

TEST_F(ThrowTest, ThePanesTakeTheLocalesSeparatorAndTheCurrentLengthUnit) {
  DefaultLocale comma(CommaLocale());
  const std::unique_ptr<TForm1> form = StartedWindow();
  // The feet's system, the values relabelled and not converted.
  Prompts.PlanYesNo(false);
  QTest::mouseClick(form->UnitsItem2, Qt::LeftButton);
  ASSERT_EQ(form->Session().LengthUnit(), "ft");
  form->FireBtn->click();
  const QStringList memo1 = PaneLines(form->Memo1);
  EXPECT_EQ(memo1, ExpectedFiringPane(form->Session().Catapult(), ',', "ft"));
  EXPECT_EQ(PaneLines(form->Memo2), ExpectedFlightPane(form->Session().Catapult(), ','));
  ASSERT_FALSE(memo1.isEmpty());
  EXPECT_TRUE(memo1.last().startsWith(QStringLiteral("Projectile fired at 40,0 degrees")));
  EXPECT_TRUE(memo1.last().endsWith(QStringLiteral(" ft/sec")));
}

TEST_F(ThrowTest, WithNoFiringSampleTheSummaryIsOfTheCockedBeam) {
  Start();
  // An empty firing interval stores no firing sample; the layout's spin
  // fields start at 1, so the bound is lowered for it.
  Form.Maxsecs->setMinimum(0);
  Form.Maxsecs->setValue(0);
  Form.FireBtn->click();
  const velmora::TCatapult& c = Form.Session().Catapult();
  EXPECT_EQ(c.FireCount, 0);
  // The run's complaint went to Memo1 before the animation cleared it.
  EXPECT_EQ(PaneLines(Form.Memo1),
            (QStringList{QString(), QStringLiteral("Projectile fired at 90.0 degrees with "
                                                   "velocity of    0.0 m/sec")}));
  // The projectile drops from the pivot.
  const QStringList memo2 = PaneLines(Form.Memo2);
  EXPECT_EQ(memo2, ExpectedFlightPane(c));
  ASSERT_FALSE(memo2.isEmpty());
  EXPECT_EQ(memo2[0], QStringLiteral(" 0.00,             (  0.00,  0.00)                  (  0.00,  0.00)"));
}

TEST_F(ThrowTest, ARefusedRunAddsItsLineToWhatThePaneHeld) {
  struct RunCase {
    const char* name;
    bool refuseFiring;
    QStringList memo1;
  };
  const RunCase cases[] = {
      {"flight refused", false, {QStringLiteral("earlier")}},
      {"both refused", true, {QStringLiteral("earlier"), kEmptyInterval}},
  };
  for (const RunCase& k : cases) {
    SCOPED_TRACE(k.name);
    const std::unique_ptr<TForm1> form = StartedWindow();
    form->Memo1->AppendLine("earlier");
    form->Memo2->AppendLine("earlier too");
    for (QSpinBox* seconds : {form->Maxsecs, form->Maxsecs2}) seconds->setMinimum(0);
    form->Maxsecs2->setValue(0);
    if (k.refuseFiring) form->Maxsecs->setValue(0);
    const QImage picture = form->Image1->Canvas().copy();

    form->FireBtn->click();
    // No animation: the panes were not cleared, the picture not touched.
    EXPECT_EQ(PaneLines(form->Memo1), k.memo1);
    EXPECT_EQ(PaneLines(form->Memo2), (QStringList{QStringLiteral("earlier too"), kEmptyInterval}));
    EXPECT_EQ(form->Image1->Canvas(), picture);
  }
}

TEST_F(ThrowTest, BothFireButtonsShowTheFirePageAndThrow) {
  for (const bool onFirePage : {false, true}) {
    SCOPED_TRACE(onFirePage ? "Button2" : "FireBtn");
    const std::unique_ptr<TForm1> form = StartedWindow();
    QPushButton* button = onFirePage ? form->Button2 : form->FireBtn;
    ASSERT_EQ(form->PageControl1->currentWidget(), form->SetUpSheet);
    button->click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    EXPECT_EQ(PaneLines(form->Memo1), ExpectedFiringPane(form->Session().Catapult()));
    EXPECT_GT(form->Session().Catapult().FireCount, 0);
  }
}

TEST_F(ThrowTest, CockItRedrawsBothImages) {
  Start();
  const QSize size1 = Form.Image1->size();
  const QImage white = Form.Image1->Canvas().copy();

  // Before any throw there is nothing in Image1 to put back.
  Form.ResetBtn->click();
  EXPECT_EQ(Form.Image1->Canvas(), white);

  Form.FireBtn->click();
  const velmora::TCatapult& c = Form.Session().Catapult();
  const int32_t release = c.FireCount;
  ASSERT_GT(release, 1);
  const QStringList memo1 = PaneLines(Form.Memo1);
  const QStringList memo2 = PaneLines(Form.Memo2);
  const QImage thrown = Form.Image1->Canvas().copy();

  Form.ResetBtn->click();
  EXPECT_EQ(c.FireCount, 0);
  EXPECT_EQ(c.FlightCount, 0);
  const QImage cocked = Drawn(c, 0, size1, Form.Session().Picture().AnimRect, false);
  EXPECT_EQ(Form.Image1->Canvas(), cocked);
  EXPECT_NE(cocked, thrown);
  // Image2 still shows the beam where the throw released it.
  const QImage atRelease = Drawn(c, release, Form.Image2->size(), Image2Rect(Form), true);
  const QImage setup = Drawn(c, 0, Form.Image2->size(), Image2Rect(Form), true);
  EXPECT_EQ(Form.Image2->Canvas(), atRelease);
  EXPECT_NE(atRelease, setup);
  EXPECT_EQ(PaneLines(Form.Memo1), memo1);
  EXPECT_EQ(PaneLines(Form.Memo2), memo2);

  // Showing the Setup page draws the beam cocked there, wherever the
  // latest throw left it.
  Form.Button2->click();
  ASSERT_EQ(c.FireCount, release);
  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  EXPECT_EQ(c.FireCount, 0);
  EXPECT_EQ(Form.Image2->Canvas(), setup);

  // With the flight gone, a second click leaves Image1 as it is.
  Form.ResetBtn->click();
  Form.Image1->Canvas().setPixelColor(5, 5, Qt::magenta);
  Form.ResetBtn->click();
  EXPECT_EQ(Form.Image1->Canvas().pixelColor(5, 5), QColor(Qt::magenta));
  EXPECT_TRUE(Prompts.Shown().empty());
}

}  // namespace
