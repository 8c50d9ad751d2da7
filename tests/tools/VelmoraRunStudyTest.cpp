// velmora-run's studies end to end: a spread as text, JSON and CSV, the same
// on one thread and on all; shards merged in any order into exactly what the
// unsharded run prints, and shards that do not make one study refused; the
// range's sensitivities, the most reliable setting and the setting chart as
// the library has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "KeySweep.h"
#include "MostReliable.h"
#include "Sensitivity.h"
#include "SettingChart.h"
#include "Spread.h"
#include "SpreadExport.h"
#include "VelmoraRunProcess.h"

namespace {

using namespace velmora;
using namespace velmora_run_test;

const std::string kSpread =
    "--spread 400 --tolerance 'Geometry/Final Angle=0.5' --tolerance 'General/Gravity=+-0.05' "
    "--seed 11 --target range=16:0.2 ";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A study's shard files, written to a folder of this process's own.
class TShardFolder {
 public:
  TShardFolder()
      : Folder(std::filesystem::temp_directory_path() /
               ("velmora-shards-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(Folder);
  }
  ~TShardFolder() { std::filesystem::remove_all(Folder); }

  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = (Folder / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

 private:
  std::filesystem::path Folder;
};

TSpreadStudy SampleStudy() {
  TSpreadStudy study;
  study.Text = ReadAll(Sample("Sample.cat"));
  study.Tolerances = {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L},
                      {{"General", "Gravity"}, TToleranceKind::Uniform, 0.05L}};
  study.Seed = 11;
  return study;
}

TEST(VelmoraRunSpread, PrintsTheLibrarysStatisticsOnAnyNumberOfThreads) {
  std::vector<TThrowOutcomes> outcomes;
  for (const TSpreadThrow& t : SpreadThrows(SampleStudy(), 400)) outcomes.push_back(OutcomesOf(t));
  const TSpreadStatistics expected = SpreadStatisticsOf(outcomes, TLandingZone{16, 0.2L});

  const TRunResult json = VelmoraRun(kSpread + "--format=json " + Quoted(Sample("Sample.cat")));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, SpreadJson(expected, 11, 0));
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["throws"], 400);
  EXPECT_GT(parsed["hit_probability"].get<double>(), 0);
  for (const char* key : {"mean", "sd", "p05", "p50", "p95", "min", "max"})
    EXPECT_TRUE(parsed["range"].contains(key)) << key;

  const TRunResult alone =
      VelmoraRun(kSpread + "--threads 1 --format=json " + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(alone.out, json.out);
  const TRunResult text = VelmoraRun(kSpread + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(text.out, SpreadText(expected, 11, 0));
  const TRunResult reseeded =
      VelmoraRun(kSpread + "--seed 12 --format=json " + Quoted(Sample("Sample.cat")));
  EXPECT_NE(reseeded.out, json.out);

  TSpreadStudy animated = SampleStudy();
  animated.Thrower = SpecifiedSummary;
  outcomes.clear();
  for (const TSpreadThrow& t : SpreadThrows(animated, 400)) outcomes.push_back(OutcomesOf(t));
  const TRunResult asAnimated =
      VelmoraRun(kSpread + "--as-animated --format=json " + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(asAnimated.out, SpreadJson(SpreadStatisticsOf(outcomes, TLandingZone{16, 0.2L}), 11, 0));
  EXPECT_NE(asAnimated.out, json.out);
}

TEST(VelmoraRunSpread, ShardsMergeIntoTheUnshardedOutputByteForByte) {
  const TShardFolder folder;
  const std::string file = Quoted(Sample("Sample.cat"));
  std::vector<std::string> shards;
  for (int k = 1; k <= 3; ++k) {
    const TRunResult shard = VelmoraRun(kSpread + "--shard " + std::to_string(k) + "/3 " + file);
    ASSERT_EQ(shard.status, 0) << shard.err;
    shards.push_back(folder.Write("shard" + std::to_string(k) + ".csv", shard.out));
  }
  // Given in another order than their numbers.
  const std::string merged = Quoted(shards[2]) + " " + Quoted(shards[0]) + " " + Quoted(shards[1]);
  for (const char* format : {"text", "json", "csv"}) {
    const std::string f = std::string(" --format=") + format + " ";
    const TRunResult whole = VelmoraRun(kSpread + f + file);
    const TRunResult parts = VelmoraRun("--merge" + f + merged);
    ASSERT_EQ(parts.status, 0) << parts.err;
    EXPECT_EQ(parts.out, whole.out) << format;
  }

  struct TCase {
    std::string Args, Said;
  };
  const std::string other = folder.Write(
      "other.csv", VelmoraRun(kSpread + "--seed 5 --shard 3/3 " + file).out);
  const TCase refused[] = {
      {Quoted(shards[0]) + " " + Quoted(shards[1]), "shard 3/3 is missing"},
      {Quoted(shards[0]) + " " + Quoted(shards[0]) + " " + Quoted(shards[1]), "shard 1 given twice"},
      {Quoted(shards[0]) + " " + Quoted(shards[1]) + " " + Quoted(other), "of another study"},
      {Quoted(Sample("Sample.cat")), "is no shard of a spread"},
      {Quoted(shards[0] + ".none"), "cannot read"},
  };
  for (const TCase& c : refused) {
    const TRunResult run = VelmoraRun("--merge " + c.Args);
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err;
  }
}

TEST(VelmoraRunSpread, CsvHasARowPerThrowWithTheDrawnValues) {
  const TRunResult csv = VelmoraRun(kSpread + "--format=csv " + Quoted(Sample("Sample.cat")));
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::string header;
  std::getline(lines, header);
  EXPECT_TRUE(header.starts_with("index,Geometry/Final Angle,General/Gravity,release_time,"))
      << header;
  const std::vector<TSpreadThrow> throws = SpreadThrows(SampleStudy(), 400);
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_EQ(line + "\n", SpreadCsvRow(throws.at(count), 2));
  EXPECT_EQ(count, 400u);
}

TEST(VelmoraRunStudies, SensitivityAndMostReliableAreTheLibrarys) {
  const TRunResult sensitivity =
      VelmoraRun("--sensitivity --format=json --tolerance 'Geometry/Final Angle=0.5' " +
                 Quoted(Sample("Sample.cat")));
  ASSERT_EQ(sensitivity.status, 0) << sensitivity.err;
  TSpreadStudy study = SampleStudy();
  study.Tolerances.resize(1);
  EXPECT_EQ(sensitivity.out, SensitivityJson(RangeSensitivities(study), 0));
  const nlohmann::json parsed = nlohmann::json::parse(sensitivity.out);
  EXPECT_EQ(parsed["sensitivity"][0]["key"], "Geometry/Final Angle");

  const TRunResult reliable = VelmoraRun(
      "--most-reliable --vary 'Geometry/Final Angle=40:50' --target range=16:0.1 --spread 100 "
      "--seed 11 --tolerance 'Geometry/Final Angle=0.5' --format=json " +
      Quoted(Sample("Sample.cat")));
  ASSERT_EQ(reliable.status, 0) << reliable.err;
  const TCatapultKey key{"Geometry", "Final Angle"};
  EXPECT_EQ(reliable.out,
            MostReliableJson(MostReliableSetting(study, key, 40, 50, {16, 0.1L}, 100), key));
  const nlohmann::json best = nlohmann::json::parse(reliable.out);
  EXPECT_GE(best["hit_probability"].get<double>(), best["nominal_hit_probability"].get<double>());

  const TRunResult overflow = VelmoraRun("--spread 3 --tolerance 'Geometry/Final Angle=1e400' " +
                                         Quoted(Sample("Sample.cat")));
  EXPECT_EQ(overflow.status, 0);
  EXPECT_NE(overflow.out.find("landed  0"), std::string::npos) << overflow.out;
  EXPECT_EQ(overflow.err,
            "velmora-run: 3 of 3 throws failed, throw 0 with \"Floating point overflow\"\n");

  const TRunResult notEntry = VelmoraRun("--spread 5 --tolerance 'Simulator/Fire Return rate=1' " +
                                         Quoted(Sample("Sample.cat")));
  EXPECT_EQ(notEntry.status, 2);
  EXPECT_NE(notEntry.err.find("is no entry quantity"), std::string::npos) << notEntry.err;
}

TEST(VelmoraRunStudies, ChartIsTheLibrarysAsCsvAndJson) {
  const std::string chart =
      "--chart --across 'Geometry/Projectile Mass=0.5:1.5:0.25' --targets range=5:20:1 "
      "--vary 'Geometry/Final Angle=10:85' ";
  const TRunResult csv = VelmoraRun(chart + Quoted(Sample("Sample.cat")));
  ASSERT_EQ(csv.status, 0) << csv.err;
  TSettingChartStudy study;
  study.Text = SampleStudy().Text;
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = SweepValues(0.5L, 1.5L, 0.25L);
  study.Targets = SweepValues(5, 20, 1);
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  EXPECT_EQ(csv.out, SettingChartCsv(MakeSettingChart(study), study));
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "target,0.5,0.75,1,1.25,1.5");

  const TRunResult json = VelmoraRun(chart + "--threads 1 --format=json " + Quoted(Sample("Sample.cat")));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, SettingChartJson(MakeSettingChart(study), study, 0));
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["across"]["key"], "Geometry/Projectile Mass");
  EXPECT_EQ(parsed["vary"]["key"], "Geometry/Final Angle");
  ASSERT_EQ(parsed["targets"].size(), 16u);
  ASSERT_EQ(parsed["cells"].size(), 16u);
  EXPECT_EQ(parsed["cells"][0].size(), 5u);

  struct TCase {
    std::string Args, Error;
  };
  const TCase refused[] = {
      {"--chart --targets range=5:20:1 --vary 'Geometry/Final Angle=10:85'", "--chart needs"},
      {"--across 'Geometry/Projectile Mass=1:2:1' --summary", "--across and --targets need --chart"},
      {chart + "--targets range=5:1:1", "--targets given twice"},
      {"--chart --across 'Geometry/Projectile Mass=1:2:1' --targets range=5:20:-1 "
       "--vary 'Geometry/Final Angle=10:85'", "--targets takes range=FROM:TO:STEP"},
      {"--chart --across 'Geometry/Projectile Mas=1:2:1' --targets range=5:20:1 "
       "--vary 'Geometry/Final Angle=10:85'", "--across: no catapult key"},
  };
  for (const TCase& c : refused) {
    const TRunResult run = VelmoraRun(c.Args + " " + Quoted(Sample("Sample.cat")));
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_NE(run.err.find(c.Error), std::string::npos) << run.err;
  }
}

}  // namespace
