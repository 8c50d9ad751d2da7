#include "URungeKutta4.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using velmora::BindDeriv;
using velmora::BindSample;
using velmora::RungeKutta4;
using velmora::TDerivTable;
using velmora::TRKState;

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

using Accel = std::function<long double(const TRKState&)>;

struct Call {
  int32_t Equation;  // 1-based, as the table's entries are numbered
  TRKState State;
};

// One equation's call-back: logs every call, keeps the state it was last
// called with in its own object, as the firing phase's call-back does.
class Equation {
 public:
  Equation(int32_t number, Accel accel, std::vector<Call>* log)
      : number_(number), accel_(std::move(accel)), log_(log) {}

  long double Acceleration(const TRKState& s) {
    log_->push_back({number_, s});
    LastSeen = s;
    LastSeenValid = true;
    return accel_(s);
  }

  TRKState LastSeen{};
  bool LastSeenValid = false;

 private:
  int32_t number_;
  Accel accel_;
  std::vector<Call>* log_;
};

// A whole run: its call-backs, everything they saw, and the result code.
class Probe {
 public:
  explicit Probe(std::vector<Accel> accels) {
    equations_.reserve(accels.size());
    for (size_t j = 0; j < accels.size(); ++j) {
      equations_.emplace_back(static_cast<int32_t>(j + 1), accels[j], &Calls);
      Table[j] = BindDeriv<&Equation::Acceleration>(&equations_[j]);
    }
  }

  bool Sample(const TRKState& s) {
    States.push_back(s);
    CallsBeforeSample.push_back(Calls.size());
    const Equation& first = equations_.front();
    SeenByFirstEquation.push_back(first.LastSeenValid ? first.LastSeen.Pairs[0].Value : kNaN);
    if (OnSample) OnSample(s);
    return States.size() < StopAfter;
  }

  void Go(TRKState initial, int32_t n, long double start, long double stop, long double ret,
          long double calc) {
    RungeKutta4(initial, Result, n, start, stop, ret, calc, Table,
                BindSample<&Probe::Sample>(this));
  }

  TDerivTable Table{};
  uint8_t Result = 99;  // anything but a real code, to see it written
  size_t StopAfter = SIZE_MAX;
  std::function<void(const TRKState&)> OnSample;

  std::vector<TRKState> States;
  std::vector<size_t> CallsBeforeSample;
  std::vector<long double> SeenByFirstEquation;
  std::vector<Call> Calls;

 private:
  std::vector<Equation> equations_;
};

long double Still(const TRKState&) { return 0; }

TRKState At(long double time, std::vector<velmora::TRKPair> pairs) {
  TRKState s;
  s.Time = time;
  for (size_t j = 0; j < pairs.size(); ++j) s.Pairs[j] = pairs[j];
  return s;
}

bool SameBits(const TRKState& a, const TRKState& b, int32_t pairs) {
  auto same = [](long double x, long double y) {
    return x == y && std::signbit(x) == std::signbit(y);
  };
  if (!same(a.Time, b.Time)) return false;
  for (int32_t j = 0; j < pairs; ++j)
    if (!same(a.Pairs[j].Value, b.Pairs[j].Value) || !same(a.Pairs[j].Rate, b.Pairs[j].Rate))
      return false;
  return true;
}

// The scheme written out plainly, one step at a time. Returns the states
// after 0 to steps steps; lastStage receives, per step, the state the
// fourth stage is evaluated at.
std::vector<TRKState> PlainScheme(TRKState y, const std::vector<Accel>& accel, long double h,
                                  int32_t steps, std::vector<TRKState>* lastStage = nullptr) {
  const size_t n = accel.size();
  std::vector<TRKState> out{y};
  for (int32_t s = 0; s < steps; ++s) {
    std::vector<velmora::TRKPair> k1(n), k2(n), k3(n), k4(n);
    for (size_t j = 0; j < n; ++j) {
      k1[j].Value = h * y.Pairs[j].Rate;
      k1[j].Rate = h * accel[j](y);
    }
    TRKState t = y;
    t.Time = y.Time + h / 2;
    for (size_t j = 0; j < n; ++j) {
      t.Pairs[j].Value = k1[j].Value * 0.5L + y.Pairs[j].Value;
      t.Pairs[j].Rate = k1[j].Rate * 0.5L + y.Pairs[j].Rate;
    }
    for (size_t j = 0; j < n; ++j) {
      k2[j].Value = h * t.Pairs[j].Rate;
      k2[j].Rate = h * accel[j](t);
    }
    for (size_t j = 0; j < n; ++j) {
      t.Pairs[j].Value = k2[j].Value * 0.5L + y.Pairs[j].Value;
      t.Pairs[j].Rate = k2[j].Rate * 0.5L + y.Pairs[j].Rate;
    }
    for (size_t j = 0; j < n; ++j) {
      k3[j].Value = h * t.Pairs[j].Rate;
      k3[j].Rate = h * accel[j](t);
    }
    t.Time = y.Time + h;
    for (size_t j = 0; j < n; ++j) {
      t.Pairs[j].Value = y.Pairs[j].Value + k3[j].Value;
      t.Pairs[j].Rate = y.Pairs[j].Rate + k3[j].Rate;
    }
    if (lastStage) lastStage->push_back(t);
    for (size_t j = 0; j < n; ++j) {
      k4[j].Value = h * t.Pairs[j].Rate;
      k4[j].Rate = h * accel[j](t);
    }
    y.Time = y.Time + h;
    for (size_t j = 0; j < n; ++j) {
      y.Pairs[j].Value =
          (((k2[j].Value * 2 + k1[j].Value) + k3[j].Value * 2) + k4[j].Value) / 6 +
          y.Pairs[j].Value;
      y.Pairs[j].Rate =
          (((k2[j].Rate * 2 + k1[j].Rate) + k3[j].Rate * 2) + k4[j].Rate) / 6 + y.Pairs[j].Rate;
    }
    out.push_back(y);
  }
  return out;
}

// --- Validation ---

struct RefusedCase {
  const char* What;
  long double Start, Stop, Return, Calc;
  uint8_t Code;
};

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, GivesItsCodeAndCallsNothing) {
  const RefusedCase& c = GetParam();
  Probe run({Still});
  std::feclearexcept(FE_ALL_EXCEPT);
  run.Go(At(c.Start, {{1, 2}}), 1, c.Start, c.Stop, c.Return, c.Calc);
  // A refusal is reported by its code alone, never as a fault of its own.
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
  EXPECT_EQ(run.Result, c.Code);
  EXPECT_TRUE(run.States.empty());
  EXPECT_TRUE(run.Calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Integrator, Refused,
    testing::Values(
        RefusedCase{"ZeroReturnInterval", 0, 1, 0, 0.1L, 1},
        RefusedCase{"NegativeReturnBeforeEmptyInterval", 0, 0, -1, 0.1L, 1},
        RefusedCase{"NaNReturnInterval", 0, 1, kNaN, 0.1L, 1},
        RefusedCase{"ReturnBelowCalc", 0, 1, 0.01L, 0.02L, 2},
        RefusedCase{"CalcDoesNotCompare", 0, 1, 0.01L, kNaN, 2},
        RefusedCase{"ReturnBelowCalcBeforeEmptyInterval", 0, 0, 0.01L, 0.02L, 2},
        RefusedCase{"StopEqualsStart", 2, 2, 0.1L, 0.1L, 3},
        RefusedCase{"StopDoesNotCompare", 0, kNaN, 0.1L, 0.1L, 3},
        RefusedCase{"StartDoesNotCompare", kNaN, 1, 0.1L, 0.1L, 3},
        RefusedCase{"EmptyIntervalBeforeBadCalc", 2, 2, 0.1L, 0, 3},
        RefusedCase{"ZeroCalcInterval", 0, 1, 0.1L, 0, 4},
        RefusedCase{"NegativeCalcInterval", 0, 1, 0.1L, -0.1L, 4},
        RefusedCase{"StepCountRoundsUpPastTheLimit", 0, 2147483646.75L, 1, 1, 4},
        RefusedCase{"StepCountTieGoesEvenPastTheLimit", 0, 2147483647.5L, 1, 1, 4},
        RefusedCase{"BackwardsTooManySteps", 2147483647.0L, -1, 1, 1, 4},
        RefusedCase{"InfiniteInterval", 0, kInf, 1, 1, 4}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.What; });

// The largest step count is accepted, including a quotient that rounds down
// to it; the run is ended at its first state so that no step is made.
TEST(Integrator, TakesTheLargestStepCount) {
  for (long double stop : {2147483646.0L, 2147483646.25L, 2147483646.5L}) {
    Probe run({Still});
    run.StopAfter = 1;
    run.Go(At(0, {{1, 2}}), 1, 0, stop, 1, 1);
    EXPECT_EQ(run.Result, 0) << static_cast<double>(stop);
    EXPECT_EQ(run.States.size(), 1u);
    EXPECT_TRUE(run.Calls.empty());
  }
}

TEST(Integrator, ReturnIntervalEqualToCalcHandsOverEveryStep) {
  Probe run({Still});
  run.Go(At(0, {{0, 1}}), 1, 0, 1, 0.125L, 0.125L);
  EXPECT_EQ(run.Result, 0);
  ASSERT_EQ(run.States.size(), 9u);
  for (size_t m = 0; m < run.States.size(); ++m) {
    EXPECT_EQ(run.States[m].Time, 0.125L * m);
    EXPECT_EQ(run.CallsBeforeSample[m], 4 * m);
  }
}

// --- Step counts and sampling ---

struct StepCase {
  long double Stop, Return, Calc;
  std::vector<long double> Times;
};

TEST(Integrator, RoundsTheStepCountHalfToEven) {
  const StepCase cases[] = {
      {5, 2, 2, {0, 2.5L, 5}},                 // 2.5 steps: 2 steps of 2.5
      {7, 2, 2, {0, 1.75L, 3.5L, 5.25L, 7}},   // 3.5 steps: 4 steps of 1.75
      {1.2L, 0.4L, 0.4L, {0, 0.4L, 0.8L, 1.2L}},
  };
  for (const StepCase& c : cases) {
    Probe run({Still});
    run.Go(At(0, {{0, 0}}), 1, 0, c.Stop, c.Return, c.Calc);
    ASSERT_EQ(run.States.size(), c.Times.size()) << static_cast<double>(c.Stop);
    const long double h = c.Stop / static_cast<long double>(c.Times.size() - 1);
    long double t = 0;
    for (size_t m = 0; m < c.Times.size(); ++m) {
      EXPECT_NEAR(run.States[m].Time, c.Times[m], 1e-15L);
      EXPECT_EQ(run.States[m].Time, t);  // one addition per step
      t = t + h;
    }
    // One step past the stop time is made after the last state.
    EXPECT_EQ(run.Calls.size(), 4 * c.Times.size());
    EXPECT_EQ(run.Calls.back().State.Time, t);
  }
}

// The steps made before each handed-over state.
std::vector<size_t> StepsAtSamples(const Probe& run, size_t equations) {
  std::vector<size_t> steps;
  for (size_t calls : run.CallsBeforeSample) steps.push_back(calls / (4 * equations));
  return steps;
}

TEST(Integrator, FiringDefaultsHandOverEveryTenthStep) {
  const long double ret = 1.0L / 20;
  const long double calc = ret / 10;
  Probe run({Still});
  run.Go(At(0, {{0, 0}}), 1, 0, 1, ret, calc);
  EXPECT_EQ(run.Result, 0);
  ASSERT_EQ(run.States.size(), 21u);
  const std::vector<size_t> steps = StepsAtSamples(run, 1);
  for (size_t m = 0; m < steps.size(); ++m) {
    EXPECT_EQ(steps[m], 10 * m);
    EXPECT_NEAR(run.States[m].Time, 0.05L * m, 1e-15L);
  }
  EXPECT_EQ(run.Calls.size(), 804u);  // 201 steps
  EXPECT_EQ(run.Calls[4].State.Time, 0.005L);
}

TEST(Integrator, SampleRatioJustBelowAHundredFallsOneStepShort) {
  const long double ret = 1.0L / 20;
  const long double calc = ret / 100;
  ASSERT_EQ(ret / calc, 100 - std::ldexp(1.0L, -57));
  Probe run({Still});
  run.Go(At(0, {{0, 0}}), 1, 0, 1, ret, calc);
  const std::vector<size_t> steps = StepsAtSamples(run, 1);
  ASSERT_EQ(steps.size(), 21u);
  EXPECT_EQ(steps[0], 0u);
  for (size_t m = 1; m < steps.size(); ++m) EXPECT_EQ(steps[m], 100 * m - 1);
  EXPECT_EQ(run.Calls.size(), 4u * 2001);
}

TEST(Integrator, RunsBackwardsWhenStopComesFirst) {
  Probe run({Still});
  run.Go(At(1, {{0, 0}}), 1, 1, 0, 0.25L, 0.25L);
  ASSERT_EQ(run.States.size(), 5u);
  for (size_t m = 0; m < 5; ++m) EXPECT_EQ(run.States[m].Time, 1 - 0.25L * m);
  EXPECT_EQ(run.Calls[1].State.Time, 0.875L);  // half a step back
}

// --- Values ---

// With a constant acceleration the scheme is exact, and with these binary
// fractions so is every rounding: the states are the parabola itself.
TEST(Integrator, FollowsAParabolaExactlyBothWays) {
  const long double a = 1.5L, x0 = 0.5L, v0 = -1;
  for (long double h : {0.25L, -0.25L}) {
    Probe run({[a](const TRKState&) { return a; }});
    run.Go(At(3, {{x0, v0}}), 1, 3, 3 + 12 * h, 0.75L, 0.25L);
    ASSERT_EQ(run.States.size(), 5u);
    for (size_t m = 0; m < run.States.size(); ++m) {
      const long double tau = 3 * h * m;
      EXPECT_EQ(run.States[m].Time, 3 + tau);
      EXPECT_EQ(run.States[m].Pairs[0].Value, x0 + v0 * tau + a * tau * tau / 2);
      EXPECT_EQ(run.States[m].Pairs[0].Rate, v0 + a * tau);
    }
  }
}

// Fourth order: on x'' = -x, which is cos t from (1, 0), halving the step
// divides the error by about 2^4. Wrong stage weights leave a lower order.
TEST(Integrator, ErrorFallsSixteenfoldWhenTheStepHalves) {
  const long double span = 2;
  auto errorAt = [&](long double step) {
    Probe run({[](const TRKState& s) { return -s.Pairs[0].Value; }});
    run.Go(At(0, {{1, 0}}), 1, 0, span, span, step);
    const TRKState& end = run.States.back();
    EXPECT_EQ(end.Time, span);
    return std::hypot(end.Pairs[0].Value - std::cos(span), end.Pairs[0].Rate + std::sin(span));
  };
  // Binary fractions: the clock lands on the span exactly.
  for (const long double step : {0.25L, 0.125L, 0.0625L}) {
    const long double ratio = errorAt(step) / errorAt(step / 2);
    EXPECT_GT(ratio, 14) << "step " << static_cast<double>(step);
    EXPECT_LT(ratio, 18) << "step " << static_cast<double>(step);
  }
}

// A coupled, non-linear system of n equations, reading the time and its
// neighbours' values and rates, so that any mix-up of pairs, stages or
// rounding order shows in the last bits.
std::vector<Accel> Coupled(int32_t n) {
  std::vector<Accel> accel;
  for (int32_t j = 0; j < n; ++j) {
    accel.push_back([j, n](const TRKState& s) {
      const velmora::TRKPair& self = s.Pairs[j];
      const velmora::TRKPair& next = s.Pairs[(j + 1) % n];
      const velmora::TRKPair& prev = s.Pairs[(j + n - 1) % n];
      const long double drag = self.Rate > 0 ? -0.05L * self.Rate : 0.05L * self.Rate;
      return (-self.Value + 0.3L * next.Rate * prev.Value) + drag - 0.1L * s.Time;
    });
  }
  return accel;
}

TRKState CoupledStart(int32_t n) {
  TRKState s;
  s.Time = 0.5L;
  for (int32_t j = 0; j < n; ++j) s.Pairs[j] = {0.1L * (j + 1), 1.0L / (j + 3)};
  return s;
}

struct SchemeCase {
  int32_t Equations;
  long double Span, Return, Calc;
  int32_t Steps;
  long double Ratio;  // return / calc
};

class MatchesThePlainScheme : public testing::TestWithParam<SchemeCase> {};

TEST_P(MatchesThePlainScheme, BitForBit) {
  const SchemeCase& c = GetParam();
  const std::vector<Accel> accel = Coupled(c.Equations);
  const TRKState start = CoupledStart(c.Equations);
  const std::vector<TRKState> plain =
      PlainScheme(start, accel, c.Span / c.Steps, c.Steps);

  Probe run(accel);
  run.Go(start, c.Equations, start.Time, start.Time + c.Span, c.Return, c.Calc);
  EXPECT_EQ(run.Result, 0);
  size_t m = 0;
  for (; std::floor(m * c.Ratio) <= c.Steps; ++m) {
    ASSERT_LT(m, run.States.size());
    EXPECT_TRUE(SameBits(run.States[m], plain[static_cast<size_t>(m * c.Ratio)], c.Equations))
        << "state " << m;
  }
  EXPECT_EQ(run.States.size(), m);
  EXPECT_EQ(run.Calls.size(), 4u * c.Equations * (c.Steps + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Integrator, MatchesThePlainScheme,
    testing::Values(SchemeCase{1, 3, 0.125L, 0.125L, 24, 1},
                    SchemeCase{2, 3, 0.3125L, 0.125L, 24, 2.5L},
                    SchemeCase{2, -3, 0.3125L, 0.125L, 24, 2.5L},
                    SchemeCase{3, 1, 1.0L / 30, 1.0L / 30, 30, 1},
                    SchemeCase{10, 2, 0.25L, 0.0625L, 32, 4}));

// The firing phase's call-back keeps what it computed in its object; the
// sample call-back sees it as the fourth stage of the step before left it.
TEST(Integrator, SampleSeesWhatTheLastStageLeft) {
  const std::vector<Accel> accel = Coupled(1);
  const TRKState start = CoupledStart(1);
  std::vector<TRKState> lastStage;
  PlainScheme(start, accel, 0.125L, 8, &lastStage);

  Probe run(accel);
  run.Go(start, 1, start.Time, start.Time + 1, 0.125L, 0.125L);
  ASSERT_EQ(run.States.size(), 9u);
  EXPECT_TRUE(std::isnan(run.SeenByFirstEquation[0]));  // as the caller left it
  for (size_t m = 1; m < run.States.size(); ++m) {
    EXPECT_EQ(run.SeenByFirstEquation[m], lastStage[m - 1].Pairs[0].Value);
    EXPECT_NE(run.SeenByFirstEquation[m], run.States[m].Pairs[0].Value);
  }
}

TEST(Integrator, CallsStageByStageEquationByEquation) {
  Probe run({Still, Still, Still});
  run.Go(At(0, {}), 3, 0, 0.5L, 0.5L, 0.5L);
  ASSERT_EQ(run.Calls.size(), 24u);  // two steps, the second past the stop
  const long double stageTime[] = {0, 0.25L, 0.25L, 0.5L};
  for (size_t i = 0; i < run.Calls.size(); ++i) {
    const size_t step = i / 12, stage = i / 3 % 4;
    EXPECT_EQ(run.Calls[i].Equation, static_cast<int32_t>(i % 3 + 1)) << "call " << i;
    EXPECT_EQ(run.Calls[i].State.Time, 0.5L * step + stageTime[stage]) << "call " << i;
  }
}

// --- Runs that end early or carry nothing ---

TEST(Integrator, FalseAtTheFirstStateEndsBeforeAnyStep) {
  Probe run({Still});
  run.StopAfter = 1;
  run.Go(At(0, {{1, 1}}), 1, 0, 1, 0.1L, 0.1L);
  EXPECT_EQ(run.Result, 0);
  EXPECT_EQ(run.States.size(), 1u);
  EXPECT_TRUE(run.Calls.empty());
}

TEST(Integrator, FalseLaterEndsAtOnce) {
  Probe run({Still, Still});
  run.StopAfter = 3;
  run.Go(At(0, {{1, 1}, {2, 2}}), 2, 0, 1, 0.2L, 0.1L);
  EXPECT_EQ(run.Result, 0);
  EXPECT_EQ(run.States.size(), 3u);
  EXPECT_EQ(run.Calls.size(), 8u * 4);  // the four steps up to the third state
}

TEST(Integrator, NoEquationsStillAdvancesTheTime) {
  Probe run({Still});
  const TRKState start = At(0, {{7, 8}});
  run.Go(start, 0, 0, 1, 0.25L, 0.25L);
  EXPECT_TRUE(run.Calls.empty());
  ASSERT_EQ(run.States.size(), 5u);
  for (size_t m = 0; m < 5; ++m) {
    EXPECT_EQ(run.States[m].Time, 0.25L * m);
    EXPECT_EQ(run.States[m].Pairs[0].Value, 7);
    EXPECT_EQ(run.States[m].Pairs[0].Rate, 8);
  }
}

TEST(Integrator, PairsBeyondTheRunAreHandedOverUnchanged) {
  TRKState start = CoupledStart(2);
  for (int32_t j = 2; j < 10; ++j) start.Pairs[j] = {-1.0L * j, 1.0L / j};
  Probe run(Coupled(2));
  run.Go(start, 2, start.Time, start.Time + 1, 0.25L, 0.125L);
  ASSERT_EQ(run.States.size(), 5u);
  for (const TRKState& s : run.States)
    for (int32_t j = 2; j < 10; ++j) {
      EXPECT_EQ(s.Pairs[j].Value, start.Pairs[j].Value);
      EXPECT_EQ(s.Pairs[j].Rate, start.Pairs[j].Rate);
    }
  EXPECT_NE(run.States.back().Pairs[0].Value, start.Pairs[0].Value);
}

TEST(Integrator, UnsetEntryIsAnEquationWithoutAcceleration) {
  Probe run({Still, [](const TRKState&) { return 2.0L; }});
  run.Table[0] = {};
  run.Go(At(0, {{1, 0.5L}, {0, 0}}), 2, 0, 1, 0.25L, 0.25L);
  ASSERT_EQ(run.States.size(), 5u);
  for (size_t m = 0; m < 5; ++m) {
    const long double t = 0.25L * m;
    EXPECT_EQ(run.States[m].Pairs[0].Value, 1 + 0.5L * t);
    EXPECT_EQ(run.States[m].Pairs[0].Rate, 0.5L);
    EXPECT_EQ(run.States[m].Pairs[1].Rate, 2 * t);
  }
  for (const Call& call : run.Calls) EXPECT_EQ(call.Equation, 2);
}

// The run works on its own copies: rewriting the caller's state and table
// from inside the run changes nothing of it.
TEST(Integrator, CallersStateAndTableAreItsOwn) {
  const std::vector<Accel> accel = Coupled(2);
  const TRKState start = CoupledStart(2);
  Probe undisturbed(accel);
  undisturbed.Go(start, 2, 0.5L, 1.5L, 0.25L, 0.125L);

  Probe run(accel);
  TRKState callers = start;
  run.OnSample = [&](const TRKState&) {
    std::swap(run.Table[0], run.Table[1]);
    callers.Pairs[0].Value += 1000;
  };
  RungeKutta4(callers, run.Result, 2, 0.5L, 1.5L, 0.25L, 0.125L, run.Table,
              BindSample<&Probe::Sample>(&run));
  ASSERT_EQ(run.States.size(), undisturbed.States.size());
  for (size_t m = 0; m < run.States.size(); ++m)
    EXPECT_TRUE(SameBits(run.States[m], undisturbed.States[m], 2));
}

// A calc interval longer than twice the run rounds to no step at all; the
// step length is then a division by zero, left in the status flags for the
// caller's fault check before anything is stored.
TEST(Integrator, NoWholeStepIsADivisionByZero) {
  Probe run({Still});
  run.StopAfter = 1;
  bool flagged = false;
  run.OnSample = [&](const TRKState&) { flagged = std::fetestexcept(FE_DIVBYZERO) != 0; };
  std::feclearexcept(FE_ALL_EXCEPT);
  run.Go(At(0, {{1, 1}}), 1, 0, 1, 3, 3);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(run.Result, 0);
  EXPECT_TRUE(flagged);
}

}  // namespace
