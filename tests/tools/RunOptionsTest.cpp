// velmora-run's command line, parsed in process: the GNU forms of every
// option, and a message naming what is wrong for what is refused.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "RunOptions.h"

namespace velmora {
namespace {

// An empty result means the command line was refused, and error then holds the message. The
// arguments start after the program's name.
std::optional<TRunOptions> Parse(std::initializer_list<std::string_view> args,
                                 std::string& error) {
  // The vector holds views, not characters. A temporary string passed in, such as name + "=1" in
  // the table test, lasts to the end of the caller's full expression, which is long enough for the
  // parse.
  const std::vector<std::string_view> list(args);
  return ParseRunOptions(list, error);
}

// For command lines that must parse. A refusal is recorded as a non-fatal failure showing the
// parser's message, and the test goes on with default options; value() would throw there instead.
TRunOptions Accepted(std::initializer_list<std::string_view> args) {
  std::string error;
  const std::optional<TRunOptions> options = Parse(args, error);
  EXPECT_TRUE(options) << error;
  return options.value_or(TRunOptions{});
}

// Each pair holds the same options, first as --name=value and then as two arguments. The name ends
// at the first equals sign, so --target=range=25 carries the value range=25, just as the separate
// form does.
TEST(RunOptions, BothGnuFormsOfAValueGiveTheSame) {
  const std::initializer_list<std::string_view> pairs[][2] = {
      {{"--csv=flight", "x.cat"}, {"--csv", "flight", "x.cat"}},
      {{"--format=json", "x.cat"}, {"--format", "json", "x.cat"}},
      {{"--set=Geometry/Final Angle=40", "x.cat"}, {"--set", "Geometry/Final Angle=40", "x.cat"}},
      {{"--sweep=Geometry/Final Angle=10:80:5", "x.cat"},
       {"--sweep", "Geometry/Final Angle=10:80:5", "x.cat"}},
      {{"--maximise=range", "--vary=General/Gravity=1:20", "x.cat"},
       {"--maximise", "range", "--vary", "General/Gravity=1:20", "x.cat"}},
      {{"--target=range=25", "--vary=Geometry/Final Angle=10:85", "x.cat"},
       {"--target", "range=25", "--vary", "Geometry/Final Angle=10:85", "x.cat"}},
  };
  for (const auto& [joined, apart] : pairs) {
    const TRunOptions a = Accepted(joined), b = Accepted(apart);
    EXPECT_EQ(a.Mode, b.Mode);
    EXPECT_EQ(a.Format, b.Format);
    EXPECT_EQ(a.Csv, b.Csv);
    // Sets, Sweep and Vary are compared by size or presence alone; EachOptionLandsInItsField
    // checks what they hold.
    EXPECT_EQ(a.Sets.size(), b.Sets.size());
    EXPECT_EQ(a.Sweep.has_value(), b.Sweep.has_value());
    EXPECT_EQ(a.Vary.has_value(), b.Vary.has_value());
    EXPECT_EQ(a.Objective, b.Objective);
    EXPECT_EQ(a.Target, b.Target);
    EXPECT_EQ(a.File, "x.cat");
  }
}

TEST(RunOptions, EachOptionLandsInItsField) {
  const TRunOptions none = Accepted({"x.cat"});
  // A file name with no options selects Listing, the mode the other cases move away from.
  EXPECT_EQ(none.Mode, TRunMode::Listing);
  EXPECT_FALSE(none.Strict);

  const TRunOptions sets = Accepted({"--set", "Geometry/Final Angle=40", "--strict", "--set",
                                     "General/Gravity=1,5", "x.cat"});
  // Fatal, because the lines below index into Sets.
  ASSERT_EQ(sets.Sets.size(), 2u);
  // The slash ends the section and the equals sign ends the key, so a key may contain spaces:
  // "Geometry/Final Angle=40" splits into Geometry, Final Angle and 40.
  EXPECT_EQ(sets.Sets[0].Section, "Geometry");
  EXPECT_EQ(sets.Sets[0].Key, "Final Angle");
  EXPECT_EQ(sets.Sets[0].Value, "40");
  EXPECT_EQ(sets.Sets[1].Value, "1,5");  // the file's own form, read as the file is
  EXPECT_TRUE(sets.Strict);

  const TRunOptions sweep = Accepted({"--sweep", "Geometry/Final Angle=10:80.5:0.5", "x.cat"});
  EXPECT_EQ(sweep.Mode, TRunMode::Sweep);
  EXPECT_EQ(sweep.Sweep->Key, "Final Angle");
  EXPECT_EQ(sweep.Sweep->From, 10);
  // The L suffix matches the long double the field is compared in. 80.5 and 0.5 are exact in
  // binary, so plain equality holds.
  EXPECT_EQ(sweep.Sweep->To, 80.5L);
  EXPECT_EQ(sweep.Sweep->Step, 0.5L);

  const TRunOptions down = Accepted({"--sweep", "Geometry/Final Angle=80:10:-5", "x.cat"});
  // A negative step is accepted when FROM is above TO: 80:10:-5 counts down. The same sign on a
  // rising range is refused, as WhatIsRefusedIsNamed checks.
  EXPECT_EQ(down.Sweep->Step, -5);

  const TRunOptions min = Accepted({"--minimise", "apex_height", "--vary", "Geometry/Beam Length=2:4",
                                    "--format=json", "x.cat"});
  EXPECT_EQ(min.Mode, TRunMode::Minimise);
  EXPECT_EQ(min.Objective, "apex_height");
  EXPECT_EQ(min.Format, TRunFormat::Json);
  // A --vary range has two numbers and no step, unlike a --sweep range: 2:4 gives From 2 and To 4.
  EXPECT_EQ(min.Vary->From, 2);
  EXPECT_EQ(min.Vary->To, 4);

  const TRunOptions target = Accepted({"--target", "range=2.5e1", "--vary", "General/Gravity=1:20", "x.cat"});
  EXPECT_EQ(target.Mode, TRunMode::Target);
  // The target's text is split at its equals sign, the key going to Objective and the number to
  // Target. Exponents are read, so 2.5e1 arrives as 25.
  EXPECT_EQ(target.Objective, "range");
  EXPECT_EQ(target.Target, 25);

  // JSON with no mode option turns the default Listing into Summary.
  EXPECT_EQ(Accepted({"--format=json", "x.cat"}).Mode, TRunMode::Summary);
  // Repeating --summary is harmless, while a second --sweep, or --summary together with --csv, is
  // refused.
  EXPECT_EQ(Accepted({"--summary", "--summary", "x.cat"}).Mode, TRunMode::Summary);
  EXPECT_EQ(Accepted({"--csv=firing", "x.cat"}).Csv, TCsvSamples::Firing);
  // Neither --version nor -h needs a catapult file, though --summary without one is refused.
  EXPECT_TRUE(Accepted({"--version"}).Version);
  EXPECT_TRUE(Accepted({"-h"}).Help);
}

TEST(RunOptions, ConvergedGoesWithTheSummaryTheSweepAndTheSearches) {
  EXPECT_FALSE(Accepted({"--summary", "x.cat"}).Converged);
  // The first list spells out its type so that the loop's element type can be deduced; the bare
  // braces after it could not supply one.
  for (const std::initializer_list<std::string_view> args :
       {std::initializer_list<std::string_view>{"--converged", "--summary", "x.cat"},
        {"--format=json", "--converged", "x.cat"},
        {"--sweep", "Geometry/Final Angle=10:80:5", "--converged", "x.cat"},
        {"--converged", "--target", "range=20", "--vary", "Geometry/Final Angle=10:80", "x.cat"}})
    EXPECT_TRUE(Accepted(args).Converged);
  // --converged leaves the mode alone: it is still the Summary that --format=json implies.
  EXPECT_EQ(Accepted({"--format=json", "--converged", "x.cat"}).Mode, TRunMode::Summary);
}

// Every option of the table is in the usage text (or shown with the one
// before it), and takes a value exactly when its row says so.
TEST(RunOptions, TheTableIsWhatTheUsageShowsAndTheParserTakes) {
  const std::span<const TRunOption> table = RunOptionTable();
  ASSERT_FALSE(table.empty());
  // An empty synopsis means the option is shown with the row before it, so the first row must have
  // its own. The check above it keeps an empty table from passing the loop unnoticed.
  ASSERT_FALSE(table.front().Synopsis.empty());
  for (const TRunOption& option : table) {
    const std::string name(option.Name);
    if (!option.Synopsis.empty()) {
      // The newline and two spaces tie the synopsis to the start of a usage line, so a mention in
      // the middle of some other line does not count.
      EXPECT_NE(RunUsage().find("\n  " + std::string(option.Synopsis)), std::string::npos) << name;
      EXPECT_NE(option.Synopsis.find(option.Name), std::string_view::npos) << name;
    }
    std::string error;
    if (option.TakesValue) {
      // The option comes last, after the file, so there is nothing left for it to take as its
      // value.
      EXPECT_FALSE(Parse({"x.cat", option.Name}, error)) << name;
      EXPECT_EQ(error, "option " + name + " needs an argument");
    } else if (name.starts_with("--")) {
      EXPECT_FALSE(Parse({"x.cat", name + "=1"}, error)) << name;
      EXPECT_EQ(error, "option " + name + " takes no value");
    }
  }
}

TEST(RunOptions, TheStudiesTakeTheirOptions) {
  const TRunOptions spread =
      Accepted({"--spread", "10000", "--tolerance", "Geometry/Final Angle=0.5", "--tolerance",
                "General/Gravity=\u00b10.05", "--tolerance=Geometry/Beam Mass=+-1e-1", "--seed",
                "18446744073709551615", "--target", "range=12.5:0.25", "--threads=3", "x.cat"});
  EXPECT_EQ(spread.Mode, TRunMode::Spread);
  EXPECT_EQ(spread.Throws, 10000u);
  ASSERT_EQ(spread.Tolerances.size(), 3u);
  EXPECT_EQ(spread.Tolerances[0].Key, "Final Angle");
  EXPECT_FALSE(spread.Tolerances[0].Uniform);
  EXPECT_EQ(spread.Tolerances[0].Width, 0.5L);
  EXPECT_TRUE(spread.Tolerances[1].Uniform);
  EXPECT_EQ(spread.Tolerances[1].Width, 0.05L);
  EXPECT_TRUE(spread.Tolerances[2].Uniform);
  EXPECT_EQ(spread.Tolerances[2].Width, 0.1L);
  // This is 2^64 - 1, the largest 64-bit seed. A signed 64-bit integer or a double on the way
  // could not carry it exactly.
  EXPECT_EQ(spread.Seed, 18446744073709551615u);
  // With --spread, --target takes range=CENTRE:HALFWIDTH and fills Zone, where a search's
  // KEY=NUMBER fills Objective and Target. Here 12.5:0.25 reaches from 12.25 to 12.75.
  ASSERT_TRUE(spread.Zone);
  EXPECT_EQ(spread.Zone->Centre, 12.5L);
  EXPECT_EQ(spread.Zone->HalfWidth, 0.25L);
  EXPECT_EQ(spread.Threads, 3u);
  EXPECT_FALSE(spread.AsAnimated);
  EXPECT_TRUE(Accepted({"--spread", "5", "--as-animated", "x.cat"}).AsAnimated);

  const TRunOptions csv = Accepted({"--spread=5", "--format=csv", "--shard", "2/7", "x.cat"});
  EXPECT_EQ(csv.Format, TRunFormat::Csv);
  ASSERT_TRUE(csv.Shard);
  // Shards are written K/N and counted from 1, so 2/7 is the second of seven; 0/2 and 3/2 are
  // refused.
  EXPECT_EQ(csv.Shard->Number, 2u);
  EXPECT_EQ(csv.Shard->Count, 7u);
  // Sweeps and charts shard too.
  const TRunOptions sweepShard =
      Accepted({"--sweep", "Geometry/Final Angle=10:80:5", "--shard", "3/4", "x.cat"});
  EXPECT_EQ(sweepShard.Mode, TRunMode::Sweep);
  EXPECT_EQ(sweepShard.Shard->Number, 3u);
  const TRunOptions chartShard =
      Accepted({"--chart", "--across", "Geometry/Projectile Mass=1:2:1", "--targets",
                "range=5:10:1", "--vary", "Geometry/Final Angle=10:80", "--shard=1/9", "x.cat"});
  EXPECT_EQ(chartShard.Mode, TRunMode::Chart);
  EXPECT_EQ(chartShard.Shard->Count, 9u);

  const TRunOptions reliable =
      Accepted({"--most-reliable", "--vary", "Geometry/Final Angle=30:60", "--target",
                "range=12:0.5", "--tolerance", "Geometry/Final Angle=1", "--spread", "200", "x.cat"});
  // Beside --most-reliable, --spread no longer chooses the mode and just gives the number of
  // throws.
  EXPECT_EQ(reliable.Mode, TRunMode::MostReliable);
  EXPECT_EQ(reliable.Throws, 200u);
  EXPECT_EQ(reliable.Vary->To, 60);

  // An explicit mode wins over the Summary that --format=json selects when it stands alone.
  EXPECT_EQ(Accepted({"--sensitivity", "--format=json", "x.cat"}).Mode, TRunMode::Sensitivity);
  const TRunOptions merge = Accepted({"b.csv", "--merge", "--format=json", "a.csv"});
  EXPECT_EQ(merge.Mode, TRunMode::Merge);
  // In a merge the bare arguments are the input files, kept in the order typed whether they come
  // before or after the option. The extra parentheses keep the macro from splitting its arguments
  // at the comma inside the braces.
  EXPECT_EQ(merge.MergeFiles, (std::vector<std::string>{"b.csv", "a.csv"}));
}

// The numbers of an option read with "." or ",", as the catapult file's do.
TEST(RunOptions, OptionNumbersReadWithEitherSeparator) {
  const TRunOptions sweep = Accepted({"--sweep", "Geometry/Final Angle=10,5:80.5:0,25", "x.cat"});
  // Colons part the numbers, which leaves the comma free as a decimal separator. The two forms may
  // be mixed within one range, as 10,5:80.5:0,25 does.
  EXPECT_EQ(sweep.Sweep->From, 10.5L);
  EXPECT_EQ(sweep.Sweep->To, 80.5L);
  EXPECT_EQ(sweep.Sweep->Step, 0.25L);
  const TRunOptions vary =
      Accepted({"--target", "range=12,5", "--vary", "General/Gravity=1,5:2,5", "x.cat"});
  EXPECT_EQ(vary.Target, 12.5L);
  EXPECT_EQ(vary.Vary->From, 1.5L);
  EXPECT_EQ(vary.Vary->To, 2.5L);
  std::string error;
  // One number may not use both separators: 1,5.5 is refused, not read up to its second mark.
  EXPECT_FALSE(Parse({"--sweep", "Geometry/Final Angle=1,5.5:2:1", "x.cat"}, error));
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(error.rfind("--sweep takes SECTION/KEY=FROM:TO:STEP", 0), 0u) << error;
  // Library readers such as strtold accept "nan" as a number, so its refusal here has to be
  // deliberate.
  EXPECT_FALSE(Parse({"--target", "range=nan", "--vary", "General/Gravity=1:2", "x.cat"}, error));
  EXPECT_EQ(error, "--target takes KEY=NUMBER, not 'range=nan'");
}

// An argument too long to read in a message is cut, the option named.
TEST(RunOptions, ALongArgumentIsCutInItsMessage) {
  const std::string huge(131000, 'x');
  // Kept in a named variable because the cases below store views: a temporary string there would
  // be gone before the loop parses it.
  const std::string longName = "--" + huge;
  // A long argument keeps its first 100 characters and then states its full length. For the
  // unknown option the two dashes count in both figures, which is why its message has 98 x's and
  // 131002 characters.
  const std::string cut = std::string(100, 'x') + "... (131000 characters)";
  struct TCase {
    std::initializer_list<std::string_view> Args;
    std::string Said;
  };
  const TCase cases[] = {
      {{"--csv", huge, "x.cat"}, "--csv takes firing or flight, not '" + cut + "'"},
      {{"--format", huge, "x.cat"}, "--format takes text, json or csv, not '" + cut + "'"},
      {{"--threads", huge, "x.cat"},
       "--threads takes a count from 1 to 4096, not '" + cut + "'"},
      {{"--set", huge, "x.cat"}, "--set takes SECTION/KEY=..., not '" + cut + "'"},
      {{"--sweep", huge, "x.cat"}, "--sweep takes SECTION/KEY=..., not '" + cut + "'"},
      {{"--target", huge, "--vary", "General/Gravity=1:2", "x.cat"},
       "--target takes KEY=NUMBER, not '" + cut + "'"},
      {{longName, "x.cat"},
       "unknown option --" + std::string(98, 'x') + "... (131002 characters)"},
  };
  for (const TCase& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.Args, error));
    // The whole message is compared, so text added around the cut argument would fail too.
    EXPECT_EQ(error, c.Said);
  }
  // The limit is inclusive: exactly 100 characters are shown whole, with no length added.
  EXPECT_EQ(ShownArgument(std::string(100, 'y')), std::string(100, 'y'));
}

TEST(RunOptions, DashIsStandardInputAndDoubleDashEndsTheOptions) {
  EXPECT_EQ(Accepted({"--summary", "-"}).File, "-");
  // After "--" even a word that looks like an option is the file's name, so the mode stays
  // Listing.
  EXPECT_EQ(Accepted({"--", "--summary"}).File, "--summary");
  EXPECT_EQ(Accepted({"--", "--summary"}).Mode, TRunMode::Listing);
  EXPECT_EQ(Accepted({"--", "-"}).File, "-");
}

TEST(RunOptions, WhatIsRefusedIsNamed) {
  struct TCase {
    std::initializer_list<std::string_view> Args;
    const char* Said;
  };
  const TCase cases[] = {
      {{"--bogus", "x.cat"}, "unknown option --bogus"},
      {{"--bogus=1", "x.cat"}, "unknown option --bogus"},
      {{"-x", "x.cat"}, "unknown option -x"},
      {{"x.cat", "--set"}, "option --set needs an argument"},
      {{"x.cat", "--csv"}, "option --csv needs an argument"},
      {{"x.cat", "--maximise"}, "option --maximise needs an argument"},
      {{"--summary=yes", "x.cat"}, "option --summary takes no value"},
      {{"--csv=both", "x.cat"}, "--csv takes firing or flight, not 'both'"},
      {{"--format=xml", "x.cat"}, "--format takes text, json or csv, not 'xml'"},
      {{"--set", "Final Angle=40", "x.cat"}, "--set takes SECTION/KEY=..."},
      {{"--set", "Geometry/Final Angle", "x.cat"}, "--set takes SECTION/KEY=..."},
      {{"--sweep", "Geometry/Final Angle=10:80", "x.cat"}, "--sweep takes SECTION/KEY=FROM:TO:STEP"},
      {{"--sweep", "Geometry/Final Angle=10:80:x", "x.cat"}, "--sweep takes"},
      {{"--sweep", "Geometry/Final Angle=10:80:0", "x.cat"}, "STEP must lead from FROM to TO"},
      {{"--sweep", "Geometry/Final Angle=10:80:-1", "x.cat"}, "STEP must lead from FROM to TO"},
      {{"--maximise", "range", "--vary", "Geometry/Final Angle=80:10", "x.cat"},
       "LO must be below HI"},
      {{"--maximise", "range", "x.cat"}, "a search needs --vary"},
      {{"--vary", "Geometry/Final Angle=10:80", "x.cat"}, "--vary needs --maximise"},
      {{"--target", "range", "--vary", "Geometry/Final Angle=10:80", "x.cat"},
       "--target takes KEY=NUMBER"},
      {{"--summary", "--csv=firing", "x.cat"}, "choose one of"},
      {{"--pendulum", "2:0.5:10:15", "--bifilar", "2:0.5:0.1:0.1:1:10:15", "x.cat"},
       "choose one of --pendulum and --bifilar"},
      {{"--pendulum", "2:0.5:10:15", "--format=json", "x.cat"}, "--format=json applies to"},
      {{"--pendulum", "2:0.5:10:15", "--converged", "x.cat"}, "--converged applies to"},
      {{"--sweep", "Geometry/Final Angle=1:2:1", "--sweep", "Geometry/Final Angle=1:2:1", "x.cat"},
       "option --sweep given twice"},
      {{"--format=json", "--csv=flight", "x.cat"}, "--format=json applies to"},
      {{"--converged", "x.cat"}, "--converged applies to --summary, --sweep and the searches"},
      {{"--converged", "--csv=flight", "x.cat"}, "--converged applies to"},
      {{"--summary"}, "no catapult file given"},
      {{"a.cat", "b.cat"}, "one catapult file at a time"},
      {{"--spread", "0", "x.cat"}, "--spread takes a count of throws from 1"},
      {{"--spread", "1e3", "x.cat"}, "--spread takes a count of throws from 1"},
      {{"--spread", "10", "--spread", "10", "x.cat"}, "option --spread given twice"},
      {{"--spread", "10", "--tolerance", "Geometry/Final Angle=0", "x.cat"},
       "--tolerance takes SECTION/KEY=SD or SECTION/KEY=\u00b1HALFWIDTH, a number above 0"},
      {{"--spread", "10", "--tolerance", "Geometry/Final Angle=\u00b1x", "x.cat"},
       "--tolerance takes"},
      // Beyond a double: --set refuses such a number too.
      {{"--spread", "10", "--tolerance", "Geometry/Final Angle=1e4000", "x.cat"},
       "a number above 0 that a catapult file holds, not 'Geometry/Final Angle=1e4000'"},
      {{"--spread", "10", "--tolerance", "Geometry/Final Angle=+-2e308", "x.cat"},
       "a number above 0 that a catapult file holds"},
      {{"--spread", "10", "--seed", "-1", "x.cat"}, "--seed takes a whole number"},
      {{"--spread", "10", "--target", "apex=1:2", "x.cat"}, "--target takes range=CENTRE:HALFWIDTH"},
      {{"--spread", "10", "--target", "range=1:-2", "x.cat"}, "--target takes range=CENTRE"},
      {{"--spread", "10", "--summary", "x.cat"}, "--spread goes with --most-reliable and --chart only"},
      {{"--tolerance", "Geometry/Final Angle=1", "x.cat"}, "--tolerance needs --spread"},
      {{"--seed", "3", "--sensitivity", "x.cat"}, "--seed needs --spread, --most-reliable or --chart"},
      {{"--target", "range=1:2", "x.cat"}, "--target range=CENTRE:HALFWIDTH needs --spread"},
      {{"--most-reliable", "--tolerance", "Geometry/Final Angle=1", "--target", "range=1:2",
        "x.cat"},
       "--most-reliable needs --vary"},
      {{"--most-reliable", "--vary", "Geometry/Final Angle=1:2", "--tolerance",
        "Geometry/Final Angle=1", "x.cat"},
       "--most-reliable needs --target range=CENTRE:HALFWIDTH"},
      {{"--most-reliable", "--vary", "Geometry/Final Angle=1:2", "--target", "range=1:2", "x.cat"},
       "--most-reliable needs at least one --tolerance"},
      {{"--shard", "1/2", "--summary", "x.cat"}, "--shard needs --spread, --sweep or --chart"},
      {{"--shard", "1/2", "--maximise", "range", "--vary", "Geometry/Final Angle=1:2", "x.cat"},
       "--shard needs --spread, --sweep or --chart"},
      {{"--shard", "1/2", "--chart", "--across", "Geometry/Projectile Mass=1:2:1", "--targets",
        "range=5:10:1", "--vary", "Geometry/Final Angle=10:80", "--format=json", "x.cat"},
       "a shard prints CSV rows"},
      {{"--shard", "3/2", "--spread", "5", "x.cat"}, "--shard takes K/N with 1 <= K <= N"},
      {{"--shard", "0/2", "--spread", "5", "x.cat"}, "--shard takes K/N"},
      {{"--shard", "1/2", "--spread", "5", "--format=json", "x.cat"}, "a shard prints CSV rows"},
      {{"--format=csv", "--summary", "x.cat"}, "--format=csv applies to --spread, --merge, --chart and --film"},
      {{"--threads", "0", "x.cat"}, "--threads takes a count from 1 to 4096, not '0'"},
      {{"--merge"}, "--merge needs the shards' CSV files"},
      {{"--as-animated", "--summary", "x.cat"}, "--as-animated applies to --spread"},
      {{"--merge", "--spread", "4", "a.csv"}, "--spread goes with --most-reliable and --chart only"},
      {{"--chart", "--targets", "rng=5:10:1", "x.cat"},
       "--targets has two keys, range (range=FROM:TO:STEP, from the release point on the "
       "ground) and distance (distance=FROM:TO:STEP, as --from and the event's options say), "
       "not 'rng'"},
      {{"--chart", "--targets", "5:10:1", "x.cat"}, "--targets has two keys, range"},
      {{"\u2014spread", "10", "x.cat"},
       "unknown option '\u2014spread', typed with a typographic dash: did you mean --spread?"},
      {{"\u2013\u2013summary", "x.cat"}, "did you mean --summary?"},
      {{"\u2014bogus", "x.cat"}, "unknown option '\u2014bogus'"},
      {{"--maximise", "range", "--vary", "Geometry/Final Angle=1:1e4000", "x.cat"},
       "--vary: 'Geometry/Final Angle=1:1e4000' has a bound beyond the largest number a value "
       "holds (about 1.8e308)"},
      {{"--chart", "--across", "Geometry/Projectile Mass=-1e4000:1:1", "x.cat"},
       "--across: 'Geometry/Projectile Mass=-1e4000:1:1' has a bound beyond"},
  };
  for (const TCase& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.Args, error)) << c.Said;
    EXPECT_NE(error.find(c.Said), std::string::npos) << error;
  }
}

// A known option's wrong value is said in its one line; a command line that
// is wrong as a whole gets the usage text as well.
TEST(RunOptions, TheUsageFollowsOnlyWhereItHelps) {
  struct TCase {
    std::initializer_list<std::string_view> Args;
    bool UsageHelps;
  };
  const TCase cases[] = {
      {{"--chart", "--targets", "rng=5:10:1", "x.cat"}, false},
      {{"--format=xml", "x.cat"}, false},
      {{"\u2014spread", "10", "x.cat"}, false},
      {{"--bogus", "x.cat"}, true},
      {{"--format=json", "--bogus", "x.cat"}, true},
      {{"a.cat", "b.cat"}, true},
      {{"x.cat", "--set"}, true},
  };
  for (const TCase& c : cases) {
    const std::vector<std::string_view> list(c.Args);
    TRunOptionsError error;
    EXPECT_FALSE(ParseRunOptions(list, error));
    EXPECT_EQ(error.UsageHelps, c.UsageHelps) << error.Text;
  }
  // Behind "--" it is a file's name like any other.
  EXPECT_EQ(Accepted({"--", "\u2014spread"}).File, "\u2014spread");
}

}  // namespace
}  // namespace velmora
