// The fit of a catapult to measured throws: values the model itself threw
// are found again; noisy ones within their standard errors, which shrink as
// throws are repeated; a quantity the throws do not depend on is said to be
// undetermined; a fit that cannot be made is refused.
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <tbb/task_arena.h>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Calibration.h"
#include "LeastSquares.h"
#include "ConvergedThrow.h"

namespace velmora {
namespace {

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const TCatapultKey kSpringK{"Geometry", "Spring Constant"};
const TCatapultKey kDrag{"General", "Air Drag Coef"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};
const TCatapultKey kForce{"Geometry", "Fixed Angle Force"};

// The measured throws below come from the same ConvergedSummary, so without noise the fit can
// match them almost exactly.
const TThrower kConverged = [](TSetupValues& page) { return ConvergedSummary(page); };

// Sample.cat throws with Spring Constant 30 and drag 0.05; the "real"
// catapult has 37 and 0.08.
struct TMeasuring {
  TStudyBase Base{SampleText(), '.'};
  std::vector<TKeyOverride> Truth{{kSpringK, 37}, {kDrag, 0.08L}};

  // One throw per final angle, range and flight time measured, each
  // scattered by noise of that share of itself (and said so when sd).
  std::vector<TMeasuredThrow> Throws(int repeats, long double noise, bool sd,
                                     uint32_t seed = 7) const {
    // The fixed seed makes the scatter repeat from run to run. Because the rounds are the outer
    // loop, a call with more repeats begins with the same throws as a call with fewer.
    boost::random::mt19937 random(seed);
    boost::random::normal_distribution<double> normal;
    std::vector<TMeasuredThrow> throws;
    for (int r = 0; r < repeats; ++r)
      for (long double angle : {30.0L, 40.0L, 50.0L, 60.0L, 70.0L, 80.0L}) {
        std::vector<TKeyOverride> real = Truth;
        real.push_back({kFinalAngle, angle});
        TSetupValues page = Base.With(real);
        const TThrowSummary s = ConvergedSummary(page);
        TMeasuredThrow t;
        // Rows count from 2, the number the refusal for a fitted Final Angle names further down.
        t.Row = static_cast<int>(throws.size()) + 2;
        // Only the angle is told to the fit; the values in Truth stay out of the settings, since
        // they are what it has to find.
        t.Settings = {{kFinalAngle, angle}};
        for (auto [key, value] : {std::pair{"range", *s.Range}, {"flight_time", *s.FlightTime}}) {
          const long double measured = value * (1 + noise * normal(random));
          // The stated error is the standard deviation the scatter was drawn with, taken from the
          // unscattered value: at noise 0.01 a value of 50 gets 0.5.
          t.Outcomes.push_back({key, measured, sd ? std::optional(noise * value) : std::nullopt});
        }
        throws.push_back(t);
      }
    return throws;
  }
};

TEST(Calibration, FindsTheValuesTheModelThrewWith) {
  const TMeasuring m;
  const TCalibration fit = Calibrate(m.Base, m.Throws(1, 0, false), {kSpringK, kDrag}, kConverged);
  ASSERT_TRUE(fit.Converged);
  ASSERT_EQ(fit.Fit.size(), 2u);
  // The tolerance is a millionth of the true value, here and for the drag.
  EXPECT_NEAR(static_cast<double>(fit.Fit[0].Value), 37, 37e-6);
  EXPECT_NEAR(static_cast<double>(fit.Fit[1].Value), 0.08, 0.08e-6);
  EXPECT_EQ(fit.Fit[0].Start, 30);
  // Six angles with two outcomes each give 12 measured values, less the two fitted quantities.
  EXPECT_EQ(fit.Dof, 12 - 2);
  EXPECT_LT(fit.Rms, 1e-6);
  ASSERT_EQ(fit.Throws.size(), 6u);
  for (const TThrowFit& t : fit.Throws)
    for (const TOutcomeFit& o : t.Outcomes)
      EXPECT_NEAR(static_cast<double>(o.Predicted), static_cast<double>(o.Measured),
                  1e-6 * static_cast<double>(o.Measured));
}

TEST(Calibration, NoisyThrowsGiveValuesWithinTheirErrorsThatShrinkWithMoreThrows) {
  const TMeasuring m;
  const TCalibration few = Calibrate(m.Base, m.Throws(1, 0.01L, true), {kSpringK, kDrag}, kConverged);
  // Four rounds give 48 measured values against 12, the first 12 being the same in both fits.
  const TCalibration many = Calibrate(m.Base, m.Throws(4, 0.01L, true), {kSpringK, kDrag}, kConverged);
  for (const TCalibration* fit : {&few, &many}) {
    ASSERT_TRUE(fit->Converged);
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(fit->Fit[i].Sigma) << i;
      // Three standard errors leave room for the scatter, which moves the fitted values away from
      // the true ones.
      EXPECT_LE(std::fabs(fit->Fit[i].Value - m.Truth[i].Value), 3 * *fit->Fit[i].Sigma) << i;
    }
    ASSERT_TRUE(fit->Correlation[0][1]);
    // Compared exactly: both halves of the matrix must hold the same number, not merely close
    // ones.
    EXPECT_EQ(*fit->Correlation[0][1], *fit->Correlation[1][0]);
    EXPECT_LE(std::fabs(*fit->Correlation[0][1]), 1);
  }
  // Four times the throws, half the error.
  for (size_t i = 0; i < 2; ++i) {
    // Standard errors fall with the square root of the number of throws, so four times as many
    // should give about 0.5. The band allows for the two fits settling at slightly different
    // values.
    const long double ratio = *many.Fit[i].Sigma / *few.Fit[i].Sigma;
    EXPECT_GT(ratio, 0.4L) << i;
    EXPECT_LT(ratio, 0.6L) << i;
  }
}

TEST(LeastSquares, WhatTheModelRaisesComesBackOutOfTheSolver) {
  // A line through (0, 1) and (1, 3), whose model gives up on its fifth
  // evaluation, as a stopped study's throw does.
  struct TGaveUp {};
  // Shared by both solves below, and counts evaluations of the residuals only, not of the
  // Jacobian.
  int calls = 0;
  TLeastSquaresProblem line;
  line.ResidualCount = 2;
  line.Start = {0, 0};
  line.Residuals = [&](std::span<const double> x, std::span<double> r) {
    if (++calls == 5) throw TGaveUp{};
    r[0] = x[0] - 1;
    r[1] = x[0] + x[1] - 3;
    return true;
  };
  line.Jacobian = [](std::span<const double>, std::span<double> j) {
    // Laid out residual by residual: the first two entries are the slopes of r[0] in x[0] and
    // x[1], the last two those of r[1].
    j[0] = 1, j[1] = 0, j[2] = 1, j[3] = 1;
    return true;
  };
  EXPECT_THROW(SolveLeastSquares(line, 100), TGaveUp);
  // Starting far below zero keeps the count from reaching 5 again unless the solver needs 1005
  // evaluations, so the same problem can now run to its end: intercept 1, slope 2.
  calls = -1000;
  const TLeastSquaresResult solved = SolveLeastSquares(line, 100);
  ASSERT_TRUE(solved.Converged);
  EXPECT_NEAR(solved.X[0], 1, 1e-12);
  EXPECT_NEAR(solved.X[1], 2, 1e-12);
}

TEST(Calibration, FindsTheBearingsFriction) {
  const TCatapultKey friction{"Geometry", "Bearing Friction"}, diameter{"Geometry", "Pivot Diameter"};
  TMeasuring real;
  real.Truth = {{friction, 0.1L}, {diameter, 0.2L}};
  const std::vector<TMeasuredThrow> throws = real.Throws(1, 0, false);
  const TKeyOverride start[] = {{friction, 0.05L}, {diameter, 0.2L}};
  const TStudyBase base(real.Base.With(start));
  const TCalibration fit = Calibrate(base, throws, {friction}, kConverged);
  ASSERT_TRUE(fit.Converged);
  EXPECT_NEAR(static_cast<double>(fit.Fit[0].Value), 0.1, 0.1e-6);
  // From no friction at all the fit starts from a handbook's friction,
  // and says so by the field's caption and page.
  const TKeyOverride none[] = {{friction, 0}, {diameter, 0.2L}};
  const TCalibration fromNone = Calibrate(TStudyBase(real.Base.With(none)), throws, {friction}, kConverged);
  ASSERT_TRUE(fromNone.Converged);
  EXPECT_EQ(fromNone.Fit[0].Start, 0.05L);
  EXPECT_NEAR(static_cast<double>(fromNone.Fit[0].Value), 0.1, 0.1e-6);
  ASSERT_FALSE(fromNone.Warnings.empty());
  EXPECT_EQ(fromNone.Warnings[0],
            "Bearing Friction Coefficient (Setup \u2192 Advanced) stands at 0: the fit started "
            "from 0.05, a plausible value of its kind.");
}

// The coach's ten practice throws, range only, a percent of noise: the
// spring, the drag and the bearing's friction all move the range alike.
TEST(Calibration, SaysWhenTheThrowsCannotTellTheQuantitiesApart) {
  const TCatapultKey friction{"Geometry", "Bearing Friction"}, diameter{"Geometry", "Pivot Diameter"};
  TMeasuring real;
  real.Truth = {{kSpringK, 37}, {kDrag, 0.08L}, {friction, 0.1L}, {diameter, 0.2L}};
  std::vector<TMeasuredThrow> throws;
  for (const TMeasuredThrow& t : real.Throws(1, 0.01L, false)) {
    throws.push_back(t);
    throws.back().Outcomes.resize(1);
  }
  const TKeyOverride start[] = {{friction, 0.05L}, {diameter, 0.2L}};
  const TCalibration fit =
      Calibrate(TStudyBase(real.Base.With(start)), throws, {kSpringK, kDrag, friction}, kConverged);
  std::string said;
  for (const std::string& w : fit.Warnings) said += w + "\n";
  EXPECT_NE(said.find("cannot"), std::string::npos) << said;
  EXPECT_NE(said.find("Fix one"), std::string::npos) << said;
}

TEST(Calibration, BoundsKeepAValueWithinAndAPriorCountsAsAMeasurement) {
  const TMeasuring m;
  const std::vector<TMeasuredThrow> throws = m.Throws(1, 0.01L, true);
  // The real spring is 37: kept below 35, the fit ends at its bound, and says so.
  const TCalibration bounded =
      CalibrateQuantities(m.Base, throws, std::vector<TFitQuantity>{{kSpringK, 20, 35}}, kConverged);
  EXPECT_LT(bounded.Fit[0].Value, 35);
  EXPECT_GT(bounded.Fit[0].Value, 34.99L);
  EXPECT_TRUE(bounded.Fit[0].BoundsGiven);
  ASSERT_FALSE(bounded.Warnings.empty());
  EXPECT_EQ(bounded.Warnings[0].rfind("Spring K ended at its upper bound", 0), 0u) << bounded.Warnings[0];

  // A drag known to 0.001 beforehand is known at least as well after.
  const TCalibration prior = CalibrateQuantities(
      m.Base, throws, std::vector<TFitQuantity>{{kSpringK}, {kDrag, {}, {}, 0.08L, 0.001L}}, kConverged);
  ASSERT_TRUE(prior.Converged);
  ASSERT_TRUE(prior.Fit[1].Sigma);
  EXPECT_LT(*prior.Fit[1].Sigma, 0.001L);
  EXPECT_NEAR(static_cast<double>(prior.Fit[1].Value), 0.08, 0.003);
  EXPECT_EQ(prior.Fit[1].Prior, 0.08L);
  // Throws without their sd weigh against the prior by their scatter.
  const TCalibration unweighted = CalibrateQuantities(
      m.Base, m.Throws(1, 0.01L, false), std::vector<TFitQuantity>{{kSpringK}, {kDrag, {}, {}, 0.08L, 0.001L}},
      kConverged);
  ASSERT_TRUE(unweighted.Fit[1].Sigma);
  EXPECT_LT(*unweighted.Fit[1].Sigma, 0.001L);

  struct TCase {
    TFitQuantity Quantity;
    const char* Message;
  };
  const TCase cases[] = {
      {{kSpringK, 40, 30}, "the bounds of Spring K hold no value: 40 to 30"},
      {{kSpringK, {}, -5}, "the bounds of Spring K hold no value: 0 to -5"},
      {{kSpringK, {}, {}, 30, 0}, "the prior of Spring K needs an sd above 0"},
  };
  for (const TCase& c : cases) {
    try {
      CalibrateQuantities(m.Base, throws, std::vector<TFitQuantity>{c.Quantity}, kConverged);
      ADD_FAILURE() << c.Message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
  // Outside its bounds, a quantity starts within them, and it is said.
  const TCalibration inside =
      CalibrateQuantities(m.Base, throws, std::vector<TFitQuantity>{{kSpringK, 32, 50}}, kConverged);
  EXPECT_EQ(inside.Fit[0].Start, 41);
  const TCalibration free = Calibrate(m.Base, throws, {kSpringK}, kConverged);
  EXPECT_NEAR(static_cast<double>(inside.Fit[0].Value), static_cast<double>(free.Fit[0].Value), 1e-5);
  ASSERT_FALSE(inside.Warnings.empty());
  EXPECT_EQ(inside.Warnings[0],
            "Spring constant K (Setup \u2192 Catapult Specifications) stands at 30, outside its "
            "bounds: the fit started from 41.");
}

// A measured inertia that was guessed is the quantity most worth fitting:
// the throws made with the real one find it again.
TEST(Calibration, FindsTheMeasuredBeamsInertia) {
  const TCatapultKey shape{"Beam", "Shape"}, inertia{"Beam", "Measured Inertia"};
  TMeasuring real;
  real.Truth = {{shape, 2}, {inertia, 2.6L}};
  const std::vector<TMeasuredThrow> throws = real.Throws(1, 0, false);
  const TKeyOverride guessed[] = {{shape, 2}, {inertia, 1.5L}};
  const TStudyBase base(real.Base.With(guessed));
  const TCalibration fit = Calibrate(base, throws, {inertia}, kConverged);
  ASSERT_TRUE(fit.Converged);
  ASSERT_EQ(fit.Fit.size(), 1u);
  EXPECT_EQ(fit.Fit[0].Start, 1.5L);
  EXPECT_NEAR(static_cast<double>(fit.Fit[0].Value), 2.6, 2.6e-6);
  EXPECT_LT(fit.Rms, 1e-6);
}

TEST(Calibration, IsTheSameOnOneThreadAsOnAll) {
  const TMeasuring m;
  const std::vector<TMeasuredThrow> throws = m.Throws(2, 0.01L, false);
  const TCalibration all = Calibrate(m.Base, throws, {kSpringK, kDrag}, kConverged);
  TCalibration one;
  // An arena of one thread holds the parallel work started inside it to the calling thread.
  tbb::task_arena(1).execute([&] { one = Calibrate(m.Base, throws, {kSpringK, kDrag}, kConverged); });
  for (size_t i = 0; i < 2; ++i) {
    // Exact equality is meant: a sum whose order depended on the threads could differ in its last
    // bits and would fail here.
    EXPECT_EQ(one.Fit[i].Value, all.Fit[i].Value) << i;
    EXPECT_EQ(one.Fit[i].Sigma, all.Fit[i].Sigma) << i;
  }
  EXPECT_EQ(one.Rms, all.Rms);
  EXPECT_EQ(one.Iterations, all.Iterations);
}

TEST(Calibration, PredictsAThrowNotMadeWithItsError) {
  const TMeasuring m;
  const TCalibration fit = Calibrate(m.Base, m.Throws(1, 0.01L, true), {kSpringK, kDrag}, kConverged);
  const std::vector<TKeyOverride> next{{kFinalAngle, 55}};
  const std::optional<TPrediction> p = Predict(m.Base, fit, next, "range", kConverged);
  ASSERT_TRUE(p);
  std::vector<TKeyOverride> real = m.Truth;
  real.push_back({kFinalAngle, 55});
  TSetupValues page = m.Base.With(real);
  const long double truth = *ConvergedSummary(page).Range;
  ASSERT_TRUE(p->Sigma);
  EXPECT_GT(*p->Sigma, 0);
  EXPECT_LE(std::fabs(p->Value - truth), 3 * *p->Sigma);
  // The next throw scatters as the measured ones did: by their sd, and with
  // the fit's uncertainty together.
  long double squares = 0;
  for (const TThrowFit& t : fit.Throws) squares += *t.Outcomes[0].Sd * *t.Outcomes[0].Sd;
  ASSERT_TRUE(p->Scatter);
  EXPECT_NEAR(static_cast<double>(*p->Scatter), std::sqrt(static_cast<double>(squares) / 6), 1e-12);
  ASSERT_TRUE(p->Together());
  EXPECT_NEAR(static_cast<double>(*p->Together() * *p->Together()),
              static_cast<double>(*p->Sigma * *p->Sigma + *p->Scatter * *p->Scatter), 1e-9);

  // Without their sd, the throws' scatter about the fit is the next one's.
  const TCalibration bare = Calibrate(m.Base, m.Throws(1, 0.01L, false), {kSpringK, kDrag}, kConverged);
  const std::optional<TPrediction> q = Predict(m.Base, bare, next, "range", kConverged);
  ASSERT_TRUE(q && q->Scatter);
  EXPECT_GT(*q->Scatter, 0);
  EXPECT_LT(*q->Scatter, 0.05L * q->Value);

  // Each measured throw's prediction carries the error a prediction of a
  // throw at its settings has, with and without the throws' sd.
  for (const TCalibration* c : {&fit, &bare})
    for (size_t t : {size_t(0), size_t(3)}) {
      const TOutcomeFit& o = c->Throws[t].Outcomes[0];
      const std::vector<TKeyOverride> at{{kFinalAngle, 30.0L + 10 * t}};
      const std::optional<TPrediction> r = Predict(m.Base, *c, at, "range", kConverged);
      ASSERT_TRUE(r && r->Sigma && o.PredictedSigma);
      EXPECT_NEAR(static_cast<double>(*o.PredictedSigma), static_cast<double>(*r->Sigma),
                  1e-3 * static_cast<double>(*r->Sigma)) << t;
    }
}

TEST(Calibration, AQuantityTheThrowsDoNotDependOnIsSaidUndetermined) {
  const TMeasuring m;
  // The spring drives Sample.cat: the rotational force plays no part.
  const TCalibration fit = Calibrate(m.Base, m.Throws(1, 0.01L, false), {kForce, kSpringK}, kConverged);
  EXPECT_FALSE(fit.Fit[0].Determined);
  EXPECT_FALSE(fit.Fit[0].Sigma);
  // An undetermined quantity keeps its starting value and has neither a standard error nor a
  // correlation.
  EXPECT_EQ(fit.Fit[0].Value, fit.Fit[0].Start);
  EXPECT_FALSE(fit.Correlation[0][1]);
  EXPECT_TRUE(fit.Fit[1].Determined);
  EXPECT_TRUE(fit.Fit[1].Sigma);
  // Only the determined quantity uses up a degree of freedom, though two were asked for.
  EXPECT_EQ(fit.Dof, 12 - 1);
}

// One sd typed far too small makes its throw outweigh all the others: the
// quantities it hides are not determined because of it, which is said.
TEST(Calibration, AThrowThatOutweighsAllTheOthersIsNamedAsWhyNothingIsDetermined) {
  const TMeasuring m;
  const TCatapultKey initialAngle{"Geometry", "Initial Angle"};
  const auto throws = [](const char* sd) {
    std::vector<TMeasuredThrow> made;
    const long double ranges[] = {12, 14, 15, 16};
    for (int i = 0; i < 4; ++i)
      made.push_back({i + 2, {{kFinalAngle, 40.0L + 10 * i}},
                      {{"range", ranges[i], i == 1 ? std::stold(sd) : 0.1L}}});
    return made;
  };
  // Without it, both are found.
  EXPECT_TRUE(Calibrate(m.Base, throws("0.1"), {kSpringK, initialAngle}, kConverged).Fit[0].Sigma);
  try {
    Calibrate(m.Base, throws("1e-12"), {kSpringK, initialAngle}, kConverged);
    ADD_FAILURE() << "fitted";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()),
              "none of the quantities is determined by these throws: row 3, with its range sd of "
              "1e-12, outweighs all the others together; check that sd");
  }
  // Only some hidden: said beside them.
  const TCalibration some = Calibrate(m.Base, throws("1e-9"), {kSpringK, kDrag}, kConverged);
  EXPECT_FALSE(some.Fit[0].Determined);
  EXPECT_NE(std::find(some.Warnings.begin(), some.Warnings.end(),
                      "Row 3, with its range sd of 1e-09, outweighs all the others together, so "
                      "that the quantities beside it are not determined; check that sd."),
            some.Warnings.end())
      << (some.Warnings.empty() ? "" : some.Warnings[0]);
}

TEST(Calibration, AFitThatCannotBeMadeIsRefusedWithItsReason) {
  const TMeasuring m;
  std::vector<TMeasuredThrow> one = m.Throws(1, 0, false);
  // One throw leaves two measured values. That is too few for the first case's three quantities
  // but enough for the others, so each of those has to be refused for its own reason.
  one.resize(1);
  struct TCase {
    std::vector<TCatapultKey> Fit;
    const char* Message;
  };
  const TCase cases[] = {
      {{kSpringK, kDrag, {"Geometry", "Beam Mass"}}, "2 measured values cannot fit 3 quantities"},
      {{kFinalAngle}, "row 2 sets Geometry/Final Angle, which is to be fitted"},
      {{{"Simulator", "Fire Return rate"}}, "no quantity of the Setup page to fit"},
      {{kSpringK, kSpringK}, "to be fitted twice"},
      {{}, "no quantity to fit"},
  };
  for (const TCase& c : cases) {
    try {
      Calibrate(m.Base, one, c.Fit, kConverged);
      // Reached only when the fit was accepted; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.Message;
    } catch (const std::invalid_argument& e) {
      // The expected text need only occur somewhere in the message, so wording around it may
      // change.
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace velmora
