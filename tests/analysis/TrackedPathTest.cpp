// Tracked paths: each export's oddities read to the same points, every bad
// file refused with its line; the model's throw written for a video tool
// reads back to its own samples; paths the model made, with noise and
// repeated frames, give back its release, and calibrate the catapult alone.
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Calibration.h"
#include "Catapult.h"
#include "ModelTrack.h"
#include "NumberText.h"
#include "PathFit.h"
#include "ThrowSummary.h"
#include "TrackedPath.h"

namespace velmora {
namespace {

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Three frames of one throw: t 0.5, 0.54, 0.58 s; x 1, 1.4, 1.8 m; y 2, 2.3, 2.5 m.
struct TFormatCase {
  const char* Name;
  const char* Text;
  long double Scale = 1;  // the file's unit in metres, where it names none
};

const TFormatCase kFormats[] = {
    {"tracker, tabs, exponents, empty derived ends",
     "mass A\nt\tx\ty\tv_{x}\n5.000000000E-1\t1.000000000E0\t2.000000000E0\t\n"
     "5.400000000E-1\t1.400000000E0\t2.300000000E0\t1.0E1\n5.800000000E-1\t1.8E0\t2.5E0\t\n"},
    {"tracker, commas", "mass A\nt,x,y\n0.5,1,2\n0.54,1.4,2.3\n0.58,1.8,2.5\n"},
    {"tracker, in centimetres as stated", "ball\nt\tx\ty\n0.5\t100\t200\n0.54\t140\t230\n0.58\t180\t250\n",
     0.01L},
    {"sensor app, comma and point, quoted units",
     "\"Time (s)\",\"Position x (m)\",\"Position y (m)\"\n0.5,1,2\n0.54,1.4,2.3\n0.58,1.8,2.5\n"},
    {"sensor app, tab and decimal comma",
     "\"Time (s)\"\t\"x (m)\"\t\"y (m)\"\n0,5\t1\t2\n0,54\t1,4\t2,3\n0,58\t1,8\t2,5\n"},
    {"sensor app, semicolon and decimal comma",
     "\"Time (s)\";\"x (m)\";\"y (m)\"\n0,5;1;2\n0,54;1,4;2,3\n0,58;1,8;2,5\n"},
    {"sensor app, semicolon and point, milliseconds",
     "\"Time (ms)\";\"x (m)\";\"y (m)\"\n500;1;2\n540;1.4;2.3\n580;1.8;2.5\n"},
    {"plain CSV in centimetres, CRLF, a BOM",
     "\xEF\xBB\xBFt (s),x (cm),y (cm)\r\n0.5,100,200\r\n0.54,140,230\r\n0.58,180,250\r\n"},
    {"a repeated frame dropped",
     "t,x,y\n0.5,1,2\n0.52,1,2\n0.54,1.4,2.3\n0.58,1.8,2.5\n"},
};

TEST(TrackedPath, EveryFormReadsToTheSamePoints) {
  for (const TFormatCase& c : kFormats) {
    SCOPED_TRACE(c.Name);
    TTrackFrame frame;
    if (c.Scale != 1) frame.FileUnitMetres = c.Scale;
    const std::vector<TTrackedPath> paths = ReadTrackedPaths(c.Text, frame);
    ASSERT_EQ(paths.size(), 1u);
    const std::vector<TTrackPoint>& p = paths[0].Points;
    ASSERT_EQ(p.size(), 3u);
    const long double expected[3][3] = {{0.5L, 1, 2}, {0.54L, 1.4L, 2.3L}, {0.58L, 1.8L, 2.5L}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(double(p[i].T), double(expected[i][0]), 1e-15);
      EXPECT_NEAR(double(p[i].X), double(expected[i][1]), 1e-15);
      EXPECT_NEAR(double(p[i].Y), double(expected[i][2]), 1e-15);
    }
    EXPECT_EQ(paths[0].Duplicates, std::string(c.Name).starts_with("a repeated") ? 1 : 0);
  }
}

TEST(TrackedPath, SeveralTracksAndDataSets) {
  const std::string multi =
      "#multi:\n\tmass A\t\tmass B\t\n t\tx\ty\tx\ty\n0\t1\t2\t5\t6\n0.1\t1.5\t2.5\t\t\n"
      "0.2\t2\t3\t5.5\t6.5\n";
  const auto tracks = ReadTrackedPaths(multi, {});
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].Name, "mass A");
  EXPECT_EQ(tracks[1].Name, "mass B");
  EXPECT_EQ(tracks[0].Points.size(), 3u);
  ASSERT_EQ(tracks[1].Points.size(), 2u);  // no point in the frame it left empty
  EXPECT_EQ(tracks[1].Points[1].T, 0.2L);
  EXPECT_EQ(tracks[1].Points[1].Line, 6);

  const std::string sets =
      "\"Time (s)\",\"x (m)\",\"y (m)\",\"Time (s)\",\"x (m)\",\"y (m)\"\n0,1,2,0,7,8\n1,2,3,1,9,9\n";
  const auto two = ReadTrackedPaths(sets, {});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].Name, "data set 2");
  EXPECT_EQ(two[1].Points[1].X, 9);
}

TEST(TrackedPath, TheFileIsTurnedIntoTheCatapultsFrame) {
  // Filmed in feet with the camera turned 90° and its origin 1 m right of
  // and 0.5 m above the pivot; the catapult in metres. Frames without
  // times are numbered at the stated rate.
  TTrackFrame frame;
  frame.FileUnitMetres = 0.3048L;
  frame.TiltDeg = 90;
  frame.OriginX = 1, frame.OriginY = 0.5L;
  frame.FrameRate = 50;
  const auto paths = ReadTrackedPaths("x,y\n1,0\n2,1\n", frame);
  ASSERT_EQ(paths[0].Points.size(), 2u);
  const TTrackPoint& p = paths[0].Points[1];
  EXPECT_EQ(p.T, 1 / 50.0L);
  EXPECT_NEAR(double(p.X), 1 - 0.3048, 1e-15);
  EXPECT_NEAR(double(p.Y), 0.5 + 2 * 0.3048, 1e-15);
}

TEST(TrackedPath, BadFilesAreRefusedWithTheirLine) {
  const struct {
    const char* Text;
    const char* Said;
    TTrackFrame Frame = {};
  } cases[] = {
      {"ball\nt\tx\ty\n0\t1\t2\n0.1\tabc\t3\n", "line 4, column 2: \"abc\" is no number"},
      {"t,x,y\n0,1,2\n0.1,1e,3\n", "line 3, column 2: \"1e\" is no number"},
      {"t,speed\n0,1\n1,2\n", "line 1: no x and y columns"},
      {"t,x,y\n0,1,2\n0,2,3\n", "line 3: the time does not increase"},
      {"x,y\n1,2\n2,3\n", "has no time column: give the video's frame rate"},
      {"t (s),x (furlong),y (furlong)\n0,1,2\n1,2,3\n", "\"furlong\" is no length unit"},
      {"#multi:\n", "line 1: \"#multi:\" is not followed"},
      {"t,x,y\n0,1,2\n", "fewer than two tracked points"},
      {"", "holds no tracked points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      ReadTrackedPaths(c.Text, c.Frame);
      ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.Said), std::string::npos) << e.what();
    }
  }
}

TEST(TrackedPath, TheModelsFilmReadsBackToItsSamples) {
  TStudyBase base(SampleText(), '.');
  TSetupValues page = base.Page();
  const std::vector<TTrackPoint> film = ModelTrack(page, 60);
  ASSERT_GT(film.size(), 20u);
  EXPECT_EQ(film[0].T, 0);
  EXPECT_NEAR(double(film[1].T), 1 / 60.0, 1e-15);
  TTrackFrame frame;
  frame.OriginX = 0.25L, frame.OriginY = -1, frame.TiltDeg = 3;
  frame.FileUnitMetres = 0.01L;  // the film's data in centimetres
  for (const std::string& text :
       {TrackerDataText("model", film, frame), TrackCsvText(film, frame, "cm")}) {
    SCOPED_TRACE(text.substr(0, 40));
    TTrackFrame reading = frame;
    if (text.starts_with("t (s)")) reading.FileUnitMetres.reset();  // its header says cm
    const auto back = ReadTrackedPaths(text, reading);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].Points.size(), film.size());
    for (size_t i = 0; i < film.size(); ++i) {
      EXPECT_NEAR(double(back[0].Points[i].T), double(film[i].T), 1e-15);
      EXPECT_NEAR(double(back[0].Points[i].X), double(film[i].X), 1e-12);
      EXPECT_NEAR(double(back[0].Points[i].Y), double(film[i].Y), 1e-12);
    }
  }
}

// A filmed throw of the page: from the frame after the release on, as a
// camera at fps would catch it, every point scattered by noise (m), every
// fifth frame held for two.
TTrackedPath Filmed(TSetupValues& page, long double fps, double noise, uint32_t seed) {
  boost::random::mt19937 random(seed);
  boost::random::normal_distribution<double> normal(0, noise);
  TTrackedPath path{"filmed", {}, 0};
  const std::vector<TTrackPoint> film = ModelTrack(page, fps);
  for (size_t i = 1; i < film.size() && film[i].T < 0.6L; ++i) {
    TTrackPoint p = film[i];
    p.T += 3.25L;  // the video's own clock
    p.X += normal(random), p.Y += normal(random);
    path.Points.push_back(p);
  }
  return path;
}

struct TRelease {
  long double Speed, AngleDeg;
};

TRelease ReleaseOf(TSetupValues& page) {
  TCatapult thrown;
  FireSilently(page, thrown);
  return {thrown.LaunchSpeed, thrown.LaunchAngle * 180 / std::acos(-1.0L)};
}

TPathFitOptions OptionsFor(const TStudyBase& base, bool fitDrag) {
  TPathFitOptions options;
  TSetupValues page = base.Page();
  options.Gravity = page.EntryValue(TEntry::Gravity);
  options.BeamReach = page.EntryValue(TEntry::ProjectileDist);
  options.PivotHeight = page.EntryValue(TEntry::PivotHeight);
  options.Drag = page.EntryValue(TEntry::DragCoef);
  options.FitDrag = fitDrag;
  return options;
}

TEST(PathFit, APathGivesBackTheReleaseItWasThrownWith) {
  const TStudyBase base(SampleText(), '.');
  TSetupValues page = base.Page();
  const TRelease truth = ReleaseOf(page);
  // Without noise the release is found to the film's own accuracy.
  TPathFit exact = FitPath(Filmed(page, 240, 0, 1), OptionsFor(base, true));
  EXPECT_NEAR(double(exact.ReleaseSpeed.Value), double(truth.Speed), 1e-6 * truth.Speed);
  EXPECT_NEAR(double(exact.ReleaseAngleDeg.Value), double(truth.AngleDeg), 1e-5);
  EXPECT_NEAR(double(exact.Drag.Value), double(page.EntryValue(TEntry::DragCoef)), 1e-5);
  EXPECT_LT(exact.Rms, 1e-7);

  // With 3 mm of noise at 60 frames a second, within 3 standard errors,
  // and the errors those of a useful measurement.
  int within = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const TPathFit fit = FitPath(Filmed(page, 60, 0.003, seed), OptionsFor(base, false));
    ASSERT_TRUE(fit.ReleaseSpeed.Sigma && fit.ReleaseAngleDeg.Sigma);
    EXPECT_LT(*fit.ReleaseSpeed.Sigma, 0.01L * truth.Speed);
    EXPECT_NEAR(double(fit.Rms), 0.003 * std::sqrt(2.0), 0.0015);
    within += std::fabs(fit.ReleaseSpeed.Value - truth.Speed) < 3 * *fit.ReleaseSpeed.Sigma &&
              std::fabs(fit.ReleaseAngleDeg.Value - truth.AngleDeg) < 3 * *fit.ReleaseAngleDeg.Sigma;
  }
  EXPECT_GE(within, 19);
}

TEST(PathFit, RepeatedFramesAreDroppedBeforeTheFit) {
  const TStudyBase base(SampleText(), '.');
  TSetupValues page = base.Page();
  TTrackedPath path = Filmed(page, 30, 0, 1);
  std::string text = "t,x,y\n";
  for (size_t i = 0; i < path.Points.size(); ++i) {
    const TTrackPoint& p = path.Points[i];
    text += ShortestText(p.T) + "," + ShortestText(p.X) + "," + ShortestText(p.Y) + "\n";
    // A phone's video holds every fourth position for a second frame.
    if (i % 4 == 0)
      text += ShortestText(p.T + 1 / 60.0L) + "," + ShortestText(p.X) + "," + ShortestText(p.Y) + "\n";
  }
  const TTrackedPath read = ReadTrackedPaths(text, {})[0];
  EXPECT_EQ(read.Duplicates, int((path.Points.size() + 3) / 4));
  const TPathFit fit = FitPath(read, OptionsFor(base, false));
  EXPECT_NEAR(double(fit.ReleaseSpeed.Value), double(ReleaseOf(page).Speed), 1e-6);
}

TEST(PathFit, APathThatNeverReachesTheBeamIsRefused) {
  const TStudyBase base(SampleText(), '.');
  TSetupValues page = base.Page();
  TTrackedPath path = Filmed(page, 60, 0, 1);
  for (TTrackPoint& p : path.Points) p.X += 50;  // the origin placed wrong
  try {
    FitPath(path, OptionsFor(base, false));
    ADD_FAILURE() << "fitted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("is the origin right?"), std::string::npos) << e.what();
  }
}

// Three filmed throws of a catapult whose spring is stiffer than the file
// says find its spring constant, with no taped range at all.
TEST(PathFit, FilmedThrowsAloneCalibrateTheCatapult) {
  const TStudyBase base(SampleText(), '.');
  const TCatapultKey springK{"Geometry", "Spring Constant"}, finalAngle{"Geometry", "Final Angle"};
  TSetupValues page = base.Page();
  const long double truthK = page.EntryValue(TEntry::SpringK) * 1.2L;
  std::vector<TMeasuredThrow> throws;
  uint32_t seed = 11;
  for (long double angle : {35.0L, 45.0L, 60.0L}) {
    const std::vector<TKeyOverride> real{{springK, truthK}, {finalAngle, angle}};
    TSetupValues realPage = base.With(real);
    const TPathFit fit = FitPath(Filmed(realPage, 60, 0.003, seed++), OptionsFor(base, false));
    throws.push_back(MeasuredThrowOf(fit, {{finalAngle, angle}}, int(throws.size()) + 1));
  }
  const TThrower asAnimated = [](TSetupValues& page) {
    TCatapult thrown;
    FireSilently(page, thrown);
    return SummariseThrow(thrown);
  };
  const TCalibration calibration = Calibrate(base, throws, {springK}, asAnimated);
  ASSERT_TRUE(calibration.Converged);
  ASSERT_TRUE(calibration.Fit[0].Sigma);
  EXPECT_LT(*calibration.Fit[0].Sigma, 0.01L * truthK);
  EXPECT_NEAR(double(calibration.Fit[0].Value), double(truthK), 3 * double(*calibration.Fit[0].Sigma));
}

}  // namespace
}  // namespace velmora
