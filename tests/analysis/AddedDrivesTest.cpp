// Drives beside the first and weights in the firing, against closed forms:
// a band whose curve is a straight line through zero is the spring, a
// constant torque table the rotational force, two half springs one whole;
// with weights the drives' work is the beam's energy and the weights' work.
// And what cannot drive is said, not thrown.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "CatapultTestInputs.h"
#include "ConvergedThrow.h"
#include "StudyBase.h"

namespace velmora {
namespace {

using engine_test::TFakeInputs;
using engine_test::TFakeListener;

TCurve Line(double slope, double last, int points = 5) {
  std::vector<TMeasuredPoint> p;
  for (int i = 0; i < points; ++i) p.push_back({last * i / (points - 1), slope * last * i / (points - 1)});
  return TCurve(p);
}

// The designed catapult's spring as a band: its fixed end, its force
// point, 25 per unit of stretch, no rest length.
TAddedDrive SpringAsBand() {
  TAddedDrive band;
  band.Kind = TDriveKind::Elastic;
  band.FixedX = 1;
  band.FixedY = 1;
  band.Dist = -1;
  band.Curve = Line(25, 4);
  return band;
}

// The page's first drive turned to a rotational force of nothing.
TFakeInputs Idle() {
  TFakeInputs in;
  in.Spring = false;
  in.Entries[TEntry::Force] = 0;
  return in;
}

// The release to the given share; the range, whose flight the converged
// throw steps to 1e-9, moves by some 1e-12 of itself for a release a few
// 1e-15 away, so it is held to 1e-10.
void ExpectSameThrow(const TThrowSummary& a, const TThrowSummary& b, long double tolerance) {
  EXPECT_NEAR(static_cast<double>(a.ReleaseTime), static_cast<double>(b.ReleaseTime),
              static_cast<double>(tolerance * b.ReleaseTime));
  EXPECT_NEAR(static_cast<double>(a.ReleaseSpeed), static_cast<double>(b.ReleaseSpeed),
              static_cast<double>(tolerance * b.ReleaseSpeed));
  ASSERT_TRUE(a.Range && b.Range);
  EXPECT_NEAR(static_cast<double>(*a.Range), static_cast<double>(*b.Range),
              static_cast<double>(1e-10L * *b.Range));
}

TEST(AddedDrives, ALinearBandWithNoRestLengthThrowsAsTheSpring) {
  TFakeInputs spring;
  TFakeInputs band = Idle();
  band.Added = {SpringAsBand()};
  ExpectSameThrow(ConvergedThrow(band).Summary, ConvergedThrow(spring).Summary, 1e-12L);
}

TEST(AddedDrives, AConstantTorqueTableThrowsAsTheRotationalForce) {
  TFakeInputs rotational = Idle();
  rotational.Entries[TEntry::Force] = 100;
  TFakeInputs table = Idle();
  TAddedDrive torque;
  torque.Kind = TDriveKind::TorqueTable;
  // |d| F of the designed force at 1 from the pivot.
  torque.Curve = TCurve({{-10, 100}, {40, 100}, {50, 100}});
  table.Added = {torque};
  ExpectSameThrow(ConvergedThrow(table).Summary, ConvergedThrow(rotational).Summary, 1e-12L);
}

// Halving is exact, so two half springs add to the whole spring's torque to
// the last bit: the listed throw is the same.
TEST(AddedDrives, TwoHalfSpringsThrowAsOneToTheLastBit) {
  TFakeInputs whole;
  TFakeInputs halves;
  halves.Entries[TEntry::SpringK] = 12.5L;
  TAddedDrive half;
  half.Kind = TDriveKind::Spring;
  half.FixedX = 1;
  half.FixedY = 1;
  half.Dist = -1;
  half.SpringK = 12.5L;
  halves.Added = {half};
  TCatapult a, b;
  TFakeListener la, lb;
  a.Fire(whole, la);
  b.Fire(halves, lb);
  ASSERT_EQ(a.FireCount, b.FireCount);
  EXPECT_EQ(a.FireSamples[a.FireCount].AngVel, b.FireSamples[b.FireCount].AngVel);
  EXPECT_EQ(a.LaunchSpeed, b.LaunchSpeed);
}

struct TEnergyCase {
  const char* Name;
  bool Counterweight, Band;
};

// With weights on and no drag or friction the beam's energy at release is
// what the drives and the weights gave it.
TEST(AddedDrives, WithWeightsTheDrivesWorkIsTheBeamsEnergyAndTheWeights) {
  const TEnergyCase cases[] = {{"counterweight", true, false},
                               {"band", false, true},
                               {"both", true, true}};
  for (const TEnergyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeInputs in = Idle();
    in.Entries[TEntry::BeamMass] = 2;
    in.Entries[TEntry::DragCoef] = 0;
    in.Entries[TEntry::FinalAngle] = 80;
    in.Weights = true;
    if (c.Counterweight) {
      TAddedDrive weight;
      weight.Kind = TDriveKind::Counterweight;
      weight.Mass = 20;
      weight.Dist = 0.5L;
      in.Added.push_back(weight);
    }
    if (c.Band) {
      TAddedDrive band = SpringAsBand();
      band.Curve = TCurve({{0, 0}, {0.5, 20}, {1, 55}, {2, 160}, {3, 300}});
      band.RestLength = 0.3L;
      band.Mass = 0.4L;
      in.Added.push_back(band);
    }
    const TThrowSummary s = ConvergedThrow(in).Summary;
    ASSERT_TRUE(s.WeightWork && s.EnergyError);
    EXPECT_LT(*s.WeightWork, 0);
    EXPECT_LT(std::fabs(static_cast<double>(*s.EnergyError)), 1e-9);
  }
}

// The band gives back the area under its unloading branch, not its loading
// one: a straight unloading line k s returns k s² / 2.
TEST(AddedDrives, ABandReturnsTheAreaUnderItsUnloadingBranch) {
  TFakeInputs in = Idle();
  in.Entries[TEntry::FinalAngle] = 30;
  TAddedDrive band = SpringAsBand();
  band.RestLength = 0.5L;
  band.Curve = TCurve({{0, 0}, {1, 40}, {2, 100}, {4, 260}});
  band.Unloading = Line(20, 4);
  in.Added = {band};
  TCatapult c;
  TFakeListener l;
  c.Fire(in, l);
  const TThrowSummary s = ConvergedThrow(in).Summary;
  auto stretchAt = [&](long double angle) {
    long double x, y, length, springAngle, forceAngle;
    c.SpringGeometry(angle, x, y, length, springAngle, forceAngle);
    return length - 0.5L;
  };
  const long double s0 = stretchAt(c.InitialAngle), s1 = stretchAt(c.FinalAngle);
  EXPECT_NEAR(static_cast<double>(s.DriveWork), static_cast<double>(10 * (s0 * s0 - s1 * s1)),
              1e-9);
}

struct TRefusedCase {
  const char* Name;
  std::function<void(TFakeInputs&)> Change;
  const char* Words;
};

TEST(AddedDrives, WhatCannotDriveIsSaidAndNothingThrown) {
  const TRefusedCase cases[] = {
      {"beyond the curve",
       [](TFakeInputs& in) {
         TAddedDrive band = SpringAsBand();
         band.Curve = Line(25, 1);
         in.Added = {band};
       },
       "Drive 2 (elastic band) is stretched 2.23606797749979, beyond its curve's last extension, 1"},
      {"slack",
       [](TFakeInputs& in) {
         TAddedDrive band = SpringAsBand();
         band.RestLength = 3;
         in.Added = {band};
       },
       "Drive 2 (elastic band) is slack with the beam cocked"},
      {"counterweight without weights",
       [](TFakeInputs& in) {
         TAddedDrive weight;
         weight.Kind = TDriveKind::Counterweight;
         weight.Mass = 10;
         weight.Dist = 0.5L;
         in.Added = {weight};
       },
       "Drive 2 (counterweight) drives by its weight: turn weights in the firing on"},
      {"no curve",
       [](TFakeInputs& in) {
         TAddedDrive table;
         table.Kind = TDriveKind::TorqueTable;
         in.Added = {table};
       },
       "Drive 2 (torque table) has no curve to drive by"},
      {"a torque table short of the swing",
       [](TFakeInputs& in) {
         TAddedDrive table;
         table.Kind = TDriveKind::TorqueTable;
         table.Curve = TCurve({{0, 5}, {20, 8}, {40, 9}});
         in.Added = {table};
       },
       "Drive 2 (torque table) holds the torque from 0 to 40 degrees, not over the beam's swing "
       "from 0 to 50 degrees"},
      {"four drives",
       [](TFakeInputs& in) { in.Added = {SpringAsBand(), SpringAsBand(), SpringAsBand()}; },
       "A catapult has three drives at most, not 4"},
  };
  for (const TRefusedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeInputs in;
    c.Change(in);
    for (const bool converged : {false, true}) {
      try {
        if (converged) {
          ConvergedThrow(in);
        } else {
          TCatapult catapult;
          TFakeListener l;
          catapult.Fire(in, l);
          EXPECT_EQ(catapult.FireCount, 0);
        }
        ADD_FAILURE() << "thrown";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.Words), std::string::npos) << e.what();
      }
    }
  }
}

TEST(AddedDrives, ACurveOutOfOrderIsRefusedNamingThePoint) {
  try {
    TCurve({{0, 0}, {0.2, 10}, {0.1, 20}});
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "point 3 (0.1) does not lie beyond the one before it (0.2)");
  }
}

// A study sets a drive's number as a key like any other; a drive the
// catapult does not have is refused by name.
TEST(AddedDrives, AStudySetsADrivesValueByItsKey) {
  const TStudyBase base(
      "[Drives]\nWeights=1\nDrive 2 Kind=counterweight\nDrive 2 Dist.=0.5\nDrive 2 Mass=40\n",
      '.');
  EXPECT_EQ(base.With({"Drives", "Drive 2 Mass"}, 55).Added.at(0).Mass, 55);
  EXPECT_EQ(base.With({"drives", "drive 2 dist."}, 0.75L).Added.at(0).Dist, 0.75L);
  try {
    base.With({"Drives", "Drive 3 Mass"}, 5);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Drives/Drive 3 Mass: the catapult has no drive 3");
  }
}

}  // namespace
}  // namespace velmora
