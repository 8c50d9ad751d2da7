// velmora-run's table of studies: each is asked for by a command line of its
// own, named in the usage text, and refused beside another with the message
// that says which.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "RunOptions.h"
#include "RunStudies.h"

namespace velmora {
namespace {

struct TStudyCase {
  TRunMode Mode;
  std::vector<std::string_view> Args;  // a whole command line that asks for it
};

const std::vector<TStudyCase>& StudyCases() {
  static const std::vector<TStudyCase> cases = {
      {TRunMode::Listing, {"x.cat"}},
      {TRunMode::Summary, {"--summary", "x.cat"}},
      {TRunMode::Csv, {"--csv=firing", "x.cat"}},
      {TRunMode::Sweep, {"--sweep", "Geometry/Final Angle=10:80:5", "x.cat"}},
      {TRunMode::Maximise,
       {"--maximise", "range", "--vary", "Geometry/Final Angle=10:80", "x.cat"}},
      {TRunMode::Minimise,
       {"--minimise", "range", "--vary", "Geometry/Final Angle=10:80", "x.cat"}},
      {TRunMode::Target, {"--target", "range=20", "--vary", "Geometry/Final Angle=10:80", "x.cat"}},
      {TRunMode::Spread, {"--spread", "5", "x.cat"}},
      {TRunMode::Sensitivity, {"--sensitivity", "x.cat"}},
      {TRunMode::MostReliable,
       {"--most-reliable", "--vary", "Geometry/Final Angle=30:60", "--target", "range=12:0.5",
        "--tolerance", "Geometry/Final Angle=1", "x.cat"}},
      {TRunMode::Merge, {"--merge", "a.csv", "b.csv"}},
      {TRunMode::Calibrate, {"--calibrate", "m.csv", "--fit", "Geometry/Final Angle", "x.cat"}},
      {TRunMode::Chart,
       {"--chart", "--across", "Geometry/Projectile Mass=1:2:1", "--targets", "range=5:10:1",
        "--vary", "Geometry/Final Angle=10:80", "x.cat"}},
      {TRunMode::Tracks, {"--track", "t.txt", "x.cat"}},
      {TRunMode::Film, {"--film", "30", "x.cat"}},
      {TRunMode::Pendulum, {"--pendulum", "2:0.5:10:15", "x.cat"}},
  };
  return cases;
}

std::optional<TRunOptions> Parse(const std::vector<std::string_view>& args, std::string& error) {
  return ParseRunOptions(args, error);
}

// The usage text shows the option in a synopsis: at the start of its line
// or after another's ", ", followed by its value or the help.
bool InUsage(std::string_view name) {
  const std::string& usage = RunUsage();
  for (const std::string_view before : {"\n  ", ", "})
    for (const std::string_view after : {" ", "=", "\n"})
      if (usage.find(std::string(before) + std::string(name) + std::string(after)) !=
          std::string::npos)
        return true;
  return false;
}

TEST(RunStudies, EveryStudyIsAskedForByItsCommandLineAndNamedInTheUsage) {
  for (const TRunStudy& study : RunStudyTable()) {
    const TStudyCase* found = nullptr;
    for (const TStudyCase& c : StudyCases())
      if (c.Mode == study.Mode) found = &c;
    ASSERT_TRUE(found) << "no command line of the study " << study.Name;
    std::string error;
    const std::optional<TRunOptions> options = Parse(found->Args, error);
    ASSERT_TRUE(options) << study.Name << ": " << error;
    EXPECT_EQ(options->Mode, study.Mode) << study.Name;
    EXPECT_EQ(&RunStudyOf(study.Mode), &study);
    if (study.Mode == TRunMode::Listing) {
      EXPECT_TRUE(study.Name.empty());
      continue;
    }
    EXPECT_TRUE(InUsage(study.Name)) << study.Name;
    bool anOption = false;
    for (const TRunOption& option : RunOptionTable()) anOption |= option.Name == study.Name;
    EXPECT_TRUE(anOption) << study.Name;
  }
}

// Two studies on one command line: the options that ask for a study refuse
// one another; a spread's count and tracked paths say what they go with.
TEST(RunStudies, TwoStudiesAreRefusedWithTheirMessage) {
  const std::string chooseOne =
      "choose one of --summary, --csv, --sweep, --maximise, --minimise, --target, --spread, "
      "--sensitivity, --most-reliable, --merge, --calibrate, --chart, --track, --film, "
      "--pendulum and --bifilar";
  for (const TStudyCase& c : StudyCases()) {
    if (c.Mode == TRunMode::Listing) continue;
    std::vector<std::string_view> args = c.Args;
    args.insert(args.begin(), c.Mode == TRunMode::Csv ? "--summary" : "--csv=flight");
    std::string said = chooseOne;
    if (c.Mode == TRunMode::Spread)
      said = "--spread goes with --most-reliable and --chart only, of the other commands";
    if (c.Mode == TRunMode::Tracks) said = "--track goes alone, with --fit, or with --calibrate";
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args.front() << " beside " << c.Args.front();
    EXPECT_EQ(error, said) << c.Args.front();
  }
  // The message names every study there is.
  for (const TRunStudy& study : RunStudyTable())
    EXPECT_NE(chooseOne.find(study.Name), std::string::npos) << study.Name;
  // A study asked for twice is said to be.
  std::string error;
  EXPECT_FALSE(Parse({"--film", "30", "--film", "25", "x.cat"}, error));
  EXPECT_EQ(error, "option --film given twice");
}

}  // namespace
}  // namespace velmora
