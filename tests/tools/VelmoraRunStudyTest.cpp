// velmora-run's studies end to end: a spread as text, JSON and CSV, the same
// on one thread and on all; shards of a spread, a sweep and a setting chart
// merged in any order into exactly what the unsharded run prints, and
// shards that do not make one study refused; the range's sensitivities, the
// most reliable setting and the setting chart as the library has them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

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

// The options shared by the spread tests, ending in a space so that more options or the file can
// follow directly. SampleStudy() states the same tolerances and seed for the library, and the
// tests repeat the 400 throws and the zone of 16 and 0.2, so a change here has to be made there as
// well.
const std::string kSpread =
    "--spread 400 --tolerance 'Geometry/Final Angle=0.5' --tolerance 'General/Gravity=+-0.05' "
    "--seed 11 --target range=16:0.2 ";

// Single quotes keep the spaces in a path or key from splitting it into several arguments; the
// path itself must hold no single quote.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A study's shard files, written to a folder of this process's own.
class TShardFolder {
 public:
  // The process id keeps test programs that run side by side out of each other's files. Within one
  // process the path is the same for each instance, so two must not be alive at once: the first
  // one destroyed would delete the other's shards.
  TShardFolder()
      : Folder(std::filesystem::temp_directory_path() /
               ("velmora-shards-" + std::to_string(getpid()))) {
    // A folder that already exists is no error here, so the next test of the process can use the
    // same path again.
    std::filesystem::create_directories(Folder);
  }
  // The paths handed out by Write() end with this object, so the folder has to outlive the last
  // merge that reads them.
  ~TShardFolder() { std::filesystem::remove_all(Folder); }

  // Writing a name a second time replaces the file's content, so files that are merged together
  // need names of their own.
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = (Folder / name).string();
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before velmora-run is started on it. Binary mode keeps the bytes as they were
    // printed, which the byte-for-byte comparisons rest on.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

 private:
  std::filesystem::path Folder;
};

// Shards 1 to count of the study, each run as its own velmora-run and
// written to the folder: their paths, by shard.
std::vector<std::string> ShardFiles(const TShardFolder& folder, const std::string& study,
                                    uint32_t count) {
  std::vector<std::string> paths;
  for (uint32_t k = 1; k <= count; ++k) {
    const std::string shard = std::to_string(k) + "/" + std::to_string(count);
    const TRunResult run = VelmoraRun("--shard " + shard + " " + study);
    // An EXPECT, since gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. After a failure the remaining shards are still run and written.
    EXPECT_EQ(run.status, 0) << shard << ": " << run.err;
    // The count is part of the name, so that the cases of one test, cut into 4, 7, 3 and 2 shards,
    // do not overwrite each other's files in the shared folder.
    paths.push_back(folder.Write("shard-" + std::to_string(k) + "-of-" + std::to_string(count) +
                                     ".csv",
                                 run.out));
  }
  return paths;
}

// The paths quoted for the shell, in an order of their own (the same in
// every run) that is not the shards' (unless there is one).
std::string Shuffled(std::vector<std::string> paths) {
  // The generator starts from a fixed seed, so a failing order comes back when the test is run
  // again.
  std::shuffle(paths.begin(), paths.end(), std::mt19937(7));
  // Sorted paths stand for shard order as long as the numbers have one digit. From ten shards on,
  // "shard-10" would sort before "shard-2", and this check would no longer recognise the shards'
  // own order.
  if (paths.size() > 1 && std::is_sorted(paths.begin(), paths.end()))
    std::reverse(paths.begin(), paths.end());
  // Each path brings its own leading space, so the result can be put straight after "--merge".
  std::string args;
  for (const std::string& p : paths) args += " " + Quoted(p);
  return args;
}

// The lines of a text after its first two (a shard's head and CSV header), but
// for the line that closes a shard.
size_t RowsOf(const std::string& shard) {
  const bool closed = shard.find("\n# velmora-run rows ") != std::string::npos;
  return static_cast<size_t>(std::max<std::ptrdiff_t>(
      std::count(shard.begin(), shard.end(), '\n') - 2 - closed, 0));
}

// A shard without the line that closes it, as earlier versions wrote it: an
// edited row there is left to the checks of its kind of study.
std::string Unclosed(const std::string& shard) {
  return shard.substr(0, shard.rfind("# velmora-run rows "));
}

// The library's side of kSpread: the same catapult, tolerances and seed. The number of throws and
// the landing zone are not part of it, so the callers pass them along.
TSpreadStudy SampleStudy() {
  TSpreadStudy study;
  study.Text = ReadAll(Sample("Sample.cat"));
  // The two kinds match the two ways of writing a tolerance in kSpread: a plain 0.5 is a normal
  // one, "+-0.05" a uniform one. Their order matters too, as it is the order of the columns in the
  // spread's CSV.
  study.Tolerances = {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L},
                      {{"General", "Gravity"}, TToleranceKind::Uniform, 0.05L}};
  study.Seed = 11;
  return study;
}

// The expected text is computed by calling the library in this process and compared as a whole
// with what the program prints, so a difference in a single digit fails.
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

  // One thread against the default number: a result that depended on which throw finishes first
  // would differ here.
  const TRunResult alone =
      VelmoraRun(kSpread + "--threads 1 --format=json " + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(alone.out, json.out);
  const TRunResult text = VelmoraRun(kSpread + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(text.out, SpreadText(expected, 11, 0));
  // Another seed has to change the output; if it did not, the equalities above would hold even for
  // a program that ignored the seed.
  const TRunResult reseeded =
      VelmoraRun(kSpread + "--seed 12 --format=json " + Quoted(Sample("Sample.cat")));
  EXPECT_NE(reseeded.out, json.out);

  // Setting the thrower is the library's counterpart of --as-animated; everything else in the
  // study stays the same.
  TSpreadStudy animated = SampleStudy();
  animated.Thrower = SpecifiedSummary;
  // The loop below appends, so without this the statistics would cover 800 throws, half of them by
  // the other thrower.
  outcomes.clear();
  for (const TSpreadThrow& t : SpreadThrows(animated, 400)) outcomes.push_back(OutcomesOf(t));
  const TRunResult asAnimated =
      VelmoraRun(kSpread + "--as-animated --format=json " + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(asAnimated.out, SpreadJson(SpreadStatisticsOf(outcomes, TLandingZone{16, 0.2L}), 11, 0));
  // Shows that the option has an effect: were both kinds of throw to print the same, the
  // comparison above could not tell whether it was obeyed.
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
  // The one shard of a spread with a unit system that is none, and shard 3
  // with a range that no output could show.
  const std::string third = ReadAll(shards[2]);
  std::string units = VelmoraRun(kSpread + "--shard 1/1 " + file).out;
  units.replace(units.find("\"units\":0"), 9, "\"units\":7");
  const std::string noUnits = folder.Write("units.csv", units);
  std::string nan = Unclosed(third);
  const size_t row = nan.find('\n', nan.find('\n') + 1) + 1;
  const std::string header = nan.substr(nan.find('\n') + 1, row - nan.find('\n') - 1);
  size_t field = row;
  for (size_t c = std::count(header.begin(), header.begin() + header.find(",range,") + 1, ',');
       c > 0; --c)
    field = nan.find(',', field) + 1;
  nan.replace(field, nan.find(',', field) - field, "nan");
  const std::string notANumber = folder.Write("nan.csv", nan);
  const TCase refused[] = {
      {Quoted(shards[0]) + " " + Quoted(shards[1]), "shard 3/3 is missing"},
      {Quoted(shards[0]) + " " + Quoted(shards[0]) + " " + Quoted(shards[1]), "shard 1 given twice"},
      {Quoted(shards[0]) + " " + Quoted(shards[1]) + " " + Quoted(other), "of another study"},
      {Quoted(noUnits), "units.csv is no shard of a spread"},
      {Quoted(shards[0]) + " " + Quoted(shards[1]) + " " + Quoted(notANumber),
       "nan.csv, line 3: no throw of this shard"},
      {Quoted(Sample("Sample.cat")), "is no shard of a spread"},
      {Quoted(shards[0] + ".none"), "cannot read"},
  };
  for (const TCase& c : refused) {
    const TRunResult run = VelmoraRun("--merge " + c.Args);
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err;
  }
}

TEST(VelmoraRunSpread, ShardsWithTheFirstLineOfEarlierVersionsStillMerge) {
  // Before the catapult's fingerprint, the tolerances and the kind of
  // throw were written, the first line held the rest alone.
  const TShardFolder folder;
  const std::string file = Quoted(Sample("Sample.cat"));
  std::string merged;
  for (int k = 1; k <= 2; ++k) {
    const std::string shard = VelmoraRun(kSpread + "--shard " + std::to_string(k) + "/2 " + file).out;
    // Written out by hand, so it has to follow kSpread: seed 11, 400 throws, and the zone as the
    // two strings "16" and "0.2".
    const std::string head = "# velmora-run spread {\"seed\":11,\"shard\":[" + std::to_string(k) +
                             ",2],\"throws\":400,\"units\":0,\"zone\":[\"16\",\"0.2\"]}\n";
    ASSERT_TRUE(shard.starts_with("# velmora-run spread {")) << shard.substr(0, 100);
    // Swaps the first line alone: what follows the first newline, the CSV header and the rows, is
    // kept. Each shard is put in front of those before it, so shard 2 is given ahead of shard 1.
    merged = " " + Quoted(folder.Write("old" + std::to_string(k) + ".csv",
                                       head + shard.substr(shard.find('\n') + 1))) + merged;
  }
  for (const char* format : {"text", "json", "csv"}) {
    const std::string f = std::string(" --format=") + format + " ";
    const TRunResult parts = VelmoraRun("--merge" + f + merged);
    ASSERT_EQ(parts.status, 0) << parts.err;
    EXPECT_EQ(parts.out, VelmoraRun(kSpread + f + file).out) << format;
  }
}

// Only a regular file of a shard's size is read: a named pipe, a device that
// never ends and a file beyond the limit are refused at once, unread.
TEST(VelmoraRunMerge, ReadsOnlyRegularFilesWithinTheLimit) {
  const TShardFolder folder;
  const std::string pipe = folder.Write("pipe.csv", "");
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string huge = folder.Write("huge.csv", "");
  std::filesystem::resize_file(huge, (uintmax_t{16} << 30) + 1);  // sparse: no disk taken
  const std::pair<std::string, std::string> refused[] = {
      {pipe, "cannot read " + pipe + ": it is a named pipe, not a file"},
      {"/dev/zero", "cannot read /dev/zero: it is a device, not a file"},
      {huge, "cannot read " + huge + ": it is beyond the size limit of 17179869184 bytes"},
  };
  for (const auto& [file, said] : refused) {
    const TRunResult run = VelmoraRun("--merge " + Quoted(file));
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmora-run: " + said + "\n");
  }
}

// Ctrl-C in a long sweep: the rows written are whole, standard error says
// the output is unfinished, and the exit status is a shell's for SIGINT.
TEST(VelmoraRunSweep, CtrlCEndsALongSweepAfterAWholeRowAndSaysSo) {
  const TShardFolder folder;
  const std::string out = folder.Write("out.csv", ""), err = folder.Write("err.txt", "");
  const std::string sample = Sample("Sample.cat");
  const pid_t run = fork();
  if (run == 0) {
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
      _exit(127);
    execl(VELMORA_RUN, VELMORA_RUN, "--sweep", "Geometry/Final Angle=10:80:0.0001", sample.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Some rows out first, so the sweep is under way.
  for (int wait = 0; wait < 600 && std::filesystem::file_size(out) < 2000; ++wait)
    usleep(50000);
  ASSERT_GE(std::filesystem::file_size(out), 2000u) << ReadAll(err);
  kill(run, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(run, &status, 0), run);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string rows = ReadAll(out), said = ReadAll(err);
  ASSERT_TRUE(rows.ends_with('\n'));
  const size_t written = std::count(rows.begin(), rows.end(), '\n') - 1;
  EXPECT_EQ(said, "velmora-run: interrupted after " + std::to_string(written) +
                      " of 700001 rows; the output is unfinished\n");
  const std::string header = rows.substr(0, rows.find('\n'));
  const auto fields = std::count(header.begin(), header.end(), ',');
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), fields) << line;
}

TEST(VelmoraRunSweep, ShardsMergeIntoTheUnshardedCsvByteForByte) {
  const TShardFolder folder;
  // Values is the number of rows that the unsharded sweep prints below its header, including rows
  // that are empty or hold an error.
  struct TCase {
    std::string Sweep;
    uint32_t Shards;
    size_t Values;
  };
  // The counts follow from FROM:TO:STEP with both ends included: 20:70:5 gives 50 / 5 + 1 = 11
  // values. In the last case the steps run 1e308, 1.1e309 and so on to 9.1e309, ten values, as the
  // next would pass 1e310.
  const TCase cases[] = {
      {"--sweep 'Geometry/Final Angle=20:70:5'", 4, 11},
      // More shards than values: the last ones hold none.
      {"--converged --sweep 'Geometry/Projectile Mass=0.5:1.5:0.25'", 7, 5},
      // Throws that never land: rows of empty fields.
      {"--sweep 'General/Gravity=-2:8:2'", 3, 6},
      // Throws that fail: rows with their error.
      {"--sweep 'Geometry/Final Angle=1e308:1e310:1e309'", 2, 10},
  };
  const std::string file = " " + Quoted(Sample("Sample.cat"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Sweep);
    const TRunResult whole = VelmoraRun(c.Sweep + file);
    ASSERT_EQ(whole.status, 0) << whole.err;
    // The unsharded output has a CSV header but no shard head, so RowsOf takes off one line too
    // many. For 11 values there are 12 lines, RowsOf gives 10, and the 1 makes up for it.
    EXPECT_EQ(RowsOf(whole.out) + 1, c.Values);
    const std::vector<std::string> shards = ShardFiles(folder, c.Sweep + file, c.Shards);
    // The values are dealt out as evenly as possible, the first shards taking the remainder. 11
    // values in 4 shards make 3, 3, 3 and 2; 5 values in 7 shards make five of one row and two of
    // none.
    for (uint32_t k = 1; k <= c.Shards; ++k)
      EXPECT_EQ(RowsOf(ReadAll(shards[k - 1])), c.Values / c.Shards + (k <= c.Values % c.Shards))
          << "shard " << k;
    const TRunResult merged = VelmoraRun("--merge" + Shuffled(shards));
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, whole.out);
    // Text is the one format that may be named for a sweep, and it prints the same CSV; the next
    // test has json and csv refused.
    EXPECT_EQ(VelmoraRun("--format=text --merge" + Shuffled(shards)).out, whole.out);
  }
}

// A shard that went through Windows, its lines ended by CR LF, merges as
// it was written.
TEST(VelmoraRunSweep, ShardsWithWindowsLineEndingsMerge) {
  const TShardFolder folder;
  const std::string sweep = "--sweep 'Geometry/Final Angle=20:70:5' " + Quoted(Sample("Sample.cat"));
  const TRunResult whole = VelmoraRun(sweep);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::vector<std::string> shards = ShardFiles(folder, sweep, 3);
  std::string crlf;
  for (const char c : ReadAll(shards[1])) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::ofstream(shards[1], std::ios::binary | std::ios::trunc) << crlf;
  const TRunResult merged = VelmoraRun("--merge" + Shuffled(shards));
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, whole.out);
}

TEST(VelmoraRunSweep, ShardsThatAreNotOneWholeSweepAreRefused) {
  const TShardFolder folder;
  const std::string sweep = "--sweep 'Geometry/Final Angle=20:70:5' ";
  const std::string file = Quoted(Sample("Sample.cat"));
  const std::vector<std::string> s = ShardFiles(folder, sweep + file, 3);
  auto other = [&](const std::string& name, const std::string& study) {
    const TRunResult run = VelmoraRun("--shard 3/3 " + study);
    EXPECT_EQ(run.status, 0) << run.err;
    return Quoted(folder.Write(name, run.out));
  };
  const std::string one = Quoted(s[0]), two = Quoted(s[1]);
  const std::string shard3 = ReadAll(s[2]);
  const std::string cut = Quoted(folder.Write("cut.csv", shard3.substr(0, shard3.size() - 40)));
  // A digit of the first row's last number changed after the shard was written.
  std::string editedText = shard3;
  const size_t digit = editedText.find_last_of("0123456789", editedText.find('\n', editedText.find(
                                                                 '\n', editedText.find('\n') + 1) + 1));
  editedText[digit] = editedText[digit] == '1' ? '2' : '1';
  const std::string edited = Quoted(folder.Write("edited.csv", editedText));
  const std::string chart = other("chart.csv",
                                  "--chart --across 'Geometry/Projectile Mass=1:1:1' --targets "
                                  "range=10:10:1 --vary 'Geometry/Final Angle=10:85' " + file);
  struct TCase {
    std::string Args, Said;
  };
  const TCase refused[] = {
      {one + " " + two, "shard 3/3 is missing"},
      {one + " " + two + " " + two + " " + Quoted(s[2]), "shard 2 given twice"},
      // The same count of values from elsewhere, another catapult, the
      // converged throw.
      {one + " " + two + " " + other("from.csv", "--sweep 'Geometry/Final Angle=25:75:5' " + file),
       "from.csv is a shard of another study than"},
      {one + " " + two + " " + other("set.csv", sweep + "--set General/Gravity=9 " + file),
       "set.csv is a shard of another study than"},
      {one + " " + two + " " + other("conv.csv", sweep + "--converged " + file),
       "conv.csv is a shard of another study than"},
      {one + " " + two + " " + chart, "chart.csv is no shard of a sweep"},
      {one + " " + two + " " + cut, "cut.csv, line 5: no value of this shard"},
      {one + " " + two + " " + edited,
       "edited.csv, line 6: the shard's rows are not those it was written with"},
      {one + " " + two + " " + Quoted(std::filesystem::temp_directory_path().string()),
       "cannot read " + std::filesystem::temp_directory_path().string() + ": Is a directory"},
      {"--format=json " + one + " " + two + " " + Quoted(s[2]),
       "a sweep is printed as its CSV rows alone, without --format=json"},
      {"--format=csv " + one + " " + two + " " + Quoted(s[2]), "without --format=csv"},
  };
  for (const TCase& c : refused) {
    const TRunResult run = VelmoraRun("--merge " + c.Args);
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err << " (expected: " << c.Said << ")";
  }
}

// Five values across and 16 targets, 80 cells. --vary has to stay the last option, because a later
// test cuts the string there to put another range in its place.
const std::string kChart =
    "--chart --across 'Geometry/Projectile Mass=0.5:1.5:0.25' --targets range=5:20:1 "
    "--vary 'Geometry/Final Angle=10:85' ";

TEST(VelmoraRunChart, ShardsMergeIntoTheUnshardedCsvAndJsonByteForByte) {
  const TShardFolder folder;
  struct TCase {
    std::string Chart;
    uint32_t Shards;
  };
  const TCase cases[] = {
      {kChart, 3},
      {kChart + "--spread 20 --seed 4 --tolerance 'Geometry/Final Angle=0.5' "
                "--tolerance 'Geometry/Projectile Mass=+-0.01' ",
       4},
      // Six cells in eight shards: two hold none.
      {"--as-animated --chart --across 'Geometry/Projectile Mass=1:1.5:0.5' "
       "--targets range=10:12:1 --vary 'Geometry/Final Angle=10:85' ",
       8},
  };
  const std::string file = Quoted(Sample("Sample.cat"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Chart);
    const std::vector<std::string> shards = ShardFiles(folder, c.Chart + file, c.Shards);
    // Shards hold a row per cell, while the unsharded CSV has a row per target with the cells side
    // by side. The rows are therefore summed here and compared with the size of the JSON chart, 16
    // * 5 = 80 for kChart, not with the rows of the whole CSV.
    size_t rows = 0;
    for (const std::string& shard : shards) rows += RowsOf(ReadAll(shard));
    for (const char* format : {"text", "json", "csv"}) {
      const std::string f = std::string("--format=") + format + " ";
      const TRunResult whole = VelmoraRun(f + c.Chart + file);
      ASSERT_EQ(whole.status, 0) << whole.err;
      const TRunResult merged = VelmoraRun("--merge " + f + Shuffled(shards));
      ASSERT_EQ(merged.status, 0) << merged.err;
      EXPECT_EQ(merged.out, whole.out) << format;
      // Every cell is in exactly one shard.
      if (std::string(format) == "json") {
        const nlohmann::json j = nlohmann::json::parse(whole.out);
        EXPECT_EQ(rows, j["targets"].size() * j["across"]["values"].size());
      }
    }
  }
}

TEST(VelmoraRunChart, ShardsThatAreNotOneWholeChartAreRefused) {
  const TShardFolder folder;
  const std::string file = Quoted(Sample("Sample.cat"));
  const std::vector<std::string> s = ShardFiles(folder, kChart + file, 3);
  auto other = [&](const std::string& name, const std::string& study) {
    const TRunResult run = VelmoraRun("--shard 3/3 " + study + file);
    EXPECT_EQ(run.status, 0) << run.err;
    return Quoted(folder.Write(name, run.out));
  };
  const std::string one = Quoted(s[0]), two = Quoted(s[1]);
  // A cell's setting garbled, in the shard's third row (its line 5).
  std::string third = Unclosed(ReadAll(s[2]));
  size_t line5 = 0;
  for (int l = 0; l < 4; ++l) line5 = third.find('\n', line5) + 1;
  const size_t settings = third.find(',', third.find(',', third.find(',', line5) + 1) + 1) + 1;
  third.insert(settings, "x");
  const std::string garbled = Quoted(folder.Write("garbled.csv", third));
  std::string units = VelmoraRun("--shard 1/1 " + kChart + file).out;
  units.replace(units.find("\"units\":0"), 9, "\"units\":-1");
  const std::string noUnits = Quoted(folder.Write("units.csv", units));
  struct TCase {
    std::string Args, Said;
  };
  const TCase refused[] = {
      {one + " " + two, "shard 3/3 is missing"},
      {one + " " + one + " " + two, "shard 1 given twice"},
      {one + " " + two + " " +
           other("vary.csv", kChart.substr(0, kChart.find("--vary")) +
                                 "--vary 'Geometry/Final Angle=10:80' "),
       "vary.csv is a shard of another study than"},
      {one + " " + two + " " +
           other("miss.csv", kChart + "--spread 5 --tolerance 'Geometry/Final Angle=0.5' "),
       "miss.csv is a shard of another study than"},
      {one + " " + two + " " + other("animated.csv", kChart + "--as-animated "),
       "animated.csv is a shard of another study than"},
      {one + " " + two + " " + garbled, "garbled.csv, line 5: no cell of this shard"},
      {noUnits, "units.csv is no shard of a setting chart"},
      {Quoted(Sample("Sample.cat")) + " " + one, "is no shard of a spread, a sweep or a setting chart"},
  };
  for (const TCase& c : refused) {
    const TRunResult run = VelmoraRun("--merge " + c.Args);
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err << " (expected: " << c.Said << ")";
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
  // getline drops the newline that SpreadCsvRow includes, so it is put back for the comparison.
  // With more rows than throws, at() throws an exception instead of reading past the end.
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_EQ(line + "\n", SpreadCsvRow(throws.at(count), 2));
  // Catches too few rows, which the loop by itself would let pass.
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

  // A zone beyond every throw: no value is more reliable than another.
  const TRunResult missed = VelmoraRun(
      "--most-reliable --vary 'Geometry/Final Angle=40:50' --target range=1000:0.1 --spread 20 "
      "--tolerance 'Geometry/Final Angle=0.5' " + Quoted(Sample("Sample.cat")));
  EXPECT_EQ(missed.status, 1);
  EXPECT_EQ(missed.err, "velmora-run: no value of Geometry/Final Angle in 40:50 lands in the zone in "
                        "any of its throws\n");

  // Statistics that rest on throws that failed are printed, and fail.
  const TRunResult overflow = VelmoraRun(
      "--spread 3 --tolerance 'Geometry/Final Angle=1' --set 'General/Air Drag Coef=1e300' " +
      Quoted(Sample("Sample.cat")));
  EXPECT_EQ(overflow.status, 1);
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
  // The command line above in the library's terms, field by field; the two have to be changed
  // together.
  TSettingChartStudy study;
  study.Text = SampleStudy().Text;
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = SweepValues(0.5L, 1.5L, 0.25L);
  study.Targets = SweepValues(5, 20, 1);
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  EXPECT_EQ(csv.out, SettingChartCsv(MakeSettingChart(study), study));
  // The header's values are written in their shortest form, 1 and not 1.00, under the column name
  // "target".
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "target,0.5,0.75,1,1.25,1.5");

  const TRunResult json = VelmoraRun(chart + "--threads 1 --format=json " + Quoted(Sample("Sample.cat")));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, SettingChartJson(MakeSettingChart(study), study, 0));
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["across"]["key"], "Geometry/Projectile Mass");
  EXPECT_EQ(parsed["vary"]["key"], "Geometry/Final Angle");
  // Targets 5 to 20 in steps of 1 make 16 rows of cells, each with the 5 values from 0.5 to 1.5.
  ASSERT_EQ(parsed["targets"].size(), 16u);
  ASSERT_EQ(parsed["cells"].size(), 16u);
  EXPECT_EQ(parsed["cells"][0].size(), 5u);

  struct TCase {
    std::string Args, Error;
  };
  // The limits are checked separately: 0.5:1.5:1e-7 asks for 10000001 values and 5:20:1e-6 for
  // 15000001, each too many by itself. In the last case 1001 values and 1501 targets are both
  // allowed, but their product, 1502501 cells, is not. The lower-case key shows that the two keys
  // are compared without regard to case.
  const TCase refused[] = {
      {"--chart --targets range=5:20:1 --vary 'Geometry/Final Angle=10:85'", "--chart needs"},
      {"--across 'Geometry/Projectile Mass=1:2:1' --summary", "--across and --targets need --chart"},
      {chart + "--targets range=5:1:1", "--targets given twice"},
      {"--chart --across 'Geometry/Projectile Mass=1:2:1' --targets range=5:20:-1 "
       "--vary 'Geometry/Final Angle=10:85'", "--targets takes range=FROM:TO:STEP"},
      {"--chart --across 'Geometry/Projectile Mas=1:2:1' --targets range=5:20:1 "
       "--vary 'Geometry/Final Angle=10:85'", "--across: no catapult key"},
      // The set value would overwrite the value across in every cell.
      {"--chart --across 'Geometry/Final Angle=30:60:10' --targets range=5:20:1 "
       "--vary 'Geometry/Final Angle=10:85'",
       "--across and --vary name the same key, Geometry/Final Angle"},
      {"--chart --across 'geometry/final angle=30:60:10' --targets range=5:20:1 "
       "--vary 'Geometry/Final Angle=10:85'",
       "--across and --vary name the same key, Geometry/Final Angle"},
      // Each count too great is said by the option that asked for it.
      {"--chart --across 'Geometry/Projectile Mass=0.5:1.5:1e-7' --targets range=5:20:1 "
       "--vary 'Geometry/Final Angle=10:85'",
       "--across: more than 100000 values"},
      {"--chart --across 'Geometry/Projectile Mass=0.5:1.5:0.25' --targets range=5:20:1e-6 "
       "--vary 'Geometry/Final Angle=10:85'",
       "--targets: more than 100000 values"},
      {"--chart --across 'Geometry/Projectile Mass=0.5:1.5:0.001' --targets range=5:20:0.01 "
       "--vary 'Geometry/Final Angle=10:85'",
       "--chart: more than 100000 cells"},
  };
  for (const TCase& c : refused) {
    const TRunResult run = VelmoraRun(c.Args + " " + Quoted(Sample("Sample.cat")));
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_NE(run.err.find(c.Error), std::string::npos) << run.err;
  }
}

}  // namespace
