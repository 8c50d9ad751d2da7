// velmora-run with the Advanced page's keys: --set of them changes the
// throw and the summary, which then says the options on a line of its own
// and what they took; a file that holds them throws as --set of them does;
// a sweep varies the bearing's friction. Without them every output is the
// one the samples always gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ConvergedThrow.h"
#include "IniFile.h"
#include "SilentWindow.h"
#include "ThrowExport.h"
#include "ThrowSummary.h"
#include "VelmoraRunProcess.h"

namespace {

using namespace velmora;
using namespace velmora_run_test;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

long double ReadBack(const std::string& text) {
  long double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
  return value;
}

// A summary's "key value unit" lines by key: the value's text.
std::map<std::string, std::string> SummaryLines(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : LinesOf(text)) {
    std::istringstream in(line);
    std::string key, value;
    in >> key >> value;
    values[key] = value;
  }
  return values;
}

const std::string kBearing = "bearing friction 0.05 on a 0.1 m pivot";
const std::string kStillAir = "quadratic drag Cd 0.47, 0.1 m ball, air 1.225 kg/m^3, wind 0 m/sec";

struct TOptionsCase {
  const char* What;
  std::string Sets;
  std::string Options;  // the line that leads the summary, "" for none
  bool Friction, Drag;
};

const TOptionsCase kOptionsCases[] = {
    {"none", "", "", false, false},
    {"the bearing", "--set 'Geometry/Bearing Friction=0.05' ", kBearing, true, false},
    {"the drag", "--set 'Air/Drag Law=1' ", kStillAir, false, true},
    {"both, in a head wind",
     "--set 'Geometry/Bearing Friction=0.05' --set 'Air/Drag Law=1' --set 'Air/Wind Speed=-3' ",
     kBearing + "; quadratic drag Cd 0.47, 0.1 m ball, air 1.225 kg/m^3, wind -3 m/sec", true,
     true},
};

TEST(VelmoraRunAirAndFriction, TheSummarySaysTheOptionsAndWhatTheyTook) {
  const std::string sample = Sample("Sample.cat");
  const TRunResult plain = VelmoraRun("--summary " + sample);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::map<std::string, std::string> without = SummaryLines(plain.out);
  for (const char* kind : {"", "--converged "}) {
    for (const TOptionsCase& c : kOptionsCases) {
      SCOPED_TRACE(std::string(kind) + c.What);
      const TRunResult run = VelmoraRun(std::string(kind) + "--summary " + c.Sets + sample);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> lines = LinesOf(run.out);
      ASSERT_FALSE(lines.empty());
      if (c.Options.empty()) {
        for (const std::string& line : lines) EXPECT_EQ(line.find("options"), std::string::npos);
      } else {
        EXPECT_EQ(lines[0], "options: " + c.Options);
        EXPECT_EQ(run.out.find("options", 1), std::string::npos);  // on one line only
      }
      const std::map<std::string, std::string> with = SummaryLines(run.out);
      EXPECT_EQ(with.count("friction_loss"), c.Friction ? 1u : 0u);
      EXPECT_EQ(with.count("drag_loss"), c.Drag ? 1u : 0u);
      if (c.Friction) {
        EXPECT_GT(ReadBack(with.at("friction_loss")), 0);
        EXPECT_LT(ReadBack(with.at("release_speed")), ReadBack(without.at("release_speed")));
      }
      if (c.Drag) {
        EXPECT_GT(ReadBack(with.at("drag_loss")), 0);
        EXPECT_NE(with.at("range"), without.at("range"));
      }

      // The JSON object says the same.
      const TRunResult json =
          VelmoraRun(std::string(kind) + "--format=json " + c.Sets + sample);
      ASSERT_EQ(json.status, 0) << json.err;
      const nlohmann::json object = nlohmann::json::parse(json.out);
      if (c.Options.empty())
        EXPECT_FALSE(object.contains("options"));
      else
        EXPECT_EQ(object.at("options"), c.Options);
      EXPECT_EQ(object.contains("friction_loss"), c.Friction);
      EXPECT_EQ(object.contains("drag_loss"), c.Drag);
    }
  }
}

// Without options the summary is the one every sample always gave: the
// engine's own keys, in their order, none added.
TEST(VelmoraRunAirAndFriction, WithoutOptionsTheSummaryIsTheKeysAlone) {
  for (const char* name : {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"}) {
    SCOPED_TRACE(name);
    const TRunResult run = VelmoraRun("--summary " + Sample(name));
    ASSERT_EQ(run.status, 0) << run.err;
    TSilentWindow window('.');
    window.Load(Sample(name), TIniReader::FromFile(Sample(name)));
    window.Fire();
    TThrowSummary summary = SummariseThrow(window.Session.Catapult());
    SetRangeChange(summary, DoubledRateSummary(window.Values));
    EXPECT_EQ(run.out, SummaryText(summary, window.Session.UnitsIndex()));
    EXPECT_EQ(LinesOf(run.out).size(), kSummaryKeys.size());
  }
}

// A file that holds the keys throws as --set of them on the file without
// does, listing and summary, and as this process throws it.
TEST(VelmoraRunAirAndFriction, AFileWithTheKeysThrowsAsTheirSettings) {
  const std::string base = Sample("Sample.cat");
  std::string text = ReadAll(base);
  // Under the section's own line, whatever its line ends.
  const size_t at = text.find('\n', text.find("[Geometry]"));
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 1, "Bearing Friction=0.05\nPivot Diameter=0.2\n");
  text += "\n[Air]\nDrag Law=1\nDrag Cd=0.5\nProjectile Diameter=0.2\nAir Density=1.2\n"
          "Wind Speed=-3\n";
  const std::string file = WriteCatapult("options.cat", text);
  const std::string sets =
      "--set 'Geometry/Bearing Friction=0.05' --set 'Geometry/Pivot Diameter=0.2' "
      "--set 'Air/Drag Law=1' --set 'Air/Drag Cd=0.5' --set 'Air/Projectile Diameter=0.2' "
      "--set 'Air/Air Density=1.2' --set 'Air/Wind Speed=-3' ";
  for (const char* what : {"", "--summary ", "--converged --summary "}) {
    SCOPED_TRACE(what);
    const TRunResult fromFile = VelmoraRun(what + file);
    const TRunResult fromSets = VelmoraRun(what + sets + base);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromSets.out);
  }
  const TRunResult summary = VelmoraRun("--converged --summary " + file);
  EXPECT_EQ(LinesOf(summary.out)[0],
            "options: bearing friction 0.05 on a 0.2 m pivot; quadratic drag Cd 0.5, 0.2 m "
            "ball, air 1.2 kg/m^3, wind -3 m/sec");

  // This process's own load and throws of the file: the same listing and
  // the same numbers.
  TSilentWindow window('.');
  window.Load(file, TIniReader::FromFile(file));
  const TThrowListing listing = window.Fire();
  const TRunResult run = VelmoraRun(file);
  EXPECT_EQ(run.firing, listing.Firing);
  EXPECT_EQ(run.flight, listing.Flight);
  const TThrowSummary converged = ConvergedSummary(window.Values);
  ASSERT_TRUE(converged.FrictionLoss && converged.DragLoss);
  const std::map<std::string, std::string> printed = SummaryLines(summary.out);
  EXPECT_EQ(ReadBack(printed.at("friction_loss")), *converged.FrictionLoss);
  EXPECT_EQ(ReadBack(printed.at("drag_loss")), *converged.DragLoss);
  EXPECT_EQ(ReadBack(printed.at("range")), *converged.Range);
  std::remove(file.c_str());
}

// A sweep over the bearing's friction: each row the throw of that
// friction as typed, the release the slower the rougher the bearing.
TEST(VelmoraRunAirAndFriction, ASweepVariesTheBearingsFriction) {
  const std::string sample = Sample("Sample.cat");
  for (const char* kind : {"", "--converged "}) {
    SCOPED_TRACE(kind);
    const TRunResult run =
        VelmoraRun(std::string(kind) + "--sweep 'Geometry/Bearing Friction=0:0.4:0.2' " + sample);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> header = Fields(lines[0]);
    const auto column = std::find(header.begin(), header.end(), "release_speed") - header.begin();
    ASSERT_LT(static_cast<size_t>(column), header.size());
    long double last = INFINITY;
    const char* values[] = {"0", "0.2", "0.4"};
    for (size_t r = 0; r < 3; ++r) {
      const std::vector<std::string> row = Fields(lines[r + 1]);
      ASSERT_EQ(row.size(), header.size());
      EXPECT_EQ(row[0], values[r]);
      EXPECT_EQ(row.back(), "");  // no error
      const long double speed = ReadBack(row[column]);
      EXPECT_LT(speed, last);
      last = speed;
      const TRunResult typed = VelmoraRun(std::string(kind) + "--summary --set 'Geometry/Bearing Friction=" +
                                          values[r] + "' " + sample);
      EXPECT_EQ(ReadBack(SummaryLines(typed.out).at("release_speed")), speed);
    }
  }
}

// An option no catapult can have is said with its key and why; --strict
// refuses the file (exit 2), without it the default is thrown. A sweep into
// impossible values gives their rows the reason.
TEST(VelmoraRunAirAndFriction, ImpossibleOptionsAreRefusedWithTheirReason) {
  struct TCase {
    const char* Set;
    const char* Said;
  };
  const TCase cases[] = {
      {"'Air/Drag Cd=-0.5'", "Air/Drag Cd: '-0.5' is impossible: a drag coefficient cannot be negative"},
      {"'Air/Air Density=-1'", "Air/Air Density: '-1' is impossible: a density cannot be negative"},
      {"'Geometry/Bearing Friction=-0.05'",
       "Geometry/Bearing Friction: '-0.05' is impossible: a friction coefficient cannot be negative"},
      {"'Geometry/Pivot Diameter=-0.1'",
       "Geometry/Pivot Diameter: '-0.1' is impossible: a diameter cannot be negative"},
      {"'Air/Drag Law=2'", "Air/Drag Law: '2' is impossible: the drag law is 0 (as specified) or 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Set);
    const std::string set = std::string("--summary --set ") + c.Set + " " + Sample("Sample.cat");
    const TRunResult strict = VelmoraRun("--strict " + set);
    EXPECT_EQ(strict.status, 2);
    EXPECT_NE(strict.err.find(c.Said), std::string::npos) << strict.err;
    const TRunResult lenient = VelmoraRun(set);
    EXPECT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_NE(lenient.err.find(std::string(c.Said)), std::string::npos) << lenient.err;
    EXPECT_NE(lenient.err.find("is thrown"), std::string::npos) << lenient.err;
  }
  const TRunResult sweep = VelmoraRun("--sweep 'Air/Drag Cd=-0.5:0.5:0.5' --set 'Air/Drag Law=1' " +
                                      Sample("Sample.cat"));
  EXPECT_NE(sweep.out.find(",Drag Cd -0.5 is impossible: a drag coefficient cannot be negative\n"),
            std::string::npos)
      << sweep.err << sweep.out;
}

}  // namespace
