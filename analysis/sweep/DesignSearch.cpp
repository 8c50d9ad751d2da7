#include "DesignSearch.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

#include "CatapultFile.h"
#include "FloatText.h"
#include "IniFile.h"
#include "SetupChanges.h"
#include "ThrowReadout.h"
#include "Units.h"

namespace velmora {
namespace {

TCatapultKey KeyOf(TFileKey key) { return {std::string(key.Section), std::string(key.Key)}; }

// A range or a height as the window's readout gives it.
constexpr int kGoalPlaces = 2;

// value as typed with places decimals.
long double Typed(long double value, int places) {
  return ReadFieldText(ReadoutNumber(value, places, '.'), '.').value_or(value);
}

// The two values with places decimals either side of value, the nearer
// first, those within [lo, hi]; value itself when neither is.
std::vector<long double> TypedBeside(long double value, int places, long double lo,
                                     long double hi) {
  const long double nearer = Typed(value, places);
  const long double unit = std::pow(10.0L, -places);
  const long double other = Typed(nearer <= value ? nearer + unit : nearer - unit, places);
  std::vector<long double> beside;
  for (long double v : {nearer, other})
    if (v >= lo && v <= hi) beside.push_back(v);
  if (beside.empty()) beside.push_back(value);
  return beside;
}

// The sweep's values, from to to in equal steps, both included.
std::vector<long double> SweepPoints(long double from, long double to, int points) {
  std::vector<long double> values;
  const int count = std::max(points, 2);
  for (int i = 0; i < count; ++i) values.push_back(from + (to - from) * i / (count - 1));
  return values;
}

}  // namespace

std::vector<TDesignQuantity> DesignQuantities() {
  std::vector<TDesignQuantity> all;
  for (int i = 0; i < kEntryCount; ++i) all.push_back({static_cast<TEntry>(i)});
  return all;
}

std::string QuantityName(const TDesignQuantity& q, int32_t unitsIndex) {
  const TUnitNames& units = UnitNames(unitsIndex);
  const std::string length(units.LengthUnit), mass(units.MassUnit);
  // The page's captions of the spring's end are "X" and "Y" under a heading,
  // and the force's distance carries a note on its sign: here each stands
  // alone.
  switch (q.Entry) {
    case TEntry::InitialAngle: return "Initial arm angle (degrees)";
    case TEntry::FinalAngle: return "Final arm angle (degrees)";
    case TEntry::SpringFixedX: return "Spring's fixed end X (" + length + ")";
    case TEntry::SpringFixedY: return "Spring's fixed end Y (" + length + ")";
    case TEntry::ForceDist: return "Distance pivot to force (" + length + ")";
    case TEntry::BeamMass: return "Mass of beam (" + mass + ")";
    case TEntry::DragCoef: return "Air drag coefficient";
    default: break;
  }
  for (const TUnitCaption& caption : UnitCaptions(unitsIndex))
    if (caption.Entry == q.Entry) return caption.Text;
  return std::string(EntryShortName(q.Entry));
}

TCatapultKey QuantityKey(const TDesignQuantity& q) { return KeyOf(EntryFileKey(q.Entry)); }

long double QuantityValue(const TSetupData& page, const TDesignQuantity& q) {
  return page.Entry(q.Entry);
}

TInterval PlausibleInterval(const TDesignQuantity& q, long double value) {
  if (q.Entry == TEntry::InitialAngle || q.Entry == TEntry::FinalAngle) return {0, 90};
  if (value == 0) return {0, 1};
  const long double half = value / 2, twice = value * 2;
  return {std::min(half, twice), std::max(half, twice)};
}

std::string GoalKey(TDesignGoal goal) {
  return goal == TDesignGoal::Highest ? "apex_height" : "range";
}

std::string GoalName(TDesignGoal goal, int32_t unitsIndex) {
  const std::string unit = " (" + UnitText(TUnitKind::Length, unitsIndex) + ")";
  return (goal == TDesignGoal::Highest ? "Apex height" : "Range") + unit;
}

int AnswerPlaces(long double from, long double to) {
  const long double width = std::fabs(to - from);
  const long double largest = std::max(std::fabs(from), std::fabs(to));
  if (!(width > 0) || !std::isfinite(width)) return 0;
  const int wanted = static_cast<int>(std::ceil(-std::log10(width * 1e-4L)));
  const int whole = largest >= 1 ? static_cast<int>(std::floor(std::log10(largest))) + 1 : 1;
  return std::clamp(wanted, 0, std::max(0, 15 - whole));
}

std::string GoalText(long double goal, int32_t unitsIndex, char separator) {
  return ReadoutNumber(goal, kGoalPlaces, separator) + " " + UnitText(TUnitKind::Length, unitsIndex);
}

namespace {

// Parts of a few throws per core: each runs on every core, and between them
// the caller is told how far the sweep has come.
size_t PartSize() { return std::max<size_t>(2 * std::thread::hardware_concurrency(), 8); }

int PartCount(const TDesignRequest& request) {
  const size_t count = static_cast<size_t>(std::max(request.Points, 2));
  return static_cast<int>((count + PartSize() - 1) / PartSize());
}

// The coarse sweep, part by part, the run told after each.
void Sweep(const TDesignRequest& request, const TStudyBase& base, const TCatapultKey& key,
           const std::string& objective, const TStudyWatch& run, TDesignResult& result) {
  const std::vector<long double> values = SweepPoints(request.From, request.To, request.Points);
  const size_t part = PartSize();
  const int parts = PartCount(request);
  for (int p = 0; p < parts; ++p) {
    const size_t begin = p * part, end = std::min(values.size(), begin + part);
    const std::vector<TSweepRow> rows = SweepKey(
        base, key, std::span<const long double>(values).subspan(begin, end - begin),
        request.Kind, run.Stop);
    for (const TSweepRow& row : rows) {
      TDesignPoint point{row.Value, std::nullopt};
      if (row.Summary) point.Goal = SummaryNumber(*row.Summary, objective);
      result.Sweep.push_back(point);
    }
    run.Tell(p + 1, parts + 1);
  }
}

// The search about the sweep's best, and its answer or why there is none.
void Answer(const TDesignRequest& request, const TStudyBase& base, const TCatapultKey& key,
            const std::string& objective, const std::stop_token& stop, TDesignResult& result) {
  const long double lo = std::min(request.From, request.To);
  const long double hi = std::max(request.From, request.To);
  const int32_t units = request.Page.UnitsIndex;
  result.Places = AnswerPlaces(lo, hi);
  // The answer is a value as its field will hold it, with that value's own
  // throw: of the two either side of the one found, the better. The throw
  // as animated changes in steps, one per sample the release moves by, and
  // the best lies at the edge of a step: only one side of it is as good.
  const auto worse = [&](const std::optional<long double>& a, const std::optional<long double>& b) {
    if (!a || !b) return !a && b;
    return request.Goal == TDesignGoal::TargetRange
               ? std::fabs(*a - request.Target) > std::fabs(*b - request.Target)
               : *a < *b;
  };
  const auto answer = [&](long double found) {
    for (long double value : TypedBeside(found, result.Places, lo, hi)) {
      const TSweepRow row = ThrowAt(base, key, value, request.Kind, stop);
      std::optional<long double> goal;
      if (row.Summary) goal = SummaryNumber(*row.Summary, objective);
      if (!result.Best || worse(result.Best->Goal, goal)) result.Best = TDesignPoint{row.Value, goal};
    }
  };
  if (request.Goal == TDesignGoal::TargetRange) {
    const TTargetResult found =
        TargetKey(base, key, lo, hi, objective, request.Target, kCoarseSweepCount,
                  request.Kind, stop);
    if (found.Found) {
      answer(found.Found->Value);
    } else if (found.Lowest && found.Highest) {
      result.Note = "The range runs from " + GoalText(*found.Lowest, units, request.Separator) +
                    " to " + GoalText(*found.Highest, units, request.Separator) +
                    " here: the target is out of reach";
    } else {
      result.Note = "No throw in this interval landed";
    }
  } else {
    const std::optional<TSweepRow> best =
        OptimiseKey(base, key, lo, hi, objective, TGoal::Maximise, kCoarseSweepCount,
                    request.Kind, stop);
    if (best)
      answer(best->Value);
    else
      result.Note = request.Goal == TDesignGoal::Furthest
                        ? "No throw in this interval landed"
                        : "No throw in this interval ended without a fault";
  }
}

}  // namespace

TDesignResult SearchDesign(const TDesignRequest& request, const TStudyWatch& run) {
  const TStudyBase base(request.Page);
  const TCatapultKey key = QuantityKey(request.Quantity);
  const std::string objective = GoalKey(request.Goal);
  TDesignResult result;
  try {
    Sweep(request, base, key, objective, run, result);
    Answer(request, base, key, objective, run.Stop, result);
  } catch (const std::bad_alloc&) {
    // A throw that could not be made: the sweep would count it as one that
    // failed, and its answer would not be the search's.
    result.Best.reset();
    result.Note = "Out of memory";
    return result;
  }
  run.Tell(PartCount(request) + 1, PartCount(request) + 1);
  return result;
}

}  // namespace velmora
