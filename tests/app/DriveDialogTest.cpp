// The drives beside the first through the window: GroupBox7 "Second force "
// on the Advanced page, the drive dialog its "Edit…" opens, and the drives
// carried by a save, a load and a change of units.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include "Drives.h"
#include "FilesWindow.h"

namespace {

using velmora::TDriveField;
using velmora::TDriveKind;

class DriveDialogTest : public FilesWindow {
 protected:
  TDriveDialog& Edit(int row) {
    Form->DrivesList->setCurrentRow(row);
    QTest::mouseClick(Form->DrivesBtn, Qt::LeftButton);
    EXPECT_TRUE(Form->DriveWin->isVisible());
    return *Form->DriveWin;
  }

  static void Type(TDriveDialog& d, TDriveField field, const char* text) {
    d.Field(field)->setText(QString::fromLatin1(text));
  }

  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = Form->DriveWin->CurveTable->item(row, column);
    return item ? item->text() : QString();
  }

  // A band from (1, 1) to 1 left of the pivot, its curve pasted as a
  // spreadsheet copies it, decimal commas and all.
  void AddBand() {
    TDriveDialog& d = Edit(0);
    d.KindBox->setCurrentIndex(static_cast<int>(TDriveKind::Elastic));
    Type(d, TDriveField::FixedX, "1");
    Type(d, TDriveField::FixedY, "1");
    Type(d, TDriveField::Dist, "-1");
    Type(d, TDriveField::RestLength, "0.6");
    ASSERT_TRUE(d.PasteTable(QStringLiteral("0\t0\t0\n0,5\t20\t15\n1\t45\t35\n2\t120\t90\n")));
    QTest::mouseClick(d.OkBtn, Qt::LeftButton);
  }
};

TEST_F(DriveDialogTest, GroupBox7StandsEnabledInPlaceWithTheListAndEdit) {
  Start();
  EXPECT_EQ(Form->GroupBox7->parentWidget(), Form->TabSheet6);
  EXPECT_EQ(Form->GroupBox7->geometry(), QRect(304, 224, 153, 73));
  EXPECT_EQ(Form->GroupBox7->title(), QStringLiteral("Second force "));
  EXPECT_TRUE(Form->GroupBox7->isEnabled());
  EXPECT_FALSE(Form->Panel1->isEnabled());
  EXPECT_TRUE(Form->GroupBox7->rect().contains(Form->DrivesList->geometry()));
  EXPECT_TRUE(Form->GroupBox7->rect().contains(Form->DrivesBtn->geometry()));
  ASSERT_EQ(Form->DrivesList->count(), 1);
  EXPECT_EQ(Form->DrivesList->item(0)->text(), QStringLiteral("(new drive)"));
  EXPECT_TRUE(Form->AddedDrives().empty());
}

// What the dialog makes of a band is what the file's keys hold, and what a
// load of the file gives back.
TEST_F(DriveDialogTest, ABandEditedRoundTripsThroughTheFileKeys) {
  Start();
  AddBand();
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty()) << Prompts.Texts(Kind::Error).join('\n').toStdString();
  EXPECT_FALSE(Form->DriveWin->isVisible());
  ASSERT_EQ(Form->AddedDrives().size(), 1u);
  const velmora::TAddedDrive band = Form->AddedDrives()[0];
  EXPECT_EQ(band.Kind, TDriveKind::Elastic);
  EXPECT_EQ(band.Dist, -1);
  EXPECT_EQ(band.RestLength, 0.6L);
  EXPECT_EQ(band.Curve.PointList().size(), 4u);
  EXPECT_EQ(band.Unloading.PointList()[1].Y, 15);
  ASSERT_EQ(Form->DrivesList->count(), 2);
  EXPECT_EQ(Form->DrivesList->item(0)->text(), QStringLiteral("2: Elastic band"));
  EXPECT_EQ(Form->Session().Catapult().Added, Form->AddedDrives()) << "the model was built anew";

  Form->WeightsBox->setChecked(true);
  EXPECT_TRUE(Form->Inputs().FiringWeights());
  EXPECT_TRUE(Form->Session().Catapult().Weights);

  const QString path = PathOf(QStringLiteral("band.cat"));
  Prompts.PlanSaveFile(path);
  Form->SaveBtn->click();
  EXPECT_EQ(FileValue(path, "Drives", "Weights"), "1");
  EXPECT_EQ(FileValue(path, "Drives", "Drive 2 Kind"), "elastic band");
  EXPECT_EQ(FileValue(path, "Drives", "Drive 2 Curve"), "0:0 0.5:20 1:45 2:120");
  EXPECT_EQ(FileValue(path, "Drives", "Drive 2 Unloading"), "0:0 0.5:15 1:35 2:90");

  Start();
  Prompts.PlanOpenFile(path);
  Form->LoadBtn->click();
  ASSERT_EQ(Form->AddedDrives().size(), 1u);
  const velmora::TAddedDrive& loaded = Form->AddedDrives()[0];
  // A file holds its numbers as doubles.
  velmora::TAddedDrive saved = band;
  for (const TDriveField field : velmora::DriveRow(band.Kind).Fields)
    if (field != TDriveField::Curve && field != TDriveField::Unloading)
      velmora::FieldValue(saved, field) = static_cast<double>(velmora::FieldValue(saved, field));
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(loaded.RestLength, 0.6);
  EXPECT_TRUE(Form->WeightsBox->isChecked());
  EXPECT_EQ(Form->DrivesList->item(0)->text(), QStringLiteral("2: Elastic band"));

  // The dialog shows the loaded band, and Remove takes it out.
  TDriveDialog& d = Edit(0);
  EXPECT_EQ(d.KindBox->currentIndex(), static_cast<int>(TDriveKind::Elastic));
  EXPECT_EQ(d.Field(TDriveField::RestLength)->text(), QStringLiteral("0.6"));
  EXPECT_EQ(Cell(3, 2), QStringLiteral("90"));
  // The areas under both branches, to four figures.
  EXPECT_EQ(d.EnergyNote->text(), QStringLiteral("Stored at the last extension: 102 Newtons m; "
                                                 "given back unloading: 77.6 Newtons m"));
  QTest::mouseClick(d.RemoveBtn, Qt::LeftButton);
  EXPECT_TRUE(Form->AddedDrives().empty());
}

// A change of units converts the drive's values and its curve.
TEST_F(DriveDialogTest, AChangeOfUnitsConvertsTheDrive) {
  Start();
  AddBand();
  ASSERT_EQ(Form->AddedDrives().size(), 1u);
  Prompts.PlanYesNo(true);
  Form->UnitsItem1->setChecked(true);
  ASSERT_EQ(Form->AddedDrives().size(), 1u);
  const velmora::TAddedDrive band = Form->AddedDrives()[0];
  EXPECT_NE(band.Dist, -1);
  EXPECT_NE(band.Curve.PointList()[1].X, 0.5);
}

// A pasted range with a cell that does not read is refused, naming its row
// and column, and the table keeps what it held.
TEST_F(DriveDialogTest, APastedRangeWithABadCellIsRefusedByRowAndColumn) {
  Start();
  TDriveDialog& d = Edit(0);
  d.KindBox->setCurrentIndex(static_cast<int>(TDriveKind::Elastic));
  ASSERT_TRUE(d.PasteTable(QStringLiteral("0\t0\n1\t10\n")));
  EXPECT_FALSE(d.PasteTable(QStringLiteral("0\t0\n0.5\t1O\n1\t20\n")));
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{QStringLiteral(
                "The curve was not pasted. Row 2, column 2: \"1O\" is not a number.")});
  EXPECT_EQ(Cell(1, 1), QStringLiteral("10"));

  // A cell typed wrong in the table is named as the table shows it.
  Prompts.Clear();
  d.CurveTable->item(1, 0)->setText(QStringLiteral("x"));
  QTest::mouseClick(d.OkBtn, Qt::LeftButton);
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{QStringLiteral(
                "The drive was not changed. Row 2, column 1: \"x\" is not a number.")});
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(Form->AddedDrives().empty());
}

TEST_F(DriveDialogTest, ACsvFileFillsTheTable) {
  Start();
  const QString csv = PathOf(QStringLiteral("tubing.csv"));
  WriteFile(csv, "extension (m),force (N),unload_force (N)\r\n0,0,0\r\n0.2,15,11\r\n0.4,22,17\r\n");
  TDriveDialog& d = Edit(0);
  d.KindBox->setCurrentIndex(static_cast<int>(TDriveKind::Elastic));
  Prompts.PlanOpenFile(csv);
  QTest::mouseClick(d.CsvBtn, Qt::LeftButton);
  EXPECT_EQ(Cell(2, 0), QStringLiteral("0.4"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("17"));
}

}  // namespace
