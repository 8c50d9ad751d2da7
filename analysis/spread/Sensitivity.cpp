#include "Sensitivity.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "BeamShape.h"
#include "CatapultFile.h"
#include "Drives.h"
#include "StudyBase.h"

namespace velmora {
namespace {

constexpr long double kRelativeStep = 1e-4L;
constexpr long double kUntoleratedShare = 0.01L;

// The entries the throw reads: those of its drive, of its drag law, of its
// beam's shape, and the bearing's when it has friction; a hardware slot when
// it holds a mass.
bool ThrowUses(TSetupValues& page, TEntry entry) {
  const bool quadratic = page.Drag == TDragLaw::Quadratic;
  switch (entry) {
    case TEntry::DragCoef: return !quadratic;
    case TEntry::DragCd:
    case TEntry::ProjectileDiameter:
    case TEntry::AirDensity:
    case TEntry::WindSpeed: return quadratic;
    case TEntry::PivotDiameter:
    case TEntry::BearingFriction:
      return page.EntryValue(TEntry::PivotDiameter) != 0 &&
             page.EntryValue(TEntry::BearingFriction) != 0;
    case TEntry::TaperRatio: return page.Shape == TBeamShape::Tapered;
    case TEntry::MeasuredInertia: return page.Shape == TBeamShape::Measured;
    // The centre of mass turns no beam yet: only its inertia does.
    case TEntry::MeasuredCentre: return false;
    case TEntry::HardwareMass1:
    case TEntry::HardwareMass2:
    case TEntry::HardwareMass3:
    case TEntry::HardwareDist1:
    case TEntry::HardwareDist2:
    case TEntry::HardwareDist3: {
      const int slot = (static_cast<int>(entry) - static_cast<int>(TEntry::HardwareMass1)) / 2;
      return page.EntryValue(HardwareMassEntry(slot)) != 0;
    }
    default: return !OnlyOtherDrivesRead(PageDrive(page.Spring), entry);
  }
}

TCatapultKey KeyOf(TEntry entry) {
  const TFileKey k = EntryFileKey(entry);
  return {std::string(k.Section), std::string(k.Key)};
}

// The range of the throw with key at value, no tolerance applied.
std::optional<long double> RangeAt(const TSpreadStudy& plain, const TCatapultKey& key,
                                   long double value, const TStudyWatch& run, std::string& error) {
  const uint64_t index = 0;
  const TKeyOverride fixed{key, value};
  const TSpreadThrow t =
      SpreadThrowsAt(plain, std::span(&fixed, 1), std::span(&index, 1), run).front();
  error = t.Error;
  if (!t.Summary) return std::nullopt;
  if (!t.Summary->Range) error = "the throw does not land";
  return t.Summary->Range;
}

long double ToleranceOf(const TSpreadStudy& study, TEntry entry, long double value) {
  for (const TTolerance& t : study.Tolerances)
    if (EntryOfKey(t.Key) == entry) return t.Width;
  return kUntoleratedShare * std::fabs(value);
}

}  // namespace

std::vector<TSensitivity> RangeSensitivities(const TSpreadStudy& study, const TStudyWatch& run) {
  TSpreadStudy plain = study;
  plain.Tolerances.clear();
  TSetupValues base = TStudyBase(study.Text, study.Separator).Page();
  const long double range = *[&] {
    TSetupValues nominal = base;
    const TThrowSummary s = study.Thrower(nominal);
    if (!s.Range) throw std::invalid_argument("the nominal throw does not land");
    return s.Range;
  }();

  std::vector<TSensitivity> rows;
  for (int i = 0; i < kEntryCount; ++i) {
    const TEntry entry = static_cast<TEntry>(i);
    if (ThrowUses(base, entry)) {
      TSensitivity row;
      row.Key = KeyOf(entry);
      row.Value = base.EntryValue(entry);
      rows.push_back(row);
    }
  }
  tbb::parallel_for(size_t(0), rows.size(), [&](size_t r) {
    TSensitivity& row = rows[r];
    const long double h = kRelativeStep * (row.Value != 0 ? std::fabs(row.Value) : 1);
    // The values the entries hold, which may differ from x ± h in the last
    // digits: the difference is taken over them.
    const long double below = TStudyBase::AppliedValue(row.Key, row.Value - h, study.Separator);
    const long double above = TStudyBase::AppliedValue(row.Key, row.Value + h, study.Separator);
    std::string error;
    const std::optional<long double> rBelow = RangeAt(plain, row.Key, below, run, error);
    if (!rBelow) return void(row.Error = error);
    const std::optional<long double> rAbove = RangeAt(plain, row.Key, above, run, error);
    if (!rAbove) return void(row.Error = error);
    row.DRange = (*rAbove - *rBelow) / (above - below);
    if (row.Value != 0 && range != 0) row.Elasticity = *row.DRange * row.Value / range;
    row.RangeChange = std::fabs(*row.DRange) * ToleranceOf(study, EntryOfKey(row.Key).value(), row.Value);
  });
  std::stable_sort(rows.begin(), rows.end(), [](const TSensitivity& a, const TSensitivity& b) {
    if (a.DRange.has_value() != b.DRange.has_value()) return a.DRange.has_value();
    return a.RangeChange > b.RangeChange;
  });
  run.Tell(1, 1);
  return rows;
}

}  // namespace velmora
