#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <new>
#include <stdexcept>
#include <vector>

#include "DefaultLocale.h"
#include "MathError.h"
#include "QtPrinting.h"
#include "ScriptedPrompts.h"
#include "TForm1.h"

namespace {

using Kind = ScriptedPrompts::Kind;
using velmora::TEntry;
using velmora::TSpin;

// Two calls are equal when the handler names match and the senders are the same object; the
// pointer is compared, not the object's name.
struct Call {
  QString handler;
  QObject* sender;
  friend bool operator==(const Call&, const Call&) = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison of
// calls fails, so a call reads as, for example, ParamChanged(Edit9) instead of raw bytes. A null
// sender prints as empty brackets.
void PrintTo(const Call& call, std::ostream* out) {
  *out << call.handler.toStdString() << '(' << (call.sender ? call.sender->objectName().toStdString() : "")
       << ')';
}

// The window with every handler replaced by a record of its call, so a test
// sees which event reached which handler, with which sender.
class RecordingForm : public TForm1 {
 public:
  using TForm1::TForm1;
  // In the order the handlers ran. Tests compare the whole vector, so an extra, missing or
  // reordered call fails them.
  std::vector<Call> Calls;

  // None of these overrides calls the base handler, so in this window no change builds a model,
  // draws a diagram or opens a dialog. That keeps pictures blank and leaves the prompts to what a
  // test itself provokes.
  void FormActivate(QObject* sender) override { Record("FormActivate", sender); }
  void ParamChanged(QObject* sender) override { Record("ParamChanged", sender); }
  void SetupEnter(QObject* sender) override { Record("SetupEnter", sender); }
  void ResetBtnClick(QObject* sender) override { Record("ResetBtnClick", sender); }
  void FireBtnClick(QObject* sender) override { Record("FireBtnClick", sender); }
  void SaveBtnClick(QObject* sender) override { Record("SaveBtnClick", sender); }
  void LoadBtnClick(QObject* sender) override { Record("LoadBtnClick", sender); }
  void UnitsGrpClick(QObject* sender) override { Record("UnitsGrpClick", sender); }
  void Label31Click(QObject* sender) override { Record("Label31Click", sender); }

 private:
  // The name is a plain string typed by hand in each override; it must match the spelling used in
  // the tests' expected lists, since the compiler cannot check it.
  void Record(const char* handler, QObject* sender) {
    Calls.push_back({QString::fromLatin1(handler), sender});
  }
};

class FormTest : public ::testing::Test {
 protected:
  // Shows the window and lets its activation run, then forgets the calls.
  void ShowSettled() {
    // show() raises SetupEnter at once, while FormActivate waits in the event queue. Without
    // processEvents() it would arrive later, in the middle of a test's own calls.
    Form.show();
    QCoreApplication::processEvents();
    Form.Calls.clear();
  }

  // Must stay declared before Form: Form is constructed with it, and members are destroyed in
  // reverse order, so the prompts outlive the window.
  ScriptedPrompts Prompts;
  RecordingForm Form{Prompts};
};

struct FieldCase {
  const char* name;
  // A pointer to member, not to a widget, so one constant table can serve the new window that each
  // test gets.
  TFloatEdit* TForm1::*field;
  TEntry entry;
  const char* shown;
  QRect place;
};

// The order matters: the parents list in the first test is matched to these rows by index, so a
// row added or moved here needs the same change there. Edit5 and Edit15 are checked with the
// advanced page's options instead.
const FieldCase kFields[] = {
    {"Edit1", &TForm1::Edit1, TEntry::InitialAngle, "0", {168, 28, 57, 21}},
    {"Edit2", &TForm1::Edit2, TEntry::Force, "100", {136, 44, 57, 21}},
    {"Edit3", &TForm1::Edit3, TEntry::Gravity, "9.806", {168, 261, 57, 21}},
    {"Edit4", &TForm1::Edit4, TEntry::ProjectileMass, "1", {168, 228, 57, 21}},
    {"Edit6", &TForm1::Edit6, TEntry::FinalAngle, "50", {168, 61, 57, 21}},
    {"Edit7", &TForm1::Edit7, TEntry::ForceDist, "-1", {168, 159, 57, 21}},
    {"Edit8", &TForm1::Edit8, TEntry::ProjectileDist, "2", {168, 194, 57, 21}},
    {"Edit9", &TForm1::Edit9, TEntry::BeamLength, "2.5", {168, 128, 57, 21}},
    {"Edit10", &TForm1::Edit10, TEntry::SpringFixedX, "1", {72, 156, 41, 21}},
    {"Edit11", &TForm1::Edit11, TEntry::SpringFixedY, "1", {168, 156, 41, 21}},
    {"Edit12", &TForm1::Edit12, TEntry::BeamMass, "0", {88, 23, 57, 21}},
    {"Edit13", &TForm1::Edit13, TEntry::SpringK, "25", {168, 188, 49, 21}},
    {"Edit14", &TForm1::Edit14, TEntry::DragCoef, "0.05", {120, 44, 50, 21}},
    {"Edit16", &TForm1::Edit16, TEntry::PivotHeight, "1", {168, 95, 57, 21}},
};

TEST_F(FormTest, EntryFieldsTakeTheDesignedFieldsPlacesAndShowTheirNumbers) {
  // One parent for each row of kFields, in the same order: the second, GroupBox3, belongs to
  // Edit2, and the eleventh, GroupBox4, to Edit12.
  const std::vector<QWidget*> parents = {
      Form.TabSheet5, Form.GroupBox3, Form.TabSheet5, Form.TabSheet5, Form.TabSheet5,
      Form.TabSheet5, Form.TabSheet5, Form.TabSheet5, Form.GroupBox3, Form.GroupBox3,
      Form.GroupBox4, Form.GroupBox3, Form.TabSheet6, Form.TabSheet5};
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const FieldCase& c = kFields[i];
    // The member selection c.field binds tighter than the .* operator, so this reads as
    // Form.*(c.field).
    TFloatEdit* field = Form.*c.field;
    // ASSERT, not EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(field, nullptr) << c.name;
    EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.name;
    EXPECT_EQ(field->geometry(), c.place) << c.name;
    // A widget's geometry is relative to its parent, so the same rectangle in another group box
    // would be another place on screen. Place and parent have to be checked together.
    EXPECT_EQ(field->parentWidget(), parents[i]) << c.name;
    // The lookup by TEntry must give the very same widget as the named member, or Inputs() and the
    // window would speak of different fields.
    EXPECT_EQ(Form.EntryField(c.entry), field) << c.name;
    // The designed field is gone.
    EXPECT_EQ(Form.findChild<QLineEdit*>(QString::fromLatin1(c.name)), nullptr) << c.name;
  }
  EXPECT_TRUE(Prompts.Shown().empty());
  EXPECT_TRUE(Form.Calls.empty()) << "creating the fields raised an event";
}

TEST_F(FormTest, StartUpSettings) {
  struct SpinCase {
    QSpinBox* spin;
    TSpin which;
    int maximum;
    int value;
  };
  const SpinCase spins[] = {
      {Form.Maxsecs, TSpin::Maxsecs, 100, 1},       {Form.ReturnSPS, TSpin::ReturnSPS, 1000, 20},
      {Form.CalcSPRet, TSpin::CalcSPRet, 100, 10},  {Form.Maxsecs2, TSpin::Maxsecs2, 100, 10},
      {Form.ReturnSPS2, TSpin::ReturnSPS2, 1000, 20}, {Form.CalcSPRet2, TSpin::CalcSPRet2, 100, 10},
  };
  for (const SpinCase& c : spins) {
    EXPECT_EQ(c.spin->minimum(), 1) << c.spin->objectName().toStdString();
    EXPECT_EQ(c.spin->maximum(), c.maximum) << c.spin->objectName().toStdString();
    // Read before the writes below change the field, so this is the start-up value as the rest of
    // the program gets it.
    EXPECT_EQ(Form.Inputs().SpinValue(c.which), c.value) << c.spin->objectName().toStdString();
    EXPECT_EQ(Form.SpinField(c.which), c.spin);
    // What a catapult file brings outside the range comes to the nearer bound.
    c.spin->setValue(5000);
    // 5000 lies above both maxima in use, 100 and 1000, so QSpinBox stops at the row's maximum; 0
    // lies below the minimum of 1 and stops there.
    EXPECT_EQ(c.spin->value(), c.maximum);
    c.spin->setValue(0);
    EXPECT_EQ(c.spin->value(), 1);
  }
  EXPECT_TRUE(Form.SpringrBtn->isChecked());
  EXPECT_FALSE(Form.RotateRBtn->isChecked());
  // The drive is checked twice, on the button and through Inputs(), because code outside the
  // window goes by the latter.
  EXPECT_TRUE(Form.Inputs().SpringDrive());
  EXPECT_EQ(Form.UnitsItemIndex(), 0);
  EXPECT_EQ(Form.TrackBar1->value(), 400);
  EXPECT_EQ(Form.PageControl1->currentWidget(), Form.SetUpSheet);
  EXPECT_EQ(Form.PageControl2->currentWidget(), Form.TabSheet5);
  EXPECT_EQ(Form.windowTitle(), QStringLiteral("A Velmora   Version 4.2 "));
  EXPECT_TRUE(FromLocalPath(Form.Session().CatFileName()).isEmpty());
  const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  // The expected folder ends in a slash, which applicationDirPath() does not supply.
  EXPECT_EQ(Form.OpenDialog1.InitialDir, programFolder);
  EXPECT_EQ(Form.SaveDialog1.InitialDir, programFolder);
}

TEST_F(FormTest, FontsAndControlsOutOfUse) {
  // The window has to be shown first: until then child widgets still count as hidden, so the
  // isHidden() and childAt() checks below would say nothing about the design.
  ShowSettled();
  struct FontCase {
    QWidget* widget;
    int pixels;
    bool bold;
  };
  const FontCase fonts[] = {{&Form, 11, false},       {Form.LoadBtn, 11, false},
                            {Form.Edit1, 11, false},  {Form.FireBtn, 16, true},
                            {Form.Label26, 13, true}, {Form.Label27, 13, true},
                            {Form.Label7, 13, false}, {Form.Label31, 13, false}};
  for (const FontCase& c : fonts) {
    // pixelSize() gives -1 for a font set in points, so this also requires the sizes to be set in
    // pixels, which do not vary with the screen's resolution.
    EXPECT_EQ(c.widget->font().pixelSize(), c.pixels) << c.widget->objectName().toStdString();
    EXPECT_EQ(c.widget->font().bold(), c.bold) << c.widget->objectName().toStdString();
  }
  EXPECT_TRUE(Form.Label31->font().underline());
  EXPECT_EQ(Form.Label31->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(Form.Label31->cursor().shape(), Qt::PointingHandCursor);

  // isHidden() asks about the button's own state. isVisible() would also be false for a control
  // that merely lies on a page not being shown.
  EXPECT_TRUE(Form.Button1->isHidden());
  EXPECT_FALSE(Form.Panel1->isEnabled());
  // "Advanced setup" lies beneath the page control, which covers it.
  QWidget* onTop = Form.SetUpSheet->childAt(Form.Button3->geometry().center());
  // childAt() returns the topmost visible widget at the point, possibly a deeply nested one, so
  // the check below asks for a descendant of the page control and not for the page control itself.
  ASSERT_NE(onTop, nullptr);
  EXPECT_TRUE(Form.PageControl2->isAncestorOf(onTop));
}

TEST_F(FormTest, PageTitlesAndHelpTexts) {
  EXPECT_EQ(Form.PageControl1->tabText(0), QStringLiteral("Setup"));
  EXPECT_EQ(Form.PageControl1->tabText(1), QStringLiteral("Fire!"));
  EXPECT_EQ(Form.PageControl2->tabText(0), QStringLiteral("Catapult  Specifications"));
  EXPECT_EQ(Form.PageControl2->tabText(1), QStringLiteral("     Advanced"));

  const QStringList memo4 = Form.Memo4->toPlainText().split(QLatin1Char('\n'));
  // Stops the test on another line count, since the indexes below run up to 26.
  ASSERT_EQ(memo4.size(), 27);
  EXPECT_EQ(memo4[0], QStringLiteral("Catapults for this simulator always throw their "));
  EXPECT_EQ(memo4[9], QStringLiteral("a negative distance to force value) or down "));
  EXPECT_EQ(memo4[10], QStringLiteral("(fastened right of the pivot).  Sample catapults of all"));
  EXPECT_EQ(memo4[15], QStringLiteral("red rectangle on the cataplut diagram.  Actually, thne"));
  EXPECT_EQ(memo4[22], QStringLiteral("projectile weights or  high forces, \"Return"));
  EXPECT_EQ(memo4[25], QStringLiteral("mass values for the beam will be more significant "));
  EXPECT_EQ(memo4[26], QStringLiteral("results for light projectiles."));
  // Exactly the lines 1-3, 6-10 and 24-26 end with a blank.
  for (int line = 0; line < memo4.size(); ++line) {
    const bool blank = (line <= 2) || (line >= 5 && line <= 9) || (line >= 23 && line <= 25);
    EXPECT_EQ(memo4[line].endsWith(QLatin1Char(' ')), blank) << "line " << line + 1;
  }
  EXPECT_EQ(Form.Test1InfoMemo->toPlainText(),
            QStringLiteral("Results of firing the catapult are animated and \n"
                           "displayed in two lists of values showing some \n"
                           "projectile parameters during the firing phase and \n"
                           "the free flight phase.\n"
                           "\n"
                           "Coordinates are relative to the beam pivot  (i.e. \n"
                           "pivot is at (0,0))"));
}

TEST_F(FormTest, EntryFieldsUnderACommaLocale) {
  // Has to come before the window is built, as the fields' numbers are written while it is
  // constructed. The fixture's Form already exists by now with its texts in place, hence a second
  // window here.
  DefaultLocale comma(CommaLocale());
  ScriptedPrompts prompts;
  TForm1 form(prompts);
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("2,5"));
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("9,806"));
  EXPECT_EQ(form.Edit14->text(), QStringLiteral("0,05"));
  EXPECT_EQ(form.Edit7->text(), QStringLiteral("-1"));
  EXPECT_EQ(form.Inputs().EntryValue(TEntry::BeamLength), 2.5L);
  // 0.05 has no exact binary form. Where long double is wider than double, a value that had passed
  // through double on its way would not equal 0.05L.
  EXPECT_EQ(form.Inputs().EntryValue(TEntry::DragCoef), 0.05L);
  EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(FormTest, AFieldThatIsNotANumberReportsThroughTheWindowsPrompts) {
  Form.Edit3->setText(QStringLiteral("9.8x"));
  // A text that cannot be read counts as 0 and the caller gets no exception. ParamChanged is only
  // recorded here, so this single read accounts for the single message expected below.
  EXPECT_EQ(Form.Inputs().EntryValue(TEntry::Gravity), 0);
  EXPECT_EQ(Prompts.Texts(Kind::Message),
            QStringList{QStringLiteral("EConvertError\r'9.8x' is not a valid floating point value")});
}

TEST_F(FormTest, StartUpRaisesSetupEnterOnShowThenFormActivateOnce) {
  Form.show();
  // Checked before any events are processed: SetupEnter comes from inside show(), and the
  // activation is still queued.
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"SetupEnter", Form.SetUpSheet}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(Form.Calls,
            (std::vector<Call>{{"SetupEnter", Form.SetUpSheet}, {"FormActivate", &Form}}));

  Form.hide();
  Form.show();
  Form.activateWindow();
  QCoreApplication::processEvents();
  // Counts just the activations, because the second show may add calls of other handlers. Hiding,
  // showing and activating the window again must not bring a second FormActivate.
  const auto activations = std::count(Form.Calls.begin(), Form.Calls.end(), Call{"FormActivate", &Form});
  EXPECT_EQ(activations, 1);
}

TEST_F(FormTest, ShowingTheSetupPageRaisesSetupEnter) {
  ShowSettled();
  Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  EXPECT_TRUE(Form.Calls.empty());
  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"SetupEnter", Form.SetUpSheet}}));
}

TEST_F(FormTest, TypingInAnEntryFieldRaisesParamChangedExceptForTheBeamMass) {
  ShowSettled();
  for (const FieldCase& c : kFields) {
    TFloatEdit* field = Form.*c.field;
    Form.Calls.clear();
    // Puts the digit after the existing text, so 2.5 becomes 2.55 and -1 becomes -15: one
    // keystroke, one change of the text, one call.
    field->setCursorPosition(field->text().size());
    QTest::keyClick(field, '5');
    // The beam mass is the exception: editing it leaves the list empty, so a change there is not
    // announced by the field.
    const std::vector<Call> expected =
        c.entry == TEntry::BeamMass ? std::vector<Call>{} : std::vector<Call>{{"ParamChanged", field}};
    EXPECT_EQ(Form.Calls, expected) << c.name;
  }
}

TEST_F(FormTest, ProgramWrittenValuesRaiseParamChangedToo) {
  ShowSettled();
  // Replacing the whole text counts as one change, not as a clearing followed by a new text, so
  // exactly one call is expected.
  Form.Edit9->SetValue(3);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.Edit9}}));
}

TEST_F(FormTest, ControlsWithoutHandlersRaiseNothing) {
  ShowSettled();
  for (QSpinBox* spin : {Form.Maxsecs, Form.ReturnSPS, Form.CalcSPRet, Form.Maxsecs2,
                         Form.ReturnSPS2, Form.CalcSPRet2}) {
    // Changes the value by key and then by program, so neither way may raise a handler.
    QTest::keyClick(spin, Qt::Key_Up);
    spin->setValue(5);
  }
  Form.TrackBar1->setValue(100);
  Form.Button1->click();
  Form.Button3->click();
  EXPECT_TRUE(Form.Calls.empty());
  // Shows that the spin field really took the new value, so the empty list above does not come
  // from changes that failed to happen.
  EXPECT_EQ(Form.Maxsecs->value(), 5);
}

TEST_F(FormTest, TheAdvancedPagesOptionsAreEntryFieldsThatRaiseParamChanged) {
  ShowSettled();
  // "Not yet implemented" stays over what still is not; the bearing's group
  // stands in its place above it, enabled.
  EXPECT_FALSE(Form.Panel1->isEnabled());
  EXPECT_TRUE(Form.GroupBox5->isEnabled());
  // Qt disables the children of a disabled widget, so the group can be enabled only because its
  // parent is the page and not Panel1.
  EXPECT_EQ(Form.GroupBox5->parentWidget(), Form.TabSheet6);
  EXPECT_EQ(Form.GroupBox5->geometry(), QRect(16, 192, 241, 105));
  EXPECT_EQ(Form.GroupBox5->title(), QStringLiteral("Beam Pivot Friction"));
  EXPECT_EQ(Form.Label18->text(), QStringLiteral("Pivot Diameter"));
  EXPECT_EQ(Form.Label24->text(), QStringLiteral("Bearing Friction Coefficient"));
  struct Option {
    TFloatEdit* field;
    TEntry entry;
    const char* shown;
  };
  const Option options[] = {
      {Form.Edit5, TEntry::PivotDiameter, "0.1"},
      {Form.Edit15, TEntry::BearingFriction, "0"},
      {Form.DragCdEdit, TEntry::DragCd, "0.47"},
      {Form.ProjectileDiameterEdit, TEntry::ProjectileDiameter, "0.1"},
      {Form.AirDensityEdit, TEntry::AirDensity, "1.225"},
      {Form.WindSpeedEdit, TEntry::WindSpeed, "0"},
  };
  for (const Option& o : options) {
    SCOPED_TRACE(o.field->objectName().toStdString());
    EXPECT_EQ(Form.EntryField(o.entry), o.field);
    EXPECT_EQ(o.field->text(), QString::fromLatin1(o.shown));
    Form.Calls.clear();
    // None of the start-up texts is 2, so each write is a real change. Four of these fields are
    // disabled under the start-up drag law and would take no keystrokes, but a value written by
    // the program still has to raise the handler.
    o.field->SetValue(2);
    EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", o.field}}));
  }
  EXPECT_EQ(Form.Edit5->geometry(), QRect(160, 23, 49, 21));
  EXPECT_EQ(Form.Edit15->geometry(), QRect(160, 55, 57, 21));
}

TEST_F(FormTest, TheDragLawEnablesTheFieldsItReads) {
  ShowSettled();
  ASSERT_EQ(Form.DragLawBox->count(), 2);
  EXPECT_EQ(Form.DragLawBox->itemText(0), QStringLiteral("as specified"));
  EXPECT_EQ(Form.DragLawBox->itemText(1), QStringLiteral("quadratic"));
  QWidget* const quadraticOnly[] = {Form.DragCdEdit, Form.ProjectileDiameterEdit,
                                    Form.AirDensityEdit, Form.WindSpeedEdit};
  // The start-up law is the linear one: Edit14 holds its coefficient and is enabled, and the four
  // fields of the quadratic law are not.
  EXPECT_EQ(Form.Inputs().DragLaw(), velmora::TDragLaw::AsSpecified);
  for (QWidget* w : quadraticOnly) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(Form.Edit14->isEnabled());

  Form.DragLawBox->setCurrentIndex(1);
  // Exactly one call, from the box: enabling and disabling the fields must not raise ParamChanged
  // for them as well.
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.DragLawBox}}));
  EXPECT_EQ(Form.Inputs().DragLaw(), velmora::TDragLaw::Quadratic);
  for (QWidget* w : quadraticOnly) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(Form.Edit14->isEnabled()) << "the linear coefficient counts for nothing now";

  Form.Calls.clear();
  // Setting the law through Inputs() has to move the box, and with it raise the same call and
  // update the fields, just as picking the item does.
  Form.Inputs().SetDragLaw(velmora::TDragLaw::AsSpecified);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.DragLawBox}}));
  for (QWidget* w : quadraticOnly) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(FormTest, TheBeamsShapeIsChosenInPlaceAndItsDialogHoldsItsValues) {
  ShowSettled();
  // The shape's group stands where it was designed, enabled; the rest of
  // "Not yet implemented" stays as it is.
  EXPECT_FALSE(Form.Panel1->isEnabled());
  EXPECT_TRUE(Form.GroupBox6->isEnabled());
  EXPECT_EQ(Form.GroupBox6->parentWidget(), Form.TabSheet6);
  EXPECT_EQ(Form.GroupBox6->geometry(), QRect(304, 160, 145, 57));
  EXPECT_EQ(Form.GroupBox6->title(), QStringLiteral("Beam Moment of Inertia"));
  EXPECT_EQ(Form.Label29->text(), QStringLiteral("Beam Shape"));
  ASSERT_EQ(Form.BeamShapeBox->count(), 3);
  EXPECT_EQ(Form.BeamShapeBox->itemText(1), QStringLiteral("tapered"));
  EXPECT_EQ(Form.Inputs().BeamShape(), velmora::TBeamShape::Uniform);
  TBeamDialog& beam = *Form.BeamWin;
  EXPECT_FALSE(beam.TaperedBox->isEnabled());
  EXPECT_FALSE(beam.MeasuredBox->isEnabled());
  EXPECT_TRUE(beam.HardwareBox->isEnabled());

  Form.BeamShapeBox->setCurrentIndex(1);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.BeamShapeBox}}));
  EXPECT_EQ(Form.Inputs().BeamShape(), velmora::TBeamShape::Tapered);
  EXPECT_TRUE(beam.TaperedBox->isEnabled());
  Form.Calls.clear();
  Form.Inputs().SetBeamShape(velmora::TBeamShape::Measured);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.BeamShapeBox}}));
  EXPECT_FALSE(beam.TaperedBox->isEnabled());
  EXPECT_TRUE(beam.MeasuredBox->isEnabled());

  // Its fields are the page's, raising ParamChanged as any other.
  for (int i = static_cast<int>(TEntry::TaperRatio); i < velmora::kEntryCount; ++i) {
    const auto entry = static_cast<TEntry>(i);
    TFloatEdit* field = Form.EntryField(entry);
    SCOPED_TRACE(i);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->window(), &beam);
    EXPECT_EQ(field->text(),
              QString::fromLatin1(velmora::DesignedSetup().Entry(entry) == 1 ? "1" : "0"));
    Form.Calls.clear();
    field->SetValue(0.75L);
    EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", field}}));
    EXPECT_EQ(Form.Inputs().EntryValue(entry), 0.75L);
  }
  EXPECT_EQ(Form.EntryLabel(TEntry::HardwareMass2)->text(), QStringLiteral("Hardware 2 mass (kg)"));
}

TEST_F(FormTest, APendulumTestUsedMakesTheMeasuredBeam) {
  ShowSettled();
  QTest::mouseClick(Form.BeamBtn, Qt::LeftButton);
  EXPECT_TRUE(Form.BeamWin->isVisible());
  EXPECT_FALSE(Form.BeamWin->ArmNote->text().isEmpty());
  TPendulumDialog& pendulum = *Form.BeamWin->Pendulum;
  QTest::mouseClick(Form.BeamWin->PendulumBtn, Qt::LeftButton);
  EXPECT_TRUE(pendulum.isVisible());
  pendulum.MassEdit->SetValue(2);
  pendulum.CentreEdit->SetValue(-0.5L);
  pendulum.SwingsEdit->SetValue(10);
  pendulum.TimeEdit->SetValue(15);
  pendulum.TimingEdit->SetValue(0.1L);
  pendulum.WorkOut();
  ASSERT_TRUE(pendulum.Result());
  EXPECT_TRUE(pendulum.UseBtn->isEnabled());
  EXPECT_TRUE(pendulum.Answer->text().contains(QStringLiteral("about the pivot")));
  const long double inertia = pendulum.Result()->Inertia;
  EXPECT_NEAR(static_cast<double>(inertia), 2 * 9.806 * 0.5 * 1.5 * 1.5 / (4 * M_PI * M_PI), 1e-12);
  Form.Calls.clear();
  QTest::mouseClick(pendulum.UseBtn, Qt::LeftButton);
  EXPECT_EQ(Form.Inputs().BeamShape(), velmora::TBeamShape::Measured);
  EXPECT_NEAR(static_cast<double>(Form.Inputs().EntryValue(TEntry::MeasuredInertia)),
              static_cast<double>(inertia), 1e-12);
  EXPECT_EQ(Form.Inputs().EntryValue(TEntry::MeasuredCentre), -0.5L);
  EXPECT_EQ(Form.Calls.size(), 3u);  // the shape, the inertia, the centre
  ASSERT_TRUE(Form.ReportExtras().Pendulum());
  EXPECT_EQ(Form.ReportExtras().Pendulum()->Result.Inertia, inertia);

  // A test that measures nothing says why and gives nothing to use.
  pendulum.CentreEdit->SetValue(0);
  pendulum.WorkOut();
  EXPECT_FALSE(pendulum.Result());
  EXPECT_FALSE(pendulum.UseBtn->isEnabled());
  EXPECT_TRUE(pendulum.Answer->text().contains(QStringLiteral("does not swing")));
}

TEST_F(FormTest, ADriveButtonRaisesParamChangedOnlyWhenItBecomesChecked) {
  ShowSettled();
  QTest::mouseClick(Form.RotateRBtn, Qt::LeftButton);
  EXPECT_TRUE(Form.RotateRBtn->isChecked());
  EXPECT_FALSE(Form.SpringrBtn->isChecked());
  EXPECT_FALSE(Form.Inputs().SpringDrive());
  // Choosing one drive changes both buttons, as the other is unchecked. Only the button that
  // becomes checked may report, or one choice would be handled twice.
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.RotateRBtn}}));

  Form.Calls.clear();
  QTest::mouseClick(Form.RotateRBtn, Qt::LeftButton);
  EXPECT_TRUE(Form.Calls.empty()) << "the checked button was clicked again";

  Form.SpringrBtn->setChecked(true);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"ParamChanged", Form.SpringrBtn}}));
}

TEST_F(FormTest, TheUnitsGroupRaisesItsClickWheneverTheSelectionChanges) {
  ShowSettled();
  Form.SetUnitsItemIndex(2);
  EXPECT_EQ(Form.UnitsItemIndex(), 2);
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"UnitsGrpClick", Form.UnitsGrp}}));

  Form.Calls.clear();
  Form.SetUnitsItemIndex(2);
  // Item 7 is out of range: it is ignored without a call and item 2 stays selected, the same
  // outcome as selecting the current item again.
  Form.SetUnitsItemIndex(7);
  EXPECT_TRUE(Form.Calls.empty());
  EXPECT_EQ(Form.UnitsItemIndex(), 2);

  QTest::mouseClick(Form.UnitsItem1, Qt::LeftButton);
  EXPECT_EQ(Form.UnitsItemIndex(), 1);
  // The sender is the group, not the item that was clicked, so a handler has to ask
  // UnitsItemIndex() for the choice.
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"UnitsGrpClick", Form.UnitsGrp}}));

  Form.Calls.clear();
  QTest::mouseClick(Form.UnitsItem1, Qt::LeftButton);
  EXPECT_TRUE(Form.Calls.empty()) << "the selected item was picked again";
}

TEST_F(FormTest, ButtonsAndTheLinkReachTheirHandlers) {
  ShowSettled();
  Form.FireBtn->click();
  Form.Button2->click();
  Form.ResetBtn->click();
  Form.LoadBtn->click();
  Form.SaveBtn->click();
  QTest::mouseClick(Form.Label31, Qt::LeftButton);
  // FireBtn and Button2 share one handler and differ only in the sender.
  EXPECT_EQ(Form.Calls, (std::vector<Call>{{"FireBtnClick", Form.FireBtn},
                                           {"FireBtnClick", Form.Button2},
                                           {"ResetBtnClick", Form.ResetBtn},
                                           {"LoadBtnClick", Form.LoadBtn},
                                           {"SaveBtnClick", Form.SaveBtn},
                                           {"Label31Click", Form.Label31}}));
}

TEST_F(FormTest, ImagesKeepWhatWasDrawnIntoThem) {
  ShowSettled();
  EXPECT_EQ(Form.Image2->Canvas().size(), QSize(513, 169));
  EXPECT_EQ(Form.Image1->Canvas().size(), QSize(567, 233));
  Form.Image2->Canvas().setPixelColor(10, 20, Qt::red);
  Form.Image2->update();
  // grab() paints the control afresh, so the check covers what the user would see and not just the
  // stored image. The activation is only recorded in this window, so nothing else has drawn on the
  // white picture.
  const QImage shown = Form.Image2->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 20), QColor(Qt::red));
  // The neighbouring pixel is still white, so the picture is shown at its own size and place,
  // neither stretched nor shifted.
  EXPECT_EQ(shown.pixelColor(11, 20), QColor(Qt::white));
}

// A window whose handlers fail the way a command can.
class FailingForm : public TForm1 {
 public:
  using TForm1::TForm1;
  // Has no full stop at its end, so that a test can see one added. Tests may point it at another
  // text before the handler runs.
  const char* UnitsError = "Unable to write to /nowhere/a.cat";

  void ParamChanged(QObject*) override {
    throw velmora::EMathError(velmora::EMathError::Kind::DivisionByZero);
  }
  void UnitsGrpClick(QObject*) override { throw std::runtime_error(UnitsError); }
  // A command that writes a field of its own: the field's ParamChanged fails.
  void FireBtnClick(QObject*) override {
    // Written inside CommandChange, the field's failing ParamChanged is expected to end this
    // handler, so the write to Edit2 below must not take place.
    CommandChange([this] { Edit1->SetValue(7); });
    Edit2->SetValue(8);
  }
  // A throw that cannot get its samples' memory, after its page switch.
  void ResetBtnClick(QObject*) override {
    PageControl1->setCurrentWidget(TabSheet2);
    throw std::bad_alloc();
  }
  // Empty, so that showing the window does none of the real activation or Setup page work, which
  // could add boxes of its own.
  void FormActivate(QObject*) override {}
  void SetupEnter(QObject*) override {}
  void Label31Click(QObject*) override {}
};

class GuardTest : public ::testing::Test {
 protected:
  ScriptedPrompts Prompts;
  FailingForm Form{Prompts};
};

TEST_F(GuardTest, AFailedHandlerEndsInTheErrorBoxWithAFullStop) {
  Form.show();
  // The exception has to be caught before it leaves the window's own code, since Qt does not
  // support exceptions passing through its event delivery.
  QTest::keyClick(Form.Edit1, '5');
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});

  // Texts() gathers the boxes since the last Clear(), and each comparison expects exactly one.
  Prompts.Clear();
  QTest::mouseClick(Form.UnitsItem2, Qt::LeftButton);
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{QStringLiteral("Unable to write to /nowhere/a.cat.")});

  Prompts.Clear();
  Form.UnitsError = "Disk full.";
  // A third item is needed, because clicking the selected one again raises nothing. The text
  // already ends in a full stop, and no second one may be added.
  QTest::mouseClick(Form.UnitsItem3, Qt::LeftButton);
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Disk full.")});
}

TEST_F(GuardTest, ACommandOutOfMemoryEndsWithItsBoxAndTheWindowGoesOn) {
  Form.show();
  Form.ResetBtn->click();
  // bad_alloc gets a fixed text of its own instead of what the exception says about itself.
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Out of memory.")});
  // The switch made before the throw stays; a failing command is not rolled back.
  EXPECT_EQ(Form.PageControl1->currentWidget(), Form.TabSheet2);
  Prompts.Clear();
  QTest::keyClick(Form.Edit1, '5');
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});
}

TEST_F(GuardTest, AnErrorInAHandlerACommandRaisedEndsTheCommand) {
  Form.FireBtn->click();
  // The field keeps its new text although its handler failed, and the single box below shows that
  // the error was reported once, not by both the field and the command.
  EXPECT_EQ(Form.Edit1->text(), QStringLiteral("7"));
  EXPECT_EQ(Form.Edit2->text(), QStringLiteral("100")) << "the command went on after the error";
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});
}

TEST_F(GuardTest, AProgramSelectedUnitSystemHandsTheErrorToTheCaller) {
  // Called by the program and not by a click, the change passes the handler's exception on and
  // shows no box, leaving the report to the caller. The item is already selected when the handler
  // runs, so index 1 stays.
  EXPECT_THROW(Form.SetUnitsItemIndex(1), std::runtime_error);
  EXPECT_EQ(Form.UnitsItemIndex(), 1);
  EXPECT_TRUE(Prompts.Shown().empty());
  // The next change made outside a command shows its own box again.
  QTest::keyClick(Form.Edit6, '5');
  // Whatever made the failed call hand its error to the caller must be over once the exception has
  // left it, or this box would be missing.
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});
}

}  // namespace
