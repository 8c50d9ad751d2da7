// velmora-run as a scripting tool, end to end: the summary as lines and as
// JSON, the samples as CSV, --set, sweeps and searches, standard input and
// write errors. What it prints is read back and compared with the engine's
// own values, bit for bit, from the same load and throw in this process.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ConvergedThrow.h"
#include "IniFile.h"
#include "KeySweep.h"
#include "NumberText.h"
#include "SilentWindow.h"
#include "ThrowSummary.h"
#include "VelmoraRunProcess.h"

namespace {

using namespace velmora;
using namespace velmora_run_test;

// JSON whose numbers read back as 80-bit values.
using TJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                   std::uint64_t, long double>;

// from_chars takes no notice of the locale and skips no leading blanks, and the pointer check
// demands that the whole text is used up, so an empty cell or a trailing character fails. It is
// EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a value; after a
// failure the caller still gets a number.
long double ReadBack(std::string_view text) {
  long double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
  return value;
}

// The same value to the last bit, sign of zero included.
void ExpectSameBits(long double actual, long double expected, const std::string& what) {
  // 0 == -0 holds, so the sign is compared separately. A NaN on either side fails, since it equals
  // nothing.
  EXPECT_TRUE(actual == expected && std::signbit(actual) == std::signbit(expected))
      << what << ": " << ShortestText(actual) << " vs " << ShortestText(expected);
}

// Cuts the text at each separator and keeps empty cells, which the CSV tests need to match cells
// with their header.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) parts.push_back(part);
  // getline yields nothing after a final separator, so the last empty cell is added by hand:
  // "1,2," gives "1", "2" and "". An empty text gives no parts at all.
  if (!text.empty() && text.back() == by) parts.push_back("");
  return parts;
}

// Split turns "a\nb\n" into "a", "b" and "". The last one stands for the final line end and is
// dropped; blank lines elsewhere stay and count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The file loaded and thrown in this process, as velmora-run does it.
struct TWindowThrow {
  // The window must be loaded before Fire, because the throw is made from the loaded page. The
  // reference that Catapult() gives points into Window, so the TWindowThrow has to outlive it.
  explicit TWindowThrow(const std::string& path) : Window(std::make_unique<TSilentWindow>('.')) {
    Window->Load(path, TIniReader::FromFile(path));
    Listing = Window->Fire();
  }
  const TCatapult& Catapult() const { return Window->Session.Catapult(); }
  std::unique_ptr<TSilentWindow> Window;
  TThrowListing Listing;
};

const char* const kSamples[] = {"Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"};

TEST(VelmoraRunCsv, EverySampleGivesTheEnginesSamplesBitForBit) {
  // The order of these names matters: name f is matched below with the f-th number of a sample
  // record as well as with the f-th column.
  const std::vector<std::string> fireNames = {
      "Time",  "Angle",    "AngVel",   "ProjX",        "ProjXRate",   "ProjY",     "ProjYRate",
      "AngVelChange", "ForcePtX", "ForcePtY", "SpringLength", "SpringAngle", "ForceAngle"};
  const std::vector<std::string> flightNames = {"Time", "X", "VX", "Y", "VY"};
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const TWindowThrow engine(Sample(name));
    const TCatapult& c = engine.Catapult();
    for (const bool firing : {true, false}) {
      // The two calls also cover both spellings of an option's argument, joined by "=" and given
      // as the next word.
      const TRunResult run = VelmoraRun(std::string(firing ? "--csv=firing " : "--csv flight ") +
                                        Sample(name));
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> lines = Lines(run.out);
      const std::vector<std::string>& names = firing ? fireNames : flightNames;
      std::vector<std::string> header = {"i"};
      header.insert(header.end(), names.begin(), names.end());
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(Split(lines[0], ','), header);
      const int32_t count = firing ? c.FireCount : c.FlightCount;
      // One line for each sample and one for the header. This is an ASSERT because the loop below
      // indexes lines up to count.
      ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 1);
      // Samples are counted from 1 and lines[0] is the header, so sample i stands in lines[i]
      // without any shift.
      for (int32_t i = 1; i <= count; ++i) {
        const std::vector<std::string> cells = Split(lines[i], ',');
        ASSERT_EQ(cells.size(), header.size());
        EXPECT_EQ(cells[0], std::to_string(i));
        // The record is read as a row of long doubles that starts at Time. This holds while its
        // fields lie one after another in the order of the names above; a field inserted or moved
        // in the record needs the same change in the list.
        const long double* fields =
            firing ? &c.FireSamples[i].Time : &c.FlightSamples[i].Time;  // the records' order
        // Cell 0 holds the sample's number, so field f is in cell f + 1.
        for (size_t f = 0; f < names.size(); ++f)
          ExpectSameBits(ReadBack(cells[f + 1]), fields[f], names[f] + " of " + std::to_string(i));
      }
    }
  }
}

TEST(VelmoraRunSummary, JsonHoldsExactlyTheKeysWithTheEnginesValues) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const TWindowThrow engine(Sample(name));
    const TThrowSummary expected = AnalyseThrow(engine.Catapult(), engine.Window->Values);
    const TRunResult run = VelmoraRun("--summary --format=json " + Sample(name));
    ASSERT_EQ(run.status, 0) << run.err;
    const TJson json = TJson::parse(run.out);
    ASSERT_TRUE(json.is_object());
    std::set<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.insert(key);
    std::set<std::string> wanted = {"length_unit", "mass_unit", "force_unit"};
    for (const TSummaryKey& k : kSummaryKeys) wanted.insert(std::string(k.Name));
    // Comparing whole sets catches a key too many as well as one missing. The three unit keys are
    // added by hand because kSummaryKeys does not list them.
    EXPECT_EQ(keys, wanted);
    EXPECT_TRUE(json["landed"].is_boolean());
    EXPECT_EQ(json["landed"].get<bool>(), expected.Landed);
    for (const TSummaryValue& v : SummaryValues(expected)) {
      // Values without a number are passed over here; landed was already compared above as a
      // boolean.
      if (!v.Number) continue;
      ASSERT_TRUE(json[std::string(v.Name)].is_number()) << v.Name;
      ExpectSameBits(json[std::string(v.Name)].get<long double>(), *v.Number, std::string(v.Name));
    }
    EXPECT_EQ(json["length_unit"], "m");
    EXPECT_EQ(json["force_unit"], "Newtons");
  }
}

TEST(VelmoraRunSummary, AFlightThatEndsInTheAirHasNoLandingKeys) {
  // The bad key comes last of three, after two good ones, and still stops the whole run: status 2,
  // with the bad key named as the one message.
  const TRunResult run = VelmoraRun(
      "--format=json --set 'Simulator/Flight Max Secs=1' --set General/Gravity=1 --set "
      "Generals/Unitstype=0 " + Sample("Sample.cat"));
  // A misspelt section is no key of a catapult file.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velmora-run: --set: no catapult key Generals/Unitstype\n");

  // The same throw with the section spelt rightly. Weak gravity keeps the projectile up longer
  // than the one second of flight allowed, so the flight ends before it lands. Units type 2 is
  // what makes the units below ft and lb.
  const TRunResult air = VelmoraRun(
      "--format=json --set 'Simulator/Flight Max Secs=1' --set General/Gravity=1 --set "
      "General/Unitstype=2 " + Sample("Sample.cat"));
  ASSERT_EQ(air.status, 0) << air.err;
  const TJson json = TJson::parse(air.out);
  // The key landed stays and says false, while numbers that need a landing are left out
  // altogether, not given as null or zero.
  EXPECT_EQ(json["landed"], false);
  for (const char* absent : {"landing_time", "landing_x", "range", "flight_time", "impact_speed",
                             "impact_angle_deg", "range_change_at_double_rate"})
    EXPECT_FALSE(json.contains(absent)) << absent;
  EXPECT_TRUE(json.contains("apex_height"));
  EXPECT_EQ(json["length_unit"], "ft");
  EXPECT_EQ(json["mass_unit"], "lb");
}

TEST(VelmoraRunSummary, TextIsAlignedKeyValueUnitLinesInTheKeysOrder) {
  const TRunResult run = VelmoraRun("--summary " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), kSummaryKeys.size());
  // Takes the column where the first line's value starts: the first blank after the key, then the
  // first character that is not blank. The other lines are held to that same column.
  const size_t valueColumn = lines[0].find_first_not_of(' ', lines[0].find(' '));
  const TWindowThrow engine(Sample("Sample.cat"));
  const TThrowSummary expected = AnalyseThrow(engine.Catapult(), engine.Window->Values);
  const std::vector<TSummaryValue> values = SummaryValues(expected);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string key, value, unit;
    // A line without a unit leaves unit empty, and the comparison below then asks for an empty
    // unit text as well.
    words >> key >> value >> unit;
    EXPECT_EQ(key, values[i].Name);
    EXPECT_EQ(lines[i].find_first_not_of(' ', key.size()), valueColumn) << lines[i];
    // Even the text form carries enough digits to read back to the very same long double.
    if (values[i].Number) ExpectSameBits(ReadBack(value), *values[i].Number, key);
    EXPECT_EQ(unit, UnitText(values[i].Unit, 0)) << lines[i];
  }
  EXPECT_NE(run.out.find("\nlanded                       true\n"), std::string::npos);
  EXPECT_NE(run.out.find(" m/sec\n"), std::string::npos);
  EXPECT_NE(run.out.find(" Newtons*m\n"), std::string::npos);
}

TEST(VelmoraRun, DashReadsTheCatapultFromStandardInput) {
  // The plain listing, the summary and the CSV are each tried, since all of them must be the same
  // whether the catapult comes from a path or from standard input.
  for (const char* options : {"", "--summary ", "--csv=flight "}) {
    SCOPED_TRACE(options);
    const TRunResult fromFile = VelmoraRun(options + Sample("SpringDown.cat"));
    // The shell does the redirection, so velmora-run sees just "-" and is never told the file's
    // name.
    const TRunResult fromInput = VelmoraRun(std::string(options) + "- < " + Sample("SpringDown.cat"));
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, fromFile.out);
  }
  // /dev/null gives an input with nothing in it, which is refused with status 2 instead of being
  // thrown as a catapult of defaults.
  const TRunResult empty = VelmoraRun("--strict - < /dev/null");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "velmora-run: standard input holds no catapult: no catapult key found\n");
}

TEST(VelmoraRun, AFailedWriteOnStandardOutputIsSaid) {
  for (const char* options : {"", "--summary ", "--csv=firing ", "--help ", "--sweep "
                              "'Geometry/Final Angle=40:50:10' "}) {
    SCOPED_TRACE(options);
    // /dev/full takes no data: writes to it fail as if the disk were full. Even a short output
    // such as the help must notice this, which means that errors met when the buffer is flushed
    // count too.
    const TRunResult run = VelmoraRun(options + Sample("Sample.cat") + " > /dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora-run: cannot write standard output: No space left on device\n");
  }
}

// A reader that stops reading: the write error is said, exit 1, not a
// silent death by SIGPIPE; a sweep ends there instead of throwing on.
TEST(VelmoraRun, AClosedPipeIsSaid) {
  const std::string sample = Sample("Sample.cat");
  // Far more than a pipe holds, so the reader is gone before the end.
  const char* const options[] = {
      "--set 'Simulator/Flight Return rate=1000' --set 'Simulator/Fire Return rate=100' ",
      "--csv=flight --set 'Simulator/Flight Return rate=1000' ",
      // A million rows: written as they come, ended by the first failed write.
      "--sweep 'Geometry/Final Angle=10:79.9:0.00007' ",
  };
  for (const char* option : options) {
    SCOPED_TRACE(option);
    // head leaves after 100 bytes. A pipeline's own status would be that of head, so
    // VelmoraRunInto has the shell store velmora-run's status in a file.
    const TRunResult run = VelmoraRunInto(option + sample, "head -c 100");
    // The reader got its full 100 bytes, so the write that failed came after output had begun.
    EXPECT_EQ(run.out.size(), 100u);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora-run: cannot write standard output: Broken pipe\n");
  }
}

// A sweep's rows come out as they are done, the first ones long before the
// last is thrown; the reader sees the header and the sweep's first rows.
TEST(VelmoraRun, ASweepWritesItsRowsAsTheyCome) {
  // The interval 10 to 79.9 in steps of 0.00007 makes nearly a million rows, so the three lines
  // wanted here cannot wait for the end of the sweep.
  const TRunResult run =
      VelmoraRunInto("--sweep 'Geometry/Final Angle=10:79.9:0.00007' " + Sample("Sample.cat"),
                     "head -n 3");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("value,", 0), 0u);
  EXPECT_EQ(lines[1].rfind("10,", 0), 0u);
  EXPECT_EQ(lines[2].rfind("10.00007,", 0), 0u) << lines[2];
  // head goes away after its third line, and the sweep then ends on the failed write with status
  // 1.
  EXPECT_EQ(run.status, 1);
}

// On a terminal a sweep counts its rows on standard error, and clears the
// line at its end; elsewhere standard error stays empty.
TEST(VelmoraRun, ASweepShowsItsProgressOnATerminal) {
  // From 10 to 80 in steps of 1 makes 71 rows, both ends included; the counts looked for below are
  // these 71.
  const std::string args = "--sweep 'Geometry/Final Angle=10:80:1' " + Sample("Sample.cat");
  const TRunResult plain = VelmoraRun(args);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  // script gives velmora-run a terminal; what it shows there comes out here.
  const std::string shown = ShellOutput("script -qec \"LC_ALL=C " VELMORA_RUN " " + args +
                                         " >/dev/null\" /dev/null");
  // The count starts at 0, before any row is done, and each carriage return puts the next count
  // over the one before.
  EXPECT_NE(shown.find("\rvelmora-run: 0 of 71 rows (0 %)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rvelmora-run: 71 of 71 rows (100 %)\r"), std::string::npos) << shown;
  // The blanks wipe the last count: "velmora-run: 71 of 71 rows (100 %)" is 34 characters long.
  // Another number of rows in the sweep may change that length.
  EXPECT_NE(shown.find("\r" + std::string(34, ' ') + "\r"), std::string::npos) << shown;
}

TEST(VelmoraRun, AWrongCommandIsNamedWithExitTwo) {
  const std::string sample = Sample("Sample.cat");
  // In the last case --csv takes the next word as its argument, so the catapult's path is what
  // gets refused.
  const std::pair<std::string, std::string> cases[] = {
      {"--bogus " + sample, "velmora-run: unknown option --bogus\n"},
      {sample + " --set", "velmora-run: option --set needs an argument\n"},
      {"--csv " + sample, "velmora-run: --csv takes firing or flight, not '" + sample + "'\n"},
  };
  for (const auto& [args, said] : cases) {
    const TRunResult run = VelmoraRun(args);
    EXPECT_EQ(run.status, 2) << args;
    // Compares just the beginning of the message, so further text may follow; the cases further
    // down compare the whole of it.
    EXPECT_EQ(run.err.substr(0, said.size()), said);
    EXPECT_EQ(run.out, "");
  }
  // Known only once the catapult's and the summary's keys are: no usage text.
  const std::pair<std::string, std::string> known[] = {
      {"--set 'Geometry/Final Angel=40' " + sample,
       "velmora-run: --set: no catapult key Geometry/Final Angel\n"},
      {"--set 'Geometrie/Final Angle=40' " + sample,
       "velmora-run: --set: no catapult key Geometrie/Final Angle\n"},
      {"--set 'Geometry/Final Angle=abc' " + sample,
       "velmora-run: --set: Geometry/Final Angle: 'abc' does not read as a number\n"},
      {"--set General/Gravity=nan " + sample,
       "velmora-run: --set: General/Gravity: 'nan' does not read as a number\n"},
      {"--set General/Gravity=1e4000 " + sample,
       "velmora-run: --set: General/Gravity: '1e4000' does not read as a number\n"},
      {"--set 'General/Gravity=5;comment' " + sample,
       "velmora-run: --set: General/Gravity: '5;comment' does not read as a number\n"},
      {"--set 'General/Gravity=' " + sample,
       "velmora-run: --set: General/Gravity: '' does not read as a number\n"},
      {"--set 'Simulator/Fire Return rate=99999999999' " + sample,
       "velmora-run: --set: Simulator/Fire Return rate: '99999999999' does not read as a whole "
       "number\n"},
      {"--set 'Simulator/Fire Return rate=20.5' " + sample,
       "velmora-run: --set: Simulator/Fire Return rate: '20.5' does not read as a whole number\n"},
      {"--maximise reach --vary 'Geometry/Final Angle=10:80' " + sample,
       "velmora-run: no summary number 'reach' (velmora-run --help lists them)\n"},
      {"--maximise landed --vary 'Geometry/Final Angle=10:80' " + sample,
       "velmora-run: no summary number 'landed' (velmora-run --help lists them)\n"},
      {"--maximise range --vary 'Simulator/Fire Return rate=10:80' " + sample,
       "velmora-run: --vary: Simulator/Fire Return rate takes whole numbers; sweep it with "
       "--sweep\n"},
  };
  // These cases go past the reading of the command line. Among them, 1e4000 would fit an 80-bit
  // long double and is refused all the same, 99999999999 is too large for 32 bits, and landed is a
  // summary key but a yes or no, so it cannot be maximised.
  for (const auto& [args, said] : known) {
    const TRunResult run = VelmoraRun(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.err, said);
  }
}

TEST(VelmoraRun, VersionIsTheProjects) {
  const TRunResult run = VelmoraRun("--version");
  EXPECT_EQ(run.status, 0);
  // The first line must match in full, while the licence may stand anywhere in the output.
  EXPECT_EQ(Lines(run.out).front(), "velmora-run (Velmora) " VELMORA_VERSION);
  EXPECT_NE(run.out.find("GPL version 3 or later"), std::string::npos);
}

// A --set number reads with "." and with the locale's separator alike.
TEST(VelmoraRun, ASetNumberReadsWithEitherSeparator) {
  const std::string comma = CommaLocale();
  // Without the comma locale the second pass would not test a comma at all, so a machine that
  // cannot make it fails here.
  ASSERT_FALSE(comma.empty()) << "localedef cannot make de_DE.UTF-8";
  // This file holds one key and nothing more. The runs below start from an empty file and set that
  // key, so both sides throw the same catapult.
  const std::string edited = WriteCatapult("fortyhalf.cat", "[Geometry]\nFinal Angle=40.5\n");
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    // The C locale needs no folder. For the other one the prefix puts LOCPATH in front of LC_ALL
    // in the same shell command.
    const std::string prefix = std::string(locale) == "C" ? "" : comma;
    const TRunResult expected = VelmoraRun("--summary " + edited, locale, prefix);
    ASSERT_EQ(expected.status, 0) << expected.err;
    // Both spellings are tried under both locales, which makes four runs, each held to the output
    // for the file.
    for (const char* value : {"40.5", "40,5"}) {
      const TRunResult run = VelmoraRun(
          std::string("--summary --set 'Geometry/Final Angle=") + value + "' " +
              WriteCatapult("empty.cat", ""),
          locale, prefix);
      EXPECT_EQ(run.status, 0) << value << run.err;
      EXPECT_EQ(run.out, expected.out) << value;
    }
  }
}

TEST(VelmoraRun, SetIsAsIfTheFileHeldTheKey) {
  std::string text = ReadAll(Sample("Sample.cat"));
  const std::string from = "Final Angle=45", to = "Final Angle=40";
  // The sample must contain "Final Angle=45" as written here: if it does not, find gives npos and
  // replace throws out_of_range.
  text.replace(text.find(from), from.size(), to);
  const std::string edited = WriteCatapult("edited.cat", text);
  const TRunResult expected = VelmoraRun(edited);
  ASSERT_EQ(expected.status, 0);
  // Three ways to the same result: the key as the file spells it, the key in other letter case,
  // and the key set twice, where the later 40 wins over 30.
  for (const char* set : {"'Geometry/Final Angle=40'", "'geometry/FINAL ANGLE=40'",
                          "'Geometry/Final Angle=30' --set 'Geometry/Final Angle=40'"}) {
    const TRunResult run = VelmoraRun(std::string("--set ") + set + " " + Sample("Sample.cat"));
    EXPECT_EQ(run.status, 0) << set;
    EXPECT_EQ(run.out, expected.out) << set;
  }
  // Guards the loop above: if 45 and 40 degrees printed the same, a --set without effect would
  // pass it.
  EXPECT_NE(VelmoraRun(Sample("Sample.cat")).out, expected.out);
  // A key the file does not hold is added to it.
  const TRunResult added = VelmoraRun("--set 'Geometry/Final Angle=40' " +
                                      WriteCatapult("empty.cat", ""));
  EXPECT_EQ(added.out, VelmoraRun(WriteCatapult("one.cat", "[Geometry]\nFinal Angle=40\n")).out);
  // A key added by --set must count as a key of the catapult and not be reported as ignored.
  EXPECT_EQ(added.err.find("ignored"), std::string::npos) << added.err;
}

// Pairs each cell with the name at the same place in the header. A wrong number of cells is
// reported once, and the loop stops at the shorter of the two, so nothing is read past the end.
std::map<std::string, std::string> CsvRow(const std::vector<std::string>& header,
                                          const std::string& line) {
  const std::vector<std::string> cells = Split(line, ',');
  EXPECT_EQ(cells.size(), header.size()) << line;
  std::map<std::string, std::string> row;
  for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
  return row;
}

// Each row is the throw the window makes once the reported value is typed
// into its field: the same numbers, bit for bit.
TEST(VelmoraRunSweep, EachRowIsTheThrowOfItsValueAsTyped) {
  const TRunResult run = VelmoraRun("--sweep 'Geometry/Final Angle=30:60:7.5' " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // (60 - 30) / 7.5 = 4 steps make five values, and the header is the sixth line.
  ASSERT_EQ(lines.size(), 6u);
  const std::vector<std::string> header = Split(lines[0], ',');
  std::vector<std::string> wanted = {"value"};
  for (const TSummaryKey& k : kSummaryKeys) wanted.emplace_back(k.Name);
  wanted.emplace_back("error");
  // The vectors are compared in order: value comes first, then the summary keys in their own
  // order, then error.
  EXPECT_EQ(header, wanted);
  const char* values[] = {"30", "37.5", "45", "52.5", "60"};
  for (size_t r = 0; r < 5; ++r) {
    std::map<std::string, std::string> row = CsvRow(header, lines[r + 1]);
    EXPECT_EQ(row["value"], values[r]);
    EXPECT_EQ(row["error"], "");
    EXPECT_EQ(row["landed"], "true");
    // Rows 0, 2 and 4, that is 30, 45 and 60 degrees, are thrown a second time.
    if (r % 2 != 0) continue;  // the window's own throw for a few of them
    const TRunResult typed = VelmoraRun(std::string("--format=json --set 'Geometry/Final Angle=") +
                                        values[r] + "' " + Sample("Sample.cat"));
    const TJson json = TJson::parse(typed.out);
    for (const TSummaryKey& k : kSummaryKeys) {
      const std::string key(k.Name);
      // landed is a boolean in the JSON and would not read as a number; its cell was checked
      // above.
      if (key == "landed") continue;
      ExpectSameBits(ReadBack(row[key]), json[key].get<long double>(), key);
    }
  }
}

TEST(VelmoraRunSweep, ValuesAreThoseTheEntryHolds) {
  // 0.1 has no exact binary form, so steps simply added up could drift away from 10.3. The sweep
  // must still reach its end and name each value in its short decimal form.
  const TRunResult run = VelmoraRun("--sweep 'Geometry/Final Angle=10:10.3:0.1' " + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u);
  const char* values[] = {"10", "10.1", "10.2", "10.3"};
  for (size_t r = 0; r < 4; ++r) EXPECT_EQ(Split(lines[r + 1], ',')[0], values[r]);

  // A negative step counts down, and the end belongs to the sweep: 40, 25 and 10 are three rows
  // below the header. The key takes whole numbers, so the step is whole too.
  const TRunResult down = VelmoraRun("--sweep 'Simulator/Fire Return rate=40:10:-15' " + Sample("Sample.cat"));
  const std::vector<std::string> rows = Lines(down.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Split(rows[3], ',')[0], "10");
}

TEST(VelmoraRunSweep, AThrowThatFaultsGivesItsRowTheErrorAndTheSweepGoesOn) {
  // Two rows: a beam of length 0, which makes the throw divide by zero, and one of 2.5, which
  // throws normally.
  const TRunResult run = VelmoraRun("--sweep 'Geometry/Beam Length=0:2.5:2.5' " + Sample("Sample.cat"));
  // A fault in one throw is a result of the sweep, not a failure of the run, so the status stays
  // 0.
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = Split(lines[0], ',');
  std::map<std::string, std::string> faulted = CsvRow(header, lines[1]);
  EXPECT_EQ(faulted["value"], "0");
  EXPECT_EQ(faulted["error"], "Floating point division by zero");
  // The numbers of a faulted row are left empty but their cells remain; CsvRow has already checked
  // that the count agrees with the header.
  EXPECT_EQ(faulted["range"], "");
  std::map<std::string, std::string> fine = CsvRow(header, lines[2]);
  EXPECT_EQ(fine["error"], "");
  EXPECT_NE(fine["range"], "");
}

TEST(VelmoraRunSearch, TheMaximumBeatsEveryThrowOfAFineSweep) {
  const std::string vary = "--vary 'Geometry/Final Angle=10:85' ";
  // 75 / 0.25 = 300 steps, so 301 throws are there for the search to be measured against.
  const TRunResult sweep = VelmoraRun("--sweep 'Geometry/Final Angle=10:85:0.25' " + Sample("Sample.cat"));
  const std::vector<std::string> lines = Lines(sweep.out);
  const std::vector<std::string> header = Split(lines[0], ',');
  // The starting values lie far outside what the sample throws, so the first row replaces both.
  long double most = -1e30L, least = 1e30L;
  for (size_t r = 1; r < lines.size(); ++r) {
    std::map<std::string, std::string> row = CsvRow(header, lines[r]);
    most = std::max(most, ReadBack(row["range"]));
    least = std::min(least, ReadBack(row["apex_height"]));
  }
  const TRunResult max = VelmoraRun("--maximise range --format=json " + vary + Sample("Sample.cat"));
  ASSERT_EQ(max.status, 0) << max.err;
  const TJson best = TJson::parse(max.out);
  // A search has to be at least as good as the best of the sweep. The check after it bounds the
  // gap from above: with an angle tried each quarter of a degree, a much longer throw would mean
  // that the two do not throw alike.
  EXPECT_GE(best["range"].get<long double>(), most);
  EXPECT_LT(best["range"].get<long double>() - most, 1e-2L);  // the sweep came close
  const long double value = best["value"].get<long double>();
  // The best angle lies strictly between the ends, so the search cannot pass by handing back one
  // of them.
  EXPECT_GT(value, 10);
  EXPECT_LT(value, 85);

  const TRunResult min = VelmoraRun("--minimise=apex_height --format=json " + vary + Sample("Sample.cat"));
  ASSERT_EQ(min.status, 0) << min.err;
  EXPECT_LE(TJson::parse(min.out)["apex_height"].get<long double>(), least);

  // The text form: the value's line first, naming the key, then the summary.
  const TRunResult text = VelmoraRun("--maximise range " + vary + Sample("Sample.cat"));
  EXPECT_EQ(Lines(text.out).front().rfind("value ", 0), 0u);
  EXPECT_NE(Lines(text.out).front().find(" Geometry/Final Angle"), std::string::npos);
  // One line more than a plain summary, for the value that was found.
  EXPECT_EQ(Lines(text.out).size(), kSummaryKeys.size() + 1);
}

// Narrower than the search can halve: it ends (a CPU-time limit stands for
// "forever") with the interval's value.
TEST(VelmoraRunSearch, AnIntervalTooNarrowToHalveEnds) {
  const TRunResult run =
      VelmoraRun("--maximise range --format=json --vary 'Geometry/Final Angle=45:45.00000000001' " +
                     Sample("Sample.cat"),
                 "C", "ulimit -t 60; ");
  ASSERT_EQ(run.status, 0) << run.err;
  const long double value = TJson::parse(run.out)["value"].get<long double>();
  // Both ends are allowed, as any value of so narrow an interval is a fair answer.
  EXPECT_GE(value, 45);
  EXPECT_LE(value, 45.00000000001L);
}

TEST(VelmoraRunSearch, ATargetIsReachedOrSaidToBeOutOfReach) {
  const std::string vary = "--vary 'Geometry/Final Angle=10:85' ";
  const TRunResult run = VelmoraRun("--target range=12 --format=json " + vary + Sample("Sample.cat"));
  ASSERT_EQ(run.status, 0) << run.err;
  const TJson found = TJson::parse(run.out);
  // EXPECT_NEAR works in double, hence the cast; that is ample for a tolerance of 1e-6.
  EXPECT_NEAR(static_cast<double>(found["range"].get<long double>()), 12, 1e-6);
  // The lowest such value: the range rises with the stopper angle up there.
  EXPECT_LT(found["value"].get<long double>(), 45);

  const TRunResult none = VelmoraRun("--target range=99 " + vary + Sample("Sample.cat"));
  // The command itself is sound and merely has no answer, so the status is 1 and not the 2 of a
  // wrong command line.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  // The message goes on with the lowest and highest range found. The comparison stops before them,
  // so those figures are not fixed here.
  EXPECT_EQ(none.err.rfind("velmora-run: no value of Geometry/Final Angle in 10:85 reaches "
                           "range=99 (range runs from ", 0), 0u) << none.err;
}

}  // namespace

namespace {

// help2man made the page from --help when velmora-run was built.
// The converged throw of the page the window loads, every key but the
// range change, bit for bit; and near the throw at the file's rates.
TEST(VelmoraRunConverged, TheSummaryIsTheConvergedThrowOfTheLoadedPage) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    // One window supplies both comparisons: its page goes into ConvergedSummary, and its own throw
    // is what the file's rates give.
    const TWindowThrow engine(Sample(name));
    const TThrowSummary expected = ConvergedSummary(engine.Window->Values);
    const TThrowSummary sampled = AnalyseThrow(engine.Catapult(), engine.Window->Values);
    const TRunResult run = VelmoraRun("--converged --format=json " + Sample(name));
    ASSERT_EQ(run.status, 0) << run.err;
    const TJson json = TJson::parse(run.out);
    EXPECT_FALSE(json.contains("range_change_at_double_rate"));
    for (const TSummaryValue& v : SummaryValues(expected)) {
      const std::string key(v.Name);
      if (v.Number) ExpectSameBits(json[key].get<long double>(), *v.Number, key);
    }
    // Halts a converged throw that agrees with itself but is wrong: its range may differ from the
    // sampled one by less than a thousandth.
    EXPECT_LT(std::fabs(*expected.Range - *sampled.Range), 1e-3L * *sampled.Range);

    const TRunResult text = VelmoraRun("--converged --summary " + Sample(name));
    // One line fewer than the full summary, since the range change at the double rate is not given
    // for a converged throw.
    EXPECT_EQ(Lines(text.out).size(), kSummaryKeys.size() - 1);
  }
}

TEST(VelmoraRunConverged, SweepsAndSearchesThrowTheConvergedThrow) {
  const std::string file = Sample("Sample.cat");
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const TStudyBase base(text.str(), '.');
  const TCatapultKey finalAngle{"Geometry", "Final Angle"};

  const TRunResult sweep = VelmoraRun("--converged --sweep 'Geometry/Final Angle=30:60:15' " + file);
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const std::vector<std::string> lines = Lines(sweep.out);
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::string> header = Split(lines[0], ',');
  for (size_t r = 1; r < lines.size(); ++r) {
    std::map<std::string, std::string> row = CsvRow(header, lines[r]);
    // The expected throw is made at the value read back from the row, so it starts from just the
    // number that the sweep reported.
    const TSweepRow expected = ThrowAt(base, finalAngle, ReadBack(row["value"]), TThrowKind::Converged);
    ASSERT_TRUE(expected.Summary);
    ExpectSameBits(ReadBack(row["range"]), *expected.Summary->Range, "range");
    ExpectSameBits(ReadBack(row["release_speed"]), expected.Summary->ReleaseSpeed, "release_speed");
    // The column stays in the header although a converged throw has no such number; the cell is
    // left empty.
    EXPECT_EQ(row["range_change_at_double_rate"], "");
  }

  const TRunResult max = VelmoraRun(
      "--converged --maximise range --format=json --vary 'Geometry/Final Angle=10:85' " + file);
  ASSERT_EQ(max.status, 0) << max.err;
  // The match to the last bit rests on the search in this process having the same interval, goal
  // and coarse count as velmora-run's. A different coarse count could lead to a slightly different
  // angle.
  const std::optional<TSweepRow> best =
      OptimiseKey(base, finalAngle, 10, 85, "range", TGoal::Maximise, kCoarseSweepCount,
                  TThrowKind::Converged);
  ASSERT_TRUE(best && best->Summary);
  const TJson json = TJson::parse(max.out);
  ExpectSameBits(json["value"].get<long double>(), best->Value, "value");
  ExpectSameBits(json["range"].get<long double>(), *best->Summary->Range, "range");

  // The key is a summary number in an ordinary run, but a converged throw does not have it, so
  // there is nothing to maximise and the command is refused.
  const TRunResult refused = VelmoraRun(
      "--converged --maximise range_change_at_double_rate --vary 'Geometry/Final Angle=10:85' " +
      file);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("no range change"), std::string::npos) << refused.err;
}

TEST(VelmoraRunManual, IsMadeFromTheHelpAndNamesEveryOption) {
  const std::string page = velmora_run_test::ReadAll(VELMORA_RUN_MAN);
  // ReadAll gives an empty text for a file it cannot open, so a page that was not built stops the
  // test here.
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find(".TH VELMORA-RUN \"1\""), std::string::npos);
  EXPECT_NE(page.find(".SH OPTIONS"), std::string::npos);
  // Manual pages write an option's hyphens as "\-", so --set is looked for as "\-\-set". A new
  // option has to be added to this list by hand to be checked.
  for (const char* option : {"summary", "format", "csv", "set", "sweep", "maximise", "minimise",
                             "target", "vary", "strict", "version"})
    EXPECT_NE(page.find(std::string("\\-\\-") + option), std::string::npos) << option;
  EXPECT_NE(page.find("Velmora " VELMORA_VERSION), std::string::npos);
}

}  // namespace
