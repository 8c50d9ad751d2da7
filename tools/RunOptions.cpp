#include "RunOptions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "EventScore.h"
#include "FloatText.h"
#include "RunStudies.h"

namespace velmora {

struct TOptionParse {
  TRunOptions Options;
  bool ModeGiven = false;
  bool FormatGiven = false;
  bool SeedGiven = false;
  std::string Error;
  // The usage text helps with the error: not after a known option's value,
  // whose own line says what it takes.
  bool UsageHelps = true;

  // Returns false so that a handler can store its message and report failure in one return
  // statement.
  bool Fail(const std::string& why) {
    Error = why;
    return false;
  }

  // One thing to print; --summary may be repeated, the others not.
  bool SetMode(std::string_view name, TRunMode mode) {
    if (ModeGiven && Options.Mode != mode)
      return Fail("choose one of --summary, --csv, --sweep, --maximise, --minimise, --target, "
                  "--spread, --sensitivity, --most-reliable, --merge, --calibrate, --chart, "
                  "--track, --film, --pendulum and --bifilar");
    if (ModeGiven && mode != TRunMode::Summary)
      return Fail("option " + std::string(name) + " given twice");
    ModeGiven = true;
    Options.Mode = mode;
    return true;
  }
};

// Keeps an error message short when an argument is huge: one of 250 bytes is shown as its first
// 100 followed by "... (250 characters)". Sizes are counted in bytes.
std::string ShownArgument(std::string_view text) {
  constexpr size_t kShown = 100;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) +
         " characters)";
}

// The point reading wins and the comma is tried only when that gives nothing; the locale is not
// consulted here. Callers that need a finite or positive number test for it themselves.
std::optional<long double> OptionNumber(std::string_view text) {
  if (const std::optional<long double> point = ParseFloat(text, '.')) return point;
  return ParseFloat(text, ',');
}

namespace {

// Splits at the first slash and at the first equals sign after it. In "Arm/Length=2.5" these are
// at 3 and 10, which gives "Arm", "Length" and "2.5". Later slashes and equals signs stay in the
// value.
std::optional<TKeyArgument> KeyArgument(std::string_view name, std::string_view text,
                                        std::string& error) {
  const size_t slash = text.find('/');
  // Searching from the slash onwards keeps an equals sign inside the section name from being taken
  // for the separator.
  const size_t equals = text.find('=', slash == std::string_view::npos ? 0 : slash);
  // Section and key must not be empty, but the value may be: "S/K=" passes, and the caller decides
  // whether an empty value will do.
  if (slash == std::string_view::npos || slash == 0 || equals == std::string_view::npos ||
      equals == slash + 1) {
    error = std::string(name) + " takes SECTION/KEY=..., not '" + ShownArgument(text) + "'";
    return std::nullopt;
  }
  return TKeyArgument{std::string(text.substr(0, slash)),
                      std::string(text.substr(slash + 1, equals - slash - 1)),
                      std::string(text.substr(equals + 1))};
}

// count numbers separated by ':', into numbers.
bool Numbers(std::string_view text, int count, long double* numbers) {
  // Each round takes the piece before the next colon. After a failure the array may be partly
  // filled, so callers use it only when the result is true.
  for (int i = 0; i < count; ++i) {
    const size_t colon = text.find(':');
    const bool last = i == count - 1;
    // A colon must be missing exactly at the last number. With a count of 3, "1:2" fails in the
    // second round, where a colon is still due, and "1:2:3:4" fails in the third, where one is
    // left over.
    if (last != (colon == std::string_view::npos)) return false;
    const std::optional<long double> n = OptionNumber(text.substr(0, colon));
    if (!n) return false;
    numbers[i] = *n;
    if (!last) text = text.substr(colon + 1);
  }
  return true;
}

// count numbers separated by ':' after the key.
std::optional<TKeyRange> Range(std::string_view name, std::string_view text, int count,
                               std::string& error) {
  // The count chooses the form: 3 reads FROM:TO:STEP, 2 reads LO:HI. It must not exceed 3, the
  // size of the array below.
  const std::string form = count == 3 ? "SECTION/KEY=FROM:TO:STEP" : "SECTION/KEY=LO:HI";
  const std::optional<TKeyArgument> key = KeyArgument(name, text, error);
  if (!key) return std::nullopt;
  // Zeroed because with a count of 2 the third number is not written, and the range then carries a
  // Step of 0.
  long double numbers[3] = {};
  if (!Numbers(key->Value, count, numbers)) {
    error = std::string(name) + " takes " + form + ", not '" + ShownArgument(text) + "'";
    return std::nullopt;
  }
  TKeyRange range{key->Section, key->Key, numbers[0], numbers[1], numbers[2]};
  // Written as a negated "less than" so that equal bounds are refused and a NaN is too, since no
  // comparison with NaN holds.
  if (count == 2 && !(range.From < range.To)) {
    error = std::string(name) + ": LO must be below HI";
    return std::nullopt;
  }
  // The quotient is negative exactly when the step points away from TO: 10:0:-2 gives 5 and
  // passes, 0:10:-1 gives -10 and fails. FROM equal to TO passes with a nonzero step. Zero is
  // tested first because it is the divisor. TO need not fall on a step, so 0:10:3 is accepted.
  if (count == 3 && (range.Step == 0 || (range.To - range.From) / range.Step < 0)) {
    error = std::string(name) + ": STEP must lead from FROM to TO";
    return std::nullopt;
  }
  return range;
}

// The handlers, one per option.

bool Help(TOptionParse& p, std::string_view, std::string_view) {
  // Parsing goes on after this, so an unknown option later on the line is still an error.
  p.Options.Help = true;
  return true;
}

bool Version(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Version = true;
  return true;
}

bool Strict(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Strict = true;
  return true;
}

bool Summary(TOptionParse& p, std::string_view name, std::string_view) {
  return p.SetMode(name, TRunMode::Summary);
}

bool Converged(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Converged = true;
  return true;
}

// A repeated --format is accepted and the last one holds. Whether the format suits the mode is
// decided in WhyIncomplete, when the mode is settled.
bool Format(TOptionParse& p, std::string_view, std::string_view value) {
  if (value == "json") p.Options.Format = TRunFormat::Json;
  else if (value == "text") p.Options.Format = TRunFormat::Text;
  else if (value == "csv") p.Options.Format = TRunFormat::Csv;
  else return p.Fail("--format takes text, json or csv, not '" + ShownArgument(value) + "'");
  p.FormatGiven = true;
  return true;
}

bool Csv(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value == "firing") p.Options.Csv = TCsvSamples::Firing;
  else if (value == "flight") p.Options.Csv = TCsvSamples::Flight;
  else return p.Fail("--csv takes firing or flight, not '" + ShownArgument(value) + "'");
  return p.SetMode(name, TRunMode::Csv);
}

bool Set(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<TKeyArgument> set = KeyArgument(name, value, p.Error);
  if (!set) return false;
  // The entry stands for a single KEY=VALUE line of the file, which a value with a line break
  // could not be.
  if (set->Value.find_first_of("\r\n") != std::string::npos)
    return p.Fail("--set: a value is one line");
  p.Options.Sets.push_back(*set);
  return true;
}

// When Range fails, its message is already in p.Error and the mode is left alone. A second --sweep
// is caught by SetMode, so no check for repeats is needed here.
bool Sweep(TOptionParse& p, std::string_view name, std::string_view value) {
  p.Options.Sweep = Range(name, value, 3, p.Error);
  return p.Options.Sweep && p.SetMode(name, TRunMode::Sweep);
}

// A study's interval with bounds no key can hold would end the study in an
// overflow: said here, with the option. (A sweep lists each value it
// cannot throw in its row.)
std::optional<TKeyRange> StudyRange(std::string_view name, std::string_view text, int count,
                                    std::string& error) {
  std::optional<TKeyRange> range = Range(name, text, count, error);
  if (range && !(std::fabs(range->From) <= DBL_MAX && std::fabs(range->To) <= DBL_MAX)) {
    error = std::string(name) + ": '" + ShownArgument(text) +
            "' has a bound beyond the largest number a value holds (about 1.8e308)";
    return std::nullopt;
  }
  return range;
}

bool Vary(TOptionParse& p, std::string_view name, std::string_view value) {
  if (p.Options.Vary) return p.Fail("option --vary given twice");
  p.Options.Vary = StudyRange(name, value, 2, p.Error);
  return p.Options.Vary.has_value();
}

// The mode is a template argument so that one body yields handlers with the plain signature the
// option table holds. The key is not compared with the known summary keys here, only refused when
// empty.
template <TRunMode Mode>
bool Extreme(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value.empty()) return p.Fail("option " + std::string(name) + " needs a summary key");
  p.Options.Objective = value;
  return p.SetMode(name, Mode);
}

// A landing zone, "range=CENTRE:HALFWIDTH".
bool Zone(TOptionParse& p, std::string_view value) {
  // A zone chooses no mode, unlike KEY=NUMBER, because it only adds to --spread or
  // --most-reliable. WhyNotAStudy later refuses it with other modes.
  if (p.Options.Zone) return p.Fail("option --target given twice");
  const size_t eq = value.find('=');
  const size_t colon = value.find(':');
  std::optional<long double> centre, half;
  // Target calls this only for a value with a colon, so colon is a real position. "range=90:2.5"
  // has the equals sign at 5 and the colon at 8, giving a centre of 90 and a half-width of 2.5. A
  // colon before the equals sign leaves both numbers empty and fails below.
  if (eq != std::string_view::npos && colon > eq) {
    centre = OptionNumber(value.substr(eq + 1, colon - eq - 1));
    half = OptionNumber(value.substr(colon + 1));
  }
  if (eq == std::string_view::npos || value.substr(0, eq) != "range" || !centre || !half ||
      !std::isfinite(*centre) || !std::isfinite(*half) || *half < 0)
    return p.Fail("--target takes range=CENTRE:HALFWIDTH (a half-width of 0 or more), not '" +
                  ShownArgument(value) + "'");
  p.Options.Zone = TZoneArgument{*centre, *half};
  return true;
}

// One option with two meanings, told apart by the colon: with one the value is a landing zone,
// without one it is the goal of a search and sets the mode.
bool Target(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value.find(':') != std::string_view::npos) return Zone(p, value);
  const size_t eq = value.find('=');
  const std::optional<long double> number =
      eq == std::string_view::npos ? std::nullopt : OptionNumber(value.substr(eq + 1));
  // The number is missing when there is no equals sign or when the text after it does not read; eq
  // == 0 is an empty key.
  if (!number || eq == 0)
    return p.Fail("--target takes KEY=NUMBER, not '" + ShownArgument(value) + "'");
  p.Options.Objective = value.substr(0, eq);
  p.Options.Target = *number;
  return p.SetMode(name, TRunMode::Target);
}

// Used both for the test and for the message in Spread, so the limit shown is the limit applied.
constexpr uint64_t kMaxThrows = 100000000;

// A whole number of digits alone.
std::optional<uint64_t> Count(std::string_view text) {
  uint64_t n = 0;
  // 20 digits is the length of the largest 64-bit value. Longer text is refused even when it only
  // has more leading zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (const char c : text) {
    // This refuses signs and blanks too, so "-1", "+5" and " 5" are no counts.
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, as unsigned arithmetic would wrap silently. With n =
    // 1844674407370955161 a next digit of 5 just fits, giving 18446744073709551615, while a 6
    // lowers the bound to 1844674407370955160 and is refused.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// Sets no mode, because the count also goes with --most-reliable and --chart. WhyIncomplete makes
// it a spread of its own if no mode was chosen.
bool Spread(TOptionParse& p, std::string_view, std::string_view value) {
  if (p.Options.Throws) return p.Fail("option --spread given twice");
  p.Options.Throws = Count(value);
  if (!p.Options.Throws || *p.Options.Throws == 0 || *p.Options.Throws > kMaxThrows)
    return p.Fail("--spread takes a count of throws from 1 to " + std::to_string(kMaxThrows) +
                  ", not '" + ShownArgument(value) + "'");
  return true;
}

bool Tolerance(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<TKeyArgument> key = KeyArgument(name, value, p.Error);
  if (!key) return false;
  TToleranceArgument t{key->Section, key->Key, false, 0};
  std::string_view width = key->Value;
  for (const std::string_view sign : {std::string_view("\u00b1"), std::string_view("+-")}) {
    if (width.starts_with(sign)) {
      t.Uniform = true;
      width.remove_prefix(sign.size());
      break;
    }
  }
  const std::optional<long double> number = OptionNumber(width);
  // Beyond a double, as --set refuses it: the deviations drawn are doubles.
  if (!number || !(*number > 0) || !(*number <= std::numeric_limits<double>::max()))
    return p.Fail("--tolerance takes SECTION/KEY=SD or SECTION/KEY=\u00b1HALFWIDTH, a number "
                  "above 0 that a catapult file holds, not '" + ShownArgument(value) + "'");
  t.Width = *number;
  p.Options.Tolerances.push_back(t);
  return true;
}

// 0 is a valid seed, so SeedGiven and not the value tells WhyNotAStudy that the option was used.
// If repeated, the last seed holds.
bool Seed(TOptionParse& p, std::string_view, std::string_view value) {
  const std::optional<uint64_t> seed = Count(value);
  if (!seed)
    return p.Fail("--seed takes a whole number from 0 to 18446744073709551615, not '" +
                  ShownArgument(value) + "'");
  p.Options.Seed = *seed;
  p.SeedGiven = true;
  return true;
}

bool Shard(TOptionParse& p, std::string_view, std::string_view value) {
  const size_t slash = value.find('/');
  const std::optional<uint64_t> k =
      slash == std::string_view::npos ? std::nullopt : Count(value.substr(0, slash));
  const std::optional<uint64_t> n =
      slash == std::string_view::npos ? std::nullopt : Count(value.substr(slash + 1));
  // K counts from 1, so "1/4" to "4/4" are the shares of four. N = 0 needs no test of its own,
  // since K is at least 1 and at most N. The upper limit also lets both numbers fit the 32-bit
  // casts below.
  if (!k || !n || *k == 0 || *k > *n || *n > 1000000)
    return p.Fail("--shard takes K/N with 1 <= K <= N <= 1000000, not '" + ShownArgument(value) +
                  "'");
  p.Options.Shard = TShardArgument{static_cast<uint32_t>(*k), static_cast<uint32_t>(*n)};
  return true;
}

bool Threads(TOptionParse& p, std::string_view, std::string_view value) {
  const std::optional<uint64_t> n = Count(value);
  if (!n || *n == 0 || *n > 4096)
    return p.Fail("--threads takes a count from 1 to 4096, not '" + ShownArgument(value) + "'");
  p.Options.Threads = static_cast<uint32_t>(*n);
  return true;
}

bool AsAnimated(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.AsAnimated = true;
  return true;
}

// Serves the modes that need no value of their own; what else such a mode requires is checked in
// WhyIncomplete.
template <TRunMode Mode>
bool Study(TOptionParse& p, std::string_view name, std::string_view) {
  return p.SetMode(name, Mode);
}

bool Calibrate(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value.empty()) return p.Fail("--calibrate needs the CSV file of measured throws");
  p.Options.MeasuredFile = value;
  return p.SetMode(name, TRunMode::Calibrate);
}

// Takes a key without a value, so it does its own splitting instead of using KeyArgument. An
// equals sign is refused so that "S/K=3" becomes an error and not a key named "K=3".
bool Fit(TOptionParse& p, std::string_view name, std::string_view value) {
  const size_t slash = value.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == value.size() ||
      value.find_first_of("=\r\n") != std::string_view::npos)
    return p.Fail(std::string(name) + " takes SECTION/KEY, not '" + ShownArgument(value) + "'");
  p.Options.Fits.push_back(
      {std::string(value.substr(0, slash)), std::string(value.substr(slash + 1)), {}});
  return true;
}

bool Bound(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<TKeyRange> bound = Range(name, value, 2, p.Error);
  if (bound) p.Options.Bounds.push_back(*bound);
  return bound.has_value();
}

bool Prior(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<TKeyArgument> key = KeyArgument(name, value, p.Error);
  if (!key) return false;
  long double numbers[2] = {};
  if (!Numbers(key->Value, 2, numbers))
    return p.Fail(std::string(name) + " takes SECTION/KEY=VALUE:SD, not '" + ShownArgument(value) +
                  "'");
  if (!(numbers[1] > 0)) return p.Fail(std::string(name) + ": SD must be above 0");
  p.Options.Priors.push_back({key->Section, key->Key, numbers[0], numbers[1], 0});
  return true;
}

bool Compare(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Compare = true;
  return true;
}

bool Plan(TOptionParse& p, std::string_view, std::string_view value) {
  p.Options.PlanCount = Count(value);
  if (!p.Options.PlanCount || *p.Options.PlanCount == 0 || *p.Options.PlanCount > 100)
    return p.Fail("--plan takes a count of throws from 1 to 100, not '" + ShownArgument(value) + "'");
  return true;
}

bool PlanOver(TOptionParse& p, std::string_view name, std::string_view value) {
  p.Options.PlanOver = Range(name, value, 2, p.Error);
  return p.Options.PlanOver.has_value();
}

bool WriteFitted(TOptionParse& p, std::string_view name, std::string_view value) {
  // An empty name must not get through, because WhyIncomplete reads an empty WriteFitted as the
  // option not being given.
  if (value.empty()) return p.Fail(std::string(name) + " needs a file name");
  p.Options.WriteFitted = value;
  return true;
}

bool Across(TOptionParse& p, std::string_view name, std::string_view value) {
  if (p.Options.Across) return p.Fail("option --across given twice");
  p.Options.Across = StudyRange(name, value, 3, p.Error);
  return p.Options.Across.has_value();
}

bool ChartFit(TOptionParse& p, std::string_view name, std::string_view value) {
  if (!p.Options.ChartFit.empty()) return p.Fail("option --chart-fit given twice");
  if (value.empty()) return p.Fail(std::string(name) + " needs a file name");
  p.Options.ChartFit = value;
  return true;
}

bool Targets(TOptionParse& p, std::string_view, std::string_view value) {
  if (p.Options.Targets) return p.Fail("option --targets given twice");
  long double n[3] = {};
  const size_t equals = value.find('=');
  const std::string_view key = value.substr(0, equals);
  if (equals == std::string_view::npos || (key != "range" && key != "distance"))
    return p.Fail("--targets has two keys, range (range=FROM:TO:STEP, from the release point "
                  "on the ground) and distance (distance=FROM:TO:STEP, as --from and the "
                  "event's options say), not '" + ShownArgument(key) + "'");
  if (!Numbers(value.substr(equals + 1), 3, n) || n[2] == 0 || (n[1] - n[0]) / n[2] < 0)
    return p.Fail("--targets takes " + std::string(key) +
                  "=FROM:TO:STEP, a STEP leading from FROM to TO, not '" + ShownArgument(value) +
                  "'");
  p.Options.Targets = TKeyRange{"", std::string(key), n[0], n[1], n[2]};
  return true;
}

// A number a double holds: the engine's studies work in doubles too.
bool WithinDouble(const std::optional<long double>& n) {
  return n && std::isfinite(*n) && std::fabs(*n) <= std::numeric_limits<double>::max();
}

// One length of the event's: a number a double holds that at least is
// lowest (or, with above, exceeds it); the refusal says what the option
// takes.
bool EventLength(TOptionParse& p, std::string_view name, std::string_view value,
                 std::optional<long double>& into, std::optional<long double> lowest, bool above,
                 const std::string& takes) {
  if (into) return p.Fail("option " + std::string(name) + " given twice");
  const std::optional<long double> n = OptionNumber(value);
  if (!WithinDouble(n) || (lowest && (above ? *n <= *lowest : *n < *lowest)))
    return p.Fail(std::string(name) + " takes " + takes + ", not '" + ShownArgument(value) + "'");
  into = *n;
  return true;
}

bool From(TOptionParse& p, std::string_view, std::string_view value) {
  TEventArgument& e = p.Options.Event;
  if (e.FromGiven) return p.Fail("option --from given twice");
  e.FromGiven = true;
  if (value == "release") return true;
  if (value == "pivot") {
    e.From = TEventArgument::TMark::Pivot;
    return true;
  }
  const std::optional<long double> mark =
      value.starts_with("line=") ? OptionNumber(value.substr(5)) : std::nullopt;
  if (!WithinDouble(mark))
    return p.Fail("--from takes release, pivot or line=DISTANCE (a tape line that far ahead of "
                  "the pivot), not '" + ShownArgument(value) + "'");
  e.From = TEventArgument::TMark::Line;
  e.MarkDistance = *mark;
  return true;
}

bool Height(TOptionParse& p, std::string_view name, std::string_view value) {
  return EventLength(p, name, value, p.Options.Event.Height, 0, false,
                     "the target's height above the ground (0 or more)");
}

bool Rising(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Event.Rising = true;
  return true;
}

bool Side(TOptionParse& p, std::string_view name, std::string_view value) {
  return EventLength(p, name, value, p.Options.Event.Side, std::nullopt, false,
                     "how far to one side the target stands (a number)");
}

bool Box(TOptionParse& p, std::string_view name, std::string_view value) {
  return EventLength(p, name, value, p.Options.Event.Box, 0, true,
                     "the box's width (above 0)");
}

bool Ceiling(TOptionParse& p, std::string_view name, std::string_view value) {
  return EventLength(p, name, value, p.Options.Event.Ceiling, 0, true,
                     "the ceiling's height above the ground (above 0)");
}

bool HitZone(TOptionParse& p, std::string_view name, std::string_view value) {
  return EventLength(p, name, value, p.Options.Event.Zone, 0, false,
                     "the hit zone's half-width (0 or more)");
}

bool Score(TOptionParse& p, std::string_view, std::string_view value) {
  if (p.Options.Event.Score) return p.Fail("option --score given twice");
  TScoreArgument score;
  long double n[3] = {};
  bool read = false;
  if (value.starts_with("falling:")) {
    read = Numbers(value.substr(8), 2, n) && WithinDouble(n[0]) && WithinDouble(n[1]);
    score = {TScoreArgument::TKind::Falling, n[0], n[1], 0, {}};
  } else if (value.starts_with("distance:")) {
    const std::string_view numbers = value.substr(9);
    const bool bonus = numbers.find(':') != std::string_view::npos;
    read = Numbers(numbers, bonus ? 2 : 1, n) && WithinDouble(n[0]) && WithinDouble(n[1]);
    score = {TScoreArgument::TKind::Distance, 0, n[0], bonus ? n[1] : 0, {}};
  } else if (value.starts_with("table:")) {
    score.Kind = TScoreArgument::TKind::Table;
    if (const auto bands = ScoreBandsOf(value.substr(6), '.')) {
      for (const TScoreRule::TBand& b : *bands) score.Bands.push_back({b.Short, b.Long, b.Points});
      read = true;
    }
  }
  if (!read)
    return p.Fail("--score takes falling:BASE:PER (BASE - PER x miss), distance:PER[:BONUS] "
                  "(PER x (distance - miss), BONUS within the zone) or table:MISS=POINTS,... "
                  "(a MISS either side, or SHORT/LONG), not '" + ShownArgument(value) + "'");
  p.Options.Event.Score = score;
  return true;
}

bool BestOf(TOptionParse& p, std::string_view, std::string_view value) {
  if (p.Options.Event.BestOf) return p.Fail("option --best-of given twice");
  const size_t slash = value.find('/');
  const std::optional<uint64_t> k = Count(value.substr(0, slash));
  const std::optional<uint64_t> n =
      slash == std::string_view::npos ? std::nullopt : Count(value.substr(slash + 1));
  if (!k || !n || *k < 1 || *n < *k || *n > 100)
    return p.Fail("--best-of takes K/N, the best K of N throws (1 <= K <= N <= 100), not '" +
                  ShownArgument(value) + "'");
  p.Options.Event.BestOf = std::pair<uint32_t, uint32_t>(*k, *n);
  return true;
}

bool Correction(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Event.Correction = true;
  return true;
}

bool Scatter(TOptionParse& p, std::string_view, std::string_view value) {
  if (p.Options.Scatter) return p.Fail("option --scatter given twice");
  const bool share = value.ends_with('%');
  const std::optional<long double> n =
      OptionNumber(share ? value.substr(0, value.size() - 1) : value);
  if (!WithinDouble(n) || *n < 0)
    return p.Fail("--scatter takes the throws' standard deviation, a length (0.12) or a share "
                  "of the range (1.5%), 0 or more, not '" + ShownArgument(value) + "'");
  p.Options.Scatter = TScatterArgument{share, share ? *n / 100 : *n};
  return true;
}

bool Track(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value.empty()) return p.Fail(std::string(name) + " needs the tracked path's file");
  p.Options.Tracks.push_back({std::string(value), {}});
  return true;
}

bool TrackSet(TOptionParse& p, std::string_view name, std::string_view value) {
  if (p.Options.Tracks.empty()) return p.Fail(std::string(name) + " follows the --track it sets");
  const std::optional<TKeyArgument> set = KeyArgument(name, value, p.Error);
  if (!set) return false;
  if (!OptionNumber(set->Value))
    return p.Fail(std::string(name) + ": '" + ShownArgument(set->Value) + "' is no number");
  p.Options.Tracks.back().Settings.push_back(*set);
  return true;
}

bool TrackUnits(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value != "m" && value != "cm" && value != "mm" && value != "ft" && value != "in")
    return p.Fail(std::string(name) + " takes m, cm, mm, ft or in, not '" + ShownArgument(value) +
                  "'");
  p.Options.TrackFrame.Unit = std::string(value);
  return true;
}

bool TrackOrigin(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value == "release") {
    p.Options.TrackFrame.OriginAtRelease = true;
    return true;
  }
  long double n[2] = {};
  if (!Numbers(value, 2, n))
    return p.Fail(std::string(name) + " takes X:Y (the origin's place from the pivot) or "
                  "release, not '" + ShownArgument(value) + "'");
  p.Options.TrackFrame.OriginX = n[0], p.Options.TrackFrame.OriginY = n[1];
  return true;
}

bool TrackTilt(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<long double> tilt = OptionNumber(value);
  if (!tilt || std::fabs(*tilt) >= 90)
    return p.Fail(std::string(name) + " takes the camera's tilt in degrees, less than 90 "
                  "either way, not '" + ShownArgument(value) + "'");
  p.Options.TrackFrame.TiltDeg = *tilt;
  return true;
}

std::optional<long double> FrameRate(std::string_view value) {
  const std::optional<long double> fps = OptionNumber(value);
  if (!fps || !(*fps > 0) || *fps > 1e6) return std::nullopt;
  return fps;
}

bool TrackFps(TOptionParse& p, std::string_view name, std::string_view value) {
  p.Options.TrackFrame.FrameRate = FrameRate(value);
  if (!p.Options.TrackFrame.FrameRate)
    return p.Fail(std::string(name) + " takes frames a second, above 0, not '" +
                  ShownArgument(value) + "'");
  return true;
}

bool TrackDrag(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value != "fit" && value != "fixed")
    return p.Fail(std::string(name) + " takes fit or fixed, not '" + ShownArgument(value) + "'");
  p.Options.TrackFrame.FitDrag = value == "fit";
  return true;
}

bool Film(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<long double> fps = FrameRate(value);
  if (!fps)
    return p.Fail(std::string(name) + " takes the video's frames a second, above 0, not '" +
                  ShownArgument(value) + "'");
  p.Options.FilmRate = *fps;
  return p.SetMode(name, TRunMode::Film);
}

// MASS:DIST:SWINGS:TIME[:TIMING], with A:B:LENGTH after DIST for the
// bifilar form.
template <bool IsBifilar>
bool Pendulum(TOptionParse& p, std::string_view name, std::string_view value) {
  const int count = IsBifilar ? 7 : 4;
  long double n[8] = {};
  const bool read = Numbers(value, count, n) || Numbers(value, count + 1, n);
  if (!read)
    return p.Fail(std::string(name) + " takes " +
                  (IsBifilar ? "MASS:DIST:A:B:LENGTH:SWINGS:TIME[:TIMING]"
                             : "MASS:DIST:SWINGS:TIME[:TIMING]") +
                  ", numbers, not '" + ShownArgument(value) + "'");
  // The two forms are two tests, not one given twice.
  if (p.ModeGiven && p.Options.Mode == TRunMode::Pendulum && p.Options.Bifilar != IsBifilar)
    return p.Fail("choose one of --pendulum and --bifilar");
  p.Options.Bifilar = IsBifilar;
  p.Options.Pendulum.assign(n, n + count + 1);
  return p.SetMode(name, TRunMode::Pendulum);
}

// In the order of the usage text.
constexpr TRunOption kOptions[] = {
    {"--strict", false, Strict, "--strict",
     "such a file, or such a value, is an error (exit\n"
     "status 2)"},
    {"--summary", false, Summary, "--summary",
     "the throw answered, one \"key value unit\" line\n"
     "each: release, landing, range, apex, energy and\n"
     "the range change at doubled return rates; with\n"
     "the Advanced page's options, a line \"options:\"\n"
     "first and what they took last"},
    {"--converged", false, Converged, "--converged",
     "the summary, sweep or search of the model's own\n"
     "answer, converged to 1e-9 whatever the file's\n"
     "rates, in place of the throw at those rates\n"
     "(the summary has then no range change)"},
    {"--format", true, Format, "--format=FORMAT",
     "text (the default) or json: the summary, or the\n"
     "result of a search or a study, as one JSON object;\n"
     "--format=json alone means --summary; csv: a\n"
     "spread's throws, one row each"},
    {"--csv", true, Csv, "--csv=COLUMN", "firing or flight: that column's samples as CSV"},
    {"--set", true, Set, "--set SECTION/KEY=VALUE",
     "as if the file held KEY=VALUE in [SECTION];\n"
     "repeatable, VALUE in the file's form"},
    {"--sweep", true, Sweep, "--sweep SECTION/KEY=FROM:TO:STEP",
     "one throw per value, one CSV row each: the value\n"
     "and the summary's numbers"},
    {"--maximise", true, Extreme<TRunMode::Maximise>, "--maximise KEY, --minimise KEY",
     "the value of the --vary key that makes the\n"
     "summary's KEY (e.g. range) largest or smallest"},
    {"--maximize", true, Extreme<TRunMode::Maximise>, "", ""},
    {"--minimise", true, Extreme<TRunMode::Minimise>, "", ""},
    {"--minimize", true, Extreme<TRunMode::Minimise>, "", ""},
    {"--target", true, Target, "--target KEY=NUMBER, --target range=CENTRE:HALFWIDTH",
     "the lowest value of the --vary key at which the\n"
     "summary's KEY reaches NUMBER; or the landing zone\n"
     "of --spread and --most-reliable: the share of\n"
     "throws whose range lies within HALFWIDTH of\n"
     "CENTRE, and its standard error"},
    {"--vary", true, Vary, "--vary SECTION/KEY=LO:HI", "the key and interval a search varies"},
    {"--spread", true, Spread, "--spread N",
     "N throws, each entry quantity given a --tolerance\n"
     "drawn anew: the throws, how many landed, the seed\n"
     "and, of range, landing_x, flight_time, apex_height\n"
     "and impact_speed, the mean, standard deviation,\n"
     "5, 50 and 95 % points, least and greatest; of\n"
     "more than 30000 throws, the points from a sketch,\n"
     "within the percentile_rank_error it gives"},
    {"--tolerance", true, Tolerance, "--tolerance SECTION/KEY=SD, --tolerance SECTION/KEY=\u00b1H",
     "the entry varies normally with standard deviation\n"
     "SD, or evenly within H of its value (\"+-H\" too),\n"
     "in the file's unit (degrees for angles);\n"
     "repeatable"},
    {"--seed", true, Seed, "--seed S",
     "the seed of the throws' random numbers (0 unless\n"
     "given); the same seed, the same throws"},
    {"--sensitivity", false, Study<TRunMode::Sensitivity>, "--sensitivity",
     "d range / d quantity and the elasticity of every\n"
     "entry quantity the drive uses, ranked by the range\n"
     "change its --tolerance (else 1 % of it) makes"},
    {"--most-reliable", false, Study<TRunMode::MostReliable>, "--most-reliable",
     "the value of the --vary key whose spread hits the\n"
     "--target zone most often (--spread N throws per\n"
     "value, 1000 unless given), and the value whose\n"
     "ideal throw lands on its centre"},
    {"--shard", true, Shard, "--shard K/N",
     "only the K-th of N shares of a study, as CSV rows\n"
     "after a line that the merge reads: of a --spread\n"
     "or a --sweep the throws or values i with\n"
     "i mod N = K-1, of a --chart the K-th of N runs of\n"
     "cells, numbered down each column in turn"},
    {"--merge", false, Study<TRunMode::Merge>, "--merge SHARD.csv...",
     "the shards of one spread, sweep or setting chart,\n"
     "in any order, printed as the unsharded run prints\n"
     "them (--format)"},
    {"--as-animated", false, AsAnimated, "--as-animated",
     "the studies throw as Fire! does, at the file's\n"
     "rates, instead of converged"},
    {"--threads", true, Threads, "--threads N",
     "sweeps, searches and studies on N threads (every\n"
     "core unless given); the results are the same"},
    {"--calibrate", true, Calibrate, "--calibrate MEASURED.csv",
     "fits the --fit keys to the throws measured in\n"
     "MEASURED.csv (columns SECTION/KEY, summary keys\n"
     "and KEY_sd), each with its standard error"},
    {"--fit", true, Fit, "--fit SECTION/KEY", "a quantity to fit; repeatable"},
    {"--bound", true, Bound, "--bound SECTION/KEY=LO:HI",
     "keeps a --fit key within LO and HI"},
    {"--prior", true, Prior, "--prior SECTION/KEY=VALUE:SD",
     "what is known of a --fit key before the throws,\n"
     "taken as one more measurement of it"},
    {"--compare", false, Compare, "--compare",
     "also fits every set of the --fit keys and ranks\n"
     "them by the error of a throw left out of the fit\n"
     "(leave-one-out), then AICc; the best first"},
    {"--plan", true, Plan, "--plan N",
     "the next N throws to make, at the --plan-over\n"
     "settings that most shrink the fitted catapult's\n"
     "predicted error over that span, each with the\n"
     "error it leaves (in units of one throw's scatter)"},
    {"--plan-over", true, PlanOver, "--plan-over SECTION/KEY=LO:HI",
     "the setting the throws of --plan vary, and its span"},
    {"--write-fitted", true, WriteFitted, "--write-fitted OUT.cat",
     "saves the catapult with the fitted values"},
    {"--pendulum", true, Pendulum<false>, "--pendulum MASS:DIST:SWINGS:TIME[:TIMING]",
     "the beam's moment of inertia about the pivot from\n"
     "a pendulum test: the arm swung on its pivot, d\n"
     "from it to its centre of mass, N swings timed in t\n"
     "s, to within TIMING s; in the file's units, by its\n"
     "gravity; with the keys that make it the beam's"},
    {"--bifilar", true, Pendulum<true>, "--bifilar MASS:DIST:A:B:LENGTH:SWINGS:TIME[:TIMING]",
     "the same, the arm hung level from two threads A\n"
     "and B from its centre of mass, LENGTH long"},
    {"--chart", false, Study<TRunMode::Chart>, "--chart",
     "a setting chart: for each --across value and each\n"
     "--targets range, the value of the --vary key whose\n"
     "converged throw lands there, as CSV (or\n"
     "--format=json); several when several do, none when\n"
     "none does; with --tolerance, each setting's range\n"
     "standard deviation over --spread N throws (200)"},
    {"--across", true, Across, "--across SECTION/KEY=FROM:TO:STEP",
     "the chart's columns: the announced quantity"},
    {"--targets", true, Targets, "--targets range=FROM:TO:STEP",
     "the chart's rows: the ranges to reach; or\n"
     "distance=FROM:TO:STEP, the targets as the event\n"
     "sets them with the options below"},
    {"--chart-fit", true, ChartFit, "--chart-fit FIT.json",
     "the fit of FILE.cat's values to measured throws,\n"
     "as --calibrate --format=json wrote it: each cell\n"
     "then has how far the fit's own uncertainty may\n"
     "move its landing (fit_sd)"},
    {"--from", true, From, "--from MARK",
     "where the targets are taped from: release (the\n"
     "release point), pivot, or line=DISTANCE ahead of\n"
     "the pivot"},
    {"--height", true, Height, "--height H",
     "the target stands H above the ground: the path\n"
     "meets it on its way down (--rising: up)"},
    {"--rising", false, Rising, "--rising", "the path meets --height on its way up"},
    {"--side", true, Side, "--side L",
     "the target stands L to one side: the catapult\n"
     "turned to face it, the line of throw sqrt(D^2+L^2)"},
    {"--box", true, Box, "--box W",
     "the target is a box of width W: a hit within W/2"},
    {"--ceiling", true, Ceiling, "--ceiling C",
     "settings whose apex rises above C are refused"},
    {"--zone", true, HitZone, "--zone HALFWIDTH",
     "each cell's chance of landing within HALFWIDTH\n"
     "of its target, under --tolerance or --scatter"},
    {"--score", true, Score, "--score RULE",
     "each cell's expected score and the setting that\n"
     "scores best: falling:BASE:PER, distance:PER[:BONUS]\n"
     "or table:MISS=POINTS,... (MISS or SHORT/LONG)"},
    {"--best-of", true, BestOf, "--best-of K/N", "the event scores the best K of N throws"},
    {"--correction", false, Correction, "--correction",
     "each cell's slope: after a throw lands m long,\n"
     "the next setting is the setting - m / slope"},
    {"--scatter", true, Scatter, "--scatter SD",
     "the team's own throw-to-throw scatter on top of\n"
     "the tolerances: a length, or a share (1.5%)"},
    {"--track", true, Track, "--track FILE",
     "a tracked path of a throw (a video tool's data\n"
     "export, a sensor app's CSV or t,x,y): alone, its\n"
     "release fitted; with --fit, a measured throw of\n"
     "its release speed and angle; repeatable"},
    {"--track-set", true, TrackSet, "--track-set SECTION/KEY=VALUE",
     "a setting the --track before it was thrown at"},
    {"--track-units", true, TrackUnits, "--track-units UNIT",
     "m, cm, mm, ft or in: the tracked files' unit where\n"
     "their header names none (else the catapult's)"},
    {"--track-origin", true, TrackOrigin, "--track-origin X:Y",
     "where the tracked files' origin lies from the\n"
     "pivot, y up (0:0 unless given); release: at the\n"
     "release point"},
    {"--track-tilt", true, TrackTilt, "--track-tilt DEG",
     "the camera's x axis turned DEG above the level"},
    {"--track-fps", true, TrackFps, "--track-fps N",
     "the video's frames a second, for files without t"},
    {"--track-drag", true, TrackDrag, "--track-drag fit|fixed",
     "the drag fitted to each path, or the catapult's\n"
     "(fitted where a path is long enough unless given)"},
    {"--film", true, Film, "--film FPS",
     "the throw's flight at FPS frames a second from the\n"
     "release, as a video tool's data file (t x y) to\n"
     "lay over the film, in the --track-* frame;\n"
     "--format=csv: a plain CSV"},
    {"-h", false, Help, "-h, --help", "this text"},
    {"--help", false, Help, "", ""},
    {"--version", false, Version, "--version", "the version"},
};

// Names must match in full, so an abbreviated option is unknown. The pointer leads into the
// constant table and stays valid for the whole run; nullptr means no such option.
const TRunOption* OptionNamed(std::string_view name) {
  for (const TRunOption& o : kOptions)
    if (o.Name == name) return &o;
  return nullptr;
}

constexpr const char kUsageHead[] =
    "Usage: velmora-run [OPTION]... FILE.cat\n"
    "Fires the catapult described in FILE.cat once and prints the firing\n"
    "listing, a line \"----\" and the flight listing, as the Fire! page shows\n"
    "them after the animation. Numbers use the decimal separator of the\n"
    "locale (LC_NUMERIC). With FILE \"-\", the catapult is read from standard\n"
    "input. A Velmora project (NAME.velmora) is thrown as the catapult it\n"
    "holds; one that cannot be opened is refused with the reason.\n"
    "A file that holds no catapult (beyond the size limit, not text, or\n"
    "without a single catapult key) is said on standard error, and the\n"
    "catapult file's defaults (those of a file without any key) are thrown.\n"
    "So is each value that does not read as a number, by key, and its\n"
    "key's default is thrown in its place.\n"
    "\n"
    "Options:\n";

// Written by hand, unlike the option lines: a new summary key or a changed exit status has to be
// entered here as well.
constexpr const char kUsageTail[] =
    "The numbers of --set, --sweep, --vary and --target are read with \".\" or\n"
    "\",\" as the decimal separator. Those of --sweep, --vary and --target\n"
    "are written with \".\", as\n"
    "are those velmora-run prints with --summary, --csv, --sweep and the\n"
    "searches: each is the shortest text that reads back to the engine's\n"
    "80-bit value. A swept or searched value is applied as its entry field\n"
    "holds it, with 15 significant digits, so the value shown, typed into the\n"
    "window, gives the same throw, and so is every value a spread draws.\n"
    "Summary keys: release_time release_speed release_angle_deg landed\n"
    "landing_time landing_x range flight_time impact_speed impact_angle_deg\n"
    "apex_height apex_x apex_time drive_work beam_energy projectile_share\n"
    "energy_error range_change_at_double_rate.\n"
    "\n"
    "Exit status: 0 on success, 1 for a floating-point error or a throw that\n"
    "ran out of memory (the listings made until then are printed), a target\n"
    "no value reaches, or a failed write, 2 for a file that cannot be opened,\n"
    "a wrong command line, or with --strict a file that holds no catapult or\n"
    "a value that does not read.\n";

// "  SYNOPSIS  help", the help's lines in a column of their own; a synopsis
// too wide for the column has a line to itself.
std::string UsageLines(const TRunOption& option) {
  // A synopsis of up to 19 characters shares its line with the help. "--fit SECTION/KEY" has 17,
  // which makes 19 with the indent, and gets 4 blanks; "--vary SECTION/KEY=LO:HI" has 24 and goes
  // on a line of its own.
  constexpr size_t kHelpColumn = 23;
  std::string out = "  " + std::string(option.Synopsis);
  // At least two blanks between the synopsis and its help.
  if (out.size() + 2 > kHelpColumn)
    out += "\n" + std::string(kHelpColumn, ' ');
  else
    out.append(kHelpColumn - out.size(), ' ');
  std::string_view help = option.Help;
  // Each round writes one help line and indents the next; the text after the last line break is
  // added behind the loop. A help text must therefore not end in a line break, or a line of blanks
  // would follow it.
  for (size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
    out += help.substr(0, end);
    out += "\n" + std::string(kHelpColumn, ' ');
  }
  out += help;
  out += "\n";
  return out;
}

}  // namespace

namespace {

bool IsFitted(const TRunOptions& options, const TKeyRange& range) {
  for (const TKeyArgument& f : options.Fits)
    if (f.Section == range.Section && f.Key == range.Key) return true;
  return false;
}

// An option, or a pair of them, that a study takes or refuses: Why says
// why it is refused when given to a study that takes none of TakenBy (0:
// to any study); empty when it is not given.
struct TSharedRule {
  uint32_t TakenBy;
  std::string (*Why)(const TOptionParse& p);
};

// In the order they are asked.
constexpr TSharedRule kSharedRules[] = {
    {kTakesTrackFrame,
     [](const TOptionParse& p) -> std::string {
       const TTrackFrameArgument& f = p.Options.TrackFrame;
       const bool framed = f.Unit || f.OriginX != 0 || f.OriginY != 0 || f.OriginAtRelease ||
                           f.TiltDeg != 0 || f.FrameRate || f.FitDrag;
       if (!framed || !p.Options.Tracks.empty()) return {};
       return "the --track-* options need --track or --film";
     }},
    {kTakesAcross,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Across && !p.Options.Targets) return {};
       return "--across and --targets need --chart";
     }},
    {kTakesAcross,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.ChartFit.empty()) return {};
       return "--chart-fit needs --chart";
      }},
    {kTakesEvent,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Event.Given()) return {};
       return "--from, --height, --rising, --side, --box, --ceiling, --zone, --score, "
              "--best-of and --correction need --chart";
     }},
    {kTakesScatter,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Scatter) return {};
       return "--scatter needs --spread, --most-reliable or --chart";
     }},
    {kTakesVary,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Vary) return {};
       return "--vary needs --maximise, --minimise, --target, --most-reliable or --chart";
     }},
    {kTakesThrows,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Throws) return {};
       return "--spread goes with --most-reliable and --chart only, of the other commands";
     }},
    {kTakesTolerances,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.Tolerances.empty()) return {};
       return "--tolerance needs --spread, --sensitivity, --most-reliable or --chart";
     }},
    {kTakesSeed,
     [](const TOptionParse& p) -> std::string {
       if (!p.SeedGiven) return {};
       return "--seed needs --spread, --most-reliable or --chart";
     }},
    {kTakesZone,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Zone) return {};
       return "--target range=CENTRE:HALFWIDTH needs --spread or --most-reliable";
     }},
    {kTakesAsAnimated,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.AsAnimated) return {};
       return "--as-animated applies to --spread, --sensitivity, --most-reliable, --calibrate "
              "and --chart";
     }},
    {kTakesShard,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Shard) return {};
       return "--shard needs --spread, --sweep or --chart";
     }},
    {0,
     [](const TOptionParse& p) -> std::string {
       const TRunFormat f = p.Options.Format;
       if (!p.Options.Shard || f == TRunFormat::Text || f == TRunFormat::Csv) return {};
       return "a shard prints CSV rows; merge them with --merge for other formats";
     }},
    {0,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Shard || (!p.Options.Scatter && !p.Options.Event.Given())) return {};
       return "a shard's rows do not carry --scatter or the event's options (--from, --zone, "
              "--score ...): run the study whole";
     }},
    {kTakesJson,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.Format != TRunFormat::Json) return {};
       return "--format=json applies to --summary, the searches and the studies, not to CSV";
     }},
    {kTakesFit,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.Fits.empty()) return {};
       return "--fit needs --calibrate or --track";
     }},
    {kTakesFit,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.WriteFitted.empty()) return {};
       return "--write-fitted needs --calibrate";
     }},
    {kTakesFit,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Compare) return {};
       return "--compare needs --calibrate";
     }},
    {0,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.PlanCount.has_value() == p.Options.PlanOver.has_value()) return {};
       return "--plan and --plan-over go together";
     }},
    {kTakesFit,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.PlanCount) return {};
       return "--plan needs --calibrate";
     }},
    {0,
     [](const TOptionParse& p) -> std::string {
       const TRunOptions& options = p.Options;
       for (const auto* given : {&options.Bounds, &options.Priors})
         for (const TKeyRange& r : *given)
           if (!IsFitted(options, r))
             return std::string(given == &options.Bounds ? "--bound " : "--prior ") + r.Section +
                    "/" + r.Key + " is no --fit key";
       return {};
     }},
    {kTakesConverged,
     [](const TOptionParse& p) -> std::string {
       if (!p.Options.Converged) return {};
       return "--converged applies to --summary, --sweep and the searches: the listings and "
              "--csv are the throw at the file's rates";
     }},
    {kTakesCsvRows,
     [](const TOptionParse& p) -> std::string {
       if (p.Options.Format != TRunFormat::Csv) return {};
       return "--format=csv applies to --spread, --merge, --chart and --film";
     }},
};

// The parse is a pure function of its arguments, without getopt_long,
// whose place in the arguments (optind) is global state: the fuzzer calls
// it millions of times in one process, and velmora-run's tests call it in
// theirs.
class TParser {
 public:
  // Holds only a view of the arguments, so they must outlive the parser.
  explicit TParser(std::span<const std::string_view> args) : Args(args) {}

  std::optional<TRunOptions> Parse(TRunOptionsError& error) {
    if (!ParseArguments()) {
      error = {State.Error, State.UsageHelps};
      return std::nullopt;
    }
    if (const std::string why = WhyIncomplete(); !why.empty()) {
      error = {why, true};
      return std::nullopt;
    }
    return State.Options;
  }

 private:
  bool ParseArguments() {
    while (Next < Args.size()) {
      const std::string_view arg = Args[Next++];
      State.UsageHelps = true;
      if (!FilesOnly && TypographicDashed(arg)) return false;  // refused
      if (FilesOnly || arg == "-" || arg.empty() || arg.front() != '-') {
        Files.emplace_back(arg);
      } else if (arg == "--") {
        FilesOnly = true;
      } else if (!Option(arg)) {
        return false;
      }
    }
    return true;
  }

  // An option typed with a dash of typesetting ("—spread", as a word
  // processor turns "--spread"), which would otherwise read as a file name:
  // unknown, and the option it looks like suggested. True when it is one.
  bool TypographicDashed(std::string_view arg) {
    for (const std::string_view dash : {"\u2014", "\u2013", "\u2212", "\u2010", "\u2011"}) {
      if (!arg.starts_with(dash)) continue;
      std::string_view rest = arg.substr(dash.size());
      while (rest.starts_with(dash)) rest.remove_prefix(dash.size());
      while (rest.starts_with('-')) rest.remove_prefix(1);
      const std::string name = "--" + std::string(rest.substr(0, rest.find('=')));
      std::string why = "unknown option '" + ShownArgument(arg.substr(0, arg.find('='))) + "'";
      if (OptionNamed(name)) {
        why += ", typed with a typographic dash: did you mean " + name + "?";
        State.UsageHelps = false;
      }
      State.Fail(why);
      return true;
    }
    return false;
  }

  // "--name", "--name=value" or "--name value"; a short option only as it
  // stands.
  bool Option(std::string_view arg) {
    const bool isLong = arg.starts_with("--");
    const size_t equals = isLong ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const TRunOption* option = OptionNamed(name);
    if (!option) return State.Fail("unknown option " + ShownArgument(name));
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = arg.substr(equals + 1);
    if (!option->TakesValue) {
      if (value) return State.Fail("option " + std::string(name) + " takes no value");
      return option->Handler(State, name, {});
    }
    if (!value) {
      if (Next >= Args.size())
        return State.Fail("option " + std::string(name) + " needs an argument");
      value = Args[Next++];
    }
    State.UsageHelps = false;
    return option->Handler(State, name, *value);
  }

  // What the options together still lack, or how they disagree: first
  // what the study asked for needs, then each shared option it does not
  // take.
  std::string WhyIncomplete() {
    TRunOptions& options = State.Options;
    if (options.Mode == TRunMode::Merge) {
      options.MergeFiles = Files;
    } else {
      if (Files.size() > 1) return "one catapult file at a time";
      if (!Files.empty()) options.File = Files.front();
    }
    if (options.Help || options.Version) return {};
    if (Files.empty())
      return options.Mode == TRunMode::Merge ? "--merge needs the shards' CSV files"
                                             : "no catapult file given";
    if (const std::string why = ChooseMode(); !why.empty()) return why;
    const TRunStudy& study = RunStudyOf(options.Mode);
    if (study.Check)
      if (const std::string why = study.Check(options); !why.empty()) return why;
    for (const TSharedRule& rule : kSharedRules)
      if (!(study.Takes & rule.TakenBy))
        if (const std::string why = rule.Why(State); !why.empty()) return why;
    return {};
  }

  // The study that options ask for without naming it: --spread N alone is
  // a spread, tracked paths alone are fitted, with --fit they calibrate,
  // and --format=json alone is the summary.
  std::string ChooseMode() {
    TRunOptions& options = State.Options;
    if (options.Throws && !State.ModeGiven) {
      options.Mode = TRunMode::Spread;
      State.ModeGiven = true;
    }
    if (!options.Tracks.empty()) {
      if (!State.ModeGiven) {
        options.Mode = options.Fits.empty() ? TRunMode::Tracks : TRunMode::Calibrate;
        State.ModeGiven = true;
      } else if (options.Mode != TRunMode::Calibrate) {
        return "--track goes alone, with --fit, or with --calibrate";
      }
    }
    if (State.FormatGiven && options.Format == TRunFormat::Json && !State.ModeGiven)
      options.Mode = TRunMode::Summary;
    return {};
  }

  std::span<const std::string_view> Args;
  // Index of the first argument not yet read, shared by ParseArguments and Option.
  size_t Next = 0;
  bool FilesOnly = false;
  // In the order given, and kept apart from State until the mode decides between File and
  // MergeFiles.
  std::vector<std::string> Files;
  TOptionParse State;
};

}  // namespace

// The table includes the rows for other spellings, whose synopsis and help are empty; a caller
// that lists options has to skip those, as RunUsage does.
std::span<const TRunOption> RunOptionTable() { return kOptions; }

const std::string& RunUsage() {
  // Built on the first call and kept, so the returned reference stays valid and later calls cost
  // nothing. Initialisation of a local static is guarded by the language when threads call at
  // once.
  static const std::string usage = [] {
    std::string text = kUsageHead;
    for (const TRunOption& option : kOptions)
      if (!option.Synopsis.empty()) text += UsageLines(option);
    return text + kUsageTail;
  }();
  return usage;
}

std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           TRunOptionsError& error) {
  return TParser(args).Parse(error);
}

std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           std::string& error) {
  TRunOptionsError why;
  std::optional<TRunOptions> options = ParseRunOptions(args, why);
  error = why.Text;
  return options;
}

}  // namespace velmora
