// velmora-run --calibrate end to end: a measured-throws file made by the
// model itself is fitted back to the values it was made with, the fitted
// catapult is written, and each wrong file or command line is refused with
// its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>

#include "../FullDisk.h"
#include "ConvergedThrow.h"
#include "IniFile.h"
#include "NumberText.h"
#include "StudyBase.h"
#include "VelmoraRunProcess.h"

namespace {

using namespace velmora;
using namespace velmora_run_test;

// The --fit arguments below spell this same key out as Geometry/Spring Constant, so a change here
// has to be made there too.
const TCatapultKey kSpringK{"Geometry", "Spring Constant"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

// Sample.cat as a catapult whose spring is really 37, not 30: the range
// at each final angle.
std::string MeasuredByTheModel() {
  const TStudyBase base(ReadAll(Sample("Sample.cat")), '.');
  std::string csv = "Geometry/Final Angle,range\n";
  // Three throws with one fitted value leave 3 - 1 = 2 degrees of freedom, which the dof check
  // below counts on.
  for (const long double angle : {35.0L, 50.0L, 65.0L}) {
    const TKeyOverride real[] = {{kSpringK, 37}, {kFinalAngle, angle}};
    TSetupValues page = base.With(real);
    // Range is optional and is read here without a test, so each angle chosen above must give a
    // throw that lands.
    csv += ShortestText(angle) + "," + ShortestText(*ConvergedSummary(page).Range) + "\n";
  }
  return WriteCatapult("measured.csv", csv);
}

// A chart of the fitted catapult, given the fit, says each cell's fit ±:
// the fitted spring's error times how far the landing moves with it.
TEST(VelmoraRunCalibrate, AChartOfTheFittedCatapultGivesEachCellsFitError) {
  // Taped to a few centimetres.
  const std::string measured = WriteCatapult(
      "taped.csv", "Geometry/Final Angle,range\n35,13.6\n50,18.4\n65,20.1\n80,19.2\n");
  const std::string fitted = WriteCatapult("taped-fitted.cat", "");
  const TRunResult fit = VelmoraRun("--calibrate " + measured +
                                    " --fit 'Geometry/Spring Constant' --format=json --write-fitted " +
                                    fitted + " " + Sample("Sample.cat"));
  ASSERT_EQ(fit.status, 0) << fit.err;
  const std::string json = WriteCatapult("taped-fit.json", fit.out);
  const nlohmann::json fitJson = nlohmann::json::parse(fit.out);
  const long double k = fitJson["fit"]["Geometry/Spring Constant"]["value"].get<double>();
  const long double sigma = fitJson["fit"]["Geometry/Spring Constant"]["sigma"].get<double>();
  const std::string chart =
      "--chart --across 'Geometry/Projectile Mass=1:1:1' --targets range=12:16:4 "
      "--vary 'Geometry/Final Angle=10:45' --format=json ";
  const TRunResult run = VelmoraRun(chart + "--chart-fit " + json + " " + fitted);
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json cells = nlohmann::json::parse(run.out);
  const TStudyBase base(ReadAll(fitted), '.');
  for (size_t t = 0; t < 2; ++t) {
    const long double setting = cells["cells"][t][0].get<double>();
    const auto range = [&](long double spring) {
      const TKeyOverride at[] = {{kSpringK, spring}, {kFinalAngle, setting}};
      TSetupValues page = base.With(at);
      return *ConvergedSummary(page).Range;
    };
    const double expected = static_cast<double>(
        sigma * std::fabs(range(k * 1.001L) - range(k * 0.999L)) / (k * 0.002L));
    EXPECT_NEAR(cells["fit_sd"][t][0].get<double>(), expected, 1e-3 * expected) << t;
  }
  // Without it the chart is as it was; what cannot be taken is refused.
  const TRunResult bare = VelmoraRun(chart + fitted);
  EXPECT_FALSE(nlohmann::json::parse(bare.out).contains("fit_sd"));
  const std::string notAFit = WriteCatapult("not-a-fit.json", "{\"rms\":1}");
  const struct {
    std::string Args, Said;
  } refused[] = {
      {chart + "--chart-fit " + notAFit + " ", "--chart-fit: " + notAFit + " is no fit as"},
      {chart + "--chart-fit /nonexistent/fit.json ", "--chart-fit: cannot open /nonexistent/fit.json"},
      {chart.substr(0, chart.find("--format")) + "--shard 1/2 --chart-fit " + json + " ",
       "--chart-fit does not go with --shard"},
      {"--summary --chart-fit " + json + " ", "--chart-fit needs --chart"},
  };
  for (const auto& r : refused) {
    const TRunResult no = VelmoraRun(r.Args + fitted);
    EXPECT_EQ(no.status, 2) << r.Args;
    EXPECT_NE(no.err.find(r.Said), std::string::npos) << no.err;
  }
  for (const std::string& f : {measured, fitted, json, notAFit}) std::filesystem::remove(f);
}

TEST(VelmoraRunCalibrate, FitsTheValueTheThrowsWereMadeWithAndWritesTheFittedCatapult) {
  const std::string measured = MeasuredByTheModel();
  const std::string fitted = WriteCatapult("fitted.cat", "");
  std::filesystem::remove(fitted);
  const TRunResult run =
      VelmoraRun("--calibrate " + measured + " --fit 'Geometry/Spring Constant' --format=json "
                 "--write-fitted " + fitted + " " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  const double value = json["fit"]["Geometry/Spring Constant"]["value"];
  EXPECT_NEAR(value, 37, 37e-6);
  EXPECT_EQ(json["fit"]["Geometry/Spring Constant"]["start"], 30);
  EXPECT_TRUE(json["converged"]);
  EXPECT_EQ(json["dof"], 2);
  EXPECT_EQ(json["warnings"], nlohmann::json::array());
  ASSERT_EQ(json["throws"].size(), 3u);
  EXPECT_EQ(json["throws"][0]["row"], 2);
  EXPECT_NEAR(json["throws"][2]["range_predicted"].get<double>(),
              json["throws"][2]["range"].get<double>(), 1e-6);

  // The written catapult throws with the fitted value as its field holds it.
  const TIniReader written = TIniReader::FromFile(fitted);
  const auto k = written.Value("Geometry", "Spring Constant");
  ASSERT_TRUE(k);
  EXPECT_NEAR(std::stod(std::string(*k)), value, 1e-12 * value);
  std::filesystem::remove(fitted);
  std::filesystem::remove(measured);
}

TEST(VelmoraRunCalibrate, AFittedCatapultOnAFullDiskSaysWhyAndKeepsTheOldFile) {
  TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string measured = MeasuredByTheModel();
  const std::string old = "[Geometry]\r\nSpring Constant=30\r\n";
  disk.Write("fitted.cat", old);
  disk.Fill();
  const std::string fitted = disk.Path("fitted.cat");
  const TRunResult run =
      VelmoraRun("--calibrate " + measured + " --fit 'Geometry/Spring Constant' --write-fitted " +
                 fitted + " " + Sample("Sample.cat"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmora-run: Unable to write to " + fitted + ": No space left on device.\n");
  EXPECT_EQ(disk.Read("fitted.cat"), old);
  std::filesystem::remove(measured);
}

TEST(VelmoraRunCalibrate, TheTextFormGivesEachValueWithItsErrorAndUnit) {
  const std::string measured = MeasuredByTheModel();
  const TRunResult run = VelmoraRun("--calibrate " + measured +
                                    " --fit 'Geometry/Spring Constant' " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string first = run.out.substr(0, run.out.find('\n'));
  // Named by the page's caption, to the figures its error leaves.
  EXPECT_TRUE(std::regex_match(first, std::regex("Spring K +37\\.[0-9]{1,9} \u00b1 [0-9.e+-]+ +Newtons/m")))
      << first;
  EXPECT_EQ(first.substr(first.size() - 9), "Newtons/m") << first;
  EXPECT_NE(run.out.find("\nrow 4 range "), std::string::npos) << run.out;
  std::filesystem::remove(measured);
}

TEST(VelmoraRunCalibrate, WhatTheThrowsCannotTellIsSaidInTextAndJson) {
  const std::string measured =
      WriteCatapult("one-angle.csv", "Geometry/Final Angle,range\n45,20\n45,20.2\n45,19.9\n");
  const std::string args = "--calibrate " + measured + " --fit 'Geometry/Spring Constant' ";
  const std::string said =
      "The throws were made at 1 setting for 1 quantity: nothing is left to check the fit "
      "against. Throw at 2 or more different settings.";
  const TRunResult text = VelmoraRun(args + Sample("Sample.cat"));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.ends_with("\nwarning: " + said + "\n")) << text.out;
  const TRunResult json = VelmoraRun(args + "--format=json " + Sample("Sample.cat"));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["warnings"], nlohmann::json::array({said}));
  std::filesystem::remove(measured);
}

TEST(VelmoraRunCalibrate, BoundsPriorsAndTheComparedSetsAreTakenAndPrinted) {
  const std::string measured = MeasuredByTheModel();
  const TRunResult run = VelmoraRun(
      "--calibrate " + measured + " --fit 'Geometry/Spring Constant' --fit 'General/Air Drag Coef' "
      "--bound 'Geometry/Spring Constant=20:50' --prior 'General/Air Drag Coef=0.05:0.001' "
      "--compare --format=json " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["fit"]["Geometry/Spring Constant"]["lo"], 20);
  EXPECT_EQ(json["fit"]["Geometry/Spring Constant"]["hi"], 50);
  EXPECT_EQ(json["fit"]["General/Air Drag Coef"]["prior"], 0.05);
  EXPECT_EQ(json["fit"]["General/Air Drag Coef"]["prior_sd"], 0.001);
  EXPECT_FALSE(json["fit"]["General/Air Drag Coef"].contains("lo"));
  ASSERT_EQ(json["models"].size(), 3u);
  for (const auto& model : json["models"]) EXPECT_FALSE(model["keys"].empty());

  const TRunResult text = VelmoraRun(
      "--calibrate " + measured + " --fit 'Geometry/Spring Constant' "
      "--bound 'Geometry/Spring Constant=20:50' --compare " + Sample("Sample.cat"));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\nbounds Geometry/Spring Constant  20 to 50"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nmodel 1  Spring K  leave-one-out "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("(best)\n"), std::string::npos) << text.out;

  const TRunResult plan = VelmoraRun("--calibrate " + measured +
                                     " --fit 'Geometry/Spring Constant' --plan 3 --plan-over "
                                     "'Geometry/Final Angle=30:80' " + Sample("Sample.cat"));
  ASSERT_EQ(plan.status, 0) << plan.err;
  EXPECT_NE(plan.out.find("\nplan 1  Geometry/Final Angle "), std::string::npos) << plan.out;
  EXPECT_NE(plan.out.find("\nplan 3  Geometry/Final Angle "), std::string::npos) << plan.out;
  std::filesystem::remove(measured);
}

TEST(VelmoraRunCalibrate, WrongFilesAndCommandLinesAreRefusedWithTheirReason) {
  const std::string bad = WriteCatapult("bad.csv", "Geometry/Final Angle,range\n40,12\n41,x\n");
  const std::string good = MeasuredByTheModel();
  const std::string sample = Sample("Sample.cat");
  struct TCase {
    std::string Args, Message;
  };
  const TCase cases[] = {
      {"--calibrate " + bad + " --fit 'Geometry/Spring Constant' " + sample,
       bad + ": row 3, column 2 (range): 'x' is not a number"},
      {"--calibrate /nonexistent.csv --fit 'Geometry/Spring Constant' " + sample,
       "cannot open /nonexistent.csv"},
      {"--calibrate " + good + " " + sample, "--calibrate needs at least one --fit"},
      {"--fit 'Geometry/Spring Constant' " + sample, "--fit needs --calibrate"},
      {"--calibrate " + good + " --fit 'Simulator/Fire Return rate' " + sample,
       "no quantity of the Setup page to fit"},
      {"--calibrate " + good + " --fit Spring " + sample, "--fit takes SECTION/KEY"},
      {"--calibrate " + good + " --fit 'Geometry/Spring Constant' --bound 'Geometry/Beam Mass=1:2' " +
           sample,
       "--bound Geometry/Beam Mass is no --fit key"},
      {"--calibrate " + good + " --fit 'Geometry/Spring Constant' --prior 'Geometry/Spring Constant=30:0' " +
           sample,
       "--prior: SD must be above 0"},
      {"--compare " + sample, "--compare needs --calibrate"},
  };
  for (const TCase& c : cases) {
    const TRunResult run = VelmoraRun(c.Args);
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_NE(run.err.find(c.Message), std::string::npos) << c.Args << "\n" << run.err;
  }
  std::filesystem::remove(bad);
  std::filesystem::remove(good);
}

}  // namespace
