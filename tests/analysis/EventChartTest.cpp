// Targets as events set them, and the chart's cells judged as an event
// scores them: a target on the ground at the release point is the chart
// of old to the byte; one taped from the pivot is the release point's x
// farther; an elevated one is met where a drag-free parabola passes its
// height; a ceiling refuses exactly the settings whose apex passes it; a
// cell's chance of a hit is the normal law's on a linearised case, and an
// asymmetric rule's best setting is not the centre's.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "SettingChart.h"
#include "StudyBase.h"
#include "Target.h"

namespace velmora {
namespace {

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sample without air drag: its path is a parabola.
std::string DragFreeText() {
  std::string text = SampleText();
  const std::string key = "Air Drag Coef=5E-2";
  text.replace(text.find(key), key.size(), "Air Drag Coef=0");
  return text;
}

const TCatapultKey kMass{"Geometry", "Projectile Mass"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

TSettingChartStudy SmallChart() {
  TSettingChartStudy study;
  study.Text = SampleText();
  study.Across = kMass;
  study.AcrossValues = {0.75L, 1.25L};
  study.Targets = {4, 8, 12};
  study.Vary = kFinalAngle;
  study.Lo = 10;
  study.Hi = 85;
  study.CoarseCount = 32;
  return study;
}

TTargetThrow ThrowAt(const std::string& text, const TTargetForm& form, long double angle) {
  const TStudyBase base(text, '.');
  TSetupValues setup = base.With(kFinalAngle, angle);
  return TargetThrowOf(form, TThrowKind::Converged, setup);
}

TEST(EventTargets, OnTheGroundFromTheReleasePointTheChartIsTodaysByteForByte) {
  const TSettingChartStudy today = SmallChart();
  TSettingChartStudy ground = today;
  ground.Target.Height = 0;
  const TSettingChart a = MakeSettingChart(today), b = MakeSettingChart(ground);
  EXPECT_EQ(SettingChartCsv(a, today), SettingChartCsv(b, ground));
  EXPECT_EQ(SettingChartJson(a, today, 0), SettingChartJson(b, ground, 0));
}

TEST(EventTargets, FromThePivotTheMeasureIsTheReleasePointsXFarther) {
  TTargetForm pivot;
  pivot.From = TTargetMark::Pivot;
  for (const long double angle : {20.0L, 45.0L, 60.0L}) {
    const TTargetThrow thrown = ThrowAt(SampleText(), pivot, angle);
    const long double fromRelease = *TargetMeasure(TTargetForm{}, thrown);
    EXPECT_NEAR(static_cast<double>(*TargetMeasure(pivot, thrown) - fromRelease),
                static_cast<double>(thrown.ReleaseX), 1e-12)
        << angle;
    EXPECT_NE(thrown.ReleaseX, 0);
  }
  // The chart's settings from the pivot throw the release point's x short
  // of the target, measured from the release point.
  TSettingChartStudy study = SmallChart();
  study.Target = pivot;
  const TSettingChart chart = MakeSettingChart(study);
  const TStudyBase base(study.Text, '.');
  size_t found = 0;
  for (size_t t = 0; t < study.Targets.size(); ++t)
    for (size_t a = 0; a < study.AcrossValues.size(); ++a)
      for (const long double setting : chart.Cells[t][a].Settings) {
        const TKeyOverride overrides[] = {{kMass, study.AcrossValues[a]}, {kFinalAngle, setting}};
        TSetupValues setup = base.With(overrides);
        const TConvergedThrow thrown = ConvergedThrow(setup);
        EXPECT_NEAR(static_cast<double>(*thrown.Summary.Range + thrown.ReleaseX),
                    static_cast<double>(study.Targets[t]), 1e-6);
        ++found;
      }
  EXPECT_GE(found, 4u);
}

// The drag-free path through the release point: its range, speed and
// angle give the release height, and the height's two passings follow.
TEST(EventTargets, AnElevatedTargetIsMetWhereTheParabolaPassesItsHeight) {
  const std::string text = DragFreeText();
  constexpr long double g = 9.806L, pivotHeight = 1;
  for (const long double angle : {30.0L, 50.0L}) {
    const TTargetThrow ground = ThrowAt(text, TTargetForm{}, angle);
    const TThrowSummary& s = ground.Summary;
    const long double a = s.ReleaseAngleDeg * std::numbers::pi_v<long double> / 180;
    const long double vx = s.ReleaseSpeed * std::cos(a), vy = s.ReleaseSpeed * std::sin(a);
    const long double tLand = *s.Range / vx;
    const long double y0 = -pivotHeight - vy * tLand + g * tLand * tLand / 2;  // above the pivot
    for (const long double height : {0.5L, 1.5L, 2.5L}) {
      // y0 + vy t - g t^2 / 2 = height - pivotHeight
      const long double c = y0 - (height - pivotHeight);
      const long double root = std::sqrt(vy * vy + 2 * g * c);
      for (const bool rising : {false, true}) {
        SCOPED_TRACE(std::to_string(static_cast<double>(angle)) + " deg, height " +
                     std::to_string(static_cast<double>(height)) + (rising ? " up" : " down"));
        TTargetForm form;
        form.Height = height;
        form.Rising = rising;
        const std::optional<long double> measure = TargetMeasure(form, ThrowAt(text, form, angle));
        const long double t = (vy + (rising ? -root : root)) / g;
        if (t <= 0) {
          EXPECT_FALSE(measure) << "released above it, the path passes it only on its way down";
          continue;
        }
        ASSERT_TRUE(measure);
        EXPECT_NEAR(static_cast<double>(*measure), static_cast<double>(vx * t), 1e-6);
      }
    }
    TTargetForm above;
    above.Height = s.ApexHeight + 0.01L;
    EXPECT_FALSE(TargetMeasure(above, ThrowAt(text, above, angle))) << "a path below it misses";
  }
}

TEST(EventTargets, OffToOneSideTheLineOfThrowIsLongerAndTurned) {
  struct TCase {
    TTargetMark From;
    long double Mark, D, Side, Aim, TurnDeg;
  };
  const long double turn = std::atan2(4.0L, 3.0L) * 180 / std::numbers::pi_v<long double>;
  for (const TCase& c : {TCase{TTargetMark::ReleasePoint, 0, 3, 4, 5, turn},
                         TCase{TTargetMark::Pivot, 0, 3, -4, 5, -turn},
                         TCase{TTargetMark::Line, 1, 2, 4, 5, turn},
                         TCase{TTargetMark::Line, 1, 2, 0, 3, 0}}) {
    TTargetForm form;
    form.From = c.From;
    form.MarkDistance = c.Mark;
    form.Side = c.Side;
    EXPECT_NEAR(static_cast<double>(TargetAim(form, c.D)), static_cast<double>(c.Aim), 1e-15);
    EXPECT_NEAR(static_cast<double>(TurnAngleDeg(form, c.D)), static_cast<double>(c.TurnDeg),
                1e-12);
  }
}

TEST(EventTargets, ABadFormIsNamed) {
  struct TCase {
    TTargetForm Form;
    const char* Says;
  };
  TTargetForm below, rising, box, ceiling, under;
  below.Height = -0.1L;
  rising.Rising = true;
  box.BoxWidth = 0;
  ceiling.Ceiling = -1;
  under.Height = 3;
  under.Ceiling = 2;
  for (const TCase& c : {TCase{below, "below the ground"}, TCase{rising, "needs its height"},
                         TCase{box, "box's width"}, TCase{ceiling, "ceiling is not above"},
                         TCase{under, "not below the ceiling"}})
    EXPECT_NE(TargetFormError(c.Form).find(c.Says), std::string::npos) << c.Says;
  EXPECT_EQ(TargetFormError(TTargetForm{}), "");
}

// A target just short of the longest throw, which two settings reach, a
// low and a lofted one, under a ceiling
// between their apexes: the lofted one is refused.
TEST(EventTargets, TheCeilingRefusesExactlyTheSettingsWhoseApexPassesIt) {
  TSettingChartStudy study = SmallChart();
  study.AcrossValues = {1};
  study.Targets = {1};
  study.Targets = {*MakeSettingChart(study).Longest.at(0) - 0.3L};
  const TChartCell open = MakeSettingChart(study).Cells[0][0];
  ASSERT_EQ(open.Settings.size(), 2u);
  // The lower final angle lets go earlier, steeper: the lofted one.
  const long double lofted = ThrowAt(study.Text, {}, open.Settings[0]).Summary.ApexHeight;
  const long double flat = ThrowAt(study.Text, {}, open.Settings[1]).Summary.ApexHeight;
  ASSERT_GT(lofted, flat);
  study.Target.Ceiling = (lofted + flat) / 2;
  const TChartCell under = MakeSettingChart(study).Cells[0][0];
  EXPECT_EQ(under.Settings, std::vector<long double>{open.Settings[1]});
  EXPECT_EQ(under.OverCeiling, std::vector<long double>{open.Settings[0]});
  study.Target.Ceiling = flat * (1 - 1e-9L);
  const TChartCell none = MakeSettingChart(study).Cells[0][0];
  EXPECT_TRUE(none.OutOfReach());
  EXPECT_EQ(none.OverCeiling.size(), 2u);
}

// The final angle's own tolerance, small: the measure moves with it
// along the slope, so its scatter is normal with sd |slope| x the angle's.
TEST(EventChart, TheChanceOfAHitIsTheNormalLawsOnALinearisedCase) {
  TSettingChartStudy study = SmallChart();
  study.AcrossValues = {1};
  study.Targets = {8};
  study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, 0.2L}};
  study.Throws = 4000;
  study.HalfWidth = 0.05L;
  study.Slopes = true;
  const TChartCell cell = MakeSettingChart(study).Cells[0][0];
  ASSERT_TRUE(cell.Hit && cell.Slope && cell.Range);
  const long double sd = std::fabs(*cell.Slope) * 0.2L, miss = *cell.Range - 8;
  const boost::math::normal_distribution<long double> law(miss, sd);
  const long double expected = cdf(law, 0.05L) - cdf(law, -0.05L);
  EXPECT_NEAR(static_cast<double>(cell.Hit->P), static_cast<double>(expected),
              static_cast<double>(3 * cell.Hit->Se + 0.01L));
  EXPECT_GT(cell.Hit->Se, 0);

  // The team's scatter alone, with no tolerance: the normal law about the
  // one throw.
  study.Tolerances.clear();
  study.Scatter = TThrowScatter{TScatterKind::Absolute, 0.1L};
  const TChartCell scattered = MakeSettingChart(study).Cells[0][0];
  const boost::math::normal_distribution<long double> own(*scattered.Range - 8, 0.1L);
  EXPECT_NEAR(static_cast<double>(scattered.Hit->P),
              static_cast<double>(cdf(own, 0.05L) - cdf(own, -0.05L)), 1e-12);
  EXPECT_EQ(scattered.Hit->Se, 0);
}

TEST(EventChart, TheCorrectionAfterAMissLandsTheNextThrowOnTheTarget) {
  TSettingChartStudy study = SmallChart();
  study.AcrossValues = {1};
  study.Targets = {8};
  study.Slopes = true;
  const TChartCell cell = MakeSettingChart(study).Cells[0][0];
  ASSERT_TRUE(cell.Slope);
  // A throw 0.3 m long, made as if at a setting 0.3 / slope too high.
  const long double setting = cell.Settings.front();
  const std::optional<long double> next = CorrectedSetting(cell, setting + 0.5L, 0.3L);
  ASSERT_TRUE(next);
  EXPECT_NEAR(static_cast<double>(*next), static_cast<double>(setting + 0.5L - 0.3L / *cell.Slope),
              1e-12);
  // Off by what the model says a small change of setting makes, it
  // returns to the setting.
  const long double offBy = ThrowAt(study.Text, {}, setting + 0.1L).Summary.Range.value() - 8;
  EXPECT_NEAR(static_cast<double>(*CorrectedSetting(cell, setting + 0.1L, offBy)),
              static_cast<double>(setting), 1e-3);
  EXPECT_FALSE(CorrectedSetting(TChartCell{}, setting, 0.3L));
}

// Short throws score nothing, long ones up to half a metre score: the
// best setting aims long of the target, the centre's scores less.
TEST(EventChart, AnAsymmetricRulesBestSettingIsNotTheCentres) {
  TSettingChartStudy study = SmallChart();
  study.AcrossValues = {1};
  study.Targets = {8};
  study.Scatter = TThrowScatter{TScatterKind::Absolute, 0.2L};
  TScoreRule rule;
  rule.Kind = TScoreRule::TKind::Table;
  rule.Bands = {{0.05L, 0.5L, 10}};
  study.Score = rule;
  const TChartCell cell = MakeSettingChart(study).Cells[0][0];
  ASSERT_TRUE(cell.Score && cell.BestSetting && cell.BestScore);
  EXPECT_GT(*cell.BestScore, *cell.Score + 1);
  ASSERT_NE(*cell.BestSetting, cell.Settings.front());
  const long double bestRange = ThrowAt(study.Text, {}, *cell.BestSetting).Summary.Range.value();
  EXPECT_GT(bestRange, 8.1L) << "aimed long";
  EXPECT_LT(bestRange, 8.5L);

  // The same rule made symmetric keeps the centre's setting, near enough.
  study.Score->Bands = {{0.5L, 0.5L, 10}};
  const TChartCell even = MakeSettingChart(study).Cells[0][0];
  const long double evenRange = ThrowAt(study.Text, {}, *even.BestSetting).Summary.Range.value();
  EXPECT_NEAR(static_cast<double>(evenRange), 8, 0.02);
}

TEST(EventChart, TheNewColumnsComeOnlyWithTheirOptions) {
  TSettingChartStudy study = SmallChart();
  study.AcrossValues = {1};
  const std::string plain = SettingChartCsv(MakeSettingChart(study), study);
  EXPECT_EQ(plain.substr(0, plain.find('\n')), "target,1");
  study.Scatter = TThrowScatter{TScatterKind::Proportional, 0.01L};
  study.HalfWidth = 0.25L;
  study.Score = TScoreRule{TScoreRule::TKind::Falling, 100, 100};
  study.Slopes = true;
  study.Target.Side = 1;
  const TSettingChart chart = MakeSettingChart(study);
  const std::string csv = SettingChartCsv(chart, study);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "target,1,hit@1,score@1,best@1,slope@1");
  const std::string json = SettingChartJson(chart, study, 0);
  for (const char* member :
       {"\"target\":{\"from\":\"release\",\"side\":1}", "\"turn_deg\":[", "\"hit\":[[{\"p\":",
        "\"score\":[[", "\"best_setting\":[[", "\"slope\":[[", "\"half_width\":0.25"})
    EXPECT_NE(json.find(member), std::string::npos) << member;
}

}  // namespace
}  // namespace velmora
