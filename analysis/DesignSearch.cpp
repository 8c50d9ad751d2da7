#include "DesignSearch.h"

#include <algorithm>
#include <thread>

#include "CatapultFile.h"
#include "FloatText.h"
#include "IniFile.h"
#include "SetupChanges.h"

namespace velmora {
namespace {

TCatapultKey KeyOf(TFileKey key) { return {std::string(key.Section), std::string(key.Key)}; }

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
  for (int i = 0; i < kEntryCount; ++i) all.push_back({false, static_cast<TEntry>(i), {}});
  for (int i = 0; i < kSpinCount; ++i) all.push_back({true, {}, static_cast<TSpin>(i)});
  return all;
}

std::string QuantityName(const TDesignQuantity& q) {
  return std::string(q.IsSpin ? SpinShortName(q.Spin) : EntryShortName(q.Entry));
}

TCatapultKey QuantityKey(const TDesignQuantity& q) {
  return KeyOf(q.IsSpin ? SpinFileKey(q.Spin) : EntryFileKey(q.Entry));
}

long double QuantityValue(const TSetupData& page, const TDesignQuantity& q) {
  return q.IsSpin ? page.Spin(q.Spin) : page.Entry(q.Entry);
}

std::string CatapultText(const TSetupData& page) {
  TIniWriter ini;
  ini.WriteInteger("General", "Unitstype", page.UnitsIndex);
  ini.WriteBool("Geometry", "Fixed Spring End", page.SpringDrive);
  WriteDragLaw(ini, page.DragLaw);
  for (int i = 0; i < kEntryCount; ++i) {
    const TFileKey key = EntryFileKey(static_cast<TEntry>(i));
    ini.WriteFloat(key.Section, key.Key, page.Entries[i], '.');
  }
  for (int i = 0; i < kSpinCount; ++i) {
    const TFileKey key = SpinFileKey(static_cast<TSpin>(i));
    ini.WriteInteger(key.Section, key.Key, page.Spins[i]);
  }
  return ini.Apply("");
}

std::string GoalKey(TDesignGoal goal) {
  return goal == TDesignGoal::Highest ? "apex_height" : "range";
}

TDesignResult SearchDesign(const TDesignRequest& request,
                           const std::function<bool(int done, int total)>& progress) {
  const TStudyBase base(CatapultText(request.Page), '.');
  const TCatapultKey key = QuantityKey(request.Quantity);
  const std::string objective = GoalKey(request.Goal);
  const std::vector<long double> values = SweepPoints(request.From, request.To, request.Points);
  // Parts of a few throws per core: each runs on every core, and between
  // them the caller is told how far the sweep has come.
  const size_t part = std::max<size_t>(2 * std::thread::hardware_concurrency(), 8);
  const int parts = static_cast<int>((values.size() + part - 1) / part);
  const int total = parts + 1;

  TDesignResult result;
  for (int p = 0; p < parts; ++p) {
    const size_t begin = p * part, end = std::min(values.size(), begin + part);
    const std::vector<TSweepRow> rows =
        SweepKey(base, key, std::span<const long double>(values).subspan(begin, end - begin),
                 request.Kind);
    for (const TSweepRow& row : rows) {
      TDesignPoint point{row.Value, std::nullopt};
      if (row.Summary) point.Goal = SummaryNumber(*row.Summary, objective);
      result.Sweep.push_back(point);
    }
    if (!progress(p + 1, total)) {
      result.Cancelled = true;
      return result;
    }
  }

  const long double lo = std::min(request.From, request.To);
  const long double hi = std::max(request.From, request.To);
  const auto goalOf = [&](const TSweepRow& row) -> std::optional<long double> {
    if (!row.Summary) return std::nullopt;
    return SummaryNumber(*row.Summary, objective);
  };
  if (request.Goal == TDesignGoal::TargetRange) {
    const TTargetResult found =
        TargetKey(base, key, lo, hi, objective, request.Target, kCoarseSweepCount, request.Kind);
    if (found.Found) {
      result.Best = TDesignPoint{found.Found->Value, goalOf(*found.Found)};
    } else if (found.Lowest && found.Highest) {
      result.Note = "The range runs from " + FormatFloat(*found.Lowest, '.') + " to " +
                    FormatFloat(*found.Highest, '.') + " here: the target is out of reach";
    } else {
      result.Note = "No throw landed in this range";
    }
  } else {
    const std::optional<TSweepRow> best =
        OptimiseKey(base, key, lo, hi, objective, TGoal::Maximise, kCoarseSweepCount, request.Kind);
    if (best)
      result.Best = TDesignPoint{best->Value, goalOf(*best)};
    else
      result.Note = request.Goal == TDesignGoal::Furthest ? "No throw landed in this range"
                                                          : "No throw in this range";
  }
  progress(total, total);
  return result;
}

}  // namespace velmora
