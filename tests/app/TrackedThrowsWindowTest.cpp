// The tracked-throws window: filmed throws of a stiffer catapult, opened
// in the frame the fields state, are fitted to their release, shown over
// their fitted flight, added to the measured throws and calibrate the
// spring there; a file or a field that cannot be read is said, and
// nothing is added.
#include <QChart>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "CatapultFile.h"
#include "ModelTrack.h"
#include "StudyBase.h"
#include "ThrowTest.h"
#include "TrackedThrowsWindow.h"
#include "TrackedPath.h"

namespace {

using velmora::TEntry;

class TrackedTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  TMeasuredThrowsWindow& Measured() { return Form.Measured(); }
  TTrackedThrowsWindow& Tracked() { return Measured().Tracked(); }

  // The start-up catapult with a stiffer spring, thrown at a final angle
  // and filmed at 60 frames a second from a mark 1 m right of the pivot,
  // in centimetres, as a plain CSV.
  QString Film(long double springK, long double angle) {
    const velmora::TStudyBase base(velmora::CatapultText(Form.SetupData()), '.');
    const velmora::TKeyOverride real[] = {{{"Geometry", "Spring Constant"}, springK},
                                          {{"Geometry", "Final Angle"}, angle}};
    velmora::TSetupValues page = base.With(real);
    velmora::TTrackFrame frame;
    frame.OriginX = 1;
    frame.FileUnitMetres = 0.01L;
    const std::string csv = velmora::TrackCsvText(velmora::ModelTrack(page, 60), frame, "cm");
    const QString path = Dir.filePath(QStringLiteral("film%1.csv").arg(int(angle)));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv.data(), static_cast<qint64>(csv.size()));
    return path;
  }

  QTemporaryDir Dir;
};

TEST_F(TrackedTest, FilmedThrowsAreFittedShownAndCalibrateTheSpring) {
  QTest::keyClick(&Form, Qt::Key_M, Qt::ControlModifier);
  QTest::mouseClick(Measured().TrackedBtn, Qt::LeftButton);
  ASSERT_TRUE(Tracked().isVisible());
  Tracked().OriginX->setText(QStringLiteral("1"));
  for (const long double angle : {35.0L, 50.0L, 65.0L}) {
    Prompts.PlanOpenFile(Film(36, angle));
    QTest::mouseClick(Tracked().OpenBtn, Qt::LeftButton);
  }
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty())
      << Prompts.Texts(ScriptedPrompts::Kind::Error).join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(Tracked().TrackTable->rowCount(), 3);
  EXPECT_TRUE(Tracked().TrackTable->item(1, 3)->text().startsWith(QStringLiteral("40 \u00b1")))
      << Tracked().TrackTable->item(1, 3)->text().toStdString();  // thrown at right angles to the beam
  EXPECT_EQ(Tracked().Chart->series().size(), 2);  // the points over the fitted flight

  QTest::mouseClick(Tracked().AddBtn, Qt::LeftButton);
  const QStringList columns = Measured().Columns();
  for (const char* c : {"release_speed", "release_speed_sd", "release_angle_deg", "apex_height"})
    EXPECT_TRUE(columns.contains(QString::fromLatin1(c))) << c;
  // The settings they were thrown at, typed beside them.
  const int angleColumn = static_cast<int>(columns.indexOf(QStringLiteral("Geometry/Final Angle")));
  ASSERT_GE(angleColumn, 0);
  const QString angles[] = {QStringLiteral("35"), QStringLiteral("50"), QStringLiteral("65")};
  for (int row = 0; row < 3; ++row)
    Measured().Table->setItem(row, angleColumn, new QTableWidgetItem(angles[row]));

  for (int i = 0; i < Measured().FitList->count(); ++i)
    if (Measured().FitList->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(TEntry::SpringK))
      Measured().FitList->item(i)->setCheckState(Qt::Checked);
  Measured().AsAnimated->setChecked(true);  // the films are the throw as animated
  QSignalSpy finished(&Measured(), &TMeasuredThrowsWindow::FitFinished);
  QTest::mouseClick(Measured().FitBtn, Qt::LeftButton);
  if (finished.isEmpty()) {
    ASSERT_TRUE(finished.wait(60000));
  }
  ASSERT_TRUE(Measured().Result());
  EXPECT_NEAR(double(Measured().Result()->Fit[0].Value), 36, 1e-5);
}

TEST_F(TrackedTest, WhatCannotBeReadIsSaidAndNothingIsListed) {
  QTest::keyClick(&Form, Qt::Key_M, Qt::ControlModifier);
  QTest::mouseClick(Measured().TrackedBtn, Qt::LeftButton);
  const QString bad = Dir.filePath(QStringLiteral("bad.csv"));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("t,x,y\n0,1,2\n0.1,oops,3\n");
  file.close();
  Prompts.PlanOpenFile(bad);
  QTest::mouseClick(Tracked().OpenBtn, Qt::LeftButton);
  Tracked().Tilt->setText(QStringLiteral("a bit"));
  Prompts.PlanOpenFile(Film(30, 45));
  QTest::mouseClick(Tracked().OpenBtn, Qt::LeftButton);
  const QStringList errors = Prompts.Texts(ScriptedPrompts::Kind::Error);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[0], bad + QStringLiteral(": line 3, column 2: \"oops\" is no number."));
  EXPECT_EQ(errors[1], QStringLiteral("The camera's tilt: 'a bit' is no number."));
  EXPECT_EQ(Tracked().TrackTable->rowCount(), 0);
  EXPECT_FALSE(Tracked().AddBtn->isEnabled());
}

}  // namespace
