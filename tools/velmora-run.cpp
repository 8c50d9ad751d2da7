// velmora-run FILE.cat: loads the catapult on top of the window's start-up
// values, as "Load Catapult" does, fires it once, as "Fire!" does, and prints
// the firing pane, a line "----" and the flight pane as they stand after the
// animation has run to its end. The options print the throw's summary, its
// samples as CSV, a sweep over a key or a search over one instead.

#include <sys/stat.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "CatapultFile.h"
#include "Calibration.h"
#include "CommandError.h"
#include "CalibrationExport.h"
#include "ThrowPlan.h"
#include "CatapultSetup.h"
#include "ChartShards.h"
#include "ConvergedThrow.h"
#include "IniFile.h"
#include "KeySweep.h"
#include "MathError.h"
#include "ModelOptions.h"
#include "MostReliable.h"
#include "NumberText.h"
#include "PendulumTest.h"
#include "RunOptions.h"
#include "RunTracks.h"
#include "Sensitivity.h"
#include "SettingChart.h"
#include "SilentWindow.h"
#include "Spread.h"
#include "SpreadExport.h"
#include "SpreadShards.h"
#include "StudyShards.h"
#include "SweepShards.h"
#include "SweepExport.h"
#include "ThrowExport.h"
#include "ThrowFailures.h"
#include "ThrowSummary.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

const char kVersion[] =
    "velmora-run (Velmora) " VELMORA_VERSION "\n"
    "Copyright (C) the Velmora developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Exit statuses.
constexpr int kFailed = 1, kRefused = 2;

char LocaleSeparator() {
  std::setlocale(LC_NUMERIC, "");
  const char* point = std::localeconv()->decimal_point;
  return std::strlen(point) == 1 ? point[0] : '.';
}

bool IsStandardInput(const std::string& path) { return path == "-"; }

std::string ShownName(const std::string& path) {
  return IsStandardInput(path) ? "standard input" : path;
}

// Why the text (the file's with the keys set on the command line) holds no
// catapult at all; empty when it holds one.
std::string WhyNoCatapult(const TFileText& file, const std::string& text) {
  TFileText withSets = file;
  if (file.Status == TFileText::TStatus::Read) withSets.Text = text;
  return WhyNoCatapult(withSets);
}

int Failure(const std::string& text) {
  std::cerr << "velmora-run: " << text << '\n';
  return kFailed;
}

int Refusal(const std::string& text) {
  std::cerr << "velmora-run: " << text << '\n';
  return kRefused;
}

// The panes, then the error that ended the throw, if any.
int Print(const TThrowListing& listing) {
  for (const auto& line : listing.Firing) std::cout << line << '\n';
  std::cout << "----\n";
  for (const auto& line : listing.Flight) std::cout << line << '\n';
  std::cout.flush();
  if (listing.Error.empty()) return 0;
  return Failure(listing.Error + ".");
}

// The window's silent twin, loaded with the catapult and thrown.
struct TLoadedThrow {
  explicit TLoadedThrow(char separator) : Window(separator) {}
  TSilentWindow Window;
  TThrowListing Listing;
};

// Entries that are not numbers are said as the model build reads them.
void Load(TLoadedThrow& run, const std::string& path, const std::string& text) {
  run.Window.Values.OnNotANumber = [](TEntry, const std::string& value) {
    std::cerr << "velmora-run: '" << value << "' is not a valid floating point value\n";
  };
  run.Window.Load(path, TIniReader(text));
}

void LoadAndFire(TLoadedThrow& run, const std::string& path, const std::string& text) {
  Load(run, path, text);
  run.Listing = run.Window.Fire();
  run.Window.Values.OnNotANumber = nullptr;
}

template <class Work>
int Guarded(Work work) {
  try {
    return work();
  } catch (const EMathError& e) {
    return Failure(std::string(e.what()) + ".");
  } catch (const std::bad_alloc&) {
    return Failure("Out of memory.");
  }
}

// The summary of a throw of model, led by the options it was thrown with.
int PrintSummaryOf(const TRunOptions& options, const TThrowSummary& summary,
                   const TCatapultModel& model, int32_t units) {
  const std::string thrownWith = ModelOptionsText(model, units);
  std::cout << (options.Format == TRunFormat::Json
                    ? SummaryJson(summary, units, std::nullopt, thrownWith)
                    : SummaryText(summary, units, std::nullopt, thrownWith));
  return 0;
}

// The throw at the file's rates, and beside it, on a thread of its own, the
// throw at doubled rates that the range change takes, each on its own copy
// of the page.
int PrintSpecifiedSummary(const TRunOptions& options, const std::string& path,
                          const std::string& text, char separator) {
  TLoadedThrow run(separator);
  Load(run, path, text);
  TSetupValues doubledPage = run.Window.Values;
  doubledPage.OnNotANumber = nullptr;  // the first throw says it
  std::future<TThrowSummary> doubled = std::async(
      std::launch::async, [&doubledPage] { return DoubledRateSummary(doubledPage); });
  run.Listing = run.Window.Fire();
  run.Window.Values.OnNotANumber = nullptr;
  if (!run.Listing.Error.empty()) return Failure(run.Listing.Error + ".");
  return Guarded([&] {
    TThrowSummary summary = SummariseThrow(run.Window.Session.Catapult());
    SetRangeChange(summary, doubled.get());
    return PrintSummaryOf(options, summary, run.Window.Session.Catapult(),
                          run.Window.Session.UnitsIndex());
  });
}

int PrintConvergedSummary(const TRunOptions& options, const std::string& path,
                          const std::string& text, char separator) {
  TLoadedThrow run(separator);
  Load(run, path, text);
  return Guarded([&] {
    const TThrowSummary summary = ConvergedSummary(run.Window.Values);
    // The load has built the model from the page the throw reads.
    return PrintSummaryOf(options, summary, run.Window.Session.Catapult(),
                          run.Window.Session.UnitsIndex());
  });
}

int PrintSamples(const TRunOptions& options, const std::string& path, const std::string& text,
                 char separator) {
  TLoadedThrow run(separator);
  LoadAndFire(run, path, text);
  const TCatapult& c = run.Window.Session.Catapult();
  const int status = Guarded([&] {
    std::cout << (options.Csv == TCsvSamples::Firing ? FiringCsv(c.FireSamples, c.FireCount)
                                                     : FlightCsv(c.FlightSamples, c.FlightCount));
    return 0;
  });
  if (status != 0) return status;
  if (!run.Listing.Error.empty()) return Failure(run.Listing.Error + ".");
  return 0;
}

TCatapultKey KeyOf(const std::string& section, const std::string& key) { return {section, key}; }

TThrowKind KindOf(const TRunOptions& options) {
  return options.Converged ? TThrowKind::Converged : TThrowKind::Specified;
}

// Set by Ctrl-C during a sweep, read by the sweep's threads: a lock-free
// atomic may be set in a signal handler and read on any thread, which a
// sig_atomic_t may only on the thread the signal came to.
std::atomic<int> Interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int) { Interrupted = 1; }

// While it lives, Ctrl-C asks the sweep to end at a whole row rather than
// killing it in the middle of one; a second Ctrl-C kills at once.
class TInterruptibleSweep {
 public:
  TInterruptibleSweep() {
    Interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &Saved);
  }
  ~TInterruptibleSweep() { sigaction(SIGINT, &Saved, nullptr); }
  TInterruptibleSweep(const TInterruptibleSweep&) = delete;
  TInterruptibleSweep& operator=(const TInterruptibleSweep&) = delete;

 private:
  struct sigaction Saved {};
};

// The exit status of a shell's command ended by SIGINT.
constexpr int kInterrupted = 128 + SIGINT;

// A sweep's rows as they come, after its header: written out at least every
// kFlushEvery, so a reader sees them while later ones are computed, and,
// when standard error is a terminal, a line there that counts them. A
// sweep interrupted ends after a whole row, and says on standard error that
// its output is unfinished.
class TSweepOutput {
 public:
  TSweepOutput(size_t count, const std::string& header)
      : Count(count), ShowsProgress(::isatty(STDERR_FILENO) == 1), Last(TClock::now()) {
    std::cout << header;
    ShowProgress();
  }
  TSweepOutput(const TSweepOutput&) = delete;
  TSweepOutput& operator=(const TSweepOutput&) = delete;

  // false once standard output cannot be written or Ctrl-C was pressed: the
  // sweep ends there.
  bool Take(const std::string& row) {
    if (Interrupted) return false;
    std::cout << row;
    ++Done;
    if (Done == Count || TClock::now() - Last >= kFlushEvery) {
      std::cout.flush();
      ShowProgress();
      Last = TClock::now();
    }
    return static_cast<bool>(std::cout);
  }

  bool WasInterrupted() const { return Interrupted != 0; }

  // The sweep's exit status: 0, or kInterrupted after the line that says so.
  int End() {
    std::cout.flush();
    if (ShowsProgress) std::cerr << '\r' << std::string(ProgressWidth, ' ') << '\r' << std::flush;
    if (!WasInterrupted()) return 0;
    std::cerr << "velmora-run: interrupted after " << Done << " of " << Count
              << " rows; the output is unfinished\n";
    return kInterrupted;
  }

 private:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFlushEvery{200};

  void ShowProgress() {
    if (!ShowsProgress) return;
    const std::string line = "velmora-run: " + std::to_string(Done) + " of " +
                             std::to_string(Count) + " rows (" +
                             std::to_string(Count ? Done * 100 / Count : 100) + " %)";
    ProgressWidth = std::max(ProgressWidth, line.size());
    std::cerr << '\r' << line << std::flush;
  }

  size_t Count, Done = 0;
  bool ShowsProgress;
  size_t ProgressWidth = 0;
  TClock::time_point Last;
};

TShard ShardOf(const TRunOptions& options) {
  return {options.Shard->Number, options.Shard->Count};
}

// A shard's rows are those of its values alone, each led by the index of
// its value in the whole sweep.
int PrintSweep(const TRunOptions& options, const std::string& text, char separator) {
  const TKeyRange& r = *options.Sweep;
  const TCatapultKey key = KeyOf(r.Section, r.Key);
  std::vector<long double> values;
  try {
    values = SweepValues(r.From, r.To, r.Step);
  } catch (const std::length_error& e) {
    return Refusal(std::string("--sweep: ") + e.what());
  }
  const TStudyBase base(text, separator);
  const TInterruptibleSweep interruptible;
  if (!options.Shard) {
    TSweepOutput out(values.size(), SweepCsvHeader());
    SweepKey(
        base, key, values, [&](const TSweepRow& row) { return out.Take(SweepCsvRow(row)); },
        KindOf(options));
    return out.End();
  }
  const TShard shard = ShardOf(options);
  const std::vector<uint64_t> indices = ShardIndices(values.size(), shard);
  std::vector<long double> own;
  for (const uint64_t i : indices) own.push_back(values[i]);
  TSweepOutput out(own.size(),
                   SweepShardHead({key, r.From, r.To, r.Step, values.size(), options.Converged,
                                   StudyFingerprint(text, separator), shard}));
  size_t next = 0;  // the rows come in the values' order
  TShardRowsCheck check;
  SweepKey(
      base, key, own,
      [&](const TSweepRow& row) {
        const std::string line = SweepShardRow(indices[next++], row);
        if (!out.Take(line)) return false;
        check.Add(line);
        return true;
      },
      KindOf(options));
  // A shard cut short does not close: its merge finds its rows missing.
  if (!out.WasInterrupted() && next == own.size()) std::cout << check.Line();
  return out.End();
}

int PrintFound(const TRunOptions& options, const TSweepRow& row, const TCatapultKey& key,
               int32_t units) {
  if (!row.Summary) return Failure(row.Error + ".");
  const TFoundValue found{row.Value, key.Name()};
  std::cout << (options.Format == TRunFormat::Json ? SummaryJson(*row.Summary, units, found)
                                                   : SummaryText(*row.Summary, units, found));
  return 0;
}

int PrintSearch(const TRunOptions& options, const TStudyBase& base) {
  const TKeyRange& r = *options.Vary;
  const TCatapultKey key = KeyOf(r.Section, r.Key);
  const int32_t units = base.Page().Units;
  const std::string interval = ShortestText(r.From) + ":" + ShortestText(r.To);
  if (options.Mode == TRunMode::Target) {
    const TTargetResult result =
        TargetKey(base, key, r.From, r.To, options.Objective, options.Target, kCoarseSweepCount,
                  KindOf(options));
    if (result.Found) return PrintFound(options, *result.Found, key, units);
    std::string why = "no value of " + key.Name() + " in " + interval + " reaches " +
                      options.Objective + "=" + ShortestText(options.Target);
    if (result.Lowest)
      why += " (" + options.Objective + " runs from " + ShortestText(*result.Lowest) + " to " +
             ShortestText(*result.Highest) + " there)";
    return Failure(why);
  }
  const TGoal goal = options.Mode == TRunMode::Maximise ? TGoal::Maximise : TGoal::Minimise;
  const std::optional<TSweepRow> best =
      OptimiseKey(base, key, r.From, r.To, options.Objective, goal, kCoarseSweepCount, KindOf(options));
  if (!best) return Failure("no throw with " + key.Name() + " in " + interval + " has " +
                            options.Objective);
  return PrintFound(options, *best, key, units);
}

TSpreadStudy StudyOf(const TRunOptions& options, const std::string& text, char separator) {
  TSpreadStudy study;
  study.Text = text;
  study.Separator = separator;
  study.Seed = options.Seed;
  if (options.AsAnimated) study.Thrower = SpecifiedSummary;
  for (const TToleranceArgument& t : options.Tolerances)
    study.Tolerances.push_back({KeyOf(t.Section, t.Key),
                                t.Uniform ? TToleranceKind::Uniform : TToleranceKind::Normal,
                                t.Width});
  return study;
}

std::optional<TLandingZone> ZoneOf(const TRunOptions& options) {
  if (!options.Zone) return std::nullopt;
  return TLandingZone{options.Zone->Centre, options.Zone->HalfWidth};
}

std::string SpreadReport(const TRunOptions& options, const TSpreadStatistics& s, uint64_t seed,
                         int32_t units) {
  return options.Format == TRunFormat::Json ? SpreadJson(s, seed, units)
                                            : SpreadText(s, seed, units);
}

// The statistics count a failed throw as one that did not land, a chart
// leaves a cell empty beside one: an answer that rests on throws that
// failed is said to, and fails.
int FailedThrows(const TThrowFailures& failures) {
  return failures.Any() ? Failure(FailuresText(failures)) : 0;
}

int PrintSpread(const TRunOptions& options, const TSpreadStudy& study) {
  const int32_t units = LoadedSetup(study.Text, study.Separator).Units;
  const uint64_t throws = *options.Throws;
  std::vector<TSpreadThrow> made;
  std::string out;
  if (options.Shard) {
    const TShard shard = ShardOf(options);
    made = SpreadThrows(study, ShardIndices(throws, shard));
    out = SpreadShardHead({throws, study.Seed, units, ZoneOf(options), shard,
                           StudyFingerprint(study.Text, study.Separator), study.Tolerances,
                           options.AsAnimated});
  } else {
    made = SpreadThrows(study, throws);
  }
  if (options.Shard || options.Format == TRunFormat::Csv) {
    out += SpreadCsvHeader(study.Tolerances);
    TShardRowsCheck check;
    for (const TSpreadThrow& t : made) {
      const std::string row = SpreadCsvRow(t, study.Tolerances.size());
      check.Add(row);
      out += row;
    }
    if (options.Shard) out += check.Line();
    std::cout << out;
    return 0;
  }
  std::vector<TThrowOutcomes> outcomes;
  TThrowFailures failures;
  for (const TSpreadThrow& t : made) {
    outcomes.push_back(OutcomesOf(t));
    failures.Count(t.Error, [&] { return "throw " + std::to_string(t.Index); });
  }
  std::cout << SpreadReport(options, SpreadStatisticsOf(outcomes, ZoneOf(options)), study.Seed,
                            units);
  return FailedThrows(failures);
}

int PrintSensitivity(const TRunOptions& options, const TSpreadStudy& study) {
  const int32_t units = LoadedSetup(study.Text, study.Separator).Units;
  std::vector<TSensitivity> rows;
  try {
    rows = RangeSensitivities(study);
  } catch (const std::invalid_argument& e) {
    return Failure(std::string(e.what()) + ": no range to differentiate.");
  }
  std::cout << (options.Format == TRunFormat::Json ? SensitivityJson(rows, units)
                                                   : SensitivityText(rows, units));
  return 0;
}

int PrintMostReliable(const TRunOptions& options, const TSpreadStudy& study) {
  const TKeyRange& r = *options.Vary;
  const TCatapultKey key = KeyOf(r.Section, r.Key);
  const TMostReliable found = MostReliableSetting(study, key, r.From, r.To, *ZoneOf(options),
                                                  options.Throws.value_or(1000));
  std::cout << (options.Format == TRunFormat::Json ? MostReliableJson(found, key)
                                                   : MostReliableText(found, key));
  if (found.Failures.Any()) return FailedThrows(found.Failures);
  // Where every value misses the zone, the lowest is no more reliable than
  // any other: said, as a target out of reach is.
  if (found.Best && found.Best->Hit.P == 0)
    return Failure("no value of " + key.Name() + " in " + ShortestText(r.From) + ":" +
                   ShortestText(r.To) + " lands in the zone in any of its throws");
  return 0;
}

int PrintSpreadMerge(const TRunOptions& options, const std::vector<std::string>& texts) {
  std::string error;
  const std::optional<TMergedSpread> merged = MergeSpreadShards(texts, options.MergeFiles, error);
  if (!merged) return Refusal("--merge: " + error);
  if (options.Format == TRunFormat::Csv) {
    std::string out = merged->CsvHeader;
    for (const std::string& row : merged->Rows) out += row;
    std::cout << out;
    return 0;
  }
  const TSpreadShardHead& head = merged->Head;
  return Guarded([&] {
    std::cout << SpreadReport(options, SpreadStatisticsOf(merged->Outcomes, head.Zone), head.Seed,
                              head.UnitsIndex);
    return FailedThrows(merged->Failures);
  });
}

// A sweep prints its CSV alone, as its unsharded run does.
int PrintSweepMerge(const TRunOptions& options, const std::vector<std::string>& texts) {
  if (options.Format != TRunFormat::Text)
    return Refusal(std::string("--merge: a sweep is printed as its CSV rows alone, without --format=") +
                   (options.Format == TRunFormat::Json ? "json" : "csv"));
  std::string error;
  const std::optional<std::string> csv = MergeSweepShards(texts, options.MergeFiles, error);
  if (!csv) return Refusal("--merge: " + error);
  std::cout << *csv;
  return 0;
}

int PrintChartMerge(const TRunOptions& options, const std::vector<std::string>& texts) {
  std::string error;
  const std::optional<TMergedChart> merged = MergeChartShards(texts, options.MergeFiles, error);
  if (!merged) return Refusal("--merge: " + error);
  return Guarded([&] {
    std::cout << (options.Format == TRunFormat::Json
                      ? SettingChartJson(merged->Chart, merged->Study, merged->UnitsIndex)
                      : SettingChartCsv(merged->Chart, merged->Study));
    return 0;
  });
}

// The largest shard read: well beyond the rows of any study one machine
// makes in a day, and still short of memory running out unasked.
constexpr size_t kMaxShardSize = size_t{16} << 30;

// The shards' study is the one the first of them names.
int PrintMerge(const TRunOptions& options) {
  std::vector<std::string> texts;
  for (const std::string& name : options.MergeFiles) {
    TFileText file = ReadFileText(name, kMaxShardSize);
    if (file.Status == TFileText::TStatus::TooBig)
      return Refusal("cannot read " + name + ": it is beyond the size limit of " +
                     std::to_string(kMaxShardSize) + " bytes");
    if (struct stat status{}; file.Status == TFileText::TStatus::NotAFile &&
                              ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      return Refusal("cannot read " + name + ": " + std::strerror(EISDIR));
    if (file.Status != TFileText::TStatus::Read)
      return Refusal("cannot read " + name + ": " + WhyNotOpened(name, file));
    texts.push_back(std::move(file.Text));
  }
  const std::string kind = ShardKindOf(texts.front());
  if (kind == "spread") return PrintSpreadMerge(options, texts);
  if (kind == "sweep") return PrintSweepMerge(options, texts);
  if (kind == "chart") return PrintChartMerge(options, texts);
  return Refusal("--merge: " + options.MergeFiles.front() +
                 " is no shard of a spread, a sweep or a setting chart");
}

// The throws of the measured-throws file, or why they cannot be read.
std::optional<std::vector<TMeasuredThrow>> MeasuredThrows(const std::string& path, char separator,
                                                          std::string& why) {
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::TooBig) {
    why = path + " is beyond the size limit of " + std::to_string(kMaxFileSize) + " bytes";
    return std::nullopt;
  }
  if (file.Status != TFileText::TStatus::Read) {
    why = "cannot open " + path + ": " + WhyNotOpened(path, file);
    return std::nullopt;
  }
  try {
    return ReadMeasuredThrows(file.Text, separator);
  } catch (const std::invalid_argument& e) {
    why = path + ": " + e.what();
    return std::nullopt;
  }
}

// "plan 1  Geometry/Final Angle 80  error after  none" a line per throw,
// from the fitted catapult, the measured throws counted in.
std::string PlanText(const TRunOptions& options, const TStudyBase& base,
                     const std::vector<TMeasuredThrow>& throws, const TCalibration& calibration,
                     const TThrower& thrower) {
  TPlanStudy study;
  for (const TFittedValue& v : calibration.Fit) study.Fit.push_back(v.Key);
  const TKeyRange& over = *options.PlanOver;
  study.Setting = KeyOf(over.Section, over.Key);
  study.Lo = over.From;
  study.Hi = over.To;
  study.Outcome = throws.front().Outcomes.front().Key;
  study.Count = static_cast<int>(*options.PlanCount);
  study.Made = throws;
  std::string text;
  int i = 0;
  for (const TPlannedThrow& t :
       PlanThrows(TStudyBase(base.With(FittedOverrides(calibration))), study, thrower))
    text += "plan " + std::to_string(++i) + "  " + study.Setting.Name() + " " +
            ShortestText(t.Setting) + "  error after " +
            (t.Error ? ShortestText(std::round(*t.Error * 1000) / 1000) : std::string("none")) +
            "\n";
  return text;
}

int PrintCalibration(const TRunOptions& options, const TStudyBase& base) {
  std::string why;
  std::vector<TMeasuredThrow> measured;
  if (!options.MeasuredFile.empty()) {
    auto read = MeasuredThrows(options.MeasuredFile, base.Separator(), why);
    if (!read) return Refusal(why);
    measured = std::move(*read);
  }
  // Tracked throws are numbered on after the measured rows.
  int nextRow = 2;
  for (const TMeasuredThrow& t : measured) nextRow = std::max(nextRow, t.Row + 1);
  const std::optional<TTrackedThrows> tracked = FitTracks(options, base, nextRow, why);
  if (!tracked) return Refusal(why);
  measured.insert(measured.end(), tracked->Throws.begin(), tracked->Throws.end());
  const std::optional<std::vector<TMeasuredThrow>> throws = std::move(measured);
  std::vector<TFitQuantity> fit;
  for (const TKeyArgument& f : options.Fits) {
    TFitQuantity& q = fit.emplace_back(TFitQuantity{KeyOf(f.Section, f.Key)});
    for (const TKeyRange& b : options.Bounds)
      if (b.Section == f.Section && b.Key == f.Key) q.Lo = b.From, q.Hi = b.To;
    for (const TKeyRange& p : options.Priors)
      if (p.Section == f.Section && p.Key == f.Key) q.Prior = p.From, q.PriorSd = p.To;
  }
  TCalibration calibration;
  std::optional<std::vector<TModelScore>> models;
  std::string plan;
  try {
    const TThrower thrower = options.AsAnimated ? TThrower(SpecifiedSummary)
                                                : [](TSetupValues& page) {
                                                    return ConvergedSummary(page);
                                                  };
    calibration = CalibrateQuantities(base, *throws, fit, thrower);
    if (options.Compare) models = CompareModels(base, *throws, fit, thrower);
    if (options.PlanCount) plan = PlanText(options, base, *throws, calibration, thrower);
  } catch (const std::invalid_argument& e) {
    return Refusal(std::string("--calibrate: ") + e.what());
  } catch (const std::runtime_error& e) {
    return Failure(std::string("--calibrate: ") + e.what());
  }
  const int32_t units = base.Page().Units;
  if (options.Format == TRunFormat::Json) {
    std::string json = CalibrationJson(calibration, units, models ? &*models : nullptr);
    // Each tracked path's fitted release beside the fit it went into.
    if (!tracked->Tracks.empty())
      json.insert(json.rfind('}'), ",\"tracks\":" + TrackFitsJson(*tracked, units));
    std::cout << json;
  } else {
    std::cout << CalibrationText(calibration, units) << (models ? ModelsText(*models) : "") << plan;
    if (!tracked->Tracks.empty()) std::cout << '\n' << TrackFitsText(*tracked, units);
  }
  if (!calibration.Converged)
    return Failure("the fit did not converge in " + std::to_string(calibration.Iterations) +
                   " steps");
  if (!options.WriteFitted.empty()) {
    TSetupValues fitted = base.With(FittedOverrides(calibration));
    try {
      WriteCatapult(options.WriteFitted, fitted, base.Separator());
    } catch (const EFileWriteError& e) {
      return Failure(e.Explained() + ".");
    }
  }
  return 0;
}

int PrintTracks(const TRunOptions& options, const TStudyBase& base) {
  std::string why;
  const std::optional<TTrackedThrows> tracked = FitTracks(options, base, 1, why);
  if (!tracked) return Refusal(why);
  const int32_t units = base.Page().Units;
  std::cout << (options.Format == TRunFormat::Json
                    ? "{\"tracks\":" + TrackFitsJson(*tracked, units) + "}\n"
                    : TrackFitsText(*tracked, units));
  return 0;
}

int PrintChart(const TRunOptions& options, const std::string& text, char separator) {
  TSettingChartStudy study;
  study.Text = text;
  study.Separator = separator;
  const TKeyRange &across = *options.Across, &targets = *options.Targets, &vary = *options.Vary;
  study.Across = KeyOf(across.Section, across.Key);
  study.Vary = KeyOf(vary.Section, vary.Key);
  study.Lo = vary.From;
  study.Hi = vary.To;
  constexpr size_t kMaxCells = 100000;
  try {
    study.AcrossValues = SweepValues(across.From, across.To, across.Step, kMaxCells);
  } catch (const std::length_error& e) {
    return Refusal(std::string("--across: ") + e.what());
  }
  try {
    study.Targets = SweepValues(targets.From, targets.To, targets.Step, kMaxCells);
  } catch (const std::length_error& e) {
    return Refusal(std::string("--targets: ") + e.what());
  }
  if (study.AcrossValues.size() * study.Targets.size() > kMaxCells)
    return Refusal("--chart: more than " + std::to_string(kMaxCells) + " cells");
  if (options.AsAnimated) study.Kind = TThrowKind::Specified;
  study.Tolerances = StudyOf(options, text, separator).Tolerances;
  study.Seed = options.Seed;
  if (options.Throws) study.Throws = *options.Throws;
  const int32_t units = LoadedSetup(text, separator).Units;
  if (options.Shard) {
    std::cout << SettingChartShard(study, ShardOf(options), units);
    return 0;
  }
  const TSettingChart chart = MakeSettingChart(study);
  std::cout << (options.Format == TRunFormat::Json ? SettingChartJson(chart, study, units)
                                                   : SettingChartCsv(chart, study));
  return FailedThrows(chart.Failures);
}

// The checks of the command line that need the catapult file's keys and
// the summary's; empty when it passes.
std::string WhyNotRunnable(const TRunOptions& options) {
  auto named = [](const std::string& section, const std::string& key) {
    return ShownArgument(section + "/" + key);
  };
  for (const TKeyArgument& set : options.Sets) {
    if (!IsCatapultKey(KeyOf(set.Section, set.Key)))
      return "--set: no catapult key " + named(set.Section, set.Key);
    if (const std::string why = WhyValueUnread(KeyOf(set.Section, set.Key), set.Value, ShownArgument(set.Value));
        !why.empty())
      return "--set: " + why;
  }
  if (options.Across && !IsCatapultKey(KeyOf(options.Across->Section, options.Across->Key)))
    return "--across: no catapult key " + named(options.Across->Section, options.Across->Key);
  if (options.Sweep && !IsCatapultKey(KeyOf(options.Sweep->Section, options.Sweep->Key)))
    return "--sweep: no catapult key " + named(options.Sweep->Section, options.Sweep->Key);
  if (options.Vary) {
    const TCatapultKey key = KeyOf(options.Vary->Section, options.Vary->Key);
    if (!IsCatapultKey(key)) return "--vary: no catapult key " + named(key.Section, key.Key);
    if (IsWholeNumberKey(key))
      return "--vary: " + key.Name() + " takes whole numbers; sweep it with --sweep";
    // A chart's cell throws the value it sets over the value across: a
    // chart of one quantity against itself would print each column alike.
    if (options.Across && EntryOfKey(key) &&
        EntryOfKey(KeyOf(options.Across->Section, options.Across->Key)) == EntryOfKey(key))
      return "--across and --vary name the same key, " + named(key.Section, key.Key);
  }
  for (const TToleranceArgument& t : options.Tolerances)
    if (!EntryOfKey(KeyOf(t.Section, t.Key)))
      return "--tolerance: " + t.Section + "/" + t.Key + " is no entry quantity of a catapult file";
  if (options.Mode == TRunMode::MostReliable &&
      !EntryOfKey(KeyOf(options.Vary->Section, options.Vary->Key)))
    return "--vary: " + options.Vary->Section + "/" + options.Vary->Key +
           " is no entry quantity of a catapult file";
  if (!options.Objective.empty() && !IsNumericSummaryKey(options.Objective))
    return "no summary number '" + ShownArgument(options.Objective) +
           "' (velmora-run --help lists them)";
  if (options.Converged && options.Objective == "range_change_at_double_rate")
    return "--converged: the converged throw has no range change at doubled rates";
  return {};
}

// The pendulum test in the catapult's units and by its gravity, with the
// keys that make its result the measured beam's.
int PrintPendulum(const TRunOptions& options, const TStudyBase& base, char separator) {
  TSetupValues page = base.Page();
  const std::vector<long double>& n = options.Pendulum;
  TPendulumTest test;
  test.Mass = n[0];
  test.CentreDist = n[1];
  size_t next = 2;
  if (options.Bifilar) {
    test.Form = TPendulumForm::Bifilar;
    test.ThreadA = n[next++];
    test.ThreadB = n[next++];
    test.ThreadLength = n[next++];
  }
  test.Swings = n[next++];
  test.Time = n[next++];
  test.TimeUncertainty = n[next];
  test.Gravity = page.EntryValue(TEntry::Gravity);
  TPendulumResult result;
  try {
    result = PendulumInertia(test);
  } catch (const std::invalid_argument& e) {
    return Refusal(std::string(options.Bifilar ? "--bifilar" : "--pendulum") + ": " + e.what());
  }
  for (const std::string& line : PendulumLines(test, result, page.UnitsIndex(), separator))
    std::cout << line << '\n';
  const TFileKey shape = BeamShapeFileKey(), inertia = EntryFileKey(TEntry::MeasuredInertia),
                 centre = EntryFileKey(TEntry::MeasuredCentre);
  std::cout << "--set " << shape.Section << '/' << shape.Key << '='
            << static_cast<int>(TBeamShape::Measured) << " --set '" << inertia.Section << '/'
            << inertia.Key << '=' << ShortestText(result.Inertia) << "' --set '" << centre.Section
            << '/' << centre.Key << '=' << ShortestText(test.CentreDist) << "'\n";
  return 0;
}

int Run(const TRunOptions& options) {
  if (const std::string why = WhyNotRunnable(options); !why.empty()) return Refusal(why);
  if (options.Mode == TRunMode::Merge) return PrintMerge(options);
  const std::string& path = options.File;
  const std::string shown = ShownName(path);
  const TFileText file = IsStandardInput(path) ? ReadStandardInputText() : ReadFileText(path);
  if (file.Status == TFileText::TStatus::Missing || file.Status == TFileText::TStatus::NotAFile ||
      file.Status == TFileText::TStatus::Unreadable) {
    std::cerr << "velmora-run: cannot open " << shown << ": " << WhyNotOpened(path, file) << '\n';
    return kRefused;
  }
  std::string text = file.Status == TFileText::TStatus::Read ? file.Text : std::string();
  for (const TKeyArgument& set : options.Sets)
    text = WithKey(text, KeyOf(set.Section, set.Key), set.Value);
  if (const std::string why = WhyNoCatapult(file, text); !why.empty()) {
    if (options.Strict) {
      std::cerr << "velmora-run: " << shown << " holds no catapult: " << why << '\n';
      return kRefused;
    }
    std::cerr << "velmora-run: " << shown << " ignored: " << why
              << "; the catapult file's defaults are thrown\n";
  }

  const char separator = LocaleSeparator();
  const std::vector<TUnreadValue> unread = UnreadValues(TIniReader(text), separator);
  for (const TUnreadValue& u : unread) {
    std::cerr << "velmora-run: " << shown << ": " << UnreadValueText(u);
    if (!options.Strict) std::cerr << "; its default " << u.Default << " is thrown";
    std::cerr << '\n';
  }
  if (options.Strict && !unread.empty()) return kRefused;
  switch (options.Mode) {
    case TRunMode::Listing: {
      TLoadedThrow run(separator);
      LoadAndFire(run, path, text);
      return Print(run.Listing);
    }
    case TRunMode::Summary:
      return options.Converged ? PrintConvergedSummary(options, path, text, separator)
                               : PrintSpecifiedSummary(options, path, text, separator);
    case TRunMode::Csv:
      return PrintSamples(options, path, text, separator);
    case TRunMode::Sweep:
      return Guarded([&] { return PrintSweep(options, text, separator); });
    case TRunMode::Maximise:
    case TRunMode::Minimise:
    case TRunMode::Target:
      return Guarded([&] { return PrintSearch(options, TStudyBase(text, separator)); });
    case TRunMode::Spread:
      return Guarded([&] { return PrintSpread(options, StudyOf(options, text, separator)); });
    case TRunMode::Sensitivity:
      return Guarded([&] { return PrintSensitivity(options, StudyOf(options, text, separator)); });
    case TRunMode::MostReliable:
      return Guarded([&] { return PrintMostReliable(options, StudyOf(options, text, separator)); });
    case TRunMode::Merge:
      break;
    case TRunMode::Calibrate:
      return Guarded([&] { return PrintCalibration(options, TStudyBase(text, separator)); });
    case TRunMode::Chart:
      return Guarded([&] { return PrintChart(options, text, separator); });
    case TRunMode::Tracks:
      return Guarded([&] { return PrintTracks(options, TStudyBase(text, separator)); });
    case TRunMode::Film:
      return Guarded([&] {
        std::cout << FilmText(options, TStudyBase(text, separator));
        return 0;
      });
    case TRunMode::Pendulum:
      return Guarded([&] { return PrintPendulum(options, TStudyBase(text, separator), separator); });
  }
  return 0;
}

// Standard output through a buffer of our own that remembers why its first
// failed write failed (a full disk, a closed pipe): by the time a stream is
// asked, the reason of a write made while it was buffering is long lost.
class TCheckedOutput final : public std::streambuf {
 public:
  TCheckedOutput() : Saved(std::cout.rdbuf(this)) { setp(Buffer, Buffer + sizeof Buffer); }
  ~TCheckedOutput() override { std::cout.rdbuf(Saved); }

  // The reason something could not be written; empty when all was.
  std::string Write() {
    sync();
    return Error == 0 ? std::string() : std::strerror(Error);
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const char* data = pbase();
    size_t size = static_cast<size_t>(pptr() - pbase());
    while (size > 0 && Error == 0) {
      const ssize_t n = ::write(STDOUT_FILENO, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Error = errno;
      else data += n, size -= static_cast<size_t>(n);
    }
    setp(Buffer, Buffer + sizeof Buffer);
    return Error == 0 ? 0 : -1;
  }

 private:
  char Buffer[65536];
  int Error = 0;
  std::streambuf* Saved;
};

int Finish(TCheckedOutput& output, int status) {
  if (const std::string why = output.Write(); !why.empty()) {
    std::cerr << "velmora-run: cannot write standard output: " << why << '\n';
    return kFailed;
  }
  return status;
}

void Say(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// What is raised where nothing can catch it ends the run as a failure said
// in words, never an abort: a oneTBB worker that cannot start another
// raises "pthread_create has failed" on its own thread. The first thread
// to get here says it, allocating nothing (memory may be what ran out);
// any other waits for the end.
// Only one thread ends the run: the first to claim it; any other waits
// for the end, so no second message starts while the process goes away.
void ClaimTheEnd() {
  static std::atomic_flag claimed;
  if (claimed.test_and_set())
    for (;;) ::pause();
}

[[noreturn]] void EndUncaught() {
  ClaimTheEnd();
  const std::exception_ptr raised = std::current_exception();
  const char* what = nullptr;
  bool outOfMemory = false;
  try {
    if (raised) std::rethrow_exception(raised);
  } catch (const std::exception& e) {
    what = e.what();
    outOfMemory = IsOutOfMemory(e);
  } catch (...) {
  }
  Say("velmora-run: ");
  if (outOfMemory) {
    Say("Out of memory");
  } else {
    Say("the run could not go on");
    if (what) Say(": "), Say(what);
  }
  Say(".\n");
  std::_Exit(kFailed);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(EndUncaught);
  // A reader that goes away (a closed pipe) makes a write fail with EPIPE,
  // said and ended as any failed write, not a silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  TRunOptionsError error;
  const std::optional<TRunOptions> options = ParseRunOptions(args, error);
  if (!options) {
    std::cerr << "velmora-run: " << error.Text << '\n';
    if (error.UsageHelps) std::cerr << RunUsage();
    return kRefused;
  }
  // Every parallel loop of the run keeps to the threads asked for.
  std::optional<tbb::global_control> threads;
  if (options->Threads)
    threads.emplace(tbb::global_control::max_allowed_parallelism, *options->Threads);
  TCheckedOutput output;
  if (options->Help) {
    std::cout << RunUsage();
    return Finish(output, 0);
  }
  if (options->Version) {
    std::cout << kVersion;
    return Finish(output, 0);
  }
  // What a library raises that no mode knows (a solver giving up on its
  // step, say) is said and ends the run as a failure, not as a crash.
  int status = 0;
  try {
    status = Run(*options);
  } catch (const std::exception& e) {
    status = IsOutOfMemory(e) ? Failure("Out of memory.")
                              : Failure(std::string("the run could not go on: ") + e.what() + ".");
  }
  // A worker thread that fails from here on (one that cannot start under a
  // memory limit) adds nothing to what was said.
  status = Finish(output, status);
  ClaimTheEnd();
  return status;
}
