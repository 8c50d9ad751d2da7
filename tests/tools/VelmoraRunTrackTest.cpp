// velmora-run's tracked paths end to end: the model's throws filmed with
// --film, read back with --track, give back their release and calibrate
// the catapult they were made by; each wrong form is refused by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "VelmoraRunProcess.h"

namespace {

using namespace velmora_run_test;

// The throw of Sample.cat with a stiffer spring at a final angle, filmed at
// 60 frames a second in centimetres from a mark 0.5 m right of the pivot
// and 1 m below it.
const std::string kFrame = " --track-units cm --track-origin 0.5:-1 ";

std::string Filmed(long double angle, const std::string& format = "") {
  const std::string name = "film" + std::to_string(int(angle)) + format + ".txt";
  const TRunResult run = VelmoraRun("--set 'Geometry/Spring Constant=36' --set 'Geometry/Final Angle=" +
                                    std::to_string(double(angle)) + "' --film 60" + kFrame +
                                    format + " " + Sample("Sample.cat"));
  EXPECT_EQ(run.status, 0) << run.err;
  return WriteCatapult(name.c_str(), run.out);
}

TEST(VelmoraRunTrack, FilmedThrowsCalibrateTheCatapultTheyWereMadeBy) {
  std::string tracks;
  for (const long double angle : {35.0L, 45.0L, 60.0L})
    tracks += " --track " + Filmed(angle) + " --track-set 'Geometry/Final Angle=" +
              std::to_string(double(angle)) + "'";
  const TRunResult run = VelmoraRun(tracks + kFrame + "--fit 'Geometry/Spring Constant' "
                                    "--as-animated --format=json " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_NEAR(json["fit"]["Geometry/Spring Constant"]["value"].get<double>(), 36, 1e-6);
  ASSERT_EQ(json["tracks"].size(), 3u);
  EXPECT_EQ(json["tracks"][0]["row"], 2);
  EXPECT_EQ(json["tracks"][1]["points"], 127);
  EXPECT_NEAR(json["tracks"][1]["release_angle_deg"]["value"].get<double>(), 45, 1e-6);
  EXPECT_EQ(json["throws"].size(), 3u);
}

TEST(VelmoraRunTrack, APathAloneGivesItsReleaseInEitherForm) {
  for (const std::string format : {"", "--format=csv"}) {
    SCOPED_TRACE(format);
    // The CSV names its unit in its header; the data file is in the stated one.
    const std::string frame = format.empty() ? kFrame : " --track-origin 0.5:-1 ";
    const TRunResult run = VelmoraRun("--track " + Filmed(45, format) + frame + "--format=json " +
                                      Sample("Sample.cat"));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json track = nlohmann::json::parse(run.out)["tracks"][0];
    EXPECT_NEAR(track["release_x"]["value"].get<double>(), -1.41421356, 1e-7);
    EXPECT_NEAR(track["release_angle_deg"]["value"].get<double>(), 45, 1e-6);
    EXPECT_TRUE(track["drag_fitted"]);
    EXPECT_NEAR(track["drag"]["value"].get<double>(), 0.05, 1e-7);
  }
}

TEST(VelmoraRunTrack, WrongFormsAreRefusedByName) {
  const std::string film = Filmed(45);
  const std::string bad = WriteCatapult("bad-track.txt", "t,x,y\n0,1,2\n0.1,x,3\n");
  const struct {
    std::string Args;
    const char* Said;
  } cases[] = {
      {"--track-set 'Geometry/Final Angle=40'", "--track-set follows the --track it sets"},
      {"--track " + film + " --track-set 'Geometry/Final Angle=forty'", "is no number"},
      {"--track " + film + " --track-set 'Geometry/Nothing=4'", "no catapult key Geometry/Nothing"},
      {"--track " + film + " --track-units yards", "--track-units takes m, cm, mm, ft or in"},
      {"--track " + film + " --track-origin 1", "--track-origin takes X:Y"},
      {"--track " + film + " --track-tilt 95", "--track-tilt takes the camera's tilt"},
      {"--track " + film + " --track-fps 0", "--track-fps takes frames a second"},
      {"--track " + film + " --track-drag maybe", "--track-drag takes fit or fixed"},
      {"--film -3", "--film takes the video's frames a second"},
      {"--film 30 --format=json", "--film writes a video tool's data file"},
      {"--track-tilt 3", "the --track-* options need --track or --film"},
      {"--track " + film + " --summary", "--track goes alone, with --fit, or with --calibrate"},
      {"--track missing.txt", "cannot open missing.txt"},
      {"--track " + bad, "bad-track.txt: line 3, column 2: \"x\" is no number"},
      {"--track " + film, "origin right?"},  // read as metres from the pivot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const TRunResult run = VelmoraRun(c.Args + " " + Sample("Sample.cat"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err;
  }
}

}  // namespace
