// A project kept and opened again: every part back to the same bits, a save
// that fails on the way leaving the old file whole, and projects of other
// versions refused with the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "../FullDisk.h"
#include "../files/TempFolder.h"
#include "Project.h"

namespace {

using namespace velmora;

// Numbers no short decimal holds, so a part written with fewer digits than
// an 80-bit value needs reads back as another number.
const long double kThird = 1.0L / 3.0L;
const long double kSeventh = 10.0L / 7.0L;

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TSetupData OddPage() {
  TSetupData page = DesignedSetup();
  page.Entries[3] = kSeventh;
  page.Spins[1] = 1234;
  page.SpringDrive = false;
  page.DragLaw = TDragLaw::Quadratic;
  page.UnitsIndex = 2;
  page.BeamShape = TBeamShape::Tapered;
  return page;
}

TProject EveryPart() {
  TProject p;
  p.CatFile = "/somewhere/Sample.cat";
  p.Catapult = "[General]\nUnitstype=0\n[Geometry]\nFinal Angle=45\n";
  p.Measured = "Geometry/Final Angle,range,range_sd\n40,10.5,0.2\n";

  TCalibration c;
  TFittedValue v;
  v.Key = {"Geometry", "Spring K"};
  v.Start = 100;
  v.Value = kSeventh;
  v.Sigma = kThird;
  v.Lo = 0;
  v.PriorSd = 2;
  c.Fit = {v};
  c.Correlation = {{std::nullopt, kThird}};
  c.Throws = {TThrowFit{2, {TOutcomeFit{"range", 10.5L, kSeventh, 0.2L, -kThird}}}};
  c.Rms = kThird;
  c.Dof = 3;
  c.Converged = true;
  c.Iterations = 7;
  c.Covariance = {kThird * kThird};
  c.Warnings = {"A warning, whole."};
  TPathFit path;
  path.Name = "film 1";
  path.Points = 12;
  path.ReleaseSpeed = {kSeventh, kThird};
  path.ApexHeight = TFittedNumber{kThird, std::nullopt};
  path.Residuals = {kThird};
  path.Tracked = {TTrackPoint{0.1L, kThird, kSeventh, 4}};
  p.Fit = TReportMeasured{OddPage(), c, {path}};

  TSettingChartStudy study;
  study.Text = p.Catapult;
  study.Separator = ',';
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = {0.1L, kThird};
  study.Targets = {5, 6};
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 20;
  study.Hi = 70;
  study.Kind = TThrowKind::Specified;
  study.Tolerances = {TTolerance{{"Geometry", "Spring K"}, TToleranceKind::Uniform, kThird}};
  study.Seed = 99;
  study.Throws = 50;
  study.Target.From = TTargetMark::Line;
  study.Target.MarkDistance = kThird;
  study.Target.Height = kSeventh;
  study.Target.Rising = true;
  study.Target.Side = 0.5L;
  study.Target.Ceiling = 4;
  study.Scatter = TThrowScatter{TScatterKind::Proportional, kThird};
  study.HalfWidth = 0.25L;
  TScoreRule rule;
  rule.Kind = TScoreRule::TKind::Table;
  rule.Bands = {{0.1L, kThird, 10}};
  rule.BestK = 2;
  rule.OfN = 3;
  study.Score = rule;
  study.Slopes = true;
  TSettingChart chart;
  chart.Across = study.AcrossValues;
  chart.Targets = study.Targets;
  TChartCell two;
  two.Settings = {kThird, kSeventh};
  two.Range = 5;
  two.MissSd = kThird;
  two.OverCeiling = {kSeventh};
  two.Hit = THitProbability{kThird, 0};
  two.Score = kSeventh;
  two.BestSetting = kThird;
  two.BestScore = 9;
  two.Slope = -kSeventh;
  chart.Cells = {{two, TChartCell{}}, {TChartCell{}, two}};
  chart.Shortest = {kThird, std::nullopt};
  chart.Longest = {kSeventh, std::nullopt};
  chart.Failures = {40, 1, "throw 3", "Floating point overflow"};
  p.Chart = TReportChart{OddPage(), study, chart};

  TReportSpread spread;
  spread.Page = OddPage();
  spread.Tolerances = study.Tolerances;
  spread.Seed = 12345678901234ULL;
  spread.Statistics.Throws = 100;
  spread.Statistics.Landed = 99;
  TOutcomeStatistics range;
  range.Name = kSpreadOutcomes[0];
  range.Count = 99;
  range.Mean = kSeventh;
  range.P95 = kThird;
  spread.Statistics.Outcomes = {range};
  spread.Statistics.Hit = THitProbability{kThird, 0.01L};
  spread.Histogram = {kThird, 0.5L, {1, 0, 98}};
  spread.Zone = TLandingZone{10, kThird};
  p.Spread = spread;

  TThrowJournal journal;
  journal.Add(DesignedSetup(), kSeventh, '.');
  journal.Add(OddPage(), std::nullopt, '.');
  journal.CountAgain();
  journal.Add(OddPage(), kThird, '.');
  p.Journal = journal;
  return p;
}

TEST(Project, EveryPartComesBackToTheSameBits) {
  const TProject kept = EveryPart();
  const TOpenedProject opened = ReadProject(ProjectText(kept));
  EXPECT_TRUE(opened.LeftOut.empty());
  const TProject& p = opened.Project;
  EXPECT_EQ(p.CatFile, kept.CatFile);
  EXPECT_EQ(p.Catapult, kept.Catapult);
  EXPECT_EQ(p.Measured, kept.Measured);

  ASSERT_TRUE(p.Fit);
  EXPECT_TRUE(p.Fit->Page == OddPage());
  const TCalibration& c = p.Fit->Calibration;
  ASSERT_EQ(c.Fit.size(), 1u);
  EXPECT_EQ(c.Fit[0].Key.Name(), "Geometry/Spring K");
  EXPECT_TRUE(SameBits(c.Fit[0].Value, kSeventh));
  EXPECT_TRUE(SameBits(*c.Fit[0].Sigma, kThird));
  EXPECT_FALSE(c.Fit[0].Hi);
  EXPECT_FALSE(c.Correlation[0][0]);
  EXPECT_TRUE(SameBits(*c.Correlation[0][1], kThird));
  EXPECT_TRUE(SameBits(c.Throws[0].Outcomes[0].Residual, -kThird));
  EXPECT_TRUE(SameBits(c.Rms, kThird));
  EXPECT_EQ(c.Warnings, kept.Fit->Calibration.Warnings);
  ASSERT_EQ(p.Fit->Tracked.size(), 1u);
  EXPECT_TRUE(SameBits(*p.Fit->Tracked[0].ReleaseSpeed.Sigma, kThird));
  EXPECT_FALSE(p.Fit->Tracked[0].ApexHeight->Sigma);
  EXPECT_EQ(p.Fit->Tracked[0].Tracked[0].Line, 4);

  ASSERT_TRUE(p.Chart);
  const TSettingChartStudy& s = p.Chart->Study;
  EXPECT_EQ(s.Separator, ',');
  EXPECT_EQ(s.Vary.Name(), "Geometry/Final Angle");
  EXPECT_TRUE(SameBits(s.AcrossValues[1], kThird));
  EXPECT_EQ(s.Kind, TThrowKind::Specified);
  EXPECT_EQ(s.Tolerances[0].Kind, TToleranceKind::Uniform);
  EXPECT_EQ(s.Seed, 99u);
  EXPECT_EQ(s.Throws, 50u);
  EXPECT_EQ(s.Target.From, TTargetMark::Line);
  EXPECT_TRUE(SameBits(s.Target.MarkDistance, kThird));
  EXPECT_TRUE(SameBits(*s.Target.Height, kSeventh));
  EXPECT_TRUE(s.Target.Rising);
  EXPECT_FALSE(s.Target.BoxWidth);
  EXPECT_EQ(*s.Target.Ceiling, 4);
  EXPECT_EQ(s.Scatter->Kind, TScatterKind::Proportional);
  EXPECT_TRUE(SameBits(s.Scatter->Value, kThird));
  EXPECT_EQ(*s.HalfWidth, 0.25L);
  EXPECT_EQ(s.Score->Kind, TScoreRule::TKind::Table);
  EXPECT_TRUE(SameBits(s.Score->Bands[0].Long, kThird));
  EXPECT_EQ(s.Score->OfN, 3);
  EXPECT_TRUE(s.Slopes);
  const TSettingChart& chart = p.Chart->Chart;
  ASSERT_EQ(chart.Cells.size(), 2u);
  EXPECT_TRUE(chart.Cells[0][1].OutOfReach());
  ASSERT_EQ(chart.Cells[1][1].Settings.size(), 2u);
  EXPECT_TRUE(SameBits(chart.Cells[1][1].Settings[1], kSeventh));
  EXPECT_TRUE(SameBits(*chart.Cells[1][1].MissSd, kThird));
  EXPECT_TRUE(SameBits(chart.Cells[1][1].OverCeiling[0], kSeventh));
  EXPECT_TRUE(SameBits(chart.Cells[1][1].Hit->P, kThird));
  EXPECT_TRUE(SameBits(*chart.Cells[1][1].BestSetting, kThird));
  EXPECT_TRUE(SameBits(*chart.Cells[1][1].Slope, -kSeventh));
  EXPECT_FALSE(chart.Cells[0][1].Hit);
  EXPECT_FALSE(chart.Longest[1]);
  EXPECT_EQ(chart.Failures.FirstError, "Floating point overflow");

  ASSERT_TRUE(p.Spread);
  EXPECT_EQ(p.Spread->Seed, 12345678901234ULL);
  EXPECT_EQ(p.Spread->Statistics.Landed, 99u);
  EXPECT_EQ(p.Spread->Statistics.Outcomes[0].Name, "range");
  EXPECT_TRUE(SameBits(p.Spread->Statistics.Outcomes[0].P95, kThird));
  EXPECT_TRUE(SameBits(p.Spread->Statistics.Hit->P, kThird));
  EXPECT_EQ(p.Spread->Histogram.Counts, (std::vector<size_t>{1, 0, 98}));
  EXPECT_TRUE(SameBits(p.Spread->Zone->HalfWidth, kThird));

  const auto& throws = p.Journal.Throws();
  ASSERT_EQ(throws.size(), 3u);
  EXPECT_EQ(throws[1].Changes, kept.Journal.Throws()[1].Changes);
  EXPECT_FALSE(throws[1].Range);
  EXPECT_TRUE(throws[1].Setup == OddPage());
  EXPECT_EQ(throws[2].Number, 1);
  EXPECT_EQ(p.Journal.Counted(), 1);
  // The same text again: nothing read is written otherwise.
  EXPECT_EQ(ProjectText(p), ProjectText(kept));
}

TEST(Project, AProjectOfTheCatapultAloneHoldsNoOtherPart) {
  TProject alone;
  alone.Catapult = "[Geometry]\nFinal Angle=45\n";
  const nlohmann::json j = nlohmann::json::parse(ProjectText(alone));
  EXPECT_EQ(j.size(), 4u) << j.dump();
  const TOpenedProject opened = ReadProject(ProjectText(alone));
  EXPECT_FALSE(opened.Project.Chart || opened.Project.Fit || opened.Project.Spread);
  EXPECT_TRUE(opened.Project.Journal.Throws().empty());
}

// A project's text with member set to value.
std::string With(const std::string& member, const nlohmann::json& value) {
  nlohmann::json j = nlohmann::json::parse(ProjectText(EveryPart()));
  j[member] = value;
  return j.dump();
}

TEST(Project, ProjectsThatCannotBeOpenedAreRefusedWithTheReason) {
  const struct {
    std::string text, reason;
  } cases[] = {
      {With("version", 2),
       "it was saved by a newer Velmora (project version 2; this one opens versions 1 to 1)"},
      {With("version", 0),
       "its project version 0 is older than any this Velmora opens (versions 1 to 1)"},
      {With("version", "1"), "it says no version of a project"},
      {With("format", "something else"),
       "it is no project: it does not say it is a Velmora project"},
      {"[General]\nUnitstype=0\n", "it is no project: not JSON as a project is written"},
      {With("catapult", 3), "it holds no catapult"},
      {With("catapult", std::string("a\0b", 3)),
       "its catapult cannot be read: not text"},
  };
  for (const auto& c : cases) {
    try {
      ReadProject(c.text);
      ADD_FAILURE() << "opened: " << c.reason;
    } catch (const EProjectRefused& e) {
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

TEST(Project, APartThatCannotBeReadIsLeftOutWithItsReasonAndTheRestOpens) {
  nlohmann::json j = nlohmann::json::parse(ProjectText(EveryPart()));
  j["setting_chart"]["chart"]["cells"][0][0]["range"] = "5.x";
  j["spread"].erase("seed");
  const TOpenedProject opened = ReadProject(j.dump());
  EXPECT_EQ(opened.LeftOut,
            (std::vector<std::string>{
                "The setting chart was left out: '5.x' is no number",
                "The spread was left out: it is not as Velmora writes it"}));
  EXPECT_FALSE(opened.Project.Chart);
  EXPECT_FALSE(opened.Project.Spread);
  EXPECT_TRUE(opened.Project.Fit);
  EXPECT_EQ(opened.Project.Journal.Throws().size(), 3u);
}

TEST(Project, OnlyAProjectLooksLikeOne) {
  EXPECT_TRUE(LooksLikeProject(ProjectText(EveryPart())));
  EXPECT_TRUE(LooksLikeProject(With("version", 9)));
  EXPECT_FALSE(LooksLikeProject("[General]\nUnitstype=0\n"));
  EXPECT_FALSE(LooksLikeProject("{\"format\": 1}"));
}

class ProjectFileTest : public TempFolderTest {};

// Half the file goes, then the disk is full.
struct THalfThenFull : TSaveCalls {
  ssize_t Write(int fd, const void* data, size_t size) const override {
    if (++Writes > 1) {
      errno = ENOSPC;
      return -1;
    }
    return TSaveCalls::Write(fd, data, (size + 1) / 2);
  }
  mutable int Writes = 0;
};

TEST_F(ProjectFileTest, ASaveThatFailsOnTheWayLeavesTheOldProjectWhole) {
  const std::string path = Path("Event.velmora");
  TProject old;
  old.Catapult = "[Geometry]\nFinal Angle=45\n";
  SaveProject(path, old);
  const std::string before = ReadFile(path);
  try {
    SaveProject(path, EveryPart(), THalfThenFull());
    ADD_FAILURE() << "saved";
  } catch (const EFileWriteError& e) {
    EXPECT_EQ(e.Explained(), "Unable to write to " + path + ": No space left on device");
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(OpenProject(path).Project.Catapult, old.Catapult);
}

TEST_F(ProjectFileTest, ASavedProjectOpensWhole) {
  const std::string path = Path("Event.velmora");
  SaveProject(path, EveryPart());
  EXPECT_EQ(ProjectText(OpenProject(path).Project), ProjectText(EveryPart()));
}

TEST_F(ProjectFileTest, AFileThatIsNoProjectIsRefusedWithItsName) {
  const std::string path = Path("Sample.cat");
  WriteFile(path, "[General]\nUnitstype=0\n");
  try {
    OpenProject(path);
    ADD_FAILURE();
  } catch (const EProjectRefused& e) {
    EXPECT_EQ(e.what(), path + " was not opened: it is no project: not JSON as a project is written");
  }
  try {
    OpenProject(Path("none.velmora"));
    ADD_FAILURE();
  } catch (const EProjectRefused& e) {
    EXPECT_EQ(e.what(), "cannot open " + Path("none.velmora") + ": No such file or directory");
  }
}

TEST(ProjectOnAFullDisk, TheSaveSaysSoAndKeepsTheOldProject) {
  TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  TProject old;
  old.Catapult = "[Geometry]\nFinal Angle=45\n";
  disk.Write("Event.velmora", ProjectText(old));
  disk.Fill();
  EXPECT_THROW(SaveProject(disk.Path("Event.velmora"), EveryPart()), EFileWriteError);
  EXPECT_EQ(disk.Read("Event.velmora"), ProjectText(old));
}

}  // namespace
