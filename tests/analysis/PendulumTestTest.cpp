// The pendulum test of a beam: its closed forms, an arm simulated swinging
// with the inertia it gives (its period is the one timed), the uncertainty
// from the timing's, and the tests that measure nothing refused.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "PendulumTest.h"

namespace velmora {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

TPendulumTest Compound() {
  TPendulumTest t;
  t.Mass = 2.5L;
  t.CentreDist = -0.6L;
  t.Swings = 10;
  t.Time = 17.3L;
  t.TimeUncertainty = 0.2L;
  t.Gravity = 9.806L;
  return t;
}

TPendulumTest Bifilar() {
  TPendulumTest t = Compound();
  t.Form = TPendulumForm::Bifilar;
  t.ThreadA = 0.3L;
  t.ThreadB = 0.4L;
  t.ThreadLength = 1.2L;
  t.Time = 21.1L;
  return t;
}

// The period of theta'' = -k sin(theta) from theta0 at rest, by RK4 in
// steps of h, from the time of its second crossing of 0 (half a period
// after the first), each crossing placed by a cubic through the steps'
// ends.
long double SimulatedPeriod(long double k, long double theta0, long double h) {
  auto accel = [k](long double theta) { return -k * std::sin(theta); };
  long double t = 0, theta = theta0, omega = 0;
  std::vector<long double> crossings;
  while (crossings.size() < 3) {
    const long double k1t = omega, k1w = accel(theta);
    const long double k2t = omega + h / 2 * k1w, k2w = accel(theta + h / 2 * k1t);
    const long double k3t = omega + h / 2 * k2w, k3w = accel(theta + h / 2 * k2t);
    const long double k4t = omega + h * k3w, k4w = accel(theta + h * k3t);
    const long double nextTheta = theta + h / 6 * (k1t + 2 * k2t + 2 * k3t + k4t);
    const long double nextOmega = omega + h / 6 * (k1w + 2 * k2w + 2 * k3w + k4w);
    if ((theta > 0) != (nextTheta > 0)) {
      // Hermite cubic on [0, 1] through the values and slopes, solved by
      // Newton from the linear guess.
      long double s = theta / (theta - nextTheta);
      for (int i = 0; i < 20; ++i) {
        const long double s2 = s * s, s3 = s2 * s;
        const long double p = (2 * s3 - 3 * s2 + 1) * theta + (s3 - 2 * s2 + s) * h * omega +
                              (-2 * s3 + 3 * s2) * nextTheta + (s3 - s2) * h * nextOmega;
        const long double dp = (6 * s2 - 6 * s) * theta + (3 * s2 - 4 * s + 1) * h * omega +
                               (-6 * s2 + 6 * s) * nextTheta + (3 * s2 - 2 * s) * h * nextOmega;
        s -= p / dp;
      }
      crossings.push_back(t + s * h);
    }
    theta = nextTheta;
    omega = nextOmega;
    t += h;
  }
  return crossings[2] - crossings[0];
}

TEST(PendulumTest, TheClosedForms) {
  const TPendulumTest c = Compound();
  const TPendulumResult rc = PendulumInertia(c);
  const long double period = 1.73L;
  EXPECT_NEAR(rc.Period, period, 1e-18L);
  const long double inertia = 2.5L * 9.806L * 0.6L * period * period / (4 * kPi * kPi);
  EXPECT_NEAR(rc.Inertia, inertia, 1e-17L * inertia);
  EXPECT_NEAR(rc.CentreInertia, inertia - 2.5L * 0.36L, 1e-17L * inertia);
  EXPECT_NEAR(rc.Uncertainty, inertia * 2 * 0.2L / 17.3L, 1e-17L * inertia);

  const TPendulumTest b = Bifilar();
  const TPendulumResult rb = PendulumInertia(b);
  const long double centre =
      2.11L * 2.11L * 2.5L * 9.806L * 0.3L * 0.4L / (4 * kPi * kPi * 1.2L);
  EXPECT_NEAR(rb.CentreInertia, centre, 1e-17L * centre);
  EXPECT_NEAR(rb.Inertia, centre + 2.5L * 0.36L, 1e-17L * centre);
  // The parallel-axis term is exact: only the timed part is uncertain.
  EXPECT_NEAR(rb.Uncertainty, centre * 2 * 0.2L / 21.1L, 1e-17L * centre);
}

TEST(PendulumTest, AnArmSwingingWithTheInertiaFoundKeepsTheTimedPeriod) {
  for (long double d : {-0.6L, 0.05L, 1.5L}) {
    TPendulumTest t = Compound();
    t.CentreDist = d;
    const TPendulumResult r = PendulumInertia(t);
    // I theta'' = -m g d sin(theta), swinging through a microradian.
    const long double k = t.Mass * t.Gravity * std::fabs(d) / r.Inertia;
    const long double simulated = SimulatedPeriod(k, 1e-6L, r.Period / 4000);
    EXPECT_NEAR(simulated, r.Period, 1e-9L * r.Period) << "d = " << static_cast<double>(d);
  }
  // The bifilar arm twists under m g a b / (h I_c) per radian.
  const TPendulumTest b = Bifilar();
  const TPendulumResult rb = PendulumInertia(b);
  const long double k = b.Mass * b.Gravity * b.ThreadA * b.ThreadB / (b.ThreadLength * rb.CentreInertia);
  EXPECT_NEAR(SimulatedPeriod(k, 1e-6L, rb.Period / 4000), rb.Period, 1e-9L * rb.Period);
}

TEST(PendulumTest, TheFormulaIsShownWithItsNumbers) {
  const TPendulumTest c = Compound();
  const std::vector<std::string> lines = PendulumLines(c, PendulumInertia(c), 0, ',');
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "T = t/N = 17,3 s/10 = 1,73 s");
  EXPECT_EQ(lines[1].rfind("I = m\u00b7g\u00b7d\u00b7T\u00b2/(4\u03c0\u00b2) = 2,5\u00b79,806\u00b70,6\u00b71,73\u00b2/(4\u03c0\u00b2) = ", 0), 0u)
      << lines[1];
  EXPECT_NE(lines[3].find(" kg m^2 about the pivot, centre of mass -0,6 m from it"),
            std::string::npos)
      << lines[3];
  const TPendulumTest b = Bifilar();
  const std::vector<std::string> bifilar = PendulumLines(b, PendulumInertia(b), 2, '.');
  ASSERT_EQ(bifilar.size(), 5u);
  EXPECT_NE(bifilar[2].find("I = I_c + m\u00b7d\u00b2"), std::string::npos) << bifilar[2];
  EXPECT_NE(bifilar[4].find(" lb ft^2 "), std::string::npos) << bifilar[4];
}

TEST(PendulumTest, ATestThatMeasuresNothingIsRefusedWithItsReason) {
  struct TCase {
    const char* Name;
    void (*Change)(TPendulumTest&);
    bool Bifilar;
    const char* Says;
  };
  const TCase cases[] = {
      {"no swings", [](TPendulumTest& t) { t.Swings = 0; }, false, "number of swings"},
      {"no time", [](TPendulumTest& t) { t.Time = -1; }, false, "time of the swings"},
      {"negative timing", [](TPendulumTest& t) { t.TimeUncertainty = -0.1L; }, false, "uncertainty"},
      {"no mass", [](TPendulumTest& t) { t.Mass = 0; }, false, "arm's mass"},
      {"no gravity", [](TPendulumTest& t) { t.Gravity = 0; }, false, "gravity"},
      {"balanced on its pivot", [](TPendulumTest& t) { t.CentreDist = 0; }, false, "on the pivot"},
      {"no thread spacing", [](TPendulumTest& t) { t.ThreadB = 0; }, true, "thread's distance"},
      {"no thread length", [](TPendulumTest& t) { t.ThreadLength = 0; }, true, "threads' length"},
      {"time not a number", [](TPendulumTest& t) { t.Time = NAN; }, true, "time of the swings"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPendulumTest t = c.Bifilar ? Bifilar() : Compound();
    c.Change(t);
    try {
      PendulumInertia(t);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
  // Balanced on its centre is what the bifilar form measures.
  TPendulumTest balanced = Bifilar();
  balanced.CentreDist = 0;
  EXPECT_EQ(PendulumInertia(balanced).Inertia, PendulumInertia(balanced).CentreInertia);
}

}  // namespace
}  // namespace velmora
