// Catapult files through the window: loading and saving from the buttons,
// the question before unsaved changes are replaced, failed writes, and the
// file the next start loads again.
#include <QDir>
#include <QTest>
#include <optional>

#include "DefaultLocale.h"
#include "FilesWindow.h"
#include "SettingsFile.h"

namespace {

using velmora::TEntry;

// Compared character for character with the text the window asks, so a changed wording there has
// to be changed here as well.
const QString kSaveFirst = QStringLiteral("Save current catapult first?");

// Drives the window through its own buttons. The answers to the dialogs are queued in Prompts
// first, then a click runs the whole load or save, and the tests read the outcome from the fields,
// the session, the prompts shown and the files on disk.
class FilesCatapultTest : public FilesWindow {
 protected:
  // The dialog's answer has to be queued before the click, because the click itself runs the load
  // and asks for it. A load that also raises the question about unsaved changes needs that answer
  // queued by the test beforehand.
  void Load(const QString& path) {
    Prompts.PlanOpenFile(path);
    Form->LoadBtn->click();
  }

  void Save(const QString& path) {
    Prompts.PlanSaveFile(path);
    Form->SaveBtn->click();
  }

  // Gives the field's text, not its number, so the tests also pin down rounding and the decimal
  // separator: "3,25" and "3.25" are different results here.
  QString Shown(TEntry entry) const { return Form->EntryField(entry)->text(); }

  // A path no one can write to, not even the superuser: its folder is a file.
  QString Unwritable() {
    WriteFile(PathOf(QStringLiteral("plain")), "not a folder");
    return PathOf(QStringLiteral("plain/lost.cat"));
  }

  // Makes the settings file one that cannot be written, not even by the
  // superuser: a folder takes its place.
  void BlockSettingsFile() {
    const QString settings = PathOf(QStringLiteral("Velmora.ini"));
    // The file has to go first, since mkpath cannot make a folder where a regular file of that
    // name stands.
    QFile::remove(settings);
    // A failed ASSERT leaves just this helper, not the calling test, which would then run on with
    // a settings file that can still be written.
    ASSERT_TRUE(QDir().mkpath(settings));
    // Makes sure that the blocked path is the one the session really writes to. Reading the
    // session needs a window, so Start has to come before this helper.
    ASSERT_EQ(FromLocalPath(Form->Session().IniFileName()), settings);
  }

  static QString Caption(const QString& path) { return QStringLiteral("Current Catapult - ") + path; }
};

// Keys missing from a file take their defaults, not the values on screen. The two differ where it
// matters: the window starts with a beam length of 2.5 and a final angle of 50, while the defaults
// expected here are 3 and 45.
TEST_F(FilesCatapultTest, AFileOfOnlyTheUnitSystemLoadsTheDefaultsInThatSystem) {
  Start();
  const QString path = PathOf(QStringLiteral("english.cat"));
  WriteFile(path, "[General]\r\nUnitstype=2\r\n");
  Load(path);

  // An ASSERT, because the next line takes the first element and must not run on an empty list. A
  // count of one also shows that an unchanged catapult raises no question.
  ASSERT_EQ(Prompts.Shown().size(), 1u) << "only the open dialog";
  const TFileDialogSettings& dialog = Prompts.Shown()[0].dialog;
  EXPECT_EQ(dialog.Title, QStringLiteral("Select a Catapult file to load"));
  EXPECT_EQ(dialog.InitialDir, ProgramDir());

  EXPECT_EQ(Form->UnitsItemIndex(), 2);
  EXPECT_EQ(Form->Session().UnitsIndex(), 2);
  EXPECT_EQ(Form->Label2->text(), QStringLiteral("Applied force (lb force)"));
  EXPECT_EQ(Form->Label21->text(), QStringLiteral("Mass of projectile (lb)"));
  EXPECT_EQ(Form->Label9->text(), QStringLiteral("Length of beam (ft)"));
  const std::pair<TEntry, const char*> expected[] = {
      {TEntry::Gravity, "9.8"}, {TEntry::DragCoef, "0"}, {TEntry::InitialAngle, "0"},  {TEntry::FinalAngle, "45"},
      {TEntry::PivotHeight, "1"},  {TEntry::SpringFixedX, "1"}, {TEntry::SpringFixedY, "1"}, {TEntry::SpringK, "25"},
      {TEntry::ForceDist, "1"},   {TEntry::BeamLength, "3"},  {TEntry::ProjectileDist, "2"},  {TEntry::BeamMass, "0"},
      {TEntry::ProjectileMass, "2"},
      // The spring drive holds no force of its own, so the field keeps its value.
      {TEntry::Force, "100"},
  };
  // The entry's number goes into the failure message, as the loop alone would not tell which field
  // was wrong.
  for (const auto& [entry, text] : expected)
    EXPECT_EQ(Shown(entry), QString::fromLatin1(text)) << "entry " << static_cast<int>(entry);
  EXPECT_TRUE(Form->SpringrBtn->isChecked());
  const QSpinBox* spins[] = {Form->Maxsecs,    Form->Maxsecs2,  Form->ReturnSPS,
                             Form->ReturnSPS2, Form->CalcSPRet, Form->CalcSPRet2};
  // Matched to the spin boxes by position, so both arrays must keep the same order and the length
  // of six that the loop counts to.
  const int values[] = {1, 10, 20, 20, 10, 10};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(spins[i]->value(), values[i]) << spins[i]->objectName().toStdString();

  // The loaded name has to arrive in three places: the session, the caption and the settings file
  // that the next start reads.
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), path);
  EXPECT_EQ(Form->CatNameLbl->text(), Caption(path));
  EXPECT_EQ(Remembered(), path);
  // Filling the fields from a file goes through the same fields a user edits, yet must not count
  // as an unsaved change.
  EXPECT_FALSE(Form->Session().Modified());
  // The model was built from what was loaded.
  EXPECT_EQ(Form->Session().Catapult().BeamLength, 3);
}

TEST_F(FilesCatapultTest, ARotationalFileAfterASpringOneLeavesTheSpringsEnd) {
  Start();
  const QString spring = PathOf(QStringLiteral("spring.cat"));
  const QString rotational = PathOf(QStringLiteral("rotational.cat"));
  WriteFile(spring, "[Geometry]\nFixed Spring End=1\nSpring Fixed X=3\nSpring Fixed Y=4\n");
  WriteFile(rotational, "[Geometry]\nFixed Spring End=0\nFixed Angle Force=50\n");
  Load(spring);
  Load(rotational);
  EXPECT_TRUE(Form->RotateRBtn->isChecked());
  EXPECT_FALSE(Form->SpringrBtn->isChecked());
  EXPECT_EQ(Shown(TEntry::Force), QStringLiteral("50"));
  EXPECT_EQ(Shown(TEntry::SpringFixedX), QStringLiteral("3"));
  EXPECT_EQ(Shown(TEntry::SpringFixedY), QStringLiteral("4"));
  EXPECT_EQ(Form->Session().Catapult().Drive, velmora::TDriveKind::Rotational);
  EXPECT_FALSE(Form->Session().Modified());
}

// Saving over an existing file updates it and does not start it afresh. Keys of the drive not in
// use stay as they were on disk.
TEST_F(FilesCatapultTest, SavingARotationalCatapultOverASpringFileKeepsTheSpringsEnd) {
  Start();
  const QString path = PathOf(QStringLiteral("drive.cat"));
  WriteFile(path, "[Geometry]\nFixed Spring End=1\nSpring Fixed X=3\nSpring Fixed Y=4\n");
  Form->RotateRBtn->setChecked(true);
  Form->Edit2->SetValue(75);
  Save(path);

  ASSERT_EQ(Prompts.Shown().size(), 1u);
  const TFileDialogSettings& dialog = Prompts.Shown()[0].dialog;
  EXPECT_EQ(dialog.Title, QStringLiteral("Save a Catapult"));
  EXPECT_EQ(dialog.InitialDir, ProgramDir());
  // The dialog is told to ask before an existing file is taken, which is the case here, as
  // drive.cat was written above.
  EXPECT_TRUE(dialog.OverwritePrompt);

  EXPECT_EQ(FileValue(path, "Geometry", "Fixed Spring End"), "0");
  EXPECT_EQ(FileValue(path, "Geometry", "Fixed Angle Force"), "75");
  // The window's own spring fields start at 1 and 1, so 3 and 4 can only come from what the file
  // held before the save.
  EXPECT_EQ(FileValue(path, "Geometry", "Spring Fixed X"), "3");
  EXPECT_EQ(FileValue(path, "Geometry", "Spring Fixed Y"), "4");
  EXPECT_EQ(FileValue(path, "Geometry", "Beam Length"), "2.5");
  EXPECT_EQ(FileValue(path, "General", "Unitstype"), "0");
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), path);
  EXPECT_EQ(Form->CatNameLbl->text(), Caption(path));
  EXPECT_EQ(Remembered(), path);
  EXPECT_FALSE(Form->Session().Modified());
}

TEST_F(FilesCatapultTest, AFileInTheSelectedUnitSystemLeavesTheCaptionsAlone) {
  Start();
  const QString path = PathOf(QStringLiteral("metric.cat"));
  // System 0 is the one already selected at the start. Were the load to apply it again, the
  // caption would turn from "Applied force (N)" into the system's own "Applied force (Newtons)".
  WriteFile(path, "[General]\nUnitstype=0\n[Geometry]\nBeam Length=4\n");
  Load(path);
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("4"));
  // The layout's caption, which only a units click would rewrite.
  EXPECT_EQ(Form->Label2->text(), QStringLiteral("Applied force (N)"));
}

// A whole number that can be read but lies outside a spin box's range is clamped, not replaced by
// the default: 5000 becomes 100 or 1000 depending on the box, 0 and -3 become 1, and 7 stays 7.
TEST_F(FilesCatapultTest, SpinValuesOutOfRangeComeToTheNearerBound) {
  Start();
  const QString path = PathOf(QStringLiteral("spins.cat"));
  WriteFile(path,
            "[Simulator]\nFire Max Secs=5000\nFlight Max Secs=0\nFire Return rate=5000\n"
            "Flight Return rate=-3\nFire Calc per return=5000\nFlight Calc per return=7\n");
  Load(path);
  EXPECT_EQ(Form->Maxsecs->value(), 100);
  EXPECT_EQ(Form->Maxsecs2->value(), 1);
  EXPECT_EQ(Form->ReturnSPS->value(), 1000);
  EXPECT_EQ(Form->ReturnSPS2->value(), 1);
  EXPECT_EQ(Form->CalcSPRet->value(), 100);
  EXPECT_EQ(Form->CalcSPRet2->value(), 7);
}

// The beam mass and the spin boxes do not set Modified, so a load replaces them without asking.
// Any change to what counts as modified will show here first.
TEST_F(FilesCatapultTest, ChangesToTheBeamMassOrASpinAreLostWithoutAQuestion) {
  Start();
  const QString path = PathOf(QStringLiteral("plain.cat"));
  WriteFile(path, "[Geometry]\nBeam Mass=0.5\n");
  Form->Edit12->SetValue(3);
  Form->Maxsecs->setValue(7);
  EXPECT_FALSE(Form->Session().Modified());
  Load(path);
  EXPECT_EQ(Prompts.Texts(Kind::YesNoCancel), QStringList{});
  EXPECT_EQ(Shown(TEntry::BeamMass), QStringLiteral("0.5"));
  // The file has no simulator section, so the 7 set above gives way to the default of 1.
  EXPECT_EQ(Form->Maxsecs->value(), 1);
}

// What the question before a load does with the unsaved catapult.
struct SaveFirstCase {
  const char* name;
  // Whether a file is loaded before the change is made. Without one, a Yes has no name to save to
  // and has to bring up the save dialog.
  bool hasCurrentFile;
  TAnswer answer;
  // Read just for a Yes without a current file. In the other cases nullptr means that no save
  // dialog is planned at all.
  const char* saveAs;   // the name chosen when a save dialog comes; nullptr cancels it
  // When false, the window must keep everything: the changed beam length, the old file name and
  // the Modified mark.
  bool loads;
  const char* savedTo;  // the file that now holds the unsaved beam length; "" for none
};

// The last case is the subtle one: a Yes whose save dialog is cancelled has saved nothing, so the
// load has to stop as if the question had been cancelled.
const SaveFirstCase kSaveFirstCases[] = {
    {"Cancel", true, TAnswer::Cancel, nullptr, false, ""},
    {"No", true, TAnswer::No, nullptr, true, ""},
    {"Yes", true, TAnswer::Yes, nullptr, true, "current.cat"},
    {"Yes, no file, named", false, TAnswer::Yes, "named.cat", true, "named.cat"},
    {"Yes, no file, cancelled", false, TAnswer::Yes, nullptr, false, ""},
};

TEST_F(FilesCatapultTest, TheQuestionBeforeALoad) {
  for (const SaveFirstCase& c : kSaveFirstCases) {
    SCOPED_TRACE(c.name);
    const QString current = PathOf(QStringLiteral("current.cat"));
    const QString next = PathOf(QStringLiteral("next.cat"));
    const QString named = PathOf(QStringLiteral("named.cat"));
    WriteFile(current, "[Geometry]\nBeam Length=2.5\n");
    WriteFile(next, "[Geometry]\nBeam Length=6\n");
    // The rounds share one folder. Without this, the named.cat saved by the fourth case would
    // still be there in the fifth, which expects none.
    QFile::remove(named);
    // Otherwise Start would load the file remembered by the round before, and the cases without a
    // current file would have one.
    QFile::remove(PathOf(QStringLiteral("Velmora.ini")));
    Start();
    if (c.hasCurrentFile) Load(current);
    // Either current.cat or empty, depending on the case; a load that does not happen must leave
    // exactly this name.
    const QString before = FromLocalPath(Form->Session().CatFileName());
    Form->Edit9->SetValue(4);
    ASSERT_TRUE(Form->Session().Modified());
    // Drops the prompts of the preparation, so that the checks below see those of the one load
    // under test.
    Prompts.Clear();

    Prompts.PlanOpenFile(next);
    Prompts.PlanYesNoCancel(c.answer);
    // A save dialog is planned just where one is due. With a current file, a Yes writes straight
    // into it.
    if (c.answer == TAnswer::Yes && !c.hasCurrentFile) {
      Prompts.PlanSaveFile(c.saveAs ? std::optional<QString>(PathOf(QString::fromLatin1(c.saveAs)))
                                    : std::nullopt);
    }
    Form->LoadBtn->click();

    // Comparing the whole list shows that the question came exactly once, also when a save dialog
    // followed it.
    EXPECT_EQ(Prompts.Texts(Kind::YesNoCancel), QStringList{kSaveFirst});
    EXPECT_EQ(Shown(TEntry::BeamLength), c.loads ? QStringLiteral("6") : QStringLiteral("4"));
    EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), c.loads ? next : before);
    EXPECT_EQ(Form->Session().Modified(), !c.loads);
    EXPECT_EQ(FileValue(current, "Geometry", "Beam Length"),
              std::string(c.savedTo) == "current.cat" ? "4" : "2.5");
    // FileValue gives "missing" when there is no such file to read from.
    EXPECT_EQ(FileValue(named, "Geometry", "Beam Length"),
              std::string(c.savedTo) == "named.cat" ? "4" : "missing");
  }
}

// The status strip shows what fits of a long path, and the window keeps
// its designed size.
TEST_F(FilesCatapultTest, ALongFileNameNeitherWidensTheWindowNorHidesItsEnds) {
  Start();
  const QSize designed = Form->size();
  // The name alone is 154 characters long, too wide for the strip but short enough for common file
  // systems to accept.
  const QString path = PathOf(QString(150, QLatin1Char('n')) + QStringLiteral(".cat"));
  Save(path);
  // Lets pending layout work run first; a window about to grow could still report its old size
  // before that.
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->size(), designed);
  // The label keeps the full caption as its text and shortens just what it paints, which ShownText
  // returns. Code that reads text() therefore still gets the whole path.
  EXPECT_EQ(Form->CatNameLbl->text(), Caption(path));
  EXPECT_EQ(Form->CatNameLbl->toolTip(), path);
  const QString shown = Form->CatNameLbl->ShownText();
  EXPECT_NE(shown, Caption(path));
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Current Catapult - "))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("nnn.cat"))) << shown.toStdString();
  EXPECT_LE(Form->CatNameLbl->fontMetrics().horizontalAdvance(shown),
            Form->CatNameLbl->contentsRect().width());
  EXPECT_FALSE(Form->CatNameLbl->geometry().intersects(Form->Label31->geometry()));

  const QString shortPath = PathOf(QStringLiteral("s.cat"));
  Save(shortPath);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->size(), designed);
  // A caption that fits is shown in full again. This relies on the test folder's own path being
  // short enough for the strip.
  EXPECT_EQ(Form->CatNameLbl->ShownText(), Caption(shortPath));
}

// The file shown is always the file saved to: a save that fails leaves the
// current file as it was, shown and saved to by the next "save first".
TEST_F(FilesCatapultTest, AFileThatCannotBeWrittenChangesNothing) {
  Start();
  const QString old = PathOf(QStringLiteral("old.cat"));
  Save(old);
  const QByteArray oldText = ReadFile(old);
  // Kept as bytes, so that the check after the failed save catches any write to the settings, not
  // just a changed file name.
  const QByteArray settings = ReadFile(PathOf(QStringLiteral("Velmora.ini")));
  Form->Edit9->SetValue(4);
  Prompts.Clear();

  const QString lost = Unwritable();
  // The catapult has to be written before its name is taken over. In the other order the window
  // would show, and remember, a file that does not exist.
  Save(lost);
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Unable to write to ") + lost + '.'});
  EXPECT_TRUE(Form->Session().Modified());
  EXPECT_EQ(Form->CatNameLbl->text(), Caption(old));
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), old);
  EXPECT_EQ(ReadFile(PathOf(QStringLiteral("Velmora.ini"))), settings);
  EXPECT_EQ(ReadFile(old), oldText);
  EXPECT_FALSE(QFile::exists(lost));

  // So the save a load asks for goes to the file shown, and the load goes on.
  const QString next = PathOf(QStringLiteral("next.cat"));
  WriteFile(next, "[Geometry]\nBeam Length=6\n");
  Prompts.Clear();
  Prompts.PlanOpenFile(next);
  // No save dialog is planned, since the Yes must save into old.cat without asking for a name.
  Prompts.PlanYesNoCancel(TAnswer::Yes);
  Form->LoadBtn->click();
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty());
  EXPECT_EQ(FileValue(old, "Geometry", "Beam Length"), "4");
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("6"));
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), next);
  EXPECT_EQ(Remembered(), next);
}

// A save whose catapult file is written but whose settings file is not
// shows the file it wrote.
TEST_F(FilesCatapultTest, ASaveWithAnUnwritableSettingsFileShowsTheFileItWrote) {
  Start();
  // Comes after Start, because the helper reads the settings path from the session.
  BlockSettingsFile();
  const QString path = PathOf(QStringLiteral("written.cat"));
  Save(path);
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{QStringLiteral("Unable to write to ") +
                        FromLocalPath(Form->Session().IniFileName()) + '.'});
  EXPECT_TRUE(QFile::exists(path));
  // The name is taken over once the catapult is on disk, so the later failure with the settings
  // does not undo it. The error names the settings file, not the catapult.
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), path);
  EXPECT_EQ(Form->CatNameLbl->text(), Caption(path));
}

TEST_F(FilesCatapultTest, AValueNoFileCanHoldLeavesTheOldFileAsItWas) {
  Start();
  const QString path = PathOf(QStringLiteral("kept.cat"));
  Save(path);
  const QByteArray oldText = ReadFile(path);
  Form->Edit9->SetValue(4);
  // The beam mass set next does not mark a change, so the beam length has to do it; otherwise the
  // last check could not tell a kept mark from one that was not set.
  ASSERT_TRUE(Form->Session().Modified());
  // Beyond a double's range; the beam mass alone raises no rebuild.
  Form->Edit12->setText(QStringLiteral("1E400"));
  Save(path);
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point overflow.")});
  // Not a byte may change: the new beam length of 4, which a file could hold, must not be written
  // either when another value fails.
  EXPECT_EQ(ReadFile(path), oldText);
  EXPECT_TRUE(Form->Session().Modified());
}

// Pins the order of a load's last steps: the fields are filled, then the settings are written,
// then Modified is cleared. A failure in the middle step leaves the new values on screen, still
// marked as unsaved.
TEST_F(FilesCatapultTest, ASettingsFileThatCannotBeWrittenEndsTheLoadBeforeItClearsModified) {
  Start();
  const QString path = PathOf(QStringLiteral("some.cat"));
  WriteFile(path, "[Geometry]\nBeam Length=6\n");
  BlockSettingsFile();
  Form->Edit9->SetValue(4);
  Prompts.PlanOpenFile(path);
  // The changed beam length raises the question, and a No lets the load go on without saving.
  Prompts.PlanYesNoCancel(TAnswer::No);
  Form->LoadBtn->click();
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{QStringLiteral("Unable to write to ") + FromLocalPath(Form->Session().IniFileName()) + '.'});
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("6"));
  EXPECT_TRUE(Form->Session().Modified());
}

TEST_F(FilesCatapultTest, ALoadThatPassesThroughAFaultingStateEndsInTheFilesCatapult) {
  Start();
  // The spring's end arrives first and sits on the old force point (-1, 0)
  // until the new force distance follows: 0 / 0 in between.
  const QString path = PathOf(QStringLiteral("passing.cat"));
  WriteFile(path,
            "[Geometry]\nFixed Spring End=1\nSpring Fixed X=-1\nSpring Fixed Y=0\n"
            "Beam Force Dist.=1\nProjectile Mass=3\n");
  Load(path);
  // A fault in a half-loaded state must stay silent; what counts is the catapult after the last
  // value.
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty());
  EXPECT_EQ(Shown(TEntry::ForceDist), QStringLiteral("1"));
  EXPECT_EQ(Shown(TEntry::ProjectileMass), QStringLiteral("3"));
  // The session's own catapult is checked as well as the fields, since a build that stopped at the
  // fault could leave the old model behind correct-looking text.
  EXPECT_EQ(Form->Session().Catapult().ForceDist, 1);
  EXPECT_EQ(Form->Session().Catapult().SpringFixedX, -1);
  EXPECT_EQ(Form->Session().Catapult().ProjectileMass, 3);
  EXPECT_EQ(Remembered(), path);
  EXPECT_FALSE(Form->Session().Modified());
}

// Here the fault remains when the load is done, so it is reported, but once and not for each value
// that follows the zero length. The mass of 3 and the 9 seconds show that the load did not stop at
// it, and the file still becomes the current one.
TEST_F(FilesCatapultTest, AFaultOfTheLoadedCatapultShowsOnceAfterEveryValueArrived) {
  Start();
  const QString path = PathOf(QStringLiteral("nobeam.cat"));
  WriteFile(path, "[Geometry]\nBeam Length=0\nProjectile Mass=3\n[Simulator]\nFire Max Secs=9\n");
  Load(path);
  EXPECT_EQ(Prompts.Texts(Kind::Error), QStringList{QStringLiteral("Floating point division by zero.")});
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("0"));
  EXPECT_EQ(Shown(TEntry::ProjectileMass), QStringLiteral("3"));
  EXPECT_EQ(Form->Maxsecs->value(), 9);
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), path);
}

TEST_F(FilesCatapultTest, TheNextStartLoadsTheFileSavedLast) {
  Start();
  Form->Edit9->SetValue(4);
  Form->RotateRBtn->setChecked(true);
  // This and the two spin values do not mark a change, but they belong to the file and have to
  // come back with it.
  Form->Edit12->SetValue(1.25L);
  Form->Maxsecs->setValue(7);
  Form->ReturnSPS2->setValue(30);
  // Answers the question whether to convert the values with No, so the beam length stays 4 and
  // just the units change.
  Prompts.PlanYesNo(false);
  QTest::mouseClick(Form->UnitsItem3, Qt::LeftButton);
  const QString path = PathOf(QStringLiteral("mine.cat"));
  Save(path);
  Prompts.Clear();

  Start();
  // Loading at the start selects unit system 3 without asking again whether to convert.
  EXPECT_TRUE(Prompts.Shown().empty());
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), path);
  EXPECT_EQ(Form->CatNameLbl->text(), Caption(path));
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("4"));
  EXPECT_EQ(Shown(TEntry::BeamMass), QStringLiteral("1.25"));
  EXPECT_TRUE(Form->RotateRBtn->isChecked());
  EXPECT_EQ(Form->Maxsecs->value(), 7);
  EXPECT_EQ(Form->ReturnSPS2->value(), 30);
  EXPECT_EQ(Form->Session().UnitsIndex(), 3);
  EXPECT_EQ(Form->Label9->text(), QStringLiteral("Length of beam (inch)"));
  EXPECT_FALSE(Form->Session().Modified());

  // Once the file is gone, the start shows the layout's catapult.
  QFile::remove(path);
  Start();
  // The settings still name the removed file. The start must treat it as no file at all, and not
  // show a name that cannot be loaded.
  EXPECT_TRUE(FromLocalPath(Form->Session().CatFileName()).isEmpty());
  EXPECT_EQ(Form->CatNameLbl->text(), QStringLiteral("Current Catapult - "));
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("2.5"));
  EXPECT_EQ(Form->Session().UnitsIndex(), 0);
}

// A file named on the command line is loaded in the remembered one's place,
// and remembered; one that cannot be read says so and gives way to it.
TEST_F(FilesCatapultTest, AStartFileTakesTheRememberedOnesPlace) {
  const QString remembered = PathOf(QStringLiteral("remembered.cat"));
  WriteFile(remembered, "[Geometry]\nBeam Length=4\n");
  Start();
  // Loads without a dialog and makes this the remembered file, which the first case below then has
  // to replace.
  Form->LoadCatapult(remembered);
  const QString named = PathOf(QStringLiteral("named.cat"));
  WriteFile(named, "[Geometry]\nBeam Length=6\n");

  struct Case {
    QString start;
    QString loaded;
    QString beam;
    QStringList errors;
  };
  const QString missing = PathOf(QStringLiteral("missing.cat"));
  const QString junk = PathOf(QStringLiteral("junk.bin"));
  // The length is given because the text begins with a zero byte, where a plain C string would
  // end. Three control bytes and the ten characters of the section name make 13.
  WriteFile(junk, QByteArray("\0\1\2[Geometry]", 13));
  // The order matters: the first case loads named.cat and so makes it the remembered file, which
  // the three failing cases then fall back to. Run first, they would end in remembered.cat with a
  // beam length of 4.
  const Case cases[] = {
      {named, named, QStringLiteral("6"), {}},
      {missing, named, QStringLiteral("6"), {QStringLiteral("Unable to read ") + missing + '.'}},
      {junk, named, QStringLiteral("6"),
       {junk + QStringLiteral(" holds no catapult (not text), so it was not loaded.")}},
      {ProgramDir(), named, QStringLiteral("6"),
       {QStringLiteral("Unable to read ") + ProgramDir() + '.'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.toStdString());
    // The old window is destroyed before the new one is built. The assignment alone would build
    // the new one first, with both alive for a moment.
    Form.reset();
    Prompts.Clear();
    Form = std::make_unique<TForm1>(Prompts, ProgramDir());
    Form->OpenAtStart(c.start);
    Form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts.Texts(Kind::Error), c.errors);
    EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), c.loaded);
    EXPECT_EQ(Remembered(), c.loaded);
    EXPECT_EQ(Shown(TEntry::BeamLength), c.beam);
    EXPECT_FALSE(Form->Session().Modified());
  }
}

// With no settings file there is no remembered name, and the start turns to Sample.cat in the
// program's folder. It is then remembered like any other file, and its values differ from the
// window's own 9.806 and 2.5, so they can only come from it.
TEST_F(FilesCatapultTest, TheFirstStartLoadsTheSampleBesideTheProgram) {
  const QString sample = PathOf(QStringLiteral("Sample.cat"));
  WriteFile(sample, "[General]\nGravity=9.81\n[Geometry]\nBeam Length=2.75\n");
  Start();
  EXPECT_TRUE(Prompts.Shown().empty());
  EXPECT_EQ(FromLocalPath(Form->Session().IniFileName()), PathOf(QStringLiteral("Velmora.ini")));
  EXPECT_EQ(FromLocalPath(Form->Session().ExeDir()), ProgramDir());
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), sample);
  EXPECT_EQ(Shown(TEntry::Gravity), QStringLiteral("9.81"));
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("2.75"));
  EXPECT_EQ(Remembered(), sample);
  EXPECT_FALSE(Form->Session().Modified());
}

TEST_F(FilesCatapultTest, NumbersGoToAndFromFilesWithTheLocalesSeparator) {
  // Has to come before Start, so that the window fills its first fields under the comma locale
  // too.
  DefaultLocale comma(CommaLocale());
  Start();
  const QString saved = PathOf(QStringLiteral("comma.cat"));
  Save(saved);
  EXPECT_EQ(FileValue(saved, "General", "Gravity"), "9,806");
  // Written where "." is the separator: read with it all the same.
  const QString loaded = PathOf(QStringLiteral("other.cat"));
  // Mixes both separators in one file on purpose: each value is read by itself, so "32.17" and
  // "3,25" both load and are shown with the comma.
  WriteFile(loaded, "[General]\nGravity=32.17\n[Geometry]\nBeam Length=3,25\nBeam Mass=0.5\n");
  Load(loaded);
  EXPECT_EQ(Shown(TEntry::Gravity), QStringLiteral("32,17"));
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("3,25"));
  EXPECT_EQ(Shown(TEntry::BeamMass), QStringLiteral("0,5"));
  EXPECT_TRUE(Prompts.Texts(Kind::Message).isEmpty());
  // Saved again, under the locale's separator.
  Form->Edit9->SetValue(4.5L);
  Save(loaded);
  // Gravity was not edited, yet it is rewritten too: a save brings the whole file to the locale's
  // separator.
  EXPECT_EQ(FileValue(loaded, "General", "Gravity"), "32,17");
  EXPECT_EQ(FileValue(loaded, "Geometry", "Beam Length"), "4,5");
}

// A value that is no number under either separator takes its key's default,
// and one message after the load names each such key and the file.
TEST_F(FilesCatapultTest, ValuesThatDoNotReadAreNamedAfterTheLoad) {
  Start();
  const QString path = PathOf(QStringLiteral("odd.cat"));
  // The rate of 99999999999 is too large for a 32-bit integer, so it counts as unreadable and
  // takes the default 20. It is not clamped to 1000, as a readable 5000 would be.
  WriteFile(path,
            "[General]\nGravity=1E4000\n[Geometry]\nBeam Length=2.5\nBeam Mass=abc\n"
            "[Simulator]\nFire Return rate=99999999999\n");
  Load(path);
  EXPECT_EQ(Shown(TEntry::Gravity), QStringLiteral("9.8"));
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("2.5"));
  EXPECT_EQ(Shown(TEntry::BeamMass), QStringLiteral("0"));
  EXPECT_EQ(Form->ReturnSPS->value(), 20);
  // One message for the whole load, with a line for each key that could not be read. The good beam
  // length is not mentioned.
  EXPECT_EQ(Prompts.Texts(Kind::Message),
            QStringList{QStringLiteral("Not every value of ") + path + QStringLiteral(
                " could be read:\n"
                "General/Gravity: '1E4000' does not read as a number; its default 9.8 was "
                "loaded.\n"
                "Geometry/Beam Mass: 'abc' does not read as a number; its default 0 was loaded.\n"
                "Simulator/Fire Return rate: '99999999999' does not read as a whole number; its "
                "default 20 was loaded.")});
  // The load itself went on as any other.
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty());
  EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), path);
  EXPECT_FALSE(Form->Session().Modified());
}

// A file that holds no catapult is said and not loaded: it shows nowhere,
// is not remembered, and nothing is ever saved into it unasked.
TEST_F(FilesCatapultTest, AFileThatHoldsNoCatapultIsSaidAndNotLoaded) {
  const QString mine = PathOf(QStringLiteral("mine.cat"));
  WriteFile(mine, "[Geometry]\nBeam Length=2\n");
  QByteArray utf16("\xff\xfe", 2);
  // Following each ASCII character with a zero byte gives little-endian UTF-16, which matches the
  // byte order mark above. The content would be a valid catapult if it were plain text.
  for (const char c : QByteArray("[Geometry]\r\nBeam Length=7\r\n")) utf16 += QByteArray(1, c) + '\0';
  QByteArray noise(20000, '\0');
  // Gives the same bytes on every run, with values from 0 to 250. The largest product, 19999 *
  // 7919, is about 158 million and fits an int.
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  const std::pair<const char*, QByteArray> files[] = {
      {"binary", noise},
      {"UTF-16", utf16},
      {"words", "just some words\n[Other]\nkey=1\n"},
      {"big", "[Geometry]\nBeam Length=7\n" + QByteArray(1 << 20, ';')},
  };
  // Matched to the files by position. The big file holds a proper catapult of 25 bytes before its
  // filler, so its 1048601 bytes can be refused for their size alone.
  const char* why[] = {"not text", "not text", "no catapult key found",
                       "beyond the size limit of 1048576 bytes"};
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i].first);
    // Each round ends with the junk file as the remembered one, and the next Start would try to
    // load it.
    QFile::remove(PathOf(QStringLiteral("Velmora.ini")));
    Start();
    Load(mine);
    Form->Edit9->SetValue(4);
    const QString junk = PathOf(QString::fromLatin1(files[i].first) + QStringLiteral(".cat"));
    WriteFile(junk, files[i].second);
    Prompts.Clear();

    // The change to the beam length is still unsaved here, but the file is judged before the
    // question is asked, so a refused file does not bring it up.
    Load(junk);
    EXPECT_EQ(Prompts.Texts(Kind::Error),
              QStringList{junk + QStringLiteral(" holds no catapult (") + why[i] +
                          QStringLiteral("), so it was not loaded.")});
    // Nothing asked, nothing changed.
    EXPECT_TRUE(Prompts.Texts(Kind::YesNoCancel).isEmpty());
    EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("4"));
    EXPECT_TRUE(Form->Session().Modified());
    EXPECT_EQ(FromLocalPath(Form->Session().CatFileName()), mine);
    EXPECT_EQ(Form->CatNameLbl->text(), Caption(mine));
    EXPECT_EQ(Remembered(), mine);
    EXPECT_EQ(ReadFile(junk), files[i].second);

    // Remembered from elsewhere, it is not loaded at the start either.
    velmora::WriteCatFileName(Form->Session().IniFileName(), LocalPath(junk));
    Prompts.Clear();
    Start();
    // One error, and then a start with the window's own values: the beam length is 2.5, not the 2
    // of mine.cat, which was overwritten as the remembered name.
    EXPECT_EQ(Prompts.Texts(Kind::Error).size(), 1);
    EXPECT_TRUE(FromLocalPath(Form->Session().CatFileName()).isEmpty());
    EXPECT_EQ(Form->CatNameLbl->text(), QStringLiteral("Current Catapult - "));
    EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("2.5"));
    EXPECT_EQ(ReadFile(junk), files[i].second);
  }
}

// The current file turned into something else since it was loaded: the
// save before a load asks for a name instead of writing into it.
TEST_F(FilesCatapultTest, TheSaveFirstNeverWritesIntoAFileThatNoLongerHoldsACatapult) {
  Start();
  const QString mine = PathOf(QStringLiteral("mine.cat"));
  WriteFile(mine, "[Geometry]\nBeam Length=2\n");
  Load(mine);
  Form->Edit9->SetValue(4);
  // Four control bytes, nine characters of text and the literal's closing zero make 14.
  const QByteArray binary("\0\1\2\3 not ours", 14);
  WriteFile(mine, binary);
  const QString next = PathOf(QStringLiteral("next.cat"));
  WriteFile(next, "[Geometry]\nBeam Length=6\n");
  const QString named = PathOf(QStringLiteral("named.cat"));
  Prompts.PlanOpenFile(next);
  Prompts.PlanYesNoCancel(TAnswer::Yes);
  // A save dialog is planned although there is a current file. The Yes must check what mine.cat
  // holds now, not what it held when it was loaded, and ask for another name.
  Prompts.PlanSaveFile(named);
  Form->LoadBtn->click();
  EXPECT_EQ(ReadFile(mine), binary);
  EXPECT_EQ(FileValue(named, "Geometry", "Beam Length"), "4");
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("6"));
}

}  // namespace
