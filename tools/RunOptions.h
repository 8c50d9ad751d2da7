#pragma once
// velmora-run's command line: its options and the one catapult file.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What velmora-run prints: the panes (no option), the throw's summary, the
// samples of one column as CSV, a sweep over a key, a search over one, a
// spread of throws under tolerances, the range's sensitivities, the most
// reliable setting, the merge of a spread's shards, or the calibration to
// measured throws, or a setting chart; the releases fitted to tracked
// paths, or the model's throw filmed for a video tool.
enum class TRunMode {
  Listing, Summary, Csv, Sweep, Maximise, Minimise, Target,
  Spread, Sensitivity, MostReliable, Merge, Calibrate, Chart, Tracks, Film, Pendulum
};
enum class TRunFormat { Text, Json, Csv };
enum class TCsvSamples { Firing, Flight };

// "Section/Key" and what follows its "=".
struct TKeyArgument {
  std::string Section, Key, Value;
};

// "Section/Key=from:to:step" (--sweep) or "Section/Key=lo:hi" (--vary).
struct TKeyRange {
  std::string Section, Key;
  long double From = 0, To = 0, Step = 0;
};

// "Section/Key=SD" (normal) or "Section/Key=±H" (uniform).
struct TToleranceArgument {
  std::string Section, Key;
  bool Uniform = false;
  long double Width = 0;
};

// "range=CENTRE:HALFWIDTH".
struct TZoneArgument {
  long double Centre = 0, HalfWidth = 0;
};

// --score: the points of a throw by its miss. Falling: BASE - PER x miss,
// floored at 0; Distance: PER x (distance - miss), floored at 0, and BONUS
// within the zone; Table: each band's (short, long, points), the first
// that holds the miss.
struct TScoreArgument {
  enum class TKind { Falling, Distance, Table } Kind = TKind::Falling;
  long double Base = 0, PerUnit = 0, Bonus = 0;
  std::vector<std::array<long double, 3>> Bands;
};

// --chart's targets as an event sets them (--targets distance=...): taped
// from --from, met at --height (on the way up with --rising), --side to one
// side, a --box of a width, under a --ceiling; a hit within --zone, each
// throw scored by --score, the event by the --best-of K/N; --correction
// gives each cell's slope.
struct TEventArgument {
  enum class TMark { Release, Pivot, Line } From = TMark::Release;
  bool FromGiven = false;
  long double MarkDistance = 0;
  std::optional<long double> Height, Side, Box, Ceiling, Zone;
  bool Rising = false;
  std::optional<TScoreArgument> Score;
  std::optional<std::pair<uint32_t, uint32_t>> BestOf;
  bool Correction = false;

  // The options that say where the target is.
  bool FormGiven() const { return FromGiven || Height || Rising || Side || Box || Ceiling; }
  bool Given() const { return FormGiven() || Zone || Score || BestOf || Correction; }
};

// --scatter SD or SHARE%: the team's own throw-to-throw scatter of the
// landing, a length or a share of the range.
struct TScatterArgument {
  bool Share = false;
  long double Value = 0;
};

// --track FILE: a tracked path's file, and the settings its throws were
// made at (the --track-set options after it).
struct TTrackArgument {
  std::string File;
  std::vector<TKeyArgument> Settings;
};

// What the tracked files do not say of themselves.
struct TTrackFrameArgument {
  std::optional<std::string> Unit;  // --track-units: m, cm, mm, ft or in
  long double OriginX = 0, OriginY = 0;  // --track-origin X:Y, from the pivot
  bool OriginAtRelease = false;          // --track-origin release
  long double TiltDeg = 0;               // --track-tilt
  std::optional<long double> FrameRate;  // --track-fps
  std::optional<bool> FitDrag;           // --track-drag fit|fixed
};

// "K/N": the K-th of N shares of a study's rows (a spread's throws, a
// sweep's values, a chart's cells).
struct TShardArgument {
  uint32_t Number = 1, Count = 1;
};

struct TRunOptions {
  bool Help = false;
  bool Version = false;
  // A file that holds no catapult (too big, not text, no catapult key), or
  // a value that does not read, is an error, not a throw of the defaults.
  bool Strict = false;
  // "-" is standard input.
  std::string File;

  TRunMode Mode = TRunMode::Listing;
  TRunFormat Format = TRunFormat::Text;
  TCsvSamples Csv = TCsvSamples::Firing;
  // --set, in the order given: later ones win.
  std::vector<TKeyArgument> Sets;
  std::optional<TKeyRange> Sweep, Vary;
  // The summary, sweep or search of the converged throw instead of the
  // throw at the file's rates.
  bool Converged = false;
  // The summary key that --maximise, --minimise or --target names, and the
  // target's number.
  std::string Objective;
  long double Target = 0;

  // --spread N: the throws of a spread, or of each candidate of
  // --most-reliable.
  std::optional<uint64_t> Throws;
  std::vector<TToleranceArgument> Tolerances;
  uint64_t Seed = 0;
  std::optional<TZoneArgument> Zone;
  std::optional<TShardArgument> Shard;
  // The threads of sweeps, searches and studies; every core when absent.
  std::optional<uint32_t> Threads;
  // The studies' throws as "Fire!" makes them, at the file's rates,
  // instead of converged.
  bool AsAnimated = false;
  // --merge's shard files, in the order given.
  std::vector<std::string> MergeFiles;
  // --calibrate: the CSV of measured throws, the keys to fit (--fit, in
  // their order) and where the fitted catapult goes (--write-fitted).
  std::string MeasuredFile;
  std::vector<TKeyArgument> Fits;  // Value empty
  // --bound KEY=LO:HI, a fitted key's plausible interval; --prior
  // KEY=VALUE:SD, what is known of it before the throws (From, To).
  std::vector<TKeyRange> Bounds, Priors;
  // Every set of the --fit keys ranked by how well it predicts.
  bool Compare = false;
  // --plan N --plan-over KEY=LO:HI: the next N throws to make.
  std::optional<uint64_t> PlanCount;
  std::optional<TKeyRange> PlanOver;
  std::string WriteFitted;
  // --chart: the quantity across (--across) and the target ranges down
  // (--targets, Key "range", or "distance" for targets as the event sets
  // them), the set quantity in --vary.
  std::optional<TKeyRange> Across, Targets;
  // --chart-fit: the fit the charted catapult's values came from, as
  // --calibrate --format=json writes it: each cell then has its fit ±.
  std::string ChartFit;
  TEventArgument Event;
  std::optional<TScatterArgument> Scatter;
  // --track, in the order given, and how to read them; --film's frame rate.
  std::vector<TTrackArgument> Tracks;
  TTrackFrameArgument TrackFrame;
  long double FilmRate = 0;
  // --pendulum MASS:DIST:SWINGS:TIME[:TIMING] or --bifilar
  // MASS:DIST:A:B:LENGTH:SWINGS:TIME[:TIMING]: the beam's pendulum test, in
  // the catapult's units and gravity; the timing's uncertainty 0 when left
  // out.
  bool Bifilar = false;
  std::vector<long double> Pendulum;
};

// The arguments after the program's name. Empty, with error set, when they
// are no command velmora-run knows. The summary's key names are checked by
// the caller, which knows them.
std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           std::string& error);
// The same, and whether the usage text helps with the error: not for a known
// option's wrong value, which its one line says all of.
struct TRunOptionsError {
  std::string Text;
  bool UsageHelps = true;
};
std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           TRunOptionsError& error);

// The state of one parse that an option's handler works on.
struct TOptionParse;

// One of velmora-run's options: its name, whether it takes a value (after
// "=" or as the next argument), what it does with it, and its place in the
// usage text. The usage text, the parser and the fuzzer all read
// RunOptionTable(), so a new option is one row of it and its handler.
struct TRunOption {
  std::string_view Name;
  bool TakesValue;
  // Sets the option in parse; false, with parse's error set, refuses it.
  // A flag's value is empty.
  bool (*Handler)(TOptionParse& parse, std::string_view name, std::string_view value);
  // The usage text's left column, and its right column's lines, "\n"
  // between them. An option with no Synopsis is shown with the row before.
  std::string_view Synopsis, Help;
};
std::span<const TRunOption> RunOptionTable();

// An argument as a message shows it: a long one is cut, with its length
// said, so the message stays readable.
std::string ShownArgument(std::string_view text);
// A number of an option: with "." or "," as its decimal separator, as the
// catapult file reads its numbers.
std::optional<long double> OptionNumber(std::string_view text);

// The text of --help, the options' part made from RunOptionTable().
const std::string& RunUsage();

}  // namespace velmora
