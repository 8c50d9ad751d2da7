// Changing the unit system through the window: the question, the converted
// fields and the relabelled captions.
#include <QSignalSpy>
#include <QTest>

#include "FilesWindow.h"

namespace {

using velmora::TEntry;

class FilesUnitsTest : public FilesWindow {
 protected:
  void SetUp() override { Start(); }

  // Picks a unit system as the user does, with the answer to the question.
  void Pick(QRadioButton* item, bool convert) {
    Prompts.PlanYesNo(convert);
    QTest::mouseClick(item, Qt::LeftButton);
  }

  QString Shown(TEntry entry) const { return Form->EntryField(entry)->text(); }
};

TEST_F(FilesUnitsTest, YesConvertsEveryUnitBearingFieldAndNothingElse) {
  Pick(Form->UnitsItem1, true);
  EXPECT_EQ(Prompts.Texts(Kind::YesNo), QStringList{QStringLiteral("Convert current values?")});
  const std::pair<TEntry, const char*> expected[] = {
      {TEntry::Force, "100000"}, {TEntry::Gravity, "980.6"}, {TEntry::ProjectileMass, "1000"},
      {TEntry::ForceDist, "-100"},   {TEntry::ProjectileDist, "200"},   {TEntry::BeamLength, "250"},
      {TEntry::BeamMass, "0"},     {TEntry::SpringFixedX, "100"},  {TEntry::SpringFixedY, "100"},
      {TEntry::SpringK, "25000"}, {TEntry::PivotHeight, "100"},
      // Angles and the drag coefficient carry no unit.
      {TEntry::InitialAngle, "0"},      {TEntry::FinalAngle, "50"},    {TEntry::DragCoef, "0.05"},
  };
  for (const auto& [entry, text] : expected)
    EXPECT_EQ(Shown(entry), QString::fromLatin1(text)) << "entry " << static_cast<int>(entry);
  EXPECT_EQ(Form->Maxsecs->value(), 1);
  EXPECT_EQ(Form->ReturnSPS->value(), 20);
  EXPECT_EQ(Form->Session().UnitsIndex(), 1);
  EXPECT_EQ(QString::fromStdString(Form->Session().LengthUnit()), QStringLiteral("cm"));
  EXPECT_EQ(QString::fromStdString(Form->Session().MassUnit()), QStringLiteral("gram"));
  EXPECT_EQ(QString::fromStdString(Form->Session().ForceUnit()), QStringLiteral("CentiNewtons"));
  EXPECT_TRUE(Form->Session().Modified());
  // The catapult the window holds is the converted one.
  EXPECT_EQ(Form->Session().Catapult().BeamLength, 250);
  EXPECT_EQ(Form->Session().Catapult().SpringFixedX, 100);
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty());
}

TEST_F(FilesUnitsTest, EachLabelTakesItsCaptionInTheNewUnits) {
  Pick(Form->UnitsItem3, false);
  const std::pair<QLabel*, const char*> captions[] = {
      {Form->Label2, "Applied force (oz force)"},
      {Form->Label22, "X (inch)"},
      {Form->Label11, "Y (inch)"},
      {Form->Label9, "Length of beam (inch)"},
      {Form->Label15, "Spring Constant (oz force/inch)"},
      {Form->Label28, "Pivot height above ground (inch)"},
      {Form->Label4, "Distance pivot to force (inch)   negative = left of pivot"},
      {Form->Label8, "Distance pivot to projectile (inch)"},
      {Form->Label21, "Mass of projectile (oz)"},
      {Form->Label20, "Gravity (inch/sec^2)"},
      {Form->PivotDiameterUnit, "inch"},
      {Form->ProjectileDiameterLbl, "Projectile diameter (inch)"},
      {Form->AirDensityLbl, "Air density (oz/inch^3)"},
      {Form->WindSpeedLbl, "Wind speed (inch/sec)"},
      {Form->Label18, "Pivot Diameter"},  // its unit stands beside its field
  };
  for (const auto& [label, caption] : captions)
    EXPECT_EQ(label->text(), QString::fromLatin1(caption)) << label->objectName().toStdString();
}

TEST_F(FilesUnitsTest, ToFeetAndBackShowsTheRoundedValueThenTheOldOne) {
  Pick(Form->UnitsItem2, true);
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("8.202"));
  Pick(Form->UnitsItem0, true);
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("2.5"));
  EXPECT_EQ(Form->Session().UnitsIndex(), 0);
  EXPECT_EQ(Form->Label9->text(), QStringLiteral("Length of beam (m)"));
}

TEST_F(FilesUnitsTest, AZeroStaysZeroAndRaisesNoChange) {
  // A force on the pivot itself counts as right of it, and draws fine.
  Form->Edit7->SetValue(0);
  QSignalSpy zero(Form->Edit7, &TFloatEdit::Changed);
  QSignalSpy length(Form->Edit9, &TFloatEdit::Changed);
  Pick(Form->UnitsItem1, true);
  EXPECT_EQ(Shown(TEntry::ForceDist), QStringLiteral("0"));
  EXPECT_EQ(zero.count(), 0);
  EXPECT_EQ(length.count(), 1);
}

TEST_F(FilesUnitsTest, NoRelabelsButKeepsTheNumbersAndModified) {
  for (const bool modified : {false, true}) {
    // Unchanged since the start, then changed by an entry the test reads
    // no further.
    if (modified) Form->Edit6->SetValue(Form->Edit6->Value() + 1);
    ASSERT_EQ(Form->Session().Modified(), modified);
    Pick(modified ? Form->UnitsItem0 : Form->UnitsItem1, false);
    EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("2.5"));
    EXPECT_EQ(Shown(TEntry::Force), QStringLiteral("100"));
    EXPECT_EQ(Form->Session().Modified(), modified);
  }
  // Back in system 0, the caption is the system's own, not the layout's.
  EXPECT_EQ(Form->Session().UnitsIndex(), 0);
  EXPECT_EQ(Form->Label2->text(), QStringLiteral("Applied force (Newtons)"));
}

TEST_F(FilesUnitsTest, AFaultBetweenTwoConvertedFieldsDoesNotStopTheConversion) {
  // Once the force distance is converted to -100 but the spring's end is
  // not yet, the end sits on the force point: 0 / 0 in that build. Both
  // before and after the conversion the catapult is sound.
  Form->Edit10->SetValue(-100);
  Form->Edit11->SetValue(0);
  ASSERT_TRUE(Prompts.Texts(Kind::Error).isEmpty());
  Pick(Form->UnitsItem1, true);
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty());
  EXPECT_EQ(Shown(TEntry::ForceDist), QStringLiteral("-100"));
  EXPECT_EQ(Shown(TEntry::SpringFixedX), QStringLiteral("-10000"));
  EXPECT_EQ(Shown(TEntry::PivotHeight), QStringLiteral("100"));
  EXPECT_EQ(Form->Label22->text(), QStringLiteral("X (cm)"));
  EXPECT_EQ(Form->Session().Catapult().SpringFixedX, -10000);
  EXPECT_EQ(Form->Session().Catapult().ForceDist, -100);
}

TEST_F(FilesUnitsTest, AFaultOfTheConvertedCatapultShowsOnceAndTheUnitsChangeAllTheSame) {
  Form->Edit9->SetValue(0);
  ASSERT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});
  Prompts.Clear();
  Pick(Form->UnitsItem1, true);
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});
  EXPECT_EQ(Shown(TEntry::PivotHeight), QStringLiteral("100"));
  EXPECT_EQ(Form->Session().UnitsIndex(), 1);
  EXPECT_EQ(Form->Label9->text(), QStringLiteral("Length of beam (cm)"));
  // The next pick converts from centimetres.
  Pick(Form->UnitsItem0, true);
  EXPECT_EQ(Shown(TEntry::ProjectileDist), QStringLiteral("2"));
}

TEST_F(FilesUnitsTest, AFieldThatIsNotANumberIsReportedAndBecomesZero) {
  Form->Edit3->setText(QStringLiteral("9.8x"));
  Prompts.Clear();
  Pick(Form->UnitsItem1, true);
  // Read once by the build after the force's conversion, once to be
  // converted itself.
  const QString message = QStringLiteral("EConvertError\r'9.8x' is not a valid floating point value");
  EXPECT_EQ(Prompts.Texts(Kind::Message), (QStringList{message, message}));
  EXPECT_EQ(Shown(TEntry::Gravity), QStringLiteral("0"));
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("250"));
}

}  // namespace
