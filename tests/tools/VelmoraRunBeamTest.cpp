// velmora-run with the beam's shape and hardware: --set of their keys
// throws the beam they describe, as a file holding them does, both throws
// and the studies alike; the uniform beam set explicitly is the file's own
// throw; --pendulum and --bifilar give the measured beam's inertia with its
// uncertainty and the keys to set it, and refuse a test that measures
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "IniFile.h"
#include "NumberText.h"
#include "PendulumTest.h"
#include "SilentWindow.h"
#include "ThrowExport.h"
#include "ThrowSummary.h"
#include "VelmoraRunProcess.h"

namespace {

using namespace velmora;
using namespace velmora_run_test;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kTapered =
    "--set Beam/Shape=1 --set 'Beam/Taper Ratio=0.5' --set 'Geometry/Beam Mass=2' "
    "--set 'Beam/Hardware 1 Mass=0.3' --set 'Beam/Hardware 1 Dist.=-2' ";

TEST(VelmoraRunBeam, TheKeysSetThrowTheBeamTheyDescribeAsAFileHoldingThemDoes) {
  const std::string sample = Sample("Sample.cat");
  std::ifstream in(sample, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  TIniWriter ini;
  ini.WriteInteger("Beam", "Shape", 1);
  ini.WriteFloat("Beam", "Taper Ratio", 0.5L, '.');
  ini.WriteFloat("Geometry", "Beam Mass", 2, '.');
  ini.WriteFloat("Beam", "Hardware 1 Mass", 0.3L, '.');
  ini.WriteFloat("Beam", "Hardware 1 Dist.", -2, '.');
  const std::string path = WriteCatapult("beam.cat", ini.Apply(text.str()));

  const TRunResult set = VelmoraRun("--summary " + kTapered + sample);
  ASSERT_EQ(set.status, 0) << set.err;
  const TRunResult file = VelmoraRun("--summary " + path);
  EXPECT_EQ(set.out, file.out);
  const std::vector<std::string> lines = Lines(set.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("options: tapered beam of taper ratio 0.5 with a point mass 0.3 kg at "
                           "-2 m, moment of inertia ",
                           0),
            0u)
      << lines[0];

  TSilentWindow window('.');
  window.Load(path, TIniReader::FromFile(path));
  window.Fire();
  const TCatapult& c = window.Session.Catapult();
  EXPECT_EQ(c.BeamShape, TBeamShape::Tapered);
  EXPECT_NEAR(c.MomentOfInertia - c.Arm.Inertia, c.ProjectileInertia, 1e-15L);
  EXPECT_EQ(c.ProjectileInertia, c.ProjectileMass * c.ProjectileDist * c.ProjectileDist);
  const TRunResult listing = VelmoraRun(kTapered + sample);
  EXPECT_NE(listing.out, VelmoraRun(sample).out);

  // The converged throw reads the same inertia.
  const TRunResult converged = VelmoraRun("--converged --summary " + kTapered + sample);
  ASSERT_EQ(converged.status, 0) << converged.err;
  EXPECT_EQ(Lines(converged.out)[0], lines[0]);
  EXPECT_NE(converged.out, VelmoraRun("--converged --summary " + sample).out);
}

TEST(VelmoraRunBeam, TheUniformBeamSetIsTheFilesOwnThrow) {
  for (const char* name : {"Sample.cat", "Rotational.cat", "SpringUp.cat"}) {
    SCOPED_TRACE(name);
    const std::string sample = Sample(name);
    EXPECT_EQ(VelmoraRun("--set Beam/Shape=0 --set 'Beam/Taper Ratio=0.3' " + sample).out,
              VelmoraRun(sample).out);
  }
}

TEST(VelmoraRunBeam, StudiesVaryTheShapesValues) {
  const std::string sample = Sample("Sample.cat");
  const TRunResult sweep =
      VelmoraRun("--sweep 'Beam/Taper Ratio=0.5:1.5:0.5' --set Beam/Shape=1 " + sample);
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const std::vector<std::string> rows = Lines(sweep.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(rows[1].substr(rows[1].find(',')), rows[3].substr(rows[3].find(',')));

  const TRunResult spread = VelmoraRun(
      "--spread 40 --tolerance 'Beam/Measured Inertia=0.05' --set Beam/Shape=2 " + sample);
  ASSERT_EQ(spread.status, 0) << spread.err;
  EXPECT_NE(spread.out.find("range.sd"), std::string::npos);
  EXPECT_EQ(spread.out.find("range.sd           0 "), std::string::npos) << spread.out;
}

TEST(VelmoraRunBeam, ThePendulumHelperGivesTheInertiaWithItsUncertaintyAndTheKeys) {
  const std::string sample = Sample("Sample.cat");
  const TRunResult run = VelmoraRun("--pendulum 2.5:-0.6:10:17.3:0.2 " + sample);
  ASSERT_EQ(run.status, 0) << run.err;
  TPendulumTest test;
  test.Mass = 2.5L;
  test.CentreDist = -0.6L;
  test.Swings = 10;
  test.Time = 17.3L;
  test.TimeUncertainty = 0.2L;
  test.Gravity = 9.806L;  // Sample.cat's
  const TPendulumResult result = PendulumInertia(test);
  std::vector<std::string> expected = PendulumLines(test, result, 0, '.');
  expected.push_back("--set Beam/Shape=2 --set 'Beam/Measured Inertia=" +
                     ShortestText(result.Inertia) + "' --set 'Beam/Measured Centre=-0.6'");
  EXPECT_EQ(Lines(run.out), expected);

  // Its keys set, the measured beam throws with that inertia.
  const TRunResult measured = VelmoraRun("--summary " + expected.back() + " " + sample);
  ASSERT_EQ(measured.status, 0) << measured.err;
  EXPECT_NE(measured.out.find("options: measured beam of "), std::string::npos) << measured.out;

  const TRunResult bifilar = VelmoraRun("--bifilar 2.5:-0.6:0.3:0.4:1.2:10:21.1 " + sample);
  ASSERT_EQ(bifilar.status, 0) << bifilar.err;
  EXPECT_NE(bifilar.out.find("I = I_c + m\u00b7d\u00b2"), std::string::npos) << bifilar.out;

  const std::pair<std::string, std::string> refused[] = {
      {"--pendulum 2.5:0:10:17.3", "on the pivot"},
      {"--pendulum 2.5:-0.6:0:17.3", "number of swings"},
      {"--pendulum 2.5:-0.6:10", "takes MASS:DIST:SWINGS:TIME[:TIMING]"},
      {"--bifilar 2.5:-0.6:0:0.4:1.2:10:21.1", "thread's distance"},
  };
  for (const auto& [args, says] : refused) {
    SCOPED_TRACE(args);
    const TRunResult r = VelmoraRun(args + " " + sample);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
}

}  // namespace
