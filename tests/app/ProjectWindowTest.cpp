// Projects through the window: what Save project keeps comes back whole
// with Open project, the question before unsaved changes is asked, and a
// project that cannot be opened is said and changes nothing.
#include <QTableWidget>
#include <optional>

#include "FilesWindow.h"
#include "Project.h"

namespace {

using velmora::TEntry;

class ProjectWindowTest : public FilesWindow {
 protected:
  QString Shown(TEntry entry) const { return Form->EntryField(entry)->text(); }

  void OpenProject(const QString& path) {
    Prompts.PlanOpenFile(path);
    Form->OpenProjectClick(nullptr);
  }

  // The window's studies as they might stand at the end of a day.
  void DoTheWork() {
    Form->EntryField(TEntry::FinalAngle)->SetValue(47.5);
    Form->Measured().TakeThrowsCsv("Geometry/Final Angle,range,range_sd\n40,10.5,0.2\n45,11.25,\n");
    velmora::TReportChart chart;
    chart.Page = Form->SetupData();
    chart.Study.Across = {"Geometry", "Projectile Mass"};
    chart.Study.Vary = {"Geometry", "Final Angle"};
    chart.Study.Lo = 10;
    chart.Study.Hi = 85;
    chart.Chart.Across = {1, 2};
    chart.Chart.Targets = {5};
    chart.Chart.Cells = {{{{20.25L}, 5, std::nullopt}, {{}, std::nullopt, std::nullopt}}};
    chart.Chart.Shortest = chart.Chart.Longest = {std::nullopt, std::nullopt};
    Form->SettingChart().ShowChart(chart);
    velmora::TReportSpread spread;
    spread.Page = chart.Page;
    spread.Seed = 7;
    spread.Tolerances = {{{"Geometry", "Spring Constant"}, velmora::TToleranceKind::Uniform, 0.5L}};
    spread.Zone = velmora::TLandingZone{10, 0.25L};
    spread.Statistics.Throws = 100;
    Form->ReportExtras().SetSpread(spread);
    velmora::TThrowJournal journal;
    journal.Add(chart.Page, 12.5L, '.');
    journal.Add(chart.Page, std::nullopt, '.');
    Form->Results().TakeJournal(journal);
  }
};

TEST_F(ProjectWindowTest, WhatSaveProjectKeepsOpenProjectBrings) {
  const QString project = PathOf(QStringLiteral("Event.velmora"));
  Start();
  DoTheWork();
  Prompts.PlanSaveFile(project);
  Form->SaveProjectClick(nullptr);
  ASSERT_TRUE(Prompts.Texts(Kind::Error).isEmpty()) << Prompts.Texts(Kind::Error).join(' ').toStdString();

  Start();
  ASSERT_EQ(Shown(TEntry::FinalAngle), QStringLiteral("50"));
  Prompts.Clear();
  OpenProject(project);
  EXPECT_TRUE(Prompts.Texts(Kind::Error).isEmpty()) << Prompts.Texts(Kind::Error).join(' ').toStdString();
  EXPECT_TRUE(Prompts.Texts(Kind::Message).isEmpty());
  EXPECT_EQ(Shown(TEntry::FinalAngle), QStringLiteral("47.5"));
  EXPECT_FALSE(Form->Session().Modified());
  EXPECT_EQ(Form->Measured().ThrowsCsv(),
            "Geometry/Final Angle,range,range_sd\n40,10.5,0.2\n45,11.25,\n");
  ASSERT_TRUE(Form->SettingChart().LastChart());
  EXPECT_EQ(Form->SettingChart().LastChart()->Chart.Cells[0][0].Settings,
            std::vector<long double>{20.25L});
  EXPECT_TRUE(Form->SettingChart().SheetBtn->isEnabled());
  ASSERT_TRUE(Form->ReportExtras().Spread());
  EXPECT_EQ(Form->ReportExtras().Spread()->Seed, 7u);
  const TGivenTolerances given = Form->Spread().GivenTolerances();
  EXPECT_EQ(given.Seed, 7u);
  ASSERT_EQ(given.Tolerances.size(), 1u);
  EXPECT_EQ(given.Tolerances[0].Key.Name(), "Geometry/Spring Constant");
  EXPECT_EQ(given.Tolerances[0].Kind, velmora::TToleranceKind::Uniform);
  EXPECT_EQ(given.Tolerances[0].Width, 0.5L);
  EXPECT_EQ(Form->Spread().ThrowsBox->value(), 100);
  EXPECT_EQ(Form->Spread().HalfWidthEdit->text(), QStringLiteral("0.25"));
  ASSERT_EQ(Form->Results().Journal().Throws().size(), 2u);
  EXPECT_FALSE(Form->Results().Journal().Throws()[1].Range);
}

TEST_F(ProjectWindowTest, DecliningTheQuestionBeforeTheOpenTakesNothingOfTheProject) {
  const QString project = PathOf(QStringLiteral("Event.velmora"));
  Start();
  DoTheWork();
  Prompts.PlanSaveFile(project);
  Form->SaveProjectClick(nullptr);
  Start();
  Form->EntryField(TEntry::BeamLength)->SetValue(4);
  Prompts.Clear();
  Prompts.PlanOpenFile(project);
  Prompts.PlanYesNoCancel(TAnswer::Cancel);
  Form->OpenProjectClick(nullptr);
  EXPECT_EQ(Prompts.Texts(Kind::YesNoCancel), QStringList{QStringLiteral("Save current catapult first?")});
  EXPECT_EQ(Shown(TEntry::BeamLength), QStringLiteral("4"));
  EXPECT_EQ(Shown(TEntry::FinalAngle), QStringLiteral("50"));
  EXPECT_FALSE(Form->ReportExtras().Spread());
}

TEST_F(ProjectWindowTest, AProjectThatCannotBeOpenedIsSaidAndChangesNothing) {
  const QString newer = PathOf(QStringLiteral("Newer.velmora"));
  velmora::TProject project;
  project.Catapult = "[Geometry]\nFinal Angle=60\n";
  std::string text = velmora::ProjectText(project);
  const std::string version = "\"version\": " + std::to_string(velmora::kProjectVersion);
  text.replace(text.find(version), version.size(), "\"version\": 99");
  WriteFile(newer, QByteArray::fromStdString(text));
  Start();
  Prompts.Clear();
  OpenProject(newer);
  EXPECT_EQ(Prompts.Texts(Kind::Error),
            QStringList{newer + QStringLiteral(" was not opened: it was saved by a newer Velmora "
                                               "(project version 99; this one opens versions 1 to ") +
                        QString::number(velmora::kProjectVersion) + QStringLiteral(").")});
  EXPECT_EQ(Shown(TEntry::FinalAngle), QStringLiteral("50"));
}

TEST_F(ProjectWindowTest, MeasuredThrowsThatCannotBeReadAreSaidAndNothingIsSaved) {
  const QString project = PathOf(QStringLiteral("Event.velmora"));
  Start();
  Form->Measured().Paste(QStringLiteral("Geometry/Final Angle\trange\n40\tfar\n"));
  Prompts.Clear();
  Prompts.PlanSaveFile(project);
  Form->SaveProjectClick(nullptr);
  ASSERT_EQ(Prompts.Texts(Kind::Error).size(), 1);
  EXPECT_TRUE(Prompts.Texts(Kind::Error)[0].startsWith(QStringLiteral("The measured throws cannot be kept: ")))
      << Prompts.Texts(Kind::Error)[0].toStdString();
  EXPECT_TRUE(Prompts.Texts(Kind::Error)[0].endsWith(QStringLiteral("; the project was not saved.")));
  EXPECT_FALSE(QFile::exists(project));
}

}  // namespace
